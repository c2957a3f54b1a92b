// A path run: one vector path of a page (a filled or stroked shape, a ruled
// line, a rectangle) with its stroke and fill record, its frame and its line
// classification, written as a VML shape.  The static operations pick runs
// out of a page's path list (filters) and merge pieces of one visible line
// or rectangle into one run (merging).
//
// Sources: WzDocxRunPath.cpp (model), WzDocxRunPathWriter.cpp (VML),
// WzDocxRunPathFilters.cpp, WzDocxRunPathMerging.cpp,
// WzDocxRunPathBorders.cpp (border styles of table edges).
#ifndef WZ_DOCX_RUN_PATH_H
#define WZ_DOCX_RUN_PATH_H

#include <memory>
#include <string>
#include <vector>

#include "WzDocxPathInfo.h"
#include "WzDocxRunPict.h"

class WzArray;
class WzDocxRectGrid;
class WzPath;
class WzXMLFragment;

// Values of WzDocxRunPath::runLineType.
enum WzDocxRunLineType : int {
    WzDocxRunLine_Other = 0,
    WzDocxRunLine_Horizontal = 1,
    WzDocxRunLine_Vertical = 2,
    WzDocxRunLine_Slanted = 3,
    WzDocxRunLine_SmallRect = 4,
    WzDocxRunLine_SmallCircle = 5,  // reserved, never assigned
    WzDocxRunLine_Rect = 6,
};

class WzDocxRunPath : public WzDocxRunPict {
public:
    // No record, an empty path, no line points, frame WzRectZero, type 0.
    WzDocxRunPath();
    // A run of `path` and `info` (each retained; a null path gives an empty
    // one), as setPictInfo and keepRunWzPath would make it, for a run made
    // around a path built for it.
    WzDocxRunPath(WzPath* path, WzDocxPathInfo* info);
    ~WzDocxRunPath() override;

    // A new run owned by the caller: the same properties, path, line points,
    // type, table and letter flags, sharing this run's record.  Scan index, anchor,
    // z-index and border style keep their constructor values.
    WzDocxRunPath* copy() override;
    WzDocxRunPath* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // The run as a w:r holding a VML shape type and shape (thin filled shapes
    // as stroked lines).  Writing may change the record.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // The shape in a w:pict of its own, inside a w:r the caller opened
    // (writeStartRun) and closes.  Nothing without a record.
    void writePict(WzXMLFragment& markup);
    // The runs of `paths` in their order, as writeWithXMLWriter writes each,
    // but side by side runs that WriteRProperty writes alike share one w:r
    // holding a w:pict each: a page of ruled cells draws tens of thousands
    // of strokes, and each w:r repeated its run properties (two thirds of
    // its bytes).  Runs without a record write nothing.
    static void WriteRuns(WzDocxRunPath* const* paths, size_t count, WzXMLFileWriter* writer);
    // The VML shape alone (v:shape with its fill and stroke, left open for
    // the caller to close): placed on the page or its anchor paragraph, or,
    // with `placeInGroup`, by that style in the coordinates of its group.
    // Writing may change the record.
    void writeShape(WzXMLFragment& markup, const std::string* placeInGroup);
    // The box, in page points, that writing gives the shape: the record's
    // display rectangle widened to the stroke and by a point on every side;
    // WzRectZero without a record.
    WzRect vmlBox();
    // The record's display rectangle; WzRectZero without a record.
    WzRect displayRect() override;
    WzDocxPathInfo* getPictInfo() override;

    // Takes a reference on `info`, drops the previous one, recomputes the frame.
    void setPictInfo(WzDocxPathInfo* info);
    // A private copy of `path` (an empty path for none); recomputes the frame
    // and the sub-paths.
    void setRunWzPath(WzPath* path);
    // The same with `path` itself (retained) instead of a copy, for a path
    // made for this run that nothing changes afterwards.
    void keepRunWzPath(WzPath* path);
    // A copy of `points` (WzPointClass; an empty array for none) and the line
    // classification made from them.  Set the path first: rectangles are
    // measured by the frame.
    void setRunLinePointArray(WzArray* points);
    // The frame from the path, widened to the stroke on a zero side.
    void updateBoundingBox();

    // The summed area of the overlaps of `rect` with the bounding box of
    // each sub-path (of the path itself when it has none), counting only
    // overlaps more than 1 wide and 1 high.
    float areaIntersectionRect(WzRect rect);
    // Fill colour (when filled) and stroke colour (when stroked) equal to
    // `color`, each component within 2; true when neither filled nor stroked.
    bool isEqualColor(WzDocx_Color color);

    // ----- Filters: new arrays owned by the caller; input unchanged ---------
    // Runs whose display size is under `size` (at least 0.01 each way), or
    // with a side under 0.0001.
    static WzArray* FindSmallShapes(WzArray* runs, WzSize size);
    // The largest filled rectangle (type 6, unstroked or stroked in its fill
    // colour), retained for the caller; none for fewer than two runs.
    static WzDocxRunPath* FindBigRectangeRunPath(WzArray* runs);
    // Shapes painted in the background colour over nothing drawn before
    // them; none for no runs or a background that is no rectangle. A line
    // no more than 1 thick passing under such a shape counts only when the
    // shape is a filled rectangle and one of `labels` (runs, by their
    // displayRect) drawn after it stands in its middle: a label's box hides
    // the connector under the label.
    static WzArray* FindDuplicateRunPath(WzDocxRunPath* background, WzArray* runs, WzArray* labels = nullptr);
    // The first of `images` (runs of any kind, by their displayRect) drawn
    // before this run that overlaps its frame; not retained; none if none.
    WzDocxRun* findHideRunImages(WzArray* images);
    // Stroked rectangles that nothing touches or comes within 1.1 of.
    static WzArray* FindAloneRects(WzArray* runs);
    bool isAloneRectWithRunPaths(WzArray* others);
    // Boxes like check boxes and bullets.
    static WzArray* FindSmallRects(WzArray* runs);
    // Runs drawn by annotation appearances.
    static WzArray* FindAnnotionlPaths(WzArray* runs);

    // ----- Merging: the chosen member is changed in place ---------------------
    // Every run; thin shapes turned into lines, but for those whose pieces
    // leave gaps along them (a line cut by a hole in its clip).
    static WzArray* ConvertRect2LineIfNeed(WzArray* runs);
    // Sorts `runs` by scan index; the surviving runs, sorted by scan index,
    // collinear touching line pieces of one colour and thickness merged.
    static WzArray* MergeOverlapLinesIfNeed(WzArray* runs);
    // One group of line pieces to merge, starting from the first line.
    static WzArray* FindOverlapLineRunPaths(WzArray* lines);
    // The group's first member that is not a small rectangle, turned into the
    // line through the union of the members' frames; retained for the
    // caller; none for an empty group or one of small rectangles only.
    static WzDocxRunPath* CreateWithOverlapLines(WzArray* group);
    // The surviving runs, sorted by scan index, touching or nested filled
    // rectangles of one colour merged.
    static WzArray* MergeOverlapRectangesIfNeed(WzArray* runs);
    // One group of filled rectangles to merge, starting from the first.
    static WzArray* FindOverlapRectangeRunPaths(WzArray* rects);
    // Some member drawn at or after `index` overlaps a run of `others` drawn
    // between `index` and that member.
    static bool IsRunPaths(WzArray* group, int index, WzArray* others);
    // The group's first member turned into the union rectangle, filled;
    // retained for the caller; none for an empty group.
    static WzDocxRunPath* CreateWithOverlapRects(WzArray* group);

    // ----- Border styles of a table edge p1-p2 (WzDocx_Border_Style) -------
    // Each classification of a run also stores its style in borderStyle.
    // `background` is the colour a visible line must differ from; `gap`
    // (may be null) receives the gap of the large-gap styles.
    // The run's own style along the edge: its paint, else single when a
    // thin upright piece of it runs more than 12 along the edge.
    static int RunPath(WzDocxRunPath* run, WzPoint p1, WzPoint p2, WzDocx_Color background);
    // New array of the runs of style single or more; none for no runs.
    static WzArray* FilterStrokePaths(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background);
    // New array without a second thin line at the same position; none for
    // no runs.
    static WzArray* FilterParallelPaths(WzArray* runs);
    // FilterParallelPaths(FilterStrokePaths(...)): the runs of one table line
    // that draw the edge.
    static WzArray* FindBorderRunPathArray(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background);
    // The largest stroke weight, starting from the first run's; 0 for none.
    static float MaxBorderWidthForRunPaths(WzArray* runs);
    // The style of the runs found on one edge, by their number.
    static int BorderStyleForRunPaths(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background, float* gap);
    // Exactly two runs `distance` apart (0: measure their frames).
    static int BorderStyleFor2RunPaths(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background, float* gap,
                                       float distance);
    // Exactly three runs.
    static int BorderStyleFor3RunPaths(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background, float* gap);

    // The bounding box of each sub-path, in order (not `isPath` for an
    // element that is no path), worked out once for the path set: the
    // border of every edge of a table asks for them.
    struct SubPathBounds {
        bool isPath;
        WzRect rect;
    };
    const std::vector<SubPathBounds>& subPathBounds();
    // The indices into subPathBounds(), ascending, of the sub-paths whose
    // bounds may come within `margin` of `rect`: every one that does, and
    // possibly a few more.  A path of many sub-paths (a spreadsheet's fills
    // or rules drawn as one path) is indexed by position when first asked,
    // so each cell or edge looks at its neighbours only.
    const std::vector<int>& subPathsNear(WzRect rect, float margin);
    // Every sub-path is an upright rectangle (four corners joined by
    // horizontal and vertical sides, the closing side included, no curve):
    // a fill that paints several cells at once, one rectangle a cell.  Kept
    // with the path, as every cell the fill covers asks.
    bool isUprightRectangles();
    // The path split at each move, made when first asked for: most runs of
    // a page never need it.
    WzArray* subCGPaths();

    WzDocxPathInfo* pictInfo;     // one reference held; none until setPictInfo
    WzPath* runWzPath;            // owned; page display space, y downwards
    WzArray* runLinePointArray;   // owned WzPointClass points; none until set
    WzRect boundingBox;           // the run's frame
    int runLineType;              // WzDocxRunLineType
    bool isTableLine;             // accepted as a table-line candidate
    bool isLetterGlyph;           // a letter's outline drawn in place of its text
    int borderStyle;              // WzDocx_Border_Style last computed
    bool isHaveCurve;             // never computed: false
    int pathPointCount;           // never computed: 0
    // The outline of a tall delimiter whose character is a run of text as
    // well: shown only where a display places that run unseen.
    bool isDelimiterOutline = false;
    // The outline of a glyph that carries no text, in rProperty's font.
    bool isTextlessGlyph = false;

private:
    WzArray* _subCGPaths = nullptr;  // owned; null until asked for
    std::vector<SubPathBounds> _subPathBounds;
    bool _subPathBoundsKnown = false;
    std::unique_ptr<WzDocxRectGrid> _subPathGrid;  // null until asked for by a large path
    std::vector<int> _nearSubPaths;
    int _uprightRectangles = -1;  // isUprightRectangles(): -1 until asked
    static bool ComputeUprightRectangles(WzPath* path);
};

#endif
