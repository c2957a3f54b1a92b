// The font and glyph entry points of the page scanner: font matching settles
// the font's names and flags before the delegate sees it, and each glyph's
// Unicode values become its UTF-8 text and its advance times the font size.
#include "XPDFScanner.h"

#include "GfxState.h"

#include "WzString.h"
#include "XPDFFontMatching.h"
#include "XPDFGfxState.h"
#include "XPDFGlyphText.h"
#include "XPDFScannerDelegate.h"

void XPDFScanner::xpdf_callBack_didScanFont(XPDFGfxState *state, XPDFFont *font, float size)
{
    XPDFFontMatching::settleFont(font);
    if (delegate) {
        delegate->XPDFScannerDelegate_didScanFont(this, state, font, size);
    }
}

bool XPDFScanner::xpdf_callBack_didScanText(XPDFGfxState *state, unsigned int *unicodes, int count, double dx, double dy)
{
    char text[kXPDFGlyphTextSize] = {0};
    if (!delegate || !state || !unicodes || XPDFGlyphTextFromUnicodes(unicodes, &count, text) <= 0) {
        return false;
    }
    // The raw advance times the font size only: character and word spacing,
    // horizontal scaling and the matrices are the delegate's to apply.
    const double size = state->state()->getFontSize();
    const WzSize offset{static_cast<float>(dx * size), static_cast<float>(dy * size)};
    // Owned by the scanner (a delegate that keeps the text retains or
    // copies it): a string the delegate did not keep takes the next glyph's
    // text, so that thousands of glyphs do not make thousands of strings.
    if (glyphText_ && glyphText_->retainCount() != 1) {
        glyphText_->release();
        glyphText_ = nullptr;
    }
    if (!glyphText_) {
        glyphText_ = new WzString();
    }
    *glyphText_ = text;
    return delegate->XPDFScannerDelegate_didScanText(this, state, glyphText_, offset);
}

bool XPDFScanner::xpdf_callBack_keptTextLine(XPDFGfxState *state, double *from, double *to)
{
    return delegate && state && delegate->XPDFScannerDelegate_keptTextLine(this, state, from, to);
}

bool XPDFScanner::xpdf_callBack_willShowText(XPDFGfxState *state, const char *bytes, int length)
{
    return delegate && state && bytes && length >= 0 &&
           delegate->XPDFScannerDelegate_willScanString(this, state, bytes, static_cast<size_t>(length));
}

void XPDFScanner::xpdf_callBack_didShowText(XPDFGfxState *state)
{
    if (delegate && state) {
        delegate->XPDFScannerDelegate_didScanString(this, state);
    }
}
