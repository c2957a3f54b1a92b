// Line merging, column blocks and the band search compared with the plain
// procedures they stand for (selection sorts, finders rerun on what is
// left, every candidate block built from all its lines before the search),
// on seeded random pages with ties, overlaps, breaks in drawing and text
// order.  Each side works on its own copy of the page, since merging changes
// runs in place.  The column groups put each run into one column on both
// sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "LineBandsTestSupport.h"
#include "WzDocxPageSection.h"
#include "WzDocxRunTextColum.h"
#include "WzGarbager.h"
#include "WzDocxRunTextLineSpace.h"
#include "WzGeometryClass.h"

using namespace layouttest;

namespace {

using L = WzDocxRunTextLine;
using Block = WzDocxRunTextColum;
using Lines = std::vector<L*>;

// ----- Random pages ------------------------------------------------------------------

struct PageSpec {
    // Runs are numbered in page order across all lines; texts holds one string per run under that
    // number, and flipped lists such numbers.
    std::vector<std::vector<RunSpec>> lines;
    std::vector<std::string> texts;
    std::vector<int> flipped;  // runs whose frame is given upside down
};

// The seed alone fixes the page, so a failing seed can be rerun. With joinable false every drawing
// position is doubled (0, 1, 2 become 0, 2, 4), which leaves an unused position between any two
// runs; runs that share a position still share one.
PageSpec randomPage(unsigned seed, bool joinable) {
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    PageSpec page;
    // Between 1 and 80 lines, each of 1 to 12 runs, so a page holds 1 to 960 runs.
    const int lineCount = pick(1, 80);
    // Heights are picked by index 0..9, so 10 comes up three times in ten and each other height
    // once in ten.
    const float heights[] = {4, 6, 8, 10, 10, 10, 12, 14, 20, 30};
    float base = 40;
    int runCount = 0;
    std::vector<RunSpec*> all;
    for (int l = 0; l < lineCount; ++l) {
        int step = pick(0, 9);
        // Step 0 (one time in ten) keeps the base line, a tie with the line before. Steps 1 and 2
        // move it by -8..4, so lines may overlap or climb back. The rest move it down by 6..30.
        base += step == 0 ? 0 : (step < 3 ? static_cast<float>(pick(-8, 4)) : static_cast<float>(pick(6, 30)));
        float height = heights[pick(0, 9)];
        int runs = pick(1, 12);
        std::vector<RunSpec> line;
        float x = static_cast<float>(pick(0, 120));
        for (int r = 0; r < runs; ++r) {
            RunSpec spec;
            // One run in ten is a sliver 1.5 wide; the rest are 3..90 wide.
            float width = pick(0, 9) == 0 ? 1.5f : static_cast<float>(pick(3, 90));
            int gapKind = pick(0, 5);
            // Kind 0 overlaps the run before by 1..12, kind 1 touches it, and the other four kinds
            // leave 1..60 free. The clamp at 0 keeps a line from starting left of the page edge.
            float gap = gapKind == 0 ? -static_cast<float>(pick(1, 12)) : (gapKind == 1 ? 0 : static_cast<float>(pick(1, 60)));
            x = std::max(0.0f, x + gap);
            spec.xLeft = x;
            spec.xRight = x + width;
            x = spec.xRight;
            // One run in eight sits off the line's base by a half step from -1.5 to 1.5, and that
            // step may be 0.
            spec.yBase = base + (pick(0, 7) == 0 ? static_cast<float>(pick(-3, 3)) * 0.5f : 0);
            // One run in five takes its own height from the table; sz copies whichever height was
            // chosen.
            spec.height = pick(0, 4) == 0 ? heights[pick(0, 9)] : height;
            spec.sz = spec.height;
            // One run in thirteen is a lone space. Every other text carries the run's number, so
            // signatures can tell runs apart.
            page.texts.push_back(pick(0, 12) == 0 ? std::string(" ") : "t" + std::to_string(runCount));
            // About one run in 41 is listed as flipped, and buildLines turns its frame over.
            if (pick(0, 40) == 0) page.flipped.push_back(runCount);
            line.push_back(spec);
            ++runCount;
        }
        page.lines.push_back(line);
    }
    // Drawing order: mostly line by line, sometimes shuffled in stretches,
    // with ties; text order mostly follows with breaks.
    std::vector<int> order(static_cast<size_t>(runCount));
    for (int i = 0; i < runCount; ++i) order[static_cast<size_t>(i)] = i;
    // A third of the pages are shuffled outright; after that each neighbouring pair swaps with
    // chance one in sixteen.
    if (pick(0, 2) == 0) std::shuffle(order.begin(), order.end(), random);
    for (int i = 0; i + 1 < runCount; ++i)
        if (pick(0, 15) == 0) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(i + 1)]);
    int position = 0, textPosition = 0;
    std::vector<int> drawing(static_cast<size_t>(runCount)), text(static_cast<size_t>(runCount));
    for (int i = 0; i < runCount; ++i) {
        int run = order[static_cast<size_t>(i)];
        // Odd seeds let some runs share a drawing position.
        if (i > 0 && (seed % 2 == 0 || pick(0, 20) != 0)) ++position;
        // i walks the drawing order and run is the page-order number. Even seeds advance the
        // position at every step; odd seeds stay put one time in 21, which gives two runs the same
        // position.
        drawing[static_cast<size_t>(run)] = joinable ? position : 2 * position;
        text[static_cast<size_t>(run)] = textPosition;
        // Text positions follow the drawing order but skip one now and then (chance one in nine),
        // so text order has gaps without being reordered.
        textPosition += pick(0, 8) == 0 ? 2 : 1;
    }
    int id = 0;
    for (auto& line : page.lines)
        for (RunSpec& spec : line) {
            // id counts runs in the same page order in which they were made, matching the indexes
            // of drawing and text.
            spec.pdfScanIndex = drawing[static_cast<size_t>(id)];
            spec.textScanIndex = text[static_cast<size_t>(id)];
            ++id;
        }
    return page;
}

// A tall page of one column: lines of runs laid nearly edge to edge (so
// few blank channels run through many lines), mostly close together with
// now and then a wide gap; drawn line by line with breaks: neighbours
// swapped, positions skipped, stretches of lines drawn bottom up, and on
// odd seeds runs sharing a position.
PageSpec oneColumnPage(unsigned seed) {
    // Multiplying the seed gives this page a random stream apart from randomPage's for the same
    // seed.
    std::mt19937 random(seed * 7919u);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    PageSpec page;
    const int lineCount = pick(2, 120);
    float base = 40;
    int runCount = 0;
    std::vector<int> lineStart;
    for (int l = 0; l < lineCount; ++l) {
        // One step in 26 leaves a wide gap of 30..60 below the line before; otherwise lines follow
        // 11..14 apart. Bases only grow, so no two lines tie.
        base += pick(0, 25) == 0 ? static_cast<float>(pick(30, 60)) : static_cast<float>(pick(11, 14));
        std::vector<RunSpec> line;
        lineStart.push_back(runCount);
        float x = static_cast<float>(pick(0, 3));
        for (int r = pick(1, 10); r > 0; --r) {
            RunSpec spec;
            spec.xLeft = x;
            // Runs are 5..60 wide with 0..3 between them, so blank gaps inside a line are at most
            // 3 wide.
            spec.xRight = x + static_cast<float>(pick(5, 60));
            x = spec.xRight + static_cast<float>(pick(0, 3));
            spec.yBase = base;
            page.texts.push_back("t" + std::to_string(runCount));
            line.push_back(spec);
            ++runCount;
        }
        page.lines.push_back(line);
    }
    // The last entry is the total run count, so lineStart[line + 1] bounds the runs of the last
    // line too.
    lineStart.push_back(runCount);
    std::vector<int> order;
    for (int l = 0; l < lineCount;) {
        // Stretches hold 1..6 lines, clipped at the page end. One stretch in thirteen lists its
        // lines bottom up, while the runs inside each line stay left to right.
        int stretch = std::min(lineCount - l, pick(1, 6));
        bool bottomUp = pick(0, 12) == 0;
        for (int i = 0; i < stretch; ++i) {
            int line = bottomUp ? l + stretch - 1 - i : l + i;
            for (int run = lineStart[static_cast<size_t>(line)]; run < lineStart[static_cast<size_t>(line) + 1]; ++run)
                order.push_back(run);
        }
        l += stretch;
    }
    // Each neighbouring pair of runs swaps with chance one in 61.
    for (int i = 0; i + 1 < runCount; ++i)
        if (pick(0, 60) == 0) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(i + 1)]);
    std::vector<int> drawing(static_cast<size_t>(runCount));
    int position = 0;
    for (int i = 0; i < runCount; ++i) {
        // On odd seeds, one step in 41 shares the previous position. Otherwise the position grows
        // by 1, or by 2 one time in 51, which skips a position.
        if (i > 0 && !(seed % 2 == 1 && pick(0, 40) == 0)) position += pick(0, 50) == 0 ? 2 : 1;
        drawing[static_cast<size_t>(order[static_cast<size_t>(i)])] = position;
    }
    int id = 0;
    for (auto& line : page.lines)
        for (RunSpec& spec : line) {
            spec.pdfScanIndex = drawing[static_cast<size_t>(id)];
            // Text order is plain page order here; only the drawing order has breaks.
            spec.textScanIndex = id;
            ++id;
        }
    return page;
}

// The page's lines: a new array owned by the caller.
WzArray* buildLines(const PageSpec& page) {
    std::vector<L*> lines;
    int id = 0;
    for (const auto& specs : page.lines) {
        std::vector<WzDocxRunText*> runs;
        // spec is a copy, so setting its text pointer leaves the page untouched; the pointer
        // points into page.texts.
        for (RunSpec spec : specs) {
            spec.text = page.texts[static_cast<size_t>(id)].c_str();
            WzDocxRunText* run = newRun(spec);
            // Flipping moves the origin to the far edge and negates the height, which describes
            // the same area. A frame at y 10 with height 8 becomes y 18 with height -8.
            if (std::find(page.flipped.begin(), page.flipped.end(), id) != page.flipped.end()) {
                WzRect& frame = run->ctmInfo.frame;
                frame.origin.y += frame.size.height;
                frame.size.height = -frame.size.height;
            }
            runs.push_back(run);
            ++id;
        }
        WzArray* array = newArrayTaking(runs);
        lines.push_back(new L(array));
        // This function's own reference to the run array is released once the line has been built
        // from it.
        array->release();
    }
    return newLineArrayTaking(lines);
}

// ----- Signatures ----------------------------------------------------------------------

std::string bits(float value) {
    // Returns the raw bit pattern of the float, so signatures match only when values are equal bit
    // for bit; 0 and -0 print differently.
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return std::to_string(word);
}

std::string rectBits(WzRect r) {
    return bits(r.origin.x) + "," + bits(r.origin.y) + "," + bits(r.size.width) + "," + bits(r.size.height);
}

// A line prints its frame and base line, then for each run its text, drawing position, size,
// scrpit, base line and frame. That is enough to tell whether both sides merged or shifted runs
// alike.
std::string lineSignature(L* line) {
    std::string text = "[" + rectBits(line->lineFrame) + " " + bits(line->yBase) + ":";
    for (int64_t i = 0; i < line->runTextArray->count; ++i) {
        WzDocxRunText* run = runIn(line->runTextArray, static_cast<int>(i));
        text += std::string(textOf(run)) + "/" + std::to_string(run->pdfScanIndex) + "/" + bits(run->rProperty.sz) +
                "/" + std::to_string(run->rProperty.scrpit) + "/" + bits(run->yBase()) + "/" +
                rectBits(run->ctmInfo.frame) + ";";
    }
    return text + "]";
}

// Both overloads print the same format, so a WzArray from the code under test and a vector from
// the plain procedures compare as strings.
std::string linesSignature(WzArray* lines) {
    std::string text = "{";
    for (int64_t i = 0; i < lines->count; ++i) text += lineSignature(lineIn(lines, i));
    return text + "}";
}

std::string linesSignature(const Lines& lines) {
    std::string text = "{";
    for (L* line : lines) text += lineSignature(line);
    return text + "}";
}

// Groups are joined without a separator; the braces of each group keep the boundaries visible.
std::string groupsSignature(WzArray* groups) {
    std::string text;
    for (int64_t i = 0; i < groups->count; ++i) text += linesSignature(arrayIn(groups, i));
    return text;
}

std::string spacesSignature(Block* block) {
    std::string text;
    for (int64_t i = 0; i < block->columSpaceRectArray->count; ++i) {
        // The space rectangles are read as WzRectClass and narrowed to float, so rectBits prints
        // them like any WzRect.
        auto* r = static_cast<WzRectClass*>(block->columSpaceRectArray->objectAtIndex(static_cast<int>(i)));
        text += rectBits({{static_cast<float>(r->x), static_cast<float>(r->y)},
                          {static_cast<float>(r->width), static_cast<float>(r->height)}}) + ";";
    }
    return text;
}

// withGroups false leaves out the column groups, for signatures taken before any groups are built.
std::string blockSignature(Block* block, bool withGroups = true) {
    return linesSignature(block->lineArray) + " frame " + rectBits(block->columGroupFrame) + " range " +
           std::to_string(block->minPDFScanIndex) + ".." + std::to_string(block->maxPDFScanIndex) + " spaces " +
           spacesSignature(block) + (withGroups ? " groups " + groupsSignature(block->columGroupArray) : "");
}

std::string blocksSignature(WzArray* blocks, bool withGroups = true) {
    std::string text;
    for (int64_t i = 0; i < blocks->count; ++i)
        text += blockSignature(static_cast<Block*>(blocks->objectAtIndex(static_cast<int>(i))), withGroups) + "\n";
    return text;
}

// ----- The plain procedures ---------------------------------------------------------

float keyOf(float value) { return std::isfinite(value) ? value : std::numeric_limits<float>::infinity(); }

// Repeatedly takes the smallest key left. Only a strictly smaller key replaces the best, so equal
// keys keep their input order and the sort is stable. With keyOf as the key, NaN and both
// infinities sort last, since keyOf(-inf) is +inf.
template <typename Key>
Lines selectionSorted(Lines lines, Key key) {
    Lines sorted;
    while (!lines.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < lines.size(); ++i)
            if (key(lines[i]) < key(lines[best])) best = i;
        sorted.push_back(lines[best]);
        lines.erase(lines.begin() + static_cast<long>(best));
    }
    return sorted;
}

// Top and height of the line's frame, as the plain finders read them.
float topOf(L* line) { return line->lineFrame.origin.y; }
float heightOf(L* line) { return line->lineFrame.size.height; }
// Lines ordered by base line, stably, with non-finite bases last.
Lines byBase(const Lines& lines) { return selectionSorted(lines, [](L* l) { return keyOf(l->yBase); }); }

// Each line of gone removes its first occurrence from from; lines not present are ignored.
void removeEach(Lines& from, const Lines& gone) {
    for (L* line : gone) {
        auto found = std::find(from.begin(), from.end(), line);
        if (found != from.end()) from.erase(found);
    }
}

// A new array holding the lines in order, owned by the caller, for handing the plain lists to the
// code under test.
WzArray* arrayOf(const Lines& lines) {
    WzArray* array = new WzArray();
    for (L* line : lines) array->addObject(line);
    return array;
}

Lines vectorOf(WzArray* array) {
    Lines lines;
    for (int64_t i = 0; i < array->count; ++i) lines.push_back(lineIn(array, i));
    return lines;
}

// The runs of all the lines, in the given line order, go into one array for L's continuity check,
// so the order of lines affects the answer.
bool runsContinuous(const Lines& lines) {
    WzArray* runs = new WzArray();
    for (L* line : lines) runs->addObjectsFromArray(line->runTextArray);
    bool continuous = L::IsRunTextArrayPDFTextIndexContinuous(runs);
    runs->release();
    return continuous;
}

// Lines are tried from the smallest drawing position up. Each joins when the chain's runs with its
// own stay continuous. A refused line does not end the scan, so later lines can still join.
Lines refChain(const Lines& lines) {
    if (lines.empty()) return {};
    Lines sorted = selectionSorted(lines, [](L* l) { return l->minPDFScanIndex; });
    Lines chain{sorted[0]};
    for (size_t i = 1; i < sorted.size(); ++i) {
        Lines with = chain;
        with.push_back(sorted[i]);
        if (runsContinuous(with)) chain = with;
    }
    return chain;
}

// Lines are sorted by top. The band grows while each next line's middle lies strictly inside the
// reference, the taller of the two; the reference moves to the newcomer when that is at least as
// tall. The first line that fails ends the band. Example: reference top 0, height 10; a line at
// top 4, height 6 has middle 7, inside 0..10, so it joins and the reference stays.
Lines refIntersectY(const Lines& lines) {
    if (lines.empty()) return {};
    Lines sorted = selectionSorted(lines, [](L* l) { return keyOf(topOf(l)); });
    Lines band{sorted[0]};
    L* reference = sorted[0];
    for (size_t i = 1; i < sorted.size(); ++i) {
        L* q = sorted[i];
        bool joins;
        if (heightOf(reference) > heightOf(q)) {
            float middle = topOf(q) + heightOf(q) / 2;
            joins = middle > topOf(reference) && middle < topOf(reference) + heightOf(reference);
        } else {
            float middle = topOf(reference) + heightOf(reference) / 2;
            joins = middle > topOf(q) && middle < topOf(q) + heightOf(q);
            if (joins) reference = q;
        }
        if (!joins) break;
        band.push_back(q);
    }
    // The band is returned ordered by base line, not by top.
    return byBase(band);
}

// An empty list is false. Frames are stretched vertically by the -1000 inset, so their union
// measures the horizontal spread only. factor is the smallest ratio of a line's width to its runs'
// summed text width, at most 1 and floored at 0.5. Example: two lines each 100 wide with 100 of
// text give factor 1 and total 200, so the union must be wider than 180. Side by side they span
// 200 and pass; stacked on the same x they span 100 and fail.
bool refWidthEnough(const Lines& lines) {
    if (lines.empty()) return false;
    WzRect united = WzRectInset(lines[0]->lineFrame, 0, -1000);
    for (size_t i = 1; i < lines.size(); ++i) united = WzRectUnion(united, WzRectInset(lines[i]->lineFrame, 0, -1000));
    float total = 0;
    for (L* line : lines)
        for (int64_t r = 0; r < line->runTextArray->count; ++r) total += runIn(line->runTextArray, static_cast<int>(r))->textWidth;
    float factor = 1;
    for (L* line : lines) {
        float sum = 0;
        for (int64_t r = 0; r < line->runTextArray->count; ++r) sum += runIn(line->runTextArray, static_cast<int>(r))->textWidth;
        // Lines whose runs add up to no width leave factor alone.
        if (sum > 0) factor = std::min(factor, line->lineFrame.size.width / sum);
    }
    factor = std::max(factor, 0.5f);
    return united.size.width > (factor - 0.1f) * total;
}

// Frames are stretched sideways, so only vertical extents count. The result is true when all lines
// share more than half the shortest height, or when the union is more than 5 shorter than the
// heights summed. Example: two 10-high lines at tops 0 and 4 share 6, above 5, so true; at tops 0
// and 6 they share 4 and span 16, not below 15, so false.
bool refHeightEnough(const Lines& lines) {
    if (lines.empty()) return false;
    size_t tallest = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        if (heightOf(lines[i]) > heightOf(lines[tallest])) tallest = i;
    WzRect united = WzRectInset(lines[tallest]->lineFrame, -1000, 0), common = united;
    float minHeight = heightOf(lines[tallest]), sumHeight = minHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == tallest) continue;
        WzRect stretched = WzRectInset(lines[i]->lineFrame, -1000, 0);
        united = WzRectUnion(united, stretched);
        common = WzRectIntersection(common, stretched);
        minHeight = std::min(minHeight, heightOf(lines[i]));
        sumHeight += heightOf(lines[i]);
    }
    return common.size.height > 0.5f * minHeight || united.size.height < sumHeight - 5;
}

// Starts from the tallest line (the first by base line among equal heights) and tries the rest in
// base-line order. A line is taken when it grows the union's height by less than the larger of 5
// and half its own height, passes both tests with the lines taken so far, and is not stacked away
// from them. The tallest stays first in the result.
Lines refAs1Line(const Lines& lines) {
    if (lines.empty()) return {};
    Lines sorted = byBase(lines);
    size_t tallest = 0;
    for (size_t i = 1; i < sorted.size(); ++i)
        if (heightOf(sorted[i]) > heightOf(sorted[tallest])) tallest = i;
    Lines result{sorted[tallest]};
    WzRect united = sorted[tallest]->lineFrame;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i == tallest) continue;
        L* q = sorted[i];
        WzRect grown = WzRectUnion(united, q->lineFrame);
        // Example: with the union 10 high, a 6-high line that makes it 13 grows it by 3, less than
        // 5, so it goes on to the tests.
        if (!(std::fabs(grown.size.height - united.size.height) < std::max(5.0f, 0.5f * heightOf(q)))) continue;
        Lines with = result;
        with.push_back(q);
        if (!refWidthEnough(with) || !refHeightEnough(with)) continue;
        if (L::IsStackedAway(result, q)) continue;
        result = with;
        united = grown;
    }
    return result;
}

// Uses the magnitude of each run's font height, so type given with a negative height counts by its
// size. A line without runs gives 0.
float refLargestType(L* line) {
    float largest = 0;
    for (int64_t i = 0; i < line->runTextArray->count; ++i)
        largest = std::max(largest, std::fabs(static_cast<WzDocxRunText*>(line->runTextArray->objects[i])->ctmInfo.fontSize.height));
    return largest;
}

// The lines of `run` (by base line) that the candidates leave out within
// their drawing range, with the middle within their height, that
// `joins(q, tallest height, largest type)` lets in; none when with them the
// lines fail the width test.
template <typename Joins>
Lines refPiecesAmong(const Lines& run, const Lines& candidates, Joins joins) {
    // candidates must not be empty. low..high is the candidates' joint drawing range and united is
    // their joint frame.
    WzRect united = candidates[0]->lineFrame;
    int low = candidates[0]->minPDFScanIndex, high = candidates[0]->maxPDFScanIndex;
    float tallest = 0, type = 0;
    for (L* line : candidates) {
        united = WzRectUnion(united, line->lineFrame);
        low = std::min(low, line->minPDFScanIndex);
        high = std::max(high, line->maxPDFScanIndex);
        tallest = std::max(tallest, heightOf(line));
        type = std::max(type, refLargestType(line));
    }
    Lines pieces;
    for (L* q : byBase(run)) {
        if (std::find(candidates.begin(), candidates.end(), q) != candidates.end()) continue;
        float middle = topOf(q) + heightOf(q) / 2;
        // A line qualifies only when its whole drawing range lies inside the candidates' range and
        // its middle lies strictly inside their frame vertically.
        if (q->minPDFScanIndex >= low && q->maxPDFScanIndex <= high && middle > WzRectGetMinY(united) &&
            middle < WzRectGetMaxY(united) && joins(q, tallest, type))
            pieces.push_back(q);
    }
    Lines all = candidates;
    all.insert(all.end(), pieces.begin(), pieces.end());
    // The pieces are taken all together or not at all.
    if (!refWidthEnough(all)) pieces.clear();
    return pieces;
}

// Lower than the tallest candidate and not stacked away from them.
Lines refStackedPieces(const Lines& run, const Lines& candidates) {
    return refPiecesAmong(run, candidates, [&candidates](L* q, float tallest, float) {
        // The test is strictly lower, so a line as tall as the tallest candidate is never a
        // stacked piece.
        return heightOf(q) < tallest && !L::IsStackedAway(candidates, q);
    });
}

// Over or under a run of the candidates in larger type, after it within
// its height or at most half its height before it.
bool refBesideLargerType(const Lines& candidates, L* q, float own) {
    const WzRect b = q->lineFrame;
    for (L* line : candidates)
        for (int64_t r = 0; r < line->runTextArray->count; ++r) {
            WzDocxRunText* run = runIn(line->runTextArray, static_cast<int>(r));
            // Only runs whose type is at least 1.25 times the line's own largest type count.
            if (!(own <= 0.8f * std::fabs(run->ctmInfo.fontSize.height))) continue;
            const WzRect a = run->ctmInfo.frame;
            // Example: a run spanning x 0..20 and 10 high accepts a line starting at 28, which is
            // 8 past its end. It refuses a line ending at -6, which ends 6 before the run starts,
            // more than 5.
            if (WzRectGetMinX(b) - WzRectGetMaxX(a) <= a.size.height &&
                WzRectGetMinX(a) - WzRectGetMaxX(b) <= 0.5f * a.size.height)
                return true;
        }
    return false;
}

// Set in type a fifth smaller than the candidates' largest, where a
// script or a limit of a larger run stands.
Lines refSmallPieces(const Lines& run, const Lines& candidates) {
    return refPiecesAmong(run, candidates, [&candidates](L* q, float, float type) {
        float own = refLargestType(q);
        // own > 0 keeps out lines that have no sized type.
        return own > 0 && own <= 0.8f * type && refBesideLargerType(candidates, q, own);
    });
}

// Keeps lines made on the way alive until the end of a test.
struct Pool {
    // keep hands the caller's reference over: held takes the object, the caller's reference is
    // released, and ~Pool releases held.
    WzArray* held = new WzArray();
    ~Pool() { held->release(); }
    L* keep(L* owned) {
        held->addObject(owned);
        owned->release();
        return owned;
    }
    WzArray* keep(WzArray* owned) {
        held->addObject(owned);
        owned->release();
        return owned;
    }
};

// A band holding a line set in a script's type and drawn among a line of a
// band up to three away (the nearest first, the earlier of two as near),
// none of its own band holding such a line, is one band with that band and
// those between when another of its lines stands wholly left or right of
// that line; bands of more than 64 lines are neither searched nor looked in.
void refJoinScriptBands(std::vector<Lines>& bands) {
    // Returns the first line, in a band of at most 64 lines, among whose runs q is drawn as a
    // small piece, or null.
    auto owner = [](const Lines& band, L* q) -> L* {
        if (band.size() > 64) return nullptr;
        for (L* line : band)
            if (L::IsSmallPieceDrawnAmong(line, q)) return line;
        return nullptr;
    };
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t b = 0; b < bands.size(); ++b) {
        if (bands[b].size() > 64) continue;
        for (L* q : bands[b]) {
            // A line that its own band already takes in is left where it is.
            if (owner(bands[b], q) != nullptr) continue;
            L* found = nullptr;
            size_t other = b;
            // Distances run from 1 to 3, and the band before is checked first, so of two bands as
            // near the earlier one wins; a found owner stops the search.
            for (long d = 1; d <= 3 && found == nullptr; ++d) {
                const long before = static_cast<long>(b) - d, after = static_cast<long>(b) + d;
                if (before >= 0 && (found = owner(bands[static_cast<size_t>(before)], q)) != nullptr)
                    other = static_cast<size_t>(before);
                else if (after < static_cast<long>(bands.size()) &&
                         (found = owner(bands[static_cast<size_t>(after)], q)) != nullptr)
                    other = static_cast<size_t>(after);
            }
            bool beside = false;
            // beside needs another line of this band lying wholly left or right of the found
            // line's frame.
            for (L* line : bands[b])
                if (found != nullptr && line != q &&
                    (WzRectGetMaxX(line->lineFrame) < WzRectGetMinX(found->lineFrame) ||
                     WzRectGetMinX(line->lineFrame) > WzRectGetMaxX(found->lineFrame)))
                    beside = true;
            // A span covers both bands and every band between them.
            if (beside) spans.push_back({std::min(b, other), std::max(b, other)});
        }
    }
    // Bands in one span, or in overlapping spans, are one band.
    std::vector<Lines> joined;
    // A band joins the one before it when it lies after the start of some span and not past its
    // end. Example: spans (2,4) and (4,5) make bands 2 to 5 one band.
    for (size_t b = 0; b < bands.size(); ++b) {
        bool withPrevious = false;
        for (const auto& span : spans)
            if (span.first < b && b <= span.second) withPrevious = true;
        if (!withPrevious) joined.emplace_back();
        joined.back().insert(joined.back().end(), bands[b].begin(), bands[b].end());
    }
    bands = joined;
}

std::vector<Lines> refCreateLineArrayMerged(const Lines& lines, Pool& pool) {
    std::vector<Lines> result;
    std::vector<Lines> bands;
    // Bands are peeled off in turn: each pass takes the band that starts at the highest line left
    // and removes its lines.
    for (Lines remaining = lines; !remaining.empty();) {
        bands.push_back(refIntersectY(remaining));
        removeEach(remaining, bands.back());
    }
    refJoinScriptBands(bands);
    for (const Lines& joined : bands) {
        Lines band = byBase(joined);
        Lines group;
        // A single-line band is kept as it is, without merging.
        if (band.size() > 1) {
            WzArray* bandArray = pool.keep(arrayOf(band));
            // The band is split into continuous parts by L. Chains are then peeled off the parts,
            // and each chain is worked down by taking lines read as one.
            Lines parts = vectorOf(pool.keep(L::SplitRunTextLineArrayContinuous(bandArray)));
            while (!parts.empty()) {
                Lines run = refChain(parts);
                removeEach(parts, run);
                while (!run.empty()) {
                    Lines candidates = refAs1Line(run);
                    Lines pieces;
                    bool smallType = false;
                    // When the candidates together are not continuous in drawing order, they first
                    // try to take in stacked pieces, then small-type pieces, to become continuous.
                    if (candidates.size() > 1 && !L::IsRunLineArrayPDFTextIndexContinuous(pool.keep(arrayOf(candidates)))) {
                        pieces = refStackedPieces(run, candidates);
                        Lines all = candidates;
                        all.insert(all.end(), pieces.begin(), pieces.end());
                        if (pieces.empty() || !L::IsRunLineArrayPDFTextIndexContinuous(pool.keep(arrayOf(all)))) {
                            Lines small = refSmallPieces(run, candidates);
                            smallType = !small.empty();
                            Lines both;
                            // Stacked and small pieces are united and put back in base-line order.
                            for (L* q : byBase(run))
                                if (std::find(pieces.begin(), pieces.end(), q) != pieces.end() ||
                                    std::find(small.begin(), small.end(), q) != small.end())
                                    both.push_back(q);
                            pieces = both;
                            all = candidates;
                            all.insert(all.end(), pieces.begin(), pieces.end());
                        }
                        if (pieces.empty() || !L::IsRunLineArrayPDFTextIndexContinuous(pool.keep(arrayOf(all)))) {
                            // If they are still not continuous, only the first candidate, the
                            // tallest, goes on alone and no pieces are taken.
                            candidates.resize(1);
                            pieces.clear();
                        }
                    }
                    // The candidates and pieces leave the chain whether or not they merge, so each
                    // pass shrinks run.
                    removeEach(run, candidates);
                    removeEach(run, pieces);
                    if (candidates.size() == 1) {
                        group.push_back(candidates[0]);
                        continue;
                    }
                    // The script check sees the candidates by base line. Script setup is skipped
                    // when small-type pieces were found. Shifting and merging see the candidates
                    // with their pieces, by base line.
                    bool scripts = L::IsScriptRunTextLineArray(pool.keep(arrayOf(byBase(candidates))));
                    Lines all = candidates;
                    all.insert(all.end(), pieces.begin(), pieces.end());
                    WzArray* sorted = pool.keep(arrayOf(byBase(all)));
                    if (scripts && !smallType) L::SetupScriptRunTextLineArray(sorted);
                    L::SetupShiftedRunTextLineArray(sorted);
                    // The merged line is kept by the pool so the groups can point to it until the
                    // test ends.
                    group.push_back(pool.keep(L::MergeRunTextLineArray(sorted)));
                }
            }
        } else {
            group = band;
        }
        // Each group is stored ordered by base line.
        result.push_back(byBase(group));
    }
    return result;
}

std::vector<Lines> refMergeColumns(const std::vector<Lines>& columns, Pool& pool) {
    std::vector<Lines> result;
    for (const Lines& column : columns) {
        // Lines beside one another on a row first, then every time the
        // tallest line with the lines read as one with it, or alone.
        Lines remaining = vectorOf(pool.keep(L::JoinLinesBesideOnOneRow(pool.keep(arrayOf(column))))), merged;
        // Each pass removes at least the line refAs1Line starts from, which is always in its
        // result, so the loop ends.
        while (!remaining.empty()) {
            Lines together = refAs1Line(remaining);
            if (together.size() >= 2) {
                WzArray* lines = pool.keep(arrayOf(together));
                L::SetupShiftedRunTextLineArray(lines);
                merged.push_back(pool.keep(L::MergeRunTextLineArray(lines)));
            } else {
                // A lone line goes on unchanged.
                merged.push_back(together[0]);
            }
            removeEach(remaining, together);
        }
        result.push_back(byBase(merged));
    }
    return result;
}

// Joins the lines of blocks from through to, both included and in block order, into one new block
// owned by the caller.
Block* freshBlock(const std::vector<Block*>& blocks, size_t from, size_t to, bool flag) {
    WzArray* lines = new WzArray();
    for (size_t i = from; i <= to; ++i) lines->addObjectsFromArray(blocks[i]->lineArray);
    Block* block = Block::CreateRunTextColum(lines, flag);
    lines->release();
    return block;
}

// Three lines or more, ten ems wide or more (the first run's size), three
// in five of them filling three fifths of the width.
bool refRunningText(Block* block) {
    std::vector<L*> lines = vectorOf(block->lineArray);
    // Fewer than three lines, or a first line without runs, is not running text.
    if (lines.size() < 3 || lines[0]->runTextArray->count == 0) return false;
    const float em = runIn(lines[0]->runTextArray, 0)->ctmInfo.fontSize.width;
    // The em is the first run's font width. A width that is not finite and positive rules the
    // block out.
    if (!(std::isfinite(em) && em > 0)) return false;
    std::vector<std::pair<float, float>> extents;
    for (L* line : lines) {
        float left = std::numeric_limits<float>::infinity(), right = -std::numeric_limits<float>::infinity();
        for (int64_t r = 0; r < line->runTextArray->count; ++r) {
            WzRect frame = runIn(line->runTextArray, static_cast<int>(r))->ctmInfo.frame;
            left = std::min(left, WzRectGetMinX(frame));
            right = std::max(right, WzRectGetMaxX(frame));
        }
        // Lines without runs add no extent and do not count toward the three.
        if (line->runTextArray->count > 0) extents.emplace_back(left, right);
    }
    if (extents.size() < 3) return false;
    float left = extents[0].first, right = extents[0].second;
    for (const auto& e : extents) {
        left = std::min(left, e.first);
        right = std::max(right, e.second);
    }
    if (!(right - left >= 10 * em)) return false;
    size_t filled = 0;
    for (const auto& e : extents) filled += e.second - e.first >= 0.6f * (right - left);
    // Example: five lines of which three fill three fifths of the width give 15 ≥ 15, so running
    // text; two would give 10 < 15.
    return 5 * filled >= 3 * extents.size();
}

// The band search with every candidate made beforehand from all its lines.
WzArray* refBands(const std::vector<Block*>& blocks) {
    const size_t n = blocks.size();
    // Each candidate is made from all its lines; those the search never
    // looks at are left out, which changes nothing but the time taken.
    std::map<std::pair<size_t, size_t>, Block*> made;
    // made keeps each candidate by its start and its number of added blocks. For k 0 it is the
    // start block itself, retained; for larger k it is a fresh block over blocks i..i+k. Each
    // candidate is built at most once and released once at the end.
    auto candidate = [&](size_t i, size_t k) {
        Block*& slot = made[{i, k}];
        if (slot == nullptr) slot = k == 0 ? blocks[i]->retain() : freshBlock(blocks, i, i + k, true);
        return slot;
    };
    auto spaces = [](Block* b) { return b->columSpaceRectArray->count; };
    auto lastHeight = [](Block* b) { return b->lineArray->count ? heightOf(lineIn(b->lineArray, b->lineArray->count - 1)) : 0.0f; };
    auto firstHeight = [](Block* b) { return b->lineArray->count ? heightOf(lineIn(b->lineArray, 0)) : 0.0f; };
    WzArray* bands = new WzArray();
    size_t s = 0;
    // From each start s the band grows one block at a time until a rule refuses block s+k+1. The
    // band then holds blocks s..s+k, and the next band starts right after it.
    while (s < n) {
        Block* cur = candidate(s, 0);
        size_t k = 0;
        for (;;) {
            if (s + k + 1 >= n) break;
            Block* next = candidate(s, k + 1);
            Block* upper = candidate(s + k, 0);
            Block* lower = candidate(s + k + 1, 0);
            // gap is the lower block's top minus the upper block's bottom.
            float gap = lower->columGroupFrame.origin.y - (upper->columGroupFrame.origin.y + upper->columGroupFrame.size.height);
            float maxDistance = std::max(1.5f * std::min(lastHeight(upper), firstHeight(lower)), 5.0f);
            bool accept;
            // Fewer spaces with the next block ends the band.
            if (spaces(next) < spaces(cur)) {
                accept = true;
            } else if (spaces(next) == spaces(cur)) {
                // Same count: stop when the lower block alone has more spaces, when the gap is
                // wide, or when some column is not continuous in drawing order.
                accept = spaces(lower) > spaces(next) || gap > maxDistance || !next->isPDFScanIndexContinuousRunTextInEveryColum();
            } else if (spaces(lower) > spaces(next)) {
                accept = true;
            } else if (static_cast<long>(k) + 1 < static_cast<long>(n) - static_cast<long>(s) - 2) {
                Block* below = candidate(s + k + 2, 0);
                float belowGap = below->columGroupFrame.origin.y - (lower->columGroupFrame.origin.y + lower->columGroupFrame.size.height);
                accept = gap > maxDistance || gap > belowGap;
                // One column of running text going on below beside the first
                // lines of another.
                if (accept && !(gap > maxDistance) && spaces(cur) < 3 && refRunningText(cur))
                    accept = !next->isPDFScanIndexContinuousRunTextInEveryColum();
            } else {
                // Near the end of the page only the gap decides.
                accept = gap > maxDistance;
            }
            if (accept) break;
            cur = next;
            ++k;
        }
        bands->addObject(cur);
        s += k + 1;
    }
    // Every candidate made, including retained start blocks, is released once here; bands goes to
    // the caller.
    for (auto& entry : made) entry.second->release();
    return bands;
}

// `block` drawn column by column (two columns or more holding runs) and a
// run of `lower` in one of its groups' areas left of the last drawn: the
// groups' areas as the groups are built, a run of `lower` in the group whose
// area holds it, else across its centre, else the nearest.
bool refRunsIntoAnEarlierColumn(Block* block, Block* lower) {
    // Each group in turn must start after the last run of the previous non-empty group in drawing
    // order; any overlap means the block is not drawn column by column.
    block->createColumGroup();
    int columns = 0;
    int last = std::numeric_limits<int>::min();
    int64_t lastGroup = 0;
    for (int64_t g = 0; g < block->columGroupArray->count; ++g) {
        std::vector<int> positions;
        for (L* line : vectorOf(arrayIn(block->columGroupArray, g)))
            for (int64_t r = 0; r < line->runTextArray->count; ++r)
                positions.push_back(runIn(line->runTextArray, static_cast<int>(r))->pdfScanIndex);
        // Groups without runs are skipped and do not count as columns.
        if (positions.empty()) continue;
        if (*std::min_element(positions.begin(), positions.end()) <= last) return false;
        last = *std::max_element(positions.begin(), positions.end());
        lastGroup = g;
        ++columns;
    }
    if (columns < 2) return false;
    // Where a run of `lower` would go: the block over both, grouped by the
    // upper block's spaces.
    Block* both = block->copy();
    // A copy of block gets both blocks' lines, the union of their frames and an empty group array,
    // which createColumGroup fills.
    WzArray* lines = new WzArray(block->lineArray);
    lines->addObjectsFromArray(lower->lineArray);
    both->lineArray->release();
    both->lineArray = lines;
    both->columGroupFrame = WzRectUnion(block->columGroupFrame, lower->columGroupFrame);
    both->columGroupArray->release();
    both->columGroupArray = new WzArray();
    both->createColumGroup();
    bool earlier = false;
    // Only groups before the last drawn group are looked in. A run counts when some line of lower
    // holds it.
    for (int64_t g = 0; g < lastGroup && g < both->columGroupArray->count; ++g)
        for (L* line : vectorOf(arrayIn(both->columGroupArray, g)))
            for (int64_t r = 0; r < line->runTextArray->count; ++r)
                for (L* own : vectorOf(lower->lineArray))
                    earlier = earlier || own->runTextArray->containObject(runIn(line->runTextArray, static_cast<int>(r)));
    both->release();
    return earlier;
}

// Every space of `part` apart from those of `block` is narrower than one
// and a half of `part`'s tallest line.
bool refNarrowOwnSpaces(Block* part, Block* block) {
    float tallest = 0;
    for (L* line : vectorOf(part->lineArray)) tallest = std::max(tallest, heightOf(line));
    // A space of part is shared with one of block when their horizontal ranges touch or overlap,
    // ends included. Example: own 40..50 and other 50..60 are shared.
    for (int64_t i = 0; i < part->columSpaceRectArray->count; ++i) {
        auto* own = static_cast<WzRectClass*>(part->columSpaceRectArray->objectAtIndex(static_cast<int>(i)));
        bool shared = false;
        for (int64_t j = 0; j < block->columSpaceRectArray->count; ++j) {
            auto* other = static_cast<WzRectClass*>(block->columSpaceRectArray->objectAtIndex(static_cast<int>(j)));
            const float ownLeft = static_cast<float>(own->x), ownRight = ownLeft + static_cast<float>(own->width);
            const float otherLeft = static_cast<float>(other->x), otherRight = otherLeft + static_cast<float>(other->width);
            if (ownLeft <= otherRight && otherLeft <= ownRight) shared = true;
        }
        // An unshared space as wide as 1.5 times the tallest line, or wider, fails.
        if (!shared && !(static_cast<float>(own->width) < 1.5f * tallest)) return false;
    }
    return true;
}

// Every line of `part` has all its runs in one group of `block`.
bool refEachLineInOneColumn(Block* block, Block* part) {
    block->createColumGroup();
    std::map<WzDocxRunText*, int64_t> groupOf;
    for (int64_t g = 0; g < block->columGroupArray->count; ++g)
        for (L* line : vectorOf(arrayIn(block->columGroupArray, g)))
            for (int64_t r = 0; r < line->runTextArray->count; ++r)
                groupOf[runIn(line->runTextArray, static_cast<int>(r))] = g;
    // Runs found in no group read as group 0, through the default of map's operator[].
    for (L* line : vectorOf(part->lineArray))
        for (int64_t r = 1; r < line->runTextArray->count; ++r)
            if (groupOf[runIn(line->runTextArray, static_cast<int>(r))] != groupOf[runIn(line->runTextArray, 0)])
                return false;
    return true;
}

// blocks must not be empty. Blocks are added in order to the first one while each merge is
// accepted. The first refusal ends the set, so the result is always a leading run of blocks.
WzArray* refFindMerge(WzArray* blocks) {
    WzArray* result = new WzArray();
    Block* acc = static_cast<Block*>(blocks->objectAtIndex(0))->retain();
    result->addObject(acc);
    for (int64_t i = 1; i < blocks->count; ++i) {
        Block* q = static_cast<Block*>(blocks->objectAtIndex(static_cast<int>(i)));
        float dy = q->columGroupFrame.origin.y - (acc->columGroupFrame.origin.y + acc->columGroupFrame.size.height);
        float limit = std::max(2 * std::min(heightOf(lineIn(acc->lineArray, acc->lineArray->count - 1)), heightOf(lineIn(q->lineArray, 0))), 5.0f);
        if (dy > limit) break;
        WzArray* lines = new WzArray(acc->lineArray);
        lines->addObjectsFromArray(q->lineArray);
        Block* merged = Block::CreateRunTextColum(lines, acc->findColumSpaces);
        lines->release();
        int64_t k = std::max(acc->columSpaceRectArray->count, q->columSpaceRectArray->count);
        // The two drawing ranges overlap strictly on both sides.
        bool interleaved = acc->minPDFScanIndex < q->maxPDFScanIndex && q->minPDFScanIndex < acc->maxPDFScanIndex;
        const int64_t accSpaces = acc->columSpaceRectArray->count;
        // Needs three or more spaces kept by the merge while q alone has more, q's extra spaces
        // narrow, each of q's lines in one column of the merge, and interleaved drawing.
        bool brokenLines = interleaved && accSpaces >= 3 && merged->columSpaceRectArray->count == accSpaces &&
                           q->columSpaceRectArray->count > accSpaces && refNarrowOwnSpaces(q, merged) &&
                           refEachLineInOneColumn(merged, q);
        // Otherwise a merge is accepted when it keeps the larger space count of the two, or when
        // the drawing is interleaved and continuous in every column.
        bool accepted = merged->columSpaceRectArray->count == k || brokenLines ||
                        (interleaved && merged->isPDFScanIndexContinuousRunTextInEveryColum());
        // Columns drawn column by column stay apart from a block drawn after
        // all of them.
        if (accepted && !interleaved && q->minPDFScanIndex >= acc->maxPDFScanIndex &&
            acc->columSpaceRectArray->count >= 3 && refRunsIntoAnEarlierColumn(acc, q))
            accepted = false;
        if (!accepted) {
            merged->release();
            break;
        }
        result->addObject(q);
        acc->release();
        // acc's reference is released and the merge becomes acc.
        acc = merged;
    }
    acc->release();
    return result;
}

// find takes a leading set of the blocks left. A set of two or more becomes one fresh block made
// with flag; a set of one goes through as the block itself. The members of each set are then
// removed from what is left.
WzArray* refGather(WzArray* blocks, WzArray* (*find)(WzArray*), bool flag) {
    WzArray* result = new WzArray();
    WzArray* left = new WzArray(blocks);
    while (left->count > 0) {
        WzArray* set = find(left);
        if (set->count > 1) {
            std::vector<Block*> members;
            for (int64_t i = 0; i < set->count; ++i) members.push_back(static_cast<Block*>(set->objectAtIndex(static_cast<int>(i))));
            Block* merged = freshBlock(members, 0, members.size() - 1, flag);
            result->addObject(merged);
            merged->release();
        } else {
            result->addObject(set->objectAtIndex(0));
        }
        left->removeObjectsInArray(set);
        set->release();
    }
    left->release();
    return result;
}

WzArray* refMergeBands(WzArray* bands) {
    // The merge comes first, with flag true, then single-column gathering on its output, with flag
    // false.
    WzArray* merged = refGather(bands, refFindMerge, true);
    WzArray* gathered = refGather(merged, Block::FindSingleRunTextColumArray, false);
    merged->release();
    for (int64_t i = 0; i < gathered->count; ++i) {
        Block* band = static_cast<Block*>(gathered->objectAtIndex(static_cast<int>(i)));
        // Groups are built, spaces optimized, and groups built again after the spaces change,
        // before the groups are optimized.
        band->createColumGroup();
        band->optimizeColumnSpaces();
        band->createColumGroup();
        band->optimizeColumnGroups();
    }
    return gathered;
}

// The blocks of the merged line groups (new blocks owned by the caller).
std::vector<Block*> blocksOf(WzArray* groups) {
    std::vector<Block*> blocks;
    // One block per merged group, each made with flag true and owned by the caller.
    for (int64_t i = 0; i < groups->count; ++i) blocks.push_back(Block::CreateRunTextColum(arrayIn(groups, i), true));
    return blocks;
}

WzArray* arrayOfBlocks(const std::vector<Block*>& blocks) {
    WzArray* array = new WzArray();
    for (Block* block : blocks) array->addObject(block);
    return array;
}

class LineBandsReferenceTest : public ::testing::Test {
protected:
    // Whatever WzGarbager collected is cleaned after each test, as each loop also does per seed.
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

TEST_F(LineBandsReferenceTest, SortsAndFindersMatchThePlainProcedures) {
    // The finders only read the lines, so one copy of each page serves both sides.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        WzArray* lines = buildLines(randomPage(seed, true));
        Lines all = vectorOf(lines);
        WzArray* sorted = L::SortRunTextLineArrayByTopY(lines);
        EXPECT_EQ(linesSignature(sorted), linesSignature(selectionSorted(all, [](L* l) { return keyOf(topOf(l)); }))) << seed;
        sorted->release();
        WzArray* band = L::FindIntersectRunTextLineArrayY(lines);
        EXPECT_EQ(linesSignature(band), linesSignature(refIntersectY(all))) << seed;
        band->release();
        WzArray* chain = L::FindRunTextLineArrayIndexContinuous(lines);
        EXPECT_EQ(linesSignature(chain), linesSignature(refChain(all))) << seed;
        chain->release();
        WzArray* one = L::FindRunTextLineArrayAs1Line(lines);
        EXPECT_EQ(linesSignature(one), linesSignature(refAs1Line(all))) << seed;
        one->release();
        EXPECT_EQ(L::IsRunLineArrayMergeWidthEnough(lines), refWidthEnough(all)) << seed;
        EXPECT_EQ(L::IsRunLineArrayMergeHeightEnough(lines), refHeightEnough(all)) << seed;
        lines->release();
        WzGarbager::SharedGarbager()->clean();
    }
}

TEST_F(LineBandsReferenceTest, LineMergingMatchesThePlainProcedure) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        PageSpec page = randomPage(seed, true);
        WzArray* fastLines = buildLines(page);
        WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(fastLines, true, nullptr);
        // Merging lines may join runs in place: the groups are read first.
        std::string groupsText = groupsSignature(groups);
        // Groups were read into groupsText before this call, which may change runs in place.
        WzArray* columns = WzDocxPageSection::MergeRunTextLineWithColumGroupArray(groups);

        Pool pool;
        WzArray* refLines = buildLines(page);
        std::vector<Lines> refGroups = refCreateLineArrayMerged(vectorOf(refLines), pool);
        std::string expected;
        for (const Lines& group : refGroups) expected += linesSignature(group);
        // ASSERT, because the columns are only compared when the groups agree.
        ASSERT_EQ(groupsText, expected) << seed;
        std::vector<Lines> refColumns = refMergeColumns(refGroups, pool);
        expected.clear();
        for (const Lines& column : refColumns) expected += linesSignature(column);
        EXPECT_EQ(groupsSignature(columns), expected) << seed;

        columns->release();
        groups->release();
        fastLines->release();
        refLines->release();
        WzGarbager::SharedGarbager()->clean();
    }
}

TEST_F(LineBandsReferenceTest, GrownBlocksMatchBlocksMadeAtOnce) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        WzArray* lines = buildLines(randomPage(seed, true));
        WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, nullptr);
        std::vector<Block*> blocks = blocksOf(groups);
        for (size_t i = 0; i < blocks.size(); ++i) {
            // grown starts as block i, retained, and takes blocks i+1 onwards one at a time, at
            // most seven; each step is compared with a block made at once from the same lines.
            Block* grown = blocks[i]->retain();
            for (size_t j = i + 1; j < blocks.size() && j < i + 8; ++j) {
                Block* next = grown->newGrownRunTextColum(blocks[j]->lineArray);
                grown->release();
                grown = next;
                Block* fresh = freshBlock(blocks, i, j, true);
                ASSERT_EQ(blockSignature(grown), blockSignature(fresh)) << seed << " " << i << ".." << j;
                fresh->release();
            }
            grown->release();
        }
        for (Block* block : blocks) block->release();
        groups->release();
        lines->release();
        WzGarbager::SharedGarbager()->clean();
    }
}

// Column spaces against the plain fold (every listed space cut by every
// gap of the next line, duplicates and all), with each space then kept at
// its first place only.  Lines get gaps of their own: overlapping across,
// repeated (as the slivers of overlapping runs on two base lines are), and
// now and then reaching out of the line up or down, which makes a grown
// block fold all its lines again.  The plain fold lists a space once per
// way it can be reached, which doubles per line for a repeated sliver.
TEST_F(LineBandsReferenceTest, ColumnSpacesAreTheFoldsDistinctSpaces) {
    std::mt19937 random(1800);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        const int lineCount = pick(1, 8);
        WzArray* lines = new WzArray();
        std::vector<std::vector<WzRect>> gaps;
        for (int l = 0; l < lineCount; ++l) {
            L* line = newLineOf({RunSpec()});
            line->lineFrame = {{0, 10.0f * static_cast<float>(l)}, {300, 8}};
            line->lineSpaceArray->removeAllObjects();
            std::vector<WzRect> lineGaps;
            for (int g = pick(1, 4); g > 0; --g) {
                WzRect gap;
                // After a line's first gap, one gap in three repeats an earlier gap of the line,
                // with its y lowered by 0 or 1.
                if (!lineGaps.empty() && pick(0, 2) == 0) {
                    gap = lineGaps[static_cast<size_t>(pick(0, static_cast<int>(lineGaps.size()) - 1))];
                    gap.origin.y -= static_cast<float>(pick(0, 1));
                } else {
                    float x = static_cast<float>(pick(0, 12)) * 5.0f;
                    // Widths are multiples of 5 from 0 to 50, or a 0.2 sliver one time in six. One
                    // fresh gap in sixteen starts 4 above its line's top.
                    float width = pick(0, 5) == 0 ? 0.2f : static_cast<float>(pick(0, 10)) * 5.0f;
                    float top = pick(0, 15) == 0 ? -4.0f : 0.0f;
                    gap = {{x, line->lineFrame.origin.y + top}, {width, 6}};
                }
                lineGaps.push_back(gap);
                auto* space = new WzDocxRunTextLineSpace();
                space->spaceRect = gap;
                line->lineSpaceArray->addObject(space);
                space->release();
            }
            gaps.push_back(lineGaps);
            lines->addObject(line);
            line->release();
        }
        Block* block = Block::CreateRunTextColum(lines, true);
        WzRect frame = block->columGroupFrame;
        std::vector<WzRect> folded;
        // The spaces start as the first line's gaps of positive width, stretched to the block
        // frame's full height.
        for (const WzRect& gap : gaps[0])
            if (gap.size.width > 0) folded.push_back({{gap.origin.x, frame.origin.y}, {gap.size.width, frame.size.height}});
        for (size_t l = 1; l < gaps.size(); ++l) {
            std::vector<WzRect> kept;
            for (const WzRect& r : folded)
                for (const WzRect& gap : gaps[l]) {
                    // Every kept space is cut by every gap of the next line. Cuts without width
                    // are dropped; duplicates are kept.
                    if (!WzRectIntersectsRect(r, gap)) continue;
                    WzRect common = WzRectIntersection(r, gap);
                    if (common.size.width > 0) kept.push_back({{common.origin.x, frame.origin.y}, {common.size.width, frame.size.height}});
                }
            folded = kept;
        }
        std::string expected;
        // A space is expected only at its first place, compared by x and width.
        for (size_t i = 0; i < folded.size(); ++i) {
            bool earlier = false;
            for (size_t j = 0; j < i && !earlier; ++j)
                earlier = folded[j].origin.x == folded[i].origin.x && folded[j].size.width == folded[i].size.width;
            if (!earlier) expected += rectBits(folded[i]) + ";";
        }
        ASSERT_EQ(spacesSignature(block), expected) << round;
        // Grown a line at a time, the block finds the same spaces.
        WzArray* first = new WzArray();
        first->addObject(lines->objectAtIndex(0));
        // grown starts from the first line alone and takes one line at a time.
        Block* grown = Block::CreateRunTextColum(first, true);
        first->release();
        for (int64_t l = 1; l < lines->count; ++l) {
            WzArray* one = new WzArray();
            one->addObject(lines->objectAtIndex(static_cast<int>(l)));
            Block* next = grown->newGrownRunTextColum(one);
            one->release();
            grown->release();
            grown = next;
        }
        EXPECT_EQ(spacesSignature(grown), expected) << round;
        grown->release();
        block->release();
        lines->release();
    }
}

// The bands of a page and their merging, found by the search on one copy of
// the page and by the plain search on another.
struct BandsOfBothSides {
    // The page is built twice, once for each side, since merging changes runs in place.
    explicit BandsOfBothSides(const PageSpec& page) {
        fastLines = buildLines(page);
        fastGroups = WzDocxPageSection::CreateLineArrayMerged(fastLines, true, nullptr);
        fastBlocks = blocksOf(fastGroups);
        fastArray = arrayOfBlocks(fastBlocks);
        bands = Block::CreateBandArray(fastArray);
        // Before the bands change; the groups a search may have built are
        // compared once the bands have built theirs.
        bandsText = blocksSignature(bands, false);
        // MergeBandArray runs only after bandsText has been taken.
        finals = Block::MergeBandArray(bands);

        refLines = buildLines(page);
        refGroups = WzDocxPageSection::CreateLineArrayMerged(refLines, true, nullptr);
        refBlocks = blocksOf(refGroups);
        // The plain search works on the blocks of its own copy of the page.
        expectedBands = refBands(refBlocks);
        expectedBandsText = blocksSignature(expectedBands, false);
        expectedFinals = refMergeBands(expectedBands);
    }
    // Everything is released in the reverse order of making, then the garbager is cleaned.
    ~BandsOfBothSides() {
        expectedFinals->release();
        expectedBands->release();
        for (Block* block : refBlocks) block->release();
        refGroups->release();
        refLines->release();
        finals->release();
        bands->release();
        fastArray->release();
        for (Block* block : fastBlocks) block->release();
        fastGroups->release();
        fastLines->release();
        WzGarbager::SharedGarbager()->clean();
    }
    // Not copyable, since the destructor releases what it holds.
    BandsOfBothSides(const BandsOfBothSides&) = delete;
    BandsOfBothSides& operator=(const BandsOfBothSides&) = delete;

    WzArray *fastLines, *fastGroups, *fastArray, *bands, *finals;
    std::vector<Block*> fastBlocks;
    std::string bandsText, expectedBandsText;
    WzArray *refLines, *refGroups, *expectedBands, *expectedFinals;
    std::vector<Block*> refBlocks;
};

// Bands, their merging and their columns, and every run in one column.
TEST_F(LineBandsReferenceTest, BandsMatchThePlainSearchAndKeepEveryRunOnce) {
    // Each seed runs once with shared drawing positions and once with doubled ones.
    for (unsigned seed = 1; seed <= 100; ++seed) {
        for (bool joinable : {true, false}) {
            BandsOfBothSides both(randomPage(seed, joinable));
            ASSERT_EQ(both.bandsText, both.expectedBandsText) << seed;
            ASSERT_EQ(blocksSignature(both.finals), blocksSignature(both.expectedFinals)) << seed;
            // Only pages with doubled positions have their runs counted.
            if (joinable) continue;
            // No run joins another here, so runs keep their identity.
            std::map<WzDocxRunText*, int> places;
            for (int64_t b = 0; b < both.finals->count; ++b) {
                auto* band = static_cast<Block*>(both.finals->objectAtIndex(static_cast<int>(b)));
                for (int64_t g = 0; g < band->columGroupArray->count; ++g) {
                    WzArray* group = arrayIn(band->columGroupArray, g);
                    for (int64_t l = 0; l < group->count; ++l) {
                        WzArray* runs = lineIn(group, l)->runTextArray;
                        for (int64_t r = 0; r < runs->count; ++r) ++places[runIn(runs, static_cast<int>(r))];
                    }
                }
            }
            for (int64_t g = 0; g < both.fastGroups->count; ++g)
                for (L* line : vectorOf(arrayIn(both.fastGroups, g)))
                    for (int64_t r = 0; r < line->runTextArray->count; ++r) {
                        WzDocxRunText* run = runIn(line->runTextArray, static_cast<int>(r));
                        // Blank space runs are not counted.
                        if (!run->isBankSpaceRunText()) {
                            EXPECT_EQ(places[run], 1) << seed << " " << textOf(run);
                        }
                    }
        }
    }
}

// The band search on one-column pages, where a candidate's drawing order is
// folded from the band's and the new block's positions.
TEST_F(LineBandsReferenceTest, OneColumnBandsMatchThePlainSearch) {
    int oneColumnBlocks = 0, blockCount = 0;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        BandsOfBothSides both(oneColumnPage(seed));
        // A block with fewer than three spaces counts as a one-column block.
        for (Block* block : both.refBlocks) oneColumnBlocks += block->columSpaceRectArray->count < 3;
        blockCount += static_cast<int>(both.refBlocks.size());
        ASSERT_EQ(both.bandsText, both.expectedBandsText) << seed;
        ASSERT_EQ(blocksSignature(both.finals), blocksSignature(both.expectedFinals)) << seed;
    }
    // The pages are of the kind meant: mostly blocks of one column.
    EXPECT_GT(oneColumnBlocks * 2, blockCount);
}

}  // namespace
