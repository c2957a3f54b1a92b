#include "WzDocxTablePoint.h"

#include <typeinfo>

#include "WzArray.h"

WzDocxTablePoint::WzDocxTablePoint() : WzDocxTablePoint(0, WzPoint{0, 0}) {}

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
    isCompletionPoint = (value & 4) != 0;
    isEndPoint = (value & 1) != 0;
    isCompletedEndPoint = (value & 5) == 5;
    isMarkedPoint = (value & 8) != 0;
    isIntersectionPoint = (value & 2) != 0;
}

void WzDocxTablePoint::setInterTableLines(WzArray* lines)
{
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

int sign(float a, float b) { return (a < b) ? -1 : (b < a ? 1 : 0); }

} // namespace

int Comparator_SortTablePointsByPointX(const void* a, const void* b)
{
    WzDocxTablePoint* p = pointOf(a);
    WzDocxTablePoint* q = pointOf(b);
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

WzArray* WzDocxTablePoint::RowsOfPoints(WzArray* points)
{
    if (points == nullptr) return nullptr;
    WzArray* sorted = new WzArray();
    sorted->addObjectsFromArray(points);
    sorted->sortUsingComparator(Comparator_SortTablePointsByPointY);
    WzArray* rows = new WzArray();
    const int count = int(sorted->count);
    // Sorted by y, a row (its first point and every later point less than
    // 3.1 below it) is a run of the sorted list.
    for (int first = 0; first < count;) {
        WzDocxTablePoint* top = dynamic_cast<WzDocxTablePoint*>(sorted->objectAtIndex(first));
        WzArray* row = new WzArray();
        int next = first;
        for (; next < count; ++next) {
            WzDocxTablePoint* p = dynamic_cast<WzDocxTablePoint*>(sorted->objectAtIndex(next));
            if (next > first && !(top && p && double(p->point.y - top->point.y) < 3.1)) break;
            row->addObject(sorted->objectAtIndex(next));
        }
        row->sortUsingComparator(Comparator_SortTablePointsByPointX);
        rows->addObject(row);
        row->release();
        first = next;
    }
    sorted->release();
    return rows;
}
