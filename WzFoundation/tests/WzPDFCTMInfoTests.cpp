/*
 * Checks the text-placement helpers against hand-worked values: page rotation maps, the record
 * built from a text matrix, font size and ascent/descent, baseline direction, shear and flip, and
 * the width updates applied to an existing record. Most tests start from kUpright and compare
 * within 1e-3. One test uses seeded random matrices and compares the frame-only function with the
 * record's frame byte for byte.
 */
#include "WzPDFCTMInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Upright text whose origin lies at (100, 700) in display space.
constexpr WzTransform kUpright = {1, 0, 0, -1, 100, 700};

// what labels both coordinate checks in the failure output.
void ExpectPoint(WzPoint p, float x, float y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-3) << what;
    EXPECT_NEAR(p.y, y, 1e-3) << what;
}

TEST(WzPDFCTMInfo, PageMapsOfTheRotations)
{
    // On a 600 by 800 page (10, 20) maps to (10, 780) at 0, to (20, 10) at 90, to (590, 20) at 180
    // and to (580, 790) at 270; -90 matches 270, 450 matches 90, and 45 and 360 both match 0.
    const WzSize page = {600, 800};
    struct Case {
        int rotation;
        WzPoint from;
        WzPoint to;
    } cases[] = {
        {0, {10, 20}, {10, 780}},   {90, {10, 20}, {20, 10}},   {180, {10, 20}, {590, 20}},
        {270, {10, 20}, {580, 790}}, {-90, {10, 20}, {580, 790}}, {450, {10, 20}, {20, 10}},
        {45, {10, 20}, {10, 780}},  {360, {10, 20}, {10, 780}},
    };
    for (const Case& c : cases) {
        const WzTransform t = WzPDFTransformGetTransfromForRotatedPage(page, c.rotation);
        ExpectPoint(WzPointApplyAffineTransform(c.from, t), c.to.x, c.to.y,
                    ("rotation " + std::to_string(c.rotation)).c_str());
    }
}

TEST(WzPDFCTMInfo, UprightStringOfSize12)
{
    // Worked numbers: ascent 0.8 × 12 puts the top at 700 − 9.6 = 690.4, descent 0.2 × 12 puts the
    // bottom at 702.4, and the height is (0.8 + 0.2) × 12 = 12.
    const WzPDFCTMInfo info = WzPDFTransformGetFontCTMInfo(kUpright, 12, 0.8f, -0.2f);
    EXPECT_FALSE(info.flip);
    EXPECT_FLOAT_EQ(info.rotation, 0);
    EXPECT_FLOAT_EQ(info.fontSize.width, 12);
    EXPECT_FLOAT_EQ(info.fontSize.height, 12);
    EXPECT_NEAR(info.frame.origin.x, 100, 1e-4);
    EXPECT_NEAR(info.frame.origin.y, 700 - 9.6, 1e-3);
    EXPECT_NEAR(info.frame.size.width, 1, 1e-4);  // a unit advance as built
    EXPECT_NEAR(info.frame.size.height, 12, 1e-3);
    const float outlineY[5] = {690.4f, 690.4f, 700, 702.4f, 702.4f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(info.outlineY[i], outlineY[i], 1e-3) << i;
        EXPECT_FLOAT_EQ(info.outlineX[i], 100) << i;
    }
    EXPECT_FLOAT_EQ(info.xLeft, 100);
    EXPECT_FLOAT_EQ(info.xRight, 101);
    EXPECT_FLOAT_EQ(info.yLeft, 700);
    EXPECT_FLOAT_EQ(info.yRight, 700);
    ExpectPoint(info.nextTopLeft, 100, 690.4f, "nextTopLeft");
    ExpectPoint(info.bottomLeft, 100, 702.4f, "bottomLeft");
}

TEST(WzPDFCTMInfo, AscentAndDescentAreNormalisedExceptForTheFontSize)
{
    // A − D = 1.3: the record's box is still one font size high, while the
    // size measure takes the metrics as given.
    const WzPDFCTMInfo info = WzPDFTransformGetFontCTMInfo(kUpright, 12, 0.95f, -0.35f);
    EXPECT_FLOAT_EQ(info.fontSize.width, 12);
    EXPECT_NEAR(info.fontSize.height, 12, 1e-4);
    EXPECT_NEAR(info.frame.size.height, 12, 1e-3);
    // The stand-alone size takes (0.95 + 0.35) × 12 = 15.6 as its height.
    const WzSize size = WzPDFTransformGetFontSize(kUpright, 12, 0.95f, -0.35f);
    EXPECT_FLOAT_EQ(size.width, 12);
    EXPECT_NEAR(size.height, 15.6, 1e-3);
}

TEST(WzPDFCTMInfo, EqualAscentAndDescentFallBackToTheUsualMetrics)
{
    // Without a guard the division by A − D = 0 fills the record with NaN.
    const float metrics[][2] = {{0, 0}, {0.5f, 0.5f}, {INFINITY, -0.2f}, {NAN, -0.2f}};
    const WzPDFCTMInfo usual = WzPDFTransformGetFontCTMInfo(kUpright, 12, 0.8f, -0.2f);
    for (const auto& m : metrics) {
        const WzPDFCTMInfo info = WzPDFTransformGetFontCTMInfo(kUpright, 12, m[0], m[1]);
        EXPECT_FLOAT_EQ(info.frame.origin.y, usual.frame.origin.y) << m[0];
        EXPECT_FLOAT_EQ(info.frame.size.height, usual.frame.size.height) << m[0];
        EXPECT_FLOAT_EQ(info.fontSize.height, 12) << m[0];
        // The frame runs from kUpright to the same matrix moved 30 along x, so its width is 30.
        const WzRect frame = WzPDFTransformGetFontFrame(kUpright, WzTransformTranslate(kUpright, 30, 0), 12,
                                                        m[0], m[1]);
        EXPECT_FLOAT_EQ(frame.size.height, 12) << m[0];
        EXPECT_FLOAT_EQ(frame.size.width, 30) << m[0];
    }
}

TEST(WzPDFCTMInfo, BaseLineDirections)
{
    struct Case {
        WzTransform t;
        float rotation;
        const char* what;
    } cases[] = {
        {{1, 0, 0, -1, 0, 0}, 0, "left to right"},
        {{0, -1, -1, 0, 0, 0}, 270, "upwards"},
        {{0, 1, 1, 0, 0, 0}, 90, "downwards"},
        {{-1, 0, 0, 1, 0, 0}, 180, "right to left"},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(WzPDFTransformGetFontCTMInfo(c.t, 12, 0.8f, -0.2f).rotation, c.rotation) << c.what;
        // The direction alone, with zero extra arguments, gives the same angle as the full record.
        EXPECT_FLOAT_EQ(WzPDFTransformGetRotation(c.t, 0, 0, 0), c.rotation) << c.what;
        // Upright glyphs have no slant whatever their direction.
        EXPECT_FLOAT_EQ(WzPDFTransformGetShear(c.t, 12, c.rotation), 90) << c.what;
        EXPECT_FALSE(WzPDFTransformGetFlip(c.t, 12, 0.8f, -0.2f)) << c.what;
    }
    // Glyphs leaning forward give more than 90.
    EXPECT_GT(WzPDFTransformGetShear({1, 0, 0.3f, -1, 0, 0}, 12, 0), 90);
}

TEST(WzPDFCTMInfo, TinyStringsKeepTheirTrueSizeOutsideTheRecord)
{
    const WzPDFCTMInfo info = WzPDFTransformGetFontCTMInfo(kUpright, 1, 0.8f, -0.2f);
    // At size 1 the record reports 3 while the stand-alone size keeps 1.
    EXPECT_FLOAT_EQ(info.fontSize.width, 3);
    EXPECT_FLOAT_EQ(info.fontSize.height, 3);
    const WzSize size = WzPDFTransformGetFontSize(kUpright, 1, 0.8f, -0.2f);
    EXPECT_FLOAT_EQ(size.width, 1);
    EXPECT_FLOAT_EQ(size.height, 1);
}

// The frame alone is the record's frame bit for bit, on random matrices,
// sizes and metrics (equal ascent and descent among them).
TEST(WzPDFCTMInfo, FrameAloneIsTheRecordsFrame)
{
    std::mt19937 random(60);
    std::uniform_real_distribution<float> any(-2000, 2000);
    for (int i = 0; i < 5000; ++i) {
        const WzTransform t = {any(random) / 100, any(random) / 100, any(random) / 100, any(random) / 100, any(random), any(random)};
        const float size = any(random) / 50;
        // Every seventh iteration sets equal ascent and descent to cover the fallback; sizes span
        // -40 to 40.
        const float ascent = i % 7 == 0 ? 0.5f : any(random) / 1000;
        const float descent = i % 7 == 0 ? 0.5f : any(random) / 1000;
        const WzRect a = WzPDFTransformGetFontCTMFrame(t, size, ascent, descent);
        const WzRect b = WzPDFTransformGetFontCTMInfo(t, size, ascent, descent).frame;
        // memcmp also matches NaN fields, which == would reject.
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
    }
}

TEST(WzPDFCTMInfo, FrameOfAnAdvance)
{
    const WzTransform after = WzTransformTranslate(kUpright, 40, 0);
    const WzRect frame = WzPDFTransformGetFontFrame(kUpright, after, 10, 0.8f, -0.2f);
    // Size 10 with ascent 0.8 gives a top of 700 − 8 = 692 and a width equal to the 40-unit
    // advance.
    ExpectPoint(frame.origin, 100, 692, "origin");
    EXPECT_FLOAT_EQ(frame.size.width, 40);
    EXPECT_FLOAT_EQ(frame.size.height, 10);
    // A negative size measures from the second transform back to the first.
    const WzRect back = WzPDFTransformGetFontFrame(kUpright, after, -10, 0.8f, -0.2f);
    ExpectPoint(back.origin, 140, 708, "negative size");
    EXPECT_FLOAT_EQ(back.size.width, 40);
    EXPECT_FLOAT_EQ(back.size.height, 10);
}

TEST(WzPDFCTMInfo, DirectionAnglesAndPointSides)
{
    EXPECT_FLOAT_EQ(WzPDFTwoPointDirectionAngle({0, 0}, {10, 0}), 0);
    EXPECT_FLOAT_EQ(WzPDFTwoPointDirectionAngle({0, 0}, {0, 10}), 90);
    EXPECT_FLOAT_EQ(WzPDFTwoPointDirectionAngle({0, 0}, {-10, -10}), 225);
    // (10, 0.1) is about 0.57 degrees yet expects 1, so angles come back as whole degrees.
    EXPECT_FLOAT_EQ(WzPDFTwoPointDirectionAngle({0, 0}, {10, 0.1f}), 1);
    // Just under 360 rounds to 360.
    EXPECT_FLOAT_EQ(WzPDFTwoPointDirectionAngle({0, 0}, {1000, -1}), 360);

    const WzPoint q = {5, 5};
    // Relative to q: the equal point gives 0, smaller x with larger y gives 1, larger x and y
    // gives 2, larger x with equal y gives 3.
    EXPECT_EQ(RectPointIndex({5, 5}, q), 0);
    EXPECT_EQ(RectPointIndex({4, 6}, q), 1);
    EXPECT_EQ(RectPointIndex({6, 6}, q), 2);
    EXPECT_EQ(RectPointIndex({6, 5}, q), 3);

    const WzTransform t = {2, 0, 0, 3, 1, 1};
    // At size 5 the font transform returns this matrix unchanged.
    EXPECT_TRUE(WzTransformEqualToTransform(_WzPDFTransformGetFontTransform(t, 5), t));
}

TEST(WzPDFCTMInfo, GrowingAtTheFrontOrBehind)
{
    WzPDFCTMInfo info = WzPDFTransformGetFontCTMInfo(kUpright, 12, 0.8f, -0.2f);
    info.frame.size.width = 50;
    info.xRight = 160;  // not xLeft + width
    // Growing the width from 50 to 70 at the front moves xLeft from 100 to 80 and leaves xRight at
    // 160 and outlineX at 100.
    const WzPDFCTMInfo front = WzPDFCTMInfo_UpdateWithNewTextWidthFront(info, 70);
    EXPECT_FLOAT_EQ(front.xLeft, 80);
    EXPECT_FLOAT_EQ(front.frame.origin.x, 80);
    EXPECT_FLOAT_EQ(front.nextTopLeft.x, 80);
    EXPECT_FLOAT_EQ(front.bottomLeft.x, 80);
    EXPECT_FLOAT_EQ(front.frame.size.width, 70);
    EXPECT_FLOAT_EQ(front.xRight, 160);
    EXPECT_FLOAT_EQ(front.outlineX[0], 100);

    // Adding 5 behind gives width 55 and an xRight of xLeft + width = 155, not the stored 160 + 5.
    const WzPDFCTMInfo behind = WzPDFCTMInfo_AddSpaceBehind(info, 5);
    EXPECT_FLOAT_EQ(behind.frame.size.width, 55);
    EXPECT_FLOAT_EQ(behind.xRight, 155);
    EXPECT_FLOAT_EQ(behind.xLeft, 100);
}

}  // namespace
