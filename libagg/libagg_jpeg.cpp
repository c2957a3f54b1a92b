// JPEG loaders and the JPEG file helpers.

#include "libagg_write_failures.h"
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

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

// New memory of `bytes`, in huge pages where the system gives them; freed
// with free().
unsigned char* NewPageBytes(size_t bytes);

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
    // Not cleared: the decode succeeds only once every row is written (a
    // page image's 4 MB were filled with white only to be overwritten). In
    // large pages where it is large: the rows are written all over at once.
    job.decoded = NewPageBytes(BMPBufferBytes(rowBytes, job.height, 1));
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

int agg_load_jpeg_rgba32_or_grey8(const char* path, agg::rendering_buffer* out, int flipY, int* grey)
{
    if (out == nullptr || grey == nullptr) {
        return 0;
    }
    *grey = 0;
    JpegReadJob* job = new (std::nothrow) JpegReadJob;
    if (job == nullptr) {
        return 0;
    }
    bool ok = DecodeFile(*job, path, agg_jpeg_error_exit);
    if (ok && job->layout == agg_sample_layout::gray && job->components == 1) {
        // The decoded rows are the picture: handed over, read upwards for a flip.
        const int stride = static_cast<int>(job->width) * (flipY != 0 ? -1 : 1);
        out->attach(job->decoded, job->width, job->height, stride);
        job->decoded = nullptr;
        *grey = 1;
    } else if (ok) {
        ok = agg_convert_into_new_buffer(job->decoded, job->width, job->height, job->width * job->components,
                                         job->components, job->layout, flipY, 4, out);
    }
    delete job;
    return ok ? 1 : 0;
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

// New memory of `bytes`, in huge pages where the system gives them: a
// turned picture is written all over at once, and each first write to a
// page of 4 KB costs a fault (on the build machine 40 us: 0.1 s for a
// 4-megapixel picture, a third of that in 2 MB pages).  Freed with free().
unsigned char* NewPageBytes(size_t bytes)
{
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

// Rows decoded at a time before they are turned into place.
const size_t kTurnBand = 32;

// Sets the decoder of `job` (its header read) to give the smallest eighth
// of the picture's size that is at least the job's least size, as RGB, or
// with `keepSpace` in its own grey, YCbCr or RGB samples; false for any
// other file (a CMYK one).
bool ChooseScale(JpegReadJob& job, bool keepSpace)
{
    const J_COLOR_SPACE space = job.cinfo.jpeg_color_space;
    if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB) {
        return false;
    }
    job.cinfo.out_color_space = keepSpace ? space : JCS_RGB;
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
    return true;
}

// Starts the decoder of `job` as chosen; false for a picture too large.
bool StartChosen(JpegReadJob& job)
{
    jpeg_start_decompress(&job.cinfo);
    job.width = job.cinfo.output_width;
    job.height = job.cinfo.output_height;
    job.components = size_t(job.cinfo.output_components);
    return job.components == (job.cinfo.out_color_space == JCS_GRAYSCALE ? 1u : 3u) &&
           BMPBufferBytes(job.width, job.height, 4) != 0;
}

// Decodes the JPEG of `job` (its file open, its error exit set) scaled and
// turned into new memory; 0 when the file is no JPEG the library can give
// as RGB (a CMYK one), too large, or broken.
int DecodeTurned(JpegReadJob& job, int quarter, unsigned char** turned)
{
    if (setjmp(job.err.jump) != 0 || !ReadHeader(job) || !ChooseScale(job, false) || !StartChosen(job)) {
        return 0;
    }
    // Rows are decoded a band at a time into a small buffer and go straight
    // to their turned places: the picture is held once.
    const size_t band = kTurnBand;
    job.decoded = static_cast<unsigned char*>(malloc(band * job.width * 3));
    *turned = NewPageBytes(BMPBufferBytes(job.width, job.height, 3));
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

namespace {

// Where the pixels of a width x height picture land once turned clockwise by
// `quarter` quarter turns.  A picture row turns into an output column for
// an odd quarter and into an output row otherwise; rowPlace is that
// column's or row's place, columnPlace the place across it of a column.
struct Turn {
    size_t width;
    size_t height;
    int quarter;

    size_t rowPlace(size_t y) const { return quarter == 0 || quarter == 3 ? y : height - 1 - y; }
    size_t columnPlace(size_t x) const { return quarter <= 1 ? x : width - 1 - x; }
    size_t outWidth() const { return quarter % 2 ? height : width; }
    size_t outHeight() const { return quarter % 2 ? width : height; }
    // Whether picture rows y and y + 1 turn into one row (or column) of
    // colour samples, the compressor taking pixels two by two.
    bool rowsPaired(size_t y) const { return y + 1 < height && rowPlace(y) / 2 == rowPlace(y + 1) / 2; }
    bool columnsPaired(size_t x) const { return x + 1 < width && columnPlace(x) / 2 == columnPlace(x + 1) / 2; }
};

// Samples of a stretch of the turned picture's rows, from row `first` on, as
// the compressor takes them in: grey or luma for every pixel, and for a
// colour picture the two colour differences of each 2 x 2 pixels averaged
// (and rounded) the way the compressor averages them.  Rows are padded to
// the compressor's blocks (16 luma samples, 8 colour ones) by repeating
// their last sample, as it pads pixels.
struct TurnedPlanes {
    size_t width = 0;         // pixels of a turned row
    size_t chromaWidth = 0;   // colour samples of two turned rows (0 for grey)
    size_t lumaStride = 0;    // padded
    size_t chromaStride = 0;  // padded
    size_t first = 0;         // the first turned row held (even)
    unsigned char* luma = nullptr;
    unsigned char* cb = nullptr;
    unsigned char* cr = nullptr;
};

// Decoded picture rows as they are placed: sample k of pixel c of row r is
// at base[k] + r * stride[k] + c * step (the decoder's packed pixels, or its
// three planes).
struct Band {
    const unsigned char* base[3];
    size_t stride[3];
    size_t step;
};

// The decoder's samples: grey, Y Cb Cr, or R G B (turned into Y Cb Cr the
// way the compressor turns them, in 16-bit fixed point).
enum class Samples { grey, ycc, rgb };

template <Samples kind>
inline int LumaOf(const unsigned char* const p[3], size_t at)
{
    if (kind == Samples::rgb) {
        return (19595 * p[0][at] + 38470 * p[1][at] + 7471 * p[2][at] + 32768) >> 16;
    }
    return p[0][at];
}

template <Samples kind>
inline void ChromaOf(const unsigned char* const p[3], size_t at, int& cb, int& cr)
{
    if (kind == Samples::rgb) {
        const int r = p[0][at], g = p[1][at], b = p[2][at];
        cb = (-11059 * r - 21709 * g + 32768 * b + (128 << 16) + 32767) >> 16;
        cr = (32768 * r - 27439 * g - 5329 * b + (128 << 16) + 32767) >> 16;
    } else {
        cb = p[1][at];
        cr = p[2][at];
    }
}

// The sample pointers of row r of a band, from its pixel c on.
inline void RowOf(const Band& band, size_t r, size_t c, const unsigned char* p[3])
{
    for (int k = 0; k < 3; ++k) {
        p[k] = band.base[k] + r * band.stride[k] + c * band.step;
    }
}

// Places a group of pixels that turns into one colour sample: rowPair (1 or
// 2) rows from band row r (picture row y), columnPair (1 or 2) columns from
// band pixel c (picture column x).  A group cut by the picture's edge counts
// its pixels twice, as the compressor repeats the edge's pixels past it.
template <Samples kind>
void PlaceGroup(const Band& band, size_t r, size_t rowPair, size_t y, size_t c, size_t x, size_t columnPair,
                const Turn& turn, TurnedPlanes& planes)
{
    const bool odd = turn.quarter % 2 != 0;
    int cbSum = 0, crSum = 0;
    size_t tx = 0, ty = 0;
    for (size_t j = 0; j < rowPair; ++j) {
        const unsigned char* p[3];
        RowOf(band, r + j, c, p);
        const size_t along = turn.rowPlace(y + j);
        for (size_t i = 0; i < columnPair; ++i) {
            const size_t across = turn.columnPlace(x + i);
            tx = odd ? along : across;
            ty = odd ? across : along;
            planes.luma[(ty - planes.first) * planes.lumaStride + tx] = (unsigned char)LumaOf<kind>(p, i * band.step);
            if (kind != Samples::grey) {
                int cb, cr;
                ChromaOf<kind>(p, i * band.step, cb, cr);
                cbSum += cb;
                crSum += cr;
            }
        }
    }
    if (kind != Samples::grey) {
        const int scale = int(4 / (rowPair * columnPair));
        const int bias = (tx / 2) % 2 ? 2 : 1;
        const size_t at = (ty - planes.first) / 2 * planes.chromaStride + tx / 2;
        planes.cb[at] = (unsigned char)((cbSum * scale + bias) >> 2);
        planes.cr[at] = (unsigned char)((crSum * scale + bias) >> 2);
    }
}

// Places `count` rows of a band (picture row `firstRow` on; `columns`
// pixels from picture column `firstColumn`) into the planes.  The rows are
// whole groups of rows that turn into one row (or column) of colour
// samples, as are the columns but at the picture's edges.  Whole 2 x 2
// groups go the short way, in tiles of 32 columns that keep the turned
// writes within a few cache lines.
template <Samples kind>
void PlaceBand(const Band& band, size_t firstColumn, size_t columns, size_t firstRow, size_t count, const Turn& turn,
               TurnedPlanes& planes)
{
    const bool odd = turn.quarter % 2 != 0;
    // A column alone at either end (the picture's edge), whole pairs between.
    const size_t lead = columns > 0 && !turn.columnsPaired(firstColumn) ? 1 : 0;
    const size_t pairs = (columns - lead) / 2;
    const size_t tail = columns - lead - 2 * pairs;
    for (size_t r = 0; r < count;) {
        const size_t y = firstRow + r;
        const size_t rowPair = r + 1 < count && turn.rowsPaired(y) ? 2 : 1;
        if (lead) {
            PlaceGroup<kind>(band, r, rowPair, y, 0, firstColumn, 1, turn, planes);
        }
        if (tail) {
            PlaceGroup<kind>(band, r, rowPair, y, columns - 1, firstColumn + columns - 1, 1, turn, planes);
        }
        if (rowPair == 1) {
            for (size_t k = 0; k < pairs; ++k) {
                const size_t c = lead + 2 * k;
                PlaceGroup<kind>(band, r, 1, y, c, firstColumn + c, 2, turn, planes);
            }
        }
        r += rowPair;
    }
    // Steps through the planes: one column on moves a luma sample by
    // lumaStep, one pair on moves a colour sample by chromaStep.
    const size_t lumaStride = planes.lumaStride, chromaStride = planes.chromaStride, first = planes.first;
    const ptrdiff_t direction = turn.quarter <= 1 ? 1 : -1;
    const ptrdiff_t lumaStep = direction * ptrdiff_t(odd ? lumaStride : 1);
    const ptrdiff_t chromaStep = direction * ptrdiff_t(odd ? chromaStride : 1);
    const auto lumaAt = [&](size_t along, size_t across) {
        return odd ? (across - first) * lumaStride + along : (along - first) * lumaStride + across;
    };
    const auto chromaAt = [&](size_t along, size_t across) {
        return odd ? (across - first) / 2 * chromaStride + along / 2 : (along - first) / 2 * chromaStride + across / 2;
    };
    const size_t step = band.step;
    for (size_t k0 = 0; k0 < pairs; k0 += 16) {
        const size_t k1 = std::min(pairs, k0 + 16);
        const size_t c0 = lead + 2 * k0;
        const size_t across0 = turn.columnPlace(firstColumn + c0);
        for (size_t r = 0; r < count;) {
            const size_t y = firstRow + r;
            if (!(r + 1 < count && turn.rowsPaired(y))) {
                ++r;  // a row alone, placed above
                continue;
            }
            const size_t alongA = turn.rowPlace(y), alongB = turn.rowPlace(y + 1);
            const unsigned char* a[3];
            const unsigned char* b[3];
            RowOf(band, r, c0, a);
            RowOf(band, r + 1, c0, b);
            // Plain locals: the byte stores below could otherwise alias
            // anything the compiler would have to load again.
            const unsigned char* const a0 = a[0];
            const unsigned char* const a1 = a[1];
            const unsigned char* const a2 = a[2];
            const unsigned char* const b0 = b[0];
            const unsigned char* const b1 = b[1];
            const unsigned char* const b2 = b[2];
            unsigned char* const cbPlane = planes.cb;
            unsigned char* const crPlane = planes.cr;
            unsigned char* luma = planes.luma + lumaAt(alongA, across0);
            const ptrdiff_t toB = ptrdiff_t(lumaAt(alongB, across0)) - ptrdiff_t(lumaAt(alongA, across0));
            ptrdiff_t chroma = ptrdiff_t(chromaAt(alongA, across0));
            // The compressor's rounding alternates 1, 2 along a row of colour
            // samples: fixed down a turned column, alternating across a row.
            int bias = (odd ? alongA / 2 : across0 / 2) % 2 ? 2 : 1;
            const int biasFlip = odd ? 0 : 3;
            const unsigned char* const pa[3] = {a0, a1, a2};
            const unsigned char* const pb[3] = {b0, b1, b2};
            // Luma and colour in loops of their own: together they need
            // more registers than there are.
            size_t at = 0;
            for (size_t k = k0; k < k1; ++k, at += 2 * step) {
                luma[0] = (unsigned char)LumaOf<kind>(pa, at);
                luma[lumaStep] = (unsigned char)LumaOf<kind>(pa, at + step);
                luma[toB] = (unsigned char)LumaOf<kind>(pb, at);
                luma[toB + lumaStep] = (unsigned char)LumaOf<kind>(pb, at + step);
                luma += 2 * lumaStep;
            }
            if (kind != Samples::grey) {
                at = 0;
                for (size_t k = k0; k < k1; ++k, at += 2 * step) {
                    int cb0, cb1, cb2, cb3, cr0, cr1, cr2, cr3;
                    ChromaOf<kind>(pa, at, cb0, cr0);
                    ChromaOf<kind>(pa, at + step, cb1, cr1);
                    ChromaOf<kind>(pb, at, cb2, cr2);
                    ChromaOf<kind>(pb, at + step, cb3, cr3);
                    cbPlane[chroma] = (unsigned char)((cb0 + cb1 + cb2 + cb3 + bias) >> 2);
                    crPlane[chroma] = (unsigned char)((cr0 + cr1 + cr2 + cr3 + bias) >> 2);
                    chroma += chromaStep;
                    bias ^= biasFlip;
                }
            }
            r += 2;
        }
    }
}

// Memory for the planes, mapped apart in huge pages where the system gives
// them: the planes are written all over, and a first write to each page of
// 4 KB faults (1,400 faults for a 4-megapixel picture); unmapped once
// written, it goes back to the system at once.  The address sanitizer
// checks only its own heap's bounds, so under it the planes come from there.
#if defined(__SANITIZE_ADDRESS__)
#define WZ_JPEG_TURNED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WZ_JPEG_TURNED_HEAP 1
#endif
#endif

unsigned char* MapSamples(size_t bytes)
{
#ifdef WZ_JPEG_TURNED_HEAP
    return static_cast<unsigned char*>(malloc(bytes));
#else
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    madvise(mapped, bytes, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
    return static_cast<unsigned char*>(mapped);
#endif
}

void UnmapSamples(unsigned char* samples, size_t bytes)
{
#ifdef WZ_JPEG_TURNED_HEAP
    (void)bytes;
    free(samples);
#else
    if (samples != nullptr) {
        munmap(samples, bytes);
    }
#endif
}

// Everything a turned write holds beside its decoder, released however the
// write ends.
struct TurnedWriteJob {
    JpegReadJob read;
    jpeg_compress_struct out;
    bool compressing = false;
    FILE* outFile = nullptr;
    unsigned char* samples = nullptr;  // the planes' memory, mapped
    size_t sampleBytes = 0;
    TurnedPlanes planes;
    // The decoder's planes when it gives them as they are: one row kept
    // over from the last read (row 0), then the rows of a read.
    bool raw = false;
    size_t rawRows = 0;  // picture rows a read gives
    unsigned char* rawSamples = nullptr;
    size_t rawStride[3] = {0, 0, 0};
    std::vector<JSAMPROW> rawPointers;

    TurnedWriteJob() { memset(&out, 0, sizeof out); }

    ~TurnedWriteJob()
    {
        if (compressing) {
            jpeg_destroy_compress(&out);
        }
        UnmapSamples(samples, sampleBytes);
        free(rawSamples);
        if (outFile != nullptr) {
            fclose(outFile);
        }
    }
};

// Places the band's rows by the decoder's kind of samples.
void Place(const jpeg_decompress_struct& cinfo, const Band& band, size_t firstColumn, size_t columns,
           size_t firstRow, size_t count, const Turn& turn, TurnedPlanes& planes)
{
    if (cinfo.out_color_space == JCS_GRAYSCALE) {
        PlaceBand<Samples::grey>(band, firstColumn, columns, firstRow, count, turn, planes);
    } else if (cinfo.out_color_space == JCS_YCbCr) {
        PlaceBand<Samples::ycc>(band, firstColumn, columns, firstRow, count, turn, planes);
    } else {
        PlaceBand<Samples::rgb>(band, firstColumn, columns, firstRow, count, turn, planes);
    }
}

// Whether the decoder, chosen, gives every component at the picture's own
// size and an even number of rows a read: then its planes are taken as
// they are (no colour conversion, nothing copied).
bool RawFits(const jpeg_decompress_struct& cinfo)
{
    const int lines = cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size;
    if (lines % 2 != 0 || (cinfo.num_components != 1 && cinfo.num_components != 3)) {
        return false;
    }
    for (int k = 0; k < cinfo.num_components; ++k) {
        const jpeg_component_info& c = cinfo.comp_info[k];
        if (c.h_samp_factor * c.DCT_scaled_size != cinfo.max_h_samp_factor * cinfo.min_DCT_scaled_size ||
            c.v_samp_factor * c.DCT_scaled_size != lines) {
            return false;
        }
    }
    return true;
}

// Makes room for the decoder's planes (called once it has started).
bool PrepareRaw(TurnedWriteJob& job)
{
    const jpeg_decompress_struct& cinfo = job.read.cinfo;
    job.rawRows = size_t(cinfo.max_v_samp_factor) * size_t(cinfo.min_DCT_scaled_size);
    size_t total = 0;
    for (int k = 0; k < cinfo.num_components; ++k) {
        job.rawStride[k] = size_t(cinfo.comp_info[k].width_in_blocks) * size_t(cinfo.comp_info[k].DCT_scaled_size);
        total += (job.rawRows + 1) * job.rawStride[k];
    }
    job.rawSamples = static_cast<unsigned char*>(malloc(total));
    if (job.rawSamples == nullptr) {
        return false;
    }
    job.rawPointers.resize(size_t(cinfo.num_components) * job.rawRows);
    unsigned char* at = job.rawSamples;
    for (int k = 0; k < cinfo.num_components; ++k) {
        for (size_t r = 0; r < job.rawRows; ++r) {
            job.rawPointers[size_t(k) * job.rawRows + r] = at + (r + 1) * job.rawStride[k];
        }
        at += (job.rawRows + 1) * job.rawStride[k];
    }
    return true;
}

// Starts the decoder on the file from its start, as chosen the first time.
bool Restart(TurnedWriteJob& job, const Turn& turn)
{
    JpegReadJob& read = job.read;
    jpeg_abort_decompress(&read.cinfo);
    if (fseek(read.file, 0, SEEK_SET) != 0) {
        return false;
    }
    jpeg_stdio_src(&read.cinfo, read.file);
    jpeg_read_header(&read.cinfo, TRUE);
    if (!ChooseScale(read, true)) {
        return false;
    }
    read.cinfo.raw_data_out = job.raw ? TRUE : FALSE;
    return StartChosen(read) && read.width == turn.width && read.height == turn.height;
}

// Decodes, with the decoder's planes, picture rows [y0, y1) (columns from
// x0 on) into the planes: rows above are decoded and passed over, a row
// whose pair comes with the next read is kept over to it.
void DecodeRawStretch(TurnedWriteJob& job, const Turn& turn, size_t x0, size_t columns, size_t y0, size_t y1)
{
    jpeg_decompress_struct& cinfo = job.read.cinfo;
    const int components = cinfo.num_components;
    Band band;
    band.step = 1;
    for (int k = 0; k < 3; ++k) {
        const int from = components == 1 ? 0 : k;
        band.stride[k] = job.rawStride[from];
        size_t offset = 0;
        for (int j = 0; j < from; ++j) {
            offset += (job.rawRows + 1) * job.rawStride[j];
        }
        band.base[k] = job.rawSamples + offset + x0;
    }
    bool keptOver = false;
    while (cinfo.output_scanline < y1) {
        const size_t row = cinfo.output_scanline;
        JSAMPARRAY planes[3];
        for (int k = 0; k < components; ++k) {
            planes[k] = &job.rawPointers[size_t(k) * job.rawRows];
        }
        if (jpeg_read_raw_data(&cinfo, planes, JDIMENSION(job.rawRows)) != job.rawRows) {
            longjmp(job.read.err.jump, 1);  // a source that suspends would loop here for ever
        }
        // Rows of this read within the stretch, with a row kept over.
        const size_t begin = std::max(row, y0), end = std::min(row + job.rawRows, y1);
        if (begin >= end) {
            continue;
        }
        const size_t firstRow = keptOver ? begin - 1 : begin;
        size_t count = end - firstRow;
        // The last row is kept over when its pair comes with the next read.
        keptOver = end < y1 && turn.rowsPaired(end - 1);
        if (keptOver) {
            --count;
        }
        Band from = band;
        for (int k = 0; k < 3; ++k) {
            // Row 0 holds the row kept over, rows 1 on the read's.
            from.base[k] += (firstRow + 1 - row) * band.stride[k];
        }
        Place(cinfo, from, x0, columns, firstRow, count, turn, job.planes);
        if (keptOver) {
            for (int k = 0; k < components; ++k) {
                unsigned char* planeStart = job.rawPointers[size_t(k) * job.rawRows] - job.rawStride[k];
                memcpy(planeStart, planeStart + (end - 1 - row + 1) * job.rawStride[k], job.rawStride[k]);
            }
        }
    }
}

// Decodes the stretch of the picture that turns into rows [first, first +
// count) of the turned picture into the planes, the decoder started and at
// its first row.  Only the stretch is placed; without the decoder's planes
// the rows above it are skipped and the columns beside it cropped, so that
// only the stretch is transformed.
void DecodeStretch(TurnedWriteJob& job, const Turn& turn, size_t first, size_t count)
{
    JpegReadJob& read = job.read;
    // The stretch of the picture: columns for a quarter turn, rows for a half.
    size_t x0 = 0, columns = turn.width, y0 = 0, y1 = turn.height;
    if (turn.quarter == 1) {
        x0 = first;
        columns = count;
    } else if (turn.quarter == 3) {
        x0 = turn.width - first - count;
        columns = count;
    } else if (turn.quarter == 2) {
        y0 = turn.height - first - count;
        y1 = turn.height - first;
    } else {
        y0 = first;
        y1 = first + count;
    }
    job.planes.first = first;
    if (job.raw) {
        DecodeRawStretch(job, turn, x0, columns, y0, y1);
        return;
    }
    size_t skip = 0;  // pixels of each decoded row left of the stretch
    if (columns < turn.width) {
        // The decoder fills in the colour of the crop's edge pixels from
        // the crop alone (its colour samples at half size are widened
        // from their neighbours), so the crop reaches past the stretch and
        // the stretch's pixels are those of the whole row.
        const size_t margin = 32;
        const size_t from = x0 > margin ? x0 - margin : 0, to = std::min(turn.width, x0 + columns + margin);
        JDIMENSION xoffset = JDIMENSION(from), cropped = JDIMENSION(to - from);
        jpeg_crop_scanline(&read.cinfo, &xoffset, &cropped);
        skip = x0 - xoffset;
    }
    if (y0 > 0) {
        jpeg_skip_scanlines(&read.cinfo, JDIMENSION(y0));
    }
    const size_t components = read.components;
    const size_t stride = size_t(read.cinfo.output_width) * components;
    Band band;
    band.step = components;
    for (size_t k = 0; k < 3; ++k) {
        band.base[k] = read.decoded + skip * components + (components == 1 ? 0 : k);
        band.stride[k] = stride;
    }
    while (read.cinfo.output_scanline < y1) {
        const size_t row = read.cinfo.output_scanline;
        size_t rows = 0;
        // Whole groups of rows that turn into one row of colour samples.
        while (read.cinfo.output_scanline < y1) {
            JSAMPROW target = read.decoded + rows * stride;
            if (jpeg_read_scanlines(&read.cinfo, &target, 1) != 1) {
                longjmp(read.err.jump, 1);  // a source that suspends would loop here for ever
            }
            ++rows;
            const size_t y = row + rows - 1;
            if (rows + 1 >= kTurnBand && (y + 1 >= y1 || !turn.rowsPaired(y))) {
                break;
            }
        }
        Place(read.cinfo, band, x0, columns, row, rows, turn, job.planes);
    }
}

// Pads the `count` turned rows held to the compressor's blocks and hands
// them over.
void CompressStretch(TurnedWriteJob& job, size_t count)
{
    TurnedPlanes& planes = job.planes;
    const bool grey = planes.cb == nullptr;
    const size_t unit = grey ? 8 : 16;  // rows a call takes
    const size_t padded = (count + unit - 1) / unit * unit;
    const auto padPlane = [](unsigned char* plane, size_t stride, size_t width, size_t rows, size_t paddedRows) {
        for (size_t r = 0; r < rows; ++r) {
            unsigned char* row = plane + r * stride;
            memset(row + width, row[width - 1], stride - width);
        }
        for (size_t r = rows; r < paddedRows; ++r) {
            memcpy(plane + r * stride, plane + (rows - 1) * stride, stride);
        }
    };
    padPlane(planes.luma, planes.lumaStride, planes.width, count, padded);
    if (!grey) {
        padPlane(planes.cb, planes.chromaStride, planes.chromaWidth, (count + 1) / 2, padded / 2);
        padPlane(planes.cr, planes.chromaStride, planes.chromaWidth, (count + 1) / 2, padded / 2);
    }
    for (size_t r = 0; r < padded; r += unit) {
        JSAMPROW luma[16], cb[8], cr[8];
        for (size_t i = 0; i < unit; ++i) {
            luma[i] = planes.luma + (r + i) * planes.lumaStride;
        }
        for (size_t i = 0; !grey && i < 8; ++i) {
            cb[i] = planes.cb + (r / 2 + i) * planes.chromaStride;
            cr[i] = planes.cr + (r / 2 + i) * planes.chromaStride;
        }
        JSAMPARRAY data[3] = {luma, cb, cr};
        jpeg_write_raw_data(&job.out, data, JDIMENSION(unit));
    }
}

// Bytes of the planes for `rows` turned rows (a multiple of 16) of a picture.
size_t PlaneBytes(const TurnedPlanes& planes, size_t rows)
{
    return rows * planes.lumaStride + rows * planes.chromaStride;  // two planes of half the rows
}

int WriteTurned(TurnedWriteJob& job, int quarter, int quality, size_t stripBytes)
{
    JpegReadJob& read = job.read;
    if (setjmp(read.err.jump) != 0 || !ReadHeader(read) || !ChooseScale(read, true)) {
        return 0;
    }
    job.raw = RawFits(read.cinfo);
    read.cinfo.raw_data_out = job.raw ? TRUE : FALSE;
    if (!StartChosen(read)) {
        return 0;
    }
    const Turn turn{read.width, read.height, quarter};
    const bool grey = read.cinfo.out_color_space == JCS_GRAYSCALE;
    TurnedPlanes& planes = job.planes;
    planes.width = turn.outWidth();
    planes.chromaWidth = grey ? 0 : (planes.width + 1) / 2;
    planes.lumaStride = grey ? (planes.width + 7) / 8 * 8 : (planes.width + 15) / 16 * 16;
    planes.chromaStride = planes.lumaStride / 2 * (grey ? 0 : 1);
    const size_t outHeight = turn.outHeight(), paddedHeight = (outHeight + 15) / 16 * 16;
    // Whole groups of 16 rows (the compressor's unit) per stretch, at least one.
    const size_t perRow = PlaneBytes(planes, 16) / 16;
    const size_t stripRows = std::min(paddedHeight, std::max<size_t>(16, stripBytes / perRow / 16 * 16));
    job.sampleBytes = PlaneBytes(planes, stripRows);
    job.samples = MapSamples(job.sampleBytes);
    if (job.samples == nullptr) {
        return 0;
    }
    planes.luma = job.samples;
    if (!grey) {
        planes.cb = planes.luma + stripRows * planes.lumaStride;
        planes.cr = planes.cb + stripRows / 2 * planes.chromaStride;
    }
    if (job.raw ? !PrepareRaw(job)
                : (read.decoded = static_cast<unsigned char*>(malloc(kTurnBand * read.width * read.components))) ==
                      nullptr) {
        return 0;
    }
    job.out.err = &read.err.pub;
    jpeg_create_compress(&job.out);
    job.compressing = true;
    jpeg_utils_start_compress(&job.out, job.outFile, unsigned(planes.width), unsigned(outHeight), grey ? 1 : 3,
                              quality, grey ? JCS_GRAYSCALE : JCS_YCbCr, true);
    for (size_t first = 0; first < outHeight; first += stripRows) {
        const size_t count = std::min(stripRows, outHeight - first);
        // Each stretch after the first decodes the file again: the turned
        // rows of a stretch come from every row of the picture (or the rows
        // below the stretch's), and only the stretch is held.
        if (first > 0 && !Restart(job, turn)) {
            return 0;
        }
        DecodeStretch(job, turn, first, count);
        CompressStretch(job, count);
    }
    jpeg_finish_compress(&job.out);
    jpeg_abort_decompress(&read.cinfo);
    return 1;
}

}  // namespace

int agg_save_jpeg_turned(const char* path, const char* outPath, unsigned leastWidth, unsigned leastHeight,
                         int quarterTurns, int quality, size_t stripBytes, unsigned* width, unsigned* height)
{
    if (path == nullptr || outPath == nullptr || quarterTurns < 0 || quarterTurns > 3) {
        return 0;
    }
    TurnedWriteJob* job = new (std::nothrow) TurnedWriteJob;
    if (job == nullptr) {
        return 0;
    }
    job->read.leastWidth = leastWidth;
    job->read.leastHeight = leastHeight;
    job->read.file = fopen(path, "rb");
    bool ok = false;
    if (job->read.file != nullptr) {
        job->outFile = fopen(outPath, "wb");
        if (job->outFile == nullptr) {
            agg_count_file_write_failure();
        } else {
            job->read.cinfo.err = jpeg_std_error(&job->read.err.pub);
            job->read.err.pub.error_exit = agg_jpeg_error_exit;
            ok = WriteTurned(*job, quarterTurns, quality, stripBytes) != 0;
            const bool closed = fclose(job->outFile) == 0;
            job->outFile = nullptr;
            if (ok && !closed) {
                agg_count_file_write_failure();
                ok = false;
            }
            if (!ok) {
                remove(outPath);
            }
        }
    }
    if (ok) {
        const Turn turn{job->read.width, job->read.height, quarterTurns};
        if (width != nullptr) {
            *width = unsigned(turn.outWidth());
        }
        if (height != nullptr) {
            *height = unsigned(turn.outHeight());
        }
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
