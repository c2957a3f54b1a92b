// Accents set as glyphs of their own over a letter (TeX draws "\'e" as an
// acute accent moved over an "e"): the pair becomes the one precomposed
// letter, so that "café" is one word and not "caf´e".
#ifndef WZ_DOCX_ACCENT_COMPOSER_H
#define WZ_DOCX_ACCENT_COMPOSER_H

#include <functional>
#include <string>

class WzArray;
class WzDocxRunText;

class WzDocxAccentComposer {
public:
    // The precomposed letter (UTF-8) for a spacing accent (acute, grave,
    // circumflex, tilde, diaeresis, ring, cedilla, caron, macron, breve,
    // dot, double acute, ogonek) over a Latin letter (a dotless i or j as
    // its plain letter); a Latin letter with no such precomposed letter,
    // or a Greek letter (the ohm and micro signs as Omega and mu), followed
    // by the accent's combining mark; a large circle round a
    // letter or digit as ©, ® or ℗ for c, r and p, else the letter and the
    // combining enclosing circle; empty for anything else.
    static std::string ComposedLetter(const std::string& accent, const std::string& letter);
    // Whether `accent` (a run of one accent) is placed over or under
    // `letter` (a run of one letter): its middle across within the letter's
    // advance (or, for an accent half as wide again as the letter, its
    // start within the letter's first half), a size within half and twice
    // the letter's, its base line within the letter's height of the
    // letter's.
    static bool IsPlacedOn(const WzDocxRunText* accent, const WzDocxRunText* letter);
    // Runs (one glyph each, in drawing order): every accent placed on the
    // letter drawn right after it (else right before it) is taken into that
    // letter, whose text becomes the composed letter. Returns a new array
    // (owned by the caller) of the accent runs so taken, to be removed.
    // An accent for which `apart` (accent, letter) holds stays a glyph of
    // its own.
    using KeepsApart = std::function<bool(const WzDocxRunText* accent, const WzDocxRunText* letter)>;
    static WzArray* TakeAccentsIntoLetters(WzArray* runs, const KeepsApart& apart = nullptr);
    // Whether `text` (UTF-8) is one accent that ComposedLetter takes.
    static bool IsAccent(const std::string& text);
    // Whether `letter` (UTF-8, one character) is a Greek letter that
    // ComposedLetter marks with a combining accent.
    static bool IsGreekLetter(const std::string& letter);
};

#endif
