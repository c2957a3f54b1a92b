// Grid points, point rows and the gate that tells a ruled table from a flow
// chart, a chart or a box.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzDocxRunPath.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableLine.h"
#include "WzDocxTablePoint.h"
#include "WzGeometryClass.h"
#include "WzDocxUtilities.h"
#include "WzPath.h"

namespace {

// A document table holds at most 63 columns: 64 points in a row.
constexpr int64_t kMostPointsInARow = 64;

WzDocxRunPath* pathAt(WzArray* list, int64_t i)
{
    return dynamic_cast<WzDocxRunPath*>(list->objects[i]);
}

bool isFilledPath(WzDocxRunPath* path) { return path && path->pictInfo && path->pictInfo->filled; }

float strokeWeight(WzDocxRunPath* path) { return (path && path->pictInfo) ? path->pictInfo->strokeweight : 0; }

// Whether `path` (four points at least) runs along the sides of its box
// alone, each segment on one side within `near`: the outline of a
// rectangle, wherever it starts.
bool tracesItsBox(WzDocxRunPath* path, float near)
{
    WzArray* points = path->runLinePointArray;
    if (!points || points->count < 4) return false;
    const WzRect box = path->boundingBox;
    const float sides[4] = {WzRectGetMinX(box), WzRectGetMaxX(box), WzRectGetMinY(box), WzRectGetMaxY(box)};
    // The sides a point lies on, as bits.
    auto sidesOf = [&](int64_t i) {
        const WzPointClass* p = dynamic_cast<WzPointClass*>(points->objects[i]);
        if (!p) return 0;
        int on = 0;
        for (int k = 0; k < 4; ++k)
            if (std::fabs((k < 2 ? p->x : p->y) - sides[k]) <= near) on |= 1 << k;
        return on;
    };
    for (int64_t i = 0; i + 1 < points->count; ++i)
        if (!(sidesOf(i) & sidesOf(i + 1))) return false;
    return true;
}

} // namespace

void WzDocxTableArea::caculateIntersectionPoints()
{
    if (tablePointArray) tablePointArray->release();
    tablePointArray = WzDocxTablePoint::JxFindIntersectionPoints(tableLineArray);
    WzDocxTablePoint::FindInterTableLinesOfPoints(tablePointArray, tableLineArray);
}

WzArray* WzDocxTableArea::SortTablePointsGroup(WzArray* points)
{
    if (points == nullptr) return nullptr;
    WzArray* sorted = new WzArray();
    sorted->addObjectsFromArray(points);
    sorted->sortUsingComparator(Comparator_SortTablePointsByPointY);
    WzArray* rows = new WzArray();
    // Sorted by y, a row (its first point and every later point less than
    // 3.1 below it) is a run of the sorted list.
    for (int64_t first = 0; first < sorted->count;) {
        WzDocxTablePoint* top = dynamic_cast<WzDocxTablePoint*>(sorted->objects[first]);
        WzArray* row = new WzArray();
        int64_t next = first;
        for (; next < sorted->count; ++next) {
            WzDocxTablePoint* p = dynamic_cast<WzDocxTablePoint*>(sorted->objects[next]);
            if (next > first && !(top && p && double(p->point.y - top->point.y) < 3.1)) break;
            row->addObject(sorted->objects[next]);
        }
        row->sortUsingComparator(Comparator_SortTablePointsByPointX);
        rows->addObject(row);
        row->release();
        first = next;
    }
    sorted->release();
    return rows;
}

bool WzDocxTableArea::isFlowChart()
{
    for (int64_t i = 0; i < otherShapeArray->count; ++i) {
        WzDocxRunPath* path = pathAt(otherShapeArray, i);
        if (path && path->runWzPath && path->runWzPath->isContainTriangle(1.5f)) return true;
    }
    for (int64_t i = 0; i < linePathArray->count; ++i) {
        WzDocxRunPath* path = pathAt(linePathArray, i);
        if (path && path->runWzPath && path->runWzPath->isContainTriangle(1.5f)) return true;
    }
    for (int64_t i = 0; i < linePathArray->count; ++i) {
        WzDocxRunPath* path = pathAt(linePathArray, i);
        if (path && path->runWzPath && path->runWzPath->isHasRoundCorner(3.0f)) return true;
    }
    return false;
}

bool WzDocxTableArea::isGraphChart()
{
    const int64_t low = int64_t(minPathPDFScanIndex) - 5, high = int64_t(maxPathPDFScanIndex) + 5;
    int filledOthers = 0;
    for (int64_t i = 0; i < otherShapeArray->count; ++i) {
        WzDocxRunPath* shape = pathAt(otherShapeArray, i);
        if (!shape) continue;
        if (isFilledPath(shape)) ++filledOthers;
        if (shape->pdfScanIndex < low || shape->pdfScanIndex > high) continue;
        if (!shape->isHaveCurve && shape->runLineType != WzDocxRunLine_Other) continue;
        if (WzRectContainsRect(shape->boundingBox, bounds)) continue;
        WzRect cover = WzRectIntersection(shape->boundingBox, bounds);
        if (cover.size.width > 0.45f * bounds.size.width || cover.size.height > 0.45f * bounds.size.height)
            return true;
    }
    WzArray* filledHorizontal = new WzArray();
    WzArray* filledVertical = new WzArray();
    int strokedHorizontal = 0, strokedVertical = 0;
    for (int64_t i = 0; i < tableLineArray->count; ++i) {
        WzDocxTableLine* line = dynamic_cast<WzDocxTableLine*>(tableLineArray->objects[i]);
        if (!line || !(double(line->lineLength) > 15.1)) continue;
        if (line->isStroked()) ++(line->isHorizontalLine ? strokedHorizontal : strokedVertical);
        if (line->isFilled()) (line->isHorizontalLine ? filledHorizontal : filledVertical)->addObject(line);
    }
    auto anyShorter = [](WzArray* lines, float limit) {
        for (int64_t i = 0; i < lines->count; ++i) {
            if (static_cast<WzDocxTableLine*>(lines->objects[i])->lineLength < limit) return true;
        }
        return false;
    };
    bool chart = false;
    if (filledOthers > 2) {
        if (strokedHorizontal - filledHorizontal->count <= 2 &&
            WzDocxTableLine::IsHaveSameStartLines(filledHorizontal) &&
            anyShorter(filledHorizontal, 0.75f * bounds.size.width))
            chart = true;
        else if (strokedVertical - filledVertical->count <= 2 &&
                 WzDocxTableLine::IsHaveSameStartLines(filledVertical) &&
                 anyShorter(filledVertical, 0.75f * bounds.size.height))
            chart = true;
    }
    filledHorizontal->release();
    filledVertical->release();
    return chart;
}

namespace {

// Where a rule lies across its direction (`at`) and its two ends along it.
struct RuleSpan {
    float at, from, to;
};

RuleSpan spanOf(const WzDocxTableLine* line)
{
    const bool level = line->isHorizontalLine;
    return {level ? line->startPoint.y : line->startPoint.x,
            level ? std::min(line->startPoint.x, line->endPoint.x) : std::min(line->startPoint.y, line->endPoint.y),
            level ? std::max(line->startPoint.x, line->endPoint.x) : std::max(line->startPoint.y, line->endPoint.y)};
}

// A plot draws its data lines over its grid: three slanted strokes or more
// that run across rules of the area. A table's diagonal splits one cell
// corner to corner and crosses no rule.
constexpr int kLeastPlotStrokes = 3;

// Whether the segment from `a` to `b`, slanted, runs across `line` clear of
// the rule's ends and of the segment's own (by more than a point).
bool crossesRule(WzPoint a, WzPoint b, WzDocxTableLine* line)
{
    constexpr float kClear = 1;
    const float dx = b.x - a.x, dy = b.y - a.y;
    if (!(std::fabs(dx) > kClear && std::fabs(dy) > kClear)) return false;
    const bool level = line->isHorizontalLine;
    const auto [at, from, to] = spanOf(line);
    const float a0 = level ? a.y : a.x, b0 = level ? b.y : b.x;
    if (!(std::min(a0, b0) < at - kClear && std::max(a0, b0) > at + kClear)) return false;
    const float t = (at - a0) / (b0 - a0);
    const float cross = level ? a.x + t * dx : a.y + t * dy;
    return cross > from + kClear && cross < to - kClear;
}

// Whether a segment of `path` (a curve by its chord) runs across a rule of
// `lines`.
bool crossesAnyRule(WzPath* path, WzArray* lines)
{
    WzPoint start = WzPointZero, at = WzPointZero;
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement& e = path->elements[i];
        WzPoint next;
        switch (e.type) {
        case kWzPathElementTypeMoveToPoint:
            start = at = e.points[0];
            continue;
        case kWzPathElementTypeAddLineToPoint:
            next = e.points[0];
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
            next = e.points[1];
            break;
        case kWzPathElementTypeAddCurveToPoint:
            next = e.points[2];
            break;
        case kWzPathElementTypeCloseSubpath:
            next = start;
            break;
        default:
            continue;
        }
        for (int64_t k = 0; k < lines->count; ++k) {
            auto* line = dynamic_cast<WzDocxTableLine*>(lines->objects[k]);
            if (line && crossesRule(at, next, line)) return true;
        }
        at = next;
    }
    return false;
}

} // namespace

bool WzDocxTableArea::isPlotOverRules()
{
    int strokes = 0;
    for (int64_t i = 0; i < otherShapeArray->count; ++i) {
        WzDocxRunPath* shape = pathAt(otherShapeArray, i);
        if (!shape || !shape->pictInfo || !shape->pictInfo->stroked || !shape->runWzPath) continue;
        if (shape->runLineType != WzDocxRunLine_Slanted && shape->runLineType != WzDocxRunLine_Other) continue;
        if (crossesAnyRule(shape->runWzPath, tableLineArray) && ++strokes >= kLeastPlotStrokes) return true;
    }
    return false;
}

namespace {

// The rules as drawn: a rule merged from parallel pieces stands for its
// pieces (two ticks facing each other across a plot are merged into one
// rule through it).
void collectDrawnRules(WzArray* lines, int depth, std::vector<WzDocxTableLine*>* out)
{
    for (int64_t i = 0; lines && i < lines->count; ++i) {
        WzDocxTableLine* line = dynamic_cast<WzDocxTableLine*>(lines->objects[i]);
        if (!line) continue;
        if (line->tableLines && line->tableLines->count > 0 && depth < 4)
            collectDrawnRules(line->tableLines, depth + 1, out);
        else
            out->push_back(line);
    }
}

} // namespace

bool WzDocxTableArea::isTickedFrame()
{
    std::vector<WzDocxTableLine*> lines;
    collectDrawnRules(tableLineArray, 0, &lines);
    // The frame: the box of the rules longer than half the area across
    // their direction.
    float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (WzDocxTableLine* line : lines) {
        const float extent = line->isHorizontalLine ? bounds.size.width : bounds.size.height;
        if (!(line->lineLength > 0.5f * extent)) continue;
        if (line->isHorizontalLine) {
            top = std::min(top, line->startPoint.y);
            bottom = std::max(bottom, line->startPoint.y);
        } else {
            left = std::min(left, line->startPoint.x);
            right = std::max(right, line->startPoint.x);
        }
    }
    if (!(right - left > 30 && bottom - top > 30)) return false;
    constexpr float kNear = 2;
    int ticks = 0;
    for (WzDocxTableLine* line : lines) {
        const bool level = line->isHorizontalLine;
        const auto [at, from, to] = spanOf(line);
        const float low = level ? top : left, high = level ? bottom : right;
        const float start = level ? left : top, end = level ? right : bottom;
        // The frame itself, or a piece of it.
        const bool onFrame = std::fabs(at - low) < kNear || std::fabs(at - high) < kNear;
        if (onFrame && from > start - kNear && to < end + kNear) continue;
        // A tick: short beside the frame, inside it across, and standing on
        // one of the frame's sides with one end only.
        const bool shortRule = line->lineLength < std::min(20.0f, 0.2f * (end - start));
        const bool inside = at > low + kNear && at < high - kNear;
        const bool onStart = std::fabs(from - start) < kNear || std::fabs(to - start) < kNear;
        const bool onEnd = std::fabs(from - end) < kNear || std::fabs(to - end) < kNear;
        if (!(shortRule && inside && onStart != onEnd)) return false;
        ++ticks;
    }
    return ticks >= 2;
}

bool WzDocxTableArea::isTickedPanels()
{
    // Marks longer than this are rules of the drawing, not ticks; a plot
    // has its marks by the dozen, a table at most an odd stub.
    constexpr float kLongestTick = 20, kNear = 2;
    constexpr int kLeastTicks = 4;
    std::vector<WzDocxTableLine*> lines;
    collectDrawnRules(tableLineArray, 0, &lines);
    collectDrawnRules(shortLineArray, 0, &lines);
    // The frame: the box of the rules too long to be marks.
    float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (WzDocxTableLine* line : lines) {
        if (!(line->lineLength >= kLongestTick)) continue;
        const bool level = line->isHorizontalLine;
        const auto [at, from, to] = spanOf(line);
        float &acrossLow = level ? top : left, &acrossHigh = level ? bottom : right;
        float &alongLow = level ? left : top, &alongHigh = level ? right : bottom;
        acrossLow = std::min(acrossLow, at);
        acrossHigh = std::max(acrossHigh, at);
        alongLow = std::min(alongLow, from);
        alongHigh = std::max(alongHigh, to);
    }
    if (!(right - left > 30 && bottom - top > 30)) return false;
    // What the rules along each side of the frame (top, bottom, left,
    // right) cover of it, grown by kNear at either end, in order and
    // merged, so that a mark's foot is looked up by halving.
    std::vector<std::pair<float, float>> sides[4];
    for (WzDocxTableLine* line : lines) {
        const bool level = line->isHorizontalLine;
        const auto [at, from, to] = spanOf(line);
        const float low = level ? top : left, high = level ? bottom : right;
        const int side = level ? 0 : 2;
        if (std::fabs(at - low) < kNear) sides[side].push_back({from - kNear, to + kNear});
        if (std::fabs(at - high) < kNear) sides[side + 1].push_back({from - kNear, to + kNear});
    }
    for (auto& spans : sides) {
        std::sort(spans.begin(), spans.end());
        size_t kept = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (kept > 0 && spans[i].first < spans[kept - 1].second)
                spans[kept - 1].second = std::max(spans[kept - 1].second, spans[i].second);
            else
                spans[kept++] = spans[i];
        }
        spans.resize(kept);
    }
    auto covers = [](const std::vector<std::pair<float, float>>& spans, float where) {
        auto after = std::upper_bound(spans.begin(), spans.end(), where,
                                      [](float w, const std::pair<float, float>& span) { return w <= span.first; });
        return after != spans.begin() && where < std::prev(after)->second;
    };
    int ticks = 0;
    for (WzDocxTableLine* line : lines) {
        if (!(line->lineLength < kLongestTick)) continue;
        const bool level = line->isHorizontalLine;
        const auto [at, from, to] = spanOf(line);
        // Across the frame, within it; along it, standing on a rule of one
        // of the frame's sides with one end and pointing away from it.
        if (!(at > (level ? top : left) + kNear && at < (level ? bottom : right) - kNear)) continue;
        const float start = level ? left : top, end = level ? right : bottom;
        const bool beforeStart = std::fabs(to - start) < kNear && from < start - kNear;
        const bool pastEnd = std::fabs(from - end) < kNear && to > end + kNear;
        if (!(beforeStart || pastEnd)) continue;
        const int side = (level ? 2 : 0) + (beforeStart ? 0 : 1);
        if (covers(sides[side], at) && ++ticks >= kLeastTicks) return true;
    }
    return false;
}

bool WzDocxTableArea::isBoxDiagram()
{
    // A table's shaded cells meet along the rule they share. Outlined boxes
    // set apart by a narrow gap are the blocks of a drawing: the rules'
    // merge would join the facing sides into one rule in the gap, and a
    // connector drawn to a box's middle would cut it there, so every box
    // came out as an empty upper half and a shaded lower one.
    constexpr float kTouch = 1, kLeastGap = 2.5f, kMostGap = 12;
    std::vector<WzRect> boxes, fills, outlines;
    for (int64_t i = 0; i < linePathArray->count; ++i) {
        WzDocxRunPath* path = pathAt(linePathArray, i);
        if (!path || !path->pictInfo) continue;
        const bool filled = path->pictInfo->filled, stroked = path->pictInfo->stroked;
        if (path->runLineType == WzDocxRunLine_Rect && filled && stroked)
            boxes.push_back(path->boundingBox);
        else if (path->runLineType == WzDocxRunLine_Rect && filled)
            fills.push_back(path->boundingBox);
        else if (stroked && !filled && tracesItsBox(path, kTouch))
            outlines.push_back(path->boundingBox);
    }
    // A box may come as its fill and then its outline on the same rectangle,
    // two paths, the outline started anywhere along a side (as a PostScript
    // converter writes a filled, stroked shape).
    auto same = [](WzRect a, WzRect b) {
        return std::fabs(WzRectGetMinX(a) - WzRectGetMinX(b)) <= kTouch &&
               std::fabs(WzRectGetMaxX(a) - WzRectGetMaxX(b)) <= kTouch &&
               std::fabs(WzRectGetMinY(a) - WzRectGetMinY(b)) <= kTouch &&
               std::fabs(WzRectGetMaxY(a) - WzRectGetMaxY(b)) <= kTouch;
    };
    for (const WzRect& fill : fills)
        if (std::any_of(outlines.begin(), outlines.end(), [&](const WzRect& outline) { return same(fill, outline); }))
            boxes.push_back(fill);
    bool facing = false;
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t k = i + 1; k < boxes.size(); ++k) {
            const WzRect a = boxes[i], b = boxes[k];
            // Across y when they share most of the narrower one's width,
            // across x when they share most of its height.
            const float shareX = std::min(WzRectGetMaxX(a), WzRectGetMaxX(b)) - std::max(WzRectGetMinX(a), WzRectGetMinX(b));
            const float shareY = std::min(WzRectGetMaxY(a), WzRectGetMaxY(b)) - std::max(WzRectGetMinY(a), WzRectGetMinY(b));
            float gap;
            if (shareX > 0.5f * std::min(a.size.width, b.size.width))
                gap = -shareY;
            else if (shareY > 0.5f * std::min(a.size.height, b.size.height))
                gap = -shareX;
            else
                continue;
            if (std::fabs(gap) <= kTouch) return false;
            if (gap > kLeastGap && gap < kMostGap) facing = true;
        }
    }
    return facing;
}

bool WzDocxTableArea::isConnectorBracket()
{
    // Connectors drawn from labels of different lengths to one bar that
    // groups them each meet the bar with one end and stop in the open with
    // the other, each at its own place: nothing closes the rows on that
    // side, and a word of a label reaching past a connector's open end was
    // cut off into a cell.  A table's rules end on its border or on one
    // another.
    constexpr float kNear = 2;
    std::vector<WzDocxTableLine*> lines;
    collectDrawnRules(tableLineArray, 0, &lines);
    for (const bool barsUpright : {true, false}) {
        float barAt = NAN, barFrom = INFINITY, barTo = -INFINITY;
        std::vector<float> openEnds;
        bool bracket = true;
        for (WzDocxTableLine* line : lines) {
            if (line->isHorizontalLine == barsUpright) continue;
            const auto [at, from, to] = spanOf(line);
            if (!std::isnan(barAt) && std::fabs(at - barAt) > kNear) bracket = false;
            if (std::isnan(barAt)) barAt = at;
            barFrom = std::min(barFrom, from);
            barTo = std::max(barTo, to);
        }
        if (!bracket || std::isnan(barAt)) continue;
        for (WzDocxTableLine* line : lines) {
            if (line->isHorizontalLine != barsUpright) continue;
            const auto [at, from, to] = spanOf(line);
            const bool along = at > barFrom - kNear && at < barTo + kNear;
            const bool fromOnBar = std::fabs(from - barAt) < kNear, toOnBar = std::fabs(to - barAt) < kNear;
            if (!along || fromOnBar == toOnBar) {
                bracket = false;
                break;
            }
            openEnds.push_back(fromOnBar ? to : from);
        }
        if (!bracket || openEnds.size() < 2) continue;
        const auto [least, most] = std::minmax_element(openEnds.begin(), openEnds.end());
        if (*most - *least > 2 * kNear) return true;
    }
    return false;
}

bool WzDocxTableArea::isDataTiles()
{
    int64_t tiles = 0;
    for (int64_t i = 0; i < linePathArray->count; ++i) {
        WzDocxRunPath* path = pathAt(linePathArray, i);
        if (isFilledPath(path) && path->runLineType == WzDocxRunLine_Rect) ++tiles;
    }
    return tiles >= 2 && 2 * tiles > linePathArray->count;
}

bool WzDocxTableArea::isPanelOfBoxes()
{
    // A table's shaded cells tile their rows: they meet one another, or
    // stand a cell spacing apart on the table's own shading and cover it.
    // Boxes well apart on a panel of another fill, a small part of it, are
    // a diagram's labels on its stage; as cells they widened to the grid
    // and a box sharing a cell with the panel's shading was lost.
    constexpr float kClear = 1, kApart = 4;
    std::vector<WzDocxRunPath*> fills;
    for (int64_t i = 0; i < linePathArray->count; ++i) {
        WzDocxRunPath* path = pathAt(linePathArray, i);
        if (isFilledPath(path) && path->runLineType == WzDocxRunLine_Rect) fills.push_back(path);
    }
    if (fills.size() < 3) return false;
    const auto areaOf = [](WzRect r) { return r.size.width * r.size.height; };
    WzDocxRunPath* panel = *std::max_element(fills.begin(), fills.end(), [&areaOf](WzDocxRunPath* a, WzDocxRunPath* b) {
        return areaOf(a->boundingBox) < areaOf(b->boundingBox);
    });
    const WzRect stage = WzRectInset(panel->boundingBox, kClear, kClear);
    float covered = 0;
    std::vector<WzRect> boxes;
    for (WzDocxRunPath* path : fills) {
        if (path == panel) continue;
        if (!WzRectContainsRect(stage, path->boundingBox) ||
            IsEqualColor(path->pictInfo->fillColorValue, panel->pictInfo->fillColorValue))
            return false;
        for (const WzRect& other : boxes) {
            const WzRect box = path->boundingBox;
            const float apartX = std::max(WzRectGetMinX(box) - WzRectGetMaxX(other), WzRectGetMinX(other) - WzRectGetMaxX(box));
            const float apartY = std::max(WzRectGetMinY(box) - WzRectGetMaxY(other), WzRectGetMinY(other) - WzRectGetMaxY(box));
            if (std::max(apartX, apartY) <= kApart) return false;
        }
        boxes.push_back(path->boundingBox);
        covered += areaOf(path->boundingBox);
    }
    return 2 * covered < areaOf(panel->boundingBox);
}

bool WzDocxTableArea::isValidTableArea()
{
    // 1. Short rules: more than half of them rejects the area; otherwise
    //    they are set aside.
    std::vector<int64_t> shortAt;
    for (int64_t i = 0; i < tableLineArray->count; ++i) {
        WzDocxTableLine* line = dynamic_cast<WzDocxTableLine*>(tableLineArray->objects[i]);
        if (line && double(line->lineLength) < 5.1) shortAt.push_back(i);
    }
    if (int64_t(shortAt.size()) > tableLineArray->count / 2) return false;
    for (int64_t i : shortAt) shortLineArray->addObject(tableLineArray->objects[i]);
    for (auto it = shortAt.rbegin(); it != shortAt.rend(); ++it) tableLineArray->removeObjectAtIndex(long(*it));

    // 2, 3. Flow charts, charts, plot frames, box diagrams, boxes on a
    //    panel and brackets.
    if (isFlowChart() || isGraphChart() || isTickedFrame() || isTickedPanels() || isPlotOverRules() ||
        isBoxDiagram() || isPanelOfBoxes() || isConnectorBracket())
        return false;

    // 4, 5. At least 6 points: 4 or 5 make a box, not a table.
    caculateIntersectionPoints();
    const int64_t points = tablePointArray ? tablePointArray->count : 0;
    if (points < 6) return false;

    // 6. Every row as long as the first.
    if (tablePointRows) tablePointRows->release();
    tablePointRows = SortTablePointsGroup(tablePointArray);
    const int64_t columns = static_cast<WzArray*>(tablePointRows->objects[0])->count;
    for (int64_t i = 1; i < tablePointRows->count; ++i)
        if (static_cast<WzArray*>(tablePointRows->objects[i])->count != columns) return false;

    // 7. Two filled shapes: they must overlap, neither well inside the other.
    if (linePathArray->count == 2) {
        WzDocxRunPath* first = pathAt(linePathArray, 0);
        WzDocxRunPath* second = pathAt(linePathArray, 1);
        if (isFilledPath(first) && isFilledPath(second)) {
            const float m = std::max({strokeWeight(first), strokeWeight(second), 3.0f});
            if (!WzRectIntersectsRect(first->boundingBox, second->boundingBox)) return false;
            if (WzRectContainsRect(first->boundingBox, WzRectInset(second->boundingBox, m, m))) return false;
            if (WzRectContainsRect(second->boundingBox, WzRectInset(first->boundingBox, m, m))) return false;
        }
    }

    // More columns than a document table holds.
    if (columns > kMostPointsInARow) return false;

    // Nested areas are tables only when they pass the gate themselves; the
    // others give their texts and images to this one.
    for (int64_t i = childAreaArray->count - 1; i >= 0; --i) {
        WzDocxTableArea* child = dynamic_cast<WzDocxTableArea*>(childAreaArray->objects[i]);
        if (child && child->isValidTableArea()) continue;
        if (child) child->setAllTableLinesInvalid();
        childAreaArray->removeObjectAtIndex(long(i));
    }
    return true;
}
