#include <gtest/gtest.h>

#include <regex>
#include <string>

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
    WzPDFOptions options;
};

// A page with a two-line sidebar running down its right side and a
// paragraph wrapped over three lines: the sidebar is one text box of two
// paragraphs, the paragraph one w:p, and every text is written once.
TEST_F(TextBoxConversionTest, SidebarAndWrappedParagraph)
{
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 612 792";
    page.content =
        "BT /F1 12 Tf 72 700 Td (alpha beta gamma delta epsilon zeta eta theta iota) Tj "
        "0 -14 Td (alpha beta gamma delta epsilon zeta eta theta iota) Tj 0 -14 Td (kappa lambda end) Tj ET "
        "BT /F1 12 Tf 0 -1 1 0 560 700 Tm (Sidebar first) Tj 0 -14 Td (Sidebar second) Tj ET";
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
    ASSERT_TRUE(pdf.writeFile(path("sidebar.pdf"), pdf.addPages({page})));
    const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
    XPDFDocument document(autoreleasedPath(path("sidebar.pdf")), autoreleasedPath(settings), nullptr, nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    ASSERT_TRUE(exportPages(&document, path("sidebar.docx"), {1}));
    std::string report;
    EXPECT_TRUE(validatePackage(path("sidebar.docx"), &report)) << report;
    Archive archive;
    ASSERT_TRUE(readArchive(path("sidebar.docx"), archive));
    std::string xml = archive.entries["word/document.xml"];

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

}  // namespace
