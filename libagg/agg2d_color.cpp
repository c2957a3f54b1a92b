// Colours and gradients of the fill and stroke paints.
#include "agg2d.h"

#include <algorithm>
#include <cmath>

void Agg2D::setFillColor(Color c)
{
    m_fillColor = c;
    m_fillGradientFlag = 0;
}

void Agg2D::setFillColor(unsigned r, unsigned g, unsigned b, unsigned a)
{
    setFillColor(Color(r, g, b, a));
}

void Agg2D::setFillColorTransparent()
{
    setFillColor(Color(0, 0, 0, 0));
}

void Agg2D::setStrokeColor(Color c)
{
    m_strokeColor = c;
    m_strokeGradientFlag = 0;
}

void Agg2D::setStrokeColor(unsigned r, unsigned g, unsigned b, unsigned a)
{
    setStrokeColor(Color(r, g, b, a));
}

void Agg2D::setStrokeColorTransparent()
{
    setStrokeColor(Color(0, 0, 0, 0));
}

namespace
{
    // The colour of a paint that carries a gradient: opaque, so that drawing
    // never skips the paint as transparent.
    const Agg2D::Color kGradientPaintColor(0, 0, 0, 255);

    // AGG's span interpolator holds gradient coordinates in 1/256 of a unit
    // and its gradient span multiplies distances in 1/16 of a unit by 256,
    // both in an int: a linear axis longer than this is measured in coarser
    // units so that every pixel along it stays within that range.
    const double kMaxGradientAxis = 65536.0;

    // Gradient coordinates of the buffer's pixels stay within this: the
    // interpolator steps between two of them, times 256, in an int.
    const double kMaxGradientCoordinate = double(1 << 21);

    // Bounds a linear gradient's matrix over a buffer of width x height
    // pixels. Only the first coordinate measures along the axis (the
    // canvas's linear gradient function reads x alone), so the second is
    // made 0. Where the first still leaves the bound (a matrix that is
    // nearly singular: the colour changes within a sliver of a pixel), the
    // ramp is made flatter about the middle of the axis, `d2` / 2, so that
    // the colour changes at the same place.
    void boundLinearGradient(agg::trans_affine& m, double d2, double width, double height)
    {
        m.shy = 0.0;
        m.sy = 0.0;
        m.ty = 0.0;
        double largest = 0.0;
        const double corners[4][2] = {{0, 0}, {width, 0}, {0, height}, {width, height}};
        for (const auto& corner : corners)
            largest = std::max(largest, std::fabs(m.sx * corner[0] + m.shx * corner[1] + m.tx - d2 / 2));
        if (!(largest > kMaxGradientCoordinate - d2))
            return;
        const double k = (kMaxGradientCoordinate - d2) / largest;
        m.sx *= k;
        m.shx *= k;
        m.tx = (m.tx - d2 / 2) * k + d2 / 2;
    }

    bool isFinite(const agg::trans_affine& m)
    {
        return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) &&
               std::isfinite(m.sy) && std::isfinite(m.tx) && std::isfinite(m.ty);
    }
}

void Agg2D::buildGradientTable(GradientArray& table, Color c1, Color c2, double profile,
                               int factor)
{
    // Profiles beyond -1..1 would move the transition outside the table.
    if (std::isnan(profile))
        profile = 1.0;
    profile = std::max(-1.0, std::min(1.0, profile));
    const int k = int(profile * factor);
    const int start = 128 - k;
    int end = 128 + k;
    if (end <= start)
        end = start + 1;
    const LinearColor first(c1), last(c2);
    for (int i = 0; i < 256; ++i)
    {
        if (i < start)
            table[unsigned(i)] = first;
        else if (i < end)
            table[unsigned(i)] = LinearColor(c1.gradient(c2, double(i - start) / (end - start)));
        else
            table[unsigned(i)] = last;
    }
}

void Agg2D::buildThreeColourTable(GradientArray& table, Color c1, Color c2, Color c3)
{
    for (unsigned i = 0; i < 128; ++i)
    {
        table[i] = LinearColor(c1.gradient(c2, i / 127.0));
        table[i + 128] = LinearColor(c2.gradient(c3, i / 127.0));
    }
}

agg::trans_affine Agg2D::linearGradientMatrix(double x1, double y1, double x2, double y2) const
{
    agg::trans_affine m;
    m *= agg::trans_affine_rotation(std::atan2(y2 - y1, x2 - x1));
    m *= agg::trans_affine_translation(x1, y1);
    m *= m_transform;
    m.invert();
    return m;
}

agg::trans_affine Agg2D::radialGradientMatrix(double x, double y) const
{
    worldToScreen(x, y);
    agg::trans_affine m = agg::trans_affine_translation(x, y);
    m.invert();
    return m;
}

Agg2D::GradientPaint Agg2D::gradientPaint(bool fill)
{
    if (fill)
        return GradientPaint{m_fillGradient,   m_fillGradientMatrix, m_fillGradientD1,
                             m_fillGradientD2, m_fillGradientFlag,   m_fillColor};
    return GradientPaint{m_strokeGradient,   m_strokeGradientMatrix, m_strokeGradientD1,
                         m_strokeGradientD2, m_strokeGradientFlag,   m_strokeColor};
}

void Agg2D::setLinearGradient(bool fill, double x1, double y1, double x2, double y2, Color c1,
                              Color c2, double profile)
{
    GradientPaint paint = gradientPaint(fill);
    buildGradientTable(paint.table, c1, c2, profile, fill ? 127 : 128);
    paint.matrix = linearGradientMatrix(x1, y1, x2, y2);
    paint.d1 = 0.0;
    paint.d2 = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (paint.d2 > kMaxGradientAxis)
    {
        paint.matrix *= agg::trans_affine_scaling(kMaxGradientAxis / paint.d2);
        paint.d2 = kMaxGradientAxis;
    }
    // A matrix that cannot be inverted, or an axis that is not a number,
    // maps every pixel to the start of the axis.
    if (!isFinite(paint.matrix) || !std::isfinite(paint.d2))
    {
        paint.matrix = agg::trans_affine(0, 0, 0, 0, 0, 0);
        paint.d2 = 0.0;
    }
    boundLinearGradient(paint.matrix, paint.d2, m_rbuf.width(), m_rbuf.height());
    paint.flag = 1;
    paint.color = kGradientPaintColor;
}

void Agg2D::placeRadialGradient(bool fill, double x, double y, double r)
{
    GradientPaint paint = gradientPaint(fill);
    paint.d2 = worldToScreen(r);
    paint.d1 = 0.0;
    paint.matrix = radialGradientMatrix(x, y);
}

void Agg2D::setRadialGradient(bool fill, double x, double y, double r)
{
    placeRadialGradient(fill, x, y, r);
    GradientPaint paint = gradientPaint(fill);
    paint.flag = 2;
    paint.color = kGradientPaintColor;
}

void Agg2D::setFillColorLinearGradient(double x1, double y1, double x2, double y2, Color c1,
                                       Color c2, double profile)
{
    setLinearGradient(true, x1, y1, x2, y2, c1, c2, profile);
}

void Agg2D::setStrokeColorLinearGradient(double x1, double y1, double x2, double y2, Color c1,
                                         Color c2, double profile)
{
    setLinearGradient(false, x1, y1, x2, y2, c1, c2, profile);
}

void Agg2D::setFillColorRadialGradient(double x, double y, double r, Color c1, Color c2,
                                       double profile)
{
    buildGradientTable(m_fillGradient, c1, c2, profile, 127);
    setRadialGradient(true, x, y, r);
}

void Agg2D::setFillColorRadialGradient(double x, double y, double r0, double r1, Color c1,
                                       Color c2)
{
    setFillColorRadialGradient(x, y, r1, c1, c2, 1.0);
    m_fillGradientD1 = std::max(0.0, std::min(worldToScreen(r0), m_fillGradientD2));
}

void Agg2D::setFillGradientColours(const Color (&colours)[256])
{
    for (unsigned i = 0; i < 256; ++i)
        m_fillGradient[i] = LinearColor(colours[i]);
}

void Agg2D::addBufferBox()
{
    agg::trans_affine inverse = m_transform;
    inverse.invert();
    if (!isFinite(inverse))
        return;
    const double w = m_rbuf.width(), h = m_rbuf.height();
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    agg::path_storage box;
    for (int i = 0; i < 4; ++i)
    {
        double x = corners[i][0], y = corners[i][1];
        inverse.transform(&x, &y);
        if (i == 0)
            box.move_to(x, y);
        else
            box.line_to(x, y);
    }
    box.close_polygon();
    addPath(box);
}

void Agg2D::setStrokeColorRadialGradient(double x, double y, double r, Color c1, Color c2,
                                         double profile)
{
    buildGradientTable(m_strokeGradient, c1, c2, profile, 128);
    setRadialGradient(false, x, y, r);
}

void Agg2D::setFillColorRadialGradient(double x, double y, double r, Color c1, Color c2,
                                       Color c3)
{
    buildThreeColourTable(m_fillGradient, c1, c2, c3);
    setRadialGradient(true, x, y, r);
}

void Agg2D::setStrokeColorRadialGradient(double x, double y, double r, Color c1, Color c2,
                                         Color c3)
{
    buildThreeColourTable(m_strokeGradient, c1, c2, c3);
    setRadialGradient(false, x, y, r);
}

void Agg2D::setFillColorRadialGradient(double x, double y, double r)
{
    placeRadialGradient(true, x, y, r);
    m_fillGradientFlag = 2;
}

void Agg2D::setStrokeColorRadialGradient(double x, double y, double r)
{
    // Unlike the fill form this keeps the stroke's gradient kind.
    placeRadialGradient(false, x, y, r);
}
double Agg2D::distance(PointD a, PointD b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

double Agg2D::angleBetweenVectors(PointD u, PointD v)
{
    const double lengths = std::sqrt(u.x * u.x + u.y * u.y) * std::sqrt(v.x * v.x + v.y * v.y);
    const double c = (u.x * v.x + u.y * v.y) / lengths;
    // Rounding can push the cosine of parallel vectors just past 1.
    return std::acos(std::max(-1.0, std::min(1.0, c)));
}

void Agg2D::calculateRotatedRectangle(PointD p1, PointD p2, double halfWidth, PointD* corners)
{
    const double len = distance(p1, p2);
    double nx = 0.0, ny = 0.0;
    if (len > 0.0)
    {
        nx = -(p2.y - p1.y) / len;
        ny = (p2.x - p1.x) / len;
    }
    corners[0] = PointD(p1.x - halfWidth * nx, p1.y - halfWidth * ny);
    corners[1] = PointD(p1.x + halfWidth * nx, p1.y + halfWidth * ny);
    corners[2] = PointD(p2.x + halfWidth * nx, p2.y + halfWidth * ny);
    corners[3] = PointD(p2.x - halfWidth * nx, p2.y - halfWidth * ny);
}

double Agg2D::bufferReachFromAxis(PointD p1, PointD p2) const
{
    agg::trans_affine inverse = m_transform;
    inverse.invert();
    if (!isFinite(inverse))
        return 0.0;
    const double len = distance(p1, p2);
    const double w = m_rbuf.width(), h = m_rbuf.height();
    const double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    double reach = 0.0;
    for (const auto& corner : corners)
    {
        double x = corner[0], y = corner[1];
        inverse.transform(&x, &y);
        // Distance of the corner from the axis line, in user units.
        const double d =
            std::fabs((p2.x - p1.x) * (y - p1.y) - (p2.y - p1.y) * (x - p1.x)) / len;
        if (d > reach)
            reach = d;
    }
    return reach + 1.0;
}

void Agg2D::drawGradient(PointD p1, PointD p2, GradientDrawingOptions /*options*/,
                         DrawPathFlag flag, bool evenOdd)
{
    m_path.remove_all();
    // An axis without length has no direction to spread the band along.
    if (!(distance(p1, p2) > 0.0))
        return;
    // The band reaches 10240 units to either side of the axis, and at least
    // across the whole buffer: in a coordinate system of small units 10240
    // units can be narrower than the picture.
    const double halfWidth = std::max(10240.0, bufferReachFromAxis(p1, p2));
    PointD corners[4];
    calculateRotatedRectangle(p1, p2, halfWidth, corners);
    agg::path_storage band;
    band.move_to(corners[0].x, corners[0].y);
    for (int i = 1; i < 4; ++i)
        band.line_to(corners[i].x, corners[i].y);
    band.close_polygon();
    addPath(band);
    drawPath(flag, evenOdd);
}
