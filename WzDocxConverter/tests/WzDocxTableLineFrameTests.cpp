#include <gtest/gtest.h>

#include <vector>

#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxTableLine.h"

using namespace tabletest;

namespace {

// A rectangle as four rules top, bottom, left, right.
std::vector<WzDocxTableLine*> rectangle(Rules& r, float x0, float y0, float x1, float y1, float topWeight = 1,
                                        float leftWeight = 1)
{
    return {r.h(x0, x1, y0, stroke(topWeight)), r.h(x0, x1, y1), r.v(x0, y0, y1, stroke(leftWeight)),
            r.v(x1, y0, y1)};
}

WzArray* page(Rules& r, std::initializer_list<std::vector<WzDocxTableLine*>> parts)
{
    WzArray* lines = r.keep(new WzArray());
    for (const auto& part : parts) {
        for (WzDocxTableLine* l : part)
            lines->addObject(l);
    }
    return lines;
}

TEST(WzDocxTableLineFrame, FrameCases)
{
    Rules r;
    // Alone around a table that keeps away from it: a frame, top left right bottom.
    std::vector<WzDocxTableLine*> frame = rectangle(r, 20, 20, 580, 820);
    WzArray* alone = page(r, {frame, rectangle(r, 100, 100, 300, 200), {r.v(200, 100, 200)}});
    WzArray* found = r.keep(WzDocxTableLine::FindRemoveFrameLinesIfNeed(alone));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->count, 4);
    EXPECT_EQ(at(found, 0), frame[0]);
    EXPECT_EQ(at(found, 1), frame[2]);
    EXPECT_EQ(at(found, 2), frame[3]);
    EXPECT_EQ(at(found, 3), frame[1]);

    // A column rule ending on the top edge: the frame is the table's border.
    WzArray* attached = page(r, {rectangle(r, 20, 20, 580, 820), {r.v(300, 20, 400)}});
    EXPECT_EQ(WzDocxTableLine::FindRemoveFrameLinesIfNeed(attached), nullptr);

    // Two concentric rectangles 4 apart all round: a double frame, none.
    WzArray* twice = page(r, {rectangle(r, 20, 20, 580, 820), rectangle(r, 24, 24, 576, 816)});
    EXPECT_EQ(WzDocxTableLine::FindRemoveFrameLinesIfNeed(twice), nullptr);
    // 4 at top and bottom, 7 at the sides: the outer one is a frame.
    WzArray* uneven = page(r, {rectangle(r, 20, 20, 580, 820), rectangle(r, 27, 24, 573, 816)});
    WzArray* outer = r.keep(WzDocxTableLine::FindRemoveFrameLinesIfNeed(uneven));
    ASSERT_NE(outer, nullptr);
    EXPECT_FLOAT_EQ(at(outer, 0)->startPoint.y, 20);

    // Top and left weights 1 and 1.3: no frame.
    WzArray* heavier = page(r, {rectangle(r, 20, 20, 580, 820, 1, 1.3f)});
    EXPECT_EQ(WzDocxTableLine::FindRemoveFrameLinesIfNeed(heavier), nullptr);
    EXPECT_EQ(WzDocxTableLine::FindRemoveFrameLinesIfNeed(nullptr), nullptr);
}

TEST(WzDocxTableLineFrame, EdgeLinesAndBands)
{
    Rules r;
    WzDocxTableLine* upper = r.h(0, 100, 2);
    WzDocxTableLine* lower = r.h(100, 0, 5);  // drawn backwards, still along the edge
    WzDocxTableLine* away = r.h(0, 100, 9);
    WzArray* lines = r.list({lower, upper, away});
    EXPECT_EQ(WzDocxTableLine::FindTableLines(lines, {0, 0}, {100, 0}, 1), upper);
    EXPECT_EQ(WzDocxTableLine::FindTableLines(lines, {0, 0}, {100, 0}, 4), lower);
    EXPECT_EQ(WzDocxTableLine::FindTableLines(lines, {0, 0}, {100, 0}, 0), upper);  // the second match
    EXPECT_EQ(WzDocxTableLine::FindTableLines(lines, {0, 50}, {100, 50}, 1), nullptr);

    // Only stroked rules count as near; a vertical rule not ending on an
    // inner horizontal rule opens the edge.
    WzDocxTableLine* edge = r.h(0, 100, 0);
    WzArray* nearLines = r.keep(WzDocxTableLine::FindNearbyTableLines(
        r.list({r.v(50, 5, 60), r.v(70, 5, 60, fill()), r.h(0, 100, 5)}), edge, 1));
    ASSERT_EQ(nearLines->count, 2);
    float gap = -1;
    EXPECT_TRUE(WzDocxTableLine::IsClosedNearbyTableLines(nearLines, edge, 1, &gap));
    EXPECT_FLOAT_EQ(gap, 5);
    WzArray* open = r.list({r.v(50, 5, 60)});
    EXPECT_FALSE(WzDocxTableLine::IsClosedNearbyTableLines(open, edge, 1, &gap));
    // Left edge: a horizontal rule running in with no vertical inner rule.
    WzArray* noInnerRule = r.list({r.h(3, 200, 30)});
    EXPECT_FALSE(WzDocxTableLine::IsClosedNearbyTableLines(noInnerRule, r.v(0, 0, 100), 2, &gap));
    WzArray* innerRule = r.list({r.h(3, 200, 30), r.v(3, 20, 90)});
    EXPECT_TRUE(WzDocxTableLine::IsClosedNearbyTableLines(innerRule, r.v(0, 0, 100), 2, &gap));
    EXPECT_FLOAT_EQ(gap, 3);
    EXPECT_TRUE(WzDocxTableLine::IsClosedNearbyTableLines(nullptr, edge, 1, &gap));
    EXPECT_FLOAT_EQ(gap, 0);
}

struct DecisionCase {
    int count;
    int s[3];
    bool hasPath[3];
    bool horizontal[3];
    int style, pairFirst, pairSecond;
    bool triple;
};

TEST(WzDocxTableLineFrame, EdgeStyleDecisionTable)
{
    const int N = 1, S = 2, D = 15, T = 23, DOT = 8;
    const DecisionCase cases[] = {
        {0, {N, N, N}, {true, true, true}, {true, true, true}, N, -1, -1, false},
        {1, {DOT, N, N}, {true, true, true}, {true, true, true}, DOT, -1, -1, false},
        {4, {N, N, N}, {true, true, true}, {true, true, true}, T, -1, -1, false},
        // Two lines.
        {2, {S, N, N}, {true, true, true}, {true, true, true}, S, -1, -1, false},
        {2, {N, N, N}, {true, true, true}, {true, true, true}, N, -1, -1, false},
        {2, {N, DOT, N}, {true, true, true}, {true, true, true}, DOT, -1, -1, false},
        {2, {S, S, N}, {true, false, true}, {true, true, true}, D, -1, -1, false},
        {2, {S, S, N}, {true, true, true}, {true, false, true}, S, -1, -1, false},
        {2, {S, S, N}, {true, true, true}, {true, true, true}, 0, 0, 1, false},
        // Three lines, the first two drawn.
        {3, {S, S, S}, {true, true, true}, {true, true, true}, 0, -1, -1, true},
        {3, {S, S, S}, {true, true, false}, {true, true, true}, T, -1, -1, false},
        {3, {S, S, N}, {true, true, false}, {true, true, true}, 0, 0, 1, false},
        {3, {S, S, N}, {false, true, true}, {true, true, true}, D, -1, -1, false},
        // Three lines otherwise.
        {3, {N, S, N}, {true, true, true}, {true, true, true}, S, -1, -1, false},
        {3, {N, N, N}, {true, true, true}, {true, true, true}, N, -1, -1, false},
        {3, {N, N, DOT}, {true, true, true}, {true, true, true}, DOT, -1, -1, false},
        {3, {N, S, S}, {true, true, true}, {true, true, true}, 0, 1, 2, false},
        {3, {N, S, S}, {true, true, false}, {true, true, true}, D, -1, -1, false},
        {3, {S, N, S}, {true, true, true}, {true, true, true}, 0, 0, 2, false},
        {3, {S, N, S}, {true, true, false}, {true, true, true}, D, -1, -1, false},
    };
    int row = 0;
    for (const DecisionCase& c : cases) {
        const WzDocxEdgeDecision d = WzDocxTableLine::DecideEdgeStyle(c.count, c.s, c.hasPath, c.horizontal);
        EXPECT_EQ(d.triple, c.triple) << "row " << row;
        EXPECT_EQ(d.pairFirst, c.pairFirst) << "row " << row;
        if (c.pairFirst >= 0) {
            EXPECT_EQ(d.pairSecond, c.pairSecond) << "row " << row;
        }
        if (c.pairFirst < 0 && !c.triple) {
            EXPECT_EQ(d.style, c.style) << "row " << row;
        }
        row++;
    }
}

TEST(WzDocxTableLineFrame, StyleLinesAndEdgeStyles)
{
    Rules r;
    const WzDocx_Color white = {255, 255, 255, 255};
    // One position, weights 0.5 then 1.5: only the heavier stays.
    WzDocxTableLine* thin = r.h(0, 100, 10, stroke(0.5f));
    WzDocxTableLine* thick = r.h(0, 100, 10.1f, stroke(1.5f));
    WzDocxTableLine* other = r.h(0, 100, 20, stroke(1));
    WzArray* filtered = r.keep(WzDocxTableLine::FilterParalleStylelLines(r.list({thin, other, thick})));
    ASSERT_EQ(filtered->count, 2);
    EXPECT_EQ(filtered->objects[0], other);
    EXPECT_EQ(filtered->objects[1], thick);

    // An edge drawn by one stroked rule: single; by four: triple.
    WzArray* one = r.keep(WzDocxTableLine::CreateStyleLineArray(r.list({r.h(0, 100, 0)}), {0, 0}, {100, 0}, white));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(WzDocxTableLine::BorderStyleForTableLines(one, {0, 0}, {100, 0}, white, nullptr), WzDocx_Border_Single);
    WzArray* four = r.list({r.h(0, 100, 0), r.h(0, 100, 2), r.h(0, 100, 4), r.h(0, 100, 6)});
    EXPECT_EQ(WzDocxTableLine::BorderStyleForTableLines(four, {0, 0}, {100, 0}, white, nullptr), WzDocx_Border_Triple);
    // A horizontal and a vertical style line: single.
    WzArray* crossed = r.list({r.h(0, 100, 0), r.v(50, 0, 100)});
    EXPECT_EQ(WzDocxTableLine::BorderStyleForTableLines(crossed, {0, 0}, {100, 0}, white, nullptr),
              WzDocx_Border_Single);
    // A merged rule without a path beside a drawn one: double, no analysis.
    WzDocxTableLine* merged = r.keep(new WzDocxTableLine());
    merged->startPoint = {0, 3};
    merged->endPoint = {100, 3};
    merged->updateLineInfo();
    merged->addRunPathsFromArray(r.h(0, 100, 3)->runPaths);
    WzArray* mixed = r.list({r.h(0, 100, 0), merged});
    EXPECT_EQ(WzDocxTableLine::BorderStyleForTableLines(mixed, {0, 0}, {100, 0}, white, nullptr),
              WzDocx_Border_Double);
    EXPECT_EQ(WzDocxTableLine::BorderStyleForTableLines(nullptr, {0, 0}, {100, 0}, white, nullptr), WzDocx_Border_Nil);
    EXPECT_EQ(WzDocxTableLine::CreateStyleLineArray(r.list({}), {0, 0}, {100, 0}, white), nullptr);
}

}  // namespace
