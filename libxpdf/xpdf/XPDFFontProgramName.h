#ifndef XPDF_FONT_PROGRAM_NAME_H
#define XPDF_FONT_PROGRAM_NAME_H

#include <GfxFont.h>

#include <cstddef>
#include <optional>
#include <string>

// The name an embedded font program gives itself: the TrueType 'name' table
// (TrueType and CID TrueType fonts, also in OpenType), the FontName of a
// Type 1 program, the font name of a CFF program (Type 1C and CID Type 0C,
// the latter also in OpenType).  Other font types, and data that cannot be
// read, give no name.
class XPDFFontProgramName {
public:
    static std::optional<std::string> read(GfxFontType type, const unsigned char* data, size_t length);

    // The FontName of a Type 1 program, read from its clear-text part.
    static std::optional<std::string> readType1(const unsigned char* data, size_t length);
};

#endif
