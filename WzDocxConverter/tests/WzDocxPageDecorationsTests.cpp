/*
 * Tests run a WzDocxPage through its decoration passes and check the results on each run and path.
 * Thin lines near text become underlines or strike-throughs, filled boxes become highlights, and
 * text under later opaque pictures or boxes is dropped or hidden. Runs are also grouped into text
 * boxes. Most tests build a fresh page for each case, run a single pass, check the run properties
 * and how many paths remain, and release the page. A path that is taken as a decoration is
 * expected to leave pathArray, so the path count shows whether it was taken.
 */
#include <gtest/gtest.h>

#include <string>

#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "PageStageTestSupport.h"
#include "WzDocxManager.h"
#include "WzDocxRunTextBox.h"
#include "WzGarbager.h"
#include "WzPDFOptions.h"

using namespace pagetest;
using layouttest::RunSpec;

namespace {

class PageDecorationsTest : public ::testing::Test {
protected:
    // Table-driven tests make a page of their own for each case, so the paths of one case cannot
    // decide the next one; this fixture page serves the tests that build a single scenario.
    void SetUp() override { page = newPage(); }
    void TearDown() override {
        // The fixture page is released before the shared garbager is cleaned, so the clean runs
        // after the page has let go of what it holds.
        page->release();
        WzGarbager::SharedGarbager()->clean();
    }
    // Set in SetUp and released in TearDown; pages from newPage inside a test must be released by
    // that test.
    WzDocxPage* page = nullptr;
};

// A word from x 10 to 50 on base line 100, glyph box 92 .. 102.
const RunSpec kWord = {"word", 10, 50, 100, 0, 0, 10, 10};

TEST_F(PageDecorationsTest, LinesUnderAndThroughText)
{
    struct Case {
        const char* name;
        float x0, x1, y, height;
        int lineColor, textColor;
        bool underline, strike;
    } cases[] = {
        {"thin line under the word", 10, 50, 102.5f, 0.5f, 0, 0, true, false},
        {"a line 10 high is still a candidate", 10, 50, 102.5f, 10, 0, 0, true, false},
        {"10.01 high is not", 10, 50, 102.5f, 10.01f, 0, 0, false, false},
        {"black line under red text", 10, 50, 102.5f, 0.5f, 0x000000, 0xFF0000, false, false},
        {"red line under red text", 10, 50, 102.5f, 0.5f, 0xFF0000, 0xFF0000, true, false},
        {"covering half the word", 10, 30, 102.5f, 0.5f, 0, 0, false, false},
        {"a little more than half", 10, 30.5f, 102.5f, 0.5f, 0, 0, false, false},
        {"through the middle", 10, 50, 97, 0.5f, 0, 0, false, true},
        {"far below the descent", 10, 50, 103.5f, 0.5f, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* p = newPage();
        WzDocxRunText* word = addText(p, kWord, c.textColor);
        addLine(p, c.x0, c.x1, c.y, c.height, c.lineColor);
        // Only the underline pass runs here, so every outcome below comes from that pass alone.
        p->convertPathsForUnderLineIfNeed();
        EXPECT_EQ(word->rProperty.underline, c.underline ? WzDocx_Underline_Single : WzDocx_Underline_None);
        EXPECT_EQ(word->rProperty.strikethrough, c.strike ? 1 : 0);
        // A line taken as an underline or strike is removed from the page's paths; a rejected line
        // stays as the page's single path.
        EXPECT_EQ(p->pathArray->count, (c.underline || c.strike) ? 0 : 1);
        p->release();
    }
}

// A line that an upright line meets is a rule of a table or box drawn
// close to the text, not an underline or strike-through of it.
TEST_F(PageDecorationsTest, ALineThatAnUprightLineMeetsIsARule)
{
    // The cases bound how close an upright line must come to count as meeting the line. An end 0.2
    // away or 0.9 short still meets it, while a gap of 1.5, past the end or below the line, does
    // not. The strike-through case shows the rule applies at the text's middle as well as under
    // it.
    struct Case {
        const char* name;
        float lineY, uprightX, uprightTop, uprightBottom;
        bool decoration;
    } cases[] = {
        {"no upright line near", 102.5f, 200, 102.5f, 130, true},
        {"upright hanging from the left end", 102.5f, 10, 102.7f, 130, false},
        {"upright hanging from the right end", 102.5f, 50, 102.7f, 130, false},
        {"upright stopping 0.9 short of the line", 102.5f, 30, 103.4f, 130, false},
        {"upright crossing the line", 102.5f, 30, 95, 130, false},
        {"upright 1.5 beyond the left end", 102.5f, 8.5f, 102.5f, 130, true},
        {"upright stopping 1.5 short of the line", 102.5f, 30, 104, 130, true},
        {"strike-through with an upright at its end", 97, 50, 97, 130, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* p = newPage();
        WzDocxRunText* word = addText(p, kWord);
        addLine(p, 10, 50, c.lineY, 0.5f);
        addPath(p, pathtest::newRun({{c.uprightX, c.uprightTop}, {c.uprightX, c.uprightBottom}},
                                    pathtest::stroke(0.5f)));
        p->convertPathsForUnderLineIfNeed();
        const bool under = c.decoration && c.lineY > 100, strike = c.decoration && c.lineY < 100;
        EXPECT_EQ(word->rProperty.underline, under ? WzDocx_Underline_Single : WzDocx_Underline_None);
        EXPECT_EQ(word->rProperty.strikethrough, strike ? 1 : 0);
        // The upright path is never consumed, so a taken line leaves 1 path and a rejected one
        // leaves both.
        EXPECT_EQ(p->pathArray->count, c.decoration ? 1 : 2);
        p->release();
    }
}

// One line from 10 to 95 spans both words across their 5-point gap and marks each of them; after
// that the line itself is gone.
TEST_F(PageDecorationsTest, OneLineUnderTwoWords)
{
    WzDocxRunText* first = addText(page, {"two", 10, 50, 100, 0, 0, 10, 10});
    WzDocxRunText* second = addText(page, {"words", 55, 95, 100, 1, 1, 10, 12});
    addLine(page, 10, 95, 102.5f, 0.5f);
    page->convertPathsForUnderLineIfNeed();
    EXPECT_EQ(first->rProperty.underline, WzDocx_Underline_Single);
    EXPECT_EQ(second->rProperty.underline, WzDocx_Underline_Single);
    EXPECT_EQ(page->pathArray->count, 0);
}

// The line runs from 10 to 120, but only 80 of that is over text, since the words cover 10..50 and
// 80..120. That gap is enough to reject an underline, yet the same line at y 97 still strikes both
// words, so strike-through has no coverage test.
TEST_F(PageDecorationsTest, StrikeThroughDoesNotAskForCoveredWidth)
{
    // Two words far apart: under them the gap is too wide for an underline,
    // through them the line is a strike-through.
    for (float y : {102.5f, 97.0f}) {
        WzDocxPage* p = newPage();
        WzDocxRunText* a = addText(p, {"left", 10, 50, 100, 0, 0, 10, 10});
        WzDocxRunText* b = addText(p, {"right", 80, 120, 100, 1, 1, 10, 10});
        addLine(p, 10, 120, y, 0.5f);
        p->convertPathsForUnderLineIfNeed();
        const bool through = y < 100;
        for (WzDocxRunText* run : {a, b}) {
            EXPECT_EQ(run->rProperty.underline, WzDocx_Underline_None);
            EXPECT_EQ(run->rProperty.strikethrough, through ? 1 : 0);
        }
        // The rejected underline is kept as a path; the strike consumes it.
        EXPECT_EQ(p->pathArray->count, through ? 0 : 1);
        p->release();
    }
}

TEST_F(PageDecorationsTest, OneLineMayUnderlineOneRunAndStrikeAnother)
{
    // Large text whose base line lies below the line, and small text over
    // the same stretch ending just above it.
    WzDocxRunText* big = addText(page, {"Big", 10, 50, 110, 0, 0, 40, 40});
    WzDocxRunText* small = addText(page, {"sm", 10, 50, 101, 1, 1, 10, 10});
    addLine(page, 10, 50, 102.5f, 0.5f);
    page->convertPathsForUnderLineIfNeed();
    EXPECT_EQ(big->rProperty.strikethrough, 1);
    EXPECT_EQ(big->rProperty.underline, WzDocx_Underline_None);
    EXPECT_EQ(small->rProperty.strikethrough, 0);
    EXPECT_EQ(small->rProperty.underline, WzDocx_Underline_Single);
    EXPECT_EQ(page->pathArray->count, 0);
}

// Text 12 high from x 10 to 50 on base line 100: glyph box y 90.4 .. 102.4.
const RunSpec kMarked = {"marked", 10, 50, 100, 0, 0, 12, 12};

// kMarked's glyphs span y 90.4 to 102.4, and the box spans 89 to 104 and x 10 to 50, enclosing
// them with 1.4 above and 1.6 below. Widening the box by 2.9 still counts as a highlight; widening
// it by 3 (8.5 to 51.5) does not. A box 100 high, a stroked box, or a stroked line elsewhere at
// the box's top y also rule the highlight out.
TEST_F(PageDecorationsTest, FilledBoxesAroundText)
{
    struct Case {
        const char* name;
        WzRect box;
        bool stroked;
        bool lineAtTop;  // a stroked line elsewhere at the box's top y
        bool highlight;
    } cases[] = {
        {"as wide, a little higher", {{10, 89}, {40, 15}}, false, false, true},
        {"wider by 2.9", {{9, 89}, {42.9f, 15}}, false, false, true},
        {"wider by 3", {{8.5f, 89}, {43, 15}}, false, false, false},
        {"100 high around one line", {{10, 40}, {40, 100}}, false, false, false},
        {"stroked box", {{10, 89}, {40, 15}}, true, false, false},
        {"a stroked line at its top edge elsewhere", {{10, 89}, {40, 15}}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* p = newPage();
        WzDocxRunText* run = addText(p, kMarked);
        pathtest::Paint paint = pathtest::fill(0xFFFF00);
        // The fill stays yellow; only the stroke flag changes per case.
        paint.stroked = c.stroked;
        addPath(p, pathtest::newRect(c.box, paint, 0));
        if (c.lineAtTop) {
            addPath(p, pathtest::newRun({{300, c.box.origin.y}, {400, c.box.origin.y}}, pathtest::stroke(1), 1));
        }
        p->convertPathsForHighLightIfNeed();
        EXPECT_EQ(run->rProperty.highlight, c.highlight);
        if (c.highlight) {
            // 0xFFFF00 at full opacity should arrive as red 255, green 255, blue 0, alpha 255.
            const WzDocx_Color yellow = {255, 255, 0, 255};
            EXPECT_EQ(run->rProperty.highlightColor.red, yellow.red);
            EXPECT_EQ(run->rProperty.highlightColor.green, yellow.green);
            EXPECT_EQ(run->rProperty.highlightColor.blue, yellow.blue);
            EXPECT_EQ(run->rProperty.highlightColor.alpha, yellow.alpha);
        }
        // The stray top line is never consumed; the box is removed only when it becomes a
        // highlight.
        EXPECT_EQ(p->pathArray->count, (c.lineAtTop ? 1 : 0) + (c.highlight ? 0 : 1));
        p->release();
    }
}

// A box filled and then framed by an outline of its own, drawn as two
// paths (a diagram's labelled box), stays a box: as a mark behind its
// words its fill shrank to the words' line and the frame stood empty.
TEST_F(PageDecorationsTest, AFilledBoxWithItsOwnOutlineStaysABox)
{
    // An outline within 0.9 of every edge is taken as the box's own frame and keeps the box a box.
    // One 2 off on a side, or the same size elsewhere, leaves the box free to highlight.
    const WzRect box = {{10, 89}, {40, 15}};
    struct Case {
        const char* name;
        WzRect outline;
        bool highlight;
    } cases[] = {
        {"outline on the box's edges", box, false},
        {"outline 0.9 off on every edge", {{9.1f, 88.1f}, {41.8f, 16.8f}}, false},
        {"outline 2 wider on each side", {{8, 89}, {44, 15}}, true},
        {"outline 2 higher on each side", {{10, 87}, {40, 19}}, true},
        {"outline of its size elsewhere", {{200, 89}, {40, 15}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* p = newPage();
        WzDocxRunText* run = addText(p, kMarked);
        addPath(p, pathtest::newRect(box, pathtest::fill(0x00DCFF), 0));
        addPath(p, pathtest::newRect(c.outline, pathtest::stroke(0.1f), 1));
        p->convertPathsForHighLightIfNeed();
        EXPECT_EQ(run->rProperty.highlight, c.highlight);
        // The stroked outline always remains; the filled box goes only when it marks the run.
        EXPECT_EQ(p->pathArray->count, c.highlight ? 1 : 2);
        p->release();
    }
}

// A filled box with another beside it, edge to edge and as high, is a cell
// of a bar of shaded cells (a slide's footer), which the table writer
// shades whole; only a box standing alone marks its words.
TEST_F(PageDecorationsTest, BoxesSideBySideAreCellsNotMarks)
{
    // The neighbour is the same 40 by 15 box shifted. One touching either side, even 0.4 across
    // and 0.3 down, makes both boxes cells. A 1-point gap, a doubled height or a place below does
    // not.
    struct Case {
        const char* name;
        WzRect neighbour;
        bool highlight;
    } cases[] = {
        {"a box touching its right edge", {{50, 89}, {40, 15}}, false},
        {"a box touching its left edge", {{-30, 89}, {40, 15}}, false},
        {"touching within half a point", {{50.4f, 89.3f}, {40, 15}}, false},
        {"one point apart", {{51, 89}, {40, 15}}, true},
        {"touching but twice as high", {{50, 89}, {40, 30}}, true},
        {"below it", {{10, 104}, {40, 15}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* p = newPage();
        WzDocxRunText* run = addText(p, kMarked);
        addPath(p, pathtest::newRect({{10, 89}, {40, 15}}, pathtest::fill(0xB3B3B3), 0));
        addPath(p, pathtest::newRect(c.neighbour, pathtest::fill(0xBFBFBF), 1));
        p->convertPathsForHighLightIfNeed();
        EXPECT_EQ(run->rProperty.highlight, c.highlight);
        EXPECT_EQ(p->pathArray->count, c.highlight ? 1 : 2);
        p->release();
    }
}

// The vertical line is 400 points below the box and shares no height with it, yet it still counts
// when its x is within 1 of the box's right edge at 50. So only the edge coordinate is compared,
// and 0.99 passes while exactly 1 fails.
TEST_F(PageDecorationsTest, StrokedBorderTestComparesEdgeCoordinatesOnly)
{
    WzDocxRunPath* box = addPath(page, pathtest::newRect({{10, 89}, {40, 15}}, pathtest::fill(0xFFFF00), 0));
    EXPECT_FALSE(page->isFilledRectangeFindStrokedBoarder(box));
    // A vertical line far away at the box's right edge x, 0.99 off.
    addPath(page, pathtest::newRun({{50.99f, 400}, {50.99f, 500}}, pathtest::stroke(1), 1));
    // The line is the second path added, so it sits at index 1.
    WzDocxRunPath* line = pathtest::at(page->pathArray, 1);
    ASSERT_EQ(line->runLineType, WzDocxRunLine_Vertical);
    // The bounding box is set by hand so that the tested x is exactly 50.99, whatever the path
    // builder produces.
    line->boundingBox = {{50.99f, 400}, {0, 100}};
    EXPECT_TRUE(page->isFilledRectangeFindStrokedBoarder(box));
    line->boundingBox = {{51, 400}, {0, 100}};  // exactly 1 off: no longer within
    EXPECT_FALSE(page->isFilledRectangeFindStrokedBoarder(box));
    // A filled line does not count; a line is no rectangle.
    EXPECT_FALSE(page->isFilledRectangeFindStrokedBoarder(line));
}

// The picture covers 100..200 on both axes, which puts "covered" inside it and "beside" far to the
// right. Text is removed only when the picture is drawn after it (9 against 5), its path ends in
// .jpg, and its alpha is above 0.6; 0.61 is enough, while a .PNG path is not.
TEST_F(PageDecorationsTest, TextUnderOpaquePictures)
{
    struct Case {
        const char* name;
        const char* path;
        float alpha;
        int imageIndex;  // the text is drawn at 5
        bool hidden;
    } cases[] = {
        {"opaque JPEG drawn after the text", "/tmp/a/photo.jpg", 1, 9, true},
        {"PNG", "/tmp/a/photo.PNG", 1, 9, false},
        {"drawn before the text", "/tmp/a/photo.jpg", 1, 2, false},
        {"alpha 0.6", "/tmp/a/photo.jpg", 0.6f, 9, false},
        {"alpha 0.61", "/tmp/a/photo.jpg", 0.61f, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* p = newPage();
        addText(p, {"covered", 110, 150, 120, 5, 0, 10, 10});
        addText(p, {"beside", 400, 440, 120, 6, 1, 10, 10});
        addImage(p, newImage({{100, 100}, {100, 100}}, c.imageIndex, c.path, c.alpha));
        p->filterAllRunTextArray();
        ASSERT_EQ(p->runTextArray->count, c.hidden ? 1 : 2);
        // When the covered run is dropped, "beside" is the only run left at index 0; otherwise it
        // stays second.
        EXPECT_STREQ(layouttest::textOf(layouttest::runIn(p->runTextArray, c.hidden ? 0 : 1)), "beside");
        p->release();
    }
}

// What an opaque box painted later covers whole is hidden on the page: it
// stays text, written hidden. Drawn before, see-through, darkening what is
// under it or covering part of the glyphs, the box leaves the text shown.
TEST_F(PageDecorationsTest, TextUnderALaterOpaqueBoxIsHidden)
{
    // Unlike pictures, boxes leave the run in the array and set vanish. The box spans 100..200 by
    // 100..140 over the run at 110..150. Cutting the box to 100..130 uncovers part of the word, so
    // nothing is hidden.
    struct Case {
        const char* name;
        WzRect box;
        int boxIndex;  // the text is drawn at 5
        float alpha;
        bool filled, darkens;
        bool hidden;
    } cases[] = {
        {"opaque box painted after the text", {{100, 100}, {100, 40}}, 9, 1, true, false, true},
        {"painted before the text", {{100, 100}, {100, 40}}, 2, 1, true, false, false},
        {"see-through", {{100, 100}, {100, 40}}, 9, 0.5f, true, false, false},
        {"darkening what lies under it", {{100, 100}, {100, 40}}, 9, 1, true, true, false},
        {"an outline only", {{100, 100}, {100, 40}}, 9, 1, false, false, false},
        {"covering the left half of the word", {{100, 100}, {30, 40}}, 9, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* p = newPage();
        WzDocxRunText* covered = addText(p, {"covered", 110, 150, 120, 5, 0, 10, 10});
        WzDocxRunText* beside = addText(p, {"beside", 400, 440, 120, 6, 1, 10, 10});
        pathtest::Paint paint = c.filled ? pathtest::fill(0xCCCCCC) : pathtest::stroke(1);
        paint.fillAlpha = c.alpha;
        WzDocxRunPath* box = addPath(p, pathtest::newRect(c.box, paint, c.boxIndex));
        // darkensBelow is set on the box's picture info after it is made, so each case can switch
        // it separately.
        box->getPictInfo()->darkensBelow = c.darkens;
        p->hideTextUnderLaterBoxes();
        ASSERT_EQ(p->runTextArray->count, 2);
        EXPECT_EQ(covered->rProperty.vanish, c.hidden);
        EXPECT_FALSE(beside->rProperty.vanish);
        // The box itself is never consumed by this pass.
        EXPECT_EQ(p->pathArray->count, 1);
        p->release();
    }
}

// The record's rectangle spans x 200..400, but the corners put the turned picture at x 290..310.
// So "beside", at 350..380, is inside the frame and kept, while "on", at 295..305, is inside the
// corners and dropped. The covered area therefore follows the corners, not the unturned frame.
TEST_F(PageDecorationsTest, TurnedPictureHidesOnlyWhatLiesInsideIt)
{
    // A picture 200 wide and 20 high turned by 90 degrees about (300, 300):
    // its record's rectangle is the unturned frame (200 .. 400 across), the
    // picture itself stands from y 200 to 400 between x 290 and 310.
    WzDocxRunImage* image = newImage({{200, 290}, {200, 20}}, 9, "/tmp/turned.jpg");
    image->pictInfo->rotation = 90;
    image->pictInfo->corners[0] = {310, 200};
    image->pictInfo->corners[1] = {310, 400};
    image->pictInfo->corners[2] = {290, 400};
    image->pictInfo->corners[3] = {290, 200};
    addImage(page, image);
    addText(page, {"beside", 350, 380, 306, 1, 0, 10, 10});  // in the frame, beside the picture
    addText(page, {"on", 295, 305, 306, 2, 1, 10, 10});      // on the picture
    page->filterAllRunTextArray();
    ASSERT_EQ(page->runTextArray->count, 1);
    EXPECT_STREQ(layouttest::textOf(layouttest::runIn(page->runTextArray, 0)), "beside");
}

TEST_F(PageDecorationsTest, TextBoxFromRuns)
{
    // A null or empty array yields no box and, as the check below shows, leaves the page's z-index
    // counter untouched.
    EXPECT_EQ(WzDocxPage::NewTextBoxWithRunTextArray(nullptr, page), nullptr);
    WzArray* none = new WzArray();
    EXPECT_EQ(WzDocxPage::NewTextBoxWithRunTextArray(none, page), nullptr);
    none->release();
    EXPECT_EQ(page->nextTextBoxZIndex, WzDocxPage::kFirstTextBoxZIndex);

    WzArray* runs = layouttest::newArrayTaking({layouttest::newRun({"A", 20, 40, 60, 7, 3, 30, 30})});
    WzDocxRunTextBox* box = WzDocxPage::NewTextBoxWithRunTextArray(runs, page);
    ASSERT_NE(box, nullptr);
    // The box takes its pdfScanIndex, 7, from its run, and its z-index from the page's counter,
    // which then goes up by one.
    EXPECT_EQ(box->pdfScanIndex, 7);
    EXPECT_EQ(box->pictZIndex, WzDocxPage::kFirstTextBoxZIndex);
    EXPECT_EQ(page->nextTextBoxZIndex, WzDocxPage::kFirstTextBoxZIndex + 1);
    const WzRect r = box->getPictInfo()->textBoxRect();
    EXPECT_FLOAT_EQ(r.origin.x, 18);
    EXPECT_FLOAT_EQ(r.origin.y, 60 - 24 - 2);
    EXPECT_FLOAT_EQ(r.size.width, 24);
    EXPECT_FLOAT_EQ(r.size.height, 34);
    EXPECT_FLOAT_EQ(box->getPictInfo()->rotation, 0);

    // The letter is written once, inside the box.
    std::string xml = CaptureDocxXML([&](WzXMLFileWriter* w) { box->writeWithXMLWriter(w); });
    // The first and last matches are the same offset, so the letter is written at most once; the
    // next check shows it is written at all.
    EXPECT_EQ(xml.find("<w:t>A</w:t>"), xml.rfind("<w:t>A</w:t>"));
    EXPECT_NE(xml.find("<w:t>A</w:t>"), std::string::npos);
    std::string report;
    // The box XML is wrapped in a paragraph so that validateBody sees a complete body fragment.
    EXPECT_TRUE(DocxFragmentCheck::validateBody("<w:p>" + xml + "</w:p>", &report)) << report;
    box->release();
    runs->release();
}

TEST_F(PageDecorationsTest, TextBoxGroupsDropDuplicatesAndBlanks)
{
    // These options are installed in the shared manager for the grouping call and the old pointer
    // is put back afterwards, since the manager is shared by every test.
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();  // blank runs are removed
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
    WzDocxManager::SharedInstance()->options = &options;

    WzArray* runs = layouttest::newArrayTaking({
        layouttest::newRun({"Start", 10, 40, 100, 0, 0}),
        layouttest::newRun({"Start", 10, 40, 100, 1, 1}),  // overprinted
        layouttest::newRun({" ", 300, 303, 300, 2, 2}),
        layouttest::newRun({"End", 10, 30, 500, 3, 3}),
    });
    // Picked before the call, because the call removes runs from this array and reorders what is
    // left.
    WzDocxRunText* survivor = layouttest::runIn(runs, 1);
    // The two "Start" runs overlap, so one copy is dropped and the kept one is marked bold. The
    // blank run is removed. "Start" at y 100 and "End" at y 500 end up in separate groups, giving
    // 2.
    WzArray* groups = WzDocxPage::CreateTextboxArrayWithRunTextArray(runs);
    ASSERT_EQ(groups->count, 2);
    EXPECT_EQ(static_cast<WzArray*>(groups->objectAtIndex(0))->objectAtIndex(0), survivor);
    EXPECT_TRUE(survivor->rProperty.bold);
    ASSERT_EQ(runs->count, 2);
    EXPECT_EQ(layouttest::runIn(runs, 0), survivor);
    // The surviving runs are renumbered from 0, in their new order.
    EXPECT_EQ(survivor->pdfScanIndex, 0);
    EXPECT_EQ(layouttest::runIn(runs, 1)->pdfScanIndex, 1);
    groups->release();
    runs->release();
    WzDocxManager::SharedInstance()->options = saved;
}

// Each mark has its own path: a line under "under", a line through "struck" and a green box behind
// "marked". processPDFPage must consume all three paths and leave only run properties.
TEST_F(PageDecorationsTest, DecoratedWordsWriteTheirPropertiesAndTheLinesAreGone)
{
    WzDocxRunText* under = addText(page, {"under", 10, 50, 100, 0, 0, 10, 10});
    WzDocxRunText* struck = addText(page, {"struck", 60, 100, 100, 1, 1, 10, 10});
    WzDocxRunText* marked = addText(page, {"marked", 110, 150, 100, 2, 2, 12, 12});
    addLine(page, 10, 50, 102.5f, 0.5f, 0, 3);
    addLine(page, 60, 100, 97, 0.5f, 0, 4);
    addPath(page, pathtest::newRect({{110, 89}, {40, 15}}, pathtest::fill(0x00FF00), 5));
    page->processPDFPage(false);
    EXPECT_EQ(page->pathArray->count, 0);
    std::string xml = CaptureDocxXML([&](WzXMLFileWriter* w) {
        w->writeStartElementWithNamespace(gl_namespace_xmlns_w, "p");
        for (WzDocxRunText* run : {under, struck, marked}) run->writeWithXMLWriter(w);
        w->writeEndElement();
    });
    EXPECT_NE(xml.find("<w:u "), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:strike"), std::string::npos) << xml;
    // Either a highlight element or shading passes, so the check does not depend on how the mark
    // is written.
    EXPECT_TRUE(xml.find("<w:highlight") != std::string::npos || xml.find("<w:shd") != std::string::npos) << xml;
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(xml, &report)) << report;
}

}  // namespace
