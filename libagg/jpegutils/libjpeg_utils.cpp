/*
 * Writes packed pixel buffers as JPEG files through libjpeg. A saver checks the path and layout,
 * opens the file, turns layouts other than grey and RGB into a packed RGB copy, and calls
 * jpeg_utils_write_rows. That function heap-allocates a compressor with an error record whose exit
 * long-jumps back into CompressRows, which starts the compressor and feeds it rows in batches. The
 * compressor is destroyed and the job freed on both paths, and the saver then closes the file and
 * removes it when any step failed.
 */
#include "jpegutils/libjpeg_utils.h"

#include <cstdlib>
#include <cstring>

#include "bmp/Bmp.h"

void jpeg_error_exit(j_common_ptr cinfo)
{
    // The record's first member is pub, so the err pointer the library holds is the address of the
    // whole record, and the cast reaches message and jump.
    jpeg_utils_error_mgr* err = reinterpret_cast<jpeg_utils_error_mgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // Control resumes at the setjmp in CompressRows, which sees 1 and returns 0.
    longjmp(err->jump, 1);
}

// The operands are promoted to int, so the largest product, 255 x 255 = 65025, fits; for example c
// = 200, k = 128 gives 25600 / 255 = 100.
void _jpeg_utils_cmyk_to_rgb(unsigned char c, unsigned char m, unsigned char y,
                             unsigned char k, unsigned char* r, unsigned char* g,
                             unsigned char* b)
{
    *r = static_cast<unsigned char>(c * k / 255);
    *g = static_cast<unsigned char>(m * k / 255);
    *b = static_cast<unsigned char>(y * k / 255);
}

namespace {

// State of one compression, kept outside the function that sets the recovery
// point so that nothing it needs after a long jump lives in its registers.
struct JpegWriteJob {
    jpeg_compress_struct cinfo;
    jpeg_utils_error_mgr err;
};

// Up to this many rows go to the library per call.
const unsigned kRowsPerCall = 16;

int CompressRows(JpegWriteJob& job, FILE* file, const unsigned char* rows, unsigned width,
                 unsigned height, int components, int quality, bool bottomUp)
{
    // Any library error raised below lands here, so creation and start-up failures are recovered
    // the same way as write failures.
    if (setjmp(job.err.jump) != 0) {
        return 0;
    }
    jpeg_create_compress(&job.cinfo);
    jpeg_utils_start_compress(&job.cinfo, file, width, height, components, quality,
                              components == 1 ? JCS_GRAYSCALE : JCS_RGB, false);

    const size_t rowBytes = static_cast<size_t>(width) * components;
    JSAMPROW batch[kRowsPerCall];
    // The loop re-reads next_scanline, so a call that takes fewer rows than offered is resumed
    // from the row the library reached; height 40 goes in batches of 16, 16 and 8.
    while (job.cinfo.next_scanline < height) {
        const unsigned first = job.cinfo.next_scanline;
        unsigned count = height - first;
        if (count > kRowsPerCall) {
            count = kRowsPerCall;
        }
        for (unsigned i = 0; i < count; ++i) {
            // With bottomUp and height 40, scanline 0 takes buffer row 39 and scanline 39 takes
            // row 0.
            const size_t row = bottomUp ? height - 1 - (first + i) : first + i;
            batch[i] = const_cast<JSAMPROW>(rows + row * rowBytes);
        }
        jpeg_write_scanlines(&job.cinfo, batch, count);
    }
    // Writes the end of the image to the file; the compressor still has to be destroyed by the
    // caller.
    jpeg_finish_compress(&job.cinfo);
    return 1;
}

}  // namespace

void jpeg_utils_start_compress(jpeg_compress_struct* cinfo, FILE* file, unsigned width, unsigned height,
                               int components, int quality, J_COLOR_SPACE space, bool rawData)
{
    // The image size and colour space are set before jpeg_set_defaults because the defaults are
    // chosen from in_color_space.
    jpeg_stdio_dest(cinfo, file);
    cinfo->image_width = width;
    cinfo->image_height = height;
    cinfo->input_components = components;
    cinfo->in_color_space = space;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    // Set after jpeg_set_defaults, which resets raw_data_in to FALSE.
    cinfo->raw_data_in = rawData ? TRUE : FALSE;
    // TRUE writes a complete set of tables into this file.
    jpeg_start_compress(cinfo, TRUE);
}

int jpeg_utils_write_rows(FILE* file, const unsigned char* rows, unsigned width, unsigned height,
                          int components, int quality, bool bottomUp)
{
    if (file == nullptr || rows == nullptr || (components != 1 && components != 3) ||
        BMPBufferBytes(width, height, 4) == 0) {
        return 0;
    }
    // calloc zeroes the job, so the compressor fields start cleared.
    JpegWriteJob* job = static_cast<JpegWriteJob*>(calloc(1, sizeof(JpegWriteJob)));
    if (job == nullptr) {
        return 0;
    }
    // The error pointer must be in place before jpeg_create_compress, which keeps it while
    // clearing the rest.
    job->cinfo.err = jpeg_std_error(&job->err.pub);
    // Replaces the standard exit so an error jumps back to CompressRows instead of leaving the
    // program.
    job->err.pub.error_exit = jpeg_error_exit;
    const int result = CompressRows(*job, file, rows, width, height, components, quality, bottomUp);
    // Runs after both success and a recovered error, releasing the library's memory before the job
    // itself is freed.
    jpeg_destroy_compress(&job->cinfo);
    free(job);
    return result;
}

int jpeg_utils_save_buffer_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                   int height, int quality, int code)
{
    if (path == nullptr) {
        return 0;
    }
    // bpp is 0 for a layout code that BMPColorSpaceBytesPerPixel does not know.
    const unsigned bpp = BMPColorSpaceBytesPerPixel(code);
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        return 0;
    }
    if (bpp == 0) {
        fclose(file);  // an unknown layout leaves the empty file
        return 0;
    }
    // A negative height counts as 0 rows.
    const size_t rows = height > 0 ? static_cast<size_t>(height) : 0;
    int result = 0;
    if (data != nullptr && BMPBufferBytes(width, rows, 4) != 0) {
        // Grey and RGB go to the compressor as they are; every other known layout is first
        // converted into a packed copy of 3 bytes per pixel.
        if (code == BMPColorSpaceGray || code == BMPColorSpaceRGB) {
            result = jpeg_utils_write_rows(file, data, width, static_cast<unsigned>(rows),
                                           static_cast<int>(bpp), quality, false);
        } else {
            unsigned char* rgb = static_cast<unsigned char*>(malloc(BMPBufferBytes(width, rows, 3)));
            if (rgb != nullptr &&
                BMPConvertToRGB(data, width, rows, code, _jpeg_utils_cmyk_to_rgb, rgb)) {
                result = jpeg_utils_write_rows(file, rgb, width, static_cast<unsigned>(rows), 3,
                                               quality, false);
            }
            // Runs whether or not the allocation or conversion succeeded.
            free(rgb);
        }
    }
    // A failing close can lose buffered bytes, so a write that reported success still counts as
    // failed.
    if (fclose(file) != 0) {
        result = 0;
    }
    // Any failure after the file was opened, null data included, deletes what was written.
    if (result == 0) {
        remove(path);
    }
    return result;
}

// Each wrapper only fixes the layout code passed to jpeg_utils_save_buffer_to_jpeg.
int jpeg_utils_save_buffer_rgb_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                       int height, int quality)
{
    return jpeg_utils_save_buffer_to_jpeg(path, data, width, height, quality, BMPColorSpaceRGB);
}

int jpeg_utils_save_buffer_rgba_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                        int height, int quality)
{
    return jpeg_utils_save_buffer_to_jpeg(path, data, width, height, quality, BMPColorSpaceRGBA);
}

int jpeg_utils_save_buffer_gray_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                        int height, int quality)
{
    return jpeg_utils_save_buffer_to_jpeg(path, data, width, height, quality, BMPColorSpaceGray);
}

int jpeg_utils_save_buffer_cmyk_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                        int height, int quality)
{
    return jpeg_utils_save_buffer_to_jpeg(path, data, width, height, quality, BMPColorSpaceCMYK);
}

int jpeg_utils_save_buffer_bgr_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                       int height, int quality)
{
    return jpeg_utils_save_buffer_to_jpeg(path, data, width, height, quality, BMPColorSpaceBGR);
}
