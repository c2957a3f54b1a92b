#include <gtest/gtest.h>

#include <cmath>

#include "WzDocxTextBoxGeometry.h"

namespace {

// A glyph string of `size` whose base line is turned `rotation` degrees
// clockwise on the page, placed at the reading-frame point (x, y) of that
// rotation: x along the line, y down across the lines.
struct Turned {
    float rotation;
    WzPoint at(float x, float y) const
    {
        return WzDocxTextBoxGeometry::FromReadingFrame({x, y}, rotation);
    }
    WzPDFCTMInfo glyph(float x, float y, float size = 10) const
    {
        const double r = rotation * 3.141592653589793 / 180.0;
        const float c = (float)std::cos(r), s = (float)std::sin(r);
        const WzPoint o = at(x, y);
        // Base line along (cos, sin), ascent towards (sin, −cos): upright
        // text in a display space whose y runs down, turned clockwise.
        const WzTransform t = {c, s, s, -c, o.x, o.y};
        return WzPDFTransformGetFontCTMInfo(t, size, 0.8f, -0.2f);
    }
};

const float kTurns[] = {90, 180, 270};

TEST(WzDocxTextBoxGeometryTest, RotationClassesKeepTheirBoundsOpen)
{
    const struct {
        float r, cls;
    } cases[] = {{0, 0},     {4.9f, 0},   {5, 5},       {355, 355},   {355.1f, 0}, {85, 85},  {85.1f, 90},
                 {94.9f, 90}, {95, 95},   {175.5f, 180}, {184.9f, 180}, {266, 270},  {274, 270}, {30, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(WzDocxTextBoxGeometry::RotationClass(c.r), c.cls) << c.r;
    }
}

TEST(WzDocxTextBoxGeometryTest, ReadingFrameTurnsBackExactly)
{
    for (float r : kTurns) {
        const WzPoint p = {12.25f, -7.5f};
        const WzPoint q = WzDocxTextBoxGeometry::ToReadingFrame(WzDocxTextBoxGeometry::FromReadingFrame(p, r), r);
        EXPECT_EQ(q.x, p.x) << r;
        EXPECT_EQ(q.y, p.y) << r;
        // The glyph's own base line reads towards +x, its ascent towards −y.
        const WzPDFCTMInfo g = Turned{r}.glyph(40, 60);
        const WzPoint base = WzDocxTextBoxGeometry::ToReadingFrame({g.outlineX[2], g.outlineY[2]}, r);
        const WzPoint top = WzDocxTextBoxGeometry::ToReadingFrame(g.nextTopLeft, r);
        EXPECT_NEAR(base.x, 40, 1e-3) << r;
        EXPECT_NEAR(base.y, 60, 1e-3) << r;
        EXPECT_NEAR(top.y, 52, 1e-3) << r;
    }
}

// The next line of an unmirrored box lies on the descent side of the first
// at every turn: a positive line distance and a new paragraph with the
// pitch, indented by its start.
TEST(WzDocxTextBoxGeometryTest, FollowingLineAtEveryTurn)
{
    for (float r : kTurns) {
        const Turned t{r};
        const WzPDFCTMInfo expected = t.glyph(130, 100);
        const float lineStart = WzDocxTextBoxGeometry::ToReadingFrame(t.glyph(100, 100).nextTopLeft, r).x;
        const struct {
            float x, y;
            WzDocxTextBoxStepKind kind;
            float indent;
        } cases[] = {
            {100, 112, WzDocxTextBoxStep_NewParagraph, 0},  // d = 12
            {105, 112, WzDocxTextBoxStep_NewParagraph, 5},  // indented by 5
            {99, 112, WzDocxTextBoxStep_Close, 0},          // starts left of the box
            {100, 195.5f, WzDocxTextBoxStep_NewParagraph, 0},
            {100, 196, WzDocxTextBoxStep_Close, 0},  // d = 96
            {100, 200, WzDocxTextBoxStep_Close, 0},
            {100, 80, WzDocxTextBoxStep_Close, 0},  // a line above
        };
        for (const auto& c : cases) {
            const WzDocxTextBoxStep step =
                WzDocxTextBoxGeometry::NextStep(expected, t.glyph(c.x, c.y), r, {2.5f, 0}, lineStart);
            EXPECT_EQ(step.kind, c.kind) << r << " at " << c.x << "," << c.y;
            if (c.kind == WzDocxTextBoxStep_NewParagraph) {
                EXPECT_NEAR(step.lineDistance, c.y - 100, 1e-3) << r;
                EXPECT_NEAR(step.indentLeft, c.indent, 1e-3) << r;
            }
        }
    }
}

// Gaps along the line in blank widths E and line heights v.  The blank is
// handed over as the display transform maps it; a blank lying along x at a
// quarter turn still has its length.
TEST(WzDocxTextBoxGeometryTest, GapTableAtEveryTurn)
{
    for (float r : kTurns) {
        const Turned t{r};
        const WzPDFCTMInfo expected = t.glyph(130, 100);
        const float e = 2.5f;
        const float v = std::round(std::fabs(-8.0f - 2.0f));  // top of the line to the bottom of a glyph
        const struct {
            float gap;
            WzDocxTextBoxStepKind kind;
            int blanks;
        } cases[] = {
            {0, WzDocxTextBoxStep_SameLine, 0},         {0.99f * e, WzDocxTextBoxStep_SameLine, 0},
            {2.2f * e, WzDocxTextBoxStep_SameLine, 2},  {4.4f * e, WzDocxTextBoxStep_SameLine, 4},
            {4.6f * e, WzDocxTextBoxStep_Close, 0},     {-0.5f * v, WzDocxTextBoxStep_SameLine, -1},
            {-0.7f * v, WzDocxTextBoxStep_Close, 0},    {300 * e, WzDocxTextBoxStep_Close, 0},
        };
        for (WzSize blank : {WzSize{e, 0}, WzSize{0, e}}) {
            for (const auto& c : cases) {
                const WzDocxTextBoxStep step =
                    WzDocxTextBoxGeometry::NextStep(expected, t.glyph(130 + c.gap, 100), r, blank, 100);
                EXPECT_EQ(step.kind, c.kind) << r << " gap " << c.gap;
                EXPECT_NEAR(step.gap, c.gap, 1e-3) << r;
                EXPECT_NEAR(step.blankWidth, e, 1e-4) << r;
                EXPECT_EQ(step.lineHeight, v) << r;
                if (c.kind == WzDocxTextBoxStep_SameLine) {
                    EXPECT_EQ(step.blanks, c.blanks) << r << " gap " << c.gap;
                }
            }
        }
    }
}

// A gap of at least the word gap (a string shown by an operator of its own)
// is one blank even under a blank's width; more blanks are counted as ever.
TEST(WzDocxTextBoxGeometryTest, WordGapMakesAtLeastOneBlank)
{
    const struct {
        float gap, wordGap;
        int blanks;
    } cases[] = {
        {0.9f, 0, 0}, {0.9f, 0.8f, 1}, {0.7f, 0.8f, 0}, {5.1f, 0.8f, 2}, {-0.5f, 0.8f, -1},
    };
    for (float r : kTurns) {
        const Turned t{r};
        for (const auto& c : cases) {
            const WzDocxTextBoxStep step = WzDocxTextBoxGeometry::NextStep(
                t.glyph(130, 100), t.glyph(130 + c.gap, 100), r, {2.5f, 0}, 100, c.wordGap);
            EXPECT_EQ(step.kind, WzDocxTextBoxStep_SameLine) << r << " gap " << c.gap;
            EXPECT_EQ(step.blanks, c.blanks) << r << " gap " << c.gap << " word gap " << c.wordGap;
        }
    }
}

TEST(WzDocxTextBoxGeometryTest, BlankWidthIsAtLeastOneAndNumbersBreakTheBox)
{
    const Turned t{90};
    const WzPDFCTMInfo expected = t.glyph(130, 100);
    WzDocxTextBoxStep step = WzDocxTextBoxGeometry::NextStep(expected, t.glyph(131.5f, 100), 90, {0, 0}, 100);
    EXPECT_EQ(step.blankWidth, 1);
    EXPECT_EQ(step.kind, WzDocxTextBoxStep_SameLine);
    EXPECT_EQ(step.blanks, 1);
    WzPDFCTMInfo broken = t.glyph(131, 100);
    broken.outlineX[2] = NAN;
    step = WzDocxTextBoxGeometry::NextStep(expected, broken, 90, {2, 0}, 100);
    EXPECT_EQ(step.kind, WzDocxTextBoxStep_Close);
}

// The anchor the writer places the box by, with the box as wide as the text
// height across its lines, holds the glyph boxes of both lines.
TEST(WzDocxTextBoxGeometryTest, AnchorPutsTheWrittenBoxOverTheGlyphs)
{
    for (float r : kTurns) {
        const Turned t{r};
        const WzPDFCTMInfo first = t.glyph(100, 100);
        const WzPDFCTMInfo second = t.glyph(100, 112);
        const WzPoint top = WzDocxTextBoxGeometry::ToReadingFrame(first.nextTopLeft, r);
        const float height = 10 + 12;  // first line's size, then the pitch
        const float length = 40;       // along the lines
        const WzPoint anchor = WzDocxTextBoxGeometry::BoxAnchor(top.x, top.y, height, r);
        // The writer's placement: right and top at 90 and 180, left and
        // bottom at 270; width across the lines at quarter turns.
        WzRect box;
        if (r == 90) {
            box = {{anchor.x - height, anchor.y}, {height, length}};
        } else if (r == 270) {
            box = {{anchor.x, anchor.y - length}, {height, length}};
        } else {
            box = {{anchor.x - length, anchor.y}, {length, height}};
        }
        for (const WzPDFCTMInfo& g : {first, second}) {
            for (WzPoint p : {g.nextTopLeft, g.bottomLeft}) {
                EXPECT_GE(p.x, box.origin.x - 0.01f) << r;
                EXPECT_LE(p.x, box.origin.x + box.size.width + 0.01f) << r;
                EXPECT_GE(p.y, box.origin.y - 0.01f) << r;
                EXPECT_LE(p.y, box.origin.y + box.size.height + 0.01f) << r;
            }
        }
    }
}

TEST(WzDocxTextBoxGeometryTest, TextPathContinuesWithinFiveDegreesAndTheSameFlip)
{
    const auto at = [](float rotation, WzPoint p, bool flip = false) {
        WzPDFCTMInfo info;
        info.rotation = rotation;
        info.flip = flip;
        info.nextTopLeft = p;
        return info;
    };
    const WzPoint start = {0, 0};
    const double r30 = 30 * 3.141592653589793 / 180;
    const WzPoint on30 = {(float)(20 * std::cos(r30)), (float)(20 * std::sin(r30))};
    EXPECT_TRUE(WzDocxTextBoxGeometry::TextPathContinues(at(30, {}), at(33, on30), start));
    EXPECT_TRUE(WzDocxTextBoxGeometry::TextPathContinues(at(30, {}), at(35, on30), start));
    EXPECT_FALSE(WzDocxTextBoxGeometry::TextPathContinues(at(30, {}), at(35.5f, on30), start));
    EXPECT_FALSE(WzDocxTextBoxGeometry::TextPathContinues(at(30, {}), at(30, on30, true), start));
    EXPECT_FALSE(WzDocxTextBoxGeometry::TextPathContinues(at(30, {}), at(30, {20, -20}), start));
    // No wrapping of the angle: 359 and 1 split.
    EXPECT_FALSE(WzDocxTextBoxGeometry::TextPathContinues(at(359, {}), at(1, {20, 0}), start));
}

// The writer turns a text path's frame about its centre, so the frame is
// centred where the turned glyphs' box is: half its height below the top
// edge's middle, across the reading direction. A seal's characters round a
// ring, centred as if upright, stood up to four points outside the ring.
TEST(WzDocxTextBoxGeometryTest, TextPathFrameIsCentredOnTheTurnedGlyphsBox)
{
    struct Case {
        WzPoint start, end;
        float rotation;
        WzPoint centre;
    } cases[] = {
        {{10, 10}, {40, 10}, 0, {25, 16}},                       // upright: the box hangs below its top edge
        {{10, 10}, {10, 40}, 90, {4, 25}},                       // reading down: the glyphs' foot is to the left
        {{40, 10}, {10, 10}, 180, {25, 4}},                      // upside down
        {{10, 10}, {40, 50}, 53.1301f, {25 - 4.8f, 30 + 3.6f}},  // a 3-4-5 slope
    };
    for (const Case& c : cases) {
        const WzRect f = WzDocxTextBoxGeometry::TextPathFrame(c.start, c.end, 12, c.rotation);
        SCOPED_TRACE(c.rotation);
        EXPECT_NEAR(f.size.width, std::hypot(c.end.x - c.start.x, c.end.y - c.start.y), 1e-3);
        EXPECT_FLOAT_EQ(f.size.height, 12);
        EXPECT_NEAR(f.origin.x + f.size.width / 2, c.centre.x, 1e-3);
        EXPECT_NEAR(f.origin.y + f.size.height / 2, c.centre.y, 1e-3);
    }
}

}  // namespace
