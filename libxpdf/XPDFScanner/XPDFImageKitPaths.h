#ifndef XPDF_IMAGE_KIT_PATHS_H
#define XPDF_IMAGE_KIT_PATHS_H

// Path conversions of the image kit, between poppler's GfxPath, the
// foundation's WzPath and AGG's path storage, and WzTransform to AGG's
// matrix. No conversion maps the points: they are copied as they are
// (narrowed to float towards WzPath, widened to double away from it).
//
// A GfxSubpath keeps a curve as three points in a row with the curve flag
// set: two control points and the end point.

#include <vector>

#include <agg_path_storage.h>
#include <agg_trans_affine.h>

#include "WzTransform.h"

class GfxPath;
class WzArray;
class WzPath;
class XPDFClipPath;

// A new path owned by the caller (non-zero fill, identity transform); null
// for a null path. Subpaths of at most one point are left out when
// `skipSinglePoints` is set, empty ones always.
WzPath *WzPathFromGfxPath(const GfxPath *path, int skipSinglePoints);

// One new path (owned by the caller) per kept subpath, each with the
// default fill mode and transform; null for a null path.
WzArray *WzPathsFromGfxPath(const GfxPath *path, int skipSinglePoints);

// The clip paths saved in a graphics state (XPDFStateExtension): a new array
// owned by the caller with one path per entry that clips (W or W*), in
// order; entries saved by a plain n (type 0) are left out. Each path takes
// its entry's matrix as its transform and is even-odd for W*. An entry whose
// subpaths are all left out gives an empty path (it still clips everything
// away). Null for null.
WzArray *WzPathsFromGfxPaths(const std::vector<XPDFClipPath> *clips, int skipSinglePoints);

// A new GfxPath owned by the caller; null for null. A quadratic curve
// becomes the cubic that draws the same curve. With `closeSubpaths` every
// subpath is closed.
GfxPath *GfxPathFromWzPath(const WzPath *path, int closeSubpaths);

// AGG paths; empty for null. Fill mode, clip type and transforms are not
// used: callers hand the fill rule and matrix to the canvas themselves.
agg::path_storage AGGPathFromGfxPath(const GfxPath *path, int skipSinglePoints);
agg::path_storage AGGPathFromWzPath(const WzPath *path, int closeSubpaths);

// sx = a, shy = b, shx = c, sy = d, tx, ty.
agg::trans_affine AGGMatrixFromWzTransform(WzTransform t);
agg::trans_affine AGGMatrixFromMatrix(const agg::trans_affine &m);

#endif
