// Floating pictures of generated PDF pages through the exporter: an image
// beside text hangs on a paragraph, and an image on a page without text
// hangs on a blank paragraph instead of being lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "DocxTestSupport.h"
#include "DocxXMLCapture.h"
#include "RunTextLayoutTestSupport.h"
#include "PDFTestWriter.h"
#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxImageInfo.h"
#include "WzDocxManager.h"
#include "WzDocxPDFExporter.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunImage.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxTextBoxContent.h"
#include "WzDocxUtilities.h"
#include "WzPDFOptions.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Resources naming a 2 x 2 RGB image /Im1 and an 8 x 2 stencil mask /Im2.
std::string imageAndStencil(PDFTestWriter& pdf) {
    const std::string pixels("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
    const int image = pdf.addStream(
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels);
    const int stencil = pdf.addStream("/Type /XObject /Subtype /Image /Width 8 /Height 2 /ImageMask true",
                                      std::string("\x0f\xf0", 2));
    return "<< /XObject << /Im1 " + PDFTestWriter::ref(image) + " /Im2 " + PDFTestWriter::ref(stencil) + " >> >>";
}

class WzDocxPageAnchorTest : public ScratchTest {
protected:
    // Writes the pages as "<name>.pdf", converts them page by page into a
    // package "<name>.docx" and checks it.
    void convert(PDFTestWriter& pdf, const std::vector<PDFTestWriter::Page>& pages, const std::string& name) {
        ASSERT_TRUE(pdf.writeFile(path(name + ".pdf"), pdf.addPages(pages)));
        const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
        XPDFDocument document(autoreleasedPath(path(name + ".pdf")), autoreleasedPath(settings), nullptr, nullptr);
        ASSERT_TRUE(document.isOpenSuccess());
        const int count = static_cast<int>(pages.size());
        WzDocxPDFExporter exporter;
        exporter.pageCount = count;
        exporter.convertPDFBegin(autoreleasedPath(path(name + ".docx")));
        for (int index = 1; index <= count; ++index) {
            ASSERT_TRUE(exporter.convertPDFPage(document.getPage(index), index, count, false));
            exporter.writePagesInOrderIfReadyTemp();
        }
        ASSERT_TRUE(exporter.convertPDFEnd(nullptr));
        std::string report;
        EXPECT_TRUE(validatePackage(path(name + ".docx"), &report)) << report;
    }
};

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
    convert(pdf, pages, "pictures");
    if (HasFatalFailure()) return;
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

// A text box's paragraph of one run.
struct OneRunParagraph : WzDocxObject, WzDocxTextBoxContent {
    WzDocxRunText* run;
    explicit OneRunParagraph(const char* text) : run(layouttest::newRun({text})) {}
    ~OneRunParagraph() override { run->release(); }
    WzArray* collectAllRunTextArray() override {
        WzArray* runs = new WzArray();
        runs->addObject(run);
        runs->autorelease();
        return runs;
    }
};

// A row of samples set as several boxes on one line is read from the
// right when the boxes hold right-to-left text, whatever order the page
// drew them in; boxes of left-to-right text, turned boxes and boxes on
// another line keep their order.
TEST(WzDocxPageAnchor, TextBoxesOfOneRightToLeftLineAreReadFromTheRight) {
    struct Box {
        const char* text;
        float x, y, rotation;
    };
    struct Case {
        const char* what;
        std::vector<Box> boxes;  // as the page has them
        std::vector<const char*> read;
    };
    const Case cases[] = {
        {"one line, drawn left to right", {{"ا", 100, 60, 0}, {"ب", 200, 62, 0}, {"ت", 300, 58, 0}}, {"ت", "ب", "ا"}},
        {"drawn in any order", {{"ب", 200, 60, 0}, {"ت", 300, 60, 0}, {"ا", 100, 60, 0}}, {"ت", "ب", "ا"}},
        {"two lines, each from the right",
         {{"ا", 100, 60, 0}, {"ب", 200, 60, 0}, {"ت", 100, 90, 0}, {"ث", 200, 90, 0}},
         {"ب", "ا", "ث", "ت"}},
        {"a left-to-right box parts the line", {{"ا", 100, 60, 0}, {"x", 200, 60, 0}, {"ب", 300, 60, 0}}, {"ا", "x", "ب"}},
        {"left-to-right boxes keep their order", {{"one", 100, 60, 0}, {"two", 200, 60, 0}}, {"one", "two"}},
        {"turned boxes keep their order", {{"ا", 100, 60, 90}, {"ب", 200, 60, 90}}, {"ا", "ب"}},
    };
    for (const Case& c : cases) {
        WzDocxPage* page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
        WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
        WzDocxPageSection* section = new WzDocxPageSection(sectPr);
        section->sectionFrame = {{40, 50}, {500, 700}};
        page->pageSectionArray->addObject(section);
        section->release();
        WzArray* picts = new WzArray();
        for (const Box& b : c.boxes) {
            WzDocxRunTextBox* box = new WzDocxRunTextBox();
            box->pictInfo->displayX = b.x;
            box->pictInfo->displayY = b.y;
            box->pictInfo->displayWidth = 50;
            box->pictInfo->displayHeight = 20;
            box->pictInfo->rotation = b.rotation;
            OneRunParagraph* paragraph = new OneRunParagraph(b.text);
            box->paragraphs->addObject(paragraph);
            paragraph->release();
            picts->addObject(box);
            box->release();
        }
        page->insertRunPictArray(picts);
        WzDocxParagraph* anchor = section->firstParagraph(true);
        ASSERT_NE(anchor, nullptr) << c.what;
        auto* group = WzCast<WzArray>(anchor->writeRunArray->lastObject());
        ASSERT_NE(group, nullptr) << c.what;
        std::vector<std::string> read;
        for (int k = 0; k < group->count; ++k) {
            auto* box = WzCast<WzDocxRunTextBox>(group->objectAtIndex(k));
            ASSERT_NE(box, nullptr) << c.what;
            auto* content = dynamic_cast<OneRunParagraph*>(box->paragraphs->objectAtIndex(0));
            ASSERT_NE(content, nullptr) << c.what;
            read.push_back(content->run->text->UTF8String());
        }
        EXPECT_EQ(read, std::vector<std::string>(c.read.begin(), c.read.end())) << c.what;
        picts->release();
        page->release();
    }
}

}  // namespace

// Exported pictures are written only where a picture of the package names
// them: a stencil shown whole and then cut, an image shown only cut on one
// page and whole on the next. Every picture the document names is in the
// package, and the whole image of the first page is not.
TEST_F(WzDocxPageAnchorTest, PicturesShownWholeAndCutAllReachThePackage) {
    WzDocxManager::DestoryInstance();
    PDFTestWriter pdf;
    const std::string resources = imageAndStencil(pdf);
    std::vector<PDFTestWriter::Page> pages(2);
    pages[0].content =
        "q 0 0 1 rg 200 0 0 50 72 700 cm /Im2 Do Q "
        "q 72 560 100 50 re W n 0 0 1 rg 200 0 0 50 72 560 cm /Im2 Do Q "
        "q 72 400 100 50 re W n 200 0 0 100 72 400 cm /Im1 Do Q";
    pages[1].content = "q 200 0 0 100 72 500 cm /Im1 Do Q";
    for (PDFTestWriter::Page& page : pages) page.resources = resources;
    convert(pdf, pages, "cut");
    if (HasFatalFailure()) return;
    Archive archive;
    ASSERT_TRUE(readArchive(path("cut.docx"), archive));
    const std::string& xml = archive.entries["word/document.xml"];
    EXPECT_EQ(countOf(xml, "<v:imagedata "), 4u) << xml;
    std::vector<std::string> media;
    for (const auto& entry : archive.entries) {
        if (entry.first.rfind("word/media/", 0) == 0) media.push_back(entry.first);
    }
    size_t stencils = 0, cuts = 0, wholeImages = 0;
    for (const std::string& name : media) {
        stencils += name.find("_Stencil_") != std::string::npos;
        cuts += name.find("_Cliped_") != std::string::npos;
        wholeImages += name.find("IMG_Im1_") != std::string::npos && name.find("_Cliped_") == std::string::npos;
    }
    EXPECT_EQ(media.size(), 4u);
    EXPECT_EQ(stencils, 1u);
    EXPECT_EQ(cuts, 2u);
    EXPECT_EQ(wholeImages, 1u);
    // Every relationship of a picture names a part of the package.
    const std::string& rels = archive.entries["word/_rels/document.xml.rels"];
    for (const std::string& name : media) {
        EXPECT_NE(rels.find(name.substr(5)), std::string::npos) << name << "\n" << rels;
    }
    EXPECT_EQ(countOf(rels, "media/"), 4u) << rels;
}

// A scanned page's image with the text mask over it waits in memory for a
// merge that a picture under stencils no longer needs: the image and the
// mask are pictures of their own, and every picture that names the image
// reaches the package: under the mask, drawn apart from it on the same page,
// and whole on a later page after a page where it stood under the mask.
TEST_F(WzDocxPageAnchorTest, ScannedImageMergedWithItsMaskAndShownWholeReachesThePackage) {
    WzDocxManager::DestoryInstance();
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
    WzDocxManager::SharedInstance()->options = &options;
    PDFTestWriter pdf;
    const std::string resources = imageAndStencil(pdf);
    const std::string scanned = "q 200 0 0 100 72 500 cm /Im1 Do Q q 0 0 1 rg 200 0 0 100 72 500 cm /Im2 Do Q ";
    std::vector<PDFTestWriter::Page> pages(3);
    pages[0].content = scanned + "q 200 0 0 100 72 100 cm /Im1 Do Q";
    pages[1].content = scanned;
    pages[2].content = "q 200 0 0 100 72 500 cm /Im1 Do Q";
    for (PDFTestWriter::Page& page : pages) page.resources = resources;
    convert(pdf, pages, "scanned");
    WzDocxManager::SharedInstance()->options = saved;
    if (HasFatalFailure()) return;
    Archive archive;
    ASSERT_TRUE(readArchive(path("scanned.docx"), archive));
    const std::string& xml = archive.entries["word/document.xml"];
    // Each picture names its part.
    EXPECT_EQ(countOf(xml, "<v:imagedata "), 6u) << xml;
    EXPECT_EQ(countOf(xml, "<v:imagedata r:id=\""), 6u) << xml;
    size_t merged = 0, wholeImages = 0, stencils = 0;
    std::vector<std::string> media;
    for (const auto& entry : archive.entries) {
        if (entry.first.rfind("word/media/", 0) != 0) continue;
        media.push_back(entry.first);
        merged += entry.first.find("_ImagesMerged_") != std::string::npos;
        wholeImages += entry.first.find("IMG_Im1_") != std::string::npos &&
                       entry.first.find("_ImagesMerged_") == std::string::npos;
        stencils += entry.first.find("_Stencil_") != std::string::npos;
        EXPECT_FALSE(entry.second.empty()) << entry.first;
    }
    // The whole image is one file, the mask one of its own, nothing merged.
    EXPECT_EQ(merged, 0u);
    EXPECT_EQ(wholeImages, 1u);
    EXPECT_EQ(stencils, 1u);
    const std::string& rels = archive.entries["word/_rels/document.xml.rels"];
    for (const std::string& name : media) {
        EXPECT_NE(rels.find(name.substr(5)), std::string::npos) << name << "\n" << rels;
    }
}

