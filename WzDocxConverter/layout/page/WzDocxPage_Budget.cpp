// The vertical budget of a page: what the flow of its sections asks (the
// spacing and exact line heights of paragraphs, the rows of tables in the
// flow) must stay within the page with room to spare. The page is written
// without a bottom margin and its last block placed to the point, so a few
// points too many (twips rounded up, a row that grows by a point in a word
// processor) would move that block onto a page of its own. What passes the
// budget is taken from the spacing first, then from the line heights; what
// passes it by more than the spacing may give is taken from the blank
// paragraphs that hold the page's last blocks (a footer) down in their
// place, the lowest first.
#include <algorithm>
#include <cmath>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxProperty.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxTable.h"
#include "WzDocxTableRow.h"

namespace {

// Line heights give up at most this share of themselves.
constexpr float kLeastLineShare = 0.9f;
// Binary search steps for the spacing and line factors.
constexpr int kFactorSteps = 30;

// A length as written: whole twips.
double written(double points) { return std::isfinite(points) && points > 0 ? std::round(points * 20) / 20 : 0; }

// One block of the flow: its spacing and line heights (scaled by the
// factors) and a height that does not give way (table rows).
struct Block {
    WzDocx_PPr* pPr = nullptr;  // null for a table
    int lines = 1;
    double fixed = 0;
    int column = -1;  // the column of a section of several, else -1
    bool blank = false;  // a paragraph filling a gap, with no text, drawing or break
};

double blockHeight(const Block& block, double spacing, double line) {
    if (block.pPr == nullptr) return block.fixed;
    const WzDocx_PPr_Spacing& s = block.pPr->spacing;
    return written(s.before * spacing) + written(s.after * spacing) + block.lines * written(s.line * line);
}

struct Section {
    std::vector<Block> blocks;
    int columns = 1;
};

double flowHeight(const std::vector<Section>& sections, double spacing, double line) {
    double total = 0;
    for (const Section& section : sections) {
        std::vector<double> columns(static_cast<size_t>(std::max(1, section.columns)), 0.0);
        for (const Block& block : section.blocks) {
            const double h = blockHeight(block, spacing, line);
            if (block.column >= 0 && static_cast<size_t>(block.column) < columns.size())
                columns[static_cast<size_t>(block.column)] += h;
            else
                total += h;
        }
        total += *std::max_element(columns.begin(), columns.end());
    }
    return total;
}

double tableHeight(WzDocxTable* table) {
    double rows = 0;
    for (int64_t r = 0; table->tableRowArray != nullptr && r < table->tableRowArray->count; ++r) {
        auto* row = WzCast<WzDocxTableRow>(table->tableRowArray->objects[r]);
        if (row != nullptr) rows += written(row->trProperty.height);
    }
    const double bounds = std::isfinite(table->bounds.size.height) ? table->bounds.size.height : 0;
    return std::max(rows, bounds);
}

// A paragraph made to fill a gap that still only holds what follows it
// down: no text, nothing anchored to it, no break of a column or section.
bool isBlankParagraph(WzDocxParagraph* paragraph) {
    if (!paragraph->fillsGap || paragraph->sectProperty.visible || paragraph->isColumnBreakBefore) return false;
    for (int64_t i = 0; paragraph->lineArray != nullptr && i < paragraph->lineArray->count; ++i) {
        auto* line = WzCast<WzDocxRunTextLine>(paragraph->lineArray->objects[i]);
        if (line != nullptr && line->runTextArray != nullptr && line->runTextArray->count > 0) return false;
    }
    for (int64_t i = 0; paragraph->writeRunArray != nullptr && i < paragraph->writeRunArray->count; ++i) {
        auto* group = WzCast<WzArray>(paragraph->writeRunArray->objects[i]);
        for (int64_t j = 0; group != nullptr && j < group->count; ++j)
            if (WzCast<WzDocxRunPict>(group->objects[j]) != nullptr) return false;
    }
    return true;
}

// A blank paragraph outside columns, which may give up its height.
bool givesUp(const Block& block) { return block.blank && block.column < 0 && block.pPr != nullptr; }

// Gives up to `excess` points of a written length `value`, `times` over,
// keeping `least` of each; returns what it gave.
double giveUp(float& value, double least, int times, double excess) {
    const double now = written(value);
    if (!(now > least) || !(excess > 0) || times <= 0) return 0;
    // Whole twips, a rounding error short of one not counted as one more.
    const double each = std::min(now - least, std::ceil(excess / times * 20 - 1e-6) / 20);
    value = static_cast<float>(now - each);
    return each * times;
}

// Takes `excess` points from the blank paragraphs outside columns, the
// lowest first, each keeping a line of a twip; when they cannot give all
// but `most` of it, they keep what they have. Returns what is left.
double takeFromBlankParagraphs(std::vector<Section>& flow, double excess, double most) {
    double room = 0;
    for (const Section& section : flow)
        for (const Block& block : section.blocks)
            if (givesUp(block))
                room += blockHeight(block, 1.0, 1.0) - block.lines * 0.05;
    if (excess - room > most) return excess;
    for (auto section = flow.rbegin(); section != flow.rend() && excess > 0; ++section) {
        for (auto block = section->blocks.rbegin(); block != section->blocks.rend() && excess > 0; ++block) {
            if (!givesUp(*block)) continue;
            WzDocx_PPr_Spacing& s = block->pPr->spacing;
            excess -= giveUp(s.after, 0, 1, excess);
            excess -= giveUp(s.before, 0, 1, excess);
            excess -= giveUp(s.line, 0.05, block->lines, excess);
        }
    }
    return std::max(0.0, excess);
}

// The section properties an object of the flow ends its section with, as
// written; null when it ends none.
const WzDocx_SectPr* sectionEnd(WzObject* object) {
    if (auto* paragraph = WzCast<WzDocxParagraph>(object))
        return paragraph->sectProperty.visible ? &paragraph->sectProperty : nullptr;
    if (auto* property = WzCast<WzDocxProperty>(object)) {
        if (property->kind == WzDocxProperty::KindSectionProperties ||
            (property->kind == WzDocxProperty::KindBlankParagraph && property->sectProperty.visible))
            return &property->sectProperty;
    }
    return nullptr;
}

// The blocks of a written section, each with the number of column breaks
// before it, laid into `columns` columns: everything of a section of several
// columns stands in one of them, the one its breaks lead to (blank
// paragraphs, the anchors of drawings and tables included).
Section sectionOf(std::vector<std::pair<Block, int>>& blocks, int64_t columns) {
    Section section;
    section.columns = static_cast<int>(std::clamp<int64_t>(columns, 1, 64));
    for (auto& [block, breaks] : blocks) {
        block.column = section.columns > 1 ? std::min(breaks, section.columns - 1) : -1;
        section.blocks.push_back(block);
    }
    blocks.clear();
    return section;
}

// The flow as the document holds it: sections as their breaks part them
// (a page section may write several, a table its own), each of as many
// columns as its break says.
std::vector<Section> flowOf(WzArray* pageSections) {
    std::vector<Section> sections;
    std::vector<std::pair<Block, int>> open;
    int breaks = 0;
    int64_t lastColumns = 1;
    for (int64_t i = 0; pageSections != nullptr && i < pageSections->count; ++i) {
        auto* pageSection = WzCast<WzDocxPageSection>(pageSections->objects[i]);
        if (pageSection == nullptr || pageSection->xmlObjectArray == nullptr) continue;
        lastColumns = pageSection->columParagraphArray != nullptr ? pageSection->columParagraphArray->count : 1;
        WzArray* objects = pageSection->xmlObjectArray;
        for (int64_t k = 0; k < objects->count; ++k) {
            WzObject* object = objects->objects[k];
            Block block;
            bool counted = true;
            if (auto* paragraph = WzCast<WzDocxParagraph>(object)) {
                if (paragraph->isCanIgnore()) continue;
                if (paragraph->isColumnBreakBefore) ++breaks;
                block.pPr = &paragraph->pProperty;
                block.lines = static_cast<int>(std::max<int64_t>(1, paragraph->writeRunArray->count));
                block.blank = isBlankParagraph(paragraph);
            } else if (auto* property = WzCast<WzDocxProperty>(object)) {
                counted = property->kind == WzDocxProperty::KindBlankParagraph;
                block.pPr = &property->pProperty;
            } else if (auto* table = WzCast<WzDocxTable>(object)) {
                block.fixed = tableHeight(table);
            } else {
                continue;
            }
            if (counted) open.emplace_back(block, breaks);
            if (const WzDocx_SectPr* end = sectionEnd(object)) {
                sections.push_back(sectionOf(open, static_cast<int64_t>(end->cols.num)));
                breaks = 0;
            }
        }
    }
    // What no break ends here goes on in the section of its page section.
    if (!open.empty()) sections.push_back(sectionOf(open, lastColumns));
    return sections;
}

// The largest factor in [least, 1] for which `height(factor)` stays within
// `budget` (least when none does); `height` grows with the factor.
template <typename Height>
double largestFactor(double least, double budget, Height height) {
    if (height(1.0) <= budget) return 1.0;
    double low = least, high = 1.0;
    if (height(low) > budget) return low;
    for (int step = 0; step < kFactorSteps; ++step) {
        const double middle = 0.5 * (low + high);
        (height(middle) <= budget ? low : high) = middle;
    }
    return low;
}

}  // namespace

float WzDocxPage::FlowHeight(WzArray* sections) {
    return static_cast<float>(flowHeight(flowOf(sections), 1.0, 1.0));
}

void WzDocxPage::FitFlowInHeight(WzArray* sections, float budget, float most) {
    if (!std::isfinite(budget) || budget <= 0 || !(most > 0)) return;
    std::vector<Section> flow = flowOf(sections);
    double asked = flowHeight(flow, 1.0, 1.0);
    if (asked <= budget) return;
    // Text set lower than on the page (a glyph below its line that the flow
    // gives a line of its own) asks more than the spacing may give: the
    // blank paragraphs below it give it up, so that a footer under them
    // keeps its place and stays on its page.
    if (asked - budget > most) {
        if (takeFromBlankParagraphs(flow, asked - budget, most) > most) return;
        asked = flowHeight(flow, 1.0, 1.0);
        if (asked <= budget) return;
    }
    const double spacing =
        largestFactor(0.0, budget, [&](double factor) { return flowHeight(flow, factor, 1.0); });
    const double line = spacing > 0 ? 1.0 : largestFactor(kLeastLineShare, budget, [&](double factor) {
        return flowHeight(flow, 0.0, factor);
    });
    for (Section& section : flow) {
        for (Block& block : section.blocks) {
            if (block.pPr == nullptr) continue;
            WzDocx_PPr_Spacing& s = block.pPr->spacing;
            s.before = static_cast<float>(s.before * spacing);
            s.after = static_cast<float>(s.after * spacing);
            s.line = static_cast<float>(s.line * line);
        }
    }
}
