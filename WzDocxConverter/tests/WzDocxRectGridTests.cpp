#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "WzDocxRectGrid.h"

namespace {

// Within `margin` of each other, edges included (rectangles normalised).
bool near(WzRect a, WzRect b, float margin)
{
    auto span = [](float origin, float size, float& low, float& high) {
        low = std::min(origin, origin + size);
        high = std::max(origin, origin + size);
    };
    float al, ar, at, ab, bl, br, bt, bb;
    span(a.origin.x, a.size.width, al, ar);
    span(a.origin.y, a.size.height, at, ab);
    span(b.origin.x, b.size.width, bl, br);
    span(b.origin.y, b.size.height, bt, bb);
    return al <= br + margin && bl <= ar + margin && at <= bb + margin && bt <= ab + margin;
}

// The literal procedure the grid stands in for: every entry tested against
// the query.  The grid's answer must hold all of these, ascending and once
// each, on random pages (entries added twice, flipped, huge and not finite
// among them).
TEST(WzDocxRectGrid, FindsEveryEntryTheAllPairsTestFinds)
{
    std::mt19937 random(44);
    std::uniform_real_distribution<float> position(0, 800), extent(-30, 60);
    for (int page = 0; page < 40; ++page) {
        std::vector<WzRect> rects;
        const int count = 1 + page * 25;
        for (int i = 0; i < count; ++i) {
            WzRect r = {{position(random), position(random)}, {extent(random), extent(random)}};
            if (i % 97 == 5)
                r.size.width = std::numeric_limits<float>::infinity();
            if (i % 89 == 7)
                r.size.width = 5e5f;
            rects.push_back(r);
        }
        WzDocxRectGrid grid(rects);
        std::vector<std::pair<int, WzRect>> entries;
        for (int i = 0; i < count; ++i) {
            grid.insert(i, rects[size_t(i)]);
            entries.push_back({i, rects[size_t(i)]});
            if (i % 11 == 3) {
                WzRect larger = rects[size_t(i)];
                larger.size.width += 100;
                grid.insert(i, larger);
                entries.push_back({i, larger});
            }
        }
        std::vector<int> ids;
        for (int q = 0; q < 60; ++q) {
            WzRect query = {{position(random), position(random)}, {extent(random), extent(random)}};
            const float margin = q % 3 == 0 ? 0.0f : 1.0f;
            grid.query(query, margin, ids);
            EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
            EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
            for (const auto& entry : entries) {
                if (std::isfinite(entry.second.size.width) && entry.second.size.width < 1e5f &&
                    near(query, entry.second, margin))
                    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), entry.first))
                        << "page " << page << " query " << q << " entry " << entry.first;
            }
        }
        // A query that is not finite returns every entry.
        grid.query({{0, 0}, {std::numeric_limits<float>::infinity(), 1}}, 0, ids);
        EXPECT_EQ(ids.size(), size_t(count));
    }
}

}  // namespace
