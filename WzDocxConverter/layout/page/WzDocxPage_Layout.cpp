// The page layout driver: the page's text runs become lines, the lines
// groups of merged lines, the groups bands that share one column layout;
// the bands set the page margins and each becomes a page section.
//
// Overprinted runs are found through 2-point cells sorted by row and text, and
// lines are cut from one stable sort by base line: each line is a prefix of
// what is left of it.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "WzArray.h"
#include "WzDocxAccentComposer.h"
#include "WzDocxManager.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextColum.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxTable.h"
#include "WzPDFOptions.h"
#include "WzString.h"

namespace {

WzDocxRunText* runAt(WzArray* runs, int64_t index) { return static_cast<WzDocxRunText*>(runs->objects[index]); }

float sortKey(float value) { return std::isfinite(value) ? value : std::numeric_limits<float>::infinity(); }

// A 2-point cell of a coordinate; values too large for the index share the
// outermost cell.
int64_t cellOf(float value) {
    double cell = std::floor(static_cast<double>(value) / 2);
    const double limit = 4.0e18;
    return static_cast<int64_t>(std::max(-limit, std::min(limit, cell)));
}

// The largest share of the page's width (height) a side (top or bottom)
// margin may take.
constexpr float kLargestMarginShare = 0.25f;

// A run's 2-point cell and a hash of its text, ordered by row, then text,
// then column, then run.
struct CellEntry {
    int64_t row;
    size_t text;
    int64_t column;
    int64_t index;
    bool operator<(const CellEntry& other) const {
        if (row != other.row) return row < other.row;
        if (text != other.text) return text < other.text;
        if (column != other.column) return column < other.column;
        return index < other.index;
    }
};

size_t textHash(const WzString* text) {
    return text ? std::hash<std::string_view>()(std::string_view(text->UTF8String(), static_cast<size_t>(text->byteLength())))
                : 0;
}

bool usesDocxOption(bool WzPDFOptions_Docx::*flag) {
    const WzPDFOptions* options = WzDocxManager::SharedInstance()->options;
    return options != nullptr && options->docxOptions != nullptr && options->docxOptions->*flag;
}

}  // namespace

float WzDocxPage::PageMarginStepValue(float value) {
    if (value < 35.75f) return std::ceil(value);
    if (value < 71.75f) return 36;
    if (value < 143.75f) return 72;
    return 144;
}

WzDocx_PgMar WzDocxPage::bestPgMarWithMaxPGMar(WzDocx_PgMar maxMar) {
    WzDocx_PgMar mar{};
    mar.top = PageMarginStepValue(maxMar.top);
    mar.right = PageMarginStepValue(maxMar.right);
    mar.bottom = PageMarginStepValue(maxMar.bottom);
    mar.left = PageMarginStepValue(maxMar.left);
    float sides = std::min(mar.left, mar.right);
    if (sides > 35.75f) mar.left = mar.right = sides;
    float ends = std::min(mar.top, mar.bottom);
    if (ends > 71.75f) mar.top = mar.bottom = ends;
    if (mar.top > maxMar.top) mar.top = maxMar.top;
    if (mar.left > maxMar.left) {
        mar.left = maxMar.left;
        if (mar.right > maxMar.left) mar.right = maxMar.left;
    }
    if (mar.right > maxMar.right) {
        mar.right = maxMar.right;
        if (mar.left > maxMar.right) mar.left = maxMar.right;
    }
    if (mar.bottom > maxMar.bottom) mar.bottom = maxMar.bottom;
    mar.header = mar.top >= 36 ? 35.4f : 0;
    mar.footer = mar.bottom >= 36 ? 35.4f : 0;
    return mar;
}

WzDocx_PgMar WzDocxPage::PageMarginsForContent(const std::vector<WzRect>& bandFrames, float textBottom,
                                               const std::vector<WzRect>& tableBounds, WzSize pageSize) {
    const float width = pageSize.width, height = pageSize.height;
    // Margins never take more than a small part of the page: on a page not
    // much larger than the usual margins (an icon of an inch) they would
    // leave no room for what it shows.
    const float sideLimit = std::max(0.0f, width * kLargestMarginShare);
    const float endLimit = std::max(0.0f, height * kLargestMarginShare);
    if (bandFrames.empty() && tableBounds.empty()) {
        WzDocx_PgMar mar{};
        mar.right = mar.left = std::min(72.0f, sideLimit);
        mar.top = mar.bottom = mar.header = mar.footer = std::min(72.0f, endLimit);
        return mar;
    }
    WzDocx_PgMar maxMar{};
    if (bandFrames.empty()) {
        maxMar.top = maxMar.right = maxMar.bottom = maxMar.left = 72;
    } else {
        maxMar.top = maxMar.left = maxMar.right = 999999;
        for (const WzRect& frame : bandFrames) {
            maxMar.top = std::min(maxMar.top, std::max(frame.origin.y - 5, 0.0f));
            maxMar.left = std::min(maxMar.left, std::max(frame.origin.x, 0.0f));
            maxMar.right = std::min(maxMar.right, std::max(width - frame.origin.x - frame.size.width - 1, 0.0f));
        }
        maxMar.bottom = std::min(999999.0f, std::max(height - textBottom - 1, 0.0f));
    }
    for (const WzRect& bounds : tableBounds) {
        WzRect r = WzRectInset(bounds, 0, -1);
        maxMar.top = std::min(maxMar.top, std::max(r.origin.y - 5, 0.0f));
        maxMar.bottom = std::min(maxMar.bottom, std::max(height - r.origin.y - r.size.height, 0.0f));
        maxMar.left = std::min(maxMar.left, std::max(r.origin.x, 36.0f));
        maxMar.right = std::min(maxMar.right, std::max(width - r.origin.x - r.size.width, 36.0f));
    }
    maxMar.left = std::min(maxMar.left, sideLimit);
    maxMar.right = std::min(maxMar.right, sideLimit);
    maxMar.top = std::min(maxMar.top, endLimit);
    maxMar.bottom = std::min(maxMar.bottom, endLimit);
    return bestPgMarWithMaxPGMar(maxMar);
}

WzArray* WzDocxPage::FindDuplicateRunTextsToRemove(WzArray* runs, bool boldSurvivor) {
    WzArray* removed = new WzArray();
    if (runs == nullptr || runs->count == 0) return removed;
    const int64_t count = runs->count;
    // A duplicate lies within 1.5 across and 1 up or down, so in one of the
    // three neighbouring cells of the rows above, at and below a run's, and
    // has the run's text: the cells sorted by row, text and column put those
    // three side by side. (Lines under a point apart put dozens of runs in a
    // row of cells; their texts tell the few that may be copies.)
    std::vector<CellEntry> cells;
    cells.reserve(static_cast<size_t>(count));
    std::vector<size_t> hashes(static_cast<size_t>(count), 0);
    for (int64_t i = 0; i < count; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        if (!std::isfinite(run->ctmInfo.xLeft) || !std::isfinite(run->yBase())) continue;  // duplicates nothing
        hashes[static_cast<size_t>(i)] = textHash(run->text);
        cells.push_back({cellOf(run->yBase()), hashes[static_cast<size_t>(i)], cellOf(run->ctmInfo.xLeft), i});
    }
    std::sort(cells.begin(), cells.end());
    // Each row's stretch of the cells, found by the row alone (a page has
    // far fewer rows than runs) and then by text and column inside the
    // stretch.
    std::vector<int64_t> rows;
    std::vector<size_t> rowStarts;
    for (size_t k = 0; k < cells.size(); ++k) {
        if (k == 0 || cells[k].row != cells[k - 1].row) {
            rows.push_back(cells[k].row);
            rowStarts.push_back(k);
        }
    }
    rowStarts.push_back(cells.size());
    std::vector<bool> taken(static_cast<size_t>(count), false);
    std::vector<int64_t> group;
    for (int64_t i = 0; i < count; ++i) {
        if (taken[static_cast<size_t>(i)]) continue;
        taken[static_cast<size_t>(i)] = true;
        WzDocxRunText* first = runAt(runs, i);
        group.assign(1, i);
        if (std::isfinite(first->ctmInfo.xLeft) && std::isfinite(first->yBase())) {
            int64_t cx = cellOf(first->ctmInfo.xLeft), cy = cellOf(first->yBase());
            const size_t text = hashes[static_cast<size_t>(i)];
            // The rows above, at and below follow one another in `rows`.
            auto row = std::lower_bound(rows.begin(), rows.end(), cy - 1);
            for (int64_t dy = -1; dy <= 1; ++dy) {
                while (row != rows.end() && *row < cy + dy) ++row;
                if (row == rows.end() || *row != cy + dy) continue;
                const size_t r = static_cast<size_t>(row - rows.begin());
                const auto end = cells.begin() + static_cast<std::ptrdiff_t>(rowStarts[r + 1]);
                const auto from = std::lower_bound(cells.begin() + static_cast<std::ptrdiff_t>(rowStarts[r]), end, text,
                                                   [cx](const CellEntry& e, size_t key) {
                                                       return e.text != key ? e.text < key : e.column < cx - 1;
                                                   });
                for (auto at = from; at != end && at->text == text && at->column <= cx + 1; ++at) {
                    const int64_t j = at->index;
                    if (j > i && !taken[static_cast<size_t>(j)] && first->isDuplicateRunText(runAt(runs, j)))
                        group.push_back(j);
                }
            }
            std::sort(group.begin() + 1, group.end());
        }
        for (size_t k = 1; k < group.size(); ++k) taken[static_cast<size_t>(group[k])] = true;
        // Copies folded while the page was read count as the runs they
        // stand for.
        int64_t copies = 0;
        for (int64_t k : group) copies += runAt(runs, k)->copiesDrawn;
        if (copies < 2) continue;
        // Overprinted text is drawn bold; the last copy stays.
        if (boldSurvivor) runAt(runs, group.back())->rProperty.bold = true;
        for (size_t k = 0; k + 1 < group.size(); ++k) removed->addObject(runAt(runs, group[k]));
    }
    return removed;
}

void WzDocxPage::MarkBlanksBehind(WzArray* runs, WzArray* blanks) {
    if (runs == nullptr || blanks == nullptr || blanks->count == 0) return;
    std::unordered_map<int64_t, WzDocxRunText*> byScan;
    for (int64_t i = 0; i < runs->count; ++i) {
        WzDocxRunText* run = runAt(runs, i);
        byScan[static_cast<int64_t>(run->pdfScanIndex) + run->pdfScanIndexCount] = run;
    }
    for (int64_t i = 0; i < blanks->count; ++i) {
        auto found = byScan.find(runAt(blanks, i)->pdfScanIndex);
        if (found != byScan.end() && !found->second->isBankSpaceRunText()) found->second->blankBehind = true;
    }
}

WzArray* WzDocxPage::CollectRunTextLines(WzArray* runs, bool removeBlankRuns, WzArray* blankRuns) {
    WzArray* lines = new WzArray();
    if (runs == nullptr || runs->count == 0) return lines;
    std::vector<WzDocxRunText*> sorted;
    for (int64_t i = 0; i < runs->count; ++i) sorted.push_back(runAt(runs, i));
    std::stable_sort(sorted.begin(), sorted.end(), [](WzDocxRunText* a, WzDocxRunText* b) {
        return sortKey(a->yBase()) < sortKey(b->yBase());
    });
    // Runs within 1 of the first one's base line make a prefix of the
    // sorted rest; a base line that is not a number stands alone.
    for (size_t start = 0; start < sorted.size();) {
        size_t end = start + 1;
        while (end < sorted.size() && std::fabs(sorted[end]->yBase() - sorted[start]->yBase()) < 1.0f) ++end;
        WzArray* same = new WzArray();
        for (size_t i = start; i < end; ++i) same->addObject(sorted[i]);
        start = end;
        if (WzDocxRunTextLine::IsBankSpaceRunTextArray(same)) {
            if (blankRuns != nullptr) blankRuns->addObjectsFromArray(same);
            same->release();
            continue;
        }
        if (removeBlankRuns) {
            WzArray* blanks = WzDocxRunTextLine::FindBankSpaceRunTextArray(same);
            MarkBlanksBehind(same, blanks);
            if (blankRuns != nullptr) blankRuns->addObjectsFromArray(blanks);
            same->removeObjectsInArray(blanks);
            blanks->release();
        }
        if (same->count > 0) {
            WzDocxRunTextLine* line = new WzDocxRunTextLine();
            line->addRunTextArray(same);
            lines->addObject(line);
            line->release();
        }
        same->release();
    }
    return lines;
}

bool WzDocxPage::_beginsTextBeside(WzArray* capitals, WzArray* lines) {
    // An initial begins the text that stands right beside it; a big letter
    // whose band holds nothing within an em to its right (an index's letter
    // heading beside the next column) is a heading, not an initial.
    if (capitals == nullptr || capitals->count == 0) return false;
    WzDocxRunText* first = runAt(capitals, 0);
    const float right = first->ctmInfo.xRight, reach = std::max(first->rProperty.sz, 1.0f);
    for (int64_t l = 0; l < lines->count; ++l) {
        WzArray* runs = static_cast<WzDocxRunTextLine*>(lines->objects[l])->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r) {
            WzDocxRunText* run = runAt(runs, r);
            if (capitals->indexOfObject(run) >= 0) continue;
            const float gap = run->ctmInfo.xLeft - right;
            if (gap > -1 && gap <= reach) return true;
        }
    }
    return false;
}

bool WzDocxPage::_takeDropCapitals(WzArray* lines) {
    // Each band is a prefix of what is left in top order.
    WzArray* byTop = WzDocxRunTextLine::SortRunTextLineArrayByTopY(lines);
    bool found = false;
    for (int64_t start = 0; start < byTop->count;) {
        int64_t end = WzDocxRunTextLine::IntersectBandEndY(byTop, start);
        WzArray* band = new WzArray();
        for (int64_t i = start; i < end; ++i) band->addObject(byTop->objects[i]);
        start = end;
        WzArray* byBase = WzDocxRunTextLine::SortRunTextLineArrayByBaseY(band);
        band->release();
        WzArray* capitals = WzDocxRunTextLine::FindFirstBigFontRunTextLine(byBase);
        if (capitals != nullptr && !_beginsTextBeside(capitals, byBase)) {
            capitals->release();
            capitals = nullptr;
        }
        for (int64_t c = 0; capitals != nullptr && c < capitals->count; ++c) {
            WzDocxRunText* capital = runAt(capitals, c);
            for (int64_t l = 0; l < byBase->count; ++l) {
                auto* line = static_cast<WzDocxRunTextLine*>(byBase->objects[l]);
                if (line->runTextArray->indexOfObject(capital) < 0) continue;
                line->runTextArray->removeObject(capital);
                line->processRunTextArray();
            }
            WzArray* alone = new WzArray();
            alone->addObject(capital);
            if (WzDocxRunTextBox* box = NewTextBoxWithRunTextArray(alone, this)) {
                textBoxArray->addObject(box);
                box->release();
            }
            alone->release();
            found = true;
        }
        if (capitals != nullptr) capitals->release();
        byBase->release();
    }
    byTop->release();
    // A line whose only run became a text box has nothing left to lay out.
    for (int64_t i = lines->count - 1; i >= 0; --i)
        if (static_cast<WzDocxRunTextLine*>(lines->objects[i])->runTextArray->count == 0)
            lines->removeObjectAtIndex(static_cast<long>(i));
    return found;
}

void WzDocxPage::takeAccentsIntoLetters(bool displaysApart) {
    // A reader's serif face sets a combining mark over a Greek letter beside
    // it; within a display, where each glyph string stands where the page
    // draws it, the accent stays a glyph of its own over its letter, and a
    // wide accent drawn by its outline stays over all of its letters.
    WzDocxAccentComposer::KeepsApart apart = nullptr;
    if (displaysApart && !displayStrips.empty())
        apart = [this](const WzDocxRunText* accent, const WzDocxRunText* letter) {
            return (accent->rProperty.drawnAccent || WzDocxAccentComposer::IsGreekLetter(letter->text->UTF8String())) &&
                   inDisplayStrip(accent);
        };
    WzArray* accents = WzDocxAccentComposer::TakeAccentsIntoLetters(runTextArray, apart);
    runTextArray->removeObjectsInArray(accents);
    accents->release();
}

void WzDocxPage::createPageWithColumn() {
    takeAccentsIntoLetters();
    // Overprinted runs.
    WzArray* duplicates = FindDuplicateRunTextsToRemove(runTextArray);
    runTextArray->removeObjectsInArray(duplicates);
    duplicates->release();
    updateAllPDFScanIndex();

    // Lines by base line; blank runs leave the text.
    WzArray* blankRuns = new WzArray();
    WzArray* lines = CollectRunTextLines(runTextArray, usesDocxOption(&WzPDFOptions_Docx::removeBlankSpaceRuns), blankRuns);
    runTextArray->removeObjectsInArray(blankRuns);
    blankRuns->release();
    updateAllPDFScanIndex();
    for (int64_t i = 0; i < lines->count; ++i) static_cast<WzDocxRunTextLine*>(lines->objects[i])->processRunTextArray();
    // A low opening quote stands in its word's line, not under it.
    WzDocxRunTextLine::TakeLowQuotesIntoLines(lines);
    if (_takeDropCapitals(lines)) {
        WzArray* byTop = WzDocxRunTextLine::SortRunTextLineArrayByTopY(lines);
        lines->release();
        lines = byTop;
    }

    // Groups of merged lines, bands, and their columns; a column goes on
    // down through the bands under it that keep to the columns, and a
    // table's head is read across like the rows under it.
    WzArray* groups = WzDocxPageSection::CreateLineArrayMerged(lines, true, this);
    lines->release();
    WzArray* blocks = new WzArray();
    for (int64_t i = 0; i < groups->count; ++i) {
        WzDocxRunTextColum* block = WzDocxRunTextColum::CreateRunTextColum(static_cast<WzArray*>(groups->objects[i]), true);
        blocks->addObject(block);
        block->release();
    }
    groups->release();
    WzArray* found = WzDocxRunTextColum::CreateBandArray(blocks);
    blocks->release();
    WzArray* merged = WzDocxRunTextColum::MergeBandArray(found);
    found->release();
    WzArray* joined = WzDocxRunTextColum::JoinColumnsAcrossBands(merged);
    merged->release();
    WzArray* bands = WzDocxRunTextColum::ReadTableHeadsAcross(joined);
    joined->release();

    // Margins and the page border: the text's bands and the tables' bounds,
    // so that a table wider or higher than the text still fits between them.
    std::vector<WzRect> bandFrames;
    for (int64_t i = 0; i < bands->count; ++i)
        bandFrames.push_back(static_cast<WzDocxRunTextColum*>(bands->objects[i])->columGroupFrame);
    WzDocxRunText* lowest = WzDocxRunText::FindBottomAfterRunText(runTextArray);
    const float textBottom = lowest != nullptr ? lowest->doubleBottomLine() : 0;
    const float width = sectProperty.pgSz.width, height = sectProperty.pgSz.height;
    std::vector<WzRect> tableBounds;
    for (int64_t i = 0; i < tableArray->count; ++i)
        if (auto* table = dynamic_cast<WzDocxTable*>(tableArray->objects[i])) tableBounds.push_back(table->bounds);
    WzDocx_PgMar mar = PageMarginsForContent(bandFrames, textBottom, tableBounds, {width, height});
    sectProperty.pgMar = mar;
    // The border's spaces are measured from the page edge (written so), so
    // the margins do not move it.
    if (pageBordersKind > 0) {
        sectProperty.pgBordersKind = pageBordersKind;
        sectProperty.pgBorders = pageBorders;
    }
    // The margins frame the layout; the page is written so that its text may
    // run on below them rather than spill onto a page of its own.  Not on a
    // page with a border: LibreOffice draws the border inside the margins
    // whatever its offset, and the bottom rule would drop to the page edge.
    sectProperty.flowFillsBottom = pageBordersKind <= 0;

    // One section per band.
    pageSectionArray->release();
    pageSectionArray = new WzArray();
    const int64_t m = bands->count;
    WzDocxPageSection* previous = nullptr;
    for (int64_t i = 0; i < m; ++i) {
        auto* band = static_cast<WzDocxRunTextColum*>(bands->objects[i]);
        WzDocxPageSection* section = new WzDocxPageSection(sectProperty);
        float top = previous == nullptr ? mar.top : previous->sectionFrame.origin.y + previous->sectionFrame.size.height;
        float bottom = i == m - 1 ? height - mar.bottom : band->columGroupFrame.origin.y + band->columGroupFrame.size.height;
        section->sectionFrame = {{mar.left, top}, {width - mar.left - mar.right, bottom - top}};
        section->columGroupFrame = band->columGroupFrame;
        section->sectionArea = WzDocx_SectionArea_Page;
        section->page = this;
        if (previous != nullptr) section->previousSection = previous->retain();
        section->isPageHeadSection = i == 0;
        section->isPageFootSection = i == m - 1;
        section->isTableHead = band->readsAsTableHead;
        section->isDocumentFirstPage = isDocumentFirstPage;
        section->isDocumentLastPage = isDocumentLastPage;
        section->setColumGroupArray(band->columGroupArray);
        section->optimizeParagraphs();
        pageSectionArray->addObject(section);
        section->release();
        previous = section;
    }
    bands->release();
}
