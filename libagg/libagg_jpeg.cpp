// JPEG loaders and the JPEG file helpers.

#include "libagg_write_failures.h"
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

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
    // The least output size asked for; 0 x 0 decodes at full size.
    unsigned leastWidth = 0;
    unsigned leastHeight = 0;
    // Only the header is read: the picture's size.
    bool headerOnly = false;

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

// Reads the header of the job's file: false for a picture too large to
// hold.  Called after the caller has set its recovery point.
bool ReadHeader(JpegReadJob& job)
{
    jpeg_create_decompress(&job.cinfo);
    jpeg_stdio_src(&job.cinfo, job.file);
    jpeg_read_header(&job.cinfo, TRUE);
    job.width = job.cinfo.image_width;
    job.height = job.cinfo.image_height;
    return BMPBufferBytes(job.cinfo.image_width, job.cinfo.image_height, 4) != 0;
}

int Decode(JpegReadJob& job)
{
    if (setjmp(job.err.jump) != 0 || !ReadHeader(job)) {
        return 0;
    }
    if (job.headerOnly) {
        return 1;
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

int agg_read_jpeg_size(const char* path, unsigned* width, unsigned* height)
{
    JpegReadJob* job = new (std::nothrow) JpegReadJob;
    if (job == nullptr) {
        return 0;
    }
    job->headerOnly = true;
    const bool ok = DecodeFile(*job, path, agg_jpeg_error_exit);
    if (ok && width != nullptr) {
        *width = unsigned(job->width);
    }
    if (ok && height != nullptr) {
        *height = unsigned(job->height);
    }
    delete job;
    return ok ? 1 : 0;
}

namespace {

// Writes `count` rows of `width` three-byte pixels (row `first` of the
// picture onwards, packed in `rows`) into `out`, the picture of width x
// height turned clockwise by `quarter` quarter turns, in tiles of 32 x 32
// so that the turned rows are written a cache line at a time.
void TurnRowsInto(const unsigned char* rows, size_t first, size_t count, size_t width, size_t height, int quarter,
                  unsigned char* out)
{
    const size_t outWidth = quarter % 2 ? height : width;
    // Where pixel (x, y) lands once turned, in bytes from the start.
    const auto place = [&](size_t x, size_t y) -> ptrdiff_t {
        size_t tx = x, ty = y;
        if (quarter == 1) {  // the top edge becomes the right edge
            tx = height - 1 - y;
            ty = x;
        } else if (quarter == 2) {
            tx = width - 1 - x;
            ty = height - 1 - y;
        } else if (quarter == 3) {  // the top edge becomes the left edge
            tx = y;
            ty = width - 1 - x;
        }
        return ptrdiff_t((ty * outWidth + tx) * 3);
    };
    // The step from one pixel of a row to the next, once turned.
    const ptrdiff_t step = width > 1 ? place(1, first) - place(0, first) : 3;
    const size_t tile = 32;
    for (size_t x0 = 0; x0 < width; x0 += tile) {
        const size_t x1 = std::min(width, x0 + tile);
        for (size_t r = 0; r < count; ++r) {
            const unsigned char* pixel = rows + (r * width + x0) * 3;
            unsigned char* target = out + place(x0, first + r);
            for (size_t x = x0; x < x1; ++x, pixel += 3, target += step) {
                target[0] = pixel[0];
                target[1] = pixel[1];
                target[2] = pixel[2];
            }
        }
    }
}

// New memory for width x height three-byte pixels, in huge pages where
// the system gives them: the turned picture is written all over at once, and
// each first write to a page of 4 KB costs a fault (on the build machine
// 40 us: 0.1 s for a 4-megapixel picture, a third of that in 2 MB pages).
// Freed with free().
unsigned char* NewPagePixels(size_t width, size_t height)
{
    const size_t bytes = BMPBufferBytes(width, height, 3);
    const size_t huge = size_t(2) << 20;
    if (bytes >= 2 * huge) {
        const size_t rounded = (bytes + huge - 1) / huge * huge;
        if (void* pixels = aligned_alloc(huge, rounded)) {
            madvise(pixels, rounded, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
            return static_cast<unsigned char*>(pixels);
        }
    }
    return bytes == 0 ? nullptr : static_cast<unsigned char*>(malloc(bytes));
}

// Decodes the JPEG of `job` (its file open, its error exit set) scaled and
// turned into new memory; 0 when the file is no JPEG the library can give
// as RGB (a CMYK one), too large, or broken.
int DecodeTurned(JpegReadJob& job, int quarter, unsigned char** turned)
{
    if (setjmp(job.err.jump) != 0 || !ReadHeader(job)) {
        return 0;
    }
    const J_COLOR_SPACE space = job.cinfo.jpeg_color_space;
    if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB) {
        return 0;
    }
    job.cinfo.out_color_space = JCS_RGB;
    // The library scales while it decodes, by eighths: the smallest eighth
    // that still gives the size asked for costs the least work.
    for (unsigned eighths = 1; eighths <= 8; ++eighths) {
        job.cinfo.scale_num = eighths;
        job.cinfo.scale_denom = 8;
        jpeg_calc_output_dimensions(&job.cinfo);
        if (job.cinfo.output_width >= job.leastWidth && job.cinfo.output_height >= job.leastHeight) {
            break;
        }
    }
    jpeg_start_decompress(&job.cinfo);
    job.width = job.cinfo.output_width;
    job.height = job.cinfo.output_height;
    if (job.cinfo.output_components != 3 || BMPBufferBytes(job.width, job.height, 4) == 0) {
        return 0;
    }
    // Rows are decoded a band at a time into a small buffer and go straight
    // to their turned places: the picture is held once.
    const size_t band = 256;
    job.decoded = static_cast<unsigned char*>(malloc(band * job.width * 3));
    *turned = NewPagePixels(job.width, job.height);
    if (job.decoded == nullptr || *turned == nullptr) {
        return 0;
    }
    while (job.cinfo.output_scanline < job.height) {
        const size_t first = job.cinfo.output_scanline;
        size_t count = 0;
        while (count < band && job.cinfo.output_scanline < job.height) {
            JSAMPROW row = job.decoded + count * job.width * 3;
            if (jpeg_read_scanlines(&job.cinfo, &row, 1) != 1) {
                return 0;  // a source that suspends would loop here for ever
            }
            ++count;
        }
        TurnRowsInto(job.decoded, first, count, job.width, job.height, quarter, *turned);
    }
    jpeg_finish_decompress(&job.cinfo);
    return 1;
}

}  // namespace

int agg_load_jpeg_rgb24_turned(const char* path, agg::rendering_buffer* out, unsigned leastWidth,
                               unsigned leastHeight, int quarterTurns)
{
    if (out == nullptr || path == nullptr || quarterTurns < 0 || quarterTurns > 3) {
        return 0;
    }
    JpegReadJob* job = new (std::nothrow) JpegReadJob;
    if (job == nullptr) {
        return 0;
    }
    job->leastWidth = leastWidth;
    job->leastHeight = leastHeight;
    job->file = fopen(path, "rb");
    unsigned char* turned = nullptr;
    bool ok = false;
    if (job->file != nullptr) {
        job->cinfo.err = jpeg_std_error(&job->err.pub);
        job->err.pub.error_exit = agg_jpeg_error_exit;
        ok = DecodeTurned(*job, quarterTurns, &turned) != 0;
    }
    if (ok) {
        const size_t w = quarterTurns % 2 ? job->height : job->width;
        const size_t h = quarterTurns % 2 ? job->width : job->height;
        out->attach(turned, unsigned(w), unsigned(h), int(w * 3));
    } else {
        free(turned);
    }
    delete job;
    return ok ? 1 : 0;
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
