/*
 * Builds the sweep events and the sorted distinct y values, then runs the whole test in the
 * constructor, so result() only reads a stored flag. mkSTree lays out the tree once over _ys.
 * update then adds or removes one rectangle side, keeping each node's covered count, so the root's
 * count tells how much of the full y range is covered.
 */
#include "JxMergeRects.h"

#include <algorithm>
#include <cstdint>
#include <utility>

bool JxCmp(const JxYLine& a, const JxYLine& b)
{
    if (a.x != b.x)
        return a.x < b.x;
    // With starts first, a node's cover count never drops below zero while the events of one x are
    // applied.
    return a.flag > b.flag;
}

JxMergeRects::JxMergeRects(const std::vector<JxRect>& rects)
{
    if (rects.empty())
        return;
    std::vector<JxYLine> events;
    events.reserve(rects.size() * 2);
    _ys.reserve(rects.size() * 2);
    for (size_t i = 0; i < rects.size(); i++) {
        JxRect r = rects[i];
        if (r.x1 > r.x2)
            std::swap(r.x1, r.x2);
        if (r.y1 > r.y2)
            std::swap(r.y1, r.y2);
        const int index = int(std::min(i, size_t(INT32_MAX)));
        events.push_back({r.x1, r.y1, r.y2, 1, index});
        events.push_back({r.x2, r.y1, r.y2, -1, index});
        _ys.push_back(r.y1);
        _ys.push_back(r.y2);
    }
    std::sort(_ys.begin(), _ys.end());
    _ys.erase(std::unique(_ys.begin(), _ys.end()), _ys.end());
    std::stable_sort(events.begin(), events.end(), JxCmp);

    const size_t intervals = _ys.size() - 1;  // _ys is never empty here
    _nodes.assign(4 * (intervals + 1), JxSTNode{0, 0, 0, 0});
    mkSTree(0, int(intervals), 1);

    for (size_t i = 0; i < events.size(); i++) {
        // Checked when x changes, after every event at the previous x. For example, [0,1]x[0,1]
        // and [2,3]x[0,1] give ys {0,1} and one interval; at x=2 the first rectangle has ended,
        // covered is 0, not 1, and the result is false.
        if (i > 0 && events[i].x != events[i - 1].x && _nodes[1].covered != intervals) {
            _result = false;
            return;
        }
        update(events[i], 1);
    }
}

void JxMergeRects::mkSTree(int lo, int hi, size_t node)
{
    _nodes[node] = JxSTNode{lo, hi, 0, 0};
    if (hi - lo <= 1)
        return;
    // mid rounds up, so [0,2] splits into [0,1] and [1,2], and any node of two or more intervals
    // splits strictly.
    const int mid = (lo + hi + 1) / 2;
    mkSTree(lo, mid, 2 * node);
    mkSTree(mid, hi, 2 * node + 1);
}

void JxMergeRects::update(const JxYLine& e, size_t node)
{
    JxSTNode& n = _nodes[node];
    const bool leaf = n.hi - n.lo <= 1;
    // Only children overlapping the event's y range are visited; a zero-height event reaches no
    // node whole and changes nothing.
    if (_ys[size_t(n.lo)] >= e.y1 && e.y2 >= _ys[size_t(n.hi)]) {
        n.cover += e.flag;
    } else if (!leaf) {
        const int mid = (n.lo + n.hi + 1) / 2;
        if (e.y1 < _ys[size_t(mid)])
            update(e, 2 * node);
        if (e.y2 > _ys[size_t(mid)])
            update(e, 2 * node + 1);
    }
    // A node covered whole counts all its intervals; otherwise it sums its children, and an
    // uncovered leaf counts none.
    if (n.cover > 0)
        n.covered = size_t(n.hi - n.lo);
    else if (leaf)
        n.covered = 0;
    else
        n.covered = _nodes[2 * node].covered + _nodes[2 * node + 1].covered;
}
