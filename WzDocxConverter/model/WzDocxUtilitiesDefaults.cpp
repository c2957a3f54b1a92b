// The default property records.  Every record starts zeroed (value
// initialisation), so a field not named here is 0, false or empty.
#include "WzDocxUtilities.h"

namespace {

// Copied into all five font fields of the default run record.
const char kDefaultFontName[] = "Times New Roman";
// Only red, green and blue reach the document, because _ColorText reads no other component, so
// this colour is written as 000000.
const WzDocx_Color kOpaqueBlack = {0, 0, 0, 255};

// Builds a width record from a size and its type, filled in that order.
WzDocx_Margin margin(float w, WzDocx_Width_Type type) {
    WzDocx_Margin result = {w, type};
    return result;
}

// All four sides get the same type and a width of 0. The table default uses Dxa here and the cell
// default uses Nil.
WzDocx_Margins margins(WzDocx_Width_Type type) {
    WzDocx_Margins result = {margin(0, type), margin(0, type), margin(0, type), margin(0, type)};
    return result;
}

// Built on top of a value-initialised record, so every field not set below is zero. The size of 12
// reaches the document as 24 half points, and a scale of 100 makes WriteRProperty leave out w:w.
WzDocx_RPr makeDefaultRProperty() {
    WzDocx_RPr rPr{};
    WzDocxCopyText(rPr.ascii, kDefaultFontName);
    WzDocxCopyText(rPr.hAnsi, kDefaultFontName);
    WzDocxCopyText(rPr.cs, kDefaultFontName);
    WzDocxCopyText(rPr.eastAsia, kDefaultFontName);
    WzDocxCopyText(rPr.fontName, kDefaultFontName);
    rPr.sz = 12;
    rPr.color = kOpaqueBlack;
    rPr.highlightColor = kOpaqueBlack;
    rPr.scale = 100;
    return rPr;
}

}  // namespace

// Every run starts from this record, so it is built once and copied.
WzDocx_RPr WzDocxUtilities::defaultRProperty() {
    // A function-local static is built once, on the first call, and later calls return copies of
    // it.
    static const WzDocx_RPr kDefault = makeDefaultRProperty();
    return kDefault;
}

WzDocx_PPr WzDocxUtilities::defaultPProperty() {
    WzDocx_PPr pPr{};
    // A line pitch of 12 with the exact rule.
    pPr.spacing.line = 12;
    WzDocxCopyText(pPr.spacing.lineRule, "exact");
    pPr.jc = WzDocx_PPr_JC_Left;
    return pPr;
}

WzDocx_Tabs WzDocxUtilities::defaultTabsProperty() {
    // A value-initialised record whose tab list is empty.
    return WzDocx_Tabs();
}

WzDocx_Cols WzDocxUtilities::defaultColsProperty() {
    WzDocx_Cols cols{};
    // One column. WriteSectProperty writes w:cols only when num is above 1, so this default writes
    // no column element.
    cols.num = 1;
    return cols;
}

WzDocx_PgMar WzDocxUtilities::defaultPageMarginProperty() {
    // Every margin is 0.
    return WzDocx_PgMar{};
}

// Hidden: writeParagraphProperties writes a sectPr only when visible is true. The page is 578 ×
// 640 points, which is 11560 × 12800 twips, and it is not landscape because the width is not above
// the height. A top margin of 63 points becomes 1260 twips.
WzDocx_SectPr WzDocxUtilities::defaultSectPropertyHiden() {
    WzDocx_SectPr sectPr{};
    sectPr.visible = false;
    sectPr.type = WzDocx_SectType_Continuous;
    sectPr.pgSz.width = 578;
    sectPr.pgSz.height = 640;
    sectPr.pgMar = defaultPageMarginProperty();
    sectPr.pgMar.top = 63;
    sectPr.cols = defaultColsProperty();
    // A kind of 0 makes WriteSectProperty skip w:pgBorders, whatever pgBorders holds.
    sectPr.pgBordersKind = 0;
    sectPr.pgBorders = defaultPageBordersNone();
    return sectPr;
}

WzDocx_Border WzDocxUtilities::defaultBorder_SingleLine() {
    // The same layout as defaultBorder_None, with the single style and 1 in place of 0 in the
    // second field.
    WzDocx_Border border = {WzDocx_Border_Single, 1, kOpaqueBlack, false, 0};
    return border;
}

WzDocx_Border WzDocxUtilities::defaultBorder_None() {
    WzDocx_Border border = {WzDocx_Border_None, 0, kOpaqueBlack, false, 0};
    return border;
}

WzDocx_Borders WzDocxUtilities::defaultPageBordersNone() {
    WzDocx_Border none = defaultBorder_None();
    // All eight members get the same border. WriteSectProperty writes only top, left, bottom and
    // right of it.
    WzDocx_Borders borders = {none, none, none, none, none, none, none, none};
    return borders;
}

WzDocx_Borders WzDocxUtilities::defaultTableBorders() {
    WzDocx_Border single = defaultBorder_SingleLine();
    WzDocx_Border none = defaultBorder_None();
    // The first six members are single lines and the last two are none.
    WzDocx_Borders borders = {single, single, single, single, single, single, none, none};
    return borders;
}

WzDocx_Borders WzDocxUtilities::defaultCellBorders() {
    WzDocx_Border single = defaultBorder_SingleLine();
    WzDocx_Border none = defaultBorder_None();
    // The first four members are single lines and the last four are none.
    WzDocx_Borders borders = {single, single, single, single, none, none, none, none};
    return borders;
}

WzDocx_Shading WzDocxUtilities::defaultShading() {
    // Both colours are black, with 255 in the first field and the Nil style.
    WzDocx_Shading shading = {255, kOpaqueBlack, kOpaqueBlack, WzDocx_Shading_Nil};
    return shading;
}

WzDocx_TblpPr WzDocxUtilities::defaultTblpProperty() {
    WzDocx_TblpPr tblpPr{};
    // With every offset and distance still zero, hasFloatingPosition returns false despite the
    // page anchors, so the default writes no tblpPr.
    tblpPr.vertAnchor = WzDocx_Anchor_Page;
    tblpPr.horzAnchor = WzDocx_Anchor_Page;
    return tblpPr;
}

WzDocx_TblPr WzDocxUtilities::defaultTblProperty() {
    WzDocx_TblPr tblPr{};
    tblPr.tblpPr = defaultTblpProperty();
    // Longer than one character, so WriteTblProperty writes it as w:tblStyle.
    WzDocxCopyText(tblPr.tblStyle, "TableGrid");
    tblPr.tblW = margin(0, WzDocx_Width_Auto);
    tblPr.jc = WzDocx_TextAlign_Left;
    // A zero indent is not above 0.1 in magnitude, so no w:tblInd is written for it.
    tblPr.tblInd = margin(0, WzDocx_Width_Dxa);
    tblPr.tblBorders = defaultTableBorders();
    tblPr.shd = defaultShading();
    tblPr.tblCellMar = margins(WzDocx_Width_Dxa);
    // A zero spacing fails the 0.1 test in cellSpacing and is left out.
    tblPr.tblCellSpacing = margin(0, WzDocx_Width_Dxa);
    tblPr.tblLayout = WzDocx_Layout_Fixed;
    // A non-empty val on its own makes WriteTblProperty write w:tblLook, even with no flag set.
    WzDocxCopyText(tblPr.tblLook.val, "01E0");
    return tblPr;
}

WzDocx_TblGrid WzDocxUtilities::defaultTblGridProperty() {
    WzDocx_TblGrid grid;
    // One grid column of 64 points, written as 1280 twips. An empty grid would make
    // WriteTblGridProperty write nothing at all.
    grid.gridCol.push_back(64);
    return grid;
}

WzDocx_TrPr WzDocxUtilities::defaultTrProperty() {
    WzDocx_TrPr trPr{};
    trPr.tblCellSpacing = margin(0, WzDocx_Width_Nil);
    // The height stays 0.
    trPr.hRule = WzDocx_Height_Exact;
    return trPr;
}

WzDocx_TcPr WzDocxUtilities::defaultTcProperty() {
    WzDocx_TcPr tcPr{};
    tcPr.shd = defaultShading();
    tcPr.tcMar = margins(WzDocx_Width_Nil);
    tcPr.tcBorders = defaultCellBorders();
    // A zero width is not above 0.1 in magnitude, so WriteTcProperty writes no w:tcW for it.
    tcPr.tcW = margin(0, WzDocx_Width_Auto);
    tcPr.vAlign = WzDocx_VAlign_Top;
    // WriteTcProperty writes w:vMerge only when vMerge is above 0.
    tcPr.vMerge = WzDocx_Merge_Nil;
    return tcPr;
}
