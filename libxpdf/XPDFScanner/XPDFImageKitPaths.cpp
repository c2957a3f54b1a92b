/*
 * Converts paths between xpdf's GfxPath (subpaths of points with curve flags), the kit's WzPath
 * and AGG's path_storage. Every reading of a GfxPath goes through walkGfxPath, which turns each
 * subpath into move, line, curve and close calls on a sink; the three sinks build one WzPath, an
 * array of one WzPath per subpath, or AGG storage. The conversions from a WzPath walk its elements
 * directly instead. In those, a quadratic curve is raised to a cubic for GfxPath but kept as
 * curve3 for AGG, and closeSubpaths closes each subpath before the next move and at the end.
 */
#include "XPDFImageKitPaths.h"

#include <cfloat>
#include <cmath>

#include "GfxState.h"

#include "WzArray.h"
#include "WzPath.h"
#include "XPDFClipPath.h"

namespace {

// Coordinates come from the file and may be anything; a double outside the
// float range (or not a number) has no float value, so it is held at the
// range's edge (0 for NaN).
float narrow(double v)
{
    // NaN fails both comparisons below, so it has to be caught first. For example, 1e39 becomes
    // FLT_MAX and -1e39 becomes -FLT_MAX.
    if (std::isnan(v)) {
        return 0.0f;
    }
    if (v > FLT_MAX) {
        return FLT_MAX;
    }
    if (v < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(v);
}

// With skipSinglePoints nonzero, a subpath of one point (a lone move) is dropped; with zero, any
// subpath with at least one point is kept.
bool keepSubpath(const GfxSubpath *sub, int skipSinglePoints)
{
    int n = sub->getNumPoints();
    return skipSinglePoints ? n > 1 : n > 0;
}

// Calls move(x, y), line(x, y), curve(x1, y1, x2, y2, x3, y3) and close()
// for every kept subpath. A curve flag on one of the last two points has no
// complete curve behind it; those points are drawn as lines.
template <typename Sink>
void walkGfxPath(const GfxPath *path, int skipSinglePoints, Sink &sink)
{
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath *sub = path->getSubpath(i);
        if (!keepSubpath(sub, skipSinglePoints)) {
            continue;
        }
        int n = sub->getNumPoints();
        // keepSubpath has ensured at least one point, so point 0 is always there to start the
        // subpath as a move.
        sink.move(sub->getX(0), sub->getY(0));
        int j = 1;
        while (j < n) {
            // Worked case: n = 4 with curve flags on points 1 to 3 gives one curve through points
            // 1, 2 and 3, then j = 4 ends the loop. With n = 5 and a flag on point 4, the test 4 +
            // 2 < 5 fails, so point 4 becomes a line.
            if (sub->getCurve(j) && j + 2 < n) {
                sink.curve(sub->getX(j), sub->getY(j), sub->getX(j + 1), sub->getY(j + 1), sub->getX(j + 2), sub->getY(j + 2));
                j += 3;
            } else {
                sink.line(sub->getX(j), sub->getY(j));
                j += 1;
            }
        }
        if (sub->isClosed()) {
            sink.close();
        }
    }
}

struct WzPathSink {
    WzPath *out;
    // Each coordinate goes through narrow, so a value out of float range reaches the WzPath held
    // at the range's edge.
    void move(double x, double y) { out->moveTo(narrow(x), narrow(y)); }
    void line(double x, double y) { out->lineTo(narrow(x), narrow(y)); }
    void curve(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        out->curveTo(narrow(x1), narrow(y1), narrow(x2), narrow(y2), narrow(x3), narrow(y3));
    }
    void close() { out->close(); }
};

// The sink for one path per subpath: each move starts a new path.
struct WzPathsSink {
    WzArray *out;
    WzPath *current = nullptr;
    void move(double x, double y)
    {
        // Only move sets current, and walkGfxPath always calls move first for each kept subpath,
        // so line, curve and close always have a path to extend.
        current = new WzPath();
        out->addObject(current);
        current->release();
        current->moveTo(narrow(x), narrow(y));
    }
    void line(double x, double y) { current->lineTo(narrow(x), narrow(y)); }
    void curve(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        current->curveTo(narrow(x1), narrow(y1), narrow(x2), narrow(y2), narrow(x3), narrow(y3));
    }
    void close() { current->close(); }
};

struct AGGSink {
    agg::path_storage &out;
    void move(double x, double y) { out.move_to(x, y); }
    void line(double x, double y) { out.line_to(x, y); }
    void curve(double x1, double y1, double x2, double y2, double x3, double y3) { out.curve4(x1, y1, x2, y2, x3, y3); }
    void close() { closeIfVertex(out); }

    // AGG adds a close only after a vertex, so a second close in a row or a
    // close on an empty storage adds nothing.
    static void closeIfVertex(agg::path_storage &storage) { storage.close_polygon(); }
};

} // namespace

WzPath *WzPathFromGfxPath(const GfxPath *path, int skipSinglePoints)
{
    if (!path) {
        return nullptr;
    }
    // A null GfxPath gives null. A path whose subpaths are all skipped gives an empty new WzPath.
    WzPathSink sink{new WzPath()};
    walkGfxPath(path, skipSinglePoints, sink);
    return sink.out;
}

WzArray *WzPathsFromGfxPath(const GfxPath *path, int skipSinglePoints)
{
    if (!path) {
        return nullptr;
    }
    // Each kept subpath becomes its own array entry, so subpaths dropped by skipSinglePoints leave
    // no entry.
    WzPathsSink sink{new WzArray()};
    walkGfxPath(path, skipSinglePoints, sink);
    return sink.out;
}

WzArray *WzPathsFromGfxPaths(const std::vector<XPDFClipPath> *clips, int skipSinglePoints)
{
    if (!clips) {
        return nullptr;
    }
    WzArray *paths = new WzArray();
    for (const XPDFClipPath &clip : *clips) {
        // Clips of type None add nothing. Every other clip gets even-odd filling only for
        // XPDFClipEvenOdd, nonzero otherwise, and its clip CTM as the path's transform.
        if (clip.clipType() == XPDFClipNone) {
            continue;
        }
        WzPath *converted = WzPathFromGfxPath(clip.path(), skipSinglePoints);
        converted->fillMode = clip.clipType() == XPDFClipEvenOdd ? kWzPathFillModeEvenOdd : kWzPathFillModeNonZero;
        converted->transform = WzTransformFromCTM(clip.clipCTM());
        paths->addObject(converted);
        converted->release();
    }
    return paths;
}

GfxPath *GfxPathFromWzPath(const WzPath *path, int closeSubpaths)
{
    if (!path) {
        return nullptr;
    }
    GfxPath *out = new GfxPath();
    bool inSubpath = false;
    // The end point of the last element, which a quadratic curve needs as its start.
    WzPoint current = WzPointZero;
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement &e = path->elements[i];
        // poppler's path cannot take a segment before its first move.
        if (!inSubpath && e.type != kWzPathElementTypeMoveToPoint) {
            continue;
        }
        switch (e.type) {
        case kWzPathElementTypeMoveToPoint:
            // With closeSubpaths, the subpath before is closed before a new one starts.
            if (closeSubpaths && inSubpath) {
                out->close();
            }
            out->moveTo(e.points[0].x, e.points[0].y);
            current = e.points[0];
            inSubpath = true;
            break;
        case kWzPathElementTypeAddLineToPoint:
            out->lineTo(e.points[0].x, e.points[0].y);
            current = e.points[0];
            break;
        case kWzPathElementTypeAddQuadCurveToPoint: {
            // The cubic with control points two thirds of the way from each
            // end point towards the quadratic's control point is the same curve.
            WzPoint c = e.points[0];
            WzPoint p = e.points[1];
            // Example: start (0,0), control (3,3), end (6,0) gives c1 = (2,2) and c2 = (6 - 2, 0 +
            // 2) = (4,2).
            double c1x = current.x + 2.0 / 3.0 * (c.x - current.x);
            double c1y = current.y + 2.0 / 3.0 * (c.y - current.y);
            double c2x = p.x + 2.0 / 3.0 * (c.x - p.x);
            double c2y = p.y + 2.0 / 3.0 * (c.y - p.y);
            out->curveTo(c1x, c1y, c2x, c2y, p.x, p.y);
            current = p;
            break;
        }
        case kWzPathElementTypeAddCurveToPoint:
            out->curveTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            current = e.points[2];
            break;
        case kWzPathElementTypeCloseSubpath:
            out->close();
            break;
        default:
            break;
        }
    }
    // The last subpath has no following move, so it is closed here, and only if one was started.
    if (closeSubpaths && inSubpath) {
        out->close();
    }
    return out;
}

agg::path_storage AGGPathFromGfxPath(const GfxPath *path, int skipSinglePoints)
{
    // The storage is returned by value, so a null path gives empty storage rather than null.
    agg::path_storage storage;
    if (path) {
        AGGSink sink{storage};
        walkGfxPath(path, skipSinglePoints, sink);
    }
    return storage;
}

agg::path_storage AGGPathFromWzPath(const WzPath *path, int closeSubpaths)
{
    agg::path_storage storage;
    if (!path) {
        return storage;
    }
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement &e = path->elements[i];
        switch (e.type) {
        case kWzPathElementTypeMoveToPoint:
            // At the first move the storage is empty, so by the rule above this close adds
            // nothing.
            if (closeSubpaths) {
                AGGSink::closeIfVertex(storage);
            }
            storage.move_to(e.points[0].x, e.points[0].y);
            break;
        case kWzPathElementTypeAddLineToPoint:
            storage.line_to(e.points[0].x, e.points[0].y);
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
            // AGG takes a quadratic curve directly as its control point and end point, so no
            // conversion to a cubic is needed here.
            storage.curve3(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y);
            break;
        case kWzPathElementTypeAddCurveToPoint:
            storage.curve4(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case kWzPathElementTypeCloseSubpath:
            AGGSink::closeIfVertex(storage);
            break;
        default:
            break;
        }
    }
    if (closeSubpaths) {
        AGGSink::closeIfVertex(storage);
    }
    return storage;
}

agg::trans_affine AGGMatrixFromWzTransform(WzTransform t)
{
    // The fields map in order onto AGG's sx, shy, shx, sy, tx, ty.
    return agg::trans_affine(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

agg::trans_affine AGGMatrixFromMatrix(const agg::trans_affine &m)
{
    // The matrix is returned as given.
    return m;
}
