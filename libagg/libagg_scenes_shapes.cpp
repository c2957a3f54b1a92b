/*
 * Renders vector test scenes into caller buffers: filled and stroked triangles, arcs, ellipses,
 * rounded rectangles, a Bezier arc, an arrowhead, contours and dashed lines, often placed through
 * affine matrices. Every scene builds its own Canvas and draws through Canvas::fill or paint, and
 * the local Stroke helper wraps a vertex source in a stroker first. Most scenes use the BGR
 * format, and a few use RGB or RGBA. generate_circles only fills a path and draws nothing.
 */
#include "libagg_scenes.h"

#include <agg_arc.h>
#include <agg_arrowhead.h>
#include <agg_bezier_arc.h>
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_shorten_path.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_curves.h>
#include <agg_ellipse.h>
#include <agg_gamma_functions.h>
#include <agg_rounded_rect.h>
#include <agg_trans_affine.h>

#include <cmath>

#include "libagg_scenes_frame.h"

using namespace libagg_scenes;

namespace {

// Stroke works only with BGR canvases and uses butt caps unless told otherwise.
template <class VertexSource>
void Stroke(Canvas<PixBGR>& canvas, VertexSource& shape, double width, const Color& color,
            agg::line_cap_e cap = agg::butt_cap)
{
    agg::conv_stroke<VertexSource> stroke(shape);
    stroke.width(width);
    stroke.line_cap(cap);
    canvas.fill(stroke, color);
}

}  // namespace

void agg_testImageClip2(unsigned char* buffer, unsigned width, unsigned height, const char*)
{
    Canvas<PixRGB> canvas(buffer, width, height);
    agg::path_storage triangle = PointPath({{100, 100}, {200, 200}, {100, 200}}, true);
    // The triangle is halved, turned by 30 degrees and then moved by (150, 150). Vertex (100, 100)
    // becomes (50, 50), then about (18.3, 68.3), then about (168.3, 218.3).
    agg::trans_affine mtx = agg::trans_affine_scaling(0.5) *
                                  agg::trans_affine_rotation(agg::deg2rad(30)) *
                                  agg::trans_affine_translation(150, 150);
    agg::conv_transform<agg::path_storage> shape(triangle, mtx);
    canvas.fill(shape, Rgba(255, 0, 0));
}

void agg_testChinaCircle(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixBGR> canvas(buffer, width, height);
    const Color white = Rgba(255, 255, 255), black = Rgba(0, 0, 0);
    agg::path_storage diameter = PointPath({{400, 0}, {400, 200}}, false);
    // The angles stay 1.57, not a quarter turn: the halves end a fraction of
    // a pixel off the diameter.
    const double top = 1.57, bottom = 2 * agg::pi - 1.57;

    // Each half of the disc is an arc of the outer circle, painted in the same pass as the
    // vertical diameter through the centre.
    agg::arc right(400, 100, 100, 100, top, -top, false);
    canvas.ras.reset();
    canvas.ras.add_path(right);
    canvas.ras.add_path(diameter);
    canvas.paint(white);

    agg::arc left(400, 100, 100, 100, top, bottom, true);
    canvas.ras.reset();
    canvas.ras.add_path(left);
    canvas.ras.add_path(diameter);
    canvas.paint(black);

    // Half-circles of radius 50 centred on the upper and lower halves of the diameter, each in the
    // opposite colour, form the S-shaped divide.
    agg::arc upperLeft(400, 50, 50, 50, top, bottom, true);
    canvas.fill(upperLeft, white);
    agg::arc lowerRight(400, 150, 50, 50, top, -top, false);
    canvas.fill(lowerRight, black);

    // Each dot of radius 10 takes the colour opposite to the half it sits in.
    agg::ellipse upperEye(400, 50, 10, 10);
    canvas.fill(upperEye, black);
    agg::ellipse lowerEye(400, 150, 10, 10);
    canvas.fill(lowerEye, white);

    agg::ellipse rim(400, 100, 100, 100);
    Stroke(canvas, rim, 2, Rgba(55, 155, 50), agg::round_cap);
}

void agg_testBlackBorden(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixBGR> canvas(buffer, width, height);
    const Color red = Rgba(255, 0, 0);

    agg::path_storage line = PointPath({{200, 200}, {300, 300}}, false);
    Stroke(canvas, line, 50, red, agg::round_cap);

    agg::ellipse ellipse(230, 230, 140, 150);
    agg::conv_shorten_path<agg::ellipse> shortEllipse(ellipse);
    // Shortening trims 30 units from the end of the ellipse outline, which leaves a gap in the
    // 30-wide ring.
    shortEllipse.shorten(30);
    agg::conv_stroke<agg::conv_shorten_path<agg::ellipse>> ellipseStroke(shortEllipse);
    ellipseStroke.width(30);
    agg::path_storage bar = PointPath({{20, 30}, {440, 30}}, false);
    agg::conv_shorten_path<agg::path_storage> shortBar(bar);
    // The bar is 420 long, and shortening it by 100 leaves 320, from x = 20 to x = 340.
    shortBar.shorten(100);
    agg::conv_stroke<agg::conv_shorten_path<agg::path_storage>> barStroke(shortBar);
    barStroke.width(30);
    canvas.ras.reset();
    // Both strokes go into one rasterizer pass, so where they overlap the area is covered once and
    // not blended twice.
    canvas.ras.add_path(ellipseStroke);
    canvas.ras.add_path(barStroke);
    canvas.paint(red);

    // From here on partial coverage becomes none or full.
    canvas.ras.gamma(agg::gamma_threshold(0.5));
    agg::path_storage diagonal = PointPath({{30, 40}, {600, 800}}, false);
    agg::conv_dash<agg::path_storage> dash(diagonal);
    // The dash pattern is 10 units drawn and then 30 units skipped along the diagonal.
    dash.add_dash(10, 30);
    Stroke(canvas, dash, 1, red);

    // The first bar is mirrored: y becomes 450 - y + 350.
    agg::path_storage bars = PointPath({{40, 450}, {80, 450}, {80, 130}, {40, 130}}, true);
    agg::path_storage secondBar = PointPath({{140, 350}, {180, 350}, {180, 670}, {140, 670}}, true);
    bars.concat_path(secondBar);
    canvas.fill(bars, red);

    // The open corner is stroked 1 wide, and then the same three points, closed, are filled as a
    // wedge.
    agg::path_storage corner = PointPath({{200, 200}, {400, 200}, {400, 400}}, false);
    Stroke(canvas, corner, 1, red);
    agg::path_storage wedge = PointPath({{200, 200}, {400, 200}, {400, 400}}, true);
    canvas.fill(wedge, red);

    agg::curve3 curve;
    // The curve is flattened by recursive subdivision, and (130, 130) is its single control point.
    curve.approximation_method(agg::curve_div);
    curve.init(20, 20, 130, 130, 600, 240);
    Stroke(canvas, curve, 1, red);

    // This is a copy of the wedge, halved, turned and moved by (100, 100).
    agg::trans_affine mtx = agg::trans_affine_scaling(0.5) *
                                  agg::trans_affine_rotation(0.6981317007977318) *
                                  agg::trans_affine_translation(100, 100);
    agg::conv_transform<agg::path_storage> turned(wedge, mtx);
    canvas.fill(turned, red);
}

void agg_testMuitlGraph_rgba32(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    canvas.ren.clear(Rgba(255, 255, 255));

    agg::ellipse ellipse(100, 100, 80, 50);
    canvas.fill(ellipse, Rgba(255, 0, 0));

    // AGG leaves the radii of a rectangle made without one unset.
    agg::rounded_rect plain(200, 100, 280, 180, 0);
    canvas.fill(plain, Rgba(0, 255, 0));

    agg::rounded_rect rounded(320, 100, 400, 180, 0);
    rounded.radius(5, 10, 15, 20);
    canvas.fill(rounded, Rgba(255, 255, 0));

    // The pie runs from the centre along an arc from 0 to 1.57 radians and back to the centre.
    agg::arc quarter(450, 100, 100, 100, 0, 1.57, true);
    agg::path_storage pie;
    pie.move_to(450, 100);
    pie.concat_path(quarter);
    pie.line_to(450, 100);
    pie.close_polygon();
    canvas.fill(pie, Rgba(255, 255, 255));

    agg::arc segment(580, 100, 100, 100, 0, 1.57, true);
    // The arc alone, once the rasterizer joins its ends, fills the region between the arc and its
    // chord.
    canvas.fill(segment, Rgba(0, 0, 0));

    agg::bezier_arc bezier(100, 250, 100, 100, 0, 2.356194490192345);
    // conv_curve flattens the arc's curves into lines before they are copied into the path.
    agg::conv_curve<agg::bezier_arc> flat(bezier);
    agg::path_storage wide;
    wide.move_to(100, 250);
    wide.concat_path(flat);
    wide.line_to(100, 250);
    wide.close_polygon();
    canvas.fill(wide, Rgba(238, 15, 240));

    agg::arrowhead arrow;
    arrow.head(80, 50, 20, 20);
    arrow.tail(100, 10, 30, 10);
    agg::path_storage tail;
    // join_path copies path 0 of the arrowhead, which is then moved by (100, 400).
    tail.join_path(arrow, 0);
    agg::trans_affine_translation move(100, 400);
    agg::conv_transform<agg::path_storage> movedTail(tail, move);
    canvas.fill(movedTail, Rgba(170, 238, 15));
}

void generate_circles(agg::path_storage& path, const double* corners, unsigned n, double r)
{
    // The path is cleared first, so a null corner array or n = 0 leaves it empty.
    path.remove_all();
    if (corners == nullptr) return;
    // The corners are 4 points, read as 8 doubles. Each side gets n circles starting at its first
    // corner and stopping short of the next corner, which opens the following side, so there are
    // 4n circles in all. With n = 2 and a side from (0, 0) to (10, 0), circles sit at x = 0 and x
    // = 5.
    for (unsigned side = 0; side < 4; ++side) {
        const double x0 = corners[2 * side], y0 = corners[2 * side + 1];
        const double x1 = corners[2 * ((side + 1) % 4)], y1 = corners[2 * ((side + 1) % 4) + 1];
        for (unsigned j = 0; j < n; ++j) {
            agg::ellipse circle(x0 + (x1 - x0) * j / n, y0 + (y1 - y0) * j / n, r, r, 100);
            path.concat_path(circle);
        }
    }
}

void agg_drawColorCircles(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixBGR> canvas(buffer, width, height);
    canvas.ren.clear(Rgba(255, 255, 255));
    agg::ellipse circle(100, 100, 50, 50);
    for (unsigned i = 0; i < 5; ++i) {
        // Each pass changes the outline by a larger contour width, and i = 0 leaves the circle as
        // it is. The red rises 0, 50, up to 200.
        agg::conv_contour<agg::ellipse> contour(circle);
        contour.width(20.0 * i);
        Stroke(canvas, contour, 1, Rgba(50 * i, 0, 0));
    }
}

void agg_testTransform(unsigned char* buffer, unsigned width, unsigned height, bool dashed)
{
    typedef agg::conv_transform<agg::ellipse> Turned;
    Canvas<PixBGR> canvas(buffer, width, height);
    agg::ellipse circle(0, 0, 80, 80);
    // The circle is squashed to 0.6 in y, turned and then moved to (150, 150).
    agg::trans_affine mtx = agg::trans_affine_scaling(1, 0.6) *
                                  agg::trans_affine_rotation(1.0471975511965976) *
                                  agg::trans_affine_translation(150, 150);
    Turned turned(circle, mtx);
    for (unsigned i = 0; i < 5; ++i) {
        // The contour is taken after the transform, so its offset is in buffer units.
        agg::conv_contour<Turned> contour(turned);
        contour.width(20.0 * i);
        agg::conv_stroke<agg::conv_contour<Turned>> stroke(contour);
        stroke.width(1);
        canvas.ras.reset();
        canvas.ras.add_path(stroke);
        // The dashed stroke joins the same pass as the solid one, so both share this pass's
        // colour.
        if (dashed) {
            agg::conv_dash<agg::conv_contour<Turned>> dash(contour);
            dash.add_dash(5, 5);
            agg::conv_stroke<agg::conv_dash<agg::conv_contour<Turned>>> dashStroke(dash);
            dashStroke.width(1);
            canvas.ras.add_path(dashStroke);
        }
        canvas.paint(Rgba(50 * i, 40, 23));
    }
}

void agg_testRectTransformCTM(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    agg::path_storage rect = PointPath({{-150.646393, 143.023254},
                                      {-150.646393, -452.325562},
                                      {532.969482, -452.325562},
                                      {532.969482, 143.023254}},
                                     true);
    agg::conv_stroke<agg::path_storage> stroke(rect);
    stroke.width(10);
    stroke.line_cap(agg::round_cap);
    // The matrix swaps the axes before doubling. Corner (-150.646393, 143.023254) maps to about
    // (0, 0), and corner (532.969482, -452.325562) maps to about (2048, 1536). The stroke is built
    // before the transform, so its 10-unit width is scaled unevenly along the two axes.
    agg::trans_affine mtx = agg::trans_affine(0, 1.123438, -1.72, 0, 246, 169.241882) *
                                  agg::trans_affine_scaling(2);
    agg::conv_transform<agg::conv_stroke<agg::path_storage>> shape(stroke, mtx);
    canvas.fill(shape, Rgba(50, 155, 50));
}
