// The inked extent of a text as the glyphs of an installed font file draw
// it.  A word processor that fits a text's drawing to a shape stretches what
// the glyphs ink, not their em boxes, to the shape's edges: a box that holds
// a flat stroke (一, a dash, a dot) as a whole em comes out as a block.
// Where the ink lies in the em is the font's, so it is read from the font
// the word processor draws with.
#ifndef WZ_GLYPH_INK_BOUNDS_H
#define WZ_GLYPH_INK_BOUNDS_H

#include <cstddef>

// In ems, from the text's origin on its base line, y upwards.
struct WzGlyphInk {
    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;
    // The glyphs' advances added up (no kerning).
    float advance = 0;
    // Characters measured.
    size_t characters = 0;
};

class WzGlyphInkBounds {
public:
    // The ink of the UTF-8 text set glyph after glyph by their advances in
    // face faceIndex of the font file; false when the file cannot be read
    // or holds no such scalable face, the text is empty, ill-formed, longer
    // than kMaxCharacters, a character has no glyph there, or nothing of it
    // is inked (blanks only).
    static bool measure(const char* file, int faceIndex, const char* text, size_t length, WzGlyphInk* out);

    static constexpr size_t kMaxCharacters = 4096;
};

#endif
