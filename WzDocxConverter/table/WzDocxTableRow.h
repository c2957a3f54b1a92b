// One row of a recognised table: its cells left to right, its position and
// its row properties, written as a w:tr or as one line of text.
#ifndef WZ_DOCX_TABLE_ROW_H
#define WZ_DOCX_TABLE_ROW_H

#include <string>

#include "WzDocxPropertyRecords.h"
#include "WzDocxTableRect.h"

class WzArray;
class WzDocxParagraph;
class WzDocxTable;
class WzDocxTableCell;
class WzDocxTableCellGroup;
class WzTextFileWriter;
class WzXMLFileWriter;

class WzDocxTableRow : public WzDocxTableRect {
public:
    WzDocxTableRow();
    // The rectangle of the four corner points; default row properties
    // (exact, height 0), index 0, no cells.
    WzDocxTableRow(WzDocxTablePoint* topLeft, WzDocxTablePoint* topRight,
                   WzDocxTablePoint* bottomLeft, WzDocxTablePoint* bottomRight);
    ~WzDocxTableRow() override;

    // The same cells (shared), table and index; a copy of the properties.
    WzDocxTableRow* copy() override;
    WzDocxTableRow* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Row properties from the cells' properties (made first): the heaviest
    // visible top and bottom borders, the row's height, and "at least" when
    // the texts fit the row (10 pt of slack sideways, the borders taken off
    // at the top and bottom), else exact.
    void createXMLProperty();
    // Union of the display rectangles of the texts of every cell; zero
    // without texts.
    WzRect allRunTextBounds();
    // The first sample paragraph of the cells, left to right, kept once
    // found; none when no cell has content.
    WzDocxParagraph* getDefaultParagraph();
    // Forgets the kept paragraph (the cells are laid out again).
    void resetDefaultParagraph();
    // The merged cell with laid-out content nearest to `cell` in this row:
    // the cells to its left, nearest first, then those to its right; any
    // cell of the row, left to right, when `cell` is not in it.  None when
    // no cell of the row belongs to one.
    WzDocxTableCellGroup* sampleDisplayTableCell(WzDocxTableCell* cell);

    // w:tr with its properties and its cells.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // One line of text: a line break (unless `inTable`), the text lead and
    // a tab when there is one, then the cells.
    void writeWithTextWriter(WzTextFileWriter* writer, bool inTable) override;

    WzDocxParagraph* defaultParagraph;  // retained; none until asked
    WzDocxTable* superTable;  // not retained
    WzDocx_TrPr trProperty;
    // The row's own top, left, bottom and right borders, kept for its height
    // arithmetic; not written.
    WzDocx_Borders rowBorders;
    WzArray* tableCellArray;  // owned WzDocxTableCell, left to right
    int rowIndex;
    // Text that stands beside the table level with this row, read in the
    // text output as the row's first cell; not written in the XML.
    std::string textLead;
};

#endif
