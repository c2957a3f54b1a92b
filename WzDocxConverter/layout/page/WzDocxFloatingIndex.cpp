#include "WzDocxFloatingIndex.h"

#include <cstddef>

namespace {

// Rectangles that meet share at least a point, give or take the rounding of
// the float sums in the containment test; the grid adds its own slack.
constexpr float kMargin = 0.5f;

}  // namespace

bool WzDocxFloatingIndex::Meet(WzRect a, WzRect b)
{
    return WzRectMeetsRect(a, b);
}

std::vector<WzRect> WzDocxFloatingIndex::_RectsOf(const std::vector<WzDocxFloatingBox>& boxes)
{
    std::vector<WzRect> rects;
    rects.reserve(boxes.size());
    for (const WzDocxFloatingBox& box : boxes)
        rects.push_back(box.rect);
    return rects;
}

WzDocxFloatingIndex::WzDocxFloatingIndex(const std::vector<WzDocxFloatingBox>& boxes)
    : boxes_(boxes), grid_(_RectsOf(boxes))
{
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        grid_.insert((int)i, boxes_[i].rect);
}

bool WzDocxFloatingIndex::hasBoxMeeting(WzRect rect, int minScanIndex)
{
    if (boxes_.empty())
        return false;
    return grid_.anyNear(rect, kMargin, [&](int id) {
        const WzDocxFloatingBox& box = boxes_[(std::size_t)id];
        return box.scanIndex >= minScanIndex && Meet(rect, box.rect);
    });
}
