/*
 * Keeps the page's text boxes twice, sorted by their middle in y and in x, so a test between two
 * parallel rules can binary-search the words whose middle falls between them and look only at
 * those.
 */
#include "WzDocxTableGapText.h"

#include <algorithm>
#include <cmath>

#include "WzDocxTableLine.h"

WzDocxTableGapText::WzDocxTableGapText(const std::vector<WzRect>& textBoxes)
{
    byY.reserve(textBoxes.size());
    for (const WzRect& r : textBoxes) {
        const double x0 = r.origin.x, y0 = r.origin.y;
        const double x1 = x0 + double(r.size.width), y1 = y0 + double(r.size.height);
        // NaN, infinite and empty boxes are dropped so that the middles stay comparable and the
        // sort stays strict.
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) || !(x1 > x0) ||
            !(y1 > y0))
            continue;
        byY.push_back({(y0 + y1) * 0.5, x0, y0, x1, y1});
    }
    byX = byY;
    for (Box& box : byX)
        box.middle = (box.x0 + box.x1) * 0.5;
    auto less = [](const Box& a, const Box& b) { return a.middle < b.middle; };
    std::stable_sort(byY.begin(), byY.end(), less);
    std::stable_sort(byX.begin(), byX.end(), less);
}

bool WzDocxTableGapText::separates(const WzDocxTableLine* a, const WzDocxTableLine* b, bool horizontal) const
{
    const WzRect ra = a->lineRect, rb = b->lineRect;
    // Across: from the nearer rule's far edge to the farther rule's near edge.
    const double a0 = horizontal ? ra.origin.y : ra.origin.x;
    const double a1 = a0 + double(horizontal ? ra.size.height : ra.size.width);
    const double b0 = horizontal ? rb.origin.y : rb.origin.x;
    const double b1 = b0 + double(horizontal ? rb.size.height : rb.size.width);
    // low is the nearer far edge and high the farther near edge: rects at y 10–11 and 14–15 give
    // low 11, high 14 and gap 3, while touching or overlapping rects give no gap.
    const double low = std::min(std::max(a0, a1), std::max(b0, b1));
    const double high = std::max(std::min(a0, a1), std::min(b0, b1));
    const double gap = high - low;
    if (!(gap > 0))
        return false;
    // Along: the stretch both rules cover.
    const double from = std::max(horizontal ? a->min_x() : a->min_y(), horizontal ? b->min_x() : b->min_y());
    const double to = std::min(horizontal ? a->max_x() : a->max_y(), horizontal ? b->max_x() : b->max_y());
    if (!(to > from))
        return false;
    const std::vector<Box>& boxes = horizontal ? byY : byX;
    // Only boxes with a middle strictly between low and high are tried. With a gap of 3, a word 5
    // high qualifies and one 7 high does not.
    auto first = std::upper_bound(boxes.begin(), boxes.end(), low,
                                  [](double value, const Box& box) { return value < box.middle; });
    for (auto it = first; it != boxes.end() && it->middle < high; ++it) {
        const double across = horizontal ? it->y1 - it->y0 : it->x1 - it->x0;
        const double along0 = horizontal ? it->x0 : it->y0;
        const double along1 = horizontal ? it->x1 : it->y1;
        if (across <= 2 * gap && along1 > from && along0 < to)
            return true;
    }
    return false;
}
