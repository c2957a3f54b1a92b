// Agg2DRenderer: the per-renderer drawing work of the canvas, written once as
// templates over AGG's base renderers and scan-line sources.
#ifndef WZ_AGG2D_RENDERER_H
#define WZ_AGG2D_RENDERER_H

#include "agg2d.h"

#include "agg_image_accessors.h"
#include "agg_renderer_scanline.h"
#include "agg_span_image_filter_rgba.h"
#include "agg_pixfmt_gray.h"

#include <new>
#include <vector>

#include "agg2d_bilinear_span.h"
#include "agg2d_sparse_resample_span.h"

// Stateless static helpers that take the canvas by reference and read its renderers, scanline,
// span allocator, paints and image settings directly, so each call draws with whatever the canvas
// holds at that moment.
struct Agg2DRenderer
{
    // Paths and gradient bands: the plain renderer for blend mode 24, else
    // the compositing one.
    template<class Source>
    static void renderPathBlended(Agg2D& gr, Source& source, bool fill)
    {
        // The base renderer and its matching solid renderer are picked as a pair, so a solid paint
        // and a gradient under the same blend mode go to the same target.
        if (gr.m_blendMode == Agg2D::BlendAlpha)
            renderPath(gr, gr.m_renBase, gr.m_renSolid, source, gr.m_scanline, fill);
        else
            renderPath(gr, gr.m_renBaseComp, gr.m_renSolidComp, source, gr.m_scanline, fill);
    }

    // Images are premultiplied: the premultiplied renderer for blend mode
    // 24, else the compositing premultiplied one.
    template<class Source>
    static void renderImageBlended(Agg2D& gr, const Agg2D::Image& img,
                                   Agg2D::Interpolator& interpolator, Source& source)
    {
        if (gr.m_blendMode == Agg2D::BlendAlpha)
            renderImage(gr, img, gr.m_renBasePre, interpolator, source, gr.m_scanline);
        else
            renderImage(gr, img, gr.m_renBaseCompPre, interpolator, source, gr.m_scanline);
    }

    // Renders a scan-line source with the fill paint (fill true) or the
    // stroke paint: its gradient when it has one, else its colour.
    template<class BaseRenderer, class SolidRenderer, class Source, class ScanlineT>
    static void renderPath(Agg2D& gr, BaseRenderer& renBase, SolidRenderer& renSolid,
                           Source& source, ScanlineT& sl, bool fill)
    {
        // A source that yields no scanlines has nothing to draw, so the function returns before
        // any paint is set up.
        if (!source.rewind_scanlines())
            return;
        // The fill flag picks all five paint settings from the same side, fill or stroke. Flag 1
        // draws a linear gradient, 2 a radial one, and any other value the plain colour.
        const int flag = fill ? gr.m_fillGradientFlag : gr.m_strokeGradientFlag;
        Agg2D::Interpolator& interpolator =
            fill ? gr.m_fillGradientInterpolator : gr.m_strokeGradientInterpolator;
        Agg2D::GradientArray& table = fill ? gr.m_fillGradient : gr.m_strokeGradient;
        const double d1 = fill ? gr.m_fillGradientD1 : gr.m_strokeGradientD1;
        const double d2 = fill ? gr.m_fillGradientD2 : gr.m_strokeGradientD2;
        if (flag == 1)
        {
            Agg2D::LinearGradientSpan span(interpolator, gr.m_linearGradientFunction, table, d1,
                                           d2);
            // The span generator fills colours into memory taken from the canvas allocator for
            // each scanline before they are blended.
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
        else if (flag == 2)
        {
            Agg2D::RadialGradientSpan span(interpolator, gr.m_radialGradientFunction, table, d1,
                                           d2);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
        else
        {
            // The solid branch needs no span memory: the colour is set on the solid renderer once
            // and every covered cell is blended with it.
            renSolid.color(Agg2D::LinearColor(fill ? gr.m_fillColor : gr.m_strokeColor));
            agg::render_scanlines(source, sl, renSolid);
        }
    }

    // Paints the coverage of a grey glyph's scanlines with the fill paint;
    // the clip box limits it, the clip region does not apply.
    template<class BaseRenderer, class SolidRenderer, class Adaptor, class ScanlineT>
    static void renderText(Agg2D& gr, BaseRenderer& renBase, SolidRenderer& renSolid,
                           Adaptor& adaptor, ScanlineT& sl)
    {
        renderPath(gr, renBase, renSolid, adaptor, sl, true);
    }

    // Renders a scan-line source with image spans chosen by the canvas's
    // image filter and resampling settings.
    template<class BaseRenderer, class InterpolatorT, class Source, class ScanlineT>
    static void renderImage(Agg2D& gr, const Agg2D::Image& img, BaseRenderer& renBase,
                            InterpolatorT& interpolator, Source& source, ScanlineT& sl)
    {
        if (!source.rewind_scanlines())
            return;
        // ResampleAlways forces resampling and ResampleOnZoomOut measures the transform. Any other
        // setting leaves resampling off.
        bool resample = gr.m_imageResample == Agg2D::ResampleAlways;
        if (gr.m_imageResample == Agg2D::ResampleOnZoomOut)
        {
            double sx = 1.0, sy = 1.0;
            // Resampling is chosen only when either axis of the interpolator's transform scales by
            // more than 1.125, so sx 2.0 resamples and sx 1.1 does not.
            interpolator.transformer().scaling_abs(&sx, &sy);
            resample = sx > 1.125 || sy > 1.125;
        }
        // Grey pictures branch off before the four-channel accessor is built, because that
        // accessor reads four bytes a pixel.
        if (img.grey)
        {
            renderGreyImage(gr, img, renBase, interpolator, source, sl, resample);
            return;
        }
        // The clone accessor repeats the edge pixel for reads that fall outside the picture.
        typedef agg::image_accessor_clone<Agg2D::PixFormat> Accessor;
        // The image is only read; AGG's pixel formats take a mutable buffer.
        Agg2D::PixFormat pixf(const_cast<agg::rendering_buffer&>(img.renBuf));
        Accessor accessor(pixf);

        // The order of these branches sets precedence. NoFilter wins even when resampling was
        // asked for. The resampling cases come before the bilinear and lookup-table filters. A
        // grey-coloured mask is tested before a sparse one, so a picture that is both takes the
        // two-channel sums.
        if (gr.m_imageFilter == Agg2D::NoFilter)
        {
            agg::span_image_filter_rgba_nn<Accessor, InterpolatorT> span(accessor,
                                                                         interpolator);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
        else if (resample && img.greyColours)
        {
            Agg2DSparseResampleSpan<Accessor, true> span(accessor, interpolator, gr.m_imageFilterLut, img.renBuf);
            // 200 is the largest scale the resampler follows, and a blur of 1.0 leaves the filter
            // radius as the lookup table gives it.
            span.scale_limit(200);
            span.blur(1.0);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
        else if (resample && img.sparse)
        {
            Agg2DSparseResampleSpan<Accessor, false> span(accessor, interpolator, gr.m_imageFilterLut, img.renBuf);
            span.scale_limit(200);
            span.blur(1.0);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
        else if (resample)
        {
            agg::span_image_resample_rgba_affine<Accessor> span(accessor, interpolator,
                                                                gr.m_imageFilterLut);
            span.scale_limit(200);
            span.blur(1.0);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
        else if (gr.m_imageFilter == Agg2D::Bilinear)
        {
            Agg2DBilinearSpan<Accessor, InterpolatorT, false> span(accessor, interpolator, img.renBuf);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
        else if (gr.m_imageFilterLut.diameter() == 2)
        {
            // A lookup table of diameter 2 takes AGG's 2x2 form. Any other diameter goes to the
            // general filter below.
            agg::span_image_filter_rgba_2x2<Accessor, InterpolatorT> span(
                accessor, interpolator, gr.m_imageFilterLut);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
        else
        {
            agg::span_image_filter_rgba<Accessor, InterpolatorT> span(accessor, interpolator,
                                                                      gr.m_imageFilterLut);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
        }
    }

    // An opaque grey picture: filtered bilinearly as one channel where the
    // canvas's settings ask for that filter, else drawn from its pixels
    // made four bytes each, for the same colours either way.
    template<class BaseRenderer, class InterpolatorT, class Source, class ScanlineT>
    static void renderGreyImage(Agg2D& gr, const Agg2D::Image& img, BaseRenderer& renBase,
                                InterpolatorT& interpolator, Source& source, ScanlineT& sl,
                                bool resample)
    {
        // The one-channel bilinear span is used only when bilinear filtering is set and no
        // resampling applies. Every other case expands the picture and draws it through the
        // four-channel path.
        if (gr.m_imageFilter == Agg2D::Bilinear && !resample)
        {
            typedef agg::image_accessor_clone<agg::pixfmt_gray8> Accessor;
            agg::pixfmt_gray8 pixf(const_cast<agg::rendering_buffer&>(img.renBuf));
            Accessor accessor(pixf);
            Agg2DBilinearSpan<Accessor, InterpolatorT, true> span(accessor, interpolator, img.renBuf);
            agg::render_scanlines_aa(source, sl, renBase, gr.m_allocator, span);
            return;
        }
        // The expanded copy takes width × height × 4 bytes, for example 20000 bytes for a 100×50
        // picture. If that memory cannot be had, nothing is drawn.
        const size_t width = size_t(img.width()), height = size_t(img.height());
        std::vector<agg::int8u> pixels;
        try
        {
            pixels.resize(width * height * 4);
        }
        catch (const std::bad_alloc&)
        {
            return;
        }
        for (size_t y = 0; y < height; ++y)
        {
            // Rows of the grey picture are read through row_ptr, which follows its stride. The
            // copy is packed, with a stride of exactly width × 4.
            const agg::int8u* g = img.renBuf.row_ptr(int(y));
            agg::int8u* p = pixels.data() + y * width * 4;
            for (size_t x = 0; x < width; ++x, p += 4)
            {
                // Each grey value g becomes the opaque pixel (g, g, g, 255).
                p[0] = p[1] = p[2] = g[x];
                p[3] = 255;
            }
        }
        // The vector holding the copy stays alive until renderImage returns, so the wrapped Image
        // never outlives its pixels.
        const Agg2D::Image rgba(pixels.data(), unsigned(width), unsigned(height), int(width * 4));
        renderImage(gr, rgba, renBase, interpolator, source, sl);
    }
};

#endif
