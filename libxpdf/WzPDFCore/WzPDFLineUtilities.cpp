#include "WzPDFLineUtilities.h"

#include <cmath>

#include "WzArray.h"
#include "WzGeometryClass.h"
#include "WzPath.h"

namespace {

bool within1(float u, float v)
{
    return std::fabs(u - v) < 1.0f;
}

// The first `n` points of the array narrowed to single precision; false
// when an element is no boxed point.
bool firstPoints(WzArray* points, WzPoint* out, int n)
{
    for (int i = 0; i < n; i++) {
        WzPointClass* p = dynamic_cast<WzPointClass*>(points->objectAtIndex(i));
        if (!p)
            return false;
        out[i] = {float(p->x), float(p->y)};
    }
    return true;
}

// A quadrilateral of 4 to 6 points: its first four points.
bool quadrilateral(WzArray* points, WzPoint* p)
{
    if (!points || points->count < 4 || points->count > 6)
        return false;
    return firstPoints(points, p, 4);
}

// Side length: differences in single precision, root in double precision.
float sideLength(WzPoint a, WzPoint b)
{
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return float(std::sqrt(double(dx * dx + dy * dy)));
}

// Whether four corners are three distinct points that enclose an area.
bool isTriangle(const WzPoint* p)
{
    WzPoint distinct[4];
    int count = 0;
    for (int i = 0; i < 4; i++) {
        bool seen = false;
        for (int k = 0; k < count && !seen; k++)
            seen = distinct[k].x == p[i].x && distinct[k].y == p[i].y;
        if (!seen)
            distinct[count++] = p[i];
    }
    if (count != 3)
        return false;
    const double ax = double(distinct[1].x) - distinct[0].x, ay = double(distinct[1].y) - distinct[0].y;
    const double bx = double(distinct[2].x) - distinct[0].x, by = double(distinct[2].y) - distinct[0].y;
    return std::fabs(ax * by - ay * bx) > 1e-6;
}

WzPoint midpoint(WzPoint a, WzPoint b)
{
    return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
}

void addPoint(WzArray* array, WzPoint p)
{
    WzPointClass* boxed = new WzPointClass(p);
    array->addObject(boxed);
    boxed->release();
}

}  // namespace

float WzPDFLineUtilities::LineWidthApplyTransform(float width, WzTransform t)
{
    float w = (std::fabs(t.a * width + t.c * width) + std::fabs(t.b * width + t.d * width)) / 2.0f;
    // A NaN width (from a broken matrix) also becomes the thinnest line.
    return w >= 0.1f ? w : 0.1f;
}

float WzPDFLineUtilities::StrokeWidthAcrossPath(float width, WzTransform t, WzPath* path, float otherwise)
{
    if (!path)
        return otherwise;
    double ux = 0, uy = 0;
    bool found = false;
    // Whether the segment from `from` to `to` runs the way of the others
    // (one without length runs no way).
    auto along = [&](WzPoint from, WzPoint to) {
        const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
        const double length = std::hypot(dx, dy);
        if (!(length > 0))
            return std::isfinite(length) || length == 0;
        if (!found) {
            ux = dx / length;
            uy = dy / length;
            found = true;
            return true;
        }
        // Parallel within a thousandth of a radian, either way along.
        return std::fabs(ux * dy - uy * dx) <= 1e-3 * length;
    };
    WzPoint start = {0, 0}, last = {0, 0};
    for (int i = 0; i < path->count; i++) {
        const WzPathElement& e = path->elements[i];
        if (e.type == kWzPathElementTypeMoveToPoint) {
            start = last = e.points[0];
        } else if (e.type == kWzPathElementTypeAddLineToPoint) {
            if (!along(last, e.points[0]))
                return otherwise;
            last = e.points[0];
        } else if (e.type == kWzPathElementTypeCloseSubpath) {
            if (!along(last, start))
                return otherwise;
            last = start;
        } else {
            return otherwise;
        }
    }
    if (!found)
        return otherwise;
    const double det = std::fabs(double(t.a) * t.d - double(t.b) * t.c);
    const double across = std::hypot(double(t.a) * ux + double(t.c) * uy, double(t.b) * ux + double(t.d) * uy);
    const double shown = double(width) * det / across;
    if (!std::isfinite(shown) || !(across > 0))
        return otherwise;
    return shown >= 0.1 ? float(shown) : 0.1f;
}

bool WzPDFLineUtilities::IsVerticalLine(WzPoint p, WzPoint q)
{
    return within1(p.x, q.x) && !within1(p.y, q.y);
}

bool WzPDFLineUtilities::IsHorizontalLine(WzPoint p, WzPoint q)
{
    return within1(p.y, q.y) && !within1(p.x, q.x);
}

bool WzPDFLineUtilities::IsHorizontalRectange(WzArray* points)
{
    WzPoint p[4];
    if (!quadrilateral(points, p))
        return false;
    if (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x)
        return true;
    return p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
}

bool WzPDFLineUtilities::IsQuadrilateral2LinesParallel(WzArray* points)
{
    WzPoint p[4];
    if (!quadrilateral(points, p))
        return false;
    return (p[0].x == p[1].x && p[2].x == p[3].x) || (p[0].y == p[1].y && p[2].y == p[3].y) ||
           (p[3].x == p[0].x && p[1].x == p[2].x) || (p[3].y == p[0].y && p[1].y == p[2].y);
}

bool WzPDFLineUtilities::IsQuadrilateralLikeLine(WzArray* points, float tolerance)
{
    if (!IsQuadrilateral2LinesParallel(points))
        return false;
    if (tolerance < 1.0f)
        tolerance = 6.0f;
    WzPoint p[4];
    firstPoints(points, p, 4);
    // Three corners, one of them given twice (a triangle closed back to its
    // start): the small filled head of an arrow, drawn as a triangle, not
    // as a bar as wide as its base.
    if (isTriangle(p))
        return false;
    float s1 = sideLength(p[0], p[1]);
    float s2 = sideLength(p[1], p[2]);
    float s3 = sideLength(p[2], p[3]);
    float s4 = sideLength(p[3], p[0]);
    int shortSides = (s1 < tolerance) + (s2 < tolerance) + (s3 < tolerance) + (s4 < tolerance);
    if (shortSides <= 1)
        return false;
    return (s1 > s2 && s1 / s2 > 2.0f) || (s2 > s1 && s2 / s1 > 2.0f);
}

WzArray* WzPDFLineUtilities::ConvertRectangeToLine(WzArray* points, float* width)
{
    if (!points || (points->count != 4 && points->count != 5))
        return nullptr;
    WzPoint p[4];
    if (!firstPoints(points, p, 4))
        return nullptr;
    float s1 = sideLength(p[0], p[1]);
    float s2 = sideLength(p[1], p[2]);
    WzArray* line = new WzArray();
    if (s1 <= s2) {
        if (width)
            *width = s1;
        addPoint(line, midpoint(p[0], p[1]));
        addPoint(line, midpoint(p[2], p[3]));
    } else {
        if (width)
            *width = s2;
        addPoint(line, midpoint(p[0], p[3]));
        addPoint(line, midpoint(p[1], p[2]));
    }
    return line;
}

// The number of points an element of the type carries.
static int elementPointCount(const WzPathElement& e)
{
    if (e.type == kWzPathElementTypeMoveToPoint || e.type == kWzPathElementTypeAddLineToPoint)
        return 1;
    if (e.type == kWzPathElementTypeAddQuadCurveToPoint)
        return 2;
    if (e.type == kWzPathElementTypeAddCurveToPoint)
        return 3;
    return 0;
}

// The points of all elements of `path`; with `stopAtCurve`, an empty array
// as soon as a curve is met.
static WzArray* elementPoints(WzPath* path, bool stopAtCurve)
{
    WzArray* points = new WzArray();
    for (int i = 0; path && i < path->count; i++) {
        const WzPathElement& e = path->elements[i];
        const int n = elementPointCount(e);
        if (n > 1 && stopAtCurve) {
            points->removeAllObjects();
            break;
        }
        for (int k = 0; k < n; k++)
            addPoint(points, e.points[k]);
    }
    return points;
}

WzArray* WzPDFLineUtilities::WzPointArrayFromWzPath(WzPath* path)
{
    return elementPoints(path, false);
}

size_t WzPDFLineUtilities::PointCountOfPath(WzPath* path)
{
    size_t count = 0;
    for (int i = 0; path && i < path->count; i++)
        count += static_cast<size_t>(elementPointCount(path->elements[i]));
    return count;
}

WzArray* WzPDFLineUtilities::WzPointArrayFromWzPath_NoCurve(WzPath* path)
{
    return elementPoints(path, true);
}

WzPath* WzPDFLineUtilities::WzPathFromLinePointArray(WzArray* points)
{
    WzPath* path = new WzPath();
    if (!points)
        return path;
    for (int i = 0; i < points->count; i++) {
        WzPointClass* p = dynamic_cast<WzPointClass*>(points->objectAtIndex(i));
        if (!p)
            continue;
        if (path->count == 0)
            path->moveTo(float(p->x), float(p->y));
        else
            path->lineTo(float(p->x), float(p->y));
    }
    return path;
}
