// Floating pictures of generated PDF pages through the exporter: an image
// beside text hangs on a paragraph, and an image on a page without text
// hangs on a blank paragraph instead of being lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "DocxTestSupport.h"
#include "DocxXMLCapture.h"
#include "PDFTestWriter.h"
#include "WzArray.h"
#include "WzDocxImageInfo.h"
#include "WzDocxManager.h"
#include "WzDocxPDFExporter.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunImage.h"
#include "WzDocxUtilities.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class WzDocxPageAnchorTest : public ScratchTest {};

TEST_F(WzDocxPageAnchorTest, ImagesWithAndWithoutTextReachTheDocument) {
    WzDocxManager::DestoryInstance();
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const std::string pixels("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
    const int image = pdf.addStream(
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels);
    const std::string resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> /XObject << /Im1 " +
                                  PDFTestWriter::ref(image) + " >> >>";
    std::vector<PDFTestWriter::Page> pages(2);
    pages[0].content = "BT /F1 12 Tf 72 720 Td (Hello) Tj ET q 200 0 0 100 72 500 cm /Im1 Do Q";
    pages[1].content = "q 200 0 0 100 72 500 cm /Im1 Do Q";
    for (PDFTestWriter::Page& page : pages) page.resources = resources;
    ASSERT_TRUE(pdf.writeFile(path("pictures.pdf"), pdf.addPages(pages)));
    const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
    XPDFDocument document(autoreleasedPath(path("pictures.pdf")), autoreleasedPath(settings), nullptr, nullptr);
    ASSERT_TRUE(document.isOpenSuccess());

    WzDocxPDFExporter exporter;
    exporter.pageCount = 2;
    exporter.convertPDFBegin(autoreleasedPath(path("pictures.docx")));
    for (int index = 1; index <= 2; ++index) {
        ASSERT_TRUE(exporter.convertPDFPage(document.getPage(index), index, 2, false));
        exporter.writePagesInOrderIfReadyTemp();
    }
    ASSERT_TRUE(exporter.convertPDFEnd(nullptr));

    std::string report;
    EXPECT_TRUE(validatePackage(path("pictures.docx"), &report)) << report;
    Archive archive;
    ASSERT_TRUE(readArchive(path("pictures.docx"), archive));
    const std::string& xml = archive.entries["word/document.xml"];
    EXPECT_EQ(countOf(xml, "<v:imagedata "), 2u) << xml;
    EXPECT_EQ(countOf(xml, "r:id=\""), 2u) << xml;
    EXPECT_EQ(countOf(xml, "Hello"), 1u) << xml;
    // The image on the page without text sits in a paragraph of that page,
    // after the second page's bookmark.
    const size_t secondPage = xml.find("w:name=\"2\"");
    ASSERT_NE(secondPage, std::string::npos);
    EXPECT_NE(xml.find("<v:imagedata ", secondPage), std::string::npos) << xml;
}

// A page whose sections have no paragraph among their objects (a section
// of tables only, or one not built) keeps its pictures, text boxes included:
// they hang on one blank paragraph put first in the first section.
TEST(WzDocxPageAnchor, PicturesNoParagraphTakesHangOnABlankParagraphOfTheFirstSection) {
    WzDocxPage* page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    sectPr.pgMar.left = 40;
    sectPr.pgMar.top = 50;
    for (int i = 0; i < 2; ++i) {
        WzDocxPageSection* section = new WzDocxPageSection(sectPr);
        section->sectionFrame = {{40, 50.0f + 300 * i}, {500, 300}};
        page->pageSectionArray->addObject(section);
        section->release();
    }
    WzDocxRunImage* image = new WzDocxRunImage();
    image->pictInfo = new WzDocxImageInfo();
    image->pictInfo->displayX = 100;
    image->pictInfo->displayY = 400;
    image->pictInfo->displayWidth = 50;
    image->pictInfo->displayHeight = 20;
    WzDocxRunImage* second = image->copy();
    second->pictInfo->displayY = 60;
    WzArray* picts = WzArray::NewArrayWithObjects(image, second);

    page->insertRunPictArray(picts);
    auto* first = static_cast<WzDocxPageSection*>(page->pageSectionArray->objectAtIndex(0));
    auto* other = static_cast<WzDocxPageSection*>(page->pageSectionArray->objectAtIndex(1));
    ASSERT_NE(first->xmlObjectArray, nullptr);
    ASSERT_EQ(first->xmlObjectArray->count, 1);  // one paragraph for both
    EXPECT_EQ(other->xmlObjectArray, nullptr);
    WzDocxParagraph* anchor = first->firstParagraph(true);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(image->anchorParagraph, anchor);
    EXPECT_EQ(second->anchorParagraph, anchor);
    EXPECT_FLOAT_EQ(anchor->contentFrame.origin.x, 40);
    EXPECT_FLOAT_EQ(anchor->contentFrame.origin.y, 50);
    EXPECT_FALSE(anchor->isCanIgnore());

    const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* w) { first->writeWithXMLWriter(w); });
    EXPECT_EQ(countOf(xml, "<v:imagedata"), 2u) << xml;
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(xml, &report)) << report;

    picts->release();
    image->release();
    second->release();
    page->release();
}

}  // namespace
