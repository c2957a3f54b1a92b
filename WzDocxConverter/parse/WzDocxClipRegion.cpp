/*
 * Builds the visible region of a clip stack and cuts drawings to it. The constructor flattens each
 * clip path into integer Clipper polygons and keeps a Source copy of each path, so isMadeOf can
 * later tell whether a clip stack is the same. It then keeps either one intersection rectangle in
 * bounds_ or the Clipper polygons region_ together with grown_, which is region_ offset by
 * kTolerance. holds and shows test boxes and points against that state. cutFilled intersects a
 * filled outline with the region; cutStroked and cutDashed turn strokes into open polylines, may
 * break them into dash pieces with DashLines, and cut them in cutLines.
 */
#include "WzDocxClipRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "WzArray.h"
#include "WzPath.h"

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Points farther out are pulled in before scaling, so every coordinate stays
// in the clipper's fast range (a path a million points off the page shows
// nothing of its far part anyway).
constexpr double kFarthest = 1.0e6;
// The most segments one curve is flattened into.
constexpr int kMostCurveSegments = 256;

// Clamps, then rounds to the nearest unit: 12.3 pt at kScale 1024 is llround(12595.2) = 12595
// units, and 5e6 pt is first pulled in to 1e6 pt, which is 1.024e9 units, inside Clipper's low
// range of 0x3FFFFFFF.
cInt toUnits(float v)
{
    const double clamped = std::max(-kFarthest, std::min(kFarthest, static_cast<double>(v)));
    return static_cast<cInt>(std::llround(clamped * WzDocxClipRegion::kScale));
}

// The inverse of toUnits up to rounding: 12595 units come back as about 12.2998 pt.
float toPoints(cInt v)
{
    return static_cast<float>(static_cast<double>(v) / WzDocxClipRegion::kScale);
}

IntPoint unitsOf(WzPoint p) { return IntPoint(toUnits(p.x), toUnits(p.y)); }

// How many segments a curve of control polygon `p` (n + 1 points) needs to
// stay within kFlatness of the curve.
int segmentsFor(const WzPoint *p, int n)
{
    // bend is the largest second difference of the control polygon: one term for a quadratic (n =
    // 2) and two for a cubic (n = 3).
    double bend = 0;
    for (int i = 1; i + 1 <= n; ++i) {
        const double dx = double(p[i - 1].x) - 2.0 * p[i].x + p[i + 1].x;
        const double dy = double(p[i - 1].y) - 2.0 * p[i].y + p[i + 1].y;
        bend = std::max(bend, std::hypot(dx, dy));
    }
    // For a cubic with bend 10 pt: 3·2·10 / (8·0.05) = 150, and ceil(sqrt(150)) = 13 segments. A
    // straight curve has bend 0, which gives 0, and the check below turns that, or a NaN, into one
    // segment.
    const double segments = std::ceil(std::sqrt(n * (n - 1) * bend / (8.0 * WzDocxClipRegion::kFlatness)));
    if (!(segments >= 1)) return 1;
    return static_cast<int>(std::min<double>(segments, kMostCurveSegments));
}

// One flattened subpath.
struct Polyline {
    // Integer points in clipper units; consecutive duplicates are never stored.
    Path points;
    // Set only by a close element; the start point is not repeated at the end.
    bool closed = false;
};

std::vector<Polyline> flatten(WzPath *path, WzTransform transform)
{
    std::vector<Polyline> lines;
    if (!path) return lines;
    Polyline current;
    WzPoint pen = WzPointZero;
    WzPoint start = WzPointZero;
    const auto add = [&](WzPoint p) {
        const IntPoint u = unitsOf(p);
        // Points that round to the same unit as the previous one collapse, so a zero-length
        // segment adds nothing.
        if (current.points.empty() || !(current.points.back() == u)) current.points.push_back(u);
    };
    const auto finish = [&]() {
        // A subpath that collapsed to a single point (a lone move, or a dot) is dropped here.
        if (current.points.size() >= 2) lines.push_back(current);
        current = Polyline();
    };
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement &e = path->elements[i];
        switch (e.type) {
        case kWzPathElementTypeMoveToPoint:
            finish();
            // Every point is mapped by `transform` before rounding, so the polylines come out in
            // display space.
            pen = start = WzPointApplyAffineTransform(e.points[0], transform);
            add(pen);
            break;
        case kWzPathElementTypeAddLineToPoint:
            pen = WzPointApplyAffineTransform(e.points[0], transform);
            add(pen);
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
        case kWzPathElementTypeAddCurveToPoint: {
            const bool cubic = e.type == kWzPathElementTypeAddCurveToPoint;
            const int n = cubic ? 3 : 2;
            // p[0] is the pen, which is already transformed; the control points fill p[1] to p[n].
            WzPoint p[4] = {pen};
            for (int k = 0; k < n; ++k) p[k + 1] = WzPointApplyAffineTransform(e.points[k], transform);
            const int segments = segmentsFor(p, n);
            // Samples start at s = 1 because t = 0 is the pen, which is already added; with 4
            // segments the points at t = 0.25, 0.5, 0.75 and 1 are added.
            for (int s = 1; s <= segments; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(segments);
                add(cubic ? WzPath::cubicBezier(t, p[0], p[1], p[2], p[3]) : WzPath::quardaticBezier(t, p[0], p[1], p[2]));
            }
            // The pen takes the exact end point, not its rounded sample, so rounding does not
            // drift into the next segment.
            pen = p[n];
            break;
        }
        case kWzPathElementTypeCloseSubpath:
            current.closed = true;
            finish();
            // A segment after a close starts where the closed one began.
            pen = start;
            // The restart point begins a fresh polyline, which finish drops if nothing follows it.
            add(pen);
            break;
        // Any other element type adds nothing.
        default:
            break;
        }
    }
    // Flushes a trailing open subpath.
    finish();
    return lines;
}

// The rectangle that `polygon` is when it is an axis-aligned one (four
// corners, the last point possibly repeating the first).
bool rectangleOf(Path polygon, WzRect *rect)
{
    // The polygon is taken by value, so this pop leaves the caller's copy whole; a closed outline
    // that repeats its first corner has five points.
    if (polygon.size() == 5 && polygon.front() == polygon.back()) polygon.pop_back();
    if (polygon.size() != 4) return false;
    // 2 units is about 0.002 pt of rounding: along each edge either X or Y may change by no more
    // than that.
    constexpr cInt kSlack = 2;
    for (size_t i = 0; i < 4; ++i) {
        const IntPoint &a = polygon[i];
        const IntPoint &b = polygon[(i + 1) % 4];
        if (std::llabs(a.X - b.X) > kSlack && std::llabs(a.Y - b.Y) > kSlack) return false;
    }
    cInt x0 = polygon[0].X, x1 = x0, y0 = polygon[0].Y, y1 = y0;
    for (const IntPoint &p : polygon) {
        x0 = std::min(x0, p.X), x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
    }
    // Two corners along each side: anything else is a sliver or a bow.
    int onLeft = 0, onTop = 0;
    for (const IntPoint &p : polygon) {
        onLeft += std::llabs(p.X - x0) <= kSlack;
        onTop += std::llabs(p.Y - y0) <= kSlack;
    }
    // For (0,0), (100,0), (100,50), (0,50), two corners lie at x0 = 0 and two at y0 = 0, which
    // gives the box x 0..100, y 0..50 in units.
    if (onLeft != 2 || onTop != 2) return false;
    *rect = {{toPoints(x0), toPoints(y0)}, {toPoints(x1) - toPoints(x0), toPoints(y1) - toPoints(y0)}};
    return true;
}

Path rectanglePolygon(WzRect r)
{
    const cInt x0 = toUnits(r.origin.x), y0 = toUnits(r.origin.y);
    const cInt x1 = toUnits(r.origin.x + r.size.width), y1 = toUnits(r.origin.y + r.size.height);
    return {IntPoint(x0, y0), IntPoint(x1, y0), IntPoint(x1, y1), IntPoint(x0, y1)};
}

WzRect boundsOf(const Paths &paths)
{
    // Paths with no points give a zero box at the origin.
    bool any = false;
    cInt x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const Path &path : paths) {
        for (const IntPoint &p : path) {
            if (!any) {
                // The first point seeds both the minimum and the maximum.
                x0 = x1 = p.X, y0 = y1 = p.Y, any = true;
            }
            x0 = std::min(x0, p.X), x1 = std::max(x1, p.X);
            y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
        }
    }
    return {{toPoints(x0), toPoints(y0)}, {toPoints(x1) - toPoints(x0), toPoints(y1) - toPoints(y0)}};
}

bool holdsBox(WzRect outer, WzRect inner)
{
    // Edges that touch count as held.
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

ClipperLib::PolyFillType ruleOf(bool evenOdd) { return evenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero; }

// A path of moves, lines and closes (closed polygons or open polylines).
WzPath *pathOf(const Paths &paths, bool closed)
{
    // Entries of fewer than two points are skipped; a path left with no elements is released and
    // null is returned, which callers read as nothing left.
    WzPath *out = new WzPath();
    for (const Path &polygon : paths) {
        if (polygon.size() < 2) continue;
        out->moveTo(toPoints(polygon[0].X), toPoints(polygon[0].Y));
        for (size_t i = 1; i < polygon.size(); ++i) out->lineTo(toPoints(polygon[i].X), toPoints(polygon[i].Y));
        if (closed) out->close();
    }
    if (out->count == 0) {
        out->release();
        return nullptr;
    }
    return out;
}

}  // namespace

ClipperLib::Paths WzDocxClipRegion::Flatten(WzPath *path, WzTransform transform, bool closeAll)
{
    Paths out;
    for (Polyline &line : flatten(path, transform)) {
        // Open subpaths are dropped unless `closeAll` is set, as a fill closes them.
        if (closeAll || line.closed) out.push_back(std::move(line.points));
    }
    return out;
}

bool WzDocxClipRegion::IsRectangle(WzPath *path)
{
    // Tested in the path's own coordinates; two or more subpaths never count as one rectangle.
    const Paths polygons = Flatten(path, WzTransformIdentity, true);
    WzRect rect;
    return polygons.size() == 1 && rectangleOf(polygons[0], &rect);
}

WzDocxClipRegion::Source WzDocxClipRegion::SourceOf(WzPath *path)
{
    // Keeps only the points each element type uses (WzPathElementUsedPointCount), as x, y pairs in
    // order, so SameSource can walk them element by element.
    Source source{path->count, path->fillMode, path->transform, {}, {}};
    source.types.reserve(size_t(path->count));
    source.points.reserve(size_t(path->count) * 2);
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement &e = path->elements[i];
        source.types.push_back(e.type);
        for (int k = 0; k < WzPathElementUsedPointCount(e.type); ++k) {
            source.points.push_back(e.points[k].x);
            source.points.push_back(e.points[k].y);
        }
    }
    return source;
}

bool WzDocxClipRegion::SameSource(const Source &a, WzPath *path)
{
    // The cheap checks come first; once the counts agree, `types` has an entry for every index
    // read below.
    if (a.count != path->count || a.fillMode != path->fillMode ||
        !WzTransformEqualToTransform(a.transform, path->transform)) {
        return false;
    }
    size_t at = 0;
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement &e = path->elements[i];
        if (a.types[size_t(i)] != e.type) return false;
        for (int k = 0; k < WzPathElementUsedPointCount(e.type); ++k) {
            // Compares floats exactly; the bound check stops a read past the stored points when a
            // type's point count differs.
            if (at + 1 >= a.points.size() || a.points[at] != e.points[k].x || a.points[at + 1] != e.points[k].y)
                return false;
            at += 2;
        }
    }
    return true;
}

WzDocxClipRegion::WzDocxClipRegion(WzArray *clipPaths, WzTransform pageTransform) : pageTransform_(pageTransform)
{
    std::vector<Paths> polygons;
    std::vector<bool> evenOdd;
    // A null array or an entry that is not a WzPath is skipped, and isMadeOf skips the same
    // entries so the sources line up.
    for (int i = 0; clipPaths && i < clipPaths->count; ++i) {
        WzPath *clip = dynamic_cast<WzPath *>(clipPaths->objectAtIndex(i));
        if (!clip) continue;
        sources_.push_back(SourceOf(clip));
        // Each clip is flattened under its own transform combined with the page transform, with
        // open subpaths closed as a clip closes them.
        polygons.push_back(Flatten(clip, WzTransformConcat(clip->transform, pageTransform), true));
        evenOdd.push_back(clip->fillMode == kWzPathFillModeEvenOdd);
    }
    // With no usable clip path the region stays unlimited.
    if (polygons.empty()) return;
    unlimited_ = false;

    // Rectangles alone: their intersection, no clipper.
    WzRect box = WzRectZero;
    bool first = true;
    for (const Paths &clip : polygons) {
        WzRect r;
        if (clip.size() != 1 || !rectangleOf(clip[0], &r)) {
            rectangle_ = false;
            break;
        }
        // Each later rectangle narrows the box; disjoint rectangles leave one with no area.
        box = first ? r : WzRectIntersection(box, r);
        first = false;
    }
    if (rectangle_) {
        bounds_ = box;
        // Written as !(> 0) so that a NaN width or height also marks the region empty.
        empty_ = !(box.size.width > 0 && box.size.height > 0);
        return;
    }

    try {
        ClipperLib::Clipper one;
        one.AddPaths(polygons[0], ClipperLib::ptSubject, true);
        // The union of the first clip with itself, under its own rule, gives polygons that do not
        // cross, which later steps read with the non-zero rule.
        one.Execute(ClipperLib::ctUnion, region_, ruleOf(evenOdd[0]), ruleOf(evenOdd[0]));
        // Stops early once the intersection is empty.
        for (size_t i = 1; i < polygons.size() && !region_.empty(); ++i) {
            ClipperLib::Clipper both;
            both.AddPaths(region_, ClipperLib::ptSubject, true);
            both.AddPaths(polygons[i], ClipperLib::ptClip, true);
            Paths next;
            // The subject is region_, already normalized, so it uses non-zero; the clip uses its
            // own path's rule.
            both.Execute(ClipperLib::ctIntersection, next, ClipperLib::pftNonZero, ruleOf(evenOdd[i]));
            region_.swap(next);
        }
        if (region_.empty()) {
            empty_ = true;
            return;
        }
        bounds_ = boundsOf(region_);
        WzRect r;
        // A result that is a plain rectangle goes back to the rectangle form, and region_ is
        // cleared because rectangle mode reads only bounds_.
        if (region_.size() == 1 && rectangleOf(region_[0], &r)) {
            rectangle_ = true;
            bounds_ = r;
            region_.clear();
            return;
        }
        ClipperLib::ClipperOffset grow;
        grow.AddPaths(region_, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        // Offset by kTolerance × kScale = 1024 units with miter joins, which keeps the corners
        // square; holds and cutLines read grown_.
        grow.Execute(grown_, kTolerance * kScale);
    } catch (const std::exception &) {
        // The clipper refused the clip paths: the box of their boxes stands
        // for them, as a rectangle.
        region_.clear();
        grown_.clear();
        rectangle_ = true;
        // Resets `first` so the loop below recomputes `box` from scratch.
        first = true;
        for (const Paths &clip : polygons) {
            const WzRect r = boundsOf(clip);
            box = first ? r : WzRectIntersection(box, r);
            first = false;
        }
        bounds_ = box;
        empty_ = !(box.size.width > 0 && box.size.height > 0);
    }
}

bool WzDocxClipRegion::isMadeOf(WzArray *clipPaths, WzTransform pageTransform) const
{
    // A different page transform never matches, even when the clip paths are equal.
    if (!WzTransformEqualToTransform(pageTransform, pageTransform_)) return false;
    size_t next = 0;
    for (int i = 0; clipPaths && i < clipPaths->count; ++i) {
        WzPath *clip = dynamic_cast<WzPath *>(clipPaths->objectAtIndex(i));
        if (!clip) continue;
        // Surplus clip paths fail here; too few fail at the count check below.
        if (next >= sources_.size() || !SameSource(sources_[next], clip)) return false;
        ++next;
    }
    return next == sources_.size();
}

bool WzDocxClipRegion::holds(WzRect box) const
{
    // The order matters: unlimited before empty, then a quick reject by the grown bounds, and only
    // then the clipper.
    if (unlimited_) return true;
    if (empty_) return false;
    const WzRect grownBounds = WzRectInset(bounds_, -kTolerance, -kTolerance);
    if (!holdsBox(grownBounds, box)) return false;
    if (rectangle_) return true;
    // A line's box has no area: give it some, so that the clipper sees it.
    constexpr float kLeast = 0.01f;
    if (box.size.width < kLeast) box = WzRectInset(box, -kLeast, 0);
    // A horizontal rule's box of height 0 becomes 0.02 pt tall, since the inset is applied on both
    // sides.
    if (box.size.height < kLeast) box = WzRectInset(box, 0, -kLeast);
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPath(rectanglePolygon(box), ClipperLib::ptSubject, true);
        clipper.AddPaths(grown_, ClipperLib::ptClip, true);
        Paths outside;
        clipper.Execute(ClipperLib::ctDifference, outside, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        // Held when nothing of the box lies outside the grown region.
        return outside.empty();
    } catch (const std::exception &) {
        // When the clipper fails, the box is treated as held, so the drawing stays whole.
        return true;
    }
}

bool WzDocxClipRegion::shows(WzPoint point) const
{
    if (unlimited_) return true;
    if (empty_ || !WzRectContainsPoint(bounds_, point)) return false;
    if (rectangle_) return true;
    // The region's polygons do not cross: outlines turn one way, holes the
    // other, so the point lies inside more outlines than holes.
    const IntPoint at = unitsOf(point);
    int depth = 0;
    for (const Path &polygon : region_) {
        // PointInPolygon returns -1 on the edge, 1 inside and 0 outside; an edge point is shown at
        // once.
        const int where = ClipperLib::PointInPolygon(at, polygon);
        if (where < 0) return true;
        if (where > 0) depth += ClipperLib::Orientation(polygon) ? 1 : -1;
    }
    // A point inside an outline (+1) and inside its hole (-1) has depth 0, so it is not shown.
    return depth > 0;
}

WzPath *WzDocxClipRegion::cutFilled(WzPath *path, bool evenOdd, bool *failed) const
{
    *failed = false;
    if (empty_) return nullptr;
    try {
        ClipperLib::Clipper clipper;
        // The path is already in display space, hence the identity transform; every subpath is
        // closed, as a fill closes it.
        clipper.AddPaths(Flatten(path, WzTransformIdentity, true), ClipperLib::ptSubject, true);
        if (rectangle_)
            clipper.AddPath(rectanglePolygon(bounds_), ClipperLib::ptClip, true);
        else
            clipper.AddPaths(region_, ClipperLib::ptClip, true);
        Paths inside;
        // The subject uses the path's own rule and the region uses non-zero, so the output
        // orientation carries the fill.
        clipper.Execute(ClipperLib::ctIntersection, inside, ruleOf(evenOdd), ClipperLib::pftNonZero);
        return pathOf(inside, true);
    } catch (const std::exception &) {
        *failed = true;
        return nullptr;
    }
}

namespace {

// The subpaths of a stroked path as open polylines, a closed one running
// back to its start.
Paths strokeLines(WzPath *path)
{
    Paths lines;
    for (Polyline &line : flatten(path, WzTransformIdentity)) {
        // Repeating the start keeps the closing segment as part of an open polyline; an
        // already-closed ring is left alone.
        if (line.closed && !(line.points.front() == line.points.back())) line.points.push_back(line.points.front());
        lines.push_back(std::move(line.points));
    }
    return lines;
}

// The stretch of `line` from `from` to `to` along it (`at` holding the
// distance of each of its points from its start).
Path stretchOf(const Path &line, const std::vector<double> &at, double from, double to)
{
    const auto pointAt = [&](size_t i, double d) {
        const double span = at[i + 1] - at[i];
        // For at = {0, 100, 300} and d = 200 on segment 1: t = (200 − 100) / 200 = 0.5, midway
        // between points 1 and 2. A zero-length segment uses t = 0.
        const double t = span > 0 ? (d - at[i]) / span : 0;
        const IntPoint &a = line[i];
        const IntPoint &b = line[i + 1];
        return IntPoint(a.X + static_cast<cInt>(std::llround(t * double(b.X - a.X))),
                        a.Y + static_cast<cInt>(std::llround(t * double(b.Y - a.Y))));
    };
    // The index of the last segment's start; callers pass lines of at least two points.
    const size_t last = line.size() - 2;
    size_t i = size_t(std::upper_bound(at.begin(), at.end(), from) - at.begin());
    // upper_bound finds the segment that holds `from`, clamped so that a distance at or past the
    // end uses the last segment.
    i = std::min(last, i > 0 ? i - 1 : 0);
    Path out;
    out.push_back(pointAt(i, from));
    for (; i < last && at[i + 1] < to; ++i) {
        // Copies the interior vertices that lie strictly before `to`.
        if (!(out.back() == line[i + 1])) out.push_back(line[i + 1]);
    }
    const IntPoint end = pointAt(i, to);
    if (!(out.back() == end)) out.push_back(end);
    return out;
}

}  // namespace

bool WzDocxClipRegion::DashLines(const Paths &lines, const Dash &dash, size_t most, Paths *pieces)
{
    pieces->clear();
    std::vector<double> pattern;
    // Lengths that are non-finite or not positive become 0; the others are capped at kFarthest and
    // turned into units.
    for (double v : dash.lengths) pattern.push_back(std::isfinite(v) && v > 0 ? std::min(v, kFarthest) * kScale : 0);
    if (pattern.size() % 2 != 0) {
        const std::vector<double> once = pattern;
        // An odd count is doubled: {3} becomes {3, 3}, a 3 pt dash followed by a 3 pt gap.
        pattern.insert(pattern.end(), once.begin(), once.end());
    }
    double total = 0;
    double gaps = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        total += pattern[i];
        if (i % 2 != 0) gaps += pattern[i];
    }
    // A pattern with no gap draws a solid line, which is reported as not dashed.
    if (pattern.empty() || !(gaps > 0)) return false;

    std::vector<std::vector<double>> distances;
    double cycles = 0;
    for (const Path &line : lines) {
        std::vector<double> at(line.size(), 0);
        for (size_t i = 1; i < line.size(); ++i)
            at[i] = at[i - 1] + std::hypot(double(line[i].X - line[i - 1].X), double(line[i].Y - line[i - 1].Y));
        // Each line adds its length over one round plus one: a 1000 pt line with 2 + 2 pt rounds
        // adds 251.
        cycles += at.empty() ? 0 : at.back() / total + 1;
        distances.push_back(std::move(at));
    }
    // Every round of the pattern draws a piece: too many rounds, too many
    // pieces (a hair-fine pattern along a long stroke).
    if (cycles > double(most)) return false;

    // Where in the pattern each subpath starts.
    double phase = std::isfinite(dash.phase) ? std::fmod(dash.phase * kScale, total) : 0;
    if (phase < 0) phase += total;
    size_t first = 0;
    // Pattern {3, 2} pt with phase 4 pt: subtracting 3 leaves 1 pt at index 1, so a subpath starts
    // 1 pt into the gap. The guard limits the walk to one pass.
    for (size_t guard = 0; guard < pattern.size() && phase > 0 && phase >= pattern[first]; ++guard) {
        phase -= pattern[first];
        first = (first + 1) % pattern.size();
    }
    phase = std::max(0.0, std::min(phase, pattern[first]));
    // The cap extends each drawn piece at both ends.
    const double cap = std::isfinite(dash.capExtent) && dash.capExtent > 0 ? dash.capExtent * kScale : 0;

    for (size_t n = 0; n < lines.size(); ++n) {
        const Path &line = lines[n];
        const std::vector<double> &at = distances[n];
        if (line.size() < 2) continue;
        const double length = at.back();
        // Every subpath restarts at the same point of the pattern.
        size_t index = first;
        double pos = 0;
        double left = pattern[index] - phase;
        while (pos < length) {
            const double end = pos + left;
            if (index % 2 == 0) {
                // The piece grows by a cap at each end, clamped to the line.
                const double from = std::max(0.0, pos - cap);
                const double to = std::min(length, end + cap);
                // A zero-length dash with no cap has to == from and draws nothing.
                if (to > from) {
                    Path piece = stretchOf(line, at, from, to);
                    if (piece.size() >= 2) {
                        // Going past `most` midway empties `pieces` and reports not dashed.
                        if (pieces->size() >= most) {
                            pieces->clear();
                            return false;
                        }
                        pieces->push_back(std::move(piece));
                    }
                }
            }
            pos = end;
            index = (index + 1) % pattern.size();
            left = pattern[index];
        }
    }
    return true;
}

WzPath *WzDocxClipRegion::cutStroked(WzPath *path, bool *failed) const
{
    *failed = false;
    // An empty region returns null with `failed` false, which means nothing is visible.
    if (empty_) return nullptr;
    return cutLines(strokeLines(path), failed);
}

WzPath *WzDocxClipRegion::cutDashed(WzPath *path, const Dash &dash, bool *dashed, bool *failed) const
{
    *failed = false;
    *dashed = false;
    if (empty_) return nullptr;
    Paths lines = strokeLines(path);
    Paths pieces;
    // When the pattern cannot be used, the undashed lines are cut and `dashed` stays false.
    if (DashLines(lines, dash, kMostDashes, &pieces)) {
        *dashed = true;
        lines.swap(pieces);
    }
    return cutLines(lines, failed);
}

WzPath *WzDocxClipRegion::DashedPath(WzPath *path, const Dash &dash)
{
    if (!path) return nullptr;
    Paths pieces;
    // The region plays no part; a pattern that leaves no piece also gives null.
    if (!DashLines(strokeLines(path), dash, kMostDashes, &pieces) || pieces.empty()) return nullptr;
    return pathOf(pieces, false);
}

WzDocxClipRegion::Dash WzDocxClipRegion::WithFlatCaps(const Dash &dash)
{
    const double cap = std::isfinite(dash.capExtent) && dash.capExtent > 0 ? dash.capExtent : 0;
    // With no cap, or no lengths, the pattern comes back unchanged.
    if (!(cap > 0) || dash.lengths.empty()) return dash;
    Dash flat;
    flat.lengths = dash.lengths;
    // An odd count repeats once more: a length is a piece one round and a
    // gap the next.
    if (flat.lengths.size() % 2 != 0) flat.lengths.insert(flat.lengths.end(), dash.lengths.begin(), dash.lengths.end());
    for (size_t i = 0; i < flat.lengths.size(); ++i)
        flat.lengths[i] = i % 2 == 0 ? flat.lengths[i] + 2 * cap : std::max(0.0, flat.lengths[i] - 2 * cap);
    // Each piece now starts one cap earlier, so the phase moves one cap on to keep the pieces
    // where they were; capExtent stays 0 by default.
    flat.phase = (std::isfinite(dash.phase) ? dash.phase : 0) + cap;
    return flat;
}

WzPath *WzDocxClipRegion::cutLines(const Paths &lines, bool *failed) const
{
    *failed = false;
    if (lines.empty()) return nullptr;
    try {
        ClipperLib::Clipper clipper;
        // The strokes go in as open subjects, which is why the result is collected in a PolyTree
        // and its open paths are read out below.
        clipper.AddPaths(lines, ClipperLib::ptSubject, false);
        if (rectangle_)
            clipper.AddPath(rectanglePolygon(WzRectInset(bounds_, -kTolerance, -kTolerance)), ClipperLib::ptClip, true);
        else
            clipper.AddPaths(grown_, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        Paths inside;
        ClipperLib::OpenPathsFromPolyTree(tree, inside);
        return pathOf(inside, false);
    } catch (const std::exception &) {
        *failed = true;
        return nullptr;
    }
}
