#ifndef XPDF_IMAGE_KIT_CLIP_H
#define XPDF_IMAGE_KIT_CLIP_H

// Clip paths of the image kit: whether a painted path shows at all inside
// the saved clip paths, and an exported image cut to them.
//
// Both work in page space (points of the page's display space, y
// downwards). The page transform maps the PDF page coordinates that the clip
// paths' own transforms deliver into page space; the scale transform maps
// page space to canvas pixels. The context size is the page size, each side
// rounded up. Clipped pictures are RGBA PNG files
// "IMG_<key>_Cliped_<random>.PNG" (the export's file-name rule; "Cliped"
// stands for a null or empty key).

#include "WzGeometry.h"
#include "WzTransform.h"

class WzArray;
class WzPath;
class WzString;
class XPDFImageFileCache;

// `path` when it may show, null when it cannot: the test works on bounding
// boxes only. The clip region's box is the intersection of the clip paths'
// boxes (each mapped by its own transform, then the page transform) within
// the page; when it is under one unit wide or high or misses the page, the
// path is hidden. Otherwise the box is written to `clipRect`, and the path
// (mapped by the page transform) shows when its box, widened to at least
// `minSize` each way, meets it. Null for a null path or a page under one
// pixel at the scale. The path transform is not used and `pictureSize` is
// not written.
WzPath *ClipPathInContextSize(WzSize contextSize, WzPath *path, float minSize, WzTransform scale, WzTransform pageTransform, WzTransform pathTransform, WzArray *clipPaths, WzRect *clipRect,
                              WzSize *pictureSize, const char *key, WzString *folder);

// The image file `imagePath`, drawn through `imageTransform` (unit square to
// page space; the file's first row at y = 1) and cut to the clip paths
// (non-zero rule): the very string given when the clip leaves the image
// (`imageRect`, its frame in page space) whole, or the page (or the canvas)
// is out of reach; a new autoreleased path of the clipped picture, cut down
// to the clip box; null when nothing of the image shows or the work fails.
// `clipRect` receives the clip box within the page once the image is drawn.
// `pictureSize` is not written. With a `cache`, the same file cut the same
// way gives the clipped picture made before, and the image's pixels are
// taken from its pixel store when it keeps them. An image of at least two
// pixels for each canvas pixel is averaged by blocks first (see
// XPDFImageKitPicture).
WzString *ClipImageInContextSize(WzSize contextSize, WzString *imagePath, WzTransform scale, WzTransform pageTransform, WzTransform imageTransform, WzRect imageRect, WzArray *clipPaths,
                                 WzRect *clipRect, WzSize *pictureSize, const char *key, WzString *folder, XPDFImageFileCache *cache = nullptr);

#endif
