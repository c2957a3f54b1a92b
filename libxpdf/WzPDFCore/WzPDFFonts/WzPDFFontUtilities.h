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

#include <string>

#include "WzGlyphInkBounds.h"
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

    // ----- Names cleaned before any lookup --------------------------------------
    // The name without its subset tag (six capitals and "+" or "-", and any
    // text up to a "+"), without style suffixes after "-" or "," (Regular,
    // Regu, Roman, Book, Medium, Medi, Bold, Bd, Semibold, Demi, Italic, Ital,
    // It, Oblique, Slant_167 and their joined forms such as BoldItalic or
    // ReguItal) or after a blank (Regular, Bold, Italic, Oblique), without
    // the MT and PSMT of Monotype's PostScript names, and without trailing
    // separators.  The styles taken off set *isBold and *isItalic (which may
    // be null; they are never cleared).  A name that would lose everything
    // keeps its last part.  An autoreleased string; null for null.
    static WzString* CleanFontName(WzString* name, bool* isBold, bool* isItalic);
    // The name without its subset tag only (as above), as std::string.
    static std::string FontNameWithoutSubsetTag(const std::string& name);
    // A font name that is not UTF-8 as UTF-8, read in the legacy encoding
    // East Asian producers write names in: the first of GBK (GB 18030),
    // Big5, Shift-JIS and EUC-KR that reads every byte and gives a name
    // the standard table knows; else GBK's reading when it reads every
    // byte. Empty when the name is UTF-8 already or no reading fits.
    static std::string FontNameFromLegacyEncoding(const std::string& name);

    // ----- The standard table and Word's fonts ---------------------------------
    // What the standard table says of a name (squashed; a name ending in
    // digits is also looked up without them): the Word family that stands
    // in for it, the face the name implies and the class of the font
    // ("serif", "sans", "mono", "narrow", "symbol", "cjk").
    struct StandardFont {
        std::string family;
        bool bold = false;
        bool italic = false;
        std::string fontClass;
        // The family sets the text as wide as the named font (its
        // metric-compatible clone, or the font itself); false when it only
        // shares the class (Computer Modern as Times New Roman).
        bool metric = false;
    };
    static bool FontBookStandard_Find(WzString* fontName, StandardFont* out);
    // The standard font for a PDF font name: the catalogue's family of the
    // name (its face giving the style) through the standard table, else
    // the cleaned name through the standard table.  False when neither
    // knows the name.
    static bool FontBookStandard_FindForPDFFontName(WzString* fontName, StandardFont* out);
    // The catalogue family of the face whose full, Word or PostScript name
    // equals the name, with that face's bold and italic; false for none.
    static bool FontBook_FindFamilyByFontName(WzString* fontName, std::string* family,
                                              bool* isBold, bool* isItalic);
    // Whether text in `replacement` is as wide as in the PDF font `fontName`:
    // the same family (compared squashed, after cleaning), or the family the
    // standard table gives for the name with a metric fit.
    static bool FontBookStandard_IsMetricReplacement(WzString* fontName, WzString* replacement);
    // True for the families Word knows (the standard table's "Word fonts"),
    // compared squashed.
    static bool isWordFontName(WzString* name);

    // ----- Installed fonts ---------------------------------------------------
    // The full name ("family style") of the installed font found for the
    // name, autoreleased; null for a null name, one of fewer than 2
    // characters, or when nothing is found.
    static WzString* SystemFont_FindFullNameForFontName(WzString* fontName, bool isFullMatch);
    // The family a document may name for the name, autoreleased, or null:
    // for a Word font, its Word spelling when the font or a clone that
    // fontconfig declares metric-compatible with it is installed; otherwise
    // the installed family of that name (compared squashed), spelled as
    // installed.  A name fontconfig only answers with an unrelated fallback
    // has none.
    static WzString* SystemFont_FindFamilyForFontName(WzString* fontName);
    // Whether the name may stand in a document as it is: with isFullMatch,
    // SystemFont_FindFamilyForFontName finds the name itself, and the
    // standard table does not send the name to another family that is
    // found (so that every machine set up alike names the same font:
    // Courier is Courier New even where a Courier is installed).  Without
    // isFullMatch, that or the loose search of SystemFont_FindFullNameForFontName.
    static bool SystemFont_IsFontNameExist(WzString* fontName, bool isFullMatch);
    // The width in points of the text set in the installed font found for the
    // name (the face of the family, or of the metric-compatible clone, that
    // suits the bold flag, else the loose search's font); 0 when there is
    // no such font, it cannot be loaded, or a character of the text has no
    // glyph in it.
    static float SystemFont_GetFontWidthForString(WzString* fontName, float fontSize, bool isBold,
                                                  WzString* text);
    // The same for a font file and face.
    static float SystemFont_GetFontFileWidthForString(const char* file, float fontSize, bool isBold,
                                                      WzString* text, int faceIndex);
    // The ink of the text (WzGlyphInkBounds) in the installed font found for
    // the name as SystemFont_GetFontWidthForString finds it; false where
    // that finds none or WzGlyphInkBounds::measure gives none.
    static bool SystemFont_GetInkForString(WzString* fontName, bool isBold, WzString* text,
                                           WzGlyphInk* out);

    // ----- Built-in tables (new strings the caller releases, or null) --------
    // The catalogue's full name of the face whose full, Word or PostScript
    // name equals the name (case-sensitive).
    static WzString* FontBook_FindStandardNameByFontName(WzString* fontName);
    // The replacement font for a name that equals one of its aliases, or
    // that holds an alias or lies inside one (ignoring case).
    static WzString* FontBookReplace_FindReplaceNameByFontName(WzString* fontName);

    // ----- Substitution cascade ------------------------------------------------
    // The name the document uses for a PDF font, a new string the caller
    // releases, or null; always a family name (the style goes to the flags):
    // the standard font of the name when it is found
    // (SystemFont_FindFamilyForFontName), else the installed family named
    // like the font's cleaned name or family, else the replacement table's
    // font for the name or the other names when it is found, else a stock
    // font chosen by the style and class (Courier New or Consolas, Times New
    // Roman, Arial Black, Arial Narrow, Arial) when it is found.  Symbol and
    // mathematics fonts that are not found get null.  The five flags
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
