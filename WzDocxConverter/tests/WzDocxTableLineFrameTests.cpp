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

}  // namespace
