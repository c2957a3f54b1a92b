// One straight horizontal or vertical rule of a ruled table, cut from one
// segment of a path run of the page or merged from several such rules, with
// the grouping, merging, frame and edge-style operations that work on lists
// of rules.
//
// Coordinates are single-precision points of the page's display space (y
// grows downwards).  Lists are WzArrays of WzDocxTableLine; operations that
// return a list return a new one owned by the caller.
//
// Sources: WzDocxTableLine.cpp (the line), WzDocxTableLineGroups.cpp
// (groups and parallel-line merging), WzDocxTableLineFrame.cpp (page frame
// and edge styles).
#ifndef WZ_DOCX_TABLE_LINE_H
#define WZ_DOCX_TABLE_LINE_H

#include "WzDocxPropertyRecords.h"
#include "WzGeometry.h"
#include "WzObject.h"

class WzArray;
class WzColor;
class WzDocxPathInfo;
class WzDocxRunPath;
class WzDocxTableGapText;

// What the style of an edge comes to, before any path is looked at again:
// a style, or the pair analysis of two style lines (indexes), or the triple
// analysis of the first three.
struct WzDocxEdgeDecision {
    int style;       // when neither analysis is asked for
    int pairFirst;   // -1 unless the pair analysis is asked for
    int pairSecond;
    bool triple;
};

class WzDocxTableLine : public WzObject {
public:
    // Empty lists, no path, both flags false, zero points, length and rect.
    WzDocxTableLine();
    // A rule from `start` to `end` cut from sub-path `subPath` of `path`
    // (retained; it becomes the only element of runPaths); the line
    // information is computed.  Owned by the caller.
    WzDocxTableLine(WzPoint start, WzPoint end, WzDocxRunPath* path, int subPath = 0);
    ~WzDocxTableLine() override;

    // Same points, flags, length and rect, the same path, sharing the
    // same lists.
    WzDocxTableLine* copy() override;
    WzDocxTableLine* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Both points finite: only such segments become rules (a NaN would break
    // every sort and comparison downstream).
    static bool IsFiniteSegment(WzPoint start, WzPoint end);

    // Orientation (horizontal when the x extent is at least 2), length along
    // it and the rectangle the ink covers: the stroke around the segment for
    // a rule cut from a path (0.1 high for a fill-only path), the union of
    // the merged rules' rectangles for a merged rule.
    void updateLineInfo();
    // lineLength < max(2, minLength), after recomputing a zero length.
    bool isShortLine(float minLength);
    // The flag on this rule and on every rule merged into it, at any depth.
    void setIsInvalid(bool invalid);
    // The path, else any directly merged rule's path, is stroked (filled).
    bool isStroked();
    bool isFilled();
    // No path, of this rule or a directly merged one, is filled.
    bool isOnlyStroked();
    // The stroke colour of the first stroked path of runPaths; none.
    WzColor* tableLineColor();
    // The record of initRunPath; none without one.
    WzDocxPathInfo* pathInfo() const;
    // initRunPath's stroke weight; 0 without one.
    float strokeWeight() const;

    float min_x() const;
    float max_x() const;
    float min_y() const;
    float max_y() const;

    // Append each element not held yet (identity), creating the list first.
    void addRunPathsFromArray(WzArray* paths);
    void addTableLinesFromArray(WzArray* lines);

    // The first rule of `lines` that touches this one, not retained; none.
    WzDocxTableLine* isIntersectLines(WzArray* lines);

    // The extent of the end points of the rules (of the merged rules of a
    // merged rule); WzRectZero for none.
    static WzRect BoundsOfTableLines(WzArray* lines);
    // The x extents and the y extents are each at most 3.1 apart.
    static bool IsIntersect(WzDocxTableLine* a, WzDocxTableLine* b);
    // Every rule has an end point whose x (else: every rule has one whose y)
    // lies within 0.25 of `value`.
    static bool IsHaveSameStartLines(WzArray* lines, float value);
    // The filled rules of the set all start where the first of them does.
    static bool IsHaveSameStartLines(WzArray* lines);
    // |a - b| < tolerance.
    static bool isAlmostEqual(float a, float b, float tolerance);

    // ----- Groups and parallel-line merging (WzDocxTableLineGroups.cpp) -----
    // The connected group of the first rule under the touch test, in list
    // order.
    static WzArray* FindIntersectLines(WzArray* lines);
    // The groups of a page (each a list in the order of the sorted input),
    // merged, filtered and joined where their areas overlap; `tolerance` is
    // the page's grouping tolerance.  Rules that the page's `words` stand
    // between are never merged (null: no words).
    static WzArray* FindIntersectLinesGroups(WzArray* lines, float tolerance,
                                             const WzDocxTableGapText* words = nullptr);
    // The merged rules of one group, horizontal ones first.
    static WzArray* MergeParallelLinesIfNeed(WzArray* lines, bool anyOverlap, float tolerance,
                                             const WzDocxTableGapText* words = nullptr);
    // One bundle of rules to merge, starting with the first rule of `lines`.
    static WzArray* FindMergeParallelLines(WzArray* lines, bool anyOverlap, float tolerance);
    // The next rule of `lines` that may join `bundle`, not retained; none.
    static WzDocxTableLine* ContinuFindMergeParallelLines(WzArray* lines, WzArray* bundle, bool anyOverlap);
    // Bundles taken one at a time from the front of `sorted` (one
    // orientation, longest first), one rule per bundle appended to `output`;
    // a scan of the remaining rules per member.
    static void MergeBundlesInOrder(WzArray* sorted, bool anyOverlap, float tolerance, WzArray* output);
    // One new rule for a bundle; none for a missing or empty bundle.
    static WzDocxTableLine* MergeParallelLines(WzArray* bundle);
    // The bundle height (width) above which a further rule is left out.
    static float BundleLimit(float tolerance);
    // The gap across two parallel rules' rectangles joins them in a bundle.
    static bool IsParallelNeighbour(WzDocxTableLine* candidate, WzDocxTableLine* member, bool horizontal);

    // ----- Page frame and edge styles (WzDocxTableLineFrame.cpp) ----------
    // Edge numbers: 1 top, 2 left, 3 right, 4 bottom.
    static WzDocxTableLine* FindTableLines(WzArray* lines, WzPoint p1, WzPoint p2, int edge);
    static WzArray* FindNearbyTableLines(WzArray* lines, WzDocxTableLine* edgeLine, int edge);
    static bool IsClosedNearbyTableLines(WzArray* nearLines, WzDocxTableLine* edgeLine, int edge, float* gap);
    // The four frame rules top, left, right, bottom; none.
    static WzArray* FindRemoveFrameLinesIfNeed(WzArray* lines);
    // The rules along the edge p1-p2 whose paths draw it visibly against
    // `color`, one per position; none when no rule does.
    static WzArray* CreateStyleLineArray(WzArray* lines, WzPoint p1, WzPoint p2, WzDocx_Color color);
    // One rule per position across, the heaviest (a heavier one moves to the
    // end); rules neither level nor upright are all kept.
    static WzArray* FilterParalleStylelLines(WzArray* lines);
    // The border style of the edge drawn by `styleLines`; `width` (may be
    // null) is written by the pair and triple analyses only.
    static int BorderStyleForTableLines(WzArray* styleLines, WzPoint p1, WzPoint p2, WzDocx_Color color, float* width);
    // The decision table of BorderStyleForTableLines over the styles s of
    // the first (up to three) style lines; a pair or triple analysis is only
    // asked for lines that all have a path.
    static WzDocxEdgeDecision DecideEdgeStyle(int64_t count, const int s[3], const bool hasPath[3],
                                              const bool horizontal[3]);

    WzArray* tableLines;         // owned: the rules merged into this one
    WzDocxRunPath* initRunPath;  // retained: the path run it was cut from
    WzArray* runPaths;           // owned WzDocxRunPath: every run that drew it
    bool isInvalid;
    bool isHorizontalLine;
    WzPoint startPoint;
    WzPoint endPoint;
    float lineLength;
    WzRect lineRect;
    int subPathIndex;            // the sub-path of initRunPath it was cut
                                 // from (-1 for a merged rule)
};

// qsort-form comparators of slots holding rules; each returns a sign.
int Comparator_SortTableLinesByPointX(const void* a, const void* b);
int Comparator_SortTableLinesByPointY(const void* a, const void* b);
int Comparator_SortTableLinesByMin_y(const void* a, const void* b);
int Comparator_SortTableLinesByLineLengthY(const void* a, const void* b);
int Comparator_SortTableLinesByLineLengthX(const void* a, const void* b);

#endif
