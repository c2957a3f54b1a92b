// The intersection sweep alone, and the gate of a table area (grid points,
// the rules through each point, point rows), on large ruled drawings: graph paper (200 x 200 rules 10 pt apart, 40,000
// crossings), a staircase of 250 12-pt steps (one path per segment) and a
// 60 x 60 ruled grid.
#include <chrono>
#include <cstdio>

#include <vector>

#include "JxScanLine.h"
#include "WzArray.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableLine.h"

namespace {

// A path run stroked 0.5 pt wide, owned by the caller.
WzDocxRunPath* newStrokedPath()
{
    WzDocxRunPath* path = new WzDocxRunPath();
    WzDocxPathInfo* info = new WzDocxPathInfo();
    info->stroked = true;
    info->strokeweight = 0.5f;
    path->setPictInfo(info);
    info->release();
    return path;
}

void addRule(WzArray* lines, WzDocxRunPath* path, WzPoint a, WzPoint b)
{
    WzDocxTableLine* line = new WzDocxTableLine(a, b, path);
    lines->addObject(line);
    line->release();
}

// Builds n + 1 horizontal and n + 1 vertical rules, all from 0 to n * pitch and all drawn by the
// one shared path; for example, ruledGrid(199, 10) gives 200 + 200 = 400 rules over 1990 pt that
// cross at 200 * 200 = 40,000 points.
WzArray* ruledGrid(int n, float pitch)
{
    WzArray* lines = new WzArray();
    WzDocxRunPath* path = newStrokedPath();
    for (int i = 0; i <= n; ++i) addRule(lines, path, {0, i * pitch}, {n * pitch, i * pitch});
    for (int i = 0; i <= n; ++i) addRule(lines, path, {i * pitch, 0}, {i * pitch, n * pitch});
    path->release();
    return lines;
}

// Each step adds a horizontal rule, then a vertical one, each on its own path; step i's vertical
// rule ends where step i + 1's horizontal rule starts, so 250 steps of 12 pt give 500 rules ending
// at (3000, 3000).
WzArray* staircase(int steps, float step)
{
    WzArray* lines = new WzArray();
    for (int i = 0; i < steps; ++i) {
        float x = i * step, y = i * step;
        WzDocxRunPath* first = newStrokedPath();
        WzDocxRunPath* second = newStrokedPath();
        addRule(lines, first, {x, y}, {x + step, y});
        addRule(lines, second, {x + step, y}, {x + step, y + step});
        first->release();
        second->release();
    }
    return lines;
}

// Only building the scan and finding intersections is timed; converting the table lines to
// segments happens before the clock starts.
double sweepMilliseconds(WzArray* lines, size_t* crossings)
{
    std::vector<JxLine> segments;
    for (int64_t i = 0; i < lines->count; ++i) {
        WzDocxTableLine* line = static_cast<WzDocxTableLine*>(lines->objects[i]);
        segments.push_back(JxLine::Make(1, line->startPoint.x, line->startPoint.y, 1, line->endPoint.x,
                                        line->endPoint.y));
    }
    auto begin = std::chrono::steady_clock::now();
    JxScanLine scan(segments, 15);
    scan.FindIntersection();
    *crossings = scan.GetInterPoints().size();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Takes over the caller's reference to `lines` and releases it at the end; the sweep and the gate
// (area construction plus isValidTableArea) are timed separately.
void run(const char* name, WzArray* lines)
{
    size_t crossings = 0;
    double sweep = sweepMilliseconds(lines, &crossings);
    auto begin = std::chrono::steady_clock::now();
    WzDocxTableArea* area = new WzDocxTableArea(lines);
    bool valid = area->isValidTableArea();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    // Point arrays that are null are printed as 0 points or rows.
    std::printf("%-24s %4lld rules %6zu crossings, sweep %6.1f ms; gate: %6lld points %4lld rows %-8s %6.1f ms\n",
                name, (long long)lines->count, crossings, sweep,
                (long long)(area->tablePointArray ? area->tablePointArray->count : 0),
                (long long)(area->tablePointRows ? area->tablePointRows->count : 0), valid ? "table" : "rejected",
                ms);
    area->release();
    lines->release();
}

} // namespace

int main()
{
    // 199 cells at a 10 pt pitch give the 200 x 200 rules of the graph paper.
    run("graph paper 200 x 200", ruledGrid(199, 10.0f));
    run("staircase 250 x 12 pt", staircase(250, 12.0f));
    run("ruled grid 60 x 60", ruledGrid(60, 12.0f));
    return 0;
}
