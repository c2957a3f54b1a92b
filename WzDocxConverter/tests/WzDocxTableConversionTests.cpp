#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "ExportTestSupport.h"
#include "WzDocxManager.h"
#include "WzPDFOptions.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class TableConversionTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        WzDocxManager::DestoryInstance();
        options.docxOptions = new WzPDFOptions_Docx();
        WzDocxManager::SharedInstance()->options = &options;
    }
    void TearDown() override {
        WzDocxManager::DestoryInstance();
        ScratchTest::TearDown();
    }
    // Converts page 1 into the DOCX `name`, checks the package and answers
    // its main part (empty when there is none).
    std::string wordXML(XPDFDocument* document, const std::string& name) {
        if (!exportPages(document, path(name), {1})) {
            ADD_FAILURE() << "no " << name;
            return "";
        }
        std::string report;
        EXPECT_TRUE(validatePackage(path(name), &report)) << report;
        Archive archive;
        EXPECT_TRUE(readArchive(path(name), archive));
        return archive.entries["word/document.xml"];
    }
    // Writes `content` as the one-page PDF `name`.pdf, converts it into
    // `name`.docx and answers its main part (empty on failure).
    std::string pageXML(const std::string& name, const std::string& content) {
        if (!writeHelveticaPage(path(name + ".pdf"), content)) {
            ADD_FAILURE() << "no " << name << ".pdf";
            return "";
        }
        XPDFDocument document(autoreleasedPath(path(name + ".pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                              nullptr);
        if (!document.isOpenSuccess()) {
            ADD_FAILURE() << name << ".pdf does not open";
            return "";
        }
        return wordXML(&document, name + ".docx");
    }
    WzPDFOptions options;
};

// A ruled table of four rows and three columns: a grey header row and a last
// row whose two right cells are one.
const char* const kRuledTable =
    "BT /F1 14 Tf 72 780 Td (Quarterly figures) Tj ET "
    "0.85 0.85 0.85 rg 72 700 450 25 re f "
    "0 0 0 RG 1 w "
    "72 725 m 522 725 l S 72 700 m 522 700 l S 72 675 m 522 675 l S 72 650 m 522 650 l S "
    "72 625 m 522 625 l S 72 725 m 72 625 l S 222 725 m 222 625 l S 372 725 m 372 650 l S "
    "522 725 m 522 625 l S 0 0 0 rg "
    "BT /F1 11 Tf 80 708 Td (Region) Tj ET BT /F1 11 Tf 230 708 Td (First) Tj ET "
    "BT /F1 11 Tf 380 708 Td (Second) Tj ET BT /F1 11 Tf 80 683 Td (North) Tj ET "
    "BT /F1 11 Tf 230 683 Td (12) Tj ET BT /F1 11 Tf 380 683 Td (15) Tj ET "
    "BT /F1 11 Tf 80 658 Td (South) Tj ET BT /F1 11 Tf 230 658 Td (9) Tj ET "
    "BT /F1 11 Tf 380 658 Td (11) Tj ET BT /F1 11 Tf 80 633 Td (Total) Tj ET "
    "BT /F1 11 Tf 230 633 Td (47 over both halves) Tj ET "
    "BT /F1 11 Tf 72 590 Td (End of report.) Tj ET";

// A table as LaTeX rules it (dvipdfmx's numbers): rules 0.3985 wide, each
// upright rule drawn once per row and stopping 0.2 short of the rules
// across, three rows of two columns; its top rule lies 3.5 below the base
// line of the text just above it, within reach of its descenders.
const char* const kLatexTable =
    "q 1 0 0 1 72 769.89 cm 0 G 0 g "
    "BT /F1 11.9552 Tf 56.413 -138.028 Td (Words appear here too.) Tj ET "
    "q .3985 w 56.413 -141.548 m 128.144 -141.548 l S Q "
    "q .3985 w 56.413 -156.265 m 56.413 -141.748 l S Q BT /F1 8 Tf 62.391 -151.931 Td (Name) Tj ET "
    "q .3985 w 92.279 -156.265 m 92.279 -141.748 l S Q BT /F1 8 Tf 98.256 -151.931 Td (Value) Tj ET "
    "q .3985 w 128.144 -156.265 m 128.144 -141.748 l S Q "
    "q .3985 w 56.413 -156.464 m 128.144 -156.464 l S Q "
    "q .3985 w 56.413 -171.156 m 56.413 -156.663 l S Q BT /F1 8 Tf 62.391 -166.822 Td (Width) Tj ET "
    "q .3985 w 92.279 -171.156 m 92.279 -156.663 l S Q BT /F1 8 Tf 98.256 -166.822 Td (twenty) Tj ET "
    "q .3985 w 128.144 -171.156 m 128.144 -156.663 l S Q "
    "q .3985 w 56.413 -171.355 m 128.144 -171.355 l S Q "
    "q .3985 w 56.413 -186.058 m 56.413 -171.554 l S Q BT /F1 8 Tf 62.391 -181.725 Td (Height) Tj ET "
    "q .3985 w 92.279 -186.058 m 92.279 -171.554 l S Q BT /F1 8 Tf 98.256 -181.725 Td (thirty) Tj ET "
    "q .3985 w 128.144 -186.058 m 128.144 -171.554 l S Q "
    "q .3985 w 56.413 -186.258 m 128.144 -186.258 l S Q Q";

// The frame lines around a table in the text output: 36 em dashes.
std::string tableFrame() {
    std::string frame;
    for (int i = 0; i < 36; ++i)
        frame += "\xE2\x80\x94";
    return frame;
}

// A table of `rows` rows ruled as LaTeX rules {|l|l|...}: rules 0.398
// wide and 12.354 apart, each upright rule drawn once per row and stopping
// 0.2 short of the rules across; the top rule at page y `top`; cell (r, c)
// holds "rRcC" in small type.
std::string latexTable(float top, const std::vector<float>& columns, int rows) {
    std::string content;
    char part[128];
    auto rule = [&](float x0, float y0, float x1, float y1) {
        std::snprintf(part, sizeof part, "q .398 w %.3f %.3f m %.3f %.3f l S Q ", x0, y0, x1, y1);
        content += part;
    };
    float y = top;
    rule(columns.front(), y, columns.back(), y);
    for (int r = 0; r < rows; ++r) {
        const float next = y - 12.354f;
        for (size_t c = 0; c < columns.size(); ++c) {
            rule(columns[c], next + 0.2f, columns[c], y - 0.2f);
            if (c + 1 < columns.size()) {
                std::snprintf(part, sizeof part, "BT /F1 7 Tf %.3f %.3f Td (r%dc%zu) Tj ET ", columns[c] + 6,
                              next + 3.5f, r, c);
                content += part;
            }
        }
        rule(columns.front(), next, columns.back(), next);
        y = next;
    }
    return content;
}

// The text of the w:t elements, in order (words may be runs of their own).
std::string runTexts(const std::string& xml) {
    std::string out;
    const std::regex part("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), part); it != std::sregex_iterator(); ++it)
        out += (*it)[1].str();
    return out;
}

}  // namespace

// The page converts to one Word table (merged cell, grey header) that Word
// accepts, and to tab-separated text between two frames; every text once.
TEST_F(TableConversionTest, RuledTableToWordAndText) {
    ASSERT_TRUE(writeHelveticaPage(path("table.pdf"), kRuledTable));
    XPDFDocument document(autoreleasedPath(path("table.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());

    const std::string xml = wordXML(&document, "table.docx");
    EXPECT_EQ(countOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(countOf(xml, "<w:tr>") + countOf(xml, "<w:tr "), 4u) << xml;
    EXPECT_EQ(countOf(xml, "<w:tc>"), 3u * 3u + 2u) << xml;
    EXPECT_EQ(countOf(xml, "<w:gridSpan w:val=\"2\"/>"), 1u) << xml;
    EXPECT_EQ(countOf(xml, "w:fill=\"D9D9D9\""), 3u) << xml;
    for (const char* text : {">Region<", ">First<", ">Second<", ">North<", ">12<", ">15<", ">South<", ">9<", ">11<",
                             ">Total<"})
        EXPECT_EQ(countOf(xml, text), 1u) << text << "\n" << xml;
    const std::string words = runTexts(xml);
    for (const char* text : {"47 over both halves", "Quarterly figures", "End of report."})
        EXPECT_EQ(countOf(words, text), 1u) << text << "\n" << words;

    ASSERT_TRUE(exportPages(&document, path("table.txt"), {1}));
    const std::string txt = readFile(path("table.txt"));
    const std::string frame = tableFrame();
    EXPECT_EQ(countOf(txt, frame), 2u) << txt;
    const size_t open = txt.find(frame), close = txt.rfind(frame);
    ASSERT_LT(open, close) << txt;
    const std::string inside = txt.substr(open, close - open);
    EXPECT_NE(inside.find("Region\t First\t Second\n"), std::string::npos) << txt;
    EXPECT_NE(inside.find("North\t 12\t 15\n"), std::string::npos) << txt;
    EXPECT_NE(inside.find("South\t 9\t 11\n"), std::string::npos) << txt;
    EXPECT_NE(inside.find("Total\t 47 over both halves\t \n"), std::string::npos) << txt;
    EXPECT_LT(txt.find("Quarterly figures"), open);
    EXPECT_GT(txt.find("End of report."), close);
}

// A page that holds nothing but a ruled table: the blank paragraph that
// anchors the floating table carries the cells' text into the text output.
TEST_F(TableConversionTest, TableAloneOnAPageReachesTheText) {
    const std::string table = std::string(kRuledTable);
    const std::string ruledOnly = table.substr(table.find("0.85 0.85 0.85 rg"));
    ASSERT_TRUE(writeHelveticaPage(path("alone.pdf"), ruledOnly.substr(0, ruledOnly.find("BT /F1 11 Tf 72 590"))));
    XPDFDocument document(autoreleasedPath(path("alone.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    ASSERT_TRUE(exportPages(&document, path("alone.txt"), {1}));
    const std::string txt = readFile(path("alone.txt"));
    for (const char* text : {"Region\t First\t Second\n", "North\t 12\t 15\n", "Total\t 47 over both halves"})
        EXPECT_NE(txt.find(text), std::string::npos) << text << "\n" << txt;
}

// A form's cell: the labels "Name:" and "Address:" (in larger type) drawn
// first, the name after everything else, 1.5 points above its label's base
// line.  The name stays on its label's line, raised by as much (three half
// points), the label and the paragraph's mark on the base line; drawn as a
// line of its own it stood 3 points above the label, half of an exact line
// over the label's.
TEST_F(TableConversionTest, AValueBesideItsLabelStaysOnTheLabelsLine) {
    const char* const form =
        "0.5 w 60 640 m 540 640 l S 60 690 m 540 690 l S 60 730 m 540 730 l S 60 640 m 60 730 l S "
        "300 640 m 300 730 l S 540 640 m 540 730 l S "
        "BT /F1 12 Tf 66 714 Td (Name:) Tj ET BT /F1 14 Tf 66 697 Td (Address:) Tj ET "
        "BT /F1 12 Tf 306 714 Td (Date:) Tj ET BT /F1 12 Tf 66 666 Td (Total:) Tj ET "
        "BT /F1 12 Tf 306 666 Td (Phone:) Tj ET BT /F1 12 Tf 72 600 Td (Text below the form.) Tj ET "
        "BT /F1 12 Tf 103 715.5 Td (Smith) Tj ET";
    ASSERT_TRUE(writeHelveticaPage(path("form.pdf"), form));
    XPDFDocument document(autoreleasedPath(path("form.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    const std::string xml = wordXML(&document, "form.docx");
    const size_t name = xml.find(">Name:</w:t>"), smith = xml.find(">Smith</w:t>");
    ASSERT_NE(name, std::string::npos) << xml;
    ASSERT_NE(smith, std::string::npos) << xml;
    const size_t paragraph = xml.rfind("<w:p>", name);
    EXPECT_EQ(xml.rfind("<w:p>", smith), paragraph) << "one paragraph\n" << xml.substr(paragraph, smith - paragraph);
    const size_t run = xml.rfind("<w:r>", smith);
    EXPECT_NE(xml.substr(run, smith - run).find("<w:position w:val=\"3\"/>"), std::string::npos)
        << xml.substr(run, smith - run);
    EXPECT_EQ(xml.substr(paragraph, run - paragraph).find("<w:position"), std::string::npos)
        << xml.substr(paragraph, run - paragraph);

    ASSERT_TRUE(exportPages(&document, path("form.txt"), {1}));
    const std::string txt = readFile(path("form.txt"));
    EXPECT_NE(txt.find("Name: Smith"), std::string::npos) << txt;
}

// Every row that a rule across the whole table separates stays a row of
// its own: the top rule is not taken for an underline of the text above.
TEST_F(TableConversionTest, LatexRuledTableKeepsItsRows) {
    ASSERT_TRUE(writeHelveticaPage(path("latex.pdf"), kLatexTable));
    XPDFDocument document(autoreleasedPath(path("latex.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    ASSERT_TRUE(exportPages(&document, path("latex.txt"), {1}));
    const std::string txt = readFile(path("latex.txt"));
    EXPECT_NE(txt.find("\n Name\t Value\n Width\t twenty\n Height\t thirty\n"), std::string::npos) << txt;
    EXPECT_LT(txt.find("Words appear here too."), txt.find("Name")) << txt;

    const std::string xml = wordXML(&document, "latex.docx");
    EXPECT_EQ(countOf(xml, "<w:tr>") + countOf(xml, "<w:tr "), 3u) << xml;
    EXPECT_EQ(countOf(xml, "<w:u "), 0u) << xml;
}

// A table of small type as LaTeX rules {l|c|c|c} with a rule under each row
// only: rows 8.37 apart, barely taller than their 7-point words, upright rules
// drawn once per row, and a heading row with no rule over it. Two rules a row
// apart are no double rule, and the heading is a row of its own, not words of
// the row under it.
TEST_F(TableConversionTest, RowsOfSmallTypeAndAHeadingWithoutARuleOverItStayRows) {
    const float columns[] = {371.207f, 419.125f, 456.646f, 484.09f, 518.892f};
    const char* const cells[][4] = {{"", "precision", "recall", "score"}, {"Xvalue", "99", "90", "95"},
                                    {"Xlabel", "82", "95", "88"},         {"Yvalue", "97", "96", "94"},
                                    {"Ylabel", "93", "97", "92"},         {"Figure", "83", "73", "78"},
                                    {"Legend", "91", "89", "87"},         {"Other", "48", "71", "57"}};
    std::string content = "BT /F1 10 Tf 72 720 Td (Body text above the table, a line of the page.) Tj ET ";
    char part[160];
    float y = 680;
    for (const auto& row : cells) {
        for (int c = 1; c < 4; ++c) {
            std::snprintf(part, sizeof part, "q .398 w %.3f %.3f m %.3f %.3f l S Q ", columns[c], y - 7.97f,
                          columns[c], y);
            content += part;
        }
        for (int c = 0; c < 4; ++c) {
            if (*row[c] == '\0') continue;
            std::snprintf(part, sizeof part, "BT /F1 6.97 Tf %.3f %.3f Td (%s) Tj ET ", columns[c] + 5, y - 5.6f, row[c]);
            content += part;
        }
        y -= 8.369f;
        std::snprintf(part, sizeof part, "q .398 w %.3f %.3f m %.3f %.3f l S Q ", columns[0], y - 0.2f, columns[4],
                      y - 0.2f);
        content += part;
    }
    content += "BT /F1 10 Tf 72 560 Td (Body text below the table, another line.) Tj ET";
    ASSERT_TRUE(writeHelveticaPage(path("small.pdf"), content));
    XPDFDocument document(autoreleasedPath(path("small.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    const std::string xml = wordXML(&document, "small.docx");
    EXPECT_EQ(countOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(countOf(xml, "<w:tr>") + countOf(xml, "<w:tr "), 8u) << xml;
    EXPECT_EQ(countOf(xml, "w:val=\"double\""), 0u) << xml;
    ASSERT_TRUE(exportPages(&document, path("small.txt"), {1}));
    const std::string txt = readFile(path("small.txt"));
    for (const char* line : {"precision\t recall\t score\n", " Xvalue\t 99\t 90\t 95\n", " Xlabel\t 82\t 95\t 88\n",
                             " Legend\t 91\t 89\t 87\n", " Other\t 48\t 71\t 57\n"})
        EXPECT_NE(txt.find(line), std::string::npos) << line << "\n" << txt;
}

// A table of two columns as LaTeX rules {l|c} with rules over, under and
// between its rows: its one upright rule, drawn once per row, stops 3.19
// below the top rule (beyond the reach of a touch), so the rules that touch
// are three across and one upright. It is a table all the same, its heading
// a row of its own.
TEST_F(TableConversionTest, TwoColumnsWithOneRuleBetweenThemAreATable) {
    std::string content = "BT /F1 10 Tf 55 592 Td (Body text above the table, a line of the page.) Tj ET ";
    char part[160];
    auto rule = [&](float x0, float y0, float x1, float y1, float width) {
        std::snprintf(part, sizeof part, "q %.3f w %.3f %.3f m %.3f %.3f l S Q ", width, x0, y0, x1, y1);
        content += part;
    };
    auto words = [&](float x, float y, const char* text) {
        std::snprintf(part, sizeof part, "BT /F1 9.96 Tf %.3f %.3f Td (%s) Tj ET ", x, y, text);
        content += part;
    };
    rule(107.35f, 542.53f, 235.04f, 542.53f, .797f);
    rule(198.18f, 539.34f, 198.18f, 527.39f, .398f);
    words(113.33f, 530.8f, "Language");
    words(204.16f, 530.8f, "Fleurs");
    rule(107.35f, 525.42f, 235.04f, 525.42f, .498f);
    rule(198.18f, 522.39f, 198.18f, 510.43f, .398f);
    rule(198.18f, 510.43f, 198.18f, 498.48f, .398f);
    words(113.33f, 513.8f, "Model one");
    words(207.89f, 513.8f, "71.4");
    words(113.33f, 501.9f, "Model two");
    words(207.89f, 501.9f, "77.7");
    rule(107.35f, 496.51f, 235.04f, 496.51f, .498f);
    rule(198.18f, 493.47f, 198.18f, 481.52f, .398f);
    words(113.33f, 484.9f, "Model three");
    words(207.89f, 484.9f, "64.5");
    rule(107.35f, 479.40f, 235.04f, 479.40f, .797f);
    content += "BT /F1 10 Tf 55 452 Td (Body text below the table, another line.) Tj ET";
    ASSERT_TRUE(writeHelveticaPage(path("one.pdf"), content));
    XPDFDocument document(autoreleasedPath(path("one.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    const std::string xml = wordXML(&document, "one.docx");
    EXPECT_EQ(countOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(countOf(xml, "<w:tr>") + countOf(xml, "<w:tr "), 4u) << xml;
    ASSERT_TRUE(exportPages(&document, path("one.txt"), {1}));
    const std::string txt = readFile(path("one.txt"));
    for (const char* line : {" Language\t Fleurs\n", " Model one\t 71.4\n", " Model two\t 77.7\n",
                             " Model three\t 64.5\n"})
        EXPECT_NE(txt.find(line), std::string::npos) << line << "\n" << txt;
}

// Two columns of text, then a ruled table across the page whose top rule
// reaches a point into the band of the columns, then text across the page:
// the table is written in the flow of the text under the columns, where it
// stands, not as a box floating over the columns' section.
TEST_F(TableConversionTest, TableReachingIntoTheColumnsAboveStaysInTheFlowBelow) {
    std::string content;
    char part[200];
    for (int line = 0; line < 8; ++line) {
        const float y = 720 - 12 * line;
        std::snprintf(part, sizeof part,
                      "BT /F1 10 Tf 72 %.1f Td (Left column line %d of the text.) Tj ET "
                      "BT /F1 10 Tf 320 %.1f Td (Right column line %d of the text.) Tj ET ",
                      y, line, y, line);
        content += part;
    }
    content += "BT /F1 10 Tf 72 610 Td (Left column closing line.) Tj ET ";
    const float top = 612, row = 20;
    const float xs[] = {72, 222, 372, 522};
    for (int r = 0; r <= 4; ++r) {
        std::snprintf(part, sizeof part, "1 w 72 %.1f m 522 %.1f l S ", top - r * row, top - r * row);
        content += part;
    }
    for (float x : xs) {
        std::snprintf(part, sizeof part, "1 w %.1f %.1f m %.1f %.1f l S ", x, top, x, top - 4 * row);
        content += part;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            std::snprintf(part, sizeof part, "BT /F1 10 Tf %.1f %.1f Td (r%dc%d) Tj ET ", xs[c] + 6,
                          top - r * row - 14, r, c);
            content += part;
        }
    for (int line = 0; line < 3; ++line) {
        std::snprintf(part, sizeof part, "BT /F1 10 Tf 72 %.1f Td (Text across the page under the table, line %d.) Tj ET ",
                      500 - 12.0f * line, line);
        content += part;
    }
    ASSERT_TRUE(writeHelveticaPage(path("under.pdf"), content));
    XPDFDocument document(autoreleasedPath(path("under.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    const std::string xml = wordXML(&document, "under.docx");
    EXPECT_EQ(countOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(countOf(xml, "<w:txbxContent>"), 0u) << xml;
}

// Appends `count` lines of 9-point text 11 points apart from (x, y) down,
// each `text` and its number.
static void appendLines(std::string& content, float x, float y, int count, const char* text) {
    char part[200];
    for (int line = 0; line < count; ++line) {
        std::snprintf(part, sizeof part, "BT /F1 9 Tf %.1f %.1f Td (%s %d.) Tj ET ", x, y - 11.0f * line, text, line);
        content += part;
    }
}

// The paragraph holding a floating table's box, and the paragraph after
// it, must show no text: a word processor lays out the paragraph after the
// box's holder, and the holder itself, at its column's left edge without
// their indents. A title across the page, then two columns: the left one
// begins with a ruled table standing well above the right column's first
// line (so it fits neither the band above the columns nor a column, and
// floats), a caption under it and more text.
TEST_F(TableConversionTest, FloatingTableBoxHasNoTextBesideIt) {
    std::string content = "BT /F1 14 Tf 72 760 Td (A title across the whole page) Tj ET ";
    char part[200];
    const float top = 730, row = 18;
    for (int r = 0; r <= 4; ++r) {
        std::snprintf(part, sizeof part, "1 w 90 %.1f m 270 %.1f l S ", top - r * row, top - r * row);
        content += part;
    }
    std::snprintf(part, sizeof part, "1 w 180 %.1f m 180 %.1f l S ", top, top - 4 * row);
    content += part;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) {
            std::snprintf(part, sizeof part, "BT /F1 9 Tf %d %.1f Td (r%dc%d) Tj ET ", 96 + 90 * c,
                          top - r * row - 12, r, c);
            content += part;
        }
    appendLines(content, 90, 640, 4, "Table 1. The caption under the table");
    appendLines(content, 72, 580, 16, "Left column text after the caption");
    appendLines(content, 320, 690, 24, "Right column text from its top, line");
    ASSERT_TRUE(writeHelveticaPage(path("beside.pdf"), content));
    XPDFDocument document(autoreleasedPath(path("beside.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    const std::string xml = wordXML(&document, "beside.docx");
    const size_t box = xml.find("<w:txbxContent>");
    ASSERT_NE(box, std::string::npos) << "the table is expected to float here\n" << xml;
    EXPECT_EQ(xml.find("<w:txbxContent>", box + 1), std::string::npos) << xml;
    // The holder: from its start to the box, and from the box's end to its end.
    const size_t start = xml.rfind("<w:p>", box);
    const size_t boxEnd = xml.find("</w:pict>", box);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(boxEnd, std::string::npos);
    const size_t end = xml.find("</w:p>", boxEnd);
    ASSERT_NE(end, std::string::npos);
    const std::string holder = xml.substr(start, box - start) + xml.substr(boxEnd, end - boxEnd);
    EXPECT_EQ(holder.find("<w:t"), std::string::npos) << holder;
    const size_t next = xml.find("<w:p>", end);
    ASSERT_NE(next, std::string::npos);
    const std::string after = xml.substr(next, xml.find("</w:p>", next) - next);
    EXPECT_EQ(after.find("<w:t"), std::string::npos) << after;
    EXPECT_EQ(after.find("<w:pict>"), std::string::npos) << after;
    EXPECT_NE(xml.find("r3c1"), std::string::npos);
    EXPECT_NE(xml.find("The caption under the table 0."), std::string::npos);
}

// Two ruled tables one above the other, as LaTeX sets two tabulars in
// paragraphs of their own: the facing rules, 1.4 apart, look like one
// double rule and make one table; 4.5 apart they are two tables.
TEST_F(TableConversionTest, StackedTablesAreOneOnlyWhereTheirRulesTouch) {
    const std::vector<float> narrow = {148.712f, 189.449f, 230.461f}, wide = {148.712f, 189.449f, 230.461f, 264.86f};
    const float top = 705.93f, bottom = top - 3 * 12.354f;
    for (float gap : {1.395f, 4.5f}) {
        SCOPED_TRACE(gap);
        const std::string name = gap < 3 ? "touching" : "apart";
        ASSERT_TRUE(writeHelveticaPage(path(name + ".pdf"), latexTable(top, narrow, 3) +
                                                                latexTable(bottom - gap, wide, 4)));
        XPDFDocument document(autoreleasedPath(path(name + ".pdf")), autoreleasedPath(cmapSettingsPath()),
                              nullptr, nullptr);
        ASSERT_TRUE(document.isOpenSuccess());
        ASSERT_TRUE(exportPages(&document, path(name + ".txt"), {1}));
        const std::string txt = readFile(path(name + ".txt"));
        EXPECT_EQ(countOf(txt, tableFrame()), gap < 3 ? 2u : 4u) << txt;
        // Joined, the narrow table's rows end in an empty cell of the wide one.
        EXPECT_NE(txt.find(gap < 3 ? " r0c0\t r0c1\t \n" : " r0c0\t r0c1\n"), std::string::npos) << txt;
        for (const char* text : {"r0c0", "r2c1", "r3c0", "r3c2"})
            EXPECT_EQ(countOf(txt, text), text[1] < '3' ? 2u : 1u) << text << "\n" << txt;
    }
}

// A page holding only a table wider than a page of text would leave room
// for: the page margins make room for it, so the table starts at or right
// of the left margin (no negative indent) and the package stays valid.
TEST_F(TableConversionTest, WideTableAloneSetsThePageMargins) {
    ASSERT_TRUE(writeHelveticaPage(path("wide.pdf"), latexTable(760, {40, 200, 400, 572}, 30)));
    XPDFDocument document(autoreleasedPath(path("wide.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    const std::string xml = wordXML(&document, "wide.docx");
    std::smatch margins, indent;
    ASSERT_TRUE(std::regex_search(xml, margins, std::regex("<w:pgMar w:top=\"(\\d+)\"[^>]* w:left=\"(\\d+)\""))) << xml;
    ASSERT_TRUE(std::regex_search(xml, indent, std::regex("<w:tblInd w:type=\"dxa\" w:w=\"(-?\\d+)\""))) << xml;
    // The table's top rule lies 32 below the page's top edge, its left edge
    // 40 from the page's: the margins (twips) make room for both.
    EXPECT_LE(std::stoi(margins[1].str()), 32 * 20) << margins[0];
    EXPECT_EQ(std::stoi(margins[2].str()), 36 * 20) << margins[0];
    EXPECT_EQ(std::stoi(indent[1].str()), 4 * 20) << indent[0];
}

// A header row filled by one path of three rectangles, one a cell, with
// white words on it: each rectangle shades the cell it covers (else the
// header words are white on white); the rows below stay unfilled.
TEST_F(TableConversionTest, OneFillOfSeveralRectanglesShadesEachCell) {
    const std::string content =
        "1 0 0 rg 72 700 150 25 re 222 700 150 25 re 372 700 150 25 re f "
        "0 0 0 RG 1 w 72 725 m 522 725 l S 72 700 m 522 700 l S 72 675 m 522 675 l S 72 650 m 522 650 l S "
        "72 725 m 72 650 l S 222 725 m 222 650 l S 372 725 m 372 650 l S 522 725 m 522 650 l S "
        "1 1 1 rg BT /F1 11 Tf 80 708 Td (Region) Tj 150 0 Td (First) Tj 150 0 Td (Second) Tj ET "
        "0 0 0 rg BT /F1 11 Tf 80 683 Td (North) Tj 150 0 Td (12) Tj 150 0 Td (15) Tj ET "
        "BT /F1 11 Tf 80 658 Td (South) Tj 150 0 Td (9) Tj 150 0 Td (11) Tj ET";
    // The first rectangle an L instead: a path that is not all rectangles
    // shades nothing.
    const std::string notched =
        "1 0 0 rg 72 700 m 222 700 l 222 712 l 150 712 l 150 725 l 72 725 l h 222 700 150 25 re 372 700 150 25 re f ";
    for (bool rectangles : {true, false}) {
        SCOPED_TRACE(rectangles ? "rectangles" : "with an L");
        const std::string name = rectangles ? "header" : "notched";
        ASSERT_TRUE(writeHelveticaPage(path(name + ".pdf"),
                                       rectangles ? content : notched + content.substr(content.find("0 0 0 RG"))));
        XPDFDocument document(autoreleasedPath(path(name + ".pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                              nullptr);
        ASSERT_TRUE(document.isOpenSuccess());
        const std::string xml = wordXML(&document, name + ".docx");
        EXPECT_EQ(countOf(xml, "<w:tbl>"), 1u) << xml;
        EXPECT_EQ(countOf(xml, "w:fill=\"FF0000\""), rectangles ? 3u : 0u) << xml;
        EXPECT_EQ(countOf(xml, ">Second<"), 1u) << xml;
    }
}

namespace {

// A plot in a page of text: a frame of 380 x 240 with tick marks `tick`
// long standing inward on its four sides (eight across, seven up, as a
// plotting program draws them, each side's marks facing the other's), the
// legend words inside; `rule` adds a rule across the frame at its middle.
std::string plotFrame(float tick, bool rule) {
    std::string content = "BT /F1 11 Tf 72 760 Td (Figure 3 shows the response of both groups.) Tj ET 0 0 0 RG 0.5 w ";
    char part[256];
    const float x0 = 100, y0 = 400, x1 = 480, y1 = 640;
    for (int i = 0; i < 8; ++i) {
        const float x = x0 + i * (x1 - x0) / 7;
        std::snprintf(part, sizeof part, "%.2f %.2f m %.2f %.2f l S %.2f %.2f m %.2f %.2f l S ", x, y0, x, y0 + tick, x,
                      y1, x, y1 - tick);
        content += part;
    }
    for (int i = 0; i < 7; ++i) {
        const float y = y0 + i * (y1 - y0) / 6;
        std::snprintf(part, sizeof part, "%.2f %.2f m %.2f %.2f l S %.2f %.2f m %.2f %.2f l S ", x0, y, x0 + tick, y,
                      x1, y, x1 - tick, y);
        content += part;
    }
    content += "100 400 380 240 re S ";
    if (rule)
        content += "100 520 m 480 520 l S ";
    content += "BT /F1 9 Tf 140 597 Td (Control) Tj 0 -12 Td (Treated) Tj ET "
               "BT /F1 11 Tf 72 360 Td (Figure 3: Response over time.) Tj ET";
    return content;
}

}  // namespace

// A plot's frame whose only inner lines are its tick marks is a drawing,
// however long the marks (marks facing each other across the frame must
// not be joined into rules through it): no table, the legend words whole.
// A rule across the frame makes it a table again.
TEST_F(TableConversionTest, PlotFrameWithTickMarksIsNoTable) {
    const struct {
        float tick;
        bool rule;
        bool table;
    } cases[] = {{6, false, false}, {9, false, false}, {14, false, false}, {9, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tick) + (c.rule ? " with a rule" : ""));
        const std::string name = "plot" + std::to_string(int(c.tick)) + (c.rule ? "rule" : "");
        const std::string xml = pageXML(name, plotFrame(c.tick, c.rule));
        EXPECT_EQ(countOf(xml, "<w:tbl>"), c.table ? 1u : 0u) << xml;
        if (!c.table) {
            EXPECT_EQ(countOf(runTexts(xml), "Control"), 1u) << xml;
        }
    }
}

namespace {

// A lattice of plots as a statistics package draws it: two rows of two
// panels 120 x 100, each outlined under a shaded strip 14 high that holds
// its name, a fitted line through each panel's clip; `ticks` marks `tick`
// long on the lattice's bottom side and, unless `bottomOnly`, on its other
// outer sides (the top row's on its strips), standing on it and pointing
// away, as the package marks its axes.
std::string panelLattice(int ticks, float tick, bool bottomOnly) {
    std::string content = "BT /F1 11 Tf 72 760 Td (Figure 2 shows the four sites.) Tj ET ";
    char part[320];
    const float x0 = 100, y0 = 400, w = 120, h = 100, strip = 14;
    const float top = y0 + 2 * h + 2 * strip, right = x0 + 2 * w;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const float x = x0 + col * w, y = y0 + row * (h + strip);
            std::snprintf(part, sizeof part,
                          "q %.2f %.2f %.2f %.2f re W n 0 0 1 RG %.2f %.2f m %.2f %.2f l S Q "
                          "0 0 0 RG %.2f %.2f %.2f %.2f re S "
                          "0.69 0.77 0.87 rg %.2f %.2f %.2f %.2f re B 0 0 0 rg "
                          "BT /F1 9 Tf %.2f %.2f Td (site %d) Tj ET ",
                          x, y, w, h, x, y + 20, x + w, y + 70, x, y, w, h, x, y + h, w, strip, x + 45, y + h + 4,
                          1 + col + 2 * row);
            content += part;
        }
    content += "0 0 0 RG ";
    for (int i = 0; i < ticks; ++i) {
        const float x = x0 + 10 + i * (2 * w - 20) / std::max(1, ticks - 1);
        const float y = y0 + 10 + i * (top - y0 - 20) / std::max(1, ticks - 1);
        std::snprintf(part, sizeof part, "%.2f %.2f m %.2f %.2f l S ", x, y0, x, y0 - tick);
        content += part;
        if (bottomOnly) continue;
        std::snprintf(part, sizeof part,
                      "%.2f %.2f m %.2f %.2f l S %.2f %.2f m %.2f %.2f l S %.2f %.2f m %.2f %.2f l S ", x, top, x,
                      top + tick, x0, y, x0 - tick, y, right, y, right + tick, y);
        content += part;
    }
    content += "BT /F1 11 Tf 72 360 Td (Figure 2: Response at four sites.) Tj ET";
    return content;
}

}  // namespace

// A lattice of panels whose outer sides carry tick marks pointing away
// from it is a drawing: the marks are no columns and rows of a table, and
// each stays drawn where it stands. Without marks, or with too few to be
// an axis's, the ruled lattice stays a table.
TEST_F(TableConversionTest, PanelLatticeWithOutwardTicksIsNoTable) {
    const struct {
        int ticks;
        float tick;
        bool bottomOnly;
        bool table;
    } cases[] = {{6, 5.67f, false, false}, {6, 5.67f, true, false}, {2, 3.5f, false, false}, {0, 0, false, true},
                 {3, 5.67f, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks " + std::to_string(c.tick) + " long" +
                     (c.bottomOnly ? " at the bottom" : ""));
        const std::string name = "lattice" + std::to_string(c.ticks) + "_" + std::to_string(int(c.tick * 10)) +
                                 (c.bottomOnly ? "b" : "");
        const std::string xml = pageXML(name, panelLattice(c.ticks, c.tick, c.bottomOnly));
        EXPECT_EQ(countOf(xml, "<w:tbl>"), c.table ? 1u : 0u) << xml;
        if (!c.table) {
            // Each mark a stroke of its own (as are the four fitted lines).
            const std::regex stroke("path=\"m-?\\d+,-?\\d+l-?\\d+,-?\\d+e\"");
            const auto strokes =
                std::distance(std::sregex_iterator(xml.begin(), xml.end(), stroke), std::sregex_iterator());
            EXPECT_EQ(strokes, 4 + c.ticks * (c.bottomOnly ? 1 : 4)) << xml;
        }
        for (int site = 1; site <= 4; ++site)
            EXPECT_EQ(countOf(runTexts(xml), "site " + std::to_string(site)), 1u) << xml;
    }
}

namespace {

// A chart as a spreadsheet program prints it: a framed plot whose hairline
// grid lines (0.12 wide, in a space scaled by 0.12) are each drawn through
// a clip one line width tall, the two top ones through a clip of the whole
// plot with a hole under its legend; axis labels beside it, three data
// series over it drawn segment by segment, and the legend's words.
std::string hairlineChart() {
    std::string content = "BT /F1 11 Tf 72 700 Td (Downloads per day after release.) Tj ET ";
    char part[512];
    const float x0 = 100, x1 = 400, y0 = 400, y1 = 600;
    const auto u = [](float points) { return points / 0.12f; };
    for (int i = 1; i <= 7; ++i) {
        const float y = y0 + 25 * i;
        if (y < 540) {
            std::snprintf(part, sizeof part,
                          "q 1 w .12 0 0 .12 0 0 cm %.2f %.2f m %.2f %.2f l %.2f %.2f l %.2f %.2f l h W n "
                          "%.2f %.2f m %.2f %.2f l S Q ",
                          u(x0), u(y), u(x1), u(y), u(x1), u(y) - 1, u(x0), u(y) - 1, u(x0), u(y), u(x1), u(y));
        } else {
            std::snprintf(part, sizeof part,
                          "q 1 w .12 0 0 .12 0 0 cm %.2f %.2f %.2f %.2f re %.2f %.2f %.2f %.2f re W* n "
                          "%.2f %.2f m %.2f %.2f l S Q ",
                          u(x0), u(y0), u(x1 - x0), u(y1 - y0), u(300), u(540), u(90), u(50), u(x0), u(y), u(x1),
                          u(y));
        }
        content += part;
        std::snprintf(part, sizeof part, "BT /F1 8 Tf %.2f %.2f Td (%d) Tj ET ", x0 - 20, y - 3, 20 * i);
        content += part;
    }
    content += "0 0 0 RG 0.5 w 100 400 300 200 re S ";
    const char* colours[] = {"1 0 0", "0 0 1", "0 0.6 0"};
    for (int s = 0; s < 3; ++s) {
        content += std::string(colours[s]) + " RG 1 w ";
        float x = x0, y = 590 - 30 * s;
        for (int k = 0; k < 10; ++k) {
            const float nx = x + 30, ny = y - (18 - s) * (10 - k) / 5.5f;
            std::snprintf(part, sizeof part, "%.2f %.2f m %.2f %.2f l S ", x, y, nx, std::max(ny, y0 + 2));
            content += part;
            x = nx;
            y = std::max(ny, y0 + 2);
        }
    }
    content += "0 0 0 RG 0.5 w 300 540 90 50 re S 0 g "
               "BT /F1 8 Tf 320 570 Td (Control) Tj 0 -15 Td (Treated) Tj 0 -15 Td (Placebo) Tj ET "
               "BT /F1 11 Tf 72 360 Td (Figure 2: Downloads over time.) Tj ET";
    return content;
}

}  // namespace

// A chart's hairline grid drawn through clips one line wide shows, each line
// whole but where the legend's hole in its clip cuts it in two, and the grid
// with data lines running over it is no table: before, the clips hid seven
// lines of the grid; let through, the grid became a table with the legend in
// its cells; cut in two, a line was joined again across the legend.
TEST_F(TableConversionTest, HairlineGridOfAChartIsDrawnAndIsNoTable) {
    ASSERT_TRUE(writeHelveticaPage(path("chart.pdf"), hairlineChart()));
    XPDFDocument document(autoreleasedPath(path("chart.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                          nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    const std::string xml = wordXML(&document, "chart.docx");
    EXPECT_EQ(countOf(xml, "<w:tbl>"), 0u) << xml;
    EXPECT_EQ(countOf(runTexts(xml), "Control"), 1u) << xml;
    // Each grid line as the page draws it, in twentieths of a point from
    // the page's top left: x from 2000 to 8000, the top two lines in two
    // pieces, to and from the legend (6000 to 7800; within a point).
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        const int y = (792 - (400 + 25 * i)) * 20;
        const std::string at = "," + std::to_string(y / 10) + "[0-9]";
        const std::regex whole("m20[01][0-9]" + at + "l[78][0-9]{3}" + at + "e");
        const std::regex pieces("path=\"[^\"]*(59[89][0-9]|60[0-2][0-9])" + at + "[^\"]*(77[89][0-9]|780[0-9])" +
                                at + "[^\"]*\"|path=\"[^\"]*(77[89][0-9]|780[0-9])" + at +
                                "[^\"]*(59[89][0-9]|60[0-2][0-9])" + at + "[^\"]*\"");
        // The shapes' paths at that height, for the message.
        std::string near;
        const std::regex shapePath("path=\"[^\"]*," + std::to_string(y / 10) + "[0-9][^\"]*\"");
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), shapePath); it != std::sregex_iterator(); ++it)
            near += it->str() + " ";
        if (i < 6) {
            EXPECT_TRUE(std::regex_search(xml, whole)) << near;
        } else {
            EXPECT_FALSE(std::regex_search(xml, whole)) << near;
            EXPECT_TRUE(std::regex_search(xml, pieces)) << near;
        }
    }
}

namespace {

// The palette of the spreadsheet below and the fill each figure gets.
const char* const kSheetFills[] = {"1 0.8 0.6", "0.6 0.8 1", "0.8 1 0.6", "1 0.6 0.8"};
const char* const kSheetFillHex[] = {"FFCC99", "99CCFF", "CCFF99", "FF99CC"};
int sheetFigure(int row, int column) { return (row * 7 + column * 3) % 100; }

// A spreadsheet as an office suite exports it: `rows` labelled rows of
// `columns` figures under a two-row header of one colour, every cell a
// filled rectangle 18 high with a 1 pt white border over it.  Each cell is
// filled and stroked on its own, or (`grouped`) each colour is one path of
// rectangles and the borders one path of every cell's lower and right
// sides, drawn after all fills.
std::string spreadsheet(int rows, int columns, bool grouped) {
    std::map<std::string, std::string> fills;  // colour -> its rectangles
    std::string cells, borders, texts;
    char part[256];
    const float left = 40, labelWidth = 80, width = 40, height = 18, top = 800;
    auto cell = [&](float x, float y, float w, const char* fill, const std::string& text, bool whiteText) {
        std::snprintf(part, sizeof part, "%.2f %.2f %.2f %.2f re ", x, y, w, height);
        if (grouped) {
            fills[fill] += part;
            std::snprintf(part, sizeof part, "%.2f %.2f m %.2f %.2f l %.2f %.2f l ", x, y, x + w, y, x + w, y + height);
            borders += part;
        } else {
            cells += std::string(fill) + " rg " + part + "f 1 1 1 RG 1 w " + part + "S ";
        }
        std::snprintf(part, sizeof part, "%s rg BT /F1 8 Tf %.2f %.2f Td (%s) Tj ET ", whiteText ? "1 1 1" : "0 0 0",
                      x + 3, y + 5, text.c_str());
        (grouped ? texts : cells) += part;
    };
    float y = top - height;
    cell(left, y, labelWidth, "0.2 0.3 0.5", "Region", true);
    cell(left + labelWidth, y, columns * width, "0.2 0.3 0.5", "Quarter 1", true);
    y -= height;
    cell(left, y, labelWidth, "0.2 0.3 0.5", "Name", true);
    for (int c = 0; c < columns; ++c)
        cell(left + labelWidth + c * width, y, width, "0.2 0.3 0.5", "W" + std::to_string(c + 1), true);
    for (int r = 0; r < rows; ++r) {
        y -= height;
        cell(left, y, labelWidth, "0.93 0.93 0.93", "Site " + std::to_string(r + 1), false);
        for (int c = 0; c < columns; ++c) {
            const int figure = sheetFigure(r, c);
            cell(left + labelWidth + c * width, y, width, kSheetFills[figure % 4], std::to_string(figure), false);
        }
    }
    if (!grouped)
        return cells;
    std::string content;
    for (const auto& [colour, rectangles] : fills)
        content += colour + " rg " + rectangles + "f ";
    return content + "1 1 1 RG 1 w " + borders + "S " + texts;
}

}  // namespace

// A spreadsheet export: every fill lands in the cell of the figure it lies
// under, the white cell borders stay (as white borders), the two header
// rows stay rows, no cell of the label column joins another, and the text
// output reads row by row; whether each cell is drawn on its own or each
// colour is one path of rectangles.
TEST_F(TableConversionTest, SpreadsheetKeepsItsCellsFillsAndBorders) {
    const int rows = 8, columns = 5;
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "one path a colour" : "a path a cell");
        const std::string name = grouped ? "grouped" : "sheet";
        ASSERT_TRUE(writeHelveticaPage(path(name + ".pdf"), spreadsheet(rows, columns, grouped)));
        XPDFDocument document(autoreleasedPath(path(name + ".pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                              nullptr);
        ASSERT_TRUE(document.isOpenSuccess());

        const std::string xml = wordXML(&document, name + ".docx");
        EXPECT_EQ(countOf(xml, "<w:tbl>"), 1u) << xml;
        EXPECT_EQ(countOf(xml, "<w:tr>") + countOf(xml, "<w:tr "), size_t(rows + 2)) << xml;
        EXPECT_EQ(countOf(xml, "<w:vMerge"), 0u) << xml;
        EXPECT_NE(xml.find("w:color=\"FFFFFF\""), std::string::npos) << xml;
        int figures = 0;
        for (size_t at = xml.find("<w:tc>"); at != std::string::npos; at = xml.find("<w:tc>", at + 1)) {
            const std::string cell = xml.substr(at, xml.find("</w:tc>", at) - at);
            const std::string text = runTexts(cell);
            if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
                continue;
            const size_t fill = cell.find("w:fill=\"");
            ASSERT_NE(fill, std::string::npos) << cell;
            EXPECT_EQ(cell.substr(fill + 8, 6), kSheetFillHex[std::stoi(text) % 4]) << text;
            ++figures;
        }
        EXPECT_EQ(figures, rows * columns);

        ASSERT_TRUE(exportPages(&document, path(name + ".txt"), {1}));
        const std::string txt = readFile(path(name + ".txt"));
        EXPECT_NE(txt.find(" Region\t Quarter 1"), std::string::npos) << txt;
        EXPECT_NE(txt.find("\n Name\t W1\t W2\t W3\t W4\t W5\n"), std::string::npos) << txt;
        for (int r = 0; r < rows; ++r) {
            std::string line = "\n Site " + std::to_string(r + 1);
            for (int c = 0; c < columns; ++c)
                line += "\t " + std::to_string(sheetFigure(r, c));
            EXPECT_NE(txt.find(line + "\n"), std::string::npos) << line << "\n" << txt;
        }
    }
}

// A sheet whose middle column is shaded in one colour with no rule across
// it: its cells are one merged cell over the rows. Where each of its values
// stands in a row of its own, the text output writes each value in its row;
// where the rows under the first hold no text outside the merged cell (the
// wrapped heading of a tall row cut by a rule beside it), the cell is
// written whole in its first row, as before, and so is a text that begins
// below the first row (set in the middle of the tall cell).
TEST_F(TableConversionTest, AShadedColumnMergedOverRowsKeepsEachValueInItsRow) {
    // Rows 20 points high from 700 down; rules across the outer columns
    // only, the middle column one filled band.
    auto sheet = [](const std::vector<std::vector<std::string>>& rows) {
        const float top = 700, pitch = 20;
        const float bottom = top - pitch * static_cast<float>(rows.size());
        char part[160];
        std::string content = "0.8 0.85 1 rg 200 ";
        std::snprintf(part, sizeof part, "%.1f 100 %.1f re f 0 0 0 RG 0.5 w ", bottom, top - bottom);
        content += part;
        for (size_t r = 0; r <= rows.size(); ++r) {
            const float y = top - pitch * static_cast<float>(r);
            if (r == 0 || r == rows.size())
                std::snprintf(part, sizeof part, "72 %.1f m 450 %.1f l S ", y, y);
            else
                std::snprintf(part, sizeof part, "72 %.1f m 200 %.1f l S 300 %.1f m 450 %.1f l S ", y, y, y, y);
            content += part;
        }
        for (float x : {72.0f, 200.0f, 300.0f, 450.0f}) {
            std::snprintf(part, sizeof part, "%.1f %.1f m %.1f %.1f l S ", x, top, x, bottom);
            content += part;
        }
        content += "0 0 0 rg ";
        const float columns[] = {78, 206, 306};
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size() && c < 3; ++c) {
                if (rows[r][c].empty())
                    continue;
                std::snprintf(part, sizeof part, "BT /F1 9 Tf %.1f %.1f Td (", columns[c],
                              top - pitch * static_cast<float>(r + 1) + 6);
                content += part + rows[r][c] + ") Tj ET ";
            }
        return content;
    };
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> lines;  // lines the text output holds
    } cases[] = {
        {"a value in each row",
         {{"alpha", "05C0", "first name"}, {"beta", "05C1", "second name"}, {"gamma", "05C2", "third name"},
          {"delta", "05C3", "fourth name"}},
         {" alpha\t 05C0\t first name", " beta\t 05C1\t second name", " gamma\t 05C2\t third name",
          " delta\t 05C3\t fourth name"}},
        {"rows below the first without text of their own",
         {{"Heading", "Ezra", "Name"}, {"", "New", ""}, {"", "Number", ""}, {"alpha", "", "first name"}},
         {" Heading\t Ezra New Number\t Name"}},
        {"a text set lower down in the tall cell",
         {{"alpha", "", "first name"}, {"beta", "from 15", "second name"}, {"gamma", "to 75", "third name"},
          {"delta", "", "fourth name"}},
         {" alpha\t from 15 to 75\t first name"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "shaded" + std::to_string(n++);
        ASSERT_TRUE(writeHelveticaPage(path(name + ".pdf"), sheet(c.rows)));
        XPDFDocument document(autoreleasedPath(path(name + ".pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                              nullptr);
        ASSERT_TRUE(document.isOpenSuccess());
        ASSERT_TRUE(exportPages(&document, path(name + ".txt"), {1}));
        const std::string txt = readFile(path(name + ".txt"));
        for (const std::string& line : c.lines)
            EXPECT_NE(txt.find("\n" + line + "\n"), std::string::npos) << line << "\n" << txt;
    }
}
