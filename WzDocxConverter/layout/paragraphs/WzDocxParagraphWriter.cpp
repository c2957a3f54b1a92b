// Paragraph writing: the last adjustments that make Word lay the text out as
// the page shows it (leaders as underlined space, lines of a long paragraph
// nudged to the content's width, alignment and indents that hold for one
// line, tab stops), then the w:p itself or the plain text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunTab.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextPath.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxTable.h"
#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

namespace {

WzArray* groupAt(WzArray* groups, int64_t i) {
    return WzCast<WzArray>(groups->objectAtIndex(static_cast<int>(i)));
}

// Calls `visit` with every run of every group, in order.
template <typename Visit>
void forEachWriteRun(WzArray* groups, Visit visit) {
    for (int64_t i = 0; i < groups->count; ++i) {
        WzArray* group = groupAt(groups, i);
        if (group == nullptr) continue;
        for (int64_t j = 0; j < group->count; ++j) {
            if (auto* run = WzCast<WzDocxObject>(group->objectAtIndex(static_cast<int>(j)))) visit(run);
        }
    }
}

// The gaps between the cells of a line: between two texts with a tab
// between them, or two ems apart or more (the blank between the cells of a
// grid without rules), as running text never has.
std::vector<std::pair<float, float>> cellGapsOf(WzArray* group) {
    std::vector<std::pair<float, float>> gaps;
    WzDocxRunText* previous = nullptr;
    bool tab = false;
    for (int64_t j = 0; j < group->count; ++j) {
        WzObject* object = group->objectAtIndex(static_cast<int>(j));
        if (WzCast<WzDocxRunTab>(object) != nullptr) tab = true;
        auto* run = WzCast<WzDocxRunText>(object);
        if (run == nullptr || run->isBankSpaceRunText()) continue;
        if (previous != nullptr) {
            const float em = std::max(previous->rProperty.sz, run->rProperty.sz);
            const float from = WzRectGetMaxX(previous->ctmInfo.frame), to = WzRectGetMinX(run->ctmInfo.frame);
            if (tab || (em > 0 && to - from >= 2 * em)) gaps.emplace_back(from, to);
        }
        previous = run;
        tab = false;
    }
    return gaps;
}

// Rows of a grid: two lines or more, each with a cell's gap that shares some
// width with one of the line above (a column of the grid runs down through
// them). Pictures set in running text leave gaps too, but at other places
// line by line.
bool areGridRows(WzArray* groups) {
    if (groups->count < 2) return false;
    std::vector<std::pair<float, float>> above;
    for (int64_t i = 0; i < groups->count; ++i) {
        WzArray* group = groupAt(groups, i);
        if (group == nullptr) return false;
        std::vector<std::pair<float, float>> gaps = cellGapsOf(group);
        if (gaps.empty()) return false;
        if (i > 0) {
            bool shared = false;
            for (const auto& gap : gaps)
                for (const auto& up : above) shared = shared || (gap.first < up.second && up.first < gap.second);
            if (!shared) return false;
        }
        above = std::move(gaps);
    }
    return true;
}

// How far merging runs of one spacing may move a character: a tenth of the
// type size, half a point at least.
constexpr float kLeastMergeDrift = 0.5f;
constexpr float kMergeDriftPerPoint = 0.1f;
// A twip, in points.
constexpr double kTwip = 0.05;
// The room (points) a ragged paragraph keeps past its widest line, for a
// reader whose words come out a little wider than the page's.
constexpr float kRaggedRoom = 3;
// Columns whose texts stand closer than this (points) touch on the page.
constexpr float kSliverColumnSpace = 1;
// How far past the edge a line's next word reaches at least, and how far
// before it a line's own text ends, when a line keeps its room (points).
constexpr double kWordRoom = 0.5;
// The room (points) a line keeps on either side, where it has more on the
// other, against a reader's widths a little off the page's.
constexpr double kSafeRoom = 1.5;
// The most (points) a line is set wider to keep its next word off it.
constexpr double kMostWidened = 4;

// Floating tables write their text ahead of the paragraph's other runs.
bool isTableRun(WzDocxObject* run) { return WzCast<WzDocxTable>(run) != nullptr; }

// A row of dots, underscores or equals signs: only those and blanks, with at
// least one pair of them.  Text that merely holds "..." ("wait... then") is
// no leader.
bool isLeaderText(const WzString* text) {
    const char* bytes = text->UTF8String();
    for (int64_t i = 0; i < text->byteLength(); ++i) {
        char c = bytes[i];
        if (c != '.' && c != '_' && c != '=' && c != ' ') return false;
    }
    return text->containsChars("__") || text->containsChars("..") || text->containsChars("._") ||
           text->containsChars("==");
}

WzDocx_RPr_UnderlineStyle leaderUnderline(const WzString* text) {
    if (text->containsChars("__")) return WzDocx_Underline_Single;
    if (text->containsChars("==")) return WzDocx_Underline_Double;
    if (text->containsChars("..")) return WzDocx_Underline_Dotted;
    return WzDocx_Underline_Dash;
}

}  // namespace

bool WzDocxParagraph::_groupHasTab(WzArray* group) {
    if (group == nullptr) return false;
    for (int64_t j = 0; j < group->count; ++j) {
        if (WzCast<WzDocxRunTab>(group->objectAtIndex(static_cast<int>(j)))) return true;
    }
    return false;
}

bool WzDocxParagraph::haveRunTab() {
    for (int64_t i = 0; i < writeRunArray->count; ++i) {
        if (_groupHasTab(groupAt(writeRunArray, i))) return true;
    }
    return false;
}

WzDocx_Tabs WzDocxParagraph::createTabsPropertyInParagraph() {
    WzDocx_Tabs tabs = WzDocxUtilities::defaultTabsProperty();
    if (rightToLeft) return rightToLeftTabs(tabs);
    forEachWriteRun(writeRunArray, [&](WzDocxObject* object) {
        auto* tab = WzCast<WzDocxRunTab>(object);
        if (tab == nullptr) return;
        WzDocx_Tab item{};
        const bool right = pProperty.jc == WzDocx_PPr_JC_Right || tab->isLeaderTab();
        std::snprintf(item.val, sizeof item.val, "%s", right ? "right" : "left");
        std::snprintf(item.leader, sizeof item.leader, "%s", tab->leader);
        item.pos = tab->tabPosition - columnFrame.origin.x;
        tabs.items.push_back(item);
    });
    return tabs;
}

WzDocx_PPr_JC WzDocxParagraph::lineStartSide() const {
    return rightToLeft ? WzDocx_PPr_JC_Right : WzDocx_PPr_JC_Left;
}

WzDocx_Tabs WzDocxParagraph::rightToLeftTabs(WzDocx_Tabs tabs) {
    // A right-to-left paragraph measures its stops from the column's right
    // edge, and the text after a stop in reading order stands left of it on
    // the page: a plain stop is where that text's right edge is, a leader's
    // (whose text ends at its stop) where its left edge is.
    const double columnRight = static_cast<double>(columnFrame.origin.x) + columnFrame.size.width;
    for (int64_t i = 0; i < writeRunArray->count; ++i) {
        WzArray* group = groupAt(writeRunArray, i);
        for (int64_t j = 0; group != nullptr && j < group->count; ++j) {
            auto* tab = WzCast<WzDocxRunTab>(group->objectAtIndex(static_cast<int>(j)));
            if (tab == nullptr) continue;
            double left = INFINITY, right = -INFINITY;
            for (int64_t k = j + 1; k < group->count; ++k) {
                WzObject* after = group->objectAtIndex(static_cast<int>(k));
                if (WzCast<WzDocxRunTab>(after) != nullptr) break;
                if (auto* run = WzCast<WzDocxRunText>(after)) {
                    left = std::min(left, static_cast<double>(run->ctmInfo.xLeft));
                    right = std::max(right, static_cast<double>(run->ctmInfo.xRight));
                }
            }
            WzDocx_Tab item{};
            const bool end = pProperty.jc == WzDocx_PPr_JC_Left || tab->isLeaderTab();
            std::snprintf(item.val, sizeof item.val, "%s", end ? "right" : "left");
            std::snprintf(item.leader, sizeof item.leader, "%s", tab->leader);
            const double stop = left > right ? tab->tabPosition : end ? left : right;
            item.pos = static_cast<float>(columnRight - stop);
            tabs.items.push_back(item);
        }
    }
    return tabs;
}

void WzDocxParagraph::fixOutsideSpacingError() {
    WzArray* leaders = new WzArray();
    WzArray* candidates = new WzArray();
    WzDocx_RPr_UnderlineStyle underline = WzDocx_Underline_None;
    forEachWriteRun(writeRunArray, [&](WzDocxObject* object) {
        auto* run = WzCast<WzDocxRunText>(object);
        if (run == nullptr) return;
        if (isLeaderText(run->text)) {
            leaders->addObject(run);
            underline = leaderUnderline(run->text);
        } else if (run->textSpacing < 0.6 * run->textWidth) {
            candidates->addObject(run);
        }
    });
    for (int64_t c = 0; leaders->count > 0 && c < candidates->count; ++c) {
        auto* candidate = static_cast<WzDocxRunText*>(candidates->objectAtIndex(static_cast<int>(c)));
        double limit = std::min(5.0, candidate->textWidth - 0.1);
        double covered = 0;
        bool hit = false;
        for (int64_t l = 0; l < leaders->count; ++l) {
            auto* leader = static_cast<WzDocxRunText*>(leaders->objectAtIndex(static_cast<int>(l)));
            WzRect overlap = WzRectIntersection(leader->ctmInfo.frame, candidate->ctmInfo.frame);
            if (!(overlap.size.width > limit)) continue;
            leader->setRunText(WzString::withChars(" "));
            covered += leader->textWidth;
            hit = true;
        }
        if (!hit) continue;
        candidate->rProperty.underline = underline;
        double spacing = candidate->textSpacing + covered;
        candidate->textSpacing = spacing <= 0 ? static_cast<float>(spacing) : 0;
    }
    candidates->release();
    leaders->release();
}

void WzDocxParagraph::_fitLines() {
    for (int64_t i = 0; i < writeRunArray->count; ++i) {
        WzArray* group = groupAt(writeRunArray, i);
        if (group == nullptr) continue;
        for (int64_t j = group->count - 1; j >= 0; --j) {
            // A leader stays: it stands for the dots the line shows.
            auto* tab = WzCast<WzDocxRunTab>(group->objectAtIndex(static_cast<int>(j)));
            if (tab != nullptr && !tab->isLeaderTab()) group->removeObjectAtIndex(static_cast<long>(j));
        }
    }
    // Lines are nudged towards the content's width by how short they end:
    // a reader draws text a little narrower than measured (right-to-left
    // letters joined, pairs kerned). Left-to-right lines set left or
    // justified keep their room as measured instead (`_keepLinesRoom`).
    // Right-aligned lines are measured against the content's own right
    // edge, which leaves nothing to fit.
    if (pProperty.jc == WzDocx_PPr_JC_Right) return;
    if (!rightToLeft && pProperty.jc != WzDocx_PPr_JC_Center) return;
    _nudgeLines(nullptr);
}

void WzDocxParagraph::_nudgeLines(const std::vector<double>* nextWordPast) {
    const int64_t lines = std::min(lineArray->count, writeRunArray->count);
    float contentRight = contentFrame.origin.x + contentFrame.size.width;
    for (int64_t k = 0; k < lines; ++k) {
        auto* line = WzCast<WzDocxRunTextLine>(lineArray->objectAtIndex(static_cast<int>(k)));
        WzArray* group = groupAt(writeRunArray, k);
        if (line == nullptr || group == nullptr) continue;
        double off = pProperty.jc == WzDocx_PPr_JC_Center
                         ? static_cast<double>(line->lineFrame.size.width) - contentFrame.size.width
                         : static_cast<double>(line->lineFrame.origin.x + line->lineFrame.size.width) - contentRight;
        double h = line->maxRunTextHeight;
        if (nextWordPast != nullptr &&
            (!(off < -h) || (static_cast<size_t>(k) < nextWordPast->size() && (*nextWordPast)[static_cast<size_t>(k)] < h)))
            continue;
        double a = off < -h ? std::min(4.0, h * 0.25) : off < -h * 0.25 ? off : -std::min(4.0, off * 0.5);
        a /= std::max<double>(5, static_cast<double>(group->count));
        if (a == 0) continue;
        for (int64_t j = 0; j < group->count; ++j) {
            if (auto* run = WzCast<WzDocxRunText>(group->objectAtIndex(static_cast<int>(j))))
                run->textSpacing = static_cast<float>(run->textSpacing + a);
        }
    }
}

float WzDocxParagraph::_nextFirstWordWidth(int64_t index) {
    if (index + 1 >= lineArray->count || index + 1 >= writeRunArray->count) return 0;
    auto* line = WzCast<WzDocxRunTextLine>(lineArray->objectAtIndex(static_cast<int>(index + 1)));
    WzArray* group = groupAt(writeRunArray, index + 1);
    if (line == nullptr || group == nullptr || group->count == 0) return 0;
    auto* first = WzCast<WzDocxRunText>(group->objectAtIndex(0));
    if (first == nullptr || first->text->length() == 0) return 0;
    WzString* word = first->text->getFirstWord();
    if (word == nullptr || word->length() == 0) return 0;
    // As the reader draws it: its font's width and the run's spacing.
    const double perCharacter = first->textSpacing / static_cast<double>(first->text->length());
    const double width = line->getTextWidth(word) + static_cast<double>(word->length()) * perCharacter;
    return std::isfinite(width) && width > 0 ? static_cast<float>(width) : 0;
}

std::vector<double> WzDocxParagraph::_keepLinesRoom(WzDocx_PPr_Ind* ind) {
    std::vector<double> past(static_cast<size_t>(std::max<int64_t>(0, writeRunArray->count)), HUGE_VAL);
    // Right-to-left lines end at their left: their room is not measured here.
    if (rightToLeft || !(columnFrame.size.width > 0)) return past;
    const int64_t lines = std::min(lineArray->count, writeRunArray->count);
    if (lines < 2) return past;
    const bool ragged = pProperty.jc == WzDocx_PPr_JC_Left;
    // Each line but the last: where its text ends (its trailing blank hangs
    // past the edge in a reader) and where the next line's first word would
    // end were it set after it.
    std::vector<double> ends(static_cast<size_t>(lines), 0), reach(static_cast<size_t>(lines), 0);
    std::vector<bool> blanks(static_cast<size_t>(lines), false);  // whether a blank ends the line
    double widest = -HUGE_VAL, nearest = HUGE_VAL;
    for (int64_t k = 0; k < lines; ++k) {
        auto* line = WzCast<WzDocxRunTextLine>(lineArray->objectAtIndex(static_cast<int>(k)));
        if (line == nullptr) continue;
        const double blank = line->trailingBlankWidth();
        const double end = static_cast<double>(line->lineFrame.origin.x) + line->lineFrame.size.width - blank;
        ends[static_cast<size_t>(k)] = end;
        blanks[static_cast<size_t>(k)] = blank > 0;
        widest = std::max(widest, end);
        const float word = k + 1 < lines ? _nextFirstWordWidth(k) : 0;
        if (word > 0) {
            reach[static_cast<size_t>(k)] = end + blank + word;
            nearest = std::min(nearest, reach[static_cast<size_t>(k)]);
        }
    }
    const double columnRight = static_cast<double>(columnFrame.origin.x) + columnFrame.size.width;
    double limit = columnRight - ind->right;
    // A ragged paragraph's right indent keeps room past its widest line for
    // a reader whose words come out wider, but no more than lets the first
    // word of a line fit at the end of the line above it: where that word
    // would nearly fit, the edge goes halfway between the two, a reader's
    // widths a little off either way keeping both.
    if (ragged && std::isfinite(nearest) && nearest - kWordRoom < limit) {
        const double edge = std::max(widest + kWordRoom, 0.5 * (widest + nearest));
        if (edge < limit) {
            ind->right = static_cast<float>(std::ceil((columnRight - edge) * 20) / 20);
            limit = columnRight - ind->right;
        }
    }
    // Each line followed by a word then keeps room on both sides where it
    // has little on one: a reader's widths come out a little off the
    // page's (a line of Arial for Latin Modern a point wider), so a line
    // ending in a blank whose next word would fit, or nearly, is set wider
    // (by kMostWidened at most: a line broken inside a word is the
    // reader's to hyphenate, and one far short was not joined for its
    // room), and one ending
    // within kSafeRoom of the edge is set tighter (by what it lacks of it at
    // most), towards as much room on either side. Justified lines are
    // spread to the edge by the reader and set tighter already; a line past
    // the edge is set tighter below.
    for (int64_t k = 0; k + 1 < lines; ++k) {
        if (!(reach[static_cast<size_t>(k)] > 0)) continue;
        const double own = limit - ends[static_cast<size_t>(k)];
        const double next = reach[static_cast<size_t>(k)] - limit;
        double move = 0;  // points the line is set wider
        if (next < own && next < kSafeRoom && blanks[static_cast<size_t>(k)])
            move = std::min({kSafeRoom - next, 0.5 * (own - next), kMostWidened});
        else if (ragged && own >= 0 && own < next && own < kSafeRoom)
            move = -std::min(kSafeRoom - own, 0.5 * (next - own));
        if (!std::isfinite(move)) move = 0;
        past[static_cast<size_t>(k)] = next + move;
        WzArray* group = groupAt(writeRunArray, k);
        if (move == 0 || group == nullptr) continue;
        double characters = 0;
        for (int64_t j = 0; j < group->count; ++j)
            if (auto* run = WzCast<WzDocxRunText>(group->objectAtIndex(static_cast<int>(j))))
                characters += static_cast<double>(run->text->length());
        if (!(characters > 0)) continue;
        for (int64_t j = 0; j < group->count; ++j)
            if (auto* run = WzCast<WzDocxRunText>(group->objectAtIndex(static_cast<int>(j))))
                run->textSpacing = static_cast<float>(run->textSpacing +
                                                      move * static_cast<double>(run->text->length()) / characters);
    }
    return past;
}

void WzDocxParagraph::_fitLineInColumn(int64_t index, double lineRight, const WzDocx_PPr_Ind& ind,
                                       double sparePerCharacter) {
    WzArray* group = groupAt(writeRunArray, index);
    if (group == nullptr || !(columnFrame.size.width > 0) || !(contentFrame.size.width > 0)) return;
    int64_t first = 0;
    for (int64_t j = 0; j < group->count; ++j)
        if (dynamic_cast<WzDocxRunTab*>(group->objectAtIndex(static_cast<int>(j)))) first = j + 1;
    double characters = 0;
    float size = 0;
    for (int64_t j = first; j < group->count; ++j) {
        if (auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(j)))) {
            characters += static_cast<double>(run->text->length());
            size = std::max(size, run->rProperty.sz);
        }
    }
    // A quarter point more absorbs the rounding of the written measures.
    const double spare = std::max(0.25, sparePerCharacter * characters);
    const double limit = static_cast<double>(columnFrame.origin.x) + columnFrame.size.width - ind.right;
    const double past = lineRight + spare - limit;
    if (!(past > 0)) return;
    if (!(characters > 0) || past / characters > 0.1 * size) return;
    for (int64_t j = first; j < group->count; ++j) {
        if (auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(j))))
            run->textSpacing =
                static_cast<float>(run->textSpacing - past * static_cast<double>(run->text->length()) / characters);
    }
}

float WzDocxParagraph::_oneLineRightIndent() {
    const float columnLeft = columnFrame.origin.x;
    const float columnRight = columnLeft + columnFrame.size.width;
    float textRight = contentFrame.origin.x + contentFrame.size.width;
    // What the indent was: a point or two past the line, so a reader whose
    // words come out a little wider does not wrap a line that fills its
    // column.
    const float loose = std::floor(columnRight - textRight) - 1;
    // A blank that ends the line hangs past the indent in a reader.
    if (lineArray->count == 1) {
        if (auto* line = WzCast<WzDocxRunTextLine>(lineArray->objectAtIndex(0))) {
            const float blank = line->trailingBlankWidth();
            if (blank > 0 && blank < contentFrame.size.width) textRight -= blank;
        }
    }
    // The indent where the text ends moves the line's room to its left,
    // where a line starting near the column's edge has little: such a line
    // keeps the room a ragged line keeps past its end, or what it had.
    const float room = contentFrame.origin.x - columnLeft;
    const float exact = columnRight - textRight - std::max(0.0f, kRaggedRoom - room);
    const float right = std::max(loose, static_cast<float>(std::floor(exact * 20) / 20));
    return std::isfinite(right) ? right : 0;
}

float WzDocxParagraph::_slackAtSliverColumnEdge(float right) {
    // A column ends where the next one's text begins less the least spacing
    // the format keeps; where the page set the two less than a point apart
    // (a display's lines folded into columns), a line of this column ends at
    // the edge with no room for a glyph a reader draws wider.
    if (rightToLeft || !(columnSpaceAfter >= 0) || !(columnSpaceAfter < kSliverColumnSpace) || right != 0) return 0;
    float size = 0;
    if (WzArray* group = groupAt(writeRunArray, 0))
        for (int64_t j = 0; j < group->count; ++j)
            if (auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(j))))
                size = std::max(size, run->rProperty.sz);
    // Half the text's size: room for a glyph's width to differ, far less
    // than a word of the next column; a line ending further short of the
    // edge has that room already.
    const float half = std::floor(size / 2);
    const float columnRight = columnFrame.origin.x + columnFrame.size.width;
    const float lineRight = contentFrame.origin.x + contentFrame.size.width;
    if (!std::isfinite(half) || !(half > 0) || !(lineRight > columnRight - half)) return 0;
    // A line the page sets past the edge (a plot's label clipped to its box
    // where the next column's text begins) is given that much more, up to
    // its size: squeezed by its letter spacing to the edge instead, its
    // last letter still wraps in a reader.
    const float past = std::min(std::max(0.0f, lineRight - columnRight), size);
    return half + std::ceil(past);
}

void WzDocxParagraph::_fitOneLineInColumn(const WzDocx_PPr_Ind& ind) {
    if (writeRunArray->count != 1) return;
    _fitLineInColumn(0, static_cast<double>(contentFrame.origin.x) + contentFrame.size.width, ind);
}

void WzDocxParagraph::_fitLinesInColumn(const WzDocx_PPr_Ind& ind) {
    // A justified paragraph's right indent is set where its lines' text
    // ends.  A blank that ends a line hangs past it in a reader, so it is not
    // measured.  A reader may set a line a little wider than measured here
    // (each character on whole twips, widths of its own font a hair apart
    // from ours), which would push the line's last word down: each line
    // leaves a twip a character, which the reader spreads again (the last
    // line is not spread: a full one ends short by as much).
    const bool justified = pProperty.jc == WzDocx_PPr_JC_Both || pProperty.jc == WzDocx_PPr_JC_Distribute;
    const int64_t lines = std::min(lineArray->count, writeRunArray->count);
    for (int64_t k = 0; k < lines; ++k) {
        auto* line = WzCast<WzDocxRunTextLine>(lineArray->objectAtIndex(static_cast<int>(k)));
        if (line == nullptr) continue;
        double right = static_cast<double>(line->lineFrame.origin.x) + line->lineFrame.size.width;
        if (justified) right -= line->trailingBlankWidth();
        _fitLineInColumn(k, right, ind, justified ? kTwip : 0);
    }
}

void WzDocxParagraph::writeWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr) return;
    fixOutsideSpacingError();
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "p");
    WzDocx_PPr P = pProperty;
    WzDocx_RPr R = rProperty;
    WzDocx_SectPr S = sectProperty;
    float sz = rProperty.sz;
    int64_t n = writeRunArray->count;

    if (n == 0) {
        if (sz > P.spacing.line) sz = std::floor(P.spacing.line);
    } else if (n == 1) {
        if (_groupHasTab(groupAt(writeRunArray, 0)) || widenedBlanks) {
            P.jc = lineStartSide();
            pProperty.jc = P.jc;
        }
    } else {
        _fitLines();
    }

    float columnLeft = columnFrame.origin.x;
    float columnRight = columnFrame.origin.x + columnFrame.size.width;
    switch (P.jc) {
    case WzDocx_PPr_JC_Center:
        if (n == 0) {
            P.ind.left = 0;
            P.ind.right = 0;
        } else if (n == 1) {
            if (haveRunTab()) {
                P.jc = WzDocx_PPr_JC_Left;
            } else {
                double mid = contentFrame.origin.x + contentFrame.size.width * 0.5;
                P.ind.left = static_cast<float>(std::floor(2 * mid - columnRight - columnLeft));
                P.ind.right = 0;
            }
        }
        break;
    case WzDocx_PPr_JC_Right:
        if (n <= 1) P.ind.left = 0;
        if (n == 1) P.ind.right = _oneLineRightIndent();
        break;
    case WzDocx_PPr_JC_Both:
    case WzDocx_PPr_JC_Distribute:
        if (n <= 1) P.jc = WzDocx_PPr_JC_Left;
        break;
    default:
        break;
    }

    if (paragraphText->byteLength() == 0) {
        if (sz > P.spacing.line && P.spacing.line < 5) sz = 5;
    } else {
        P.spacing.line = std::max(P.spacing.line, leastTextLine());
    }

    if (n == 1 && P.jc == WzDocx_PPr_JC_Left) {
        const float slack = _slackAtSliverColumnEdge(P.ind.right);
        if (slack > 0) {
            P.ind.right = -slack;
            P.endPastEdge = true;
        }
        _fitOneLineInColumn(P.ind);
    }
    // A line of several that passes the column's edge wraps in a reader as
    // a line alone does (a cell's line drawn to its border, joined to the
    // line above it, adds a line to the row).
    std::vector<double> nextWordPast;
    if (n > 1 && (P.jc == WzDocx_PPr_JC_Left || P.jc == WzDocx_PPr_JC_Both)) {
        nextWordPast = _keepLinesRoom(&P.ind);
        _fitLinesInColumn(P.ind);
        // A reader kerns what it draws, so a left-to-right line comes out a
        // little narrower than measured: a line ending far short of the
        // edge (a paragraph's last), whose room no next word nearly takes,
        // is still set a little wider, or its words stand up to a point or
        // two left of the page's.
        if (!rightToLeft) _nudgeLines(&nextWordPast);
    }

    // A reader lays out every run on its own; a line written one word (or
    // one letter) per run is slow to open and no better to edit. The
    // spacing is settled before the tab stops are taken: it moves a stop
    // that the text before it would pass.
    const float drift = std::max(kLeastMergeDrift, kMergeDriftPerPoint * rProperty.sz);
    for (int64_t i = 0; i < writeRunArray->count; ++i) {
        LeaveScriptGapsToReader(groupAt(writeRunArray, i));
        MergeRunsDifferingInSpacing(groupAt(writeRunArray, i), drift);
        SnapSpacingToTwips(groupAt(writeRunArray, i),
                           static_cast<size_t>(i) < nextWordPast.size() ? nextWordPast[static_cast<size_t>(i)] : HUGE_VAL);
        ScaleNarrowedBlanks(groupAt(writeRunArray, i));
        ScaleCondensedFixedPitchRuns(groupAt(writeRunArray, i));
    }
    WzDocx_Tabs tabs = createTabsPropertyInParagraph();
    P.bidi = rightToLeft;
    R.sz = sz;
    WzDocxUtilities::WritePProperty(P, R, S, tabs, 0, writer);

    if (isColumnBreakBefore) {
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "r");
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "rPr");
        writer->writeEndElement();
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "br");
        writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, "type", "column");
        writer->writeEndElement();
        writer->writeEndElement();
    }
    // Hidden text takes no room: a paragraph of hidden text only breaks its
    // lines where the page does and ends with a shown blank, so it keeps its
    // height (a word processor may drop a paragraph whose text is all
    // hidden) and what follows stays in place.
    bool hiddenText = false, shownText = false;
    forEachWriteRun(writeRunArray, [&](WzDocxObject* run) {
        if (auto* text = WzCast<WzDocxRunText>(run)) (text->rProperty.vanish ? hiddenText : shownText) = true;
    });
    const bool hiddenOnly = hiddenText && !shownText;
    R.vanish = false;
    const auto shownRun = [&](const char* element) {
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "r");
        WzDocxUtilities::WriteRProperty(R, writer);
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, element);
        if (element[0] == 't') {
            writer->writeAttributeWithNamespace(gl_namespace_xml, "space", "preserve");
            writer->writeCharacters(" ");
        }
        writer->writeEndElement();
        writer->writeEndElement();
    };
    // Path runs one after the other are written together, sharing a w:r
    // where their properties allow.
    std::vector<WzDocxRunPath*> paths;
    const auto writePaths = [&]() {
        WzDocxRunPath::WriteRuns(paths.data(), paths.size(), writer);
        paths.clear();
    };
    for (int64_t i = 0; i < writeRunArray->count; ++i) {
        WzArray* group = groupAt(writeRunArray, i);
        if (group == nullptr) continue;
        for (int64_t j = 0; j < group->count; ++j) {
            auto* run = WzCast<WzDocxObject>(group->objectAtIndex(static_cast<int>(j)));
            if (auto* path = WzCast<WzDocxRunPath>(run)) {
                paths.push_back(path);
                continue;
            }
            writePaths();
            if (run) run->writeWithXMLWriter(writer);
        }
        if (hiddenOnly && i + 1 < writeRunArray->count) {
            writePaths();
            shownRun("br");
        }
    }
    writePaths();
    if (hiddenOnly) shownRun("t");
    writer->writeEndElement();
}

void WzDocxParagraph::writeWithTextWriter(WzTextFileWriter* writer, bool inTable) {
    if (writer == nullptr) return;
    bool hasText = paragraphText->byteLength() > 0;
    // A paragraph with text always starts its own line, however small its
    // print, and so does a new column's first paragraph (a blank would glue
    // it to the last word of the column before); only empty paragraphs of
    // five points or less stay on the line.
    if (inTable)
        writer->writeCharacters(" ");
    else if (hasText || isColumnBreakBefore || pProperty.spacing.line > 5)
        writer->writeLinebreak();

    int64_t n = writeRunArray->count;
    if (n == 0) return;
    WzDocx_PPr_JC jc = pProperty.jc;
    if (n == 1) {
        if (_groupHasTab(groupAt(writeRunArray, 0)) || widenedBlanks) {
            jc = lineStartSide();
            pProperty.jc = jc;
        }
    } else {
        _fitLines();
    }

    float g = rProperty.sz;
    if (!hasText && pProperty.spacing.line < g && pProperty.spacing.line < 5) g = 5;
    // The blanks that stand for a line's indent (the first line's, with
    // `first`).
    auto indent = [&](bool first) {
        if (inTable) return;
        const bool flush = jc != WzDocx_PPr_JC_Center && jc != WzDocx_PPr_JC_Right;
        if (!flush && !(indentsAtItsStart && n == 1 && !rightToLeft)) {
            if (jc == WzDocx_PPr_JC_Center && pProperty.ind.left > 2 * g) writer->writeCharacters("  ");
        } else {
            float x = pProperty.ind.left + (first ? pProperty.ind.firstLine : 0);
            if (x > 4 * g)
                writer->writeCharacters("    ");
            else if (x > 2 * g)
                writer->writeCharacters("  ");
        }
    };
    if (!inTable && !textLead.empty()) {
        writer->writeCharacters(textLead.c_str());
        writer->writeCharacters("\t");
    } else {
        indent(true);
    }
    // A floating table is anchored to the last paragraph standing above it,
    // so its text follows that paragraph's own; one anchored to a paragraph
    // below it (no paragraph stands above) comes first.
    const float middle = contentFrame.origin.y + contentFrame.size.height / 2;
    auto tableBelow = [middle](WzDocxObject* run) {
        auto* table = WzCast<WzDocxTable>(run);
        return table != nullptr && table->bounds.origin.y > middle;
    };
    forEachWriteRun(writeRunArray, [&](WzDocxObject* run) {
        if (isTableRun(run) && !tableBelow(run)) run->writeWithTextWriter(writer, inTable);
    });
    // The rows of a grid without rules made one paragraph keep a line each;
    // the lines of running text make one.
    const bool rows = !inTable && areGridRows(writeRunArray);
    // A text path (a label set at a slant) is a word of its own: a blank
    // parts it from the text or the path written just before it on the line.
    bool lineStarted = false;
    bool afterPath = false;
    for (int64_t i = 0; i < n; ++i) {
        WzArray* group = groupAt(writeRunArray, i);
        if (group == nullptr) continue;
        if (rows && i > 0) {
            writer->writeLinebreak();
            indent(false);
            lineStarted = false;
            afterPath = false;
        }
        for (int64_t j = 0; j < group->count; ++j) {
            auto* run = WzCast<WzDocxObject>(group->objectAtIndex(static_cast<int>(j)));
            if (run == nullptr || isTableRun(run)) continue;
            const bool path = WzCast<WzDocxRunTextPath>(run) != nullptr;
            if (lineStarted && (path || afterPath)) writer->writeCharacters(" ");
            run->writeWithTextWriter(writer, inTable);
            lineStarted = true;
            afterPath = path;
        }
    }
    forEachWriteRun(writeRunArray, [&](WzDocxObject* run) {
        if (tableBelow(run)) run->writeWithTextWriter(writer, inTable);
    });
}
