// Path building: relative commands, closes, figures, addPath; and the
// unresampled image transfers.
#include <gtest/gtest.h>

#include <cmath>

#include "Agg2DTestCanvas.h"

using namespace agg2d_test;

namespace
{
    // One recorded path vertex. Equality compares coordinates exactly, so expected values must be
    // the exact doubles the canvas stores.
    struct Vertex
    {
        double x, y;
        unsigned cmd;
        bool operator==(const Vertex& o) const
        {
            return x == o.x && y == o.y && cmd == o.cmd;
        }
    };

    // Lets gtest print a mismatched vertex, with the command shown in hex so the close flag bits
    // are visible.
    std::ostream& operator<<(std::ostream& os, const Vertex& v)
    {
        return os << "(" << v.x << ", " << v.y << ", 0x" << std::hex << v.cmd << std::dec << ")";
    }

    // Reads the canvas's current path through a copy, so probing it leaves the path being built
    // untouched.
    std::vector<Vertex> vertices(const Agg2D& g)
    {
        Agg2D::PathStorage path = g.copyPath();
        std::vector<Vertex> out;
        for (unsigned i = 0; i < path.total_vertices(); ++i)
        {
            Vertex v;
            v.cmd = path.vertex(i, &v.x, &v.y);
            out.push_back(v);
        }
        return out;
    }

    const unsigned kMove = agg::path_cmd_move_to;
    const unsigned kLine = agg::path_cmd_line_to;
    const unsigned kCurve3 = agg::path_cmd_curve3;
    const unsigned kCurve4 = agg::path_cmd_curve4;
    // A close is the end_poly command with the close flag set, which is how both closePolygon and
    // addPolygon end a figure here.
    const unsigned kClose = agg::path_cmd_end_poly | agg::path_flags_close;
}

TEST(Agg2DPath, RelativeCommandsAndCloses)
{
    Agg2D g;
    g.lineToRel(5, 7);  // no current point: absolute
    g.closePolygon();
    g.lineToRel(5, 7);  // after a close: absolute again
    g.horLineToRel(3);
    g.verLineToRel(-2);
    g.closePolygon();
    g.closePolygon();  // the second close adds nothing
    g.horLineTo(9);     // takes the end of polygon's stored y = 0
    std::vector<Vertex> expected = {
        {5, 7, kLine}, {0, 0, kClose}, {5, 7, kLine}, {8, 7, kLine},
        {8, 5, kLine}, {0, 0, kClose}, {9, 0, kLine},
    };
    // The closes store (0, 0) because an end_poly vertex carries no point.
    EXPECT_EQ(vertices(g), expected);

    Agg2D q;
    q.moveTo(10, 10);
    // The control point becomes (10+5, 10+0) = (15, 10) and the end point becomes (10+10, 10+10) =
    // (20, 20).
    q.quadricCurveToRel(5, 0, 10, 10);   // both points relative to (10, 10)
    q.quadricCurveTo(30, 20);            // smooth: control mirrors (15, 10) about (20, 20)
    std::vector<Vertex> curves = {
        {10, 10, kMove}, {15, 10, kCurve3}, {20, 20, kCurve3}, {25, 30, kCurve3},
        {30, 20, kCurve3},
    };
    EXPECT_EQ(vertices(q), curves);

    Agg2D s;
    s.cubicCurveTo(1, 2, 3, 4);  // smooth form without a current point adds nothing
    EXPECT_EQ(vertices(s).size(), 0u);
    s.moveTo(0, 0);
    // Each point is offset from (0, 0), so the final curve4 vertex is (3, 3).
    s.cubicCurveToRel(1, 0, 2, 0, 3, 3);
    EXPECT_EQ(vertices(s).back(), (Vertex{3, 3, kCurve4}));
}

TEST(Agg2DPath, Figures)
{
    Agg2D g;
    g.addLine(1, 2, 3, 4);
    std::vector<Vertex> line = {{1, 2, kMove}, {3, 4, kLine}, {0, 0, kClose}};
    EXPECT_EQ(vertices(g), line);

    Agg2D star;
    // The checks below show the vertices alternate between distance 10 (the first, on the x axis)
    // and distance 5. Five points give 10 vertices, plus one close, for 11.
    star.addStar(0, 0, 5, 10, 0, 5);
    std::vector<Vertex> v = vertices(star);
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[0].cmd, kMove);
    EXPECT_NEAR(v[0].x, 10, 1e-12);
    EXPECT_NEAR(std::hypot(v[1].x, v[1].y), 5, 1e-12);
    EXPECT_EQ(v[10].cmd, kClose);

    Agg2D none;
    // With zero points no figure starts, and nothing is closed because no figure is open.
    none.addStar(0, 0, 5, 10, 0, 0);
    EXPECT_EQ(vertices(none).size(), 0u);
    none.moveTo(1, 1);
    none.lineTo(2, 2);
    none.addStar(0, 0, 5, 10, 0, 0);  // only closes the open figure
    EXPECT_EQ(vertices(none).back().cmd, kClose);
    // The three vertices are the move, the line and the added close.
    EXPECT_EQ(vertices(none).size(), 3u);

    const double xy[6] = {0, 0, 10, 0, 10, 10};
    Agg2D poly;
    // Three point pairs become a move, two lines and a close that returns to the first point.
    poly.addPolygon(xy, 3);
    std::vector<Vertex> polygon = {{0, 0, kMove}, {10, 0, kLine}, {10, 10, kLine},
                                   {0, 0, kClose}};
    EXPECT_EQ(vertices(poly), polygon);
    poly.resetPath();
    // A zero count and a null array are both rejected without adding a vertex.
    poly.addPolyline(xy, 0);
    poly.addPolyline(nullptr, 3);
    EXPECT_EQ(vertices(poly).size(), 0u);
}

TEST(Agg2DPath, RoundedRectRadiiFitAndEllipseDirection)
{
    Canvas c(100, 100);
    c.g.setFillColor(255, 255, 255, 255);
    c.g.addRoundedRect(10, 10, 90, 30, 50);  // radii scaled to 10 along the 20-unit side
    c.g.drawPath(Agg2D::FillOnly, false);
    EXPECT_EQ(c.at(50, 12), (Px{255, 255, 255, 255}));
    // (11, 11) lies in the area that the radius-10 corner cuts away, so it stays transparent.
    EXPECT_EQ(c.at(11, 11), (Px{0, 0, 0, 0}));
    EXPECT_EQ(c.at(20, 20), (Px{255, 255, 255, 255}));

    Agg2D ccw, cw;
    ccw.addEllipse(0, 0, 10, 10, Agg2D::CCW);
    cw.addEllipse(0, 0, 10, 10, Agg2D::CW);
    std::vector<Vertex> a = vertices(ccw), b = vertices(cw);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.front(), b.front());
    // Both ellipses start at the same point. The direction shows in the sign of y at the second
    // vertex.
    EXPECT_GT(a[1].y, 0.0);
    EXPECT_LT(b[1].y, 0.0);
    // The path mask strips the flags, so this accepts any closing orientation.
    EXPECT_EQ(a.back().cmd & agg::path_cmd_mask, unsigned(agg::path_cmd_end_poly));

    Agg2D arc;
    arc.addArc(0, 0, 10, 10, 0, agg::pi / 2);
    std::vector<Vertex> av = vertices(arc);
    EXPECT_EQ(av.front().cmd, kMove);
    EXPECT_EQ(av.back().cmd, kCurve4);  // not closed
}

TEST(Agg2DPath, AddPathCopiesCommandsVerbatim)
{
    agg::path_storage src;
    src.move_to(1, 1);
    src.curve3(2, 3, 4, 1);
    src.curve4(5, 5, 6, 6, 7, 1);
    src.close_polygon();
    src.move_to(10, 10);
    src.line_to(20, 10);
    src.end_poly(agg::path_flags_close | agg::path_flags_ccw);

    Agg2D g;
    g.scaleTransformCTM(3, 3);  // not applied while building
    // The move puts an extra vertex in front of the copied ones. This is why the size check adds
    // one and the comparison reads v[i + 1].
    g.moveTo(-1, -1);
    g.addPath(src);
    std::vector<Vertex> v = vertices(g);
    ASSERT_EQ(v.size(), src.total_vertices() + 1);
    for (unsigned i = 0; i < src.total_vertices(); ++i)
    {
        Vertex s;
        s.cmd = src.vertex(i, &s.x, &s.y);
        EXPECT_EQ(v[i + 1], s) << i;
    }
    // The ccw flag of the source's end_poly survives the copy.
    EXPECT_EQ(v.back().cmd, unsigned(agg::path_cmd_end_poly | agg::path_flags_close |
                                     agg::path_flags_ccw));
}

TEST(Agg2DPath, ClipThroughAddedPath)
{
    // The way clip paths reach the canvas: reset, add, clip.
    agg::path_storage clipPath = rectPath(10, 10, 30, 30);
    Canvas c(50, 50);
    c.g.resetPath();
    c.g.addPath(clipPath);
    // Clipping takes the current path as the region, so the rectangle added next starts a fresh
    // path.
    c.g.clip(Agg2D::FillNonZero);
    c.g.addRectangle(0, 0, 50, 50);
    c.g.drawPath(Agg2D::FillOnly, false);
    // The bounds are inclusive: the region 10..30 covers pixel columns and rows 10 to 29.
    EXPECT_EQ(c.painted(), (std::array<int, 4>{10, 10, 29, 29}));
}

TEST(Agg2DImageTransfer, BlendAndCopyRectangles)
{
    SolidImage img(20, 20, {200, 100, 50, 255});
    Canvas blend(30, 30);
    blend.g.setBlendImage(img.img, 2, 3, 300);  // alpha above 255 acts as 255
    // The 20 x 20 image placed at (2, 3) covers x 2..21 and y 3..22.
    EXPECT_EQ(blend.painted(), (std::array<int, 4>{2, 3, 21, 22}));
    EXPECT_EQ(blend.at(2, 3), (Px{200, 100, 50, 255}));

    Canvas half(30, 30);
    half.g.setBlendImage(img.img, 0, 0, 128);
    // Alpha 128 scales each premultiplied channel by about half: 200 becomes 100 and the alpha
    // becomes 128.
    EXPECT_EQ(half.at(5, 5), (Px{100, 50, 25, 128}));

    Canvas copy(30, 30);
    copy.g.copyImage(img.img, 0, 0, 9, 9, 5, 5);  // edges included: 10 x 10 pixels
    EXPECT_EQ(copy.painted(), (std::array<int, 4>{5, 5, 14, 14}));

    Canvas outside(30, 30);
    // The source rectangle starts past the image's 20 x 20 pixels. The blend below puts the image
    // wholly off the canvas, so neither call paints.
    outside.g.copyImage(img.img, 25, 25, 40, 40, 0, 0);
    outside.g.setBlendImage(img.img, -100, -100, 255);
    EXPECT_EQ(outside.painted(), (std::array<int, 4>{0, 0, -1, -1}));
}

TEST(Agg2DPath, ClippedImageUnderFlippedTransform)
{
    // The order of calls that renders a clipped picture: attach, clear,
    // concatenate a y-up transform, add and clip each clip path, read the
    // clip bounding box, then draw the image resampled.
    Canvas c(100, 100);
    c.g.clearAll(0, 0, 0, 0);
    // The transform maps (x, y) to (x, 100 - y), which flips the y axis.
    agg::trans_affine yUp(1, 0, 0, -1, 0, 100);
    c.g.concatTransformCTM(yUp);
    // The first clip spans x 20..50 and the second x 10..50, so their intersection is x 20..50 and
    // user y 10..50. That maps to device y 50..90.
    for (double inset : {10.0, 0.0})
    {
        agg::path_storage clipPath;
        clipPath.move_to(10 + inset, 10);
        clipPath.line_to(50, 10);
        clipPath.line_to(50, 50);
        clipPath.line_to(10 + inset, 50);
        clipPath.close_polygon();
        c.g.resetPath();
        c.g.addPath(clipPath);
        c.g.clip(Agg2D::FillNonZero);
    }
    Agg2D::RectD bb = c.g.clipBoundingBox();
    EXPECT_EQ((std::array<double, 4>{bb.x1, bb.y1, bb.x2, bb.y2}),
              (std::array<double, 4>{20, 50, 50, 90}));
    c.g.setImageResample(Agg2D::ResampleAlways);
    SolidImage img(3, 3, {255, 255, 255, 255});
    // The image covers the whole canvas but only shows through the region, giving inclusive pixels
    // 20..49 by 50..89.
    c.g.drawImage(img.img, Agg2D::RectD(0, 0, 100, 100));
    EXPECT_EQ(c.painted(), (std::array<int, 4>{20, 50, 49, 89}));
    EXPECT_EQ(c.at(35, 70), (Px{255, 255, 255, 255}));
}

TEST(Agg2DPath, RoundedRectBottomRadiiGoToSmallerY)
{
    // Radius 1 at the two corners of smaller y, 30 at the two of larger y,
    // whichever way round the corners are given.
    struct Case
    {
        const char* name;
        // Adds the rounded rectangle to the canvas's path in one of the three argument forms.
        void (*add)(Agg2D&);
    };
    const Case cases[] = {
        {"corners", [](Agg2D& g) { g.addRoundedRect(10, 10, 90, 90, 1, 1, 30, 30); }},
        {"corners swapped", [](Agg2D& g) { g.addRoundedRect(90, 90, 10, 10, 1, 1, 30, 30); }},
        {"width and height", [](Agg2D& g) { g.addRoundedRectWH(10, 10, 80, 80, 1, 1, 30, 30); }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Canvas c(100, 100);
        c.g.setFillColor(255, 255, 255, 255);
        k.add(c.g);
        c.g.drawPath(Agg2D::FillOnly, false);
        // Near the corners of smaller y the radius is 1, so pixel 11 is already inside the fill.
        EXPECT_EQ(c.at(11, 11)[3], 255);
        EXPECT_EQ(c.at(88, 11)[3], 255);
        // Near the corners of larger y the radius-30 arc leaves (11, 88) and (88, 88) outside.
        EXPECT_EQ(c.at(11, 88)[3], 0);
        EXPECT_EQ(c.at(88, 88)[3], 0);
        // The middle of the bottom edge is clear of both arcs, so it is filled.
        EXPECT_EQ(c.at(50, 88)[3], 255);
    }
}
