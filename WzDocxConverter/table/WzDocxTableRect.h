// The common base of table rows and cells: four grid points and the
// rectangle they span (x and y of the top-left point, width to the top-right
// point, height to the bottom-left point).
#ifndef WZ_DOCX_TABLE_RECT_H
#define WZ_DOCX_TABLE_RECT_H

#include "WzDocxObject.h"
#include "WzGeometry.h"

class WzDocxTablePoint;

class WzDocxTableRect : public WzDocxObject {
public:
    // No points, zero bounds.
    WzDocxTableRect();
    // Retains the points (any may be none) and computes the bounds.
    WzDocxTableRect(WzDocxTablePoint* topLeft, WzDocxTablePoint* topRight,
                    WzDocxTablePoint* bottomLeft, WzDocxTablePoint* bottomRight);
    ~WzDocxTableRect() override;

    WzDocxTableRect* copy() override;
    WzDocxTableRect* retain() override;
    const char* idClassName() override;
    const char* className() override;

    WzRect displayRect() { return bounds; }
    // Replaces the four points (retained) and recomputes the bounds.
    void setPoints(WzDocxTablePoint* topLeft, WzDocxTablePoint* topRight,
                   WzDocxTablePoint* bottomLeft, WzDocxTablePoint* bottomRight);

    WzRect bounds;
    WzDocxTablePoint* topLeftPoint;      // retained
    WzDocxTablePoint* topRightPoint;     // retained
    WzDocxTablePoint* bottomLeftPoint;   // retained
    WzDocxTablePoint* bottomRightPoint;  // retained
};

#endif
