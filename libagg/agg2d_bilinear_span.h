// Agg2DBilinearSpan: AGG's bilinear image filter over a picture of
// four-byte pixels, or (`Grey`) over an opaque grey picture of one byte a
// pixel, giving the RGBA colours AGG's RGBA bilinear filter gives for the
// same picture (stored as (g, g, g, 255) for a grey one).
#ifndef WZ_AGG2D_BILINEAR_SPAN_H
#define WZ_AGG2D_BILINEAR_SPAN_H

#include "agg_color_rgba.h"
#include "agg_span_image_filter.h"
#include "agg_span_interpolator_linear.h"
#include "agg_trans_affine.h"

#include <type_traits>
#include <vector>

// The filter sums the four pixels around each point with weights that add
// up to image_subpixel_scale squared, starting from half that, and shifts
// the sums down. Where all four lie inside the picture they are read where
// they lie (the accessor would give the same ones after its checks, point
// by point), and the interpolator is stepped as a copy of its own; where the
// transform neither turns nor shears, the points' columns, the same on every
// row, are stepped out once for all rows of a span's place and length. A
// page image enlarged onto a merged page's canvas spent most of its drawing
// in those checks and steps.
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
        using agg::image_subpixel_shift;
        // Stepped as a copy of its own, which the compiler keeps in
        // registers: the shared one is written back after every point, as
        // the span's stores might reach it.
        Interpolator interpolator = base_type::interpolator();
        interpolator.begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        if (alongRows(interpolator, x, len))
        {
            // The row's points differ in their columns alone, and those are
            // the ones worked out for a span at the same place before.
            int xHr;
            int yHr;
            interpolator.coordinates(&xHr, &yHr);
            yHr -= base_type::filter_dy_int();
            const int yLr = yHr >> image_subpixel_shift;
            const unsigned yl = unsigned(yHr & image_subpixel_mask);
            for (unsigned i = 0; i < len; ++i)
                point(span++, m_columns[i].lr, m_columns[i].hr, yLr, yl);
            return;
        }
        do
        {
            int xHr;
            int yHr;
            interpolator.coordinates(&xHr, &yHr);
            xHr -= base_type::filter_dx_int();
            yHr -= base_type::filter_dy_int();
            point(span++, xHr >> image_subpixel_shift, unsigned(xHr & image_subpixel_mask), yHr >> image_subpixel_shift,
                  unsigned(yHr & image_subpixel_mask));
            ++interpolator;
        } while (--len);
    }

private:
    // A point's pixel column and its subpixel part.
    struct Column
    {
        int lr;
        unsigned hr;
    };

    // Whether the points of the span that `interpolator` has begun (at
    // canvas x, `len` points) differ in their columns alone, and
    // m_columns holds those columns. AGG's linear interpolator maps the
    // span's ends through the affine transform and steps between them; with
    // no shear or turn (shx and shy exactly 0) a point's picture x is the
    // canvas x times sx plus tx, whatever the row, and its y is the row's
    // one value along it: rows of a picture enlarged onto a canvas repeat
    // their columns, which are stepped out once.
    bool alongRows(const Interpolator& interpolator, int x, unsigned len)
    {
        if constexpr (!std::is_same<Interpolator, agg::span_interpolator_linear<agg::trans_affine, 8>>::value)
        {
            return false;
        }
        else
        {
            const agg::trans_affine& m = interpolator.transformer();
            if (m.shx != 0.0 || m.shy != 0.0)
                return false;
            if (m_columnsX != x || m_columns.size() != len)
            {
                Interpolator stepped = interpolator;
                m_columns.resize(len);
                for (Column& column : m_columns)
                {
                    int xHr;
                    int yHr;
                    stepped.coordinates(&xHr, &yHr);
                    xHr -= base_type::filter_dx_int();
                    column = {xHr >> agg::image_subpixel_shift, unsigned(xHr & agg::image_subpixel_mask)};
                    ++stepped;
                }
                m_columnsX = x;
            }
            return true;
        }
    }

    // The filtered colour of the point at pixel (xLr, yLr) and subpixels
    // (xl, yl) past it.
    void point(color_type* span, int xLr, unsigned xl, int yLr, unsigned yl)
    {
        using agg::image_subpixel_scale;
        using agg::image_subpixel_shift;
        constexpr unsigned kPixelBytes = Grey ? 1 : 4;
        const unsigned width = m_rows.width(), height = m_rows.height();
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
    }

    const agg::rendering_buffer& m_rows;
    std::vector<Column> m_columns;
    int m_columnsX = 0;
};

#endif
