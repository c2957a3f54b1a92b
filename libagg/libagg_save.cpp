// Saving rendering buffers, image masks, rectangle copies and single-pixel
// conversions.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "bmp/Bmp.h"
#include "libagg.h"
#include "libagg_pixels.h"

namespace {

// Bytes between two rows, whichever way the rows run.
size_t RowSpan(const agg::rendering_buffer& buffer)
{
    // The stride is widened to long long before the sign flip, so negating the most negative int
    // cannot overflow. A bottom-up stride of -1200 gives 1200.
    const long long stride = buffer.stride();
    return static_cast<size_t>(stride < 0 ? -stride : stride);
}

// A buffer the savers can take: pixels, a size that fits their int
// parameters.  The layout is RGBA when the stride read as unsigned holds at
// least 4 bytes per pixel, else RGB.  The savers read height packed rows of
// that many bytes per pixel from the start of the memory, so rows shorter
// than that (a grey buffer, say) are refused rather than read past.
bool SavableLayout(const agg::rendering_buffer* buffer, int& code)
{
    // A null buffer or null memory is refused, as is an empty side or a side too large for the
    // savers' int parameters. In these cases code is left as the caller set it.
    if (buffer == nullptr || buffer->buf() == nullptr || buffer->width() == 0 ||
        buffer->height() == 0 || buffer->width() > INT_MAX || buffer->height() > INT_MAX) {
        return false;
    }
    // Integer division picks the layout: width 100 with stride 400 gives 4, so RGBA; stride 399 or
    // 300 gives 3, so RGB.
    const bool rgba = static_cast<unsigned>(buffer->stride()) / buffer->width() >= 4;
    code = rgba ? BMPColorSpaceRGBA : BMPColorSpaceRGB;
    // Code is set even when the row check then refuses. A grey buffer of width 100 and stride 100
    // reads as RGB, needs 300 bytes a row and is refused.
    return RowSpan(*buffer) >= static_cast<size_t>(buffer->width()) * (rgba ? 4 : 3);
}

// A mask pixel's luminance as alpha, truncated.
unsigned char MaskAlpha(unsigned r, unsigned g, unsigned b)
{
    // The weights sum to 1, so the result stays within 0..255. Pure red 200 gives 59.8, which
    // truncates to 59.
    const double luminance = b * 0.114 + (g * 0.587 + r * 0.299);
    return static_cast<unsigned char>(static_cast<unsigned>(luminance) & 0xFF);
}

// Any type other than PNG, JPEG or BMP yields 0, which the caller treats as a failed load.
int LoadSource(int type, const char* path, agg::rendering_buffer* out)
{
    switch (type) {
    case agg_file_type_png:
        return agg_load_png_rgba32(path, out, 0);
    case agg_file_type_jpeg:
        return agg_load_jpeg_rgba32(path, out, 0);
    case agg_file_type_bmp:
        return agg_load_bmp_rgba32(path, out, 0);
    default:
        return 0;
    }
}

}  // namespace

namespace {

// The layout check runs first, so neither saver is ever called with a refused buffer; 0 is
// returned instead.
int SavePng(const char* path, agg::rendering_buffer* buffer, bool smooth)
{
    int code = 0;
    if (!SavableLayout(buffer, code)) {
        return 0;
    }
    auto save = smooth ? png_utils_save_smooth_buffer_to_png : png_utils_save_buffer_to_png;
    return save(path, buffer->buf(), static_cast<int>(buffer->width()), static_cast<int>(buffer->height()), code);
}

}  // namespace

int agg_save_png(const char* path, agg::rendering_buffer* buffer)
{
    return SavePng(path, buffer, false);
}

int agg_save_smooth_png(const char* path, agg::rendering_buffer* buffer)
{
    return SavePng(path, buffer, true);
}

// Same checks as the PNG path. Quality is passed on untouched, and the detected code tells the
// saver the pixel size.
int agg_save_jpeg(const char* path, agg::rendering_buffer* buffer, int quality)
{
    int code = 0;
    if (!SavableLayout(buffer, code)) {
        return 0;
    }
    return jpeg_utils_save_buffer_to_jpeg(path, buffer->buf(), buffer->width(),
                                          static_cast<int>(buffer->height()), quality, code);
}

int agg_save_bmp(const char* path, agg::rendering_buffer* buffer)
{
    int code = 0;
    if (path == nullptr || !SavableLayout(buffer, code)) {
        return 0;
    }
    CBmp bmp;
    // The && chain skips Save when the buffer does not load, and either failure returns 0. The
    // stride goes in as unsigned, as the layout check read it.
    const bool ok = bmp.LoadBuffer(buffer->buf(), buffer->width(), buffer->height(),
                                   static_cast<unsigned>(buffer->stride()),
                                   static_cast<BMPColorSpace>(code), true) &&
                    bmp.Save(path);
    return ok ? 1 : 0;
}

// Checks the output type before loading anything, so an unsupported output costs no decoding. Each
// exit after a load frees what was loaded.
int agg_apply_image_mask(const char* sourcePath, const char* maskPath, const char* outputPath,
                         int quality)
{
    const int outputType = agg_getFileType(outputPath);
    if (outputType != agg_file_type_png && outputType != agg_file_type_jpeg &&
        outputType != agg_file_type_bmp) {
        return 0;
    }
    agg::rendering_buffer source;
    if (LoadSource(agg_detectFileType(sourcePath), sourcePath, &source) == 0) {
        return 0;
    }
    agg::rendering_buffer mask;
    if (agg_load_image_rgba32(maskPath, &mask, 0) == 0) {
        free(source.buf());
        return 0;
    }
    const unsigned width = source.width();
    const unsigned height = source.height();
    // The output takes the source's size, so the mask pass writes every one of its pixels. A
    // smaller mask gives alpha 0 outside itself.
    unsigned char* pixels = agg_new_white_pixels(width, height, 4);
    int result = 0;
    if (pixels != nullptr) {
        agg::rendering_buffer output(pixels, width, height, static_cast<int>(width * 4));
        agg_apply_image_mask_buffer_rgba32(&source, &mask, &output);
        // JPEG and PNG get the RGBA code directly. BMP goes through agg_save_bmp, which reads RGBA
        // from the width * 4 stride.
        if (outputType == agg_file_type_jpeg) {
            result = jpeg_utils_save_buffer_to_jpeg(outputPath, pixels, width,
                                                    static_cast<int>(height), quality,
                                                    BMPColorSpaceRGBA);
        } else if (outputType == agg_file_type_bmp) {
            result = agg_save_bmp(outputPath, &output);
        } else {
            result = png_utils_save_buffer_to_png(outputPath, pixels, static_cast<int>(width),
                                                  static_cast<int>(height), BMPColorSpaceRGBA);
        }
    }
    // Reached on success and on a failed allocation alike; free on a null pointer does nothing.
    free(pixels);
    free(mask.buf());
    free(source.buf());
    return result;
}

// Only the alpha byte of each packed RGBA pixel is set, from a one-byte-per-pixel grey mask; the
// colour bytes stay as they were.
void agg_apply_gray_mask_rgba32(unsigned char* pixels, size_t width, size_t height,
                                const unsigned char* mask, size_t maskWidth, size_t maskHeight)
{
    if (pixels == nullptr) {
        return;
    }
    // The 256 grey levels are mapped once, so each pixel costs a table lookup. Because the weights
    // sum to 1, level v maps to about v.
    unsigned char alphaOfGray[256];
    for (unsigned v = 0; v < 256; ++v) {
        alphaOfGray[v] = MaskAlpha(v, v, v);
    }
    for (size_t y = 0; y < height; ++y) {
        unsigned char* d = pixels + y * width * 4;
        // A null mask, or a row past the mask's height, leaves m null and zeroes that whole row. A
        // 2 x 2 mask on a 3 x 3 image zeroes row 2 and column 2.
        const unsigned char* m = mask != nullptr && y < maskHeight ? mask + y * maskWidth : nullptr;
        for (size_t x = 0; x < width; ++x, d += 4) {
            d[3] = m != nullptr && x < maskWidth ? alphaOfGray[m[x]] : 0;
        }
    }
}

// Returns 1 in every case, including when the source or output is refused and nothing is written.
int agg_apply_image_mask_buffer_rgba32(const agg::rendering_buffer* source,
                                       const agg::rendering_buffer* mask,
                                       agg::rendering_buffer* output)
{
    // All three hold four-byte pixels; a buffer with narrower rows is not
    // read or written (a mask of that kind counts as absent).
    auto fourBytePixels = [](const agg::rendering_buffer* b) {
        return b != nullptr && b->buf() != nullptr &&
               RowSpan(*b) >= static_cast<size_t>(b->width()) * 4;
    };
    if (!fourBytePixels(source) || !fourBytePixels(output)) {
        return 1;
    }
    const bool haveMask = fourBytePixels(mask);
    for (unsigned y = 0; y < source->height(); ++y) {
        const unsigned char* s = source->row_ptr(static_cast<int>(y));
        for (unsigned x = 0; x < source->width(); ++x, s += 4) {
            unsigned char alpha = 0;
            // Source pixels outside the mask, or with no usable mask, get alpha 0.
            if (haveMask && x < mask->width() && y < mask->height()) {
                const unsigned char* m = mask->row_ptr(static_cast<int>(y)) + 4 * x;
                alpha = MaskAlpha(m[0], m[1], m[2]);
            }
            // Pixels beyond the output are skipped, which clips the copy. Output pixels beyond the
            // source keep their old values.
            if (x < output->width() && y < output->height()) {
                unsigned char* d = output->row_ptr(static_cast<int>(y)) + 4 * x;
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = alpha;
            }
        }
    }
    return 1;
}

agg::rendering_buffer agg_copy_rendering_buffer_rect(const agg::rendering_buffer& source,
                                                     const agg::rect_i& rect, int flipY)
{
    agg::rendering_buffer result;
    // The corners are sorted, so the rectangle may be given in any order. long long keeps the
    // later subtractions from overflowing.
    const long long minX = std::min(rect.x1, rect.x2);
    const long long maxX = std::max(rect.x1, rect.x2);
    const long long minY = std::min(rect.y1, rect.y2);
    const long long maxY = std::max(rect.y1, rect.y2);
    const long long sourceWidth = source.width();
    const long long sourceHeight = source.height();
    // Four-byte pixels only: narrower rows would be read past their end.
    if (source.buf() == nullptr || RowSpan(source) < static_cast<size_t>(sourceWidth) * 4 ||
        minX > sourceWidth || minY > sourceHeight) {
        return result;
    }
    // A 100 x 80 source with corners (-10, 20) and (50, 200) gives x0 0, y0 20, w 50 and h 60; the
    // max edges are exclusive.
    const long long x0 = std::max(minX, 0LL);
    const long long y0 = std::max(minY, 0LL);
    const long long w = std::min(maxX, sourceWidth) - x0;
    const long long h = std::min(maxY, sourceHeight) - y0;
    // Nothing left of the rectangle: no pixels, the empty record.
    if (w <= 0 || h <= 0) {
        return result;
    }
    // White is only a start value, since the row copies overwrite every byte. The caller owns the
    // new memory.
    unsigned char* pixels = agg_new_white_pixels(static_cast<size_t>(w), static_cast<size_t>(h), 4);
    if (pixels == nullptr) {
        return result;
    }
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (long long i = 0; i < h; ++i) {
        // With flipY, the first destination row takes the rectangle's last source row, y0 + h - 1.
        const long long sourceRow = flipY ? y0 + h - 1 - i : y0 + i;
        const unsigned char* s = source.row_ptr(static_cast<int>(sourceRow)) + 4 * x0;
        memcpy(pixels + static_cast<size_t>(i) * rowBytes, s, rowBytes);
    }
    result.attach(pixels, static_cast<unsigned>(w), static_cast<unsigned>(h),
                  static_cast<int>(rowBytes));
    return result;
}

// On failure out is left unchanged and 0 is returned. On success out points at the new copy, and
// whatever it held before is not freed.
int agg_copy_rendering_buffer_rect(agg::rendering_buffer* out,
                                   const agg::rendering_buffer* source, const int rect[4],
                                   int flipY)
{
    if (out == nullptr || source == nullptr || rect == nullptr) {
        return 0;
    }
    agg::rendering_buffer copy =
        agg_copy_rendering_buffer_rect(*source, agg::rect_i(rect[0], rect[1], rect[2], rect[3]), flipY);
    if (copy.buf() == nullptr) {
        return 0;
    }
    out->attach(copy.buf(), copy.width(), copy.height(), copy.stride());
    return 1;
}

unsigned char agg_rgbToGray(unsigned char r, unsigned char g, unsigned char b)
{
    // Same weights as the mask luminance, truncated: pure red 255 gives 76.245, so 76.
    return static_cast<unsigned char>((r * 0.299 + g * 0.587) + b * 0.114);
}

void agg_rgba_to_rgb_bg(unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                        unsigned char bgR, unsigned char bgG, unsigned char bgB,
                        unsigned char* outR, unsigned char* outG, unsigned char* outB)
{
    // Alpha 255 returns the colour and alpha 0 the background. r = 200 over bgR = 100 at a = 128
    // gives about 150.2, which truncates to 150.
    const double alpha = a / 255.0;
    *outR = static_cast<unsigned char>(bgR * (1.0 - alpha) + r * alpha);
    *outG = static_cast<unsigned char>(bgG * (1.0 - alpha) + g * alpha);
    *outB = static_cast<unsigned char>(bgB * (1.0 - alpha) + b * alpha);
}

void agg_rgba_to_rgb(unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                     unsigned char* outR, unsigned char* outG, unsigned char* outB)
{
    (void)a;
    *outR = r;
    *outG = g;
    *outB = b;
}

void agg_cmyk_to_rgb(unsigned char c, unsigned char m, unsigned char y, unsigned char k,
                     unsigned char* outR, unsigned char* outG, unsigned char* outB)
{
    _jpeg_utils_cmyk_to_rgb(c, m, y, k, outR, outG, outB);
}
