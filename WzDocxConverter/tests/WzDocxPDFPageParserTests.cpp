/*
 * Tests how WzDocxPDFPageParser sets up a page: its rotation angle, its display transform and crop
 * box, conversion with a null page or no package writer, and the glyph display transforms. A last
 * test covers the default options record of the WzDocxManager singleton. The fixture writes each
 * page set-up into one scratch PDF and opens it the way the converter does. It keeps that document
 * in a member so the pages it hands out stay usable for the whole test. Each case builds its own
 * parser with a null package writer, so no state carries over between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "GfxState.h"
#include "PDFTestWriter.h"
#include "WzDocxManager.h"
#include "WzDocxPDFPageParser.h"
#include "WzDocxPage.h"
#include "XPDFDocument.h"
#include "XPDFGfxState.h"

using namespace docxtest;

namespace {

// One page's media box text, plus extra page dictionary entries that are passed through to the
// writer as they stand.
struct PageSetUp {
    std::string mediaBox;
    std::string extra;  // /Rotate, /CropBox
};

// One page per entry, opened as the converter opens documents.
class WzDocxPDFPageParserTest : public ScratchTest {
protected:
    // Every call rewrites pages.pdf and replaces the earlier document, so page pointers from a
    // previous call must not be kept. Failures are EXPECTs, so the test goes on and reports its
    // own checks as well.
    XPDFDocument* openPages(const std::vector<PageSetUp>& setUps) {
        PDFTestWriter pdf;
        std::vector<PDFTestWriter::Page> pages;
        for (const PageSetUp& s : setUps) {
            PDFTestWriter::Page page;
            page.mediaBox = s.mediaBox;
            page.extra = s.extra;
            pages.push_back(page);
        }
        EXPECT_TRUE(pdf.writeFile(path("pages.pdf"), pdf.addPages(pages)));
        std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
        document.reset(new XPDFDocument(autoreleasedPath(path("pages.pdf")), autoreleasedPath(settings), nullptr,
                                        nullptr));
        EXPECT_TRUE(document->isOpenSuccess());
        return document.get();
    }
    // Owns the open document; pages from getPage belong to it.
    std::unique_ptr<XPDFDocument> document;
};

TEST_F(WzDocxPDFPageParserTest, RotationOfEachScan) {
    // The cases expect (page /Rotate − extra) mod 360. For example, page 1 with 180: 90 − 180 =
    // −90, which gives 270; page 3 with −90: 270 + 90 = 360, which gives 0.
    XPDFDocument* pdf = openPages({{"0 0 612 792", "/Rotate 90"}, {"0 0 612 792", ""}, {"0 0 612 792", "/Rotate 270"}});
    struct Case {
        int page;
        int extra;
        int rotation;
    } cases[] = {{1, 180, 270}, {2, 90, 270}, {2, 0, 0}, {3, 270, 0}, {3, -90, 0}, {1, 0, 90}};
    for (const Case& c : cases) {
        WzDocxPDFPageParser parser(nullptr);
        parser.setUpCurrentPageInfo(pdf->getPage(c.page), c.extra);
        EXPECT_EQ(parser.currentPageRotationAngle, c.rotation) << "page " << c.page << " extra " << c.extra;
    }
}

// The display transform brings the crop box onto (0, 0, w·s, h·s) whatever
// its origin and the page's rotation, with the crop box's first corner of the
// scan (its lower-left corner unrotated) at the display origin when turned
// by 90 degrees and its upper-left corner otherwise.
TEST_F(WzDocxPDFPageParserTest, CropBoxLandsOnTheDisplayPage) {
    // The scale cases pin the display scale: a 2000-point side gets 0.7915 (1583 points), a 5×100
    // page gets 1.4 (7×140), and pages of 612×792 or 1583×7 keep 1.
    struct Case {
        PageSetUp setUp;
        float x1, y1, x2, y2;  // the crop box in user space
        float width, height;   // display size, scaled
        float scale;
    } cases[] = {
        {{"0 0 612 792", ""}, 0, 0, 612, 792, 612, 792, 1},
        {{"-306 -396 306 396", ""}, -306, -396, 306, 396, 612, 792, 1},
        {{"0 0 1224 792", "/CropBox [612 0 1224 792]"}, 612, 0, 1224, 792, 612, 792, 1},
        {{"0 0 2000 1000", "/Rotate 90"}, 0, 0, 2000, 1000, 791.5f, 1583, 0.7915f},
        {{"0 0 612 792", "/Rotate 90 /CropBox [18 36 594 756]"}, 18, 36, 594, 756, 720, 576, 1},
        {{"0 0 2000 1000", ""}, 0, 0, 2000, 1000, 1583, 791.5f, 0.7915f},
        {{"0 0 5 100", ""}, 0, 0, 5, 100, 7, 140, 1.4f},
        {{"0 0 2000 5", ""}, 0, 0, 2000, 5, 1583, 3.9575f, 0.7915f},
        {{"0 0 1583 7", ""}, 0, 0, 1583, 7, 1583, 7, 1},
        {{"-50 -60 562 732", "/Rotate 270"}, -50, -60, 562, 732, 792, 612, 1},
    };
    std::vector<PageSetUp> setUps;
    for (const Case& c : cases) setUps.push_back(c.setUp);
    XPDFDocument* pdf = openPages(setUps);
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        WzDocxPDFPageParser parser(nullptr);
        parser.setUpCurrentPageInfo(pdf->getPage(number), 0);
        const WzTransform t = parser.currentPageTransform;
        // Bounding box of the four crop box corners after the transform; the ±1e9 start lets the
        // first corner set all four edges.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (WzPoint corner : {WzPoint{c.x1, c.y1}, WzPoint{c.x2, c.y1}, WzPoint{c.x1, c.y2}, WzPoint{c.x2, c.y2}}) {
            const WzPoint p = WzPointApplyAffineTransform(corner, t);
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        const std::string what = "page " + std::to_string(number);
        EXPECT_NEAR(left, 0, 0.01) << what;
        EXPECT_NEAR(top, 0, 0.01) << what;
        EXPECT_NEAR(right, c.width, 0.01) << what;
        EXPECT_NEAR(bottom, c.height, 0.01) << what;
        EXPECT_NEAR(parser.currentPageCropBox.size.width, c.width, 0.01) << what;
        EXPECT_NEAR(parser.currentPageCropBox.size.height, c.height, 0.01) << what;
        // Checks the scale against the unscaled size, e.g. page 4: 791.5 / 0.7915 = 1000 and 1583
        // / 0.7915 = 2000, the rotated 2000×1000 box.
        EXPECT_NEAR(WzDocxPDFPageParser::DisplayScaleForSize({c.width / c.scale, c.height / c.scale}), c.scale, 1e-4)
            << what;
        EXPECT_GE(parser.currentPageCropBox.origin.x, 0) << what;
        EXPECT_GE(parser.currentPageCropBox.origin.y, 0) << what;
        // Upright: text that runs to the right in user space runs to the
        // right on the display page when the page is not rotated.
        if (c.setUp.extra.find("Rotate") == std::string::npos) {
            // The user-space upper-left corner (x1, y2) must map to the display origin, which
            // means y is flipped downwards.
            const WzPoint topLeft = WzPointApplyAffineTransform({c.x1, c.y2}, t);
            EXPECT_NEAR(topLeft.x, 0, 0.01) << what;
            EXPECT_NEAR(topLeft.y, 0, 0.01) << what;
        }
    }
}

TEST_F(WzDocxPDFPageParserTest, ANullPageMakesNoPageObject) {
    WzDocxPDFPageParser parser(nullptr);
    // Returns false and builds no page object at all.
    EXPECT_FALSE(parser.convertPDFPage(nullptr, 1, true, true, false));
    EXPECT_EQ(parser.currentPage, nullptr);
    EXPECT_TRUE(parser.isContentCurrentEmpty());
}

TEST_F(WzDocxPDFPageParserTest, APageWithoutAPackageWriterIsLaidOutEmpty) {
    XPDFDocument* pdf = openPages({{"0 0 612 792", ""}});
    WzDocxPDFPageParser parser(nullptr);
    // With no package writer the page still converts, and the fields below take their starting
    // values.
    ASSERT_TRUE(parser.convertPDFPage(pdf->getPage(1), 1, true, true, false));
    ASSERT_NE(parser.currentPage, nullptr);
    EXPECT_EQ(parser.currentPage->pageIndex, 1);
    EXPECT_TRUE(parser.currentPage->isDocumentFirstPage);
    EXPECT_FLOAT_EQ(parser.currentPage->tableLineTolerance, 12);
    EXPECT_FLOAT_EQ(parser.nextGlyph.fontSize, 1);
    EXPECT_TRUE(WzTransformIsIdentity(parser.mainTextNextGlyph.transform));
    EXPECT_TRUE(parser.isContentCurrentEmpty());
    EXPECT_TRUE(parser.isUnderTextAnnotForPDFAnnotionIndex(3));
}

// The page transform flips y over a 792-point page. textMoveTo(10, 20) under a 12× text matrix
// puts the origin at user (120, 240), which is display (120, 792 − 240 = 552). An advance of 5
// text units adds 5 × 12 = 60, giving x = 180.
TEST(WzDocxPDFPageParser_, DisplayTransformsAtTheGlyphOrigin) {
    WzDocxPDFPageParser parser(nullptr);
    parser.currentPageTransform = {1, 0, 0, -1, 0, 792};
    XPDFGfxState state(nullptr, 0);
    GfxState* gs = state.state();
    gs->setTextMat(12, 0, 0, 12, 0, 0);
    gs->textMoveTo(10, 20);
    gs->setFont(nullptr, 1);
    // The parser reads the graphics state through this pointer, so it has to be set before the
    // display transforms are asked for.
    parser.state = &state;

    const WzPoint origin = WzPointApplyAffineTransform({0, 0}, parser.currentDisplayTextTransform());
    EXPECT_FLOAT_EQ(origin.x, 120);
    EXPECT_FLOAT_EQ(origin.y, 552);
    const WzPoint next = WzPointApplyAffineTransform({0, 0}, parser.nextDisplayTextTransform({5, 0}));
    EXPECT_FLOAT_EQ(next.x, 180);
    EXPECT_FLOAT_EQ(next.y, 552);
    const WzSize extent = parser.convertToDisplaySpaceWidth(5);
    EXPECT_FLOAT_EQ(extent.width, 60);
    EXPECT_NEAR(extent.height, 12, 1e-4);
    // Cleared before the local state is destroyed, so the parser holds no pointer to it.
    parser.state = nullptr;
}

TEST(WzDocxManager, DefaultRecordUntilTheFacadeSetsItsOwn) {
    WzDocxManager::DestoryInstance();
    WzDocxManager::DestoryInstance();  // none: nothing happens
    // The first call after destruction makes a fresh instance; the next call returns that same
    // one.
    WzDocxManager* manager = WzDocxManager::SharedInstance();
    EXPECT_EQ(WzDocxManager::SharedInstance(), manager);
    ASSERT_NE(manager->options, nullptr);
    EXPECT_EQ(manager->options->dpi, 300);
    EXPECT_EQ(manager->options->mode, 1);
    EXPECT_EQ(manager->options->docxOptions, nullptr);
    WzPDFOptions own;
    // The manager keeps only this pointer. A parser built afterwards takes the manager's options
    // pointer at construction, as the next check shows.
    manager->options = &own;
    WzDocxPDFPageParser parser(nullptr);
    EXPECT_EQ(parser.options, &own);
    WzDocxManager::DestoryInstance();  // the facade's record is not touched
    // The replaced record keeps its own value, and a new instance brings back a default record
    // with dpi 300.
    EXPECT_EQ(own.dpi, 0);
    EXPECT_EQ(WzDocxManager::SharedInstance()->options->dpi, 300);
}

}  // namespace
