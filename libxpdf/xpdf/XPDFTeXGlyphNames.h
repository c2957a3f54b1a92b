#ifndef XPDF_TEX_GLYPH_NAMES_H
#define XPDF_TEX_GLYPH_NAMES_H

#include <CharTypes.h>

// The characters of glyph names that TeX's symbol and maths fonts (the
// Computer Modern symbol and maths italic fonts, the AMS symbol fonts) give
// their glyphs and that no glyph list of the PDF core knows
// ("angbracketleft", "lessorsimilar", "epsilon1"). Fonts that carry such
// names in their own built-in encoding and no ToUnicode map reach the core
// as bare codes, which it passes through as letters and signs: an angle
// bracket read "h", a "less than or similar" read ".".
class XPDFTeXGlyphNames {
public:
    // The character `name` stands for in TeX's fonts, 0 for a name that is
    // none of theirs (or null).
    static Unicode characterOf(const char* name);
    // Whether the table is in the byte order the lookup searches it in.
    static bool isSorted();
};

#endif
