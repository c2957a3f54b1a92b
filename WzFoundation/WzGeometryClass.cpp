#include "WzGeometryClass.h"

#include <cstdio>
#include <cstdlib>

// Builds the description "<indent><class 0x address>values" into the
// object's description buffer (replacing the previous text).
static const char* describe(char*& storage, int level, const char* className, const void* object,
                            const char* values)
{
    char* indent = WzObject::_newTabSpace(level);
    const char* format = "%s<%s 0x%p>%s";
    int length = snprintf(nullptr, 0, format, indent, className, object, values);
    char* text = (char*)malloc((size_t)length + 1);
    if (text != nullptr)
        snprintf(text, (size_t)length + 1, format, indent, className, object, values);
    free(indent);
    free(storage);
    storage = text;
    return storage;
}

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

WzRectClass* WzRectClass::copy() { return new WzRectClass(x, y, width, height); }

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
    snprintf(values, sizeof values, WZ_RECT_FORMAT, x, y, width, height);
    return describe(_description, level, idClassName(), this, values);
}

double WzRectClass::Width() { return width; }

double WzRectClass::Height() { return height; }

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
    return describe(_description, level, idClassName(), this, values);
}
