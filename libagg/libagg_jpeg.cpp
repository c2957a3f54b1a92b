// JPEG loaders and the JPEG file helpers.

#include "libagg_write_failures.h"
#include <cstdlib>
#include <cstring>
#include <new>

#include "bmp/Bmp.h"
#include "libagg.h"
#include "libagg_pixels.h"

void agg_jpeg_error_exit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<jpeg_utils_error_mgr*>(cinfo->err)->jump, 1);
}

namespace {

// Error exit of read_JPEG_file: the library prints its message first.
void my_error_exit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<jpeg_utils_error_mgr*>(cinfo->err)->jump, 1);
}

// Everything one decode holds, kept outside the function that sets the
// recovery point so that it is intact after a long jump.
struct JpegReadJob {
    FILE* file = nullptr;
    jpeg_decompress_struct cinfo;
    jpeg_utils_error_mgr err;
    unsigned char* decoded = nullptr;  // output rows, packed
    size_t width = 0;
    size_t height = 0;
    size_t components = 0;
    agg_sample_layout layout = agg_sample_layout::none;

    JpegReadJob()
    {
        memset(&cinfo, 0, sizeof cinfo);
        memset(&err, 0, sizeof err);
    }

    ~JpegReadJob()
    {
        jpeg_destroy_decompress(&cinfo);
        free(decoded);
        if (file != nullptr) {
            fclose(file);
        }
    }
};

agg_sample_layout LayoutOf(const jpeg_decompress_struct& cinfo)
{
    switch (cinfo.out_color_space) {
    case JCS_GRAYSCALE:
        return agg_sample_layout::gray;
    case JCS_RGB:
        return agg_sample_layout::rgb;
    case JCS_CMYK:
        // An Adobe APP14 marker means the samples are stored inverted (the
        // usual form of CMYK JPEG files); without it they are ink amounts.
        return cinfo.saw_Adobe_marker ? agg_sample_layout::cmyk_inverted
                                      : agg_sample_layout::cmyk_ink;
    default:
        return agg_sample_layout::none;
    }
}

int Decode(JpegReadJob& job)
{
    if (setjmp(job.err.jump) != 0) {
        return 0;
    }
    jpeg_create_decompress(&job.cinfo);
    jpeg_stdio_src(&job.cinfo, job.file);
    jpeg_read_header(&job.cinfo, TRUE);
    if (BMPBufferBytes(job.cinfo.image_width, job.cinfo.image_height, 4) == 0) {
        return 0;
    }
    jpeg_start_decompress(&job.cinfo);
    job.width = job.cinfo.output_width;
    job.height = job.cinfo.output_height;
    job.components = static_cast<size_t>(job.cinfo.output_components);
    const size_t rowBytes = job.width * job.components;
    if (BMPBufferBytes(job.width, job.height, 4) == 0 ||
        BMPBufferBytes(rowBytes, job.height, 1) == 0) {
        return 0;
    }
    job.decoded = agg_new_white_pixels(rowBytes, job.height, 1);
    if (job.decoded == nullptr) {
        return 0;
    }
    while (job.cinfo.output_scanline < job.height) {
        JSAMPROW row = job.decoded + job.cinfo.output_scanline * rowBytes;
        if (jpeg_read_scanlines(&job.cinfo, &row, 1) != 1) {
            return 0;  // a source that suspends would loop here for ever
        }
    }
    job.layout = LayoutOf(job.cinfo);
    jpeg_finish_decompress(&job.cinfo);
    return 1;
}

// Opens and decodes a JPEG file with the given error exit.
bool DecodeFile(JpegReadJob& job, const char* path, void (*errorExit)(j_common_ptr))
{
    job.file = path != nullptr ? fopen(path, "rb") : nullptr;
    if (job.file == nullptr) {
        return false;
    }
    job.cinfo.err = jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = errorExit;
    return Decode(job) != 0;
}

int LoadJpeg(const char* path, agg::rendering_buffer* out, int flipY, size_t bytesPerPixel)
{
    if (out == nullptr) {
        return 0;
    }
    // Heap-held: the decompressor is large and the loaders may run deep in a
    // caller's stack.
    JpegReadJob* job = new (std::nothrow) JpegReadJob;
    if (job == nullptr) {
        return 0;
    }
    bool ok = DecodeFile(*job, path, agg_jpeg_error_exit) &&
              agg_convert_into_new_buffer(job->decoded, job->width, job->height,
                                          job->width * job->components, job->components,
                                          job->layout, flipY, bytesPerPixel, out);
    delete job;
    return ok ? 1 : 0;
}

}  // namespace

int agg_load_jpeg_rgba32(const char* path, agg::rendering_buffer* out, int flipY)
{
    return LoadJpeg(path, out, flipY, 4);
}

int agg_load_jpeg_rgb24(const char* path, agg::rendering_buffer* out, int flipY)
{
    return LoadJpeg(path, out, flipY, 3);
}

int read_JPEG_file(const char* path, unsigned width, unsigned height, unsigned char* data)
{
    (void)width;
    (void)height;
    (void)data;
    JpegReadJob* job = new (std::nothrow) JpegReadJob;
    if (job == nullptr) {
        return 0;
    }
    // Rows are turned into B, G, R and stored bottom-up; only three-sample
    // rows can be turned so.
    bool ok = DecodeFile(*job, path, my_error_exit) && job->components == 3;
    unsigned char* bgr = ok ? agg_new_white_pixels(job->width, job->height, 3) : nullptr;
    if (bgr != nullptr) {
        const size_t rowBytes = job->width * 3;
        for (size_t s = 1; s <= job->height; ++s) {
            const unsigned char* src = job->decoded + (s - 1) * rowBytes;
            unsigned char* dst = bgr + (job->height - s) * rowBytes;
            for (size_t x = 0; x < job->width; ++x) {
                CBmp::RGBToBGR(src + 3 * x, dst + 3 * x);
            }
        }
    }
    const int result = bgr != nullptr ? 1 : 0;
    free(bgr);
    delete job;
    return result;
}

int write_JPEG_file(const char* path, unsigned width, unsigned height, unsigned char* rgb)
{
    if (path == nullptr || rgb == nullptr || BMPBufferBytes(width, height, 4) == 0) {
        return 0;
    }
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        agg_count_file_write_failure();
        return 0;
    }
    int result = jpeg_utils_write_rows(file, rgb, width, height, 3, 60, true);
    if (fclose(file) != 0) {
        result = 0;
    }
    if (result == 0) {
        agg_count_file_write_failure();
        remove(path);
    }
    return result;
}
