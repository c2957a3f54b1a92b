/*
 * Tests that WzSegmentPointIndex finds the segments lying within tolerance of a point. One test
 * pins points beside a long horizontal rule and a short vertical segment. The other test builds
 * random segment sets and requires, for every query, the same indices in the same order as a plain
 * scan with IsAlmostPointOnRange.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "WzPDFGeometry.h"
#include "WzSegmentPointIndex.h"

namespace {

using Segments = std::vector<std::pair<WzPoint, WzPoint>>;

// Reference answer: every segment is tested in index order, so the indices come out ascending, and
// the index must match that order.
std::vector<int> everySegment(const Segments& segments, WzPoint p, float tolerance)
{
    std::vector<int> found;
    for (size_t i = 0; i < segments.size(); ++i)
        if (IsAlmostPointOnRange(p, segments[i].first, segments[i].second, tolerance)) found.push_back(int(i));
    return found;
}

} // namespace

TEST(WzSegmentPointIndex, FindsTheBandBesideALongRule)
{
    // The two distances to the ends of a rule of length d add up to d give
    // or take 1 up to about the root of d / 2 beside its middle.
    Segments segments{{{0, 100}, {2000, 100}}, {{1000, 0}, {1000, 50}}};
    WzSegmentPointIndex index(segments, 15.1f);
    // At 31 above the middle, each end is about 1000.48 away, a sum of about 2000.96. At 33 above,
    // the sum is about 2001.09, which is past the margin.
    EXPECT_EQ(index.segmentsAt({1000, 131}), std::vector<int>{0});
    EXPECT_TRUE(index.segmentsAt({1000, 133}).empty());
    EXPECT_EQ(index.segmentsAt({1000, 62}), std::vector<int>{1});  // 12 beyond an end
    // At 10 from the rule the point is found, while it lies 40 beyond the end of segment 1, which
    // is not found.
    EXPECT_EQ(index.segmentsAt({1000, 90}), (std::vector<int>{0}));
    EXPECT_TRUE(index.segmentsAt({NAN, 100}).empty());
    // The NaN point and a point 500 beyond the rule's left end both find nothing.
    EXPECT_TRUE(index.segmentsAt({-500, 100}).empty());
}

TEST(WzSegmentPointIndex, AnswersAsTestingEverySegment)
{
    // A fixed seed makes every round reproducible.
    std::mt19937 rng(3473);
    std::uniform_real_distribution<float> coordinate(-100, 900), offset(-40, 40), unit(0, 1);
    for (int round = 0; round < 200; ++round) {
        Segments segments;
        int n = 1 + int(rng() % 60);
        for (int i = 0; i < n; ++i) {
            // One segment in five on average may reach 3000 long, far past the coordinate range.
            // The switch makes horizontal, vertical, short slanted and zero-length segments.
            float x = coordinate(rng), y = coordinate(rng), length = unit(rng) * (unit(rng) < 0.2f ? 3000 : 200);
            switch (rng() % 4) {
            case 0: segments.push_back({{x, y}, {x + length, y}}); break;
            case 1: segments.push_back({{x, y}, {x, y - length}}); break;
            case 2: segments.push_back({{x, y}, {x + offset(rng), y + offset(rng)}}); break;
            default: segments.push_back({{x, y}, {x, y}}); break;
            }
        }
        // Every tenth round adds a segment with a NaN coordinate, and the answers must still equal
        // the plain scan.
        if (round % 10 == 0) segments.push_back({{NAN, 0}, {10, 10}});
        WzSegmentPointIndex index(segments, 15.1f);
        for (int q = 0; q < 200; ++q) {
            const auto& s = segments[rng() % segments.size()];
            // t runs from -0.2 to 1.2, so queries fall beyond both ends as well as along the
            // segment. A random offset of up to 40 is then added on each axis.
            float t = unit(rng) * 1.4f - 0.2f;
            WzPoint p{s.first.x + (s.second.x - s.first.x) * t + offset(rng) * unit(rng),
                      s.first.y + (s.second.y - s.first.y) * t + offset(rng) * unit(rng)};
            ASSERT_EQ(index.segmentsAt(p), everySegment(segments, p, 15.1f)) << round << " " << q;
        }
    }
}
