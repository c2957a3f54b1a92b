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

    // How many bytes of a program's decoded data read() looks at: the start
    // of a Type 1 program (its clear text), all of any other (SIZE_MAX).
    // A caller need not decode more.
    static size_t bytesRead(GfxFontType type);

    // The FontName of a Type 1 program, read from its clear-text part.
    // `settled`, when given, is cleared when the data may be the start of a
    // longer program that would give another answer (the data ends before
    // the part read() looks at, and the answer was decided where it ends).
    static std::optional<std::string> readType1(const unsigned char* data, size_t length,
                                                bool* settled = nullptr);
};

#endif
