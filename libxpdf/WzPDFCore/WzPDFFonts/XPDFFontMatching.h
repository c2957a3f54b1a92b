// What the page scanner settles for a PDF font each time a content stream
// selects it (Tf), before its delegate hears of it: a usable name, the
// catalogue's standard name, the replacement name the document will use and
// the style flags read from the names.
#ifndef XPDF_FONT_MATCHING_H
#define XPDF_FONT_MATCHING_H

class XPDFFont;

class XPDFFontMatching {
public:
    // At every selection the font's name becomes its embedded font name when
    // that has at least 2 bytes ("unknow font" for a font with neither).
    // Until the font has a replacement name, the name (the embedded name
    // when there is one, subset tag dropped, "ABCDEF+" or "ABCDEF-") is looked up in the catalogue
    // and run through the substitution cascade; the catalogue's name becomes
    // the font's name and replacement name, the cascade's choice its
    // replacement name, and the bold, italic, fixed-width, serif and all-caps
    // bits of its flags are set or cleared as the cascade left them.  A font
    // once given a replacement is not looked up again.  Strings made here are
    // autoreleased.  Null is ignored.  The answers of the catalogue and the
    // cascade are kept for the process (every page's records of a font ask
    // the same) until the installed-font list changes.
    static void settleFont(XPDFFont* font);
    // The same, asking the catalogue and the cascade afresh (the faces the
    // cascade finds for names are still remembered: they depend on the
    // installed-font list alone).
    static void settleFontWithoutMemory(XPDFFont* font);

private:
    static void settle(XPDFFont* font, bool remember);
};

#endif
