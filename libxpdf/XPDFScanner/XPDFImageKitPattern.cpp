/*
 * Paints a tiling pattern's recorded cell over the clipped part of a page and writes the result as
 * a PNG. DrawTilingFillInContextSize opens a canvas and clips it to the saved paths. It maps the
 * visible rectangle back into pattern space to find which tile steps reach it. It then paints each
 * of the cell's paths once per step, with a matrix built from the path's own CTM, the step offset,
 * the pattern transform and the canvas's base matrix. The helpers turn the page's colours, line
 * caps and joins into the canvas's terms.
 */
#include "XPDFImageKitPattern.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "agg2d.h"
#include "agg_gamma_lut.h"

#include "WzArray.h"
#include "XPDFImageKitCanvas.h"
#include "XPDFImageKitExport.h"
#include "XPDFImageKitPaths.h"
#include "XPDFImageKitShading.h"
#include "XPDFTilingCell.h"

namespace {

// A colour as the canvas takes it: it turns sRGB colours into linear ones,
// so the byte the page gives is handed over as sRGB.
Agg2D::Color canvasColour(const std::array<unsigned char, 3> &rgb, double opacity)
{
    auto byte = [](unsigned char v) { return agg::sRGB_conv<agg::int8u>::rgb_to_sRGB(v); };
    // Opacity is clamped to 0..1 before scaling, so 0.5 gives alpha 128 (127.5 rounded away from
    // zero).
    const double alpha = std::clamp(opacity, 0.0, 1.0) * 255;
    return Agg2D::Color(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]), static_cast<unsigned>(std::lround(alpha)));
}

Agg2D::LineCap capOf(int cap)
{
    // PDF cap codes: 1 round, 2 square; 0 and any other value give butt.
    return cap == 1 ? Agg2D::CapRound : cap == 2 ? Agg2D::CapSquare : Agg2D::CapButt;
}

Agg2D::LineJoin joinOf(int join)
{
    // PDF join codes: 1 round, 2 bevel; 0 and any other value give miter.
    return join == 1 ? Agg2D::JoinRound : join == 2 ? Agg2D::JoinBevel : Agg2D::JoinMiter;
}

// The steps k (offsets k·step) at which a cell spanning `low` to `high`
// from its offset reaches into `from` to `to`; false when none does. A cell
// that only meets an edge is left out: its paths abutting the clip there
// left a faint line of pixels (the edge pixel is part clip, part path).
bool stepRange(double from, double to, double low, double high, double step, double *first, double *last)
{
    // Cell k covers k·step+low to k·step+high, so it reaches the span when k > (from−high)/step
    // and k < (to−low)/step; the 1e-9 nudges make both bounds strict. With from 0, to 10, low 0,
    // high 5 and step 5, start −1 gives first 0 and end 2 gives last 1, so the cells that only
    // touch at 0 and 10 are dropped.
    const double start = (from - high) / step, end = (to - low) / step;
    *first = std::ceil(start + 1e-9 * std::max(1.0, std::fabs(start)));
    *last = std::floor(end - 1e-9 * std::max(1.0, std::fabs(end)));
    // A zero step makes the quotients infinite or NaN, which this rejects.
    return std::isfinite(*first) && std::isfinite(*last) && *first <= *last;
}

} // namespace

WzString *DrawTilingFillInContextSize(WzSize contextSize, const XPDFTilingFill &fill, WzTransform patternTransform, WzTransform scale, WzArray *clipPaths, WzRect *clipRect,
                                      const char *key, WzString *folder)
{
    const XPDFTilingCell *cell = fill.cell;
    if (!cell || cell->ops.empty()) {
        return nullptr;
    }
    const agg::trans_affine toPage = AGGMatrixFromWzTransform(patternTransform);
    const double det = toPage.determinant();
    // A singular pattern matrix cannot be inverted, and the inverse is needed to find the tiles.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        return nullptr;
    }
    XPDFImageKitCanvas canvas;
    const WzTransform pictureScaled = ImageKitPictureScale(ImageKitClipPathsBounds(clipPaths, WzRect{WzPointZero, XPDFImageKitCanvas::RoundedPageSize(contextSize)}), scale);
    if (canvas.open(contextSize, pictureScaled, true) != XPDFImageKitCanvas::Status::Ready) {
        return nullptr;
    }
    const WzRect page = canvas.pageRect();
    const WzRect bounds = canvas.clipTo(clipPaths, WzTransformIdentity) ? canvas.clipBounds() : page;
    WzRect r = WzRectIntersection(bounds, page);
    if (!(r.size.width > 0) || !(r.size.height > 0)) {
        return nullptr;
    }
    Agg2D &agg = canvas.canvas();
    const Agg2D::RectD box = agg.clipBoundingBox();
    if (box.x2 > box.x1 && box.y2 > box.y1) {
        // Rasterizing is held to the clip's pixel box grown by one pixel on each side, kept within
        // the canvas.
        agg.setClipBox(std::max(0.0, std::floor(box.x1) - 1), std::max(0.0, std::floor(box.y1) - 1), std::min(static_cast<double>(canvas.width()), std::ceil(box.x2) + 1),
                       std::min(static_cast<double>(canvas.height()), std::ceil(box.y2) + 1));
    }

    // The tiles that reach the picture: its box taken back to pattern space.
    agg::trans_affine toPattern = toPage;
    toPattern.invert();
    double xs[4] = {r.origin.x, r.origin.x + r.size.width, r.origin.x, r.origin.x + r.size.width};
    double ys[4] = {r.origin.y, r.origin.y, r.origin.y + r.size.height, r.origin.y + r.size.height};
    for (int i = 0; i < 4; ++i) {
        toPattern.transform(&xs[i], &ys[i]);
    }
    // Steps are taken as magnitudes, so a negative step tiles the same way as its positive.
    const double xStep = std::fabs(cell->xStep);
    const double yStep = std::fabs(cell->yStep);
    double i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    if (!stepRange(*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4), cell->bbox[0], cell->bbox[2], xStep, &i0, &i1) ||
        !stepRange(*std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4), cell->bbox[1], cell->bbox[3], yStep, &j0, &j1)) {
        return nullptr;
    }
    const double paintings = (i1 - i0 + 1) * (j1 - j0 + 1) * static_cast<double>(cell->ops.size());
    // Written as a negated comparison so that a NaN count also gives no picture.
    if (!(paintings <= static_cast<double>(kMaxTilePaintings))) {
        return nullptr;
    }

    std::vector<agg::path_storage> shapes;
    shapes.reserve(cell->ops.size());
    for (const XPDFTilingCell::Op &op : cell->ops) {
        // Each path is converted once and reused for every tile.
        shapes.push_back(AGGPathFromGfxPath(op.path.get(), 0));
    }
    canvas.willWriteAll(r);
    const agg::trans_affine base = agg.transformCTM();
    for (double j = j0; j <= j1; ++j) {
        for (double i = i0; i <= i1; ++i) {
            for (size_t k = 0; k < cell->ops.size(); ++k) {
                const XPDFTilingCell::Op &op = cell->ops[k];
                const agg::trans_affine opMatrix(op.ctm[0], op.ctm[1], op.ctm[2], op.ctm[3], op.ctm[4], op.ctm[5]);
                // Composed in AGG's order: a cell point goes through the op's own CTM, is shifted
                // by the tile's step, is mapped to the page, then goes through the canvas's base
                // matrix.
                agg::trans_affine m = opMatrix;
                m *= agg::trans_affine_translation(i * xStep, j * yStep);
                m *= toPage;
                m *= base;
                agg.setTransformCTM(m);
                // The square root of the determinant is the matrix's mean scale in pixels per cell
                // unit; a degenerate matrix paints nothing for this op.
                const double pixelsPerUnit = std::sqrt(std::fabs(m.determinant()));
                if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) {
                    continue;
                }
                // A paint the op does not use gets alpha 0, so an op with neither fill nor stroke
                // is stroked invisibly and leaves no mark.
                agg.setFillColor(canvasColour(cell->uncoloured ? fill.colour : op.fillRGB, op.fill ? op.fillOpacity : 0));
                agg.setStrokeColor(canvasColour(cell->uncoloured ? fill.colour : op.strokeRGB, op.stroke ? op.strokeOpacity : 0));
                // A hairline (width 0, or thinner than the picture's pixel)
                // is drawn a pixel wide, as a viewer draws it.
                agg.setLineWidth(std::max(op.lineWidth, 1.0 / pixelsPerUnit));
                agg.setLineCap(capOf(op.lineCap));
                agg.setLineJoin(joinOf(op.lineJoin));
                agg.resetPath();
                agg.addPath(shapes[k]);
                agg.drawPath(op.fill && op.stroke ? Agg2D::FillAndStroke : op.fill ? Agg2D::FillOnly : Agg2D::StrokeOnly, op.evenOdd);
            }
        }
    }
    // Restores the matrix so that later drawing on the canvas is not left shifted by the last
    // tile.
    agg.setTransformCTM(base);

    WzRect crop = canvas.pixelRect(r);
    WzRect visible = WzRectZero;
    // A crop with no visible pixels means nothing was painted.
    if (crop.size.width <= 0 || !canvas.visiblePixels(crop, &visible)) {
        return nullptr;
    }
    r = XPDFImageKitCanvas::PartOfPageRect(r, crop, visible);
    crop = visible;
    // The rectangle is flipped to y downwards within the page: with a page height of 792, a
    // rectangle at y 100 of height 50 is reported at y 642.
    if (clipRect) {
        *clipRect = WzRect{{r.origin.x, page.size.height - r.origin.y - r.size.height}, r.size};
    }
    return canvas.writePNG(crop, true, ImageKitNewFilePath(folder, key, "Pattern", "Pattern", "PNG"));
}
