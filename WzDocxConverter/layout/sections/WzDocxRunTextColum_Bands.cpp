// The bands of a page: blocks of merged lines joined from the top while the
// column structure holds, then bands that belong together merged and runs
// of single-line bands gathered.
//
// A band grown by one block is made from the band itself (the folds of its
// frame, range and spaces continue), so each candidate costs the new lines
// only, and only the candidates the search looks at are made.  The same
// holds for the drawing-order test of a one-column band: it is folded from
// the band's and the new block's drawing positions instead of sorting all
// of the band's runs again at every step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzDocxRunTextColum.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzGeometryClass.h"

namespace {

using Block = WzDocxRunTextColum;

Block* blockAt(WzArray* blocks, int64_t index) { return static_cast<Block*>(blocks->objects[index]); }

float bottomOf(WzRect rect) { return rect.origin.y + rect.size.height; }

float edgeLineHeight(Block* block, bool last) {
    WzArray* lines = block->lineArray;
    if (lines->count == 0) return 0;
    auto* line = static_cast<WzDocxRunTextLine*>(lines->objects[last ? lines->count - 1 : 0]);
    return line->lineFrame.size.height;
}

int64_t spaceCount(Block* block) { return block->columSpaceRectArray->count; }

// The drawing positions of a set of runs.  With every position its own, the
// runs sorted by position follow one another when each starts where the one
// before ends, and two such sets whose positions do not overlap follow one
// another as a whole when the later one starts where the earlier one ends.
struct DrawnRuns {
    bool known = false;     // false: to be found from the runs themselves
    bool empty = true;
    bool distinct = false;  // no two runs share a position
    bool chained = false;   // (distinct sets) one after another in position order
    int64_t first = 0, last = 0, end = 0;  // lowest and highest position, end of the highest run

    static DrawnRuns of(WzArray* lines) {
        std::vector<std::pair<int64_t, int64_t>> runs;  // position, positions it stands for
        for (int64_t l = 0; l < lines->count; ++l) {
            WzArray* lineRuns = static_cast<WzDocxRunTextLine*>(lines->objects[l])->runTextArray;
            for (int64_t r = 0; r < lineRuns->count; ++r) {
                auto* run = static_cast<WzDocxRunText*>(lineRuns->objects[r]);
                runs.emplace_back(run->pdfScanIndex, run->pdfScanIndexCount);
            }
        }
        DrawnRuns drawn;
        drawn.known = true;
        drawn.empty = runs.empty();
        drawn.distinct = drawn.chained = true;
        if (drawn.empty) return drawn;
        std::sort(runs.begin(), runs.end());
        drawn.distinct = true;
        drawn.chained = true;
        for (size_t i = 1; i < runs.size(); ++i) {
            if (runs[i].first == runs[i - 1].first) drawn.distinct = false;
            if (runs[i].first != runs[i - 1].first + runs[i - 1].second) drawn.chained = false;
        }
        drawn.first = runs.front().first;
        drawn.last = runs.back().first;
        drawn.end = runs.back().first + runs.back().second;
        return drawn;
    }

    // The runs of both; unknown where the sets' positions may interleave.
    static DrawnRuns joined(const DrawnRuns& a, const DrawnRuns& b) {
        if (!a.known || !b.known) return DrawnRuns();
        if (a.empty) return b;
        if (b.empty) return a;
        if (!a.distinct || !b.distinct) return DrawnRuns();
        const DrawnRuns* low = &a;
        const DrawnRuns* high = &b;
        if (b.last < a.first) std::swap(low, high);
        if (!(low->last < high->first)) return DrawnRuns();
        DrawnRuns drawn;
        drawn.known = true;
        drawn.empty = false;
        drawn.distinct = true;
        drawn.chained = low->chained && high->chained && high->first == low->end;
        drawn.first = low->first;
        drawn.last = high->last;
        drawn.end = high->end;
        return drawn;
    }
};

// Passes the blocks through `find` set by set: a set of more than one
// becomes one block of all their lines with the given flag.
template <typename Find>
WzArray* gatherSets(WzArray* blocks, Find find, bool findColumSpaces) {
    WzArray* result = new WzArray();
    WzArray* left = new WzArray(blocks);
    while (left->count > 0) {
        WzArray* set = find(left);
        // Each set is a prefix of what is left and holds its first block.
        int64_t taken = std::max<int64_t>(set->count, 1);
        if (set->count > 1) {
            WzArray* lines = new WzArray();
            for (int64_t i = 0; i < set->count; ++i) lines->addObjectsFromArray(blockAt(set, i)->lineArray);
            Block* merged = Block::CreateRunTextColum(lines, findColumSpaces);
            lines->release();
            result->addObject(merged);
            merged->release();
        } else {
            result->addObject(blockAt(left, 0));
        }
        set->release();
        WzArray* rest = new WzArray();
        for (int64_t i = taken; i < left->count; ++i) rest->addObject(left->objects[i]);
        left->release();
        left = rest;
    }
    left->release();
    return result;
}

}  // namespace

WzArray* WzDocxRunTextColum::CreateBandArray(WzArray* blocks) {
    WzArray* bands = new WzArray();
    if (blocks == nullptr) return bands;
    const int64_t n = blocks->count;
    int64_t s = 0;
    while (s < n) {
        Block* cur = blockAt(blocks, s)->retain();
        DrawnRuns drawn;  // of cur's runs once needed
        int64_t k = 0;
        for (;;) {
            if (s + k + 1 >= n) break;
            Block* upper = blockAt(blocks, s + k);
            Block* lower = blockAt(blocks, s + k + 1);
            Block* next = cur->newGrownRunTextColum(lower->lineArray);
            DrawnRuns nextDrawn;
            bool runsChanged = false;
            // next->_isDrawnContinuousInEveryColumn(): a candidate without
            // groups and with one column whose runs each have their own
            // position is answered from the positions; any other tests
            // itself, which may build its groups and join runs sharing a
            // position.
            auto continuous = [&]() {
                if (next->columGroupArray->count == 0 && spaceCount(next) < 3) {
                    if (!drawn.known) drawn = DrawnRuns::of(cur->lineArray);
                    nextDrawn = DrawnRuns::joined(drawn, DrawnRuns::of(lower->lineArray));
                    if (!nextDrawn.known) nextDrawn = DrawnRuns::of(next->lineArray);
                    if (nextDrawn.distinct) return nextDrawn.chained;
                }
                runsChanged = true;
                return next->_isDrawnContinuousInEveryColumn();
            };
            float gap = lower->columGroupFrame.origin.y - bottomOf(upper->columGroupFrame);
            float maxDistance = std::max(1.5f * std::min(edgeLineHeight(upper, true), edgeLineHeight(lower, false)), 5.0f);
            bool take;
            if (spaceCount(next) < spaceCount(cur)) {
                take = false;
            } else if (spaceCount(next) == spaceCount(cur)) {
                take = !(spaceCount(lower) > spaceCount(next) || gap > maxDistance || !continuous());
            } else if (spaceCount(lower) > spaceCount(next)) {
                take = false;
            } else if (k + 1 < n - s - 2) {
                Block* below = blockAt(blocks, s + k + 2);
                float belowGap = below->columGroupFrame.origin.y - bottomOf(lower->columGroupFrame);
                take = !(gap > maxDistance || gap > belowGap);
                // A column of running text that starts higher than the one
                // beside it (a figure at the head of the other column): the
                // lines of two columns alternate, so the first line beside
                // it lies nearer to the lines under it than to the band, yet
                // the column goes on below where the page drew it on.  (A
                // chart's stacked labels are no such column.)
                if (!take && !(gap > maxDistance) && spaceCount(cur) < 3 && cur->_isRunningText())
                    take = continuous();
            } else {
                take = !(gap > maxDistance);
            }
            if (!take) {
                next->release();
                break;
            }
            if (runsChanged)
                drawn = DrawnRuns();
            else if (nextDrawn.known)
                drawn = nextDrawn;
            else if (drawn.known)
                drawn = DrawnRuns::joined(drawn, DrawnRuns::of(lower->lineArray));
            cur->release();
            cur = next;
            ++k;
        }
        bands->addObject(cur);
        cur->release();
        s += k + 1;
    }
    return bands;
}

WzArray* WzDocxRunTextColum::MergeBandArray(WzArray* bands) {
    if (bands == nullptr) return new WzArray();
    WzArray* merged = gatherSets(bands, FindMergeRunTextColumArray, true);
    WzArray* gathered = gatherSets(merged, FindSingleRunTextColumArray, false);
    merged->release();
    for (int64_t i = 0; i < gathered->count; ++i) {
        Block* band = blockAt(gathered, i);
        band->createColumGroup();
        band->optimizeColumnSpaces();
        band->createColumGroup();
        band->optimizeColumnGroups();
        band->splitColumnsDrawnAcross();
    }
    return gathered;
}

namespace {

// The gutters of a band's columns: the blank strips between its column
// groups (the spaces inside the band; the first and last lie at its edges).
std::vector<std::pair<float, float>> guttersOf(Block* band) {
    std::vector<std::pair<float, float>> gutters;
    WzArray* spaces = band->columSpaceRectArray;
    for (int64_t i = 1; i + 1 < spaces->count; ++i) {
        auto* space = static_cast<WzRectClass*>(spaces->objects[i]);
        gutters.emplace_back(static_cast<float>(space->x), static_cast<float>(space->x + space->width));
    }
    return gutters;
}

// Every run of the band lies beside the gutters, none across one.
bool keepsToGutters(Block* band, const std::vector<std::pair<float, float>>& gutters) {
    for (int64_t l = 0; l < band->lineArray->count; ++l) {
        WzArray* runs = static_cast<WzDocxRunTextLine*>(band->lineArray->objects[l])->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r) {
            const WzRect frame = static_cast<WzDocxRunText*>(runs->objects[r])->ctmInfo.frame;
            const float left = WzRectGetMinX(frame), right = WzRectGetMaxX(frame);
            if (!std::isfinite(left) || !std::isfinite(right)) return false;
            for (const auto& gutter : gutters)
                if (left < gutter.second && right > gutter.first) return false;
        }
    }
    return true;
}

// The usual height of the band's lines: the median.
float usualLineHeight(Block* band) {
    std::vector<float> heights;
    for (int64_t l = 0; l < band->lineArray->count; ++l)
        heights.push_back(static_cast<WzDocxRunTextLine*>(band->lineArray->objects[l])->lineFrame.size.height);
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

}  // namespace

WzArray* WzDocxRunTextColum::JoinColumnsAcrossBands(WzArray* bands) {
    WzArray* result = new WzArray();
    if (bands == nullptr) return result;
    const int64_t n = bands->count;
    for (int64_t i = 0; i < n;) {
        Block* top = blockAt(bands, i);
        const int64_t groups = top->columGroupArray->count;
        bool columns = groups >= 2 && top->columSpaceRectArray->count == groups + 1;
        for (int64_t g = 0; columns && g < groups; ++g) {
            Block* column = CreateRunTextColum(static_cast<WzArray*>(top->columGroupArray->objects[g]), false);
            columns = column->_isRunningText();
            column->release();
        }
        int64_t end = i + 1;
        if (columns) {
            const std::vector<std::pair<float, float>> gutters = guttersOf(top);
            const float reach = 2 * usualLineHeight(top);
            int drawnLast = top->maxPDFScanIndex;
            while (end < n) {
                Block* upper = blockAt(bands, end - 1);
                Block* lower = blockAt(bands, end);
                const float gap = lower->columGroupFrame.origin.y - bottomOf(upper->columGroupFrame);
                // A band the page drew after all of the columns above is
                // read after them (a second index under the first).
                if (!(gap <= reach) || lower->minPDFScanIndex >= drawnLast || !keepsToGutters(lower, gutters)) break;
                drawnLast = std::max(drawnLast, lower->maxPDFScanIndex);
                ++end;
            }
        }
        if (end == i + 1) {
            result->addObject(top);
            ++i;
            continue;
        }
        WzArray* lines = new WzArray();
        for (int64_t k = i; k < end; ++k) lines->addObjectsFromArray(blockAt(bands, k)->lineArray);
        Block* joined = CreateRunTextColum(lines, false);
        lines->release();
        joined->findColumSpaces = true;
        for (int64_t s = 0; s < top->columSpaceRectArray->count; ++s) {
            auto* space = static_cast<WzRectClass*>(top->columSpaceRectArray->objects[s]);
            WzRectClass* copied = new WzRectClass(space->x, 0, space->width, 0);
            joined->columSpaceRectArray->addObject(copied);
            copied->release();
        }
        joined->_setSpaceHeights();
        joined->createColumGroup();
        result->addObject(joined);
        joined->release();
        i = end;
    }
    return result;
}

namespace {

// The column of `gutters` (left to right) a run lies in: the number of
// gutters whose middle lies left of its middle (a figure set flush right
// may reach into the gutter before its column).
size_t columnOfRun(WzDocxRunText* run, const std::vector<std::pair<float, float>>& gutters) {
    const float middle = WzRectGetMidX(run->ctmInfo.frame);
    size_t column = 0;
    while (column < gutters.size() && (gutters[column].first + gutters[column].second) / 2 < middle) ++column;
    return column;
}

// The most columns one line of `lines` has runs in.
size_t widestRowOf(WzArray* lines, const std::vector<std::pair<float, float>>& gutters) {
    size_t widest = 0;
    for (int64_t l = 0; l < lines->count; ++l) {
        WzArray* runs = static_cast<WzDocxRunTextLine*>(lines->objects[l])->runTextArray;
        std::vector<bool> filled(gutters.size() + 1, false);
        for (int64_t r = 0; r < runs->count; ++r)
            filled[columnOfRun(static_cast<WzDocxRunText*>(runs->objects[r]), gutters)] = true;
        widest = std::max(widest, static_cast<size_t>(std::count(filled.begin(), filled.end(), true)));
    }
    return widest;
}

// A run of the band reaches across a gutter from one side to the other (a
// line of running text); a figure set flush right under a head set flush
// left only reaches into one.
bool spansAGutter(Block* band, const std::vector<std::pair<float, float>>& gutters) {
    for (int64_t l = 0; l < band->lineArray->count; ++l) {
        WzArray* runs = static_cast<WzDocxRunTextLine*>(band->lineArray->objects[l])->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r) {
            const WzRect frame = static_cast<WzDocxRunText*>(runs->objects[r])->ctmInfo.frame;
            const float left = WzRectGetMinX(frame), right = WzRectGetMaxX(frame);
            if (!std::isfinite(left) || !std::isfinite(right)) return true;
            for (const auto& gutter : gutters)
                if (left <= gutter.first && right >= gutter.second) return true;
        }
    }
    return false;
}

// Three or more columns of short cells, one line across all of them.
bool isTableHead(Block* band) {
    const int64_t groups = band->columGroupArray->count;
    if (groups < 3 || band->columSpaceRectArray->count != groups + 1) return false;
    for (int64_t g = 0; g < groups; ++g) {
        WzArray* group = static_cast<WzArray*>(band->columGroupArray->objects[g]);
        if (group->count == 0 || group->count > 4) return false;
    }
    return widestRowOf(band->lineArray, guttersOf(band)) == static_cast<size_t>(groups);
}

}  // namespace

WzArray* WzDocxRunTextColum::ReadTableHeadsAcross(WzArray* bands) {
    WzArray* result = new WzArray();
    if (bands == nullptr) return result;
    for (int64_t i = 0; i < bands->count; ++i) {
        Block* band = blockAt(bands, i);
        bool head = i + 1 < bands->count && isTableHead(band);
        if (head) {
            Block* lower = blockAt(bands, i + 1);
            const std::vector<std::pair<float, float>> gutters = guttersOf(band);
            const float gap = lower->columGroupFrame.origin.y - bottomOf(band->columGroupFrame);
            head = gap <= 3 * usualLineHeight(band) && !spansAGutter(lower, gutters) &&
                   widestRowOf(lower->lineArray, gutters) >= 3;
        }
        if (!head) {
            result->addObject(band);
            continue;
        }
        Block* across = CreateRunTextColum(band->lineArray, false);
        across->createColumGroup();
        across->readsAsTableHead = true;
        result->addObject(across);
        across->release();
    }
    return result;
}

bool WzDocxRunTextColum::TableHeadCells(WzArray* lines, std::vector<HeadCell>* cells) {
    cells->clear();
    if (lines == nullptr) return false;
    struct Placed {
        WzDocxRunText* run;
        size_t line;
        float left, right;
    };
    std::vector<Placed> placed;
    // A head is a few lines of short cells; a band of thousands of runs is
    // none (the pairs below would take long).
    const int64_t limit = 2000;
    for (int64_t l = 0; l < lines->count; ++l) {
        WzArray* runs = static_cast<WzDocxRunTextLine*>(lines->objects[l])->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r) {
            auto* run = static_cast<WzDocxRunText*>(runs->objects[r]);
            const float left = WzRectGetMinX(run->ctmInfo.frame), right = WzRectGetMaxX(run->ctmInfo.frame);
            if (!std::isfinite(left) || !std::isfinite(right)) return false;
            placed.push_back({run, static_cast<size_t>(l), left, right});
            if (static_cast<int64_t>(placed.size()) > limit) return false;
        }
    }
    // One cell per set of runs joined by overlaps across lines.
    std::vector<size_t> owner(placed.size());
    for (size_t i = 0; i < owner.size(); ++i) owner[i] = i;
    auto root = [&owner](size_t i) {
        while (owner[i] != i) i = owner[i] = owner[owner[i]];
        return i;
    };
    // Runs of one line closer than most of an em are words of one cell.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            const bool across = a.line != b.line && a.left < b.right && b.left < a.right;
            const float em = std::max(a.run->ctmInfo.fontSize.width, b.run->ctmInfo.fontSize.width);
            const bool beside = a.line == b.line && std::max(a.left, b.left) - std::min(a.right, b.right) < 0.8f * em;
            if (across || beside) owner[root(i)] = root(j);
        }
    std::vector<size_t> roots;
    for (size_t i = 0; i < placed.size(); ++i)
        if (root(i) == i) roots.push_back(i);
    if (roots.size() < 2) return false;
    struct Found {
        float left;
        HeadCell lines;
    };
    std::vector<Found> found;
    for (size_t cellRoot : roots) {
        std::vector<const Placed*> mine;
        for (const Placed& p : placed)
            if (root(static_cast<size_t>(&p - placed.data())) == cellRoot) mine.push_back(&p);
        std::stable_sort(mine.begin(), mine.end(), [](const Placed* a, const Placed* b) {
            return a->line != b->line ? a->line < b->line : a->left < b->left;
        });
        Found cell{mine.front()->left, {}};
        for (size_t k = 0; k < mine.size(); ++k) {
            cell.left = std::min(cell.left, mine[k]->left);
            if (k > 0 && mine[k]->line > mine[k - 1]->line + 1) return false;
            if (k == 0 || mine[k]->line != mine[k - 1]->line) cell.lines.emplace_back();
            cell.lines.back().push_back(mine[k]->run);
        }
        found.push_back(std::move(cell));
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.left < b.left; });
    for (Found& cell : found) cells->push_back(std::move(cell.lines));
    return true;
}
