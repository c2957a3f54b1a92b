/*
 * Free functions on points and rectangles: reading edges and midpoints, testing emptiness,
 * containment and overlap, and returning shifted, inset, rounded or standardized copies. The file
 * also finds triangles in runs of points and formats values as strings. WzRectMeetsRect inlines
 * the intersection test and both containment tests, so it gives the same answers without the
 * calls.
 */
#include "WzGeometry.h"

#include <cmath>

#include "WzString.h"

// When the two values compare equal, or either one is NaN, a is returned.
float WzMinF(float a, float b) { return b < a ? b : a; }

// When the two values compare equal, or either one is NaN, b is returned.
float WzMaxF(float a, float b) { return a > b ? a : b; }

float WzRectGetMidX(WzRect r) { return r.origin.x + r.size.width / 2.0f; }

float WzRectGetMidY(WzRect r) { return r.origin.y + r.size.height / 2.0f; }

float WzRectGetWidth(WzRect r) { return r.size.width; }

float WzRectGetHeight(WzRect r) { return r.size.height; }

// Only an exact zero side counts, so a rectangle with negative width is not empty.
bool WzRectIsEmpty(WzRect r) { return r.size.width == 0.0f || r.size.height == 0.0f; }

// Both sides must be at most zero: width 0 with height 5 is empty but not null.
bool WzRectIsNull(WzRect r) { return r.size.width <= 0.0f && r.size.height <= 0.0f; }

bool WzRectIsInfinite(WzRect r)
{
    return r.size.width >= FLT_MAX || r.size.height >= FLT_MAX || r.origin.x >= FLT_MAX ||
           r.origin.y >= FLT_MAX;
}

bool WzRectContainsRect(WzRect r1, WzRect r2)
{
    // r2 lies inside r1 exactly when the union equals r1 in all four fields, compared without
    // tolerance.
    WzRect u = WzRectUnion(r1, r2);
    return u.origin.x == r1.origin.x && u.origin.y == r1.origin.y &&
           u.size.width == r1.size.width && u.size.height == r1.size.height;
}

bool WzRectIntersectsRect(WzRect r1, WzRect r2)
{
    // An origin inside the other rectangle decides the answer even when the overlap has no area.
    if (WzRectContainsPoint(r1, r2.origin) || WzRectContainsPoint(r2, r1.origin))
        return true;
    WzRect overlap = WzRectIntersection(r1, r2);
    return overlap.size.width > 0.0f && overlap.size.height > 0.0f;
}

bool WzRectMeetsRect(WzRect a, WzRect b)
{
    const float aMinX = WzRectGetMinX(a), aMaxX = WzRectGetMaxX(a);
    const float aMinY = WzRectGetMinY(a), aMaxY = WzRectGetMaxY(a);
    const float bMinX = WzRectGetMinX(b), bMaxX = WzRectGetMaxX(b);
    const float bMinY = WzRectGetMinY(b), bMaxY = WzRectGetMaxY(b);
    // WzRectIntersectsRect(a, b): an origin inside the other rectangle, or
    // an overlap of positive width and height.
    if ((aMinX <= b.origin.x && b.origin.x <= aMaxX && aMinY <= b.origin.y && b.origin.y <= aMaxY) ||
        (bMinX <= a.origin.x && a.origin.x <= bMaxX && bMinY <= a.origin.y && a.origin.y <= bMaxY))
        return true;
    // This value is negative when the rectangles are apart along x, and zero when they only touch.
    const float overlapWidth = WzFMin(aMaxX, bMaxX) - WzFMax(aMinX, bMinX);
    const float overlapHeight = WzFMin(aMaxY, bMaxY) - WzFMax(aMinY, bMinY);
    if (overlapWidth > 0.0f && overlapHeight > 0.0f)
        return true;
    // WzRectContainsRect both ways: the union, its operands in that order,
    // equal to the first rectangle.
    const auto unionIs = [](WzRect r, float left, float top, float right, float bottom) {
        return left == r.origin.x && top == r.origin.y && right - left == r.size.width &&
               bottom - top == r.size.height;
    };
    // These tests are reached only when the overlap has no area. They catch degenerate rectangles,
    // such as a zero-height b lying within a.
    return unionIs(a, WzFMin(aMinX, bMinX), WzFMin(aMinY, bMinY), WzFMax(aMaxX, bMaxX), WzFMax(aMaxY, bMaxY)) ||
           unionIs(b, WzFMin(bMinX, aMinX), WzFMin(bMinY, aMinY), WzFMax(bMaxX, aMaxX), WzFMax(bMaxY, aMaxY));
}

bool IsAlmostEquaPoint(WzPoint p, WzPoint q, float tolerance)
{
    // Each axis is checked on its own, inclusively, so the accepted region is a square, not a
    // circle.
    return fabsf(p.x - q.x) <= tolerance && fabsf(p.y - q.y) <= tolerance;
}

bool IsAlmostEqualRect(WzRect r1, WzRect r2, float tolerance)
{
    return IsAlmostEquaPoint(r1.origin, r2.origin, tolerance) &&
           fabsf(r1.size.width - r2.size.width) <= tolerance &&
           fabsf(r1.size.height - r2.size.height) <= tolerance;
}

WzRect WzRectInset(WzRect r, float dx, float dy)
{
    // Both sides shrink by the offset; when dx exceeds half the width, the width becomes negative
    // and is not clamped.
    return {{r.origin.x + dx, r.origin.y + dy},
            {r.size.width - 2.0f * dx, r.size.height - 2.0f * dy}};
}

WzRect WzRectIntegral(WzRect r)
{
    // roundf rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Origin and size
    // are rounded separately.
    return {{roundf(r.origin.x), roundf(r.origin.y)},
            {roundf(r.size.width), roundf(r.size.height)}};
}

WzRect WzRectOffset(WzRect r, float dx, float dy)
{
    return {{r.origin.x + dx, r.origin.y + dy}, r.size};
}

WzRect WzRectStandardize(WzRect r)
{
    // Only the sizes change: origin 10 with width -4 becomes origin 10 with width 4.
    return {r.origin, {fabsf(r.size.width), fabsf(r.size.height)}};
}

void WzRectDivide(WzRect, WzRect*, WzRect*, float, WzRectEdge) {}

static float distance(WzPoint a, WzPoint b)
{
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    return sqrtf(dx * dx + dy * dy);
}

bool WzIsTriangle(WzPoint p1, WzPoint p2, WzPoint p3, float tolerance)
{
    float s1 = distance(p1, p2);
    float s2 = distance(p2, p3);
    float s3 = distance(p3, p1);
    // With tolerance 1 and p1 equal to p2, s1 is 0 and the result is false. One short side among
    // s2 and s3 alone is still accepted.
    if (tolerance > 0.0f && (s1 < tolerance || (s2 < tolerance && s3 < tolerance)))
        return false;
    // The inequalities are not strict, so collinear points pass: (0,0), (1,0), (2,0) give 1, 1 and
    // 2, and 2 <= 2.
    return s3 <= s1 + s2 && s2 <= s1 + s3 && s1 <= s2 + s3;
}

bool WzIsContainTriangle(const WzPoint* points, int count, float tolerance, bool closed)
{
    if (points == nullptr)
        return false;
    if (closed) {
        // A closed three-sided run: point i + 3 returns to point i.
        for (int i = 0; i + 3 < count; i++) {
            if (IsAlmostEquaPoint(points[i], points[i + 3], 0.01f) &&
                WzIsTriangle(points[i], points[i + 1], points[i + 2], tolerance))
                return true;
        }
        return false;
    }
    // Any three consecutive points with no side rejected above count, collinear ones included.
    for (int i = 0; i + 2 < count; i++) {
        if (WzIsTriangle(points[i], points[i + 1], points[i + 2], tolerance))
            return true;
    }
    return false;
}

WzString* WzStringFromWzPoint(WzPoint p) { return _WzString(WZ_PAIR_FORMAT, p.x, p.y); }

WzString* WzStringFromWzSize(WzSize s) { return _WzString(WZ_PAIR_FORMAT, s.width, s.height); }

WzString* WzStringFromWzVector(WzVector v) { return _WzString(WZ_PAIR_FORMAT, v.dx, v.dy); }

WzString* WzStringFromWzRect(WzRect r)
{
    return _WzString(WZ_RECT_FORMAT, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

WzString* WzStringFromWzEdgeInsets(WzEdgeInsets insets)
{
    // The inset fields are formatted in the order top, left, bottom, right.
    return _WzString(WZ_EDGE_INSETS_FORMAT, insets.top, insets.left, insets.bottom, insets.right);
}

WzPoint WzPointFromWzString(WzString*) { return WzPointZero; }

WzSize WzSizeFromWzString(WzString*) { return WzSizeZero; }

WzVector WzVectorFromWzString(WzString*) { return WzVectorZero; }

WzRect WzRectFromWzString(WzString*) { return WzRectZero; }

WzEdgeInsets WzEdgeInsetsFromWzString(WzString*) { return WzEdgeInsetsZero; }
