/*
 * Checks the XML that WzDocxUtilities writes for table, grid, row and cell properties. Each free
 * helper runs one writer through CaptureDocxXML and returns its output as a string. The fixture
 * also wraps every fragment it returns into a one-cell table appended to body, filling the other
 * slots with default table properties and kGrid. TearDown then passes the whole body to
 * DocxFragmentCheck::validateBody. Each test asserts exact text or element order, while the
 * checker confirms the fragments fit inside a table. Lengths in the records come out scaled by 20,
 * so 72 becomes 1440.
 */
#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "WzDocxUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns exactly what WriteTblProperty wrote, with no enclosing table.
std::string tblPrXML(const WzDocx_TblPr& tblPr) {
    return CaptureDocxXML(
        [&](WzXMLFileWriter* writer) { WzDocxUtilities::WriteTblProperty(tblPr, writer); });
}

std::string gridXML(const WzDocx_TblGrid& grid) {
    return CaptureDocxXML(
        [&](WzXMLFileWriter* writer) { WzDocxUtilities::WriteTblGridProperty(grid, writer); });
}

std::string trPrXML(const WzDocx_TrPr& trPr) {
    return CaptureDocxXML(
        [&](WzXMLFileWriter* writer) { WzDocxUtilities::WriteTrProperty(trPr, writer); });
}

// The cell writer also takes the cell's column and row ranges and the table's properties, because
// it writes borders relative to the table's (see CellBordersAgainstTheirReferences).
std::string tcPrXML(const WzDocx_TcPr& tcPr, _WzRange columns, _WzRange rows,
                    const WzDocx_TblPr& tblPr) {
    return CaptureDocxXML([&](WzXMLFileWriter* writer) {
        WzDocxUtilities::WriteTcProperty(tcPr, columns, rows, tblPr, writer);
    });
}

// Plain substring search, used where only part of a fragment is asserted.
bool has(const std::string& xml, const std::string& part) {
    return xml.find(part) != std::string::npos;
}

// Three rows and columns give a range a middle row, so a cell can touch neither the top nor the
// bottom border.
WzDocx_TblPr table3x3() {
    WzDocx_TblPr tblPr = WzDocxUtilities::defaultTblProperty();
    tblPr.rowCount = 3;
    tblPr.columnCount = 3;
    return tblPr;
}

// One grid column, matching the single cell that addTable builds.
const char kGrid[] = "<w:tblGrid><w:gridCol w:w=\"1280\"/></w:tblGrid>";

// Every fragment a test writes goes into a one-cell table of the test's
// package, which must pass the checker.
class WzDocxTablePropertyWriters : public ::testing::Test {
protected:
    // Each wrapper returns the writer's text for comparison and also appends a table holding it to
    // body, so a test that calls wrappers in a loop builds one table per call.
    std::string tblPr(const WzDocx_TblPr& record) {
        std::string xml = tblPrXML(record);
        addTable(xml, kGrid, "", "");
        return xml;
    }
    std::string grid(const WzDocx_TblGrid& record) {
        std::string xml = gridXML(record);
        // An empty grid is returned but not wrapped, so no table without a grid reaches the
        // checker.
        if (!xml.empty())
            addTable(tblPrXML(WzDocxUtilities::defaultTblProperty()), xml, "", "");
        return xml;
    }
    std::string trPr(const WzDocx_TrPr& record) {
        std::string xml = trPrXML(record);
        addTable(tblPrXML(WzDocxUtilities::defaultTblProperty()), kGrid, xml, "");
        return xml;
    }
    std::string tcPr(const WzDocx_TcPr& record, _WzRange columns, _WzRange rows,
                     const WzDocx_TblPr& table) {
        std::string xml = tcPrXML(record, columns, rows, table);
        addTable(tblPrXML(WzDocxUtilities::defaultTblProperty()), kGrid, "", xml);
        return xml;
    }
    void addTable(const std::string& tblPrPart, const std::string& gridPart,
                  const std::string& trPrPart, const std::string& tcPrPart) {
        // Elements go in the order tbl, tblPr, tblGrid, tr, trPr, tc, tcPr, then a paragraph; the
        // trailing w:p separates tables appended one after another.
        body += "<w:tbl>" + tblPrPart + gridPart + "<w:tr>" + trPrPart + "<w:tc>" + tcPrPart +
                "<w:p/></w:tc></w:tr></w:tbl><w:p/>";
    }
    void TearDown() override {
        // A test that wrote nothing leaves body empty, and nothing is validated.
        if (body.empty())
            return;
        std::string report;
        EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report << "\n" << body;
    }
    std::string body;
};

TEST_F(WzDocxTablePropertyWriters, DefaultTableInSchemaOrder) {
    // The default record writes all six table borders single at sz 8, four zero cell margins and
    // tblLook 01E0, with no tblpPr, shd or caption.
    EXPECT_EQ(tblPr(WzDocxUtilities::defaultTblProperty()),
              "<w:tblPr><w:tblStyle w:val=\"TableGrid\"/>"
              "<w:tblW w:type=\"auto\" w:w=\"0\"/><w:jc w:val=\"left\"/>"
              "<w:tblBorders>"
              "<w:top w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:left w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:bottom w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:right w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:insideH w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:insideV w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>"
              "</w:tblBorders><w:tblLayout w:type=\"fixed\"/>"
              "<w:tblCellMar><w:top w:type=\"dxa\" w:w=\"0\"/><w:left w:type=\"dxa\" w:w=\"0\"/>"
              "<w:bottom w:type=\"dxa\" w:w=\"0\"/><w:right w:type=\"dxa\" w:w=\"0\"/>"
              "</w:tblCellMar><w:tblLook w:val=\"01E0\"/></w:tblPr>");
}

TEST_F(WzDocxTablePropertyWriters, EveryTableChildInSchemaOrder) {
    WzDocx_TblPr record = WzDocxUtilities::defaultTblProperty();
    // 72 points becomes tblpX 1440 and leftFromText 9 becomes 180, while the negative tblpY comes
    // out as 0.
    record.tblpPr.tblpX = 72;
    record.tblpPr.tblpY = -5;  // kept at the anchor
    record.tblpPr.leftFromText = 9;
    record.tblStyleRowBandSize = 1;
    record.tblStyleColBandSize = 2;
    record.tblCellSpacing = {1, WzDocx_Width_Dxa};
    record.tblInd = {-18, WzDocx_Width_Dxa};
    record.shd.style = WzDocx_Shading_Clear;
    record.shd.fill = {255, 0, 0, 255};
    record.tblLook.firstRow = true;
    record.tblLook.noVBand = true;
    snprintf(record.tblCaption, sizeof record.tblCaption, "Prices");
    std::string xml = tblPr(record);
    const char* order[] = {"<w:tblStyle ",          "<w:tblpPr ",   "<w:tblStyleRowBandSize ",
                           "<w:tblStyleColBandSize ", "<w:tblW ",   "<w:jc ",
                           "<w:tblCellSpacing ",    "<w:tblInd ",   "<w:tblBorders>",
                           "<w:shd ",               "<w:tblLayout ", "<w:tblCellMar>",
                           "<w:tblLook ",           "<w:tblCaption "};
    // at starts at 0, and every child follows the opening w:tblPr, so the first match already lies
    // past it; each later child must appear strictly after the one before.
    size_t at = 0;
    for (const char* child : order) {
        size_t found = xml.find(child);
        ASSERT_NE(found, std::string::npos) << child << " in " << xml;
        EXPECT_GT(found, at) << child << " in " << xml;
        at = found;
    }
    // The anchors are not set here and come out as page from the default record.
    EXPECT_TRUE(has(xml, "<w:tblpPr w:leftFromText=\"180\" w:rightFromText=\"0\" "
                         "w:topFromText=\"0\" w:bottomFromText=\"0\" w:vertAnchor=\"page\" "
                         "w:horzAnchor=\"page\" w:tblpX=\"1440\" w:tblpY=\"0\"/>"))
        << xml;
    // -18 points gives -360; a negative indent is written as is, unlike tblpY.
    EXPECT_TRUE(has(xml, "<w:tblInd w:type=\"dxa\" w:w=\"-360\"/>")) << xml;
    // A fill of {255, 0, 0, 255} is written as hex FF0000, with color auto.
    EXPECT_TRUE(has(xml, "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FF0000\"/>")) << xml;
    // Only the flags that are set appear, ahead of the val attribute.
    EXPECT_TRUE(has(xml, "<w:tblLook w:firstRow=\"true\" w:noVBand=\"true\" w:val=\"01E0\"/>"))
        << xml;
    EXPECT_TRUE(has(xml, "<w:tblCaption w:val=\"Prices\"/>")) << xml;
}

TEST_F(WzDocxTablePropertyWriters, FloatingPositionNeedsAnAnchorAndAnOffset) {
    // Each case sets only the anchors and offsets on a default record.
    struct Case {
        WzDocx_Anchor_Type vert, horz;
        float x, y;
        const char* expected;  // null: no w:tblpPr
    } cases[] = {
        {WzDocx_Anchor_None, WzDocx_Anchor_None, 100, 0, nullptr},
        {WzDocx_Anchor_Page, WzDocx_Anchor_Page, 0, 0.05f, nullptr},
        {WzDocx_Anchor_Page, WzDocx_Anchor_Page, 72, 0, "w:tblpX=\"1440\" w:tblpY=\"0\""},
        // Word's range of positions.
        {WzDocx_Anchor_Page, WzDocx_Anchor_Page, 5000, -40, "w:tblpX=\"32767\" w:tblpY=\"0\""},
        // An unset anchor is not written ("none" is no anchor name).
        {WzDocx_Anchor_Text, WzDocx_Anchor_None, 1, 0,
         "w:vertAnchor=\"text\" w:tblpX=\"20\" w:tblpY=\"0\""},
    };
    // Traced cases: both anchors none writes nothing, even with x 100. Page anchors with x 0 and y
    // 0.05 also write nothing. x 72 gives 1440. x 5000 would be 100000 and is capped at 32767, and
    // y -40 becomes 0. A text vertical anchor with no horizontal one writes vertAnchor only.
    for (const Case& c : cases) {
        WzDocx_TblPr record = WzDocxUtilities::defaultTblProperty();
        record.tblpPr.vertAnchor = c.vert;
        record.tblpPr.horzAnchor = c.horz;
        record.tblpPr.tblpX = c.x;
        record.tblpPr.tblpY = c.y;
        std::string xml = tblPr(record);
        if (c.expected == nullptr)
            EXPECT_FALSE(has(xml, "tblpPr")) << xml;
        else
            EXPECT_TRUE(has(xml, c.expected)) << xml;
    }
}

TEST_F(WzDocxTablePropertyWriters, BordersAllSixOrNone) {
    WzDocx_TblPr record = WzDocxUtilities::defaultTblProperty();
    WzDocx_Border none = WzDocxUtilities::defaultBorder_None();
    // The record holds eight borders; with all of them none, no tblBorders element is written.
    record.tblBorders = {none, none, none, none, none, none, none, none};
    EXPECT_FALSE(has(tblPr(record), "tblBorders"));
    // One visible inside border brings back the whole block, starting with top written as none and
    // ending with insideV.
    record.tblBorders.insideV = WzDocxUtilities::defaultBorder_SingleLine();
    std::string xml = tblPr(record);
    EXPECT_TRUE(has(xml, "<w:tblBorders><w:top w:val=\"none\"")) << xml;
    EXPECT_TRUE(has(xml, "<w:insideV w:val=\"single\" w:sz=\"8\" w:space=\"0\" "
                         "w:color=\"000000\"/></w:tblBorders>"))
        << xml;
}

TEST_F(WzDocxTablePropertyWriters, LookAndCellMarginsOnlyWhenSet) {
    WzDocx_TblPr record = WzDocxUtilities::defaultTblProperty();
    // An empty val with only noHBand set writes no tblLook, and a single Nil margin type drops the
    // whole tblCellMar.
    record.tblLook.val[0] = '\0';
    record.tblLook.noHBand = true;  // no element by itself
    record.tblCellMar.left.type = WzDocx_Width_Nil;
    std::string xml = tblPr(record);
    EXPECT_FALSE(has(xml, "tblLook")) << xml;
    EXPECT_FALSE(has(xml, "tblCellMar")) << xml;
}

TEST_F(WzDocxTablePropertyWriters, Grid) {
    // An empty grid writes nothing; widths 100 and 50 scale to 2000 and 1000, and -3 is written as
    // 0.
    EXPECT_EQ(grid(WzDocx_TblGrid{}), "");
    EXPECT_EQ(grid(WzDocx_TblGrid{{100, 50, -3}}),
              "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"1000\"/>"
              "<w:gridCol w:w=\"0\"/></w:tblGrid>");
}

TEST_F(WzDocxTablePropertyWriters, Rows) {
    WzDocx_TrPr record = WzDocxUtilities::defaultTrProperty();
    // The default record with an auto rule writes an empty trPr.
    record.hRule = WzDocx_Height_Auto;
    EXPECT_EQ(trPr(record), "<w:trPr/>");
    record.hRule = WzDocx_Height_AtLeast;
    record.height = 14;
    EXPECT_EQ(trPr(record), "<w:trPr><w:trHeight w:val=\"280\" w:hRule=\"atLeast\"/></w:trPr>");
    record.hRule = WzDocx_Height_Exact;
    record.height = -2;  // a height is unsigned
    // -2 with an exact rule is written as 0. The three flags and jc precede trHeight, and the
    // row's tblCellSpacing of 2 becomes 40.
    record.cantSplit = record.hidden = record.tblHeader = true;
    record.jc = WzDocx_TextAlign_Center;
    record.tblCellSpacing = {2, WzDocx_Width_Dxa};
    EXPECT_EQ(trPr(record),
              "<w:trPr><w:cantSplit w:val=\"true\"/><w:hidden w:val=\"true\"/>"
              "<w:tblHeader w:val=\"true\"/><w:jc w:val=\"center\"/>"
              "<w:trHeight w:val=\"0\" w:hRule=\"exact\"/>"
              "<w:tblCellSpacing w:type=\"dxa\" w:w=\"40\"/></w:trPr>");
}

TEST_F(WzDocxTablePropertyWriters, CellBordersAgainstTheirReferences) {
    WzDocx_TblPr table = table3x3();
    WzDocx_Border thick = WzDocxUtilities::defaultBorder_SingleLine();
    // thick writes sz 24 where the default single line writes 8.
    thick.width = 3;
    WzDocx_TblPr thickTop = table;
    thickTop.tblBorders.top = thick;
    WzDocx_TblPr thickBottom = table;
    thickBottom.tblBorders.bottom = thick;

    WzDocx_TcPr cell = WzDocxUtilities::defaultTcProperty();
    struct Case {
        WzDocx_TblPr tblPr;
        _WzRange rows;
        bool equal;
    } cases[] = {
        {table, {1, 1}, true},
        {thickTop, {1, 1}, true},   // within: compared with insideH
        {thickTop, {0, 1}, false},  // first row: compared with the top border
        {thickBottom, {1, 1}, true},
        {thickBottom, {1, 2}, false},  // reaching the last row
    };
    for (const Case& c : cases) {
        // The comparison and the writer must agree: tcBorders is written exactly when the cell's
        // borders differ from the table borders they are compared with. Rows {1,1} of three touch
        // neither edge, so a thick top or bottom changes nothing. Rows {0,1} start at row 0 and
        // meet top, and rows {1,2} cover rows 1 and 2 and meet bottom.
        EXPECT_EQ(WzDocxUtilities::_IsBorderEqualTcProperty(cell, {1, 1}, c.rows, c.tblPr),
                  c.equal);
        EXPECT_EQ(has(tcPr(cell, {1, 1}, c.rows, c.tblPr), "tcBorders"), !c.equal);
    }

    WzDocx_TcPr inside = cell;
    // A cell-level insideH differs from the default cell and is written alone.
    inside.tcBorders.insideH = WzDocxUtilities::defaultBorder_SingleLine();
    EXPECT_EQ(tcPr(inside, {1, 1}, {1, 1}, table),
              "<w:tcPr><w:tcBorders><w:insideH w:val=\"single\" w:sz=\"8\" w:space=\"0\" "
              "w:color=\"000000\"/></w:tcBorders></w:tcPr>");

    // Only the sides that differ, in the schema's order.
    WzDocx_TcPr sides = cell;
    // Set in the order left, top, tr2bl, but written top, left, tr2bl.
    sides.tcBorders.left = thick;
    sides.tcBorders.top = thick;
    sides.tcBorders.tr2bl = thick;
    std::string xml = tcPr(sides, {1, 1}, {1, 1}, table);
    EXPECT_EQ(xml,
              "<w:tcPr><w:tcBorders>"
              "<w:top w:val=\"single\" w:sz=\"24\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:left w:val=\"single\" w:sz=\"24\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:tr2bl w:val=\"single\" w:sz=\"24\" w:space=\"0\" w:color=\"000000\"/>"
              "</w:tcBorders></w:tcPr>");
}

TEST_F(WzDocxTablePropertyWriters, EveryCellChildInSchemaOrder) {
    WzDocx_TcPr cell = WzDocxUtilities::defaultTcProperty();
    // Columns {0,2} with gridSpan 2. 36 points gives tcW 720, and margins 1 to 4 give 20 to 80.
    // The cell's shd writes fill, then color 000000, then val, unlike the table-level shd.
    cell.tcW = {36, WzDocx_Width_Dxa};
    cell.gridSpan = 2;
    cell.vMerge = WzDocx_Merge_Restart;
    cell.tcBorders.bottom.style = WzDocx_Border_Double;
    cell.shd.style = WzDocx_Shading_Clear;
    cell.shd.fill = {255, 0, 0, 255};
    cell.noWrap = cell.tcFitText = cell.hideMark = true;
    cell.tcMar = {{1, WzDocx_Width_Dxa}, {2, WzDocx_Width_Dxa}, {3, WzDocx_Width_Dxa},
                  {4, WzDocx_Width_Dxa}};
    cell.vAlign = WzDocx_VAlign_Bottom;
    EXPECT_EQ(tcPr(cell, {0, 2}, {0, 1}, table3x3()),
              "<w:tcPr><w:tcW w:w=\"720\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>"
              "<w:vMerge w:val=\"restart\"/><w:tcBorders>"
              "<w:bottom w:val=\"double\" w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>"
              "</w:tcBorders><w:shd w:fill=\"FF0000\" w:color=\"000000\" w:val=\"clear\"/>"
              "<w:noWrap w:val=\"true\"/><w:tcMar><w:top w:type=\"dxa\" w:w=\"20\"/>"
              "<w:left w:type=\"dxa\" w:w=\"40\"/><w:bottom w:type=\"dxa\" w:w=\"60\"/>"
              "<w:right w:type=\"dxa\" w:w=\"80\"/></w:tcMar><w:tcFitText w:val=\"true\"/>"
              "<w:vAlign w:val=\"bottom\"/><w:hideMark w:val=\"true\"/></w:tcPr>");
}

TEST_F(WzDocxTablePropertyWriters, MergeAndWidthForms) {
    WzDocx_TcPr cell = WzDocxUtilities::defaultTcProperty();
    WzDocx_TblPr table = table3x3();
    struct Case {
        WzDocx_Merge_Type merge;
        const char* expected;
    } cases[] = {
        {WzDocx_Merge_Nil, "<w:tcPr/>"},
        {WzDocx_Merge_Continue, "<w:tcPr><w:vMerge w:val=\"continue\"/></w:tcPr>"},
        {WzDocx_Merge_Restart, "<w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr>"},
        {WzDocx_Merge_End, "<w:tcPr><w:vMerge/></w:tcPr>"},
    };
    // Nil writes no vMerge, Continue and Restart write their names, and End writes a bare vMerge
    // with no val.
    for (const Case& c : cases) {
        cell.vMerge = c.merge;
        EXPECT_EQ(tcPr(cell, {1, 1}, {1, 1}, table), c.expected);
    }
    cell.vMerge = WzDocx_Merge_Nil;
    // A width of 0.05 points writes no tcW, leaving tcPr empty.
    cell.tcW = {0.05f, WzDocx_Width_Dxa};
    EXPECT_EQ(tcPr(cell, {1, 1}, {1, 1}, table), "<w:tcPr/>");
}

}  // namespace
