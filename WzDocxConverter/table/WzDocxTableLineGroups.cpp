// Groups of touching rules and the merging of parallel strokes that draw one
// rule several times.
//
// The groups are the connected components of the touch test, found with a
// union-find over a grid of the rules' extents; each group keeps the order
// of its input list.  Bundles of parallel strokes are grown from the
// longest rule left: the next member is always the earliest rule of the
// sorted list that lies close enough across to any member, found through an
// index of the rules by their middle across, so a page of many rules costs
// about n log n instead of a scan of the list per member.
#include "WzDocxTableLine.h"

#include <cmath>
#include <functional>
#include <numeric>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzDocxHeldObjects.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableGapText.h"
#include "WzDocxTableGrid.h"

namespace {

// Reads entry i as a rule with no type check; i must be below count.
WzDocxTableLine* lineAt(WzArray* lines, int64_t i) { return static_cast<WzDocxTableLine*>(lines->objects[i]); }

// A merged rule carries the rules it was built from in tableLines; an empty list counts as not
// merged.
bool hasMerged(const WzDocxTableLine* line) { return line->tableLines && line->tableLines->count > 0; }

// Each index starts as its own root. find halves the path as it climbs, and join hangs a's root
// under b's root with no ranking, so the sets formed depend only on which pairs are joined.
struct UnionFind {
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), size_t(0)); }
    size_t find(size_t i)
    {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }
    void join(size_t a, size_t b) { parent[find(a)] = find(b); }
    std::vector<size_t> parent;
};

// The connected components of the touch test over `lines`, each as a list
// of indexes in list order, ordered by their first index.
std::vector<std::vector<size_t>> touchComponents(WzArray* lines)
{
    // Each box is a rule's extent grown 3.1 on every side, and the boxes feed the grid that offers
    // candidate pairs.
    const size_t n = lines ? size_t(lines->count) : 0;
    std::vector<WzDocxTableGridBox> grown(n);
    for (size_t i = 0; i < n; i++) {
        const WzDocxTableLine* line = lineAt(lines, int64_t(i));
        grown[i] = {double(line->min_x()) - 3.1, double(line->min_y()) - 3.1, double(line->max_x()) + 3.1,
                    double(line->max_y()) + 3.1};
    }
    UnionFind sets(n);
    WzDocxTableGrid grid(grown);
    for (size_t i = 0; i < n; i++) {
        WzDocxTableLine* line = lineAt(lines, int64_t(i));
        // Each unordered pair is tested once, from its lower index, and IsIntersect is skipped for
        // pairs already in one set.
        grid.forEachCandidate(grown[i], [&](size_t j) {
            if (j > i && sets.find(i) != sets.find(j) && WzDocxTableLine::IsIntersect(line, lineAt(lines, int64_t(j))))
                sets.join(i, j);
        });
    }
    // Groups are numbered as their first member is met while i rises, so they come out ordered by
    // first index and each list is ascending.
    std::vector<std::vector<size_t>> groups;
    std::vector<size_t> groupOfRoot(n, SIZE_MAX);
    for (size_t i = 0; i < n; i++) {
        const size_t root = sets.find(i);
        if (groupOfRoot[root] == SIZE_MAX) {
            groupOfRoot[root] = groups.size();
            groups.emplace_back();
        }
        groups[groupOfRoot[root]].push_back(i);
    }
    return groups;
}

// Returns a new array, which the caller releases, holding the entries at the given indexes in that
// order.
WzArray* listOf(WzArray* lines, const std::vector<size_t>& indexes)
{
    WzArray* list = new WzArray();
    for (size_t i : indexes)
        list->addObject(lines->objects[i]);
    return list;
}

// Running extent of a bundle, as BoundsOfTableLines computes it.
struct BundleExtent {
    float minX, maxX, minY, maxY;
    // The constructor seeds the extent from the first rule's own ends and then adds its parts, so
    // a merged first rule covers both; later members added through add contribute only their parts
    // when merged.
    explicit BundleExtent(const WzDocxTableLine* first)
        : minX(first->min_x()), maxX(first->max_x()), minY(first->min_y()), maxY(first->max_y())
    {
        add(first);
    }
    void addPoints(const WzDocxTableLine* line)
    {
        minX = fminf(minX, line->min_x());
        maxX = fmaxf(maxX, line->max_x());
        minY = fminf(minY, line->min_y());
        maxY = fmaxf(maxY, line->max_y());
    }
    void add(const WzDocxTableLine* line)
    {
        if (hasMerged(line)) {
            for (int64_t j = 0; j < line->tableLines->count; j++)
                addPoints(lineAt(line->tableLines, j));
        } else {
            addPoints(line);
        }
    }
    float width() const { return fabsf(maxX - minX); }
    float height() const { return fabsf(maxY - minY); }
};

// Rules under 8.1 long are never offered as candidates, though one can still lead its own bundle.
bool tooShortToJoin(const WzDocxTableLine* line) { return double(line->lineLength) < 8.1; }

// The middle of the rule's rect across its direction: y for a horizontal rule, x for a vertical
// one. sizeAcross gives the rect's thickness in the same way.
float midAcross(const WzDocxTableLine* line, bool horizontal)
{
    return horizontal ? WzRectGetMidY(line->lineRect) : WzRectGetMidX(line->lineRect);
}

float sizeAcross(const WzDocxTableLine* line, bool horizontal)
{
    return horizontal ? WzRectGetHeight(line->lineRect) : WzRectGetWidth(line->lineRect);
}

// Cuts `sorted` (rules of one orientation, longest first) into bundles and
// appends one rule per bundle to `output`; two rules that `words` stand
// between never join each other (null: no words).
void bundleSortedLines(WzArray* sorted, float limit, WzArray* output, const WzDocxTableGapText* words)
{
    // index holds the rules not yet taken that are long enough and share the first rule's
    // orientation; widest is their largest thickness, which bounds every query.
    const size_t n = size_t(sorted->count);
    std::vector<bool> used(n, false);
    std::set<std::pair<float, size_t>> index;  // (middle across, list index)
    double widest = 0;
    for (size_t i = 0; i < n; i++) {
        const WzDocxTableLine* line = lineAt(sorted, int64_t(i));
        if (tooShortToJoin(line) || line->isHorizontalLine != lineAt(sorted, 0)->isHorizontalLine)
            continue;
        index.insert({midAcross(line, line->isHorizontalLine), i});
        widest = std::max(widest, double(fabsf(sizeAcross(line, line->isHorizontalLine))));
    }
    // take marks a rule used and drops it from the index, so no query finds it again.
    auto take = [&](size_t i) {
        used[i] = true;
        const WzDocxTableLine* line = lineAt(sorted, int64_t(i));
        index.erase({midAcross(line, line->isHorizontalLine), i});
    };

    WzArray* bundle = new WzArray();
    for (size_t front = 0; front < n; front++) {
        if (used[front])
            continue;
        take(front);
        WzDocxTableLine* first = lineAt(sorted, int64_t(front));
        // One bundle array is reused for every front rule and is cleared here.
        bundle->removeAllObjects();
        bundle->addObject(first);
        // A front rule without an initial run path stays alone, though such rules can still be
        // gathered into other bundles.
        if (first->initRunPath) {
            const bool horizontal = first->isHorizontalLine;
            BundleExtent extent(first);
            // A min-heap of list indexes: the next member is always the earliest remaining rule of
            // the sorted list, whichever member found it.
            std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> found;
            std::vector<std::pair<float, size_t>> hits;
            auto query = [&](WzDocxTableLine* member) {
                const double mid = double(midAcross(member, horizontal));
                // reach bounds how far apart two middles can be and still pass the across test of
                // IsParallelNeighbour, since the other rule's thickness is at most widest. With
                // mid 100, thickness 2 and widest 4, reach is 11.11, giving a window of 88.89 to
                // 111.11.
                const double reach = 8.1 + (double(fabsf(sizeAcross(member, horizontal))) + widest) * 0.5 + 0.01;
                hits.clear();
                // The float key rounded down, so no rule within reach is skipped.
                float low = float(mid - reach);
                if (double(low) > mid - reach)
                    low = std::nextafter(low, -INFINITY);
                for (auto it = index.lower_bound({low, 0}); it != index.end(); ++it) {
                    if (double(it->first) > mid + reach)
                        break;
                    WzDocxTableLine* candidate = lineAt(sorted, int64_t(it->second));
                    if (WzDocxTableLine::IsParallelNeighbour(candidate, member, horizontal) &&
                        !(words && words->separates(candidate, member, horizontal)))
                        hits.push_back(*it);
                }
                // Hits are erased only after the scan so the iterator stays valid; each found rule
                // leaves the index and cannot be found twice.
                for (const auto& hit : hits) {
                    index.erase(hit);
                    found.push(hit.second);
                }
            };
            query(first);
            while (!found.empty()) {
                const size_t next = found.top();
                found.pop();
                WzDocxTableLine* member = lineAt(sorted, int64_t(next));
                // The candidate is tried on a copy of the extent. If the bundle's thickness would
                // exceed limit, the candidate goes back on the heap and the bundle ends there,
                // even if later found rules would fit.
                BundleExtent grown = extent;
                grown.add(member);
                if ((member->isHorizontalLine ? grown.height() : grown.width()) > limit) {
                    found.push(next);
                    break;
                }
                extent = grown;
                used[next] = true;
                bundle->addObject(member);
                // Querying from each new member chains the bundle through rules that neighbour
                // only that member.
                query(member);
            }
            // Rules found but not taken go back for the later bundles.
            while (!found.empty()) {
                const size_t i = found.top();
                found.pop();
                index.insert({midAcross(lineAt(sorted, int64_t(i)), horizontal), i});
            }
        }
        // A bundle of two or more becomes one merged rule in output; a lone rule is passed through
        // as it is.
        if (bundle->count >= 2) {
            WzDocxTableLine* merged = WzDocxTableLine::MergeParallelLines(bundle);
            output->addObject(merged);
            merged->release();
        } else {
            output->addObject(first);
        }
    }
    bundle->release();
}

}  // namespace

namespace {

// The two rules come within 15.1 of each other along their direction.
bool reachesAlong(const WzDocxTableLine* candidate, const WzDocxTableLine* member, bool horizontal)
{
    const double lo = horizontal ? member->min_x() : member->min_y();
    const double hi = horizontal ? member->max_x() : member->max_y();
    // Example: a member along x from 0 to 50 reaches a candidate starting at 60, because 60 - 15.1
    // = 44.9 is within 50, but not one starting at 70.
    const double clo = double(horizontal ? candidate->min_x() : candidate->min_y()) - 15.1;
    const double chi = double(horizontal ? candidate->max_x() : candidate->max_y()) + 15.1;
    return clo <= hi && lo <= chi;
}

}  // namespace

bool WzDocxTableLine::IsParallelNeighbour(WzDocxTableLine* candidate, WzDocxTableLine* member, bool horizontal)
{
    // The across gap is the distance between middles less half the two thicknesses, rounded to
    // float before the 8.1 test; middles 100 and 106 with thickness 1 each give 5, which passes.
    // Orientation is not checked here, so callers filter it.
    const double across = fabs(double(midAcross(candidate, horizontal)) - double(midAcross(member, horizontal)));
    const double sizes = (double(sizeAcross(candidate, horizontal)) + double(sizeAcross(member, horizontal))) * 0.5;
    if (!(double(float(across - sizes)) < 8.1))
        return false;
    // Rules further apart across than the touch reach are strokes of one
    // rule only where they meet along it: a nested table's edge a few
    // points inside a table's border, and a second nested table's edge a
    // few points further in, lower down, are three rules, not one chained
    // through the middle one (the border moved onto the innermost edge).
    return across <= 3.1 || reachesAlong(candidate, member, horizontal);
}

float WzDocxTableLine::BundleLimit(float tolerance)
{
    float limit = fminf(tolerance + 1.0f, 15.1f);
    if (tolerance < 0.01f)
        limit = 15.1f;
    if (tolerance > 10.0f)
        return 15.1f;
    return fmaxf(limit, 3.1f);
}

WzArray* WzDocxTableLine::FindIntersectLines(WzArray* lines)
{
    // Returns a new array either way; only the touch group holding the first rule is kept, since
    // groups come out ordered by first index.
    if (!lines || lines->count == 0)
        return new WzArray();
    const std::vector<std::vector<size_t>> groups = touchComponents(lines);
    return listOf(lines, groups.front());
}

// Scans lines in order and returns the first rule of the bundle's orientation, long enough, that
// is a parallel neighbour of any member; without anyOverlap the two rules must also reach each
// other along their direction. Returns null when none qualifies.
WzDocxTableLine* WzDocxTableLine::ContinuFindMergeParallelLines(WzArray* lines, WzArray* bundle, bool anyOverlap)
{
    if (!lines || !bundle || bundle->count == 0)
        return nullptr;
    const bool horizontal = lineAt(bundle, 0)->isHorizontalLine;
    for (int64_t i = 0; i < lines->count; i++) {
        WzDocxTableLine* candidate = lineAt(lines, i);
        if (tooShortToJoin(candidate) || candidate->isHorizontalLine != horizontal)
            continue;
        for (int64_t j = 0; j < bundle->count; j++) {
            WzDocxTableLine* member = lineAt(bundle, j);
            if (!IsParallelNeighbour(candidate, member, horizontal))
                continue;
            if (anyOverlap || reachesAlong(candidate, member, horizontal))
                return candidate;
        }
    }
    return nullptr;
}

WzArray* WzDocxTableLine::FindMergeParallelLines(WzArray* lines, bool anyOverlap, float tolerance)
{
    // Always returns a new array that starts with lines[0]; a first rule without an initial run
    // path stays alone.
    WzArray* bundle = new WzArray();
    if (!lines || lines->count == 0)
        return bundle;
    WzDocxTableLine* first = lineAt(lines, 0);
    bundle->addObject(first);
    if (!first->initRunPath)
        return bundle;
    const float limit = BundleLimit(tolerance);
    // remaining is a working list without the first rule, and each rule taken is removed from it
    // by pointer.
    WzArray* remaining = new WzArray(lines);
    remaining->removeObjectAtIndex(0);
    while (remaining->count > 0) {
        WzDocxTableLine* next = ContinuFindMergeParallelLines(remaining, bundle, anyOverlap);
        if (!next)
            break;
        bundle->addObject(next);
        // The candidate is added before the thickness check and removed again if the bundle grows
        // wider across than limit, which ends the bundle.
        const WzRect bounds = BoundsOfTableLines(bundle);
        if ((next->isHorizontalLine ? bounds.size.height : bounds.size.width) > limit) {
            bundle->removeLastObject();
            break;
        }
        for (int64_t i = 0; i < remaining->count; i++) {
            if (remaining->objects[i] == next) {
                remaining->removeObjectAtIndex(i);
                break;
            }
        }
    }
    remaining->release();
    return bundle;
}

// The longest rule, the earliest on ties, gives the merged rule its ends. A slanted longest rule
// or a one-rule bundle keeps those ends and gains no run paths here.
WzDocxTableLine* WzDocxTableLine::MergeParallelLines(WzArray* bundle)
{
    if (!bundle || bundle->count == 0)
        return nullptr;
    WzDocxTableLine* reference = lineAt(bundle, 0);
    for (int64_t i = 1; i < bundle->count; i++) {
        if (lineAt(bundle, i)->lineLength > reference->lineLength)
            reference = lineAt(bundle, i);
    }
    WzDocxTableLine* merged = new WzDocxTableLine();
    merged->startPoint = reference->startPoint;
    merged->endPoint = reference->endPoint;
    merged->addTableLinesFromArray(bundle);
    if (bundle->count >= 2) {
        const bool level = fabsf(reference->startPoint.y - reference->endPoint.y) < 0.25f;
        const bool plumb = !level && fabsf(reference->startPoint.x - reference->endPoint.x) < 0.25f;
        if (level || plumb) {
            // Across: the smaller coordinate of the rules longer than 8.1;
            // along: the union of every rule's extent.
            float across = level ? fminf(merged->startPoint.y, merged->endPoint.y)
                                 : fminf(merged->startPoint.x, merged->endPoint.x);
            float lo = level ? fminf(merged->startPoint.x, merged->endPoint.x)
                             : fminf(merged->startPoint.y, merged->endPoint.y);
            float hi = level ? fmaxf(merged->startPoint.x, merged->endPoint.x)
                             : fmaxf(merged->startPoint.y, merged->endPoint.y);
            // held lets each run path object enter the merged rule once, even when several bundle
            // rules share it.
            WzDocxHeldObjects held;
            for (int64_t i = 0; i < bundle->count; i++) {
                WzDocxTableLine* line = lineAt(bundle, i);
                if (double(line->lineLength) > 8.1)
                    across = fminf(across, level ? line->min_y() : line->min_x());
                lo = fminf(lo, level ? line->min_x() : line->min_y());
                hi = fmaxf(hi, level ? line->max_x() : line->max_y());
                for (int64_t k = 0; line->runPaths && k < line->runPaths->count; k++) {
                    WzObject* path = line->runPaths->objects[k];
                    if (held.insert(path))
                        merged->runPaths->addObject(path);
                }
            }
            // Example: a longest rule at y=100 from x 0 to 200 and a rule at y=98 from x -5 to 150
            // give ends (-5,98) and (200,98).
            merged->startPoint = level ? WzPoint{lo, across} : WzPoint{across, lo};
            merged->endPoint = level ? WzPoint{hi, across} : WzPoint{across, hi};
        }
    }
    merged->updateLineInfo();
    return merged;
}

void WzDocxTableLine::MergeBundlesInOrder(WzArray* sorted, bool anyOverlap, float tolerance, WzArray* output)
{
    // Every pass removes at least the head of remaining, since each bundle holds it, so the loop
    // ends and each rule goes into one output entry.
    WzArray* remaining = new WzArray(sorted);
    while (remaining->count > 0) {
        WzArray* bundle = FindMergeParallelLines(remaining, anyOverlap, tolerance);
        if (bundle->count >= 2) {
            WzDocxTableLine* merged = MergeParallelLines(bundle);
            output->addObject(merged);
            merged->release();
        } else {
            output->addObject(bundle->objects[0]);
        }
        remaining->removeObjectsInArray(bundle);
        bundle->release();
    }
    remaining->release();
}

// The rules of a group with every merged rule replaced by the rules it was
// merged from, split by orientation.
static void splitCutLines(WzArray* lines, WzArray* horizontal, WzArray* vertical)
{
    for (int64_t i = 0; lines && i < lines->count; i++) {
        WzDocxTableLine* line = lineAt(lines, i);
        if (hasMerged(line)) {
            for (int64_t j = 0; j < line->tableLines->count; j++) {
                WzDocxTableLine* cut = lineAt(line->tableLines, j);
                (cut->isHorizontalLine ? horizontal : vertical)->addObject(cut);
            }
        } else {
            (line->isHorizontalLine ? horizontal : vertical)->addObject(line);
        }
    }
}

WzArray* WzDocxTableLine::MergeParallelLinesIfNeed(WzArray* lines, bool anyOverlap, float tolerance,
                                                   const WzDocxTableGapText* words)
{
    // Returns a new array, which the caller releases; horizontal results are emitted before
    // vertical ones.
    WzArray* output = new WzArray();
    WzArray* horizontal = new WzArray();
    WzArray* vertical = new WzArray();
    // Merged rules are split back into their parts first, so merging again rebuilds bundles from
    // the original strokes instead of nesting merged rules.
    splitCutLines(lines, horizontal, vertical);
    horizontal->sortUsingComparator(Comparator_SortTableLinesByLineLengthY);
    vertical->sortUsingComparator(Comparator_SortTableLinesByLineLengthX);
    // With anyOverlap the indexed bundling runs and the words guard applies; otherwise words is
    // not used.
    for (WzArray* sorted : {horizontal, vertical}) {
        if (sorted->count == 0)
            continue;
        if (anyOverlap) {
            bundleSortedLines(sorted, BundleLimit(tolerance), output, words);
            continue;
        }
        // Bundles that must also reach along the rule are taken one at a time.
        MergeBundlesInOrder(sorted, false, tolerance, output);
    }
    horizontal->release();
    vertical->release();
    return output;
}

WzArray* WzDocxTableLine::FindIntersectLinesGroups(WzArray* lines, float tolerance, const WzDocxTableGapText* words)
{
    // Returns a new array of rule arrays, one per joined set, which the caller releases; it is
    // empty for empty input.
    WzArray* result = new WzArray();
    if (!lines || lines->count == 0)
        return result;
    WzArray* sorted = new WzArray(lines);
    // Sorting by min y first fixes the order inside every group and the order of the groups.
    sorted->sortUsingComparator(Comparator_SortTableLinesByMin_y);

    WzArray* areas = new WzArray();
    for (const std::vector<size_t>& indexes : touchComponents(sorted)) {
        WzArray* group = listOf(sorted, indexes);
        WzArray* merged = MergeParallelLinesIfNeed(group, true, tolerance, words);
        // A group that merges to two rules or fewer forms no area, and the rules in that merged
        // output are marked invalid.
        if (merged->count > 2) {
            WzDocxTableArea* area = new WzDocxTableArea(merged);
            areas->addObject(area);
            area->release();
        } else {
            for (int64_t i = 0; i < merged->count; i++)
                lineAt(merged, i)->setIsInvalid(true);
        }
        merged->release();
        group->release();
    }

    // Areas are joined into sets. A set of one area gives a new array of its rules, while a larger
    // set pools the rules of all its areas and merges them again across areas.
    WzArray* sets = WzDocxTableArea::JoinIntersectTableAreas(areas);
    for (int64_t s = 0; s < sets->count; s++) {
        WzArray* set = static_cast<WzArray*>(sets->objects[s]);
        if (set->count == 1) {
            WzArray* only = new WzArray(static_cast<WzDocxTableArea*>(set->objects[0])->tableLineArray);
            result->addObject(only);
            only->release();
            continue;
        }
        WzArray* joined = new WzArray();
        for (int64_t a = 0; a < set->count; a++)
            joined->addObjectsFromArray(static_cast<WzDocxTableArea*>(set->objects[a])->tableLineArray);
        WzArray* merged = MergeParallelLinesIfNeed(joined, true, tolerance, words);
        result->addObject(merged);
        merged->release();
        joined->release();
    }
    sets->release();
    areas->release();
    sorted->release();
    return result;
}
