// The page parser's glyph events: the filter that drops glyphs nobody can
// see, the router by base-line direction, and one main-text run per glyph.
#include "WzDocxPDFPageParser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "GfxFont.h"
#include "GfxState.h"

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPageEvents.h"
#include "WzDocxRunText.h"
#include "WzDocxUtilities.h"
#include "WzPDFUtilities.h"
#include "WzString.h"
#include "XPDFFont.h"
#include "XPDFGfxState.h"

namespace {

struct FontMetrics {
    float size;
    float ascent;
    float descent;
};

// The state's font size with the font's ascent and descent as its glyphs'
// frames share them (the usual 0.8 and -0.2 without a font).
FontMetrics metricsOf(GfxState *gs)
{
    const GfxFont *font = gs->getFont().get();
    FontMetrics m = {static_cast<float>(gs->getFontSize()), font ? static_cast<float>(font->getAscent()) : 0.8f,
                     font ? static_cast<float>(font->getDescent()) : -0.2f};
    WzDocxPageEvents::TextFrameSplit(&m.ascent, &m.descent, font && font->isSymbolic());
    return m;
}

// Text filled and then stroked (modes 2 and 6) is how producers embolden a
// font that has no bold face: its mode counts for the run when the stroke
// thickens the glyphs by at least a hundredth of the font size (a hairline
// leaves them as they are). Otherwise the scanner's own mode stands.
int emboldeningRenderMode(GfxState *gs, int scanned)
{
    const int mode = gs->getRender();
    if ((mode & ~4) != 2) {
        return scanned;
    }
    // Both in user space: the line width as set, the font size through the
    // text matrix's vertical.
    const double *tm = gs->getTextMat();
    const double height = std::fabs(gs->getFontSize()) * std::hypot(tm[2], tm[3]);
    const double width = gs->getLineWidth();
    return std::isfinite(height) && std::isfinite(width) && height > 0 && width >= 0.01 * height ? mode : scanned;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBytes(const WzTransform &a, const WzTransform &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

WzString *stringOf(const std::optional<std::string> &text)
{
    return text && !text->empty() ? WzString::withChars(text->c_str()) : nullptr;
}

}  // namespace

inline bool WzDocxPDFPageParser::GlyphMetricsKey::sameAs(const WzTransform &t, float size, float a, float d) const
{
    return sameBytes(transform, t) && sameBits(fontSize, size) && sameBits(ascent, a) && sameBits(descent, d);
}

bool WzDocxPDFPageParser::XPDFScannerDelegate_didScanText(XPDFScanner *, XPDFGfxState *s, WzString *glyph,
                                                          WzSize offset)
{
    if (cancelled) {
        return false;
    }
    state = s;
    if (!s || !currentPage) {
        return false;
    }
    GfxState *gs = s->state();
    const XPDFStateExtension &extension = s->extension();
    if (WzDocxPageEvents::ClippingPathCount(extension) > 0 &&
        (currentPageCropBox.size.width < 1 || currentPageCropBox.size.height < 1)) {
        return false;
    }
    const WzTransform t = currentDisplayTextTransform();
    const FontMetrics m = metricsOf(gs);
    // Absurd matrices overflow single precision: such a glyph has no place.
    if (!WzDocxPageEvents::IsFiniteTransform(t)) {
        return false;
    }
    // A glyph off the page is dropped before its size and box are worked
    // out (the frame is its box's very frame).
    if (!WzRectIntersectsRect(displayCropBox(), WzPDFTransformGetFontCTMFrame(t, m.size, m.ascent, m.descent))) {
        return false;
    }
    const WzSize size = WzPDFTransformGetFontSize(t, m.size, m.ascent, m.descent);
    if (!WzDocxPageEvents::IsGlyphSizeKept(size.width, currentPageDisplayScale)) {
        return false;
    }
    const WzPDFCTMInfo info = _fontBox(t, m.size, m.ascent, m.descent);
    if (!WzDocxPageEvents::IsFiniteCTMInfo(info)) {
        return false;
    }
    if (static_cast<float>(gs->getFillOpacity()) < WzDocxPageEvents::kMinOpacity) {
        return false;
    }
    // The scanner's own render mode: invisible text (the text layer of a
    // scanned page) is reported as mode 0 and stays text; its runs are
    // written hidden (currentRProperty).
    if (WzDocxPageEvents::IsInvisibleRenderMode(extension.scanRenderMode)) {
        return false;
    }
    // A blank within a turned box or path that is open is a word gap of
    // its text, whether or not the page's main text has begun.
    const bool turnedTextOpen = currentPage->isTextBoxWriting || currentPage->isTextPathWriting;
    if (WzDocxPageEvents::IsGlyphTextDropped(glyph, isBeforeFirstGlyph && !turnedTextOpen)) {
        return false;
    }
    // A glyph of a label that its small box clips more than half away is
    // written hidden: the label shows what the box shows and keeps its
    // words for reading (labels printed whole ran over each other). A
    // glyph partly shown stays.
    bool clipped = false;
    if (WzDocxPageEvents::ClippingPathCount(extension) > 0) {
        const WzPoint across = {0, 0.5f * (m.ascent + m.descent) * m.size};
        clipped = _isGlyphClipped(WzPointApplyAffineTransform(across, t),
                                  WzPointApplyAffineTransform(across, nextDisplayTextTransform(offset)), size.width);
    }
    glyphInHand_ = {true, t, info, glyph && glyph->isBlank(), size.width, clipped};
    if (currentPage->isTextBoxWriting) {
        overprints_.spoilString();
        usingDocxTextBox(glyph, offset);
    } else if (currentPage->isTextPathWriting) {
        overprints_.spoilString();
        usingDocxTextPath(glyph, offset);
    } else {
        usingDocxMainText(glyph, offset);
    }
    glyphInHand_.valid = false;
    return true;
}

bool WzDocxPDFPageParser::XPDFScannerDelegate_keptTextLine(XPDFScanner *, XPDFGfxState *s, double *from, double *to)
{
    if (cancelled || !s || !currentPage) {
        return false;
    }
    state = s;
    GfxState *gs = s->state();
    const XPDFStateExtension &extension = s->extension();
    // What drops every glyph of the string, whatever its place (as the
    // glyph's own event does).
    const bool clippedAway = WzDocxPageEvents::ClippingPathCount(extension) > 0 &&
                             (currentPageCropBox.size.width < 1 || currentPageCropBox.size.height < 1);
    if (clippedAway || static_cast<float>(gs->getFillOpacity()) < WzDocxPageEvents::kMinOpacity ||
        WzDocxPageEvents::IsInvisibleRenderMode(extension.scanRenderMode)) {
        *from = INFINITY;
        *to = -INFINITY;
        return true;
    }
    // Then the glyphs whose frames miss the page.
    const FontMetrics m = metricsOf(gs);
    return WzDocxPageEvents::KeptTextLine(gs->getTextMat(), gs->getCTM(), currentPageTransform, gs->getLineY(), m.size,
                                          m.ascent, m.descent, displayCropBox().size, from, to);
}

void WzDocxPDFPageParser::usingDocxMainText(WzString *glyph, WzSize offset)
{
    if (!state || !currentPage) {
        return;
    }
    GfxState *gs = state->state();
    const FontMetrics m = metricsOf(gs);
    const bool placed = glyphInHand_.valid;
    const WzTransform t = placed ? glyphInHand_.transform : currentDisplayTextTransform();
    WzPDFCTMInfo info = placed ? glyphInHand_.info : WzPDFTransformGetFontCTMInfo(t, m.size, m.ascent, m.descent);
    switch (WzDocxPageEvents::RouteForGlyph(info.flip, info.rotation)) {
    case WzDocxGlyphRoute_TextBox:
        overprints_.spoilString();
        newDocxTextBox(glyph, offset);
        return;
    case WzDocxGlyphRoute_TextPath:
        overprints_.spoilString();
        newDocxTextPath(glyph, offset);
        return;
    case WzDocxGlyphRoute_MainText:
        break;
    }

    // Where the next glyph is expected; a glyph whose end cannot be placed
    // is dropped rather than handing on numbers that are not numbers.
    const WzTransform next = nextDisplayTextTransform(offset);
    const WzPDFCTMInfo nextInfo = WzPDFTransformGetFontCTMInfo(next, m.size, m.ascent, m.descent);
    nextFontBox_ = {true, {next, m.size, m.ascent, m.descent}, nextInfo};
    if (!WzDocxPageEvents::IsFiniteTransform(next) || !WzDocxPageEvents::IsFiniteCTMInfo(nextInfo)) {
        return;
    }
    info.xRight = nextInfo.nextTopLeft.x;
    if (!WzDocxPageEvents::IsMainTextGlyphOnPage(info, currentPageCropBox.size)) {
        return;
    }

    float spaceWidth = currentBlankDisplaySize(offset).width;
    if (!std::isfinite(spaceWidth)) {
        spaceWidth = 0;
    }

    isBeforeFirstGlyph = false;
    nextGlyph = {m.size, next, nextInfo};
    mainTextNextGlyph = nextGlyph;

    info.flip = false;
    info.rotation = 0;
    info.xRight = nextGlyph.ctmInfo.nextTopLeft.x;
    info.frame.size.width = info.xRight - info.xLeft;

    const XPDFStateExtension &extension = state->extension();
    const int index = currentPage->nextPDFScanIndex++;
    auto setUp = [&](WzDocxRunText *run) {
        run->isDiscarded = extension.discardFlag != 0;
        run->isAnnotation = extension.inAnnotation != 0;
        run->pdfAnnotionIndex = extension.annotationIndex;
        run->setPdfScanIndex(index);
        run->textScanIndex = index;
        run->textObjectIndex = extension.textObjectCount;
        run->ShowTextIndex = extension.textShowCount;
        run->ctmInfo = info;
        run->textWidth = info.xRight - info.xLeft;
        run->spaceWidth = spaceWidth;
        run->rProperty.drawnHeight = static_cast<float>(extension.drawnDelimiterHeight);
        run->rProperty.drawnAccent = extension.wideAccent != 0 && !isTXT;
    };
    // A copy of a run drawn here before is tried on the stack: the page
    // keeps no run of its own for it.
    const WzDocxOverprintCopies::Last copied = overprints_.mayFold(glyph, info);
    if (copied.run) {
        WzDocxRunText copy(_currentRPropertyRecord(0), glyph, currentPage->language, WzDocxRunText::SharedText{});
        setUp(&copy);
        if (overprints_.fold(&copy, copied)) {
            return;
        }
    }
    WzDocxRunText *run = new WzDocxRunText(_currentRPropertyRecord(0), glyph, currentPage->language);
    setUp(run);
    overprints_.added(run, currentPage->runTextArray);
    currentPage->runTextArray->addObject(run);
    run->release();
}


namespace {

template <typename T>
void appendBits(std::string &key, const T &value)
{
    key.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void appendName(std::string &key, const std::optional<std::string> &name)
{
    // Length first, so that no two pairs of names give the same key.
    appendBits(key, name ? name->size() : SIZE_MAX);
    if (name) {
        key.append(*name);
    }
}

}  // namespace

WzDocxPDFPageParser::StringStart WzDocxPDFPageParser::_stringStart(XPDFGfxState *s, const char *bytes,
                                                                   size_t length) const
{
    GfxState *gs = s->state();
    const XPDFFont *font = _currentFont();
    return {bytes, length, gs->getLineX(), gs->getLineY(), isBeforeFirstGlyph, font ? font->keptBlankSpaceWidth() : 0};
}

std::string WzDocxPDFPageParser::_shownStringKey(XPDFGfxState *s, const StringStart &start) const
{
    GfxState *gs = s->state();
    const XPDFStateExtension &extension = s->extension();
    std::string key;
    key.reserve(start.length + 320);
    appendBits(key, start.length);
    key.append(start.bytes, start.length);
    // The font by its address (the caller holds it while the key is kept)
    // and its record's names and flags, which font matching may change.
    appendBits(key, gs->getFont().get());
    const XPDFFont *font = _currentFont();
    appendBits(key, font);
    if (font) {
        appendName(key, font->getName());
        appendName(key, font->getNameReplace());
        appendBits(key, font->flags());
        // Blanks seen in the text narrow it: a string that narrowed it is
        // never shown again under the width it started with.
        appendBits(key, start.blankWidth);
    }
    // The text state, the line the glyphs move along, the matrices and
    // what the glyphs are painted with.
    for (const double value : {gs->getFontSize(), start.lineX, start.lineY, gs->getCharSpace(), gs->getWordSpace(),
                               gs->getHorizScaling(), gs->getRise(), gs->getLineWidth(), gs->getFillOpacity()}) {
        appendBits(key, value);
    }
    const double *tm = gs->getTextMat();
    const double *ctm = gs->getCTM();
    for (int i = 0; i < 6; ++i) {
        appendBits(key, tm[i]);
        appendBits(key, ctm[i]);
    }
    int rgb16[3];
    _fillRGB16(rgb16);
    for (const int value : {gs->getRender(), rgb16[0], rgb16[1], rgb16[2],
                            WzDocxPageEvents::ClippingPathCount(extension), extension.scanRenderMode,
                            int(extension.discardFlag), int(extension.inAnnotation), extension.annotationIndex,
                            int(start.beforeFirstGlyph)}) {
        appendBits(key, value);
    }
    appendBits(key, currentPage ? currentPage->language : nullptr);
    return key;
}

bool WzDocxPDFPageParser::XPDFScannerDelegate_willScanString(XPDFScanner *, XPDFGfxState *s, const char *bytes,
                                                             size_t length)
{
    stringInHand_ = false;
    if (!foldsWholeStrings || cancelled || !s || !bytes || !currentPage || currentPage->isTextBoxWriting ||
        currentPage->isTextPathWriting || !overprints_.folding()) {
        return false;
    }
    state = s;
    const StringStart start = _stringStart(s, bytes, length);
    // Strings kept from before the last run appended can fold no more.
    if (!shownStrings_.empty() && !overprints_.repeats(shownStrings_.begin()->second.shown)) {
        shownStrings_.clear();
    }
    // Keyed only while strings are kept: a page whose glyphs fold nothing
    // pays for no key.
    if (!shownStrings_.empty()) {
        const auto found = shownStrings_.find(_shownStringKey(s, start));
        if (found != shownStrings_.end() && overprints_.repeats(found->second.shown)) {
            const XPDFStateExtension &extension = s->extension();
            overprints_.repeat(found->second.shown, &currentPage->nextPDFScanIndex, extension.textObjectCount,
                               extension.textShowCount);
            nextGlyph = found->second.next;
            mainTextNextGlyph = found->second.mainTextNext;
            ++stringsFoldedWhole_;
            return true;
        }
    }
    stringInHand_ = true;
    stringStart_ = start;
    overprints_.openString();
    return false;
}

void WzDocxPDFPageParser::XPDFScannerDelegate_didScanString(XPDFScanner *, XPDFGfxState *s)
{
    if (!stringInHand_) {
        return;
    }
    stringInHand_ = false;
    WzDocxOverprintCopies::ShownString shown;
    // A cancel drops the glyphs after it: what the string did is not whole.
    if (!overprints_.closeString(&shown) || cancelled || !s || !currentPage) {
        return;
    }
    state = s;
    if (!shownStrings_.empty() && !overprints_.repeats(shownStrings_.begin()->second.shown)) {
        shownStrings_.clear();
    }
    if (shownStrings_.size() < kShownStrings) {
        shownStrings_[_shownStringKey(s, stringStart_)] = {std::move(shown), s->state()->getFont(), nextGlyph,
                                                           mainTextNextGlyph};
    }
}

WzPDFCTMInfo WzDocxPDFPageParser::_fontBox(const WzTransform &t, float fontSize, float ascent, float descent)
{
    if (nextFontBox_.valid && nextFontBox_.key.sameAs(t, fontSize, ascent, descent)) {
        return nextFontBox_.info;
    }
    return WzPDFTransformGetFontCTMInfo(t, fontSize, ascent, descent);
}

WzPDFCTMInfo WzDocxPDFPageParser::glyphInfoAt(WzTransform t)
{
    if (!state) {
        return WzPDFTransformGetFontCTMInfo(t, 0, 0.8f, -0.2f);
    }
    const FontMetrics m = metricsOf(state->state());
    return WzPDFTransformGetFontCTMInfo(t, m.size, m.ascent, m.descent);
}

float WzDocxPDFPageParser::_blankTextWidth(WzSize offset)
{
    if (!state) {
        return 0;
    }
    GfxState *gs = state->state();
    const FontMetrics m = metricsOf(gs);
    // The advance in text space is offered only for a blank glyph and when
    // it can be told (a horizontal scaling of 0 or a size of 0 leave it
    // out): a letter's advance is no blank width, and the narrowest letter
    // would make every kerning gap a word space.
    XPDFFont *font = _currentFont();
    const double scaling = gs->getHorizScaling();
    double blank = 0.5;
    if (font) {
        const bool blankGlyph = glyphInHand_.valid && glyphInHand_.blank;
        const double advance = blankGlyph && m.size != 0 && scaling != 0 ? offset.width / m.size / scaling : 0;
        blank = std::isfinite(advance) && advance != 0 ? font->getBlankSpaceWidth(advance) : font->getBlankSpaceWidth();
    }
    return static_cast<float>(scaling * blank * m.size);
}

WzSize WzDocxPDFPageParser::currentBlankDisplaySize(WzSize offset)
{
    return state ? convertToDisplaySpaceWidth(_blankTextWidth(offset)) : WzSizeZero;
}

float WzDocxPDFPageParser::currentBlankLength(WzSize offset)
{
    if (!state) {
        return 0;
    }
    const WzTransform t = currentDisplayTextTransform();
    return std::fabs(_blankTextWidth(offset)) * std::hypot(t.a, t.b);
}

WzDocx_RPr WzDocxPDFPageParser::currentRProperty(float rotation)
{
    return _currentRPropertyRecord(rotation);
}

const WzDocx_RPr &WzDocxPDFPageParser::_currentRPropertyRecord(float rotation)
{
    static const WzDocx_RPr kDefault = WzDocxUtilities::defaultRProperty();
    if (!state || !state->state()->getFont()) {
        return kDefault;
    }
    GfxState *gs = state->state();
    const FontMetrics m = metricsOf(gs);
    const WzTransform t = glyphInHand_.valid ? glyphInHand_.transform : currentDisplayTextTransform();
    SizeShearMemo &sizeShear = sizeShearMemo_;
    if (!sizeShear.valid || !sizeShear.key.sameAs(t, m.size, m.ascent, m.descent) ||
        !sameBits(sizeShear.rotation, rotation)) {
        // The glyph's own filter measured its size already.
        const float measured =
            glyphInHand_.valid ? glyphInHand_.size : WzPDFTransformGetFontSize(t, m.size, m.ascent, m.descent).width;
        sizeShear = {true, {t, m.size, m.ascent, m.descent}, rotation, measured,
                     WzPDFTransformGetShear(t, m.size, rotation)};
    }
    const float size = sizeShear.size;
    const float shear = sizeShear.shear;

    XPDFFont *font = _currentFont();
    static const std::optional<std::string> kNoName;
    const std::optional<std::string> &nameText = font ? font->getName() : kNoName;
    const std::optional<std::string> &replacementText = font ? font->getNameReplace() : kNoName;
    const int flags = font ? font->flags() : 0;
    const int renderMode = emboldeningRenderMode(gs, state->extension().scanRenderMode);
    // The interpreter's render mode 3: text neither filled nor stroked (the
    // text layer of a scanned page) stays text the page does not draw; so
    // does a glyph the page's clip hides (a label clipped to its box).
    const bool invisible = gs->getRender() == 3 || (glyphInHand_.valid && glyphInHand_.clipped);
    int rgb16[3];
    _fillRGB16(rgb16);

    // The record is a function of these inputs alone; sizes are compared
    // bit for bit so that only the very same numbers reuse it.  The entry
    // found last is tried first.
    const auto matches = [&](const GlyphPropertyMemo &memo) {
        return memo.valid && memo.flags == flags && memo.renderMode == renderMode && memo.invisible == invisible &&
               sameBits(memo.size, size) &&
               sameBits(memo.shear, shear) && std::equal(rgb16, rgb16 + 3, memo.rgb16) && memo.name == nameText &&
               memo.replacement == replacementText;
    };
    if (glyphPropertyMemoLast_ < glyphPropertyMemos_.size() && matches(glyphPropertyMemos_[glyphPropertyMemoLast_])) {
        return glyphPropertyMemos_[glyphPropertyMemoLast_].rPr;
    }
    for (size_t i = 0; i < glyphPropertyMemos_.size(); ++i) {
        if (matches(glyphPropertyMemos_[i])) {
            glyphPropertyMemoLast_ = i;
            return glyphPropertyMemos_[i].rPr;
        }
    }
    if (glyphPropertyMemos_.size() < kGlyphPropertyMemos) {
        glyphPropertyMemos_.emplace_back();
        glyphPropertyMemoLast_ = glyphPropertyMemos_.size() - 1;
    } else {
        glyphPropertyMemoLast_ = glyphPropertyMemoNext_;
        glyphPropertyMemoNext_ = (glyphPropertyMemoNext_ + 1) % kGlyphPropertyMemos;
    }
    GlyphPropertyMemo &memo = glyphPropertyMemos_[glyphPropertyMemoLast_];
    memo.rPr = WzDocxPageEvents::RunPropertyForGlyph(stringOf(nameText), stringOf(replacementText), flags,
                                                     renderMode, size, shear, rgb16);
    memo.rPr.vanish = invisible;
    memo.valid = true;
    memo.name = nameText;
    memo.replacement = replacementText;
    memo.flags = flags;
    memo.renderMode = renderMode;
    memo.invisible = invisible;
    memo.size = size;
    memo.shear = shear;
    std::copy(rgb16, rgb16 + 3, memo.rgb16);
    return memo.rPr;
}

void WzDocxPDFPageParser::_fillRGB16(int rgb16[3]) const
{
    rgb16[0] = rgb16[1] = rgb16[2] = 0;
    GfxState *gs = state ? state->state() : nullptr;
    if (gs && gs->getFillColorSpace()) {
        GfxRGB rgb;
        gs->getFillRGB(&rgb);
        rgb16[0] = rgb.r;
        rgb16[1] = rgb.g;
        rgb16[2] = rgb.b;
    }
}

WzString *WzDocxPDFPageParser::fixErrorFontName(WzString *name)
{
    if (!name || name->byteLength() == 0) {
        return WzString::withChars("Arial");
    }
    WzString *lower = name->lowercaseString();
    for (const char *bad : {"unkonw", "null", "?", "font0000"}) {
        if (lower->containsChars(bad)) {
            return WzString::withChars("Arial");
        }
    }
    return name;
}

void WzDocxPDFPageParser::_closeOpenTextObjectForDrawing(bool boxOnly)
{
    if (!currentPage) {
        return;
    }
    if (currentPage->isTextBoxWriting) {
        endTextBoxWritingIfNeed();
        nextGlyph = mainTextNextGlyph;
    } else if (!boxOnly && currentPage->isTextPathWriting) {
        endTextPathWritingIfNeed();
        nextGlyph = mainTextNextGlyph;
    }
}

WzRect WzDocxPDFPageParser::displayCropBox() const
{
    return {{0, 0}, currentPageCropBox.size};
}

WzRect WzDocxPDFPageParser::displayMediaBox() const
{
    if (!page) {
        return {{0, 0}, currentPageMediaBox.size};
    }
    // Asked for every path and picture: worked out once for the page and
    // its display transform.
    MediaBoxMemo& memo = mediaBoxMemo_;
    if (memo.page != page || memcmp(&memo.transform, &currentPageTransform, sizeof memo.transform) != 0) {
        const WzRect media = WzPDFUtilities::GetPDFPageRectRotated(page, WzPDFMediaBoxType_MediaBox, 0);
        memo = {page, currentPageTransform, WzRectApplyAffineTransform(media, currentPageTransform)};
    }
    return memo.box;
}
