// Times the path-run steps of page layout on pages of 3000 paths: the path
// filter (small shapes, background, invisible duplicates, thin shapes to
// lines, line merge, rectangle merge) and the table step's filters
// (stand-alone rectangles, small boxes, annotation paths).
//
//     build/release/bench/PathRunsBench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "PathRunTestSupport.h"
#include "WzDocxRunPath.h"
#include "WzGarbager.h"

using namespace pathtest;

namespace {

const int kPaths = 3000;

// A form-like page: ruled table lines drawn as dashes and pieces, boxes,
// cell fills, white patches, text underlines and a page background.
WzArray* formPage(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(20, 580), y(20, 820), piece(2, 40), side(1, 60);
    std::uniform_int_distribution<int> kind(0, 9), row(0, 80), column(0, 40), colour(0, 3);
    const int colours[] = {0x000000, 0xFFFFFF, 0xDDDDDD, 0x0000AA};
    WzArray* runs = new WzArray();
    WzDocxRunPath* background = newRect({{0, 0}, {600, 840}}, fill(0xFFFFFF), 0);
    runs->addObject(background);
    background->release();
    for (int i = 1; i < kPaths; i++) {
        int k = kind(random);
        WzDocxRunPath* run;
        if (k < 4) {  // a piece of a horizontal rule
            float at = 10.0f * float(row(random)), start = x(random);
            run = newRun({{start, at}, {start + piece(random), at}}, stroke(0.5f), i);
        } else if (k < 6) {  // a piece of a vertical rule
            float at = 15.0f * float(column(random)), start = y(random);
            run = newRun({{at, start}, {at, start + piece(random)}}, stroke(0.5f), i);
        } else if (k < 8) {  // a filled cell or box
            run = newRect({{x(random), y(random)}, {side(random), side(random)}}, fill(colours[colour(random)]), i);
        } else if (k == 8) {  // a thin filled bar
            run = newRect({{x(random), y(random)}, {side(random), 0.8f}}, fill(), i);
        } else {  // an outlined box
            run = newRect({{x(random), y(random)}, {side(random), side(random)}}, stroke(1), i);
        }
        runs->addObject(run);
        run->release();
    }
    return runs;
}

// The steps page layout runs over a page's path runs.
void layoutSteps(WzArray* page)
{
    WzArray* runs = new WzArray(page);
    WzArray* small = WzDocxRunPath::FindSmallShapes(runs, {1, 1});
    runs->removeObjectsInArray(small);
    small->release();
    WzDocxRunPath* background = WzDocxRunPath::FindBigRectangeRunPath(runs);
    WzArray* others = new WzArray(runs);
    if (background)
        others->removeObject(background);
    WzArray* duplicates = WzDocxRunPath::FindDuplicateRunPath(background, others);
    if (duplicates) {
        runs->removeObjectsInArray(duplicates);
        duplicates->release();
    }
    others->release();
    if (background)
        background->release();
    WzDocxRun::UpdateRunArrayPDFScanIndex(runs);

    WzArray* lines = WzDocxRunPath::ConvertRect2LineIfNeed(runs);
    runs->release();
    WzArray* merged = WzDocxRunPath::MergeOverlapLinesIfNeed(lines);
    lines->release();
    WzDocxRun::UpdateRunArrayPDFScanIndex(merged);
    WzArray* rects = WzDocxRunPath::MergeOverlapRectangesIfNeed(merged);
    merged->release();
    WzDocxRun::UpdateRunArrayPDFScanIndex(rects);

    WzArray* table = new WzArray(rects);
    for (auto find : {WzDocxRunPath::FindAloneRects, WzDocxRunPath::FindSmallRects, WzDocxRunPath::FindAnnotionlPaths}) {
        WzArray* picked = find(table);
        table->removeObjectsInArray(picked);
        picked->release();
    }
    table->release();
    rects->release();
}

// A worst case for the merges: 3000 dashes of one colour along ten rules.
WzArray* dashedRules()
{
    WzArray* runs = new WzArray();
    for (int i = 0; i < kPaths; i++) {
        float at = 50.0f * float(i % 10), start = 2.0f * float(i / 10);
        WzDocxRunPath* run = newRun({{start, at}, {start + 1.5f, at}}, stroke(1), i);
        runs->addObject(run);
        run->release();
    }
    return runs;
}

// A worst case for the rectangle merge: 3000 filled squares of one colour
// apart from one another, so every pass compares each with every other.
WzArray* apartSquares()
{
    WzArray* runs = new WzArray();
    for (int i = 0; i < kPaths; i++) {
        WzDocxRunPath* run = newRect({{float(i % 60) * 10.0f, float(i / 60) * 16.0f}, {6, 6}}, fill(), i);
        runs->addObject(run);
        run->release();
    }
    return runs;
}

double timeIt(const char* name, int rounds, const std::function<WzArray*()>& make,
              const std::function<void(WzArray*)>& step)
{
    double best = 1e9;
    for (int r = 0; r < rounds; r++) {
        WzArray* page = make();
        auto start = std::chrono::steady_clock::now();
        step(page);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        page->release();
        WzGarbager::SharedGarbager()->clean();
        if (ms < best)
            best = ms;
    }
    printf("%-46s %9.2f ms (best of %d)\n", name, best, rounds);
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 5;
    if (rounds < 1)
        rounds = 1;
    unsigned seed = 1;
    timeIt("form page, all path steps (3000 paths)", rounds, [&] { return formPage(seed++); }, layoutSteps);
    timeIt("dashed rules, line merge (3000 dashes)", rounds, dashedRules, [](WzArray* page) {
        WzArray* merged = WzDocxRunPath::MergeOverlapLinesIfNeed(page);
        merged->release();
    });
    timeIt("apart squares, rectangle merge (3000)", rounds, apartSquares, [](WzArray* page) {
        WzArray* merged = WzDocxRunPath::MergeOverlapRectangesIfNeed(page);
        merged->release();
    });
    timeIt("apart squares, all path steps (3000)", rounds, apartSquares, layoutSteps);
    return 0;
}
