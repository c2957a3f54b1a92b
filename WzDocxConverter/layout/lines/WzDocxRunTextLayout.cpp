// The page-layout operations of the text run: cleaning tests, blank space
// added or split off, the size standardisation before layout, and the
// finders and collectors over arrays of runs.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include <strings.h>

#include "WzArray.h"
#include "WzDocxBidiText.h"
#include "WzDocxFontMeasure.h"
#include "WzDocxRunText.h"
#include "WzDocxUtilities.h"
#include "WzPDFFontUtilities.h"
#include "WzString.h"

namespace {

WzDocxRunText* runAt(WzArray* runs, int64_t index) {
    return static_cast<WzDocxRunText*>(runs->objects[index]);
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool textEndsWithBlank(const WzString* text) {
    int64_t length = text->byteLength();
    return length > 0 && text->UTF8String()[length - 1] == ' ';
}

bool textStartsWithBlank(const WzString* text) {
    return text->byteLength() > 0 && text->UTF8String()[0] == ' ';
}

// The drawing position right after a run; saturates instead of wrapping.
int positionAfter(int index, int count) {
    int64_t next = static_cast<int64_t>(index) + count;
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(next, INT_MIN), INT_MAX));
}

// A font-name field of the run properties as an owned string.
WzString* newFontName(const char* field) {
    size_t length = strnlen(field, WzDocx_FontNameSize);
    return new WzString(static_cast<int64_t>(length), field);
}

void copyFontName(WzDocxFontName& to, const WzDocxFontName& from) {
    to = from;
}

// One blank, measured for every run: made once, never changed, kept for the
// process.
WzString* sharedBlank() {
    static WzString* const blank = WzString::InitWithChars(" ");
    return blank;
}

// A measured width layout can use: a positive finite number.
bool usableWidth(float width) { return std::isfinite(width) && width > 0; }

// A new array of the first run and the later runs `belongs(first, run)`
// accepts; null for none.
template <typename Test>
WzArray* newArrayOfFirstAnd(WzArray* runs, Test belongs) {
    if (runs == nullptr || runs->count == 0) return nullptr;
    WzDocxRunText* first = runAt(runs, 0);
    WzArray* found = new WzArray();
    found->addObject(first);
    for (int64_t i = 1; i < runs->count; ++i)
        if (belongs(first, runAt(runs, i))) found->addObject(runAt(runs, i));
    return found;
}

// Whether a reader draws the run's Unicode text in the font through the
// font's own symbol encoding: word processors map a character below 0x100
// in a font named Symbol to the Symbol glyph of that code, so a micro sign
// shows as a proportional sign, a times sign as a dot operator and a Latin
// letter as a Greek one. The digits, the blank and the signs Symbol draws at
// their ASCII codes show as they are. Other symbol fonts (Wingdings and the
// like) are left alone: text in them is their codes, which the reader is
// meant to draw so.
bool isSymbolEncodedFont(const char* font) {
    WzString* name = WzString::InitWithChars(font);
    WzString* cleaned = WzPDFFontUtilities::CleanFontName(name, nullptr, nullptr);
    const bool symbol = cleaned != nullptr && strcasecmp(cleaned->UTF8String(), "Symbol") == 0;
    name->release();
    return symbol;
}

bool readerRedrawsInSymbolFont(const char* font, const WzString* text) {
    if (text == nullptr || !isSymbolEncodedFont(font)) return false;
    static const char kDrawnAlike[] = " !#%&()+,-./0123456789:;<=>?[]_{|}";
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text->UTF8String());
    for (int64_t i = 0; i < text->byteLength(); ++i) {
        const unsigned char b = bytes[i];
        if (b >= 0x21 && b < 0x7F && std::strchr(kDrawnAlike, b) == nullptr) return true;
        // U+0080 to U+00FF are the two-byte forms led by 0xC2 and 0xC3.
        if (b == 0xC2 || b == 0xC3) return true;
    }
    return false;
}

}  // namespace

float WzDocxRunText::JoinGap(const WzDocxRunText* previous, const WzDocxRunText* next) {
    if (previous->ShowTextIndex == next->ShowTextIndex) return 1;
    const float tenth = 0.1f * next->ctmInfo.fontSize.width;
    return std::isfinite(tenth) && tenth > 0 ? std::min(1.0f, tenth) : 1.0f;
}

bool WzDocxRunText::isDuplicateRunText(WzDocxRunText* other) {
    if (other == nullptr) return false;
    const float dx = std::fabs(ctmInfo.xLeft - other->ctmInfo.xLeft);
    // In small print the next of two equal letters ("ll", "..") lies within
    // 1.5: a copy moved by half its own width or more is a neighbour, not
    // an overprint.
    if (textWidth > 0 && dx >= 0.5f * textWidth) return false;
    return text->isEqualToString(other->text) && dx <= 1.5f && std::fabs(yBase() - other->yBase()) <= 1.0f &&
           IsEqualRPr(rProperty, other->rProperty);
}

bool WzDocxRunText::isBankSpaceRunText() {
    if (rProperty.underline != 0 || rProperty.strikethrough != 0) return false;
    return text->isBlank();
}

float WzDocxRunText::addBlankSpaceTextBehind() {
    int64_t characters = text->length();
    float share = characters >= 1 ? insideSpacing / static_cast<float>(characters) : 0.0f;
    insideSpacing += share;
    WzString* longer = new WzString(static_cast<const WzString*>(text));
    longer->appendChars(" ");
    setRunText(longer);
    longer->release();
    textWidth += spaceWidth;
    ctmInfo = WzPDFCTMInfo_AddSpaceBehind(ctmInfo, share + spaceWidth);
    return spaceWidth;
}

bool WzDocxRunText::removeLastCharacter() {
    const int64_t characters = text->length();
    const int64_t length = text->byteLength();
    if (characters < 2 || length < 2) return false;
    const char* bytes = text->UTF8String();
    int64_t start = length - 1;
    while (start > 0 && (static_cast<unsigned char>(bytes[start]) & 0xC0) == 0x80) --start;
    const float share = 1.0f / static_cast<float>(characters);
    insideSpacing -= insideSpacing * share;
    textWidth -= textWidth * share;
    WzString* shorter = new WzString(start, bytes);
    setRunText(shorter);
    shorter->release();
    if (pdfScanIndexCount > 1) pdfScanIndexCount -= 1;
    ctmInfo.frame.size.width = textWidth;
    ctmInfo.xRight = ctmInfo.xLeft + textWidth;
    return true;
}

WzDocxRunText* WzDocxRunText::splitBlackSpaceRunTextBehind() {
    if (pdfScanIndexCount < 2) return nullptr;
    int64_t length = text->byteLength();
    if (length > 0 && isWhiteSpace(text->UTF8String()[length - 1])) {
        int64_t characters = text->length();
        insideSpacing -= insideSpacing / static_cast<float>(characters);
        WzString* shorter = new WzString(length - 1, text->UTF8String());
        setRunText(shorter);
        shorter->release();
        pdfScanIndexCount -= 1;
        textWidth -= spaceWidth;
        ctmInfo.frame.size.width = textWidth;
        ctmInfo.xRight = ctmInfo.xLeft + textWidth;
    }

    float right = ctmInfo.frame.origin.x + ctmInfo.frame.size.width;
    float top = ctmInfo.frame.origin.y;
    float height = ctmInfo.frame.size.height;
    float bottom = top + height;

    WzDocxRunText* blank = new WzDocxRunText(rProperty);
    blank->isAnnotation = isAnnotation;
    blank->pdfAnnotionIndex = pdfAnnotionIndex;
    blank->textObjectIndex = textObjectIndex;
    blank->ShowTextIndex = ShowTextIndex;
    blank->pdfScanIndex = positionAfter(pdfScanIndex, pdfScanIndexCount);
    blank->pdfScanIndexCount = 1;
    blank->rProperty.spacing = 0;
    // Never changed in place: the blank shares the run's language string.
    blank->language->release();
    blank->language = language->retain();

    WzPDFCTMInfo& info = blank->ctmInfo;
    info.flip = ctmInfo.flip;
    info.rotation = ctmInfo.rotation;
    info.yLeft = ctmInfo.yLeft;
    info.yRight = ctmInfo.yRight;
    info.fontSize = ctmInfo.fontSize;
    std::copy(ctmInfo.outlineX, ctmInfo.outlineX + 5, info.outlineX);
    info.outlineY[0] = top;
    info.outlineY[1] = top;
    info.outlineY[2] = yBase();
    info.outlineY[3] = bottom;
    info.outlineY[4] = bottom;
    info.xLeft = right;
    info.xRight = right + spaceWidth;
    info.frame = {{right, top}, {spaceWidth, height}};
    info.nextTopLeft = {right, top};
    info.bottomLeft = {right, bottom};

    blank->insideSpacing = 0;
    blank->textSpacing = 0;
    blank->spacedToPageWidth = spacedToPageWidth;
    blank->placedByStops = placedByStops;
    blank->textWidth = spaceWidth;
    blank->spaceWidth = spaceWidth;
    // The blank measures the gap after it as its run does: without its
    // reference width, a line converted again found the gap past the blank
    // wider than nothing and bridged it with a second blank.
    blank->standardSpaceWidth = standardSpaceWidth;
    WzString* space = WzString::InitWithChars(" ");
    blank->setRunText(space);
    space->release();
    return blank;
}

float WzDocxRunText::doubleBottomLine() {
    return ctmInfo.frame.origin.y + 2 * ctmInfo.frame.size.height + 1;
}

namespace {

// The size a run is measured at: its size to the nearest half point, halves
// away from zero; false (and the size as it is) for a size that is not a
// positive finite number or would round to nothing.
bool standardSizeOf(float size, float* standard) {
    *standard = size;
    if (!(std::isfinite(size) && size > 0)) return false;
    float rounded = 0.5f * std::round(2.0f * size);
    if (!(rounded > 0 && std::isfinite(rounded))) return false;
    *standard = rounded;
    return true;
}

// The key of a font and its replacement in InstalledFontMemo::widerReplacements.
std::string replacementKey(const WzDocx_RPr& rPr) {
    std::string key(rPr.ascii.c_str());
    key += '\x1f';
    key += rPr.replaceFonts[0].c_str();
    return key;
}

// The width of `text` in the font `name` at `size`, bold when asked and
// the face has a bold; 0 when it cannot be measured.
template <typename Name>
float replacementWidth(Name name, float size, bool bold, WzString* text) {
    float width = WzDocxFontMeasure::widthForString(name, size, bold, text);
    if (!(width >= 0.1f)) width = WzDocxFontMeasure::widthForString(name, size, false, text);
    return width;
}

}  // namespace

bool WzDocxRunText::InstalledFontMemo::Slot::isInstalled(const WzDocxFontName& field) {
    if (known && std::strncmp(name, field, WzDocx_FontNameSize) == 0) return installed;
    WzString* text = newFontName(field);
    installed = WzDocxFontMeasure::isFontNameExist(text, true);
    text->release();
    name = field;
    known = true;
    return installed;
}

bool WzDocxRunText::InstalledFontMemo::MetricSlot::isMetric(const WzDocxFontName& fontField,
                                                           const WzDocxFontName& replacementField) {
    if (known && std::strncmp(font, fontField, WzDocx_FontNameSize) == 0 &&
        std::strncmp(replacement, replacementField, WzDocx_FontNameSize) == 0)
        return metric;
    WzString* fontName = newFontName(fontField);
    WzString* replacementName = newFontName(replacementField);
    metric = WzDocxFontMeasure::isMetricReplacement(fontName, replacementName);
    fontName->release();
    replacementName->release();
    font = fontField;
    replacement = replacementField;
    known = true;
    return metric;
}

WzDocxRunText::InstalledFontMemo::NameSlot::~NameSlot() {
    if (text) text->release();
}

WzString* WzDocxRunText::InstalledFontMemo::NameSlot::of(const WzDocxFontName& field) {
    if (text && std::strncmp(font, field, WzDocx_FontNameSize) == 0) return text;
    if (text) text->release();
    text = newFontName(field);
    font = field;
    return text;
}

float WzDocxRunText::InstalledFontMemo::BlankSlot::widthIn(const WzDocxFontName& field, WzString* name, float fontSize,
                                                           bool isBold) {
    if (known && bold == isBold && std::memcmp(&size, &fontSize, sizeof size) == 0 &&
        std::strncmp(font, field, WzDocx_FontNameSize) == 0)
        return width;
    width = WzDocxFontMeasure::widthForString(name, fontSize, isBold, sharedBlank());
    font = field;
    size = fontSize;
    bold = isBold;
    known = true;
    return width;
}

void WzDocxRunText::NoteWiderReplacements(WzArray* runs, InstalledFontMemo& memo) {
    if (runs == nullptr) return;
    // Per pair: the page's width and the replacement's, in points.
    std::map<std::string, std::pair<double, double>> widths;
    // The sums of the last pair: a page's runs come mostly in one font, and
    // a name field holds the one copy of its text, so the same two copies
    // are the same pair (other copies of the same texts find it by key).
    const char* lastFont = nullptr;
    const char* lastReplacement = nullptr;
    std::pair<double, double>* lastSum = nullptr;
    for (int64_t i = 0; i < runs->count; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        if (run == nullptr || run->text == nullptr || run->text->byteLength() == 0) continue;
        const WzDocx_RPr& rPr = run->rProperty;
        float size = 0;
        if (!standardSizeOf(rPr.sz, &size)) continue;
        if (memo.name.isInstalled(rPr.ascii) || !memo.replacement.isInstalled(rPr.replaceFonts[0])) continue;
        if (!memo.metric.isMetric(rPr.ascii, rPr.replaceFonts[0])) {
            const float width = replacementWidth(rPr.replaceFonts[0].c_str(), size, rPr.bold, run->text);
            const float page = run->textWidth * (size / rPr.sz);
            if (usableWidth(width) && usableWidth(page)) {
                if (lastSum == nullptr || lastFont != rPr.ascii.c_str() ||
                    lastReplacement != rPr.replaceFonts[0].c_str()) {
                    lastSum = &widths[replacementKey(rPr)];
                    lastFont = rPr.ascii.c_str();
                    lastReplacement = rPr.replaceFonts[0].c_str();
                }
                lastSum->first += page;
                lastSum->second += width;
            }
        }
    }
    for (const auto& entry : widths)
        if (entry.second.second > 1.01 * entry.second.first) memo.widerReplacements.insert(entry.first);
}

void WzDocxRunText::optimizePropertyAtStart(bool replaceFont) {
    InstalledFontMemo memo;
    optimizePropertyAtStart(replaceFont, memo);
}

void WzDocxRunText::optimizePropertyAtStart(bool replaceFont, InstalledFontMemo& memo) {
    standardSpaceWidth = spaceWidth;

    // To the nearest half point, halves away from zero.  A size that is not
    // a positive finite number, or that would round to nothing, is kept
    // with the widths: scaling by it would wipe them out or poison them.
    float standardSize = rProperty.sz;
    const bool scaled = standardSizeOf(rProperty.sz, &standardSize);
    const float factor = scaled ? standardSize / rProperty.sz : 1;

    float measuredWidth = textWidth;
    float spacing = (measuredWidth - factor * measuredWidth) + insideSpacing;
    float standardSpace = factor * spaceWidth;
    textWidth = factor * measuredWidth;

    // A size that could not be standardised keeps the widths too: a font
    // measured at a size that rounds to nothing gives no width to trust.
    bool measurable = scaled;
    // A name is made only for the font that is measured.
    // Each answer asked once: the slots keep the last name's answer only.
    const bool fontInstalled = replaceFont && memo.name.isInstalled(rProperty.ascii);
    const bool replacementInstalled =
        replaceFont && !fontInstalled && memo.replacement.isInstalled(rProperty.replaceFonts[0]);
    if (fontInstalled || replacementInstalled) {
        bool bold = rProperty.bold;
        if (fontInstalled) {
            if (measurable) {
                WzString* name = memo.measured.of(rProperty.ascii);
                float width = WzDocxFontMeasure::widthForString(name, standardSize, bold, text);
                if (usableWidth(width)) {
                    textWidth = width;
                    spacing = measuredWidth - width + insideSpacing;
                }
                if (usableWidth(width) ||
                    !takeFontShowingText(standardSize, measuredWidth, &spacing, &standardSpace)) {
                    float blankWidth = memo.blank.widthIn(rProperty.ascii, name, standardSize, bold);
                    if (usableWidth(blankWidth)) standardSpace = blankWidth;
                }
            }
        } else {
            if (rProperty.allCaps) setRunText(text->uppercaseString());
            // Widths come from the replacement only when it sets the text as
            // wide as the PDF's font (a metric-compatible clone) or sets the
            // page's text of that font wider: one that only shares the class
            // (Times New Roman for Computer Modern) and is no wider keeps the
            // page's widths, which line and word analysis read.
            const bool metric = memo.metric.isMetric(rProperty.ascii, rProperty.replaceFonts[0]) ||
                                (!memo.widerReplacements.empty() &&
                                 memo.widerReplacements.count(replacementKey(rProperty)) > 0);
            // One that sets it narrower is spaced out to the page's widths
            // when written, so the reader wraps the lines where the page does.
            spacedToPageWidth = measurable && !metric;
            if (measurable && metric) {
                WzString* replacement = memo.measured.of(rProperty.replaceFonts[0]);
                double limit = static_cast<double>(text->length()) * standardSize * 2;
                float width = replacementWidth(replacement, standardSize, bold, text);
                if (usableWidth(width) && width >= 0.1f && width <= limit) {
                    textWidth = width;
                    spacing = measuredWidth - width + insideSpacing;
                }
                float blankWidth = memo.blank.widthIn(rProperty.replaceFonts[0], replacement, standardSize, bold);
                if (usableWidth(blankWidth)) standardSpace = blankWidth;
            }
            copyFontName(rProperty.ascii, rProperty.replaceFonts[0]);
            copyFontName(rProperty.hAnsi, rProperty.replaceFonts[1]);
            copyFontName(rProperty.cs, rProperty.replaceFonts[2]);
            copyFontName(rProperty.eastAsia, rProperty.replaceFonts[3]);
        }
    }

    if (replaceFont && measurable && readerRedrawsInSymbolFont(rProperty.ascii, text))
        takeFontShowingText(standardSize, measuredWidth, &spacing, &standardSpace);

    spaceWidth = standardSpace;
    insideSpacing = spacing;
    rProperty.sz = standardSize;
    rProperty.spacing = spacing;
    if (standardSpaceWidth < 0.1f) standardSpaceWidth = spaceWidth;
}

bool WzDocxRunText::takeFontShowingText(float size, float pageWidth, float* spacing, float* blank) {
    // An installed font that has no glyph for some of the text (a TeX
    // symbol font installed with other codes than the page's arrows): the
    // word processor sets those characters in a font of its own choosing,
    // as wide as that font makes them, and a header cell's line wraps. The
    // run is set in a font that shows them (the replacement, else the stock
    // font of the font's class), spaced to the page's width.
    // Symbol's letters are set like Times's.
    WzString* plain = newFontName(rProperty.ascii);
    const char* stock = WzPDFFontUtilities::isFixedWidthFontName(plain) ? "Courier New"
                        : WzPDFFontUtilities::isSerifFontName(plain) || isSymbolEncodedFont(rProperty.ascii)
                            ? "Times New Roman"
                            : "Arial";
    plain->release();
    const double limit = static_cast<double>(text->length()) * size * 2;
    for (const char* candidate : {rProperty.replaceFonts[0].c_str(), stock}) {
        if (std::strncmp(candidate, rProperty.ascii, WzDocx_FontNameSize) == 0) continue;
        if (readerRedrawsInSymbolFont(candidate, text)) continue;
        WzString* name = WzString::InitWithChars(candidate);
        const bool installed = WzDocxFontMeasure::isFontNameExist(name, true);
        const float width = installed ? replacementWidth(name, size, rProperty.bold, text) : 0;
        const float blankWidth =
            installed ? WzDocxFontMeasure::widthForString(name, size, rProperty.bold, sharedBlank()) : 0;
        name->release();
        if (!usableWidth(width) || !(width >= 0.1f && width <= limit)) continue;
        textWidth = width;
        *spacing = pageWidth - width + insideSpacing;
        if (usableWidth(blankWidth)) *blank = blankWidth;
        WzDocxFontName chosen;
        chosen.assign(candidate);
        copyFontName(rProperty.ascii, chosen);
        copyFontName(rProperty.hAnsi, chosen);
        copyFontName(rProperty.cs, chosen);
        copyFontName(rProperty.eastAsia, chosen);
        return true;
    }
    return false;
}

float WzDocxRunText::writtenSize() const {
    // TeX sets a script at about 0.7 of its text: written at the text's
    // size, scripts came out a sixth narrower than the page's, and a line
    // holding a few of them ended points short and took up the next line's
    // first word.
    if (rProperty.scrpit == WzDocx_Script_Baseline || !(rProperty.scriptSize > 0)) return rProperty.sz;
    const float size = std::round(2 * rProperty.scriptSize / ReaderScriptShare) / 2;
    if (!(size > 0 && std::isfinite(size))) return rProperty.sz;
    // A script grown past the text's size no more than fills the room the
    // page gives it: in the page's own face, a line set as tight as the
    // page's would grow and wrap. A letter alone takes no negative spacing
    // from the reader, so its room is that much less.
    const float before = std::max(rProperty.sz, 8.0f);
    if (!(size > before)) return std::max(size, 8.0f);
    const float room = textWidth + (text->length() == 1 && textSpacing < 0 ? textSpacing : 0);
    if (!usableWidth(room)) return before;
    const float width = replacementWidth(rProperty.ascii.c_str(), size * ReaderScriptShare, rProperty.bold, text);
    if (!usableWidth(width) || !(width > room)) return size;
    const float fits = std::floor(2 * size * room / width) / 2;
    return std::isfinite(fits) ? std::max(before, fits) : before;
}

bool WzDocxRunText::widthToPageSpacing(float* spacing) const {
    if (!spacedToPageWidth) return false;
    if (rProperty.scrpit == WzDocx_Script_Baseline) return widthToWrittenSpacing(spacing);
    // A script of one character (an exponent's digit, a logo's raised
    // letter) is left as the reader draws it: a logo's line set to the
    // page's width had no room left for the letters the reader cannot pull
    // together.
    if (text->length() < 2 || !usableWidth(textWidth) || !(rProperty.scriptSize > 0)) return false;
    const float size = writtenSize() * ReaderScriptShare;
    const float width = replacementWidth(rProperty.ascii.c_str(), size, rProperty.bold, text);
    const float difference = textWidth - width;
    if (!usableWidth(width) || !(std::fabs(difference) <= 0.5f * textWidth)) return false;
    *spacing = difference;
    return true;
}

bool WzDocxRunText::widthToWrittenSpacing(float* spacing) const {
    if (rProperty.scrpit != 0 || text->length() == 0 || !usableWidth(textWidth)) return false;
    float size = 0;
    if (!standardSizeOf(rProperty.sz, &size)) return false;
    const float width = replacementWidth(rProperty.ascii.c_str(), size, rProperty.bold, text);
    const float difference = textWidth - width;
    if (!usableWidth(width) || !(std::fabs(difference) <= 0.5f * textWidth)) return false;
    *spacing = difference;
    return true;
}

float WzDocxRunText::writtenHyphenWidth() const {
    float size = 0;
    if (!standardSizeOf(rProperty.sz, &size)) return 0;
    WzString* hyphen = WzString::InitWithChars("-");
    const float width = replacementWidth(rProperty.ascii.c_str(), size, rProperty.bold, hyphen);
    hyphen->release();
    return usableWidth(width) ? width : 0;
}

float WzDocxRunText::writtenBlankWidth() const {
    float size = 0;
    if (!standardSizeOf(rProperty.sz, &size)) return 0;
    const float width = replacementWidth(rProperty.ascii.c_str(), size, rProperty.bold, sharedBlank());
    return usableWidth(width) ? width : 0;
}

void WzDocxRunText::UpdateRunTextArrayPDFScanIndex(WzArray* runs) {
    if (runs == nullptr) return;
    WzDocxRun::SortRunArrayByPDFScanIndex(runs);
    for (int64_t i = 0; i < runs->count; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        run->textScanIndex = static_cast<int>(std::min<int64_t>(i, INT_MAX));
        run->textScanIndexCount = 1;
    }
}

WzRect WzDocxRunText::FrameOfRunTextArray(WzArray* runs) {
    if (runs == nullptr || runs->count == 0) return WzRectZero;
    WzRect frame = runAt(runs, 0)->ctmInfo.frame;
    for (int64_t i = 1; i < runs->count; ++i) frame = WzRectUnion(frame, runAt(runs, i)->ctmInfo.frame);
    return frame;
}

WzDocxRunText* WzDocxRunText::FindBottomAfterRunText(WzArray* runs) {
    if (runs == nullptr || runs->count == 0) return nullptr;
    WzDocxRunText* found = runAt(runs, 0);
    float bottom = found->doubleBottomLine();
    for (int64_t i = 1; i < runs->count; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        float candidate = run->doubleBottomLine();
        if (candidate > bottom) {
            found = run;
            bottom = candidate;
        }
    }
    return found;
}

WzDocxRunText* WzDocxRunText::FindMinBaseLineRunText(WzArray* runs) {
    if (runs == nullptr || runs->count == 0) return nullptr;
    WzDocxRunText* found = runAt(runs, 0);
    for (int64_t i = 1; i < runs->count; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        if (run->yBase() < found->yBase()) found = run;
    }
    return found;
}

WzArray* WzDocxRunText::CollectSameBaseLineRunTexts(WzArray* runs) {
    return newArrayOfFirstAnd(runs, [](WzDocxRunText* first, WzDocxRunText* run) {
        return std::fabs(run->yBase() - first->yBase()) < 1.0f;
    });
}

WzArray* WzDocxRunText::FindSameAnnotionRunText(WzArray* runs) {
    return newArrayOfFirstAnd(runs, [](WzDocxRunText* first, WzDocxRunText* run) {
        return run->isAnnotation && run->pdfAnnotionIndex == first->pdfAnnotionIndex;
    });
}

WzArray* WzDocxRunText::FindGroupSameAnnotionRunText(WzArray* runs) {
    WzArray* groups = new WzArray();
    if (runs == nullptr) return groups;
    while (runs->count > 0) {
        WzArray* group = FindSameAnnotionRunText(runs);
        if (group != nullptr && group->count > 0) {
            runs->removeObjectsInArray(group);
            groups->addObject(group);
        } else {
            runs->removeLastObject();
        }
        if (group != nullptr) group->release();
    }
    return groups;
}

WzArray* WzDocxRunText::CollectTextBoxRunTexts(WzArray* runs) {
    if (runs == nullptr || runs->count == 0) return nullptr;
    WzArray* box = new WzArray();
    WzDocxRunText* left = runAt(runs, 0);
    box->addObject(left);
    float boxLeft = left->ctmInfo.xLeft;
    for (int64_t i = 1; i < runs->count; ++i) {
        WzDocxRunText* right = runAt(runs, i);
        boxLeft = std::min(boxLeft, left->ctmInfo.xLeft);
        double dy = std::fabs(right->yBase() - left->yBase());
        double dx = right->ctmInfo.xLeft - left->ctmInfo.xRight;
        double blank = left->standardSpaceWidth;
        // A combining mark the page draws over the letter before it (the
        // letter's advance taken back) is that letter's: it stays in its
        // box, and the gap to what follows is measured from the letter. A
        // printer driver sets the mark over a right-to-left letter a little
        // raised or lowered, and may set it a little short of the letter.
        const bool fromRight = WzDocxBidiText::HasRightToLeft(left->text->UTF8String());
        const float size = left->ctmInfo.fontSize.width;
        const float rise = fromRight ? std::max(1.0f, WzDocxBidiText::kMarkLead * size) : 1.0f;
        const float lead = fromRight ? WzDocxBidiText::kMarkLead * size : 0.0f;
        if (dy < rise && right->ctmInfo.xLeft >= left->ctmInfo.xLeft - lead &&
            right->ctmInfo.xRight <= left->ctmInfo.xRight &&
            WzDocxBidiText::IsCombiningMarks(right->text->UTF8String())) {
            box->addObject(right);
            continue;
        }
        if (dy < 1) {
            bool tight = false;
            if (left->insideSpacing > dx) {
                double limit = dx + 0.1;
                tight = left->standardSpaceWidth > limit && right->standardSpaceWidth > limit;
            }
            if (dx < -0.75 * left->textWidth) break;  // the runs overlap too much
            const bool formulaGap = left->placedByStops && right->placedByStops &&
                                    dx >= FormulaWordGapEm * std::max(left->rProperty.sz, right->rProperty.sz);
            if (formulaGap) {
                // No blank: the words of a formula are set apart by a tab
                // to each one's place when the box's line is written.
            } else if (dx < std::max(1.0, blank / 3)) {
                left->textSpacing = static_cast<float>(left->textSpacing + dx / 2);
                right->textSpacing = static_cast<float>(right->textSpacing + dx / 2);
            } else if (left->text->length() == 1 && dx < 0.5 * blank) {
                left->textSpacing = static_cast<float>(left->textSpacing + dx);
            } else if (dx < 1.5 * blank) {
                if (tight || textEndsWithBlank(left->text) || textStartsWithBlank(right->text)) {
                    left->textSpacing = static_cast<float>(left->textSpacing + dx);
                } else if (WzDocxRunText* split = left->splitBlackSpaceRunTextBehind()) {
                    split->textSpacing = static_cast<float>(split->textSpacing + (dx - split->textWidth));
                    box->addObject(split);
                    split->release();
                } else {
                    float added = left->addBlankSpaceTextBehind();
                    left->textSpacing = static_cast<float>(left->textSpacing + (dx - added));
                }
            } else {
                break;  // a gap of one and a half blanks or more
            }
        } else {
            bool nextInTextOrder =
                static_cast<int64_t>(right->textScanIndex) == static_cast<int64_t>(left->textScanIndex) + 1;
            if (!(dy < 1.5 * left->ctmInfo.fontSize.width && nextInTextOrder && dx < 1.5 * blank)) break;
            // A line the box's text wraps onto goes on in its size under
            // it, left-, right-set or centred: a line below in another size
            // that ends before the box begins is another cell's, drawn next
            // (a table row's name after the last large sample of the row
            // above). Pieces of one line drawn from the right stand a little
            // higher or lower only.
            const float size = left->ctmInfo.fontSize.width, nextSize = right->ctmInfo.fontSize.width;
            const bool below = right->yBase() - left->yBase() > 0.5 * size;
            const bool resized = size > 1.5f * nextSize || nextSize > 1.5f * size;
            if (below && resized && !(right->ctmInfo.xRight > boxLeft)) break;
        }
        box->addObject(right);
        left = right;
    }
    return box;
}
