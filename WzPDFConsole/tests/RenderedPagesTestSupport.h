// What the rendered-page suites share: pages rasterised at 50 dpi, the ink
// of a box compared between the PDF and its rendering, the conversion and
// rendering of a set of documents with one LibreOffice start, and the
// fixture's checks of a document's pages.
#ifndef RENDERED_PAGES_TEST_SUPPORT_H
#define RENDERED_PAGES_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "TestTempDir.h"

namespace renderedtest {

inline constexpr double kDpi = 50;
inline constexpr int kInk = 128;        // darker than this is ink
inline constexpr int kReach = 2;        // 1 mm at 50 dpi, in pixels
inline constexpr double kPageHeight = 842;

// One page at 50 dpi, grey 0 (black) to 255 (white).
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> grey;
    bool ink(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && grey[size_t(y) * width + x] < kInk; }
};

// A region of a page in PDF points, origin at the bottom left.
struct Box {
    double x0, y0, x1, y1;
};

// How far two pages' ink agrees inside a box: the share of the rendering's
// ink within 1 mm of the PDF's ink (precision) and back (recall).
struct InkAgreement {
    int pdfInk = 0;
    int renderedInk = 0;
    double precision = 0;
    double recall = 0;
};

std::string quoted(const std::string &text);
bool commandExists(const char *name);
// The pages of `pdf`, in order ("prefix-N.pgm", N padded to the digits of
// the page count).
std::vector<Raster> rasterise(const std::string &pdf, const std::string &prefix);
InkAgreement agreement(const Raster &pdf, const Raster &rendered, const Box &box, int reach = kReach);
// The height (PDF points from the page's bottom) of the middle of the ink
// inside a box; false when there is none.
bool inkMiddle(const Raster &raster, const Box &box, double *middle);
// One A4 page whose content is `content`, with the standard face `face` as
// /F1 and Courier as /F2, written as a PDF.
std::string writeFaceAndCourierPDF(const std::string &path, const std::string &content, const std::string &face);
// Converts each (name, PDF) to "name.docx" in `folder` and renders them all
// to "rendered/name.pdf" with one LibreOffice start; false when any step
// fails.
bool convertAndRender(const TestTempDir &folder, const std::vector<std::pair<std::string, std::string>> &documents);

// A suite's documents: the PDF's pages and the rendering's.
class RenderedPagesFixture : public ::testing::Test {
protected:
    struct Document {
        std::vector<Raster> pdf;
        std::vector<Raster> rendered;
    };

    void SetUp() override
    {
        ASSERT_TRUE(commandExists("soffice")) << "LibreOffice (soffice) is missing: run scripts/setup";
        ASSERT_TRUE(commandExists("pdftoppm")) << "pdftoppm is missing: run scripts/setup";
    }

    // The rendering has as many pages as the PDF, each as large.
    static void expectSamePages(const Document &document)
    {
        ASSERT_FALSE(document.pdf.empty());
        ASSERT_EQ(document.rendered.size(), document.pdf.size());
        for (size_t i = 0; i < document.pdf.size(); ++i) {
            EXPECT_NEAR(document.rendered[i].width, document.pdf[i].width, 2) << "page " << i + 1;
            EXPECT_NEAR(document.rendered[i].height, document.pdf[i].height, 2) << "page " << i + 1;
        }
    }
};

}  // namespace renderedtest

#endif
