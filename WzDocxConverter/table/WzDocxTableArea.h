// One candidate table: the merged rules of one group of touching rules, the
// path runs that drew them, the texts and images the page places inside it,
// the other shapes that meet it and the areas nested inside it.
#ifndef WZ_DOCX_TABLE_AREA_H
#define WZ_DOCX_TABLE_AREA_H

#include <cstdint>
#include <unordered_set>

#include "WzGeometry.h"
#include "WzObject.h"

class WzArray;
class WzDocxRun;
class WzDocxRunText;

class WzDocxTableArea : public WzObject {
public:
    // Empty lists (no points, no rows), zero bounds and ranges.
    WzDocxTableArea();
    // Bounds of `lines`, a copy of the list, the path runs that drew the
    // rules (of their merged rules for merged rules), each once, and their
    // scan-index range.
    explicit WzDocxTableArea(WzArray* lines);
    ~WzDocxTableArea() override;

    // Shares the same lists; same bounds and ranges; no points.
    WzDocxTableArea* copy() override;
    WzDocxTableArea* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // More than 4 rules, or 4 of which one divides the three others into two
    // columns (or rows); bounds at least 6 wide and 6 high.
    bool isValidTableLines();
    // Every rule (and short rule) invalid, here and in every nested area.
    void setAllTableLinesInvalid();
    void setAllTableLinesValid();
    // Append unless held (identity); the list's range of scan indices
    // (smallest index, largest index + count) grows with it.
    bool addRunText(WzDocxRunText* run);
    bool addRunImage(WzDocxRun* run);

    // New list of the areas of `areas` whose bounds lie inside `area`'s.
    static WzArray* FindTable(WzDocxTableArea* area, WzArray* areas);
    // Whether `q` pulls `p` into its set: q's bounds meet p's bounds grown
    // by 5.1 and their areas together exceed the area of their union.
    static bool IsJoinedArea(WzDocxTableArea* q, WzDocxTableArea* p);
    // The set the first area reaches by the joining rule, in list order.
    static WzArray* FindIntersectTableAreas(WzArray* areas);
    // Every set of joined areas, each in list order, ordered by their first
    // area; a list of lists.
    static WzArray* JoinIntersectTableAreas(WzArray* areas);

    // ----- Grid points and validation (WzDocxTableAreaValidation.cpp) -----
    // The grid points of the rules (none for no rules), each with the rules
    // it lies on.
    void caculateIntersectionPoints();
    // The points in rows, top to bottom, each left to right: a row is its
    // topmost remaining point and every remaining point less than 3.1 below
    // it.  A new list of new lists; none for none.
    static WzArray* SortTablePointsGroup(WzArray* points);
    // A triangle among the other shapes or the rule paths, or a round corner
    // among the rule paths.
    bool isFlowChart();
    // A curved or unclassified shape covering much of the area drawn next to
    // its rules, or bars of filled rules with a common start.
    bool isGraphChart();
    // A plot's frame with its tick marks: a frame of long rules on every
    // side and, inside it, only short rules that stand on the frame with one
    // end and end in the open with the other.  No rule crosses the frame,
    // so it has no cells.
    bool isTickedFrame();
    // A plot's panels with their tick marks: four marks or more (rules
    // under 20 long, set aside short ones too) stand on the outer sides of
    // the box of the longer rules with one end and point away from it, as
    // a plotting program marks the axes of one panel or of a lattice of
    // panels.  A table's rules stay within its frame.
    bool isTickedPanels();
    // A plot's grid: three slanted strokes or more among the other shapes
    // (a curve by its chord) run across its rules, clear of their ends and
    // their own by more than a point, as a plot's data lines run over its
    // grid; a diagonal that splits a cell corner to corner crosses none.
    bool isPlotOverRules();
    // A diagram of boxes: among the rule paths, shapes each drawn as one
    // outlined, filled rectangle, two of them facing each other across a
    // gap of 2.5 to 12 points, and none meeting another along a side.
    bool isBoxDiagram();
    // A bracket of connectors: rules across one direction all at one place
    // (the bar) and, along the other, two rules or more each with one end on
    // the bar and the other in the open, those open ends more than 4 points
    // apart.
    bool isConnectorBracket();
    // Boxes on a panel: among the rule paths, three filled rectangles or
    // more, the largest (the panel) holding every other one at least a
    // point clear of its sides, each of another fill, more than 4 points
    // apart from one another and together covering under half of it.
    bool isPanelOfBoxes();
    // A figure's tiles: among the rule paths, shapes each drawn as one
    // filled rectangle (a mosaic's tiles, a chart's bars, the boxes of an
    // association plot) are two or more and outnumber the other rule paths.
    // Asked of an area whose cells hold no text: a table's shaded cells
    // carry their values.
    bool isDataTiles();
    // The gate: too many short rules, a flow chart, a chart, a ticked
    // frame or ticked panels, a plot over its grid, a diagram of boxes,
    // boxes on a panel, a bracket of connectors, too few points, a mere
    // box, ragged rows, two filled shapes one inside the other, or more
    // columns than a document table holds reject the area. An accepted
    // area drops the nested areas that fail the gate themselves (their
    // rules marked invalid), so their texts and images go to it.
    bool isValidTableArea();

    WzArray* childAreaArray;   // owned WzDocxTableArea
    WzArray* linePathArray;    // owned path runs
    WzArray* runTextArray;     // owned WzDocxRunText
    WzArray* runImageArray;    // owned image runs
    WzArray* tableLineArray;   // owned WzDocxTableLine
    WzArray* shortLineArray;   // owned WzDocxTableLine
    WzArray* tablePointArray;  // owned grid points; none until validation
    WzArray* otherShapeArray;  // owned path runs
    WzArray* tablePointRows;   // owned rows of grid points; none until validation
    WzRect bounds;
    int minPathPDFScanIndex, maxPathPDFScanIndex;
    int minTextPDFScanIndex, maxTextPDFScanIndex;
    int minImagePDFScanIndex, maxImagePDFScanIndex;

private:
    // The runs a list holds, kept beside it so that adding a run need not
    // walk the list; looked at again whenever the list is another one or
    // has another length than when it was last seen.
    struct HeldRuns {
        WzArray* list = nullptr;
        int64_t count = -1;
        std::unordered_set<WzObject*> runs;
    };
    static void AddRunWidening(WzArray* runs, HeldRuns& held, WzDocxRun* run, int* low, int* high);
    HeldRuns _heldTexts, _heldImages;
};

#endif
