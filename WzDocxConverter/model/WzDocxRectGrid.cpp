#include "WzDocxRectGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Beyond this magnitude float rounding of the callers' tests grows past the
// grid's slack; such rectangles meet every query.
const double kCoordinateLimit = 1e5;

// Normalised edges; false when any is not finite or beyond the limit.
bool edges(WzRect r, double& left, double& top, double& right, double& bottom)
{
    double x0 = r.origin.x, x1 = double(r.origin.x) + r.size.width;
    double y0 = r.origin.y, y1 = double(r.origin.y) + r.size.height;
    left = std::min(x0, x1);
    right = std::max(x0, x1);
    top = std::min(y0, y1);
    bottom = std::max(y0, y1);
    return std::fabs(left) <= kCoordinateLimit && std::fabs(right) <= kCoordinateLimit &&
           std::fabs(top) <= kCoordinateLimit && std::fabs(bottom) <= kCoordinateLimit;
}

const int64_t kMaxCellsPerSide = 512;
const int64_t kMaxCellsPerEntry = 4096;

}  // namespace

WzDocxRectGrid::WzDocxRectGrid(const std::vector<WzRect>& rects)
    : _originX(0), _originY(0), _cell(1), _columns(1), _rows(1)
{
    double left = 0, top = 0, right = 0, bottom = 0, extent = 0;
    size_t finite = 0;
    for (WzRect r : rects) {
        double l, t, rr, b;
        if (!edges(r, l, t, rr, b))
            continue;
        if (finite == 0) {
            left = l, top = t, right = rr, bottom = b;
        } else {
            left = std::min(left, l), top = std::min(top, t);
            right = std::max(right, rr), bottom = std::max(bottom, b);
        }
        extent += std::min(rr - l, 1e6) + std::min(b - t, 1e6);
        finite++;
    }
    if (finite > 0) {
        // Cells about as large as an average rectangle, and never so many
        // that the table outgrows the number of rectangles.
        double cell = std::max(extent / (2.0 * finite), 1.0);
        double area = std::max((right - left) * (bottom - top), 1.0);
        cell = std::max(cell, std::sqrt(area / (4.0 * finite)));
        cell = std::max({cell, (right - left) / kMaxCellsPerSide, (bottom - top) / kMaxCellsPerSide});
        if (std::isfinite(cell) && cell < 3e38) {
            _cell = float(cell);
            _originX = float(left);
            _originY = float(top);
            _columns = std::min<int64_t>(int64_t((right - left) / cell) + 1, kMaxCellsPerSide + 1);
            _rows = std::min<int64_t>(int64_t((bottom - top) / cell) + 1, kMaxCellsPerSide + 1);
        }
    }
    _heads.assign(size_t(_columns * _rows), -1);
    // Entries are numbered by their rectangles, and the cells are sized for
    // about four per rectangle: room for both up front.
    _seen.assign(rects.size(), 0);
    _links.reserve(rects.size() * 4);
}

bool WzDocxRectGrid::cellRange(WzRect rect, float margin, int64_t& x0, int64_t& y0, int64_t& x1,
                               int64_t& y1) const
{
    double l, t, r, b;
    if (!edges(rect, l, t, r, b))
        return false;
    // A cell's worth of slack covers rounding in the float tests made later.
    double m = double(margin) + 0.01;
    // The cell of a finite coordinate, clamped to the grid: clamping first
    // and then dropping the fraction gives the floor's cell (below 0 both
    // give 0, past the last cell both the last) without calling floor.
    const double lastColumn = double(_columns - 1), lastRow = double(_rows - 1);
    x0 = int64_t(std::clamp((l - m - _originX) / _cell, 0.0, lastColumn));
    x1 = int64_t(std::clamp((r + m - _originX) / _cell, 0.0, lastColumn));
    y0 = int64_t(std::clamp((t - m - _originY) / _cell, 0.0, lastRow));
    y1 = int64_t(std::clamp((b + m - _originY) / _cell, 0.0, lastRow));
    return true;
}

void WzDocxRectGrid::insert(int id, WzRect rect)
{
    if (id < 0)
        return;
    if (size_t(id) >= _seen.size())
        _seen.resize(size_t(id) + 1, 0);
    int64_t x0, y0, x1, y1;
    // An entry the chains cannot number any more is found everywhere too.
    if (!cellRange(rect, 0, x0, y0, x1, y1) || (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerEntry ||
        _links.size() + size_t((x1 - x0 + 1) * (y1 - y0 + 1)) > size_t(INT32_MAX)) {
        _everywhere.push_back(id);
        return;
    }
    for (int64_t y = y0; y <= y1; y++) {
        for (int64_t x = x0; x <= x1; x++) {
            int32_t& head = _heads[size_t(y * _columns + x)];
            _links.push_back({id, head});
            head = int32_t(_links.size() - 1);
        }
    }
}

void WzDocxRectGrid::_beginQuery()
{
    if (++_serial == 0) {
        std::fill(_seen.begin(), _seen.end(), 0);
        _serial = 1;
    }
}

void WzDocxRectGrid::query(WzRect rect, float margin, std::vector<int>& ids)
{
    ids.clear();
    _beginQuery();
    auto take = [&](int id) {
        if (_seen[size_t(id)] != _serial) {
            _seen[size_t(id)] = _serial;
            ids.push_back(id);
        }
    };
    for (int id : _everywhere)
        take(id);
    int64_t x0, y0, x1, y1;
    if (!cellRange(rect, margin, x0, y0, x1, y1)) {
        // A query rectangle that is not finite may meet anything.
        for (const Link& link : _links)
            take(link.id);
    } else {
        for (int64_t y = y0; y <= y1; y++)
            for (int64_t x = x0; x <= x1; x++)
                for (int32_t at = _heads[size_t(y * _columns + x)]; at >= 0; at = _links[size_t(at)].next)
                    take(_links[size_t(at)].id);
    }
    std::sort(ids.begin(), ids.end());
}
