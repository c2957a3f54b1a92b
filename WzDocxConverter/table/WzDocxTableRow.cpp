/*
 * Holds one table row's cells and derives its w:tr properties from the cells' borders and text
 * bounds. The row is written as XML using the properties createXMLProperty made, or as text, where
 * an unruled row may be handed to WzDocxTableRowLines and written band by band.
 * getDefaultParagraph caches a sample paragraph until resetDefaultParagraph drops it.
 * sampleDisplayTableCell searches outward from a cell for a merged group with laid-out content.
 */
#include "WzDocxTableRow.h"

#include <typeinfo>

#include "WzArray.h"
#include "WzDocxParagraph.h"
#include "WzDocxTableCell.h"
#include "WzDocxTableCellGroup.h"
#include "WzDocxTableRowLines.h"
#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

namespace {

WzDocxTableCell* cellAt(WzArray* cells, int64_t i) { return static_cast<WzDocxTableCell*>(cells->objects[i]); }

// A border counts as visible only when its style value is above 1.
bool isVisible(const WzDocx_Border& border) { return border.style > 1; }

}  // namespace

WzDocxTableRow::WzDocxTableRow()
    : defaultParagraph(nullptr),
      superTable(nullptr),
      trProperty(WzDocxUtilities::defaultTrProperty()),
      rowBorders(WzDocxUtilities::defaultCellBorders()),
      tableCellArray(new WzArray()),
      rowIndex(0) {}

WzDocxTableRow::WzDocxTableRow(WzDocxTablePoint* topLeft, WzDocxTablePoint* topRight,
                               WzDocxTablePoint* bottomLeft, WzDocxTablePoint* bottomRight)
    : WzDocxTableRow() {
    setPoints(topLeft, topRight, bottomLeft, bottomRight);
}

WzDocxTableRow::~WzDocxTableRow() {
    if (tableCellArray)
        tableCellArray->release();
    resetDefaultParagraph();
    superTable = nullptr;
}

WzDocxTableRow* WzDocxTableRow::copy() {
    WzDocxTableRow* row = new WzDocxTableRow(topLeftPoint, topRightPoint, bottomLeftPoint, bottomRightPoint);
    row->superTable = superTable;
    row->trProperty = trProperty;
    row->rowBorders = rowBorders;
    // The new row's own empty cell list is released before it takes this row's list, so both rows
    // share the same cells.
    row->tableCellArray->release();
    row->tableCellArray = tableCellArray->retain();
    row->rowIndex = rowIndex;
    row->textLead = textLead;
    return row;
}

WzDocxTableRow* WzDocxTableRow::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxTableRow::idClassName() { return typeid(WzDocxTableRow*).name(); }

const char* WzDocxTableRow::className() { return "WzDocxTableRow"; }

WzRect WzDocxTableRow::allRunTextBounds() {
    WzRect result = WzRectZero;
    bool started = false;
    for (int64_t i = 0; i < tableCellArray->count; ++i)
        WzDocxTableCell::UniteTextBounds(cellAt(tableCellArray, i)->runTextArray, &result, &started);
    return result;
}

WzDocxParagraph* WzDocxTableRow::getDefaultParagraph() {
    // The loop stops once a paragraph is cached, so later calls return it at once; while no cell
    // has one, every call scans again.
    for (int64_t i = 0; defaultParagraph == nullptr && i < tableCellArray->count; ++i) {
        if (WzDocxParagraph* sample = cellAt(tableCellArray, i)->getSampleParagraph())
            defaultParagraph = sample->retain();
    }
    return defaultParagraph;
}

WzDocxTableCellGroup* WzDocxTableRow::sampleDisplayTableCell(WzDocxTableCell* cell) {
    const int64_t n = tableCellArray->count;
    int64_t at = -1;
    for (int64_t i = 0; cell && i < n && at < 0; ++i) {
        if (cellAt(tableCellArray, i) == cell)
            at = i;
    }
    // A cell counts only when it belongs to a merged group that has at least one page section laid
    // out.
    auto laidOutGroup = [&](int64_t i) -> WzDocxTableCellGroup* {
        WzDocxTableCellGroup* group = cellAt(tableCellArray, i)->displayTableCell();
        return group && group->pageSectionArray && group->pageSectionArray->count > 0 ? group : nullptr;
    };
    // Example: with cells A B C D and C given, B, then A, then D are tried; a null or foreign cell
    // tries A, B, C, D.
    if (at < 0) {
        for (int64_t i = 0; i < n; ++i) {
            if (WzDocxTableCellGroup* group = laidOutGroup(i))
                return group;
        }
        return nullptr;
    }
    // Nearest first: the cells to the left, then those to the right.
    for (int64_t i = at - 1; i >= 0; --i) {
        if (WzDocxTableCellGroup* group = laidOutGroup(i))
            return group;
    }
    for (int64_t i = at + 1; i < n; ++i) {
        if (WzDocxTableCellGroup* group = laidOutGroup(i))
            return group;
    }
    return nullptr;
}

void WzDocxTableRow::resetDefaultParagraph() {
    if (defaultParagraph)
        defaultParagraph->release();
    defaultParagraph = nullptr;
}

void WzDocxTableRow::createXMLProperty() {
    if (tableCellArray->count > 0) {
        WzDocxTableCell* first = cellAt(tableCellArray, 0);
        WzDocxTableCell* last = cellAt(tableCellArray, tableCellArray->count - 1);
        // Top and bottom start from the first cell's borders, even invisible ones. Later cells
        // replace them only with a visible, strictly wider border. Left and right come from the
        // outer cells.
        rowBorders.top = first->tcProperty.tcBorders.top;
        rowBorders.bottom = first->tcProperty.tcBorders.bottom;
        for (int64_t i = 1; i < tableCellArray->count; ++i) {
            const WzDocx_Borders& cell = cellAt(tableCellArray, i)->tcProperty.tcBorders;
            if (isVisible(cell.top) && cell.top.width > rowBorders.top.width)
                rowBorders.top = cell.top;
            if (isVisible(cell.bottom) && cell.bottom.width > rowBorders.bottom.width)
                rowBorders.bottom = cell.bottom;
        }
        rowBorders.left = first->tcProperty.tcBorders.left;
        rowBorders.right = last->tcProperty.tcBorders.right;
    }
    trProperty.height = bounds.size.height;
    float t = DisplayBoarderSize(rowBorders.top);
    float b = DisplayBoarderSize(rowBorders.bottom);
    // The test rectangle widens the row by 10 on each side and takes off the displayed top and
    // bottom border sizes. Example: bounds (50, 100, 200, 30) with borders 1 and 2 give (40, 101,
    // 220, 27). Texts inside it let the row grow (at least); any text outside fixes the height.
    WzRect inner = {{bounds.origin.x - 10, bounds.origin.y + t},
                    {bounds.size.width + 20, bounds.size.height - t - b}};
    trProperty.cantSplit = false;
    trProperty.hidden = false;
    trProperty.hRule = WzRectContainsRect(inner, allRunTextBounds()) ? WzDocx_Height_AtLeast
                                                                       : WzDocx_Height_Exact;
}

void WzDocxTableRow::writeWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "tr");
    WzDocxUtilities::WriteTrProperty(trProperty, writer);
    for (int64_t i = 0; i < tableCellArray->count; ++i)
        cellAt(tableCellArray, i)->writeWithXMLWriter(writer);
    writer->writeEndElement();
}

void WzDocxTableRow::writeWithTextWriter(WzTextFileWriter* writer, bool inTable) {
    if (writer == nullptr)
        return;
    // Unruled rows kept in one row, a line of each in every cell, are
    // written a line each, as the page reads them.
    if (!inTable) {
        WzDocxTableRowLines lines(this);
        if (lines.standAsRows()) {
            lines.write(writer);
            return;
        }
        writer->writeCharacters("\n");
    }
    if (!textLead.empty()) {
        writer->writeCharacters(textLead.c_str());
        writer->writeCharacters("\t");
    }
    for (int64_t i = 0; i < tableCellArray->count; ++i)
        cellAt(tableCellArray, i)->writeWithTextWriter(writer, true);
}
