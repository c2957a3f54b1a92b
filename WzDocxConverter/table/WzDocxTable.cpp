#include "WzDocxTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxParagraph.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableBorder.h"
#include "WzDocxTableCell.h"
#include "WzDocxTableCellGroup.h"
#include "WzDocxTableLine.h"
#include "WzDocxTableLineIndex.h"
#include "WzDocxTablePoint.h"
#include "WzDocxTableRow.h"
#include "WzDocxTextsByMiddle.h"
#include "WzDocxTextBoxInfo.h"
#include "WzDocxUtilities.h"
#include "WzDocxVMLText.h"
#include "WzPDFFontUtilities.h"
#include "WzString.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

namespace {

WzDocxTableRow* rowAt(WzArray* rows, int64_t i) { return static_cast<WzDocxTableRow*>(rows->objects[i]); }
WzDocxTableCell* cellAt(WzArray* cells, int64_t i) { return static_cast<WzDocxTableCell*>(cells->objects[i]); }
WzDocxTablePoint* pointAt(WzArray* points, int64_t i) { return static_cast<WzDocxTablePoint*>(points->objects[i]); }

WzArray* shared(WzArray* list) { return list ? list->retain() : new WzArray(); }

void releaseList(WzArray*& list) {
    if (list)
        list->release();
    list = nullptr;
}

bool isVisible(const WzDocx_Border& border) { return border.style > 1; }

// The padding between a floating table's box and the table. The box refers
// to the text-box shape type without defining it (defined, LibreOffice drops
// the left indent of the paragraphs around a box holding a table), and
// LibreOffice then ignores the box's inset and keeps its frames' own spacing
// of 0.15 cm all round. The box is written that much larger than the table
// with an inset of the same size, so the table sits on the page's rules in
// a word processor that reads the inset and in one that does not.
const double kTableBoxPadding = 4.25;

// The least height a row is written with when the rules' widths and the
// gaps around the table would leave it none.
const double kLeastRowHeight = 0.5;

double rectArea(WzRect r) { return double(r.size.width) * double(r.size.height); }

double overlapArea(WzRect a, WzRect b) { return rectArea(WzRectIntersection(a, b)); }

// Distance between two rectangles; 0 when they touch or overlap.
double distance(WzRect a, WzRect b) {
    double dx = std::max({0.0, double(WzRectGetMinX(a)) - WzRectGetMaxX(b), double(WzRectGetMinX(b)) - WzRectGetMaxX(a)});
    double dy = std::max({0.0, double(WzRectGetMinY(a)) - WzRectGetMaxY(b), double(WzRectGetMinY(b)) - WzRectGetMaxY(a)});
    return std::hypot(dx, dy);
}

// The cells of a table row by row, with each row's vertical extent, so that
// a rectangle meets only the rows it reaches and, by binary search on the
// cells' left-to-right order, the cells it reaches in them.
class CellIndex {
public:
    explicit CellIndex(WzArray* rows) {
        for (int64_t r = 0; r < rows->count; ++r) {
            Row row;
            WzArray* cells = rowAt(rows, r)->tableCellArray;
            for (int64_t i = 0; i < cells->count; ++i) {
                WzDocxTableCell* cell = cellAt(cells, i);
                WzRect b = cell->bounds;
                row.cells.push_back(cell);
                row.top = std::min(row.top, WzRectGetMinY(b));
                row.bottom = std::max(row.bottom, WzRectGetMaxY(b));
                row.right.push_back(WzRectGetMaxX(b));
            }
            // Keep the right edges non-decreasing for the search.
            for (size_t i = 1; i < row.right.size(); ++i)
                row.right[i] = std::max(row.right[i], row.right[i - 1]);
            rowsList.push_back(std::move(row));
        }
    }

    // Every cell whose bounds may meet `r` (edges included), in row order.
    template <typename Visit>
    void forCellsNear(WzRect r, Visit visit) const {
        const float minX = WzRectGetMinX(r), maxX = WzRectGetMaxX(r);
        const float minY = WzRectGetMinY(r), maxY = WzRectGetMaxY(r);
        for (const Row& row : rowsList) {
            if (row.cells.empty() || row.bottom < minY || row.top > maxY)
                continue;
            size_t i = std::lower_bound(row.right.begin(), row.right.end(), minX) - row.right.begin();
            for (; i < row.cells.size(); ++i) {
                if (WzRectGetMinX(row.cells[i]->bounds) > maxX)
                    break;
                visit(row.cells[i]);
            }
        }
    }

    // The cell `r` overlaps most (first in row order on ties), else the
    // nearest cell; none without cells.
    WzDocxTableCell* bestCell(WzRect r) const {
        WzDocxTableCell* best = nullptr;
        double bestOverlap = 0;
        forCellsNear(r, [&](WzDocxTableCell* cell) {
            double overlap = overlapArea(cell->bounds, r);
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = cell;
            }
        });
        if (best)
            return best;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (const Row& row : rowsList) {
            for (WzDocxTableCell* cell : row.cells) {
                double d = distance(cell->bounds, r);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = cell;
                }
            }
        }
        return best;
    }

private:
    struct Row {
        std::vector<WzDocxTableCell*> cells;
        std::vector<float> right;
        float top = std::numeric_limits<float>::infinity();
        float bottom = -std::numeric_limits<float>::infinity();
    };
    std::vector<Row> rowsList;
};

// Takes from `edge` the rules `later` (the next parallel edge) holds.
void dropShared(WzDocxTableBorder* edge, WzDocxTableBorder* later) {
    if (edge && later && later->tableLineArray->count > 0)
        edge->tableLineArray->removeObjectsInArray(later->tableLineArray);
}

const char kFrameLine[] =
    "\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014"
    "\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014"
    "\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014";


// A text line of a band between two rules of a table: the extent of its
// texts across the page's height and, per grid column, the texts it holds.
struct BandLine {
    float top, bottom, centre;
    std::vector<std::vector<std::pair<WzRect, WzDocxRunText*>>> held;  // per grid column
};

// Running text: four words or more (texts further apart than a fifth of
// their height), more letters than digits, across three fifths of the
// column or more.
bool isProse(std::vector<std::pair<WzRect, WzDocxRunText*>> texts, float columnWidth) {
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return WzRectGetMinX(a.first) < WzRectGetMinX(b.first); });
    int words = 1, letters = 0, digits = 0;
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < texts.size(); ++i) {
        const WzRect r = texts[i].first;
        if (i > 0 && WzRectGetMinX(r) - WzRectGetMaxX(texts[i - 1].first) > 0.2f * r.size.height) ++words;
        left = std::min(left, WzRectGetMinX(r));
        right = std::max(right, WzRectGetMaxX(r));
        bool blank = false;
        for (const char* c = texts[i].second->text->UTF8String(); c && *c; ++c) {
            const unsigned char u = static_cast<unsigned char>(*c);
            if (u == ' ') blank = true;
            if (std::isdigit(u)) ++digits;
            else if (std::isalpha(u) || u >= 0x80) ++letters;
        }
        if (blank) ++words;
    }
    return words >= 4 && letters > digits && right - left >= 0.6f * columnWidth;
}

// A figure: digits with the signs, separators and currency marks of
// amounts, and nothing else but blanks.
bool isFigure(const std::vector<std::pair<WzRect, WzDocxRunText*>>& texts) {
    bool digit = false;
    for (const auto& held : texts)
        if (!held.second->isFigureText(&digit)) return false;
    return digit;
}

// Non-blank characters of a text.
int64_t visibleCharacters(const WzDocxRunText* text) {
    int64_t n = 0;
    for (const char* c = text->text ? text->text->UTF8String() : nullptr; c && *c; ++c)
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80 && *c != ' ') ++n;
    return n;
}

bool isFixedPitch(const WzDocxRunText* text) {
    WzString* name = WzString::InitWithChars(text->rProperty.ascii.c_str());
    const bool fixed = WzPDFFontUtilities::isFixedWidthFontName(name);
    name->release();
    return fixed;
}

// A band's lines stand as rows though no column holds figures (codes beside
// their meanings, ruled only around the body): three lines or more, every
// line with text in every grid column, and no column whose lines read as
// one text wrapped over them, nor with every text in a fixed-pitch face
// (listings side by side, each a program read whole). A column's text wraps where every line but
// its last holds a few words' worth of characters and is about as wide as
// its widest line (within a tenth of it or two line heights).
bool linesStandAsRows(const std::vector<BandLine>& lines, size_t columns) {
    constexpr size_t kLeastLines = 3;
    constexpr int64_t kWrappedLineCharacters = 6;
    if (lines.size() < kLeastLines) return false;
    bool proportional = false;
    for (const BandLine& line : lines)
        for (size_t j = 0; j < columns; ++j) {
            if (line.held[j].empty()) return false;
            for (const auto& held : line.held[j])
                proportional = proportional || !isFixedPitch(held.second);
        }
    if (!proportional) return false;
    for (size_t j = 0; j < columns; ++j) {
        std::vector<float> widths;
        std::vector<int64_t> characters;
        float widest = 0, height = 0;
        for (const BandLine& line : lines) {
            float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
            int64_t count = 0;
            for (const auto& held : line.held[j]) {
                left = std::min(left, WzRectGetMinX(held.first));
                right = std::max(right, WzRectGetMaxX(held.first));
                count += visibleCharacters(held.second);
            }
            widths.push_back(right - left);
            characters.push_back(count);
            widest = std::max(widest, right - left);
            height = std::max(height, line.bottom - line.top);
        }
        const float slack = std::max(0.1f * widest, 2 * height);
        bool wrapped = true;
        for (size_t k = 0; k + 1 < lines.size() && wrapped; ++k)
            wrapped = characters[k] >= kWrappedLineCharacters && widths[k] >= widest - slack;
        if (wrapped) return false;
    }
    return true;
}

// Where a band between two point rows of a ruled grid is to be cut into rows
// of its own: a spreadsheet ruled only around its blocks holds a column of
// row labels beside columns of figures in one coarse row, whose cells read
// one after the other give every label before every figure. The band is cut
// between its text lines when it holds two lines or more, every line has
// text in two grid columns or more (so the columns line up line by line),
// a column holds figures on two lines or more and on every line but its
// first (a heading wrapped over lines in several columns stays one row),
// and no column holds two lines of running text (cells of wrapped prose
// side by side are read cell by cell). Lines that stand as rows without
// figures (linesStandAsRows) are cut as well. The cuts lie halfway between the
// centres of neighbouring lines; none when the lines overlap.
std::vector<float> textRowCuts(WzArray* upper, WzArray* lower, WzArray* texts, const WzDocxTextsByMiddle* byMiddle,
                               WzArray* childAreas) {
    std::vector<float> cuts;
    const int64_t points = upper->count;
    const float top = pointAt(upper, 0)->point.y, bottom = pointAt(lower, 0)->point.y;
    if (!(bottom > top) || texts == nullptr || byMiddle == nullptr) return cuts;
    for (int64_t c = 0; childAreas && c < childAreas->count; ++c) {
        const WzRect child = static_cast<WzDocxTableArea*>(childAreas->objects[c])->bounds;
        if (WzRectGetMaxY(child) > top && WzRectGetMinY(child) < bottom) return cuts;
    }
    struct Placed {
        WzRect rect;
        int64_t column;
        WzDocxRunText* text;
    };
    std::vector<Placed> placed;
    for (size_t t : byMiddle->between(top, bottom)) {
        auto* text = static_cast<WzDocxRunText*>(texts->objects[t]);
        const WzRect r = byMiddle->rect(t);
        const float cx = WzRectGetMidX(r);
        int64_t column = -1;
        for (int64_t j = 0; j + 1 < points; ++j)
            if (cx >= pointAt(upper, j)->point.x && cx < pointAt(upper, j + 1)->point.x) column = j;
        if (column < 0) continue;
        placed.push_back({r, column, text});
    }
    if (placed.size() < 4) return cuts;
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return WzRectGetMidY(a.rect) < WzRectGetMidY(b.rect); });
    const size_t columns = size_t(points - 1);
    std::vector<BandLine> lines;
    for (const Placed& p : placed) {
        const float cy = WzRectGetMidY(p.rect);
        if (lines.empty() || cy > lines.back().bottom) {
            BandLine line{WzRectGetMinY(p.rect), WzRectGetMaxY(p.rect), 0, {}};
            line.held.resize(columns);
            lines.push_back(std::move(line));
        }
        BandLine& line = lines.back();
        line.top = std::min(line.top, WzRectGetMinY(p.rect));
        line.bottom = std::max(line.bottom, WzRectGetMaxY(p.rect));
        line.held[size_t(p.column)].push_back({p.rect, p.text});
    }
    if (lines.size() < 2) return cuts;
    std::vector<int> proseLines(columns, 0);
    for (BandLine& line : lines) {
        int filled = 0;
        for (size_t j = 0; j < columns; ++j) {
            if (line.held[j].empty()) continue;
            ++filled;
            const float columnWidth = pointAt(upper, int64_t(j) + 1)->point.x - pointAt(upper, int64_t(j))->point.x;
            if (isProse(line.held[j], columnWidth) && ++proseLines[j] >= 2) return cuts;
        }
            if (filled < 2) return cuts;
        line.centre = (line.top + line.bottom) / 2;
    }
    bool figures = false;
    for (size_t j = 0; j < columns && !figures; ++j) {
        int figure = 0;
        bool first = true, other = false;
        for (const BandLine& line : lines) {
            if (line.held[j].empty()) continue;
            if (isFigure(line.held[j])) ++figure;
            else if (!first) other = true;
            first = false;
        }
        figures = figure >= 2 && !other;
    }
    if (!figures && !linesStandAsRows(lines, columns)) return cuts;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        if (lines[k].bottom > lines[k + 1].top + 0.25f * (lines[k].bottom - lines[k].top)) return {};
        cuts.push_back((lines[k].centre + lines[k + 1].centre) / 2);
    }
    return cuts;
}

// A point on a cut through a band: the rules through both points of its
// grid column that run across the band (so the column's sides stay ruled)
// and none along the cut.
WzDocxTablePoint* cutPoint(WzDocxTablePoint* above, WzDocxTablePoint* below, float y) {
    auto* point = new WzDocxTablePoint(0, WzPoint{above->point.x, y});
    WzArray* through = new WzArray();
    if (above->interTableLines && below->interTableLines) {
        std::unordered_set<WzObject*> inBelow(below->interTableLines->objects,
                                              below->interTableLines->objects + below->interTableLines->count);
        for (int64_t i = 0; i < above->interTableLines->count; ++i) {
            auto* line = static_cast<WzDocxTableLine*>(above->interTableLines->objects[i]);
            if (!line->isHorizontalLine && inBelow.count(line)) through->addObject(line);
        }
    }
    point->setInterTableLines(through);
    through->release();
    return point;
}

// The row of points closing a band beyond the grid's first (`above`) or last
// row of points `edge`, when rules of the grid's columns run on into the band
// by 4 points or more and a text stands wholly in it: a heading row that a
// table sets with no rule over it (or with one a few points off its columns'
// rules) is a row, not text for the row below it. The band reaches as far as
// the shortest of those rules; each point carries the rules through its
// column's point that run into the band. None when there is no such band.
WzArray* bandRowBeyond(WzArray* edge, bool above, WzArray* texts, const WzDocxTextsByMiddle* byMiddle) {
    if (edge == nullptr || edge->count < 2 || texts == nullptr || byMiddle == nullptr) return nullptr;
    const float edgeY = pointAt(edge, 0)->point.y;
    float reach = INFINITY;
    std::vector<std::vector<WzDocxTableLine*>> into(size_t(edge->count));
    for (int64_t j = 0; j < edge->count; ++j) {
        WzArray* lines = pointAt(edge, j)->interTableLines;
        for (int64_t i = 0; lines && i < lines->count; ++i) {
            auto* line = static_cast<WzDocxTableLine*>(lines->objects[i]);
            if (line->isHorizontalLine) continue;
            const float beyond = above ? edgeY - line->min_y() : line->max_y() - edgeY;
            if (!(beyond >= 4)) continue;
            into[size_t(j)].push_back(line);
            reach = std::min(reach, beyond);
        }
    }
    if (!std::isfinite(reach)) return nullptr;
    const float farY = above ? edgeY - reach : edgeY + reach;
    const float top = std::min(farY, edgeY), bottom = std::max(farY, edgeY);
    bool holdsText = false;
    for (size_t t : byMiddle->between(top, bottom)) {
        const WzRect r = byMiddle->rect(t);
        if (WzRectGetMinY(r) >= top - 1 && WzRectGetMaxY(r) <= bottom + 1) holdsText = true;
    }
    if (!holdsText) return nullptr;
    WzArray* row = new WzArray();
    for (int64_t j = 0; j < edge->count; ++j) {
        auto* point = new WzDocxTablePoint(0, WzPoint{pointAt(edge, j)->point.x, farY});
        WzArray* through = new WzArray();
        for (WzDocxTableLine* line : into[size_t(j)]) through->addObject(line);
        point->setInterTableLines(through);
        through->release();
        row->addObject(point);
        point->release();
    }
    return row;
}

}  // namespace

// A word is a chain of texts drawn one after the other on one base line,
// each starting where the one before ends (within a tenth of their height;
// overlapping by no more than a third), none of them blank.
std::vector<WzRect> WzDocxTable::WordRects(const std::vector<WzDocxRunText*>& texts, std::vector<size_t>* wordEnds) {
    std::vector<WzRect> rects;
    const size_t n = texts.size();
    rects.reserve(n);
    for (WzDocxRunText* text : texts) rects.push_back(text->displayRect());
    auto blank = [&](size_t t) {
        const char* c = texts[t]->text ? texts[t]->text->UTF8String() : nullptr;
        for (; c && *c; ++c)
            if (*c != ' ' && *c != '\t') return false;
        return true;
    };
    auto joins = [&](size_t t) {
        const WzRect a = rects[t - 1], b = rects[t];
        const float h = std::min(a.size.height, b.size.height);
        const float gap = WzRectGetMinX(b) - WzRectGetMaxX(a);
        return h > 0 && std::fabs(WzRectGetMaxY(a) - WzRectGetMaxY(b)) < 0.2f * h &&
               std::fabs(a.size.height - b.size.height) < 0.2f * h && gap < 0.1f * h && gap > -h / 3 &&
               !blank(t - 1) && !blank(t);
    };
    std::vector<WzRect> placed = rects;
    if (wordEnds) wordEnds->clear();
    for (size_t first = 0; first < n;) {
        size_t last = first;
        while (last + 1 < n && joins(last + 1)) ++last;
        if (wordEnds) wordEnds->push_back(last + 1);
        if (last > first) {
            WzRect word = rects[first];
            for (size_t t = first + 1; t <= last; ++t) word = WzRectUnion(word, rects[t]);
            for (size_t t = first; t <= last; ++t) placed[t] = word;
        }
        first = last + 1;
    }
    return placed;
}

WzDocxTable::WzDocxTable() : WzDocxTable(WzRectZero) {}

WzDocxTable::WzDocxTable(WzRect bounds)
    : superPage(nullptr),
      superTable(nullptr),
      bounds(bounds),
      childTableArray(new WzArray()),
      sectProperty(WzDocxUtilities::defaultSectPropertyHiden()),
      tblProperty(WzDocxUtilities::defaultTblProperty()),
      tblGridProperty(WzDocxUtilities::defaultTblGridProperty()),
      tableRowArray(new WzArray()),
      cellGroupArray(new WzArray()),
      runTextArray(new WzArray()),
      runImageArray(new WzArray()),
      minPathPDFScanIndex(0),
      maxPathPDFScanIndex(0),
      pictInfo(nullptr),
      minTextPDFScanIndex(0),
      maxTextPDFScanIndex(0),
      isFloatTextBox(false),
      isPlacedOnPage(false),
      spaceBefore(0),
      spaceAfter(0),
      isWhiteBackground(true),
      columFrame(WzRectZero),
      defaultParagraph(nullptr) {}

WzDocxTable::~WzDocxTable() {
    // Rows and cells point back at the table without a reference.
    for (int64_t r = 0; tableRowArray && r < tableRowArray->count; ++r)
        rowAt(tableRowArray, r)->superTable = nullptr;
    releaseList(childTableArray);
    releaseList(tableRowArray);
    releaseList(cellGroupArray);
    releaseList(runTextArray);
    releaseList(runImageArray);
    if (pictInfo)
        pictInfo->release();
    if (defaultParagraph)
        defaultParagraph->release();
}

WzDocxTable* WzDocxTable::copy() {
    WzDocxTable* table = new WzDocxTable(bounds);
    table->rProperty = rProperty;
    table->anchorParagraph = anchorParagraph;
    table->anchorOffset = anchorOffset;
    table->pictZIndex = pictZIndex;
    table->pdfScanIndex = pdfScanIndex;
    table->secondScanIndex = secondScanIndex;
    table->pdfScanIndexCount = pdfScanIndexCount;
    table->superPage = superPage;
    table->superTable = superTable;
    for (WzArray** list : {&table->childTableArray, &table->tableRowArray, &table->cellGroupArray,
                           &table->runTextArray, &table->runImageArray})
        releaseList(*list);
    table->childTableArray = shared(childTableArray);
    table->tableRowArray = shared(tableRowArray);
    table->cellGroupArray = shared(cellGroupArray);
    table->runTextArray = shared(runTextArray);
    table->runImageArray = shared(runImageArray);
    table->sectProperty = sectProperty;
    table->tblProperty = tblProperty;
    table->tblGridProperty = tblGridProperty;
    table->minPathPDFScanIndex = minPathPDFScanIndex;
    table->maxPathPDFScanIndex = maxPathPDFScanIndex;
    table->minTextPDFScanIndex = minTextPDFScanIndex;
    table->maxTextPDFScanIndex = maxTextPDFScanIndex;
    table->isFloatTextBox = isFloatTextBox;
    table->isPlacedOnPage = isPlacedOnPage;
    table->spaceBefore = spaceBefore;
    table->spaceAfter = spaceAfter;
    table->isWhiteBackground = isWhiteBackground;
    table->columFrame = columFrame;
    return table;
}

WzDocxTable* WzDocxTable::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxTable::idClassName() { return typeid(WzDocxTable*).name(); }

const char* WzDocxTable::className() { return "WzDocxTable"; }

WzDocxRunPictInfo* WzDocxTable::getPictInfo() { return pictInfo; }

WzDocxTable* WzDocxTable::CreateTableWithTableArea(WzDocxTableArea* area, WzDocxPage* page) {
    if (area == nullptr || area->tablePointRows == nullptr || area->tablePointRows->count < 2)
        return nullptr;
    WzArray* pointRows = area->tablePointRows;
    // Rows of equally many points, at least two each: anything else would
    // give rows without cells or rows that do not add up to the grid.
    const int64_t points = static_cast<WzArray*>(pointRows->objects[0])->count;
    for (int64_t i = 0; i < pointRows->count; ++i) {
        if (static_cast<WzArray*>(pointRows->objects[i])->count != points || points < 2)
            return nullptr;
    }

    WzDocxTable* table = new WzDocxTable(area->bounds);
    table->superPage = page;
    table->setPdfScanIndex(area->minPathPDFScanIndex);
    table->secondScanIndex = area->minPathPDFScanIndex;
    table->pdfScanIndexCount = 1;
    table->minPathPDFScanIndex = area->minPathPDFScanIndex;
    table->maxPathPDFScanIndex = area->maxPathPDFScanIndex;
    table->minTextPDFScanIndex = area->minTextPDFScanIndex;
    table->maxTextPDFScanIndex = area->maxTextPDFScanIndex;
    releaseList(table->runTextArray);
    releaseList(table->runImageArray);
    table->runTextArray = shared(area->runTextArray);
    table->runImageArray = shared(area->runImageArray);

    // Point rows, with the cuts between the text rows of coarse rows.
    WzArray* gridRows = new WzArray();
    std::vector<bool> cutAbove;
    std::vector<WzRect> textRects;
    for (int64_t t = 0; area->runTextArray && t < area->runTextArray->count; ++t)
        textRects.push_back(static_cast<WzDocxRunText*>(area->runTextArray->objects[t])->displayRect());
    const WzDocxTextsByMiddle textsByMiddle(textRects);
    for (int64_t i = 0; i < pointRows->count; ++i) {
        WzArray* upper = static_cast<WzArray*>(pointRows->objects[i]);
        gridRows->addObject(upper);
        cutAbove.push_back(false);
        if (i + 1 == pointRows->count) break;
        WzArray* lower = static_cast<WzArray*>(pointRows->objects[i + 1]);
        for (float y : textRowCuts(upper, lower, area->runTextArray, &textsByMiddle, area->childAreaArray)) {
            WzArray* cut = new WzArray();
            for (int64_t j = 0; j < points; ++j) {
                WzDocxTablePoint* point = cutPoint(pointAt(upper, j), pointAt(lower, j), y);
                cut->addObject(point);
                point->release();
            }
            gridRows->addObject(cut);
            cut->release();
            cutAbove.push_back(true);
        }
    }
    if (WzArray* head = bandRowBeyond(static_cast<WzArray*>(gridRows->objects[0]), true, area->runTextArray,
                                      &textsByMiddle)) {
        gridRows->insertObjectAtIndex(0, head);
        cutAbove.insert(cutAbove.begin(), false);
        head->release();
    }
    if (WzArray* foot = bandRowBeyond(static_cast<WzArray*>(gridRows->objects[gridRows->count - 1]), false,
                                      area->runTextArray, &textsByMiddle)) {
        gridRows->addObject(foot);
        cutAbove.push_back(false);
        foot->release();
    }
    pointRows = gridRows;

    // Rows and cells between neighbouring point rows.
    for (int64_t i = 0; i + 1 < pointRows->count; ++i) {
        WzArray* upper = static_cast<WzArray*>(pointRows->objects[i]);
        WzArray* lower = static_cast<WzArray*>(pointRows->objects[i + 1]);
        WzDocxTableRow* row = new WzDocxTableRow(pointAt(upper, 0), pointAt(upper, points - 1),
                                                 pointAt(lower, 0), pointAt(lower, points - 1));
        row->rowIndex = static_cast<int>(table->tableRowArray->count);
        row->superTable = table;
        for (int64_t j = 0; j + 1 < points; ++j) {
            WzDocxTableCell* cell = new WzDocxTableCell(pointAt(upper, j), pointAt(upper, j + 1),
                                                        pointAt(lower, j), pointAt(lower, j + 1));
            cell->superRow = row;
            cell->columnIndex = {row->tableCellArray->count, 1};
            cell->rowIndex = {row->rowIndex, 1};
            cell->isTextRowCut = cutAbove[size_t(i)];
            row->tableCellArray->addObject(cell);
            cell->release();
        }
        table->tableRowArray->addObject(row);
        row->release();
    }
    gridRows->release();

    // A rule found on two parallel edges stays on the later one (further
    // right, further down).
    WzArray* rows = table->tableRowArray;
    for (int64_t r = 0; r < rows->count; ++r) {
        WzArray* cells = rowAt(rows, r)->tableCellArray;
        for (int64_t j = 0; j + 1 < cells->count; ++j)
            dropShared(cellAt(cells, j)->rightBorder, cellAt(cells, j + 1)->rightBorder);
        if (r + 1 < rows->count) {
            WzArray* below = rowAt(rows, r + 1)->tableCellArray;
            for (int64_t j = 0; j < cells->count && j < below->count; ++j)
                dropShared(cellAt(cells, j)->bottomBorder, cellAt(below, j)->bottomBorder);
        }
    }
    WzDocxTableLineIndex lineIndex;
    for (int64_t r = 0; r < rows->count; ++r) {
        WzArray* cells = rowAt(rows, r)->tableCellArray;
        for (int64_t j = 0; j < cells->count; ++j)
            cellAt(cells, j)->initProcessBorders(&lineIndex);
    }

    CellIndex index(rows);

    // Nested tables, each given to one cell: the first holding its origin
    // moved in by (2, 2), else the one it overlaps most, else the nearest.
    for (int64_t c = 0; area->childAreaArray && c < area->childAreaArray->count; ++c) {
        WzDocxTable* child =
            CreateTableWithTableArea(static_cast<WzDocxTableArea*>(area->childAreaArray->objects[c]), page);
        if (child == nullptr)
            continue;
        child->superTable = table;
        table->childTableArray->addObject(child);
        WzPoint origin = {child->bounds.origin.x + 2, child->bounds.origin.y + 2};
        WzDocxTableCell* holder = nullptr;
        index.forCellsNear({origin, {0, 0}}, [&](WzDocxTableCell* cell) {
            if (holder == nullptr && WzRectContainsPoint(cell->bounds, origin))
                holder = cell;
        });
        if (holder == nullptr)
            holder = index.bestCell(child->bounds);
        if (holder)
            holder->addChildTableIfNeed(child);
        child->release();
    }

    // Texts: to every cell covering more than half of the text; a text no
    // cell covers so goes to the cell it overlaps most, else the nearest.
    // The glyphs of one word go where the word goes: a rule through a word
    // is no cell edge (a plot's grid behind its legend, "C" "ase").
    std::vector<WzDocxRunText*> texts;
    for (int64_t t = 0; t < table->runTextArray->count; ++t)
        texts.push_back(static_cast<WzDocxRunText*>(table->runTextArray->objects[t]));
    const std::vector<WzRect> placeBy = WordRects(texts);
    for (int64_t t = 0; t < table->runTextArray->count; ++t) {
        WzDocxRunText* text = static_cast<WzDocxRunText*>(table->runTextArray->objects[t]);
        WzRect r = placeBy[size_t(t)];
        const double half = 0.5 * rectArea(r);
        bool placed = false;
        index.forCellsNear(r, [&](WzDocxTableCell* cell) {
            if (overlapArea(cell->bounds, r) > half) {
                cell->addRunTextIfNeed(text);
                placed = true;
            }
        });
        if (!placed) {
            if (WzDocxTableCell* cell = index.bestCell(r))
                cell->addRunTextIfNeed(text);
        }
    }

    // Filled shapes larger than 3 × 3 that cover the middle half of a cell
    // may shade it.
    for (int64_t p = 0; area->linePathArray && p < area->linePathArray->count; ++p) {
        WzDocxRunPath* run = dynamic_cast<WzDocxRunPath*>(area->linePathArray->objects[p]);
        if (run == nullptr || run->getPictInfo() == nullptr || !run->getPictInfo()->filled)
            continue;
        WzRect frame = run->boundingBox;
        if (!(frame.size.width > 3 && frame.size.height > 3))
            continue;
        index.forCellsNear(frame, [&](WzDocxTableCell* cell) {
            WzRect middle = WzRectInset(cell->bounds, cell->bounds.size.width / 4, cell->bounds.size.height / 4);
            if (WzRectContainsRect(frame, middle))
                cell->addTableShadingRunPathIfNeed(run);
        });
    }
    return table;
}

void WzDocxTable::createMergeCellsGroup() {
    WzArray* rowCells = new WzArray();
    std::unordered_set<WzObject*> held;
    for (int64_t r = 0; r < tableRowArray->count; ++r) {
        WzArray* cells = rowAt(tableRowArray, r)->tableCellArray;
        for (int64_t j = 0; j < cells->count; ++j) {
            cellAt(cells, j)->displayTableCellGroup = nullptr;
            WzArray* texts = cellAt(cells, j)->runTextArray;
            for (int64_t t = 0; texts && t < texts->count; ++t)
                held.insert(texts->objects[t]);
        }
        rowCells->addObject(cells);
    }
    WzArray* groups = WzDocxTableCellGroup::FindAllRowGroupCells(rowCells);
    rowCells->release();
    releaseList(cellGroupArray);
    cellGroupArray = new WzArray();
    for (int64_t g = 0; g < groups->count; ++g) {
        WzDocxTableCellGroup* group = new WzDocxTableCellGroup(static_cast<WzArray*>(groups->objects[g]));
        // The group holds its members' texts; a text of the table that no
        // cell holds joins the group it lies in.
        WzRect grown = WzRectInset(group->bounds, -1, -1);
        for (int64_t t = 0; t < runTextArray->count; ++t) {
            WzDocxRunText* text = static_cast<WzDocxRunText*>(runTextArray->objects[t]);
            if (!held.count(text) && WzRectContainsRect(grown, text->displayRect())) {
                group->addRunTextIfNeed(text);
                held.insert(text);
            }
        }
        cellGroupArray->addObject(group);
        group->release();
    }
    groups->release();
}

void WzDocxTable::convertToXMLProperty() {
    isFloatTextBox = false;
    WzDocx_TblpPr position = WzDocxUtilities::defaultTblpProperty();
    position.vertAnchor = WzDocx_Anchor_Page;
    position.horzAnchor = WzDocx_Anchor_Page;
    position.tblpX = bounds.origin.x;
    position.tblpY = bounds.origin.y;
    if (superTable) {
        position.tblpX -= sectProperty.pgMar.left;
        position.tblpY -= sectProperty.pgMar.top;
    }
    tblProperty.tblpPr = position;
    tblProperty.jc = WzDocx_TextAlign_Left;
    tblProperty.tblInd = {0, WzDocx_Width_Dxa};
    tblProperty.tblBorders = WzDocxUtilities::defaultTableBorders();

    WzArray* firstCells = tableRowArray->count > 0 ? rowAt(tableRowArray, 0)->tableCellArray : nullptr;
    tblProperty.rowCount = static_cast<int32_t>(tableRowArray->count);
    tblProperty.columnCount = firstCells ? static_cast<int32_t>(firstCells->count) : 0;
    // One grid column per cell of the first row.
    tblGridProperty.gridCol.clear();
    for (int64_t j = 0; firstCells && j < firstCells->count; ++j)
        tblGridProperty.gridCol.push_back(cellAt(firstCells, j)->bounds.size.width);

    for (int64_t r = 0; r < tableRowArray->count; ++r) {
        WzDocxTableRow* row = rowAt(tableRowArray, r);
        for (int64_t j = 0; j < row->tableCellArray->count; ++j)
            cellAt(row->tableCellArray, j)->createXMLProperty();
        row->createXMLProperty();
    }
    optimizeXMLProperty();

    if (pictInfo)
        pictInfo->release();
    pictInfo = new WzDocxTextBoxInfo();
    pictInfo->displayX = bounds.origin.x;
    pictInfo->displayY = bounds.origin.y;
    pictInfo->displayWidth = bounds.size.width;
    pictInfo->displayHeight = bounds.size.height;
}

WzDocxParagraph* WzDocxTable::getDefaultParagraph() {
    for (int64_t r = 0; defaultParagraph == nullptr && r < tableRowArray->count; ++r) {
        if (WzDocxParagraph* sample = rowAt(tableRowArray, r)->getDefaultParagraph())
            defaultParagraph = sample->retain();
    }
    return defaultParagraph;
}

void WzDocxTable::optimizeXMLProperty() {
    createMergeCellsGroup();
    // The cells are laid out afresh: forget the paragraphs of an earlier
    // layout.
    if (defaultParagraph)
        defaultParagraph->release();
    defaultParagraph = nullptr;
    for (int64_t r = 0; r < tableRowArray->count; ++r)
        rowAt(tableRowArray, r)->resetDefaultParagraph();
    for (int64_t r = 0; r < tableRowArray->count; ++r) {
        WzArray* cells = rowAt(tableRowArray, r)->tableCellArray;
        for (int64_t j = 0; j < cells->count; ++j)
            cellAt(cells, j)->createParagraphArrayIfNeed();
    }
    for (int64_t g = 0; g < cellGroupArray->count; ++g)
        static_cast<WzDocxTableCell*>(cellGroupArray->objects[g])->createParagraphArrayIfNeed();
    if (tableRowArray->count == 0)
        return;
    WzArray* first = rowAt(tableRowArray, 0)->tableCellArray;
    WzArray* last = rowAt(tableRowArray, tableRowArray->count - 1)->tableCellArray;
    if (first->count == 0 || last->count == 0)
        return;
    const WzDocx_Borders& F = cellAt(first, 0)->tcProperty.tcBorders;
    const WzDocx_Borders& L = cellAt(last, last->count - 1)->tcProperty.tcBorders;
    WzDocx_Borders& borders = tblProperty.tblBorders;
    borders.top = F.top;
    borders.left = F.left;
    borders.bottom = L.bottom;
    borders.right = L.right;
    borders.insideV = isVisible(L.left) ? L.left : isVisible(F.right) ? F.right
                                                                      : WzDocxUtilities::defaultBorder_SingleLine();
    borders.insideH = isVisible(L.top) ? L.top : isVisible(F.bottom) ? F.bottom
                                                                     : WzDocxUtilities::defaultBorder_SingleLine();
}

void WzDocxTable::changeXMLPropertyTextWrappingToNone() {
    isFloatTextBox = false;
    tblProperty.tblpPr = WzDocxUtilities::defaultTblpProperty();
    tblProperty.tblpPr.vertAnchor = WzDocx_Anchor_None;
    tblProperty.tblpPr.horzAnchor = WzDocx_Anchor_None;
    tblProperty.jc = WzDocx_TextAlign_Left;
    float origin = columFrame.origin.x > 0 ? columFrame.origin.x : sectProperty.pgMar.left;
    tblProperty.tblInd = {bounds.origin.x - origin, WzDocx_Width_Dxa};
}

void WzDocxTable::changeXMLPropertyTextWrappingToFloatTextBox() {
    isFloatTextBox = true;
    tblProperty.tblpPr = WzDocxUtilities::defaultTblpProperty();
    tblProperty.tblpPr.vertAnchor = WzDocx_Anchor_None;
    tblProperty.tblpPr.horzAnchor = WzDocx_Anchor_None;
    tblProperty.jc = WzDocx_TextAlign_Left;
    tblProperty.tblInd = {tblProperty.tblBorders.left.width, WzDocx_Width_Dxa};
}

namespace {

// One cell's reach along a rule and the height of its border on that rule.
struct RuleSpan {
    float x0, x1, height;
};

std::vector<RuleSpan> ruleSpans(WzArray* cells, bool tops) {
    std::vector<RuleSpan> spans;
    for (int64_t c = 0; cells != nullptr && c < cells->count; ++c) {
        WzDocxTableCell* cell = cellAt(cells, c);
        const WzDocx_Borders& borders = cell->tcProperty.tcBorders;
        const float x0 = WzRectGetMinX(cell->bounds), x1 = WzRectGetMaxX(cell->bounds);
        if (std::isfinite(x0) && std::isfinite(x1) && x1 > x0)
            spans.push_back({x0, x1, RenderedBorderHeight(tops ? borders.top : borders.bottom)});
    }
    return spans;
}

float heightAt(const std::vector<RuleSpan>& spans, float x) {
    for (const RuleSpan& span : spans) {
        if (span.x0 <= x && x < span.x1)
            return span.height;
    }
    return 0;
}

// The height a word processor draws most of a rule with: along the rule
// each column shows the wider of the border under the cell above and the
// one over the cell below, every one from the same top edge.
float dominantHeight(const std::vector<RuleSpan>& above, const std::vector<RuleSpan>& below) {
    std::vector<float> edges;
    for (const std::vector<RuleSpan>* side : {&above, &below}) {
        for (const RuleSpan& span : *side) {
            edges.push_back(span.x0);
            edges.push_back(span.x1);
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<float, double>> lengths;  // height, length drawn with it
    for (size_t e = 1; e < edges.size(); ++e) {
        const float a = edges[e - 1], b = edges[e];
        if (!(b > a))
            continue;
        const float middle = 0.5f * (a + b);
        const float height = std::max(heightAt(above, middle), heightAt(below, middle));
        if (!(height > 0))
            continue;
        auto found = std::find_if(lengths.begin(), lengths.end(),
                                  [&](const std::pair<float, double>& l) { return l.first == height; });
        if (found == lengths.end())
            lengths.emplace_back(height, double(b - a));
        else
            found->second += double(b - a);
    }
    float best = 0;
    double longest = 0;
    for (const auto& [height, length] : lengths) {
        if (length > longest || (length == longest && height > best)) {
            best = height;
            longest = length;
        }
    }
    return best;
}

}  // namespace

std::vector<float> WzDocxTable::ruleHeights() const {
    const int64_t n = tableRowArray->count;
    std::vector<float> rules(static_cast<size_t>(n) + 1, 0.0f);
    std::vector<RuleSpan> above;
    for (int64_t r = 0; r <= n; ++r) {
        std::vector<RuleSpan> below;
        if (r < n)
            below = ruleSpans(rowAt(tableRowArray, r)->tableCellArray, true);
        rules[static_cast<size_t>(r)] = dominantHeight(above, below);
        if (r < n)
            above = ruleSpans(rowAt(tableRowArray, r)->tableCellArray, false);
    }
    return rules;
}

float WzDocxTable::bottomRuleReach() const {
    float reach = 0;
    if (tableRowArray->count > 0) {
        for (const RuleSpan& span : ruleSpans(rowAt(tableRowArray, tableRowArray->count - 1)->tableCellArray, false))
            reach = std::max(reach, span.height);
    }
    return reach;
}

float WzDocxTable::writtenTop() const {
    if (isFloatTextBox || tblProperty.tblpPr.horzAnchor != WzDocx_Anchor_None) {
        const std::vector<float> rules = ruleHeights();
        return -0.5f * rules.front();
    }
    return std::isfinite(spaceBefore) ? -spaceBefore : 0.0f;
}

std::vector<float> WzDocxTable::writtenRowHeights() const {
    // A word processor draws each row's top rule down from the row's top and
    // the bottom rule under the last row, outside the rows' heights; the
    // page centres its rules on the edges the rows were cut at. Each rule
    // but the first therefore starts half its width above its edge, the
    // first where the table starts (writtenTop). In the flow the table also
    // ends where the section left room for it, the gaps it handed over
    // included, so that what follows keeps its place.
    const int64_t n = tableRowArray->count;
    std::vector<float> heights;
    if (n <= 0)
        return heights;
    const std::vector<float> rules = ruleHeights();
    const double top = writtenTop();
    std::vector<double> starts(static_cast<size_t>(n) + 1, 0.0);
    double edge = 0;
    for (int64_t r = 0; r < n; ++r) {
        const float pitch = rowAt(tableRowArray, r)->trProperty.height;
        edge += std::isfinite(pitch) ? pitch : 0.0f;
        starts[static_cast<size_t>(r) + 1] = edge - 0.5 * rules[static_cast<size_t>(r) + 1] - top;
    }
    const bool inFlow = !isFloatTextBox && tblProperty.tblpPr.horzAnchor == WzDocx_Anchor_None;
    if (inFlow) {
        const double after = std::isfinite(spaceAfter) ? spaceAfter : 0.0;
        starts.back() = edge + after - top - bottomRuleReach();
    }
    heights.reserve(static_cast<size_t>(n));
    for (size_t r = 0; r < static_cast<size_t>(n); ++r)
        heights.push_back(float(std::max(kLeastRowHeight, starts[r + 1] - starts[r])));
    return heights;
}

void WzDocxTable::_writeTableContent(WzXMLFileWriter* writer) {
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "tbl");
    // Written for this writing only, so writing again writes the same.
    WzDocx_TblPr tblPr = tblProperty;
    if (tblPr.tblpPr.horzAnchor != WzDocx_Anchor_None)
        tblPr.tblpPr.tblpY += writtenTop();
    WzDocxUtilities::WriteTblProperty(tblPr, writer);
    WzDocxUtilities::WriteTblGridProperty(tblGridProperty, writer);
    const std::vector<float> heights = writtenRowHeights();
    for (int64_t r = 0; r < tableRowArray->count; ++r) {
        WzDocxTableRow* row = rowAt(tableRowArray, r);
        float height = row->trProperty.height;
        row->trProperty.height = heights[static_cast<size_t>(r)];
        row->writeWithXMLWriter(writer);
        row->trProperty.height = height;
    }
    writer->writeEndElement();
}

void WzDocxTable::writeTextBoxStartWithXMLWriter(WzXMLFileWriter* writer) {
    using WzDocxVMLText::append;
    using WzDocxVMLText::number;
    const char* w = gl_namespace_xmlns_w;
    const char* v = gl_namespace_xmlns_v;
    int64_t place = 1;
    if (superPage && superPage->tableArray) {
        int64_t index = superPage->tableArray->indexOfObject(this);
        if (index >= 0)
            place = index + 1;
    }
    int zIndex = superPage ? superPage->nextPictZIndex++ : pictZIndex;

    // To the hundredth of a point: whole points put the rules up to half a
    // point off the page's.
    const double borderX = tblProperty.tblBorders.left.width;
    const double borderY = tblProperty.tblBorders.top.width;
    const double x = number(double(bounds.origin.x) - borderX - kTableBoxPadding);
    const double y = number(double(bounds.origin.y) + writtenTop() - kTableBoxPadding);
    std::string style;
    append(style, "position:%s;", "absolute");
    append(style, "left:%0.0f;", 0.0);
    append(style, "text-align:%s;", "left");
    append(style, "margin-left:%0.2fpt;", x);
    append(style, "width:%0.2fpt;", number(double(bounds.size.width) + 2.0 * (borderX + kTableBoxPadding)));
    append(style, "height:%0.2fpt;", number(double(bounds.size.height) + 2.0 * (borderY + kTableBoxPadding)));
    append(style, "z-index:%d;", zIndex);
    append(style, "mso-position-horizontal-relative:%s;", "page");
    double top = 0;
    if (!isPlacedOnPage && anchorTop(&top)) {
        append(style, "margin-top:%0.2fpt;", number(y - top));
        append(style, "mso-position-vertical-relative:%s;", "paragraph");
    } else {
        append(style, "margin-top:%0.2fpt;", y);
        append(style, "mso-position-vertical-relative:%s;", "page");
    }
    append(style, "v-text-anchor:%s", "top");

    writer->writeStartElementWithNamespace(w, "r");
    writer->writeStartElementWithNamespace(w, "rPr");
    writer->writeEndElement();
    writer->writeStartElementWithNamespace(w, "pict");
    writer->writeStartElementWithNamespace(v, "shape");
    std::string id = "Table " + std::to_string(place);
    writer->writeAttribute("id", id.c_str());
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_o, "spid", "_x0000_t202");
    writer->writeAttribute("type", "#_x0000_t202");
    writer->writeAttribute("style", style.c_str());
    writer->writeAttribute("filled", "f");
    writer->writeAttribute("stroked", "f");
    writer->writeStartElementWithNamespace(v, "textbox");
    std::string inset;
    for (int side = 0; side < 4; ++side)
        append(inset, side ? ",%0.2fpt" : "%0.2fpt", kTableBoxPadding);
    writer->writeAttribute("inset", inset.c_str());
    writer->writeStartElementWithNamespace(w, "txbxContent");
}

void WzDocxTable::writeTextBoxEndWithXMLWriter(WzXMLFileWriter* writer) {
    // A story ends with a paragraph; this one is tiny, so the box keeps the
    // table's height.
    WzDocxUtilities::WriteMarkOnlyParagraph("2", writer);
    writer->writeEndElement();  // txbxContent
    writer->writeEndElement();  // textbox
    WzDocxUtilities::WriteWrapNoneAndCloseDrawing(writer);
}

void WzDocxTable::writeWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    if (!isFloatTextBox) {
        _writeTableContent(writer);
        return;
    }
    writeTextBoxStartWithXMLWriter(writer);
    _writeTableContent(writer);
    writeTextBoxEndWithXMLWriter(writer);
}

void WzDocxTable::writeWithTextWriter(WzTextFileWriter* writer, bool) {
    if (writer == nullptr)
        return;
    if (isFloatTextBox)
        writer->writeCharacters("\n");
    writer->writeCharacters("\n");
    writer->writeCharacters(kFrameLine);
    for (int64_t r = 0; r < tableRowArray->count; ++r)
        rowAt(tableRowArray, r)->writeWithTextWriter(writer, false);
    writer->writeCharacters("\n");
    writer->writeCharacters(kFrameLine);
    writer->writeCharacters("\n");
    if (isFloatTextBox)
        writer->writeCharacters("\n");
}
