#include "XPDFImageKitClip.h"

#include <algorithm>
#include <string>

#include "agg2d.h"

#include "WzArray.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFImageKitCanvas.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKitExport.h"
#include "XPDFImageKitPaths.h"
#include "XPDFImageKitPicture.h"

namespace {

// The box of a copy of `path` mapped by `transform`.
WzRect mappedBox(WzPath *path, WzTransform transform)
{
    WzPath *mapped = path->copyPathByApplyTransform(transform);
    WzRect box = mapped->boundingBox();
    mapped->release();
    return box;
}

bool underOneUnit(WzRect r)
{
    return !(r.size.width >= 1.0f) || !(r.size.height >= 1.0f);
}

// The intersection of `within` and the clip paths' boxes (each mapped by
// its own transform, then the page transform).
WzRect clipBox(WzRect within, WzArray *clipPaths, WzTransform pageTransform)
{
    WzRect clip = within;
    for (int64_t i = 0; clipPaths && i < clipPaths->count; ++i) {
        WzPath *clipPath = dynamic_cast<WzPath *>(clipPaths->objectAtIndex(static_cast<int>(i)));
        if (clipPath) {
            clip = WzRectIntersection(clip, mappedBox(clipPath, WzTransformConcat(clipPath->transform, pageTransform)));
        }
    }
    return clip;
}

} // namespace

WzPath *ClipPathInContextSize(WzSize contextSize, WzPath *path, float minSize, WzTransform scale, WzTransform pageTransform, WzTransform, WzArray *clipPaths, WzRect *clipRect, WzSize *,
                              const char *, WzString *)
{
    double width = 0;
    double height = 0;
    if (!path || !XPDFImageKitCanvas::ScaledSize(contextSize, scale, &width, &height)) {
        return nullptr;
    }
    const WzRect page = {WzPointZero, XPDFImageKitCanvas::RoundedPageSize(contextSize)};
    WzRect clip = clipBox(page, clipPaths, pageTransform);
    if (underOneUnit(clip) || !WzRectIntersectsRect(clip, page)) {
        return nullptr;
    }
    clip = WzRectIntersection(clip, page);
    if (clipRect) {
        *clipRect = clip;
    }
    WzRect box = mappedBox(path, pageTransform);
    box.size.width = std::max(box.size.width, minSize);
    box.size.height = std::max(box.size.height, minSize);
    return WzRectContainsRect(clip, box) || WzRectIntersectsRect(clip, box) ? path : nullptr;
}

WzString *ClipImageInContextSize(WzSize contextSize, WzString *imagePath, WzTransform scale, WzTransform pageTransform, WzTransform imageTransform, WzRect imageRect, WzArray *clipPaths,
                                 WzRect *clipRect, WzSize *, const char *key, WzString *folder, XPDFImageFileCache *cache)
{
    if (!imagePath || imagePath->byteLength() == 0) {
        return nullptr;
    }
    // Everything the cut picture and its clip box follow from.
    std::string cacheKey;
    if (cache) {
        cacheKey = XPDFImageFileCache::Key("C")
                       .add(contextSize)
                       .add(imagePath)
                       .add(scale)
                       .add(pageTransform)
                       .add(imageTransform)
                       .add(imageRect)
                       .addPaths(clipPaths)
                       .add(folder)
                       .text();
        WzRect cachedRect = WzRectZero;
        if (WzString *path = cache->fileForKey(cacheKey, &cachedRect)) {
            if (clipRect) {
                *clipRect = cachedRect;
            }
            return path;
        }
    }
    // An image wholly outside the clip paths' boxes shows nothing.
    if (clipPaths && clipPaths->count > 0 && WzRectIsEmpty(clipBox(imageRect, clipPaths, pageTransform))) {
        return nullptr;
    }
    XPDFImageKitCanvas canvas;
    if (canvas.open(contextSize, scale, false) != XPDFImageKitCanvas::Status::Ready) {
        // Too small to cut, or a canvas out of reach: the image stays whole.
        return imagePath;
    }
    // The page's canvas only measures the clip's box: the picture is drawn
    // on a window of it.
    const WzRect page = canvas.pageRect();
    WzRect bounds = canvas.clipTo(clipPaths, pageTransform, true) ? canvas.clipBounds() : page;
    if (underOneUnit(bounds) || !WzRectIntersectsRect(bounds, page)) {
        return nullptr;
    }
    if (WzRectContainsRect(bounds, imageRect)) {
        return imagePath;
    }
    // What the clip leaves of the image, grown out to whole units as the
    // clip box is: nothing at all leaves the image out, and only that part
    // of the page is drawn and written.
    const WzRect clipped = WzRectIntersection(bounds, page);
    const WzRect visible = XPDFImageKitCanvas::WholeUnits(WzRectIntersection(clipped, imageRect));
    if (!(visible.size.width > 0.0f) || !(visible.size.height > 0.0f)) {
        return nullptr;
    }
    XPDFImageKitPicture picture(imagePath, true, cache ? &cache->pixels() : nullptr, XPDFImageKitPicture::DrawnSize(WzTransformConcat(imageTransform, scale)));
    if (!picture.ok()) {
        return nullptr;
    }
    const WzRect crop = canvas.pixelRect(clipped);
    if (clipRect) {
        *clipRect = clipped;
    }
    if (crop.size.width <= 0) {
        return nullptr;
    }
    if (canvas.isWholeCanvas(crop)) {
        return imagePath;
    }
    const WzRect shown = WzRectIntersection(visible, clipped);
    XPDFImageKitCanvas window;
    if (window.openWindow(contextSize, scale, canvas.pixelRect(shown)) != XPDFImageKitCanvas::Status::Ready) {
        return nullptr;
    }
    window.clipTo(clipPaths, pageTransform);
    Agg2D &agg = window.canvas();
    agg.concatTransformCTM(AGGMatrixFromWzTransform(imageTransform));
    picture.draw(agg, 0.0, 0.0, 1.0, 1.0);
    // Nothing of the image within the clip itself (only within its box)
    // shows nothing either.
    if (!window.anyAlpha()) {
        return nullptr;
    }
    if (clipRect) {
        *clipRect = shown;
    }
    WzString *path = window.writePNG(WzRect{WzPointZero, {static_cast<float>(window.width()), static_cast<float>(window.height())}}, false,
                                     ImageKitNewFilePath(folder, key, "Cliped", "Cliped", "PNG"));
    if (cache && path) {
        cache->setFileForKey(cacheKey, path, shown);
    }
    return path;
}
