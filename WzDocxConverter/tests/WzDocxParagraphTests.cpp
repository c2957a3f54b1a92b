#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "RunTextLayoutTestSupport.h"
#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxImageInfo.h"
#include "WzDocxParagraph.h"
#include "WzDocxPage.h"
#include "WzDocxRunImage.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunTab.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxRunTextPath.h"
#include "WzDocxTable.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

class ParagraphTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// A new array (owned by the caller) of the lines, whose references pass to it.
WzArray* newLines(const std::vector<WzDocxRunTextLine*>& lines) {
    WzArray* array = new WzArray();
    for (WzDocxRunTextLine* line : lines) {
        array->addObject(line);
        line->release();
    }
    return array;
}

// A run with its blank width set: `blank` points.
WzDocxRunText* newBlankRun(const RunSpec& spec, float blank) {
    WzDocxRunText* run = newRun(spec);
    run->spaceWidth = blank;
    run->standardSpaceWidth = blank;
    return run;
}

// A new paragraph of `lines` (taken over) in the column (0, 0, 500, 700).
WzDocxParagraph* newParagraph(const std::vector<WzDocxRunTextLine*>& lines, float before, float height,
                              float after, WzDocx_PPr_JC jc = WzDocx_PPr_JC_Left,
                              WzRect column = {{0, 0}, {500, 700}}) {
    WzArray* array = newLines(lines);
    WzDocxParagraph* paragraph = new WzDocxParagraph(array, before, height, after, column, jc,
                                                     WzDocxUtilities::defaultSectPropertyHiden());
    array->release();
    return paragraph;
}

WzArray* groupOf(WzDocxParagraph* paragraph, int i) {
    return static_cast<WzArray*>(paragraph->writeRunArray->objectAtIndex(i));
}

// A new paragraph with text whose one group to write holds the two runs,
// whose references pass to it.
WzDocxParagraph* newOneGroupParagraph(WzDocxRun* first, WzDocxRun* second) {
    WzDocxParagraph* paragraph = new WzDocxParagraph();
    WzArray* group = WzArray::NewArrayWithObjects(first, second);
    first->release();
    second->release();
    paragraph->writeRunArray->addObject(group);
    group->release();
    paragraph->paragraphText->appendChars("x");
    return paragraph;
}

std::string xmlOf(WzDocxParagraph* paragraph) {
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { paragraph->writeWithXMLWriter(writer); });
}

void expectValid(const std::string& body) {
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report << body;
}

// ----- Paragraph properties ---------------------------------------------------

TEST_F(ParagraphTest, TwoLinesTakeAnExactLineOnHalfPointsAndTheRestBefore) {
    // Line frames 12 high; bottoms 13.9 apart; 30.2 measured in all.
    WzDocxParagraph* paragraph = newParagraph({newLine({newRun({"first", 10, 60, 100, 0, 0, 12, 12})}),
                                               newLine({newRun({"second", 10, 70, 113.9f, 5, 5, 12, 12})})},
                                              2.0f, 28.2f, 3.0f);
    EXPECT_EQ(paragraph->writeRunArray->count, 2);
    EXPECT_NEAR(paragraph->pProperty.spacing.before, 2.2f, 1e-4);
    EXPECT_FLOAT_EQ(paragraph->pProperty.spacing.line, 14);
    EXPECT_STREQ(paragraph->pProperty.spacing.lineRule, "exact");
    EXPECT_FLOAT_EQ(paragraph->pProperty.spacing.after, 3);
    paragraph->release();
}

// A word processor sets a line of exact height with its base line four
// fifths of the way down, whatever its text: a drawing anchored to the
// paragraph is measured from the top of that line, or it lands too high
// under a line taller than its words (too low under a shorter one).
TEST_F(ParagraphTest, ADrawingIsPlacedFromWhereTheParagraphsFirstLineStarts) {
    // Base lines at 100 and 113.9, glyph boxes 12 high from 90.4; lines of 14
    // and 2.2 before the paragraph.
    WzDocxParagraph* two = newParagraph({newLine({newRun({"first", 10, 60, 100, 0, 0, 12, 12})}),
                                         newLine({newRun({"second", 10, 70, 113.9f, 5, 5, 12, 12})})},
                                        2.0f, 28.2f, 3.0f);
    // One line set in its own height.
    WzDocxParagraph* one = newParagraph({newLine({newRun({"word", 40, 80, 100, 0, 0, 12, 12})})}, 2, 10, 4);
    struct Case {
        WzDocxParagraph* paragraph;
        const char* lineRule;
        double wantTop;
    } cases[] = {
        {two, "exact", 100 - 0.8 * 14 - 2.2},
        {two, "atLeast", 90.4 - 2.2},  // the line grows to its text: from the text's top
        {one, "exact", 100 - 0.8 * 12 - 2},
    };
    for (const Case& c : cases) {
        std::snprintf(c.paragraph->pProperty.spacing.lineRule, sizeof c.paragraph->pProperty.spacing.lineRule, "%s",
                      c.lineRule);
        WzDocxRunPict* drawing = new WzDocxRunPict();
        drawing->anchorParagraph = c.paragraph;
        double top = 0;
        EXPECT_TRUE(drawing->anchorTop(&top));
        EXPECT_NEAR(top, c.wantTop, 1e-4) << c.lineRule;
        drawing->release();
    }
    two->release();
    one->release();
}

// The spacing puts a line's words at the foot of an exact line taller than
// they are; a word processor sets them four fifths of the way down. Only a
// difference of a point or more moves them: a fifth of the line less their
// descent.
TEST_F(ParagraphTest, WordsOfLinesFarTallerThanThemMoveDownToTheWordProcessorsBaseLine) {
    // Glyph boxes 12 high with a descent of 2.4.
    WzDocxParagraph* wide = newParagraph({newLine({newRun({"first", 10, 60, 100, 0, 0, 12, 12})}),
                                          newLine({newRun({"second", 10, 70, 130, 5, 5, 12, 12})})},
                                         20.0f, 42.0f, 0.0f);
    WzDocxParagraph* close = newParagraph({newLine({newRun({"first", 10, 60, 100, 0, 0, 12, 12})}),
                                           newLine({newRun({"second", 10, 70, 114, 5, 5, 12, 12})})},
                                          2.0f, 26.0f, 0.0f);
    WzDocxParagraph* one = newParagraph({newLine({newRun({"word", 40, 80, 100, 0, 0, 12, 12})})}, 2, 12, 4);
    struct Case {
        WzDocxParagraph* paragraph;
        const char* lineRule;
        float wantDrop;
    } cases[] = {
        {wide, "exact", 0.2f * 30 - 2.4f},
        {wide, "atLeast", 0},  // the line grows to its words, which sit at its foot
        {close, "exact", 0},   // 0.4 points
        {one, "exact", 0},     // a line as tall as its words
    };
    EXPECT_FLOAT_EQ(wide->pProperty.spacing.line, 30);
    for (const Case& c : cases) {
        std::snprintf(c.paragraph->pProperty.spacing.lineRule, sizeof c.paragraph->pProperty.spacing.lineRule, "%s",
                      c.lineRule);
        EXPECT_NEAR(c.paragraph->exactLineDrop(), c.wantDrop, 1e-4) << c.lineRule << " " << c.paragraph->pProperty.spacing.line;
    }
    wide->release();
    close->release();
    one->release();
}

TEST_F(ParagraphTest, ThreeLinesTakeTheirLineOnQuarterPoints) {
    // Bottoms 12 and 15.1 apart: an average of 13.55 on a quarter-point grid.
    WzDocxParagraph* paragraph = newParagraph({newLine({newRun({"a", 10, 60, 100, 0, 0, 12, 12})}),
                                               newLine({newRun({"b", 10, 60, 112, 5, 5, 12, 12})}),
                                               newLine({newRun({"c", 10, 60, 127.1f, 9, 9, 12, 12})})},
                                              0, 45, 0);
    EXPECT_FLOAT_EQ(paragraph->pProperty.spacing.line, 13.5f);
    EXPECT_FLOAT_EQ(paragraph->averageSpacingLineWithRunTextLines(), 13.55f);
    paragraph->release();
}

TEST_F(ParagraphTest, OneLineTakesItsSpacingFromTheMeasures) {
    struct Case {
        float before, height, after;
        float wantBefore, wantLine, wantAfter;
    } cases[] = {
        {0.3f, 0.5f, 4, 0, 1, 0},     // under a point measured: line 1, no spacing
        {2, 8, 4, 2, 8, 4},           // frame taller than the measure keeps the height
        {2, 10, 4, 2, 12, 2},         // frame 12 in 12: the line, after less the excess
    };
    for (const Case& c : cases) {
        WzDocxParagraph* paragraph = newParagraph({newLine({newRun({"word", 40, 80, 100, 0, 0, 12, 12})})},
                                                  c.before, c.height, c.after, WzDocx_PPr_JC_Left,
                                                  {{25, 0}, {400, 700}});
        EXPECT_FLOAT_EQ(paragraph->pProperty.spacing.before, c.wantBefore) << c.height;
        EXPECT_FLOAT_EQ(paragraph->pProperty.spacing.line, c.wantLine) << c.height;
        EXPECT_FLOAT_EQ(paragraph->pProperty.spacing.after, c.wantAfter) << c.height;
        EXPECT_FLOAT_EQ(paragraph->pProperty.ind.left, 15) << c.height;
        EXPECT_FALSE(paragraph->isCanIgnore());
        paragraph->release();
    }
}

// A line whose frame reaches into the next one's (a fraction's numerator
// and denominator in a line of text at the page's pitch) has a negative
// space after, which a word processor cannot take: written as none, it
// moved every line below down (three such lines on a page, 2.4 points).
// The overlap comes off the line, down to its type's size, then off the
// space before; the paragraph still covers what the page gives it.
TEST_F(ParagraphTest, AnOverlapWithTheNextLineComesOffTheLineThenTheSpaceBefore) {
    struct Case {
        const char* name;
        float frame;  // height of the line's glyph boxes; the type is 10 points
        int lines;    // 12 points apart
        float before, height, after;
        float wantBefore, wantLine;
        bool coversAll;  // whether line and spacing take the whole overlap
    } cases[] = {
        {"a fraction's line", 14.3f, 1, 0, 14.3f, -0.8f, 0, 13.5f, true},
        {"a line at its type's size", 10, 1, 2, 10, -0.8f, 1.2f, 10, true},
        {"more than line and space before give", 10.5f, 1, 0.3f, 10.5f, -1, 0, 10, false},
        {"lines at their pitch", 10, 2, 4, 22, -0.8f, 1.2f, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WzDocxRunTextLine*> lines;
        for (int k = 0; k < c.lines; ++k)
            lines.push_back(newLine({newRun({"word", 40, 80, 100 + 12.0f * float(k), k, k, 10, c.frame})}));
        WzDocxParagraph* paragraph = newParagraph(lines, c.before, c.height, c.after);
        const WzDocx_PPr_Spacing& spacing = paragraph->pProperty.spacing;
        EXPECT_NEAR(spacing.before, c.wantBefore, 1e-4);
        EXPECT_NEAR(spacing.line, c.wantLine, 1e-4);
        EXPECT_FLOAT_EQ(spacing.after, 0);
        if (c.coversAll) {
            EXPECT_NEAR(spacing.before + float(c.lines) * spacing.line, c.before + c.height + c.after, 1e-4);
        }
        paragraph->release();
    }
}

TEST_F(ParagraphTest, OwnRunPropertiesComeFromTheLastTextRunAndTheFirstRunIsTheLastRunText) {
    WzDocxRunText* small = newRun({"small", 10, 40, 100, 0, 0, 8, 10});
    WzDocxRunText* large = newRun({"large", 40.5f, 80, 100, 5, 5, 14, 10});
    WzDocxParagraph* paragraph = newParagraph({newLine({small, large})}, 0, 12, 0);
    EXPECT_FLOAT_EQ(paragraph->rProperty.sz, 14);
    ASSERT_NE(paragraph->lastRunText(), nullptr);
    EXPECT_STREQ(textOf(paragraph->lastRunText()), "small");
    EXPECT_STREQ(paragraph->firstWord->UTF8String(), "small");
    EXPECT_FLOAT_EQ(paragraph->contentFrame.origin.x, 10);
    EXPECT_FLOAT_EQ(paragraph->contentFrame.size.width, 70);
    EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "smalllarge");
    paragraph->release();
}

TEST_F(ParagraphTest, AParagraphFilledLaterHasNoRunsToWriteUntilItsRunsAreGathered) {
    WzDocxParagraph* paragraph = new WzDocxParagraph();
    WzArray* runs = newArrayTaking({newRun({"boxed", 0, 30, 50, 0, 0, 10, 10})});
    paragraph->addRunTextArray(runs);
    runs->release();
    paragraph->resolvePProperty();
    EXPECT_FLOAT_EQ(paragraph->pProperty.spacing.line, 12);
    EXPECT_EQ(paragraph->lastRunText(), nullptr);
    paragraph->convertToWriteRunArrayFloatRunPict();
    ASSERT_EQ(paragraph->writeRunArray->count, 1);
    EXPECT_EQ(groupOf(paragraph, 0)->count, 1);
    EXPECT_EQ(paragraph->collectAllRunTextArray()->count, 1);
    paragraph->release();
}

TEST_F(ParagraphTest, ACopySharesItsLines) {
    WzDocxParagraph* paragraph = newParagraph({newLine({newRun({"shared", 0, 30, 50, 0, 0, 10, 10})})}, 0, 12, 0);
    WzDocxParagraph* copy = paragraph->copy();
    EXPECT_EQ(copy->lineArray, paragraph->lineArray);
    EXPECT_EQ(copy->firstWord, paragraph->firstWord);
    EXPECT_FLOAT_EQ(copy->pProperty.spacing.line, paragraph->pProperty.spacing.line);
    copy->release();
    paragraph->release();
}

TEST_F(ParagraphTest, IgnorableOnlyWithoutLineRunsOrPictures) {
    WzDocxParagraph* paragraph = new WzDocxParagraph(nullptr);
    EXPECT_FALSE(paragraph->isCanIgnore());  // line 12
    EXPECT_TRUE(paragraph->isParagraphBlankText());
    paragraph->setSpaceLine(1);
    EXPECT_TRUE(paragraph->isCanIgnore());

    WzDocxRunImage* image = new WzDocxRunImage();
    paragraph->insertRunPict(image);  // no info: anchored, not added
    EXPECT_EQ(image->anchorParagraph, paragraph);
    ASSERT_EQ(paragraph->writeRunArray->count, 1);
    EXPECT_EQ(groupOf(paragraph, 0)->count, 0);
    EXPECT_TRUE(paragraph->isCanIgnore());

    image->pictInfo = new WzDocxImageInfo();
    image->pictInfo->displayX = 30;
    image->pictInfo->displayY = 40;
    paragraph->contentFrame = {{10, 15}, {2, 2}};
    paragraph->insertRunPict(image);
    EXPECT_EQ(groupOf(paragraph, 0)->count, 1);
    EXPECT_FLOAT_EQ(image->anchorOffset.x, 20);
    EXPECT_FLOAT_EQ(image->anchorOffset.y, 25);
    EXPECT_FALSE(paragraph->isCanIgnore());
    image->release();
    paragraph->release();
}

TEST_F(ParagraphTest, BlankParagraphsFillTheGapWithTheirLastTakingTheRest) {
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();  // size 12
    WzRect column = {{20, 0}, {300, 700}};
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();

    WzArray* three = WzDocxParagraph::BlankParagraphs(40, 10, 5, 6, WzDocx_PPr_JC_Center, rPr, sectPr, 100, column);
    ASSERT_EQ(three->count, 3);
    float lines[] = {12, 12, 16};
    for (int i = 0; i < 3; ++i) {
        auto* p = static_cast<WzDocxParagraph*>(three->objectAtIndex(i));
        EXPECT_FLOAT_EQ(p->pProperty.spacing.line, lines[i]);
        EXPECT_FLOAT_EQ(p->contentFrame.origin.x, 25);
        EXPECT_FLOAT_EQ(p->contentFrame.origin.y, 100 + 12 * i);
        EXPECT_FLOAT_EQ(p->contentFrame.size.width, 2);
        EXPECT_FLOAT_EQ(p->contentFrame.size.height, lines[i]);
        EXPECT_FLOAT_EQ(p->yHeight, 12);
        EXPECT_EQ(p->pProperty.jc, WzDocx_PPr_JC_Center);
        EXPECT_FLOAT_EQ(p->pProperty.ind.right, 6);
    }
    three->release();

    WzArray* one = WzDocxParagraph::BlankParagraphs(15, 10, 0, 0, WzDocx_PPr_JC_Left, rPr, sectPr, 0, column);
    ASSERT_EQ(one->count, 1);
    EXPECT_FLOAT_EQ(static_cast<WzDocxParagraph*>(one->firstObject())->pProperty.spacing.line, 15);
    one->release();

    WzArray* none = WzDocxParagraph::BlankParagraphs(NAN, 10, 0, 0, WzDocx_PPr_JC_Left, rPr, sectPr, 0, column);
    EXPECT_EQ(none->count, 0);
    none->release();
    none = WzDocxParagraph::BlankParagraphs(INFINITY, 10, 0, 0, WzDocx_PPr_JC_Left, rPr, sectPr, 0, column);
    EXPECT_EQ(none->count, 0);
    none->release();

    WzArray* many = WzDocxParagraph::BlankParagraphs(1e6f, 10, 0, 0, WzDocx_PPr_JC_Left, rPr, sectPr, 0, column);
    ASSERT_EQ(many->count, 1000);
    auto* last = static_cast<WzDocxParagraph*>(many->lastObject());
    EXPECT_FLOAT_EQ(last->pProperty.spacing.line, 1e6f - 999 * 12);
    many->release();
}

// ----- Runs to write ----------------------------------------------------------

struct GapCase {
    const char* name;
    const char* left;
    const char* right;
    float gap;
    float blank;
    int lines;  // lines in the paragraph
    const char* wantText;
    float wantLeftSpacing;
    float wantRightSpacing;
    int wantGroupRuns;
};

TEST_F(ParagraphTest, GapsBecomeSpacingBlanksOrTabs) {
    GapCase cases[] = {
        {"close", "ab", "cd", 0.6f, 6, 1, "abcd", 0.3f, 0.3f, 2},
        {"blank already there", "ab ", "cd", 5, 6, 1, "ab cd", 5, 0, 2},
        {"blank appended", "ab", "cd", 5, 6, 1, "ab cd", 5 - 6, 0, 2},
        {"single character", "a", "b", 2, 6, 1, "ab", 2, 0, 2},
        {"single character before a word", "x", "10", 2, 6, 1, "x 10", 2 - 6, 0, 2},
        // Arabic is not letter-spaced: a lone letter drawn apart from the
        // next is a word of its own, read from the right.
        {"single Arabic letters", "\u0649", "\u0628", 2, 6, 1, "\u0628 \u0649", 2 - 6, 0, 2},
        {"wide gap in one line", "Name", "Value", 40, 6, 1, "Name\tValue", 0, 0, 3},
        {"wide gap among lines", "Name", "Value", 40, 6, 2, "Name Value", 40 - 6, 0, 2},
        {"Cyrillic word gap", "\xD0\xB4\xD0\xB0", "\xD0\xBD\xD0\xB5\xD1\x82", 3, 2.5f, 1,
         "\xD0\xB4\xD0\xB0 \xD0\xBD\xD0\xB5\xD1\x82", 3 - 2.5f, 0, 2},
        {"Greek word gap", "\xCE\xBA\xCE\xB1\xCE\xB9", "\xCE\xB1\xCE\xBB\xCE\xBB\xCE\xAC", 3, 2.5f, 1,
         "\xCE\xBA\xCE\xB1\xCE\xB9 \xCE\xB1\xCE\xBB\xCE\xBB\xCE\xAC", 3 - 2.5f, 0, 2},
        {"CJK gap", "\xE4\xB8\xAD\xE6\x96\x87", "\xE6\x96\x87\xE5\xAD\x97", 3, 2.5f, 1,
         "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE5\xAD\x97", 3, 0, 2},
        // A Latin word beside CJK text keeps its word spaces, whichever
        // script the rest of its run is in.
        {"Latin after CJK in one run", "\xE6\x9B\xB4\xE6\x96\xB0\xE3\x80\x82" "apt", "update", 3, 2.5f, 1,
         "\xE6\x9B\xB4\xE6\x96\xB0\xE3\x80\x82" "apt update", 3 - 2.5f, 0, 2},
        {"CJK after Latin", "update", "\xE5\x8F\x82\xE7\x85\xA7\xE3\x80\x82", 3, 2.5f, 1,
         "update \xE5\x8F\x82\xE7\x85\xA7\xE3\x80\x82", 3 - 2.5f, 0, 2},
        {"Latin after CJK", "\xE5\x8F\x82\xE7\x85\xA7", "apt", 3, 2.5f, 1,
         "\xE5\x8F\x82\xE7\x85\xA7 apt", 3 - 2.5f, 0, 2},
    };
    for (const GapCase& c : cases) {
        WzDocxRunText* left = newBlankRun({c.left, 0, 40, 100, 0, 0, 10, 10}, c.blank);
        WzDocxRunText* right = newBlankRun({c.right, 40 + c.gap, 80 + c.gap, 100, 5, 5, 10, 10}, c.blank);
        // A blank added behind a run is as wide as its blank.
        left->spaceWidth = c.blank;
        std::vector<WzDocxRunTextLine*> lines = {newLine({left, right})};
        if (c.lines == 2) lines.push_back(newLine({newRun({"below", 0, 30, 114, 9, 9, 10, 10})}));
        WzDocxParagraph* paragraph = newParagraph(lines, 0, 12.0f * c.lines, 0);
        std::string text = paragraph->paragraphText->UTF8String();
        if (c.lines == 2) text = text.substr(0, text.size() - 5);
        EXPECT_EQ(text, c.wantText) << c.name;
        WzArray* group = groupOf(paragraph, 0);
        ASSERT_EQ(group->count, c.wantGroupRuns) << c.name;
        EXPECT_NEAR(left->textSpacing, c.wantLeftSpacing, 1e-5) << c.name;
        EXPECT_NEAR(right->textSpacing, c.wantRightSpacing, 1e-5) << c.name;
        if (c.wantGroupRuns == 3) {
            auto* tab = dynamic_cast<WzDocxRunTab*>(group->objectAtIndex(1));
            ASSERT_NE(tab, nullptr) << c.name;
            EXPECT_FLOAT_EQ(tab->tabPosition, 40 + c.gap);
        }
        paragraph->release();
    }
}

TEST_F(ParagraphTest, AGapWhereThePageDrewABlankIsAWordSpace) {
    // Gaps narrower than a third of a blank, and between ideographs gaps
    // narrower than half the type size: spacing, unless a blank glyph was
    // drawn there (and taken out of the line).
    const struct {
        const char* left;
        const char* right;
        float gap;
    } cases[] = {
        {"A", "test", 0.8f},
        {"word", "test", 0.8f},
        {"\xE7\xAC\xAC\xE4\xB8\x89\xE7\xAB\xA0", "\xE7\x94\xA8\xE6\x88\xB7", 4.5f},
    };
    for (bool blankBehind : {false, true}) {
        for (const auto& c : cases) {
            WzDocxRunText* a = newBlankRun({c.left, 0, 40, 100, 0, 0, 10, 10}, 6);
            WzDocxRunText* b = newBlankRun({c.right, 40 + c.gap, 80, 100, 5, 5, 10, 10}, 6);
            a->blankBehind = blankBehind;
            WzDocxParagraph* paragraph = newParagraph({newLine({a, b})}, 0, 12, 0);
            EXPECT_EQ(paragraph->paragraphText->UTF8String(),
                      std::string(c.left) + (blankBehind ? " " : "") + c.right)
                << c.left << " blank behind " << blankBehind;
            paragraph->release();
        }
    }
}

// A word of fixed-pitch code (each letter as wide as its blank, 6 points)
// and the text after it (2.5): a gap of a word space in the text's blank
// parts them, though under a third of the code's blank; a smaller run after
// the code is no word.
TEST_F(ParagraphTest, AWordSpaceAfterCodeIsMeasuredByTheTextsBlank) {
    const struct {
        const char* what;
        float rightSize, rightBlank, gap;
        const char* want;
    } cases[] = {
        {"text after code", 10, 2.5f, 1.96f, "use declaration"},
        {"text close after code", 10, 2.5f, 0.6f, "usedeclaration"},
        {"text of the code's blank", 10, 6, 1.96f, "usedeclaration"},
        {"a smaller run after code", 7, 1.75f, 1.5f, "usedeclaration"},
    };
    // After a proportional word ("the", 9 points for three letters) the
    // word's own blank decides, as before.
    {
        WzDocxRunText* word = newBlankRun({"the", 0, 9, 100, 0, 0, 10, 10}, 6);
        WzDocxRunText* text = newBlankRun({"declaration", 10.96f, 60, 100, 5, 5, 10, 10}, 2.5f);
        WzDocxParagraph* paragraph = newParagraph({newLine({word, text})}, 0, 12, 0);
        EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "thedeclaration");
        paragraph->release();
    }
    for (const auto& c : cases) {
        WzDocxRunText* code = newBlankRun({"use", 0, 18, 100, 0, 0, 10, 10}, 6);
        WzDocxRunText* text = newBlankRun({"declaration", 18 + c.gap, 60, 100, 5, 5, c.rightSize, c.rightSize}, c.rightBlank);
        WzDocxParagraph* paragraph = newParagraph({newLine({code, text})}, 0, 12, 0);
        EXPECT_EQ(paragraph->paragraphText->UTF8String(), std::string(c.want)) << c.what;
        paragraph->release();
    }
}

TEST_F(ParagraphTest, ABlankTakenOutOfALineIsNotedOnTheRunBeforeIt) {
    WzArray* runs = new WzArray();
    const RunSpec specs[] = {{"A", 0, 8, 100, 0, 0, 10, 10}, {" ", 8, 9, 100, 1, 1, 10, 10},
                             {"test", 9, 30, 100, 2, 2, 10, 10}, {"end", 40, 60, 100, 3, 3, 10, 10}};
    std::vector<WzDocxRunText*> made;
    for (const RunSpec& spec : specs) {
        made.push_back(newRun(spec));
        runs->addObject(made.back());
        made.back()->release();
    }
    WzArray* blanks = new WzArray();
    WzArray* lines = WzDocxPage::CollectRunTextLines(runs, true, blanks);
    EXPECT_EQ(blanks->count, 1);
    EXPECT_TRUE(made[0]->blankBehind);
    EXPECT_FALSE(made[2]->blankBehind);
    EXPECT_FALSE(made[3]->blankBehind);
    lines->release();
    blanks->release();
    runs->release();
}

TEST_F(ParagraphTest, ABlankSplitOffARunOfSeveralPositionsJoinsTheLine) {
    WzDocxRunText* left = newBlankRun({"ab", 0, 40, 100, 0, 0, 10, 10}, 6);
    left->pdfScanIndexCount = 2;
    WzDocxRunText* right = newBlankRun({"cd", 45, 80, 100, 5, 5, 10, 10}, 6);
    WzDocxRunTextLine* line = newLine({left, right});
    line->retain();
    WzDocxParagraph* paragraph = newParagraph({line}, 0, 12, 0);
    EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "ab cd");
    ASSERT_EQ(line->runTextArray->count, 3);
    EXPECT_STREQ(textOf(runIn(line->runTextArray, 1)), " ");
    EXPECT_EQ(groupOf(paragraph, 0)->count, 3);
    // Converting again finds the blank in place and writes the same text.
    paragraph->convertToWriteRunArray(paragraph->lineArray);
    EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "ab cd");
    EXPECT_EQ(line->runTextArray->count, 3);
    line->release();
    paragraph->release();
}

TEST_F(ParagraphTest, AnOverlappingRunInTheSameStyleIsFoldedInOnceAndLeavesTheLine) {
    WzDocxRunText* left = newBlankRun({"bold", 0, 40, 100, 0, 0, 10, 10}, 2.5f);
    WzDocxRunText* over = newBlankRun({"bold", 1, 41, 100, 5, 5, 10, 10}, 2.5f);
    WzDocxRunText* next = newBlankRun({"x", 41.5f, 50, 100, 9, 9, 10, 10}, 2.5f);
    WzDocxRunTextLine* line = newLine({left, over, next});
    line->retain();
    ASSERT_EQ(line->runTextArray->count, 3);
    WzDocxParagraph* paragraph = newParagraph({line}, 0, 12, 0);
    std::string first = paragraph->paragraphText->UTF8String();
    EXPECT_EQ(groupOf(paragraph, 0)->count, 2);
    EXPECT_EQ(line->runTextArray->count, 2);
    paragraph->convertToWriteRunArray(paragraph->lineArray);
    EXPECT_EQ(std::string(paragraph->paragraphText->UTF8String()), first);
    std::string written = CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
    EXPECT_EQ(written, "\n" + first);
    line->release();
    paragraph->release();
}

TEST_F(ParagraphTest, AnOverlappingRunInAnotherStyleKeepsItsPlaceWithTheGapAsSpacing) {
    WzDocxRunText* left = newBlankRun({"ab", 0, 40, 100, 0, 0, 10, 10}, 2.5f);
    WzDocxRunText* over = newBlankRun({"cd", 5, 45, 100, 5, 5, 10, 10}, 2.5f);
    over->rProperty.bold = true;
    WzDocxParagraph* paragraph = newParagraph({newLine({left, over})}, 0, 12, 0);
    EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "abcd");
    EXPECT_EQ(groupOf(paragraph, 0)->count, 2);
    EXPECT_FLOAT_EQ(over->textSpacing, -35);
    paragraph->release();
}

TEST_F(ParagraphTest, RunsOnOtherBaseLinesAreOneWordOnlyAsAScriptWithItsBase) {
    // Two runs the line took in together: the right one's left edge, base
    // line and size; the left one is "ab" from 0 to 20 on 100 at size 10,
    // after a run "H" on the right one's base line when `based`.
    struct Case {
        const char* name;
        float rightLeft, rightBase, rightSize;
        bool based;
        const char* want;
    } cases[] = {
        {"stacked label under it", 1, 107, 10, false, "ab cd"},
        {"stacked label over it", 2, 93, 10, false, "ab cd"},
        {"smaller label lower than a subscript", 20, 104, 7, false, "ab cd"},
        {"smaller label higher than a superscript", 20, 94, 5, false, "ab cd"},
        {"larger label lower than its own subscript", 20, 94, 14, false, "ab cd"},
        {"label beside at another height, touching", 20, 97, 10, false, "ab cd"},
        {"label a little smaller at another height", 20.2f, 97, 9, false, "ab cd"},
        {"larger label after a smaller one, as a mark before a name", 20, 96, 14, false, "ab cd"},
        {"larger text after its base's subscript", 20, 96, 14, true, "Habcd"},
        {"larger text after a raised mark starting the line", 20, 103, 14, false, "abcd"},
        {"superscript", 20, 96, 7, false, "abcd"},
        {"subscript tucked under an italic letter", 19.5f, 102, 7, false, "abcd"},
        {"letter lowered by a fifth of the size", 18.5f, 102, 10, false, "abcd"},
        {"same base line, close", 20.5f, 100, 10, false, "abcd"},
    };
    for (const Case& c : cases) {
        std::vector<WzDocxRunText*> runs;
        if (c.based) runs.push_back(newBlankRun({"H", -10, 0, c.rightBase, 0, 0, c.rightSize, c.rightSize}, 2.5f));
        WzDocxRunText* left = newBlankRun({"ab", 0, 20, 100, 1, 1, 10, 10}, 2.5f);
        WzDocxRunText* right = newBlankRun(
            {"cd", c.rightLeft, c.rightLeft + 2 * c.rightSize, c.rightBase, 5, 5, c.rightSize, c.rightSize}, 2.5f);
        right->rProperty.bold = true;  // never folded into its neighbour as an overprint
        runs.push_back(left);
        runs.push_back(right);
        WzDocxParagraph* paragraph = newParagraph({newLine(runs)}, 0, 24, 0);
        EXPECT_STREQ(paragraph->paragraphText->UTF8String(), c.want) << c.name;
        // The blank's spacing keeps the right run where the page has it.
        if (std::string(c.want) == "ab cd") {
            EXPECT_NEAR(20 + left->textSpacing + 2.5, c.rightLeft, 1e-4) << c.name;
        }
        paragraph->release();
    }
}

TEST_F(ParagraphTest, AnAccentLeftBesideWhatItStandsOverTakesNoRoom) {
    // "for", a blank's gap, then a 12-point letter at 18 on 100 and a
    // 12-point hat raised 4 points (a wide accent of another base line), in
    // the order given, then the word after them a blank's gap on.
    const char* hat = "\xCB\x86";
    const struct {
        const char* name;
        const char *first, *second;  // the letter and the accent, in line order
        float secondLeft, secondBase;
        const char* want;
    } cases[] = {
        {"a wide hat over the letter and its script", "\xCF\x83", hat, 18.8f, 96, "for \xCF\x83\xCB\x86 to"},
        {"a hat over the bracket after it", hat, "(", 19, 100, "for \xCB\x86( to"},
        {"a hat a gap after the letter", "\xCF\x83", hat, 27.6f, 96, "for \xCF\x83 \xCB\x86 to"},
    };
    for (const auto& c : cases) {
        const bool hatFirst = std::string(c.first) == hat;
        WzDocxRunText* word = newBlankRun({"for", 0, 15, 100, 0, 0, 12, 12}, 3);
        WzDocxRunText* first = newBlankRun({c.first, 18, 24.6f, hatFirst ? 96.0f : 100.0f, 1, 1, 12, 12}, 3);
        WzDocxRunText* second =
            newBlankRun({c.second, c.secondLeft, c.secondLeft + 6.6f, c.secondBase, 2, 2, 12, 12}, 3);
        const float afterLeft = c.secondLeft + 6.6f + 3;
        WzDocxRunText* after = newBlankRun({"to", afterLeft, afterLeft + 10, 100, 3, 3, 12, 12}, 3);
        second->rProperty.bold = true;  // never folded into its neighbour as an overprint
        WzDocxParagraph* paragraph = newParagraph({newLine({word, first, second, after})}, 0, 24, 0);
        EXPECT_STREQ(paragraph->paragraphText->UTF8String(), c.want) << c.name;
        // Each run starts where the page draws it.
        WzArray* group = groupOf(paragraph, 0);
        float pen = 0;
        for (int64_t i = 0; i < group->count; ++i) {
            auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(i)));
            ASSERT_NE(run, nullptr) << c.name << ": a tab at " << i;
            if (run == second) {
                EXPECT_NEAR(pen, c.secondLeft, 1e-3) << c.name;
            }
            if (run == after) {
                EXPECT_NEAR(pen, afterLeft, 1e-3) << c.name;
            }
            pen += run->textWidth + run->textSpacing;
        }
        paragraph->release();
    }
}

TEST_F(ParagraphTest, ASmallRunSetBackWithinALargeOneDoesNotPullTheLineBack) {
    // A title 220 wide at size 20, a seal's character of size 7 over its
    // middle on another base line, and a word close after the title.
    WzDocxRunText* title = newBlankRun({"ABCDEFGHIJ", 0, 220, 100, 0, 0, 20, 20}, 5);
    WzDocxRunText* seal = newBlankRun({"x", 108, 115, 97, 1, 1, 7, 7}, 1.75f);
    seal->rProperty.bold = true;  // never folded into the title as an overprint
    WzDocxRunText* tail = newBlankRun({"tail", 222, 262, 100, 2, 2, 20, 20}, 5);
    WzDocxParagraph* paragraph = newParagraph({newLine({title, seal, tail})}, 0, 24, 0);
    EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "ABCDEFGHIJ x tail");
    // Where each written run starts: the seal's character ends where the
    // title ends, and the word after it keeps its place.  (Pulled back to its
    // own place, the title's blank got a spacing of -117 points, which a
    // word processor does not count at a line's end and breaks the line.)
    WzArray* group = groupOf(paragraph, 0);
    float pen = 0;
    for (int64_t i = 0; i < group->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(i)));
        if (run == seal) {
            EXPECT_NEAR(pen, 213, 1e-3);
        }
        if (run == tail) {
            EXPECT_NEAR(pen, 222, 1e-3);
        }
        pen += run->textWidth + run->textSpacing;
    }
    EXPECT_GT(title->textSpacing, -13);
    paragraph->release();
}

TEST_F(ParagraphTest, AFractionReadAsScriptsIsItsNumeratorThenItsDenominator) {
    // "1" centred over "3.5" (two runs) after "occupies", the line's scripts
    // moved onto its base line as the line does.
    WzDocxRunText* upper = newBlankRun({"1", 78.7f, 82.2f, 100, 1, 1, 7, 7}, 1.75f);
    upper->rProperty.scrpit = WzDocx_Script_Superscript;
    std::vector<WzDocxRunText*> runs = {newBlankRun({"occupies", 40, 73, 100, 0, 0, 10, 10}, 2.5f), upper};
    for (const RunSpec& spec : {RunSpec{"3", 76, 79.5f, 100, 2, 2, 7, 7}, RunSpec{".5", 79.5f, 85, 100, 4, 4, 7, 7}}) {
        runs.push_back(newBlankRun(spec, 1.75f));
        runs.back()->rProperty.scrpit = WzDocx_Script_Subscript;
    }
    runs.push_back(newBlankRun({"of", 88, 97, 100, 5, 5, 10, 10}, 2.5f));
    WzDocxParagraph* paragraph = newParagraph({newLine(runs)}, 0, 24, 0);
    EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "occupies 1 3.5 of");
    // Where each written run starts: the numerator where the fraction starts,
    // the denominator under it, the word after it in its place.
    const std::vector<std::pair<std::string, float>> starts = {
        {"occupies ", 40}, {"1 ", 76}, {"3", 76}, {".5 ", 79.5f}, {"of", 88}};
    WzArray* group = groupOf(paragraph, 0);
    ASSERT_EQ(group->count, static_cast<int64_t>(starts.size()));
    float pen = 40;
    for (int64_t i = 0; i < group->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(i)));
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->text->UTF8String(), starts[static_cast<size_t>(i)].first);
        EXPECT_NEAR(pen, starts[static_cast<size_t>(i)].second, 1e-3) << run->text->UTF8String();
        pen += run->textWidth + run->textSpacing;
    }
    paragraph->release();
}

TEST_F(ParagraphTest, UnspacedScriptsAreThoseWrittenWithoutWordSpaces) {
    struct Case {
        const char* text;
        bool want;
    } cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87", true},                      // Han
        {"\xE3\x81\x8B\xE3\x81\xAA", true},                      // hiragana
        {"\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", true},          // Thai
        {"\xEF\xBC\xA1\xEF\xBC\xA2", true},                      // fullwidth forms
        {"abcdefg\xE3\x80\x82", false},                          // one CJK full stop in Latin
        {"ab\xE3\x80\x82", true},                                // the stop is most of the bytes
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", false},         // Hangul
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", false},  // Cyrillic
        {"plain", false},
        {"", false},
        {"\xFF\xFE\xE4", false},                                 // broken bytes
        {"\xF0\x84\xB8\xAD\xF0\x84\xB8\xAD", false},             // Han in overlong four-byte forms
        {"\xE4\xB8\xAD\xE4\xB8", true},                         // Han, then a character cut off
        {"\xE4\xB8\xAD\x80\x80\x80\x80\x80", false},             // Han among stray continuation bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(WzDocxParagraph::IsUnspacedScriptText(WzString::withChars(c.text)), c.want) << c.text;
    EXPECT_FALSE(WzDocxParagraph::IsUnspacedScriptText(nullptr));
}

// ----- Writing ----------------------------------------------------------------

TEST_F(ParagraphTest, AnEmptyParagraphWritesItsSizeWithinItsLine) {
    struct Case {
        float line, size;
        const char* want;
    } cases[] = {
        {3, 12, "<w:sz w:val=\"6\"/>"},
        {12.7f, 14, "<w:sz w:val=\"24\"/>"},
    };
    for (const Case& c : cases) {
        WzDocxParagraph* paragraph = new WzDocxParagraph(nullptr);
        paragraph->pProperty.spacing.line = c.line;
        paragraph->rProperty.sz = c.size;
        std::string xml = xmlOf(paragraph);
        EXPECT_NE(xml.find(c.want), std::string::npos) << xml;
        expectValid(xml);
        paragraph->release();
    }
}

// The column runs from 50 to 350.  A line set right ends where the page's
// does (a reader lets a blank that ends it hang past the indent); one that
// starts within three points of the column's edge keeps room to spare.
TEST_F(ParagraphTest, OneLineParagraphsGetIndentsAndAlignmentThatHold) {
    struct Case {
        const char* name;
        WzDocx_PPr_JC jc;
        float contentLeft, contentRight;
        const char* want;
        const char* text = "word";
    } cases[] = {
        {"centred", WzDocx_PPr_JC_Center, 100, 200,
         "<w:ind w:firstLine=\"1\" w:left=\"-2000\"/><w:jc w:val=\"center\"/>"},
        {"right", WzDocx_PPr_JC_Right, 300, 340,
         "<w:ind w:firstLine=\"1\" w:left=\"0\" w:right=\"200\"/><w:jc w:val=\"right\"/>"},
        {"right, ending with a blank 2.5 wide", WzDocx_PPr_JC_Right, 300, 340,
         "<w:ind w:firstLine=\"1\" w:left=\"0\" w:right=\"250\"/><w:jc w:val=\"right\"/>", "word "},
        {"right, two and a half points from the column's edge", WzDocx_PPr_JC_Right, 52.5f, 340,
         "<w:ind w:firstLine=\"1\" w:left=\"0\" w:right=\"190\"/><w:jc w:val=\"right\"/>"},
        {"right, a point from the column's edge", WzDocx_PPr_JC_Right, 51, 340,
         "<w:ind w:firstLine=\"1\" w:left=\"0\" w:right=\"180\"/><w:jc w:val=\"right\"/>"},
        {"justified", WzDocx_PPr_JC_Both, 100, 200, "<w:jc w:val=\"left\"/>"},
    };
    for (const Case& c : cases) {
        WzDocxParagraph* paragraph =
            newParagraph({newLine({newRun({c.text, c.contentLeft, c.contentRight, 100, 0, 0, 10, 10})})}, 0, 12, 0,
                         c.jc, {{50, 0}, {300, 700}});
        std::string xml = xmlOf(paragraph);
        EXPECT_NE(xml.find(c.want), std::string::npos) << c.name << ": " << xml;
        expectValid(xml);
        paragraph->release();
    }
}

// "Name" and "Value" on one base line with 110 points between them, in the
// column from 50 to 350.
WzDocxParagraph* newNameValueParagraph(WzDocx_PPr_JC jc) {
    WzDocxRunText* name = newBlankRun({"Name", 60, 90, 100, 0, 0, 10, 10}, 2.5f);
    WzDocxRunText* value = newBlankRun({"Value", 200, 230, 100, 5, 5, 10, 10}, 2.5f);
    return newParagraph({newLine({name, value})}, 0, 12, 0, jc, {{50, 0}, {300, 700}});
}

TEST_F(ParagraphTest, GoldenParagraphWithATabStopAndAColumnBreak) {
    WzDocxParagraph* paragraph = newNameValueParagraph(WzDocx_PPr_JC_Center);
    paragraph->isColumnBreakBefore = true;
    EXPECT_TRUE(paragraph->haveRunTab());
    std::string xml = xmlOf(paragraph);
    const std::string rPr = "<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\" "
                       "w:eastAsia=\"Times New Roman\"/><w:noProof/><w:color w:val=\"000000\"/><w:sz w:val=\"20\"/>"
                       "<w:szCs w:val=\"20\"/></w:rPr>";
    EXPECT_EQ(xml, "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"3000\"/></w:tabs>"
                   "<w:spacing w:before=\"0\" w:after=\"40\" w:line=\"200\" w:lineRule=\"exact\"/>"
                   "<w:ind w:firstLine=\"1\" w:left=\"200\"/><w:jc w:val=\"left\"/>" +
                       rPr + "</w:pPr><w:r><w:rPr/><w:br w:type=\"column\"/></w:r><w:r>" + rPr +
                       "<w:t>Name</w:t></w:r><w:r>" + rPr + "<w:tab/></w:r><w:r>" + rPr +
                       "<w:t>Value</w:t></w:r></w:p>");
    expectValid(xml);
    EXPECT_EQ(paragraph->pProperty.jc, WzDocx_PPr_JC_Left);
    paragraph->release();
}

// A line of a table of contents in Arabic, drawn left to right: the page
// number "2" from 60 to 66, the title "Introduction" from 200 to 230, in
// the column from 50 to 350.  Written in reading order from the right: the
// title, a tab whose stop (measured from the column's right edge) puts the
// number's right edge where the page has it, the number; the paragraph is
// right-to-left and set from its start, the right, where the title ends.
TEST_F(ParagraphTest, ARightToLeftLineWithATabIsWrittenInReadingOrderFromTheRight) {
    WzDocxRunText* number = newBlankRun({"\u0662", 60, 66, 100, 0, 0, 10, 10}, 2.5f);
    WzDocxRunText* title = newBlankRun({"\u0629\u0645\u062F\u0642\u0645", 200, 230, 100, 5, 5, 10, 10}, 2.5f);
    WzDocxParagraph* paragraph =
        newParagraph({newLine({number, title})}, 0, 12, 0, WzDocx_PPr_JC_Center, {{50, 0}, {300, 700}});
    EXPECT_TRUE(paragraph->rightToLeft);
    const std::string reading = "\u0645\u0642\u062F\u0645\u0629";
    EXPECT_EQ(std::string(paragraph->paragraphText->UTF8String()), reading + "\t\u0662");
    const std::string xml = xmlOf(paragraph);
    expectValid(xml);
    EXPECT_NE(xml.find("<w:tabs><w:tab w:val=\"left\" w:pos=\"5680\"/></w:tabs><w:bidi/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:jc w:val=\"left\"/>"), std::string::npos) << xml;
    const size_t titleAt = xml.find("<w:rtl/></w:rPr><w:t>" + reading + "</w:t>");
    const size_t tabAt = xml.find("<w:tab/>");
    const size_t numberAt = xml.find("<w:t>\u0662</w:t>");
    EXPECT_TRUE(titleAt < tabAt && tabAt < numberAt && numberAt != std::string::npos) << xml;
    const std::string text = CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
    EXPECT_EQ(text.find(reading), 1u) << text;
    EXPECT_LT(text.find(reading), text.find("\u0662")) << text;
    // Converted again, the line reads the same: the page's runs are kept.
    paragraph->convertToWriteRunArray(paragraph->lineArray);
    EXPECT_EQ(std::string(paragraph->paragraphText->UTF8String()), reading + "\t\u0662");
    EXPECT_STREQ(title->text->UTF8String(), "\u0629\u0645\u062F\u0642\u0645");
    paragraph->release();
}

// A line of the page a point past its column's edge (a PDF's last number
// drawn past the page's edge): written as it is, a reader wraps its last
// word onto a line of its own and pushes what follows down.  The text after
// its last tab is set that much tighter; a line far past the edge is left.
TEST_F(ParagraphTest, AOneLineParagraphPastItsColumnsEdgeIsSetTighterAfterItsLastTab) {
    struct Case {
        const char* name;
        float valueRight;  // where "43807" ends; the column ends at 350
        bool fitted;
    } cases[] = {{"within", 349, false}, {"a point past", 351, true}, {"far past", 380, false}};
    for (const Case& c : cases) {
        WzDocxRunText* name = newBlankRun({"Code", 60, 90, 100, 0, 0, 10, 10}, 2.5f);
        WzDocxRunText* value = newBlankRun({"43807", c.valueRight - 25, c.valueRight, 100, 5, 5, 10, 10}, 2.5f);
        WzDocxParagraph* paragraph = newParagraph({newLine({name, value})}, 0, 12, 0, WzDocx_PPr_JC_Left,
                                                  {{50, 0}, {300, 700}});
        ASSERT_TRUE(paragraph->haveRunTab()) << c.name;
        WzArray* group = groupOf(paragraph, 0);
        auto* written = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(group->count - 1)));
        ASSERT_NE(written, nullptr);
        ASSERT_STREQ(textOf(written), "43807");
        const float before = written->textSpacing;
        const float nameBefore = name->textSpacing;
        std::string xml = xmlOf(paragraph);
        expectValid(xml);
        if (c.fitted) {
            // Past by a point and a quarter, over five characters: -5 twips each.
            EXPECT_NEAR(written->textSpacing - before, -1.25f, 0.06f) << c.name;
            EXPECT_NE(xml.find("<w:spacing w:val=\"-5\"/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>"
                               "<w:t>43807</w:t>"),
                      std::string::npos)
                << c.name << ": " << xml;
        } else {
            EXPECT_EQ(written->textSpacing, before) << c.name;
        }
        EXPECT_EQ(name->textSpacing, nameBefore) << c.name;
        paragraph->release();
    }
}

// The same for a line of a paragraph of several lines (a cell's line drawn
// to its border and joined to the line above it): written as it is, a
// reader wraps it and the row grows by a line. The line past the edge
// is set tighter, in a paragraph set left or justified; one far past it is
// left.
TEST_F(ParagraphTest, ALineOfSeveralPastItsColumnsEdgeIsSetTighter) {
    struct Case {
        const char* name;
        float secondRight;  // where the second line ends; the column ends at 350
        WzDocx_PPr_JC jc;
        float fitted;  // what the second line's spacing loses
        const char* second = "second";
    } cases[] = {{"within", 349, WzDocx_PPr_JC_Left, 0},
                 // Past by a point and a quarter over six characters: -5
                 // twips each, in whole twips.
                 {"a point past", 351, WzDocx_PPr_JC_Left, 1.5f},
                 {"a point past, justified", 351, WzDocx_PPr_JC_Both, 1.5f},
                 {"a point past, centred", 351, WzDocx_PPr_JC_Center, 0},
                 {"far past", 380, WzDocx_PPr_JC_Left, 0},
                 // The blank that ends a justified line (2.5 wide) hangs
                 // past the indent in a reader: the text ends at 349.5.
                 {"past by its blank, justified", 352, WzDocx_PPr_JC_Both, 0, "second "},
                 // A reader may set a line a twip a character wider than
                 // measured: 60 characters ending half a point within pass
                 // by two and a half points (in whole twips, -1 twip a
                 // character: with no next line, what the rounding owes
                 // is not given back to the last words).
                 {"long, half a point within, justified", 349.5f, WzDocx_PPr_JC_Both, 3,
                  "a justified line of sixty characters ending near the edge..."},
                 {"long, half a point within", 349.5f, WzDocx_PPr_JC_Left, 0,
                  "a justified line of sixty characters ending near the edge..."}};
    for (const Case& c : cases) {
        WzDocxRunText* first = newRun({"first", 60, 349, 100, 0, 0, 10, 10});
        WzDocxRunText* second = newRun({c.second, 60, c.secondRight, 113, 5, 5, 10, 10});
        WzDocxParagraph* paragraph =
            newParagraph({newLine({first}), newLine({second})}, 0, 12, 0, c.jc, {{50, 0}, {300, 700}});
        ASSERT_EQ(paragraph->writeRunArray->count, 2) << c.name;
        auto* written = dynamic_cast<WzDocxRunText*>(groupOf(paragraph, 1)->objectAtIndex(0));
        ASSERT_NE(written, nullptr) << c.name;
        ASSERT_STREQ(textOf(written), c.second);
        const float before = written->textSpacing;
        expectValid(xmlOf(paragraph));
        EXPECT_NEAR(written->textSpacing - before, -c.fitted, 0.06f) << c.name;
        paragraph->release();
    }
}

TEST_F(ParagraphTest, RightAlignedTabStopsAreRightStops) {
    WzDocxParagraph* paragraph = newNameValueParagraph(WzDocx_PPr_JC_Right);
    WzDocx_Tabs tabs = paragraph->createTabsPropertyInParagraph();
    ASSERT_EQ(tabs.items.size(), 1u);
    EXPECT_STREQ(tabs.items[0].val, "right");
    EXPECT_FLOAT_EQ(tabs.items[0].pos, 150);
    paragraph->release();
}

// A line of text is written at least five points high, or as high as its
// type where that is smaller: small type set closer than five points keeps
// its pitch, never less than its size.
TEST_F(ParagraphTest, AParagraphWithTextIsWrittenAtLeastFivePointsOrItsTypeHigh) {
    struct Case {
        const char* name;
        float type, line;
        const char* written;
    };
    const Case cases[] = {
        {"ordinary type in a short line", 10, 4, "w:line=\"100\""},
        {"small type at its pitch", 3, 4, "w:line=\"80\""},
        {"small type closer than its size", 3, 2, "w:line=\"60\""},
        {"tiny type", 0.5f, 0.5f, "w:line=\"20\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxParagraph* paragraph =
            newParagraph({newLine({newRun({"tiny", 0, 10, 100, 0, 0, c.type, c.line})})}, 0, c.line, 0);
        paragraph->pProperty.spacing.line = c.line;  // a paragraph is made at least a point high
        std::string xml = xmlOf(paragraph);
        EXPECT_NE(xml.find(c.written), std::string::npos) << xml;
        expectValid(xml);
        paragraph->release();
    }
}

// Each line of a ragged paragraph keeps its room in the reader: its last
// word before the right indent, the next line's first word not fitting
// after it. The indent was set three points and a blank past the widest
// line, and lines were nudged wider or tighter by how far short they ended
// (a line ending 10 points short was set 2 points tighter): a Word manual's
// lines took up the next line's first word on 7 % of its line breaks.
// Column 0 to 500, type 10 with blanks of 2.5; the first line ends at 480,
// the widest; the last line's first word is measured as the reader draws it.
TEST_F(ParagraphTest, EachLineOfARaggedParagraphKeepsItsRoom) {
    const struct {
        const char* name;
        float indent;       // the right indent before writing
        float reach;        // where the last line's first word would end after the middle line
        float middleEnd;    // where the middle line's text ends (0: from the reach)
        const char* right;  // the right indent written
        int line;           // the line whose spacing is looked at
        float spacing;      // the spacing that line takes
    } cases[] = {
        {"a next word far from fitting leaves the line as it is", 14.5f, 512, 0, "w:right=\"290\"", 1, 0},
        // The edge comes in halfway from 480 to 484.5.
        {"a next word that would fit brings the indent in", 14.5f, 484.5f, 0, "w:right=\"355\"", 1, 0},
        // The edge comes in to 480.5 and the middle line is set wider until
        // the word ends a point and a half past it.
        {"a next word fitting before the widest line widens its line", 14.5f, 478.5f, 0, "w:right=\"390\"", 1,
         3.5f},
        // Widened by four points at most: the word still fits by four.
        {"a next word fitting far before the widest line", 14.5f, 470.5f, 0, "w:right=\"390\"", 1, 4},
        // Half a point from the edge, the next word far: a point tighter.
        {"a line ending close to the edge is set tighter", 19.5f, 0, 440, "w:right=\"390\"", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunTextLine* last = newLine({newRun({"yyyyyy", 0, 12, 124, 2, 2, 10, 10})});
        WzString* word = WzString::InitWithChars("yyyyyy");
        const float wordWidth = last->getTextWidth(word);
        word->release();
        const float middleEnd = c.middleEnd > 0 ? c.middleEnd : c.reach - 2.5f - wordWidth;
        WzDocxParagraph* paragraph =
            newParagraph({newLine({newRun({"wwwww wwww", 0, 480, 100, 0, 0, 10, 10})}),
                          newLine({newRun({"xxxx xxxx ", 0, middleEnd + 2.5f, 112, 1, 1, 10, 10})}), last},
                          0, 36, 0);
        paragraph->pProperty.ind.right = c.indent;
        const std::string xml = xmlOf(paragraph);
        EXPECT_NE(xml.find(c.right), std::string::npos) << xml;
        float spacing = 0;
        WzArray* group = groupOf(paragraph, c.line);
        for (int64_t j = 0; j < group->count; ++j)
            if (auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(j))))
                spacing += run->textSpacing;
        EXPECT_NEAR(spacing, c.spacing, 0.05f);
        expectValid(xml);
        paragraph->release();
    }
}

TEST_F(ParagraphTest, LeadersOverARunBecomeItsUnderlineAndOtherTextStays) {
    struct Case {
        const char* over;
        const char* wantOver;
        WzDocx_RPr_UnderlineStyle want;
        const char* wantXML;
    } cases[] = {
        {"......", " ", WzDocx_Underline_Dotted, "<w:u w:val=\"dotted\""},
        {"_____", " ", WzDocx_Underline_Single, "<w:u w:val=\"single\""},
        {"= = ==", " ", WzDocx_Underline_Double, "<w:u w:val=\"double\""},
        {"._._._", " ", WzDocx_Underline_Dash, "<w:u w:val=\"dash\""},
        // Text that merely holds a row of dots is no leader.
        {"wait... then", "wait... then", WzDocx_Underline_None, "wait... then</w:t>"},
    };
    for (const Case& c : cases) {
        WzDocxRunText* under = newRun({"          ", 100, 140, 100, 0, 0, 10, 10});
        WzDocxRunText* over = newRun({c.over, 102, 138, 100, 5, 5, 10, 10});
        // Writing may put one merged run in their place in the group.
        under->retain();
        over->retain();
        WzDocxParagraph* paragraph = newOneGroupParagraph(under, over);
        std::string xml = xmlOf(paragraph);
        EXPECT_STREQ(textOf(over), c.wantOver);
        EXPECT_EQ(under->rProperty.underline, c.want) << c.over;
        EXPECT_NE(xml.find(c.wantXML), std::string::npos) << xml;
        expectValid(xml);
        paragraph->release();
        under->release();
        over->release();
    }
}

// Runs written alike but for their spacing become one run when a single
// spacing moves none of their edges by more than the tolerance (1 here);
// anything else keeps its runs apart.
TEST_F(ParagraphTest, RunsDifferingOnlyInSpacingAreWrittenAsOne) {
    struct Piece {
        const char* text;
        float spacing;  // the run's whole spacing, points
        bool bold;
    };
    const struct {
        const char* name;
        std::vector<Piece> runs;
        std::vector<std::string> want;  // texts of the runs after merging
    } cases[] = {
        {"a justified line", {{"Speech", 0.6f, false}, {" ", 0.25f, false}, {"recognition", 1.1f, false},
                              {" ", 0.25f, false}, {"research", 0.8f, false}},
         {"Speech recognition research"}},
        {"bold breaks the run", {{"plain", 0, false}, {" ", 0, false}, {"bold", 0, true}, {" ", 0, true}},
         {"plain ", "bold "}},
        // A blank stretched by 3 beside words set tight: one spacing for
        // "word" and the blank would move the blank's left edge by 2.4.
        {"a wide blank stays apart", {{"word", 0, false}, {" ", 3, false}, {"next", 0, false}},
         {"word", " ", "next"}},
        {"an edge inside a long run counts",
         {{"a", 0, false}, {"bcdefgh", 0, false}, {"i", 0.9f, false}, {"j", 0.9f, false}, {"k", 0.9f, false}},
         {"abcdefghi", "jk"}},
        {"empty runs stay", {{"a", 0, false}, {"", 5, false}, {"b", 0, false}}, {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        WzArray* group = new WzArray();
        std::vector<WzDocxRunText*> originals;
        for (const Piece& piece : c.runs) {
            WzDocxRunText* run = newRun({piece.text, 0, 10, 100, 0, 0, 10, 10});
            run->textSpacing = piece.spacing;
            run->rProperty.bold = piece.bold;
            group->addObject(run);
            originals.push_back(run);  // released below
        }
        float total = 0;
        for (const Piece& piece : c.runs) total += piece.spacing;
        WzDocxParagraph::MergeRunsDifferingInSpacing(group, 1);
        std::vector<std::string> got;
        float merged = 0;
        for (int64_t i = 0; i < group->count; ++i) {
            auto* run = static_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(i)));
            got.push_back(run->text->UTF8String());
            merged += run->textSpacing;
        }
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_NEAR(merged, total, 1e-4) << c.name;  // the line keeps its width
        for (size_t i = 0; i < originals.size(); ++i)
            EXPECT_STREQ(textOf(originals[i]), c.runs[i].text) << c.name;  // merged into copies
        group->release();
        for (WzDocxRunText* run : originals) run->release();
    }
    // A paragraph writes its merged line as one run.
    WzDocxParagraph* paragraph = newOneGroupParagraph(newRun({"one ", 0, 20, 100, 0, 0, 10, 10}),
                                                      newRun({"line", 20, 40, 100, 1, 1, 10, 10}));
    const std::string xml = xmlOf(paragraph);
    EXPECT_NE(xml.find("<w:t>one line</w:t>"), std::string::npos) << xml;
    expectValid(xml);
    paragraph->release();
}

// A word processor sets a fifth of the type size apart after an East Asian
// letter before a Western letter or digit and the other way round; the
// page's own gap there is in the runs' spacing, so each run gives that
// fifth up for every such change after one of its characters (a line of
// Chinese with figures was set wider than the page's by 2.1 points a
// change and wrapped).
TEST_F(ParagraphTest, GapsBetweenScriptsAreLeftToTheReader) {
    struct Piece {
        const char* text;
        float spacing;  // the run's whole spacing, points
        float size;
    };
    const struct {
        const char* name;
        std::vector<Piece> runs;
        std::vector<float> want;  // each run's whole spacing after
    } cases[] = {
        // "投标人2022" then "年6月1" then "日至": changes after 人, the last 2,
        // 年, 6, 月 and 1.
        {"figures among ideographs",
         {{"\xE6\x8A\x95\xE6\xA0\x87\xE4\xBA\xBA" "2022", 5.25f, 10.5f},
          {"\xE5\xB9\xB4" "6" "\xE6\x9C\x88" "1", 10.6f, 10.5f},
          {"\xE6\x97\xA5\xE8\x87\xB3", 0, 10.5f}},
         {5.25f - 4.2f, 10.6f - 8.4f, 0}},
        {"Latin letters, kana and hangul, the size of the character before",
         {{"\xE3\x81\x82", 5, 20}, {"ab", 5, 10}, {"\xEA\xB0\x80", 5, 10}}, {5 - 4.0f, 5 - 2.0f, 5}},
        {"no gap at punctuation, blanks, fullwidth forms or across a tab",
         {{"\xE4\xB8\xAD(2) \xE4\xB8\xAD, 2\xEF\xBC\x8C\xE4\xB8\xAD\xEF\xBC\xA1", 5, 10}, {"\t", 0, 10},
          {"\xE4\xB8\xAD", 5, 10}},
         {5, 0, 5}},
        {"spacing given up down to none, tight text left as it is",
         {{"\xE4\xB8\xAD" "a", 1, 10}, {"b\xE4\xB8\xAD", -1, 10}, {"c", 0, 10}}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        WzArray* group = new WzArray();
        for (const Piece& piece : c.runs) {
            WzDocxRunText* run = newRun({piece.text, 0, 10, 100, 0, 0, piece.size, piece.size});
            run->textSpacing = piece.spacing;
            group->addObject(run);
            run->release();
        }
        WzDocxParagraph::LeaveScriptGapsToReader(group);
        for (int64_t i = 0; i < group->count; ++i) {
            auto* run = static_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(i)));
            EXPECT_NEAR(run->textSpacing, c.want[static_cast<size_t>(i)], 1e-4) << c.name << " run " << i;
        }
        group->release();
    }
}

// A document holds character spacing in whole twips. A line of runs that
// cannot be merged (bold beside plain), each needing 2.6 twips a character,
// was written at 3 twips each: ten runs of ten characters made the line 40
// twips (2 points) wider than the page's, and a justified line that wide
// wraps its last word. Written, no edge of the line may lie right of its
// place and none more than one run's characters in twips left of it.
TEST_F(ParagraphTest, CharacterSpacingIsWrittenInWholeTwipsWithoutWideningTheLine) {
    const struct {
        const char* name;
        float twipsPerCharacter;
    } cases[] = {{"2.6 twips", 2.6f}, {"0.45 twips", 0.45f}, {"-1.3 twips", -1.3f}, {"whole 3 twips", 3.0f},
                 {"-2 twips", -2.0f}};
    for (const auto& c : cases) {
        WzDocxParagraph* paragraph = new WzDocxParagraph();
        WzArray* group = new WzArray();
        for (int i = 0; i < 10; ++i) {
            WzDocxRunText* run = newRun({"abcdefghij", 10.0f * i, 10.0f * i + 9, 100, i, i, 10, 10});
            run->rProperty.bold = i % 2 == 1;
            run->textSpacing = c.twipsPerCharacter * 10 / 20;
            group->addObject(run);
            run->release();
        }
        paragraph->writeRunArray->addObject(group);
        group->release();
        const std::string xml = xmlOf(paragraph);
        double exact = 0, written = 0;
        size_t at = xml.find("</w:pPr>");
        int runs = 0;
        while ((at = xml.find("<w:r>", at)) != std::string::npos) {
            const size_t end = xml.find("</w:r>", at);
            const std::string run = xml.substr(at, end - at);
            const size_t spacing = run.find("<w:spacing w:val=\"");
            const int each = spacing == std::string::npos ? 0 : std::stoi(run.substr(spacing + 18));
            exact += 10 * c.twipsPerCharacter;
            // As LibreOffice draws it: a negative spacing on all but a run's
            // last character, which only the line's last run is measured to.
            written += each < 0 && runs < 9 ? 9 * each : 10 * each;
            EXPECT_LE(written, exact + 1e-3) << c.name << " run " << runs;
            EXPECT_GT(written, exact - 10) << c.name << " run " << runs;
            ++runs;
            at = end;
        }
        EXPECT_EQ(runs, 10) << c.name << xml;
        expectValid(xml);
        paragraph->release();
    }
}

// What a line's spacing still owes after rounding down to whole twips set
// it short by up to a twip a character of its last run (a Word manual's
// lines 2 to 3 points narrower than the page's, and the next line's first
// word came up): the last words of the last run take the twips left over as
// a run of their own, cut after a blank only; right-to-left text is not cut.
// The words before the cut lie short by their share of what is owed, so the
// cut comes where neither they nor the line's end lie far off: the fewest
// twips left over alone gave a last word five twips a letter
// ("d a t a .") and put the words before it a point and a half left of the
// page's. A line whose next word lies well past the edge, or that has
// none, is not cut.
TEST_F(ParagraphTest, ALinesLastWordsTakeTheTwipsItsSpacingOwes) {
    const struct {
        const char* name;
        const char* text;
        float spacing;  // the run's whole spacing, points
        double nextWordPast;  // points the next line's first word ends past the edge
        std::vector<std::string> want;
        double least;  // twips the written line may lie short at most
    } cases[] = {
        // -2 twips over 13 letters: -1 each, 11 owed, a twip of them lost
        // to the cut: "two three" takes 1 more each, a twip left over.
        {"the last words take what is owed", "one two three", -0.1f, 0, {"one ", "two three"}, 2},
        // -9 twips over 41 letters: 32 owed, 31 after the cut. "data."
        // would take 6 more each, the 36 letters before it 28 twips short;
        // "which manual printer data." takes 1 more each, 5 twips left over,
        // the 15 letters before it 12 twips short.
        {"the cut comes where no words lie far off", "the was footer which manual printer data.", -0.45f, 0,
         {"the was footer ", "which manual printer data."}, 6},
        {"a next word coming up into the owed room", "one two three", -0.1f, 1.5, {"one ", "two three"}, 2},
        {"a next word within a short word's room", "one two three", -0.1f, 8, {"one ", "two three"}, 2},
        {"a next word well past the edge", "one two three", -0.1f, 9, {"one two three"}, 11},
        {"no next word", "one two three", -0.1f, HUGE_VAL, {"one two three"}, 11},
        {"a word alone is not cut", "onetwothree", -0.1f, 0, {"onetwothree"}, 11},
        {"right-to-left text is not cut", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", -0.1f,
         0, {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzArray* group = new WzArray();
        WzDocxRunText* run = newRun({c.text, 0, 60, 100, 0, 0, 10, 10});
        run->textSpacing = c.spacing;
        group->addObject(run);
        WzDocxParagraph::SnapSpacingToTwips(group, c.nextWordPast);
        std::vector<std::string> got;
        double written = 0;
        for (int64_t i = 0; i < group->count; ++i) {
            auto* piece = static_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(i)));
            got.push_back(piece->text->UTF8String());
            written += static_cast<double>(piece->textSpacing) * 20;
        }
        EXPECT_EQ(got, c.want);
        EXPECT_LE(written, c.spacing * 20 + 1e-3);
        EXPECT_GE(written, c.spacing * 20 - c.least - 1e-3);
        EXPECT_STREQ(textOf(run), c.text);  // cut into copies
        group->release();
        run->release();
    }
}

// A reader kerns what it draws, so a line comes out a little narrower than
// measured: a paragraph's last line, ending far short of the edge, was cut
// and set two points narrower than the page's over its first words (a
// manual's last lines half a point to two points left of their place). It
// is still set a little wider, as every line used to be, and not cut.
TEST_F(ParagraphTest, AParagraphsLastLineFarShortIsSetALittleWiderAndNotCut) {
    for (const WzDocx_PPr_JC jc : {WzDocx_PPr_JC_Left, WzDocx_PPr_JC_Both}) {
        SCOPED_TRACE(jc);
        const char* text = "the was footer which manual printer data.";
        WzDocxRunTextLine* last = newLine({newRun({text, 0, 200, 112, 1, 1, 10, 10})});
        WzString* whole = WzString::InitWithChars(text);
        const float measured = last->getTextWidth(whole);
        whole->release();
        WzDocxRunTextLine* lastSet = newLine({newRun({text, 0, measured - 0.45f, 112, 1, 1, 10, 10})});
        last->release();
        WzDocxParagraph* paragraph =
            newParagraph({newLine({newRun({"wwwww wwww", 0, 480, 100, 0, 0, 10, 10})}), lastSet}, 0, 24, 0, jc);
        const std::string xml = xmlOf(paragraph);
        WzArray* group = groupOf(paragraph, 1);
        ASSERT_EQ(group->count, 1) << xml;
        auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(0));
        ASSERT_NE(run, nullptr);
        EXPECT_STREQ(textOf(run), text);
        // -9 twips and half a point more: a twip, none a letter.
        EXPECT_FLOAT_EQ(run->textSpacing, 0);
        expectValid(xml);
        paragraph->release();
    }
}

// Writes `paragraph` (released here) with the line `group` (its reference
// passes to the paragraph) and checks the written run ending in `text`:
// narrowed by character scale `wantScale` (percent) without spacing, or
// with 0 its spacing written as `spacing` points a character and no scale.
void expectScaleOrSpacing(WzDocxParagraph* paragraph, WzArray* group, const std::string& text, int wantScale,
                          float spacing, const char* name) {
    paragraph->writeRunArray->addObject(group);
    group->release();
    const std::string xml = xmlOf(paragraph);
    paragraph->release();
    expectValid(xml);
    const size_t at = xml.find(text);
    ASSERT_NE(at, std::string::npos) << name << xml;
    const size_t start = xml.rfind("<w:r>", at);
    const std::string run = xml.substr(start, at - start);
    const size_t scale = run.find("<w:w w:val=\"");
    const size_t written = run.find("<w:spacing w:val=\"");
    if (wantScale == 100) {
        EXPECT_EQ(scale, std::string::npos) << name << run;
        EXPECT_EQ(written, std::string::npos) << name << run;
    } else if (wantScale > 0) {
        ASSERT_NE(scale, std::string::npos) << name << run;
        EXPECT_EQ(std::stoi(run.substr(scale + 12)), wantScale) << name;
        EXPECT_EQ(written, std::string::npos) << name << run;
    } else {
        EXPECT_EQ(scale, std::string::npos) << name << run;
        ASSERT_NE(written, std::string::npos) << name << run;
        EXPECT_EQ(std::stoi(run.substr(written + 18)), static_cast<int>(std::lround(spacing * 20))) << name;
    }
}

// A code font of half an em's pitch written in a fixed-pitch face of 0.6
// em took a negative spacing of a tenth of an em a character, and the
// face's glyphs, as wide as ever, ran into each other ("TEST_DEVICE" at 11
// points, -22 twips). A text run in a fixed-pitch face is narrowed by
// character scale instead (Courier New advances 6.6 points at 11: 5.5 is
// 83 percent); a proportional face, a widened run, a scale under half and
// hidden text keep their spacing, the proportional face's spread over the
// ten characters LibreOffice draws it on (-242 twips, -25 each). An East
// Asian font's Latin text is set in the fixed-pitch face of its class
// (NSimSun's "NAKAMACHI E" in Courier New at -0.1 em overlapped as well), and
// a squeeze under half a percent (a twip of a 25-point glyph) is dropped
// rather than written as a spacing.
TEST_F(ParagraphTest, AFixedPitchRunNarrowedToThePagesPitchIsScaledNotOverlapped) {
    const struct {
        const char* name;
        const char* face;
        float spacing;  // points a character
        bool hidden;
        int wantScale;  // percent; 0: the spacing is written as it was, 100: neither
        float written = 0;  // points a character, when not as it was
        float size = 11;
    } cases[] = {
        {"code in Courier New", "Courier New", -1.1f, false, 83},
        {"code in Liberation Mono", "Liberation Mono", -1.1f, false, 83},
        {"Latin text of an East Asian fixed-pitch font", "NSimSun", -1.1f, false, 83},
        {"a squeeze under half a percent", "Courier New", -0.05f, false, 100, 0, 25},
        {"a proportional face", "Times New Roman", -1.1f, false, 0, -1.25f},
        {"a widened run", "Courier New", 1.1f, false, 0},
        {"a scale under half", "Courier New", -4.0f, false, 0},
        {"hidden code", "Courier New", -1.1f, true, 0},
    };
    for (const auto& c : cases) {
        WzDocxParagraph* paragraph = new WzDocxParagraph();
        WzArray* group = new WzArray();
        WzDocxRunText* code = newRun({"TEST_DEVICE", 0, 60.5f, 100, 0, 0, c.size, c.size});
        WzDocxRunText* after = newRun({"after", 64, 90, 100, 1, 1, 11, 11});
        WzDocxCopyText(code->rProperty.ascii, c.face);
        WzDocxCopyText(after->rProperty.ascii, "Times New Roman");
        code->rProperty.vanish = c.hidden;
        code->textSpacing = c.spacing * static_cast<float>(code->text->length());
        for (WzDocxRunText* run : {code, after}) {
            group->addObject(run);
            run->release();
        }
        expectScaleOrSpacing(paragraph, group, ">TEST_DEVICE</w:t>", c.wantScale, c.written != 0 ? c.written : c.spacing,
                             c.name);
    }
}

// A gap narrower than its font's blank is written as a blank run with a
// negative spacing, which LibreOffice ignores on a run's last character:
// the blank stood at its full width and the rest of the line right of its
// place ("facebook/wav2vec2-base-100h (Baevski", a Courier New blank closing
// a gap of 2.5 points: "(Baevski" 3 points right).  Where text follows and
// the spacing leaves some width, the blank is written as wide as it asks by
// character scale (Courier New's blank is 6 points at 10); otherwise its
// spacing stays.
TEST_F(ParagraphTest, ABlankNarrowerThanItsFontsIsWrittenAsWideAsItAsks) {
    const struct {
        const char* name;
        const char* blank;
        float spacing;  // points a character
        bool textAfter;
        bool bold;
        bool hidden;
        int wantScale;  // percent; 0: the spacing is written as it was
    } cases[] = {
        {"a blank before text", " ", -2.75f, true, false, false, 54},
        {"a bold blank", " ", -2.75f, true, true, false, 54},
        {"two blanks", "  ", -1.5f, true, false, false, 75},
        {"a blank at the line's end", " ", -2.75f, false, false, false, 0},
        {"a spacing pulling back past the blank", " ", -7.0f, true, false, false, 0},
        {"a widened blank", " ", 3.0f, true, false, false, 0},
        // Not a blank alone: as text in a fixed-pitch face it is narrowed by
        // scale all the same (Courier New advances 6 points at 10).
        {"a word with its blank", "ab ", -1.0f, true, false, false, 83},
        {"a hidden blank", " ", -2.75f, true, false, true, 0},
    };
    for (const auto& c : cases) {
        WzDocxParagraph* paragraph = new WzDocxParagraph();
        WzArray* group = new WzArray();
        WzDocxRunText* code = newRun({"code", 0, 24, 100, 0, 0, 10, 10});
        WzDocxRunText* blank = newRun({c.blank, 24, 30, 100, 1, 1, 10, 10});
        WzDocxRunText* after = newRun({"(text", 28, 50, 100, 2, 2, 10, 10});
        for (WzDocxRunText* run : {code, blank}) WzDocxCopyText(run->rProperty.ascii, "Courier New");
        WzDocxCopyText(after->rProperty.ascii, "Times New Roman");
        blank->rProperty.bold = c.bold;
        blank->rProperty.vanish = c.hidden;
        blank->textSpacing = c.spacing * static_cast<float>(blank->text->length());
        for (WzDocxRunText* run : {code, blank, after}) {
            if (run != after || c.textAfter) group->addObject(run);
            run->release();
        }
        expectScaleOrSpacing(paragraph, group, std::string(">") + c.blank + "</w:t>", c.wantScale, c.spacing, c.name);
    }
}

// LibreOffice draws a negative spacing on every character of a run but its
// last, and no further than a sixth of the size: a TeX logo written letter
// by letter, each pulled into the next, came out 7 points wider than the
// page's and its line wrapped. A narrowed run before the line's last
// spreads its narrowing over the characters drawn with it, what no
// character can take goes to the runs after it, and what is left before a
// tab to the runs before it; a run written by scale is drawn on all its
// characters.
TEST_F(ParagraphTest, ALineIsDrawnAsNarrowAsThePageAsksWhereTheReaderNarrowsIt) {
    constexpr int kTab = INT32_MIN;  // a tab in place of a run
    struct Piece {
        const char* text;
        int twips;  // a character, as the page asks
        int want;   // a character, as written
        const char* face = nullptr;
        bool wordGap = false;  // a blank standing for a gap the page sets on its own place
    };
    const struct {
        const char* name;
        std::vector<Piece> pieces;
    } cases[] = {
        // The letters alone keep what Word draws; "X " takes all they owe:
        // 142 - 138 twips over two characters.
        {"a logo set letter by letter",
         {{"L", -31, -31}, {"A", -60, -60}, {"T", -25, -25}, {"E", -22, -22}, {"X ", 71, 2}, {"text", 1, 1}}},
        // -25 over the four characters drawn: -7 each, 3 twips owed.
        {"a word and its blank", {{"word ", -5, -7}, {"next", 0, 0}}},
        // A sixth of 10 points is 33 twips: the other 141 the last run owes.
        {"past a sixth of the size", {{"nnnn", -60, -33}, {"abcdefghij", 0, -15}}},
        {"widened runs", {{"word ", 5, 5}, {"next", 3, 3}}},
        {"the last run", {{"word ", 0, 0}, {"next.", -5, -5}}},
        // "yz" takes 33 of the 40 "X" owes before the tab: "abcde" the other
        // 7, 2 a character; nothing is owed past the stop.
        {"a tab's stop ahead", {{"abcde", 0, -2}, {"X", -40, -40}, {"yz", 0, -33}, {"", kTab, 0}, {"cdef", 0, 0}}},
        // A blank before text is narrowed by scale, on every character.
        {"a blank written by scale", {{"ab", -40, -33}, {" ", -20, -67, "Courier New"}, {"cdefghijk", 0, 0}}},
        // A blank for a word gap is a tab's stop for what is drawn too
        // wide before it: the words before it take it back as before "a
        // tab's stop ahead", the blank keeps its width (and the twip they
        // took back too many), the words after it their place.
        {"a word gap's blank ahead", {{"abcde", 0, -2}, {"X", -40, -40}, {"yz", 0, -33}, {" ", 30, 31, nullptr, true}, {"cdef", 0, 0}}},
        // What the words before cannot take (letters alone: 91 twips) the
        // blank of 50 twips takes down to a tenth of its width, the words
        // after it the other 26, 3 a character.
        {"a word gap's blank narrowed", {{"L", -31, -31}, {"X", -60, -60}, {" ", 20, -45, nullptr, true}, {"abcdefghij", 0, -3}}},
        {"right-to-left text",
         {{"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ", -5, -5}, {"\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", -40, -40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzArray* group = new WzArray();
        std::vector<WzDocxRunText*> runs;
        for (const Piece& piece : c.pieces) {
            if (piece.twips == kTab) {
                WzDocxRunTab* tab = WzDocxRunTab::RunTapWithTabPostion(200, 10);
                group->addObject(tab);
                tab->release();
                runs.push_back(nullptr);
                continue;
            }
            WzDocxRunText* run = newRun({piece.text, 0, 30, 100, 0, 0, 10, 10});
            if (piece.face != nullptr) WzDocxCopyText(run->rProperty.ascii, piece.face);
            run->holdsWordGap = piece.wordGap;
            run->textSpacing = static_cast<float>(piece.twips) * static_cast<float>(run->text->length()) / 20;
            group->addObject(run);
            run->release();
            runs.push_back(run);
        }
        WzDocxParagraph::SnapSpacingToTwips(group, HUGE_VAL);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (runs[i] == nullptr) continue;
            const double each = static_cast<double>(runs[i]->textSpacing) * 20 / static_cast<double>(runs[i]->text->length());
            EXPECT_NEAR(each, c.pieces[i].want, 1e-3) << c.pieces[i].text;
        }
        group->release();
    }
}

// Text before a tab that the reader draws wider than the page, past what
// its runs can take back (a script stacked over another, a letter alone
// pulled back by its whole width, which LibreOffice does not narrow), would
// reach its stop and send the tab on to the next one, every word after it a
// stop further: the stop moves right of the text, a fifth of the size past
// it, and the next stop moves too while the text after the first stands so
// far right that it reaches it.
TEST_F(ParagraphTest, ATabsStopIsMovedPastTheTextBeforeItAsTheReaderDrawsIt) {
    struct Tab {
        float stop, gap;  // as the page sets them
        float want;       // the stop written
        const char* leader = "none";
    };
    const struct {
        const char* name;
        int twips;  // the spacing the page asks of the letter "2" before the first tab
        std::vector<Tab> tabs;
    } cases[] = {
        // 6 points drawn too wide where the page leaves 3: the stop goes
        // to 197 + 6 + 2; the word after it stands 5 points right and
        // reaches the next stop (226 + 5 + 2), the third it no longer does.
        {"text past its stop, then two more", -120, {{200, 3, 205}, {230, 4, 233}, {260, 5, 260}}},
        // A point too wide in a gap of 3 keeps the tab its stop.
        {"text within its gap", -20, {{200, 3, 200}, {230, 4, 230}}},
        // A stop that would pass the next stop of the line stays.
        {"the next stop too near", -120, {{200, 3, 200}, {204, 1, 204}}},
        // A leader's right-aligned stop is where the text after it ends.
        {"a leader", -120, {{200, 3, 200, "dot"}, {230, 4, 230}}},
        {"text as wide as the page's", 0, {{200, 3, 200}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzArray* group = new WzArray();
        std::vector<WzDocxRunTab*> tabs;
        const auto addText = [group](const char* text, int twips) {
            WzDocxRunText* run = newRun({text, 0, 30, 100, 0, 0, 10, 10});
            run->textSpacing = static_cast<float>(twips) * static_cast<float>(run->text->length()) / 20;
            group->addObject(run);
            run->release();
        };
        addText("x", 0);
        addText("2", c.twips);
        for (const Tab& t : c.tabs) {
            WzDocxRunTab* tab = WzDocxRunTab::RunTapWithTabPostion(t.stop, t.gap);
            tab->rProperty.sz = 10;
            std::snprintf(tab->leader, sizeof tab->leader, "%s", t.leader);
            group->addObject(tab);
            tab->release();
            tabs.push_back(tab);
            addText("word", 0);
        }
        WzDocxParagraph::SnapSpacingToTwips(group, HUGE_VAL);
        for (size_t i = 0; i < tabs.size(); ++i) EXPECT_NEAR(tabs[i]->tabPosition, c.tabs[i].want, 1e-3) << i;
        group->release();
    }
}

// An index or contents line: the entry, a row of leader characters set
// one by one with gaps, the page number.  The row becomes one tab whose
// right-aligned stop, with the row's leader, sits where the number ends.
TEST_F(ParagraphTest, SpacedLeadersBecomeOneRightAlignedLeaderTab) {
    const struct {
        const char* name;
        std::vector<const char*> row;  // the row's runs, `gap` apart
        bool number;                   // "71" follows the row
        const char* wantLeader;        // nullptr: no leader tab
        float gap = 5;
    } cases[] = {
        {"dots one per run", {".", ".", ".", ".", ".", ".", "."}, true, "dot"},
        {"dots spaced in one run", {". . . . . ."}, true, "dot"},
        {"dots with a blank run among them", {". .", " ", ". ."}, true, "dot"},
        {"middle dots", {"\xC2\xB7", "\xC2\xB7", "\xC2\xB7", "\xC2\xB7"}, true, "middleDot"},
        {"underscores", {"_ _", "_ _"}, true, "underscore"},
        {"a row ending the line", {".", ".", ".", ".", "."}, false, "dot"},
        {"three dots are an ellipsis", {".", ".", "."}, true, nullptr},
        {"close dots are not spaced", {"......"}, true, nullptr},
        {"mixed characters", {".", "_", ".", "_"}, true, nullptr},
        {"dots an em apart", {".", ".", ".", ".", "."}, true, "dot", 12},
        {"a table row of cells holding '-'", {"-", "-", "-", "-"}, true, nullptr, 40},
    };
    for (const auto& c : cases) {
        std::vector<WzDocxRunText*> runs = {newBlankRun({"CDPATH", 60, 100, 100, 0, 0, 10, 10}, 2.5f)};
        float x = 105;
        for (const char* piece : c.row) {
            const float width = 2.5f * static_cast<float>(std::string(piece).size());
            runs.push_back(newBlankRun({piece, x, x + width, 100, 1, 1, 10, 10}, 2.5f));
            x += width + c.gap;
        }
        if (c.number) runs.push_back(newBlankRun({"71", 290, 300, 100, 2, 2, 10, 10}, 2.5f));
        WzDocxParagraph* paragraph = newParagraph({newLine(runs)}, 0, 12, 0, WzDocx_PPr_JC_Left, {{50, 0}, {300, 700}});
        WzArray* group = groupOf(paragraph, 0);
        WzDocxRunTab* tab = nullptr;
        for (int64_t i = 0; i < group->count; ++i)
            if (auto* found = dynamic_cast<WzDocxRunTab*>(group->objectAtIndex(static_cast<int>(i)))) tab = found;
        if (c.wantLeader == nullptr) {
            EXPECT_TRUE(tab == nullptr || !tab->isLeaderTab()) << c.name;
            paragraph->release();
            continue;
        }
        ASSERT_NE(tab, nullptr) << c.name;
        ASSERT_EQ(group->count, c.number ? 3 : 2) << c.name;  // entry, tab, number
        EXPECT_STREQ(tab->leader, c.wantLeader) << c.name;
        EXPECT_FLOAT_EQ(tab->tabPosition, c.number ? 300 : x - c.gap) << c.name;
        EXPECT_STREQ(paragraph->paragraphText->UTF8String(), c.number ? "CDPATH\t71" : "CDPATH\t") << c.name;
        const std::string text = CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
        EXPECT_NE(text.find("CDPATH "), std::string::npos) << text;
        if (c.number) {
            EXPECT_NE(text.find(" 71"), std::string::npos) << text;
        }
        const std::string xml = xmlOf(paragraph);
        const std::string stop = std::string("<w:tab w:val=\"right\" w:leader=\"") + c.wantLeader + "\" w:pos=\"" +
                                 (c.number ? "5000" : std::to_string(static_cast<int>((x - c.gap - 50) * 20))) + "\"/>";
        EXPECT_NE(xml.find(stop), std::string::npos) << c.name << "\n" << xml;
        expectValid(xml);
        paragraph->release();
    }
    // Written as text, the row keeps its characters.
    WzDocxParagraph* paragraph = newParagraph(
        {newLine({newBlankRun({"CDPATH", 60, 100, 100, 0, 0, 10, 10}, 2.5f), newBlankRun({". . . .", 105, 140, 100, 1, 1, 10, 10}, 2.5f),
                  newBlankRun({"71", 290, 300, 100, 2, 2, 10, 10}, 2.5f)})},
        0, 12, 0, WzDocx_PPr_JC_Left, {{50, 0}, {300, 700}});
    const std::string text = CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
    EXPECT_NE(text.find("CDPATH . . . . 71"), std::string::npos) << text;
    paragraph->release();
}

// TeX sets a contents line's dots in its maths italic, which a word
// processor replaces by a symbol font drawing triangles: the leader tab is
// written in the font of the entry before it.
TEST_F(ParagraphTest, ALeaderTabTakesTheFontOfItsLinesText) {
    std::vector<WzDocxRunText*> runs = {newBlankRun({"Overview", 60, 100, 100, 0, 0, 10, 10}, 2.5f)};
    WzDocxCopyText(runs[0]->rProperty.ascii, "CMR10");
    WzDocxCopyText(runs[0]->rProperty.fontName, "CMR10");
    for (float x = 105; x < 280; x += 7.5f) {
        runs.push_back(newBlankRun({".", x, x + 2.5f, 100, 1, 1, 10, 10}, 2.5f));
        WzDocxCopyText(runs.back()->rProperty.ascii, "CMMI10");
        WzDocxCopyText(runs.back()->rProperty.fontName, "CMMI10");
    }
    runs.push_back(newBlankRun({"71", 290, 300, 100, 2, 2, 10, 10}, 2.5f));
    WzDocxParagraph* paragraph = newParagraph({newLine(runs)}, 0, 12, 0, WzDocx_PPr_JC_Left, {{50, 0}, {300, 700}});
    WzArray* group = groupOf(paragraph, 0);
    ASSERT_EQ(group->count, 3);
    auto* tab = dynamic_cast<WzDocxRunTab*>(group->objectAtIndex(1));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->isLeaderTab());
    EXPECT_STREQ(tab->rProperty.ascii.c_str(), "CMR10");
    EXPECT_STREQ(tab->rProperty.fontName.c_str(), "CMR10");
    const std::string xml = xmlOf(paragraph);
    EXPECT_EQ(xml.find("CMMI10"), std::string::npos) << xml;
    expectValid(xml);
    paragraph->release();
}

TEST_F(ParagraphTest, SpacedLeadersInALineText) {
    const struct {
        const char* text;
        bool want;
    } cases[] = {
        {"CDPATH . . . . . . 71", true},     {"Intro | . | . | . | . | 3", true}, {"Intro\t.\t.\t.\t.\t3", true},
        {"a - b - c - d", false},            {"wait . . . then", false},          {"....", false},
        {"_ _ _ _", true},                   {"x . . . - . .", false},            {"\xC2\xB7 \xC2\xB7 \xC2\xB7 \xC2\xB7", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WzDocxParagraph::HasSpacedLeader(c.text), c.want) << c.text;
    EXPECT_FALSE(WzDocxParagraph::HasSpacedLeader(nullptr));
}

TEST_F(ParagraphTest, TextOutputStartsEveryParagraphWithTextOnItsOwnLine) {
    WzDocxParagraph* big = newParagraph({newLine({newRun({"Body", 0, 30, 100, 0, 0, 10, 10})})}, 0, 10, 0);
    WzDocxParagraph* small = newParagraph({newLine({newRun({"note", 0, 10, 110, 5, 5, 4, 4})})}, 0, 4, 0);
    WzDocxParagraph* empty = new WzDocxParagraph(nullptr);
    empty->pProperty.spacing.line = 4;
    WzDocxParagraph* indented =
        newParagraph({newLine({newRun({"deep", 60, 90, 130, 9, 9, 10, 10})})}, 0, 10, 0);
    // A new column's first paragraph, and a blank one that carries the
    // column break for the space above the column's text.
    WzDocxParagraph* nextColumn = newParagraph({newLine({newRun({"Next", 0, 30, 100, 12, 12, 10, 10})})}, 0, 10, 0);
    nextColumn->isColumnBreakBefore = true;
    WzDocxParagraph* blankBreak = new WzDocxParagraph(nullptr);
    blankBreak->pProperty.spacing.line = 4;
    blankBreak->isColumnBreakBefore = true;
    std::string text = CaptureDocxText([&](WzTextFileWriter* w) {
        big->writeWithTextWriter(w, false);
        small->writeWithTextWriter(w, false);
        empty->writeWithTextWriter(w, false);
        indented->writeWithTextWriter(w, false);
        nextColumn->writeWithTextWriter(w, false);
        blankBreak->writeWithTextWriter(w, false);
        big->writeWithTextWriter(w, true);
    });
    EXPECT_EQ(text, "\nBody\nnote\n    deep\nNext\n Body");
    nextColumn->release();
    blankBreak->release();
    big->release();
    small->release();
    empty->release();
    indented->release();
}

// Labels set at a slant are text paths, written between brackets; each is a
// word of its own, never glued to the text or the label before it.
TEST_F(ParagraphTest, TextOutputPartsTextPathsFromTheirNeighbours) {
    auto path = [](const char* text) {
        WzDocxRunTextPath* run = new WzDocxRunTextPath();
        run->text->release();
        run->text = WzString::InitWithChars(text);
        return run;
    };
    auto word = [](const char* text) { return newRun({text, 0, 30, 100, 0, 0, 10, 10}); };
    struct Case {
        const char* name;
        std::vector<WzDocxRun*> runs;
        const char* want;
    };
    Case cases[] = {
        {"text then labels", {word("prose."), path("0"), path("0.2"), path("1")}, "\nprose. [0] [0.2] [1]"},
        {"labels then text", {path("45"), word("north")}, "\n[45] north"},
        {"text only", {word("ab"), word("cd")}, "\nabcd"},
    };
    for (Case& c : cases) {
        WzDocxParagraph* paragraph = new WzDocxParagraph();
        WzArray* group = new WzArray();
        for (WzDocxRun* run : c.runs) {
            group->addObject(run);
            run->release();
        }
        paragraph->writeRunArray->addObject(group);
        group->release();
        paragraph->paragraphText->appendChars("x");
        std::string text = CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
        EXPECT_EQ(text, c.want) << c.name;
        paragraph->release();
    }
}

// A paragraph made of the rows of a grid without rules (a name and its
// value a column apart on every line) keeps a line of text output for each
// row; running text, and a line with a picture's room in it at another
// place on each line, make one line.
TEST_F(ParagraphTest, TextOutputKeepsTheRowsOfAGridOnLinesOfTheirOwn) {
    struct Case {
        const char* name;
        std::vector<std::vector<RunSpec>> lines;
        const char* want;
    };
    const Case cases[] = {
        {"grid rows",
         {{{"Name", 10, 40, 100, 0, 0, 10, 10}, {"Value", 150, 180, 100, 1, 5, 10, 10}},
          {{"Supply", 10, 45, 114, 2, 10, 10, 10}, {"2.7", 150, 165, 114, 3, 15, 10, 10}},
          {{"Current", 10, 50, 128, 4, 20, 10, 10}, {"1.0", 150, 165, 128, 5, 25, 10, 10}}},
         "\nName Value\nSupply 2.7\nCurrent 1.0"},
        // The blank at a line's end is the one merging the lines left.
        {"running text",
         {{{"words of running", 10, 100, 100, 0, 0, 10, 10}, {"text ", 103, 125, 100, 1, 17, 10, 10}},
          {{"on two lines", 10, 80, 114, 2, 22, 10, 10}}},
         "\nwords of running text on two lines"},
        {"room for pictures at other places",
         {{{"Inline image like", 10, 100, 100, 0, 0, 10, 10}, {"and more ", 140, 190, 100, 1, 18, 10, 10}},
          {{"style and checks", 10, 150, 114, 2, 27, 10, 10}, {"when you", 220, 270, 114, 3, 44, 10, 10}}},
         "\nInline image like and more style and checks when you"},
    };
    for (const Case& c : cases) {
        std::vector<WzDocxRunTextLine*> lines;
        for (const auto& specs : c.lines) {
            std::vector<WzDocxRunText*> runs;
            for (const RunSpec& spec : specs) runs.push_back(newRun(spec));
            lines.push_back(newLine(runs));
        }
        WzDocxParagraph* paragraph = newParagraph(lines, 0, 40, 0);
        std::string text = CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
        // Blanks at a row's end are no words.
        for (size_t at; (at = text.find(" \n")) != std::string::npos;) text.erase(at, 1);
        EXPECT_EQ(text, c.want) << c.name;
        paragraph->release();
    }
}

TEST_F(ParagraphTest, FloatingTablesAreWrittenInTheirPlaceAroundTheTextTheyFloatIn) {
    // The paragraph stands below the table (the anchor taken when none
    // stands above): the table's text comes first.
    WzDocxTable* table = new WzDocxTable({{10, 10}, {100, 40}});
    WzDocxParagraph* paragraph = newOneGroupParagraph(newRun({"after", 0, 30, 100, 0, 0, 10, 10}), table);
    paragraph->contentFrame = {{0, 60}, {500, 20}};
    std::string text = CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
    EXPECT_EQ(text.rfind("\n", 0), 0u);
    EXPECT_GT(text.find("after"), text.rfind("\xE2\x80\x94")) << text;

    // The paragraph above the table it anchors: its text, then the table.
    paragraph->contentFrame = {{0, -20}, {500, 20}};
    text = CaptureDocxText([&](WzTextFileWriter* w) { paragraph->writeWithTextWriter(w, false); });
    EXPECT_LT(text.find("after"), text.find("\xE2\x80\x94")) << text;

    // Without an info record to place it by, a table is anchored, not added.
    WzDocxTable* placeless = new WzDocxTable({{10, 10}, {100, 40}});
    paragraph->insertFloatTable(placeless);
    EXPECT_EQ(placeless->anchorParagraph, paragraph);
    EXPECT_EQ(groupOf(paragraph, 0)->count, 2);
    placeless->release();
    paragraph->release();
}

}  // namespace

// The words of a displayed formula, written in a box where the page draws
// them, stand at their places by tabs: a stand-in face's widths, which a
// reader measures otherwise than we do, move no word after a gap.
TEST_F(ParagraphTest, AFormulasWordAfterAGapStandsAtItsPlaceByATab) {
    struct Case {
        const char* name;
        const char* left;   // its glyph box from 100 to 110, 12 points
        float rightLeft;    // where the right string "u" begins
        bool formula;       // both strings are a displayed formula's
        const char* text;   // the paragraph's text as written
        int64_t stops;      // tabs to a word's place
    };
    const Case cases[] = {
        {"a sign's gap (TeX's space around a relation)", "=", 113.3f, true, "=\tu", 1},
        {"the same gap in running text takes a blank", "=", 113.3f, false, "= u", 0},
        {"a thin space after a comma (a sixth of an em) is a stop", ",", 112.0f, true, ",\tu", 1},
        {"a string run into the next is no gap", "=", 109.8f, true, "=u", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunText* left = newRun({c.left, 100, 110, 100, 0, 0, 12, 12});
        WzDocxRunText* right = newRun({"u", c.rightLeft, c.rightLeft + 6, 100, 1, 1, 12, 12});
        left->placedByStops = right->placedByStops = c.formula;
        WzDocxParagraph* paragraph = newParagraph({newLine({left, right})}, 0, 14, 0);
        EXPECT_STREQ(paragraph->paragraphText->UTF8String(), c.text);
        WzArray* group = groupOf(paragraph, 0);
        int64_t stops = 0;
        std::string written;
        for (int64_t i = 0; i < group->count; ++i) {
            WzObject* object = group->objectAtIndex(static_cast<int>(i));
            if (auto* tab = WzCast<WzDocxRunTab>(object)) {
                ++stops;
                EXPECT_NEAR(tab->tabPosition, c.rightLeft, 0.01f);
                written += "\t";
            } else if (auto* run = WzCast<WzDocxRunText>(object)) {
                written += run->text->UTF8String();
            }
        }
        EXPECT_EQ(stops, c.stops);
        // The tab stands for the gap: no blank is written before it.
        if (c.stops > 0) {
            EXPECT_EQ(written, std::string(c.left) + "\tu");
        }
        paragraph->release();
    }
}

// Whatever stands before a formula's stop is drawn no wider than its glyphs:
// a word widened a point a letter ("where") passed its stop in the reader,
// the tab went on to the next one and every word after it stood a stop late.
TEST_F(ParagraphTest, TheRunBeforeAFormulasStopKeepsNoWideningSpacing) {
    struct Case {
        const char* name;
        const char* left;  // its glyph box from 100, 12 points
        float width;       // the page's width of it, wider than Times New Roman's
    };
    const Case cases[] = {
        {"a word before a stop", "where", 34},
        {"a sign before a stop", "=", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunText* left = newRun({c.left, 100, 100 + c.width, 100, 0, 0, 12, 12});
        WzDocxRunText* right = newRun({"u", 104 + c.width, 110 + c.width, 100, 1, 1, 12, 12});
        left->placedByStops = right->placedByStops = true;
        // Set in a face that draws it narrower than the page's: spaced out.
        left->spacedToPageWidth = true;
        left->rProperty.ascii.assign("Times New Roman");
        left->rProperty.sz = 12;
        WzDocxParagraph* paragraph = newParagraph({newLine({left, right})}, 0, 14, 0);
        WzArray* group = groupOf(paragraph, 0);
        bool sawTab = false;
        for (int64_t i = 0; i < group->count; ++i) {
            WzObject* object = group->objectAtIndex(static_cast<int>(i));
            if (WzCast<WzDocxRunTab>(object) != nullptr) {
                sawTab = true;
                auto* before = i > 0 ? WzCast<WzDocxRunText>(group->objectAtIndex(static_cast<int>(i - 1))) : nullptr;
                ASSERT_NE(before, nullptr);
                EXPECT_LE(before->textSpacing, 0.0f);
            }
        }
        EXPECT_TRUE(sawTab);
        paragraph->release();
    }
}
