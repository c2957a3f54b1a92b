/*
 * Calls the line's space finder directly on hand-built runs and checks the spaces it returns,
 * their neighbour runs and the line text it leaves behind. The cases cover a single run, no runs,
 * two runs with gaps on either side of the thresholds, and a run that ends left of the one before
 * it.
 */
#include <gtest/gtest.h>

#include "RunTextLayoutTestSupport.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxRunTextLineSpace.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

WzDocxRunTextLineSpace* spaceIn(WzArray* spaces, int index) {
    return static_cast<WzDocxRunTextLineSpace*>(spaces->objectAtIndex(index));
}

void expectRect(WzRect rect, float x, float y, float width, float height) {
    EXPECT_FLOAT_EQ(rect.origin.x, x);
    EXPECT_FLOAT_EQ(rect.origin.y, y);
    EXPECT_FLOAT_EQ(rect.size.width, width);
    EXPECT_FLOAT_EQ(rect.size.height, height);
}

TEST(RunTextLineSpace, OneRunHasTheSpacesBeforeAndAfterIt) {
    WzArray* runs = newArrayTaking({newRun({"word", 72, 100, 100})});
    WzDocxRunTextLine* line = new WzDocxRunTextLine();
    WzArray* spaces = line->_findRowSpace(runs);
    ASSERT_EQ(spaces->count, 2);
    // The run spans 72 to 100 with baseline 100, and both spaces take its top 92 and height 10;
    // the leading space runs from 0 to the run's start.
    expectRect(spaceIn(spaces, 0)->spaceRect, 0, 92, 72, 10);
    EXPECT_EQ(spaceIn(spaces, 0)->leftRunText, nullptr);
    EXPECT_EQ(spaceIn(spaces, 0)->rightRunText, runIn(runs, 0));
    // 99999.9 stored as a float is 99999.8984375.
    expectRect(spaceIn(spaces, 1)->spaceRect, 100, 92, 99999.8984375f, 10);
    EXPECT_EQ(spaceIn(spaces, 1)->rightRunText, nullptr);
    EXPECT_STREQ(line->lineText->UTF8String(), "word");
    spaces->release();

    WzArray* none = new WzArray();
    // With no runs nothing is scanned, so there are no spaces and the text from the previous call
    // stays.
    spaces = line->_findRowSpace(none);
    EXPECT_EQ(spaces->count, 0);
    EXPECT_STREQ(line->lineText->UTF8String(), "word");
    spaces->release();
    none->release();
    line->release();
    runs->release();
    // With neither neighbour, no space is made.
    EXPECT_EQ(WzDocxRunTextLineSpace::NewRunTextLineSpaceWithLeftRunText(nullptr, nullptr), nullptr);
}

TEST(RunTextLineSpace, GapsBetweenTwoRunsByTextOrderAndWidth) {
    const struct {
        float gap;  // negative: the runs overlap
        int secondDrawIndex;
        int secondTextIndex;
        const char* text;
        int spaces;
        float middleX, middleWidth;
    } cases[] = {
        {0.5f, 0, 1, "AB", 2, 0, 0},       {3, 0, 1, "A B", 2, 0, 0},   {8, 0, 1, "A\tB", 2, 0, 0},
        {12, 3, 1, "A B", 2, 0, 0},        {0.5f, 3, 1, "AB", 2, 0, 0}, {20, 3, 5, "A | B", 3, 20, 20},
        {-2, 3, 5, "A | B", 3, 17.9f, 0.2f},
    };
    // The first run A spans 0-20 at drawing and text index 0, so text index 1 continues it and 5
    // breaks it. A break gives a third space: a gap of 20 spans 20-40, and an overlap of -2 gives
    // a sliver at 17.9, 0.2 wide, around B's start at 18.
    for (const auto& c : cases) {
        WzArray* runs = newArrayTaking({newRun({"A", 0, 20, 100, 0, 0}),
                                        newRun({"B", 20 + c.gap, 40 + c.gap, 100, c.secondDrawIndex,
                                                c.secondTextIndex})});
        WzDocxRunTextLine* line = new WzDocxRunTextLine();
        WzArray* spaces = line->_findRowSpace(runs);
        EXPECT_STREQ(line->lineText->UTF8String(), c.text) << c.gap;
        ASSERT_EQ(spaces->count, c.spaces) << c.gap;
        if (c.spaces == 3) {
            expectRect(spaceIn(spaces, 1)->spaceRect, c.middleX, 92, c.middleWidth, 10);
            EXPECT_EQ(spaceIn(spaces, 1)->leftRunText, runIn(runs, 0));
            EXPECT_EQ(spaceIn(spaces, 1)->rightRunText, runIn(runs, 1));
        }
        spaces->release();
        line->release();
        runs->release();
    }
}

TEST(RunTextLineSpace, GapIsMeasuredFromTheRunningRightEnd) {
    // The middle run ends left of the first one's end: the gap to the third
    // run is taken from the middle run's end.
    WzArray* runs = newArrayTaking({newRun({"A", 0, 30, 100, 0, 0}), newRun({"B", 10, 12, 100, 0, 1}),
                                    newRun({"C", 15, 20, 100, 0, 2})});
    WzDocxRunTextLine* line = new WzDocxRunTextLine();
    WzArray* spaces = line->_findRowSpace(runs);
    // B starts 20 before A's end and adds no blank; C starts 3 after B's end at 12 and gets one.
    EXPECT_STREQ(line->lineText->UTF8String(), "AB C");
    spaces->release();
    line->release();
    runs->release();
    WzGarbager::SharedGarbager()->clean();
}

}  // namespace
