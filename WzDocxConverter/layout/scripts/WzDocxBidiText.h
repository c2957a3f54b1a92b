// layout/scripts/ -- writing systems.  Reads runs and their text; puts
// right-to-left text in reading order, its shaped forms turned back into
// letters, and joins accents drawn apart to their letters; hands back text
// in the order and the form a reader expects, to lines/, paragraphs/,
// sections/ and the page.
//
// Right-to-left text in reading order.  A PDF stores the glyphs of Arabic,
// Hebrew and the other right-to-left scripts as they are drawn, left to
// right, and often as the shaped forms of their letters; a word processor
// and a text file want the letters in the order they are read, as base
// letters the reader shapes and joins itself.  A written line (its runs and
// tabs, left to right as the page has them) is turned into reading order
// with the bidirectional algorithm of GNU FriBidi: applied to text in drawn
// order it reverses every right-to-left stretch again, while digits and
// left-to-right words inside such a stretch keep their own order.
//
// Nothing changes on a line without a letter of bidirectional class R or
// AL, so left-to-right documents are written as before.
#ifndef WZ_DOCX_BIDI_TEXT_H
#define WZ_DOCX_BIDI_TEXT_H

#include <cstdint>
#include <string>

class WzArray;

class WzDocxBidiText {
public:
    // Whether the UTF-8 text holds a character of bidirectional class R or
    // AL (a presentation form of an Arabic letter included).  False for null.
    static bool HasRightToLeft(const char* text);
    // Whether the UTF-8 text is one or more combining marks only (every
    // character of bidirectional class NSM).  False for null or empty.
    static bool IsCombiningMarks(const char* text);
    // How far left of a right-to-left letter, in parts of the mark's size,
    // a printer driver may set a mark it draws right after that letter
    // (the mark's ink lies right of where it is set).
    static constexpr float kMarkLead = 0.1f;
    // Whether the UTF-8 text holds a letter or a digit (a character of a
    // strong class, or a European or Arabic number); not signs, brackets,
    // punctuation nor combining marks alone.  False for null.
    static bool HasLetterOrDigit(const char* text);
    // Whether the UTF-8 text holds a letter (a character of a strong class,
    // either direction).  False for null.
    static bool HasLetter(const char* text);
    // Whether more of the text's letters (characters of a strong class)
    // are right-to-left than left-to-right.  False for null.
    static bool IsMainlyRightToLeft(const char* text);
    // Whether a line (`line`, its text as drawn) holds figures but no
    // letter and the line above it (`above`) is mainly right to left: the
    // year and full stop a right-to-left sentence wraps onto its last line,
    // drawn ".2024", which is read from the right with that sentence.
    static bool IsFiguresWrappedFromRightToLeft(const char* line, const char* above);
    // `text` (UTF-8, in drawn order) with every Arabic presentation form
    // (U+FB50-FDFF, U+FE70-FEFF) written as its base letters; the letters
    // of a ligature stand in drawn order (last letter first), as the
    // ligature's own glyph stood for them.  Invalid UTF-8 bytes are kept.
    static std::string BaseLetters(const char* text);
    // `text` (UTF-8, in drawn order) in reading order: a paragraph read
    // right to left when `rightToLeft`, else left to right.
    static std::string ReadingOrder(const char* text, bool rightToLeft);

    // Puts a written line into reading order when it holds right-to-left
    // text or `rightToLeft` is set: `group` holds, left to right as drawn, text runs, tabs and other
    // written objects; afterwards it holds them in reading order, each run
    // of a right-to-left stretch with its letters in reading order, base
    // letters for presentation forms, mirrored brackets, and marked
    // right-to-left.  A run whose letters fall into stretches of both
    // directions is written as one run per stretch, each a copy with its
    // share of the run's widths and spacing.  The group's runs are never
    // changed in place (a line may be converted again): a run whose text
    // changes is replaced by a copy.  Returns whether anything changed;
    // `text`, when given, is then set to the line's text in reading order.
    static bool ToReadingOrder(WzArray* group, bool rightToLeft, std::string* text = nullptr);

private:
    // The base letters of an Arabic presentation form in reading order (0
    // letters for any other character); at most 18, written to `letters`.
    static int FormLetters(uint32_t form, uint32_t letters[18]);
};

#endif
