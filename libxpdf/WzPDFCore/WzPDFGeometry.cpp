/*
 * Implements the stateless point, segment and rectangle tests. Two axis helpers measure how much
 * two intervals overlap and whether segment ends lie close across the segments' direction.
 */
#include "WzPDFGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool within1(float u, float v)
{
    return std::fabs(u - v) < 1.0f;
}

// The shared length of [a1, a2] and [b1, b2] on one axis; 0 when apart or
// only touching.
float overlapOnAxis(float a1, float a2, float b1, float b2)
{
    float aMin = std::min(a1, a2), aMax = std::max(a1, a2);
    float bMin = std::min(b1, b2), bMax = std::max(b1, b2);
    if (bMin > aMax || aMin > bMax)
        return 0.0f;
    // The overlap is the sum of both lengths minus their joint span. [0,10] and [5,20] give 10 +
    // 15 - 20 = 5, and [0,5] and [5,10] give 0.
    return (aMax - aMin) + (bMax - bMin) - (std::max(aMax, bMax) - std::min(aMin, bMin));
}

// Some end of the one segment lies within `tolerance` of some end of the
// other across the direction of both.
bool endsClose(float a1, float a2, float b1, float b2, float tolerance)
{
    return std::fabs(a1 - b1) < tolerance || std::fabs(a1 - b2) < tolerance ||
           std::fabs(a2 - b1) < tolerance || std::fabs(a2 - b2) < tolerance;
}

}  // namespace

float PointsDistance(WzPoint a, WzPoint b)
{
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool isHVLine(WzPoint a, WzPoint b)
{
    return within1(a.x, b.x) || within1(a.y, b.y);
}

bool IsAlmostPointOnRange(WzPoint p, WzPoint a, WzPoint b, float tolerance)
{
    double d1 = std::hypot(double(p.x) - a.x, double(p.y) - a.y);
    double d2 = std::hypot(double(p.x) - b.x, double(p.y) - b.y);
    double d = std::hypot(double(a.x) - b.x, double(a.y) - b.y);
    // This on-segment test uses an absolute slack of 1 and ignores `tolerance`.
    if (std::fabs(d1 + d2 - d) < 1.0)
        return true;
    // A point beyond end a, in line with the segment, makes d1 + d equal d2. For a (0,0), b
    // (10,0), p (-3,0) this gives 3 + 10 - 13 = 0, so with tolerance 5 the point counts, since d1
    // = 3.
    if (std::fabs(d1 + d - d2) < tolerance)
        return d1 <= tolerance;
    if (std::fabs(d + d2 - d1) < tolerance)
        return d2 <= tolerance;
    return false;
}

bool IsEqualRect(WzRect r, WzRect s, float tolerance)
{
    return IsAlmostEqualRect(r, s, tolerance);
}

float ParallelLineOverlapLength(WzPoint a1, WzPoint a2, WzPoint b1, WzPoint b2, float tolerance)
{
    // A segment within 1 on both axes takes this vertical branch. If its ends miss here, the
    // horizontal test is never tried.
    if (within1(a1.x, a2.x) && within1(b1.x, b2.x)) {
        if (!endsClose(a1.x, a2.x, b1.x, b2.x, tolerance))
            return 0.0f;
        return overlapOnAxis(a1.y, a2.y, b1.y, b2.y);
    }
    if (within1(a1.y, a2.y) && within1(b1.y, b2.y)) {
        if (!endsClose(a1.y, a2.y, b1.y, b2.y, tolerance))
            return 0.0f;
        return overlapOnAxis(a1.x, a2.x, b1.x, b2.x);
    }
    return 0.0f;
}
