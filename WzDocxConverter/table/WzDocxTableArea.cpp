/*
 * Builds one candidate table area from a group of rules, collects the texts and images placed in
 * it and the scan-index range of each kind, and groups overlapping areas into sets. The rule
 * constructor gathers the path runs that drew the rules, and addRunText and addRunImage keep the
 * text and image ranges current as runs arrive, without walking the lists again. isValidTableLines
 * is a cheap first check on rule count and size; setAllTableLinesInvalid and setAllTableLinesValid
 * spread a flag through the nested areas. The static helpers turn a flat list of areas into sets
 * of joined areas, using a spatial grid to find neighbours.
 */
#include "WzDocxTableArea.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "WzArray.h"
#include "WzDocxRun.h"
#include "WzDocxRunText.h"
#include "WzDocxTableGrid.h"
#include "WzDocxTableLine.h"

// Every list starts empty and owned, except tablePointArray and tablePointRows, which stay null
// until caculateIntersectionPoints and the validation gate fill them; the destructor and copy
// allow for that.
WzDocxTableArea::WzDocxTableArea()
    : childAreaArray(new WzArray()), linePathArray(new WzArray()), runTextArray(new WzArray()),
      runImageArray(new WzArray()), tableLineArray(new WzArray()), shortLineArray(new WzArray()),
      tablePointArray(nullptr), otherShapeArray(new WzArray()), tablePointRows(nullptr), bounds(WzRectZero),
      minPathPDFScanIndex(0), maxPathPDFScanIndex(0), minTextPDFScanIndex(0), maxTextPDFScanIndex(0),
      minImagePDFScanIndex(0), maxImagePDFScanIndex(0)
{
}

// The smallest scan index and the largest end (index + count) of the runs
// of `runs`; 0 and 0 for a list without runs.
static void scanIndexRange(WzArray* runs, int* low, int* high)
{
    // The first run sets both ends, so an empty list keeps 0 and 0 rather than letting the
    // starting 0 stand as a low bound.
    bool any = false;
    int64_t lo = 0, hi = 0;
    for (int64_t i = 0; runs && i < runs->count; i++) {
        WzDocxRun* run = dynamic_cast<WzDocxRun*>(runs->objects[i]);
        if (!run)
            continue;
        const int64_t start = run->pdfScanIndex;
        // Summed in 64 bits, so index plus count cannot overflow int before the clamp below.
        const int64_t end = start + int64_t(run->pdfScanIndexCount);
        lo = any ? std::min(lo, start) : start;
        hi = any ? std::max(hi, end) : end;
        any = true;
    }
    *low = int(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, lo)));
    *high = int(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, hi)));
}

// Adds `run` to `runs` once and keeps [*low, *high) the range that
// scanIndexRange gives for the list: the new run widens it, so a table of
// thousands of texts is not walked again for each one.
void WzDocxTableArea::AddRunWidening(WzArray* runs, HeldRuns& held, WzDocxRun* run, int* low, int* high)
{
    if (!run)
        return;
    // The identity set is rebuilt only when the list is another one or its length changed since
    // the last call, for example after a direct addObject or removeObjectAtIndex on the list.
    if (held.list != runs || held.count != runs->count) {
        held.list = runs;
        held.runs.clear();
        held.runs.insert(runs->objects, runs->objects + runs->count);
        held.count = runs->count;
    }
    // A run already held changes neither the list nor the range.
    if (!held.runs.insert(run).second)
        return;
    // Tested before the add: the first run replaces the empty list's 0..0 range instead of
    // widening it. Example: empty list, run at 10 with count 3 gives 10..13; then a run at 5 with
    // count 2 gives 5..13.
    const bool first = runs->count == 0;
    runs->addObject(run);
    // Recording the new length keeps the next call from rebuilding the set.
    held.count = runs->count;
    const int64_t start = run->pdfScanIndex;
    const int64_t end = start + int64_t(run->pdfScanIndexCount);
    const int64_t lo = first ? start : std::min<int64_t>(*low, start);
    const int64_t hi = first ? end : std::max<int64_t>(*high, end);
    *low = int(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, lo)));
    *high = int(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, hi)));
}

WzDocxTableArea::WzDocxTableArea(WzArray* lines) : WzDocxTableArea()
{
    bounds = WzDocxTableLine::BoundsOfTableLines(lines);
    // Paths are deduplicated by identity, since rules that share a drawing path would otherwise
    // list it twice.
    std::unordered_set<WzObject*> held;
    auto takePaths = [&](WzDocxTableLine* line) {
        for (int64_t k = 0; line->runPaths && k < line->runPaths->count; k++) {
            WzObject* path = line->runPaths->objects[k];
            if (held.insert(path).second)
                linePathArray->addObject(path);
        }
    };
    for (int64_t i = 0; lines && i < lines->count; i++) {
        WzDocxTableLine* line = static_cast<WzDocxTableLine*>(lines->objects[i]);
        tableLineArray->addObject(line);
        // A merged rule contributes the paths of its pieces, one level down, not its own runPaths.
        if (line->tableLines && line->tableLines->count > 0) {
            for (int64_t j = 0; j < line->tableLines->count; j++)
                takePaths(static_cast<WzDocxTableLine*>(line->tableLines->objects[j]));
        } else {
            takePaths(line);
        }
    }
    // The path range is computed once, after every path is in the list.
    scanIndexRange(linePathArray, &minPathPDFScanIndex, &maxPathPDFScanIndex);
}

WzDocxTableArea::~WzDocxTableArea()
{
    // tablePointArray and tablePointRows may still be null here.
    WzArray* lists[] = {childAreaArray, linePathArray, runTextArray, runImageArray, tableLineArray,
                        shortLineArray, tablePointArray, otherShapeArray, tablePointRows};
    for (WzArray* list : lists) {
        if (list)
            list->release();
    }
}

WzDocxTableArea* WzDocxTableArea::copy()
{
    WzDocxTableArea* area = new WzDocxTableArea();
    // The two pointer tables must list the same fields in the same order; the point and row lists
    // are left out, so the copy has none.
    WzArray** mine[] = {&childAreaArray, &linePathArray, &runTextArray, &runImageArray, &tableLineArray,
                        &shortLineArray, &otherShapeArray};
    WzArray** theirs[] = {&area->childAreaArray, &area->linePathArray, &area->runTextArray,
                          &area->runImageArray, &area->tableLineArray, &area->shortLineArray,
                          &area->otherShapeArray};
    // The copy's own fresh lists are released and replaced by retained references to this area's
    // lists, so the two areas share and both mutate the same lists. The copy's held sets start
    // empty and are rebuilt on its first add.
    for (size_t i = 0; i < sizeof(mine) / sizeof(mine[0]); i++) {
        (*theirs[i])->release();
        *theirs[i] = *mine[i] ? (*mine[i])->retain() : nullptr;
    }
    area->bounds = bounds;
    area->minPathPDFScanIndex = minPathPDFScanIndex;
    area->maxPathPDFScanIndex = maxPathPDFScanIndex;
    area->minTextPDFScanIndex = minTextPDFScanIndex;
    area->maxTextPDFScanIndex = maxTextPDFScanIndex;
    area->minImagePDFScanIndex = minImagePDFScanIndex;
    area->maxImagePDFScanIndex = maxImagePDFScanIndex;
    return area;
}

WzDocxTableArea* WzDocxTableArea::retain()
{
    WzObject::retain();
    return this;
}

// The string comes from typeid of the pointer type, so its form is up to the compiler's
// implementation.
const char* WzDocxTableArea::idClassName() { return typeid(WzDocxTableArea*).name(); }

const char* WzDocxTableArea::className() { return "WzDocxTableArea"; }

// Four rules, one of which meets the three others, all parallel, each away
// from both its ends (by more than the 3.1 of the touch test), so that they
// run on either side of it: a table of two columns with one rule between
// them (and rules over, under and between its rows), which is one rule short
// of the five a table otherwise takes. A rule ending on the three (an axis
// and its grid lines) is none.
static bool isOneRuleGrid(WzArray* lines)
{
    // Only an exact count of four is tested here; isValidTableLines has already accepted more than
    // four.
    if (lines->count != 4)
        return false;
    constexpr float kAwayFromEnds = 3.1f;
    for (int64_t k = 0; k < 4; k++) {
        WzDocxTableLine* lone = static_cast<WzDocxTableLine*>(lines->objects[k]);
        int met = 0;
        for (int64_t j = 0; j < 4; j++) {
            WzDocxTableLine* other = static_cast<WzDocxTableLine*>(lines->objects[j]);
            if (j == k || other->isHorizontalLine == lone->isHorizontalLine ||
                !WzDocxTableLine::IsIntersect(lone, other))
                continue;
            // The lone rule runs the other way, so its single coordinate is compared with the span
            // of the crossing rule. Example: a vertical rule at x=50 against a horizontal rule
            // from 0 to 100 counts, since 53.1 < 50... rather 50 lies between 3.1 and 96.9. A
            // horizontal rule from 0 to 50 does not count, because 50 is not below 46.9.
            const float at = other->isHorizontalLine ? lone->min_x() : lone->min_y();
            const float from = other->isHorizontalLine ? other->min_x() : other->min_y();
            const float to = other->isHorizontalLine ? other->max_x() : other->max_y();
            if (at > from + kAwayFromEnds && at < to - kAwayFromEnds)
                met++;
        }
        // Three crossings means the lone rule meets all three others in their interiors.
        if (met == 3)
            return true;
    }
    return false;
}

bool WzDocxTableArea::isValidTableLines()
{
    // Width and height are tested with negated comparisons, so the test rejects only sizes below
    // 6.
    return tableLineArray && (tableLineArray->count > 4 || isOneRuleGrid(tableLineArray)) &&
           !(bounds.size.width < 6.0f) && !(bounds.size.height < 6.0f);
}

static void markAreaLines(WzDocxTableArea* root, bool invalid)
{
    // Nested areas are walked with a stack; an area met twice is done once.
    std::vector<WzDocxTableArea*> pending{root};
    // The seen set keeps an area reachable from two parents, or from itself, from being revisited
    // or looping forever.
    std::unordered_set<WzDocxTableArea*> seen{root};
    while (!pending.empty()) {
        WzDocxTableArea* area = pending.back();
        pending.pop_back();
        WzArray* lists[] = {area->tableLineArray, area->shortLineArray};
        for (WzArray* list : lists) {
            for (int64_t i = 0; list && i < list->count; i++)
                static_cast<WzDocxTableLine*>(list->objects[i])->setIsInvalid(invalid);
        }
        for (int64_t i = 0; area->childAreaArray && i < area->childAreaArray->count; i++) {
            WzDocxTableArea* child = static_cast<WzDocxTableArea*>(area->childAreaArray->objects[i]);
            if (seen.insert(child).second)
                pending.push_back(child);
        }
    }
}

void WzDocxTableArea::setAllTableLinesInvalid() { markAreaLines(this, true); }

void WzDocxTableArea::setAllTableLinesValid() { markAreaLines(this, false); }

bool WzDocxTableArea::addRunText(WzDocxRunText* run)
{
    // Returns true even when the run is null or already held.
    AddRunWidening(runTextArray, _heldTexts, run, &minTextPDFScanIndex, &maxTextPDFScanIndex);
    return true;
}

bool WzDocxTableArea::addRunImage(WzDocxRun* run)
{
    AddRunWidening(runImageArray, _heldImages, run, &minImagePDFScanIndex, &maxImagePDFScanIndex);
    return true;
}

WzArray* WzDocxTableArea::FindTable(WzDocxTableArea* area, WzArray* areas)
{
    // The caller receives a new list. A null area or null list gives an empty one.
    WzArray* inside = new WzArray();
    for (int64_t i = 0; area && areas && i < areas->count; i++) {
        WzDocxTableArea* other = static_cast<WzDocxTableArea*>(areas->objects[i]);
        if (WzRectContainsRect(area->bounds, other->bounds))
            inside->addObject(other);
    }
    return inside;
}

static double rectArea(WzRect r) { return double(r.size.width) * double(r.size.height); }

bool WzDocxTableArea::IsJoinedArea(WzDocxTableArea* q, WzDocxTableArea* p)
{
    // A negative inset grows p by 5.1 on every side, while q stays as it is. The test is therefore
    // not symmetric.
    const WzRect grown = WzRectInset(p->bounds, -5.1f, -5.1f);
    if (!WzRectIntersectsRect(q->bounds, grown))
        return false;
    // The sum exceeds the union's box only when the two overlap along one axis enough. Example: q
    // 0..10 by 0..10 and grown 5..15 by 0..10 give 200 > 150, so they join. Corner-touching boxes
    // 0..10 and 9..19 on both axes give 200 < 361, so they do not.
    return rectArea(q->bounds) + rectArea(grown) > rectArea(WzRectUnion(q->bounds, grown));
}

// Sets as index lists: the closure of each seed (the first area not in an
// earlier set) under IsJoinedArea, found breadth-first over a grid of the
// grown bounds, each set sorted into list order.
static std::vector<std::vector<size_t>> joinedSets(WzArray* areas, bool firstOnly)
{
    std::vector<std::vector<size_t>> sets;
    const size_t n = areas ? size_t(areas->count) : 0;
    if (n == 0)
        return sets;
    auto areaAt = [&](size_t i) { return static_cast<WzDocxTableArea*>(areas->objects[i]); };
    std::vector<WzDocxTableGridBox> grown(n);
    for (size_t i = 0; i < n; i++) {
        // Standardized so that boxes with negative sizes still give min-to-max extents for the
        // grid.
        const WzRect g = WzRectStandardize(WzRectInset(areaAt(i)->bounds, -5.1f, -5.1f));
        grown[i] = {double(g.origin.x), double(g.origin.y), double(g.origin.x) + double(g.size.width),
                    double(g.origin.y) + double(g.size.height)};
    }
    WzDocxTableGrid grid(grown);
    // Each area goes into exactly one set: the first one whose closure reaches it.
    std::vector<bool> taken(n, false);
    for (size_t seed = 0; seed < n; seed++) {
        if (taken[seed])
            continue;
        std::vector<size_t> set{seed};
        taken[seed] = true;
        std::deque<size_t> pending{seed};
        while (!pending.empty()) {
            WzDocxTableArea* q = areaAt(pending.front());
            pending.pop_front();
            const WzRect b = WzRectStandardize(q->bounds);
            const WzDocxTableGridBox box = {double(b.origin.x), double(b.origin.y),
                                            double(b.origin.x) + double(b.size.width),
                                            double(b.origin.y) + double(b.size.height)};
            // The grid holds the grown boxes and is queried with q's plain bounds. It only narrows
            // the candidates; IsJoinedArea decides.
            grid.forEachCandidate(box, [&](size_t p) {
                if (!taken[p] && WzDocxTableArea::IsJoinedArea(q, areaAt(p))) {
                    taken[p] = true;
                    set.push_back(p);
                    pending.push_back(p);
                }
            });
        }
        // Breadth-first order is replaced by list order.
        std::sort(set.begin(), set.end());
        sets.push_back(std::move(set));
        // With firstOnly, only the set of area 0 is built.
        if (firstOnly)
            break;
    }
    return sets;
}

WzArray* WzDocxTableArea::FindIntersectTableAreas(WzArray* areas)
{
    WzArray* set = new WzArray();
    // A null or empty list yields an empty array.
    for (const std::vector<size_t>& found : joinedSets(areas, true)) {
        for (size_t i : found)
            set->addObject(areas->objects[i]);
    }
    return set;
}

WzArray* WzDocxTableArea::JoinIntersectTableAreas(WzArray* areas)
{
    WzArray* result = new WzArray();
    for (const std::vector<size_t>& found : joinedSets(areas, false)) {
        WzArray* set = new WzArray();
        for (size_t i : found)
            set->addObject(areas->objects[i]);
        result->addObject(set);
        // Drops the reference from new once the set has been added to result.
        set->release();
    }
    return result;
}
