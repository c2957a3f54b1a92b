#ifndef WZ_BMP_BMPDRAWTOOLS_H
#define WZ_BMP_BMPDRAWTOOLS_H

#include <cstdint>
#include <vector>

#include "bmp/Bmp.h"
#include "bmp/Point.h"

// Point lists of simple figures on a CBmp and their drawing in one colour.
// Coordinates are unsigned 32-bit; a point past the last column or row is not
// drawn, and "Width is over!" or "Height is over!" (width tested first) is
// printed for it on standard output.  A bitmap without pixels is 0 x 0, so
// every point is skipped.

void BmpDrawPoint(CBmp& bmp, TagPoint point, TagRGB color);
void BmpDrawPoints(CBmp& bmp, std::vector<TagPoint> points, TagRGB color);

// The segment's points listed from the endpoint with the smaller x (from b
// when both x are equal); each column gets its rounded row and the rows
// between it and the next column's, so steep segments stay connected.
std::vector<TagPoint> BmpGetLinePoint(TagPoint a, TagPoint b);
void BmpDrawLine(CBmp& bmp, TagPoint a, TagPoint b, TagRGB color);

// The circle's first quadrant (x rising), its mirror to the left of the
// centre column, then the mirror of both about the centre row; mirrored points
// left of column 0 or below row 0 are left out.  Radius 0 gives no point.
std::vector<TagPoint> BmpGetCirclePoint(TagPoint centre, uint32_t radius);
void BmpDrawCircle(CBmp& bmp, TagPoint centre, uint32_t radius, TagRGB color);

// The closed outline of the vertices, sorted, each point once; no vertex gives
// no point.
std::vector<TagPoint> BmpGetPolygonPoint(std::vector<TagPoint> vertices);
void BmpDrawPolygon(CBmp& bmp, std::vector<TagPoint> vertices, TagRGB color);

// The outline of columns x to x + width - 1 and rows y to y + height - 1;
// an empty rectangle gives no point.
std::vector<TagPoint> BmpGetRectPoint(TagPoint corner, uint32_t width, uint32_t height);
void BmpDrawRect(CBmp& bmp, TagPoint corner, uint32_t width, uint32_t height, TagRGB color);

// The points reached from the seed by steps to the four direct neighbours
// without stepping on a boundary point or leaving width x height, sorted; the
// seed is always one of them.  A seed outside width x height gives no point.
std::vector<TagPoint> BmpGetAreaPoint(std::vector<TagPoint> boundary, TagPoint seed,
                                      uint32_t width, uint32_t height);
// Draws the area (not its boundary) within the bitmap's size.
void BmpDrawArea(CBmp& bmp, std::vector<TagPoint> boundary, TagPoint seed, TagRGB color);

#endif
