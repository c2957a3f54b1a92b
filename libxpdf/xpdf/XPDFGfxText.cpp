// Text showing: every character code of a shown string becomes one glyph
// event, with the line position at the start of the glyph and the advance as
// the font gives it (text space per unit of font size); the scanner applies
// the font size.  The line position then moves by the advance with the
// spacings and the horizontal scaling applied.
#include "XPDFGfx.h"

#include "XPDFErrorReporter.h"
#include "XPDFFont.h"

#include <GfxFont.h>
#include <GfxState.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kUnicodeRoom = 8;

}  // namespace

void XPDFGfx::opShowText(Object args[], int /*numArgs*/)
{
    // The counter counts every showing operator met, with or without a font.
    state_->countTextShow();
    if (!state_->state()->getFont()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No font in show");
        return;
    }
    if (ocState_) doShowText(args[0].getString());
}

void XPDFGfx::opShowSpaceText(Object args[], int /*numArgs*/)
{
    state_->countTextShow();
    GfxState* s = state_->state();
    const std::shared_ptr<GfxFont>& font = s->getFont();
    if (!font) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No font in show/space");
        return;
    }
    if (!ocState_) return;
    const bool horizontal = font->getWMode() == 0;
    Array* elements = args[0].getArray();
    for (int i = 0; i < elements->getLength(); ++i) {
        Object element = elements->get(i);
        if (element.isNum()) {
            GfxState* cur = state_->state();
            double adjust = -element.getNum() * 0.001 * cur->getFontSize();
            if (horizontal) adjust *= cur->getHorizScaling();
            cur->textSetPos(cur->getLineX() + adjust, cur->getLineY());
        } else if (element.isString()) {
            doShowText(element.getString());
        } else {
            XPDFErrorReporter::report(errSyntaxError, position(),
                                      "Element of show/space array must be number or string");
        }
    }
}

void XPDFGfx::opMoveShowText(Object args[], int /*numArgs*/)
{
    state_->countTextShow();
    if (!state_->state()->getFont()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No font in move/show");
        return;
    }
    opTextNextLine(args, 0);
    if (ocState_) doShowText(args[0].getString());
}

void XPDFGfx::opMoveSetShowText(Object args[], int /*numArgs*/)
{
    state_->countTextShow();
    GfxState* s = state_->state();
    if (!s->getFont()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No font in move/set/show");
        return;
    }
    s->setWordSpace(args[0].getNum());
    s->setCharSpace(args[1].getNum());
    opTextNextLine(args, 0);
    if (ocState_) doShowText(args[2].getString());
}

void XPDFGfx::doShowText(const GooString* str)
{
    GfxState* s = state_->state();
    const std::shared_ptr<GfxFont> font = s->getFont();  // held for the whole string
    if (!font || !str) return;
    const XPDFFont* record = fonts_.find(font.get());
    const bool vertical = font->getWMode() == 1;

    // Text filled with a pattern: the glyphs are reported in a saved state
    // with a render mode that does not fill, then the pattern fills a box
    // around the text.
    const int render = s->getRender();
    const bool patternFill = (render & 1) == 0 && s->getFillColorSpace() &&
                             s->getFillColorSpace()->getMode() == csPattern;
    if (patternFill) {
        state_->save();
        s = state_->state();
        const bool strokes = ((render & 1) ^ ((render >> 1) & 1)) != 0;
        s->setRender(strokes ? 5 : 7);
    }

    const double* tm = s->getTextMat();
    const double rise = s->getRise();
    const double x0 = s->getCurX() + tm[2] * rise;
    const double y0 = s->getCurY() + tm[3] * rise;

    const double fontSize = s->getFontSize();
    const double charSpace = s->getCharSpace();
    const double wordSpace = s->getWordSpace();
    const double horizScaling = s->getHorizScaling();

    Unicode text[kUnicodeRoom] = {};
    const char* p = str->c_str();
    int length = str->getLength();
    while (length > 0) {
        CharCode code = 0;
        const Unicode* u = nullptr;
        int uLen = 0;
        double dx = 0, dy = 0, ox = 0, oy = 0;
        const int n = font->getNextChar(p, length, &code, &u, &uLen, &dx, &dy, &ox, &oy);
        if (n <= 0 || n > length) break;  // a font that does not move on would loop forever

        int count = 0;
        if (record) {
            count = record->unicodesForCode(code, u, uLen, text, kUnicodeRoom);
        } else {
            count = std::min(std::max(uLen, 0), kUnicodeRoom);
            std::copy(u, u + count, text);
        }
        sendCallback_didScanText(text, count, dx, dy);
        if (std::any_of(text, text + count, [](Unicode v) { return v != 0 && v != 0xFFFF; }) && glyphTextShown_ < SIZE_MAX) ++glyphTextShown_;

        const double w = (n == 1 && *p == ' ') ? wordSpace : 0;
        double tdx, tdy;
        if (vertical) {
            tdx = dx * fontSize;
            tdy = dy * fontSize + charSpace + w;
        } else {
            tdx = (dx * fontSize + charSpace + w) * horizScaling;
            tdy = dy * fontSize;
        }
        s->textSetPos(s->getLineX() + tdx + tdy, s->getLineY());
        p += n;
        length -= n;
    }

    if (patternFill) {
        const double dx = std::max(std::fabs(tm[2] * fontSize), std::fabs(tm[0] * fontSize));
        const double dy = std::max(std::fabs(tm[3] * fontSize), std::fabs(tm[1] * fontSize));
        s->clipToRect(x0 - 2 * dx, y0 - 2 * dy, x0 + 2 * dx, y0 + 2 * dy);
        s->setRender(0);
        doPatternText();
        state_->restore();
    }

    // Long strings count towards the periodic abort check.
    const int weight = str->getLength() > 100000000 ? 1000000000 : 10 * str->getLength();
    updateLevel_ = updateLevel_ > 2000000000 - weight ? 2000000000 : updateLevel_ + weight;
}
