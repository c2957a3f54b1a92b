#include "XPDFImageKitPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "WzHeap.h"
#include "WzString.h"
#include "XPDFImagePixelStore.h"
#include "libagg.h"
#include "pngutils/libpng_utils.h"

namespace {

constexpr size_t kBytesPerPixel = 4;
// Blocks of up to this many samples have their channels looked up.
constexpr uint64_t kMostTabledSamples = 4096;

// C-heap memory for pixels about to be written all over, in large pages
// where it can be (the heap's first megabytes are in small ones).
unsigned char *newPixels(size_t bytes)
{
    auto *pixels = static_cast<unsigned char *>(std::malloc(bytes));
    WzHeap::adviseLargePages(pixels, bytes);
    return pixels;
}

// Source pixels averaged into one along a side of `pixels` drawn over
// `drawn` canvas pixels: 1 unless there are at least two for each.
int blocksAlong(int pixels, float drawn)
{
    if (pixels <= 0 || !(drawn > 0.0f)) {
        return 1;
    }
    const double k = std::floor(static_cast<double>(pixels) / drawn);
    if (!(k >= 2.0)) {
        return 1;
    }
    return k >= pixels ? pixels : static_cast<int>(k);
}

// Premultiplies the rows that have a pixel with alpha below 255: an opaque
// pixel stays as it is (c x 255 / 255, rounded, is c), and a loaded JPEG or
// a page image is opaque throughout, which a look at the alpha bytes tells
// for a fraction of the multiplying. `memory` is where the rows lie,
// whichever way they run (a stride below zero runs them upwards). True when
// a pixel had alpha below 255.
bool premultiplyRows(unsigned char *memory, unsigned width, unsigned height, int stride)
{
    bool anyAlpha = false;
    const size_t span = static_cast<size_t>(stride < 0 ? -static_cast<ptrdiff_t>(stride) : stride);
    for (unsigned y = 0; y < height; ++y) {
        unsigned char *row = memory + span * y;
        unsigned char opaque = 255;
        for (size_t x = 0; x < width; ++x) {
            opaque &= row[kBytesPerPixel * x + 3];
        }
        if (opaque != 255) {
            Agg2D::Image line(row, width, 1, static_cast<int>(span));
            line.premultiply();
            anyAlpha = true;
        }
    }
    return anyAlpha;
}

// Grey and RGB pictures are opaque: premultiplying leaves them as they are.
bool mayBeTransparent(const XPDFImagePixelStore::Picture &picture)
{
    return picture.layout == XPDFImagePixelStore::Layout::RGBA || picture.layout == XPDFImagePixelStore::Layout::Stencil;
}

// Adds a row of premultiplied four-byte pixels into the sums of its blocks
// of kx pixels (four sums a block).
void addPixelRow(const unsigned char *pixel, size_t width, size_t kx, uint64_t *sum)
{
    for (size_t x = 0; x < width; sum += kBytesPerPixel) {
        const size_t blockEnd = std::min(x + kx, width);
        for (; x < blockEnd; ++x, pixel += kBytesPerPixel) {
            sum[0] += pixel[0];
            sum[1] += pixel[1];
            sum[2] += pixel[2];
            sum[3] += pixel[3];
        }
    }
}

// Averages premultiplied rows by blocks of kx × ky into a new C-heap buffer
// attached to `out` (`addRow(i, sums)` adds row i, top first, into the sums
// of its blocks, four a block); the blocks of the last column and row take
// what is left.
template <class AddRow>
bool averageBlocks(int width, int height, int kx, int ky, AddRow addRow, agg::rendering_buffer &out)
{
    const size_t w = static_cast<size_t>(width);
    const size_t outWidth = (w + static_cast<size_t>(kx) - 1) / static_cast<size_t>(kx);
    const size_t outHeight = (static_cast<size_t>(height) + static_cast<size_t>(ky) - 1) / static_cast<size_t>(ky);
    auto *pixels = newPixels(outWidth * outHeight * kBytesPerPixel);
    if (!pixels) {
        return false;
    }
    try {
        std::vector<uint64_t> sums(outWidth * kBytesPerPixel);
        for (size_t r = 0; r < outHeight; ++r) {
            std::fill(sums.begin(), sums.end(), 0);
            const size_t firstRow = r * static_cast<size_t>(ky);
            const size_t lastRow = std::min(firstRow + static_cast<size_t>(ky), static_cast<size_t>(height));
            for (size_t i = firstRow; i < lastRow; ++i) {
                addRow(i, sums.data());
            }
            unsigned char *target = pixels + r * outWidth * kBytesPerPixel;
            for (size_t c = 0; c < outWidth; ++c) {
                const size_t columns = std::min(static_cast<size_t>(kx), w - c * static_cast<size_t>(kx));
                const uint64_t count = static_cast<uint64_t>(columns) * (lastRow - firstRow);
                for (size_t k = 0; k < kBytesPerPixel; ++k) {
                    target[c * kBytesPerPixel + k] = static_cast<unsigned char>((sums[c * kBytesPerPixel + k] + count / 2) / count);
                }
            }
        }
    } catch (const std::bad_alloc &) {
        std::free(pixels);
        return false;
    }
    out.attach(pixels, static_cast<unsigned>(outWidth), static_cast<unsigned>(outHeight), static_cast<int>(outWidth * kBytesPerPixel));
    return true;
}

// The eight bits of each byte, first bit highest, as counts to add.
struct BitCounts {
    uint16_t of[256][8];
    constexpr BitCounts() : of()
    {
        for (int b = 0; b < 256; ++b) {
            for (int k = 0; k < 8; ++k) {
                of[b][k] = static_cast<uint16_t>((b >> (7 - k)) & 1);
            }
        }
    }
};
constexpr BitCounts kBitCounts;

// Whether a stencil row paints nowhere: all its bytes 0, bits past its width
// included (a row whose padding bits are set is counted as any other).
bool blankRow(const unsigned char *bytes, size_t count)
{
    // Read as words and or-ed whole, a loop the compiler runs many words
    // at a time; a scanned page's mask is blank over most of its rows.
    uint64_t any = 0;
    size_t b = 0;
    for (; b + sizeof any <= count; b += sizeof any) {
        uint64_t word;
        std::memcpy(&word, bytes + b, sizeof word);
        any |= word;
    }
    for (; b < count; ++b) {
        any |= bytes[b];
    }
    return any == 0;
}

// A stencil averaged by blocks of kx × ky, as averageBlocks makes of its
// premultiplied pixels: a painting sample is its colour, opaque, the others
// 0, so a block's four sums are its painting samples times the colour and
// 255. The painting samples are counted column by column down the block's
// rows first (a loop the compiler runs many samples at a time), then block
// by block, and a full block's channels are looked up by that count: the
// same sums and quotients, without four sums and divisions a sample.
bool averageStencil(const XPDFImagePixelStore::Picture &stencil, bool flipRows, int kx, int ky, agg::rendering_buffer &out)
{
    const size_t w = static_cast<size_t>(stencil.width);
    const size_t h = static_cast<size_t>(stencil.height);
    const size_t bx = static_cast<size_t>(kx);
    const size_t by = static_cast<size_t>(ky);
    const size_t outWidth = (w + bx - 1) / bx;
    const size_t outHeight = (h + by - 1) / by;
    auto *pixels = newPixels(outWidth * outHeight * kBytesPerPixel);
    if (!pixels) {
        return false;
    }
    try {
        // At most ky samples a column: the block's rows are counted in
        // runs short enough for 16 bits. A row's bytes are read whole, the
        // counts of the bits past its width never summed.
        const size_t rowBytes = stencil.rowBytes();
        std::vector<uint16_t> column(rowBytes * 8);
        std::vector<uint64_t> painting(outWidth);
        auto channel = [](uint64_t paints, unsigned value, uint64_t count) {
            return static_cast<unsigned char>((paints * value + count / 2) / count);
        };
        const unsigned values[4] = {stencil.colour[0], stencil.colour[1], stencil.colour[2], 255};
        const uint64_t full = static_cast<uint64_t>(bx) * static_cast<uint64_t>(by);
        std::vector<unsigned char> fullBlock(full <= kMostTabledSamples ? (full + 1) * kBytesPerPixel : 0);
        for (uint64_t paints = 0; !fullBlock.empty() && paints <= full; ++paints) {
            for (size_t k = 0; k < kBytesPerPixel; ++k) {
                fullBlock[paints * kBytesPerPixel + k] = channel(paints, values[k], full);
            }
        }
        const size_t fullBlocks = w / bx;
        for (size_t r = 0; r < outHeight; ++r) {
            const size_t firstRow = r * by;
            const size_t lastRow = std::min(firstRow + by, h);
            // Blocks of no painting sample are transparent, all four sums
            // and so all four channels 0, whatever their count.
            bool blank = true;
            for (size_t i = firstRow; i < lastRow && blank; ++i) {
                blank = blankRow(stencil.samples.data() + (flipRows ? h - 1 - i : i) * rowBytes, rowBytes);
            }
            if (blank) {
                std::memset(pixels + r * outWidth * kBytesPerPixel, 0, outWidth * kBytesPerPixel);
                continue;
            }
            // The first row of a run sets the counts and the first run the
            // sums, rather than clearing them to add into.
            for (size_t run = firstRow; run < lastRow; run += 65535) {
                const size_t runEnd = std::min(run + 65535, lastRow);
                for (size_t i = run; i < runEnd; ++i) {
                    const unsigned char *mask = stencil.samples.data() + (flipRows ? h - 1 - i : i) * rowBytes;
                    uint16_t *counts = column.data();
                    if (i == run) {
                        for (size_t b = 0; b < rowBytes; ++b) {
                            std::memcpy(counts + 8 * b, kBitCounts.of[mask[b]], sizeof kBitCounts.of[0]);
                        }
                    } else {
                        for (size_t b = 0; b < rowBytes; ++b) {
                            const uint16_t *bits = kBitCounts.of[mask[b]];
                            for (size_t k = 0; k < 8; ++k) {
                                counts[8 * b + k] = static_cast<uint16_t>(counts[8 * b + k] + bits[k]);
                            }
                        }
                    }
                }
                const bool firstRun = run == firstRow;
                const uint16_t *counts = column.data();
                uint64_t *paints = painting.data();
                if (bx == 2) {
                    // Pairs (a 300 dpi mask on the 144 dpi canvas), in a
                    // loop the compiler runs several blocks at a time.
                    for (size_t c = 0; c < fullBlocks; ++c) {
                        const uint64_t sum = static_cast<uint64_t>(counts[2 * c]) + counts[2 * c + 1];
                        paints[c] = firstRun ? sum : paints[c] + sum;
                    }
                } else {
                    for (size_t c = 0; c < fullBlocks; ++c) {
                        uint64_t sum = 0;
                        for (size_t k = 0; k < bx; ++k) {
                            sum += counts[c * bx + k];
                        }
                        paints[c] = firstRun ? sum : paints[c] + sum;
                    }
                }
                if (fullBlocks < outWidth) {
                    uint64_t sum = 0;
                    for (size_t x = fullBlocks * bx; x < w; ++x) {
                        sum += counts[x];
                    }
                    paints[fullBlocks] = firstRun ? sum : paints[fullBlocks] + sum;
                }
            }
            unsigned char *target = pixels + r * outWidth * kBytesPerPixel;
            const uint64_t rows = lastRow - firstRow;
            size_t c = 0;
            if (rows == by && !fullBlock.empty()) {
                const uint64_t *paints = painting.data();
                const unsigned char *table = fullBlock.data();
                for (; c < fullBlocks; ++c) {
                    std::memcpy(target + c * kBytesPerPixel, table + paints[c] * kBytesPerPixel, kBytesPerPixel);
                }
            }
            for (; c < outWidth; ++c) {
                const uint64_t count = static_cast<uint64_t>(std::min(bx, w - c * bx)) * rows;
                for (size_t k = 0; k < kBytesPerPixel; ++k) {
                    target[c * kBytesPerPixel + k] = channel(painting[c], values[k], count);
                }
            }
        }
    } catch (const std::bad_alloc &) {
        std::free(pixels);
        return false;
    }
    out.attach(pixels, static_cast<unsigned>(outWidth), static_cast<unsigned>(outHeight), static_cast<int>(outWidth * kBytesPerPixel));
    return true;
}

// Side of the squares of picture pixels that are looked at for alpha.
constexpr size_t kTile = 8;

// The parts of a picture worth drawing: bands of whole rows of tiles (or of
// columns, unless `alongRows`), as pixel rectangles x0, y0, x1, y1, holding
// every pixel within `margin` pixels of one with alpha. Elsewhere the
// filters read only transparent pixels, whose premultiplied colour is 0 and
// leaves the canvas as it is. False when there is nothing to leave out.
bool tilesWithAlpha(const agg::rendering_buffer &pixels, size_t margin, bool alongRows, std::vector<std::array<size_t, 4>> &runs)
{
    const size_t w = pixels.width(), h = pixels.height();
    const size_t tw = (w + kTile - 1) / kTile, th = (h + kTile - 1) / kTile;
    std::vector<unsigned char> painted(tw * th, 0);
    for (size_t y = 0; y < h; ++y) {
        const unsigned char *row = pixels.row_ptr(static_cast<int>(y));
        unsigned char *tiles = painted.data() + (y / kTile) * tw;
        // A whole tile's pixels read as words and or-ed, its alphas looked
        // at in the result (rather than a byte at a time).
        const size_t whole = w / kTile;
        for (size_t t = 0; t < whole; ++t) {
            uint64_t words[kTile * kBytesPerPixel / sizeof(uint64_t)];
            std::memcpy(words, row + t * kTile * kBytesPerPixel, sizeof words);
            uint64_t any = 0;
            for (uint64_t word : words) {
                any |= word;
            }
            unsigned char alpha = 0;
            for (size_t k = 0; k < sizeof any; k += kBytesPerPixel) {
                unsigned char bytes[sizeof any];
                std::memcpy(bytes, &any, sizeof any);
                alpha |= bytes[k + 3];
            }
            tiles[t] |= alpha != 0;
        }
        for (size_t t = whole; t < tw; ++t) {
            unsigned char alpha = 0;
            for (size_t x = t * kTile, end = std::min(x + kTile, w); x < end; ++x) {
                alpha |= row[kBytesPerPixel * x + 3];
            }
            tiles[t] |= alpha != 0;
        }
    }
    // Grown by whole tiles, across and then down.
    const size_t reach = (margin + kTile - 1) / kTile;
    std::vector<unsigned char> across(tw * th, 0), needed(tw * th, 0);
    for (size_t ty = 0; ty < th; ++ty) {
        for (size_t tx = 0; tx < tw; ++tx) {
            if (painted[ty * tw + tx]) {
                for (size_t x = tx > reach ? tx - reach : 0; x <= std::min(tx + reach, tw - 1); ++x) {
                    across[ty * tw + x] = 1;
                }
            }
        }
    }
    size_t count = 0;
    for (size_t ty = 0; ty < th; ++ty) {
        for (size_t tx = 0; tx < tw; ++tx) {
            if (across[ty * tw + tx]) {
                for (size_t y = ty > reach ? ty - reach : 0; y <= std::min(ty + reach, th - 1); ++y) {
                    count += needed[y * tw + tx] == 0;
                    needed[y * tw + tx] = 1;
                }
            }
        }
    }
    if (count == tw * th) {
        return false;
    }
    // Whole bands of rows (or columns) of tiles: the canvas's scanlines then
    // cross the picture from side to side as they cross the rectangle, and
    // its image interpolator, which follows each scanline's stretch, finds
    // every pixel where it would.
    const size_t bands = alongRows ? th : tw;
    std::vector<unsigned char> band(bands, 0);
    for (size_t ty = 0; ty < th; ++ty) {
        for (size_t tx = 0; tx < tw; ++tx) {
            band[alongRows ? ty : tx] |= needed[ty * tw + tx];
        }
    }
    runs.clear();
    bool leftOut = false;
    for (size_t i = 0; i < bands;) {
        if (!band[i]) {
            leftOut = true;
            ++i;
            continue;
        }
        const size_t first = i;
        while (i < bands && band[i]) {
            ++i;
        }
        if (alongRows) {
            runs.push_back({0, first * kTile, w, std::min(i * kTile, h)});
        } else {
            runs.push_back({first * kTile, 0, std::min(i * kTile, w), h});
        }
    }
    return leftOut;
}

} // namespace

XPDFImageKitPicture::XPDFImageKitPicture(WzString *path, bool flipRows, XPDFImagePixelStore *store, WzSize drawn) : drawn_(drawn)
{
    if (!path || path->byteLength() == 0) {
        return;
    }
    if (!takeFromStore(path, flipRows, store) && !loadFile(path, flipRows)) {
        return;
    }
    if (grey_) {
        image_.attachGrey(buffer_.buf(), buffer_.width(), buffer_.height(), buffer_.stride());
    } else {
        image_.attach(buffer_.buf(), buffer_.width(), buffer_.height(), buffer_.stride());
        image_.greyColours = greyColours_;
        image_.sparse = stencil_;
    }
    loaded_ = true;
}

bool XPDFImageKitPicture::drawnNearlyOneToOne(int width, int height) const
{
    return drawn_.width > 0.0f && drawn_.height > 0.0f && width <= kGreyMostPerPixel * drawn_.width && height <= kGreyMostPerPixel * drawn_.height;
}

bool XPDFImageKitPicture::loadFile(WzString *path, bool flipRows)
{
    // A stencil's bilevel file is read as the stencil the store would keep
    // (the loaders give a palette's pixels as opaque white).
    try {
        auto stencil = std::make_shared<XPDFImagePixelStore::Picture>();
        if (png_utils_load_bilevel_png(path->UTF8String(), stencil->samples, &stencil->width, &stencil->height, stencil->colour) == 1) {
            stencil->layout = XPDFImagePixelStore::Layout::Stencil;
            return takePicture(std::move(stencil), flipRows);
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    int grey = 0;
    if (agg_load_image_rgba32_or_grey8(path->UTF8String(), &buffer_, flipRows ? 1 : 0, &grey) != 1) {
        return false;
    }
    // The buffer may run bottom-up (negative stride): the image keeps its rows.
    const unsigned width = buffer_.width(), height = buffer_.height();
    if (grey && drawnNearlyOneToOne(static_cast<int>(width), static_cast<int>(height))) {
        sourceWidth_ = static_cast<int>(width);
        sourceHeight_ = static_cast<int>(height);
        mayBeTransparent_ = false;
        grey_ = true;
        return true;
    }
    if (grey) {
        const size_t w = width, h = height;
        auto *pixels = newPixels(w * h * kBytesPerPixel);
        if (pixels) {
            for (size_t y = 0; y < h; ++y) {
                const unsigned char *source = buffer_.row_ptr(static_cast<int>(y));
                unsigned char *target = pixels + y * w * kBytesPerPixel;
                for (size_t x = 0; x < w; ++x, target += kBytesPerPixel) {
                    target[0] = target[1] = target[2] = source[x];
                    target[3] = 255;
                }
            }
        }
        std::free(buffer_.buf());
        if (!pixels) {
            return false;
        }
        buffer_.attach(pixels, width, height, static_cast<int>(w * kBytesPerPixel));
    }
    mayBeTransparent_ = premultiplyRows(buffer_.buf(), buffer_.width(), buffer_.height(), buffer_.stride());
    if (!averageLoaded()) {
        std::free(buffer_.buf());
        return false;
    }
    return true;
}

bool XPDFImageKitPicture::takeFromStore(WzString *path, bool flipRows, XPDFImagePixelStore *store)
{
    std::shared_ptr<const XPDFImagePixelStore::Picture> kept = store ? store->find(path) : nullptr;
    return kept && takePicture(std::move(kept), flipRows);
}

bool XPDFImageKitPicture::takePicture(std::shared_ptr<const XPDFImagePixelStore::Picture> kept, bool flipRows)
{
    sourceWidth_ = kept->width;
    sourceHeight_ = kept->height;
    mayBeTransparent_ = mayBeTransparent(*kept);
    // A stencil of a grey colour stays grey premultiplied and averaged (its
    // channels are worked out alike from equal values).
    stencil_ = kept->layout == XPDFImagePixelStore::Layout::Stencil;
    greyColours_ = stencil_ && kept->colour[0] == kept->colour[1] && kept->colour[1] == kept->colour[2];
    if (kept->layout == XPDFImagePixelStore::Layout::Gray && drawnNearlyOneToOne(kept->width, kept->height)) {
        // The store's samples as they are, read upwards for a flip; only read.
        const int stride = (flipRows ? -1 : 1) * kept->width;
        buffer_.attach(const_cast<unsigned char *>(kept->samples.data()), static_cast<unsigned>(kept->width), static_cast<unsigned>(kept->height), stride);
        keptGrey_ = kept;
        grey_ = true;
        return true;
    }
    blockX_ = blocksAlong(sourceWidth_, drawn_.width);
    blockY_ = blocksAlong(sourceHeight_, drawn_.height);
    const size_t width = static_cast<size_t>(kept->width);
    const size_t height = static_cast<size_t>(kept->height);
    if (blockX_ > 1 || blockY_ > 1) {
        // Row by row: the whole picture at four bytes a pixel is never made.
        try {
            const size_t kx = static_cast<size_t>(blockX_);
            if (kept->layout == XPDFImagePixelStore::Layout::Stencil) {
                return averageStencil(*kept, flipRows, blockX_, blockY_, buffer_);
            }
            std::vector<unsigned char> row(width * kBytesPerPixel);
            const bool premultiply = mayBeTransparent(*kept);
            auto addRow = [&](size_t i, uint64_t *sums) {
                kept->rowToRGBA(flipRows ? height - 1 - i : i, row.data());
                if (premultiply) {
                    premultiplyRows(row.data(), static_cast<unsigned>(width), 1, static_cast<int>(row.size()));
                }
                addPixelRow(row.data(), width, kx, sums);
            };
            return averageBlocks(kept->width, kept->height, blockX_, blockY_, addRow, buffer_);
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    auto *pixels = newPixels(width * height * kBytesPerPixel);
    if (!pixels) {
        return false;
    }
    kept->toRGBA(pixels, flipRows);
    if (mayBeTransparent(*kept)) {
        premultiplyRows(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), static_cast<int>(width * kBytesPerPixel));
    }
    buffer_.attach(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), static_cast<int>(width * kBytesPerPixel));
    return true;
}

bool XPDFImageKitPicture::averageLoaded()
{
    sourceWidth_ = static_cast<int>(buffer_.width());
    sourceHeight_ = static_cast<int>(buffer_.height());
    blockX_ = blocksAlong(sourceWidth_, drawn_.width);
    blockY_ = blocksAlong(sourceHeight_, drawn_.height);
    if (blockX_ == 1 && blockY_ == 1) {
        return true;
    }
    agg::rendering_buffer averaged;
    const agg::rendering_buffer &whole = buffer_;
    auto addRow = [&](size_t i, uint64_t *sums) {
        addPixelRow(whole.row_ptr(static_cast<int>(i)), static_cast<size_t>(sourceWidth_), static_cast<size_t>(blockX_), sums);
    };
    if (!averageBlocks(sourceWidth_, sourceHeight_, blockX_, blockY_, addRow, averaged)) {
        return false;
    }
    std::free(buffer_.buf());
    buffer_ = averaged;
    return true;
}

WzSize XPDFImageKitPicture::DrawnSize(WzTransform t)
{
    // x' = a x + c y, y' = b x + d y: the inverse's first row is (d, -c) /
    // det, its second (-b, a) / det.
    const double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
    const double across = std::hypot(static_cast<double>(t.c), static_cast<double>(t.d));
    const double down = std::hypot(static_cast<double>(t.a), static_cast<double>(t.b));
    if (!std::isfinite(det) || det == 0.0 || !(across > 0.0) || !(down > 0.0) || !std::isfinite(across) || !std::isfinite(down)) {
        return WzSizeZero;
    }
    return WzSize{static_cast<float>(std::fabs(det) / across), static_cast<float>(std::fabs(det) / down)};
}

int XPDFImageKitPicture::blockWidthFor(WzSize drawn) const
{
    return blocksAlong(sourceWidth_, drawn.width);
}

int XPDFImageKitPicture::blockHeightFor(WzSize drawn) const
{
    return blocksAlong(sourceHeight_, drawn.height);
}

bool XPDFImageKitPicture::addDrawnTiles(Agg2D &canvas, double x1, double y1, double x2, double y2, double farX, double farY) const
{
    // Bands are drawn in place of the whole rectangle only where that gives
    // the very same pixels: where the picture has transparent parts to leave
    // out, and where each side of the rectangle lies along an axis of the
    // rasterizer's grid of subpixels (both its ends on the same column or
    // row of them), so that the bands' pieces of it add up to it exactly. A
    // page turned a quarter keeps a trace of sine in its float matrix (an
    // edge off by 1e-4 pixel) that the grid does not see.
    if (!mayBeTransparent_ || !(drawn_.width > 0.0f) || !(drawn_.height > 0.0f)) {
        return false;
    }
    const agg::trans_affine &m = canvas.transformCTM();
    auto corner = [&m](double x, double y) {
        m.transform(&x, &y);
        return std::array<long long, 2>{std::llround(x * agg::poly_subpixel_scale), std::llround(y * agg::poly_subpixel_scale)};
    };
    const std::array<long long, 2> corners[4] = {corner(x1, y1), corner(x2, y1), corner(x2, y2), corner(x1, y2)};
    for (int i = 0; i < 4; ++i) {
        const std::array<long long, 2> &a = corners[i], &b = corners[(i + 1) % 4];
        if (a[0] != b[0] && a[1] != b[1]) {
            return false;
        }
    }
    // The picture's rows lie along the canvas's scanlines when its first row
    // (from the first corner to the second) keeps to one row of subpixels.
    const bool alongRows = corners[0][1] == corners[1][1];
    // Image pixels a canvas pixel's filter reads around its own: the filter
    // reaches a pixel beyond the pixels the canvas pixel covers.
    const double perPixel = std::max({1.0, static_cast<double>(image_.width()) / drawn_.width, static_cast<double>(image_.height()) / drawn_.height});
    const size_t margin = static_cast<size_t>(std::ceil(2.0 * perPixel)) + 3;
    std::vector<std::array<size_t, 4>> runs;
    try {
        if (!tilesWithAlpha(image_.renBuf, margin, alongRows, runs)) {
            return false;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Image pixel edges on the canvas's current coordinates, held within the
    // rectangle; its own edges exactly.
    const double w = image_.width(), h = image_.height();
    auto along = [](size_t edge, double pixels, double from, double to, double far) {
        if (edge == 0) {
            return from;
        }
        const double at = from + (far - from) * (static_cast<double>(edge) / pixels);
        return static_cast<double>(edge) >= pixels || (to - at) * (to - from) <= 0.0 ? to : at;
    };
    agg::path_storage path;
    for (const std::array<size_t, 4> &run : runs) {
        const double left = along(run[0], w, x1, x2, farX), right = along(run[2], w, x1, x2, farX);
        const double top = along(run[1], h, y1, y2, farY), bottom = along(run[3], h, y1, y2, farY);
        path.move_to(left, top);
        path.line_to(right, top);
        path.line_to(right, bottom);
        path.line_to(left, bottom);
        path.close_polygon();
    }
    canvas.resetPath();
    canvas.addPath(path);
    return true;
}

void XPDFImageKitPicture::draw(Agg2D &canvas, double x1, double y1, double x2, double y2) const
{
    if (blockX_ == 1 && blockY_ == 1) {
        // Resampled only where more than 1.125 pixels fall on one: nearer
        // one to one, or enlarged, the bilinear filter reads the 2 x 2
        // pixels around each point, as the resampling filter there nearly
        // does (its reach is a pixel and at most an eighth), at a fraction
        // of its cost. A page image of 150 dpi merged onto the 144 dpi
        // canvas took a third of the page's time.
        canvas.setImageResample(Agg2D::ResampleOnZoomOut);
        if (addDrawnTiles(canvas, x1, y1, x2, y2, x2, y2)) {
            canvas.drawImagePath(image_, x1, y1, x2, y2);
        } else {
            canvas.drawImage(image_, x1, y1, x2, y2);
        }
        return;
    }
    // Averaged blocks are still resampled: interpolating them as well would
    // sharpen thin strokes past what the whole picture shows.
    canvas.setImageResample(Agg2D::ResampleAlways);
    // The averaged pixels stand for blockX_ source columns each, the last
    // for fewer when the width is not a multiple: they are laid over the
    // rectangle widened by what the last block lacks, and painted within
    // the rectangle (the same down the rows).
    const double wide = static_cast<double>(image_.width()) * blockX_ / sourceWidth_;
    const double high = static_cast<double>(image_.height()) * blockY_ / sourceHeight_;
    const double farX = x1 + (x2 - x1) * wide, farY = y1 + (y2 - y1) * high;
    if (!addDrawnTiles(canvas, x1, y1, x2, y2, farX, farY)) {
        canvas.addRectPath(x1, y1, x2, y2);
    }
    canvas.drawImagePath(image_, x1, y1, farX, farY);
}

XPDFImageKitPicture::~XPDFImageKitPicture()
{
    if (loaded_ && !keptGrey_) {
        std::free(buffer_.buf());
    }
}
