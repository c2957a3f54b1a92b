/*
 * Folds glyph runs that exactly repeat an earlier run in the same 2-point cell into that run while
 * a page is scanned, and puts the copies back as runs of their own when they must be told apart.
 * Each cell, keyed by text, column and row, maps to the last run appended there and its sequence
 * number, in an open-addressed table over `cells_` and `slots_`. mayFold() or fold() finds a
 * glyph's cell, and fold() checks exact equality and a quiet neighbourhood; foldAgain() then saves
 * the run's indexes and gives it the glyph's. added() records each appended run or triggers
 * putBack(), which rebuilds the page's runs in pdfScanIndex order. openString(), closeString() and
 * repeat() replay a string's folds while `generation_` and `appended_` stay unchanged.
 */
#include "WzDocxOverprintCopies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "WzArray.h"
#include "WzDocxRunText.h"
#include "WzString.h"

namespace {

// The 2-point cell of a coordinate, as the duplicate removal cuts the page;
// values too large for the index share the outermost cell.
int64_t cellIndex(float value) {
    // Floor of value/2, so 3.9 gives 1 and -0.5 gives -1: negatives never share cell 0 with
    // positives. The clamp to ±4e18 keeps the cast within int64_t, so infinities land in the
    // outermost cell.
    const double cell = std::floor(static_cast<double>(value) / 2);
    const double limit = 4.0e18;
    return static_cast<int64_t>(std::max(-limit, std::min(limit, cell)));
}

// Bit for bit: a folded copy must be the run it would have made.
template <typename T>
bool sameBits(const T& a, const T& b) {
    // Raw bytes: 0.0 and -0.0 differ, while a NaN equals itself when its bits match.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameText(WzString* a, WzString* b) {
    // The same pointer, both null included, is equal; one null or differing lengths is not; two
    // empty strings compare equal.
    if (a == b) return true;
    if (!a || !b || a->byteLength() != b->byteLength()) return false;
    return std::memcmp(a->UTF8String(), b->UTF8String(), static_cast<size_t>(a->byteLength())) == 0;
}

// Equal in every field but the drawing indexes (and the copies counted).
bool isExactCopy(WzDocxRunText* run, WzDocxRunText* glyph) {
    // Every field is compared except the four drawing indexes and copiesDrawn, which folding
    // itself changes, so a glyph still matches a run that already took an earlier copy's indexes.
    return sameBits(run->rProperty, glyph->rProperty) && sameBits(run->ctmInfo, glyph->ctmInfo) &&
           sameText(run->text, glyph->text) && sameText(run->language, glyph->language) &&
           sameBits(run->spaceWidth, glyph->spaceWidth) && sameBits(run->standardSpaceWidth, glyph->standardSpaceWidth) &&
           sameBits(run->textWidth, glyph->textWidth) && sameBits(run->insideSpacing, glyph->insideSpacing) &&
           sameBits(run->textSpacing, glyph->textSpacing) && run->secondScanIndex == glyph->secondScanIndex &&
           run->pdfScanIndexCount == glyph->pdfScanIndexCount && run->textScanIndexCount == glyph->textScanIndexCount &&
           run->isDiscarded == glyph->isDiscarded && run->isAnnotation == glyph->isAnnotation &&
           run->pdfAnnotionIndex == glyph->pdfAnnotionIndex && run->isShading == glyph->isShading &&
           run->startsWithBlank == glyph->startsWithBlank && run->endsWithBlank == glyph->endsWithBlank &&
           run->blankBehind == glyph->blankBehind;
}

// Only such runs fold; any other run reaching added() puts every copy back.
bool isOrdinary(WzDocxRunText* run) { return !run->isAnnotation && !run->isDiscarded; }

// Field order matches Indexes: pdf scan, text scan, text object, show text.
WzDocxOverprintCopies::Indexes indexesOf(WzDocxRunText* run) {
    return {run->pdfScanIndex, run->textScanIndex, run->textObjectIndex, run->ShowTextIndex};
}

void setIndexes(WzDocxRunText* run, const WzDocxOverprintCopies::Indexes& indexes) {
    run->pdfScanIndex = indexes.pdfScanIndex;
    run->textScanIndex = indexes.textScanIndex;
    run->textObjectIndex = indexes.textObjectIndex;
    run->ShowTextIndex = indexes.showTextIndex;
}

}  // namespace

// Mixes column and then row into the text hash with the golden-ratio constant, so (1,2) and (2,1)
// usually hash apart.
size_t WzDocxOverprintCopies::HashOf(size_t textHash, int64_t column, int64_t row) {
    size_t h = textHash;
    h ^= std::hash<int64_t>()(column) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= std::hash<int64_t>()(row) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// A null text yields an empty string, so null and empty texts share cells; the hash is computed
// once and reused by findCell() and storeCell().
WzDocxOverprintCopies::Cell WzDocxOverprintCopies::cellOf(WzString* text, float x, float yBase) {
    Cell cell{text ? std::string(text->UTF8String(), static_cast<size_t>(text->byteLength())) : std::string(),
              cellIndex(x), cellIndex(yBase), 0};
    cell.hash = HashOf(std::hash<std::string>()(cell.text), cell.column, cell.row);
    return cell;
}

WzDocxOverprintCopies::Cell WzDocxOverprintCopies::cellOf(WzDocxRunText* run) {
    return cellOf(run->text, run->ctmInfo.xLeft, run->yBase());
}

WzDocxOverprintCopies::Last WzDocxOverprintCopies::mayFold(WzString* text, const WzPDFCTMInfo& info) const {
    // The glyph box's side at the origin, as WzDocxRunText::yBase reads it.
    const float yBase = info.outlineY[2];
    // Cleared first so that after an early return, added() never reuses a stale `asked_`.
    askedValid_ = false;
    if (!folding_ || cells_.empty() || !std::isfinite(info.xLeft) || !std::isfinite(yBase)) return {nullptr, 0};
    asked_ = cellOf(text, info.xLeft, yBase);
    askedValid_ = true;
    const Last* found = findCell(asked_);
    // Returned by value because the entry can move when storeCell() grows `cells_`.
    return found == nullptr ? Last{nullptr, 0} : *found;
}

// The new generation invalidates every ShownString recorded earlier; `slots_` keeps its size,
// zeroed.
void WzDocxOverprintCopies::reset() {
    askedValid_ = false;
    folding_ = true;
    ++generation_;
    stringOpen_ = false;
    appended_ = 0;
    folded_ = 0;
    clearCells();
    foldOf_.clear();
    folds_.clear();
}

// Unlike reset(), `appended_` and `folded_` are kept; with `folding_` false every fold and added()
// call is a no-op until reset().
void WzDocxOverprintCopies::stop() {
    askedValid_ = false;
    folding_ = false;
    ++generation_;
    stringOpen_ = false;
    clearCells();
    foldOf_.clear();
    folds_.clear();
}

// Looks up the same text in the 5x5 block of cells around the run (column 10 checks columns 8 to
// 12); any run appended later than `sequence` there fails the check.
bool WzDocxOverprintCopies::neighbourhoodQuiet(WzDocxRunText* run, int64_t sequence) const {
    Cell around = cellOf(run);
    const int64_t column = around.column, row = around.row;
    const size_t textHash = std::hash<std::string>()(around.text);
    for (int64_t dy = -2; dy <= 2; ++dy) {
        for (int64_t dx = -2; dx <= 2; ++dx) {
            around.column = column + dx;
            around.row = row + dy;
            around.hash = HashOf(textHash, around.column, around.row);
            const Last* found = findCell(around);
            if (found != nullptr && found->sequence > sequence) return false;
        }
    }
    return true;
}

WzDocxRunText* WzDocxOverprintCopies::fold(WzDocxRunText* glyph) {
    if (!folding_ || !glyph || !isOrdinary(glyph) || !std::isfinite(glyph->ctmInfo.xLeft) ||
        !std::isfinite(glyph->yBase())) {
        return nullptr;
    }
    // The glyph is hashed only once here; the Last is then handed on to the two-argument fold().
    const Last* found = findCell(cellOf(glyph));
    if (found == nullptr) return nullptr;
    return fold(glyph, *found);
}

WzDocxRunText* WzDocxOverprintCopies::fold(WzDocxRunText* glyph, const Last& last) {
    if (!folding_ || !glyph || !last.run || !isOrdinary(glyph)) return nullptr;
    WzDocxRunText* run = last.run;
    if (!isExactCopy(run, glyph)) return nullptr;
    auto known = foldOf_.find(run);
    Fold* fold = known == foldOf_.end() ? nullptr : &folds_[known->second];
    // The check is rerun only when a run was appended since it last passed: `cleanAsOf ==
    // appended_` means no cell has changed.
    if (!fold || fold->cleanAsOf != appended_) {
        if (!neighbourhoodQuiet(run, last.sequence)) return nullptr;
        if (!fold) {
            foldOf_[run] = folds_.size();
            folds_.push_back({run, {}, 0});
            // Reassigned after push_back, since the earlier pointer into `folds_` may have moved.
            fold = &folds_.back();
        }
        fold->cleanAsOf = appended_;
    }
    // `known` was taken before any insertion, so a fold created just now is the last one.
    const size_t index = known == foldOf_.end() ? folds_.size() - 1 : known->second;
    foldAgain(index, indexesOf(glyph));
    if (stringOpen_) stringFolds_.push_back(index);
    return run;
}

void WzDocxOverprintCopies::foldAgain(size_t index, const Indexes& indexes) {
    Fold& fold = folds_[index];
    // The run's current indexes, those of the previous copy, are saved before it takes the new
    // ones. Example: first fold gives copies=[own] and run=g1; second gives copies=[own, g1] and
    // run=g2.
    fold.copies.push_back(indexesOf(fold.run));
    setIndexes(fold.run, indexes);
    ++fold.run->copiesDrawn;
    ++folded_;
}

void WzDocxOverprintCopies::openString() {
    // A string opened while not folding can never close whole.
    stringOpen_ = folding_;
    stringSpoiled_ = false;
    stringAsOf_ = appended_;
    stringFolds_.clear();
}

bool WzDocxOverprintCopies::closeString(ShownString* shown) {
    // `stringAsOf_ == appended_` rejects a string during which any run was appended.
    const bool whole = stringOpen_ && folding_ && !stringSpoiled_ && stringAsOf_ == appended_ &&
                       !stringFolds_.empty();
    stringOpen_ = false;
    if (!whole || !shown) return false;
    shown->folds.swap(stringFolds_);
    shown->asOf = appended_;
    shown->generation = generation_;
    // Empties what `shown` held before the swap.
    stringFolds_.clear();
    return true;
}

bool WzDocxOverprintCopies::repeats(const ShownString& shown) const {
    // reset() and stop() change `generation_`, and each added() changes `appended_`; either voids
    // a record.
    return folding_ && shown.generation == generation_ && shown.asOf == appended_ && !shown.folds.empty();
}

void WzDocxOverprintCopies::repeat(const ShownString& shown, int* nextScanIndex, int textObjectIndex,
                                   int showTextIndex) {
    if (!repeats(shown) || !nextScanIndex) return;
    for (size_t index : shown.folds) {
        // Consecutive indexes serve as both scan indexes: 40 with three folds gives 40, 41, 42 and
        // leaves 43.
        const int scanIndex = (*nextScanIndex)++;
        foldAgain(index, {scanIndex, scanIndex, textObjectIndex, showTextIndex});
    }
}

void WzDocxOverprintCopies::added(WzDocxRunText* run, WzArray* runs) {
    if (!folding_ || !run) return;
    if (!isOrdinary(run) || !std::isfinite(run->ctmInfo.xLeft) || !std::isfinite(run->yBase())) {
        // The run is not on the page yet: the copies go back before it.
        putBack(runs);
        return;
    }
    // The run of the glyph mayFold() was just asked about has that cell.
    const bool asked = askedValid_ && asked_.column == cellIndex(run->ctmInfo.xLeft) &&
                       asked_.row == cellIndex(run->yBase()) && run->text &&
                       asked_.text.size() == static_cast<size_t>(run->text->byteLength()) &&
                       (asked_.text.empty() ||
                        std::memcmp(asked_.text.data(), run->text->UTF8String(), asked_.text.size()) == 0);
    // `asked_` is used at most once, by the run appended right after its lookup.
    askedValid_ = false;
    // Sequences start at 1; a later run of the same text and cell replaces the stored one.
    storeCell(asked ? std::move(asked_) : cellOf(run), {run, ++appended_});
}

const WzDocxOverprintCopies::Last* WzDocxOverprintCopies::findCell(const Cell& cell) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    // Linear probing; the table is at most half full, so a zero slot always ends the loop.
    for (size_t i = cell.hash & mask;; i = (i + 1) & mask) {
        const size_t slot = slots_[i];
        if (slot == 0) return nullptr;
        const Entry& entry = cells_[slot - 1];
        if (entry.cell == cell) return &entry.last;
    }
}

void WzDocxOverprintCopies::storeCell(Cell&& cell, const Last& last) {
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        size_t i = cell.hash & mask;
        for (; slots_[i] != 0; i = (i + 1) & mask) {
            Entry& entry = cells_[slots_[i] - 1];
            if (entry.cell == cell) {
                entry.last = last;
                return;
            }
        }
        // With 64 slots at most 32 cells go in; the 33rd doubles the table.
        if (2 * (cells_.size() + 1) <= slots_.size()) {
            cells_.push_back({std::move(cell), last});
            slots_[i] = cells_.size();
            return;
        }
    }
    // Twice as many places, the cells placed again in the order they came.
    cells_.push_back({std::move(cell), last});
    // Starting at 64 and doubling keeps the size a power of two, which the mask needs.
    slots_.assign(std::max<size_t>(64, 2 * slots_.size()), 0);
    const size_t mask = slots_.size() - 1;
    // Re-placed in `cells_` order; entries keep their positions, only the slots change.
    for (size_t k = 0; k < cells_.size(); ++k) {
        size_t i = cells_[k].cell.hash & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = k + 1;
    }
}

void WzDocxOverprintCopies::clearCells() {
    cells_.clear();
    std::fill(slots_.begin(), slots_.end(), 0);
}

void WzDocxOverprintCopies::putBack(WzArray* runs) {
    const bool anyFolded = !folds_.empty();
    if (anyFolded && runs) {
        // While folding, runs were appended in drawing order, each with an
        // index of its own: the order of the indexes is the order they
        // would have been appended in.
        std::vector<WzDocxRunText*> all;
        all.reserve(static_cast<size_t>(runs->count + folded_));
        for (int64_t i = 0; i < runs->count; ++i) all.push_back(static_cast<WzDocxRunText*>(runs->objects[i]));
        std::vector<WzDocxRunText*> made;
        for (Fold& fold : folds_) {
            WzDocxRunText* run = fold.run;
            // Appending the run's current (last copy's) indexes completes the list. Example:
            // copies [own, g1] plus g2 gives two new runs, with g1 and g2, and the run goes back
            // to own.
            fold.copies.push_back(indexesOf(run));
            run->copiesDrawn = 1;
            for (size_t c = 1; c < fold.copies.size(); ++c) {
                WzDocxRunText* copy = run->copy();
                copy->copiesDrawn = 1;
                setIndexes(copy, fold.copies[c]);
                made.push_back(copy);
            }
            setIndexes(run, fold.copies[0]);
        }
        all.insert(all.end(), made.begin(), made.end());
        // Stable, so runs with equal pdfScanIndex keep appended order, made copies after
        // originals.
        std::stable_sort(all.begin(), all.end(),
                         [](WzDocxRunText* a, WzDocxRunText* b) { return a->pdfScanIndex < b->pdfScanIndex; });
        // Retained so removeAllObjects() cannot free them before they are added back.
        for (WzDocxRunText* run : all) run->retain();
        runs->removeAllObjects();
        for (WzDocxRunText* run : all) {
            runs->addObject(run);
            run->release();
        }
        for (WzDocxRunText* copy : made) copy->release();
    }
    // Zeroed even when nothing was folded; stop() ends folding for this scan.
    folded_ = 0;
    stop();
}
