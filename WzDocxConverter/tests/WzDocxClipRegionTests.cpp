/*
 * Exercises WzDocxClipRegion, which combines a page's clip paths under a page transform into one
 * region, through table-driven gtest cases. Small helpers build rectangle, polygon and four-curve
 * circle paths and gather them into WzArray clip lists. Another helper measures a result's area by
 * uniting its flattened outline with ClipperLib under the non-zero rule. The tests check
 * emptiness, rectangularity and bounds, matching of clip lists through isMadeOf, and the order of
 * path and page transforms. They also check containment of boxes and points, cutting of filled,
 * stroked and dashed paths, and the static helpers DashLines, WithFlatCaps and IsRectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "WzArray.h"
#include "WzDocxClipRegion.h"
#include "WzPath.h"

namespace {

// Builds a closed path of one axis-aligned rectangle; the caller owns the returned path and must
// release it.
WzPath* rectPath(float x, float y, float w, float h)
{
    WzPath* path = new WzPath();
    path->addRect({{x, y}, {w, h}});
    path->close();
    return path;
}

// Joins the points in order with straight lines and closes the outline; points must hold at least
// one point, since points[0] is read unchecked.
WzPath* polygonPath(const std::vector<WzPoint>& points)
{
    WzPath* path = new WzPath();
    path->moveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i) path->lineTo(points[i]);
    path->close();
    return path;
}

// A circle of four cubic curves.
WzPath* circlePath(float cx, float cy, float r)
{
    // 0.5523 of the radius is the usual control-point distance that makes a cubic follow a quarter
    // circle closely; each curveTo below sweeps one quadrant and ends where the next begins.
    const float c = 0.5523f * r;
    WzPath* path = new WzPath();
    path->moveTo(cx + r, cy);
    path->curveTo(cx + r, cy + c, cx + c, cy + r, cx, cy + r);
    path->curveTo(cx - c, cy + r, cx - r, cy + c, cx - r, cy);
    path->curveTo(cx - r, cy - c, cx - c, cy - r, cx, cy - r);
    path->curveTo(cx + c, cy - r, cx + r, cy - c, cx + r, cy);
    path->close();
    return path;
}

// The clip paths, taken over.
WzArray* clipsOf(const std::vector<WzPath*>& paths)
{
    WzArray* array = new WzArray();
    // An empty list gives an empty array, which the tests use for a region with no clip.
    for (WzPath* path : paths) {
        array->addObject(path);
        path->release();
    }
    return array;
}

// The area a path covers under the non-zero rule, in square points.
double areaOf(WzPath* path)
{
    // A null cut covers nothing, so 0 is returned without touching Clipper.
    if (!path) return 0;
    ClipperLib::Clipper clipper;
    // Flatten turns curves into integer polygons scaled by kScale; uniting them under non-zero
    // merges overlaps, so a doubled subpath is not counted twice.
    clipper.AddPaths(WzDocxClipRegion::Flatten(path, WzTransformIdentity, true), ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    for (const ClipperLib::Path& p : united) area += ClipperLib::Area(p);
    // Clipper's area is in scaled units squared and signed by orientation, so its absolute value
    // is divided by kScale twice to give square points.
    return std::fabs(area) / (WzDocxClipRegion::kScale * WzDocxClipRegion::kScale);
}

// True when inner lies inside outer, each side allowed to poke out by up to slack.
bool within(WzRect outer, WzRect inner, float slack)
{
    return inner.origin.x >= outer.origin.x - slack && inner.origin.y >= outer.origin.y - slack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + slack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + slack;
}

TEST(WzDocxClipRegionTest, RegionsOfOneOrSeveralClipPaths)
{
    // A zero-width expected bounds skips the bounds check, as for the plane with no clip. In "two
    // rectangles meet", (0,0,100,100) and (50,60,100,100) overlap on x 50 to 100 and y 60 to 100,
    // giving origin (50, 60) and size 50 by 40.
    const struct {
        const char* what;
        std::function<WzArray*()> clips;
        bool empty;
        bool rectangle;
        WzRect bounds;
    } cases[] = {
        {"no clip: the plane", [] { return clipsOf({}); }, false, true, WzRectZero},
        {"one rectangle", [] { return clipsOf({rectPath(10, 20, 100, 50)}); }, false, true, {{10, 20}, {100, 50}}},
        {"two rectangles meet", [] { return clipsOf({rectPath(0, 0, 100, 100), rectPath(50, 60, 100, 100)}); },
         false, true, {{50, 60}, {50, 40}}},
        {"two rectangles apart", [] { return clipsOf({rectPath(0, 0, 10, 10), rectPath(50, 50, 10, 10)}); },
         true, true, WzRectZero},
        {"a triangle and a rectangle",
         [] { return clipsOf({polygonPath({{0, 0}, {200, 0}, {0, 200}}), rectPath(50, 0, 200, 200)}); }, false,
         false, {{50, 0}, {150, 150}}},
        {"a triangle cut to a rectangle by another",
         [] { return clipsOf({polygonPath({{0, 0}, {200, 0}, {0, 200}}), rectPath(0, 0, 50, 50)}); }, false, true,
         {{0, 0}, {50, 50}}},
    };
    for (const auto& c : cases) {
        WzArray* clips = c.clips();
        WzDocxClipRegion region(clips, WzTransformIdentity);
        // The triangle x + y <= 200 against the rectangle from x 50 leaves a non-rectangular
        // region bounded by x 50 to 200 and y 0 to 150; the 50 by 50 square lies wholly inside the
        // triangle, so that region stays a rectangle.
        EXPECT_EQ(region.isEmpty(), c.empty) << c.what;
        if (!c.empty) {
            EXPECT_EQ(region.isRectangle(), c.rectangle) << c.what;
            if (c.bounds.size.width > 0) {
                const WzRect b = region.bounds();
                EXPECT_NEAR(b.origin.x, c.bounds.origin.x, 0.01) << c.what;
                EXPECT_NEAR(b.origin.y, c.bounds.origin.y, 0.01) << c.what;
                EXPECT_NEAR(b.size.width, c.bounds.size.width, 0.01) << c.what;
                EXPECT_NEAR(b.size.height, c.bounds.size.height, 0.01) << c.what;
            }
        }
        // isMadeOf must match the clips under the same transform only; a one-point shift along y
        // must break the match, even for the empty array.
        EXPECT_TRUE(region.isMadeOf(clips, WzTransformIdentity)) << c.what;
        EXPECT_FALSE(region.isMadeOf(clips, WzTransformMakeTranslation(0, 1))) << c.what;
        clips->release();
    }
}

TEST(WzDocxClipRegionTest, ARegionIsMadeOfTheSameClipsOnly)
{
    // Each compared list differs from the region's in one way (height 101, a duplicated path, or
    // the even-odd fill mode), and only the identical list matches.
    WzArray* clips = clipsOf({rectPath(0, 0, 100, 100)});
    const WzDocxClipRegion region(clips, WzTransformIdentity);
    WzArray* same = clipsOf({rectPath(0, 0, 100, 100)});
    WzArray* moved = clipsOf({rectPath(0, 0, 100, 101)});
    WzArray* more = clipsOf({rectPath(0, 0, 100, 100), rectPath(0, 0, 100, 100)});
    WzArray* evenOdd = clipsOf({rectPath(0, 0, 100, 100)});
    static_cast<WzPath*>(evenOdd->objectAtIndex(0))->fillMode = kWzPathFillModeEvenOdd;
    EXPECT_TRUE(region.isMadeOf(same, WzTransformIdentity));
    EXPECT_FALSE(region.isMadeOf(moved, WzTransformIdentity));
    EXPECT_FALSE(region.isMadeOf(more, WzTransformIdentity));
    EXPECT_FALSE(region.isMadeOf(evenOdd, WzTransformIdentity));
    for (WzArray* a : {clips, same, moved, more, evenOdd}) a->release();
}

// A clip path keeps its own transform, then the page's.
TEST(WzDocxClipRegionTest, ClipPathsAreMappedByTheirTransformThenThePages)
{
    WzPath* clip = rectPath(0, 0, 10, 10);
    // The clip's own scale turns 10 by 10 into 20 by 30, then the page's translation moves it to
    // (5, 7); applying them the other way round would put the origin at (10, 21).
    clip->transform = WzTransformMakeScale(2, 3);
    WzArray* clips = clipsOf({clip});
    const WzDocxClipRegion region(clips, WzTransformMakeTranslation(5, 7));
    const WzRect b = region.bounds();
    EXPECT_NEAR(b.origin.x, 5, 0.01);
    EXPECT_NEAR(b.origin.y, 7, 0.01);
    EXPECT_NEAR(b.size.width, 20, 0.01);
    EXPECT_NEAR(b.size.height, 30, 0.01);
    clips->release();
}

TEST(WzDocxClipRegionTest, BoxesWithinTheGrownRegionAreHeld)
{
    WzArray* rect = clipsOf({rectPath(100, 100, 200, 150)});
    WzArray* triangle = clipsOf({polygonPath({{0, 0}, {200, 0}, {0, 200}})});
    const WzDocxClipRegion box(rect, WzTransformIdentity);
    const WzDocxClipRegion slope(triangle, WzTransformIdentity);
    // The rule reaches half a point above the box's top edge at y 100 and the zero-width line lies
    // on its right edge at x 300; both are held because holds tests against the region grown by
    // the tolerance, while the crossing box runs to x 350. The box at (150, 150) is within the
    // triangle's bounds but reaches x + y = 380, past the slope at 200.
    const struct {
        const char* what;
        const WzDocxClipRegion& region;
        WzRect rect;
        bool held;
    } cases[] = {
        {"inside", box, {{150, 150}, {20, 20}}, true},
        {"a rule along the edge", box, {{100, 99.5f}, {200, 1}}, true},
        {"a line of no width on the edge", box, {{300, 100}, {0, 150}}, true},
        {"crossing", box, {{250, 150}, {100, 20}}, false},
        {"outside", box, {{0, 0}, {20, 20}}, false},
        {"inside the triangle", slope, {{10, 10}, {50, 50}}, true},
        {"in the triangle's box, past its slope", slope, {{150, 150}, {40, 40}}, false},
        {"a line along the slope's foot", slope, {{0, 0}, {200, 0}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.region.holds(c.rect), c.held) << c.what;
    rect->release();
    triangle->release();
}

// The points a region shows: inside a rectangle or a slope, not in the hole
// of a ring (a frame drawn as two squares under the even-odd rule), nothing
// of an empty region and everything without a clip.
TEST(WzDocxClipRegionTest, PointsInsideTheRegionAreShown)
{
    WzArray* rect = clipsOf({rectPath(100, 100, 200, 150)});
    WzArray* triangle = clipsOf({polygonPath({{0, 0}, {200, 0}, {0, 200}})});
    WzPath* frame = rectPath(0, 0, 100, 100);
    // A second rectangle inside the first, under the even-odd rule, makes the inner square a hole:
    // (50, 50) falls in it while (10, 50) lies in the frame.
    frame->addRect({{25, 25}, {50, 50}});
    frame->close();
    frame->fillMode = kWzPathFillModeEvenOdd;
    WzArray* ring = clipsOf({frame});
    // These two 10 by 10 squares do not overlap, so their region is empty and shows no point.
    WzArray* apart = clipsOf({rectPath(0, 0, 10, 10), rectPath(20, 20, 10, 10)});
    // A null clip array stands for no clip, so even a far point such as (-1000, 5000) is shown.
    const WzDocxClipRegion box(rect, WzTransformIdentity), slope(triangle, WzTransformIdentity),
        holed(ring, WzTransformIdentity), none(apart, WzTransformIdentity), all(nullptr, WzTransformIdentity);
    // A point on the rectangle's edge at x 300 is shown; one point past it is not.
    const struct {
        const char* what;
        const WzDocxClipRegion& region;
        WzPoint point;
        bool shown;
    } cases[] = {
        {"inside the rectangle", box, {150, 120}, true},
        {"on its edge", box, {300, 120}, true},
        {"past its edge", box, {301, 120}, false},
        {"inside the slope", slope, {50, 50}, true},
        {"in the slope's box, past it", slope, {150, 150}, false},
        {"in the ring", holed, {10, 50}, true},
        {"in the ring's hole", holed, {50, 50}, false},
        {"clips that do not meet", none, {5, 5}, false},
        {"no clip", all, {-1000, 5000}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.region.shows(c.point), c.shown) << c.what;
    for (WzArray* clips : {rect, triangle, ring, apart}) clips->release();
}

// Fills are cut to the region itself, under their own fill rule.
TEST(WzDocxClipRegionTest, FilledPathsAreCutToTheRegion)
{
    WzArray* box = clipsOf({rectPath(100, 100, 200, 150)});
    WzArray* twoClips = clipsOf({polygonPath({{0, 0}, {200, 0}, {0, 200}}), rectPath(50, 0, 200, 200)});
    WzArray* round = clipsOf({circlePath(100, 100, 50)});
    const WzDocxClipRegion boxRegion(box, WzTransformIdentity);
    const WzDocxClipRegion twoRegion(twoClips, WzTransformIdentity);
    const WzDocxClipRegion roundRegion(round, WzTransformIdentity);
    // Two squares one inside the other, drawn the same way round.
    const auto nested = [] {
        WzPath* path = rectPath(0, 0, 100, 100);
        WzPath* inner = rectPath(25, 25, 50, 50);
        path->append(inner);
        inner->release();
        return path;
    };
    // The slope from (50, 50) to (400, 300) rises 250 over 350, crossing y 100 at x 120 and x 300
    // at y 228.571, so it cuts a corner triangle with legs 180 and 128.571 from the 200 by 150
    // box. An area of 0 marks a cut expected to be null.
    const struct {
        const char* what;
        const WzDocxClipRegion& region;
        std::function<WzPath*()> path;
        bool evenOdd;
        double area;
        WzRect bounds;
    } cases[] = {
        // The triangle of (50, 50), (400, 300), (50, 300) in the box of
        // (100, 100) to (300, 250): the box less the corner under the slope.
        {"a triangle over the box", boxRegion, [] { return polygonPath({{50, 50}, {400, 300}, {50, 300}}); }, false,
         200 * 150 - 0.5 * 180 * 128.571, {{100, 100}, {200, 150}}},
        {"wholly outside", boxRegion, [] { return rectPath(400, 400, 10, 10); }, false, 0, WzRectZero},
        {"two clips at once", twoRegion, [] { return rectPath(0, 0, 300, 300); }, false, 0.5 * 150 * 150,
         {{50, 0}, {150, 150}}},
        {"a curved clip", roundRegion, [] { return rectPath(100, 0, 200, 200); }, false, M_PI * 50 * 50 / 2,
         {{100, 50}, {50, 100}}},
    };
    // The circle case keeps the right half of a radius-50 disc centred at (100, 100): area pi 50^2
    // / 2, x 100 to 150, y 50 to 150. The two-clip case keeps the right triangle of legs 150 from
    // x 50.
    for (const auto& c : cases) {
        WzPath* path = c.path();
        // failed starts true so each case also checks that cutFilled clears it.
        bool failed = true;
        WzPath* cut = c.region.cutFilled(path, c.evenOdd, &failed);
        EXPECT_FALSE(failed) << c.what;
        if (c.area == 0) {
            EXPECT_EQ(cut, nullptr) << c.what;
        } else {
            ASSERT_NE(cut, nullptr) << c.what;
            // Area is matched within one percent and bounds with 0.01 of slack, leaving room for
            // flattened curves and integer rounding.
            EXPECT_NEAR(areaOf(cut), c.area, 0.01 * c.area) << c.what;
            EXPECT_TRUE(within(c.bounds, cut->boundingBox(), 0.01f)) << c.what;
            cut->release();
        }
        path->release();
    }
    // The fill rule of the path decides whether the inner square is a hole.
    WzArray* left = clipsOf({rectPath(0, 0, 50, 100)});
    const WzDocxClipRegion half(left, WzTransformIdentity);
    for (const bool evenOdd : {false, true}) {
        WzPath* path = nested();
        bool failed = true;
        WzPath* cut = half.cutFilled(path, evenOdd, &failed);
        ASSERT_NE(cut, nullptr);
        // Cut to x 0 to 50, non-zero keeps the full 50 by 100 = 5000; even-odd removes the hole's
        // left part, 25 wide and 50 tall, leaving 3750.
        EXPECT_NEAR(areaOf(cut), evenOdd ? 50 * 100 - 25 * 50 : 50 * 100, 1) << evenOdd;
        cut->release();
        path->release();
    }
    for (WzArray* a : {box, twoClips, round, left}) a->release();
}

// Strokes are cut by their segments, to the region grown by the
// tolerance, so a line ends just past the clip's edge.
TEST(WzDocxClipRegionTest, StrokedPathsAreCutByTheirSegments)
{
    WzArray* box = clipsOf({rectPath(0, 0, 100, 100)});
    WzArray* round = clipsOf({circlePath(100, 100, 50)});
    const WzDocxClipRegion boxRegion(box, WzTransformIdentity);
    const WzDocxClipRegion roundRegion(round, WzTransformIdentity);
    // Each expected bound is widened by t wherever a stroke leaves the clip, since strokes are cut
    // to the region grown by kTolerance.
    const float t = WzDocxClipRegion::kTolerance;
    // The line from -50 to 300 at y 50 keeps x -t to 100 + t; the outline of (50, 20, 100, 40)
    // keeps its closing side at x 50 and is cut at 100 + t; the line through the circle's centre
    // keeps 50 - t to 150 + t. A zero bounds means cutStroked must return null.
    const struct {
        const char* what;
        const WzDocxClipRegion& region;
        std::function<WzPath*()> path;
        WzRect bounds;  // zero: nothing remains
    } cases[] = {
        {"a line through", boxRegion,
         [] {
             WzPath* p = new WzPath();
             p->moveTo(-50, 50);
             p->lineTo(300, 50);
             return p;
         },
         {{-t, 50}, {100 + 2 * t, 0}}},
        {"a closed outline keeps its closing side", boxRegion, [] { return rectPath(50, 20, 100, 40); },
         {{50, 20}, {50 + t, 40}}},
        {"a line outside", boxRegion,
         [] {
             WzPath* p = new WzPath();
             p->moveTo(200, 0);
             p->lineTo(200, 100);
             return p;
         },
         WzRectZero},
        {"a line across a circle", roundRegion,
         [] {
             WzPath* p = new WzPath();
             p->moveTo(0, 100);
             p->lineTo(300, 100);
             return p;
         },
         {{50 - t, 100}, {100 + 2 * t, 0}}},
        {"a curve leaving the box", boxRegion,
         [] {
             WzPath* p = new WzPath();
             p->moveTo(50, 50);
             p->curveTo(150, 50, 150, 50, 150, 150);
             return p;
         },
         // x reaches 101 where (1 - s)^3 = 0.49, y = 50 + 100 s^3 there.
         {{50, 50}, {50 + t, 0.947f}}},
    };
    for (const auto& c : cases) {
        WzPath* path = c.path();
        bool failed = true;
        WzPath* cut = c.region.cutStroked(path, &failed);
        EXPECT_FALSE(failed) << c.what;
        if (c.bounds.size.width == 0 && c.bounds.size.height == 0) {
            EXPECT_EQ(cut, nullptr) << c.what;
        } else {
            ASSERT_NE(cut, nullptr) << c.what;
            const WzRect b = cut->boundingBox();
            EXPECT_NEAR(b.origin.x, c.bounds.origin.x, 0.05) << c.what;
            EXPECT_NEAR(b.origin.y, c.bounds.origin.y, 0.05) << c.what;
            EXPECT_NEAR(b.size.width, c.bounds.size.width, 0.05) << c.what;
            EXPECT_NEAR(b.size.height, c.bounds.size.height, 0.05) << c.what;
            // Curves come back as straight runs: no element's type may exceed
            // kWzPathElementTypeAddLineToPoint.
            for (int i = 0; i < cut->count; ++i) {
                EXPECT_LE(cut->elements[i].type, kWzPathElementTypeAddLineToPoint) << c.what;
            }
            cut->release();
        }
        path->release();
    }
    box->release();
    round->release();
}

// The pieces a dash pattern draws along a stroke, as a PDF reads the
// pattern: lengths drawn and skipped in turn, an odd count read twice over,
// the phase at each subpath's start, caps lengthening every piece.
TEST(WzDocxClipRegionTest, DashPatternsBreakStrokesIntoTheirPieces)
{
    using Span = std::pair<double, double>;  // along the x axis, in points
    // Builds a two-point path along y 0 from `from` to `to`, in Clipper's integer units.
    const auto line = [](double from, double to) {
        const double k = WzDocxClipRegion::kScale;
        return ClipperLib::Path{ClipperLib::IntPoint(ClipperLib::cInt(from * k), 0),
                                ClipperLib::IntPoint(ClipperLib::cInt(to * k), 0)};
    };
    // With phase 5 the first 12-long dash has 7 left, so pieces start at 0, 19 and 43; phase 17
    // lands 5 into the gap, which ends at 7; phase 29 wraps by the 24-long period to 5.
    // Zero-length dashes every 10 with cap 1.5 grow to 3 long, clipped to 0 at the line's start. A
    // pattern with no gap, or 100000 points of 1 on and 1 off, yields false and no pieces.
    const struct {
        const char* what;
        ClipperLib::Paths lines;
        WzDocxClipRegion::Dash dash;
        bool dashed;
        std::vector<Span> pieces;
    } cases[] = {
        {"on and off", {line(0, 50)}, {{12, 12}, 0, 0}, true, {{0, 12}, {24, 36}, {48, 50}}},
        {"phase within the first dash", {line(0, 50)}, {{12, 12}, 5, 0}, true, {{0, 7}, {19, 31}, {43, 50}}},
        {"phase within a gap", {line(0, 40)}, {{12, 12}, 17, 0}, true, {{7, 19}, {31, 40}}},
        {"phase past the pattern", {line(0, 40)}, {{12, 12}, 29, 0}, true, {{0, 7}, {19, 31}}},
        {"odd count read twice", {line(0, 20)}, {{4}, 0, 0}, true, {{0, 4}, {8, 12}, {16, 20}}},
        {"dash dot", {line(0, 40)}, {{20, 6, 4, 6}, 0, 0}, true, {{0, 20}, {26, 30}, {36, 40}}},
        {"each subpath starts the pattern", {line(0, 10), line(100, 110)}, {{6, 6}, 0, 0}, true, {{0, 6}, {100, 106}}},
        {"a cap lengthens each dash", {line(0, 30)}, {{0, 10}, 0, 1.5}, true, {{0, 1.5}, {8.5, 11.5}, {18.5, 21.5}}},
        {"zero dashes with butt caps draw nothing", {line(0, 30)}, {{0, 10}, 0, 0}, true, {}},
        {"no gap: solid", {line(0, 30)}, {{5, 0}, 0, 0}, false, {}},
        {"too many pieces", {line(0, 100000)}, {{1, 1}, 0, 0}, false, {}},
    };
    for (const auto& c : cases) {
        ClipperLib::Paths pieces;
        // The third argument bounds how many pieces may be made, which the 100000-point case
        // exceeds; each piece of these straight lines has two points.
        EXPECT_EQ(WzDocxClipRegion::DashLines(c.lines, c.dash, 1000, &pieces), c.dashed) << c.what;
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.what;
        for (size_t i = 0; i < pieces.size(); ++i) {
            ASSERT_EQ(pieces[i].size(), 2u) << c.what;
            EXPECT_NEAR(pieces[i].front().X / WzDocxClipRegion::kScale, c.pieces[i].first, 0.01) << c.what << " " << i;
            EXPECT_NEAR(pieces[i].back().X / WzDocxClipRegion::kScale, c.pieces[i].second, 0.01) << c.what << " " << i;
        }
    }
}

// A pattern read with flat caps draws what the capped one draws: round
// dots of no length become dashes as long as the stroke is wide, a gap the
// caps close is none.
TEST(WzDocxClipRegionTest, APatternWithFlatCapsDrawsWhatTheCappedOneDraws)
{
    // Flat caps move each dash's ends out by capExtent into its gaps: {0, 2} with 0.25 becomes
    // {0.5, 1.5} and the phase rises by 0.25; {4} is first doubled to {4, 4}, so cap 1 gives {6,
    // 2} and phase 2; a gap of 1 with cap 1 shrinks to 0, not below.
    const struct {
        const char* what;
        WzDocxClipRegion::Dash dash;
        std::vector<double> lengths;
        double phase;
    } cases[] = {
        {"round dots", {{0, 2}, 0, 0.25}, {0.5, 1.5}, 0.25},
        {"odd count read twice", {{4}, 1, 1}, {6, 2}, 2},
        {"a gap the caps close", {{3, 1}, 0, 1}, {5, 0}, 1},
        {"butt caps", {{3, 1}, 0.5, 0}, {3, 1}, 0.5},
    };
    for (const auto& c : cases) {
        const WzDocxClipRegion::Dash flat = WzDocxClipRegion::WithFlatCaps(c.dash);
        EXPECT_EQ(flat.lengths, c.lengths) << c.what;
        EXPECT_DOUBLE_EQ(flat.phase, c.phase) << c.what;
        EXPECT_EQ(flat.capExtent, 0) << c.what;
    }
    // The pieces along a line are the same, for patterns whose gaps the
    // caps leave open read from their start along a line that ends in a
    // gap clear of the caps (a capped pattern read from within, or ending
    // where a cap reaches, loses the cap of a dash beyond, which a viewer
    // draws).
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(0, 6), cap(0, 1.5);
    const double k = WzDocxClipRegion::kScale;
    // A fixed seed makes the 200 random rounds repeat; patterns alternate between two and four
    // lengths.
    for (int round = 0; round < 200; ++round) {
        WzDocxClipRegion::Dash dash;
        dash.capExtent = cap(random);
        const int count = 2 + 2 * (round % 2);
        double total = 0;
        for (int i = 0; i < count; ++i) {
            // Each gap gets 2 capExtent plus 0.5 more, so the caps from both sides never close it.
            dash.lengths.push_back(length(random) + (i % 2 != 0 ? 2 * dash.capExtent + 0.5 : 0));
            total += dash.lengths.back();
        }
        // Five whole periods plus the first dash and its cap, then 0.25 more, so the line ends
        // inside a gap clear of any cap.
        const double end = 5 * total + dash.lengths[0] + dash.capExtent + 0.25;
        const ClipperLib::Paths lines = {{ClipperLib::IntPoint(0, 0), ClipperLib::IntPoint(ClipperLib::cInt(end * k), 0)}};
        ClipperLib::Paths capped, flat;
        ASSERT_EQ(WzDocxClipRegion::DashLines(lines, dash, 1000, &capped),
                  WzDocxClipRegion::DashLines(lines, WzDocxClipRegion::WithFlatCaps(dash), 1000, &flat));
        ASSERT_EQ(capped.size(), flat.size()) << "round " << round;
        for (size_t i = 0; i < capped.size(); ++i) {
            // Ends may differ by 2 integer units, room for rounding the shifted lengths.
            EXPECT_NEAR(double(capped[i].front().X), double(flat[i].front().X), 2) << "round " << round << " piece " << i;
            EXPECT_NEAR(double(capped[i].back().X), double(flat[i].back().X), 2) << "round " << round << " piece " << i;
        }
    }
}

// A piece of a dashed stroke that runs over a bend keeps the bend, and a
// dashed stroke cut to the region keeps the pattern's places: the piece at
// the clip's edge is what is left of the dash there, not a new dash.
TEST(WzDocxClipRegionTest, DashedStrokesAreCutAfterTheirDashes)
{
    // The path runs 10 along and turns 10 down; with 14 on and 2 off, the first dash passes the
    // corner and ends 4 down, and the second starts after the gap, 6 down.
    ClipperLib::Paths bent = {{ClipperLib::IntPoint(0, 0), ClipperLib::IntPoint(10 * 1024, 0),
                               ClipperLib::IntPoint(10 * 1024, 10 * 1024)}};
    ClipperLib::Paths pieces;
    ASSERT_TRUE(WzDocxClipRegion::DashLines(bent, {{14, 2}, 0, 0}, 100, &pieces));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 3u);  // 0,0 to 10,0 to 10,4
    EXPECT_EQ(pieces[0].back(), ClipperLib::IntPoint(10 * 1024, 4 * 1024));
    EXPECT_EQ(pieces[1].front(), ClipperLib::IntPoint(10 * 1024, 6 * 1024));

    WzArray* box = clipsOf({rectPath(100, 0, 110, 100)});
    const WzDocxClipRegion region(box, WzTransformIdentity);
    WzPath* path = new WzPath();
    path->moveTo(40, 50);
    path->lineTo(460, 50);
    bool dashed = false;
    bool failed = true;
    // 12 on, 12 off from 5 into the pattern: the clip's edge at 60 along
    // the line lies 17 into the pattern, in a gap, so the first dash inside
    // begins at 107; the one at the far edge (210) began at 203 and is cut
    // there.
    WzPath* cut = region.cutDashed(path, {{12, 12}, 5, 0}, &dashed, &failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(dashed);
    ASSERT_NE(cut, nullptr);
    // Where each piece begins (the clipper may turn a piece round).
    std::vector<float> starts;
    // Each MoveTo opens a piece; later points lower that piece's start to the smallest x seen, so
    // a reversed piece still reports its left end.
    for (int i = 0; i < cut->count; ++i) {
        const float x = cut->elements[i].points[0].x;
        if (cut->elements[i].type == kWzPathElementTypeMoveToPoint)
            starts.push_back(x);
        else
            starts.back() = std::min(starts.back(), x);
    }
    // Dashes inside start at 107, 131, 155, 179 and 203, each 24 after the last, giving five
    // pieces; the last is cut at the box's right edge grown by the tolerance.
    ASSERT_EQ(starts.size(), 5u);
    std::sort(starts.begin(), starts.end());
    EXPECT_NEAR(starts[0], 107, 0.01);
    EXPECT_NEAR(starts[1], 131, 0.01);
    EXPECT_NEAR(starts[4], 203, 0.01);
    EXPECT_NEAR(cut->boundingBox().origin.x + cut->boundingBox().size.width, 210 + WzDocxClipRegion::kTolerance, 0.01);
    cut->release();
    path->release();
    box->release();
}

TEST(WzDocxClipRegionTest, OnlyAxisAlignedRectanglesAreRectangles)
{
    // Only a single axis-aligned rectangle counts, with or without a close; a triangle, a turned
    // square, two rectangles in one path and a circle do not.
    const struct {
        const char* what;
        std::function<WzPath*()> path;
        bool rectangle;
    } cases[] = {
        {"re", [] { return rectPath(1, 2, 3, 4); }, true},
        {"without a close", [] {
             WzPath* p = new WzPath();
             p->addRect({{1, 2}, {3, 4}});
             return p;
         }, true},
        {"a triangle", [] { return polygonPath({{0, 0}, {10, 0}, {0, 10}}); }, false},
        {"a turned square", [] { return polygonPath({{5, 0}, {10, 5}, {5, 10}, {0, 5}}); }, false},
        {"two rectangles", [] {
             WzPath* p = rectPath(0, 0, 5, 5);
             WzPath* q = rectPath(10, 0, 5, 5);
             p->append(q);
             q->release();
             return p;
         }, false},
        {"a circle", [] { return circlePath(5, 5, 5); }, false},
    };
    for (const auto& c : cases) {
        WzPath* path = c.path();
        EXPECT_EQ(WzDocxClipRegion::IsRectangle(path), c.rectangle) << c.what;
        path->release();
    }
}

}  // namespace
