#include "XPDFImageKitCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

#include "WzArray.h"
#include "WzHeap.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFImageKitPaths.h"
#include "libagg.h"

namespace {

constexpr size_t kBytesPerPixel = 4;

// A pixel edge as an int, kept just outside the canvas so that a
// far-away or non-finite edge cannot overflow the conversion.
int pixelEdge(double value, int limit)
{
    if (!std::isfinite(value)) {
        return value > 0 ? limit + 1 : -1;
    }
    double kept = value < -1.0 ? -1.0 : value > limit + 1.0 ? limit + 1.0 : value;
    return static_cast<int>(kept);
}

// Colours of the canvas are premultiplied by alpha; PNG keeps them plain.
void demultiply(agg::rendering_buffer &buffer)
{
    Agg2D::Image image(buffer.buf(), buffer.width(), buffer.height(), buffer.stride());
    image.demultiply();
}

// Writes the rows of plain pixels as PNG; no file is left when that fails.
// Smooth pictures keep their own packing; the others go in the smallest
// layout that holds them: a scanned page merged with its text masks is grey
// throughout, a photograph cut to its clip opaque or not.
WzString *writeRows(WzString *path, const unsigned char *top, ptrdiff_t down, int width, int height, bool smooth)
{
    const int written = smooth ? png_utils_save_rgba_rows_to_png(path->UTF8String(), top, down, width, height, true)
                               : png_utils_save_rows_reduced_to_png(path->UTF8String(), top, down, width, height, 4);
    if (written != 1) {
        std::remove(path->UTF8String());
        return nullptr;
    }
    return path;
}

WzString *save(agg::rendering_buffer &buffer, WzString *path, bool smooth)
{
    demultiply(buffer);
    XPDFImageKitCanvas::FillTransparent(buffer.buf(), buffer.stride(), static_cast<int>(buffer.width()), static_cast<int>(buffer.height()));
    return writeRows(path, buffer.buf(), buffer.stride(), static_cast<int>(buffer.width()), static_cast<int>(buffer.height()), smooth);
}

} // namespace

void XPDFImageKitCanvas::FreePixels::operator()(unsigned char *pixels) const
{
    if (mapped > 0) {
        munmap(pixels, mapped);
    } else {
        std::free(pixels);
    }
}

WzSize XPDFImageKitCanvas::RoundedPageSize(WzSize contextSize)
{
    return WzSize{std::ceil(contextSize.width), std::ceil(contextSize.height)};
}

bool XPDFImageKitCanvas::ScaledSize(WzSize contextSize, WzTransform scale, double *width, double *height)
{
    WzSize page = RoundedPageSize(contextSize);
    double w = page.width;
    double h = page.height;
    *width = std::ceil(w * scale.a + h * scale.c);
    *height = std::ceil(w * scale.b + h * scale.d);
    return *width >= 1.0 && *height >= 1.0;
}

XPDFImageKitCanvas::Status XPDFImageKitCanvas::pageCanvasSize(WzSize contextSize, WzTransform scale, int *pixelWidth, int *pixelHeight)
{
    double width = 0;
    double height = 0;
    if (!ScaledSize(contextSize, scale, &width, &height)) {
        return Status::TooSmall;
    }
    // Page units are found again from pixels through the inverse scale.
    double determinant = static_cast<double>(scale.a) * scale.d - static_cast<double>(scale.b) * scale.c;
    if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-12 || !std::isfinite(scale.tx) || !std::isfinite(scale.ty)) {
        return Status::Unavailable;
    }
    if (!std::isfinite(width) || !std::isfinite(height) || width > kMaxWidth || height > static_cast<double>(kMaxBytes) / kBytesPerPixel / width) {
        return Status::Unavailable;
    }
    *pixelWidth = static_cast<int>(width);
    *pixelHeight = static_cast<int>(height);
    return Status::Ready;
}

XPDFImageKitCanvas::Status XPDFImageKitCanvas::open(WzSize contextSize, WzTransform scale, bool bottomUp)
{
    int width = 0;
    int height = 0;
    const Status status = pageCanvasSize(contextSize, scale, &width, &height);
    return status == Status::Ready ? allocate(width, height, bottomUp, contextSize, scale) : status;
}

XPDFImageKitCanvas::Status XPDFImageKitCanvas::openWindow(WzSize contextSize, WzTransform scale, WzRect window)
{
    const Status status = pageCanvasSize(contextSize, scale, &width_, &height_);
    int x = 0, y = 0, w = 0, h = 0;
    if (status != Status::Ready || !clampedPixels(window, &x, &y, &w, &h)) {
        width_ = height_ = 0;
        return status != Status::Ready ? status : Status::TooSmall;
    }
    return allocate(w, h, false, contextSize, WzTransformConcat(scale, WzTransformMakeTranslation(static_cast<float>(-x), static_cast<float>(-y))));
}

XPDFImageKitCanvas::Status XPDFImageKitCanvas::allocate(int width, int height, bool bottomUp, WzSize contextSize, WzTransform scale)
{
    width_ = width;
    height_ = height;
    // Zeroed memory: a large canvas as fresh pages of the system, which
    // only cost where they are drawn on (calloc hands out a reused block
    // cleared byte by byte, and clearing a page-sized canvas took longer
    // than most drawing on it).
    const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * kBytesPerPixel;
    pixels_.reset();
    if (bytes >= kMapFromBytes) {
        void *mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            return Status::Unavailable;
        }
        pixels_ = std::unique_ptr<unsigned char[], FreePixels>(static_cast<unsigned char *>(mapped), FreePixels{bytes});
    } else {
        pixels_ = std::unique_ptr<unsigned char[], FreePixels>(static_cast<unsigned char *>(std::calloc(bytes, 1)), FreePixels{0});
        if (!pixels_) {
            return Status::Unavailable;
        }
    }
    stride_ = (bottomUp ? -1 : 1) * width_ * static_cast<int>(kBytesPerPixel);
    page_ = RoundedPageSize(contextSize);
    scale_ = scale;
    canvas_.attachBuffer(pixels_.get(), static_cast<unsigned>(width_), static_cast<unsigned>(height_), stride_);
    canvas_.setTransformCTM(AGGMatrixFromWzTransform(scale));
    return Status::Ready;
}

bool XPDFImageKitCanvas::clipTo(WzArray *clipPaths, WzTransform after, bool boundsOnly)
{
    bool clipped = false;
    for (int64_t i = 0; clipPaths && i < clipPaths->count; ++i) {
        WzPath *path = dynamic_cast<WzPath *>(clipPaths->objectAtIndex(static_cast<int>(i)));
        if (!path) {
            continue;
        }
        WzPath *mapped = path->copyPathByApplyTransform(WzTransformConcat(path->transform, after));
        agg::path_storage shape = AGGPathFromWzPath(mapped, 0);
        mapped->release();
        canvas_.resetPath();
        canvas_.addPath(shape);
        if (boundsOnly) {
            canvas_.clipBoundingBoxOnly();
        } else {
            canvas_.clip(Agg2D::FillNonZero);
        }
        clipped = true;
    }
    return clipped;
}

WzRect XPDFImageKitCanvas::clipBounds()
{
    Agg2D::RectD box = canvas_.clipBoundingBox();
    // Clips that do not overlap leave a box turned inside out: nothing.
    if (!(box.x2 > box.x1) || !(box.y2 > box.y1)) {
        return WzRectZero;
    }
    WzRect pixels = {{static_cast<float>(box.x1), static_cast<float>(box.y1)}, {static_cast<float>(box.x2 - box.x1), static_cast<float>(box.y2 - box.y1)}};
    // Grown out to whole units, so that the picture holds all the clips
    // leave (a rounded origin cut up to half a unit off one side).
    return WholeUnits(WzRectApplyAffineTransform(pixels, WzTransformInvert(scale_)));
}

WzRect XPDFImageKitCanvas::WholeUnits(WzRect bounds)
{
    // An edge comes back from pixels a hair off a whole number (float sums
    // through the scale and its inverse): within a thousandth it counts as
    // on it.
    constexpr double kHair = 1e-3;
    const double x1 = std::floor(bounds.origin.x + kHair), y1 = std::floor(bounds.origin.y + kHair);
    const double x2 = std::ceil(static_cast<double>(bounds.origin.x) + bounds.size.width - kHair);
    const double y2 = std::ceil(static_cast<double>(bounds.origin.y) + bounds.size.height - kHair);
    return WzRect{{static_cast<float>(x1), static_cast<float>(y1)}, {static_cast<float>(std::max(x2 - x1, 0.0)), static_cast<float>(std::max(y2 - y1, 0.0))}};
}

bool XPDFImageKitCanvas::anyAlpha() const
{
    const unsigned char *pixels = pixels_.get();
    const size_t count = pixels ? static_cast<size_t>(width_) * static_cast<size_t>(height_) : 0;
    for (size_t i = 0; i < count; ++i) {
        if (pixels[kBytesPerPixel * i + 3] != 0) {
            return true;
        }
    }
    return false;
}

unsigned char *XPDFImageKitCanvas::row(int y)
{
    if (!pixels_ || y < 0 || y >= height_) {
        return nullptr;
    }
    // Memory holds the top row first whichever way the canvas runs.
    const size_t inMemory = stride_ < 0 ? static_cast<size_t>(height_ - 1 - y) : static_cast<size_t>(y);
    return pixels_.get() + inMemory * static_cast<size_t>(width_) * kBytesPerPixel;
}

WzRect XPDFImageKitCanvas::pixelRect(WzRect pageRect) const
{
    return WzRectIntegral(WzRectApplyAffineTransform(pageRect, scale_));
}

bool XPDFImageKitCanvas::isWholeCanvas(WzRect pixels) const
{
    return pixels.origin.x == 0.0f && pixels.origin.y == 0.0f && pixels.size.width == static_cast<float>(width_) && pixels.size.height == static_cast<float>(height_);
}

bool XPDFImageKitCanvas::visiblePixels(WzRect pixels, WzRect *visible) const
{
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (!pixels_ || !clampedPixels(pixels, &x0, &y0, &w, &h)) {
        return false;
    }
    // Whether a pixel, or either of two, has alpha.
    auto alphaAt = [](const unsigned char *p) { return p[3] != 0; };
    auto pairHasAlpha = [](const unsigned char *p) { return (p[3] | p[7]) != 0; };
    agg::rendering_buffer source(pixels_.get(), static_cast<unsigned>(width_), static_cast<unsigned>(height_), stride_);
    const int end = x0 + w;
    int left = end, right = -1, top = -1, bottom = -1;
    for (int y = y0; y < y0 + h; ++y) {
        const unsigned char *row = source.row_ptr(y);
        // The row's first pixel with alpha, if any.
        int x = x0;
        while (x + 1 < end && !pairHasAlpha(row + kBytesPerPixel * static_cast<size_t>(x))) {
            x += 2;
        }
        while (x < end && !alphaAt(row + kBytesPerPixel * static_cast<size_t>(x))) {
            ++x;
        }
        if (x == end) {
            continue;
        }
        if (top < 0) {
            top = y;
        }
        bottom = y;
        left = std::min(left, x);
        // Its last one, looked for only right of the box found so far.
        const int from = std::max(right, x);
        int r = end - 1;
        while (r - 1 > from && !pairHasAlpha(row + kBytesPerPixel * static_cast<size_t>(r - 1))) {
            r -= 2;
        }
        while (r > from && !alphaAt(row + kBytesPerPixel * static_cast<size_t>(r))) {
            --r;
        }
        right = std::max(right, r);
    }
    if (top < 0) {
        return false;
    }
    *visible = WzRect{{static_cast<float>(left), static_cast<float>(top)}, {static_cast<float>(right - left + 1), static_cast<float>(bottom - top + 1)}};
    return true;
}

WzRect XPDFImageKitCanvas::PartOfPageRect(WzRect pageRect, WzRect pixels, WzRect part)
{
    if (!(pixels.size.width > 0) || !(pixels.size.height > 0)) {
        return pageRect;
    }
    const double sx = static_cast<double>(pageRect.size.width) / pixels.size.width;
    const double sy = static_cast<double>(pageRect.size.height) / pixels.size.height;
    return WzRect{{static_cast<float>(pageRect.origin.x + (static_cast<double>(part.origin.x) - pixels.origin.x) * sx),
                   static_cast<float>(pageRect.origin.y + (static_cast<double>(part.origin.y) - pixels.origin.y) * sy)},
                  {static_cast<float>(part.size.width * sx), static_cast<float>(part.size.height * sy)}};
}

WzRect XPDFImageKitCanvas::pixelsCovering(WzRect pageRect) const
{
    return WholeUnits(WzRectApplyAffineTransform(pageRect, scale_));
}

WzRect XPDFImageKitCanvas::pageRectOfPixels(WzRect pixels) const
{
    return WzRectApplyAffineTransform(pixels, WzTransformInvert(scale_));
}

bool XPDFImageKitCanvas::clampedPixels(WzRect pixels, int *x, int *y, int *width, int *height) const
{
    const int x1 = pixelEdge(pixels.origin.x, width_), y1 = pixelEdge(pixels.origin.y, height_);
    const int x2 = pixelEdge(static_cast<double>(pixels.origin.x) + pixels.size.width, width_);
    const int y2 = pixelEdge(static_cast<double>(pixels.origin.y) + pixels.size.height, height_);
    *x = std::max(std::min(x1, x2), 0);
    *y = std::max(std::min(y1, y2), 0);
    *width = std::min(std::max(x1, x2), width_) - *x;
    *height = std::min(std::max(y1, y2), height_) - *y;
    return *width > 0 && *height > 0;
}

void XPDFImageKitCanvas::willWriteAll(WzRect pageRect)
{
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (!pixels_ || pixels_.get_deleter().mapped == 0 || !clampedPixels(pixelRect(pageRect), &x0, &y0, &w, &h)) {
        return;
    }
    constexpr size_t kSmallPage = 4096;
    const size_t rowBytes = static_cast<size_t>(width_) * kBytesPerPixel;
    // Between the pixels of one row and the next lie the bytes the row
    // leaves out: under a small page, every small page from the first
    // pixel to the last holds one of them and is written anyway.
    if (static_cast<size_t>(width_ - w) * kBytesPerPixel >= kSmallPage) {
        return;
    }
    // Memory holds the top row first whichever way the canvas runs.
    const size_t firstRow = stride_ < 0 ? static_cast<size_t>(height_ - y0 - h) : static_cast<size_t>(y0);
    const uintptr_t base = reinterpret_cast<uintptr_t>(pixels_.get());
    const uintptr_t first = base + firstRow * rowBytes + static_cast<size_t>(x0) * kBytesPerPixel;
    const uintptr_t last = base + (firstRow + static_cast<size_t>(h) - 1) * rowBytes + static_cast<size_t>(x0 + w) * kBytesPerPixel;
    WzHeap::adviseLargePages(reinterpret_cast<void *>(first), last - first);
}

WzString *XPDFImageKitCanvas::writePNG(WzRect pixels, bool flipRows, WzString *path, bool smooth)
{
    if (!path || !pixels_) {
        return nullptr;
    }
    if (isWholeCanvas(pixels)) {
        // Memory holds the top row first whichever way the canvas runs.
        agg::rendering_buffer whole(pixels_.get(), static_cast<unsigned>(width_), static_cast<unsigned>(height_), width_ * static_cast<int>(kBytesPerPixel));
        return save(whole, path, smooth);
    }
    // The rectangle's rows are written where they lie, made plain in place
    // (the canvas is not drawn on after): a copy of them first cost as much
    // again as a page-sized picture's pixels.
    agg::rendering_buffer source(pixels_.get(), static_cast<unsigned>(width_), static_cast<unsigned>(height_), stride_);
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (!clampedPixels(pixels, &x0, &y0, &w, &h)) {
        return nullptr;
    }
    for (int y = y0; y < y0 + h; ++y) {
        Agg2D::Image row(source.row_ptr(y) + kBytesPerPixel * static_cast<size_t>(x0), static_cast<unsigned>(w), 1, w * static_cast<int>(kBytesPerPixel));
        row.demultiply();
    }
    FillTransparent(source.row_ptr(y0) + kBytesPerPixel * static_cast<size_t>(x0), source.stride(), w, h);
    const unsigned char *top = source.row_ptr(flipRows ? y0 + h - 1 : y0) + kBytesPerPixel * static_cast<size_t>(x0);
    const ptrdiff_t down = flipRows ? -static_cast<ptrdiff_t>(source.stride()) : static_cast<ptrdiff_t>(source.stride());
    return writeRows(path, top, down, w, h, smooth);
}

void XPDFImageKitCanvas::FillTransparent(unsigned char *first, ptrdiff_t stride, int width, int height)
{
    if (!first || width <= 0 || height <= 0) {
        return;
    }
    // Chamfer distances to the nearest pixel with alpha, one byte each:
    // 0 on such a pixel, kUnset while none has been found, else capped.
    constexpr uint8_t kUnset = 255;
    constexpr int kCap = 254;
    constexpr int kStraight = 3;
    constexpr int kDiagonal = 4;
    constexpr int kReach = 4 * kStraight;  // four pixels
    const size_t w = static_cast<size_t>(width);
    // An opaque picture (a shading over the page) has nothing to colour:
    // its alpha alone is read.
    bool anyTransparent = false;
    bool anyVisible = false;
    for (int y = 0; y < height && !(anyTransparent && anyVisible); ++y) {
        const unsigned char *row = first + stride * y;
        for (size_t x = 0; x < w; ++x) {
            const bool visible = row[4 * x + 3] != 0;
            anyVisible = anyVisible || visible;
            anyTransparent = anyTransparent || !visible;
        }
    }
    if (!anyTransparent) {
        return;
    }
    if (!anyVisible) {
        for (int y = 0; y < height; ++y) {
            unsigned char *row = first + stride * y;
            for (size_t x = 0; x < w; ++x) {
                row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
            }
        }
        return;
    }
    std::vector<uint8_t> distance;
    try {
        distance.reserve(w * static_cast<size_t>(height));
        WzHeap::adviseLargePages(distance.data(), distance.capacity());
        distance.resize(w * static_cast<size_t>(height));
    } catch (const std::bad_alloc &) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = first + stride * y;
        for (size_t x = 0; x < w; ++x) {
            distance[static_cast<size_t>(y) * w + x] = row[4 * x + 3] != 0 ? 0 : kUnset;
        }
    }
    // Takes the colour of the neighbour (dx, dy) when it is nearer by it.
    auto take = [&](int x, int y, int dx, int dy, int step) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
            return;
        }
        const uint8_t d = distance[static_cast<size_t>(ny) * w + static_cast<size_t>(nx)];
        if (d == kUnset) {
            return;
        }
        uint8_t &own = distance[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
        const int through = d + step < kCap ? d + step : kCap;
        if (own == kUnset || through < own) {
            own = static_cast<uint8_t>(through);
            const unsigned char *from = first + stride * ny + 4 * static_cast<ptrdiff_t>(nx);
            unsigned char *to = first + stride * y + 4 * static_cast<ptrdiff_t>(x);
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    };
    // One pass down and one up carry each nearest colour across the
    // transparent area.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (distance[static_cast<size_t>(y) * w + static_cast<size_t>(x)] != 0) {
                take(x, y, -1, 0, kStraight);
                take(x, y, -1, -1, kDiagonal);
                take(x, y, 0, -1, kStraight);
                take(x, y, 1, -1, kDiagonal);
            }
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) {
            if (distance[static_cast<size_t>(y) * w + static_cast<size_t>(x)] != 0) {
                take(x, y, 1, 0, kStraight);
                take(x, y, 1, 1, kDiagonal);
                take(x, y, 0, 1, kStraight);
                take(x, y, -1, 1, kDiagonal);
            }
        }
    }
    // Beyond the reach of any scaling filter the colour is never seen:
    // those pixels stay black, which packs into far less than the streaks
    // of carried colours (a radial shading's picture half as large again).
    for (int y = 0; y < height; ++y) {
        unsigned char *row = first + stride * y;
        for (size_t x = 0; x < w; ++x) {
            if (distance[static_cast<size_t>(y) * w + x] > kReach) {
                row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 0;
            }
        }
    }
}
