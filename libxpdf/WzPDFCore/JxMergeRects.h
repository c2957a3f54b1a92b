// Whether a set of axis-aligned integer rectangles covers its own bounding
// box without a gap, that is, whether the rectangles could be merged into
// one rectangle.  A sweep over x keeps, in a segment tree over the distinct
// y values, how many rectangles cover each elementary y interval; between
// two consecutive event x values every elementary interval must be covered.
#ifndef JX_MERGE_RECTS_H
#define JX_MERGE_RECTS_H

#include <cstddef>
#include <vector>

// One rectangle: x1 <= x2 and y1 <= y2 (reversed corners are put in order).
struct JxRect {
    int x1, y1, x2, y2;
};

// One sweep event: a rectangle's left (flag +1) or right (flag -1) side.
struct JxYLine {
    int x, y1, y2, flag, index;
};

// One segment-tree node over the distinct y values [lo, hi]: how many events
// cover the node whole, and how many of its elementary intervals are covered
// by at least one rectangle.
struct JxSTNode {
    int lo, hi, cover;
    size_t covered;
};

// a before b: smaller x first; at equal x starting sides before ending ones.
bool JxCmp(const JxYLine& a, const JxYLine& b);

class JxMergeRects {
public:
    // Runs the whole test; an empty set counts as mergeable.
    explicit JxMergeRects(const std::vector<JxRect>& rects);

    // True when the rectangles cover their bounding box.
    bool result() const { return _result; }

private:
    // Node `node` covers [lo, hi]; a leaf when hi - lo <= 1 (so a set whose y
    // values are all equal still ends).  The table holds 4 entries per
    // elementary interval, enough for any input size.
    void mkSTree(int lo, int hi, size_t node);
    void update(const JxYLine& e, size_t node);

    std::vector<int> _ys;
    std::vector<JxSTNode> _nodes;
    bool _result = true;
};

#endif
