/*
 * Allocates pixel blocks on the C heap, sized by BMPBufferBytes, and turns decoded rows of several
 * sample layouts into 3- or 4-byte RGB(A) pixels. agg_convert_into_new_buffer picks a plain or
 * white-filled block, walks the source rows (reversing their order on request), and converts each
 * pixel with ConvertPixel. It then forces alpha to 255 where the source gave none and attaches the
 * block to the rendering buffer. The block is a malloc allocation, released with free.
 */
#include "libagg_pixels.h"

#include <cstdlib>
#include <cstring>

#include "bmp/Bmp.h"
#include "libagg.h"

unsigned char* agg_new_pixels(size_t width, size_t height, size_t bytesPerPixel)
{
    const size_t bytes = BMPBufferBytes(width, height, bytesPerPixel);
    // A size of 0 from BMPBufferBytes gives null without allocating. A non-null block's bytes are
    // uninitialised.
    return bytes == 0 ? nullptr : static_cast<unsigned char*>(malloc(bytes));
}

unsigned char* agg_new_white_pixels(size_t width, size_t height, size_t bytesPerPixel)
{
    unsigned char* pixels = agg_new_pixels(width, height, bytesPerPixel);
    if (pixels != nullptr) {
        // A non-null block means the same size was already accepted, so this fill stays inside it.
        memset(pixels, 255, BMPBufferBytes(width, height, bytesPerPixel));
    }
    return pixels;
}

namespace {

// Writes bytes 0 to 2 of d. The exception is rgba into four-byte pixels, which also copies alpha;
// none writes nothing. For gray, s[0] goes into all three.
void ConvertPixel(const unsigned char* s, agg_sample_layout layout, size_t bytesPerPixel,
                  unsigned char* d)
{
    switch (layout) {
    case agg_sample_layout::none:
        break;
    case agg_sample_layout::gray:
        d[0] = d[1] = d[2] = s[0];
        break;
    case agg_sample_layout::rgb:
        memcpy(d, s, 3);
        break;
    case agg_sample_layout::rgba:
        memcpy(d, s, bytesPerPixel >= 4 ? 4 : 3);
        break;
    case agg_sample_layout::bgr:
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        break;
    case agg_sample_layout::cmyk_inverted:
        agg_cmyk_to_rgb(s[0], s[1], s[2], s[3], d, d + 1, d + 2);
        break;
    case agg_sample_layout::cmyk_ink:
        _png_utils_cmyk_to_rgb(s[0], s[1], s[2], s[3], d, d + 1, d + 2);
        break;
    }
}

}  // namespace

bool agg_convert_into_new_buffer(const unsigned char* source, size_t width, size_t height,
                                 size_t sourceRowBytes, size_t sourceStep,
                                 agg_sample_layout layout, int flipY, size_t bytesPerPixel,
                                 agg::rendering_buffer* out)
{
    // Every byte of a converted pixel is written (an alpha the samples do
    // not give is opaque), so only unconverted pixels need the white fill:
    // filling a large image first cost as much as converting it.
    const bool converted = layout != agg_sample_layout::none;
    unsigned char* pixels = converted ? agg_new_pixels(width, height, bytesPerPixel)
                                      : agg_new_white_pixels(width, height, bytesPerPixel);
    // free on a null block does nothing. A null out frees the block and attaches nothing.
    if (pixels == nullptr || out == nullptr) {
        free(pixels);
        return false;
    }
    // For example, rgb into four bytes gives R, G, B, 255. rgba keeps the alpha it copied.
    const bool opaqueAlpha = bytesPerPixel >= 4 && layout != agg_sample_layout::rgba;
    // Rows are packed with no padding. A width of 5 at 3 bytes per pixel gives 15 bytes.
    const size_t rowBytes = width * bytesPerPixel;
    for (size_t i = 0; converted && i < height; ++i) {
        const unsigned char* s = source + i * sourceRowBytes;
        // With flipY and height 3, source row 0 goes to row 2 and row 2 goes to row 0.
        unsigned char* d = pixels + (flipY ? height - 1 - i : i) * rowBytes;
        for (size_t x = 0; x < width; ++x, s += sourceStep, d += bytesPerPixel) {
            ConvertPixel(s, layout, bytesPerPixel, d);
            if (opaqueAlpha) {
                d[3] = 255;
            }
        }
    }
    // The block was only allocated under BMPBufferBytes' limit, so rowBytes fits the int stride.
    out->attach(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height),
                static_cast<int>(rowBytes));
    return true;
}
