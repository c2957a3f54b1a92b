// Agg2DGreyBilinearSpan: the bilinear image filter over an opaque grey
// picture of one byte a pixel, giving the RGBA colours AGG's RGBA bilinear
// filter gives for the same picture stored as (g, g, g, 255).
#ifndef WZ_AGG2D_GREY_BILINEAR_SPAN_H
#define WZ_AGG2D_GREY_BILINEAR_SPAN_H

#include "agg_color_rgba.h"
#include "agg_span_image_filter.h"

// Source is an image accessor over a one-byte grey pixel format. The RGBA
// filter sums the four pixels around each point with weights that add up to
// image_subpixel_scale squared, starting from half that, and shifts the sums
// down: every colour channel of a grey pixel is its grey, so the three
// colour sums are the one grey sum, and alpha's is 255 exactly. One sum a
// point instead of four (a page image merged onto the canvas spent most of
// its drawing on the other three).
template<class Source, class Interpolator>
class Agg2DGreyBilinearSpan : public agg::span_image_filter<Source, Interpolator>
{
public:
    typedef agg::span_image_filter<Source, Interpolator> base_type;
    typedef agg::rgba8 color_type;

    // `rows` are the pixels the source reads.
    Agg2DGreyBilinearSpan(Source& source, Interpolator& interpolator, const agg::rendering_buffer& rows)
        : base_type(source, interpolator, 0), m_rows(rows)
    {
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        using agg::image_subpixel_mask;
        using agg::image_subpixel_scale;
        using agg::image_subpixel_shift;
        // Stepped as a copy of its own, which the compiler keeps in
        // registers: the shared one is written back after every point, as
        // the span's stores might reach it.
        Interpolator interpolator = base_type::interpolator();
        interpolator.begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        const unsigned width = m_rows.width(), height = m_rows.height();
        do
        {
            int xHr;
            int yHr;
            interpolator.coordinates(&xHr, &yHr);
            xHr -= base_type::filter_dx_int();
            yHr -= base_type::filter_dy_int();
            const int xLr = xHr >> image_subpixel_shift;
            const int yLr = yHr >> image_subpixel_shift;
            xHr &= image_subpixel_mask;
            yHr &= image_subpixel_mask;
            const unsigned xl = unsigned(xHr), yl = unsigned(yHr);
            const unsigned xr = image_subpixel_scale - xl, yr = image_subpixel_scale - yl;
            unsigned sum = image_subpixel_scale * image_subpixel_scale / 2;
            if (unsigned(xLr) < width - 1 && unsigned(yLr) < height - 1)
            {
                // All four pixels inside: read where they lie (the accessor
                // would give the same ones after its checks).
                const agg::int8u* above = m_rows.row_ptr(yLr) + xLr;
                const agg::int8u* below = m_rows.row_ptr(yLr + 1) + xLr;
                sum += xr * yr * above[0] + xl * yr * above[1] + xr * yl * below[0] + xl * yl * below[1];
            }
            else
            {
                sum += xr * yr * *base_type::source().span(xLr, yLr, 2);
                sum += xl * yr * *base_type::source().next_x();
                sum += xr * yl * *base_type::source().next_y();
                sum += xl * yl * *base_type::source().next_x();
            }
            const agg::int8u grey = agg::int8u(sum >> (image_subpixel_shift * 2));
            span->r = span->g = span->b = grey;
            span->a = 255;
            ++span;
            ++interpolator;
        } while (--len);
    }

private:
    const agg::rendering_buffer& m_rows;
};

#endif
