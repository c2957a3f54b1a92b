// Line and quadrilateral tests on the points of painted paths, the
// conversions between a WzPath and the array of its points, and the line
// width under a transform.  Point arrays hold WzPointClass objects; their
// double coordinates are narrowed to single precision before comparing.
// Results that are new arrays or paths belong to the caller (not
// autoreleased).
#ifndef WZ_PDF_LINE_UTILITIES_H
#define WZ_PDF_LINE_UTILITIES_H

#include <cstddef>

#include "WzGeometry.h"
#include "WzTransform.h"

class WzArray;
class WzPath;

class WzPDFLineUtilities {
public:
    // (|a·w + c·w| + |b·w + d·w|) / 2, never below 0.1.
    static float LineWidthApplyTransform(float width, WzTransform t);
    // The width a stroke of `width` shows across the straight segments of
    // `path` (both in user space) where they all run one way, `t` mapping
    // user space to the page: a round pen under an unevenly scaled matrix
    // is an ellipse, as wide across a segment along u as
    // width·|det t| / |t·u| (a rule drawn 0.3 wide under a matrix scaling
    // x by 1.1 and y by 2.1 is 0.33 wide when it runs up the page and 0.63
    // when it runs across).  `otherwise` where the path curves, runs
    // several ways or has no length; never below 0.1.
    static float StrokeWidthAcrossPath(float width, WzTransform t, WzPath* path, float otherwise);
    // x within 1 and y not within 1.
    static bool IsVerticalLine(WzPoint p, WzPoint q);
    // y within 1 and x not within 1.
    static bool IsHorizontalLine(WzPoint p, WzPoint q);
    // 4 to 6 points whose first four form an axis-aligned rectangle, compared
    // exactly.
    static bool IsHorizontalRectange(WzArray* points);
    // 4 to 6 points of which two opposite sides of the first four are both
    // exactly vertical or both exactly horizontal.
    static bool IsQuadrilateral2LinesParallel(WzArray* points);
    // The quadrilateral is a thick line: two parallel sides, at least two
    // sides shorter than `tolerance` (6 when it is below 1), and one side
    // more than twice as long as its neighbour.
    static bool IsQuadrilateralLikeLine(WzArray* points, float tolerance);
    // The centre line of a thin rectangle of 4 or 5 points as a new array of
    // two points, its thickness through `width` (when not null); null for
    // any other number of points.
    static WzArray* ConvertRectangeToLine(WzArray* points, float* width);
    // A new array of the points of all elements (curve control points
    // included; a close adds nothing).
    static WzArray* WzPointArrayFromWzPath(WzPath* path);
    // The count of WzPointArrayFromWzPath(path), without building it.
    static size_t PointCountOfPath(WzPath* path);
    // As above for a path of straight elements; an empty array when the path
    // holds a curve.
    static WzArray* WzPointArrayFromWzPath_NoCurve(WzPath* path);
    // A new path moving to the first point and drawing a line to each
    // further one (no close); an empty path for no points.
    static WzPath* WzPathFromLinePointArray(WzArray* points);
};

#endif
