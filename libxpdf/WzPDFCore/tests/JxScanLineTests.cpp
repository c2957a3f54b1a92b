#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "JxScanLine.h"
#include "JxScanLineReference.h"

namespace {

JxLine line(float x1, float y1, float x2, float y2)
{
    return JxLine::Make(1, x1, y1, 1, x2, y2);
}

std::vector<JxPoint> sweep(const std::vector<JxLine>& lines)
{
    JxScanLine scan(lines, 15);
    scan.FindIntersection();
    return scan.GetAllPoint();
}

int countType(const std::vector<JxPoint>& points, unsigned char bits)
{
    int n = 0;
    for (const JxPoint& p : points)
        if ((p.type & bits) == bits) ++n;
    return n;
}

bool hasPoint(const std::vector<JxPoint>& points, float x, float y, unsigned char type)
{
    for (const JxPoint& p : points)
        if (std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f && p.type == type) return true;
    return false;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(JxScanLine, PlusSignGivesCrossingEndsAndCompletedCorners)
{
    std::vector<JxPoint> points = sweep({line(0, 50, 100, 50), line(50, 0, 50, 100)});
    ASSERT_EQ(points.size(), 9u);
    EXPECT_TRUE(hasPoint(points, 50, 50, 3));
    for (auto [x, y] : {std::pair{0, 50}, {100, 50}, {50, 0}, {50, 100}})
        EXPECT_TRUE(hasPoint(points, float(x), float(y), 1)) << x << "," << y;
    for (auto [x, y] : {std::pair{0, 0}, {0, 100}, {100, 0}, {100, 100}})
        EXPECT_TRUE(hasPoint(points, float(x), float(y), 4)) << x << "," << y;
}

TEST(JxScanLine, RectangleGivesItsFourCorners)
{
    std::vector<JxPoint> points = sweep({line(0, 0, 100, 0), line(100, 0, 100, 50),
                                         line(100, 50, 0, 50), line(0, 50, 0, 0)});
    ASSERT_EQ(points.size(), 4u);
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 50}, {0, 50}})
        EXPECT_TRUE(hasPoint(points, float(x), float(y), 3)) << x << "," << y;
}

TEST(JxScanLine, LinesMeetWhenTheGapIsWithinTheLengthening)
{
    // 10 short of the vertical rule: they meet, and the short end (10 from
    // the crossing) merges into the crossing.
    std::vector<JxPoint> near = sweep({line(100, 0, 100, 100), line(0, 50, 90, 50)});
    EXPECT_TRUE(hasPoint(near, 100, 50, 3));
    EXPECT_FALSE(hasPoint(near, 90, 50, 1));
    EXPECT_EQ(countType(near, 2), 1);

    // 16 short: no meeting, and lines that meet nothing give no ends.
    EXPECT_TRUE(sweep({line(100, 0, 100, 100), line(0, 50, 84, 50)}).empty());
}

TEST(JxScanLine, MergeDistanceDependsOnThePointTypes)
{
    struct Case {
        JxPoint first, second;
        size_t count;
        unsigned char firstType;
    };
    const Case cases[] = {
        {{3, 0, 0}, {1, 10, 0}, 1, 3},  // an end 10 from a crossing merges into it
        {{3, 0, 0}, {1, 15, 0}, 2, 3},  // 15 is not closer than 15
        {{1, 0, 0}, {1, 5, 0}, 2, 1},   // two ends 5 apart stay two
        {{1, 0, 0}, {1, 3, 0}, 1, 1},   // two ends 3 apart merge
        {{3, 0, 0}, {3, 10, 0}, 2, 3},  // two crossings use the short distance
        {{4, 0, 0}, {3, 10, 0}, 2, 4},  // a grid point keeps the short distance
        {{1, 0, 0}, {2, 0, 3.9f}, 1, 3}, // bits are joined, the first place kept
    };
    for (const Case& c : cases) {
        JxScanLine scan({}, 15);
        scan.InsertPoint(c.first);
        scan.InsertPoint(c.second);
        ASSERT_EQ(scan.GetAllPoint().size(), c.count) << c.second.x << "," << c.second.y;
        EXPECT_EQ(scan.GetAllPoint()[0].type, c.firstType);
        EXPECT_EQ(scan.GetAllPoint()[0].x, c.first.x);
    }
    // A point merges into the first qualifying point, not the nearest.
    JxScanLine scan({}, 15);
    scan.InsertPoint({1, 0, 0});
    scan.InsertPoint({1, 6, 0});
    scan.InsertPoint({2, 5, 0});
    ASSERT_EQ(scan.GetAllPoint().size(), 2u);
    EXPECT_EQ(scan.GetAllPoint()[0].type, 3);
}

TEST(JxScanLine, HorizontalLinesAboveThePageAreStillHorizontal)
{
    // At y < 0 the intercept of a horizontal segment is positive; the flag,
    // not the slope/intercept pair, says it is horizontal.
    JxLine h = line(0, -50, 100, -50);
    EXPECT_TRUE(h.horizontal);
    // A slanted segment with slope -1 and intercept 0 is not horizontal.
    JxLine slant = line(0, 0, 10, -10);
    EXPECT_FALSE(slant.horizontal);
    EXPECT_EQ(slant.slope, -1.0f);

    std::vector<JxPoint> points = sweep({h, line(50, -100, 50, 0)});
    EXPECT_TRUE(hasPoint(points, 50, -50, 3));
    EXPECT_EQ(points.size(), 9u);
}

TEST(JxScanLine, EmptyAndUnusableInputGiveNoPoints)
{
    EXPECT_TRUE(sweep({}).empty());
    EXPECT_TRUE(sweep({line(NAN, 0, 10, 0), line(5, -10, 5, INFINITY)}).empty());
    // An unusable segment keeps its index: the others still meet.
    std::vector<JxPoint> points = sweep({line(NAN, 0, 10, 0), line(0, 50, 100, 50), line(50, 0, 50, 100)});
    EXPECT_EQ(points.size(), 9u);
    // A second sweep of the same engine changes nothing.
    JxScanLine scan({line(0, 50, 100, 50), line(50, 0, 50, 100)}, 15);
    scan.FindIntersection();
    scan.FindIntersection();
    EXPECT_EQ(scan.GetAllPoint().size(), 9u);
}

namespace {

// Random rules the way pages draw them: on a lattice, overlapping along one
// line, ending near another rule, slanted by under a point, above the page.
std::vector<JxLine> randomLines(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(1, 36), lattice(-6, 20), kind(0, 9);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float step = (rng() % 2) ? 10.0f : 7.5f;
    std::vector<JxLine> lines;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        int k = kind(rng);
        float a = lattice(rng) * step, b = lattice(rng) * step, c = lattice(rng) * step;
        if (b == c) c += step;
        if (k <= 2) {
            lines.push_back(line(b, a, c, a)); // horizontal
        } else if (k <= 5) {
            lines.push_back(line(a, b, a, c)); // vertical
        } else if (k == 6 && !lines.empty()) {
            JxLine o = lines[rng() % lines.size()]; // collinear overlap
            float shift = (unit(rng) - 0.5f) * 40.0f;
            if (o.horizontal)
                lines.push_back(line(o.x1 + shift, o.y1, o.x2 + shift * 0.5f, o.y2));
            else
                lines.push_back(line(o.x1, o.y1 + shift, o.x2, o.y2 + shift * 0.5f));
        } else if (k == 7 && !lines.empty()) {
            JxLine o = lines[rng() % lines.size()]; // an end near a rule
            float gap = (unit(rng) - 0.5f) * 40.0f;
            if (o.horizontal)
                lines.push_back(line(b, o.y1 + gap, b, o.y1 + gap + (unit(rng) > 0.5f ? 60.0f : -60.0f)));
            else
                lines.push_back(line(o.x1 + gap, b, o.x1 + gap + (unit(rng) > 0.5f ? 60.0f : -60.0f), b));
        } else if (k == 8) {
            float d = (unit(rng) - 0.5f) * 1.98f; // slanted within 1 pt
            if (unit(rng) > 0.5f)
                lines.push_back(line(a, b, a + d, c));
            else
                lines.push_back(line(b, a, c, a + d));
        } else {
            lines.push_back(line(b + unit(rng) * 3, a - unit(rng) * 50, c, b)); // anything
        }
    }
    return lines;
}

} // namespace

TEST(JxScanLine, SweepEqualsThePlainProcedureOnRandomRules)
{
    std::mt19937 rng(32);
    for (int round = 0; round < 800; ++round) {
        std::vector<JxLine> lines = randomLines(rng);
        JxScanLine scan(lines, 15);
        scan.FindIntersection();
        jxref::Sweep ref(lines, 15);
        ref.FindIntersection();

        SCOPED_TRACE(round);
        const std::vector<JxInterPoint>& inter = scan.GetInterPoints();
        ASSERT_EQ(inter.size(), ref.interPoints.size());
        for (size_t i = 0; i < inter.size(); ++i) {
            ASSERT_EQ(inter[i].first, ref.interPoints[i].first) << i;
            ASSERT_EQ(inter[i].second, ref.interPoints[i].second) << i;
            ASSERT_TRUE(sameBits(inter[i].point.x, ref.interPoints[i].point.x)) << i;
            ASSERT_TRUE(sameBits(inter[i].point.y, ref.interPoints[i].point.y)) << i;
        }
        const std::vector<JxPoint>& points = scan.GetAllPoint();
        ASSERT_EQ(points.size(), ref.points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            ASSERT_EQ(points[i].type, ref.points[i].type) << i;
            ASSERT_TRUE(sameBits(points[i].x, ref.points[i].x)) << i;
            ASSERT_TRUE(sameBits(points[i].y, ref.points[i].y)) << i;
        }
    }
}
