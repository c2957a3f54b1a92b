#ifndef XPDF_IMAGE_KIT_CANVAS_H
#define XPDF_IMAGE_KIT_CANVAS_H

// The raster canvas of the image kit's pictures (clipped images, shadings,
// merged images): a transparent RGBA canvas over a buffer of its own, the
// size of the page at a scale, whose cut-out is written as an RGBA PNG.
//
// The page size is rounded up to w × h; with a, b, c, d the linear part of
// the scale transform the canvas is ceil(w·a + h·c) × ceil(w·b + h·d)
// pixels. Pages are sized from the file, so the canvas is capped: at most
// 32000 pixels wide (AGG keeps scanline x and span lengths in 16 bits) and
// below 2^31 bytes; a canvas past the cap, one whose memory cannot be had,
// and a scale that cannot be inverted leave the picture out instead of
// stopping the conversion.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "agg2d.h"

#include "WzGeometry.h"
#include "WzTransform.h"

class WzArray;
class WzString;

class XPDFImageKitCanvas {
public:
    static constexpr double kMaxWidth = 32000.0;
    static constexpr size_t kMaxBytes = (size_t(1) << 31) - 1;

    enum class Status { Ready, TooSmall, Unavailable };

    // The page size with each side rounded up.
    static WzSize RoundedPageSize(WzSize contextSize);
    // The canvas size of a page at a scale; false when a side is under one
    // pixel (or not a number).
    static bool ScaledSize(WzSize contextSize, WzTransform scale, double *width, double *height);

    XPDFImageKitCanvas() = default;
    XPDFImageKitCanvas(const XPDFImageKitCanvas &) = delete;
    XPDFImageKitCanvas &operator=(const XPDFImageKitCanvas &) = delete;

    // Makes the canvas, clears it to transparent black and sets its
    // transformation to `scale`. With `bottomUp` canvas row 0 is the last
    // row in memory (y grows upwards), while the memory stays top row first.
    Status open(WzSize contextSize, WzTransform scale, bool bottomUp);
    // Makes the canvas over the whole pixels `window` (x, y, width, height)
    // of the page's canvas alone, top row first: its pixels are those the
    // page's canvas would hold there, drawn and clipped in the same page
    // units. pageRect() stays the page; pixelRect() gives pixels of this
    // canvas. TooSmall for a window with no pixel inside the page's canvas.
    Status openWindow(WzSize contextSize, WzTransform scale, WzRect window);

    Agg2D &canvas() { return canvas_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // {0, 0, w, h}: the page in page units.
    WzRect pageRect() const { return WzRect{WzPointZero, page_}; }
    WzTransform scale() const { return scale_; }

    // Intersects the canvas clip region with each path of `clipPaths` in
    // order, mapped by its own transform and then by `after`, under the
    // non-zero rule. False when the array holds no path.  With
    // `boundsOnly`, only the clip box (clipBounds) is narrowed, for a
    // canvas that measures the clip and is not drawn on.
    bool clipTo(WzArray *clipPaths, WzTransform after, bool boundsOnly = false);
    // The canvas clip box in page units, grown out to whole numbers (an
    // edge within a thousandth of one counts as on it); WzRectZero when the
    // clips leave nothing.
    WzRect clipBounds();
    // Whether any pixel of the canvas has alpha.
    bool anyAlpha() const;
    // The four-byte pixels of canvas row `y` (0 to height() - 1), as drawn
    // (premultiplied); null before the canvas is made.
    unsigned char *row(int y);
    // `bounds` grown out to whole units (an edge within a thousandth of one
    // counts as on it).
    static WzRect WholeUnits(WzRect bounds);
    // `pageRect` (page units) in whole canvas pixels.
    WzRect pixelRect(WzRect pageRect) const;
    // True when `pixels` is exactly the whole canvas.
    bool isWholeCanvas(WzRect pixels) const;
    // The smallest box of whole canvas pixels within `pixels` (cut at the
    // canvas) that holds every pixel with some alpha there; false when no
    // pixel of `pixels` has any. A picture is written no larger than that:
    // a shading painted over a page-sized canvas (a slide's round bullet)
    // shows on a few hundred of its pixels.
    bool visiblePixels(WzRect pixels, WzRect *visible) const;
    // The part of `pageRect`, which `pixels` shows, that the pixels `part`
    // of them show: every pixel kept stays where it was on the page.
    static WzRect PartOfPageRect(WzRect pageRect, WzRect pixels, WzRect part);
    // The whole canvas pixels that `pageRect` (page units) touches, its
    // edges grown out to pixel edges (an edge within a thousandth of a pixel
    // of one counts as on it): a pixel it covers in part is kept.
    WzRect pixelsCovering(WzRect pageRect) const;
    // The page rectangle (page units) that the canvas pixels `pixels` show,
    // through the canvas's own scale: a picture of those pixels framed there
    // shows each pixel where the canvas drew it, where PartOfPageRect of a
    // rectangle whose edges lie within pixels stretches the picture over it.
    WzRect pageRectOfPixels(WzRect pixels) const;

    // Says that every pixel of `pixels` (page units, as writePNG's crop is
    // found) will be written before the canvas is done with: each 2 MB
    // stretch of a mapped canvas's memory within those pixels' rows is then
    // asked for in large pages, one fault each instead of 512 (a scanned
    // page merged with its text masks faulted its 16 MB canvas in 3,900
    // times). Only where the pixels leave less than a small page of each row
    // out, so that no memory the pixels would not have touched is taken.
    void willWriteAll(WzRect pageRect);

    // Writes the pixels of `pixels` (whole canvas pixels; rows reversed with
    // `flipRows`) as an RGBA PNG to `path`, colours no longer premultiplied.
    // `path` on success, null otherwise (no file left behind).  `smooth`
    // packs the same pixels for a gradient (agg_save_smooth_png).
    // Fully transparent pixels are written in the colour of their nearest
    // pixel that is not (see FillTransparent).
    WzString *writePNG(WzRect pixels, bool flipRows, WzString *path, bool smooth = false);

    // Gives every fully transparent pixel of the `width` × `height` plain
    // (not premultiplied) RGBA pixels from `first` (rows `stride` bytes
    // apart) within four pixels of a pixel with some alpha the colour of
    // its nearest such pixel, by a 3-4 chamfer distance (within 6% of the
    // straight one); farther ones are black. Alpha and every other pixel
    // stay as they are; with no pixel with alpha at all they become white. A word
    // processor that scales a picture mixes the colours of neighbouring
    // pixels before it applies their alpha, so transparent black edges came
    // out as a dark fringe around a cut or merged picture.
    static void FillTransparent(unsigned char *first, ptrdiff_t stride, int width, int height);

private:
    // A large canvas is mapped from the system (`mapped` bytes) rather than
    // taken from the heap: calloc clears a block it reuses byte by byte, and
    // a page canvas at 300 dpi is 35 MB of which a cut picture touches a few.
    struct FreePixels {
        size_t mapped;  // 0: from the heap
        void operator()(unsigned char *pixels) const;
    };
    static constexpr size_t kMapFromBytes = size_t(4) << 20;

    // The page's canvas size at `scale` in pixels, when it can be had.
    static Status pageCanvasSize(WzSize contextSize, WzTransform scale, int *width, int *height);
    // Takes zeroed pixels for a canvas of `width` × `height` and attaches
    // them with `scale`.
    Status allocate(int width, int height, bool bottomUp, WzSize contextSize, WzTransform scale);
    // The canvas pixels of `pixels` (x, y, width, height); false when none.
    bool clampedPixels(WzRect pixels, int *x, int *y, int *width, int *height) const;

    Agg2D canvas_;
    // Zeroed (calloc, or fresh pages): transparent black from the start.
    std::unique_ptr<unsigned char[], FreePixels> pixels_;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    WzSize page_ = WzSizeZero;
    WzTransform scale_ = WzTransformIdentity;
};

#endif
