// Boxed geometry values: WzObjects holding a rectangle or a point in double
// precision so that they can be stored in arrays.  Users read the fields
// directly.
#ifndef WZ_GEOMETRY_CLASS_H
#define WZ_GEOMETRY_CLASS_H

#include "WzGeometry.h"
#include "WzObject.h"

class WzRectClass : public WzObject {
public:
    WzRectClass();
    WzRectClass(double x, double y, double width, double height);
    explicit WzRectClass(WzRect r);
    ~WzRectClass() override;

    WzRectClass* copy() override;
    WzRectClass* retain() override;
    const char* idClassName() override;
    const char* className() override;
    // "<P11WzRectClass 0x...>{{x, y}, {w, h}}" indented by 4 * level blanks.
    const char* descriptionN(int level) override;

    double Width();
    double Height();
    double Girth();  // (width + height) * 2
    double Area();

    double x;
    double y;
    double width;
    double height;
};

class WzPointClass : public WzObject {
public:
    WzPointClass();
    WzPointClass(double x, double y);
    explicit WzPointClass(WzPoint p);
    ~WzPointClass() override;

    WzPointClass* copy() override;
    WzPointClass* retain() override;
    const char* idClassName() override;
    const char* className() override;
    // "<P12WzPointClass 0x...>{x, y}" indented by 4 * level blanks.
    const char* descriptionN(int level) override;

    double x;
    double y;
};

#endif
