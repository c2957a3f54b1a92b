// PNG loaders and the PNG file helpers.

#include "libagg_write_failures.h"
#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "bmp/Bmp.h"
#include "libagg.h"
#include "libagg_pixels.h"

namespace {

// What a loader asks of the PNG library before the decode.
enum class PngRequest {
    asStored,   // samples as stored, only widened or cut to 8 bits (grey with alpha made RGBA)
    rgb24,      // palette, low-bit grey and transparency expanded, alpha filler
    rgbaRows,   // everything turned into 8-bit RGBA
};

// Everything one decode holds, kept outside the functions that set the
// recovery point so that it is intact after a long jump.
struct PngReadJob {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    png_uint_32 rowsMade = 0;      // blocks in `rows` when each row is its own block
    unsigned char* decoded = nullptr;  // one block for all rows
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    size_t rowBytes = 0;
    int colorType = 0;
    int channels = 0;

    ~PngReadJob()
    {
        if (png != nullptr) {
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        }
        if (rows != nullptr) {
            for (png_uint_32 i = 0; i < rowsMade; ++i) {
                free(rows[i]);
            }
            free(rows);
        }
        free(decoded);
        if (file != nullptr) {
            fclose(file);
        }
    }

    bool Open(const char* path)
    {
        file = path != nullptr ? fopen(path, "rb") : nullptr;
        if (file == nullptr) {
            return false;
        }
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
        return info != nullptr;
    }
};

void RequestTransforms(png_structp png, int colorType, int bitDepth, PngRequest request)
{
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    switch (request) {
    case PngRequest::asStored:
        // Rows of fewer than 8 bits per sample are widened so that every row
        // holds one byte per sample; palettes are not expanded.
        if (bitDepth < 8) {
            if (colorType == PNG_COLOR_TYPE_GRAY) {
                png_set_expand_gray_1_2_4_to_8(png);
            } else {
                png_set_packing(png);
            }
        }
        // Grey with alpha comes as RGBA, its alpha kept.
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
        }
        break;
    case PngRequest::rgb24:
        if (colorType != PNG_COLOR_TYPE_RGB_ALPHA) {
            png_set_expand(png);
        }
        if (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA) {
            png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
        }
        break;
    case PngRequest::rgbaRows:
        png_set_expand(png);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
        }
        if ((colorType & PNG_COLOR_MASK_ALPHA) == 0) {
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        }
        break;
    }
    png_set_interlace_handling(png);
}

// Whether the file can hold the stored rows the header announces.  Deflate
// expands at most 1032-fold, so a short file that announces a large image
// is damaged; it is refused before its rows are allocated.  The bound is
// loose (half the stored rows, generous headroom), so no sound file fails it.
bool FileCanHoldRows(FILE* file, png_uint_32 height, size_t storedRowBytes)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        return true;  // size unknown: the decoder finds out
    }
    const unsigned long long rows = static_cast<unsigned long long>(height) * storedRowBytes / 2;
    const unsigned long long most = static_cast<unsigned long long>(info.st_size) * 1032 + 65536;
    return rows <= most;
}

// Reads the header, requests the transformations and checks the decoded
// layout: 8 bits per sample, rows that hold every sample, and a size within
// the library's limit.  0 on any failure (library errors included).
int ReadHeader(PngReadJob& job, PngRequest request)
{
    if (setjmp(png_jmpbuf(job.png)) != 0) {
        return 0;
    }
    png_init_io(job.png, job.file);
    png_read_info(job.png, job.info);
    if (!FileCanHoldRows(job.file, png_get_image_height(job.png, job.info),
                         png_get_rowbytes(job.png, job.info))) {
        return 0;
    }
    RequestTransforms(job.png, png_get_color_type(job.png, job.info),
                      png_get_bit_depth(job.png, job.info), request);
    png_read_update_info(job.png, job.info);
    job.width = png_get_image_width(job.png, job.info);
    job.height = png_get_image_height(job.png, job.info);
    job.rowBytes = png_get_rowbytes(job.png, job.info);
    job.colorType = png_get_color_type(job.png, job.info);
    job.channels = png_get_channels(job.png, job.info);
    return png_get_bit_depth(job.png, job.info) == 8 &&
           job.rowBytes >= static_cast<size_t>(job.width) * job.channels &&
           BMPBufferBytes(job.rowBytes, job.height, 1) != 0 &&
           BMPBufferBytes(job.width, job.height, 4) != 0;
}

int ReadImage(PngReadJob& job)
{
    if (setjmp(png_jmpbuf(job.png)) != 0) {
        return 0;
    }
    png_read_image(job.png, job.rows);
    return 1;
}

// Decodes the whole image into one block of height x row bytes, the last
// row first with `flipY`.  The decoder writes every byte of every row or
// fails, so the block is not cleared first.
bool DecodeIntoBlock(PngReadJob& job, const char* path, PngRequest request, int flipY)
{
    if (!job.Open(path) || ReadHeader(job, request) == 0) {
        return false;
    }
    job.decoded = agg_new_pixels(job.rowBytes, job.height, 1);
    job.rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * job.height));
    if (job.decoded == nullptr || job.rows == nullptr) {
        return false;
    }
    for (png_uint_32 i = 0; i < job.height; ++i) {
        job.rows[i] = job.decoded + (flipY != 0 ? job.height - 1 - i : i) * job.rowBytes;
    }
    return ReadImage(job) != 0;
}

agg_sample_layout LayoutOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return agg_sample_layout::gray;
    case PNG_COLOR_TYPE_RGB:
        return agg_sample_layout::rgb;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return agg_sample_layout::rgba;
    default:
        return agg_sample_layout::none;  // palette: left opaque white
    }
}

int LoadPng(const char* path, agg::rendering_buffer* out, int flipY, size_t bytesPerPixel)
{
    if (out == nullptr) {
        return 0;
    }
    PngReadJob job;
    const PngRequest request = bytesPerPixel == 4 ? PngRequest::asStored : PngRequest::rgb24;
    // Rows are put in their final order as they are decoded: a flip costs
    // no second pass (nor a second copy of a large image).
    if (!DecodeIntoBlock(job, path, request, flipY)) {
        return 0;
    }
    // The decode memory already has the wanted layout: hand it over.
    const int handOverType = bytesPerPixel == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    if (job.colorType == handOverType) {
        out->attach(job.decoded, job.width, job.height, static_cast<int>(job.rowBytes));
        job.decoded = nullptr;
        return 1;
    }
    return agg_convert_into_new_buffer(job.decoded, job.width, job.height, job.rowBytes,
                                       static_cast<size_t>(job.channels),
                                       LayoutOf(job.colorType), 0, bytesPerPixel, out)
               ? 1
               : 0;
}

int ReadRowBlocks(PngReadJob& job)
{
    job.rows = static_cast<png_bytep*>(calloc(job.height, sizeof(png_bytep)));
    if (job.rows == nullptr) {
        return 0;
    }
    for (; job.rowsMade < job.height; ++job.rowsMade) {
        job.rows[job.rowsMade] = agg_new_white_pixels(job.rowBytes, 1, 1);
        if (job.rows[job.rowsMade] == nullptr) {
            return 0;
        }
    }
    return ReadImage(job);
}

int WriteWithCallerStructures(png_structp png, png_infop info, FILE* file, unsigned char** rows,
                              int height)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return 0;
    }
    png_init_io(png, file);
    png_write_info(png, info);
    for (int i = 0; i < height; ++i) {
        png_write_row(png, rows[i]);
    }
    png_write_end(png, nullptr);
    return 1;
}

}  // namespace

int agg_load_png_rgba32(const char* path, agg::rendering_buffer* out, int flipY)
{
    return LoadPng(path, out, flipY, 4);
}

int agg_load_png_rgb24(const char* path, agg::rendering_buffer* out, int flipY)
{
    return LoadPng(path, out, flipY, 3);
}

int read_png_file(const char* path, unsigned char**& rows, png_structp& png, png_infop& info,
                  int& width, int& height)
{
    PngReadJob job;
    if (!job.Open(path) || ReadHeader(job, PngRequest::rgbaRows) == 0 || job.channels != 4 ||
        ReadRowBlocks(job) == 0) {
        return 0;
    }
    rows = job.rows;
    png = job.png;
    info = job.info;
    width = static_cast<int>(job.width);
    height = static_cast<int>(job.height);
    job.rows = nullptr;
    job.png = nullptr;
    job.info = nullptr;
    return 1;
}

int write_png_file(const char* path, unsigned char** rows, png_structp png, png_infop info,
                   int width, int height)
{
    (void)width;  // the caller has put the width into the header
    if (path == nullptr || rows == nullptr || png == nullptr || info == nullptr || height < 0) {
        return 0;
    }
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        agg_count_file_write_failure();
        return 0;
    }
    // Our recovery point replaces the caller's for the duration of the write.
    jmp_buf callers;
    memcpy(callers, png_jmpbuf(png), sizeof(jmp_buf));
    int result = WriteWithCallerStructures(png, info, file, rows, height);
    memcpy(png_jmpbuf(png), callers, sizeof(jmp_buf));
    if (fclose(file) != 0) {
        result = 0;
    }
    if (result == 0) {
        agg_count_file_write_failure();
    }
    return result;
}

void write_png_file(const char* path, unsigned width, unsigned height, unsigned char* data,
                    int bytesPerPixel, WzColorSpace space)
{
    int code = -1;
    if (space == WzColorSpaceGray && bytesPerPixel == 1) {
        code = BMPColorSpaceGray;
    } else if (space == WzColorSpaceRGB && bytesPerPixel == 3) {
        code = BMPColorSpaceRGB;
    } else if (space == WzColorSpaceRGBA && bytesPerPixel == 4) {
        code = BMPColorSpaceRGBA;
    }
    if (code < 0 || width > INT_MAX || height > INT_MAX) {
        return;
    }
    png_utils_save_buffer_to_png(path, data, static_cast<int>(width), static_cast<int>(height),
                                 code);
}
