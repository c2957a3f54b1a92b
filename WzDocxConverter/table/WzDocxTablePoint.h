// One grid point of a candidate table: a crossing, a corner, a free end of a
// rule or a point that completes the grid, with the rules through it.
#ifndef WZ_DOCX_TABLE_POINT_H
#define WZ_DOCX_TABLE_POINT_H

#include "WzGeometry.h"
#include "WzObject.h"

class WzArray;

class WzDocxTablePoint : public WzObject {
public:
    // Type 0, point {0, 0}, flags false, no rules.
    WzDocxTablePoint();
    // A point of the given type bits (those of JxPoint).
    WzDocxTablePoint(unsigned char type, WzPoint point);
    ~WzDocxTablePoint() override;

    // Same point and type, the same rule list (shared), flags false.
    WzDocxTablePoint* copy() override;
    WzDocxTablePoint* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Sets the type and derives the flags from its bits.
    void setType(unsigned char value);
    // Replaces the rules through the point (retained; may be none).
    void setInterTableLines(WzArray* lines);

    // The grid points of the rules of `lines` (WzDocxTableLine), in the
    // order the intersection sweep gives them; none for no list or an empty
    // one.  A new list owned by the caller.
    static WzArray* JxFindIntersectionPoints(WzArray* lines);
    // Gives every point of `points` the rules of `lines` it lies on
    // (IsAlmostPointOnRange within 15.1), in list order, as a new list.
    static void FindInterTableLinesOfPoints(WzArray* points, WzArray* lines);

    unsigned char type;
    WzPoint point;
    bool isCompletionPoint;     // bit 4
    bool isEndPoint;            // bit 1
    bool isCompletedEndPoint;   // bits 4 and 1
    bool isMarkedPoint;         // bit 8
    bool isIntersectionPoint;   // bit 2
    WzArray* interTableLines;   // owned WzDocxTableLine, none until set
};

// Ascending x, ascending y of the points (for WzArray::sortUsingComparator).
int Comparator_SortTablePointsByPointX(const void* a, const void* b);
int Comparator_SortTablePointsByPointY(const void* a, const void* b);

#endif
