// layout/paragraphs/ -- paragraphs and their writing.  Reads the text lines a
// section puts together; turns them into the runs to write (blanks, tabs,
// character spacing), derives the paragraph's properties from its geometry,
// and writes it as a w:p or as plain text.  A text box's runs written as
// they stand make a paragraph of their own kind here as well.
//
// One paragraph of output: text lines that the section layout decided belong
// together, with the blank space measured above, inside and below them.  At
// construction the lines become runs to write (one group per line, with the
// gaps between runs turned into blanks, tabs or character spacing), the
// paragraph properties are derived from the geometry, and the frame of the
// content and the first word are found.  Section code adjusts spacing,
// alignment and breaks through the setters; the paragraph then writes itself
// once, as a w:p or as plain text (writing adjusts its runs).
//
// Sources: WzDocxParagraph.cpp (object, properties, blank paragraphs),
// WzDocxParagraphRuns.cpp (runs to write), WzDocxParagraphWriter.cpp
// (writers, line fitting, leaders, tab stops).
#ifndef WZ_DOCX_PARAGRAPH_H
#define WZ_DOCX_PARAGRAPH_H

#include <string>
#include "WzDocxObject.h"
#include "WzDocxPictAnchor.h"
#include "WzDocxPropertyRecords.h"
#include "WzDocxTextBoxContent.h"
#include "WzGeometry.h"

#include <vector>

class WzArray;
class WzDocxRunPict;
class WzDocxRunText;
class WzDocxRunTextLine;
class WzDocxTable;
class WzString;

class WzDocxParagraph : public WzDocxObject, public WzDocxPictAnchor, public WzDocxTextBoxContent {
public:
    // No lines, runs or text; default paragraph, run and (hidden) section
    // properties; zero frames and measures.
    WzDocxParagraph();
    // A paragraph of `lines` (none for null) laid out in `columnFrame` with
    // `yBefore` blank above, `yHeight` of lines and `yAfter` blank below.
    // The section record is kept with its write flag cleared.
    WzDocxParagraph(WzArray* lines, float yBefore, float yHeight, float yAfter, WzRect columnFrame,
                    WzDocx_PPr_JC jc, WzDocx_SectPr sectPr);
    explicit WzDocxParagraph(WzArray* lines);
    ~WzDocxParagraph() override;

    // A new paragraph owned by the caller with the same records, measures
    // and frames; lines, runs to write, text and first word are shared.
    WzDocxParagraph* copy() override;
    WzDocxParagraph* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // ----- Static ---------------------------------------------------------
    // Blank paragraphs (a new array owned by the caller) filling a vertical
    // gap of `height` from `top`: lines of ceil(max(size, lineHeight)) (12
    // when below 1), the last taking the remainder; one paragraph of the
    // whole height when the gap is under that line + 8.  A height that is
    // not a finite number gives none; there are never more than 1000.
    static WzArray* BlankParagraphs(float height, float lineHeight, float indLeft, float indRight,
                                    WzDocx_PPr_JC jc, WzDocx_RPr rPr, WzDocx_SectPr sectPr, float top,
                                    WzRect columnFrame);
    // The first element that is a paragraph; null for none.
    static WzDocxParagraph* FirstParagraph(WzArray* objects);
    // True when the text is mostly in scripts written without blanks between
    // words (Han, kana, Thai and their neighbours, CJK punctuation, fullwidth
    // forms; not Hangul): the extra UTF-8 bytes of those characters exceed a
    // third of the bytes.  Gaps next to such text are spacing, not blanks.
    static bool IsUnspacedScriptText(const WzString* text);

    // ----- Queries --------------------------------------------------------
    // Writes nothing visible: line at most 1, no section break, no run in
    // its lines and no drawing among its runs to write.
    bool isCanIgnore();
    // No line, or the first line's text is empty or blank.
    bool isParagraphBlankText();
    // Some text run of each has the same paragraph-level font and size.
    bool isHaveSameFontNameParagraph(WzDocxParagraph* other);
    bool isContinueNextParagraph(WzDocxParagraph* other);
    bool compareOutLine(WzDocxParagraph* other);
    // Every run of every line, in order (autoreleased).
    WzArray* collectAllRunTextArray() override;
    WzDocxRunTextLine* firstRunTextLine();
    // Summed text widths of the text runs of the first line / of line i.
    float allTextWidth_FirstLine();
    float allTextWidthAtLine(int i);
    // The first text run of the first group to write; null for none.
    WzDocxRunText* lastRunText();
    // Average distance between the bottoms of consecutive lines.
    float averageSpacingLineWithRunTextLines();
    // That distance on the grid of 1/(lines, rounded up to even) points the
    // exact line of a paragraph of several lines is chosen on.
    float evenPitch();
    // How much more blank above its first line a paragraph of several lines
    // needs to keep its lines' pitch: each line is written as high as the
    // pitch, the first taller than its words, and where the blank above
    // cannot give that much the lines are set closer instead (0 when it
    // can, or for one line).
    float pitchShortfall();
    // The blank above the first line grows by `room` (taken from what
    // stands above the paragraph) and the spacing and line are chosen again;
    // the paragraph's run properties and indents stay as they are.
    void takeRoomAbove(float room);
    // The content frame built from the runs' frames without trailing blanks.
    WzRect contentFrame_Trim();

    // ----- Changes --------------------------------------------------------
    void setSpaceLineBefore(float before);
    void setSpaceLine(float line);
    void setSpaceLineAfter(float after);
    void setTextAlign(WzDocx_PPr_JC jc);
    void setupOutline(int level);
    void setYBefore(float before, float height, float after);
    // Line height h (the font no larger), content 2 wide and h high.
    void setBlankParagraphSpaceLine(float h);
    // Adds the runs to the first line, or makes them a line when there is none.
    void addRunTextArray(WzArray* runs);
    void resetRunTextTextSpacing();
    // Content frame, first word and its width from the lines.
    void updateContentFrame();
    // Spacing before, line, after and the left indent from the measures, and
    // the paragraph's own run properties from its text.
    void resolvePProperty();
    // A negative space after taken off the line (one line) and the space before.
    void takeOverlapBelow(bool oneLine);

    // ----- Runs to write (WzDocxParagraphRuns.cpp) -------------------------
    // Rebuilds the groups to write and the text from `lines`, turning each
    // gap between runs into spacing, a blank or a tab.  Runs merged into
    // their left neighbour leave the line.
    void convertToWriteRunArray(WzArray* lines);
    // One group of every run of every line, no gap analysis.
    void convertToWriteRunArrayFloatRunPict() override;
    // Anchors a drawing (or a floating table) to the paragraph and adds it
    // to the last group when it has an info record to place it by.
    void insertRunPict(WzDocxRunPict* pict);
    void insertFloatTable(WzDocxTable* table);
    // Upright text boxes anchored one after another in the last group that hold
    // mainly right-to-left text and stand on one line of the page are put
    // in reading order, the rightmost first (a line of samples set as
    // several boxes); any other object keeps its place.
    void orderRightToLeftTextBoxes();
    // Neighbouring text runs of `group` that would be written alike but for
    // their character spacing become one run (a copy; the originals stay as
    // they are) when one spacing for all its characters moves none of the
    // original runs' edges by more than `tolerance` points, so a line is
    // written as few runs.  At most `kMostRunsMerged` runs become one.
    static void MergeRunsDifferingInSpacing(WzArray* group, float tolerance);
    static constexpr int64_t kMostRunsMerged = 64;
    // The least exact line a paragraph with text is written with: smaller
    // type is set in a line of this height, or of its own size when that is
    // less (leastTextLine).
    static constexpr float kLeastTextLine = 5.0f;
    // Type smaller than this never sets a line lower than this.
    static constexpr float kLeastSmallTypeLine = 1.0f;
    // The least exact line this paragraph's text is written with:
    // kLeastTextLine, or the size of its largest type when that is smaller
    // (at least kLeastSmallTypeLine). A chart's labels in 4.5-point type,
    // 4.6 points apart, keep their pitch: a word processor sets exact lines
    // of any such height, and each one raised to 5 points pushed all below
    // it down, with no spacing between the labels to take the rise from.
    float leastTextLine();
    // The character spacing of the text runs of one line of `group`, in the
    // whole twips a document holds: each run's spacing per character is
    // rounded down from what it needs plus what the runs before it gave up,
    // so no edge of the line lies right of where the page has it and none
    // more than one run's characters in twips left of it.  Rounding each run
    // alone (half up) could widen a justified line by a point or more and
    // push its last word onto a line of its own.  What is still owed at the
    // line's end goes to the last words of its last run, cut off after a
    // blank as a run of their own (not in a line of right-to-left text),
    // when the next line's first word, ending `nextWordPast` points past
    // the edge after the line as measured, would come up into the room the
    // twips owed leave. Otherwise the owed twips stay unwritten: the cut
    // sets the words before it short by their share of them, and a
    // justified line spreads what it lacks over its blanks anyway.
    // LibreOffice (7.4) draws a negative spacing on every character of a run
    // but its last, and on none further than LeastDrawnSpacing (measured on
    // hand-made documents at 8 to 15 points and in several faces: -2 points
    // a character at 10 points narrows by 1.65, a letter written as a run
    // of its own not at all). A run narrowed so, before the line's last,
    // spreads its narrowing over the characters it is drawn on; what they
    // cannot take the runs after it owe, and the runs before a tab take
    // back what is still drawn too wide there, so its stop is not passed.
    // Written as the page asks, a TeX logo set letter by letter, each
    // pulled into the next, drew 7 points wider and its line wrapped. Runs
    // of a line holding right-to-left text, hidden runs and runs written by
    // character scale (ScaleNarrowedBlanks, ScaleCondensedFixedPitchRuns)
    // are counted as before.
    static void SnapSpacingToTwips(WzArray* group, double nextWordPast = 0);
    // LibreOffice (7.4) ignores a negative character spacing on the last
    // character of a run, and a blank written as a run of its own to close a
    // gap narrower than its font's blank has nothing else: the rest of its
    // line stood right by the spacing (a code word's blank before text in
    // another font, 3 points).  A run of blanks only, narrowed by its whole-
    // twip spacing and followed by text on the line, is written as wide as
    // it asks by character scale instead, which both readers honour; the
    // scale rounds to a whole percent.  A spacing that asks for no width at
    // all, a blank at the line's end, a script's or hidden blank keep theirs.
    static void ScaleNarrowedBlanks(WzArray* group);
    // A fixed-pitch face written for a font of a narrower pitch (the common
    // monospaced faces advance 0.6 em, a code font may advance 0.5) needs a
    // negative character spacing to keep the page's columns, and the
    // glyphs, as wide as before, run into each other ("TEST_DEVICE" with
    // its letters overlapping). A text run in a fixed-pitch face whose
    // whole-twip spacing is negative is written by character scale instead,
    // as wide as it asks: every character of such a face advances as far as
    // its blank, so the scale is exact, and the glyphs narrow with their
    // advance. An East Asian font's run is judged, and its advance taken,
    // by the face its Latin text is set in. A squeeze that rounds to no
    // scale is dropped. Scales under
    // kLeastCondensedScale percent, scripts, hidden runs and runs of blanks
    // alone (ScaleNarrowedBlanks) keep their spacing.
    static void ScaleCondensedFixedPitchRuns(WzArray* group);
    static constexpr double kLeastCondensedScale = 50;
    // The narrowest spacing LibreOffice draws on a character, in whole twips
    // (at most 0) for type of `size` points: a sixth of the size.
    static double LeastDrawnSpacing(double size);
    // A word processor sets a fifth of the type size apart where an East
    // Asian letter meets a Western letter or digit (LibreOffice 7.4; Word a
    // quarter), after the character before the change, on top of that
    // character's spacing.  The page's own gap there is in the spacing of
    // the text runs of `group` (one line); each run gives up that fifth for
    // every such change after one of its characters, down to no spacing, so
    // the line is not set wider than the page's by as much and wrapped.
    static void LeaveScriptGapsToReader(WzArray* group);
    // True when `text` holds a row of at least four of one leader character
    // (dots, middle dots, ellipses, underscores, hyphens) with gaps between
    // them: blanks, tabs or the " | " between runs of a line's text.
    static bool HasSpacedLeader(const char* text);

    // ----- Writing (WzDocxParagraphWriter.cpp) -----------------------------
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    void writeWithTextWriter(WzTextFileWriter* writer, bool inTable) override;
    // Leader runs (rows of dots, underscores, equals signs) lying over other
    // runs become blanks, and the runs under them are underlined.
    void fixOutsideSpacingError();
    // One stop per tab run: "right" for a right-aligned paragraph, else
    // "left", at the stop's distance from the column's left edge.
    WzDocx_Tabs createTabsPropertyInParagraph();
    // The same for a right-to-left paragraph, added to `tabs`: positions
    // from the column's right edge.
    WzDocx_Tabs rightToLeftTabs(WzDocx_Tabs tabs);
    // The page's side a line of tabs is set from, where it is read from:
    // the left, the right for a right-to-left paragraph.
    WzDocx_PPr_JC lineStartSide() const;
    bool haveRunTab();

    // ----- The anchor of drawings -----------------------------------------
    WzRect anchorContentFrame() override { return contentFrame; }
    float anchorSpacingBefore() override { return startsTextSection ? 0 : pProperty.spacing.before; }
    float anchorLeading() override;
    // The first paragraph of a section begun by a continuous break in a
    // document of several sections: LibreOffice lays such a section out as a
    // section of its own and measures the drawings anchored to its first
    // paragraph from below that paragraph's spacing before, not above it.
    bool startsTextSection = false;
    // Made blank to fill a vertical gap (BlankParagraphs): it only holds
    // what follows it down, and may give up its height to keep that in place.
    bool fillsGap = false;
    // A line of prose standing alone whose widened blanks are written as
    // blanks as wide as the page's gaps: like a line of tabs, it is set
    // from its start side, where its words stand as the page has them (set
    // when its runs are converted).
    bool widenedBlanks = false;
    // Most of the paragraph's letters are right-to-left: its lines are
    // written in reading order from the right, and it is written as a
    // right-to-left paragraph (set when its runs are converted).
    bool rightToLeft = false;
    // How far the words of a paragraph of exact lines taller than its words
    // must move down to stand on the base lines the word processor gives
    // those lines (0 when less than a point): its spacing before grows by
    // as much, and the space after it shrinks by as much.
    float exactLineDrop();

    WzArray* writeRunArray;      // WzArray per line of runs to write
    WzDocx_PPr pProperty;
    WzDocx_RPr rProperty;        // the paragraph's own run properties
    WzDocx_SectPr sectProperty;  // written (a section break) when visible
    WzArray* lineArray;          // WzDocxRunTextLine, top to bottom
    bool isColumnBreakBefore;
    WzRect columnFrame;
    // The space between this paragraph's column and the next column of its
    // section (points); negative in a section's last or only column.
    float columnSpaceAfter = -1;
    WzRect contentFrame;
    WzString* paragraphText;     // never null
    float yBefore;
    float yHeight;
    float yAfter;
    float firstWordWidth;
    WzString* firstWord;         // null when the first line has none
    // Written in the text output before the paragraph's text, a tab
    // after it, in place of its indent: a spreadsheet's row number that
    // stands in a column of its own left of the row it numbers.
    std::string textLead;
    // A line alone that starts where lines set flush left in its column
    // start, though it is judged right-aligned or centred (the column's
    // widest line reaches its edge): the text output indents it from where
    // it starts, as it does those lines (a right-to-left line starts at its
    // right and keeps its alignment).
    bool indentsAtItsStart = false;

private:
    // The line fitting of paragraphs of several lines (both writers): tabs
    // that are no leaders leave the groups.
    void _fitLines();
    // Each line set wider or tighter towards the content's width by how
    // short it ends; given `nextWordPast` (by line, as `_keepLinesRoom`
    // returns it), only each line ending more than its height short whose
    // next word ends at least that far past the edge.
    void _nudgeLines(const std::vector<double>* nextWordPast);
    // Each line of a paragraph of several lines set left or justified with
    // `ind` (points) keeps its room as a reader sets it: its own text
    // before the edge, the next line's first word not fitting after it. A
    // ragged paragraph's right indent comes in to where the nearest such
    // word would fit (not within half a point of its widest line); a line
    // whose next word would fit still is set wider.
    // Returns for each line how far (points) the next line's first word
    // ends past the edge when set after it, HUGE_VAL where none is measured.
    std::vector<double> _keepLinesRoom(WzDocx_PPr_Ind* ind);
    // The width a reader gives the first word of line `index` + 1 with its
    // run's spacing; 0 when there is none.
    float _nextFirstWordWidth(int64_t index);
    // A one-line paragraph set left with `ind` (points) whose text passes
    // its column's right edge less the right indent (a PDF may draw a line
    // a point past its page's edge): the text after the line's last tab
    // (all of it without a tab) is set tighter by what it passes, where that
    // is at most a tenth of the text's size a character; a reader wraps such
    // a line and pushes what follows down by a line.
    void _fitOneLineInColumn(const WzDocx_PPr_Ind& ind);
    // The room (points, 0 for none) a one-line paragraph set left with no
    // right indent (`right`) is given past its column's right edge, where
    // its line reaches that edge and the next column's text begins a sliver
    // further on: the line's last glyph, drawn wider by a reader's
    // substituted font, stands past the edge instead of wrapping under the
    // line's start.
    float _slackAtSliverColumnEdge(float right);
    // The same for each line of a paragraph of several lines, each line
    // measured by its own right edge.
    void _fitLinesInColumn(const WzDocx_PPr_Ind& ind);
    // Line `index` (a group of writeRunArray) whose right edge is
    // `lineRight`, set tighter as above; it ends at least a quarter point,
    // or `sparePerCharacter` points a character, before that edge.
    void _fitLineInColumn(int64_t index, double lineRight, const WzDocx_PPr_Ind& ind,
                          double sparePerCharacter = 0);
    // The tab stop decision of a one-group paragraph; true when it holds a tab.
    bool _groupHasTab(WzArray* group);
    // The right indent (points) of a one-line paragraph set right: where the
    // line's text ends, or further out where the line keeps less room to its
    // left than a ragged line keeps to its right.
    float _oneLineRightIndent();
};

#endif
