// Operators that only change the graphics state: line parameters, the
// matrix, the text state and text positioning.  The text matrix holds the
// matrix of the current line and the state's line position (lineX, lineY)
// the offset from the start of that line: every operator that starts a line
// sets it to (0, 0), and text showing adds the advances to lineX.
#include "XPDFGfx.h"

#include "XPDFErrorReporter.h"
#include "XPDFFont.h"

#include <GfxFont.h>
#include <GfxState.h>

#include <cstdio>
#include <limits>
#include <vector>

void XPDFGfx::opSave(Object /*args*/[], int /*numArgs*/)
{
    // Every level is a full copy of the state, so a run of q would turn a
    // few bytes of content into a great deal of memory.  Past the limit a q
    // is only counted, and its Q only uncounts it, so that q and Q still pair.
    if (state_->saveDepth() + deferredSaves_ >= kMaxSaveDepth) {
        if (excessSaves_ == 0) {
            XPDFErrorReporter::report(errSyntaxError, position(), "Graphics states nested too deep");
        }
        if (excessSaves_ < 2147483647) ++excessSaves_;
        return;
    }
    // Carried out only when another operator comes before its Q: a Q that
    // follows at once (q Q, or q q Q Q) leaves the state as it was.
    ++deferredSaves_;
}

void XPDFGfx::opRestore(Object /*args*/[], int /*numArgs*/)
{
    if (excessSaves_ > 0) {
        --excessSaves_;
        return;
    }
    if (deferredSaves_ > 0) {
        --deferredSaves_;
        return;
    }
    restoreState();
}

void XPDFGfx::opConcat(Object args[], int /*numArgs*/)
{
    // The core's concatCTM does not limit the result, so the product is made
    // here and limited before it is set.
    const double* c = state_->state()->getCTM();
    const double a = args[0].getNum(), b = args[1].getNum(), cc = args[2].getNum(), d = args[3].getNum(),
                 e = args[4].getNum(), f = args[5].getNum();
    const double m[6] = {a * c[0] + b * c[2],  a * c[1] + b * c[3],         cc * c[0] + d * c[2],
                         cc * c[1] + d * c[3], e * c[0] + f * c[2] + c[4], e * c[1] + f * c[3] + c[5]};
    setCTMClamped(m);
}

void XPDFGfx::opSetDash(Object args[], int /*numArgs*/)
{
    const int length = args[0].arrayGetLength();
    if (length > kMaxDashLength) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Dash array too long ({0:d} elements)", length);
        return;
    }
    std::vector<double> dash;
    dash.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        Object element = args[0].arrayGet(i);
        dash.push_back(element.isNum() ? element.getNum() : 0.0);
    }
    state_->state()->setLineDash(std::move(dash), args[1].getNum());
}

void XPDFGfx::opSetFlat(Object args[], int /*numArgs*/)
{
    // Truncated to an int; values an int cannot hold are limited first.
    double v = args[0].getNum();
    if (!(v == v)) v = 0;
    if (v > 2147483647.0) v = 2147483647.0;
    if (v < -2147483648.0) v = -2147483648.0;
    state_->state()->setFlatness(static_cast<int>(v));
}

void XPDFGfx::opSetLineJoin(Object args[], int /*numArgs*/)
{
    state_->state()->setLineJoin(args[0].getInt());
}

void XPDFGfx::opSetLineCap(Object args[], int /*numArgs*/)
{
    state_->state()->setLineCap(args[0].getInt());
}

void XPDFGfx::opSetMiterLimit(Object args[], int /*numArgs*/)
{
    state_->state()->setMiterLimit(args[0].getNum());
}

void XPDFGfx::opSetLineWidth(Object args[], int /*numArgs*/)
{
    state_->state()->setLineWidth(args[0].getNum());
}

void XPDFGfx::opSetRenderingIntent(Object /*args*/[], int /*numArgs*/) {}

void XPDFGfx::opBeginIgnoreUndef(Object /*args*/[], int /*numArgs*/)
{
    if (ignoreUndef_ < 2147483647) ++ignoreUndef_;
}

void XPDFGfx::opEndIgnoreUndef(Object /*args*/[], int /*numArgs*/)
{
    if (ignoreUndef_ > 0) --ignoreUndef_;
}

void XPDFGfx::opBeginText(Object /*args*/[], int /*numArgs*/)
{
    state_->countTextObject();
    state_->state()->setTextMat(1, 0, 0, 1, 0, 0);
    state_->state()->textSetPos(0, 0);
}

void XPDFGfx::opEndText(Object /*args*/[], int /*numArgs*/) {}

void XPDFGfx::opSetCharSpacing(Object args[], int /*numArgs*/)
{
    state_->state()->setCharSpace(args[0].getNum());
}

void XPDFGfx::opSetWordSpacing(Object args[], int /*numArgs*/)
{
    state_->state()->setWordSpace(args[0].getNum());
}

void XPDFGfx::opSetHorizScaling(Object args[], int /*numArgs*/)
{
    // The core's setter takes the percentage and stores it times 0.01.
    state_->state()->setHorizScaling(args[0].getNum());
}

void XPDFGfx::opSetTextLeading(Object args[], int /*numArgs*/)
{
    state_->state()->setLeading(args[0].getNum());
}

void XPDFGfx::opSetTextRise(Object args[], int /*numArgs*/)
{
    state_->state()->setRise(args[0].getNum());
}

void XPDFGfx::opSetTextRender(Object args[], int /*numArgs*/)
{
    state_->state()->setRender(args[0].getInt());
}

void XPDFGfx::opSetFont(Object args[], int /*numArgs*/)
{
    const char* name = args[0].getName();
    XPDFFont* font = lookupFont(name);
    if (!font) return;
    font->setResourceName(name);
    const double size = args[1].getNum();
    if (printCommands()) {
        const GfxFont* core = font->font();
        const std::optional<std::string>& fontName = core->getName();
        std::printf("  font: tag=%s name='%s' %g\n", core->getTag().c_str(),
                    fontName ? fontName->c_str() : "???", size);
        std::fflush(stdout);
    }
    state_->state()->setFont(font->sharedFont(), size);
    // The event carries the size as a float; a size no float can hold is
    // given as the largest one.
    const double floatMax = std::numeric_limits<float>::max();
    sendCallback_didScanFont(font, static_cast<float>(size > floatMax ? floatMax : size < -floatMax ? -floatMax : size));
}

void XPDFGfx::opTextMove(Object args[], int /*numArgs*/)
{
    concatTextMat(1, 0, 0, 1, args[0].getNum(), args[1].getNum());
    state_->state()->textSetPos(0, 0);
}

void XPDFGfx::opTextMoveSet(Object args[], int /*numArgs*/)
{
    state_->state()->setLeading(-args[1].getNum());
    opTextMove(args, 2);
}

void XPDFGfx::opSetTextMatrix(Object args[], int /*numArgs*/)
{
    state_->state()->setTextMat(args[0].getNum(), args[1].getNum(), args[2].getNum(), args[3].getNum(),
                                args[4].getNum(), args[5].getNum());
    state_->state()->textSetPos(0, 0);
}

void XPDFGfx::opTextNextLine(Object /*args*/[], int /*numArgs*/)
{
    concatTextMat(1, 0, 0, 1, 0, -state_->state()->getLeading());
    state_->state()->textSetPos(0, 0);
}

// The glyph procedures of Type 3 fonts are never run, so these are met only
// in content where they do not belong.
void XPDFGfx::opSetCharWidth(Object /*args*/[], int /*numArgs*/) {}

void XPDFGfx::opSetCacheDevice(Object /*args*/[], int /*numArgs*/) {}
