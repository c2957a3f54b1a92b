/*
 * Decides, glyph by glyph, whether rotated text goes on in an open text box or text path, and
 * where the finished one lies on the page. A box snaps its rotation to a quarter turn and compares
 * upright reading-frame points. Each step is classed as same line, new paragraph or close, with a
 * count of blanks. Text paths instead measure along their exact rotation with cosine and sine.
 */
#include "WzDocxTextBoxGeometry.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The interval is open: 85 is not near 90, but 85.5 is.
bool Near(float rotation, float turn)
{
    return turn - 5 < rotation && rotation < turn + 5;
}

}  // namespace

// 357 gives 0 and 92 gives 90, while 5 itself and 45 come back unchanged.
float WzDocxTextBoxGeometry::RotationClass(float r)
{
    if (r < 5 || 355 < r) {
        return 0;
    }
    if (Near(r, 90)) {
        return 90;
    }
    if (Near(r, 180)) {
        return 180;
    }
    if (Near(r, 270)) {
        return 270;
    }
    return r;
}

// Display space has y downwards, so a clockwise quarter turn takes (x, y) to
// (−y, x).
WzPoint WzDocxTextBoxGeometry::ToReadingFrame(WzPoint p, float rotation)
{
    // This inverts the clockwise quarter turn: at 90 the page point (0, 10) becomes (10, 0), which
    // is ten along the reading line.
    if (rotation == 90) {
        return {p.y, -p.x};
    }
    if (rotation == 180) {
        return {-p.x, -p.y};
    }
    if (rotation == 270) {
        return {-p.y, p.x};
    }
    return p;
}

// Undoes ToReadingFrame case by case. Only the three class values turn a point, so callers pass
// rotations from RotationClass.
WzPoint WzDocxTextBoxGeometry::FromReadingFrame(WzPoint p, float rotation)
{
    if (rotation == 90) {
        return {-p.y, p.x};
    }
    if (rotation == 180) {
        return {-p.x, -p.y};
    }
    if (rotation == 270) {
        return {p.y, -p.x};
    }
    return p;
}

WzDocxTextBoxStep WzDocxTextBoxGeometry::NextStep(const WzPDFCTMInfo& expected, const WzPDFCTMInfo& info,
                                                  float rotation, WzSize blank, float lineStart, float wordGap)
{
    const WzPoint prevBase = ToReadingFrame({expected.outlineX[2], expected.outlineY[2]}, rotation);
    const WzPoint base = ToReadingFrame({info.outlineX[2], info.outlineY[2]}, rotation);
    const WzPoint prevTop = ToReadingFrame(expected.nextTopLeft, rotation);
    const WzPoint prevBottom = ToReadingFrame(expected.bottomLeft, rotation);
    const WzPoint top = ToReadingFrame(info.nextTopLeft, rotation);
    const WzPoint bottom = ToReadingFrame(info.bottomLeft, rotation);

    WzDocxTextBoxStep step;
    step.lineDistance = base.y - prevBase.y;
    step.gap = bottom.x - prevBottom.x;
    const float length = std::hypot(blank.width, blank.height);
    // A zero, tiny or non-finite blank counts as 1, which keeps g / E finite; a blank of (3, 4)
    // gives 5.
    step.blankWidth = std::isfinite(length) && length > 1 ? length : 1;
    step.lineHeight = std::round(std::fabs(prevTop.y - bottom.y));

    const float d = step.lineDistance;
    const float g = step.gap;
    const float e = step.blankWidth;
    // Non-finite distances leave the default kind, which is Close.
    if (!std::isfinite(d) || !std::isfinite(g)) {
        return step;  // Close
    }
    // A base line more than a point further down starts a paragraph only when the glyph begins no
    // further left than lineStart and lies within kMaxLineDistance; otherwise the box closes. With
    // lineStart 10, top.x 22 and d 14, the new paragraph is indented 12.
    if (d > 1) {
        if (top.x >= lineStart && d < kMaxLineDistance) {
            step.kind = WzDocxTextBoxStep_NewParagraph;
            step.indentLeft = top.x - lineStart;
        }
        return step;
    }
    // With E of 5, a gap of 22.5 closes the box. With a line height of 10, a step back of 7 closes
    // it too, because it is past 6.
    if (d <= -1 || g < -kMaxStepBack * step.lineHeight || g >= kMaxBlankGap * e) {
        return step;
    }
    step.kind = WzDocxTextBoxStep_SameLine;
    // With E of 5, g of 12 gives 2 blanks and g of −2 gives −1. g of 3 gives 0, raised to 1 when
    // wordGap is 2.
    const float n = std::floor(g / e);
    step.blanks = n < 0 ? -1 : (n > 255 ? 255 : (int)n);
    if (step.blanks == 0 && wordGap > 0 && g >= wordGap) step.blanks = 1;
    return step;
}

WzPoint WzDocxTextBoxGeometry::BoxAnchor(float left, float top, float height, float rotation)
{
    // At 180 the anchor uses the reading-frame bottom, top plus height, before turning back.
    return FromReadingFrame({left, rotation == 180 ? top + height : top}, rotation);
}

bool WzDocxTextBoxGeometry::TextPathContinues(const WzPDFCTMInfo& expected, const WzPDFCTMInfo& info,
                                              WzPoint start)
{
    const float a = WzPDFTwoPointDirectionAngle(start, info.nextTopLeft);
    return std::fabs(info.rotation - expected.rotation) <= 5 && info.flip == expected.flip &&
           std::fabs(info.rotation - a) <= 5;
}

int WzDocxTextBoxGeometry::TextPathBlanks(const WzPDFCTMInfo& expected, const WzPDFCTMInfo& info, float rotation,
                                          float blank, float wordGap)
{
    const double turn = std::isfinite(rotation) ? double(rotation) * kPi / 180.0 : 0.0;
    // The shift of the bottom-left point, projected on the reading direction. At 90 degrees only
    // the y shift counts, and a non-finite rotation measures along x.
    const double gap = (double(info.bottomLeft.x) - expected.bottomLeft.x) * std::cos(turn) +
                       (double(info.bottomLeft.y) - expected.bottomLeft.y) * std::sin(turn);
    const double e = std::isfinite(blank) && blank > 1 ? blank : 1;
    if (!std::isfinite(gap) || gap <= 0) return 0;
    // With a blank of 4, a gap of 18 reaches 4.5 blanks and parts the path.
    if (gap >= kMaxBlankGap * e) return -1;
    const int blanks = static_cast<int>(std::floor(gap / e));
    return blanks == 0 && wordGap > 0 && gap >= wordGap ? 1 : blanks;
}

WzRect WzDocxTextBoxGeometry::TextPathFrame(WzPoint start, WzPoint end, float height, float rotation)
{
    const float length = std::hypot(end.x - start.x, end.y - start.y);
    // Down the glyphs, on a page whose y grows downwards, is the reading
    // direction turned a quarter clockwise.
    const double turn = std::isfinite(rotation) ? double(rotation) * kPi / 180.0 : 0.0;
    const double half = double(height) * 0.5;
    // The centre lies half the height from the segment's middle along (−sin, cos). From (0, 0) to
    // (100, 0) at 0 degrees with height 10, the centre is (50, 5) and the frame is (0, 0, 100,
    // 10).
    const double cx = start.x + (end.x - start.x) * 0.5 - std::sin(turn) * half;
    const double cy = start.y + (end.y - start.y) * 0.5 + std::cos(turn) * half;
    return {{float(cx - length * 0.5), float(cy - half)}, {length, height}};
}
