/*
 * Places a run of text on the page from its transform, font size, ascent and descent. Points of
 * the glyph box are mapped through the transform with Apply. Directions between them give rotation
 * and shear in degrees from 0 up to 360, and distances give the font size. The two update
 * functions then move a WzPDFCTMInfo's left edge or widen its right edge.
 */
#include "WzPDFCTMInfo.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// The affine map of the transform: (u, v) goes to (a u + c v + tx, b u + d v + ty).
WzPoint Apply(WzTransform t, float u, float v)
{
    return {u * t.a + v * t.c + t.tx, u * t.b + v * t.d + t.ty};
}

// Into 0 up to 360; fmod keeps a huge or odd value from looping.
float InRange(float degrees)
{
    if (!std::isfinite(degrees)) {
        return 0;
    }
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) {
        r += 360.0f;
    }
    if (r >= 360.0f) {  // a residue that rounds up to 360 in float
        r -= 360.0f;
    }
    return r;
}

float Direction(WzPoint p, WzPoint q)
{
    // Degrees counterclockwise from the positive x axis: (0, 0) to (0, 1) gives 90, and (0, 0) to
    // (0, -1) gives -90, then 270.
    const double radians = std::atan2((double)q.y - p.y, (double)q.x - p.x);
    return InRange((float)(radians * 180.0 / kPi));
}

float Length(WzPoint p, WzPoint q)
{
    return std::hypot(q.x - p.x, q.y - p.y);
}

void Normalise(float* ascent, float* descent)
{
    // Scales the pair so that ascent minus descent is 1: 1.6 and -0.4 (span 2) become 0.8 and
    // -0.2. A span of 0 or one that is not finite falls back to that pair.
    const float span = *ascent - *descent;
    if (span == 0 || !std::isfinite(span)) {
        *ascent = 0.8f;
        *descent = -0.2f;
    } else if (span != 1.0f) {
        *ascent /= span;
        *descent /= span;
    }
}

float AtLeast3(float length)
{
    return (std::isnan(length) || length < 3) ? 3 : length;
}

}  // namespace

WzTransform WzPDFTransformGetTransfromForRotatedPage(WzSize size, int rotation)
{
    return WzTransformFromSizeRotated(size, rotation);
}

namespace {

// The box of a glyph string shown under T: its top, origin and bottom along
// T's y axis and the end of the base line's unit.
struct GlyphBox {
    WzPoint top, origin, bottom, end;

    GlyphBox(WzTransform t, float s, float ascent, float descent)
        : top(Apply(t, 0, ascent * s)), origin(Apply(t, 0, 0)), bottom(Apply(t, 0, descent * s)), end(Apply(t, 1, 0))
    {
    }
    // With the identity transform, size 10, ascent 0.8 and descent -0.2, the frame is {{0, 8}, {1,
    // -10}}: a negative height, as rectangles allow.
    WzRect frame() const { return {{origin.x, top.y}, {end.x - origin.x, bottom.y - top.y}}; }
};

}  // namespace

WzRect WzPDFTransformGetFontCTMFrame(WzTransform t, float fontSize, float ascent, float descent)
{
    Normalise(&ascent, &descent);
    return GlyphBox(t, fontSize, ascent, descent).frame();
}

WzPDFCTMInfo WzPDFTransformGetFontCTMInfo(WzTransform t, float fontSize, float ascent, float descent)
{
    Normalise(&ascent, &descent);
    const float s = fontSize;
    const GlyphBox box(t, s, ascent, descent);
    const WzPoint top = box.top;
    const WzPoint origin = box.origin;
    const WzPoint bottom = box.bottom;
    const WzPoint end = box.end;
    const WzPoint farTop = Apply(t, s, ascent * s);
    const WzPoint farBottom = Apply(t, s, descent * s);

    WzPDFCTMInfo info;
    info.flip = false;
    info.rotation = Direction(origin, end);
    const WzPoint outline[5] = {top, top, origin, bottom, bottom};
    for (int i = 0; i < 5; ++i) {
        info.outlineX[i] = outline[i].x;
        info.outlineY[i] = outline[i].y;
    }
    info.xLeft = origin.x;
    info.xRight = end.x;
    info.yLeft = origin.y;
    info.yRight = end.y;
    info.frame = box.frame();
    info.nextTopLeft = top;
    info.bottomLeft = bottom;
    // Under the identity at size 10, both the baseline run and the top-to-bottom span are 10;
    // anything under 3, or NaN, becomes 3.
    info.fontSize = {AtLeast3(Length(bottom, farBottom)), AtLeast3(Length(farTop, farBottom))};
    return info;
}

WzSize WzPDFTransformGetFontSize(WzTransform t, float fontSize, float ascent, float descent)
{
    const float s = fontSize;
    const WzPoint bottom = Apply(t, 0, descent * s);
    const WzPoint farTop = Apply(t, s, ascent * s);
    const WzPoint farBottom = Apply(t, s, descent * s);
    return {Length(bottom, farBottom), Length(farTop, farBottom)};
}

WzRect WzPDFTransformGetFontFrame(WzTransform t1, WzTransform t2, float fontSize, float ascent,
                                  float descent)
{
    Normalise(&ascent, &descent);
    const float s = fontSize;
    // A size of 0 or less swaps the roles, so top and bottom come from t2 and the end point from
    // t1.
    const WzTransform first = s > 0 ? t1 : t2;
    const WzTransform second = s > 0 ? t2 : t1;
    const WzPoint top = Apply(first, 0, ascent * s);
    const WzPoint bottom = Apply(first, 0, descent * s);
    const WzPoint end = Apply(second, 0, 0);
    return {top, {std::fabs(end.x - top.x), std::fabs(bottom.y - top.y)}};
}

float WzPDFTransformGetShear(WzTransform t, float, float rotation)
{
    // With the identity and rotation 0, the direction from (1, 1) to (1, 0) is 270.
    const float slant = Direction(Apply(t, 1, 1), Apply(t, 1, 0));
    return std::round(InRange(slant - rotation));
}

float WzPDFTransformGetRotation(WzTransform t, float, float, float)
{
    return Direction(Apply(t, 0, 0), Apply(t, 1, 0));
}

bool WzPDFTransformGetFlip(WzTransform, float, float, float)
{
    return false;
}

WzTransform _WzPDFTransformGetFontTransform(WzTransform t, float)
{
    return t;
}

float WzPDFTwoPointDirectionAngle(WzPoint p, WzPoint q)
{
    return std::round(Direction(p, q));
}

int RectPointIndex(WzPoint p, WzPoint q)
{
    if (p.x <= q.x) {
        return p.y <= q.y ? 0 : 1;
    }
    return p.y > q.y ? 2 : 3;
}

WzPDFCTMInfo WzPDFCTMInfo_UpdateWithNewTextWidthFront(WzPDFCTMInfo info, float newWidth)
{
    // The text grows at its front. Widening from 10 to 14 moves xLeft, the frame's x and both left
    // points 4 to the left, while xRight stays.
    const float diff = newWidth - info.frame.size.width;
    info.xLeft -= diff;
    info.frame.origin.x -= diff;
    info.nextTopLeft.x -= diff;
    info.bottomLeft.x -= diff;
    info.frame.size.width = newWidth;
    return info;
}

WzPDFCTMInfo WzPDFCTMInfo_AddSpaceBehind(WzPDFCTMInfo info, float blankWidth)
{
    info.frame.size.width += blankWidth;
    info.xRight = info.xLeft + info.frame.size.width;
    return info;
}
