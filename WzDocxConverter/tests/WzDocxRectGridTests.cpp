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

// A random rectangle of a page: flipped ones among them.
WzRect randomRect(std::mt19937& random)
{
    std::uniform_real_distribution<float> position(0, 800), extent(-30, 60);
    return {{position(random), position(random)}, {extent(random), extent(random)}};
}

// `count` random rectangles of a page, some of them not finite or huge.
std::vector<WzRect> randomPage(std::mt19937& random, int count)
{
    std::vector<WzRect> rects;
    for (int i = 0; i < count; ++i) {
        WzRect r = randomRect(random);
        if (i % 97 == 5)
            r.size.width = std::numeric_limits<float>::infinity();
        if (i % 89 == 7)
            r.size.width = 5e5f;
        rects.push_back(r);
    }
    return rects;
}

// The literal procedure the grid stands in for: every entry tested against
// the query.  The grid's answer must hold all of these, ascending and once
// each, on random pages (entries added twice, flipped, huge and not finite
// among them).
TEST(WzDocxRectGrid, FindsEveryEntryTheAllPairsTestFinds)
{
    std::mt19937 random(44);
    for (int page = 0; page < 40; ++page) {
        const int count = 1 + page * 25;
        const std::vector<WzRect> rects = randomPage(random, count);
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
            WzRect query = randomRect(random);
            const float margin = q % 3 == 0 ? 0.0f : 1.0f;
            grid.query(query, margin, ids);
            EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
            EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
            for (const auto& entry : entries) {
                if (std::isfinite(entry.second.size.width) && entry.second.size.width < 1e5f &&
                    near(query, entry.second, margin)) {
                    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), entry.first))
                        << "page " << page << " query " << q << " entry " << entry.first;
                }
            }
        }
        // A query that is not finite returns every entry.
        grid.query({{0, 0}, {std::numeric_limits<float>::infinity(), 1}}, 0, ids);
        EXPECT_EQ(ids.size(), size_t(count));
    }
}

// The yes-or-no search answers as testing every entry query() returns
// would, whichever entries the test accepts (a few, none, or any), and
// tries no entry twice in one search.
TEST(WzDocxRectGrid, AnyNearAnswersAsTheQueriedListDoes)
{
    std::mt19937 random(4402);
    for (int page = 0; page < 30; ++page) {
        const int count = 1 + page * 30;
        const std::vector<WzRect> rects = randomPage(random, count);
        WzDocxRectGrid grid(rects);
        for (int i = 0; i < count; ++i) {
            grid.insert(i, rects[size_t(i)]);
            if (i % 13 == 2)
                grid.insert(i, {{rects[size_t(i)].origin.x - 50, rects[size_t(i)].origin.y}, {120, 5}});
        }
        std::vector<int> ids;
        for (int q = 0; q < 80; ++q) {
            WzRect query = randomRect(random);
            if (q == 79)
                query.size.height = std::numeric_limits<float>::quiet_NaN();
            const float margin = q % 2 == 0 ? 0.5f : 1.0f;
            const int modulus = 1 + q % 7;
            auto accepts = [&](int id) { return (id * 31 + q) % modulus == 0; };
            grid.query(query, margin, ids);
            const bool expected = std::any_of(ids.begin(), ids.end(), accepts);
            std::vector<int> tried;
            const bool answer = grid.anyNear(query, margin, [&](int id) {
                tried.push_back(id);
                return accepts(id);
            });
            EXPECT_EQ(answer, expected) << "page " << page << " query " << q;
            std::sort(tried.begin(), tried.end());
            EXPECT_EQ(std::adjacent_find(tried.begin(), tried.end()), tried.end());
            if (!expected) {
                EXPECT_EQ(tried, ids) << "a search that finds nothing tries every candidate";
            }
        }
    }
}

}  // namespace
