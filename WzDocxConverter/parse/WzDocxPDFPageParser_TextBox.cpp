// Rotated text: glyphs turned by about a quarter, half or three-quarter turn
// are collected into a text box of one paragraph per line; glyphs of any
// other direction into a text path along a straight line.  At most one box
// or path is open, kept on the page until a glyph does not continue it, a
// drawing comes or the scan ends (a cancelled one included).
#include "WzDocxPDFPageParser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GfxState.h"

#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxPage.h"
#include "WzDocxPageEvents.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextPath.h"
#include "WzDocxTextBoxGeometry.h"
#include "WzDocxUtilities.h"
#include "WzString.h"
#include "XPDFFont.h"
#include "XPDFGfxState.h"
#include "XPDFStateExtension.h"
#include "XPDFValueConverters.h"

namespace {

// An owned reference to the colour, null for none.
WzColor *ownedColor(GfxColorSpace *space, const GfxColor *color)
{
    // Either a missing colour space or a missing colour gives null, so the outline records no
    // colour for that side.
    if (!space || !color) {
        return nullptr;
    }
    GfxRGB rgb;
    // The colour space turns the colour's components into RGB, whatever kind of space it is.
    space->getRGB(color, &rgb);
    WzColor *c = WzColorFromGfxRGB(&rgb);
    // The retain gives the returned pointer a reference of its own for the outline that receives
    // it. A failed conversion gives null, as a missing colour does.
    return c ? c->retain() : nullptr;
}

// Fill and stroke colours are taken from the state as it stands when the box or path opens. Later
// colour changes do not reach it.
void setColors(WzDocxBoxOutline *outline, GfxState *gs)
{
    outline->fillcolor = ownedColor(gs->getFillColorSpace(), gs->getFillColor());
    outline->strokecolor = ownedColor(gs->getStrokeColorSpace(), gs->getStrokeColor());
}

// Builds a paragraph with no space before or after, an exact line height and no first-line indent.
// For example, exactLineProperty(12, 0) gives lines exactly 12 units tall that start at the left
// edge.
WzDocx_PPr exactLineProperty(float line, float indentLeft)
{
    WzDocx_PPr p = WzDocxUtilities::defaultPProperty();
    p.spacing.before = 0;
    p.spacing.after = 0;
    p.spacing.line = line;
    WzDocxCopyText(p.spacing.lineRule, "exact");
    p.ind.firstLine = 0;
    p.ind.left = indentLeft;
    return p;
}

// A lone control byte or blank opens no box.
bool isLoneBlank(WzString *glyph)
{
    // Only a one-byte string is tested, so any glyph of two or more bytes can open a box.
    if (!glyph || glyph->byteLength() != 1) {
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(glyph->UTF8String()[0]);
    // Bytes below 0x20 are control codes. Together with the space, they give a new box nothing to
    // show.
    return c < 0x20 || c == ' ';
}

bool isQuarterOrHalfTurn(float rotation)
{
    return rotation == 90 || rotation == 180 || rotation == 270;
}

}  // namespace

// ----- Text boxes ------------------------------------------------------------

void WzDocxPDFPageParser::newDocxTextBox(WzString *glyph, WzSize offset)
{
    // On a lone blank or control byte the glyph is not written and no box opens. Any box already
    // open stays as it was.
    if (!state || !currentPage || isLoneBlank(glyph)) {
        return;
    }
    // The glyph is measured afresh from the current text transform and the state's font metrics.
    const WzPDFCTMInfo info = glyphInfoAt(currentDisplayTextTransform());
    const float rotation = WzDocxTextBoxGeometry::RotationClass(info.rotation);
    if (!isQuarterOrHalfTurn(rotation)) {
        return;  // only the routing's turns reach here
    }
    // Any box still open is closed first, so nothing collected is dropped.
    endTextBoxWritingIfNeed();

    // The box starts at the glyph frame's origin and reaches to the page's far edges.
    // endTextBoxWritingIfNeed later replaces this position and size with the collected extent.
    WzDocxTextBoxInfo *box = new WzDocxTextBoxInfo();
    const WzSize pageSize = {currentPage->sectProperty.pgSz.width, currentPage->sectProperty.pgSz.height};
    box->displayX = info.frame.origin.x;
    box->displayY = info.frame.origin.y;
    // For example, on a page 612 wide a glyph at x 100 gives a provisional width of 512.
    box->displayWidth = std::fabs(pageSize.width - info.frame.origin.x);
    box->displayHeight = std::fabs(pageSize.height - info.frame.origin.y);
    // The box has no fill and no stroke and only carries text, but its colours are still recorded.
    box->filled = false;
    box->stroked = false;
    box->strokeweight = 1.0f;
    setColors(box, state->state());
    box->rotation = rotation;

    // This flag is what makes the glyph event send later glyphs to usingDocxTextBox instead of the
    // main text.
    currentPage->isTextBoxWriting = true;
    // Box info and a paragraph array cached from an earlier box are released before they are
    // replaced, so no stale one stays on the page.
    if (currentPage->cachedTextBoxInfo) {
        currentPage->cachedTextBoxInfo->release();
    }
    currentPage->cachedTextBoxInfo = box;
    if (currentPage->cachedTextBoxParagraphArray) {
        currentPage->cachedTextBoxParagraphArray->release();
    }
    currentPage->cachedTextBoxParagraphArray = new WzArray();
    // The first paragraph's exact line height starts at this glyph's display height.
    // appendDocxTextBox raises it for any taller glyph.
    currentPage->cachedTextBoxNewParagraph()->pProperty = exactLineProperty(info.fontSize.height, 0);

    // Positions are compared in the box's reading frame, where its lines run along x. The first
    // glyph's top-left in that frame seeds the line start, the top and the right extent.
    const WzPoint top = WzDocxTextBoxGeometry::ToReadingFrame(info.nextTopLeft, rotation);
    openTextBox_ = {top.x, top.y, top.x};
    // The gap is 0, so the first run has no leading blanks.
    appendDocxTextBox(glyph, offset, 0);
}

void WzDocxPDFPageParser::usingDocxTextBox(WzString *glyph, WzSize offset)
{
    // Without open box info there is nothing to continue, so the glyph is not written here.
    if (!state || !currentPage || !currentPage->cachedTextBoxInfo) {
        return;
    }
    const WzPDFCTMInfo info = glyphInfoAt(currentDisplayTextTransform());
    const float rotation = WzDocxTextBoxGeometry::RotationClass(info.rotation);
    const float boxRotation = currentPage->cachedTextBoxInfo->rotation;
    // A glyph of another rotation class ends the box. A quarter or three-quarter turn opens a new
    // box at once; any other class (180 included) goes through usingDocxMainText, whose routing
    // decides again.
    if (rotation != boxRotation) {
        endTextBoxWritingIfNeed();
        if (rotation == 90 || rotation == 270) {
            newDocxTextBox(glyph, offset);
        } else {
            // nextGlyph is reset to the main text's expectation, so spacing is measured from the
            // last main-text glyph rather than from the box.
            nextGlyph = mainTextNextGlyph;
            usingDocxMainText(glyph, offset);
        }
        return;
    }

    // A string shown by an operator of its own is a word of its own after a
    // tenth of its size, as in the main text (WzDocxRunText::JoinGap).
    const bool newShow = state->extension().textShowCount != openTextBox_.lastTextShow;
    // For example, a glyph 14 wide gives a tenth of 1.4, capped at 1. A glyph 6 wide gives 0.6. A
    // glyph from the same show operator gets 0.
    const float tenth = 0.1f * info.fontSize.width;
    const float wordGap = newShow && std::isfinite(tenth) && tenth > 0 ? std::min(1.0f, tenth) : 0;
    // NextStep compares where the previous glyph expected the next one with where this glyph is.
    // Against the blank's length, the line start and the word gap, it chooses a new paragraph, the
    // same line or closing the box.
    const WzDocxTextBoxStep step = WzDocxTextBoxGeometry::NextStep(
        nextGlyph.ctmInfo, info, boxRotation, {currentBlankLength(offset), 0}, openTextBox_.lineStart, wordGap);
    switch (step.kind) {
    // A new line in the box becomes a new paragraph, whose exact line distance and left indent
    // come from the step.
    case WzDocxTextBoxStep_NewParagraph:
        currentPage->cachedTextBoxNewParagraph();
        currentPage->cachedTextBoxLastParagraph()->pProperty =
            exactLineProperty(step.lineDistance, step.indentLeft);
        appendDocxTextBox(glyph, offset, 0);
        return;
    case WzDocxTextBoxStep_SameLine:
        // A gap worth one or more blanks is written as that many spaces in front of the glyph's
        // own text. The run's width then starts at the measured gap.
        if (step.blanks > 0) {
            std::string text(static_cast<size_t>(step.blanks), ' ');
            if (glyph) {
                // The glyph's bytes are copied by length, not up to a terminator.
                text.append(glyph->UTF8String(), static_cast<size_t>(glyph->byteLength()));
            }
            appendDocxTextBox(WzString::withChars(text.c_str()), offset, step.gap);
        } else {
            appendDocxTextBox(glyph, offset, 0);
        }
        return;
    case WzDocxTextBoxStep_Close:
        break;
    }
    // A Close step hands the glyph back to main text, as a change of rotation does.
    endTextBoxWritingIfNeed();
    nextGlyph = mainTextNextGlyph;
    usingDocxMainText(glyph, offset);
}

void WzDocxPDFPageParser::appendDocxTextBox(WzString *text, WzSize offset, float gap)
{
    // The box info and its last paragraph must both exist, or the text is not written.
    WzDocxTextBoxInfo *box = currentPage ? currentPage->cachedTextBoxInfo : nullptr;
    WzDocxParagraph *paragraph = currentPage ? currentPage->cachedTextBoxLastParagraph() : nullptr;
    if (!state || !box || !paragraph) {
        return;
    }
    const WzPDFCTMInfo info = glyphInfoAt(currentDisplayTextTransform());
    const XPDFStateExtension &extension = state->extension();
    // The show operator's count is recorded here, so that usingDocxTextBox can tell whether the
    // next glyph comes from a new operator.
    openTextBox_.lastTextShow = extension.textShowCount;

    // Each call adds one run, in an array of its own, to the last paragraph. A box line is
    // therefore a series of single-glyph runs, some led by blanks.
    WzDocxRunText *run = new WzDocxRunText();
    run->isAnnotation = extension.inAnnotation != 0;
    run->pdfAnnotionIndex = extension.annotationIndex;
    const int index = currentPage->nextPDFScanIndex++;
    run->setPdfScanIndex(index);
    run->textScanIndex = index;
    // Properties are taken at the box's rotation, so size and shear are measured along its lines.
    run->rProperty = currentRProperty(box->rotation);
    // The blanks that lead the run stand for the gap before its glyph.
    run->textWidth = std::isfinite(gap) && gap > 0 ? gap : 0;
    run->spaceWidth = 0;
    run->insideSpacing = 0;
    run->textSpacing = 0;
    run->setRunText(text);
    WzArray *runs = new WzArray();
    runs->addObject(run);
    paragraph->addRunTextArray(runs);
    runs->release();
    run->release();

    // The paragraph's exact line height grows to its tallest glyph. For example, a height of 10
    // becomes 12 after a glyph 12 high.
    paragraph->pProperty.spacing.line = std::max(paragraph->pProperty.spacing.line, info.fontSize.height);

    const WzTransform next = nextDisplayTextTransform(offset);
    const WzPDFCTMInfo nextInfo = glyphInfoAt(next);
    if (!WzDocxPageEvents::IsFiniteTransform(next) || !WzDocxPageEvents::IsFiniteCTMInfo(nextInfo)) {
        return;  // the glyph is kept; the box goes on from where it was
    }
    // nextGlyph holds the state's raw font size and the place where the following glyph is
    // expected. NextStep and TextPathContinues read its ctmInfo.
    nextGlyph = {static_cast<float>(state->state()->getFontSize()), next, nextInfo};

    // The box's extent in its reading frame; the run is as wide as its step
    // along the line.
    const WzPoint start = WzDocxTextBoxGeometry::ToReadingFrame(info.nextTopLeft, box->rotation);
    const WzPoint end = WzDocxTextBoxGeometry::ToReadingFrame(nextInfo.nextTopLeft, box->rotation);
    // The run widens by the step from this glyph's top-left to the next one's along the reading x.
    // For example, from 40 to 47 adds 7.
    run->textWidth += std::fabs(end.x - start.x);
    // The smallest reading y seen is the box's top, and the largest reading x is its right edge.
    openTextBox_.top = std::min(openTextBox_.top, start.y);
    openTextBox_.right = std::max(openTextBox_.right, std::max(start.x, end.x));
}

void WzDocxPDFPageParser::endTextBoxWritingIfNeed()
{
    if (!currentPage || !currentPage->isTextBoxWriting) {
        return;
    }
    // The flag is cleared first, so later glyphs stop going to the box even when nothing was
    // collected.
    currentPage->isTextBoxWriting = false;
    // Lines indented past the widest first line still lie inside the box.
    const float width = std::max(currentPage->cachedTextBoxWidthMax(), openTextBox_.right - openTextBox_.lineStart);
    const float height = currentPage->cachedTextBoxHeight();
    if (WzDocxParagraph *last = currentPage->cachedTextBoxLastParagraph()) {
        last->resolvePProperty();
    }
    WzDocxTextBoxInfo *box = currentPage->cachedTextBoxInfo;
    WzArray *paragraphs = currentPage->cachedTextBoxParagraphArray;

    // The page's cache is emptied before the run takes the box and the paragraphs, so the page
    // keeps no pointer to either.
    currentPage->cachedTextBoxInfo = nullptr;
    currentPage->cachedTextBoxParagraphArray = nullptr;
    // Without box info, the paragraphs are released and nothing is written.
    if (!box) {
        if (paragraphs) {
            paragraphs->release();
        }
        return;
    }

    // The writer places the box by the corner that the glyphs' ascent side
    // and the start of the lines give at the box's rotation.
    const WzPoint anchor =
        WzDocxTextBoxGeometry::BoxAnchor(openTextBox_.lineStart, openTextBox_.top, height, box->rotation);
    box->displayX = anchor.x;
    box->displayY = anchor.y;
    // Slack constants widen the box past the measured text. At a quarter or three-quarter turn the
    // lines stack along the page's x, so the line height plus slack becomes the width and the line
    // length becomes the height.
    const float length = width + WzDocxTextBoxGeometry::kWidthSlack;
    if (box->rotation == 90 || box->rotation == 270) {
        box->displayWidth = height + WzDocxTextBoxGeometry::kLinesSlack;
        box->displayHeight = length;
    } else {
        box->displayWidth = length;
        box->displayHeight = height;
    }

    // The box goes onto the page as a run of its own, with the next scan index and the next
    // text-box z index.
    WzDocxRunTextBox *run = new WzDocxRunTextBox();
    if (state) {
        run->isAnnotation = state->extension().inAnnotation != 0;
        run->pdfAnnotionIndex = state->extension().annotationIndex;
    }
    run->setPdfScanIndex(currentPage->nextPDFScanIndex++);
    run->pictZIndex = currentPage->nextTextBoxZIndex++;
    if (paragraphs) {
        // The paragraphs are copied into the run's own array before the page's array is released.
        run->paragraphs->addObjectsFromArray(paragraphs);
        paragraphs->release();
    }
    // The run's initial info is released and replaced by the collected box.
    run->pictInfo->release();
    run->pictInfo = box;
    currentPage->textBoxArray->addObject(run);
    run->release();
}

// ----- Text paths ------------------------------------------------------------

void WzDocxPDFPageParser::newDocxTextPath(WzString *glyph, WzSize offset)
{
    if (!state || !currentPage) {
        return;
    }
    // Any open path is ended first, so its text is written before the new path starts.
    endTextPathWritingIfNeed();
    GfxState *gs = state->state();
    const WzPDFCTMInfo info = glyphInfoAt(currentDisplayTextTransform());
    WzDocxTextPathInfo *path = new WzDocxTextPathInfo();
    // The path starts at the glyph's top-left with the glyph's display size.
    // endTextPathWritingIfNeed later stretches its width to where the last glyph ended.
    path->displayX = info.nextTopLeft.x;
    path->displayY = info.nextTopLeft.y;
    path->displayWidth = info.fontSize.width;
    path->displayHeight = info.fontSize.height;
    // The base line lies as far down the em box as the ascent point lies
    // from it (outline: ascent, ascent, base line, descent, descent).
    const float across = std::hypot(info.outlineX[3] - info.outlineX[0], info.outlineY[3] - info.outlineY[0]);
    const float above = std::hypot(info.outlineX[2] - info.outlineX[0], info.outlineY[2] - info.outlineY[0]);
    if (across > 0 && std::isfinite(across) && std::isfinite(above)) {
        path->baselineDepth = info.fontSize.height * std::min(1.0f, above / across);
        path->emWidth = info.fontSize.width;
    }
    path->stroked = false;
    path->filled = true;
    path->strokeweight = 1.0f;
    setColors(path, gs);
    // Rotation and vertical flip come from the glyph's own transform, so a path follows any angle,
    // not only quarter turns.
    path->rotation = info.rotation;
    path->flipV = info.flip;
    path->opacity = static_cast<float>(gs->getFillOpacity());
    // Slanted or not as measured across its own base line, not the page's.
    path->rProperty = currentRProperty(info.rotation);

    // From here on, glyphs go to usingDocxTextPath. Any cached info and text from an earlier path
    // are released before they are replaced.
    currentPage->isTextPathWriting = true;
    if (currentPage->cachedTextPathInfo) {
        currentPage->cachedTextPathInfo->release();
    }
    currentPage->cachedTextPathInfo = path;
    if (currentPage->cachedTextPathText) {
        currentPage->cachedTextPathText->release();
    }
    currentPage->cachedTextPathText = WzString::InitWithChars("");
    // The show count taken here lets the word-gap rule spot a glyph from a later operator.
    textPathLastShow_ = state->extension().textShowCount;
    appendDocxTextPath(glyph, offset);
}

void WzDocxPDFPageParser::appendDocxTextPath(WzString *glyph, WzSize offset)
{
    if (!state || !currentPage || !currentPage->cachedTextPathText) {
        return;
    }
    // A null glyph adds no text but still moves the expected place on.
    if (glyph) {
        currentPage->cachedTextPathText->appendString(glyph);
    }
    const WzTransform next = nextDisplayTextTransform(offset);
    const WzPDFCTMInfo nextInfo = glyphInfoAt(next);
    // nextGlyph moves only when the next place is finite; otherwise the path goes on from the
    // previous expectation.
    if (WzDocxPageEvents::IsFiniteTransform(next) && WzDocxPageEvents::IsFiniteCTMInfo(nextInfo)) {
        nextGlyph = {static_cast<float>(state->state()->getFontSize()), next, nextInfo};
    }
}

void WzDocxPDFPageParser::usingDocxTextPath(WzString *glyph, WzSize offset)
{
    WzDocxTextPathInfo *path = currentPage ? currentPage->cachedTextPathInfo : nullptr;
    if (!state || !path) {
        return;
    }
    const WzPDFCTMInfo info = glyphInfoAt(currentDisplayTextTransform());
    // A glyph that does not continue the path from where the previous glyph expected it, relative
    // to the path's start, closes the path and goes to main text.
    if (WzDocxTextBoxGeometry::TextPathContinues(nextGlyph.ctmInfo, info, {path->displayX, path->displayY})) {
        // Pieces a turned text object moves apart keep their blanks; a wide
        // gap starts a path of its own.  A string shown by an operator of
        // its own is a word of its own after a tenth of its size, as in a
        // text box.
        const bool newShow = state->extension().textShowCount != textPathLastShow_;
        const float tenth = 0.1f * info.fontSize.width;
        const float wordGap = newShow && std::isfinite(tenth) && tenth > 0 ? std::min(1.0f, tenth) : 0;
        const int blanks = WzDocxTextBoxGeometry::TextPathBlanks(nextGlyph.ctmInfo, info, path->rotation,
                                                                 currentBlankLength(offset), wordGap);
        // A negative count closes the path. A positive count is written as at most 255 spaces
        // before the glyph.
        if (blanks >= 0) {
            if (blanks > 0 && currentPage->cachedTextPathText) {
                currentPage->cachedTextPathText->appendString(
                    WzString::withChars(std::string(static_cast<size_t>(std::min(blanks, 255)), ' ').c_str()));
            }
            textPathLastShow_ = state->extension().textShowCount;
            appendDocxTextPath(glyph, offset);
            return;
        }
    }
    endTextPathWritingIfNeed();
    nextGlyph = mainTextNextGlyph;
    usingDocxMainText(glyph, offset);
}

void WzDocxPDFPageParser::endTextPathWritingIfNeed()
{
    if (!currentPage || !currentPage->isTextPathWriting) {
        return;
    }
    currentPage->isTextPathWriting = false;
    // The page's cache is cleared first, so the path is written only once. The run takes over the
    // text and the info.
    WzDocxTextPathInfo *path = currentPage->cachedTextPathInfo;
    WzString *text = currentPage->cachedTextPathText;
    currentPage->cachedTextPathInfo = nullptr;
    currentPage->cachedTextPathText = nullptr;
    if (!path) {
        if (text) {
            text->release();
        }
        return;
    }
    // The frame runs from the path's start to where the last glyph expected the next one, so its
    // width covers all the collected text at the path's rotation.
    const WzRect frame = WzDocxTextBoxGeometry::TextPathFrame({path->displayX, path->displayY},
                                                              nextGlyph.ctmInfo.nextTopLeft, path->displayHeight,
                                                              path->rotation);
    path->displayX = frame.origin.x;
    path->displayY = frame.origin.y;
    path->displayWidth = frame.size.width;

    WzDocxRunTextPath *run = new WzDocxRunTextPath();
    run->setPdfScanIndex(currentPage->nextPDFScanIndex++);
    run->pictZIndex = currentPage->nextTextBoxZIndex++;
    // Besides a text-box z index, the path also uses up a picture z index, kept as
    // behindTextZIndex.
    run->behindTextZIndex = currentPage->nextPictZIndex++;
    if (run->text) {
        run->text->release();
    }
    // A missing text becomes an empty string, so the run always holds a string.
    run->text = text ? text : WzString::InitWithChars("");
    run->pictInfo = path;
    run->rProperty = path->rProperty;
    currentPage->textPathArray->addObject(run);
    run->release();
}

// ----- Free text -------------------------------------------------------------

void WzDocxPDFPageParser::WzPDFConentParser(WzRect rect, WzString *text, WzString *fontName, WzColor *, float fontSize,
                                            int alignment, bool stroked, bool filled)
{
    // Free text is not written when the scanner's render mode is 3.
    if (!state || !currentPage || cancelled || state->extension().scanRenderMode == 3) {
        return;
    }
    GfxState *gs = state->state();
    const XPDFStateExtension &extension = state->extension();
    // The rectangle is in user space; the CTM and then the page's display transform bring it to
    // display space.
    const WzTransform t = WzTransformConcat(WzTransformFromCTM(gs->getCTM()), currentPageTransform);
    const WzRect frame = WzRectApplyAffineTransform(rect, t);

    WzDocxTextBoxInfo *box = new WzDocxTextBoxInfo();
    box->displayX = frame.origin.x;
    box->displayY = frame.origin.y;
    box->displayWidth = frame.size.width;
    box->displayHeight = frame.size.height;
    box->stroked = stroked;
    box->filled = filled;
    box->strokeweight = static_cast<float>(gs->getLineWidth());
    setColors(box, gs);

    // A missing or empty font name falls back to Arial.
    WzString *name = fontName && fontName->byteLength() > 0 ? fontName : WzString::withChars("Arial");
    XPDFFont *font = _currentFont();
    int rgb16[3];
    _fillRGB16(rgb16);
    WzDocxParagraph *paragraph = new WzDocxParagraph();
    paragraph->pProperty = exactLineProperty(fontSize, 0);
    // An alignment of 1 centres the text, 2 aligns it right, and any other value aligns it left.
    paragraph->pProperty.jc = alignment == 1 ? WzDocx_PPr_JC_Center
                              : alignment == 2 ? WzDocx_PPr_JC_Right
                                               : WzDocx_PPr_JC_Left;

    WzDocxRunText *run = new WzDocxRunText();
    run->isAnnotation = extension.inAnnotation != 0;
    run->pdfAnnotionIndex = extension.annotationIndex;
    run->setPdfScanIndex(currentPage->nextPDFScanIndex++);
    // The colour comes from the state's fill, the flags from the current font and the render mode
    // from the scanner. 90 is passed where a glyph's measured shear would go.
    run->rProperty = WzDocxPageEvents::RunPropertyForGlyph(name, nullptr, font ? font->flags() : 0,
                                                           extension.scanRenderMode, fontSize, 90, rgb16);
    // Empty or missing text becomes a single space.
    run->setRunText(text && text->byteLength() > 0 ? text : WzString::withChars(" "));
    WzArray *runs = new WzArray();
    runs->addObject(run);
    paragraph->addRunTextArray(runs);
    runs->release();
    run->release();

    // The box run takes the scan index after its text run's and the next text-box z index.
    WzDocxRunTextBox *boxRun = new WzDocxRunTextBox();
    boxRun->isAnnotation = extension.inAnnotation != 0;
    boxRun->pdfAnnotionIndex = extension.annotationIndex;
    boxRun->setPdfScanIndex(currentPage->nextPDFScanIndex++);
    boxRun->pictZIndex = currentPage->nextTextBoxZIndex++;
    boxRun->paragraphs->addObject(paragraph);
    paragraph->release();
    boxRun->pictInfo->release();
    boxRun->pictInfo = box;
    currentPage->textBoxArray->addObject(boxRun);
    boxRun->release();
}
