/*
 * Checks the rectangle, point and triangle helpers against fixed tables of expected results and,
 * on seeded random inputs, against reference formulas built on the C library's fminf and fmaxf.
 * Each table row pairs a call's result with its expected value and a description, so one loop
 * reports every failing row by name. The random tests compare bit patterns, so a different sign of
 * zero or different NaN bits count as a mismatch. LiteralEdges gives the normalised edges that
 * LiteralUnion, LiteralIntersection and LiteralContainsPoint all start from.
 */
#include "WzGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Arguments are origin then size, stored as given, so R(10, 10, -5, -5) keeps its negative width
// and height.
WzRect R(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

::testing::AssertionResult SameRect(WzRect actual, WzRect expected)
{
    // Exact equality, with no tolerance: the expected values in the tables are whole numbers, so
    // any rounding difference fails, and a NaN field never matches because == is false for NaN.
    if (actual.origin.x == expected.origin.x && actual.origin.y == expected.origin.y &&
        actual.size.width == expected.size.width && actual.size.height == expected.size.height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "{" << actual.origin.x << ", " << actual.origin.y << ", " << actual.size.width
           << ", " << actual.size.height << "}";
}

// what names the row in the failure message; actual is computed when the table is built.
struct RectCase {
    const char* what;
    WzRect actual;
    WzRect expected;
};

TEST(WzGeometry, RectangleOperations)
{
    // Worked row: R(10, 10, -5, -5) spans x and y from 5 to 10, and R(20, 0, 1, 1) spans x 20..21
    // and y 0..1, so the union runs from left 5, top 0 to right 21, bottom 10, giving {5, 0, 16,
    // 10}.
    const RectCase cases[] = {
        {"union with zero takes in the origin", WzRectUnion(WzRectZero, R(10, 10, 5, 5)),
         R(0, 0, 15, 15)},
        {"union normalises negative sizes", WzRectUnion(R(10, 10, -5, -5), R(20, 0, 1, 1)),
         R(5, 0, 16, 10)},
        {"intersection of overlapping", WzRectIntersection(R(0, 0, 10, 10), R(5, -5, 10, 10)),
         R(5, 0, 5, 5)},
        {"intersection of touching is zero", WzRectIntersection(R(0, 0, 10, 10), R(10, 0, 5, 5)),
         WzRectZero},
        {"intersection of disjoint is zero", WzRectIntersection(R(0, 0, 1, 1), R(5, 5, 1, 1)),
         WzRectZero},
        {"intersection normalises edges", WzRectIntersection(R(10, 10, -10, -10), R(5, 5, 10, 10)),
         R(5, 5, 5, 5)},
        {"inset shrinks both sides", WzRectInset(R(0, 0, 10, 20), 1, 2), R(1, 2, 8, 16)},
        {"negative inset enlarges", WzRectInset(R(0, 0, 10, 20), -1, -1), R(-1, -1, 12, 22)},
        {"integral rounds halves away from zero", WzRectIntegral(R(0.5f, 1.5f, 2.5f, -0.5f)),
         R(1, 2, 3, -1)},
        {"offset keeps the size", WzRectOffset(R(1, 2, -3, 4), 10, 20), R(11, 22, -3, 4)},
        {"standardize keeps the origin", WzRectStandardize(R(10, 10, -4, -6)), R(10, 10, 4, 6)},
    };
    for (const RectCase& c : cases)
        EXPECT_TRUE(SameRect(c.actual, c.expected)) << c.what;
}

struct TestCase {
    const char* what;
    bool actual;
    bool expected;
};

TEST(WzGeometry, RectanglePredicates)
{
    const WzRect square = R(0, 0, 10, 10);
    // The rows fix the edge rules: a point on the far corner (10, 10) counts as inside; rects
    // sharing an edge intersect, while a corner-only neighbour does not; the crossing pair {0, 4,
    // 10, 2} and {4, 0, 2, 10} has neither origin inside the other but still intersects. In the
    // first almost-equal row each field differs by exactly the tolerance 0.5 and the answer is
    // still true.
    const TestCase cases[] = {
        {"null rect is null", WzRectIsNull(WzRectNull), true},
        {"null rect is not empty", WzRectIsEmpty(WzRectNull), false},
        {"zero rect is empty", WzRectIsEmpty(WzRectZero), true},
        {"zero rect is null", WzRectIsNull(WzRectZero), true},
        {"rect with one zero side is not null", WzRectIsNull(R(0, 0, 0, 5)), false},
        {"infinite rect", WzRectIsInfinite(WzRectInfinite), true},
        {"origin at FLT_MAX is infinite", WzRectIsInfinite(R(FLT_MAX, 0, 1, 1)), true},
        {"ordinary rect is finite", WzRectIsInfinite(square), false},
        {"point on the far corner", WzRectContainsPoint(square, {10, 10}), true},
        {"point just outside", WzRectContainsPoint(square, {10.01f, 5}), false},
        {"point in a negative-size rect", WzRectContainsPoint(R(10, 10, -10, -10), {2, 2}), true},
        {"contains itself", WzRectContainsRect(square, square), true},
        {"negative size contains not itself", WzRectContainsRect(R(0, 0, -5, 5), R(0, 0, -5, 5)),
         false},
        {"contains an inner rect", WzRectContainsRect(square, R(2, 2, 8, 8)), true},
        {"does not contain an overhanging rect", WzRectContainsRect(square, R(2, 2, 9, 8)), false},
        {"touching rects intersect", WzRectIntersectsRect(square, R(10, 0, 5, 5)), true},
        {"corner-adjacent rects do not", WzRectIntersectsRect(square, R(-5, 10, 5, 5)), false},
        {"a rect inside intersects", WzRectIntersectsRect(square, R(2, 2, 1, 1)), true},
        {"crossing rects, no origin inside", WzRectIntersectsRect(R(0, 4, 10, 2), R(4, 0, 2, 10)),
         true},
        {"almost equal rects", IsAlmostEqualRect(square, R(0.5f, -0.5f, 10.5f, 9.5f), 0.5f), true},
        {"not almost equal rects", IsAlmostEqualRect(square, R(0, 0, 10, 10.6f), 0.5f), false},
        {"almost equal points", IsAlmostEquaPoint({1, 1}, {1.1f, 0.9f}, 0.2f), true},
    };
    for (const TestCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

// R(10, 0, -4, 1) spans x from 6 to 10, so min, max and mid come from the normalised edges while
// the width reads back as the stored -4.
TEST(WzGeometry, AccessorsNormaliseEdgesButKeepStoredSize)
{
    WzRect r = R(10, 0, -4, 1);
    EXPECT_EQ(WzRectGetMinX(r), 6.0f);
    EXPECT_EQ(WzRectGetMaxX(r), 10.0f);
    EXPECT_EQ(WzRectGetWidth(r), -4.0f);
    EXPECT_EQ(WzRectGetMidX(r), 8.0f);
    EXPECT_EQ(WzRectGetMinY(r), 0.0f);
    EXPECT_EQ(WzRectGetMaxY(r), 1.0f);
    EXPECT_EQ(WzRectGetMidY(r), 0.5f);
}

TEST(WzGeometry, Triangles)
{
    const WzPoint closedTriangle[] = {{0, 0}, {10, 0}, {0, 10}, {0, 0}};
    const WzPoint closedSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const WzPoint tinyClosed[] = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
    // The closed arrays repeat their first point at the end, so a closed triangle needs four
    // points. Worked rows: sides 3, 4 and 5 all exceed 1.5; tinyClosed's sides 1, 1 and about 1.41
    // all fall short; the first three square corners form an open triangle, but two points cannot.
    const TestCase cases[] = {
        {"right triangle", WzIsTriangle({0, 0}, {3, 0}, {0, 4}, 1.5f), true},
        {"collinear points whose lengths add up", WzIsTriangle({0, 0}, {1, 0}, {2, 0}, 0), true},
        {"first side below the tolerance", WzIsTriangle({0, 0}, {1, 0}, {2, 0}, 1.5f), false},
        {"closed triangle run", WzIsContainTriangle(closedTriangle, 4, 1.5f, true), true},
        {"closed run of three points is too short", WzIsContainTriangle(closedTriangle, 3, 1.5f, true),
         false},
        {"closed square has no three-sided run", WzIsContainTriangle(closedSquare, 5, 1.5f, true),
         false},
        {"closed triangle below the tolerance", WzIsContainTriangle(tinyClosed, 4, 1.5f, true),
         false},
        {"open run of a square's corner", WzIsContainTriangle(closedSquare, 3, 1.5f, false), true},
        {"open run of two points", WzIsContainTriangle(closedSquare, 2, 1.5f, false), false},
        {"no points", WzIsContainTriangle(nullptr, 4, 1.5f, true), false},
    };
    for (const TestCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

// A null string gives the zero rect and the zero point.
TEST(WzGeometry, ParsersGiveZeroValues)
{
    EXPECT_TRUE(SameRect(WzRectFromWzString(nullptr), WzRectZero));
    WzPoint p = WzPointFromWzString(nullptr);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
}

// The library's own fminf and fmaxf, called through pointers so that the
// compiler cannot put its own reading of them in their place.
float (*volatile LibraryMin)(float, float) = fminf;
float (*volatile LibraryMax)(float, float) = fmaxf;

// memcpy reads the float's storage without aliasing issues; 0.0f and -0.0f compare equal yet give
// different bits here.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Unlike ==, two NaN fields match when their bits match.
bool SameBits(WzRect a, WzRect b)
{
    return Bits(a.origin.x) == Bits(b.origin.x) && Bits(a.origin.y) == Bits(b.origin.y) &&
           Bits(a.size.width) == Bits(b.size.width) && Bits(a.size.height) == Bits(b.size.height);
}

// Values that tell the minimum and maximum apart: zeros of both signs,
// infinities, NaNs of both signs, the smallest numbers, equal pairs.
float AwkwardFloat(std::mt19937& random)
{
    static const float pool[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-40f, -1e-40f, FLT_MAX, -FLT_MAX,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 -std::numeric_limits<float>::quiet_NaN(), 100.25f, -3.75f};
    // A quarter of the draws come from the pool, a quarter are arbitrary 32-bit patterns, and half
    // are multiples of 0.5 from -10 to 10, whose frequent repeats make equal values and touching
    // edges common.
    switch (random() % 4) {
    case 0:
        return pool[random() % (sizeof pool / sizeof pool[0])];
    case 1: {
        uint32_t bits = uint32_t(random());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    default:
        return float(int(random() % 41) - 20) * 0.5f;
    }
}

// The rectangle operations as they were written with the library's calls.
struct LiteralEdges {
    float minX, maxX, minY, maxY;
    // Comparing the origin with origin plus size puts the smaller one in min whatever the size's
    // sign.
    explicit LiteralEdges(WzRect r)
        : minX(LibraryMin(r.origin.x, r.origin.x + r.size.width)),
          maxX(LibraryMax(r.origin.x, r.origin.x + r.size.width)),
          minY(LibraryMin(r.origin.y, r.origin.y + r.size.height)),
          maxY(LibraryMax(r.origin.y, r.origin.y + r.size.height))
    {
    }
};

WzRect LiteralUnion(WzRect r1, WzRect r2)
{
    const LiteralEdges a(r1), b(r2);
    float left = LibraryMin(a.minX, b.minX), top = LibraryMin(a.minY, b.minY);
    float right = LibraryMax(a.maxX, b.maxX), bottom = LibraryMax(a.maxY, b.maxY);
    return {{left, top}, {right - left, bottom - top}};
}

WzRect LiteralIntersection(WzRect r1, WzRect r2)
{
    const LiteralEdges a(r1), b(r2);
    float left = LibraryMax(a.minX, b.minX), top = LibraryMax(a.minY, b.minY);
    float right = LibraryMin(a.maxX, b.maxX), bottom = LibraryMin(a.maxY, b.maxY);
    float width = right - left, height = bottom - top;
    // NaN fails both > tests, and touching edges give a width of 0, so either case yields
    // WzRectZero.
    return width > 0.0f && height > 0.0f ? WzRect{{left, top}, {width, height}} : WzRectZero;
}

// Closed at both ends, matching the table's far-corner row.
bool LiteralContainsPoint(WzRect r, WzPoint p)
{
    const LiteralEdges e(r);
    return e.minX <= p.x && p.x <= e.maxX && e.minY <= p.y && p.y <= e.maxY;
}

TEST(WzGeometry, MinimumAndMaximumAreTheLibrarysToTheBit)
{
    std::mt19937 random(44);
    // The seed is fixed, so a failing pair reproduces; ASSERT stops at the first mismatch and
    // prints it.
    for (int i = 0; i < 200000; ++i) {
        const float a = AwkwardFloat(random), b = AwkwardFloat(random);
        ASSERT_EQ(Bits(WzFMin(a, b)), Bits(LibraryMin(a, b))) << a << " " << b;
        ASSERT_EQ(Bits(WzFMax(a, b)), Bits(LibraryMax(a, b))) << a << " " << b;
    }
}

TEST(WzGeometry, RectangleOperationsMatchTheLibraryFormulasOnRandomRectangles)
{
    std::mt19937 random(4401);
    for (int i = 0; i < 100000; ++i) {
        const WzRect r1 = R(AwkwardFloat(random), AwkwardFloat(random), AwkwardFloat(random), AwkwardFloat(random));
        // Every third iteration reuses r1 as r2, so identical pairs are tested often.
        const WzRect r2 = i % 3 == 0 ? r1 : R(AwkwardFloat(random), AwkwardFloat(random), AwkwardFloat(random),
                                            AwkwardFloat(random));
        ASSERT_TRUE(SameBits(WzRectUnion(r1, r2), LiteralUnion(r1, r2))) << i;
        ASSERT_TRUE(SameBits(WzRectIntersection(r1, r2), LiteralIntersection(r1, r2))) << i;
        const WzRect u = LiteralUnion(r1, r2);
        // r1 contains r2 exactly when their union equals r1. Example: square and R(2, 2, 8, 8)
        // unite to {0, 0, 10, 10}, equal to r1; R(0, 0, -5, 5) unites with itself to {-5, 0, 5,
        // 5}, so it does not contain itself.
        const bool contains = u.origin.x == r1.origin.x && u.origin.y == r1.origin.y &&
                              u.size.width == r1.size.width && u.size.height == r1.size.height;
        ASSERT_EQ(WzRectContainsRect(r1, r2), contains) << i;
        const WzRect overlap = LiteralIntersection(r1, r2);
        // Example: for the crossing pair neither origin lies inside the other, but the overlap is
        // 2 by 2, so they intersect; for the corner-adjacent pair both origin checks fail and the
        // overlap width is 0.
        const bool intersects = LiteralContainsPoint(r1, r2.origin) || LiteralContainsPoint(r2, r1.origin) ||
                                (overlap.size.width > 0.0f && overlap.size.height > 0.0f);
        ASSERT_EQ(WzRectIntersectsRect(r1, r2), intersects) << i;
        ASSERT_EQ(WzRectContainsPoint(r1, r2.origin), LiteralContainsPoint(r1, r2.origin)) << i;
        const WzRect u2 = LiteralUnion(r2, r1);
        const bool containedIn = u2.origin.x == r2.origin.x && u2.origin.y == r2.origin.y &&
                                 u2.size.width == r2.size.width && u2.size.height == r2.size.height;
        // Meeting is intersecting or containment in either direction.
        ASSERT_EQ(WzRectMeetsRect(r1, r2), intersects || contains || containedIn) << i;
    }
}

} // namespace
