/*
 * Checks that copy() keeps the type and the same interTableLines array, and that setType
 * recomputes the flags: type 5 sets completion, end and completed-end, not intersection or marked.
 */
#include <gtest/gtest.h>

#include "WzArray.h"
#include "WzDocxTablePoint.h"

TEST(WzDocxTablePoint, CopySharesTheRulesAndTypeBitsGiveTheFlags)
{
    WzDocxTablePoint point(3, {1, 2});
    WzArray* lines = new WzArray();
    point.setInterTableLines(lines);
    WzDocxTablePoint* copy = point.copy();
    EXPECT_EQ(copy->interTableLines, lines);
    EXPECT_EQ(copy->type, 3);
    EXPECT_FALSE(copy->isIntersectionPoint);
    copy->setType(5);
    EXPECT_TRUE(copy->isCompletionPoint && copy->isEndPoint && copy->isCompletedEndPoint);
    EXPECT_FALSE(copy->isIntersectionPoint || copy->isMarkedPoint);
    copy->release();
    lines->release();
}
