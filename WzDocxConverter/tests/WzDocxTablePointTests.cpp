#include <gtest/gtest.h>

#include <vector>

#include "WzArray.h"
#include "WzDocxTablePoint.h"

namespace {

WzArray* pointsAt(const std::vector<WzPoint>& at)
{
    WzArray* points = new WzArray();
    for (WzPoint p : at) {
        WzDocxTablePoint* point = new WzDocxTablePoint(1, p);
        points->addObject(point);
        point->release();
    }
    return points;
}

WzPoint pointOf(WzArray* row, int i)
{
    return dynamic_cast<WzDocxTablePoint*>(row->objectAtIndex(i))->point;
}

} // namespace

TEST(WzDocxTablePoint, RowsAreBandsBelowTheirTopmostPoint)
{
    // 100 and 102 share a row; 103.2 is more than 3.1 below 100.
    WzArray* points = pointsAt({{50, 103.2f}, {30, 102}, {10, 100}, {20, 103.2f}, {5, 200}});
    WzArray* rows = WzDocxTablePoint::RowsOfPoints(points);
    ASSERT_EQ(rows->count, 3);
    WzArray* first = dynamic_cast<WzArray*>(rows->objectAtIndex(0));
    WzArray* second = dynamic_cast<WzArray*>(rows->objectAtIndex(1));
    ASSERT_EQ(first->count, 2);
    EXPECT_EQ(pointOf(first, 0).x, 10);
    EXPECT_EQ(pointOf(first, 1).x, 30);
    ASSERT_EQ(second->count, 2);
    EXPECT_EQ(pointOf(second, 0).x, 20);
    EXPECT_EQ(pointOf(second, 1).x, 50);
    EXPECT_EQ(dynamic_cast<WzArray*>(rows->objectAtIndex(2))->count, 1);
    // The input keeps its order.
    EXPECT_EQ(pointOf(points, 0).x, 50);
    rows->release();
    points->release();
    EXPECT_EQ(WzDocxTablePoint::RowsOfPoints(nullptr), nullptr);
}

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
