// Drawing: filling and stroking the current path, transformed images and
// the unblended image copy.
#include "agg2d.h"

#include <cmath>
#include <algorithm>

#include "agg2d_renderer.h"

void Agg2D::drawPath(DrawPathFlag flag, bool evenOdd)
{
    // Fill and stroke are rasterized and rendered one after the other. Each runs only when its
    // colour is not fully transparent, and the stroke also needs a positive line width. The path
    // is cleared at the end whether or not anything was drawn, so every call consumes it.
    setFillEvenOdd(evenOdd);
    m_rasterizer.reset();
    const bool fillStep = flag == FillOnly || flag == FillAndStroke;
    const bool strokeStep = flag == StrokeOnly || flag == FillAndStroke;
    if (fillStep && m_fillColor.a != 0)
    {
        m_rasterizer.add_path(m_pathTransform);
        renderPath(true, false);
    }
    if (strokeStep && m_strokeColor.a != 0 && m_lineWidth > 0.0)
    {
        m_rasterizer.reset();  // the stroke is a shape of its own
        if (m_hasDashes)
            m_rasterizer.add_path(m_dashStrokeTransform);
        else
            m_rasterizer.add_path(m_strokeTransform);
        renderPath(false, false);
    }
    // Neither step above runs for this flag, so the rasterizer is still empty from the first
    // reset. The fill outline is then rendered with the same false flag the stroke uses.
    if (flag == FillWithLineColor && m_strokeColor.a != 0)
    {
        m_rasterizer.add_path(m_pathTransform);
        renderPath(false, false);
    }
    m_path.remove_all();
}

void Agg2D::sweepThroughClipRegion(ScanlineStorage& storage)
{
    // With a clip region, the swept scanlines are combined with *m_clipRegion into storage;
    // without one, they go into it as they are.
    if (m_hasClipRegion)
        BooleanCombineScanlineStroage(*m_clipRegion, m_rasterizer, storage);
    else
        BooleanScanlineStroage(m_rasterizer, storage, 0);
}

void Agg2D::renderPath(bool fill, bool direct)
{
    // direct renders straight from the rasterizer and leaves out the clip region. Every call shown
    // passes false.
    if (direct)
    {
        Agg2DRenderer::renderPathBlended(*this, m_rasterizer, fill);
        return;
    }
    ScanlineStorage storage;
    sweepThroughClipRegion(storage);
    Agg2DRenderer::renderPathBlended(*this, storage, fill);
}

void Agg2D::renderImage(const Image& img, int x1, int y1, int x2, int y2, const double* parl,
                        bool direct)
{
    // An image without pixels has nothing to sample.
    if (img.width() <= 0 || img.height() <= 0 || img.renBuf.buf() == nullptr)
        return;
    // This maps the image rectangle onto the parallelogram, and the next line adds the canvas
    // transformation. For example, image (0, 0)-(100, 50) onto (10, 10), (210, 10), (210, 110)
    // scales by 2 and moves by 10, giving determinant 4.
    agg::trans_affine mtx(double(x1), double(y1), double(x2), double(y2), parl);
    mtx *= m_transform;
    // A degenerate image rectangle or transformation cannot be inverted to
    // find the image pixel of a device pixel.
    const double det = mtx.determinant();
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return;
    // Inverted so the interpolator goes from each device pixel back to the image; the example
    // above becomes scale 0.5 and offset -5.
    mtx.invert();
    // (AGG's is_valid would refuse a quarter turn, whose sx and sy are 0.)
    if (!std::isfinite(mtx.sx) || !std::isfinite(mtx.shy) ||
        !std::isfinite(mtx.shx) || !std::isfinite(mtx.sy) || !std::isfinite(mtx.tx) ||
        !std::isfinite(mtx.ty))
        return;

    m_rasterizer.reset();
    // The area covered is the current path, not the parallelogram. drawImage sets that path to the
    // destination first, while drawImagePath uses whatever the caller built.
    m_rasterizer.add_path(m_pathTransform);
    Interpolator interpolator(mtx);

    if (direct)
    {
        Agg2DRenderer::renderImageBlended(*this, img, interpolator, m_rasterizer);
        return;
    }
    ScanlineStorage storage;
    sweepThroughClipRegion(storage);
    Agg2DRenderer::renderImageBlended(*this, img, interpolator, storage);
}

void Agg2D::addRectPath(double x1, double y1, double x2, double y2)
{
    // Any path under construction is discarded.
    m_path.remove_all();
    m_path.move_to(x1, y1);
    m_path.line_to(x2, y1);
    m_path.line_to(x2, y2);
    m_path.line_to(x1, y2);
    m_path.close_polygon();
}

void Agg2D::addParallelogramPath(const double* parl)
{
    m_path.remove_all();
    m_path.move_to(parl[0], parl[1]);
    m_path.line_to(parl[2], parl[3]);
    m_path.line_to(parl[4], parl[5]);
    // The fourth corner completes the parallelogram as first + third - second, so (0, 0), (10, 0),
    // (10, 5) give (0, 5).
    m_path.line_to(parl[0] + parl[4] - parl[2], parl[1] + parl[5] - parl[3]);
    m_path.close_polygon();
}

void Agg2D::drawImage(const Image& img, int imgX1, int imgY1, int imgX2, int imgY2,
                      double dstX1, double dstY1, double dstX2, double dstY2)
{
    addRectPath(dstX1, dstY1, dstX2, dstY2);
    // The destination corners are listed in the order that image corners (x1, y1), (x2, y1), (x2,
    // y2) map onto them.
    const double parl[6] = {dstX1, dstY1, dstX2, dstY1, dstX2, dstY2};
    renderImage(img, imgX1, imgY1, imgX2, imgY2, parl, false);
}

void Agg2D::drawImage(const Image& img, double dstX1, double dstY1, double dstX2, double dstY2)
{
    // For the whole image, right and bottom are the width and height, the outer edges of the last
    // pixels.
    drawImage(img, 0, 0, img.width(), img.height(), dstX1, dstY1, dstX2, dstY2);
}

void Agg2D::drawImage(const Image& img, RectD r)
{
    drawImage(img, r.x1, r.y1, r.x2, r.y2);
}

void Agg2D::drawImage(const Image& img, int imgX1, int imgY1, int imgX2, int imgY2,
                      const double* parl)
{
    addParallelogramPath(parl);
    renderImage(img, imgX1, imgY1, imgX2, imgY2, parl, false);
}

void Agg2D::drawImage(const Image& img, const double* parl)
{
    drawImage(img, 0, 0, img.width(), img.height(), parl);
}

void Agg2D::drawImagePath(const Image& img, int imgX1, int imgY1, int imgX2, int imgY2,
                          double dstX1, double dstY1, double dstX2, double dstY2)
{
    // Unlike drawImage, the current path is used as the shape and is neither replaced nor cleared.
    const double parl[6] = {dstX1, dstY1, dstX2, dstY1, dstX2, dstY2};
    renderImage(img, imgX1, imgY1, imgX2, imgY2, parl, false);
}

void Agg2D::drawImagePath(const Image& img, double dstX1, double dstY1, double dstX2,
                          double dstY2)
{
    drawImagePath(img, 0, 0, img.width(), img.height(), dstX1, dstY1, dstX2, dstY2);
}

void Agg2D::drawImagePath(const Image& img, int imgX1, int imgY1, int imgX2, int imgY2,
                          const double* parl)
{
    renderImage(img, imgX1, imgY1, imgX2, imgY2, parl, false);
}

void Agg2D::drawImagePath(const Image& img, const double* parl)
{
    renderImage(img, 0, 0, img.width(), img.height(), parl, false);
}

void Agg2D::drawImagePath(const Image& img, RectD r)
{
    drawImagePath(img, r.x1, r.y1, r.x2, r.y2);
}

void Agg2D::copyImage(Image& img, double dstX, double dstY)
{
    // Copies the whole picture without blending; alpha is not used when copying.
    transferImage(img, nullptr, dstX, dstY, 255, true);
}

void Agg2D::transferImage(Image& img, const RectI* rect, double dstX, double dstY,
                          unsigned alpha, bool copy)
{
    if (img.grey)
        return;  // copied and blended pictures are in the canvas's layout
    worldToScreen(dstX, dstY);
    const int x = truncatePixel(dstX), y = truncatePixel(dstY);
    // AGG's renderer takes the rectangle with its right and bottom edges
    // included and offsets it by (dx, dy); coordinates are kept well inside
    // the int range so that neither step can overflow.
    const int limit = 1 << 28;
    // Edges are inclusive, so the whole picture ends at width - 1, height - 1.
    RectI src(0, 0, img.width() - 1, img.height() - 1);
    if (rect)
        src = RectI(std::clamp(rect->x1, -limit, limit), std::clamp(rect->y1, -limit, limit),
                    std::clamp(rect->x2, -limit, limit), std::clamp(rect->y2, -limit, limit));
    // These offsets bring the rectangle's top left corner onto (x, y): source (10, 20) drawn at
    // (100, 100) gives dx 90, dy 80.
    const int dx = x - src.x1, dy = y - src.y1;
    if (copy)
    {
        m_renBase.copy_from(img.renBuf, &src, dx, dy);
        return;
    }
    PixFormatPre source(img.renBuf);
    // Values above 255 act as 255; for example, 300 gives full cover.
    const agg::int8u cover = agg::int8u(alpha > 255 ? 255 : alpha);
    // Blend modes other than BlendAlpha go through the compositing renderer.
    if (m_blendMode == BlendAlpha)
        m_renBasePre.blend_from(source, &src, dx, dy, cover);
    else
        m_renBaseCompPre.blend_from(source, &src, dx, dy, cover);
}

void Agg2D::copyImage(Image& img, int imgX1, int imgY1, int imgX2, int imgY2, double dstX,
                      double dstY)
{
    const RectI rect(imgX1, imgY1, imgX2, imgY2);
    transferImage(img, &rect, dstX, dstY, 255, true);
}

void Agg2D::setBlendImage(Image& img, int imgX1, int imgY1, int imgX2, int imgY2, double dstX,
                          double dstY, unsigned alpha)
{
    const RectI rect(imgX1, imgY1, imgX2, imgY2);
    transferImage(img, &rect, dstX, dstY, alpha, false);
}

void Agg2D::setBlendImage(Image& img, double dstX, double dstY, unsigned alpha)
{
    transferImage(img, nullptr, dstX, dstY, alpha, false);
}
