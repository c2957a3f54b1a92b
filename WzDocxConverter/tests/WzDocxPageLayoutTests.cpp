#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "LineBandsTestSupport.h"
#include "PageSectionTestSupport.h"
#include "WzDocxManager.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxProperty.h"
#include "WzDocxRunPict.h"
#include "WzDocxTable.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"
#include "WzPDFOptions.h"

using namespace layouttest;

namespace {

class PageLayoutTest : public ::testing::Test {
protected:
    void TearDown() override {
        WzDocxManager::SharedInstance()->options = saved;
        WzGarbager::SharedGarbager()->clean();
    }
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
};

struct Margins {
    float top, right, bottom, left, header, footer;
};

void expectMargins(const WzDocx_PgMar& mar, const Margins& expected, const char* what) {
    EXPECT_FLOAT_EQ(mar.top, expected.top) << what;
    EXPECT_FLOAT_EQ(mar.right, expected.right) << what;
    EXPECT_FLOAT_EQ(mar.bottom, expected.bottom) << what;
    EXPECT_FLOAT_EQ(mar.left, expected.left) << what;
    EXPECT_FLOAT_EQ(mar.header, expected.header) << what;
    EXPECT_FLOAT_EQ(mar.footer, expected.footer) << what;
    EXPECT_EQ(mar.gutter, 0) << what;
}

TEST_F(PageLayoutTest, MarginRule) {
    const struct {
        const char* what;
        Margins maxMar;
        Margins expected;
    } cases[] = {
        {"left lowered, right follows", {20.5f, 50, 100, 30.5f, 0, 0}, {20.5f, 30.5f, 72, 30.5f, 0, 35.4f}},
        {"left 30 leaves the right at 36", {20.5f, 50, 100, 30, 0, 0}, {20.5f, 36, 72, 30, 0, 35.4f}},
        {"wide margins", {150, 80, 150, 80, 0, 0}, {144, 72, 144, 72, 35.4f, 35.4f}},
        {"sides and ends made equal", {100, 40, 200, 100, 0, 0}, {72, 36, 72, 36, 35.4f, 35.4f}},
        {"right lowered, left follows", {10, 30.5f, 10, 50, 0, 0}, {10, 30.5f, 10, 30.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        WzDocx_PgMar maxMar{};
        maxMar.top = c.maxMar.top;
        maxMar.right = c.maxMar.right;
        maxMar.bottom = c.maxMar.bottom;
        maxMar.left = c.maxMar.left;
        expectMargins(WzDocxPage::bestPgMarWithMaxPGMar(maxMar), c.expected, c.what);
    }
    EXPECT_EQ(WzDocxPage::PageMarginStepValue(35.7f), 36);
    EXPECT_EQ(WzDocxPage::PageMarginStepValue(35.75f), 36);
    EXPECT_EQ(WzDocxPage::PageMarginStepValue(71.75f), 72);
    EXPECT_EQ(WzDocxPage::PageMarginStepValue(143.75f), 144);
    EXPECT_EQ(WzDocxPage::PageMarginStepValue(12.2f), 13);
}

TEST_F(PageLayoutTest, MarginsFromContent) {
    const WzSize page = {612, 792};
    const WzRect text = {{72, 100}, {400, 600}};
    expectMargins(WzDocxPage::PageMarginsForContent({}, 0, {}, page), {72, 72, 72, 72, 72, 72}, "nothing");
    expectMargins(WzDocxPage::PageMarginsForContent({text}, 700, {}, page), {72, 72, 72, 72, 35.4f, 35.4f}, "text");
    // A table wider than the text pulls the sides down, to 36 at least.
    expectMargins(WzDocxPage::PageMarginsForContent({text}, 700, {{{20, 50}, {570, 100}}}, page),
                  {36, 36, 72, 36, 35.4f, 35.4f}, "wide table");
    expectMargins(WzDocxPage::PageMarginsForContent({}, 0, {{{100, 300}, {400, 100}}}, page),
                  {72, 72, 72, 72, 35.4f, 35.4f}, "table alone");
    // Text past the right edge leaves no room there.
    expectMargins(WzDocxPage::PageMarginsForContent({{{10, 2}, {700, 20}}}, 791.5f, {}, page),
                  {0, 0, 0, 10, 0, 0}, "text to the edges");
    // Margins take at most a quarter of a page's width or height: a page of
    // an inch keeps room for what it shows.
    const WzSize inch = {72, 72};
    expectMargins(WzDocxPage::PageMarginsForContent({}, 0, {}, inch), {18, 18, 18, 18, 18, 18}, "empty inch");
    expectMargins(WzDocxPage::PageMarginsForContent({{{20, 40}, {30, 10}}}, 52, {}, inch), {18, 18, 18, 18, 0, 0},
                  "text on an inch");
    expectMargins(WzDocxPage::PageMarginsForContent({}, 0, {{{30, 30}, {10, 10}}}, inch), {18, 18, 18, 18, 0, 0},
                  "table on an inch");
}

// ----- Vertical budget ----------------------------------------------------------------

// A new page section of three paragraphs of a 12-point line, 6 points
// before and 4 after each (66 points in all), which it holds.
std::vector<WzDocxParagraph*> newSectionOfThreeParagraphs(WzDocxPageSection** section) {
    *section = new WzDocxPageSection();
    (*section)->xmlObjectArray = new WzArray();
    std::vector<WzDocxParagraph*> paragraphs;
    for (int i = 0; i < 3; ++i) {
        WzDocxParagraph* p = new WzDocxParagraph();
        p->pProperty.spacing.before = 6;
        p->pProperty.spacing.line = 12;
        p->pProperty.spacing.after = 4;
        (*section)->xmlObjectArray->addObject(p);
        paragraphs.push_back(p);
        p->release();
    }
    return paragraphs;
}

// What a page's flow asks past its budget is taken from the spacing first
// (scaled alike), then from the line heights (to nine tenths at most); a
// flow within its budget, or far past it, is left as it is.
TEST_F(PageLayoutTest, TheFlowKeepsWithinItsBudgetTakingSpacingFirst) {
    const struct {
        const char* what;
        float budget, most;
        float before, line, after;  // of each of the three paragraphs afterwards
    } cases[] = {
        {"within the budget", 70, 20, 6, 12, 4},
        {"spacing scaled down", 60, 20, 4.8f, 12, 3.2f},
        {"no spacing, shorter lines", 34, 40, 0, 11.32f, 0},
        {"lines give up a tenth at most", 20, 50, 0, 10.8f, 0},
        {"far past the budget", 40, 10, 6, 12, 4},
    };
    for (const auto& c : cases) {
        WzDocxPageSection* section = nullptr;
        const std::vector<WzDocxParagraph*> paragraphs = newSectionOfThreeParagraphs(&section);
        WzArray* sections = WzArray::NewArrayWithObjects(section);
        section->release();
        EXPECT_FLOAT_EQ(WzDocxPage::FlowHeight(sections), 66) << c.what;
        WzDocxPage::FitFlowInHeight(sections, c.budget, c.most);
        // Within a twip or so: the flow is measured in whole twips.
        for (WzDocxParagraph* p : paragraphs) {
            EXPECT_NEAR(p->pProperty.spacing.before, c.before, 0.03) << c.what;
            EXPECT_NEAR(p->pProperty.spacing.line, c.line, 0.03) << c.what;
            EXPECT_NEAR(p->pProperty.spacing.after, c.after, 0.03) << c.what;
        }
        EXPECT_LE(WzDocxPage::FlowHeight(sections), std::max(c.budget, 66 - c.budget > c.most ? 66.0f : 32.4f) + 0.01f)
            << c.what;
        sections->release();
    }
}

// A flow far past its budget (text set lower than on the page) takes what
// it asks from the blank paragraphs made to fill gaps, the lowest first, so
// that the footer table below them keeps its place on its page; the text's
// own spacing stays. A blank paragraph holding a drawing, or blanks that
// cannot give enough, are left; a flow a little past its budget squeezes
// its spacing as before and keeps its blanks.
TEST_F(PageLayoutTest, AFlowFarPastItsBudgetTakesItFromTheBlanksAboveTheFooter) {
    const struct {
        const char* what;
        float budget, most;
        bool drawing;         // the lowest blank holds a drawing
        float blanks[3];      // their line heights afterwards, top to bottom
        float textBefore;     // each text paragraph's spacing before afterwards
    } cases[] = {
        {"the lowest blanks give it up", 100, 2, false, {12, 10.95f, 0.05f}, 6},
        {"a blank holding a drawing keeps its height", 100, 2, true, {10.95f, 0.05f, 12}, 6},
        {"the blanks cannot give enough", 70, 2, false, {12, 12, 12}, 6},
        {"a little past: spacing squeezed", 110, 5, false, {12, 12, 12}, 5.4f},
    };
    for (const auto& c : cases) {
        WzDocxPageSection* section = nullptr;
        const std::vector<WzDocxParagraph*> text = newSectionOfThreeParagraphs(&section);
        WzArray* blanks = WzDocxParagraph::BlankParagraphs(36, 12, 0, 0, WzDocx_PPr_JC_Left,
                                                           WzDocxUtilities::defaultRProperty(),
                                                           WzDocxUtilities::defaultSectPropertyHiden(), 0, WzRectZero);
        ASSERT_EQ(blanks->count, 3);
        if (c.drawing) {
            WzDocxRunPict* pict = new WzDocxRunPict();
            WzArray* group = WzArray::NewArrayWithObjects(pict);
            static_cast<WzDocxParagraph*>(blanks->objects[2])->writeRunArray->addObject(group);
            group->release();
            pict->release();
        }
        section->xmlObjectArray->addObjectsFromArray(blanks);
        WzDocxTable* footer = new WzDocxTable({{0, 0}, {100, 11}});
        section->xmlObjectArray->addObject(footer);
        footer->release();
        WzArray* sections = WzArray::NewArrayWithObjects(section);
        section->release();
        ASSERT_FLOAT_EQ(WzDocxPage::FlowHeight(sections), 113) << c.what;
        WzDocxPage::FitFlowInHeight(sections, c.budget, c.most);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(static_cast<WzDocxParagraph*>(blanks->objects[i])->pProperty.spacing.line, c.blanks[i], 0.03)
                << c.what << ", blank " << i;
        for (WzDocxParagraph* p : text) {
            EXPECT_NEAR(p->pProperty.spacing.before, c.textBefore, 0.03) << c.what;
            EXPECT_NEAR(p->pProperty.spacing.line, 12, 0.03) << c.what;
        }
        if (c.blanks[2] < 12 || c.blanks[1] < 12) {
            // A blank of a line of a twip is written as nothing at all.
            EXPECT_LE(WzDocxPage::FlowHeight(sections), c.budget) << c.what;
            EXPECT_GE(WzDocxPage::FlowHeight(sections), c.budget - 0.06f) << c.what;
        }
        blanks->release();
        sections->release();
    }
}

// The flow is measured as the document holds it: each written section by
// its longest column, everything of a section of several columns in the
// column its column breaks lead to. The blank paragraphs that stand for a
// later column's space before (in no column's list of paragraphs) were
// counted above the columns, and a page of a two-column section under a
// figure asked 80 points more than it holds: its spacing was squeezed by a
// third, its text moving up by 3 points and more.
//   pN  a paragraph of an N-point line in the current column
//   bN  a blank paragraph of an N-point line, in no column's list
//   tN  a table N points high
//   |   a column break before the next paragraph
//   eK  a section break of K columns
//   /   a new page section
TEST_F(PageLayoutTest, FlowHeightFollowsTheWrittenSectionsAndColumns) {
    const struct {
        const char* layout;
        float height;
    } cases[] = {
        {"p20 |b10 p15 e2", 25},                // the blank stands in the second column
        {"b30 p20 |p15 e2", 50},                // a blank in the first column
        {"t40 e1 p20 |p30 e2", 70},             // a table's own section, then the columns
        {"p20 |p30 e2 p25 |p5 e2", 55},         // two written sections of one page section
        {"p10 p12 e1 / p5 |p8 e2", 30},         // one column, then two
        {"p20 |p30", 30},                       // no break: its page section's columns
    };
    for (const auto& c : cases) {
        WzArray* sections = new WzArray();
        WzDocxPageSection* section = nullptr;
        bool columnBreak = false;
        for (const char* at = c.layout; *at != '\0';) {
            const char token = *at++;
            const float value = std::strtof(at, const_cast<char**>(&at));
            if (section == nullptr || token == '/') {
                section = new WzDocxPageSection();
                section->xmlObjectArray = new WzArray();
                for (int k = 0; k < 2; ++k) {
                    WzArray* column = new WzArray();
                    section->columParagraphArray->addObject(column);
                    column->release();
                }
                sections->addObject(section);
                section->release();
            }
            WzObject* object = nullptr;
            if (token == 'p' || token == 'b') {
                WzDocxParagraph* paragraph = new WzDocxParagraph();
                paragraph->pProperty.spacing.line = value;
                paragraph->isColumnBreakBefore = columnBreak;
                if (token == 'p') {
                    auto* column = static_cast<WzArray*>(section->columParagraphArray->objects[columnBreak ? 1 : 0]);
                    column->addObject(paragraph);
                }
                columnBreak = false;
                object = paragraph;
            } else if (token == 't') {
                object = new WzDocxTable({{0, 0}, {100, value}});
            } else if (token == 'e') {
                WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
                sectPr.visible = true;
                sectPr.cols.num = static_cast<uint64_t>(value);
                WzDocx_PPr pPr = WzDocxUtilities::defaultPProperty();
                pPr.spacing.before = pPr.spacing.after = pPr.spacing.line = 0;
                object = WzDocxProperty::NewWrite1BlankParagraphWithProperty(pPr, WzDocxUtilities::defaultRProperty(),
                                                                             sectPr);
            } else if (token == '|') {
                columnBreak = true;
            }
            if (object != nullptr) {
                section->xmlObjectArray->addObject(object);
                object->release();
            }
            while (*at == ' ') ++at;
        }
        EXPECT_FLOAT_EQ(WzDocxPage::FlowHeight(sections), c.height) << c.layout;
        sections->release();
    }
}

// ----- Overprinted runs and lines by base line ------------------------------------------

struct Spec {
    const char* text;
    float x, base;
    int index;
};

WzArray* newRuns(const std::vector<Spec>& specs) {
    std::vector<WzDocxRunText*> runs;
    for (const Spec& s : specs) runs.push_back(newRun({s.text, s.x, s.x + 20, s.base, s.index, s.index}));
    return newArrayTaking(runs);
}

TEST_F(PageLayoutTest, OverprintedRunsLeaveOneBoldCopy) {
    WzArray* runs = newRuns({{"Title", 72, 100, 0}, {"Title", 72.5f, 100.5f, 1}, {"Other", 72, 100, 2},
                             {"Title", 71.5f, 100, 3}, {"Title", 300, 100, 4}});
    WzArray* removed = WzDocxPage::FindDuplicateRunTextsToRemove(runs);
    ASSERT_EQ(removed->count, 2);
    EXPECT_EQ(removed->objectAtIndex(0), runs->objectAtIndex(0));
    EXPECT_EQ(removed->objectAtIndex(1), runs->objectAtIndex(1));
    EXPECT_TRUE(runIn(runs, 3)->rProperty.bold);
    EXPECT_FALSE(runIn(runs, 2)->rProperty.bold);
    EXPECT_FALSE(runIn(runs, 4)->rProperty.bold);
    removed->release();
    runs->release();
}

// The plain procedure: group by group from the first remaining run.
std::vector<int> plainDuplicates(WzArray* runs) {
    std::vector<int> removed;
    WzArray* work = new WzArray(runs);
    while (work->count > 0) {
        WzArray* group = WzDocxRunTextLine::FindDuplicateRunTexts(work);
        work->removeObjectsInArray(group);
        if (group->count > 1) {
            runIn(group, group->count - 1)->rProperty.bold = true;
            for (int64_t i = 0; i + 1 < group->count; ++i) removed.push_back(runIn(group, static_cast<int>(i))->pdfScanIndex);
        }
        group->release();
    }
    work->release();
    return removed;
}

// The plain procedure: repeated minimum by base line, then repeated
// collection of the first run's base line.
std::vector<std::vector<int>> plainLines(WzArray* runs, bool removeBlanks, std::vector<int>& blanks) {
    WzArray* copy = new WzArray(runs);
    WzArray* sorted = new WzArray();
    while (copy->count > 0) {
        WzDocxRunText* lowest = WzDocxRunText::FindMinBaseLineRunText(copy);
        sorted->addObject(lowest);
        copy->removeObjectAtIndex(static_cast<long>(copy->indexOfObject(lowest)));
    }
    copy->release();
    std::vector<std::vector<int>> lines;
    while (sorted->count > 0) {
        WzArray* same = WzDocxRunText::CollectSameBaseLineRunTexts(sorted);
        sorted->removeObjectsInArray(same);
        if (WzDocxRunTextLine::IsBankSpaceRunTextArray(same)) {
            for (int64_t i = 0; i < same->count; ++i) blanks.push_back(runIn(same, static_cast<int>(i))->pdfScanIndex);
        } else {
            std::vector<int> line;
            for (int64_t i = 0; i < same->count; ++i) {
                WzDocxRunText* run = runIn(same, static_cast<int>(i));
                if (removeBlanks && run->isBankSpaceRunText())
                    blanks.push_back(run->pdfScanIndex);
                else
                    line.push_back(run->pdfScanIndex);
            }
            if (!line.empty()) lines.push_back(line);
        }
        same->release();
    }
    sorted->release();
    return lines;
}

std::vector<Spec> randomSpecs(unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const char* texts[] = {"a", "b", " ", "a"};
    std::vector<Spec> specs;
    int count = pick(1, 150);
    for (int i = 0; i < count; ++i)
        specs.push_back({texts[pick(0, 3)], 72 + 0.5f * static_cast<float>(pick(0, 12)),
                         100 + 0.25f * static_cast<float>(pick(0, 40)), i});
    return specs;
}

TEST_F(PageLayoutTest, OverprintsAndLinesMatchThePlainProcedures) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::vector<Spec> specs = randomSpecs(seed);
        WzArray* fast = newRuns(specs);
        WzArray* plain = newRuns(specs);
        WzArray* removed = WzDocxPage::FindDuplicateRunTextsToRemove(fast);
        std::vector<int> fastRemoved;
        for (int64_t i = 0; i < removed->count; ++i) fastRemoved.push_back(runIn(removed, static_cast<int>(i))->pdfScanIndex);
        EXPECT_EQ(fastRemoved, plainDuplicates(plain)) << seed;
        for (int64_t i = 0; i < fast->count; ++i)
            EXPECT_EQ(runIn(fast, static_cast<int>(i))->rProperty.bold, runIn(plain, static_cast<int>(i))->rProperty.bold) << seed;
        removed->release();

        for (bool removeBlanks : {false, true}) {
            std::vector<int> plainBlanks;
            std::vector<std::vector<int>> expected = plainLines(plain, removeBlanks, plainBlanks);
            WzArray* blanks = new WzArray();
            WzArray* lines = WzDocxPage::CollectRunTextLines(fast, removeBlanks, blanks);
            std::vector<std::vector<int>> got;
            for (int64_t l = 0; l < lines->count; ++l) {
                std::vector<int> line;
                WzArray* runs = lineIn(lines, l)->runTextArray;
                for (int64_t i = 0; i < runs->count; ++i) line.push_back(runIn(runs, static_cast<int>(i))->pdfScanIndex);
                got.push_back(line);
            }
            std::vector<int> gotBlanks;
            for (int64_t i = 0; i < blanks->count; ++i) gotBlanks.push_back(runIn(blanks, static_cast<int>(i))->pdfScanIndex);
            EXPECT_EQ(got, expected) << seed;
            EXPECT_EQ(gotBlanks, plainBlanks) << seed;
            lines->release();
            blanks->release();
        }
        fast->release();
        plain->release();
        WzGarbager::SharedGarbager()->clean();
    }
}

// ----- The driver on a page ------------------------------------------------------------

class PageLayoutDriverTest : public PageLayoutTest {
protected:
    void SetUp() override {
        WzDocxManager::SharedInstance()->options = &options;
        page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
    }
    void TearDown() override {
        page->release();
        PageLayoutTest::TearDown();
    }
    void add(const RunSpec& spec) {
        WzDocxRunText* run = newRun(spec);
        page->runTextArray->addObject(run);
        run->release();
    }
    WzDocxPageSection* sectionAt(int index) {
        return static_cast<WzDocxPageSection*>(page->pageSectionArray->objectAtIndex(index));
    }

    WzPDFOptions options;
    WzDocxPage* page = nullptr;
};

TEST_F(PageLayoutDriverTest, HeadingOverTwoColumnsMakesTwoSections) {
    int index = 0;
    add({"Heading", 72, 500, 80, index, index, 10, 10});
    ++index;
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 10; ++row, ++index)
            add({"text", column == 0 ? 72.0f : 320.0f, column == 0 ? 280.0f : 540.0f, 110 + 14.0f * static_cast<float>(row),
                 index, index, 10, 10});
    // Three identical copies of one word: one stays, bold.
    for (int copy = 0; copy < 3; ++copy, ++index) add({"Note", 72, 120, 300, index, index, 10, 10});
    page->processPDFPage(true);

    EXPECT_EQ(page->runTextArray->count, 22);
    ASSERT_EQ(page->pageSectionArray->count, 3);
    WzDocxPageSection* heading = sectionAt(0);
    WzDocxPageSection* columns = sectionAt(1);
    EXPECT_EQ(heading->columGroupArray->count, 1);
    EXPECT_EQ(columns->columGroupArray->count, 2);
    EXPECT_EQ(sectionAt(2)->columGroupArray->count, 1);
    const WzDocx_PgMar& mar = page->sectProperty.pgMar;
    EXPECT_FLOAT_EQ(heading->sectionFrame.origin.y, mar.top);
    EXPECT_FLOAT_EQ(heading->sectionFrame.origin.x, mar.left);
    EXPECT_FLOAT_EQ(heading->sectionFrame.size.width, 612 - mar.left - mar.right);
    EXPECT_FLOAT_EQ(columns->sectionFrame.origin.y, heading->sectionFrame.origin.y + heading->sectionFrame.size.height);
    EXPECT_FLOAT_EQ(sectionAt(2)->sectionFrame.origin.y + sectionAt(2)->sectionFrame.size.height, 792 - mar.bottom);
    EXPECT_EQ(columns->previousSection, heading);
    EXPECT_TRUE(heading->isPageHeadSection);
    EXPECT_TRUE(sectionAt(2)->isPageFootSection);
    EXPECT_EQ(columns->page, page);
    WzArray* note = lineIn(arrayIn(sectionAt(2)->columGroupArray, 0), 0)->runTextArray;
    ASSERT_EQ(note->count, 1);
    EXPECT_TRUE(runIn(note, 0)->rProperty.bold);
}

// Two columns of running text on shared base lines, then a display set in
// the left column level with the right column's last line (its parts drawn
// between rules, so that its runs do not follow one another), and the left
// column going on below: each column is read whole, top to bottom, before
// the next. The left column goes on past the display only while it stands
// within two lines of it and was drawn before the right column (two indexes
// one above the other are read one after the other), and a line across the
// gutter is read after both columns.
TEST_F(PageLayoutDriverTest, ColumnIsReadWholeDownPastADisplayBesideTheOtherColumn) {
    const struct {
        const char* what;
        float lowerTop;      // base line of the left column's first line under the display
        bool lowerDrawnLast;  // those lines drawn after the right column
        bool wideLine;        // a line across both columns under the left column
        const char* order;
    } cases[] = {
        {"display beside the right column's end", 250, false, false, "L L L L L L L L a= b (1) l l l l R R R R R R R R R"},
        {"lower part far below", 320, false, false, "L L L L L L L L a= b (1) R R R R R R R R R l l l l"},
        {"lower part drawn after the right column", 250, true, false, "L L L L L L L L a= b (1) R R R R R R R R R l l l l"},
        {"line across the gutter below", 250, false, true, "L L L L L L L L a= b (1) l l l l R R R R R R R R R Wide"},
    };
    for (const auto& c : cases) {
        page->release();
        page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
        int index = 0;
        for (int row = 0; row < 8; ++row, ++index) add({"L", 72, 280, 110 + 14.0f * static_cast<float>(row), index, index, 10, 10});
        for (const RunSpec& part : {RunSpec{"a=", 100, 130, 222, 0, 0, 10, 10}, RunSpec{"b", 190, 215, 222, 0, 0, 10, 10},
                                    RunSpec{"(1)", 265, 280, 222, 0, 0, 10, 10}}) {
            RunSpec spec = part;
            spec.pdfScanIndex = spec.textScanIndex = index;
            index += 2;
            add(spec);
        }
        const auto addLower = [&] {
            for (int row = 0; row < 4; ++row, ++index)
                add({"l", 72, 280, c.lowerTop + 14.0f * static_cast<float>(row), index, index, 10, 10});
        };
        if (!c.lowerDrawnLast) addLower();
        for (int row = 0; row < 9; ++row, ++index)
            add({"R", 320, row == 8 ? 420.0f : 540.0f, 110 + 14.0f * static_cast<float>(row), index, index, 10, 10});
        if (c.lowerDrawnLast) addLower();
        if (c.wideLine) add({"Wide", 72, 540, c.lowerTop + 70, index, index, 10, 10});
        page->processPDFPage(true);
        std::string order;
        for (WzDocxRunText* run : layoutRunsOf(page)) order += (order.empty() ? "" : " ") + std::string(textOf(run));
        EXPECT_EQ(order, c.order) << c.what;
    }
}

TEST_F(PageLayoutDriverTest, LargeInitialLetterBecomesATextBox) {
    add({"T", 72, 92, 130, 0, 0, 30, 30});
    add({"he day", 100, 400, 110, 1, 1, 12, 12});
    add({"began", 100, 400, 124, 2, 2, 12, 12});
    page->processPDFPage(true);
    ASSERT_EQ(page->textBoxArray->count, 1);
    EXPECT_EQ(page->runTextArray->count, 3);  // the letter's run stays on the page
    std::vector<WzDocxRunText*> laidOut = layoutRunsOf(page);
    ASSERT_EQ(laidOut.size(), 2u);
    EXPECT_STREQ(textOf(laidOut[0]), "he day");
    EXPECT_STREQ(textOf(laidOut[1]), "began");
    for (int s = 0; s < page->pageSectionArray->count; ++s) {
        WzArray* columns = sectionAt(s)->columGroupArray;
        for (int64_t c = 0; c < columns->count; ++c)
            for (int64_t l = 0; l < arrayIn(columns, c)->count; ++l)
                EXPECT_GT(lineIn(arrayIn(columns, c), l)->runTextArray->count, 0);
    }
}

// An index's letter heading in the left column, level with entries of the
// right column: big and alone, but it begins no text beside it, so it stays
// in the flow (as a text box it would be anchored among columns).
TEST_F(PageLayoutDriverTest, LetterHeadingBesideAnotherColumnIsNoInitial) {
    add({"C", 72, 84, 130, 0, 0, 14, 14});
    add({"CDPATH", 72, 120, 146, 1, 1, 9, 9});
    add({"SHAPE-OPTION", 330, 400, 122, 2, 2, 9, 9});
    add({"SHAPE-RECORD", 330, 400, 133, 3, 3, 9, 9});
    page->processPDFPage(true);
    EXPECT_EQ(page->textBoxArray->count, 0);
    EXPECT_EQ(layoutRunsOf(page).size(), 4u);
}

TEST_F(PageLayoutDriverTest, RunsWithCoordinatesThatAreNotNumbersAreLaidOutWithoutHarm) {
    const float nan = std::nanf(""), inf = INFINITY;
    const float values[] = {nan, inf, -inf, 3e38f, -3e38f, 100};
    int index = 0;
    for (float x : values)
        for (float base : values) {
            add({"w", x, x + 10, base, index, index, 10, 10});
            add({"w", 100, 110, base, index + 1, index + 1, 10, 10});
            index += 2;
        }
    page->processPDFPage(true);
    EXPECT_GE(page->pageSectionArray->count, 1);
    const WzDocx_PgMar& mar = page->sectProperty.pgMar;
    for (float side : {mar.top, mar.right, mar.bottom, mar.left}) EXPECT_FALSE(std::isnan(side));
}

// The page's tables bound its margins as its text does: a table wider
// than the text narrows the sides (to 36 at least), one above the text
// raises the top, one alone on its page sets all four.
TEST_F(PageLayoutDriverTest, TablesBoundThePageMargins) {
    const struct {
        const char* what;
        bool text;  // ten lines of text from 100 to 240, x 72 to 540
        WzRect table;
        Margins expected;
    } cases[] = {
        {"text alone", true, WzRectZero, {72, 72, 72, 72, 35.4f, 35.4f}},
        {"wider table under the text", true, {{50, 300}, {512, 200}}, {72, 36, 72, 36, 35.4f, 35.4f}},
        {"table beyond the sides stops at 36", true, {{10, 300}, {592, 200}}, {72, 36, 72, 36, 35.4f, 35.4f}},
        {"table above the text", true, {{72, 40}, {468, 50}}, {34, 72, 144, 72, 0, 35.4f}},
        {"table alone filling the page", false, {{30, 30}, {552, 740}}, {24, 36, 21, 36, 0, 0}},
    };
    for (const auto& c : cases) {
        page->release();
        page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
        if (c.text)
            for (int row = 0; row < 10; ++row) add({"text", 72, 539, 110 + 14.0f * static_cast<float>(row), row, row, 10, 10});
        if (c.table.size.width > 0) {
            WzDocxTable* table = new WzDocxTable(c.table);
            page->tableArray->addObject(table);
            table->release();
        }
        page->createPageWithColumn();
        expectMargins(page->sectProperty.pgMar, c.expected, c.what);
        // The margins frame the layout; the text may run on below them.
        EXPECT_TRUE(page->sectProperty.flowFillsBottom) << c.what;
        for (int64_t s = 0; s < page->pageSectionArray->count; ++s)
            EXPECT_TRUE(sectionAt(static_cast<int>(s))->sectProperty.flowFillsBottom) << c.what;
    }
}

TEST_F(PageLayoutDriverTest, PageWithoutTextKeepsWideMarginsAndGetsTheBlankSection) {
    add({" ", 72, 80, 100, 0, 0, 10, 10});
    page->pageBordersKind = 2;
    page->pageBorders.top.space = 4;
    page->processPDFPage(true);
    EXPECT_EQ(page->runTextArray->count, 0);  // a line of blanks only leaves the page
    // The layout makes no section; the page gets its blank one.
    ASSERT_EQ(page->pageSectionArray->count, 1);
    auto* blank = static_cast<WzDocxPageSection*>(page->pageSectionArray->objectAtIndex(0));
    EXPECT_EQ(blank->firstTextParagraph(false), nullptr);
    EXPECT_FLOAT_EQ(blank->sectionFrame.origin.y, 72);
    expectMargins(page->sectProperty.pgMar, {72, 72, 72, 72, 72, 72}, "no text");
    // A word processor draws the border inside the margins: the bottom
    // margin is written as it is.
    EXPECT_FALSE(page->sectProperty.flowFillsBottom);
    // The border keeps its distance from the page edge whatever the margins.
    EXPECT_EQ(page->sectProperty.pgBordersKind, 2);
    EXPECT_FLOAT_EQ(page->sectProperty.pgBorders.top.space, 4);
    EXPECT_FLOAT_EQ(page->sectProperty.pgBorders.left.space, 0);
}

}  // namespace
