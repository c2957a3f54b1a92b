#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "RunTextLayoutTestSupport.h"
#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxProperty.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxTable.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

class PageSectionLayoutTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// A new one-run line (owned by the caller) from x to right with its top at
// `top` and `height` high.
WzDocxRunTextLine* newLineAt(float x, float right, float top, float height = 10, const char* text = "word",
                             int index = 0) {
    RunSpec spec;
    spec.text = text;
    spec.xLeft = x;
    spec.xRight = right;
    spec.height = height;
    spec.sz = height;
    spec.yBase = top + 0.8f * height;
    spec.pdfScanIndex = index;
    spec.textScanIndex = index;
    return newLine({newRun(spec)});
}

WzArray* newLines(const std::vector<WzDocxRunTextLine*>& lines) {
    WzArray* array = new WzArray();
    for (WzDocxRunTextLine* line : lines) {
        array->addObject(line);
        line->release();
    }
    return array;
}

WzRect rect(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

WzDocx_SectPr letterPage() {
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    sectPr.pgSz = {612, 792};
    sectPr.pgMar.left = 72;
    sectPr.pgMar.right = 72;
    sectPr.pgMar.top = 72;
    sectPr.pgMar.bottom = 72;
    return sectPr;
}

// A section of the letter page whose columns hold the given lines (taken
// over); no layout has run.
WzDocxPageSection* newSectionWithColumns(const std::vector<std::vector<WzDocxRunTextLine*>>& columns,
                                         WzRect sectionFrame, WzRect columnsFrame) {
    WzDocxPageSection* section = new WzDocxPageSection(letterPage());
    section->sectionFrame = sectionFrame;
    section->columGroupFrame = columnsFrame;
    for (const auto& lines : columns) {
        WzArray* column = newLines(lines);
        section->columGroupArray->addObject(column);
        column->release();
    }
    return section;
}

void expectValidBody(const std::string& body) {
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report << "\n" << body;
}

std::string sectXML(const WzDocx_SectPr& sectPr) {
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { WzDocxUtilities::WriteSectProperty(sectPr, writer); });
}

std::string objectsXML(WzDocxPageSection* section) {
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { section->writeWithXMLWriter(writer); });
}

WzDocxParagraph* paragraphIn(WzArray* column, int i) { return dynamic_cast<WzDocxParagraph*>(column->objectAtIndex(i)); }

// The height of the blank paragraphs above a section's columns.
float headBlankOf(WzDocxPageSection* section) {
    float head = 0;
    for (int i = 0; i < section->headBlankParagraphArray->count; ++i)
        head += paragraphIn(section->headBlankParagraphArray, i)->pProperty.spacing.line;
    return head;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// ----- Alignment -------------------------------------------------------------

TEST_F(PageSectionLayoutTest, TrendFromTheLinesAfterTheFirst) {
    const WzRect column = rect(72, 0, 468, 700);
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> lines;  // left, right
        WzRect content;
        WzDocx_PPr_JC trend;
    } cases[] = {
        {"one line", {{100, 300}}, rect(100, 0, 200, 10), WzDocx_PPr_JC_Left},
        {"two centred lines", {{200, 412}, {230, 382}}, rect(200, 0, 212, 20), WzDocx_PPr_JC_Center},
        {"two lines off centre", {{100, 312}, {130, 282}}, rect(100, 0, 212, 20), WzDocx_PPr_JC_Left},
        {"right edges", {{72, 500}, {100, 500}, {150, 500}, {200, 500}, {250, 500}}, rect(72, 0, 428, 50),
         WzDocx_PPr_JC_Right},
        {"both edges", {{72, 300}, {72, 500}, {72, 500}, {72, 500}, {72, 400}}, rect(72, 0, 428, 50),
         WzDocx_PPr_JC_Both},
        {"left edges", {{72, 300}, {72, 500}, {72, 450}, {72, 400}, {72, 350}}, rect(72, 0, 428, 50),
         WzDocx_PPr_JC_Left},
    };
    for (const Case& c : cases) {
        std::vector<WzDocxRunTextLine*> lines;
        float top = 0;
        for (auto [l, r] : c.lines) lines.push_back(newLineAt(l, r, top += 12));
        WzArray* array = newLines(lines);
        EXPECT_EQ(WzDocxPageSection::RecognizeTextAlignTrend(array, c.content, column), c.trend) << c.name;
        array->release();
    }
}

TEST_F(PageSectionLayoutTest, LineAlignmentAgainstTheContentFrame) {
    const WzRect content = rect(100, 0, 400, 100);
    const WzRect column = rect(72, 0, 468, 100);
    struct Case {
        const char* name;
        float left, right, height;
        bool withPrevious;
        WzDocx_PPr_JC trend, expected;
    } cases[] = {
        {"1.5 wide keeps the trend", 300, 301.5f, 10, false, WzDocx_PPr_JC_Right, WzDocx_PPr_JC_Right},
        {"start of the line above", 300.5f, 350, 10, true, WzDocx_PPr_JC_Right, WzDocx_PPr_JC_Left},
        {"fills its column but 9", 76, 535, 8, false, WzDocx_PPr_JC_Center, WzDocx_PPr_JC_Center},
        {"trend left, 5 and 12 in", 105, 488, 10, false, WzDocx_PPr_JC_Left, WzDocx_PPr_JC_Left},
        {"trend left, 12 and 5 in", 112, 495, 10, false, WzDocx_PPr_JC_Left, WzDocx_PPr_JC_Right},
        {"trend centre, 4 and 12 in", 104, 488, 10, false, WzDocx_PPr_JC_Center, WzDocx_PPr_JC_Left},
        {"both edges", 101, 499, 10, false, WzDocx_PPr_JC_Right, WzDocx_PPr_JC_Both},
        {"centred", 250, 350, 10, false, WzDocx_PPr_JC_Left, WzDocx_PPr_JC_Center},
        {"distribute is kept", 250, 350, 10, false, WzDocx_PPr_JC_Distribute, WzDocx_PPr_JC_Distribute},
    };
    for (const Case& c : cases) {
        WzDocxRunTextLine* line = newLineAt(c.left, c.right, 50, c.height);
        WzDocxRunTextLine* previous = newLineAt(300, 420, 30);
        EXPECT_EQ(WzDocxPageSection::RecognizeTextAlign(line, c.withPrevious ? previous : nullptr,
                                                        WzDocx_PPr_JC_Left, c.trend, content, column),
                  c.expected)
            << c.name;
        line->release();
        previous->release();
    }
}

TEST_F(PageSectionLayoutTest, ColumnEdgesAndCounts) {
    WzArray* none = new WzArray();
    EXPECT_EQ(WzDocxPageSection::_minLeftXOfLineArrayA(none), 0);
    EXPECT_EQ(WzDocxPageSection::_maxRightXOfLineArrayA_SpaceBehind(none), 0);
    EXPECT_EQ(WzDocxPageSection::NumberOf(none, WzDocx_PPr_JC_Left), 0);
    WzArray* lines = newLines({newLineAt(80, 200, 10), newLineAt(72, 300, 30), newLineAt(73, 250, 50)});
    EXPECT_EQ(WzDocxPageSection::_minLeftXOfLineArrayA(lines), 72);
    EXPECT_EQ(WzDocxPageSection::_maxRightXOfLineArrayA(lines), 300);
    // The run's blank width is a quarter of its size.
    EXPECT_FLOAT_EQ(WzDocxPageSection::_maxRightXOfLineArrayA_SpaceBehind(lines), 302.5f);
    EXPECT_EQ(WzDocxPageSection::NumberOf(lines, WzDocx_PPr_JC_Left), 2);
    EXPECT_EQ(WzDocxPageSection::NumberOf(lines, WzDocx_PPr_JC_Both), 1);
    none->release();
    lines->release();
}

// ----- Columns property -------------------------------------------------------

// Two columns of two lines each: the first ending at `firstRight` (with its
// trailing blank), the second starting at `secondLeft`.
WzDocxPageSection* newTwoColumnSection(float firstRight, float secondLeft) {
    const float blank = 2.5f;  // a quarter of the size 10
    return newSectionWithColumns({{newLineAt(72, firstRight - blank, 100), newLineAt(72, firstRight - blank, 112)},
                                  {newLineAt(secondLeft, 540, 100), newLineAt(secondLeft, 540, 112)}},
                                 rect(72, 90, 468, 100), rect(72, 100, 468, 22));
}

TEST_F(PageSectionLayoutTest, ColumnsPropertyWritten) {
    std::string body;
    struct Case {
        const char* name;
        float firstRight, secondLeft;
        const char* cols;
    } cases[] = {
        {"equal", 290, 320, "<w:cols w:sep=\"0\" w:num=\"2\" w:space=\"240\"/>"},
        {"individual", 200, 260,
         "<w:cols w:sep=\"0\" w:num=\"2\" w:equalWidth=\"0\"><w:col w:w=\"3060\" w:space=\"709\"/>"
         "<w:col w:w=\"5591\"/></w:cols>"},
        // The second column starts left of where the first ends: the widths
        // would regress, so the columns are equal with the least spacing.
        {"regressing", 400, 72, "<w:cols w:sep=\"0\" w:num=\"2\" w:space=\"6\"/>"},
    };
    for (const Case& c : cases) {
        WzDocxPageSection* section = newTwoColumnSection(c.firstRight, c.secondLeft);
        section->createSectProperty_Cols();
        std::string xml = sectXML(section->sectProperty);
        EXPECT_NE(xml.find(c.cols), std::string::npos) << c.name << "\n" << xml;
        body += "<w:p><w:pPr>" + xml + "</w:pPr></w:p>";
        section->release();
    }
    expectValidBody(body);
}

TEST_F(PageSectionLayoutTest, EqualColumnsNeedTheGapMiddleStrictlyBetweenTheColumns) {
    WzDocxPageSection* section = newTwoColumnSection(290, 320);
    float space = 0.2836f;
    // Equal columns of spacing 0.2836 put the middle at 306.
    EXPECT_TRUE(section->isPageSectionEquallySeparatedColums(&space));
    section->release();
    section = newTwoColumnSection(306, 320);
    space = 0.2836f;
    EXPECT_FALSE(section->isPageSectionEquallySeparatedColums(&space));
    EXPECT_FLOAT_EQ(space, 0.2836f);
    section->release();
    section = newTwoColumnSection(290, 305);  // starts at 305: the edge 306 is not left of it
    EXPECT_FLOAT_EQ(section->minSeparatedColumSpace(), 13.16f);
    section->release();
    section = newTwoColumnSection(330, 320);  // overlapping columns
    EXPECT_FLOAT_EQ(section->minSeparatedColumSpace(), 0.2836f);
    section->release();
}

TEST_F(PageSectionLayoutTest, ColumnsFrameGrowsByTheLastGapWhenThereIsRoom) {
    for (float room : {5.5f, 5.0f}) {
        // Last line 12 high, 6 below a line 12.5 high.
        WzDocxRunTextLine* above = newLineAt(72, 300, 100, 12.5f);
        WzDocxRunTextLine* last = newLineAt(72, 300, 118.5f, 12);
        WzDocxPageSection* section =
            newSectionWithColumns({{above, last}}, rect(72, 100, 468, 30.5f + room), rect(72, 100, 468, 30.5f));
        section->updateColumGroupFrame();
        EXPECT_FLOAT_EQ(section->columGroupFrame.size.height, room > 5 ? 36.5f : 30.5f) << room;
        // A table meeting the grown frame undoes the growth.
        WzDocxTable* table = new WzDocxTable(rect(72, 134, 100, 40));
        section->tableArray->addObject(table);
        table->release();
        section->columGroupFrame = rect(72, 100, 468, 30.5f);
        section->updateColumGroupFrame();
        EXPECT_FLOAT_EQ(section->columGroupFrame.size.height, 30.5f);
        section->release();
    }
    WzDocxPageSection* single = newSectionWithColumns({{newLineAt(72, 300, 100)}}, rect(72, 100, 468, 500),
                                                      rect(72, 100, 468, 10));
    single->updateColumGroupFrame();
    EXPECT_FLOAT_EQ(single->columGroupFrame.size.height, 10);
    single->release();
}

// ----- Column groups to paragraphs ----------------------------------------------

TEST_F(PageSectionLayoutTest, OneColumnLinesBecomeParagraphsWithTheirSpaceAndBlanks) {
    // Lines at 100, 120 and 200; after the head space the frame runs 95 to 215.
    WzDocxPageSection* section = new WzDocxPageSection(letterPage());
    section->sectionFrame = rect(72, 95, 468, 120);
    section->columGroupFrame = rect(72, 100, 300, 115);
    WzArray* column = newLines({newLineAt(72, 300, 100, 10, "first", 0), newLineAt(72, 280, 120, 10, "second", 1),
                                newLineAt(72, 260, 200, 10, "third", 2)});
    WzArray* columns = WzArray::NewArrayWithObjects(column);
    section->setColumGroupArray(columns);
    ASSERT_EQ(section->columParagraphArray->count, 1);
    WzArray* paragraphs = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(0));
    WzDocxParagraph* first = paragraphIn(paragraphs, 0);
    EXPECT_FLOAT_EQ(first->yBefore, 5);
    EXPECT_FLOAT_EQ(first->yAfter, 10);
    WzDocxParagraph* second = paragraphIn(paragraphs, 1);
    EXPECT_FLOAT_EQ(second->yAfter, 20);
    float blanks = 0;
    int i = 2;
    for (; i < paragraphs->count && paragraphIn(paragraphs, i)->lineArray->count == 0; ++i)
        blanks += paragraphIn(paragraphs, i)->pProperty.spacing.line;
    EXPECT_NEAR(blanks, 50, 0.01);
    ASSERT_EQ(i, paragraphs->count - 1);
    EXPECT_FLOAT_EQ(paragraphIn(paragraphs, i)->yAfter, 5);
    EXPECT_EQ(section->headBlankParagraphArray->count, 0);
    columns->release();
    column->release();
    section->release();
}

TEST_F(PageSectionLayoutTest, HeadSpaceAndSpaceBeforeOnALaterPage) {
    struct Case {
        float blankAbove;
        bool laterPage;
        float headBlank;
    } cases[] = {{12, false, 0}, {30, false, 24}, {30, true, 24}};
    for (const Case& c : cases) {
        WzDocxPageSection* section = new WzDocxPageSection(letterPage());
        section->isPageHeadSection = true;
        section->isDocumentFirstPage = !c.laterPage;
        section->sectionFrame = rect(72, 100 - c.blankAbove, 468, 200);
        section->columGroupFrame = rect(72, 100, 300, 6);
        WzArray* column = newLines({newLineAt(72, 300, 100, 6)});
        WzArray* columns = WzArray::NewArrayWithObjects(column);
        section->setColumGroupArray(columns);
        EXPECT_NEAR(headBlankOf(section), c.headBlank, 0.01) << c.blankAbove;
        EXPECT_NEAR(section->columGroupFrame.origin.y, c.headBlank > 0 ? 94 : 100 - c.blankAbove, 0.01);
        columns->release();
        column->release();
        section->release();
    }
}

// On a later page the space before a head section's first paragraph
// becomes blank paragraphs above its columns (a word processor drops it):
// with two columns, an index's heading over its first column and the
// second column level with the line under that heading, the second
// column's first paragraph keeps only what it lies lower than the heading,
// or it would stand the heading's space before too low.
TEST_F(PageSectionLayoutTest, SpaceBeforeMovedAboveTheColumnsLeavesTheOtherColumnsLevel) {
    WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 90, 468, 300), rect(72, 100, 468, 50));
    section->isPageHeadSection = true;
    section->isDocumentFirstPage = false;
    WzArray* left = newLines({newLineAt(72, 150, 100, 17, "Index", 0), newLineAt(72, 287, 135, 10, "A", 1)});
    WzArray* right = newLines({newLineAt(320, 540, 135, 10, "B", 2), newLineAt(320, 540, 147, 10, "BE", 3)});
    WzArray* columns = WzArray::NewArrayWithObjects(left, right);
    section->setColumGroupArray(columns);
    EXPECT_NEAR(headBlankOf(section), 10, 0.01);
    ASSERT_EQ(section->columParagraphArray->count, 2);
    WzArray* first = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(0));
    WzArray* second = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(1));
    EXPECT_NEAR(paragraphIn(first, 0)->pProperty.spacing.before, 0, 0.01);
    EXPECT_NEAR(paragraphIn(second, 0)->pProperty.spacing.before, 35, 0.01);  // 135 - 100, not 135 - 90
    columns->release();
    left->release();
    right->release();
    section->release();
}

// An index in columns: the widest sub-entry of a column sets the column's
// right edge and so is judged right-aligned, which the text output wrote
// with no indent, level with the entries above its siblings. It starts
// where its siblings start and keeps their indent; a line at the edge
// starting where no flush line starts (a page number) keeps none.
TEST_F(PageSectionLayoutTest, TheWidestSubEntryOfAColumnKeepsItsIndentInTheText) {
    WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 100, 468, 100), rect(72, 100, 468, 84));
    WzArray* left = newLines({newLineAt(72, 120, 100, 10, "alpha", 0),
                              newLineAt(117, 230, 112, 10, "first sub-entry, 3", 1),
                              newLineAt(72, 110, 124, 10, "beta", 2),
                              newLineAt(117, 290, 136, 10, "the widest sub-entry of the column, 5", 3),
                              newLineAt(117, 240, 148, 10, "second sub-entry, 4", 4),
                              newLineAt(72, 130, 160, 10, "gamma", 5), newLineAt(250, 290, 172, 10, "page 7", 6)});
    WzArray* right = newLines({newLineAt(320, 540, 100, 10, "delta", 7), newLineAt(320, 500, 112, 10, "epsilon", 8)});
    WzArray* columns = WzArray::NewArrayWithObjects(left, right);
    section->setColumGroupArray(columns);
    ASSERT_EQ(section->columParagraphArray->count, 2);
    WzArray* paragraphs = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(0));
    std::string text;
    for (int i = 0; i < paragraphs->count; ++i)
        if (WzDocxParagraph* paragraph = paragraphIn(paragraphs, i))
            text += CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
    EXPECT_NE(text.find("\nbeta\n    the widest sub-entry of the column, 5\n    second sub-entry, 4\ngamma\npage 7"),
              std::string::npos)
        << text;
    // A right-to-left line starts at its right: it keeps its alignment.
    WzDocxParagraph* widest = paragraphIn(paragraphs, 3);
    ASSERT_NE(widest, nullptr);
    widest->rightToLeft = true;
    EXPECT_EQ(CaptureDocxText([&](WzTextFileWriter* w) { widest->writeWithTextWriter(w, false); }),
              "\nthe widest sub-entry of the column, 5");
    columns->release();
    left->release();
    right->release();
    section->release();
}

// The marking counts flush starts by bisection: the same lines as counting
// every pair, on columns whose starts cluster within a point or two.
TEST_F(PageSectionLayoutTest, LinesIndentedAtTheirStartMatchThePlainCount) {
    std::mt19937 random(85);
    std::uniform_real_distribution<float> unit(0, 1);
    const WzDocx_PPr_JC kinds[] = {WzDocx_PPr_JC_Left, WzDocx_PPr_JC_Both, WzDocx_PPr_JC_Right,
                                   WzDocx_PPr_JC_Center};
    WzArray* one = newLines({newLineAt(72, 200, 100)});
    int marked = 0, unmarked = 0;  // of the lines not set flush
    for (int trial = 0; trial < 60; ++trial) {
        const int count = 1 + static_cast<int>(24 * unit(random));
        std::vector<WzDocxPageSection::AlignedLine> lines;
        for (int i = 0; i < count; ++i) {
            auto* paragraph = new WzDocxParagraph(one, 0, 10, 0, rect(72, 100, 468, 500), WzDocx_PPr_JC_Left,
                                                  letterPage());
            const float left = 72 + 9 * static_cast<float>(static_cast<int>(4 * unit(random))) + 2.4f * unit(random);
            lines.push_back({paragraph, left, kinds[static_cast<int>(4 * unit(random)) % 4]});
        }
        WzDocxPageSection::MarkLinesIndentedAtTheirStart(lines);
        for (const auto& line : lines) {
            const bool flush = line.jc == WzDocx_PPr_JC_Left || line.jc == WzDocx_PPr_JC_Both;
            int starts = 0;
            for (const auto& other : lines)
                if ((other.jc == WzDocx_PPr_JC_Left || other.jc == WzDocx_PPr_JC_Both) && other.left > line.left - 1 &&
                    other.left < line.left + 1)
                    ++starts;
            EXPECT_EQ(line.paragraph->indentsAtItsStart, !flush && starts >= 2) << trial << " " << line.left;
            if (!flush) ++(line.paragraph->indentsAtItsStart ? marked : unmarked);
        }
        for (const auto& line : lines) line.paragraph->release();
    }
    EXPECT_GT(marked, 20);
    EXPECT_GT(unmarked, 20);
    one->release();
}

// A word processor starts every column of a section below the space before
// the first column's first paragraph. A heading over the first column that
// lies lower than the second column's first line (an invoice's title beside
// its codes) had that space written before it, so the codes beside it stood
// as much too low, and every section below them; the space is a blank
// paragraph of the first column, the second column's line keeps its place.
// Where the second column starts as low or lower, the space stays.
TEST_F(PageSectionLayoutTest, AFirstColumnStartingLowerKeepsItsHeadSpaceAsABlankParagraph) {
    struct Case {
        float headingTop, rightTop;
        float blank;   // blank paragraph above the heading, 0 for none
        float before;  // the heading's space before as written
    } cases[] = {{114, 100, 14, 0}, {100, 114, 0, 0}, {114, 120, 0, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.headingTop) + " beside " + std::to_string(c.rightTop));
        WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 100, 468, 80), rect(72, 100, 468, 60));
        section->isPageHeadSection = true;
        section->isDocumentFirstPage = true;
        WzArray* left = newLines({newLineAt(72, 287, c.headingTop, 17, "Heading", 0)});
        WzArray* right = newLines(
            {newLineAt(320, 540, c.rightTop, 10, "Code", 1), newLineAt(320, 540, c.rightTop + 14, 10, "Number", 2)});
        WzArray* columns = WzArray::NewArrayWithObjects(left, right);
        section->setColumGroupArray(columns);
        section->createXMLObjects();
        // The space above the heading, the heading, and the space from it
        // to the second column's first line as written.
        float above = 0, between = 0;
        WzDocxParagraph* heading = nullptr;
        WzDocxParagraph* code = nullptr;
        WzDocxParagraph* second = nullptr;  // the second column's first paragraph
        for (int i = 0; i < section->xmlObjectArray->count && code == nullptr; ++i) {
            auto* p = dynamic_cast<WzDocxParagraph*>(section->xmlObjectArray->objectAtIndex(i));
            if (p == nullptr) continue;
            const bool blank = WzDocxPageSection::IsParagraphWithoutText(p);
            if (heading != nullptr && second == nullptr) second = p;
            if (blank) {
                (heading == nullptr ? above : between) += p->pProperty.spacing.before + p->pProperty.spacing.line;
            } else if (heading == nullptr) {
                heading = p;
            } else {
                code = p;
                between += p->pProperty.spacing.before;
            }
        }
        ASSERT_NE(code, nullptr);
        EXPECT_NEAR(above, c.blank, 0.01);
        EXPECT_NEAR(heading->pProperty.spacing.before, c.before, 0.01);
        EXPECT_TRUE(second->isColumnBreakBefore);
        // The second column keeps what it lies lower than the first.
        EXPECT_NEAR(between, std::max(0.0f, c.rightTop - c.headingTop), 0.01);
        columns->release();
        left->release();
        right->release();
        section->release();
    }
}

// Lines joined into one paragraph take their space before from the first
// line's place. On a later page that space is already in the blank
// paragraphs above the columns: a joined paragraph that took it again
// stood it twice, a whole two-column page some 15 points low.
TEST_F(PageSectionLayoutTest, SpaceBeforeMovedAboveTheColumnsIsNotTakenAgainByJoinedLines) {
    WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 95, 468, 300), rect(72, 110, 468, 34));
    section->isPageHeadSection = true;
    section->isDocumentFirstPage = false;
    std::vector<WzDocxRunTextLine*> leftLines, rightLines;
    for (int i = 0; i < 3; ++i) {
        leftLines.push_back(newLineAt(72, 287, 110 + 12.0f * i, 10, "left words", i));
        rightLines.push_back(newLineAt(320, 540, 110 + 12.0f * i, 10, "right words", 3 + i));
    }
    WzArray* left = newLines(leftLines);
    WzArray* right = newLines(rightLines);
    WzArray* columns = WzArray::NewArrayWithObjects(left, right);
    section->setColumGroupArray(columns);
    EXPECT_NEAR(headBlankOf(section), 15, 0.01);
    ASSERT_EQ(section->columParagraphArray->count, 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        WzArray* column = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(c));
        ASSERT_EQ(column->count, 3);
        EXPECT_NEAR(paragraphIn(column, 0)->pProperty.spacing.before, 0, 0.01);
        WzDocxParagraph* joined = section->mergeParagraphs(column, WzDocx_PPr_JC_Left);
        EXPECT_EQ(joined->lineArray->count, 3);
        // What is left is the rounding of the joined lines' pitch.
        EXPECT_NEAR(joined->pProperty.spacing.before, 0, 0.5);
        joined->release();
    }
    columns->release();
    left->release();
    right->release();
    section->release();
}

TEST_F(PageSectionLayoutTest, TwoColumnsBreakBeforeTheSecondAndKeepNoSpaceUnderTheirLastLines) {
    WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 95, 468, 300), rect(72, 100, 468, 22));
    WzArray* left = newLines({newLineAt(72, 287, 100, 10, "left", 0), newLineAt(72, 287, 112, 10, "more", 1)});
    WzArray* right = newLines({newLineAt(320, 540, 100, 10, "right", 2), newLineAt(320, 540, 112, 10, "end", 3)});
    WzArray* columns = WzArray::NewArrayWithObjects(left, right);
    section->setColumGroupArray(columns);
    EXPECT_EQ(section->sectProperty.cols.num, 2u);
    ASSERT_EQ(section->columParagraphArray->count, 2);
    WzArray* first = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(0));
    WzArray* second = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(1));
    EXPECT_FALSE(paragraphIn(first, 0)->isColumnBreakBefore);
    EXPECT_TRUE(paragraphIn(second, 0)->isColumnBreakBefore);
    EXPECT_EQ(first->count, 2);
    EXPECT_EQ(second->count, 2);
    columns->release();
    left->release();
    right->release();
    section->release();
}

// A display folded into two columns whose texts touch (the first column's
// line ends a sliver before the second's begins): a reader drawing the
// line's last glyph a little wider than the page would wrap it under the
// line's start, so the line is given room past its column's edge. Columns
// apart, and the last column, keep their edges.
TEST_F(PageSectionLayoutTest, ALineEndingWhereTheNextColumnTouchesHasRoomPastTheEdge) {
    struct Case {
        const char* name;
        float firstRight;  // the first column's line, its trailing blank of 2.5 points included
        float secondLeft;
        int pastEdge;  // lines written with room past their column's edge
        const char* room;  // the room given
    } cases[] = {{"touching", 302.5f, 302.52f, 1, "w:right=\"-100\""},
                 {"a point apart", 302.5f, 304, 0, ""},
                 {"apart", 290, 320, 0, ""},
                 // A label the page clips to its box ends a point past the
                 // column's edge: it gets that point more (6 points).
                 {"past the edge", 306.5f, 302.52f, 1, "w:right=\"-120\""}};
    std::string body;
    for (const Case& c : cases) {
        WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 95, 468, 300), rect(72, 100, 468, 10));
        WzArray* left = newLines({newLineAt(150, c.firstRight - 2.5f, 100, 10, "size", 0)});
        WzArray* right = newLines({newLineAt(c.secondLeft, 540, 96, 10, "log", 1)});
        WzArray* columns = WzArray::NewArrayWithObjects(left, right);
        section->setColumGroupArray(columns);
        ASSERT_EQ(section->sectProperty.cols.num, 2u) << c.name;
        section->createXMLObjects();
        const std::string xml = objectsXML(section);
        // Half the type's size past the edge: 5 points.
        if (c.pastEdge) {
            EXPECT_EQ(countOf(xml, c.room), 1) << c.name << "\n" << xml;
        }
        EXPECT_EQ(countOf(xml, "w:right=\"-"), c.pastEdge) << c.name;
        body += xml;
        columns->release();
        left->release();
        right->release();
        section->release();
    }
    expectValidBody(body);
}

TEST_F(PageSectionLayoutTest, OverlappingLinesWithoutHeightGetFiniteSpacing) {
    WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 100, 468, 100), rect(72, 100, 468, 40));
    WzDocxRunTextLine* a = newLineAt(72, 300, 100, 10, "a", 0);
    WzDocxRunTextLine* flat = newLineAt(400, 500, 105, 10, "b", 1);
    flat->lineFrame.size.height = 0;
    flat->lineFrame.origin.y = 105;
    WzDocxRunTextLine* c = newLineAt(72, 300, 104, 10, "c", 2);
    WzArray* column = newLines({a, c, flat});
    WzArray* columns = WzArray::NewArrayWithObjects(column);
    section->setColumGroupArray(columns);
    WzArray* made = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(0));
    for (int i = 0; i < made->count; ++i) {
        WzDocxParagraph* p = paragraphIn(made, i);
        EXPECT_TRUE(std::isfinite(p->pProperty.spacing.before) && std::isfinite(p->pProperty.spacing.line) &&
                    std::isfinite(p->pProperty.spacing.after) && std::isfinite(p->pProperty.ind.left));
    }
    columns->release();
    column->release();
    section->release();
}

TEST_F(PageSectionLayoutTest, VerticalSpaceAddsUpToTheSectionOnRandomPages) {
    std::mt19937 random(28);
    for (int round = 0; round < 60; ++round) {
        std::uniform_real_distribution<float> unit(0, 1);
        const float top = 72 + 50 * unit(random);
        std::vector<WzDocxRunTextLine*> lines;
        float y = top + 40 * unit(random);
        const int count = 1 + static_cast<int>(12 * unit(random));
        for (int i = 0; i < count; ++i) {
            const float h = 6 + 14 * unit(random);
            lines.push_back(newLineAt(72, 150 + 300 * unit(random), y, h, "w", i));
            y += h + 80 * unit(random) * unit(random);
        }
        const float contentTop = lines.front()->lineFrame.origin.y;
        const float contentBottom = y;
        const float height = contentBottom - top + 60 * unit(random);
        WzDocxPageSection* section = newSectionWithColumns({}, rect(72, top, 468, height),
                                                           rect(72, contentTop, 468, contentBottom - contentTop));
        section->isDocumentFirstPage = true;
        section->isPageHeadSection = true;
        WzArray* column = newLines(lines);
        WzArray* columns = WzArray::NewArrayWithObjects(column);
        section->setColumGroupArray(columns);
        columns->release();
        double sum = section->footBlankHeight;
        for (int i = 0; i < section->headBlankParagraphArray->count; ++i)
            sum += paragraphIn(section->headBlankParagraphArray, i)->pProperty.spacing.line;
        WzArray* made = static_cast<WzArray*>(section->columParagraphArray->objectAtIndex(0));
        for (int i = 0; i < made->count; ++i) {
            WzDocxParagraph* p = paragraphIn(made, i);
            sum += p->lineArray->count == 0 ? p->pProperty.spacing.line : p->yBefore + p->yHeight + p->yAfter;
        }
        // The frame's growth by the last gap may overshoot by under a point.
        EXPECT_NEAR(sum, height, 1.0) << round;
        column->release();
        section->release();
    }
}

TEST_F(PageSectionLayoutTest, MoveUpTakesSpaceBeforeThenAfter) {
    WzDocxPageSection* section = new WzDocxPageSection(letterPage());
    EXPECT_EQ(section->moveUpParagraphIfNeed(-2), 0);
    EXPECT_EQ(section->moveUpParagraphIfNeed(10), 10);
    WzDocxParagraph* first = new WzDocxParagraph();
    first->setSpaceLineBefore(4);
    WzDocxParagraph* last = new WzDocxParagraph();
    last->setSpaceLineAfter(3);
    WzArray* column = WzArray::NewArrayWithObjects(first, last);
    section->columParagraphArray->addObject(column);
    EXPECT_FLOAT_EQ(section->moveUpParagraphIfNeed(10), 3);
    EXPECT_EQ(first->pProperty.spacing.before, 0);
    EXPECT_EQ(last->pProperty.spacing.after, 0);
    column->release();
    first->release();
    last->release();
    section->release();
}

// ----- Vertical space --------------------------------------------------------------

WzDocxParagraph* newSpacedParagraph(float before, float line, float after, float sz, bool text) {
    WzDocxParagraph* p = new WzDocxParagraph();
    p->pProperty.spacing.before = before;
    p->pProperty.spacing.line = line;
    p->pProperty.spacing.after = after;
    p->rProperty.sz = sz;
    if (text) {
        WzDocxRunTextLine* line1 = newLineAt(72, 100, 100);
        p->lineArray->addObject(line1);
        line1->release();
        p->paragraphText->appendChars("text");
    }
    return p;
}

TEST_F(PageSectionLayoutTest, BorrowingTakesTheOverlapAndATenth) {
    struct Case {
        const char* name;
        float before, line, after, sz;
        bool text, fromAfter;
        float d;
        bool taken;
        float expectBefore, expectLine, expectAfter;
    } cases[] = {
        {"from after", 0, 12, 5, 10, true, true, -3, true, 0, 12, 1.9f},
        {"both sides", 1, 12, 5, 10, true, false, -3, true, 0, 12, 2.9f},
        {"from the line", 1, 12, 1, 10, true, true, -4, true, 0, 9.9f, 0},
        {"blank line", 0, 20, 0, 12, false, true, -5, true, 0, 14.9f, 0},
        {"too little", 0, 12, 0, 12, true, true, -5, false, 0, 12, 0},
    };
    for (const Case& c : cases) {
        WzDocxParagraph* p = newSpacedParagraph(c.before, c.line, c.after, c.sz, c.text);
        EXPECT_EQ(WzDocxPageSection::BorrowParagraph(p, c.d, c.fromAfter, false), c.taken) << c.name;
        EXPECT_FLOAT_EQ(p->pProperty.spacing.line, c.line) << c.name;
        EXPECT_EQ(WzDocxPageSection::BorrowParagraph(p, c.d, c.fromAfter, true), c.taken) << c.name;
        EXPECT_NEAR(p->pProperty.spacing.before, c.expectBefore, 1e-4) << c.name;
        EXPECT_NEAR(p->pProperty.spacing.line, c.expectLine, 1e-4) << c.name;
        EXPECT_NEAR(p->pProperty.spacing.after, c.expectAfter, 1e-4) << c.name;
        p->release();
    }
}

TEST_F(PageSectionLayoutTest, GroupsBorrowAllOrNothingAndGive) {
    WzDocxParagraph* able = newSpacedParagraph(6, 12, 0, 12, true);
    WzDocxParagraph* unable = newSpacedParagraph(0, 12, 0, 12, true);
    WzArray* c1 = WzArray::NewArrayWithObjects(able);
    WzArray* c2 = WzArray::NewArrayWithObjects(unable);
    WzArray* group = WzArray::NewArrayWithObjects(c1, c2);
    EXPECT_FALSE(WzDocxPageSection::BorrowParagraphArrayN(group, -5));
    EXPECT_FLOAT_EQ(able->pProperty.spacing.before, 6);
    EXPECT_FALSE(WzDocxPageSection::BorrowParagraphArrayN(nullptr, -5));
    WzArray* only = WzArray::NewArrayWithObjects(c1);
    EXPECT_TRUE(WzDocxPageSection::BorrowParagraphArrayN(only, -5));
    EXPECT_NEAR(able->pProperty.spacing.before, 0.9f, 1e-4);
    EXPECT_TRUE(WzDocxPageSection::GiveYSpaceByColum(0, true, c1));
    EXPECT_FALSE(WzDocxPageSection::GiveYSpaceByColum(-1, true, c1));
    EXPECT_TRUE(WzDocxPageSection::GiveYSpaceByColumGroup(4, false, group));
    EXPECT_FLOAT_EQ(unable->pProperty.spacing.after, 4);
    WzArray* empty = new WzArray();
    EXPECT_FALSE(WzDocxPageSection::GiveYSpaceByColum(3, true, empty));
    // The area of paragraphs: a paragraph 0.5 wide does not count.
    able->contentFrame = rect(0.f, 10, 0.5f, 20);
    unable->contentFrame = rect(100, 50, 50, 10);
    unable->columnFrame = rect(72, 0, 468, 700);
    WzArray* both = WzArray::NewArrayWithObjects(able, unable);
    WzRect area = WzDocxPageSection::FrameOfParagraphArray(both, true);
    EXPECT_FLOAT_EQ(area.origin.x, 72);
    EXPECT_FLOAT_EQ(area.origin.y, 50);
    EXPECT_FLOAT_EQ(area.size.width, 468);
    both->release();
    empty->release();
    only->release();
    group->release();
    c1->release();
    c2->release();
    able->release();
    unable->release();
}

// ----- Objects to write ---------------------------------------------------------------

// A laid-out one-column section of the letter page with one line per top.
WzDocxPageSection* newLaidOutSection(const std::vector<float>& tops, bool head, bool foot, bool lastPage) {
    WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 72, 468, 648), rect(72, 72, 468, 10));
    section->isPageHeadSection = head;
    section->isPageFootSection = foot;
    section->isDocumentFirstPage = false;
    section->isDocumentLastPage = lastPage;
    std::vector<WzDocxRunTextLine*> lines;
    int i = 0;
    for (float top : tops) lines.push_back(newLineAt(72, 300, top, 10, "text", i++));
    section->columGroupFrame = rect(72, tops.front(), 468, tops.back() + 10 - tops.front());
    WzArray* column = newLines(lines);
    WzArray* columns = WzArray::NewArrayWithObjects(column);
        section->setColumGroupArray(columns);
        columns->release();
    column->release();
    return section;
}

TEST_F(PageSectionLayoutTest, ColumnsPastTheFormatsLimitJoinTheLastOne) {
    // 47 narrow columns (a text box or cell lays out without column
    // clean-up): the 45th takes the lines of the last three by top.
    std::vector<std::vector<WzDocxRunTextLine*>> columns;
    for (int c = 0; c < 47; ++c) {
        const float x = 72 + 10 * c;
        const float top = c >= 44 ? 100 + 20 * (46 - c) : 100;
        columns.push_back({newLineAt(x, x + 6, top, 10, "w", c)});
    }
    WzDocxPageSection* section = newSectionWithColumns({}, rect(72, 90, 468, 200), rect(72, 100, 468, 50));
    WzArray* input = new WzArray();
    for (auto& lines : columns) {
        WzArray* column = newLines(lines);
        input->addObject(column);
        column->release();
    }
    section->setColumGroupArray(input);
    ASSERT_EQ(section->columGroupArray->count, 45);
    WzArray* last = static_cast<WzArray*>(section->columGroupArray->objectAtIndex(44));
    ASSERT_EQ(last->count, 3);
    for (int i = 1; i < 3; ++i)
        EXPECT_LT(static_cast<WzDocxRunTextLine*>(last->objectAtIndex(i - 1))->lineFrame.origin.y,
                  static_cast<WzDocxRunTextLine*>(last->objectAtIndex(i))->lineFrame.origin.y);
    EXPECT_EQ(section->sectProperty.cols.num, 45u);
    expectValidBody("<w:p><w:pPr>" + sectXML(section->sectProperty) + "</w:pPr></w:p>");
    input->release();
    section->release();
}

TEST_F(PageSectionLayoutTest, TheLeastSpaceAfterOfTheColumnsGoesToTheFoot) {
    struct Case {
        float foot;
        float expectedFoot, firstAfter;
    } cases[] = {{4, 0, 6}, {7, 9, 0}};
    for (const Case& c : cases) {
        WzDocxPageSection* section = new WzDocxPageSection(letterPage());
        section->sectionFrame = rect(72, 72, 468, 648);
        section->footBlankHeight = c.foot;
        std::vector<WzDocxParagraph*> lasts;
        for (float after : {2.0f, 5.0f, 3.0f}) {
            WzDocxParagraph* p = newSpacedParagraph(0, 12, after, 10, true);
            WzArray* column = WzArray::NewArrayWithObjects(p);
            section->columParagraphArray->addObject(column);
            column->release();
            lasts.push_back(p);
            p->release();
        }
        section->createXMLObjects();
        EXPECT_FLOAT_EQ(section->footBlankHeight, c.expectedFoot) << c.foot;
        EXPECT_FLOAT_EQ(lasts[0]->pProperty.spacing.after, c.firstAfter) << c.foot;
        EXPECT_FLOAT_EQ(lasts[1]->pProperty.spacing.after, 0) << c.foot;
        EXPECT_FLOAT_EQ(lasts[2]->pProperty.spacing.after, 0) << c.foot;
        section->release();
    }
}

// A word processor begins the columns after a column break level with the
// first column's first paragraph, below the space before it: a later
// column's first paragraph keeps only the space it lies lower than that (a
// three-column author block had its second and third names a line low).
TEST_F(PageSectionLayoutTest, ALaterColumnKeepsOnlyTheSpaceBelowTheFirstColumnsStart) {
    const struct {
        const char* name;
        float befores[3];
        float expected[3];
    } cases[] = {
        {"level columns", {8, 8, 7.5f}, {8, 0, 0}},
        {"a column lower than the first", {8, 8, 14}, {8, 0, 6}},
        {"no space before the first", {0, 6, 3}, {0, 6, 3}},
    };
    for (const auto& c : cases) {
        WzDocxPageSection* section = new WzDocxPageSection(letterPage());
        section->sectionFrame = rect(72, 72, 468, 648);
        std::vector<WzDocxParagraph*> firsts;
        for (int k = 0; k < 3; ++k) {
            WzDocxParagraph* p = newSpacedParagraph(c.befores[k], 12, 0, 10, true);
            p->isColumnBreakBefore = k > 0;
            WzArray* column = WzArray::NewArrayWithObjects(p);
            section->columParagraphArray->addObject(column);
            column->release();
            firsts.push_back(p);
            p->release();
        }
        section->createXMLObjects();
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(firsts[static_cast<size_t>(k)]->pProperty.spacing.before, c.expected[k]) << c.name << k;
            EXPECT_EQ(firsts[static_cast<size_t>(k)]->isColumnBreakBefore, k > 0) << c.name << k;
        }
        section->release();
    }
}

TEST_F(PageSectionLayoutTest, SectionEndsOnceAPageWithAtMostOneNewPageBreak) {
    WzDocxPageSection* middle = newLaidOutSection({72, 90}, false, false, false);
    middle->footBlankHeight = 0;
    middle->createXMLObjects();
    for (int i = 0; i < middle->xmlObjectArray->count; ++i)
        EXPECT_NE(dynamic_cast<WzDocxParagraph*>(middle->xmlObjectArray->objectAtIndex(i)), nullptr);
    std::string body = objectsXML(middle);
    WzDocxPageSection* last = newLaidOutSection({72, 90}, true, true, true);
    last->createXMLObjects();
    std::string lastXML = objectsXML(last);
    EXPECT_NE(dynamic_cast<WzDocxProperty*>(last->xmlObjectArray->lastObject()), nullptr);
    EXPECT_EQ(countOf(lastXML, "<w:sectPr>"), 1);
    expectValidBody(body + "<w:p/>");
    expectValidBody(lastXML);
    middle->release();
    last->release();
}

// Each w:p of `xml` that holds a w:sectPr.
std::vector<std::string> breakParagraphs(const std::string& xml) {
    std::vector<std::string> found;
    for (size_t at = xml.find("<w:sectPr>"); at != std::string::npos; at = xml.find("<w:sectPr>", at + 1)) {
        const size_t start = xml.rfind("<w:p>", at);
        const size_t end = xml.find("</w:p>", at);
        if (start != std::string::npos && end != std::string::npos && xml.find("</w:p>", start) == end)
            found.push_back(xml.substr(start, end - start));
    }
    return found;
}

// Three columns above a table in the foot of a page's last section: the
// columns end with a break, the table and its blank space follow, and the
// section ends.  Only the first break of a page after the document's first
// begins a new page (no w:type); a section break within a page is
// continuous, or a word processor starts a page in the middle of one.
TEST_F(PageSectionLayoutTest, OnlyANewPDFPageBeginsANewPage) {
    const struct {
        const char* name;
        bool firstPage, head, breakWritten;
        int newPageBreaks;
    } cases[] = {
        {"first page of the document", true, false, false, 0},
        {"lower section of a later page", false, false, true, 0},
        {"first section of a later page", false, true, false, 1},
    };
    for (const auto& c : cases) {
        WzDocxPage* page = new WzDocxPage({612, 792}, WzTransform{1, 0, 0, 1, 0, 0}, 1, 0, c.firstPage, false);
        page->isPageBreakWritten = c.breakWritten;
        WzDocxPageSection* section = new WzDocxPageSection(letterPage());
        section->page = page;
        section->sectionArea = WzDocx_SectionArea_Page;
        section->sectionFrame = rect(72, 72, 468, 648);
        section->isDocumentFirstPage = c.firstPage;
        section->isPageHeadSection = c.head;
        section->isPageFootSection = true;
        section->footBlankHeight = 300;
        for (int k = 0; k < 3; ++k) {
            WzDocxParagraph* p = newSpacedParagraph(6, 14, 8, 10, true);
            p->pProperty.ind = {-1, 20, 120};  // a hanging first line, a wide right indent
            WzArray* column = WzArray::NewArrayWithObjects(p);
            section->columParagraphArray->addObject(column);
            column->release();
            p->release();
        }
        WzDocxTable* table = new WzDocxTable(rect(100, 500, 300, 100));
        section->tableArray->addObject(table);
        table->release();
        section->createXMLObjects();
        const std::string xml = objectsXML(section);
        const std::vector<std::string> breaks = breakParagraphs(xml);
        EXPECT_GE(breaks.size(), 1u) << c.name << xml;
        int newPage = 0;
        for (const std::string& paragraph : breaks) {
            if (paragraph.find("<w:type ") == std::string::npos) ++newPage;
            // A break paragraph takes no height of its own.
            EXPECT_NE(paragraph.find("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" w:lineRule=\"exact\"/>"),
                      std::string::npos)
                << c.name << paragraph;
            // Nor indents, which a word processor may hand on to the next
            // section's first paragraph.
            EXPECT_NE(paragraph.find("<w:ind w:firstLine=\"1\" w:left=\"0\"/>"), std::string::npos)
                << c.name << paragraph;
        }
        EXPECT_EQ(newPage, c.newPageBreaks) << c.name << xml;
        for (const std::string& paragraph : breaks) expectValidBody(paragraph + "</w:p>");
        section->release();
        page->release();
    }
}

TEST_F(PageSectionLayoutTest, ABreakWithoutAParagraphTakesTheDefaults) {
    WzDocxPageSection* section = new WzDocxPageSection(letterPage());
    section->sectionFrame = rect(72, 72, 468, 648);
    section->isPageFootSection = true;
    WzArray* empty = new WzArray();
    section->columParagraphArray->addObject(empty);
    section->columParagraphArray->addObject(empty);
    empty->release();
    section->createXMLObjects();
    ASSERT_GE(section->xmlObjectArray->count, 1);
    std::string xml = objectsXML(section);
    EXPECT_NE(xml.find("<w:sectPr>"), std::string::npos) << xml;
    expectValidBody(xml);
    section->release();
}

TEST_F(PageSectionLayoutTest, AFloatingTableWithoutAnchorIsKept) {
    WzDocxPageSection* section = new WzDocxPageSection(letterPage());
    section->sectionFrame = rect(72, 72, 468, 648);
    WzDocxTable* table = new WzDocxTable(rect(100, 100, 200, 100));
    section->tableArray->addObject(table);
    section->createXMLObjects();
    ASSERT_GE(section->xmlObjectArray->count, 1);
    WzDocxParagraph* anchor = dynamic_cast<WzDocxParagraph*>(section->xmlObjectArray->objectAtIndex(0));
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(table->anchorParagraph, static_cast<WzDocxPictAnchor*>(anchor));
    table->release();
    section->release();
}

TEST_F(PageSectionLayoutTest, ATableOverBlankParagraphsIsPlacedOnceWithTheGapsAround) {
    // Blank paragraphs covering 100 points from y 200, a 40-high table 30
    // below their top.
    WzDocxParagraph* model = new WzDocxParagraph();
    model->columnFrame = rect(72, 0, 468, 700);
    WzArray* blanks = WzDocxParagraph::BlankParagraphs(100, 12, 0, 0, WzDocx_PPr_JC_Left, model->rProperty,
                                                       WzDocxUtilities::defaultSectPropertyHiden(), 200,
                                                       model->columnFrame);
    for (int i = 0; i < blanks->count; ++i) paragraphIn(blanks, i)->contentFrame.size.width = 468;
    WzDocxTable* table = new WzDocxTable(rect(100, 230, 300, 40));
    WzArray* tables = WzArray::NewArrayWithObjects(table);
    WzArray* result = WzDocxPageSection::InsertTables(tables, blanks, nullptr, nullptr);
    EXPECT_EQ(tables->count, 1);
    int tablesIn = 0;
    float above = 0, below = 0;
    bool seen = false;
    for (int i = 0; i < result->count; ++i) {
        if (result->objectAtIndex(i) == table) {
            ++tablesIn;
            seen = true;
        } else if (WzDocxParagraph* p = paragraphIn(result, i)) {
            (seen ? below : above) += p->pProperty.spacing.line;
        }
    }
    EXPECT_EQ(tablesIn, 1);
    EXPECT_NEAR(above, 30, 0.01);
    EXPECT_NEAR(below, 30, 0.01);
    result->release();
    tables->release();
    table->release();
    blanks->release();
    model->release();
}

TEST_F(PageSectionLayoutTest, ANarrowTableIsPlacedInOneColumnOnly) {
    // Two columns over blank paragraphs; their rectangles grown by 5 both
    // hold a narrow table on the gap.
    WzDocxPageSection* section = new WzDocxPageSection(letterPage());
    section->sectionFrame = rect(72, 72, 468, 648);
    section->columGroupFrame = rect(72, 100, 468, 200);
    section->sectProperty.cols.num = 2;
    section->sectProperty.cols.colArray = {{234, 0}, {234, 0}};
    const WzRect frames[2] = {rect(72, 100, 234, 200), rect(306, 100, 234, 200)};
    for (const WzRect& frame : frames) {
        WzArray* blanks = WzDocxParagraph::BlankParagraphs(200, 12, 0, 0, WzDocx_PPr_JC_Left,
                                                           WzDocxUtilities::defaultRProperty(),
                                                           WzDocxUtilities::defaultSectPropertyHiden(), 100, frame);
        section->columParagraphArray->addObject(blanks);
        blanks->release();
    }
    WzDocxTable* table = new WzDocxTable(rect(303, 150, 6, 40));
    WzArray* tables = WzArray::NewArrayWithObjects(table);
    section->xmlObjectArray = new WzArray();
    section->writeContentWithTableArray(tables);
    int placed = 0;
    for (int i = 0; i < section->xmlObjectArray->count; ++i) placed += section->xmlObjectArray->objectAtIndex(i) == table;
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(tables->count, 0);
    tables->release();
    table->release();
    section->release();
}

TEST_F(PageSectionLayoutTest, ShuffledTablesSortWithoutFault) {
    // Overlapping tables make the order rule intransitive; the sort must
    // still end, keep every table once and put tables that lie wholly above
    // others first.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0, 400), size(5, 120);
    for (int round = 0; round < 20; ++round) {
        WzArray* tables = new WzArray();
        for (int i = 0; i < 50; ++i) {
            WzDocxTable* table = new WzDocxTable(rect(coordinate(random), coordinate(random), size(random), size(random)));
            tables->addObject(table);
            table->release();
        }
        std::vector<WzObject*> before(tables->objects, tables->objects + tables->count);
        WzDocxPageSection::SortTablesByXY(tables);
        std::vector<WzObject*> after(tables->objects, tables->objects + tables->count);
        ASSERT_EQ(after.size(), before.size());
        std::sort(before.begin(), before.end());
        std::vector<WzObject*> sortedAfter = after;
        std::sort(sortedAfter.begin(), sortedAfter.end());
        EXPECT_EQ(before, sortedAfter);
        for (size_t i = 1; i < after.size(); ++i) {
            WzObject* previous = after[i - 1];
            WzObject* current = after[i];
            EXPECT_LE(WzDocxPageSection::Comparator_SortTableArraysByXY(&previous, &current), 0);
        }
        tables->release();
    }
}

TEST_F(PageSectionLayoutTest, TablesAreFoundByTheirInsetBounds) {
    WzDocxTable* big = new WzDocxTable(rect(100, 100, 30, 30));
    WzDocxTable* tiny = new WzDocxTable(rect(300, 300, 2, 2));
    WzArray* tables = WzArray::NewArrayWithObjects(big, tiny);
    WzArray* found = WzDocxPageSection::FindBlankParagraphArray(rect(114, 114, 2, 2), tables);
    EXPECT_EQ(found->count, 1);
    found->release();
    found = WzDocxPageSection::FindBlankParagraphArray(rect(300, 300, 2, 2), tables);
    EXPECT_EQ(found->count, 1);
    found->release();
    // Overlapping tables whose tops differ by 1 compare equal, by 1.5 the
    // upper one comes first.
    WzDocxTable* a = new WzDocxTable(rect(0, 10, 50, 50));
    WzDocxTable* b = new WzDocxTable(rect(10, 11, 50, 50));
    WzDocxTable* c = new WzDocxTable(rect(10, 11.5f, 50, 50));
    EXPECT_EQ(WzDocxPageSection::Comparator_SortTableArraysByXY(&a, &b), 0);
    EXPECT_EQ(WzDocxPageSection::Comparator_SortTableArraysByXY(&a, &c), -1);
    EXPECT_EQ(WzDocxPageSection::Comparator_SortTableArraysByXY(&c, &a), 1);
    a->release();
    b->release();
    c->release();
    tables->release();
    big->release();
    tiny->release();
}

}  // namespace
