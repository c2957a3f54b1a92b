// Fonts and text: one face of a font file through the FreeType engine, the
// advance width of UTF-8 text and drawing of byte strings.  The engine works
// at 1440 dots per inch, so every measure is divided by 20 to give points.
#include "agg2d.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "agg2d_renderer.h"

namespace
{
    const double kDotsPerPoint = 20.0;
    // This resolution is passed both to the glyph engine and to the measuring face, so both report
    // in the same dots.
    const unsigned kResolution = 1440;

    // Grows the unit array so that `needed` more units and the terminating
    // zero fit; false when memory runs out.
    bool reserveUnits(uint16_t** units, size_t* capacity, size_t count, size_t needed)
    {
        // Each pass grows capacity by half plus one (64 → 97 → 146) and repeats until the new
        // units and the terminator fit.
        while (count + needed + 1 > *capacity)
        {
            // This bound keeps both the growth step and the byte count given to realloc from
            // overflowing size_t.
            if (*capacity > std::numeric_limits<size_t>::max() / 2 / sizeof(uint16_t))
                return false;
            size_t grown = *capacity * 3 / 2 + 1;
            void* p = std::realloc(*units, grown * sizeof(uint16_t));
            // When realloc fails, the old block stays valid in *units, so the caller can still
            // free it.
            if (p == nullptr)
                return false;
            *units = static_cast<uint16_t*>(p);
            *capacity = grown;
        }
        return true;
    }
}

// Returns the number of UTF-16 units written, -1 for a null argument, or -2 when memory runs out.
// On success *out holds a zero-terminated block that the caller must free with free().
int agg_utf8_to_utf16(const char* utf8, uint16_t** out)
{
    if (out)
        *out = nullptr;
    if (utf8 == nullptr || out == nullptr)
        return -1;
    size_t capacity = 64;
    uint16_t* units = static_cast<uint16_t*>(std::malloc(capacity * sizeof(uint16_t)));
    if (units == nullptr)
        return -2;
    size_t count = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p)
    {
        // The lead byte gives the number of trail bytes and the bits it contributes. For example,
        // C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
        const unsigned lead = *p;
        unsigned trail;
        unsigned long c;
        if (lead < 0x80)
        {
            trail = 0;
            c = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            trail = 1;
            c = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            trail = 2;
            c = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            trail = 3;
            c = lead & 0x07;
        }
        else
        {
            // Conversion stops at the first byte it cannot decode, and everything before it is
            // still returned as success.
            break;  // a stray continuation byte or an invalid lead ends the text
        }
        bool complete = true;
        for (unsigned i = 1; i <= trail; ++i)
        {
            if (p[i] == 0)
            {
                complete = false;  // the text ends inside the character
                break;
            }
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (!complete || c > 0x10FFFF)
            break;
        // Code points above 0xFFFF take two units. For example, U+1F600 gives D83D then DE00.
        const bool pair = c >= 0x10000;
        if (!reserveUnits(&units, &capacity, count, pair ? 2 : 1) ||
            count + 2 > size_t(std::numeric_limits<int>::max()))
        {
            std::free(units);
            return -2;
        }
        if (pair)
        {
            units[count++] = uint16_t(0xD800 + ((c - 0x10000) >> 10));
            units[count++] = uint16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
        {
            units[count++] = uint16_t(c);
        }
        p += 1 + trail;
    }
    units[count] = 0;
    *out = units;
    return int(count);
}

// Bold and italic are ignored. In measure mode only the measuring face is set up and drawText
// draws nothing. A vector font keeps the height in user units, while a raster font is sized in
// screen units.
bool Agg2D::setFont(const char* fileName, double height, bool /*bold*/, bool /*italic*/,
                    int faceIndex, FontCacheType cacheType, double angle)
{
    m_textAngle = angle;
    m_fontHeight = height;
    m_fontCacheType = cacheType;
    if (cacheType == MeasureFontCache)
    {
        if (!m_fontMeasure)
            m_fontMeasure.reset(new Agg2DFontMeasure);
        m_fontLoaded = m_fontMeasure->setFace(fileName, faceIndex, worldToScreen(height),
                                              kResolution, m_textHints);
        return m_fontLoaded;
    }
    const bool vector = cacheType == VectorFontCache;
    if (m_fontEngine->isFullFor(fileName, faceIndex))
    {
        // A fresh engine in place of one whose faces are all in use.
        const bool flip = m_fontEngine->flip_y();
        // The cache manager is destroyed before the engine it was built on, and the new manager is
        // built over the new engine. The flip setting is carried across, and the signature set is
        // emptied because the fresh cache holds no glyphs.
        m_fontCacheManager.reset();
        m_fontEngine.reset(new FontEngine);
        m_fontCacheManager.reset(new FontCacheManager(*m_fontEngine, 32));
        m_fontEngine->flip_y(flip);
        m_fontSignatures.clear();
    }
    m_fontLoaded = m_fontEngine->loadFace(
        fileName, faceIndex, vector ? agg::glyph_ren_outline : agg::glyph_ren_agg_gray8);
    // Hinting, resolution and height are applied after the face is loaded, so they act on the new
    // face.
    m_fontEngine->hinting(m_textHints);
    m_fontEngine->resolution(kResolution);
    m_fontEngine->height(vector ? height : worldToScreen(height));
    return m_fontLoaded;
}

void Agg2D::setFontFlipY(bool flip)
{
    // drawText reads this setting to reverse its vertical alignment offset.
    m_fontEngine->flip_y(flip);
}

// The glyph cache manager keeps the glyphs of at most kMaxFonts font
// settings.  AGG's pool makes room for a further one by moving its list over
// itself with an overlapping memcpy, which is undefined; a fresh manager
// takes the place of a full one instead.
void Agg2D::syncGlyphCache()
{
    // A null signature or one already seen changes nothing. The 33rd distinct signature replaces
    // the manager and starts a new set that holds only that signature.
    const unsigned kMaxFonts = 32;
    const char* signature = m_fontEngine->font_signature();
    if (signature == nullptr || m_fontSignatures.count(signature) != 0)
        return;
    if (m_fontSignatures.size() >= kMaxFonts)
    {
        m_fontCacheManager.reset(new FontCacheManager(*m_fontEngine, kMaxFonts));
        m_fontSignatures.clear();
    }
    m_fontSignatures.insert(signature);
}

double Agg2D::userMeasure(double dots) const
{
    // Engine dots become points by dividing by 20, so 240 dots give 12 points. A raster font's
    // points are then converted from screen to user units.
    const double w = dots / kDotsPerPoint;
    return m_fontCacheType == VectorFontCache ? w : screenToWorld(w);
}

double Agg2D::textWidth(const char* utf8Text)
{
    if (!m_fontLoaded)
        return 0.0;
    uint16_t* units = nullptr;
    // Text is converted to UTF-16 so each unit can be looked up as a glyph code. A negative count,
    // meaning bad input or no memory, measures as 0.
    const int count = agg_utf8_to_utf16(utf8Text, &units);
    if (count < 0)
        return 0.0;
    if (m_fontCacheType == MeasureFontCache)
    {
        const double dots = m_fontMeasure->width(units, size_t(count));
        std::free(units);
        return userMeasure(dots);
    }
    syncGlyphCache();
    double x = 0.0, y = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const agg::glyph_cache* glyph = m_fontCacheManager->glyph(units[i]);
        if (glyph == nullptr)
        {
            x = 0.0;  // text that cannot be shown whole has no width
            break;
        }
        if (i > 0)
            m_fontCacheManager->add_kerning(&x, &y);
        x += glyph->advance_x;
    }
    std::free(units);
    return userMeasure(x);
}

double Agg2D::byteTextMeasure(const char* text, bool boxes)
{
    if (!m_fontLoaded || text == nullptr)
        return 0.0;
    if (m_fontCacheType == MeasureFontCache)
        return boxes ? 0.0 : userMeasure(m_fontMeasure->byteWidth(text));
    syncGlyphCache();
    double x = 0.0, y = 0.0;
    for (size_t i = 0; text[i]; ++i)
    {
        // Each byte, taken as unsigned 0–255, is one glyph code. There is no UTF-8 decoding here.
        const agg::glyph_cache* glyph =
            m_fontCacheManager->glyph(static_cast<unsigned char>(text[i]));
        if (glyph == nullptr)
            return 0.0;
        if (i > 0)
            m_fontCacheManager->add_kerning(&x, &y);
        // With boxes, the width of each glyph's bounds is summed in place of its advance.
        x += boxes ? double(glyph->bounds.x2 - glyph->bounds.x1) : glyph->advance_x;
    }
    return userMeasure(x);
}

double Agg2D::textWidth_old(const char* text)
{
    return byteTextMeasure(text, false);
}

double Agg2D::textBBbox(const char* text)
{
    return byteTextMeasure(text, true);
}

void Agg2D::drawText(double x, double y, const char* text, bool roundOff, double ddx,
                     double ddy)
{
    if (!m_fontLoaded || text == nullptr || m_fontCacheType == MeasureFontCache)
        return;
    syncGlyphCache();
    const bool raster = m_fontCacheType != VectorFontCache;

    double dx = 0.0, dy = 0.0;
    // Alignment uses textWidth, which reads the text as UTF-8, while the loop below draws it byte
    // by byte.
    if (m_textAlignX == AlignRight)
        dx = -textWidth(text);
    else if (m_textAlignX == AlignCenter)
        dx = -textWidth(text) / 2.0;

    double ascent = m_fontHeight;
    // The ascent is the height of the bounds of 'H'. When the font has no 'H', the font height is
    // used instead.
    if (const agg::glyph_cache* h = m_fontCacheManager->glyph('H'))
        ascent = h->bounds.y2 - h->bounds.y1;
    if (raster)
        ascent = screenToWorld(ascent);
    if (m_textAlignY == AlignTop)
        dy = -ascent;
    else if (m_textAlignY == AlignCenter)
        dy = -ascent / 2.0;
    // With the engine flipping y, the alignment offset points the other way.
    if (m_fontEngine->flip_y())
        dy = -dy;

    double startX = x + dx, startY = y + dy;
    if (roundOff)
    {
        // Rounding truncates toward zero and is applied before the ddx and ddy offsets, so those
        // offsets can place text between whole units.
        startX = std::trunc(startX);
        startY = std::trunc(startY);
    }
    startX += ddx;
    startY += ddy;

    // The rotation about (x, y) is applied only through `outline`, so only outline glyphs turn.
    // Raster glyphs are drawn upright.
    agg::trans_affine mtx;
    mtx *= agg::trans_affine_translation(-x, -y);
    mtx *= agg::trans_affine_rotation(m_textAngle);
    mtx *= agg::trans_affine_translation(x, y);
    agg::conv_transform<FontCacheManager::path_adaptor_type> outline(
        m_fontCacheManager->path_adaptor(), mtx);

    if (raster)
        worldToScreen(startX, startY);

    for (size_t i = 0; text[i]; ++i)
    {
        const agg::glyph_cache* glyph =
            m_fontCacheManager->glyph(static_cast<unsigned char>(text[i]));
        // A missing glyph is skipped without moving the pen.
        if (glyph == nullptr)
            continue;
        if (i > 0)
            m_fontCacheManager->add_kerning(&startX, &startY);
        if (glyph->data_type == agg::glyph_data_outline)
        {
            m_fontCacheManager->init_embedded_adaptors(glyph, startX, startY);
            // The canvas path is replaced by each outline glyph in turn and drawn with the current
            // fill and stroke.
            m_path.remove_all();
            m_path.concat_path(outline, 0);
            drawPath(FillAndStroke, false);
        }
        else if (glyph->data_type == agg::glyph_data_gray8)
        {
            // Grey glyphs are placed at the rounded pen position so that their coverage lands on
            // whole pixels.
            m_fontCacheManager->init_embedded_adaptors(glyph, std::round(startX),
                                                      std::round(startY));
            renderText(m_fontCacheManager->gray8_adaptor(), m_fontCacheManager->gray8_scanline());
        }
        startX += glyph->advance_x;
        startY += glyph->advance_y;
    }
}

void Agg2D::renderText(FontCacheManager::gray8_adaptor_type& adaptor,
                       FontCacheManager::gray8_scanline_type& scanline)
{
    // Chooses the plain or the compositing renderer by blend mode, the same test renderPathBlended
    // makes.
    if (m_blendMode == BlendAlpha)
        Agg2DRenderer::renderText(*this, m_renBase, m_renSolid, adaptor, scanline);
    else
        Agg2DRenderer::renderText(*this, m_renBaseComp, m_renSolidComp, adaptor, scanline);
}
