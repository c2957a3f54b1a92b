/*
 * Holds the base run model: a run's place in drawing order, its run properties and flags, plus
 * static helpers that order, merge, renumber and check arrays of runs by scan index. Sorting is
 * stable and is skipped when the array is already in order. Merging appends each part, sorts that
 * part alone and merges it in, so equal indexes keep earlier parts first. Renumbering gives
 * consecutive indexes in the current order, makes a set secondScanIndex follow, and resets
 * pdfScanIndexCount to 1.
 */
#include "WzDocxRun.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "WzArray.h"
#include "WzDocxUtilities.h"

namespace {

WzDocxRun* runAt(WzArray* runs, int index) { return static_cast<WzDocxRun*>(runs->objectAtIndex(index)); }

// Takes the difference as int64 so the caller's subtraction of two ints cannot wrap, and reduces
// it to the -1/0/1 form qsort comparators return.
int sign(int64_t difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

}  // namespace

WzDocxRun::WzDocxRun() : WzDocxRun(WzDocxUtilities::defaultRProperty()) {}

WzDocxRun::WzDocxRun(const WzDocx_RPr& rPr)
    : pdfScanIndex(0),
      rProperty(rPr),
      ctmInfo(),
      secondScanIndex(-1),
      pdfScanIndexCount(1),
      isDiscarded(false),
      isAnnotation(false),
      pdfAnnotionIndex(0),
      isShading(false) {}

WzDocxRun::~WzDocxRun() = default;

// copy() builds a default run and then overwrites every base field with this run's values through
// this helper.
void WzDocxRun::_copyRunInto(WzDocxRun* other) const {
    other->pdfScanIndex = pdfScanIndex;
    other->secondScanIndex = secondScanIndex;
    other->pdfScanIndexCount = pdfScanIndexCount;
    other->rProperty = rProperty;
    other->ctmInfo = ctmInfo;
    other->isDiscarded = isDiscarded;
    other->isAnnotation = isAnnotation;
    other->pdfAnnotionIndex = pdfAnnotionIndex;
    other->isShading = isShading;
}

WzDocxRun* WzDocxRun::copy() {
    WzDocxRun* run = new WzDocxRun();
    _copyRunInto(run);
    return run;
}

WzDocxRun* WzDocxRun::retain() {
    WzObject::retain();
    return this;
}

// The mangled pointer-type name from typeid is implementation-defined, so it can be compared but
// should not be parsed.
const char* WzDocxRun::idClassName() { return typeid(WzDocxRun*).name(); }

const char* WzDocxRun::className() { return "WzDocxRun"; }

WzRect WzDocxRun::displayRect() { return WzRectZero; }

void WzDocxRun::setPdfScanIndex(int index) {
    pdfScanIndex = index;
    // -1 marks an unset second index; once it is set, it is kept equal to the primary index.
    if (secondScanIndex != -1) secondScanIndex = index;
}

bool WzDocxRun::isPDFScanIndexContinue(WzDocxRun* other) {
    if (other == nullptr) return false;
    // For example, indexes 6 and 5 give 1, which counts as continuing. Widening first means
    // INT_MAX against INT_MIN cannot overflow into a small difference.
    int64_t difference = static_cast<int64_t>(pdfScanIndex) - other->pdfScanIndex;
    return difference >= -1 && difference <= 1;
}

void WzDocxRun::SortRunArrayByPDFScanIndex(WzArray* runs) {
    if (runs == nullptr || runs->count < 2) return;
    // Runs mostly come in drawing order already.
    const auto before = [](WzObject* a, WzObject* b) {
        return static_cast<WzDocxRun*>(a)->pdfScanIndex < static_cast<WzDocxRun*>(b)->pdfScanIndex;
    };
    WzObject** first = runs->objects;
    WzObject** last = runs->objects + runs->count;
    // The linear check avoids the sort's allocation and work for arrays that are already in order.
    if (std::is_sorted(first, last, before)) return;
    // The sort is stable, so runs sharing an index keep their relative order, as a stable qsort on
    // Comparator_SortRunByPDFScanIndex would.
    std::stable_sort(first, last, before);
}

namespace {

// The runs of every part in the order of MergedRunArrayByPDFScanIndex.
std::vector<WzObject*> mergedByPDFScanIndex(std::initializer_list<WzArray*> parts) {
    const auto before = [](WzObject* a, WzObject* b) {
        return static_cast<WzDocxRun*>(a)->pdfScanIndex < static_cast<WzDocxRun*>(b)->pdfScanIndex;
    };
    size_t total = 0;
    // Null parts count as empty.
    for (WzArray* part : parts) total += part ? static_cast<size_t>(part->count) : 0;
    std::vector<WzObject*> merged;
    merged.reserve(total);
    for (WzArray* part : parts) {
        if (part == nullptr || part->count == 0) continue;
        // `done` is the offset where this part's runs begin; everything before it is already
        // merged and sorted.
        const auto start = merged.insert(merged.end(), part->objects, part->objects + part->count);
        const std::ptrdiff_t done = start - merged.begin();
        // Only the newly appended part is sorted.
        if (!std::is_sorted(merged.begin() + done, merged.end(), before))
            std::stable_sort(merged.begin() + done, merged.end(), before);
        // Equal indexes: the earlier part's runs first, as in a stable sort
        // of the parts one after the other.
        if (done > 0 && before(merged[done], merged[done - 1]))
            std::inplace_merge(merged.begin(), merged.begin() + done, merged.end(), before);
    }
    return merged;
}

// Numbers the runs 0, 1, 2, ... in their order, as UpdateRunArrayPDFScanIndex.
void renumber(WzObject* const* runs, size_t count) {
    // Indexes above INT_MAX are clamped, so any runs past that point all get INT_MAX.
    for (size_t i = 0; i < count; ++i) {
        WzDocxRun* run = static_cast<WzDocxRun*>(runs[i]);
        const int index = static_cast<int>(std::min<size_t>(i, INT_MAX));
        run->pdfScanIndex = index;
        if (run->secondScanIndex != -1) run->secondScanIndex = index;
        run->pdfScanIndexCount = 1;
    }
}

}  // namespace

WzArray* WzDocxRun::MergedRunArrayByPDFScanIndex(std::initializer_list<WzArray*> parts) {
    const std::vector<WzObject*> merged = mergedByPDFScanIndex(parts);
    WzArray* all = new WzArray(static_cast<int>(std::min<size_t>(merged.size(), INT_MAX)));
    for (WzObject* run : merged) all->addObject(run);
    return all;
}

void WzDocxRun::UpdatePDFScanIndexOfParts(std::initializer_list<WzArray*> parts) {
    // The merged order is sorted already: no array of it is built and no
    // sort looks at it again.
    const std::vector<WzObject*> merged = mergedByPDFScanIndex(parts);
    // Only the runs' fields change: each part array keeps its own element order, while the numbers
    // follow the merged order.
    renumber(merged.data(), merged.size());
}

void WzDocxRun::UpdateRunArrayPDFScanIndex(WzArray* runs) {
    if (runs == nullptr) return;
    WzDocxRun::SortRunArrayByPDFScanIndex(runs);
    // Because the array was sorted first, its order now matches the new numbers 0, 1, 2, ...
    renumber(runs->objects, static_cast<size_t>(runs->count));
}

bool WzDocxRun::IsPDFScanIndexContinue(WzArray* runs) {
    if (runs == nullptr || runs->count == 0) return true;
    WzDocxRun::SortRunArrayByPDFScanIndex(runs);
    int64_t first = runAt(runs, 0)->pdfScanIndex;
    for (int i = 0; i < runs->count; ++i) {
        // Comparing in int64 keeps first + i from overflowing. For example, 4,5,6 passes, 4,6
        // fails at i=1 (5 expected), and 4,4 fails because a repeat is a gap of zero.
        if (runAt(runs, i)->pdfScanIndex != first + i) return false;
    }
    return true;
}

WzDocxRun* WzDocxRun::FindMaxPDFScanIndex(WzArray* runs) {
    if (runs == nullptr || runs->count == 0) return nullptr;
    WzDocxRun* first = runAt(runs, 0);
    WzDocxRun* found = first;
    for (int i = 1; i < runs->count; ++i) {
        WzDocxRun* run = runAt(runs, i);
        // The test is against the first run, not the best so far. For example, indexes 3, 9, 5
        // return the run with 5.
        if (run->pdfScanIndex > first->pdfScanIndex) found = run;
    }
    return found;
}

// There are 914400 EMUs to the inch and 72 points to the inch, so one point is 12700 EMUs.
float WzDocxRun::PointToEmus(float points) { return points / 72.0f * 914400.0f; }

int Comparator_SortRunByPDFScanIndex(const void* a, const void* b) {
    const WzDocxRun* left = static_cast<WzDocxRun*>(*static_cast<WzObject* const*>(a));
    const WzDocxRun* right = static_cast<WzDocxRun*>(*static_cast<WzObject* const*>(b));
    return sign(static_cast<int64_t>(left->pdfScanIndex) - right->pdfScanIndex);
}

int Comparator_SortByWzArrayCount(const void* a, const void* b) {
    const WzArray* left = static_cast<WzArray*>(*static_cast<WzObject* const*>(a));
    const WzArray* right = static_cast<WzArray*>(*static_cast<WzObject* const*>(b));
    return sign(left->count - right->count);
}
