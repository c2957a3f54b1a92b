/*
 * Checks the default property records that WzDocxUtilities hands out for runs, paragraphs,
 * sections, borders, shading and tables, one field at a time. Each TEST builds its records from
 * the factories, so the tests share no state and can run in any order. The later tests check that
 * records behave as values. Copies own their column vectors. WzDocxCopyText fills fixed text
 * fields by copying the text, cuts long input at a UTF-8 character boundary and treats null as
 * empty.
 */
#include "WzDocxUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares each channel separately, so a failure names the channel. Every default colour checked
// in this file is expected to be 0,0,0 with alpha 255.
void expectColor(const WzDocx_Color& color, int red, int green, int blue, int alpha) {
    EXPECT_EQ(color.red, red);
    EXPECT_EQ(color.green, green);
    EXPECT_EQ(color.blue, blue);
    EXPECT_EQ(color.alpha, alpha);
}

// Style and width are checked as given. Colour, shadow and space are always expected to be black,
// no shadow and zero, because every border default shown here carries those values.
void expectBorder(const WzDocx_Border& border, WzDocx_Border_Style style, float width) {
    EXPECT_EQ(border.style, style);
    EXPECT_EQ(border.width, width);
    expectColor(border.color, 0, 0, 0, 255);
    EXPECT_FALSE(border.shadow);
    EXPECT_EQ(border.space, 0);
}

TEST(WzDocxPropertyRecords, DefaultRunProperties) {
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();
    // All five font-name slots default to the same face. Every replacement slot below must be an
    // empty string, not null, because EXPECT_STREQ treats null and "" as different.
    for (const char* name : {rPr.ascii, rPr.hAnsi, rPr.cs, rPr.eastAsia, rPr.fontName})
        EXPECT_STREQ(name, "Times New Roman");
    for (const char* name : rPr.replaceFonts)
        EXPECT_STREQ(name, "");
    EXPECT_EQ(rPr.sz, 12);
    expectColor(rPr.color, 0, 0, 0, 255);
    expectColor(rPr.highlightColor, 0, 0, 0, 255);
    EXPECT_EQ(rPr.scale, 100);
    // One combined check: it fails if any of the four flags is set, but it does not say which one.
    EXPECT_FALSE(rPr.bold || rPr.italic || rPr.allCaps || rPr.highlight);
    EXPECT_EQ(rPr.spacing, 0);
    EXPECT_EQ(rPr.underline, 0);
    EXPECT_EQ(rPr.strikethrough, 0);
    EXPECT_EQ(rPr.scrpit, 0);
}

TEST(WzDocxPropertyRecords, DefaultParagraphAndSectionProperties) {
    WzDocx_PPr pPr = WzDocxUtilities::defaultPProperty();
    EXPECT_EQ(pPr.spacing.before, 0);
    EXPECT_EQ(pPr.spacing.after, 0);
    // Line spacing defaults to 12 with the exact rule. The property test writes this as
    // w:line="240", at twenty units per point.
    EXPECT_EQ(pPr.spacing.line, 12);
    EXPECT_STREQ(pPr.spacing.lineRule, "exact");
    EXPECT_EQ(pPr.ind.firstLine, 0);
    EXPECT_EQ(pPr.ind.left, 0);
    EXPECT_EQ(pPr.ind.right, 0);
    EXPECT_EQ(pPr.jc, WzDocx_PPr_JC_Left);
    EXPECT_EQ(pPr.outlineLvl, 0);
    EXPECT_EQ(pPr.ilvl, 0);
    EXPECT_EQ(pPr.numId, 0);
    // The tab-stop default has no stops, so code that reads items must cope with an empty list.
    EXPECT_TRUE(WzDocxUtilities::defaultTabsProperty().items.empty());

    // The hidden section default is continuous and invisible, with a 578 by 640 page and only a
    // top margin of 63. These figures are pinned so that any change to the factory shows up here.
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    EXPECT_FALSE(sectPr.visible);
    EXPECT_EQ(sectPr.type, WzDocx_SectType_Continuous);
    EXPECT_EQ(sectPr.pgSz.width, 578);
    EXPECT_EQ(sectPr.pgSz.height, 640);
    const WzDocx_PgMar& m = sectPr.pgMar;
    EXPECT_EQ(m.top, 63);
    // The six other margins are checked in one loop, so a failure shows the value but not which
    // margin it was.
    for (float other : {m.right, m.bottom, m.left, m.header, m.footer, m.gutter})
        EXPECT_EQ(other, 0);
    EXPECT_EQ(sectPr.cols.num, 1u);
    EXPECT_FALSE(sectPr.cols.sep);
    EXPECT_EQ(sectPr.cols.space, 0);
    EXPECT_EQ(sectPr.cols.width, 0);
    EXPECT_TRUE(sectPr.cols.colArray.empty());
    EXPECT_STREQ(sectPr.docGrid.type, "");
    EXPECT_EQ(sectPr.pgBordersKind, 0);
    // All eight page-border slots default to no border, including the inner and diagonal ones.
    for (const WzDocx_Border* border : {&sectPr.pgBorders.top, &sectPr.pgBorders.left,
                                        &sectPr.pgBorders.bottom, &sectPr.pgBorders.right,
                                        &sectPr.pgBorders.insideH, &sectPr.pgBorders.insideV,
                                        &sectPr.pgBorders.tl2br, &sectPr.pgBorders.tr2bl})
        expectBorder(*border, WzDocx_Border_None, 0);

    // Unlike the section default, the stand-alone margin default has a zero top margin too.
    WzDocx_PgMar zero = WzDocxUtilities::defaultPageMarginProperty();
    for (float value : {zero.top, zero.right, zero.bottom, zero.left, zero.header, zero.footer,
                        zero.gutter})
        EXPECT_EQ(value, 0);
}

TEST(WzDocxPropertyRecords, DefaultBordersAndShading) {
    expectBorder(WzDocxUtilities::defaultBorder_SingleLine(), WzDocx_Border_Single, 1);
    expectBorder(WzDocxUtilities::defaultBorder_None(), WzDocx_Border_None, 0);

    // The table and the cell sets differ only in the inner lines.
    WzDocx_Borders table = WzDocxUtilities::defaultTableBorders();
    WzDocx_Borders cell = WzDocxUtilities::defaultCellBorders();
    for (const WzDocx_Border* border : {&table.top, &table.left, &table.bottom, &table.right,
                                        &table.insideH, &table.insideV, &cell.top, &cell.left,
                                        &cell.bottom, &cell.right})
        expectBorder(*border, WzDocx_Border_Single, 1);
    // Neither set has diagonals, and cells also drop insideH and insideV.
    for (const WzDocx_Border* border :
         {&table.tl2br, &table.tr2bl, &cell.insideH, &cell.insideV, &cell.tl2br, &cell.tr2bl})
        expectBorder(*border, WzDocx_Border_None, 0);

    WzDocx_Shading shading = WzDocxUtilities::defaultShading();
    // Shading value 255 with a nil style means no pattern is expected.
    EXPECT_EQ(shading.value, 255);
    expectColor(shading.fill, 0, 0, 0, 255);
    expectColor(shading.color, 0, 0, 0, 255);
    EXPECT_EQ(shading.style, WzDocx_Shading_Nil);
}

TEST(WzDocxPropertyRecords, DefaultTableRecords) {
    WzDocx_TblPr tblPr = WzDocxUtilities::defaultTblProperty();
    EXPECT_EQ(tblPr.tblpPr.vertAnchor, WzDocx_Anchor_Page);
    EXPECT_EQ(tblPr.tblpPr.horzAnchor, WzDocx_Anchor_Page);
    EXPECT_EQ(tblPr.tblpPr.tblpX, 0);
    EXPECT_EQ(tblPr.tblpPr.leftFromText, 0);
    // The style name and the tblLook value are fixed strings. tblCaption starts empty and is
    // filled later through WzDocxCopyText.
    EXPECT_STREQ(tblPr.tblStyle, "TableGrid");
    EXPECT_EQ(tblPr.tblW.type, WzDocx_Width_Auto);
    EXPECT_EQ(tblPr.tblInd.type, WzDocx_Width_Dxa);
    EXPECT_STREQ(tblPr.tblCaption, "");
    EXPECT_EQ(tblPr.shd.value, 255);
    EXPECT_EQ(tblPr.shd.style, WzDocx_Shading_Nil);
    // Cell margins and cell spacing follow one rule: zero width in dxa units.
    for (const WzDocx_Margin* margin : {&tblPr.tblCellMar.top, &tblPr.tblCellMar.left,
                                        &tblPr.tblCellMar.bottom, &tblPr.tblCellMar.right,
                                        &tblPr.tblCellSpacing}) {
        EXPECT_EQ(margin->w, 0);
        EXPECT_EQ(margin->type, WzDocx_Width_Dxa);
    }
    EXPECT_EQ(tblPr.tblLayout, WzDocx_Layout_Fixed);
    EXPECT_FALSE(tblPr.tblLook.firstRow || tblPr.tblLook.noVBand);
    EXPECT_STREQ(tblPr.tblLook.val, "01E0");
    EXPECT_EQ(tblPr.rowCount, 0);
    EXPECT_EQ(tblPr.columnCount, 0);

    // The default grid is one column of 64 held in a vector, so it can grow past any fixed count,
    // as the copy test below shows.
    EXPECT_EQ(WzDocxUtilities::defaultTblGridProperty().gridCol, std::vector<float>{64});

    WzDocx_TrPr trPr = WzDocxUtilities::defaultTrProperty();
    EXPECT_EQ(trPr.hRule, WzDocx_Height_Exact);
    EXPECT_EQ(trPr.height, 0);
    // Row-level cell spacing is nil, unlike the dxa table-level spacing checked above.
    EXPECT_EQ(trPr.tblCellSpacing.type, WzDocx_Width_Nil);
    EXPECT_FALSE(trPr.cantSplit || trPr.hidden || trPr.tblHeader);

    WzDocx_TcPr tcPr = WzDocxUtilities::defaultTcProperty();
    // A default cell spans 0 grid columns and takes the cell border set: single outer sides and no
    // inside lines.
    EXPECT_EQ(tcPr.gridSpan, 0);
    EXPECT_EQ(tcPr.tcW.type, WzDocx_Width_Auto);
    EXPECT_EQ(tcPr.tcMar.left.type, WzDocx_Width_Nil);
    EXPECT_EQ(tcPr.tcBorders.insideH.style, WzDocx_Border_None);
    EXPECT_EQ(tcPr.tcBorders.top.style, WzDocx_Border_Single);
    EXPECT_EQ(tcPr.vMerge, WzDocx_Merge_Nil);
    EXPECT_EQ(tcPr.shd.value, 255);
}

// Copies of a section own their column widths: changing or dropping the
// original's leaves the copy as it was.
TEST(WzDocxPropertyRecords, CopiesOwnTheirColumns) {
    WzDocx_SectPr original = WzDocxUtilities::defaultSectPropertyHiden();
    original.cols.num = 2;
    original.cols.colArray = {{250, 18}, {200, 0}};
    WzDocx_SectPr copy = original;
    original.cols.colArray[0].width = 1;
    original.cols.colArray.clear();
    // ASSERT stops the test before [0] is read if the copy lost its entries.
    ASSERT_EQ(copy.cols.colArray.size(), 2u);
    EXPECT_EQ(copy.cols.colArray[0].width, 250);

    WzDocx_TblGrid grid;
    grid.gridCol.assign(100, 10.0f);  // more columns than a fixed array held
    WzDocx_TblGrid gridCopy = grid;
    grid.gridCol[99] = 0;
    EXPECT_EQ(gridCopy.gridCol[99], 10.0f);
}

// Text fields take at most their size minus one byte, never half a UTF-8
// character; null gives an empty field.
TEST(WzDocxPropertyRecords, TextFieldsAreCutAtCharacterBoundaries) {
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();
    std::string longName(126, 'a');
    longName += "\xC3\xA9\xC3\xA9";  // two two-byte characters across the limit
    // The 126 ASCII bytes fit. The expected result shows that the limit falls inside the first
    // two-byte character, so the whole character is dropped and the field ends after the last 'a'.
    WzDocxCopyText(rPr.ascii, longName.c_str());
    EXPECT_EQ(std::string(rPr.ascii), std::string(126, 'a'));
    EXPECT_STREQ(rPr.hAnsi, "Times New Roman");  // the neighbour is untouched

    WzDocxCopyText(rPr.fontName, nullptr);
    EXPECT_STREQ(rPr.fontName, "");

    WzDocx_TblPr tblPr = WzDocxUtilities::defaultTblProperty();
    std::string caption(2000, 'c');
    WzDocxCopyText(tblPr.tblCaption, caption.c_str());
    // 2000 single-byte characters keep 1023, the caption field's size minus its terminator. No
    // boundary needs moving because every byte is a whole character.
    EXPECT_EQ(std::string(tblPr.tblCaption), std::string(1023, 'c'));
    // A different field of the same record keeps its default after the long copy.
    EXPECT_EQ(tblPr.shd.value, 255);
}

// Font names are values: a copied record keeps its names when the original's
// change, and a name given again, from another buffer, is the same text.
TEST(WzDocxPropertyRecords, FontNamesAreValues) {
    WzDocx_RPr original = WzDocxUtilities::defaultRProperty();
    // The copy is taken before any change, so it must keep the default names. This shows the names
    // are copied with the record, not shared with it.
    WzDocx_RPr copy = original;
    WzDocxCopyText(original.ascii, "Liberation Serif");
    for (auto& slot : original.replaceFonts)
        WzDocxCopyText(slot, "Carlito");
    EXPECT_STREQ(copy.ascii, "Times New Roman");
    // Reading index 3 relies on replaceFonts having at least four slots.
    EXPECT_STREQ(copy.replaceFonts[3], "");
    EXPECT_STREQ(original.replaceFonts[3], "Carlito");

    std::string buffer = "Liberation Serif";
    WzDocxCopyText(copy.ascii, buffer.c_str());
    buffer[0] = 'X';  // the field holds its own copy
    EXPECT_STREQ(copy.ascii, "Liberation Serif");
    // Equal text from two different sources compares equal, because STREQ compares contents, not
    // pointers.
    EXPECT_STREQ(copy.ascii, original.ascii);

    // Empty input and null input both leave an empty string.
    WzDocxCopyText(copy.ascii, "");
    EXPECT_STREQ(copy.ascii, "");
    WzDocxCopyText(original.ascii, nullptr);
    EXPECT_STREQ(original.ascii, "");
}

}  // namespace
