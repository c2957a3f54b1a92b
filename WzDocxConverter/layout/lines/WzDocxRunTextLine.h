// layout/lines/ -- text lines.  Reads the page's text runs: standardises
// their sizes and blanks (the text run's layout operations), measures text
// in the face a reader will draw it with, gathers the runs of one base line
// into lines, joins lines that share a band and measures their spacing;
// hands the lines on to sections/ and paragraphs/.
//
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

#include <cstddef>
#include <cstdint>
#include <vector>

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
    // Takes the last character (a hyphen that joined a word broken at the
    // line end) out of the last run, or the last run out when that was all
    // it held, and measures the line again.  Nothing for a line without runs
    // or with a single one-character run.
    void removeLastCharacter();
    // The same for the hyphen of a word broken at the line end, and the
    // run that then ends the line marks the break (softHyphenBehind), keeps
    // the line's extent and leaves room for the hyphen a word processor
    // draws there: a hyphen inside the run takes the written font's hyphen
    // width out of the run's width.
    void removeLineEndHyphen();
    // The blank width of the last run; 0 for a line without runs.
    float behindTextSpaceWidth();
    // The width of the blank the line's text ends with (the last run's blank
    // width when its text ends with a blank, a tab or a line end), which a
    // reader lets hang past the line's end; 0 otherwise.
    float trailingBlankWidth();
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

    // ----- Line ordering, bands, scripts and merging ---------------------------
    // (WzDocxRunTextLine_Merge.cpp.)  New arrays belong to the caller; keys
    // that are not finite numbers sort after every number; equal keys keep
    // their input order.
    static WzArray* SortRunTextLineArrayByIndex(WzArray* lines);
    static WzArray* SortRunTextLineArrayByTopY(WzArray* lines);
    static WzArray* SortRunTextLineArrayByBaseY(WzArray* lines);
    // The runs of all lines together follow one another in text order;
    // false for none.
    static bool IsRunLineArrayPDFTextIndexContinuous(WzArray* lines);
    // New array: in drawing order, the first line and every later line whose
    // runs continue the chain's in text order.
    static WzArray* FindRunTextLineArrayIndexContinuous(WzArray* lines);
    // New array: the band of vertically intersecting lines that starts at
    // the topmost line, by base line.
    static WzArray* FindIntersectRunTextLineArrayY(WzArray* lines);
    // The end (exclusive) of that band in `byTop`, lines already ordered by
    // top, starting at `start`; start + 1 at least for start < count.
    static int64_t IntersectBandEndY(WzArray* byTop, int64_t start);
    // New array: the leading lines each reaching more than 1 point into the
    // previous one; empty for fewer than two.
    static WzArray* FindOverlapRunTextLineY(WzArray* lines);
    // The lines lie side by side rather than over each other.
    static bool IsRunLineArrayMergeWidthEnough(WzArray* lines);
    // The lines share enough vertical space.
    static bool IsRunLineArrayMergeHeightEnough(WzArray* lines);
    // False for null, true for none, else both tests above.
    static bool IsCanMergeRunTextLineArray(WzArray* lines);
    // New array: the tallest line (first of equals by base line) followed by
    // the lines, by base line, that may be read as one line with it.
    static WzArray* FindRunTextLineArrayAs1Line(WzArray* lines);
    // Two runs overlap horizontally by more than a font size.
    static bool HaveXOverlapRunTextArray(WzArray* runs);
    // The lines (by base line) are a base line with super- or subscripts.
    static bool IsScriptRunTextLineArray(WzArray* lines);
    // Gives the runs of the script lines their size, script and base line:
    // runs smaller than most of the tallest line's text; a line far smaller
    // than the tallest (under 1 / 1.9) only where it stands right beside a
    // larger glyph of it (at most half that glyph's height after or before
    // it) or beside such a script.  A cell's text set higher than its row's
    // text, or a box's text beside a large icon, stays as it is.
    static void SetupScriptRunTextLineArray(WzArray* lines);
    // Runs of the lines (to be read as one) that stand off the base line
    // of their main text by more than a tenth of its line's height (and
    // within a script's reach: raised by at most 0.55 of its size, lowered
    // by at most 0.35), right beside that text or beside such a run: smaller
    // ones become super- or subscripts of it (its size, unless under 1 / 1.9
    // of it), ones of about its size holding a letter or digit, in its font,
    // are raised or lowered (position).  Their base lines stay,
    // so that the line is spaced and its words parted as before; scripts
    // and raised runs already set stay.  A run close after text off the
    // base line is not taken by the text after it.
    static void SetupShiftedRunTextLineArray(WzArray* lines);
    // One line of all runs (owned by the caller); the line itself, retained,
    // for one line; null for none.
    static WzDocxRunTextLine* MergeRunTextLineArray(WzArray* lines);
    // New array of the large initial letters of a band of lines, or null.
    static WzArray* FindFirstBigFontRunTextLine(WzArray* lines);
    // Whether `right` stands beside `left` on one row although drawn apart
    // from it, as a form's value beside its label a point higher: upright
    // text of about one size (the lower line at least three quarters of the
    // higher), base lines at most a quarter of the lower height apart, and
    // `right` starting at most half a point into `left` and at most the
    // lower height after its end.  Not a script (smaller, farther off the
    // base line), nor text over other text, nor the next column.
    static bool IsBesideOnOneRow(const WzDocxRunTextLine* left, const WzDocxRunTextLine* right);
    // A new array of the lines (owned by the caller) where, in each band of
    // lines sharing height (IntersectBandEndY), each row of lines standing
    // beside one another (IsBesideOnOneRow, each line with the nearest one
    // after it) is one line, standing where its first line stood: its runs
    // keep their height as a raise above (or below) the joined line's base
    // line, the lowest of theirs, to the half point.  The other lines as
    // they are, in their order; a band of more than 64 lines as it is.
    static WzArray* JoinLinesBesideOnOneRow(WzArray* lines);
    // Whether the runs from `at` on (by x) open with a row of leader dots
    // (". . . . 12", "....12"), looking at no more than a few runs.
    static bool LeaderOpensAt(WzArray* runs, int64_t at);
    // A new array of the lines (owned by the caller) where each line that
    // opens with a leader, drawn apart from the words it leads on from (a
    // contents page that draws every row of dots before the entries), is
    // one line with the nearest line before it on its base line: upright
    // text of about one size, the leader starting after that line's end and
    // no farther from it than the leader is wide. The other lines as they
    // are, in their order; more than 64 lines as they are.
    static WzArray* JoinLeadersToTheirEntries(WzArray* lines);
    // Lines holding only quote marks (which a font draws high in its em),
    // upright, each right beside a run of about its size of a line of text
    // whose base line lies above theirs by a tenth to 0.8 of their size and
    // whose frame holds their ink (0.4 to 0.8 of their size above their base
    // line): a low opening quote, made by lowering a closing one.  Each such
    // line joins the nearest of those lines, its marks moved up onto that
    // base line and lowered again by their position, so that the quote does
    // not stand as a line of its own (and a band of columns) under its
    // word.  The emptied lines leave `lines`; true when any joined.
    static bool TakeLowQuotesIntoLines(WzArray* lines);
    // Positions in `byIndex` (lines by drawing order) of the chain that
    // FindRunTextLineArrayIndexContinuous gives.
    static std::vector<size_t> ChainPositions(const std::vector<WzDocxRunTextLine*>& byIndex);
    // Positions in `byBase` (lines by base line) of the lines that
    // FindRunTextLineArrayAs1Line gives, in its order; none for none.
    static std::vector<size_t> As1LinePositions(const std::vector<WzDocxRunTextLine*>& byBase);
    // Whether `q` is set above or below a run of the `taken` lines (over the
    // same stretch across, sharing less than half of the lower height) away
    // from every run of bigger text (over a fifth higher; away: not within
    // that text's height after it nor within half of it before it,
    // where scripts set on a letter's left touch it): small labels one
    // above the other, not
    // a sub- and a superscript on one letter nor the limits of a sum. Such a
    // line is not read as one line with them.
    static bool IsStackedAway(const std::vector<WzDocxRunTextLine*>& taken, const WzDocxRunTextLine* q);
    // Positions in `byBase` of the lines that the lines at `taken` leave out
    // although they lie among them: drawn within the taken lines' drawing
    // range, lower than the tallest of them, the middle of their frame
    // within the taken lines' height and not stacked away from them. These
    // are the pieces of a formula that one pass by base line passes over:
    // a script of a script, the upper part of a fraction, stacked too high
    // to read as one line with the base line alone. In `byBase` order; none
    // when with them the lines would not lie side by side (the width test
    // of the lines read as one).
    static std::vector<size_t> StackedPiecePositions(const std::vector<WzDocxRunTextLine*>& byBase,
                                                     const std::vector<size_t>& taken);
    // Positions in `byBase` of the lines that the lines at `taken` leave out
    // although they were drawn among them, set in type a fifth smaller than
    // the taken lines' largest (by font size) with the middle of their frame
    // within the taken lines' height, standing over or under a run of
    // larger type, after it within its height or at most half its
    // height before it: the scripts and limits of a formula set in a line
    // of text. Their frames stand nearly as tall as the
    // text's, so a sum's limits under its upper one look like small labels
    // stacked away, and without them the line is not drawn in one go. In
    // `byBase` order; none when with them the lines would not lie side by
    // side (the width test of the lines read as one).
    static std::vector<size_t> SmallPiecePositions(const std::vector<WzDocxRunTextLine*>& byBase,
                                                   const std::vector<size_t>& taken);
    // Whether `q` is set in type a fifth smaller than `line`'s largest, was
    // drawn after some run of `line` and before another, and stands within
    // its width, its middle no more than its height above or below it: a
    // script or a limit of a formula in `line`, wherever lines of another
    // column beside it put it in bands.
    static bool IsSmallPieceDrawnAmong(const WzDocxRunTextLine* line, const WzDocxRunTextLine* q);

    WzArray* runTextArray;    // the runs; left to right once processed
    WzString* lineText;       // the text with its gaps written out
    WzRect lineFrame;         // union of the run frames
    float maxRunTextHeight;   // largest run frame height
    WzArray* lineSpaceArray;  // WzDocxRunTextLineSpace
    float yBase;              // the lowest base line of the runs
    int minPDFScanIndex;      // first drawing position
    int maxPDFScanIndex;      // one past the last drawing position

private:
    // Widens the measures by the runs from `from` on and sets the
    // drawing-order range to the one from `minIndex` to `maxIndex` widened.
    void widenLineInfo(WzArray* runs, int64_t from, int64_t minIndex, int64_t maxIndex);
};

#endif
