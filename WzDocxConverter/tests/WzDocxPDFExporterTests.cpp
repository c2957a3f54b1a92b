#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "PDFTestWriter.h"
#include "WzDocxPDFExporter.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

// The exporter drives the package writer over the pages of a real document;
// the package writer finds its templates beside the test program.
class WzDocxPDFExporterTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        PDFTestWriter pdf;
        ASSERT_TRUE(pdf.writeFile(path("three.pdf"), pdf.addPages(std::vector<PDFTestWriter::Page>(3))));
        std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
        document = new XPDFDocument(autoreleasedPath(path("three.pdf")), autoreleasedPath(settings), nullptr,
                                    nullptr);
        ASSERT_TRUE(document->isOpenSuccess());
    }
    void TearDown() override {
        delete document;
        ScratchTest::TearDown();
    }

    // Runs the three pages through the exporter as the engine does and
    // answers convertPDFEnd's result.
    bool convert(const std::string& output) {
        WzDocxPDFExporter exporter;
        exporter.pageCount = 3;
        exporter.convertPDFBegin(autoreleasedPath(path(output)));
        for (int index = 1; index <= 3; ++index) {
            if (exporter.convertPDFPage(document->getPage(index), index, 3, false))
                exporter.writePagesInOrderIfReadyTemp();
        }
        return exporter.convertPDFEnd(nullptr);
    }

    XPDFDocument* document = nullptr;
};

TEST_F(WzDocxPDFExporterTest, APackageOrTextFileIsCompletedThroughThePackageWriter) {
    ASSERT_TRUE(convert("three.docx"));
    std::string report;
    EXPECT_TRUE(validatePackage(path("three.docx"), &report)) << report;
    EXPECT_FALSE(exists(path(".three.docx")));

    ASSERT_TRUE(convert("three.txt"));
    EXPECT_EQ(readFile(path("three.txt")), "\xEF\xBB\xBF");
    EXPECT_FALSE(exists(path(".three.txt")));
}

TEST_F(WzDocxPDFExporterTest, AFailedZipFailsTheConversion) {
    ASSERT_EQ(mkdir(path("three.docx").c_str(), 0755), 0);
    writeFile(path("three.docx/inside"), "x");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(convert("three.docx"));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(readFile(path("three.docx/inside")), "x");
}

TEST_F(WzDocxPDFExporterTest, PagesWithoutABegunOutputAreNotConverted) {
    WzDocxPDFExporter exporter;
    exporter.pageCount = 1;
    EXPECT_FALSE(exporter.convertPDFPage(document->getPage(1), 1, 1, false));
    EXPECT_FALSE(exporter.convertPDFPage(nullptr, 1, 1, false));
    EXPECT_FALSE(exporter.writePagesInOrderIfReadyTemp());
    EXPECT_FALSE(exporter.convertPDFEnd(nullptr));
}

}  // namespace
