#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RunTextLayoutTestSupport.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxRunTextLineSpace.h"
#include "WzGarbager.h"
#include "WzSystemFontSearch.h"

using namespace layouttest;

namespace {

class RunTextLineTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

TEST_F(RunTextLineTest, RunsDrawnOneAfterAnotherThatTouchBecomeOne) {
    WzDocxRunTextLine* line = newLine({newRun({"ab", 0, 10, 100.0f, 7, 7}), newRun({"cd", 10.6f, 20, 100.5f, 8, 8})});
    ASSERT_EQ(line->runTextArray->count, 1);
    WzDocxRunText* run = runIn(line->runTextArray, 0);
    EXPECT_STREQ(textOf(run), "abcd");
    EXPECT_EQ(run->pdfScanIndex, 7);
    EXPECT_EQ(run->pdfScanIndexCount, 2);
    EXPECT_EQ(run->textScanIndexCount, 2);
    EXPECT_FLOAT_EQ(run->ctmInfo.frame.origin.x, 0);
    EXPECT_FLOAT_EQ(run->ctmInfo.frame.origin.y, 92);
    EXPECT_FLOAT_EQ(run->ctmInfo.frame.size.width, 20);
    EXPECT_FLOAT_EQ(run->ctmInfo.frame.size.height, 10.5f);
    EXPECT_FLOAT_EQ(run->ctmInfo.xRight, 20);
    EXPECT_FLOAT_EQ(run->ctmInfo.outlineY[2], 100);  // the first run's base line stays
    EXPECT_FLOAT_EQ(run->ctmInfo.outlineY[4], 102.5f);
    EXPECT_FLOAT_EQ(run->textWidth, 19.4f);
    EXPECT_NEAR(run->insideSpacing, 0.6f, 1e-5);
    EXPECT_STREQ(line->lineText->UTF8String(), "abcd");
    EXPECT_EQ(line->lineSpaceArray->count, 2);
    EXPECT_EQ(line->minPDFScanIndex, 7);
    EXPECT_EQ(line->maxPDFScanIndex, 9);
    line->release();
}

TEST_F(RunTextLineTest, RunsThatDoNotContinueEachOtherStayApart) {
    const struct {
        const char* what;
        float secondLeft, secondBase;
        int secondIndex;
        bool bold;
    } cases[] = {
        {"gap of exactly 1", 11, 100, 8, false},
        {"base lines 1 apart", 10.5f, 101, 8, false},
        {"other properties", 10.5f, 100, 8, true},
        {"drawing positions apart", 10.5f, 100, 9, false},
        {"starts where the first starts", 0, 100, 8, false},
    };
    for (const auto& c : cases) {
        WzDocxRunText* second = newRun({"cd", c.secondLeft, c.secondLeft + 10, c.secondBase, c.secondIndex, 8});
        second->rProperty.bold = c.bold;
        WzDocxRunTextLine* line = newLine({newRun({"ab", 0, 10, 100, 7, 7}), second});
        EXPECT_EQ(line->runTextArray->count, 2) << c.what;
        line->release();
    }
}

TEST_F(RunTextLineTest, RunDrawnNextButPlacedLeftNeverJoins) {
    WzDocxRunTextLine* line = newLine({newRun({"ab", 10, 20, 100, 7, 7}), newRun({"cd", 0, 10, 100, 8, 8})});
    ASSERT_EQ(line->runTextArray->count, 2);
    EXPECT_STREQ(textOf(runIn(line->runTextArray, 0)), "cd");
    line->release();
}

TEST_F(RunTextLineTest, EqualStartsKeepTheirDrawingOrder) {
    WzDocxRunTextLine* line = newLine({newRun({"b", 5, 10, 100, 3, 3}), newRun({"c", 20, 30, 100, 1, 1}),
                                      newRun({"a", 5, 8, 100, 0, 0})});
    ASSERT_EQ(line->runTextArray->count, 3);
    EXPECT_STREQ(textOf(runIn(line->runTextArray, 0)), "a");
    EXPECT_STREQ(textOf(runIn(line->runTextArray, 1)), "b");
    EXPECT_STREQ(textOf(runIn(line->runTextArray, 2)), "c");
    line->release();
}

TEST_F(RunTextLineTest, MeasuresOfFreshAndSingleRunLines) {
    WzDocxRunTextLine* fresh = new WzDocxRunTextLine();
    EXPECT_FLOAT_EQ(fresh->maxRunTextHeight, 5);
    EXPECT_FLOAT_EQ(fresh->yBase, 0);
    EXPECT_STREQ(fresh->lineText->UTF8String(), "");
    // A line without runs has nothing to grow and no blank width.
    EXPECT_EQ(fresh->addBlankSpaceTextBehind(), 0);
    EXPECT_EQ(fresh->behindTextSpaceWidth(), 0);
    fresh->release();

    WzDocxRunTextLine* line = newLine({newRun({"ab", 0, 10, 100, 0, 0, 3, 3})});
    EXPECT_FLOAT_EQ(line->maxRunTextHeight, 3);
    EXPECT_FLOAT_EQ(line->yBase, 100);
    line->release();
}

TEST_F(RunTextLineTest, LineThatLostItsRunsKeepsItsMeasuresAndText) {
    WzDocxRunTextLine* line = newLine({newRun({"ab", 0, 10, 100, 0, 0})});
    line->runTextArray->removeAllObjects();
    line->processRunTextArray();
    EXPECT_STREQ(line->lineText->UTF8String(), "ab");
    EXPECT_EQ(line->lineSpaceArray->count, 2);
    EXPECT_FLOAT_EQ(line->yBase, 100);
    EXPECT_EQ(line->addBlankSpaceTextBehind(), 0);
    line->release();
}

TEST_F(RunTextLineTest, BlankBehindGrowsTheLastRunAndTheLine) {
    WzDocxRunTextLine* line = newLine({newRun({"ab", 0, 10, 100, 0, 0}), newRun({"cd", 30, 40, 100, 5, 5})});
    EXPECT_FLOAT_EQ(line->behindTextSpaceWidth(), 2.5f);
    EXPECT_FLOAT_EQ(line->addBlankSpaceTextBehind(), 2.5f);
    EXPECT_STREQ(textOf(runIn(line->runTextArray, 1)), "cd ");
    EXPECT_FLOAT_EQ(line->lineFrame.size.width, 42.5f);
    line->release();
}

TEST_F(RunTextLineTest, TextWidthFallsBackToTheRuns) {
    WzSystemFontSearch::setInstalledFonts({});
    WzDocxRunTextLine* line = newLine({newRun({"abcd", 0, 20, 100, 0, 0}), newRun({"ef", 30, 40, 100, 5, 5}),
                                      newRun({"gh", 50, 56, 100, 9, 9})});
    // The run holding the text: its share of that run's width.
    EXPECT_FLOAT_EQ(line->getTextWidth(WzString::withChars("bc")), 10);
    // Runs held by the text, up to the first one that is not.
    EXPECT_FLOAT_EQ(line->getTextWidth(WzString::withChars("abcdef")), 30);
    EXPECT_FLOAT_EQ(line->getTextWidth(WzString::withChars("abcd-gh")), 20);
    EXPECT_FLOAT_EQ(line->getTextWidth(WzString::withChars("xyz")), 0);
    WzDocxRunTextLine* empty = new WzDocxRunTextLine();
    EXPECT_FLOAT_EQ(empty->getTextWidth(WzString::withChars("ab")), 0);
    empty->release();
    line->release();

    ASSERT_TRUE(installLiberationSansOnly());
    WzDocxRunText* run = newRun({"ab", 0, 10, 100, 0, 0, 12});
    WzDocxCopyText(run->rProperty.ascii, "Liberation Sans");
    WzDocxRunTextLine* measured = newLine({run});
    // Liberation Sans keeps Arial's advances: H 722, e 556, l 222, l 222, o 556.
    EXPECT_NEAR(measured->getTextWidth(WzString::withChars("Hello")), 12 * 2278 / 1000.0, 0.3);
    measured->release();
    WzSystemFontSearch::resetInstalledFonts();
}

TEST_F(RunTextLineTest, RemoveScriptBringsRunsBackToTheBaseLine) {
    WzDocxRunText* run = newRun({"2", 0, 5, 95, 0, 0, 6.9f});
    run->rProperty.scrpit = WzDocx_Script_Superscript;
    WzDocxRunTextLine* line = newLine({run});
    EXPECT_TRUE(WzDocxRunTextLine::IsScriptLine(line));
    line->removeScript();
    EXPECT_FALSE(WzDocxRunTextLine::IsScriptLine(line));
    EXPECT_FLOAT_EQ(run->rProperty.sz, 6.5f);
    EXPECT_FLOAT_EQ(run->yBase(), run->ctmInfo.outlineY[4]);
    line->release();
}

TEST_F(RunTextLineTest, ScriptArraysNeedOneScriptThroughout) {
    const struct {
        std::vector<WzDocx_RPr_Script> scripts;
        bool expected;
    } cases[] = {
        {{WzDocx_Script_Subscript, WzDocx_Script_Subscript}, true},
        {{WzDocx_Script_Subscript, WzDocx_Script_Superscript}, false},
        {{WzDocx_Script_Baseline, WzDocx_Script_Baseline}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::vector<WzDocxRunText*> runs;
        for (WzDocx_RPr_Script script : c.scripts) {
            runs.push_back(newRun({"x"}));
            runs.back()->rProperty.scrpit = script;
        }
        WzArray* array = newArrayTaking(runs);
        EXPECT_EQ(WzDocxRunTextLine::IsAllScriptRunTextArray(array), c.expected);
        array->release();
    }
    EXPECT_FALSE(WzDocxRunTextLine::IsAllScriptRunTextArray(nullptr));
}

TEST_F(RunTextLineTest, BlankAndDuplicateFinders) {
    WzDocxRunText* a = newRun({"ab", 10, 20, 100, 0, 0});
    WzDocxRunText* blank = newRun({" ", 20, 22, 100, 1, 1});
    WzDocxRunText* copyOfA = newRun({"ab", 11, 21, 100.5f, 2, 2});
    WzArray* runs = newArrayTaking({a, blank, copyOfA});
    WzArray* blanks = WzDocxRunTextLine::FindBankSpaceRunTextArray(runs);
    ASSERT_EQ(blanks->count, 1);
    EXPECT_EQ(blanks->objectAtIndex(0), blank);
    EXPECT_FALSE(WzDocxRunTextLine::IsBankSpaceRunTextArray(runs));
    EXPECT_TRUE(WzDocxRunTextLine::IsBankSpaceRunTextArray(blanks));
    WzArray* duplicates = WzDocxRunTextLine::FindDuplicateRunTexts(runs);
    ASSERT_EQ(duplicates->count, 2);
    EXPECT_EQ(duplicates->objectAtIndex(1), copyOfA);
    EXPECT_EQ(WzDocxRunTextLine::FindNewScanRunText(runs), a);
    duplicates->release();
    blanks->release();
    runs->release();
}

TEST_F(RunTextLineTest, SplitCutsAtBreaksInTextOrder) {
    WzDocxRunTextLine* line = newLine({newRun({"a", 0, 10, 100, 0, 4}), newRun({"b", 20, 30, 100, 2, 5}),
                                      newRun({"c", 40, 50, 100, 4, 9}), newRun({"d", 60, 70, 100, 6, 10})});
    ASSERT_EQ(line->runTextArray->count, 4);
    EXPECT_STREQ(line->lineText->UTF8String(), "a b | c d");
    EXPECT_EQ(line->lineSpaceArray->count, 3);
    EXPECT_TRUE(WzDocxRunTextLine::IsRunTextArrayPDFTextIndexContinuous(line->runTextArray) == false);

    WzArray* pieces = WzDocxRunTextLine::SplitRunTextLineForContinuous(line);
    ASSERT_EQ(pieces->count, 2);
    auto* first = static_cast<WzDocxRunTextLine*>(pieces->objectAtIndex(0));
    auto* second = static_cast<WzDocxRunTextLine*>(pieces->objectAtIndex(1));
    EXPECT_STREQ(first->lineText->UTF8String(), "a b");
    EXPECT_STREQ(second->lineText->UTF8String(), "c d");
    pieces->release();

    // A run that continues an earlier piece's last run joins that piece,
    // even after a run that does not.
    WzDocxRunTextLine* interleaved = newLine({newRun({"a", 0, 10, 100, 0, 4}), newRun({"x", 20, 30, 100, 2, 9}),
                                             newRun({"b", 40, 50, 100, 4, 5})});
    pieces = WzDocxRunTextLine::SplitRunTextLineForContinuous(interleaved);
    ASSERT_EQ(pieces->count, 2);
    EXPECT_STREQ(static_cast<WzDocxRunTextLine*>(pieces->objectAtIndex(0))->lineText->UTF8String(), "a b");
    EXPECT_STREQ(static_cast<WzDocxRunTextLine*>(pieces->objectAtIndex(1))->lineText->UTF8String(), "x");
    pieces->release();

    WzArray* lines = new WzArray();
    lines->addObject(line);
    WzArray* kept = WzDocxRunTextLine::SplitRunTextLineArrayContinuous(lines);
    ASSERT_EQ(kept->count, 1);
    EXPECT_EQ(kept->objectAtIndex(0), line);
    kept->release();
    lines->addObject(interleaved);
    WzArray* all = WzDocxRunTextLine::SplitRunTextLineArrayContinuous(lines);
    EXPECT_EQ(all->count, 4);
    all->release();
    lines->release();
    interleaved->release();
    line->release();
}

// A right-to-left line is drawn a run per direction in reading order, right
// to left: its text order breaks between neighbours a word space apart.
// Those breaks are gaps between words, not column spaces, while the same
// breaks between left-to-right words, and a gutter as wide as half a line's
// height beside right-to-left text, stay column spaces.
TEST_F(RunTextLineTest, WordGapsOfARightToLeftLineAreNoColumnSpaces) {
    const struct {
        const char* what;
        const char* first;  // drawn first, right-most
        const char* second;
        const char* third;  // drawn last, left-most
        float gap;
        const char* lineText;
        int spaces;
    } cases[] = {
        {"Arabic, a Latin word, Arabic", "\u0627\u0628", "Debian", "\u0641\u064A", 2, "\u0641\u064A Debian \u0627\u0628", 2},
        {"Hebrew, digits", "\u05D0\u05D1", "2024", "\u05D2", 4.9f, "\u05D2 2024 \u05D0\u05D1", 2},
        {"left-to-right words", "ab", "cd", "ef", 2, "ef | cd | ab", 4},
        {"a gutter beside Arabic", "\u0627\u0628", "cd", "\u0641\u064A", 5, "\u0641\u064A | cd | \u0627\u0628", 4},
    };
    for (const auto& c : cases) {
        const float third = 0, second = 10 + c.gap, first = second + 10 + c.gap;
        WzDocxRunTextLine* line = newLine({newRun({c.first, first, first + 10, 100, 0, 0}),
                                           newRun({c.second, second, second + 10, 100, 1, 1}),
                                           newRun({c.third, third, third + 10, 100, 2, 2})});
        EXPECT_STREQ(line->lineText->UTF8String(), c.lineText) << c.what;
        EXPECT_EQ(line->lineSpaceArray->count, c.spaces) << c.what;
        line->release();
    }
}

// A combining mark drawn as a glyph of its own without an advance (after
// its word, as a printer driver draws it) goes into the run of a
// right-to-left line under it, before the character under it as drawn, so
// that it follows that character once read from the right; the run it goes
// into is a copy.  A mark beside every run, and any mark of a line without
// right-to-left text, stays a run of its own.  A mark drawn right after its
// right-to-left word, back over it, is not joined to the word's run as
// drawn (after its letter, so before it once read from the right) but put
// in place the same way; after a Latin word it keeps its drawn place.
TEST_F(RunTextLineTest, CombiningMarksGoIntoTheRunUnderThemInARightToLeftLine) {
    const struct {
        const char* what;
        const char* word;  // drawn first, from 0 to 20
        const char* mark;  // without width, drawn `index` places after the word
        float x;
        int index;
        const char* lineText;
        int runs;
    } cases[] = {
        {"over the left letter", "\u0626\u0626", "\u0670", 5, 5, "\u0670\u0626\u0626", 1},
        {"over the right letter", "\u0626\u0626", "\u0670", 15, 5, "\u0626\u0670\u0626", 1},
        {"two marks", "\u0628\u0628", "\u0651\u0650", 19, 5, "\u0628\u0651\u0650\u0628", 1},
        {"over a dotted circle", "\u25CC\u0628", "\u064F", 2, 5, "\u064F\u25CC\u0628", 1},
        {"beside the word", "\u0626\u0626", "\u0670", 25, 5, "\u0626\u0626 | \u0670", 2},
        {"a Latin word", "ab", "\u0301", 5, 5, "ab | \u0301", 2},
        {"drawn next, back over a lone letter", "\u0649", "\u0670", 3, 1, "\u0670\u0649", 1},
        {"drawn next, back over the right letter", "\u0626\u0626", "\u0670", 15, 1, "\u0626\u0670\u0626", 1},
        {"drawn next, back over a Latin word", "ab", "\u0301", 15, 1, "ab\u0301", 2},
    };
    for (const auto& c : cases) {
        WzDocxRunText* word = newRun({c.word, 0, 20, 100, 0, 0});
        word->retain();
        WzDocxRunTextLine* line = newLine({word, newRun({c.mark, c.x, c.x, 97, c.index, c.index})});
        EXPECT_STREQ(line->lineText->UTF8String(), c.lineText) << c.what;
        EXPECT_EQ(line->runTextArray->count, c.runs) << c.what;
        EXPECT_STREQ(textOf(word), c.word) << c.what;
        line->release();
        word->release();
    }
}

// A shaping engine draws a mark right before the glyphs of its letter; a
// mark on the first letter of a run may be set back over the seam with the
// run before it, and by its place alone it went to that run's letter.
TEST_F(RunTextLineTest, AMarkDrawnRightBeforeARunAtItsSeamGoesToThatRun) {
    const struct {
        const char* what;
        float leftEnd;  // the left run "\u0647" is drawn first, from 0
        float x;        // the mark, without width, set 3 points higher
        int index;      // the right run "\u0649\u062A", from 10 to 20, is drawn third
        std::vector<const char*> texts;
    } cases[] = {
        {"drawn right before it", 10, 9, 1, {"\u0647", "\u0670\u0649\u062A"}},
        {"drawn after both", 10, 9, 5, {"\u0670\u0647", "\u0649\u062A"}},
        {"well inside the left run", 10, 5, 1, {"\u0670\u0647", "\u0649\u062A"}},
        {"in the gap between them", 8, 9, 1, {"\u0647", "\u0670", "\u0649\u062A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxRunTextLine* line = newLine({newRun({"\u0647", 0, c.leftEnd, 100, 0, 0}),
                                           newRun({"\u0670", c.x, c.x, 97, c.index, c.index}),
                                           newRun({"\u0649\u062A", 10, 20, 100, 2, 2})});
        ASSERT_EQ(line->runTextArray->count, static_cast<int64_t>(c.texts.size()));
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_STREQ(textOf(runIn(line->runTextArray, static_cast<int>(i))), c.texts[i]);
        line->release();
    }
}

// A word of three letters drawn left to right (beh 0-10, teh 10-20, theh
// 20-30), each mark drawn where the case puts it (-1: not in this line, as
// a mark set higher goes to a line of its own); drawing positions count on
// through the marks. Each mark belongs to the letter it is drawn after,
// except where a shaping engine draws it before its letter.
TEST_F(RunTextLineTest, MarksOfAWordDrawnLetterByLetterGoIntoTheirLetters) {
    const struct {
        const char* what;
        float marks[3];  // x of the mark drawn after each letter, or -1
        float lift[3];   // how far each mark stands above the base line
        const char* lineText;
    } cases[] = {
        {"each after its letter, on the base line", {2, 12, 22}, {0, 0.5f, 0.5f},
         "\u0670\u0628\u0670\u062A\u0670\u062B"},
        {"the last just left of its letter", {2, 12, 19.6f}, {0, 0.5f, 0.5f}, "\u0670\u0628\u0670\u062A\u0670\u062B"},
        {"the middle one on a line of its own", {2, -1, 22}, {0, 0, 0.5f}, "\u0670\u0628\u062A\u0670\u062B"},
    };
    const char* letters[] = {"\u0628", "\u062A", "\u062B"};
    for (const auto& c : cases) {
        std::vector<WzDocxRunText*> runs;
        for (int k = 0; k < 3; ++k) {
            const float left = 10.0f * static_cast<float>(k);
            runs.push_back(newRun({letters[k], left, left + 10, 100, 2 * k, 2 * k}));
            if (c.marks[k] >= 0)
                runs.push_back(newRun({"\u0670", c.marks[k], c.marks[k], 100 - c.lift[k], 2 * k + 1, 2 * k + 1}));
        }
        WzDocxRunTextLine* line = newLine(runs);
        EXPECT_STREQ(line->lineText->UTF8String(), c.lineText) << c.what;
        line->release();
    }
    // A shaping engine's mark, drawn before the letter it stands on, stays
    // where it is drawn although it reaches back over the letter before.
    WzDocxRunTextLine* line = newLine({newRun({"\u0628", 0, 10, 100, 0, 0}), newRun({"\u0670", 9, 9, 100, 1, 1}),
                                       newRun({"\u062A", 10, 20, 100, 2, 2}), newRun({"\u062B", 20, 30, 100, 3, 3})});
    EXPECT_STREQ(line->lineText->UTF8String(), "\u0628\u0670\u062A\u062B");
    line->release();
}

TEST_F(RunTextLineTest, LineArrayMeasures) {
    std::vector<WzDocxRunTextLine*> made;
    for (float base : {100.0f, 114.0f, 128.5f, 142.0f})
        made.push_back(newLine({newRun({"a", 0, 10, base, 0, 0})}));
    WzArray* lines = new WzArray();
    for (WzDocxRunTextLine* line : made) {
        lines->addObject(line);
        line->release();
    }
    EXPECT_TRUE(WzDocxRunTextLine::IsRunTextLineSameDistanceY(lines));
    EXPECT_EQ(WzDocxRunTextLine::FindBottomRunTextLine(lines), made[3]);
    WzRect frame = WzDocxRunTextLine::FrameOfLineArray(lines);
    EXPECT_FLOAT_EQ(frame.origin.y, 92);
    EXPECT_FLOAT_EQ(frame.size.height, 52);
    made[3]->lineFrame.origin.y += 3;  // a step 2.5 longer than the first
    EXPECT_FALSE(WzDocxRunTextLine::IsRunTextLineSameDistanceY(lines));
    lines->removeLastObject();
    lines->removeLastObject();
    EXPECT_TRUE(WzDocxRunTextLine::IsRunTextLineSameDistanceY(lines));
    EXPECT_FALSE(WzDocxRunTextLine::IsRunTextLineSameDistanceY(nullptr));
    EXPECT_EQ(WzDocxRunTextLine::FindBottomRunTextLine(nullptr), nullptr);
    lines->release();
}

TEST_F(RunTextLineTest, CopySharesRunsAndSpaces) {
    WzDocxRunTextLine* line = newLine({newRun({"ab", 0, 10, 100, 0, 0}), newRun({"cd", 30, 40, 100, 5, 5})});
    WzDocxRunTextLine* copy = line->copy();
    EXPECT_EQ(copy->runTextArray->objectAtIndex(1), line->runTextArray->objectAtIndex(1));
    EXPECT_EQ(copy->lineSpaceArray->objectAtIndex(0), line->lineSpaceArray->objectAtIndex(0));
    EXPECT_NE(copy->lineText, line->lineText);
    EXPECT_STREQ(copy->lineText->UTF8String(), line->lineText->UTF8String());
    EXPECT_FLOAT_EQ(copy->lineFrame.size.width, 40);
    copy->release();
    line->release();
}

}  // namespace

namespace {

// A line grown a run at a time measures what one measure of all its runs
// gives, on seeded random runs.
TEST_F(RunTextLineTest, LineGrownRunByRunMeasuresAsAWhole) {
    unsigned seed = 29;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
    };
    for (int trial = 0; trial < 20; ++trial) {
        WzDocxRunTextLine* grown = new WzDocxRunTextLine();
        WzArray* all = new WzArray();
        const int count = 1 + next(30);
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(next(500));
            WzDocxRunText* run = newRun({"a", x, x + 1 + next(40), 90.0f + next(20), next(100), i, 10,
                                         2.0f + next(15)});
            run->pdfScanIndexCount = 1 + next(3);
            WzArray* one = new WzArray();
            one->addObject(run);
            grown->addRunTextArray(one);
            one->release();
            all->addObject(run);
            run->release();
        }
        WzDocxRunTextLine* whole = new WzDocxRunTextLine();
        whole->updateLineInfo(all);
        EXPECT_EQ(grown->lineFrame.origin.x, whole->lineFrame.origin.x);
        EXPECT_EQ(grown->lineFrame.origin.y, whole->lineFrame.origin.y);
        EXPECT_EQ(grown->lineFrame.size.width, whole->lineFrame.size.width);
        EXPECT_EQ(grown->lineFrame.size.height, whole->lineFrame.size.height);
        EXPECT_EQ(grown->yBase, whole->yBase);
        EXPECT_EQ(grown->maxRunTextHeight, whole->maxRunTextHeight);
        EXPECT_EQ(grown->minPDFScanIndex, whole->minPDFScanIndex);
        EXPECT_EQ(grown->maxPDFScanIndex, whole->maxPDFScanIndex);
        whole->release();
        grown->release();
        all->release();
    }
}

}  // namespace

// A list's number drawn apart from its item (a browser draws every marker
// on its own), and a contents row's leader drawn apart from its entry, stand
// a blank off the words beside them that is theirs and no column space: a
// list would read as a column of numbers beside a column of items, a
// contents page as a column of titles beside a column of dots. A gutter
// farther off, or after other text, stays a column space.
TEST_F(RunTextLineTest, ListNumbersAndLeadersDrawnApartOpenNoColumnSpace) {
    const struct {
        const char* what;
        const char* first;
        float firstRight;
        const char* second;
        float secondLeft;
        int spaces;
    } cases[] = {
        {"a number and a dot", "1.", 67, "divide input", 72.5f, 2},
        {"a number and a parenthesis", "12)", 70, "Sort", 75, 2},
        {"a number in parentheses", "(3)", 70, "Sort", 75, 2},
        {"a letter", "b.", 67, "Sort", 72, 2},
        {"a roman number", "iv.", 67, "Sort", 72, 2},
        {"a bullet", "\xE2\x80\xA2", 64, "Sort", 72, 2},
        {"a number three heights off", "1.", 67, "Sort", 97, 2},
        {"a number farther off", "1.", 67, "Sort", 98, 3},
        {"a decimal number", "1.5", 67, "Sort", 72, 3},
        {"a word", "Fig.", 67, "Sort", 72, 3},
        {"a long number", "2024.", 67, "Sort", 72, 3},
        {"a spaced leader", "Acknowledgements", 150, ". . . . . . 7", 160, 2},
        {"a close leader", "Acknowledgements", 150, "......7", 160, 2},
        {"three dots", "Acknowledgements", 150, ". . . 7", 160, 3},
        {"a sentence ending in dots", "Acknowledgements", 150, "and so on....", 160, 3},
    };
    for (const auto& c : cases) {
        // Drawn apart: the second run first.
        WzDocxRunTextLine* line = newLine({newRun({c.first, 57.5f, c.firstRight, 100, 1, 1}),
                                           newRun({c.second, c.secondLeft, c.secondLeft + 60, 100, 0, 0})});
        EXPECT_EQ(line->lineSpaceArray->count, c.spaces) << c.what;
        line->release();
    }
    // A number after the first run is no list's.
    WzDocxRunTextLine* line = newLine({newRun({"Step", 20, 50, 100, 2, 2}), newRun({"1.", 57.5f, 67, 100, 1, 1}),
                                       newRun({"Sort", 72, 132, 100, 0, 0})});
    EXPECT_EQ(line->lineSpaceArray->count, 4);
    line->release();
}
