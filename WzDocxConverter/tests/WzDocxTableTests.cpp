/*
 * Checks how WzDocxTable turns a ruled area into rows, cells, merged cell groups and nested
 * tables, and what it writes as WordprocessingML and as plain text. Helpers draw grid rules with
 * tabletest::Rules, wrap them in a WzDocxTableArea that must pass isValidTableArea, and add run
 * texts before WzDocxTable::CreateTableWithTableArea builds the table. The writing tests follow a
 * fixed order: convertToXMLProperty first, then changeXMLPropertyTextWrappingToNone for a table in
 * the flow or changeXMLPropertyTextWrappingToFloatTextBox for a box, then a writer. The XML
 * produced is checked with substring counts and with DocxFragmentCheck.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "PathRunTestSupport.h"
#include "RunTextLayoutTestSupport.h"
#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxTable.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableCell.h"
#include "WzDocxTableCellGroup.h"
#include "WzDocxTablePoint.h"
#include "WzDocxTableRow.h"
#include "WzDocxUtilities.h"

namespace {

using tabletest::Rules;

// Casts the row without a bounds check, so `r` must be below the table's row count.
WzDocxTableRow* rowOf(WzDocxTable* table, int r) { return static_cast<WzDocxTableRow*>(table->tableRowArray->objects[r]); }
// Indexes the row's own cell array, so `c` counts the cells stored in that row, which need not be
// grid columns when cells are merged.
WzDocxTableCell* cellOf(WzDocxTable* table, int r, int c) {
    return static_cast<WzDocxTableCell*>(rowOf(table, r)->tableCellArray->objects[c]);
}

// Rules of a grid of `columns` × `rows` cells of `w` × `h` from (x, y);
// `open(column, row, right)` leaves out the right (else the bottom) rule
// of a cell.  Pieces of one grid line that touch are drawn as one rule, as
// a document draws them.
template <typename Open>
WzArray* gridRules(Rules& r, int columns, int rows, float w, float h, float x, float y, Open open) {
    // The four frame rules are always drawn whole; only the inner rules follow `open`.
    WzArray* lines = r.list({});
    lines->addObject(r.h(x, x + columns * w, y));
    lines->addObject(r.h(x, x + columns * w, y + rows * h));
    lines->addObject(r.v(x, y, y + rows * h));
    lines->addObject(r.v(x + columns * w, y, y + rows * h));
    // Each inner vertical line is scanned top to bottom, and runs of consecutive closed rows are
    // joined into one rule.
    for (int column = 0; column + 1 < columns; ++column) {
        int start = -1;
        for (int row = 0; row <= rows; ++row) {
            // Treating row == rows as open flushes a run still going at the bottom edge, so the
            // last piece is never lost.
            bool drawn = row < rows && !open(column, row, true);
            if (drawn && start < 0)
                start = row;
            if (!drawn && start >= 0) {
                // With rows = 3 and only row 1 open at this column, this emits a rule from y to y
                // + h and another from y + 2h to y + 3h.
                lines->addObject(r.v(x + (column + 1) * w, y + start * h, y + row * h));
                start = -1;
            }
        }
    }
    // Horizontal lines are scanned the same way; the bottom side of cell (column, row) lies on the
    // line at y + (row + 1) × h.
    for (int row = 0; row + 1 < rows; ++row) {
        int start = -1;
        for (int column = 0; column <= columns; ++column) {
            bool drawn = column < columns && !open(column, row, false);
            if (drawn && start < 0)
                start = column;
            if (!drawn && start >= 0) {
                lines->addObject(r.h(x + start * w, x + column * w, y + (row + 1) * h));
                start = -1;
            }
        }
    }
    return lines;
}

// With the defaults, gridRules(r, 3, 2) gives a 150 × 40 frame with two inner vertical rules and
// one inner horizontal rule.
WzArray* gridRules(Rules& r, int columns, int rows, float w = 50, float h = 20, float x = 0, float y = 0) {
    return gridRules(r, columns, rows, w, h, x, y, [](int, int, bool) { return false; });
}

// Strokes every rule `r` has drawn in black, as a document strokes them: a
// border's width comes only from strokes of the border's colour, so rules
// with no colour make borders of no width.
void inkBlack(Rules& r) {
    WzColor* black = pathtest::newColor(0x000000);
    // Only paths drawn before the call are coloured, so callers ink after building every rule and
    // before building the table.
    for (int64_t i = 0; i < r.paths->count; ++i)
        static_cast<WzDocxRunPath*>(r.paths->objects[i])->pictInfo->setStrokecolor(black);
    black->release();
}

WzDocxTableArea* validArea(Rules& r, WzArray* lines) {
    // EXPECT rather than ASSERT lets the test go on and fail later with a more specific message.
    WzDocxTableArea* area = r.keep(new WzDocxTableArea(lines));
    EXPECT_TRUE(area->isValidTableArea());
    return area;
}

WzDocxRunText* addText(WzDocxTableArea* area, const char* text, float x0, float x1, float yBase) {
    layouttest::RunSpec spec;
    spec.text = text;
    spec.xLeft = x0;
    spec.xRight = x1;
    spec.yBase = yBase;
    // The returned run is compared by pointer against the cells' text arrays; callers never use it
    // after the area is gone.
    WzDocxRunText* run = layouttest::newRun(spec);
    area->runTextArray->addObject(run);
    run->release();
    return run;
}

// Converts the table as the flow places it and writes it.
std::string tableXML(WzDocxTable* table) {
    // Conversion must come before the wrapping change, which in turn must come before writing;
    // later tests that need a floating table skip the middle step.
    table->convertToXMLProperty();
    table->changeXMLPropertyTextWrappingToNone();
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { table->writeWithXMLWriter(writer); });
}

void expectValid(const std::string& tbl) {
    std::string report;
    // An empty paragraph follows the table before the fragment is checked as body content; on
    // failure both the report and the XML are printed.
    EXPECT_TRUE(DocxFragmentCheck::validateBody(tbl + "<w:p/>", &report)) << report << "\n" << tbl;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    // The search restarts one character after each hit, so overlapping hits count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The cells that write for themselves: plain cells and merged cells.
std::vector<WzDocxTableCell*> writingCells(WzDocxTable* table) {
    std::vector<WzDocxTableCell*> cells;
    for (int64_t r = 0; r < table->tableRowArray->count; ++r) {
        for (int64_t c = 0; c < rowOf(table, int(r))->tableCellArray->count; ++c) {
            WzDocxTableCell* cell = cellOf(table, int(r), int(c));
            // Cells that report a display cell are left out and only those returning null are
            // collected, so a text held by a merged cell is counted once, through its group.
            if (cell->displayTableCell() == nullptr)
                cells.push_back(cell);
        }
    }
    // Groups are appended as cells, since they carry their own run texts.
    for (int64_t g = 0; g < table->cellGroupArray->count; ++g)
        cells.push_back(static_cast<WzDocxTableCell*>(table->cellGroupArray->objects[g]));
    return cells;
}

}  // namespace

TEST(WzDocxTable, PointRowsGiveRowsAndCells) {
    Rules r;
    // A 3 × 2 grid has three horizontal lines, and each becomes one point row.
    WzDocxTableArea* area = validArea(r, gridRules(r, 3, 2));
    ASSERT_EQ(area->tablePointRows->count, 3);
    // No page is passed, so the table is built from the area alone.
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->tableRowArray->count, 2);
    ASSERT_EQ(rowOf(table, 1)->tableCellArray->count, 3);
    WzDocxTableCell* cell = cellOf(table, 1, 2);
    EXPECT_EQ(cell->columnIndex.location, 2);
    EXPECT_EQ(cell->columnIndex.length, 1);
    EXPECT_EQ(cell->rowIndex.location, 1);
    EXPECT_EQ(cell->rowIndex.length, 1);
    EXPECT_EQ(rowOf(table, 1)->rowIndex, 1);
    // Column 2 of 50-pt cells starts at x = 2 × 50 = 100.
    EXPECT_EQ(cell->bounds.origin.x, 100);
    EXPECT_EQ(cell->bounds.size.height, 20);
    table->release();
}

TEST(WzDocxTable, AreasThatCannotMakeRowsMakeNoTable) {
    Rules r;
    // A default-constructed area has no point rows, and creation returns null.
    WzDocxTableArea* none = r.keep(new WzDocxTableArea());
    EXPECT_EQ(WzDocxTable::CreateTableWithTableArea(none, nullptr), nullptr);
    WzDocxTableArea* area = validArea(r, gridRules(r, 2, 1));
    // One point row, then a row of one point.
    WzArray* rows = area->tablePointRows;
    // The first point row is retained so that its first point can still be reached while the array
    // is edited.
    WzArray* kept = static_cast<WzArray*>(rows->objects[0])->retain();
    // The 2 × 1 grid has two point rows; removing the last leaves a single row, which cannot bound
    // a table row.
    rows->removeLastObject();
    EXPECT_EQ(WzDocxTable::CreateTableWithTableArea(area, nullptr), nullptr);
    // A second row holding just one point still gives no cell width, so creation fails again.
    WzArray* single = new WzArray();
    single->addObject(kept->objects[0]);
    rows->addObject(single);
    single->release();
    kept->release();
    EXPECT_EQ(WzDocxTable::CreateTableWithTableArea(area, nullptr), nullptr);
}

TEST(WzDocxTable, EveryTextGoesToOneCell) {
    Rules r;
    WzDocxTableArea* area = validArea(r, gridRules(r, 3, 2));
    // x 60–90 lies inside column 1 (50–100), and baseline 15 lies in row 0 (0–20).
    WzDocxRunText* inside = addText(area, "in", 60, 90, 15);        // cell (0, 1)
    // x 40–60 covers 10 pt on each side of x = 50; on such a tie the earlier cell, column 0, takes
    // it.
    WzDocxRunText* straddling = addText(area, "half", 40, 60, 15);  // 50/50 over x = 50
    // x 90–130 covers 10 pt of column 1 and 30 pt of column 2, so column 2 wins.
    WzDocxRunText* mostly = addText(area, "most", 90, 130, 15);     // more in (0, 2)
    // x 160–170 lies past the right frame at 150 and baseline 35 lies in row 1, so the nearest
    // cell, (1, 2), takes it.
    WzDocxRunText* outside = addText(area, "out", 160, 170, 35);    // right of (1, 2)
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
    ASSERT_NE(table, nullptr);
    // Each text's hits are counted across every cell, so a text placed twice or not at all shows
    // up as a count other than 1.
    std::map<WzObject*, int> seen;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            WzArray* texts = cellOf(table, row, column)->runTextArray;
            for (int64_t t = 0; t < texts->count; ++t)
                ++seen[texts->objects[t]];
        }
    }
    for (WzObject* text : {static_cast<WzObject*>(inside), static_cast<WzObject*>(straddling),
                           static_cast<WzObject*>(mostly), static_cast<WzObject*>(outside)})
        EXPECT_EQ(seen[text], 1);
    EXPECT_TRUE(cellOf(table, 0, 1)->runTextArray->containObject(inside));
    EXPECT_TRUE(cellOf(table, 0, 0)->runTextArray->containObject(straddling));  // first on a tie
    EXPECT_TRUE(cellOf(table, 0, 2)->runTextArray->containObject(mostly));
    EXPECT_TRUE(cellOf(table, 1, 2)->runTextArray->containObject(outside));
    table->release();
}

TEST(WzDocxTable, ANestedTableGoesToOneCell) {
    Rules r;
    // Four 100 × 100 cells, with the inner rules at x = 100 and y = 100.
    WzArray* lines = gridRules(r, 2, 2, 100, 100);
    WzDocxTableArea* area = r.keep(new WzDocxTableArea(lines));
    // The inner table starts 2 pt left of the rule between the two columns,
    // so its origin + (2, 2) lies on the shared edge.
    WzDocxTableArea* child = new WzDocxTableArea(gridRules(r, 2, 2, 20, 10, 98, 110));
    area->childAreaArray->addObject(child);
    child->release();
    // Validity is checked only after the child area has been attached.
    ASSERT_TRUE(area->isValidTableArea());
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->childTableArray->count, 1);
    WzDocxTable* inner = static_cast<WzDocxTable*>(table->childTableArray->objects[0]);
    EXPECT_EQ(inner->superTable, table);
    // The left cell of row 1 owns the nested table, and its right neighbour gets nothing.
    EXPECT_EQ(cellOf(table, 1, 0)->childTableArray->count, 1);
    EXPECT_EQ(cellOf(table, 1, 1)->childTableArray->count, 0);

    std::string xml = tableXML(table);
    // One table element for the outer table and one for the nested table inside its cell.
    EXPECT_EQ(countOf(xml, "<w:tbl>"), 2) << xml;
    expectValid(xml);
    table->release();
}

TEST(WzDocxTable, MergedCellsSpanAndKeepTheirTexts) {
    Rules r;
    // 3 × 3 cells; the top-left 2 × 2 block has no inner rules.
    WzArray* lines = gridRules(r, 3, 3, 50, 20, 0, 0, [](int column, int row, bool right) {
        return column < 2 && row < 2 && (right ? column == 0 : row == 0);
    });
    WzDocxTableArea* area = validArea(r, lines);
    // "a" falls in cell (0,0) and "b" in cell (1,1); both belong to the merged block.
    WzDocxRunText* a = addText(area, "a", 5, 20, 15);
    WzDocxRunText* b = addText(area, "b", 55, 70, 35);
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
    ASSERT_NE(table, nullptr);
    std::string xml = tableXML(table);
    ASSERT_EQ(table->cellGroupArray->count, 1);
    WzDocxTableCellGroup* group = static_cast<WzDocxTableCellGroup*>(table->cellGroupArray->objects[0]);
    EXPECT_EQ(group->columnIndex.length, 2);
    EXPECT_EQ(group->rowIndex.length, 2);
    EXPECT_TRUE(group->runTextArray->containObject(a));
    EXPECT_TRUE(group->runTextArray->containObject(b));
    EXPECT_EQ(group->runTextArray->count, 2);
    EXPECT_EQ(countOf(xml, ">a</w:t>"), 1) << xml;
    EXPECT_EQ(countOf(xml, ">b</w:t>"), 1) << xml;
    EXPECT_EQ(countOf(xml, "<w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/>"), 1) << xml;
    EXPECT_EQ(countOf(xml, "<w:gridSpan w:val=\"2\"/><w:vMerge/>"), 1) << xml;
    // Row 0 writes the merged cell and column 2, row 1 writes the merge continuation and column 2,
    // and row 2 writes three cells: 2 + 2 + 3.
    EXPECT_EQ(countOf(xml, "<w:tc>"), 2 + 2 + 3) << xml;
    EXPECT_EQ(countOf(xml, "<w:gridCol "), 3) << xml;
    expectValid(xml);
    table->release();
}

TEST(WzDocxTable, RunsOfDifferentLengthsDoNotStack) {
    Rules r;
    // An L: (0,0)-(0,1) open to the right, and (0,0) open below.
    WzArray* lines = gridRules(r, 2, 2, 50, 20, 0, 0, [](int column, int row, bool) {
        return column == 0 && row == 0;
    });
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(validArea(r, lines), nullptr);
    ASSERT_NE(table, nullptr);
    // The groups are read after convertToXMLProperty, as in every test here that inspects
    // cellGroupArray.
    table->convertToXMLProperty();
    ASSERT_EQ(table->cellGroupArray->count, 1);
    WzDocxTableCellGroup* group = static_cast<WzDocxTableCellGroup*>(table->cellGroupArray->objects[0]);
    // Row 0 contributes a run of two cells but row 1 only one; they do not form a rectangle, so
    // only the top pair is merged.
    EXPECT_EQ(group->columnIndex.length, 2);
    EXPECT_EQ(group->rowIndex.length, 1);
    table->release();
}

TEST(WzDocxTable, RowHeightsAsWritten) {
    // The four corners of a 50 × 20 row.
    WzDocxTablePoint* p[4] = {new WzDocxTablePoint(1, {0, 0}), new WzDocxTablePoint(1, {50, 0}),
                              new WzDocxTablePoint(1, {0, 20}), new WzDocxTablePoint(1, {50, 20})};
    struct Case {
        float height;
        WzDocx_Height_Type rule;
        const char* expected;
    } cases[] = {
        // The row's full height, rules included, as a word processor lays
        // it out (LibreOffice draws a row exactly that high): rows written a
        // top rule's width shorter drifted up by a point a row.
        {20, WzDocx_Height_AtLeast, "<w:trHeight w:val=\"400\" w:hRule=\"atLeast\"/>"},
        {5.5f, WzDocx_Height_AtLeast, "<w:trHeight w:val=\"110\" w:hRule=\"atLeast\"/>"},
        {20, WzDocx_Height_Exact, "<w:trHeight w:val=\"400\" w:hRule=\"exact\"/>"},
    };
    for (const Case& c : cases) {
        WzDocxTableRow* row = new WzDocxTableRow(p[0], p[1], p[2], p[3]);
        // A top border is set so the test shows that the written height does not drop its width.
        row->rowBorders.top = WzDocxUtilities::defaultBorder_SingleLine();
        row->trProperty.height = c.height;
        row->trProperty.hRule = c.rule;
        std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { row->writeWithXMLWriter(writer); });
        // Heights are written in twips, 20 per point: 20 pt gives 400 and 5.5 pt gives 110,
        // whatever hRule is chosen.
        EXPECT_NE(xml.find(c.expected), std::string::npos) << xml;
        row->release();
    }
    for (WzDocxTablePoint* point : p)
        point->release();
}

TEST(WzDocxTable, RowRuleFollowsItsTexts) {
    Rules r;
    // Rows span y 100–120, 120–140 and 140–160; columns span x 100–150 and 150–200.
    WzDocxTableArea* area = validArea(r, gridRules(r, 2, 3, 50, 20, 100, 100));
    // The text ends at 158, 8 pt past its cell's right edge at 150, with baseline 115 in row 0.
    addText(area, "fits", 105, 158, 115);    // 8 pt past the cell, within the slack
    addText(area, "tall", 105, 120, 160.5f);  // reaches below row 2
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
    ASSERT_NE(table, nullptr);
    table->convertToXMLProperty();
    // Only row 0, which holds text that fits, gets an atLeast height; the other two rows are
    // written exact.
    EXPECT_EQ(rowOf(table, 0)->trProperty.hRule, WzDocx_Height_AtLeast);
    EXPECT_EQ(rowOf(table, 1)->trProperty.hRule, WzDocx_Height_Exact);  // no text
    EXPECT_EQ(rowOf(table, 2)->trProperty.hRule, WzDocx_Height_Exact);
    table->release();
}

TEST(WzDocxTable, EmptyCellParagraphFitsItsRow) {
    struct Case {
        float rowHeight;
        const char* line;  // twips
    } cases[] = {
        {6, "w:line=\"72\""},  // 6 - max(2, 1.2 × 2) = 3.6 pt
        {2, "w:line=\"20\""},  // never below 1 pt
        {40, "w:line=\"240\""},
    };
    // A fresh table is built for each case, so no height set in one case carries into the next.
    for (const Case& c : cases) {
        Rules r;
        WzDocxTable* table =
            WzDocxTable::CreateTableWithTableArea(validArea(r, gridRules(r, 2, 2, 50, 20, 100, 100)), nullptr);
        ASSERT_NE(table, nullptr);
        table->convertToXMLProperty();
        table->changeXMLPropertyTextWrappingToNone();
        for (int row = 0; row < 2; ++row) {
            // Heights are changed after conversion, so the paragraph line is worked out when the
            // table is written.
            rowOf(table, row)->bounds.size.height = c.rowHeight;
            for (int column = 0; column < 2; ++column) {
                WzDocx_Borders& borders = cellOf(table, row, column)->tcProperty.tcBorders;
                // Top and bottom borders of 1 pt each: a 6 pt row leaves 6 − 2.4 = 3.6 pt, which
                // is 72 twips, while a 2 pt row is held at the 1 pt floor of 20 twips.
                borders.top.width = borders.bottom.width = 1;
            }
        }
        std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { table->writeWithXMLWriter(writer); });
        // All four cells are empty, so each writes one paragraph carrying this line.
        EXPECT_EQ(countOf(xml, c.line), 4) << xml;
        expectValid(xml);
        table->release();
    }
}

TEST(WzDocxTable, CellShading) {
    Rules r;
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(validArea(r, gridRules(r, 2, 1, 50, 20)), nullptr);
    ASSERT_NE(table, nullptr);
    WzDocxTableCell* cell = cellOf(table, 0, 0);
    struct Case {
        int rgb;
        float alpha;
        bool whitePage;
        bool shaded;
        int value;
    } cases[] = {
        {0xC0C0C0, 1.0f, true, true, 255},
        {0xC0C0C0, 0.4f, true, false, 0},
        {0xC0C0C0, 0.5f, true, true, 127},
        {0xFFFFFF, 1.0f, true, false, 0},
        {0xFFFFFF, 1.0f, false, true, 255},
    };
    // At 0.4 alpha the grey gives no shading, while at 0.5 it is shaded with value 127, which is
    // 0.5 × 255 truncated.
    for (const Case& c : cases) {
        pathtest::Paint paint = pathtest::fill(c.rgb);
        paint.fillAlpha = c.alpha;
        WzDocxRunPath* rect = pathtest::newRect({{0, 0}, {50, 20}}, paint, 7);
        rect->runLineType = 6;
        // The list is cleared each round so that only this case's rectangle decides the shading.
        cell->tableShadingRunPathArray->removeAllObjects();
        cell->addTableShadingRunPathIfNeed(rect);
        // White counts as shading only on a page whose background is not white.
        table->isWhiteBackground = c.whitePage;
        WzDocx_Shading shading = cell->cellShading();
        EXPECT_EQ(shading.style == WzDocx_Shading_Clear, c.shaded) << c.rgb << " " << c.alpha;
        if (c.shaded) {
            EXPECT_EQ(shading.value, c.value);
            // For 0xC0C0C0 the red channel is 192.
            EXPECT_EQ(shading.fill.red, (c.rgb >> 16) & 255);
        }
        rect->release();
    }
    // A grey cell keeps its shading through the writer and stays apart
    // from a white neighbour.
    pathtest::Paint grey = pathtest::fill(0xC0C0C0);
    WzDocxRunPath* rect = pathtest::newRect({{0, 0}, {50, 20}}, grey, 7);
    rect->runLineType = 6;
    cell->tableShadingRunPathArray->removeAllObjects();
    cell->addTableShadingRunPathIfNeed(rect);
    table->isWhiteBackground = true;
    std::string xml = tableXML(table);
    // The fill keeps the grey's hex value, and the page is white, so the cell does not blend into
    // it.
    EXPECT_NE(xml.find("<w:shd w:fill=\"C0C0C0\" w:color=\"000000\" w:val=\"clear\"/>"), std::string::npos) << xml;
    expectValid(xml);
    rect->release();
    table->release();
}

TEST(WzDocxTable, IndentInTheFlowAndInATextBox) {
    Rules r;
    // The table's left frame sits at x = 90.
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(validArea(r, gridRules(r, 2, 1, 50, 20, 90, 100)), nullptr);
    ASSERT_NE(table, nullptr);
    // With a 72 pt left margin the table sits 90 − 72 = 18 pt in from the margin.
    table->sectProperty.pgMar.left = 72;
    table->convertToXMLProperty();
    table->changeXMLPropertyTextWrappingToNone();
    EXPECT_FLOAT_EQ(table->tblProperty.tblInd.w, 18);
    std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { table->writeWithXMLWriter(writer); });
    // 18 pt is 360 twips; a table in the flow writes no floating-position properties.
    EXPECT_NE(xml.find("<w:tblInd w:type=\"dxa\" w:w=\"360\"/>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("tblpPr"), std::string::npos) << xml;
    // Once a column frame is set, the indent is measured from its left edge instead: 90 − 80 = 10
    // pt.
    table->columFrame = {{80, 0}, {400, 600}};
    table->changeXMLPropertyTextWrappingToNone();
    EXPECT_FLOAT_EQ(table->tblProperty.tblInd.w, 10);
    table->tblProperty.tblBorders.left.width = 0.5f;
    // In a floating text box the indent becomes the table's left border width, here 0.5 pt.
    table->changeXMLPropertyTextWrappingToFloatTextBox();
    EXPECT_FLOAT_EQ(table->tblProperty.tblInd.w, 0.5f);
    EXPECT_TRUE(table->isFloatTextBox);
    table->release();
}

// The written rows' heights, in twips, top to bottom.
std::vector<int> writtenRowTwips(const std::string& xml) {
    // atoi reads the digits that follow the attribute's opening quote and stops at the closing
    // quote.
    std::vector<int> twips;
    for (size_t at = xml.find("<w:trHeight w:val=\""); at != std::string::npos;
         at = xml.find("<w:trHeight w:val=\"", at + 1))
        twips.push_back(std::atoi(xml.c_str() + at + std::strlen("<w:trHeight w:val=\"")));
    return twips;
}

// The gaps the section hands over above and below a table in the flow
// become the first and the last row's height (rows between keep the page's
// pitch, so their rules stay on the page's), for this writing only. The
// 1 pt rules are drawn down from each row's top, the bottom one under the
// last row: half a rule comes off the first row, half comes back on the
// last, with the bottom rule's whole width.
TEST(WzDocxTable, SpaceAroundBecomesRowHeightOnlyWhenWritten) {
    Rules r;
    // Three 20 pt rows at (100, 100), drawn with the default stroke and inked black so the borders
    // get a width.
    WzArray* lines = gridRules(r, 1, 3, 50, 20, 100, 100);
    inkBlack(r);
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(validArea(r, lines), nullptr);
    ASSERT_NE(table, nullptr);
    table->convertToXMLProperty();
    table->changeXMLPropertyTextWrappingToNone();
    // The first row becomes 20 + 2 − 0.5 = 21.5 pt (430 twips) and the last 20 + 4 − 0.5 = 23.5 pt
    // (470 twips).
    table->spaceBefore = 2;
    table->spaceAfter = 4;
    // Writing twice and getting the same heights shows that the heights are put back after each
    // write.
    for (int pass = 0; pass < 2; ++pass) {
        std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { table->writeWithXMLWriter(writer); });
        EXPECT_EQ(writtenRowTwips(xml), (std::vector<int>{430, 400, 470})) << xml;
        EXPECT_EQ(countOf(xml, "w:hRule=\"exact\""), 3) << xml;
    }
    table->release();
}

// A word processor draws each row's top rule down from the row's top and
// the bottom rule under the last row, outside the rows: written at the
// page's pitch, every rule came out half its width low and the table one
// bottom rule taller than the page's, pushing all below it down. In the
// flow the table keeps the room the page gives it; floating at the page's
// place, it starts half its top rule higher.
TEST(WzDocxTable, RowsPutEachRuleWhereThePageDrawsIt) {
    struct Case {
        float weight;
        bool floating;
        std::vector<int> rows;  // twips
        int top;                // the floating table's place, twips
    } cases[] = {
        {0.5f, false, {395, 400, 395}, 0},
        {2, false, {380, 400, 380}, 0},
        {4, false, {360, 400, 360}, 0},
        {0.5f, true, {400, 400, 400}, 1995},
        {2, true, {400, 400, 400}, 1980},
        {4, true, {400, 400, 400}, 1960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.weight) + (c.floating ? " floating" : " in the flow"));
        Rules r;
        WzArray* lines = r.list({});
        // Four horizontal rules at y 100, 120, 140 and 160 across x 100–200 make three 20 pt rows.
        for (int k = 0; k <= 3; ++k)
            lines->addObject(r.h(100, 200, 100 + 20 * k, tabletest::stroke(c.weight)));
        // Three vertical rules make two 50 pt columns, all at the case's stroke weight.
        for (float x : {100.0f, 150.0f, 200.0f})
            lines->addObject(r.v(x, 100, 160, tabletest::stroke(c.weight)));
        inkBlack(r);
        WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(validArea(r, lines), nullptr);
        ASSERT_NE(table, nullptr);
        table->convertToXMLProperty();
        // Without the flow wrapping step, the converted table is written as a floating table.
        if (!c.floating)
            table->changeXMLPropertyTextWrappingToNone();
        std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { table->writeWithXMLWriter(writer); });
        // In the flow, the first row loses w/2 and the last gains w/2 but loses w, both giving 20
        // − w/2: weight 2 gives 19 pt, which is 380 twips.
        EXPECT_EQ(writtenRowTwips(xml), c.rows) << xml;
        if (c.floating) {
            // The floating top is (100 − w/2) × 20 twips: weight 0.5 gives 1995 and weight 4 gives
            // 1960.
            EXPECT_NE(xml.find("w:tblpY=\"" + std::to_string(c.top) + "\""), std::string::npos) << xml;
        }
        table->release();
    }
}

TEST(WzDocxTable, TextIsFramedAndTabSeparated) {
    Rules r;
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(validArea(r, gridRules(r, 2, 2)), nullptr);
    ASSERT_NE(table, nullptr);
    table->convertToXMLProperty();
    std::string text = CaptureDocxText([&](WzTextFileWriter* writer) { table->writeWithTextWriter(writer, false); });
    std::string frame;
    // The plain-text frame is 36 em dashes.
    for (int i = 0; i < 36; ++i)
        frame += "\u2014";
    // Each of the two rows writes two blank cells separated by a tab, between a frame line above
    // and one below.
    EXPECT_EQ(text, "\n" + frame + "\n \t \n \t \n" + frame + "\n");
    table->release();
}

TEST(WzDocxTable, RandomGridsPlaceEveryTextOnceAndSpanTheGrid) {
    // A fixed seed makes the 40 rounds the same on every run.
    std::mt19937 random(33);
    int tables = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Rules r;
        // Between 2 and 6 columns and between 2 and 6 rows.
        int columns = 2 + int(random() % 5), rows = 2 + int(random() % 5);
        // Each inner side is open with probability about one in three; the lambda draws from the
        // same generator, so the call order fixes every later draw.
        WzArray* lines = gridRules(r, columns, rows, 40, 20, 30, 40, [&](int, int, bool) { return random() % 3 == 0; });
        WzDocxTableArea* area = r.keep(new WzDocxTableArea(lines));
        // Some random openings leave no valid area, and those rounds are skipped.
        if (!area->isValidTableArea())
            continue;
        std::vector<WzDocxRunText*> texts;
        std::vector<std::string> words;
        for (int t = 0; t < 12; ++t) {
            // The grid spans x 30 to 30 + 40 × columns, but texts start anywhere from x 20 to 29 +
            // 40 × columns, so some lie partly outside.
            float x = 20 + float(random() % int(columns * 40 + 10));
            float y = 45 + float(random() % int(rows * 20));
            char word[8];
            // The names t000 to t011 are unique, so each must appear exactly once in the XML and
            // once in the plain text.
            snprintf(word, sizeof word, "t%03d", t);
            words.push_back(word);
            texts.push_back(addText(area, word, x, x + 6 + float(random() % 30), y));
        }
        WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
        ASSERT_NE(table, nullptr);
        ++tables;
        std::string xml = tableXML(table);
        std::map<WzObject*, int> seen;
        // Counts each text through the cells that write themselves, so text held by merged cells
        // is counted once.
        for (WzDocxTableCell* cell : writingCells(table)) {
            for (int64_t t = 0; t < cell->runTextArray->count; ++t)
                ++seen[cell->runTextArray->objects[t]];
        }
        for (WzDocxRunText* text : texts)
            EXPECT_EQ(seen[text], 1);
        std::string plain = CaptureDocxText([&](WzTextFileWriter* writer) { table->writeWithTextWriter(writer, false); });
        for (const std::string& word : words) {
            EXPECT_EQ(countOf(xml, word), 1) << word << "\n" << xml;
            EXPECT_EQ(countOf(plain, word), 1) << word << "\n" << plain;
        }
        // Each row's cells span the whole grid.
        const int gridColumns = countOf(xml, "<w:gridCol ");
        size_t at = 0;
        while ((at = xml.find("<w:tr>", at)) != std::string::npos) {
            size_t end = xml.find("</w:tr>", at);
            std::string row = xml.substr(at, end - at);
            int spanned = countOf(row, "<w:tc>");
            for (size_t s = row.find("<w:gridSpan w:val=\""); s != std::string::npos;
                 s = row.find("<w:gridSpan w:val=\"", s + 1))
                spanned += std::stoi(row.substr(s + 19)) - 1;
            EXPECT_EQ(spanned, gridColumns) << row;
            at = end;
        }
        expectValid(xml);
        table->release();
    }
    // More than 20 of the 40 rounds must have given a valid table.
    EXPECT_GT(tables, 20);
}

TEST(WzDocxTable, FloatingTablesInTheirTextBoxes) {
    Rules r;
    WzDocxPage* page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
    std::string body;
    // Boxes take z-indices from the page's next value, one more for each table written.
    int zIndex = page->nextPictZIndex;
    for (int t = 0; t < 2; ++t) {
        WzArray* lines = gridRules(r, 2, 1, 150, 50, 100, 200);
        inkBlack(r);
        // This time the page is passed, and the table is added to the page's table list before it
        // is written.
        WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(validArea(r, lines), page);
        ASSERT_NE(table, nullptr);
        page->tableArray->addObject(table);
        table->release();
        table->convertToXMLProperty();
        // A 0.5 pt left border and a 1 pt top border fix the box's offsets.
        table->tblProperty.tblBorders.left.width = 0.5f;
        table->tblProperty.tblBorders.top.width = 1;
        table->changeXMLPropertyTextWrappingToFloatTextBox();
        std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { table->writeWithXMLWriter(writer); });
        // Each table's box is named by its position on the page: the first is "Table 1".
        std::string id = "id=\"Table " + std::to_string(t + 1) + "\"";
        EXPECT_NE(xml.find(id), std::string::npos) << xml;
        // The box is larger than the table by its borders and by a padding
        // that is also its inset, to the hundredth of a point; it starts
        // half the 1 pt top rule higher than the table, so that the rule,
        // drawn down from the first row's top, lies centred on the page's.
        std::string style = "style=\"position:absolute;left:0;text-align:left;margin-left:95.25pt;width:309.50pt;"
                            "height:60.50pt;z-index:" + std::to_string(zIndex + t) +
                            ";mso-position-horizontal-relative:page;margin-top:195.25pt;"
                            "mso-position-vertical-relative:page;v-text-anchor:top\"";
        // margin-left is 100 − 4.25 padding − 0.5 left border = 95.25, and margin-top is 200 −
        // 4.25 − 0.5, half the 1 pt top rule, = 195.25.
        EXPECT_NE(xml.find(style), std::string::npos) << xml;
        EXPECT_NE(xml.find("<v:textbox inset=\"4.25pt,4.25pt,4.25pt,4.25pt\"><w:txbxContent>"), std::string::npos)
            << xml;
        // 10 twips is the 0.5 pt left border, as in the indent test above.
        EXPECT_NE(xml.find("<w:tblInd w:type=\"dxa\" w:w=\"10\"/>"), std::string::npos) << xml;
        // The story ends with a paragraph after the table.
        EXPECT_NE(xml.find("</w:tbl><w:p><w:pPr><w:rPr><w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr></w:pPr></w:p>"
                           "</w:txbxContent>"),
                  std::string::npos)
            << xml;
        // Each box is wrapped in a paragraph so that the two together can be checked as body
        // content.
        body += "<w:p>" + xml + "</w:p>";
        std::string text = CaptureDocxText([&](WzTextFileWriter* writer) { table->writeWithTextWriter(writer, false); });
        // A floating table's plain text starts with two line breaks.
        EXPECT_EQ(text.substr(0, 2), "\n\n");
    }
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report << "\n" << body;
    page->release();
}

TEST(WzDocxTable, AnEmptyCellTakesItsRowsParagraph) {
    Rules r;
    // Two 80 × 30 cells at (100, 100); the text goes in the left one.
    WzDocxTableArea* area = validArea(r, gridRules(r, 2, 1, 80, 30, 100, 100));
    layouttest::RunSpec spec;
    spec.text = "nine";
    spec.xLeft = 105;
    spec.xRight = 130;
    spec.yBase = 120;
    // A 9 pt run, which sets the size and line of the paragraph in the empty right cell.
    spec.sz = 9;
    spec.height = 9;
    WzDocxRunText* run = layouttest::newRun(spec);
    area->runTextArray->addObject(run);
    run->release();
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
    ASSERT_NE(table, nullptr);
    std::string xml = tableXML(table);
    ASSERT_NE(table->getDefaultParagraph(), nullptr);
    // The empty cell's paragraph carries the text's 9 pt size and line, and
    // the text is indented from its cell.
    EXPECT_EQ(countOf(xml, "<w:sz w:val=\"18\"/>"), 3) << xml;
    // 9 pt is 180 twips, and font size 18 is 9 pt in half-points.
    EXPECT_EQ(countOf(xml, "w:line=\"180\""), 2) << xml;
    // 100 twips is 5 pt, the gap from the cell's left edge at 100 to the text at 105.
    EXPECT_EQ(countOf(xml, "w:left=\"100\""), 2) << xml;
    expectValid(xml);
    table->release();
}

namespace {

// Cells of a grid given by their borders alone: `open(column, row, right)`
// makes the right (else the bottom) side of a cell and the facing side of
// its neighbour nil.
template <typename Open>
WzArray* cellRows(int columns, int rows, Open open) {
    // Each row array owns its cells and the result owns the rows; `grid` only points into them, so
    // it is valid only while `result` lives.
    WzArray* result = new WzArray();
    std::vector<std::vector<WzDocxTableCell*>> grid(static_cast<size_t>(rows),
                                                    std::vector<WzDocxTableCell*>(static_cast<size_t>(columns)));
    for (int row = 0; row < rows; ++row) {
        WzArray* cells = new WzArray();
        for (int column = 0; column < columns; ++column) {
            WzDocxTableCell* cell = new WzDocxTableCell();
            cell->columnIndex = {column, 1};
            cell->rowIndex = {row, 1};
            grid[size_t(row)][size_t(column)] = cell;
            cells->addObject(cell);
            cell->release();
        }
        result->addObject(cells);
        cells->release();
    }
    // A nil border marks a side with no rule.
    WzDocx_Border nil = WzDocxUtilities::defaultBorder_None();
    nil.style = WzDocx_Border_Nil;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Sides on the outer edge are never opened, since they have no neighbour to pair with.
            if (column + 1 < columns && open(column, row, true)) {
                grid[size_t(row)][size_t(column)]->tcProperty.tcBorders.right = nil;
                grid[size_t(row)][size_t(column) + 1]->tcProperty.tcBorders.left = nil;
            }
            if (row + 1 < rows && open(column, row, false)) {
                grid[size_t(row)][size_t(column)]->tcProperty.tcBorders.bottom = nil;
                grid[size_t(row) + 1][size_t(column)]->tcProperty.tcBorders.top = nil;
            }
        }
    }
    return result;
}

// Each group as "row,column:rows x columns".
std::vector<std::string> groupShapes(WzArray* groups) {
    // Each group is an array of rows of cells; its shape is taken from its first cell's indices
    // and from the sizes of its first row and of the group.
    std::vector<std::string> shapes;
    for (int64_t g = 0; g < groups->count; ++g) {
        WzArray* rows = static_cast<WzArray*>(groups->objects[g]);
        WzArray* first = static_cast<WzArray*>(rows->objects[0]);
        WzDocxTableCell* cell = static_cast<WzDocxTableCell*>(first->objects[0]);
        shapes.push_back(std::to_string(cell->rowIndex.location) + "," + std::to_string(cell->columnIndex.location) +
                         ":" + std::to_string(rows->count) + "x" + std::to_string(first->count));
    }
    return shapes;
}

}  // namespace

TEST(WzDocxTable, MergedCellGroups) {
    struct Case {
        const char* name;
        int columns, rows;
        std::function<bool(int, int, bool)> open;
        std::vector<std::string> groups;
    } cases[] = {
        {"a pair side by side", 2, 1, [](int, int, bool right) { return right; }, {"0,0:1x2"}},
        {"a 2 x 2 block", 2, 2, [](int, int, bool) { return true; }, {"0,0:2x2"}},
        {"the lower two of a column", 1, 3, [](int, int row, bool) { return row == 1; }, {"1,0:2x1"}},
        {"an L", 2, 2, [](int column, int row, bool) { return column == 0 && row == 0; }, {"0,0:1x2"}},
        {"nothing open", 3, 3, [](int, int, bool) { return false; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzArray* rows = cellRows(c.columns, c.rows, c.open);
        // The grouping works only from the cells' borders and shading, with no table or rules
        // involved.
        WzArray* groups = WzDocxTableCellGroup::FindAllRowGroupCells(rows);
        EXPECT_EQ(groupShapes(groups), c.groups);
        groups->release();
        rows->release();
    }
    // Different shadings keep a pair apart.
    WzArray* rows = cellRows(2, 1, [](int, int, bool right) { return right; });
    WzDocxTableCell* grey = static_cast<WzDocxTableCell*>(static_cast<WzArray*>(rows->objects[0])->objects[0]);
    // Giving one cell a clear grey shading while its neighbour has the default keeps the two cells
    // from merging.
    grey->tcProperty.shd.style = WzDocx_Shading_Clear;
    grey->tcProperty.shd.fill = {192, 192, 192, 255};
    WzArray* groups = WzDocxTableCellGroup::FindAllRowGroupCells(rows);
    EXPECT_EQ(groups->count, 0);
    groups->release();

    // On the table's top edge a group without a top line takes the drawn
    // top line of a later cell.
    grey->tcProperty.shd = WzDocxUtilities::defaultShading();
    // With the shading reset, the first cell loses its top border; the pair merges and its top is
    // taken from the second cell's single border.
    grey->tcProperty.tcBorders.top.style = WzDocx_Border_Nil;
    groups = WzDocxTableCellGroup::FindAllRowGroupCells(rows);
    ASSERT_EQ(groups->count, 1);
    WzArray* group = static_cast<WzArray*>(groups->objects[0]);
    EXPECT_EQ(WzDocxTableCellGroup::BordersWithRowArray(group, 1, 2).top.style, WzDocx_Border_Single);
    groups->release();
    rows->release();
}

TEST(WzDocxTable, CellsLayTheirTextsOutAsSections) {
    Rules r;
    // Two cells 100 × 60; the left one's text sits at its bottom.
    WzDocxTableArea* area = validArea(r, gridRules(r, 2, 1, 100, 60, 0, 0));
    // Baseline 55 puts the text near the bottom of its 60 pt cell.
    addText(area, "low", 10, 40, 55);
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
    ASSERT_NE(table, nullptr);
    std::string xml = tableXML(table);
    WzDocxTableCell* cell = cellOf(table, 0, 0);
    ASSERT_NE(cell->pageSectionArray, nullptr);
    ASSERT_GT(cell->pageSectionArray->count, 0);
    const WzDocx_Borders& b = cell->tcProperty.tcBorders;
    // The section's top margin is the cell's top plus the width its top border takes up.
    const float innerTop = cell->bounds.origin.y + DisplayBoarderSize(b.top);
    const float innerBottom = cell->bounds.origin.y + cell->bounds.size.height - DisplayBoarderSize(b.bottom);
    for (int64_t i = 0; i < cell->pageSectionArray->count; ++i) {
        WzDocxPageSection* section = static_cast<WzDocxPageSection*>(cell->pageSectionArray->objects[i]);
        EXPECT_EQ(int(section->sectProperty.type), 6);
        EXPECT_EQ(section->sectionArea, WzDocx_SectionArea_TableCell);
        EXPECT_FLOAT_EQ(section->sectProperty.pgMar.top, innerTop);
        // The bottom margin is measured up from the section's page height, 1 pt beyond the cell's
        // inner bottom.
        EXPECT_FLOAT_EQ(section->sectProperty.pgMar.bottom, section->sectProperty.pgSz.height - innerBottom - 1);
        EXPECT_NE(section->xmlObjectArray, nullptr);
    }
    WzDocxPageSection* first = static_cast<WzDocxPageSection*>(cell->pageSectionArray->objects[0]);
    // The cell takes its vertical alignment from its first section, here bottom.
    EXPECT_EQ(int(cell->tcProperty.vAlign), first->sectProperty.vAlign);
    EXPECT_EQ(int(cell->tcProperty.vAlign), int(WzDocx_VAlign_Bottom));
    EXPECT_NE(cell->getSampleParagraph(), nullptr);
    // The empty cell has no sections and writes its empty paragraph.
    EXPECT_TRUE(cellOf(table, 0, 1)->pageSectionArray == nullptr ||
                cellOf(table, 0, 1)->pageSectionArray->count == 0);
    EXPECT_EQ(countOf(xml, ">low</w:t>"), 1) << xml;
    // Each of the two cells closes with a paragraph.
    EXPECT_EQ(countOf(xml, "</w:p></w:tc>"), 2) << xml;
    expectValid(xml);
    table->release();
}

TEST(WzDocxTable, AnEmptyCellSitsAsTheNearestMergedCell) {
    Rules r;
    // 3 × 2 cells; the middle column's two cells are one merged cell whose
    // text sits at its bottom; the outer cells are empty.
    WzArray* lines = gridRules(r, 3, 2, 60, 30, 0, 0,
                               [](int column, int row, bool right) { return !right && column == 1 && row == 0; });
    // Only the bottom of the middle cell in row 0 is open, so the middle column becomes one merged
    // cell spanning x 60–120 and y 0–60.
    WzDocxTableArea* area = validArea(r, lines);
    // Baseline 56 sits near the bottom of the merged cell, which makes it bottom-aligned.
    addText(area, "deep", 65, 100, 56);
    WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
    ASSERT_NE(table, nullptr);
    std::string xml = tableXML(table);
    ASSERT_EQ(table->cellGroupArray->count, 1);
    WzDocxTableCellGroup* group = static_cast<WzDocxTableCellGroup*>(table->cellGroupArray->objects[0]);
    ASSERT_EQ(int(group->tcProperty.vAlign), int(WzDocx_VAlign_Bottom));
    for (int row = 0; row < 2; ++row) {
        WzDocxTableRow* tableRow = rowOf(table, row);
        // The outer empty cells, and a null cell, take the merged cell as their sample, so they
        // write its alignment: with the group's own, at least five bottom alignments in all.
        EXPECT_EQ(tableRow->sampleDisplayTableCell(cellOf(table, row, 0)), group);
        EXPECT_EQ(tableRow->sampleDisplayTableCell(cellOf(table, row, 2)), group);
        EXPECT_EQ(tableRow->sampleDisplayTableCell(nullptr), group);
    }
    // Both outer cells of both rows write the merged cell's alignment.
    EXPECT_GE(countOf(xml, "<w:vAlign w:val=\"bottom\"/>"), 1 + 4) << xml;
    EXPECT_EQ(countOf(xml, ">deep</w:t>"), 1) << xml;
    expectValid(xml);
    table->release();

    // Without text the merged cell has no sections and is no sample.
    Rules r2;
    // The same grid with no text.
    WzDocxTableArea* bare = validArea(
        r2, gridRules(r2, 3, 2, 60, 30, 0, 0,
                      [](int column, int row, bool right) { return !right && column == 1 && row == 0; }));
    WzDocxTable* empty = WzDocxTable::CreateTableWithTableArea(bare, nullptr);
    ASSERT_NE(empty, nullptr);
    expectValid(tableXML(empty));
    // Without sections the merged cell is no sample, so the empty cells have none.
    EXPECT_EQ(rowOf(empty, 0)->sampleDisplayTableCell(cellOf(empty, 0, 0)), nullptr);
    empty->release();
}

// The lines between the table's frame lines, blanks and tabs squeezed to
// one blank each.
static std::vector<std::string> tableTextLines(WzDocxTable* table) {
    // Lines with the UTF-8 em dash are frame lines and are dropped, and so are empty lines.
    std::string text = CaptureDocxText([&](WzTextFileWriter* writer) { table->writeWithTextWriter(writer, false); });
    std::vector<std::string> lines;
    std::string line;
    bool blank = false;
    for (char c : text + "\n") {
        if (c == '\n') {
            if (!line.empty() && line.find("\xE2\x80\x94") == std::string::npos)
                lines.push_back(line);
            line.clear();
            blank = false;
        } else if (c == ' ' || c == '\t') {
            // A space or tab is only remembered after some text, and is written only when more
            // text follows, so blanks at either end are dropped and inner runs become one space.
            blank = !line.empty();
        } else {
            if (blank)
                line += ' ';
            line += c;
            blank = false;
        }
    }
    return lines;
}

TEST(WzDocxTable, UnruledRowsKeptInOneRowAreWrittenALineEach) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::pair<const char*, float>>> columns;  // texts and base lines
        std::vector<std::string> expected;
        const char* font = "Times-Roman";
    };
    const std::vector<Case> cases = {
        // Figures in a column have the table cut into rows before it is
        // written; marks, symbols and units do not.
        {"rows of constants and units, one symbol missing",
         {{{"Speed", 20}, {"Charge", 45}, {"Mass", 70}},
          {{"c", 20}, {"m", 70}},
          {{"m/s", 20}, {"coulomb", 45}, {"kg", 70}}},
         {"Speed c m/s", "Charge coulomb", "Mass m kg"}},
        {"a label beside one value each: one line as before",
         {{{"Label", 20}}, {{"1", 20}}, {{"2", 20}}},
         {"Label 1 2"}},
        {"a cell's lines beside single lines: read cell by cell as before",
         {{{"Note", 20}}, {{"first", 20}, {"second", 45}, {"third", 70}}, {{"x", 20}}},
         {"Note first second third x"}},
        {"wrapped texts beside each other: each read whole",
         {{{"the first line of", 20}, {"a wrapped note that", 45}, {"ends here", 70}},
          {{"another wrapped one", 20}, {"text beside it and", 45}, {"more", 70}},
          {}},
         {"the first line of a wrapped note that ends here another wrapped one text beside it and more"}},
        {"headings wrapped over two lines: each read whole",
         {{{"EANx", 20}, {"32%", 45}}, {{"Air", 32}}, {{"EANx", 20}, {"36%", 45}}},
         {"EANx 32% Air EANx 36%"}},
        {"listings of code side by side: each read whole",
         {{{"f x =", 20}, {"let y = x + 1 in print y", 45}, {"y", 70}},
          {{"f x =", 20}, {"let y = ref (x + 1) in print !y", 45}, {"!y", 70}},
          {}},
         {"f x = let y = x + 1 in print y y f x = let y = ref (x + 1) in print !y !y"},
         "Courier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rules r;
        // Three columns of 200 × 90 in one row, with no rules between the lines of text.
        WzDocxTableArea* area = validArea(r, gridRules(r, 3, 1, 200, 90, 0, 0));
        for (size_t column = 0; column < c.columns.size(); ++column)
            for (const auto& [text, yBase] : c.columns[column])
                addText(area, text, 200 * float(column) + 10, 200 * float(column) + 10 + 8 * float(strlen(text)), yBase)
                    ->rProperty.ascii.assign(c.font);
        WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
        ASSERT_NE(table, nullptr);
        // Only the conversion that tableXML runs is needed here; the text writer reads the
        // converted table.
        tableXML(table);
        EXPECT_EQ(tableTextLines(table), c.expected);
        table->release();
    }
}
