#include "XPDFImageKitMerge.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "agg2d.h"
#include "agg_pixfmt_rgba.h"

#include "WzArray.h"
#include "WzString.h"
#include "XPDFImageFile.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKitCanvas.h"
#include "XPDFImageKitExport.h"
#include "XPDFImageKitPaths.h"
#include "XPDFImageKitPicture.h"

namespace {

// The rectangle an item covers on the page.
WzRect coveredRect(XPDFItem *item)
{
    XPDFImageFile *file = dynamic_cast<XPDFImageFile *>(item);
    if (file && file->rotation != 0.0f) {
        return WzRectApplyAffineTransform(WzRect{{0, 0}, {1, 1}}, file->transform);
    }
    return item->displayRect();
}

// Everything the merged picture and its frame follow from: the canvas and,
// for each item, what drawing it and its covered rectangle read.
std::string mergeKey(WzArray *items, WzSize contextSize, WzTransform scale, WzString *folder)
{
    XPDFImageFileCache::Key key("M");
    key.add(contextSize).add(scale).add(folder).add(static_cast<int>(items->count));
    for (int64_t i = 0; i < items->count; ++i) {
        XPDFItem *item = dynamic_cast<XPDFItem *>(items->objectAtIndex(static_cast<int>(i)));
        if (!item) {
            key.add("none");
            continue;
        }
        key.add(item->displayRect()).add(item->transform);
        XPDFImageFile *file = dynamic_cast<XPDFImageFile *>(item);
        if (file) {
            key.add(file->path).add(file->rotation).add(file->flipV ? 1 : 0);
        } else {
            key.add("item");
        }
    }
    return key.text();
}

// Whether the item's file is read bottom row first. A rotated item is drawn
// through its transform, which maps the unit square as the page does: the
// file's first row lies along unit y = 1, so the rows are always reversed
// onto the canvas's unit square (whose first row is y = 0); any mirroring
// is the transform's own, so flipV is not applied on top of it. An item in
// its frame reads its rows in order unless flipV says otherwise.
bool readsBottomRowFirst(XPDFImageFile *item)
{
    return item->rotation != 0.0f || item->flipV;
}

void drawPicture(Agg2D &canvas, XPDFImageFile *item, const XPDFImageKitPicture &picture)
{
    if (item->rotation != 0.0f) {
        // Restored as it was rather than through the inverse, which a
        // singular transform does not have.
        agg::trans_affine saved = canvas.transformCTM();
        canvas.concatTransformCTM(AGGMatrixFromWzTransform(item->transform));
        picture.draw(canvas, 0.0, 0.0, 1.0, 1.0);
        canvas.setTransformCTM(saved);
    } else {
        WzRect frame = item->displayRect();
        picture.draw(canvas, frame.origin.x, frame.origin.y, static_cast<double>(frame.origin.x) + frame.size.width, static_cast<double>(frame.origin.y) + frame.size.height);
    }
}

// The canvas pixels the item's picture is drawn over along its own sides.
WzSize drawnSize(XPDFImageFile *item, WzTransform scale)
{
    if (item->rotation != 0.0f) {
        return XPDFImageKitPicture::DrawnSize(WzTransformConcat(item->transform, scale));
    }
    const WzRect frame = item->displayRect();
    const WzTransform unit = {frame.size.width, 0, 0, frame.size.height, frame.origin.x, frame.origin.y};
    return XPDFImageKitPicture::DrawnSize(WzTransformConcat(unit, scale));
}

// Every pixel of the picture is opaque.
bool opaque(const XPDFImageKitPicture &picture)
{
    if (picture.image().grey) {
        return true;
    }
    const agg::rendering_buffer &buffer = picture.image().renBuf;
    for (unsigned y = 0; y < buffer.height(); ++y) {
        const agg::int8u *row = buffer.row_ptr(static_cast<int>(y));
        for (unsigned x = 0; x < buffer.width(); ++x) {
            if (row[4 * x + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

// The same file read the same way and drawn at the same place.
bool sameDrawing(XPDFImageFile *a, XPDFImageFile *b)
{
    if (!a || !b || !a->path || !b->path || !a->path->isEqualToString(b->path) || a->flipV != b->flipV || a->rotation != b->rotation) {
        return false;
    }
    if (a->rotation != 0.0f) {
        return WzTransformEqualToTransform(a->transform, b->transform);
    }
    const WzRect fa = a->displayRect(), fb = b->displayRect();
    return fa.origin.x == fb.origin.x && fa.origin.y == fb.origin.y && fa.size.width == fb.size.width && fa.size.height == fb.size.height;
}

// The pixels a picture blends into the canvas where it is drawn (neither
// left alone nor painted opaque), each with the colour the drawing blends
// in: drawn again at the same place, the picture blends those pixels again
// the same way and leaves every other one as it is. The canvas's blender
// takes a pixel it paints opaque whole, and one of alpha 0 changes nothing.
class BlendedPixels {
public:
    // The pixels of `item` drawn alone on a transparent canvas like `canvas`.
    BlendedPixels(XPDFImageKitCanvas &canvas, WzSize contextSize, WzTransform scale, XPDFImageFile *item, const XPDFImageKitPicture &picture)
    {
        XPDFImageKitCanvas alone;
        if (alone.open(contextSize, scale, false) != XPDFImageKitCanvas::Status::Ready || alone.width() != canvas.width() || alone.height() != canvas.height()) {
            return;
        }
        drawPicture(alone.canvas(), item, picture);
        // The drawing stays within its covered rectangle's pixels; a pixel
        // more each way for the edges the rasterizer touches.
        const WzRect box = alone.pixelRect(coveredRect(item));
        const int x0 = std::max(0, static_cast<int>(box.origin.x) - 1), y0 = std::max(0, static_cast<int>(box.origin.y) - 1);
        const int x1 = std::min(alone.width(), static_cast<int>(box.origin.x + box.size.width) + 2);
        const int y1 = std::min(alone.height(), static_cast<int>(box.origin.y + box.size.height) + 2);
        for (int y = y0; y < y1; ++y) {
            const unsigned char *row = alone.row(y);
            for (int x = x0; x < x1; ++x) {
                const unsigned char *px = row + 4 * static_cast<size_t>(x);
                if (px[3] != 0 && px[3] != 255) {
                    pixels_.push_back({x, y, {px[0], px[1], px[2], px[3]}});
                }
            }
        }
        usable_ = true;
    }

    bool usable() const { return usable_; }

    // Blends the pixels into `canvas` once more. A pixel the blend leaves
    // as it is stays so however often it comes again, and is dropped.
    void blendAgain(XPDFImageKitCanvas &canvas)
    {
        using Blender = agg::blender_rgba_pre<agg::rgba8, agg::order_rgba>;
        size_t kept = 0;
        for (const Pixel &p : pixels_) {
            unsigned char *px = canvas.row(p.y) + 4 * static_cast<size_t>(p.x);
            const unsigned char before[4] = {px[0], px[1], px[2], px[3]};
            Blender::blend_pix(px, p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
            if (std::memcmp(before, px, 4) != 0) {
                pixels_[kept++] = p;
            }
        }
        pixels_.resize(kept);
    }

private:
    struct Pixel {
        int x, y;
        unsigned char colour[4];
    };
    std::vector<Pixel> pixels_;
    bool usable_ = false;
};

// The pictures of the items of one merge, read once while the same file
// comes again (a page image drawn many times over itself), and whether the
// item only repeats the drawing before it.
class MergeDrawer {
public:
    MergeDrawer(XPDFImageKitCanvas &canvas, WzSize contextSize, WzTransform scale, XPDFImagePixelStore *store)
        : canvas_(canvas), contextSize_(contextSize), scale_(scale), store_(store)
    {
    }

    void draw(XPDFImageFile *item)
    {
        if (!item || !item->path) {
            return;
        }
        const bool reversed = readsBottomRowFirst(item);
        const WzSize drawn = drawnSize(item, scale_);
        if (!picture_ || !item->path->isEqualToString(path_.c_str()) || reversed != reversed_ || picture_->blockWidthFor(drawn) != picture_->blockWidth() ||
            picture_->blockHeightFor(drawn) != picture_->blockHeight()) {
            // The picture before goes first: a scan's page image and two
            // text masks averaged for the canvas were held two at a time.
            again_.reset();
            picture_.reset();
            picture_.reset(new XPDFImageKitPicture(item->path, reversed, store_, drawn));
            path_ = item->path->UTF8String();
            reversed_ = reversed;
            opaque_ = picture_->ok() && opaque(*picture_);
            last_ = nullptr;
        }
        if (!picture_->ok()) {
            return;
        }
        if (last_ && sameDrawing(last_, item)) {
            // An opaque picture drawn again where it was just drawn changes
            // no pixel it covers whole; only pixels its outline crosses would
            // grow a little more opaque (those along the outline, within the
            // reach of the resampling filter), which is left out.
            if (opaque_) {
                return;
            }
            // Any other picture (a translucent one, a stencil mask) blends
            // again just the pixels it blended: the very pixels drawing it
            // again gives, without resampling it again.
            if (!again_) {
                again_.reset(new BlendedPixels(canvas_, contextSize_, scale_, item, *picture_));
            }
            if (again_->usable()) {
                again_->blendAgain(canvas_);
                return;
            }
        }
        drawPicture(canvas_.canvas(), item, *picture_);
        last_ = item;
        again_.reset();
    }

private:
    XPDFImageKitCanvas &canvas_;
    WzSize contextSize_;
    WzTransform scale_;
    XPDFImagePixelStore *store_;
    std::unique_ptr<XPDFImageKitPicture> picture_;
    std::string path_;
    bool reversed_ = false;
    bool opaque_ = false;
    XPDFImageFile *last_ = nullptr;
    std::unique_ptr<BlendedPixels> again_;  // of the last drawing, once it came again
};

} // namespace

int XImageFileDrawInContext(Agg2D &canvas, XPDFImageFile *item, WzTransform, bool)
{
    if (!item || !item->path) {
        return 0;
    }
    XPDFImageKitPicture picture(item->path, readsBottomRowFirst(item));
    if (!picture.ok()) {
        return 0;
    }
    drawPicture(canvas, item, picture);
    return 1;
}

WzString *MergeImageFiles(WzArray *items, WzSize contextSize, WzTransform scale, WzTransform, WzRect *frame, WzSize *, const char *key, WzString *folder,
                          XPDFImageFileCache *cache)
{
    if (!items || items->count < 2) {
        return nullptr;
    }
    std::string cacheKey;
    if (cache) {
        cacheKey = mergeKey(items, contextSize, scale, folder);
        WzRect cachedFrame = WzRectZero;
        if (WzString *path = cache->fileForKey(cacheKey, &cachedFrame)) {
            if (frame) {
                *frame = cachedFrame;
            }
            return path;
        }
    }
    XPDFImageKitCanvas canvas;
    if (canvas.open(contextSize, scale, false) != XPDFImageKitCanvas::Status::Ready) {
        return nullptr;
    }
    bool haveUnion = false;
    WzRect covered = WzRectZero;
    for (int64_t i = 0; i < items->count; ++i) {
        XPDFItem *item = dynamic_cast<XPDFItem *>(items->objectAtIndex(static_cast<int>(i)));
        if (!item) {
            continue;
        }
        WzRect rect = coveredRect(item);
        covered = haveUnion && covered.size.width > 0 ? WzRectUnion(covered, rect) : rect;
        haveUnion = true;
    }
    WzRect merged = WzRectIntersection(covered, canvas.pageRect());
    canvas.willWriteAll(merged);
    {
        // Its last picture is let go before the canvas is written.
        MergeDrawer drawer(canvas, contextSize, scale, cache ? &cache->pixels() : nullptr);
        for (int64_t i = 0; i < items->count; ++i) {
            drawer.draw(dynamic_cast<XPDFImageFile *>(items->objectAtIndex(static_cast<int>(i))));
        }
    }
    // Cut to the pixels the pictures left with some alpha (masks merged
    // over a page leave most of it clear); none is no picture. The pixels
    // the pictures' edges cross in part are kept, and the frame is where the
    // pixels kept lie: the sources' own rectangle rarely falls on whole
    // pixels, and a scanned page stretched over it moved its text by up to
    // a pixel.
    WzRect crop = canvas.pixelsCovering(merged);
    WzRect visible = WzRectZero;
    if (crop.size.width <= 0 || !canvas.visiblePixels(crop, &visible)) {
        return nullptr;
    }
    merged = canvas.pageRectOfPixels(visible);
    crop = visible;
    if (frame) {
        *frame = merged;
    }
    WzString *path = canvas.writePNG(crop, false, ImageKitNewFilePath(folder, key, "", "ImagesMerged", "PNG"));
    if (cache && path) {
        cache->setFileForKey(cacheKey, path, merged);
    }
    return path;
}

WzString *MergeShapePaths(WzArray *, WzSize, WzTransform, WzTransform, bool, WzRect *, WzSize *, const char *, WzString *)
{
    return nullptr;
}

WzString *DrawPatternInContextSize(WzSize, GfxPath *, GfxPattern *, GfxPattern *, bool, bool, bool, WzTransform, WzTransform, WzTransform, WzArray *, WzRect *, WzSize *, const char *, WzString *)
{
    return nullptr;
}
