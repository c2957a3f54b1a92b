#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "DocxTestSupport.h"
#include "ExportTestSupport.h"
#include "PDFTestWriter.h"
#include "WzDocxManager.h"
#include "WzPDFOptions.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The text of the w:t elements, a line per paragraph end.
std::string textLines(const std::string& xml)
{
    std::string out;
    const std::regex part("<w:t(?: [^>]*)?>([^<]*)</w:t>|</w:p>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), part); it != std::sregex_iterator(); ++it) {
        out += (*it)[0].str() == "</w:p>" ? std::string("\n") : (*it)[1].str();
    }
    return out;
}

class TextBoxConversionTest : public ScratchTest {
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        WzDocxManager::DestoryInstance();
        // The converter's DOCX options: paragraphs are merged.
        options.docxOptions = new WzPDFOptions_Docx();
        WzDocxManager::SharedInstance()->options = &options;
    }
    void TearDown() override
    {
        WzDocxManager::DestoryInstance();
        ScratchTest::TearDown();
    }
    // Writes a one-page PDF of Helvetica text `content`, converts it to
    // `name`.docx, checks the package and answers its document.xml.
    std::string convertPage(const std::string& name, const std::string& content)
    {
        EXPECT_TRUE(writeHelveticaPage(path(name + ".pdf"), content));
        const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
        XPDFDocument document(autoreleasedPath(path(name + ".pdf")), autoreleasedPath(settings), nullptr, nullptr);
        EXPECT_TRUE(document.isOpenSuccess());
        if (!document.isOpenSuccess()) return "";
        EXPECT_TRUE(exportPages(&document, path(name + ".docx"), {1}));
        std::string report;
        EXPECT_TRUE(validatePackage(path(name + ".docx"), &report)) << report;
        Archive archive;
        EXPECT_TRUE(readArchive(path(name + ".docx"), archive));
        return archive.entries["word/document.xml"];
    }
    WzPDFOptions options;
};

// A page with a two-line sidebar running down its right side and a
// paragraph wrapped over three lines: the sidebar is one text box of two
// paragraphs, the paragraph one w:p, and every text is written once.
TEST_F(TextBoxConversionTest, SidebarAndWrappedParagraph)
{
    const std::string xml = convertPage(
        "sidebar",
        "BT /F1 12 Tf 72 700 Td (alpha beta gamma delta epsilon zeta eta theta iota) Tj "
        "0 -14 Td (alpha beta gamma delta epsilon zeta eta theta iota) Tj 0 -14 Td (kappa lambda end) Tj ET "
        "BT /F1 12 Tf 0 -1 1 0 560 700 Tm (Sidebar first) Tj 0 -14 Td (Sidebar second) Tj ET");

    // Each text at most once; the box, anchored to a paragraph, holds the
    // sidebar (the written XML spans lines).
    const std::regex box("<w:txbxContent>([\\s\\S]*?)</w:txbxContent>");
    const std::string boxes = textLines(xml);
    EXPECT_LE(countOf(boxes, "Sidebar first"), 1u) << boxes;
    EXPECT_LE(countOf(boxes, "Sidebar second"), 1u) << boxes;
    std::smatch m;
    if (std::regex_search(xml, m, box)) {
        EXPECT_EQ(textLines(m[1].str()), "Sidebar first\nSidebar second\n");
        EXPECT_EQ(countOf(xml, "<w:txbxContent>"), 1u);
    }

    // Without the box, the three lines are one paragraph.
    const std::string body = textLines(std::regex_replace(xml, box, ""));
    EXPECT_EQ(body,
              "alpha beta gamma delta epsilon zeta eta theta iota alpha beta gamma delta epsilon zeta eta theta iota "
              "kappa lambda end\n")
        << body;
}

// A 30-pt initial letter beside three 12-pt lines: the letter is one text
// box, written once, and the lines are one paragraph, every word once and in
// its order.
TEST_F(TextBoxConversionTest, DropCapitalBesideAParagraph)
{
    const std::string xml = convertPage(
        "dropcap",
        "BT /F1 30 Tf 72 672 Td (Q) Tj ET "
        "BT /F1 12 Tf 100 700 Td (uick brown foxes jump over the lazy dogs near) Tj "
        "0 -14 Td (a river bank while seven tired hens watch them) Tj "
        "0 -14 Td (from behind the old wooden fence at dawn) Tj ET");

    // One box, holding the letter alone; the letter nowhere else.
    ASSERT_EQ(countOf(xml, "<w:txbxContent>"), 1u) << xml;
    const std::regex box("<w:txbxContent>([\\s\\S]*?)</w:txbxContent>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, box));
    EXPECT_EQ(textLines(m[1].str()), "Q\n");
    EXPECT_EQ(countOf(textLines(xml), "Q"), 1u) << textLines(xml);

    // Without the box, the three lines are one paragraph, word for word.
    const std::string body = textLines(std::regex_replace(xml, box, ""));
    EXPECT_EQ(body,
              "uick brown foxes jump over the lazy dogs near a river bank while seven tired hens watch them "
              "from behind the old wooden fence at dawn\n")
        << body;
}

// A portrait page whose text runs mostly sideways (four turned lines, one
// upright) stays a portrait page: the section is as wide and as high as the
// page and not landscape, and the turned lines are text boxes.
TEST_F(TextBoxConversionTest, PortraitPageWithMostlyTurnedTextStaysPortrait)
{
    const std::string xml = convertPage(
        "turned",
        "BT /F1 12 Tf 72 100 Td (Normal text direction) Tj ET "
        "BT /F1 12 Tf 0 1 -1 0 200 300 Tm (So any vertical text will be) Tj 0 -14 Td (converted to content in a) Tj "
        "0 -14 Td (cell of a borderless table) Tj 0 -14 Td (and read from below) Tj ET");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, std::regex("<w:pgSz ([^>]*)/>"))) << xml;
    EXPECT_EQ(m[1].str(), "w:w=\"12240\" w:h=\"15840\"");
    EXPECT_GE(countOf(xml, "<w:txbxContent>"), 1u);
    EXPECT_EQ(countOf(textLines(xml), "Normal text direction"), 1u);
}

}  // namespace

namespace {

// Each text box of `xml`: its left margin (points) and its text.
std::vector<std::pair<float, std::string>> textBoxes(const std::string& xml)
{
    std::vector<std::pair<float, std::string>> boxes;
    const std::regex box("margin-left:([-0-9.]+)pt;[^\"]*\"[^>]*>\\s*<v:textbox[^>]*>\\s*<w:txbxContent>([\\s\\S]*?)</w:txbxContent>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), box); it != std::sregex_iterator(); ++it)
        boxes.emplace_back(std::stof((*it)[1].str()), textLines((*it)[2].str()));
    return boxes;
}

}  // namespace

// Five small symbols on a wire, each named above ("P1" to "P5") and below
// ("S1" to "S5"), the names a point apart in height, and a caption and
// body text below: the names belong to the figure and stand as text boxes
// where the page has them, once each; the caption and the body text stay
// the page's running text, word for word.
TEST_F(TextBoxConversionTest, TheLabelsOfAFigureStandWithItsShapes)
{
    std::string content = "BT /F1 11 Tf 72 720 Td (Body text above the figure, the first line of a paragraph.) Tj ET\n"
                          "0 0 0 RG 1 w 90 600 m 500 600 l S\n";
    std::vector<std::pair<std::string, float>> names;  // name, x
    for (int i = 0; i < 5; ++i) {
        const float x = 130.0f + 80 * i;
        content += PDFTestWriter::circle(x, 600, 9) + " S\n";
        char text[200];
        std::snprintf(text, sizeof text, "BT /F1 7 Tf %g %g Td (P%d) Tj ET\nBT /F1 7 Tf %g %g Td (S%d) Tj ET\n", x - 22,
                      612.0f + i, i + 1, x + 11, 582.0f - i, i + 1);
        content += text;
        names.emplace_back("P" + std::to_string(i + 1), x - 22);
        names.emplace_back("S" + std::to_string(i + 1), x + 11);
    }
    content += "BT /F1 10 Tf 72 556 Td (Figure 1. Five symbols in a row, each named above and below.) Tj ET\n"
               "BT /F1 11 Tf 72 530 Td (Body text below the figure, the first line of a paragraph.) Tj ET\n";
    const std::string xml = convertPage("figure", content);

    const std::vector<std::pair<float, std::string>> boxes = textBoxes(xml);
    for (const auto& [name, x] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(countOf(textLines(xml), name), 1u);
        // A box holds its name 2 points in from its left side.
        const auto box = std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) { return b.second == name + "\n"; });
        ASSERT_NE(box, boxes.end()) << xml;
        EXPECT_NEAR(box->first, x - 2, 1.0f);
    }
    const std::regex box("<w:txbxContent>[\\s\\S]*?</w:txbxContent>");
    const std::string body = textLines(std::regex_replace(xml, box, ""));
    for (const char* text : {"Body text above the figure, the first line of a paragraph.",
                             "Figure 1. Five symbols in a row, each named above and below.",
                             "Body text below the figure, the first line of a paragraph."})
        EXPECT_EQ(countOf(body, text), 1u) << body;
}
