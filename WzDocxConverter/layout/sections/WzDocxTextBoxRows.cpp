#include "WzDocxTextBoxRows.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxTextBoxContent.h"
#include "WzDocxTextBoxInfo.h"
#include "WzTextFileWriter.h"

namespace {

// Boxes overlapping across by less than this stand side by side.
constexpr float kSideBySideOverlap = 1.0f;
// A box starting at least this far above the bottom of a row's first box
// stands in the row.
constexpr float kRowOverlap = 1.0f;
// Left edges this close line up.
constexpr float kSharedLeftEdge = 2.0f;

float rightOf(const WzRect& r) { return r.origin.x + r.size.width; }

bool overlapsAcross(const WzRect& a, const WzRect& b) {
    return std::min(rightOf(a), rightOf(b)) - std::max(a.origin.x, b.origin.x) > kSideBySideOverlap;
}

bool usable(const WzRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width >= 0 && r.size.height >= 0;
}

// How many left edges of `a`'s boxes a box of `b` starts at too.
int sharedLeftEdges(const std::vector<size_t>& a, const std::vector<size_t>& b, const std::vector<WzRect>& boxes) {
    int shared = 0;
    for (size_t i : a) {
        for (size_t j : b) {
            if (std::fabs(boxes[i].origin.x - boxes[j].origin.x) < kSharedLeftEdge) {
                ++shared;
                break;
            }
        }
    }
    return shared;
}

}  // namespace

std::vector<std::vector<size_t>> WzDocxTextBoxRows::RowsOf(const std::vector<WzRect>& boxes) {
    std::vector<std::vector<size_t>> rows;
    if (boxes.size() < 4) return rows;
    for (const WzRect& r : boxes)
        if (!usable(r)) return rows;
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return boxes[a].origin.y < boxes[b].origin.y; });
    for (size_t index : order) {
        const WzRect& box = boxes[index];
        bool joins = false;
        if (!rows.empty()) {
            const WzRect& first = boxes[rows.back().front()];
            joins = box.origin.y < first.origin.y + first.size.height - kRowOverlap &&
                    std::none_of(rows.back().begin(), rows.back().end(),
                                 [&](size_t other) { return overlapsAcross(boxes[other], box); });
        }
        if (joins)
            rows.back().push_back(index);
        else
            rows.push_back({index});
    }
    for (std::vector<size_t>& row : rows) std::sort(row.begin(), row.end());

    std::vector<const std::vector<size_t>*> wide;
    for (const std::vector<size_t>& row : rows)
        if (row.size() >= 2) wide.push_back(&row);
    for (size_t i = 0; i < wide.size(); ++i)
        for (size_t j = i + 1; j < wide.size(); ++j)
            if (sharedLeftEdges(*wide[i], *wide[j], boxes) >= 2) return rows;
    return {};
}

bool WzDocxTextBoxRows::Write(const std::vector<WzDocxRunTextBox*>& boxes, WzTextFileWriter* writer) {
    if (writer == nullptr) return false;
    std::vector<WzRect> rects;
    rects.reserve(boxes.size());
    for (WzDocxRunTextBox* box : boxes) {
        if (box == nullptr || (box->pictInfo != nullptr && box->pictInfo->rotation != 0)) return false;
        rects.push_back(box->pageRect());
    }
    const std::vector<std::vector<size_t>> rows = RowsOf(rects);
    if (rows.empty()) return false;
    std::vector<std::vector<WzDocxObject*>> lines;
    lines.reserve(boxes.size());
    for (WzDocxRunTextBox* box : boxes) lines.push_back(LinesOf(box));
    // A box's lines go on its row's line, as a table cell's do: drawn one
    // box after another, a row read band by band would take each box's
    // lines apart and out of the order the page gives them.
    for (const std::vector<size_t>& row : rows) {
        writer->writeLinebreak();
        for (size_t k = 0; k < row.size(); ++k) {
            if (k > 0) writer->writeCharacters("\t");
            writer->writeCharacters("{");
            for (WzDocxObject* line : lines[row[k]]) line->writeWithTextWriter(writer, true);
            writer->writeCharacters("}");
        }
    }
    return true;
}

std::vector<WzDocxObject*> WzDocxTextBoxRows::LinesOf(WzDocxRunTextBox* box) {
    std::vector<WzDocxObject*> lines;
    if (box == nullptr) return lines;
    // Page sections come before paragraphs, as the box writes them; a
    // section's paragraphs are its lines, blank ones left out.
    if (box->pageSections != nullptr && box->pageSections->count > 0) {
        for (int64_t s = 0; s < box->pageSections->count; ++s) {
            auto* section = WzCast<WzDocxPageSection>(box->pageSections->objectAtIndex(static_cast<int>(s)));
            WzArray* objects = section != nullptr ? section->xmlObjectArray : nullptr;
            if (objects == nullptr) {
                if (auto* object = WzCast<WzDocxObject>(box->pageSections->objectAtIndex(static_cast<int>(s))))
                    lines.push_back(object);
                continue;
            }
            for (int64_t i = 0; i < objects->count; ++i) {
                auto* object = WzCast<WzDocxObject>(objects->objectAtIndex(static_cast<int>(i)));
                auto* paragraph = WzCast<WzDocxParagraph>(object);
                if (object == nullptr) continue;
                if (paragraph != nullptr && (paragraph->isCanIgnore() || paragraph->isParagraphBlankText())) continue;
                lines.push_back(object);
            }
        }
        return lines;
    }
    for (int64_t i = 0; box->paragraphs != nullptr && i < box->paragraphs->count; ++i) {
        WzObject* object = box->paragraphs->objectAtIndex(static_cast<int>(i));
        if (auto* content = dynamic_cast<WzDocxTextBoxContent*>(object)) content->convertToWriteRunArrayFloatRunPict();
        if (auto* written = WzCast<WzDocxObject>(object)) lines.push_back(written);
    }
    return lines;
}
