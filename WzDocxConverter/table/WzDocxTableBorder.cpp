/*
 * Builds one cell edge from two grid points and derives its Word border. The constructor keeps the
 * rules that both points list, that run the edge's way and that sit on the edge.
 * initProcessTableLines narrows those rules to the ones overlapping the segment, then collects
 * their path runs and the style rules measured against white. The border queries read only what
 * that step leaves, so it must run first. borderProperty takes the style from the style rules, the
 * colour from borderColor, and the width from the analysed gap or from borderWidth.
 */
#include "WzDocxTableBorder.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "WzArray.h"
#include "WzDocxHeldObjects.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxTableLine.h"
#include "WzDocxTableLineIndex.h"
#include "WzDocxTableParser.h"
#include "WzDocxTablePoint.h"
#include "WzDocxUtilities.h"

namespace {

// The background colour handed to the style-line and style queries below.
const WzDocx_Color kWhite = {255, 255, 255, 255};

// A rule overlaps an edge only when both run along one line within 15.1 of
// each other across (and overlap along it): one whose end points lie
// further from the edge's box can be left unasked.
constexpr float kOverlapReach = 16.2f;

// Reads slot i as a rule without a bounds or type check, so callers keep i below count.
WzDocxTableLine* lineAt(WzArray* lines, int64_t i) { return static_cast<WzDocxTableLine*>(lines->objects[i]); }

// Appends `object` unless `held` has it already.
void addOnce(WzArray* list, WzDocxHeldObjects& held, WzObject* object)
{
    // Null objects are skipped, and `held` must be the same set for every call on one list, or
    // duplicates get in.
    if (object && held.insert(object)) list->addObject(object);
}

int64_t darkness(WzDocx_Color c)
{
    // Sums all four channels including alpha, and a lower sum means darker. Opaque white gives 4 ×
    // 255 = 1020, the start value in borderColor, so white can never win there.
    return int64_t(c.red) + int64_t(c.green) + int64_t(c.blue) + int64_t(c.alpha);
}

} // namespace

WzDocxTableBorder::WzDocxTableBorder()
    : isHorizontalBorder(false), borderLength(0), startTablePoint(nullptr), endTablePoint(nullptr),
      tableLineArray(new WzArray()), overlapTableLineArray(new WzArray()), styleLineArray(new WzArray()),
      runPathArray(new WzArray())
{
}

WzDocxTableBorder::WzDocxTableBorder(WzDocxTablePoint* start, WzDocxTablePoint* end, bool horizontal)
    : WzDocxTableBorder()
{
    isHorizontalBorder = horizontal;
    // The points are retained before the early return, so the destructor's releases stay balanced
    // even when one point is missing.
    startTablePoint = start ? start->retain() : nullptr;
    endTablePoint = end ? end->retain() : nullptr;
    if (!start || !end) return;
    const WzPoint p1 = start->point, p2 = end->point;
    // Only the coordinate along the edge counts: (10,40) and (70,42) on a horizontal edge give a
    // length of 60.
    borderLength = horizontal ? std::fabs(p1.x - p2.x) : std::fabs(p1.y - p2.y);
    WzArray* first = start->interTableLines;
    WzArray* second = end->interTableLines;
    if (!first || !second) return;
    WzDocxHeldObjects inSecond;
    // Membership set of the end point's rules, so the loop keeps only rules listed at both points.
    for (int64_t i = 0; i < second->count; ++i) inSecond.insert(second->objects[i]);
    WzDocxHeldObjects held;
    for (int64_t i = 0; i < first->count; ++i) {
        WzDocxTableLine* line = lineAt(first, i);
        if (!inSecond.contains(line) || line->isHorizontalLine != horizontal) continue;
        // A rule through both points that lies on the edge or just beyond
        // it (to the right, below) belongs to it.
        bool onEdge = horizontal ? (line->min_y() > p1.y - 1 || line->min_y() > p2.y - 1)
                                 : (line->min_x() > p1.x - 1 || line->min_x() > p2.x - 1);
        // For a horizontal edge at y = 100, a rule with min_y 99.5 passes (> 99) and one with
        // min_y 98 does not. Either point may satisfy the test.
        if (onEdge) addOnce(tableLineArray, held, line);
    }
}

WzDocxTableBorder::~WzDocxTableBorder()
{
    if (startTablePoint) startTablePoint->release();
    if (endTablePoint) endTablePoint->release();
    for (WzArray* list : {tableLineArray, overlapTableLineArray, styleLineArray, runPathArray})
        if (list) list->release();
}

WzDocxTableBorder* WzDocxTableBorder::copy()
{
    WzDocxTableBorder* other = new WzDocxTableBorder();
    other->isHorizontalBorder = isHorizontalBorder;
    other->borderLength = borderLength;
    other->startTablePoint = startTablePoint ? startTablePoint->retain() : nullptr;
    other->endTablePoint = endTablePoint ? endTablePoint->retain() : nullptr;
    // Releases the target's own fresh list and retains the source's. Both borders then hold one
    // list, so in-place edits reach both until initProcessTableLines replaces a list.
    auto share = [](WzArray*& target, WzArray* source) {
        target->release();
        target = source->retain();
    };
    share(other->tableLineArray, tableLineArray);
    share(other->overlapTableLineArray, overlapTableLineArray);
    share(other->styleLineArray, styleLineArray);
    share(other->runPathArray, runPathArray);
    return other;
}

WzDocxTableBorder* WzDocxTableBorder::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxTableBorder::idClassName() { return typeid(WzDocxTableBorder*).name(); }

const char* WzDocxTableBorder::className() { return "WzDocxTableBorder"; }

WzArray* WzDocxTableBorder::CreateAllChildTableLines(WzArray* lines, bool horizontal, float x)
{
    WzArray* children = new WzArray();
    WzDocxHeldObjects held;
    // Rules shorter than this are dropped. The 8.1 cap applies only when x exceeds it.
    const float shortest = std::min(8.1f, x);
    auto offer = [&](WzDocxTableLine* line) {
        if (line->isHorizontalLine == horizontal && !line->isShortLine(shortest)) addOnce(children, held, line);
    };
    for (int64_t i = 0; lines && i < lines->count; ++i) {
        WzDocxTableLine* line = lineAt(lines, i);
        // A merged rule is replaced by its parts; the merged rule itself is never offered.
        if (line->tableLines && line->tableLines->count > 0) {
            for (int64_t k = 0; k < line->tableLines->count; ++k) offer(lineAt(line->tableLines, k));
        } else {
            offer(line);
        }
    }
    return children;
}

WzArray* WzDocxTableBorder::CreateChildTableLinesNear(WzArray* lines, bool horizontal, float x, WzPoint a, WzPoint b,
                                                      WzDocxTableLineIndex* index)
{
    WzArray* children = new WzArray();
    WzDocxHeldObjects held;
    const float shortest = std::min(8.1f, x);
    // The rules merged into one rule are each held once: only the rules of
    // several can repeat.
    const bool several = lines && lines->count > 1;
    for (int64_t i = 0; lines && i < lines->count; ++i) {
        // childrenNear is asked once per source rule, with the edge's end points and
        // kOverlapReach.
        for (WzDocxTableLine* line : index->childrenNear(lineAt(lines, i), a, b, kOverlapReach)) {
            if (line->isHorizontalLine != horizontal || line->isShortLine(shortest)) continue;
            // The held set is used only with several sources; a single source's answer is copied
            // straight through in its order.
            if (several)
                addOnce(children, held, line);
            else
                children->addObject(line);
        }
    }
    return children;
}

WzArray* WzDocxTableBorder::CreateAllRunPathArray(WzArray* lines)
{
    WzArray* paths = new WzArray();
    WzDocxHeldObjects held;
    for (int64_t i = 0; lines && i < lines->count; ++i) {
        WzArray* runs = lineAt(lines, i)->runPaths;
        // Runs shared by several rules appear once, in first-seen order.
        for (int64_t k = 0; runs && k < runs->count; ++k) addOnce(paths, held, runs->objects[k]);
    }
    return paths;
}

void WzDocxTableBorder::initProcessTableLines(WzDocxTableLineIndex* index)
{
    // An edge with no rules or a missing point keeps its lists as they are.
    if (tableLineArray->count == 0 || !startTablePoint || !endTablePoint) return;
    const WzPoint p1 = startTablePoint->point, p2 = endTablePoint->point;
    // Threshold from the edge length: 50 gives (50 − 15.1) × 0.6 = 20.94, and 20 gives 2.94.
    // Anything under about 18.4 falls to the floor of 2. It feeds both the child filter and the
    // overlap search.
    const float x = std::max(2.0f, (borderLength - 15.1f) * 0.6f);
    WzArray* children = index ? CreateChildTableLinesNear(tableLineArray, isHorizontalBorder, x, p1, p2, index)
                              : CreateAllChildTableLines(tableLineArray, isHorizontalBorder, x);
    WzArray* overlap = WzDocxTableParser::FindTableLinesOverlap(children, p1, p2, x);
    // The children list is only input to the overlap search.
    children->release();
    overlapTableLineArray->release();
    // A null answer becomes an empty list, so later loops need no null check.
    overlapTableLineArray = overlap ? overlap : new WzArray();
    runPathArray->release();
    // Run paths and style rules both come from the overlapping rules, so they must follow the
    // overlap step.
    runPathArray = CreateAllRunPathArray(overlapTableLineArray);
    WzArray* style = WzDocxTableLine::CreateStyleLineArray(overlapTableLineArray, p1, p2, kWhite);
    styleLineArray->release();
    styleLineArray = style ? style : new WzArray();
}

WzDocx_Color WzDocxTableBorder::borderColor()
{
    WzDocx_Color best = {0, 0, 0, 1};
    // Only a colour strictly darker than opaque white can be chosen.
    int64_t bestSum = 1020;
    bool found = false;
    auto offer = [&](WzDocx_Color c) {
        if (darkness(c) < bestSum) {
            bestSum = darkness(c);
            best = c;
            found = true;
        }
    };
    for (int64_t i = 0; i < styleLineArray->count; ++i) {
        WzDocxTableLine* line = lineAt(styleLineArray, i);
        if (!line->initRunPath) continue;
        if (WzColor* color = line->tableLineColor()) offer(WzDocxUtilities::WzDocxColorFromWzColor(color));
    }
    // Fills are tried only when no stroke colour was found, and only thin ones: a 100 × 1.5 box
    // qualifies, a 100 × 10 box does not.
    if (!found) {
        for (int64_t i = 0; i < styleLineArray->count; ++i) {
            WzDocxRunPath* path = lineAt(styleLineArray, i)->initRunPath;
            if (!path || !path->pictInfo || !path->pictInfo->filled) continue;
            if (!(path->boundingBox.size.width < 6 || path->boundingBox.size.height < 6)) continue;
            offer(WzDocxUtilities::WzDocxColorFromWzColor(path->pictInfo->fillcolor));
        }
    }
    // Black with alpha 1 when neither pass found a colour.
    return found ? best : WzDocx_Color{0, 0, 0, 1};
}

float WzDocxTableBorder::borderWidth(WzDocx_Color color)
{
    float width = 0;
    for (int64_t i = 0; i < styleLineArray->count; ++i) {
        WzDocxRunPath* path = lineAt(styleLineArray, i)->initRunPath;
        if (!path || !path->pictInfo || !path->pictInfo->stroked) continue;
        // Only runs stroked in exactly the given colour count, so the width follows the colour
        // borderColor picked.
        if (!IsEqualColor(WzDocxUtilities::WzDocxColorFromWzColor(path->pictInfo->strokecolor), color)) continue;
        if (path->pictInfo->strokeweight > width) width = path->pictInfo->strokeweight;
    }
    return width;
}

WzDocx_Border WzDocxTableBorder::borderProperty()
{
    // Tests tableLineArray, not the style rules, so an edge with rules but no style rules still
    // gets the single-line default below.
    if (tableLineArray->count == 0 || !startTablePoint || !endTablePoint) {
        WzDocx_Border none = WzDocxUtilities::defaultBorder_None();
        none.style = WzDocx_Border_Nil;
        return none;
    }
    WzDocx_Border border = WzDocxUtilities::defaultBorder_SingleLine();
    border.color = borderColor();
    float analysed = 0;
    const int style = WzDocxTableLine::BorderStyleForTableLines(styleLineArray, startTablePoint->point,
                                                                endTablePoint->point, kWhite, &analysed);
    border.style = WzDocx_Border_Style(style);
    const bool largeGap = style == WzDocx_Border_ThickThinLargeGap || style == WzDocx_Border_ThinThickLargeGap ||
                          style == WzDocx_Border_ThinThickThinLargeGap;
    // For the three large-gap styles, the analysed width is used when it is above 0.25. Otherwise
    // the width is the heaviest stroke of the chosen colour, which is 0 when none matches.
    border.width = (largeGap && analysed > 0.25f) ? analysed : borderWidth(border.color);
    return border;
}
