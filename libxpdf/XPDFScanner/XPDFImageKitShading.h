#ifndef XPDF_IMAGE_KIT_SHADING_H
#define XPDF_IMAGE_KIT_SHADING_H

// Shading pictures of the image kit: a shading fill rendered onto a
// transparent page canvas limited by the saved clip paths, cut down to the
// clip box and written as an RGBA PNG "IMG_<key>_Shading_<random>.PNG" (the
// export's file-name rule; "Shading" stands for a null or empty key).
//
// The canvas works in the PDF page coordinates of the clip paths' own
// transforms, y upwards (its rows run bottom-up); the rectangle handed back
// is reflected within the page height into page space (y downwards). Axial
// shadings are painted as a two-colour linear gradient between the colours
// at the ends of the domain, radial ones as a two-colour ring around the
// centre of the end circle, within the circles the shading extends to
// (Extend is read for radial shadings only); other kinds give a
// transparent picture.

#include "WzGeometry.h"
#include "WzTransform.h"

class Agg2D;
class GfxAxialShading;
class GfxPath;
class GfxShading;
class WzArray;
class WzString;
class XPDFImageFileCache;

// A shading picture has at most this many pixels: one that would have more
// at the scale asked for is drawn at a scale lowered alike in both
// directions until it has no more (a full 720 x 540 pt slide at 115 dpi
// rather than 300). A smooth fill loses nothing a word processor shows by
// it, scaling the picture up smoothly; only its clipped edges soften.
constexpr double kMaxShadingPixels = 1.0e6;

// The page-unit box the clip paths (each mapped by its own transform) leave
// of `page`: their bounds, curve control points included, met.
WzRect ImageKitClipPathsBounds(WzArray *clipPaths, WzRect page);
// `scale`, or `scale` shrunk alike in both directions so that a picture of
// `bounds` (page units) has at most kMaxShadingPixels pixels.
WzTransform ImageKitPictureScale(WzRect bounds, WzTransform scale);

// Renders `shading` on a canvas of the page `contextSize` at `scale` (or
// lower, see kMaxShadingPixels): a shading coordinate is mapped by
// `shadingTransform`, then by `transform`, then by the scale; each clip
// path by its own transform. Writes the frame
// of the picture in page space to `clipRect`. The new picture's path
// (autoreleased), or null for no shading, a transform without inverse (the
// shading would collapse onto a line), a page under one pixel or a canvas
// out of reach, a clip that leaves nothing of the page, or a file that
// cannot be written. `path` (an outline of the area) limits nothing and
// `pictureSize` is not written.  With a cache, a shading painted before
// with everything its picture follows from equal (page size, axis and
// colours, transforms, clips, key and folder) gives the earlier file.
WzString *DrawShadingInContextSize(WzSize contextSize, GfxPath *path, GfxShading *shading, WzTransform shadingTransform, WzTransform scale, WzTransform transform, WzArray *clipPaths,
                                   WzRect *clipRect, WzSize *pictureSize, const char *key, WzString *folder, XPDFImageFileCache *cache = nullptr);

// Paints a shading on a prepared canvas by its kind: axial (type 2) and
// radial (type 3) shadings are painted, the other kinds paint nothing. The path, transform, key and
// folder are not used.
void DrawShading(Agg2D &canvas, GfxPath *path, GfxShading *shading, WzTransform transform, const char *key, WzString *folder);
void DrawShading_AxialShFill(Agg2D &canvas, GfxPath *path, GfxAxialShading *shading, WzTransform transform, const char *key, WzString *folder);

#endif
