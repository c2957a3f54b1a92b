#include "XPDFImageKitMerge.h"

#include <string>

#include "agg2d.h"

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

} // namespace

int XImageFileDrawInContext(Agg2D &canvas, XPDFImageFile *item, WzTransform, bool)
{
    if (!item || !item->path) {
        return 0;
    }
    XPDFImageKitPicture picture(item->path, item->flipV);
    if (!picture.ok()) {
        return 0;
    }
    canvas.setImageResample(Agg2D::ResampleAlways);
    if (item->rotation != 0.0f) {
        // Restored as it was rather than through the inverse, which a
        // singular transform does not have.
        agg::trans_affine saved = canvas.transformCTM();
        canvas.concatTransformCTM(AGGMatrixFromWzTransform(item->transform));
        canvas.drawImage(picture.image(), 0.0, 0.0, 1.0, 1.0);
        canvas.setTransformCTM(saved);
    } else {
        WzRect frame = item->displayRect();
        canvas.drawImage(picture.image(), frame.origin.x, frame.origin.y, static_cast<double>(frame.origin.x) + frame.size.width, static_cast<double>(frame.origin.y) + frame.size.height);
    }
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
        XImageFileDrawInContext(canvas.canvas(), dynamic_cast<XPDFImageFile *>(item), WzTransformIdentity, false);
    }
    WzRect merged = WzRectIntersection(covered, canvas.pageRect());
    if (frame) {
        *frame = merged;
    }
    WzRect crop = canvas.pixelRect(merged);
    if (crop.size.width <= 0) {
        return nullptr;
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
