/*
 * Computes the straight-line distance between two pixel positions as the square root of their
 * summed squared differences.
 */
#include "bmp/Point.h"

#include <cmath>

double PointCalcDist(const TagPoint& a, const TagPoint& b)
{
    const double dx = static_cast<double>(a.x) - static_cast<double>(b.x);
    const double dy = static_cast<double>(a.y) - static_cast<double>(b.y);
    return std::sqrt(dx * dx + dy * dy);
}
