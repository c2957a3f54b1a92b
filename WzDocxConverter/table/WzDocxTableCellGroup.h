// A merged cell: neighbouring grid cells with no visible rule between them
// and the same shading, written as one w:tc with a grid span for its width
// and a vertical merge for its height.  It takes over the texts, nested
// tables and writing of its member cells.
#ifndef WZ_DOCX_TABLE_CELL_GROUP_H
#define WZ_DOCX_TABLE_CELL_GROUP_H

#include <cstdint>
#include <vector>

#include "WzDocxTableCell.h"
#include "WzDocxTableRowLines.h"

class WzDocxTableCellGroup : public WzDocxTableCell {
public:
    WzDocxTableCellGroup();
    // The group of `rows` (lists of member cells, top to bottom, each left
    // to right; retained): corners, edges and ranges of its first and last
    // cells, its members' child tables and texts (each once), the first
    // member's cell properties with the borders along its sides, its width,
    // span and merge.  Members lose their inner left and top borders.
    explicit WzDocxTableCellGroup(WzArray* rows);
    ~WzDocxTableCellGroup() override;

    WzDocxTableCellGroup* copy() override;
    WzDocxTableCellGroup* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // The continuation cell of a lower row: a vertical merge without value,
    // no top border, and a paragraph of a tiny font.
    virtual void writeRowMergeEndWithXMLWriter(WzXMLFileWriter* writer);
    // "\t ", so a row keeps its column count.
    virtual void writeRowMergeEndWithTextWriter(WzTextFileWriter* writer);

    // The borders of a group of `rows` in a table of `rowCount` × `columnCount`
    // grid cells: a side on the table's outline takes a visible border when
    // any cell along it has one, an inner side an invisible one when any
    // cell along it has one.
    static WzDocx_Borders BordersWithRowArray(WzArray* rows, int rowCount, int columnCount);
    // The merged cells of a table given its rows' cell lists: each a new list
    // of rows of cells, ordered by grid row then column.  Single cells are no
    // group.  A new list owned by the caller.
    static WzArray* FindAllRowGroupCells(WzArray* rows);

    // Writes, as a cell of a row written on one line, the lines of the
    // merged cell that stand in its grid row `gridRow`, when its lines stand
    // in its rows: a cell merged over rows because no rule parts them (a
    // column shaded in one colour) holds one value per row, and written
    // whole in its first row, a column of values stood on one line apart
    // from their rows. True when written; false (nothing written) for a
    // merged cell of one row, one with a line across a row's edge, with
    // all its lines in one row or none in
    // its first (a text set in the middle of a tall cell), with a
    // line in a row holding no text outside merged cells, or with anything
    // but text and tabs.
    bool writeLinesOfRowWithTextWriter(WzTextFileWriter* writer, int64_t gridRow);

    WzArray* tableRowArray;  // owned lists of WzDocxTableCell

private:
    // The grid row of each of the cell's lines, worked out once: empty
    // when the lines do not stand in its rows.
    void placeLinesInRows();
    bool linesPlaced_ = false;
    std::vector<WzDocxTableRowLines::Line> lines_;
    std::vector<int64_t> lineRows_;
};

// Ascending first grid row, then ascending first grid column.
int Comparator_SortTableCellsByRange(const void* a, const void* b);

#endif
