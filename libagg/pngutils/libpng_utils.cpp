#include "../libagg_write_failures.h"
#include "pngutils/libpng_utils.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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

// Row i of the picture, from memory or made on demand.
using RowSource = std::function<const unsigned char*(unsigned)>;

// How a picture is packed: its rows' filter and the packer's strategy and
// level.
struct Packing {
    int filter;
    int strategy;
    int level;
};
// A gradient across the rows (each row the one above) packs as runs of
// zeros once filtered against the row above; one along the rows (each row
// of one colour, stepping down the picture) or in rings does not, as its
// differences step in a pattern, while the rows as they are repeat one
// another shifted, which the packer matches.  Measured on shadings of a
// slide, 1151 x 863: across 10 KB against 79 KB, diagonal 149 against 92,
// along 188 against 24, rings 281 against 207 (and in about the time).
constexpr Packing kSmoothAcross = {PNG_FILTER_UP, Z_RLE, kCompressionLevel};
constexpr Packing kSmoothAlong = {PNG_FILTER_NONE, Z_DEFAULT_STRATEGY, 3};
// Other pictures take one filter for all rows at zlib's level 1 (libpng's
// own choice per row tries all five on every row, for files a few percent
// smaller in twice the time). Paeth, the dearest filter (libpng spends
// about 30 instructions a byte on it), packs photographs best; a scanned
// page or a screenshot, whose rows repeat runs of one colour, packs as
// small or smaller with its rows as they are, and a smooth photograph
// about as small against the pixel on the left. The cheapest of these
// that packs the sample bands within 1/20 of the smallest is taken. The
// 21 larger pictures of the benchmark set and the shared corpus measured:
// Paeth for all 5.90 MB packed in 3.78 billion instructions, the choice
// 5.63 MB in 2.30 billion (photographs keep Paeth or take Sub, scans and
// screenshots their rows as they are).
constexpr Packing kPlainFilters[] = {
    {PNG_FILTER_NONE, Z_DEFAULT_STRATEGY, kCompressionLevel},
    {PNG_FILTER_SUB, Z_DEFAULT_STRATEGY, kCompressionLevel},
    {PNG_FILTER_PAETH, Z_DEFAULT_STRATEGY, kCompressionLevel},
};
constexpr size_t kPlainTolerance = 20;  // within 1/20 of the smallest
// Bands of rows spread down the picture (a ring's middle alone misleads)
// packed each way decide: four bands of four rows.  A smooth picture under
// 65,536 pixels is packed across (setting the packer up twice cost a
// slide's bullet, 42 x 42 pixels, half as much again); another under
// 262,144 with Paeth: its three sample packings cost a tenth of its
// packing (a 456 x 342 cut photograph), and none of the five of both sets
// packed smaller another way.
constexpr unsigned kSampleBands = 4;
constexpr unsigned kBandRows = 4;
constexpr unsigned long long kSampleFromPixels = 65536;
constexpr unsigned long long kPlainSampleFromPixels = 262144;

// PNG's Paeth predictor: of left, above and upper left, the one nearest to
// left + above - upper left.
unsigned char PaethPredictor(int left, int above, int upperLeft)
{
    const int estimate = left + above - upperLeft;
    const int toLeft = std::abs(estimate - left), toAbove = std::abs(estimate - above), toUpperLeft = std::abs(estimate - upperLeft);
    if (toLeft <= toAbove && toLeft <= toUpperLeft) {
        return static_cast<unsigned char>(left);
    }
    return static_cast<unsigned char>(toAbove <= toUpperLeft ? above : upperLeft);
}

// The row as PNG filters it (its filter's type byte first) into `out`.
void FilterRow(int filter, const unsigned char* row, const unsigned char* above, size_t rowBytes, size_t pixelBytes,
               unsigned char* out)
{
    out[0] = static_cast<unsigned char>(filter == PNG_FILTER_SUB ? 1 : filter == PNG_FILTER_UP ? 2 : filter == PNG_FILTER_PAETH ? 4 : 0);
    for (size_t k = 0; k < rowBytes; ++k) {
        const int left = k >= pixelBytes ? row[k - pixelBytes] : 0;
        const int upperLeft = k >= pixelBytes ? above[k - pixelBytes] : 0;
        int predicted = 0;
        if (filter == PNG_FILTER_SUB) {
            predicted = left;
        } else if (filter == PNG_FILTER_UP) {
            predicted = above[k];
        } else if (filter == PNG_FILTER_PAETH) {
            predicted = PaethPredictor(left, above[k], upperLeft);
        }
        out[k + 1] = static_cast<unsigned char>(row[k] - predicted);
    }
}

// The packed size of the sample bands' rows as PNG writes them.
size_t PackedSampleSize(const RowSource& rowAt, unsigned height, size_t rowBytes, size_t pixelBytes,
                        const Packing& packing)
{
    z_stream stream = {};
    if (deflateInit2(&stream, packing.level, Z_DEFLATED, 15, 8, packing.strategy) != Z_OK) {
        return SIZE_MAX;
    }
    std::vector<unsigned char> above(rowBytes, 0);
    std::vector<unsigned char> filtered(rowBytes + 1);
    unsigned char out[16384];
    bool ok = true;
    for (unsigned band = 0; band < kSampleBands && ok; ++band) {
        const unsigned first = static_cast<unsigned>((static_cast<unsigned long long>(height) * (2 * band + 1)) / (2 * kSampleBands));
        const unsigned count = std::min(kBandRows, height - first);
        if (first > 0) {
            const unsigned char* row = rowAt(first - 1);
            above.assign(row, row + rowBytes);
        } else {
            std::fill(above.begin(), above.end(), 0);
        }
        for (unsigned i = 0; i < count && ok; ++i) {
            // A made row may reuse one buffer: the row above is kept as a copy.
            const unsigned char* row = rowAt(first + i);
            FilterRow(packing.filter, row, above.data(), rowBytes, pixelBytes, filtered.data());
            above.assign(row, row + rowBytes);
            stream.next_in = filtered.data();
            stream.avail_in = static_cast<uInt>(filtered.size());
            const bool last = band + 1 == kSampleBands && i + 1 == count;
            int status = Z_OK;
            do {
                stream.next_out = out;
                stream.avail_out = sizeof out;
                status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            } while (status == Z_OK && (stream.avail_in > 0 || (last && stream.avail_out == 0)));
            ok = status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
        }
    }
    const size_t size = ok ? stream.total_out : SIZE_MAX;
    deflateEnd(&stream);
    return size;
}

size_t PixelBytes(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    default:
        return 1;
    }
}

bool Sampled(unsigned width, unsigned height, unsigned long long fromPixels)
{
    return height >= kSampleBands * kBandRows && static_cast<unsigned long long>(width) * height >= fromPixels;
}

Packing ChooseSmoothPacking(const RowSource& rowAt, unsigned width, unsigned height, int colorType)
{
    if (!Sampled(width, height, kSampleFromPixels)) {
        return kSmoothAcross;
    }
    const size_t pixelBytes = PixelBytes(colorType);
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    return PackedSampleSize(rowAt, height, rowBytes, pixelBytes, kSmoothAlong) < PackedSampleSize(rowAt, height, rowBytes, pixelBytes, kSmoothAcross)
               ? kSmoothAlong
               : kSmoothAcross;
}

Packing ChoosePlainPacking(const RowSource& rowAt, unsigned width, unsigned height, int colorType)
{
    constexpr size_t kCount = sizeof kPlainFilters / sizeof kPlainFilters[0];
    if (!Sampled(width, height, kPlainSampleFromPixels)) {
        return kPlainFilters[kCount - 1];
    }
    const size_t pixelBytes = PixelBytes(colorType);
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    size_t sizes[kCount];
    size_t smallest = SIZE_MAX;
    for (size_t i = 0; i < kCount; ++i) {
        sizes[i] = PackedSampleSize(rowAt, height, rowBytes, pixelBytes, kPlainFilters[i]);
        smallest = std::min(smallest, sizes[i]);
    }
    for (size_t i = 0; i < kCount; ++i) {
        if (sizes[i] <= smallest + smallest / kPlainTolerance) {
            return kPlainFilters[i];
        }
    }
    return kPlainFilters[kCount - 1];
}

int WriteRows(PngWriteJob& job, FILE* file, const RowSource& rowAt, unsigned width,
              unsigned height, int colorType, bool smooth)
{
    if (setjmp(png_jmpbuf(job.png)) != 0) {
        return 0;
    }
    png_init_io(job.png, file);
    // Pictures are written once and packed once, never archived, and most
    // are read back only to be cut or merged: each is packed the way that
    // suits it of a few fast ones, found on a sample of its rows.
    const Packing packing = smooth ? ChooseSmoothPacking(rowAt, width, height, colorType) : ChoosePlainPacking(rowAt, width, height, colorType);
    png_set_compression_level(job.png, packing.level);
    png_set_filter(job.png, PNG_FILTER_TYPE_BASE, packing.filter);
    png_set_compression_strategy(job.png, packing.strategy);
    png_set_IHDR(job.png, job.info, width, height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job.png, job.info);
    for (unsigned i = 0; i < height; ++i) {
        png_write_row(job.png, rowAt(i));
    }
    png_write_end(job.png, nullptr);
    return 1;
}

// What the library said when it refused a picture for itself, not for a
// failed write of the system's (errno was 0 then); empty otherwise.
thread_local std::string tRefusal;

// A failed write (a full disk) is counted and reported by the caller with
// the system's reason: the library's own lines ("libpng error: Write
// Error") would only repeat it without one. A refusal of the library's own
// is kept in its words, so that no earlier, unrelated errno stands for it.
void SilentWriteError(png_structp png, png_const_charp message)
{
    if (errno == 0) {
        tRefusal = message != nullptr ? message : "refused by the PNG library";
    }
    png_longjmp(png, 1);
}

// Counts a failed write with its cause: the library's refusal or errno.
void CountFailure()
{
    if (tRefusal.empty()) {
        agg_count_file_write_failure();
    } else {
        agg_count_file_write_failure_because(tRefusal.c_str());
    }
}

void SilentWriteWarning(png_structp, png_const_charp) { }

// Runs `write` with write structures of its own (silent, as above),
// released after; 0 when they cannot be had.
int WithWriteJob(const std::function<int(PngWriteJob&)>& write)
{
    PngWriteJob job;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentWriteError, SilentWriteWarning);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
    }
    const int result = job.info != nullptr ? write(job) : 0;
    png_destroy_write_struct(&job.png, &job.info);
    return result;
}

// libpng refuses a picture wider or taller than this, as readers of PNG
// files do by default.
constexpr unsigned kMaxSide = 1000000;

// The rows through a write structure of their own. A picture beyond the
// library's limit keeps every n-th pixel across and every m-th row, fitting
// the limit: it stays in its place at its size on the page, with fewer
// pixels, where it would otherwise be lost and fail its page.
int WriteFile(FILE* file, const RowSource& rowAt, unsigned width, unsigned height,
              int colorType, bool smooth)
{
    tRefusal.clear();
    errno = 0;
    if (width > kMaxSide || height > kMaxSide) {
        const unsigned stepX = width / kMaxSide + (width % kMaxSide != 0 ? 1 : 0);
        const unsigned stepY = height / kMaxSide + (height % kMaxSide != 0 ? 1 : 0);
        const unsigned fewerX = (width - 1) / stepX + 1;
        const unsigned fewerY = (height - 1) / stepY + 1;
        const size_t bytes = PixelBytes(colorType);
        std::vector<unsigned char> row;
        try {
            row.resize(static_cast<size_t>(fewerX) * bytes);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        const RowSource sampled = [&](unsigned i) {
            const unsigned char* in = rowAt(i * stepY);
            for (size_t x = 0; x < fewerX; ++x) {
                memcpy(row.data() + x * bytes, in + x * stepX * bytes, bytes);
            }
            return static_cast<const unsigned char*>(row.data());
        };
        return WriteFile(file, sampled, fewerX, fewerY, colorType, smooth);
    }
    return WithWriteJob([&](PngWriteJob& job) { return WriteRows(job, file, rowAt, width, height, colorType, smooth); });
}

// The rows as a new file at `path`; a file begun and not completed is
// counted as a failed write.
int WritePath(const char* path, const RowSource& rowAt, unsigned width, unsigned height, int colorType,
              bool smooth)
{
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        agg_count_file_write_failure();
        return 0;
    }
    int result = WriteFile(file, rowAt, width, height, colorType, smooth);
    if (fclose(file) != 0) {
        result = 0;
    }
    if (result == 0) {
        CountFailure();
    }
    return result;
}

// A bilevel picture (one bit a pixel) as a 1-bit PNG of two palette
// entries, both `rgb`: 0 transparent (its tRNS entry), 1 opaque.
int WriteBilevelRows(PngWriteJob& job, FILE* file, const unsigned char* first, size_t rowBytes,
                     unsigned width, unsigned height, const unsigned char rgb[3])
{
    if (setjmp(png_jmpbuf(job.png)) != 0) {
        return 0;
    }
    png_init_io(job.png, file);
    // A text mask's rows are mostly the row above again: filtered against
    // it they are runs of zeros, which the packer's run strategy packs
    // smallest and fastest; a blank row is left as it is, so that the runs
    // of blank rows go on across rows. A scanned page's 2696 x 4364 text
    // mask: 152 KB in 30 ms, against 176 KB in 170 ms as it is at level 6
    // and 161 KB in 1.3 s filtered at level 9; a blank one 3.9 KB, 8.2 KB
    // with every row filtered (each filter, level and strategy tried).
    png_set_compression_level(job.png, kCompressionLevel);
    png_set_filter(job.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_UP);
    png_set_compression_strategy(job.png, Z_RLE);
    png_set_IHDR(job.png, job.info, width, height, 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{rgb[0], rgb[1], rgb[2]}, {rgb[0], rgb[1], rgb[2]}};
    png_set_PLTE(job.png, job.info, palette, 2);
    png_byte alpha[1] = {0};
    png_set_tRNS(job.png, job.info, alpha, 1, nullptr);
    png_write_info(job.png, job.info);
    for (unsigned i = 0; i < height; ++i) {
        png_write_row(job.png, first + static_cast<size_t>(i) * rowBytes);
    }
    png_write_end(job.png, nullptr);
    return 1;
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
            const ptrdiff_t stride = static_cast<ptrdiff_t>(w * bpp);
            result = WriteFile(
                file, [rows, stride](unsigned i) { return rows + static_cast<ptrdiff_t>(i) * stride; },
                static_cast<unsigned>(w), static_cast<unsigned>(h), colorType, smooth);
        }
        free(converted);
        if (result == 0) {
            CountFailure();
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
    return WritePath(
        path, [first, stride](unsigned i) { return first + static_cast<ptrdiff_t>(i) * stride; },
        static_cast<unsigned>(width), static_cast<unsigned>(height), PNG_COLOR_TYPE_RGB_ALPHA, smooth);
}

int png_utils_save_rows_reduced_to_png(const char* path, const unsigned char* first,
                                       ptrdiff_t stride, int width, int height, int channels)
{
    if (path == nullptr || first == nullptr || width <= 0 || height <= 0 ||
        (channels != 3 && channels != 4) ||
        BMPBufferBytes(static_cast<size_t>(width), static_cast<size_t>(height), 4) == 0) {
        return 0;
    }
    const size_t w = static_cast<size_t>(width);
    const size_t in = static_cast<size_t>(channels);
    auto rowOf = [first, stride](unsigned i) { return first + static_cast<ptrdiff_t>(i) * stride; };
    bool grey = true;
    bool opaque = true;
    for (unsigned i = 0; i < static_cast<unsigned>(height) && (grey || opaque); ++i) {
        // A row's differences of colour or-ed and its alphas and-ed, in
        // loops the compiler runs many pixels at a time.
        const unsigned char* p = rowOf(i);
        unsigned char differ = 0;
        unsigned char alpha = 255;
        if (in == 4) {
            for (size_t x = 0; x < w; ++x) {
                differ |= static_cast<unsigned char>((p[4 * x] ^ p[4 * x + 1]) | (p[4 * x + 1] ^ p[4 * x + 2]));
                alpha &= p[4 * x + 3];
            }
        } else {
            for (size_t x = 0; x < w; ++x) {
                differ |= static_cast<unsigned char>((p[3 * x] ^ p[3 * x + 1]) | (p[3 * x + 1] ^ p[3 * x + 2]));
            }
        }
        grey = grey && differ == 0;
        opaque = opaque && alpha == 255;
    }
    const size_t out = grey ? (opaque ? 1 : 2) : (opaque ? 3 : 4);
    static const int kColorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    const int colorType = kColorTypes[out - 1];
    if (out == in) {
        return WritePath(path, rowOf, static_cast<unsigned>(width), static_cast<unsigned>(height), colorType, false);
    }
    std::vector<unsigned char> row;
    try {
        row.resize(w * out);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    auto reducedRow = [&](unsigned i) {
        const unsigned char* p = rowOf(i);
        unsigned char* o = row.data();
        if (out == 1) {
            for (size_t x = 0; x < w; ++x) {
                o[x] = p[in * x];
            }
        } else if (out == 2) {
            for (size_t x = 0; x < w; ++x) {
                o[2 * x] = p[4 * x];
                o[2 * x + 1] = p[4 * x + 3];
            }
        } else {
            for (size_t x = 0; x < w; ++x) {
                o[3 * x] = p[4 * x];
                o[3 * x + 1] = p[4 * x + 1];
                o[3 * x + 2] = p[4 * x + 2];
            }
        }
        return static_cast<const unsigned char*>(row.data());
    };
    return WritePath(path, reducedRow, static_cast<unsigned>(width), static_cast<unsigned>(height), colorType, false);
}

int png_utils_save_rgba_rows_made_to_png(const char* path, int width, int height,
                                          const std::function<void(int, unsigned char*)>& makeRow)
{
    if (path == nullptr || !makeRow || width <= 0 || height <= 0 ||
        BMPBufferBytes(static_cast<size_t>(width), static_cast<size_t>(height), 4) == 0) {
        return 0;
    }
    std::vector<unsigned char> row;
    try {
        row.resize(static_cast<size_t>(width) * 4);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return WritePath(
        path,
        [&](unsigned i) {
            makeRow(static_cast<int>(i), row.data());
            return static_cast<const unsigned char*>(row.data());
        },
        static_cast<unsigned>(width), static_cast<unsigned>(height), PNG_COLOR_TYPE_RGB_ALPHA, false);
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

int png_utils_save_bilevel_to_png(const char* path, const unsigned char* first, size_t rowBytes, int width,
                                  int height, const unsigned char rgb[3])
{
    if (path == nullptr || first == nullptr || rgb == nullptr || width <= 0 || height <= 0 ||
        static_cast<unsigned>(width) > kMaxSide || static_cast<unsigned>(height) > kMaxSide ||
        rowBytes < (static_cast<size_t>(width) + 7) / 8) {
        return 0;
    }
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        agg_count_file_write_failure();
        return 0;
    }
    tRefusal.clear();
    errno = 0;
    int result = WithWriteJob([&](PngWriteJob& job) {
        return WriteBilevelRows(job, file, first, rowBytes, static_cast<unsigned>(width), static_cast<unsigned>(height), rgb);
    });
    if (fclose(file) != 0) {
        result = 0;
    }
    if (result == 0) {
        CountFailure();
    }
    return result;
}

namespace {

struct PngBilevelRead {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngBilevelRead()
    {
        if (png != nullptr) {
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        }
        if (file != nullptr) {
            fclose(file);
        }
    }
};

void SilentReadError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

int ReadBilevel(PngBilevelRead& job, std::vector<unsigned char>& bits, int* width, int* height, unsigned char rgb[3])
{
    if (setjmp(png_jmpbuf(job.png)) != 0) {
        return 0;
    }
    png_init_io(job.png, job.file);
    png_read_info(job.png, job.info);
    const png_uint_32 w = png_get_image_width(job.png, job.info), h = png_get_image_height(job.png, job.info);
    png_colorp palette = nullptr;
    int entries = 0;
    png_bytep alpha = nullptr;
    int alphas = 0;
    if (png_get_bit_depth(job.png, job.info) != 1 || png_get_color_type(job.png, job.info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_interlace_type(job.png, job.info) != PNG_INTERLACE_NONE || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide ||
        png_get_PLTE(job.png, job.info, &palette, &entries) == 0 || entries != 2 ||
        png_get_tRNS(job.png, job.info, &alpha, &alphas, nullptr) == 0 || alphas != 1 || alpha[0] != 0 ||
        palette[0].red != palette[1].red || palette[0].green != palette[1].green || palette[0].blue != palette[1].blue) {
        return 0;
    }
    const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
    if (png_get_rowbytes(job.png, job.info) != rowBytes || BMPBufferBytes(rowBytes, h, 1) == 0) {
        return 0;
    }
    bits.assign(rowBytes * h, 0);
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(job.png, bits.data() + rowBytes * y, nullptr);
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    rgb[0] = palette[1].red;
    rgb[1] = palette[1].green;
    rgb[2] = palette[1].blue;
    return 1;
}

}  // namespace

int png_utils_load_bilevel_png(const char* path, std::vector<unsigned char>& bits, int* width, int* height,
                               unsigned char rgb[3])
{
    if (path == nullptr || width == nullptr || height == nullptr || rgb == nullptr) {
        return 0;
    }
    PngBilevelRead job;
    job.file = fopen(path, "rb");
    if (job.file == nullptr) {
        return 0;
    }
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentReadError, SilentWriteWarning);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
    }
    if (job.info == nullptr) {
        return 0;
    }
    try {
        if (ReadBilevel(job, bits, width, height, rgb) == 1) {
            return 1;
        }
    } catch (const std::bad_alloc&) {
    }
    bits.clear();
    return 0;
}
