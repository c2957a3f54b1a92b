// Times the table recogniser's detection (createAllTableAreas: cutting,
// frame search, groups, merging, areas, nesting) on two large pages:
// graph paper of 200 horizontal and 200 vertical rules 10 pt apart drawn
// cell by cell (about 80,000 segments in a few paths), and 3000 small boxes
// of four segments each, 4 pt apart, none joining another.
//
//     build/release/bench/TableAreasBench [rounds]
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "WzArray.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "StrokedRunBench.h"
#include "WzDocxTableParser.h"
#include "WzGarbager.h"
#include "WzPath.h"

namespace {

// Each cell draws its top and left side; the last row and column close the
// paper.  Four paths of 50 rows each.
WzArray* graphPaper()
{
    WzArray* runs = new WzArray();
    const int rules = 200;
    const float step = 10;
    for (int part = 0; part < 4; part++) {
        WzPath* path = new WzPath();
        for (int row = part * 50; row < (part + 1) * 50 && row < rules - 1; row++) {
            for (int col = 0; col < rules - 1; col++) {
                const float x = 20 + step * float(col), y = 20 + step * float(row);
                path->moveTo(x, y + step);
                path->lineTo(x, y);
                path->lineTo(x + step, y);
            }
        }
        runs->addObject(strokedRun(path, part));
        runs->objects[runs->count - 1]->release();
    }
    WzPath* closing = new WzPath();
    const float end = 20 + step * float(rules - 1);
    closing->moveTo(end, 20);
    closing->lineTo(end, end);
    closing->lineTo(20, end);
    runs->addObject(strokedRun(closing, 4));
    runs->objects[runs->count - 1]->release();
    return runs;
}

WzArray* smallBoxes()
{
    WzArray* runs = new WzArray();
    for (int i = 0; i < 3000; i++) {
        const float x = 10 + float(i % 60) * 24, y = 10 + float(i / 60) * 16;
        WzPath* path = new WzPath();
        path->moveTo(x, y);
        path->lineTo(x + 20, y);
        path->lineTo(x + 20, y + 12);
        path->lineTo(x, y + 12);
        path->close();
        runs->addObject(strokedRun(path, i));
        runs->objects[runs->count - 1]->release();
    }
    return runs;
}

void detect(WzArray* page, float width, float height, int* areaCount)
{
    WzDocxTableParser* parser = new WzDocxTableParser();
    parser->pageWidth = width;
    parser->pageHeight = height;
    parser->begainPage();
    for (int64_t i = 0; i < page->count; i++)
        parser->addRunPathIfNeed(static_cast<WzDocxRunPath*>(page->objects[i]));
    WzArray* areas = parser->createAllTableAreas();
    *areaCount = int(areas->count);
    areas->release();
    parser->clearTableLineInvalidRunPaths();
    parser->endPage();
    parser->release();
}

void timeIt(const char* name, int rounds, const std::function<WzArray*()>& make, float width, float height)
{
    double best = 1e9;
    int areas = 0;
    for (int r = 0; r < rounds; r++) {
        WzArray* page = make();
        auto start = std::chrono::steady_clock::now();
        detect(page, width, height, &areas);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        page->release();
        WzGarbager::SharedGarbager()->clean();
        if (ms < best)
            best = ms;
    }
    printf("%-40s %9.2f ms (best of %d, %d areas)\n", name, best, rounds, areas);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    timeIt("graph paper, 200 x 200 rules", rounds, graphPaper, 2100, 2100);
    timeIt("3000 small boxes", rounds, smallBoxes, 1500, 820);
    return 0;
}
