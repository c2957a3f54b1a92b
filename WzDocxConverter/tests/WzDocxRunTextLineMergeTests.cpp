#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LineBandsTestSupport.h"
#include "WzDocxPageSection.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

using L = WzDocxRunTextLine;

class RunTextLineMergeTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// "E=mc" on a 12-point line and a 7-point "2" raised by 4 points, drawn
// and read one after the other.
WzArray* newFormulaLines() {
    return newLineArrayTaking({newLineOf({{"E=mc", 72, 100, 100, 0, 0, 12, 12}}),
                               newLineOf({{"2", 100.5f, 104, 96, 1, 1, 7, 7}})});
}

TEST_F(RunTextLineMergeTest, RaisedSmallRunBecomesSuperscriptOfItsLine) {
    WzArray* lines = newFormulaLines();
    WzArray* byBase = L::SortRunTextLineArrayByBaseY(lines);
    EXPECT_TRUE(L::IsScriptRunTextLineArray(byBase));
    byBase->release();

    WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
    ASSERT_EQ(groups->count, 1);
    ASSERT_EQ(arrayIn(groups, 0)->count, 1);
    WzArray* runs = lineIn(arrayIn(groups, 0), 0)->runTextArray;
    ASSERT_EQ(runs->count, 2);
    EXPECT_STREQ(textOf(runIn(runs, 0)), "E=mc");
    WzDocxRunText* two = runIn(runs, 1);
    EXPECT_EQ(two->rProperty.scrpit, WzDocx_Script_Superscript);
    EXPECT_EQ(two->rProperty.sz, 12);  // 7 / 12 is not below 1 / 1.9
    EXPECT_EQ(two->yBase(), 100);
    groups->release();
    lines->release();
}

TEST_F(RunTextLineMergeTest, ScriptArrangements) {
    // A tall line of height 20 (base 100, top 84) with one line beside it.
    const struct {
        const char* what;
        float qLeft, qBase, qHeight;
        bool script;
    } cases[] = {
        {"base line 2.1 above", 131, 97.9f, 10, true},
        {"base line exactly the tolerance above", 131, 98, 10, false},
        {"heights too alike", 131, 98, 18, false},
        {"more than 35 apart", 166, 97.9f, 10, false},
        {"overlapping by more than a font size", 110, 97.9f, 10, false},
        {"mostly outside the tall line", 131, 86, 10, false},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking({newLineOf({{"Tall", 100, 130, 100, 0, 0, 20, 20}}),
                                             newLineOf({{"s", c.qLeft, c.qLeft + 4, c.qBase, 1, 1, 10, c.qHeight}})});
        WzArray* byBase = L::SortRunTextLineArrayByBaseY(lines);
        EXPECT_EQ(L::IsScriptRunTextLineArray(byBase), c.script) << c.what;
        byBase->release();
        lines->release();
    }
}

TEST_F(RunTextLineMergeTest, ANumeratorCentredOverItsDenominatorComesBeforeIt) {
    // "occupies" on a 10-point line (base 100), a 7-point raised line and a
    // 7-point lowered line of two runs in other styles after it: the merged
    // line's texts in order.
    const struct {
        const char* what;
        float upperLeft, upperRight;  // the raised run "u"
        const char* want;
    } cases[] = {
        {"numerator centred over a wider denominator", 78.7f, 82.2f, "occupies|u|3|.5"},
        {"superscript left aligned with the subscript", 76.3f, 79.8f, "occupies|3|u|.5"},
        {"superscript moved right by its letter's slant", 77.1f, 80.6f, "occupies|3|u|.5"},
    };
    for (const auto& c : cases) {
        WzDocxRunText* point5 = newRun({".5", 79.5f, 85, 103.5f, 3, 3, 7, 7});
        point5->rProperty.italic = true;
        WzArray* lines = newLineArrayTaking({newLineOf({{"occupies", 40, 75, 100, 0, 0, 10, 10}}),
                                             newLineOf({{"u", c.upperLeft, c.upperRight, 96, 1, 1, 7, 7}}),
                                             newLine({newRun({"3", 76, 79.5f, 103.5f, 2, 2, 7, 7}), point5})});
        WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
        ASSERT_EQ(groups->count, 1) << c.what;
        ASSERT_EQ(arrayIn(groups, 0)->count, 1) << c.what;
        WzArray* runs = lineIn(arrayIn(groups, 0), 0)->runTextArray;
        std::string texts;
        for (int64_t i = 0; i < runs->count; ++i) texts += std::string(i > 0 ? "|" : "") + textOf(runIn(runs, i));
        EXPECT_EQ(texts, c.want) << c.what;
        groups->release();
        lines->release();
    }
}

TEST_F(RunTextLineMergeTest, ScriptSizesAndKinds) {
    const struct {
        float base, height;
        float size;
        WzDocx_RPr_Script script;
        float drawn;  // the size the page draws the script in: its share of the text's
    } cases[] = {
        {95, 7, 10, WzDocx_Script_Superscript, 7.0f / 12 * 10},
        {104, 4, 4, WzDocx_Script_Subscript, 4.0f / 12 * 10},  // 4 < 12 / 1.9: ceil(4 / 12 x 10)
        {100.5f, 7, 7, WzDocx_Script_Baseline, 0},  // base lines within 0.99: left alone
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking({newLineOf({{"Base", 72, 100, 100, 0, 0, 10, 12}}),
                                             newLineOf({{"x", 101, 104, c.base, 1, 1, 7, c.height}})});
        L::SetupScriptRunTextLineArray(lines);
        WzDocxRunText* run = runIn(lineIn(lines, 1)->runTextArray, 0);
        EXPECT_EQ(run->rProperty.scrpit, c.script) << c.base;
        EXPECT_EQ(run->rProperty.sz, c.size) << c.base;
        EXPECT_FLOAT_EQ(run->rProperty.scriptSize, c.drawn) << c.base;
        EXPECT_EQ(run->yBase(), c.script == WzDocx_Script_Baseline ? c.base : 100) << c.base;
        lines->release();
    }
}

// Runs of a line off the tallest one are scripts of it only where smaller
// than most of its text and, when far smaller, right beside one of its
// glyphs: a row's top-aligned cell beside a larger sample glyph and a
// note's line beside a large icon are not.
TEST_F(RunTextLineMergeTest, ScriptLinesStandBesideTheirText) {
    const struct {
        const char* what;
        std::vector<RunSpec> tallest, other;
        WzDocx_RPr_Script script;
        float sz;
    } cases[] = {
        {"a cell's text as large as its row's, raised beside a sample glyph",
         {{"asterisk", 32, 55, 100, 0, 0, 6, 6}, {"42", 117, 123, 100, 1, 1, 6, 6}, {"*", 137, 141, 100, 2, 2, 10, 10}},
         {{"002A", 157, 170, 98, 3, 3, 6, 6}},
         WzDocx_Script_Baseline,
         6},
        {"a note's line 30 points right of a large icon",
         {{"i", 66, 90, 100, 0, 0, 24, 24}},
         {{"Very early", 120, 170, 87.2f, 1, 1, 10.5f, 10.5f}},
         WzDocx_Script_Baseline,
         10.5f},
        {"a far smaller script right after its glyph",
         {{"x", 72, 86, 100, 0, 0, 24, 24}},
         {{"2", 86.5f, 91, 90, 1, 1, 10, 10}},
         WzDocx_Script_Superscript,
         10},
        {"a script in a script's type after its line's end",
         {{"n", 133, 140, 100, 0, 0, 10.9f, 10.9f}},
         {{"T", 161, 168, 96, 1, 1, 8, 8}},
         WzDocx_Script_Superscript,
         10.9f},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking({newLineOf(c.tallest), newLineOf(c.other)});
        L::SetupScriptRunTextLineArray(lines);
        WzDocxRunText* run = runIn(lineIn(lines, 1)->runTextArray, 0);
        EXPECT_EQ(run->rProperty.scrpit, c.script) << c.what;
        EXPECT_EQ(run->rProperty.sz, c.sz) << c.what;
        lines->release();
    }
}

// A number set small and a little raised a gap before its line's text (a
// numbered bullet's digit, centred in its disc) keeps its own size, raised
// where it stands: written as a superscript it grew and rose out of its
// disc.  A number touching the text, one raised as high as a superscript
// stands, and a letter stay scripts.
TEST_F(RunTextLineMergeTest, ABulletsNumberIsNoScriptOfItsText) {
    const struct {
        const char* what;
        RunSpec number;
        WzDocx_RPr_Script script;
        float sz, position;
    } cases[] = {
        {"a bullet's number", {"1", 38, 41.4f, 98.3f, 2, 2, 6, 6}, WzDocx_Script_Baseline, 6, 1.5f},
        {"a number touching the text", {"4", 47, 50, 98.3f, 2, 2, 6, 6}, WzDocx_Script_Superscript, 10.9f, 0},
        {"a number raised as a superscript", {"1", 38, 41.4f, 96.5f, 2, 2, 6, 6}, WzDocx_Script_Superscript, 10.9f, 0},
        {"a letter", {"a", 38, 41.4f, 98.3f, 2, 2, 6, 6}, WzDocx_Script_Superscript, 10.9f, 0},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking(
            {newLineOf({{"Let", 50.2f, 64.8f, 100, 0, 0, 10.9f, 10.9f}, {"be a graph.", 68, 132, 100, 1, 1, 10.9f, 10.9f}}),
             newLineOf({c.number})});
        L::SetupScriptRunTextLineArray(lines);
        WzDocxRunText* run = runIn(lineIn(lines, 1)->runTextArray, 0);
        EXPECT_EQ(run->rProperty.scrpit, c.script) << c.what;
        EXPECT_EQ(run->rProperty.sz, c.sz) << c.what;
        EXPECT_EQ(run->rProperty.position, c.position) << c.what;
        lines->release();
    }
}

// Runs that stand off the base line of the text they are read with: a
// 10-point line "x 10" (base 100, ending at 100) and a second line of runs
// each case places.
TEST_F(RunTextLineMergeTest, RunsOffTheBaseLineBesideItsTextBecomeScripts) {
    struct Off {
        float left, right, base, size;
        const char* text;
        WzDocx_RPr_Script script;
        float sz, position;
        const char* font = nullptr;  // the text's unless given
    };
    const struct {
        const char* what;
        std::vector<Off> runs;
    } cases[] = {
        {"smaller and raised right after it", {{100, 104, 96.4f, 7, "s", WzDocx_Script_Superscript, 10, 0}}},
        {"smaller and lowered", {{100, 104, 102, 7, "s", WzDocx_Script_Subscript, 10, 0}}},
        {"far smaller: its own size", {{100, 102, 97, 3, "s", WzDocx_Script_Superscript, 3, 0}}},
        {"of the text's size: raised by its distance", {{101, 120, 97, 10, "s", WzDocx_Script_Baseline, 10, 3}}},
        {"a mark before the text", {{66, 71, 96.4f, 7, "s", WzDocx_Script_Superscript, 10, 0}}},
        {"within a tenth of the line's height", {{100, 104, 99.2f, 7, "s", WzDocx_Script_Baseline, 7, 0}}},
        {"more than an em away", {{111, 115, 96.4f, 7, "s", WzDocx_Script_Baseline, 7, 0}}},
        {"over the text", {{80, 90, 96.4f, 7, "s", WzDocx_Script_Baseline, 7, 0}}},
        {"a row of them, each beside the one before",
         {{100, 104, 96.4f, 7, "s", WzDocx_Script_Superscript, 10, 0},
          {104, 108, 96.4f, 7, "s", WzDocx_Script_Superscript, 10, 0},
          {108, 112, 96.4f, 7, "s", WzDocx_Script_Superscript, 10, 0},
          {112, 116, 96.4f, 7, "s", WzDocx_Script_Superscript, 10, 0}}},
        {"of the text's size in another font", {{101, 120, 97, 10, "s", WzDocx_Script_Baseline, 10, 0, "Other"}}},
        {"a bracket of the text's size", {{101, 105, 97, 10, "(", WzDocx_Script_Baseline, 10, 0}}},
        {"an accent of the text's size", {{101, 105, 97, 10, "\u02C6", WzDocx_Script_Baseline, 10, 0}}},
        {"a sign smaller and raised", {{100, 104, 96.4f, 7, "\u2212", WzDocx_Script_Superscript, 10, 0}}},
        {"raised farther than a script", {{100, 104, 94.4f, 7, "s", WzDocx_Script_Baseline, 7, 0}}},
        {"lowered farther than a script", {{100, 104, 103.6f, 7, "s", WzDocx_Script_Baseline, 7, 0}}},
        {"close after a label off the line, before the text",
         {{40, 55, 96, 5, "s", WzDocx_Script_Baseline, 5, 0}, {56, 66, 97, 5, "s", WzDocx_Script_Baseline, 5, 0}}},
    };
    for (const auto& c : cases) {
        std::vector<RunSpec> specs;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const Off& o = c.runs[i];
            specs.push_back({o.text, o.left, o.right, o.base, 2 * static_cast<int>(i) + 1, 2 * static_cast<int>(i) + 1, o.size,
                             o.size});
        }
        WzArray* lines = newLineArrayTaking({newLineOf({{"x 10", 72, 100, 100, 0, 0, 10, 10}}), newLineOf(specs)});
        WzArray* runs = lineIn(lines, 1)->runTextArray;
        ASSERT_EQ(runs->count, static_cast<int64_t>(c.runs.size())) << c.what;
        for (size_t i = 0; i < c.runs.size(); ++i)
            if (c.runs[i].font != nullptr) runIn(runs, static_cast<int>(i))->rProperty.fontName.assign(c.runs[i].font);
        L::SetupShiftedRunTextLineArray(lines);
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const Off& o = c.runs[i];
            WzDocxRunText* run = runIn(runs, static_cast<int>(i));
            EXPECT_EQ(run->rProperty.scrpit, o.script) << c.what << " " << i;
            EXPECT_EQ(run->rProperty.sz, o.sz) << c.what << " " << i;
            // A script keeps the size the page draws it in, for the writer.
            EXPECT_FLOAT_EQ(run->rProperty.scriptSize, o.script == WzDocx_Script_Baseline ? 0 : o.size) << c.what << " " << i;
            EXPECT_EQ(run->rProperty.position, o.position) << c.what << " " << i;
            EXPECT_FLOAT_EQ(run->yBase(), o.base) << c.what << " " << i;  // spaced as drawn
        }
        WzDocxRunText* base = runIn(lineIn(lines, 0)->runTextArray, 0);
        EXPECT_EQ(base->rProperty.scrpit, WzDocx_Script_Baseline) << c.what;
        EXPECT_EQ(base->rProperty.position, 0) << c.what;
        lines->release();
    }
}

// A letter drawn on a base line of its own (lower than the text) does not
// make the text beside it a script or raise it: the line holding the most
// text of the largest size is the base line.
TEST_F(RunTextLineMergeTest, TheBaseLineIsTheOneHoldingTheText) {
    WzArray* lines = newLineArrayTaking({newLineOf({{"S", 90, 99, 103, 1, 1, 10, 10}}),
                                         newLineOf({{"the sum", 40, 88, 100, 0, 0, 10, 10}, {"over", 100, 120, 100, 2, 2, 10, 10}})});
    L::SetupShiftedRunTextLineArray(lines);
    for (int64_t i = 0; i < lineIn(lines, 1)->runTextArray->count; ++i) {
        WzDocxRunText* run = runIn(lineIn(lines, 1)->runTextArray, static_cast<int>(i));
        EXPECT_EQ(run->rProperty.position, 0) << textOf(run);
        EXPECT_EQ(run->yBase(), 100) << textOf(run);
    }
    WzDocxRunText* sign = runIn(lineIn(lines, 0)->runTextArray, 0);
    EXPECT_EQ(sign->rProperty.position, -3);
    EXPECT_EQ(sign->rProperty.scrpit, WzDocx_Script_Baseline);
    lines->release();
}

// A 10-point line "Choice 1:" (40 to 88) "Lamp" (100 to 125) on base line
// 100, and a line of one run each case places: quote marks lowered under
// that base line right beside a word (a low opening quote) join the line,
// moved up onto its base line and lowered by their position; anything else
// stays a line of its own.
TEST_F(RunTextLineMergeTest, LowQuotesJoinTheLineOfTheirWord) {
    const struct {
        const char* what;
        const char* text;
        float left, right, base, size;
        bool taken;
    } cases[] = {
        {"a low quote before its word", "\xE2\x80\x9D", 95, 99.5f, 107, 10, true},
        {"two low quotes", "\xE2\x80\x9D \xE2\x80\x99", 94, 99.5f, 105.5f, 10, true},
        {"lowered less than a tenth of its size", "\xE2\x80\x9D", 95, 99.5f, 100.9f, 10, false},
        {"lowered so far that its ink leaves the line", "\xE2\x80\x9D", 95, 99.5f, 107.9f, 10, false},
        {"raised above the line", "\xE2\x80\x9D", 95, 99.5f, 93, 10, false},
        {"over a word of the line", "\xE2\x80\x9D", 110, 114.5f, 107, 10, false},
        {"right after a word", "\xE2\x80\x9D", 126, 130, 107, 10, true},
        {"more than its size away from any word", "\xE2\x80\x9D", 136, 140, 107, 10, false},
        {"a letter lowered", "s", 95, 99.5f, 107, 10, false},
        {"a comma lowered", ",", 95, 99.5f, 107, 10, false},
        {"a smaller mark", "\xE2\x80\x9D", 95, 99.5f, 104, 7, false},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking({newLineOf({{"Choice 1:", 40, 88, 100, 0, 0, 10, 10}, {"Lamp", 100, 125, 100, 2, 2, 10, 10}}),
                                             newLineOf({{c.text, c.left, c.right, c.base, 1, 1, c.size, c.size}})});
        WzDocxRunText* mark = runIn(lineIn(lines, 1)->runTextArray, 0);
        mark->retain();
        EXPECT_EQ(L::TakeLowQuotesIntoLines(lines), c.taken) << c.what;
        if (c.taken) {
            ASSERT_EQ(lines->count, 1) << c.what;
            WzDocxRunTextLine* line = lineIn(lines, 0);
            EXPECT_EQ(line->runTextArray->count, 3) << c.what;
            EXPECT_GE(line->runTextArray->indexOfObject(mark), 0) << c.what;
            EXPECT_FLOAT_EQ(mark->yBase(), 100) << c.what;
            EXPECT_FLOAT_EQ(mark->ctmInfo.frame.origin.y, 92) << c.what;
            EXPECT_EQ(mark->rProperty.position, -std::round((c.base - 100) * 2) / 2) << c.what;
            EXPECT_FLOAT_EQ(line->yBase, 100) << c.what;
        } else {
            ASSERT_EQ(lines->count, 2) << c.what;
            EXPECT_FLOAT_EQ(mark->yBase(), c.base) << c.what;
            EXPECT_EQ(mark->rProperty.position, 0) << c.what;
        }
        mark->release();
        lines->release();
    }
}

TEST_F(RunTextLineMergeTest, BandStopsAtTheFirstLineOutsideItsReference) {
    // Tops 0, 4, 30, 31: the first line's middle lies in the second (which
    // becomes the reference); the third misses it, so the fourth (inside the
    // third) stays out too.
    WzArray* lines = newLineArrayTaking({newLineOf({{"c", 0, 10, 38, 2, 2, 10, 10}}),
                                         newLineOf({{"a", 0, 10, 8, 0, 0, 10, 10}}),
                                         newLineOf({{"b", 20, 30, 12, 1, 1, 10, 10}}),
                                         newLineOf({{"d", 20, 30, 39, 3, 3, 10, 10}})});
    WzArray* band = L::FindIntersectRunTextLineArrayY(lines);
    ASSERT_EQ(band->count, 2);
    EXPECT_STREQ(textOf(runIn(lineIn(band, 0)->runTextArray, 0)), "a");
    EXPECT_STREQ(textOf(runIn(lineIn(band, 1)->runTextArray, 0)), "b");
    band->release();

    WzArray* overlap = L::FindOverlapRunTextLineY(lines);
    EXPECT_EQ(overlap->count, 3);  // in the given order c, a, b reach into their predecessors
    overlap->release();
    lines->release();
}

TEST_F(RunTextLineMergeTest, OneLineFinderKeepsTheTallestFirst) {
    WzArray* lines = newLineArrayTaking({newLineOf({{"small", 0, 30, 100, 0, 0, 8, 8}}),
                                         newLineOf({{"TALL", 32, 80, 101, 1, 1, 14, 14}}),
                                         newLineOf({{"far", 0, 30, 200, 2, 2, 8, 8}})});
    WzArray* one = L::FindRunTextLineArrayAs1Line(lines);
    ASSERT_EQ(one->count, 2);
    EXPECT_EQ(lineIn(one, 0), lineIn(lines, 1));
    EXPECT_EQ(lineIn(one, 1), lineIn(lines, 0));
    one->release();
    EXPECT_FALSE(L::IsCanMergeRunTextLineArray(nullptr));
    WzArray* none = new WzArray();
    EXPECT_TRUE(L::IsCanMergeRunTextLineArray(none));
    WzArray* empty = L::FindRunTextLineArrayAs1Line(none);
    EXPECT_EQ(empty->count, 0);
    empty->release();
    none->release();
    lines->release();
}

TEST_F(RunTextLineMergeTest, StackedSmallLinesJoinATallerLineOnlyWithinReach) {
    // A 12-point line and two 6-point lines one above the other, one raised
    // and one lowered by 4 points, so that they share no band: beside the
    // line's end they are a sub- and a superscript, away from it labels.
    const struct {
        const char* what;
        float left;
        int64_t taken;
    } cases[] = {
        {"at the line's end", 132, 3},
        {"a line height after it", 143.5f, 3},
        {"labels 68 points away", 200, 2},
        {"labels before the line", 40, 2},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking({newLineOf({{"Vcc supply", 72, 132, 100, 0, 0, 12, 12}}),
                                             newLineOf({{"P1", c.left, c.left + 7, 96, 1, 1, 6, 6}}),
                                             newLineOf({{"P2", c.left, c.left + 7, 104, 2, 2, 6, 6}})});
        WzArray* one = L::FindRunTextLineArrayAs1Line(lines);
        EXPECT_EQ(one->count, c.taken) << c.what;
        if (one->count > 0) { EXPECT_EQ(lineIn(one, 0), lineIn(lines, 0)) << c.what; }
        one->release();
        lines->release();
    }
}

TEST_F(RunTextLineMergeTest, LimitsOfASumAreNoStackedLabels) {
    // "E = " and a 10-point sum sign with 7-point limits above and below it
    // (7 / 10 of the size, as a formula's limits are set); the same limits
    // 60 points away, and 9-point ones (not a fifth smaller) are labels.
    const struct {
        const char* what;
        float left, height;
        bool away;
    } cases[] = {
        {"limits under the sign", 92, 7, false},
        {"limits 60 points away", 160, 7, true},
        {"9-point limits under the sign", 92, 9, true},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking({newLineOf({{"E =", 72, 90, 100, 0, 0, 10, 10}, {"S", 92, 102, 100, 1, 1, 10, 10}}),
                                             newLineOf({{"n", c.left, c.left + 10, 92, 2, 2, 7, c.height}}),
                                             newLineOf({{"i=1", c.left, c.left + 10, 108, 3, 3, 7, c.height}})});
        std::vector<L*> taken{lineIn(lines, 0), lineIn(lines, 1)};
        EXPECT_EQ(L::IsStackedAway(taken, lineIn(lines, 2)), c.away) << c.what;
        lines->release();
    }
}

// "P = e" and "and" on a 10-point base line with the exponent "(C", "-a)"
// raised between them, and on that exponent's "C" a 5-point "y" above a
// 5-point "ij", all drawn one after the other: the "y" stands too high to
// read as one line with the base line alone, so one pass by base line
// leaves it out, and without it the rest was not drawn in one go. Within
// the line's height it joins as a script with the rest: one line, every
// piece in it, left to right. Raised above the line it stays apart.
TEST_F(RunTextLineMergeTest, StackedPiecesOfAFormulaJoinTheirLine) {
    const struct {
        const char* what;
        float yBase;
        int64_t lines;
    } cases[] = {
        {"the script's script within the line", 93, 1},
        {"a piece above the line", 88, 3},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking({newLineOf({{"P = e", 72, 100, 100, 0, 0, 10, 10}, {"and", 150, 170, 100, 5, 5, 10, 10}}),
                                             newLineOf({{"(C", 100, 110, 96, 1, 1, 7, 7}, {"-a)", 114, 130, 96, 4, 4, 7, 7}}),
                                             newLineOf({{"y", 110, 113, c.yBase, 2, 2, 5, 5}}),
                                             newLineOf({{"ij", 110, 114, 98, 3, 3, 5, 5}})});
        WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
        int64_t count = 0;
        std::string texts;
        for (int64_t g = 0; g < groups->count; ++g)
            for (int64_t l = 0; l < arrayIn(groups, g)->count; ++l, ++count)
                for (int64_t r = 0; r < lineIn(arrayIn(groups, g), l)->runTextArray->count; ++r)
                    texts += std::string(textOf(runIn(lineIn(arrayIn(groups, g), l)->runTextArray, r))) + "|";
        EXPECT_EQ(count, c.lines) << c.what << ": " << texts;
        if (c.lines == 1) {
            EXPECT_EQ(texts, "P = e|(C|y|ij|-a)|and|") << c.what;
            WzArray* runs = lineIn(arrayIn(groups, 0), 0)->runTextArray;
            for (int64_t r = 1; r < 5; ++r)
                EXPECT_EQ(runIn(runs, r)->rProperty.scrpit, WzDocx_Script_Superscript) << textOf(runIn(runs, r));
            EXPECT_EQ(runIn(runs, 2)->rProperty.sz, 5);  // 5 / 10 is below 1 / 1.9
        } else {
            for (const char* text : {"P = e|", "(C|", "y|", "ij|", "-a)|", "and|"})
                EXPECT_NE(texts.find(text), std::string::npos) << c.what << ": " << text;
        }
        groups->release();
        lines->release();
    }
}

// "estimator σ = (n − k) ∑ û. But" on a 10-point base line, the
// bracket's line framed taller by its minus sign, and a sum of the text's
// size set a little higher with 7-point limits, "n" above and "i=1" below,
// all drawn one after the other. The limits' frames stand nearly as tall
// as the text's, so "i=1" under "n" looks like a label stacked away, and
// without it the rest was not drawn in one go: the line came apart into
// seven lines at three heights. Set in a script's type among the line's
// pieces, it joins them: one line, the limits a superscript and a
// subscript, the sum of the text's size on the base line. A piece of the
// text's own type stacked there stays apart.
TEST_F(RunTextLineMergeTest, SmallLimitsDrawnAmongALineJoinIt) {
    const struct {
        const char* what;
        float limitSize;
        int64_t lines;
    } cases[] = {
        {"limits in a script's type", 7, 1},
        {"a lower piece of the text's type", 10, 0},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLineArrayTaking({newLineOf({{"estimator σ", 81, 226, 133.4f, 0, 0, 10, 10.9f}}),
                                             newLineOf({{"= (n − k)", 236, 285, 133.4f, 1, 1, 10, 14.3f}}),
                                             newLineOf({{"∑", 298.4f, 308.9f, 125.7f, 2, 2, 10, 10}}),
                                             newLineOf({{"n", 309, 314, 128.8f, 3, 3, 7, 8}}),
                                             newLineOf({{"i=1", 309, 322.7f, 136.1f, 4, 4, c.limitSize, 9.5f}}),
                                             newLineOf({{"û", 325, 331, 133.4f, 5, 5, 10, 10.9f}}),
                                             newLineOf({{". But", 336, 360, 133.4f, 6, 6, 10, 10.9f}})});
        WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
        int64_t count = 0;
        for (int64_t g = 0; g < groups->count; ++g) count += arrayIn(groups, g)->count;
        if (c.lines == 1) {
            ASSERT_EQ(count, 1) << c.what;
            WzArray* runs = lineIn(arrayIn(groups, 0), 0)->runTextArray;
            std::string texts;
            for (int64_t r = 0; r < runs->count; ++r) {
                WzDocxRunText* run = runIn(runs, r);
                texts += textOf(run);
                texts += run->rProperty.scrpit == WzDocx_Script_Superscript ? "^|"
                         : run->rProperty.scrpit == WzDocx_Script_Subscript ? "_|" : "|";
            }
            EXPECT_EQ(texts, "estimator σ|= (n − k)|∑|n^|i=1_|û|. But|") << c.what;
        } else {
            EXPECT_GT(count, 1) << c.what;
        }
        groups->release();
        lines->release();
    }
}

// A diagram's box labels "end" over "time" in 5.5-point type beside
// "text tokens", and a 10-point "⋯" whose box reaches from the upper label's
// middle to the lower one's bottom, drawn after them. Set a gap before the
// tall glyph, the labels are no scripts of it: read as one line with it,
// the upper label ran into the lower one and the line, too long for the
// label's box, wrapped out of it. Touching the glyph before it, or right
// after it, they stand where its scripts stand.
WzArray* newLabelsBesideGlyph(float glyphLeft) {
    return newLineArrayTaking({newLineOf({{"text tokens", 342.3f, 368.9f, 359.4f, 0, 0, 5.5f, 5.5f}}),
                               newLineOf({{"end", 386.0f, 395.2f, 355.9f, 1, 1, 5.5f, 5.5f}}),
                               newLineOf({{"time", 385.4f, 395.7f, 362.9f, 2, 2, 5.5f, 5.5f}}),
                               newLineOf({{"⋯", glyphLeft, glyphLeft + 8.6f, 362.9f, 3, 3, 10, 10}})});
}

TEST_F(RunTextLineMergeTest, StackedLabelsBeforeATallGlyphStayApart) {
    const struct {
        const char* what;
        float glyphLeft;
        bool away;
    } cases[] = {
        {"the glyph 8 points after the labels", 403.5f, true},
        {"the glyph a point after the labels", 396.7f, false},
        {"the labels a point after the glyph", 375.8f, false},
    };
    for (const auto& c : cases) {
        WzArray* lines = newLabelsBesideGlyph(c.glyphLeft);
        std::vector<L*> taken{lineIn(lines, 3), lineIn(lines, 1)};
        EXPECT_EQ(L::IsStackedAway(taken, lineIn(lines, 2)), c.away) << c.what;
        lines->release();
    }

    WzArray* lines = newLabelsBesideGlyph(403.5f);
    WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
    std::string all;
    for (int64_t g = 0; g < groups->count; ++g)
        for (int64_t l = 0; l < arrayIn(groups, g)->count; ++l) {
            std::string text;
            WzArray* runs = lineIn(arrayIn(groups, g), l)->runTextArray;
            for (int64_t r = 0; r < runs->count; ++r) text += std::string(textOf(runIn(runs, r))) + "|";
            EXPECT_FALSE(text.find("end|") != std::string::npos && text.find("time|") != std::string::npos) << text;
            all += text + "/";
        }
    for (const char* word : {"text tokens|", "end|", "time|", "⋯|"})
        EXPECT_NE(all.find(word), std::string::npos) << word << " in " << all;
    groups->release();
    lines->release();
}

// Two columns whose lines stand at other heights: the right column's line
// "ab_{k+1} = ∑_{i+j==k} a_i·b_j" is drawn with its scripts and the sum's
// limit among its pieces, the sum's glyph hanging from a base line within a
// point of the left column's line beside it. The bands of lines sharing
// height put the scripts with the left column's next line; they were read
// with that line and the formula lost them. Set in a script's type and
// drawn among the formula's pieces, they are one band with it; set in the
// text's type they stay where they are. The limit, in a band of its own
// beside no other column, stays there.
TEST_F(RunTextLineMergeTest, ScriptsOfAFormulaBesideAnotherColumnStayWithIt) {
    const struct {
        const char* what;
        float scriptSize;
        bool withFormula;
    } cases[] = {
        {"scripts in a script's type", 5.7f, true},
        {"pieces in the text's type", 8.6f, false},
    };
    for (const auto& c : cases) {
        WzDocxRunText* sum = newRun({"∑", 522.3f, 531, 545.75f, 7, 7, 8.6f, 8.6f});
        // The sum's glyph hangs below its base line.
        sum->ctmInfo.frame = {{522.3f, 545.4f}, {8.7f, 8.1f}};
        WzArray* lines = newLineArrayTaking(
            {newLine({newRun({"have to be considered", 56.1f, 302.6f, 545.4f, 0, 0, 8.6f, 8.7f}), sum}),
             newLineOf({{"typed language infor-", 56.1f, 302.9f, 556.32f, 1, 1, 8.6f, 8.7f}}),
             newLineOf({{"mation provided", 56.1f, 303, 567.24f, 2, 2, 8.6f, 8.7f}}),
             newLineOf({{"This function computes", 326.9f, 560.3f, 542.21f, 3, 3, 8.6f, 8.7f}}),
             newLineOf({{"on input, which is ab", 315, 491.3f, 553.13f, 4, 4, 8.6f, 8.7f},
                        {"=", 505.8f, 512.7f, 553.13f, 6, 6, 8.6f, 8.7f},
                        {"a", 538.6f, 543.1f, 553.13f, 9, 9, 8.6f, 8.7f},
                        {"· b", 547.3f, 556.3f, 553.13f, 11, 11, 8.6f, 8.7f},
                        {".", 559.4f, 561.8f, 553.13f, 13, 13, 8.6f, 8.7f}}),
             newLineOf({{"k+1", 491.5f, 502, 555.07f, 5, 5, c.scriptSize, 6},
                        {"i", 543.3f, 544.9f, 555.07f, 10, 10, c.scriptSize, 6},
                        {"j", 557.1f, 558.6f, 555.07f, 12, 12, c.scriptSize, 6}}),
             newLineOf({{"i+j==k", 516.2f, 537, 561.18f, 8, 8, c.scriptSize, 5.9f}}),
             newLineOf({{"Before computing", 315, 560.3f, 570.54f, 14, 14, 8.6f, 8.7f}})});
        WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
        auto groupOf = [groups](const char* text) {
            for (int64_t g = 0; g < groups->count; ++g) {
                WzArray* group = arrayIn(groups, g);
                for (int64_t l = 0; l < group->count; ++l) {
                    WzArray* runs = lineIn(group, l)->runTextArray;
                    for (int64_t r = 0; r < runs->count; ++r)
                        if (std::string(textOf(runIn(runs, static_cast<int>(r)))) == text) return g;
                }
            }
            return int64_t{-1};
        };
        const int64_t formula = groupOf("on input, which is ab");
        ASSERT_GE(formula, 0) << c.what;
        for (const char* piece : {"k+1", "i", "j"})
            EXPECT_EQ(groupOf(piece) == formula, c.withFormula) << c.what << ": " << piece;
        EXPECT_NE(groupOf("i+j==k"), formula) << c.what;
        groups->release();
        lines->release();
    }
}

// Lines of text beside a run as tall as their column (a rule drawn as a
// glyph, drawn after them) lie among its drawing range and height, but over
// each other: they stay lines of their own, not one line with it.
TEST_F(RunTextLineMergeTest, LinesBesideAColumnTallRunStayLines) {
    std::vector<L*> made;
    for (int i = 0; i < 5; ++i) made.push_back(newLineOf({{"text", 72, 300, 20 + 12.0f * static_cast<float>(i), i, i, 10, 10}}));
    made.push_back(newLineOf({{"|", 305, 315, 80, 5, 5, 10, 70}}));
    WzArray* lines = newLineArrayTaking(made);
    WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
    int64_t count = 0;
    for (int64_t g = 0; g < groups->count; ++g) count += arrayIn(groups, g)->count;
    EXPECT_EQ(count, 6);
    groups->release();
    lines->release();
}

TEST_F(RunTextLineMergeTest, HorizontalOverlapNeedsMoreThanAFontSize) {
    const struct {
        float secondLeft;
        bool overlap;
    } cases[] = {{30, false}, {35, false}, {20, false}, {19.5f, true}};
    for (const auto& c : cases) {
        WzArray* runs = newArrayTaking({newRun({"a", 0, 30, 100, 0, 0, 10, 10}),
                                        newRun({"b", c.secondLeft, c.secondLeft + 30, 100, 1, 1, 10, 10})});
        EXPECT_EQ(L::HaveXOverlapRunTextArray(runs), c.overlap) << c.secondLeft;
        runs->release();
    }
}

TEST_F(RunTextLineMergeTest, DropCaps) {
    const struct {
        const char* what;
        std::vector<RunSpec> runs;
        int found;
    } cases[] = {
        {"30 beside 12", {{"T", 0, 20, 130, 0, 0, 30, 30}, {"he day", 25, 80, 110, 1, 1, 12, 12},
                          {"began", 25, 80, 124, 2, 2, 12, 12}}, 1},
        {"30 beside 26", {{"T", 0, 20, 130, 0, 0, 30, 30}, {"he day", 25, 80, 110, 1, 1, 26, 26},
                          {"began", 25, 80, 124, 2, 2, 12, 12}}, 0},
        {"a two-letter word", {{"To", 0, 30, 130, 0, 0, 30, 30}, {"day", 35, 80, 110, 1, 1, 12, 12}}, 0},
        {"two letters of the size", {{"A", 0, 20, 130, 0, 0, 30, 30}, {"B", 0, 20, 170, 1, 1, 30, 30},
                                     {"x", 25, 80, 110, 2, 2, 12, 12}, {"y", 25, 80, 124, 3, 3, 12, 12},
                                     {"z", 25, 80, 138, 4, 4, 12, 12}}, 2},
        {"nothing else left", {{"A", 0, 20, 130, 0, 0, 30, 30}, {"x", 25, 80, 110, 1, 1, 12, 12}}, 0},
    };
    for (const auto& c : cases) {
        std::vector<L*> lines;
        for (const RunSpec& spec : c.runs) lines.push_back(newLineOf({spec}));
        WzArray* array = newLineArrayTaking(lines);
        WzArray* found = L::FindFirstBigFontRunTextLine(array);
        EXPECT_EQ(found == nullptr ? 0 : found->count, c.found) << c.what;
        if (found != nullptr) found->release();
        array->release();
    }
    EXPECT_EQ(L::FindFirstBigFontRunTextLine(nullptr), nullptr);
}

TEST_F(RunTextLineMergeTest, TextBesideOtherTextOnOneRow) {
    // A form's label "Name:" (9 points, base line 94.5) and a value after it.
    const struct {
        const char* what;
        RunSpec value;
        float rotation;
        bool beside;
    } cases[] = {
        {"1.5 above, 1.2 after the label", {"Smith", 108, 126, 93, 1, 1, 9, 9}, 0, true},
        {"on the label's base line", {"Smith", 108, 126, 94.5f, 1, 1, 9, 9}, 0, true},
        {"a quarter of the height above", {"Smith", 108, 126, 92.25f, 1, 1, 9, 9}, 0, true},
        {"more than a quarter above", {"Smith", 108, 126, 92, 1, 1, 9, 9}, 0, false},
        {"1.5 below", {"Smith", 108, 126, 96, 1, 1, 9, 9}, 0, true},
        {"half a point into the label", {"Smith", 106.5f, 126, 93, 1, 1, 9, 9}, 0, true},
        {"a point into the label", {"Smith", 106, 126, 93, 1, 1, 9, 9}, 0, false},
        {"over the label", {"Smith", 60, 78, 93, 1, 1, 9, 9}, 0, false},
        {"the height after the label", {"Smith", 116, 134, 93, 1, 1, 9, 9}, 0, true},
        {"farther after the label", {"Smith", 116.5f, 134, 93, 1, 1, 9, 9}, 0, false},
        {"before the label", {"Smith", 20, 38, 93, 1, 1, 9, 9}, 0, false},
        {"a smaller raised script", {"2", 108, 112, 93, 1, 1, 6, 6}, 0, false},
        {"a larger heading", {"Smith", 108, 140, 93, 1, 1, 13, 13}, 0, false},
        {"turned text", {"Smith", 108, 126, 93, 1, 1, 9, 9}, 90, false},
    };
    for (const auto& c : cases) {
        L* label = newLineOf({{"Name:", 48, 107, 94.5f, 0, 0, 9, 9}});
        L* value = newLineOf({c.value});
        runIn(value->runTextArray, 0)->ctmInfo.rotation = c.rotation;
        EXPECT_EQ(L::IsBesideOnOneRow(label, value), c.beside) << c.what;
        EXPECT_FALSE(L::IsBesideOnOneRow(value, label)) << c.what;
        label->release();
        value->release();
    }
    EXPECT_FALSE(L::IsBesideOnOneRow(nullptr, nullptr));
}

// A form's cell: two labels drawn one after the other, the first one's value
// drawn later 1.5 points above its base line, and a date far to the right on
// the same row.  The value joins its label's line, raised by 1.5 points; the
// rest stay as they were, in their order.
TEST_F(RunTextLineMergeTest, AValueBesideItsLabelJoinsTheLabelsLineRaised) {
    WzArray* lines = newLineArrayTaking({newLineOf({{"Name:", 48, 107, 94.5f, 0, 0, 9, 9}}),
                                         newLineOf({{"Address:", 48, 90, 110, 1, 1, 9, 9}}),
                                         newLineOf({{"Smith", 108, 126, 93, 2, 2, 9, 9}}),
                                         newLineOf({{"Date:", 300, 330, 94.5f, 3, 3, 9, 9}})});
    WzArray* joined = L::JoinLinesBesideOnOneRow(lines);
    ASSERT_EQ(joined->count, 3);
    L* row = lineIn(joined, 0);
    ASSERT_EQ(row->runTextArray->count, 2);
    EXPECT_STREQ(textOf(runIn(row->runTextArray, 0)), "Name:");
    EXPECT_EQ(runIn(row->runTextArray, 0)->rProperty.position, 0);
    EXPECT_STREQ(textOf(runIn(row->runTextArray, 1)), "Smith");
    EXPECT_EQ(runIn(row->runTextArray, 1)->rProperty.position, 1.5f);
    EXPECT_EQ(row->yBase, 94.5f);
    EXPECT_EQ(lineIn(joined, 1), lineIn(lines, 1));
    EXPECT_EQ(lineIn(joined, 2), lineIn(lines, 3));
    joined->release();

    // In the cell's column, below a taller line, the value still joins its
    // label: one line each.
    lines->removeObjectAtIndex(3);
    L* taller = newLineOf({{"Total", 48, 90, 130, 4, 4, 11, 11}});
    lines->addObject(taller);
    taller->release();
    WzArray* columns = new WzArray();
    columns->addObject(lines);
    WzArray* merged = WzDocxPageSection::MergeRunTextLineWithColumGroupArray(columns);
    ASSERT_EQ(merged->count, 1);
    WzArray* column = arrayIn(merged, 0);
    ASSERT_EQ(column->count, 3);
    EXPECT_EQ(lineIn(column, 0)->runTextArray->count, 2);
    merged->release();
    columns->release();
    lines->release();

    WzArray* none = L::JoinLinesBesideOnOneRow(nullptr);
    EXPECT_EQ(none->count, 0);
    none->release();
}

// A column's tallest line, standing alone, leaves the lines above it free
// to be read as one: a 6-point script raised 3 points after a 10-point
// word, above a 14-point line.
TEST_F(RunTextLineMergeTest, TheTallestLineOfAColumnStandingAloneBlocksNoOther) {
    WzArray* lines = newLineArrayTaking({newLineOf({{"x", 72, 80, 100, 0, 0, 10, 10}}),
                                         newLineOf({{"2", 80.5f, 84, 97, 2, 2, 6, 6}}),
                                         newLineOf({{"Heading", 72, 150, 140, 1, 1, 14, 14}})});
    WzArray* columns = new WzArray();
    columns->addObject(lines);
    WzArray* merged = WzDocxPageSection::MergeRunTextLineWithColumGroupArray(columns);
    ASSERT_EQ(merged->count, 1);
    WzArray* column = arrayIn(merged, 0);
    ASSERT_EQ(column->count, 2);
    EXPECT_EQ(lineIn(column, 0)->runTextArray->count, 2);
    EXPECT_EQ(lineIn(column, 1), lineIn(lines, 2));
    merged->release();
    columns->release();
    lines->release();
}

TEST_F(RunTextLineMergeTest, MergingAndChains) {
    EXPECT_EQ(L::MergeRunTextLineArray(nullptr), nullptr);
    WzArray* lines = newLineArrayTaking({newLineOf({{"b", 40, 60, 100, 5, 1, 10, 10}}),
                                         newLineOf({{"a", 0, 30, 100, 3, 0, 10, 10}}),
                                         newLineOf({{"z", 70, 90, 100, 4, 7, 10, 10}})});
    WzArray* single = lines->subarrayWithRange({1, 1});
    L* same = L::MergeRunTextLineArray(single);
    EXPECT_EQ(same, lineIn(lines, 1));
    same->release();
    single->release();
    L* merged = L::MergeRunTextLineArray(lines);
    EXPECT_EQ(merged->runTextArray->count, 3);
    EXPECT_STREQ(textOf(runIn(merged->runTextArray, 0)), "a");
    merged->release();

    // In drawing order a(3), z(4), b(5); text order a(0), b(1): z breaks
    // the chain, b still joins.
    WzArray* chain = L::FindRunTextLineArrayIndexContinuous(lines);
    ASSERT_EQ(chain->count, 2);
    EXPECT_EQ(lineIn(chain, 0), lineIn(lines, 1));
    EXPECT_EQ(lineIn(chain, 1), lineIn(lines, 0));
    EXPECT_TRUE(L::IsRunLineArrayPDFTextIndexContinuous(chain));
    EXPECT_FALSE(L::IsRunLineArrayPDFTextIndexContinuous(lines));
    chain->release();
    lines->release();
}

}  // namespace

// A contents page that draws every row of leader dots first and the entries
// after them: each row's dots are read with the entry before them, whatever
// the blank between, so the rows are no two columns of text.
TEST_F(RunTextLineMergeTest, ALeaderDrawnApartJoinsTheEntryBeforeIt) {
    // The entry "1.5 Acknowledgements", 10 points, base line 200, drawn
    // after its leader.
    const RunSpec entry = {"1.5 Acknowledgements", 98, 222, 200, 40, 40, 10, 10};
    const struct {
        const char* what;
        RunSpec leader;
        float rotation;
        bool joined;
    } cases[] = {
        {"spaced dots and a page", {". . . . . . . . . . 7", 233, 517, 200, 0, 0, 10, 10}, 0, true},
        {"close dots", {"...................7", 233, 517, 200, 0, 0, 10, 10}, 0, true},
        {"middle dots", {"\xC2\xB7 \xC2\xB7 \xC2\xB7 \xC2\xB7 \xC2\xB7 7", 233, 517, 200, 0, 0, 10, 10}, 0, true},
        {"right after the entry", {". . . . . . . 7", 222, 517, 200, 0, 0, 10, 10}, 0, true},
        {"a little off the base line", {". . . . . . . 7", 233, 517, 201.5f, 0, 0, 10, 10}, 0, true},
        {"as far off as it is wide", {". . . . . 7", 300, 378, 200, 0, 0, 10, 10}, 0, true},
        {"farther off than it is wide", {". . . . . 7", 320, 397, 200, 0, 0, 10, 10}, 0, false},
        {"a page number alone", {"7", 510, 517, 200, 0, 0, 10, 10}, 0, false},
        {"a sentence with an ellipsis", {"and so on....", 233, 517, 200, 0, 0, 10, 10}, 0, false},
        {"three dots only", {". . . 7", 233, 517, 200, 0, 0, 10, 10}, 0, false},
        {"a line lower", {". . . . . . . 7", 233, 517, 212, 0, 0, 10, 10}, 0, false},
        {"in smaller type", {". . . . . . . 7", 233, 517, 200, 0, 0, 6, 6}, 0, false},
        {"before the entry", {". . . . . . . 7", 20, 96, 200, 0, 0, 10, 10}, 0, false},
        {"turned", {". . . . . . . 7", 233, 517, 200, 0, 0, 10, 10}, 90, false},
    };
    for (const auto& c : cases) {
        L* leader = newLineOf({c.leader});
        runIn(leader->runTextArray, 0)->ctmInfo.rotation = c.rotation;
        WzArray* lines = newLineArrayTaking({newLineOf({entry}), leader});
        WzArray* joined = L::JoinLeadersToTheirEntries(lines);
        ASSERT_EQ(joined->count, c.joined ? 1 : 2) << c.what;
        if (c.joined) {
            WzArray* runs = lineIn(joined, 0)->runTextArray;
            ASSERT_EQ(runs->count, 2) << c.what;
            EXPECT_STREQ(textOf(runIn(runs, 0)), "1.5 Acknowledgements") << c.what;
            // No gutter between the entry and its leader: the line's only
            // spaces are its two edges.
            EXPECT_EQ(lineIn(joined, 0)->lineSpaceArray->count, 2) << c.what;
        } else {
            EXPECT_EQ(lineIn(joined, 0), lineIn(lines, 0)) << c.what;
            EXPECT_EQ(lineIn(joined, 1), lineIn(lines, 1)) << c.what;
        }
        joined->release();
        lines->release();
    }
    WzArray* none = L::JoinLeadersToTheirEntries(nullptr);
    EXPECT_EQ(none->count, 0);
    none->release();
}

// Two contents columns on one row, each entry's dots drawn before all the
// entries, one dot a run: each entry takes the leader nearest after it, and
// the page's band gives two lines, each with no gutter before its dots.
TEST_F(RunTextLineMergeTest, EachEntryOfARowTakesItsOwnLeader) {
    std::vector<RunSpec> left, right;
    for (int i = 0; i < 8; ++i) {
        left.push_back({".", 120.0f + 10 * i, 123.0f + 10 * i, 200, i, i, 10, 10});
        right.push_back({".", 370.0f + 10 * i, 373.0f + 10 * i, 200, 20 + i, 20 + i, 10, 10});
    }
    left.push_back({"3", 200, 206, 200, 8, 8, 10, 10});
    right.push_back({"9", 450, 456, 200, 28, 28, 10, 10});
    WzArray* lines = newLineArrayTaking({newLineOf({{"Alpha", 50, 90, 200, 40, 40, 10, 10}}),
                                         newLineOf({{"Beta", 300, 330, 200, 41, 46, 10, 10}}),
                                         newLineOf(left), newLineOf(right)});
    WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
    ASSERT_EQ(groups->count, 1);
    WzArray* band = arrayIn(groups, 0);
    ASSERT_EQ(band->count, 2);
    std::vector<std::string> firsts;
    for (int64_t i = 0; i < band->count; ++i) {
        WzArray* runs = lineIn(band, i)->runTextArray;
        ASSERT_EQ(runs->count, 10);
        firsts.push_back(textOf(runIn(runs, 0)));
        EXPECT_EQ(lineIn(band, i)->lineSpaceArray->count, 2);
    }
    std::sort(firsts.begin(), firsts.end());
    EXPECT_EQ(firsts, (std::vector<std::string>{"Alpha", "Beta"}));
    groups->release();
    lines->release();
}
