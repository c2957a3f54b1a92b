// Path construction, painting and clipping, shading fills and pattern fills.
// Nothing is rasterised: a painted path becomes a path event and/or a
// pattern event, a shading fill one shading event, and the scanner reads the
// rest from the state it is handed.
#include "XPDFGfx.h"

#include "XPDFBoundedCopy.h"
#include "XPDFErrorReporter.h"
#include "XPDFGfxResources.h"
#include "XPDFPatternAccess.h"
#include "XPDFScannerBase.h"

#include <GfxState.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool isPatternSpace(const GfxColorSpace* space)
{
    return space && space->getMode() == csPattern;
}

}  // namespace

void XPDFGfx::opMoveTo(Object args[], int /*numArgs*/)
{
    state_->state()->moveTo(args[0].getNum(), args[1].getNum());
}

void XPDFGfx::opLineTo(Object args[], int /*numArgs*/)
{
    GfxState* s = state_->state();
    if (!s->isCurPt()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No current point in lineto");
        return;
    }
    s->lineTo(args[0].getNum(), args[1].getNum());
}

void XPDFGfx::opCurveTo(Object args[], int /*numArgs*/)
{
    GfxState* s = state_->state();
    if (!s->isCurPt()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No current point in curveto");
        return;
    }
    s->curveTo(args[0].getNum(), args[1].getNum(), args[2].getNum(), args[3].getNum(), args[4].getNum(),
               args[5].getNum());
}

void XPDFGfx::opCurveTo1(Object args[], int /*numArgs*/)
{
    GfxState* s = state_->state();
    if (!s->isCurPt()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No current point in curveto1");
        return;
    }
    s->curveTo(s->getCurX(), s->getCurY(), args[0].getNum(), args[1].getNum(), args[2].getNum(), args[3].getNum());
}

void XPDFGfx::opCurveTo2(Object args[], int /*numArgs*/)
{
    GfxState* s = state_->state();
    if (!s->isCurPt()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No current point in curveto2");
        return;
    }
    const double x3 = args[2].getNum(), y3 = args[3].getNum();
    s->curveTo(args[0].getNum(), args[1].getNum(), x3, y3, x3, y3);
}

void XPDFGfx::opRectangle(Object args[], int /*numArgs*/)
{
    GfxState* s = state_->state();
    const double x = args[0].getNum(), y = args[1].getNum(), w = args[2].getNum(), h = args[3].getNum();
    s->moveTo(x, y);
    s->lineTo(x + w, y);
    s->lineTo(x + w, y + h);
    s->lineTo(x, y + h);
    s->closePath();
}

void XPDFGfx::opClosePath(Object /*args*/[], int /*numArgs*/)
{
    GfxState* s = state_->state();
    if (!s->isCurPt()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "No current point in closepath");
        return;
    }
    s->closePath();
}

void XPDFGfx::opClip(Object /*args*/[], int /*numArgs*/)
{
    clip_ = XPDFClipNonZero;
}

void XPDFGfx::opEOClip(Object /*args*/[], int /*numArgs*/)
{
    clip_ = XPDFClipEvenOdd;
}

void XPDFGfx::opEndPath(Object /*args*/[], int /*numArgs*/)
{
    // Only n keeps the path as a clip path, with whatever clip is pending
    // (none without W or W*), even when the path is empty.
    state_->saveClipPath(clip_);
    doEndPath();
}

void XPDFGfx::doEndPath()
{
    GfxState* s = state_->state();
    if (s->isCurPt() && clip_ != XPDFClipNone) s->clip();
    clip_ = XPDFClipNone;
    s->clearPath();
}

void XPDFGfx::paintPath(bool stroke, bool fill, bool eoFill, bool closeFirst)
{
    GfxState* s = state_->state();
    // Without a current point nothing happens, and a pending clip stays.
    if (!s->isCurPt()) return;
    if (s->isPath()) {
        if (closeFirst) s->closePath();
        if (ocState_) doDrawPath(stroke, fill, eoFill, kPatternKey);
    }
    doEndPath();
}

void XPDFGfx::opStroke(Object /*args*/[], int /*numArgs*/)
{
    paintPath(true, false, false, false);
}

void XPDFGfx::opCloseStroke(Object /*args*/[], int /*numArgs*/)
{
    paintPath(true, false, false, true);
}

void XPDFGfx::opFill(Object /*args*/[], int /*numArgs*/)
{
    paintPath(false, true, false, false);
}

void XPDFGfx::opEOFill(Object /*args*/[], int /*numArgs*/)
{
    paintPath(false, true, true, false);
}

void XPDFGfx::opFillStroke(Object /*args*/[], int /*numArgs*/)
{
    paintPath(true, true, false, false);
}

void XPDFGfx::opEOFillStroke(Object /*args*/[], int /*numArgs*/)
{
    paintPath(true, true, true, false);
}

void XPDFGfx::opCloseFillStroke(Object /*args*/[], int /*numArgs*/)
{
    paintPath(true, true, false, true);
}

void XPDFGfx::opCloseEOFillStroke(Object /*args*/[], int /*numArgs*/)
{
    paintPath(true, true, true, true);
}

void XPDFGfx::doDrawPath(bool stroke, bool fill, bool eoFill, const char* key)
{
    GfxState* s = state_->state();
    const bool patternStroke = stroke && isPatternSpace(s->getStrokeColorSpace());
    const bool patternFill = fill && isPatternSpace(s->getFillColorSpace());
    const bool plainStroke = stroke && !patternStroke;
    const bool plainFill = fill && !patternFill;

    // A fill with a shading pattern (the usual gradient fill) is the
    // pattern's shading clipped to the path: it goes the way of sh, so that
    // it is not lost as a pattern event nothing can draw.  It is reported
    // before a plain stroke of the same path, as the fill is painted first:
    // a shape's outline stays over its gradient.
    // A tiling fill is reported as its recorded cell tiled over the path,
    // first too; a cell that cannot be recorded leaves the pattern event.
    GfxPattern* fillPattern = s->getFillPattern();
    const bool shadingFill = patternFill && XPDFPatternType(fillPattern) == 2;
    bool patternEventFill = patternFill && !shadingFill;
    if (shadingFill) doShadingPatternFill(fillPattern, false, eoFill, false);
    if (patternEventFill && XPDFPatternType(fillPattern) == 1 && doTilingPatternFill(fillPattern, false, eoFill, false)) {
        patternEventFill = false;
    }

    if (plainStroke || plainFill) sendCallback_didScanPath(plainStroke, plainFill, eoFill);
    if (patternStroke || patternEventFill) sendCallback_didScanPathPattern(patternStroke, patternEventFill, eoFill, key);
}

void XPDFGfx::clipToShadingBBoxAndSpace(GfxShading* shading)
{
    GfxState* s = state_->state();
    if (shading->getHasBBox()) {
        // The box replaces the path (the set-aside state keeps the path).
        s->clearPath();
        double xMin, yMin, xMax, yMax;
        shading->getBBox(&xMin, &yMin, &xMax, &yMax);
        s->moveTo(xMin, yMin);
        s->lineTo(xMax, yMin);
        s->lineTo(xMax, yMax);
        s->lineTo(xMin, yMax);
        s->closePath();
        // Kept among the saved clip paths too, which the picture of the
        // shading is cut to: without it an extended gradient given its own
        // box covered the whole page.
        state_->saveClipPath(XPDFClipNonZero);
        s->clip();
        s->clearPath();
    }
    // The space's initial colour with it: the colour before was of the old
    // space, whose fewer components would leave the new one's last ones
    // stale or never set (a picture's run then took a random colour).
    GfxColorSpace* space = shading->getColorSpace()->copy();
    GfxColor initial;
    space->getDefaultColor(&initial);
    s->setFillColorSpace(space);
    s->setFillColor(&initial);
}

void XPDFGfx::opShFill(Object args[], int /*numArgs*/)
{
    if (!ocState_) return;
    const char* name = args[0].getName();
    if (!res_->hasEntry("Shading", name)) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Unknown shading '{0:s}'", name);
        return;
    }
    // A shading under a clip of text fills the glyphs alone, which the text
    // reported before already shows: the picture, cut only to the clip
    // paths, would cover everything around them.
    if (state_->extension().textClip) return;
    std::unique_ptr<GfxShading> shading(res_->lookupShading(name, state_->state()));
    if (!shading) return;

    char key[64];
    XPDFCopyBounded(key, sizeof key, name, std::strlen(name));
    std::unique_ptr<XPDFGfxState> saved = saveStateStack();
    clipToShadingBBoxAndSpace(shading.get());
    sendCallback_didScanShadingFill(shading.get(), key);
    restoreStateStack(std::move(saved));
}

void XPDFGfx::doPatternText()
{
    GfxPattern* pattern = state_->state()->getFillPattern();
    if (!pattern) return;
    switch (XPDFPatternType(pattern)) {
    case 1: doTilingPatternFill(pattern, false, false, true); break;
    case 2: doShadingPatternFill(pattern, false, false, true); break;
    default:
        XPDFErrorReporter::report(errSyntaxError, position(), "Unknown pattern type ({0:d}) in fill", XPDFPatternType(pattern));
        break;
    }
}

void XPDFGfx::placePattern(const double* p)
{
    // The pattern is placed in the space of the page (or form) it belongs to:
    // matrix := pattern matrix × base matrix.
    const double* b = baseMatrix_;
    const double m[6] = {p[0] * b[0] + p[1] * b[2],        p[0] * b[1] + p[1] * b[3],
                         p[2] * b[0] + p[3] * b[2],        p[2] * b[1] + p[3] * b[3],
                         p[4] * b[0] + p[5] * b[2] + b[4], p[4] * b[1] + p[5] * b[3] + b[5]};
    setCTMClamped(m);
}

std::shared_ptr<const XPDFTilingCell> XPDFGfx::tilingCell(GfxPattern* pattern)
{
    const int ref = XPDFPatternRefNum(pattern);
    const auto known = tilingCells_.find(ref);
    if (known != tilingCells_.end()) return known->second;
    if (tilingCells_.size() >= kMaxTilingCells) return nullptr;
    std::shared_ptr<const XPDFTilingCell> cell = XPDFTilingCell::Record(doc_, pageNum_, pattern);
    // A pattern without an object number is recorded again at each use, each
    // counted (its entry is one no lookup finds).
    tilingCells_.emplace(ref < 0 ? -static_cast<int>(tilingCells_.size()) - 2 : ref, cell);
    return cell;
}

bool XPDFGfx::doTilingPatternFill(GfxPattern* pattern, bool stroke, bool eoFill, bool text)
{
    // Only what is drawn records a cell: text-only scans let it go.
    if (stroke || text || !scanner_ || !scanner_->drawsGraphics()) return false;
    const double* p = XPDFPatternMatrix(pattern);
    if (!p) return false;
    std::shared_ptr<const XPDFTilingCell> cell = tilingCell(pattern);
    if (!cell) return false;
    GfxState* s = state_->state();
    XPDFTilingFill fill;
    fill.cell = cell.get();
    if (cell->uncoloured) {
        // An uncoloured cell takes the colour given with the pattern, in the
        // pattern space's underlying space.
        GfxColorSpace* under = XPDFPatternUnderSpace(s->getFillColorSpace());
        if (!under) return false;
        GfxRGB rgb = {0, 0, 0};
        under->getRGB(s->getFillColor(), &rgb);
        fill.colour = {static_cast<unsigned char>(colToByte(std::clamp(rgb.r, 0, gfxColorComp1))),
                       static_cast<unsigned char>(colToByte(std::clamp(rgb.g, 0, gfxColorComp1))),
                       static_cast<unsigned char>(colToByte(std::clamp(rgb.b, 0, gfxColorComp1)))};
    }
    std::unique_ptr<XPDFGfxState> saved = saveStateStack();
    s = state_->state();
    // The filled path is the picture's clip, kept as W n would keep it.
    state_->saveClipPath(eoFill ? XPDFClipEvenOdd : XPDFClipNonZero);
    s->clip();
    s->clearPath();
    placePattern(p);
    sendCallback_didScanTilingFill(fill);
    restoreStateStack(std::move(saved));
    return true;
}

void XPDFGfx::doShadingPatternFill(GfxPattern* pattern, bool stroke, bool eoFill, bool text)
{
    GfxShading* shading = XPDFPatternShading(pattern);
    const double* p = XPDFPatternMatrix(pattern);
    if (!shading || !p) return;
    std::unique_ptr<XPDFGfxState> saved = saveStateStack();
    GfxState* s = state_->state();
    if (stroke) {
        s->clipToStrokePath();
    } else if (!text) {
        // The filled path is kept as a saved clip path as well, as W n
        // would keep it: the picture of the shading is cut to the saved
        // paths, and without it the gradient covered the whole page.
        state_->saveClipPath(eoFill ? XPDFClipEvenOdd : XPDFClipNonZero);
        s->clip();
    }
    s->clearPath();

    placePattern(p);

    clipToShadingBBoxAndSpace(shading);
    if (shading->getHasBackground()) s->setFillColor(shading->getBackground());
    // A pattern's shading is never looked up by name.
    sendCallback_didScanShadingFill(shading, "");
    restoreStateStack(std::move(saved));
}
