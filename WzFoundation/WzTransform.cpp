/*
 * Builds, combines and applies affine transforms in the row-vector convention, so composing means
 * multiplying with the first step on the left. The Make helpers return fresh matrices, the
 * Translate, Scale and Rotate helpers put their step in front of an existing transform, and
 * inversion falls back to the identity when no finite inverse exists. Rectangles are mapped
 * through their four corners, and page rotations are built from a size and whole degrees.
 */
#include "WzTransform.h"

#include <cmath>

#include "WzString.h"

WzTransform WzTransformMakeTranslation(float tx, float ty) { return {1.0f, 0.0f, 0.0f, 1.0f, tx, ty}; }

WzTransform WzTransformMakeScale(float sx, float sy) { return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}; }

WzTransform WzTransformMakeRotation(float angle)
{
    float s, c;
    // One sincosf call gives both values; {c, s, -s, c} sends (1, 0) to (cos, sin), a
    // counter-clockwise turn in a y-up space.
    sincosf(angle, &s, &c);
    return {c, s, -s, c, 0.0f, 0.0f};
}

WzTransform WzTransformTranslate(WzTransform t, float tx, float ty)
{
    // The offset goes through t's linear part first: with t a scale by 2 and (tx, ty) = (3, 4),
    // the new offset is (6, 8) plus t's own offset.
    return {t.a, t.b, t.c, t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

WzTransform WzTransformScale(WzTransform t, float sx, float sy)
{
    return {t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

WzTransform WzTransformRotate(WzTransform t, float angle)
{
    float s, c;
    sincosf(angle, &s, &c);
    return {c * t.a + s * t.c, c * t.b + s * t.d, c * t.c - s * t.a, c * t.d - s * t.b, t.tx, t.ty};
}

WzTransform WzTransformConcat(WzTransform t1, WzTransform t2)
{
    // Row-vector product t1·t2: with t1 a translation by (1, 0) and t2 a scale by 2, (0, 0) goes
    // to (1, 0) and then to (2, 0), matching tx = 1·2.
    return {t1.a * t2.a + t1.b * t2.c,         t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,         t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

static bool isFinite(WzTransform t)
{
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) &&
           std::isfinite(t.d) && std::isfinite(t.tx) && std::isfinite(t.ty);
}

WzTransform WzTransformInvert(WzTransform t)
{
    // k is the reciprocal of the determinant: a scale by 2 on both axes has determinant 4 and k =
    // 0.25, which gives a scale by 0.5.
    float k = 1.0f / (t.a * t.d - t.b * t.c);
    // A singular matrix (or one with non-finite entries) has no usable
    // inverse; its non-finite entries would end up as NaN lengths in the
    // written document.
    if (!std::isfinite(k))
        return WzTransformIdentity;
    WzTransform inverse = {t.d * k, -t.b * k, -t.c * k, t.a * k, (t.c * t.ty - t.d * t.tx) * k,
                           (t.b * t.tx - t.a * t.ty) * k};
    // A finite k can still give non-finite entries, for example when a product with a huge offset
    // overflows, so the result is checked as a whole.
    return isFinite(inverse) ? inverse : WzTransformIdentity;
}

bool WzTransformIsIdentity(WzTransform t) { return WzTransformEqualToTransform(t, WzTransformIdentity); }

bool WzTransformEqualToTransform(WzTransform t1, WzTransform t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
           t1.ty == t2.ty;
}

WzPoint WzPointApplyAffineTransform(WzPoint p, WzTransform t)
{
    return {p.x * t.a + p.y * t.c + t.tx, p.x * t.b + p.y * t.d + t.ty};
}

WzRect WzRectApplyAffineTransform(WzRect r, WzTransform t)
{
    float left = WzRectGetMinX(r), right = WzRectGetMaxX(r);
    float top = WzRectGetMinY(r), bottom = WzRectGetMaxY(r);
    // Every corner is mapped, because after a rotation or shear any corner can become the extreme
    // one.
    const WzPoint corners[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    WzPoint first = WzPointApplyAffineTransform(corners[0], t);
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (int i = 1; i < 4; i++) {
        WzPoint p = WzPointApplyAffineTransform(corners[i], t);
        minX = fminf(minX, p.x);
        maxX = fmaxf(maxX, p.x);
        minY = fminf(minY, p.y);
        maxY = fmaxf(maxY, p.y);
    }
    // Rect {0, 0, 2, 1} under the 90-degree rotation {0, 1, -1, 0} maps its corners to (0,0),
    // (0,2), (-1,0) and (-1,2), which gives origin (-1, 0) and size (1, 2).
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

WzTransform WzTransformFromRect(WzRect from, WzRect to)
{
    // from {5, 5, 100, 50} to {10, 20, 200, 100} gives a = d = 2 and offset (10 - 10, 20 - 10) =
    // (0, 10), so from's origin lands on to's origin.
    float a = to.size.width / from.size.width;
    float d = to.size.height / from.size.height;
    return {a, 0.0f, 0.0f, d, to.origin.x - from.origin.x * a, to.origin.y - from.origin.y * d};
}

WzTransform WzTransformFromCTM(const float m[6]) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }

WzTransform WzTransformFromCTM(const double m[6])
{
    return {(float)m[0], (float)m[1], (float)m[2], (float)m[3], (float)m[4], (float)m[5]};
}

WzTransform WzTransformFromSizeRotated(WzSize size, int degrees)
{
    // % keeps the sign of degrees, so -90 stays -90 and becomes 270 below, while 450 gives 90.
    int angle = degrees % 360;
    if (angle < 0)
        angle += 360;
    // The single-precision sine and cosine of 90 and 180 degrees: their
    // tiny residues stand where exact zeros would be.
    float sin90, cos90, sin180, cos180;
    sincosf((float)M_PI_2, &sin90, &cos90);
    sincosf((float)M_PI, &sin180, &cos180);
    switch (angle) {
    case 90:
        return {cos90, sin90, sin90, -cos90, 0.0f, 0.0f};
    case 180:
        return {cos180, -sin180, -sin180, -cos180, size.width, 0.0f};
    case 270:
        return {cos90, -sin90, -sin90, -cos90, size.width, size.height};
    default:
        // Every other angle, 0 included, gets the y-flip that maps (x, y) to (x, height - y).
        return {1.0f, 0.0f, -0.0f, -1.0f, 0.0f, size.height};
    }
}

WzString* WzStringFromWzTransform(WzTransform t)
{
    return _WzString("[%f, %f, %f, %f, %f, %f]", t.a, t.b, t.c, t.d, t.tx, t.ty);
}

WzTransform WzTransformFromWzString(WzString*) { return WzTransformIdentity; }
