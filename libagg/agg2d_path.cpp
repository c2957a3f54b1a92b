// Building the current path: relative and smooth commands, figures, and
// AGG paths copied in as they are.  Coordinates are user coordinates; the
// transformation is applied only when the path is drawn or clipped.
#include "agg2d.h"

#include <cmath>

#include "agg_bezier_arc.h"
#include "agg_rounded_rect.h"

// Relative commands add to the current point, or to (0, 0) when the path
// has none (empty, or ended by an end of polygon): AGG's relative forms.
void Agg2D::moveToRel(double dx, double dy)
{
    m_path.move_rel(dx, dy);
}

void Agg2D::lineToRel(double dx, double dy)
{
    m_path.line_rel(dx, dy);
}

// hline_to keeps the y of the last vertex and adds a line to x. AGG's last_y is 0 when the path is
// empty.
void Agg2D::horLineTo(double x)
{
    m_path.hline_to(x);
}

void Agg2D::horLineToRel(double dx)
{
    // The relative form adds dx to the current point and leaves y as it is: from (3, 4),
    // horLineToRel(5) ends at (8, 4).
    m_path.hline_rel(dx);
}

void Agg2D::verLineTo(double y)
{
    // Keeps the last vertex's x, just as horLineTo keeps its y.
    m_path.vline_to(y);
}

void Agg2D::verLineToRel(double dy)
{
    m_path.vline_rel(dy);
}

void Agg2D::arcTo(double rx, double ry, double angle, bool largeArcFlag, bool sweepFlag,
                  double x, double y)
{
    // This is AGG's SVG-style elliptical arc from the current point to (x, y), with angle in
    // radians for the ellipse's x axis. With no current vertex it becomes a move_to. An end equal
    // to the current point adds nothing, and near-zero radii give a straight line.
    m_path.arc_to(rx, ry, angle, largeArcFlag, sweepFlag, x, y);
}

void Agg2D::arcToRel(double rx, double ry, double angle, bool largeArcFlag, bool sweepFlag,
                     double dx, double dy)
{
    m_path.arc_rel(rx, ry, angle, largeArcFlag, sweepFlag, dx, dy);
}

void Agg2D::quadricCurveTo(double xCtrl, double yCtrl, double xTo, double yTo)
{
    m_path.curve3(xCtrl, yCtrl, xTo, yTo);
}

void Agg2D::quadricCurveToRel(double dxCtrl, double dyCtrl, double dxTo, double dyTo)
{
    m_path.curve3_rel(dxCtrl, dyCtrl, dxTo, dyTo);
}

void Agg2D::quadricCurveTo(double xTo, double yTo)
{
    // In this smooth form, a previous curve's control point is reflected through the current
    // point: control (2, 0) and point (4, 0) give (6, 0). After a non-curve the current point is
    // the control, and with no current vertex nothing is added.
    m_path.curve3(xTo, yTo);
}

void Agg2D::quadricCurveToRel(double dxTo, double dyTo)
{
    m_path.curve3_rel(dxTo, dyTo);
}

void Agg2D::cubicCurveTo(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2,
                         double xTo, double yTo)
{
    m_path.curve4(xCtrl1, yCtrl1, xCtrl2, yCtrl2, xTo, yTo);
}

void Agg2D::cubicCurveToRel(double dxCtrl1, double dyCtrl1, double dxCtrl2, double dyCtrl2,
                            double dxTo, double dyTo)
{
    m_path.curve4_rel(dxCtrl1, dyCtrl1, dxCtrl2, dyCtrl2, dxTo, dyTo);
}

void Agg2D::cubicCurveTo(double xCtrl2, double yCtrl2, double xTo, double yTo)
{
    // In this smooth form, the first control point is derived as for the smooth quadric: the
    // previous curve's last control point, reflected through the current point.
    m_path.curve4(xCtrl2, yCtrl2, xTo, yTo);
}

void Agg2D::cubicCurveToRel(double dxCtrl2, double dyCtrl2, double dxTo, double dyTo)
{
    m_path.curve4_rel(dxCtrl2, dyCtrl2, dxTo, dyTo);
}

// Closes only after a vertex command, so a second close adds nothing.
void Agg2D::closePolygon()
{
    m_path.close_polygon();
}

void Agg2D::addLine(double x1, double y1, double x2, double y2)
{
    // The line is closed like the other figures. A two-point figure encloses no area, so only a
    // stroke shows it.
    m_path.move_to(x1, y1);
    m_path.line_to(x2, y2);
    m_path.close_polygon();
}

void Agg2D::addTriangle(double x1, double y1, double x2, double y2, double x3, double y3)
{
    m_path.move_to(x1, y1);
    m_path.line_to(x2, y2);
    m_path.line_to(x3, y3);
    m_path.close_polygon();
}

void Agg2D::addRectangle(double x1, double y1, double x2, double y2)
{
    // Corners are taken as given, not sorted. Swapping x1 and x2 reverses the winding, which
    // changes how overlapping figures combine under the nonzero rule.
    m_path.move_to(x1, y1);
    m_path.line_to(x2, y1);
    m_path.line_to(x2, y2);
    m_path.line_to(x1, y2);
    m_path.close_polygon();
}

void Agg2D::addRectangleWH(double x, double y, double width, double height)
{
    // A negative width or height reaches left or up from (x, y).
    addRectangle(x, y, x + width, y + height);
}

void Agg2D::addCurve(double x1, double y1, double xCtrl, double yCtrl, double x2, double y2)
{
    m_path.move_to(x1, y1);
    m_path.curve3(xCtrl, yCtrl, x2, y2);
    m_path.close_polygon();
}

void Agg2D::addCurve(double x1, double y1, double xCtrl1, double yCtrl1, double xCtrl2,
                     double yCtrl2, double x2, double y2)
{
    m_path.move_to(x1, y1);
    m_path.curve4(xCtrl1, yCtrl1, xCtrl2, yCtrl2, x2, y2);
    m_path.close_polygon();
}

namespace
{
    // AGG's rounded rectangle with its radii scaled to fit the sides, at
    // AGG's default approximation scale, followed by a close.
    void appendRoundedRect(Agg2D::PathStorage& path, agg::rounded_rect& rr)
    {
        // If the radii on a side add up to more than that side, all of them are scaled by the same
        // factor. A 10-wide rectangle with radius 8 at both ends gets 8 * 10 / 16 = 5.
        rr.normalize_radius();
        path.concat_path(rr, 0);
        path.close_polygon();
    }
}

void Agg2D::addRoundedRect(double x1, double y1, double x2, double y2, double r)
{
    agg::rounded_rect rr(x1, y1, x2, y2, r);
    appendRoundedRect(m_path, rr);
}

void Agg2D::addRoundedRect(double x1, double y1, double x2, double y2, double rx, double ry)
{
    agg::rounded_rect rr;
    rr.rect(x1, y1, x2, y2);
    rr.radius(rx, ry);
    appendRoundedRect(m_path, rr);
}

void Agg2D::addRoundedRect(double x1, double y1, double x2, double y2, double rxBottom,
                           double ryBottom, double rxTop, double ryTop)
{
    agg::rounded_rect rr;
    rr.rect(x1, y1, x2, y2);
    rr.radius(rxBottom, ryBottom, rxTop, ryTop);
    appendRoundedRect(m_path, rr);
}

void Agg2D::addRoundedRectWH(double x, double y, double width, double height, double r)
{
    addRoundedRect(x, y, x + width, y + height, r);
}

void Agg2D::addRoundedRectWH(double x, double y, double width, double height, double rx,
                             double ry)
{
    addRoundedRect(x, y, x + width, y + height, rx, ry);
}

void Agg2D::addRoundedRectWH(double x, double y, double width, double height, double rxBottom,
                             double ryBottom, double rxTop, double ryTop)
{
    addRoundedRect(x, y, x + width, y + height, rxBottom, ryBottom, rxTop, ryTop);
}

void Agg2D::addEllipse(double cx, double cy, double rx, double ry)
{
    addEllipse(cx, cy, rx, ry, CCW);
}

void Agg2D::addEllipse(double cx, double cy, double rx, double ry, Direction dir)
{
    // The sign of the sweep sets which way the outline runs. An ellipse run the opposite way
    // inside another figure cuts a hole under the nonzero rule.
    const double sweep = dir == CCW ? 2.0 * agg::pi : -2.0 * agg::pi;
    // The arc's first vertex is a move_to at its start, so the ellipse always begins a figure of
    // its own.
    agg::bezier_arc arc(cx, cy, rx, ry, 0.0, sweep);
    m_path.concat_path(arc, 0);
    m_path.close_polygon();
}

void Agg2D::addArc(double cx, double cy, double rx, double ry, double start, double sweep)
{
    // Angles are in radians from the x axis. The arc starts its own figure with a move_to and is
    // left open, so a following line continues from its end.
    agg::bezier_arc arc(cx, cy, rx, ry, start, sweep);
    m_path.concat_path(arc, 0);
}

void Agg2D::addStar(double cx, double cy, double r1, double r2, double startAngle, int numRays)
{
    // This makes 2 * numRays vertices, alternating between radius r2 and r1, each pi / numRays
    // further on. With 4 rays from angle 0: r2 at 0, r1 at 45 degrees, r2 at 90 degrees, and so
    // on.
    if (numRays > 0)
    {
        const double step = agg::pi / numRays;
        double a = startAngle;
        for (int i = 0; i < numRays; ++i)
        {
            const double x = cx + std::cos(a) * r2, y = cy + std::sin(a) * r2;
            if (i == 0)
                m_path.move_to(x, y);
            else
                m_path.line_to(x, y);
            a += step;
            m_path.line_to(cx + std::cos(a) * r1, cy + std::sin(a) * r1);
            a += step;
        }
    }
    m_path.close_polygon();
}

// Both take numPoints x, y pairs: the first point starts a figure, the rest
// are lines, and the figure is closed.
void Agg2D::addPolygon(const double* xy, int numPoints)
{
    addPolyline(xy, numPoints);
    m_path.close_polygon();
}

void Agg2D::addPolyline(const double* xy, int numPoints)
{
    if (xy == nullptr || numPoints <= 0)
        return;
    // xy must hold 2 * numPoints values; point i is xy[2i], xy[2i + 1].
    m_path.move_to(xy[0], xy[1]);
    for (int i = 1; i < numPoints; ++i)
        m_path.line_to(xy[2 * i], xy[2 * i + 1]);
    m_path.close_polygon();
}

void Agg2D::addPath(agg::path_storage& path)
{
    // Every vertex with its command byte as it stands, up to the first stop.
    m_path.concat_path(path, 0);
}
