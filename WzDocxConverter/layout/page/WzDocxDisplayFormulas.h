// Displayed formulas.  A display stacks its glyphs over several base lines
// within one line's height: a fraction's numerator and denominator over and
// under its rule, a sum's limits, an index under an exponent.  Laid out as
// lines of text, each base line becomes a line of its own or a script of the
// nearest one (an exponent of a denominator goes up into the numerator), the
// rows of an aligned display are joined into a paragraph and rewrapped, and
// the drawn rules stay where the page has them while the text moves.  Its
// glyphs are therefore placed where the page draws them instead.
//
// A display is found from a stack: a thin level rule with a glyph string
// just over it and one just under it, over both of which it runs, standing
// on the axis of a line of text beside it (a table's rule between rows
// stands where no text does); or two glyph strings one above the other,
// base lines less than their size apart (a script under a script, a limit
// under an operator); or a delimiter drawn taller than its size; a maths
// font in either.  A display on one line has none of these: it is a row
// of a maths font's letters set apart from the paragraphs around it,
// standing in from their left edge, with its number at their right edge or
// centred between their edges, and holding a sign, a script or more maths
// than one letter (a centred title or caption has no maths font; a line of
// a paragraph starts at its left edge; a table's row has wide gaps between
// its cells).  Its strip
// is the height of the stack, grown by every row of glyph strings (strings
// on one base line, across the page) whose height meets it, until none
// more does.  A strip that takes in a row of running text (words of a text
// font) is no display: an inline fraction or script, or an underlined line
// over the next, stays in its line.  A row of a maths font's dots alone
// between two displays' rows, a line from each, stands for the rows an
// aligned display leaves out: the two and the dots are one display.
#ifndef WZ_DOCX_DISPLAY_FORMULAS_H
#define WZ_DOCX_DISPLAY_FORMULAS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "WzGeometry.h"

class WzDocxDisplayFormulas {
public:
    struct Glyphs {
        float left = 0, right = 0;  // along the base line
        float base = 0;             // the base line's y (display space, down)
        float size = 0;             // the font size seen on the page
        float top = 0, bottom = 0;  // the height it stands (Extent unless drawn taller)
        bool maths = false;         // a maths font or a delimiter drawn taller than its size
        bool tall = false;          // a delimiter drawn taller than its size
        size_t longWords = 0;       // words of four letters or more in a text font
        size_t letters = 0;         // letters in a text font
        bool sign = false;          // holds a relation or operator: = + − < ≤ ∼ ∑ …
        bool mathsLetters = false;  // a maths font's letters or signs (not braces, bars, backslashes)
        bool number = false;        // reads as an equation's number: "(25)", "(1.2)", "(3a)"
        bool dots = false;          // a maths font's dots and nothing else (". . ." standing for rows left out)
    };
    struct Strip {
        float top = 0, bottom = 0;
        std::vector<size_t> glyphs;  // positions in the input, by base line then left
        std::vector<size_t> rules;   // positions of the rules it holds
    };

    // Strings on base lines closer than this share a row.
    static constexpr float kSameBase = 0.3f;
    // A rule at most this thick (points) and at least this long.
    static constexpr float kThickestRule = 1.5f;
    static constexpr float kShortestRule = 2.0f;
    // A row of text is running text with this many long words or letters.
    static constexpr size_t kProseWords = 3;
    static constexpr size_t kProseLetters = 20;
    // Work bounds: a page beyond them is left as it is.
    static constexpr size_t kMostGlyphs = 20000;
    static constexpr size_t kMostRules = 2000;

    // The strips of the displays among `glyphs`, given the page's thin
    // level rules (their boxes), top to bottom; no row is in two.
    static std::vector<Strip> Find(const std::vector<Glyphs>& glyphs, const std::vector<WzRect>& rules);

    // A string of `size` on `base`, `left` to `right`, standing the height
    // a letter of its size does over and under its base line.
    static Glyphs Extent(float left, float right, float base, float size);

    // Points a string must be lowered (w:position, negative) so that the
    // radical sign it holds stands where the page draws it: TeX's symbol
    // fonts hang theirs from the base line (its top a hair above it, the
    // rest below), a stand-in face sets its radical on the base line,
    // rising about three quarters of an em.  0 for any other string: a
    // font that is not such a symbol font (a Unicode maths font sets its
    // radical on the base line too), text beside the sign, a size that is
    // no size.  `fontName` may carry a subset's six-letter tag.
    static float HangingRadicalDrop(const char* fontName, const std::vector<uint32_t>& text, float size);
};

#endif
