#include "WzDocxRunTextColum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <typeinfo>
#include <vector>

#include "WzArray.h"
#include "WzDocxBidiText.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxRunTextLineSpace.h"
#include "WzGeometryClass.h"
#include "WzString.h"

namespace {

using Line = WzDocxRunTextLine;
using Block = WzDocxRunTextColum;

Line* lineAt(WzArray* lines, int64_t index) { return static_cast<Line*>(lines->objects[index]); }

WzArray* arrayAt(WzArray* arrays, int64_t index) { return static_cast<WzArray*>(arrays->objects[index]); }

Block* blockAt(WzArray* blocks, int64_t index) { return static_cast<Block*>(blocks->objects[index]); }

WzDocxRunText* runAt(WzArray* runs, int64_t index) { return static_cast<WzDocxRunText*>(runs->objects[index]); }

WzRect rectOf(WzRectClass* boxed) {
    return {{static_cast<float>(boxed->x), static_cast<float>(boxed->y)},
            {static_cast<float>(boxed->width), static_cast<float>(boxed->height)}};
}

WzRect spaceAt(WzArray* spaces, int64_t index) { return rectOf(static_cast<WzRectClass*>(spaces->objects[index])); }

void addRect(WzArray* rects, float x, float y, float width, float height) {
    WzRectClass* boxed = new WzRectClass(x, y, width, height);
    rects->addObject(boxed);
    boxed->release();
}

// The column spaces being folded: all span the block's height, so a space
// is its x and width.  A space already listed is not listed again: a line
// whose gaps overlap across (a sliver between overlapping runs beside the
// same sliver of a run on another base line) would otherwise list each
// space once per overlapping gap, and a column of such lines doubles the
// list at every line.
class SpaceList {
public:
    SpaceList(WzArray* rects, float y, float height) : rects_(rects), y_(y), height_(height) {}
    void add(float x, float width) {
        // -0 and 0 are one position; NaN never repeats one (nor passes the
        // width test before it).
        if (!seen_.insert({x == 0 ? 0.0f : x, width == 0 ? 0.0f : width}).second) return;
        addRect(rects_, x, y_, width, height_);
    }

private:
    WzArray* rects_;
    float y_, height_;
    std::set<std::pair<float, float>> seen_;
};

float bottomOf(WzRect rect) { return rect.origin.y + rect.size.height; }

float lineHeight(Line* line) { return line == nullptr ? 0 : line->lineFrame.size.height; }

Line* firstLine(Block* block) {
    return block->lineArray->count > 0 ? lineAt(block->lineArray, 0) : nullptr;
}

Line* lastLine(Block* block) {
    return block->lineArray->count > 0 ? lineAt(block->lineArray, block->lineArray->count - 1) : nullptr;
}

// A line's text as drawn; empty for none.
const char* textOf(const Line* line) {
    return line != nullptr && line->lineText != nullptr ? line->lineText->UTF8String() : "";
}

// Removes the spaces at the marked positions; tells whether any went.
bool removeMarkedSpaces(WzArray* spaces, const std::vector<bool>& dropped) {
    bool any = false;
    for (int64_t i = static_cast<int64_t>(dropped.size()) - 1; i >= 0; --i) {
        if (!dropped[static_cast<size_t>(i)] || i >= spaces->count) continue;
        spaces->removeObjectAtIndex(static_cast<long>(i));
        any = true;
    }
    return any;
}

// Whether the line's text is a formula's number alone: "(53)", "(2.1)",
// "(3a)".
bool isFormulaNumberLine(const Line* line) {
    std::string text = textOf(line);
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return false;
    text = text.substr(from, text.find_last_not_of(" \t") - from + 1);
    if (text.size() < 3 || text.front() != '(' || text.back() != ')') return false;
    bool digit = false;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (!(c == '.' && digit) && !(c >= 'a' && c <= 'z' && digit && i + 2 == text.size())) {
            return false;
        }
    }
    return digit;
}

// Whether the space parts the words of one line only, no columns: a single
// line of the block has runs on both sides of it, less than an em of that
// line apart, and the block's other lines are each a formula's number
// alone, beside the space on one side. A displayed formula's number set
// just above a line of running text, its box meeting the line's, made such
// a block, and a blank between two of the line's words (or the sliver
// between a letter and its accent) cut the line in two columns, the number
// heading the second.
bool partsOneLineOnly(WzArray* lines, WzRect space) {
    const float from = space.origin.x, to = space.origin.x + space.size.width;
    const Line* crossing = nullptr;
    bool left = false, right = false;
    for (int64_t l = 0; l < lines->count; ++l) {
        const Line* line = lineAt(lines, l);
        bool before = false, after = false;
        float em = 0;
        for (int64_t r = 0; line->runTextArray != nullptr && r < line->runTextArray->count; ++r) {
            const WzDocxRunText* run = runAt(line->runTextArray, r);
            before = before || run->ctmInfo.xLeft < from;
            after = after || run->ctmInfo.xRight > to;
            em = std::max(em, run->ctmInfo.fontSize.height);
        }
        if (before && after) {
            if (crossing != nullptr || !(space.size.width < em)) return false;
            crossing = line;
        } else if (!isFormulaNumberLine(line)) {
            return false;
        } else if (before) {
            left = true;
        } else if (after) {
            right = true;
        }
    }
    return crossing != nullptr && !(left && right);
}

// The lines stand in one row of mainly right-to-left text: every line
// holding a letter or a digit shares the height of the first such line by
// half the lower one's or more (lines of marks or signs alone, drawn apart
// from their letters, go with it). Such a row splits into several lines
// where its words were drawn apart, with sliver blanks between them; a
// single row is no columns of flowing text.
bool isOneRightToLeftRow(WzArray* lines) {
    std::string text;
    const WzDocxRunTextLine* row = nullptr;
    for (int64_t l = 0; l < lines->count; ++l) {
        const WzDocxRunTextLine* line = lineAt(lines, l);
        const char* drawn = textOf(line);
        if (!WzDocxBidiText::HasLetterOrDigit(drawn)) continue;
        text += drawn;
        if (row == nullptr) {
            row = line;
            continue;
        }
        const WzRect a = row->lineFrame, b = line->lineFrame;
        const float shared = std::min(bottomOf(a), bottomOf(b)) - std::max(a.origin.y, b.origin.y);
        if (!(shared >= 0.5f * std::min(a.size.height, b.size.height))) return false;
    }
    return row != nullptr && WzDocxBidiText::IsMainlyRightToLeft(text.c_str());
}

// Some line of `upper` meets some line of `lower` vertically.
// Every run of the lines is digits with the signs and separators of
// figures (blanks aside), and there is a digit.
bool holdsOnlyFigures(WzArray* lines) {
    bool digit = false;
    for (int64_t l = 0; lines && l < lines->count; ++l) {
        WzArray* runs = lineAt(lines, l)->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r)
            if (!runAt(runs, r)->isFigureText(&digit)) return false;
    }
    return digit;
}

bool groupsMeetVertically(WzArray* upper, WzArray* lower) {
    for (int64_t i = 0; i < upper->count; ++i) {
        WzRect frame = lineAt(upper, i)->lineFrame;
        for (int64_t j = 0; j < lower->count; ++j) {
            WzRect other = lineAt(lower, j)->lineFrame;
            if (WzRectIntersectsRect(frame, {{0, other.origin.y}, {5000, other.size.height}})) return true;
        }
    }
    return false;
}

// Whether `area` contains `frame` (WzRectContainsRect, whose union test
// splits into an across and an up-down part) with the up-down part given.
bool containsAcross(WzRect area, float areaMinX, float areaMaxX, float frameMinX, float frameMaxX) {
    float left = fminf(areaMinX, frameMinX);
    float right = fmaxf(areaMaxX, frameMaxX);
    return left == area.origin.x && right - left == area.size.width;
}

bool containsUpDown(WzRect area, WzRect frame) {
    float top = fminf(WzRectGetMinY(area), WzRectGetMinY(frame));
    float bottom = fmaxf(WzRectGetMaxY(area), WzRectGetMaxY(frame));
    return top == area.origin.y && bottom - top == area.size.height;
}

// The column areas of a block with their horizontal extents.
struct ColumnAreas {
    std::vector<WzRect> rects;
    std::vector<float> minX, maxX;

    void add(WzRect area) {
        rects.push_back(area);
        minX.push_back(WzRectGetMinX(area));
        maxX.push_back(WzRectGetMaxX(area));
    }

    // The group of a run: the first area holding its frame; else the first
    // area across its centre; else the nearest area.  A run between areas (a
    // narrow run beside a sliver space, a run overlapping a later one) thus
    // still lands in exactly one column.  All areas share their top and
    // height, so the up-down part is tested once.
    size_t areaOfRun(WzDocxRunText* run) const {
        WzRect frame = run->ctmInfo.frame;
        if (!rects.empty() && containsUpDown(rects[0], frame)) {
            float frameMinX = WzRectGetMinX(frame), frameMaxX = WzRectGetMaxX(frame);
            for (size_t i = 0; i < rects.size(); ++i)
                if (containsAcross(rects[i], minX[i], maxX[i], frameMinX, frameMaxX)) return i;
        }
        float centre = WzRectGetMidX(frame);
        if (!std::isfinite(centre)) return 0;
        size_t nearest = 0;
        float best = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < rects.size(); ++i) {
            if (minX[i] <= centre && centre <= maxX[i]) return i;
            float distance = centre < minX[i] ? minX[i] - centre : centre - maxX[i];
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        return nearest;
    }
};

ColumnAreas columnAreasOf(WzArray* spaces, WzRect frame) {
    ColumnAreas areas;
    for (int64_t i = 1; i < spaces->count; ++i) {
        WzRect left = spaceAt(spaces, i - 1), right = spaceAt(spaces, i);
        float a = left.origin.x + left.size.width * 0.5f;
        float b = right.origin.x + right.size.width * 0.5f;
        areas.add(WzRectInset({{a, frame.origin.y}, {b - a, frame.size.height}}, -1, -1));
    }
    return areas;
}

// Whether every line keeps to one column of the block with these spaces
// and frame: all its runs fall in one column area.
bool eachLineInOneColumn(WzArray* lines, WzArray* spaces, WzRect frame) {
    const ColumnAreas areas = columnAreasOf(spaces, frame);
    for (int64_t l = 0; l < lines->count; ++l) {
        WzArray* runs = lineAt(lines, l)->runTextArray;
        for (int64_t r = 1; r < runs->count; ++r)
            if (areas.areaOfRun(runAt(runs, r)) != areas.areaOfRun(runAt(runs, 0))) return false;
    }
    return true;
}

float tallestLineHeight(WzArray* lines) {
    float tallest = 0;
    for (int64_t l = 0; l < lines->count; ++l) tallest = std::max(tallest, lineAt(lines, l)->lineFrame.size.height);
    return tallest;
}

// The widest of `spaces` that meets none of `kept` (in x), 0 for none.
float widestSpaceBeyond(WzArray* spaces, WzArray* kept) {
    float widest = 0;
    for (int64_t i = 0; i < spaces->count; ++i) {
        const WzRect space = spaceAt(spaces, i);
        bool meets = false;
        for (int64_t j = 0; j < kept->count && !meets; ++j) {
            const WzRect k = spaceAt(kept, j);
            meets = WzRectGetMinX(space) <= WzRectGetMaxX(k) && WzRectGetMinX(k) <= WzRectGetMaxX(space);
        }
        if (!meets) widest = std::max(widest, space.size.width);
    }
    return widest;
}

// Whether `lower`, drawn after all of `block`, would run into a column of
// `block` that the page drew before another one: `block` has two columns or
// more drawn column by column (every column's runs after all runs of the
// columns left of it), and a run of `lower` falls in a column left of the
// last one drawn.
bool runsIntoAnEarlierColumn(WzDocxRunTextColum* block, WzDocxRunTextColum* lower) {
    const ColumnAreas areas = columnAreasOf(block->columSpaceRectArray, block->columGroupFrame);
    std::vector<std::pair<int64_t, int64_t>> ranges(areas.rects.size(), {INT64_MAX, INT64_MIN});
    for (int64_t l = 0; l < block->lineArray->count; ++l) {
        WzArray* runs = lineAt(block->lineArray, l)->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r) {
            std::pair<int64_t, int64_t>& range = ranges[areas.areaOfRun(runAt(runs, r))];
            range.first = std::min<int64_t>(range.first, runAt(runs, r)->pdfScanIndex);
            range.second = std::max<int64_t>(range.second, runAt(runs, r)->pdfScanIndex);
        }
    }
    int64_t columns = 0, last = INT64_MIN;
    size_t lastColumn = 0;
    for (size_t c = 0; c < ranges.size(); ++c) {
        if (ranges[c].first > ranges[c].second) continue;
        if (ranges[c].first <= last) return false;
        last = ranges[c].second;
        lastColumn = c;
        ++columns;
    }
    if (columns < 2) return false;
    // The areas of the block grown over the lower one.
    const ColumnAreas grown =
        columnAreasOf(block->columSpaceRectArray, WzRectUnion(block->columGroupFrame, lower->columGroupFrame));
    for (int64_t l = 0; l < lower->lineArray->count; ++l) {
        WzArray* runs = lineAt(lower->lineArray, l)->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r)
            if (grown.areaOfRun(runAt(runs, r)) < lastColumn) return true;
    }
    return false;
}

// Whether runs sorted by drawing position follow one another.
bool drawnOneAfterAnother(std::vector<WzDocxRunText*>& runs) {
    std::stable_sort(runs.begin(), runs.end(),
                     [](const WzDocxRunText* a, const WzDocxRunText* b) { return a->pdfScanIndex < b->pdfScanIndex; });
    for (size_t i = 1; i < runs.size(); ++i)
        if (static_cast<int64_t>(runs[i]->pdfScanIndex) !=
            static_cast<int64_t>(runs[i - 1]->pdfScanIndex) + runs[i - 1]->pdfScanIndexCount)
            return false;
    return true;
}

}  // namespace

WzDocxRunTextColum::WzDocxRunTextColum()
    : lineArray(new WzArray()),
      minPDFScanIndex(0),
      maxPDFScanIndex(0),
      columSpaceRectArray(new WzArray()),
      columGroupArray(new WzArray()),
      findColumSpaces(true),
      readsAsTableHead(false),
      columGroupFrame(WzRectZero),
      _spacesGrowable(true) {}

WzDocxRunTextColum::~WzDocxRunTextColum() {
    lineArray->release();
    columSpaceRectArray->release();
    columGroupArray->release();
}

WzDocxRunTextColum* WzDocxRunTextColum::copy() {
    Block* block = new Block();
    block->lineArray->addObjectsFromArray(lineArray);
    block->columSpaceRectArray->addObjectsFromArray(columSpaceRectArray);
    block->columGroupArray->addObjectsFromArray(columGroupArray);
    block->minPDFScanIndex = minPDFScanIndex;
    block->maxPDFScanIndex = maxPDFScanIndex;
    block->findColumSpaces = findColumSpaces;
    block->readsAsTableHead = readsAsTableHead;
    block->columGroupFrame = columGroupFrame;
    block->_spacesGrowable = _spacesGrowable;
    return block;
}

WzDocxRunTextColum* WzDocxRunTextColum::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxRunTextColum::idClassName() { return typeid(WzDocxRunTextColum*).name(); }

const char* WzDocxRunTextColum::className() { return "WzDocxRunTextColum"; }

const char* WzDocxRunTextColum::descriptionN(int level) {
    char values[160];
    snprintf(values, sizeof values, "lines %lld, spaces %lld, groups %lld", static_cast<long long>(lineArray->count),
             static_cast<long long>(columSpaceRectArray->count), static_cast<long long>(columGroupArray->count));
    return describeWithValues(level, values);
}

WzDocxRunTextColum* WzDocxRunTextColum::CreateRunTextColum(WzArray* lines, bool findColumSpaces) {
    Block* block = new Block();
    block->findColumSpaces = findColumSpaces;
    block->setLineArray(lines);
    return block;
}

void WzDocxRunTextColum::setLineArray(WzArray* lines) {
    WzArray* copied = new WzArray();
    if (lines != nullptr) copied->addObjectsFromArray(lines);
    lineArray->release();
    lineArray = copied;
    if (lineArray->count == 0) return;

    Line* first = lineAt(lineArray, 0);
    columGroupFrame = first->lineFrame;
    minPDFScanIndex = first->minPDFScanIndex;
    maxPDFScanIndex = first->maxPDFScanIndex;
    for (int64_t i = 1; i < lineArray->count; ++i) {
        Line* line = lineAt(lineArray, i);
        columGroupFrame = WzRectUnion(columGroupFrame, line->lineFrame);
        minPDFScanIndex = std::min(minPDFScanIndex, line->minPDFScanIndex);
        maxPDFScanIndex = std::max(maxPDFScanIndex, line->maxPDFScanIndex);
    }

    columSpaceRectArray->release();
    columSpaceRectArray = new WzArray();
    _spacesGrowable = true;
    if (!findColumSpaces) return;
    for (int64_t i = 0; i < lineArray->count; ++i) {
        Line* line = lineAt(lineArray, i);
        _foldLineSpaces(line, i == 0);
        if (!_lineSpacesInsideFrame(line)) _spacesGrowable = false;
    }
}

// The spaces of a first line start the list; every further line keeps the
// parts of the listed spaces that are blank in it too.
void WzDocxRunTextColum::_foldLineSpaces(WzDocxRunTextLine* line, bool first) {
    const float y = columGroupFrame.origin.y, height = columGroupFrame.size.height;
    WzArray* spaces = line->lineSpaceArray;
    if (first) {
        SpaceList listed(columSpaceRectArray, y, height);
        for (int64_t j = 0; j < spaces->count; ++j) {
            WzRect s = static_cast<WzDocxRunTextLineSpace*>(spaces->objects[j])->spaceRect;
            if (s.size.width > 0) listed.add(s.origin.x, s.size.width);
        }
        return;
    }
    WzArray* kept = new WzArray();
    SpaceList listed(kept, y, height);
    for (int64_t i = 0; i < columSpaceRectArray->count; ++i) {
        WzRect r = spaceAt(columSpaceRectArray, i);
        for (int64_t j = 0; j < spaces->count; ++j) {
            WzRect s = static_cast<WzDocxRunTextLineSpace*>(spaces->objects[j])->spaceRect;
            if (!WzRectIntersectsRect(r, s)) continue;
            WzRect common = WzRectIntersection(r, s);
            if (common.size.width > 0) listed.add(common.origin.x, common.size.width);
        }
    }
    columSpaceRectArray->release();
    columSpaceRectArray = kept;
}

// Whether the line's gaps lie within the frame with a positive height: then
// whether a listed space meets a gap, and where, does not depend on the
// frame's top and height, so a taller frame finds the same spaces.
bool WzDocxRunTextColum::_lineSpacesInsideFrame(WzDocxRunTextLine* line) const {
    const float top = columGroupFrame.origin.y, bottom = bottomOf(columGroupFrame);
    WzArray* spaces = line->lineSpaceArray;
    for (int64_t j = 0; j < spaces->count; ++j) {
        WzRect s = static_cast<WzDocxRunTextLineSpace*>(spaces->objects[j])->spaceRect;
        if (!(s.size.height > 0 && s.origin.y >= top && bottomOf(s) <= bottom)) return false;
    }
    return true;
}

void WzDocxRunTextColum::_setSpaceHeights() {
    for (int64_t i = 0; i < columSpaceRectArray->count; ++i) {
        WzRectClass* boxed = static_cast<WzRectClass*>(columSpaceRectArray->objects[i]);
        boxed->y = columGroupFrame.origin.y;
        boxed->height = columGroupFrame.size.height;
    }
}

WzDocxRunTextColum* WzDocxRunTextColum::newGrownRunTextColum(WzArray* lines) {
    WzArray* all = new WzArray(lineArray);
    if (lines != nullptr) all->addObjectsFromArray(lines);
    if (lineArray->count == 0 || lines == nullptr || lines->count == 0) {
        Block* block = CreateRunTextColum(all, findColumSpaces);
        all->release();
        return block;
    }
    Block* block = new Block();
    block->findColumSpaces = findColumSpaces;
    block->lineArray->release();
    block->lineArray = all;
    // The frame and range folds simply continue.
    block->columGroupFrame = columGroupFrame;
    block->minPDFScanIndex = minPDFScanIndex;
    block->maxPDFScanIndex = maxPDFScanIndex;
    for (int64_t i = 0; i < lines->count; ++i) {
        Line* line = lineAt(lines, i);
        block->columGroupFrame = WzRectUnion(block->columGroupFrame, line->lineFrame);
        block->minPDFScanIndex = std::min(block->minPDFScanIndex, line->minPDFScanIndex);
        block->maxPDFScanIndex = std::max(block->maxPDFScanIndex, line->maxPDFScanIndex);
    }
    if (!findColumSpaces) return block;
    bool growable = _spacesGrowable;
    for (int64_t i = 0; growable && i < lines->count; ++i)
        growable = block->_lineSpacesInsideFrame(lineAt(lines, i));
    if (!growable) {
        block->setLineArray(all);
        return block;
    }
    for (int64_t i = 0; i < columSpaceRectArray->count; ++i) {
        WzRect r = spaceAt(columSpaceRectArray, i);
        addRect(block->columSpaceRectArray, r.origin.x, r.origin.y, r.size.width, r.size.height);
    }
    // The listed spaces span the grown frame, as they would when found over
    // all lines at once.
    block->_setSpaceHeights();
    for (int64_t i = 0; i < lines->count; ++i) block->_foldLineSpaces(lineAt(lines, i), false);
    return block;
}

void WzDocxRunTextColum::createColumGroup() {
    if (columGroupArray->count > 0) return;
    columGroupArray->release();
    columGroupArray = new WzArray();
    const int64_t spaces = columSpaceRectArray->count;
    if (spaces < 3) {
        columGroupArray->addObject(lineArray);
        return;
    }
    ColumnAreas areas = columnAreasOf(columSpaceRectArray, columGroupFrame);
    // Each run goes to one column, decided once.
    std::vector<std::vector<size_t>> areaOfRuns(static_cast<size_t>(lineArray->count));
    for (int64_t l = 0; l < lineArray->count; ++l) {
        WzArray* runs = lineAt(lineArray, l)->runTextArray;
        for (int64_t r = 0; r < runs->count; ++r) areaOfRuns[static_cast<size_t>(l)].push_back(areas.areaOfRun(runAt(runs, r)));
    }
    for (size_t a = 0; a < areas.rects.size(); ++a) {
        WzArray* group = new WzArray();
        for (int64_t l = 0; l < lineArray->count; ++l) {
            Line* line = lineAt(lineArray, l);
            const std::vector<size_t>& owners = areaOfRuns[static_cast<size_t>(l)];
            WzArray* inside = new WzArray();
            for (size_t r = 0; r < owners.size(); ++r)
                if (owners[r] == a) inside->addObject(runAt(line->runTextArray, static_cast<int64_t>(r)));
            if (inside->count == line->runTextArray->count && inside->count > 0) {
                group->addObject(line);
            } else if (inside->count > 0) {
                Line* part = new Line(inside);
                group->addObject(part);
                part->release();
            }
            inside->release();
        }
        columGroupArray->addObject(group);
        group->release();
    }
}

void WzDocxRunTextColum::optimizeColumnSpaces() {
    const int64_t remembered = columSpaceRectArray->count;
    if (lineArray->count < 2 || isOneRightToLeftRow(lineArray)) {
        columSpaceRectArray->removeAllObjects();
        updateColumGroupArrayWhileSpaceUpdated();
    }
    {
        std::vector<bool> dropped(static_cast<size_t>(columSpaceRectArray->count), false);
        bool any = false;
        for (int64_t i = 1; i + 1 < columSpaceRectArray->count; ++i) {
            if (partsOneLineOnly(lineArray, spaceAt(columSpaceRectArray, i))) dropped[static_cast<size_t>(i)] = any = true;
        }
        if (any && removeMarkedSpaces(columSpaceRectArray, dropped)) updateColumGroupArrayWhileSpaceUpdated();
    }
    if (columGroupArray->count > 1) {
        std::vector<bool> dropped(static_cast<size_t>(columSpaceRectArray->count), false);
        for (int64_t i = 0; i + 1 < columGroupArray->count; ++i)
            if (!groupsMeetVertically(arrayAt(columGroupArray, i), arrayAt(columGroupArray, i + 1)) &&
                i + 1 < static_cast<int64_t>(dropped.size()))
                dropped[static_cast<size_t>(i + 1)] = true;
        if (removeMarkedSpaces(columSpaceRectArray, dropped)) updateColumGroupArrayWhileSpaceUpdated();

        if (columGroupArray->count > 1) {
            dropped.assign(static_cast<size_t>(columSpaceRectArray->count), false);
            for (int64_t i = 0; i + 1 < columGroupArray->count; ++i)
                if (IsSingleColumLineArrayA(arrayAt(columGroupArray, i), arrayAt(columGroupArray, i + 1)) &&
                    i + 1 < static_cast<int64_t>(dropped.size()))
                    dropped[static_cast<size_t>(i + 1)] = true;
            if (removeMarkedSpaces(columSpaceRectArray, dropped)) updateColumGroupArrayWhileSpaceUpdated();
        }
    }
    {
        // A group under half an inch wide is read with the lines beside it;
        // the last one only when it holds nothing but figures (a grid's last
        // column, the page numbers of a list of contents), as a narrow last
        // column of words may be labels set apart.
        std::vector<bool> dropped(static_cast<size_t>(columSpaceRectArray->count), false);
        for (int64_t i = 1; i < columGroupArray->count; ++i) {
            WzRect frame = WzDocxRunTextLine::GetRunTextLineUnionFrame(arrayAt(columGroupArray, i));
            const bool last = i + 1 == columGroupArray->count;
            if (frame.size.width < 36 && (!last || holdsOnlyFigures(arrayAt(columGroupArray, i))) &&
                i < static_cast<int64_t>(dropped.size()))
                dropped[static_cast<size_t>(i)] = true;
        }
        if (removeMarkedSpaces(columSpaceRectArray, dropped)) updateColumGroupArrayWhileSpaceUpdated();
    }
    if (columSpaceRectArray->count > 0) {
        WzRectClass* first = static_cast<WzRectClass*>(columSpaceRectArray->objects[0]);
        WzRect r = rectOf(first);
        if (r.origin.x > 0) {
            WzRectClass* reaching = new WzRectClass(0, r.origin.y, r.origin.x + r.size.width, r.size.height);
            columSpaceRectArray->removeObjectAtIndex(0);
            columSpaceRectArray->insertObjectAtIndex(0, reaching);
            reaching->release();
        }
    }
    if (columSpaceRectArray->count != remembered) {
        columGroupArray->release();
        columGroupArray = new WzArray();
    }
}

void WzDocxRunTextColum::updateColumGroupArrayWhileSpaceUpdated() {
    WzArray* old = columGroupArray;
    columGroupArray = new WzArray();
    if (columSpaceRectArray->count < 2) {
        WzArray* group = new WzArray();
        for (int64_t i = 0; i < old->count; ++i) group->addObjectsFromArray(arrayAt(old, i));
        columGroupArray->addObject(group);
        group->release();
        old->release();
        return;
    }
    std::vector<bool> used(static_cast<size_t>(old->count), false);
    std::vector<WzRect> frames;
    for (int64_t j = 0; j < old->count; ++j)
        frames.push_back(WzDocxRunTextLine::GetRunTextLineUnionFrame(arrayAt(old, j)));
    for (int64_t i = 0; i + 1 < columSpaceRectArray->count; ++i) {
        WzRect left = spaceAt(columSpaceRectArray, i), right = spaceAt(columSpaceRectArray, i + 1);
        float from = left.origin.x + left.size.width;
        // A fixed strip from y -500 to 1500: taller pages still get their
        // groups rebuilt from the spaces by the next createColumGroup.
        WzRect strip = {{from, -500}, {right.origin.x - from, 2000}};
        WzArray* group = new WzArray();
        for (int64_t j = 0; j < old->count; ++j) {
            if (used[static_cast<size_t>(j)] || !WzRectContainsRect(strip, frames[static_cast<size_t>(j)])) continue;
            group->addObjectsFromArray(arrayAt(old, j));
            used[static_cast<size_t>(j)] = true;
        }
        columGroupArray->addObject(group);
        group->release();
    }
    old->release();
}

void WzDocxRunTextColum::optimizeColumnGroups() {
    if (columGroupArray->count <= 1) return;
    for (int64_t i = columGroupArray->count - 1; i >= 0; --i) {
        WzArray* group = arrayAt(columGroupArray, i);
        bool blank = true;
        for (int64_t j = 0; blank && j < group->count; ++j)
            blank = WzDocxRunTextLine::IsBankSpaceRunTextArray(lineAt(group, j)->runTextArray);
        if (blank) columGroupArray->removeObjectAtIndex(static_cast<long>(i));
    }
}

bool WzDocxRunTextColum::_isDrawnContinuousInEveryColumn() {
    if (columGroupArray->count == 0) {
        std::vector<WzDocxRunText*> runs;
        if (_runsWithoutSharedPositions(&runs)) return _runsOfColumnsContinuous(runs);
    }
    return isPDFScanIndexContinuousRunTextInEveryColum();
}

bool WzDocxRunTextColum::isPDFScanIndexContinuousRunTextInEveryColum() {
    if (columGroupArray->count == 0) createColumGroup();
    std::vector<WzDocxRunText*> runs;
    for (int64_t g = 0; g < columGroupArray->count; ++g) {
        WzArray* group = arrayAt(columGroupArray, g);
        runs.clear();
        for (int64_t l = 0; l < group->count; ++l) {
            WzArray* lineRuns = lineAt(group, l)->runTextArray;
            for (int64_t r = 0; r < lineRuns->count; ++r) runs.push_back(runAt(lineRuns, r));
        }
        if (!drawnOneAfterAnother(runs)) return false;
    }
    return true;
}

namespace {

// One side of a gutter: the extents of the lines' runs on that side.
struct ColumnSide {
    std::vector<std::pair<float, float>> lines;  // left and right end of each line's runs there

    // Three lines or more, ten ems wide or more, three in five of them
    // filling three fifths of the width.
    bool isRunningText(float em) const {
        if (lines.size() < 3) return false;
        float left = lines[0].first, right = lines[0].second;
        for (const auto& line : lines) {
            left = std::min(left, line.first);
            right = std::max(right, line.second);
        }
        const float width = right - left;
        if (!(width >= 10 * em)) return false;
        size_t filled = 0;
        for (const auto& line : lines)
            if (line.second - line.first >= 0.6f * width) ++filled;
        return 5 * filled >= 3 * lines.size();
    }
};

}  // namespace

bool WzDocxRunTextColum::_isRunningText() {
    if (lineArray->count < 3) return false;
    WzArray* firstRuns = lineAt(lineArray, 0)->runTextArray;
    if (firstRuns->count == 0) return false;
    const float em = runAt(firstRuns, 0)->ctmInfo.fontSize.width;
    if (!(std::isfinite(em) && em > 0)) return false;
    ColumnSide column;
    for (int64_t l = 0; l < lineArray->count; ++l) {
        WzArray* runs = lineAt(lineArray, l)->runTextArray;
        if (runs->count == 0) continue;
        std::pair<float, float> extent{WzRectGetMinX(runAt(runs, 0)->ctmInfo.frame), WzRectGetMaxX(runAt(runs, 0)->ctmInfo.frame)};
        for (int64_t r = 1; r < runs->count; ++r) {
            extent.first = std::min(extent.first, WzRectGetMinX(runAt(runs, r)->ctmInfo.frame));
            extent.second = std::max(extent.second, WzRectGetMaxX(runAt(runs, r)->ctmInfo.frame));
        }
        column.lines.push_back(extent);
    }
    return column.isRunningText(em);
}

void WzDocxRunTextColum::splitColumnsDrawnAcross() {
    if (columSpaceRectArray->count != 2 || lineArray->count < 3) return;
    if (columGroupArray->count == 0) createColumGroup();
    if (columGroupArray->count != 1) return;
    WzArray* firstRuns = lineAt(lineArray, 0)->runTextArray;
    if (firstRuns->count == 0) return;
    const float em = runAt(firstRuns, 0)->ctmInfo.fontSize.width;
    if (!(std::isfinite(em) && em > 0)) return;

    // The candidate: the widest gap of two ems or more of the first line
    // that has one; every line then narrows it to what its runs leave blank.
    bool found = false;
    float lo = 0, hi = 0;
    std::vector<std::vector<WzRect>> frames(static_cast<size_t>(lineArray->count));
    for (int64_t l = 0; l < lineArray->count; ++l) {
        WzArray* runs = lineAt(lineArray, l)->runTextArray;
        std::vector<WzRect>& line = frames[static_cast<size_t>(l)];
        for (int64_t r = 0; r < runs->count; ++r) line.push_back(runAt(runs, r)->ctmInfo.frame);
        // A left end that is not a number sorts last.
        const auto key = [](const WzRect& r) {
            const float x = WzRectGetMinX(r);
            return std::isfinite(x) ? x : std::numeric_limits<float>::infinity();
        };
        std::stable_sort(line.begin(), line.end(), [&key](const WzRect& a, const WzRect& b) { return key(a) < key(b); });
        if (found) continue;
        float reach = line.empty() ? 0 : WzRectGetMaxX(line[0]);
        for (size_t i = 1; i < line.size(); ++i) {
            const float gap = WzRectGetMinX(line[i]) - reach;
            if (gap >= 2 * em && (!found || gap > hi - lo)) {
                found = true;
                lo = reach;
                hi = WzRectGetMinX(line[i]);
            }
            reach = std::max(reach, WzRectGetMaxX(line[i]));
        }
    }
    if (!found) return;
    for (const std::vector<WzRect>& line : frames) {
        for (const WzRect& frame : line) {
            const float a = WzRectGetMinX(frame), b = WzRectGetMaxX(frame);
            if (!(a < hi && b > lo)) continue;
            if (WzRectGetMidX(frame) < (lo + hi) / 2)
                lo = std::max(lo, b);
            else
                hi = std::min(hi, a);
        }
        if (!(hi - lo >= em)) return;
    }

    ColumnSide left, right;
    size_t both = 0;
    for (const std::vector<WzRect>& line : frames) {
        bool onLeft = false, onRight = false;
        std::pair<float, float> l{0, 0}, r{0, 0};
        for (const WzRect& frame : line) {
            const float a = WzRectGetMinX(frame), b = WzRectGetMaxX(frame);
            std::pair<float, float>& side = b <= lo ? l : r;
            bool& seen = b <= lo ? onLeft : onRight;
            side = seen ? std::make_pair(std::min(side.first, a), std::max(side.second, b)) : std::make_pair(a, b);
            seen = true;
        }
        if (onLeft) left.lines.push_back(l);
        if (onRight) right.lines.push_back(r);
        if (onLeft && onRight) ++both;
    }
    if (both < 3 || !left.isRunningText(em) || !right.isRunningText(em)) return;

    const WzRect first = spaceAt(columSpaceRectArray, 0);
    WzRectClass* gutter = new WzRectClass(lo, first.origin.y, hi - lo, first.size.height);
    columSpaceRectArray->insertObjectAtIndex(1, gutter);
    gutter->release();
    columGroupArray->release();
    columGroupArray = new WzArray();
    createColumGroup();
}

// Lines hold processed runs, so a line made of some of a line's runs joins
// none of them unless two runs share a drawing position; with every
// position its own, the columns' runs are those their areas give, and the
// test needs no groups.  The band search and the merge finder test blocks
// whose groups nobody reads before they are built again from the same
// spaces and lines.
bool WzDocxRunTextColum::_runsWithoutSharedPositions(std::vector<WzDocxRunText*>* runs) {
    runs->clear();
    for (int64_t l = 0; l < lineArray->count; ++l) {
        WzArray* lineRuns = lineAt(lineArray, l)->runTextArray;
        for (int64_t r = 0; r < lineRuns->count; ++r) runs->push_back(runAt(lineRuns, r));
    }
    const auto position = [](const WzDocxRunText* a, const WzDocxRunText* b) { return a->pdfScanIndex < b->pdfScanIndex; };
    std::sort(runs->begin(), runs->end(), position);
    return std::adjacent_find(runs->begin(), runs->end(), [](const WzDocxRunText* a, const WzDocxRunText* b) {
               return a->pdfScanIndex == b->pdfScanIndex;
           }) == runs->end();
}

// With no position shared, the runs of a column in the drawing order of
// all runs are its runs sorted by position: each column's last run so far
// is all the test needs, and the runs are sorted once, not per column.
bool WzDocxRunTextColum::_runsOfColumnsContinuous(const std::vector<WzDocxRunText*>& runs) {
    const bool oneColumn = columSpaceRectArray->count < 3;
    ColumnAreas areas;
    if (!oneColumn) areas = columnAreasOf(columSpaceRectArray, columGroupFrame);
    std::vector<WzDocxRunText*> last(oneColumn ? 1 : areas.rects.size(), nullptr);
    for (WzDocxRunText* run : runs) {
        WzDocxRunText*& before = last[oneColumn ? 0 : areas.areaOfRun(run)];
        if (before != nullptr && static_cast<int64_t>(run->pdfScanIndex) !=
                                     static_cast<int64_t>(before->pdfScanIndex) + before->pdfScanIndexCount)
            return false;
        before = run;
    }
    return true;
}

float WzDocxRunTextColum::bottomNeedSpace() {
    WzArray* lines = new WzArray();
    for (int64_t g = 0; g < columGroupArray->count; ++g) lines->addObjectsFromArray(arrayAt(columGroupArray, g));
    float result = 0;
    if (lines->count >= 2) {
        Line* bottom = WzDocxRunTextLine::FindBottomRunTextLine(lines);
        Line* previous = nullptr;
        for (int64_t g = 0; g < columGroupArray->count; ++g) {
            int64_t at = arrayAt(columGroupArray, g)->indexOfObject(bottom);
            if (at > 0) previous = lineAt(arrayAt(columGroupArray, g), at - 1);
        }
        if (previous != nullptr && std::fabs(lineHeight(bottom) - lineHeight(previous)) < 2) {
            float gap = bottom->lineFrame.origin.y - bottomOf(previous->lineFrame);
            result = gap > 0 ? gap : 0;
        }
    }
    lines->release();
    return result;
}

WzArray* WzDocxRunTextColum::FindMergeRunTextColumArray(WzArray* blocks) {
    WzArray* result = new WzArray();
    if (blocks == nullptr || blocks->count == 0) return result;
    Block* acc = blockAt(blocks, 0)->retain();
    result->addObject(acc);
    for (int64_t i = 1; i < blocks->count; ++i) {
        Block* q = blockAt(blocks, i);
        float dy = q->columGroupFrame.origin.y - bottomOf(acc->columGroupFrame);
        float limit = std::max(2 * std::min(lineHeight(lastLine(acc)), lineHeight(firstLine(q))), 5.0f);
        if (dy > limit) break;
        Block* merged = acc->newGrownRunTextColum(q->lineArray);
        int64_t k = std::max(acc->columSpaceRectArray->count, q->columSpaceRectArray->count);
        bool sameColumns = merged->columSpaceRectArray->count == k;
        bool interleaved = acc->minPDFScanIndex < q->maxPDFScanIndex && q->minPDFScanIndex < acc->maxPDFScanIndex;
        const int64_t accSpaces = acc->columSpaceRectArray->count;
        // Lines of the block's columns broken where the page drew something
        // inside them (a fraction's bar, the parts of a formula) have spaces
        // of their own between the pieces and look like more columns; they
        // go on the block's columns when each keeps to one of them and those
        // spaces are no wider than a word space or two (the cells of a
        // table's row stand further apart).
        bool brokenLines = interleaved && accSpaces >= 3 && merged->columSpaceRectArray->count == accSpaces &&
                           q->columSpaceRectArray->count > accSpaces &&
                           widestSpaceBeyond(q->columSpaceRectArray, merged->columSpaceRectArray) <
                               1.5f * tallestLineHeight(q->lineArray) &&
                           eachLineInOneColumn(q->lineArray, merged->columSpaceRectArray, merged->columGroupFrame);
        // The year and full stop a right-to-left sentence wraps onto a line
        // of their own are drawn as two touching pieces (".2024") with a
        // sliver of a space between them: one line is no columns, and it
        // goes on the block's columns with the sentence it ends.
        bool wrappedFigures = q->lineArray->count == 1 && merged->columSpaceRectArray->count == accSpaces &&
                              WzDocxBidiText::IsFiguresWrappedFromRightToLeft(textOf(firstLine(q)),
                                                                              textOf(lastLine(acc)));
        bool accepted = sameColumns || brokenLines || wrappedFigures ||
                        (interleaved && merged->_isDrawnContinuousInEveryColumn());
        // A block of columns drawn one column after the other, and below it
        // a block drawn after all of it, are read in that order (two indexes
        // one above the other; a heading drawn after two columns, standing
        // under the first): read as one block, a column would run on into
        // the lower block before the upper block's next column.  The last
        // column going on below is one block.
        if (accepted && !interleaved && q->minPDFScanIndex >= acc->maxPDFScanIndex && accSpaces >= 3 &&
            runsIntoAnEarlierColumn(acc, q))
            accepted = false;
        if (!accepted) {
            merged->release();
            break;
        }
        result->addObject(q);
        acc->release();
        acc = merged;
    }
    acc->release();
    return result;
}

WzArray* WzDocxRunTextColum::FindSingleRunTextColumArray(WzArray* blocks) {
    WzArray* result = new WzArray();
    if (blocks == nullptr || blocks->count == 0) return result;
    Block* p = blockAt(blocks, 0);
    result->addObject(p);
    if (p->lineArray->count >= 2) return result;
    for (int64_t i = 1; i < blocks->count; ++i) {
        Block* q = blockAt(blocks, i);
        float limit = std::max(2 * std::min(lineHeight(lastLine(p)), lineHeight(firstLine(q))), 5.0f);
        if (q->columGroupFrame.origin.y - bottomOf(p->columGroupFrame) > limit) break;
        if (q->lineArray->count > 1) break;
        result->addObject(q);
        p = q;
    }
    return result;
}

bool WzDocxRunTextColum::IsSingleColumLineArrayA(WzArray* groupA, WzArray* groupB) {
    if (groupA == nullptr || groupB == nullptr) return false;
    Line* single = nullptr;
    WzArray* other = nullptr;
    if (groupA->count == 1) {
        single = lineAt(groupA, 0);
        other = groupB;
    } else if (groupB->count == 1) {
        single = lineAt(groupB, 0);
        other = groupA;
    } else {
        return false;
    }
    int matches = 0;
    for (int64_t i = 0; i < other->count; ++i) {
        Line* line = lineAt(other, i);
        if (WzRectIntersectsRect(single->lineFrame, line->lineFrame) &&
            std::fabs(single->lineFrame.origin.y - line->lineFrame.origin.y) < 2 &&
            std::fabs(lineHeight(single) - lineHeight(line)) < 2)
            ++matches;
    }
    return matches == 1;
}
