// Grid points of large ruled drawings: graph paper (200 x 200 rules, 40,000
// crossings), a staircase of 250 12-pt steps (one segment per rule, tens of
// thousands of completion points) and a 60 x 60 ruled grid.
#include <chrono>
#include <cstdio>
#include <vector>

#include "JxScanLine.h"

namespace {

JxLine rule(float x1, float y1, float x2, float y2)
{
    return JxLine::Make(1, x1, y1, 1, x2, y2);
}

std::vector<JxLine> ruledGrid(int n, float pitch)
{
    std::vector<JxLine> lines;
    for (int i = 0; i <= n; ++i) lines.push_back(rule(0, i * pitch, n * pitch, i * pitch));
    for (int i = 0; i <= n; ++i) lines.push_back(rule(i * pitch, 0, i * pitch, n * pitch));
    return lines;
}

std::vector<JxLine> staircase(int steps, float step)
{
    std::vector<JxLine> lines;
    for (int i = 0; i < steps; ++i) {
        float x = i * step, y = i * step;
        lines.push_back(rule(x, y, x + step, y));
        lines.push_back(rule(x + step, y, x + step, y + step));
    }
    return lines;
}

void run(const char* name, const std::vector<JxLine>& lines)
{
    auto begin = std::chrono::steady_clock::now();
    JxScanLine scan(lines, 15);
    scan.FindIntersection();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%-28s %6zu rules %7zu crossings %7zu points %9.1f ms\n", name, lines.size(),
                scan.GetInterPoints().size(), scan.GetAllPoint().size(), ms);
}

} // namespace

int main()
{
    run("graph paper 200 x 200", ruledGrid(199, 4.0f));
    run("staircase 250 x 12 pt", staircase(250, 12.0f));
    run("ruled grid 60 x 60", ruledGrid(60, 12.0f));
    return 0;
}
