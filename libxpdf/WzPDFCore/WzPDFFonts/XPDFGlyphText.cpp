/*
 * Turns the Unicode values a glyph maps to into a short zero-terminated UTF-8 text.
 * XPDFGlyphTextFromUnicodes repairs odd mappings, makes a lone white-space value a blank, joins
 * surrogate pairs through DeCode and hands each value to XPDFUnicode2UTF8, which drops what text
 * may not hold. The two full-width tests read such text back by lead-byte lengths.
 */
#include "XPDFGlyphText.h"

#include <cstring>

#include "WzConf.h"

namespace {

bool isHighSurrogate(unsigned long long v) { return v >= 0xD800 && v <= 0xDBFF; }
bool isLowSurrogate(unsigned long long v) { return v >= 0xDC00 && v <= 0xDFFF; }

bool isNonCharacter(unsigned long long cp)
{
    // The mask keeps every bit but the lowest of the low 16, so it catches the last two values of
    // any plane: 0x1FFFF & 0xFFFE is 0xFFFE.
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

}  // namespace

int XPDFUnicode2UTF8(unsigned long long cp, char* out, int room)
{
    if (out == nullptr || room <= 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
        isNonCharacter(cp))
        return 0;
    return wz_enc_unicode_to_utf8_one(cp, reinterpret_cast<unsigned char*>(out), room);
}

void DeCode(unsigned long long& cp, unsigned& high, unsigned& low)
{
    high &= 0x3FF;
    low &= 0x3FF;
    // Example: 0xD83D and 0xDE00 reduce to 0x3D and 0x200; (0x3D << 10) | 0x200 is 0xF600, and
    // adding 0x10000 gives 0x1F600.
    cp = ((static_cast<unsigned long long>(high) << 10) | low) + 0x10000;
}

bool IsWhiteSpace(unsigned short unit)
{
    switch (unit) {
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x180E: case 0x2009: case 0x200A:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return (unit >= 0x09 && unit <= 0x0D) || (unit >= 0x2000 && unit <= 0x2004);
    }
}

void FixUnusualUnicodeMap(unsigned int* values, int* count)
{
    if (values == nullptr || count == nullptr)
        return;
    if (*count == 4 && values[0] == 9 && values[1] == 13 && values[2] == 32 && values[3] == 160) {
        values[0] = 32;
        *count = 1;
    } else if (*count == 3 && values[0] == 45 && values[1] == 173 && values[2] == 8208) {
        values[0] = 8208;
        *count = 1;
    }
}

bool isFirstFullWidthUTF8String(const char* s)
{
    if (s == nullptr || s[0] == 0)
        return false;
    return WzStringUTFLEN(s) > 1;
}

bool isLastFullWidthUTF8String(const char* s)
{
    if (s == nullptr || s[0] == 0)
        return false;
    // Walks from lead byte to lead byte, so `last` ends as the byte length of the final character:
    // for "aé" it is 2, giving true.
    const size_t length = std::strlen(s);
    size_t at = 0;
    int last = 1;
    while (at < length) {
        last = WzStringUTFLEN(s + at);
        at += static_cast<size_t>(last);
    }
    return last > 1;
}

int XPDFGlyphTextFromUnicodes(unsigned int* values, int* count, char out[kXPDFGlyphTextSize])
{
    // Cleared first so that the text is zero-terminated, and empty on every early return.
    std::memset(out, 0, kXPDFGlyphTextSize);
    if (values == nullptr || count == nullptr)
        return 0;
    FixUnusualUnicodeMap(values, count);
    if (*count < 1)
        return 0;
    // A value above 0xFFFF never counts as white space.
    if (*count == 1 && values[0] <= 0xFFFF && IsWhiteSpace(static_cast<unsigned short>(values[0])))
        values[0] = 0x20;

    const int n = *count < kXPDFGlyphTextMaxValues ? *count : kXPDFGlyphTextMaxValues;
    // The budget of 15 keeps the last byte of `out` for the zero. Each value gets only the room
    // still left: after four 3-byte values (12 bytes), a 4-byte value is skipped while a following
    // ASCII value still fits.
    const int budget = static_cast<int>(kXPDFGlyphTextSize) - 1;
    int written = 0;
    for (int i = 0; i < n; ++i) {
        unsigned long long cp = values[i];
        // A high surrogate in the last slot looked at has no partner, so it stays lone and is
        // dropped.
        if (isHighSurrogate(cp) && i + 1 < n && isLowSurrogate(values[i + 1])) {
            unsigned high = values[i];
            unsigned low = values[i + 1];
            DeCode(cp, high, low);
            ++i;
        }
        // A NUL (which some ToUnicode maps give unmapped glyphs) is no text
        // and would end the string before the values after it.
        if (cp == 0)
            continue;
        // Lone surrogates and non-characters convert to nothing.
        written += XPDFUnicode2UTF8(cp, out + written, budget - written);
    }
    return written;
}
