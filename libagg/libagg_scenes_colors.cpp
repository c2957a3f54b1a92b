/*
 * Renders colour test scenes into caller-supplied 8-bit buffers: a wavelength spectrum row
 * repeated down an RGB buffer, the same row blended through a vertical alpha-mask ramp, and
 * gradient shadings of a circle and a rounded rectangle on RGBA. Spectrum maps a wavelength to a
 * colour and SpectrumRow samples it across the width. MakeLut turns colour stops into a 256-entry
 * table that PaintShading applies to both shapes through an inverted gradient matrix. Each scene
 * builds its own Canvas over the buffer, so calls share no state. agg_run_tests_libagg renders one
 * shading into a 2048 x 1536 RGBA buffer and saves it as a PNG.
 */
#include "libagg_scenes.h"

#include <agg_alpha_mask_u8.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_gradient_lut.h>
#include <agg_pixfmt_amask_adaptor.h>
#include <agg_rounded_rect.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "agg2d.h"
#include "libagg.h"
#include "libagg_scenes_frame.h"

using namespace libagg_scenes;

namespace {

// The colour of a wavelength in nanometres; at a range's end the lower
// range wins.
Color Spectrum(double wl)
{
    double r = 0, g = 0, b = 0;
    // Each band ramps one channel linearly while the others stay at 0 or 1; for example 465 nm
    // falls in 440 to 490 and gives g = 25 / 50 = 0.5 and b = 1. Outside 380 to 780 every channel
    // stays 0, which gives black.
    if (wl >= 380 && wl <= 440) {
        r = (440 - wl) / 60, b = 1;
    } else if (wl >= 440 && wl <= 490) {
        g = (wl - 440) / 50, b = 1;
    } else if (wl >= 490 && wl <= 510) {
        g = 1, b = (510 - wl) / 20;
    } else if (wl >= 510 && wl <= 580) {
        r = (wl - 510) / 70, g = 1;
    } else if (wl >= 580 && wl <= 645) {
        r = 1, g = (645 - wl) / 65;
    } else if (wl >= 645 && wl <= 780) {
        r = 1;
    }
    // The factor dims both ends of the range: at 750 nm s = 0.3 + 0.7 * 30 / 80 = 0.5625, and at
    // 400 nm s = 0.3 + 0.7 * 20 / 40 = 0.65.
    double s = 1;
    if (wl > 700)
        s = 0.3 + 0.7 * (780 - wl) / 80;
    else if (wl < 420)
        s = 0.3 + 0.7 * (wl - 380) / 40;
    // base * s lies in 0 to 1, so the power of 0.8 and the rounding give 0 to 255; base 1 with s 1
    // gives 255.
    auto channel = [s](double base) {
        return static_cast<unsigned>(255 * std::pow(base * s, 0.8) + 0.5);
    };
    return Rgba(channel(r), channel(g), channel(b));
}

std::vector<Color> SpectrumRow(unsigned width)
{
    std::vector<Color> row(width);
    // Samples run from 380 nm up to, but not including, 780 nm; a width of 400 gives 1 nm per
    // pixel, and a width of 0 gives an empty row.
    for (unsigned i = 0; i < width; ++i) row[i] = Spectrum(380 + 400.0 * i / width);
    return row;
}

typedef agg::gradient_lut<agg::color_interpolator<Color>, 256> Lut;
typedef agg::span_interpolator_linear<> Interpolator;

// build_lut fills the table from the stops added before it, so it has to run after the loop. Stop
// positions lie in 0 to 1.
Lut MakeLut(std::initializer_list<std::pair<double, Color>> stops)
{
    Lut lut;
    for (const auto& stop : stops) lut.add_color(stop.first, stop.second);
    lut.build_lut();
    return lut;
}

// Paints the circle and the rounded rectangle of the shading scenes, each
// placed by its own matrix, with one gradient whose table spans distances 0
// to 250 in gradient space (`gradientMtx`, inverted here).
template <class GradientF>
void PaintShading(unsigned char* buffer, unsigned width, unsigned height, GradientF gf, Lut& lut,
                  agg::trans_affine gradientMtx, agg::trans_affine circleMtx,
                  agg::trans_affine rectMtx)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    canvas.ren.clear(Rgba(255, 255, 255));
    // The span generator maps each buffer pixel back into gradient space, so it needs the inverse
    // of the gradient-to-buffer matrix. The matrix arrives by value, so the caller's copy is
    // unchanged.
    gradientMtx.invert();
    Interpolator inter(gradientMtx);
    agg::span_allocator<Color> alloc;
    // Gradient distances 0 to 250 spread over the 256 table entries, and distances outside that
    // range take the first or last entry.
    agg::span_gradient<Color, Interpolator, GradientF, Lut> span(inter, gf, lut, 0, 250);

    agg::ellipse circle(100, 100, 100, 100);
    agg::conv_transform<agg::ellipse> placedCircle(circle, circleMtx);
    // The reset drops the circle's coverage so that the second pass paints only the rectangle.
    canvas.ras.reset();
    canvas.ras.add_path(placedCircle);
    agg::render_scanlines_aa(canvas.ras, canvas.sl, canvas.ren, alloc, span);

    agg::rounded_rect rect(120, 100, 300, 280, 30);
    agg::conv_transform<agg::rounded_rect> placedRect(rect, rectMtx);
    canvas.ras.reset();
    canvas.ras.add_path(placedRect);
    agg::render_scanlines_aa(canvas.ras, canvas.sl, canvas.ren, alloc, span);
}

// The product applies the rotation first and then moves by (50, 20).
agg::trans_affine TurnAndMove()
{
    return agg::trans_affine_rotation(0.2617993877991494) * agg::trans_affine_translation(50, 20);
}

void LinearShading(unsigned char* buffer, unsigned width, unsigned height)
{
    Lut lut = MakeLut({{0.0, Rgba(255, 0, 0)},
                       {0.2, Rgba(0, 255, 0)},
                       {0.4, Rgba(0, 0, 255)},
                       {0.8, Rgba(0, 0, 0)}});
    // The gradient and both shapes share the same translation, so the gradient moves with the
    // shapes.
    agg::trans_affine move = agg::trans_affine_translation(50, 20);
    PaintShading(buffer, width, height, agg::gradient_linear(-0.8333333333333334), lut, move,
                 move, move);
}

}  // namespace

void agg_testRainbow(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGB> canvas(buffer, width, height);
    const std::vector<Color> row = SpectrumRow(width);
    // When the width is 0 no row is drawn. Every row gets the same spectrum at full cover.
    for (unsigned y = 0; y < height && width > 0; ++y)
        canvas.pixf.blend_color_hspan(0, static_cast<int>(y), width, row.data(), nullptr,
                                      agg::cover_full);
}

void agg_testRenderBlend(unsigned char*, unsigned width, unsigned)
{
    // The row is computed for the width and dropped; nothing is painted.
    SpectrumRow(width);
}

void agg_testRenderMask(unsigned char* buffer, unsigned width, unsigned height)
{
    // This early return keeps the mask from being empty and keeps the ramp from dividing by a zero
    // height.
    if (width == 0 || height == 0) return;
    Canvas<PixRGB> canvas(buffer, width, height);
    canvas.ren.clear(Rgba(255, 255, 255));
    // The mask holds one byte per pixel, with rows packed at a stride of width.
    std::vector<unsigned char> mask(static_cast<size_t>(width) * height);
    for (unsigned y = 0; y < height; ++y)
        std::memset(&mask[static_cast<size_t>(y) * width],
                    static_cast<int>(static_cast<uint64_t>(y) * 255 / height), width);
    agg::rendering_buffer maskBuffer(mask.data(), width, height, static_cast<int>(width));
    agg::amask_no_clip_gray8 alphaMask(maskBuffer);
    // The adaptor scales every blend by the mask byte under the pixel, so the spectrum fades in
    // down the buffer.
    agg::pixfmt_amask_adaptor<PixRGB, agg::amask_no_clip_gray8> masked(canvas.pixf, alphaMask);
    const std::vector<Color> row = SpectrumRow(width);
    for (unsigned y = 0; y < height; ++y)
        masked.blend_color_hspan(0, static_cast<int>(y), width, row.data(), nullptr,
                                 agg::cover_full);
}

void agg_testShading_rgba32_gradient_radial_focus(unsigned char* buffer, unsigned width,
                                                  unsigned height)
{
    Lut lut = MakeLut({{0.0, Rgba(255, 255, 255)},
                       {0.2, Rgba(255, 0, 0)},
                       {0.4, Rgba(0, 255, 0)},
                       {0.8, Rgba(0, 0, 255)}});
    // The gradient is rotated and moved by TurnAndMove and then shifted a further (100, 100). The
    // circle stays in place under the identity matrix, and the rectangle is turned and moved like
    // the gradient.
    PaintShading(buffer, width, height, agg::gradient_radial_focus(1, 0.125, 0.5), lut,
                 TurnAndMove() * agg::trans_affine_translation(100, 100), agg::trans_affine(),
                 TurnAndMove());
}

void agg_testShading_rgba32_gradient_x(unsigned char* buffer, unsigned width, unsigned height)
{
    // The two stops run from a light green to a darker green across the distance range.
    Lut lut = MakeLut({{0.0, Rgba(182, 237, 190)}, {1.0, Rgba(103, 193, 116)}});
    PaintShading(buffer, width, height, agg::gradient_x(), lut,
                 TurnAndMove() * agg::trans_affine_translation(100, 10), agg::trans_affine(),
                 TurnAndMove());
}

void agg_testShading_rgba32_gradient_linear(unsigned char* buffer, unsigned width,
                                            unsigned height)
{
    LinearShading(buffer, width, height);
}

void agg_testShading_rgba32_gradient_linear_clip(unsigned char* buffer, unsigned width,
                                                 unsigned height)
{
    LinearShading(buffer, width, height);
}

int agg_run_tests_libagg()
{
    const unsigned width = 2048, height = 1536;
    // The buffer starts as all 255 bytes. The function returns 0 whatever the PNG save reports.
    std::vector<unsigned char> buffer(static_cast<size_t>(width) * height * 4, 255);
    agg_testShading_rgba32_gradient_x(buffer.data(), width, height);
    png_utils_save_buffer_to_png(LIBAGG_SAMPLES_DIR "/libagg.png", buffer.data(), width, height,
                                 BMPColorSpaceRGBA);
    return 0;
}
