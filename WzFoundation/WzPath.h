// WzPath: a vector path of move, line, quadratic-curve, cubic-curve and close
// elements in single-precision page coordinates, with a fill rule and a
// transform that travels with the path (the path's own operations do not
// apply it).
//
// Building rules: a path starts with a move; of two moves in a row the
// second is refused; lines, curves and closes are refused on an empty path.
// A close element holds copies of the points of the element before it.
// Element storage starts at 4 elements and doubles; it never shrinks.
#ifndef WZ_PATH_H
#define WZ_PATH_H

#include <cstdint>
#include <string>

#include "WzGeometry.h"

#include "WzObject.h"
#include "WzTransform.h"

class WzArray;
class WzString;

typedef int32_t WzPathElementType;
enum : int32_t {
    kWzPathElementTypeMoveToPoint = 0,
    kWzPathElementTypeAddLineToPoint = 1,
    kWzPathElementTypeAddQuadCurveToPoint = 2,
    kWzPathElementTypeAddCurveToPoint = 3,
    kWzPathElementTypeCloseSubpath = 4
};

// Points used per kind: move, line: points[0] is the target; quadratic:
// control point, end point; cubic: two control points, end point; close:
// copies of all three points of the element before it.  Unused points carry
// no meaning.
struct WzPathElement {
    WzPathElementType type;
    WzPoint points[3];
};

// The number of points an element of this kind uses (closes: none of their
// own).
int WzPathElementUsedPointCount(WzPathElementType type);

// Fill rules of WzPath::fillMode.
enum : int32_t { kWzPathFillModeNonZero = 0, kWzPathFillModeEvenOdd = 1 };

class WzPath : public WzObject {
public:
    // An empty path: non-zero fill rule, identity transform.
    WzPath();
    // A copy of elements, fill mode and transform; a null `other` gives an
    // empty path.
    explicit WzPath(WzPath* other);
    ~WzPath() override;

    WzPath* copy() override;
    WzPath* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // ----- Building: true when the element was appended ---------------------
    bool moveTo(float x, float y);
    bool moveTo(WzPoint p);
    bool lineTo(float x, float y);
    bool lineTo(WzPoint p);
    bool quadCurveTo(float cx, float cy, float x, float y);
    bool quadCurveTo(WzPoint c, WzPoint p);
    bool curveTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    bool curveTo(WzPoint c1, WzPoint c2, WzPoint p);
    // The flag has no effect.
    bool close(bool flag = true);
    // A move to the origin and lines to the three other corners (no close).
    void addRect(WzRect r);
    // Appends all elements of `other`; an empty or null path changes nothing.
    void append(WzPath* other);
    // Makes room for count + n elements (0 -> 4, then doubling).
    void grow(int n);

    // ----- Editing in place ---------------------------------------------------
    // Maps the used points of every element except closes.
    void applyTransform(WzTransform t);
    // Moves every point of every element.
    void offset(float dx, float dy);

    // ----- Derived paths and texts --------------------------------------------
    // A new path owned by the caller: a copy with applyTransform(t).
    WzPath* copyPathByApplyTransform(WzTransform t);
    // A new array owned by the caller with one new path per sub-path (from
    // each move), each with the default fill mode and transform; quadratic
    // curves become the equivalent cubic curves.
    WzArray* getSubCGPaths();
    // Bounds of every element point, curve control points included;
    // WzRectZero for an empty path.  Computed once and kept until the path
    // changes through its own operations; code that writes `elements` or
    // `count` directly calls invalidateBounds() afterwards.
    WzRect boundingBox();
    void invalidateBounds();
    // Point 1 of the last element; false for an empty path.
    bool getCurrentPoint(float* x, float* y);
    // A new string owned by the caller with the VML path text, every
    // coordinate times `scale` written "%0.0f": "m" for a move that is
    // followed by a drawing element, "l", "c" (quadratics as the equivalent
    // cubic), "x" for a close.
    WzString* textString(float scale);
    // The same text appended to `text`; with `closeSubpaths` every subpath
    // that draws something ends in "x" (a fill closes its subpaths, and a
    // word processor fills none that is left open).
    void appendText(std::string& text, float scale, bool closeSubpaths = false);
    // Diagnostic text in a static buffer that the next call overwrites.
    const char* pathDescription();
    // The name of a kind; "" for any other value.
    static const char* WzPathElementTypeString(WzPathElementType type);

    // ----- Shape tests -----------------------------------------------------------
    // False exactly for a 4 to 6 element path holding a curve.  `rect` is
    // not written.
    bool isRect(WzRect* rect);
    // True when the last sub-path's outline turns at an angle that is not a
    // right angle (paths without curves of more than two elements).
    bool isHasRoundCorner(float tolerance);
    // True when a path of 3 to 6 elements holds a closed three-sided run
    // that is a triangle (tolerance 1.5; the argument has no effect).
    bool isContainTriangle(float tolerance);
    // True when a 3 to 5 element path of moves, lines and closes has exactly
    // three sides longer than `tolerance` that form a strict triangle.
    bool isTriangle(float tolerance);

    // ----- Curve helpers ------------------------------------------------------------
    static WzPoint GeneratePoint(float t, WzPoint p0, WzPoint p1);
    static WzPoint lineBezier(float t, WzPoint p0, WzPoint p1);
    static WzPoint GeneratePoint2(float t, WzPoint p0, WzPoint p1, WzPoint p2);
    static WzPoint quardaticBezier(float t, WzPoint p0, WzPoint p1, WzPoint p2);
    static WzPoint GeneratePoint3(float t, WzPoint p0, WzPoint p1, WzPoint p2, WzPoint p3);
    static WzPoint cubicBezier(float t, WzPoint p0, WzPoint p1, WzPoint p2, WzPoint p3);

    // Element storage; readers walk elements[0 .. count - 1].
    WzPathElement* elements;
    int count;
    int capacity;
    int lastMoveIndex;  // index of the most recent move
    int fillMode;       // kWzPathFillModeNonZero or kWzPathFillModeEvenOdd
    WzTransform transform;

private:
    WzRect computeBoundingBox() const;

    // The bounds boundingBox() last computed, valid while _boundsCount is
    // the element count they were computed for (-1: none).
    WzRect _bounds = WzRectZero;
    int _boundsCount = -1;

    bool appendElement(WzPathElementType type, WzPoint p1, WzPoint p2, WzPoint p3, int room);
};

// The antiderivative F(t) of the speed of the quadratic Bezier p0, p1, p2.
float CalculateCalculusValue(float t, WzPoint p0, WzPoint p1, WzPoint p2);
// The arc length of the quadratic Bezier p0, p1, p2; the chord length when
// the control point is the midpoint of the end points.
float GetCurveLenght(WzPoint p0, WzPoint p1, WzPoint p2);

#endif
