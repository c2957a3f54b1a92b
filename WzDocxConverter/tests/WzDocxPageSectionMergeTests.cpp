#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DocxXMLCapture.h"
#include "RunTextLayoutTestSupport.h"
#include "WzArray.h"
#include "WzDocxManager.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"
#include "WzPDFOptions.h"

using namespace layouttest;

namespace {

// One line of one run: text, left edge, right edge, base line, height.
struct LineSpec {
    const char* text;
    float x = 50;
    float right = 450;
    float yBase = 100;
    float height = 12;
    bool bold = false;
};

// A run of a line: text, left edge, right edge, size, how far its base
// line stands above the line's.
struct Cell {
    const char* text;
    float x;
    float right;
    float sz = 10;
    float rise = 0;
};
using Row = std::vector<Cell>;

class SectionMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        section = new WzDocxPageSection();
        section->sectionFrame = {{0, 0}, {500, 700}};
    }
    void TearDown() override
    {
        section->release();
        WzGarbager::SharedGarbager()->clean();
    }

    // A new paragraph (owned by the caller) with one line for each entry of `specs`, measured
    // `height` high with nothing above or below; the next line's first word
    // is 20 points wide.
    WzDocxParagraph* paragraph(const std::vector<LineSpec>& specs, float height = 14)
    {
        WzArray* lines = new WzArray();
        for (const LineSpec& s : specs) {
            WzDocxRunText* run = newRun({s.text, s.x, s.right, s.yBase, scan, scan, s.height, s.height});
            run->rProperty.bold = s.bold;
            WzDocxRunTextLine* line = newLine({run});
            ++scan;
            lines->addObject(line);
            line->release();
        }
        WzDocxParagraph* p = new WzDocxParagraph(lines, 0, height, 0, {{0, 0}, {500, 700}}, WzDocx_PPr_JC_Left,
                                                 WzDocxUtilities::defaultSectPropertyHiden());
        lines->release();
        p->firstWordWidth = 20;
        return p;
    }

    // A new paragraph (owned by the caller) of the one line `line` (taken
    // over), 14 points high.
    WzDocxParagraph* paragraphOfLine(WzDocxRunTextLine* line, WzDocx_PPr_JC jc = WzDocx_PPr_JC_Left)
    {
        WzArray* lines = new WzArray();
        lines->addObject(line);
        line->release();
        WzDocxParagraph* p = new WzDocxParagraph(lines, 0, 14, 0, {{0, 0}, {500, 700}}, jc,
                                                 WzDocxUtilities::defaultSectPropertyHiden());
        lines->release();
        p->firstWordWidth = 20;
        return p;
    }

    // A column (new array owned by the caller) of one-line paragraphs, 14
    // points apart from `top`.
    WzArray* column(const std::vector<LineSpec>& specs, float top = 100)
    {
        WzArray* out = new WzArray();
        for (size_t i = 0; i < specs.size(); ++i) {
            LineSpec s = specs[i];
            s.yBase = top + 14 * static_cast<float>(i);
            WzDocxParagraph* p = paragraph({s});
            out->addObject(p);
            p->release();
        }
        return out;
    }

    // The texts of the merged column, paragraphs joined by '|'.
    std::string merged(WzArray* in)
    {
        WzArray* out = section->mergeParagraphsIfNeed(in);
        std::string text;
        for (int64_t i = 0; i < out->count; ++i) {
            auto* p = static_cast<WzDocxParagraph*>(out->objectAtIndex((int)i));
            if (i) text += "|";
            text += p->paragraphText->UTF8String();
        }
        out->release();
        return text;
    }

    // The texts of the merged column of one-line paragraphs, one for each
    // row of runs, 14 points apart from 100.
    std::string mergedRows(const std::vector<Row>& rows)
    {
        WzArray* col = new WzArray();
        for (size_t i = 0; i < rows.size(); ++i) {
            std::vector<WzDocxRunText*> runs;
            const float yBase = 100 + 14 * static_cast<float>(i);
            for (const Cell& cell : rows[i])
                runs.push_back(newRun({cell.text, cell.x, cell.right, yBase - cell.rise, scan, scan, cell.sz}));
            ++scan;
            WzDocxParagraph* p = paragraphOfLine(newLine(runs));
            col->addObject(p);
            p->release();
        }
        std::string text = merged(col);
        col->release();
        return text;
    }

    WzDocxPageSection* section = nullptr;
    int scan = 0;
};

TEST_F(SectionMergeTest, LineHeightsAddUpInTwips)
{
    WzArray* list = new WzArray();
    for (int i = 0; i < 3; ++i) {
        WzDocxParagraph* p = paragraph({{"text"}});
        p->pProperty.spacing.line = 12.34f;
        list->addObject(p);
        p->release();
    }
    WzDocxPageSection::fixErrorHeightSpacingInParagraphs(list);
    auto* last = static_cast<WzDocxParagraph*>(list->lastObject());
    EXPECT_NEAR(last->pProperty.spacing.line, 12.31, 1e-4);
    EXPECT_FLOAT_EQ(static_cast<WzDocxParagraph*>(list->objectAtIndex(0))->pProperty.spacing.line, 12.34f);
    list->release();
}

// Spacing between neighbours, with the merge option off: the pass still
// moves space and folds blank paragraphs.
TEST_F(SectionMergeTest, SpaceBetweenNeighboursAndBlankParagraphs)
{
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();  // owned by the options
    options.docxOptions->mergeParagraphs = false;
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
    WzDocxManager::SharedInstance()->options = &options;

    const struct {
        const char* what;
        float blankLine;       // 0: the second paragraph has text
        bool firstLineBlank;   // the second paragraph's text is on its second line
        float after, lineAfter;  // expected: A's space after; B's line (or -1 when folded)
        float beforeB;
    } cases[] = {
        {"a tall blank keeps its place", 30, false, 12, 20, 0},
        {"a low blank folds into the space above", 15, false, 2 + 1 + 15 + 0.5f, -1, 0},
        {"two text paragraphs", 0, false, 0, 0, 7},
        {"text on a second line is text", 0, true, 0, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxParagraph* a = paragraph({{"upper text"}});
        a->pProperty.spacing.after = c.blankLine > 0 ? 2 : 3;
        WzDocxParagraph* b = c.blankLine > 0 ? paragraph({{" ", 50, 52, 130}})
                             : c.firstLineBlank ? paragraph({{" ", 50, 52, 130}, {"lower", 50, 450, 144}})
                                                : paragraph({{"lower", 50, 450, 130}});
        if (c.blankLine > 0) {
            b->pProperty.spacing.line = c.blankLine;
            b->pProperty.spacing.before = 1;
            b->pProperty.spacing.after = 0.5f;
        } else {
            b->pProperty.spacing.before = 4;
        }
        static_cast<WzDocxRunTextLine*>(a->lineArray->firstObject())->lineFrame.size.height = 12;
        WzArray* col = new WzArray();
        col->addObject(a);
        col->addObject(b);
        WzArray* cols = new WzArray();
        cols->addObject(col);
        col->release();
        section->columParagraphArray->release();
        section->columParagraphArray = cols;
        // Twips rounding leaves these line heights as they are.
        section->optimizeParagraphs();
        WzArray* out = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(0));
        EXPECT_FLOAT_EQ(a->pProperty.spacing.after, c.after);
        if (c.lineAfter < 0) {
            EXPECT_EQ(out->count, 1);
        } else {
            ASSERT_EQ(out->count, 2);
            if (c.blankLine > 0) EXPECT_FLOAT_EQ(b->pProperty.spacing.line, c.lineAfter);
            else EXPECT_FLOAT_EQ(b->pProperty.spacing.before, c.beforeB);
        }
        a->release();
        b->release();
    }
    WzDocxManager::SharedInstance()->options = saved;
}

TEST_F(SectionMergeTest, GroupsStopAtListFormAndLeaderLinesAndColons)
{
    const struct {
        const char* what;
        std::vector<LineSpec> lines;
        const char* expected;
    } cases[] = {
        {"wrapped lines join", {{"one two"}, {"three four"}, {"five six", 50, 300}}, "one two three four five six"},
        {"a bullet starts a group; a bullet inside a line starts the next",
         {{"\xE2\x80\xA2 item one"}, {"goes on"}, {"and \xE2\x80\xA2 more"}, {"rest of it", 50, 300}},
         "\xE2\x80\xA2 item one goes on|and \xE2\x80\xA2 more rest of it"},
        {"a first line ending in a fullwidth colon stays alone",
         {{"heading\xEF\xBC\x9A"}, {"body text"}, {"more body", 50, 300}}, "heading\xEF\xBC\x9A|body text more body"},
        {"a next line ending in a colon joins and closes",
         {{"lead text"}, {"list follows:"}, {"next one"}, {"last one", 50, 300}},
         "lead text list follows:|next one last one"},
        {"an ellipsis stops a following line only",
         {{"wait for it\xE2\x80\xA6"}, {"then \xE2\x80\xA6 more"}, {"and so on", 50, 300}},
         "wait for it\xE2\x80\xA6|then \xE2\x80\xA6 more and so on"},
        {"a leader line stays alone", {{"Chapter ....... 3"}, {"next line"}, {"last", 50, 300}},
         "Chapter ....... 3|next line last"},
        {"an entry with a short spaced leader ends at its page",
         {{"wrapped entry of the"}, {"contents . . . 10"}, {"4.2 the next entry"}, {"goes on", 50, 300}},
         "wrapped entry of the contents . . . 10|4.2 the next entry goes on"},
        {"an entry with a leader of one dot ends before the next numbered entry",
         {{"10.2 Macros with parameters . 56"}, {"10.3 Suffixes and text param-"}, {"eters . . . 59", 50, 300}},
         "10.2 Macros with parameters . 56|10.3 Suffixes and text parameters . . . 59"},
        {"a first-line indent of 25% of the section", {{"indented", 175}, {"body line"}, {"end", 50, 300}},
         "indented body line end"},
        {"35% is too far", {{"indented", 225}, {"body line"}, {"end", 50, 300}}, "indented|body line end"},
        {"a numbered item under an item's indented last line",
         {{"during command lookup.", 70}, {"2. If the name", 50}, {"is not found", 70, 300}},
         "during command lookup.|2. If the name is not found"},
        {"numbered items of one line each, at one indent",
         {{"1. the first item of the list"}, {"2) the second"}, {"(c) the third", 50, 300}},
         "1. the first item of the list|2) the second|(c) the third"},
        {"numbers that begin no item join",
         {{"see section"}, {"2.1 of the text and", 50}, {"10 more, then 2026. or", 50}, {"3.5 then", 50, 300}},
         "see section 2.1 of the text and 10 more, then 2026. or 3.5 then"},
        {"items numbered with an ideographic comma",
         {{"1\xE3\x80\x81\xE9\xA1\xB9\xE7\x9B\xAE\xEF\xBC\x9B", 50, 300},
          {"2\xE3\x80\x81\xE5\x85\xB7\xE4\xBD\x93\xEF\xBC\x9B", 50, 300}},
         "1\xE3\x80\x81\xE9\xA1\xB9\xE7\x9B\xAE\xEF\xBC\x9B|2\xE3\x80\x81\xE5\x85\xB7\xE4\xBD\x93\xEF\xBC\x9B"},
        {"a number wrapped from a full line reads on",
         {{"two problems: 1. the grid and", 50, 490}, {"2. the colours", 50, 300}},
         "two problems: 1. the grid and 2. the colours"},
        {"a line set in like a first line after a short line begins a paragraph",
         {{"the end of one.", 50, 440}, {"The next one", 70}, {"goes on here", 50, 300}},
         "the end of one.|The next one goes on here"},
        {"the same after lines joined above it",
         {{"one paragraph"}, {"ends here.", 50, 440}, {"The next one", 70}, {"goes on", 50, 300}},
         "one paragraph ends here.|The next one goes on"},
        {"an item's lines under its bullet go on",
         {{"\xE2\x80\xA2 an item of", 50, 440}, {"the list goes on", 62}, {"and ends", 62, 300}},
         "\xE2\x80\xA2 an item of the list goes on and ends"},
        {"and under its number",
         {{"1. an item of", 50, 440}, {"the list goes on", 64}, {"and ends", 64, 300}},
         "1. an item of the list goes on and ends"},
        {"a letter o before a blank is a bullet",
         {{"the list:", 50, 440}, {"o an item", 50}, {"o another", 50, 300}}, "the list:|o an item|o another"},
        {"a line beginning with a word in o goes on",
         {{"the routine returns the number of the first row added to the"}, {"object. Then"},
          {"or the next", 50, 300}},
         "the routine returns the number of the first row added to the object. Then or the next"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = column(c.lines);
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

// Entries of an index each end with their page, short of the column (its
// widest entry sets the edge at 300): the next entry's first word, too long
// to fit after it, made them look wrapped, and up to three entries ran on
// in one line; the widest entry ran on into the next. An entry wrapped after its comma, and prose whose line
// reaching the edge ends with a number after a comma, still join.
TEST_F(SectionMergeTest, IndexEntriesEndingWithTheirPageStayLinesOfTheirOwn)
{
    const struct {
        const char* what;
        std::vector<LineSpec> lines;
        const char* expected;
    } cases[] = {
        {"entries of one level",
         {{"\\extract command line option, 82", 92, 283},
          {"\\prove command line option, 65", 92, 278},
          {"\\realize command line option, 83", 92, 283},
          {"\\session-html option, 79", 92, 300}},
         "\\extract command line option, 82|\\prove command line option, 65|"
         "\\realize command line option, 83|\\session-html option, 79"},
        {"a sub-entry before an entry of the level above",
         {{"\\prove command line option, 64", 92, 278}, {"\\entry-L", 72, 118},
          {"\\session-html command line option,", 92, 300}},
         "\\prove command line option, 64|\\entry-L|\\session-html command line option,"},
        {"the widest entry, at the edge, before an entry of the level above",
         {{"\\command option, 82", 92, 300}, {"\\data, 31", 72, 130}, {"\\document option, 93", 92, 290}},
         "\\command option, 82|\\data, 31|\\document option, 93"},
        {"an entry wrapped after its comma",
         {{"\\session-html command line option,", 92, 300}, {"79", 112, 122}, {"\\entry-T", 72, 118}},
         "\\session-html command line option, 79|\\entry-T"},
        {"prose reaching the edge",
         {{"as counted in the years 2005, 2006", 50, 300}, {"written in full and then", 50, 300},
          {"the last one, 12", 50, 200}},
         "as counted in the years 2005, 2006 written in full and then the last one, 12"},
        {"the widest entry before an entry of the level above with sub-entries",
         {{"\\session-info command line option, 76", 92, 300}, {"\\entry--extra-config", 72, 160},
          {"\\why3 command line option, 61", 92, 250}},
         "\\session-info command line option, 76|\\entry--extra-config|\\why3 command line option, 61"},
        {"a short entry before an entry whose page wrapped",
         {{"\\realize command line option, 83", 92, 283}, {"\\session-html command line option,", 92, 300},
          {"79", 112, 122}},
         "\\realize command line option, 83|\\session-html command line option, 79"},
        {"prose under an indented first line",
         {{"We counted them in the years 2005, 2006", 70, 300}, {"and in the years after.", 50, 160}},
         "We counted them in the years 2005, 2006 and in the years after."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = column(c.lines);
        for (int64_t i = 0; i < col->count; ++i) {
            static_cast<WzDocxParagraph*>(col->objectAtIndex((int)i))->firstWordWidth = 90;
        }
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

// Items of a list, each behind a small picture bullet, the first as long
// as the column (the next one's first word would not fit after it): each
// item keeps a line of its own, whether the page's pictures were read
// (DOCX) or only their places noted (TXT). Without a picture before it the
// line reads on, as an item's wrapped line does; a picture as large as a
// figure beside the line, or one standing off left of it, begins nothing.
TEST_F(SectionMergeTest, ItemsBehindPictureBulletsKeepALineEach)
{
    const struct {
        const char* what;
        WzRect picture;  // beside the second line
        const char* expected;
    } cases[] = {
        {"a bullet", {{40, 107}, {5.4f, 5.4f}}, "Hardness of partitioning of haplotype matrices|Hardness of genotypes"},
        {"no picture", WzRectZero, "Hardness of partitioning of haplotype matrices Hardness of genotypes"},
        {"a figure", {{0, 90}, {48, 40}}, "Hardness of partitioning of haplotype matrices Hardness of genotypes"},
        {"far off left", {{5, 107}, {5.4f, 5.4f}}, "Hardness of partitioning of haplotype matrices Hardness of genotypes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxPage* page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
        page->skippedPictureFrames.push_back({{40, 93}, {5.4f, 5.4f}});
        if (c.picture.size.width > 0) page->skippedPictureFrames.push_back(c.picture);
        section->page = page;
        WzArray* col = column({{"Hardness of partitioning of haplotype matrices", 50, 300}, {"Hardness of genotypes", 50, 200}});
        for (int64_t i = 0; i < col->count; ++i) {
            static_cast<WzDocxParagraph*>(col->objectAtIndex((int)i))->firstWordWidth = 90;
        }
        EXPECT_EQ(merged(col), c.expected);
        col->release();
        section->page = nullptr;
        page->release();
    }
}

// A list whose numbers stand apart from their text, set smaller (a slide's
// numbers, each in a ball of its own, a tab's width before the text): an
// item whose line ends at the column's widest line was taken as wrapped,
// and the next item ran on after it. Items begin where the number and the
// text line up with the item above, or where the number stands out left of
// the item's wrapped line; a number set apart elsewhere, or at the text's
// size (a figure beside a word, GridRowsStayParagraphsOfTheirOwn), is a
// word of the text. Centred affiliations under a title, each opening with
// its raised note mark, ran on the same way where one was the widest line.
TEST_F(SectionMergeTest, ItemsWhoseMarksStandApartBeginParagraphs)
{
    const auto item = [](const char* mark, const char* text, float right, float x = 38) {
        return Row{{mark, x, x + 3.4f, 8}, {text, 50.2f, right, 11}};
    };
    const struct {
        const char* what;
        std::vector<Row> rows;
        const char* expected;
    } cases[] = {
        {"numbers at one place",
         {item("2", "Build a matrix with a column for each vertex.", 302), item("3", "For each edge of G", 244),
          item("4", "The submatrix enforces that", 250)},
         "2\tBuild a matrix with a column for each vertex.|3\tFor each edge of G|4\tThe submatrix enforces that"},
        {"an item's wrapped line stays with it, the next item begins",
         {item("\xE2\x80\x93", "The submatrix enforces that the columns lie in", 302),
          Row{{"perfect phylogenies.", 50.2f, 139, 11}}, item("5", "Next item", 120)},
         "\xE2\x80\x93 The submatrix enforces that the columns lie in perfect phylogenies.|5\tNext item"},
        {"centred lines opening with raised note marks counting up",
         {Row{{"3", 150, 153, 6, 2.5f}, {"International Computer Science Institute, Berkeley, USA", 153, 350, 8}},
          Row{{"4", 200, 203, 6, 2.5f}, {"Tel-Aviv University, Israel", 203, 300, 8}}},
         "3International Computer Science Institute, Berkeley, USA|4Tel-Aviv University, Israel"},
        {"raised marks that do not count up",
         {Row{{"3", 150, 153, 6, 2.5f}, {"International Computer Science Institute, Berkeley, USA", 153, 350, 8}},
          Row{{"5", 200, 203, 6, 2.5f}, {"Tel-Aviv University, Israel", 203, 300, 8}}},
         "3International Computer Science Institute, Berkeley, USA 5Tel-Aviv University, Israel"},
        {"a number set apart inside prose",
         {Row{{"the number of apples counted was", 50, 302, 11}},
          Row{{"12", 50, 62, 8}, {"and more of them", 68, 200, 11}}},
         "the number of apples counted was 12 and more of them"},
        {"notes read from the right, each mark ending its line",
         {Row{{"http://unicode.org/versions/Unicode6.0.0", 267.7f, 468.5f, 9.5f}, {"\xD9\xA1", 483, 486, 7.2f}},
          Row{{"http://ar.wikipedia.org/wiki/", 277.7f, 468.5f, 9.5f}, {"\xD9\xA2", 482.6f, 486, 7.2f}}},
         "http://unicode.org/versions/Unicode6.0.0\t\xD9\xA1|http://ar.wikipedia.org/wiki/\t\xD9\xA2"},
        {"notes of a right-to-left text marked in Latin figures",
         {Row{{"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 300, 468.5f, 9.5f}, {"1", 483, 486, 7.2f}},
          Row{{"\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", 320, 468.5f, 9.5f}, {"2", 483, 486, 7.2f}}},
         "1\t\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9|2\t\xD7\x9D\xD7\x9C\xD7\x95\xD7\xA2"},
        {"smaller figures ending left-to-right lines (a margin's line numbers)",
         {Row{{"the first line of a numbered paragraph", 50, 450, 10}, {"5", 470, 474, 7}},
          Row{{"and the second line of that paragraph", 50, 450, 10}, {"6", 470, 474, 7}}},
         "the first line of a numbered paragraph 5 and the second line of that paragraph 6"},
        {"right-to-left notes whose texts end at other places",
         {Row{{"http://unicode.org/versions/Unicode6.0.0", 267.7f, 468.5f, 9.5f}, {"\xD9\xA1", 483, 486, 7.2f}},
          Row{{"http://ar.wikipedia.org/wiki/", 277.7f, 462, 9.5f}, {"\xD9\xA2", 482.6f, 486, 7.2f}}},
         "http://unicode.org/versions/Unicode6.0.0 \xD9\xA1 http://ar.wikipedia.org/wiki/ \xD9\xA2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mergedRows(c.rows), c.expected);
    }
}

// Lines join only where the page flows them on: a line whose next line's
// first word, after a blank, would have fitted before the column's widest
// line ended there. Measured against the group's own widest line, a
// listing's and a column of formulas' lines seemed full and were joined and
// rewrapped. Each case ends with a line of the prose around it, which sets
// the column's edge at 495.
TEST_F(SectionMergeTest, LinesEndingShortOfTheColumnStayLines)
{
    struct Line {
        const char* text;
        float x, right, firstWord;
        const char* font = "Times-Roman";
    };
    const Line prose = {"the prose around it", 50, 495, 20};
    const struct {
        const char* what;
        std::vector<Line> lines;
        bool inCell;
        const char* expected;
    } cases[] = {
        {"a listing", {{"na = length(a); nb =", 50, 300, 60}, {"length(b);", 50, 260, 40}, {"y = x;", 50, 320, 30}, prose},
         false, "na = length(a); nb =|length(b);|y = x;|the prose around it"},
        {"a listing stepping in",
         {{"for (i in 1:n) {", 50, 160, 30}, {"s <- s + i", 70, 150, 30}, {"}", 50, 56, 5}, prose}, false,
         "for (i in 1:n) {|s <- s + i|}|the prose around it"},
        {"a column of short formulas", {{"aL = Ra / R", 50, 120, 20}, {"uS = U / S", 50, 118, 20}, prose}, false,
         "aL = Ra / R|uS = U / S|the prose around it"},
        {"a code line over a shorter one", {{"int main(void) {", 50, 160, 40}, {"return 0;", 50, 120, 30}, prose},
         false, "int main(void) {|return 0;|the prose around it"},
        {"prose flowing at the column's edge",
         {{"one two", 50, 480, 20}, {"three four", 50, 490, 20}, {"five six", 50, 300, 20}, prose}, false,
         "one two three four five six|the prose around it"},
        {"justified narrower than the column",
         {{"one two", 50, 400, 20}, {"three four", 50, 400.3f, 20}, {"five six", 50, 250, 20}, prose}, false,
         "one two three four five six|the prose around it"},
        {"labels of one length in a fixed-pitch face",
         {{"part(,ZK)", 294, 353, 59, "Courier New"}, {"part(,CR)", 294, 353, 59, "Courier New"},
          {"part(,L)", 294, 347, 53, "Courier New"}, prose}, false, "part(,ZK)|part(,CR)|part(,L)|the prose around it"},
        {"a fixed-pitch line reaching the column's edge",
         {{"# mapping flip-flops to cells", 50, 495, 60, "DejaVu Sans Mono"},
          {"dfflibmap -liberty cells.lib", 50, 300, 60, "DejaVu Sans Mono"}}, false,
         "# mapping flip-flops to cells|dfflibmap -liberty cells.lib"},
        {"a sans face named for its maker's code flows",
         {{"one two", 50, 495, 20, "Source Sans Pro"}, {"three four", 50, 300, 20, "Source Sans Pro"}}, false,
         "one two three four"},
        {"a cell's lines wrap at their own widest", {{"aL = Ra / R", 50, 120, 20}, {"uS = U / S", 50, 118, 20}},
         true, "aL = Ra / R uS = U / S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        section->sectionArea = c.inCell ? WzDocx_SectionArea_TableCell : WzDocx_SectionArea_Page;
        std::vector<LineSpec> specs;
        for (const Line& l : c.lines) specs.push_back({l.text, l.x, l.right});
        WzArray* col = column(specs);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            auto* p = static_cast<WzDocxParagraph*>(col->objectAtIndex((int)i));
            p->firstWordWidth = c.lines[i].firstWord;
            WzArray* runs = p->firstRunTextLine()->runTextArray;
            for (int64_t j = 0; j < runs->count; ++j) {
                auto* run = static_cast<WzDocxRunText*>(runs->objectAtIndex((int)j));
                run->rProperty.fontName.assign(c.lines[i].font);
                run->rProperty.ascii.assign(c.lines[i].font);
            }
        }
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

// A heading set bold under the last line of a paragraph starts a paragraph
// even where that line reached the column's edge; joined, the word
// processor wrapped the paragraph anew and the heading ran on after it.
TEST_F(SectionMergeTest, ABoldLineAfterASentenceStartsAParagraph)
{
    const float bodyHeight = 12;
    const struct {
        const char* what;
        std::vector<LineSpec> lines;
        const char* expected;
    } cases[] = {
        {"a bold heading under a full line ending in a full stop",
         {{"the last line of it ends here."}, {"Bold heading", 50, 150, 0, bodyHeight, true}},
         "the last line of it ends here.|Bold heading"},
        {"under an ideographic full stop",
         {{"\xE4\xB8\x8D\xE5\xBE\x97\xE5\x88\x86\xE3\x80\x82"},
          {"(\xE4\xBA\x8C)\xE8\xAF\x84\xE5\x88\x86:", 50, 150, 0, bodyHeight, true}},
         "\xE4\xB8\x8D\xE5\xBE\x97\xE5\x88\x86\xE3\x80\x82|(\xE4\xBA\x8C)\xE8\xAF\x84\xE5\x88\x86:"},
        {"and under a question mark with a blank after it",
         {{"does it end here? "}, {"Bold heading", 50, 150, 0, bodyHeight, true}},
         "does it end here? |Bold heading"},
        {"a plain line after a full stop reads on",
         {{"one sentence ends."}, {"Another begins"}, {"end", 50, 300}}, "one sentence ends. Another begins end"},
        {"a bold phrase wrapped from a line that does not end a sentence reads on",
         {{"words before a"}, {"bold phrase", 50, 450, 0, bodyHeight, true}, {"end", 50, 300}},
         "words before a bold phrase end"},
        {"bold sentences read on",
         {{"Bold sentence one.", 50, 450, 0, bodyHeight, true}, {"Bold goes on", 50, 450, 0, bodyHeight, true},
          {"end", 50, 300}},
         "Bold sentence one. Bold goes on end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = column(c.lines);
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

// A paragraph of one line set in as a first line is, over the indented
// first line of the next paragraph: the two lines begin at one place and end
// at the column's edge, and the line after them starts at the column's left
// edge. Read as one group, the two first lines made a paragraph set right
// and the next paragraph's text began indented under them.
TEST_F(SectionMergeTest, AOneLineParagraphSetInOverTheNextOnesFirstLineStandsAlone)
{
    const struct {
        const char* what;
        std::vector<LineSpec> lines;
        const char* expected;
    } cases[] = {
        {"a sentence of one line over the next paragraph",
         {{"One line ends here.", 65, 450}, {"Next starts", 65, 450}, {"and goes on", 50, 450}, {"to end.", 50, 300}},
         "One line ends here.|Next starts and goes on to end."},
        {"a question ends it too",
         {{"Does it end here?", 65, 450}, {"Next starts", 65, 450}, {"and goes on", 50, 450}},
         "Does it end here?|Next starts and goes on"},
        {"a line that does not end a sentence reads on",
         {{"words go on", 65, 450}, {"and on", 65, 450}, {"to the end", 50, 450}}, "words go on and on to the end"},
        {"a line under it at the same place reads on",
         {{"One line ends here.", 65, 450}, {"Next starts", 65, 450}, {"and goes on", 65, 450}},
         "One line ends here. Next starts and goes on"},
        {"a paragraph's indented first line over its second",
         {{"First line ends here.", 65, 450}, {"and goes on", 50, 450}, {"to end.", 50, 300}},
         "First line ends here. and goes on to end."},
        {"a line under it that begins a list item",
         {{"One line ends here.", 65, 450}, {"Next starts", 65, 450}, {"1. An item", 50, 450}},
         "One line ends here. Next starts|1. An item"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = column(c.lines);
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

// In a table cell, whose column is the cell itself, a sentence that ends
// short of the cell by more than the next line's first word and a line
// height ended its paragraph: joined, the word processor moved the next
// line's words up after it. A page's column is taken from its text and may
// be wider than its lines, so there the lines join as before.
TEST_F(SectionMergeTest, ASentenceEndingShortInACellEndsItsParagraph)
{
    const struct {
        const char* what;
        bool inCell;
        std::vector<LineSpec> lines;
        const char* expected;
    } cases[] = {
        {"ended short in a cell", true, {{"the sum is sixty points.", 50, 400}, {"Beyond that, add", 50, 300}},
         "the sum is sixty points.|Beyond that, add"},
        {"ended within a word and a line of the cell's edge", true,
         {{"the sum is sixty points.", 50, 470}, {"Beyond that, add", 50, 300}},
         "the sum is sixty points. Beyond that, add"},
        {"short but no sentence ends", true, {{"the sum is sixty points", 50, 400}, {"beyond that, add", 50, 300}},
         "the sum is sixty points beyond that, add"},
        {"ended short on a page", false, {{"the sum is sixty points.", 50, 400}, {"Beyond that, add", 50, 300}},
         "the sum is sixty points. Beyond that, add"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        section->sectionArea = c.inCell ? WzDocx_SectionArea_TableCell : WzDocx_SectionArea_Page;
        WzArray* col = column(c.lines);
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

// A line whose runs stand more than three line heights apart (a running
// head with its page number at the far end) is set by its gaps: the heading
// under it does not wrap on from it, nor does a body line join such a row.
TEST_F(SectionMergeTest, LinesSetByWideGapsStayOutOfWrappedParagraphs)
{
    const auto twoRuns = [this](const char* a, const char* b, float yBase) {
        WzDocxRunTextLine* line = newLine({newRun({a, 50, 200, yBase, scan, scan, 12, 12}),
                                           newRun({b, 440, 450, yBase, scan + 1, scan + 1, 12, 12})});
        scan += 2;
        return paragraphOfLine(line);
    };
    const auto count = [this](WzArray* in) {
        WzArray* out = section->mergeParagraphsIfNeed(in);
        const int64_t n = out->count;
        out->release();
        return n;
    };
    // A running head over a heading and a body line: the two below join.
    WzArray* col = new WzArray();
    WzDocxParagraph* parts[] = {twoRuns("Robust speech recognition", "23", 100),
                                paragraph({{"Section heading of the page", 50, 450, 114}}),
                                paragraph({{"and its body", 50, 300, 128}})};
    for (WzDocxParagraph* part : parts) {
        col->addObject(part);
        part->release();
    }
    EXPECT_EQ(count(col), 2);
    col->release();
    // A body line over a row with its figure at the far end: apart.
    col = new WzArray();
    WzDocxParagraph* rows[] = {paragraph({{"wrapped body text of a", 50, 450, 100}}), twoRuns("row label", "12.5", 114)};
    for (WzDocxParagraph* row : rows) {
        col->addObject(row);
        row->release();
    }
    EXPECT_EQ(count(col), 2);
    col->release();
}

// Rows of a grid of numbers (cells parted by gaps wider than a tab stands
// for, at the same places row after row) stay a paragraph each, which a
// word processor lays out with tab stops; running text and rows that line
// up only in part join as before.
TEST_F(SectionMergeTest, GridRowsStayParagraphsOfTheirOwn)
{
    // Seven cells 60 points apart, ending 50 points after their start
    // (gaps of 10 points: 4 blanks); `narrower` moves their left edges
    // right, `moved` the whole row.
    const auto cells = [](const char* a, const char* b, const char* c, float narrower = 0, float moved = 0) {
        Row row;
        const char* texts[] = {a, b, c, a, b, c, a};
        for (int k = 0; k < 7; ++k)
            row.push_back({texts[k], 50 + 60.0f * k + narrower + moved, 100 + 60.0f * k + moved});
        return row;
    };
    const Row prose = {{"words", 50, 80}, {"set", 82.5f, 100}, {"as", 102.5f, 115}, {"running", 117.5f, 160},
                       {"text", 162.5f, 450}};
    const struct {
        const char* what;
        std::vector<Row> rows;
        const char* expected;
    } cases[] = {
        {"rows of left-aligned numbers",
         {cells("1", "22", "333"), cells("4444", "5", "66"), cells("7", "8", "9")},
         "1\t22\t333\t1\t22\t333\t1|4444\t5\t66\t4444\t5\t66\t4444|7\t8\t9\t7\t8\t9\t7"},
        {"rows of right-aligned numbers", {cells("1", "22", "333", 15), cells("4444", "5", "66", 5)},
         "1\t22\t333\t1\t22\t333\t1|4444\t5\t66\t4444\t5\t66\t4444"},
        {"the last row joins no text below it", {cells("1", "2", "3"), cells("4", "5", "6"), prose, prose},
         "1\t2\t3\t1\t2\t3\t1|4\t5\t6\t4\t5\t6\t4|words set as running text words set as running text"},
        {"running text joins", {prose, prose}, "words set as running text words set as running text"},
        {"two cells a line are no grid",
         {{{"label", 50, 90}, {"value", 110, 450}}, {{"label", 50, 90}, {"value", 110, 450}}},
         "label value label value"},
        {"but for two columns of figures, under a heading",
         {{{"CF", 50, 60}, {"Min", 80, 97}}, {{"80.0", 50, 66}, {"149.12", 72, 97}},
          {{"61.4", 50, 66}, {"114.43", 72, 97}}, {{"28.4", 50, 66}, {"52.9", 81, 97}},
          {{"words", 50, 66}, {"below", 72, 450}}},
         "CF\tMin|80.0\t149.12|61.4\t114.43|28.4\t52.9|words\tbelow"},
        {"and a figure beside a word joins", {{{"12", 50, 66}, {"apples", 72, 450}}, {{"3", 50, 66}, {"pears", 72, 450}}},
         "12 apples 3 pears"},
        {"two columns of Arabic-Indic figures",
         {{{"\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3", 219.2f, 274.5f}, {"\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3", 286.7f, 356.7f}},
          {{"\xD9\xA1\xD9\xA1\xD9\xA1\xD9\xA1", 225.7f, 274.8f}, {"\xD9\xA1\xD9\xA1\xD9\xA1\xD9\xA1", 286.7f, 356.7f}},
          {{"\xDB\xB8\xDB\xB8\xDB\xB8\xDB\xB8", 211.8f, 274.8f}, {"\xDB\xB8\xDB\xB8\xDB\xB8\xDB\xB8", 286.7f, 356.7f}}},
         "\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3\t\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3|\xD9\xA1\xD9\xA1\xD9\xA1\xD9\xA1\t"
         "\xD9\xA1\xD9\xA1\xD9\xA1\xD9\xA1|\xDB\xB8\xDB\xB8\xDB\xB8\xDB\xB8\t\xDB\xB8\xDB\xB8\xDB\xB8\xDB\xB8"},
        {"but Arabic words beside figures join",
         {{{"\xD9\xA1\xD9\xA2", 219.2f, 274.5f}, {"\xD8\xB3\xD9\x86\xD8\xA9", 286.7f, 450}},
          {{"\xD9\xA3\xD9\xA4", 219.2f, 274.5f}, {"\xD8\xB3\xD9\x86\xD8\xA9", 286.7f, 450}}},
         "\xD8\xA9\xD9\x86\xD8\xB3 \xD9\xA1\xD9\xA2 \xD8\xA9\xD9\x86\xD8\xB3 \xD9\xA3\xD9\xA4"},
        {"a row with a cell less joins",
         {cells("1", "2", "3"), {{"1", 50, 90}, {"2", 110, 150}, {"3", 170, 450}}},
         "1 2 3 1 2 3 1 1 2 3"},
        {"gaps at other places join",
         {cells("1", "2", "3"), cells("1", "2", "3", 0, -25)},
         "1 2 3 1 2 3 1 1 2 3 1 2 3 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mergedRows(c.rows), c.expected);
    }
}

// Rows of a list of options, each with its runs at the places of the row
// above and all as long, end at one edge as a justified paragraph's lines
// do: each stays a line of its own. Lines whose runs begin elsewhere, that
// hold too few runs to show a layout, or that differ in one word only,
// join as before.
TEST_F(SectionMergeTest, RowsSetAlikeStayLinesOfTheirOwn)
{
    const auto option = [](const char* flag, const char* range, float shift = 0) {
        return Row{{flag, 42.5f, 69}, {"for", 72.2f + shift, 85.8f + shift}, {range, 88.9f + shift, 190}};
    };
    const struct {
        const char* what;
        std::vector<Row> rows;
        const char* expected;
    } cases[] = {
        {"rows of a list",
         {option("-n 5", "thresholds 0.7 - 1.0"), option("-n 4", "thresholds 0.6 - 0.7"),
          option("-n 3", "thresholds 0.5 - 0.6"), option("-n 2", "thresholds 0.4 - 0.5")},
         "-n 5 for thresholds 0.7 - 1.0|-n 4 for thresholds 0.6 - 0.7|-n 3 for thresholds 0.5 - 0.6|"
         "-n 2 for thresholds 0.4 - 0.5"},
        {"runs at other places join",
         {option("lines of", "a paragraph set"), option("wider or", "narrower blanks", 2.5f),
          option("line by", "line as it goes", -1.5f)},
         "lines of for a paragraph set wider or for narrower blanks line by for line as it goes"},
        {"one sentence again but for a word joins",
         {{{"Line", 42.5f, 60}, {"1", 62.5f, 68}, {"of", 70.5f, 80}, {"a", 82.5f, 88}, {"paragraph.", 90.5f, 190}},
          {{"Line", 42.5f, 60}, {"2", 62.5f, 68}, {"of", 70.5f, 80}, {"a", 82.5f, 88}, {"paragraph.", 90.5f, 190}},
          {{"Line", 42.5f, 60}, {"3", 62.5f, 68}, {"of", 70.5f, 80}, {"a", 82.5f, 88}, {"paragraph.", 90.5f, 190}}},
         "Line 1 of a paragraph. Line 2 of a paragraph. Line 3 of a paragraph."},
        {"two runs a line join",
         {{{"-n 5", 42.5f, 69}, {"thresholds 0.7", 72.2f, 190}}, {{"-n 4", 42.5f, 69}, {"thresholds 0.6", 72.2f, 190}},
          {{"-n 3", 42.5f, 69}, {"thresholds 0.5", 72.2f, 190}}},
         "-n 5 thresholds 0.7 -n 4 thresholds 0.6 -n 3 thresholds 0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mergedRows(c.rows), c.expected);
    }
}

// The rows of a displayed system of equations, all ending at one right
// edge as justified lines do, have their signs and indices in columns: each
// row stays a line of its own (joined, they flowed on as text and the
// letter beginning a row ended the row above). Wrapped lines whose pieces
// begin at one place only here and there join as before.
TEST_F(SectionMergeTest, RowsOfAnAlignedFormulaStayLinesOfTheirOwn)
{
    using Row = std::vector<std::pair<const char*, float>>;  // pieces: text and left edge
    const float right = 355.6f;
    // The pieces of "p = x1 + x2 + x3" and of its next rows, set as a
    // page sets them: the sign and every index and plus in one column.
    const Row p = {{"p", 255.9f}, {"=", 263.81f}, {"x", 285.63f}, {"1", 291.86f}, {"+", 299.02f},
                   {"x", 315.38f}, {"2", 321.62f}, {"+", 328.77f}, {"x", 345.14f}, {"3", 351.37f}};
    const Row q = {{"q", 256.12f}, {"=", 263.81f}, {"10x", 274.72f}, {"1", 291.86f}, {"+", 299.02f},
                   {"4x", 309.93f}, {"2", 321.62f}, {"+", 328.77f}, {"5x", 339.68f}, {"3", 351.37f}};
    const Row r = {{"r", 256.16f}, {"=", 263.81f}, {"2x", 280.17f}, {"1", 291.86f}, {"+", 299.02f},
                   {"2x", 309.93f}, {"2", 321.62f}, {"+", 328.77f}, {"6x", 339.68f}, {"3", 351.37f}};
    // Words of wrapped lines, two of them beginning where words above do.
    const Row words1 = {{"one", 50}, {"two", 80}, {"three", 120}, {"four", 170}, {"five", 230}, {"six", 300}};
    const Row words2 = {{"seven", 50}, {"eight", 96}, {"nine", 120}, {"ten", 160}, {"eleven", 230}, {"end", 310}};
    const Row words3 = {{"and", 50}, {"so", 75}, {"on", 120}, {"they", 150}, {"went", 230}, {"home", 290}};
    // A phrase said again: its pieces begin where the same words stand;
    // and lines told apart by a figure of the same width.
    const Row phrase = {{"Page", 50}, {"read", 80}, {"a", 110}, {"Page", 120}, {"read", 150}, {"a", 180}};
    const auto numbered = [](const char* number) {
        return Row{{"Line", 50}, {number, 75}, {"of", 85}, {"a", 100}, {"paragraph", 110}, {"apart.", 170}};
    };
    // Lines set glyph by glyph, four glyphs of thirty beginning where
    // glyphs above do.
    Row glyphs1, glyphs2;
    for (int k = 0; k < 30; ++k) {
        glyphs1.push_back({"a", 50 + 10.0f * k});
        glyphs2.push_back({"b", 50 + 10.0f * k + (k % 7 == 3 ? 0 : 4.5f)});
    }
    const struct {
        const char* what;
        std::vector<Row> rows;
        int64_t paragraphs;
    } cases[] = {
        {"a system of equations", {p, q, r}, 3},
        {"words beginning at one place by chance", {words1, words2, words3}, 1},
        {"glyphs beginning at one place by chance", {glyphs1, glyphs2, glyphs1}, 1},
        {"a phrase said again line after line", {phrase, phrase, phrase}, 1},
        {"numbered lines of one phrase", {numbered("1"), numbered("2"), numbered("3")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = new WzArray();
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const Row& row = c.rows[i];
            const float yBase = 100 + 14 * static_cast<float>(i);
            std::vector<WzDocxRunText*> runs;
            for (size_t k = 0; k < row.size(); ++k) {
                const float end = k + 1 < row.size() ? row[k + 1].second - 2 : right;
                runs.push_back(newRun({row[k].first, row[k].second, end, yBase, scan, scan, 10, 12}));
                ++scan;
            }
            WzDocxParagraph* para = paragraphOfLine(newLine(runs));
            col->addObject(para);
            para->release();
        }
        WzArray* out = section->mergeParagraphsIfNeed(col);
        EXPECT_EQ(out->count, c.paragraphs);
        out->release();
        col->release();
    }
}

// A line the PDF cuts at the page's edge, or whose text runs past its
// column, was not wrapped there: it stays one line, and the line under it
// (here one beginning with a small letter after a hyphen, which a wrapped
// word would join) begins a paragraph of its own.
TEST_F(SectionMergeTest, ALineRunningOutOfItsColumnStaysALineOfItsOwn)
{
    section->sectProperty.pgSz.width = 500;
    const struct {
        const char* what;
        std::vector<LineSpec> lines;
        const char* expected;
    } cases[] = {
        {"cut at the page's edge", {{"$ program --output=/var/lib/records-", 50, 499}, {"record = 28", 50, 200}},
         "$ program --output=/var/lib/records-|record = 28"},
        {"past the page's edge", {{"one two three", 50, 520}, {"four five six"}, {"seven", 50, 200}},
         "one two three|four five six seven"},
        {"past its column", {{"one two three", 50, 480}, {"four five six", 50, 455}, {"seven", 50, 200}},
         "one two three|four five six seven"},
        {"a wrapped paragraph still joins", {{"one two", 50, 480}, {"three four", 50, 480}, {"five six", 50, 300}},
         "one two three four five six"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = column(c.lines);
        if (std::string(c.what) == "past its column") {
            for (int64_t i = 0; i < col->count; ++i)
                static_cast<WzDocxParagraph*>(col->objectAtIndex((int)i))->columnFrame = {{0, 0}, {460, 700}};
        }
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

TEST_F(SectionMergeTest, ALineFurtherBelowThanTheLinesUnderItBeginsTheirParagraph)
{
    // Full lines 12 points apart under a line further above them (a note or
    // a heading's line over a paragraph): the second line starts the
    // paragraph of the lines under it.  Where the lines keep their pitch,
    // or it differs by two points or less (here one), or no line lies under
    // the second, the lines join as before.
    const struct {
        const char* what;
        std::vector<float> bases;
        const char* expected;
    } cases[] = {
        {"a blank line's gap above", {100, 122, 134, 146}, "one two|three four five six seven"},
        {"one pitch", {100, 112, 124, 136}, "one two three four five six seven"},
        {"pitches a point apart", {100, 113, 125, 137}, "one two three four five six seven"},
        {"no line under the second", {100, 122}, "one two three four"},
    };
    const char* texts[] = {"one two", "three four", "five six", "seven"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = new WzArray();
        for (size_t i = 0; i < c.bases.size(); ++i) {
            // Each paragraph 12 high, the space above it before it (above
            // the first as much as above the second).
            const bool last = i + 1 == c.bases.size();
            WzDocxParagraph* p = paragraph({{texts[i], 50, last ? 300.0f : 450.0f, c.bases[i]}}, 12);
            p->yBefore = c.bases[i == 0 ? 1 : i] - c.bases[i == 0 ? 0 : i - 1] - 12;
            col->addObject(p);
            p->release();
        }
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

TEST_F(SectionMergeTest, ALineUnderItsParagraphDoesNotCentreWithAShortLineFurtherBelow)
{
    // A note of two lines (its label standing out left of them) over the
    // page's folio, centred further below: the note's second line, whose
    // middle falls under the folio's, stays with the note and the folio
    // stays a line of its own. Centred with it, the line left its edge and
    // dropped to the folio's pitch; set left with the folio hanging as its
    // second line, it dropped the same. A short centred line at the pitch
    // of the lines above, or with no line above, joins as before.
    const LineSpec note = {"4 Satellites near the edge have their names", 20, 470, 745};
    const struct {
        const char* what;
        std::vector<LineSpec> lines;
        float firstGap; // the space above the first line
        const char* expected;
    } cases[] = {
        {"a note's last line over the folio",
         {note, {"printed above the square.", 34, 489, 756.7f}, {"31", 255, 268, 783}}, 0,
         "4 Satellites near the edge have their names|printed above the square.|31"},
        {"at the pitch of the line above",
         {note, {"printed above the square.", 34, 489, 756.7f}, {"31", 255, 268, 768.4f}}, 0,
         "4 Satellites near the edge have their names|printed above the square. 31"},
        {"no line above, as far above as the short line is below",
         {{"printed above the square.", 34, 489, 756.7f}, {"31", 255, 268, 783}}, 14.3f,
         "printed above the square. 31"},
        // Ending short of the folio's middle, the pair was set left with
        // the folio hanging far right as its second line.
        {"a note's last line ending short over the folio",
         {{"4 Satellites near the edge have their names", 58, 305.8f, 745},
          {"printed above the square.", 71.2f, 469.7f, 756.7f},
          {"31", 293.2f, 304.3f, 783}}, 0,
         "4 Satellites near the edge have their names|printed above the square.|31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = new WzArray();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // Each paragraph 12 high, the gap to the line above before it.
            WzDocxParagraph* p = paragraph({c.lines[i]}, 12);
            p->yBefore = i == 0 ? c.firstGap : c.lines[i].yBase - c.lines[i - 1].yBase - 12;
            // The short line keeps the room under it to the page's foot.
            if (i + 1 == c.lines.size()) p->yAfter = 14.5f;
            col->addObject(p);
            p->release();
        }
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

TEST_F(SectionMergeTest, LinesFurtherApartThanDoubleSpacingStayParagraphsOfTheirOwn)
{
    // Two lines whose base lines lie more than two and a half times their
    // height apart are no lines of one paragraph (a diagram's labels, each
    // in a box of its own, one under the other): joined, they read as one
    // label. Lines as far apart as double-spaced text sets them, or closer,
    // join as before.
    const struct {
        const char* what;
        std::vector<LineSpec> lines;
        const char* expected;
    } cases[] = {
        {"a diagram's labels three lines apart",
         {{"PAGE CACHE", 302.8f, 350.6f, 510.2f, 7.5f}, {"FILE SYSTEM", 302.5f, 351.2f, 532.8f, 7.5f}},
         "PAGE CACHE|FILE SYSTEM"},
        {"a title over its date",
         {{"User Guide of the Library", 50, 450, 100, 12}, {"April 21, 2019", 50, 300, 132, 12}},
         "User Guide of the Library|April 21, 2019"},
        {"double-spaced lines",
         {{"words of a paragraph set", 50, 450, 100, 12}, {"double spaced", 50, 300, 128.8f, 12}},
         "words of a paragraph set double spaced"},
        {"labels at a line's pitch",
         {{"PAGE CACHE", 302.8f, 350.6f, 510.2f, 7.5f}, {"FILE SYSTEM", 302.5f, 351.2f, 519.2f, 7.5f}},
         "PAGE CACHE FILE SYSTEM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = new WzArray();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // Each paragraph as high as its line, the gap between the lines
            // before it (before the first as much as before the second).
            const float h = c.lines[i].height;
            WzDocxParagraph* p = paragraph({c.lines[i]}, h);
            p->yBefore = c.lines[1].yBase - c.lines[0].yBase - h;
            col->addObject(p);
            p->release();
        }
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
}

TEST_F(SectionMergeTest, AJustifiedParagraphEndsWhereItsLinesTextEnds)
{
    // The column ends at 500; each full line's run ends with a blank 3 wide
    // (a quarter of its 12-point type), its text at 447.  A reader spreads a
    // justified line to the right indent, so the indent is where the text
    // ends; a ragged paragraph, and one in a font standing in at the page's
    // widths, keeps room to spare so that a reader does not wrap it sooner.
    const struct {
        const char* what;
        WzDocx_PPr_JC jc;
        bool standIn;
        float right;
    } cases[] = {
        {"justified", WzDocx_PPr_JC_Both, false, 53},
        {"justified in a standing-in font", WzDocx_PPr_JC_Both, true, 47},
        {"distributed", WzDocx_PPr_JC_Distribute, false, 53},
        {"ragged", WzDocx_PPr_JC_Left, false, 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* group = new WzArray();
        const LineSpec lines[] = {{"words of a line ", 50, 450, 100}, {"words of a line ", 50, 450, 114},
                                  {"the last", 50, 300, 128}};
        for (const LineSpec& l : lines) {
            WzDocxParagraph* p = paragraph({l});
            auto* line = static_cast<WzDocxRunTextLine*>(p->lineArray->firstObject());
            static_cast<WzDocxRunText*>(line->runTextArray->firstObject())->spacedToPageWidth = c.standIn;
            group->addObject(p);
            p->release();
        }
        WzDocxParagraph* out = section->mergeParagraphs(group, c.jc);
        EXPECT_FLOAT_EQ(out->pProperty.ind.right, c.right);
        EXPECT_EQ(out->pProperty.jc, c.jc);
        out->release();
        group->release();
    }
}

TEST_F(SectionMergeTest, AJustifiedParagraphKeepsRoomOnlyWhereAStandInSetsMostOfALine)
{
    // As above, each full line "words of a " and "line " with its text
    // ending at 447 in a column ending at 500, but in two runs of which one
    // may be in a font standing in for the page's at the page's widths.  A
    // reader may set such a run wider than measured; a word or a symbol of
    // a formula is too little of a line for that to push the line's last
    // word down, so the paragraph ends where its lines' text ends; a line
    // set mostly in the stand-in keeps the room to spare.
    const struct {
        const char* what;
        bool wordsStandIn;
        bool lastStandsIn;
        int lineStandingIn;  // -1: every line
        float right;
    } cases[] = {
        {"the last word of every line", false, true, -1, 53},
        {"most of every line", true, false, -1, 47},
        {"most of one line", true, false, 1, 47},
        {"all of every line", true, true, -1, 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* group = new WzArray();
        const float bases[] = {100, 114};
        for (int k = 0; k < 2; ++k) {
            const bool standing = c.lineStandingIn < 0 || c.lineStandingIn == k;
            WzDocxRunText* words = newRun({"words of a ", 50, 400, bases[k], scan, scan, 12, 12});
            WzDocxRunText* last = newRun({"line ", 400, 450, bases[k], scan, scan + 1, 12, 12});
            words->spacedToPageWidth = standing && c.wordsStandIn;
            last->spacedToPageWidth = standing && c.lastStandsIn;
            scan += 2;
            WzDocxParagraph* p = paragraphOfLine(newLine({words, last}));
            group->addObject(p);
            p->release();
        }
        WzDocxParagraph* end = paragraph({{"the last", 50, 300, 128}});
        group->addObject(end);
        end->release();
        WzDocxParagraph* out = section->mergeParagraphs(group, WzDocx_PPr_JC_Both);
        EXPECT_FLOAT_EQ(out->pProperty.ind.right, c.right);
        EXPECT_EQ(out->pProperty.jc, WzDocx_PPr_JC_Both);
        out->release();
        group->release();
    }
}

TEST_F(SectionMergeTest, CentredAndRightAlignedParagraphsKeepTheirTextWhereThePageHasIt)
{
    // The column runs from 0 to 500; the widest line's run ends with a blank
    // 3 wide (a quarter of its 12-point type), its text 3 points before the
    // run.  A reader lets that blank hang past the right indent, so the room
    // past the text is the blank and the 3 points kept for a reader whose
    // words come out wider: it goes half to each side of centred lines, all
    // to the left of right-aligned ones, as far as the left indent reaches;
    // the lines keep their width.
    const struct {
        const char* what;
        WzDocx_PPr_JC jc;
        LineSpec first, second;
        float left, firstLine, right;
    } cases[] = {
        // Text from 100 to 397: its middle 248.5.
        {"centred", WzDocx_PPr_JC_Center, {"a centred line ", 100, 400, 100}, {"shorter", 150, 350, 114}, 97, 0,
         100},
        {"centred near the column's edge", WzDocx_PPr_JC_Center, {"a centred line ", 1, 400, 100},
         {"shorter", 150, 350, 114}, 0, 0, 98},
        // Text ending at 447, 53 points from the column's edge.
        {"right-aligned", WzDocx_PPr_JC_Right, {"a right-aligned line ", 200, 450, 100}, {"short", 300, 447, 114},
         294, -100, 53},
        {"right-aligned from near the column's edge", WzDocx_PPr_JC_Right, {"a right-aligned line ", 2, 450, 100},
         {"short", 300, 447, 114}, 298, -298, 49},
        {"right-aligned, the first line set in", WzDocx_PPr_JC_Right, {"a line ", 350, 450, 100},
         {"short", 4, 447, 114}, 0, 346, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* group = new WzArray();
        for (const LineSpec& l : {c.first, c.second}) {
            WzDocxParagraph* p = paragraph({l});
            group->addObject(p);
            p->release();
        }
        WzDocxParagraph* out = section->mergeParagraphs(group, c.jc);
        EXPECT_EQ(out->pProperty.jc, c.jc);
        EXPECT_NEAR(out->pProperty.ind.left, c.left, 0.01);
        EXPECT_NEAR(out->pProperty.ind.firstLine, c.firstLine, 0.01);
        EXPECT_NEAR(out->pProperty.ind.right, c.right, 0.01);
        out->release();
        group->release();
    }
}

TEST_F(SectionMergeTest, ARaggedParagraphLeavesNoRoomForTheNextLinesLeadingHyphen)
{
    // Two lines of a list of options in 10-point type, the first the wider
    // (its text and blank ending at 450, the column at 500).  A reader may
    // break "-b" after its hyphen, 3.3 points wide: three points of room
    // after the first line, and 2.6 too, took the hyphen up ("output. -"
    // over "b Backtrace").  A second line without a hyphen in its first word
    // keeps the room.
    const struct {
        const char* second;
        bool tighter;
    } cases[] = {
        {"-b Backtrace on error or warning.", true},
        {"- a dash before an item", true},
        {"Backtrace on -b error.", false},
        {"well-known words", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        WzArray* group = new WzArray();
        const LineSpec lines[] = {{"-a ASCII approximation of output. ", 50, 450, 100, 10},
                                  {c.second, 50, 400, 114, 10}};
        for (const LineSpec& l : lines) {
            WzDocxParagraph* p = paragraph({l});
            group->addObject(p);
            p->release();
        }
        WzDocxParagraph* out = section->mergeParagraphs(group, WzDocx_PPr_JC_Left);
        const float room = 500 - out->pProperty.ind.right - 450;
        if (c.tighter) {
            EXPECT_GE(room, 1.0f);
            EXPECT_LT(room, 2.0f);
        } else {
            EXPECT_NEAR(room, 3.0f, 0.05f);
        }
        out->release();
        group->release();
    }
}

TEST_F(SectionMergeTest, JoinedLinesGetABlankUnlessTheScriptHasNoWordSpaces)
{
    const struct {
        const char* above;
        const char* below;
        bool blank;
    } cases[] = {
        {"end of", "line", true},
        {"\xD0\xBA\xD0\xBE\xD0\xBD\xD0\xB5\xD1\x86", "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB8", true},  // Cyrillic
        {"\xCE\xB1\xCE\xB2", "\xCE\xB3\xCE\xB4", true},                                     // Greek
        {"caf\xC3\xA9", "cr\xC3\xA8me", true},                                              // accents
        {"\xED\x95\x9C\xEA\xB5\xAD", "\xEC\x96\xB4", true},                                 // Hangul
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE6\x96\x87\xE5\xAD\x97", false},                    // Han
        {"latin", "\xE4\xB8\xAD", false},
        {"\xE3\x81\x8B\xE3\x81\xAA", "abc", false},                                         // kana
        {"ends ", "word", false},
        {"word", " starts", false},
        {"", "word", false},
        {"Anglo-", "Saxon", false},  // a hyphen stays joined to the next word
        {"pages 3-", "5", false},
        {"a dash -", "then", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WzDocxPageSection::IsBlankNeededBetweenLines(WzString::withChars(c.above),
                                                              WzString::withChars(c.below)),
                  c.blank)
            << c.above << " / " << c.below;
    }
}

TEST_F(SectionMergeTest, WordsBrokenAtTheLineEndAreJoinedWithoutTheirHyphen)
{
    const struct {
        const char* above;
        const char* below;
        const char* expected;
    } cases[] = {
        {"the com-", "mand line", "the command line"},
        {"a na\xC3\xAF-", "ve guess", "a na\xC3\xAFve guess"},
        {"soft com\xC2\xAD", "mand", "soft command"},
        {"\xD1\x81\xD0\xBB\xD0\xBE-", "\xD0\xB2\xD0\xBE", "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE"},  // Cyrillic
        // Other hyphens stay, with no blank after them.
        {"the Anglo-", "Saxon word", "the Anglo-Saxon word"},
        {"pages 3-", "5 and", "pages 3-5 and"},
        {"one more -", "dash", "one more - dash"},
        // A compound broken at one of its own hyphens keeps it: a typesetter
        // breaks a word that holds a hyphen only there.
        {"independent equation-", "of-state runs", "independent equation-of-state runs"},
        {"a state-of-", "the-art tool", "a state-of-the-art tool"},
        {"a state-of-", "art tool", "a state-of-art tool"},
        {"an equation-of-", "state run", "an equation-of-state run"},
        // A setting or a path is broken only at a hyphen of its own.
        {"GR:Eastern digits=Sindhi-", "style\"", "GR:Eastern digits=Sindhi-style\""},
        {"see /usr/share/fonts-", "extra", "see /usr/share/fonts-extra"},
        {"the .net-", "work", "the .network"},
        // Pieces no word is broken into: a compound's parts keep their
        // hyphen.
        {"used in the cd-", "hit run", "used in the cd-hit run"},           // no vowel before it
        {"an x-", "ray image", "an x-ray image"},                            // one letter before it
        {"the PostScript-", "\xD0\xBA\xD0\xBE\xD0\xB4", "the PostScript-\xD0\xBA\xD0\xBE\xD0\xB4"},  // two scripts
        {"a SAN-", "backed disk", "a SAN-backed disk"},                      // capitals before small letters
        {"the MetaPost-", "compatible one", "the MetaPost-compatible one"},  // a capital inside
        // Syllables of one word still join.
        {"in Ger-", "many and", "in Germany and"},
        {"the Hug-", "gingFace hub", "the HuggingFace hub"},
        {"the rhyth-", "mic part", "the rhythmic part"},
        {"in Rcp-", "pArmadillo and", "in RcppArmadillo and"},
        {"\xD1\x82\xD0\xBE\xD1\x87-", "\xD0\xBA\xD0\xB0 and", "\xD1\x82\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0 and"},  // Cyrillic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.above);
        WzArray* col = column({{c.above}, {c.below, 50, 300}});
        EXPECT_EQ(merged(col), c.expected);
        col->release();
    }
    // A hyphen in a run of its own after a word.
    WzDocxParagraph* a = paragraphOfLine(newLine(
        {newRun({"the com", 50, 420, 100, 0, 0, 12, 12}), newRun({"-", 420, 450, 100, 1, 1, 12, 12})}));
    WzDocxParagraph* b = paragraph({{"mand line", 50, 300, 114}});
    WzArray* col = new WzArray();
    col->addObject(a);
    col->addObject(b);
    EXPECT_EQ(merged(col), "the command line");
    col->release();
    a->release();
    b->release();
}

// The section's own spelling of a word decides whether a hyphen at a line
// end is the word's: "real-time" written whole elsewhere keeps "real-" over
// "time" hyphenated, "multilingual" written whole joins "multi-" over
// "lingual". Words broken at line ends count for neither spelling.
TEST_F(SectionMergeTest, TheSectionsSpellingOfAWordKeepsOrDropsALineEndHyphen)
{
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();  // owned by the options
    options.docxOptions->mergeParagraphs = true;
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
    WzDocxManager::SharedInstance()->options = &options;
    const struct {
        std::vector<const char*> lines;
        const char* expected;
    } cases[] = {
        {{"a real-time clock and a real-", "time view"}, "a real-time clock and a real-time view"},
        {{"a Real-Time clock and a real-", "time view"}, "a Real-Time clock and a real-time view"},
        {{"(single-end) reads and single-", "end mates"}, "(single-end) reads and single-end mates"},
        {{"multilingual data and multi-", "lingual models"}, "multilingual data and multilingual models"},
        {{"one multi-lingual model, then multilingual", "data and multi-", "lingual ones"},
         "one multi-lingual model, then multilingual data and multilingual ones"},
        {{"a time clock and a real-", "time view"}, "a time clock and a realtime view"},
        {{"first com-", "mand, then com-", "mand again"}, "first command, then command again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        std::vector<LineSpec> specs;
        for (const char* text : c.lines) specs.push_back({text});
        specs.back().right = 300;
        WzArray* cols = new WzArray();
        WzArray* col = column(specs);
        cols->addObject(col);
        col->release();
        section->columParagraphArray->release();
        section->columParagraphArray = cols;
        section->optimizeParagraphs();
        WzArray* out = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(0));
        ASSERT_EQ(out->count, 1);
        EXPECT_STREQ(static_cast<WzDocxParagraph*>(out->objectAtIndex(0))->paragraphText->UTF8String(), c.expected);
    }
    WzDocxManager::SharedInstance()->options = saved;
}

// The page's break of a hyphenated word is kept as an optional hyphen: a
// word processor wrapping the paragraph anew may break the word there
// again, as the page did, instead of moving it whole to the next line (a
// justified column of a paper grew by a line for each such word).  A
// hyphen that stays in the text marks no break.
TEST_F(SectionMergeTest, AWordBrokenAtTheLineEndMayBreakThereAgain)
{
    const struct {
        std::vector<const char*> above;  // the runs of the first line
        const char* below;
        bool optional;
    } cases[] = {
        {{"the com-"}, "mand line", true},
        {{"the com", "-"}, "mand line", true},
        {{"the ", "com-"}, "mand line", true},
        {{"the Anglo-"}, "Saxon word", false},
        {{"the equation-"}, "of-state runs", false},
        {{"the end"}, "and more", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.above[0]);
        std::vector<WzDocxRunText*> runs;
        float x = 50;
        for (const char* text : c.above) {
            const float right = x + 10 * static_cast<float>(std::string(text).size());
            runs.push_back(newRun({text, x, right, 100, scan, scan, 12, 12}));
            ++scan;
            x = right;
        }
        WzDocxParagraph* a = paragraphOfLine(newLine(runs), WzDocx_PPr_JC_Both);
        WzDocxParagraph* b = paragraph({{c.below, 50, 300, 114}});
        WzArray* group = new WzArray();
        group->addObject(a);
        group->addObject(b);
        WzDocxParagraph* out = section->mergeParagraphs(group, WzDocx_PPr_JC_Both);
        const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* w) { out->writeWithXMLWriter(w); });
        const size_t at = xml.find("<w:softHyphen/>");
        if (c.optional) {
            ASSERT_NE(at, std::string::npos) << xml;
            EXPECT_EQ(xml.rfind("com</w:t>", at), at - 9) << xml;  // right behind the broken word's start
            EXPECT_EQ(xml.find("<w:softHyphen/>", at + 1), std::string::npos) << xml;
        } else {
            EXPECT_EQ(at, std::string::npos) << xml;
        }
        out->release();
        group->release();
        a->release();
        b->release();
    }
}

// A paragraph's lines are each written as high as their pitch, the first
// one taller than its words; where the gap above went into a blank
// paragraph, the paragraph had no room above for that and its lines were
// set closer (a column's paragraph under a figure: 11.5 points for the
// page's 11.96, its last line 3 points high). The blank right above gives
// the room; one that would keep too little of itself gives all of it.
TEST_F(SectionMergeTest, AParagraphKeepsItsPitchTakingRoomFromTheBlankAbove)
{
    const struct {
        const char* what;
        float blank;        // the blank's line; 0: a line of text stands above
        float line, before;  // expected: the paragraph's line and space before
        float blankLeft;    // the blank's line afterwards
    } cases[] = {
        {"the blank gives what the first line needs", 12, 12, 0, 10},
        {"a blank that would keep a point gives all", 3, 12, 1, 0},
        {"text above gives nothing", 0, 11.25f, 0.25f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = new WzArray();
        WzDocxParagraph* above = nullptr;
        if (c.blank > 0) {
            WzArray* blanks = WzDocxParagraph::BlankParagraphs(c.blank, c.blank, 0, 0, WzDocx_PPr_JC_Left,
                                                               WzDocxUtilities::defaultRProperty(),
                                                               WzDocxUtilities::defaultSectPropertyHiden(), 80,
                                                               {{0, 0}, {500, 700}});
            ASSERT_EQ(blanks->count, 1);
            above = static_cast<WzDocxParagraph*>(blanks->objects[0]);
            col->addObject(above);
            blanks->release();
        } else {
            WzDocxParagraph* text = paragraph({{"a line above", 50, 300, 70, 10}}, 10);
            col->addObject(text);
            text->release();
        }
        // Three lines 12 points apart, each 10 high with 2 below it.
        for (int i = 0; i < 3; ++i) {
            WzArray* lines = new WzArray();
            WzDocxRunTextLine* line = newLine({newRun({i == 0 ? "first line of text" : "and more of the same",
                                                      50, i == 2 ? 300.0f : 450.0f, 100.0f + 12 * i, scan, scan, 10,
                                                      10})});
            ++scan;
            lines->addObject(line);
            line->release();
            WzDocxParagraph* p = new WzDocxParagraph(lines, 0, 10, i < 2 ? 2 : 0, {{0, 0}, {500, 700}},
                                                     WzDocx_PPr_JC_Left, WzDocxUtilities::defaultSectPropertyHiden());
            lines->release();
            p->firstWordWidth = 20;
            col->addObject(p);
            p->release();
        }
        WzArray* out = section->mergeParagraphsIfNeed(col);
        ASSERT_EQ(out->count, 2);
        auto* merged = static_cast<WzDocxParagraph*>(out->objects[1]);
        EXPECT_EQ(merged->lineArray->count, 3);
        EXPECT_FLOAT_EQ(merged->pProperty.spacing.line, c.line);
        EXPECT_NEAR(merged->pProperty.spacing.before, c.before, 1e-4);
        if (above != nullptr) {
            EXPECT_NEAR(above->pProperty.spacing.line, c.blankLeft, 1e-4);
        }
        out->release();
        col->release();
    }
}

TEST_F(SectionMergeTest, OneParagraphGroupComesBackUnchanged)
{
    WzDocxParagraph* p = paragraph({{"alone here"}});
    p->pProperty.ind.left = 7;
    WzArray* group = new WzArray();
    group->addObject(p);
    WzDocxParagraph* out = section->mergeParagraphs(group, WzDocx_PPr_JC_Center);
    EXPECT_EQ(out, p);
    EXPECT_EQ(out->pProperty.ind.left, 7);
    EXPECT_STREQ(static_cast<WzDocxRunTextLine*>(out->lineArray->firstObject())->lineText->UTF8String(),
                 "alone here");
    out->release();
    group->release();
    p->release();
}

// A paragraph without content height has no length in ems: it cannot make
// a short group wide enough.
TEST_F(SectionMergeTest, ZeroContentHeightAddsNothingToTheLength)
{
    WzDocxParagraph* a = paragraph({{"ab", 50, 70}});  // 20 wide, 12 high: under 2 ems
    WzDocxParagraph* b = paragraph({{"cd", 50, 70, 114}});
    b->contentFrame.size.height = 0;
    WzArray* group = new WzArray();
    group->addObject(a);
    group->addObject(b);
    EXPECT_FALSE(section->canBeExtendWidth(group, WzDocx_PPr_JC_Left));
    group->release();
    a->release();
    b->release();
}

// A run folded into its left neighbour when the paragraph was made leaves
// its line, so merging the lines again writes its text once.
TEST_F(SectionMergeTest, AFoldedRunIsWrittenOnceAfterMerging)
{
    // Drawn apart in the content (not one string), overprinted in one style.
    WzDocxRunText* left = newRun({"bold", 50, 450, 100, 0, 0, 12, 12});
    WzDocxRunText* over = newRun({"bold", 51, 451, 100, 5, 5, 12, 12});
    WzArray* lines = new WzArray();
    WzDocxRunTextLine* first = newLine({left, over});
    lines->addObject(first);
    first->release();
    WzDocxParagraph* a = new WzDocxParagraph(lines, 0, 14, 0, {{0, 0}, {500, 700}}, WzDocx_PPr_JC_Left,
                                             WzDocxUtilities::defaultSectPropertyHiden());
    lines->release();
    WzDocxParagraph* b = paragraph({{"tail", 50, 300, 114}});
    WzArray* group = new WzArray();
    group->addObject(a);
    group->addObject(b);
    const auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    const std::string alone = CaptureDocxText([&](WzTextFileWriter* w) { a->writeWithTextWriter(w, false); });
    WzDocxParagraph* out = section->mergeParagraphs(group, WzDocx_PPr_JC_Left);
    const std::string text = CaptureDocxText([&](WzTextFileWriter* w) { out->writeWithTextWriter(w, false); });
    // The fold keeps the overprint's text in the left run, which draws it
    // over itself ("boldbold" with negative spacing): one run, written once.
    for (const std::string* written : {&alone, &text}) {
        EXPECT_EQ(count(*written, "boldbold"), 1u) << *written;
        EXPECT_EQ(count(*written, "bold"), 2u) << *written;
    }
    EXPECT_NE(text.find("tail"), std::string::npos) << text;
    out->release();
    group->release();
    a->release();
    b->release();
}

// ----- The plain procedure as the reference ------------------------------------

float rightOf(WzRect r) { return r.origin.x + r.size.width; }

// The right edge lines flow up to: the widest line of `paragraphs` that
// is not cut at the page's or its column's edge, within their columns.
float literalFlowEdge(WzDocxPageSection* section, const std::vector<WzDocxParagraph*>& paragraphs)
{
    float edge = -std::numeric_limits<float>::infinity(), column = std::numeric_limits<float>::infinity();
    for (auto* p : paragraphs) {
        column = std::min(column, rightOf(p->columnFrame));
        for (int64_t j = 0; j < p->lineArray->count; ++j) {
            const WzRect f = static_cast<WzDocxRunTextLine*>(p->lineArray->objectAtIndex((int)j))->lineFrame;
            if (rightOf(f) > section->sectProperty.pgSz.width - std::max(2.0f, f.size.height) ||
                rightOf(f) > rightOf(p->columnFrame) + 2)
                continue;
            edge = std::max(edge, rightOf(f));
        }
    }
    return std::min(edge, column);
}

// Whether the next line's first word `w`, after a blank, would have fitted
// after `line` before `edge` with a point to spare (the random lines are one
// run each, its blank a quarter of its size).
bool literalEndsShort(WzDocxRunTextLine* line, float w, float edge)
{
    auto* run = static_cast<WzDocxRunText*>(line->runTextArray->objectAtIndex(0));
    return rightOf(line->lineFrame) + run->standardSpaceWidth + w < edge - 1;
}

bool literalCanBeExtendWidth(const std::vector<WzDocxParagraph*>& g, WzDocx_PPr_JC jc, float edge)
{
    WzRect u = g[0]->contentFrame;
    double k = 0;
    for (size_t i = 0; i < g.size(); ++i) {
        if (i) u = WzRectUnion(u, g[i]->contentFrame);
        const double ratio = (double)g[i]->contentFrame.size.width / g[i]->contentFrame.size.height;
        if (g[i]->contentFrame.size.height > 0 && std::isfinite(ratio)) k += ratio;
    }
    if (k < 3 || u.size.width < 15) return false;
    for (size_t i = 1; i < g.size(); ++i) {
        const WzRect lp = g[i - 1]->firstRunTextLine()->lineFrame;
        const float w = g[i]->firstWordWidth;
        // A line ending short of the edge flows on only where it ends at
        // the group's own right edge (no random line is in a fixed-pitch
        // face).
        if ((jc == WzDocx_PPr_JC_Left || jc == WzDocx_PPr_JC_Both || jc == WzDocx_PPr_JC_Distribute) &&
            literalEndsShort(g[i - 1]->firstRunTextLine(), w, edge) && rightOf(lp) < rightOf(u) - 0.5f)
            return false;
        if (jc == WzDocx_PPr_JC_Right) {
            if (i >= 2 && lp.origin.x - w > u.origin.x - 0.5f) return false;
        } else if (jc == WzDocx_PPr_JC_Center) {
            if (lp.size.width + w < u.size.width + 0.5f) return false;
        } else if (jc == WzDocx_PPr_JC_Left || jc == WzDocx_PPr_JC_Both || jc == WzDocx_PPr_JC_Distribute) {
            if ((lp.origin.x + lp.size.width + w) - (u.origin.x + u.size.width) < 1) return false;
        }
    }
    return true;
}

WzArray* arrayOf(const std::vector<WzDocxParagraph*>& g)
{
    WzArray* a = new WzArray();
    for (auto* p : g) a->addObject(p);
    return a;
}

// The group length of the literal procedure: the width test run over the
// whole candidate group for every candidate.
size_t literalGroupLength(WzDocxPageSection* section, const std::vector<WzDocxParagraph*>& rest, WzDocx_PPr_JC* jcOut)
{
    if (rest.size() < 2) return rest.size();
    const float edge = literalFlowEdge(section, rest);
    const char* t0 = rest[0]->firstRunTextLine()->lineText->UTF8String();
    if (std::string(t0).size() <= 1) return 1;
    WzDocx_PPr_JC jc = rest[0]->pProperty.jc;
    WzDocxRunTextLine* lp = rest[0]->firstRunTextLine();
    WzDocxParagraph* pp = rest[0];
    float c = 0;
    std::vector<WzDocxParagraph*> group = {rest[0]};
    for (size_t i = 1; i < rest.size(); ++i) {
        const float lineRight = rightOf(lp->lineFrame);
        if (lineRight > section->sectProperty.pgSz.width - 2 || lineRight > rightOf(pp->columnFrame) + 2) break;
        WzDocxParagraph* q = rest[i];
        WzDocxRunTextLine* lq = q->firstRunTextLine();
        if (std::string(lq->lineText->UTF8String()).size() <= 1) break;
        if (!pp->isHaveSameFontNameParagraph(q)) break;
        // A line set in like a first line after a short one (the random
        // columns' lines begin no list item).
        const WzRect above = static_cast<WzDocxRunTextLine*>(pp->lineArray->lastObject())->lineFrame;
        const float indent = lq->lineFrame.origin.x - above.origin.x;
        if (indent >= 0.5f * above.size.height && indent < 0.3f * section->sectionFrame.size.width &&
            rightOf(above) < rightOf(lq->lineFrame) - 0.5f * above.size.height)
            break;
        if (!(std::fabs(lq->lineFrame.size.height - lp->lineFrame.size.height) <= 0.2f * lp->lineFrame.size.height)) break;
        const float d = std::fabs(lq->yBase - lp->yBase);
        if (i == 1 && i + 1 < rest.size()) {
            // A second line further below the first than the next line lies
            // below it, by more than two points, begins the paragraph below.
            WzDocxRunTextLine* ln = rest[i + 1]->firstRunTextLine();
            const float h = lq->lineFrame.size.height, below = ln->yBase - lq->yBase;
            if (std::string(ln->lineText->UTF8String()).size() > 1 &&
                std::fabs(ln->lineFrame.size.height - h) <= 0.2f * h && below > 0 && d - below > 2)
                break;
        }
        if (i == 1) c = d;
        else if (!(std::fabs(d - c) <= 2)) break;
        std::vector<WzDocxParagraph*> g = group;
        g.push_back(q);
        if (c > 0) {
            double sum = 0;
            for (auto* p : g) sum += p->yBefore + p->yHeight + p->yAfter;
            if (!(sum - (double)g.size() * c > std::min(-c / 5, -1.0f))) break;
        }
        WzArray* ga = arrayOf(g);
        WzDocx_PPr_JC grownJc = jc;
        if (i == 1) grownJc = WzDocxPageSection::Recognize2LineTextAlignForMerger(ga);
        if (i == 2) grownJc = WzDocxPageSection::Recognize3LineTextAlignForMerger(ga);
        ga->release();
        if (!literalCanBeExtendWidth(g, grownJc, edge)) break;
        const WzRect a = lp->lineFrame, b = lq->lineFrame;
        bool ok = true;
        if (grownJc == WzDocx_PPr_JC_Right)
            ok = rightOf(a) - rightOf(b) <= 1 && (i == 1 || rightOf(b) - rightOf(a) <= 1);
        else if (grownJc == WzDocx_PPr_JC_Center)
            ok = std::fabs((a.origin.x + a.size.width * 0.5f) - (b.origin.x + b.size.width * 0.5f)) <= 1;
        else if (grownJc == WzDocx_PPr_JC_Left || grownJc == WzDocx_PPr_JC_Both ||
                 grownJc == WzDocx_PPr_JC_Distribute)
            ok = i == 1 ? a.origin.x - b.origin.x <= 0.3f * section->sectionFrame.size.width
                        : std::fabs(a.origin.x - b.origin.x) <= 1;
        if (!ok) break;
        jc = grownJc;
        group = g;
        lp = lq;
        pp = q;
    }
    // Two lines sharing an edge short of the column do not show a flow.
    if (group.size() == 2 && literalEndsShort(group[0]->firstRunTextLine(), group[1]->firstWordWidth, edge))
        return 1;
    if (group.size() > 1) *jcOut = jc;
    return group.size();
}

TEST_F(SectionMergeTest, GroupsMatchThePlainProcedureOnRandomColumns)
{
    unsigned seed = 117;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 16) % (unsigned)range);
    };
    const float lefts[] = {50, 50, 50, 51.5f, 60, 120};
    const float rights[] = {450, 450, 450, 449.5f, 430, 300, 250};
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<WzDocxParagraph*> paragraphs;
        float y = 100;
        const int n = 2 + next(12);
        for (int i = 0; i < n; ++i) {
            const float x = lefts[next(6)], r = rights[next(7)];
            y += 12 + next(5);
            WzDocxParagraph* p = paragraph({{"words here", x, r, y, 10.0f + (float)next(4)}}, 12 + next(6));
            p->firstWordWidth = (float)next(60);
            if (next(5) == 0) p->contentFrame.size.height = 0;
            paragraphs.push_back(p);
        }
        WzArray* col = arrayOf(paragraphs);
        for (size_t start = 0; start < paragraphs.size(); ++start) {
            std::vector<WzDocxParagraph*> rest(paragraphs.begin() + (long)start, paragraphs.end());
            WzArray* restArray = arrayOf(rest);
            WzDocx_PPr_JC jc = WzDocx_PPr_JC_Left, expectedJc = WzDocx_PPr_JC_Left;
            WzArray* group = section->findMergeParagraphs(restArray, &jc);
            const size_t expected = literalGroupLength(section, rest, &expectedJc);
            ASSERT_EQ((size_t)group->count, expected) << "trial " << trial << " at " << start;
            EXPECT_EQ(jc, expectedJc) << "trial " << trial << " at " << start;
            for (size_t len = 1; len <= rest.size(); ++len) {
                std::vector<WzDocxParagraph*> g(rest.begin(), rest.begin() + (long)len);
                WzArray* ga = arrayOf(g);
                for (WzDocx_PPr_JC j : {WzDocx_PPr_JC_Left, WzDocx_PPr_JC_Right, WzDocx_PPr_JC_Center, WzDocx_PPr_JC_Both}) {
                    EXPECT_EQ(section->canBeExtendWidth(ga, j), literalCanBeExtendWidth(g, j, literalFlowEdge(section, g)));
                }
                ga->release();
            }
            group->release();
            restArray->release();
        }
        col->release();
        for (auto* p : paragraphs) p->release();
    }
}

// A table header's cell set as a full line over two shorter ones centred
// under each other: the third line cannot join (the second is too short
// for a centred paragraph as wide as the first), so the first two make a
// paragraph of their own, aligned as those two lines are. Centred, as the
// three would have been, its second line moved 17 points left.
TEST_F(SectionMergeTest, AGroupThatStopsKeepsTheAlignmentOfItsOwnLines)
{
    WzArray* col = column({{"NSSF WMA Loans Loans", 247, 427}, {"from from from", 285, 424}, {"RBI LIC GIC", 287, 422}});
    WzDocx_PPr_JC jc = WzDocx_PPr_JC_Right;
    WzArray* group = section->findMergeParagraphs(col, &jc);
    EXPECT_EQ(group->count, 2);
    EXPECT_EQ(jc, WzDocx_PPr_JC_Left);
    group->release();

    WzArray* out = section->mergeParagraphsIfNeed(col);
    ASSERT_EQ(out->count, 2);
    const WzDocxParagraph* joined = static_cast<WzDocxParagraph*>(out->objectAtIndex(0));
    EXPECT_EQ(joined->pProperty.jc, WzDocx_PPr_JC_Left);
    // The second line's indent is the paragraph's, the first line's left of it.
    EXPECT_NEAR(joined->pProperty.ind.left + joined->pProperty.ind.firstLine, 247, 0.1);
    EXPECT_NEAR(joined->pProperty.ind.left, 285, 0.1);
    out->release();
    col->release();
}

TEST_F(SectionMergeTest, AlignmentOfTwoAndThreeLines)
{
    struct Case {
        std::vector<LineSpec> lines;
        WzDocx_PPr_JC jc;
    };
    const Case two[] = {
        {{{"a", 50, 450}, {"b", 50, 450}}, WzDocx_PPr_JC_Both},
        {{{"a", 50, 450}, {"b", 50, 300}}, WzDocx_PPr_JC_Left},
        {{{"a", 300, 450}, {"b", 100, 450}}, WzDocx_PPr_JC_Right},  // starts right of the column's middle
        {{{"a", 100, 450}, {"b", 50, 450}}, WzDocx_PPr_JC_Left},    // a first-line indent
        {{{"a", 50, 450}, {"b", 100, 450}}, WzDocx_PPr_JC_Right},
        {{{"a", 1, 450}, {"b", 11, 450}}, WzDocx_PPr_JC_Both},  // a hanging indent from the column's edge
        {{{"a", 5, 450}, {"b", 15, 450}}, WzDocx_PPr_JC_Right},  // a line height in from it
        {{{"a", 100, 400}, {"b", 150, 350}}, WzDocx_PPr_JC_Center},
        {{{"a", 100, 400}, {"b", 160, 350}}, WzDocx_PPr_JC_Left},
    };
    for (const auto& c : two) {
        SCOPED_TRACE(&c - two);
        WzArray* col = column(c.lines);
        EXPECT_EQ(WzDocxPageSection::Recognize2LineTextAlignForMerger(col), c.jc);
        col->release();
    }
    const Case three[] = {
        {{{"a", 50, 450}, {"b", 50, 450}, {"c", 50, 300}}, WzDocx_PPr_JC_Both},
        {{{"a", 50, 450}, {"b", 50, 300}, {"c", 50, 200}}, WzDocx_PPr_JC_Left},
        {{{"a", 50, 450}, {"b", 50, 450}, {"c", 100, 450}}, WzDocx_PPr_JC_Right},
        {{{"a", 100, 400}, {"b", 150, 350}, {"c", 200, 300}}, WzDocx_PPr_JC_Center},
        {{{"a", 80, 450}, {"b", 50, 450}, {"c", 50, 300}}, WzDocx_PPr_JC_Both},
        {{{"a", 80, 450}, {"b", 50, 450}, {"c", 100, 450}}, WzDocx_PPr_JC_Right},
        {{{"a", 80, 400}, {"b", 50, 450}, {"c", 80, 450}}, WzDocx_PPr_JC_Both},
        {{{"a", 80, 400}, {"b", 50, 430}, {"c", 90, 330}}, WzDocx_PPr_JC_Left},
    };
    for (const auto& c : three) {
        SCOPED_TRACE(&c - three);
        WzArray* col = column(c.lines);
        EXPECT_EQ(WzDocxPageSection::Recognize3LineTextAlignForMerger(col), c.jc);
        col->release();
    }
}

TEST_F(SectionMergeTest, ALabelledLineOverTheLineSetInUnderItsTextIsAHangingIndent)
{
    // Two lines ending at 450 in a column from 0: the first led by a label
    // standing 14 in (a reference number set flush right in its room), its
    // text from 40; the second set in to `second`.  Where the second line
    // starts under the first line's text, the pair is a hanging indent,
    // justified; elsewhere it stays flush right as before.
    const struct {
        const char* what;
        const char* label;
        float second;
        WzDocx_PPr_JC jc;
    } cases[] = {
        {"a reference number", "[5]", 40, WzDocx_PPr_JC_Both},
        {"a bullet", "\xE2\x80\xA2", 40.5f, WzDocx_PPr_JC_Both},
        {"a number", "12)", 40, WzDocx_PPr_JC_Both},
        {"second line not under the text", "[5]", 44, WzDocx_PPr_JC_Right},
        {"a word longer than a label", "Entries", 40, WzDocx_PPr_JC_Right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxRunText* label = newRun({c.label, 14, 30, 100, scan, scan, 12, 12});
        WzDocxRunText* text = newRun({"text of the entry", 40, 450, 100, scan, scan + 1, 12, 12});
        WzDocxRunText* next = newRun({"its next line", c.second, 450, 114, scan + 1, scan + 2, 12, 12});
        scan += 3;
        WzArray* col = new WzArray();
        WzDocxParagraph* first = paragraphOfLine(newLine({label, text}));
        WzDocxParagraph* second = paragraphOfLine(newLine({next}));
        col->addObject(first);
        col->addObject(second);
        first->release();
        second->release();
        EXPECT_EQ(WzDocxPageSection::Recognize2LineTextAlignForMerger(col), c.jc);
        col->release();
    }
}

// A line of one paragraph that reaches the column's right edge is first
// judged right-aligned; where it starts as the column's paragraphs of
// several lines set flush left do (their first-line indent), it is such a
// paragraph's only line and is set flush left.
TEST_F(SectionMergeTest, ALoneLineSetInAsTheParagraphsAreIsSetFlushLeft)
{
    const struct {
        const char* what;
        float lineX;          // the lone line's start
        float paragraphX;     // where the paragraph of two lines starts
        WzDocx_PPr_JC paragraphJc;
        bool lines;           // the lone line is a line of its own (else two)
        WzDocx_PPr_JC jc;     // what the lone line's paragraph becomes
    } cases[] = {
        {"set in as a paragraph's first line", 66, 66, WzDocx_PPr_JC_Both, true, WzDocx_PPr_JC_Left},
        {"within a point of it", 66.5f, 66, WzDocx_PPr_JC_Left, true, WzDocx_PPr_JC_Left},
        {"set in further", 80, 66, WzDocx_PPr_JC_Both, true, WzDocx_PPr_JC_Right},
        {"in the column's right half", 300, 300, WzDocx_PPr_JC_Left, true, WzDocx_PPr_JC_Right},
        {"at the column's left edge", 0.5f, 0.5f, WzDocx_PPr_JC_Left, true, WzDocx_PPr_JC_Right},
        {"beside right-aligned paragraphs", 66, 66, WzDocx_PPr_JC_Right, true, WzDocx_PPr_JC_Right},
        {"a paragraph of two lines itself", 66, 66, WzDocx_PPr_JC_Both, false, WzDocx_PPr_JC_Right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzArray* col = new WzArray();
        WzDocxParagraph* wrapped = paragraph({{"The first line of a paragraph set in", c.paragraphX, 500, 100},
                                              {"and its next line at the column's edge.", 0, 300, 114}});
        wrapped->pProperty.jc = c.paragraphJc;
        WzDocxParagraph* lone =
            c.lines ? paragraph({{"A paragraph of one line up to the column's right edge.", c.lineX, 499, 140}})
                    : paragraph({{"A line up to the right edge", c.lineX, 499, 140},
                                 {"over another up to it.", c.lineX, 499, 154}});
        lone->pProperty.jc = WzDocx_PPr_JC_Right;
        col->addObject(wrapped);
        col->addObject(lone);
        wrapped->release();
        lone->release();
        WzDocxPageSection::LeftAlignLinesSetInAsParagraphs(col);
        EXPECT_EQ(lone->pProperty.jc, c.jc);
        EXPECT_EQ(wrapped->pProperty.jc, c.paragraphJc);
        col->release();
    }
}

}  // namespace
