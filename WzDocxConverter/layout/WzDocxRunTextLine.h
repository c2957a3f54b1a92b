// A text line: the text runs that stand on one base line, kept left to
// right once processed, with the frame, base line and drawing-order range
// the layout steps compare.  Processing joins runs drawn one after another
// in the same style that touch, orders the runs, recomputes the measures and
// derives the line's blank gaps and text.  Static helpers work on arrays of
// runs and of lines.
//
// The line holds its arrays and text; the runs are shared with the page and
// with other lines.  Joining runs changes the first run of a group in place.
#ifndef WZ_DOCX_RUN_TEXT_LINE_H
#define WZ_DOCX_RUN_TEXT_LINE_H

#include <cstdint>

#include "WzGeometry.h"
#include "WzObject.h"

class WzArray;
class WzDocxRunText;
class WzString;

class WzDocxRunTextLine : public WzObject {
public:
    // No runs, spaces or text; zero frame, height 5, base line 0.
    WzDocxRunTextLine();
    // A line of a copy of `runs` (none for null), measured and processed.
    explicit WzDocxRunTextLine(WzArray* runs);
    ~WzDocxRunTextLine() override;

    // A new line (owned by the caller) with the same runs, a copy of the
    // text, the same spaces, and its measures taken from the runs.
    WzDocxRunTextLine* copy() override;
    WzDocxRunTextLine* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Appends the runs and measures the line: a line that held runs keeps
    // their measures and widens them by the new ones.
    void addRunTextArray(WzArray* runs);
    // Frame, base line, drawing-order range and largest height from `runs`;
    // nothing for none.  Spaces and text are left alone.
    void updateLineInfo(WzArray* runs);
    // Joins continuing runs, orders the runs left to right (equal starts in
    // drawing order), measures the line and scans its gaps.  A line without
    // runs keeps its measures, spaces and text.
    void processRunTextArray();
    // The width of `text` set in the line's first run's font and size; else
    // estimated from the run that holds the text or from the runs the text
    // holds.  0 for a line without runs.
    float getTextWidth(WzString* text);
    // Appends a blank to the last run and measures the line again; returns
    // the blank's width, 0 (and nothing changes) for a line without runs.
    float addBlankSpaceTextBehind();
    // The blank width of the last run; 0 for a line without runs.
    float behindTextSpaceWidth();
    // Every run back to normal text: no script, the size from its glyph
    // height to the half point below, the base line at the glyph box bottom.
    void removeScript();
    // The gaps of left-to-right `runs` (a new array owned by the caller):
    // before the first run, at every break in text order, after the last
    // run.  Sets lineText when there are runs.
    WzArray* _findRowSpace(WzArray* runs);

    // ----- Arrays of runs (new arrays belong to the caller) ----------------
    // New array of the blank runs (isBankSpaceRunText); empty for null.
    static WzArray* FindBankSpaceRunTextArray(WzArray* runs);
    // Every run is blank; true for none.
    static bool IsBankSpaceRunTextArray(WzArray* runs);
    // New array: the first run and the later runs that duplicate it; empty
    // for none.
    static WzArray* FindDuplicateRunTexts(WzArray* runs);
    // The first run is a super- or subscript and every run the same one.
    static bool IsAllScriptRunTextArray(WzArray* runs);
    // Sorts `runs` by drawing order (stable) and tells whether their text
    // positions follow one another; false for none.
    static bool IsRunTextArrayPDFTextIndexContinuous(WzArray* runs);
    // New array of the runs by drawing order (stable).
    static WzArray* SortRunTextArrayByIndex(WzArray* runs);
    // The run drawn first (the earliest of equals); null for none.
    static WzDocxRunText* FindNewScanRunText(WzArray* runs);
    // New array: the first run of `runs` (in drawing order) with the runs
    // that may join it (same base line, next drawing positions, equal
    // properties, each starting right of the first within 1 point of the
    // previous one's end).
    static WzArray* FindLeft2RightMergeRunTextArray(WzArray* runs);
    // The group's first run, changed in place to stand for the whole group;
    // null for none.
    static WzDocxRunText* MergeLeft2RightRunTextArray(WzArray* group);

    // ----- Lines ------------------------------------------------------------
    static bool IsScriptLine(WzDocxRunTextLine* line);
    // Union of the line frames; WzRectZero for none.
    static WzRect FrameOfLineArray(WzArray* lines);
    static WzRect GetRunTextLineUnionFrame(WzArray* lines);
    // The line with the lowest frame bottom (the earliest of equals); null
    // for none.
    static WzDocxRunTextLine* FindBottomRunTextLine(WzArray* lines);
    // The steps between line tops stay within 1.5 of the first step; true
    // for one or two lines, false for none.
    static bool IsRunTextLineSameDistanceY(WzArray* lines);
    // New array of new lines: the line cut into pieces whose runs follow one
    // another in text order, ordered by base line (stable).
    static WzArray* SplitRunTextLineForContinuous(WzDocxRunTextLine* line);
    // New array: every line cut so, all pieces ordered by base line; one
    // line is kept as it is.
    static WzArray* SplitRunTextLineArrayContinuous(WzArray* lines);

    WzArray* runTextArray;    // the runs; left to right once processed
    WzString* lineText;       // the text with its gaps written out
    WzRect lineFrame;         // union of the run frames
    float maxRunTextHeight;   // largest run frame height
    WzArray* lineSpaceArray;  // WzDocxRunTextLineSpace
    float yBase;              // the lowest base line of the runs
    int minPDFScanIndex;      // first drawing position
    int maxPDFScanIndex;      // one past the last drawing position
};

#endif
