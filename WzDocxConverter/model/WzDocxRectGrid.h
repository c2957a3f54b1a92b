// A uniform grid over numbered rectangles that answers, for a query
// rectangle, every entry whose rectangle comes within a margin of it (and
// possibly a few more).  The path filters and merges use it to compare each
// run only with its neighbours instead of with every run of the page; the
// exact test is always made afterwards, so the results are those of the
// all-pairs comparison.
//
// Rectangles are taken in their normalised form.  Entries with a coordinate
// that is not finite or beyond 100000 points, or spanning too many cells,
// are returned by every query; a query rectangle with such a coordinate
// returns every entry.
#ifndef WZ_DOCX_RECT_GRID_H
#define WZ_DOCX_RECT_GRID_H

#include <cstdint>
#include <vector>

#include "WzGeometry.h"

class WzDocxRectGrid {
public:
    // A grid sized for `rects` (cells of about the average extent of a
    // rectangle, at most about four cells per rectangle overall); the entries
    // are not inserted.
    explicit WzDocxRectGrid(const std::vector<WzRect>& rects);

    // Adds entry `id` under `rect`; an entry may be added again under a
    // larger rectangle (queries then find it under both).
    void insert(int id, WzRect rect);
    // The ids of the entries that may lie within `margin` of `rect`,
    // ascending and without repeats.
    void query(WzRect rect, float margin, std::vector<int>& ids);
    // Whether `test(id)` holds for one of the entries query() would return,
    // each tried at most once and in no set order: for a yes-or-no question
    // the list need not be gathered and sorted, and the first entry that
    // answers it ends the search.
    template <typename Test>
    bool anyNear(WzRect rect, float margin, Test test);

private:
    // Starts a query: a new serial for _seen.
    void _beginQuery();
    bool cellRange(WzRect rect, float margin, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;

    float _originX, _originY, _cell;
    int64_t _columns, _rows;
    // Each cell's entries as a chain through _links, newest first (the
    // query sorts): one array for the whole grid instead of a growing array
    // per cell, which cost an allocation every few entries.
    struct Link {
        int id;
        int32_t next;  // the link below in the same cell, -1 at the end
    };
    std::vector<int32_t> _heads;  // per cell: its newest link, -1 when empty
    std::vector<Link> _links;
    std::vector<int> _everywhere;
    std::vector<uint32_t> _seen;  // per id: the query serial that last returned it
    uint32_t _serial = 0;
};

template <typename Test>
bool WzDocxRectGrid::anyNear(WzRect rect, float margin, Test test)
{
    _beginQuery();
    auto tried = [&](int id) {
        if (_seen[size_t(id)] == _serial)
            return true;
        _seen[size_t(id)] = _serial;
        return false;
    };
    for (int id : _everywhere)
        if (!tried(id) && test(id))
            return true;
    int64_t x0, y0, x1, y1;
    if (!cellRange(rect, margin, x0, y0, x1, y1)) {
        for (const Link& link : _links)
            if (!tried(link.id) && test(link.id))
                return true;
        return false;
    }
    for (int64_t y = y0; y <= y1; y++)
        for (int64_t x = x0; x <= x1; x++)
            for (int32_t at = _heads[size_t(y * _columns + x)]; at >= 0; at = _links[size_t(at)].next)
                if (!tried(_links[size_t(at)].id) && test(_links[size_t(at)].id))
                    return true;
    return false;
}

#endif
