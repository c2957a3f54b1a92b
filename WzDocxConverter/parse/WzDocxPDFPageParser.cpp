#include "WzDocxPDFPageParser.h"

#include <algorithm>
#include <cmath>

#include "GfxFont.h"
#include "GfxState.h"
#include "Page.h"

#include "WzArray.h"
#include "WzDocxClipRegion.h"
#include "WzDocxDocument.h"
#include "WzDocxManager.h"
#include "WzDocxPage.h"
#include "WzDocxPageEvents.h"
#include "WzPDFUtilities.h"
#include "XPDFFont.h"
#include "XPDFGfxState.h"
#include "XPDFScanner.h"

namespace {

constexpr float kLargestSide = 1583.0f;
constexpr float kSmallestSide = 7.0f;

// Text space at the glyph's origin: the line position, raised by the text
// rise (Ts), which sets a script above or below its line as the page draws it.
WzTransform TextLineTransform(GfxState *gs)
{
    const WzTransform line =
        WzTransformMakeTranslation((float)gs->getLineX(), (float)(gs->getLineY() + gs->getRise()));
    return WzTransformConcat(line, WzTransformFromCTM(gs->getTextMat()));
}

// A Type 3 font whose matrix turns its glyph space upside down stands its
// glyphs on text space's +y or -y depending on the text matrix too. dvips
// writes bitmap fonts so, with a text matrix that mirrors text space on the
// page: the two turns cancel, the glyphs stand on text space's -y, and the
// box must be measured that way or it hangs below the base line and the
// text reads as slanted. Other producers draw such glyphs upside down in
// glyph space under an upright text matrix: they stand on text space's +y,
// as the box is measured anyway. The box follows the font matrix only when
// the text matrix (with the CTM) mirrors too.
WzTransform GlyphUprightTransform(GfxState *gs, WzTransform lm)
{
    const GfxFont *font = gs->getFont().get();
    if (font == nullptr || font->getType() != fontType3) {
        return lm;
    }
    const double *m = font->getFontMatrix();
    if (!(m[3] < 0)) {
        return lm;
    }
    const WzTransform text = WzTransformConcat(lm, WzTransformFromCTM(gs->getCTM()));
    const bool textMirrored = (double)text.a * text.d - (double)text.b * text.c < 0;
    return textMirrored ? WzTransformScale(lm, 1, -1) : lm;
}

}  // namespace

WzDocxPDFPageParser::WzDocxPDFPageParser(WzDocxDocument *documentA)
    : options(WzDocxManager::SharedInstance()->options), state(nullptr), page(nullptr), currentPage(nullptr),
      isBeforeFirstGlyph(true), currentPageMediaBox(WzRectZero), currentPageCropBox(WzRectZero), isTXT(false),
      currentPageRotationAngle(0), currentPageTransform(WzTransformIdentity), currentPageDisplayScale(1.0f),
      document(documentA),
      scanner_(nullptr)
{
}

WzDocxPDFPageParser::~WzDocxPDFPageParser()
{
    if (currentPage) {
        currentPage->release();
    }
}

float WzDocxPDFPageParser::DisplayScaleForSize(WzSize size)
{
    const float larger = std::max(size.width, size.height);
    const float smaller = std::min(size.width, size.height);
    if (larger > kLargestSide) {
        return kLargestSide / larger;
    }
    if (smaller < kSmallestSide && smaller > 0) {
        return kSmallestSide / smaller;
    }
    return 1.0f;
}

bool WzDocxPDFPageParser::convertPDFPage(Page *pageA, int index, bool isFirst, bool isLast, bool isTXTA)
{
    page = pageA;
    if (!page || !page->isOk()) {
        return false;
    }
    setUpCurrentPageInfo(page, 0);
    isTXT = isTXTA;
    isBeforeFirstGlyph = true;
    reDoContentPDFParser(page, index, isFirst, isLast, isTXT);
    if (!currentPage) {
        return false;
    }
    // The page keeps the orientation its size and /Rotate give it, however
    // much of its text runs turned: a portrait page with some sideways text
    // boxes is shown portrait by every viewer, and turning it to follow the
    // boxes (as the text boxes' dominant rotation would) wrote it landscape
    // with everything else on it sideways.
    currentPage->processPDFPage(isTXT);
    return true;
}

void WzDocxPDFPageParser::convertPDFPageCancel()
{
    cancelled = true;
    std::lock_guard<std::mutex> lock(scannerMutex_);
    if (scanner_) {
        scanner_->scanPageCancel();
    }
}

void WzDocxPDFPageParser::setUpCurrentPageInfo(Page *pageA, int extraRotation)
{
    int rotation = (pageA->getRotate() - extraRotation) % 360;
    if (rotation < 0) {
        rotation += 360;
    }
    currentPageRotationAngle = rotation;
    currentPageMediaBox = WzPDFUtilities::GetPDFPageRectRotated(pageA, WzPDFMediaBoxType_MediaBox, rotation);
    currentPageCropBox = WzPDFUtilities::GetPDFPageRectRotated(pageA, WzPDFMediaBoxType_CropBox, rotation);
    currentPageCropBox.origin.x = std::max(currentPageCropBox.origin.x, 0.0f);
    currentPageCropBox.origin.y = std::max(currentPageCropBox.origin.y, 0.0f);

    // User space to display space: the crop box's own lower-left corner (in
    // the page's unrotated space, negative or not) moves to the origin, the
    // rotation turns the page upright with y downwards, and the scale
    // shrinks or grows it about the display origin.
    const WzRect unrotated = WzPDFUtilities::GetPDFPageRectRotated(pageA, WzPDFMediaBoxType_CropBox, 0);
    const WzSize size = currentPageCropBox.size;
    const float scale = DisplayScaleForSize(size);
    WzTransform t = WzTransformMakeTranslation(-WzRectGetMinX(unrotated), -WzRectGetMinY(unrotated));
    t = WzTransformConcat(t, WzPDFTransformGetTransfromForRotatedPage(size, rotation));
    if (scale != 1.0f) {
        t = WzTransformConcat(t, WzTransformMakeScale(scale, scale));
        currentPageCropBox.size = {size.width * scale, size.height * scale};
    }
    currentPageTransform = t;
    currentPageDisplayScale = scale;
}

void WzDocxPDFPageParser::reDoContentPDFParser(Page *pageA, int index, bool isFirst, bool isLast, bool isTXTA)
{
    page = pageA;
    if (!page || !page->isOk()) {
        return;
    }
    for (WzNextGlyphState *glyph : {&mainTextNextGlyph, &nextGlyph}) {
        glyph->fontSize = 1;
        glyph->transform = WzTransformIdentity;
    }
    isBeforeFirstGlyph = true;
    cancelled = false;
    fontRecords_.clear();
    pathsTaken_ = 0;
    pathsLeftOut_ = 0;
    contentCut_.clear();
    imageLeftOut_.clear();
    imageFilesNamed_.clear();
    overprints_.reset();
    shownStrings_.clear();
    stringInHand_ = false;
    stringsFoldedWhole_ = 0;
    if (!foldsOverprintCopies) {
        overprints_.stop();
    }
    if (currentPage) {
        currentPage->release();
        currentPage = nullptr;
    }
    currentPage = new WzDocxPage(currentPageCropBox.size, currentPageTransform, page->getNum(), index, isFirst,
                                 isLast);
    currentPage->document = document;
    currentPage->tableLineTolerance = 12.0f;

    // The scanner writes exported images into the work folder; without one
    // (no package writer) the page stays empty.
    WzString *workFolder = document ? document->savedWorkFolder : nullptr;
    if (workFolder) {
        XPDFScanner *scanner = new XPDFScanner(this, workFolder);
        scanner->fileCache = document->imageFileCache;
        scanner->fontCache = document->fontCache;
        scanner->contentBudget = document->contentBudget;
        {
            std::lock_guard<std::mutex> lock(scannerMutex_);
            scanner_ = scanner;
        }
        // A cancel that came while the parser was being set up still stops
        // this scan (the scanner clears its own flag when it starts).
        if (!cancelled) {
            scanner->scanPageAtIndex(page, index, isTXTA);
        }
        pathsLeftOut_ += scanner->pathsDeclined;
        contentCut_ = scanner->contentCut;
        imageLeftOut_ = scanner->imageLeftOut;
        state = nullptr;  // valid only during a callback
        {
            std::lock_guard<std::mutex> lock(scannerMutex_);
            scanner_ = nullptr;
        }
        delete scanner;
    }
    _endOpenTextObjects();
    // Copies stay folded only on a page of main text alone.
    if (!isContentCurrentEmpty()) {
        overprints_.putBack(currentPage->runTextArray);
    }
}

void WzDocxPDFPageParser::_endOpenTextObjects()
{
    endTextBoxWritingIfNeed();
    endTextPathWritingIfNeed();
}

WzTransform WzDocxPDFPageParser::currentDisplayTextTransform()
{
    if (!state) {
        return currentPageTransform;
    }
    GfxState *gs = state->state();
    const WzTransform lm = GlyphUprightTransform(gs, TextLineTransform(gs));
    return WzTransformConcat(WzTransformConcat(lm, WzTransformFromCTM(gs->getCTM())), currentPageTransform);
}

WzTransform WzDocxPDFPageParser::nextDisplayTextTransform(WzSize offset)
{
    if (!state) {
        return WzTransformTranslate(currentPageTransform, offset.width, offset.height);
    }
    GfxState *gs = state->state();
    const WzTransform lm =
        GlyphUprightTransform(gs, WzTransformTranslate(TextLineTransform(gs), offset.width, offset.height));
    return WzTransformConcat(WzTransformConcat(lm, WzTransformFromCTM(gs->getCTM())), currentPageTransform);
}

WzSize WzDocxPDFPageParser::convertToDisplaySpaceWidth(float width)
{
    if (!state) {
        return WzSizeZero;
    }
    GfxState *gs = state->state();
    const WzTransform ctm = WzTransformFromCTM(gs->getCTM());
    const WzTransform lm = GlyphUprightTransform(gs, TextLineTransform(gs));
    // Before the blank: where the glyph in hand is drawn, worked out already
    // from the same state (currentDisplayTextTransform).
    const WzTransform before = glyphInHand_.valid ? glyphInHand_.transform
                                                  : WzTransformConcat(WzTransformConcat(lm, ctm), currentPageTransform);
    const WzTransform after =
        WzTransformConcat(WzTransformConcat(WzTransformTranslate(lm, width, 0), ctm), currentPageTransform);
    const GfxFont *font = gs->getFont().get();
    float ascent = font ? (float)font->getAscent() : 0.8f;
    float descent = font ? (float)font->getDescent() : -0.2f;
    WzDocxPageEvents::TextFrameSplit(&ascent, &descent, font && font->isSymbolic());
    return WzPDFTransformGetFontFrame(before, after, (float)gs->getFontSize(), ascent, descent).size;
}

bool WzDocxPDFPageParser::isContentCurrentEmpty()
{
    if (!currentPage) {
        return true;
    }
    return currentPage->textBoxArray->count == 0 && currentPage->textPathArray->count == 0 &&
           currentPage->imageArray->count == 0 && currentPage->pathArray->count == 0;
}

bool WzDocxPDFPageParser::isUnderTextAnnotForPDFAnnotionIndex(int)
{
    return true;
}

// Slot 0: the font record is kept for the glyphs shown in it.
void WzDocxPDFPageParser::XPDFScannerDelegate_didScanFont(XPDFScanner *, XPDFGfxState *s, XPDFFont *font, float)
{
    state = s;
    if (font && font->font()) {
        fontRecords_[font->font()] = font;
    }
}

XPDFFont *WzDocxPDFPageParser::_currentFont() const
{
    if (!state) {
        return nullptr;
    }
    const GfxFont *font = state->state()->getFont().get();
    const auto found = font ? fontRecords_.find(font) : fontRecords_.end();
    return found == fontRecords_.end() ? nullptr : found->second;
}
