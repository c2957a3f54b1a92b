// The page section's own share of writing: the blank section of a page
// without text, the two writers over the objects to write, the paragraph
// accessors and the anchor paragraph of a floating picture.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextColum.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxRunTextPath.h"
#include "WzDocxTable.h"
#include "WzDocxTableRow.h"
#include "WzDocxTableRowLines.h"
#include "WzDocxTextBoxRows.h"
#include "WzDocxUtilities.h"
#include "WzString.h"
#include "WzTextFileWriter.h"

namespace {

WzDocxParagraph* paragraphAt(WzArray* objects, int64_t i) {
    return WzCast<WzDocxParagraph>(objects->objectAtIndex(static_cast<int>(i)));
}

WzArray* columnAt(WzArray* columns, int64_t i) {
    return WzCast<WzArray>(columns->objectAtIndex(static_cast<int>(i)));
}

// A paragraph that carries a section break ends its section; it is never
// handed out as a paragraph of the section.
bool endsSection(WzDocxParagraph* paragraph) { return paragraph->sectProperty.visible; }

bool hasText(WzDocxParagraph* paragraph) { return paragraph->paragraphText->byteLength() > 0; }

// The paragraphs of a page's sections in writing order, without those that
// are not written; null where a table or another object, or a new column,
// parts the flow.
std::vector<WzDocxParagraph*> writingFlow(WzArray* sections) {
    std::vector<WzDocxParagraph*> flow;
    for (int64_t s = 0; sections != nullptr && s < sections->count; ++s) {
        auto* section = WzCast<WzDocxPageSection>(sections->objectAtIndex(static_cast<int>(s)));
        WzArray* objects = section != nullptr ? section->xmlObjectArray : nullptr;
        if (objects == nullptr) {
            flow.push_back(nullptr);
            continue;
        }
        for (int64_t i = 0; i < objects->count; ++i) {
            auto* paragraph = WzCast<WzDocxParagraph>(objects->objectAtIndex(static_cast<int>(i)));
            if (paragraph != nullptr && paragraph->isCanIgnore()) continue;
            if (paragraph == nullptr || paragraph->isColumnBreakBefore) flow.push_back(nullptr);
            if (paragraph != nullptr) flow.push_back(paragraph);
        }
    }
    return flow;
}

// Spacing past this many points is left as it is by the snapping to twips.
constexpr double kMostSnappedSpacing = 1e6;
// A paragraph without text whose line is a point or less is not written:
// one with a taller line never snaps to that.
constexpr long long kLeastBlankLineTwips = 21;

// Blank paragraphs in a row that plain text keeps.
constexpr int kMaxBlankTextParagraphs = 2;

// A blank paragraph may still anchor a floating table, text box or text
// path, whose text is written with it: such a paragraph is never dropped
// as a blank one.
bool anchorsText(WzDocxParagraph* paragraph) {
    WzArray* groups = paragraph->writeRunArray;
    for (int64_t i = 0; groups != nullptr && i < groups->count; ++i) {
        auto* group = WzCast<WzArray>(groups->objectAtIndex(static_cast<int>(i)));
        for (int64_t j = 0; group != nullptr && j < group->count; ++j) {
            WzObject* run = group->objectAtIndex(static_cast<int>(j));
            if (WzCast<WzDocxTable>(run) || WzCast<WzDocxRunTextBox>(run) ||
                WzCast<WzDocxRunTextPath>(run))
                return true;
        }
    }
    return false;
}

// The text boxes a paragraph without text of its own anchors, added to
// `boxes`; false when it has text or anchors a table or a text path, whose
// text has its own place in the flow.
bool anchorsBoxesAlone(WzDocxParagraph* paragraph, std::vector<WzDocxRunTextBox*>* boxes) {
    if (!paragraph->isParagraphBlankText() || hasText(paragraph)) return false;
    WzArray* groups = paragraph->writeRunArray;
    for (int64_t i = 0; groups != nullptr && i < groups->count; ++i) {
        auto* group = WzCast<WzArray>(groups->objectAtIndex(static_cast<int>(i)));
        for (int64_t j = 0; group != nullptr && j < group->count; ++j) {
            WzObject* run = group->objectAtIndex(static_cast<int>(j));
            if (WzCast<WzDocxTable>(run) || WzCast<WzDocxRunTextPath>(run)) return false;
            if (auto* box = WzCast<WzDocxRunTextBox>(run)) boxes->push_back(box);
        }
    }
    return true;
}

}  // namespace

int64_t WzDocxPageSection::writeTextBoxRows(int64_t start, const std::vector<WzDocxParagraph*>& moved,
                                            WzTextFileWriter* writer, int64_t* scanned) {
    // The paragraphs from `start` on that anchor text boxes and nothing
    // else, blank ones between them: a table drawn as boxes over its rules
    // anchors its cells in the blank paragraphs standing beside it.
    std::vector<WzDocxRunTextBox*> boxes;
    int64_t end = start;
    for (int64_t i = start; i < xmlObjectArray->count; ++i) {
        WzDocxParagraph* paragraph = paragraphAt(xmlObjectArray, i);
        if (paragraph == nullptr || std::find(moved.begin(), moved.end(), paragraph) != moved.end()) break;
        if (paragraph->isCanIgnore()) continue;
        const size_t before = boxes.size();
        if (!anchorsBoxesAlone(paragraph, &boxes)) break;
        if (boxes.size() > before) end = i + 1;
        else if (i == start) break;
    }
    *scanned = end;
    return end > start && WzDocxTextBoxRows::Write(boxes, writer) ? end : start;
}

WzDocxParagraph* WzDocxPageSection::BlankParagraphWithSectProperty(const WzDocx_SectPr& sectPr) {
    WzDocxParagraph* paragraph = new WzDocxParagraph();
    paragraph->pProperty = WzDocxUtilities::defaultPProperty();
    paragraph->rProperty = WzDocxUtilities::defaultRProperty();
    paragraph->sectProperty = sectPr;
    paragraph->sectProperty.visible = false;
    paragraph->sectProperty.type = WzDocx_SectType_Continuous;
    paragraph->sectProperty.cols = WzDocxUtilities::defaultColsProperty();
    const WzDocx_PPr& pPr = paragraph->pProperty;
    paragraph->contentFrame = {{sectPr.pgMar.left, sectPr.pgMar.top}, {1, pPr.spacing.line}};
    paragraph->setYBefore(pPr.spacing.before, pPr.spacing.line, pPr.spacing.after);
    return paragraph;
}

WzDocxPageSection* WzDocxPageSection::BankPageSectionWithSectProperty(WzDocx_SectPr sectPr,
                                                                      WzDocx_SectionArea area) {
    WzDocxPageSection* section = new WzDocxPageSection(sectPr);
    section->sectionArea = area;

    WzDocxParagraph* paragraph = BlankParagraphWithSectProperty(sectPr);
    const WzDocx_PPr& pPr = paragraph->pProperty;

    WzArray* paragraphs = WzArray::NewArrayWithObjects(paragraph);
    section->columParagraphArray->addObject(paragraphs);
    paragraphs->release();
    WzArray* column = WzArray::NewArrayWithObjects(paragraph);
    section->columGroupArray->addObject(column);
    column->release();

    section->sectionFrame = {{sectPr.pgMar.left, sectPr.pgMar.top},
                             {sectPr.pgSz.width - (sectPr.pgMar.right + sectPr.pgMar.left),
                              sectPr.pgSz.height - (sectPr.pgMar.top + sectPr.pgMar.bottom)}};
    section->columGroupFrame = paragraph->contentFrame;
    section->footBlankHeight = section->sectionFrame.size.height - pPr.spacing.line - 1;
    paragraph->release();
    return section;
}

// ----- Writers --------------------------------------------------------------

void WzDocxPageSection::writeWithXMLWriter(WzXMLFileWriter* writer) {
    // Nothing to write until the objects to write are built.
    if (writer == nullptr || xmlObjectArray == nullptr) return;
    for (int64_t i = 0; i < xmlObjectArray->count; ++i) {
        auto* object = WzCast<WzDocxObject>(xmlObjectArray->objectAtIndex(static_cast<int>(i)));
        if (object == nullptr) continue;
        auto* paragraph = WzCast<WzDocxParagraph>(object);
        if (paragraph != nullptr && paragraph->isCanIgnore()) continue;
        object->writeWithXMLWriter(writer);
    }
}

void WzDocxPageSection::DropWordsToExactLineBaseLines(WzArray* sections) {
    const std::vector<WzDocxParagraph*> flow = writingFlow(sections);
    // A line of text shorter than the least a paragraph with text is written
    // with grows to it here, where its growth can be taken from the spacing
    // around it (written as it was, every such line of a column of small
    // labels pushed all below it down by the difference).
    std::vector<float> drops(flow.size(), 0), raises(flow.size(), 0);
    for (size_t i = 0; i < flow.size(); ++i) {
        if (flow[i] == nullptr || !hasText(flow[i])) continue;
        float& line = flow[i]->pProperty.spacing.line;
        const float least = flow[i]->leastTextLine();
        if (line < least) {
            raises[i] = least - line;
            line = least;
        }
        drops[i] = flow[i]->exactLineDrop();
    }
    float owed = 0;
    for (size_t i = 0; i < flow.size(); ++i) {
        WzDocxParagraph* paragraph = flow[i];
        if (paragraph == nullptr) {
            owed = 0;
            continue;
        }
        float drop = drops[i];
        if (drop > 0) {
            // What the spacing down to the next paragraph with text gives back.
            float room = std::max(0.0f, paragraph->pProperty.spacing.after);
            for (size_t j = i + 1; j < flow.size() && flow[j] != nullptr; ++j) {
                const WzDocx_PPr_Spacing& next = flow[j]->pProperty.spacing;
                room += std::max(0.0f, next.before);
                if (hasText(flow[j])) {
                    room += drops[j];
                    break;
                }
                room += std::max(0.0f, next.after);
            }
            drop = std::min(drop, room);
        }
        if (drop <= 0 && owed <= 0 && raises[i] <= 0) continue;
        WzDocx_PPr_Spacing& spacing = paragraph->pProperty.spacing;
        const float before = spacing.before + drop - owed - raises[i];
        // What the spacing before cannot give comes off the spacing after.
        const float after = spacing.after - drop + std::min(0.0f, before);
        spacing.before = std::max(0.0f, before);
        spacing.after = std::max(0.0f, after);
        owed = std::max(0.0f, -after);
    }
}

void WzDocxPageSection::SnapFlowToTwips(WzArray* sections) {
    double exact = 0;      // points down the flow so far, as the page has them
    long long written = 0;  // twips down the flow so far, as written
    for (WzDocxParagraph* paragraph : writingFlow(sections)) {
        WzDocx_PPr_Spacing* spacing = paragraph != nullptr ? &paragraph->pProperty.spacing : nullptr;
        // A negative spacing is written as none.
        const double before = spacing != nullptr ? std::max(0.0f, spacing->before) : 0;
        const double line = spacing != nullptr ? spacing->line : 0;
        const double after = spacing != nullptr ? std::max(0.0f, spacing->after) : 0;
        const bool snapped = spacing != nullptr && std::isfinite(before) && std::isfinite(after) &&
                             std::isfinite(line) && line >= 0 && before + line + after < kMostSnappedSpacing;
        if (!snapped) {
            exact = 0;
            written = 0;
            continue;
        }
        exact += before + line + after;
        // The least line: the one its text is written with; for a paragraph
        // without text, one that is still written (a line of a point or
        // less shows nothing and is left out), and a line that short as it
        // is.
        const bool text = hasText(paragraph);
        const long long least = text       ? std::llround(paragraph->leastTextLine() * 20)
                                : line > 1 ? kLeastBlankLineTwips
                                           : std::llround(line * 20);
        long long lineTwips = std::max(std::llround(line * 20), text ? 0 : least);
        const long long afterTwips = std::llround(after * 20);
        // What rounding the flow above gave or took comes off the spacing
        // before; what that cannot give, off the line, down to its least.
        const long long rest = std::llround(exact * 20) - written - lineTwips - afterTwips;
        const long long beforeTwips = std::max(0LL, rest);
        if (rest < 0) lineTwips = std::max(std::min(lineTwips, least), lineTwips + rest);
        spacing->before = static_cast<float>(beforeTwips) / 20;
        spacing->line = static_cast<float>(lineTwips) / 20;
        spacing->after = static_cast<float>(afterTwips) / 20;
        written += beforeTwips + lineTwips + afterTwips;
    }
}

namespace {

// The number a paragraph of one line holds alone (1 to 4 digits, blanks
// around aside), or -1.
int rowNumberOf(WzDocxParagraph* paragraph) {
    if (paragraph->lineArray == nullptr || paragraph->lineArray->count != 1) return -1;
    const char* text = paragraph->paragraphText->UTF8String();
    int value = 0, digits = 0;
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (++digits > 4) return -1;
            value = value * 10 + (*c - '0');
        } else if (*c != ' ' && *c != '\t') {
            return -1;
        } else if (digits > 0 && c[1] != '\0' && c[1] != ' ' && c[1] != '\t') {
            return -1;
        }
    }
    return digits > 0 ? value : -1;
}

// Row numbers fewer than this make no column of them.
constexpr size_t kLeastRowNumbers = 3;

}  // namespace

std::vector<WzDocxParagraph*> WzDocxPageSection::LeadRowsWithTheirNumbers(WzArray* columns) {
    std::vector<WzDocxParagraph*> moved;
    if (columns == nullptr || columns->count < 2) return moved;
    WzArray* first = columnAt(columns, 0);
    std::vector<WzDocxParagraph*> numbers;
    int last = -1;
    for (int64_t i = 0; first != nullptr && i < first->count; ++i) {
        WzDocxParagraph* paragraph = paragraphAt(first, i);
        if (paragraph == nullptr) return moved;
        if (!hasText(paragraph)) continue;
        const int number = rowNumberOf(paragraph);
        if (number < 0 || (last >= 0 && number != last + 1)) return moved;
        last = number;
        numbers.push_back(paragraph);
    }
    if (numbers.size() < kLeastRowNumbers) return moved;
    // The first line of each later paragraph with text, by base line.
    std::vector<std::pair<float, WzDocxParagraph*>> rows;
    for (int64_t c = 1; c < columns->count; ++c) {
        WzArray* column = columnAt(columns, c);
        for (int64_t i = 0; column != nullptr && i < column->count; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(column, i);
            if (paragraph == nullptr || !hasText(paragraph) || paragraph->lineArray == nullptr ||
                paragraph->lineArray->count == 0 || !paragraph->textLead.empty())
                continue;
            auto* line = WzCast<WzDocxRunTextLine>(paragraph->lineArray->objectAtIndex(0));
            if (line != nullptr && std::isfinite(line->yBase)) rows.emplace_back(line->yBase, paragraph);
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (WzDocxParagraph* number : numbers) {
        auto* line = WzCast<WzDocxRunTextLine>(number->lineArray->objectAtIndex(0));
        if (line == nullptr) continue;
        // Within a quarter of the number's height: a row's cells share
        // its base line, the next row stands a line below.
        const float reach = 0.25f * line->lineFrame.size.height;
        auto at = std::lower_bound(rows.begin(), rows.end(), line->yBase - reach,
                                   [](const auto& row, float y) { return row.first < y; });
        for (; at != rows.end() && at->first <= line->yBase + reach; ++at) {
            if (at->second->textLead.empty()) {
                at->second->textLead = number->paragraphText->UTF8String();
                const size_t from = at->second->textLead.find_first_not_of(" \t");
                const size_t to = at->second->textLead.find_last_not_of(" \t");
                at->second->textLead = at->second->textLead.substr(from, to - from + 1);
                moved.push_back(number);
                break;
            }
        }
    }
    return moved;
}

namespace {

// The floating tables a paragraph anchors.
std::vector<WzDocxTable*> floatingTablesOf(WzDocxParagraph* paragraph) {
    std::vector<WzDocxTable*> tables;
    WzArray* groups = paragraph->writeRunArray;
    for (int64_t i = 0; groups != nullptr && i < groups->count; ++i) {
        auto* group = WzCast<WzArray>(groups->objectAtIndex(static_cast<int>(i)));
        for (int64_t j = 0; group != nullptr && j < group->count; ++j) {
            auto* table = WzCast<WzDocxTable>(group->objectAtIndex(static_cast<int>(j)));
            if (table != nullptr && table->isFloatTextBox && table->tableRowArray != nullptr) tables.push_back(table);
        }
    }
    return tables;
}

std::string trimmed(const std::string& text) {
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return std::string();
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

// Whether a paragraph anchors a text box or a text path, whose text is
// written among its own.
bool anchorsBoxOrPath(WzDocxParagraph* paragraph) {
    WzArray* groups = paragraph->writeRunArray;
    for (int64_t i = 0; groups != nullptr && i < groups->count; ++i) {
        auto* group = WzCast<WzArray>(groups->objectAtIndex(static_cast<int>(i)));
        for (int64_t j = 0; group != nullptr && j < group->count; ++j) {
            WzObject* run = group->objectAtIndex(static_cast<int>(j));
            if (WzCast<WzDocxRunTextBox>(run) || WzCast<WzDocxRunTextPath>(run)) return true;
        }
    }
    return false;
}

// The tables a paragraph whose text is read elsewhere anchors are written
// where it stood: its text leads a row, its tables keep their place.
void writeAnchoredTables(WzDocxParagraph* paragraph, WzTextFileWriter* writer) {
    WzArray* groups = paragraph->writeRunArray;
    for (int64_t i = 0; groups != nullptr && i < groups->count; ++i) {
        auto* group = WzCast<WzArray>(groups->objectAtIndex(static_cast<int>(i)));
        for (int64_t j = 0; group != nullptr && j < group->count; ++j) {
            if (auto* table = WzCast<WzDocxTable>(group->objectAtIndex(static_cast<int>(j))))
                table->writeWithTextWriter(writer, false);
        }
    }
}

// Lines beside a table fewer than this make no column of its rows.
constexpr size_t kLeastLinesBesideRows = 3;

}  // namespace

std::vector<WzDocxParagraph*> WzDocxPageSection::LeadTableRowsWithTheLinesBeside(WzArray* objects) {
    std::vector<WzDocxParagraph*> moved;
    for (int64_t t = 0; objects != nullptr && t < objects->count; ++t) {
        WzDocxParagraph* anchor = paragraphAt(objects, t);
        if (anchor == nullptr) continue;
        for (WzDocxTable* table : floatingTablesOf(anchor)) {
            const WzRect& area = table->bounds;
            if (!(area.size.width > 0 && area.size.height > 0)) continue;
            std::vector<WzDocxTableRow*> rows;
            bool readable = true;
            for (int64_t r = 0; r < table->tableRowArray->count; ++r) {
                auto* row = WzCast<WzDocxTableRow>(table->tableRowArray->objectAtIndex(static_cast<int>(r)));
                // Rows written a line of each of their cells' lines have no
                // one line to lead.
                if (row == nullptr || WzDocxTableRowLines(row).standAsRows()) readable = false;
                else rows.push_back(row);
            }
            if (!readable || rows.size() < kLeastLinesBesideRows) continue;
            std::vector<std::pair<WzDocxTableRow*, WzDocxParagraph*>> leads;
            for (int64_t i = 0; readable && i < objects->count; ++i) {
                WzDocxParagraph* paragraph = paragraphAt(objects, i);
                if (paragraph == nullptr || paragraph->isCanIgnore() || !hasText(paragraph) ||
                    std::find(moved.begin(), moved.end(), paragraph) != moved.end())
                    continue;
                WzDocxRunTextLine* line = paragraph->firstRunTextLine();
                if (line == nullptr || !std::isfinite(line->yBase) || line->yBase <= WzRectGetMinY(area) ||
                    line->yBase > WzRectGetMaxY(area))
                    continue;
                // Only lines wholly to the table's left; a paragraph of more
                // lines, or one reaching under the table, is no column of it.
                if (paragraph->lineArray->count != 1 || !paragraph->textLead.empty() || anchorsBoxOrPath(paragraph) ||
                    WzRectGetMaxX(line->lineFrame) > WzRectGetMinX(area)) {
                    readable = WzRectGetMinX(line->lineFrame) >= WzRectGetMaxX(area);
                    continue;
                }
                WzDocxTableRow* at = nullptr;
                for (WzDocxTableRow* row : rows) {
                    if (line->yBase > WzRectGetMinY(row->bounds) && line->yBase <= WzRectGetMaxY(row->bounds))
                        at = row;
                }
                const bool taken = std::any_of(leads.begin(), leads.end(), [&](const auto& l) { return l.first == at; });
                if (at == nullptr || taken) readable = false;
                else leads.emplace_back(at, paragraph);
            }
            if (!readable || leads.size() < kLeastLinesBesideRows) continue;
            for (const auto& [row, paragraph] : leads) {
                row->textLead = trimmed(paragraph->paragraphText->UTF8String());
                moved.push_back(paragraph);
            }
        }
    }
    return moved;
}

bool WzDocxPageSection::writeTableHeadRow(WzTextFileWriter* writer) {
    if (writer == nullptr || xmlObjectArray == nullptr || columGroupArray->count != 1) return false;
    std::vector<WzDocxRunTextColum::HeadCell> cells;
    if (!WzDocxRunTextColum::TableHeadCells(static_cast<WzArray*>(columGroupArray->objectAtIndex(0)), &cells))
        return false;
    std::set<WzDocxRunText*> runs;
    for (const auto& cell : cells)
        for (const auto& line : cell) runs.insert(line.begin(), line.end());
    // The paragraphs hold these runs and nothing else that writes text.
    std::set<WzDocxRunText*> written;
    for (int64_t i = 0; i < xmlObjectArray->count; ++i) {
        auto* object = WzCast<WzDocxObject>(xmlObjectArray->objectAtIndex(static_cast<int>(i)));
        auto* paragraph = WzCast<WzDocxParagraph>(object);
        if (object != nullptr && paragraph == nullptr) return false;
        if (paragraph == nullptr || paragraph->writeRunArray == nullptr) continue;
        for (int64_t g = 0; g < paragraph->writeRunArray->count; ++g) {
            auto* group = WzCast<WzArray>(paragraph->writeRunArray->objectAtIndex(static_cast<int>(g)));
            for (int64_t r = 0; group != nullptr && r < group->count; ++r) {
                auto* run = WzCast<WzDocxObject>(group->objectAtIndex(static_cast<int>(r)));
                if (WzCast<WzDocxTable>(run) || WzCast<WzDocxRunTextBox>(run) || WzCast<WzDocxRunTextPath>(run))
                    return false;
                auto* text = WzCast<WzDocxRunText>(run);
                if (text == nullptr || text->text == nullptr || text->text->byteLength() == 0) continue;
                if (runs.count(text) == 0) return false;
                written.insert(text);
            }
        }
    }
    if (written.size() != runs.size()) return false;
    writer->writeLinebreak();
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) writer->writeCharacters("  ");
        bool started = false;
        for (const auto& line : cells[c]) {
            const WzDocxRunText* before = nullptr;
            for (WzDocxRunText* run : line) {
                if (run->text == nullptr || run->text->byteLength() == 0) continue;
                // Runs of one word touch; a blank parts words and lines.
                const bool touching = before != nullptr &&
                                      WzRectGetMinX(run->ctmInfo.frame) - WzRectGetMaxX(before->ctmInfo.frame) <
                                          0.15f * std::max(1.0f, float(run->ctmInfo.fontSize.width));
                if (started && !touching) writer->writeCharacters(" ");
                run->writeWithTextWriter(writer, false);
                started = true;
                before = run;
            }
        }
    }
    return true;
}

void WzDocxPageSection::writeWithTextWriter(WzTextFileWriter* writer, bool flag) {
    if (writer == nullptr || xmlObjectArray == nullptr) return;
    if (isTableHead && writeTableHeadRow(writer)) return;
    std::vector<WzDocxParagraph*> moved = LeadRowsWithTheirNumbers(columParagraphArray);
    for (WzDocxParagraph* paragraph : LeadTableRowsWithTheLinesBeside(xmlObjectArray)) moved.push_back(paragraph);
    std::vector<DeferredNotes> deferred = NotesReadAfterTheNextColumn(columParagraphArray);
    const auto isDeferred = [&](WzDocxParagraph* paragraph) {
        for (const DeferredNotes& d : deferred) {
            if (std::find(d.notes.begin(), d.notes.end(), paragraph) != d.notes.end()) return true;
        }
        return false;
    };
    const auto writeNotes = [&](DeferredNotes& d) {
        for (WzDocxParagraph* note : d.notes) note->writeWithTextWriter(writer, flag);
        d.notes.clear();
    };
    // At most two blank lines in a row, and none before a head section's
    // first line; blanks skipped keep counting until something is written.
    int blanks = 0;
    bool leading = isPageHeadSection;
    // Where the last paragraphs of text boxes looked at as rows, and found
    // none, end: the paragraphs up to there are not looked at again.
    int64_t noRowsUntil = 0;
    for (int64_t i = 0; i < xmlObjectArray->count; ++i) {
        auto* object = WzCast<WzDocxObject>(xmlObjectArray->objectAtIndex(static_cast<int>(i)));
        if (object == nullptr) continue;
        auto* paragraph = WzCast<WzDocxParagraph>(object);
        if (paragraph != nullptr) {
            if (paragraph->isCanIgnore()) continue;
            if (std::find(moved.begin(), moved.end(), paragraph) != moved.end()) {
                writeAnchoredTables(paragraph, writer);
                continue;
            }
            if (isDeferred(paragraph)) continue;
            for (DeferredNotes& d : deferred) {
                if (d.before == paragraph) writeNotes(d);
            }
            if (!flag && i >= noRowsUntil) {
                int64_t scanned = i;
                const int64_t end = writeTextBoxRows(i, moved, writer, &scanned);
                if (end > i) {
                    i = end - 1;
                    blanks = 0;
                    leading = false;
                    continue;
                }
                noRowsUntil = std::max(i + 1, scanned);
            }
            if (paragraph->isParagraphBlankText() && !anchorsText(paragraph)) {
                if (leading) continue;
                if (++blanks > kMaxBlankTextParagraphs) continue;
            } else {
                blanks = 0;
            }
        } else {
            blanks = 0;
        }
        object->writeWithTextWriter(writer, flag);
        leading = false;
        for (DeferredNotes& d : deferred) {
            if (d.after == object) writeNotes(d);
        }
    }
    // Notes whose place was not written go last: no text is lost.
    for (DeferredNotes& d : deferred) writeNotes(d);
}

// ----- Notes at a column's foot ----------------------------------------------

namespace {

// A note's text is set at most this share of the size of the text above it
// (a paper's notes at 8 points under text at 10).
constexpr float kNoteSizeShare = 0.9f;

// Marks that open a note: a number or a sign of notes, raised.
bool isNoteMark(const std::string& text) {
    if (text.empty() || text.size() > 6) return false;
    static const char* const signs[] = {"*", "\xE2\x80\xA0", "\xE2\x80\xA1", "\xC2\xA7", "\xC2\xB6", "#"};
    for (const char* sign : signs) {
        if (text == sign) return true;
    }
    return text.size() <= 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The largest size of the paragraph's runs set on the base line (0 for none).
float textSizeOf(WzDocxParagraph* paragraph) {
    float size = 0;
    for (int64_t l = 0; paragraph->lineArray != nullptr && l < paragraph->lineArray->count; ++l) {
        auto* line = WzCast<WzDocxRunTextLine>(paragraph->lineArray->objectAtIndex(static_cast<int>(l)));
        for (int64_t r = 0; line != nullptr && line->runTextArray != nullptr && r < line->runTextArray->count; ++r) {
            auto* run = WzCast<WzDocxRunText>(line->runTextArray->objectAtIndex(static_cast<int>(r)));
            if (run != nullptr && run->rProperty.scrpit == WzDocx_Script_Baseline) {
                size = std::max(size, run->rProperty.sz);
            }
        }
    }
    return size;
}

// A note: the paragraph opens with a raised note mark, its text set smaller
// than `bodySize`.
bool isNote(WzDocxParagraph* paragraph, float bodySize) {
    WzDocxRunTextLine* line = paragraph->firstRunTextLine();
    if (line == nullptr || line->runTextArray == nullptr) return false;
    for (int64_t r = 0; r < line->runTextArray->count; ++r) {
        auto* run = WzCast<WzDocxRunText>(line->runTextArray->objectAtIndex(static_cast<int>(r)));
        if (run == nullptr) continue;
        std::string text = run->text->UTF8String();
        text.erase(0, std::min(text.size(), text.find_first_not_of(" \t")));
        text.erase(std::min(text.size(), text.find_last_not_of(" \t") + 1));
        if (text.empty()) continue;
        const float size = textSizeOf(paragraph);
        return run->rProperty.scrpit == WzDocx_Script_Superscript && isNoteMark(text) && size > 0 &&
               size < kNoteSizeShare * bodySize;
    }
    return false;
}

// Whether a paragraph's text stops short of a sentence's end: its last
// character, closing quotes and brackets aside, ends no sentence.
bool stopsMidSentence(WzDocxParagraph* paragraph) {
    std::string text = paragraph->paragraphText->UTF8String();
    while (!text.empty() && std::strchr(" \t)]\"'", text.back()) != nullptr) text.pop_back();
    if (text.size() >= 3 && (text.compare(text.size() - 3, 3, "\xE2\x80\x9D") == 0 ||
                             text.compare(text.size() - 3, 3, "\xE2\x80\x99") == 0)) {
        text.resize(text.size() - 3);
    }
    return !text.empty() && std::strchr(".!?:;", text.back()) == nullptr;
}

bool opensWithSmallLetter(WzDocxParagraph* paragraph) {
    const char* text = paragraph->paragraphText->UTF8String();
    while (*text == ' ' || *text == '\t') ++text;
    return *text >= 'a' && *text <= 'z';
}

}  // namespace

std::vector<WzDocxPageSection::DeferredNotes> WzDocxPageSection::NotesReadAfterTheNextColumn(WzArray* columns) {
    std::vector<DeferredNotes> deferred;
    for (int64_t c = 0; columns != nullptr && c + 1 < columns->count; ++c) {
        WzArray* column = columnAt(columns, c);
        WzArray* next = columnAt(columns, c + 1);
        if (column == nullptr || next == nullptr) continue;
        // The column's last paragraph with text set at the body's size and
        // the notes under it.
        std::vector<WzDocxParagraph*> texts;
        for (int64_t i = 0; i < column->count; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(column, i);
            if (paragraph != nullptr && !endsSection(paragraph) && hasText(paragraph)) texts.push_back(paragraph);
        }
        size_t body = texts.size();
        bool found = false;
        while (body > 0 && !found) {
            --body;
            const float size = textSizeOf(texts[body]);
            found = body + 1 < texts.size() && size > 0 && isNote(texts[body + 1], size);
        }
        if (!found) continue;
        const float bodySize = textSizeOf(texts[body]);
        // Every paragraph under it is a note or a note's own run-on line.
        const auto small = [&](WzDocxParagraph* p) {
            return isNote(p, bodySize) || textSizeOf(p) < kNoteSizeShare * bodySize;
        };
        if (!std::all_of(texts.begin() + static_cast<std::ptrdiff_t>(body) + 1, texts.end(), small)) continue;
        // The column's text runs on into the next column.
        std::vector<WzDocxParagraph*> nextTexts;
        for (int64_t i = 0; i < next->count; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(next, i);
            if (paragraph != nullptr && !endsSection(paragraph) && hasText(paragraph) && !paragraph->isCanIgnore())
                nextTexts.push_back(paragraph);
        }
        if (nextTexts.empty() || !(stopsMidSentence(texts[body]) || opensWithSmallLetter(nextTexts.front()))) continue;
        DeferredNotes d;
        d.notes.assign(texts.begin() + static_cast<std::ptrdiff_t>(body) + 1, texts.end());
        // Before the next column's own notes, or after its last paragraph.
        for (size_t i = 1; i < nextTexts.size() && d.before == nullptr; ++i) {
            const float size = textSizeOf(nextTexts[i - 1]);
            if (size > 0 && isNote(nextTexts[i], size)) d.before = nextTexts[i];
        }
        if (d.before == nullptr) d.after = nextTexts.front();
        deferred.push_back(d);
    }
    return deferred;
}

// ----- Paragraph accessors ---------------------------------------------------

WzDocxParagraph* WzDocxPageSection::firstParagraph(bool fromObjects) {
    if (fromObjects) {
        for (int64_t i = 0; xmlObjectArray != nullptr && i < xmlObjectArray->count; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(xmlObjectArray, i);
            if (paragraph != nullptr && !endsSection(paragraph)) return paragraph;
        }
        return nullptr;
    }
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        WzArray* column = columnAt(columParagraphArray, c);
        for (int64_t i = 0; column != nullptr && i < column->count; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(column, i);
            if (paragraph != nullptr && !endsSection(paragraph)) return paragraph;
        }
    }
    return nullptr;
}

WzDocxParagraph* WzDocxPageSection::lastParagraph(bool fromObjects) {
    if (fromObjects) {
        for (int64_t i = xmlObjectArray != nullptr ? xmlObjectArray->count - 1 : -1; i >= 0; --i) {
            WzDocxParagraph* paragraph = paragraphAt(xmlObjectArray, i);
            if (paragraph != nullptr && !endsSection(paragraph)) return paragraph;
        }
        return nullptr;
    }
    for (int64_t c = columParagraphArray->count - 1; c >= 0; --c) {
        WzArray* column = columnAt(columParagraphArray, c);
        for (int64_t i = column != nullptr ? column->count - 1 : -1; i >= 0; --i) {
            WzDocxParagraph* paragraph = paragraphAt(column, i);
            if (paragraph != nullptr && !endsSection(paragraph)) return paragraph;
        }
    }
    return nullptr;
}

WzDocxParagraph* WzDocxPageSection::firstTextParagraph(bool fromObjects) {
    if (fromObjects) return firstParagraph(true);
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        WzArray* column = columnAt(columParagraphArray, c);
        for (int64_t i = 0; column != nullptr && i < column->count; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(column, i);
            if (paragraph != nullptr && !endsSection(paragraph) && hasText(paragraph)) return paragraph;
        }
    }
    return nullptr;
}

WzArray* WzDocxPageSection::collectAllParagraphs() {
    WzArray* paragraphs = new WzArray();
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        WzArray* column = columnAt(columParagraphArray, c);
        for (int64_t i = 0; column != nullptr && i < column->count; ++i) {
            if (WzDocxParagraph* paragraph = paragraphAt(column, i)) paragraphs->addObject(paragraph);
        }
    }
    paragraphs->autorelease();
    return paragraphs;
}

WzArray* WzDocxPageSection::collectAllRunTextArray() {
    WzArray* runs = new WzArray();
    for (int64_t c = 0; c < columGroupArray->count; ++c) {
        WzArray* column = columnAt(columGroupArray, c);
        for (int64_t i = 0; column != nullptr && i < column->count; ++i) {
            auto* line = WzCast<WzDocxRunTextLine>(column->objectAtIndex(static_cast<int>(i)));
            if (line != nullptr && line->runTextArray != nullptr) runs->addObjectsFromArray(line->runTextArray);
        }
    }
    runs->autorelease();
    return runs;
}

WzDocxParagraph* WzDocxPageSection::paragraphForInsertPoint(WzPoint point, bool fromObjects) {
    if (fromObjects) {
        for (int64_t i = xmlObjectArray != nullptr ? xmlObjectArray->count - 1 : -1; i >= 0; --i) {
            WzDocxParagraph* paragraph = paragraphAt(xmlObjectArray, i);
            if (paragraph == nullptr || endsSection(paragraph) || paragraph->isColumnBreakBefore) continue;
            WzRect reach = paragraph->columnFrame;
            reach.origin.y -= 1000;
            reach.size.height += 2000;
            if (WzRectContainsPoint(reach, point) && point.y > paragraph->contentFrame.origin.y - 3)
                return paragraph;
        }
        return nullptr;
    }
    WzDocxParagraph* found = nullptr;
    bool severalColumns = columParagraphArray->count > 1;
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        WzArray* column = columnAt(columParagraphArray, c);
        if (column == nullptr) continue;
        WzRect area = sectionFrame;
        if (severalColumns) {
            if (WzDocxParagraph* first = WzDocxParagraph::FirstParagraph(column)) area = first->columnFrame;
        }
        if (!WzRectContainsPoint(area, point)) continue;
        for (int64_t i = 0; i < column->count; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(column, i);
            if (paragraph == nullptr || endsSection(paragraph) || !hasText(paragraph)) continue;
            const WzRect& frame = paragraph->contentFrame;
            double d = static_cast<double>(point.y) - (frame.origin.y + frame.size.height * 0.5);
            if (1 < d && d < 99999) found = paragraph;
        }
    }
    return found;
}

WzDocxParagraph* WzDocxPageSection::insertBlankAnchorParagraph() {
    if (xmlObjectArray == nullptr) xmlObjectArray = new WzArray();
    WzDocxParagraph* paragraph = BlankParagraphWithSectProperty(sectProperty);
    xmlObjectArray->insertObjectAtIndex(0, paragraph);
    paragraph->release();
    return paragraph;
}
