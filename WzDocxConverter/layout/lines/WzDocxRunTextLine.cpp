#include "WzDocxRunTextLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "WzArray.h"
#include "WzDocxBidiText.h"
#include "WzDocxFontMeasure.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLineSpace.h"
#include "WzDocxUtilities.h"
#include "WzString.h"

namespace {

WzDocxRunText* runAt(WzArray* runs, int64_t index) {
    return static_cast<WzDocxRunText*>(runs->objects[index]);
}

WzDocxRunTextLine* lineAt(WzArray* lines, int64_t index) {
    return static_cast<WzDocxRunTextLine*>(lines->objects[index]);
}

bool isEmpty(WzArray* array) { return array == nullptr || array->count == 0; }

int saturatedInt(int64_t value) {
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(value, INT_MIN), INT_MAX));
}

int64_t endOf(int index, int count) { return static_cast<int64_t>(index) + count; }

// Ascending order of floats with any NaN after every number (and equal to
// another NaN), so that the ordering stays consistent.
int compareAscending(float a, float b) {
    bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A fraction the line read as scripts, its numerator raised and centred
// over its denominator (TeX's inline "1 over 3.5"): ordered by their left
// edges, the numerator fell between the denominator's characters ("31.5").
// A superscript run centred over the subscript runs around it (within 0.15
// of its size), that starts later than they do by more than a fifth of its
// size (half a point at least), comes before them.  Scripts set one after the
// other, or a sub- and a superscript of one letter, left aligned or the
// superscript moved right by the letter's slant, keep their order.  A
// denominator is a few runs: at most kFractionRuns on either side count, so
// that a line of many scripts is not walked again for each of them.
constexpr int64_t kFractionRuns = 16;

void putNumeratorsFirst(WzArray* runs) {
    for (int64_t i = 1; i < runs->count; ++i) {
        const WzDocxRunText* raised = runAt(runs, i);
        if (raised->rProperty.scrpit != WzDocx_Script_Superscript) continue;
        int64_t first = i;
        while (first > 0 && i - first < kFractionRuns &&
               runAt(runs, first - 1)->rProperty.scrpit == WzDocx_Script_Subscript)
            --first;
        if (first == i) continue;
        // Where the subscript runs around it end.
        float lowerRight = -INFINITY;
        for (int64_t k = first; k < i; ++k) lowerRight = std::max(lowerRight, runAt(runs, k)->ctmInfo.xRight);
        for (int64_t k = i + 1; k < runs->count && k - i <= kFractionRuns &&
                                runAt(runs, k)->rProperty.scrpit == WzDocx_Script_Subscript;
             ++k)
            lowerRight = std::max(lowerRight, runAt(runs, k)->ctmInfo.xRight);
        const float size = raised->ctmInfo.fontSize.width;
        const float lowerLeft = runAt(runs, first)->ctmInfo.xLeft;
        const float offCentre = (raised->ctmInfo.xLeft + raised->ctmInfo.xRight - lowerLeft - lowerRight) / 2;
        if (!(raised->ctmInfo.xLeft - lowerLeft > std::max(0.5f, 0.2f * size))) continue;
        if (!(std::fabs(offCentre) <= 0.15f * size)) continue;
        std::rotate(runs->objects + first, runs->objects + i, runs->objects + i + 1);
    }
}

int Comparator_SortRunTextByXLeft(const void* a, const void* b) {
    const WzDocxRunText* left = static_cast<WzDocxRunText*>(*static_cast<WzObject* const*>(a));
    const WzDocxRunText* right = static_cast<WzDocxRunText*>(*static_cast<WzObject* const*>(b));
    return compareAscending(left->ctmInfo.xLeft, right->ctmInfo.xLeft);
}

int Comparator_SortRunTextLineByYBase(const void* a, const void* b) {
    const WzDocxRunTextLine* upper = static_cast<WzDocxRunTextLine*>(*static_cast<WzObject* const*>(a));
    const WzDocxRunTextLine* lower = static_cast<WzDocxRunTextLine*>(*static_cast<WzObject* const*>(b));
    return compareAscending(upper->yBase, lower->yBase);
}

// Whether the run after `at` carries on from it: drawn right after it, on
// its base line, where the runs before it end (`right`).
bool carriesOn(WzArray* runs, int64_t at, float right) {
    if (at + 1 >= runs->count) return false;
    WzDocxRunText* run = runAt(runs, at);
    WzDocxRunText* next = runAt(runs, at + 1);
    const int64_t after = static_cast<int64_t>(run->pdfScanIndex) + run->pdfScanIndexCount;
    return static_cast<int64_t>(next->pdfScanIndex) == after && std::fabs(next->yBase() - run->yBase()) < 1 &&
           next->ctmInfo.xLeft - right < WzDocxRunText::JoinGap(run, next);
}

// Runs of a word walked to see how it ends: a word is a few letters and
// their marks, and a long chain is not walked again for each of its marks.
constexpr int64_t kWordRuns = 64;

// The run at `at` is a combining mark drawn after a right-to-left letter
// and back over it (the run before it ends at `right`). A printer driver
// draws each letter, then its mark: joined to the letter's run as drawn,
// the mark would stand after the letter, and so before it once read from
// the right. It stays a run of its own, and is taken into the letter it
// stands on by its place. A shaping engine draws a mark before its letter,
// and such a mark is left as drawn. The word drawn on from the mark tells
// them apart: the driver's ends in a mark drawn back over its last letter
// (a lone letter and its mark are such a word), the engine's in a letter.
bool endsWordBackOverLetter(WzArray* runs, int64_t at, float right) {
    WzDocxRunText* mark = runAt(runs, at);
    if (at == 0 || !(mark->ctmInfo.xLeft < right) || !WzDocxBidiText::IsCombiningMarks(mark->text->UTF8String()) ||
        !WzDocxBidiText::HasRightToLeft(runAt(runs, at - 1)->text->UTF8String()))
        return false;
    int64_t last = at;
    float before = right;  // where the runs before `last` end
    right = std::max(right, mark->ctmInfo.xRight);
    while (last - at < kWordRuns && carriesOn(runs, last, right)) {
        before = right;
        ++last;
        right = std::max(right, runAt(runs, last)->ctmInfo.xRight);
    }
    if (last == at) return true;
    if (carriesOn(runs, last, right)) return false;
    WzDocxRunText* end = runAt(runs, last);
    if (WzDocxBidiText::IsCombiningMarks(end->text->UTF8String())) return end->ctmInfo.xLeft < before;
    // The one run drawn right after the word's last letter stands on
    // another line: the driver's mark over that letter, set higher or lower.
    return last + 1 < runs->count && static_cast<int64_t>(runAt(runs, last + 1)->pdfScanIndex) ==
                                         static_cast<int64_t>(end->pdfScanIndex) + end->pdfScanIndexCount + 1;
}

// The end (exclusive) of the group of runs from `start` on that may join
// the run at `start`; `runs` are in drawing order.
int64_t mergeGroupEnd(WzArray* runs, int64_t start) {
    WzDocxRunText* first = runAt(runs, start);
    if (start > 0 && endsWordBackOverLetter(runs, start, runAt(runs, start - 1)->ctmInfo.xRight)) return start + 1;
    float rightEnd = first->ctmInfo.xRight;
    int64_t end = start + 1;
    for (; end < runs->count; ++end) {
        WzDocxRunText* run = runAt(runs, end);
        int64_t position = end - start;
        if (!(std::fabs(run->yBase() - first->yBase()) < 1)) break;
        if (static_cast<int64_t>(run->pdfScanIndex) != first->pdfScanIndex + position) break;
        if (!IsEqualRPr(first->rProperty, run->rProperty)) break;
        if (!(run->ctmInfo.xLeft > first->ctmInfo.xLeft)) break;
        if (!(run->ctmInfo.xLeft - rightEnd < WzDocxRunText::JoinGap(runAt(runs, end - 1), run))) break;
        if (endsWordBackOverLetter(runs, end, rightEnd)) break;
        rightEnd = run->ctmInfo.xRight;
    }
    return end;
}

// Makes the run at `start` stand for the runs up to `end` (exclusive).
WzDocxRunText* mergeGroup(WzArray* runs, int64_t start, int64_t end) {
    WzDocxRunText* first = runAt(runs, start);
    if (end - start < 2) return first;
    WzString* joined = new WzString(static_cast<const WzString*>(first->text));
    WzRect frame = first->ctmInfo.frame;
    float textWidth = first->textWidth;
    // Glyphs of several PDF fonts written in one font (a maths font's minus
    // set in the text font of the figure after it) share the run: its word
    // space is the narrowest of their fonts' blanks.  A symbol font's blank
    // is no more than a guess, often an em, and as the run's it would take
    // the word space after the figure for letter spacing.
    float spaceWidth = first->spaceWidth;
    for (int64_t i = start + 1; i < end; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        if (std::isfinite(run->spaceWidth) && run->spaceWidth > 0 &&
            !(std::isfinite(spaceWidth) && spaceWidth > 0 && spaceWidth <= run->spaceWidth))
            spaceWidth = run->spaceWidth;
        joined->appendString(run->text);
        frame = WzRectUnion(frame, run->ctmInfo.frame);
        first->setPdfScanIndex(std::min(first->pdfScanIndex, run->pdfScanIndex));
        first->pdfScanIndexCount = saturatedInt(endOf(first->pdfScanIndexCount, run->pdfScanIndexCount));
        first->textScanIndex = std::min(first->textScanIndex, run->textScanIndex);
        first->textScanIndexCount = saturatedInt(endOf(first->textScanIndexCount, run->textScanIndexCount));
        textWidth += run->textWidth;
    }
    first->blankBehind = runAt(runs, end - 1)->blankBehind;
    float x = frame.origin.x, y = frame.origin.y;
    float bottom = y + frame.size.height;
    WzPDFCTMInfo& info = first->ctmInfo;
    info.outlineY[0] = y;
    info.outlineY[1] = y;
    info.outlineY[3] = bottom;
    info.outlineY[4] = bottom;
    info.xLeft = x;
    info.xRight = x + frame.size.width;
    info.frame = frame;
    info.nextTopLeft = {x, y};
    info.bottomLeft = {x, bottom};
    first->setRunText(joined);
    joined->release();
    first->textWidth = textWidth;
    first->insideSpacing = frame.size.width - textWidth;
    first->spaceWidth = spaceWidth;
    first->optimizePropertyAtStart(false);
    return first;
}

// Marks a run takes, and the place (a count of characters) of the
// character they go before.
struct TakenMarks {
    int64_t place;
    std::string marks;
};

int64_t characterCount(const std::string& text) {
    int64_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// `text` (UTF-8) with each of `taken` put before its character (every byte
// that begins a character counted), those of one place in the order taken;
// at its end past the last.
std::string withMarks(const std::string& text, std::vector<TakenMarks>& taken) {
    std::stable_sort(taken.begin(), taken.end(),
                     [](const TakenMarks& a, const TakenMarks& b) { return a.place < b.place; });
    std::string out;
    size_t next = 0;
    int64_t seen = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++seen;
            for (; next < taken.size() && taken[next].place <= seen; ++next) out += taken[next].marks;
        }
        out += text[i];
    }
    for (; next < taken.size(); ++next) out += taken[next].marks;
    return out;
}

// The run a combining mark (the run at `at`, `base` the letters' run left of
// it or null) stands on when a shaping engine drew it right before that run:
// the mark is drawn before its letter, and a mark on the first letter of a
// run (a ligature's or a joined word's glyphs drawn apart from the letters
// before them) may be set back from that run's left edge over the seam
// with the run before it, where by its place it would go to the wrong
// letter. The run after the mark (left to right) must hold right-to-left
// text, be the next one drawn, and begin within a fifth of its font size of
// the mark's middle, which lies at most as far inside `base` (a mark in the
// gap between the two keeps its own run there). -1 for none.
int64_t letterDrawnRightAfter(WzArray* runs, int64_t at, WzDocxRunText* base) {
    WzDocxRunText* mark = runAt(runs, at);
    int64_t next = at + 1;
    while (next < runs->count && WzDocxBidiText::IsCombiningMarks(runAt(runs, next)->text->UTF8String())) ++next;
    if (next >= runs->count) return -1;
    WzDocxRunText* letters = runAt(runs, next);
    if (static_cast<int64_t>(letters->pdfScanIndex) !=
        static_cast<int64_t>(mark->pdfScanIndex) + mark->pdfScanIndexCount)
        return -1;
    const float middle = 0.5f * (mark->ctmInfo.xLeft + mark->ctmInfo.xRight);
    const float reach = 0.2f * letters->ctmInfo.fontSize.height;
    const float before = letters->ctmInfo.xLeft - middle;
    if (!(before > 0 && before < reach)) return -1;
    if (base == nullptr || !(middle <= base->ctmInfo.xRight && base->ctmInfo.xRight - middle < reach)) return -1;
    return WzDocxBidiText::HasRightToLeft(letters->text->UTF8String()) ? next : -1;
}

// Whether the mark at `at` (`runs` left to right) belongs to the run right
// of it: a right-to-left letter drawn just before the mark, whose left edge
// the mark stands a little short of. A printer driver draws a letter and
// then its mark; a shaping engine draws the mark before its letter, so the
// run drawn before the mark stands left of it there.
bool drawnJustLeftOf(WzArray* runs, int64_t at, float middle) {
    if (at + 1 >= runs->count) return false;
    WzDocxRunText* mark = runAt(runs, at);
    WzDocxRunText* letter = runAt(runs, at + 1);
    const std::string text = letter->text->UTF8String();
    const float lead = letter->ctmInfo.xLeft - middle;
    const int64_t after = static_cast<int64_t>(letter->pdfScanIndex) + letter->pdfScanIndexCount;
    return after == static_cast<int64_t>(mark->pdfScanIndex) && lead > 0 &&
           lead <= WzDocxBidiText::kMarkLead * mark->ctmInfo.fontSize.width &&
           WzDocxBidiText::HasRightToLeft(text.c_str()) && !WzDocxBidiText::IsCombiningMarks(text.c_str());
}

// Combining marks drawn as runs of their own (a mark without an advance set
// over its letter, often drawn after the whole word or line) stand apart
// from their letters in a right-to-left line: sorted by their place they
// fall after the letter they stand on, and once the stretch is read from
// the right they come before it, or on a line of their own.  In a line
// holding right-to-left text each such run goes into the run, left of it,
// whose extent holds its middle: before the character under it, where a
// shaping engine draws a mark, so that it follows that character in
// reading order.  `runs` are left to right; a run that takes marks is
// replaced by a copy (the runs may be shared with other lines).
void takeMarksIntoLetters(WzArray* runs) {
    bool rightToLeft = false;
    for (int64_t i = 0; i < runs->count && !rightToLeft; ++i)
        rightToLeft = WzDocxBidiText::HasRightToLeft(runAt(runs, i)->text->UTF8String());
    if (!rightToLeft) return;
    const auto n = static_cast<size_t>(runs->count);
    std::vector<std::vector<TakenMarks>> taken(n);
    std::vector<int64_t> counts(n, -1);
    std::vector<bool> gone(n, false);
    int64_t letter = -1;
    bool any = false;
    for (int64_t i = 0; i < runs->count; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        const std::string text = run->text->UTF8String();
        if (!WzDocxBidiText::IsCombiningMarks(text.c_str())) {
            letter = i;
            continue;
        }
        const float middle = 0.5f * (run->ctmInfo.xLeft + run->ctmInfo.xRight);
        WzDocxRunText* left = letter >= 0 ? runAt(runs, letter) : nullptr;
        const int64_t drawnNext = letterDrawnRightAfter(runs, i, left);
        if (drawnNext >= 0) {
            // Before the first character drawn after it, which it follows
            // once the stretch is read from the right.
            const auto at = static_cast<size_t>(drawnNext);
            taken[at].push_back({0, text});
            gone[static_cast<size_t>(i)] = true;
            any = true;
            continue;
        }
        const int64_t owner = drawnJustLeftOf(runs, i, middle) ? i + 1 : letter;
        WzDocxRunText* base = owner >= 0 ? runAt(runs, owner) : nullptr;
        if (base == nullptr ||
            (owner == letter && !(middle >= base->ctmInfo.xLeft && middle <= base->ctmInfo.xRight)))
            continue;
        const auto at = static_cast<size_t>(owner);
        if (counts[at] < 0) counts[at] = characterCount(base->text->UTF8String());
        const float width = base->ctmInfo.xRight - base->ctmInfo.xLeft;
        const float share = width > 0 ? (middle - base->ctmInfo.xLeft) / width : 0;
        int64_t place = static_cast<int64_t>(share * static_cast<float>(counts[at]));
        place = std::min(std::max<int64_t>(place, 0), std::max<int64_t>(counts[at] - 1, 0));
        taken[at].push_back({place, text});
        gone[static_cast<size_t>(i)] = true;
        any = true;
    }
    if (!any) return;
    WzArray* kept = new WzArray();
    for (int64_t i = 0; i < runs->count; ++i) {
        const auto at = static_cast<size_t>(i);
        if (gone[at]) continue;
        WzDocxRunText* run = runAt(runs, i);
        if (taken[at].empty()) {
            kept->addObject(run);
            continue;
        }
        WzDocxRunText* copy = run->copy();
        WzString* joined = WzString::InitWithChars(withMarks(run->text->UTF8String(), taken[at]).c_str());
        copy->setRunText(joined);
        joined->release();
        kept->addObject(copy);
        copy->release();
    }
    runs->removeAllObjects();
    runs->addObjectsFromArray(kept);
    kept->release();
}

void appendRunText(WzString* text, const char* separator, WzDocxRunText* run) {
    text->appendChars(separator);
    text->appendString(run->text);
}

void addSpace(WzArray* spaces, WzDocxRunText* left, WzDocxRunText* right) {
    WzDocxRunTextLineSpace* space = WzDocxRunTextLineSpace::NewRunTextLineSpaceWithLeftRunText(left, right);
    spaces->addObject(space);
    space->release();
}

bool usableWidth(float width) { return std::isfinite(width) && width >= 0.1f; }

// A line holding right-to-left text is drawn a run per direction, in
// reading order, so that its text order breaks wherever the direction
// changes: a break between two runs a word space apart, one of them
// right-to-left, is a gap between words of one line, never a column gutter.
bool isRightToLeftWordGap(WzDocxRunText* left, WzDocxRunText* right, float gap) {
    float height = std::max(left->ctmInfo.frame.size.height, right->ctmInfo.frame.size.height);
    if (!(gap < 0.5f * height)) return false;
    return WzDocxBidiText::HasRightToLeft(left->text->UTF8String()) ||
           WzDocxBidiText::HasRightToLeft(right->text->UTF8String());
}

// The text is a list's number or bullet alone: "1.", "12)", "(3)", "a.",
// "iv.", "\u2022".
bool isListMarker(const char* text) {
    if (text == nullptr) return false;
    std::string t(text);
    const size_t first = t.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    t = t.substr(first, t.find_last_not_of(" \t") - first + 1);
    static const char* const bullets[] = {"\xE2\x80\xA2", "\xE2\x97\xA6", "\xE2\x96\xAA", "\xE2\x80\x93",
                                          "\xE2\x80\xA3", "\xE2\x81\x83", "\xC2\xB7",     "-",
                                          "*"};
    for (const char* bullet : bullets)
        if (t == bullet) return true;
    if (t.size() < 2 || t.size() > 5) return false;
    const char close = t.back();
    if (close != '.' && close != ')') return false;
    std::string body = t.substr(0, t.size() - 1);
    if (close == ')' && !body.empty() && body.front() == '(') body = body.substr(1);
    if (body.empty() || body.size() > 3) return false;
    const bool digits = std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool letter = body.size() == 1 && ((body[0] >= 'a' && body[0] <= 'z') || (body[0] >= 'A' && body[0] <= 'Z'));
    const bool roman = std::all_of(body.begin(), body.end(), [](char c) { return std::strchr("ivx", c) != nullptr; });
    return digits || letter || roman;
}

}  // namespace

WzDocxRunTextLine::WzDocxRunTextLine()
    : runTextArray(new WzArray()),
      lineText(WzString::InitWithChars("")),
      lineFrame(WzRectZero),
      maxRunTextHeight(5),
      lineSpaceArray(new WzArray()),
      yBase(0),
      minPDFScanIndex(0),
      maxPDFScanIndex(0) {}

WzDocxRunTextLine::WzDocxRunTextLine(WzArray* runs) : WzDocxRunTextLine() {
    if (runs != nullptr) runTextArray->addObjectsFromArray(runs);
    updateLineInfo(runTextArray);
    processRunTextArray();
}

WzDocxRunTextLine::~WzDocxRunTextLine() {
    runTextArray->release();
    lineText->release();
    lineSpaceArray->release();
}

WzDocxRunTextLine* WzDocxRunTextLine::copy() {
    WzDocxRunTextLine* line = new WzDocxRunTextLine();
    line->runTextArray->addObjectsFromArray(runTextArray);
    line->lineText->appendString(lineText);
    line->lineSpaceArray->addObjectsFromArray(lineSpaceArray);
    line->updateLineInfo(line->runTextArray);
    return line;
}

WzDocxRunTextLine* WzDocxRunTextLine::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxRunTextLine::idClassName() { return typeid(WzDocxRunTextLine*).name(); }

const char* WzDocxRunTextLine::className() { return "WzDocxRunTextLine"; }

void WzDocxRunTextLine::addRunTextArray(WzArray* runs) {
    const bool measured = !isEmpty(runTextArray);
    if (runs != nullptr) runTextArray->addObjectsFromArray(runs);
    if (!measured || isEmpty(runs)) {
        updateLineInfo(runTextArray);
        return;
    }
    // The measures of the runs already held stand; the new runs only widen
    // them, so a line grown a run at a time is measured in linear time.
    widenLineInfo(runs, 0, minPDFScanIndex, maxPDFScanIndex);
}

void WzDocxRunTextLine::updateLineInfo(WzArray* runs) {
    if (isEmpty(runs)) return;
    WzDocxRunText* first = runAt(runs, 0);
    lineFrame = first->ctmInfo.frame;
    yBase = first->yBase();
    maxRunTextHeight = first->ctmInfo.frame.size.height;
    widenLineInfo(runs, 1, first->pdfScanIndex, endOf(first->pdfScanIndex, first->pdfScanIndexCount));
}

void WzDocxRunTextLine::widenLineInfo(WzArray* runs, int64_t from, int64_t minIndex, int64_t maxIndex) {
    for (int64_t i = from; i < runs->count; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        lineFrame = WzRectUnion(lineFrame, run->ctmInfo.frame);
        yBase = std::max(yBase, run->yBase());
        minIndex = std::min<int64_t>(minIndex, run->pdfScanIndex);
        maxIndex = std::max(maxIndex, endOf(run->pdfScanIndex, run->pdfScanIndexCount));
        maxRunTextHeight = std::max(maxRunTextHeight, run->ctmInfo.frame.size.height);
    }
    minPDFScanIndex = saturatedInt(minIndex);
    maxPDFScanIndex = saturatedInt(maxIndex);
}

void WzDocxRunTextLine::processRunTextArray() {
    if (isEmpty(runTextArray)) return;
    WzArray* ordered = new WzArray(runTextArray);
    WzDocxRun::SortRunArrayByPDFScanIndex(ordered);
    // Each group is a prefix of the runs not yet taken, so one pass joins
    // them all.
    WzArray* joined = new WzArray();
    for (int64_t start = 0; start < ordered->count;) {
        int64_t end = mergeGroupEnd(ordered, start);
        joined->addObject(mergeGroup(ordered, start, end));
        start = end;
    }
    ordered->release();
    joined->sortUsingComparator(Comparator_SortRunTextByXLeft);
    putNumeratorsFirst(joined);
    takeMarksIntoLetters(joined);
    runTextArray->release();
    runTextArray = joined;
    updateLineInfo(runTextArray);
    WzArray* spaces = _findRowSpace(runTextArray);
    lineSpaceArray->release();
    lineSpaceArray = spaces;
}

WzArray* WzDocxRunTextLine::_findRowSpace(WzArray* runs) {
    WzArray* spaces = new WzArray();
    if (isEmpty(runs)) return spaces;
    WzDocxRunText* first = runAt(runs, 0);
    WzString* text = new WzString(static_cast<const WzString*>(first->text));
    addSpace(spaces, nullptr, first);
    float rightEnd = first->ctmInfo.xRight;
    for (int64_t i = 1; i < runs->count; ++i) {
        WzDocxRunText* previous = runAt(runs, i - 1);
        WzDocxRunText* run = runAt(runs, i);
        float gap = run->ctmInfo.xLeft - rightEnd;
        bool continues = endOf(previous->textScanIndex, previous->textScanIndexCount) == run->textScanIndex;
        if (continues && run->pdfScanIndex == previous->pdfScanIndex)
            appendRunText(text, gap < 1 ? "" : (gap < 5 ? " " : "\t"), run);
        else if (continues)
            appendRunText(text, gap < 1 ? "" : " ", run);
        else if (isRightToLeftWordGap(previous, run, gap))
            appendRunText(text, gap < 1 ? "" : " ", run);
        else if (LeaderOpensAt(runs, i))
            // The blank before a leader is its entry's, however wide, and
            // no gutter between columns.
            appendRunText(text, " ", run);
        else if (i == 1 && isListMarker(previous->text->UTF8String()) &&
                 gap <= 3 * std::max(previous->ctmInfo.frame.size.height, run->ctmInfo.frame.size.height))
            // Nor is the blank after a list's number drawn apart from its
            // item: the numbers are no column of their own.
            appendRunText(text, " ", run);
        else {
            appendRunText(text, " | ", run);
            addSpace(spaces, previous, run);
        }
        rightEnd = run->ctmInfo.xRight;
    }
    addSpace(spaces, runAt(runs, runs->count - 1), nullptr);
    lineText->release();
    lineText = text;
    return spaces;
}

bool WzDocxRunTextLine::LeaderOpensAt(WzArray* runs, int64_t at) {
    // Four leader characters are enough to tell one; a dot a run, with
    // blanks of their own, fit in a few more runs.
    constexpr int64_t kRunsLooked = 8;
    if (runs == nullptr || at < 0 || at >= runs->count) return false;
    std::string text;
    for (int64_t i = at; i < runs->count && i < at + kRunsLooked; ++i) {
        const WzString* piece = runAt(runs, i)->text;
        if (piece == nullptr) continue;
        if (!text.empty()) text += ' ';
        text += piece->UTF8String();
    }
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    const char* opening = text.c_str() + start;
    const bool dot = *opening == '.' || std::strncmp(opening, "\xC2\xB7", 2) == 0 ||
                     std::strncmp(opening, "\xE2\x80\xA6", 3) == 0;
    return dot && (std::strstr(opening, "....") != nullptr ||
                   std::strstr(opening, "\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7") != nullptr ||
                   WzDocxParagraph::HasSpacedLeader(opening));
}

float WzDocxRunTextLine::getTextWidth(WzString* text) {
    if (isEmpty(runTextArray) || text == nullptr) return 0;
    WzDocxRunText* first = runAt(runTextArray, 0);
    size_t nameLength = strnlen(first->rProperty.ascii, WzDocx_FontNameSize);
    WzString* name = new WzString(static_cast<int64_t>(nameLength), first->rProperty.ascii);
    float width = WzDocxFontMeasure::widthForString(name, first->rProperty.sz, first->rProperty.bold, text);
    name->release();
    if (usableWidth(width)) return width;

    for (int64_t i = 0; i < runTextArray->count; ++i) {
        WzDocxRunText* run = runAt(runTextArray, i);
        if (!run->text->containsString(text)) continue;
        int64_t runCharacters = run->text->length();
        if (runCharacters > 0) {
            width = static_cast<float>(text->length()) / static_cast<float>(runCharacters) * run->textWidth;
            if (usableWidth(width)) return width;
        }
        break;
    }

    float sum = 0;
    for (int64_t i = 0; i < runTextArray->count; ++i) {
        WzDocxRunText* run = runAt(runTextArray, i);
        if (text->containsString(run->text))
            sum += run->textWidth;
        else if (sum > 0)
            break;
    }
    return sum;
}

float WzDocxRunTextLine::addBlankSpaceTextBehind() {
    // A line whose runs were all taken away (a drop cap) has no run to grow.
    if (isEmpty(runTextArray)) return 0;
    float width = runAt(runTextArray, runTextArray->count - 1)->addBlankSpaceTextBehind();
    updateLineInfo(runTextArray);
    return width;
}

void WzDocxRunTextLine::removeLastCharacter() {
    if (isEmpty(runTextArray)) return;
    WzDocxRunText* last = runAt(runTextArray, runTextArray->count - 1);
    if (!last->removeLastCharacter()) {
        if (runTextArray->count < 2) return;
        runTextArray->removeLastObject();
    }
    updateLineInfo(runTextArray);
}

void WzDocxRunTextLine::removeLineEndHyphen() {
    if (isEmpty(runTextArray)) return;
    const int64_t count = runTextArray->count;
    WzDocxRunText* last = runAt(runTextArray, count - 1);
    if (last->text->length() < 2 && count < 2) return;
    // A word processor that breaks the word here again draws a hyphen of
    // its own where the page's stood.  The line keeps the page's extent, and
    // the text before the break the page's width less the room that hyphen
    // takes: a line narrower by it (or by an average character's width, not
    // the hyphen's) lets the word processor take the rest of the word, or
    // the next, onto the line, and the paragraph wraps anew from there.
    const WzRect lineEnd = last->ctmInfo.frame;
    const float pageWidth = last->textWidth;
    const float hyphen = last->writtenHyphenWidth();
    const bool inRun = last->text->length() >= 2;
    removeLastCharacter();
    WzDocxRunText* end = runAt(runTextArray, runTextArray->count - 1);
    if (inRun && hyphen > 0 && hyphen < pageWidth) end->textWidth = pageWidth - hyphen;
    end->ctmInfo.frame = WzRectUnion(end->ctmInfo.frame, lineEnd);
    end->ctmInfo.xRight = std::max(end->ctmInfo.xRight, lineEnd.origin.x + lineEnd.size.width);
    end->softHyphenBehind = true;
    updateLineInfo(runTextArray);
}

float WzDocxRunTextLine::behindTextSpaceWidth() {
    if (isEmpty(runTextArray)) return 0;
    return runAt(runTextArray, runTextArray->count - 1)->spaceWidth;
}

float WzDocxRunTextLine::trailingBlankWidth() {
    if (isEmpty(runTextArray)) return 0;
    WzDocxRunText* last = runAt(runTextArray, runTextArray->count - 1);
    const int64_t bytes = last->text->byteLength();
    const char end = bytes > 0 ? last->text->UTF8String()[bytes - 1] : 0;
    return end == ' ' || end == '\t' || end == '\r' || end == '\n' ? last->spaceWidth : 0;
}

void WzDocxRunTextLine::removeScript() {
    for (int64_t i = 0; i < runTextArray->count; ++i) {
        WzDocxRunText* run = runAt(runTextArray, i);
        run->rProperty.sz = std::floor(2 * run->ctmInfo.fontSize.height) / 2;
        run->rProperty.scrpit = WzDocx_Script_Baseline;
        run->ctmInfo.outlineY[2] = run->ctmInfo.outlineY[4];
    }
}

WzArray* WzDocxRunTextLine::FindBankSpaceRunTextArray(WzArray* runs) {
    WzArray* blanks = new WzArray();
    if (runs == nullptr) return blanks;
    for (int64_t i = 0; i < runs->count; ++i)
        if (runAt(runs, i)->isBankSpaceRunText()) blanks->addObject(runAt(runs, i));
    return blanks;
}

bool WzDocxRunTextLine::IsBankSpaceRunTextArray(WzArray* runs) {
    if (runs == nullptr) return true;
    for (int64_t i = 0; i < runs->count; ++i)
        if (!runAt(runs, i)->isBankSpaceRunText()) return false;
    return true;
}

WzArray* WzDocxRunTextLine::FindDuplicateRunTexts(WzArray* runs) {
    WzArray* duplicates = new WzArray();
    if (isEmpty(runs)) return duplicates;
    WzDocxRunText* first = runAt(runs, 0);
    duplicates->addObject(first);
    for (int64_t i = 1; i < runs->count; ++i)
        if (first->isDuplicateRunText(runAt(runs, i))) duplicates->addObject(runAt(runs, i));
    return duplicates;
}

bool WzDocxRunTextLine::IsAllScriptRunTextArray(WzArray* runs) {
    if (isEmpty(runs)) return false;
    WzDocx_RPr_Script script = runAt(runs, 0)->rProperty.scrpit;
    if (script == WzDocx_Script_Baseline) return false;
    for (int64_t i = 1; i < runs->count; ++i)
        if (runAt(runs, i)->rProperty.scrpit != script) return false;
    return true;
}

bool WzDocxRunTextLine::IsRunTextArrayPDFTextIndexContinuous(WzArray* runs) {
    if (isEmpty(runs)) return false;
    WzDocxRun::SortRunArrayByPDFScanIndex(runs);
    for (int64_t i = 1; i < runs->count; ++i) {
        WzDocxRunText* previous = runAt(runs, i - 1);
        if (runAt(runs, i)->textScanIndex != endOf(previous->textScanIndex, previous->textScanIndexCount))
            return false;
    }
    return true;
}

WzArray* WzDocxRunTextLine::SortRunTextArrayByIndex(WzArray* runs) {
    WzArray* sorted = new WzArray();
    if (runs == nullptr) return sorted;
    sorted->addObjectsFromArray(runs);
    WzDocxRun::SortRunArrayByPDFScanIndex(sorted);
    return sorted;
}

WzDocxRunText* WzDocxRunTextLine::FindNewScanRunText(WzArray* runs) {
    if (isEmpty(runs)) return nullptr;
    WzDocxRunText* found = runAt(runs, 0);
    for (int64_t i = 1; i < runs->count; ++i)
        if (runAt(runs, i)->pdfScanIndex < found->pdfScanIndex) found = runAt(runs, i);
    return found;
}

WzArray* WzDocxRunTextLine::FindLeft2RightMergeRunTextArray(WzArray* runs) {
    WzArray* group = new WzArray();
    if (isEmpty(runs)) return group;
    int64_t end = mergeGroupEnd(runs, 0);
    for (int64_t i = 0; i < end; ++i) group->addObject(runAt(runs, i));
    return group;
}

WzDocxRunText* WzDocxRunTextLine::MergeLeft2RightRunTextArray(WzArray* group) {
    if (isEmpty(group)) return nullptr;
    return mergeGroup(group, 0, group->count);
}

bool WzDocxRunTextLine::IsScriptLine(WzDocxRunTextLine* line) {
    return line != nullptr && IsAllScriptRunTextArray(line->runTextArray);
}

WzRect WzDocxRunTextLine::FrameOfLineArray(WzArray* lines) {
    if (isEmpty(lines)) return WzRectZero;
    WzRect frame = lineAt(lines, 0)->lineFrame;
    for (int64_t i = 1; i < lines->count; ++i) frame = WzRectUnion(frame, lineAt(lines, i)->lineFrame);
    return frame;
}

WzRect WzDocxRunTextLine::GetRunTextLineUnionFrame(WzArray* lines) { return FrameOfLineArray(lines); }

WzDocxRunTextLine* WzDocxRunTextLine::FindBottomRunTextLine(WzArray* lines) {
    if (isEmpty(lines)) return nullptr;
    WzDocxRunTextLine* found = lineAt(lines, 0);
    float bottom = found->lineFrame.origin.y + found->lineFrame.size.height;
    for (int64_t i = 1; i < lines->count; ++i) {
        WzDocxRunTextLine* line = lineAt(lines, i);
        float candidate = line->lineFrame.origin.y + line->lineFrame.size.height;
        if (candidate > bottom) {
            found = line;
            bottom = candidate;
        }
    }
    return found;
}

bool WzDocxRunTextLine::IsRunTextLineSameDistanceY(WzArray* lines) {
    if (isEmpty(lines)) return false;
    if (lines->count < 3) return true;
    float step = lineAt(lines, 1)->lineFrame.origin.y - lineAt(lines, 0)->lineFrame.origin.y;
    for (int64_t i = 1; i + 1 < lines->count; ++i) {
        float next = lineAt(lines, i + 1)->lineFrame.origin.y - lineAt(lines, i)->lineFrame.origin.y;
        if (!(std::fabs(next - step) <= 1.5f)) return false;
    }
    return true;
}

WzArray* WzDocxRunTextLine::SplitRunTextLineForContinuous(WzDocxRunTextLine* line) {
    WzArray* pieces = new WzArray();
    if (line == nullptr || isEmpty(line->runTextArray)) return pieces;
    if (line->runTextArray->count == 1) {
        WzDocxRunTextLine* whole = new WzDocxRunTextLine(line->runTextArray);
        pieces->addObject(whole);
        whole->release();
        return pieces;
    }

    // A piece starts at the first run not yet taken (in drawing order) and
    // grows by the first later run that continues its last run in text
    // order; the piece stays sorted and continuous, so one comparison with
    // its last run decides.  Runs not yet taken are found by text position.
    WzArray* sorted = SortRunTextArrayByIndex(line->runTextArray);
    const int64_t count = sorted->count;
    std::map<int64_t, std::set<int64_t>> waiting;
    for (int64_t i = 0; i < count; ++i) waiting[runAt(sorted, i)->textScanIndex].insert(i);
    std::vector<bool> taken(static_cast<size_t>(count), false);
    auto take = [&](int64_t i) {
        taken[static_cast<size_t>(i)] = true;
        auto slot = waiting.find(runAt(sorted, i)->textScanIndex);
        slot->second.erase(i);
        if (slot->second.empty()) waiting.erase(slot);
    };

    std::vector<std::vector<int64_t>> groups;
    for (int64_t start = 0; start < count; ++start) {
        if (taken[static_cast<size_t>(start)]) continue;
        std::vector<int64_t> group{start};
        take(start);
        int64_t last = start;
        for (;;) {
            WzDocxRunText* lastRun = runAt(sorted, last);
            auto slot = waiting.find(endOf(lastRun->textScanIndex, lastRun->textScanIndexCount));
            if (slot == waiting.end()) break;
            auto next = slot->second.upper_bound(last);
            if (next == slot->second.end()) break;
            last = *next;
            group.push_back(last);
            take(last);
        }
        groups.push_back(std::move(group));
    }

    for (const std::vector<int64_t>& group : groups) {
        WzArray* runs = new WzArray();
        for (int64_t i : group) runs->addObject(runAt(sorted, i));
        WzDocxRunTextLine* piece = new WzDocxRunTextLine(runs);
        runs->release();
        pieces->addObject(piece);
        piece->release();
    }
    sorted->release();
    pieces->sortUsingComparator(Comparator_SortRunTextLineByYBase);
    return pieces;
}

WzArray* WzDocxRunTextLine::SplitRunTextLineArrayContinuous(WzArray* lines) {
    WzArray* pieces = new WzArray();
    if (isEmpty(lines)) return pieces;
    if (lines->count == 1) {
        pieces->addObject(lineAt(lines, 0));
        return pieces;
    }
    for (int64_t i = 0; i < lines->count; ++i) {
        WzArray* split = SplitRunTextLineForContinuous(lineAt(lines, i));
        pieces->addObjectsFromArray(split);
        split->release();
    }
    pieces->sortUsingComparator(Comparator_SortRunTextLineByYBase);
    return pieces;
}
