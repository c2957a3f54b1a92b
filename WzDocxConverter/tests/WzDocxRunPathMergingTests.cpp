#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "PathRunExpect.h"
#include "PathRunTestSupport.h"
#include "WzDocxRunPath.h"
#include "WzDocxUtilities.h"

using namespace pathtest;

namespace {

TEST(WzDocxRunPathMerging, ThinShapesBecomeLines)
{
    WzDocxRunPath* bar = newRect({{10, 10}, {3, 50}}, fill(0x112233));     // type 6
    WzDocxRunPath* stub = newRect({{10, 10}, {3, 10}}, fill());            // 10 is not above 10.02
    WzDocxRunPath* sliver = newRun({{0, 0}, {0.8f, 0}, {0.8f, 30}, {0.4f, 30}, {0, 15}, {0, 5}, {0, 0}}, fill());
    WzDocxRunPath* shape = newRun({{0, 0}, {1.2f, 0}, {1.2f, 30}, {0.4f, 30}, {0, 15}, {0, 5}, {0, 0}}, fill());
    ASSERT_EQ(sliver->runLineType, WzDocxRunLine_Other);
    WzArray* runs = arrayOf({bar, stub, sliver, shape});
    WzArray* result = WzDocxRunPath::ConvertRect2LineIfNeed(runs);
    ASSERT_EQ(result->count, 4);
    EXPECT_EQ(at(result, 0), bar);
    EXPECT_EQ(bar->runLineType, WzDocxRunLine_Vertical);
    EXPECT_TRUE(bar->pictInfo->stroked);
    EXPECT_FALSE(bar->pictInfo->filled);
    EXPECT_GE(bar->pictInfo->strokeweight, 3.0f);
    EXPECT_STREQ(bar->pictInfo->strokecolorString(true), "#112233");
    EXPECT_FLOAT_EQ(bar->runWzPath->elements[0].points[0].x, 11.5f);
    EXPECT_FLOAT_EQ(bar->runWzPath->elements[1].points[0].y, 60.0f);
    EXPECT_EQ(stub->runLineType, WzDocxRunLine_Rect);
    EXPECT_EQ(sliver->runLineType, WzDocxRunLine_Vertical);
    EXPECT_EQ(shape->runLineType, WzDocxRunLine_Other);
    result->release();
    runs->release();
}

// A thin shape becomes a line as thick as the page paints it: a filled one
// whatever pen the page last set (a maths font's bar piece of 0.43 points,
// filled after a 4.36-point stroke, came out a 4.36-point rule), an outlined
// one its width and its pen together.
TEST(WzDocxRunPathMerging, AThinShapeBecomesALineAsThickAsItIs)
{
    struct Case {
        const char* name;
        pathtest::Paint paint;
        float width;
        float weight;
    };
    pathtest::Paint filledAfterAStroke = fill();
    filledAfterAStroke.weight = 4.36f;
    pathtest::Paint outlined = stroke(0.5f);
    outlined.filled = true;
    const Case cases[] = {
        {"filled, the page's pen at 4.36", filledAfterAStroke, 0.43f, 0.43f},
        {"filled, the page's pen at 1", fill(), 0.8f, 0.8f},
        {"outlined with a pen of 0.5", outlined, 0.3f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bar with rounded ends: not a rectangle.
        const float w = c.width;
        WzDocxRunPath* bar = newRun({{0, 1}, {0, 30}, {w / 2, 31}, {w, 30}, {w, 1}, {w / 2, 0}, {0, 1}}, c.paint);
        ASSERT_EQ(bar->runLineType, WzDocxRunLine_Other);
        WzArray* runs = arrayOf({bar});
        WzArray* result = WzDocxRunPath::ConvertRect2LineIfNeed(runs);
        ASSERT_EQ(result->count, 1);
        EXPECT_EQ(bar->runLineType, WzDocxRunLine_Vertical);
        EXPECT_FLOAT_EQ(bar->pictInfo->strokeweight, c.weight);
        result->release();
        runs->release();
    }
}

// The tiles of an association plot, filled and outlined, some of them flat:
// a tile of height h under a pen w paints h + w across, centred on the tile.
// Drawn at the larger of the two, the plot's smaller residuals came out
// thinner than the page shows them; a flat one paints its pen alone.
TEST(WzDocxRunPathMerging, AThinTileBecomesALineAsThickAsThePagePaintsIt)
{
    struct Case {
        const char* name;
        float height;
        pathtest::Paint paint;
        float weight;
    };
    pathtest::Paint outlined = stroke(0.46f);
    outlined.filled = true;
    pathtest::Paint thickPen = stroke(2.0f);
    thickPen.filled = true;
    const Case cases[] = {
        {"flat, outlined", 0.0f, outlined, 0.46f},
        {"0.3 high, outlined", 0.3f, outlined, 0.76f},
        {"thinner than a thick pen", 0.3f, thickPen, 2.3f},
        {"4 high, outlined", 4.0f, outlined, 4.46f},
        {"0.3 high, filled only", 0.3f, fill(), 0.3f},
        {"flat, filled only", 0.0f, fill(), 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool across : {false, true}) {
            SCOPED_TRACE(across ? "standing" : "lying");
            const WzRect r = across ? WzRect{{20, 10}, {c.height, 60}} : WzRect{{10, 20}, {60, c.height}};
            WzDocxRunPath* tile = newRect(r, c.paint);
            WzArray* runs = arrayOf({tile});
            WzArray* result = WzDocxRunPath::ConvertRect2LineIfNeed(runs);
            ASSERT_EQ(result->count, 1);
            EXPECT_EQ(tile->runLineType, across ? WzDocxRunLine_Vertical : WzDocxRunLine_Horizontal);
            EXPECT_NEAR(tile->pictInfo->strokeweight, c.weight, 1e-4f);
            const WzPoint start = tile->runWzPath->elements[0].points[0];
            EXPECT_NEAR(across ? start.x : start.y, 20.0f + c.height / 2, 1e-4f);
            result->release();
            runs->release();
        }
    }
}

// A thin box filled in one colour and outlined in another (a bar of a bar
// chart) stays a box: as a line it took the outline's colour all over, and
// the bars of a chart came out as one black block. Outlined in its own
// colour, or too thin for its fill to show inside the outline (a band of
// at least half a point, as wide as the pen up to a point), it is a rule.
TEST(WzDocxRunPathMerging, ThinBoxesOutlinedInAnotherColourStayBoxes)
{
    struct Case {
        const char* name;
        WzRect frame;
        int fillRGB, strokeRGB;
        float weight;
        bool becomesLine;
    };
    const Case cases[] = {
        {"a bar outlined in black", {{10, 10}, {100, 4.6f}}, 0x8080C0, 0x000000, 0.56f, false},
        {"an upright bar outlined in black", {{10, 10}, {4.6f, 100}}, 0x8080C0, 0x000000, 0.56f, false},
        {"a bar outlined in its own colour", {{10, 10}, {100, 4.6f}}, 0x8080C0, 0x8080C0, 0.56f, true},
        {"a rule too thin to show its fill", {{10, 10}, {100, 1.0f}}, 0x8080C0, 0x000000, 0.56f, true},
        {"1.2 high, its fill showing a pen wide", {{10, 10}, {100, 1.2f}}, 0x8080C0, 0x000000, 0.56f, false},
        {"a flat tile 1.1 high in a 0.46 outline", {{10, 10}, {100, 1.11f}}, 0xE1E1E1, 0x000000, 0.46f, false},
        {"a purple tile 1.2 high in a 0.39 outline", {{10, 10}, {100, 1.18f}}, 0x8B008B, 0x000000, 0.39f, false},
        {"a tile 0.55 high in a 0.46 outline", {{10, 10}, {100, 0.55f}}, 0xE1E1E1, 0x000000, 0.46f, true},
        {"a hairline outline round a tile under half a point", {{10, 10}, {100, 0.45f}}, 0xE1E1E1, 0x000000, 0.0f,
         true},
        {"a hairline outline round a tile 0.6 high", {{10, 10}, {100, 0.6f}}, 0xE1E1E1, 0x000000, 0.0f, false},
        {"a 2-point outline leaves a point", {{10, 10}, {100, 3.0f}}, 0x8080C0, 0x000000, 2.0f, true},
        {"a 2-point outline leaves more", {{10, 10}, {100, 3.1f}}, 0x8080C0, 0x000000, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunPath* box = newRect(c.frame, fill(c.fillRGB));
        WzColor* outline = newColor(c.strokeRGB);
        box->pictInfo->stroked = true;
        box->pictInfo->strokeweight = c.weight;
        box->pictInfo->setStrokecolor(outline);
        outline->release();
        WzArray* runs = arrayOf({box});
        WzArray* result = WzDocxRunPath::ConvertRect2LineIfNeed(runs);
        ASSERT_EQ(result->count, 1);
        EXPECT_EQ(box->runLineType == WzDocxRunLine_Horizontal || box->runLineType == WzDocxRunLine_Vertical,
                  c.becomesLine);
        EXPECT_EQ(box->pictInfo->filled, !c.becomesLine);
        result->release();
        runs->release();
    }
}

// A thin shape of several pieces becomes a line only where its pieces join
// up along it: a line that a hole in its clip cut in two, or a dashed line
// written as its dashes, keeps its gaps.
TEST(WzDocxRunPathMerging, ThinShapesOfPiecesApartStayPieces)
{
    struct Case {
        const char* name;
        std::vector<std::pair<WzPoint, WzPoint>> pieces;
        int type;
    };
    const Case cases[] = {
        {"cut in two by a hole", {{{10, 100}, {60, 100}}, {{140, 100}, {200, 100}}}, WzDocxRunLine_Other},
        {"upright, cut in two", {{{10, 10}, {10, 60}}, {{10, 80}, {10, 200}}}, WzDocxRunLine_Other},
        {"dashes", {{{10, 100}, {16, 100}}, {{22, 100}, {28, 100}}, {{34, 100}, {40, 100}}}, WzDocxRunLine_Other},
        {"pieces within reach", {{{10, 100}, {60, 100}}, {{62, 100}, {200, 100}}}, WzDocxRunLine_Horizontal},
        {"pieces overlapping, listed out of order",
         {{{100, 100}, {200, 100}}, {{10, 100}, {60, 100}}, {{50, 100}, {120, 100}}},
         WzDocxRunLine_Horizontal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzPath* path = new WzPath();
        for (const auto& piece : c.pieces) {
            path->moveTo(piece.first);
            path->lineTo(piece.second);
        }
        WzDocxRunPath* run = newRun({{0, 0}, {1, 1}}, stroke(0.12f));
        run->setRunWzPath(path);
        WzArray* points = WzPDFLineUtilities::WzPointArrayFromWzPath(path);
        run->setRunLinePointArray(points);
        points->release();
        path->release();
        ASSERT_EQ(run->runLineType, WzDocxRunLine_Other);
        const int count = run->runWzPath->count;
        WzArray* runs = arrayOf({run});
        WzArray* result = WzDocxRunPath::ConvertRect2LineIfNeed(runs);
        EXPECT_EQ(run->runLineType, c.type);
        if (c.type == WzDocxRunLine_Other) {
            EXPECT_EQ(run->runWzPath->count, count);
        }
        result->release();
        runs->release();
    }
}

// Marks in a row stay marks: filled dots spaced wider than they are thick
// (a dotted arrow drawn as discs), and the dashes a clip left of a stroke,
// however short their gaps; filled pieces that touch still make one rule.
TEST(WzDocxRunPathMerging, RowsOfMarksAndCutDashesStayApart)
{
    struct Case {
        const char* name;
        std::vector<WzRect> marks;  // filled; a stroke along each box's middle when `dashes`
        bool dashes;
        int type;
    };
    const Case cases[] = {
        {"filled dots 1.4 apart", {{{10, 10}, {0.5f, 0.5f}}, {{10, 11.4f}, {0.5f, 0.5f}}, {{10, 12.8f}, {0.5f, 0.5f}},
                                   {{10, 14.2f}, {0.5f, 0.5f}}}, false, WzDocxRunLine_Other},
        {"two end dots far apart", {{{10, 10}, {0.5f, 0.5f}}, {{10, 22}, {0.5f, 0.5f}}}, false, WzDocxRunLine_Other},
        {"filled pieces touching", {{{10, 10}, {0.5f, 2}}, {{10, 12}, {0.5f, 2}}}, false, WzDocxRunLine_Vertical},
        {"filled pieces a hair apart", {{{10, 10}, {50, 0.5f}}, {{60.1f, 10}, {50, 0.5f}}}, false,
         WzDocxRunLine_Horizontal},
        {"a clip's dashes a point apart", {{{10, 10}, {2, 0}}, {{13, 10}, {2, 0}}, {{16, 10}, {2, 0}}}, true,
         WzDocxRunLine_Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzPath* path = new WzPath();
        for (const WzRect& r : c.marks) {
            if (c.dashes) {
                path->moveTo(r.origin);
                path->lineTo({r.origin.x + r.size.width, r.origin.y + r.size.height});
            } else {
                path->addRect(r);
            }
        }
        WzDocxRunPath* run = newRun({{0, 0}, {1, 1}}, c.dashes ? stroke(0.5f) : fill());
        run->pictInfo->strokeDrawnDashes = c.dashes;
        run->setRunWzPath(path);
        WzArray* points = WzPDFLineUtilities::WzPointArrayFromWzPath(path);
        run->setRunLinePointArray(points);
        points->release();
        path->release();
        ASSERT_EQ(run->runLineType, WzDocxRunLine_Other);
        WzArray* runs = arrayOf({run});
        WzArray* result = WzDocxRunPath::ConvertRect2LineIfNeed(runs);
        EXPECT_EQ(run->runLineType, c.type);
        EXPECT_EQ(run->pictInfo->filled, !c.dashes && c.type == WzDocxRunLine_Other);
        result->release();
        runs->release();
    }
}

// The dashes a clip left of a stroke join no neighbouring piece of line,
// dashed or solid, though they lie within reach.
TEST(WzDocxRunPathMerging, CutDashesJoinNoLine)
{
    WzDocxRunPath* dash = newRun({{10, 10}, {12, 10}}, stroke(0.5f), 1);
    dash->pictInfo->strokeDrawnDashes = true;
    WzDocxRunPath* next = newRun({{13, 10}, {15, 10}}, stroke(0.5f), 2);
    next->pictInfo->strokeDrawnDashes = true;
    WzDocxRunPath* solid = newRun({{16, 10}, {60, 10}}, stroke(0.5f), 3);
    WzArray* runs = arrayOf({dash, next, solid});
    WzArray* result = WzDocxRunPath::MergeOverlapLinesIfNeed(runs);
    EXPECT_EQ(result->count, 3);
    result->release();
    runs->release();
}

struct LineCase {
    const char* name;
    float gap;
    float secondWeight;
    int expectedCount;
};

TEST(WzDocxRunPathMerging, LinePiecesMerge)
{
    const LineCase cases[] = {
        {"gap of 2", 2, 1, 1},
        {"gap of 4", 4, 1, 2},
        {"heights differ by 0.5", 2, 1.5f, 2},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunPath* a = newRun({{10, 100}, {60, 100}}, stroke(1), 0);
        WzDocxRunPath* b = newRun({{60 + c.gap, 100}, {120, 100}}, stroke(c.secondWeight), 1);
        WzArray* runs = arrayOf({b, a});
        WzArray* result = WzDocxRunPath::MergeOverlapLinesIfNeed(runs);
        ASSERT_EQ(result->count, c.expectedCount);
        EXPECT_EQ(at(result, 0), a);  // sorted by drawing order
        if (c.expectedCount == 1) {
            EXPECT_EQ(a->runLineType, WzDocxRunLine_Horizontal);
            EXPECT_FLOAT_EQ(a->runWzPath->elements[0].points[0].x, 10);
            EXPECT_FLOAT_EQ(a->runWzPath->elements[1].points[0].x, 120);
            EXPECT_FLOAT_EQ(a->runWzPath->elements[1].points[0].y, 100);
        }
        result->release();
        runs->release();
    }
}

TEST(WzDocxRunPathMerging, ShortLineInsideAnotherMergesWhateverItsThickness)
{
    WzDocxRunPath* longLine = newRun({{0, 50}, {200, 50}}, stroke(3), 0);
    WzDocxRunPath* shortLine = newRun({{20, 50}, {40, 50}}, stroke(1), 1);
    WzDocxRunPath* slanted = newRun({{0, 0}, {50, 50}}, stroke(1), 2);
    WzArray* runs = arrayOf({longLine, shortLine, slanted});
    WzArray* result = WzDocxRunPath::MergeOverlapLinesIfNeed(runs);
    ASSERT_EQ(result->count, 2);
    EXPECT_EQ(at(result, 0), longLine);
    EXPECT_EQ(at(result, 1), slanted);
    EXPECT_FLOAT_EQ(longLine->pictInfo->strokeweight, 3);
    result->release();
    runs->release();
}

// A dotted base line and the flat bar a plot draws on it (a box of no
// height, outlined) are drawn apart, each with its own pattern: merged, the
// bar took the dots and was gone. Pieces of one pattern still merge.
TEST(WzDocxRunPathMerging, PiecesOfAnotherDashPatternStayApart)
{
    const double dots[] = {0.5, 1.5}, dashes[] = {3, 1};
    const struct {
        const char* name;
        const double* second;  // the bar's pattern; none for solid
        int expectedCount;
    } cases[] = {
        {"a solid bar on a dotted line", nullptr, 2},
        {"a dashed bar on a dotted line", dashes, 2},
        {"a dotted piece on a dotted line", dots, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunPath* line = newRun({{0, 50}, {200, 50}}, stroke(0.5f), 0);
        line->pictInfo->setStrokeDash(dots, 2, 0);
        WzDocxRunPath* bar = newRun({{20, 50}, {120, 50}}, stroke(0.5f), 1);
        if (c.second) bar->pictInfo->setStrokeDash(c.second, 2, 0);
        WzArray* runs = arrayOf({line, bar});
        WzArray* result = WzDocxRunPath::MergeOverlapLinesIfNeed(runs);
        ASSERT_EQ(result->count, c.expectedCount);
        EXPECT_EQ(at(result, 0), line);
        result->release();
        runs->release();
    }
}

struct RectCase {
    const char* name;
    WzRect second;
    bool foreignBetween;
    int expectedCount;
};

TEST(WzDocxRunPathMerging, FilledRectanglesMerge)
{
    const RectCase cases[] = {
        {"abutting", {{50, 0}, {50, 20}}, false, 1},
        {"abutting, a shape drawn between", {{50, 0}, {50, 20}}, true, 2},
        {"corner to corner", {{50, 20}, {50, 20}}, false, 2},
        {"sticking out by 0.9", {{10, -0.9f}, {20, 20.9f}}, false, 1},
        {"sticking out by 1.5, tiling", {{0, -1.5f}, {50, 6.5f}}, false, 1},
        {"sticking out by 1.5, not tiling", {{10, -1.5f}, {20, 10}}, false, 2},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunPath* a = newRect({{0, 0}, {50, 20}}, fill(0x00AA00), 0);
        WzDocxRunPath* b = newRect(c.second, fill(0x00AA00), 2);
        WzDocxRunPath* foreign = newRect(c.foreignBetween ? WzRect{{60, 5}, {10, 10}} : WzRect{{300, 300}, {10, 10}},
                                         fill(0xFF0000), 1);
        WzArray* runs = arrayOf({a, b, foreign});
        WzArray* result = WzDocxRunPath::MergeOverlapRectangesIfNeed(runs);
        EXPECT_EQ(result->count, c.expectedCount + 1);
        if (c.expectedCount == 1) {
            EXPECT_FALSE(result->containObject(b));
            EXPECT_EQ(a->runLineType, WzDocxRunLine_Rect);
            WzRect u = WzRectUnion({{0, 0}, {50, 20}}, c.second);
            expectRect(a->boundingBox, u.origin.x, u.origin.y, u.size.width, u.size.height);
            expectRect(a->displayRect(), u.origin.x, u.origin.y, u.size.width, u.size.height);
        }
        result->release();
        runs->release();
    }
}

TEST(WzDocxRunPathMerging, OtherShapesAreNeverGrouped)
{
    WzDocxRunPath* slantedA = newRun({{0, 0}, {50, 50}}, stroke(1), 0);
    WzDocxRunPath* slantedB = newRun({{50, 50}, {100, 100}}, stroke(1), 1);
    WzArray* runs = arrayOf({slantedA, slantedB});
    WzArray* lines = WzDocxRunPath::MergeOverlapLinesIfNeed(runs);
    WzArray* rects = WzDocxRunPath::MergeOverlapRectangesIfNeed(runs);
    EXPECT_EQ(lines->count, 2);
    EXPECT_EQ(rects->count, 2);
    lines->release();
    rects->release();
    runs->release();
    EXPECT_EQ(WzDocxRunPath::CreateWithOverlapLines(nullptr), nullptr);
    EXPECT_EQ(WzDocxRunPath::CreateWithOverlapRects(nullptr), nullptr);
}

// ----- The literal pass-by-pass merge the shipped one must agree with ---------

// The literal merge: pass after pass, the group `find` gives over the work
// list is merged by `create`, or its one member moved to the result.
template <typename Takes, typename Find, typename Create>
WzArray* referenceMerge(WzArray* runs, Takes takes, Find find, Create create)
{
    WzArray* result = new WzArray();
    WzArray* work = new WzArray();
    for (int i = 0; i < runs->count; i++)
        (takes(at(runs, i)) ? work : result)->addObject(runs->objectAtIndex(i));
    while (work->count > 0) {
        WzArray* group = find(work);
        if (group->count == 1) {
            result->addObject(group->objectAtIndex(0));
            work->removeObject(group->objectAtIndex(0));
        } else {
            WzDocxRunPath* merged = create(group);
            for (int i = 0; i < group->count; i++)
                if (group->objectAtIndex(i) != merged)
                    work->removeObject(group->objectAtIndex(i));
            merged->release();
        }
        group->release();
    }
    work->release();
    result->sortUsingComparator(Comparator_SortRunByPDFScanIndex);
    return result;
}

WzArray* referenceMergeLines(WzArray* runs)
{
    runs->sortUsingComparator(Comparator_SortRunByPDFScanIndex);
    return referenceMerge(
        runs, [](WzDocxRunPath* r) { return r->runLineType == 1 || r->runLineType == 2 || r->runLineType == 4; },
        WzDocxRunPath::FindOverlapLineRunPaths, WzDocxRunPath::CreateWithOverlapLines);
}

// Dashes and pieces of rules on a few rows and columns, small squares, some
// fill-only pieces and repeated drawing positions; the same page every time
// for one seed.
WzArray* randomRules(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> row(0, 9), kind(0, 9), colour(0, 1), scan(0, count);
    std::uniform_real_distribution<float> along(0, 300), length(0.5f, 30), gap(0, 5);
    WzArray* runs = new WzArray();
    for (int i = 0; i < count; i++) {
        int k = kind(random);
        float across = 20.0f * float(row(random)) + (k == 9 ? 0.3f : 0.0f);
        float start = along(random), end = start + length(random);
        Paint paint = k < 6 ? stroke(k == 5 ? 1.5f : 1.0f, colour(random) ? 0xFF0000 : 0) : fill(colour(random) ? 0xFF0000 : 0);
        WzDocxRunPath* run;
        if (k == 7)  // a small square
            run = newRect({{start, across}, {4, 4}}, paint, scan(random));
        else if (k == 8)  // a thin filled bar that classifies as a rectangle
            run = newRect({{across, start}, {1, end - start}}, paint, scan(random));
        else if (k % 2)
            run = newRun({{start, across}, {end, across}}, paint, scan(random));
        else
            run = newRun({{across, start}, {across, end}}, paint, scan(random));
        if (k == 4) {  // dotted
            const double dots[] = {1, 2};
            run->pictInfo->setStrokeDash(dots, 2, 0);
        }
        run->pdfAnnotionIndex = i;  // identifies the run across the two copies
        runs->addObject(run);
        run->release();
        (void)gap;
    }
    return runs;
}

// Merges the same random pages with the literal passes and with the shipped
// merge, and expects the same runs in the same order with the same shapes;
// gives the number of runs merged away.
template <typename Make, typename Reference, typename Shipped>
int64_t expectSameMerges(unsigned seeds, int base, int step, Make make, Reference reference, Shipped shipped)
{
    int64_t merged = 0;
    for (unsigned seed = 1; seed <= seeds; seed++) {
        SCOPED_TRACE(seed);
        int count = base + int(seed) * step;
        WzArray* referenceRuns = make(seed, count);
        WzArray* runs = make(seed, count);
        WzArray* expected = reference(referenceRuns);
        WzArray* actual = shipped(runs);
        EXPECT_EQ(expected->count, actual->count);
        merged += count - expected->count;
        for (int i = 0; i < expected->count && i < actual->count; i++) {
            WzDocxRunPath* e = at(expected, i);
            WzDocxRunPath* a = at(actual, i);
            EXPECT_EQ(e->pdfAnnotionIndex, a->pdfAnnotionIndex) << i;
            EXPECT_EQ(e->runLineType, a->runLineType);
            EXPECT_EQ(e->pdfScanIndex, a->pdfScanIndex);
            expectRect(a->boundingBox, e->boundingBox.origin.x, e->boundingBox.origin.y, e->boundingBox.size.width,
                       e->boundingBox.size.height);
            EXPECT_FLOAT_EQ(e->pictInfo->strokeweight, a->pictInfo->strokeweight);
        }
        expected->release();
        actual->release();
        referenceRuns->release();
        runs->release();
    }
    return merged;
}

TEST(WzDocxRunPathMerging, NeighbourMergeAgreesWithTheLiteralPasses)
{
    int64_t merged = expectSameMerges(30, 20, 10, randomRules, referenceMergeLines, WzDocxRunPath::MergeOverlapLinesIfNeed);
    EXPECT_GT(merged, 300);  // the pages do merge
}

WzArray* referenceMergeRects(WzArray* runs)
{
    auto filledRect = [](WzDocxRunPath* r) {
        WzDocxPathInfo* info = r->pictInfo;
        return (r->runLineType == 4 || r->runLineType == 6) && info->filled &&
               (!info->stroked || IsEqualColor(info->strokeColorValue, info->fillColorValue));
    };
    int rects = 0;
    for (int i = 0; i < runs->count; i++)
        rects += filledRect(at(runs, i));
    if (rects <= 1) {  // a lone rectangle is not even looked at
        WzArray* result = new WzArray(runs);
        result->sortUsingComparator(Comparator_SortRunByPDFScanIndex);
        return result;
    }
    return referenceMerge(runs, filledRect, WzDocxRunPath::FindOverlapRectangeRunPaths,
                          WzDocxRunPath::CreateWithOverlapRects);
}

// Cells, bands and specks on a coarse lattice so that rectangles abut, nest
// and tile; two colours, shuffled and repeated drawing positions, a few
// slivers and far-away rectangles.
WzArray* randomBlocks(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lattice(0, 12), span(1, 4), kind(0, 19), colour(0, 2), scan(0, count);
    std::uniform_real_distribution<float> jitter(-1.2f, 1.2f);
    WzArray* runs = new WzArray();
    for (int i = 0; i < count; i++) {
        int k = kind(random);
        float x = 10.0f * float(lattice(random)), y = 10.0f * float(lattice(random));
        float w = 10.0f * float(span(random)), h = 10.0f * float(span(random));
        if (k < 4) {  // off the lattice a little
            x += jitter(random);
            h += jitter(random);
        } else if (k == 4) {  // a sliver
            w = 0.02f;
        } else if (k == 5) {  // a speck
            w = h = 0.3f;
        } else if (k == 6) {  // far away
            x += 50000.0f;
        }
        Paint paint = fill(colour(random) ? 0x00AA00 : 0x000000);
        if (k == 7)
            paint.stroked = true;  // stroked in its fill colour: still a filled rectangle
        WzDocxRunPath* run = newRect({{x, y}, {w, h}}, paint, scan(random));
        run->pdfAnnotionIndex = i;
        runs->addObject(run);
        run->release();
    }
    return runs;
}

TEST(WzDocxRunPathMerging, NeighbourRectangleMergeAgreesWithTheLiteralPasses)
{
    int64_t merged =
        expectSameMerges(40, 10, 6, randomBlocks, referenceMergeRects, WzDocxRunPath::MergeOverlapRectangesIfNeed);
    EXPECT_GT(merged, 300);  // the pages do merge
}

}  // namespace
