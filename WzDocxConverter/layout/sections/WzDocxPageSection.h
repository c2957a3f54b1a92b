// layout/sections/ -- page sections and their columns.  Reads a band's text
// lines (lines/) and the tables that lie in it; finds its columns, makes
// paragraphs (paragraphs/) of each column's lines, joins the paragraphs that
// continue one another (the group finder and the line tests it reads), and
// sets spacing, alignment and the objects to write; hands each section's
// paragraphs and tables to the page's writer.  A text box's or a table
// cell's content is laid out here too, with the page's own run steps.
//
// One horizontal band of a page, or the whole content of a text box or a
// table cell: the columns of text lines it was laid out from, the
// paragraphs of each column, the blank paragraphs above the columns, the
// tables that lie in it and, once built, the ordered objects to write.
//
// The section holds its arrays and the section above it; the page is not
// held.  Static helpers gather a page's lines for layout: bands of lines
// that share vertical space merged where they read as one line.
#ifndef WZ_DOCX_PAGE_SECTION_H
#define WZ_DOCX_PAGE_SECTION_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "WzDocxObject.h"
#include "WzDocxPropertyRecords.h"
#include "WzDocxTextBoxContent.h"
#include "WzGeometry.h"

class WzArray;
class WzDocxPage;
class WzDocxParagraph;
class WzString;
class WzDocxRunTextLine;

// Where a section lives.
enum WzDocx_SectionArea : int32_t {
    WzDocx_SectionArea_Page = 0,
    WzDocx_SectionArea_TextBox = 1,
    WzDocx_SectionArea_TableCell = 2,
};

class WzDocxPageSection : public WzDocxObject, public WzDocxTextBoxContent {
public:
    // Hidden default section properties, empty arrays, no page, no section
    // above, page area, flags false.
    WzDocxPageSection();
    // The same with a copy of `sectProperty`.
    explicit WzDocxPageSection(const WzDocx_SectPr& sectProperty);
    ~WzDocxPageSection() override;

    // A new section (owned by the caller) with the same properties, page,
    // area, flags, frames and foot height; it shares the section above, the
    // tables and the objects to write, holds new arrays of the same
    // paragraphs and lays out this section's columns again.
    WzDocxPageSection* copy() override;
    WzDocxPageSection* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Lays the columns (an array of arrays of lines, left to right) out:
    // the section's columns property, one paragraph per line with the space
    // above and below it, blank paragraphs for tall gaps and for the space
    // above the columns, the foot height.  With several columns the
    // caller's array ends up holding the merged columns.
    void setColumGroupArray(WzArray* columns);
    // ----- Sections of a text box or table cell (WzDocxPageSection_Box.cpp) --
    // The sections (new array owned by the caller, top to bottom) of the
    // runs laid out in a box described by `sectPr` as a small page (its
    // size and insets); each holds its paragraphs.  Duplicates (the survivor
    // not made bold) and blank runs leave `runTexts`, which is renumbered on
    // its own; large initial letters become text boxes of `page` (when
    // given).  Callers set the sections' page.  No text gives none.
    static WzArray* CreatePageSection(WzArray* runTexts, WzDocx_SectPr sectPr, WzDocx_SectionArea area,
                                      bool simpleColumns, WzDocxPage* page);
    // The sections of a text box's runs (area 1 or 2), each with its page
    // set and its objects to write made: the text-box layout of the page.
    static WzArray* LayoutTextBoxSections(WzArray* runTexts, WzDocx_SectPr sectPr, int area, bool simpleColumns,
                                          WzDocxPage* page);
    // The vertical alignment of content `above` below the top inset and
    // `below` above the bottom one: 1 centred when both are about the same
    // and not small, 2 at the bottom when clearly lower, else 0 top.
    static int32_t VerticalAlignmentForContent(float above, float below);
    // Where the first section of a box starts: at the top inset for top
    // alignment, else at most 8 points above the band's text.
    static float FirstSectionTop(float topMargin, float bandTop, float bottomNeedSpace, bool atTopInset);

    // ----- Paragraph tidying and merging (WzDocxPageSection_Merge.cpp) ------
    // Once per section, after its paragraphs exist: line heights summed in
    // twips as measured, the space between two text paragraphs put before
    // the lower one, blank paragraphs folded into the space above them
    // unless tall, and, with the merge option, paragraphs that continue one
    // another joined.  It changes spacing in place: run it once.
    void optimizeParagraphs();
    // The column's paragraphs after merging (new array owned by the caller).
    // A group of more than kMaxParagraphRuns runs is joined in pieces of
    // whole lines of at most that many runs (a line of more stays whole).
    WzArray* mergeParagraphsIfNeed(WzArray* column);
    static constexpr int64_t kMaxParagraphRuns = 500;
    // A paragraph of one line judged right-aligned because it reaches the
    // column's right edge, that starts in from the left edge where
    // paragraphs of several lines set flush left or justified begin (within
    // a point, in the column's left half), is such a paragraph's only line:
    // set flush left, its start its indent.
    static void LeftAlignLinesSetInAsParagraphs(WzArray* paragraphs);
    // The runs of all the paragraph's lines.
    static int64_t RunCountOfParagraph(WzDocxParagraph* paragraph);
    // A paragraph of several lines whose blank above is too short for its
    // lines' pitch takes what it needs from the blank paragraph `above` (one
    // with no lines, drawings or section break; all of it when little would
    // be left); otherwise nothing changes.
    static void takeRoomFromBlankAbove(WzDocxParagraph* paragraph, WzDocxParagraph* above);
    // The leading paragraphs of `paragraphs` that read as one (at least the
    // first; new array owned by the caller); their alignment goes to `*jc`
    // when there are several.
    WzArray* findMergeParagraphs(WzArray* paragraphs, WzDocx_PPr_JC* jc);
    // One paragraph of the group (owned by the caller): a group of one is
    // that paragraph itself.
    WzDocxParagraph* mergeParagraphs(WzArray* paragraphs, WzDocx_PPr_JC jc);
    // The group reads as one paragraph whose lines were wrapped by width:
    // outside a table cell, a line ending short of the group's widest line
    // by more than a blank and the next line's first word flows on only
    // where every such line ends at the group's right edge (for
    // findMergeParagraphs and mergeParagraphsIfNeed, the widest line of all
    // the paragraphs given; there, lines in a fixed-pitch face never join).
    bool canBeExtendWidth(WzArray* paragraphs, WzDocx_PPr_JC jc);
    // Alignment of two or three one-line paragraphs by their first lines.
    static WzDocx_PPr_JC Recognize2LineTextAlignForMerger(WzArray* paragraphs);
    static WzDocx_PPr_JC Recognize3LineTextAlignForMerger(WzArray* paragraphs);
    // The twips correction of one list: the last line height takes what
    // rounding each to twips loses.
    static void fixErrorHeightSpacingInParagraphs(WzArray* paragraphs);
    // The group's measured height is not below its lines at pitch `pitch`.
    static bool testAllHeightEnough(WzArray* paragraphs, float pitch);
    // A blank goes between two lines joined into one paragraph unless one
    // side is a script written without word spaces or a blank already, or
    // the line above ends in a hyphen that follows a character.
    static bool IsBlankNeededBetweenLines(WzString* above, WzString* below);
    // A word broken at the line end: the line above ends in a hyphen after a
    // letter and the line below starts with a small letter, so the two
    // halves join and the hyphen goes; not where the word is a compound
    // that holds hyphens of its own ("equation-" over "of-state").
    // Nor where the pieces are parts of a compound (joinsCompoundParts) or
    // `spelt`, the words of the lines around, gives the word with its
    // hyphen more often than without.
    static bool IsLineEndHyphenDropped(WzString* above, WzString* below,
                                       const std::unordered_map<std::string, int>* spelt = nullptr);
    // No line of the paragraph holds text other than blanks.
    static bool IsParagraphWithoutText(WzDocxParagraph* paragraph);

    // New array (owned by the caller) of line groups, top to bottom, each a
    // new array of lines by base line: every band of vertically
    // intersecting lines, its drawing-order chains merged into single lines
    // where they read as one (with super- and subscripts set up).  The flag
    // and the page are not used.
    static WzArray* CreateLineArrayMerged(WzArray* lines, bool simpleColumns, WzDocxPage* page);
    // New array (owned by the caller) of new columns: in each column the
    // lines that read as one line with the tallest remaining line merged,
    // each column by base line.
    static WzArray* MergeRunTextLineWithColumGroupArray(WzArray* columns);

    // ----- Alignment (WzDocxPageSection_Align.cpp) -------------------------
    // A column's line made a paragraph of its own, where it starts and how
    // it was judged aligned.
    struct AlignedLine {
        WzDocxParagraph* paragraph;
        float left;
        WzDocx_PPr_JC jc;
    };
    // Marks the lines judged right-aligned or centred that start where two
    // or more lines set flush left start (`indentsAtItsStart`).
    static void MarkLinesIndentedAtTheirStart(const std::vector<AlignedLine>& lines);
    // The column's alignment trend from how often its lines after the first
    // share a left edge, a right edge, a centre or both edges (left, right,
    // centre or both).
    static WzDocx_PPr_JC RecognizeTextAlignTrend(WzArray* lines, WzRect contentFrame, WzRect columnFrame);
    // The alignment of one line measured against the column's content frame
    // and column frame, the trend deciding doubtful cases.
    static WzDocx_PPr_JC RecognizeTextAlign(WzDocxRunTextLine* line, WzDocxRunTextLine* prevLine,
                                           WzDocx_PPr_JC prevAlign, WzDocx_PPr_JC trend, WzRect contentFrame,
                                           WzRect columnFrame);
    // The size of the largest set of lines aligned that way (edges within 3).
    static int NumberOf(WzArray* lines, WzDocx_PPr_JC jc);
    // Smallest left edge, largest right edge (with the trailing blank); 0
    // for none.
    static float _minLeftXOfLineArrayA(WzArray* lines);
    static float _maxRightXOfLineArrayA(WzArray* lines);
    static float _maxRightXOfLineArrayA_SpaceBehind(WzArray* lines);

    // ----- Columns property (WzDocxPageSection_Columns.cpp) ----------------
    // Grows the columns' frame by the last line gap where the band has room.
    void updateColumGroupFrame();
    // Fills the columns record of the section property (several columns).
    void createSectProperty_Cols();
    float minSeparatedColumSpace();
    bool isPageSectionEquallySeparatedColums(float* space);
    // The vertical alignment of the section's content: 0 top, 1 centre,
    // 2 bottom.
    int32_t verticalAlignment();

    // ----- Paragraphs (WzDocxPageSection_Paragraphs.cpp) -------------------
    void createFootBlankParagraphArray();
    // Takes up to `height` out of the space before the first paragraph and
    // then the space after the last paragraph of every column; what the last
    // column could not take.
    float moveUpParagraphIfNeed(float height);

    // ----- Vertical space (WzDocxPageSection_Space.cpp) --------------------
    void writeBeforeBlankParagraphs(WzDocxParagraph* paragraph);
    // Whether the space before the first paragraph of the first of
    // `columns` (arrays of paragraphs) must be written as blank paragraphs:
    // a word processor starts every column of a section below that space,
    // and a later column's first paragraph has more than a point less space
    // before it (it begins higher on the page).
    static bool FirstColumnHeadSpaceAsBlanks(WzArray* columns);
    static bool BorrowParagraph(WzDocxParagraph* paragraph, float d, bool fromAfter, bool apply);
    static bool BorrowParagraphColum(WzArray* column, float d, bool fromAfter, bool apply);
    static bool BorrowParagraphArray0(WzArray* columns, float d);
    static bool BorrowParagraphArrayN(WzArray* columns, float d);
    static bool GiveYSpaceByColum(float amount, bool atStart, WzArray* column);
    static bool GiveYSpaceByColumGroup(float amount, bool atStart, WzArray* columns);
    static WzRect FrameOfParagraphArray(WzArray* paragraphs, bool useColumnFrame);

    // ----- Objects to write (WzDocxPageSection_Objects.cpp) ----------------
    void createXMLObjects();
    void writeContentWithTableArray(WzArray* tables);
    static WzArray* InsertTables(WzArray* tables, WzArray* paragraphs, WzArray* before, WzArray* after);
    static WzArray* CreateParagraphsAndTables(WzArray* tables, bool blank, WzRect area, WzDocxParagraph* model,
                                              WzArray* before, WzArray* after);
    static WzArray* FindBlankParagraphArray(WzRect area, WzArray* tables);
    static int Comparator_SortTableArraysByXY(const void* a, const void* b);
    // Sorts tables in place by that rule with a stable insertion sort: the
    // rule is not a strict weak order, so no library sort may be given it.
    static void SortTablesByXY(WzArray* tables);

    // ----- Writing and paragraphs (WzDocxPageSection_Write.cpp) -------------
    // The section of a page that has no other (one owned by the caller): one
    // default paragraph at the top margin, the frames from the page size and
    // margins of `sectPr`.
    static WzDocxPageSection* BankPageSectionWithSectProperty(WzDocx_SectPr sectPr, WzDocx_SectionArea area);
    // A new blank paragraph (owned by the caller) at the top left of the
    // margins, with default properties and `sectPr` as its hidden section
    // property.
    static WzDocxParagraph* BlankParagraphWithSectProperty(const WzDocx_SectPr& sectPr);
    // Inserts a blank paragraph with this section's properties first among
    // the objects to write (made when not built yet) and answers it: the
    // anchor of floating pictures on a page that has no paragraph.
    WzDocxParagraph* insertBlankAnchorParagraph();
    // The objects to write, in order, without the paragraphs that show
    // nothing; nothing before they are built.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // Moves the words of each paragraph of a page's sections (in writing
    // order) whose exact lines are far taller than its words down to the
    // base lines a word processor gives those lines (exactLineDrop), as far
    // as the spacing after it, of the blank paragraphs after it and before
    // the next paragraph with text, with that paragraph's own move, can give
    // the difference back: the paragraphs below keep their places.
    static void DropWordsToExactLineBaseLines(WzArray* sections);
    // Puts the spacing of the paragraphs of a page's sections (in writing
    // order) on the whole twips a document holds, so that each paragraph's
    // foot lies within half a twip of where the page has it: each line and
    // spacing after rounded, the spacing before takes what rounding the
    // flow above it gave or took, and the line what the spacing before
    // cannot give, down to its least (rounded alone, a column of a hundred
    // labels 4.61 points apart, each written 4.54 + 0.08, came out 4.65
    // apart and its foot 3.6 points low). Tables, other objects and new
    // columns start the count anew.
    static void SnapFlowToTwips(WzArray* sections);
    // The same as text, at most two blank paragraphs in a row and none at the
    // start of a head section; `flag` goes on to each object.
    void writeWithTextWriter(WzTextFileWriter* writer, bool flag) override;
    // A table head's text as one line of its cells, a cell's lines joined
    // by blanks and cells parted as tabs are; false (nothing written) where
    // the head has no such cells or the section holds anything but the
    // head's text in plain paragraphs.
    bool writeTableHeadRow(WzTextFileWriter* writer);
    // A spreadsheet's row numbers that the layout found as a narrow column
    // of their own (the first of `columns`, WzArray of WzDocxParagraph per
    // column): three or more one-line paragraphs of numbers counting up by
    // one and nothing else. Each number whose base line is that of a later
    // column's paragraph's first line becomes that paragraph's textLead,
    // so the text output reads it with its row; returns the paragraphs of
    // the numbers so moved, which the text output leaves out where they
    // stood (the numbers no row takes stay there).
    static std::vector<WzDocxParagraph*> LeadRowsWithTheirNumbers(WzArray* columns);
    // A floating table's rows and the one-line paragraphs of `objects`
    // (WzArray of objects to write) standing wholly to its left, within its
    // height: the column of an unruled table set beside a ruled one. When
    // three or more such lines stand each in a row of its own, none between
    // rows or two in one row, each becomes its row's textLead, so the text
    // output reads it with the row; returns the paragraphs so moved, which
    // the text output leaves out where they stood.
    static std::vector<WzDocxParagraph*> LeadTableRowsWithTheLinesBeside(WzArray* objects);
    // Notes at the foot of a column whose text runs on into the next one
    // (its last paragraph above them stops mid-sentence, or the next column
    // opens with a small letter): the text read aloud would break off for
    // them. The text output reads them after that text, before the next
    // column's own notes or after its last paragraph. Notes are paragraphs
    // opening with a raised number or note sign, set smaller than the text
    // above them.
    struct DeferredNotes {
        std::vector<WzDocxParagraph*> notes;
        WzDocxParagraph* before = nullptr;  // written just before this paragraph
        WzDocxParagraph* after = nullptr;   // or just after this one
    };
    static std::vector<DeferredNotes> NotesReadAfterTheNextColumn(WzArray* columns);
    // Text output: when the paragraphs from `start` on anchor text boxes and
    // nothing else (blank ones between) and the boxes stand in rows of a
    // grid, writes the rows (WzDocxTextBoxRows) and returns the index past
    // the last paragraph of boxes; otherwise writes nothing and returns
    // `start`. `scanned` is set past the paragraphs of boxes looked at.
    int64_t writeTextBoxRows(int64_t start, const std::vector<WzDocxParagraph*>& moved, WzTextFileWriter* writer,
                             int64_t* scanned);
    // Paragraphs from the objects to write (true) or the columns (false);
    // paragraphs that end a section are never given.
    WzDocxParagraph* firstParagraph(bool fromObjects);
    WzDocxParagraph* lastParagraph(bool fromObjects);
    // From the columns only paragraphs with text count.
    WzDocxParagraph* firstTextParagraph(bool fromObjects);
    // Every paragraph of every column (autoreleased).
    WzArray* collectAllParagraphs();
    // Every run of every line of every column (autoreleased).
    WzArray* collectAllRunTextArray() override;
    // The paragraph a floating picture at `point` is anchored to; null for
    // none.
    WzDocxParagraph* paragraphForInsertPoint(WzPoint point, bool fromObjects);

    WzArray* columGroupArray;            // WzArray of WzDocxRunTextLine per column
    WzDocxPage* page;                    // not held
    WzDocx_SectPr sectProperty;
    WzDocx_SectionArea sectionArea;
    bool isDocumentFirstPage;
    bool isDocumentLastPage;
    bool isPageHeadSection;
    bool isPageFootSection;
    // The band is a table's head read across: its text goes out as one row
    // of its cells (WzDocxRunTextColum::TableHeadCells).
    bool isTableHead = false;
    WzRect sectionFrame;
    WzRect columGroupFrame;
    WzArray* columParagraphArray;        // WzArray of WzDocxParagraph per column
    WzDocxPageSection* previousSection;  // held; null for the first band
    WzArray* headBlankParagraphArray;
    WzArray* insertTableArray;
    float footBlankHeight;
    WzArray* tableArray;
    WzArray* xmlObjectArray;             // null until the objects are built
    // How often each word is spelt in the section's lines (countSpeltWords),
    // while its paragraphs are joined.
    std::unordered_map<std::string, int> speltWords;
private:
    // A copy of the section property with the write flag cleared.
    WzDocx_SectPr _hiddenSectProperty();
    // A paragraph to take properties from where the section has none: the
    // default paragraph and run properties with the section's property.
    WzDocxParagraph* _newDefaultParagraph();
    WzDocxParagraph* _floatTableHolder(WzDocxParagraph* anchor,
                                       std::vector<std::pair<WzDocxParagraph*, WzDocxParagraph*>>& holders);
    // Appends a break paragraph taking its properties from `from` (the
    // default paragraph when null): write flag set, type continuous, or a
    // new page when `pageBreakTest` passes; `oneColumn` writes one column.
    void _appendBreakParagraph(WzDocxParagraph* from, bool pageBreakTest, bool oneColumn);
    // The type of a break: a new page once per page for the page body.
    WzDocx_PPr_SectType _breakType(bool pageBreakTest);
    void _walkColumnLines(WzArray* column, WzRect columnContentFrame, WzRect columnFrame, WzDocx_PPr_JC trend,
                          const WzDocx_SectPr& sectPr, WzArray* paragraphs);
};

#endif
