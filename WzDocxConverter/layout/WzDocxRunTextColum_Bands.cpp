// The bands of a page: blocks of merged lines joined from the top while the
// column structure holds, then bands that belong together merged and runs
// of single-line bands gathered.
//
// A band grown by one block is made from the band itself (the folds of its
// frame, range and spaces continue), so each candidate costs the new lines
// only, and only the candidates the search looks at are made.
#include <algorithm>
#include <cstdint>

#include "WzArray.h"
#include "WzDocxRunTextColum.h"
#include "WzDocxRunTextLine.h"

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
        int64_t k = 0;
        for (;;) {
            if (s + k + 1 >= n) break;
            Block* upper = blockAt(blocks, s + k);
            Block* lower = blockAt(blocks, s + k + 1);
            Block* next = cur->newGrownRunTextColum(lower->lineArray);
            float gap = lower->columGroupFrame.origin.y - bottomOf(upper->columGroupFrame);
            float maxDistance = std::max(1.5f * std::min(edgeLineHeight(upper, true), edgeLineHeight(lower, false)), 5.0f);
            bool take;
            if (spaceCount(next) < spaceCount(cur)) {
                take = false;
            } else if (spaceCount(next) == spaceCount(cur)) {
                take = !(spaceCount(lower) > spaceCount(next) || gap > maxDistance ||
                         !next->_isDrawnContinuousInEveryColumn());
            } else if (spaceCount(lower) > spaceCount(next)) {
                take = false;
            } else if (k + 1 < n - s - 2) {
                Block* below = blockAt(blocks, s + k + 2);
                float belowGap = below->columGroupFrame.origin.y - bottomOf(lower->columGroupFrame);
                take = !(gap > maxDistance || gap > belowGap);
            } else {
                take = !(gap > maxDistance);
            }
            if (!take) {
                next->release();
                break;
            }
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
    }
    return gathered;
}
