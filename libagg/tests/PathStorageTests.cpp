/*
 * Exercises three libagg helpers for path_storage: agg_path_storage_bounds, agg_copy_path_storage
 * and agg_merge_path_storages. Paths come either from the normal move_to and curve calls or,
 * through Build, from raw vertex lists. Raw lists can hold commands the builders never emit, such
 * as a stop in the middle, a lone curve point or an unsupported command. Results are compared
 * vertex by vertex through Vertices, which reads storage by index and so ignores where the path's
 * iterator stands. The bounds tests rewind before each call because the bounds function walks the
 * path's own iterator from wherever it is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libagg.h"

namespace {

struct V {
    double x, y;
    unsigned cmd;
    bool operator==(const V& o) const { return x == o.x && y == o.y && cmd == o.cmd; }
};

// Reading by index rather than through rewind and vertex means the result neither depends on the
// iterator nor moves it.
std::vector<V> Vertices(const agg::path_storage& path)
{
    std::vector<V> out;
    for (unsigned i = 0; i < path.total_vertices(); ++i) {
        V v{};
        v.cmd = path.vertex(i, &v.x, &v.y);
        out.push_back(v);
    }
    return out;
}

// Appends straight to the vertex container, so the stored commands are exactly those given, with
// no adjustment that move_to or line_to might make.
agg::path_storage Build(const std::vector<V>& vertices)
{
    agg::path_storage path;
    for (const V& v : vertices) path.vertices().add_vertex(v.x, v.y, v.cmd);
    return path;
}

// Exact comparison: the bounds are taken from stored coordinates without arithmetic, so no
// tolerance is needed.
void ExpectBox(const agg::rect_d& box, double x1, double y1, double x2, double y2)
{
    EXPECT_EQ(box.x1, x1);
    EXPECT_EQ(box.y1, y1);
    EXPECT_EQ(box.x2, x2);
    EXPECT_EQ(box.y2, y2);
}

// A path with a quadratic and a cubic curve between line segments.
agg::path_storage CurvedPath()
{
    agg::path_storage path;
    path.move_to(0, 0);
    path.curve3(5, 10, 10, 0);
    path.line_to(12, -1);
    path.curve4(13, 20, 30, -7, 40, 3);
    path.close_polygon();
    return path;
}

}  // namespace

TEST(PathStorageTest, BoundsReadFromTheIteratorWithoutRewinding)
{
    agg::path_storage path;
    path.move_to(1, 2);
    path.line_to(5, -3);
    path.rewind(0);
    // The first call consumes the iterator, so a second call without rewinding sees no vertex.
    ExpectBox(agg_path_storage_bounds(path), 1, -3, 5, 2);
    // With no vertex seen, the box is left at minimum 1e300 and maximum -1e300, the same box an
    // empty path gives.
    ExpectBox(agg_path_storage_bounds(path), 1e300, 1e300, -1e300, -1e300);

    agg::path_storage empty;
    ExpectBox(agg_path_storage_bounds(empty), 1e300, 1e300, -1e300, -1e300);
}

TEST(PathStorageTest, BoundsTakeEveryPointOfACompleteCurveOnly)
{
    agg::path_storage curved = CurvedPath();
    curved.rewind(0);
    // Control points count: -7 and 20 come from (30, -7) and (13, 20), both control points of the
    // cubic, not from any end point.
    ExpectBox(agg_path_storage_bounds(curved), 0, -7, 40, 20);

    // The quadratic curve is cut short by a line-to: its control point adds
    // nothing, the line-to still counts; a stop ends the walk.
    agg::path_storage cut = Build({{0, 0, agg::path_cmd_move_to},
                                   {50, 50, agg::path_cmd_curve3},
                                   {3, 4, agg::path_cmd_line_to},
                                   {-9, -9, agg::path_cmd_curve4},
                                   {-8, -8, agg::path_cmd_curve4},
                                   {0, 0, agg::path_cmd_stop},
                                   {100, 100, agg::path_cmd_line_to}});
    cut.rewind(0);
    // (50, 50) and the two cubic points before the stop are left out, and (100, 100) after the
    // stop is never reached, so only (0, 0) and (3, 4) remain.
    ExpectBox(agg_path_storage_bounds(cut), 0, 0, 3, 4);
}

TEST(PathStorageTest, CopyAppendsAfterTheTargetAndClosesOnlyAfterAVertex)
{
    agg::path_storage source = Build({{1, 2, agg::path_cmd_move_to},
                                      {3, 4, agg::path_cmd_line_to},
                                      {0, 0, agg::path_cmd_end_poly},
                                      {0, 0, agg::path_cmd_end_poly | agg::path_flags_close}});
    agg::path_storage target;
    target.move_to(-1, -1);
    // The target's own move_to stays first: copying appends rather than replacing.
    agg_copy_path_storage(source, target);
    // Of the source's two end-poly entries, the copy keeps a single one after the line-to,
    // compared here by its raw command value.
    const std::vector<V> expected = {{-1, -1, agg::path_cmd_move_to},
                                     {1, 2, agg::path_cmd_move_to},
                                     {3, 4, agg::path_cmd_line_to},
                                     {0, 0, 0x4F}};
    EXPECT_EQ(Vertices(target), expected);
}

TEST(PathStorageTest, CopyWarnsOnceForAnUnsupportedCommandAndGoesOn)
{
    agg::path_storage source = Build({{1, 1, agg::path_cmd_move_to},
                                      {9, 9, agg::path_cmd_ubspline},
                                      {2, 2, agg::path_cmd_line_to}});
    agg::path_storage target;
    // The capture takes everything written to stderr during the copy, so both the exact text and
    // its appearing only once are checked.
    testing::internal::CaptureStderr();
    agg_copy_path_storage(source, target);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Unsupported path command encountered.\n");
    const std::vector<V> expected = {{1, 1, agg::path_cmd_move_to}, {2, 2, agg::path_cmd_line_to}};
    EXPECT_EQ(Vertices(target), expected);

    // The join drops it silently.
    testing::internal::CaptureStderr();
    // The pointer-and-count form with a count of 1 merges just this one path.
    agg::path_storage joined = agg_merge_path_storages(&source, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Vertices(joined), expected);
}

TEST(PathStorageTest, CurvesCopyAndJoinVertexForVertex)
{
    agg::path_storage source = CurvedPath();
    agg::path_storage copy;
    agg_copy_path_storage(source, copy);
    EXPECT_EQ(Vertices(copy), Vertices(source));

    // The vector form of the join must give the same vertices as the copy.
    std::vector<agg::path_storage> list = {CurvedPath()};
    EXPECT_EQ(Vertices(agg_merge_path_storages(list)), Vertices(source));
}

TEST(PathStorageTest, ACutShortCurveAddsNothingAndKeepsTheNextLineTo)
{
    agg::path_storage source = Build({{0, 0, agg::path_cmd_move_to},
                                      {5, 5, agg::path_cmd_curve4},
                                      {6, 6, agg::path_cmd_curve4},
                                      {7, 7, agg::path_cmd_line_to},
                                      {8, 8, agg::path_cmd_curve3}});
    agg::path_storage copy;
    // Both cubic points are dropped because the line-to arrives before the third. The lone
    // quadratic point at the end is dropped too, because the path ends before its end point.
    agg_copy_path_storage(source, copy);
    const std::vector<V> expected = {{0, 0, agg::path_cmd_move_to}, {7, 7, agg::path_cmd_line_to}};
    EXPECT_EQ(Vertices(copy), expected);
}

TEST(PathStorageTest, JoinAppendsThePathsInOrder)
{
    agg::path_storage paths[2];
    paths[0].move_to(1, 1);
    paths[0].line_to(2, 2);
    paths[1].move_to(3, 3);
    paths[1].line_to(4, 4);
    // An iterator left at the end does not matter: each source is rewound.
    double x, y;
    // The empty body only runs paths[0]'s iterator to its stop, leaving it exhausted before the
    // merge.
    while (!agg::is_stop(paths[0].vertex(&x, &y))) {
    }
    const std::vector<V> expected = {{1, 1, agg::path_cmd_move_to},
                                     {2, 2, agg::path_cmd_line_to},
                                     {3, 3, agg::path_cmd_move_to},
                                     {4, 4, agg::path_cmd_line_to}};
    EXPECT_EQ(Vertices(agg_merge_path_storages(paths, 2)), expected);
    std::vector<agg::path_storage> list(paths, paths + 2);
    EXPECT_EQ(Vertices(agg_merge_path_storages(list)), expected);

    std::vector<agg::path_storage> none;
    EXPECT_EQ(agg_merge_path_storages(none).total_vertices(), 0u);
    EXPECT_EQ(agg_merge_path_storages(paths, 0).total_vertices(), 0u);
    // Zero and negative counts both give an empty path.
    EXPECT_EQ(agg_merge_path_storages(paths, -3).total_vertices(), 0u);
}
