#ifndef XPDF_SCANNER_H
#define XPDF_SCANNER_H

// The page scanner: it stands between our content-stream interpreter and
// the page parser. The interpreter has no output device; for every event it
// calls one of the entry points below, with the graphics state in force, and
// calls nothing else of the scanner. The scanner filters the events, turns
// them into foundation objects (UTF-8 text, WzPath, exported image files)
// and reports them to its XPDFScannerDelegate.
//
// Keys are resource names taken from the PDF; the scanner copies what it
// keeps with bounds and never writes through them.

class GfxShading;
class Object;
class Stream;
class XPDFFont;
class XPDFGfxState;

class XPDFScanner {
public:
    // Tf: a font was selected at `size` (the operand as a float).
    void xpdf_callBack_didScanFont(XPDFGfxState *state, XPDFFont *font, float size);
    // One shown glyph: its Unicode values from the font (changed in place
    // when repaired) and its advance per unit of font size, in text space.
    void xpdf_callBack_didScanText(XPDFGfxState *state, unsigned int *unicodes, int count, double dx, double dy);
    // The current path was painted.
    void xpdf_callBack_didScanPath(XPDFGfxState *state, bool stroke, bool fill, bool eoFill);
    // The current path was painted with a pattern colour space.
    void xpdf_callBack_didScanPathPattern(XPDFGfxState *state, bool stroke, bool fill, bool eoFill, const char *key);
    // A shading fills the current path; `key` is its resource name.
    void xpdf_callBack_didScanShadingFill(XPDFGfxState *state, GfxShading *shading, const char *key);
    // An image was drawn: `reference` is null for an inline image,
    // `inlineImg` 1 for an inline image and 0 for an image XObject, `key`
    // the image's name key.
    void xpdf_callBack_didScanXObjectImage(XPDFGfxState *state, Object *reference, Stream *stream, int inlineImg, const char *key);
};

#endif
