/*
 * Checks single table rules and merged rules, one behaviour per test. It covers orientation,
 * length and the ink rectangle, how merged rules combine their children's rectangles, and the
 * short-line and invalid flags. It also covers stroke and fill queries, the touch tolerance
 * between two rules, bounds over a list, the same-start check for filled bars and the three sort
 * comparators. Each test builds its rules through a local Rules object and reads the public fields
 * that the tested method fills in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxTableLine.h"

using namespace tabletest;

namespace {

TEST(WzDocxTableLine, OrientationLengthAndInkRectangle)
{
    Rules r;
    // The rule leans by 1.9 over a rise of 50 and still counts as vertical. Its length comes out
    // as 50, not the diagonal of about 50.04, so length is measured along the chosen axis.
    WzDocxTableLine* nearlyUpright = r.cut({0, 0}, {1.9f, 50});
    EXPECT_FALSE(nearlyUpright->isHorizontalLine);
    EXPECT_FLOAT_EQ(nearlyUpright->lineLength, 50);
    WzDocxTableLine* flat = r.cut({0, 0}, {2, 1});
    EXPECT_TRUE(flat->isHorizontalLine);
    EXPECT_FLOAT_EQ(flat->lineLength, 2);

    // A fill-only path gives a hairline 0.1 high; a stroke its weight.
    WzDocxTableLine* filled = r.cut({10, 20}, {40, 20}, fill(3));
    // A fill-only hairline is centred on the path: 20 - 0.1 / 2 = 19.95.
    EXPECT_FLOAT_EQ(filled->lineRect.origin.y, 19.95f);
    EXPECT_FLOAT_EQ(filled->lineRect.size.height, 0.1f);
    // The end points run right to left, yet the origin x is the smaller one, 10. The origin y is
    // 20 - 3 / 2 = 18.5, half the stroke weight above the path.
    WzDocxTableLine* stroked = r.cut({40, 20}, {10, 20}, stroke(3));
    EXPECT_FLOAT_EQ(stroked->lineRect.origin.x, 10);
    EXPECT_FLOAT_EQ(stroked->lineRect.origin.y, 18.5f);
    EXPECT_FLOAT_EQ(stroked->lineRect.size.width, 30);
    EXPECT_FLOAT_EQ(stroked->lineRect.size.height, 3);
    WzDocxTableLine* upright = r.cut({5, 0}, {5, 8}, stroke(2));
    // For a vertical rule the weight widens x instead: 5 - 2 / 2 = 4.
    EXPECT_FLOAT_EQ(upright->lineRect.origin.x, 4);
    EXPECT_FLOAT_EQ(upright->lineRect.size.width, 2);

    // Any NaN or infinite coordinate in either end point makes the segment non-finite.
    EXPECT_FALSE(WzDocxTableLine::IsFiniteSegment({NAN, 0}, {1, 1}));
    EXPECT_FALSE(WzDocxTableLine::IsFiniteSegment({0, 0}, {1, INFINITY}));
    EXPECT_TRUE(WzDocxTableLine::IsFiniteSegment({0, 0}, {1, 1}));
}

TEST(WzDocxTableLine, MergedRectangleSkipsEmptyLeadingRectangles)
{
    Rules r;
    WzDocxTableLine* merged = r.keep(new WzDocxTableLine());
    WzDocxTableLine* empty = r.keep(new WzDocxTableLine());  // zero rectangle
    WzDocxTableLine* a = r.h(0, 10, 5, stroke(1));
    WzDocxTableLine* b = r.h(5, 30, 7, stroke(1));
    // The merged rule takes its children in order, and the first one has an all-zero rectangle.
    merged->addTableLinesFromArray(r.list({empty, a, b}));
    merged->updateLineInfo();
    // The union starts at the first non-empty child. Had the zero rectangle counted, origin y
    // would be 0 rather than 4.5, and the height would be 7.5 rather than 3.
    EXPECT_FLOAT_EQ(merged->lineRect.origin.x, 0);
    EXPECT_FLOAT_EQ(merged->lineRect.origin.y, 4.5f);
    EXPECT_FLOAT_EQ(merged->lineRect.size.width, 30);
    EXPECT_FLOAT_EQ(merged->lineRect.size.height, 3);

    WzDocxTableLine* lone = r.keep(new WzDocxTableLine());
    lone->lineRect = {{1, 2}, {3, 4}};
    lone->updateLineInfo();  // no path, nothing merged: unchanged
    EXPECT_FLOAT_EQ(lone->lineRect.size.height, 4);
}

TEST(WzDocxTableLine, ShortLineFloorAndInvalidFlagThreeLevelsDeep)
{
    Rules r;
    EXPECT_TRUE(r.v(0, 0, 1.5f)->isShortLine(1));
    EXPECT_FALSE(r.h(0, 5.1f, 0)->isShortLine(5.1f));

    WzDocxTableLine* cut = r.h(0, 10, 0);
    WzDocxTableLine* middle = r.keep(new WzDocxTableLine());
    middle->addTableLinesFromArray(r.list({cut}));
    WzDocxTableLine* top = r.keep(new WzDocxTableLine());
    top->addTableLinesFromArray(r.list({middle}));
    // Setting the flag on the top rule reaches both the middle rule and the rule inside it.
    top->setIsInvalid(true);
    EXPECT_TRUE(top->isInvalid && middle->isInvalid && cut->isInvalid);
    // Clearing travels the same two levels down.
    top->setIsInvalid(false);
    EXPECT_FALSE(cut->isInvalid);
}

TEST(WzDocxTableLine, PaintQueriesLookOneLevelDown)
{
    Rules r;
    WzDocxTableLine* merged = r.keep(new WzDocxTableLine());
    // With no children, isStroked is false while isOnlyStroked is true, because no child is
    // filled.
    EXPECT_FALSE(merged->isStroked());
    EXPECT_TRUE(merged->isOnlyStroked());
    merged->addTableLinesFromArray(r.list({r.h(0, 10, 0, stroke(1)), r.h(0, 10, 1, fill())}));
    EXPECT_TRUE(merged->isStroked());
    EXPECT_TRUE(merged->isFilled());
    EXPECT_FALSE(merged->isOnlyStroked());
    // Adding the same rules again keeps each once.
    merged->addTableLinesFromArray(merged->tableLines);
    EXPECT_EQ(merged->tableLines->count, 2);
}

struct TouchCase {
    const char* name;
    WzPoint a0, a1, b0, b1;
    bool touch;
};

TEST(WzDocxTableLine, TouchTestCases)
{
    // Gaps up to about 3 count as touching and gaps of 3.2 or 4 do not. This holds for parallel
    // offsets, for a rule ending short of a crossing one and for a collinear gap.
    const TouchCase cases[] = {
        {"parallel 3.1 apart", {0, 0}, {50, 0}, {10, 3.1f}, {60, 3.1f}, true},
        {"parallel 3.2 apart", {0, 0}, {50, 0}, {10, 3.2f}, {60, 3.2f}, false},
        {"crossing", {0, 10}, {50, 10}, {20, 0}, {20, 30}, true},
        {"ends 3 short", {0, 10}, {17, 10}, {20, 0}, {20, 30}, true},
        {"ends 4 short", {0, 10}, {16, 10}, {20, 0}, {20, 30}, false},
        {"collinear gap 3", {0, 0}, {10, 0}, {13, 0}, {20, 0}, true},
    };
    Rules r;
    for (const TouchCase& c : cases) {
        WzDocxTableLine* a = r.cut(c.a0, c.a1);
        WzDocxTableLine* b = r.cut(c.b0, c.b1);
        // Each pair is checked in both orders, so the touch test must be symmetric.
        EXPECT_EQ(WzDocxTableLine::IsIntersect(a, b), c.touch) << c.name;
        EXPECT_EQ(WzDocxTableLine::IsIntersect(b, a), c.touch) << c.name;
        // isIntersectLines hands back the touching rule itself when one is found in the list.
        EXPECT_EQ(a->isIntersectLines(r.list({b})) == b, c.touch) << c.name;
    }
}

TEST(WzDocxTableLine, BoundsUseTheMergedRulesPoints)
{
    Rules r;
    // A null list gives a zero rectangle rather than failing.
    EXPECT_EQ(WzDocxTableLine::BoundsOfTableLines(nullptr).size.width, 0);
    WzDocxTableLine* merged = r.keep(new WzDocxTableLine());
    merged->startPoint = {20, 20};
    merged->endPoint = {30, 20};
    merged->addTableLinesFromArray(r.list({r.h(0, 40, 25), r.h(5, 45, 26)}));
    // x runs from 0 to 45, taken from the merged rule's children. y starts at 20, from the merged
    // rule's own start point, and ends at 100, from the second entry, so the height is 100 - 20 =
    // 80.
    const WzRect b = WzDocxTableLine::BoundsOfTableLines(r.list({merged, r.v(10, 30, 100)}));
    EXPECT_FLOAT_EQ(b.origin.x, 0);
    EXPECT_FLOAT_EQ(b.origin.y, 20);  // the first rule's own points are only for a start
    EXPECT_FLOAT_EQ(b.size.width, 45);
    EXPECT_FLOAT_EQ(b.size.height, 80);
}

TEST(WzDocxTableLine, SameStartOfFilledBars)
{
    Rules r;
    WzArray* bars = r.list({r.v(10, 500, 300, fill()), r.v(30, 500.2f, 350, fill()), r.v(50, 499.9f, 420, fill())});
    // The three start values 500, 500.2 and 499.9 lie within 0.2 of each other, so they count as
    // the same start.
    EXPECT_TRUE(WzDocxTableLine::IsHaveSameStartLines(bars));
    // A single bar never counts; there is nothing to line it up with.
    EXPECT_FALSE(WzDocxTableLine::IsHaveSameStartLines(r.list({r.v(10, 500, 300, fill())})));
    WzArray* ragged = r.list({r.v(10, 500, 300, fill()), r.v(30, 480, 350, fill())});
    EXPECT_FALSE(WzDocxTableLine::IsHaveSameStartLines(ragged));
    // A null list gives false whatever the count argument is.
    EXPECT_FALSE(WzDocxTableLine::IsHaveSameStartLines(nullptr, 3));
    // The tolerance is strict: a difference of exactly 0.5 is not "almost equal" at tolerance 0.5.
    EXPECT_FALSE(WzDocxTableLine::isAlmostEqual(1, 1.5f, 0.5f));
    EXPECT_TRUE(WzDocxTableLine::isAlmostEqual(1, 1.4f, 0.5f));
}

TEST(WzDocxTableLine, ComparatorsGiveSignsAndTies)
{
    Rules r;
    WzArray* lines = r.list({r.h(0, 10, 5), r.h(0, 30, 9), r.h(2, 32, 1), r.h(-1e9f, 1e9f, 3)});
    // The longest rule, at 2e9, sorts first. The two rules of length 30 are then ordered by start
    // y, 1 before 9.
    lines->sortUsingComparator(Comparator_SortTableLinesByLineLengthY);
    EXPECT_FLOAT_EQ(at(lines, 0)->lineLength, 2e9f);
    EXPECT_FLOAT_EQ(at(lines, 1)->startPoint.y, 1);  // equal lengths by start y
    EXPECT_FLOAT_EQ(at(lines, 2)->startPoint.y, 9);
    // Sorted by start x, the rule starting at -1e9 comes first.
    lines->sortUsingComparator(Comparator_SortTableLinesByPointX);
    EXPECT_FLOAT_EQ(at(lines, 0)->startPoint.x, -1e9f);
    // This comparator orders by min_y(), the smallest y of a rule.
    lines->sortUsingComparator(Comparator_SortTableLinesByMin_y);
    EXPECT_FLOAT_EQ(at(lines, 0)->min_y(), 1);
}

}  // namespace
