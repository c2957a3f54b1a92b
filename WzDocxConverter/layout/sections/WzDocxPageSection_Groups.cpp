// The groups of paragraphs a section joins: each group's end is found by
// walking the column from its first paragraph while the next one continues
// it (its line ends where the group's lines end, or reads on from it) and
// nothing marks a paragraph of its own (a list item, a heading in bold
// after a sentence, a row of a grid or a formula, a line cut at its
// column's edge).
//
// Finding a group is linear in its size: what the width test needs of the
// group (its union, its length in ems and the extremes over neighbouring
// first lines) and the height sum grow with each paragraph, and the column is
// walked by position instead of copying what is left.
#include "WzDocxPageSection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxBidiText.h"
#include "WzDocxManager.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzPDFFontUtilities.h"
#include "WzPDFOptions.h"
#include "WzString.h"
#include "WzDocxParagraphJoinRules.h"
#include "WzDocxPage.h"

using namespace WzDocxParagraphJoinRules;

namespace {

// How near the page's right edge at least, and how far past its column's,
// a line's text must reach to count as cut there.
constexpr float kCutLineReach = 2.0f;

// A blank paragraph that would keep less than this of its line after giving
// room to the paragraph below gives it all.
constexpr float kLeastBlankLineLeft = 2.0f;

// ----- The width test, grown a paragraph at a time -----------------------------

// Whether the font a reader draws the run with is a fixed-pitch face:
// "Courier New" or "DejaVu Sans Mono" are, a "Sans" face named for its
// maker's code ("Source Sans Pro") is not.
bool isWrittenFixedPitch(const WzDocxRunText* run)
{
    std::string lower = run->rProperty.ascii.c_str();
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower.find("sans") != std::string::npos && lower.find("mono") == std::string::npos &&
        lower.find("code") == std::string::npos) {
        return false;
    }
    WzString* name = WzString::InitWithChars(run->rProperty.ascii.c_str());
    const bool fixed = WzPDFFontUtilities::isFixedWidthFontName(name);
    name->release();
    return fixed;
}

// Whether every text run of the line, blanks aside, is drawn in a
// fixed-pitch face: a listing's, a console's or a plain text file's line,
// which the page sets apart whatever its length (a listing's lines of one
// length end at one edge, and a long one reaches the column's).
bool isFixedPitchLine(const Line* line)
{
    const WzArray* runs = line != nullptr ? line->runTextArray : nullptr;
    bool any = false;
    for (int64_t i = 0; runs != nullptr && i < runs->count; ++i) {
        auto* run = WzCast<WzDocxRunText>(runs->objects[i]);
        if (run == nullptr || run->isBankSpaceRunText()) {
            continue;
        }
        if (!isWrittenFixedPitch(run)) {
            return false;
        }
        any = true;
    }
    return any;
}

// The blank that would stand between the line's last word and a word
// after it: its last text run's blank, else a quarter of its height.
float blankAfter(const Line* line)
{
    const WzArray* runs = line->runTextArray;
    for (int64_t i = runs != nullptr ? runs->count - 1 : -1; i >= 0; --i) {
        auto* run = WzCast<WzDocxRunText>(runs->objects[i]);
        if (run != nullptr && !run->isBankSpaceRunText()) {
            if (run->standardSpaceWidth > 0 && std::isfinite(run->standardSpaceWidth)) {
                return run->standardSpaceWidth;
            }
            break;
        }
    }
    return 0.25f * line->lineFrame.size.height;
}

// How near the right edge of a group its lines end to share it.
constexpr float kSharedEdge = 0.5f;

// What canBeExtendWidth needs of a group.  Each neighbour test compares one
// value of a pair of neighbours with the group's union; the union only grows,
// so a pair that failed fails for good and the extreme value over the pairs
// decides.
struct WidthState {
    bool empty = true;
    WzRect unionFrame = WzRectZero;
    double ems = 0;
    Line* lastFirstLine = nullptr;  // of the last paragraph added
    int64_t count = 0;
    float maxRightStart = -std::numeric_limits<float>::infinity();  // Lp.x − w, from the third paragraph
    float minCenterWidth = std::numeric_limits<float>::infinity();  // Lp.width + w
    float minLeftEnd = std::numeric_limits<float>::infinity();      // Lp.right + w
    float columnRight = -std::numeric_limits<float>::infinity();   // flowEdgeOf the column
    // Lines Lp whose next line's first word, with a blank before it, would
    // have fitted before the column's edge with a point to spare: how many,
    // and the leftmost of their right edges.
    int64_t shortLines = 0;
    float shortRightMin = std::numeric_limits<float>::infinity();

    void add(Paragraph* p) { add(p, p->firstWordWidth); }

    // `firstWord`: the width of the word the paragraph's first line begins
    // with as it is read.
    void add(Paragraph* p, float firstWord)
    {
        const WzRect f = p->contentFrame;
        unionFrame = empty ? f : WzRectUnion(unionFrame, f);
        empty = false;
        // A paragraph without content height has no length in ems.
        const double ratio = static_cast<double>(f.size.width) / f.size.height;
        if (f.size.height > 0 && std::isfinite(ratio)) {
            ems += ratio;
        }
        if (count > 0 && lastFirstLine) {
            const WzRect lp = lastFirstLine->lineFrame;
            const float w = firstWord;
            if (count >= 2) {
                maxRightStart = std::max(maxRightStart, lp.origin.x - w);
            }
            minCenterWidth = std::min(minCenterWidth, lp.size.width + w);
            minLeftEnd = std::min(minLeftEnd, rightOf(lp) + w);
            if (rightOf(lp) + blankAfter(lastFirstLine) + w < columnRight - 1) {
                ++shortLines;
                shortRightMin = std::min(shortRightMin, rightOf(lp));
            }
        }
        lastFirstLine = p->firstRunTextLine();
        ++count;
    }

    bool holds(WzDocx_PPr_JC jc) const
    {
        if (ems < 3 || unionFrame.size.width < 15) {
            return false;
        }
        switch (jc) {
        case WzDocx_PPr_JC_Right:
            return !(maxRightStart > unionFrame.origin.x - 0.5f);
        case WzDocx_PPr_JC_Center:
            return !(minCenterWidth < unionFrame.size.width + 0.5f);
        case WzDocx_PPr_JC_Left:
        case WzDocx_PPr_JC_Both:
        case WzDocx_PPr_JC_Distribute:
            // Lines ending short of the column flow on where they all end
            // at the group's right edge: justified text set narrower than
            // the column the page's widest text makes.
            return !(minLeftEnd - rightOf(unionFrame) < 1) &&
                   (shortLines == 0 || !(shortRightMin < rightOf(unionFrame) - kSharedEdge));
        default:
            return true;
        }
    }
};

WzArray* rangeOf(WzArray* array, int64_t start, int64_t end)
{
    WzArray* out = new WzArray();
    for (int64_t i = start; i < end; ++i) {
        out->addObject(array->objectAtIndex(static_cast<int>(i)));
    }
    return out;
}

// Whether a line runs out of its column: it ends within its height of the
// page's right edge (`pageRight`; the glyphs past the edge are gone, so the
// PDF cut it there, as it cuts a code line at its frame) or passes its
// column's right edge.  Such a line was not wrapped: it stays a line of its
// own, and the next line does not continue it.
bool runsOutOfColumn(const Line* line, const Paragraph* paragraph, float pageRight)
{
    const float right = rightOf(line->lineFrame);
    const float reach = std::max(kCutLineReach, line->lineFrame.size.height);
    return right > pageRight - reach || right > rightOf(paragraph->columnFrame) + kCutLineReach;
}

// The right edge that the lines of a column's paragraphs flow up to: where
// its widest line ends, within its column. A line flows on into the next
// only when the next one's first word would not have fitted before that
// edge; lines cut at the page's or the column's edge set none. Measured
// against the group's own widest line instead, a code listing's or a column
// of formulas' lines, each ending short of the prose around them, seemed
// full and were joined and rewrapped. A cell's lines
// keep the group's own width (-infinity): a cell's text wraps at its own
// width whatever its neighbours' lines do.
float flowEdgeOf(WzArray* paragraphs, bool inCell, float pageRight)
{
    float edge = -std::numeric_limits<float>::infinity();
    if (inCell || paragraphs == nullptr) {
        return edge;
    }
    float columnRight = std::numeric_limits<float>::infinity();
    for (int64_t i = 0; i < paragraphs->count; ++i) {
        const Paragraph* p = paragraphAt(paragraphs, i);
        if (p->columnFrame.size.width > 0) {
            columnRight = std::min(columnRight, rightOf(p->columnFrame));
        }
        for (int64_t j = 0; p->lineArray != nullptr && j < p->lineArray->count; ++j) {
            const Line* line = static_cast<const Line*>(p->lineArray->objects[j]);
            const float right = rightOf(line->lineFrame);
            if (std::isfinite(right) && !runsOutOfColumn(line, p, pageRight)) {
                edge = std::max(edge, right);
            }
        }
    }
    return std::min(edge, columnRight);
}

// Whether the text begins with a list item's bullet or number: a bullet
// mark (one of those that keep a line from continuing the one above, or a
// letter o, hyphen or asterisk before a blank) or a list number.
bool beginsListItem(const char* text)
{
    const std::string first = firstCharacter(text);
    if (first.empty()) {
        return false;
    }
    if (first == "o" || first == "-" || first == "*") {
        return text[1] == ' ';
    }
    return (first.size() > 1 && !mayContinue(first.c_str())) || first == "\xEF\x81\xAC" ||
           first == "\xEF\x81\xB6" || startsWithListNumber(text);
}

// The last line of a paragraph: the line right above the next paragraph.
Line* lastLineOf(Paragraph* p)
{
    Line* last = p->lineArray->count > 0 ? static_cast<Line*>(p->lineArray->lastObject()) : nullptr;
    return last != nullptr ? last : p->firstRunTextLine();
}

// Whether `below` is set in from the line `above` as a paragraph's first line
// is (by half a line height at least, by less than 0.3 of the section's
// width) while `above` ended short of where `below` runs to: a paragraph's
// last line and the next one's first.  Joined, the indent became spacing on
// the blank at the line's end, which a word processor does not lay out
// there: the line started at the left edge, with room for more words than
// the page's, and the paragraph wrapped anew.  Centred lines set in from the
// line above also end before it, a hanging indent's first line runs on to
// the right edge, and the first line of a list item, its bullet or number
// standing out left of the item's other lines, may end short where the next
// word did not fit.
bool startsIndentedAfterShortLine(const Line* above, const Line* below, float sectionWidth)
{
    if (above == nullptr || below == nullptr) {
        return false;
    }
    if (beginsListItem(bytesOf(above->lineText))) {
        return false;
    }
    const float h = above->lineFrame.size.height;
    const float indent = below->lineFrame.origin.x - above->lineFrame.origin.x;
    const bool indented = indent >= 0.5f * h && indent < 0.3f * sectionWidth;
    return indented && rightOf(above->lineFrame) < rightOf(below->lineFrame) - 0.5f * h;
}

// Whether the line's text runs, blanks aside, are all bold (`bold`) or
// all not; false for a line without such runs.
bool isAllOfWeight(const Line* line, bool bold)
{
    const WzArray* runs = line->runTextArray;
    bool any = false;
    for (int64_t i = 0; runs != nullptr && i < runs->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(runs->objects[i]);
        if (run->isBankSpaceRunText()) {
            continue;
        }
        if (run->rProperty.bold != bold) {
            return false;
        }
        any = true;
    }
    return any;
}

// Whether the text ends a sentence: a full stop (also the ideographic and
// the fullwidth one), an exclamation or a question mark, blanks after it
// aside.
bool endsSentence(const char* text)
{
    std::string s(text);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.pop_back();
    }
    const std::string last = lastCharacter(s.c_str());
    return last == "." || last == "!" || last == "?" || last == "\xE3\x80\x82" || last == "\xEF\xBC\x8E" ||
           last == "\xEF\xBC\x81" || last == "\xEF\xBC\x9F";
}

// Whether `below`, bold throughout, follows a plain line `above` that ends a
// sentence: a run-in heading under the last line of a paragraph, which
// starts a paragraph of its own even where that line reached the column's
// edge (joined, a word processor wraps the paragraph at its own places and
// the heading runs on after the full stop).
bool startsBoldAfterSentence(const Line* above, const Line* below)
{
    return above != nullptr && below != nullptr && endsSentence(bytesOf(above->lineText)) &&
           isAllOfWeight(above, false) && isAllOfWeight(below, true);
}

// Whether `line`, set in as far as the line `above` that ends a sentence,
// stands over `below`, the next line at the same pitch, which starts left
// of both by an indent: a paragraph of one line, set in as a first line
// is, over the first line of the next paragraph. Joined, the two first
// lines made a paragraph of their own (set right, both ending at the
// column's edge) and the line below began the next one as if indented.
bool startsParagraphUnderOneLine(const Line* above, const Line* line, const Line* below, float sectionWidth)
{
    if (above == nullptr || line == nullptr || below == nullptr || !endsSentence(bytesOf(above->lineText)) ||
        beginsListItem(bytesOf(below->lineText))) {
        return false;
    }
    const float h = line->lineFrame.size.height;
    const float indent = line->lineFrame.origin.x - below->lineFrame.origin.x;
    const float pitch = line->yBase - above->yBase;
    return std::fabs(line->lineFrame.origin.x - above->lineFrame.origin.x) <= 1 && indent >= 0.5f * h &&
           indent < 0.3f * sectionWidth && std::fabs(below->lineFrame.size.height - h) <= 0.2f * h && pitch > 0 &&
           std::fabs(below->yBase - line->yBase - pitch) <= 2;
}

// Whether the line `above` of a table cell ends a sentence short of the
// cell (`paragraph`'s column) by more than the first word of the next
// paragraph `next` and a line height (a blank and the cell's inside
// margin): a word processor would have set that word on the line had the
// text gone on, so the sentence ended its paragraph there.  Joined, the
// next line's words moved up after the full stop.  A page's column is
// taken from its text and may be wider than where its lines end.
bool endsSentenceShortInCell(const Line* above, const Paragraph* paragraph, const Paragraph* next)
{
    if (above == nullptr || !endsSentence(bytesOf(above->lineText)) || !(paragraph->columnFrame.size.width > 0)) {
        return false;
    }
    const float room = rightOf(paragraph->columnFrame) - rightOf(above->lineFrame);
    return room > next->firstWordWidth + above->lineFrame.size.height;
}

// Whether the line of paragraph `at` of `column` has a line of the same
// height under it closer than `pitch` by more than two points.
bool continuesAtCloserPitch(WzArray* column, int64_t at, float pitch)
{
    if (at + 1 >= column->count) {
        return false;
    }
    const Line* line = paragraphAt(column, at)->firstRunTextLine();
    const Line* next = paragraphAt(column, at + 1)->firstRunTextLine();
    if (line == nullptr || next == nullptr || next->lineText == nullptr || next->lineText->length() <= 1) {
        return false;
    }
    const float h = line->lineFrame.size.height;
    const float below = next->yBase - line->yBase;
    return std::fabs(next->lineFrame.size.height - h) <= 0.2f * h && below > 0 && pitch - below > 2;
}

// The share of the section's width past which a second line starting right
// of its first is no hanging indent a label leaves (those are a few letters).
constexpr float kFarHanging = 0.25f;

// How many times its lines' height two base lines of one paragraph lie
// apart at most: double-spaced text sets its lines closer than this.
constexpr float kLoosestLinePitch = 2.5f;

// Whether the line of paragraph `at` of `column` stands under the last line
// of the paragraph above, of the same height, closer than `pitch` by more
// than two points: the last line of a paragraph set left (a note's second
// line) whose middle falls by chance under the middle of a short centred
// line further below (the page's folio). Centred as one paragraph, the
// line moved off its left edge and down to the folio's pitch.
bool continuesAboveAtCloserPitch(WzArray* column, int64_t at, float pitch)
{
    if (at < 1) {
        return false;
    }
    const Line* above = lastLineOf(paragraphAt(column, at - 1));
    const Line* line = paragraphAt(column, at)->firstRunTextLine();
    if (above == nullptr || line == nullptr) {
        return false;
    }
    const float h = line->lineFrame.size.height;
    const float gap = line->yBase - above->yBase;
    return std::fabs(above->lineFrame.size.height - h) <= 0.2f * h && gap > 0 && pitch - gap > 2;
}

// Whether a line under a mainly right-to-left line is read from the right
// with it although it holds no letter of its own, only figures: its text is
// then taken in reading order, and the full stop drawn first (".2024") is no
// leader or bullet that starts a paragraph of its own.
bool isReadFromRightUnder(const Line* above, const Line* line)
{
    return WzDocxBidiText::IsFiguresWrappedFromRightToLeft(bytesOf(line->lineText), bytesOf(above->lineText));
}

// The width of the word a line read from the right begins with: from the
// line's right edge to the blank before its last word as drawn.
float rightmostWordWidth(const Line* line)
{
    const float right = rightOf(line->lineFrame);
    float left = right;
    const WzArray* runs = line->runTextArray;
    for (int64_t i = runs != nullptr ? runs->count - 1 : -1; i >= 0; --i) {
        auto* run = WzCast<WzDocxRunText>(runs->objects[i]);
        if (run == nullptr) {
            continue;
        }
        if (run->isBankSpaceRunText()) {
            break;
        }
        left = std::min(left, run->ctmInfo.frame.origin.x);
    }
    return right - left;
}

// Whether a small picture stands just left of the line's text, level with
// it: a list's picture bullet, which begins an item of its own.
bool startsBesidePicture(const Line* line, const std::vector<WzRect>& pictures)
{
    const WzRect frame = line->lineFrame;
    const float h = frame.size.height;
    for (const WzRect& picture : pictures) {
        const float right = rightOf(picture);
        const float middle = picture.origin.y + 0.5f * picture.size.height;
        if (picture.size.width <= 1.5f * h && picture.size.height <= 1.5f * h && right <= frame.origin.x + 0.5f &&
            right >= frame.origin.x - 2 * h && middle >= frame.origin.y && middle <= frame.origin.y + h) {
            return true;
        }
    }
    return false;
}

// The end of the group that starts at `start` of `column`; its alignment in
// `*jc` when it holds more than one paragraph. `pictures`: the frames of
// the page's pictures.
int64_t findGroupEnd(WzArray* column, int64_t start, float sectionWidth, float pageRight, bool inCell,
                     float flowEdge, const std::vector<WzRect>& pictures, WzDocx_PPr_JC* jcOut)
{
    const int64_t n = column->count;
    if (n - start < 2) {
        return n;
    }
    Paragraph* p0 = paragraphAt(column, start);
    Line* l0 = p0->firstRunTextLine();
    if (!l0) {
        return start + 1;
    }
    const char* t0 = bytesOf(l0->lineText);
    if (!l0->lineText || l0->lineText->length() <= 1 || hasLeader(t0) || endsWithColon(t0) || hasWideGap(l0)) {
        return start + 1;
    }
    // The last row of a grid joins no text below it either.
    if (start > 0) {
        const Line* above = paragraphAt(column, start - 1)->firstRunTextLine();
        if (above != nullptr && areGridRows(above, l0)) {
            return start + 1;
        }
    }

    WzDocx_PPr_JC jc = p0->pProperty.jc;
    Line* lp = l0;
    Paragraph* pp = p0;
    float pitch = 0;
    double heights = paragraphHeight(p0);
    WidthState width;
    width.columnRight = flowEdge;
    width.add(p0);
    int64_t end = start + 1;
    for (int64_t at = start + 1; at < n; ++at) {
        const int64_t i = at - start;
        if (runsOutOfColumn(lp, pp, pageRight)) {
            break;
        }
        Paragraph* q = paragraphAt(column, at);
        Line* lq = q->firstRunTextLine();
        if (!lq || !lq->lineText || lq->lineText->length() <= 1 || endsWithEntryPage(bytesOf(lp->lineText))) {
            break;
        }
        const bool fromRight = isReadFromRightUnder(lp, lq);
        const std::string read = fromRight ? WzDocxBidiText::ReadingOrder(bytesOf(lq->lineText), true)
                                           : std::string(bytesOf(lq->lineText));
        const char* t = read.c_str();
        const float firstWord = fromRight ? rightmostWordWidth(lq) : q->firstWordWidth;
        if (!mayContinue(t) || hasWideGap(lq) || !pp->isHaveSameFontNameParagraph(q) || areGridRows(lp, lq) ||
            areAlignedFormulaRows(lp, lq) ||
            areSetAlike(lp, lq) || startsMarkedItem(lp, lq) || endsEntryBefore(lp, lq, flowEdge) ||
            startsBesidePicture(lq, pictures)) {
            break;
        }
        // Lines in a fixed-pitch face are each a line of their own.
        if (isFixedPitchLine(lp) || isFixedPitchLine(lq)) {
            break;
        }
        // Nor does the first row of a grid join the text above it (a
        // column's heading over its figures).
        if (at + 1 < n) {
            const Line* next = paragraphAt(column, at + 1)->firstRunTextLine();
            if (next != nullptr && areGridRows(lq, next)) {
                break;
            }
        }
        // A list item's number begins the next item where it stands out
        // left of the line above (under an item's indented lines), or where
        // the line above ended short of its column by more than the number:
        // a number that only wrapped onto the line reads on.
        if (startsWithListNumber(t) &&
            (lq->lineFrame.origin.x < lp->lineFrame.origin.x - 1 ||
             rightOf(lp->lineFrame) + firstWord < rightOf(pp->columnFrame) - 1)) {
            break;
        }
        const float hp = lp->lineFrame.size.height;
        if (i == 1) {
            // The line under this one, in its paragraph or the next.
            const Line* below = q->lineArray->count > 1 ? static_cast<const Line*>(q->lineArray->objects[1])
                                : at + 1 < n            ? paragraphAt(column, at + 1)->firstRunTextLine()
                                                        : nullptr;
            if (startsParagraphUnderOneLine(lastLineOf(pp), lq, below, sectionWidth)) {
                break;
            }
        }
        if (startsIndentedAfterShortLine(lastLineOf(pp), lq, sectionWidth) ||
            startsBoldAfterSentence(lastLineOf(pp), lq) ||
            (inCell && endsSentenceShortInCell(lastLineOf(pp), pp, q))) {
            break;
        }
        if (!(std::fabs(lq->lineFrame.size.height - hp) <= 0.2f * hp)) {
            break;
        }
        const float d = std::fabs(lq->yBase - lp->yBase);
        // Lines further apart than that are no lines of one paragraph:
        // labels of a diagram stacked in boxes of their own, a title over
        // its date, a folio under a footnote's last line.
        if (d > kLoosestLinePitch * std::max(hp, lq->lineFrame.size.height)) {
            break;
        }
        if (i == 1) {
            // A second line further below the first than the pitch of the
            // lines under it, by more than later lines may differ, is the
            // first line of the paragraph below (a line of a heading or a
            // note over a paragraph, a blank line between): the group would
            // end under it anyway, leaving that paragraph without its first
            // line.
            if (continuesAtCloserPitch(column, at, d)) {
                break;
            }
            pitch = d;
        } else if (!(std::fabs(d - pitch) <= 2)) {
            break;
        }
        const double withQ = heights + paragraphHeight(q);
        if (pitch > 0 && !(withQ - static_cast<double>(i + 1) * pitch > std::min(-pitch / 5, -1.0f))) {
            break;
        }
        // The alignment the group would have with this paragraph: kept
        // only when the paragraph joins, so a group that stops here keeps
        // the alignment of the lines it holds (a third line centred under
        // the second does not centre a first line that is not).
        WzDocx_PPr_JC grownJc = jc;
        if (i == 1 || i == 2) {
            WzArray* candidate = rangeOf(column, start, at + 1);
            grownJc = i == 1 ? WzDocxPageSection::Recognize2LineTextAlignForMerger(candidate)
                             : WzDocxPageSection::Recognize3LineTextAlignForMerger(candidate);
            candidate->release();
        }
        // So is one whose middle does not, set left as a paragraph with its
        // second line hanging far right of its first (the folio taken for
        // a wrapped word): the line dropped to the folio's pitch the same.
        const bool hangsFarRight =
            (grownJc == WzDocx_PPr_JC_Left || grownJc == WzDocx_PPr_JC_Both) &&
            lq->lineFrame.origin.x - lp->lineFrame.origin.x > kFarHanging * sectionWidth;
        if (i == 1 && (grownJc == WzDocx_PPr_JC_Center || hangsFarRight) && continuesAboveAtCloserPitch(column, start, d)) {
            break;
        }
        WidthState grown = width;
        grown.add(q, firstWord);
        if (!grown.holds(grownJc)) {
            break;
        }
        const WzRect a = lp->lineFrame;
        const WzRect b = lq->lineFrame;
        bool edges = true;
        switch (grownJc) {
        case WzDocx_PPr_JC_Right:
            edges = rightOf(a) - rightOf(b) <= 1 && (i == 1 || rightOf(b) - rightOf(a) <= 1);
            break;
        case WzDocx_PPr_JC_Center:
            edges = std::fabs(middleOf(a) - middleOf(b)) <= 1;
            break;
        case WzDocx_PPr_JC_Left:
        case WzDocx_PPr_JC_Both:
        case WzDocx_PPr_JC_Distribute:
            edges = i == 1 ? a.origin.x - b.origin.x <= 0.3f * sectionWidth
                           : std::fabs(a.origin.x - b.origin.x) <= 1;
            break;
        default:
            break;
        }
        if (!edges) {
            break;
        }
        jc = grownJc;
        width = grown;
        heights = withQ;
        lp = lq;
        pp = q;
        end = at + 1;
        if (endsWithColon(t)) {
            break;
        }
    }
    // Two lines ending at one right edge short of the column share it by
    // chance as much as by justification (a code line over a shorter one):
    // only a third line ending there too shows the lines flow.
    if (end - start == 2 && width.shortLines > 0) {
        end = start + 1;
    }
    if (end - start > 1) {
        *jcOut = jc;
    }
    return end;
}

}  // namespace

// ----- B. Groups -----------------------------------------------------------------

void WzDocxPageSection::takeRoomFromBlankAbove(WzDocxParagraph* paragraph, WzDocxParagraph* above)
{
    // The gap above a paragraph's first line went to blank paragraphs where
    // it was wide: the lines under them, each written as high as their
    // pitch, found no room above for the first one's growth and were set
    // closer, the paragraph's last line a point or more higher than the
    // page has it. The blank right above gives what they need; the rest of
    // a blank of about a point would be left out, so it gives all.
    if (paragraph == nullptr || above == nullptr || above == paragraph || above->lineArray->count > 0 ||
        above->writeRunArray->count > 0 || above->sectProperty.visible) {
        return;
    }
    const float need = paragraph->pitchShortfall();
    const float line = above->pProperty.spacing.line;
    if (!(need > 0) || !(line > 0)) {
        return;
    }
    const float room = line - need < kLeastBlankLineLeft ? line : need;
    above->setBlankParagraphSpaceLine(line - room);
    paragraph->takeRoomAbove(room);
}

int64_t WzDocxPageSection::RunCountOfParagraph(WzDocxParagraph* paragraph)
{
    int64_t runs = 0;
    if (paragraph && paragraph->lineArray) {
        for (int64_t i = 0; i < paragraph->lineArray->count; ++i) {
            const Line* line = static_cast<Line*>(paragraph->lineArray->objectAtIndex(static_cast<int>(i)));
            runs += line->runTextArray ? line->runTextArray->count : 0;
        }
    }
    return runs;
}

WzArray* WzDocxPageSection::mergeParagraphsIfNeed(WzArray* column)
{
    WzArray* result = new WzArray();
    if (!column) {
        return result;
    }
    const bool inCell = sectionArea == WzDocx_SectionArea_TableCell;
    const float flowEdge = flowEdgeOf(column, inCell, sectProperty.pgSz.width);
    const std::vector<WzRect> pictures = page != nullptr ? page->pictureFrames() : std::vector<WzRect>();
    for (int64_t start = 0; start < column->count;) {
        WzDocx_PPr_JC jc = WzDocx_PPr_JC_Left;
        const int64_t end = findGroupEnd(column, start, sectionFrame.size.width, sectProperty.pgSz.width, inCell,
                                         flowEdge, pictures, &jc);
        // A word processor lays out a paragraph in time that grows with the
        // square of its runs (each word and each gap with a spacing of its
        // own is one): a page-long justified paragraph of 20,000 runs took
        // a minute to open.  A group past kMaxParagraphRuns is joined in
        // pieces of whole lines, each a paragraph of the group's alignment;
        // only the last line of each piece is then not stretched.
        for (int64_t from = start; from < end;) {
            int64_t to = from + 1;
            for (int64_t runs = RunCountOfParagraph(paragraphAt(column, from)); to < end; ++to) {
                runs += RunCountOfParagraph(paragraphAt(column, to));
                if (runs > kMaxParagraphRuns) {
                    break;
                }
            }
            WzArray* group = rangeOf(column, from, to);
            Paragraph* paragraph = mergeParagraphs(group, jc);
            group->release();
            takeRoomFromBlankAbove(paragraph, result->count > 0 ? paragraphAt(result, result->count - 1) : nullptr);
            result->addObject(paragraph);
            paragraph->release();
            from = to;
        }
        start = end;
    }
    LeftAlignLinesSetInAsParagraphs(result);
    return result;
}

void WzDocxPageSection::LeftAlignLinesSetInAsParagraphs(WzArray* paragraphs)
{
    if (!paragraphs) {
        return;
    }
    // Where paragraphs of several lines, set flush left or justified, begin.
    std::vector<float> starts;
    for (int64_t i = 0; i < paragraphs->count; ++i) {
        Paragraph* p = paragraphAt(paragraphs, i);
        const WzDocx_PPr_JC jc = p->pProperty.jc;
        Line* first = p->firstRunTextLine();
        if (first && p->lineArray->count >= 2 && (jc == WzDocx_PPr_JC_Left || jc == WzDocx_PPr_JC_Both)) {
            starts.push_back(first->lineFrame.origin.x);
        }
    }
    for (int64_t i = 0; i < paragraphs->count && !starts.empty(); ++i) {
        Paragraph* p = paragraphAt(paragraphs, i);
        Line* line = p->firstRunTextLine();
        if (!line || p->lineArray->count != 1 || p->pProperty.jc != WzDocx_PPr_JC_Right || p->rightToLeft) {
            continue;
        }
        const WzRect frame = line->lineFrame;
        const WzRect column = p->columnFrame;
        const float indent = frame.origin.x - column.origin.x;
        if (!(indent > 1) || frame.origin.x > column.origin.x + 0.5f * column.size.width) {
            continue;
        }
        if (std::any_of(starts.begin(), starts.end(), [&](float x) { return std::fabs(x - frame.origin.x) < 1; })) {
            p->pProperty.jc = WzDocx_PPr_JC_Left;
        }
    }
}

WzArray* WzDocxPageSection::findMergeParagraphs(WzArray* paragraphs, WzDocx_PPr_JC* jc)
{
    if (!paragraphs) {
        return new WzArray();
    }
    WzDocx_PPr_JC found = jc ? *jc : WzDocx_PPr_JC_Left;
    const bool inCell = sectionArea == WzDocx_SectionArea_TableCell;
    const std::vector<WzRect> pictures = page != nullptr ? page->pictureFrames() : std::vector<WzRect>();
    const int64_t end = findGroupEnd(paragraphs, 0, sectionFrame.size.width, sectProperty.pgSz.width, inCell,
                                     flowEdgeOf(paragraphs, inCell, sectProperty.pgSz.width), pictures, &found);
    if (jc) {
        *jc = found;
    }
    return rangeOf(paragraphs, 0, end);
}

bool WzDocxPageSection::canBeExtendWidth(WzArray* paragraphs, WzDocx_PPr_JC jc)
{
    if (!paragraphs) {
        return false;
    }
    WidthState width;
    if (paragraphs->count > 0) {
        width.columnRight =
            flowEdgeOf(paragraphs, sectionArea == WzDocx_SectionArea_TableCell, sectProperty.pgSz.width);
    }
    for (int64_t i = 0; i < paragraphs->count; ++i) {
        width.add(paragraphAt(paragraphs, i));
    }
    return width.holds(jc);
}
