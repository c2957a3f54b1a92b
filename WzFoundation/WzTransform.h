// 2-D affine transforms in single precision.
//
// Row-vector convention: a point (x, y) maps to
// (x·a + y·c + tx, x·b + y·d + ty); a PDF matrix [a b c d e f] is the
// transform {a, b, c, d, e, f}.  Angles are in radians unless a name says
// otherwise.
#pragma once

#include "WzGeometry.h"

struct WzTransform {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

inline constexpr WzTransform WzTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

WzTransform WzTransformMakeTranslation(float tx, float ty);
WzTransform WzTransformMakeScale(float sx, float sy);
WzTransform WzTransformMakeRotation(float angle);

// Translate, Scale and Rotate apply their own step first, then t.
WzTransform WzTransformTranslate(WzTransform t, float tx, float ty);
WzTransform WzTransformScale(WzTransform t, float sx, float sy);
WzTransform WzTransformRotate(WzTransform t, float angle);
// t1 applied first, then t2.
WzTransform WzTransformConcat(WzTransform t1, WzTransform t2);
// The inverse; the identity for a transform that has no finite inverse
// (zero determinant, non-finite entries), so no NaN or infinity leaks into
// coordinates computed from it.
WzTransform WzTransformInvert(WzTransform t);

bool WzTransformIsIdentity(WzTransform t);
bool WzTransformEqualToTransform(WzTransform t1, WzTransform t2);

// The point mapping used wherever coordinates are transformed.
WzPoint WzPointApplyAffineTransform(WzPoint p, WzTransform t);
// The smallest rectangle (non-negative size) holding r's mapped corners.
WzRect WzRectApplyAffineTransform(WzRect r, WzTransform t);

// Maps `from` onto `to` by scale and translation.
WzTransform WzTransformFromRect(WzRect from, WzRect to);
WzTransform WzTransformFromCTM(const float m[6]);
WzTransform WzTransformFromCTM(const double m[6]);
// A page-rotation transform for a page of `size`, angle in whole degrees.
WzTransform WzTransformFromSizeRotated(WzSize size, int degrees);

// "[%f, %f, %f, %f, %f, %f]" as a new autoreleased string.
WzString* WzStringFromWzTransform(WzTransform t);
// The identity whatever the text.
WzTransform WzTransformFromWzString(WzString* string);
