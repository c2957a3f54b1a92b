/*
 * Unit tests for the geometry helpers used on vector drawings: segment direction, points on a
 * segment, rectangle equality, overlap of parallel segments, spotting rectangles and thin bars
 * among short point lists, reducing a thin rectangle to its centre line, stroke width under a
 * transform, and moving between WzPath and point arrays. Points travel as WzPointClass objects in
 * a WzArray, built by pointArray and read back by pointAt. Each case table runs in a loop with
 * SCOPED_TRACE, so a failure names its case, and every array and path is released at the end of
 * its case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "WzArray.h"
#include "WzGeometryClass.h"
#include "WzPDFConverterUtilities.h"
#include "WzPDFGeometry.h"
#include "WzPDFLineUtilities.h"
#include "WzPath.h"

namespace {

WzArray* pointArray(std::initializer_list<WzPoint> points)
{
    // The caller owns the returned array and releases it.
    WzArray* array = new WzArray();
    for (WzPoint p : points) {
        WzPointClass* boxed = new WzPointClass(p);
        array->addObject(boxed);
        // The local reference is dropped once the point is added, so releasing the array is the
        // only cleanup needed.
        boxed->release();
    }
    return array;
}

WzPoint pointAt(WzArray* array, int i)
{
    WzPointClass* p = dynamic_cast<WzPointClass*>(array->objectAtIndex(i));
    // A non-point entry gives NaN coordinates, which fail any float comparison instead of crashing
    // the test.
    return p ? WzPoint{float(p->x), float(p->y)} : WzPoint{NAN, NAN};
}

struct SegmentCase {
    WzPoint p, q;
    // Expected answers of IsVerticalLine, IsHorizontalLine and isHVLine for the pair p, q.
    bool vertical, horizontal, hv;
};

TEST(WzPDFGeometry, SegmentDirectionsUseStrictWithinOne)
{
    const SegmentCase cases[] = {
        {{10, 0}, {10.5f, 0.5f}, false, false, true},  // both within 1: a dot
        {{10, 0}, {10.5f, 20}, true, false, true},
        {{0, 5}, {30, 5.9f}, false, true, true},
        {{0, 5}, {30, 6}, false, false, false},          // a difference of exactly 1 is not within 1
        {{3, 0}, {4, 40}, false, false, false},
        {{0, 0}, {20, 20}, false, false, false},
    };
    // A side counts as vertical only when |dx| < 1 (horizontal when |dy| < 1): from 5 to 5.9 is
    // horizontal, from 5 to 6 is not. A segment within 1 both ways is neither, yet isHVLine
    // accepts it.
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " - " << c.q.x << "," << c.q.y);
        EXPECT_EQ(WzPDFLineUtilities::IsVerticalLine(c.p, c.q), c.vertical);
        EXPECT_EQ(WzPDFLineUtilities::IsHorizontalLine(c.p, c.q), c.horizontal);
        EXPECT_EQ(isHVLine(c.p, c.q), c.hv);
    }
    // The 3-4-5 triangle: the plain Euclidean distance.
    EXPECT_FLOAT_EQ(PointsDistance({0, 0}, {3, 4}), 5.0f);
}

TEST(WzPDFGeometry, PointOnRangeAcceptsPointsJustBeyondAnEnd)
{
    struct Case {
        WzPoint p;
        float tolerance;
        bool expected;
    } cases[] = {
        {{-10, 0}, 15.1f, true},   // 10 beyond the a end, in line
        {{-20, 0}, 15.1f, false},  // 20 beyond it
        {{110, 0}, 15.1f, true},   // beyond the b end
        {{50, 0.4f}, 15.1f, true}, // off the middle by less than the first test's slack
        {{50, 30}, 15.1f, false},
        {{-10, 0}, 5.0f, false},
    };
    // With tolerance 15.1 a point 10 past the end at x=0 counts, and one 20 past does not; with
    // tolerance 5 the same 10 is too far.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(IsAlmostPointOnRange(c.p, {0, 0}, {100, 0}, c.tolerance), c.expected);
    }
}

TEST(WzPDFGeometry, EqualRectCountsTheToleranceItself)
{
    // Sides off by exactly the tolerance (1) are still equal; 1.5 is not.
    EXPECT_TRUE(IsEqualRect({{0, 0}, {10, 10}}, {{1, 0}, {10, 9}}, 1.0f));
    EXPECT_FALSE(IsEqualRect({{0, 0}, {10, 10}}, {{1.5f, 0}, {10, 10}}, 1.0f));
}

TEST(WzPDFGeometry, ParallelOverlapNeedsCloseEndsAcrossTheDirection)
{
    struct Case {
        WzPoint a1, a2, b1, b2;
        float tolerance;
        float expected;
    } cases[] = {
        {{0, 0}, {100, 0}, {50, 3}, {150, 3}, 5, 50},
        {{0, 0}, {100, 0}, {50, 3}, {150, 3}, 2, 0},
        {{0, 0}, {100, 0}, {100, 0}, {200, 0}, 5, 0},    // touching ends share nothing
        {{0, 0}, {100, 0}, {200, 0}, {300, 0}, 5, 0},    // apart
        {{5, 100}, {5, 0}, {6, 20}, {6, 60}, 5, 40},      // vertical, reversed ends
        {{0, 0}, {100, 0}, {0, 10}, {0, 60}, 15, 0},      // one horizontal, one vertical
        {{0, 0}, {100, 50}, {0, 3}, {100, 53}, 5, 0},     // slanted
    };
    // The result is the shared length along the common direction: 0…100 against 50…150 is 50 when
    // the 3 across is within tolerance 5, and 0 under tolerance 2. Ends that only touch, crossed
    // directions and slanted segments give 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b1.x << "," << c.b1.y << " tol " << c.tolerance);
        EXPECT_FLOAT_EQ(ParallelLineOverlapLength(c.a1, c.a2, c.b1, c.b2, c.tolerance), c.expected);
    }
}

struct QuadCase {
    const char* name;
    std::initializer_list<WzPoint> points;
    bool rectangle;
    bool parallel;
    // Expected result of IsQuadrilateralLikeLine at tolerance 5.
    bool likeLine;  // tolerance 5
};

TEST(WzPDFLineUtilities, QuadrilateralTests)
{
    const QuadCase cases[] = {
        {"rectangle", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true, true, false},
        {"rectangle from a vertical side", {{0, 0}, {0, 5}, {10, 5}, {10, 0}, {0, 0}}, true, true, false},
        {"almost a rectangle", {{0, 0}, {10, 0.001f}, {10, 5}, {0, 5}}, false, true, false},
        {"thin bar", {{0, 0}, {100, 0}, {100, 2}, {0, 2}}, true, true, true},
        {"thin bar from its short side", {{0, 0}, {0, 2}, {100, 2}, {100, 0}}, true, true, true},
        {"trapezoid bar", {{0, 0}, {100, 0}, {98, 2}, {2, 2}}, false, true, true},
        {"rotated square", {{5, 0}, {10, 5}, {5, 10}, {0, 5}}, false, false, false},
        {"three points", {{0, 0}, {10, 0}, {10, 5}}, false, false, false},
        {"seven points", {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}, {0, 0}, {0, 0}}, false, false, false},
        {"one short side only", {{0, 0}, {100, 0}, {100, 4}, {0, 40}}, false, true, false},
        // An arrowhead 6 long on a base of 2.4, closed back to its tip: the
        // base and the closing point look like two short parallel sides.
        {"arrowhead pointing up", {{385, 150}, {383.8f, 156}, {386.2f, 156}, {385, 150}}, false, true, false},
        {"arrowhead pointing left", {{150, 115}, {156, 113.8f}, {156, 116.2f}, {150, 115}}, false, true, false},
        {"bar of no height", {{0, 0}, {100, 0}, {100, 0}, {0, 0}}, true, true, true},
    };
    // A fifth point that repeats the first is accepted and seven points are not. A corner off by
    // 0.001 stops it being a rectangle but still leaves two sides parallel. A 2-high bar passes
    // all three tests; a trapezoid bar is like a line without being a rectangle.
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WzArray* points = pointArray(c.points);
        EXPECT_EQ(WzPDFLineUtilities::IsHorizontalRectange(points), c.rectangle);
        EXPECT_EQ(WzPDFLineUtilities::IsQuadrilateral2LinesParallel(points), c.parallel);
        EXPECT_EQ(WzPDFLineUtilities::IsQuadrilateralLikeLine(points, 5.0f), c.likeLine);
        points->release();
    }
    // A null array is answered false by both calls.
    EXPECT_EQ(WzPDFLineUtilities::IsHorizontalRectange(nullptr), false);
    EXPECT_EQ(WzPDFLineUtilities::IsQuadrilateralLikeLine(nullptr, 5.0f), false);
}

TEST(WzPDFLineUtilities, ToleranceBelowOneBecomesSix)
{
    // Two sides of 5.5: short against 6, not against 5.
    WzArray* points = pointArray({{0, 0}, {100, 0}, {100, 5.5f}, {0, 5.5f}});
    // Sides of 5.5 are not short against tolerance 5; a tolerance of 0.5 is replaced by 6, against
    // which they are.
    EXPECT_FALSE(WzPDFLineUtilities::IsQuadrilateralLikeLine(points, 5.0f));
    EXPECT_TRUE(WzPDFLineUtilities::IsQuadrilateralLikeLine(points, 0.5f));
    points->release();
}

TEST(WzPDFLineUtilities, CentreLineOfAThinRectangle)
{
    for (auto corners : {std::initializer_list<WzPoint>{{0, 0}, {100, 0}, {100, 2}, {0, 2}},
                         std::initializer_list<WzPoint>{{0, 0}, {0, 2}, {100, 2}, {100, 0}, {0, 0}}}) {
        WzArray* points = pointArray(corners);
        float width = -1;
        // Both corner orders, with or without the closing point, give the same centre line at y =
        // 1, running from x 0 to 100, with the bar's height 2 as its width.
        WzArray* line = WzPDFLineUtilities::ConvertRectangeToLine(points, &width);
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(width, 2.0f);
        ASSERT_EQ(line->count, 2);
        WzPoint a = pointAt(line, 0), b = pointAt(line, 1);
        EXPECT_FLOAT_EQ(a.y, 1.0f);
        EXPECT_FLOAT_EQ(b.y, 1.0f);
        EXPECT_FLOAT_EQ(std::fmin(a.x, b.x), 0.0f);
        EXPECT_FLOAT_EQ(std::fmax(a.x, b.x), 100.0f);
        line->release();
        points->release();
    }
    WzArray* three = pointArray({{0, 0}, {1, 0}, {1, 1}});
    float width = 7;
    // Three points give no line and leave the width untouched (it stays 7).
    EXPECT_EQ(WzPDFLineUtilities::ConvertRectangeToLine(three, &width), nullptr);
    EXPECT_EQ(width, 7.0f);
    three->release();
    WzArray* four = pointArray({{0, 0}, {100, 0}, {100, 2}, {0, 2}});
    // A null width pointer is allowed when the caller wants only the line.
    WzArray* line = WzPDFLineUtilities::ConvertRectangeToLine(four, nullptr);
    EXPECT_EQ(line->count, 2);
    line->release();
    four->release();
}

TEST(WzPDFLineUtilities, LineWidthUnderATransform)
{
    EXPECT_FLOAT_EQ(WzPDFLineUtilities::LineWidthApplyTransform(1.0f, WzTransformIdentity), 1.0f);
    // Widths are raised to at least 0.1, as are results from a NaN matrix. Under scale 2 by 3 a
    // width of 2 becomes 5, the mean scale 2.5 times 2.
    EXPECT_FLOAT_EQ(WzPDFLineUtilities::LineWidthApplyTransform(0.01f, WzTransformIdentity), 0.1f);
    EXPECT_FLOAT_EQ(WzPDFLineUtilities::LineWidthApplyTransform(2.0f, {2, 0, 0, 3, 5, 5}), 5.0f);
    EXPECT_FLOAT_EQ(WzPDFLineUtilities::LineWidthApplyTransform(1.0f, {NAN, 0, 0, 1, 0, 0}), 0.1f);
}

TEST(WzPDFLineUtilities, PathPointConversions)
{
    WzPath* path = new WzPath();
    path->moveTo(0, 0);
    path->curveTo(1, 1, 2, 2, 3, 3);
    path->close();
    // Move, curve and close give 4 points: the start plus the curve's three; the no-curve version
    // gives none once the path holds a curve.
    WzArray* all = WzPDFLineUtilities::WzPointArrayFromWzPath(path);
    WzArray* straight = WzPDFLineUtilities::WzPointArrayFromWzPath_NoCurve(path);
    EXPECT_EQ(all->count, 4);
    EXPECT_EQ(straight->count, 0);
    all->release();
    straight->release();

    path->lineTo(9, 9);  // after the close, a further line
    path->quadCurveTo(5, 6, 7, 8);
    all = WzPDFLineUtilities::WzPointArrayFromWzPath(path);
    // Adding a line (1 point) and a quadratic curve (2 points) makes 7; entry 5 is the quadratic's
    // control point (5, 6).
    EXPECT_EQ(all->count, 7);
    EXPECT_EQ(WzPDFLineUtilities::PointCountOfPath(path), 7u);
    EXPECT_EQ(WzPDFLineUtilities::PointCountOfPath(nullptr), 0u);
    EXPECT_FLOAT_EQ(pointAt(all, 5).x, 5.0f);
    all->release();
    path->release();

    WzPath* lines = new WzPath();
    lines->moveTo(1, 2);
    lines->lineTo(3, 4);
    lines->lineTo(5, 6);
    lines->close();
    WzArray* points = WzPDFLineUtilities::WzPointArrayFromWzPath_NoCurve(lines);
    // Move, two lines and a close give 3 points; close adds none. Rebuilt, the first is a move and
    // the rest are lines.
    ASSERT_EQ(points->count, 3);
    WzPath* back = WzPDFLineUtilities::WzPathFromLinePointArray(points);
    ASSERT_EQ(back->count, 3);
    EXPECT_EQ(back->elements[0].type, kWzPathElementTypeMoveToPoint);
    EXPECT_EQ(back->elements[2].type, kWzPathElementTypeAddLineToPoint);
    EXPECT_FLOAT_EQ(back->elements[2].points[0].y, 6.0f);
    back->release();
    points->release();
    lines->release();

    // A null array yields an empty path rather than null.
    WzPath* none = WzPDFLineUtilities::WzPathFromLinePointArray(nullptr);
    EXPECT_EQ(none->count, 0);
    none->release();
}

TEST(WzPDFConverterUtilities, RectangleMeasures)
{
    // A 5×5 overlap of a 10×10 rect is 25/100 = 0.25; rects that only share an edge give 0; a rect
    // of size -10×-10 at (10, 10) covers 0…10 and gives the same 0.25.
    EXPECT_FLOAT_EQ(WzPDFConverterUtilities::PecentAreaOfIntersectRect({{0, 0}, {10, 10}}, {{5, 5}, {10, 10}}), 0.25f);
    EXPECT_FLOAT_EQ(WzPDFConverterUtilities::PecentAreaOfIntersectRect({{0, 0}, {10, 10}}, {{10, 0}, {10, 10}}), 0.0f);
    EXPECT_FLOAT_EQ(WzPDFConverterUtilities::PecentAreaOfIntersectRect({{10, 10}, {-10, -10}}, {{5, 5}, {10, 10}}), 0.25f);
    // The second rect starts at x 4, so 4 of the first rect's width lies outside it; rects that
    // don't meet give 0.
    EXPECT_FLOAT_EQ(WzPDFConverterUtilities::WidthOfNoneIntersectRect({{0, 0}, {10, 10}}, {{4, 5}, {10, 10}}), 4.0f);
    EXPECT_FLOAT_EQ(WzPDFConverterUtilities::WidthOfNoneIntersectRect({{0, 0}, {10, 10}}, {{20, 5}, {10, 10}}), 0.0f);
}

}  // namespace

// A stroke under an unevenly scaled matrix is as wide across each rule as
// the pen's ellipse there, not the mean of the two scales: a form's 0.3-wide
// rules under x by 1.1 and y by 2.1 show 0.33 wide running up the page and
// 0.63 running across it. Paths that curve or run several ways keep the
// mean.
TEST(WzPDFGeometry, StrokeWidthAcrossARule)
{
    // Scaled 1.1 across and 2.1 up the page: a 0.3 rule running up the page measures 0.3 × 1.1 =
    // 0.33 across, one running across measures 0.3 × 2.1 = 0.63.
    const WzTransform uneven = WzTransformMakeScale(1.1f, 2.1f);
    struct Case {
        const char* what;
        std::vector<WzPoint> points;
        bool curve, closed;
        WzTransform t;
        float expected;
    } cases[] = {
        {"rule up the page", {{10, 10}, {10, 50}}, false, false, uneven, 0.33f},
        {"rule across the page", {{10, 10}, {50, 10}}, false, false, uneven, 0.63f},
        {"rule drawn back along itself", {{10, 10}, {50, 10}, {20, 10}}, false, false, uneven, 0.63f},
        {"thin box closed along its length", {{10, 10}, {50, 10}}, false, true, uneven, 0.63f},
        {"even scale", {{10, 10}, {30, 40}}, false, false, WzTransformMakeScale(2, 2), 0.6f},
        {"a corner runs two ways", {{10, 10}, {50, 10}, {50, 50}}, false, false, uneven, -1},
        {"a curve", {{10, 10}, {50, 10}}, true, false, uneven, -1},
        {"no length", {{10, 10}, {10, 10}}, false, false, uneven, -1},
    };
    for (const Case& c : cases) {
        WzPath* path = new WzPath();
        path->moveTo(c.points[0]);
        for (size_t i = 1; i < c.points.size(); ++i) path->lineTo(c.points[i]);
        if (c.curve) path->curveTo({60, 0}, {70, 0}, {80, 0});
        if (c.closed) path->close();
        // The last argument is what comes back when no single direction applies; -1 marks those
        // cases (a corner, a curve, no length). Going back along the same line, or closing a box
        // along it, keeps one direction.
        EXPECT_NEAR(WzPDFLineUtilities::StrokeWidthAcrossPath(0.3f, c.t, path, -1), c.expected, 1e-4) << c.what;
        path->release();
    }
    // A null path also returns the fallback, here 7.
    EXPECT_EQ(WzPDFLineUtilities::StrokeWidthAcrossPath(0.3f, uneven, nullptr, 7), 7) << "no path";
}
