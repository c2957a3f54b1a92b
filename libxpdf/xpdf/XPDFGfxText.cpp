// Text showing: every character code of a shown string becomes one glyph
// event, with the line position at the start of the glyph and the advance as
// the font gives it (text space per unit of font size); the scanner applies
// the font size.  The line position then moves by the advance with the
// spacings and the horizontal scaling applied.
#include "XPDFGfx.h"

#include "XPDFErrorReporter.h"
#include "XPDFFont.h"
#include "XPDFPatternAccess.h"
#include "XPDFScannerBase.h"

#include <GfxFont.h>
#include <GfxState.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kUnicodeRoom = 8;
// A large operator of a text face stands about 0.9 em high, a radical sign
// 0.8 em. A sized glyph counts as drawn tall when the character would stand
// this much shorter: TeX's text-style operators (an em high, up to 1.3 in
// other maths fonts) keep their text, display ones (1.4 em) do not. A
// parenthesis or bracket of a text face stands an em: TeX's \big ones (1.2
// em) pass for it, \Big (1.8) and taller do not. Past the largest factor
// the outline is no sized glyph's.
constexpr double kOperatorHeight = 0.9, kRadicalHeight = 0.8, kDelimiterHeight = 1.0;
// A circle or disc character of a text face stands about 0.6 em high; TeX's
// circle fonts draw them in sixteen sizes under one character each.
constexpr double kCircleHeight = 0.6;
constexpr double kLeastSizedGrowth = 1.45, kMostSizedGrowth = 8.0;

bool isSizedOperator(Unicode c)
{
    return (c >= 0x2200 && c <= 0x22FF) || (c >= 0x2A00 && c <= 0x2AFF);
}

// The spacing circumflex and tilde TeX's extension fonts draw wide.
bool isWideAccent(Unicode c)
{
    return c == 0x02C6 || c == 0x02DC;
}

bool isCircle(Unicode c)
{
    return c == 0x25CB || c == 0x25CF;
}

// A code of the private-use areas: a character only the font that maps it
// knows (an icon font's info sign at U+F05A), which no reader's face draws.
bool isPrivateUse(Unicode c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0x10FFFD);
}

// Parentheses, brackets, braces, slashes, floors, ceilings and angle
// brackets: the delimiters TeX draws at sizes of their own.
bool isSizedDelimiter(Unicode c)
{
    return (c < 0x80 && c != 0) || (c >= 0x2308 && c <= 0x230B) || c == 0x27E8 || c == 0x27E9;
}
// Strings of at least this many bytes ask the scanner which line positions
// it keeps glyphs at: a string of millions of glyphs far off the page then
// costs its advances only.
constexpr int kKeptTextLineLength = 32;

// Whether a glyph at line position `x` falls outside the line positions
// from..to the scanner keeps glyphs at, past the room left for rounding.
bool outsideKeptLine(double x, double from, double to)
{
    const double room = 1e-3 * std::fabs(x);
    return x < from - room || x > to + room;
}

// Whether a glyph's values give it any text: control characters (DEL and
// the C1 range as well), zero and the non-characters the core uses for "no
// value" give none.
bool hasGlyphText(const Unicode* values, int count)
{
    return std::any_of(values, values + count, [](Unicode v) {
        return v >= 0x20 && (v < 0x7F || v > 0x9F) && v <= 0x10FFFF && v != 0xFFFE && v != 0xFFFF &&
               (v < 0xD800 || v > 0xDFFF);
    });
}

// Whether a glyph's values are all blanks: text that shows no ink.
bool isBlankText(const Unicode* values, int count)
{
    return count > 0 && std::all_of(values, values + count, [](Unicode v) {
        return v == 0x20 || v == 0xA0 || (v >= 0x2000 && v <= 0x200B) || v == 0x3000;
    });
}

// a x b for matrices in the PDF's row-vector form (a applied first).
void multiply(const double a[6], const double b[6], double out[6])
{
    out[0] = a[0] * b[0] + a[1] * b[2];
    out[1] = a[0] * b[1] + a[1] * b[3];
    out[2] = a[2] * b[0] + a[3] * b[2];
    out[3] = a[2] * b[1] + a[3] * b[3];
    out[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    out[5] = a[4] * b[1] + a[5] * b[3] + b[5];
}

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

void XPDFGfx::drawType3Glyph(Gfx8BitFont* font, CharCode code)
{
    GfxState* s = state_->state();
    // Invisible and clip-only text draws nothing; a glyph shown inside a
    // glyph procedure is not drawn (procedures showing each other would
    // multiply without end).
    if ((s->getRender() & 3) == 3 || type3Depth_ > 0 || formDepth_ > kMaxFormDepth || code > 255) return;
    Object proc = font->getCharProc(static_cast<int>(code));
    if (!proc.isStream()) return;

    // Glyph space to user space: the font matrix, then size, scaling and
    // rise at the glyph's place on the line, then the text matrix and CTM.
    const double fontSize = s->getFontSize();
    const double place[6] = {fontSize * s->getHorizScaling(), 0, 0, fontSize, s->getLineX(),
                             s->getLineY() + s->getRise()};
    double glyphToText[6], glyphToLine[6], glyphToUser[6];
    multiply(font->getFontMatrix(), place, glyphToText);
    multiply(glyphToText, s->getTextMat(), glyphToLine);
    multiply(glyphToLine, s->getCTM(), glyphToUser);
    if (!std::all_of(glyphToUser, glyphToUser + 6, [](double v) { return std::isfinite(v); })) return;

    ++type3Depth_;
    ++formDepth_;
    state_->extension().formDepth = formDepth_;
    pushResources(font->getResources());
    std::unique_ptr<XPDFGfxState> saved = saveStateStack();
    GfxState* inner = state_->state();
    inner->clearPath();
    setCTMClamped(glyphToUser);
    double baseBefore[6];
    std::copy(baseMatrix_, baseMatrix_ + 6, baseBefore);
    std::copy(inner->getCTM(), inner->getCTM() + 6, baseMatrix_);
    const Object procReference = font->getCharProcNF(static_cast<int>(code));
    display(&proc, false, procReference.isRef() ? procReference.getRef() : Ref::INVALID());
    std::copy(baseBefore, baseBefore + 6, baseMatrix_);
    restoreStateStack(std::move(saved));
    popResources();
    --formDepth_;
    state_->extension().formDepth = formDepth_;
    --type3Depth_;
}

bool XPDFGfx::hasOutlineGlyph(const std::shared_ptr<GfxFont>& font, CharCode code)
{
    if (outlineGlyphsDrawn_ >= kMaxOutlineGlyphs) return false;
    if (!glyphOutlines_) glyphOutlines_ = std::make_unique<XPDFGlyphOutlines>(xref_);
    return glyphOutlines_->outline(font, code, &outlineSteps_) && !outlineSteps_.empty();
}

void XPDFGfx::drawOutlineGlyph(const std::shared_ptr<GfxFont>& font, CharCode code, bool letter)
{
    GfxState* s = state_->state();
    // Invisible and clip-only text draws nothing (so does text filled with a
    // pattern, reported as not filling).
    const int render = s->getRender() & 3;
    if (render == 3 || outlineGlyphsDrawn_ >= kMaxOutlineGlyphs) return;
    if (!glyphOutlines_) glyphOutlines_ = std::make_unique<XPDFGlyphOutlines>(xref_);
    if (!glyphOutlines_->outline(font, code, &outlineSteps_)) return;
    ++outlineGlyphsDrawn_;

    // Glyph space (one em is 1) to user space: size, scaling and rise at the
    // glyph's place on the line, then the text matrix.
    const double fontSize = s->getFontSize();
    const double place[6] = {fontSize * s->getHorizScaling(), 0, 0, fontSize, s->getLineX(),
                             s->getLineY() + s->getRise()};
    double glyphToUser[6];
    multiply(place, s->getTextMat(), glyphToUser);
    if (!std::all_of(glyphToUser, glyphToUser + 6, [](double v) { return std::isfinite(v); })) return;
    const auto at = [&glyphToUser](double x, double y, double* ux, double* uy) {
        *ux = x * glyphToUser[0] + y * glyphToUser[2] + glyphToUser[4];
        *uy = x * glyphToUser[1] + y * glyphToUser[3] + glyphToUser[5];
    };

    // The outline is painted in a state of its own: the text's colours and
    // pen, without a path the text object may hold.
    state_->save();
    state_->extension().drawsLetterGlyph = letter;
    GfxState* inner = state_->state();
    inner->clearPath();
    for (const XPDFGlyphOutlineStep& step : outlineSteps_) {
        double x[3], y[3];
        for (int i = 0; i < 3; ++i) at(step.x[i], step.y[i], &x[i], &y[i]);
        switch (step.kind) {
        case XPDFGlyphOutlineStep::Move:
            inner->moveTo(x[0], y[0]);
            break;
        case XPDFGlyphOutlineStep::Line:
            if (inner->isCurPt()) inner->lineTo(x[0], y[0]);
            break;
        case XPDFGlyphOutlineStep::Curve:
            if (inner->isCurPt()) inner->curveTo(x[0], y[0], x[1], y[1], x[2], y[2]);
            break;
        case XPDFGlyphOutlineStep::Close:
            if (inner->isCurPt()) inner->closePath();
            break;
        }
    }
    if (inner->isPath()) doDrawPath(render != 0, render != 1, false, kPatternKey);
    inner->clearPath();
    state_->restore();
}

double XPDFGfx::sizedGlyphGrowth(const std::shared_ptr<GfxFont>& font, const XPDFFont* record, CharCode code,
                                 Unicode character)
{
    // Large operators, radicals, delimiters and circle fonts' circles and
    // discs: wide accents grow in width, not height. A form's corner mark, a
    // disc an em across, written as a disc character stood half as wide as
    // on the page.
    if (!record) return 0;
    const bool circle = isCircle(character) && record->drawnCharacterAt(code) == character;
    if (!circle && (record->sizedCharacterAt(code) != character ||
                    !(isSizedOperator(character) || isSizedDelimiter(character))))
        return 0;
    // Each look reads an outline: a page of countless such glyphs keeps the
    // rest at their font's size.
    if (sizedGlyphsMeasured_ >= kMaxOutlineGlyphs) return 0;
    ++sizedGlyphsMeasured_;
    if (!glyphOutlines_) glyphOutlines_ = std::make_unique<XPDFGlyphOutlines>(xref_);
    if (!glyphOutlines_->outline(font, code, &outlineSteps_)) return 0;
    double bottom = INFINITY, top = -INFINITY;
    for (const XPDFGlyphOutlineStep& step : outlineSteps_) {
        const int points = step.kind == XPDFGlyphOutlineStep::Curve   ? 3
                           : step.kind == XPDFGlyphOutlineStep::Close ? 0
                                                                      : 1;
        for (int i = 0; i < points; ++i) {
            bottom = std::min(bottom, step.y[i]);
            top = std::max(top, step.y[i]);
        }
    }
    double height = kDelimiterHeight;
    if (circle) height = kCircleHeight;
    else if (isSizedOperator(character)) height = character == 0x221A ? kRadicalHeight : kOperatorHeight;
    const double growth = (top - bottom) / height;
    return growth >= kLeastSizedGrowth && growth <= kMostSizedGrowth ? growth : 0;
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
    if ((render & 4) != 0 && str->getLength() > 0) state_->extension().textClip = true;
    bool patternFill = (render & 1) == 0 && s->getFillColorSpace() &&
                       s->getFillColorSpace()->getMode() == csPattern;
    // Text filled with a gradient is shown as text in the gradient's middle
    // colour: the shading was reported cut to nothing but a box around the
    // string (which no saved clip keeps), and covered the page behind the
    // text shown black.
    GfxShading* gradient = patternFill ? XPDFPatternShading(s->getFillPattern()) : nullptr;
    GfxColor middle;
    const bool flatGradient = gradient && XPDFShadingMiddleColour(gradient, &middle);
    if (flatGradient) {
        patternFill = false;
        state_->save();
        s = state_->state();
        s->setFillColorSpace(gradient->getColorSpace()->copy());
        s->setFillColor(&middle);
    }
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
    const bool type3 = font->getType() == fontType3;
    // A string the scanner takes as a whole reports no glyph: its glyphs
    // are walked for the line position and the count of glyphs with text
    // alone.
    const bool asksWhole = scanner_ && !type3 && !patternFill;
    const bool whole = asksWhole && scanner_->xpdf_callBack_willShowText(state_.get(), p, length);
    double keptFrom = 0, keptTo = 0;
    const bool lineBounded = !whole && length >= kKeptTextLineLength && scanner_ &&
                             scanner_->xpdf_callBack_keptTextLine(state_.get(), &keptFrom, &keptTo);
    bool textCounted = false;  // a glyph of this string carried text
    while (length > 0) {
        CharCode code = 0;
        const Unicode* u = nullptr;
        int uLen = 0;
        double dx = 0, dy = 0, ox = 0, oy = 0;
        const int n = font->getNextChar(p, length, &code, &u, &uLen, &dx, &dy, &ox, &oy);
        if (n <= 0 || n > length) break;  // a font that does not move on would loop forever

        // A glyph the scanner would drop, or took with its whole string, is
        // not reported.  Its text then
        // matters only to a Type 3 glyph's drawing and to the count of
        // glyphs that carried text, which an ActualText span only compares
        // with the count at its start: once a glyph of the string has
        // counted, no span can start or end before the string does.
        const bool reported = !whole && (!lineBounded || !outsideKeptLine(s->getLineX(), keptFrom, keptTo));
        if (reported || type3 || !textCounted) {
            int count = 0;
            if (record) {
                count = record->unicodesForCode(code, u, uLen, text, kUnicodeRoom);
            } else {
                count = std::min(std::max(uLen, 0), kUnicodeRoom);
                std::copy(u, u + count, text);
            }
            // A sized glyph drawn far taller than its character keeps no
            // text, so that its outline is drawn as the page draws it:
            // written as the character, a display sum stood at the font's
            // size, small and a line above the formula it belongs to.
            // Text that is not drawn keeps its text.
            // A tall delimiter keeps its text, which closes what it opens
            // on the formula's line; its height goes with it, so that it
            // can be written as tall as the page draws it.
            double growth = 0;
            if (reported && !type3 && !vertical && count == 1 && (s->getRender() & 3) != 3)
                growth = sizedGlyphGrowth(font, record, code, text[0]);
            if (growth > 0 && (isSizedOperator(text[0]) || isCircle(text[0]))) count = 0;
            // A wide accent of TeX's extension fonts (a hat or tilde over a
            // formula's letters) keeps its text and has its outline drawn
            // as well: the accent character of a reader's face is one
            // letter wide and stands at that face's height, not over the
            // letters the page draws it over.
            const bool wideAccent = reported && !type3 && !vertical && count == 1 && growth == 0 && record &&
                                    (s->getRender() & 3) != 3 && isWideAccent(text[0]) &&
                                    record->sizedCharacterAt(code) == text[0] &&
                                    sizedGlyphsMeasured_ < kMaxOutlineGlyphs;
            if (wideAccent) ++sizedGlyphsMeasured_;
            // A glyph whose text is a private-use code would be written as
            // a character no reader's face draws: an icon font's admonition
            // signs stood as empty boxes. Where the page shows it and the
            // font's program has its outline, it keeps no text and is drawn
            // as the page draws it; elsewhere its code stays.
            if (reported && !type3 && !vertical && count == 1 && isPrivateUse(text[0]) &&
                (s->getRender() & 3) != 3 && hasOutlineGlyph(font, code))
                count = 0;
            // So is an icon a font without a map names by a word (a sign
            // font's "Info", read as its code's "i"): where the page shows
            // it, it is drawn from the font's program. Output without
            // drawings keeps the code's letter, the one reading the file
            // gives.
            if (reported && !type3 && !vertical && record && scanner_ && scanner_->drawsGraphics() &&
                (s->getRender() & 3) != 3 && record->isIconCode(code) && hasOutlineGlyph(font, code))
                count = 0;
            // A legacy font's glyph (a Hebrew letter of a font made for the
            // symbol code page, at the code of "w") whose text is only the
            // code page's reading of its code would show that Latin
            // character in the reader's face. Where the page shows it and
            // the program has its outline, it keeps no text and is drawn as
            // the page draws it. Output without drawings (plain text) keeps
            // what the map says, the one reading the file gives.
            const bool legacyLetter = reported && !type3 && !vertical && record && scanner_ &&
                                      scanner_->drawsGraphics() && (s->getRender() & 3) != 3 &&
                                      record->isLegacyCodeText(text, count) && hasOutlineGlyph(font, code);
            if (legacyLetter) count = 0;
            state_->extension().drawnDelimiterHeight = growth > 0 && count == 1 ? growth * kDelimiterHeight : 0;
            state_->extension().wideAccent = wideAccent ? 1 : 0;
            const bool kept = reported && sendCallback_didScanText(text, count, dx, dy);
            state_->extension().drawnDelimiterHeight = 0;
            state_->extension().wideAccent = 0;
            // Its outline as well, for the layout to show where it places
            // the delimiter as the page does; it leaves out the rest.
            if (kept && ((growth > 0 && count == 1) || wideAccent)) {
                state_->extension().delimiterOutline = 1;
                drawOutlineGlyph(font, code);
                state_->extension().delimiterOutline = 0;
            }
            // A glyph of a Type 3 font that leaves no visible text would
            // leave no trace: its procedure draws it instead (bitmap fonts
            // of TeX output).  So it does for a glyph that has no text, one
            // the scanner dropped (a font matrix that scales the glyph up
            // makes the font size alone look too small to read), and one
            // whose text is a blank, which shows nothing of what it draws.
            if (type3 && (!hasGlyphText(text, count) || (reported && !kept) || isBlankText(text, count)))
                drawType3Glyph(static_cast<Gfx8BitFont*>(font.get()), code);
            // A glyph of an outline font that carries no text at all (a
            // display font without a ToUnicode map or glyph names) would
            // vanish as well: its outline is filled as the page fills it.
            // Vertical text is left alone: its advance moves the line
            // position along x, where the scanner, not the page, places it.
            if (!type3 && !vertical && reported && !hasGlyphText(text, count)) {
                // A legacy font's letter is text the page sets, no glyph
                // standing alone.
                state_->extension().textlessOutline = legacyLetter ? 0 : 1;
                drawOutlineGlyph(font, code, legacyLetter);
                state_->extension().textlessOutline = 0;
            }
            if (std::any_of(text, text + count, [](Unicode v) { return v != 0 && v != 0xFFFF; })) {
                if (glyphTextShown_ < SIZE_MAX) ++glyphTextShown_;
                textCounted = true;
            }
        }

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

    if (asksWhole) scanner_->xpdf_callBack_didShowText(state_.get());

    if (patternFill) {
        const double dx = std::max(std::fabs(tm[2] * fontSize), std::fabs(tm[0] * fontSize));
        const double dy = std::max(std::fabs(tm[3] * fontSize), std::fabs(tm[1] * fontSize));
        s->clipToRect(x0 - 2 * dx, y0 - 2 * dy, x0 + 2 * dx, y0 + 2 * dy);
        s->setRender(0);
        doPatternText();
        state_->restore();
    }
    if (flatGradient) state_->restore();

    // Long strings count towards the periodic abort check.
    const int weight = str->getLength() > 100000000 ? 1000000000 : 10 * str->getLength();
    updateLevel_ = updateLevel_ > 2000000000 - weight ? 2000000000 : updateLevel_ + weight;
}
