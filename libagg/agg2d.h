// Agg2D: the drawing canvas over a caller-owned RGBA buffer, with AGG as its
// engine.  Pixels are premultiplied R, G, B, A bytes of linear colour; colour
// arguments are 8-bit sRGB and are converted before they reach the buffer.
#ifndef WZ_AGG2D_H
#define WZ_AGG2D_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "agg_basics.h"
#include "agg_color_rgba.h"
#include "agg_conv_curve.h"
#include "agg_conv_dash.h"
#include "agg_conv_stroke.h"
#include "agg_conv_transform.h"
#include "agg_image_filters.h"
#include "agg_path_storage.h"
#include "agg_pixfmt_rgba.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_storage_aa.h"
#include "agg_scanline_u.h"
#include "agg_span_allocator.h"
#include "agg_span_gradient.h"
#include "agg_span_interpolator_linear.h"
#include "agg_trans_affine.h"

#include "agg2d_curve.h"
#include "agg2d_device_transform.h"
#include "agg2d_font_engine.h"
#include "agg2d_font_measure.h"

namespace agg
{
    // Linear gradient function of the canvas.  With a factor k of 0 or more
    // the distance is k * x + (1 - k) * y; with a negative k it is
    // (1 + k) * y - k * (d2 - x).  The canvas always uses k = 1 (the x
    // coordinate of gradient space).
    class gradient_linear
    {
    public:
        gradient_linear(double factor = 1.0) : m_factor(factor) {}
        void factor(double k) { m_factor = k; }
        double factor() const { return m_factor; }

        // The result is limited to +-(2^23 - 1): AGG's span multiplies it by
        // the 256 table entries in an int.
        int calculate(int x, int y, int d2) const
        {
            const double limit = double((1 << 23) - 1);
            const double d = m_factor >= 0.0 ? m_factor * x + (1.0 - m_factor) * y
                                             : (1.0 + m_factor) * y - m_factor * (double(d2) - x);
            return iround(d < -limit ? -limit : (d > limit ? limit : d));
        }

    private:
        double m_factor;
    };
}

// Converts UTF-8 text into a new array of UTF-16 units ending with a zero
// unit (released by the caller with free).  Returns the number of units,
// -1 for no text, -2 when memory runs out.  Decoding stops, keeping what was
// decoded, at an invalid lead byte or a character cut short by the end.
int agg_utf8_to_utf16(const char* utf8, uint16_t** out);

class Agg2D
{
public:
    typedef agg::rgba8T<agg::sRGB> Color;      // argument colours (sRGB)
    typedef agg::rgba8T<agg::linear> LinearColor;  // buffer and tables
    typedef agg::rect_base<double> RectD;
    typedef agg::rect_base<int> RectI;
    typedef agg::point_base<double> PointD;
    typedef agg::order_rgba ComponentOrder;

    typedef agg::blender_rgba<LinearColor, ComponentOrder> Blender;
    typedef agg::comp_op_adaptor_rgba<LinearColor, ComponentOrder> BlenderComp;
    typedef agg::blender_rgba_pre<LinearColor, ComponentOrder> BlenderPre;
    typedef agg::comp_op_adaptor_rgba_pre<LinearColor, ComponentOrder> BlenderCompPre;

    typedef agg::pixfmt_alpha_blend_rgba<Blender, agg::rendering_buffer> PixFormat;
    typedef agg::pixfmt_custom_blend_rgba<BlenderComp, agg::rendering_buffer> PixFormatComp;
    typedef agg::pixfmt_alpha_blend_rgba<BlenderPre, agg::rendering_buffer> PixFormatPre;
    typedef agg::pixfmt_custom_blend_rgba<BlenderCompPre, agg::rendering_buffer> PixFormatCompPre;

    typedef agg::renderer_base<PixFormat> RendererBase;
    typedef agg::renderer_base<PixFormatComp> RendererBaseComp;
    typedef agg::renderer_base<PixFormatPre> RendererBasePre;
    typedef agg::renderer_base<PixFormatCompPre> RendererBaseCompPre;

    typedef agg::renderer_scanline_aa_solid<RendererBase> RendererSolid;
    typedef agg::renderer_scanline_aa_solid<RendererBaseComp> RendererSolidComp;

    typedef agg::span_allocator<LinearColor> SpanAllocator;
    typedef agg::pod_auto_array<LinearColor, 256> GradientArray;
    typedef agg::span_interpolator_linear<agg::trans_affine, 8u> Interpolator;
    typedef agg::span_gradient<LinearColor, Interpolator, agg::gradient_linear, GradientArray>
        LinearGradientSpan;
    typedef agg::span_gradient<LinearColor, Interpolator, agg::gradient_circle, GradientArray>
        RadialGradientSpan;

    typedef agg::path_base<agg::vertex_block_storage<double, 8u, 256u> > PathStorage;
    // Curves are flattened by AGG's subdividers with a bounded amount of
    // work (Agg2DCurve).
    typedef agg::conv_curve<PathStorage, Agg2DCurve<agg::curve3>, Agg2DCurve<agg::curve4> >
        ConvCurve;
    // Paths reach the rasterizers through the CTM with their coordinates
    // kept clippable (Agg2DDeviceTransform).
    typedef agg::conv_transform<ConvCurve, Agg2DDeviceTransform> PathTransform;
    typedef agg::conv_stroke<ConvCurve> ConvStroke;
    typedef agg::conv_transform<ConvStroke, Agg2DDeviceTransform> StrokeTransform;
    typedef agg::conv_dash<ConvCurve> ConvDash;
    typedef agg::conv_stroke<ConvDash> ConvDashStroke;
    typedef agg::conv_transform<ConvDashStroke, Agg2DDeviceTransform> DashStrokeTransform;

    // Shapes are clipped in double precision before they are turned into
    // the rasterizer's 24.8 fixed-point integers, so that coordinates far
    // outside the int range (sloppy "whole page" clip paths under a large
    // scale) keep their geometry instead of wrapping around.
    typedef agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> RasterizerScanline;
    typedef agg::scanline_u8 Scanline;
    typedef agg::scanline_storage_aa<agg::int8u> ScanlineStorage;

    typedef Agg2DFontEngine FontEngine;
    typedef agg::font_cache_manager<FontEngine> FontCacheManager;

    enum LineJoin
    {
        JoinMiter = agg::miter_join,
        JoinMiterRevert = agg::miter_join_revert,
        JoinRound = agg::round_join,
        JoinBevel = agg::bevel_join,
        JoinMiterRound = agg::miter_join_round
    };

    enum LineCap
    {
        CapButt = agg::butt_cap,
        CapSquare = agg::square_cap,
        CapRound = agg::round_cap
    };

    enum TextAlignment
    {
        AlignLeft = 0,
        AlignRight = 1,
        AlignCenter = 2,
        AlignBaseline = AlignLeft,
        AlignTop = AlignRight,
        AlignBottom = AlignLeft
    };

    enum DrawPathFlag
    {
        FillOnly = 0,
        StrokeOnly = 1,
        FillAndStroke = 2,
        FillWithLineColor = 3
    };

    enum ViewportOption
    {
        Anisotropic = 0,
        XMinYMin, XMidYMin, XMaxYMin,
        XMinYMid, XMidYMid, XMaxYMid,
        XMinYMax, XMidYMax, XMaxYMax
    };

    enum ImageFilter
    {
        NoFilter = 0,
        Bilinear, Hanning, Hermite, Quadric, Bicubic, Catrom, Spline16, Spline36, Blackman144
    };

    enum ImageResample
    {
        NoResample = 0,
        ResampleOnZoomOut = 1,
        ResampleAlways = 2
    };

    enum FontCacheType
    {
        RasterFontCache = 0,
        VectorFontCache = 1,
        // For measuring only: sizes and advance widths exactly as
        // RasterFontCache, read by Agg2DFontMeasure, which loads each glyph
        // but renders nothing and reads the font file without mapping it.
        // drawText draws nothing with it and textBBbox gives 0.
        MeasureFontCache = 2
    };

    enum BlendMode
    {
        BlendClear = 0, BlendSrc, BlendDst, BlendSrcOver, BlendDstOver, BlendSrcIn,
        BlendDstIn, BlendSrcOut, BlendDstOut, BlendSrcAtop, BlendDstAtop, BlendXor,
        BlendAdd, BlendMultiply, BlendScreen, BlendOverlay, BlendDarken, BlendLighten,
        BlendColorDodge, BlendColorBurn, BlendHardLight, BlendSoftLight, BlendDifference,
        BlendExclusion,
        BlendAlpha = 24
    };

    enum Direction
    {
        CW = 0,
        CCW = 1
    };

    enum FillRule
    {
        FillNonZero = 0,
        FillEvenOdd = 1
    };

    // Scan-line Boolean operation codes, in AGG's numbering.
    enum SBoolType
    {
        SBoolOr = 0, SBoolAnd, SBoolXor, SBoolXorSaddle, SBoolXorAbsDiff, SBoolAMinusB,
        SBoolBMinusA
    };

    enum GradientDrawingOptions
    {
        GradientDrawDefault = 0
    };

    struct Matrix
    {
        double sx = 1, shy = 0, shx = 0, sy = 1, tx = 0, ty = 0;
    };

    // A rendering buffer over caller-owned pixels in the canvas's layout,
    // or (`grey`) of one byte a pixel, an opaque grey picture, which is
    // drawn as its pixels (g, g, g, 255) would be: a quarter of the memory,
    // and bilinear filtering of one channel instead of four.
    struct Image
    {
        agg::rendering_buffer renBuf;
        bool grey = false;
        // Four bytes a pixel whose red, green and blue are equal (set by the
        // owner after attach): resampled, only red and alpha are worked out.
        bool greyColours = false;
        // Most pixels transparent (a stencil mask of any colour, averaged
        // or not; set by the owner after attach): resampled, the points
        // whose filter reads only transparent pixels are not summed.
        bool sparse = false;

        Image() {}
        Image(unsigned char* buf, unsigned width, unsigned height, int stride);
        void attach(unsigned char* buf, unsigned width, unsigned height, int stride);
        void attachGrey(unsigned char* buf, unsigned width, unsigned height, int stride);
        int width() const { return int(renBuf.width()); }
        int height() const { return int(renBuf.height()); }
        // Both leave a grey picture as it is (it is opaque).
        void premultiply();
        void demultiply();
    };

    Agg2D();
    ~Agg2D();
    Agg2D(const Agg2D&) = delete;
    Agg2D& operator=(const Agg2D&) = delete;

    // Buffer attachment
    void attach(unsigned char* buf, unsigned width, unsigned height, int stride);
    void attachBuffer(unsigned char* buf, unsigned width, unsigned height, int stride);
    void attach(Image& img);
    void attachImage(Image& img);

    // Clearing and the clip box
    void clearAll(Color c);
    void clearAll(unsigned r, unsigned g, unsigned b, unsigned a = 255);
    void clearClipBox(Color c);
    void clearClipBox(unsigned r, unsigned g, unsigned b, unsigned a = 255);
    void setClipBox(double x1, double y1, double x2, double y2);
    RectD clipBox() const;
    bool inBox(double x, double y) const;

    // Settings
    void setBlendMode(BlendMode m);
    BlendMode blendMode() const { return m_blendMode; }
    void setImageBlendMode(BlendMode m) { m_imageBlendMode = m; }
    BlendMode imageBlendMode() const { return m_imageBlendMode; }
    void setImageBlendColor(Color c) { m_imageBlendColor = c; }
    void setImageBlendColor(unsigned r, unsigned g, unsigned b, unsigned a = 255);
    Color imageBlendColor() const { return m_imageBlendColor; }
    void setMasterAlpha(double a);
    double masterAlpha() const { return m_masterAlpha; }
    void setAntiAliasGamma(double g);
    double antiAliasGamma() const { return m_antiAliasGamma; }
    void setFillEvenOdd(bool evenOdd);
    bool fillEvenOdd() const { return m_evenOddFlag; }
    void setLineWidth(double w);
    double lineWidth() const { return m_lineWidth; }
    void setLineCap(LineCap cap);
    LineCap lineCap() const { return m_lineCap; }
    void setLineJoin(LineJoin join);
    LineJoin lineJoin() const { return m_lineJoin; }
    void addLineDash(double dash, double gap);
    void setLineDash(double dash, double gap);
    void removeAllLineDashes();
    void setImageFilter(ImageFilter f);
    ImageFilter imageFilter() const { return m_imageFilter; }
    void setImageResample(ImageResample r) { m_imageResample = r; }
    ImageResample imageResample() const { return m_imageResample; }
    void updateRasterizerGamma();

    // Colours and gradients
    void setFillColor(Color c);
    void setFillColor(unsigned r, unsigned g, unsigned b, unsigned a = 255);
    void setFillColorTransparent();
    void setStrokeColor(Color c);
    void setStrokeColor(unsigned r, unsigned g, unsigned b, unsigned a = 255);
    void setStrokeColorTransparent();
    Color fillColor() const { return m_fillColor; }
    Color strokeColor() const { return m_strokeColor; }
    void setFillColorLinearGradient(double x1, double y1, double x2, double y2, Color c1,
                                    Color c2, double profile = 1.0);
    void setStrokeColorLinearGradient(double x1, double y1, double x2, double y2, Color c1,
                                      Color c2, double profile = 1.0);
    void setFillColorRadialGradient(double x, double y, double r, Color c1, Color c2,
                                    double profile = 1.0);
    void setStrokeColorRadialGradient(double x, double y, double r, Color c1, Color c2,
                                      double profile = 1.0);
    void setFillColorRadialGradient(double x, double y, double r, Color c1, Color c2, Color c3);
    void setStrokeColorRadialGradient(double x, double y, double r, Color c1, Color c2, Color c3);
    void setFillColorRadialGradient(double x, double y, double r);
    // A ring: c1 within radius r0 of (x, y), c2 from r1 out, spread between.
    void setFillColorRadialGradient(double x, double y, double r0, double r1, Color c1, Color c2);
    // Replaces the colours of the fill gradient set last, entry by entry
    // from the start of its axis (or ring) to the end, keeping its place.
    void setFillGradientColours(const Color (&colours)[256]);
    // Adds the outline of the whole buffer, in world coordinates, to the
    // path (nothing when the transform has no inverse).
    void addBufferBox();
    void setStrokeColorRadialGradient(double x, double y, double r);
    void drawGradient(PointD p1, PointD p2, GradientDrawingOptions options, DrawPathFlag flag,
                      bool evenOdd);
    static void calculateRotatedRectangle(PointD p1, PointD p2, double halfWidth,
                                          PointD* corners);
    static double distance(PointD a, PointD b);
    static double angleBetweenVectors(PointD u, PointD v);

    // Transformations
    void resetTransformCTM();
    void setTransformCTM(const Matrix& m);
    void setTransformCTM(const agg::trans_affine& m);
    void concatTransformCTM(const agg::trans_affine& m);
    void concatTransformCTM(const Matrix& m);
    void multiplyTransformCTM(const agg::trans_affine& m);
    void rotateTransformCTM(double angle);
    void skewTransformCTM(double ax, double ay);
    void translateTransformCTM(double dx, double dy);
    void scaleTransformCTM(double sx, double sy);
    void parallelogramTransformCTM(double x1, double y1, double x2, double y2,
                                   const double* parl);
    void setViewport(double worldX1, double worldY1, double worldX2, double worldY2,
                     double screenX1, double screenY1, double screenX2, double screenY2,
                     ViewportOption opt);
    Matrix matrixCTM() const;
    const agg::trans_affine& transformCTM() const { return m_transform; }

    // Coordinate conversions
    void worldToScreen(double& x, double& y) const;
    void screenToWorld(double& x, double& y) const;
    double worldToScreen(double scalar) const;
    double screenToWorld(double scalar) const;
    void alignPoint(double& x, double& y) const;

    // Current path
    void resetPath();
    PathStorage copyPath() const { return m_path; }
    void moveTo(double x, double y);
    void moveToRel(double dx, double dy);
    void lineTo(double x, double y);
    void lineToRel(double dx, double dy);
    void horLineTo(double x);
    void horLineToRel(double dx);
    void verLineTo(double y);
    void verLineToRel(double dy);
    void arcTo(double rx, double ry, double angle, bool largeArcFlag, bool sweepFlag, double x,
               double y);
    void arcToRel(double rx, double ry, double angle, bool largeArcFlag, bool sweepFlag,
                  double dx, double dy);
    void quadricCurveTo(double xCtrl, double yCtrl, double xTo, double yTo);
    void quadricCurveToRel(double dxCtrl, double dyCtrl, double dxTo, double dyTo);
    void quadricCurveTo(double xTo, double yTo);
    void quadricCurveToRel(double dxTo, double dyTo);
    void cubicCurveTo(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2, double xTo,
                      double yTo);
    void cubicCurveToRel(double dxCtrl1, double dyCtrl1, double dxCtrl2, double dyCtrl2,
                         double dxTo, double dyTo);
    void cubicCurveTo(double xCtrl2, double yCtrl2, double xTo, double yTo);
    void cubicCurveToRel(double dxCtrl2, double dyCtrl2, double dxTo, double dyTo);
    void closePolygon();

    // Figures
    void addLine(double x1, double y1, double x2, double y2);
    void addTriangle(double x1, double y1, double x2, double y2, double x3, double y3);
    void addRectangle(double x1, double y1, double x2, double y2);
    void addRectangleWH(double x, double y, double width, double height);
    void addCurve(double x1, double y1, double xCtrl, double yCtrl, double x2, double y2);
    void addCurve(double x1, double y1, double xCtrl1, double yCtrl1, double xCtrl2,
                  double yCtrl2, double x2, double y2);
    void addRoundedRect(double x1, double y1, double x2, double y2, double r);
    void addRoundedRect(double x1, double y1, double x2, double y2, double rx, double ry);
    void addRoundedRect(double x1, double y1, double x2, double y2, double rxBottom,
                        double ryBottom, double rxTop, double ryTop);
    void addRoundedRectWH(double x, double y, double width, double height, double r);
    void addRoundedRectWH(double x, double y, double width, double height, double rx,
                          double ry);
    void addRoundedRectWH(double x, double y, double width, double height, double rxBottom,
                          double ryBottom, double rxTop, double ryTop);
    // The path becomes the closed rectangle (x1, y1), (x2, y1), (x2, y2), (x1, y2).
    void addRectPath(double x1, double y1, double x2, double y2);
    void addEllipse(double cx, double cy, double rx, double ry);
    void addEllipse(double cx, double cy, double rx, double ry, Direction dir);
    void addArc(double cx, double cy, double rx, double ry, double start, double sweep);
    void addStar(double cx, double cy, double r1, double r2, double startAngle, int numRays);
    void addPolygon(const double* xy, int numPoints);
    void addPolyline(const double* xy, int numPoints);
    void addPath(agg::path_storage& path);

    // Clip region: it covers the rows of the buffer attached when it is
    // made.
    void clip(FillRule rule);
    void eoClip();
    void clipToRect(double x, double y, double w, double h);
    // Narrows the clip's bounding box by the path as clip() does, without
    // making the clip region: for a canvas that only measures the clip,
    // nothing being drawn on it.
    void clipBoundingBoxOnly();
    RectD clipBoundingBox() const;

    static void BooleanScanlineStroage(RasterizerScanline& ras, ScanlineStorage& storage,
                                       int kind);
    // Rows y1 up to y2 (excluded) of what `ras` covers, as BooleanScanlineStroage
    // gives them (kind 0).
    static void RowsToScanlineStorage(RasterizerScanline& ras, ScanlineStorage& storage, int y1,
                                      int y2);
    static void BooleanCombineScanlineStroage(ScanlineStorage& a, RasterizerScanline& b,
                                              ScanlineStorage& out, SBoolType op, int kind);
    static void BooleanCombineScanlineStroage(ScanlineStorage& a, RasterizerScanline& b,
                                              ScanlineStorage& out);
    static void BooleanCombineRasterizer(RasterizerScanline& a, RasterizerScanline& b,
                                         ScanlineStorage& out, SBoolType op, int kind);

    // Drawing
    void drawPath(DrawPathFlag flag, bool evenOdd);
    void renderPath(bool fill, bool direct);
    void renderImage(const Image& img, int x1, int y1, int x2, int y2, const double* parl,
                     bool direct);
    void drawImage(const Image& img, int imgX1, int imgY1, int imgX2, int imgY2, double dstX1,
                   double dstY1, double dstX2, double dstY2);
    void drawImage(const Image& img, double dstX1, double dstY1, double dstX2, double dstY2);
    void drawImage(const Image& img, RectD r);
    void drawImage(const Image& img, int imgX1, int imgY1, int imgX2, int imgY2,
                   const double* parl);
    void drawImage(const Image& img, const double* parl);
    void drawImagePath(const Image& img, int imgX1, int imgY1, int imgX2, int imgY2,
                       double dstX1, double dstY1, double dstX2, double dstY2);
    void drawImagePath(const Image& img, double dstX1, double dstY1, double dstX2,
                       double dstY2);
    void drawImagePath(const Image& img, int imgX1, int imgY1, int imgX2, int imgY2,
                       const double* parl);
    void drawImagePath(const Image& img, const double* parl);
    void drawImagePath(const Image& img, RectD r);
    void copyImage(Image& img, double dstX, double dstY);
    void copyImage(Image& img, int imgX1, int imgY1, int imgX2, int imgY2, double dstX,
                   double dstY);
    void setBlendImage(Image& img, int imgX1, int imgY1, int imgX2, int imgY2, double dstX,
                       double dstY, unsigned alpha = 255);
    void setBlendImage(Image& img, double dstX, double dstY, unsigned alpha = 255);

    // Fonts and text
    bool setFont(const char* fileName, double height, bool bold = false, bool italic = false,
                 int faceIndex = 0, FontCacheType cacheType = RasterFontCache,
                 double angle = 0.0);
    void setFontFlipY(bool flip);
    double fontHeight() const { return m_fontHeight; }
    void setTextAlignment(TextAlignment alignX, TextAlignment alignY);
    bool textHints() const { return m_textHints; }
    void textHints(bool hints) { m_textHints = hints; }
    double textWidth(const char* utf8Text);
    double textWidth_old(const char* text);
    double textBBbox(const char* text);
    void drawText(double x, double y, const char* text, bool roundOff = false, double dx = 0.0,
                  double dy = 0.0);
    void renderText(FontCacheManager::gray8_adaptor_type& adaptor,
                    FontCacheManager::gray8_scanline_type& scanline);

private:
    friend struct Agg2DRenderer;

    // The clip's bounding box intersected with the path's device box.
    void narrowClipBoundingBox();

    // The gradient state of the fill or of the stroke paint.
    struct GradientPaint
    {
        GradientArray& table;
        agg::trans_affine& matrix;
        double& d1;
        double& d2;
        int& flag;
        Color& color;
    };
    GradientPaint gradientPaint(bool fill);
    void setLinearGradient(bool fill, double x1, double y1, double x2, double y2, Color c1,
                           Color c2, double profile);
    void placeRadialGradient(bool fill, double x, double y, double r);
    void setRadialGradient(bool fill, double x, double y, double r);

    void refreshApproximationScale();
    double bufferReachFromAxis(PointD p1, PointD p2) const;
    static void buildGradientTable(GradientArray& table, Color c1, Color c2, double profile,
                                   int factor);
    static void buildThreeColourTable(GradientArray& table, Color c1, Color c2, Color c3);
    agg::trans_affine linearGradientMatrix(double x1, double y1, double x2, double y2) const;
    agg::trans_affine radialGradientMatrix(double x, double y) const;
    static int truncatePixel(double v);
    double userMeasure(double dots) const;
    void syncGlyphCache();
    double byteTextMeasure(const char* text, bool boxes);
    void sweepThroughClipRegion(ScanlineStorage& storage);
    void addParallelogramPath(const double* parl);
    void transferImage(Image& img, const RectI* rect, double dstX, double dstY,
                       unsigned alpha, bool copy);

    agg::rendering_buffer m_rbuf;
    PixFormat m_pixFormat;
    PixFormatComp m_pixFormatComp;
    PixFormatPre m_pixFormatPre;
    PixFormatCompPre m_pixFormatCompPre;
    RendererBase m_renBase;
    RendererBaseComp m_renBaseComp;
    RendererBasePre m_renBasePre;
    RendererBaseCompPre m_renBaseCompPre;
    RendererSolid m_renSolid;
    RendererSolidComp m_renSolidComp;

    SpanAllocator m_allocator;
    RectD m_clipBox;

    BlendMode m_blendMode;
    BlendMode m_imageBlendMode;
    Color m_imageBlendColor;

    Scanline m_scanline;
    RasterizerScanline m_rasterizer;

    double m_masterAlpha;
    double m_antiAliasGamma;

    Color m_fillColor;
    Color m_strokeColor;

    GradientArray m_fillGradient;
    GradientArray m_strokeGradient;

    LineCap m_lineCap;
    LineJoin m_lineJoin;

    int m_fillGradientFlag;
    int m_strokeGradientFlag;

    agg::trans_affine m_fillGradientMatrix;
    agg::trans_affine m_strokeGradientMatrix;

    double m_fillGradientD1;
    double m_strokeGradientD1;
    double m_fillGradientD2;
    double m_strokeGradientD2;

    double m_textAngle;
    TextAlignment m_textAlignX;
    TextAlignment m_textAlignY;
    bool m_textHints;
    double m_fontHeight;
    FontCacheType m_fontCacheType;

    ImageFilter m_imageFilter;
    ImageResample m_imageResample;
    agg::image_filter_lut m_imageFilterLut;

    Interpolator m_fillGradientInterpolator;
    Interpolator m_strokeGradientInterpolator;

    agg::gradient_linear m_linearGradientFunction;
    agg::gradient_circle m_radialGradientFunction;

    double m_lineWidth;
    bool m_evenOddFlag;

    agg::trans_affine m_transform;
    Agg2DDeviceTransform m_deviceTransform;

    PathStorage m_path;
    ConvCurve m_convCurve;
    PathTransform m_pathTransform;
    ConvStroke m_convStroke;
    StrokeTransform m_strokeTransform;
    ConvDash m_convDash;
    ConvDashStroke m_convDashStroke;
    DashStrokeTransform m_dashStrokeTransform;
    bool m_hasDashes;

    RectD m_clipBoundingBox;
    RasterizerScanline m_clipRasterizer;
    std::unique_ptr<ScanlineStorage> m_clipRegion;
    bool m_hasClipRegion;

    std::unique_ptr<FontEngine> m_fontEngine;
    std::unique_ptr<FontCacheManager> m_fontCacheManager;
    std::set<std::string> m_fontSignatures;
    // Made by the first setFont for measuring.
    std::unique_ptr<Agg2DFontMeasure> m_fontMeasure;
    bool m_fontLoaded;
};

#endif
