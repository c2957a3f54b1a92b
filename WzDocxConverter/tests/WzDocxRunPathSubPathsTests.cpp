// A run of many sub-paths (a spreadsheet's fills or rules drawn as one
// path) answers each cell and each edge from an index of its sub-paths by
// position.  The answers must be those of the scan of every sub-path, which
// stays here as the reference, on random sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "PathRunTestSupport.h"
#include "WzArray.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxTableParser.h"
#include "WzDocxUtilities.h"
#include "WzPath.h"

using namespace pathtest;

namespace {

const WzDocx_Color kWhiteBackground = {255, 255, 255, 255};

// The summed overlap of `rect` with the box of every sub-path, each box
// worked out afresh.
float referenceArea(WzDocxRunPath* run, WzRect rect)
{
    if (!run->runWzPath || run->runWzPath->count == 0)
        return 0.0f;
    auto overlapArea = [rect](WzRect box) {
        WzRect i = WzRectIntersection(rect, box);
        return i.size.width > 1.0f && i.size.height > 1.0f ? i.size.width * i.size.height : 0.0f;
    };
    WzArray* subs = run->runWzPath->getSubCGPaths();
    float area = 0.0f;
    if (subs->count == 0)
        area = overlapArea(WzPath(run->runWzPath).boundingBox());
    for (int64_t i = 0; i < subs->count; i++)
        area += overlapArea(static_cast<WzPath*>(subs->objects[i])->boundingBox());
    subs->release();
    return area;
}

// The border style of a run along p1-p2: the record's, or single when any
// upright line-like sub-path runs more than 12 along the edge.
int referenceStyle(WzDocxRunPath* run, WzPoint p1, WzPoint p2)
{
    int style = WzDocxPathInfo::BorderStyleForPathInfo(run->pictInfo, kWhiteBackground);
    WzArray* subs = run->runWzPath->getSubCGPaths();
    if (style < WzDocx_Border_Single && subs->count >= 2) {
        const bool stroked = run->pictInfo && run->pictInfo->stroked;
        const float half = run->pictInfo ? run->pictInfo->strokeweight * 0.5f : 0.0f;
        for (int64_t i = 0; i < subs->count; i++) {
            WzRect r = static_cast<WzPath*>(subs->objects[i])->boundingBox();
            if (stroked && r.size.width < 0.01f) {
                r.origin.x -= half;
                r.size.width += 2 * half;
            }
            if (stroked && r.size.height < 0.01f) {
                r.origin.y -= half;
                r.size.height += 2 * half;
            }
            if ((r.size.width < 4.0f) != (r.size.height < 4.0f) &&
                WzDocxTableParser::LineStartPoint(r.origin, {r.origin.x, r.origin.y + r.size.height}, p1, p2) > 12.0f) {
                style = WzDocx_Border_Single;
                break;
            }
        }
    }
    subs->release();
    return style;
}

struct Sheet {
    std::vector<float> xs, ys;  // column and row edges
    WzRect cell(size_t row, size_t column) const
    {
        return {{xs[column], ys[row]}, {xs[column + 1] - xs[column], ys[row + 1] - ys[row]}};
    }
};

Sheet randomSheet(std::mt19937& random)
{
    Sheet sheet;
    std::uniform_real_distribution<float> width(4, 80), height(3, 30);
    const size_t columns = 1 + random() % 12, rows = 1 + random() % 40;
    sheet.xs.push_back(std::uniform_real_distribution<float>(0, 100)(random));
    for (size_t i = 0; i < columns; i++)
        sheet.xs.push_back(sheet.xs.back() + width(random));
    sheet.ys.push_back(std::uniform_real_distribution<float>(0, 100)(random));
    for (size_t i = 0; i < rows; i++)
        sheet.ys.push_back(sheet.ys.back() + height(random));
    return sheet;
}

// One path of pieces of the sheet: cell fills (whole or inset), thin bars
// and bare strokes along its edges, a few pieces far away or at coordinates
// no grid can hold.
WzPath* randomPieces(std::mt19937& random, const Sheet& sheet)
{
    WzPath* path = new WzPath();
    const size_t pieces = 2 + random() % 120;
    std::uniform_real_distribution<float> jitter(-2, 2), across(-17, 17);
    for (size_t n = 0; n < pieces; n++) {
        const size_t row = random() % (sheet.ys.size() - 1), column = random() % (sheet.xs.size() - 1);
        WzRect c = sheet.cell(row, column);
        switch (random() % 8) {
        case 0: case 1:
            path->addRect(c);
            path->close();
            break;
        case 2:
            path->addRect(WzRectInset(c, c.size.width / 4, c.size.height / 4));
            break;
        case 3:  // a bar along the left edge
            path->addRect({{c.origin.x + jitter(random), c.origin.y}, {0.5f + float(random() % 4), c.size.height}});
            break;
        case 4:  // a bar along the top edge
            path->addRect({{c.origin.x, c.origin.y + jitter(random)}, {c.size.width, 0.5f + float(random() % 4)}});
            break;
        case 5:  // a bare stroke down the left edge, or up to 17 beside it
            if (random() % 2) {
                path->moveTo(c.origin.x + jitter(random), c.origin.y);
                path->lineTo(c.origin.x, WzRectGetMaxY(c));
            } else {
                const float x = c.origin.x + across(random);
                path->moveTo(x, c.origin.y);
                path->lineTo(x, WzRectGetMaxY(c));
            }
            break;
        case 6:  // a bare stroke along the top edge
            path->moveTo(c.origin.x, c.origin.y);
            path->lineTo(WzRectGetMaxX(c), c.origin.y + jitter(random));
            break;
        default:
            if (random() % 4 == 0) {
                const float odd[] = {std::numeric_limits<float>::infinity(), std::nanf(""), 2e5f, -3e7f};
                path->moveTo(odd[random() % 4], c.origin.y);
                path->lineTo(c.origin.x, c.origin.y + 30);
            } else {
                path->moveTo(c.origin.x + 400, c.origin.y - 300);
                path->lineTo(c.origin.x + 400, c.origin.y + 40);
            }
        }
    }
    return path;
}

WzDocxRunPath* runOf(WzPath* path, bool stroked, float weight)
{
    WzDocxRunPath* run = stroked ? newRun({{0, 0}, {1, 1}}, stroke(weight, 0xFFFFFF)) : newRect({{0, 0}, {1, 1}}, fill(0xFFFFFF));
    run->setRunWzPath(path);
    // The record spans the sheet, as a page's record of such a path does.
    run->pictInfo->displayWidth = run->boundingBox.size.width;
    run->pictInfo->displayHeight = run->boundingBox.size.height;
    return run;
}

TEST(WzDocxRunPathSubPaths, CellAreasAndEdgeStylesAreThoseOfTheScanOfEverySubPath)
{
    std::mt19937 random(7474);
    int areas = 0, singles = 0, edges = 0;
    for (int round = 0; round < 150; round++) {
        const Sheet sheet = randomSheet(random);
        WzPath* path = randomPieces(random, sheet);
        const bool stroked = random() % 2 == 0;
        const float weights[] = {0.5f, 3.0f, 41.0f};
        WzDocxRunPath* run = runOf(path, stroked, weights[random() % 3]);
        path->release();
        const std::string what = "round " + std::to_string(round);
        for (size_t row = 0; row + 1 < sheet.ys.size(); row++) {
            for (size_t column = 0; column + 1 < sheet.xs.size(); column++) {
                const WzRect c = sheet.cell(row, column);
                const float area = run->areaIntersectionRect(c);
                EXPECT_EQ(area, referenceArea(run, c)) << what;
                areas += area > 0;
                const WzPoint corners[4] = {c.origin, {WzRectGetMaxX(c), c.origin.y},
                                            {WzRectGetMaxX(c), WzRectGetMaxY(c)}, {c.origin.x, WzRectGetMaxY(c)}};
                for (int k = 0; k < 4; k++) {
                    const WzPoint p1 = corners[k], p2 = corners[(k + 1) % 4];
                    const int style = WzDocxRunPath::RunPath(run, p1, p2, kWhiteBackground);
                    EXPECT_EQ(style, referenceStyle(run, p1, p2)) << what << " edge " << k;
                    singles += style == WzDocx_Border_Single;
                    edges++;
                }
            }
        }
        // Rectangles and edges that meet the sheet only in part, or not.
        std::uniform_real_distribution<float> anywhere(-50, 900);
        for (int q = 0; q < 20; q++) {
            const WzRect r = {{anywhere(random), anywhere(random)}, {anywhere(random) / 4, anywhere(random) / 4}};
            EXPECT_EQ(run->areaIntersectionRect(r), referenceArea(run, r)) << what;
            const WzPoint p1 = {anywhere(random), anywhere(random)};
            const WzPoint p2 = q % 2 ? WzPoint{p1.x, anywhere(random)} : WzPoint{anywhere(random), p1.y};
            EXPECT_EQ(WzDocxRunPath::RunPath(run, p1, p2, kWhiteBackground), referenceStyle(run, p1, p2)) << what;
        }
        run->release();
    }
    // The sheets exercise both answers.
    EXPECT_GT(areas, 1000);
    EXPECT_GT(singles, 500);
    EXPECT_GT(edges - singles, 500);
}

// A run given a new path answers from the new path's sub-paths.
TEST(WzDocxRunPathSubPaths, ANewPathIsIndexedAfresh)
{
    WzPath* first = new WzPath();
    for (int i = 0; i < 40; i++)
        first->addRect({{float(i) * 10, 0}, {10, 10}});
    WzDocxRunPath* run = runOf(first, false, 1);
    EXPECT_FLOAT_EQ(run->areaIntersectionRect({{0, 0}, {400, 10}}), 4000.0f);
    EXPECT_TRUE(run->isUprightRectangles());
    WzPath* second = new WzPath();
    for (int i = 0; i < 40; i++)
        second->addRect({{0, float(i) * 10}, {10, 10}});
    second->moveTo(0, 0);
    second->curveTo(5, 5, 10, 0, 20, 20);
    run->setRunWzPath(second);
    // One square of the column and the curve's box (20 by 20) meet the row.
    EXPECT_FLOAT_EQ(run->areaIntersectionRect({{0, 0}, {400, 10}}), 300.0f);
    EXPECT_FLOAT_EQ(run->areaIntersectionRect({{0, 0}, {10, 400}}), 4200.0f);
    EXPECT_FALSE(run->isUprightRectangles());
    first->release();
    second->release();
    run->release();
}

}  // namespace
