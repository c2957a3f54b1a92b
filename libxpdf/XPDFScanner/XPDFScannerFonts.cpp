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

void XPDFScanner::xpdf_callBack_didScanText(XPDFGfxState *state, unsigned int *unicodes, int count, double dx, double dy)
{
    char text[kXPDFGlyphTextSize] = {0};
    if (!delegate || !state || !unicodes || XPDFGlyphTextFromUnicodes(unicodes, &count, text) <= 0) {
        return;
    }
    // The raw advance times the font size only: character and word spacing,
    // horizontal scaling and the matrices are the delegate's to apply.
    const double size = state->state()->getFontSize();
    const WzSize offset{static_cast<float>(dx * size), static_cast<float>(dy * size)};
    // Owned for the call only (a delegate that keeps the text retains or
    // copies it): a page shows thousands of glyphs, and the pool would hold
    // each until the page ends.
    WzString *glyph = WzString::InitWithChars(text);
    delegate->XPDFScannerDelegate_didScanText(this, state, glyph, offset);
    glyph->release();
}
