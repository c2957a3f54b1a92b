#ifndef XPDF_GLYPH_OUTLINES_H
#define XPDF_GLYPH_OUTLINES_H

// The outlines of glyphs of embedded font programs, read with FreeType: a
// glyph that carries no text (a display font without a ToUnicode map or
// usable glyph names) is drawn as the page fills it.  TrueType, CFF (bare,
// CID-keyed or in an OpenType wrapper) and Type 1 programs are read; a
// glyph is found as a viewer finds it: by the font's code-to-glyph map for
// TrueType, by CID for CID-keyed fonts, by glyph name for Type 1 and CFF
// simple fonts.
//
// One reader serves one page: each font's program is decoded and opened
// once, on the first glyph asked of it.  Sizes and counts are bounded
// (programs through XPDFFont::readEmbeddedProgram, kMaxFonts fonts, glyphs
// of at most kMaxPoints points).

#include <CharTypes.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class GfxFont;
class XRef;

// One step of an outline, in text space per unit of font size (one em is
// 1): a move starts a contour, a close ends it; a curve is cubic, with its
// two control points before its end point.
struct XPDFGlyphOutlineStep {
    enum Kind : uint8_t { Move, Line, Curve, Close };
    Kind kind = Move;
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
};

class XPDFGlyphOutlines {
public:
    // Fonts opened per page; a page naming more draws the glyphs of the
    // first ones only.
    static constexpr size_t kMaxFonts = 64;
    // Points of one glyph's outline; a larger glyph is left out.
    static constexpr int kMaxPoints = 16384;

    explicit XPDFGlyphOutlines(XRef* xref);
    ~XPDFGlyphOutlines();

    XPDFGlyphOutlines(const XPDFGlyphOutlines&) = delete;
    XPDFGlyphOutlines& operator=(const XPDFGlyphOutlines&) = delete;

    // The outline of the glyph shown by `code` (the code getNextChar gives:
    // the CID of a composite font) into `steps`, every contour closed.
    // False, with `steps` empty, when the font has no embedded program
    // FreeType reads, the code selects no glyph, or the glyph draws nothing.
    bool outline(const std::shared_ptr<GfxFont>& font, CharCode code, std::vector<XPDFGlyphOutlineStep>* steps);

private:
    struct Face;
    // The opened program of `font`; null when it has none that opens.
    Face* faceFor(const std::shared_ptr<GfxFont>& font);
    // The glyph index of `code` in `face`; 0 (.notdef) for none.
    static unsigned glyphIndex(const Face& face, CharCode code);

    XRef* xref_;
    void* library_ = nullptr;  // FT_Library
    bool libraryFailed_ = false;
    // Every font asked of, with its opened program or null.
    std::unordered_map<const GfxFont*, std::unique_ptr<Face>> faces_;
};

#endif
