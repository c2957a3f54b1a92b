// The text of one shown glyph: the Unicode values the PDF core maps a glyph
// to, turned into at most 15 bytes of UTF-8, and the small Unicode and UTF-8
// helpers that go with it (page layout uses the two full-width tests too).
#ifndef XPDF_GLYPH_TEXT_H
#define XPDF_GLYPH_TEXT_H

#include <cstddef>

// Room of a glyph text: 15 bytes of UTF-8 and a terminating zero.
constexpr size_t kXPDFGlyphTextSize = 16;
// At most this many of a glyph's values are looked at.
constexpr int kXPDFGlyphTextMaxValues = 16;

// Writes the UTF-8 form of `cp` into `out` (no terminating zero) and returns
// its byte count.  Writes nothing and returns 0 when `out` is null, `room` is
// 0 or less, the form does not fit, or `cp` is no character that text may
// hold: above 0x10FFFF, a surrogate (0xD800 to 0xDFFF; pairs are joined
// before) or a non-character (0xFDD0 to 0xFDEF and the last two values of
// every plane, such as 0xFFFE and 0xFFFF).
int XPDFUnicode2UTF8(unsigned long long cp, char* out, int room);

// Joins a surrogate pair: `high` and `low` are reduced to their low 10 bits
// in place, then cp := ((high << 10) | low) + 0x10000.
void DeCode(unsigned long long& cp, unsigned& high, unsigned& low);

// True for 0x09 to 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x180E, 0x2000 to 0x2004,
// 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F and 0x3000 (0x2005 to
// 0x2008 are kept as they are).
bool IsWhiteSpace(unsigned short unit);

// Repairs two odd mappings: exactly [9, 13, 32, 160] becomes [32] and
// exactly [45, 173, 8208] becomes [8208]; anything else is left alone.
void FixUnusualUnicodeMap(unsigned int* values, int* count);

// Whether the first (last) character of the text takes more than one byte in
// UTF-8 (lead bytes by WzStringUTFLEN); false for null or empty text.
bool isFirstFullWidthUTF8String(const char* s);
bool isLastFullWidthUTF8String(const char* s);

// The glyph text of a glyph's values, zero-terminated in `out` (16 bytes):
// the odd mappings repaired (the values and count are changed in place), a
// single white-space value made a blank, surrogate pairs joined wherever they
// stand, lone surrogates and non-characters dropped, values that no longer
// fit into the 15 bytes left out (later, shorter ones may still fit).
// Returns the byte count; 0 when the glyph has no text to report.
int XPDFGlyphTextFromUnicodes(unsigned int* values, int* count, char out[kXPDFGlyphTextSize]);

#endif
