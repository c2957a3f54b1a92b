// Operations on arrays of text lines: orderings, bands of lines that share
// vertical space, chains of lines drawn one after another, the tests that
// decide whether lines may be read as one, super- and subscripts, merging
// and large initial letters.
//
// The finders that a page runs over and over on what is left of a list are
// written so that each call works in one pass with running values (unions,
// sums, minima folded in the same order as a pass over the whole list would
// fold them, so every float comes out the same).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "WzArray.h"
#include "WzDocxBidiText.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzString.h"

namespace {

using Line = WzDocxRunTextLine;

Line* lineAt(WzArray* lines, int64_t index) { return static_cast<Line*>(lines->objects[index]); }

WzDocxRunText* runAt(WzArray* runs, int64_t index) { return static_cast<WzDocxRunText*>(runs->objects[index]); }

bool isEmpty(WzArray* array) { return array == nullptr || array->count == 0; }

// Sort key of a float: a value that is not a finite number sorts last.
float sortKey(float value) { return std::isfinite(value) ? value : std::numeric_limits<float>::infinity(); }

float topOf(const Line* line) { return line->lineFrame.origin.y; }
float heightOf(const Line* line) { return line->lineFrame.size.height; }

template <typename Key>
WzArray* stableSortedLines(WzArray* lines, Key key) {
    WzArray* sorted = new WzArray();
    if (lines == nullptr) return sorted;
    sorted->addObjectsFromArray(lines);
    std::stable_sort(sorted->objects, sorted->objects + sorted->count, [&key](WzObject* a, WzObject* b) {
        return key(static_cast<Line*>(a)) < key(static_cast<Line*>(b));
    });
    return sorted;
}

float baseKey(const Line* line) { return sortKey(line->yBase); }
float topKey(const Line* line) { return sortKey(topOf(line)); }
int64_t indexKey(const Line* line) { return line->minPDFScanIndex; }

WzArray* newArrayOf(const std::vector<Line*>& lines) {
    WzArray* array = new WzArray();
    for (Line* line : lines) array->addObject(line);
    return array;
}

std::vector<Line*> vectorOf(WzArray* lines) {
    std::vector<Line*> result;
    if (lines == nullptr) return result;
    result.reserve(static_cast<size_t>(lines->count));
    for (int64_t i = 0; i < lines->count; ++i) result.push_back(lineAt(lines, i));
    return result;
}

// The tallest line, the first of equals; lines are not empty.
size_t tallestIndex(const std::vector<Line*>& lines) {
    size_t best = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        if (heightOf(lines[i]) > heightOf(lines[best])) best = i;
    return best;
}

// ----- Width and height tests with running values ---------------------------------

// How small, against the text's largest type, a script's or a limit's
// type is at the most (formulas set them at 0.7 and 0.5 of it).
constexpr float kSmallPieceType = 0.8f;

// How far before a letter, against its height, scripts set on its left
// stand at the most.
constexpr float kPreScriptReach = 0.5f;

// The width test folded line by line: union of the frames stretched
// vertically, total of the run widths (run by run), and the smallest ratio
// of line width to run widths.
struct WidthFold {
    bool any = false;
    WzRect united = WzRectZero;
    float total = 0;
    float factor = 1;

    void add(const Line* line) {
        WzRect stretched = WzRectInset(line->lineFrame, 0, -1000);
        united = any ? WzRectUnion(united, stretched) : stretched;
        any = true;
        float sum = 0;
        for (int64_t i = 0; i < line->runTextArray->count; ++i) {
            float width = runAt(line->runTextArray, i)->textWidth;
            total += width;
            sum += width;
        }
        if (sum > 0) factor = std::min(factor, line->lineFrame.size.width / sum);
    }
    bool enough() const {
        if (!any) return false;
        float f = std::max(factor, 0.5f);
        return united.size.width > (f - 0.1f) * total;
    }
};

// The height test folded from the tallest line on: union and intersection
// of the frames stretched horizontally, the smallest height and the sum.
struct HeightFold {
    WzRect united = WzRectZero;
    WzRect common = WzRectZero;
    float minHeight = 0;
    float sumHeight = 0;

    explicit HeightFold(const Line* tallest) {
        WzRect stretched = WzRectInset(tallest->lineFrame, -1000, 0);
        united = stretched;
        common = stretched;
        minHeight = heightOf(tallest);
        sumHeight = heightOf(tallest);
    }
    void add(const Line* line) {
        WzRect stretched = WzRectInset(line->lineFrame, -1000, 0);
        united = WzRectUnion(united, stretched);
        common = WzRectIntersection(common, stretched);
        minHeight = std::min(minHeight, heightOf(line));
        sumHeight += heightOf(line);
    }
    bool enough() const {
        return common.size.height > 0.5f * minHeight || united.size.height < sumHeight - 5;
    }
};

// Positions in `byBase` (lines ordered by base line, at least one) of the
// tallest line and the lines that may be read as one line with it.
std::vector<size_t> as1LinePositions(const std::vector<Line*>& byBase) {
    size_t tallest = tallestIndex(byBase);
    std::vector<size_t> taken{tallest};
    Line* top = byBase[tallest];
    std::vector<Line*> takenLines{top};
    WzRect united = top->lineFrame;
    WidthFold width;
    width.add(top);
    HeightFold height(top);
    for (size_t i = 0; i < byBase.size(); ++i) {
        if (i == tallest) continue;
        Line* q = byBase[i];
        WzRect grown = WzRectUnion(united, q->lineFrame);
        if (!(std::fabs(grown.size.height - united.size.height) < std::max(5.0f, 0.5f * heightOf(q)))) continue;
        WidthFold widthWith = width;
        widthWith.add(q);
        if (!widthWith.enough()) continue;
        HeightFold heightWith = height;
        heightWith.add(q);
        if (!heightWith.enough()) continue;
        if (WzDocxRunTextLine::IsStackedAway(takenLines, q)) continue;
        taken.push_back(i);
        takenLines.push_back(q);
        united = grown;
        width = widthWith;
        height = heightWith;
    }
    return taken;
}

// Whether runs in drawing order (stable) follow one another in text order.
bool textIndexContinuous(const std::vector<WzDocxRunText*>& byIndex) {
    for (size_t i = 1; i < byIndex.size(); ++i) {
        const WzDocxRunText* previous = byIndex[i - 1];
        if (static_cast<int64_t>(byIndex[i]->textScanIndex) !=
            static_cast<int64_t>(previous->textScanIndex) + previous->textScanIndexCount)
            return false;
    }
    return !byIndex.empty();
}

bool byScanIndex(const WzDocxRunText* a, const WzDocxRunText* b) { return a->pdfScanIndex < b->pdfScanIndex; }

std::vector<WzDocxRunText*> runsByIndex(const Line* line) {
    std::vector<WzDocxRunText*> runs;
    for (int64_t i = 0; i < line->runTextArray->count; ++i) runs.push_back(runAt(line->runTextArray, i));
    std::stable_sort(runs.begin(), runs.end(), byScanIndex);
    return runs;
}

}  // namespace

// The chain's runs are kept in drawing order, so each candidate costs one
// merge: a stable sort of the chain's runs followed by the candidate's gives
// the same order.
std::vector<size_t> WzDocxRunTextLine::ChainPositions(const std::vector<WzDocxRunTextLine*>& byIndex) {
    std::vector<size_t> taken;
    if (byIndex.empty()) return taken;
    taken.push_back(0);
    if (byIndex.size() == 1) return taken;
    std::vector<WzDocxRunText*> chain = runsByIndex(byIndex[0]);
    std::vector<WzDocxRunText*> merged;
    for (size_t i = 1; i < byIndex.size(); ++i) {
        std::vector<WzDocxRunText*> added = runsByIndex(byIndex[i]);
        merged.clear();
        merged.reserve(chain.size() + added.size());
        std::merge(chain.begin(), chain.end(), added.begin(), added.end(), std::back_inserter(merged), byScanIndex);
        if (!textIndexContinuous(merged)) continue;
        chain.swap(merged);
        taken.push_back(i);
    }
    return taken;
}

bool WzDocxRunTextLine::IsStackedAway(const std::vector<WzDocxRunTextLine*>& taken, const WzDocxRunTextLine* q) {
    const WzRect b = q->lineFrame;
    auto overlap = [](float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); };
    bool stacked = false;
    for (const Line* line : taken) {
        for (int64_t i = 0; i < line->runTextArray->count && !stacked; ++i) {
            const WzRect a = runAt(line->runTextArray, i)->ctmInfo.frame;
            float across = overlap(WzRectGetMinX(a), WzRectGetMaxX(a), WzRectGetMinX(b), WzRectGetMaxX(b));
            float down = overlap(WzRectGetMinY(a), WzRectGetMaxY(a), WzRectGetMinY(b), WzRectGetMaxY(b));
            stacked = across > 0.5f * std::min(a.size.width, b.size.width) &&
                      down < 0.5f * std::min(a.size.height, b.size.height);
        }
    }
    if (!stacked) return false;
    for (const Line* line : taken) {
        for (int64_t i = 0; i < line->runTextArray->count; ++i) {
            const WzRect a = runAt(line->runTextArray, i)->ctmInfo.frame;
            if (!(a.size.height > 1.2f * b.size.height)) continue;
            // Scripts follow their letter or stand over and under it; a
            // pair set before it (an isotope's mass and atomic numbers)
            // touches it. Labels a gap before a tall glyph are labels.
            const float after = WzRectGetMinX(b) - WzRectGetMaxX(a);
            const float before = WzRectGetMinX(a) - WzRectGetMaxX(b);
            const float reach = before > 0 ? kPreScriptReach * a.size.height : a.size.height;
            if (std::max(after, before) < reach) return false;
        }
    }
    return true;
}

namespace {

float largestTypeOf(const Line* line) {
    float largest = 0;
    for (int64_t i = 0; i < line->runTextArray->count; ++i)
        largest = std::max(largest, std::fabs(runAt(line->runTextArray, i)->ctmInfo.fontSize.height));
    return largest;
}

// Positions in `byBase` of the lines that the lines at `taken` leave out
// although they lie among them (drawn within the taken lines' drawing range,
// the middle of their frame within the taken lines' height) and that
// `joins(q, tallest height, largest type of the taken lines, taken lines)`
// lets in; none when with them the lines would not lie side by side.
template <typename Joins>
std::vector<size_t> piecesAmong(const std::vector<Line*>& byBase, const std::vector<size_t>& taken, Joins joins) {
    std::vector<size_t> pieces;
    std::vector<bool> isTaken(byBase.size(), false);
    std::vector<Line*> takenLines;
    for (size_t p : taken) {
        if (p >= byBase.size()) continue;
        isTaken[p] = true;
        takenLines.push_back(byBase[p]);
    }
    if (takenLines.empty()) return pieces;
    WzRect united = takenLines[0]->lineFrame;
    int minIndex = takenLines[0]->minPDFScanIndex;
    int maxIndex = takenLines[0]->maxPDFScanIndex;
    float tallest = heightOf(takenLines[0]);
    float type = 0;
    for (const Line* line : takenLines) {
        united = WzRectUnion(united, line->lineFrame);
        minIndex = std::min(minIndex, line->minPDFScanIndex);
        maxIndex = std::max(maxIndex, line->maxPDFScanIndex);
        tallest = std::max(tallest, heightOf(line));
        type = std::max(type, largestTypeOf(line));
    }
    for (size_t i = 0; i < byBase.size(); ++i) {
        if (isTaken[i]) continue;
        const Line* q = byBase[i];
        if (q->minPDFScanIndex < minIndex || q->maxPDFScanIndex > maxIndex) continue;
        float middle = topOf(q) + heightOf(q) / 2;
        if (!(middle > WzRectGetMinY(united) && middle < WzRectGetMaxY(united))) continue;
        if (!joins(q, tallest, type, takenLines)) continue;
        pieces.push_back(i);
    }
    // Together they still lie side by side rather than over each other, as
    // the pieces of one line do: text beside something as tall as a column
    // is not one line with it.
    WidthFold width;
    for (const Line* line : takenLines) width.add(line);
    for (size_t p : pieces) width.add(byBase[p]);
    if (!width.enough()) pieces.clear();
    return pieces;
}

// Whether `q`, set in type `own`, stands where a script or a limit of a
// run of the `lines` in larger type stands: over or under it, after it
// within its height, or touching it before it. Small labels a gap before
// a larger glyph are none of its pieces.
bool besideLargerType(const std::vector<Line*>& lines, const Line* q, float own) {
    const WzRect b = q->lineFrame;
    for (const Line* line : lines) {
        for (int64_t i = 0; i < line->runTextArray->count; ++i) {
            const WzDocxRunText* run = runAt(line->runTextArray, i);
            if (!(own <= kSmallPieceType * std::fabs(run->ctmInfo.fontSize.height))) continue;
            const WzRect a = run->ctmInfo.frame;
            const float after = WzRectGetMinX(b) - WzRectGetMaxX(a);
            const float before = WzRectGetMinX(a) - WzRectGetMaxX(b);
            if (after <= a.size.height && before <= kPreScriptReach * a.size.height) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<size_t> WzDocxRunTextLine::StackedPiecePositions(const std::vector<WzDocxRunTextLine*>& byBase,
                                                              const std::vector<size_t>& taken) {
    return piecesAmong(byBase, taken, [](const Line* q, float tallest, float, const std::vector<Line*>& lines) {
        return heightOf(q) < tallest && !IsStackedAway(lines, q);
    });
}

std::vector<size_t> WzDocxRunTextLine::SmallPiecePositions(const std::vector<WzDocxRunTextLine*>& byBase,
                                                            const std::vector<size_t>& taken) {
    return piecesAmong(byBase, taken, [](const Line* q, float, float type, const std::vector<Line*>& lines) {
        const float own = largestTypeOf(q);
        return own > 0 && own <= kSmallPieceType * type && besideLargerType(lines, q, own);
    });
}

bool WzDocxRunTextLine::IsSmallPieceDrawnAmong(const WzDocxRunTextLine* line, const WzDocxRunTextLine* q) {
    if (line == nullptr || q == nullptr || line == q) return false;
    if (isEmpty(line->runTextArray) || isEmpty(q->runTextArray)) return false;
    // Drawn after some run of the line and before another.
    if (!(q->minPDFScanIndex > line->minPDFScanIndex && q->maxPDFScanIndex < line->maxPDFScanIndex)) return false;
    const float own = largestTypeOf(q), type = largestTypeOf(line);
    if (!(own > 0 && own <= kSmallPieceType * type)) return false;
    // Within the line's width (a limit may reach half the line's height
    // past a sum at its end), the middle no farther above or below it than
    // its height, as a sum's limits stand under it.
    const WzRect a = line->lineFrame, b = q->lineFrame;
    const float height = heightOf(line);
    if (!(WzRectGetMinX(b) >= WzRectGetMinX(a) - height / 2 && WzRectGetMaxX(b) <= WzRectGetMaxX(a) + height / 2))
        return false;
    const float middle = topOf(q) + heightOf(q) / 2;
    return middle > WzRectGetMinY(a) - height && middle < WzRectGetMaxY(a) + height;
}

namespace {

// A band with more lines than this is no row of a form: its lines are not
// looked at pair by pair.
constexpr size_t kMostLinesBeside = 64;

bool upright(const Line* line) {
    for (int64_t i = 0; i < line->runTextArray->count; ++i) {
        const float rotation = runAt(line->runTextArray, i)->ctmInfo.rotation;
        if (!(rotation < 0.5f || rotation > 359.5f)) return false;
    }
    return true;
}

}  // namespace

bool WzDocxRunTextLine::IsBesideOnOneRow(const WzDocxRunTextLine* left, const WzDocxRunTextLine* right) {
    if (left == nullptr || right == nullptr || left == right) return false;
    if (left->runTextArray->count == 0 || right->runTextArray->count == 0) return false;
    const float lower = std::min(heightOf(left), heightOf(right));
    const float higher = std::max(heightOf(left), heightOf(right));
    if (!(lower > 0) || !(lower >= 0.75f * higher)) return false;
    if (!(std::fabs(left->yBase - right->yBase) <= 0.25f * lower)) return false;
    const float gap = WzRectGetMinX(right->lineFrame) - WzRectGetMaxX(left->lineFrame);
    if (!(gap >= -0.5f && gap <= lower)) return false;
    return upright(left) && upright(right);
}

WzArray* WzDocxRunTextLine::JoinLinesBesideOnOneRow(WzArray* lines) {
    WzArray* result = new WzArray();
    if (isEmpty(lines)) return result;
    const std::vector<Line*> all = vectorOf(lines);
    const size_t n = all.size();
    constexpr size_t kNone = static_cast<size_t>(-1);
    // The line each line is joined to on its right, and whether a line is
    // joined to one on its left.
    std::vector<size_t> next(n, kNone);
    std::vector<bool> taken(n, false);
    std::vector<size_t> byTop(n);
    for (size_t i = 0; i < n; ++i) byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&all](size_t a, size_t b) { return topKey(all[a]) < topKey(all[b]); });
    WzArray* topOrder = new WzArray();
    for (size_t i : byTop) topOrder->addObject(all[i]);
    bool any = false;
    for (int64_t start = 0; start < topOrder->count;) {
        const int64_t end = IntersectBandEndY(topOrder, start);
        const size_t size = static_cast<size_t>(end - start);
        if (size >= 2 && size <= kMostLinesBeside) {
            // The band's lines by left edge; each takes the nearest line
            // beside it after it that no line before it has taken.
            std::vector<size_t> byX(byTop.begin() + start, byTop.begin() + end);
            std::stable_sort(byX.begin(), byX.end(), [&all](size_t a, size_t b) {
                return sortKey(WzRectGetMinX(all[a]->lineFrame)) < sortKey(WzRectGetMinX(all[b]->lineFrame));
            });
            for (size_t a : byX) {
                for (size_t b : byX) {
                    if (taken[b] || !IsBesideOnOneRow(all[a], all[b])) continue;
                    next[a] = b;
                    taken[b] = true;
                    any = true;
                    break;
                }
            }
        }
        start = end;
    }
    topOrder->release();
    if (!any) {
        result->addObjectsFromArray(lines);
        return result;
    }
    // Each row stands where its first line in the given order stood.
    std::vector<size_t> rowOf(n, kNone);
    for (size_t i = 0; i < n; ++i) {
        if (taken[i]) continue;
        for (size_t k = i; k != kNone; k = next[k]) rowOf[k] = i;
    }
    std::vector<bool> written(n, false);
    for (size_t i = 0; i < n; ++i) {
        const size_t head = rowOf[i];
        if (next[head] == kNone) {
            result->addObject(all[i]);
            continue;
        }
        if (written[head]) continue;
        written[head] = true;
        std::vector<Line*> row;
        float base = all[head]->yBase;
        for (size_t k = head; k != kNone; k = next[k]) {
            row.push_back(all[k]);
            base = std::max(base, all[k]->yBase);
        }
        // Each line's runs stand as far above the joined line's base line
        // as their line stood above it, to the half point.
        for (Line* line : row) {
            const float raise = std::round((base - line->yBase) * 2) / 2;
            for (int64_t r = 0; r < line->runTextArray->count; ++r)
                runAt(line->runTextArray, r)->rProperty.position = raise;
        }
        WzArray* together = newArrayOf(row);
        Line* joined = MergeRunTextLineArray(together);
        together->release();
        result->addObject(joined);
        joined->release();
    }
    return result;
}

namespace {

// Joins each marked piece of a row (a leader) to the nearest unmarked line
// before it on its base line: upright text of about one size, no farther
// off than `reach` of the piece allows. A line takes one piece, the
// nearest. The joined line stands where that line stood; the others as
// they are, in their order.
template <typename Reach>
WzArray* joinPiecesOnTheirRows(WzArray* lines, const std::vector<bool>& piece, Reach reach) {
    WzArray* result = new WzArray();
    const std::vector<Line*> all = vectorOf(lines);
    const size_t n = all.size();
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<size_t> pieceOf(n, kNone);
    std::vector<bool> joined(n, false);
    bool any = false;
    // How far the piece stands off the line, along the row.
    auto gapOf = [](const Line* p, const Line* line) {
        return WzRectGetMinX(p->lineFrame) - WzRectGetMaxX(line->lineFrame);
    };
    for (size_t p = 0; p < n; ++p) {
        if (!piece[p]) continue;
        const Line* marked = all[p];
        size_t best = kNone;
        float bestGap = 0;
        for (size_t e = 0; e < n; ++e) {
            const Line* line = all[e];
            if (e == p || piece[e] || line->runTextArray->count == 0 || !upright(line)) continue;
            const float lower = std::min(heightOf(line), heightOf(marked));
            const float higher = std::max(heightOf(line), heightOf(marked));
            if (!(lower > 0) || !(lower >= 0.75f * higher)) continue;
            if (!(std::fabs(line->yBase - marked->yBase) <= 0.25f * lower)) continue;
            const float gap = gapOf(marked, line);
            if (!(gap >= -0.5f && gap <= reach(marked))) continue;
            if (best == kNone || gap < bestGap) {
                best = e;
                bestGap = gap;
            }
        }
        if (best == kNone) continue;
        const size_t held = pieceOf[best];
        if (held != kNone && !(bestGap < gapOf(all[held], all[best]))) continue;
        if (held != kNone) joined[held] = false;
        pieceOf[best] = p;
        joined[p] = true;
        any = true;
    }
    if (!any) {
        result->addObjectsFromArray(lines);
        return result;
    }
    for (size_t i = 0; i < n; ++i) {
        if (joined[i]) continue;
        if (pieceOf[i] == kNone || !joined[pieceOf[i]]) {
            result->addObject(all[i]);
            continue;
        }
        WzArray* together = newArrayOf({all[i], all[pieceOf[i]]});
        Line* line = WzDocxRunTextLine::MergeRunTextLineArray(together);
        together->release();
        result->addObject(line);
        line->release();
    }
    return result;
}

}  // namespace

WzArray* WzDocxRunTextLine::JoinLeadersToTheirEntries(WzArray* lines) {
    if (isEmpty(lines)) return new WzArray();
    const size_t n = static_cast<size_t>(lines->count);
    std::vector<bool> leader(n, false);
    if (n >= 2 && n <= kMostLinesBeside)
        for (size_t i = 0; i < n; ++i)
            leader[i] = upright(lineAt(lines, static_cast<int64_t>(i))) &&
                        LeaderOpensAt(lineAt(lines, static_cast<int64_t>(i))->runTextArray, 0);
    // A leader may start far after its entry's last word, but not farther
    // than it is wide.
    return joinPiecesOnTheirRows(lines, leader, [](const Line* l) { return WzRectGetWidth(l->lineFrame); });
}

namespace {

// Whether the run's text, blanks aside, is only quote marks.
bool onlyQuoteMarks(const WzDocxRunText* run) {
    if (run->text == nullptr) return false;
    static const char* const marks[] = {"'", "\"", "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9B",
                                        "\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x9F"};
    bool any = false;
    for (const char* c = run->text->UTF8String(); c != nullptr && *c != 0;) {
        if (*c == ' ') {
            ++c;
            continue;
        }
        size_t length = 0;
        for (const char* mark : marks)
            if (std::strncmp(c, mark, std::strlen(mark)) == 0) length = std::strlen(mark);
        if (length == 0) return false;
        c += length;
        any = true;
    }
    return any;
}

// Whether the line holds only upright runs of quote marks set as written.
bool quoteMarksOnly(const Line* line) {
    if (line->runTextArray->count == 0) return false;
    for (int64_t i = 0; i < line->runTextArray->count; ++i) {
        const WzDocxRunText* run = runAt(line->runTextArray, i);
        if (run->ctmInfo.rotation != 0 || !(run->ctmInfo.fontSize.height > 0) || run->rProperty.position != 0 ||
            run->rProperty.scrpit != WzDocx_Script_Baseline || !onlyQuoteMarks(run))
            return false;
    }
    return true;
}

// Whether every mark of `marks` is a low quote of `text` (see
// TakeLowQuotesIntoLines).
bool lowQuotesOf(const Line* marks, const Line* text) {
    const float drop = marks->yBase - text->yBase;
    for (int64_t i = 0; i < marks->runTextArray->count; ++i) {
        const WzDocxRunText* mark = runAt(marks->runTextArray, i);
        const float size = mark->ctmInfo.fontSize.height;
        if (!(drop > 0.1f * size && drop <= 0.8f * size)) return false;
        const float slack = 0.1f * size;
        if (!(mark->yBase() - 0.8f * size >= WzRectGetMinY(text->lineFrame) - slack &&
              mark->yBase() - 0.4f * size <= WzRectGetMaxY(text->lineFrame) + slack))
            return false;
        bool besideText = false;
        for (int64_t r = 0; r < text->runTextArray->count; ++r) {
            const WzDocxRunText* run = runAt(text->runTextArray, r);
            const float after = mark->ctmInfo.xLeft - run->ctmInfo.xRight;
            const float before = run->ctmInfo.xLeft - mark->ctmInfo.xRight;
            // Over a run of the line: not a quote beside it.
            if (after < -0.5f && before < -0.5f) return false;
            const float height = run->ctmInfo.fontSize.height;
            if (run->ctmInfo.rotation != 0 || !(size >= 0.9f * height && size <= height / 0.9f)) continue;
            if ((after >= -0.5f && after < size) || (before >= -0.5f && before < size)) besideText = true;
        }
        if (!besideText) return false;
    }
    return true;
}

// Moves an upright run up by `rise` points.
void raiseRun(WzDocxRunText* run, float rise) {
    WzPDFCTMInfo& info = run->ctmInfo;
    for (float& y : info.outlineY) y -= rise;
    info.yLeft -= rise;
    info.yRight -= rise;
    info.frame.origin.y -= rise;
    info.nextTopLeft.y -= rise;
    info.bottomLeft.y -= rise;
}

// Lines a line of marks looks at for its text: the nearest ones above it;
// and the runs of text a page's marks are compared with in all, so that a
// page of many marks under long lines stays linear.
constexpr size_t kMostLinesAboveQuotes = 64;
constexpr int64_t kMostRunsBesideQuotes = int64_t(1) << 22;

}  // namespace

bool WzDocxRunTextLine::TakeLowQuotesIntoLines(WzArray* lines) {
    if (isEmpty(lines) || lines->count < 2) return false;
    std::vector<Line*> marks;
    std::vector<Line*> texts;
    for (Line* line : vectorOf(lines)) {
        if (!std::isfinite(line->yBase)) continue;
        (quoteMarksOnly(line) ? marks : texts).push_back(line);
    }
    if (marks.empty() || texts.empty()) return false;
    std::stable_sort(texts.begin(), texts.end(), [](const Line* a, const Line* b) { return a->yBase < b->yBase; });
    bool any = false;
    int64_t budget = kMostRunsBesideQuotes;
    for (Line* line : marks) {
        // The text lines whose base line lies above the marks', nearest first.
        auto end = std::lower_bound(texts.begin(), texts.end(), line->yBase,
                                    [](const Line* text, float base) { return text->yBase < base; });
        Line* found = nullptr;
        for (size_t looked = 0; end != texts.begin() && looked < kMostLinesAboveQuotes && found == nullptr; ++looked) {
            --end;
            budget -= line->runTextArray->count * (*end)->runTextArray->count;
            if (budget < 0) break;
            if (lowQuotesOf(line, *end)) found = *end;
        }
        if (found == nullptr) continue;
        const float drop = line->yBase - found->yBase;
        WzArray* taken = new WzArray(line->runTextArray);
        for (int64_t i = 0; i < taken->count; ++i) {
            WzDocxRunText* mark = runAt(taken, i);
            raiseRun(mark, drop);
            mark->rProperty.position = -std::round(drop * 2) / 2;
        }
        line->runTextArray->removeAllObjects();
        found->addRunTextArray(taken);
        taken->release();
        found->processRunTextArray();
        any = true;
    }
    if (!any) return false;
    WzArray* kept = new WzArray();
    for (int64_t i = 0; i < lines->count; ++i)
        if (lineAt(lines, i)->runTextArray->count > 0) kept->addObject(lineAt(lines, i));
    lines->removeAllObjects();
    lines->addObjectsFromArray(kept);
    kept->release();
    return true;
}

std::vector<size_t> WzDocxRunTextLine::As1LinePositions(const std::vector<WzDocxRunTextLine*>& byBase) {
    if (byBase.empty()) return {};
    return as1LinePositions(byBase);
}

WzArray* WzDocxRunTextLine::SortRunTextLineArrayByIndex(WzArray* lines) { return stableSortedLines(lines, indexKey); }

WzArray* WzDocxRunTextLine::SortRunTextLineArrayByTopY(WzArray* lines) { return stableSortedLines(lines, topKey); }

WzArray* WzDocxRunTextLine::SortRunTextLineArrayByBaseY(WzArray* lines) { return stableSortedLines(lines, baseKey); }

bool WzDocxRunTextLine::IsRunLineArrayPDFTextIndexContinuous(WzArray* lines) {
    if (isEmpty(lines)) return false;
    std::vector<WzDocxRunText*> runs;
    for (int64_t i = 0; i < lines->count; ++i) {
        WzArray* lineRuns = lineAt(lines, i)->runTextArray;
        for (int64_t j = 0; j < lineRuns->count; ++j) runs.push_back(runAt(lineRuns, j));
    }
    std::stable_sort(runs.begin(), runs.end(), byScanIndex);
    return textIndexContinuous(runs);
}

WzArray* WzDocxRunTextLine::FindRunTextLineArrayIndexContinuous(WzArray* lines) {
    if (isEmpty(lines)) return new WzArray();
    WzArray* sorted = SortRunTextLineArrayByIndex(lines);
    std::vector<Line*> byIndex = vectorOf(sorted);
    sorted->release();
    std::vector<Line*> chain;
    for (size_t position : ChainPositions(byIndex)) chain.push_back(byIndex[position]);
    return newArrayOf(chain);
}

int64_t WzDocxRunTextLine::IntersectBandEndY(WzArray* byTop, int64_t start) {
    if (byTop == nullptr || start >= byTop->count) return start;
    Line* reference = lineAt(byTop, start);
    int64_t end = start + 1;
    for (; end < byTop->count; ++end) {
        Line* q = lineAt(byTop, end);
        if (heightOf(reference) > heightOf(q)) {
            float middle = topOf(q) + heightOf(q) / 2;
            if (!(middle > topOf(reference) && middle < topOf(reference) + heightOf(reference))) break;
        } else {
            float middle = topOf(reference) + heightOf(reference) / 2;
            if (!(middle > topOf(q) && middle < topOf(q) + heightOf(q))) break;
            reference = q;
        }
    }
    return end;
}

WzArray* WzDocxRunTextLine::FindIntersectRunTextLineArrayY(WzArray* lines) {
    if (isEmpty(lines)) return new WzArray();
    WzArray* byTop = SortRunTextLineArrayByTopY(lines);
    int64_t end = IntersectBandEndY(byTop, 0);
    WzArray* band = new WzArray();
    for (int64_t i = 0; i < end; ++i) band->addObject(lineAt(byTop, i));
    byTop->release();
    WzArray* sorted = SortRunTextLineArrayByBaseY(band);
    band->release();
    return sorted;
}

WzArray* WzDocxRunTextLine::FindOverlapRunTextLineY(WzArray* lines) {
    WzArray* chain = new WzArray();
    if (lines == nullptr || lines->count < 2) return chain;
    chain->addObject(lineAt(lines, 0));
    for (int64_t i = 1; i < lines->count; ++i) {
        Line* previous = lineAt(lines, i - 1);
        Line* q = lineAt(lines, i);
        if (!(topOf(q) - (topOf(previous) + heightOf(previous)) < -1)) break;
        chain->addObject(q);
    }
    if (chain->count < 2) chain->removeAllObjects();
    return chain;
}

bool WzDocxRunTextLine::IsRunLineArrayMergeWidthEnough(WzArray* lines) {
    if (isEmpty(lines)) return false;
    WidthFold fold;
    for (int64_t i = 0; i < lines->count; ++i) fold.add(lineAt(lines, i));
    return fold.enough();
}

bool WzDocxRunTextLine::IsRunLineArrayMergeHeightEnough(WzArray* lines) {
    if (isEmpty(lines)) return false;
    std::vector<Line*> all = vectorOf(lines);
    size_t tallest = tallestIndex(all);
    HeightFold fold(all[tallest]);
    for (size_t i = 0; i < all.size(); ++i)
        if (i != tallest) fold.add(all[i]);
    return fold.enough();
}

bool WzDocxRunTextLine::IsCanMergeRunTextLineArray(WzArray* lines) {
    if (lines == nullptr) return false;
    if (lines->count == 0) return true;
    return IsRunLineArrayMergeWidthEnough(lines) && IsRunLineArrayMergeHeightEnough(lines);
}

WzArray* WzDocxRunTextLine::FindRunTextLineArrayAs1Line(WzArray* lines) {
    if (isEmpty(lines)) return new WzArray();
    WzArray* sorted = SortRunTextLineArrayByBaseY(lines);
    std::vector<Line*> byBase = vectorOf(sorted);
    sorted->release();
    std::vector<Line*> result;
    for (size_t position : as1LinePositions(byBase)) result.push_back(byBase[position]);
    return newArrayOf(result);
}

bool WzDocxRunTextLine::HaveXOverlapRunTextArray(WzArray* runs) {
    if (runs == nullptr || runs->count < 2) return false;
    std::vector<WzDocxRunText*> byX;
    for (int64_t i = 0; i < runs->count; ++i) byX.push_back(runAt(runs, i));
    std::stable_sort(byX.begin(), byX.end(), [](const WzDocxRunText* a, const WzDocxRunText* b) {
        return sortKey(a->ctmInfo.xLeft) < sortKey(b->ctmInfo.xLeft);
    });
    float minGap = 0;
    float fontSize = byX[0]->ctmInfo.fontSize.width;
    for (size_t i = 1; i < byX.size(); ++i) {
        const WzDocxRunText* previous = byX[i - 1];
        const WzDocxRunText* current = byX[i];
        float gap = current->ctmInfo.xLeft - previous->ctmInfo.xRight;
        if (gap < minGap) {
            minGap = gap;
            fontSize = std::min(previous->ctmInfo.fontSize.width, current->ctmInfo.fontSize.width);
        }
    }
    return minGap < -fontSize;
}

bool WzDocxRunTextLine::IsScriptRunTextLineArray(WzArray* lines) {
    if (lines == nullptr || lines->count < 2) return false;
    std::vector<Line*> all = vectorOf(lines);
    WzRect united = FrameOfLineArray(lines);
    float sumWidth = 0;
    for (Line* line : all) sumWidth += line->lineFrame.size.width;
    size_t tallest = tallestIndex(all);
    size_t lowest = 0;
    for (size_t i = 1; i < all.size(); ++i)
        if (heightOf(all[i]) < heightOf(all[lowest])) lowest = i;
    if ((united.size.height - heightOf(all[lowest])) / united.size.height < 0.3f) return false;
    if (united.size.width - sumWidth > 35) return false;

    Line* top = all[tallest];
    const WzRect band = {{0, topOf(top)}, {99999.9f, heightOf(top)}};
    const float tolerance = std::max(1.0f, 0.1f * heightOf(top));
    bool shifted = false;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i == tallest) continue;
        Line* q = all[i];
        if (WzRectIntersection(band, q->lineFrame).size.height <= 0.5f * heightOf(q)) return false;
        if (std::fabs(q->yBase - top->yBase) > tolerance) shifted = true;
    }
    WzArray* runs = new WzArray();
    for (Line* line : all) runs->addObjectsFromArray(line->runTextArray);
    bool overlap = HaveXOverlapRunTextArray(runs);
    runs->release();
    if (overlap) return false;
    return shifted;
}

namespace {

// A run of lines about to be read as one, as the script step sees it.
struct ShiftedRun {
    WzDocxRunText* run;
    bool off;       // standing off the main base line
    bool attached;  // on the main base line, or beside a run that is
    float height;   // the font height of the text it stands beside
    float size;     // that text's written size
    const WzDocxRunText* beside;  // a run of that text
};

float fontHeightOf(const WzDocxRunText* run) { return run->ctmInfo.fontSize.height; }

// The size the page draws a script in: `height` where the text it stands
// by is `textHeight` high and written at `textSize`; 0 where a height is
// missing.
float drawnScriptSize(float height, float textHeight, float textSize) {
    const float size = height / textHeight * textSize;
    return size > 0 && std::isfinite(size) ? size : 0;
}

// The line whose base line the others stand on or off: among the lines set
// in the largest size (within a tenth), the one holding the most text, so
// that a tall sign drawn on a base line of its own (a sum, a bracket) is
// not taken for it.  Null when no line holds runs.
Line* mainBaseLine(const std::vector<Line*>& lines) {
    float largest = 0;
    for (Line* line : lines)
        for (int64_t i = 0; i < line->runTextArray->count; ++i)
            largest = std::max(largest, fontHeightOf(runAt(line->runTextArray, i)));
    Line* found = nullptr;
    float most = -1;
    for (Line* line : lines) {
        float widths = 0;
        bool large = false;
        for (int64_t i = 0; i < line->runTextArray->count; ++i) {
            const WzDocxRunText* run = runAt(line->runTextArray, i);
            widths += std::isfinite(run->textWidth) ? run->textWidth : 0;
            if (fontHeightOf(run) >= 0.9f * largest) large = true;
        }
        if (large && widths > most) {
            most = widths;
            found = line;
        }
    }
    return found;
}

// Whether `right` starts right beside the end of `left`: at most an em of
// the larger text after it, not over it.
bool beside(const WzDocxRunText* left, const WzDocxRunText* right) {
    const float em = std::max(fontHeightOf(left), fontHeightOf(right));
    const float gap = right->ctmInfo.xLeft - left->ctmInfo.xRight;
    return gap < em && gap > -em;
}

// Marks `item` attached through `by` when it stands off the base line right
// beside it.
bool attachBeside(ShiftedRun& item, const ShiftedRun& by, bool byIsLeft) {
    if (item.attached || !by.attached) return false;
    if (!(byIsLeft ? beside(by.run, item.run) : beside(item.run, by.run))) return false;
    item.attached = true;
    item.height = by.height;
    item.size = by.size;
    item.beside = by.beside;
    return true;
}

// The font height most of the text of `runs` is in: the median of the runs'
// heights weighted by their widths (not a row's large sample glyph); 0 for none.
float textHeightOf(WzArray* runs) {
    std::vector<std::pair<float, float>> heights;  // height, width
    float total = 0;
    for (int64_t i = 0; i < runs->count; ++i) {
        const WzDocxRunText* run = runAt(runs, i);
        if (!std::isfinite(fontHeightOf(run)) || !(run->textWidth >= 0 && std::isfinite(run->textWidth))) continue;
        heights.push_back({fontHeightOf(run), run->textWidth});
        total += run->textWidth;
    }
    std::stable_sort(heights.begin(), heights.end());
    float sum = 0;
    for (const auto& [height, width] : heights) {
        sum += width;
        if (sum >= total / 2) return height;
    }
    return 0;
}

// Whether `left` and `right`, one `text` and the other smaller, touch as a script
// its glyph: at most half the text's height apart, overlapping by less than it.
bool scriptBeside(const WzDocxRunText* text, const WzDocxRunText* left, const WzDocxRunText* right) {
    const WzDocxRunText* script = text == left ? right : left;
    const float em = fontHeightOf(text);
    const float gap = right->ctmInfo.xLeft - left->ctmInfo.xRight;
    return fontHeightOf(script) < 0.9f * em && gap <= 0.5f * em && gap > -em;
}

// Whether a run's text is one or more decimal digits and nothing else.
bool isDigits(const WzDocxRunText* run) {
    if (run->text == nullptr) return false;
    const std::string text = run->text->UTF8String();
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void WzDocxRunTextLine::SetupScriptRunTextLineArray(WzArray* lines) {
    if (lines == nullptr || lines->count < 2) return;
    std::vector<Line*> all = vectorOf(lines);
    size_t tallest = tallestIndex(all);
    Line* top = all[tallest];
    // A tallest line without runs gives no size to start from.
    if (top->runTextArray->count == 0) return;
    const float size0 = runAt(top->runTextArray, 0)->rProperty.sz;
    const float textHeight = textHeightOf(top->runTextArray);
    std::vector<ShiftedRun> items;
    std::vector<const Line*> lineOf;
    for (size_t i = 0; i < all.size(); ++i) {
        Line* q = all[i];
        const bool script = i != tallest && heightOf(q) - heightOf(top) < -2 && std::fabs(q->yBase - top->yBase) > 0.99f;
        // A line far smaller than the tallest is a script only right beside a
        // glyph of it: a box's text beside a large icon stands a gap apart.
        const bool far = heightOf(q) < heightOf(top) / 1.9f;
        for (int64_t j = 0; j < q->runTextArray->count; ++j) {
            WzDocxRunText* run = runAt(q->runTextArray, j);
            // Text as large as the line's own is no script of it.
            const bool off = script && fontHeightOf(run) < 0.9f * textHeight;
            if (i != tallest && !off) continue;
            items.push_back({run, off, !off || !far, 0, 0, run});
            lineOf.push_back(q);
        }
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < items.size(); ++i)
        if (std::isfinite(items[i].run->ctmInfo.xLeft) && std::isfinite(items[i].run->ctmInfo.xRight)) order.push_back(i);
    // A script stands beside a glyph of the text or beside a script that does.
    auto attach = [&items](size_t item, size_t by, bool byIsLeft) {
        const ShiftedRun& b = items[by];
        const WzDocxRunText* left = byIsLeft ? b.run : items[item].run;
        const WzDocxRunText* right = byIsLeft ? items[item].run : b.run;
        if (items[item].attached || !b.attached || !(b.off ? beside(left, right) : scriptBeside(b.run, left, right)))
            return false;
        return items[item].attached = true;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&items](size_t a, size_t b) { return items[a].run->ctmInfo.xLeft < items[b].run->ctmInfo.xLeft; });
    bool changed = order.size() >= 2;
    for (int pass = 0; changed && pass < 4; ++pass) {
        changed = false;
        for (size_t i = 1; i < order.size(); ++i) changed |= attach(order[i], order[i - 1], true);
        for (size_t i = order.size() - 1; i-- > 0;) changed |= attach(order[i], order[i + 1], false);
    }
    // A small number that starts the line a gap before its text, raised by
    // less than a quarter of the text's height (a numbered bullet's digit,
    // centred in its disc), is no script of that text: a script touches a
    // glyph of it, and a superscript stands higher.
    size_t leading = items.size();
    if (order.size() >= 2 && items[order[0]].off && !items[order[1]].off && isDigits(items[order[0]].run) &&
        !scriptBeside(items[order[1]].run, items[order[0]].run, items[order[1]].run)) {
        const float rise = top->yBase - lineOf[order[0]]->yBase;
        if (rise > 0 && rise < 0.25f * textHeight) leading = order[0];
    }
    for (size_t k = 0; k < items.size(); ++k) {
        if (!items[k].off || !items[k].attached) continue;
        const Line* q = lineOf[k];
        if (k == leading) {
            // Kept at its own size and raised or lowered to where it stands:
            // written as a script it would grow to the text's size and rise
            // by a third of it, out of the shape it stands in.
            items[k].run->rProperty.position = std::round((top->yBase - q->yBase) * 2) / 2;
            continue;
        }
        float size = size0;
        if (heightOf(q) < heightOf(top) / 1.9f) size = std::ceil(heightOf(q) / heightOf(top) * size0);
        WzDocxRunText* run = items[k].run;
        run->rProperty.sz = size;
        run->rProperty.scriptSize = drawnScriptSize(heightOf(q), heightOf(top), size0);
        run->rProperty.scrpit = q->yBase < top->yBase ? WzDocx_Script_Superscript : WzDocx_Script_Subscript;
        run->ctmInfo.outlineY[2] = top->yBase;
    }
}

void WzDocxRunTextLine::SetupShiftedRunTextLineArray(WzArray* lines) {
    if (lines == nullptr || lines->count < 2) return;
    const std::vector<Line*> all = vectorOf(lines);
    const Line* main = mainBaseLine(all);
    if (main == nullptr || !std::isfinite(main->yBase)) return;
    const float base = main->yBase;
    const float tolerance = std::max(1.0f, 0.1f * heightOf(main));
    float mainSize = 0;
    for (int64_t i = 0; i < main->runTextArray->count; ++i)
        mainSize = std::max(mainSize, fontHeightOf(runAt(main->runTextArray, i)));
    // How far a script stands off its base line: raised by at most 0.55 of
    // the text's size, lowered by at most 0.35 of it.  A sign drawn farther
    // off (a big bracket or sum from a font whose glyphs hang from the base
    // line) is not one.
    auto withinScriptReach = [base, mainSize](const WzDocxRunText* run) {
        const float rise = base - run->yBase();
        return rise > 0 ? rise <= 0.55f * mainSize : -rise <= 0.35f * mainSize;
    };
    std::vector<ShiftedRun> items;
    for (Line* line : all) {
        for (int64_t i = 0; i < line->runTextArray->count; ++i) {
            WzDocxRunText* run = runAt(line->runTextArray, i);
            if (!std::isfinite(run->ctmInfo.xLeft) || !std::isfinite(run->ctmInfo.xRight)) continue;
            // Runs already set as scripts or raised stand where they belong.
            const bool off = run->rProperty.scrpit == WzDocx_Script_Baseline && run->rProperty.position == 0 &&
                             run->ctmInfo.rotation == 0 && std::fabs(run->yBase() - base) > tolerance &&
                             withinScriptReach(run);
            items.push_back({run, off, !off, fontHeightOf(run), run->rProperty.sz, run});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const ShiftedRun& a, const ShiftedRun& b) {
        return a.run->ctmInfo.xLeft < b.run->ctmInfo.xLeft;
    });
    if (items.size() < 2) return;
    // Runs beside the base line's text, and runs beside those (a sign and
    // its number), found from either side; a pass each way follows a row of
    // them, a few more the rare one that turns back.
    bool changed = true;
    for (int pass = 0; changed && pass < 4; ++pass) {
        changed = false;
        for (size_t i = 1; i < items.size(); ++i) changed |= attachBeside(items[i], items[i - 1], true);
        // A run standing close after text off the base line belongs to
        // that text (labels of a figure), not to the text after it.
        for (size_t i = items.size() - 1; i-- > 0;)
            if (i == 0 || !beside(items[i - 1].run, items[i].run))
                changed |= attachBeside(items[i], items[i + 1], false);
    }
    for (const ShiftedRun& item : items) {
        if (!item.off || !item.attached) continue;
        WzDocxRunText* run = item.run;
        const float height = fontHeightOf(run);
        if (height < 0.9f * item.height) {
            // Smaller text: a script of the text it stands beside, written
            // in that text's size (a word processor makes scripts smaller)
            // unless it is far smaller still.
            float size = item.size;
            if (item.height > 0 && height < item.height / 1.9f) size = std::ceil(height / item.height * item.size);
            run->rProperty.sz = size;
            run->rProperty.scriptSize = drawnScriptSize(height, item.height, item.size);
            run->rProperty.scrpit = run->yBase() < base ? WzDocx_Script_Superscript : WzDocx_Script_Subscript;
        } else if (run->text != nullptr && WzDocxBidiText::HasLetterOrDigit(run->text->UTF8String()) &&
                   std::strcmp(run->rProperty.fontName.c_str(), item.beside->rProperty.fontName.c_str()) == 0) {
            // Text of its neighbours' size and font keeps its size, raised or
            // lowered by its distance from the base line, to the half point.
            // A sign or mark alone (an accent, a vowel sign, a bracket), or
            // text in another font, may stand on a base line of its own in
            // that font and stays.
            run->rProperty.position = std::round((base - run->yBase()) * 2) / 2;
        }
    }
}

WzDocxRunTextLine* WzDocxRunTextLine::MergeRunTextLineArray(WzArray* lines) {
    if (isEmpty(lines)) return nullptr;
    if (lines->count == 1) return lineAt(lines, 0)->retain();
    WzArray* runs = new WzArray();
    for (int64_t i = 0; i < lines->count; ++i) runs->addObjectsFromArray(lineAt(lines, i)->runTextArray);
    WzDocxRunTextLine* merged = new WzDocxRunTextLine(runs);
    runs->release();
    return merged;
}

WzArray* WzDocxRunTextLine::FindFirstBigFontRunTextLine(WzArray* lines) {
    if (lines == nullptr) return nullptr;
    std::vector<WzDocxRunText*> runs;
    for (int64_t i = 0; i < lines->count; ++i) {
        WzArray* lineRuns = lineAt(lines, i)->runTextArray;
        for (int64_t j = 0; j < lineRuns->count; ++j) runs.push_back(runAt(lineRuns, j));
    }
    if (runs.size() < 2) return nullptr;
    size_t bigAt = 0;
    for (size_t i = 1; i < runs.size(); ++i)
        if (runs[i]->rProperty.sz > runs[bigAt]->rProperty.sz + 1) bigAt = i;
    WzDocxRunText* big = runs[bigAt];
    if (big->text->length() != 1) return nullptr;

    // The big run leaves the list (its first occurrence); every other run is
    // either one more letter of the same size or at least 5 points smaller.
    std::vector<WzDocxRunText*> rest(runs);
    rest.erase(rest.begin() + static_cast<long>(bigAt));
    std::vector<WzDocxRunText*> found{big};
    for (WzDocxRunText* run : rest) {
        if (run->rProperty.sz == big->rProperty.sz && run->text->length() == 1)
            found.push_back(run);
        else if (big->rProperty.sz < run->rProperty.sz + 5)
            return nullptr;
    }
    // The found runs leave the rest, each one occurrence.
    std::unordered_map<WzDocxRunText*, size_t> occurrences;
    for (WzDocxRunText* run : rest) ++occurrences[run];
    size_t left = rest.size();
    for (WzDocxRunText* run : found) {
        auto slot = occurrences.find(run);
        if (slot == occurrences.end() || slot->second == 0) continue;
        --slot->second;
        --left;
    }
    if (!(found.size() < left)) return nullptr;
    WzArray* result = new WzArray();
    for (WzDocxRunText* run : found) result->addObject(run);
    return result;
}
