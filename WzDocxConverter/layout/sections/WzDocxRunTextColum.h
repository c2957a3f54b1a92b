// A vertical block of text lines with the blank vertical channels that run
// through every one of its lines (its column spaces) and the column groups
// those channels cut it into.  Page layout makes one block per group of
// merged lines, grows blocks over neighbouring groups to find where the
// column structure of the page changes (the bands), merges blocks that
// belong together, and lets each band build and clean its columns.
//
// A block holds its arrays; lines are shared with the page and with other
// blocks, except lines made for a group when a line's runs fall into
// several columns.
#ifndef WZ_DOCX_RUN_TEXT_COLUM_H
#define WZ_DOCX_RUN_TEXT_COLUM_H

#include <vector>

#include "WzGeometry.h"
#include "WzObject.h"

class WzArray;
class WzDocxRunText;
class WzDocxRunTextLine;

class WzDocxRunTextColum : public WzObject {
public:
    // Empty arrays, column spaces searched, zero frame and indexes.
    WzDocxRunTextColum();
    ~WzDocxRunTextColum() override;

    // A new block (owned by the caller) with the same frame, indexes and
    // flag and copies of the three arrays (holding the same objects).
    WzDocxRunTextColum* copy() override;
    WzDocxRunTextColum* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // A new block (owned by the caller) over `lines`.
    static WzDocxRunTextColum* CreateRunTextColum(WzArray* lines, bool findColumSpaces);
    // A new block (owned by the caller) over this block's lines followed by
    // `lines`, with this block's flag: the block CreateRunTextColum would
    // make of them, grown from this one where the spaces found so far hold.
    WzDocxRunTextColum* newGrownRunTextColum(WzArray* lines);

    // Sets the lines (a copy of the array), the frame, the drawing-order
    // range and the column spaces; the groups are left alone.
    void setLineArray(WzArray* lines);
    // Builds the groups from the spaces unless there are groups already.
    void createColumGroup();
    // Drops spaces that separate no real columns (all of them for a single
    // line, or a single row of mainly right-to-left text); empties the
    // groups when the number of spaces changed.
    void optimizeColumnSpaces();
    // Regroups the existing groups between the remaining spaces.
    void updateColumGroupArrayWhileSpaceUpdated();
    // With several groups, removes the blank ones.
    void optimizeColumnGroups();
    // Every group's runs were drawn one after another (groups are built
    // first when there are none); true without groups.
    bool isPDFScanIndexContinuousRunTextInEveryColum();
    // A one-column block whose lines hold two columns of running text drawn
    // line by line across the page (a data sheet's way, so that no column
    // space was found between runs drawn one after the other) gets the
    // gutter as a column space and its two columns: a blank strip of an em
    // or more that no run crosses, runs on both sides of it in three lines
    // or more, and on each side a column of running text (three lines or
    // more, ten ems wide or more, three in five of its lines filling three
    // fifths of its width). A grid's short cells make no such columns and
    // stay rows.
    void splitColumnsDrawnAcross();
    // The blank height to keep below the last line.
    float bottomNeedSpace();

    // New arrays owned by the caller.  Blocks from top to bottom: the first
    // block and the following blocks that merge with it.
    static WzArray* FindMergeRunTextColumArray(WzArray* blocks);
    // The first block and, when it has a single line, the following
    // single-line blocks close below it.
    static WzArray* FindSingleRunTextColumArray(WzArray* blocks);
    // A one-line group lines up with exactly one line of the other group.
    static bool IsSingleColumLineArrayA(WzArray* groupA, WzArray* groupB);

    // ----- Bands of a page (WzDocxRunTextColum_Bands.cpp) ---------------------
    // New array of the bands of `blocks` (one block per group of merged
    // lines, top to bottom): neighbouring blocks joined while the column
    // structure holds.
    static WzArray* CreateBandArray(WzArray* blocks);
    // New array: bands that belong together merged, then runs of
    // single-line bands gathered; every result has built and cleaned its
    // column groups.
    static WzArray* MergeBandArray(WzArray* bands);
    // New array of `bands` (from MergeBandArray, top to bottom) where a
    // band of two or more columns of running text is read on down through
    // the bands under it that keep to its columns: each of those bands'
    // runs lies in one column, none across a gutter, and each band stands
    // within two lines of the one above (a display set in one column beside
    // the other column's text, the column's footnotes), and the page drew
    // each of them before it had drawn all of the columns above (a second
    // index under the first is read after it). Those bands become
    // one band of the upper band's columns, so that each column is read
    // whole, top to bottom, before the next.
    static WzArray* JoinColumnsAcrossBands(WzArray* bands);
    // New array of `bands` (from JoinColumnsAcrossBands, top to bottom)
    // where the head of a table is read row by row: a band of three or
    // more columns of short cells (none of more than four lines, one base
    // line holding a run in every column) right above a band whose runs
    // reach across none of its gutters and fill three or more of its columns on one
    // line (the table's rows under their head) becomes a band of one
    // column, its lines read across as the rows under it are, and is
    // marked so that the text output gives it as one row of its cells
    // (TableHeadCells).  Read as columns, the head came out a few cells at
    // a time, each cell's lines apart from the rest of their row.
    static WzArray* ReadTableHeadsAcross(WzArray* bands);
    // The cells of a table head (`lines` top to bottom): runs of different
    // lines that overlap across belong to one cell; cells left to right,
    // each its lines top to bottom, each line's runs left to right. False
    // (and no cells) where a cell leaves out a line of the head between
    // two of its own (a title above the head and a label under it are no
    // cell), or where there are fewer than two cells.
    using HeadCell = std::vector<std::vector<WzDocxRunText*>>;
    static bool TableHeadCells(WzArray* lines, std::vector<HeadCell>* cells);

    WzArray* lineArray;            // WzDocxRunTextLine, in the given order
    int minPDFScanIndex;
    int maxPDFScanIndex;
    WzArray* columSpaceRectArray;  // WzRectClass, left to right, full height
    WzArray* columGroupArray;      // WzArray of WzDocxRunTextLine, left to right
    bool findColumSpaces;
    bool readsAsTableHead;         // a table head read across (ReadTableHeadsAcross)
    WzRect columGroupFrame;        // union of the line frames

private:
    // The spaces folded over the lines so far stay valid when the frame
    // grows: every line's gaps lie within the frame with a positive height.
    bool _spacesGrowable;
    void _foldLineSpaces(WzDocxRunTextLine* line, bool first);
    bool _lineSpacesInsideFrame(WzDocxRunTextLine* line) const;
    void _setSpaceHeights();
    // The continuity test without building groups where that gives the same
    // answer.
    bool _isDrawnContinuousInEveryColumn();
    // The lines' runs in drawing order, and whether no two share a position.
    bool _runsWithoutSharedPositions(std::vector<WzDocxRunText*>* runs);
    // Each column's runs (`runs` in drawing order, no position shared)
    // follow one another.
    bool _runsOfColumnsContinuous(const std::vector<WzDocxRunText*>& runs);
    // The lines make a column of running text: three or more, ten ems wide
    // or more (the first run's size), three in five of them filling three
    // fifths of the width.
    bool _isRunningText();
};

#endif
