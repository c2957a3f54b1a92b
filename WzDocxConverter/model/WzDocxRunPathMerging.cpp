// Merging of path runs: thin shapes become lines, collinear touching line
// pieces of one colour, thickness and dash pattern become one line, touching or nested
// filled rectangles of one colour become one rectangle.  A merged run is the
// group's chosen member changed in place, so it keeps its place in drawing
// order; the other members are dropped from the list.
#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <vector>

#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxRectGrid.h"
#include "WzDocxRunPath.h"
#include "WzDocxUtilities.h"
#include "WzNumber.h"
#include "WzPath.h"

namespace {

WzDocxRunPath* pathAt(WzArray* runs, int i) { return dynamic_cast<WzDocxRunPath*>(runs->objectAtIndex(i)); }

float area(WzRect r) { return r.size.width * r.size.height; }

bool isLineType(int type) { return type == WzDocxRunLine_Horizontal || type == WzDocxRunLine_Vertical; }

// A path with at least one element and a frame that is not empty.
bool hasShape(WzDocxRunPath* run)
{
    return run->runWzPath && run->runWzPath->count > 0 && !WzRectIsEmpty(run->boundingBox);
}

// The record of a run, made when a run lacks one so that merging can
// always write into it.
WzDocxPathInfo* recordOf(WzDocxRunPath* run)
{
    if (!run->pictInfo) {
        WzDocxPathInfo* info = new WzDocxPathInfo();
        run->setPictInfo(info);
        info->release();
    }
    return run->pictInfo;
}

// The colour a line piece is drawn in: its stroke colour when stroked, else
// its fill colour when filled, else `fallback`.
WzDocx_Color lineColor(WzDocxRunPath* run, WzDocx_Color fallback)
{
    WzDocxPathInfo* info = run->pictInfo;
    if (info && info->stroked)
        return info->strokeColorValue;
    if (info && info->filled)
        return info->fillColorValue;
    return fallback;
}

// The dash pattern a line piece is drawn with: its stroke's, none when
// solid or not stroked.
WzArray* lineDash(WzDocxRunPath* run)
{
    WzDocxPathInfo* info = run->pictInfo;
    return info && info->stroked && info->strokeDashPattern && info->strokeDashPattern->count > 0
               ? info->strokeDashPattern
               : nullptr;
}

// Whether two pieces are drawn with one pattern: a dotted base line and the
// solid bar lying on it stay apart, each as the page draws it.
bool sameDash(WzDocxRunPath* m, WzDocxRunPath* p)
{
    // The dashes a clip left of a stroke join nothing: their gaps are drawn.
    if ((m->pictInfo && m->pictInfo->strokeDrawnDashes) || (p->pictInfo && p->pictInfo->strokeDrawnDashes))
        return false;
    WzArray *a = lineDash(m), *b = lineDash(p);
    if (!a || !b)
        return !a && !b;
    if (a->count != b->count || m->pictInfo->strokeRoundCap != p->pictInfo->strokeRoundCap)
        return false;
    for (int64_t i = 0; i < a->count; i++) {
        auto* x = dynamic_cast<WzNumber*>(a->objectAtIndex(int(i)));
        auto* y = dynamic_cast<WzNumber*>(b->objectAtIndex(int(i)));
        if (!x || !y || !(std::fabs(x->value - y->value) <= 0.01))
            return false;
    }
    return true;
}

// Line piece p may join a group through member m.
bool linesFit(WzDocxRunPath* m, WzDocxRunPath* p)
{
    if (!hasShape(m) || !hasShape(p))
        return false;
    WzDocx_Color mc = lineColor(m, {0, 0, 0, 1});
    if (!IsEqualColor(mc, lineColor(p, mc)))
        return false;
    if (!sameDash(m, p))
        return false;
    WzRect mf = m->boundingBox, pf = p->boundingBox;
    WzRect u = WzRectUnion(mf, pf);
    if (IsAlmostEqualRect(u, pf, 0.1f) || IsAlmostEqualRect(u, mf, 0.1f))
        return true;
    if (m->runLineType == WzDocxRunLine_Horizontal || p->runLineType == WzDocxRunLine_Horizontal) {
        if (!(std::fabs(mf.size.height - pf.size.height) <= 0.25f))
            return false;
        if (!WzRectIntersectsRect(WzRectInset(pf, -3.1f, 0), mf) && !WzRectIntersectsRect(WzRectInset(mf, -3.1f, 0), pf))
            return false;
    } else if (m->runLineType == WzDocxRunLine_Vertical || p->runLineType == WzDocxRunLine_Vertical) {
        if (!(std::fabs(mf.size.width - pf.size.width) <= 0.25f))
            return false;
        if (!WzRectIntersectsRect(WzRectInset(pf, 0, -3.1f), mf) && !WzRectIntersectsRect(WzRectInset(mf, 0, -3.1f), pf))
            return false;
    } else {
        return false;
    }
    bool wider = u.size.width > std::max(mf.size.width, pf.size.width) + 0.2f;
    bool taller = u.size.height > std::max(mf.size.height, pf.size.height) + 0.2f;
    return !(wider && taller);
}

// Whether a run of type `type` is a candidate for a group of type `groupType`.
bool lineCandidate(int groupType, int type)
{
    if (groupType == WzDocxRunLine_SmallRect)
        return isLineType(type);
    return type == groupType || type == WzDocxRunLine_SmallRect;
}

// How far apart two line pieces that fit together can lie: the 3.1 reach
// along the line, with slack for rounding.
const float kLineReach = 3.5f;

// The seed of a pass: the first live run of type 1 or 2, else the first
// live run; -1 when none is left.  Runs only die and the merged run keeps
// its type and place, so both searches can resume where they stopped.
struct SeedCursor {
    size_t line = 0;
    size_t any = 0;

    int next(const std::vector<WzDocxRunPath*>& runs, const std::vector<char>& alive)
    {
        while (line < runs.size() && !(alive[line] && isLineType(runs[line]->runLineType)))
            line++;
        if (line < runs.size())
            return int(line);
        while (any < runs.size() && !alive[any])
            any++;
        return any < runs.size() ? int(any) : -1;
    }
};

// Whether the sub-paths of `run` leave a gap along its length wider than
// line pieces that merge may (kLineReach): a line cut in two by a clip's
// hole, or written as its dashes, is drawn as the pieces it has, not as one
// line across the gaps.
bool piecesLeaveGap(WzDocxRunPath* run, bool horizontal, float reach = kLineReach)
{
    const std::vector<WzDocxRunPath::SubPathBounds>& pieces = run->subPathBounds();
    if (pieces.size() < 2)
        return false;
    std::vector<std::pair<float, float>> spans;
    for (const WzDocxRunPath::SubPathBounds& piece : pieces) {
        if (!piece.isPath)
            continue;
        const WzRect r = piece.rect;
        spans.push_back(horizontal ? std::make_pair(WzRectGetMinX(r), WzRectGetMaxX(r))
                                   : std::make_pair(WzRectGetMinY(r), WzRectGetMaxY(r)));
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); i++) {
        if (spans[i].first - spans[i - 1].second > reach)
            return true;
        spans[i].second = std::max(spans[i].second, spans[i - 1].second);
    }
    return false;
}

}  // namespace

// ----- Thin shapes to lines ---------------------------------------------------

namespace {

// Lines thinner than this vanish in a reader's rendering.
constexpr float kThinnestLine = 0.1f;

// What `run` paints: a single shape's bounds grown by half its pen on every
// side when it is stroked. A shape of height h outlined with pen w paints
// h + w (a flat tile of an association plot, h = 0.3 under a 0.46 pen,
// shows 0.76 points thick); its box holds only the path, or the pen alone
// where the path is flat. A path of several pieces (two parallel strokes a
// point apart) paints less than the band its pens span, so it keeps its box.
WzRect paintedBounds(WzDocxRunPath* run)
{
    if (!run->runWzPath || run->runWzPath->count == 0 || run->subPathBounds().size() != 1)
        return run->boundingBox;
    WzRect r = run->runWzPath->boundingBox();
    if (run->pictInfo && run->pictInfo->stroked) {
        const float half = run->pictInfo->strokeweight / 2.0f;
        r = WzRectInset(r, -half, -half);
    }
    return r;
}

}  // namespace

WzDocxRunPath* WzDocxRunPath::CreateWithOverlapLines(WzArray* group)
{
    if (!group || group->count == 0)
        return nullptr;
    WzDocxRunPath* merged = nullptr;
    WzRect u = WzRectZero, painted = WzRectZero;
    bool first = true;
    float weight = kThinnestLine;
    for (int i = 0; i < group->count; i++) {
        WzDocxRunPath* run = pathAt(group, i);
        if (!run)
            continue;
        const WzRect ink = paintedBounds(run);
        u = first ? run->boundingBox : WzRectUnion(u, run->boundingBox);
        painted = first ? ink : WzRectUnion(painted, ink);
        first = false;
        if (!merged) {
            // Only a stroke's pen widens the line: a filled shape's pen is
            // whatever line width the page last set, and a hair-thin bar
            // filled after a 4-point stroke came out 4 points thick.
            if (run->pictInfo && run->pictInfo->stroked && run->pictInfo->strokeweight > weight)
                weight = run->pictInfo->strokeweight;
            if (run->runLineType != WzDocxRunLine_SmallRect)
                merged = run;
        }
    }
    if (!merged)
        return nullptr;

    WzDocxPathInfo* info = recordOf(merged);
    merged->boundingBox = u;
    info->displayX = u.origin.x;
    info->displayY = u.origin.y;
    info->displayWidth = u.size.width;
    info->displayHeight = u.size.height;
    if (!info->stroked) {
        info->stroked = true;
        if (info->filled)
            info->setStrokecolor(info->fillcolor);
    }
    info->filled = false;

    // The line lies along the members' boxes and is as thick as the band
    // across them that the page paints, at least the pen.
    WzPath* line = new WzPath();
    float thickness;
    if (u.size.width > u.size.height) {
        const float y = WzRectGetMidY(painted);
        line->moveTo(u.origin.x, y);
        line->lineTo(u.origin.x + u.size.width, y);
        thickness = painted.size.height;
        merged->runLineType = WzDocxRunLine_Horizontal;
    } else {
        const float x = WzRectGetMidX(painted);
        line->moveTo(x, u.origin.y);
        line->lineTo(x, u.origin.y + u.size.height);
        thickness = painted.size.width;
        merged->runLineType = WzDocxRunLine_Vertical;
    }
    info->strokeweight = std::max(thickness, weight);
    merged->setRunWzPath(line);
    line->release();
    return merged->retain();
}

namespace {

// A thin box filled in one colour and outlined in another, its fill showing
// inside the outline (a bar of a bar chart, a flat tile of a mosaic plot):
// drawn as a line it would take the outline's colour all over. The fill
// shows when the outline leaves a point of it, or, under a pen thinner
// than a point, a band as wide as the pen and at least half a point (a
// tile 1.1 points high in a 0.46 point outline shows its grey or purple
// between two black edges).
bool isFramedBox(WzDocxRunPath* run)
{
    const WzDocxPathInfo* info = run->pictInfo;
    if (!info || !info->filled || !info->stroked || IsEqualColor(info->fillColorValue, info->strokeColorValue))
        return false;
    const float thickness = std::min(run->boundingBox.size.width, run->boundingBox.size.height);
    const float showing = std::min(1.0f, std::max(0.5f, info->strokeweight));
    return thickness > info->strokeweight + showing;
}

}  // namespace

WzArray* WzDocxRunPath::ConvertRect2LineIfNeed(WzArray* runs)
{
    WzArray* result = new WzArray();
    for (int i = 0; runs && i < runs->count; i++) {
        WzObject* object = runs->objectAtIndex(i);
        WzDocxRunPath* run = dynamic_cast<WzDocxRunPath*>(object);
        // A stroke's dashes stay dashes, however short their gaps.
        const bool dashes = run && run->pictInfo && run->pictInfo->strokeDrawnDashes;
        if (run && !dashes && !isLineType(run->runLineType) && !isFramedBox(run)) {
            bool rect = run->runLineType == WzDocxRunLine_SmallRect || run->runLineType == WzDocxRunLine_Rect;
            float thin = rect ? 5.01f : 1.01f;
            float longer = rect ? 10.02f : 2.02f;
            float w = run->boundingBox.size.width, h = run->boundingBox.size.height;
            // Filled marks spaced wider than they are thick (the dots of a
            // dotted arrow drawn as discs) are a row of marks, not a rule.
            const bool marks = run->pictInfo && run->pictInfo->filled && !run->pictInfo->stroked;
            const float reach = marks ? std::max(0.25f, std::min(w, h)) : kLineReach;
            int type = run->runLineType;
            if (w < thin && h > longer && !piecesLeaveGap(run, false, reach))
                type = WzDocxRunLine_Vertical;
            else if (h < thin && w > longer && !piecesLeaveGap(run, true, reach))
                type = WzDocxRunLine_Horizontal;
            if (type != run->runLineType) {
                run->runLineType = type;
                WzArray* alone = WzArray::NewArrayWithObjects(run);
                WzDocxRunPath* line = CreateWithOverlapLines(alone);
                if (line)
                    line->release();
                alone->release();
            }
        }
        result->addObject(object);
    }
    return result;
}

// ----- Line pieces ------------------------------------------------------------

WzArray* WzDocxRunPath::FindOverlapLineRunPaths(WzArray* lines)
{
    WzArray* group = new WzArray();
    if (!lines || lines->count == 0)
        return group;
    int seed = -1;
    for (int i = 0; i < lines->count && seed < 0; i++)
        if (WzDocxRunPath* run = pathAt(lines, i))
            if (isLineType(run->runLineType))
                seed = i;
    if (seed < 0)
        seed = 0;
    WzDocxRunPath* seedRun = pathAt(lines, seed);
    if (!seedRun)
        return group;
    group->addObject(seedRun);
    int groupType = seedRun->runLineType;
    for (int i = 0; i < lines->count; i++) {
        WzDocxRunPath* p = pathAt(lines, i);
        if (i == seed || !p || !lineCandidate(groupType, p->runLineType))
            continue;
        for (int k = 0; k < group->count; k++) {
            if (linesFit(pathAt(group, k), p)) {
                group->addObject(p);
                if (groupType == WzDocxRunLine_SmallRect)
                    groupType = p->runLineType;
                break;
            }
        }
    }
    return group;
}

WzArray* WzDocxRunPath::MergeOverlapLinesIfNeed(WzArray* runs)
{
    WzArray* result = new WzArray();
    if (!runs)
        return result;
    WzDocxRun::SortRunArrayByPDFScanIndex(runs);
    std::vector<WzDocxRunPath*> work;
    for (int i = 0; i < runs->count; i++) {
        WzObject* object = runs->objectAtIndex(i);
        WzDocxRunPath* run = dynamic_cast<WzDocxRunPath*>(object);
        if (run && (isLineType(run->runLineType) || run->runLineType == WzDocxRunLine_SmallRect))
            work.push_back(run);
        else
            result->addObject(object);
    }

    // The groups are those of FindOverlapLineRunPaths over the work list as
    // it stands, pass after pass; but a pass only visits the runs near the
    // group: a run that fits no member lies within reach of none, and the
    // runs are visited in list order all the same (a heap of positions).
    std::vector<WzRect> frames;
    for (WzDocxRunPath* run : work)
        frames.push_back(run->boundingBox);
    WzDocxRectGrid grid(frames);
    for (size_t i = 0; i < work.size(); i++)
        grid.insert(int(i), frames[i]);
    std::vector<char> alive(work.size(), 1), member(work.size(), 0);
    std::vector<uint32_t> queued(work.size(), 0);
    uint32_t pass = 0;
    SeedCursor seeds;
    std::vector<int> near, group;
    for (;;) {
        int seed = seeds.next(work, alive);
        if (seed < 0)
            break;
        pass++;
        group.assign(1, seed);
        member[size_t(seed)] = 1;
        int groupType = work[size_t(seed)]->runLineType;
        std::priority_queue<int, std::vector<int>, std::greater<int>> visit;
        auto queueNear = [&](int around, int after) {
            grid.query(frames[size_t(around)], kLineReach, near);
            for (int j : near) {
                if (j > after && alive[size_t(j)] && !member[size_t(j)] && queued[size_t(j)] != pass) {
                    queued[size_t(j)] = pass;
                    visit.push(j);
                }
            }
        };
        queueNear(seed, -1);
        while (!visit.empty()) {
            int p = visit.top();
            visit.pop();
            WzDocxRunPath* run = work[size_t(p)];
            if (!lineCandidate(groupType, run->runLineType))
                continue;
            grid.query(frames[size_t(p)], kLineReach, near);
            bool fits = false;
            for (int j : near)
                if (member[size_t(j)] && linesFit(work[size_t(j)], run)) {
                    fits = true;
                    break;
                }
            if (!fits)
                continue;
            group.push_back(p);
            member[size_t(p)] = 1;
            if (groupType == WzDocxRunLine_SmallRect)
                groupType = run->runLineType;
            queueNear(p, p);
        }
        for (int g : group)
            member[size_t(g)] = 0;

        if (group.size() == 1) {
            result->addObject(work[size_t(seed)]);
            alive[size_t(seed)] = 0;
            continue;
        }
        WzArray* members = new WzArray(int(group.size()));
        for (int g : group)
            members->addObject(work[size_t(g)]);
        WzDocxRunPath* merged = CreateWithOverlapLines(members);
        members->release();
        for (int g : group) {
            if (work[size_t(g)] != merged) {
                alive[size_t(g)] = 0;
            } else {
                frames[size_t(g)] = merged->boundingBox;
                grid.insert(g, frames[size_t(g)]);
            }
        }
        if (merged)
            merged->release();
    }
    WzDocxRun::SortRunArrayByPDFScanIndex(result);
    return result;
}

// ----- Filled rectangles --------------------------------------------------------

bool WzDocxRunPath::IsRunPaths(WzArray* group, int index, WzArray* others)
{
    if (!group || group->count == 0 || !others || others->count == 0)
        return false;
    for (int i = 0; i < group->count; i++) {
        WzDocxRunPath* g = pathAt(group, i);
        if (!g || g->pdfScanIndex < index)
            continue;
        for (int k = 0; k < others->count; k++) {
            WzDocxRunPath* o = pathAt(others, k);
            if (!o || o->pdfScanIndex < index || o->pdfScanIndex >= g->pdfScanIndex)
                continue;
            WzRect overlap = WzRectIntersection(g->boundingBox, o->boundingBox);
            if (overlap.size.width > 1.0f && overlap.size.height > 1.0f)
                return true;
        }
    }
    return false;
}

namespace {

// How a candidate rectangle fits a member: not at all, nested (one lies
// within the other grown by 1) or tiling (together they fill their union,
// give or take 8.1 square points).
enum RectFit { RectFitNone, RectFitNested, RectFitTiled };

RectFit rectFit(WzDocxRunPath* m, WzDocxRunPath* p)
{
    if (!m || !hasShape(m) || !hasShape(p) || !m->pictInfo || !p->pictInfo ||
        !IsEqualColor(m->pictInfo->fillColorValue, p->pictInfo->fillColorValue))
        return RectFitNone;
    WzRect mf = m->boundingBox, pf = p->boundingBox;
    if (WzRectContainsRect(WzRectInset(pf, -1, -1), mf) || WzRectContainsRect(WzRectInset(mf, -1, -1), pf))
        return RectFitNested;
    float gap = area(mf) + area(pf) - area(WzRectUnion(mf, pf)) - area(WzRectIntersection(mf, pf));
    return std::fabs(gap) < 8.1f ? RectFitTiled : RectFitNone;
}

// One group of filled rectangles, grown from `first` over the candidates
// that `next` hands out in list order (null when there are no more).
// `joined` hears of every candidate that joins, `between` answers
// IsRunPaths for the group against the rectangles outside it.
template <typename Next, typename Joined, typename Between>
WzArray* rectGroup(WzObject* first, Next next, Joined joined, Between between)
{
    WzArray* group = new WzArray();
    group->addObject(first);
    while (WzDocxRunPath* p = next()) {
        for (int k = 0; k < group->count; k++) {
            RectFit fit = rectFit(pathAt(group, k), p);
            if (fit == RectFitNone)
                continue;
            group->addObject(p);
            joined(p);
            if (WzDocxRun::IsPDFScanIndexContinue(group)) {
                if (fit == RectFitTiled)
                    return group;
                break;
            }
            // Drawn out of order: the merged rectangle takes the place of
            // the last member larger than the first; a foreign shape drawn
            // between it and the latest member keeps p out.
            WzDocxRunPath* firstMember = pathAt(group, 0);
            WzDocxRunPath* biggest = firstMember;
            for (int g = 0; g < group->count; g++) {
                WzDocxRunPath* run = pathAt(group, g);
                if (run && area(run->boundingBox) > area(firstMember->boundingBox))
                    biggest = run;
            }
            WzDocxRun* latest = WzDocxRun::FindMaxPDFScanIndex(group);
            if (latest->pdfScanIndex <= biggest->pdfScanIndex)
                break;
            if (between(group, biggest->pdfScanIndex)) {
                group->removeObject(p);
                continue;
            }
            if (fit == RectFitTiled)
                return group;
            break;
        }
    }
    return group;
}

}  // namespace

WzArray* WzDocxRunPath::FindOverlapRectangeRunPaths(WzArray* rects)
{
    if (!rects || rects->count == 0)
        return new WzArray();
    int c = 0;
    auto next = [&]() -> WzDocxRunPath* {
        while (++c < rects->count)
            if (WzDocxRunPath* p = pathAt(rects, c))
                return p;
        return nullptr;
    };
    auto between = [&](WzArray* group, int index) {
        WzArray* others = new WzArray(rects);
        others->removeObjectsInArray(group);
        bool found = IsRunPaths(group, index, others);
        others->release();
        return found;
    };
    return rectGroup(rects->objectAtIndex(0), next, [](WzDocxRunPath*) {}, between);
}

WzDocxRunPath* WzDocxRunPath::CreateWithOverlapRects(WzArray* group)
{
    WzDocxRunPath* merged = group ? pathAt(group, 0) : nullptr;
    if (!merged)
        return nullptr;
    WzRect u = merged->boundingBox;
    for (int i = 1; i < group->count; i++)
        if (WzDocxRunPath* run = pathAt(group, i))
            u = WzRectUnion(u, run->boundingBox);
    WzDocxPathInfo* info = recordOf(merged);
    merged->boundingBox = u;
    info->displayX = u.origin.x;
    info->displayY = u.origin.y;
    info->displayWidth = u.size.width;
    info->displayHeight = u.size.height;
    if (info->stroked && !info->filled)
        info->setFillcolor(info->strokecolor);
    info->strokeweight = 0;
    info->stroked = false;
    info->filled = true;
    WzPath* rect = new WzPath();
    rect->addRect(u);
    merged->setRunWzPath(rect);
    rect->release();
    merged->runLineType = WzDocxRunLine_Rect;
    return merged->retain();
}

namespace {

// How far from a rectangle another one can lie and still nest with it or
// tile with it.  Nesting needs them within 1.  Across a gap d the union
// exceeds the two areas by at least d times the rectangle's shorter side s,
// and the tiling test computed in floats is off by at most `slack`, so
// beyond (8.1 + slack) / s they cannot tile.  Negative when no reach can be
// told (sides that are not positive numbers, or a reach beyond any page):
// such rectangles are compared with every other.
float rectReach(WzRect r, double slack)
{
    float w = r.size.width, h = r.size.height;
    if (!(w > 0.0f && h > 0.0f))
        return -1.0f;
    double reach = std::max(1.0, (8.1 + slack) / std::min(w, h)) + 0.5;
    return reach <= 500.0 ? float(reach) : -1.0f;
}

// A bound of the float rounding of the tiling test for rectangles whose
// coordinates stay within `extent`: a few units in the last place of the
// largest area the union can have (4 extent²), several times over.
double tilingSlack(double extent)
{
    return std::isfinite(extent) ? 64.0 * extent * extent * std::ldexp(1.0, -22) : INFINITY;
}

}  // namespace

WzArray* WzDocxRunPath::MergeOverlapRectangesIfNeed(WzArray* runs)
{
    WzArray* result = new WzArray();
    std::vector<WzDocxRunPath*> work;
    for (int i = 0; runs && i < runs->count; i++) {
        WzObject* object = runs->objectAtIndex(i);
        WzDocxRunPath* run = dynamic_cast<WzDocxRunPath*>(object);
        WzDocxPathInfo* info = run ? run->pictInfo : nullptr;
        bool filledRect = info && (run->runLineType == WzDocxRunLine_SmallRect || run->runLineType == WzDocxRunLine_Rect) &&
                          info->filled && (!info->stroked || IsEqualColor(info->strokeColorValue, info->fillColorValue));
        if (filledRect)
            work.push_back(run);
        else
            result->addObject(object);
    }
    if (work.size() <= 1) {
        for (WzDocxRunPath* run : work)
            result->addObject(run);
        work.clear();
    }

    // The groups are those of FindOverlapRectangeRunPaths over the work list
    // as it stands, pass after pass; a pass visits, in list order, only the
    // rectangles within reach of a member (the others fit none), and looks
    // for foreign shapes in between among the rectangles near the members.
    std::vector<WzRect> frames;
    for (WzDocxRunPath* run : work)
        frames.push_back(run->boundingBox);
    WzDocxRectGrid grid(frames);
    double extent = 0;
    for (WzRect f : frames) {
        for (double edge : {double(f.origin.x), double(f.origin.y), double(f.origin.x) + f.size.width,
                            double(f.origin.y) + f.size.height})
            if (std::isfinite(edge))
                extent = std::max(extent, std::fabs(edge));
    }
    const double slack = tilingSlack(extent);
    std::vector<int> unreachable;  // rectangles without a reach: always visited
    for (size_t i = 0; i < work.size(); i++) {
        if (rectReach(frames[i], slack) < 0)
            unreachable.push_back(int(i));
        grid.insert(int(i), frames[i]);
    }
    std::vector<char> alive(work.size(), 1);
    std::vector<uint32_t> queued(work.size(), 0);
    std::vector<int> near;
    uint32_t pass = 0;
    size_t first = 0;
    for (;;) {
        while (first < work.size() && !alive[first])
            first++;
        if (first >= work.size())
            break;
        pass++;
        std::priority_queue<int, std::vector<int>, std::greater<int>> visit;
        auto queue = [&](int j, int after) {
            if (j > after && alive[size_t(j)] && queued[size_t(j)] != pass) {
                queued[size_t(j)] = pass;
                visit.push(j);
            }
        };
        auto queueNear = [&](int around, int after) {
            float reach = rectReach(frames[size_t(around)], slack);
            if (reach < 0) {
                for (size_t j = size_t(std::max(after + 1, 0)); j < work.size(); j++)
                    queue(int(j), after);
                return;
            }
            grid.query(frames[size_t(around)], reach, near);
            for (int j : near)
                queue(j, after);
            for (int j : unreachable)
                queue(j, after);
        };
        std::vector<int> joinedPositions;
        auto joinedAt = [&](int at) {
            joinedPositions.push_back(at);
            queueNear(at, at);
        };
        queueNear(int(first), int(first));
        int current = int(first);
        auto next = [&]() -> WzDocxRunPath* {
            if (visit.empty())
                return nullptr;
            current = visit.top();
            visit.pop();
            return work[size_t(current)];
        };
        auto joined = [&](WzDocxRunPath*) { joinedAt(current); };
        auto between = [&](WzArray* group, int index) {
            for (int g = 0; g < group->count; g++) {
                WzDocxRunPath* inGroup = pathAt(group, g);
                if (!inGroup || inGroup->pdfScanIndex < index)
                    continue;
                grid.query(inGroup->boundingBox, 0, near);
                for (int j : near) {
                    WzDocxRunPath* o = work[size_t(j)];
                    if (!alive[size_t(j)] || group->containObject(o) || o->pdfScanIndex < index ||
                        o->pdfScanIndex >= inGroup->pdfScanIndex)
                        continue;
                    WzRect overlap = WzRectIntersection(inGroup->boundingBox, o->boundingBox);
                    if (overlap.size.width > 1.0f && overlap.size.height > 1.0f)
                        return true;
                }
            }
            return false;
        };
        WzArray* group = rectGroup(work[first], next, joined, between);

        if (group->count <= 1) {
            result->addObject(work[first]);
            alive[first] = 0;
        } else {
            WzDocxRunPath* merged = CreateWithOverlapRects(group);
            std::vector<int> members(1, int(first));
            members.insert(members.end(), joinedPositions.begin(), joinedPositions.end());
            for (int at : members) {
                WzDocxRunPath* run = work[size_t(at)];
                if (!group->containObject(run))
                    continue;  // joined and left again
                if (run != merged) {
                    alive[size_t(at)] = 0;
                } else {
                    frames[size_t(at)] = merged->boundingBox;
                    grid.insert(at, frames[size_t(at)]);
                    if (rectReach(frames[size_t(at)], slack) < 0)
                        unreachable.push_back(at);
                }
            }
            if (merged)
                merged->release();
        }
        group->release();
    }
    WzDocxRun::SortRunArrayByPDFScanIndex(result);
    return result;
}
