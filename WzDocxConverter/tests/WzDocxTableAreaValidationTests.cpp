/*
 * Tests of how WzDocxTableArea judges whether its rules form a table. They cover grouping crossing
 * points into rows, finding the rules through each point, the gate on rows, short rules and column
 * count, and the shapes that mark an area as a flow chart, a graph chart or a plot. Helpers build
 * loose points, ruled grids and row-length lists. Two randomized tests compare the library's
 * rules-through-a-point and its row grouping against plain reference procedures written here.
 * Objects from Rules live for the test; path runs are held by the Runs list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "PathRunTestSupport.h"
#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableLine.h"
#include "WzDocxTableParser.h"
#include "WzDocxTablePoint.h"

namespace {

using tabletest::Rules;

WzArray* pointsAt(const std::vector<WzPoint>& at)
{
    // The points are added and then released at once, so from then on the returned list is what
    // holds them.
    WzArray* points = new WzArray();
    for (WzPoint p : at) {
        WzDocxTablePoint* point = new WzDocxTablePoint(1, p);
        points->addObject(point);
        point->release();
    }
    return points;
}

WzArray* rowAt(WzArray* rows, int i) { return dynamic_cast<WzArray*>(rows->objectAtIndex(i)); }

WzPoint pointOf(WzArray* row, int i) { return dynamic_cast<WzDocxTablePoint*>(row->objectAtIndex(i))->point; }

// A ruled grid of `columns` x `rows` cells of `w` x `h` from (x, y).
WzArray* grid(Rules& r, int columns, int rows, float w = 50, float h = 20, float x = 0, float y = 0)
{
    // Adds rows + 1 rules across and then columns + 1 upright ones; a 2 x 2 grid gives 6 rules and
    // 9 crossings.
    WzArray* lines = r.list({});
    for (int i = 0; i <= rows; ++i) lines->addObject(r.h(x, x + columns * w, y + i * h));
    for (int i = 0; i <= columns; ++i) lines->addObject(r.v(x + i * w, y, y + rows * h));
    return lines;
}

std::vector<int64_t> rowLengths(WzDocxTableArea* area)
{
    std::vector<int64_t> lengths;
    // A null row list yields an empty vector, which the gate cases treat as "no rows".
    for (int64_t i = 0; area->tablePointRows && i < area->tablePointRows->count; ++i)
        lengths.push_back(rowAt(area->tablePointRows, int(i))->count);
    return lengths;
}

} // namespace

TEST(WzDocxTableAreaValidation, RowsAreBandsBelowTheirTopmostPoint)
{
    // 100 and 102 share a row; 103.2 is more than 3.1 below 100.
    WzArray* points = pointsAt({{50, 103.2f}, {30, 102}, {10, 100}, {20, 103.2f}, {5, 200}});
    // Rows come back top to bottom, each sorted by x: 10 then 30, and 20 then 50.
    WzArray* rows = WzDocxTableArea::SortTablePointsGroup(points);
    ASSERT_EQ(rows->count, 3);
    ASSERT_EQ(rowAt(rows, 0)->count, 2);
    EXPECT_EQ(pointOf(rowAt(rows, 0), 0).x, 10);
    EXPECT_EQ(pointOf(rowAt(rows, 0), 1).x, 30);
    ASSERT_EQ(rowAt(rows, 1)->count, 2);
    EXPECT_EQ(pointOf(rowAt(rows, 1), 0).x, 20);
    EXPECT_EQ(pointOf(rowAt(rows, 1), 1).x, 50);
    EXPECT_EQ(rowAt(rows, 2)->count, 1);
    EXPECT_EQ(pointOf(points, 0).x, 50);  // the input keeps its order
    rows->release();
    points->release();
    // A null list gives a null result rather than an empty one.
    EXPECT_EQ(WzDocxTableArea::SortTablePointsGroup(nullptr), nullptr);
}

TEST(WzDocxTableAreaValidation, GridPointsCarryTheRulesThroughThem)
{
    Rules r;
    WzDocxTableArea* area = r.keep(new WzDocxTableArea(grid(r, 2, 2)));
    area->caculateIntersectionPoints();
    ASSERT_NE(area->tablePointArray, nullptr);
    // The 2 x 2 grid's 9 crossings, corners included.
    ASSERT_EQ(area->tablePointArray->count, 9);
    for (int64_t i = 0; i < 9; ++i) {
        WzDocxTablePoint* p = dynamic_cast<WzDocxTablePoint*>(area->tablePointArray->objects[i]);
        ASSERT_NE(p->interTableLines, nullptr);
        // At a corner, as at an inner crossing, exactly one rule across and one upright rule pass
        // through the point.
        EXPECT_EQ(p->interTableLines->count, 2) << p->point.x << "," << p->point.y;
    }
    // No rules: no point list at all.
    WzDocxTableArea* empty = r.keep(new WzDocxTableArea(r.list({})));
    empty->caculateIntersectionPoints();
    EXPECT_EQ(empty->tablePointArray, nullptr);
    EXPECT_FALSE(empty->isValidTableArea());
}

TEST(WzDocxTableAreaValidation, GateOnPointsRowsAndShortRules)
{
    struct Case {
        const char* name;
        int columns, rows, shortRules;
        bool valid;
        std::vector<int64_t> lengths;
    };
    const Case cases[] = {
        {"2 x 2 cells", 2, 2, 0, true, {3, 3, 3}},
        {"a box split once", 2, 1, 0, true, {3, 3}},
        {"a plain box", 1, 1, 0, false, {}},
        {"5 of 10 rules short", 2, 1, 5, true, {3, 3}},
        {"6 of 11 rules short", 2, 1, 6, false, {}},
        {"63 columns", 63, 1, 0, true, {64, 64}},
        {"64 columns", 64, 1, 0, false, {65, 65}},
    };
    // The grid 2 x 1 has 5 rules, so 5 added short rules make 5 of 10 (passes) and 6 make 6 of 11
    // (fails). Grids of 64 columns still get rows of 65 points before being refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rules r;
        // Grids over 10 columns use 20-wide cells.
        WzArray* lines = grid(r, c.columns, c.rows, c.columns > 10 ? 20 : 50);
        // Each short rule is 4 long, 40 apart, at y = 400, well away from the grid.
        for (int i = 0; i < c.shortRules; ++i) lines->addObject(r.h(400 + 40 * i, 404 + 40 * i, 400));
        WzDocxTableArea* area = r.keep(new WzDocxTableArea(lines));
        EXPECT_EQ(area->isValidTableArea(), c.valid);
        if (!c.lengths.empty()) {
            EXPECT_EQ(rowLengths(area), c.lengths);
        }
        if (c.valid) {
            // A passing area has moved exactly the added short rules into shortLineArray.
            EXPECT_EQ(area->shortLineArray->count, c.shortRules);
        }
    }
}

TEST(WzDocxTableAreaValidation, RaggedRowsFail)
{
    // Two rows 3.5 apart are two rows, yet too close for the grid to be
    // completed between them: the lower row holds one point only.
    Rules r;
    // The grid's lowest row lies at y = 40; the added pair crosses at (250, 43.5), a lone point
    // 3.5 lower.
    WzArray* lines = grid(r, 2, 2);
    lines->addObject(r.h(200, 300, 43.5f));
    lines->addObject(r.v(250, 43.5f, 90));
    WzDocxTableArea* area = r.keep(new WzDocxTableArea(lines));
    EXPECT_FALSE(area->isValidTableArea());
    std::vector<int64_t> lengths = rowLengths(area);
    ASSERT_GE(lengths.size(), 2u);
    bool ragged = false;
    // Ragged means some row's point count differs from the first row's.
    for (int64_t n : lengths) ragged = ragged || n != lengths[0];
    EXPECT_TRUE(ragged);
}

namespace {

// Keeps path runs alive for a test.
struct Runs {
    ~Runs() { list->release(); }
    // Adds the run to the list and drops the caller's reference, so the list keeps it until the
    // destructor releases the list.
    WzDocxRunPath* add(WzDocxRunPath* run)
    {
        list->addObject(run);
        run->release();
        return run;
    }
    WzArray* list = new WzArray();
};

} // namespace

TEST(WzDocxTableAreaValidation, FlowChartsAndPies)
{
    Rules r;
    Runs runs;
    // Every area is a 2 x 2 grid whose rules span path scan indices 10 to 20; shapes are judged
    // against that range.
    auto area = [&]() {
        WzDocxTableArea* a = r.keep(new WzDocxTableArea(grid(r, 2, 2)));
        a->minPathPDFScanIndex = 10;
        a->maxPathPDFScanIndex = 20;
        return a;
    };
    // A triangle among the other shapes: a flow chart.
    WzDocxTableArea* flow = area();
    flow->otherShapeArray->addObject(
        runs.add(pathtest::newRun({{10, 10}, {40, 10}, {25, 30}, {10, 10}}, pathtest::stroke(1), 12, true)));
    EXPECT_TRUE(flow->isFlowChart());
    EXPECT_FALSE(flow->isValidTableArea());

    // An unclassified shape over half the width, drawn next to the rules: a
    // chart; the same shape drawn 6 past the rules' range is not.
    for (int index : {25, 26}) {
        SCOPED_TRACE(index);
        WzDocxTableArea* pie = area();
        WzDocxRunPath* slice = runs.add(pathtest::newRun(
            {{20, 5}, {80, 5}, {90, 20}, {70, 35}, {30, 30}, {20, 5}}, pathtest::fill(0x808080), index, true));
        ASSERT_EQ(slice->runLineType, WzDocxRunLine_Other);
        pie->otherShapeArray->addObject(slice);
        EXPECT_FALSE(pie->isFlowChart());
        EXPECT_EQ(pie->isGraphChart(), index == 25);
    }
}

TEST(WzDocxTableAreaValidation, BarsWithACommonBaseAreAChart)
{
    Rules r;
    Runs runs;
    WzArray* lines = r.list({r.h(0, 200, 0), r.h(0, 200, 100), r.v(0, 0, 100), r.v(200, 0, 100)});
    // Three filled bars on the baseline y = 100, each under 75 of 100 high.
    for (float x : {50.0f, 100.0f, 150.0f}) lines->addObject(r.v(x, 100, 100 - x / 3, tabletest::fill()));
    // The bars stand 50/3, 100/3 and 50 high on the baseline y = 100.
    WzDocxTableArea* area = r.keep(new WzDocxTableArea(lines));
    // Three filled 10 x 10 squares, at x = 300, 320 and 340, right of the box.
    for (int i = 0; i < 3; ++i)
        area->otherShapeArray->addObject(runs.add(pathtest::newRect({{300.0f + 20 * i, 0}, {10, 10}}, pathtest::fill())));
    EXPECT_TRUE(area->isGraphChart());
    // With two filled other shapes only it is no chart.
    area->otherShapeArray->removeObjectAtIndex(2L);
    EXPECT_FALSE(area->isGraphChart());
}

// Data lines running across a grid's rules make it a plot; diagonals that
// split cells corner to corner, or fewer than three crossing strokes, leave
// it a table.
TEST(WzDocxTableAreaValidation, SlantedStrokesAcrossTheRulesMakeAPlot)
{
    struct Case {
        const char* name;
        std::vector<std::vector<WzPoint>> strokes;
        bool filled;
        bool plot;
    };
    // A 4 x 4 grid of 50 x 20 cells from (0, 0).
    const Case cases[] = {
        {"three segments across rules", {{{5, 5}, {45, 35}}, {{55, 5}, {95, 35}}, {{105, 25}, {145, 75}}}, false, true},
        {"one polyline and two segments",
         {{{5, 5}, {45, 35}, {95, 75}}, {{55, 5}, {95, 35}}, {{105, 25}, {145, 75}}}, false, true},
        {"two segments only", {{{5, 5}, {45, 35}}, {{55, 5}, {95, 35}}}, false, false},
        {"diagonals of three cells", {{{0, 0}, {50, 20}}, {{50, 20}, {100, 40}}, {{100, 40}, {150, 60}}}, false, false},
        {"crossing only near a rule's end", {{{-5, 5}, {0.5f, 35}}, {{-5, 25}, {0.5f, 55}}, {{-5, 45}, {0.5f, 75}}},
         false, false},
        {"filled, not stroked", {{{5, 5}, {45, 35}}, {{55, 5}, {95, 35}}, {{105, 25}, {145, 75}}}, true, false},
    };
    // The grid spans x 0 to 200 and y 0 to 80, so the segments in the first cases cross rules
    // inside the grid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rules r;
        Runs runs;
        WzDocxTableArea* area = r.keep(new WzDocxTableArea(grid(r, 4, 4)));
        // Every stroke gets scan index 30.
        for (const std::vector<WzPoint>& points : c.strokes)
            area->otherShapeArray->addObject(
                runs.add(pathtest::newRun(points, c.filled ? pathtest::fill() : pathtest::stroke(1), 30)));
        EXPECT_EQ(area->isPlotOverRules(), c.plot);
        // In every case a plot and a valid table exclude each other.
        EXPECT_EQ(area->isValidTableArea(), !c.plot);
    }
}

TEST(WzDocxTableAreaValidation, TwoFilledShapesMustOverlapLikeCells)
{
    struct Case {
        WzRect second;
        bool valid;
    };
    const Case cases[] = {
        {{{50, 0}, {100, 40}}, true},   // overlapping by half
        {{{10, 10}, {60, 20}}, false},  // well inside the first
        {{{300, 0}, {100, 40}}, false}, // apart
    };
    for (const Case& c : cases) {
        // The trace names the case by the second shape's x.
        SCOPED_TRACE(c.second.origin.x);
        Rules r;
        Runs runs;
        WzDocxRunPath* first = runs.add(pathtest::newRect({{0, 0}, {100, 40}}, pathtest::fill()));
        WzDocxRunPath* second = runs.add(pathtest::newRect(c.second, pathtest::fill()));
        // A 2 x 2 grid whose rules two filled shapes drew.
        WzArray* lines = r.list({});
        for (int i = 0; i < 3; ++i) {
            // The top rule and the left rule come from the first shape; the other rules come from
            // the second.
            lines->addObject(r.cut({0, 20.0f * i}, {100, 20.0f * i}, tabletest::fill(), i == 0 ? first : second));
            lines->addObject(r.cut({50.0f * i, 0}, {50.0f * i, 40}, tabletest::fill(), i == 0 ? first : second));
        }
        WzDocxTableArea* area = r.keep(new WzDocxTableArea(lines));
        // Six rules from two paths leave two paths in the area.
        ASSERT_EQ(area->linePathArray->count, 2);
        // Only the half-overlap case passes: the second shape runs from x = 50 to 150, across half
        // of the first one's 0 to 100.
        EXPECT_EQ(area->isValidTableArea(), c.valid);
    }
}

TEST(WzDocxTableAreaValidation, NestedAreasThatFailLeaveTheirParent)
{
    Rules r;
    // A 2 x 2 grid of 100 x 100 cells spanning 0 to 200. The box is a plain rectangle at 10 to 40,
    // and the table is a small 2 x 2 grid from (110, 110).
    WzDocxTableArea* parent = r.keep(new WzDocxTableArea(grid(r, 2, 2, 100, 100)));
    WzArray* boxLines = r.list({r.h(10, 40, 10), r.h(10, 40, 30), r.v(10, 10, 30), r.v(40, 10, 30)});
    WzDocxTableArea* box = new WzDocxTableArea(boxLines);
    WzDocxTableArea* table = new WzDocxTableArea(grid(r, 2, 2, 20, 10, 110, 110));
    parent->childAreaArray->addObject(box);
    parent->childAreaArray->addObject(table);
    // After release, the parent's child list is what keeps both areas.
    box->release();
    table->release();
    EXPECT_TRUE(parent->isValidTableArea());
    ASSERT_EQ(parent->childAreaArray->count, 1);
    EXPECT_EQ(parent->childAreaArray->objects[0], table);
    // The dropped child's rules are left marked invalid.
    EXPECT_TRUE(tabletest::at(boxLines, 0)->isInvalid);
    // The surviving child has been checked too, since its rows were built.
    EXPECT_NE(table->tablePointRows, nullptr);
}


namespace {

// Rows the plain way: take the first remaining point of the y-sorted copy,
// collect every later remaining point within 3.1 of it, sort the row by x.
std::vector<std::vector<WzDocxTablePoint*>> literalRows(WzArray* points)
{
    std::vector<WzDocxTablePoint*> left;
    for (int64_t i = 0; i < points->count; ++i) left.push_back(dynamic_cast<WzDocxTablePoint*>(points->objects[i]));
    // A stable sort, so points at equal y keep their input order; the row sort below does the same
    // for equal x.
    std::stable_sort(left.begin(), left.end(),
                     [](WzDocxTablePoint* a, WzDocxTablePoint* b) { return a->point.y < b->point.y; });
    std::vector<std::vector<WzDocxTablePoint*>> rows;
    while (!left.empty()) {
        std::vector<WzDocxTablePoint*> row{left[0]}, rest;
        for (size_t i = 1; i < left.size(); ++i)
            (std::fabs(double(left[i]->point.y - left[0]->point.y)) < 3.1 ? row : rest).push_back(left[i]);
        std::stable_sort(row.begin(), row.end(),
                         [](WzDocxTablePoint* a, WzDocxTablePoint* b) { return a->point.x < b->point.x; });
        rows.push_back(row);
        // The points not taken stay in y order for the next row.
        left = rest;
    }
    return rows;
}

} // namespace

TEST(WzDocxTableAreaValidation, PointsRowsAndRulesAsThePlainProceduresOnRandomRules)
{
    std::mt19937 rng(1107);
    // Rules sit on a 10-step lattice from -40 to 300 and are 10 to 120 long.
    std::uniform_int_distribution<int> lattice(-4, 30), count(1, 30);
    std::uniform_real_distribution<float> jitter(-2.5f, 2.5f);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        Rules r;
        WzArray* lines = r.list({});
        for (int i = count(rng); i > 0; --i) {
            // a is the rule's fixed axis: y for a rule across, x for an upright one. One in three
            // is nudged by up to 2.5, to give near misses and crossings just off the lattice.
            float a = lattice(rng) * 10.0f + (rng() % 3 == 0 ? jitter(rng) : 0);
            float b = lattice(rng) * 10.0f, c = b + (1 + rng() % 12) * 10.0f;
            lines->addObject(rng() % 2 ? r.h(b, c, a) : r.v(a, b, c));
        }
        WzArray* points = r.keep(WzDocxTablePoint::JxFindIntersectionPoints(lines));
        ASSERT_NE(points, nullptr);
        WzDocxTablePoint::FindInterTableLinesOfPoints(points, lines);
        for (int64_t i = 0; i < points->count; ++i) {
            WzDocxTablePoint* p = dynamic_cast<WzDocxTablePoint*>(points->objects[i]);
            // The parser's procedure gives the rules through the point, which must match in count
            // and in order.
            WzArray* literal = r.keep(WzDocxTableParser::FindInterTableLines(lines, p->point));
            ASSERT_EQ(p->interTableLines->count, literal->count) << i;
            for (int64_t k = 0; k < literal->count; ++k)
                ASSERT_EQ(p->interTableLines->objects[k], literal->objects[k]) << i << " " << k;
        }
        WzArray* rows = r.keep(WzDocxTableArea::SortTablePointsGroup(points));
        // Rows must match literalRows row by row and point by point, so ties in y and x must come
        // out in the same order.
        std::vector<std::vector<WzDocxTablePoint*>> expected = literalRows(points);
        ASSERT_EQ(rows->count, int64_t(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            WzArray* row = rowAt(rows, int(i));
            ASSERT_EQ(row->count, int64_t(expected[i].size())) << i;
            for (size_t k = 0; k < expected[i].size(); ++k) ASSERT_EQ(row->objects[k], expected[i][k]) << i << " " << k;
        }
    }
}
