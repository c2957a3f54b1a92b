// Text boxes that stand side by side in rows, the cells of a table drawn
// as boxes over its rules, read row by row in text output: each row one
// line, its boxes from left to right, as the page is read. Written one
// after another, a box to a line, a row's cells stood many lines apart.
#ifndef WZ_DOCX_TEXT_BOX_ROWS_H
#define WZ_DOCX_TEXT_BOX_ROWS_H

#include <cstddef>
#include <vector>

#include "WzGeometry.h"

class WzDocxObject;
class WzDocxRunTextBox;
class WzTextFileWriter;

class WzDocxTextBoxRows {
public:
    // The rows the boxes make, top to bottom, each the indices of its boxes
    // from left to right; every box is in one row. A box joins the row whose
    // first box's top it starts within half the height of the lower of the
    // two, when it overlaps none of the row's boxes across; otherwise it
    // starts the next row. Empty when the boxes make no grid: fewer than two
    // rows of two or more boxes, or no two such rows with two left edges in
    // common (labels of a drawing side by side by chance).
    static std::vector<std::vector<size_t>> RowsOf(const std::vector<WzRect>& boxes);

    // Writes `boxes` (upright ones) as their rows, each on a line of its
    // own, its boxes parted by tabs, each box's text on the line; false,
    // writing nothing, when they make no grid or a box is turned.
    // A row's boxes go on one line of text, each box's text between braces
    // and its lines parted by blanks, as a table cell's are.
    static bool Write(const std::vector<WzDocxRunTextBox*>& boxes, WzTextFileWriter* writer);

    // The objects a box's text is read from: the paragraphs of its page
    // sections (blank ones left out), or its paragraphs when it has none.
    static std::vector<WzDocxObject*> LinesOf(WzDocxRunTextBox* box);
};

#endif
