#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DocxTestSupport.h"
#include "PDFTestWriter.h"
#include "WzArray.h"
#include "WzDocxDocument.h"
#include "WzDocxPDFPageParser.h"
#include "WzDocxPage.h"
#include "WzDocxRunImage.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzNumber.h"
#include "WzPDFLineUtilities.h"
#include "WzPDFOptions.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFDocument.h"
#include "libagg.h"

using namespace docxtest;

namespace {

const char* kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// A parser that records where rotated glyphs go.
class RecordingParser : public WzDocxPDFPageParser {
public:
    using WzDocxPDFPageParser::WzDocxPDFPageParser;
    void newDocxTextBox(WzString*, WzSize) override { ++boxGlyphs; }
    void newDocxTextPath(WzString*, WzSize) override { ++pathGlyphs; }
    int boxGlyphs = 0;
    int pathGlyphs = 0;
};

// One page per content stream, scanned one at a time by a parser of a
// package whose work folder takes the pictures.
class WzDocxPDFPageParserEventsTest : public ScratchTest {
protected:
    struct PageSpec {
        // Not explicit: pages are written as braced lists of one to three texts.
        PageSpec(std::string content, std::string mediaBox = "0 0 612 792", std::string extra = std::string())
            : content(std::move(content)), mediaBox(std::move(mediaBox)), extra(std::move(extra)) {}
        std::string content;
        std::string mediaBox;
        std::string extra;
    };

    // Resources shared by every page: Helvetica as /F1 and /F2 (a subset
    // name), graphics states, an image, a shading and a tiling pattern.
    std::string resources(PDFTestWriter& pdf) {
        const int f1 = pdf.addObject(kHelvetica);
        const int f2 = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Foo-Bold >>");
        const std::string pixels("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
        const int image = pdf.addStream(
            "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels);
        const int shading = pdf.addObject(
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function << /FunctionType 2 "
            "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>");
        const int tiling = pdf.addStream(
            "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>",
            "0 0 5 5 re f");
        const int gradient = pdf.addObject("<< /PatternType 2 /Shading " + PDFTestWriter::ref(shading) + " >>");
        // Type 3 fonts of one glyph "a": /T3 in the usual orientation, /T3F
        // with a matrix that turns glyph space upside down (as dvips writes
        // bitmap fonts; the page's text matrix turns it back), /T3M with a
        // matrix that scales its glyph ten times (an em of 1 at size 1 draws
        // a box 6 wide and 7 tall).
        const auto type3 = [&pdf](const char* matrix, const char* procedure, const char* bbox = "[0 -200 1000 800]",
                                  const char* width = "1000") {
            const int glyph = pdf.addStream("", procedure);
            return pdf.addObject(std::string("<< /Type /Font /Subtype /Type3 /FontBBox ") + bbox + " /FontMatrix " +
                                 matrix + " /CharProcs << /a " + PDFTestWriter::ref(glyph) +
                                 " >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
                                 "/LastChar 97 /Widths [" + width + "] >>");
        };
        // A soft mask of one opacity, 0.5, over the whole page.
        const int halfMask = pdf.addStream(
            "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency >>", "0.5 g 0 0 612 792 re f");
        const int t3 = type3("[0.001 0 0 0.001 0 0]", "1000 0 0 0 600 700 d1 0 0 600 700 re f");
        const int t3f = type3("[0.001 0 0 -0.001 0 0]", "1000 0 0 -700 600 0 d1 0 -700 600 700 re f");
        const int t3m = type3("[10 0 0 10 0 0]", "0.1 0 0 0 0.6 0.7 d1 0 0 0.6 0.7 re f", "[0 0 0.6 0.7]", "0.1");
        return "<< /Font << /F1 " + PDFTestWriter::ref(f1) + " /F2 " + PDFTestWriter::ref(f2) +
               " /T3 " + PDFTestWriter::ref(t3) + " /T3F " + PDFTestWriter::ref(t3f) + " /T3M " + PDFTestWriter::ref(t3m) + " >> /ExtGState << /Ca005 << /ca 0.005 >> /Ca01 << /ca 0.01 >> /Ca05 << /ca 0.5 >> /Mul << /BM /Multiply >> /Dark << /BM /Darken >> "
               "/Mask05 << /SMask << /S /Luminosity /G " + PDFTestWriter::ref(halfMask) + " >> >> >>"
               " /XObject << /Im1 " + PDFTestWriter::ref(image) + " >> /Shading << /Sh1 " +
               PDFTestWriter::ref(shading) + " >> /Pattern << /P1 " + PDFTestWriter::ref(tiling) + " /P2 " +
               PDFTestWriter::ref(gradient) + " >> >>";
    }

    void open(const std::vector<PageSpec>& specs) {
        PDFTestWriter pdf;
        const std::string shared = resources(pdf);
        std::vector<PDFTestWriter::Page> pages;
        for (const PageSpec& s : specs) {
            PDFTestWriter::Page page;
            page.mediaBox = s.mediaBox;
            page.content = s.content;
            page.resources = shared;
            page.extra = s.extra;
            pages.push_back(page);
        }
        ASSERT_TRUE(pdf.writeFile(path("events.pdf"), pdf.addPages(pages)));
        const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
        pdfDocument.reset(new XPDFDocument(autoreleasedPath(path("events.pdf")), autoreleasedPath(settings), nullptr,
                                           nullptr));
        ASSERT_TRUE(pdfDocument->isOpenSuccess());
        package.reset(new WzDocxDocument(autoreleasedPath(path("out.docx")), (int)specs.size(), resourcesFolder()));
        ASSERT_NE(package->savedWorkFolder, nullptr);
    }

    // One page for each case's `content`, opened.
    template <typename Cases>
    void openCasePages(const Cases& cases) {
        std::vector<PageSpec> pages;
        for (const auto& c : cases) pages.push_back({c.content});
        open(pages);
    }

    // Scans page `number` into a new parser (no pipeline).
    std::unique_ptr<RecordingParser> scan(int number, bool isTXT = false,
                                          long maxPaths = WzDocxPDFPageParser::kMaxPathsPerPage) {
        auto parser = std::make_unique<RecordingParser>(package.get());
        parser->maxPathsPerPage = maxPaths;
        options.dpi = dpi;
        parser->options = &options;
        Page* page = pdfDocument->getPage(number);
        parser->setUpCurrentPageInfo(page, 0);
        parser->isTXT = isTXT;
        parser->reDoContentPDFParser(page, number, true, true, isTXT);
        return parser;
    }

    std::unique_ptr<XPDFDocument> pdfDocument;
    std::unique_ptr<WzDocxDocument> package;
    WzPDFOptions options;
    int dpi = 72;
};

WzDocxRunText* textRun(WzDocxPDFPageParser* parser, int index) {
    return static_cast<WzDocxRunText*>(parser->currentPage->runTextArray->objectAtIndex(index));
}

WzDocxRunPath* pathRun(WzDocxPDFPageParser* parser, int index) {
    return static_cast<WzDocxRunPath*>(parser->currentPage->pathArray->objectAtIndex(index));
}

WzDocxRunImage* imageRun(WzDocxPDFPageParser* parser, int index) {
    return static_cast<WzDocxRunImage*>(parser->currentPage->imageArray->objectAtIndex(index));
}

std::string textOfRuns(WzDocxPDFPageParser* parser) {
    std::string out;
    for (int i = 0; i < parser->currentPage->runTextArray->count; ++i) out += textRun(parser, i)->text->UTF8String();
    return out;
}

// A text matrix turning the base line by `degrees` clockwise on the display
// page (counter-clockwise in PDF space is the other way).
std::string turned(float degrees) {
    const double r = -degrees * M_PI / 180.0;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "BT /F1 12 Tf %.9f %.9f %.9f %.9f 300 400 Tm (A) Tj ET", std::cos(r),
                  std::sin(r), -std::sin(r), std::cos(r));
    return buffer;
}

TEST_F(WzDocxPDFPageParserEventsTest, GlyphFilters) {
    struct Case {
        const char* what;
        std::string content;
        std::string text;  // the main text kept
        std::string mediaBox = "0 0 612 792";
    };
    const std::string huge = "1" + std::string(30, '0');
    const std::vector<Case> cases = {
        {"2.9 points", "BT /F1 2.9 Tf 72 720 Td (A) Tj ET", ""},
        {"3 points", "BT /F1 3 Tf 72 720 Td (A) Tj ET", "A"},
        // Measured where it stands, an em of 3 comes out a millionth short.
        {"3 points after 'line '", "BT /F1 3 Tf 10 720 Td (line 10) Tj ET", "line 10"},
        {"3 points at 15.502", "BT /F1 3 Tf 15.502 720 Td (A) Tj ET", "A"},
        {"2.99 points", "BT /F1 2.99 Tf 72 720 Td (A) Tj ET", ""},
        // A page 6500 points high is shown at 1583 / 6500: its 12-point text
        // is under 3 points on the display page and still kept.
        {"12 points on a long page", "BT /F1 12 Tf 72 720 Td (A) Tj ET", "A", "0 0 612 6500"},
        {"2.9 points on a long page", "BT /F1 2.9 Tf 72 720 Td (A) Tj ET", "", "0 0 612 6500"},
        {"ca 0.005", "/Ca005 gs BT /F1 12 Tf 72 720 Td (A) Tj ET", ""},
        {"ca 0.01", "/Ca01 gs BT /F1 12 Tf 72 720 Td (A) Tj ET", "A"},
        // The scanner's render mode is 0 for every mode: invisible text (the
        // text layer of a scanned page) stays text.
        {"Tr 3", "BT /F1 12 Tf 3 Tr 72 720 Td (A) Tj ET", "A"},
        {"Tr 7", "BT /F1 12 Tf 7 Tr 72 720 Td (A) Tj ET", "A"},
        {"leading blanks", "BT /F1 12 Tf 72 720 Td (  A B) Tj ET", "A B"},
        {"off the page", "BT /F1 12 Tf 700 720 Td (A) Tj ET", ""},
        // A glyph belongs to the page when the middle of its box does: one
        // whose box only crosses an edge keeps its text.  Helvetica 12: the
        // box reaches about 11 above the base line and 3 below it.
        {"left end before the page", "BT /F1 12 Tf -0.1 720 Td (A) Tj ET", "A"},
        {"a word across the left edge", "BT /F1 12 Tf -6 720 Td (AB) Tj ET", "B"},
        {"a word across the right edge", "BT /F1 12 Tf 598 720 Td (ABC) Tj ET", "AB"},
        {"box across the top edge", "BT /F1 12 Tf 72 786 Td (A) Tj ET", "A"},
        {"box across the bottom edge", "BT /F1 12 Tf 72 1 Td (A) Tj ET", "A"},
        {"box mostly above the page", "BT /F1 12 Tf 72 791 Td (A) Tj ET", ""},
        {"box mostly below the page", "BT /F1 12 Tf 72 -6 Td (A) Tj ET", ""},
        {"font size 0", "BT /F1 0 Tf 72 720 Td (A) Tj ET", ""},
        // 10^30 written out: a PDF number has no exponent.
        {"absurd matrix", "BT /F1 12 Tf " + huge + " 0 0 " + huge + " 72 720 Tm (A) Tj ET", ""},
        {"base line on the bottom edge", "BT /F1 12 Tf (A) Tj ET", "A"},
        {"Tz 0", "BT /F1 12 Tf 0 Tz 72 720 Td (A) Tj ET", "A"},
    };
    std::vector<PageSpec> pages;
    for (const Case& c : cases) pages.push_back({c.content, c.mediaBox});
    open(pages);
    for (size_t i = 0; i < cases.size(); ++i) {
        auto parser = scan((int)i + 1);
        ASSERT_NE(parser->currentPage, nullptr);
        EXPECT_EQ(textOfRuns(parser.get()), cases[i].text) << cases[i].what;
        for (int k = 0; k < parser->currentPage->runTextArray->count; ++k) {
            const WzDocxRunText* run = textRun(parser.get(), k);
            EXPECT_TRUE(std::isfinite(run->spaceWidth) && std::isfinite(run->textWidth)) << cases[i].what;
        }
    }
}

TEST_F(WzDocxPDFPageParserEventsTest, MainTextRunGeometryAndOrder) {
    open({{"BT /F1 12 Tf 72 720 Td (Hello) Tj ET 10 10 m 20 20 l S BT /F1 12 Tf 72 700 Td (W) Tj ET"},
          {"BT /F1 12 Tf 700 400 Td (A) Tj ET 700 100 50 50 re f q 50 0 0 50 700 300 cm /Im1 Do Q", "612 0 1224 792"},
          {"BT /F1 12 Tf 700 400 Td (A) Tj ET", "0 0 1224 792", "/CropBox [612 0 1224 792]"}});
    auto parser = scan(1);
    ASSERT_EQ(parser->currentPage->runTextArray->count, 6);
    WzDocxRunText* h = textRun(parser.get(), 0);
    EXPECT_STREQ(h->text->UTF8String(), "H");
    EXPECT_NEAR(h->ctmInfo.xLeft, 72, 1e-3);
    EXPECT_NEAR(h->ctmInfo.xRight, 72 + 0.722 * 12, 1e-3);  // the advance of H in Helvetica
    EXPECT_NEAR(h->ctmInfo.frame.size.width, h->ctmInfo.xRight - h->ctmInfo.xLeft, 1e-5);
    EXPECT_NEAR(h->textWidth, h->ctmInfo.xRight - h->ctmInfo.xLeft, 1e-5);
    EXPECT_NEAR(h->yBase(), 792 - 720, 1e-3);
    EXPECT_NEAR(h->spaceWidth, 0.278 * 12, 1e-3);
    EXPECT_FALSE(h->ctmInfo.flip);
    EXPECT_EQ(h->ctmInfo.rotation, 0);
    EXPECT_FLOAT_EQ(h->rProperty.sz, 12);
    EXPECT_STREQ(h->rProperty.fontName, "Helvetica");
    // Each glyph starts where the one before it ends.
    EXPECT_NEAR(textRun(parser.get(), 1)->ctmInfo.xLeft, h->ctmInfo.xRight, 1e-3);
    // The drawing order is shared with paths: the path between the two
    // text objects takes the position after "o".
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(textRun(parser.get(), i)->pdfScanIndex, i);
        EXPECT_EQ(textRun(parser.get(), i)->textScanIndex, i);
    }
    ASSERT_EQ(parser->currentPage->pathArray->count, 1);
    EXPECT_EQ(pathRun(parser.get(), 0)->pdfScanIndex, 5);
    EXPECT_EQ(textRun(parser.get(), 5)->pdfScanIndex, 6);
    EXPECT_EQ(textRun(parser.get(), 5)->textObjectIndex, textRun(parser.get(), 0)->textObjectIndex + 1);
    EXPECT_FALSE(parser->isBeforeFirstGlyph);
    EXPECT_NEAR(parser->mainTextNextGlyph.ctmInfo.xLeft, textRun(parser.get(), 5)->ctmInfo.xRight, 1e-3);

    // The right half of a spread: its boxes start at x = 612.
    auto spread = scan(2);
    ASSERT_EQ(spread->currentPage->runTextArray->count, 1);
    EXPECT_NEAR(textRun(spread.get(), 0)->ctmInfo.xLeft, 88, 1e-3);
    ASSERT_EQ(spread->currentPage->pathArray->count, 1);
    EXPECT_NEAR(pathRun(spread.get(), 0)->getPictInfo()->displayX, 88, 1e-3);
    ASSERT_EQ(spread->currentPage->imageArray->count, 1);
    EXPECT_NEAR(imageRun(spread.get(), 0)->getPictInfo()->displayX, 88, 1e-3);
    auto cropped = scan(3);
    ASSERT_EQ(cropped->currentPage->runTextArray->count, 1);
    EXPECT_NEAR(textRun(cropped.get(), 0)->ctmInfo.xLeft, 88, 1e-3);
}

// A page with a heading, a ruled two-by-two table with text in its cells
// and a picture: one run per glyph, one path run per rule, one image run.
TEST_F(WzDocxPDFPageParserEventsTest, ARealPageGivesItsRuns) {
    const std::string rules =
        "0.5 w 72 700 m 272 700 l S 72 680 m 272 680 l S 72 660 m 272 660 l S "
        "72 660 m 72 700 l S 172 660 m 172 700 l S 272 660 m 272 700 l S ";
    const std::string cells =
        "BT /F1 10 Tf 76 686 Td (Name) Tj 100 0 Td (Qty) Tj 0 -20 Td (2) Tj -100 0 Td (Tea) Tj ET ";
    open({{"BT /F1 14 Tf 72 740 Td (Price list) Tj ET " + rules + cells + "q 60 0 0 40 300 660 cm /Im1 Do Q"}});
    auto parser = scan(1);
    EXPECT_EQ(textOfRuns(parser.get()), "Price listNameQty2Tea");
    EXPECT_EQ(parser->currentPage->runTextArray->count, 21);
    ASSERT_EQ(parser->currentPage->pathArray->count, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pathRun(parser.get(), i)->runLineType, i < 3 ? WzDocxRunLine_Horizontal : WzDocxRunLine_Vertical)
            << i;
    }
    ASSERT_EQ(parser->currentPage->imageArray->count, 1);
    EXPECT_TRUE(IsAlmostEqualRect(imageRun(parser.get(), 0)->getPictInfo()->displayRectangle(),
                                  {{300, 792 - 700}, {60, 40}}, 1e-3f));
    // The drawing order runs across the kinds.
    EXPECT_EQ(pathRun(parser.get(), 0)->pdfScanIndex, 10);
    EXPECT_EQ(imageRun(parser.get(), 0)->pdfScanIndex, 27);
}

TEST_F(WzDocxPDFPageParserEventsTest, RoutingByBaseLineDirection) {
    struct Case {
        float rotation;
        int main, box, path;
    };
    const std::vector<Case> cases = {{4.9f, 1, 0, 0},   {5.1f, 0, 0, 1},  {84.9f, 0, 0, 1}, {85.1f, 0, 1, 0},
                                     {180, 0, 1, 0},    {355.1f, 1, 0, 0}, {45, 0, 0, 1},   {270, 0, 1, 0}};
    std::vector<PageSpec> pages;
    for (const Case& c : cases) pages.push_back({turned(c.rotation)});
    open(pages);
    for (size_t i = 0; i < cases.size(); ++i) {
        auto parser = scan((int)i + 1);
        EXPECT_EQ(parser->currentPage->runTextArray->count, cases[i].main) << cases[i].rotation;
        EXPECT_EQ(parser->boxGlyphs, cases[i].box) << cases[i].rotation;
        EXPECT_EQ(parser->pathGlyphs, cases[i].path) << cases[i].rotation;
        // A rotated glyph leaves the page waiting for its first main text.
        EXPECT_EQ(parser->isBeforeFirstGlyph, cases[i].main == 0) << cases[i].rotation;
    }
}

TEST_F(WzDocxPDFPageParserEventsTest, RunPropertiesFromTheFontAndState) {
    open({{"BT /F2 12 Tf 0.5 g 72 720 Td (A) Tj ET"},
          {"BT /F1 12 Tf 2 Tr 72 720 Td (A) Tj ET"},
          {"BT /F1 12 Tf 1 0 0.2126 1 72 720 Tm (A) Tj ET"},
          {turned(357)},
          {turned(358)},
          {"BT /F1 12 Tf 0.1 w 2 Tr 72 720 Td (A) Tj ET"},
          {"BT /F1 12 Tf 0.5 w 6 Tr 72 720 Td (A) Tj ET"},
          {"BT /F1 12 Tf 1 Tr 72 720 Td (A) Tj ET"},
          {"BT /F1 1 Tf 0.3 w 2 Tr 12 0 0 12 72 720 Tm (A) Tj ET"}});
    auto subset = scan(1);
    ASSERT_EQ(subset->currentPage->runTextArray->count, 1);
    const WzDocx_RPr& r = textRun(subset.get(), 0)->rProperty;
    EXPECT_STREQ(r.fontName, "Foo");  // cleaned: the style is in the bold flag
    EXPECT_TRUE(r.bold);
    EXPECT_EQ(r.color.red, 128);
    EXPECT_EQ(r.color.blue, 128);
    // Text filled and then stroked with a stroke of at least a hundredth of
    // its size (the line width in user space, the size through the text
    // matrix) is bold; a hairline stroke or a stroke alone is not.
    for (const auto& [page, bold] : {std::pair{2, true}, std::pair{6, false}, std::pair{7, true},
                                     std::pair{8, false}, std::pair{9, true}}) {
        auto stroked = scan(page);
        ASSERT_EQ(stroked->currentPage->runTextArray->count, 1) << page;
        EXPECT_EQ(textRun(stroked.get(), 0)->rProperty.bold, bold) << page;
    }
    // A lean of 12 degrees is italic; so is main text turned by 3 degrees,
    // and not by 2.
    struct Case {
        int page;
        bool italic;
    };
    for (const Case& c : {Case{3, true}, Case{4, true}, Case{5, false}}) {
        auto parser = scan(c.page);
        ASSERT_EQ(parser->currentPage->runTextArray->count, 1) << c.page;
        EXPECT_EQ(textRun(parser.get(), 0)->rProperty.italic, c.italic) << c.page;
    }
}

// Glyphs of one page, each shown under another matrix or size, keep their
// own sizes and leans, as do the paths drawn between them: the size and
// lean worked out for one glyph or path serve the next only when its
// transform and font metrics are the very same.
TEST_F(WzDocxPDFPageParserEventsTest, RunPropertiesFollowEveryGlyphsMatrixAndSize) {
    open({{"BT /F1 12 Tf 1 0 0 1 72 720 Tm (A) Tj 1 0 0.2126 1 72 700 Tm (B) Tj 1 0 0 1 72 680 Tm (C) Tj "
           "/F1 20 Tf (D) Tj ET 0 0 m 100 0 l S 0 10 m 100 10 l S "
           "BT /F1 12 Tf 1 0 0.2126 1 72 600 Tm (E) Tj ET 0 20 m 100 20 l S"}});
    auto parser = scan(1);
    struct Case {
        const char* text;
        float size;
        bool italic;
    };
    const Case cases[] = {{"A", 12, false}, {"B", 12, true}, {"C", 12, false}, {"D", 20, false}, {"E", 12, true}};
    ASSERT_EQ(parser->currentPage->runTextArray->count, 5);
    for (int i = 0; i < 5; ++i) {
        const WzDocxRunText* run = textRun(parser.get(), i);
        EXPECT_STREQ(run->text->UTF8String(), cases[i].text);
        EXPECT_FLOAT_EQ(run->rProperty.sz, cases[i].size) << cases[i].text;
        EXPECT_EQ(run->rProperty.italic, cases[i].italic) << cases[i].text;
    }
    // A path takes the properties of the text state it is drawn in.
    ASSERT_EQ(parser->currentPage->pathArray->count, 3);
    EXPECT_FLOAT_EQ(pathRun(parser.get(), 0)->rProperty.sz, 20);
    EXPECT_FLOAT_EQ(pathRun(parser.get(), 1)->rProperty.sz, 20);
    EXPECT_FALSE(pathRun(parser.get(), 1)->rProperty.italic);
    EXPECT_FLOAT_EQ(pathRun(parser.get(), 2)->rProperty.sz, 12);
    EXPECT_TRUE(pathRun(parser.get(), 2)->rProperty.italic);
}

// A Type 3 font whose matrix turns glyph space upside down draws upright
// glyphs standing on their base line both when a text matrix (or CTM) turns
// it back, as dvips writes bitmap fonts, and when the glyphs are drawn below
// their origin under an upright text matrix: the run's box lies above the
// base line and the glyph is not slanted, as for the same glyph in the usual
// orientation. The box used to hang below the base line and the text was
// written italic, in the dvips case first and, once that was mended, in the
// upright one.
TEST_F(WzDocxPDFPageParserEventsTest, Type3GlyphsStandOnTheirBaseLineWhicheverWayTheFontTurns) {
    const char* turned[] = {
        "BT /T3F 12 Tf 1 0 0 -1 72 720 Tm (aa) Tj ET",
        "BT /T3F 12 Tf 1 0 0 1 72 720 Tm (aa) Tj ET",
        "1 0 0 -1 0 1440 cm BT /T3F 12 Tf 72 720 Td (aa) Tj ET",
    };
    std::vector<PageSpec> pages = {{"BT /T3 12 Tf 72 720 Td (aa) Tj ET"}};
    for (const char* content : turned) pages.emplace_back(content);
    open(pages);
    auto upright = scan(1);
    ASSERT_EQ(upright->currentPage->runTextArray->count, 2);
    for (size_t page = 0; page < std::size(turned); ++page) {
        SCOPED_TRACE(turned[page]);
        auto parser = scan(static_cast<int>(page) + 2);
        ASSERT_EQ(parser->currentPage->runTextArray->count, 2);
        for (int i = 0; i < 2; ++i) {
            const WzDocxRunText* a = textRun(upright.get(), i);
            const WzDocxRunText* b = textRun(parser.get(), i);
            EXPECT_STREQ(b->text->UTF8String(), "a");
            EXPECT_NEAR(b->yBase(), 792 - 720, 1e-3) << i;
            EXPECT_NEAR(b->ctmInfo.frame.origin.y, a->ctmInfo.frame.origin.y, 1e-3) << i;
            EXPECT_NEAR(b->ctmInfo.frame.size.height, a->ctmInfo.frame.size.height, 1e-3) << i;
            EXPECT_NEAR(b->ctmInfo.frame.origin.x, a->ctmInfo.frame.origin.x, 1e-3) << i;
            EXPECT_LT(b->ctmInfo.frame.origin.y, b->yBase()) << i;
            EXPECT_GT(b->ctmInfo.frame.size.height, 0) << i;
            EXPECT_FALSE(b->rProperty.italic) << i;
            EXPECT_EQ(b->ctmInfo.rotation, 0) << i;
        }
    }
}

TEST_F(WzDocxPDFPageParserEventsTest, PathRuns) {
    const std::string text = "BT /F1 12 Tf 100 100 Td (A) Tj ET ";
    struct Case {
        const char* what;
        std::string content;
        int paths;
        int texts;
        WzRect frame;  // of the first path run when checked (width > 0)
        int corners = 0;  // of the first path run's outline when checked
    };
    const std::vector<Case> cases = {
        {"horizontal line", "2 w 10 50 m 110 50 l S", 1, 0, {{10, 741}, {100, 2}}},
        {"vertical line", "2 w 30 10 m 30 90 l S", 1, 0, {{29, 702}, {2, 80}}},
        {"filled sliver", "10 10 100 0.0009 re f", 0, 0, {}},
        {"outside the media box", "700 10 50 50 re f", 0, 0, {}},
        {"touching the media box", "612 10 50 50 re f", 1, 0, {}},
        {"white cover", text + "0.99 g 0 0 612 792 re f", 0, 0, {}},
        {"white after a path", text + "10 10 m 20 20 l S 0.99 g 0 0 612 792 re f", 2, 1, {}},
        {"near-white", text + "0.97 g 0 0 612 792 re f", 1, 1, {}},
        {"half-transparent white", text + "/Ca05 gs 0.99 g 0 0 612 792 re f", 1, 1, {}},
        {"cut to the clip", "0 0 100 842 re W n 50 20 100 40 re f", 1, 0, {{50, 732}, {50, 40}}},
        {"stroked, cut by its segments", "0 0 100 842 re W n 50 20 100 40 re S", 1, 0, {{50, 732}, {51, 40}}},
        {"filled polygon cut", "q 100 100 200 150 re W n 0 0 1 rg 50 50 m 400 300 l 50 300 l f Q", 1, 0,
         {{100, 542}, {200, 150}}, 5},
        {"curve within the clip kept", "0 0 100 100 re W n 50 50 m 60 70 70 70 80 50 c f", 1, 0, {{50, 722}, {30, 20}}},
        {"rule along the clip's edge kept", "0 0 100 100 re W n 10 100 m 90 100 l S", 1, 0, {{10, 691.5f}, {80, 1}}},
        {"rule crossing the clip cut", "0 0 100 100 re W n 2 w 10 50 m 300 50 l S", 1, 0, {{10, 741}, {91, 2}}},
        {"filled and stroked: two runs", "0 0 100 100 re W n 50 20 100 40 re B", 2, 0, {{50, 732}, {50, 40}}},
        {"outside a triangular clip", "0 0 m 200 0 l 0 200 l h W n 150 150 40 40 re f", 0, 0, {}},
        {"inside two clips", "0 0 m 200 0 l 0 200 l h W n 50 0 200 200 re W n 0 0 m 400 0 l 0 400 l h f", 1, 0,
         {{50, 642}, {150, 150}}, 3},
        // A cell's shading stays a rectangle, cut to the clip's box.
        {"rectangle under a triangular clip", "0 0 m 200 0 l 0 200 l h W n 100 0 200 50 re f", 1, 0,
         {{100, 742}, {100, 50}}, 4},
        {"re n clips nothing", "0 0 10 10 re n 200 200 50 50 re f", 1, 0, {{200, 542}, {50, 50}}},
        {"clipped away", "0 0 10 10 re W n 200 200 50 50 re f", 0, 0, {}},
        // A hairline drawn through a clip one line width tall (a chart's
        // grid) shows; what else such a clip holds does not.
        {"hairline along a clip a line wide", ".12 0 0 .12 0 0 cm 1 w 0 1000 m 800 1000 l 800 999 l 0 999 l h W n "
                                              "0 1000 m 800 1000 l S", 1, 0, {}},
        {"upright hairline along a thin clip", ".12 0 0 .12 0 0 cm 1 w 500 0 m 501 0 l 501 800 l 500 800 l h W n "
                                               "500 0 m 500 800 l S", 1, 0, {}},
        {"fill under a clip a line wide", ".12 0 0 .12 0 0 cm 0 1000 m 800 1000 l 800 999 l 0 999 l h W n "
                                          "0 990 800 20 re f", 0, 0, {}},
        {"stroke across a clip a line wide", ".12 0 0 .12 0 0 cm 1 w 0 1000 m 800 1000 l 800 999 l 0 999 l h W n "
                                             "400 900 m 400 1100 l S", 0, 0, {}},
        // A Type 3 glyph whose font size alone is too small for text keeps
        // its ink: its procedure draws it where it stands.
        {"Type 3 glyph too small for text", "BT /T3M 1 Tf 72 720 Td (a) Tj ET", 1, 0, {{72, 65}, {6, 7}}},
        {"Type 3 glyph kept as text", "BT /T3M 12 Tf 72 720 Td (a) Tj ET", 0, 1, {}},
        {"thick stroke through a clip a line wide", ".12 0 0 .12 0 0 cm 0 1000 m 800 1000 l 800 999 l 0 999 l h W n "
                                                    "40 w 0 1010 m 800 1010 l S", 0, 0, {}},
    };
    std::vector<PageSpec> pages;
    for (const Case& c : cases) pages.push_back({c.content});
    open(pages);
    for (size_t i = 0; i < cases.size(); ++i) {
        auto parser = scan((int)i + 1);
        const Case& c = cases[i];
        EXPECT_EQ(parser->currentPage->pathArray->count, c.paths) << c.what;
        EXPECT_EQ(parser->currentPage->runTextArray->count, c.texts) << c.what;
        if (c.frame.size.width > 0 && parser->currentPage->pathArray->count > 0) {
            const WzRect r = pathRun(parser.get(), 0)->getPictInfo()->displayRectangle();
            EXPECT_TRUE(IsAlmostEqualRect(r, c.frame, 1e-3f))
                << c.what << ": " << r.origin.x << " " << r.origin.y << " " << r.size.width << " " << r.size.height;
        }
        if (c.corners > 0 && parser->currentPage->pathArray->count > 0) {
            EXPECT_EQ(static_cast<int>(WzPDFLineUtilities::PointCountOfPath(pathRun(parser.get(), 0)->runWzPath)), c.corners) << c.what;
        }
    }
}

// A path both filled and stroked with a subpath left open becomes its fill
// (which the writer closes) and then its stroke as drawn: a word processor
// fills no open subpath, and a closed one would stroke a side the page does
// not have. The fill of a white one covers no text, as the path did not.
TEST_F(WzDocxPDFPageParserEventsTest, OpenPathsFilledAndStrokedBecomeTheirFillThenTheirStroke) {
    struct Part {
        bool filled;
        bool stroked;
    };
    const struct {
        const char* what;
        std::string content;
        int texts;
        std::vector<Part> runs;
    } cases[] = {
        {"open triangle", "150 300 m 450 300 l 300 550 l B", 0, {{true, false}, {false, true}}},
        {"open curve", "150 300 m 200 400 300 400 450 300 c B", 0, {{true, false}, {false, true}}},
        {"closed triangle", "150 300 m 450 300 l 300 550 l h B", 0, {{true, true}}},
        {"rectangle", "150 300 100 100 re B", 0, {{true, true}}},
        {"a line encloses nothing", "150 300 m 450 300 l B", 0, {{true, true}}},
        {"open after closed", "10 10 50 50 re 150 300 m 450 300 l 300 550 l B*", 0, {{true, false}, {false, true}}},
        {"white over text", "BT /F1 12 Tf 100 100 Td (A) Tj ET 1 g 90 95 m 130 95 l 130 115 l B", 1,
         {{true, false}, {false, true}}},
    };
    openCasePages(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto parser = scan(int(i) + 1);
        EXPECT_EQ(parser->currentPage->runTextArray->count, c.texts) << c.what;
        ASSERT_EQ(parser->currentPage->pathArray->count, int(c.runs.size())) << c.what;
        for (size_t k = 0; k < c.runs.size(); ++k) {
            const WzDocxPathInfo* info = pathRun(parser.get(), int(k))->getPictInfo();
            EXPECT_EQ(info->filled, c.runs[k].filled) << c.what << " " << k;
            EXPECT_EQ(info->stroked, c.runs[k].stroked) << c.what << " " << k;
        }
    }
}

// A subpath of (next to) no length stroked with round caps is a dot as wide
// as the pen, filled in the stroke's colour after the rest of its path;
// with square caps one with a direction is a square as wide, and one of no
// length at all draws nothing, as with butt caps.
TEST_F(WzDocxPDFPageParserEventsTest, StrokesOfNoLengthWithRoundOrSquareCapsAreDots) {
    struct Run {
        bool filled;
        float width, height;
    };
    const struct {
        const char* what;
        std::string content;
        std::vector<Run> runs;
    } cases[] = {
        {"round cap", "1 0 0 RG 1 J 8 w 100 500 m 100 500 l S", {{true, 8, 8}}},
        {"round cap on a page scaled by a tenth", "1 0 0 RG q 0.1 0 0 0.1 0 0 cm 1 J 80 w 1000 5000 m 1000 5000 l S Q",
         {{true, 8, 8}}},
        {"round cap, a twentieth of the pen long", "1 0 0 RG 1 J 8 w 100 500 m 100.4 500 l S", {{true, 8, 8}}},
        {"round cap after a wire of the same path", "1 0 0 RG 1 J 8 w 200 500 m 300 500 l 100 500 m 100 500 l S",
         {{false, 100, 8}, {true, 8, 8}}},
        {"round cap on a line", "1 0 0 RG 1 J 8 w 100 500 m 300 500 l S", {{false, 200, 8}}},
        {"square cap with a direction", "1 0 0 RG 2 J 8 w 100 500 m 100 500.4 l S", {{true, 8, 8}}},
        {"square cap of no length", "1 0 0 RG 2 J 8 w 100 500 m 100 500 l S", {}},
        {"butt cap", "1 0 0 RG 0 J 8 w 100 500 m 100 500 l S", {}},
    };
    openCasePages(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        auto parser = scan(int(i) + 1);
        ASSERT_EQ(parser->currentPage->pathArray->count, int(c.runs.size()));
        for (size_t k = 0; k < c.runs.size(); ++k) {
            const WzDocxPathInfo* info = pathRun(parser.get(), int(k))->getPictInfo();
            EXPECT_EQ(info->filled, c.runs[k].filled) << k;
            EXPECT_EQ(info->stroked, !c.runs[k].filled) << k;
            EXPECT_NEAR(info->displayWidth, c.runs[k].width, 0.5) << k;
            EXPECT_NEAR(info->displayHeight, c.runs[k].height, 0.5) << k;
            const WzColor* color = c.runs[k].filled ? info->fillcolor : info->strokecolor;
            ASSERT_NE(color, nullptr);
            EXPECT_NEAR(color->red, 1, 1e-3) << k;
            EXPECT_NEAR(color->green, 0, 1e-3) << k;
        }
        if (c.runs.size() == 2) {
            EXPECT_LT(pathRun(parser.get(), 0)->pictZIndex, pathRun(parser.get(), 1)->pictZIndex);
        }
    }
}

// A dashed stroke cut to its clip is written as the dashes the page draws,
// solid, so that a word processor, which starts each subpath's pattern
// afresh, does not start one at the clip's edge; the pattern is scaled by
// the transform. A stroke within its clip, or one whose pattern would make
// too many pieces, keeps its pattern.
TEST_F(WzDocxPDFPageParserEventsTest, DashedStrokesCutToTheirClipAreWrittenAsTheirDashes) {
    const struct {
        const char* what;
        std::string content;
        bool keepsPattern;
        std::vector<float> firstStarts;  // x of the first subpaths, in order of x
    } cases[] = {
        {"cut", "100 0 110 842 re W n 3 w [12 12] 5 d 40 50 m 460 50 l S", false, {107, 131, 155, 179, 203}},
        {"cut, scaled", "100 0 110 842 re W n 2 0 0 2 0 0 cm 1.5 w [6 6] 2.5 d 20 25 m 230 25 l S", false,
         {107, 131, 155, 179, 203}},
        {"within its clip", "0 0 595 842 re W n 3 w [12 12] 5 d 40 50 m 460 50 l S", true, {40}},
        {"too fine to cut into dashes", "100 0 110 842 re W n 3 w [0.01 0.01] 0 d 40 50 m 460 50 l S", true, {99}},
    };
    openCasePages(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto parser = scan(int(i) + 1);
        ASSERT_EQ(parser->currentPage->pathArray->count, 1) << c.what;
        WzDocxRunPath* run = pathRun(parser.get(), 0);
        EXPECT_EQ(run->getPictInfo()->strokeDashPattern != nullptr, c.keepsPattern) << c.what;
        // Where each subpath begins along x (the clipper may turn one round).
        std::vector<float> starts;
        for (int k = 0; k < run->runWzPath->count; ++k) {
            const WzPathElement& e = run->runWzPath->elements[k];
            if (e.type == kWzPathElementTypeMoveToPoint)
                starts.push_back(e.points[0].x);
            else if (!starts.empty())
                starts.back() = std::min(starts.back(), e.points[0].x);
        }
        std::sort(starts.begin(), starts.end());
        ASSERT_GE(starts.size(), c.firstStarts.size()) << c.what;
        for (size_t k = 0; k < c.firstStarts.size(); ++k) EXPECT_NEAR(starts[k], c.firstStarts[k], 0.01) << c.what << " " << k;
    }
}

// A path under a soft mask that is one opacity all over it is drawn at that
// opacity, times its own.
TEST_F(WzDocxPDFPageParserEventsTest, PathsUnderASoftMaskOfOneOpacityTakeIt) {
    const struct {
        const char* what;
        std::string content;
        float alpha;  // of the fill, or of the stroke of a stroked path
    } cases[] = {
        {"filled", "q /Mask05 gs 0 g 100 100 200 100 re f Q", 0.5f},
        {"stroked", "q /Mask05 gs 0 G 100 100 m 300 100 l S Q", 0.5f},
        {"at half opacity", "q /Mask05 gs /Ca05 gs 0 g 100 100 200 100 re f Q", 0.25f},
        {"after the mask's Q", "q /Mask05 gs Q 0 g 100 100 200 100 re f", 1},
    };
    openCasePages(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto parser = scan(int(i) + 1);
        ASSERT_EQ(parser->currentPage->pathArray->count, 1) << c.what;
        const WzDocxPathInfo* info = pathRun(parser.get(), 0)->getPictInfo();
        EXPECT_FLOAT_EQ(info->stroked ? info->strokeAlpha : info->fillAlpha, c.alpha) << c.what;
    }
}

// A drawing that multiplies or darkens what lies under it is a
// highlighter's mark: it lies behind the text, and a white one covers nothing.
TEST_F(WzDocxPDFPageParserEventsTest, DarkeningBlendModesMarkTheDrawing) {
    const std::string text = "BT /F1 12 Tf 100 100 Td (A) Tj ET ";
    const struct {
        const char* state;
        bool darkens;
    } cases[] = {{"/Ca05", false}, {"/Mul", true}, {"/Dark", true}};
    std::vector<PageSpec> pages;
    for (const auto& c : cases) {
        for (const char* drawing : {" gs 0.4 0.73 0.42 rg 90 95 40 20 re f Q", " gs 1 g 0 0 612 792 re f Q"}) {
            pages.push_back({text + "q " + c.state + drawing});
        }
    }
    open(pages);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto marked = scan(int(2 * i + 1));
        ASSERT_EQ(marked->currentPage->pathArray->count, 1) << cases[i].state;
        EXPECT_EQ(pathRun(marked.get(), 0)->getPictInfo()->darkensBelow, cases[i].darkens) << cases[i].state;
        auto white = scan(int(2 * i + 2));
        EXPECT_EQ(white->currentPage->runTextArray->count, 1) << cases[i].state;
        EXPECT_EQ(white->currentPage->pathArray->count, 1) << cases[i].state;
    }
}

// A highlighter's mark over a box filled in one colour takes the colour the
// page shows there, the box's multiplied (or darkened) by the mark's: lying
// behind the text in its own colour, it would hide the box's colour.
TEST_F(WzDocxPDFPageParserEventsTest, MarksOverABoxTakeTheColourTheyMakeWithIt) {
    const std::string box = "0.96 0.8 0.4 rg 50 50 300 200 re f ";
    const std::string mark = "0.5 0.75 0.5 rg 90 95 40 20 re f Q";
    const struct {
        const char* what;
        std::string content;
        float rgb[3];
    } cases[] = {
        {"multiply over the box", box + "q /Mul gs " + mark, {0.48f, 0.6f, 0.2f}},
        {"darken over the box", box + "q /Dark gs " + mark, {0.5f, 0.75f, 0.4f}},
        {"over a rule over the box", box + "0 G 0 100 m 400 100 l S q /Mul gs " + mark, {0.48f, 0.6f, 0.2f}},
        {"over the page", "q /Mul gs " + mark, {0.5f, 0.75f, 0.5f}},
        {"over part of the box", "0.96 0.8 0.4 rg 100 50 300 200 re f q /Mul gs " + mark, {0.5f, 0.75f, 0.5f}},
        {"over a picture over the box", box + "q 40 0 0 20 90 95 cm /Im1 Do Q q /Mul gs " + mark, {0.5f, 0.75f, 0.5f}},
        {"over a translucent box", "q /Ca05 gs " + box + "Q q /Mul gs " + mark, {0.5f, 0.75f, 0.5f}},
    };
    openCasePages(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto parser = scan(int(i) + 1);
        WzArray* paths = parser->currentPage->pathArray;
        ASSERT_GE(paths->count, 1) << c.what;
        const WzColor* color = pathRun(parser.get(), paths->count - 1)->getPictInfo()->fillcolor;
        ASSERT_NE(color, nullptr) << c.what;
        // Colours are kept to 1/255.
        EXPECT_NEAR(color->red, c.rgb[0], 5e-3) << c.what;
        EXPECT_NEAR(color->green, c.rgb[1], 5e-3) << c.what;
        EXPECT_NEAR(color->blue, c.rgb[2], 5e-3) << c.what;
    }
}

// A dashed stroke's record keeps whether the page ends its dashes round:
// its lengths are those flat ends draw alike (a round dot of no length is a
// piece as long as the weight), and only the round ends tell the dot from a
// square one. Square and butt ends, and a solid line, are not round.
TEST_F(WzDocxPDFPageParserEventsTest, DashedStrokesKeepTheirRoundEnds) {
    const struct {
        const char* what;
        std::string content;
        bool round;
        double firstLength;  // -1: no pattern
    } cases[] = {
        {"round dots", "1 J 0.5 w [0 2] 0 d 40 50 m 460 50 l S", true, 0.5},
        {"butt dashes", "0 J 0.5 w [0 2] 0 d 40 50 m 460 50 l S", false, 0},
        {"square dots", "2 J 0.5 w [0 2] 0 d 40 50 m 460 50 l S", false, 0.5},
        {"round, solid", "1 J 0.5 w 40 50 m 460 50 l S", false, -1},
    };
    openCasePages(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto parser = scan(int(i) + 1);
        ASSERT_EQ(parser->currentPage->pathArray->count, 1) << c.what;
        WzDocxPathInfo* info = pathRun(parser.get(), 0)->getPictInfo();
        EXPECT_EQ(info->strokeRoundCap, c.round) << c.what;
        WzArray* pattern = info->strokeDashPattern;
        ASSERT_EQ(pattern != nullptr, c.firstLength >= 0) << c.what;
        if (pattern) {
            auto* first = dynamic_cast<WzNumber*>(pattern->objectAtIndex(0));
            ASSERT_NE(first, nullptr) << c.what;
            EXPECT_NEAR(first->value, c.firstLength, 1e-3) << c.what;
        }
    }
}

// A dashed stroke a clip cuts is kept as its dashes, one subpath each, and
// its record says so (the gaps are drawn, never to be closed up) and keeps
// whether the page ends the dashes round; a stroke the clip holds whole
// keeps its pattern instead.
TEST_F(WzDocxPDFPageParserEventsTest, DashesCutByAClipKeepTheirEnds) {
    const struct {
        const char* what;
        std::string content;
        bool drawnDashes;
        bool round;
    } cases[] = {
        {"round dots cut", "q 100 0 200 400 re W n 1 J 0.5 w [0 2] 0 d 40 50 m 460 50 l S Q", true, true},
        {"butt dashes cut", "q 100 0 200 400 re W n 0 J 0.5 w [3 2] 0 d 40 50 m 460 50 l S Q", true, false},
        {"round dots held whole", "q 0 0 500 400 re W n 1 J 0.5 w [0 2] 0 d 40 50 m 460 50 l S Q", false, true},
        {"round, solid, cut", "q 100 0 200 400 re W n 1 J 0.5 w 40 50 m 460 50 l S Q", false, false},
    };
    openCasePages(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto parser = scan(int(i) + 1);
        ASSERT_EQ(parser->currentPage->pathArray->count, 1) << c.what;
        WzDocxRunPath* run = pathRun(parser.get(), 0);
        WzDocxPathInfo* info = run->getPictInfo();
        EXPECT_EQ(info->strokeDrawnDashes, c.drawnDashes) << c.what;
        EXPECT_EQ(info->strokeRoundCap, c.round) << c.what;
        if (c.drawnDashes) {
            EXPECT_EQ(info->strokeDashPattern, nullptr) << c.what;
            EXPECT_GT(run->runWzPath->count, 40) << c.what;  // 200 points of the pattern
        }
    }
}

TEST_F(WzDocxPDFPageParserEventsTest, PathRecordsLinesAndDashes) {
    std::string dash25 = "[1 -2";
    for (int i = 2; i < 25; ++i) dash25 += " 3";
    dash25 += "] 0 d";
    std::string many;
    for (int i = 0; i < 2001; ++i) many += "10 10 m 100 10 l S ";
    open({{"1 0 0 rg 10 10 200 1.5 re f 10 100 50 50 re f"}, {dash25 + " 10 10 m 100 10 l S"}, {many}});

    auto bars = scan(1);
    ASSERT_EQ(bars->currentPage->pathArray->count, 2);
    WzDocxPathInfo* bar = pathRun(bars.get(), 0)->getPictInfo();
    EXPECT_TRUE(bar->stroked);
    EXPECT_FALSE(bar->filled);
    EXPECT_NEAR(bar->strokeweight, 1.5, 1e-3);
    EXPECT_EQ(bar->strokeColorValue.red, 255);
    EXPECT_EQ(pathRun(bars.get(), 0)->runLineType, WzDocxRunLine_Horizontal);
    WzDocxPathInfo* square = pathRun(bars.get(), 1)->getPictInfo();
    EXPECT_TRUE(square->filled);
    EXPECT_FALSE(square->stroked);
    EXPECT_EQ(square->strokeColorValue.red, 255);  // an unused stroke is white
    EXPECT_EQ(square->strokeColorValue.green, 255);

    auto dashed = scan(2);
    ASSERT_EQ(dashed->currentPage->pathArray->count, 1);
    WzArray* pattern = pathRun(dashed.get(), 0)->getPictInfo()->strokeDashPattern;
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->count, 20);

    auto crowded = scan(3);
    ASSERT_EQ(crowded->currentPage->pathArray->count, 2001);
    EXPECT_NE(pathRun(crowded.get(), 1999)->runLinePointArray, nullptr);
    EXPECT_EQ(pathRun(crowded.get(), 2000)->runLinePointArray, nullptr);
}

// A glyph drawn again exactly over itself is folded into the run of the copy
// before while the page holds main text alone: the run stands for the last
// copy and counts the copies.  Anything else on the page puts every copy
// back as a run of its own, in drawing order.
TEST_F(WzDocxPDFPageParserEventsTest, CopiesOverThemselvesAreFoldedOnPagesOfTextAlone) {
    const std::string abc = "BT /F1 12 Tf 100 400 Td (ABC) Tj ET ";
    const std::string thrice = abc + abc + abc;
    struct Case {
        const char* what;
        std::string content;
        bool folds;
        int runs;
        int copies;  // of each run
    };
    const std::vector<Case> cases = {
        {"three copies", thrice, true, 3, 3},
        {"not folding", thrice, false, 9, 1},
        {"a path after them", thrice + "10 10 m 20 20 l S", true, 9, 1},
        {"a path before them", "10 10 m 20 20 l S " + thrice, true, 9, 1},
        {"a path between them", abc + "10 10 m 20 20 l S " + abc + abc, true, 9, 1},
        {"a picture between them", abc + "q 20 0 0 20 300 300 cm /Im1 Do Q " + abc + abc, true, 9, 1},
        {"a white cover over nothing", abc + "0.99 g 300 100 20 20 re f 0 g " + abc, true, 3, 2},
        {"a white cover over other text", abc + "BT /F1 12 Tf 100 600 Td (X) Tj ET 0.99 g 90 590 20 20 re f 0 g " + abc, true,
         6, 1},
        {"a white cover over them", abc + abc + "BT /F1 12 Tf 100 600 Td (X) Tj ET 1 g 90 390 60 30 re f 0 g " + abc, true,
         4, 1},
        {"shifted a little", abc + "BT /F1 12 Tf 100.3 400 Td (ABC) Tj ET " + abc, true, 9, 1},
        {"another colour", abc + "1 0 0 rg " + abc + "0 g " + abc, true, 9, 1},
    };
    std::vector<PageSpec> pages;
    for (const Case& c : cases) pages.push_back({c.content});
    open(pages);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto parser = std::make_unique<RecordingParser>(package.get());
        parser->foldsOverprintCopies = c.folds;
        parser->options = &options;
        Page* page = pdfDocument->getPage((int)i + 1);
        parser->setUpCurrentPageInfo(page, 0);
        parser->reDoContentPDFParser(page, (int)i + 1, true, true, false);
        WzArray* runs = parser->currentPage->runTextArray;
        ASSERT_EQ(runs->count, c.runs) << c.what;
        for (int r = 0; r < runs->count; ++r) {
            EXPECT_EQ(textRun(parser.get(), r)->copiesDrawn, c.copies) << c.what << " run " << r;
            if (r > 0) { EXPECT_LT(textRun(parser.get(), r - 1)->pdfScanIndex, textRun(parser.get(), r)->pdfScanIndex) << c.what; }
        }
    }
    // Folded, each run stands for its last copy: the last three drawing
    // positions of the page.
    auto folded = scan(1);
    ASSERT_EQ(folded->currentPage->runTextArray->count, 3);
    EXPECT_EQ(textRun(folded.get(), 0)->pdfScanIndex, 6);
    EXPECT_EQ(textRun(folded.get(), 2)->pdfScanIndex, 8);
    EXPECT_EQ(textOfRuns(folded.get()), "ABC");
}

// Everything a text run carries, numbers bit for bit.
std::string describeRun(WzDocxRunText* run) {
    std::ostringstream out;
    out << std::hexfloat;
    out << (run->text ? run->text->UTF8String() : "-") << '|' << (run->language ? run->language->UTF8String() : "-")
        << '|' << run->pdfScanIndex << ' ' << run->textScanIndex << ' ' << run->textObjectIndex << ' '
        << run->ShowTextIndex << ' ' << run->secondScanIndex << ' ' << run->pdfScanIndexCount << ' '
        << run->textScanIndexCount << " x" << run->copiesDrawn << '|';
    const WzPDFCTMInfo& i = run->ctmInfo;
    out << i.flip << ' ' << i.rotation << ' ' << i.xLeft << ' ' << i.xRight << ' ' << i.yLeft << ' ' << i.yRight << ' '
        << i.frame.origin.x << ' ' << i.frame.origin.y << ' ' << i.frame.size.width << ' ' << i.frame.size.height << ' '
        << i.nextTopLeft.x << ' ' << i.nextTopLeft.y << ' ' << i.bottomLeft.x << ' ' << i.bottomLeft.y << ' '
        << i.fontSize.width << ' ' << i.fontSize.height;
    for (int k = 0; k < 5; ++k) out << ' ' << i.outlineX[k] << ' ' << i.outlineY[k];
    out << '|' << run->spaceWidth << ' ' << run->standardSpaceWidth << ' ' << run->textWidth << ' '
        << run->insideSpacing << ' ' << run->textSpacing << '|';
    const WzDocx_RPr& r = run->rProperty;
    out << r.fontName.c_str() << ' ' << r.ascii.c_str() << ' ' << r.replaceFonts[0].c_str() << ' ' << r.bold
        << r.italic << r.allCaps << r.vanish << r.highlight << ' ' << r.sz << ' ' << r.color.red << ' '
        << r.color.green << ' ' << r.color.blue << ' ' << r.color.alpha << ' ' << r.spacing << ' ' << r.scale << '|';
    out << run->isDiscarded << run->isAnnotation << ' ' << run->pdfAnnotionIndex << ' ' << run->isShading
        << run->startsWithBlank << run->endsWithBlank << run->blankBehind;
    return out.str();
}

// A string shown again in the very state of one whose glyphs all went into
// folds is folded as a whole, without its glyphs: the runs of the page, in
// order, with their places, indexes and copies, are those of every glyph
// placed and folded on its own, on random pages of strings drawn over
// themselves among changes of colour, spacing, font, place, clip, render
// mode and opacity, rotated glyphs, long strings partly off the page, runs
// of strings without a move, ActualText spans, paths and white covers.
TEST_F(WzDocxPDFPageParserEventsTest, StringsFoldedWholeMakeTheRunsOfTheirGlyphsFoldedOneByOne) {
    std::mt19937 random(58);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const char* shows[] = {
        "(Hello) Tj", "(lll) Tj", "(....) Tj", "(a b) Tj", "( iiii ) Tj", "(AB) Tj (CD) Tj", "(ab) Tj (ab) Tj", "[(Ke) -120 (rn) 40 (ed)] TJ",
        "(The same line of ordinary words, longer than thirty-two bytes) Tj",
        "(A line of words that runs on far past the right edge of the page, and further on still) Tj",
        "/Span << /ActualText (xy) >> BDC (ab) Tj EMC", "(one) Tj T* (two) '",
    };
    const char* fonts[] = {"/F1 10 Tf", "/F1 10 Tf", "/F1 10 Tf", "/F2 10 Tf", "/F1 6 Tf", "/T3 10 Tf"};
    const char* places[] = {"72 700 Td", "72 700 Td", "300 500 Td", "72.3 700 Td", "560 400 Td", "0 1 -1 0 300 300 Tm",
                            "700 700 Td", "1 0 0.3 1 72 600 Tm"};
    // Said once before a draw's text object: most leave the state alone.
    const char* changes[] = {"", "", "", "", "", "1 0 0 rg", "0 g", "0.5 Tc", "0 Tc", "3 Tw", "0 Tw", "80 Tz",
                             "100 Tz", "2 Tr 1 w", "0 Tr", "3 Tr", "/Ca05 gs", "/Ca005 gs", "12 TL", "1 Ts", "0 Ts"};
    const char* extras[] = {"0 G 1 w 50 50 m 300 50 l S", "1 g 60 620 200 120 re f 0 g", "0.99 g 500 20 20 20 re f 0 g",
                            "q 20 0 0 20 400 100 cm /Im1 Do Q"};
    std::vector<PageSpec> pages;
    for (int p = 0; p < 48; ++p) {
        std::vector<std::string> draws;
        const size_t kinds = 1 + pick(4);
        for (size_t d = 0; d < kinds; ++d) {
            std::string draw = std::string("BT ") + fonts[pick(std::size(fonts))] + " " +
                               places[pick(std::size(places))] + " " + shows[pick(std::size(shows))] + " ET";
            if (pick(6) == 0) draw = "q 0 0 300 792 re W n " + draw + " Q";
            draws.push_back(draw);
        }
        std::string content;
        const size_t rounds = 2 + pick(6);
        for (size_t r = 0; r < rounds; ++r) {
            for (const std::string& draw : draws) {
                if (pick(4) == 0) content += std::string(changes[pick(std::size(changes))]) + "\n";
                if (pick(40) == 0) content += std::string(extras[pick(std::size(extras))]) + "\n";
                content += draw + "\n";
            }
        }
        pages.push_back({content});
    }
    open(pages);
    long foldedWhole = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const bool isTXT : {false, true}) {
            std::vector<std::string> runs[2];
            int boxGlyphs[2] = {0, 0}, pathGlyphs[2] = {0, 0}, scanIndexes[2] = {0, 0};
            for (int whole = 0; whole < 2; ++whole) {
                auto parser = std::make_unique<RecordingParser>(package.get());
                parser->foldsWholeStrings = whole == 1;
                parser->options = &options;
                Page* page = pdfDocument->getPage(int(p) + 1);
                parser->setUpCurrentPageInfo(page, 0);
                parser->isTXT = isTXT;
                parser->reDoContentPDFParser(page, int(p) + 1, true, true, isTXT);
                WzArray* texts = parser->currentPage->runTextArray;
                for (int r = 0; r < texts->count; ++r) runs[whole].push_back(describeRun(textRun(parser.get(), r)));
                boxGlyphs[whole] = parser->boxGlyphs;
                pathGlyphs[whole] = parser->pathGlyphs;
                scanIndexes[whole] = parser->currentPage->nextPDFScanIndex;
                if (whole) foldedWhole += parser->stringsFoldedWhole();
                else EXPECT_EQ(parser->stringsFoldedWhole(), 0);
            }
            SCOPED_TRACE("page " + std::to_string(p + 1) + (isTXT ? " as text" : "") + ":\n" + pages[p].content);
            ASSERT_EQ(runs[1].size(), runs[0].size());
            for (size_t r = 0; r < runs[0].size(); ++r) ASSERT_EQ(runs[1][r], runs[0][r]) << "run " << r;
            EXPECT_EQ(boxGlyphs[1], boxGlyphs[0]);
            EXPECT_EQ(pathGlyphs[1], pathGlyphs[0]);
            EXPECT_EQ(scanIndexes[1], scanIndexes[0]);
        }
    }
    // The pages do fold strings whole, and not only a few.
    EXPECT_GT(foldedWhole, 60);
}

// Which strings are folded whole: a string shown again once its copy
// before went into folds glyph for glyph, while nothing but copies is
// appended; anything that could make a glyph of it do otherwise puts it
// through its glyphs again.
TEST_F(WzDocxPDFPageParserEventsTest, AStringIsFoldedWholeOnlyInTheStateItWasFoldedIn) {
    const std::string abc = "BT /F1 12 Tf 100 400 Td (ABC) Tj ET\n";
    const std::string xyz = "BT /F1 12 Tf 100 300 Td (XYZ) Tj ET\n";
    const struct {
        const char* what;
        std::string content;
        long whole;
        int runs;
    } cases[] = {
        {"twice", abc + abc, 0, 3},
        {"three times", abc + abc + abc, 1, 3},
        {"five times", abc + abc + abc + abc + abc, 3, 3},
        {"two strings in turn", abc + xyz + abc + xyz + abc + xyz + abc + xyz, 4, 6},
        {"another colour at the last", abc + abc + abc + "1 0 0 rg " + abc, 1, 6},
        // The first glyph stands where it stood and folds.
        {"another spacing at the last", abc + abc + abc + "1 Tc " + abc, 1, 5},
        {"a new glyph between", abc + abc + xyz + abc + abc, 1, 6},
        // A path puts every copy back.
        {"a path between", abc + abc + abc + "0 G 50 50 m 300 50 l S " + abc + abc, 1, 15},
        {"a white cover over nothing between", abc + abc + "0.99 g 500 20 20 20 re f 0 g " + abc + abc, 2, 3},
        {"in a Type 3 font", "BT /T3 12 Tf 100 400 Td (aaa) Tj ET BT /T3 12 Tf 100 400 Td (aaa) Tj ET "
                             "BT /T3 12 Tf 100 400 Td (aaa) Tj ET", 0, 3},
    };
    openCasePages(cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto parser = scan(int(i) + 1);
        EXPECT_EQ(parser->stringsFoldedWhole(), cases[i].whole) << cases[i].what;
        EXPECT_EQ(parser->currentPage->runTextArray->count, cases[i].runs) << cases[i].what;
    }
}

// A page takes its first paths up to the bound (as runs or as white covers);
// the paths drawn after them are left out and counted, the text and
// pictures drawn after them are kept.
TEST_F(WzDocxPDFPageParserEventsTest, PathsPastTheBoundAreLeftOutAndCounted) {
    const std::string rects = "10 10 5 5 re f 30 10 5 5 re f 50 10 5 5 re f 70 10 5 5 re f 90 10 5 5 re f ";
    const std::string text = "BT /F1 12 Tf 100 400 Td (After) Tj ET ";
    struct Case {
        const char* what;
        std::string content;
        long bound;
        int paths;
        int texts;
        int images;
        long leftOut;
    };
    const std::vector<Case> cases = {
        {"five paths, bound three", rects + text + "q 20 0 0 20 300 300 cm /Im1 Do Q", 3, 3, 5, 1, 2},
        {"as many paths as the bound", "10 10 5 5 re f 30 10 5 5 re f 50 10 5 5 re f " + text, 3, 3, 5, 0, 0},
        {"paths that are not taken do not count",
         "700 10 50 50 re f 10 10 100 0.0009 re f 10 10 5 5 re f 30 10 5 5 re f 50 10 5 5 re f", 3, 3, 0, 0, 0},
        {"a white cover is taken",
         "BT /F1 12 Tf 100 100 Td (A) Tj ET 0.99 g 0 0 612 792 re f 0 g 10 10 5 5 re f 30 10 5 5 re f " + text, 2, 1, 5,
         0, 1},
        {"the default bound", rects + text, WzDocxPDFPageParser::kMaxPathsPerPage, 5, 5, 0, 0},
    };
    std::vector<PageSpec> pages;
    for (const Case& c : cases) pages.push_back({c.content});
    open(pages);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto parser = scan((int)i + 1, false, c.bound);
        EXPECT_EQ(parser->currentPage->pathArray->count, c.paths) << c.what;
        EXPECT_EQ(parser->currentPage->runTextArray->count, c.texts) << c.what;
        EXPECT_EQ(parser->currentPage->imageArray->count, c.images) << c.what;
        EXPECT_EQ(parser->pathsLeftOut(), c.leftOut) << c.what;
    }
}

TEST_F(WzDocxPDFPageParserEventsTest, ImageRuns) {
    open({{"q 100 0 0 100 50 50 cm /Im1 Do Q", "0 0 595 842"},
          {"q 100 0 0 -100 50 150 cm /Im1 Do Q", "0 0 595 842"},
          {"q 100 0 0 100 700 50 cm /Im1 Do Q", "0 0 595 842"},
          {"0 0 100 842 re W n q 100 0 0 100 50 50 cm /Im1 Do Q", "0 0 595 842"},
          {"0 0 595 842 re W n q 100 0 0 100 50 50 cm /Im1 Do Q", "0 0 595 842"}});
    auto upright = scan(1);
    ASSERT_EQ(upright->currentPage->imageArray->count, 1);
    WzDocxImageInfo* info = imageRun(upright.get(), 0)->getPictInfo();
    EXPECT_TRUE(IsAlmostEqualRect(info->displayRectangle(), {{50, 692}, {100, 100}}, 1e-3f));
    EXPECT_EQ(info->rotation, 0);
    EXPECT_FALSE(info->flipV);
    EXPECT_STREQ(info->title->UTF8String(), "Im1");
    EXPECT_EQ(imageRun(upright.get(), 0)->pdfScanIndex, 0);
    EXPECT_EQ(imageRun(upright.get(), 0)->pictZIndex, WzDocxPage::kFirstPictZIndex);

    auto mirrored = scan(2);
    ASSERT_EQ(mirrored->currentPage->imageArray->count, 1);
    EXPECT_TRUE(imageRun(mirrored.get(), 0)->getPictInfo()->flipV);
    EXPECT_EQ(imageRun(mirrored.get(), 0)->getPictInfo()->rotation, 0);

    EXPECT_EQ(scan(3)->currentPage->imageArray->count, 0);  // outside the media box

    dpi = 144;
    auto cut = scan(4);
    ASSERT_EQ(cut->currentPage->imageArray->count, 1);
    WzDocxRunImage* run = imageRun(cut.get(), 0);
    EXPECT_STRNE(run->imagePath->lastPathComponent()->UTF8String(), run->getPictInfo()->fileName->UTF8String());
    EXPECT_EQ(run->getPictInfo()->resolutionX, 144);
    EXPECT_FALSE(run->getPictInfo()->flipV);

    auto whole = scan(5);
    ASSERT_EQ(whole->currentPage->imageArray->count, 1);
    EXPECT_STREQ(imageRun(whole.get(), 0)->imagePath->lastPathComponent()->UTF8String(),
                 imageRun(whole.get(), 0)->getPictInfo()->fileName->UTF8String());

    EXPECT_EQ(scan(1, true)->currentPage->imageArray->count, 0);
}

TEST_F(WzDocxPDFPageParserEventsTest, ShadingsAndPatterns) {
    open({{"q 0 0 200 200 re W n /Sh1 sh Q"},
          {"q 0 0 0 0 0 0 cm /Sh1 sh Q"},
          {"/Pattern cs /P1 scn 0 0 100 100 re f"},
          {"/Pattern cs /P2 scn 50 100 80 40 re f"}});
    auto shaded = scan(1);
    ASSERT_EQ(shaded->currentPage->imageArray->count, 1);
    WzDocxRunImage* run = imageRun(shaded.get(), 0);
    EXPECT_TRUE(run->isShading);
    EXPECT_STREQ(run->getPictInfo()->title->UTF8String(), "Sh1");
    const WzRect frame = run->getPictInfo()->displayRectangle();
    EXPECT_NEAR(frame.origin.x, 0, 0.5);
    EXPECT_NEAR(frame.origin.y, 792 - 200, 0.5);
    EXPECT_NEAR(frame.size.width, 200, 0.5);
    EXPECT_EQ(run->getPictInfo()->alpha, 1);
    EXPECT_EQ(scan(1, true)->currentPage->imageArray->count, 0);
    EXPECT_EQ(scan(2)->currentPage->imageArray->count, 0);
    // A box filled with a tiling pattern (a 5 pt black square every 10 pt)
    // is a picture of the tiles within the box, no drawing of its own.
    auto pattern = scan(3);
    ASSERT_EQ(pattern->currentPage->imageArray->count, 1);
    EXPECT_EQ(pattern->currentPage->pathArray->count, 0);
    WzDocxRunImage* tiles = imageRun(pattern.get(), 0);
    EXPECT_TRUE(tiles->isShading);
    const WzRect tiled = tiles->getPictInfo()->displayRectangle();
    // Cut to what the tiles paint: the last squares end at 95 pt.
    EXPECT_NEAR(tiled.origin.x, 0, 0.5);
    EXPECT_NEAR(tiled.origin.y, 792 - 95, 0.5);
    EXPECT_NEAR(tiled.size.width, 95, 0.5);
    EXPECT_NEAR(tiled.size.height, 95, 0.5);
    agg::rendering_buffer pixels;
    ASSERT_EQ(agg_load_image_rgba32(tiles->imagePath->UTF8String(), &pixels, 0), 1);
    const std::unique_ptr<unsigned char, void (*)(void*)> owned(pixels.buf(), &free);
    // The alpha at a page point (y up) of the picture.
    auto alphaAt = [&](double x, double y) {
        const int px = std::clamp(static_cast<int>(x / 95 * pixels.width()), 0, static_cast<int>(pixels.width()) - 1);
        const int py = std::clamp(static_cast<int>((95 - y) / 95 * pixels.height()), 0, static_cast<int>(pixels.height()) - 1);
        return static_cast<int>(pixels.row_ptr(py)[px * 4 + 3]);
    };
    for (const auto& point : {std::make_pair(2.5, 2.5), std::make_pair(12.5, 52.5), std::make_pair(82.5, 82.5)}) {
        EXPECT_EQ(alphaAt(point.first, point.second), 255) << point.first << "," << point.second;
        EXPECT_EQ(alphaAt(point.first + 5, point.second), 0) << point.first << "," << point.second;
        EXPECT_EQ(alphaAt(point.first, point.second + 5), 0) << point.first << "," << point.second;
    }

    // A gradient filled into a box is a picture of that box, not of the
    // whole page the shading would cover unclipped.
    auto gradient = scan(4);
    ASSERT_EQ(gradient->currentPage->imageArray->count, 1);
    const WzRect box = imageRun(gradient.get(), 0)->getPictInfo()->displayRectangle();
    EXPECT_NEAR(box.origin.x, 50, 0.5);
    EXPECT_NEAR(box.origin.y, 792 - 140, 0.5);
    EXPECT_NEAR(box.size.width, 80, 0.5);
    EXPECT_NEAR(box.size.height, 40, 0.5);
}

}  // namespace
