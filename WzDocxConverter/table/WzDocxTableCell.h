// One grid cell of a recognised table: the rectangle between four grid
// points, its four edges, the texts and nested tables placed in it, the
// filled shapes that may shade it and, once laid out, its page sections.
// It fills its cell properties and writes itself as a w:tc or as
// tab-separated text; a cell that belongs to a merged cell lets the merged
// cell write for it.
#ifndef WZ_DOCX_TABLE_CELL_H
#define WZ_DOCX_TABLE_CELL_H

#include "WzDocxPropertyRecords.h"
#include "WzDocxTableRect.h"
#include "WzRange.h"

class WzArray;
class WzDocxTableLineIndex;
class WzDocxParagraph;
class WzDocxRunPath;
class WzDocxRunText;
class WzDocxTable;
class WzDocxTableBorder;
class WzDocxTableCellGroup;
class WzDocxTableRow;
class WzTextFileWriter;
class WzXMLFileWriter;

class WzDocxTableCell : public WzDocxTableRect {
public:
    // No points, no edges, empty lists.
    WzDocxTableCell();
    // The rectangle, default cell properties and the four edges.  A rule
    // that both parallel edges collected stays on the bottom (right) one.
    WzDocxTableCell(WzDocxTablePoint* topLeft, WzDocxTablePoint* topRight,
                    WzDocxTablePoint* bottomLeft, WzDocxTablePoint* bottomRight);
    ~WzDocxTableCell() override;

    // Copies of the edges and properties; the same texts, sections,
    // candidates and child tables (shared), row, group and ranges.
    WzDocxTableCell* copy() override;
    WzDocxTableCell* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Append unless this very run is held already.
    void addRunTextIfNeed(WzDocxRunText* run);
    void addTableShadingRunPathIfNeed(WzDocxRunPath* run);
    void addChildTableIfNeed(WzDocxTable* table);
    // Overlap rules, path runs and style rules of the four edges.
    void initProcessBorders(WzDocxTableLineIndex* index = nullptr);

    // The cell's content: its texts laid out as page sections of a table
    // cell inside the borders, the vertical alignment taken from the first
    // section, text reaching below the box moved up.  Members of a merged
    // cell are left alone (the merged cell holds their texts).
    void createParagraphArrayIfNeed();

    // Width, the four borders from the edges, the shading; no span.  An
    // edge drawn in the page's white over the cell's fill (a spreadsheet's
    // white cell borders) is a white border, not an invisible one.
    void createXMLProperty();
    // The path runs that draw both the top and bottom edges, then those
    // that draw both the left and right edges, each once.  A new list owned
    // by the caller.
    WzArray* allBorderRunPaths();
    // The fill of the last drawn filled shape covering more than half of
    // the cell (clear pattern), or no shading.  The shape that shades the
    // cell is kept in shadingRunPath (none without shading).
    WzDocx_Shading cellShading();
    // Union of the texts' display rectangles; zero without texts.
    WzRect allRunTextBounds();
    // Unites the display rectangles of `texts` into `bounds`: the first
    // text's rectangle starts it, and a rectangle without width is replaced
    // rather than united.
    static void UniteTextBounds(WzArray* texts, WzRect* bounds, bool* started);
    // The table of the cell's row; none without a row.
    WzDocxTable* table();

    WzDocxTableCellGroup* displayTableCell() { return displayTableCellGroup; }
    // The cell's first paragraph (its merged cell's for a member), kept once
    // found; none without content.
    WzDocxParagraph* getSampleParagraph();

    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    void writeWithTextWriter(WzTextFileWriter* writer, bool inTableLine) override;
    // The w:p a cell without content writes: default paragraph and run
    // properties whose line and font size fit the row (at least 1 pt).
    void writeEmptyParagraph(WzXMLFileWriter* writer);

    WzDocxTableRow* superRow;                     // not retained
    WzDocxTableCellGroup* displayTableCellGroup;  // not retained; none unless merged
    WzArray* childTableArray;                     // owned WzDocxTable
    WzDocx_TcPr tcProperty;
    WzArray* tableShadingRunPathArray;  // owned WzDocxRunPath
    WzArray* runTextArray;              // owned WzDocxRunText
    WzArray* pageSectionArray;          // owned WzDocxPageSection; none until laid out
    WzDocxParagraph* sampleParagraph;   // retained; none until asked
    WzDocxTableBorder* topBorder;       // owned
    WzDocxTableBorder* bottomBorder;    // owned
    WzDocxTableBorder* leftBorder;      // owned
    WzDocxTableBorder* rightBorder;     // owned
    _WzRange columnIndex;  // first grid column and the number spanned
    _WzRange rowIndex;     // first grid row and the number spanned
    // The top is a cut between text rows of a coarse row, not a rule: the
    // cells above and below stay rows of their own.
    bool isTextRowCut = false;
    // The shape whose fill cellShading chose; not retained (the table's
    // area holds it); none without shading.
    WzDocxRunPath* shadingRunPath = nullptr;
};

#endif
