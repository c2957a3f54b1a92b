/*
 * Implements the rule: building it from a path segment, working out its orientation, length and
 * ink rectangle, passing flags and paint queries down to merged rules, adding to its lists without
 * duplicates, and testing bounds, touching and shared starts over lists of rules. A rule retains
 * its source path and owns its two lists, which copies share. The qsort comparators at the end
 * order slots of rules, and they depend on coordinates being finite.
 */
#include "WzDocxTableLine.h"

#include <cmath>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "WzArray.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"

// Both lists exist from the start, so the other members can test count without checking for a
// missing list. A subPathIndex of -1 marks a rule with no source sub-path.
WzDocxTableLine::WzDocxTableLine()
    : tableLines(new WzArray()), initRunPath(nullptr), runPaths(new WzArray()), isInvalid(false),
      isHorizontalLine(false), startPoint{0, 0}, endPoint{0, 0}, lineLength(0), lineRect(WzRectZero),
      subPathIndex(-1)
{
}

// Delegation creates the lists before the path is added. updateLineInfo runs last because the
// rectangle it computes needs both the points and initRunPath.
WzDocxTableLine::WzDocxTableLine(WzPoint start, WzPoint end, WzDocxRunPath* path, int subPath)
    : WzDocxTableLine()
{
    startPoint = start;
    endPoint = end;
    if (path) {
        initRunPath = path->retain();
        runPaths->addObject(path);
        subPathIndex = subPath;
    }
    updateLineInfo();
}

WzDocxTableLine::~WzDocxTableLine()
{
    if (initRunPath)
        initRunPath->release();
    if (tableLines)
        tableLines->release();
    if (runPaths)
        runPaths->release();
}

WzDocxTableLine* WzDocxTableLine::copy()
{
    WzDocxTableLine* line = new WzDocxTableLine();
    // The fresh lists made by the default constructor are released before the shared ones are
    // retained. After that, anything added through either rule's list shows in both.
    line->tableLines->release();
    line->runPaths->release();
    line->tableLines = tableLines ? tableLines->retain() : nullptr;
    line->runPaths = runPaths ? runPaths->retain() : nullptr;
    line->initRunPath = initRunPath ? initRunPath->retain() : nullptr;
    line->isInvalid = isInvalid;
    line->isHorizontalLine = isHorizontalLine;
    line->startPoint = startPoint;
    line->endPoint = endPoint;
    line->lineLength = lineLength;
    line->lineRect = lineRect;
    line->subPathIndex = subPathIndex;
    return line;
}

WzDocxTableLine* WzDocxTableLine::retain()
{
    WzObject::retain();
    return this;
}

// The result is the implementation-defined name of the pointer type and is not meant to be
// readable.
const char* WzDocxTableLine::idClassName() { return typeid(WzDocxTableLine*).name(); }

const char* WzDocxTableLine::className() { return "WzDocxTableLine"; }

bool WzDocxTableLine::IsFiniteSegment(WzPoint start, WzPoint end)
{
    return std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(end.x) && std::isfinite(end.y);
}

static inline WzDocxTableLine* lineAt(WzArray* lines, int64_t i)
{
    // Unchecked cast and index: callers keep i below count and put only rules in the list.
    return static_cast<WzDocxTableLine*>(lines->objects[i]);
}

// Example: start (10,20), end (110,20.5), stroke weight 1: dx 100 makes it horizontal with length
// 100, and the rect is {{10,19.5},{100,1}}. A rule whose dx is under 2 is taken as vertical, and
// only its dy counts as length.
void WzDocxTableLine::updateLineInfo()
{
    const float dx = fabsf(startPoint.x - endPoint.x);
    isHorizontalLine = dx >= 2.0f;
    lineLength = isHorizontalLine ? dx : fabsf(startPoint.y - endPoint.y);
    if (initRunPath) {
        const WzDocxPathInfo* info = pathInfo();
        // Without a path record the weight is 0, so the rect has no thickness.
        float w = info ? info->strokeweight : 0.0f;
        float h = w * 0.5f;
        if (info && !info->stroked && info->filled) {
            w = 0.1f;
            h = 0.05f;
        }
        const float minX = fminf(startPoint.x, endPoint.x);
        const float minY = fminf(startPoint.y, endPoint.y);
        if (isHorizontalLine)
            lineRect = {{minX, minY - h}, {lineLength, w}};
        else
            lineRect = {{minX - h, minY}, {w, lineLength}};
        return;
    }
    // A rule with no path and no merged rules keeps its old rect, and only its orientation and
    // length are updated.
    if (!tableLines || tableLines->count == 0)
        return;
    WzRect merged = WzRectZero;
    // The merged rules' stored rects are used as they stand and are not recomputed, so they must
    // already be current.
    for (int64_t i = 0; i < tableLines->count; i++) {
        const WzRect r = lineAt(tableLines, i)->lineRect;
        merged = merged.size.width <= 0.0f ? r : WzRectUnion(merged, r);
    }
    lineRect = merged;
}

bool WzDocxTableLine::isShortLine(float minLength)
{
    // A length under 0.1 is taken as not yet computed. The threshold never falls below 2:
    // minLength 0.5 tests against 2, while minLength 10 tests against 10.
    if (lineLength < 0.1f)
        updateLineInfo();
    return lineLength < fmaxf(2.0f, minLength);
}

void WzDocxTableLine::setIsInvalid(bool invalid)
{
    // Walked with a stack and a visited set: merged rules may be shared, and
    // the depth is whatever the merging made.
    std::vector<WzDocxTableLine*> pending{this};
    std::unordered_set<WzDocxTableLine*> seen{this};
    while (!pending.empty()) {
        WzDocxTableLine* line = pending.back();
        pending.pop_back();
        // Every rule reached, this one included, gets the same value. Because each rule is visited
        // once, a cycle among merged lists still ends.
        line->isInvalid = invalid;
        WzArray* merged = line->tableLines;
        for (int64_t i = 0; merged && i < merged->count; i++) {
            WzDocxTableLine* child = lineAt(merged, i);
            if (seen.insert(child).second)
                pending.push_back(child);
        }
    }
}

// Only initRunPath counts, so a merged rule, which has no initRunPath, has no record here.
WzDocxPathInfo* WzDocxTableLine::pathInfo() const { return initRunPath ? initRunPath->pictInfo : nullptr; }

float WzDocxTableLine::strokeWeight() const
{
    const WzDocxPathInfo* info = pathInfo();
    return info ? info->strokeweight : 0.0f;
}

// The rule's own path, else a directly merged rule's path, has the flag.
static bool anyPathPaint(WzDocxTableLine* line, bool WzDocxPathInfo::*flag)
{
    // The member pointer picks stroked or filled. Only one level of merged rules is looked at, and
    // deeper ones are ignored.
    if (line->pathInfo() && line->pathInfo()->*flag)
        return true;
    for (int64_t i = 0; line->tableLines && i < line->tableLines->count; i++) {
        WzDocxTableLine* merged = lineAt(line->tableLines, i);
        if (merged->pathInfo() && merged->pathInfo()->*flag)
            return true;
    }
    return false;
}

bool WzDocxTableLine::isStroked() { return anyPathPaint(this, &WzDocxPathInfo::stroked); }

bool WzDocxTableLine::isFilled() { return anyPathPaint(this, &WzDocxPathInfo::filled); }

WzColor* WzDocxTableLine::tableLineColor()
{
    // runPaths is searched rather than initRunPath, so a merged rule can still give a colour.
    // Entries that are not run paths are skipped, and the colour pointer held by the record is
    // returned without a retain.
    for (int64_t i = 0; runPaths && i < runPaths->count; i++) {
        WzDocxRunPath* path = dynamic_cast<WzDocxRunPath*>(runPaths->objects[i]);
        if (path && path->pictInfo && path->pictInfo->stroked)
            return path->pictInfo->strokecolor;
    }
    return nullptr;
}

// A rule with no path record anywhere counts as only stroked.
bool WzDocxTableLine::isOnlyStroked() { return !isFilled(); }

// The extents come from the end points rather than lineRect, so stroke thickness plays no part in
// them.
float WzDocxTableLine::min_x() const { return fminf(startPoint.x, endPoint.x); }
float WzDocxTableLine::max_x() const { return fmaxf(startPoint.x, endPoint.x); }
float WzDocxTableLine::min_y() const { return fminf(startPoint.y, endPoint.y); }
float WzDocxTableLine::max_y() const { return fmaxf(startPoint.y, endPoint.y); }

static void addEachOnce(WzArray** list, WzArray* items)
{
    // The list is created even when there is nothing to add. Entries already held twice stay as
    // they are, and a duplicate within items is added once.
    if (!*list)
        *list = new WzArray();
    if (!items || items->count == 0)
        return;
    std::unordered_set<WzObject*> held((*list)->objects, (*list)->objects + (*list)->count);
    for (int64_t i = 0; i < items->count; i++) {
        WzObject* item = items->objects[i];
        if (held.insert(item).second)
            (*list)->addObject(item);
    }
}

void WzDocxTableLine::addRunPathsFromArray(WzArray* paths) { addEachOnce(&runPaths, paths); }

void WzDocxTableLine::addTableLinesFromArray(WzArray* lines) { addEachOnce(&tableLines, lines); }

WzDocxTableLine* WzDocxTableLine::isIntersectLines(WzArray* lines)
{
    // Linear scan that keeps list order. It returns this rule itself when the list holds it.
    for (int64_t i = 0; lines && i < lines->count; i++) {
        if (IsIntersect(this, lineAt(lines, i)))
            return lineAt(lines, i);
    }
    return nullptr;
}

WzRect WzDocxTableLine::BoundsOfTableLines(WzArray* lines)
{
    if (!lines || lines->count == 0)
        return WzRectZero;
    // The bounds are seeded with the first rule's own end points even when that rule is merged.
    // Other merged rules contribute only their direct children.
    WzDocxTableLine* first = lineAt(lines, 0);
    float minX = first->min_x(), maxX = first->max_x();
    float minY = first->min_y(), maxY = first->max_y();
    auto extend = [&](const WzDocxTableLine* line) {
        minX = fminf(minX, line->min_x());
        maxX = fmaxf(maxX, line->max_x());
        minY = fminf(minY, line->min_y());
        maxY = fmaxf(maxY, line->max_y());
    };
    for (int64_t i = 0; i < lines->count; i++) {
        WzDocxTableLine* line = lineAt(lines, i);
        if (line->tableLines && line->tableLines->count > 0) {
            for (int64_t j = 0; j < line->tableLines->count; j++)
                extend(lineAt(line->tableLines, j));
        } else {
            extend(line);
        }
    }
    return {{minX, minY}, {fabsf(maxX - minX), fabsf(maxY - minY)}};
}

bool WzDocxTableLine::IsIntersect(WzDocxTableLine* a, WzDocxTableLine* b)
{
    if (!a || !b)
        return false;
    // Example: a horizontal rule at y 100 over x 0–50 and a vertical one at x 52 over y 90–110
    // touch, because 50 ≥ 52 − 3.1 and both y tests hold.
    return double(a->max_x()) >= double(b->min_x()) - 3.1 && double(a->min_x()) - 3.1 <= double(b->max_x()) &&
           double(a->max_y()) >= double(b->min_y()) - 3.1 && double(a->min_y()) - 3.1 <= double(b->max_y());
}

bool WzDocxTableLine::IsHaveSameStartLines(WzArray* lines, float value)
{
    if (!lines || lines->count == 0)
        return false;
    bool allX = true, allY = true;
    for (int64_t i = 0; i < lines->count; i++) {
        WzDocxTableLine* line = lineAt(lines, i);
        // allX and allY each need every rule to match on the same axis: for value 10, rules ending
        // at x 10.1 and 9.9 make allX true, while 10.3 fails.
        allX = allX && (isAlmostEqual(line->startPoint.x, value, 0.25f) ||
                        isAlmostEqual(line->endPoint.x, value, 0.25f));
        allY = allY && (isAlmostEqual(line->startPoint.y, value, 0.25f) ||
                        isAlmostEqual(line->endPoint.y, value, 0.25f));
    }
    return allX || allY;
}

static bool hasFilledPath(WzDocxTableLine* line)
{
    return line->pathInfo() && line->pathInfo()->filled;
}

bool WzDocxTableLine::IsHaveSameStartLines(WzArray* lines)
{
    if (!lines || lines->count == 0)
        return false;
    WzArray* filled = new WzArray();
    for (int64_t i = 0; i < lines->count; i++) {
        WzDocxTableLine* line = lineAt(lines, i);
        // An unmerged rule counts when its own path is filled. A merged rule contributes each
        // direct child that is filled or that has a filled child, once.
        if (!line->tableLines || line->tableLines->count == 0) {
            if (hasFilledPath(line))
                filled->addObject(line);
            continue;
        }
        for (int64_t j = 0; j < line->tableLines->count; j++) {
            WzDocxTableLine* merged = lineAt(line->tableLines, j);
            bool take = hasFilledPath(merged);
            for (int64_t k = 0; !take && merged->tableLines && k < merged->tableLines->count; k++)
                take = hasFilledPath(lineAt(merged->tableLines, k));
            if (take && !filled->containObject(merged))
                filled->addObject(merged);
        }
    }
    bool result = false;
    // Fewer than two filled rules give false. The first filled rule is held by retain while it is
    // removed, and each of its four coordinates is then tested against the rest.
    if (filled->count > 1) {
        WzDocxTableLine* reference = lineAt(filled, 0)->retain();
        filled->removeObjectAtIndex(0);
        const float values[] = {reference->startPoint.x, reference->startPoint.y, reference->endPoint.x,
                                reference->endPoint.y};
        for (float v : values) {
            if (IsHaveSameStartLines(filled, v)) {
                result = true;
                break;
            }
        }
        reference->release();
    }
    filled->release();
    return result;
}

bool WzDocxTableLine::isAlmostEqual(float a, float b, float tolerance) { return fabsf(a - b) < tolerance; }

// ----- comparators ----------------------------------------------------------

static inline const WzDocxTableLine* slotLine(const void* slot)
{
    // qsort passes pointers to the slots, which hold WzObject pointers, and the cast assumes they
    // are rules.
    return static_cast<const WzDocxTableLine*>(*static_cast<WzObject* const*>(slot));
}

// Gives -1, 0 or 1. A NaN compares equal to everything here, which would make the sort order
// inconsistent.
static inline int sign(float a, float b) { return (a > b) - (a < b); }

int Comparator_SortTableLinesByPointX(const void* a, const void* b)
{
    return sign(slotLine(a)->startPoint.x, slotLine(b)->startPoint.x);
}

int Comparator_SortTableLinesByPointY(const void* a, const void* b)
{
    return sign(slotLine(a)->startPoint.y, slotLine(b)->startPoint.y);
}

int Comparator_SortTableLinesByMin_y(const void* a, const void* b)
{
    return sign(slotLine(a)->min_y(), slotLine(b)->min_y());
}

int Comparator_SortTableLinesByLineLengthY(const void* a, const void* b)
{
    // The longest rule comes first, and equal lengths go by ascending start y: lengths 80 and 50
    // sort 80 first, and two rules of 50 at y 20 and 10 sort 10 first.
    const int byLength = sign(slotLine(b)->lineLength, slotLine(a)->lineLength);
    return byLength ? byLength : sign(slotLine(a)->startPoint.y, slotLine(b)->startPoint.y);
}

int Comparator_SortTableLinesByLineLengthX(const void* a, const void* b)
{
    const int byLength = sign(slotLine(b)->lineLength, slotLine(a)->lineLength);
    return byLength ? byLength : sign(slotLine(a)->startPoint.x, slotLine(b)->startPoint.x);
}
