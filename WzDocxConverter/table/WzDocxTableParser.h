// The table recogniser of one page: it takes the page's ruled path runs,
// cuts them into rules, takes a frame around the page out (turning it into
// a page border when it is a plain single rule at a moderate distance from
// the page edge), groups touching rules, merges parallel strokes and returns
// the candidate table areas, nested and smallest first.  Afterwards it
// clears the table-line flag of path runs that drew no rule of an accepted
// table.  It also offers the geometric services other code asks of tables.
#ifndef WZ_DOCX_TABLE_PARSER_H
#define WZ_DOCX_TABLE_PARSER_H

#include <unordered_set>
#include <vector>

#include "WzDocxPropertyRecords.h"
#include "WzGeometry.h"
#include "WzObject.h"

class WzArray;
class WzDocxPage;
class WzDocxRunPath;
class WzDocxTablePoint;

class WzDocxTableParser : public WzObject {
public:
    // No page, zero page size, tolerance 12, empty lists, no page border.
    WzDocxTableParser();
    ~WzDocxTableParser() override;

    WzDocxTableParser* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Both reset the pass: no page border, empty candidate and rule lists.
    void begainPage();
    void endPage();
    // Offers a path run: false for a curve or a stroke heavier than 6.25
    // (its table-line flag then untouched); otherwise the flag is set, kept
    // only for a path of horizontal and vertical segments, and such a path
    // becomes a candidate once.
    bool addRunPathIfNeed(WzDocxRunPath* path);
    // Clears the path's table-line flag unless every segment drawn inside a
    // sub-path is horizontal or vertical within 1 (the closing segment is
    // not tested) and it has no curve.
    static void DetectPathIsTableLine(WzDocxRunPath* path);
    // The candidate areas of the page: a new list owned by the caller.
    WzArray* createAllTableAreas();
    // Clears the table-line flag of candidates that drew no valid rule.
    void clearTableLineInvalidRunPaths();

    // Candidate areas nested: largest first, each takes as children the
    // remaining areas its bounds contain; the outer areas, smallest first,
    // as a new list.
    static WzArray* NestTableAreas(WzArray* candidates);
    // New list of the rules that pass within 15.1 of `point`.
    static WzArray* FindInterTableLines(WzArray* lines, WzPoint point);
    // New list of the rules overlapping the segment a-b (parallel, within
    // 15.1 across) by more than max(2, minOverlap), least overlap first.
    static WzArray* FindTableLinesOverlap(WzArray* lines, WzPoint a, WzPoint b, float minOverlap);
    // The same between two grid points; empty when either is missing.
    static WzArray* FindTableLinesOverlap(WzArray* lines, WzDocxTablePoint* a, WzDocxTablePoint* b, float minOverlap);
    // The length over which two parallel segments within 15.1 of each other
    // across overlap; 0 otherwise.
    static float LineStartPoint(WzPoint a1, WzPoint a2, WzPoint b1, WzPoint b2);
    // Whether the frames of the path runs could be merged into one
    // rectangle: always false, so nothing is built.
    static bool JxIsCanMergeRects(WzArray* pathRuns);

    WzDocxPage* page;                // not owned
    float pageWidth, pageHeight;     // points
    float tableLineTolerance;        // the page's grouping tolerance
    WzArray* runPathArray;           // owned candidates, each once
    WzArray* allTableLines;          // owned rules cut in this pass
    int pageBordersKind;             // 0 none, 2 single-rule page border
    WzDocx_Borders pageBorders;
    // With a page border: the bounds of the frame, and the path runs that
    // drew it when they drew nothing else (none when one also drew other
    // rules: the frame is then not to be taken out of the drawing).
    WzRect pageBorderFrame;
    WzArray* pageBorderRunPaths;     // owned
    // The boxes of the page's text runs: parallel rules that words stand
    // between are no double rule (set by the page before the areas are made).
    std::vector<WzRect> textBoxes;

private:
    void creatTableLines();
    // Takes a frame out of `working` (the page border or a frame covering
    // the page); its rules are marked invalid.
    void removeFrameLines(WzArray* working);
    // Keeps the bounds of a page border's frame and the path runs that drew
    // only its rules (`frame`).
    void notePageBorderRunPaths(const std::unordered_set<WzObject*>& frame, WzRect bounds);

    std::unordered_set<WzDocxRunPath*> _candidates;
};

// Areas by descending bounds area; a sign.
int Comparator_SortWzDocxTableAreasByArea(const void* a, const void* b);

#endif
