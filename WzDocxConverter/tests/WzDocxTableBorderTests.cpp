#include <gtest/gtest.h>

#include <vector>

#include "PathRunTestSupport.h"
#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxTableBorder.h"
#include "WzDocxTableLine.h"
#include "WzDocxTablePoint.h"

namespace {

// An edge from `a` to `b` with the grid points' rules found among `lines`.
struct Edge {
    Edge(WzPoint a, WzPoint b, bool horizontal, WzArray* lines)
    {
        WzDocxTablePoint* start = new WzDocxTablePoint(3, a);
        WzDocxTablePoint* end = new WzDocxTablePoint(3, b);
        points->addObject(start);
        points->addObject(end);
        WzDocxTablePoint::FindInterTableLinesOfPoints(points, lines);
        border = new WzDocxTableBorder(start, end, horizontal);
        start->release();
        end->release();
        border->initProcessTableLines();
    }
    ~Edge()
    {
        border->release();
        points->release();
    }
    WzArray* points = new WzArray();
    WzDocxTableBorder* border;
};

// A stroked rule drawn by a path run of its own in `rgb`.
WzDocxTableLine* rule(tabletest::Rules& r, WzArray* keep, WzPoint a, WzPoint b, float weight, int rgb)
{
    WzDocxRunPath* path = pathtest::newRun({a, b}, pathtest::stroke(weight, rgb));
    keep->addObject(path);
    path->release();
    return r.cut(a, b, tabletest::stroke(weight), path);
}

} // namespace

TEST(WzDocxTableBorder, AnEdgeWithoutRulesHasNoBorder)
{
    tabletest::Rules r;
    Edge edge({0, 0}, {40, 0}, true, r.list({r.v(100, 0, 50)}));
    WzDocx_Border border = edge.border->borderProperty();
    EXPECT_EQ(border.style, WzDocx_Border_Nil);
    EXPECT_EQ(border.width, 0);
    EXPECT_EQ(edge.border->borderLength, 40);
}

TEST(WzDocxTableBorder, RulesMustCoverEnoughOfTheEdge)
{
    // A merged rule along the whole edge counts by the rules merged into it.
    struct Case {
        float length, from, to;
        bool kept;
    };
    const Case cases[] = {
        {10, 7.5f, 30, true},  // 2.5 over an edge that asks more than 2
        {10, 8, 30, false},    // 2.0 is not more than 2
        {60, 0, 20, false},    // the left third of 60 (asks 26.94)
        {60, 0, 28, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << ": " << c.from << "-" << c.to);
        tabletest::Rules r;
        WzArray* paths = new WzArray();
        WzDocxTableLine* merged = r.keep(new WzDocxTableLine());
        merged->addTableLinesFromArray(r.list({rule(r, paths, {c.from, 0}, {c.to, 0}, 1, 0)}));
        merged->startPoint = {-5, 0};
        merged->endPoint = {c.length + 5, 0};
        merged->isHorizontalLine = true;
        merged->lineLength = c.length + 10;
        Edge edge({0, 0}, {c.length, 0}, true, r.list({merged}));
        EXPECT_EQ(edge.border->tableLineArray->count, 1);
        EXPECT_EQ(edge.border->overlapTableLineArray->count, c.kept ? 1 : 0);
        paths->release();
    }
}

TEST(WzDocxTableBorder, TheDarkestStrokeGivesColourAndWidth)
{
    tabletest::Rules r;
    WzArray* paths = new WzArray();
    WzArray* lines = r.list({rule(r, paths, {0, 0}, {40, 0}, 2, 0xFF0000),
                             rule(r, paths, {0, 0.5f}, {40, 0.5f}, 0.5f, 0x000000)});
    Edge edge({0, 0}, {40, 0}, true, lines);
    ASSERT_GT(edge.border->styleLineArray->count, 0);
    WzDocx_Border border = edge.border->borderProperty();
    EXPECT_EQ(border.color.red, 0);
    EXPECT_EQ(border.color.alpha, 255);
    EXPECT_EQ(border.width, 0.5f);
    paths->release();
}

TEST(WzDocxTableBorder, ARuleBeyondTheEdgeJoinsOnlyToTheRightOrBelow)
{
    tabletest::Rules r;
    WzArray* lines = r.list({r.v(0.5f, 0, 40), r.v(-1.5f, 0, 40)});
    Edge edge({0, 0}, {0, 40}, false, lines);
    ASSERT_EQ(edge.border->tableLineArray->count, 1);
    EXPECT_EQ(edge.border->tableLineArray->objects[0], lines->objects[0]);
}

TEST(WzDocxTableBorder, AThinFilledBarGivesItsFillColourAndNoWidth)
{
    tabletest::Rules r;
    WzDocxRunPath* bar = pathtest::newRect({{0, -1}, {40, 2}}, pathtest::fill(0x00FF00));
    WzArray* lines = r.list({r.cut({0, 0}, {40, 0}, tabletest::fill(), bar)});
    Edge edge({0, 0}, {40, 0}, true, lines);
    ASSERT_GT(edge.border->styleLineArray->count, 0);
    WzDocx_Border border = edge.border->borderProperty();
    EXPECT_EQ(border.color.green, 255);
    EXPECT_EQ(border.color.red, 0);
    EXPECT_EQ(border.width, 0);
    bar->release();
}
