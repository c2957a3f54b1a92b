// A uniform grid over axis-aligned boxes that answers, for a query box, the
// boxes whose cells it meets (a superset of the boxes it overlaps), each
// once.  Grouping of rules and joining of areas use it to test only nearby
// pairs.  The cell size follows the extent of all boxes, so hostile
// coordinates cannot make the grid large; a box spanning more cells than a
// fixed budget is kept in a list that every query returns.
#ifndef WZ_DOCX_TABLE_GRID_H
#define WZ_DOCX_TABLE_GRID_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct WzDocxTableGridBox {
    double x0, y0, x1, y1;  // x0 <= x1, y0 <= y1, finite
};

class WzDocxTableGrid {
public:
    explicit WzDocxTableGrid(const std::vector<WzDocxTableGridBox>& boxes) : _stamp(boxes.size(), 0)
    {
        if (boxes.empty())
            return;
        _minX = boxes[0].x0;
        _minY = boxes[0].y0;
        double maxX = boxes[0].x1, maxY = boxes[0].y1;
        for (const WzDocxTableGridBox& b : boxes) {
            _minX = std::min(_minX, b.x0);
            _minY = std::min(_minY, b.y0);
            maxX = std::max(maxX, b.x1);
            maxY = std::max(maxY, b.y1);
        }
        _cell = std::max(16.0, std::max(maxX - _minX, maxY - _minY) / double(kCellsAcross));
        for (size_t i = 0; i < boxes.size(); i++) {
            const Span s = span(boxes[i]);
            if ((s.cx1 - s.cx0 + 1) * (s.cy1 - s.cy0 + 1) > kCellBudget) {
                _big.push_back(i);
                continue;
            }
            for (int64_t cx = s.cx0; cx <= s.cx1; cx++) {
                for (int64_t cy = s.cy0; cy <= s.cy1; cy++)
                    _cells[key(cx, cy)].push_back(i);
            }
        }
    }

    // Calls f(index) once for every box that may overlap `q`.
    template <typename F>
    void forEachCandidate(const WzDocxTableGridBox& q, F f)
    {
        if (_stamp.empty())
            return;
        _round++;
        for (size_t i : _big)
            visit(i, f);
        const Span s = span(q);
        if ((s.cx1 - s.cx0 + 1) * (s.cy1 - s.cy0 + 1) > int64_t(_cells.size())) {
            for (auto& entry : _cells) {
                for (size_t i : entry.second)
                    visit(i, f);
            }
            return;
        }
        for (int64_t cx = s.cx0; cx <= s.cx1; cx++) {
            for (int64_t cy = s.cy0; cy <= s.cy1; cy++) {
                auto found = _cells.find(key(cx, cy));
                if (found == _cells.end())
                    continue;
                for (size_t i : found->second)
                    visit(i, f);
            }
        }
    }

private:
    static constexpr double kCellsAcross = 1024.0;
    static constexpr int64_t kCellBudget = 4096;

    struct Span {
        int64_t cx0, cy0, cx1, cy1;
    };

    int64_t cellOf(double v, double origin) const
    {
        const double c = std::floor((v - origin) / _cell);
        return int64_t(std::min(std::max(c, -1.0), kCellsAcross + 1.0));
    }

    Span span(const WzDocxTableGridBox& b) const
    {
        return {cellOf(b.x0, _minX), cellOf(b.y0, _minY), cellOf(b.x1, _minX), cellOf(b.y1, _minY)};
    }

    static uint64_t key(int64_t cx, int64_t cy) { return (uint64_t(cx + 2) << 32) | uint64_t(cy + 2); }

    template <typename F>
    void visit(size_t i, F& f)
    {
        if (_stamp[i] == _round)
            return;
        _stamp[i] = _round;
        f(i);
    }

    std::unordered_map<uint64_t, std::vector<size_t>> _cells;
    std::vector<size_t> _big;
    std::vector<uint64_t> _stamp;
    uint64_t _round = 0;
    double _minX = 0, _minY = 0, _cell = 16.0;
};

#endif
