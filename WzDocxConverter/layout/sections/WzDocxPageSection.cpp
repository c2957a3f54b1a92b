#include "WzDocxPageSection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

#include "WzArray.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxUtilities.h"

namespace {

using Line = WzDocxRunTextLine;

Line* lineAt(WzArray* lines, int64_t index) { return static_cast<Line*>(lines->objects[index]); }

float baseKey(const Line* line) {
    return std::isfinite(line->yBase) ? line->yBase : std::numeric_limits<float>::infinity();
}

void sortByBase(std::vector<Line*>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const Line* a, const Line* b) { return baseKey(a) < baseKey(b); });
}

WzArray* newArrayOf(const std::vector<Line*>& lines) {
    WzArray* array = new WzArray();
    for (Line* line : lines) array->addObject(line);
    return array;
}

// Takes the marked positions out of `lines`, keeping the order.
template <typename T>
void eraseMarked(std::vector<T>& items, std::vector<size_t> positions) {
    std::sort(positions.begin(), positions.end());
    std::vector<T> kept;
    kept.reserve(items.size());
    size_t next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (next < positions.size() && positions[next] == i) {
            while (next < positions.size() && positions[next] == i) ++next;
            continue;
        }
        kept.push_back(items[i]);
    }
    items.swap(kept);
}

// Whether the lines, taken together, were drawn one after another.
bool drawnInOneGo(const std::vector<Line*>& lines) {
    WzArray* together = newArrayOf(lines);
    bool continuous = WzDocxRunTextLine::IsRunLineArrayPDFTextIndexContinuous(together);
    together->release();
    return continuous;
}

// The lines of one drawing-order chain (by base line) into `group`: every
// time the tallest remaining line with the lines that read as one line with
// it, merged (scripts set up) when they were drawn one after another, else
// the tallest alone. Lines that only break that drawing order because they
// were stacked over the others (a formula's scripts of scripts), or that
// are set in a script's small type among them (a sum's limits in the text),
// join them, as scripts when the others are a base line with scripts.
void mergeChainInto(std::vector<Line*> byBase, WzArray* group) {
    while (!byBase.empty()) {
        std::vector<size_t> positions = WzDocxRunTextLine::As1LinePositions(byBase);
        if (positions.empty()) positions.push_back(0);  // never idle on a non-empty list
        std::vector<Line*> candidates;
        for (size_t p : positions) candidates.push_back(byBase[p]);
        std::vector<Line*> stacked;
        bool smallType = false;
        if (candidates.size() > 1 && !drawnInOneGo(candidates)) {
            std::vector<size_t> pieces = WzDocxRunTextLine::StackedPiecePositions(byBase, positions);
            std::vector<Line*> all = candidates;
            for (size_t p : pieces) all.push_back(byBase[p]);
            if (pieces.empty() || !drawnInOneGo(all)) {
                // The scripts and limits drawn among them may be what
                // breaks their drawing order (taken for stacked labels).
                std::vector<size_t> small = WzDocxRunTextLine::SmallPiecePositions(byBase, positions);
                smallType = !small.empty();
                if (smallType) {
                    pieces.insert(pieces.end(), small.begin(), small.end());
                    std::sort(pieces.begin(), pieces.end());
                    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
                    all = candidates;
                    for (size_t p : pieces) all.push_back(byBase[p]);
                }
            }
            if (!pieces.empty() && drawnInOneGo(all)) {
                for (size_t p : pieces) stacked.push_back(byBase[p]);
                positions.insert(positions.end(), pieces.begin(), pieces.end());
            } else {
                candidates.resize(1);
                positions.resize(1);
            }
        }
        eraseMarked(byBase, positions);
        if (candidates.size() == 1) {
            group->addObject(candidates[0]);
            continue;
        }
        sortByBase(candidates);
        WzArray* sorted = newArrayOf(candidates);
        bool scripts = WzDocxRunTextLine::IsScriptRunTextLineArray(sorted);
        if (!stacked.empty()) {
            candidates.insert(candidates.end(), stacked.begin(), stacked.end());
            sortByBase(candidates);
            sorted->release();
            sorted = newArrayOf(candidates);
        }
        // Lines joined by their small type are told scripts run by run, by
        // their type: by frame heights, a tall sign's line (a sum of the
        // text's size) would be taken for a script of the tallest line.
        if (scripts && !smallType) WzDocxRunTextLine::SetupScriptRunTextLineArray(sorted);
        WzDocxRunTextLine::SetupShiftedRunTextLineArray(sorted);
        Line* merged = WzDocxRunTextLine::MergeRunTextLineArray(sorted);
        sorted->release();
        group->addObject(merged);
        merged->release();
    }
}

// How many bands away from its own a script's line is looked for its
// formula's line, and how many lines a band searched may hold.
constexpr size_t kScriptBandReach = 3;
constexpr size_t kMostLinesSearched = 64;

// A band holding a line set in a script's type that was drawn among the
// runs of a line of a neighbouring band, and text of another column beside
// that line, is one band with it (and the bands between). Where the lines
// of two columns stand at other heights, the bands (lines sharing height,
// in top order) may set a formula's line and its scripts apart, each with
// a line of the other column, and the scripts were read with that line,
// the formula losing them. Within one column the pieces of a display keep
// their bands.
void joinBandsOfScripts(std::vector<std::vector<Line*>>& bands) {
    auto ownerIn = [](const std::vector<Line*>& band, const Line* q) -> const Line* {
        if (band.size() > kMostLinesSearched) return nullptr;
        for (const Line* line : band)
            if (WzDocxRunTextLine::IsSmallPieceDrawnAmong(line, q)) return line;
        return nullptr;
    };
    // Some other line of the band stands wholly left or right of `owner`.
    auto besideOwner = [](const std::vector<Line*>& band, const Line* q, const Line* owner) {
        const WzRect o = owner->lineFrame;
        for (const Line* line : band) {
            if (line == q) continue;
            const WzRect r = line->lineFrame;
            if (WzRectGetMaxX(r) < WzRectGetMinX(o) || WzRectGetMinX(r) > WzRectGetMaxX(o)) return true;
        }
        return false;
    };
    // joinsNext[b]: band b + 1 is one band with band b.
    std::vector<bool> joinsNext(bands.size(), false);
    for (size_t b = 0; b < bands.size(); ++b) {
        if (bands[b].size() > kMostLinesSearched) continue;
        for (const Line* q : bands[b]) {
            if (ownerIn(bands[b], q) != nullptr) continue;
            for (size_t d = 1; d <= kScriptBandReach; ++d) {
                const Line* owner = d <= b ? ownerIn(bands[b - d], q) : nullptr;
                size_t other = b - d;
                if (owner == nullptr && b + d < bands.size()) {
                    owner = ownerIn(bands[b + d], q);
                    other = b + d;
                }
                if (owner == nullptr) continue;
                if (besideOwner(bands[b], q, owner))
                    for (size_t j = std::min(b, other); j < std::max(b, other); ++j) joinsNext[j] = true;
                break;
            }
        }
    }
    std::vector<std::vector<Line*>> joined;
    for (size_t b = 0; b < bands.size(); ++b) {
        if (b == 0 || !joinsNext[b - 1]) joined.emplace_back();
        joined.back().insert(joined.back().end(), bands[b].begin(), bands[b].end());
    }
    bands.swap(joined);
}

}  // namespace

WzDocxPageSection::WzDocxPageSection() : WzDocxPageSection(WzDocxUtilities::defaultSectPropertyHiden()) {}

WzDocxPageSection::WzDocxPageSection(const WzDocx_SectPr& sectProperty)
    : columGroupArray(new WzArray()),
      page(nullptr),
      sectProperty(sectProperty),
      sectionArea(WzDocx_SectionArea_Page),
      isDocumentFirstPage(false),
      isDocumentLastPage(false),
      isPageHeadSection(false),
      isPageFootSection(false),
      sectionFrame(WzRectZero),
      columGroupFrame(WzRectZero),
      columParagraphArray(new WzArray()),
      previousSection(nullptr),
      headBlankParagraphArray(new WzArray()),
      insertTableArray(new WzArray()),
      footBlankHeight(0),
      tableArray(new WzArray()),
      xmlObjectArray(nullptr) {}

WzDocxPageSection::~WzDocxPageSection() {
    columGroupArray->release();
    columParagraphArray->release();
    headBlankParagraphArray->release();
    insertTableArray->release();
    tableArray->release();
    if (previousSection != nullptr) previousSection->release();
    if (xmlObjectArray != nullptr) xmlObjectArray->release();
}

WzDocxPageSection* WzDocxPageSection::copy() {
    WzDocxPageSection* section = new WzDocxPageSection(sectProperty);
    section->page = page;
    section->sectionArea = sectionArea;
    section->isDocumentFirstPage = isDocumentFirstPage;
    section->isDocumentLastPage = isDocumentLastPage;
    section->isPageHeadSection = isPageHeadSection;
    section->isPageFootSection = isPageFootSection;
    section->isTableHead = isTableHead;
    section->sectionFrame = sectionFrame;
    section->columGroupFrame = columGroupFrame;
    section->footBlankHeight = footBlankHeight;
    if (previousSection != nullptr) section->previousSection = previousSection->retain();
    section->tableArray->release();
    section->tableArray = tableArray->retain();
    if (xmlObjectArray != nullptr) section->xmlObjectArray = xmlObjectArray->retain();
    section->columParagraphArray->addObjectsFromArray(columParagraphArray);
    section->headBlankParagraphArray->addObjectsFromArray(headBlankParagraphArray);
    section->insertTableArray->addObjectsFromArray(insertTableArray);
    section->setColumGroupArray(columGroupArray);
    return section;
}

WzDocxPageSection* WzDocxPageSection::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxPageSection::idClassName() { return typeid(WzDocxPageSection*).name(); }

const char* WzDocxPageSection::className() { return "WzDocxPageSection"; }


WzArray* WzDocxPageSection::CreateLineArrayMerged(WzArray* lines, bool, WzDocxPage*) {
    WzArray* result = new WzArray();
    if (lines == nullptr || lines->count == 0) return result;
    // Each band is a prefix of what is left in top order, so one sort serves
    // every band.
    WzArray* byTop = WzDocxRunTextLine::SortRunTextLineArrayByTopY(lines);
    std::vector<std::vector<Line*>> bands;
    for (int64_t start = 0; start < byTop->count;) {
        int64_t end = WzDocxRunTextLine::IntersectBandEndY(byTop, start);
        bands.emplace_back();
        for (int64_t i = start; i < end; ++i) bands.back().push_back(lineAt(byTop, i));
        start = end;
    }
    joinBandsOfScripts(bands);
    for (std::vector<Line*>& band : bands) {
        sortByBase(band);
        WzArray* group = new WzArray();
        if (band.size() > 1) {
            WzArray* bandArray = newArrayOf(band);
            WzArray* parts = WzDocxRunTextLine::SplitRunTextLineArrayContinuous(bandArray);
            bandArray->release();
            WzArray* partsByIndex = WzDocxRunTextLine::SortRunTextLineArrayByIndex(parts);
            parts->release();
            std::vector<Line*> remaining;
            for (int64_t i = 0; i < partsByIndex->count; ++i) remaining.push_back(lineAt(partsByIndex, i));
            while (!remaining.empty()) {
                std::vector<size_t> chain = WzDocxRunTextLine::ChainPositions(remaining);
                std::vector<Line*> chainLines;
                for (size_t p : chain) chainLines.push_back(remaining[p]);
                eraseMarked(remaining, chain);
                sortByBase(chainLines);
                mergeChainInto(chainLines, group);
            }
            partsByIndex->release();
        } else {
            group->addObject(band[0]);
        }
        // A row of leader dots drawn apart from its entry (every row of dots
        // first, then the entries) is read with its entry, before the
        // gutters between columns are looked for.
        WzArray* joined = WzDocxRunTextLine::JoinLeadersToTheirEntries(group);
        group->release();
        WzArray* ordered = WzDocxRunTextLine::SortRunTextLineArrayByBaseY(joined);
        joined->release();
        result->addObject(ordered);
        ordered->release();
    }
    byTop->release();
    return result;
}

WzArray* WzDocxPageSection::MergeRunTextLineWithColumGroupArray(WzArray* columns) {
    WzArray* result = new WzArray();
    if (columns == nullptr) return result;
    for (int64_t c = 0; c < columns->count; ++c) {
        // Text drawn apart from the text beside it on its row, a little
        // higher or lower, is part of its line (the columns are found).
        WzArray* column = WzDocxRunTextLine::JoinLinesBesideOnOneRow(static_cast<WzArray*>(columns->objects[c]));
        const size_t count = static_cast<size_t>(column->count);
        // Positions in the column: the remaining ones in column order and
        // by base line; both keep their order as lines leave.
        std::vector<size_t> byBase(count);
        for (size_t i = 0; i < count; ++i) byBase[i] = i;
        std::stable_sort(byBase.begin(), byBase.end(), [column](size_t a, size_t b) {
            return baseKey(lineAt(column, static_cast<int64_t>(a))) < baseKey(lineAt(column, static_cast<int64_t>(b)));
        });
        std::vector<Line*> merged;
        // Every time the tallest remaining line with the lines that read as
        // one line with it, else the tallest alone: a tallest line left in
        // place would be tried again and again while the lines above it
        // were taken alone, never tried with one another.
        while (!byBase.empty()) {
            std::vector<Line*> lines;
            for (size_t p : byBase) lines.push_back(lineAt(column, static_cast<int64_t>(p)));
            std::vector<size_t> positions = WzDocxRunTextLine::As1LinePositions(lines);
            if (positions.size() >= 2) {
                WzArray* together = new WzArray();
                for (size_t p : positions) together->addObject(lines[p]);
                WzDocxRunTextLine::SetupShiftedRunTextLineArray(together);
                merged.push_back(WzDocxRunTextLine::MergeRunTextLineArray(together));
                together->release();
            } else {
                merged.push_back(lines[positions[0]]->retain());
            }
            eraseMarked(byBase, positions);
        }
        sortByBase(merged);
        WzArray* newColumn = newArrayOf(merged);
        for (Line* line : merged) line->release();
        result->addObject(newColumn);
        newColumn->release();
        column->release();
    }
    return result;
}
