#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "LineBandsTestSupport.h"
#include "WzDocxRunTextColum.h"
#include "WzGarbager.h"
#include "WzGeometryClass.h"

using namespace layouttest;

namespace {

using Block = WzDocxRunTextColum;

class RunTextColumTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// Lines of two runs each at the given x ranges, one line every 14 points
// from base line `firstBase`; texts break between the two runs of a line.
// Drawn line by line across, or column by column (the left runs first).
WzArray* newTwoColumnLines(int count, float leftEnd, float rightStart, float firstBase = 100, int index = 0,
                           bool byColumn = false) {
    std::vector<WzDocxRunTextLine*> lines;
    for (int i = 0; i < count; ++i) {
        float base = firstBase + 14.0f * static_cast<float>(i);
        const int left = byColumn ? index + i : index + 2 * i, right = byColumn ? index + count + i : index + 2 * i + 1;
        lines.push_back(newLineOf({{"left", 72, leftEnd, base, left, i, 10, 10},
                                   {"right", rightStart, 500, base, right, 100 + i, 10, 10}}));
    }
    return newLineArrayTaking(lines);
}

// How many blocks the merge finder (`single` false) or the single-line
// finder takes from the block over `upper` and the one over `lower` (both
// released).
int64_t foundCount(WzArray* upper, WzArray* lower, bool single = false) {
    Block* a = Block::CreateRunTextColum(upper, true);
    Block* b = Block::CreateRunTextColum(lower, true);
    WzArray* blocks = new WzArray();
    blocks->addObject(a);
    blocks->addObject(b);
    WzArray* found = single ? Block::FindSingleRunTextColumArray(blocks) : Block::FindMergeRunTextColumArray(blocks);
    const int64_t count = found->count;
    found->release();
    blocks->release();
    a->release();
    b->release();
    upper->release();
    lower->release();
    return count;
}

WzRect spaceOf(Block* block, int64_t index) {
    auto* r = static_cast<WzRectClass*>(block->columSpaceRectArray->objectAtIndex(static_cast<int>(index)));
    return {{static_cast<float>(r->x), static_cast<float>(r->y)},
            {static_cast<float>(r->width), static_cast<float>(r->height)}};
}

// How many times each run turns up in the block's groups.
std::map<WzDocxRunText*, int> runPlaces(Block* block) {
    std::map<WzDocxRunText*, int> places;
    for (int64_t g = 0; g < block->columGroupArray->count; ++g) {
        WzArray* group = arrayIn(block->columGroupArray, g);
        for (int64_t l = 0; l < group->count; ++l) {
            WzArray* runs = lineIn(group, l)->runTextArray;
            for (int64_t r = 0; r < runs->count; ++r) ++places[runIn(runs, static_cast<int>(r))];
        }
    }
    return places;
}

void expectEveryRunOnce(Block* block) {
    std::map<WzDocxRunText*, int> places = runPlaces(block);
    for (int64_t l = 0; l < block->lineArray->count; ++l) {
        WzArray* runs = lineIn(block->lineArray, l)->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r)
            EXPECT_EQ(places[runIn(runs, static_cast<int>(r))], 1) << textOf(runIn(runs, static_cast<int>(r)));
    }
}

TEST_F(RunTextColumTest, TwoColumnsAndTheLineThatJoinsThem) {
    WzArray* lines = newTwoColumnLines(2, 200, 300);
    Block* block = Block::CreateRunTextColum(lines, true);
    ASSERT_EQ(block->columSpaceRectArray->count, 3);
    EXPECT_EQ(spaceOf(block, 0).origin.x, 0);
    EXPECT_EQ(spaceOf(block, 0).size.width, 72);
    EXPECT_EQ(spaceOf(block, 1).origin.x, 200);
    EXPECT_EQ(spaceOf(block, 1).size.width, 100);
    EXPECT_EQ(spaceOf(block, 2).origin.x, 500);
    EXPECT_EQ(spaceOf(block, 1).origin.y, block->columGroupFrame.origin.y);
    EXPECT_EQ(spaceOf(block, 1).size.height, block->columGroupFrame.size.height);
    block->createColumGroup();
    ASSERT_EQ(block->columGroupArray->count, 2);
    EXPECT_EQ(arrayIn(block->columGroupArray, 0)->count, 2);
    EXPECT_STREQ(textOf(runIn(lineIn(arrayIn(block->columGroupArray, 1), 0)->runTextArray, 0)), "right");
    expectEveryRunOnce(block);

    // A third line running across the gap without a break.
    lines->addObject(newLineOf({{"across", 72, 500, 128, 9, 50, 10, 10}}));
    lineIn(lines, 2)->release();
    Block* joined = Block::CreateRunTextColum(lines, true);
    EXPECT_EQ(joined->columSpaceRectArray->count, 2);
    joined->createColumGroup();
    ASSERT_EQ(joined->columGroupArray->count, 1);
    EXPECT_EQ(arrayIn(joined->columGroupArray, 0), joined->lineArray);
    joined->release();
    block->release();
    lines->release();
}

TEST_F(RunTextColumTest, SpaceOptimisation) {
    const struct {
        const char* what;
        std::vector<std::vector<RunSpec>> lines;
        int64_t spaces;
        int64_t groups;
    } cases[] = {
        {"groups above each other", {{{"a", 72, 200, 100, 0, 0}}, {{"b", 300, 500, 130, 1, 1}}}, 2, 1},
        // "a" and "b" touch at 200, their texts apart: a sliver space there.
        {"one line touching exactly one line",
         {{{"a", 72, 200, 100, 0, 0}, {"b", 200, 500, 100, 5, 9}}, {{"d", 250, 500, 114, 2, 10}}}, 2, 1},
        {"one line touching two lines of its height",
         {{{"a", 72, 200, 100, 0, 0}, {"b", 200, 500, 100, 5, 9}}, {{"d", 200, 500, 101, 2, 10}}}, 3, 2},
        {"a narrow middle column", {{{"a", 72, 200, 100, 0, 0}, {"m", 220, 240, 100, 1, 5}, {"b", 300, 500, 100, 2, 9}},
                                    {{"c", 72, 200, 114, 3, 1}, {"n", 220, 240, 114, 4, 6}, {"d", 300, 500, 114, 5, 10}}},
         3, 2},
        {"a single line", {{{"a", 72, 200, 100, 0, 0}, {"b", 300, 500, 100, 1, 9}}}, 0, 1},
        // One row drawn as three lines that touch where the quoted word
        // begins: a space of no width runs through them all. A
        // left-to-right row keeps it; a right-to-left row is one line of
        // words, also with a mark drawn apart above it, while two rows of
        // right-to-left text keep their columns.
        {"a left-to-right row drawn as three lines",
         {{{"“.", 362, 370.2f, 100, 0, 0}},
          {{"from instead", 370.3f, 428.1f, 100, 1, 5}},
          {{"”bb", 428.1f, 443.6f, 100, 2, 20}}},
         3, 2},
        {"a right-to-left row drawn as three lines",
         {{{"“.", 362, 370.2f, 100, 0, 0}},
          {{"من بدلا", 370.3f, 428.1f, 100, 1, 5}},
          {{"”بّ", 428.1f, 443.6f, 100, 2, 20}}},
         0, 1},
        {"a right-to-left row with a mark drawn apart",
         {{{"\u0650", 433.4f, 433.4f, 86, 3, 30}},
          {{"“.", 362, 370.2f, 100, 0, 0}},
          {{"من بدلا", 370.3f, 428.1f, 100, 1, 5}},
          {{"”بّ", 428.1f, 443.6f, 100, 2, 20}}},
         0, 1},
        {"two rows of right-to-left columns",
         {{{"عربي", 72, 200, 100, 0, 0}, {"نص", 300, 500, 100, 1, 9}},
          {{"عربي", 72, 200, 114, 2, 1}, {"نص", 300, 500, 114, 3, 10}}},
         3, 2},
        // A displayed formula's number set just above a line of words, the
        // line drawn in pieces (a letter, its accent, its index apart): the
        // blank between two words and the slivers between the pieces run
        // past the number, and cut the line in two columns.
        {"a formula's number over a line of words drawn in pieces",
         {{{"(53)", 478.6f, 499.4f, 376, 0, 0}},
          {{"Each evaluation of", 110.9f, 207.1f, 391, 1, 10},
           {"\xE2\x84\x93", 211.7f, 216.5f, 391, 2, 30},
           {"\xCB\x9C", 216.6f, 216.7f, 388, 3, 40},
           {"P (\xCE\xB8|y) requires a solving the penalized nonlinear least", 216.9f, 499.4f, 391, 4, 50}}},
         2, 1},
        {"a formula's number over a row of two cells an em or more apart",
         {{{"(53)", 478.6f, 499.4f, 376, 0, 0}},
          {{"Label", 110.9f, 150, 391, 1, 10}, {"its value", 300, 499.4f, 391, 2, 30}}},
         3, 2},
        {"a formula's number beside a line touching another line of its height",
         {{{"(53)", 478.6f, 499.4f, 86, 7, 20}},
          {{"a", 72, 200, 100, 0, 0}, {"b", 200, 500, 100, 5, 9}},
          {{"d", 200, 500, 101, 2, 10}}},
         3, 2},
    };
    for (const auto& c : cases) {
        std::vector<WzDocxRunTextLine*> made;
        for (const auto& specs : c.lines) made.push_back(newLineOf(specs));
        WzArray* lines = newLineArrayTaking(made);
        Block* block = Block::CreateRunTextColum(lines, true);
        block->createColumGroup();
        block->optimizeColumnSpaces();
        block->createColumGroup();
        block->optimizeColumnGroups();
        EXPECT_EQ(block->columSpaceRectArray->count, c.spaces) << c.what;
        EXPECT_EQ(block->columGroupArray->count, c.groups) << c.what;
        if (block->columSpaceRectArray->count > 0) { EXPECT_EQ(spaceOf(block, 0).origin.x, 0) << c.what; }
        expectEveryRunOnce(block);
        block->release();
        lines->release();
    }
}

TEST_F(RunTextColumTest, FirstSpaceReachesTheLeftEdge) {
    // The first line starts at 0, so the first space begins at 10.
    WzArray* lines = newLineArrayTaking({newLineOf({{"a", 0, 10, 100, 0, 0}, {"b", 300, 500, 100, 1, 9}}),
                                         newLineOf({{"c", 20, 200, 114, 2, 1}, {"d", 300, 500, 114, 3, 10}})});
    Block* block = Block::CreateRunTextColum(lines, true);
    ASSERT_GE(block->columSpaceRectArray->count, 1);
    block->createColumGroup();
    block->optimizeColumnSpaces();
    ASSERT_GE(block->columSpaceRectArray->count, 1);
    EXPECT_EQ(spaceOf(block, 0).origin.x, 0);
    block->release();
    lines->release();
}

TEST_F(RunTextColumTest, RunBesideASliverSpaceLandsInOneColumn) {
    // Overlapping runs whose texts do not continue leave a 0.2-point space
    // at the right run's start; the left run reaches past the middle of it.
    // A run under 2 points wide inside that space lies in both grown areas.
    WzArray* lines = newLineArrayTaking({newLineOf({{"left", 72, 200, 100, 0, 0}, {"right", 195, 300, 100, 5, 9}}),
                                         newLineOf({{"p", 72, 195.5f, 114, 2, 1}, {"x", 195, 195.9f, 114, 4, 20}})});
    Block* block = Block::CreateRunTextColum(lines, true);
    ASSERT_EQ(block->columSpaceRectArray->count, 3);
    block->createColumGroup();
    ASSERT_EQ(block->columGroupArray->count, 2);
    expectEveryRunOnce(block);
    block->release();
    lines->release();
}

TEST_F(RunTextColumTest, RegroupingOnATallPageKeepsEveryRun) {
    // Text at the foot of a 1583-point page, beyond the regroup strip.
    WzArray* lines = newLineArrayTaking(
        {newLineOf({{"a", 72, 200, 1550, 0, 0}, {"m", 220, 240, 1550, 1, 5}, {"b", 300, 500, 1550, 2, 9}}),
         newLineOf({{"c", 72, 200, 1564, 3, 1}, {"n", 220, 240, 1564, 4, 6}, {"d", 300, 500, 1564, 5, 10}})});
    Block* block = Block::CreateRunTextColum(lines, true);
    block->createColumGroup();
    ASSERT_EQ(block->columGroupArray->count, 3);
    block->optimizeColumnSpaces();
    block->createColumGroup();
    EXPECT_EQ(block->columGroupArray->count, 2);
    expectEveryRunOnce(block);
    block->release();
    lines->release();
}

TEST_F(RunTextColumTest, BlankGroupsGoUnlessAlone) {
    WzArray* lines = newTwoColumnLines(2, 200, 300);
    Block* block = Block::CreateRunTextColum(lines, true);
    block->createColumGroup();
    WzArray* blankGroup = new WzArray();
    blankGroup->addObject(newLineOf({{" ", 10, 12, 100, 9, 9}}));
    lineIn(blankGroup, 0)->release();
    block->columGroupArray->addObject(blankGroup);
    block->columGroupArray->addObject(new WzArray());
    static_cast<WzArray*>(block->columGroupArray->lastObject())->release();
    block->optimizeColumnGroups();
    EXPECT_EQ(block->columGroupArray->count, 2);
    block->columGroupArray->removeAllObjects();
    block->columGroupArray->addObject(blankGroup);
    block->optimizeColumnGroups();
    EXPECT_EQ(block->columGroupArray->count, 1);
    blankGroup->release();
    block->release();
    lines->release();
}

TEST_F(RunTextColumTest, ContinuityAndBottomSpace) {
    WzArray* lines = newTwoColumnLines(3, 200, 300);
    Block* block = Block::CreateRunTextColum(lines, true);
    // Columns read left 0, 2, 4 and right 1, 3, 5 in drawing order: broken.
    EXPECT_FALSE(block->isPDFScanIndexContinuousRunTextInEveryColum());
    EXPECT_EQ(block->columGroupArray->count, 2);
    EXPECT_EQ(block->bottomNeedSpace(), 4);  // 14-point pitch, 10-point lines
    block->release();

    WzArray* single = newLineArrayTaking({newLineOf({{"a", 72, 200, 100, 0, 0}}), newLineOf({{"b", 72, 200, 114, 1, 1}}),
                                          newLineOf({{"c", 72, 200, 130, 2, 2, 10, 13}})});
    Block* one = Block::CreateRunTextColum(single, true);
    EXPECT_TRUE(one->isPDFScanIndexContinuousRunTextInEveryColum());
    EXPECT_EQ(one->bottomNeedSpace(), 0);  // the last line is 3 points taller
    one->release();
    single->release();
    lines->release();
}

TEST_F(RunTextColumTest, MergeAndSingleFinders) {
    const struct {
        float secondBase;
        int64_t merged;
    } cases[] = {{128, 2}, {144, 2}, {144.5f, 1}};  // limit max(2 x 10, 5) below the bottom 116
    for (const auto& c : cases) {
        EXPECT_EQ(foundCount(newTwoColumnLines(2, 200, 300, 100, 0), newTwoColumnLines(2, 200, 300, c.secondBase, 10)),
                  c.merged)
            << c.secondBase;
        EXPECT_EQ(foundCount(newTwoColumnLines(2, 200, 300, 100, 0), newTwoColumnLines(2, 200, 300, c.secondBase, 10), true),
                  1);
    }
}

// Two blocks of the same two columns, the lower drawn after the upper: one
// set of columns when the page drew the upper one line by line across, two
// sets stacked when it drew the upper one column by column.
TEST_F(RunTextColumTest, MergeFinderKeepsStackedColumnSetsApart) {
    const struct {
        const char* what;
        bool upperByColumn, lowerByColumn;
        int lowerIndex;
        int64_t merged;
    } cases[] = {
        {"both drawn column by column, one after the other", true, true, 10, 1},
        {"the upper drawn across", false, true, 10, 2},
        {"the lower drawn across", true, false, 10, 1},
        // Upper left 0-2, upper right 3-5, lower left 6-8 (then 9-11 right):
        // still each set on its own.
        {"the lower straight after the upper", true, true, 6, 1},
    };
    for (const auto& c : cases) {
        WzArray* upper = newTwoColumnLines(3, 200, 300, 100, 0, c.upperByColumn);
        WzArray* lower = newTwoColumnLines(3, 200, 300, 150, c.lowerIndex, c.lowerByColumn);
        EXPECT_EQ(foundCount(upper, lower), c.merged) << c.what;
    }
}

// A line drawn after two columns drawn column by column: a heading standing
// under the left one is read after both columns, not as the left column's
// end; the right column's next line goes on with it.
TEST_F(RunTextColumTest, MergeFinderKeepsALineDrawnAfterTheColumnsApart) {
    const struct {
        const char* what;
        float left, right;
        int64_t merged;
    } cases[] = {{"under the left column", 72, 160, 1}, {"in the right column", 300, 480, 2}};
    for (const auto& c : cases) {
        WzArray* lower = newLineArrayTaking({newLineOf({{"line", c.left, c.right, 142, 6, 50, 10, 10}})});
        EXPECT_EQ(foundCount(newTwoColumnLines(3, 200, 300, 100, 0, true), lower), c.merged) << c.what;
    }
}

// Two columns, then a line of each drawn in its turn (the left one before
// the right one's lines), the left one broken where something else was
// drawn inside it (a fraction's bar): its pieces stand apart by a blank
// that no other line has, which makes that block look like three columns.
// Narrow, it goes on the columns; as wide as a table's cells apart, or
// with a piece across the gutter, it does not.
TEST_F(RunTextColumTest, MergeFinderTakesLinesBrokenInsideAColumn) {
    const struct {
        const char* what;
        float secondLeft, secondRight;  // of the broken line's second piece
        int64_t merged;
    } cases[] = {
        {"a narrow break", 123, 200, 2},
        {"cells apart", 180, 200, 1},
        {"a piece across the gutter", 123, 320, 1},
    };
    for (const auto& c : cases) {
        // Left column drawn 0-2, the broken line 3 and 5, the right column
        // 10-13 (its last line below the broken one).
        std::vector<WzDocxRunTextLine*> made;
        for (int i = 0; i < 3; ++i) {
            const float base = 100 + 14.0f * static_cast<float>(i);
            made.push_back(newLineOf({{"left", 72, 200, base, i, i, 10, 10}, {"right", 300, 500, base, 10 + i, 100 + i, 10, 10}}));
        }
        WzArray* upper = newLineArrayTaking(made);
        WzArray* lower = newLineArrayTaking({newLineOf({{"a", 72, 120, 142, 3, 50, 10, 10},
                                                        {"b", c.secondLeft, c.secondRight, 142, 5, 60, 10, 10}}),
                                             newLineOf({{"right", 340, 500, 156, 13, 103, 10, 10}})});
        EXPECT_EQ(foundCount(upper, lower), c.merged) << c.what;
    }
}

// The texts of a band's columns, a column's runs joined by blanks and the
// columns by " | ".
std::string columnTexts(Block* band) {
    std::string text;
    for (int64_t g = 0; g < band->columGroupArray->count; ++g) {
        if (g > 0) text += " |";
        WzArray* group = arrayIn(band->columGroupArray, g);
        for (int64_t l = 0; l < group->count; ++l) {
            WzArray* runs = lineIn(group, l)->runTextArray;
            for (int64_t r = 0; r < runs->count; ++r) text += std::string(text.empty() ? "" : " ") + textOf(runIn(runs, static_cast<int>(r)));
        }
    }
    return text;
}

// A band of two columns drawn column by column (the left one with its
// display and the lines under it first), a band holding the display beside
// the right column's last line, and a band of the left column's lines under
// it: the three are read as one band of two columns, unless the lower one
// stands apart, was drawn after the right column, or crosses the gutter;
// columns of short cells are no running text and join nothing.
TEST_F(RunTextColumTest, ColumnsAreReadWholeAcrossTheBandsUnderThem) {
    const struct {
        const char* what;
        float columnWidth;  // of the upper band's columns
        float lowerTop;     // base line of the lower band's first line
        int lowerDrawn;     // drawing position of its first run
        float lowerRight;   // right end of its last line
        int64_t bands;
        const char* first;  // the columns of the first band
    } cases[] = {
        {"joined", 208, 200, 8, 280, 1, "L L L L L L a= (1) l l l l | R R R R R R R"},
        {"lower far below", 208, 240, 8, 280, 2, "L L L L L L a= (1) | R R R R R R R"},
        {"lower drawn after the right column", 208, 200, 19, 280, 2, "L L L L L L a= (1) | R R R R R R R"},
        {"lower across the gutter", 208, 200, 8, 540, 2, "L L L L L L a= (1) | R R R R R R R"},
        {"columns of short cells", 28, 200, 8, 280, 3, "L L L L L L | R R R R R R"},
    };
    for (const auto& c : cases) {
        std::vector<WzDocxRunTextLine*> made;
        for (int i = 0; i < 6; ++i) {
            const float base = 100 + 14.0f * static_cast<float>(i);
            made.push_back(newLineOf({{"L", 72, 72 + c.columnWidth, base, i, i, 10, 10},
                                      {"R", 320, 320 + c.columnWidth, base, 12 + i, 12 + i, 10, 10}}));
        }
        WzArray* upperLines = newLineArrayTaking(made);
        WzArray* displayLines = newLineArrayTaking(
            {newLineOf({{"a=", 100, 130, 186, 6, 6, 10, 10}, {"(1)", 265, 280, 186, 7, 7, 10, 10}, {"R", 320, 420, 186, 18, 18, 10, 10}})});
        made.clear();
        for (int i = 0; i < 4; ++i)
            made.push_back(newLineOf({{"l", 72, i == 3 ? c.lowerRight : 280.0f, c.lowerTop + 14.0f * static_cast<float>(i),
                                       c.lowerDrawn + i, c.lowerDrawn + i, 10, 10}}));
        WzArray* lowerLines = newLineArrayTaking(made);
        WzArray* bands = new WzArray();
        for (WzArray* lines : {upperLines, displayLines, lowerLines}) {
            Block* band = Block::CreateRunTextColum(lines, true);
            band->createColumGroup();
            bands->addObject(band);
            band->release();
            lines->release();
        }
        WzArray* read = Block::JoinColumnsAcrossBands(bands);
        ASSERT_EQ(read->count, c.bands) << c.what;
        auto* first = static_cast<Block*>(read->objectAtIndex(0));
        EXPECT_EQ(columnTexts(first), c.first) << c.what;
        expectEveryRunOnce(first);
        read->release();
        bands->release();
    }
}

// The head of a table over its rows: three columns of short cells drawn
// cell by cell, one base line across all of them, and the rows close under
// it, their figures set flush right into the head's gutters. The head is
// read across, line by line like its rows, unless it is no head (a cell of
// five lines, two columns only) or what lies under it is no row of its
// columns (running text across a gutter, rows filling two columns, rows
// far below).
TEST_F(RunTextColumTest, TableHeadsAreReadAcrossLikeTheirRows) {
    const struct {
        const char* what;
        int lastCellLines;  // lines of the head's last cell
        bool third;         // the head has its third column
        float rowBase;      // base line of the first row
        float labelRight;   // right end of each row's label
        bool rowFigures;    // each row has figures under both right columns
        int64_t groups;     // columns of the head band read
        const char* head;
    } cases[] = {
        {"head over its rows", 3, true, 150, 120, true, 1, "Name Total Loans Debt from RBI"},
        {"rows far below", 3, true, 200, 120, true, 3, "Name | Total Debt | Loans from RBI"},
        {"running text under it", 3, true, 150, 360, true, 3, "Name | Total Debt | Loans from RBI"},
        {"rows of two columns", 3, true, 150, 120, false, 3, "Name | Total Debt | Loans from RBI"},
        {"a cell of five lines", 5, true, 150, 120, true, 3, "Name | Total Debt | Loans from RBI on on"},
        {"two columns only", 3, false, 150, 120, true, 2, "Name | Total Debt"},
    };
    for (const auto& c : cases) {
        const char* last[] = {"Loans", "from", "RBI", "on", "on"};
        std::vector<WzDocxRunTextLine*> made;
        int drawn = 0;
        for (int i = 0; i < std::max(c.lastCellLines, 2); ++i) {
            const float base = 100 + 12.0f * static_cast<float>(i);
            std::vector<RunSpec> runs;
            if (i == 0) runs.push_back({"Name", 72, 110, base, drawn++, 0, 10, 10});
            if (i < 2) runs.push_back({i == 0 ? "Total" : "Debt", 200, 240, base, 10 + i, 10 + i, 10, 10});
            if (c.third && i < c.lastCellLines) runs.push_back({last[i], 330, 370, base, 20 + i, 20 + i, 10, 10});
            if (!runs.empty()) made.push_back(newLineOf(runs));
        }
        WzArray* headLines = newLineArrayTaking(made);
        made.clear();
        for (int i = 0; i < 4; ++i) {
            const float base = c.rowBase + 14.0f * static_cast<float>(i);
            std::vector<RunSpec> runs = {{"a", 72, c.labelRight, base, 30 + 3 * i, 30 + 3 * i, 10, 10}};
            if (c.labelRight < 200) runs.push_back({"1.0", 185, 240, base, 31 + 3 * i, 31 + 3 * i, 10, 10});
            if (c.rowFigures) runs.push_back({"2.0", 318, 370, base, 32 + 3 * i, 32 + 3 * i, 10, 10});
            made.push_back(newLineOf(runs));
        }
        WzArray* rowLines = newLineArrayTaking(made);
        WzArray* bands = new WzArray();
        for (WzArray* lines : {headLines, rowLines}) {
            Block* band = Block::CreateRunTextColum(lines, true);
            band->createColumGroup();
            bands->addObject(band);
            band->release();
            lines->release();
        }
        WzArray* read = Block::ReadTableHeadsAcross(bands);
        ASSERT_EQ(read->count, 2) << c.what;
        auto* head = static_cast<Block*>(read->objectAtIndex(0));
        EXPECT_EQ(head->columGroupArray->count, c.groups) << c.what;
        EXPECT_EQ(head->readsAsTableHead, c.groups == 1) << c.what;
        EXPECT_EQ(columnTexts(head), c.head) << c.what;
        expectEveryRunOnce(head);
        EXPECT_EQ(read->objectAtIndex(1), bands->objectAtIndex(1)) << c.what;
        read->release();
        bands->release();
    }
}

// The cells of a head read across: runs of lines under one another that
// overlap are one cell (a label set flush right over a longer one), runs
// of one line less than an em apart are words of one cell; a cell that
// leaves out a line between two of its own (a title over the head, a
// label under it) makes no head, and neither does a single cell.
TEST_F(RunTextColumTest, TableHeadCellsAreStackedLabels) {
    const struct {
        const char* what;
        std::vector<std::vector<RunSpec>> lines;  // base lines 100, 112, 124 ...
        bool found;
        const char* cells;  // cells " | ", lines " / ", runs " "
    } cases[] = {
        {"labels stacked in cells",
         {{{"States", 20, 50}, {"Total", 140, 160}, {"Loans", 200, 225}},
          {{"Internal", 125, 160}, {"from", 203, 222}},
          {{"Debt", 140, 160}, {"RBI", 205, 220}}},
         true, "States | Total / Internal / Debt | Loans / from / RBI"},
        {"words of a cell drawn apart",
         {{{"1", 20, 25}, {"2=", 150, 160}, {"3", 200, 205}}, {{"(3", 120, 130}, {"to", 133, 140}, {"6)+14", 143, 160}}},
         true, "1 | 2= / (3 to 6)+14 | 3"},
        {"a title over the head and a label under it",
         {{{"Weekly", 20, 90}, {"Report", 300, 340}}, {{"Week", 100, 130}, {"Link", 300, 320}}, {{"Ethanol", 20, 60}}},
         false, ""},
        {"one cell", {{{"Total", 140, 160}}, {{"Internal", 125, 160}}}, false, ""},
    };
    for (const auto& c : cases) {
        std::vector<WzDocxRunTextLine*> made;
        int drawn = 0;
        for (size_t l = 0; l < c.lines.size(); ++l) {
            std::vector<RunSpec> runs = c.lines[l];
            for (RunSpec& run : runs) {
                run.yBase = 100 + 12.0f * static_cast<float>(l);
                run.pdfScanIndex = run.textScanIndex = drawn++;
            }
            made.push_back(newLineOf(runs));
        }
        WzArray* lines = newLineArrayTaking(made);
        std::vector<Block::HeadCell> cells;
        EXPECT_EQ(Block::TableHeadCells(lines, &cells), c.found) << c.what;
        std::string text;
        for (size_t k = 0; k < cells.size(); ++k) {
            if (k > 0) text += " | ";
            for (size_t l = 0; l < cells[k].size(); ++l) {
                if (l > 0) text += " / ";
                for (size_t r = 0; r < cells[k][l].size(); ++r) text += std::string(r > 0 ? " " : "") + textOf(cells[k][l][r]);
            }
        }
        EXPECT_EQ(text, c.cells) << c.what;
        lines->release();
    }
}

}  // namespace
