#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "ExportTestSupport.h"
#include "WzArray.h"
#include "WzDocxDocument.h"
#include "WzDocxPDFPageParser.h"
#include "WzDocxPage.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxRunTextPath.h"
#include "WzDocxTextBoxGeometry.h"
#include "WzPDFOptions.h"
#include "WzString.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

// A parser that cancels its scan when the `cancelAt`-th text box opens.
class CancellingParser : public WzDocxPDFPageParser {
public:
    using WzDocxPDFPageParser::WzDocxPDFPageParser;
    void newDocxTextBox(WzString* glyph, WzSize offset) override
    {
        WzDocxPDFPageParser::newDocxTextBox(glyph, offset);
        if (++opened == cancelAt) {
            convertPDFPageCancel();
        }
    }
    int opened = 0;
    int cancelAt = 0;
};

class WzDocxPDFPageParserTextBoxTest : public ScratchTest {
protected:
    // One page of `content` with Helvetica as /F1.
    void open(const std::string& content)
    {
        ASSERT_TRUE(writeHelveticaPage(path("boxes.pdf"), content));
        const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
        pdfDocument.reset(
            new XPDFDocument(autoreleasedPath(path("boxes.pdf")), autoreleasedPath(settings), nullptr, nullptr));
        ASSERT_TRUE(pdfDocument->isOpenSuccess());
        package.reset(new WzDocxDocument(autoreleasedPath(path("out.docx")), 1, resourcesFolder()));
    }

    std::unique_ptr<CancellingParser> parser(int cancelAt = 0)
    {
        auto p = std::make_unique<CancellingParser>(package.get());
        p->options = &options;
        p->cancelAt = cancelAt;
        return p;
    }

    // One scan, no pipeline.
    std::unique_ptr<CancellingParser> scan(int cancelAt = 0)
    {
        auto p = parser(cancelAt);
        Page* page = pdfDocument->getPage(1);
        p->setUpCurrentPageInfo(page, 0);
        p->reDoContentPDFParser(page, 1, true, true, false);
        return p;
    }

    std::unique_ptr<XPDFDocument> pdfDocument;
    std::unique_ptr<WzDocxDocument> package;
    WzPDFOptions options;
};

// A text matrix turning the base line `degrees` clockwise on the display
// page, at (x, y) in PDF space.
std::string matrix(float degrees, float x, float y)
{
    const double r = -degrees * M_PI / 180.0;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.9f %.9f %.9f %.9f %g %g Tm", std::cos(r), std::sin(r), -std::sin(r),
                  std::cos(r), x, y);
    return buffer;
}

WzDocxRunTextBox* boxAt(WzDocxPDFPageParser* p, int i)
{
    return static_cast<WzDocxRunTextBox*>(p->currentPage->textBoxArray->objectAtIndex(i));
}

WzDocxParagraph* paragraphAt(WzDocxRunTextBox* box, int i)
{
    return static_cast<WzDocxParagraph*>(box->paragraphs->objectAtIndex(i));
}

std::string textOf(WzDocxParagraph* paragraph)
{
    std::string out;
    WzArray* runs = paragraph->collectAllRunTextArray();
    for (int i = 0; i < runs->count; ++i) {
        out += static_cast<WzDocxRunText*>(runs->objectAtIndex(i))->text->UTF8String();
    }
    return out;
}

std::string textOfBoxes(WzDocxPDFPageParser* p)
{
    std::string out;
    for (int i = 0; i < p->currentPage->textBoxArray->count; ++i) {
        WzDocxRunTextBox* box = boxAt(p, i);
        for (int j = 0; j < box->paragraphs->count; ++j) {
            out += textOf(paragraphAt(box, j)) + "|";
        }
    }
    return out;
}

// The text of every text path, '|' after each.
std::string textOfPaths(WzDocxPDFPageParser* p)
{
    std::string out;
    for (int i = 0; i < p->currentPage->textPathArray->count; ++i)
        out += std::string(static_cast<WzDocxRunTextPath*>(p->currentPage->textPathArray->objectAtIndex(i))
                               ->text->UTF8String()) +
               "|";
    return out;
}

std::string textOfMain(WzDocxPDFPageParser* p)
{
    std::string out;
    for (int i = 0; i < p->currentPage->runTextArray->count; ++i) {
        out += static_cast<WzDocxRunText*>(p->currentPage->runTextArray->objectAtIndex(i))->text->UTF8String();
    }
    return out;
}

// The rectangle the text box writer gives the box on the page.
WzRect writtenRect(WzDocxTextBoxInfo* info)
{
    const float x = info->displayX, y = info->displayY, w = info->displayWidth, h = info->displayHeight;
    if (info->rotation == 270) {
        return {{x, y - h}, {w, h}};
    }
    return {{x - w, y}, {w, h}};
}

// Two-line labels turned a quarter, half and three-quarter turn, words
// apart by TJ gaps and no blank glyph: one box, a paragraph per line with
// the pitch as its exact line, a single blank between the words, and a
// written rectangle over the glyphs.
TEST_F(WzDocxPDFPageParserTextBoxTest, TwoLineLabelsAtEveryTurn)
{
    for (float r : {90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(r);
        open("BT /F1 12 Tf " + matrix(r, 300, 400) +
             " [(Hello) -400 (world)] TJ 0 -14 Td [(Second) -400 (line)] TJ ET");
        auto p = scan();
        ASSERT_EQ(p->currentPage->textBoxArray->count, 1);
        EXPECT_EQ(p->currentPage->runTextArray->count, 0);
        WzDocxRunTextBox* box = boxAt(p.get(), 0);
        EXPECT_EQ(box->pictInfo->rotation, r);
        ASSERT_EQ(box->paragraphs->count, 2);
        EXPECT_EQ(textOf(paragraphAt(box, 0)), "Hello world");
        EXPECT_EQ(textOf(paragraphAt(box, 1)), "Second line");
        const WzDocx_PPr second = paragraphAt(box, 1)->pProperty;
        EXPECT_NEAR(second.spacing.line, 14, 0.01);
        EXPECT_STREQ(second.spacing.lineRule, "exact");
        EXPECT_NEAR(second.ind.left, 0, 0.01);

        // In the reading frame the glyphs run from the first origin along
        // the line (at least the width of "Second line", 60 points) and from
        // the first line's ascent to the second line's descent.
        const WzPoint origin = WzDocxTextBoxGeometry::ToReadingFrame({300, 392}, r);
        const WzRect rect = writtenRect(box->pictInfo);
        const WzPoint a = WzDocxTextBoxGeometry::ToReadingFrame(rect.origin, r);
        const WzPoint b = WzDocxTextBoxGeometry::ToReadingFrame(
            {rect.origin.x + rect.size.width, rect.origin.y + rect.size.height}, r);
        const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        EXPECT_LE(left, origin.x + 2);
        EXPECT_GE(right, origin.x + 60 - 2);
        EXPECT_LE(top, origin.y - 9 + 2);
        EXPECT_GE(bottom, origin.y + 14 + 2.5f - 2);
        // The first line's size and the pitch; a box turned a quarter turn
        // has room after its last line for that line's descent, which a word
        // processor would otherwise cut off.
        const float slack = (r == 180) ? 0 : WzDocxTextBoxGeometry::kLinesSlack;
        EXPECT_NEAR(bottom - top, 12 + 14 + slack, 2);
    }
}

TEST_F(WzDocxPDFPageParserTextBoxTest, BoxesBreakByTurnDistanceAndGap)
{
    const struct {
        const char* what;
        std::string content;
        const char* boxes;  // the paragraphs of every box, '|' after each
        const char* main;
    } cases[] = {
        {"a line 100 points on starts a new box",
         "BT /F1 12 Tf " + matrix(90, 300, 400) + " (ab) Tj 0 -100 Td (cd) Tj ET", "ab|cd|", ""},
        {"a wide gap starts a new box",
         "BT /F1 12 Tf " + matrix(90, 300, 400) + " [(ab) -2000 (cd)] TJ ET", "ab|cd|", ""},
        {"a half turn after a quarter turn", "BT /F1 12 Tf " + matrix(90, 300, 400) + " (ab) Tj " +
                                                 matrix(180, 300, 200) + " (cd) Tj ET",
         "ab|cd|", ""},
        {"upright text after a box is main text",
         "BT /F1 12 Tf " + matrix(90, 300, 400) + " (ab) Tj " + matrix(0, 100, 100) + " (cd) Tj ET", "ab|", "cd"},
        {"a lone blank opens nothing", "BT /F1 12 Tf " + matrix(90, 300, 400) + " ( ) Tj ET", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.content);
        auto p = scan();
        EXPECT_EQ(textOfBoxes(p.get()), c.boxes);
        EXPECT_EQ(textOfMain(p.get()), c.main);
    }
}

TEST_F(WzDocxPDFPageParserTextBoxTest, TextPathsFollowTheirDirectionAndCloseOnDrawings)
{
    // "Hel" at 30 degrees, then "lo" where the base line goes on (18 points
    // on), once directly and once after a filled rectangle.
    const double r = 30 * M_PI / 180;
    const std::string first = "BT /F1 12 Tf " + matrix(30, 100, 400) + " (Hel) Tj ET ";
    const std::string second = "BT /F1 12 Tf " +
                               matrix(30, (float)(100 + 18 * std::cos(r)), (float)(400 - 18 * std::sin(r))) +
                               " (lo) Tj ET";
    const struct {
        std::string content;
        std::vector<std::string> paths;
    } cases[] = {
        {first + second, {"Hello"}},
        {first + "10 10 5 5 re f " + second, {"Hel", "lo"}},
    };
    for (const auto& c : cases) {
        open(c.content);
        auto p = scan();
        WzArray* paths = p->currentPage->textPathArray;
        ASSERT_EQ(paths->count, (int64_t)c.paths.size());
        for (size_t i = 0; i < c.paths.size(); ++i) {
            auto* path = static_cast<WzDocxRunTextPath*>(paths->objectAtIndex((int)i));
            EXPECT_EQ(std::string(path->text->UTF8String()), c.paths[i]);
            EXPECT_NEAR(path->pictInfo->rotation, 30, 0.5);
            // Upright glyphs turned are no italics (their slant is measured
            // across their own base line).
            EXPECT_FALSE(path->rProperty.italic);
            EXPECT_FALSE(path->pictInfo->rProperty.italic);
        }
        if (c.paths.size() == 1) {
            // As long as from the first glyph to the place after the last.
            auto* path = static_cast<WzDocxRunTextPath*>(paths->objectAtIndex(0));
            EXPECT_NEAR(path->pictInfo->displayWidth, 18 + 12 * 0.778, 1);
            // Helvetica's ascent and descent (718 and -207 per 1000) put
            // the base line 718 / 925 of the 12-point em box down from its
            // top; an em is 12 points along the line.
            EXPECT_NEAR(path->pictInfo->displayHeight, 12, 0.01);
            EXPECT_NEAR(path->pictInfo->baselineDepth, 12 * 718.0 / 925, 0.01);
            EXPECT_NEAR(path->pictInfo->emWidth, 12, 0.01);
        }
    }
}

// Pieces of one turned text object that it moves apart keep their blanks,
// and a gap of several blanks parts the path: tick labels along a slanted
// axis were one string "0255075" stretched over the row.
TEST_F(WzDocxPDFPageParserTextBoxTest, PiecesOfTurnedTextKeepTheirBlanksOrPartTheirPath)
{
    // "strip" in Helvetica 12 is 22.67 points long and a blank 3.34.
    const struct {
        const char* what;
        std::string shown;
        const char* paths;  // the text of every path, '|' after each
    } cases[] = {
        {"tick labels", "/F1 9 Tf " + matrix(15, 100, 400) + " (0) Tj 40 0 Td (25) Tj 40 0 Td (50) Tj", "0|25|50|"},
        {"a word a blank on", "/F1 12 Tf " + matrix(15, 100, 400) + " (strip) Tj 27 0 Td (label) Tj", "strip label|"},
        {"a word of its own operator", "/F1 12 Tf " + matrix(15, 100, 400) + " (strip) Tj 24 0 Td (label) Tj",
         "strip label|"},
        {"kerned in one operator", "/F1 12 Tf " + matrix(15, 100, 400) + " [(strip) -50 (label)] TJ", "striplabel|"},
        {"two blanks", "/F1 12 Tf " + matrix(15, 100, 400) + " (strip) Tj 30 0 Td (label) Tj", "strip  label|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open("BT " + c.shown + " ET");
        auto p = scan();
        EXPECT_EQ(textOfPaths(p.get()), c.paths);
    }
}

// A blank within turned text is a word gap of its text even where the page
// begins with that text (a watermark drawn before the page's body lost its
// blanks: "CONFIDENTIAL copy" read "CONFIDENTIALcopy"); a blank that would
// open turned text, as one before the page's first text, is dropped.
TEST_F(WzDocxPDFPageParserTextBoxTest, BlanksOfTurnedTextBeforeTheMainTextAreKept)
{
    const struct {
        const char* what;
        std::string content;
        const char* paths;  // the text of every path, '|' after each
        const char* boxes;
        const char* main;
    } cases[] = {
        {"a path first on the page", "BT /F1 12 Tf " + matrix(30, 100, 400) + " (Hel lo) Tj ET", "Hel lo|", "", ""},
        {"a box first on the page", "BT /F1 12 Tf " + matrix(90, 300, 400) + " (ab cd) Tj ET", "", "ab cd|", ""},
        {"after main text", "BT /F1 12 Tf 100 100 Td (up) Tj " + matrix(30, 100, 400) + " (Hel lo) Tj ET",
         "Hel lo|", "", "up"},
        {"a path's leading blank", "BT /F1 12 Tf " + matrix(30, 100, 400) + " ( Hel) Tj ET", "Hel|", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.content);
        auto p = scan();
        EXPECT_EQ(textOfPaths(p.get()), c.paths);
        EXPECT_EQ(textOfBoxes(p.get()), c.boxes);
        EXPECT_EQ(textOfMain(p.get()), c.main);
    }
}

// Text mostly in quarter-turned boxes: the page keeps its own orientation
// (it is not scanned again turned), the labels are boxes turned a quarter
// and the upright word main text.
TEST_F(WzDocxPDFPageParserTextBoxTest, MostlyTurnedPageKeepsItsOrientation)
{
    std::string content = "BT /F1 12 Tf ";
    for (int i = 0; i < 3; ++i) {
        content += matrix(90, 100 + 150 * i, 600) + " (Side) Tj ";
    }
    content += matrix(0, 100, 100) + " (Up) Tj ET";
    open(content);
    auto p = parser();
    ASSERT_TRUE(p->convertPDFPage(pdfDocument->getPage(1), 1, true, true, false));
    EXPECT_EQ(p->currentPageRotationAngle, 0);
    // Layout joins the runs of a line in place; what matters is where the
    // text went.
    const std::string main = textOfMain(p.get());
    EXPECT_EQ(main.find("Side"), std::string::npos) << main;
    EXPECT_NE(main.find("Up"), std::string::npos) << main;
    ASSERT_EQ(p->currentPage->textBoxArray->count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxAt(p.get(), i)->pictInfo->rotation, 90);
    }
    EXPECT_EQ(textOfBoxes(p.get()), "Side|Side|Side|");
}

// A cancel ends the scan; the box it left open is closed with the glyphs
// read so far.
TEST_F(WzDocxPDFPageParserTextBoxTest, CancelKeepsTheOpenBox)
{
    open("BT /F1 12 Tf " + matrix(90, 300, 400) + " (ab) Tj ET BT /F1 12 Tf " + matrix(90, 200, 400) +
         " (cd) Tj ET");
    auto p = scan(1);
    EXPECT_FALSE(p->currentPage->isTextBoxWriting);
    // The glyph that opened the box came before the cancel; none after it
    // is read, of the same string or the next.
    EXPECT_EQ(textOfBoxes(p.get()), "a|");
    EXPECT_EQ(textOfMain(p.get()), "");
}

TEST_F(WzDocxPDFPageParserTextBoxTest, PageCacheMeasuresItsParagraphs)
{
    WzDocxPage page({612, 792}, WzTransformIdentity, 1, 1, true, true);
    EXPECT_EQ(page.cachedTextBoxLastParagraph(), nullptr);
    EXPECT_EQ(page.cachedTextBoxHeight(), 0);
    EXPECT_EQ(page.cachedTextBoxWidthMax(), 0);
    WzDocxParagraph* first = page.cachedTextBoxNewParagraph();
    first->pProperty.spacing.line = 12;
    first->pProperty.ind.left = 3;
    WzDocxRunText* run = new WzDocxRunText();
    run->textWidth = 40;
    WzArray* runs = new WzArray();
    runs->addObject(run);
    first->addRunTextArray(runs);
    runs->release();
    run->release();
    WzDocxParagraph* second = page.cachedTextBoxNewParagraph();
    EXPECT_EQ(page.cachedTextBoxLastParagraph(), second);
    EXPECT_EQ(second->pProperty.ind.left, 3);  // taken over from the line above
    second->pProperty.spacing.line = 14;
    EXPECT_FLOAT_EQ(page.cachedTextBoxHeight(), 26);
    EXPECT_FLOAT_EQ(page.cachedTextBoxWidthMax(), 40);
}

}  // namespace
