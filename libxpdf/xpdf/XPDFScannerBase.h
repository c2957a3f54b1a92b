#ifndef XPDF_SCANNER_BASE_H
#define XPDF_SCANNER_BASE_H

// The interpreter's view of its page scanner.  The scanner's library sits
// above the interpreter's, so the interpreter knows the scanner only through
// this interface: the page scanner derives from it, and tests derive a
// recording scanner.  The interpreter calls nothing else of the scanner
// (besides asking it for the conversion's font cache).
//
// The states and fonts handed over are the interpreter's side records; they
// (and any shading) are valid only during the call.  Keys are resource names
// taken from the PDF: the scanner copies what it keeps with bounds and never
// writes through them.

class GfxShading;
class Object;
class Stream;
class XPDFFont;
class XPDFContentBudget;
class XPDFFontCache;
class XPDFGfxState;
struct XPDFTilingFill;

class XPDFScannerBase {
public:
    virtual ~XPDFScannerBase() = default;

    // Asked before every content object: true stops the page (and every
    // nested content stream) at once.  What was reported stays reported.
    virtual bool abortCheckCbk() = 0;

    // Tf: a font was selected at `size` (the operand as a float).
    virtual void xpdf_callBack_didScanFont(XPDFGfxState *state, XPDFFont *font, float size) = 0;
    // One shown glyph: its Unicode values from the font (the buffer is the
    // interpreter's own and may be changed in place) and its advance per unit
    // of font size, in text space.  True when the glyph stays as text; a
    // glyph the scanner drops (too small to read, say) is false, and a Type 3
    // glyph is then drawn by its procedure so that the page keeps its ink.
    virtual bool xpdf_callBack_didScanText(XPDFGfxState *state, unsigned int *unicodes, int count, double dx, double dy) = 0;
    // Asked before the glyphs of a long string are reported: the line
    // positions (the state's lineX, which alone changes from glyph to glyph
    // of one string) at which the scanner may keep a glyph, *from to *to
    // (either may be infinite; from > to when it keeps none).  A glyph
    // whose line position lies outside them by more than a thousandth of
    // the position itself (room for rounding) would be dropped whatever it
    // is, and is not reported.  False when the scanner gives no such bound.
    virtual bool xpdf_callBack_keptTextLine(XPDFGfxState *state, double *from, double *to)
    {
        (void)state, (void)from, (void)to;
        return false;
    }
    // Before the glyphs of a string shown in a font that draws no glyph
    // procedures and filled with no pattern (`bytes`: the string's codes,
    // valid until xpdf_callBack_didShowText): true when the scanner takes
    // the string as a whole, as what it made of the same string shown
    // before in the same state; its glyphs are then not reported (the line
    // position still moves past them).  Either way xpdf_callBack_didShowText
    // follows the string.
    virtual bool xpdf_callBack_willShowText(XPDFGfxState *state, const char *bytes, int length)
    {
        (void)state, (void)bytes, (void)length;
        return false;
    }
    virtual void xpdf_callBack_didShowText(XPDFGfxState *state) { (void)state; }
    // The current path was painted.
    virtual void xpdf_callBack_didScanPath(XPDFGfxState *state, bool stroke, bool fill, bool eoFill) = 0;
    // The current path was painted with a pattern colour space.
    virtual void xpdf_callBack_didScanPathPattern(XPDFGfxState *state, bool stroke, bool fill, bool eoFill, const char *key) = 0;
    // A path was filled with a tiling pattern whose cell was recorded: the
    // state's matrix maps the pattern's space to the page (the pattern's
    // matrix on the page's or the form's), and the filled path is the last
    // of the saved clip paths (the current path is empty).  A scanner that
    // does not take it loses the fill.
    virtual void xpdf_callBack_didScanTilingFill(XPDFGfxState *state, const XPDFTilingFill &fill)
    {
        (void)state, (void)fill;
    }
    // A shading fills the current clip; `key` is its resource name ("" for
    // the shading of a shading pattern).
    virtual void xpdf_callBack_didScanShadingFill(XPDFGfxState *state, GfxShading *shading, const char *key) = 0;
    // An image was drawn: `reference` is null for an inline image,
    // `inlineImg` 1 for an inline image and 0 for an image XObject, `key`
    // the image's name key.
    virtual void xpdf_callBack_didScanXObjectImage(XPDFGfxState *state, Object *reference, Stream *stream, int inlineImg, const char *key) = 0;
    // The page's content was cut short at a limit on the content a page
    // runs; `why` names the limit ("a content stream decodes to more than
    // 24 MB").  Said once a page at most.
    virtual void xpdf_callBack_didCutContent(const char *why) { (void)why; }
    // Whether what the scanner reports is drawn: false where only the text
    // is kept (plain-text output), so that a glyph's text need not give way
    // to its drawing.
    virtual bool drawsGraphics() const { return true; }
    // The conversion's font cache the interpreter makes its fonts through
    // (not owned); null for none: every page makes its own fonts.
    virtual XPDFFontCache *documentFontCache() const { return nullptr; }
    // The conversion's budget of content run again (not owned); null for
    // none: only the page's limits hold.
    virtual XPDFContentBudget *documentContentBudget() const { return nullptr; }

protected:
    XPDFScannerBase() = default;
    XPDFScannerBase(const XPDFScannerBase&) = default;
    XPDFScannerBase& operator=(const XPDFScannerBase&) = default;
};

#endif
