/*
 * Represents table grid points, each with a bit type, flags read from those bits, a position and a
 * retained list of the rules through it. JxFindIntersectionPoints turns rules into points found by
 * a scan line with tolerance 15. FindInterTableLinesOfPoints then attaches to each point the rules
 * a segment index finds within 15.1 of it. The comparators order array slots of points by x or by
 * y.
 */
#include "WzDocxTablePoint.h"

#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

#include "JxScanLine.h"
#include "WzArray.h"
#include "WzDocxTableLine.h"
#include "WzSegmentPointIndex.h"

WzDocxTablePoint::WzDocxTablePoint() : WzDocxTablePoint(0, WzPoint{0, 0}) {}

// The flags start false whatever the type; only setType derives them from the bits.
WzDocxTablePoint::WzDocxTablePoint(unsigned char value, WzPoint at)
    : type(value), point(at), isCompletionPoint(false), isEndPoint(false), isCompletedEndPoint(false),
      isMarkedPoint(false), isIntersectionPoint(false), interTableLines(nullptr)
{
}

WzDocxTablePoint::~WzDocxTablePoint()
{
    if (interTableLines) interTableLines->release();
}

WzDocxTablePoint* WzDocxTablePoint::copy()
{
    // The copy keeps type and point and shares the same rule list, but its flags stay false.
    WzDocxTablePoint* other = new WzDocxTablePoint(type, point);
    other->setInterTableLines(interTableLines);
    return other;
}

WzDocxTablePoint* WzDocxTablePoint::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxTablePoint::idClassName() { return typeid(WzDocxTablePoint*).name(); }

const char* WzDocxTablePoint::className() { return "WzDocxTablePoint"; }

void WzDocxTablePoint::setType(unsigned char value)
{
    type = value;
    // Bits: 1 end, 2 intersection, 4 completion, 8 marked. A completed end point needs bits 1 and
    // 4 together, so 5 or 13 give true and 4 gives false.
    isCompletionPoint = (value & 4) != 0;
    isEndPoint = (value & 1) != 0;
    isCompletedEndPoint = (value & 5) == 5;
    isMarkedPoint = (value & 8) != 0;
    isIntersectionPoint = (value & 2) != 0;
}

void WzDocxTablePoint::setInterTableLines(WzArray* lines)
{
    // The same-list check and retaining before releasing keep a list alive when it is set again.
    if (lines == interTableLines) return;
    if (lines) lines->retain();
    if (interTableLines) interTableLines->release();
    interTableLines = lines;
}

namespace {

WzDocxTablePoint* pointOf(const void* slot)
{
    return dynamic_cast<WzDocxTablePoint*>(*static_cast<WzObject* const*>(slot));
}

// NaN compares equal to every value.
int sign(float a, float b) { return (a < b) ? -1 : (b < a ? 1 : 0); }

} // namespace

int Comparator_SortTablePointsByPointX(const void* a, const void* b)
{
    WzDocxTablePoint* p = pointOf(a);
    WzDocxTablePoint* q = pointOf(b);
    // A slot holding no point sorts before one that does, and two such slots compare equal.
    if (!p || !q) return (p != nullptr) - (q != nullptr);
    return sign(p->point.x, q->point.x);
}

int Comparator_SortTablePointsByPointY(const void* a, const void* b)
{
    WzDocxTablePoint* p = pointOf(a);
    WzDocxTablePoint* q = pointOf(b);
    if (!p || !q) return (p != nullptr) - (q != nullptr);
    return sign(p->point.y, q->point.y);
}

WzArray* WzDocxTablePoint::JxFindIntersectionPoints(WzArray* lines)
{
    // No lines gives null, not an empty list.
    if (lines == nullptr || lines->count == 0) return nullptr;
    std::vector<JxLine> segments;
    segments.reserve(size_t(lines->count));
    for (int64_t i = 0; i < lines->count; ++i) {
        WzDocxTableLine* line = dynamic_cast<WzDocxTableLine*>(lines->objects[i]);
        // An entry that is not a rule becomes a NaN segment, so segment indices stay in step with
        // lines.
        WzPoint a = line ? line->startPoint : WzPoint{NAN, NAN};
        WzPoint b = line ? line->endPoint : WzPoint{NAN, NAN};
        segments.push_back(JxLine::Make(JxPointEnd, a.x, a.y, JxPointEnd, b.x, b.y));
    }
    JxScanLine scan(segments, 15);
    scan.FindIntersection();
    WzArray* points = new WzArray();
    for (const JxPoint& p : scan.GetAllPoint()) {
        // The scan line's point type is passed to the constructor, so these points' flags are
        // still unset.
        WzDocxTablePoint* point = new WzDocxTablePoint(p.type, WzPoint{p.x, p.y});
        points->addObject(point);
        point->release();
    }
    return points;
}

void WzDocxTablePoint::FindInterTableLinesOfPoints(WzArray* points, WzArray* lines)
{
    if (points == nullptr) return;
    std::vector<std::pair<WzPoint, WzPoint>> segments;
    for (int64_t i = 0; lines && i < lines->count; ++i) {
        WzDocxTableLine* line = dynamic_cast<WzDocxTableLine*>(lines->objects[i]);
        // Kept in step with lines, so an index k found below names lines->objects[k].
        segments.push_back(line ? std::make_pair(line->startPoint, line->endPoint)
                                : std::make_pair(WzPoint{NAN, NAN}, WzPoint{NAN, NAN}));
    }
    WzSegmentPointIndex index(segments, 15.1f);
    for (int64_t i = 0; i < points->count; ++i) {
        WzDocxTablePoint* point = dynamic_cast<WzDocxTablePoint*>(points->objects[i]);
        if (!point) continue;
        WzArray* through = new WzArray();
        // Each point gets a fresh list that replaces its old one; a point with no rule near it
        // gets an empty list.
        for (int k : index.segmentsAt(point->point)) through->addObject(lines->objects[k]);
        point->setInterTableLines(through);
        through->release();
    }
}
