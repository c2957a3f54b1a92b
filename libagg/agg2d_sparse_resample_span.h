// Agg2DSparseResampleSpan: AGG's resampling image filter over a picture of
// four-byte pixels most of which are transparent (a stencil mask, averaged
// or not), with the same colours AGG's four-channel filter gives.
#ifndef WZ_AGG2D_SPARSE_RESAMPLE_SPAN_H
#define WZ_AGG2D_SPARSE_RESAMPLE_SPAN_H

#include "agg_color_rgba.h"
#include "agg_rendering_buffer.h"
#include "agg_span_image_filter.h"

#include <new>
#include <vector>

// A point whose filter reads only pixels with alpha 0 sums alpha to 0
// whatever the weights, and the filter clamps every colour at alpha: it
// comes out transparent black whatever colours those pixels hold. Such
// points (most of a text mask's) are told by one bit each and not summed.
//
// With `GreyColours` the picture's red, green and blue are equal in every
// pixel (a mask of a grey colour): the filter sums each channel over the
// same weights, divides each by the same total and clamps it alike, so
// equal channels in give equal channels out and only red and alpha are
// worked out. Half the sums of a 300 dpi text mask merged with its page
// image.
template<class Source, bool GreyColours>
class Agg2DSparseResampleSpan : public agg::span_image_resample_affine<Source>
{
public:
    typedef agg::span_image_resample_affine<Source> base_type;
    typedef typename base_type::interpolator_type interpolator_type;
    typedef agg::rgba8 color_type;
    typedef typename Source::order_type order_type;

    // `rows` are the pixels the source reads.
    Agg2DSparseResampleSpan(Source& source, interpolator_type& interpolator, agg::image_filter_lut& filter,
                            const agg::rendering_buffer& rows)
        : base_type(source, interpolator, filter), m_rows(rows)
    {
    }

    void prepare()
    {
        base_type::prepare();
        markReach();
    }

    void generate(color_type* span, int x, int y, unsigned len)
    {
        using agg::image_subpixel_shift;
        // Stepped as a copy of its own, which the compiler keeps in
        // registers: the shared one is written back after every point, as
        // the span's stores might reach it.
        interpolator_type interpolator = base_type::interpolator();
        interpolator.begin(x + base_type::filter_dx_dbl(), y + base_type::filter_dy_dbl(), len);
        const int diameter = base_type::filter().diameter();
        const int radiusX = (diameter * base_type::m_rx) >> 1;
        const int radiusY = (diameter * base_type::m_ry) >> 1;
        const int dx = base_type::filter_dx_int() - radiusX, dy = base_type::filter_dy_int() - radiusY;
        const int lastX = int(m_rows.width()) - 1, lastY = int(m_rows.height()) - 1;
        const agg::int64u* reach = m_reach.empty() ? nullptr : m_reach.data();
        const size_t words = m_words;
        do
        {
            interpolator.coordinates(&x, &y);
            x += dx;
            y += dy;
            if (reach)
            {
                // The filter's pixels, each held to the edge as the source
                // holds it, lie within the reach of the held corner.
                const int xLr = x >> image_subpixel_shift, yLr = y >> image_subpixel_shift;
                const size_t heldX = size_t(xLr < 0 ? 0 : xLr > lastX ? lastX : xLr);
                const size_t heldY = size_t(yLr < 0 ? 0 : yLr > lastY ? lastY : yLr);
                if (!((reach[heldY * words + heldX / kWordBits] >> (heldX % kWordBits)) & 1))
                {
                    span->r = span->g = span->b = span->a = 0;
                    ++span;
                    ++interpolator;
                    continue;
                }
            }
            *span = summed(x, y);
            ++span;
            ++interpolator;
        } while (--len);
    }

private:
    // The filtered colour of the point whose window starts at (x, y), in
    // subpixels. Kept apart from the loop over the points, most of which
    // never come here, so that the loop keeps its own values in registers.
    [[gnu::noinline]] color_type summed(int x, int y)
    {
        using agg::image_subpixel_mask;
        using agg::image_subpixel_shift;
        const int filterScale = base_type::filter().diameter() << image_subpixel_shift;
        const int lenXLr = (base_type::filter().diameter() * base_type::m_rx + image_subpixel_mask) >> image_subpixel_shift;
        const agg::int16* weights = base_type::filter().weight_array();
        // Sums in the pixels' own order of channels (grey: red and alpha).
        int sums[4] = {0, 0, 0, 0};
        int total = 0;
        int yHr = ((image_subpixel_mask - (y & image_subpixel_mask)) * base_type::m_ry_inv) >> image_subpixel_shift;
        const int xHrFirst = ((image_subpixel_mask - (x & image_subpixel_mask)) * base_type::m_rx_inv) >> image_subpixel_shift;
        const agg::int8u* pixel = base_type::source().span(x >> image_subpixel_shift, y >> image_subpixel_shift, unsigned(lenXLr));
        for (;;)
        {
            const int weightY = weights[yHr];
            int xHr = xHrFirst;
            for (;;)
            {
                const int weight = (weightY * weights[xHr] + agg::image_filter_scale / 2) >> agg::image_filter_shift;
                if constexpr (GreyColours)
                {
                    sums[order_type::R] += pixel[order_type::R] * weight;
                    sums[order_type::A] += pixel[order_type::A] * weight;
                }
                else
                {
                    sums[0] += pixel[0] * weight;
                    sums[1] += pixel[1] * weight;
                    sums[2] += pixel[2] * weight;
                    sums[3] += pixel[3] * weight;
                }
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
        int alpha = sums[order_type::A] / total;
        if (alpha < 0)
            alpha = 0;
        if (alpha > color_type::full_value())
            alpha = color_type::full_value();
        // A colour of the total, held within 0 and alpha.
        const auto colour = [&](int sum) {
            const int value = sum / total;
            return agg::int8u(value < 0 ? 0 : value > alpha ? alpha : value);
        };
        color_type out;
        out.r = colour(sums[order_type::R]);
        out.g = GreyColours ? out.r : colour(sums[order_type::G]);
        out.b = GreyColours ? out.r : colour(sums[order_type::B]);
        out.a = agg::int8u(alpha);
        return out;
    }

    static const size_t kWordBits = 64;

    // Ors into each bit of `bits` (rows of `words` words) the bit `by`
    // places on along its row (`alongRows`), or `by` rows down.
    static void orFrom(std::vector<agg::int64u>& bits, size_t words, size_t height, size_t by, bool alongRows)
    {
        if (!alongRows)
        {
            for (size_t y = 0; y + by < height; ++y)
                for (size_t i = 0; i < words; ++i)
                    bits[y * words + i] |= bits[(y + by) * words + i];
            return;
        }
        const size_t skip = by / kWordBits, shift = by % kWordBits;
        for (size_t y = 0; y < height; ++y)
        {
            agg::int64u* row = bits.data() + y * words;
            for (size_t i = 0; i + skip < words; ++i)
            {
                agg::int64u from = row[i + skip] >> shift;
                if (shift != 0 && i + skip + 1 < words)
                    from |= row[i + skip + 1] << (kWordBits - shift);
                row[i] |= from;
            }
        }
    }

    // One bit a pixel, set where a pixel with alpha lies within the
    // filter's reach rightwards and downwards of it: the pixels it reads for
    // a point whose window starts there. Left empty (every point summed)
    // when the memory is not to be had.
    void markReach()
    {
        const size_t width = m_rows.width(), height = m_rows.height();
        m_reach.clear();
        if (width == 0 || height == 0)
            return;
        // The filter steps m_rx_inv at a time from under one step up to
        // under its scale.
        const int filterScale = base_type::filter().diameter() << agg::image_subpixel_shift;
        const size_t readX = size_t((filterScale - 1) / base_type::m_rx_inv + 1);
        const size_t readY = size_t((filterScale - 1) / base_type::m_ry_inv + 1);
        m_words = (width + kWordBits - 1) / kWordBits;
        // Eight pixels a byte, then eight bytes a word, the first lowest.
        std::vector<agg::int8u> bytes;
        try
        {
            m_reach.assign(m_words * height, 0);
            bytes.assign(m_words * sizeof(agg::int64u), 0);
        }
        catch (const std::bad_alloc&)
        {
            m_reach.clear();
            return;
        }
        for (size_t y = 0; y < height; ++y)
        {
            const agg::int8u* alpha = m_rows.row_ptr(int(y)) + order_type::A;
            size_t x = 0;
            for (; x + 8 <= width; x += 8, alpha += 32)
                bytes[x / 8] = agg::int8u((alpha[0] != 0) | (alpha[4] != 0) << 1 | (alpha[8] != 0) << 2 |
                                          (alpha[12] != 0) << 3 | (alpha[16] != 0) << 4 | (alpha[20] != 0) << 5 |
                                          (alpha[24] != 0) << 6 | (alpha[28] != 0) << 7);
            if (x < width)
            {
                agg::int8u last = 0;
                for (unsigned k = 0; x + k < width; ++k)
                    last = agg::int8u(last | (alpha[4 * k] != 0) << k);
                bytes[x / 8] = last;
            }
            agg::int64u* bits = m_reach.data() + y * m_words;
            for (size_t i = 0; i < m_words; ++i)
            {
                agg::int64u word = 0;
                for (unsigned k = 0; k < sizeof(agg::int64u); ++k)
                    word |= agg::int64u(bytes[i * sizeof(agg::int64u) + k]) << (8 * k);
                bits[i] = word;
            }
        }
        // Once each bit covers `covered` places, or-ing in the bit that many
        // on covers twice as many: the reach in a few passes.
        for (int pass = 0; pass < 2; ++pass)
        {
            const size_t reach = pass == 0 ? readX : readY;
            for (size_t covered = 1; covered < reach;)
            {
                const size_t by = covered < reach - covered ? covered : reach - covered;
                orFrom(m_reach, m_words, height, by, pass == 0);
                covered += by;
            }
        }
    }

    const agg::rendering_buffer& m_rows;
    size_t m_words = 0;
    std::vector<agg::int64u> m_reach;
};

#endif
