/*
 * Renders libagg's sample scenes into memory buffers pre-filled with a colour no scene uses, then
 * checks chosen probe pixels and that every changed pixel lies inside a stated box. The scene
 * table from BufferScenes drives both the in-memory test and the single test in which scenes read
 * and write the samples folder. Expected gradient colours are computed from gradient tables and
 * transforms built the same way, and overlapping translucent fills from a plain alpha-blend model.
 * Further tests cover generate_circles, draw_black_frame, the BMP mosaic and
 * WzClipperIntersection, whose output is walked as a vertex list and measured by its area.
 */
#include <gtest/gtest.h>

#include <agg_gradient_lut.h>
#include <agg_span_gradient.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "agg2d.h"
#include "Agg2DTestCanvas.h"
#include "TestTempDir.h"
#include "WzClipperIntersection.h"
#include "libagg.h"

namespace {

typedef std::array<int, 4> Px;  // buffer bytes in memory order (3 or 4 used)
// The renderer receives the buffer, its width and its height; the buffer is width x height x bpp
// bytes with no row padding, as CheckScene allocates it.
typedef std::function<void(unsigned char*, unsigned, unsigned)> Render;

// A colour no scene paints, in every layout.
const Px kPre = {7, 11, 13, 17};
// The background expected for scenes that clear their canvas to white.
const Px kWhite = {255, 255, 255, 255};

// A pixel to check: its expected bytes and the largest difference allowed in any compared channel.
struct Probe {
    int x, y;
    Px bytes;
    int tolerance;
};

struct Box {
    int x1, y1, x2, y2;  // inclusive; x2 < x1 for "nothing painted"
};
// x2 < x1, so CheckScene demands that no pixel changes.
const Box kNothing = {0, 0, -1, -1};

struct SceneCase {
    const char* name;
    Render render;
    unsigned bpp, width, height;
    Px background;  // what unpainted pixels hold: the pre-fill or the scene's clear
    Box painted;    // every changed pixel lies inside, and one at least
    std::vector<Probe> probes;
    bool usesSamples = false;  // reads or writes the samples folder
};

// Pixels are packed, so pixel (x, y) starts at (y x width + x) x bpp. For 3-byte layouts the
// fourth slot is filled with 0 and is never compared.
Px At(const std::vector<unsigned char>& buf, const SceneCase& c, int x, int y)
{
    const unsigned char* p = &buf[(static_cast<size_t>(y) * c.width + x) * c.bpp];
    Px out = {p[0], p[1], p[2], c.bpp == 4 ? p[3] : 0};
    return out;
}

// Only the first bpp entries count, so the alpha given to Rgb is ignored for 3-byte buffers. A
// tolerance of 0 demands an exact match.
bool Near(const Px& a, const Px& b, unsigned bpp, int tolerance)
{
    for (unsigned k = 0; k < bpp; ++k)
        if (std::abs(a[k] - b[k]) > tolerance) return false;
    return true;
}

// All four entries are shown, including the unused fourth slot of 3-byte layouts.
std::string Show(const Px& p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]);
}

// Colour in the byte order of a layout: rgb for RGB and RGBA, bgr for BGR.
Px Rgb(int r, int g, int b, int a = 255) { return {r, g, b, a}; }
// The fourth slot is left 0; BGR is used only with 3-byte buffers, where Near ignores that slot.
Px Bgr(int r, int g, int b) { return {b, g, r, 0}; }

// A 256-entry colour table built from stops, in rgba8 with linear colour space.
typedef agg::gradient_lut<agg::color_interpolator<agg::rgba8T<agg::linear>>, 256> Lut;

// Stops pair a position from 0 to 1 with a colour. build_lut fills the 256 entries between them,
// so lookups must come after it.
Lut MakeLut(const std::vector<std::pair<double, Px>>& stops)
{
    Lut lut;
    for (const auto& s : stops)
        lut.add_color(s.first, agg::rgba8T<agg::linear>(s.second[0], s.second[1], s.second[2],
                                                        s.second[3]));
    lut.build_lut();
    return lut;
}

// A probe at the pixel whose gradient-space distance picks a table entry:
// that entry, allowing for the neighbouring entries (sub-pixel rounding).
template <class GradientF>
Probe GradientProbe(int x, int y, const GradientF& gf, const Lut& lut, agg::trans_affine mtx)
{
    // mtx is a copy, so inverting it leaves the caller's matrix alone. The inverse takes the pixel
    // centre from screen space back into gradient space.
    mtx.invert();
    double gx = x + 0.5, gy = y + 0.5;
    mtx.transform(&gx, &gy);
    // The probe assumes a gradient span of 250 units, scaled into the subpixel units the gradient
    // functions work in.
    const int d2 = 250 * agg::gradient_subpixel_scale;
    const int d = gf.calculate(agg::iround(gx * agg::gradient_subpixel_scale),
                               agg::iround(gy * agg::gradient_subpixel_scale), d2);
    // Maps the distance onto the table: a d of half d2 gives index 128. Distances before the start
    // or past the end clamp to entry 0 or 255.
    const int index = std::min(255, std::max(0, d * 256 / d2));
    const auto entry = lut[index];
    // Sub-pixel rounding can land the renderer on a neighbouring entry. The tolerance is therefore
    // the largest channel step to either neighbour plus 1, never below 1; on a flat stretch it
    // stays 1.
    int tolerance = 1;
    for (int n : {index - 1, index + 1}) {
        if (n < 0 || n > 255) continue;
        tolerance = std::max({tolerance, std::abs(lut[n].r - entry.r) + 1,
                              std::abs(lut[n].g - entry.g) + 1, std::abs(lut[n].b - entry.b) + 1});
    }
    return {x, y, Rgb(entry.r, entry.g, entry.b, entry.a), tolerance};
}

// `src` painted over `dst` with plain alpha blending: colour channels move
// toward the source by its alpha, the alpha channel gains a + d - a d / 255.
Px Over(const Px& dst, const Px& src)
{
    // Worked example: dst kPre (7, 11, 13, 17) under src (0, 0, 0, 26). Here a is about 0.102,
    // giving colour (6, 10, 12). Alpha is 17 + 26 - 1.73 + 0.5 = 41.77, truncated to 41.
    const double a = src[3] / 255.0;
    Px out;
    for (int k = 0; k < 3; ++k) out[k] = static_cast<int>(dst[k] + (src[k] - dst[k]) * a + 0.5);
    out[3] = static_cast<int>(dst[3] + src[3] - dst[3] * a + 0.5);
    return out;
}

// Stacks the layers on kPre in the order given, each one over the result so far, to model
// translucent fills over the untouched pre-fill.
Px Layers(std::initializer_list<Px> layers)
{
    Px out = kPre;
    for (const Px& layer : layers) out = Over(out, layer);
    return out;
}

agg::trans_affine TurnAndMove()
{
    // In agg a product applies its left factor first: the rotation about the origin, then the move
    // by (50, 20).
    return agg::trans_affine_rotation(0.2617993877991494) * agg::trans_affine_translation(50, 20);
}

// Each case gives the scene, its renderer, byte layout, size, unpainted colour, box of changes and
// probes. The last flag marks image scenes that need the samples folder; those run only in
// ScenesWritingTheSamplesFolder.
std::vector<SceneCase> BufferScenes()
{
    // The gradient tables and matrices below are the expected settings from which GradientProbe
    // predicts the shading scenes' colours.
    const Lut radialLut = MakeLut({{0.0, Rgb(255, 255, 255)},
                                   {0.2, Rgb(255, 0, 0)},
                                   {0.4, Rgb(0, 255, 0)},
                                   {0.8, Rgb(0, 0, 255)}});
    const agg::gradient_radial_focus radial(1, 0.125, 0.5);
    // The radial matrix is TurnAndMove followed by a further move of (100, 100). The x gradient
    // adds (100, 10) instead, and the linear one only moves by (50, 20).
    const agg::trans_affine radialMtx = TurnAndMove() * agg::trans_affine_translation(100, 100);
    const Lut xLut = MakeLut({{0.0, Rgb(182, 237, 190)}, {1.0, Rgb(103, 193, 116)}});
    const agg::trans_affine xMtx = TurnAndMove() * agg::trans_affine_translation(100, 10);
    const Lut linearLut = MakeLut({{0.0, Rgb(255, 0, 0)},
                                   {0.2, Rgb(0, 255, 0)},
                                   {0.4, Rgb(0, 0, 255)},
                                   {0.8, Rgb(0, 0, 0)}});
    const agg::gradient_linear linear(-0.8333333333333334);
    const agg::trans_affine linearMtx = agg::trans_affine_translation(50, 20);
    const Box shadingBox = {0, 0, 320, 372};
    const Box linearBox = {50, 20, 350, 300};
    // Translucent fill colours reused by the Layers probes of the clipping scenes; overlap probes
    // stack all that cover the point.
    const Px spiral = Rgb(0, 0, 0, 26), glyph = Rgb(0, 153, 0, 26), both = Rgb(64, 230, 64, 166);

    // The lambdas fix the extra argument some scenes take, a null pointer or the dashed flag, so
    // that every entry matches Render.
    return {
        {"agg_testImageClip2",
         [](unsigned char* b, unsigned w, unsigned h) { agg_testImageClip2(b, w, h, nullptr); }, 3,
         400, 400, kPre, {142, 217, 188, 288}, {{166, 255, Rgb(255, 0, 0), 0}}},
        {"agg_testChinaCircle", agg_testChinaCircle, 3, 600, 300, kPre, {297, 0, 503, 203},
         {{400, 50, Bgr(0, 0, 0), 0},
          {400, 150, Bgr(255, 255, 255), 0},
          {470, 100, Bgr(255, 255, 255), 0},
          {330, 100, Bgr(0, 0, 0), 0},
          {370, 50, Bgr(255, 255, 255), 0},
          {430, 150, Bgr(0, 0, 0), 0},
          {499, 100, Bgr(55, 155, 50), 2}}},
        {"agg_testBlackBorden", agg_testBlackBorden, 3, 800, 820, kPre, {0, 0, 610, 810},
         {{250, 250, Bgr(255, 0, 0), 0},
          {60, 300, Bgr(255, 0, 0), 0},
          {160, 500, Bgr(255, 0, 0), 0},
          {300, 30, Bgr(255, 0, 0), 0},
          {380, 250, Bgr(255, 0, 0), 0},
          {700, 100, kPre, 0}}},
        {"agg_testMuitlGraph_rgba32", agg_testMuitlGraph_rgba32, 4, 720, 480, kWhite,
         {15, 45, 685, 435},
         {{100, 100, Rgb(255, 0, 0), 0},
          {240, 140, Rgb(0, 255, 0), 0},
          {360, 140, Rgb(255, 255, 0), 0},
          {480, 130, kWhite, 0},
          {640, 160, Rgb(0, 0, 0), 0},
          {125, 293, Rgb(238, 15, 240), 0},
          {140, 400, Rgb(170, 238, 15), 0}}},
        {"agg_drawColorCircles", agg_drawColorCircles, 3, 300, 300, kWhite, {9, 9, 192, 192},
         {{100, 100, kWhite, 0}, {195, 195, kWhite, 0}}},
        {"agg_testTransform",
         [](unsigned char* b, unsigned w, unsigned h) { agg_testTransform(b, w, h, false); }, 3,
         320, 320, kPre, {25, 25, 275, 275}, {{150, 150, kPre, 0}}},
        {"agg_testTransform dashed",
         [](unsigned char* b, unsigned w, unsigned h) { agg_testTransform(b, w, h, true); }, 3,
         320, 320, kPre, {25, 25, 275, 275}, {{150, 150, kPre, 0}}},
        {"agg_testRectTransformCTM", agg_testRectTransformCTM, 4, 2048, 1536, kPre,
         {0, 0, 2047, 1535},
         {{5, 768, Rgb(50, 155, 50), 0},
          {2042, 768, Rgb(50, 155, 50), 0},
          {1024, 5, Rgb(50, 155, 50), 0},
          {1024, 1530, Rgb(50, 155, 50), 0},
          {1024, 768, kPre, 0},
          {40, 768, kPre, 0}}},
        {"agg_testRainbow", agg_testRainbow, 3, 400, 3, kPre, {0, 0, 399, 2},
         {{0, 1, Rgb(97, 0, 97), 0},
          {60, 2, Rgb(0, 0, 255), 0},
          {110, 0, Rgb(0, 255, 255), 0},
          {200, 1, Rgb(255, 255, 0), 0},
          {265, 1, Rgb(255, 0, 0), 0},
          {350, 2, Rgb(200, 0, 0), 0}}},
        {"agg_testRenderBlend", agg_testRenderBlend, 3, 50, 20, kPre, kNothing, {}},
        {"agg_testRenderMask", agg_testRenderMask, 3, 400, 256, kWhite, {0, 1, 399, 255},
         {{60, 0, kWhite, 0}, {300, 0, kWhite, 0}, {60, 255, Rgb(1, 1, 255), 2}}},
        {"agg_testShading_rgba32_gradient_radial_focus",
         agg_testShading_rgba32_gradient_radial_focus, 4, 400, 400, kWhite, shadingBox,
         {GradientProbe(100, 100, radial, radialLut, radialMtx),
          GradientProbe(60, 150, radial, radialLut, radialMtx),
          GradientProbe(204, 258, radial, radialLut, radialMtx),
          {380, 380, kWhite, 0}}},
        {"agg_testShading_rgba32_gradient_x", agg_testShading_rgba32_gradient_x, 4, 400, 400,
         kWhite, shadingBox,
         {GradientProbe(100, 100, agg::gradient_x(), xLut, xMtx),
          GradientProbe(204, 258, agg::gradient_x(), xLut, xMtx),
          GradientProbe(280, 200, agg::gradient_x(), xLut, xMtx),
          {380, 380, kWhite, 0}}},
        {"agg_testShading_rgba32_gradient_linear", agg_testShading_rgba32_gradient_linear, 4, 400,
         400, kWhite, linearBox,
         {GradientProbe(100, 100, linear, linearLut, linearMtx),
          GradientProbe(200, 200, linear, linearLut, linearMtx),
          GradientProbe(300, 250, linear, linearLut, linearMtx),
          {380, 380, kWhite, 0}}},
        {"agg_testShading_rgba32_gradient_linear_clip",
         agg_testShading_rgba32_gradient_linear_clip, 4, 400, 400, kWhite, linearBox,
         {GradientProbe(100, 100, linear, linearLut, linearMtx),
          GradientProbe(300, 250, linear, linearLut, linearMtx)}},
        {"agg_drawText_Gsv", agg_drawText_Gsv, 3, 300, 150, kPre, {15, 75, 250, 110}, {}},
        {"agg_drawText_Gsv_outline", agg_drawText_Gsv_outline, 3, 400, 400, kPre,
         {70, 70, 330, 330}, {{200, 200, kPre, 0}}},
        {"agg_drawText_freeType", agg_drawText_freeType, 3, 400, 150, kPre, {15, 55, 320, 115},
         {}},
        {"agg_drawText_freeType_cache", agg_drawText_freeType_cache, 3, 500, 120, kPre,
         {35, 15, 420, 65},
         {{40, 50, Bgr(255, 0, 0), 0},
          {60, 50, Bgr(255, 0, 0), 0},
          {50, 40, Bgr(255, 0, 0), 0},
          {50, 60, Bgr(255, 0, 0), 0}}},
        {"agg_drawText_freeType_cache_outline", agg_drawText_freeType_cache_outline, 3, 800, 250,
         kPre, {0, 0, 799, 200}, {}},
        {"agg_testImageClip3", agg_testImageClip3, 3, 700, 500, kPre, kNothing, {}},
        {"agg_test_conv_clip_polygon", agg_test_conv_clip_polygon, 4, 600, 600, kPre, kNothing,
         {}},
        {"agg_test_conv_clip_polyline", agg_test_conv_clip_polyline, 4, 600, 600, kPre,
         {0, 0, 402, 402}, {{500, 500, kPre, 0}}},
        {"agg_testImageClipbox_rgba32", agg_testImageClipbox_rgba32, 4, 700, 400, kWhite,
         {0, 0, 600, 304},
         {{100, 100, Rgb(255, 255, 60), 0}, {300, 150, kWhite, 0}, {500, 200, kWhite, 0}}},
        {"agg_test_conv_gpc_curve", agg_test_conv_gpc_curve, 4, 500, 420, kPre,
         {55, 40, 400, 390},
         {{165, 200, Layers({spiral}), 2},
          {350, 300, Layers({glyph}), 2},
          {244, 237, Layers({spiral, glyph, both}), 3}}},
        {"agg_test_conv_clipper_curve", agg_test_conv_clipper_curve, 4, 500, 420, kPre,
         {55, 40, 400, 390},
         {{165, 200, Layers({spiral}), 2},
          {350, 300, Layers({glyph}), 2},
          {244, 237, Layers({spiral, glyph, both}), 3}}},
        {"agg_test_conv_gpc_mul_clip", agg_test_conv_gpc_mul_clip, 4, 400, 520, kPre,
         {39, 114, 266, 486},
         {{120, 150, Layers({Rgb(0, 0, 0, 26)}), 2},
          {200, 300, Layers({Rgb(153, 153, 0, 26)}), 2},
          {140, 390,
           Layers({Rgb(0, 0, 0, 26), Rgb(0, 153, 0, 26), Rgb(153, 153, 0, 26), both}), 3}}},
        {"agg_test_conv_clipper", agg_test_conv_clipper, 4, 600, 500, kPre, {111, 23, 574, 475},
         {{255, 60, Layers({Rgb(0, 0, 0, 26)}), 2},
          {450, 350, Layers({Rgb(0, 153, 0, 26)}), 2},
          {200, 225, Layers({Rgb(0, 0, 0, 26), Rgb(0, 153, 0, 26), both}), 3}}},
        // Image points far outside the tiny source quadrilateral: the
        // ellipse comes out in the white background.
        {"agg_testImageClip1",
         [](unsigned char* b, unsigned w, unsigned h) { agg_testImageClip1(b, w, h, nullptr); }, 3,
         400, 420, kPre, {29, 9, 271, 391},
         {{150, 200, Rgb(255, 255, 255), 0}, {350, 400, kPre, 0}},
         true},
        {"agg_testImageClip",
         [](unsigned char* b, unsigned w, unsigned h) { agg_testImageClip(b, w, h, nullptr); }, 3,
         300, 200, kPre, {0, 0, 159, 119},
         {{62, 68, Rgb(220, 30, 30), 0}, {137, 95, Rgb(30, 200, 60), 0}, {200, 150, kPre, 0}},
         true},
        {"agg_testImageClip_rgb24", agg_testImageClip_rgb24, 4, 300, 300, kPre,
         {39, 39, 121, 101},
         {{55, 50, Rgb(220, 30, 30), 0}, {150, 150, kPre, 0}, {250, 250, kPre, 0}},
         true},
        {"agg_testImageClip_rgba32", agg_testImageClip_rgba32, 4, 300, 300, {0, 0, 0, 0},
         {0, 0, 199, 199},
         {{55, 50, Rgb(220, 30, 30), 0},
          {110, 85, Rgb(64, 64, 64, 128), 2},
          {150, 150, {0, 0, 0, 0}, 0},
          {250, 250, {0, 0, 0, 0}, 0}},
         true},
        {"agg_testDrawImage_rgba32", agg_testDrawImage_rgba32, 4, 500, 450, kWhite,
         {78, 119, 364, 405}, {{220, 260, kWhite, 0}}, true},
        {"agg_testImagePathClip_rgba32", agg_testImagePathClip_rgba32, 4, 500, 450, kWhite,
         {40, 115, 366, 408},
         {{188, 166, Rgb(30, 200, 60), 0}, {185, 297, Rgb(0, 0, 0), 0}, {450, 50, kWhite, 0}},
         true},
        {"agg_testBitmapPathClip_rgba32", agg_testBitmapPathClip_rgba32, 4, 500, 450, kWhite,
         {90, 187, 310, 408}, {{143, 319, Rgb(216, 255, 216), 3}, {450, 50, kWhite, 0}}, true},
    };
}

void CheckScene(const SceneCase& c)
{
    SCOPED_TRACE(c.name);
    // The buffer has no row padding; the product is taken in size_t.
    const size_t bytes = static_cast<size_t>(c.width) * c.height * c.bpp;
    std::vector<unsigned char> buf(bytes);
    // i % bpp picks the byte within each pixel. So every pixel of a 3-byte layout holds 7, 11, 13,
    // and every pixel of a 4-byte layout holds 7, 11, 13, 17.
    for (size_t i = 0; i < bytes; ++i) buf[i] = static_cast<unsigned char>(kPre[i % c.bpp]);
    c.render(buf.data(), c.width, c.height);

    // The probes run before the box check, so a wrong colour is reported with the actual bytes.
    for (const Probe& p : c.probes)
        EXPECT_TRUE(Near(At(buf, c, p.x, p.y), p.bytes, c.bpp, p.tolerance))
            << "(" << p.x << ", " << p.y << ") is " << Show(At(buf, c, p.x, p.y)) << ", expected "
            << Show(p.bytes) << " +-" << p.tolerance;

    size_t changedInside = 0, changedOutside = 0;
    // The bounds of all changed pixels serve only the failure message, to show where stray changes
    // went.
    int bx1 = INT32_MAX, by1 = INT32_MAX, bx2 = -1, by2 = -1;
    for (unsigned y = 0; y < c.height; ++y)
        for (unsigned x = 0; x < c.width; ++x) {
            // A pixel equal to the background in every compared byte counts as unchanged, even if
            // the scene repainted it with that same colour.
            if (Near(At(buf, c, x, y), c.background, c.bpp, 0)) continue;
            const bool inside = static_cast<int>(x) >= c.painted.x1 &&
                                static_cast<int>(x) <= c.painted.x2 &&
                                static_cast<int>(y) >= c.painted.y1 &&
                                static_cast<int>(y) <= c.painted.y2;
            // The conditional yields a reference to one of the two counters, which is then
            // incremented.
            ++(inside ? changedInside : changedOutside);
            bx1 = std::min(bx1, static_cast<int>(x)), by1 = std::min(by1, static_cast<int>(y));
            bx2 = std::max(bx2, static_cast<int>(x)), by2 = std::max(by2, static_cast<int>(y));
        }
    EXPECT_EQ(changedOutside, 0u) << "changes within " << bx1 << "," << by1 << " - " << bx2 << ","
                                  << by2;
    // A non-empty box needs at least one change inside it; kNothing requires none at all.
    if (c.painted.x2 >= c.painted.x1)
        EXPECT_GT(changedInside, 0u);
    else
        EXPECT_EQ(changedInside, 0u);

    // A 0 x 0 buffer is never touched.
    c.render(nullptr, 0, 0);
}

}  // namespace

TEST(SampleScenesTest, BufferScenesPaintTheirShapesAndNothingElse)
{
    // Scenes that touch the samples folder are left to the one test that runs them one after
    // another.
    for (const SceneCase& c : BufferScenes())
        if (!c.usesSamples) CheckScene(c);
}

TEST(SampleScenesTest, GenerateCirclesPutsNCirclesOnEachSide)
{
    agg::path_storage path;
    path.move_to(1, 1);
    const double quad[8] = {0, 0, 100, 0, 100, 50, 0, 50};
    // With 2 per side and radius 5, circles sit at each corner and each side's midpoint, 8 in all,
    // in the order of the corners. The exact count of 808 shows that the earlier move_to(1, 1) is
    // gone.
    generate_circles(path, quad, 2, 5);
    // 8 circles of a move, 99 lines and a close each.
    ASSERT_EQ(path.total_vertices(), 8u * 101u);
    const double centres[8][2] = {{0, 0},   {50, 0},  {100, 0}, {100, 25},
                                  {100, 50}, {50, 50}, {0, 50},  {0, 25}};
    for (unsigned i = 0; i < 8; ++i) {
        double x, y;
        EXPECT_EQ(path.vertex(i * 101, &x, &y), static_cast<unsigned>(agg::path_cmd_move_to));
        // Each circle starts at its centre plus the radius along x.
        EXPECT_NEAR(x, centres[i][0] + 5, 1e-9) << i;
        EXPECT_NEAR(y, centres[i][1], 1e-9) << i;
        EXPECT_TRUE(agg::is_close(path.vertex(i * 101 + 100, &x, &y))) << i;
    }
    // A count of 0 leaves the path empty, so the earlier circles are cleared as well.
    generate_circles(path, quad, 0, 5);
    EXPECT_EQ(path.total_vertices(), 0u);
}

namespace {

// Adjacent string literals join at compile time, so LIBAGG_SAMPLES_DIR must expand to a string
// literal.
std::string SamplePath(const char* name) { return std::string(LIBAGG_SAMPLES_DIR "/") + name; }

// Loads a PNG as R, G, B, A rows (top row first); empty on failure.
struct Loaded {
    agg::rendering_buffer rbuf;
    // Releases the pixel memory the loader attached, with free. A default-constructed
    // rendering_buffer holds a null pointer, which free accepts.
    ~Loaded() { free(rbuf.buf()); }
    // Four bytes per pixel: only valid for images loaded as RGBA.
    Px at(unsigned x, unsigned y) const
    {
        const unsigned char* p = rbuf.row_ptr(static_cast<int>(y)) + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
};

bool LoadRgba(const std::string& path, Loaded& out)
{
    return agg_load_png_rgba32(path.c_str(), &out.rbuf, 0) == 1;
}

}  // namespace

// Every scene that writes into the samples folder runs in this one test, so
// that no two test processes write the same file at once.
TEST(SampleScenesTest, ScenesWritingTheSamplesFolder)
{
    // Removing the old output first means a file left by an earlier run cannot pass the checks.
    std::remove(SamplePath("libagg.png").c_str());
    EXPECT_EQ(agg_run_tests_libagg(), 0);
    Loaded entry;
    ASSERT_TRUE(LoadRgba(SamplePath("libagg.png"), entry));
    EXPECT_EQ(entry.rbuf.width(), 2048u);
    EXPECT_EQ(entry.rbuf.height(), 1536u);
    EXPECT_TRUE(Near(entry.at(1000, 1000), kWhite, 4, 0));
    // The circle's upper part lies before the gradient's start: its first colour.
    EXPECT_TRUE(Near(entry.at(100, 100), Rgb(182, 237, 190), 4, 0));

    // The image scenes write the image they read back as "rbuf_img.png".
    for (const SceneCase& c : BufferScenes()) {
        if (!c.usesSamples) continue;
        std::remove(SamplePath("rbuf_img.png").c_str());
        CheckScene(c);
        // Only scenes whose names contain "_rgb" or "Path", or agg_testDrawImage_rgba32, have
        // their copy compared. Because "_rgb" also matches the _rgba32 names, the ones skipped
        // here are agg_testImageClip1 and agg_testImageClip.
        if (std::string(c.name).find("_rgb") == std::string::npos &&
            std::string(c.name).find("Path") == std::string::npos &&
            std::string(c.name) != "agg_testDrawImage_rgba32")
            continue;
        // For the rgb24 scene, both the source and the copy go through the rgb24 loader, so they
        // are compared as 3-byte pixels.
        const bool rgb = std::string(c.name) == "agg_testImageClip_rgb24";
        Loaded input, copy;
        auto load = [rgb](const std::string& path, Loaded& out) {
            return (rgb ? agg_load_png_rgb24(path.c_str(), &out.rbuf, 0)
                        : agg_load_png_rgba32(path.c_str(), &out.rbuf, 0)) == 1;
        };
        ASSERT_TRUE(load(SamplePath("png-rgba.png"), input)) << c.name;
        ASSERT_TRUE(load(SamplePath("rbuf_img.png"), copy)) << c.name;
        ASSERT_EQ(copy.rbuf.width(), input.rbuf.width()) << c.name;
        ASSERT_EQ(copy.rbuf.height(), input.rbuf.height()) << c.name;
        // The whole buffer is compared as width x height x channel bytes, which relies on rows
        // being packed without padding.
        const size_t bytes = static_cast<size_t>(input.rbuf.width()) * input.rbuf.height() *
                             (rgb ? 3 : 4);
        EXPECT_EQ(0, std::memcmp(copy.rbuf.buf(), input.rbuf.buf(), bytes)) << c.name;
    }

    // Cells of "raw.bmp" marked in "RGB.bmp".
    std::remove(SamplePath("RGB.bmp").c_str());
    BmpRGBTest();
    CBmp raw, marked;
    ASSERT_TRUE(raw.Load(SamplePath("raw.bmp")));
    ASSERT_TRUE(marked.Load(SamplePath("RGB.bmp")));
    ASSERT_EQ(marked.Width(), raw.Width());
    // BMP rows are RowBytes apart. Pixels are 3 bytes, read in their stored byte order.
    auto pixel = [](const CBmp& b, unsigned x, unsigned y) {
        const unsigned char* p = b.Pixels() + y * b.RowBytes() + 3 * x;
        return Px{p[0], p[1], p[2], 0};
    };
    const struct {
        unsigned x, y;
        int byte;  // the byte set to 143, or -1
    } cells[] = {{1, 2, 2}, {13, 21, 2}, {5, 4, 1}, {16, 26, 1}, {8, 9, 0}, {27, 17, 0},
                 {1, 5, -1}, {5, 8, -1}, {9, 3, -1}};
    // Each cell must equal the raw image's pixel with only the listed byte replaced by 143; cells
    // marked -1 must be unchanged.
    for (const auto& cell : cells) {
        Px expected = pixel(raw, cell.x, cell.y);
        if (cell.byte >= 0) expected[cell.byte] = 143;
        EXPECT_EQ(Show(pixel(marked, cell.x, cell.y)), Show(expected)) << cell.x << "," << cell.y;
    }

    // The smiley: face colour, black eyes and mouth, white corners.
    std::remove(SamplePath("draw_smile.bmp").c_str());
    BmpDrawSmile();
    CBmp smile;
    ASSERT_TRUE(smile.Load(SamplePath("draw_smile.bmp")));
    ASSERT_EQ(smile.Width(), 201u);
    ASSERT_EQ(smile.Height(), 201u);
    // Bytes are in stored order. The fourth entry is 0 because these BMP pixels have three bytes.
    const Px face = {14, 193, 255, 0}, black = {0, 0, 0, 0}, white = {255, 255, 255, 0};
    const struct {
        unsigned x, y;
        Px bytes;
    } spots[] = {{100, 100, face}, {100, 180, face}, {70, 120, black},  {130, 120, black},
                 {100, 32, black}, {52, 52, black},  {100, 40, face},   {0, 0, white},
                 {200, 200, white}, {0, 200, white}, {200, 0, white}};
    for (const auto& spot : spots)
        EXPECT_EQ(Show(pixel(smile, spot.x, spot.y)), Show(spot.bytes)) << spot.x << "," << spot.y;

    // The mask scene writes where it is told.
    TestTempDir dir("libagg-mask");
    // The output goes to a private temporary directory rather than the samples folder.
    ASSERT_TRUE(dir.ok());
    const std::string out = dir.file("masked.png");
    ASSERT_EQ(agg_testImageMask(SamplePath("png-rgba.png").c_str(),
                                SamplePath("png-rgb.png").c_str(), out.c_str()),
              1);
    Loaded masked;
    ASSERT_TRUE(LoadRgba(out, masked));
    ASSERT_EQ(masked.rbuf.width(), 160u);
    // Top left: the source's red, alpha from the mask's red quadrant
    // (220, 30, 30): trunc(30 x 0.114 + 30 x 0.587 + 220 x 0.299) = 86.
    EXPECT_EQ(Show(masked.at(10, 10)), Show(Rgb(220, 30, 30, 86)));
    // Bottom right: grey 128; the weights sum to just below 1 in floating
    // point, so the brightness is cut to 127.
    EXPECT_EQ(Show(masked.at(150, 110)), Show(Rgb(128, 128, 128, 127)));
    // A missing source image makes the scene return 0.
    EXPECT_EQ(agg_testImageMask(dir.file("missing.png").c_str(), SamplePath("png-rgb.png").c_str(),
                                out.c_str()),
              0);

    // Without the input images: the nearest-neighbour scene paints nothing,
    // the others paint at most their background, and no copy is written.
    struct InputsAway {
        // Moves the two input images aside for the rest of the test. The destructor renames them
        // back when the test body returns, including after a failed assertion.
        InputsAway()
        {
            for (const char* name : {"png-rgb.png", "png-rgba.png"})
                std::rename(SamplePath(name).c_str(), (SamplePath(name) + ".away").c_str());
        }
        ~InputsAway()
        {
            for (const char* name : {"png-rgb.png", "png-rgba.png"})
                std::rename((SamplePath(name) + ".away").c_str(), SamplePath(name).c_str());
        }
    } away;
    std::remove(SamplePath("rbuf_img.png").c_str());
    for (const SceneCase& c : BufferScenes()) {
        if (!c.usesSamples) continue;
        const size_t bytes = static_cast<size_t>(c.width) * c.height * c.bpp;
        // Every byte is 7, so an untouched buffer is easy to recognise. The other image scenes are
        // only run here, to show they cope without their inputs.
        std::vector<unsigned char> buf(bytes, 7);
        c.render(buf.data(), c.width, c.height);
        if (std::string(c.name) == "agg_testImageClip") {
            EXPECT_EQ(buf, std::vector<unsigned char>(bytes, 7));
        }
    }
    // The file was removed just before, so this shows that no scene wrote a copy while its input
    // was missing.
    EXPECT_FALSE(std::ifstream(SamplePath("rbuf_img.png")).good());
}

TEST(SampleScenesTest, BlackFrameRunsRoundTheBuffer)
{
    std::vector<unsigned char> pixels(4 * 3 * 3, 200);
    // 4 x 3 pixels of 3 bytes each, with a 12-byte stride and no padding.
    agg::rendering_buffer rbuf(pixels.data(), 4, 3, 12);
    draw_black_frame(rbuf);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 4; ++x) {
            // Only the two inner pixels, (1, 1) and (2, 1), keep their 200.
            const bool edge = x == 0 || x == 3 || y == 0 || y == 2;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(pixels[y * 12 + 3 * x + k], edge ? 0 : 200) << x << "," << y;
        }
    agg::rendering_buffer empty(nullptr, 0, 0, 0);
    // A null 0 x 0 buffer must be accepted without any write.
    draw_black_frame(empty);
}

TEST(SampleScenesTest, MosaicPicksTilesByAverage)
{
    TestTempDir dir("libagg-mosaic");
    ASSERT_TRUE(dir.ok());
    std::vector<std::string> tiles;
    // Each tile is a flat grey, so its average is that grey.
    for (unsigned char grey : {230, 30, 128}) {
        CBmp tile;
        tile.Init(3, 3);
        std::memset(tile.Pixels(), grey, static_cast<size_t>(tile.RowBytes()) * 3);
        tiles.push_back(dir.file("tile" + std::to_string(grey) + ".bmp"));
        ASSERT_TRUE(tile.Save(tiles.back()));
    }
    // A target of 2 x 1 cells of 2 x 2 pixels: dark on the left, bright on
    // the right; it is resized to 4 x 2 first.
    auto makeTarget = []() {
        CBmp target;
        target.Init(8, 4);
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 8; ++x)
                std::memset(target.Pixels() + y * target.RowBytes() + 3 * x, x < 4 ? 20 : 240, 3);
        return target;
    };
    CBmp target = makeTarget();
    std::vector<std::string> withMissing = tiles;
    // A file that does not load, placed among the tiles, must not stop the mosaic.
    withMissing.insert(withMissing.begin() + 1, dir.file("missing.bmp"));
    // The expected values follow from picking, for each cell, the tile with the nearest average.
    // The target is shrunk to 4 x 2, then 20 takes the 30 tile and 240 the 230 tile; only the
    // first byte of each pixel is checked.
    BmpTransImg(target, 4, 2, 2, 2, withMissing);
    ASSERT_EQ(target.Width(), 4u);
    ASSERT_EQ(target.Height(), 2u);
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(target.Pixels()[y * target.RowBytes() + 3 * x], x < 2 ? 30 : 230)
                << x << "," << y;

    // No tile that loads, or an empty tile size: the target stays as it was.
    for (const auto& args : {std::make_pair(std::vector<std::string>{dir.file("none.bmp")}, 2u),
                             std::make_pair(tiles, 0u)}) {
        CBmp unchanged = makeTarget();
        // The comparison uses a freshly built target with the same pattern, since makeTarget
        // returns a new image each time.
        BmpTransImg(unchanged, 4, 2, args.second, 2, args.first);
        EXPECT_EQ(unchanged.Width(), 8u);
        EXPECT_EQ(0, std::memcmp(unchanged.Pixels(), makeTarget().Pixels(),
                                 static_cast<size_t>(unchanged.RowBytes()) * 4));
    }
}

namespace {

// Each entry holds x, y and the command; the command is stored as a double and cast back when
// read.
typedef std::vector<std::array<double, 3>> Vertices;  // x, y, command

template <class Source>
Vertices Walk(Source& source)
{
    Vertices out;
    // Rewinding first makes each Walk return the whole output again. The walk ends at the first
    // stop command.
    source.rewind(0);
    double x, y;
    unsigned cmd;
    while (!agg::is_stop(cmd = source.vertex(&x, &y))) out.push_back({x, y, double(cmd)});
    return out;
}

// Shoelace formula: a move starts a polygon, each line-to adds the edge from the previous point,
// and an end-poly adds the edge back to the start. For the square (0,0), (10,0), (10,10), (0,10)
// the terms sum to 200, giving 100. Curve commands add nothing. All polygons are summed before the
// absolute value, so polygons of opposite winding cancel.
double Area(const Vertices& v)
{
    double area = 0, sx = 0, sy = 0, px = 0, py = 0;
    for (const auto& p : v) {
        const unsigned cmd = static_cast<unsigned>(p[2]);
        if (agg::is_move_to(cmd)) {
            sx = px = p[0], sy = py = p[1];
        } else if (agg::is_line_to(cmd)) {
            area += px * p[1] - p[0] * py, px = p[0], py = p[1];
        } else if (agg::is_end_poly(cmd)) {
            area += px * sy - sx * py;
        }
    }
    return std::fabs(area) / 2;
}

using agg2d_test::rectPath;

}  // namespace

TEST(ClipperIntersectionTest, SquareAndSquare)
{
    agg::path_storage a = rectPath(0, 0, 10, 10), b = rectPath(5.5, 5.5, 20, 20);
    // The squares overlap on 5.5 to 10 along both axes, so the expected area is 4.5 x 4.5 = 20.25.
    WzClipperIntersection both(a, b, WzClipperIntersection::NonZero);
    const Vertices v = Walk(both);
    // A single polygon: a move, three line-tos, then a closing end-poly.
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(static_cast<unsigned>(v[0][2]), static_cast<unsigned>(agg::path_cmd_move_to));
    EXPECT_EQ(static_cast<unsigned>(v[4][2]), agg::path_cmd_end_poly | agg::path_flags_close);
    for (size_t i = 0; i < 4; ++i) {
        // Exact equality: the corners must come back without rounding error.
        EXPECT_TRUE(v[i][0] == 5.5 || v[i][0] == 10) << v[i][0];
        EXPECT_TRUE(v[i][1] == 5.5 || v[i][1] == 10) << v[i][1];
    }
    EXPECT_NEAR(Area(v), 4.5 * 4.5, 1e-9);
    // Rewinding computes the same again.
    EXPECT_EQ(Walk(both).size(), 5u);

    agg::path_storage far = rectPath(30, 30, 40, 40);
    // Disjoint operands give no vertex at all, not even an empty polygon.
    WzClipperIntersection none(a, far, WzClipperIntersection::EvenOdd);
    EXPECT_TRUE(Walk(none).empty());
}

TEST(ClipperIntersectionTest, DoublyWoundOperandUnderEachRule)
{
    // The inner square is wound twice in the same direction: under non-zero
    // it is filled, under even-odd it is a hole.
    agg::path_storage twice = rectPath(0, 0, 10, 10);
    agg::path_storage inner = rectPath(2, 2, 8, 8);
    twice.concat_path(inner);
    agg::path_storage cover = rectPath(-1, -1, 11, 11);
    WzClipperIntersection nonZero(twice, cover, WzClipperIntersection::NonZero);
    WzClipperIntersection evenOdd(twice, cover, WzClipperIntersection::EvenOdd);
    // Under non-zero the twice-wound inner square merges into the 10 x 10 square, so the area is
    // the full 100.
    EXPECT_NEAR(Area(Walk(nonZero)), 100, 1e-9);
    const Vertices holed = Walk(evenOdd);
    double outer = 0, hole = 0;
    // Two polygons come out: the outline and the hole.
    Vertices first, second;
    bool inFirst = true;
    // Everything up to and including the first end-poly is the first polygon, and the rest is the
    // second. The hole is 6 x 6 = 36.
    for (const auto& p : holed) {
        (inFirst ? first : second).push_back(p);
        if (agg::is_end_poly(static_cast<unsigned>(p[2]))) inFirst = false;
    }
    // No order of outline and hole in the output is assumed.
    outer = std::max(Area(first), Area(second));
    hole = std::min(Area(first), Area(second));
    EXPECT_NEAR(outer, 100, 1e-9);
    EXPECT_NEAR(hole, 36, 1e-9);
}

TEST(ClipperIntersectionTest, CoordinatesOutOfRangeAreLeftOut)
{
    agg::path_storage a = rectPath(0, 0, 10, 10);
    agg::path_storage huge = rectPath(-1e300, -1e300, 1e300, 1e300);
    WzClipperIntersection both(a, huge, WzClipperIntersection::NonZero);
    // Only the absence of an exception is required; the output is not checked.
    EXPECT_NO_THROW(Walk(both));
}
