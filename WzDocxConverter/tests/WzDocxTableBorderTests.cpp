/*
 * Tests of WzDocxTableBorder, the edge between two grid points. They cover which rules it takes
 * up, how much of the edge those rules must cover, and how borderProperty derives style, colour
 * and width. Edge first gives its two points the rules through them, then makes the border and
 * runs initProcessTableLines; rule gives each stroked rule its own coloured path run. A randomized
 * spreadsheet test checks that passing a shared WzDocxTableLineIndex to initProcessTableLines
 * yields the same overlap, path and style lists, and style, as the plain call.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PathRunTestSupport.h"
#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxTableBorder.h"
#include "WzDocxTableLine.h"
#include "WzDocxTableLineIndex.h"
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
        // The points learn their rules here, before the border that reads them is made and
        // processed.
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
    // The path is kept alive by `keep`, which the caller must release after the test.
    return r.cut(a, b, tabletest::stroke(weight), path);
}

} // namespace

TEST(WzDocxTableBorder, AnEdgeWithoutRulesHasNoBorder)
{
    tabletest::Rules r;
    // The only rule is an upright at x = 100, far from the edge along y = 0.
    Edge edge({0, 0}, {40, 0}, true, r.list({r.v(100, 0, 50)}));
    WzDocx_Border border = edge.border->borderProperty();
    EXPECT_EQ(border.style, WzDocx_Border_Nil);
    EXPECT_EQ(border.width, 0);
    // The length is the distance between the two points, 40.
    EXPECT_EQ(edge.border->borderLength, 40);
}

TEST(WzDocxTableBorder, RulesMustCoverEnoughOfTheEdge)
{
    // A merged rule along the whole edge counts by the rules merged into it.
    struct Case {
        float length, from, to;
        bool kept;
    };
    // The 10-long edge needs more than 2: from 7.5 the inner rule covers 7.5 to 10, that is 2.5;
    // from 8 it covers exactly 2.0.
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
        // The merged rule reaches 5 past each end of the edge, so its length is c.length + 10.
        merged->lineLength = c.length + 10;
        Edge edge({0, 0}, {c.length, 0}, true, r.list({merged}));
        EXPECT_EQ(edge.border->tableLineArray->count, 1);
        // The merged rule is always found; only the coverage of the rule merged into it decides
        // overlap.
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
    // The width follows the black rule, not the wider red one.
    EXPECT_EQ(border.width, 0.5f);
    paths->release();
}

TEST(WzDocxTableBorder, ARuleBeyondTheEdgeJoinsOnlyToTheRightOrBelow)
{
    tabletest::Rules r;
    // Two uprights beside an upright edge at x = 0: one 0.5 to the right and one 1.5 to the left.
    WzArray* lines = r.list({r.v(0.5f, 0, 40), r.v(-1.5f, 0, 40)});
    Edge edge({0, 0}, {0, 40}, false, lines);
    ASSERT_EQ(edge.border->tableLineArray->count, 1);
    // Only the rule 0.5 to the right is taken.
    EXPECT_EQ(edge.border->tableLineArray->objects[0], lines->objects[0]);
}

TEST(WzDocxTableBorder, AThinFilledBarGivesItsFillColourAndNoWidth)
{
    tabletest::Rules r;
    // A bar 40 by 2 from y = -1 to 1, centred on the edge and filled green.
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

namespace {

// A random spreadsheet's rules: per cell a filled rectangle (its four
// edges from one path) and a border of its own (some sides left out),
// with jitter, a few rules across the whole sheet, short stubs and
// nearly level ones; merged as the recogniser merges them.
WzArray* randomSheetRules(std::mt19937& random, tabletest::Rules& r, const std::vector<float>& xs,
                          const std::vector<float>& ys)
{
    // Gives a value between -most and most in steps of most / 500: 0 gives -most, 500 gives 0,
    // 1000 gives most.
    auto jitter = [&](float most) { return (float(random() % 1001) / 1000.0f - 0.5f) * 2 * most; };
    WzArray* lines = r.keep(new WzArray());
    auto add = [&](WzDocxTableLine* line) { lines->addObject(line); };
    for (size_t j = 0; j + 1 < ys.size(); j++) {
        for (size_t i = 0; i + 1 < xs.size(); i++) {
            const float x0 = xs[i] + jitter(0.6f), x1 = xs[i + 1] + jitter(0.6f);
            const float y0 = ys[j] + jitter(0.6f), y1 = ys[j + 1] + jitter(0.6f);
            // Three cells in four get a filled rectangle whose four sides all come from one fill
            // path.
            if (random() % 4) {
                WzDocxRunPath* fill = r.newPath(tabletest::fill());
                add(r.cut({x0, y0}, {x1, y0}, tabletest::fill(), fill));
                add(r.cut({x1, y0}, {x1, y1}, tabletest::fill(), fill));
                add(r.cut({x1, y1}, {x0, y1}, tabletest::fill(), fill));
                add(r.cut({x0, y1}, {x0, y0}, tabletest::fill(), fill));
            }
            // Stroke widths run 0.25 to 2 in quarter steps; each side is kept with odds of 4 in 5.
            WzDocxRunPath* stroke = r.newPath(tabletest::stroke(0.25f + float(random() % 8) / 4));
            const WzPoint corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int side = 0; side < 4; side++)
                if (random() % 5)
                    add(r.cut(corners[side], corners[(side + 1) % 4], tabletest::stroke(1), stroke));
            // One cell in nine gets either a rule across 1.5 to 6.5 long, or a cut rising 0.6 over
            // 1.5, nearly level.
            if (random() % 9 == 0)  // a stub, or a rule nearly level
                add(random() % 2 ? r.h(x0, x0 + 1.5f + float(random() % 6), y0 + jitter(1))
                                 : r.cut({x0, y0}, {x0 + 1.5f, y0 + 0.6f}));
        }
    }
    // Three rules each way cross the whole sheet, within 3 of a grid line, with ends up to 20 past
    // the sheet.
    for (int k = 0; k < 3; k++) {
        const float y = ys[random() % ys.size()] + jitter(3);
        add(r.h(xs.front() + jitter(20), xs.back() + jitter(20), y));
        const float x = xs[random() % xs.size()] + jitter(3);
        add(r.v(x, ys.front() + jitter(20), ys.back() + jitter(20)));
    }
    return r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(lines, true, 12));
}

void expectSameObjects(WzArray* expected, WzArray* actual, const char* what)
{
    ASSERT_EQ(expected->count, actual->count) << what;
    for (int64_t i = 0; i < expected->count; i++)
        EXPECT_EQ(expected->objects[i], actual->objects[i]) << what << " " << i;
}

} // namespace

TEST(WzDocxTableBorder, AnIndexOfTheRulesGivesThePlainResultsOnRandomSheets)
{
    std::mt19937 random(5813);
    for (int round = 0; round < 25; round++) {
        SCOPED_TRACE(round);
        tabletest::Rules r;
        std::vector<float> xs{20}, ys{30};
        // 1 to 9 columns of 4 to 63 width and 1 to 9 rows of 4 to 33 height, starting at (20, 30).
        const int columns = 1 + int(random() % 9), rows = 1 + int(random() % 9);
        for (int i = 0; i < columns; i++) xs.push_back(xs.back() + 4 + float(random() % 60));
        for (int j = 0; j < rows; j++) ys.push_back(ys.back() + 4 + float(random() % 30));
        WzArray* merged = randomSheetRules(random, r, xs, ys);
        // One index serves every edge of the round, so the results must not change as it is
        // reused.
        WzDocxTableLineIndex index;
        // Every cell edge between neighbouring grid points, and edges over
        // two or three cells.
        for (size_t j = 0; j < ys.size(); j++) {
            for (size_t i = 0; i < xs.size(); i++) {
                for (bool horizontal : {true, false}) {
                    // Each edge spans 1 to 3 cells; edges that would run past the last grid line
                    // are skipped.
                    const size_t span = 1 + random() % 3;
                    const size_t toI = horizontal ? i + span : i, toJ = horizontal ? j : j + span;
                    if (toI >= xs.size() || toJ >= ys.size()) continue;
                    WzArray* points = r.keep(new WzArray());
                    WzDocxTablePoint* start = new WzDocxTablePoint(3, {xs[i], ys[j]});
                    WzDocxTablePoint* end = new WzDocxTablePoint(3, {xs[toI], ys[toJ]});
                    points->addObject(start);
                    points->addObject(end);
                    start->release();
                    end->release();
                    WzDocxTablePoint::FindInterTableLinesOfPoints(points, merged);
                    // Both borders share the same two points and differ only in whether the index
                    // is passed.
                    WzDocxTableBorder* plain = r.keep(new WzDocxTableBorder(start, end, horizontal));
                    WzDocxTableBorder* indexed = r.keep(new WzDocxTableBorder(start, end, horizontal));
                    plain->initProcessTableLines();
                    indexed->initProcessTableLines(&index);
                    expectSameObjects(plain->overlapTableLineArray, indexed->overlapTableLineArray, "overlap");
                    expectSameObjects(plain->runPathArray, indexed->runPathArray, "paths");
                    expectSameObjects(plain->styleLineArray, indexed->styleLineArray, "style");
                    EXPECT_EQ(plain->borderProperty().style, indexed->borderProperty().style);
                }
            }
        }
    }
}
