// Point, segment and rectangle predicates shared by path runs, page layout
// and table recognition.  All are stateless; tolerances are in points of the
// page's display space, and "within 1" means an absolute difference strictly
// below 1.
#ifndef WZ_PDF_GEOMETRY_H
#define WZ_PDF_GEOMETRY_H

#include "WzGeometry.h"

// The distance of a and b, in single precision.
float PointsDistance(WzPoint a, WzPoint b);
// The segment a-b is horizontal or vertical: x within 1 or y within 1.
bool isHVLine(WzPoint a, WzPoint b);
// p lies on the segment a-b (the two distances to the ends add up to the
// segment's length, give or take 1), or lies beyond one end of it, in line,
// no further than `tolerance` from that end.
bool IsAlmostPointOnRange(WzPoint p, WzPoint a, WzPoint b, float tolerance);
// Each difference of x, y, width and height is at most `tolerance`.
bool IsEqualRect(WzRect r, WzRect s, float tolerance);
// The length over which the parallel segments a1-a2 and b1-b2 overlap when
// both are vertical (or both horizontal) and some end of the one lies within
// `tolerance` of some end of the other across their direction; else 0.
float ParallelLineOverlapLength(WzPoint a1, WzPoint a2, WzPoint b1, WzPoint b2, float tolerance);

#endif
