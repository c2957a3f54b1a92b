// Agg2DBilinearSpan: AGG's bilinear image filter over a picture of
// four-byte pixels, or (`Grey`) over an opaque grey picture of one byte a
// pixel, giving the RGBA colours AGG's RGBA bilinear filter gives for the
// same picture (stored as (g, g, g, 255) for a grey one).
#ifndef WZ_AGG2D_BILINEAR_SPAN_H
#define WZ_AGG2D_BILINEAR_SPAN_H

#include "agg_color_rgba.h"
#include "agg_span_image_filter.h"

// The filter sums the four pixels around each point with weights that add
// up to image_subpixel_scale squared, starting from half that, and shifts
// the sums down. Where all four lie inside the picture they are read where
// they lie (the accessor would give the same ones after its checks, point
// by point), and the interpolator is stepped as a copy of its own; a page
// image enlarged onto a merged page's canvas spent most of its drawing in
// those checks and the interpolator's stores.
//
// Every colour channel of a grey pixel is its grey, so the three colour sums
// are the one grey sum, and alpha's is 255 exactly: one sum a point instead
// of four.
template<class Source, class Interpolator, bool Grey>
class Agg2DBilinearSpan : public agg::span_image_filter<Source, Interpolator>
{
public:
    typedef agg::span_image_filter<Source, Interpolator> base_type;
    typedef agg::rgba8 color_type;

    // `rows` are the pixels the source reads.
    Agg2DBilinearSpan(Source& source, Interpolator& interpolator, const agg::rendering_buffer& rows)
        : base_type(source, interpolator, 0), m_rows(rows)
    {
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        using agg::image_subpixel_mask;
        using agg::image_subpixel_scale;
        using agg::image_subpixel_shift;
        constexpr unsigned kPixelBytes = Grey ? 1 : 4;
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
            // The four pixels: upper left, upper right, lower left, lower right.
            const agg::int8u* corners[4];
            if (unsigned(xLr) < width - 1 && unsigned(yLr) < height - 1)
            {
                const agg::int8u* above = m_rows.row_ptr(yLr) + size_t(xLr) * kPixelBytes;
                const agg::int8u* below = m_rows.row_ptr(yLr + 1) + size_t(xLr) * kPixelBytes;
                corners[0] = above;
                corners[1] = above + kPixelBytes;
                corners[2] = below;
                corners[3] = below + kPixelBytes;
            }
            else
            {
                corners[0] = base_type::source().span(xLr, yLr, 2);
                corners[1] = base_type::source().next_x();
                corners[2] = base_type::source().next_y();
                corners[3] = base_type::source().next_x();
            }
            const unsigned weights[4] = {xr * yr, xl * yr, xr * yl, xl * yl};
            if constexpr (Grey)
            {
                unsigned sum = image_subpixel_scale * image_subpixel_scale / 2;
                for (int k = 0; k < 4; ++k)
                    sum += weights[k] * corners[k][0];
                const agg::int8u grey = agg::int8u(sum >> (image_subpixel_shift * 2));
                span->r = span->g = span->b = grey;
                span->a = 255;
            }
            else
            {
                typedef typename Source::order_type order_type;
                unsigned sums[4];
                for (int c = 0; c < 4; ++c)
                    sums[c] = image_subpixel_scale * image_subpixel_scale / 2;
                for (int k = 0; k < 4; ++k)
                    for (int c = 0; c < 4; ++c)
                        sums[c] += weights[k] * corners[k][c];
                span->r = agg::int8u(sums[order_type::R] >> (image_subpixel_shift * 2));
                span->g = agg::int8u(sums[order_type::G] >> (image_subpixel_shift * 2));
                span->b = agg::int8u(sums[order_type::B] >> (image_subpixel_shift * 2));
                span->a = agg::int8u(sums[order_type::A] >> (image_subpixel_shift * 2));
            }
            ++span;
            ++interpolator;
        } while (--len);
    }

private:
    const agg::rendering_buffer& m_rows;
};

#endif
