// A generated PDF page with an underlined, a struck-through and a
// highlighted word, through the page parser and the page pipeline: the
// words carry the decorations and the drawn lines and box are gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "DocxTestSupport.h"
#include "DocxXMLCapture.h"
#include "PageSectionTestSupport.h"
#include "PDFTestWriter.h"
#include "WzArray.h"
#include "WzDocxDocument.h"
#include "WzDocxPDFPageParser.h"
#include "WzDocxPage.h"
#include "WzDocxRunText.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzPDFOptions.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

// Fixture with no members of its own; path() and the other scratch helpers it calls come from
// ScratchTest.
class WzDocxPageDecoratedPDFTest : public ScratchTest {};

TEST_F(WzDocxPageDecoratedPDFTest, DecorationsReachTheWordsAndTheDrawingsGo)
{
    // Helvetica 12: "Under" is 32.68 wide, "Strike" 30.67, "High" 24.67.
    const std::string content =
        "0.5 w 72 698 m 104.7 698 l S "                     // under "Under"
        "72 654 m 102.7 654 l S "                           // through "Strike"
        "1 1 0 rg 150 596 25 16 re f 0 g "                  // behind "High"
        "BT /F1 12 Tf 72 700 Td (Under) Tj ET "
        "BT /F1 12 Tf 72 650 Td (Strike) Tj ET "
        "BT /F1 12 Tf 150 600 Td (High) Tj ET";
    // The drawn shapes match the words' Helvetica widths. The underline runs from x 72 to 104.7,
    // which is 32.7 long against 32.68, at y 698, 2 below the baseline at 700. The strike-through
    // runs from 72 to 102.7 at y 654, 4 above the baseline at 650. The yellow box covers x 150 to
    // 175 and y 596 to 612, around "High" (24.67 wide) on its baseline at 600.
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    PDFTestWriter::Page page;
    page.content = content;
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
    ASSERT_TRUE(pdf.writeFile(path("decorated.pdf"), pdf.addPages({page})));
    const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
    // The CMap settings path from the line above is passed with the PDF. Without it opening fails
    // and the assertion stops the test.
    XPDFDocument document(autoreleasedPath(path("decorated.pdf")), autoreleasedPath(settings), nullptr, nullptr);
    ASSERT_TRUE(document.isOpenSuccess());
    WzDocxDocument package(autoreleasedPath(path("out.docx")), 1, resourcesFolder());
    ASSERT_NE(package.savedWorkFolder, nullptr);

    WzPDFOptions options;
    options.dpi = 72;
    // The parser holds a pointer to the local options. The options are declared first, so they
    // outlive the parser that the unique_ptr destroys.
    auto parser = std::make_unique<WzDocxPDFPageParser>(&package);
    parser->options = &options;
    Page* pdfPage = document.getPage(1);
    parser->setUpCurrentPageInfo(pdfPage, 0);
    parser->reDoContentPDFParser(pdfPage, 1, true, true, false);
    WzDocxPage* result = parser->currentPage;
    ASSERT_NE(result, nullptr);
    // Before the stages run, the page holds three paths: the two lines and the filled box.
    ASSERT_EQ(result->pathArray->count, 3);
    // The page stages fold each drawing into the word it decorates and drop it, which leaves no
    // paths.
    result->processPDFPage(false);

    EXPECT_EQ(result->pathArray->count, 0);
    // The words as layout keeps them (lines join the glyph runs of a word).
    const std::vector<WzDocxRunText*> laidOut = layoutRunsOf(result);
    std::string words[3];
    for (WzDocxRunText* run : laidOut) {
        const WzDocx_RPr& r = run->rProperty;
        // The checks go in order (underline, strike-through, highlight), so a run with more than
        // one flag is counted under the first. A run with none fails the assertion and prints its
        // text.
        const int kind = r.underline == WzDocx_Underline_Single ? 0 : r.strikethrough ? 1 : r.highlight ? 2 : -1;
        ASSERT_GE(kind, 0) << run->text->UTF8String();
        // A word can come out as several glyph runs, so the pieces are joined before they are
        // compared.
        words[kind] += run->text->UTF8String();
        if (kind == 2) {
            // The fill operator "1 1 0 rg" is full red, full green and no blue, which becomes 255,
            // 255, 0 on the run.
            EXPECT_EQ(r.highlightColor.red, 255);
            EXPECT_EQ(r.highlightColor.green, 255);
            EXPECT_EQ(r.highlightColor.blue, 0);
        }
    }
    EXPECT_EQ(words[0], "Under");
    EXPECT_EQ(words[1], "Strike");
    EXPECT_EQ(words[2], "High");

    // The runs are wrapped in a w:p element so the captured XML is a paragraph that body
    // validation can check.
    const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* w) {
        w->writeStartElementWithNamespace(gl_namespace_xmlns_w, "p");
        for (WzDocxRunText* run : laidOut) run->writeWithXMLWriter(w);
        w->writeEndElement();
    });
    // The trailing space matches only the underline element itself, not longer element names that
    // begin with "w:u".
    EXPECT_NE(xml.find("<w:u "), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:strike"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:highlight"), std::string::npos) << xml;
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(xml, &report)) << report;
}

}  // namespace
