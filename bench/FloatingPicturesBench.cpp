// Times the floating-picture step of a page (which drawings stand in front
// of the text) on a page of 20000 path runs and 20000 glyph runs; the target
// is under 0.2 s a page in Release.
//
//     build/release/bench/FloatingPicturesBench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzGarbager.h"

namespace {

const int kPaths = 20000;
const int kGlyphs = 20000;  // at least kPaths

// Text in lines of glyph runs, with underlines, boxes, rules and a few
// backgrounds drawn between them.
WzDocxPage* busyPage(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(20, 580), y(20, 770), side(1, 40), unit(0, 1);
    WzDocxPage* page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
    int scanIndex = 0;
    for (int i = 0; i < kGlyphs; ++i) {
        WzDocxRunText* run = new WzDocxRunText();
        const int line = i / 100, column = i % 100;
        run->ctmInfo.frame = {{20.0f + 5.6f * column, 20.0f + 3.75f * line}, {5.0f, 3.5f}};
        run->pdfScanIndex = scanIndex++;
        page->runTextArray->addObject(run);
        run->release();
        if (i < kPaths) {  // a path after each glyph
            WzDocxRunPath* path = new WzDocxRunPath();
            WzDocxPathInfo* info = new WzDocxPathInfo();
            const bool background = unit(random) < 0.001f;
            info->displayX = background ? 0 : x(random);
            info->displayY = background ? 0 : y(random);
            info->displayWidth = background ? 612 : side(random);
            info->displayHeight = background ? 792 : side(random) / 8;
            path->setPictInfo(info);
            info->release();
            path->pdfScanIndex = scanIndex++;
            path->pictZIndex = page->nextPictZIndex++;
            page->pathArray->addObject(path);
            path->release();
        }
    }
    return page;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    double worst = 0;
    for (int round = 0; round < rounds; ++round) {
        WzDocxPage* page = busyPage(23u + (unsigned)round);
        const auto start = std::chrono::steady_clock::now();
        page->_insertFloatRunPicts();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds);
        page->release();
        WzGarbager::SharedGarbager()->clean();
    }
    std::printf("floating pictures, %d paths and %d glyph runs: worst %.3f s of %d rounds (target 0.2 s)\n", kPaths,
                kGlyphs, worst, rounds);
    return worst < 0.2 ? 0 : 1;
}
