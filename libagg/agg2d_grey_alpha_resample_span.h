// Agg2DGreyAlphaResampleSpan: AGG's resampling image filter over a picture
// of four-byte pixels whose red, green and blue are equal (a stencil mask
// of a grey colour, averaged or not), working out red and alpha only.
#ifndef WZ_AGG2D_GREY_ALPHA_RESAMPLE_SPAN_H
#define WZ_AGG2D_GREY_ALPHA_RESAMPLE_SPAN_H

#include "agg_color_rgba.h"
#include "agg_span_image_filter.h"

// The RGBA filter sums each channel over the same weights, divides each by
// the same total, clamps it at 0 and the colours at alpha: equal channels
// in give equal channels out, so green and blue are red's. Half the sums
// of a 300 dpi text mask merged with its page image.
template<class Source>
class Agg2DGreyAlphaResampleSpan : public agg::span_image_resample_affine<Source>
{
public:
    typedef agg::span_image_resample_affine<Source> base_type;
    typedef typename base_type::interpolator_type interpolator_type;
    typedef agg::rgba8 color_type;
    typedef typename Source::order_type order_type;

    Agg2DGreyAlphaResampleSpan(Source& source, interpolator_type& interpolator, agg::image_filter_lut& filter)
        : base_type(source, interpolator, filter)
    {
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        using agg::image_subpixel_mask;
        using agg::image_subpixel_shift;
        base_type::interpolator().begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        const int diameter = base_type::filter().diameter();
        const int filterScale = diameter << image_subpixel_shift;
        const int radiusX = (diameter * base_type::m_rx) >> 1;
        const int radiusY = (diameter * base_type::m_ry) >> 1;
        const int lenXLr = (diameter * base_type::m_rx + image_subpixel_mask) >> image_subpixel_shift;
        const agg::int16* weights = base_type::filter().weight_array();
        do
        {
            base_type::interpolator().coordinates(&x, &y);
            x += base_type::filter_dx_int() - radiusX;
            y += base_type::filter_dy_int() - radiusY;
            int colour = 0, alpha = 0, total = 0;
            const int yLr = y >> image_subpixel_shift;
            int yHr = ((image_subpixel_mask - (y & image_subpixel_mask)) * base_type::m_ry_inv) >> image_subpixel_shift;
            const int xLr = x >> image_subpixel_shift;
            const int xHrFirst = ((image_subpixel_mask - (x & image_subpixel_mask)) * base_type::m_rx_inv) >> image_subpixel_shift;
            const agg::int8u* pixel = base_type::source().span(xLr, yLr, unsigned(lenXLr));
            for (;;)
            {
                const int weightY = weights[yHr];
                int xHr = xHrFirst;
                for (;;)
                {
                    const int weight = (weightY * weights[xHr] + agg::image_filter_scale / 2) >> agg::image_filter_shift;
                    colour += pixel[order_type::R] * weight;
                    alpha += pixel[order_type::A] * weight;
                    total += weight;
                    xHr += base_type::m_rx_inv;
                    if (xHr >= filterScale)
                        break;
                    pixel = base_type::source().next_x();
                }
                yHr += base_type::m_ry_inv;
                if (yHr >= filterScale)
                    break;
                pixel = base_type::source().next_y();
            }
            colour /= total;
            alpha /= total;
            if (colour < 0)
                colour = 0;
            if (alpha < 0)
                alpha = 0;
            if (alpha > color_type::full_value())
                alpha = color_type::full_value();
            if (colour > alpha)
                colour = alpha;
            span->r = span->g = span->b = agg::int8u(colour);
            span->a = agg::int8u(alpha);
            ++span;
            ++base_type::interpolator();
        } while (--len);
    }
};

#endif
