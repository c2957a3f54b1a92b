// Clip region: paths turned into an anti-aliased coverage mask by scan line;
// successive clips intersect.
#include "agg2d.h"

#include <algorithm>

// GCC reports spans in AGG's boolean algebra as maybe used uninitialized
// once they are inlined into this file, although the header is a system
// header; they are set on every path that reads them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "agg_scanline_boolean_algebra.h"
#pragma GCC diagnostic pop
#include "agg_scanline_p.h"

namespace
{
    template<class ScanlineT>
    void combine(Agg2D::ScanlineStorage& a, Agg2D::ScanlineStorage& b,
                 Agg2D::ScanlineStorage& out, Agg2D::SBoolType op)
    {
        ScanlineT sl1, sl2, sl;
        // AGG's operations leave the output alone when a side is empty; an
        // empty side must give an empty (or one-sided) result, never a stale one.
        out.prepare();
        agg::sbool_combine_shapes_aa(agg::sbool_op_e(op), a, b, sl1, sl2, sl, out);
    }

    bool validCombination(Agg2D::SBoolType op, int kind)
    {
        return int(op) > 0 && int(op) <= int(Agg2D::SBoolBMinusA) && (kind == 0 || kind == 1);
    }
}

void Agg2D::BooleanScanlineStroage(RasterizerScanline& ras, ScanlineStorage& storage, int kind)
{
    if (kind == 0)
    {
        agg::scanline_p8 sl;
        storage.prepare();
        agg::render_scanlines(ras, sl, storage);
    }
    else if (kind == 1)
    {
        agg::scanline_u8 sl;
        storage.prepare();
        agg::render_scanlines(ras, sl, storage);
    }
}

void Agg2D::RowsToScanlineStorage(RasterizerScanline& ras, ScanlineStorage& storage, int y1, int y2)
{
    agg::scanline_p8 sl;
    storage.prepare();
    if (!ras.rewind_scanlines())
        return;
    if (y1 > ras.min_y() && !ras.navigate_scanline(y1))
        return;  // no cell from row y1 on
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl) && sl.y() < y2)
        storage.render(sl);
}

void Agg2D::BooleanCombineScanlineStroage(ScanlineStorage& a, RasterizerScanline& b,
                                          ScanlineStorage& out, SBoolType op, int kind)
{
    if (!validCombination(op, kind))
        return;
    ScanlineStorage shapeB;
    BooleanScanlineStroage(b, shapeB, kind);
    if (kind == 0)
        combine<agg::scanline_p8>(a, shapeB, out, op);
    else
        combine<agg::scanline_u8>(a, shapeB, out, op);
}

void Agg2D::BooleanCombineScanlineStroage(ScanlineStorage& a, RasterizerScanline& b,
                                          ScanlineStorage& out)
{
    BooleanCombineScanlineStroage(a, b, out, SBoolAnd, 0);
}

void Agg2D::BooleanCombineRasterizer(RasterizerScanline& a, RasterizerScanline& b,
                                     ScanlineStorage& out, SBoolType op, int kind)
{
    if (!validCombination(op, kind))
        return;
    ScanlineStorage shapeA;
    BooleanScanlineStroage(a, shapeA, kind);
    BooleanCombineScanlineStroage(shapeA, b, out, op, kind);
}

void Agg2D::clip(FillRule rule)
{
    narrowClipBoundingBox();

    m_clipRasterizer.reset();
    m_clipRasterizer.filling_rule(rule == FillEvenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    // The shape is kept beyond the buffer on every side, within a box that
    // AGG's scanlines can hold: their x and span lengths are 16-bit, and a
    // clip path drawn around a page far larger than the buffer would wrap
    // around and leave a wrong region.
    const double width = m_rbuf.width(), height = m_rbuf.height();
    const double marginX = std::max(0.0, std::min(16000.0, (32000.0 - width) / 2.0));
    const double marginY = std::min(double(1 << 22), std::max(65536.0, 2.0 * height));
    m_clipRasterizer.clip_box(-marginX, -marginY, width + marginX, height + marginY);
    m_clipRasterizer.add_path(m_pathTransform);

    // Only the buffer's rows of the region are kept: nothing is drawn on
    // the others, and each row's coverage comes from that row's cells alone
    // (a clip path around a page, kept for a picture a few pixels high,
    // made a scanline for every row of the page).
    const int rows = int(m_rbuf.height());
    std::unique_ptr<ScanlineStorage> region(new ScanlineStorage);
    if (m_hasClipRegion)
    {
        ScanlineStorage shape;
        RowsToScanlineStorage(m_clipRasterizer, shape, 0, rows);
        combine<agg::scanline_p8>(*m_clipRegion, shape, *region, SBoolAnd);
    }
    else
        RowsToScanlineStorage(m_clipRasterizer, *region, 0, rows);
    m_clipRegion.swap(region);
    m_hasClipRegion = true;

    m_path.remove_all();
}

void Agg2D::narrowClipBoundingBox()
{
    // Device bounding box of the path's vertices; it starts empty.
    double bx1 = 1, by1 = 1, bx2 = 0, by2 = 0;
    bool first = true;
    double x, y;
    unsigned cmd;
    m_pathTransform.rewind(0);
    while (!agg::is_stop(cmd = m_pathTransform.vertex(&x, &y)))
    {
        if (!agg::is_vertex(cmd))
            continue;
        if (first)
        {
            bx1 = bx2 = x;
            by1 = by2 = y;
            first = false;
        }
        else
        {
            bx1 = std::min(bx1, x);
            by1 = std::min(by1, y);
            bx2 = std::max(bx2, x);
            by2 = std::max(by2, y);
        }
    }
    m_clipBoundingBox.x1 = std::max(bx1, m_clipBoundingBox.x1);
    m_clipBoundingBox.y1 = std::max(by1, m_clipBoundingBox.y1);
    m_clipBoundingBox.x2 = std::min(bx2, m_clipBoundingBox.x2);
    m_clipBoundingBox.y2 = std::min(by2, m_clipBoundingBox.y2);
}

void Agg2D::clipBoundingBoxOnly()
{
    narrowClipBoundingBox();
    m_path.remove_all();
}

void Agg2D::eoClip()
{
    clip(FillEvenOdd);
}

void Agg2D::clipToRect(double x, double y, double w, double h)
{
    m_path.remove_all();
    m_path.move_to(x, y);
    m_path.line_to(x + w, y);
    m_path.line_to(x + w, y + h);
    m_path.line_to(x, y + h);
    m_path.close_polygon();
    clip(FillNonZero);
}

Agg2D::RectD Agg2D::clipBoundingBox() const
{
    return m_clipBoundingBox;
}
