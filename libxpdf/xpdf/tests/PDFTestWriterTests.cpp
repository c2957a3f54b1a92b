/*
 * Writes small PDFs with PDFTestWriter and opens them in the PDF core, checking that the file
 * needs no cross-reference rebuild and that its page count, width and rotation come out as
 * written. A second test checks that a stream's Length counts binary bytes exactly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Catalog.h"
#include "GlobalParams.h"
#include "PDFDoc.h"
#include "Page.h"
#include "goo/GooString.h"

#include "PDFTestWriter.h"
#include "TestTempDir.h"
#include "XPDFErrorReporter.h"

namespace {

struct OpenResult {
    bool ok = false;
    bool reconstructed = false;
    int pages = 0;
    double width = 0;
    int rotate = 0;
};

OpenResult openWithPoppler(const PDFTestWriter &pdf, int root)
{
    // The core needs globalParams before a PDFDoc is made; it is reset after the document is gone,
    // so no test inherits it.
    XPDFErrorReporter::silenceCore();
    if (!globalParams) {
        globalParams = std::make_unique<GlobalParams>();
    }
    const TestTempDir folder("pdftestwriter");
    const std::string path = folder.file("test.pdf");
    EXPECT_TRUE(pdf.writeFile(path, root));
    OpenResult result;
    {
        // The last argument is called when the core has to rebuild the cross-reference table, so
        // the flag records a file that only opened after repair.
        PDFDoc doc(std::make_unique<GooString>(path), {}, {}, nullptr, [&result] { result.reconstructed = true; });
        result.ok = doc.isOk();
        if (result.ok) {
            result.pages = doc.getNumPages();
            // The last page is read, so the first test sees its second page: 300 wide, rotated 90.
            Page *page = doc.getCatalog()->getPage(result.pages);
            result.width = page->getMediaWidth();
            result.rotate = page->getRotate();
        }
    }
    globalParams.reset();
    return result;
}

} // namespace

TEST(PDFTestWriter, BuildsFilesPopplerReadsWithoutRepair)
{
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int root = pdf.addPages({
        { "0 0 200 100", "BT /F1 12 Tf (Hi) Tj ET", "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>", "" },
        { "0 0 300 150", "0 0 m 10 10 l S", "<< >>", "/Rotate 90" },
    });
    const OpenResult result = openWithPoppler(pdf, root);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.reconstructed);
    EXPECT_EQ(result.pages, 2);
    EXPECT_EQ(result.width, 300);
    EXPECT_EQ(result.rotate, 90);
}

TEST(PDFTestWriter, StreamLengthCountsTheDataExactly)
{
    PDFTestWriter pdf;
    // The length argument keeps the embedded zero byte that a C-string constructor would stop at,
    // so the data is 14 bytes.
    const std::string data("bin\0ary\nstream", 14);
    const int stream = pdf.addStream("/Filter /ASCIIHexDecode", data);
    const std::string text = pdf.build(pdf.addPages({ PDFTestWriter::Page() }));
    EXPECT_NE(text.find(std::to_string(stream) + " 0 obj\n<< /Length 14 /Filter /ASCIIHexDecode >>\nstream\n" + data + "\nendstream"), std::string::npos);
}
