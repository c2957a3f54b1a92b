// The paragraphs of a section tidied once they exist: line heights that add
// up in twips, the space between neighbours on one side, blank paragraphs
// folded into the space above them, and paragraphs that continue one
// another joined with the alignment and indents their lines show.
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

using namespace WzDocxParagraphJoinRules;

namespace {

// How far right of its column's left edge, in line heights, the first line
// of a hanging indent may begin.
constexpr float kHangingFirstLineReach = 0.2f;

// The room a ragged paragraph leaves after its widest line (trailing blank
// included), so that a reader setting its lines a little wider than measured
// does not wrap them sooner.
constexpr float kRaggedRoom = 3.0f;

// The width of the first line of `p` up to and including a hyphen in its
// first word, where a reader may break the line ("-b" of a list of
// options breaks after its hyphen); 0 when its first word holds none.
float widthToFirstHyphen(Paragraph* p)
{
    Line* line = p->firstRunTextLine();
    if (line == nullptr || line->lineText == nullptr) return 0;
    const char* text = line->lineText->UTF8String();
    const size_t length = static_cast<size_t>(std::max<int64_t>(0, line->lineText->byteLength()));
    const size_t end = std::strcspn(text, " \t-");
    if (end >= length || text[end] != '-') return 0;
    WzString* piece = new WzString(static_cast<int64_t>(end + 1), text);
    const float width = line->getTextWidth(piece);
    piece->release();
    return std::isfinite(width) && width > 0 ? width : 0;
}

// Whether more than half the characters of some line are in runs of a font
// standing in for the page's at the page's widths.  A reader may set such
// text wider than measured here by more than a line can be set tighter; a
// symbol or a letter of a formula among the text's own font is too little
// of a line to push its last word down.
bool isMostlySpacedToPageWidth(WzArray* lines)
{
    for (int64_t i = 0; i < lines->count; ++i) {
        WzArray* runs = static_cast<Line*>(lines->objectAtIndex(static_cast<int>(i)))->runTextArray;
        size_t all = 0;
        size_t standingIn = 0;
        for (int64_t j = 0; runs != nullptr && j < runs->count; ++j) {
            auto* run = WzCast<WzDocxRunText>(runs->objectAtIndex(static_cast<int>(j)));
            if (run == nullptr || run->text == nullptr) {
                continue;
            }
            const size_t n = static_cast<size_t>(run->text->length());
            all += n;
            if (run->spacedToPageWidth) {
                standingIn += n;
            }
        }
        if (2 * standingIn > all) {
            return true;
        }
    }
    return false;
}

bool near1(float a, float b)
{
    return std::fabs(a - b) < 1;
}

// The most characters of a label that leads a list item or a reference.
constexpr int64_t kLongestLabel = 5;

// Whether `line` begins with a label of a few characters and its next word
// starts within a point of `x`: the text of a list item or a reference over
// its next line, set in by a hanging indent.
bool hangsUnderTextAfterLabel(const Line* line, float x)
{
    const WzArray* runs = line->runTextArray;
    if (runs == nullptr || runs->count < 2) {
        return false;
    }
    auto* label = WzCast<WzDocxRunText>(runs->objects[0]);
    auto* text = WzCast<WzDocxRunText>(runs->objects[1]);
    if (label == nullptr || text == nullptr || label->text == nullptr || text->text == nullptr ||
        label->text->length() > kLongestLabel || label->isBankSpaceRunText() || text->startsWithBlank) {
        return false;
    }
    return near1(text->ctmInfo.xLeft, x);
}
}  // namespace

// ----- A. The pass -------------------------------------------------------------

void WzDocxPageSection::optimizeParagraphs()
{
    fixErrorHeightSpacingInParagraphs(headBlankParagraphArray);
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        fixErrorHeightSpacingInParagraphs(static_cast<WzArray*>(columParagraphArray->objectAtIndex(static_cast<int>(c))));
    }

    WzArray* spaced = new WzArray();
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        WzArray* column = static_cast<WzArray*>(columParagraphArray->objectAtIndex(static_cast<int>(c)));
        WzArray* kept = new WzArray();
        Paragraph* a = column->count > 0 ? paragraphAt(column, 0) : nullptr;
        if (a) {
            kept->addObject(a);
        }
        for (int64_t i = 1; i < column->count; ++i) {
            Paragraph* b = paragraphAt(column, i);
            kept->addObject(b);
            const bool aBlank = IsParagraphWithoutText(a);
            const bool bBlank = IsParagraphWithoutText(b);
            if (aBlank) {
                a = b;
                continue;
            }
            if (bBlank) {
                Line* first = a->firstRunTextLine();
                const float after = a->pProperty.spacing.after;
                if (first && first->lineFrame.size.height > after) {
                    const float h = first->lineFrame.size.height;
                    if (b->pProperty.spacing.line - 8 > h) {
                        a->setSpaceLineAfter(h);
                        b->setBlankParagraphSpaceLine(b->pProperty.spacing.line - (h - after));
                    } else {
                        a->setSpaceLineAfter(after + b->pProperty.spacing.before + b->pProperty.spacing.line +
                                             b->pProperty.spacing.after);
                        kept->removeLastObject();
                        continue;  // A stays the paragraph above the next one
                    }
                }
                a = b;
                continue;
            }
            const float s = a->pProperty.spacing.after + b->pProperty.spacing.before;
            if (s > 0) {
                a->setSpaceLineAfter(0);
                a->yAfter = 0;
                b->setSpaceLineBefore(s);
                b->yBefore = s;
            }
            a = b;
        }
        spaced->addObject(kept);
        kept->release();
    }
    columParagraphArray->release();
    columParagraphArray = spaced;

    const WzPDFOptions* options = WzDocxManager::SharedInstance()->options;
    if (!options || !options->docxOptions || !options->docxOptions->mergeParagraphs) {
        return;
    }
    // The section's own spelling of the words it holds tells a compound
    // broken at its hyphen from a word broken between syllables.
    speltWords.clear();
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        WzArray* column = static_cast<WzArray*>(columParagraphArray->objectAtIndex(static_cast<int>(c)));
        for (int64_t i = 0; column && i < column->count; ++i) {
            WzArray* lines = paragraphAt(column, i)->lineArray;
            for (int64_t k = 0; lines && k < lines->count; ++k) {
                countSpeltWords(bytesOf(static_cast<Line*>(lines->objectAtIndex(static_cast<int>(k)))->lineText),
                                speltWords);
            }
        }
    }
    WzArray* merged = new WzArray();
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        WzArray* column = mergeParagraphsIfNeed(
            static_cast<WzArray*>(columParagraphArray->objectAtIndex(static_cast<int>(c))));
        merged->addObject(column);
        column->release();
    }
    columParagraphArray->release();
    columParagraphArray = merged;
}

void WzDocxPageSection::fixErrorHeightSpacingInParagraphs(WzArray* paragraphs)
{
    if (!paragraphs || paragraphs->count < 2) {
        return;
    }
    double s = 0;
    double t = 0;
    for (int64_t i = 0; i < paragraphs->count; ++i) {
        const float line = paragraphAt(paragraphs, i)->pProperty.spacing.line;
        s += line;
        t += std::round(line * 20.0f);
    }
    Paragraph* last = paragraphAt(paragraphs, paragraphs->count - 1);
    const double fixed = last->pProperty.spacing.line + (s - t / 20);
    if (std::isfinite(fixed)) {
        last->setSpaceLine(static_cast<float>(fixed));
    }
}

bool WzDocxPageSection::testAllHeightEnough(WzArray* paragraphs, float pitch)
{
    if (!paragraphs || !(pitch > 0)) {
        return true;
    }
    double heights = 0;
    for (int64_t i = 0; i < paragraphs->count; ++i) {
        heights += paragraphHeight(paragraphAt(paragraphs, i));
    }
    return heights - static_cast<double>(paragraphs->count) * pitch > std::min(-pitch / 5, -1.0f);
}

bool WzDocxPageSection::IsParagraphWithoutText(WzDocxParagraph* paragraph)
{
    if (!paragraph) {
        return true;
    }
    for (int64_t i = 0; i < paragraph->lineArray->count; ++i) {
        Line* line = static_cast<Line*>(paragraph->lineArray->objectAtIndex(static_cast<int>(i)));
        if (line->lineText && line->lineText->byteLength() > 0 && !line->lineText->isBlank()) {
            return false;
        }
    }
    return true;
}
// ----- C, D. Alignment of short groups ---------------------------------------------

WzDocx_PPr_JC WzDocxPageSection::Recognize2LineTextAlignForMerger(WzArray* paragraphs)
{
    if (!paragraphs || paragraphs->count == 0) {
        return WzDocx_PPr_JC_Left;
    }
    if (paragraphs->count != 2) {
        return paragraphAt(paragraphs, 0)->pProperty.jc;
    }
    Line* la = paragraphAt(paragraphs, 0)->firstRunTextLine();
    Line* lb = paragraphAt(paragraphs, 1)->firstRunTextLine();
    if (!la || !lb) {
        return WzDocx_PPr_JC_Left;
    }
    const WzRect a = la->lineFrame;
    const WzRect b = lb->lineFrame;
    if (near1(a.origin.x, b.origin.x)) {
        return near1(rightOf(a), rightOf(b)) ? WzDocx_PPr_JC_Both : WzDocx_PPr_JC_Left;
    }
    if (near1(rightOf(a), rightOf(b))) {
        const WzRect column = paragraphAt(paragraphs, 0)->columnFrame;
        if (a.origin.x > b.origin.x) {
            return middleOf(column) <= a.origin.x ? WzDocx_PPr_JC_Right : WzDocx_PPr_JC_Left;
        }
        // A first line from the column's left edge to its right edge over a
        // second set in is a justified paragraph's hanging indent (an entry
        // of a list of references): set flush right, both lines moved right
        // by what the word processor's words and blanks are narrower than
        // the page's.  So is a first line led by a label ("[12]", "2)", a
        // bullet) whose text starts where the second line does, wherever the
        // label stands: numbers set flush right in their room start a figure
        // or two in from the column's edge.
        if (a.origin.x - column.origin.x <= std::max(1.0f, kHangingFirstLineReach * a.size.height) ||
            hangsUnderTextAfterLabel(la, b.origin.x)) {
            return WzDocx_PPr_JC_Both;
        }
        return WzDocx_PPr_JC_Right;
    }
    return near1(middleOf(a), middleOf(b)) ? WzDocx_PPr_JC_Center : WzDocx_PPr_JC_Left;
}

WzDocx_PPr_JC WzDocxPageSection::Recognize3LineTextAlignForMerger(WzArray* paragraphs)
{
    if (!paragraphs || paragraphs->count != 3) {
        return WzDocx_PPr_JC_Left;
    }
    Line* la = paragraphAt(paragraphs, 0)->firstRunTextLine();
    Line* lb = paragraphAt(paragraphs, 1)->firstRunTextLine();
    Line* lc = paragraphAt(paragraphs, 2)->firstRunTextLine();
    if (!la || !lb || !lc) {
        return WzDocx_PPr_JC_Left;
    }
    const WzRect a = la->lineFrame, b = lb->lineFrame, c = lc->lineFrame;
    const bool lab = near1(a.origin.x, b.origin.x), lbc = near1(b.origin.x, c.origin.x);
    const bool rab = near1(rightOf(a), rightOf(b)), rbc = near1(rightOf(b), rightOf(c)),
               rac = near1(rightOf(a), rightOf(c));
    const bool mab = near1(middleOf(a), middleOf(b)), mbc = near1(middleOf(b), middleOf(c)),
               mac = near1(middleOf(a), middleOf(c));
    const WzDocx_PPr_JC left = WzDocx_PPr_JC_Left, right = WzDocx_PPr_JC_Right, center = WzDocx_PPr_JC_Center,
                        both = WzDocx_PPr_JC_Both;
    if (lab && lbc) {
        return rab || rbc || rac ? both : (mab || mac ? center : left);
    }
    if (lab && rab) {
        return rbc ? right : (mab || mac ? center : left);
    }
    if (lab) {
        return mab || mac ? center : left;
    }
    if (lbc) {
        return rab || rbc || rac ? both : (mab || mac ? center : left);
    }
    if (rab) {
        return rbc ? right : (mbc || mac ? center : left);
    }
    if (mab) {
        return mbc || mac ? center : left;
    }
    if (rbc) {
        return near1(a.origin.x, c.origin.x) ? both : right;
    }
    if (mbc) {
        return center;
    }
    return mac ? paragraphAt(paragraphs, 1)->pProperty.jc : left;
}

// ----- F. Joining ---------------------------------------------------------------------

bool WzDocxPageSection::IsBlankNeededBetweenLines(WzString* above, WzString* below)
{
    const std::string last = lastCharacter(bytesOf(above));
    const std::string first = firstCharacter(bytesOf(below));
    if (last.empty() || first.empty()) {
        return false;
    }
    // A hyphen at the end of a word stays joined to the next line's text.
    if (isHyphenCharacter(last)) {
        const std::string before = characterBeforeLast(bytesOf(above));
        if (!before.empty() && !isBlankCharacter(before)) {
            return false;
        }
    }
    return !isBlankCharacter(last) && !isBlankCharacter(first) && !isUnspacedCharacter(last) &&
           !isUnspacedCharacter(first);
}

bool WzDocxPageSection::IsLineEndHyphenDropped(WzString* above, WzString* below, const SpeltWords* spelt)
{
    const char* text = bytesOf(above);
    const char* next = bytesOf(below);
    return isHyphenCharacter(lastCharacter(text)) && isAlphabeticLetter(codePointOf(characterBeforeLast(text))) &&
           isSmallLetter(codePointOf(firstCharacter(next))) && !endsInCodeWord(text) &&
           !breaksHyphenatedCompound(text, next) && !joinsCompoundParts(text, next) &&
           !(spelt && isSpeltWithHyphen(text, next, *spelt));
}

WzDocxParagraph* WzDocxPageSection::mergeParagraphs(WzArray* paragraphs, WzDocx_PPr_JC jc)
{
    if (!paragraphs || paragraphs->count == 0) {
        return new WzDocxParagraph();
    }
    Paragraph* p0 = paragraphAt(paragraphs, 0);
    if (paragraphs->count == 1) {
        return p0->retain();
    }
    Paragraph* pn = paragraphAt(paragraphs, paragraphs->count - 1);
    WzArray* lines = new WzArray();
    double height = 0;
    bool columnBreak = false;
    for (int64_t i = 0; i < paragraphs->count; ++i) {
        Paragraph* p = paragraphAt(paragraphs, i);
        lines->addObjectsFromArray(p->lineArray);
        height += paragraphHeight(p);
        columnBreak = columnBreak || p->isColumnBreakBefore;
    }
    for (int64_t i = 0; i + 1 < lines->count; ++i) {
        Line* a = static_cast<Line*>(lines->objectAtIndex(static_cast<int>(i)));
        Line* b = static_cast<Line*>(lines->objectAtIndex(static_cast<int>(i + 1)));
        if (IsLineEndHyphenDropped(a->lineText, b->lineText, &speltWords)) {
            a->removeLineEndHyphen();
        } else if (IsBlankNeededBetweenLines(a->lineText, b->lineText)) {
            a->addBlankSpaceTextBehind();
        }
    }
    Paragraph* merged = new WzDocxParagraph(lines, p0->yBefore,
                                            static_cast<float>(height - p0->yBefore - pn->yAfter), pn->yAfter,
                                            p0->columnFrame, jc, p0->sectProperty);
    lines->release();
    merged->isColumnBreakBefore = columnBreak;
    merged->columnSpaceAfter = p0->columnSpaceAfter;
    merged->rProperty = p0->rProperty;

    WzDocx_PPr& p = merged->pProperty;
    // A line that begins with a piece up to a hyphen may give the piece to
    // the line above it: LibreOffice set the "-" of "-b" (3.3 points at 10)
    // at the end of "-a ASCII approximation of output." with 2.6 points of
    // room and "b Backtrace ..." below, and kept it below from 2.3 points
    // down.  The room is half such a piece at most, a point at least.
    float room = kRaggedRoom;
    for (int64_t i = 1; i < paragraphs->count; ++i) {
        const float piece = widthToFirstHyphen(paragraphAt(paragraphs, i));
        if (piece > 0) room = std::min(room, std::max(1.0f, 0.5f * piece));
    }
    const float gap = rightOf(merged->columnFrame) - (rightOf(merged->contentFrame) + room);
    const auto twips = [](float v) { return std::floor(v * 20) / 20; };
    const auto setRight = [&]() {
        if (gap > 0) {
            p.ind.right = std::max(0.0f, twips(gap));
        }
    };
    // A reader sets a centred or right-aligned line against the indents with
    // its trailing blank hanging past the right one, so the room left past
    // the widest line's text (its blank and the three points kept for a
    // reader whose words come out wider) moved centred lines right by half
    // of it and right-aligned ones by all of it.  Both indents move left by
    // that much, as far as the left one reaches: every line keeps its width
    // and breaks where it did.
    const auto keepTextInPlace = [&](float share) {
        const WzRect trimmed = merged->contentFrame_Trim();
        const float room = rightOf(merged->columnFrame) - p.ind.right - rightOf(trimmed);
        const float reach = std::min(p.ind.left, p.ind.left + p.ind.firstLine);
        const float move = twips(std::min(share * room, reach));
        if (trimmed.size.width > 0 && std::isfinite(move) && move > 0) {
            p.ind.left -= move;
            p.ind.right += move;
        }
    };
    // Right-to-left lines set from the right begin at the right: that is
    // the side the first line's indent and the lines' own edge are measured
    // from (the writer swaps the sides of a right-to-left paragraph), and
    // the lines end raggedly at the left, every one within the left indent.
    if (jc == WzDocx_PPr_JC_Right && merged->rightToLeft) {
        const float columnRight = rightOf(merged->columnFrame);
        float start = std::numeric_limits<float>::infinity();
        float end = std::numeric_limits<float>::infinity();
        for (int64_t i = 0; i < paragraphs->count; ++i) {
            const Paragraph* q = paragraphAt(paragraphs, i);
            if (i > 0) {
                start = std::min(start, columnRight - rightOf(q->contentFrame));
            }
            end = std::min(end, q->pProperty.ind.left);
        }
        const float first = columnRight - rightOf(p0->contentFrame);
        if (std::isfinite(start) && std::isfinite(end) && std::isfinite(first)) {
            p.ind.right = std::max(0.0f, twips(start));
            p.ind.firstLine = twips(first) - p.ind.right;
            p.ind.left = std::max(0.0f, twips(end - room));
            p.jc = jc;
            merged->sectProperty = p0->sectProperty;
            return merged;
        }
    }
    switch (jc) {
    case WzDocx_PPr_JC_Left:
    case WzDocx_PPr_JC_Right:
    case WzDocx_PPr_JC_Both:
    case WzDocx_PPr_JC_Distribute: {
        float m = std::numeric_limits<float>::infinity();
        for (int64_t i = 1; i < paragraphs->count; ++i) {
            m = std::min(m, paragraphAt(paragraphs, i)->pProperty.ind.left);
        }
        const float left = twips(m);
        p.ind.left = left < 0 || !std::isfinite(left) ? 0 : left;
        p.ind.firstLine = twips(p0->pProperty.ind.left - p.ind.left);
        if ((jc == WzDocx_PPr_JC_Both || jc == WzDocx_PPr_JC_Distribute) &&
            !isMostlySpacedToPageWidth(merged->lineArray)) {
            // A justified line is spread to the right indent, so the indent
            // is where the page's lines end (their trailing blanks hang past
            // it).  A font standing in for the page's that is not as wide is
            // spaced to the page's widths as measured here, which a reader
            // may find wider by more than a line can be set tighter: a
            // paragraph set mostly in one keeps the room to spare of ragged
            // ones.
            const float edge = rightOf(merged->columnFrame) - rightOf(merged->contentFrame_Trim());
            if (edge > 0) {
                p.ind.right = twips(edge);
            }
        } else {
            setRight();
        }
        if (jc == WzDocx_PPr_JC_Right) {
            keepTextInPlace(1);
        }
        break;
    }
    case WzDocx_PPr_JC_Center: {
        float m = std::numeric_limits<float>::infinity();
        for (int64_t i = 0; i < paragraphs->count; ++i) {
            m = std::min(m, paragraphAt(paragraphs, i)->pProperty.ind.left);
        }
        p.ind.left = m < 0 || !std::isfinite(m) ? 0 : m;
        p.ind.firstLine = 0;
        setRight();
        keepTextInPlace(0.5f);
        break;
    }
    default:
        break;
    }
    p.jc = jc;
    merged->sectProperty = p0->sectProperty;
    return merged;
}