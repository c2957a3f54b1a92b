/*
 * Gathers the text lines of a row's cells, groups them into bands by base line, and decides
 * whether the row reads better band by band than cell by cell. The constructor collects lines
 * through LinesOfCell and sorts them by base line. bands, standAsRows and write all read that
 * list, and all three stop at once when a cell has set usable_ false. Lines point at run groups
 * inside the cells' paragraphs without retaining them, and row_ is not retained either.
 */
#include "WzDocxTableRowLines.h"

#include <algorithm>
#include <cmath>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunTab.h"
#include "WzDocxRunText.h"
#include "WzDocxTableCell.h"
#include "WzDocxTableRow.h"
#include "WzPDFFontUtilities.h"
#include "WzString.h"
#include "WzTextFileWriter.h"

namespace {

// Two lines share a base line within this share of the lower one's height.
constexpr float kBaseLineShare = 0.3f;

// Lines of two cells side by side on fewer base lines than this are read
// cell by cell: a heading wrapped over two lines beside another is no pair
// of rows.
constexpr int kLeastRows = 3;
// A line holding fewer characters than this is no line of wrapped text.
constexpr int64_t kWrappedLineCharacters = 6;

WzDocxTableCell* cellAt(WzArray* cells, int64_t i) { return static_cast<WzDocxTableCell*>(cells->objects[i]); }

// Builds a string from the run's ASCII font name only to ask the font utilities whether it is
// fixed-width, then releases it.
bool IsFixedPitch(WzDocxRunText* run) {
    WzString* name = WzString::InitWithChars(run->rProperty.ascii.c_str());
    const bool fixed = WzPDFFontUtilities::isFixedWidthFontName(name);
    name->release();
    return fixed;
}

// Counts UTF-8 code points by skipping continuation bytes, leaving out spaces. Example: "ab é" is
// five bytes and counts 3.
int64_t CodePoints(WzString* text) {
    if (text == nullptr) return 0;
    int64_t n = 0;
    const char* bytes = text->UTF8String();
    for (const char* p = bytes; p != nullptr && *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80 && *p != ' ') ++n;
    return n;
}

}  // namespace

WzDocxTableRowLines::WzDocxTableRowLines(WzDocxTableRow* row) : row_(row) {
    if (row == nullptr || row->tableCellArray == nullptr) {
        usable_ = false;
        return;
    }
    // Stops at the first cell merged over rows or holding anything but text lines; from then on
    // every later step sees usable_ false.
    for (int64_t c = 0; c < row->tableCellArray->count && usable_; ++c) {
        WzDocxTableCell* cell = cellAt(row->tableCellArray, c);
        usable_ = cell->displayTableCell() == nullptr && LinesOfCell(cell, c, &lines_);
    }
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.yBase < b.yBase; });
}

bool WzDocxTableRowLines::LinesOfCell(WzDocxTableCell* cell, int64_t index, std::vector<Line>* out) {
    if (cell == nullptr || out == nullptr || (cell->childTableArray != nullptr && cell->childTableArray->count > 0))
        return false;
    WzArray* sections = cell->pageSectionArray;
    for (int64_t s = 0; sections != nullptr && s < sections->count; ++s) {
        auto* section = WzCast<WzDocxPageSection>(sections->objectAtIndex(static_cast<int>(s)));
        WzArray* objects = section != nullptr ? section->xmlObjectArray : nullptr;
        for (int64_t o = 0; objects != nullptr && o < objects->count; ++o) {
            auto* paragraph = WzCast<WzDocxParagraph>(objects->objectAtIndex(static_cast<int>(o)));
            if (paragraph == nullptr) return false;
            for (int64_t g = 0; paragraph->writeRunArray != nullptr && g < paragraph->writeRunArray->count; ++g) {
                auto* group = WzCast<WzArray>(paragraph->writeRunArray->objectAtIndex(static_cast<int>(g)));
                // Each run group of a paragraph becomes one line. fixedPitch starts true, so a
                // line is fixed-pitch only when all its text runs are.
                Line line{index, group, 0, 0, 0, 0, 0, 0, 0, true};
                bool text = false;
                for (int64_t r = 0; group != nullptr && r < group->count; ++r) {
                    WzObject* object = group->objectAtIndex(static_cast<int>(r));
                    if (auto* run = WzCast<WzDocxRunText>(object)) {
                        if (run->isBankSpaceRunText()) continue;
                        const WzRect frame = run->ctmInfo.frame;
                        // The first text run sets every edge and later runs widen them, so the
                        // line takes the greatest base line and the outer edges of its runs.
                        line.yBase = text ? std::max(line.yBase, run->yBase()) : run->yBase();
                        line.left = text ? std::min(line.left, run->ctmInfo.xLeft) : run->ctmInfo.xLeft;
                        line.right = text ? std::max(line.right, run->ctmInfo.xRight) : run->ctmInfo.xRight;
                        line.top = text ? std::min(line.top, WzRectGetMinY(frame)) : WzRectGetMinY(frame);
                        line.bottom = text ? std::max(line.bottom, WzRectGetMaxY(frame)) : WzRectGetMaxY(frame);
                        line.height = std::max(line.height, frame.size.height);
                        line.characters += CodePoints(run->text);
                        line.fixedPitch = line.fixedPitch && IsFixedPitch(run);
                        text = true;
                    } else if (WzCast<WzDocxRunTab>(object) == nullptr) {
                        return false;
                    }
                }
                // Groups with only blank or tab runs, no height or a non-finite base line are
                // skipped rather than failing the cell.
                if (!text || !(line.height > 0) || !std::isfinite(line.yBase)) continue;
                out->push_back(line);
            }
        }
    }
    return true;
}

std::vector<std::vector<const WzDocxTableRowLines::Line*>> WzDocxTableRowLines::bands() const {
    std::vector<std::vector<const Line*>> out;
    if (!usable_) return out;
    const int64_t cells = row_->tableCellArray->count;
    const Line* first = nullptr;  // the band's first line
    for (const Line& line : lines_) {
        // A band is measured from its first line, not the latest, so drifting base lines cannot
        // chain into one band. Example: first yBase 100 and height 10 allow 3 more; a line at 102
        // joins, one at 104 opens a new band.
        if (first == nullptr ||
            line.yBase - first->yBase > kBaseLineShare * std::min(line.height, first->height)) {
            out.emplace_back(static_cast<size_t>(cells), nullptr);
            first = &line;
        }
        const Line*& slot = out.back()[static_cast<size_t>(line.cell)];
        // Two lines of one cell in one band cannot be lined up, so no bands are returned at all,
        // and standAsRows then finds no pair.
        if (slot != nullptr) return {};  // two lines of one cell on one base line
        slot = &line;
    }
    return out;
}

bool WzDocxTableRowLines::standAsRows() const {
    if (!usable_ || row_->tableCellArray->count < 2) return false;
    const auto all = bands();
    // Two cells with lines side by side on kLeastRows base lines or more.
    const size_t cells = static_cast<size_t>(row_->tableCellArray->count);
    bool rows = false;
    for (size_t a = 0; a < cells && !rows; ++a) {
        for (size_t b = a + 1; b < cells && !rows; ++b) {
            int together = 0;
            for (const auto& band : all)
                if (band[a] != nullptr && band[b] != nullptr) ++together;
            // One pair of cells with lines together on at least three bands is enough.
            rows = together >= kLeastRows;
        }
    }
    if (!rows) return false;
    bool wrappedCell = false, stackedCell = false, proseCell = false;
    for (int64_t c = 0; c < row_->tableCellArray->count; ++c) {
        std::vector<const Line*> own;
        for (const Line& line : lines_)
            if (line.cell == c) own.push_back(&line);
        if (own.size() < 2) continue;
        float widest = 0, height = 0;
        for (const Line* line : own) {
            widest = std::max(widest, line->right - line->left);
            height = std::max(height, line->height);
        }
        // A line counts as about full width within the larger of 10% of the widest line or two
        // line heights. Example: widest 200 and height 12 give slack 24, so lines of 176 or more
        // qualify.
        const float slack = std::max(0.1f * widest, 2 * height);
        proseCell = proseCell || !std::all_of(own.begin(), own.end(), [](const Line* line) { return line->fixedPitch; });
        bool wrapped = true, stacked = true;
        // The last line is left out of the wrap test, since wrapped text may end short.
        for (size_t i = 0; i + 1 < own.size() && wrapped; ++i)
            wrapped = own[i]->characters >= kWrappedLineCharacters && own[i]->right - own[i]->left >= widest - slack;
        for (const Line* line : own) stacked = stacked && line->characters < kWrappedLineCharacters;
        wrappedCell = wrappedCell || wrapped;
        stackedCell = stackedCell || stacked;
    }
    // Example: a cell of short values beside a wrapped description stands as rows. Two wrapped
    // cells do not, and neither do multi-line cells that are all fixed-pitch.
    return proseCell && (!wrappedCell || stackedCell);
}

void WzDocxTableRowLines::write(WzTextFileWriter* writer) const {
    if (writer == nullptr) return;
    WzArray* cells = row_->tableCellArray;
    for (const auto& band : bands()) {
        writer->writeCharacters("\n");
        for (int64_t c = 0; c < cells->count; ++c) {
            WzDocxTableCell* cell = cellAt(cells, c);
            // A tab goes before every cell whose grid column is past the first, and every cell
            // gets a blank even when empty, so the columns keep their places in each band.
            if (cell->columnIndex.location > 0) writer->writeCharacters("\t");
            writer->writeCharacters(" ");
            if (const Line* line = band[static_cast<size_t>(c)]) {
                for (int64_t r = 0; r < line->runs->count; ++r)
                    if (auto* run = WzCast<WzDocxObject>(line->runs->objectAtIndex(static_cast<int>(r))))
                        run->writeWithTextWriter(writer, true);
            }
            // Each further grid column the cell spans adds a tab and a blank, as an empty cell
            // there would.
            for (int64_t i = 1; i < cell->columnIndex.length; ++i) writer->writeCharacters("\t ");
        }
    }
}
