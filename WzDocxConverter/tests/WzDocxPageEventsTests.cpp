/*
 * Checks the static helpers of WzDocxPageEvents with table-driven cases. Each case feeds plain
 * values (strings, floats, matrices, rectangles or a small file) and asserts the decision or value
 * that comes back. Most tables sit on both sides of a rule's boundary, such as a 5 degree route
 * window or a 2 degree slant window. One seeded random test asks KeptTextLine for an x range on a
 * text line, then builds the glyph transform in float and checks that positions outside that range
 * fall off the page. The fixture empties the shared WzGarbager after every test, and text() lets
 * cases pass either a string or null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "GfxState.h"

#include "WzDocxPageEvents.h"
#include "WzGarbager.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFFont.h"
#include "XPDFStateExtension.h"

namespace {

class WzDocxPageEventsTest : public ::testing::Test {
protected:
    // Emptying the shared garbager after every test drops whatever was handed to it, so no test
    // starts with another test's leftovers.
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// A null C string stays null rather than becoming a WzString, so cases can check how a missing
// glyph or font name is treated.
WzString* text(const char* chars)
{
    return chars ? WzString::withChars(chars) : nullptr;
}

// Both values are used to push non-finite numbers through the checks; comparisons with NaN are
// always false, so a helper must test for it explicitly.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(WzDocxPageEventsTest, GlyphTextFilterBeforeAndAfterTheFirstMainTextGlyph)
{
    struct Case {
        const char* glyph;
        bool before;
        bool dropped;
    };
    // The table shows that spaces and an empty string are dropped only before the first main-text
    // glyph and kept after it. Tabs, newlines and control bytes are dropped in both positions,
    // while null and letters are kept in both.
    const Case cases[] = {
        {" ", true, true},       {"\t", true, true},      {"\n", true, true},     {"\x01", true, true},
        {"  ", true, true},      {" \t\n", true, true},   {"", true, true},       {"A", true, false},
        {nullptr, true, false},  {" ", false, false},     {"  ", false, false},   {"\t", false, true},
        {"\x1f", false, true},   {"A", false, false},     {nullptr, false, false}, {"\xc2\xa0", true, false},
        // DEL and the C1 controls show nothing either; the letters about
        // them stay.
        {"\x7f", false, true},   {"\x7f", true, true},    {"\xc2\x80", false, true}, {"\xc2\x9f", false, true},
        {"~", false, false},     {"\xc2\xa1", false, false},
    };
    for (const Case& c : cases) {
        // The failure message prints "(null)" for a missing glyph, because streaming a null char
        // pointer is undefined.
        EXPECT_EQ(WzDocxPageEvents::IsGlyphTextDropped(text(c.glyph), c.before), c.dropped)
            << (c.glyph ? c.glyph : "(null)") << " before " << c.before;
    }
}

TEST_F(WzDocxPageEventsTest, GlyphRouteByBaseLineDirection)
{
    struct Case {
        float rotation;
        WzDocxGlyphRoute route;
    };
    // Strictly less than 5 degrees off a quarter turn snaps: near 0 or 360 to main text, near 90,
    // 180 or 270 to a text box. Exactly 5 off, or anything farther, goes to a text path: 4.9 is
    // main text but 5.0 is a path, and 85.1 is a box but 85.0 is a path.
    const Case cases[] = {
        {0, WzDocxGlyphRoute_MainText},     {4.9f, WzDocxGlyphRoute_MainText},   {5.0f, WzDocxGlyphRoute_TextPath},
        {85.0f, WzDocxGlyphRoute_TextPath}, {85.1f, WzDocxGlyphRoute_TextBox},  {90, WzDocxGlyphRoute_TextBox},
        {95.0f, WzDocxGlyphRoute_TextPath}, {180, WzDocxGlyphRoute_TextBox},    {175, WzDocxGlyphRoute_TextPath},
        {270, WzDocxGlyphRoute_TextBox},    {275, WzDocxGlyphRoute_TextPath},   {355.0f, WzDocxGlyphRoute_TextPath},
        {355.1f, WzDocxGlyphRoute_MainText}, {45, WzDocxGlyphRoute_TextPath},
    };
    for (const Case& c : cases) {
        // The first argument is false here, so only the rotation decides the route.
        EXPECT_EQ(WzDocxPageEvents::RouteForGlyph(false, c.rotation), c.route) << c.rotation;
    }
    // A mirrored glyph makes a text path whatever its direction.
    EXPECT_EQ(WzDocxPageEvents::RouteForGlyph(true, 0), WzDocxGlyphRoute_TextPath);
    EXPECT_EQ(WzDocxPageEvents::RouteForGlyph(true, 90), WzDocxGlyphRoute_TextPath);
}

TEST_F(WzDocxPageEventsTest, MainTextGlyphMustHaveItsMiddleOnThePage)
{
    // A glyph box from x 10 to 20 and from y 5 (ascent side) to 17 (descent
    // side), moved; the page is 100 x 200.
    struct Case {
        const char* what;
        float dx, dy;
        bool kept;
    };
    // The glyph box is 10..20 across and 5..17 down, so its middle is at x 15, y 11, and a middle
    // lying exactly on an edge still counts as on the page. For example, dy -11 puts the middle at
    // y 0 and keeps the glyph, while -11.1 puts it at -0.1 and drops it. Likewise dx 85.1 moves
    // the x middle to 100.1, past the width of 100.
    const std::vector<Case> cases = {
        {"inside", 0, 0, true},
        {"touching the top and left edges", -10, -5, true},
        {"crossing the top edge", 0, -10, true},           // box -5..7, middle 1
        {"middle on the top edge", 0, -11, true},          // box -6..6
        {"mostly above the page", 0, -11.1f, false},
        {"crossing the bottom edge", 0, 188, true},        // box 193..205, middle 199
        {"middle on the bottom edge", 0, 189, true},
        {"mostly below the page", 0, 189.1f, false},
        {"crossing the left edge", -14, 0, true},          // base line -4..6
        {"mostly left of the page", -15.1f, 0, false},
        {"crossing the right edge", 84, 0, true},          // base line 94..104
        {"mostly right of the page", 85.1f, 0, false},
    };
    const WzSize page = {100, 200};
    for (const Case& c : cases) {
        // Only xLeft, xRight and outlineY 0 and 4 are set; the rest of the default-constructed
        // info must not change the outcome.
        WzPDFCTMInfo info;
        info.xLeft = 10 + c.dx;
        info.xRight = 20 + c.dx;
        info.outlineY[0] = 5 + c.dy;
        info.outlineY[4] = 17 + c.dy;
        EXPECT_EQ(WzDocxPageEvents::IsMainTextGlyphOnPage(info, page), c.kept) << c.what;
    }
    WzPDFCTMInfo lost;
    // A NaN on the descent side makes every comparison false, and the glyph is then reported as
    // off the page rather than kept.
    lost.outlineY[4] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(WzDocxPageEvents::IsMainTextGlyphOnPage(lost, page));
}

// The line positions a glyph of a string may be kept at: under random text
// matrices, CTMs and page transforms (turned, mirrored, scaled up and down,
// the upright Type 3 turn or not), every glyph placed outside them by more
// than a thousandth of its position has a frame, worked out in single
// precision as the page parser works it out, that misses the page.
TEST_F(WzDocxPageEventsTest, GlyphsOutsideTheKeptLineMissThePage)
{
    // The fixed seed makes all 3000 rounds the same on every run, so a failure names a round that
    // can be replayed.
    std::mt19937 random(60);
    std::uniform_real_distribution<double> unit(-1, 1);
    // The matrix's first column is the x axis scaled by sx and turned by the angle. The second
    // column is the vector (shear, 1) scaled by sy and turned by the same angle. One time in five
    // sx is negated to mirror the matrix, and the translation is spread over plus or minus shift.
    const auto randomMatrix = [&](double scaleSpread, double shift, double m[6]) {
        // One time in three the angle is an exact quarter turn, so axis-aligned matrices, where
        // the frame edges line up with the page edges, are drawn often.
        const double angle = random() % 3 == 0 ? (random() % 4) * M_PI / 2 : unit(random) * M_PI;
        const double sx = std::pow(10.0, unit(random) * scaleSpread) * (random() % 5 == 0 ? -1 : 1);
        const double sy = std::pow(10.0, unit(random) * scaleSpread);
        const double shear = random() % 4 == 0 ? unit(random) : 0;
        m[0] = sx * std::cos(angle);
        m[1] = sx * std::sin(angle);
        m[2] = sy * (shear * std::cos(angle) - std::sin(angle));
        m[3] = sy * (shear * std::sin(angle) + std::cos(angle));
        m[4] = unit(random) * shift;
        m[5] = unit(random) * shift;
    };
    int skipped = 0, bounded = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        double tm[6], ctm[6];
        // The text matrix scales over 10^-2..10^2 and the CTM over 10^-1..10^1, so their product
        // ranges from ten-thousand times smaller to ten-thousand times larger.
        randomMatrix(2, 800, tm);
        randomMatrix(1, 800, ctm);
        // Each page side lies between 100 and 1000 points.
        const WzSize pageSize = {static_cast<float>(100 + 900 * std::fabs(unit(random))), static_cast<float>(100 + 900 * std::fabs(unit(random)))};
        // The three page transforms are a plain y flip, a flip of a page turned 90 degrees, and a
        // flip that also halves the scale and shifts x by 3.
        const WzTransform pages[] = {{1, 0, 0, -1, 0, pageSize.height}, WzTransformFromSizeRotated(pageSize, 90), {0.5f, 0, 0, -0.5f, 3, pageSize.height}};
        const WzTransform page = pages[random() % 3];
        // Half the lines sit near the origin (within 10) and half far out (within 5000), so lines
        // well off the page are tested too.
        const double lineY = unit(random) * (random() % 2 ? 10 : 5000);
        const float size = static_cast<float>(std::pow(10.0, unit(random) * 2));
        // One time in four the ascent or descent is zero, so frames with no height above or below
        // the base line are covered.
        const float ascent = random() % 4 == 0 ? 0.0f : static_cast<float>(std::fabs(unit(random)) * 1.2);
        const float descent = random() % 4 == 0 ? 0.0f : static_cast<float>(-std::fabs(unit(random)) * 0.5);
        const bool upright = random() % 3 == 0;
        double from = 0, to = 0;
        // For finite input the call must succeed. An infinite from or to means the line is
        // unbounded on that side, and bounded counts the rounds with at least one finite edge.
        ASSERT_TRUE(WzDocxPageEvents::KeptTextLine(tm, ctm, page, lineY, size, ascent, descent, pageSize, &from, &to));
        bounded += std::isfinite(from) || std::isfinite(to) ? 1 : 0;
        std::vector<double> xs;
        for (double edge : {from, to}) {
            if (!std::isfinite(edge)) continue;
            for (double k : {-1.0, 1.0}) {
                // The probes sit just past the thousandth tolerance, 1 percent off, 1 unit off and
                // at tiny absolute steps on both sides of each edge. Probes that land inside the
                // tolerance are passed over by the test below.
                xs.push_back(edge + k * (1e-3 * std::fabs(edge) + 1e-9));
                xs.push_back(edge + k * (1.001e-3 * std::fabs(edge) + 1e-6));
                xs.push_back(edge + k * std::fabs(edge) * 0.01);
                xs.push_back(edge + k * 1);
                for (double tiny : {1e-7, 1e-5, 1e-3, 0.1}) xs.push_back(edge + k * tiny);
            }
        }
        // Far positions up to 1e12 check that the range still holds where float rounding of the
        // translation is coarse.
        for (double far : {1e3, 1e5, 1e7, 1e9, 1e12}) {
            xs.push_back(far);
            xs.push_back(-far);
        }
        for (int i = 0; i < 8; ++i) xs.push_back(unit(random) * 3000);
        for (const double x : xs) {
            // The slack is a thousandth of the probe's own x, not of the edge. Only x strictly
            // outside from minus room to to plus room is checked.
            const double room = 1e-3 * std::fabs(x);
            if (!(x < from - room || x > to + room)) {
                continue;
            }
            // The counter goes up for every probe checked, that is, every x outside the kept
            // range.
            ++skipped;
            // The glyph transform is composed as translation to (x, lineY), then text matrix, then
            // the optional y flip, then CTM, then page transform, all in float.
            WzTransform line = WzTransformConcat(WzTransformMakeTranslation(static_cast<float>(x), static_cast<float>(lineY)), WzTransformFromCTM(tm));
            if (upright) {
                line = WzTransformScale(line, 1, -1);
            }
            const WzTransform t = WzTransformConcat(WzTransformConcat(line, WzTransformFromCTM(ctm)), page);
            // A probe so far out that the float transform overflows is left out, since its frame
            // has no finite edges to compare with the page.
            if (!WzDocxPageEvents::IsFiniteTransform(t)) {
                continue;
            }
            const WzRect frame = WzPDFTransformGetFontCTMFrame(t, size, ascent, descent);
            // The frame comes from the transform, size, ascent and descent, and must miss the page
            // rectangle that starts at the origin.
            EXPECT_FALSE(WzRectIntersectsRect({WzPointZero, pageSize}, frame)) << "x " << x << " kept " << from << " to " << to;
        }
    }
    // These floors make sure the random rounds really produced bounded lines and many checked
    // probes, so the test cannot pass with nothing checked.
    EXPECT_GT(bounded, 2000);
    EXPECT_GT(skipped, 20000);
    // Numbers that are not numbers bound nothing.
    const double bad[6] = {1, 0, 0, kNaN, 0, 0};
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    double from = 0, to = 0;
    // A NaN in the text matrix, or an infinite line y on the next line, makes the call fail
    // instead of returning a range.
    EXPECT_FALSE(WzDocxPageEvents::KeptTextLine(bad, identity, WzTransformIdentity, 0, 12, 0.8f, -0.2f, {612, 792}, &from, &to));
    EXPECT_FALSE(WzDocxPageEvents::KeptTextLine(identity, identity, WzTransformIdentity, kInf, 12, 0.8f, -0.2f, {612, 792}, &from, &to));
    // A line across the page: from its left edge, less the glyph's unit, to
    // its right edge, with room to spare.
    ASSERT_TRUE(WzDocxPageEvents::KeptTextLine(identity, identity, WzTransformIdentity, 100, 12, 0.8f, -0.2f, {612, 792}, &from, &to));
    // With identity matrices the page spans x 0..612. The tolerances of 0.1 and 0.2 leave room for
    // the small slack added to each edge.
    EXPECT_NEAR(from, -1, 0.1);
    EXPECT_NEAR(to, 613, 0.2);
    // A line above the page keeps nothing, whatever x.
    ASSERT_TRUE(WzDocxPageEvents::KeptTextLine(identity, identity, WzTransformIdentity, 900, 12, 0.8f, -0.2f, {612, 792}, &from, &to));
    // An empty range is reported as from greater than to with a true return, not as a failure: y
    // 900 lies past the page height of 792.
    EXPECT_GT(from, to);
}

TEST_F(WzDocxPageEventsTest, NonFiniteValuesAreTold)
{
    // A transform, rectangle, CTM info or path fails the check as soon as any one of its numbers
    // is infinite or NaN.
    EXPECT_TRUE(WzDocxPageEvents::IsFiniteTransform(WzTransformIdentity));
    EXPECT_FALSE(WzDocxPageEvents::IsFiniteTransform({1, 0, 0, kInf, 0, 0}));
    EXPECT_FALSE(WzDocxPageEvents::IsFiniteTransform({1, 0, 0, 1, kNaN, 0}));
    EXPECT_FALSE(WzDocxPageEvents::IsFiniteRect({{0, 0}, {kInf, 1}}));

    WzPDFCTMInfo info;
    EXPECT_TRUE(WzDocxPageEvents::IsFiniteCTMInfo(info));
    info.outlineY[3] = kNaN;
    EXPECT_FALSE(WzDocxPageEvents::IsFiniteCTMInfo(info));
    // The info is reset between checks so the NaN in outlineY does not hide whether nextTopLeft is
    // checked on its own.
    info = WzPDFCTMInfo();
    info.nextTopLeft.x = kInf;
    EXPECT_FALSE(WzDocxPageEvents::IsFiniteCTMInfo(info));

    // The path is created with new and given back with release(). The infinite point is added
    // after close, so points after a close are checked too.
    WzPath* path = new WzPath();
    path->moveTo(0, 0);
    path->curveTo(1, 1, 2, 2, 3, 3);
    path->close();
    EXPECT_TRUE(WzDocxPageEvents::IsFinitePath(path));
    path->lineTo(kInf, 3);
    EXPECT_FALSE(WzDocxPageEvents::IsFinitePath(path));
    path->release();
    // A null path counts as finite, so callers with no path are not turned away.
    EXPECT_TRUE(WzDocxPageEvents::IsFinitePath(nullptr));
}

TEST_F(WzDocxPageEventsTest, RunPropertyNamesSizeAndColour)
{
    // A colour component of 0x8000 is half of 0x10000 and is expected to come out as the byte 128,
    // while a full 0x10000 gives 255.
    const int grey[3] = {0x8000, 0x8000, 0x8000};
    // The angle of 90 passed here matches the upright slant in the italic cases below, and this
    // run comes out not italic.
    WzDocx_RPr subset =
        WzDocxPageEvents::RunPropertyForGlyph(text("ABCDEF+Foo-Bold"), nullptr, 0, 0, 12, 90, grey);
    // The name cleaned: no subset tag, the style in the flags.
    EXPECT_STREQ(subset.fontName, "Foo");
    EXPECT_STREQ(subset.ascii, "Foo");
    EXPECT_STREQ(subset.eastAsia, "Foo");
    EXPECT_STREQ(subset.replaceFonts[3], "Foo");
    EXPECT_TRUE(subset.bold);
    EXPECT_FALSE(subset.italic);
    EXPECT_FLOAT_EQ(subset.sz, 12);
    EXPECT_EQ(subset.color.red, 128);
    EXPECT_EQ(subset.color.green, 128);
    EXPECT_EQ(subset.color.blue, 128);
    EXPECT_EQ(subset.color.alpha, 255);
    EXPECT_FLOAT_EQ(subset.scale, 100);

    const int black[3] = {0, 0, 0};
    // When a replacement font is given, it goes to replaceFonts[0] while the PDF name stays in
    // fontName and hAnsi. The size of 2.9 is raised to the floor of 3.
    WzDocx_RPr replaced =
        WzDocxPageEvents::RunPropertyForGlyph(text("Foo"), text("Liberation Sans"), 0, 0, 2.9f, 90, black);
    EXPECT_STREQ(replaced.fontName, "Foo");
    EXPECT_STREQ(replaced.hAnsi, "Foo");
    EXPECT_STREQ(replaced.replaceFonts[0], "Liberation Sans");
    EXPECT_FLOAT_EQ(replaced.sz, 3);  // never below 3

    // With no PDF name, the replacement becomes the font name. With an empty name and no
    // replacement, every name slot falls back to "Arial".
    WzDocx_RPr onlyReplacement =
        WzDocxPageEvents::RunPropertyForGlyph(nullptr, text("Liberation Serif"), 0, 0, 10, 90, black);
    EXPECT_STREQ(onlyReplacement.fontName, "Liberation Serif");
    WzDocx_RPr none = WzDocxPageEvents::RunPropertyForGlyph(text(""), nullptr, 0, 0, 10, 90, black);
    EXPECT_STREQ(none.fontName, "Arial");
    EXPECT_STREQ(none.cs, "Arial");
    EXPECT_STREQ(none.replaceFonts[2], "Arial");

    // The all-caps font flag sets allCaps. A NaN size falls to the same floor of 3 as a too-small
    // one.
    WzDocx_RPr caps = WzDocxPageEvents::RunPropertyForGlyph(text("Foo"), nullptr, XPDFFontAllCap, 0, 10, 90, black);
    EXPECT_TRUE(caps.allCaps);
    WzDocx_RPr nan = WzDocxPageEvents::RunPropertyForGlyph(text("Foo"), nullptr, 0, 0, kNaN, 90, black);
    EXPECT_FLOAT_EQ(nan.sz, 3);

    EXPECT_EQ(WzDocxPageEvents::ColorByteFrom16_16(0), 0);
    EXPECT_EQ(WzDocxPageEvents::ColorByteFrom16_16(0x10000), 255);
}

TEST_F(WzDocxPageEventsTest, BoldAndItalicByNameFlagsRenderModeAndSlant)
{
    // Render modes: 2 and 6 (fill then stroke) are bold; 3 (invisible) and 7
    // (clip) are not.
    struct ModeCase {
        int mode;
        bool bold;
    };
    // Only render modes 2 and 6 count as bold here; 0, 1, 3 and 7 do not.
    for (const ModeCase& c : {ModeCase{0, false}, ModeCase{1, false}, ModeCase{2, true}, ModeCase{3, false},
                              ModeCase{6, true}, ModeCase{7, false}}) {
        EXPECT_EQ(WzDocxPageEvents::IsBoldGlyph(text("Foo"), 0, c.mode), c.bold) << c.mode;
    }
    // The bold font flag makes a glyph bold even in mode 0, while a null name with no flags and
    // mode 0 is not bold.
    EXPECT_TRUE(WzDocxPageEvents::IsBoldGlyph(text("Foo"), XPDFFontBold, 0));
    EXPECT_FALSE(WzDocxPageEvents::IsBoldGlyph(nullptr, 0, 0));

    // Upright glyphs slant 90 degrees; more than two off is italic.
    struct ShearCase {
        float shear;
        bool italic;
    };
    // From 88 to 92 inclusive is upright and 87 or 93 is italic, so the window is 2 degrees on
    // each side of 90. -90 also counts as upright.
    for (const ShearCase& c : {ShearCase{78, true}, ShearCase{87, true}, ShearCase{88, false}, ShearCase{90, false},
                               ShearCase{92, false}, ShearCase{93, true}, ShearCase{102, true},
                               ShearCase{-90, false}}) {
        EXPECT_EQ(WzDocxPageEvents::IsItalicGlyph(text("Foo"), 0, c.shear), c.italic) << c.shear;
    }
    // An "-Italic" name or the italic flag makes a glyph italic even at an upright slant of 90.
    EXPECT_TRUE(WzDocxPageEvents::IsItalicGlyph(text("Foo-Italic"), 0, 90));
    EXPECT_TRUE(WzDocxPageEvents::IsItalicGlyph(text("Foo"), XPDFFontItalic, 90));
    EXPECT_TRUE(WzDocxPageEvents::IsInvisibleRenderMode(3));
    // Mode 7 clips without painting, yet it is not reported as invisible; only mode 3 is.
    EXPECT_FALSE(WzDocxPageEvents::IsInvisibleRenderMode(7));
}

TEST_F(WzDocxPageEventsTest, OnlyWAndWStarEntriesClip)
{
    GfxPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.lineTo(10, 10);
    const double ctm[6] = {1, 0, 0, 1, 0, 0};
    XPDFStateExtension extension;
    EXPECT_EQ(WzDocxPageEvents::ClippingPathCount(extension), 0);
    // The path's shape does not matter. Each saveClipPath call adds one saved entry, and only the
    // fill rule decides whether that entry is counted as clipping.
    extension.saveClipPath(&path, XPDFClipNone, ctm);  // "re n": clips nothing
    EXPECT_EQ(extension.savedClipPathCount(), 1);
    EXPECT_EQ(WzDocxPageEvents::ClippingPathCount(extension), 0);
    extension.saveClipPath(&path, XPDFClipNonZero, ctm);
    extension.saveClipPath(&path, XPDFClipEvenOdd, ctm);
    // The nonzero and even-odd entries give 2, while savedClipPathCount would now report 3.
    EXPECT_EQ(WzDocxPageEvents::ClippingPathCount(extension), 2);
}

TEST_F(WzDocxPageEventsTest, StrokedFramesOfFlatPaths)
{
    struct Case {
        WzRect frame;
        WzRect expected;
    };
    // With a stroke width of 2, a frame with zero height or zero width grows by the full width,
    // centred on the line, so y 50 becomes 49..51. A zero-size point grows only across, and a
    // frame with area is left as it is.
    const Case cases[] = {
        {{{10, 50}, {100, 0}}, {{10, 49}, {100, 2}}},   // horizontal line, centred
        {{{30, 10}, {0, 80}}, {{29, 10}, {2, 80}}},     // vertical line
        {{{30, 10}, {0, 0}}, {{29, 10}, {2, 0}}},       // a point: only the width grows
        {{{30, 10}, {5, 5}}, {{30, 10}, {5, 5}}},       // a box stays
    };
    for (const Case& c : cases) {
        const WzRect r = WzDocxPageEvents::StrokedFrame(c.frame, 2);
        EXPECT_TRUE(IsAlmostEqualRect(r, c.expected, 1e-5f))
            << r.origin.x << " " << r.origin.y << " " << r.size.width << " " << r.size.height;
    }
}

TEST_F(WzDocxPageEventsTest, FilledRectanglesCutToTheClip)
{
    const WzRect clip = {{0, 0}, {100, 100}};
    WzRect cut = WzRectZero;
    // Half outside: cut to the visible half.
    ASSERT_TRUE(WzDocxPageEvents::CutFilledRectToClip({{50, 20}, {100, 40}}, clip, true, &cut));
    EXPECT_TRUE(IsAlmostEqualRect(cut, {{50, 20}, {50, 40}}, 1e-5f));
    // Not a rectangle, held whole, the clip itself, or only a sliver left.
    EXPECT_FALSE(WzDocxPageEvents::CutFilledRectToClip({{50, 20}, {100, 40}}, clip, false, &cut));
    // A rectangle that already lies wholly inside the clip is left alone, so the call reports no
    // cut.
    EXPECT_FALSE(WzDocxPageEvents::CutFilledRectToClip({{10, 10}, {20, 20}}, clip, true, &cut));
    // The rectangle spans x -0.5..100 and y 0.5..99.5, nearly the whole clip, so cutting it would
    // leave just the clip and the call refuses.
    EXPECT_FALSE(WzDocxPageEvents::CutFilledRectToClip({{-0.5f, 0.5f}, {100.5f, 99}}, clip, true, &cut));
    // Starting at x 99.95, only 0.05 of the width lies inside the clip, too thin a sliver to keep.
    EXPECT_FALSE(WzDocxPageEvents::CutFilledRectToClip({{99.95f, 20}, {10, 40}}, clip, true, &cut));
}

TEST_F(WzDocxPageEventsTest, WhiteCoverNeedsAnOpaqueWhiteFillBeforeAnyDrawing)
{
    const float white[3] = {0.99f, 0.99f, 0.99f};
    const float nearWhite[3] = {0.98f, 0.99f, 0.99f};
    // All three channels must reach 0.99 (0.98 in red fails) and the alpha must be at least about
    // 0.99. The first and third flags must be false and the second true.
    EXPECT_TRUE(WzDocxPageEvents::IsWhiteCover(false, true, false, white, 1.0f));
    EXPECT_TRUE(WzDocxPageEvents::IsWhiteCover(false, true, false, white, 0.99f));
    // Half transparent: the text under it shows, so it covers nothing.
    EXPECT_FALSE(WzDocxPageEvents::IsWhiteCover(false, true, false, white, 0.5f));
    EXPECT_FALSE(WzDocxPageEvents::IsWhiteCover(false, true, false, nearWhite, 1.0f));
    EXPECT_FALSE(WzDocxPageEvents::IsWhiteCover(true, true, false, white, 1.0f));
    EXPECT_FALSE(WzDocxPageEvents::IsWhiteCover(false, true, true, white, 1.0f));
    EXPECT_FALSE(WzDocxPageEvents::IsWhiteCover(false, false, true, white, 1.0f));
}

TEST_F(WzDocxPageEventsTest, DashLengthsKeepTwentyWithoutNegatives)
{
    std::vector<double> lengths(25, 3.0);
    lengths[1] = -2;
    lengths[2] = std::numeric_limits<double>::infinity();
    // Only the first 20 of the 25 lengths are kept. A negative or infinite length becomes 0 in
    // place rather than being removed, so the dash pattern keeps its order.
    const std::vector<double> kept = WzDocxPageEvents::DashLengths(lengths.data(), 25);
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept[0], 3.0);
    EXPECT_EQ(kept[1], 0.0);
    EXPECT_EQ(kept[2], 0.0);
    // A zero count or a null array gives an empty list, which means no dash.
    EXPECT_TRUE(WzDocxPageEvents::DashLengths(lengths.data(), 0).empty());
    EXPECT_TRUE(WzDocxPageEvents::DashLengths(nullptr, 4).empty());
}

TEST_F(WzDocxPageEventsTest, ImagePlacementRotationAndMirror)
{
    // The page transform of an upright page 842 points high.
    const WzTransform page = WzPDFTransformGetTransfromForRotatedPage({595, 842}, 0);
    struct Case {
        WzTransform ctm;
        WzRect frame;
        float rotation;
        bool flipV;
    };
    // The frame's width is the length of the image's first edge and its height the length of the
    // second, so the 90 and 270 cases are 100 by 200. A negative y scale with no turn is reported
    // as flipV.
    const Case cases[] = {
        {{100, 0, 0, 100, 50, 50}, {{50, 692}, {100, 100}}, 0, false},
        {{100, 0, 0, -100, 50, 150}, {{50, 692}, {100, 100}}, 0, true},
        // First edge straight down the page (display y grows downwards).
        {{0, -100, 200, 0, 50, 300}, {{0, 100}, {100, 200}}, 90, false},
        // First edge straight up.
        {{0, 100, -200, 0, 250, 50}, {{0, 100}, {100, 200}}, 270, false},
    };
    for (const Case& c : cases) {
        WzDocxImagePlacement placement;
        ASSERT_TRUE(WzDocxPageEvents::PlaceImage(WzTransformConcat(c.ctm, page), &placement));
        EXPECT_NEAR(placement.frame.size.width, c.frame.size.width, 1e-3);
        EXPECT_NEAR(placement.frame.size.height, c.frame.size.height, 1e-3);
        // The frame origin of a turned image is checked separately below through its centre.
        if (c.rotation == 0) {
            EXPECT_NEAR(placement.frame.origin.x, c.frame.origin.x, 1e-3);
            EXPECT_NEAR(placement.frame.origin.y, c.frame.origin.y, 1e-3);
        }
        EXPECT_NEAR(placement.rotation, c.rotation, 1e-3);
        EXPECT_EQ(placement.flipV, c.flipV);
    }
    // The frame of a turned image is centred on the image's centre.
    WzDocxImagePlacement turned;
    // The unit square's centre (0.5, 0.5) maps to PDF x 200*0.5+50 = 150 and y -100*0.5+300 = 250,
    // which is display y 592. The corner checked lies at x 50+200 = 250.
    ASSERT_TRUE(WzDocxPageEvents::PlaceImage(WzTransformConcat({0, -100, 200, 0, 50, 300}, page), &turned));
    EXPECT_NEAR(WzRectGetMidX(turned.frame), 150, 1e-3);
    EXPECT_NEAR(WzRectGetMidY(turned.frame), 842 - 250, 1e-3);
    EXPECT_NEAR(turned.corners[2].x, 250, 1e-3);

    WzDocxImagePlacement none;
    // The far corner of this transform is 3e38+3e38, which overflows float, so placement fails. A
    // NaN scale fails too.
    EXPECT_FALSE(WzDocxPageEvents::PlaceImage({3e38f, 0, 0, 3e38f, 3e38f, 0}, &none));
    EXPECT_FALSE(WzDocxPageEvents::PlaceImage({kNaN, 0, 0, 1, 0, 0}, &none));
}

TEST_F(WzDocxPageEventsTest, ClipScaleResolutionAndShadingTransform)
{
    // The scale is dpi over 72, held at 1 or more and capped at 600 dpi: 900 gives 600/72, about
    // 8.33, not 12.5. A NaN dpi gives 1.
    EXPECT_FLOAT_EQ(WzDocxPageEvents::ClipScaleForDpi(50), 1);
    EXPECT_FLOAT_EQ(WzDocxPageEvents::ClipScaleForDpi(72), 1);
    EXPECT_FLOAT_EQ(WzDocxPageEvents::ClipScaleForDpi(144), 2);
    EXPECT_FLOAT_EQ(WzDocxPageEvents::ClipScaleForDpi(600), 600.0f / 72.0f);
    EXPECT_NEAR(WzDocxPageEvents::ClipScaleForDpi(900), 8.333333, 1e-5);
    EXPECT_FLOAT_EQ(WzDocxPageEvents::ClipScaleForDpi(kNaN), 1);

    // With 200 pixels over 100, the result is 200/100*72 = 144. With 101 pixels, 72.72 comes out
    // as 73. A zero second argument falls back to 72.
    EXPECT_EQ(WzDocxPageEvents::ResolutionForPixels(200, 100), 144);
    EXPECT_EQ(WzDocxPageEvents::ResolutionForPixels(101, 100), 73);
    EXPECT_EQ(WzDocxPageEvents::ResolutionForPixels(200, 0), 72);

    EXPECT_TRUE(WzDocxPageEvents::IsUsableShadingTransform(WzTransformIdentity));
    // A shading transform must be finite and invertible. Both all zeros and {1,2,2,4} have a
    // determinant of 0 (1*4-2*2), and the tiny scales on the last line give a determinant of only
    // 1e-60.
    EXPECT_FALSE(WzDocxPageEvents::IsUsableShadingTransform({0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(WzDocxPageEvents::IsUsableShadingTransform({1, 2, 2, 4, 0, 0}));
    EXPECT_FALSE(WzDocxPageEvents::IsUsableShadingTransform({kInf, 0, 0, 1, 0, 0}));
    EXPECT_FALSE(WzDocxPageEvents::IsUsableShadingTransform({1e-30f, 0, 0, 1e-30f, 1e20f, 0}));
}

TEST_F(WzDocxPageEventsTest, PNGPixelSizeFromTheHeader)
{
    const std::string file = ::testing::TempDir() + "wz-page-events-size.png";
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0,    0,   1,   44,  0,    0,    0,    7};
    int width = -1;
    int height = -1;
    // The full header is read as 300 by 7 pixels. A copy one byte short fails and sets both sizes
    // back to 0, even though they held 300 and 7 from the first pass.
    for (size_t length : {sizeof header, sizeof header - 1}) {
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(header, 1, length, out);
        std::fclose(out);
        const bool whole = length == sizeof header;
        EXPECT_EQ(WzDocxPageEvents::PNGPixelSize(file.c_str(), &width, &height), whole);
        EXPECT_EQ(width, whole ? 300 : 0);
        EXPECT_EQ(height, whole ? 7 : 0);
    }
    std::remove(file.c_str());
    // After the file is removed, the call fails as it does for a null path.
    EXPECT_FALSE(WzDocxPageEvents::PNGPixelSize(file.c_str(), &width, &height));
    EXPECT_FALSE(WzDocxPageEvents::PNGPixelSize(nullptr, &width, &height));
}

TEST_F(WzDocxPageEventsTest, FileSafeNames)
{
    EXPECT_EQ(WzDocxPageEvents::FileSafeName("Im1"), "Im1");
    // Every character other than letters, digits, '-' and '_' becomes '_', so "../a b/" turns into
    // "___a_b_". A null name gives an empty string, and long names are cut to 64 characters.
    EXPECT_EQ(WzDocxPageEvents::FileSafeName("../a b/Sh-1_x"), "___a_b_Sh-1_x");
    EXPECT_EQ(WzDocxPageEvents::FileSafeName(nullptr), "");
    EXPECT_EQ(WzDocxPageEvents::FileSafeName(std::string(100, 'a').c_str()).size(), 64u);
}

}  // namespace
