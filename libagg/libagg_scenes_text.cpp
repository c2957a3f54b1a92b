/*
 * Draws text test scenes into a caller's BGR pixel buffer, using either AGG's built-in vector font
 * or TrueType glyphs loaded through FreeType. The vector-font scenes are stroked, either on a
 * straight baseline or bent along a circle. The FreeType scenes load glyphs one at a time or
 * through AGG's glyph cache. Each scene wraps the buffer in a canvas, turns the text into a path
 * and fills it. The FreeType scenes walk a list of character codes and move the pen by each
 * glyph's advance.
 */
#include "libagg_scenes.h"

#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_gsv_text.h>
#include <agg_trans_affine.h>
#include <agg_trans_single_path.h>

#include <cmath>
#include <vector>

#include "libagg_scenes_frame.h"

using namespace libagg_scenes;

namespace {

// The texts of the FreeType scenes as character codes: the two Chinese
// characters, then Latin letters.
std::vector<unsigned> Codes(const char* latin)
{
    std::vector<unsigned> codes = {0x6D4B, 0x8BD5};
    // The cast to unsigned char keeps bytes above 127 as positive codes instead of sign-extending
    // them.
    for (const char* c = latin; *c != '\0'; ++c) codes.push_back(static_cast<unsigned char>(*c));
    return codes;
}

// The file name is pasted onto LIBAGG_FONTS_DIR, so that macro must expand to a string literal.
const char* const kSimHei = LIBAGG_FONTS_DIR "/SIMHEI.TTF";
const char* const kSTSong = LIBAGG_FONTS_DIR "/STSONG.TTF";

// Outline glyphs of face 0 of "STSONG.TTF" through AGG's glyph cache, with
// their curves flattened; `loaded` tells whether the font opened.
struct CachedFont {
    typedef agg::font_engine_freetype_int32 Engine;
    typedef agg::font_cache_manager<Engine> Cache;
    typedef agg::conv_curve<Cache::path_adaptor_type> Flat;

    // Members are initialized in declaration order: the cache is built on the engine, and the
    // flattener on the cache's adaptor, so this order must be kept.
    Engine engine;
    Cache cache;
    Flat flat;
    bool loaded;

    CachedFont()
        : cache(engine),
          flat(cache.path_adaptor()),
          loaded(engine.load_font(kSTSong, 0, agg::glyph_ren_outline))
    {
    }
};

}  // namespace

void agg_drawText_Gsv(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixBGR> canvas(buffer, width, height);
    agg::gsv_text text;
    text.size(18);
    text.flip(true);
    text.start_point(20, 100);
    text.text("Gsv");
    // The stroke reads the text as its source, so restarting the text below is drawn through this
    // same stroke.
    agg::conv_stroke<agg::gsv_text> stroke(text);
    stroke.width(1);
    canvas.fill(stroke, Rgba(255, 0, 0));
    // The width is read before the text is replaced, so it measures "Gsv"; the blue text then
    // begins at 20 plus that width, right where the red text ends.
    const double advance = text.text_width();

    text.start_point(20 + advance, 100);
    text.text("gsv drawText");
    canvas.fill(stroke, Rgba(0, 0, 255));
}

void agg_drawText_Gsv_outline(unsigned char* buffer, unsigned width, unsigned height)
{
    typedef agg::conv_stroke<agg::gsv_text> Stroke;
    Canvas<PixBGR> canvas(buffer, width, height);
    agg::path_storage curve;
    // The curve has 63 points on a circle of radius 100 around (200,200), starting at angle 0; it
    // is left open, so it stops one step short of its start.
    for (int i = 0; i < 63; ++i) {
        const double a = 2 * agg::pi * i / 63;
        if (i == 0)
            curve.move_to(200 + 100 * std::cos(a), 200 + 100 * std::sin(a));
        else
            curve.line_to(200 + 100 * std::cos(a), 200 + 100 * std::sin(a));
    }
    // Through this transform, a point's x becomes a distance along the curve and its y an offset
    // across it, so text laid out from (0,0) runs around the circle.
    agg::trans_single_path along;
    along.add_path(curve);

    agg::gsv_text text;
    text.size(24);
    text.flip(true);
    text.start_point(0, 0);
    text.text("Gsv");
    Stroke stroke(text);
    stroke.width(1);
    agg::conv_transform<Stroke, agg::trans_single_path> bent(stroke, along);
    canvas.fill(bent, Rgba(255, 0, 0));
    const double advance = text.text_width();

    // The second text starts `advance` units further along the curve.
    text.start_point(advance, 0);
    text.text("gsv drawText outline");
    canvas.fill(bent, Rgba(0, 0, 255));
}

void agg_drawText_freeType(unsigned char* buffer, unsigned width, unsigned height)
{
    typedef agg::font_engine_freetype_int16 Engine;
    Canvas<PixBGR> canvas(buffer, width, height);
    Engine engine;
    // If the font does not load, the buffer is left untouched.
    if (!engine.load_font(kSimHei, 0, agg::glyph_ren_outline)) return;
    engine.height(36);
    engine.flip_y(true);
    engine.hinting(true);
    double x = 20;
    const double y = 100;
    for (unsigned code : Codes("FreeType")) {
        // An unmapped character would come out as the face's missing glyph.
        if (!engine.prepare_glyph(code) || engine.glyph_index() == 0) continue;
        // Each glyph is serialized into its own buffer and read back through an adaptor that
        // shifts it to the pen at (x, y).
        std::vector<agg::int8u> data(engine.data_size());
        engine.write_glyph_to(data.data());
        Engine::path_adaptor_type outline;
        outline.init(data.data(), data.size(), x, y);
        agg::conv_curve<Engine::path_adaptor_type> flat(outline);
        canvas.fill(flat, Rgba(0, 0, 255));
        // Truncation keeps the pen on whole pixels: from 20, an advance of 18.6 moves it to 38.
        x += std::trunc(engine.advance_x());
    }
}

void agg_drawText_freeType_cache(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixBGR> canvas(buffer, width, height);
    CachedFont font;
    font.engine.height(30);
    font.engine.width(25);
    font.engine.flip_y(true);
    font.engine.hinting(true);
    agg::conv_contour<CachedFont::Flat> widened(font.flat);
    widened.width(1);
    double x = 50;
    const double y = 50;
    // Every glyph is added to one rasterizer, and the whole line is painted once, in black.
    canvas.ras.reset();
    for (unsigned code : Codes("FreeType font manager")) {
        const agg::glyph_cache* glyph = font.cache.glyph(code);
        if (glyph == nullptr) continue;
        font.cache.init_embedded_adaptors(glyph, x, y);
        canvas.ras.add_path(widened);
        // Here the sum is truncated, not the advance: 50 + 20.7 gives 70.
        x = std::trunc(x + glyph->advance_x);
    }
    // The black glyphs go down first, and the translucent blue box over their bounds is blended on
    // top.
    canvas.paint(Rgba(0, 0, 0));
    // Without glyphs the bounds are inverted and would cover the buffer.
    if (canvas.ras.min_x() <= canvas.ras.max_x() && canvas.ras.min_y() <= canvas.ras.max_y())
        canvas.ren.blend_bar(canvas.ras.min_x(), canvas.ras.min_y(), canvas.ras.max_x(),
                             canvas.ras.max_y(), Rgba(0, 0, 255, 51), agg::cover_full);
    // A red cross with 10-pixel arms marks the pen's starting point (50,50).
    canvas.ren.copy_hline(40, 50, 60, Rgba(255, 0, 0));
    canvas.ren.copy_vline(50, 40, 60, Rgba(255, 0, 0));
}

void agg_drawText_freeType_cache_outline(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixBGR> canvas(buffer, width, height);
    CachedFont font;
    if (!font.loaded) return;
    font.engine.height(72);
    // FreeType takes a width of 0 to mean the same as the height, so glyphs are 72 both ways.
    font.engine.width(0);
    font.engine.flip_y(true);
    font.engine.hinting(true);
    // The engine rotates each outline and its advance, so advance_y is no longer zero and the pen
    // follows in both x and y.
    font.engine.transform(agg::trans_affine_rotation(0.06981317007977318));
    agg::conv_stroke<CachedFont::Flat> stroke(font.flat);
    stroke.width(1);
    double x = 10, y = 72;
    for (unsigned code : Codes("FreeType font manager outline")) {
        const agg::glyph_cache* glyph = font.cache.glyph(code);
        if (glyph == nullptr || glyph->glyph_index == 0) continue;
        font.cache.init_embedded_adaptors(glyph, x, y);
        canvas.fill(stroke, Rgba(0, 0, 0));
        x += glyph->advance_x;
        y += glyph->advance_y;
    }
}
