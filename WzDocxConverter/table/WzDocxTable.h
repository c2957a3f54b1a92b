// A recognised table: a drawing run of the page built from a validated
// table area, with its rows and cells, merged cells, nested tables, the
// texts of the area and the property records it is written with.  The
// section layout places it in the text flow or lets it float in a text box.
#ifndef WZ_DOCX_TABLE_H
#define WZ_DOCX_TABLE_H

#include <vector>

#include "WzDocxPropertyRecords.h"
#include "WzDocxRunPict.h"
#include "WzGeometry.h"

class WzArray;
class WzDocxPage;
class WzDocxParagraph;
class WzDocxRunText;
class WzDocxTableArea;
class WzDocxTextBoxInfo;
class WzTextFileWriter;
class WzXMLFileWriter;

class WzDocxTable : public WzDocxRunPict {
public:
    // Zero bounds, frame and spacing; default section, table and grid
    // properties; no rows.
    WzDocxTable();
    explicit WzDocxTable(WzRect bounds);
    ~WzDocxTable() override;

    // The same rows, groups, child tables and texts (shared); copies of the
    // records.
    WzDocxTable* copy() override;
    WzDocxTable* retain() override;
    const char* idClassName() override;
    const char* className() override;
    WzRect displayRect() override { return bounds; }
    WzDocxRunPictInfo* getPictInfo() override;

    // The table of a validated area: a row per pair of neighbouring point
    // rows, a cell per pair of neighbouring points, the rules of each edge,
    // nested tables from the child areas (each given to one cell), every
    // text given to one cell and the filled shapes that may shade a cell.
    // None (owned by the caller otherwise) when the area has fewer than two
    // point rows, a point row of fewer than two points or rows of unequal
    // length: such an area makes no table.
    static WzDocxTable* CreateTableWithTableArea(WzDocxTableArea* area, WzDocxPage* page);
    // The rectangle each text is placed by: that of the word it is a glyph
    // of (the texts in drawing order), its own when it stands alone. A rule
    // through a word is no cell edge. `wordEnds`, when given, receives the
    // index past the last text of each word, in order.
    static std::vector<WzRect> WordRects(const std::vector<WzDocxRunText*>& texts,
                                         std::vector<size_t>* wordEnds = nullptr);

    // The table, grid, row and cell records from the geometry, the merged
    // cells and the table borders.
    virtual void convertToXMLProperty();
    // The first row's default paragraph, top to bottom, kept once found;
    // none when no cell has content.
    WzDocxParagraph* getDefaultParagraph();

    // Merged cells and the table borders from the cells' borders.
    void optimizeXMLProperty();
    // Replaces the merged cells with those of the cells' borders and
    // shadings, and gives each the texts of its members and those inside it.
    void createMergeCellsGroup();
    // In the flow: no floating position, indented from the column frame
    // (else the left page margin).
    void changeXMLPropertyTextWrappingToNone();
    // In a text box: no floating position, indented by the left border.
    void changeXMLPropertyTextWrappingToFloatTextBox();

    // How far a word processor draws each horizontal rule down the page,
    // over the first row, between rows and under the last (count + 1
    // values): the height most of its length is drawn with, each column
    // showing the wider of the borders meeting there; 0 where none is drawn.
    std::vector<float> ruleHeights() const;
    // How far the widest bottom border of the last row reaches under it.
    float bottomRuleReach() const;
    // Where the written table starts, from the top of its bounds: half the
    // top rule higher when it floats, so that rule lies centred on the
    // page's; in the flow, the gap it was handed above it.
    float writtenTop() const;
    // The heights its rows are written with: each row's rule (and the
    // bottom rule under the last) drawn where the page draws it, from
    // writtenTop on; in the flow, the table ends where its bounds and the
    // gap below them end.
    std::vector<float> writtenRowHeights() const;
    // w:tbl with its properties, grid and rows.
    void _writeTableContent(WzXMLFileWriter* writer);
    // The run, picture, VML shape ("Table n", n its place in the page's
    // tables) and text box that a floating table is written in, up to the
    // open w:txbxContent.
    void writeTextBoxStartWithXMLWriter(WzXMLFileWriter* writer);
    // Closes what the start opened, after the tiny empty paragraph that ends
    // the text box's story.
    void writeTextBoxEndWithXMLWriter(WzXMLFileWriter* writer);
    // The w:tbl, in its text box when it floats.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // The rows as tab-separated lines between two lines of 36 em dashes.
    void writeWithTextWriter(WzTextFileWriter* writer, bool flag) override;

    WzDocxPage* superPage;    // not retained
    WzDocxTable* superTable;  // not retained; none for a table of the page
    WzRect bounds;            // the table's area on the page
    WzArray* childTableArray;  // owned WzDocxTable
    WzDocx_SectPr sectProperty;  // the section it is written in
    WzDocx_TblPr tblProperty;
    WzDocx_TblGrid tblGridProperty;
    WzArray* tableRowArray;   // owned WzDocxTableRow, top to bottom
    WzArray* cellGroupArray;  // owned WzDocxTableCellGroup
    WzArray* runTextArray;    // owned WzDocxRunText (the area's list)
    WzArray* runImageArray;   // owned image runs (the area's list)
    int minPathPDFScanIndex, maxPathPDFScanIndex;
    WzDocxTextBoxInfo* pictInfo;  // owned; none until converted
    int minTextPDFScanIndex, maxTextPDFScanIndex;
    bool isFloatTextBox;
    bool isPlacedOnPage;  // the floating box stands at the page's coordinates, not its paragraph's
    float spaceBefore;  // blank space kept above it in the flow
    float spaceAfter;   // blank space kept below it in the flow
    bool isWhiteBackground;
    WzRect columFrame;  // the column it was placed in
    WzDocxParagraph* defaultParagraph;  // retained; none until asked
};

#endif
