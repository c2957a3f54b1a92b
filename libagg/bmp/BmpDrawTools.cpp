/*
 * Builds point lists for segments, circles, closed polygons, rectangles and flood-filled areas,
 * and paints them into a CBmp's B, G, R rows. Each BmpDraw function gets its list from the
 * matching BmpGet function and hands it to BmpDrawPoints, which sends every point through
 * BmpDrawPoint's bounds test. Polygon and rectangle outlines are joined from BmpGetLinePoint
 * segments in a std::set, so shared points appear once, ordered by TagPoint's comparison. No state
 * is kept between calls.
 */
#include "bmp/BmpDrawTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

// Half away from zero, as a signed 64-bit number (exact for every row a
// 32-bit coordinate can reach).
int64_t RoundToInt(double value)
{
    return static_cast<int64_t>(std::round(value));
}

void AppendSet(std::vector<TagPoint>& target, const std::set<TagPoint>& points)
{
    target.insert(target.end(), points.begin(), points.end());
}

}  // namespace

void BmpDrawPoint(CBmp& bmp, TagPoint point, TagRGB color)
{
    if (point.x >= bmp.Width()) {
        std::fputs("Width is over!\n", stdout);
        return;
    }
    if (point.y >= bmp.Height()) {
        std::fputs("Height is over!\n", stdout);
        return;
    }
    // Row y sits y * RowBytes bytes from the start, and RowBytes includes the row padding. With
    // the bottom-up rows of CBmp, y = 0 is the bottom row of the picture.
    unsigned char* pixel = bmp.Pixels() + static_cast<size_t>(point.y) * bmp.RowBytes() +
                           3 * static_cast<size_t>(point.x);
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
}

void BmpDrawPoints(CBmp& bmp, std::vector<TagPoint> points, TagRGB color)
{
    for (const TagPoint& point : points) BmpDrawPoint(bmp, point, color);
}

std::vector<TagPoint> BmpGetLinePoint(TagPoint a, TagPoint b)
{
    const TagPoint& start = a.x < b.x ? a : b;
    const TagPoint& end = a.x < b.x ? b : a;
    const uint32_t xa = start.x, ya = start.y, xb = end.x, yb = end.y;
    std::vector<TagPoint> points;
    // The signed 64-bit counter lets the -1 step pass 0 without wrapping. Both ends are kept, so
    // ya = 5 and yb = 3 give rows 5, 4, 3.
    if (xa == xb) {
        const int64_t step = ya <= yb ? 1 : -1;
        for (int64_t y = ya;; y += step) {
            points.emplace_back(xa, static_cast<uint32_t>(y));
            if (y == yb) break;
        }
        return points;
    }
    const double columns = static_cast<double>(xb - xa);
    // The 64-bit count lets g reach a last column of 2^32 - 1 without the loop test wrapping.
    const uint64_t last = xb - xa;
    if (ya < yb) {
        // For a = (0,0) and b = (2,5) the slope is 2.5. Column 0 gets rows 0 to 2, because the
        // next rounded row is 3. Column 1 gets rows 3 and 4. Column 2 gets 5, and the cap at yb
        // stops the fill there.
        const double slope = static_cast<double>(yb - ya) / columns;
        for (uint64_t g = 0; g <= last; ++g) {
            const uint32_t x = static_cast<uint32_t>(xa + g);
            const int64_t y0 = RoundToInt(ya + static_cast<double>(g) * slope);
            const int64_t y1 = RoundToInt(ya + static_cast<double>(g + 1) * slope);
            points.emplace_back(x, static_cast<uint32_t>(y0));
            // Rows past yb are never kept, so the walk stops there.
            const int64_t top = std::min<int64_t>(y1 - 1, yb);
            for (int64_t y = std::max<int64_t>(y0 + 1, ya); y <= top; ++y)
                points.emplace_back(x, static_cast<uint32_t>(y));
        }
    } else {
        // Mirrors the rising case, filling downward. Equal rows also land here with slope 0, and
        // then each column adds only y0. For a = (0,5) and b = (2,0): column 0 gets 5 and 4,
        // column 1 gets 3, 2 and 1, column 2 gets 0.
        const double slope = static_cast<double>(ya - yb) / columns;
        for (uint64_t g = 0; g <= last; ++g) {
            const uint32_t x = static_cast<uint32_t>(xa + g);
            const int64_t y0 = RoundToInt(ya - static_cast<double>(g) * slope);
            const int64_t y1 = RoundToInt(ya - static_cast<double>(g + 1) * slope);
            points.emplace_back(x, static_cast<uint32_t>(y0));
            const int64_t bottom = std::max<int64_t>(y1 + 1, yb);
            for (int64_t y = std::min<int64_t>(y0 - 1, ya); y >= bottom; --y)
                points.emplace_back(x, static_cast<uint32_t>(y));
        }
    }
    return points;
}

void BmpDrawLine(CBmp& bmp, TagPoint a, TagPoint b, TagRGB color)
{
    BmpDrawPoints(bmp, BmpGetLinePoint(a, b), color);
}

std::vector<TagPoint> BmpGetCirclePoint(TagPoint centre, uint32_t radius)
{
    std::vector<TagPoint> points;
    if (radius == 0) return points;
    const uint32_t r2 = radius * radius;
    const double r = static_cast<double>(radius);
    // Row of column i in the first quadrant, round(sqrt(r² - i²)). For radius 5, columns 0 to 5
    // give 5, 5, 5, 4, 3, 0.
    auto rowAt = [r2](uint32_t i) {
        const uint32_t i2 = i * i;
        return static_cast<uint32_t>(RoundToInt(std::sqrt(static_cast<double>(r2 - i2))));
    };
    for (uint64_t step = 0; step <= radius; ++step) {
        const uint32_t i = static_cast<uint32_t>(step);
        const uint32_t yi = rowAt(i);
        points.emplace_back(i, yi);
        if (i == radius) break;
        const uint32_t yn = rowAt(i + 1);
        // Neighbouring columns whose rows differ by at most 1 already touch, so they need no
        // filler.
        if (yi < yn || yi - yn < 2) continue;
        // Rows skipped between two columns: step down one row at a time and
        // move right once, where the lower-right point is no farther from
        // the circle than the point straight below.
        double px = i, py = yi;
        bool movedRight = false;
        // Radius 5 between column 4 (row 3) and column 5 (row 0) adds two points. Moving right
        // gives error 0.385 against 0.528 for staying, so the first point is (5,2); (5,1) follows.
        // Column 5 then adds (5,0).
        for (uint32_t k = 0; k + 1 < yi - yn; ++k) {
            const double e0 = std::fabs(std::sqrt(px * px + (py - 1) * (py - 1)) - r);
            const double e1 = std::fabs(std::sqrt((px + 1) * (px + 1) + (py - 1) * (py - 1)) - r);
            if (e1 <= e0 && !movedRight) {
                px += 1;
                movedRight = true;
            }
            py -= 1;
            points.emplace_back(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
        }
    }
    for (TagPoint& point : points) {
        point.x += centre.x;
        point.y += centre.y;
    }
    const size_t quadrant = points.size();
    // Offset dx = 0 lies on the centre column and is skipped, so that column is not listed twice.
    for (size_t i = 0; i < quadrant; ++i) {
        const uint32_t dx = points[i].x - centre.x;
        if (dx <= centre.x && dx != 0) points.emplace_back(centre.x - dx, points[i].y);
    }
    const size_t half = points.size();
    // This pass covers the original quadrant and its left mirror, giving all four quadrants.
    // Points on the centre row are skipped for the same reason as above.
    for (size_t i = 0; i < half; ++i) {
        const uint32_t dy = points[i].y - centre.y;
        if (dy <= centre.y && dy != 0) points.emplace_back(points[i].x, centre.y - dy);
    }
    return points;
}

void BmpDrawCircle(CBmp& bmp, TagPoint centre, uint32_t radius, TagRGB color)
{
    BmpDrawPoints(bmp, BmpGetCirclePoint(centre, radius), color);
}

std::vector<TagPoint> BmpGetPolygonPoint(std::vector<TagPoint> vertices)
{
    if (vertices.empty()) return {};
    if (vertices.size() == 1) return BmpGetLinePoint(vertices[0], vertices[0]);
    std::set<TagPoint> outline;
    auto addEdge = [&outline](TagPoint a, TagPoint b) {
        for (const TagPoint& point : BmpGetLinePoint(a, b)) outline.insert(point);
    };
    // The closing edge joins the last vertex back to the first. With two vertices it repeats the
    // only edge, and the set drops the repeated points.
    for (size_t i = 0; i + 1 < vertices.size(); ++i) addEdge(vertices[i], vertices[i + 1]);
    addEdge(vertices.front(), vertices.back());
    std::vector<TagPoint> points;
    AppendSet(points, outline);
    return points;
}

void BmpDrawPolygon(CBmp& bmp, std::vector<TagPoint> vertices, TagRGB color)
{
    BmpDrawPoints(bmp, BmpGetPolygonPoint(std::move(vertices)), color);
}

std::vector<TagPoint> BmpGetRectPoint(TagPoint corner, uint32_t width, uint32_t height)
{
    // x + width - 1 would wrap for an empty rectangle.
    if (width == 0 || height == 0) return {};
    // Right and top are the last column and row inside the rectangle, not one past it.
    const uint32_t right = corner.x + width - 1;
    const uint32_t top = corner.y + height - 1;
    return BmpGetPolygonPoint(
        {corner, TagPoint(right, corner.y), TagPoint(right, top), TagPoint(corner.x, top)});
}

void BmpDrawRect(CBmp& bmp, TagPoint corner, uint32_t width, uint32_t height, TagRGB color)
{
    BmpDrawPoints(bmp, BmpGetRectPoint(corner, width, height), color);
}

std::vector<TagPoint> BmpGetAreaPoint(std::vector<TagPoint> boundary, TagPoint seed,
                                      uint32_t width, uint32_t height)
{
    // The fill is bounded only by the edges it meets, so a seed outside them
    // would never stop.
    if (seed.x >= width || seed.y >= height) return {};
    const std::set<TagPoint> walls(boundary.begin(), boundary.end());
    // A point enters visited when it is queued, so each point joins the frontier at most once and
    // the loop ends. The seed is kept even when it is a boundary point.
    std::set<TagPoint> visited{seed};
    std::set<TagPoint> frontier{seed};
    while (!frontier.empty()) {
        const TagPoint p = *frontier.begin();
        auto visit = [&](TagPoint q) {
            if (walls.count(q) == 0 && visited.insert(q).second) frontier.insert(q);
        };
        // Every queued point stays inside width x height, so testing for inequality with the last
        // row or column is enough. The checks against 0 keep x - 1 and y - 1 from wrapping.
        if (p.y + 1 != height) visit(TagPoint(p.x, p.y + 1));
        if (p.y != 0) visit(TagPoint(p.x, p.y - 1));
        if (p.x != 0) visit(TagPoint(p.x - 1, p.y));
        if (p.x + 1 != width) visit(TagPoint(p.x + 1, p.y));
        frontier.erase(p);
    }
    std::vector<TagPoint> points;
    AppendSet(points, visited);
    return points;
}

void BmpDrawArea(CBmp& bmp, std::vector<TagPoint> boundary, TagPoint seed, TagRGB color)
{
    // The fill is bounded by the bitmap's own size, so every point it returns passes
    // BmpDrawPoint's bounds test.
    BmpDrawPoints(bmp, BmpGetAreaPoint(std::move(boundary), seed, bmp.Width(), bmp.Height()),
                  color);
}
