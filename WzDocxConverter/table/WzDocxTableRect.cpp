/*
 * Keeps four retained grid points and the rectangle they span. Every change of points goes through
 * setPoints, including construction, copy and destruction, which keeps each retain paired with a
 * release and recomputes the bounds.
 */
#include "WzDocxTableRect.h"

#include <typeinfo>

#include "WzDocxTablePoint.h"

namespace {

// Retains the new point before releasing the old one, so handing back the point a slot already
// holds never frees it in between.
void hold(WzDocxTablePoint*& slot, WzDocxTablePoint* point) {
    if (point)
        point->retain();
    if (slot)
        slot->release();
    slot = point;
}

}  // namespace

WzDocxTableRect::WzDocxTableRect()
    : bounds(WzRectZero),
      topLeftPoint(nullptr),
      topRightPoint(nullptr),
      bottomLeftPoint(nullptr),
      bottomRightPoint(nullptr) {}

WzDocxTableRect::WzDocxTableRect(WzDocxTablePoint* topLeft, WzDocxTablePoint* topRight,
                                 WzDocxTablePoint* bottomLeft, WzDocxTablePoint* bottomRight)
    : WzDocxTableRect() {
    setPoints(topLeft, topRight, bottomLeft, bottomRight);
}

WzDocxTableRect::~WzDocxTableRect() {
    setPoints(nullptr, nullptr, nullptr, nullptr);
}

void WzDocxTableRect::setPoints(WzDocxTablePoint* topLeft, WzDocxTablePoint* topRight,
                                WzDocxTablePoint* bottomLeft, WzDocxTablePoint* bottomRight) {
    hold(topLeftPoint, topLeft);
    hold(topRightPoint, topRight);
    hold(bottomLeftPoint, bottomLeft);
    hold(bottomRightPoint, bottomRight);
    // The bounds are rebuilt from zero each time. Without a top-left point they stay zero, and a
    // missing top-right or bottom-left point leaves the width or height at 0. Example: top-left
    // (10, 20), top-right (110, 20) and bottom-left (10, 45) give origin (10, 20) and size 100 x
    // 25.
    bounds = WzRectZero;
    if (topLeft) {
        bounds.origin = topLeft->point;
        if (topRight)
            bounds.size.width = topRight->point.x - topLeft->point.x;
        if (bottomLeft)
            bounds.size.height = bottomLeft->point.y - topLeft->point.y;
    }
}

WzDocxTableRect* WzDocxTableRect::copy() {
    return new WzDocxTableRect(topLeftPoint, topRightPoint, bottomLeftPoint, bottomRightPoint);
}

WzDocxTableRect* WzDocxTableRect::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxTableRect::idClassName() { return typeid(WzDocxTableRect*).name(); }

const char* WzDocxTableRect::className() { return "WzDocxTableRect"; }
