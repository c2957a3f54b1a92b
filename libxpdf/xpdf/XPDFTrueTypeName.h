#ifndef XPDF_TRUETYPE_NAME_H
#define XPDF_TRUETYPE_NAME_H

#include <cstddef>
#include <string>

// Reads the name a TrueType or OpenType font program gives itself, from its
// 'name' table.  The PDF core's TrueType reader does not expose its tables,
// so the sfnt directory is walked here; every read is checked against the
// size of the data.
//
// The name is the full name (name ID 4) of the first English (US, language
// 1033) record that has one; without such a record, the family name (1) or
// PostScript name (6) of the last English record.  Windows Unicode and
// Unicode-platform records are UTF-16 big-endian and converted to UTF-8;
// other records are taken as their raw bytes.  Of a font collection the
// first font is read.
class XPDFTrueTypeName {
public:
    enum Result {
        Found,       // `name` holds the name
        NoName,      // no 'name' table or no record that qualifies
        Unreadable,  // a directory entry, record or string lies outside the data
    };

    static Result read(const unsigned char* data, size_t length, std::string* name);

    // Whether the program was made for the symbol code page: its OS/2 table
    // gives the first and last of its codes within U+F000 to U+F0FF, where a
    // symbol font puts its 8-bit codes (a subset keeps the table as the
    // font was made). Such a font's codes say which glyph, not which
    // character: a legacy font for a script draws its letters at Latin
    // codes. False when the table is missing or cannot be read.
    static bool madeForSymbolCodes(const unsigned char* data, size_t length);
};

#endif
