/*
 * Tests for the converters between poppler's GfxPath, WzPath and AGG path storage, for turning a
 * list of saved clip entries into WzPaths, and for the AGG matrix taken from a WzTransform. The
 * sample path holds a closed curved subpath and a lone closed point. typesOf and verticesOf read
 * results back as whole sequences, so each expectation checks order as well as count. The integer
 * second argument of each converter changes what is kept or closed, and each test shows its effect
 * for that converter. Returned objects are freed through release by the unique_ptr deleter.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "GfxState.h"

#include "WzArray.h"
#include "WzPath.h"
#include "XPDFClipPath.h"
#include "XPDFImageKitPaths.h"

namespace {

// unique_ptr calls release instead of delete, so converter results are dropped through their
// reference count; the same deleter serves both WzPath and WzArray.
struct WzPathDeleter {
    void operator()(WzObject *object) const { object->release(); }
};
using WzPathPtr = std::unique_ptr<WzPath, WzPathDeleter>;
using WzArrayPtr = std::unique_ptr<WzArray, WzPathDeleter>;

// m 0 0, l 10 0, c 10 5 5 10 0 10, h; then m 20 20 (a lone point), h.
std::unique_ptr<GfxPath> sampleGfxPath()
{
    // The second subpath is a move followed by a close, with no segment, so the tests can see
    // whether lone points are skipped.
    auto path = std::make_unique<GfxPath>();
    path->moveTo(0, 0);
    path->lineTo(10, 0);
    path->curveTo(10, 5, 5, 10, 0, 10);
    path->close();
    path->moveTo(20, 20);
    path->close();
    return path;
}

// Element types in path order, so a whole sequence is compared in one expectation.
std::vector<WzPathElementType> typesOf(const WzPath *path)
{
    std::vector<WzPathElementType> types;
    for (int i = 0; i < path->count; ++i) {
        types.push_back(path->elements[i].type);
    }
    return types;
}

struct AGGVertex {
    unsigned command;
    double x, y;
};

std::vector<AGGVertex> verticesOf(agg::path_storage &storage)
{
    std::vector<AGGVertex> out;
    // rewind(0) puts the vertex cursor back at the first vertex, so the same storage can be read
    // more than once; the stop command that ends the loop is not stored.
    storage.rewind(0);
    double x = 0, y = 0;
    unsigned cmd;
    while (!agg::is_stop(cmd = storage.vertex(&x, &y))) {
        out.push_back({cmd, x, y});
    }
    return out;
}

// Order is a, b, c, d, tx, ty.
const double kIdentity[6] = {1, 0, 0, 1, 0, 0};

} // namespace

TEST(XPDFImageKitPaths, GfxPathToWzPathKeepsSegmentsAndSkipsLonePoints)
{
    auto gfx = sampleGfxPath();
    const WzPathElementType M = kWzPathElementTypeMoveToPoint, L = kWzPathElementTypeAddLineToPoint,
                            C = kWzPathElementTypeAddCurveToPoint, Z = kWzPathElementTypeCloseSubpath;

    // Flag 1 drops the lone-point subpath, leaving the five elements of the first subpath.
    WzPathPtr skipped(WzPathFromGfxPath(gfx.get(), 1));
    // The closed first subpath gained its closing line point from poppler's close.
    EXPECT_EQ(typesOf(skipped.get()), (std::vector<WzPathElementType>{M, L, C, L, Z}));
    EXPECT_EQ(skipped->fillMode, kWzPathFillModeNonZero);
    EXPECT_TRUE(WzTransformIsIdentity(skipped->transform));
    // For a curve, points[0] and points[1] are the controls (10,5) and (5,10), and points[2] is
    // the end (0,10).
    const WzPathElement &curve = skipped->elements[2];
    EXPECT_FLOAT_EQ(curve.points[0].x, 10);
    EXPECT_FLOAT_EQ(curve.points[0].y, 5);
    EXPECT_FLOAT_EQ(curve.points[1].x, 5);
    EXPECT_FLOAT_EQ(curve.points[2].y, 10);

    // Flag 0 keeps the lone point as a move and a close; elements[5] is that move at (20,20).
    WzPathPtr kept(WzPathFromGfxPath(gfx.get(), 0));
    EXPECT_EQ(typesOf(kept.get()), (std::vector<WzPathElementType>{M, L, C, L, Z, M, Z}));
    EXPECT_FLOAT_EQ(kept->elements[5].points[0].x, 20);

    EXPECT_EQ(WzPathFromGfxPath(nullptr, 1), nullptr);

    // One WzPath per subpath; the second holds only the lone point's move and close, so its count
    // is 2.
    WzArrayPtr perSubpath(WzPathsFromGfxPath(gfx.get(), 0));
    ASSERT_EQ(perSubpath->count, 2);
    EXPECT_EQ(static_cast<WzPath *>(perSubpath->objectAtIndex(1))->count, 2);
    EXPECT_EQ(WzPathsFromGfxPath(nullptr, 0), nullptr);
}

TEST(XPDFImageKitPaths, CoordinatesOutsideFloatRangeAreHeldAtTheEdge)
{
    GfxPath gfx;
    gfx.moveTo(1e300, -1e300);
    gfx.lineTo(NAN, 5);
    WzPathPtr path(WzPathFromGfxPath(&gfx, 1));
    ASSERT_EQ(path->count, 2);
    // Doubles beyond float range are held at plus or minus FLT_MAX, and a NaN x becomes 0.
    EXPECT_EQ(path->elements[0].points[0].x, FLT_MAX);
    EXPECT_EQ(path->elements[0].points[0].y, -FLT_MAX);
    EXPECT_EQ(path->elements[1].points[0].x, 0.0f);
}

// Each saved entry carries its own clip type and matrix; entries saved by a
// plain n do not clip and are left out.
TEST(XPDFImageKitPaths, ClipPathsTakeRuleAndMatrixPerEntry)
{
    // A null list gives null, but an empty list gives an empty array.
    EXPECT_EQ(WzPathsFromGfxPaths(nullptr, 1), nullptr);
    std::vector<XPDFClipPath> none;
    WzArrayPtr empty(WzPathsFromGfxPaths(&none, 1));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0);

    GfxPath rect;
    rect.moveTo(0, 0);
    rect.lineTo(10, 0);
    rect.lineTo(10, 10);
    rect.close();
    const double scaled[6] = {2, 0, 0, 2, 5, 6};
    std::vector<XPDFClipPath> clips;
    // The XPDFClipNone entry is skipped, so only the second and third entries appear, in their
    // order.
    clips.emplace_back(&rect, XPDFClipNone, kIdentity);
    clips.emplace_back(&rect, XPDFClipEvenOdd, scaled);
    clips.emplace_back(&rect, XPDFClipNonZero, kIdentity);
    WzArrayPtr paths(WzPathsFromGfxPaths(&clips, 1));
    ASSERT_EQ(paths->count, 2);
    auto *evenOdd = static_cast<WzPath *>(paths->objectAtIndex(0));
    auto *nonZero = static_cast<WzPath *>(paths->objectAtIndex(1));
    EXPECT_EQ(evenOdd->fillMode, kWzPathFillModeEvenOdd);
    // The scaled matrix {2,0,0,2,5,6} lands as a = 2 and ty = 6.
    EXPECT_FLOAT_EQ(evenOdd->transform.a, 2);
    EXPECT_FLOAT_EQ(evenOdd->transform.ty, 6);
    EXPECT_EQ(nonZero->fillMode, kWzPathFillModeNonZero);
    EXPECT_TRUE(WzTransformIsIdentity(nonZero->transform));
    EXPECT_EQ(evenOdd->count, 5); // poppler closes with a line back to the start
}

// A quadratic curve becomes the cubic that draws the same curve: the control
// points lie two thirds of the way from each end towards the quadratic's.
TEST(XPDFImageKitPaths, WzPathToGfxPathElevatesQuadraticsExactly)
{
    WzPath path;
    path.moveTo(0, 0);
    path.quadCurveTo(10, 10, 20, 0);
    path.lineTo(20, -5);
    path.moveTo(30, 30);
    path.lineTo(40, 30);
    std::unique_ptr<GfxPath> gfx(GfxPathFromWzPath(&path, 0));
    ASSERT_EQ(gfx->getNumSubpaths(), 2);
    const GfxSubpath *first = gfx->getSubpath(0);
    // Move, two cubic controls, the quadratic's end, then the line to (20,-5).
    ASSERT_EQ(first->getNumPoints(), 5);
    EXPECT_TRUE(first->getCurve(1));
    // From (0,0) with control (10,10) to (20,0): the first control is 0 + 2/3 × 10 = 20/3 in x and
    // y; the second is 20 + 2/3 × (10 − 20) = 40/3 in x, and 2/3 × 10 = 20/3 in y.
    EXPECT_NEAR(first->getX(1), 20.0 / 3, 1e-6);
    EXPECT_NEAR(first->getY(1), 20.0 / 3, 1e-6);
    EXPECT_NEAR(first->getX(2), 40.0 / 3, 1e-6);
    EXPECT_NEAR(first->getY(2), 20.0 / 3, 1e-6);
    EXPECT_DOUBLE_EQ(first->getX(3), 20);
    EXPECT_DOUBLE_EQ(first->getY(3), 0);
    EXPECT_FALSE(first->isClosed());

    // Flag 1 closes every subpath, the open ones included.
    std::unique_ptr<GfxPath> closed(GfxPathFromWzPath(&path, 1));
    EXPECT_TRUE(closed->getSubpath(0)->isClosed());
    EXPECT_TRUE(closed->getSubpath(1)->isClosed());

    EXPECT_EQ(GfxPathFromWzPath(nullptr, 0), nullptr);

    // Elements before a first move (written past the path's own checks) are
    // left out instead of reaching poppler's path without a current point.
    WzPath headless;
    headless.moveTo(1, 1);
    headless.lineTo(2, 2);
    // Turning the move into a line leaves no move before any element, so both elements are dropped
    // and no subpath remains.
    headless.elements[0].type = kWzPathElementTypeAddLineToPoint;
    std::unique_ptr<GfxPath> none(GfxPathFromWzPath(&headless, 1));
    EXPECT_EQ(none->getNumSubpaths(), 0);
}

TEST(XPDFImageKitPaths, AGGPaths)
{
    auto gfx = sampleGfxPath();
    // Seven vertices cover only the first subpath, so flag 1 skips the lone point here too.
    agg::path_storage fromGfx = AGGPathFromGfxPath(gfx.get(), 1);
    std::vector<AGGVertex> v = verticesOf(fromGfx);
    // move, line, three curve4 vertices, the closing line, close.
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0].command, unsigned(agg::path_cmd_move_to));
    EXPECT_EQ(v[1].command, unsigned(agg::path_cmd_line_to));
    EXPECT_EQ(v[2].command, unsigned(agg::path_cmd_curve4));
    EXPECT_EQ(v[4].command, unsigned(agg::path_cmd_curve4));
    // v[4] is the curve's end point (0,10).
    EXPECT_EQ(v[4].y, 10);
    EXPECT_TRUE(agg::is_close(v[6].command));
    // A null path gives empty storage.
    EXPECT_EQ(AGGPathFromGfxPath(nullptr, 1).total_vertices(), 0u);

    WzPath path;
    path.moveTo(0, 0);
    path.quadCurveTo(10, 10, 20, 0);
    path.close();
    path.close();
    path.moveTo(5, 5);
    path.lineTo(6, 6);
    // The quadratic's control and end become two curve3 vertices: move, curve3, curve3, close,
    // move, line makes six.
    agg::path_storage fromWz = AGGPathFromWzPath(&path, 0);
    v = verticesOf(fromWz);
    // A second close right after a close adds nothing.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[1].command, unsigned(agg::path_cmd_curve3));
    EXPECT_EQ(v[2].command, unsigned(agg::path_cmd_curve3));
    EXPECT_TRUE(agg::is_close(v[3].command));
    // Flag 1 adds a close after the open last subpath, the seventh vertex.
    agg::path_storage closedAll = AGGPathFromWzPath(&path, 1);
    v = verticesOf(closedAll);
    ASSERT_EQ(v.size(), 7u);
    EXPECT_TRUE(agg::is_close(v[6].command));
    EXPECT_EQ(AGGPathFromWzPath(nullptr, 0).total_vertices(), 0u);
}

TEST(XPDFImageKitPaths, AGGMatrixOrder)
{
    // Coefficients a, b, c, d, tx, ty go to sx, shy, shx, sy, tx, ty; at (1,1) both sides give x =
    // 1 + 3 + 5 = 9 and y = 2 + 4 + 6 = 12.
    agg::trans_affine m = AGGMatrixFromWzTransform({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(m.sx, 1);
    EXPECT_EQ(m.shy, 2);
    EXPECT_EQ(m.shx, 3);
    EXPECT_EQ(m.sy, 4);
    EXPECT_EQ(m.tx, 5);
    EXPECT_EQ(m.ty, 6);
    double x = 1, y = 1;
    m.transform(&x, &y);
    WzPoint p = WzPointApplyAffineTransform({1, 1}, {1, 2, 3, 4, 5, 6});
    EXPECT_DOUBLE_EQ(x, p.x);
    EXPECT_DOUBLE_EQ(y, p.y);
    // Passing an AGG matrix through AGGMatrixFromMatrix gives back an equal matrix.
    EXPECT_TRUE(AGGMatrixFromMatrix(m) == m);
}
