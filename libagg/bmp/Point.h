#ifndef WZ_BMP_POINT_H
#define WZ_BMP_POINT_H

#include <cstdint>

// A pixel position of the bitmap tools: column x, row y in the stored row
// order of a CBmp (row 0 is the bottom row of a bottom-up bitmap).
struct TagPoint {
    uint32_t x = 0;
    uint32_t y = 0;

    TagPoint() = default;
    TagPoint(uint32_t px, uint32_t py) : x(px), y(py) {}

    bool operator<(const TagPoint& other) const
    {
        return x < other.x || (x == other.x && y < other.y);
    }
    bool operator==(const TagPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const TagPoint& other) const { return !(*this == other); }
};

// A colour of the bitmap tools in the byte order of a 24-bit BMP pixel:
// blue is byte 0, green byte 1, red byte 2.
struct TagRGB {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
};

// Euclidean distance of two points; the coordinates are widened to double
// before they are subtracted, so (0, 5) to (3, 0) does not wrap around.
double PointCalcDist(const TagPoint& a, const TagPoint& b);

#endif
