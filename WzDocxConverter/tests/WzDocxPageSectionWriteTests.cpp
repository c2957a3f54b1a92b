#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "RunTextLayoutTestSupport.h"
#include "TextBoxTestSupport.h"
#include "WzArray.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxProperty.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxTable.h"
#include "WzDocxTableCell.h"
#include "WzDocxTableRow.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

class PageSectionWriteTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// A new one-line paragraph (owned by the caller) of `text` in `type`-point
// type whose middle lies at y = `top` + 5, in the column (0, 0, 500, 700).
WzDocxParagraph* newTextParagraph(const char* text, float top = 100, float type = 10) {
    WzArray* lines = new WzArray();
    WzDocxRunTextLine* line = newLine({newRun({text, 10, 60, top + 8, 0, 0, type, type})});
    lines->addObject(line);
    line->release();
    WzDocxParagraph* paragraph = new WzDocxParagraph(lines, 0, 12, 0, {{0, 0}, {500, 700}}, WzDocx_PPr_JC_Left,
                                                     WzDocxUtilities::defaultSectPropertyHiden());
    lines->release();
    return paragraph;
}

// A new blank paragraph (owned by the caller): no lines, line 12.
WzDocxParagraph* newBlankParagraph() { return new WzDocxParagraph(nullptr); }

// Objects to write for `section` (taking over the references).
void setObjects(WzDocxPageSection* section, const std::vector<WzDocxObject*>& objects) {
    if (section->xmlObjectArray != nullptr) section->xmlObjectArray->release();
    section->xmlObjectArray = new WzArray();
    for (WzDocxObject* object : objects) {
        section->xmlObjectArray->addObject(object);
        object->release();
    }
}

std::string xmlOf(WzDocxPageSection* section) {
    return CaptureDocxXML([&](WzXMLFileWriter* w) { section->writeWithXMLWriter(w); });
}

std::string textOf(WzDocxPageSection* section) {
    return CaptureDocxText([&](WzTextFileWriter* w) { section->writeWithTextWriter(w, false); });
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

void expectValid(const std::string& body) {
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report << body;
}

TEST_F(PageSectionWriteTest, ASectionWritesNothingBeforeOrWithoutItsObjects) {
    WzDocxPageSection* section = new WzDocxPageSection();
    EXPECT_EQ(xmlOf(section), "");
    EXPECT_EQ(textOf(section), "");
    setObjects(section, {});
    EXPECT_EQ(xmlOf(section), "");
    EXPECT_EQ(textOf(section), "");
    section->release();
}

TEST_F(PageSectionWriteTest, TextKeepsTwoBlankParagraphsInARowAndXMLKeepsThemAll) {
    WzDocxPageSection* section = new WzDocxPageSection();
    WzDocxParagraph* ignorable = newBlankParagraph();
    ignorable->setSpaceLine(1);
    setObjects(section, {newTextParagraph("A"), newBlankParagraph(), newBlankParagraph(), ignorable,
                         newBlankParagraph(), newBlankParagraph(), newBlankParagraph(), newTextParagraph("B")});
    std::string xml = xmlOf(section);
    EXPECT_EQ(countOf(xml, "<w:p>"), 7u) << xml;
    expectValid(xml);
    EXPECT_EQ(textOf(section), "\nA\n\n\nB");
    section->release();
}

TEST_F(PageSectionWriteTest, AHeadSectionDropsBlanksUntilSomethingIsWritten) {
    WzDocxPageSection* section = new WzDocxPageSection();
    section->isPageHeadSection = true;
    setObjects(section, {newBlankParagraph(), newBlankParagraph(), newTextParagraph("A"), newBlankParagraph()});
    EXPECT_EQ(textOf(section), "\nA\n");

    // A section break written first ends the suppression.
    setObjects(section, {WzDocxProperty::NewWriteSectProperty(WzDocxUtilities::defaultSectPropertyHiden()),
                         newBlankParagraph(), newTextParagraph("A")});
    EXPECT_EQ(textOf(section), "\n\n\nA");
    section->release();
}

// A new blank paragraph (owned by the caller) that anchors a floating table.
WzDocxParagraph* newBlankParagraphWithTable() {
    WzDocxParagraph* paragraph = newBlankParagraph();
    WzDocxTable* table = new WzDocxTable({{10, 10}, {100, 40}});
    WzArray* group = WzArray::NewArrayWithObjects(table);
    table->release();
    paragraph->writeRunArray->addObject(group);
    group->release();
    return paragraph;
}

TEST_F(PageSectionWriteTest, ABlankParagraphAnchoringATableIsNeverDroppedFromText) {
    // At the head of a page (where blanks are dropped) and past the blanks
    // kept in a row: the table's text is written all the same.
    const std::string frame = "\xE2\x80\x94";
    WzDocxPageSection* section = new WzDocxPageSection();
    section->isPageHeadSection = true;
    setObjects(section, {newBlankParagraphWithTable(), newTextParagraph("A")});
    std::string text = textOf(section);
    EXPECT_EQ(countOf(text, "\n" + frame), 2u) << text;
    EXPECT_LT(text.find(frame), text.find("A")) << text;

    setObjects(section, {newTextParagraph("A"), newBlankParagraph(), newBlankParagraph(), newBlankParagraph(),
                         newBlankParagraphWithTable(), newTextParagraph("B")});
    text = textOf(section);
    EXPECT_EQ(countOf(text, "\n" + frame), 2u) << text;
    EXPECT_LT(text.find(frame), text.find("B")) << text;
    section->release();
}

// A text box (owned by the caller) at `frame` on the page, turned by
// `rotation`, holding a paragraph of `text`.
WzDocxRunTextBox* newTextBox(const char* text, WzRect frame, float rotation = 0) {
    WzDocxRunTextBox* box = newPlacedTextBox(rotation, frame);
    WzDocxParagraph* paragraph = newTextParagraph(text);
    box->paragraphs->addObject(paragraph);
    paragraph->release();
    return box;
}

// A new blank paragraph (owned by the caller) anchoring `boxes` (taking
// over the references).
WzDocxParagraph* newBlankParagraphWithBoxes(const std::vector<WzDocxRunTextBox*>& boxes) {
    WzDocxParagraph* paragraph = newBlankParagraph();
    WzArray* group = new WzArray();
    for (WzDocxRunTextBox* box : boxes) {
        group->addObject(box);
        box->release();
    }
    paragraph->writeRunArray->addObject(group);
    group->release();
    return paragraph;
}

// A table drawn as boxes over its rules anchors its cells in the blank
// paragraphs beside it: each box was written on a line of its own, so a
// row's cells stood lines apart. Boxes standing in rows of a grid are read
// a row to a line, as a table's cells are; boxes that make no grid, or
// turned ones, keep a line each.
TEST_F(PageSectionWriteTest, TextBoxesStandingInRowsAreReadARowToALine) {
    struct Case {
        const char* what;
        float idLeftBelow;  // left edge of the second row's second box
        float rotation;     // of that box
        const char* text;
    };
    const Case cases[] = {
        {"a grid", 171, 0, "\n{ Name}\t{ ID}\n{ Dal}\t{ cv12}\nB"},
        {"no grid: one left edge in common", 300, 0, "\n\n{\nName}\n{\nID}\n\n\n{\nDal}\n{\ncv12}\nB"},
        {"a turned box", 171, 90, "\n\n{\nName}\n{\nID}\n\n\n{\nDal}\n{\ncv12}\nB"},
    };
    for (const Case& c : cases) {
        WzDocxPageSection* section = new WzDocxPageSection();
        setObjects(section,
                   {newBlankParagraphWithBoxes({newTextBox("Name", {{58, 60}, {64, 13}}),
                                                newTextBox("ID", {{171, 60}, {48, 13}})}),
                    newBlankParagraph(),
                    newBlankParagraphWithBoxes({newTextBox("Dal", {{58, 93}, {47, 13}}),
                                                newTextBox("cv12", {{c.idLeftBelow, 93}, {28, 13}}, c.rotation)}),
                    newTextParagraph("B")});
        EXPECT_EQ(textOf(section), c.text) << c.what;
        section->release();
    }
}

// A spreadsheet's row numbers found as a narrow column of their own were
// all written before the sheet's first row. Each number now leads the row
// on its base line, a tab after it; a number no row stands beside stays
// where it was, and a first column that is no run of row numbers (figures
// not counting up by one, too few, a word among them) is read as before.
TEST_F(PageSectionWriteTest, RowNumbersInAColumnOfTheirOwnLeadTheirRows) {
    struct Line {
        const char* text;
        float top;
    };
    const struct {
        const char* what;
        std::vector<Line> numbers;
        std::vector<Line> rows;
        const char* expected;
    } cases[] = {
        {"each number beside its row",
         {{"1", 100}, {"2", 114}, {"3", 128}},
         {{"Name", 86}, {"alpha", 100}, {"beta", 114}, {"gamma", 128}},
         "\nName\n1\talpha\n2\tbeta\n3\tgamma"},
        {"a number without a row stays",
         {{"7", 100}, {"8", 114}, {"9", 128}},
         {{"alpha", 100}, {"beta", 114}, {"note", 150}},
         "\n9\n7\talpha\n8\tbeta\nnote"},
        {"figures not counting up by one",
         {{"5", 100}, {"12", 114}, {"40", 128}},
         {{"alpha", 100}, {"beta", 114}, {"gamma", 128}},
         "\n5\n12\n40\nalpha\nbeta\ngamma"},
        {"two numbers are too few",
         {{"1", 100}, {"2", 114}},
         {{"alpha", 100}, {"beta", 114}},
         "\n1\n2\nalpha\nbeta"},
        {"a word among the numbers",
         {{"1", 100}, {"2 b", 114}, {"3", 128}},
         {{"alpha", 100}, {"beta", 114}, {"gamma", 128}},
         "\n1\n2 b\n3\nalpha\nbeta\ngamma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxPageSection* section = new WzDocxPageSection();
        std::vector<WzDocxObject*> objects;
        for (const auto* column : {&c.numbers, &c.rows}) {
            WzArray* paragraphs = new WzArray();
            for (const Line& line : *column) {
                WzDocxParagraph* paragraph = newTextParagraph(line.text, line.top);
                paragraphs->addObject(paragraph);
                objects.push_back(paragraph);
            }
            section->columParagraphArray->addObject(paragraphs);
            paragraphs->release();
        }
        setObjects(section, objects);
        EXPECT_EQ(textOf(section), c.expected);
        section->release();
    }
}

// A new one-line paragraph (owned by the caller) of `text` from x = `left`
// to `right`, its base line at `yBase`.
WzDocxParagraph* newLineParagraph(const char* text, float left, float right, float yBase) {
    WzArray* lines = new WzArray();
    WzDocxRunTextLine* line = newLine({newRun({text, left, right, yBase, 0, 0, 10, 10})});
    lines->addObject(line);
    line->release();
    WzDocxParagraph* paragraph = new WzDocxParagraph(lines, 0, 12, 0, {{0, 0}, {500, 700}}, WzDocx_PPr_JC_Left,
                                                     WzDocxUtilities::defaultSectPropertyHiden());
    lines->release();
    return paragraph;
}

// A new floating table (owned by the caller) from x = 100 to 300 whose rows,
// 20 points tall from y = 90 down, hold a cell of each of `rows`' texts.
WzDocxTable* newFloatingTable(const std::vector<std::vector<const char*>>& rows) {
    WzDocxTable* table = new WzDocxTable({{100, 90}, {200, 20.0f * float(rows.size())}});
    table->isFloatTextBox = true;
    for (size_t r = 0; r < rows.size(); ++r) {
        WzDocxTableRow* row = new WzDocxTableRow();
        row->bounds = {{100, 90 + 20.0f * float(r)}, {200, 20}};
        row->rowIndex = int(r);
        row->superTable = table;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            WzDocxTableCell* cell = new WzDocxTableCell();
            cell->columnIndex = {int64_t(c), 1};
            cell->rowIndex = {int64_t(r), 1};
            cell->superRow = row;
            cell->pageSectionArray = new WzArray();
            const float left = 100 + 60.0f * float(c);
            WzDocxParagraph* paragraph = newLineParagraph(rows[r][c], left + 5, left + 40, 103 + 20.0f * float(r));
            cell->pageSectionArray->addObject(paragraph);
            paragraph->release();
            row->tableCellArray->addObject(cell);
            cell->release();
        }
        table->tableRowArray->addObject(row);
        row->release();
    }
    return table;
}

// Adds `table` (taking over the reference) to the runs `paragraph` anchors.
WzDocxParagraph* anchoring(WzDocxParagraph* paragraph, WzDocxTable* table) {
    WzArray* group = WzArray::NewArrayWithObjects(table);
    table->release();
    paragraph->writeRunArray->addObject(group);
    group->release();
    return paragraph;
}

// The columns of an unruled table set beside a ruled one are paragraphs
// of their own, the ruled one floats: the text read every ruled row, then
// every line beside it. Lines level with the rows, wholly to the table's
// left, one to a row, now lead their rows; where any line within the
// table's height stands otherwise, or too few stand beside it, the text
// reads as before. A line that anchors the table itself leads its row and
// the table is still written.
TEST_F(PageSectionWriteTest, LinesBesideAFloatingTableLeadItsRows) {
    const std::string frame = "\xE2\x80\x94";
    struct Line {
        const char* text;
        float left, right, yBase;
    };
    const struct {
        const char* what;
        std::vector<Line> lines;
        bool anchorHasText;  // the first line anchors the table
        std::vector<std::string> rows;  // the table's lines of text, in order
    } cases[] = {
        {"a line level with each row",
         {{"CF", 10, 60, 103}, {"80.0", 10, 60, 123}, {"61.4", 10, 60, 143}},
         false,
         {"CF\t fsw\t Air", "80.0\t 0\t 1", "61.4\t 10\t 2"}},
        {"the table's anchor among them",
         {{"CF", 10, 60, 103}, {"80.0", 10, 60, 123}, {"61.4", 10, 60, 143}},
         true,
         {"CF\t fsw\t Air", "80.0\t 0\t 1", "61.4\t 10\t 2"}},
        {"two lines are too few",
         {{"CF", 10, 60, 103}, {"80.0", 10, 60, 123}, {"note", 10, 60, 200}},
         false,
         {" fsw\t Air", " 0\t 1", " 10\t 2"}},
        {"two lines in one row",
         {{"CF", 10, 60, 103}, {"80.0", 10, 60, 123}, {"80.5", 10, 60, 126}, {"61.4", 10, 60, 143}},
         false,
         {" fsw\t Air", " 0\t 1", " 10\t 2"}},
        {"a line reaching under the table",
         {{"CF", 10, 60, 103}, {"80.0", 10, 160, 123}, {"61.4", 10, 60, 143}},
         false,
         {" fsw\t Air", " 0\t 1", " 10\t 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxTable* table = newFloatingTable({{"fsw", "Air"}, {"0", "1"}, {"10", "2"}});
        std::vector<WzDocxObject*> objects;
        if (!c.anchorHasText) objects.push_back(anchoring(newBlankParagraph(), table));
        for (const Line& line : c.lines) {
            WzDocxParagraph* paragraph = newLineParagraph(line.text, line.left, line.right, line.yBase);
            if (c.anchorHasText && objects.empty()) anchoring(paragraph, table);
            objects.push_back(paragraph);
        }
        WzDocxPageSection* section = new WzDocxPageSection();
        setObjects(section, objects);
        const std::string text = textOf(section);
        // The table's lines stand together between its frame lines, in order.
        const size_t open = text.find(frame), close = text.rfind(frame);
        EXPECT_NE(open, close) << text;
        const std::string inside = open != close ? text.substr(open, close - open) : std::string();
        size_t at = 0;
        for (const std::string& row : c.rows) {
            at = inside.find("\n" + row + "\n", at);
            EXPECT_NE(at, std::string::npos) << row << " in " << text;
            if (at == std::string::npos) break;
        }
        // Every line's text is written once.
        for (const Line& line : c.lines) EXPECT_EQ(countOf(text, line.text), 1u) << line.text << " in " << text;
        section->release();
    }
}

TEST_F(PageSectionWriteTest, TheBlankSectionOfAPageWithoutText) {
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    sectPr.visible = true;
    sectPr.type = WzDocx_SectType_None;
    WzDocxPageSection* section = WzDocxPageSection::BankPageSectionWithSectProperty(sectPr, WzDocx_SectionArea_Page);
    EXPECT_EQ(section->sectionArea, WzDocx_SectionArea_Page);
    EXPECT_TRUE(section->sectProperty.visible);  // the section keeps the record as given
    EXPECT_TRUE(IsAlmostEqualRect(section->sectionFrame, {{0, 63}, {578, 577}}, 0));
    EXPECT_TRUE(IsAlmostEqualRect(section->columGroupFrame, {{0, 63}, {1, 12}}, 0));
    EXPECT_FLOAT_EQ(section->footBlankHeight, 577 - 12 - 1);
    ASSERT_EQ(section->columParagraphArray->count, 1);
    ASSERT_EQ(section->columGroupArray->count, 1);
    WzDocxParagraph* paragraph = section->firstParagraph(false);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(section->columGroupArray->objectAtIndex(0, 0), paragraph);
    EXPECT_FALSE(paragraph->sectProperty.visible);
    EXPECT_EQ(paragraph->sectProperty.type, WzDocx_SectType_Continuous);
    EXPECT_EQ(paragraph->sectProperty.cols.num, 1u);
    EXPECT_FLOAT_EQ(paragraph->yHeight, 12);
    EXPECT_FALSE(paragraph->isColumnBreakBefore);
    EXPECT_EQ(paragraph->pProperty.jc, WzDocx_PPr_JC_Left);

    setObjects(section, {paragraph->retain()});
    std::string xml = xmlOf(section);
    EXPECT_EQ(countOf(xml, "<w:p>"), 1u) << xml;
    expectValid(xml);
    section->release();
}

TEST_F(PageSectionWriteTest, ParagraphsThatEndASectionAreNeverHandedOut) {
    WzDocxPageSection* section = new WzDocxPageSection();
    WzDocxParagraph* breaking = newTextParagraph("end");
    breaking->sectProperty.visible = true;
    WzArray* column = WzArray::NewArrayWithObjects(breaking);
    section->columParagraphArray->addObject(column);
    column->release();
    setObjects(section, {breaking});
    for (bool fromObjects : {true, false}) {
        EXPECT_EQ(section->firstParagraph(fromObjects), nullptr);
        EXPECT_EQ(section->lastParagraph(fromObjects), nullptr);
        EXPECT_EQ(section->firstTextParagraph(fromObjects), nullptr);
        EXPECT_EQ(section->paragraphForInsertPoint({20, 300}, fromObjects), nullptr);
    }
    EXPECT_EQ(section->collectAllParagraphs()->count, 1);

    WzDocxParagraph* blank = newBlankParagraph();
    WzDocxParagraph* text = newTextParagraph("text", 200);
    column = WzArray::NewArrayWithObjects(blank, text);
    section->columParagraphArray->addObject(column);
    column->release();
    EXPECT_EQ(section->firstParagraph(false), blank);
    EXPECT_EQ(section->firstTextParagraph(false), text);
    EXPECT_EQ(section->lastParagraph(false), text);
    blank->release();
    text->release();
    section->release();
}

TEST_F(PageSectionWriteTest, APictureIsAnchoredToTheLastParagraphAboveIt) {
    WzDocxPageSection* section = new WzDocxPageSection();
    section->sectionFrame = {{0, 0}, {500, 700}};
    WzDocxParagraph* upper = newTextParagraph("upper", 100);  // middle at 105
    WzDocxParagraph* lower = newTextParagraph("lower", 200);  // middle at 205
    WzArray* column = WzArray::NewArrayWithObjects(upper, lower);
    section->columParagraphArray->addObject(column);
    column->release();

    EXPECT_EQ(section->paragraphForInsertPoint({20, 106}, false), nullptr);  // exactly 1 below the middle
    EXPECT_EQ(section->paragraphForInsertPoint({20, 106.5f}, false), upper);
    EXPECT_EQ(section->paragraphForInsertPoint({20, 300}, false), lower);
    EXPECT_EQ(section->paragraphForInsertPoint({600, 300}, false), nullptr);  // outside the section

    upper->retain();
    lower->retain();
    setObjects(section, {upper, lower});
    EXPECT_EQ(section->paragraphForInsertPoint({20, 300}, true), lower);
    EXPECT_EQ(section->paragraphForInsertPoint({20, 150}, true), upper);
    EXPECT_EQ(section->paragraphForInsertPoint({20, 90}, true), nullptr);
    lower->isColumnBreakBefore = true;
    EXPECT_EQ(section->paragraphForInsertPoint({20, 300}, true), upper);
    upper->release();
    lower->release();
    section->release();
}

// A line of text shorter than the least a paragraph of text is written with
// (five points, or its type's size when smaller) grows to it, and what it
// grows by comes off the spacing before it, then the spacing after it, then
// the next paragraph's spacing before: the next paragraph keeps its place
// (written as it was, each such line pushed all below it down). Small type
// set at a pitch of at least its size keeps its line.
TEST(PageSectionShortLines, AShortLineGrowsIntoTheSpacingAroundIt) {
    struct Spacing {
        float before, line, after;
    };
    struct Case {
        const char* name;
        float type;  // of the first paragraph; the next one's is 10 points
        Spacing first, next;
        Spacing wantFirst, wantNext;
    };
    const float least = WzDocxParagraph::kLeastTextLine;
    const Case cases[] = {
        {"room before", 10, {1.6f, 4.5f, 0}, {1.6f, 10, 0}, {1.1f, least, 0}, {1.6f, 10, 0}},
        {"room after", 10, {0.2f, 4.5f, 0.6f}, {1.6f, 10, 0}, {0, least, 0.3f}, {1.6f, 10, 0}},
        {"room below", 10, {0.2f, 4.5f, 0}, {1.6f, 10, 0}, {0, least, 0}, {1.3f, 10, 0}},
        {"two short lines", 10, {1, 4, 0}, {0.5f, 4, 0}, {0, least, 0}, {0, least, 0}},
        {"tall enough", 10, {1.6f, least, 0}, {1.6f, 10, 0}, {1.6f, least, 0}, {1.6f, 10, 0}},
        {"small type at its pitch", 4.5f, {0, 4.6f, 0}, {1.6f, 10, 0}, {0, 4.6f, 0}, {1.6f, 10, 0}},
        {"small type closer than its size", 4.5f, {0, 4, 0}, {1.6f, 10, 0}, {0, 4.5f, 0}, {1.1f, 10, 0}},
        {"tiny type", 0.5f, {0.5f, 0.5f, 0}, {1.6f, 10, 0}, {0, 1, 0}, {1.6f, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPageSection* section = new WzDocxPageSection();
        WzDocxParagraph* first = newTextParagraph("1", 100, c.type);
        WzDocxParagraph* next = newTextParagraph("2", 110);
        first->pProperty.spacing.before = c.first.before;
        first->pProperty.spacing.line = c.first.line;
        first->pProperty.spacing.after = c.first.after;
        next->pProperty.spacing.before = c.next.before;
        next->pProperty.spacing.line = c.next.line;
        next->pProperty.spacing.after = c.next.after;
        first->retain();
        next->retain();
        setObjects(section, {first, next});
        WzArray* sections = WzArray::NewArrayWithObjects(section);
        WzDocxPageSection::DropWordsToExactLineBaseLines(sections);
        const std::pair<WzDocxParagraph*, Spacing> wants[] = {{first, c.wantFirst}, {next, c.wantNext}};
        for (const auto& [paragraph, want] : wants) {
            EXPECT_NEAR(paragraph->pProperty.spacing.before, want.before, 1e-4);
            EXPECT_NEAR(paragraph->pProperty.spacing.line, want.line, 1e-4);
            EXPECT_NEAR(paragraph->pProperty.spacing.after, want.after, 1e-4);
        }
        sections->release();
        section->release();
        first->release();
        next->release();
        WzGarbager::SharedGarbager()->clean();
    }
}

// The paragraphs of a flow are written on whole twips with each one's foot
// within half a twip of where the page has it: rounded one by one, the
// rounding of a column of like paragraphs adds up (a hundred labels 4.61
// points apart came out 4.65 apart, the last one 3.6 points low).
TEST(PageSectionTwips, EachParagraphsFootStaysWithinHalfATwip) {
    struct Spacing {
        float before, line, after;
    };
    struct Case {
        const char* name;
        float type;
        Spacing spacing;  // of each of the paragraphs
        float exactAdvance;  // what each moves the flow down, as the page has it
    };
    const Case cases[] = {
        {"labels whose spacing rounds up", 4.5f, {0.0757f, 4.5378f, 0}, 4.6135f},
        {"lines that round up with nothing before them", 4.5f, {0, 4.53f, 0}, 4.53f},
        {"lines that round down", 10, {0.52f, 11.97f, 0.31f}, 12.8f},
        {"a negative spacing before is none", 10, {-2, 12.02f, 0}, 12.02f},
    };
    const std::regex spacing("<w:spacing w:before=\"(\\d+)\" w:after=\"(\\d+)\" w:line=\"(\\d+)\"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPageSection* section = new WzDocxPageSection();
        std::vector<WzDocxObject*> paragraphs;
        for (int k = 0; k < 100; ++k) {
            WzDocxParagraph* paragraph = newTextParagraph("label", 100 + 5 * k, c.type);
            paragraph->pProperty.spacing.before = c.spacing.before;
            paragraph->pProperty.spacing.line = c.spacing.line;
            paragraph->pProperty.spacing.after = c.spacing.after;
            paragraphs.push_back(paragraph);
        }
        setObjects(section, paragraphs);
        WzArray* sections = WzArray::NewArrayWithObjects(section);
        WzDocxPageSection::DropWordsToExactLineBaseLines(sections);
        WzDocxPageSection::SnapFlowToTwips(sections);
        const std::string xml = xmlOf(section);
        long long written = 0;
        int k = 0;
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), spacing); it != std::sregex_iterator(); ++it, ++k) {
            written += std::stoll((*it)[1]) + std::stoll((*it)[2]) + std::stoll((*it)[3]);
            EXPECT_GE(std::stoll((*it)[3]), std::llround(c.type * 20)) << "paragraph " << k;
            ASSERT_NEAR(double(written), (k + 1) * double(c.exactAdvance) * 20, 0.5 + 1e-3) << "paragraph " << k;
        }
        EXPECT_EQ(k, 100);
        expectValid(xml);
        sections->release();
        section->release();
    }
}

}  // namespace

namespace {

// A table head read across goes out as one line of its cells, a cell's
// stacked labels joined, as a table's row does. Where a paragraph of the
// section holds more than the head's runs (a floating table), or the band
// is no head, the paragraphs are written as they stand.
TEST_F(PageSectionWriteTest, ATableHeadIsWrittenAsOneRowOfItsCells) {
    const struct {
        const char* what;
        bool head;
        bool table;
        bool joined;
    } cases[] = {
        {"a head", true, false, true},
        {"a head anchoring a floating table", true, true, false},
        {"no head", false, false, false},
    };
    for (const auto& c : cases) {
        const std::vector<std::vector<RunSpec>> specs = {
            {{"States", 20, 50, 108}, {"Total", 140, 160, 108}, {"Loans", 200, 225, 108}},
            {{"Internal", 125, 160, 120}, {"from", 203, 222, 120}},
            {{"Debt", 140, 160, 132}, {"RBI", 205, 220, 132}}};
        WzDocxPageSection* section = new WzDocxPageSection();
        section->isTableHead = c.head;
        WzArray* all = new WzArray();
        std::vector<WzDocxObject*> paragraphs;
        for (const auto& line : specs) {
            std::vector<WzDocxRunText*> runs;
            for (const RunSpec& spec : line) runs.push_back(newRun(spec));
            WzDocxRunTextLine* made = newLine(runs);
            all->addObject(made);
            WzArray* one = WzArray::NewArrayWithObjects(made);
            made->release();
            paragraphs.push_back(new WzDocxParagraph(one, 0, 12, 0, {{0, 0}, {500, 700}}, WzDocx_PPr_JC_Left,
                                                     WzDocxUtilities::defaultSectPropertyHiden()));
            one->release();
        }
        if (c.table) paragraphs.push_back(newBlankParagraphWithTable());
        section->columGroupArray->addObject(all);
        all->release();
        setObjects(section, paragraphs);
        const std::string text = textOf(section);
        EXPECT_EQ(text == "\nStates  Total Internal Debt  Loans from RBI", c.joined) << c.what << ": " << text;
        EXPECT_NE(text.find("States"), std::string::npos) << c.what;
        EXPECT_NE(text.find("RBI"), std::string::npos) << c.what;
        section->release();
    }
}

}  // namespace
