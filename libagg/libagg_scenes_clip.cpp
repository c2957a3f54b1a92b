/*
 * Clipping sample scenes drawn with AGG through the shared Canvas: paths are built, piped through
 * AGG's transform, curve, dash and stroke converters, and filled. Two-operand scenes also fill the
 * Clipper intersection of their operands on top. The operands are filled first in translucent
 * colours, so their overlap with the brighter intersection shows. Converters hold references to
 * their sources, so each source path or generator must stay alive while a fill reads it. The
 * clip-box scenes rely instead on AGG's polygon and polyline clippers or on the rasterizer's clip
 * box.
 */
#include "libagg_scenes.h"

#include <agg_conv_clip_polygon.h>
#include <agg_conv_clip_polyline.h>
#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>
#include <agg_trans_affine.h>

#include <cmath>

#include "WzClipperIntersection.h"
#include "libagg_scenes_frame.h"

using namespace libagg_scenes;

namespace {

// A spiral about (x, y) from radius r1 out to r2, turning by `step` radians
// per vertex while the radius grows by `growth`.
class Spiral {
public:
    Spiral(double x, double y, double r1, double r2, double step, double growth)
        : m_x(x), m_y(y), m_r1(r1), m_r2(r2), m_step(step), m_growth(growth)
    {
    }
    // Must run before the first vertex call, as AGG's pipelines do. It restarts the spiral so the
    // same generator can be read again after the first fill.
    void rewind(unsigned)
    {
        m_angle = 0;
        m_radius = m_r1;
        m_first = true;
    }
    unsigned vertex(double* x, double* y)
    {
        // Stops once the radius passes r2: with r1 10, r2 150 and growth 1/3 that is about 421
        // vertices, roughly 4.7 turns at 4 degrees each.
        if (m_radius > m_r2) return agg::path_cmd_stop;
        *x = m_x + std::cos(m_angle) * m_radius;
        *y = m_y + std::sin(m_angle) * m_radius;
        m_angle += m_step;
        m_radius += m_growth;
        const bool first = m_first;
        m_first = false;
        // Only the first vertex after a rewind is a move_to; every later one extends one open
        // polyline.
        return first ? agg::path_cmd_move_to : agg::path_cmd_line_to;
    }

private:
    double m_x, m_y, m_r1, m_r2, m_step, m_growth;
    double m_angle = 0, m_radius = 0;
    bool m_first = true;
};

// A letter-like outline of quadratic curves: an outer contour and a hole.
agg::path_storage Glyph()
{
    // Two closed contours. The second lies inside the first, so under even-odd it cuts a hole.
    agg::path_storage g;
    g.move_to(28.47, 6.45);
    g.curve3(22.5, -0.93, 14.5, -0.93);
    g.curve3(3.56, -0.93, 3.56, 10.6);
    g.curve3(3.56, 19.8, 13.2, 23.4);
    g.line_to(28.47, 29.64);
    g.line_to(28.47, 31.4);
    g.curve3(28.47, 39.6, 21.63, 39.6);
    g.curve3(15.0, 39.6, 10.6, 35.2);
    g.line_to(6.7, 40.2);
    g.curve3(12.6, 46.04, 21.63, 46.04);
    g.curve3(35.0, 46.04, 35.0, 33.0);
    g.line_to(35.0, 8.5);
    g.curve3(35.0, 4.2, 38.0, 4.2);
    g.line_to(44.19, 4.2);
    g.line_to(44.19, -0.2);
    g.line_to(38.0, -0.2);
    g.curve3(30.5, -0.2, 28.47, 6.45);
    g.close_polygon();

    g.move_to(28.47, 9.62);
    g.line_to(28.47, 26.66);
    g.curve3(11.77, 21.5, 11.77, 12.89);
    g.curve3(11.77, 4.74, 18.7, 4.74);
    g.curve3(24.5, 4.74, 28.47, 9.62);
    g.close_polygon();
    return g;
}

// A balloon of cubic curves with a short tail.
agg::path_storage Balloon()
{
    agg::path_storage b;
    b.move_to(163.5, 597.758);
    b.curve4(118.489, 597.758, 82, 573.044, 82, 542.57);
    b.curve4(82, 531.405, 86.9223, 521.037, 95.3438, 512.352);
    b.line_to(75, 490.008);
    b.line_to(113.031, 499.321);
    b.curve4(126.918, 491.886, 144.422, 487.414, 163.5, 487.414);
    b.curve4(208.511, 487.414, 245, 512.097, 245, 542.571);
    b.curve4(245, 573.044, 208.511, 597.758, 163.5, 597.758);
    b.close_polygon();
    return b;
}

// The spiral and glyph scene, its intersection taken under `rule`.
void SpiralAndGlyph(unsigned char* buffer, unsigned width, unsigned height,
                    WzClipperIntersection::FillRule rule)
{
    typedef agg::conv_transform<agg::path_storage> Placed;
    Canvas<PixRGBA> canvas(buffer, width, height);
    Spiral spiral(220, 200, 10, 150, agg::deg2rad(4), 1.0 / 3.0);
    agg::conv_stroke<Spiral> stroke(spiral);
    // A width of 15 turns the open spiral into an area the clipper can intersect.
    stroke.width(15);
    canvas.fill(stroke, Rgba(0, 0, 0, 26));

    agg::path_storage glyph = Glyph();
    // The scale is applied before the move, so the glyph's origin lands on the spiral's centre and
    // its size grows fourfold.
    agg::trans_affine mtx = agg::trans_affine_scaling(4) * agg::trans_affine_translation(220, 200);
    Placed placed(glyph, mtx);
    // Flattens the quadratic segments into lines; both the fill and the intersection read this
    // flattened source.
    agg::conv_curve<Placed> flat(placed);
    canvas.fill(flat, Rgba(0, 153, 0, 26));

    WzClipperIntersection both(stroke, flat, rule);
    agg::path_storage result;
    // The intersection is copied into a path storage and filled from there.
    result.concat_path(both);
    canvas.fill(result, Rgba(64, 230, 64, 166));
}

}  // namespace

void agg_testImageClip3(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGB> canvas(buffer, width, height);
    agg::path_storage triangle = PointPath({{200, 200}, {600, 200}, {400, 400}}, true);
    // The clipper keeps its default box (0, 0)-(1, 1): nothing is left.
    agg::conv_clip_polygon<agg::path_storage> clipped(triangle);
    canvas.fill(clipped, Rgba(255, 0, 0));
}

void agg_test_conv_clip_polygon(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    agg::path_storage square = PointPath({{100, 100}, {500, 100}, {500, 500}, {100, 500}}, true);
    // The clip box is the same default as above, so the square is cut to nothing.
    agg::conv_clip_polygon<agg::path_storage> clipped(square);
    canvas.fill(clipped, Rgba(255, 0, 0));
}

void agg_test_conv_clip_polyline(unsigned char* buffer, unsigned width, unsigned height)
{
    typedef agg::conv_clip_polyline<agg::path_storage> Clipped;
    Canvas<PixRGBA> canvas(buffer, width, height);
    agg::path_storage polygon = PointPath({{10, 40},
                                         {168.889, 471.429},
                                         {237.778, 402.857},
                                         {106.667, 134.286},
                                         {651.111, -8.57143},
                                         {720, -700},
                                         {200, 400}}, true);
    Clipped clipped(polygon);
    // Clipping comes first, then dashing, then stroking, so dashes fall only on the parts left
    // inside the 400 x 400 box.
    clipped.clip_box(0, 0, 400, 400);
    agg::conv_dash<Clipped> dash(clipped);
    dash.add_dash(10, 10);
    agg::conv_stroke<agg::conv_dash<Clipped>> stroke(dash);
    stroke.width(2);
    canvas.fill(stroke, Rgba(255, 0, 0));
}

void agg_testImageClipbox_rgba32(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    canvas.ren.clear(Rgba(255, 255, 255));
    agg::path_storage square = PointPath({{0, 0}, {0, 200}, {200, 200}, {200, 0}}, true);
    agg::conv_stroke<agg::path_storage> squareStroke(square);
    squareStroke.width(1);
    canvas.fill(squareStroke, Rgba(0, 255, 0));

    agg::path_storage polygon = PointPath({{21, 34}, {598, 123}, {165, 302}}, true);
    agg::conv_dash<agg::path_storage> dash(polygon);
    dash.add_dash(10, 10);
    agg::conv_stroke<agg::conv_dash<agg::path_storage>> dashStroke(dash);
    dashStroke.width(1);
    canvas.fill(dashStroke, Rgba(255, 0, 0));

    // Set after the strokes, so only the yellow fill is cut to the square. The box stays on
    // canvas.ras for any later fill.
    canvas.ras.clip_box(0, 0, 200, 200);
    canvas.fill(polygon, Rgba(255, 255, 60));
}

void agg_test_conv_gpc_curve(unsigned char* buffer, unsigned width, unsigned height)
{
    SpiralAndGlyph(buffer, width, height, WzClipperIntersection::EvenOdd);
}

void agg_test_conv_clipper_curve(unsigned char* buffer, unsigned width, unsigned height)
{
    SpiralAndGlyph(buffer, width, height, WzClipperIntersection::NonZero);
}

void agg_test_conv_gpc_mul_clip(unsigned char* buffer, unsigned width, unsigned height)
{
    typedef agg::conv_transform<agg::path_storage> Placed;
    typedef agg::conv_transform<agg::ellipse> PlacedCircle;
    Canvas<PixRGBA> canvas(buffer, width, height);
    // AGG leaves the radii of a rectangle made without one unset.
    agg::rounded_rect rect(69.5799, 484.914, 177.92, 115.344, 0);
    canvas.fill(rect, Rgba(0, 0, 0, 26));

    agg::path_storage balloon = Balloon();
    // Moves the balloon to about x 95..265, y 337..448, so it overlaps both the rectangle and the
    // circle.
    agg::trans_affine balloonMtx = agg::trans_affine_translation(20, -150);
    Placed placedBalloon(balloon, balloonMtx);
    agg::conv_curve<Placed> flatBalloon(placedBalloon);
    canvas.fill(flatBalloon, Rgba(0, 153, 0, 26));

    agg::ellipse circle(100, 100, 100, 100);
    agg::trans_affine circleMtx = agg::trans_affine_translation(40, 230);
    PlacedCircle placedCircle(circle, circleMtx);
    canvas.fill(placedCircle, Rgba(153, 153, 0, 26));

    WzClipperIntersection first(rect, flatBalloon, WzClipperIntersection::EvenOdd);
    agg::path_storage firstResult;
    firstResult.concat_path(first);
    // The first result is stored as a path so it can serve as an operand of the second
    // intersection. The final fill is the part common to all three shapes.
    WzClipperIntersection second(firstResult, placedCircle, WzClipperIntersection::EvenOdd);
    canvas.fill(second, Rgba(64, 230, 64, 166));
}

void agg_test_conv_clipper(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    agg::path_storage a;
    a.move_to(170, 125);
    a.line_to(255, 24);
    a.line_to(326, 199);
    a.close_polygon();
    // Lines after the close go on from the closed polygon's first point.
    a.line_to(256, 269);
    a.line_to(112, 272);
    // Three nested triangles; under the non-zero rule their orientation decides whether they cut
    // holes.
    const double holes[3][6] = {{250, 202, 393, 229, 295, 311},
                                {272, 223, 298, 289, 355, 241},
                                {289, 239, 303, 268, 328, 246}};
    for (const auto& h : holes) {
        a.move_to(h[0], h[1]);
        a.line_to(h[2], h[3]);
        a.line_to(h[4], h[5]);
        a.close_polygon();
    }
    canvas.fill(a, Rgba(0, 0, 0, 26));

    agg::path_storage b = PointPath({{132, 177}, {573, 363}, {451, 390}, {454, 474}}, true);
    canvas.fill(b, Rgba(0, 153, 0, 26));

    WzClipperIntersection both(a, b, WzClipperIntersection::NonZero);
    canvas.fill(both, Rgba(64, 230, 64, 166));
}
