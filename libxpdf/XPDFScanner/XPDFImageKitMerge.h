#ifndef XPDF_IMAGE_KIT_MERGE_H
#define XPDF_IMAGE_KIT_MERGE_H

// Composed pictures of the image kit: several image files drawn in order
// onto one transparent canvas the size of the page, cut down to what they
// cover and written as one RGBA PNG "IMG_<key>_ImagesMerged_<random>.PNG"
// (key by the export's file-name rule; a null key leaves that part empty).

#include "WzGeometry.h"
#include "WzTransform.h"

class Agg2D;
class GfxPath;
class GfxPattern;
class WzArray;
class WzString;
class XPDFImageFile;
class XPDFImageFileCache;
class XPDFImagePixelStore;

// Draws `items` (XPDFImageFile) in list order onto a canvas of the page
// `contextSize` at `scale`, later items over earlier ones; writes the frame
// of the picture in page space (the union of the items' rectangles cut to
// the page) to `frame`. The merged picture's path (autoreleased), or null
// for fewer than two items, a frame that leaves nothing, a canvas that
// cannot be had or a file that cannot be written. An item whose file cannot
// be read still counts towards the frame. The second transform is not used
// and `pictureSize` is not written. With a `cache`, the same items drawn
// the same way on the same canvas give the file merged before, and the
// items' pixels are taken from its pixel store when it keeps them. A
// picture of at least two pixels for each canvas pixel is averaged by
// blocks first (see XPDFImageKitPicture).
//
// With `draws` Visible an item that a later opaque picture paints over, an
// earlier drawing of an opaque picture drawn again later at the same place,
// and the earlier runs of a picture that comes back at one place after
// others more than a few times are not drawn (see MergePlan): a page that
// repeats its pictures costs what drawing each of them a few times does.
// Every draws the items as they come, the plain composition (the tests'
// reference), but for the copy of a drawing made just before, which is
// blended again or, opaque, left as it is.
enum class XPDFMergeDraws { Visible, Every };
WzString *MergeImageFiles(WzArray *items, WzSize contextSize, WzTransform scale, WzTransform, WzRect *frame, WzSize *pictureSize, const char *key, WzString *folder,
                          XPDFImageFileCache *cache = nullptr, XPDFMergeDraws draws = XPDFMergeDraws::Visible);

// Whether the picture at `path` is a stencil mask's bilevel picture: kept
// by the `store` as a stencil, or a 1-bit PNG of a palette with
// transparency as the kit writes stencils.
bool IsBilevelPictureFile(WzString *path, XPDFImagePixelStore *store);

// Draws one item onto a prepared canvas: into its frame, or through its
// transform into the unit square when its rotation is not 0 (the canvas
// transformation is restored after), the file's first row along unit y = 1
// as a page draws an image, whatever flipV says. 1 when drawn, 0 when the item, its
// path or its file cannot be used. The transform and flag are not used.
int XImageFileDrawInContext(Agg2D &canvas, XPDFImageFile *item, WzTransform, bool);

// Vector shapes and pattern-painted paths give no picture: always null,
// nothing drawn or written.
WzString *MergeShapePaths(WzArray *shapes, WzSize, WzTransform, WzTransform, bool, WzRect *, WzSize *, const char *, WzString *);
WzString *DrawPatternInContextSize(WzSize, GfxPath *, GfxPattern *, GfxPattern *, bool, bool, bool, WzTransform, WzTransform, WzTransform, WzArray *, WzRect *, WzSize *, const char *, WzString *);

#endif
