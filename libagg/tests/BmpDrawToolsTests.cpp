/*
 * Tests the drawing helpers in two layers. The first layer is the point generators for lines,
 * circles, polygons, rectangles and filled areas, whose ordered output is compared as text through
 * Show. The second layer is the Draw functions, which write those points into a CBmp. IsSet reads
 * the stored bytes back as blue, green, red to check them. Points outside the bitmap are skipped
 * with one stdout message each, which the tests capture and count.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bmp/Bmp.h"
#include "bmp/BmpDrawTools.h"

namespace {

typedef std::vector<TagPoint> Points;

// Joins "(x,y)" for each point in order, so a failed EXPECT_EQ prints both whole lists;
// {{1,2},{3,4}} gives "(1,2)(3,4)", and the same points in another order compare unequal.
std::string Show(const Points& points)
{
    std::string out;
    for (const TagPoint& p : points)
        out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return out;
}

// Inclusive at both ends, rising in y: Column(5, 2, 4) is (5,2)(5,3)(5,4); from greater than to
// gives an empty list.
Points Column(uint32_t x, uint32_t from, uint32_t to)
{
    Points out;
    for (uint32_t y = from; y <= to; ++y) out.emplace_back(x, y);
    return out;
}

// a is taken by value, so the caller's vector stays as it was and the extended copy is returned.
Points Concat(Points a, const Points& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The byte offset is y rows of RowBytes plus three bytes per column, with blue first; nothing here
// checks x or y against the bitmap size.
bool IsSet(const CBmp& bmp, uint32_t x, uint32_t y, TagRGB c)
{
    const unsigned char* p = bmp.Pixels() + y * bmp.RowBytes() + 3 * x;
    return p[0] == c.blue && p[1] == c.green && p[2] == c.red;
}

}  // namespace

TEST(BmpDrawToolsTest, LinePoints)
{
    Points falling = {{0, 10}};
    // The y loop stops after 1, so the expected line runs (0,10), (0,9) down to (0,1), then ends
    // on b's column at (1,0).
    for (uint32_t y = 9; y >= 1; --y) falling.emplace_back(0, y);
    falling.emplace_back(1, 0);
    const struct Case {
        TagPoint a, b;
        Points expected;
    } cases[] = {
        {{3, 4}, {3, 4}, {{3, 4}}},
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {{6, 5}, {2, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        // Equal columns run from b's row towards a's.
        {{5, 10}, {5, 2}, Column(5, 2, 10)},
        {{5, 2}, {5, 4}, {{5, 4}, {5, 3}, {5, 2}}},
        {{0, 0}, {1, 10}, Concat(Column(0, 0, 9), {{1, 10}})},
        {{1, 10}, {0, 0}, Concat(Column(0, 0, 9), {{1, 10}})},
        {{0, 10}, {1, 0}, falling},
        // Half a row rounds away from zero.
        {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
        {{0, 1}, {2, 0}, {{0, 1}, {1, 1}, {2, 0}}},
    };
    // Each endpoint is streamed after the assertion so a failure names the case that produced it.
    for (const Case& c : cases)
        EXPECT_EQ(Show(BmpGetLinePoint(c.a, c.b)), Show(c.expected))
            << Show({c.a}) << "-" << Show({c.b});
}

TEST(BmpDrawToolsTest, CirclePoints)
{
    // Radius 0 yields no points at all, not even the centre.
    EXPECT_TRUE(BmpGetCirclePoint({5, 5}, 0).empty());
    // Radius 1 gives the four neighbours in the order above, right, left, below.
    EXPECT_EQ(Show(BmpGetCirclePoint({5, 5}, 1)), Show({{5, 6}, {6, 5}, {4, 5}, {5, 4}}));
    // Radius 3: the quadrant (0,3) (1,3) (2,2) (3,0) with the gap point
    // (3,1), moved right, between the last two columns.
    EXPECT_EQ(Show(BmpGetCirclePoint({10, 10}, 3)),
              Show({{10, 13}, {11, 13}, {12, 12}, {13, 11}, {13, 10},
                    {9, 13}, {8, 12}, {7, 11}, {7, 10},
                    {10, 7}, {11, 7}, {12, 8}, {13, 9}, {9, 7}, {8, 8}, {7, 9}}));
    // Near column 0 and row 0 the mirrored points that would be negative
    // are left out; the others stay.
    EXPECT_EQ(Show(BmpGetCirclePoint({1, 1}, 2)),
              Show({{1, 3}, {2, 3}, {3, 2}, {3, 1}, {0, 3}, {3, 0}}));
}

TEST(BmpDrawToolsTest, PolygonAndRectangleOutlines)
{
    EXPECT_TRUE(BmpGetPolygonPoint({}).empty());
    EXPECT_EQ(Show(BmpGetPolygonPoint({{4, 7}})), Show({{4, 7}}));
    EXPECT_EQ(Show(BmpGetPolygonPoint({{3, 1}, {0, 1}})),
              Show({{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Show(BmpGetRectPoint({2, 3}, 1, 1)), Show({{2, 3}}));
    EXPECT_EQ(Show(BmpGetRectPoint({0, 0}, 3, 3)),
              Show({{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
    // An empty rectangle would otherwise run to column 2^32 - 1.
    EXPECT_TRUE(BmpGetRectPoint({2, 3}, 0, 5).empty());
    EXPECT_TRUE(BmpGetRectPoint({2, 3}, 5, 0).empty());
}

TEST(BmpDrawToolsTest, AreaIsTheEnclosedPointsOrTheWholeBound)
{
    const TagPoint centre(20, 20);
    const Points circle = BmpGetCirclePoint(centre, 8);
    const std::set<TagPoint> outline(circle.begin(), circle.end());
    const Points area = BmpGetAreaPoint(circle, centre, 100, 100);
    // Every enclosed point: inside the outline's extent of its row and not on it.
    std::set<TagPoint> expected;
    // Rows 12 to 28 are the centre row 20 plus or minus the radius 8.
    for (uint32_t y = 12; y <= 28; ++y) {
        // lo starts at the bound 100 and hi at 0, so each row's extent comes only from outline
        // points on that row.
        uint32_t lo = 100, hi = 0;
        for (const TagPoint& p : circle)
            if (p.y == y) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        for (uint32_t x = lo; x <= hi; ++x)
            if (!outline.count({x, y})) expected.insert({x, y});
    }
    EXPECT_EQ(Show(area), Show(Points(expected.begin(), expected.end())));

    // With no outline, the fill covers the whole 3 x 4 bound, listed column by column: x outer, y
    // inner.
    const Points all = BmpGetAreaPoint({}, {1, 2}, 3, 4);
    Points every;
    for (uint32_t x = 0; x < 3; ++x)
        for (uint32_t y = 0; y < 4; ++y) every.emplace_back(x, y);
    EXPECT_EQ(Show(all), Show(every));

    // The seed always counts, even on the boundary.
    EXPECT_EQ(Show(BmpGetAreaPoint({{0, 0}, {1, 0}, {0, 1}}, {0, 0}, 5, 5)), Show({{0, 0}}));
    // A seed outside the bound (or an empty bound) would never stop.
    EXPECT_TRUE(BmpGetAreaPoint({}, {5, 0}, 5, 5).empty());
    EXPECT_TRUE(BmpGetAreaPoint({}, {0, 5}, 5, 5).empty());
    EXPECT_TRUE(BmpGetAreaPoint({}, {0, 0}, 0, 0).empty());
}

TEST(BmpDrawToolsTest, DrawingSkipsPointsOutsideWithAMessageEach)
{
    const TagRGB red{0, 0, 255};
    CBmp bmp;
    bmp.Init(10, 10);
    testing::internal::CaptureStdout();
    // The line has 10 points, of which x = 10 to 14 fall past width 10, giving five width
    // messages; (20,20) adds a sixth because width is reported before height, and (2,10) fails
    // only on height.
    BmpDrawLine(bmp, {5, 0}, {14, 0}, red);
    BmpDrawPoint(bmp, {20, 20}, red);
    BmpDrawPoint(bmp, {2, 10}, red);
    std::string expected;
    for (int i = 0; i < 6; ++i) expected += "Width is over!\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected + "Height is over!\n");
    // Only the in-range part of the line, columns 5 to 9, is coloured.
    for (uint32_t x = 0; x < 10; ++x) EXPECT_EQ(IsSet(bmp, x, 0, red), x >= 5) << x;
    // Row 1 was never drawn and keeps the zero bytes Init leaves.
    EXPECT_TRUE(IsSet(bmp, 0, 1, {0, 0, 0}));

    // A bitmap without pixels is 0 x 0: every point is skipped.
    CBmp none;
    testing::internal::CaptureStdout();
    // The 2 x 1 rectangle has two points, and each fails the width test against width 0.
    BmpDrawRect(none, {0, 0}, 2, 1, red);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Width is over!\nWidth is over!\n");
}

TEST(BmpDrawToolsTest, DrawnFiguresTakeTheColourBytes)
{
    const TagRGB face{14, 193, 255};
    CBmp bmp;
    bmp.Init(12, 12);
    // In the 12 x 12 bitmap the radius-4 circle reaches (9,5) and (5,1). The fill below uses the
    // same outline and seed, so it colours the inside, such as (5,5) and (8,5), and leaves (10,5)
    // outside it at zero.
    BmpDrawCircle(bmp, {5, 5}, 4, face);
    BmpDrawArea(bmp, BmpGetCirclePoint({5, 5}, 4), {5, 5}, {1, 2, 3});
    BmpDrawRect(bmp, {10, 10}, 2, 2, {9, 9, 9});
    // A two-vertex polygon is the segment (0,11) to (2,11), so (1,11) is coloured and (3,11) is
    // not.
    BmpDrawPolygon(bmp, {{0, 11}, {2, 11}}, {7, 7, 7});
    EXPECT_TRUE(IsSet(bmp, 9, 5, face));
    EXPECT_TRUE(IsSet(bmp, 5, 1, face));
    EXPECT_TRUE(IsSet(bmp, 5, 5, {1, 2, 3}));
    EXPECT_TRUE(IsSet(bmp, 8, 5, {1, 2, 3}));
    EXPECT_TRUE(IsSet(bmp, 10, 5, {0, 0, 0}));
    EXPECT_TRUE(IsSet(bmp, 11, 11, {9, 9, 9}));
    EXPECT_TRUE(IsSet(bmp, 1, 11, {7, 7, 7}));
    EXPECT_TRUE(IsSet(bmp, 3, 11, {0, 0, 0}));
}
