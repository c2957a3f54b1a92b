/*
 * Finds blocks of grid cells that read as one merged cell, then makes each block a cell of its own
 * that stands in for its members. The group sizes, borders and spans the block, takes over its
 * members' texts and nested tables, and writes itself as a w:tc with gridSpan and vMerge, or as
 * tab-separated text. FindAllRowGroupCells first joins neighbouring cells of each grid row into
 * horizontal runs, then stacks runs of equal length that start in the same column, and returns
 * each block as its grid rows. The constructor reads the members' borders to choose its own, then
 * clears their inner left and top borders. In text output, placeLinesInRows spreads the block's
 * text lines over its grid rows once, on the first writeLinesOfRowWithTextWriter call.
 */
#include "WzDocxTableCellGroup.h"

#include <algorithm>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxRunText.h"
#include "WzDocxTable.h"
#include "WzDocxTableBorder.h"
#include "WzDocxTableRow.h"
#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

namespace {

// No bounds check: every caller keeps i below the list's count.
WzDocxTableCell* cellAt(WzArray* cells, int64_t i) { return static_cast<WzDocxTableCell*>(cells->objects[i]); }
WzArray* listAt(WzArray* lists, int64_t i) { return static_cast<WzArray*>(lists->objects[i]); }

// A border style above 1 counts as drawn; 0 and 1 both count as no rule.
bool isVisible(const WzDocx_Border& border) { return border.style > 1; }

// Edges are shared by reference count, so a group, its corner member and any copy hold the same
// border objects.
WzDocxTableBorder* share(WzDocxTableBorder* edge) { return edge ? edge->retain() : nullptr; }

// The first border along a side that is visible (`visible`) or invisible
// (not `visible`); `fallback` when none is.
template <typename Side>
WzDocx_Border firstAlong(const std::vector<WzDocxTableCell*>& cells, bool visible, WzDocx_Border fallback,
                         Side side) {
    for (WzDocxTableCell* cell : cells) {
        const WzDocx_Border& border = side(cell->tcProperty.tcBorders);
        if (isVisible(border) == visible)
            return border;
    }
    return fallback;
}

// A horizontal run of cells of one grid row with no visible rule between
// neighbours and equal shadings at its ends.
using Run = std::vector<WzDocxTableCell*>;

// Every appended cell is compared for shading with the run's first cell, not with its neighbour.
bool continuesRun(const Run& run, WzDocxTableCell* next) {
    WzDocxTableCell* last = run.back();
    return !isVisible(last->tcProperty.tcBorders.right) && !isVisible(next->tcProperty.tcBorders.left) &&
           IsEqualShading(run.front()->tcProperty.shd, next->tcProperty.shd);
}

// A run stacked under the group's last run: no visible rule between them
// and the group's first cell shaded as the new run's last cell.
bool continuesGroup(const std::vector<const Run*>& group, const Run& next) {
    for (WzDocxTableCell* cell : *group.back()) {
        if (isVisible(cell->tcProperty.tcBorders.bottom))
            return false;
    }
    for (WzDocxTableCell* cell : next) {
        // A text-row cut on any cell of the new run stops the group, even where no rule is drawn.
        if (isVisible(cell->tcProperty.tcBorders.top) || cell->isTextRowCut)
            return false;
    }
    return IsEqualShading(group.front()->front()->tcProperty.shd, next.back()->tcProperty.shd);
}

}  // namespace

// Orders cells by grid row, then by grid column, so (row 2, column 5) sorts before (row 3, column
// 0); cells at the same position compare equal.
int Comparator_SortTableCellsByRange(const void* a, const void* b) {
    const WzDocxTableCell* p = *static_cast<WzDocxTableCell* const*>(a);
    const WzDocxTableCell* q = *static_cast<WzDocxTableCell* const*>(b);
    if (p->rowIndex.location != q->rowIndex.location)
        return p->rowIndex.location < q->rowIndex.location ? -1 : 1;
    if (p->columnIndex.location != q->columnIndex.location)
        return p->columnIndex.location < q->columnIndex.location ? -1 : 1;
    return 0;
}

// `rows` holds one array of cells per table row, in order. The result is a new array of groups,
// each an array of grid rows of cells, and the caller releases it. A lone cell that joins nothing
// yields no group.
WzArray* WzDocxTableCellGroup::FindAllRowGroupCells(WzArray* rows) {
    // Horizontal runs, row by row: a run grows while its next cell stands in
    // the next grid column and nothing visible separates them.
    std::vector<Run> runs;
    for (int64_t r = 0; rows && r < rows->count; ++r) {
        WzArray* cells = listAt(rows, r);
        for (int64_t i = 0; i < cells->count; ++i) {
            WzDocxTableCell* cell = cellAt(cells, i);
            // For i > 0 the last run is always one started in this same row, because every cell
            // either extends it or starts a new one.
            if (i > 0) {
                Run& run = runs.back();
                WzDocxTableCell* first = run.front();
                // Example: a run that starts at column 2 and holds two cells accepts a cell at
                // column 4 of the same grid row; a cell at column 5 starts a new run.
                if (cell->rowIndex.location == first->rowIndex.location &&
                    cell->columnIndex.location == first->columnIndex.location + int64_t(run.size()) &&
                    continuesRun(run, cell)) {
                    run.push_back(cell);
                    continue;
                }
            }
            runs.push_back(Run{cell});
        }
    }

    // Runs stacked into groups: runs are found by their first cell's grid
    // position, so each group grows by one lookup per row.
    std::map<std::pair<int64_t, int64_t>, size_t> runAt;
    // emplace keeps the first run for a position already in the map, so a later run with the same
    // start is found only by the outer loop.
    for (size_t i = 0; i < runs.size(); ++i)
        runAt.emplace(std::make_pair(runs[i].front()->rowIndex.location, runs[i].front()->columnIndex.location), i);
    std::vector<bool> taken(runs.size(), false);
    WzArray* groups = new WzArray();
    for (size_t i = 0; i < runs.size(); ++i) {
        if (taken[i])
            continue;
        taken[i] = true;
        std::vector<const Run*> group{&runs[i]};
        const int64_t row = runs[i].front()->rowIndex.location;
        const int64_t column = runs[i].front()->columnIndex.location;
        // Each run covers one grid row, so the next run must start group.size() rows below the
        // first run, in the same column.
        for (;;) {
            auto found = runAt.find(std::make_pair(row + int64_t(group.size()), column));
            if (found == runAt.end() || taken[found->second])
                break;
            const Run& next = runs[found->second];
            // Equal length keeps the block a rectangle. A 3-cell run under a 2-cell run ends the
            // group; that run stays untaken and starts its own group later.
            if (next.size() != runs[i].size() || !continuesGroup(group, next))
                break;
            taken[found->second] = true;
            group.push_back(&next);
        }
        // A single run of one cell merges nothing and yields no group.
        if (group.size() < 2 && runs[i].size() < 2)
            continue;
        WzArray* flat = new WzArray();
        for (const Run* run : group) {
            for (WzDocxTableCell* cell : *run)
                flat->addObject(cell);
        }
        flat->sortUsingComparator(Comparator_SortTableCellsByRange);
        WzArray* groupRows = new WzArray();
        // Example: a 2 by 2 block at rows 3–4 and columns 1–2 becomes
        // [[(3,1),(3,2)],[(4,1),(4,2)]].
        for (int64_t k = 0; k < flat->count;) {
            WzArray* groupRow = new WzArray();
            int64_t gridRow = cellAt(flat, k)->rowIndex.location;
            while (k < flat->count && cellAt(flat, k)->rowIndex.location == gridRow)
                groupRow->addObject(flat->objects[k++]);
            groupRows->addObject(groupRow);
            groupRow->release();
        }
        flat->release();
        groups->addObject(groupRows);
        groupRows->release();
    }
    return groups;
}

// Top and bottom come from the first and last grid rows, left and right from the first and last
// cell of each row. With rowCount and columnCount at zero, the bottom and right sides never count
// as on the table's outline.
WzDocx_Borders WzDocxTableCellGroup::BordersWithRowArray(WzArray* rows, int rowCount, int columnCount) {
    WzDocx_Borders borders = WzDocxUtilities::defaultCellBorders();
    // Without members, the default cell borders are returned.
    if (rows == nullptr || rows->count == 0 || listAt(rows, 0)->count == 0 ||
        listAt(rows, rows->count - 1)->count == 0)
        return borders;
    WzArray* firstRow = listAt(rows, 0);
    WzArray* lastRow = listAt(rows, rows->count - 1);
    WzDocxTableCell* F = cellAt(firstRow, 0);
    WzDocxTableCell* L = cellAt(lastRow, lastRow->count - 1);
    std::vector<WzDocxTableCell*> top, bottom, leftSide, rightSide;
    for (int64_t i = 0; i < firstRow->count; ++i)
        top.push_back(cellAt(firstRow, i));
    for (int64_t i = 0; i < lastRow->count; ++i)
        bottom.push_back(cellAt(lastRow, i));
    for (int64_t r = 0; r < rows->count; ++r) {
        WzArray* row = listAt(rows, r);
        if (row->count == 0)
            continue;
        leftSide.push_back(cellAt(row, 0));
        rightSide.push_back(cellAt(row, row->count - 1));
    }
    // On the table's outline an invisible side looks for a drawn one; inside
    // the table any invisible border along the side wins.
    auto pick = [](const WzDocx_Border& own, bool onOutline, const std::vector<WzDocxTableCell*>& cells,
                   auto side) {
        // Example: a group in the table's top row whose first cell has no top rule, but whose
        // second cell has one, takes the second cell's rule.
        if (onOutline)
            return isVisible(own) ? own : firstAlong(cells, true, own, side);
        // Inside the table, one undrawn member border is enough to leave the side undrawn; the
        // corner cell's own border is kept only when every member's is drawn.
        return firstAlong(cells, false, own, side);
    };
    borders.top = pick(F->tcProperty.tcBorders.top, F->rowIndex.location == 0, top,
                       [](const WzDocx_Borders& b) -> const WzDocx_Border& { return b.top; });
    borders.left = pick(F->tcProperty.tcBorders.left, F->columnIndex.location == 0, leftSide,
                        [](const WzDocx_Borders& b) -> const WzDocx_Border& { return b.left; });
    borders.bottom = pick(L->tcProperty.tcBorders.bottom, L->rowIndex.location == rowCount - 1, bottom,
                          [](const WzDocx_Borders& b) -> const WzDocx_Border& { return b.bottom; });
    borders.right = pick(L->tcProperty.tcBorders.right, L->columnIndex.location == columnCount - 1, rightSide,
                         [](const WzDocx_Borders& b) -> const WzDocx_Border& { return b.right; });
    return borders;
}

// An empty group; copy replaces its row list.
WzDocxTableCellGroup::WzDocxTableCellGroup() : tableRowArray(new WzArray()) {}

WzDocxTableCellGroup::WzDocxTableCellGroup(WzArray* rows) : tableRowArray(nullptr) {
    // The row list is retained, not copied, so later changes to that list show in the group.
    tableRowArray = rows ? rows->retain() : new WzArray();
    // An empty block keeps the default state: no points, no borders and no members taken over.
    if (tableRowArray->count == 0 || listAt(tableRowArray, 0)->count == 0 ||
        listAt(tableRowArray, tableRowArray->count - 1)->count == 0)
        return;
    WzArray* firstRow = listAt(tableRowArray, 0);
    WzArray* lastRow = listAt(tableRowArray, tableRowArray->count - 1);
    WzDocxTableCell* F = cellAt(firstRow, 0);
    WzDocxTableCell* TR = cellAt(firstRow, firstRow->count - 1);
    WzDocxTableCell* BL = cellAt(lastRow, 0);
    WzDocxTableCell* L = cellAt(lastRow, lastRow->count - 1);
    setPoints(F->topLeftPoint, TR->topRightPoint, BL->bottomLeftPoint, L->bottomRightPoint);
    topBorder = share(F->topBorder);
    leftBorder = share(F->leftBorder);
    bottomBorder = share(L->bottomBorder);
    rightBorder = share(L->rightBorder);
    // The first row's cell count serves as the column span; blocks from FindAllRowGroupCells have
    // rows of equal length made of one-column cells.
    columnIndex = {F->columnIndex.location, firstRow->count};
    rowIndex = {F->rowIndex.location, tableRowArray->count};
    // This must be set before table() is called below, since the table is found through the row.
    superRow = F->superRow;

    // The group answers for its members: their nested tables and texts
    // become its own.
    for (int64_t r = 0; r < tableRowArray->count; ++r) {
        WzArray* row = listAt(tableRowArray, r);
        for (int64_t i = 0; i < row->count; ++i) {
            WzDocxTableCell* member = cellAt(row, i);
            for (int64_t k = 0; member->childTableArray && k < member->childTableArray->count; ++k)
                addChildTableIfNeed(static_cast<WzDocxTable*>(member->childTableArray->objects[k]));
            for (int64_t k = 0; member->runTextArray && k < member->runTextArray->count; ++k)
                addRunTextIfNeed(static_cast<WzDocxRunText*>(member->runTextArray->objects[k]));
            // Marking members makes them leave their content to this group and lets this group
            // write for them.
            member->displayTableCellGroup = this;
            member->tcProperty.vMerge = WzDocx_Merge_Nil;
        }
    }

    WzDocxTable* owner = table();
    // Properties, shading included, start from the top-left member. The borders are chosen before
    // the members' inner borders are cleared below, so they still see the drawn rules.
    tcProperty = F->tcProperty;
    tcProperty.tcBorders = BordersWithRowArray(tableRowArray, owner ? owner->tblProperty.rowCount : 0,
                                               owner ? owner->tblProperty.columnCount : 0);
    float width = 0;
    for (int64_t i = 0; i < firstRow->count; ++i)
        width += cellAt(firstRow, i)->tcProperty.tcW.w;
    // Example: members 1200, 800 and 1000 wide give a width of 3000 and a gridSpan of 3.
    tcProperty.tcW = {width, WzDocx_Width_Dxa};
    if (firstRow->count > 1) {
        tcProperty.gridSpan = static_cast<int32_t>(firstRow->count);
        for (int64_t r = 0; r < tableRowArray->count; ++r) {
            WzArray* row = listAt(tableRowArray, r);
            for (int64_t i = 1; i < row->count; ++i)
                cellAt(row, i)->tcProperty.tcBorders.left = WzDocxUtilities::defaultBorder_None();
        }
    }
    if (tableRowArray->count > 1) {
        // Only the first row carries Restart; the rows below continue the merge.
        tcProperty.vMerge = WzDocx_Merge_Restart;
        for (int64_t r = 1; r < tableRowArray->count; ++r) {
            WzArray* row = listAt(tableRowArray, r);
            for (int64_t i = 0; i < row->count; ++i)
                cellAt(row, i)->tcProperty.tcBorders.top = WzDocxUtilities::defaultBorder_None();
        }
    }
}

WzDocxTableCellGroup::~WzDocxTableCellGroup() {
    if (tableRowArray)
        tableRowArray->release();
}

// The copy shares the row list, borders, texts and nested tables with this group. Members still
// point to this group, not to the copy.
WzDocxTableCellGroup* WzDocxTableCellGroup::copy() {
    WzDocxTableCellGroup* group = new WzDocxTableCellGroup();
    // The default constructor's empty list is dropped before the shared one is retained.
    group->tableRowArray->release();
    group->tableRowArray = tableRowArray->retain();
    group->setPoints(topLeftPoint, topRightPoint, bottomLeftPoint, bottomRightPoint);
    group->superRow = superRow;
    group->tcProperty = tcProperty;
    group->columnIndex = columnIndex;
    group->rowIndex = rowIndex;
    for (int64_t i = 0; runTextArray && i < runTextArray->count; ++i)
        group->addRunTextIfNeed(static_cast<WzDocxRunText*>(runTextArray->objects[i]));
    for (int64_t i = 0; childTableArray && i < childTableArray->count; ++i)
        group->addChildTableIfNeed(static_cast<WzDocxTable*>(childTableArray->objects[i]));
    group->topBorder = share(topBorder);
    group->leftBorder = share(leftBorder);
    group->bottomBorder = share(bottomBorder);
    group->rightBorder = share(rightBorder);
    return group;
}

WzDocxTableCellGroup* WzDocxTableCellGroup::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxTableCellGroup::idClassName() { return typeid(WzDocxTableCellGroup*).name(); }

const char* WzDocxTableCellGroup::className() { return "WzDocxTableCellGroup"; }

// Writes the w:tc that stands for the group in a grid row below its first. It has the same
// properties, but with vMerge End and no top border, and holds a paragraph with only a mark.
void WzDocxTableCellGroup::writeRowMergeEndWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    const char* w = gl_namespace_xmlns_w;
    WzDocx_TcPr continued = tcProperty;
    continued.vMerge = WzDocx_Merge_End;
    continued.tcBorders.top = WzDocxUtilities::defaultBorder_None();
    WzDocxTable* owner = table();
    writer->writeStartElementWithNamespace(w, "tc");
    WzDocxUtilities::WriteTcProperty(continued, columnIndex, rowIndex,
                                     owner ? owner->tblProperty : WzDocxUtilities::defaultTblProperty(), writer);
    WzDocxUtilities::WriteMarkOnlyParagraph("5", writer);
    writer->writeEndElement();
}

namespace {

// A grid row holds text outside merged cells: a row of the table's own,
// not a cut through the text of a tall row (a heading's wrapped words).
bool rowHasTextOfItsOwn(WzDocxTableCell* member) {
    // A member's superRow is its own grid row. Cells inside other merged groups don't count, so a
    // row whose only text lies in merges is taken as a cut.
    WzDocxTableRow* row = member ? member->superRow : nullptr;
    WzArray* cells = row ? row->tableCellArray : nullptr;
    for (int64_t i = 0; cells != nullptr && i < cells->count; ++i) {
        WzDocxTableCell* cell = cellAt(cells, i);
        if (cell->displayTableCell() == nullptr && cell->runTextArray != nullptr && cell->runTextArray->count > 0)
            return true;
    }
    return false;
}

}  // namespace

void WzDocxTableCellGroup::placeLinesInRows() {
    // Set first, so the lines are placed at most once, even when none are found.
    linesPlaced_ = true;
    // A single-row group, or a cell whose lines can't be found, keeps no lines, and its text is
    // not spread over rows.
    if (tableRowArray == nullptr || tableRowArray->count < 2 || !WzDocxTableRowLines::LinesOfCell(this, 0, &lines_)) {
        lines_.clear();
        return;
    }
    // A line stands in the row that holds its base line, its glyph boxes
    // within the row but for a fraction of their height.
    constexpr float kLineOverRowEdge = 0.3f;
    int64_t firstRow = -1;
    bool severalRows = false;
    for (const WzDocxTableRowLines::Line& line : lines_) {
        // Example: for a 10 pt line the slack is 3. In a row from y 100 to 120, a line with base
        // 118, top 98 and bottom 121 fits.
        const float slack = kLineOverRowEdge * line.height;
        int64_t at = -1;
        WzDocxTableCell* member = nullptr;
        // Rows are tried top to bottom and the first fit wins; the first member's bounds stand for
        // the whole grid row.
        for (int64_t r = 0; r < tableRowArray->count && at < 0; ++r) {
            WzArray* members = listAt(tableRowArray, r);
            if (members->count == 0)
                continue;
            member = cellAt(members, 0);
            const float top = WzRectGetMinY(member->bounds), bottom = WzRectGetMaxY(member->bounds);
            if (line.yBase > top && line.yBase <= bottom && line.top >= top - slack && line.bottom <= bottom + slack)
                at = member->rowIndex.location;
        }
        // One line that fits no row, or falls in a row without text of its own, cancels the
        // spreading for the whole group.
        if (at < 0 || !rowHasTextOfItsOwn(member)) {
            lines_.clear();
            lineRows_.clear();
            return;
        }
        if (firstRow < 0)
            firstRow = at;
        severalRows = severalRows || at != firstRow;
        lineRows_.push_back(at);
    }
    // Lines that begin lower down stand as one text set in the middle of
    // the tall cell, wherever the rows beside them part.
    const bool fromFirstRow =
        std::find(lineRows_.begin(), lineRows_.end(), rowIndex.location) != lineRows_.end();
    // If all lines sit in one row, or none sits in the group's first row, both lists are cleared
    // and nothing is spread.
    if (!severalRows || !fromFirstRow) {
        lines_.clear();
        lineRows_.clear();
    }
}

// Writes the group's lines that belong to `gridRow` as one cell of a tab-separated row and returns
// true. It writes nothing and returns false when the lines were not spread over rows.
bool WzDocxTableCellGroup::writeLinesOfRowWithTextWriter(WzTextFileWriter* writer, int64_t gridRow) {
    if (!linesPlaced_)
        placeLinesInRows();
    if (writer == nullptr || lines_.empty())
        return false;
    // A tab separates this cell from the one before, except in the first grid column.
    if (columnIndex.location > 0)
        writer->writeCharacters("\t");
    bool any = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lineRows_[i] != gridRow)
            continue;
        // The blank a line's last word ends in joined it to the next line
        // of the cell: the line is written without it.
        WzArray* runs = lines_[i].runs;
        // Each line starts with a blank, so two lines in the same row are joined by a space.
        writer->writeCharacters(" ");
        for (int64_t r = 0; r < runs->count; ++r) {
            auto* text = WzCast<WzDocxRunText>(runs->objectAtIndex(static_cast<int>(r)));
            if (r + 1 == runs->count && text != nullptr && text->text != nullptr) {
                std::string last = text->text->UTF8String();
                // A run of only blanks becomes empty: find_last_not_of gives npos, and npos + 1
                // wraps to 0.
                last.erase(last.find_last_not_of(' ') + 1);
                writer->writeCharacters(last.c_str());
            } else if (auto* run = WzCast<WzDocxObject>(runs->objectAtIndex(static_cast<int>(r)))) {
                run->writeWithTextWriter(writer, true);
            }
        }
        any = true;
    }
    // A row that holds none of the lines still writes a blank cell.
    if (!any)
        writer->writeCharacters(" ");
    // Each further spanned column writes a tab and a blank, so the row keeps its column count; a
    // group spanning three columns adds two.
    for (int64_t i = 1; i < columnIndex.length; ++i)
        writer->writeCharacters("\t ");
    return true;
}

void WzDocxTableCellGroup::writeRowMergeEndWithTextWriter(WzTextFileWriter* writer) {
    // A row the merge continues into writes only the cell separator and a blank.
    if (writer)
        writer->writeCharacters("\t ");
}
