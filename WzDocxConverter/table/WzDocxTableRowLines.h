// The text lines of a table row's cells, when they stand as rows of their
// own beside each other. A table recognised from rules only around it may
// keep several unruled rows as one row whose cells hold a line for each:
// read cell by cell, such a row gives every label first and then every
// column's values. Here the cells' lines are put into bands by their base
// lines, so the text output can write the row band by band, each band's
// cells in order on one line.
#ifndef WZ_DOCX_TABLE_ROW_LINES_H
#define WZ_DOCX_TABLE_ROW_LINES_H

#include <cstdint>
#include <vector>

class WzArray;
class WzDocxTableCell;
class WzDocxTableRow;
class WzTextFileWriter;

class WzDocxTableRowLines {
public:
    // One line of one cell: the paragraph's group of runs to write and
    // where it stands.
    struct Line {
        int64_t cell;     // index among the row's cells
        WzArray* runs;    // not retained
        float yBase;
        float height;
        float left;       // the text's edges on the page
        float right;
        float top;        // the glyph boxes' top and bottom
        float bottom;
        int64_t characters;
        bool fixedPitch;  // every text run in a fixed-pitch face
    };

    // Appends the lines of `cell` (given `index` as their cell), in the
    // order it writes them; false when the cell holds a nested table or
    // anything but paragraphs of text and tabs.
    static bool LinesOfCell(WzDocxTableCell* cell, int64_t index, std::vector<Line>* out);

    // The lines of the row's plain cells. A cell merged over rows, holding
    // a nested table or anything but text and tabs leaves the row as it is
    // (no bands).
    explicit WzDocxTableRowLines(WzDocxTableRow* row);

    // True when the cells' lines stand as rows: no cell has two lines on
    // one base line, two cells have lines side by side on three base lines
    // or more, and no cell's lines are wrapped text unless another cell's are
    // all short values (marks, numbers, keys). A cell's text wraps where
    // every line but its last is about as wide as its widest and holds a
    // few words' worth of characters; such cells beside each other (a term
    // and its description) are read cell by cell, each text whole. So is a
    // row whose cells of several lines are all set in a fixed-pitch face:
    // listings of code side by side, each a program of its own.
    bool standAsRows() const;

    // The bands, top to bottom: for each, the line of each cell or none.
    std::vector<std::vector<const Line*>> bands() const;

    // The row band by band: a line break before each band, then its cells
    // as the row writes them (a tab before every cell after the first, a
    // blank for an empty one, a tab and a blank for each further grid column
    // a cell spans).
    void write(WzTextFileWriter* writer) const;

private:
    WzDocxTableRow* row_;
    std::vector<Line> lines_;
    bool usable_ = true;
};

#endif
