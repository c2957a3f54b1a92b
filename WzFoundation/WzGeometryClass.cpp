/*
 * Boxes a rectangle or a point in double precision as reference-counted objects: each can be built
 * from the float record, copied into a new object owned by the caller, and described as text
 * through the base class's describeWithValues.
 */
#include "WzGeometryClass.h"

#include <cstdio>
#include <cstdlib>

WzRectClass::WzRectClass() : WzRectClass(0.0, 0.0, 0.0, 0.0) {}

WzRectClass::WzRectClass(double x, double y, double width, double height)
    : x(x), y(y), width(width), height(height)
{
}

WzRectClass::WzRectClass(WzRect r)
    : WzRectClass(r.origin.x, r.origin.y, r.size.width, r.size.height)
{
}

WzRectClass::~WzRectClass() {}

// A fresh object with the same four values, owned by the caller with one reference; the original's
// count is left as it was.
WzRectClass* WzRectClass::copy() { return new WzRectClass(x, y, width, height); }

// Overridden only to return the derived type, so callers keep a WzRectClass* after retain.
WzRectClass* WzRectClass::retain()
{
    WzObject::retain();
    return this;
}

const char* WzRectClass::idClassName() { return "P11WzRectClass"; }

const char* WzRectClass::className() { return "WzRectClass"; }

const char* WzRectClass::descriptionN(int level)
{
    char values[1400];  // room for four doubles at their widest in "%f"
    // snprintf cuts anything longer instead of writing past the buffer.
    snprintf(values, sizeof values, WZ_RECT_FORMAT, x, y, width, height);
    return describeWithValues(level, values);
}

double WzRectClass::Width() { return width; }

double WzRectClass::Height() { return height; }

// The perimeter: a 3 by 4 rectangle gives 14.
double WzRectClass::Girth() { return (width + height) * 2; }

double WzRectClass::Area() { return width * height; }

WzPointClass::WzPointClass() : WzPointClass(0.0, 0.0) {}

WzPointClass::WzPointClass(double x, double y) : x(x), y(y) {}

WzPointClass::WzPointClass(WzPoint p) : WzPointClass(p.x, p.y) {}

WzPointClass::~WzPointClass() {}

WzPointClass* WzPointClass::copy() { return new WzPointClass(x, y); }

WzPointClass* WzPointClass::retain()
{
    WzObject::retain();
    return this;
}

const char* WzPointClass::idClassName() { return "P12WzPointClass"; }

const char* WzPointClass::className() { return "WzPointClass"; }

const char* WzPointClass::descriptionN(int level)
{
    char values[700];
    snprintf(values, sizeof values, WZ_PAIR_FORMAT, x, y);
    return describeWithValues(level, values);
}
