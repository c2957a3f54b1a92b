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

#include "WzDocxObject.h"
#include "WzDocxPropertyRecords.h"
#include "WzGeometry.h"

class WzArray;
class WzDocxPage;
class WzDocxParagraph;
class WzString;

// Where a section lives.
enum WzDocx_SectionArea : int32_t {
    WzDocx_SectionArea_Page = 0,
    WzDocx_SectionArea_TextBox = 1,
    WzDocx_SectionArea_TableCell = 2,
};

class WzDocxPageSection : public WzDocxObject {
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

    // Takes the columns (an array of arrays of lines, left to right).  Until
    // the columns are turned into paragraphs the section keeps them as
    // given.
    void setColumGroupArray(WzArray* columns);
    // ----- Sections of a text box or table cell (WzDocxPageSection_Box.cpp) --
    // The sections (new array owned by the caller, top to bottom) of the
    // runs laid out in a box described by `sectPr` as a small page (its
    // size and insets); each holds its paragraphs.  Duplicates (the survivor
    // not made bold) and blank runs leave `runTexts`, which is renumbered on
    // its own.  Callers set the sections' page.  No text gives none.
    static WzArray* CreatePageSection(WzArray* runTexts, WzDocx_SectPr sectPr, WzDocx_SectionArea area,
                                      bool simpleColumns, WzDocxPage* page);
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
    WzArray* mergeParagraphsIfNeed(WzArray* column);
    // The leading paragraphs of `paragraphs` that read as one (at least the
    // first; new array owned by the caller); their alignment goes to `*jc`
    // when there are several.
    WzArray* findMergeParagraphs(WzArray* paragraphs, WzDocx_PPr_JC* jc);
    // One paragraph of the group (owned by the caller): a group of one is
    // that paragraph itself.
    WzDocxParagraph* mergeParagraphs(WzArray* paragraphs, WzDocx_PPr_JC jc);
    // The group reads as one paragraph whose lines were wrapped by width.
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
    // side is a script written without word spaces or a blank already.
    static bool IsBlankNeededBetweenLines(WzString* above, WzString* below);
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

    WzArray* columGroupArray;            // WzArray of WzDocxRunTextLine per column
    WzDocxPage* page;                    // not held
    WzDocx_SectPr sectProperty;
    WzDocx_SectionArea sectionArea;
    bool isDocumentFirstPage;
    bool isDocumentLastPage;
    bool isPageHeadSection;
    bool isPageFootSection;
    WzRect sectionFrame;
    WzRect columGroupFrame;
    WzArray* columParagraphArray;        // WzArray of WzDocxParagraph per column
    WzDocxPageSection* previousSection;  // held; null for the first band
    WzArray* headBlankParagraphArray;
    WzArray* insertTableArray;
    float footBlankHeight;
    WzArray* tableArray;
    WzArray* xmlObjectArray;             // null until the objects are built
};

#endif
