// Which segments a point lies on, in the sense of IsAlmostPointOnRange, for
// many points at once: a uniform grid over the segments' reach, so a table's
// grid points find their rules without testing every rule.  The answer is the
// same as testing every segment in order.
#ifndef WZ_SEGMENT_POINT_INDEX_H
#define WZ_SEGMENT_POINT_INDEX_H

#include <cstdint>
#include <utility>
#include <vector>

#include "WzGeometry.h"

class WzSegmentPointIndex {
public:
    // `segments` as start and end points; `tolerance` as IsAlmostPointOnRange
    // takes it.
    WzSegmentPointIndex(const std::vector<std::pair<WzPoint, WzPoint>>& segments, float tolerance);

    // The indexes, ascending, of the segments `p` lies on.
    std::vector<int> segmentsAt(WzPoint p) const;

    // How far from a segment of length `length` a point can lie and still
    // count as on it: the tolerance around the ends, and the half-width of
    // the band within which the two distances to the ends add up to the
    // length give or take 1 (about the root of half the length).
    static double reach(double length, float tolerance);

private:
    std::vector<std::pair<WzPoint, WzPoint>> segments_;
    float tolerance_;
    bool gridded_ = false;
    double minX_ = 0, minY_ = 0, cell_ = 1;
    int64_t columns_ = 0, rows_ = 0;
    // The segments of cell i (row by row) are cellEntries_[cellStart_[i]]
    // up to cellEntries_[cellStart_[i + 1]].
    std::vector<int64_t> cellStart_;
    std::vector<int> cellEntries_;
    std::vector<int> usable_; // every finite segment, when there is no grid
};

#endif
