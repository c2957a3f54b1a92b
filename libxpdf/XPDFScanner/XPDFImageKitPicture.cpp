#include "XPDFImageKitPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "WzString.h"
#include "XPDFImagePixelStore.h"
#include "libagg.h"

namespace {

constexpr size_t kBytesPerPixel = 4;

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

void premultiplyRows(unsigned char *first, unsigned width, unsigned height, int stride)
{
    Agg2D::Image rows(first, width, height, stride);
    rows.premultiply();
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

// The same for a stencil's row of mask samples (0 paints): a painting
// sample is the colour, opaque, premultiplied as it is; the others are 0.
void addStencilRow(const unsigned char *mask, size_t width, size_t kx, const unsigned char colour[3], uint64_t *sum)
{
    for (size_t x = 0; x < width; sum += kBytesPerPixel) {
        const size_t blockEnd = std::min(x + kx, width);
        uint64_t painting = 0;
        for (; x < blockEnd; ++x) {
            painting += mask[x] == 0;
        }
        sum[0] += painting * colour[0];
        sum[1] += painting * colour[1];
        sum[2] += painting * colour[2];
        sum[3] += painting * 255;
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
    auto *pixels = static_cast<unsigned char *>(std::malloc(outWidth * outHeight * kBytesPerPixel));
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

} // namespace

XPDFImageKitPicture::XPDFImageKitPicture(WzString *path, bool flipRows, XPDFImagePixelStore *store, WzSize drawn) : drawn_(drawn)
{
    if (!path || path->byteLength() == 0) {
        return;
    }
    if (!takeFromStore(path, flipRows, store)) {
        if (agg_load_image_rgba32(path->UTF8String(), &buffer_, flipRows ? 1 : 0) != 1) {
            return;
        }
        // The buffer may run bottom-up (negative stride): the image keeps its rows.
        premultiplyRows(buffer_.buf(), buffer_.width(), buffer_.height(), buffer_.stride());
        if (!averageLoaded()) {
            std::free(buffer_.buf());
            return;
        }
    }
    image_.attach(buffer_.buf(), buffer_.width(), buffer_.height(), buffer_.stride());
    loaded_ = true;
}

bool XPDFImageKitPicture::takeFromStore(WzString *path, bool flipRows, XPDFImagePixelStore *store)
{
    std::shared_ptr<const XPDFImagePixelStore::Picture> kept = store ? store->find(path) : nullptr;
    if (!kept) {
        return false;
    }
    sourceWidth_ = kept->width;
    sourceHeight_ = kept->height;
    blockX_ = blocksAlong(sourceWidth_, drawn_.width);
    blockY_ = blocksAlong(sourceHeight_, drawn_.height);
    const size_t width = static_cast<size_t>(kept->width);
    const size_t height = static_cast<size_t>(kept->height);
    if (blockX_ > 1 || blockY_ > 1) {
        // Row by row: the whole picture at four bytes a pixel is never made.
        try {
            const size_t kx = static_cast<size_t>(blockX_);
            if (kept->layout == XPDFImagePixelStore::Layout::Stencil) {
                auto addRow = [&](size_t i, uint64_t *sums) {
                    addStencilRow(kept->samples.data() + (flipRows ? height - 1 - i : i) * width, width, kx, kept->colour, sums);
                };
                return averageBlocks(kept->width, kept->height, blockX_, blockY_, addRow, buffer_);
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
    auto *pixels = static_cast<unsigned char *>(std::malloc(width * height * kBytesPerPixel));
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
        canvas.drawImage(image_, x1, y1, x2, y2);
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
    canvas.addRectPath(x1, y1, x2, y2);
    canvas.drawImagePath(image_, x1, y1, x1 + (x2 - x1) * wide, y1 + (y2 - y1) * high);
}

XPDFImageKitPicture::~XPDFImageKitPicture()
{
    if (loaded_) {
        std::free(buffer_.buf());
    }
}
