// A frame around the rules of a page: four rules along the edges of the
// bounds of all rules that nothing inside attaches to, except through a
// parallel inner rule.  Also the one-per-position filter of the rules that
// draw one cell edge.
#include "WzDocxTableLine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"

namespace {

// Reads entry i as a rule with no type check; every array passed here is taken to hold only rules,
// and i must be below count.
WzDocxTableLine* lineAt(WzArray* lines, int64_t i) { return static_cast<WzDocxTableLine*>(lines->objects[i]); }

// Rules without path info fail this test, so they never enter the nearby set built below.
bool isStrokedCut(const WzDocxTableLine* line) { return line->pathInfo() && line->pathInfo()->stroked; }

// This is a square test, not a distance: both coordinates must differ by strictly less than 8.1,
// so (0,0) and (8,8) are near while (0,0) and (8.1,0) are not.
bool near81(WzPoint p, WzPoint q) { return fabsf(p.x - q.x) < 8.1f && fabsf(p.y - q.y) < 8.1f; }

// Every line of `inner` lies, along its own length, within some line of
// `outer` grown by 8.1 at both ends; `along` reads a line's extent.
bool everyCovered(const std::vector<WzDocxTableLine*>& inner, const std::vector<WzDocxTableLine*>& outer,
                  bool alongX)
{
    // With no inner rules nothing can be left uncovered, so an edge with no crossing rules passes.
    if (inner.empty())
        return true;
    // lo and hi read a rule's extent on x when alongX is set, else on y, widened to double before
    // the 8.1 growth.
    auto lo = [&](const WzDocxTableLine* l) { return double(alongX ? l->min_x() : l->min_y()); };
    auto hi = [&](const WzDocxTableLine* l) { return double(alongX ? l->max_x() : l->max_y()); };
    // Outer lines by their grown start; a running maximum of their grown end.
    std::vector<std::pair<double, double>> grown;
    grown.reserve(outer.size());
    for (const WzDocxTableLine* o : outer)
        grown.push_back({lo(o) - 8.1, hi(o) + 8.1});
    // Sorting by grown start lets reach[i] hold the farthest grown end among the first i+1 outer
    // lines; for outer [0,10] and [5,30] the pairs are (-8.1,18.1) and (-3.1,38.1), and reach is
    // 18.1 then 38.1.
    std::sort(grown.begin(), grown.end());
    std::vector<double> reach(grown.size());
    for (size_t i = 0; i < grown.size(); i++)
        reach[i] = i ? std::max(reach[i - 1], grown[i].second) : grown[i].second;
    for (const WzDocxTableLine* l : inner) {
        // Outer lines that start (grown) at or before this line's start.
        const auto end = std::upper_bound(grown.begin(), grown.end(), std::make_pair(lo(l), double(INFINITY)));
        // No outer line starts early enough, so this inner line hangs free.
        if (end == grown.begin())
            return false;
        // Among the outer lines already started, the one reaching farthest covers the inner line
        // by itself if it reaches hi; with the example above, an inner [2,20] is covered because
        // 20 is within 38.1.
        if (hi(l) > reach[size_t(end - grown.begin()) - 1])
            return false;
    }
    return true;
}

// Returns whether the rules near one frame edge all end on rules of the other orientation, and
// writes to gap the smallest across distance from the edge rule to a parallel near rule.
bool closedEdge(WzArray* nearLines, WzDocxTableLine* edgeLine, int edge, float* gap)
{
    *gap = 0;
    // With no near rules the edge counts as closed with gap 0, and that gap later rules out the
    // inner-frame case.
    if (!nearLines || nearLines->count == 0)
        return true;
    std::vector<WzDocxTableLine*> horizontal, vertical;
    for (int64_t i = 0; i < nearLines->count; i++)
        (lineAt(nearLines, i)->isHorizontalLine ? horizontal : vertical).push_back(lineAt(nearLines, i));
    // Edges 1 and 4 are the top and bottom rules, measured across on y; 2 and 3 are left and
    // right, measured on x.
    const bool acrossY = edge == 1 || edge == 4;
    // Top and bottom: vertical rules must end on a horizontal inner rule;
    // left and right the other way round.
    if (acrossY ? !everyCovered(vertical, horizontal, true) : !everyCovered(horizontal, vertical, false))
        return false;
    const std::vector<WzDocxTableLine*>& parallel = acrossY ? horizontal : vertical;
    // The value stays 99999 when no parallel rule is near, a gap too wide to count as inner.
    // Example: a top rule at y=100 with parallel near rules at y=104 and y=106 gives gap 4.
    float smallest = 99999.0f;
    for (const WzDocxTableLine* l : parallel) {
        const float d = acrossY ? fabsf(l->min_y() - edgeLine->min_y()) : fabsf(l->min_x() - edgeLine->min_x());
        smallest = fminf(smallest, d);
    }
    *gap = smallest;
    return true;
}

}  // namespace

// Picks among rules with an initial run path whose ends match p1 and p2, in either direction,
// within the near81 box. Edge 1 keeps the match with the smallest start y, 2 the smallest start x,
// 3 the largest start x and 4 the largest start y; edge 0 takes the second match found, and any
// other edge keeps the first. Ties keep the earlier rule, and the result is null when nothing
// matches or lines is null.
WzDocxTableLine* WzDocxTableLine::FindTableLines(WzArray* lines, WzPoint p1, WzPoint p2, int edge)
{
    WzDocxTableLine* best = nullptr;
    int matches = 0;
    for (int64_t i = 0; lines && i < lines->count; i++) {
        WzDocxTableLine* line = lineAt(lines, i);
        if (!line->initRunPath)
            continue;
        if (!(near81(line->startPoint, p1) && near81(line->endPoint, p2)) &&
            !(near81(line->startPoint, p2) && near81(line->endPoint, p1)))
            continue;
        matches++;
        if (!best) {
            best = line;
            continue;
        }
        switch (edge) {
        case 0:
            // With edge 0 only the second match replaces the first; third and later matches are
            // ignored.
            if (matches == 2)
                best = line;
            break;
        case 1:
            if (line->startPoint.y < best->startPoint.y)
                best = line;
            break;
        case 2:
            if (line->startPoint.x < best->startPoint.x)
                best = line;
            break;
        case 3:
            if (line->startPoint.x > best->startPoint.x)
                best = line;
            break;
        case 4:
            if (line->startPoint.y > best->startPoint.y)
                best = line;
            break;
        default:
            break;
        }
    }
    return best;
}

WzArray* WzDocxTableLine::FindNearbyTableLines(WzArray* lines, WzDocxTableLine* edgeLine, int edge)
{
    // Returns null for empty input or a null edge rule; otherwise it returns a new array, possibly
    // empty, which the caller releases.
    if (!lines || lines->count == 0 || !edgeLine)
        return nullptr;
    WzArray* nearLines = new WzArray();
    const WzPoint e = edgeLine->startPoint;
    // The band is taken from the edge rule's start point only and reaches 8.1 inward past it, with
    // no outer limit: for a top edge at y=100, any point with y below 108.1 qualifies. Unknown
    // edge numbers match nothing.
    auto inBand = [&](WzPoint p) {
        switch (edge) {
        case 1:
            return double(p.y) < double(e.y) + 8.1;
        case 2:
            return double(p.x) < double(e.x) + 8.1;
        case 3:
            return double(p.x) > double(e.x) - 8.1;
        case 4:
            return double(p.y) > double(e.y) - 8.1;
        default:
            return false;
        }
    };
    for (int64_t i = 0; i < lines->count; i++) {
        WzDocxTableLine* line = lineAt(lines, i);
        // One endpoint inside the band is enough, so a rule that reaches into the band from far
        // inside is kept.
        if (isStrokedCut(line) && (inBand(line->startPoint) || inBand(line->endPoint)))
            nearLines->addObject(line);
    }
    return nearLines;
}

// A null edge rule is never closed. gap is optional; when given it is always written, and it stays
// 0 unless closedEdge measured one.
bool WzDocxTableLine::IsClosedNearbyTableLines(WzArray* nearLines, WzDocxTableLine* edgeLine, int edge, float* gap)
{
    float local = 0;
    const bool closed = edgeLine ? closedEdge(nearLines, edgeLine, edge, &local) : false;
    if (gap)
        *gap = local;
    return closed;
}

// Finds the four rules along the bounds of all rules and returns them when they frame the rest,
// else null. Top and left weights, and right and bottom weights, must agree within 0.25. The
// result is also null when an edge is open, or when all four edges have a parallel rule inside at
// a gap between 0 and 8.1, with the top and left gaps, and the right and bottom gaps, each within
// 2 of each other.
WzArray* WzDocxTableLine::FindRemoveFrameLinesIfNeed(WzArray* lines)
{
    if (!lines || lines->count == 0)
        return nullptr;
    const WzRect b = BoundsOfTableLines(lines);
    const float left = b.origin.x, top = b.origin.y;
    const float right = b.origin.x + b.size.width, bottom = b.origin.y + b.size.height;
    WzDocxTableLine* edges[4] = {
        FindTableLines(lines, {left, top}, {right, top}, 1),
        FindTableLines(lines, {left, top}, {left, bottom}, 2),
        FindTableLines(lines, {right, top}, {right, bottom}, 3),
        FindTableLines(lines, {left, bottom}, {right, bottom}, 4),
    };
    for (WzDocxTableLine* e : edges) {
        // One missing side means there is no frame.
        if (!e)
            return nullptr;
    }
    if (!isAlmostEqual(edges[0]->strokeWeight(), edges[1]->strokeWeight(), 0.25f) ||
        !isAlmostEqual(edges[2]->strokeWeight(), edges[3]->strokeWeight(), 0.25f))
        return nullptr;

    // The edge rules are left out of rest so that none is found near itself, where it would give a
    // gap of 0.
    WzArray* rest = new WzArray();
    for (int64_t i = 0; i < lines->count; i++) {
        WzDocxTableLine* line = lineAt(lines, i);
        if (line != edges[0] && line != edges[1] && line != edges[2] && line != edges[3])
            rest->addObject(line);
    }
    const int edgeNumbers[4] = {1, 2, 3, 4};
    float gaps[4] = {0, 0, 0, 0};
    bool closed = true;
    // The loop stops at the first open edge; gaps of later edges stay 0, but the result is null in
    // that case anyway.
    for (int k = 0; k < 4 && closed; k++) {
        WzArray* nearLines = FindNearbyTableLines(rest, edges[k], edgeNumbers[k]);
        closed = IsClosedNearbyTableLines(nearLines, edges[k], edgeNumbers[k], &gaps[k]);
        // nearLines is null only when rest is empty, and closedEdge treats that as closed with gap
        // 0.
        if (nearLines)
            nearLines->release();
    }
    rest->release();
    if (!closed)
        return nullptr;
    // Example: gaps 4, 4.5, 3 and 3.5 all lie inside (0, 8.1) and pair off within 2, so null is
    // returned; a gap of 0 or 99999 on any edge keeps the frame.
    bool inner = true;
    for (float g : gaps)
        inner = inner && g > 0.0f && double(g) < 8.1;
    if (inner && fabsf(gaps[0] - gaps[1]) < 2.0f && fabsf(gaps[2] - gaps[3]) < 2.0f)
        return nullptr;
    // The caller owns the returned array, which holds the edge rules in top, left, right, bottom
    // order.
    WzArray* frame = new WzArray();
    for (WzDocxTableLine* e : edges)
        frame->addObject(e);
    return frame;
}

// ----- edge styles ------------------------------------------------------------

WzArray* WzDocxTableLine::FilterParalleStylelLines(WzArray* lines)
{
    // Always returns a new array, empty for null or empty input, which the caller releases.
    WzArray* result = new WzArray();
    if (!lines || lines->count == 0)
        return result;
    // Because the first rule is seeded here, the loop meets it again at i = 0; for a level or
    // plumb first rule the search finds the rule itself, and the held != line check leaves it
    // alone.
    result->addObject(lines->objects[0]);
    for (int64_t i = 0; i < lines->count; i++) {
        WzDocxTableLine* line = lineAt(lines, i);
        // Level and plumb are judged by an endpoint difference under 0.25; a rule that is neither
        // is always kept.
        const bool level = fabsf(line->startPoint.y - line->endPoint.y) < 0.25f;
        const bool plumb = !level && fabsf(line->startPoint.x - line->endPoint.x) < 0.25f;
        if (!level && !plumb) {
            result->addObject(line);
            continue;
        }
        // same becomes the first held rule whose start lies at this rule's across position within
        // 0.25; the held rule's own orientation is not looked at.
        int64_t same = -1;
        for (int64_t k = 0; k < result->count && same < 0; k++) {
            const WzDocxTableLine* held = lineAt(result, k);
            const bool samePlace = level ? isAlmostEqual(held->startPoint.y, line->startPoint.y, 0.25f)
                                         : isAlmostEqual(held->startPoint.x, line->startPoint.x, 0.25f);
            if (samePlace)
                same = k;
        }
        if (same < 0) {
            result->addObject(line);
            continue;
        }
        WzDocxTableLine* held = lineAt(result, same);
        // Of two rules at one position the heavier stroke wins, but only when both have an initial
        // run path, and the winner moves to the end of the list. Example: a held rule at y=50 with
        // weight 1 is replaced by a new rule at y=50.1 with weight 2.
        if (held != line && held->initRunPath && line->initRunPath && line->strokeWeight() > held->strokeWeight()) {
            result->removeObjectAtIndex(same);
            result->addObject(line);
        }
    }
    return result;
}

WzArray* WzDocxTableLine::CreateStyleLineArray(WzArray* lines, WzPoint p1, WzPoint p2, WzDocx_Color color)
{
    // Returns null for empty input and also when no rule draws the p1 to p2 segment in color;
    // otherwise it returns a new filtered array, which the caller releases.
    if (!lines || lines->count == 0)
        return nullptr;
    WzArray* drawn = new WzArray();
    for (int64_t i = 0; i < lines->count; i++) {
        float unused = 0;
        // A rule is kept when its run paths give a style above 1 for this segment; the reported
        // width is dropped.
        if (WzDocxRunPath::BorderStyleForRunPaths(lineAt(lines, i)->runPaths, p1, p2, color, &unused) > 1)
            drawn->addObject(lines->objects[i]);
    }
    WzArray* result = nullptr;
    if (drawn->count > 0)
        result = FilterParalleStylelLines(drawn);
    drawn->release();
    return result;
}

// Maps up to three per-rule styles to one result: a plain style, a pair of rule indexes for the
// two-path analysis, or the triple flag for the three-path analysis. A style at or below nil
// counts as absent.
WzDocxEdgeDecision WzDocxTableLine::DecideEdgeStyle(int64_t count, const int s[3], const bool hasPath[3],
                                                    const bool horizontal[3])
{
    auto style = [](int value) { return WzDocxEdgeDecision{value, -1, -1, false}; };
    auto pair = [&](int a, int b) {
        // Both paths are read by the analysis: without one it is a double.
        return hasPath[a] && hasPath[b] ? WzDocxEdgeDecision{0, a, b, false} : style(WzDocx_Border_Double);
    };
    const int nil = WzDocx_Border_Nil;
    if (count <= 0)
        return style(nil);
    if (count == 1)
        return style(s[0]);
    // Four or more rules are called triple without looking at any style.
    if (count >= 4)
        return style(WzDocx_Border_Triple);
    // With two rules, if one is absent the other's style stands; two present rules of different
    // orientation give single, and two of the same orientation go to the pair analysis.
    if (count == 2) {
        if (s[1] <= nil)
            return style(s[0] > nil ? s[0] : nil);
        if (s[0] <= nil)
            return style(s[1]);
        if (!hasPath[0] || !hasPath[1])
            return style(WzDocx_Border_Double);
        if (horizontal[0] != horizontal[1])
            return style(WzDocx_Border_Single);
        return pair(0, 1);
    }
    // With three rules and the first two present, a present third rule asks for the three-path
    // analysis; otherwise the first two are paired.
    if (s[0] > nil && s[1] > nil) {
        if (s[2] > nil) {
            if (!hasPath[0] || !hasPath[1] || !hasPath[2])
                return style(WzDocx_Border_Triple);
            return WzDocxEdgeDecision{0, -1, -1, true};
        }
        return pair(0, 1);
    }
    // From here on at most one of the first two rules is present. Example: styles nil, 3, 5 with
    // paths on every rule pair rules 1 and 2, and nil, nil, 5 gives style 5.
    if (s[2] <= nil)
        return style(s[0] > nil ? s[0] : (s[1] > nil ? s[1] : nil));
    if (s[0] <= nil)
        return s[1] <= nil ? style(s[2]) : pair(1, 2);
    return pair(0, 2);
}

// Only the first three style rules are read, and width is passed only to the pair and triple
// analyses.
int WzDocxTableLine::BorderStyleForTableLines(WzArray* styleLines, WzPoint p1, WzPoint p2, WzDocx_Color color,
                                              float* width)
{
    const int64_t count = styleLines ? styleLines->count : 0;
    int s[3] = {WzDocx_Border_Nil, WzDocx_Border_Nil, WzDocx_Border_Nil};
    bool hasPath[3] = {false, false, false};
    bool horizontal[3] = {false, false, false};
    for (int64_t i = 0; i < count && i < 3; i++) {
        WzDocxTableLine* line = lineAt(styleLines, i);
        // Each rule's style comes only from those of its run paths that FindBorderRunPathArray
        // returns for this segment and color.
        WzArray* drawn = WzDocxRunPath::FindBorderRunPathArray(line->runPaths, p1, p2, color);
        float local = 0;
        s[i] = WzDocxRunPath::BorderStyleForRunPaths(drawn, p1, p2, color, &local);
        if (drawn)
            drawn->release();
        hasPath[i] = line->initRunPath != nullptr;
        horizontal[i] = line->isHorizontalLine;
    }
    const WzDocxEdgeDecision d = DecideEdgeStyle(count, s, hasPath, horizontal);
    // The triple flag arises only with exactly three rules, each with an initial run path, so all
    // three reads below are in range.
    if (d.triple) {
        WzArray* runs = WzArray::NewArrayWithObjects(lineAt(styleLines, 0)->initRunPath,
                                                     lineAt(styleLines, 1)->initRunPath,
                                                     lineAt(styleLines, 2)->initRunPath);
        const int style = WzDocxRunPath::BorderStyleFor3RunPaths(runs, p1, p2, color, width);
        runs->release();
        return style;
    }
    if (d.pairFirst >= 0) {
        WzDocxTableLine* a = lineAt(styleLines, d.pairFirst);
        WzDocxTableLine* b = lineAt(styleLines, d.pairSecond);
        // The pair gap is the across distance between the two rules' starts, taken on y when the
        // first rule is horizontal; rules at y=10 and y=13 give gap 3.
        const float gap = a->isHorizontalLine ? fabsf(a->startPoint.y - b->startPoint.y)
                                              : fabsf(a->startPoint.x - b->startPoint.x);
        WzArray* runs = WzArray::NewArrayWithObjects(a->initRunPath, b->initRunPath);
        const int style = WzDocxRunPath::BorderStyleFor2RunPaths(runs, p1, p2, color, width, gap);
        runs->release();
        return style;
    }
    return d.style;
}
