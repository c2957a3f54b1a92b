/*
 * Models a paragraph as lines of text runs plus write-run groups built from them, together with
 * the measured room above, on and below its text. resolvePProperty turns those measures into
 * exact-rule spacing and takes the paragraph mark's run properties from the first group. It does
 * nothing until convertToWriteRunArray has filled the groups, so the constructor that takes lines
 * converts before resolving. The queries read the resulting lines and spacing, and BlankParagraphs
 * builds filler paragraphs of exact height for gaps.
 */
#include "WzDocxParagraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxUtilities.h"
#include "WzString.h"
#include "WzUTF8.h"

namespace {

// More blank paragraphs than this never stand for one gap.
constexpr int64_t kMaxBlankParagraphs = 1000;

// Less than this between where the spacing puts a line's words and where a
// word processor sets them is left alone: ordinary lines a fifth taller than
// their words differ by a fraction of a point.
constexpr float kLeastExactLineDrop = 1.0f;

// Unchecked cast and index; callers keep i below count.
WzDocxRunTextLine* lineAt(WzArray* lines, int64_t i) {
    return static_cast<WzDocxRunTextLine*>(lines->objectAtIndex(static_cast<int>(i)));
}

// Origin y plus height, the edge between which averageSpacingLineWithRunTextLines measures pitch.
float bottomOf(WzDocxRunTextLine* line) { return line->lineFrame.origin.y + line->lineFrame.size.height; }

// Calls `visit` with every text run of every line.
template <typename Visit>
void forEachLineRun(WzArray* lines, Visit visit) {
    // Null lines, lines without runs and objects that are not text runs are skipped, so visit only
    // sees text runs.
    if (lines == nullptr) return;
    for (int64_t i = 0; i < lines->count; ++i) {
        WzDocxRunTextLine* line = lineAt(lines, i);
        if (line == nullptr || line->runTextArray == nullptr) continue;
        for (int64_t j = 0; j < line->runTextArray->count; ++j) {
            if (auto* run = WzCast<WzDocxRunText>(line->runTextArray->objectAtIndex(static_cast<int>(j))))
                visit(run);
        }
    }
}

// Only text runs add width; a null line, or one without runs, is 0.
float textWidthOfLine(WzDocxRunTextLine* line) {
    float width = 0;
    if (line == nullptr || line->runTextArray == nullptr) return 0;
    for (int64_t j = 0; j < line->runTextArray->count; ++j) {
        if (auto* run = WzCast<WzDocxRunText>(line->runTextArray->objectAtIndex(static_cast<int>(j))))
            width += run->textWidth;
    }
    return width;
}

// Code-point ranges of scripts written without spaces between words, which IsUnspacedScriptText
// counts.
bool isUnspacedScriptCharacter(uint32_t c) {
    return (c >= 0x0E00 && c <= 0x0EFF)        // Thai, Lao
           || (c >= 0x1000 && c <= 0x109F)     // Myanmar
           || (c >= 0x1780 && c <= 0x17FF)     // Khmer
           || (c >= 0x2E80 && c <= 0x2FDF)     // CJK and Kangxi radicals
           || (c >= 0x3000 && c <= 0x303F)     // CJK symbols and punctuation
           || (c >= 0x3040 && c <= 0x30FF)     // hiragana, katakana
           || (c >= 0x3100 && c <= 0x312F)     // bopomofo
           || (c >= 0x31F0 && c <= 0x31FF)     // katakana extensions
           || (c >= 0x3400 && c <= 0x4DBF)     // Han extension A
           || (c >= 0x4E00 && c <= 0x9FFF)     // Han
           || (c >= 0xF900 && c <= 0xFAFF)     // Han compatibility
           || (c >= 0xFE30 && c <= 0xFE4F)     // CJK compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)     // half- and fullwidth forms
           || (c >= 0x20000 && c <= 0x3FFFF);  // Han extensions B and later
}

}  // namespace

// Each paragraph owns two fresh arrays and an empty text, which the destructor releases. firstWord
// stays null until updateContentFrame finds one.
WzDocxParagraph::WzDocxParagraph()
    : writeRunArray(new WzArray()),
      pProperty(WzDocxUtilities::defaultPProperty()),
      rProperty(WzDocxUtilities::defaultRProperty()),
      sectProperty(WzDocxUtilities::defaultSectPropertyHiden()),
      lineArray(new WzArray()),
      isColumnBreakBefore(false),
      columnFrame(WzRectZero),
      contentFrame(WzRectZero),
      paragraphText(WzString::InitWithChars("")),
      yBefore(0),
      yHeight(0),
      yAfter(0),
      firstWordWidth(0),
      firstWord(nullptr) {}

WzDocxParagraph::WzDocxParagraph(WzArray* lines, float before, float height, float after, WzRect column,
                                 WzDocx_PPr_JC jc, WzDocx_SectPr sectPr)
    : WzDocxParagraph() {
    // The section is kept but hidden, whatever sectPr says.
    sectProperty = sectPr;
    sectProperty.visible = false;
    lineArray->release();
    lineArray = lines != nullptr ? new WzArray(lines) : new WzArray();
    // The conversion must come first: with no write-run groups, resolvePProperty returns without
    // setting any spacing.
    convertToWriteRunArray(lineArray);
    columnFrame = column;
    pProperty.jc = jc;
    yBefore = before;
    yHeight = height;
    yAfter = after;
    resolvePProperty();
    updateContentFrame();
}

WzDocxParagraph::WzDocxParagraph(WzArray* lines)
    : WzDocxParagraph(lines, 0, 0, 0, WzRectZero, WzDocx_PPr_JC_Left, WzDocxUtilities::defaultSectPropertyHiden()) {}

// Releases the references taken by the constructors or by copy.
WzDocxParagraph::~WzDocxParagraph() {
    lineArray->release();
    writeRunArray->release();
    paragraphText->release();
    if (firstWord != nullptr) firstWord->release();
}

// The line and write-run arrays and the texts are shared by retaining them, so changes to the
// lines show in both paragraphs. Properties and frames are copied by value.
WzDocxParagraph* WzDocxParagraph::copy() {
    WzDocxParagraph* other = new WzDocxParagraph();
    other->pProperty = pProperty;
    other->rProperty = rProperty;
    other->sectProperty = sectProperty;
    other->yBefore = yBefore;
    other->yHeight = yHeight;
    other->yAfter = yAfter;
    other->columnFrame = columnFrame;
    other->columnSpaceAfter = columnSpaceAfter;
    other->contentFrame = contentFrame;
    other->isColumnBreakBefore = isColumnBreakBefore;
    other->rightToLeft = rightToLeft;
    other->widenedBlanks = widenedBlanks;
    other->firstWordWidth = firstWordWidth;
    other->lineArray->release();
    other->lineArray = lineArray->retain();
    other->writeRunArray->release();
    other->writeRunArray = writeRunArray->retain();
    other->paragraphText->release();
    other->paragraphText = paragraphText->retain();
    other->firstWord = firstWord != nullptr ? firstWord->retain() : nullptr;
    return other;
}

WzDocxParagraph* WzDocxParagraph::retain() {
    WzObject::retain();
    return this;
}

// The typeid name of the pointer type, whose string depends on the compiler.
const char* WzDocxParagraph::idClassName() { return typeid(WzDocxParagraph*).name(); }

const char* WzDocxParagraph::className() { return "WzDocxParagraph"; }

// ----- Static -----------------------------------------------------------------

WzArray* WzDocxParagraph::BlankParagraphs(float height, float lineHeight, float indLeft, float indRight,
                                          WzDocx_PPr_JC jc, WzDocx_RPr rPr, WzDocx_SectPr sectPr, float top,
                                          WzRect column) {
    // Splits height into exact lines of the font size or lineHeight, rounded up, or 12 when that
    // is under 1 or non-finite. The caller owns the array, which is empty for a non-finite height.
    // Height 40 with size 10 and lineHeight 12 gives paragraphs of 12, 12 and 16. Height 15 is
    // under 12 plus 8, so it stays one paragraph of 15.
    WzArray* paragraphs = new WzArray();
    if (!std::isfinite(height)) return paragraphs;
    float hh = std::max(rPr.sz, lineHeight);
    float line = std::ceil(hh);
    if (!(line >= 1) || !std::isfinite(line)) line = 12;

    int64_t count = 1;
    float firstLine = height;
    float rem = 0;
    if (!(height < hh + 8)) {
        double whole = std::floor(static_cast<double>(height) / line);
        // At most kMaxBlankParagraphs are made; past that, the whole remainder lands on the last
        // one.
        count = whole < 1 ? 1 : whole > kMaxBlankParagraphs ? kMaxBlankParagraphs : static_cast<int64_t>(whole);
        firstLine = line;
        rem = static_cast<float>(height - static_cast<double>(count) * line);
    }
    for (int64_t i = 0; i < count; ++i) {
        WzDocxParagraph* paragraph = new WzDocxParagraph(nullptr, 0, 0, 0, WzRectZero, WzDocx_PPr_JC_Left,
                                                         WzDocxUtilities::defaultSectPropertyHiden());
        WzDocx_PPr pPr = WzDocxUtilities::defaultPProperty();
        pPr.spacing.before = 0;
        pPr.spacing.after = 0;
        pPr.spacing.line = firstLine;
        std::snprintf(pPr.spacing.lineRule, sizeof pPr.spacing.lineRule, "%s", "exact");
        pPr.ind.firstLine = 0;
        pPr.ind.left = indLeft;
        pPr.ind.right = indRight;
        pPr.jc = jc;
        paragraph->pProperty = pPr;
        paragraph->rProperty = rPr;
        paragraph->sectProperty = sectPr;
        paragraph->columnFrame = column;
        // Each paragraph sits one line below the one before, 2 wide, at the column's left plus the
        // indent.
        paragraph->contentFrame = {{column.origin.x + indLeft, static_cast<float>(top + i * firstLine)},
                                   {2, firstLine}};
        paragraph->yBefore = 0;
        paragraph->yHeight = firstLine;
        paragraph->yAfter = 0;
        paragraph->fillsGap = true;
        // Giving the remainder to the last paragraph keeps the stack exactly height tall.
        if (i == count - 1 && rem != 0) {
            paragraph->pProperty.spacing.line = line + rem;
            paragraph->contentFrame.size.height = line + rem;
        }
        paragraphs->addObject(paragraph);
        paragraph->release();
    }
    return paragraphs;
}

// The first object that casts to a paragraph; null for a null array, an empty one, or one with no
// paragraph.
WzDocxParagraph* WzDocxParagraph::FirstParagraph(WzArray* objects) {
    if (objects == nullptr) return nullptr;
    for (int64_t i = 0; i < objects->count; ++i) {
        if (auto* paragraph = WzCast<WzDocxParagraph>(objects->objectAtIndex(static_cast<int>(i))))
            return paragraph;
    }
    return nullptr;
}

// Counts the bytes beyond one that each unspaced-script character takes, and answers yes when they
// pass a third of all bytes. Two Han characters and two Latin letters make 8 bytes with 4 extra,
// which is over 2, so the answer is true. A negative decode result is taken as the number of bytes
// to skip.
bool WzDocxParagraph::IsUnspacedScriptText(const WzString* text) {
    if (text == nullptr) return false;
    int64_t bytes = text->byteLength();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(text->UTF8String());
    int64_t extra = 0;
    // Ill-formed bytes (overlong forms included) count as no script.
    for (int64_t i = 0; i < bytes;) {
        uint32_t c = 0;
        int size = WzUTF8::decode(data + i, size_t(bytes - i), &c);
        if (size > 0 && isUnspacedScriptCharacter(c)) extra += size - 1;
        i += size > 0 ? size : -size;
    }
    return extra > 0 && extra > bytes / 3;
}

// ----- Queries ----------------------------------------------------------------

bool WzDocxParagraph::isCanIgnore() {
    // Ignorable only with line spacing of at most 1, a hidden section, no line holding runs and no
    // picture in any write-run group.
    if (pProperty.spacing.line > 1 || sectProperty.visible) return false;
    for (int64_t i = 0; i < lineArray->count; ++i) {
        WzDocxRunTextLine* line = lineAt(lineArray, i);
        if (line != nullptr && line->runTextArray != nullptr && line->runTextArray->count > 0) return false;
    }
    for (int64_t i = 0; i < writeRunArray->count; ++i) {
        auto* group = WzCast<WzArray>(writeRunArray->objectAtIndex(static_cast<int>(i)));
        if (group == nullptr) continue;
        for (int64_t j = 0; j < group->count; ++j) {
            if (WzCast<WzDocxRunPict>(group->objectAtIndex(static_cast<int>(j)))) return false;
        }
    }
    return true;
}

bool WzDocxParagraph::isParagraphBlankText() {
    WzDocxRunTextLine* line = firstRunTextLine();
    if (line == nullptr) return true;
    // No first line, no text, empty text or text that isBlank accepts all count as blank.
    return line->lineText == nullptr || line->lineText->byteLength() == 0 || line->lineText->isBlank();
}

bool WzDocxParagraph::isHaveSameFontNameParagraph(WzDocxParagraph* other) {
    if (other == nullptr) return false;
    bool found = false;
    // True when any run of other matches any run here by IsEqualRPr_InParagraph. found only skips
    // the comparisons; both loops still run to the end.
    forEachLineRun(other->lineArray, [&](WzDocxRunText* theirs) {
        if (found) return;
        forEachLineRun(lineArray, [&](WzDocxRunText* ours) {
            if (!found && IsEqualRPr_InParagraph(theirs->rProperty, ours->rProperty)) found = true;
        });
    });
    return found;
}

bool WzDocxParagraph::isContinueNextParagraph(WzDocxParagraph* other) {
    return other != nullptr && IsEqualPPr(pProperty, other->pProperty);
}

// Always false, whatever the other paragraph is.
bool WzDocxParagraph::compareOutLine(WzDocxParagraph*) { return false; }

// The runs of all lines, in line order. The array is autoreleased, so the caller does not release
// it.
WzArray* WzDocxParagraph::collectAllRunTextArray() {
    WzArray* runs = new WzArray();
    for (int64_t i = 0; i < lineArray->count; ++i) {
        WzDocxRunTextLine* line = lineAt(lineArray, i);
        if (line != nullptr && line->runTextArray != nullptr) runs->addObjectsFromArray(line->runTextArray);
    }
    runs->autorelease();
    return runs;
}

WzDocxRunTextLine* WzDocxParagraph::firstRunTextLine() {
    return lineArray->count > 0 ? lineAt(lineArray, 0) : nullptr;
}

float WzDocxParagraph::anchorLeading() {
    WzDocxRunTextLine* first = firstRunTextLine();
    // Only exact-rule lines have a leading. A line of 20 whose base line is 12 below the content
    // top gives 16 − 12 = 4.
    if (first == nullptr || std::strcmp(pProperty.spacing.lineRule, "exact") != 0) return 0;
    // A line of exact height has its base line four fifths of the way down,
    // whatever the size of its text.
    const float leading = 0.8f * pProperty.spacing.line - (first->yBase - contentFrame.origin.y);
    return std::isfinite(leading) ? leading : 0;
}

// The largest finite run size, clamped between kLeastSmallTypeLine and kLeastTextLine; with no
// positive size the result is kLeastTextLine.
float WzDocxParagraph::leastTextLine() {
    float largest = 0;
    forEachLineRun(lineArray, [&](WzDocxRunText* run) {
        if (std::isfinite(run->rProperty.sz)) largest = std::max(largest, run->rProperty.sz);
    });
    if (!(largest > 0)) return kLeastTextLine;
    return std::clamp(largest, kLeastSmallTypeLine, kLeastTextLine);
}

float WzDocxParagraph::exactLineDrop() {
    WzDocxRunTextLine* first = firstRunTextLine();
    // Needs a first line, write runs and the exact rule.
    if (first == nullptr || writeRunArray->count == 0 || std::strcmp(pProperty.spacing.lineRule, "exact") != 0)
        return 0;
    // The spacing leaves a line's words at the foot of a line taller than
    // they are; the word processor sets them on a base line four fifths of
    // the way down, higher by a fifth of the line less their descent.
    const float line = pProperty.spacing.line;
    const WzRect& frame = first->lineFrame;
    if (!(line > frame.size.height)) return 0;
    const float descent = std::max(0.0f, frame.origin.y + frame.size.height - first->yBase);
    // With a line of 20, a frame height of 14 and a descent of 3, min(4 − 3, 6) = 1, just enough
    // to count; a descent of 4 gives 0.
    const float drop = std::min(0.2f * line - descent, line - frame.size.height);
    return std::isfinite(drop) && drop >= kLeastExactLineDrop ? drop : 0;
}

// Rounds the average pitch to a multiple of one over the line count made even. With 3 lines the
// multiple is a quarter, so 13.3 becomes 53 / 4 = 13.25.
float WzDocxParagraph::evenPitch() {
    const int64_t n = lineArray->count;
    const double even = static_cast<double>(std::max<int64_t>(1, n + n % 2));
    return static_cast<float>(std::round(averageSpacingLineWithRunTextLines() * even) / even);
}

// How far lines at evenPitch overrun yBefore + yHeight, when they do so by at least the larger of
// 1 and a twelfth of the first line. Single-group paragraphs give 0. Three lines of 14 against 40,
// with a first line of 12, overrun by 2.
float WzDocxParagraph::pitchShortfall() {
    if (writeRunArray->count < 2) return 0;
    WzDocxRunTextLine* first = firstRunTextLine();
    const float h0 = first != nullptr ? first->lineFrame.size.height : 0;
    const double lines = static_cast<double>(std::max<int64_t>(1, lineArray->count));
    const float g = static_cast<float>(yBefore + yHeight - lines * evenPitch());
    return std::isfinite(g) && g <= -std::max(1.0f, h0 / 12) ? -g : 0;
}

void WzDocxParagraph::takeRoomAbove(float room) {
    if (!(room > 0) || !std::isfinite(room)) return;
    yBefore += room;
    const WzDocx_RPr own = rProperty;
    const WzDocx_PPr_Ind ind = pProperty.ind;
    // resolvePProperty resets rProperty from the runs and, for one group, ind.left from the line,
    // so both are restored after it.
    resolvePProperty();
    rProperty = own;
    pProperty.ind = ind;
}

float WzDocxParagraph::allTextWidth_FirstLine() { return textWidthOfLine(firstRunTextLine()); }

// Out of range gives 0; as for the first line, only text runs count.
float WzDocxParagraph::allTextWidthAtLine(int i) {
    if (i < 0 || i >= lineArray->count) return 0;
    return textWidthOfLine(lineAt(lineArray, i));
}

// Despite the name, this is the first text run of the first write-run group, or null when there is
// none.
WzDocxRunText* WzDocxParagraph::lastRunText() {
    auto* group = WzCast<WzArray>(writeRunArray->firstObject());
    if (group == nullptr) return nullptr;
    for (int64_t j = 0; j < group->count; ++j) {
        if (auto* run = WzCast<WzDocxRunText>(group->objectAtIndex(static_cast<int>(j)))) return run;
    }
    return nullptr;
}

// One line gives yHeight when positive, else the line's frame height. More lines give the mean
// distance between successive bottoms: bottoms of 20, 34 and 50 give 15.
float WzDocxParagraph::averageSpacingLineWithRunTextLines() {
    int64_t n = lineArray->count;
    if (n == 0) return 0;
    if (n == 1) return yHeight > 0 ? yHeight : lineAt(lineArray, 0)->lineFrame.size.height;
    double sum = 0;
    for (int64_t i = 1; i < n; ++i) sum += bottomOf(lineAt(lineArray, i)) - bottomOf(lineAt(lineArray, i - 1));
    return static_cast<float>(sum / static_cast<double>(n - 1));
}

WzRect WzDocxParagraph::contentFrame_Trim() {
    WzRect frame = WzRectZero;
    forEachLineRun(lineArray, [&](WzDocxRunText* run) {
        if (!(run->ctmInfo.frame.size.width > 0)) return;
        WzRect trimmed = run->ctmInfo.frame;
        const WzString* text = run->text;
        int64_t bytes = text->byteLength();
        char last = bytes > 0 ? text->UTF8String()[bytes - 1] : 0;
        // A run ending in a space, tab or line break loses one spaceWidth, so the frame stops at
        // its last visible character. Runs of no width are left out, and with none the result is a
        // zero rect.
        if (last == ' ' || last == '\t' || last == '\r' || last == '\n') trimmed.size.width -= run->spaceWidth;
        frame = frame.size.width > 0 ? WzRectUnion(frame, trimmed) : trimmed;
    });
    return frame;
}

// ----- Changes ----------------------------------------------------------------

void WzDocxParagraph::setSpaceLineBefore(float before) { pProperty.spacing.before = before; }
void WzDocxParagraph::setSpaceLine(float line) { pProperty.spacing.line = line; }
void WzDocxParagraph::setSpaceLineAfter(float after) { pProperty.spacing.after = after; }
void WzDocxParagraph::setTextAlign(WzDocx_PPr_JC jc) { pProperty.jc = jc; }
void WzDocxParagraph::setupOutline(int level) { pProperty.outlineLvl = level; }

// Only stores the extents; the spacing follows them after the next resolvePProperty.
void WzDocxParagraph::setYBefore(float before, float height, float after) {
    yBefore = before;
    yHeight = height;
    yAfter = after;
}

void WzDocxParagraph::setBlankParagraphSpaceLine(float h) {
    pProperty.spacing.line = h;
    // The font size is capped at the line so the blank mark fits an exact line. The frame, 2 wide,
    // matches BlankParagraphs.
    if (rProperty.sz > h) rProperty.sz = h;
    contentFrame.size.width = 2;
    contentFrame.size.height = h;
}

void WzDocxParagraph::addRunTextArray(WzArray* runs) {
    // Runs join the first line when there is one; writeRunArray is not rebuilt here.
    if (lineArray->count > 0) {
        lineAt(lineArray, 0)->addRunTextArray(runs);
        return;
    }
    WzDocxRunTextLine* line = new WzDocxRunTextLine(runs);
    lineArray->addObject(line);
    line->release();
}

void WzDocxParagraph::resetRunTextTextSpacing() {
    forEachLineRun(lineArray, [](WzDocxRunText* run) { run->textSpacing = 0; });
}

void WzDocxParagraph::updateContentFrame() {
    // The union of run frames of positive width, or zero when there are none.
    contentFrame = WzRectZero;
    bool first = true;
    forEachLineRun(lineArray, [&](WzDocxRunText* run) {
        if (!(run->ctmInfo.frame.size.width > 0)) return;
        contentFrame = first ? run->ctmInfo.frame : WzRectUnion(contentFrame, run->ctmInfo.frame);
        first = false;
    });

    WzDocxRunTextLine* line = firstRunTextLine();
    // With no first line, the earlier firstWord and firstWordWidth are kept.
    if (line == nullptr) return;
    if (firstWord != nullptr) firstWord->release();
    firstWord = nullptr;
    firstWordWidth = 0;
    WzString* word = line->lineText != nullptr ? line->lineText->getFirstWord() : nullptr;
    if (word == nullptr || word->byteLength() == 0) return;
    firstWord = word->retain();
    auto* firstRun = line->runTextArray != nullptr ? WzCast<WzDocxRunText>(line->runTextArray->firstObject())
                                                   : nullptr;
    double perCharacter = 0;
    if (firstRun != nullptr)
        perCharacter = firstRun->insideSpacing / std::max<double>(1, static_cast<double>(firstRun->text->length()));
    // Adds the first run's insideSpacing, spread per character: 2 over 10 characters adds 0.8 to a
    // 4-character word.
    firstWordWidth = static_cast<float>(line->getTextWidth(word) + static_cast<double>(word->length()) * perCharacter);
}

void WzDocxParagraph::takeOverlapBelow(bool oneLine) {
    // A line whose frame reaches into the next line's (a numerator raised
    // over it, a denominator lowered under it, at the page's pitch) leaves a
    // negative space after, which is written as none: every line below
    // would stand that much lower. The overlap comes off a single line,
    // down to its type's size, then off the space before.
    WzDocx_PPr_Spacing& spacing = pProperty.spacing;
    // With an after of −6, a line of 20 and a least of 12, all 6 come off the line, leaving 14.
    // With a line of 14, 2 come off the line and 4 off the space before.
    if (!(spacing.after < 0) || !std::isfinite(spacing.after)) return;
    float owed = -spacing.after;
    spacing.after = 0;
    if (oneLine) {
        float size = 0;
        forEachLineRun(lineArray, [&](WzDocxRunText* run) {
            if (std::isfinite(run->rProperty.sz)) size = std::max(size, run->rProperty.sz);
        });
        const float least = std::max(size, leastTextLine());
        const float taken = std::clamp(spacing.line - least, 0.0f, owed);
        spacing.line -= taken;
        owed -= taken;
    }
    const float taken = std::clamp(spacing.before, 0.0f, owed);
    spacing.before -= taken;
}

void WzDocxParagraph::resolvePProperty() {
    int64_t groups = writeRunArray->count;
    if (groups == 0) return;
    int64_t n = lineArray->count;
    float b = yBefore + yHeight;
    WzDocxRunTextLine* first = firstRunTextLine();
    float h0 = first != nullptr ? first->lineFrame.size.height : 0;

    // With several groups the lines take the even pitch f, and the space before ends as what is
    // left of b, g. When that pitch overruns b by d or more, f is floored to the same fraction of
    // b per line: b of 40 with 3 lines at pitch 14 gives f of 13.25 and g of 0.25.
    if (groups >= 2) {
        float d = std::max(1.0f, h0 / 12);
        double even = static_cast<double>(std::max<int64_t>(1, n + n % 2));
        float f = evenPitch();
        double lines = static_cast<double>(n > 0 ? n : 1);
        float g = static_cast<float>(b - lines * f);
        if (g <= -d) {
            f = static_cast<float>(std::floor(b / lines * even) / even);
            g = static_cast<float>(b - lines * f);
        }
        float c = yBefore;
        // A pitch taller than the first line already puts room above its words, so c drops by the
        // difference.
        if (f > h0) c = std::max(0.0f, c - (f - h0));
        float rest = g - c;
        // A negative g that falls short of c by less than d keeps c; in every other case the space
        // before ends equal to g.
        if (-d < rest && rest < 0) {
            if (c >= -rest) c = c + rest;
            rest = 0;
        }
        pProperty.spacing.before = c + rest;
        pProperty.spacing.line = f;
        pProperty.spacing.after = yAfter;
    } else {
        auto* group = WzCast<WzArray>(writeRunArray->objectAtIndex(0));
        if (group == nullptr || group->count == 0) return;
        if (first != nullptr) pProperty.ind.left = first->lineFrame.origin.x - columnFrame.origin.x;
        if (b < 1) {
            pProperty.spacing.before = 0;
            pProperty.spacing.line = 1;
            pProperty.spacing.after = 0;
        } else if (h0 > b) {
            pProperty.spacing.before = yBefore;
            pProperty.spacing.line = yHeight;
            pProperty.spacing.after = yAfter;
        } else {
            pProperty.spacing.before = yBefore;
            pProperty.spacing.line = h0;
            pProperty.spacing.after = yAfter - (h0 - yHeight);
        }
    }
    // Runs after both branches, since either may leave the space after negative.
    takeOverlapBelow(groups == 1);
    std::snprintf(pProperty.spacing.lineRule, sizeof pProperty.spacing.lineRule, "%s", "exact");

    auto* group = WzCast<WzArray>(writeRunArray->firstObject());
    if (group == nullptr) return;
    // Searches from the end, so the mark takes the last text run of the first group.
    for (int64_t j = group->count - 1; j >= 0; --j) {
        if (auto* run = WzCast<WzDocxRunText>(group->objectAtIndex(static_cast<int>(j)))) {
            rProperty = run->rProperty;
            // The paragraph's mark stands on the base line: a word processor
            // raises every run that does not say otherwise with it.
            rProperty.position = 0;
            return;
        }
    }
}
