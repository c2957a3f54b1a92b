// Single-precision geometry values (points, sizes, vectors, rectangles,
// edge insets) and the free functions on rectangles.
//
// Rectangles may carry a negative width or height.  Functions that need
// edges normalise them (left = min of both x edges, right = max, and the
// same for y); accessors such as WzRectGetWidth return the stored values.
#pragma once

#include <cfloat>
#include <cmath>

class WzString;

struct WzPoint {
    float x;
    float y;
};

struct WzSize {
    float width;
    float height;
};

struct WzVector {
    float dx;
    float dy;
};

struct WzRect {
    WzPoint origin;
    WzSize size;
};

struct WzEdgeInsets {
    float top;
    float left;
    float bottom;
    float right;
};

// The edge argument of WzRectDivide.
enum WzRectEdge {
    WzRectMinXEdge = 0,
    WzRectMinYEdge = 1,
    WzRectMaxXEdge = 2,
    WzRectMaxYEdge = 3
};

inline constexpr WzPoint WzPointZero = {0.0f, 0.0f};
inline constexpr WzSize WzSizeZero = {0.0f, 0.0f};
inline constexpr WzVector WzVectorZero = {0.0f, 0.0f};
inline constexpr WzRect WzRectZero = {{0.0f, 0.0f}, {0.0f, 0.0f}};
inline constexpr WzRect WzRectNull = {{0.0f, 0.0f}, {-1.0f, -1.0f}};
inline constexpr WzRect WzRectInfinite = {{0.0f, 0.0f}, {FLT_MAX, FLT_MAX}};
inline constexpr WzEdgeInsets WzEdgeInsetsZero = {0.0f, 0.0f, 0.0f, 0.0f};

// b when b < a, otherwise a / a when a > b, otherwise b.
float WzMinF(float a, float b);
float WzMaxF(float a, float b);

// fminf and fmaxf as the C library works them out on this processor (the
// smaller or larger operand, the second of two that compare equal, so of
// two zeros the second; the other operand when one is NaN), without a
// call: the rectangle tests below run a few million times on a large page.
// Operands of which one is NaN go to the library itself.
inline float WzFMin(float a, float b)
{
    if (__builtin_expect(std::isunordered(a, b), 0))
        return fminf(a, b);
    return a < b ? a : b;
}

inline float WzFMax(float a, float b)
{
    if (__builtin_expect(std::isunordered(a, b), 0))
        return fmaxf(a, b);
    return a > b ? a : b;
}

// Accessors.
inline float WzRectGetMinX(WzRect r) { return WzFMin(r.origin.x, r.origin.x + r.size.width); }
inline float WzRectGetMaxX(WzRect r) { return WzFMax(r.origin.x, r.origin.x + r.size.width); }
inline float WzRectGetMinY(WzRect r) { return WzFMin(r.origin.y, r.origin.y + r.size.height); }
inline float WzRectGetMaxY(WzRect r) { return WzFMax(r.origin.y, r.origin.y + r.size.height); }
float WzRectGetMidX(WzRect r);
float WzRectGetMidY(WzRect r);
float WzRectGetWidth(WzRect r);
float WzRectGetHeight(WzRect r);

// Tests.
bool WzRectIsEmpty(WzRect r);     // width or height is 0
bool WzRectIsNull(WzRect r);      // width <= 0 and height <= 0
bool WzRectIsInfinite(WzRect r);  // any field at least FLT_MAX
inline bool WzRectContainsPoint(WzRect r, WzPoint p)  // edges included
{
    return WzRectGetMinX(r) <= p.x && p.x <= WzRectGetMaxX(r) && WzRectGetMinY(r) <= p.y &&
           p.y <= WzRectGetMaxY(r);
}
// True when the union of r1 and r2 equals r1 exactly (so a rectangle of
// negative size contains nothing, not even itself).
bool WzRectContainsRect(WzRect r1, WzRect r2);
// True when either origin lies within the other rectangle (edges included)
// or the intersection has a positive width and height.
bool WzRectIntersectsRect(WzRect r1, WzRect r2);
// WzRectIntersectsRect(a, b) || WzRectContainsRect(a, b) ||
// WzRectContainsRect(b, a), the page's overlap test, with the edges of
// each rectangle worked out once.
bool WzRectMeetsRect(WzRect a, WzRect b);
bool IsAlmostEquaPoint(WzPoint p, WzPoint q, float tolerance);
bool IsAlmostEqualRect(WzRect r1, WzRect r2, float tolerance);

// Operations.
// No rectangle is special: a union with WzRectZero takes in (0, 0).
inline WzRect WzRectUnion(WzRect r1, WzRect r2)
{
    float left = WzFMin(WzRectGetMinX(r1), WzRectGetMinX(r2));
    float top = WzFMin(WzRectGetMinY(r1), WzRectGetMinY(r2));
    float right = WzFMax(WzRectGetMaxX(r1), WzRectGetMaxX(r2));
    float bottom = WzFMax(WzRectGetMaxY(r1), WzRectGetMaxY(r2));
    return {{left, top}, {right - left, bottom - top}};
}
// WzRectZero unless the overlap has a positive width and height.
inline WzRect WzRectIntersection(WzRect r1, WzRect r2)
{
    float left = WzFMax(WzRectGetMinX(r1), WzRectGetMinX(r2));
    float top = WzFMax(WzRectGetMinY(r1), WzRectGetMinY(r2));
    float right = WzFMin(WzRectGetMaxX(r1), WzRectGetMaxX(r2));
    float bottom = WzFMin(WzRectGetMaxY(r1), WzRectGetMaxY(r2));
    float width = right - left;
    float height = bottom - top;
    if (width > 0.0f && height > 0.0f)
        return {{left, top}, {width, height}};
    return WzRectZero;
}
WzRect WzRectInset(WzRect r, float dx, float dy);
WzRect WzRectIntegral(WzRect r);  // each field roundf'ed
WzRect WzRectOffset(WzRect r, float dx, float dy);
WzRect WzRectStandardize(WzRect r);  // |width|, |height|, origin kept
// Kept for completeness of the rectangle API; writes neither output.
void WzRectDivide(WzRect r, WzRect* slice, WzRect* remainder, float amount,
                  WzRectEdge edge);

// Triangle tests used by the path shape tests.
bool WzIsTriangle(WzPoint p1, WzPoint p2, WzPoint p3, float tolerance);
bool WzIsContainTriangle(const WzPoint* points, int count, float tolerance,
                         bool closed);

// Text forms, each a new autoreleased string.
#define WZ_PAIR_FORMAT "{%f, %f}"
#define WZ_RECT_FORMAT "{{%f, %f}, {%f, %f}}"
#define WZ_EDGE_INSETS_FORMAT "{%f, %f, %f, %f}"
WzString* WzStringFromWzPoint(WzPoint p);
WzString* WzStringFromWzSize(WzSize s);
WzString* WzStringFromWzVector(WzVector v);
WzString* WzStringFromWzRect(WzRect r);
WzString* WzStringFromWzEdgeInsets(WzEdgeInsets insets);

// The parsers give the zero value of their record whatever the text.
WzPoint WzPointFromWzString(WzString* string);
WzSize WzSizeFromWzString(WzString* string);
WzVector WzVectorFromWzString(WzString* string);
WzRect WzRectFromWzString(WzString* string);
WzEdgeInsets WzEdgeInsetsFromWzString(WzString* string);
