// The paragraphs of a section tidied once they exist: line heights that add
// up in twips, the space between neighbours on one side, blank paragraphs
// folded into the space above them, and paragraphs that continue one
// another joined with the alignment and indents their lines show.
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

namespace {

using Paragraph = WzDocxParagraph;
using Line = WzDocxRunTextLine;

// How near the page's right edge at least, and how far past its column's,
// a line's text must reach to count as cut there.
constexpr float kCutLineReach = 2.0f;

// How far right of its column's left edge, in line heights, the first line
// of a hanging indent may begin.
constexpr float kHangingFirstLineReach = 0.2f;

// A blank paragraph that would keep less than this of its line after giving
// room to the paragraph below gives it all.
constexpr float kLeastBlankLineLeft = 2.0f;

// How near, in points, pieces of two lines begin to stand in one column.
constexpr float kAlignedStart = 0.3f;

Paragraph* paragraphAt(WzArray* array, int64_t i)
{
    return static_cast<Paragraph*>(array->objectAtIndex(static_cast<int>(i)));
}

float rightOf(WzRect r)
{
    return r.origin.x + r.size.width;
}

float middleOf(WzRect r)
{
    return r.origin.x + r.size.width * 0.5f;
}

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

// ----- UTF-8 -------------------------------------------------------------------

const char* bytesOf(const WzString* text)
{
    return text ? text->UTF8String() : "";
}

// The first and the last character of the text as UTF-8 bytes ("" for none).
std::string firstCharacter(const char* s)
{
    if (!*s) {
        return "";
    }
    size_t n = 1;
    while (s[n] && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) {
        ++n;
    }
    return std::string(s, n);
}

std::string lastCharacter(const char* s)
{
    size_t end = std::char_traits<char>::length(s);
    if (end == 0) {
        return "";
    }
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
        --start;
    }
    return std::string(s + start, end - start);
}

bool isBlankCharacter(const std::string& c)
{
    return c == " " || c == "\t" || c == "\n" || c == "\r" || c == "\f" || c == "\v" || c == "\xC2\xA0" ||
           c == "\xE3\x80\x80";
}

bool isUnspacedCharacter(const std::string& c)
{
    return !c.empty() && WzDocxParagraph::IsUnspacedScriptText(WzString::withChars(c.c_str()));
}

// The code point of one character's UTF-8 bytes (0 for none or a broken
// sequence).
uint32_t codePointOf(const std::string& c)
{
    if (c.empty()) {
        return 0;
    }
    const unsigned char b0 = static_cast<unsigned char>(c[0]);
    if (b0 < 0x80) {
        return b0;
    }
    const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
    if (static_cast<int>(c.size()) != extra + 1) {
        return 0;
    }
    uint32_t cp = b0 & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        cp = (cp << 6) | (static_cast<unsigned char>(c[i]) & 0x3F);
    }
    return cp;
}

// Letters of the alphabetic scripts that break words with a hyphen at a
// line end: Latin, Greek and Cyrillic.
bool isAlphabeticLetter(uint32_t cp)
{
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) ||
           (cp >= 0x386 && cp <= 0x3FF && cp != 0x387) || (cp >= 0x400 && cp <= 0x4FF);
}

bool isSmallLetter(uint32_t cp)
{
    return (cp >= 'a' && cp <= 'z') || (cp >= 0xDF && cp <= 0xFF && cp != 0xF7) ||
           (cp >= 0x100 && cp <= 0x17F && (cp & 1) == 1) || (cp >= 0x3AC && cp <= 0x3CE) ||
           (cp >= 0x430 && cp <= 0x45F);
}

bool isHyphenCharacter(const std::string& c)
{
    return c == "-" || c == "\xE2\x80\x90" || c == "\xC2\xAD";
}

// The character before the last one of `s` ("" for none).
std::string characterBeforeLast(const char* s)
{
    const std::string last = lastCharacter(s);
    const std::string rest(s, std::char_traits<char>::length(s) - last.size());
    return lastCharacter(rest.c_str());
}

// Whether the last word of `text` (a hyphen at its end) is a setting, a
// path or an address rather than a word of prose: its letters before the
// hyphen follow an "=", a slash, a colon, an underscore, an "@" or a full
// stop inside the word ("digits=Sindhi-", "GR:Urdu-").  A word processor
// breaks such a word only at a hyphen it holds, so the hyphen is the text's.
bool endsInCodeWord(const char* text)
{
    std::string rest(text);
    rest.resize(rest.size() - lastCharacter(text).size());
    while (!rest.empty()) {
        const std::string c = lastCharacter(rest.c_str());
        if (isBlankCharacter(c)) {
            return false;
        }
        if (c.size() == 1 && std::string("=/\\:_@.").find(c[0]) != std::string::npos) {
            // Only inside the word: one that opens it (".net-") joins
            // nothing to it.
            rest.resize(rest.size() - 1);
            return !rest.empty() && !isBlankCharacter(lastCharacter(rest.c_str()));
        }
        rest.resize(rest.size() - c.size());
    }
    return false;
}

bool containsAny(const char* text, std::initializer_list<const char*> marks)
{
    const std::string s(text);
    for (const char* m : marks) {
        if (s.find(m) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool endsWithColon(const char* text)
{
    const std::string last = lastCharacter(text);
    return last == ":" || last == "\xEF\xBC\x9A";
}

// Table-of-contents and index leaders, set close or spaced.
bool hasLeader(const char* text)
{
    return containsAny(text, {"....", "\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7"}) || WzDocxParagraph::HasSpacedLeader(text);
}

// A line that begins a list item or a form field, or is an entry with a
// leader, starts a paragraph of its own.
bool mayContinue(const char* text)
{
    if (containsAny(text, {"\xC2\xB7", "\xE2\x80\xA2", "\xE2\x98\x85", "\xE2\x98\x86", "\xE2\x99\xA6",
                           "\xE2\x97\x86", "\xE2\x97\x8A", "\xE2\x97\x87", "\xE2\x80\xA3", "\xE2\x87\x92"})) {
        return false;
    }
    if (containsAny(text, {"\xE2\x96\xA1", "\xE2\x88\x9A", "\xE2\x97\x87", "\xE2\x97\xBC"})) {
        return false;
    }
    const std::string first = firstCharacter(text);
    if (first == "." || first == "o" || first == "\xEF\x81\xAC" || first == "\xEF\x81\xB6") {
        return false;
    }
    return !hasLeader(text) && !containsAny(text, {"\xE2\x80\xA6"});
}

// Whether the text begins with a list item's number: one to three digits
// followed by "." or ")", or a digit group or one small letter in
// parentheses or followed by ")", and then a blank ("2. If", "(b) the",
// "iii) and" is not one: a roman number reads as a word), or one to three
// digits followed by the ideographic comma, as Chinese numbers its items
// ("2、具体").
bool startsWithListNumber(const char* text)
{
    const char* p = text;
    const bool open = *p == '(';
    if (open) {
        ++p;
    }
    int digits = 0;
    while (digits < 4 && p[digits] >= '0' && p[digits] <= '9') {
        ++digits;
    }
    if (digits > 3) {
        return false;
    }
    if (digits == 0) {
        if (!(*p >= 'a' && *p <= 'z')) {
            return false;
        }
        digits = 1;
    }
    p += digits;
    if (!open && p[-1] >= '0' && p[-1] <= '9' && std::strncmp(p, "\xE3\x80\x81", 3) == 0) {
        return true;
    }
    const bool closes = *p == ')' || (!open && *p == '.' && p[-1] >= '0' && p[-1] <= '9');
    return closes && p[1] == ' ';
}

// Whether two runs of the line stand more than three line heights apart: a
// running head with its page number, a row of a list. Such a line is set
// by its gaps, not wrapped, and reads as no line of a wrapped paragraph.
bool hasWideGap(const Line* line)
{
    const WzArray* runs = line->runTextArray;
    const float wide = 3 * line->lineFrame.size.height;
    for (int64_t i = 1; runs != nullptr && i < runs->count; ++i) {
        const auto* left = static_cast<const WzDocxRunText*>(runs->objects[i - 1]);
        const auto* right = static_cast<const WzDocxRunText*>(runs->objects[i]);
        if (right->ctmInfo.xLeft - left->ctmInfo.xRight > wide) {
            return true;
        }
    }
    return false;
}

// The gaps between the cells of a line set as a row of a grid: gaps as
// wide as a line of its own writes as a tab (one and a half blanks and 3.1
// points at least), each as the right edge of the text before it and the
// left edge of the text after it. Blanks split off a word are no cell.
std::vector<std::pair<float, float>> cellStopsOf(const Line* line)
{
    std::vector<std::pair<float, float>> stops;
    const WzArray* runs = line->runTextArray;
    WzDocxRunText* previous = nullptr;
    for (int64_t i = 0; runs != nullptr && i < runs->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(runs->objects[i]);
        if (run->isBankSpaceRunText()) {
            continue;
        }
        if (previous != nullptr) {
            const float from = previous->ctmInfo.xRight, to = run->ctmInfo.xLeft;
            if (to - from >= std::max(1.5f * previous->standardSpaceWidth, 3.1f)) {
                stops.emplace_back(from, to);
            }
        }
        previous = run;
    }
    return stops;
}

// Whether the line's text is figures only (digits with their points,
// commas, signs, percent and brackets, between blanks, tabs and the bars
// the line's text puts between runs apart), a digit among them.
bool isFiguresOnly(const Line* line)
{
    const char* text = bytesOf(line->lineText);
    bool digit = false;
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            digit = true;
        } else if (!std::strchr(" \t|.,+-%()", *c)) {
            return false;
        }
    }
    return digit;
}

// Two rows of a grid (numbers of a spreadsheet, one line above the other):
// three cells or more on each, or two cells of figures only, parted at the
// same places, every cell of one beginning or ending where the other's
// does. Each stays a paragraph of its own whose gaps are tabs; joined as
// running text, every gap would be a blank with a spacing of its own, slow
// to open for a word processor and justified off the columns (two columns
// of figures wrapped as one paragraph, their pairs out of line). Words of
// running text line up so only by chance, and never at each of their gaps.
bool areGridRows(const Line* above, const Line* below)
{
    const std::vector<std::pair<float, float>> a = cellStopsOf(above);
    if (a.empty() || (a.size() < 2 && !(isFiguresOnly(above) && isFiguresOnly(below)))) {
        return false;
    }
    const std::vector<std::pair<float, float>> b = cellStopsOf(below);
    if (b.size() != a.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(std::fabs(a[i].first - b[i].first) <= 1) && !(std::fabs(a[i].second - b[i].second) <= 1)) {
            return false;
        }
    }
    return true;
}

// The pieces of the line after its first, blanks aside: where each begins
// and the text before it on the line (blanks left out).
std::vector<std::pair<float, std::string>> innerPiecesOf(const Line* line)
{
    std::vector<std::pair<float, std::string>> pieces;
    const WzArray* runs = line->runTextArray;
    std::string before;
    for (int64_t i = 0; runs != nullptr && i < runs->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(runs->objects[i]);
        if (run->isBankSpaceRunText()) {
            continue;
        }
        if (!before.empty()) {
            pieces.emplace_back(run->ctmInfo.xLeft, before);
        }
        for (const char* c = bytesOf(run->text); *c; ++c) {
            if (*c != ' ' && *c != '\t') {
                before += *c;
            }
        }
    }
    return pieces;
}

// Two rows of a displayed formula set in aligned columns (a system of
// equations, the rows of an array): most pieces of the lower line, three
// at least, begin where pieces of the line above begin, after text of
// another length (the relation signs, operators and indices stand in
// columns whatever stands before them). Joined as a paragraph, the rows
// flowed on as text and each row's first letter ended the line above it.
// Pieces of wrapped lines begin at one place only by chance, a few of them
// at most, or after text as long as the other line's (a phrase said again
// line after line, "Line 1 of ..." over "Line 2 of ...").
bool areAlignedFormulaRows(const Line* above, const Line* below)
{
    std::vector<std::pair<float, std::string>> a = innerPiecesOf(above);
    const std::vector<std::pair<float, std::string>> b = innerPiecesOf(below);
    if (a.size() < 3 || b.size() < 3) {
        return false;
    }
    std::stable_sort(a.begin(), a.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    size_t shared = 0;
    for (const auto& piece : b) {
        auto at = std::lower_bound(a.begin(), a.end(), piece.first - kAlignedStart,
                                   [](const auto& x, float v) { return x.first < v; });
        for (; at != a.end() && at->first <= piece.first + kAlignedStart; ++at) {
            if (at->second.size() != piece.second.size()) {
                ++shared;
                break;
            }
        }
    }
    return shared >= 3 && 2 * shared >= b.size();
}

// The line's text runs, blanks split off a word aside.
std::vector<WzDocxRunText*> textRunsOf(const Line* line)
{
    std::vector<WzDocxRunText*> out;
    const WzArray* runs = line->runTextArray;
    for (int64_t i = 0; runs != nullptr && i < runs->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(runs->objects[i]);
        if (!run->isBankSpaceRunText()) {
            out.push_back(run);
        }
    }
    return out;
}

// The fewest text runs a line set like the one above it needs to be a row
// of a list rather than a line of prose, and the fewest of them holding
// other text: one sentence said again but for a word (a count, a name) is
// no list.
constexpr size_t kLeastRowRuns = 3;
constexpr size_t kLeastOtherRuns = 2;

// Whether two lines are rows of one list: three text runs or more each
// beginning within half a point of where the other line's do, two of them
// or more holding other text ("-n 5 for thresholds 0.7 - 1.0" over "-n 4
// for thresholds 0.6 - 0.7"). Such rows all end at one right edge when
// their texts are as long, and so passed for a justified paragraph
// narrower than the column; joined, a word processor wrapped them at its
// own places, one row running into the next. Justified lines spread their
// blanks line by line, so their runs do not begin at the same places.
bool areSetAlike(const Line* above, const Line* below)
{
    const std::vector<WzDocxRunText*> a = textRunsOf(above);
    if (a.size() < kLeastRowRuns) {
        return false;
    }
    const std::vector<WzDocxRunText*> b = textRunsOf(below);
    if (b.size() != a.size()) {
        return false;
    }
    size_t other = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(std::fabs(a[i]->ctmInfo.xLeft - b[i]->ctmInfo.xLeft) <= 0.5f)) {
            return false;
        }
        if (std::strcmp(bytesOf(a[i]->text), bytesOf(b[i]->text)) != 0) {
            ++other;
        }
    }
    return other >= kLeastOtherRuns;
}

float paragraphHeight(Paragraph* p)
{
    return p->yBefore + p->yHeight + p->yAfter;
}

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

// The end of the group that starts at `start` of `column`; its alignment in
// `*jc` when it holds more than one paragraph.
int64_t findGroupEnd(WzArray* column, int64_t start, float sectionWidth, float pageRight, bool inCell,
                     float flowEdge, WzDocx_PPr_JC* jcOut)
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
        if (!lq || !lq->lineText || lq->lineText->length() <= 1) {
            break;
        }
        const bool fromRight = isReadFromRightUnder(lp, lq);
        const std::string read = fromRight ? WzDocxBidiText::ReadingOrder(bytesOf(lq->lineText), true)
                                           : std::string(bytesOf(lq->lineText));
        const char* t = read.c_str();
        const float firstWord = fromRight ? rightmostWordWidth(lq) : q->firstWordWidth;
        if (!mayContinue(t) || hasWideGap(lq) || !pp->isHaveSameFontNameParagraph(q) || areGridRows(lp, lq) ||
            areAlignedFormulaRows(lp, lq) ||
            areSetAlike(lp, lq)) {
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
        if (startsIndentedAfterShortLine(lastLineOf(pp), lq, sectionWidth) ||
            startsBoldAfterSentence(lastLineOf(pp), lq) ||
            (inCell && endsSentenceShortInCell(lastLineOf(pp), pp, q))) {
            break;
        }
        if (!(std::fabs(lq->lineFrame.size.height - hp) <= 0.2f * hp)) {
            break;
        }
        const float d = std::fabs(lq->yBase - lp->yBase);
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
    for (int64_t start = 0; start < column->count;) {
        WzDocx_PPr_JC jc = WzDocx_PPr_JC_Left;
        const int64_t end = findGroupEnd(column, start, sectionFrame.size.width, sectProperty.pgSz.width, inCell,
                                         flowEdge, &jc);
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
    return result;
}

WzArray* WzDocxPageSection::findMergeParagraphs(WzArray* paragraphs, WzDocx_PPr_JC* jc)
{
    if (!paragraphs) {
        return new WzArray();
    }
    WzDocx_PPr_JC found = jc ? *jc : WzDocx_PPr_JC_Left;
    const bool inCell = sectionArea == WzDocx_SectionArea_TableCell;
    const int64_t end = findGroupEnd(paragraphs, 0, sectionFrame.size.width, sectProperty.pgSz.width, inCell,
                                     flowEdgeOf(paragraphs, inCell, sectProperty.pgSz.width), &found);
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

bool WzDocxPageSection::IsLineEndHyphenDropped(WzString* above, WzString* below)
{
    const char* text = bytesOf(above);
    return isHyphenCharacter(lastCharacter(text)) && isAlphabeticLetter(codePointOf(characterBeforeLast(text))) &&
           isSmallLetter(codePointOf(firstCharacter(bytesOf(below)))) && !endsInCodeWord(text);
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
        if (IsLineEndHyphenDropped(a->lineText, b->lineText)) {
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
