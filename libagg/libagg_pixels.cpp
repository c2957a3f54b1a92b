#include "libagg_pixels.h"

#include <cstdlib>
#include <cstring>

#include "bmp/Bmp.h"
#include "libagg.h"

unsigned char* agg_new_white_pixels(size_t width, size_t height, size_t bytesPerPixel)
{
    const size_t bytes = BMPBufferBytes(width, height, bytesPerPixel);
    if (bytes == 0) {
        return nullptr;
    }
    unsigned char* pixels = static_cast<unsigned char*>(malloc(bytes));
    if (pixels != nullptr) {
        memset(pixels, 255, bytes);
    }
    return pixels;
}

namespace {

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
    unsigned char* pixels = agg_new_white_pixels(width, height, bytesPerPixel);
    if (pixels == nullptr || out == nullptr) {
        free(pixels);
        return false;
    }
    const size_t rowBytes = width * bytesPerPixel;
    for (size_t i = 0; layout != agg_sample_layout::none && i < height; ++i) {
        const unsigned char* s = source + i * sourceRowBytes;
        unsigned char* d = pixels + (flipY ? height - 1 - i : i) * rowBytes;
        for (size_t x = 0; x < width; ++x, s += sourceStep, d += bytesPerPixel) {
            ConvertPixel(s, layout, bytesPerPixel, d);
        }
    }
    out->attach(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height),
                static_cast<int>(rowBytes));
    return true;
}
