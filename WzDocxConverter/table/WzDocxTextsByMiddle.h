// A table's text boxes ordered by the height of their middles, so that each
// band between two rows of grid points takes the texts of its own height
// alone instead of looking at every text of the table (rows x texts on a
// spreadsheet).
#ifndef WZ_DOCX_TEXTS_BY_MIDDLE_H
#define WZ_DOCX_TEXTS_BY_MIDDLE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "WzGeometry.h"

class WzDocxTextsByMiddle {
public:
    explicit WzDocxTextsByMiddle(std::vector<WzRect> rects) : _rects(std::move(rects))
    {
        for (size_t i = 0; i < _rects.size(); ++i) {
            const float middle = WzRectGetMidY(_rects[i]);
            if (!std::isnan(middle))  // lies in no band
                _byMiddle.push_back({middle, i});
        }
        std::stable_sort(_byMiddle.begin(), _byMiddle.end(),
                         [](const Entry& a, const Entry& b) { return a.middle < b.middle; });
    }

    // The indexes of the boxes whose middle lies strictly between `top` and
    // `bottom`, in ascending order: the texts a look at every box in turn
    // would take.
    std::vector<size_t> between(float top, float bottom) const
    {
        std::vector<size_t> found;
        if (!(bottom > top))
            return found;
        auto first = std::upper_bound(_byMiddle.begin(), _byMiddle.end(), top,
                                      [](float y, const Entry& e) { return y < e.middle; });
        auto end = std::lower_bound(first, _byMiddle.end(), bottom,
                                    [](const Entry& e, float y) { return e.middle < y; });
        for (auto it = first; it < end; ++it)
            found.push_back(it->index);
        std::sort(found.begin(), found.end());
        return found;
    }

    WzRect rect(size_t index) const { return _rects[index]; }

private:
    struct Entry {
        float middle;
        size_t index;
    };
    std::vector<WzRect> _rects;
    std::vector<Entry> _byMiddle;
};

#endif
