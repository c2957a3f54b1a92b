// Table recognition on pages of ruled drawings, one path run per rule: the
// intersection sweep over the rules alone, then the page side of table
// recognition (convertPath2TableIfNeed: areas, grid points, rows, gate): graph paper (200 x 200 rules 10 pt
// apart, 40,000 crossings), a staircase of 250 12-pt steps and a 60 x 60
// ruled grid.
#include <chrono>
#include <cstdio>
#include <vector>

#include "JxScanLine.h"
#include "PathRunTestSupport.h"
#include "WzDocxPage.h"

namespace {

std::vector<JxLine> rules;

void addRule(WzDocxPage* page, WzPoint a, WzPoint b)
{
    rules.push_back(JxLine::Make(1, a.x, a.y, 1, b.x, b.y));
    WzDocxRunPath* run = pathtest::newRun({a, b}, pathtest::stroke(0.5f), int(page->pathArray->count));
    page->pathArray->addObject(run);
    run->release();
}

WzDocxPage* ruledGrid(int n, float pitch)
{
    WzDocxPage* page = new WzDocxPage({2200, 2200}, WzTransformIdentity, 1, 1, true, true);
    for (int i = 0; i <= n; ++i) addRule(page, {50, 50 + i * pitch}, {50 + n * pitch, 50 + i * pitch});
    for (int i = 0; i <= n; ++i) addRule(page, {50 + i * pitch, 50}, {50 + i * pitch, 50 + n * pitch});
    return page;
}

WzDocxPage* staircase(int steps, float step)
{
    WzDocxPage* page = new WzDocxPage({3200, 3200}, WzTransformIdentity, 1, 1, true, true);
    for (int i = 0; i < steps; ++i) {
        float x = 50 + i * step, y = 50 + i * step;
        addRule(page, {x, y}, {x + step, y});
        addRule(page, {x + step, y}, {x + step, y + step});
    }
    return page;
}

double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void run(const char* name, WzDocxPage* page)
{
    long long paths = (long long)page->pathArray->count;
    auto begin = std::chrono::steady_clock::now();
    JxScanLine scan(rules, 15);
    scan.FindIntersection();
    double sweep = millisecondsSince(begin);
    size_t crossings = scan.GetInterPoints().size();
    rules.clear();
    begin = std::chrono::steady_clock::now();
    page->convertPath2TableIfNeed();
    double ms = millisecondsSince(begin);
    std::printf("%-24s %4lld rules: sweep %6zu crossings %6.1f ms; page step -> %4lld drawings %6.1f ms\n",
                name, paths, crossings, sweep, (long long)page->pathArray->count, ms);
    page->release();
}

} // namespace

int main()
{
    run("graph paper 200 x 200", ruledGrid(199, 10.0f));
    run("staircase 250 x 12 pt", staircase(250, 12.0f));
    run("ruled grid 60 x 60", ruledGrid(60, 12.0f));
    return 0;
}
