#include <gtest/gtest.h>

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

}  // namespace
