#include "../libagg_write_failures.h"
#include "pngutils/libpng_utils.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <png.h>
#include <zlib.h>

#include "bmp/Bmp.h"

void _png_utils_cmyk_to_rgb(unsigned char c, unsigned char m, unsigned char y,
                            unsigned char k, unsigned char* r, unsigned char* g,
                            unsigned char* b)
{
    const double black = 1.0 - k / 255.0;
    *r = static_cast<unsigned char>(((1.0 - c / 255.0) * 255.0) * black);
    *g = static_cast<unsigned char>(((1.0 - m / 255.0) * 255.0) * black);
    *b = static_cast<unsigned char>(((1.0 - y / 255.0) * 255.0) * black);
}

namespace {

constexpr int kCompressionLevel = 1;

// Library structures of one write, kept outside the function that sets the
// recovery point.
struct PngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
};

int WriteRows(PngWriteJob& job, FILE* file, const unsigned char* rows, unsigned width,
              unsigned height, int colorType, ptrdiff_t rowStride, bool smooth)
{
    if (setjmp(png_jmpbuf(job.png)) != 0) {
        return 0;
    }
    png_init_io(job.png, file);
    // Pictures are written once and packed once, never archived, and most
    // are read back only to be cut or merged. libpng's default choice of a
    // filter per row tries all five on every row; the Paeth filter alone at
    // zlib's level 1 packs in less than half the time of that choice at
    // level 4, for files about 7% larger (the pictures of the benchmark
    // set, a scanned stencil and a photograph measured).
    png_set_compression_level(job.png, kCompressionLevel);
    if (smooth) {
        png_set_filter(job.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_strategy(job.png, Z_RLE);
    } else {
        png_set_filter(job.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    }
    png_set_IHDR(job.png, job.info, width, height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job.png, job.info);
    for (unsigned i = 0; i < height; ++i) {
        png_write_row(job.png, rows + static_cast<ptrdiff_t>(i) * rowStride);
    }
    png_write_end(job.png, nullptr);
    return 1;
}

// The rows through a write structure of their own.
int WriteFile(FILE* file, const unsigned char* rows, unsigned width, unsigned height,
              int colorType, ptrdiff_t rowStride, bool smooth)
{
    PngWriteJob job;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
    }
    int result = 0;
    if (job.info != nullptr) {
        result = WriteRows(job, file, rows, width, height, colorType, rowStride, smooth);
    }
    png_destroy_write_struct(&job.png, &job.info);
    return result;
}

int SaveBuffer(const char* path, unsigned char* data, int width, int height, int code, bool smooth)
{
    if (path == nullptr) {
        return 0;
    }
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        agg_count_file_write_failure();
        return 0;
    }
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t h = height > 0 ? static_cast<size_t>(height) : 0;
    int colorType = -1;
    switch (code) {
    case BMPColorSpaceGray:
        colorType = PNG_COLOR_TYPE_GRAY;
        break;
    case BMPColorSpaceBGR:
    case BMPColorSpaceRGB:
    case BMPColorSpaceCMYK:
        colorType = PNG_COLOR_TYPE_RGB;
        break;
    case BMPColorSpaceRGBA:
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        break;
    default:
        break;  // an unknown layout writes nothing: the file stays empty
    }
    int result = 0;
    if (colorType >= 0 && data != nullptr && BMPBufferBytes(w, h, 4) != 0) {
        const unsigned char* rows = data;
        unsigned char* converted = nullptr;
        if (code == BMPColorSpaceBGR || code == BMPColorSpaceCMYK) {
            converted = static_cast<unsigned char*>(malloc(BMPBufferBytes(w, h, 3)));
            if (converted != nullptr) {
                BMPConvertToRGB(data, w, h, code, _png_utils_cmyk_to_rgb, converted);
            }
            rows = converted;
        }
        if (rows != nullptr) {
            const size_t bpp = code == BMPColorSpaceRGBA ? 4 : (code == BMPColorSpaceGray ? 1 : 3);
            result = WriteFile(file, rows, static_cast<unsigned>(w), static_cast<unsigned>(h),
                               colorType, static_cast<ptrdiff_t>(w * bpp), smooth);
        }
        free(converted);
        if (result == 0) {
            agg_count_file_write_failure();
        }
    }
    if (fclose(file) != 0) {
        if (result != 0) {
            agg_count_file_write_failure();
        }
        result = 0;
    }
    return result;
}

}  // namespace

int png_utils_save_buffer_to_png(const char* path, unsigned char* data, int width, int height,
                                 int code)
{
    return SaveBuffer(path, data, width, height, code, false);
}

int png_utils_save_smooth_buffer_to_png(const char* path, unsigned char* data, int width,
                                        int height, int code)
{
    return SaveBuffer(path, data, width, height, code, true);
}

int png_utils_save_rgba_rows_to_png(const char* path, const unsigned char* first,
                                     ptrdiff_t stride, int width, int height, bool smooth)
{
    if (path == nullptr || first == nullptr || width <= 0 || height <= 0 ||
        BMPBufferBytes(static_cast<size_t>(width), static_cast<size_t>(height), 4) == 0) {
        return 0;
    }
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        return 0;
    }
    int result = WriteFile(file, first, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           PNG_COLOR_TYPE_RGB_ALPHA, stride, smooth);
    if (fclose(file) != 0) {
        result = 0;
    }
    return result;
}

int png_utils_save_buffer_gray_to_png(const char* path, unsigned char* data, int width,
                                      int height)
{
    return png_utils_save_buffer_to_png(path, data, width, height, BMPColorSpaceGray);
}

int png_utils_save_buffer_rgb_to_png(const char* path, unsigned char* data, int width,
                                     int height)
{
    return png_utils_save_buffer_to_png(path, data, width, height, BMPColorSpaceRGB);
}

int png_utils_save_buffer_rgba_to_png(const char* path, unsigned char* data, int width,
                                      int height)
{
    return png_utils_save_buffer_to_png(path, data, width, height, BMPColorSpaceRGBA);
}
