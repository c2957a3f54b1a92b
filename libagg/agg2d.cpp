// Canvas state: construction, buffer attachment, clearing, the clip box,
// settings, the current transformation and the basic path operations.
#include "agg2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "agg_trans_viewport.h"

namespace
{
    // Gamma table of the main rasterizer: coverage raised to the anti-alias
    // gamma, scaled by the master alpha and limited to full coverage.
    struct MasterAlphaGamma
    {
        // Master alpha scales every coverage value the rasterizer produces, so 0.5 halves the
        // opacity of all that is drawn.
        double alpha;
        double gamma;
        double operator()(double x) const
        {
            // Example: x 0.25 with gamma 0.5 and alpha 1 gives 0.5; x 0.5 with gamma 1 and alpha 3
            // gives 1.5, which is limited to 1.
            double v = std::pow(x, gamma) * alpha;
            if (!(v > 0.0))
                return 0.0;  // negative or NaN products give no coverage
            return v > 1.0 ? 1.0 : v;
        }
    };

    // The rasterizer works in 1/256 pixel units inside an int: a box value
    // is limited to that range and rounded, half away from zero, to the
    // nearest 1/256 of a pixel.
    double rasterizerCoordinate(double v)
    {
        // INT_MAX / 512 is 4,194,303 pixels; times 256 that is about 1.07e9, leaving headroom
        // under INT_MAX.
        const double limit = double(std::numeric_limits<int>::max() / 512);
        if (std::isnan(v))
            return 0.0;
        v = std::max(-limit, std::min(limit, v));
        // Example: 10.3 times 256 is 2636.8, rounded to 2637, giving 10.30078125.
        return agg::iround(v * 256.0) / 256.0;
    }
}

// Device pixels are ints; values past the int range would make the
// truncation undefined, so they are limited first.
int Agg2D::truncatePixel(double v)
{
    // The limit is half the int range: NaN gives 0, 1e20 becomes 1,073,741,823, and -2.7 truncates
    // to -2.
    const double limit = double(std::numeric_limits<int>::max() / 2);
    if (std::isnan(v))
        return 0;
    return int(std::max(-limit, std::min(limit, v)));
}

// The buffer is only referenced; the caller keeps the pixels alive as long as the image uses them.
Agg2D::Image::Image(unsigned char* buf, unsigned width, unsigned height, int stride)
    : renBuf(buf, width, height, stride)
{
}

void Agg2D::Image::attach(unsigned char* buf, unsigned width, unsigned height, int stride)
{
    renBuf.attach(buf, width, height, stride);
    // The owner's hints describe the previous pixels, so attaching clears them.
    grey = false;
    greyColours = false;
    sparse = false;
}

void Agg2D::Image::attachGrey(unsigned char* buf, unsigned width, unsigned height, int stride)
{
    renBuf.attach(buf, width, height, stride);
    // A grey picture is one byte a pixel, so the four-byte hints are cleared for it as well.
    grey = true;
    greyColours = false;
    sparse = false;
}

// Calls f on the R, G, B of every pixel with the pixel's alpha.
template<class F>
static void forEachColourChannel(agg::rendering_buffer& rbuf, F f)
{
    for (unsigned y = 0; y < rbuf.height(); ++y)
    {
        agg::int8u* p = rbuf.row_ptr(int(y));
        // Pixels are four bytes with alpha last; each of R, G and B is replaced with f(channel,
        // alpha).
        for (unsigned x = 0; x < rbuf.width(); ++x, p += 4)
            for (int i = 0; i < 3; ++i)
                p[i] = f(p[i], p[3]);
    }
}

void Agg2D::Image::premultiply()
{
    if (grey)
        return;
    forEachColourChannel(renBuf, [](unsigned c, unsigned a) {
        // This rounds c * a / 255 without a division: c 200 and a 128 give t = 25728, then (25728
        // + 100) >> 8 = 100.
        unsigned t = c * a + 128;
        return agg::int8u((t + (t >> 8)) >> 8);
    });
}

void Agg2D::Image::demultiply()
{
    if (grey)
        return;
    // An opaque pixel is its own plain colour and a clear one is black:
    // only the others are divided (a page-sized gradient is opaque almost
    // everywhere, and three divisions a pixel cost more than drawing it).
    for (unsigned y = 0; y < renBuf.height(); ++y)
    {
        agg::int8u* p = renBuf.row_ptr(int(y));
        for (unsigned x = 0; x < renBuf.width(); ++x, p += 4)
        {
            const unsigned a = p[3];
            if (a == 255)
                continue;
            for (int i = 0; i < 3; ++i)
            {
                const unsigned c = p[i];
                // A zero colour or zero alpha gives 0, and a channel at or above alpha saturates
                // to 255. Otherwise the division rounds: c 100 and a 128 give (64 + 25500) / 128 =
                // 199.
                p[i] = c * a == 0 ? 0 : c >= a ? 255 : agg::int8u((a / 2 + c * 255) / a);
            }
        }
    }
}

// Several members refer to others: the pixel formats to m_rbuf, the renderers to the formats, and
// the converters to m_path and m_transform. They rely on their declaration order in the header,
// which this list follows.
Agg2D::Agg2D()
    : m_rbuf(),
      m_pixFormat(m_rbuf),
      m_pixFormatComp(m_rbuf),
      m_pixFormatPre(m_rbuf),
      m_pixFormatCompPre(m_rbuf),
      m_renBase(m_pixFormat),
      m_renBaseComp(m_pixFormatComp),
      m_renBasePre(m_pixFormatPre),
      m_renBaseCompPre(m_pixFormatCompPre),
      m_renSolid(m_renBase),
      m_renSolidComp(m_renBaseComp),
      m_allocator(),
      m_clipBox(0, 0, 0, 0),
      m_blendMode(BlendAlpha),
      m_imageBlendMode(BlendDst),
      m_imageBlendColor(0, 0, 0, 255),
      m_scanline(),
      m_rasterizer(),
      m_masterAlpha(1.0),
      m_antiAliasGamma(1.0),
      m_fillColor(255, 255, 255, 255),
      m_strokeColor(0, 0, 0, 255),
      m_fillGradient(),
      m_strokeGradient(),
      m_lineCap(CapRound),
      m_lineJoin(JoinRound),
      m_fillGradientFlag(0),
      m_strokeGradientFlag(0),
      m_fillGradientMatrix(),
      m_strokeGradientMatrix(),
      m_fillGradientD1(0.0),
      m_strokeGradientD1(0.0),
      m_fillGradientD2(100.0),
      m_strokeGradientD2(100.0),
      m_textAngle(0.0),
      m_textAlignX(AlignLeft),
      m_textAlignY(AlignBottom),
      m_textHints(true),
      m_fontHeight(0.0),
      m_fontCacheType(RasterFontCache),
      m_imageFilter(Bilinear),
      m_imageResample(ResampleAlways),
      m_imageFilterLut(agg::image_filter_bilinear(), true),
      m_fillGradientInterpolator(m_fillGradientMatrix),
      m_strokeGradientInterpolator(m_strokeGradientMatrix),
      m_linearGradientFunction(1.0),
      m_radialGradientFunction(),
      m_lineWidth(1.0),
      m_evenOddFlag(false),
      m_transform(),
      m_deviceTransform(m_transform),
      m_path(),
      m_convCurve(m_path),
      m_pathTransform(m_convCurve, m_deviceTransform),
      m_convStroke(m_convCurve),
      m_strokeTransform(m_convStroke, m_deviceTransform),
      m_convDash(m_convCurve),
      m_convDashStroke(m_convDash),
      m_dashStrokeTransform(m_convDashStroke, m_deviceTransform),
      m_hasDashes(false),
      m_clipBoundingBox(0, 0, 0, 0),
      m_clipRasterizer(),
      m_clipRegion(new ScanlineStorage),
      m_hasClipRegion(false),
      m_fontEngine(new FontEngine),
      m_fontCacheManager(new FontCacheManager(*m_fontEngine, 32)),
      m_fontLoaded(false)
{
    // The compositing formats start in source-over; attach later sets them to BlendAlpha.
    m_pixFormatComp.comp_op(BlendSrcOver);
    m_pixFormatCompPre.comp_op(BlendSrcOver);
    m_convStroke.width(m_lineWidth);
    m_convDashStroke.width(m_lineWidth);
    m_convStroke.line_cap(agg::line_cap_e(m_lineCap));
    m_convDashStroke.line_cap(agg::line_cap_e(m_lineCap));
    m_convStroke.line_join(agg::line_join_e(m_lineJoin));
    m_convDashStroke.line_join(agg::line_join_e(m_lineJoin));
    // Filling starts as non-zero winding until setFillEvenOdd changes it.
    m_rasterizer.filling_rule(agg::fill_non_zero);
    // Nothing can be drawn before a buffer is attached; the box keeps the
    // rasterizer's integers in range meanwhile.
    m_rasterizer.clip_box(0, 0, 0, 0);
}

Agg2D::~Agg2D() = default;

void Agg2D::attach(unsigned char* buf, unsigned width, unsigned height, int stride)
{
    // Each attach returns the canvas to its defaults. Every renderer's clip covers the new buffer,
    // and the transform, stroke, colours, alignment, filter, alpha, gamma and blend mode are
    // reset, so settings from the previous buffer do not carry over.
    m_rbuf.attach(buf, width, height, stride);

    m_renBase.reset_clipping(true);
    m_renBaseComp.reset_clipping(true);
    m_renBasePre.reset_clipping(true);
    m_renBaseCompPre.reset_clipping(true);

    resetTransformCTM();
    setLineWidth(1.0);
    setStrokeColor(0, 0, 0, 255);
    setFillColor(255, 255, 255, 255);
    setTextAlignment(AlignLeft, AlignBottom);
    // The box is in device pixels and covers the whole buffer, for the renderers and the
    // rasterizer alike.
    setClipBox(0, 0, width, height);
    setLineCap(CapRound);
    setLineJoin(JoinRound);
    m_fontEngine->flip_y(false);
    setImageFilter(Bilinear);
    // The constructor starts with ResampleAlways, but an attached canvas does not resample images
    // until told to.
    m_imageResample = NoResample;
    m_masterAlpha = 1.0;
    m_antiAliasGamma = 1.0;
    m_blendMode = BlendAlpha;
    m_pixFormatComp.comp_op(BlendAlpha);
    m_pixFormatCompPre.comp_op(BlendAlpha);
    // The gamma table is rebuilt here, so it reflects the reset alpha of 1 and gamma of 1.
    updateRasterizerGamma();
    // The clip's bounding box starts as the whole buffer.
    m_clipBoundingBox = RectD(0, 0, width, height);
}

void Agg2D::attachBuffer(unsigned char* buf, unsigned width, unsigned height, int stride)
{
    attach(buf, width, height, stride);
}

void Agg2D::attach(Image& img)
{
    if (img.grey)
        return;  // a canvas is four bytes a pixel
    attach(img.renBuf.buf(), img.renBuf.width(), img.renBuf.height(), img.renBuf.stride());
}

void Agg2D::attachImage(Image& img)
{
    attach(img);
}

void Agg2D::clearAll(Color c)
{
    // This clears the whole buffer, not only the clip box; the sRGB colour is converted to linear
    // on the way.
    m_renBase.clear(LinearColor(c));
}

void Agg2D::clearAll(unsigned r, unsigned g, unsigned b, unsigned a)
{
    clearAll(Color(r, g, b, a));
}

void Agg2D::clearClipBox(Color c)
{
    const RectI& cb = m_renBase.clip_box();
    // Only the pixels inside the renderer's integer clip box are overwritten, with no blending.
    m_renBase.copy_bar(cb.x1, cb.y1, cb.x2, cb.y2, LinearColor(c));
}

void Agg2D::clearClipBox(unsigned r, unsigned g, unsigned b, unsigned a)
{
    clearClipBox(Color(r, g, b, a));
}

void Agg2D::setClipBox(double x1, double y1, double x2, double y2)
{
    // The unrounded box is kept for clipBox(). The renderers get truncated whole pixels, and the
    // rasterizer gets the box rounded to 1/256 pixel. So an edge of 10.7 clips at pixel 10 for the
    // renderers but at 10.69921875 for the rasterizer.
    m_clipBox = RectD(x1, y1, x2, y2);
    int rx1 = truncatePixel(x1);
    int ry1 = truncatePixel(y1);
    int rx2 = truncatePixel(x2);
    int ry2 = truncatePixel(y2);
    m_renBase.clip_box(rx1, ry1, rx2, ry2);
    m_renBaseComp.clip_box(rx1, ry1, rx2, ry2);
    m_renBasePre.clip_box(rx1, ry1, rx2, ry2);
    m_renBaseCompPre.clip_box(rx1, ry1, rx2, ry2);
    m_rasterizer.clip_box(rasterizerCoordinate(x1), rasterizerCoordinate(y1),
                          rasterizerCoordinate(x2), rasterizerCoordinate(y2));
}

Agg2D::RectD Agg2D::clipBox() const
{
    return m_clipBox;
}

bool Agg2D::inBox(double x, double y) const
{
    // The point is in world units and goes through the CTM first; the truncated pixel is then
    // tested against the base renderer's clip box.
    m_transform.transform(&x, &y);
    return m_renBase.inbox(truncatePixel(x), truncatePixel(y));
}

void Agg2D::setBlendMode(BlendMode m)
{
    // Modes past the compositing table have no operation to index.
    if (int(m) < 0 || int(m) > int(BlendAlpha))
        return;
    m_blendMode = m;
    // The compositing formats index their operation by the mode number; the plain alpha formats
    // are not changed.
    m_pixFormatComp.comp_op(unsigned(m));
    m_pixFormatCompPre.comp_op(unsigned(m));
}

void Agg2D::setImageBlendColor(unsigned r, unsigned g, unsigned b, unsigned a)
{
    m_imageBlendColor = Color(r, g, b, a);
}

void Agg2D::setMasterAlpha(double a)
{
    // Master alpha and gamma take effect only through the rasterizer's gamma table, so the table
    // is rebuilt here.
    m_masterAlpha = a;
    updateRasterizerGamma();
}

void Agg2D::setAntiAliasGamma(double g)
{
    m_antiAliasGamma = g;
    updateRasterizerGamma();
}

void Agg2D::updateRasterizerGamma()
{
    // The functor is evaluated into the rasterizer's table at this point, so later changes to the
    // two fields do nothing until this runs again.
    m_rasterizer.gamma(MasterAlphaGamma{m_masterAlpha, m_antiAliasGamma});
}

void Agg2D::setFillEvenOdd(bool evenOdd)
{
    m_evenOddFlag = evenOdd;
    // The flag is kept alongside the rasterizer's rule so fillEvenOdd can report it.
    m_rasterizer.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
}

void Agg2D::setLineWidth(double w)
{
    m_lineWidth = w;
    // Both the plain and the dashed stroker get the width, so turning dashing on or off keeps it.
    m_convStroke.width(w);
    m_convDashStroke.width(w);
}

void Agg2D::setLineCap(LineCap cap)
{
    m_lineCap = cap;
    m_convStroke.line_cap(agg::line_cap_e(cap));
    m_convDashStroke.line_cap(agg::line_cap_e(cap));
}

void Agg2D::setLineJoin(LineJoin join)
{
    m_lineJoin = join;
    m_convStroke.line_join(agg::line_join_e(join));
    m_convDashStroke.line_join(agg::line_join_e(join));
}

void Agg2D::addLineDash(double dash, double gap)
{
    // Dashes accumulate until removeAllLineDashes; m_hasDashes records that at least one is set.
    m_convDash.add_dash(dash, gap);
    m_hasDashes = true;
}

void Agg2D::setLineDash(double dash, double gap)
{
    // Any earlier pattern is replaced with a single dash and gap.
    removeAllLineDashes();
    addLineDash(dash, gap);
}

void Agg2D::removeAllLineDashes()
{
    m_convDash.remove_all_dashes();
    m_hasDashes = false;
}

void Agg2D::setImageFilter(ImageFilter f)
{
    // The weight table is rebuilt now, normalised, so each filter change costs one table build.
    m_imageFilter = f;
    switch (f)
    {
    case Bilinear: m_imageFilterLut.calculate(agg::image_filter_bilinear(), true); break;
    case Hanning: m_imageFilterLut.calculate(agg::image_filter_hanning(), true); break;
    case Hermite: m_imageFilterLut.calculate(agg::image_filter_hermite(), true); break;
    case Quadric: m_imageFilterLut.calculate(agg::image_filter_quadric(), true); break;
    case Bicubic: m_imageFilterLut.calculate(agg::image_filter_bicubic(), true); break;
    case Catrom: m_imageFilterLut.calculate(agg::image_filter_catrom(), true); break;
    case Spline16: m_imageFilterLut.calculate(agg::image_filter_spline16(), true); break;
    case Spline36: m_imageFilterLut.calculate(agg::image_filter_spline36(), true); break;
    case Blackman144: m_imageFilterLut.calculate(agg::image_filter_blackman(6.0), true); break;
    default: break;  // nearest pixel and unknown values keep the table
    }
}

void Agg2D::refreshApproximationScale()
{
    // The curve and stroke converters need a finer approximation as the CTM enlarges. The scale is
    // twice the device length of one world unit, so a scale of 3 gives 6.
    double scale = 2.0 * worldToScreen(1.0);
    m_convCurve.approximation_scale(scale);
    m_convStroke.approximation_scale(scale);
    m_convDashStroke.approximation_scale(scale);
}

void Agg2D::resetTransformCTM()
{
    m_transform.reset();
    // Every transform change ends by refreshing the approximation scale.
    refreshApproximationScale();
}

void Agg2D::setTransformCTM(const Matrix& m)
{
    setTransformCTM(agg::trans_affine(m.sx, m.shy, m.shx, m.sy, m.tx, m.ty));
}

void Agg2D::setTransformCTM(const agg::trans_affine& m)
{
    m_transform = m;
    refreshApproximationScale();
}

void Agg2D::concatTransformCTM(const agg::trans_affine& m)
{
    // premultiply applies m before the current CTM, so m acts in the current user space. For
    // example, translate(10, 0) after scale(2) moves 20 device units.
    m_transform.premultiply(m);
    refreshApproximationScale();
}

void Agg2D::concatTransformCTM(const Matrix& m)
{
    concatTransformCTM(agg::trans_affine(m.sx, m.shy, m.shx, m.sy, m.tx, m.ty));
}

void Agg2D::multiplyTransformCTM(const agg::trans_affine& m)
{
    concatTransformCTM(m);
}

void Agg2D::rotateTransformCTM(double angle)
{
    concatTransformCTM(agg::trans_affine_rotation(angle));
}

void Agg2D::skewTransformCTM(double ax, double ay)
{
    concatTransformCTM(agg::trans_affine_skewing(ax, ay));
}

void Agg2D::translateTransformCTM(double dx, double dy)
{
    concatTransformCTM(agg::trans_affine_translation(dx, dy));
}

void Agg2D::scaleTransformCTM(double sx, double sy)
{
    concatTransformCTM(agg::trans_affine_scaling(sx, sy));
}

void Agg2D::parallelogramTransformCTM(double x1, double y1, double x2, double y2,
                                      const double* parl)
{
    agg::trans_affine t;
    // rect_to_parl maps the rectangle onto the parallelogram given by the three points (six
    // doubles) in parl.
    t.rect_to_parl(x1, y1, x2, y2, parl);
    concatTransformCTM(t);
}

void Agg2D::setViewport(double worldX1, double worldY1, double worldX2, double worldY2,
                        double screenX1, double screenY1, double screenX2, double screenY2,
                        ViewportOption opt)
{
    // The rows follow the nine aligned options, XMinYMin to XMaxYMax in order, as x and y
    // fractions for the meet rule.
    static const double kAlign[9][2] = {{0, 0},   {0.5, 0},   {1, 0},
                                        {0, 0.5}, {0.5, 0.5}, {1, 0.5},
                                        {0, 1},   {0.5, 1},   {1, 1}};
    agg::trans_viewport vp;
    int option = int(opt);
    // Anisotropic, or any value outside 1 to 9, stretches the world box to the screen box.
    if (option >= 1 && option <= 9)
        vp.preserve_aspect_ratio(kAlign[option - 1][0], kAlign[option - 1][1],
                                 agg::aspect_ratio_meet);
    else
        vp.preserve_aspect_ratio(0.0, 0.0, agg::aspect_ratio_stretch);
    vp.world_viewport(worldX1, worldY1, worldX2, worldY2);
    vp.device_viewport(screenX1, screenY1, screenX2, screenY2);
    // The viewport is combined with the current CTM rather than replacing it.
    concatTransformCTM(vp.to_affine());
}

Agg2D::Matrix Agg2D::matrixCTM() const
{
    Matrix m;
    m.sx = m_transform.sx;
    m.shy = m_transform.shy;
    m.shx = m_transform.shx;
    m.sy = m_transform.sy;
    m.tx = m_transform.tx;
    m.ty = m_transform.ty;
    return m;
}

void Agg2D::worldToScreen(double& x, double& y) const
{
    m_transform.transform(&x, &y);
}

void Agg2D::screenToWorld(double& x, double& y) const
{
    m_transform.inverse_transform(&x, &y);
}

double Agg2D::worldToScreen(double scalar) const
{
    double x1 = 0, y1 = 0, x2 = scalar, y2 = scalar;
    worldToScreen(x1, y1);
    worldToScreen(x2, y2);
    // The scalar is measured along the diagonal, and translation cancels in the difference. Times
    // 1/sqrt 2, the result is the root mean square of the two axis scales: a plain scale of 2 maps
    // 1 to 2.
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) * 0.7071068;
}

double Agg2D::screenToWorld(double scalar) const
{
    double x1 = 0, y1 = 0, x2 = scalar, y2 = scalar;
    screenToWorld(x1, y1);
    screenToWorld(x2, y2);
    // The same measure through the inverse CTM, so a plain scale of 2 maps 1 to 0.5.
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) * 0.7071068;
}

void Agg2D::alignPoint(double& x, double& y) const
{
    worldToScreen(x, y);
    // The point snaps to the centre of its device pixel (3.9 becomes 3.5) before going back to
    // world units.
    x = std::floor(x) + 0.5;
    y = std::floor(y) + 0.5;
    screenToWorld(x, y);
}

void Agg2D::resetPath()
{
    // Only the path is emptied; the transform, colours and clip stay.
    m_path.remove_all();
}

void Agg2D::moveTo(double x, double y)
{
    // Coordinates are in world units; the CTM is applied only when the path is read through the
    // transform converters.
    m_path.move_to(x, y);
}

void Agg2D::lineTo(double x, double y)
{
    m_path.line_to(x, y);
}

void Agg2D::setTextAlignment(TextAlignment alignX, TextAlignment alignY)
{
    // Alignment is only stored here; after attach the pair is left and bottom.
    m_textAlignX = alignX;
    m_textAlignY = alignY;
}
