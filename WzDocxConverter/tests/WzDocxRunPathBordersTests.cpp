#include <gtest/gtest.h>

#include "PathRunTestSupport.h"
#include "WzArray.h"
#include "WzDocxRunPath.h"
#include "WzDocxUtilities.h"

using namespace pathtest;

namespace {

const WzDocx_Color kWhite = {255, 255, 255, 255};

// A horizontal rule from x 0 to `length` at y, stroked black.
WzDocxRunPath* level(float y, float weight, int scan = 0, float length = 100, int rgb = 0)
{
    return newRun({{0, y}, {length, y}}, stroke(weight, rgb), scan);
}

int twoRuns(WzDocxRunPath* a, WzDocxRunPath* b, float* gap = nullptr, float distance = 0)
{
    WzArray* runs = arrayOf({a, b});
    const int style = WzDocxRunPath::BorderStyleFor2RunPaths(runs, {0, 0}, {100, 0}, kWhite, gap, distance);
    runs->release();
    return style;
}

TEST(WzDocxRunPathBorders, CountsWithoutLooking)
{
    WzArray* none = new WzArray();
    EXPECT_EQ(WzDocxRunPath::BorderStyleForRunPaths(none, {0, 0}, {100, 0}, kWhite, nullptr), WzDocx_Border_Nil);
    EXPECT_EQ(WzDocxRunPath::BorderStyleForRunPaths(nullptr, {0, 0}, {100, 0}, kWhite, nullptr), WzDocx_Border_Nil);
    EXPECT_EQ(WzDocxRunPath::FilterStrokePaths(none, {0, 0}, {1, 0}, kWhite), nullptr);
    EXPECT_EQ(WzDocxRunPath::MaxBorderWidthForRunPaths(none), 0);
    none->release();
    WzArray* five = arrayOf({level(0, 1), level(5, 1), level(10, 1), level(15, 1), level(20, 1)});
    EXPECT_EQ(WzDocxRunPath::BorderStyleForRunPaths(five, {0, 0}, {100, 0}, kWhite, nullptr), WzDocx_Border_Triple);
    EXPECT_FLOAT_EQ(WzDocxRunPath::MaxBorderWidthForRunPaths(five), 1);
    five->release();
}

TEST(WzDocxRunPathBorders, TwoLines)
{
    struct Case {
        const char* name;
        float y2, w1, w2;
        int style;
    };
    const Case cases[] = {
        {"weights 1 and 1.1, frames 2 apart: double", 3.05f, 1, 1.1f, WzDocx_Border_Double},
        {"weights 0.5 and 2, centres 3 apart: medium gap", 3, 0.5f, 2, WzDocx_Border_ThickThinMediumGap},
        {"frames touching: single", 1, 1, 1, WzDocx_Border_Single},
        {"weights 0.5 and 2, centres 5 apart: large gap", 5, 0.5f, 2, WzDocx_Border_ThickThinLargeGap},
    };
    for (const Case& c : cases) {
        float gap = -1;
        EXPECT_EQ(twoRuns(level(0, c.w1, 1), level(c.y2, c.w2, 2), &gap), c.style) << c.name;
        if (c.style == WzDocx_Border_ThickThinLargeGap) {
            EXPECT_FLOAT_EQ(gap, 3.75f) << c.name;
        }
    }

    // Different colours, neither over the other: the first line's own style.
    EXPECT_EQ(twoRuns(level(0, 1, 1), level(4, 1, 2, 100, 0xFF0000)), WzDocx_Border_Single);
    // A dashed line with a solid one of the same colour.
    WzDocxRunPath* dash = level(4, 1, 2);
    const double lengths[] = {3, 2};
    dash->pictInfo->setStrokeDash(lengths, 2, 0);
    EXPECT_EQ(twoRuns(level(0, 1, 1), dash), WzDocx_Border_DoubleWave);
    // A dashed line drawn over an earlier, shorter solid line: the later one.
    WzDocxRunPath* over = level(0, 1, 5);
    over->pictInfo->setStrokeDash(lengths, 2, 0);
    EXPECT_EQ(twoRuns(level(0, 1, 1, 60), over), WzDocx_Border_Dashed);
    // A line with a small rectangle: single and a zero gap.
    float gap = -1;
    EXPECT_EQ(twoRuns(level(0, 1), newRect({{0, 3}, {5, 5}}, stroke(1)), &gap), WzDocx_Border_Single);
    EXPECT_FLOAT_EQ(gap, 0);
    // A prior of thick-thin large gap reports the distance even when the
    // frames then decide (they touch: single).
    gap = -1;
    EXPECT_EQ(twoRuns(level(0, 0.5f, 1), level(1.25f, 2, 2), &gap, 3), WzDocx_Border_Single);
    EXPECT_FLOAT_EQ(gap, 3);
    // Every classification leaves its style on the run.
    WzDocxRunPath* kept = level(0, 1, 1);
    kept->retain();
    twoRuns(kept, level(5, 1, 2));
    EXPECT_EQ(kept->borderStyle, WzDocx_Border_Single);
    kept->release();
}

TEST(WzDocxRunPathBorders, ThreeLines)
{
    float gap = -1;
    WzArray* equal = arrayOf({level(0, 0.5f, 1), level(1.5f, 0.5f, 2), level(3, 0.5f, 3)});
    EXPECT_EQ(WzDocxRunPath::BorderStyleFor3RunPaths(equal, {0, 0}, {100, 0}, kWhite, &gap), WzDocx_Border_Triple);
    equal->release();
    // Centres 0, 3.75, 7.5 with weights 0.5, 2, 0.5: gaps of 2.5.
    WzArray* heavy = arrayOf({level(0, 0.5f, 1), level(3.75f, 2, 2), level(7.5f, 0.5f, 3)});
    EXPECT_EQ(WzDocxRunPath::BorderStyleFor3RunPaths(heavy, {0, 0}, {100, 0}, kWhite, &gap),
              WzDocx_Border_ThinThickThinLargeGap);
    EXPECT_FLOAT_EQ(gap, 2.5f);
    heavy->release();
    WzArray* mixed = arrayOf({level(0, 1), newRect({{0, 3}, {50, 50}}, stroke(1)), level(9, 1)});
    EXPECT_EQ(WzDocxRunPath::BorderStyleFor3RunPaths(mixed, {0, 0}, {100, 0}, kWhite, &gap), WzDocx_Border_Triple);
    mixed->release();
    // One line of another colour: pairs decide (the two black ones: double).
    WzArray* pairs = arrayOf({level(0, 1, 1), level(4, 1, 2, 100, 0xFF0000), level(8, 1, 3)});
    EXPECT_EQ(WzDocxRunPath::BorderStyleFor3RunPaths(pairs, {0, 0}, {100, 0}, kWhite, &gap), WzDocx_Border_Double);
    pairs->release();
}

TEST(WzDocxRunPathBorders, InvisibleRunWithUprightPieces)
{
    // Painted white on white, two sub-paths each.
    auto twoPieces = [](bool upright) {
        WzPath* path = new WzPath();
        if (upright) {
            path->moveTo(0, 0);
            path->lineTo(0, 40);
            path->moveTo(30, 0);
            path->lineTo(30, 5);
        } else {
            path->moveTo(0, 0);
            path->lineTo(40, 0);
            path->moveTo(0, 30);
            path->lineTo(5, 30);
        }
        WzDocxRunPath* run = newRun({{0, 0}, {1, 0}}, stroke(1, 0xFFFFFF));
        run->setRunWzPath(path);
        path->release();
        return run;
    };
    WzDocxRunPath* upright = twoPieces(true);
    EXPECT_EQ(WzDocxRunPath::RunPath(upright, {0, 0}, {0, 40}, kWhite), WzDocx_Border_Single);
    EXPECT_EQ(upright->borderStyle, WzDocx_Border_Single);
    upright->release();
    WzDocxRunPath* flat = twoPieces(false);
    EXPECT_EQ(WzDocxRunPath::RunPath(flat, {0, 0}, {40, 0}, kWhite), WzDocx_Border_Nil);
    // The pieces are measured once per path: a run given another path
    // answers from the new one's pieces, asked again and again.
    WzDocxRunPath* others[] = {twoPieces(true), twoPieces(false)};
    for (int i = 0; i < 2; ++i) {
        flat->setRunWzPath(others[i]->runWzPath);
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(WzDocxRunPath::RunPath(flat, {0, 0}, {0, 40}, kWhite), i == 0 ? WzDocx_Border_Single : WzDocx_Border_Nil)
                << i << " " << k;
    }
    for (WzDocxRunPath* other : others) other->release();
    flat->release();
}

TEST(WzDocxRunPathBorders, ParallelFilter)
{
    WzArray* close = arrayOf({level(10, 1), level(10.5f, 1)});
    WzArray* one = WzDocxRunPath::FilterParallelPaths(close);
    EXPECT_EQ(one->count, 1);
    one->release();
    close->release();
    WzArray* apart = arrayOf({level(10, 1), level(11.5f, 1), newRect({{0, 10}, {50, 50}}, stroke(1)),
                              newRect({{0, 10}, {50, 50}}, stroke(1))});
    WzArray* kept = WzDocxRunPath::FilterParallelPaths(apart);
    EXPECT_EQ(kept->count, 4);
    kept->release();
    WzArray* border = WzDocxRunPath::FindBorderRunPathArray(apart, {0, 10}, {100, 10}, kWhite);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->count, 4);
    border->release();
    apart->release();
    EXPECT_EQ(WzDocxRunPath::FilterParallelPaths(nullptr), nullptr);
}

}  // namespace
