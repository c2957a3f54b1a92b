/*
 * Checks the WzTransform affine helpers: the order in which composed steps apply, and inversion,
 * including the identity fallback for singular or non-finite input. It also covers mapping points
 * and rectangles, building transforms from CTM arrays and from rotated page sizes, and identity
 * tests. Two helpers compare whole transforms within float tolerance and check where a point lands
 * within 1e-5.
 */
#include "WzTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectTransform(WzTransform t, WzTransform e, const char* what = "")
{
    // EXPECT_FLOAT_EQ allows a few units in the last place, so results of trigonometry can still
    // match values built directly.
    EXPECT_FLOAT_EQ(t.a, e.a) << what;
    EXPECT_FLOAT_EQ(t.b, e.b) << what;
    EXPECT_FLOAT_EQ(t.c, e.c) << what;
    EXPECT_FLOAT_EQ(t.d, e.d) << what;
    EXPECT_FLOAT_EQ(t.tx, e.tx) << what;
    EXPECT_FLOAT_EQ(t.ty, e.ty) << what;
}

void ExpectMaps(WzTransform t, WzPoint from, WzPoint to, const char* what)
{
    WzPoint p = WzPointApplyAffineTransform(from, t);
    EXPECT_NEAR(p.x, to.x, 1e-5) << what;
    EXPECT_NEAR(p.y, to.y, 1e-5) << what;
}

TEST(WzTransform, OrderOfApplication)
{
    const WzTransform move5 = WzTransformMakeTranslation(5, 0);
    const WzTransform double2 = WzTransformMakeScale(2, 2);
    // Concat applies its first argument first.
    ExpectMaps(WzTransformConcat(move5, double2), {1, 0}, {12, 0}, "translate then scale");
    ExpectMaps(WzTransformConcat(double2, move5), {1, 0}, {7, 0}, "scale then translate");
    // Translate, Scale and Rotate apply their own step before t.
    ExpectMaps(WzTransformTranslate(double2, 5, 0), {1, 0}, {12, 0}, "Translate");
    // (1,1) scales to (3,4) and then moves to (8,4).
    ExpectMaps(WzTransformScale(move5, 3, 4), {1, 1}, {8, 4}, "Scale");
    // A quarter turn takes (1,0) to (0,1) before the move gives (5,1), so positive angles turn
    // counterclockwise.
    ExpectMaps(WzTransformRotate(move5, (float)M_PI_2), {1, 0}, {5, 1}, "Rotate");
    ExpectMaps(WzTransformMakeRotation((float)M_PI_2), {0, 1}, {-1, 0}, "MakeRotation");
    ExpectTransform(WzTransformRotate(WzTransformIdentity, 0.3f), WzTransformMakeRotation(0.3f));
}

TEST(WzTransform, Invert)
{
    // Scales of 2 and 4 invert to 0.5 and 0.25, and the offsets become -10 × 0.5 = -5 and -20 ×
    // 0.25 = -5.
    ExpectTransform(WzTransformInvert({2, 0, 0, 4, 10, 20}), {0.5f, 0, 0, 0.25f, -5, -5});

    WzTransform t = WzTransformRotate(WzTransformMakeTranslation(3, -7), 0.7f);
    t = WzTransformScale(t, 2, 0.5f);
    // Composing a transform with its inverse must give the identity within 1e-5.
    WzTransform roundTrip = WzTransformConcat(t, WzTransformInvert(t));
    for (float v : {roundTrip.a - 1, roundTrip.b, roundTrip.c, roundTrip.d - 1, roundTrip.tx,
                    roundTrip.ty})
        EXPECT_NEAR(v, 0.0f, 1e-5);
}

TEST(WzTransform, SingularInverseIsFiniteIdentity)
{
    const WzTransform singular[] = {
        {0, 0, 0, 0, 5, 5},
        {1, 2, 2, 4, 10, 20},  // rows in proportion
        {NAN, 0, 0, 1, 0, 0},
        {1, 0, 0, 1, INFINITY, 0},
        {1e-30f, 0, 0, 1e-30f, 0, 0},  // determinant underflows to zero
    };
    for (const WzTransform& t : singular) {
        WzTransform inverse = WzTransformInvert(t);
        // Every row, whether zero, proportional, NaN, infinite or underflowing, inverts to the
        // identity instead of to non-finite values.
        EXPECT_TRUE(WzTransformIsIdentity(inverse)) << t.a << " " << t.b << " " << t.tx;
    }
}

TEST(WzTransform, RectangleMapping)
{
    WzRect flipped = WzRectApplyAffineTransform({{0, 0}, {10, 20}}, WzTransformMakeScale(-1, 1));
    EXPECT_EQ(flipped.origin.x, -10.0f);
    EXPECT_EQ(flipped.origin.y, 0.0f);
    EXPECT_EQ(flipped.size.width, 10.0f);
    EXPECT_EQ(flipped.size.height, 20.0f);

    // A negative-size rectangle is normalised; a quarter turn swaps the sides.
    WzRect turned = WzRectApplyAffineTransform({{10, 10}, {-10, -20}},
                                               WzTransformMakeRotation((float)M_PI_2));
    // The rectangle normalises to x 0..10 and y -10..10; the quarter turn maps (x,y) to (-y,x),
    // giving x -10..10 and y 0..10.
    EXPECT_NEAR(turned.origin.x, -10.0f, 1e-5);
    EXPECT_NEAR(turned.origin.y, 0.0f, 1e-5);
    EXPECT_NEAR(turned.size.width, 20.0f, 1e-5);
    EXPECT_NEAR(turned.size.height, 10.0f, 1e-5);

    WzTransform fit = WzTransformFromRect({{10, 10}, {10, 20}}, {{0, 100}, {30, 40}});
    ExpectMaps(fit, {10, 10}, {0, 100}, "from origin");
    // The fit scales x by 3 and y by 2, so (20,30), which is 10 and 20 past the source origin,
    // lands at (0 + 30, 100 + 40).
    ExpectMaps(fit, {20, 30}, {30, 140}, "from far corner");
}

TEST(WzTransform, FromCTMNarrowsDoubles)
{
    const double m[6] = {0.1, 2, 3, 4, 1e10, -0.5};
    // Double entries are narrowed to float, so 1e10 keeps only float precision.
    WzTransform t = WzTransformFromCTM(m);
    EXPECT_EQ(t.a, 0.1f);
    EXPECT_EQ(t.tx, 1e10f);
    EXPECT_EQ(t.ty, -0.5f);
    const float f[6] = {1, 2, 3, 4, 5, 6};
    ExpectTransform(WzTransformFromCTM(f), {1, 2, 3, 4, 5, 6});
}

TEST(WzTransform, FromSizeRotated)
{
    const WzSize page = {600, 800};
    WzTransform t90 = WzTransformFromSizeRotated(page, 90);
    // The tiny a and d come from float cos(π/2), not zero, so exact zeros must not be expected.
    EXPECT_FLOAT_EQ(t90.a, -4.371139e-8f);
    EXPECT_EQ(t90.b, 1.0f);
    EXPECT_EQ(t90.c, 1.0f);
    EXPECT_FLOAT_EQ(t90.d, 4.371139e-8f);
    ExpectTransform(WzTransformFromSizeRotated(page, 180), {-1, 8.742278e-8f, 8.742278e-8f, 1, 600, 0});
    // With no rotation the page's y axis is flipped and moved up by its height of 800.
    ExpectTransform(WzTransformFromSizeRotated(page, 0), {1, 0, 0, -1, 0, 800});

    const struct {
        int angle, same;
    } equivalent[] = {{-90, 270}, {450, 90}, {45, 0}, {-720, 0}, {-1, 0}};
    // The table expects angles taken modulo 360, with 45 and -1 behaving as 0.
    for (const auto& e : equivalent)
        ExpectTransform(WzTransformFromSizeRotated(page, e.angle),
                        WzTransformFromSizeRotated(page, e.same), "angle normalisation");
}

TEST(WzTransform, IdentityAndEquality)
{
    EXPECT_TRUE(WzTransformIsIdentity(WzTransformIdentity));
    // The identity test is exact, so a 1e-6 offset is enough to fail it.
    EXPECT_FALSE(WzTransformIsIdentity(WzTransformMakeTranslation(0, 1e-6f)));
    // A null WzString yields the identity.
    EXPECT_TRUE(WzTransformEqualToTransform(WzTransformFromWzString(nullptr), WzTransformIdentity));
}

} // namespace
