#ifndef XPDF_SCANNER_DELEGATE_H
#define XPDF_SCANNER_DELEGATE_H

// The receiver of what the page scanner finds on a page: one operation per
// kind of event, each empty by default, each given the reporting scanner
// first. Events of one page arrive in drawing order during
// XPDFScanner::scanPageAtIndex, on the converter's thread.
//
// Lifetimes of the arguments:
//  - state: the interpreter's graphics state (poppler's GfxState with our
//    side record) in force at the event; may be a temporary copy, valid only
//    during the call. Its matrix starts at the identity for each page, so
//    every geometric value is in the page's default user space (points, y up,
//    neither rotated nor offset by the page box).
//  - font: the font record of the resources the font was found in; valid at
//    least while the page is scanned. Names and style flags are settled by
//    font matching before the event.
//  - text, path: the scanner's, valid for the call; retain them to keep
//    them longer.  A text string the delegate did not retain is given the
//    next glyph's text; a path is made for its event alone (the delegate
//    may change it).
//  - image: belongs to the scanner's image cache until the scanner starts
//    another page or is destroyed.
//  - shading: belongs to the interpreter, valid only during the call;
//    `shadingName` is the resource name it was looked up under.
//  - tiling fill: its cell belongs to the interpreter, valid only during
//    the call.
//
// Slots 3 and 4 belong to the interface but no scanner raises them.
//
// Delegates are never deleted through this interface (the destructor is
// protected and not virtual); the scanner does not retain its delegate.

#include <cstddef>

#include "WzGeometry.h"

class GfxShading;
class WzColor;
class WzPath;
class WzString;
class XPDFFont;
class XPDFGfxState;
class XPDFScanner;
class XPDFXObjectImage;
struct XPDFTilingFill;

class XPDFScannerDelegate {
public:
    // 0: once per font selection (Tf), after font matching; size is the Tf operand.
    virtual void XPDFScannerDelegate_didScanFont(XPDFScanner *, XPDFGfxState *, XPDFFont *, float) { }
    // 1: once per shown glyph that decodes to text; `offset` is the glyph's
    // advance times the font size, in text space.  The text lives for the
    // call: a delegate that keeps it retains or copies it.  False when the
    // delegate drops the glyph (see XPDFScannerBase::xpdf_callBack_didScanText).
    virtual bool XPDFScannerDelegate_didScanText(XPDFScanner *, XPDFGfxState *, WzString *, WzSize) { return true; }
    // Before the glyphs of a long string: the line positions at which a
    // glyph may be kept (see XPDFScannerBase::xpdf_callBack_keptTextLine);
    // false for no bound.
    virtual bool XPDFScannerDelegate_keptTextLine(XPDFScanner *, XPDFGfxState *, double *, double *) { return false; }
    // Before the glyphs of a string shown in a font without glyph
    // procedures, filled with no pattern (`bytes`: its codes, valid until
    // didScanString): true when the delegate takes the string as a whole,
    // as a copy of what the same string shown before in the same state
    // made; its glyph events are then not raised.  didScanString follows
    // the string either way.
    virtual bool XPDFScannerDelegate_willScanString(XPDFScanner *, XPDFGfxState *, const char *, size_t) { return false; }
    virtual void XPDFScannerDelegate_didScanString(XPDFScanner *, XPDFGfxState *) { }
    // 2: once per image XObject or inline image drawn, after its export.
    virtual void XPDFScannerDelegate_didScanImage(XPDFScanner *, XPDFGfxState *, XPDFXObjectImage *) { }
    // 3: never raised.
    virtual void XPDFScannerDelegate_didScanTextBox(XPDFScanner *, WzRect, WzString *, WzString *, WzColor *, float, int, bool, bool) { }
    // 4: never raised.
    virtual void XPDFScannerDelegate_didScanPaintShading(XPDFScanner *, void *) { }
    // 5: once per painted path that passes the scanner's filters; the flags
    // are the painting operator's stroke, fill and even-odd rule.  The path
    // lives for the call: a delegate that keeps it retains or copies it.
    virtual void XPDFScannerDelegate_didScanPath(XPDFScanner *, XPDFGfxState *, WzPath *, bool, bool, bool) { }
    // 6: once per path painted with a pattern colour space; as slot 5.
    virtual void XPDFScannerDelegate_didScanPathPattern(XPDFScanner *, XPDFGfxState *, WzPath *, bool, bool, bool) { }
    // 7: once per shading fill (sh, or a shading pattern).
    // A shape filled with a tiling pattern (see
    // XPDFScannerBase::xpdf_callBack_didScanTilingFill).
    virtual void XPDFScannerDelegate_didScanTilingFill(XPDFScanner *, XPDFGfxState *, const XPDFTilingFill &) { }
    virtual void XPDFScannerDelegate_didScanShadingFill(XPDFScanner *, XPDFGfxState *, GfxShading *, const char * /*shadingName*/) { }
    // 8: once per image or shading fill that a scan skipping graphics
    // leaves out, with the box it would cover in the page's default user
    // space (an image's placed square, a shading's clip), so that the text
    // around it still knows where a picture stands (a list's picture bullets).
    virtual void XPDFScannerDelegate_didSkipPicture(XPDFScanner *, XPDFGfxState *, WzRect) { }

protected:
    XPDFScannerDelegate() = default;
    XPDFScannerDelegate(const XPDFScannerDelegate &) = default;
    XPDFScannerDelegate &operator=(const XPDFScannerDelegate &) = default;
    ~XPDFScannerDelegate() = default;
};

#endif
