// Runs to write: what stands between two neighbouring runs of a line.  A PDF
// places glyph strings; Word flows text.  A gap becomes character spacing
// (too small for a blank, or set tightly), a blank (about one word space), or
// a tab with its stop (a wide gap in a one-line paragraph); an overlapping
// run in the same style on the same base line is folded into its left
// neighbour.  Runs on other base lines (labels) are words of their own
// unless one is a script of the other.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxAccentComposer.h"
#include "WzDocxBidiText.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunPictInfo.h"
#include "WzDocxRunTab.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxTable.h"
#include "WzDocxUtilities.h"
#include "WzPDFFontUtilities.h"
#include "WzString.h"
#include "WzSystemFontSearch.h"

namespace {

WzDocxRunText* textRunAt(WzArray* runs, int64_t i) {
    return WzCast<WzDocxRunText>(runs->objectAtIndex(static_cast<int>(i)));
}

void addSpacing(WzDocxRunText* run, double amount) {
    run->textSpacing = static_cast<float>(run->textSpacing + amount);
}

// Whether the first (or last) character of a text is of a script written
// without word spaces; false for an empty text.
bool unspacedAtEdge(const WzString* text, bool last) {
    if (text == nullptr || text->byteLength() == 0) return false;
    const char* bytes = text->UTF8String();
    const size_t length = static_cast<size_t>(text->byteLength());
    size_t start = 0;
    size_t end = length;
    if (last) {
        start = length - 1;
        while (start > 0 && (static_cast<unsigned char>(bytes[start]) & 0xC0) == 0x80) --start;
    } else {
        end = 1;
        while (end < length && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) ++end;
    }
    WzString* character = new WzString(static_cast<int64_t>(end - start), bytes + start);
    const bool unspaced = WzDocxParagraph::IsUnspacedScriptText(character);
    character->release();
    return unspaced;
}

// Whether two base lines are one: within a quarter of the smaller size (a
// point at least).  TeX's lowered E is on its word's base line.
bool onOneBaseLine(const WzDocxRunText* a, const WzDocxRunText* b) {
    const float smaller = std::min(a->ctmInfo.fontSize.width, b->ctmInfo.fontSize.width);
    return std::fabs(a->yBase() - b->yBase()) <= std::max(1.0f, 0.25f * smaller);
}

// Whether the first character of `run` is a letter or a digit.
bool startsWithLetterOrDigit(const WzDocxRunText* run) {
    if (run->text == nullptr) return false;
    const std::string text = run->text->UTF8String();
    if (text.empty()) return false;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return WzDocxBidiText::HasLetterOrDigit(text.substr(0, bytes).c_str());
}

// Whether two neighbouring runs of a line stand apart though the gap between
// them is narrower than a blank: labels stacked over one another, or set
// beside each other at other heights, that the line took in because their
// boxes share height.  Runs on other base lines are one word only as a
// script is with its base: the smaller one at most 0.85 of the other's size,
// raised by at most 0.55 of the other's size or lowered by at most 0.35, the
// right one starting where the left one ends, and a smaller left one itself
// the script of the run `before` it, which stands on the right one's base
// line ("H2O"; a degree mark before a place's name is no script of it), or
// a raised mark of letters or digits at the line's start.  (A
// script the line recognised was moved onto its base line already.)
bool standApart(const WzDocxRunText* before, const WzDocxRunText* left, const WzDocxRunText* right, float gap) {
    const float a = left->ctmInfo.fontSize.width;
    const float b = right->ctmInfo.fontSize.width;
    if (!std::isfinite(a) || !std::isfinite(b) || onOneBaseLine(left, right)) return false;
    const WzDocxRunText* small = a < b ? left : right;
    const WzDocxRunText* large = a < b ? right : left;
    const float smaller = std::min(a, b);
    const float larger = std::max(a, b);
    const float rise = large->yBase() - small->yBase();  // display y grows downwards
    const bool scriptSize = smaller <= 0.85f * larger;
    const bool scriptShift = rise > 0 ? rise <= 0.55f * larger : -rise <= 0.35f * larger;
    const bool touching = gap >= -std::max(0.5f, 0.1f * smaller);
    // A raised mark of letters or digits starting a line of left-to-right
    // text is the note mark of the word after it ("⁴Tel-Aviv").
    const bool leading = before == nullptr && small == left && rise > 0 && left->text != nullptr &&
                         WzDocxBidiText::HasLetterOrDigit(left->text->UTF8String()) && startsWithLetterOrDigit(right) &&
                         !WzDocxBidiText::HasRightToLeft(right->text->UTF8String());
    const bool based = small == right || leading || (before != nullptr && onOneBaseLine(before, right));
    return !(scriptSize && scriptShift && touching && based);
}

// Whether `run` is a lone accent, left beside the letter it stands over.
bool overAccent(const WzDocxRunText* run) {
    return run->text != nullptr && WzDocxAccentComposer::IsAccent(run->text->UTF8String());
}

// Whether `run` is a word of two or more characters each as wide as its
// font's blank, as a fixed-pitch face sets them.
bool fixedPitchWord(const WzDocxRunText* run) {
    const int64_t count = run->text != nullptr ? run->text->length() : 0;
    const float blank = run->standardSpaceWidth;
    return count >= 2 && blank > 0 && std::fabs(run->textWidth / static_cast<float>(count) - blank) <= 0.05f * blank;
}

// Whether `right` is a denominator set back under its numerator `left`
// (a fraction the line read as scripts, its numerator put first): the two
// are words of their own, "1 3.5" and not "13.5".
bool setUnder(const WzDocxRunText* left, const WzDocxRunText* right) {
    return left->rProperty.scrpit == WzDocx_Script_Superscript &&
           right->rProperty.scrpit == WzDocx_Script_Subscript &&
           right->ctmInfo.xLeft < left->ctmInfo.xLeft - std::max(0.5f, 0.2f * left->ctmInfo.fontSize.width);
}

// Shares the gap of an overlap that was folded into `left` among the run
// before it, itself and the run after it, by their character counts.  `P`
// may be `left` itself after an earlier fold; it then gets both shares.
void shareOverlap(WzArray* runs, int64_t j, WzDocxRunText* left, double gap) {
    if (j < 2) {
        addSpacing(left, gap);
        return;
    }
    WzDocxRunText* before = textRunAt(runs, j - 2);
    WzDocxRunText* after = j + 1 < runs->count ? textRunAt(runs, j + 1) : nullptr;
    WzDocxRunText* sharers[3] = {before, left, after};
    double total = 0;
    for (WzDocxRunText* run : sharers)
        if (run != nullptr) total += static_cast<double>(run->text->length());
    if (!(total > 0)) {
        addSpacing(left, gap);
        return;
    }
    for (WzDocxRunText* run : sharers)
        if (run != nullptr) addSpacing(run, gap * static_cast<double>(run->text->length()) / total);
}

// ----- Leaders: a row of one character with gaps between, leading the eye
// from an entry to its page number.

struct LeaderKind {
    const char* bytes;  // the character, UTF-8
    size_t length;
    const char* name;   // the tab stop's leader
};
const LeaderKind kLeaders[] = {{".", 1, "dot"},        {"\xC2\xB7", 2, "middleDot"}, {"\xE2\x80\xA6", 3, "dot"},
                               {"_", 1, "underscore"}, {"-", 1, "hyphen"}};
constexpr int kLeastLeaderCharacters = 4;

// The leader kind (index into kLeaders) whose character starts `text` at
// `at`, -1 when none does; `length` its bytes.
int leaderAt(const char* text, size_t size, size_t at, size_t* length) {
    for (size_t k = 0; k < sizeof kLeaders / sizeof kLeaders[0]; ++k) {
        const LeaderKind& kind = kLeaders[k];
        if (at + kind.length <= size && std::memcmp(text + at, kind.bytes, kind.length) == 0) {
            *length = kind.length;
            return static_cast<int>(k);
        }
    }
    return -1;
}

// What a run's text is made of when it holds only blanks and one leader
// character: the kind (-1 for blanks only), how many of the character and
// whether blanks lie between them.  False for any other text.
struct LeaderText {
    int kind = -1;
    int count = 0;
    bool gapped = false;
};
bool readLeaderText(const WzString* text, LeaderText* out) {
    const char* bytes = text->UTF8String();
    const size_t size = static_cast<size_t>(text->byteLength());
    LeaderText read;
    bool blankBefore = false;
    for (size_t at = 0; at < size;) {
        if (bytes[at] == ' ') {
            blankBefore = read.count > 0;
            ++at;
            continue;
        }
        size_t length = 0;
        const int kind = leaderAt(bytes, size, at, &length);
        if (kind < 0 || (read.kind >= 0 && kind != read.kind)) return false;
        read.kind = kind;
        read.gapped = read.gapped || blankBefore;
        ++read.count;
        blankBefore = false;
        at += length;
    }
    *out = read;
    return true;
}

// The widest gap between two runs of one leader, in blanks of the run
// before it (a dot leader's dots are about an em apart).
constexpr float kMostLeaderGapBlanks = 6;

// A run's blank: its font's, or a third of its height where the font has none.
float blankOf(const WzDocxRunText* run) {
    return run->standardSpaceWidth > 0 ? run->standardSpaceWidth : run->ctmInfo.frame.size.height / 3;
}

// The end of the leader that starts at run `start` of a line: the run after
// its last leader character, or `start` when no leader starts there.  Runs
// of blanks may lie inside it.
int64_t leaderEnd(WzArray* runs, int64_t start, int* kindOut) {
    int kind = -1, count = 0;
    bool gapped = false;
    int64_t end = start;
    const WzDocxRunText* last = nullptr;  // the last run holding leader characters
    for (int64_t k = start; k < runs->count; ++k) {
        WzDocxRunText* run = textRunAt(runs, k);
        LeaderText read;
        if (run == nullptr || !readLeaderText(run->text, &read)) break;
        if (read.kind < 0) {
            if (k == start) break;
            gapped = true;
            continue;
        }
        if (kind >= 0 && read.kind != kind) break;
        // A leader's characters follow each other closely; one character per
        // cell of a table column ("-" for no value) lies a column apart.
        if (last != nullptr && run->ctmInfo.xLeft - last->ctmInfo.xRight > kMostLeaderGapBlanks * blankOf(last)) break;
        last = run;
        gapped = gapped || read.gapped || k > start;
        kind = read.kind;
        count += read.count;
        end = k + 1;
    }
    if (count < kLeastLeaderCharacters || !gapped) return start;
    *kindOut = kind;
    return end;
}

// Written alike but for the character spacing: the same font, size,
// colour, emphasis, scale, underline, strike-through, script, raise and
// highlight.
bool looksAlike(const WzDocx_RPr& a, const WzDocx_RPr& b) {
    return std::strncmp(a.ascii, b.ascii, WzDocx_FontNameSize) == 0 && a.bold == b.bold && a.italic == b.italic &&
           a.allCaps == b.allCaps && a.sz == b.sz && std::memcmp(&a.color, &b.color, sizeof a.color) == 0 &&
           a.highlight == b.highlight &&
           (!a.highlight || std::memcmp(&a.highlightColor, &b.highlightColor, sizeof a.highlightColor) == 0) &&
           a.scale == b.scale && a.underline == b.underline && a.strikethrough == b.strikethrough &&
           a.scrpit == b.scrpit && a.scriptSize == b.scriptSize && a.position == b.position &&
           a.vanish == b.vanish;
}

// Gives `rPr` the font names of `from`, the rest kept.
void takeFontNames(WzDocx_RPr* rPr, const WzDocx_RPr& from) {
    rPr->ascii = from.ascii;
    rPr->hAnsi = from.hAnsi;
    rPr->cs = from.cs;
    rPr->eastAsia = from.eastAsia;
    for (size_t i = 0; i < sizeof rPr->replaceFonts / sizeof rPr->replaceFonts[0]; ++i)
        rPr->replaceFonts[i] = from.replaceFonts[i];
    rPr->fontName = from.fontName;
}

// A text run with characters whose spacing is a number.
WzDocxRunText* mergeableRun(WzObject* object) {
    auto* run = WzCast<WzDocxRunText>(object);
    return run != nullptr && run->text->length() > 0 && std::isfinite(run->textSpacing) ? run : nullptr;
}

// Text of a narrower replacement font is spaced out to the page's widths
// (its blanks included) once a line's runs are settled: what its runs lack
// in all, shared evenly by their characters, so the line is as wide as the
// page's and its runs keep one spacing each where they had one (a spacing
// per word would split the line's runs for no gain: a reader's line
// breaks depend on the line's width).
void spaceOutToPageWidth(WzArray* group) {
    // Scripts stacked over each other (a fraction's numerator and
    // denominator, a letter's sub- and superscript) take the room of one:
    // what each lacks would widen the line twice.
    const auto stacked = [group](int64_t j, const WzDocxRunText* run) {
        if (run->rProperty.scrpit == WzDocx_Script_Baseline) return false;
        for (int64_t k : {j - 1, j + 1}) {
            const WzDocxRunText* other = k >= 0 && k < group->count ? textRunAt(group, k) : nullptr;
            if (other != nullptr && other->rProperty.scrpit != WzDocx_Script_Baseline &&
                std::min(run->ctmInfo.xRight, other->ctmInfo.xRight) > std::max(run->ctmInfo.xLeft, other->ctmInfo.xLeft))
                return true;
        }
        return false;
    };
    double lacking = 0, characters = 0;
    for (int64_t j = 0; j < group->count; ++j) {
        WzDocxRunText* run = textRunAt(group, j);
        float spacing = 0;
        if (run == nullptr || stacked(j, run) || !run->widthToPageSpacing(&spacing)) continue;
        lacking += spacing;
        if (run->rProperty.scrpit == WzDocx_Script_Baseline) characters += static_cast<double>(run->text->length());
    }
    if (!(characters > 0) || lacking == 0) return;
    // What a script lacks its line's text takes: spread over the script's
    // own small characters it would set them apart.
    for (int64_t j = 0; j < group->count; ++j) {
        WzDocxRunText* run = textRunAt(group, j);
        float spacing = 0;
        if (run != nullptr && run->rProperty.scrpit == WzDocx_Script_Baseline && run->widthToPageSpacing(&spacing))
            addSpacing(run, lacking * static_cast<double>(run->text->length()) / characters);
    }
}

// Sets the blanks of `group` (one line) that stand for word gaps, once the
// words' spacing is settled, to bring the word after each to its place on
// the page, as a tab's stop would: in a face of other widths each word comes
// out wider or narrower than the page's, which the line's spacing, spread
// over the words' characters, makes up only on the whole (a line's fourth
// word stood five points right of its place).
void placeWordGapBlanks(WzArray* group) {
    double at = NAN;  // where the reader's flow stands, from the line's start
    for (int64_t j = 0; j < group->count; ++j) {
        if (auto* tab = WzCast<WzDocxRunTab>(group->objectAtIndex(static_cast<int>(j)))) {
            at = tab->tabPosition;
            continue;
        }
        WzDocxRunText* run = textRunAt(group, j);
        if (run == nullptr) {
            at = NAN;
            continue;
        }
        if (std::isnan(at)) at = run->ctmInfo.xLeft;
        WzDocxRunText* next = j + 1 < group->count ? textRunAt(group, j + 1) : nullptr;
        if (run->holdsWordGap && next != nullptr) {
            const double spacing = static_cast<double>(next->ctmInfo.xLeft) - at - run->textWidth;
            if (std::isfinite(spacing)) run->textSpacing = static_cast<float>(std::max(spacing, -0.9 * run->textWidth));
            at = next->ctmInfo.xLeft;
            continue;
        }
        if (run->rProperty.vanish) continue;
        float difference = 0;
        const double written = run->widthToWrittenSpacing(&difference) ? run->textWidth - difference : run->textWidth;
        at += written + run->textSpacing;
    }
}

// Whether most letters of the lines' runs are right-to-left (false at once
// for lines without a right-to-left letter, as nearly all are).
bool isMainlyRightToLeft(WzArray* lines) {
    const auto eachRun = [lines](auto&& visit) {
        for (int64_t k = 0; lines != nullptr && k < lines->count; ++k) {
            auto* line = WzCast<WzDocxRunTextLine>(lines->objectAtIndex(static_cast<int>(k)));
            if (line == nullptr || line->runTextArray == nullptr) continue;
            for (int64_t j = 0; j < line->runTextArray->count; ++j)
                if (WzDocxRunText* run = textRunAt(line->runTextArray, j)) visit(run->text->UTF8String());
        }
    };
    bool any = false;
    eachRun([&any](const char* text) { any = any || WzDocxBidiText::HasRightToLeft(text); });
    if (!any) return false;
    std::string all;
    eachRun([&all](const char* text) { (all += text) += ' '; });
    return WzDocxBidiText::IsMainlyRightToLeft(all.c_str());
}

}  // namespace

bool WzDocxParagraph::HasSpacedLeader(const char* text) {
    if (text == nullptr) return false;
    const size_t size = std::strlen(text);
    int kind = -1, count = 0;
    bool gap = false, gapped = false;
    for (size_t at = 0; at < size;) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '|') {
            gap = count > 0;
            ++at;
            continue;
        }
        size_t length = 1;
        const int found = leaderAt(text, size, at, &length);
        if (found < 0 || found != kind) {
            kind = found;
            count = 0;
            gapped = false;
        }
        if (found >= 0) {
            gapped = gapped || (gap && count > 0);
            if (++count >= kLeastLeaderCharacters && gapped) return true;
        }
        gap = false;
        at += length;
    }
    return false;
}

void WzDocxParagraph::MergeRunsDifferingInSpacing(WzArray* group, float tolerance) {
    if (group == nullptr || group->count < 2) return;
    WzArray* merged = new WzArray();
    // The edges inside a merged run: characters before each and the spacing
    // they carried; one spacing c for all moves an edge by |spacing - K c|.
    std::vector<std::pair<double, double>> edges;
    for (int64_t i = 0; i < group->count;) {
        WzObject* object = group->objectAtIndex(static_cast<int>(i));
        WzDocxRunText* first = mergeableRun(object);
        if (first == nullptr) {
            merged->addObject(object);
            ++i;
            continue;
        }
        double characters = static_cast<double>(first->text->length());
        double spacing = first->textSpacing;
        edges.clear();
        int64_t end = i + 1;
        for (; end < group->count && end - i < kMostRunsMerged; ++end) {
            WzDocxRunText* next = mergeableRun(group->objectAtIndex(static_cast<int>(end)));
            if (next == nullptr || !looksAlike(first->rProperty, next->rProperty)) break;
            const double withNext = characters + static_cast<double>(next->text->length());
            const double each = (spacing + next->textSpacing) / withNext;
            bool holds = std::fabs(spacing - characters * each) <= tolerance;
            for (size_t e = 0; holds && e < edges.size(); ++e)
                holds = std::fabs(edges[e].second - edges[e].first * each) <= tolerance;
            if (!holds) break;
            edges.emplace_back(characters, spacing);
            characters = withNext;
            spacing += next->textSpacing;
        }
        if (end == i + 1) {
            merged->addObject(first);
        } else {
            WzDocxRunText* run = first->copy();
            WzString* text = first->text->copy();
            float width = first->textWidth;
            WzRect frame = first->ctmInfo.frame;
            for (int64_t k = i + 1; k < end; ++k) {
                auto* next = static_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(k)));
                text->appendString(next->text);
                run->softHyphenBehind = next->softHyphenBehind;
                width += next->textWidth;
                frame = WzRectUnion(frame, next->ctmInfo.frame);
            }
            run->setRunText(text);
            text->release();
            run->textSpacing = static_cast<float>(spacing);
            run->textWidth = width;
            run->ctmInfo.frame = frame;
            merged->addObject(run);
            run->release();
        }
        i = end;
    }
    group->removeAllObjects();
    group->addObjectsFromArray(merged);
    merged->release();
}

namespace {

// The script side of a character for a word processor's gap between
// scripts: 1 for an East Asian letter (ideographs, kana, hangul and the
// marks that stand for letters), 2 for a Western letter or digit (Latin,
// Greek, Cyrillic), 0 for anything else (blanks, punctuation, symbols,
// fullwidth forms), which sets no gap.
int scriptSideOf(uint32_t c) {
    const bool asian = (c >= 0x3005 && c <= 0x3007) || (c >= 0x3021 && c <= 0x3029) || (c >= 0x3031 && c <= 0x3035) ||
                       (c >= 0x3038 && c <= 0x303C) || (c >= 0x3041 && c <= 0x30FF && c != 0x30A0 && c != 0x30FB) ||
                       (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3105 && c <= 0x318F) || (c >= 0x31A0 && c <= 0x31BF) ||
                       (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
                       (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
                       (c >= 0x20000 && c <= 0x2FA1F);
    if (asian) return 1;
    const bool western = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387) ||
                         (c >= 0x400 && c <= 0x4FF);
    return western ? 2 : 0;
}

// The script sides of the characters of `text`, in order (a broken
// sequence counts as one character of no side).
void appendScriptSides(const WzString* text, std::vector<int>& sides) {
    const auto* s = reinterpret_cast<const unsigned char*>(text->UTF8String());
    const size_t n = static_cast<size_t>(std::max<int64_t>(0, text->byteLength()));
    for (size_t i = 0; i < n && s[i] != 0;) {
        const unsigned char b = s[i];
        const size_t extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool whole = b < 0x80 || extra > 0;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        sides.push_back(whole ? scriptSideOf(c) : 0);
        i += whole ? extra + 1 : 1;
    }
}

}  // namespace

void WzDocxParagraph::LeaveScriptGapsToReader(WzArray* group) {
    if (group == nullptr) return;
    std::vector<int> sides;
    WzDocxRunText* previous = nullptr;  // the run holding the character before
    int previousSide = 0;
    for (int64_t i = 0; i < group->count; ++i) {
        WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
        if (run == nullptr) {
            // A tab or a picture stands between: no gap across it.
            previous = nullptr;
            previousSide = 0;
            continue;
        }
        sides.clear();
        appendScriptSides(run->text, sides);
        for (const int side : sides) {
            if (previous != nullptr && side != 0 && previousSide != 0 && side != previousSide) {
                const float gap = 0.2f * previous->rProperty.sz;
                if (previous->textSpacing > 0) previous->textSpacing = std::max(0.0f, previous->textSpacing - gap);
            }
            previous = run;
            previousSide = side;
        }
    }
}

namespace {

// The room (points) past the edge within which a next word still counts as
// coming up into a line set short: a reader's substituted fonts come out
// narrower than the page's by as much as a short word and its blank ("is"
// came up after a justified line 5 points short).
constexpr double kOwedRoom = 8;
// Points past the flow's place a tab's stop must lie, so that the tab
// stops there rather than at the next one.
constexpr float kTabReach = 0.5f;

// The width `run` gives the blanks ending its text: a blank's width each,
// at most their share of its width as drawn on the page.
float trailingBlankWidth(const WzDocxRunText* run) {
    const char* bytes = run->text->UTF8String();
    const int64_t length = run->text->byteLength();
    int64_t blanks = 0;
    while (blanks < length && bytes[length - 1 - blanks] == ' ') ++blanks;
    const int64_t characters = run->text->length();
    if (blanks == 0 || blanks >= characters || !(run->textWidth > 0)) return 0;
    const float share = run->textWidth * static_cast<float>(blanks) / static_cast<float>(characters);
    const float width = run->spaceWidth * static_cast<float>(blanks);
    return width > 0 && width < share ? width : share;
}

// A copy of `run` (owned by the caller) without the blanks ending its text,
// its width and spacing losing their share; null when it has none or is
// nothing else.
WzDocxRunText* withoutTrailingBlanks(const WzDocxRunText* run) {
    const float blankWidth = trailingBlankWidth(run);
    if (!(blankWidth > 0)) return nullptr;
    const char* bytes = run->text->UTF8String();
    int64_t length = run->text->byteLength();
    const double characters = static_cast<double>(run->text->length());
    while (length > 0 && bytes[length - 1] == ' ') --length;
    const double kept = characters - static_cast<double>(run->text->byteLength() - length);
    WzDocxRunText* head = const_cast<WzDocxRunText*>(run)->copy();
    WzString* text = new WzString(length, bytes);
    head->setRunText(text);
    text->release();
    head->endsWithBlank = false;
    head->blankBehind = false;
    head->textWidth = run->textWidth - blankWidth;
    head->insideSpacing = static_cast<float>(run->insideSpacing * kept / characters);
    head->textSpacing = static_cast<float>(run->textSpacing * kept / characters);
    head->ctmInfo.xRight = head->ctmInfo.xLeft + head->textWidth;
    head->ctmInfo.frame.size.width = head->textWidth;
    return head;
}

// A line of running prose whose blanks the page widened (a justified line
// that makes a paragraph of its own) is read with blanks between its words,
// as search and copy expect, each gap kept as wide as the page's by the
// blank's spacing: its gaps between words, the first and a label's aside,
// are five or more, none wider than kProseGapSpread times their median,
// which is under kProseGapEm of the type size, and its letters outnumber
// its digits twice. Gaps in a row of table cells, of a list of contents or
// of a slide's navigation bar are not so even, or wider.
constexpr float kProseGapSpread = 1.6f;
constexpr float kProseGapEm = 0.8f;
constexpr size_t kLeastProseGaps = 4;
// A gap after a stop or a comma may be wider by so much: a typesetter
// widens it more than a gap between words (TeX by up to three times the
// stretch of a blank).
constexpr float kSentenceGapSpread = 2.5f;

// Whether `run`'s text ends a sentence or a clause: a stop, a colon, a
// semicolon, a comma, a question or exclamation mark.
bool endsClause(const WzDocxRunText* run) {
    if (run == nullptr || run->text == nullptr || run->text->byteLength() == 0) return false;
    const char* text = run->text->UTF8String();
    return std::strchr(".,;:!?", text[run->text->byteLength() - 1]) != nullptr;
}

// The widest a gap after `left` may be in a line of prose whose median gap
// is `median`.
float widestProseGap(const WzDocxRunText* left, float median) {
    return (endsClause(left) ? kSentenceGapSpread : kProseGapSpread) * median;
}

// Whether `text`, the word before one of a line's first two gaps, ends a
// list item's label: a number or a bullet (no letter), or, before the
// first gap, a section number ("2.3.1", "A.1"). The gap after a label
// stays a tab, so an item's text starts where its list's does ("Question
// 1." set in a box as wide for every item).
bool endsLabel(const char* text, size_t gap) {
    if (text == nullptr || *text == 0) return false;
    if (!WzDocxBidiText::HasLetter(text)) return true;
    return gap == 0 && std::strpbrk(text, "0123456789") != nullptr;
}

// The median gap between the words of such a line of `runs`; 0 for any
// other line. `afterLabel` is set to the run after a label's gap.
float proseWordGap(WzArray* runs, const WzDocxRunText** afterLabel) {
    *afterLabel = nullptr;
    std::vector<float> gaps, clauseGaps;  // after a clause's end, widened more
    size_t count = 0;  // gaps between words so far, a label's among them
    int64_t letters = 0, digits = 0;
    float size = 0;
    const WzDocxRunText* left = nullptr;
    for (int64_t j = 0; runs != nullptr && j < runs->count; ++j) {
        const WzDocxRunText* right = textRunAt(runs, j);
        if (right == nullptr || right->text == nullptr || right->rProperty.vanish) continue;
        for (const char* c = right->text->UTF8String(); c && *c; ++c) {
            const unsigned char u = static_cast<unsigned char>(*c);
            if (std::isdigit(u)) ++digits;
            else if (std::isalpha(u) || u >= 0xC0) ++letters;
        }
        const float em = right->ctmInfo.fontSize.width;
        if (!std::isfinite(em) || !(em > 0)) return 0;
        size = std::max(size, em);
        if (left != nullptr && onOneBaseLine(left, right)) {
            const float d = right->ctmInfo.xLeft - left->ctmInfo.xRight;
            if (d >= 0.15f * std::max(left->ctmInfo.fontSize.width, em)) {
                const bool label = *afterLabel == nullptr && count < 2 && left->text != nullptr &&
                                   endsLabel(left->text->UTF8String(), count);
                if (label) *afterLabel = right;
                // The first gap may follow a word of a label or a heading's
                // number, wider than the others.
                if (count > 0 && !label) (endsClause(left) ? clauseGaps : gaps).push_back(d);
                ++count;
            }
        }
        left = right;
    }
    if (gaps.size() < kLeastProseGaps || letters < 2 * digits) return 0;
    std::vector<float> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const float median = sorted[sorted.size() / 2];
    if (!(median < kProseGapEm * size) || sorted.back() > kProseGapSpread * median) return 0;
    for (const float d : clauseGaps)
        if (d > kSentenceGapSpread * median) return 0;
    return median;
}

// Whether a reader draws `run` at widths of its own, which the page's
// do not tell: a script (at a share of its size that differs from reader
// to reader) or a raised or lowered letter (a logo's, each without the
// negative spacing that pulls it into the one before).
bool drawnAtOwnWidths(const WzDocxRunText* run) {
    return run->rProperty.scrpit != WzDocx_Script_Baseline || run->rProperty.position != 0;
}

// How many blanks stand for a gap of `gap` points after `left`: in code
// set in a fixed-pitch face, as many as the face's blanks fill it (copied,
// "(y:  ref" keeps its two), at most kMostCodeBlanks; one in other text.
constexpr long kMostCodeBlanks = 8;
int64_t blanksInGap(const WzDocxRunText* left, const WzDocxRunText* right, float gap) {
    if (!fixedPitchWord(left) || !fixedPitchWord(right) || !(left->spaceWidth > 0)) return 1;
    const float blanks = gap / left->spaceWidth;
    return std::isfinite(blanks) ? std::clamp(std::lround(blanks), 1L, kMostCodeBlanks) : 1;
}

// `count` blanks in the face and size of `left`, standing right after it
// and widened by their spacing to fill a gap of `gap` points.
WzDocxRunText* proseBlank(WzDocxRunText* left, float gap, int64_t count) {
    WzDocxRunText* blank = left->copy();
    WzString* text = WzString::InitWithChars(std::string(static_cast<size_t>(count), ' ').c_str());
    blank->setRunText(text);
    text->release();
    blank->startsWithBlank = true;
    blank->endsWithBlank = true;
    blank->blankBehind = false;
    blank->softHyphenBehind = false;
    blank->holdsWordGap = true;
    // Already as wide as the page's gap: what the words lack of the page's
    // widths in a face of other widths is theirs to make up.
    blank->spacedToPageWidth = false;
    blank->rProperty.spacing = 0;
    blank->insideSpacing = 0;
    // As wide as the reader draws the face's blank, which may be another
    // face's than the page's: the spacing makes up the rest of the gap.
    const float written = blank->writtenBlankWidth();
    const float width = (written > 0 ? written : blank->spaceWidth) * static_cast<float>(count);
    blank->textWidth = width;
    blank->textSpacing = gap - width;
    WzPDFCTMInfo& info = blank->ctmInfo;
    info.xLeft = left->ctmInfo.xRight;
    info.xRight = info.xLeft + width;
    info.frame.origin.x = info.xLeft;
    info.frame.size.width = width;
    return blank;
}

// The characters after a blank near the end of `text` that best take
// `twips` whole twips among them (each as many as all can): 0 when no such
// words (the text has no blank, or every tail after a blank is longer than
// `twips` characters). The run is written `owed` twips short over its
// `characters`, evenly owed along it, so the text before the cut lies short
// by its share of them, and the line's end by what the tail cannot take:
// the tail chosen leaves the larger of the two least. The fewest twips left
// over alone chose a short tail taking many twips a character, its words
// spaced out and the text before them up to two points left of the page's.
int64_t tailAfterBlank(const WzString* text, double twips, double owed, double characters) {
    const char* bytes = text->UTF8String();
    const int64_t size = text->byteLength();
    int64_t count = 0, best = 0;
    double leastOff = HUGE_VAL;
    for (int64_t at = size - 1; at > 0; --at) {
        if ((static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) continue;
        ++count;
        const double tail = static_cast<double>(count);
        if (tail > twips) break;
        if (bytes[at - 1] != ' ') continue;
        const double left = twips - std::floor(twips / tail) * tail;
        const double off = std::max(left, owed * std::max(0.0, characters - tail) / characters);
        if (off < leastOff) {
            leastOff = off;
            best = count;
        }
    }
    return best;
}

bool isBlanksOnly(const WzDocxRunText* run) {
    return std::strspn(run->text->UTF8String(), " ") == static_cast<size_t>(run->text->byteLength());
}

// Whether the run at `i` of the line `group`, once narrowed, is written by
// character scale instead of its spacing, which LibreOffice draws on every
// character: a run of blanks followed by text on its line (a spacing would
// be left off its last character, the blank) and a text run in a
// fixed-pitch face, whose characters each advance as far as its blank (the
// face's glyphs narrow with their advance instead of running into each
// other); not a run already scaled, a script or hidden text.
bool narrowedByScale(WzArray* group, int64_t i) {
    const WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
    if (run == nullptr) return false;
    const WzDocx_RPr& rPr = run->rProperty;
    if (rPr.scale != 100 || rPr.scrpit != 0 || rPr.vanish) return false;
    if (isBlanksOnly(run))
        return i + 1 < group->count && mergeableRun(group->objectAtIndex(static_cast<int>(i + 1))) != nullptr;
    // An East Asian font's Latin text is set in the face of its class
    // (NSimSun's in Courier New): that face is the one whose glyphs would
    // overlap.
    const char* latin = WzSystemFontSearch::CJKFontLatinCompanion(rPr.ascii.c_str());
    WzString* face = WzString::InitWithChars(latin != nullptr ? latin : rPr.ascii.c_str());
    const bool fixedPitch = WzPDFFontUtilities::isFixedWidthFontName(face);
    face->release();
    return fixedPitch;
}

// The character scale (a whole percent) such a run is written with when
// narrowed by `twips` whole twips a character: its font's blank narrowed so
// far, at least 1 percent for blanks and
// WzDocxParagraph::kLeastCondensedScale for text; 0 for a run that keeps its
// spacing.
double narrowingScale(WzArray* group, int64_t i, double twips) {
    if (!(twips <= -1) || !narrowedByScale(group, i)) return 0;
    const WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
    const double least = isBlanksOnly(run) ? 1 : WzDocxParagraph::kLeastCondensedScale;
    const double blank = run->writtenBlankWidth();
    if (!(blank > 0)) return 0;
    const double scale = std::round(100 * (blank + twips / 20) / blank);
    return scale >= least && scale < 100 ? scale : 0;
}

// Whether the run at `i`, narrowed by `twips` whole twips a character, would
// be scaled by less than half a percent, which rounds to no scale at all.
bool negligibleSqueeze(WzArray* group, int64_t i, double twips) {
    if (!(twips <= -1) || !narrowedByScale(group, i)) return false;
    const WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
    const double blank = run->writtenBlankWidth();
    return blank > 0 && std::round(100 * (blank + twips / 20) / blank) >= 100;
}

// How far (twips) LibreOffice moves what follows a run of `characters`
// written with `each` twips a character: a negative spacing on every
// character but the last, and no further than `least`.
double drawnSpacing(double each, double characters, double least) {
    if (each >= 0) return each * characters;
    return std::max(each, least) * std::max(0.0, characters - 1);
}

// Whether LibreOffice draws the run at `i` of the line `group`, once
// narrowed, with its spacing on all its characters but the last: a shown run
// not written by character scale instead.
bool drawnWithoutLast(WzArray* group, int64_t i) {
    const WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
    return run != nullptr && !run->rProperty.vanish && !narrowedByScale(group, i);
}

// The runs of `group` from `from` up to `end` (a tab) drawn `-owed` twips
// wider than the page's take them back, the nearest first, as far as their
// characters drawn narrower allow; what is left (at most 0) is returned.
double takeBackBefore(WzArray* group, int64_t from, int64_t end, double owed) {
    for (int64_t k = end - 1; k >= from && owed < 0; --k) {
        WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(k)));
        if (run == nullptr || run->text->length() < 2 || run->rProperty.vanish) continue;
        const double characters = static_cast<double>(run->text->length());
        const double each = std::floor(static_cast<double>(run->textSpacing) * 20 / characters + 1e-3);
        const double least = WzDocxParagraph::LeastDrawnSpacing(run->rProperty.sz);
        // A run written by scale once narrowed is narrowed on every
        // character, as far as its scale may go.
        const auto drawnAt = [&](double twips) {
            return twips < 0 && narrowingScale(group, k, twips) != 0 ? twips * characters
                                                                      : drawnSpacing(twips, characters, least);
        };
        const double drawn = drawnAt(each);
        double narrower = each;
        while (narrower > least && drawn - drawnAt(narrower) < -owed) narrower -= 1;
        owed += drawn - drawnAt(narrower);
        run->textSpacing = static_cast<float>(narrower * characters / 20);
    }
    return owed;
}

// The share of the type size a tab's stop is set past the text before it
// when that text, drawn wider than the page's, would reach it: a thin
// space, so a reader's widths a little off ours (a point at 12 points ran
// the two words together) still leave the words apart and the tab its stop.
constexpr double kPassedStopRoom = 0.2;

// The tab at `i` of the line `group` follows text drawn `past` points right
// of where the page ends it (its runs wider than they could be narrowed, or
// set after a stop moved before). Text that reaches its stop sends the tab
// on to the next one, and every word after it a stop further, the line's
// last past the edge onto a line of its own: the stop is moved right of the
// text instead, unless that passes the next stop of the line. How far the
// stop moved (the text after it stands so much right of the page's) is
// returned.
double keepStopPastText(WzArray* group, int64_t i, double past) {
    auto* tab = WzCast<WzDocxRunTab>(group->objectAtIndex(static_cast<int>(i)));
    if (tab == nullptr || tab->isLeaderTab() || !(past > 0)) return 0;
    const double stop = tab->tabPosition;
    const double size = std::isfinite(tab->rProperty.sz) ? static_cast<double>(tab->rProperty.sz) : 0;
    const double reach = stop - static_cast<double>(tab->tabGap) + past + std::max<double>(kTabReach, kPassedStopRoom * size);
    if (!std::isfinite(reach) || reach <= stop) return 0;
    for (int64_t k = i + 1; k < group->count; ++k) {
        if (auto* next = WzCast<WzDocxRunTab>(group->objectAtIndex(static_cast<int>(k)))) {
            if (!(reach < next->tabPosition)) return 0;
            break;
        }
    }
    tab->tabPosition = static_cast<float>(reach);
    return reach - stop;
}

}  // namespace

void WzDocxParagraph::SnapSpacingToTwips(WzArray* group, double nextWordPast) {
    if (group == nullptr) return;
    int64_t last = -1;  // the line's last run with spacing
    bool rightToLeft = false;
    for (int64_t i = 0; i < group->count; ++i) {
        const WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
        if (run == nullptr) continue;
        last = i;
        rightToLeft = rightToLeft || WzDocxBidiText::HasRightToLeft(run->text->UTF8String());
    }
    // Twips of spacing not yet drawn; below 0, the line so far is drawn
    // wider than the page's.
    double owed = 0;
    int64_t from = 0;  // the first run after the last tab
    double late = 0;   // points the text since the last tab stands right of the page's
    for (int64_t i = 0; i <= last; ++i) {
        if (WzCast<WzDocxRunTab>(group->objectAtIndex(static_cast<int>(i))) != nullptr) {
            // Past its stop the text after a tab goes on to the next stop:
            // what the runs before it draw too wide, they take back, and
            // what they cannot moves the stop.
            if (owed < 0) owed = takeBackBefore(group, from, i, owed);
            late = rightToLeft ? 0 : keepStopPastText(group, i, late - std::min(owed, 0.0) / 20);
            owed = std::max(owed, 0.0);
            from = i + 1;
            continue;
        }
        WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
        if (run == nullptr) continue;
        if (run->holdsWordGap && !rightToLeft) {
            // The words before such a blank take back what they draw too
            // wide, as before a tab: passed on, it fell to the blank, which
            // cannot give it, and the line ran past its end.
            if (owed < 0) owed = takeBackBefore(group, from, i, owed);
            from = i + 1;
        }
        const int64_t length = run->text->length();
        const double characters = static_cast<double>(length);
        const double wanted = static_cast<double>(run->textSpacing) * 20 + owed;
        // A thousandth of a twip absorbs the single precision the spacing
        // is kept in, so a spacing already whole stays as it is.
        double each = std::floor(wanted / characters + 1e-3);
        double drawn = each * characters;
        // A narrowed run before the line's last is drawn as LibreOffice
        // draws it: its narrowing spread over the characters it is drawn
        // on, what they cannot take owed by the runs after it. A character
        // alone keeps its own spacing, for readers that draw it.
        if (each < 0 && i != last && !rightToLeft && drawnWithoutLast(group, i)) {
            const double least = LeastDrawnSpacing(run->rProperty.sz);
            each = length >= 2 ? std::max(std::floor(wanted / (characters - 1) + 1e-3), least)
                               : std::floor(static_cast<double>(run->textSpacing) * 20 + 1e-3);
            drawn = drawnSpacing(each, characters, least);
        }
        if (each < 0 && run->holdsWordGap && isBlanksOnly(run)) {
            // Such a blank narrows by character scale down to a tenth of its
            // width, which keeps the words apart: what it cannot take the
            // words after it owe.
            each = std::max(each, -std::floor(0.9 * run->writtenBlankWidth() * 20));
            drawn = each * characters;
        }
        owed = wanted - drawn;
        // What the line still owes at its end would set it narrower than the
        // page's by up to a twip a character of its last run (a line of 60
        // letters 3 points short, and the next line's first word fitted
        // after it): the last words of the last run take as many twips more
        // a character as they can, written as a run of their own. A line
        // holding right-to-left text is not cut: the order of its runs is
        // not the order they are drawn in. LibreOffice leaves a negative
        // spacing off a run's last character, so a cut there sets the line
        // wider by that spacing, which the twips added make up for.
        const double more = std::floor(owed + std::min(0.0, each) + 1e-3);
        const bool payOwed = nextWordPast < more / 20 + kOwedRoom;
        const int64_t tail = payOwed && i == last && !rightToLeft && more >= 1 ? tailAfterBlank(run->text, more, owed, characters) : 0;
        if (tail > 0) {
            const double extra = std::floor(more / static_cast<double>(tail));
            WzDocxRunText* head = run->copy();
            WzDocxRunText* rest = run->copy();
            head->setRunText(run->text->substringToIndex(length - tail));
            rest->setRunText(run->text->substringFromIndex(length - tail));
            head->softHyphenBehind = false;
            head->blankBehind = false;
            head->textWidth = static_cast<float>(run->textWidth * static_cast<double>(length - tail) / characters);
            rest->textWidth = run->textWidth - head->textWidth;
            head->textSpacing = static_cast<float>(each * static_cast<double>(length - tail) / 20);
            rest->textSpacing = static_cast<float>((each + extra) * static_cast<double>(tail) / 20);
            group->removeObjectAtIndex(static_cast<long>(i));
            group->insertObjectAtIndex(static_cast<long>(i), head);
            group->insertObjectAtIndex(static_cast<long>(i + 1), rest);
            head->release();
            rest->release();
            return;
        }
        run->textSpacing = static_cast<float>(each * characters / 20);
    }
}

void WzDocxParagraph::ScaleNarrowedBlanks(WzArray* group) {
    if (group == nullptr) return;
    for (int64_t i = 0; i < group->count; ++i) {
        WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
        if (run == nullptr || !isBlanksOnly(run)) continue;
        // As the run's spacing is written: whole twips a character.
        const double twips =
            std::floor(static_cast<double>(run->textSpacing) * 20 / static_cast<double>(run->text->length()) + 1e-3);
        const double scale = narrowingScale(group, i, twips);
        if (scale == 0) continue;
        run->rProperty.scale = static_cast<float>(scale);
        run->textSpacing = 0;
    }
}

void WzDocxParagraph::ScaleCondensedFixedPitchRuns(WzArray* group) {
    if (group == nullptr) return;
    for (int64_t i = 0; i < group->count; ++i) {
        WzDocxRunText* run = mergeableRun(group->objectAtIndex(static_cast<int>(i)));
        // Blanks alone are ScaleNarrowedBlanks's to weigh.
        if (run == nullptr || isBlanksOnly(run)) continue;
        const double twips =
            std::floor(static_cast<double>(run->textSpacing) * 20 / static_cast<double>(run->text->length()) + 1e-3);
        const double scale = narrowingScale(group, i, twips);
        if (scale == 0) {
            // A squeeze under half a percent is no scale at all, and as a
            // spacing still runs the glyphs together: the run keeps its width.
            if (negligibleSqueeze(group, i, twips)) run->textSpacing = 0;
            continue;
        }
        run->rProperty.scale = static_cast<float>(scale);
        run->textSpacing = 0;
    }
}

double WzDocxParagraph::LeastDrawnSpacing(double size) {
    return std::isfinite(size) && size > 0 ? -std::floor(size * 20 / 6 + 1e-3) : 0;
}

void WzDocxParagraph::convertToWriteRunArray(WzArray* lines) {
    writeRunArray->removeAllObjects();
    resetRunTextTextSpacing();
    WzString* text = WzString::InitWithChars("");
    bool multi = lines != nullptr && lines->count > 1;
    widenedBlanks = false;
    rightToLeft = isMainlyRightToLeft(lines);

    for (int64_t k = 0; lines != nullptr && k < lines->count; ++k) {
        auto* line = WzCast<WzDocxRunTextLine>(lines->objectAtIndex(static_cast<int>(k)));
        if (line == nullptr || line->runTextArray == nullptr || line->runTextArray->count == 0) continue;
        WzArray* runs = line->runTextArray;
        WzDocxRunText* left = textRunAt(runs, 0);
        WzDocxRunText* beforeLeft = nullptr;  // the run written before `left`
        // Where the line's flow ends when `left` was set back within the run
        // before it: the gap to the next run is measured from there.
        bool held = false;
        float heldEnd = 0;
        float leftMovedBack = 0;  // how far before its place `left` is written
        if (left == nullptr) continue;
        const WzDocxRunText* afterLabel = nullptr;
        const float proseGap = multi ? 0 : proseWordGap(runs, &afterLabel);
        // Whether the word before the flow's place holds a run the reader
        // draws at widths of its own (a script, a raised letter): the gap
        // after such a word stays a tab in a line of prose, its stop taking
        // up what the word comes out wider or narrower (a maths sign drawn
        // from a fallback face as well), which a blank would pass on to
        // the line's end and past its edge.
        bool wordDrawnOwnWidths = drawnAtOwnWidths(left);
        // Where the shown text of the line ends: a hidden run (a label its
        // box clips away) takes no room in the rendering, so a shown run
        // after it is put at its place by a tab from there.
        float shownEnd = left->rProperty.vanish ? left->ctmInfo.xLeft : left->ctmInfo.xRight;
        // Where the hidden runs before `right` begin: the flow stands there
        // when they follow a tab. A tab to a stop the flow has reached
        // would jump on to the next one (a glyph drawn over a hidden one).
        float hiddenStart = left->ctmInfo.xLeft;
        WzArray* group = new WzArray();
        WzArray* folded = new WzArray();
        std::vector<const WzDocxRunTab*> formulaStops;  // tabs to a formula's words
        WzString* lineText = left->text->copy();
        group->addObject(left);
        addSpacing(left, left->insideSpacing);

        // The list grows when a blank run is split off, so its length is
        // read again on every step.
        for (int64_t j = 1; j < runs->count;) {
            WzDocxRunText* right = textRunAt(runs, j);
            if (right == nullptr) {
                ++j;
                continue;
            }
            int kind = -1;
            if (const int64_t end = leaderEnd(runs, j, &kind); end > j) {
                // The row becomes one leader tab whose right-aligned stop is
                // where the line's text ends; its runs are not written.
                float stop = left->ctmInfo.xRight;
                std::string row = " ";
                for (int64_t k = j; k < runs->count; ++k) {
                    WzDocxRunText* run = textRunAt(runs, k);
                    if (run == nullptr) continue;
                    stop = std::max(stop, run->ctmInfo.xRight);
                    if (k >= end) continue;
                    LeaderText read;
                    if (readLeaderText(run->text, &read) && read.kind >= 0)
                        for (int c = 0; c < read.count; ++c) row += std::string(kLeaders[kind].bytes) + " ";
                }
                WzDocxRunTab* tab = WzDocxRunTab::RunTapWithTabPostion(stop, right->ctmInfo.xLeft - left->ctmInfo.xRight);
                tab->rProperty = right->rProperty;
                tab->rProperty.spacing = 0;  // the dots' own spacing would move the stop
                // The dots may come from a maths or symbol font (TeX sets
                // them in its maths italic) that a word processor replaces
                // by one drawing other shapes: the leader is drawn in the
                // text font of its line.
                takeFontNames(&tab->rProperty, left->rProperty);
                std::snprintf(tab->leader, sizeof tab->leader, "%s", kLeaders[kind].name);
                tab->leaderText = row;
                group->addObject(tab);
                tab->release();
                lineText->appendChars("\t");
                j = end;
                if (WzDocxRunText* after = j < runs->count ? textRunAt(runs, j) : nullptr) {
                    addSpacing(after, after->insideSpacing);
                    lineText->appendString(after->text);
                    group->addObject(after);
                    beforeLeft = nullptr;
                    held = false;
                    leftMovedBack = 0;
                    left = after;
                    wordDrawnOwnWidths = drawnAtOwnWidths(after);
                    if (!after->rProperty.vanish) shownEnd = std::max(shownEnd, after->ctmInfo.xRight);
                    ++j;
                }
                continue;
            }
            const float leftEnd = left->ctmInfo.xRight - leftMovedBack;
            const float flowEnd = held ? std::max(leftEnd, heldEnd) : leftEnd;
            // A numerator put before its denominator is written from where
            // the fraction starts: the denominator's left edge.
            float rightLeft = right->ctmInfo.xLeft;
            if (WzDocxRunText* next = j + 1 < runs->count ? textRunAt(runs, j + 1) : nullptr;
                next != nullptr && setUnder(right, next))
                rightLeft = next->ctmInfo.xLeft;
            float d = rightLeft - flowEnd;
            float s = left->standardSpaceWidth;
            bool tight = false;
            if (left->insideSpacing > d) {
                float t = static_cast<float>(static_cast<double>(d) + 0.1);
                tight = s > t && right->standardSpaceWidth > t;
            }
            addSpacing(right, right->insideSpacing);
            // A gap after a word of fixed-pitch code is a word space by the
            // blank of the word of text after it, narrower than the code's.
            float blank = s;
            if (fixedPitchWord(left) && startsWithLetterOrDigit(right) && right->standardSpaceWidth > 0 &&
                right->ctmInfo.fontSize.width >= 0.9f * left->ctmInfo.fontSize.width)
                blank = std::min(s, right->standardSpaceWidth);
            float m = std::max(WzDocxRunText::JoinGap(left, right), blank / 3);
            // A blank the page drew between the two makes the gap a word
            // space, however narrow the spacings made it.
            const bool wordSpace = left->blankBehind && d > 0 && !left->endsWithBlank && !right->startsWithBlank;
            const bool apart = standApart(beforeLeft, left, right, d) || setUnder(left, right);
            const bool setBack = apart && !held && right->ctmInfo.xRight <= flowEnd &&
                                 right->textWidth + left->spaceWidth <= 0.1f * left->textWidth;

            const bool afterHidden = left->rProperty.vanish && !right->rProperty.vanish &&
                                     rightLeft > std::max(shownEnd, hiddenStart) + kTabReach;

            // A word of a displayed formula after a gap (a blank ending the
            // string before it, or a gap a blank would stand for) is set at
            // its place by a tab: a stand-in face draws the signs and letters
            // before it wider or narrower than the page's, by its own widths
            // (a sign drawn from a fallback face), which no spacing of ours
            // can know, and a formula's words stood points off their places
            // after a few of them. The blank itself is left out, the tab
            // standing for it: the text before the stop then ends a blank
            // short of it, so a reader's text a little wider than ours still
            // leaves the tab its stop rather than sending it to the next.
            const float size = std::max(left->rProperty.sz, right->rProperty.sz);
            const float trailing = left->endsWithBlank ? trailingBlankWidth(left) : 0;
            const bool byStop = left->placedByStops && right->placedByStops && !left->rProperty.vanish &&
                                !right->rProperty.vanish && !setBack && !apart && d > -0.5f * s &&
                                d + trailing >= WzDocxRunText::FormulaWordGapEm * size;

            bool accept = true;
            const int64_t textBefore = lineText->byteLength();
            if (byStop) {
                float flow = flowEnd;
                if (trailing > 0 && group->lastObject() == left) {
                    if (WzDocxRunText* head = withoutTrailingBlanks(left)) {
                        flow -= left->textWidth - head->textWidth;
                        group->removeLastObject();
                        group->addObject(head);
                        head->release();
                    }
                }
                lineText->appendChars("\t");
                lineText->appendString(right->text);
                WzDocxRunTab* tab = WzDocxRunTab::RunTapWithTabPostion(rightLeft, std::max(0.0f, rightLeft - flow));
                tab->rProperty = right->rProperty;
                tab->rProperty.spacing = 0;
                group->addObject(tab);
                formulaStops.push_back(tab);
                tab->release();
            } else if (afterHidden) {
                // Measured from the hidden run's end, the gap would pull
                // the run onto the hidden one's place.
                lineText->appendChars("\t");
                lineText->appendString(right->text);
                WzDocxRunTab* tab = WzDocxRunTab::RunTapWithTabPostion(rightLeft, rightLeft - shownEnd);
                tab->rProperty = right->rProperty;
                tab->rProperty.spacing = 0;
                group->addObject(tab);
                tab->release();
            } else if (setBack) {
                // A small run set back within the span of a large one, on
                // another base line (a seal's character over a title): no
                // part of the line's flow.  It follows a blank, and the large
                // run gives back the room the two take, so the line ends
                // where the page's does.  A spacing pulling it back to its
                // place, a gap nearly as wide as the large run, some word
                // processors do not count at a line's end: they break the
                // line there for want of room and move all below it down.
                lineText->appendChars(" ");
                lineText->appendString(right->text);
                const float width = left->addBlankSpaceTextBehind();
                addSpacing(left, -static_cast<double>(width + right->textWidth));
            } else if (d < -0.75 * left->textWidth && !apart) {
                lineText->appendString(right->text);
                if (IsEqualRPr(left->rProperty, right->rProperty)) {
                    WzArray* pair = WzArray::NewArrayWithObjects(left, right);
                    WzDocxRunTextLine::MergeLeft2RightRunTextArray(pair);
                    pair->release();
                    shareOverlap(runs, j, left, d);
                    folded->addObject(right);
                    accept = false;
                } else {
                    addSpacing(right, d);
                }
            } else if (d < m && !wordSpace && !apart) {
                lineText->appendString(right->text);
                addSpacing(left, d / 2.0);
                addSpacing(right, d / 2.0);
            } else if (left->text->length() == 1 && right->text->length() == 1 && d < 0.5 * s && !wordSpace &&
                       !apart && !WzDocxBidiText::HasRightToLeft(left->text->UTF8String()) &&
                       !WzDocxBidiText::HasRightToLeft(right->text->UTF8String())) {
                // Letter-spaced text: single characters apart by less
                // than half a blank.  A single character before a word
                // ("x 10", "A test") keeps its gap as a word space. Arabic
                // and Hebrew are not letter-spaced: a lone letter beside
                // one drawn apart is a word of its own (a sample's
                // isolated form before the joined word).
                lineText->appendString(right->text);
                addSpacing(left, d);
            } else if (d < 0.5 * left->ctmInfo.fontSize.width && !wordSpace && !apart &&
                       unspacedAtEdge(left->text, true) && unspacedAtEdge(right->text, false)) {
                // A gap between two characters of a script without word
                // spaces is no word space; one beside a Latin word ("apt
                // update" in Japanese text) is.
                lineText->appendString(right->text);
                addSpacing(left, d);
            } else if (d < 0 && !wordSpace && (overAccent(left) || overAccent(right))) {
                // An accent the page draws over the run beside it (a wide
                // hat over a letter and its scripts, over a bracket) that
                // stays a glyph of its own takes no room of its own: a
                // blank after it or before it widened the line.
                lineText->appendString(right->text);
                addSpacing(left, d);
            } else if (d < 1.5 * s || d < 3.1f || multi) {
                if ((tight && !wordSpace && !apart) ||
                    (d < 1.5 * s && (left->endsWithBlank || right->startsWithBlank))) {
                    lineText->appendString(right->text);
                    addSpacing(left, d);
                } else {
                    lineText->appendChars(" ");
                    lineText->appendString(right->text);
                    if (WzDocxRunText* blank = left->splitBlackSpaceRunTextBehind()) {
                        addSpacing(blank, static_cast<double>(d) - blank->textWidth);
                        runs->insertObjectAtIndex(static_cast<long>(j), blank);
                        group->addObject(blank);
                        blank->release();
                        ++j;
                    } else {
                        float width = left->addBlankSpaceTextBehind();
                        addSpacing(left, static_cast<double>(d) - width);
                    }
                }
            } else if (tight && !apart) {
                lineText->appendString(right->text);
                addSpacing(left, d);
            } else if (d <= widestProseGap(left, proseGap) && right != afterLabel && !apart && !left->rProperty.vanish &&
                       !wordDrawnOwnWidths) {
                // A blank of its own, as wide as the page's gap. The line's
                // runs stay as they are: a paragraph the line joins later
                // writes its own blanks between them.
                const int64_t count = blanksInGap(left, right, d);
                lineText->appendChars(std::string(static_cast<size_t>(count), ' ').c_str());
                lineText->appendString(right->text);
                WzDocxRunText* blank = proseBlank(left, d, count);
                group->addObject(blank);
                blank->release();
                widenedBlanks = true;
            } else {
                lineText->appendChars("\t");
                lineText->appendString(right->text);
                WzDocxRunTab* tab = WzDocxRunTab::RunTapWithTabPostion(rightLeft, d);
                tab->rProperty = left->rProperty;
                group->addObject(tab);
                tab->release();
            }
            if (!right->rProperty.vanish)
                shownEnd = std::max(shownEnd, right->ctmInfo.xRight);
            else if (!left->rProperty.vanish)
                hiddenStart = rightLeft;
            // A blank or a tab written before `right` starts a word.
            const char* added = lineText->UTF8String() + textBefore;
            const bool newWord = lineText->byteLength() > textBefore && (*added == ' ' || *added == '\t');
            wordDrawnOwnWidths = (wordDrawnOwnWidths && !newWord) || drawnAtOwnWidths(right);
            if (accept) {
                group->addObject(right);
                held = setBack && !afterHidden;
                heldEnd = flowEnd;
                leftMovedBack = right->ctmInfo.xLeft - rightLeft;
                beforeLeft = left;
                left = right;
            }
            ++j;
        }

        // A folded run now lives in its left neighbour: left in the line it
        // would be written a second time by the next conversion of the line.
        runs->removeObjectsInArray(folded);
        folded->release();
        spaceOutToPageWidth(group);
        if (widenedBlanks) placeWordGapBlanks(group);
        // The run before a formula's stop moves nothing but the tab by its
        // widening spacing: drawn no wider than its glyphs, it leaves the tab
        // more room, so a reader's text a little wider than ours before it
        // does not send the tab on to the next stop and every word after it
        // one stop late ("where" widened a point a letter passed its stop,
        // and the rest of the formula ran under its number).
        for (int64_t k = 1; k < group->count && !formulaStops.empty(); ++k) {
            const auto* tab = WzCast<WzDocxRunTab>(group->objectAtIndex(static_cast<int>(k)));
            if (tab == nullptr || std::find(formulaStops.begin(), formulaStops.end(), tab) == formulaStops.end())
                continue;
            WzDocxRunText* before = textRunAt(group, k - 1);
            if (before != nullptr && before->textSpacing > 0) before->textSpacing = 0;
        }
        if (std::string ordered; WzDocxBidiText::ToReadingOrder(group, rightToLeft, &ordered)) {
            lineText->release();
            lineText = WzString::InitWithChars(ordered.c_str());
        }
        text->appendString(lineText);
        lineText->release();
        writeRunArray->addObject(group);
        group->release();
    }
    paragraphText->release();
    paragraphText = text;
}

void WzDocxParagraph::convertToWriteRunArrayFloatRunPict() {
    WzArray* group = new WzArray();
    for (int64_t k = 0; k < lineArray->count; ++k) {
        auto* line = WzCast<WzDocxRunTextLine>(lineArray->objectAtIndex(static_cast<int>(k)));
        if (line != nullptr && line->runTextArray != nullptr) group->addObjectsFromArray(line->runTextArray);
    }
    writeRunArray->removeAllObjects();
    writeRunArray->addObject(group);
    group->release();
}

void WzDocxParagraph::insertRunPict(WzDocxRunPict* pict) {
    if (pict == nullptr) return;
    auto* group = WzCast<WzArray>(writeRunArray->lastObject());
    if (group == nullptr) {
        group = new WzArray();
        writeRunArray->addObject(group);
        group->release();
    }
    pict->anchorParagraph = this;
    WzDocxRunPictInfo* info = pict->getPictInfo();
    if (info == nullptr) return;
    pict->anchorOffset = {info->displayX - contentFrame.origin.x, info->displayY - contentFrame.origin.y};
    group->addObject(pict);
}

void WzDocxParagraph::insertFloatTable(WzDocxTable* table) { insertRunPict(table); }

void WzDocxParagraph::orderRightToLeftTextBoxes() {
    auto* group = WzCast<WzArray>(writeRunArray->lastObject());
    if (group == nullptr || group->count < 2) return;
    struct Box {
        WzObject* object;
        WzRect rect;
        bool rightToLeft;
    };
    std::vector<Box> boxes;
    boxes.reserve(static_cast<size_t>(group->count));
    for (int64_t k = 0; k < group->count; ++k) {
        WzObject* object = group->objectAtIndex(static_cast<int>(k));
        auto* box = WzCast<WzDocxRunTextBox>(object);
        Box entry{object, {}, false};
        if (box != nullptr && box->pictInfo != nullptr && std::fabs(box->pictInfo->rotation) < 1) {
            WzArray* runs = box->allRunTextArray();
            std::string text;
            bool any = false;
            for (int64_t j = 0; j < runs->count; ++j) {
                if (WzDocxRunText* run = textRunAt(runs, j)) {
                    (text += run->text->UTF8String()) += ' ';
                    any = any || WzDocxBidiText::HasRightToLeft(run->text->UTF8String());
                }
            }
            runs->release();
            entry.rightToLeft = any && WzDocxBidiText::IsMainlyRightToLeft(text.c_str());
            entry.rect = box->displayRect();
        }
        boxes.push_back(entry);
    }
    // A box is on the line of the boxes before it when at least half its
    // height lies within their height.
    const auto onLine = [](const WzRect& box, float top, float bottom) {
        const float overlap = std::min(bottom, box.origin.y + box.size.height) - std::max(top, box.origin.y);
        return overlap >= 0.5f * box.size.height;
    };
    bool changed = false;
    for (size_t first = 0; first < boxes.size();) {
        if (!boxes[first].rightToLeft) {
            ++first;
            continue;
        }
        float top = boxes[first].rect.origin.y;
        float bottom = top + boxes[first].rect.size.height;
        size_t end = first + 1;
        for (; end < boxes.size() && boxes[end].rightToLeft && onLine(boxes[end].rect, top, bottom); ++end) {
            top = std::min(top, boxes[end].rect.origin.y);
            bottom = std::max(bottom, boxes[end].rect.origin.y + boxes[end].rect.size.height);
        }
        if (end - first > 1) {
            const auto right = [](const Box& b) { return b.rect.origin.x + b.rect.size.width; };
            std::stable_sort(boxes.begin() + static_cast<std::ptrdiff_t>(first),
                             boxes.begin() + static_cast<std::ptrdiff_t>(end),
                             [&right](const Box& a, const Box& b) { return right(a) > right(b); });
            changed = true;
        }
        first = end;
    }
    if (!changed) return;
    // The same objects in another order: each slot keeps its one reference.
    for (size_t k = 0; k < boxes.size(); ++k) (*group)[static_cast<int>(k)] = boxes[k].object;
}
