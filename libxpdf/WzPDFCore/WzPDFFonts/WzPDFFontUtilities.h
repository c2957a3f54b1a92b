// Font matching: what a font name says of a font (bold, italic, serif, fixed
// width, narrow, symbol, mathematics, all capitals), the installed-font
// search and text widths, the lookups in the built-in font catalogue and
// replacement table, and the substitution cascade that chooses the name the
// document uses for a PDF font.  Every name is a WzString of UTF-8 text.
//
// All operations are static and use process-wide caches without locks: they
// are called from the converting thread only.
#ifndef WZ_PDF_FONT_UTILITIES_H
#define WZ_PDF_FONT_UTILITIES_H

#include "WzString.h"

class WzPDFFontUtilities {
public:
    // ----- Name classes: true when the name, lower-cased (ASCII letters),
    // holds one of the class's words anywhere; false for null or "". --------
    static bool isSymbolFontName(WzString* name);
    static bool isMathFontName(WzString* name);
    static bool isNarrowFontName(WzString* name);
    static bool isLightFontName(WzString* name);
    static bool isBoldFontName(WzString* name);
    static bool isBoldExtraFontName(WzString* name);
    static bool isItalicFontName(WzString* name);
    static bool isSansSerifFontName(WzString* name);
    static bool isSerifFontName(WzString* name);
    static bool isAllCapFontName(WzString* name);
    static bool isFixedWidthFontName(WzString* name);

    // True when the text holds a CJK ideograph or a character of the CJK
    // punctuation, radical or full-width ranges; false for null or "".
    static bool IsLanguage_Included_Chinese_Simplified(WzString* text);

    // ----- Installed fonts ---------------------------------------------------
    // The full name ("family style") of the installed font found for the
    // name, autoreleased; null for a null name, one of fewer than 2
    // characters, or when nothing is found.
    static WzString* SystemFont_FindFullNameForFontName(WzString* fontName, bool isFullMatch);
    static bool SystemFont_IsFontNameExist(WzString* fontName, bool isFullMatch);
    // The width in points of the text set in the installed font found for the
    // name; 0 when there is no such font, it cannot be loaded, or a character
    // of the text has no glyph in it.
    static float SystemFont_GetFontWidthForString(WzString* fontName, float fontSize, bool isBold,
                                                  WzString* text);
    // The same for a font file and face.
    static float SystemFont_GetFontFileWidthForString(const char* file, float fontSize, bool isBold,
                                                      WzString* text, int faceIndex);

    // ----- Built-in tables (new strings the caller releases, or null) --------
    // The catalogue's full name of the face whose full, Word or PostScript
    // name equals the name (case-sensitive).
    static WzString* FontBook_FindStandardNameByFontName(WzString* fontName);
    // The replacement font for a name that equals one of its aliases, or
    // that holds an alias or lies inside one (ignoring case).
    static WzString* FontBookReplace_FindReplaceNameByFontName(WzString* fontName);

    // ----- Substitution cascade ------------------------------------------------
    // The name the document uses for a PDF font, a new string the caller
    // releases, or null: the installed font named like the font, else like
    // its family, else the replacement table's font for the name or the
    // other names, else a stock font chosen by the style.  The five flags
    // arrive with what the PDF says and the cascade completes them from the
    // name (and may clear isSerif); they stay completed whatever is found.
    // otherName1 and otherName2 may be null.
    static WzString* FontBookReplace_FindReplaceNameByFont(WzString* fontName,
                                                           WzString* fontFamilyName, bool* isBold,
                                                           bool* isItalic, bool* isFixedWidth,
                                                           bool* isSerif, bool* isAllCap,
                                                           WzString* otherName1,
                                                           WzString* otherName2);
};

#endif
