// Times the page stages that match drawings with text: path filtering,
// underline and strike-through, highlight and hidden text, on a page of
// 10,000 one-glyph runs with 2,000 and with 20,000 path runs (lines under
// and through words, boxes round them, rules and frames elsewhere) and a few
// pictures; targets 100 ms and 200 ms a page in Release.  Also times the
// grouping of 500 abutting picture tiles drawn one after another (target
// 20 ms; no drawing).
//
//     build/release/bench/PageDecorationsBench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "PageStageTestSupport.h"
#include "WzGarbager.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kGlyphs = 10000;

WzDocxPage* busyPage(unsigned seed, int paths)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    WzDocxPage* page = pagetest::newPage(612, 1400);
    int index = 0;
    for (int i = 0; i < kGlyphs; ++i) {
        const int line = i / 100, column = i % 100;
        const float x = 10.0f + 5.8f * column, base = 20.0f + 13.5f * line;
        pagetest::addText(page, {"a", x, x + 5.5f, base, index++, i, 10, 10});
    }
    for (int i = 0; i < paths; ++i) {
        const int line = int(unit(random) * 100), column = int(unit(random) * 90);
        const float x = 10.0f + 5.8f * column, base = 20.0f + 13.5f * line;
        const float kind = unit(random);
        if (kind < 0.4f) {  // under or through a few glyphs
            const float y = unit(random) < 0.5f ? base + 2.5f : base - 3;
            pagetest::addLine(page, x, x + 5.8f * (1 + int(unit(random) * 8)), y, 0.5f, 0, index++);
        } else if (kind < 0.7f) {  // a box round a few glyphs
            pagetest::addPath(page, pathtest::newRect({{x, base - 9}, {5.8f * (1 + int(unit(random) * 8)), 12}},
                                                      pathtest::fill(0xFFFF00), index++));
        } else if (kind < 0.85f) {  // a rule
            pagetest::addPath(page, pathtest::newRun({{x, base + 4}, {x, base + 60}}, pathtest::stroke(1), index++));
        } else {  // a framed box
            pathtest::Paint paint = pathtest::fill(0xEEEEEE);
            paint.stroked = true;
            pagetest::addPath(page, pathtest::newRect({{x, base}, {40, 30}}, paint, index++));
        }
    }
    for (int i = 0; i < 20; ++i) {
        const float x = 20.0f + 25 * i, y = 30.0f + 60 * i;
        pagetest::addImage(page, pagetest::newImage({{x, y}, {80, 50}}, int(unit(random) * index)));
    }
    return page;
}

double stagesSeconds(int paths, int rounds)
{
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        WzDocxPage* page = busyPage(unsigned(r + 1), paths);
        const auto start = Clock::now();
        page->filterAllRunPathArray();
        page->convertPathsForUnderLineIfNeed();
        page->convertPathsForHighLightIfNeed();
        page->filterAllRunTextArray();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        page->release();
        WzGarbager::SharedGarbager()->clean();
    }
    return best;
}

double tilesSeconds(int rounds)
{
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        WzDocxPage* page = pagetest::newPage();
        WzArray* tiles = new WzArray();
        for (int i = 0; i < 500; ++i) {
            WzRect frame = {{float(i % 25) * 20, float(i / 25) * 20}, {20, 20}};
            WzDocxRunImage* tile = pagetest::newImage(frame, i);
            tiles->addObject(tile);
            tile->release();
        }
        const auto start = Clock::now();
        WzArray* groups = page->findIntersectImagesGroups(tiles);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        if (groups->count != 1) std::printf("tiles: %lld groups\n", (long long)groups->count);
        groups->release();
        tiles->release();
        page->release();
        WzGarbager::SharedGarbager()->clean();
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("10000 glyphs, 2000 paths, stages 5-7 and 10: %.1f ms (target 100)\n", 1e3 * stagesSeconds(2000, rounds));
    std::printf("10000 glyphs, 20000 paths, stages 5-7 and 10: %.1f ms (target 200)\n",
                1e3 * stagesSeconds(20000, rounds));
    std::printf("500 abutting tiles grouped: %.2f ms (target 20)\n", 1e3 * tilesSeconds(rounds));
    return 0;
}
