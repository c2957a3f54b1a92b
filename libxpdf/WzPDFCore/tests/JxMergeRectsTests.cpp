/*
 * Tests JxMergeRects, whose result is true when every elementary y interval of the rectangles is
 * covered between consecutive x events. The tests use a table of named cases and a stack of 2000
 * strips. They also run 3000 seeded random sets checked against LiteralMergeRects, a sweep that
 * keeps counts in a std::map keyed by elementary interval.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "JxMergeRects.h"

namespace {

// The sweep as first written: a map from elementary interval to the number
// of rectangles covering it, updated interval by interval.  Kept as the
// reference for the segment-tree counts.
class LiteralMergeRects {
public:
    // Sweeps the x events in JxCmp order. Before the first event at a new x is applied, the strip
    // just passed must have all m elementary y intervals covered; otherwise result becomes false.
    explicit LiteralMergeRects(const std::vector<JxRect>& rects)
    {
        if (rects.empty())
            return;
        std::vector<JxYLine> events;
        for (size_t i = 0; i < rects.size(); i++) {
            const JxRect& r = rects[i];
            events.push_back({r.x1, r.y1, r.y2, 1, int(i)});
            events.push_back({r.x2, r.y1, r.y2, -1, int(i)});
            ys.push_back(r.y1);
            ys.push_back(r.y2);
        }
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        // stable_sort keeps the input order among events that JxCmp ranks equal.
        std::stable_sort(events.begin(), events.end(), JxCmp);
        // m counts the elementary intervals between distinct y values. When every y is equal, m is
        // 0 and coverage stays empty, so that check never fails.
        const size_t m = ys.size() - 1;
        for (size_t i = 0; i < events.size(); i++) {
            // The test runs only when x changes, so all events at one x are applied before the
            // strip after them is judged. The empty set returns earlier with result true.
            if (i > 0 && events[i].x != events[i - 1].x && coverage.size() != m) {
                result = false;
                return;
            }
            update(events[i], 0, int(m));
        }
    }

    // Descends an implicit split of ys indexes [lo, hi]. When the event spans the whole node, each
    // elementary interval in it gains or loses one. A count reaching zero is erased, so
    // coverage.size() is the number of covered intervals.
    void update(const JxYLine& e, int lo, int hi)
    {
        if (ys[lo] >= e.y1 && e.y2 >= ys[hi]) {
            for (int f = lo; f < hi; f++) {
                if (e.flag > 0) {
                    coverage[f]++;
                } else if (--coverage[f] == 0) {
                    coverage.erase(f);
                }
            }
            return;
        }
        if (hi - lo <= 1)
            return;
        // The split rounds up (lo 0, hi 3 gives mid 2), and each side is visited only if the
        // event's y range reaches past ys[mid] into it.
        const int mid = (lo + hi + 1) / 2;
        if (e.y1 < ys[mid])
            update(e, lo, mid);
        if (e.y2 > ys[mid])
            update(e, mid, hi);
    }

    std::vector<int> ys;
    std::map<int, int> coverage;
    bool result = true;
};

struct UnionCase {
    const char* name;
    std::vector<JxRect> rects;
    bool mergeable;
};

TEST(JxMergeRects, CaseTable)
{
    const UnionCase cases[] = {
        {"empty set", {}, true},
        {"touching along x = 10", {{0, 0, 10, 10}, {10, 0, 20, 10}}, true},
        {"stacked along y = 10", {{0, 0, 10, 10}, {0, 10, 10, 20}}, true},
        {"gap from x 10 to 20", {{0, 0, 10, 10}, {0, 0, 10, 5}, {20, 0, 30, 10}}, false},
        {"L shape", {{0, 0, 10, 20}, {10, 0, 20, 10}}, false},
        {"overlapping cover", {{0, 0, 15, 10}, {5, 0, 20, 10}, {0, 10, 20, 12}}, true},
        {"hole in the middle", {{0, 0, 30, 10}, {0, 20, 30, 30}, {0, 10, 10, 20}, {20, 10, 30, 20}}, false},
        {"all y equal", {{0, 5, 10, 5}, {10, 5, 30, 5}, {40, 5, 50, 5}}, true},
        {"reversed corners", {{10, 10, 0, 0}, {10, 0, 20, 10}}, true},
    };
    for (const UnionCase& c : cases) {
        EXPECT_EQ(JxMergeRects(c.rects).result(), c.mergeable) << c.name;
    }
}

TEST(JxMergeRects, ManyDistinctYValuesStayInsideTheTable)
{
    // 2000 horizontal strips of height 1 stacked into one column: 2000
    // elementary intervals, far past a fixed table of 1024.
    std::vector<JxRect> strips;
    for (int i = 0; i < 2000; i++)
        strips.push_back({0, i, 10, i + 1});
    EXPECT_TRUE(JxMergeRects(strips).result());
    // Removing strip 1000 leaves y 1000 to 1001 uncovered, while strips 999 and 1001 keep both of
    // its y values in the table, so the result must be false.
    strips.erase(strips.begin() + 1000);
    EXPECT_FALSE(JxMergeRects(strips).result());
}

TEST(JxMergeRects, AgreesWithTheIntervalMapOnRandomSets)
{
    // A fixed seed draws the same 3000 sets on every run, so a failing round number reproduces.
    std::mt19937 random(31);
    std::uniform_int_distribution<int> coordinate(0, 12);
    std::uniform_int_distribution<int> count(1, 7);
    for (int round = 0; round < 3000; round++) {
        std::vector<JxRect> rects;
        const int n = count(random);
        for (int i = 0; i < n; i++) {
            int x1 = coordinate(random), x2 = coordinate(random);
            int y1 = coordinate(random), y2 = coordinate(random);
            // min and max put each corner pair in order; equal draws give rectangles of zero width
            // or height.
            rects.push_back({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
        }
        ASSERT_EQ(JxMergeRects(rects).result(), LiteralMergeRects(rects).result) << "round " << round;
    }
}

}  // namespace
