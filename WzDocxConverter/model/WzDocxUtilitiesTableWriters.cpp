// The table property writers: w:tblPr, w:tblGrid, w:trPr and w:tcPr, and the
// test that lets a cell leave out the borders its table already gives it.
//
// Children follow the schema's sequences (Word refuses a document whose
// table properties come in another order): tblPr takes tblStyle, tblpPr,
// the band sizes, tblW, jc, tblCellSpacing, tblInd, tblBorders, shd,
// tblLayout, tblCellMar, tblLook, tblCaption; tcPr takes tcW, gridSpan,
// vMerge, tcBorders, shd, noWrap, tcMar, tcFitText, vAlign, hideMark.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzXMLFileWriter.h"

namespace {

// Every attribute goes in the w namespace.
void attribute(WzXMLFileWriter* writer, const char* name, const char* value) {
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, name, value);
}

// Opens an element in the w namespace; the caller closes it with writeEndElement.
void start(WzXMLFileWriter* writer, const char* name) {
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, name);
}

// Points as whole twips ("%0.0f" of points × 20 in double precision).
const char* twips(double points, bool mayBeNegative, char (&buffer)[32]) {
    // Not rounded here; _WholeText prints it with no decimals.
    return WzDocxUtilities::_WholeText(points * 20, mayBeNegative, buffer);
}

// An empty element w:`name` with w:val = `value`.
void valueElement(WzXMLFileWriter* writer, const char* name, const char* value) {
    start(writer, name);
    attribute(writer, "val", value);
    writer->writeEndElement();
}

// The value is printed in decimal with %d.
void numberElement(WzXMLFileWriter* writer, const char* name, int32_t value) {
    char number[32];
    snprintf(number, sizeof number, "%d", static_cast<int>(value));
    valueElement(writer, name, number);
}

// An on/off value written only when set.
struct Flag {
    // When this is false, the flag's attribute or element is left out.
    bool set;
    const char* name;
};

// Word places a floating table within 0..32767 twips of its anchor.
const char* positionTwips(double points, char (&buffer)[32]) {
    // A non-finite offset becomes 0. An offset beyond 32767 twips is capped: for example, 2000
    // points is 40000 twips and is written as 32767. A negative offset becomes 0 in _WholeText.
    double value = std::isfinite(points) ? points * 20 : 0;
    if (value > 32767)
        value = 32767;
    return WzDocxUtilities::_WholeText(value, false, buffer);
}

// A table with neither anchor set is never floating. Otherwise it floats when an offset exceeds
// 0.1 point or any distance from the text is positive.
bool hasFloatingPosition(const WzDocx_TblpPr& p) {
    if (p.vertAnchor == 0 && p.horzAnchor == 0)
        return false;
    return std::fabs(p.tblpX) > 0.1 || std::fabs(p.tblpY) > 0.1 || p.leftFromText > 0 ||
           p.rightFromText > 0 || p.topFromText > 0 || p.bottomFromText > 0;
}

// A width element with its type, written when its type is not nil and its
// magnitude above 0.1 (table and row cell spacing).
void cellSpacing(WzXMLFileWriter* writer, const WzDocx_Margin& spacing) {
    // A spacing of magnitude 0.1 point or less, or of type 0, is left out entirely.
    if (spacing.type != 0 && std::fabs(spacing.w) > 0.1)
        WzDocxUtilities::_WriteMarginProperty(spacing, "tblCellSpacing", writer);
}

void margins(WzXMLFileWriter* writer, const char* name, const WzDocx_Margins& m) {
    // If any side has type 0, no margin element is written at all, not even for the sides that are
    // set.
    if (m.top.type == 0 || m.left.type == 0 || m.bottom.type == 0 || m.right.type == 0)
        return;
    start(writer, name);
    WzDocxUtilities::_WriteMarginProperty(m.top, "top", writer);
    WzDocxUtilities::_WriteMarginProperty(m.left, "left", writer);
    WzDocxUtilities::_WriteMarginProperty(m.bottom, "bottom", writer);
    WzDocxUtilities::_WriteMarginProperty(m.right, "right", writer);
    writer->writeEndElement();
}

// Styles 0 and 1 both count as not drawn when deciding whether to write w:tblBorders.
bool isDrawn(const WzDocx_Border& border) {
    return border.style > 1;
}

// The table border a side of a cell is compared with.
struct ReferenceBorders {
    WzDocx_Border top, bottom, left, right;
};

// A cell in the first row is compared with the table's top border; in any other row it is compared
// with insideH. The same rule holds for the last row, the first column and the last column. For
// example, rows {location 2, length 1} of rowCount 3 compare the cell's top with insideH and its
// bottom with the table's bottom.
ReferenceBorders referenceBorders(_WzRange columns, _WzRange rows, const WzDocx_TblPr& tblPr) {
    const WzDocx_Borders& b = tblPr.tblBorders;
    ReferenceBorders r;
    r.top = rows.location == 0 ? b.top : b.insideH;
    r.bottom = rows.location + rows.length == tblPr.rowCount ? b.bottom : b.insideH;
    r.left = columns.location == 0 ? b.left : b.insideV;
    r.right = columns.location + columns.length == tblPr.columnCount ? b.right : b.insideV;
    return r;
}

}  // namespace

// Takes the width by value and writes the type before the w attribute.
void WzDocxUtilities::_WriteMarginProperty(WzDocx_Margin margin, const char* name,
                                           WzXMLFileWriter* writer) {
    if (writer == nullptr || name == nullptr)
        return;
    char number[32];
    start(writer, name);
    attribute(writer, "type", TableWidthTypeString(margin.type));
    // Only an indent may reach left of its reference; widths and margins
    // are lengths.
    attribute(writer, "w", twips(margin.w, strcmp(name, "tblInd") == 0, number));
    writer->writeEndElement();
}

void WzDocxUtilities::WriteTblProperty(WzDocx_TblPr tblPr, WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    char number[32];
    char color[8];
    // These lines end the three text fields within their arrays, in this by-value copy only, so
    // that strlen and the writer stay inside each buffer.
    tblPr.tblStyle[sizeof tblPr.tblStyle - 1] = '\0';
    tblPr.tblCaption[sizeof tblPr.tblCaption - 1] = '\0';
    tblPr.tblLook.val[sizeof tblPr.tblLook.val - 1] = '\0';
    start(writer, "tblPr");

    // A style name of one character or fewer is left out.
    if (strlen(tblPr.tblStyle) > 1)
        valueElement(writer, "tblStyle", tblPr.tblStyle);

    const WzDocx_TblpPr& p = tblPr.tblpPr;
    if (hasFloatingPosition(p)) {
        start(writer, "tblpPr");
        attribute(writer, "leftFromText", twips(p.leftFromText, false, number));
        attribute(writer, "rightFromText", twips(p.rightFromText, false, number));
        attribute(writer, "topFromText", twips(p.topFromText, false, number));
        attribute(writer, "bottomFromText", twips(p.bottomFromText, false, number));
        // "none" is no anchor the schema knows: an unset anchor is left to
        // Word's default.
        if (p.vertAnchor != 0)
            attribute(writer, "vertAnchor", TableAnchorTypeString(p.vertAnchor));
        if (p.horzAnchor != 0)
            attribute(writer, "horzAnchor", TableAnchorTypeString(p.horzAnchor));
        // The offsets are capped by positionTwips, and a negative offset is written as 0.
        attribute(writer, "tblpX", positionTwips(p.tblpX, number));
        attribute(writer, "tblpY", positionTwips(p.tblpY, number));
        writer->writeEndElement();
    }

    if (tblPr.tblStyleRowBandSize > 0)
        numberElement(writer, "tblStyleRowBandSize", tblPr.tblStyleRowBandSize);
    if (tblPr.tblStyleColBandSize > 0)
        numberElement(writer, "tblStyleColBandSize", tblPr.tblStyleColBandSize);

    if (tblPr.tblW.type != 0)
        _WriteMarginProperty(tblPr.tblW, "tblW", writer);

    // w:jc is written for every table.
    valueElement(writer, "jc", TableTextAlignmentTypeString(tblPr.jc));

    cellSpacing(writer, tblPr.tblCellSpacing);

    if (std::fabs(tblPr.tblInd.w) > 0.1)
        _WriteMarginProperty(tblPr.tblInd, "tblInd", writer);

    const WzDocx_Borders& borders = tblPr.tblBorders;
    // When any of the six sides or inside borders is drawn, all six are written, including undrawn
    // ones. The diagonals are never written at table level.
    if (isDrawn(borders.top) || isDrawn(borders.left) || isDrawn(borders.bottom) ||
        isDrawn(borders.right) || isDrawn(borders.insideH) || isDrawn(borders.insideV)) {
        start(writer, "tblBorders");
        _WriteBorderProperty(borders.top, "top", writer);
        _WriteBorderProperty(borders.left, "left", writer);
        _WriteBorderProperty(borders.bottom, "bottom", writer);
        _WriteBorderProperty(borders.right, "right", writer);
        _WriteBorderProperty(borders.insideH, "insideH", writer);
        _WriteBorderProperty(borders.insideV, "insideV", writer);
        writer->writeEndElement();
    }

    if (tblPr.shd.style != 0) {
        start(writer, "shd");
        attribute(writer, "val", TableShadingTypeString(tblPr.shd.style));
        // The clear style writes its colour as "auto". Every other style writes the hex value.
        attribute(writer, "color", tblPr.shd.style == WzDocx_Shading_Clear
                                       ? "auto"
                                       : _ColorText(tblPr.shd.color, color));
        attribute(writer, "fill", _ColorText(tblPr.shd.fill, color));
        writer->writeEndElement();
    }

    // w:tblLayout is written for every table.
    start(writer, "tblLayout");
    attribute(writer, "type", TableLayoutTypeString(tblPr.tblLayout));
    writer->writeEndElement();

    margins(writer, "tblCellMar", tblPr.tblCellMar);

    const WzDocx_TblLook& look = tblPr.tblLook;
    // Only the four edge flags or a non-empty val cause w:tblLook to be written. noHBand and
    // noVBand appear only alongside one of them.
    if (look.firstRow || look.lastRow || look.firstColumn || look.lastColumn ||
        look.val[0] != '\0') {
        const Flag flags[] = {{look.firstRow, "firstRow"},       {look.lastRow, "lastRow"},
                              {look.firstColumn, "firstColumn"}, {look.lastColumn, "lastColumn"},
                              {look.noHBand, "noHBand"},         {look.noVBand, "noVBand"}};
        start(writer, "tblLook");
        for (const Flag& flag : flags) {
            if (flag.set)
                attribute(writer, flag.name, BOOLValueTypeString(true));
        }
        if (look.val[0] != '\0')
            attribute(writer, "val", look.val);
        writer->writeEndElement();
    }

    // Like the style, a caption of one character or fewer is left out.
    if (strlen(tblPr.tblCaption) > 1)
        valueElement(writer, "tblCaption", tblPr.tblCaption);

    writer->writeEndElement();
}

void WzDocxUtilities::WriteTblGridProperty(WzDocx_TblGrid grid, WzXMLFileWriter* writer) {
    // An empty grid writes no w:tblGrid.
    if (writer == nullptr || grid.gridCol.empty())
        return;
    char number[32];
    start(writer, "tblGrid");
    for (float width : grid.gridCol) {
        start(writer, "gridCol");
        attribute(writer, "w", twips(width, false, number));
        writer->writeEndElement();
    }
    writer->writeEndElement();
}

void WzDocxUtilities::WriteTrProperty(WzDocx_TrPr trPr, WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    char number[32];
    // The flags are listed in the schema's order, and only the set ones are written.
    const Flag flags[] = {
        {trPr.cantSplit, "cantSplit"}, {trPr.hidden, "hidden"}, {trPr.tblHeader, "tblHeader"}};
    start(writer, "trPr");
    for (const Flag& flag : flags) {
        if (flag.set)
            valueElement(writer, flag.name, BOOLValueTypeString(true));
    }
    if (trPr.jc > 0)
        valueElement(writer, "jc", TableTextAlignmentTypeString(trPr.jc));
    // A height rule of 0 writes no w:trHeight. A negative height is written as 0.
    if (trPr.hRule != 0) {
        start(writer, "trHeight");
        attribute(writer, "val", twips(trPr.height, false, number));
        attribute(writer, "hRule", TableHeightTypeString(trPr.hRule));
        writer->writeEndElement();
    }
    // The cell spacing comes last in w:trPr.
    cellSpacing(writer, trPr.tblCellSpacing);
    writer->writeEndElement();
}

// True only when all four sides match the borders that referenceBorders picks, the cell has no
// inside border of any style, and both diagonals match the table's.
bool WzDocxUtilities::_IsBorderEqualTcProperty(WzDocx_TcPr tcPr, _WzRange columns, _WzRange rows,
                                                WzDocx_TblPr tblPr) {
    ReferenceBorders r = referenceBorders(columns, rows, tblPr);
    const WzDocx_Borders& cell = tcPr.tcBorders;
    return IsEqualBorder(cell.top, r.top) && IsEqualBorder(cell.bottom, r.bottom) &&
           IsEqualBorder(cell.left, r.left) && IsEqualBorder(cell.right, r.right) &&
           cell.insideH.style == 0 && cell.insideV.style == 0 &&
           IsEqualBorder(cell.tl2br, tblPr.tblBorders.tl2br) &&
           IsEqualBorder(cell.tr2bl, tblPr.tblBorders.tr2bl);
}

void WzDocxUtilities::WriteTcProperty(WzDocx_TcPr tcPr, _WzRange columns, _WzRange rows,
                                      WzDocx_TblPr tblPr, WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    char number[32];
    char color[8];
    const char* yes = BOOLValueTypeString(true);
    start(writer, "tcPr");

    // A width of magnitude 0.1 point or less is left out. A negative width is written as 0.
    if (std::fabs(tcPr.tcW.w) > 0.1) {
        start(writer, "tcW");
        attribute(writer, "w", twips(tcPr.tcW.w, false, number));
        attribute(writer, "type", TableWidthTypeString(tcPr.tcW.type));
        writer->writeEndElement();
    }

    if (tcPr.gridSpan > 0)
        numberElement(writer, "gridSpan", tcPr.gridSpan);

    if (tcPr.vMerge > 0) {
        start(writer, "vMerge");
        // A merge of type End is written as a bare w:vMerge with no val attribute.
        if (tcPr.vMerge != WzDocx_Merge_End)
            attribute(writer, "val", TableMergeTypeString(tcPr.vMerge));
        writer->writeEndElement();
    }

    // When the cell differs from its table, only the differing sides are written. Inside borders
    // are written whenever their style is not 0.
    if (!_IsBorderEqualTcProperty(tcPr, columns, rows, tblPr)) {
        ReferenceBorders r = referenceBorders(columns, rows, tblPr);
        const WzDocx_Borders& cell = tcPr.tcBorders;
        start(writer, "tcBorders");
        if (!IsEqualBorder(cell.top, r.top))
            _WriteBorderProperty(cell.top, "top", writer);
        if (!IsEqualBorder(cell.left, r.left))
            _WriteBorderProperty(cell.left, "left", writer);
        if (!IsEqualBorder(cell.bottom, r.bottom))
            _WriteBorderProperty(cell.bottom, "bottom", writer);
        if (!IsEqualBorder(cell.right, r.right))
            _WriteBorderProperty(cell.right, "right", writer);
        if (cell.insideH.style != 0)
            _WriteBorderProperty(cell.insideH, "insideH", writer);
        if (cell.insideV.style != 0)
            _WriteBorderProperty(cell.insideV, "insideV", writer);
        if (!IsEqualBorder(cell.tl2br, tblPr.tblBorders.tl2br))
            _WriteBorderProperty(cell.tl2br, "tl2br", writer);
        if (!IsEqualBorder(cell.tr2bl, tblPr.tblBorders.tr2bl))
            _WriteBorderProperty(cell.tr2bl, "tr2bl", writer);
        writer->writeEndElement();
    }

    // Unlike the table's shading, the colour here is always written as hex, even for the clear
    // style.
    if (tcPr.shd.style != 0) {
        start(writer, "shd");
        attribute(writer, "fill", _ColorText(tcPr.shd.fill, color));
        attribute(writer, "color", _ColorText(tcPr.shd.color, color));
        attribute(writer, "val", TableShadingTypeString(tcPr.shd.style));
        writer->writeEndElement();
    }

    if (tcPr.noWrap)
        valueElement(writer, "noWrap", yes);
    // The cell margins are written only when all four sides have a type.
    margins(writer, "tcMar", tcPr.tcMar);
    if (tcPr.tcFitText)
        valueElement(writer, "tcFitText", yes);
    if (tcPr.vAlign > 0)
        valueElement(writer, "vAlign", TableVerticalAlignmentTypeString(tcPr.vAlign));
    if (tcPr.hideMark)
        valueElement(writer, "hideMark", yes);

    writer->writeEndElement();
}

// Writes a paragraph with no runs: only its mark, sized by the given half-point text. For example,
// "2" gives a one-point mark.
void WzDocxUtilities::WriteMarkOnlyParagraph(const char* halfPoints, WzXMLFileWriter* writer) {
    if (writer == nullptr || halfPoints == nullptr)
        return;
    start(writer, "p");
    start(writer, "pPr");
    start(writer, "rPr");
    valueElement(writer, "sz", halfPoints);
    valueElement(writer, "szCs", halfPoints);
    writer->writeEndElement();
    writer->writeEndElement();
    writer->writeEndElement();
}

// The caller must have opened a run, a pict and a shape, in that order. This writes a w10 wrap of
// type none inside the shape and then closes those three elements.
void WzDocxUtilities::WriteWrapNoneAndCloseDrawing(WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w10, "wrap");
    writer->writeAttribute("type", "none");
    writer->writeEndElement();
    writer->writeEndElement();  // shape
    writer->writeEndElement();  // pict
    writer->writeEndElement();  // r
}
