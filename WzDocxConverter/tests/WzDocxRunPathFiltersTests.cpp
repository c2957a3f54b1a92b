/*
 * Tests the WzDocxRunPath filters: finding tiny shapes, picking the page's largest background
 * rectangle, finding shapes painted in the background's colour that hide nothing, rectangles
 * standing alone, small boxes and annotations. Hand-built cases pin each rule with exact
 * coordinates. A seeded random test then checks that FindDuplicateRunPath and FindAloneRects give
 * the same runs, in the same order, as the simple all-pairs procedures written here. Runs are
 * built with the shared test helpers, and the last argument of newRect or newRun sets the run's
 * drawing order.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PathRunTestSupport.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzDocxUtilities.h"

using namespace pathtest;

namespace {

// A null result reads as "not picked", so a filter that returns nothing fails the positive checks
// instead of crashing.
bool picked(WzArray* result, WzDocxRunPath* run) { return result && result->containObject(run); }

TEST(WzDocxRunPathFilters, SmallShapes)
{
    WzDocxRunPath* speck = newRect({{0, 0}, {0.9f, 0.9f}}, fill());
    WzDocxRunPath* sliver = newRun({{0, 0}, {500, 0.00005f}}, fill());
    WzDocxRunPath* narrow = newRect({{0, 0}, {0.9f, 2}}, fill());
    WzDocxRunPath* tiny = newRect({{0, 0}, {0.005f, 0.005f}}, fill());
    WzDocxRunPath* thin = newRect({{0, 0}, {0.005f, 0.5f}}, fill());
    WzArray* runs = arrayOf({speck, sliver, narrow, tiny, thin});
    // With a {1, 1} limit, the 0.9 by 0.9 speck and the 500-long but 0.00005-high sliver are
    // picked, while the 0.9 by 2 rectangle is not. With a zero limit, only the 0.005 by 0.005
    // shape is still picked.
    WzArray* small = WzDocxRunPath::FindSmallShapes(runs, {1, 1});
    EXPECT_TRUE(picked(small, speck));
    EXPECT_TRUE(picked(small, sliver));
    EXPECT_FALSE(picked(small, narrow));
    small->release();
    small = WzDocxRunPath::FindSmallShapes(runs, {0, 0});
    EXPECT_TRUE(picked(small, tiny));
    EXPECT_FALSE(picked(small, thin));
    EXPECT_FALSE(picked(small, speck));
    small->release();
    runs->release();
}

// A speck of a dotted stroke under round ends is kept: the page draws a
// disc as wide as the pen where its pattern sets a dot (a dotted arrow's
// head of one dot). Any other speck goes.
TEST(WzDocxRunPathFilters, SmallShapesKeepRoundDots)
{
    // A two-entry dash pattern of 0.5 on and 1.3 off, giving dots.
    const double dots[] = {0.5, 1.3};
    const struct {
        const char* what;
        bool dashed;
        bool drawnDashes;
        bool round;
        bool picked;
    } cases[] = {
        {"round dots", true, false, true, false},
        {"a clip's round dots", false, true, true, false},
        {"flat dots", true, false, false, true},
        {"a solid speck with round ends", false, false, true, true},
    };
    // Only a dotted speck with round ends survives, whether the dots come from a dash pattern or
    // from drawn dashes. Flat dots and a solid round-ended speck are both picked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The speck is 0.6 by 0.6 and stroked 0.5 wide, so it lies under the {1, 1} limit.
        WzDocxRunPath* speck = newRun({{10, 10}, {10.6f, 10.6f}}, stroke(0.5f));
        if (c.dashed)
            speck->pictInfo->setStrokeDash(dots, 2, 0);
        speck->pictInfo->strokeDrawnDashes = c.drawnDashes;
        speck->pictInfo->strokeRoundCap = c.round;
        WzArray* runs = arrayOf({speck});
        WzArray* small = WzDocxRunPath::FindSmallShapes(runs, {1, 1});
        EXPECT_EQ(picked(small, speck), c.picked);
        small->release();
        runs->release();
    }
}

TEST(WzDocxRunPathFilters, BackgroundRectangle)
{
    // A lone white page-sized rectangle yields no background.
    WzArray* one = arrayOf({newRect({{0, 0}, {600, 800}}, fill(0xFFFFFF))});
    EXPECT_EQ(WzDocxRunPath::FindBigRectangeRunPath(one), nullptr);
    one->release();

    // first and same both cover 5000 square points in one colour. outlined is far larger but
    // stroked red.
    WzDocxRunPath* first = newRect({{0, 0}, {100, 50}}, fill(0xEEEEEE));
    WzDocxRunPath* same = newRect({{10, 10}, {50, 100}}, fill(0xEEEEEE));
    WzDocxRunPath* outlined = newRect({{0, 0}, {300, 300}}, fill(0xEEEEEE));
    outlined->pictInfo->stroked = true;
    WzColor* red = newColor(0xFF0000);
    outlined->pictInfo->setStrokecolor(red);
    red->release();
    WzArray* runs = arrayOf({first, same, outlined});
    WzDocxRunPath* big = WzDocxRunPath::FindBigRectangeRunPath(runs);
    EXPECT_EQ(big, first);  // equal areas: the earlier; stroked in another colour: never
    // The test releases the returned run, so the caller gets a reference to release.
    big->release();
    runs->release();
}

TEST(WzDocxRunPathFilters, DuplicatesOverAWhiteBackground)
{
    WzDocxRunPath* black = newRect({{100, 100}, {50, 50}}, fill(0x000000), 1);
    WzDocxRunPath* hairline = newRun({{0, 300}, {400, 300}}, stroke(0.5f), 2);
    // overBlack overlaps black by 30 by 30, so black shows under it and it hides something.
    // overNothing covers nothing drawn earlier.
    WzDocxRunPath* overBlack = newRect({{120, 120}, {50, 50}}, fill(0xFFFFFF), 3);
    WzDocxRunPath* overNothing = newRect({{300, 100}, {50, 50}}, fill(0xFFFFFF), 4);
    // overHairline spans y 280 to 320, across the 0.5 hairline at y 300.
    WzDocxRunPath* overHairline = newRect({{100, 280}, {50, 40}}, fill(0xFFFFFF), 5);
    // A label's white box over the vertical connector it sits on hides the
    // connector under the label. An empty white field over a form's rules
    // is left to the page's white, as is a labelled box whose edge only
    // meets a rule, and one whose label was drawn before it.
    WzDocxRunPath* connector = newRun({{500, 0}, {500, 200}}, stroke(1), 6);
    // The label at (470, 95), 60 by 10, has its centre at (500, 100) inside this box and is drawn
    // later (scan 10 after 7). That makes the connector under the box count as shown.
    WzDocxRunPath* overConnector = newRect({{460, 90}, {80, 20}}, fill(0xFFFFFF), 7);
    WzDocxRunPath* onRule = newRect({{200, 300}, {50, 40}}, fill(0xFFFFFF), 8);
    // The label here has scan 5, before the box's 9, so it does not count.
    WzDocxRunPath* labelFirst = newRect({{460, 150}, {80, 20}}, fill(0xFFFFFF), 9);
    // A thick white stroke over the connector, under a letter: no label's box.
    WzDocxRunPath* whiteStroke = newRun({{480, 40}, {520, 40}}, stroke(3, 0xFFFFFF), 11);
    WzArray* runs = arrayOf({black, hairline, overBlack, overNothing, overHairline, connector, overConnector, onRule,
                             labelFirst, whiteStroke});
    WzArray* labels = new WzArray();
    auto label = [labels](WzRect frame, int scanIndex) {
        WzDocxRunText* text = new WzDocxRunText();
        text->ctmInfo.frame = frame;
        text->pdfScanIndex = scanIndex;
        labels->addObject(text);
        text->release();
    };
    label({{470, 95}, {60, 10}}, 10);
    label({{210, 305}, {30, 10}}, 10);
    label({{470, 155}, {60, 10}}, 5);
    label({{495, 36}, {10, 8}}, 12);
    // A null background means the page's white.
    WzArray* duplicates = WzDocxRunPath::FindDuplicateRunPath(nullptr, runs, labels);
    ASSERT_NE(duplicates, nullptr);
    EXPECT_FALSE(picked(duplicates, overBlack));
    EXPECT_TRUE(picked(duplicates, overNothing));
    EXPECT_TRUE(picked(duplicates, overHairline));  // no label: a form's empty field
    EXPECT_FALSE(picked(duplicates, overConnector));
    EXPECT_TRUE(picked(duplicates, onRule));  // half the hairline's width lies outside it
    EXPECT_TRUE(picked(duplicates, labelFirst));
    EXPECT_TRUE(picked(duplicates, whiteStroke));
    EXPECT_FALSE(picked(duplicates, black));
    labels->release();
    duplicates->release();

    WzDocxRunPath* line = newRun({{0, 0}, {10, 0}}, stroke(1));
    // A stroked line passed as the background gives no array at all, unlike a null background.
    EXPECT_EQ(WzDocxRunPath::FindDuplicateRunPath(line, runs), nullptr);  // a background that is no rectangle
    line->release();
    runs->release();
}

TEST(WzDocxRunPathFilters, DuplicatesOverABlueBackground)
{
    // Only later qualifies. earlier is drawn before the background (4 < 5), outside reaches x 640
    // past its edge, and red is another colour.
    WzDocxRunPath* background = newRect({{0, 0}, {600, 800}}, fill(0x0000FF), 5);
    WzDocxRunPath* later = newRect({{10, 10}, {50, 50}}, fill(0x0000FF), 6);
    WzDocxRunPath* earlier = newRect({{100, 10}, {50, 50}}, fill(0x0000FF), 4);
    WzDocxRunPath* outside = newRect({{590, 10}, {50, 50}}, fill(0x0000FF), 7);
    WzDocxRunPath* red = newRect({{200, 10}, {50, 50}}, fill(0xFF0000), 8);
    WzArray* runs = arrayOf({later, earlier, outside, red});
    WzArray* duplicates = WzDocxRunPath::FindDuplicateRunPath(background, runs);
    ASSERT_NE(duplicates, nullptr);
    EXPECT_EQ(duplicates->count, 1);
    EXPECT_TRUE(picked(duplicates, later));
    duplicates->release();
    runs->release();
    background->release();
}

TEST(WzDocxRunPathFilters, AloneRectangles)
{
    // box ends at x 200. A neighbour starting 1.0 away still touches it, while one 1.2 away leaves
    // it alone.
    struct Case {
        float gap;
        bool alone;
    } cases[] = {{1.0f, false}, {1.2f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        WzDocxRunPath* box = newRect({{100, 100}, {100, 50}}, stroke(0));  // a zero stroke keeps the frame exact
        WzDocxRunPath* near = newRect({{200 + c.gap, 100}, {20, 20}}, fill());
        // page spans 10 to 510 and so encloses both box and near.
        WzDocxRunPath* page = newRect({{10, 10}, {500, 500}}, stroke(0));
        WzArray* runs = arrayOf({box, near, page});
        WzArray* alone = WzDocxRunPath::FindAloneRects(runs);
        EXPECT_EQ(picked(alone, box), c.alone);
        EXPECT_TRUE(picked(alone, page) == false);  // it encloses others, but they touch it
        alone->release();
        runs->release();
    }
}

TEST(WzDocxRunPathFilters, SmallBoxesAndAnnotations)
{
    // a (6 by 5) and b (12 by 9) are expected small, c (6 by 4) and d (12 by 8) are not. d is the
    // only annotation.
    WzDocxRunPath* a = newRect({{0, 0}, {6, 5}}, stroke(0));
    WzDocxRunPath* b = newRect({{0, 0}, {12, 9}}, stroke(0));
    WzDocxRunPath* c = newRect({{0, 0}, {6, 4}}, stroke(0));
    WzDocxRunPath* d = newRect({{0, 0}, {12, 8}}, stroke(0));
    d->isAnnotation = true;
    WzArray* runs = arrayOf({a, b, c, d});
    WzArray* small = WzDocxRunPath::FindSmallRects(runs);
    EXPECT_EQ(small->count, 2);
    EXPECT_TRUE(picked(small, a) && picked(small, b));
    small->release();
    WzArray* annotations = WzDocxRunPath::FindAnnotionlPaths(runs);
    EXPECT_EQ(annotations->count, 1);
    EXPECT_TRUE(picked(annotations, d));
    annotations->release();
    runs->release();
}

// ----- The all-pairs procedures the shipped filters must agree with ----------

bool countsOverlap(WzRect a, WzRect b)
{
    WzRect i = WzRectIntersection(a, b);
    return i.size.width > 1 && i.size.height > 1;
}

// An earlier shape shows under a box: they overlap, or it is a line no more
// than 1 thick lying under the box across its whole thickness for more than
// 1 and a label drawn after the box stands in its middle.
bool showsUnder(WzRect under, WzDocxRunPath* box, WzArray* labels)
{
    const WzRect b = box->boundingBox;
    if (countsOverlap(under, b))
        return true;
    WzRect i = WzRectIntersection(under, b);
    bool line = false;
    // A line at most 1 thick counts when the box covers its full thickness, with a 0.01 tolerance,
    // and runs along it for more than 1. For example, the 1-wide connector at x 499.5 to 500.5
    // under a box spanning x 460 to 540 gives an intersection 1 wide and 20 high.
    if (under.size.width <= 1)
        line = i.size.width >= under.size.width - 0.01f && i.size.height > 1;
    else if (under.size.height <= 1)
        line = i.size.height >= under.size.height - 0.01f && i.size.width > 1;
    // Only a filled box of a rectangle type can expose a line. A stroked run such as a white
    // stroke never does.
    const bool rect = box->runLineType == WzDocxRunLine_Rect || box->runLineType == WzDocxRunLine_SmallRect;
    line = line && rect && box->pictInfo->filled;
    for (int k = 0; line && labels && k < labels->count; k++) {
        WzDocxRun* label = static_cast<WzDocxRun*>(labels->objectAtIndex(k));
        WzRect r = label->displayRect();
        // A label counts when it is drawn no earlier than the box and the centre of its frame lies
        // inside the box.
        if (label->pdfScanIndex >= box->pdfScanIndex && WzRectContainsPoint(b, {WzRectGetMidX(r), WzRectGetMidY(r)}))
            return true;
    }
    return false;
}

WzArray* referenceDuplicates(WzDocxRunPath* background, WzArray* runs, WzArray* labels)
{
    // paint is the colour a shape must match. An unfilled or white background is dropped, so the
    // page's white is used instead.
    WzDocx_Color white = {255, 255, 255, 255};
    WzDocx_Color paint = white;
    if (background && !background->pictInfo->filled)
        background = nullptr;
    if (background) {
        paint = background->pictInfo->fillColorValue;
        if (IsEqualColor(paint, white)) {
            paint = white;
            background = nullptr;
        }
    }
    WzArray* candidates = new WzArray();
    for (int i = 0; i < runs->count; i++) {
        WzDocxRunPath* r = at(runs, i);
        // With a coloured background, only runs drawn after it and lying wholly inside it are
        // candidates.
        if (background && (r->pdfScanIndex < background->pdfScanIndex ||
                           !WzRectContainsRect(background->boundingBox, r->boundingBox)))
            continue;
        bool match = true;
        // A run both filled and stroked must match paint in both colours. A run that is neither
        // stays a match.
        if (r->pictInfo->filled)
            match = IsEqualColor(r->pictInfo->fillColorValue, paint);
        if (match && r->pictInfo->stroked)
            match = IsEqualColor(r->pictInfo->strokeColorValue, paint);
        if (match)
            candidates->addObject(r);
    }
    WzArray* result = new WzArray();
    // A candidate is kept unless an earlier run that is not itself a candidate shows under it.
    // Candidates never hide one another, and the result keeps the list's order.
    for (int c = 0; c < candidates->count; c++) {
        WzDocxRunPath* cand = at(candidates, c);
        bool covers = false;
        for (int i = 0; i < runs->count; i++) {
            WzDocxRunPath* r = at(runs, i);
            if (!candidates->containObject(r) && r->pdfScanIndex < cand->pdfScanIndex &&
                showsUnder(r->boundingBox, cand, labels))
                covers = true;
        }
        if (!covers)
            result->addObject(cand);
    }
    candidates->release();
    return result;
}

WzArray* referenceAloneRects(WzArray* runs)
{
    WzArray* result = new WzArray();
    // Each run is tested in list order against every other run except those already found alone.
    // Earlier finds therefore drop out of later checks, and the order decides the outcome.
    WzArray* work = new WzArray(runs);
    for (int i = 0; i < work->count; i++) {
        WzDocxRunPath* r = at(work, i);
        WzArray* others = new WzArray(runs);
        others->removeObject(r);
        others->removeObjectsInArray(result);
        if (r->isAloneRectWithRunPaths(others))
            result->addObject(r);
        others->release();
    }
    work->release();
    return result;
}

void expectSameRuns(WzArray* expected, WzArray* actual)
{
    // Both results must be null, or both must hold the same objects in the same order, compared by
    // pointer.
    ASSERT_EQ(expected == nullptr, actual == nullptr);
    if (!expected)
        return;
    ASSERT_EQ(expected->count, actual->count);
    for (int i = 0; i < expected->count; i++)
        EXPECT_EQ(expected->objectAtIndex(i), actual->objectAtIndex(i)) << i;
}

// A random page of rectangles and lines in a few colours, drawn in a shuffled
// order with repeated drawing positions, a few broken coordinates.
WzArray* randomPage(std::mt19937& random, int count, float extent)
{
    // Kinds 0 to 4 are filled and 5 to 9 stroked up to 3 wide, with kind 9 also filled. Kinds 0,
    // 3, 6 and 9 are at most 3 wide, and kind 7 is a horizontal line. Scan indices range from 0 to
    // count / 2, so drawing positions repeat.
    std::uniform_real_distribution<float> pos(0, extent), size(0, 40), small(0, 3);
    std::uniform_int_distribution<int> pick(0, 9), color(0, 2), scan(0, count / 2);
    const int colors[] = {0xFFFFFF, 0x0000FF, 0x000000};
    WzArray* runs = new WzArray();
    for (int i = 0; i < count; i++) {
        int kind = pick(random);
        Paint paint = kind < 5 ? fill(colors[color(random)]) : stroke(small(random), colors[color(random)]);
        if (kind == 9)
            paint.filled = true;
        WzRect r = {{pos(random), pos(random)}, {kind % 3 == 0 ? small(random) : size(random), size(random)}};
        // Every 97th run, starting at index 5, gets a NaN x coordinate.
        if (i % 97 == 5)
            r.origin.x = NAN;
        WzDocxRunPath* run = kind == 7 ? newRun({r.origin, {r.origin.x + r.size.width, r.origin.y}}, paint, scan(random))
                                       : newRect(r, paint, scan(random));
        run->pdfAnnotionIndex = i;
        runs->addObject(run);
        run->release();
    }
    return runs;
}

TEST(WzDocxRunPathFilters, NeighbourSearchAgreesWithAllPairs)
{
    // The fixed seed makes every round reproducible.
    std::mt19937 random(20261214);
    int64_t duplicates = 0, alone = 0;
    for (int round = 0; round < 40; round++) {
        SCOPED_TRACE(round);
        // Pages grow from 60 to 255 runs. Odd rounds pack them into 200 points to make overlaps
        // dense.
        WzArray* runs = randomPage(random, 60 + round * 5, round % 2 ? 200 : 600);
        // Every third round has no background. The others have a blue or white page-sized one at
        // scan 3, so runs numbered below 3 fall before it.
        WzDocxRunPath* background = round % 3 == 0 ? nullptr : newRect({{0, 0}, {600, 600}}, fill(round % 3 == 1 ? 0x0000FF : 0xFFFFFF), 3);

        // Labels: small texts scattered over the page, drawn at any time.
        WzArray* labels = new WzArray();
        // This local at shadows the run helper for the rest of the loop body.
        std::uniform_real_distribution<float> at(0, round % 2 ? 200 : 600);
        std::uniform_int_distribution<int> when(0, 60);
        for (int k = 0; k < 30; k++) {
            WzDocxRunText* text = new WzDocxRunText();
            text->ctmInfo.frame = {{at(random), at(random)}, {12, 6}};
            text->pdfScanIndex = when(random);
            labels->addObject(text);
            text->release();
        }
        WzArray* expected = referenceDuplicates(background, runs, labels);
        WzArray* actual = WzDocxRunPath::FindDuplicateRunPath(background, runs, labels);
        labels->release();
        expectSameRuns(expected, actual);
        // The totals show that the random pages produced real picks, as the final checks require.
        duplicates += expected->count;
        expected->release();
        actual->release();

        expected = referenceAloneRects(runs);
        actual = WzDocxRunPath::FindAloneRects(runs);
        expectSameRuns(expected, actual);
        alone += expected->count;
        expected->release();
        actual->release();

        if (background)
            background->release();
        runs->release();
    }
    // The pages hold both kinds of pick (and runs that are not picked).
    EXPECT_GT(duplicates, 100);
    EXPECT_GT(alone, 20);
}

}  // namespace
