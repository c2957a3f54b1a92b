// The font and glyph entry points of the page scanner. For now they hand
// the font and each glyph's text on as they come; font matching settles the
// font's names and flags before the delegate sees it.
#include "XPDFScanner.h"

#include "GfxState.h"

#include "WzString.h"
#include "XPDFGfxState.h"
#include "XPDFGlyphText.h"
#include "XPDFScannerDelegate.h"

void XPDFScanner::xpdf_callBack_didScanFont(XPDFGfxState *state, XPDFFont *font, float size)
{
    if (delegate) {
        delegate->XPDFScannerDelegate_didScanFont(this, state, font, size);
    }
}

void XPDFScanner::xpdf_callBack_didScanText(XPDFGfxState *state, unsigned int *unicodes, int count, double dx, double dy)
{
    char text[kXPDFGlyphTextSize] = {0};
    if (!delegate || !unicodes || XPDFGlyphTextFromUnicodes(unicodes, &count, text) <= 0) {
        return;
    }
    const double size = state->state()->getFontSize();
    delegate->XPDFScannerDelegate_didScanText(this, state, WzString::withChars(text), WzSize{static_cast<float>(dx * size), static_cast<float>(dy * size)});
}
