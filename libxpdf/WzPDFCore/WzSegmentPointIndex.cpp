/*
 * Finds which segments a point lies on by building a uniform grid over each finite segment's reach
 * box. Each cell lists, in ascending order, the segments whose box touches it, so segmentsAt tests
 * only the list of the cell holding the point. When the tolerance or extent is not finite, or the
 * grid would pass its entry budget, no grid is built. In that case every finite segment is tested
 * in order. Either way, each candidate still goes through IsAlmostPointOnRange.
 */
#include "WzSegmentPointIndex.h"

#include <algorithm>
#include <cmath>

#include "WzPDFGeometry.h"

namespace {

// The grid has at most this many cells a side, and a segment set that would
// need more entries than the budget is tested in full instead.
constexpr int64_t kMaxCellsPerSide = 256;
// 2^22 cell entries bound the grid's int storage to about four million slots.
constexpr int64_t kEntryBudget = int64_t(1) << 22;

struct Box {
    double x0, y0, x1, y1;
};

} // namespace

double WzSegmentPointIndex::reach(double length, float tolerance)
{
    // For a length of 100 the band is sqrt(201 / 4) ≈ 7.09, so with a tolerance of 2 the reach is
    // 8.09, one unit past the larger bound.
    double band = std::sqrt((2.0 * length + 1.0) / 4.0);
    return std::max(double(tolerance), band) + 1.0;
}

WzSegmentPointIndex::WzSegmentPointIndex(const std::vector<std::pair<WzPoint, WzPoint>>& segments,
                                         float tolerance)
    : segments_(segments), tolerance_(tolerance)
{
    std::vector<std::pair<int, Box>> boxes;
    for (size_t i = 0; i < segments_.size(); ++i) {
        const WzPoint a = segments_[i].first, b = segments_[i].second;
        // Skipped segments are in neither usable_ nor any cell, so their indexes are never
        // returned.
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
            continue; // no point lies on it
        usable_.push_back(int(i));
        double r = reach(std::hypot(double(a.x) - b.x, double(a.y) - b.y), tolerance_);
        boxes.push_back({int(i), Box{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r,
                                     std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}});
    }
    // A non-finite tolerance leaves gridded_ false, so segmentsAt tests every usable segment.
    if (boxes.empty() || !std::isfinite(tolerance_)) return;
    Box all = boxes[0].second;
    for (const auto& entry : boxes) {
        all.x0 = std::min(all.x0, entry.second.x0);
        all.y0 = std::min(all.y0, entry.second.y0);
        all.x1 = std::max(all.x1, entry.second.x1);
        all.y1 = std::max(all.y1, entry.second.y1);
    }
    double extent = std::max(all.x1 - all.x0, all.y1 - all.y0);
    if (!std::isfinite(extent)) return;
    // Cells are at least 8 units a side, so small drawings get fewer cells: an extent of 400 gives
    // max(1.5625, 8) = 8 and int(400 / 8) + 1 = 51 columns.
    cell_ = std::max(extent / double(kMaxCellsPerSide), 8.0);
    minX_ = all.x0;
    minY_ = all.y0;
    // The + 1 gives the far edge its own cell, since (x1 - x0) / cell can equal the count exactly.
    // The count is capped at 257.
    columns_ = std::min<int64_t>(int64_t((all.x1 - all.x0) / cell_) + 1, kMaxCellsPerSide + 1);
    rows_ = std::min<int64_t>(int64_t((all.y1 - all.y0) / cell_) + 1, kMaxCellsPerSide + 1);
    // Clamping keeps box corners that fall on or past the last edge inside the last column or row.
    auto column = [&](double x) { return std::clamp<int64_t>(int64_t((x - minX_) / cell_), 0, columns_ - 1); };
    auto row = [&](double y) { return std::clamp<int64_t>(int64_t((y - minY_) / cell_), 0, rows_ - 1); };
    int64_t entries = 0;
    // Counting first lets the budget refuse a grid before any cell storage is allocated.
    for (const auto& entry : boxes)
        entries += (column(entry.second.x1) - column(entry.second.x0) + 1) *
                   (row(entry.second.y1) - row(entry.second.y0) + 1);
    if (entries > kEntryBudget) return;
    // The cells' lists laid end to end: counted, then filled in segment
    // order, so each list stays ascending without a vector per cell.
    cellStart_.assign(size_t(columns_ * rows_ + 1), 0);
    for (const auto& entry : boxes) {
        for (int64_t r = row(entry.second.y0); r <= row(entry.second.y1); ++r)
            for (int64_t c = column(entry.second.x0); c <= column(entry.second.x1); ++c)
                ++cellStart_[size_t(r * columns_ + c) + 1];
    }
    // Prefix sums turn each cell's count into the start of its list; the last slot ends up as the
    // total entry count.
    for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    cellEntries_.resize(size_t(entries));
    // filled holds each cell's next free slot. Walking the boxes in segment order makes every list
    // ascending.
    std::vector<int64_t> filled(cellStart_.begin(), cellStart_.end() - 1);
    for (const auto& entry : boxes) {
        for (int64_t r = row(entry.second.y0); r <= row(entry.second.y1); ++r)
            for (int64_t c = column(entry.second.x0); c <= column(entry.second.x1); ++c)
                cellEntries_[size_t(filled[size_t(r * columns_ + c)]++)] = entry.first;
    }
    gridded_ = true;
}

std::vector<int> WzSegmentPointIndex::segmentsAt(WzPoint p) const
{
    std::vector<int> found;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return found;
    const int* first = usable_.data();
    const int* last = first + usable_.size();
    if (gridded_) {
        double cx = (double(p.x) - minX_) / cell_, cy = (double(p.y) - minY_) / cell_;
        // Every reach box lies inside the grid, so a point outside it is out of reach of all
        // gridded segments and nothing is found.
        if (cx < 0 || cy < 0 || cx >= double(columns_) || cy >= double(rows_)) return found;
        const size_t at = size_t(int64_t(cy) * columns_ + int64_t(cx));
        first = cellEntries_.data() + cellStart_[at];
        last = cellEntries_.data() + cellStart_[at + 1];
    }
    for (const int* i = first; i != last; ++i) {
        const auto& s = segments_[size_t(*i)];
        // The cell list only narrows the candidates; the exact test still decides each one.
        if (IsAlmostPointOnRange(p, s.first, s.second, tolerance_)) found.push_back(*i);
    }
    return found;
}
