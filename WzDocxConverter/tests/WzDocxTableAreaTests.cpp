/*
 * Tests of WzDocxTableArea covering several behaviours: which sets of rules count as table lines,
 * and how an area collects the path runs behind its rules. They also cover how invalid and valid
 * marks spread through child areas and short rules, which areas FindTable reports as inside
 * another, and how addRunText and addRunImage keep each run once while tracking the low and high
 * scan index. Objects come from a Rules helper whose list and keep hold them for the test. A
 * randomized test checks the running range after every addition against plainRange, which walks
 * the whole list again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxRunText.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableLine.h"

using namespace tabletest;

namespace {

TEST(WzDocxTableArea, LinesThatCanFrameACell)
{
    Rules r;
    // Builds a 50-wide box of height h from four rules; with inner set, an upright at x = 25
    // splits it into two cells.
    auto box = [&](float h, bool inner) {
        WzArray* lines = r.list({r.h(0, 50, 0), r.h(0, 50, h), r.v(0, 0, h), r.v(50, 0, h)});
        if (inner)
            lines->addObject(r.v(25, 0, h));
        return r.keep(new WzDocxTableArea(lines));
    };
    EXPECT_FALSE(box(20, false)->isValidTableLines());  // a plain rectangle
    EXPECT_TRUE(box(20, true)->isValidTableLines());
    // The split box fails at 5.9 high and passes at 6 high, so the least height lies between those
    // two values.
    EXPECT_FALSE(box(5.9f, true)->isValidTableLines());
    EXPECT_TRUE(box(6, true)->isValidTableLines());
}

// Four rules make a table when one of them divides the three others into two
// columns (or rows): it meets each away from both its ends.
TEST(WzDocxTableArea, FourRulesOneOfWhichDividesTheOthers)
{
    struct Case {
        const char* what;
        float columnX, columnTop, columnBottom;
        bool valid;
    };
    const Case cases[] = {
        {"a column rule through the rules across", 60, 0, 40, true},
        {"one ending 2 short of the last rule across", 60, 3, 38, true},
        {"an axis that the rules across end on", 0, 0, 40, false},
        {"one 3 in from the rules' ends", 3, 0, 40, false},
        {"one meeting two of the three rules across", 60, 0, 25, false},
    };
    // Each case shares three rules across, at y = 0, 20 and 40 running 0 to 100, and varies only
    // the upright rule.
    for (const Case& c : cases) {
        Rules r;
        WzArray* lines = r.list({r.h(0, 100, 0), r.h(0, 100, 20), r.h(0, 100, 40), r.v(c.columnX, c.columnTop,
                                                                                       c.columnBottom)});
        EXPECT_EQ(r.keep(new WzDocxTableArea(lines))->isValidTableLines(), c.valid) << c.what;
    }
    Rules r;
    // The row rule at y = 50 meets each upright midway along it, although it ends on the two outer
    // ones; that still counts.
    WzArray* rows = r.list({r.v(0, 0, 100), r.v(20, 0, 100), r.v(40, 0, 100), r.h(0, 40, 50)});
    EXPECT_TRUE(r.keep(new WzDocxTableArea(rows))->isValidTableLines()) << "a row rule through three upright rules";
}

TEST(WzDocxTableArea, PathsOnceAndInvalidMarksThroughChildren)
{
    Rules r;
    WzDocxRunPath* shared = r.newPath();
    WzDocxTableLine* a = r.cut({0, 0}, {50, 0}, stroke(1), shared);
    WzDocxTableLine* b = r.cut({0, 0}, {0, 50}, stroke(1), shared);
    WzDocxTableLine* merged = r.keep(new WzDocxTableLine());
    merged->addTableLinesFromArray(r.list({a, r.h(0, 50, 2)}));
    merged->addRunPathsFromArray(r.list({}));
    // b was cut from the same path as a, so the area lists that path once; the merged rule's
    // second rule brings its own path, for two in all.
    WzDocxTableArea* outer = r.keep(new WzDocxTableArea(r.list({merged, b})));
    // The merged rule gives its merged rules' paths: shared once, plus one.
    EXPECT_EQ(outer->linePathArray->count, 2);
    EXPECT_EQ(outer->linePathArray->objects[0], shared);

    WzDocxTableLine* deep = r.h(10, 20, 10);
    WzDocxTableArea* child = r.keep(new WzDocxTableArea(r.list({deep})));
    WzDocxTableArea* grandchild = r.keep(new WzDocxTableArea(r.list({r.h(12, 18, 12)})));
    // A short rule held only by the grandchild, to show the marks reach short rules two levels
    // down.
    grandchild->shortLineArray->addObject(r.h(13, 14, 13));
    child->childAreaArray->addObject(grandchild);
    outer->childAreaArray->addObject(child);
    // Marking reaches the merged rule, the rule merged inside it, the area's own rule b, the
    // child's rule and the grandchild's short rule.
    outer->setAllTableLinesInvalid();
    EXPECT_TRUE(merged->isInvalid && a->isInvalid && b->isInvalid && deep->isInvalid);
    EXPECT_TRUE(at(grandchild->shortLineArray, 0)->isInvalid);
    outer->setAllTableLinesValid();
    // The valid mark also reaches a, a rule held only inside the merged rule.
    EXPECT_FALSE(a->isInvalid);
}

TEST(WzDocxTableArea, ContainedAreasAndPlacedRuns)
{
    Rules r;
    WzDocxTableArea* big = r.keep(new WzDocxTableArea(r.list({r.h(0, 100, 0), r.v(0, 0, 100), r.h(0, 100, 100)})));
    WzDocxTableArea* small = r.keep(new WzDocxTableArea(r.list({r.h(10, 20, 10), r.v(10, 10, 20)})));
    // This area lies beyond x = 110, outside big's 0 to 100 span, so FindTable must leave it out.
    WzDocxTableArea* out = r.keep(new WzDocxTableArea(r.list({r.h(110, 120, 10), r.v(110, 10, 20)})));
    WzArray* areas = r.list({});
    areas->addObject(out);
    areas->addObject(small);
    areas->addObject(big);
    WzArray* inside = r.keep(WzDocxTableArea::FindTable(big, areas));
    ASSERT_EQ(inside->count, 2);  // small and big itself, in list order
    EXPECT_EQ(inside->objects[0], small);

    WzDocxRunText* first = r.keep(new WzDocxRunText());
    first->pdfScanIndex = 7;
    WzDocxRunText* second = r.keep(new WzDocxRunText());
    second->pdfScanIndex = 3;
    second->pdfScanIndexCount = 2;
    EXPECT_TRUE(big->addRunText(first));
    EXPECT_TRUE(big->addRunText(second));
    // Adding first a second time still returns true, but the list keeps one copy.
    EXPECT_TRUE(big->addRunText(first));
    EXPECT_EQ(big->runTextArray->count, 2);
    // The low end 3 is second's index; the high end 8 is first's end, above second's 3 + 2 = 5.
    EXPECT_EQ(big->minTextPDFScanIndex, 3);
    EXPECT_EQ(big->maxTextPDFScanIndex, 8);
    // No image runs were added, so the image range stays at 0.
    EXPECT_EQ(big->minImagePDFScanIndex, 0);
}

// The plain rule: the range over the whole list, walked again after each
// run is added, clamped to int.
void plainRange(WzArray* runs, int* low, int* high)
{
    // Works in 64 bits so that start plus count cannot overflow: INT_MAX - 1 with count 3 gives
    // INT_MAX + 2, which clamps to INT_MAX. An empty list gives 0 and 0.
    int64_t lo = 0, hi = 0;
    for (int64_t i = 0; i < runs->count; i++) {
        WzDocxRun* run = static_cast<WzDocxRun*>(runs->objects[i]);
        const int64_t start = run->pdfScanIndex, end = start + int64_t(run->pdfScanIndexCount);
        lo = i == 0 ? start : std::min(lo, start);
        hi = i == 0 ? end : std::max(hi, end);
    }
    *low = int(std::clamp<int64_t>(lo, INT_MIN, INT_MAX));
    *high = int(std::clamp<int64_t>(hi, INT_MIN, INT_MAX));
}

TEST(WzDocxTableArea, RangeOfAddedRunsMatchesTheWholeListOnRandomRuns)
{
    // A fixed seed makes every round repeatable.
    std::mt19937 random(36);
    for (int round = 0; round < 200; round++) {
        Rules r;
        WzDocxTableArea* area = r.keep(new WzDocxTableArea());
        std::vector<WzDocxRunText*> pool;
        for (int i = 0; i < 12; i++) {
            WzDocxRunText* run = r.keep(new WzDocxRunText());
            const int pick = int(random() % 5);
            // One pick in five lands within 2 of INT_MAX and one in five within 2 of INT_MIN, so
            // ends near both limits are exercised; the rest fall in -20 to 79.
            run->pdfScanIndex = pick == 0 ? INT_MAX - int(random() % 3) : pick == 1 ? INT_MIN + int(random() % 3)
                                                                                    : int(random() % 100) - 20;
            run->pdfScanIndexCount = int(random() % 4);
            pool.push_back(run);
        }
        // The lists hold each run once, in the order first added.
        std::vector<WzObject*> texts, images;
        auto addOnce = [](std::vector<WzObject*>& list, WzObject* run) {
            if (std::find(list.begin(), list.end(), run) == list.end()) list.push_back(run);
        };
        auto same = [](WzArray* array, const std::vector<WzObject*>& list) {
            return std::vector<WzObject*>(array->objects, array->objects + array->count) == list;
        };
        for (int step = 0; step < 20; step++) {
            // Runs come from a pool of 12, so the same run is often added again, to either list or
            // to both.
            WzDocxRunText* text = pool[random() % pool.size()];
            WzDocxRunText* image = pool[random() % pool.size()];
            area->addRunText(text);
            area->addRunImage(image);
            addOnce(texts, text);
            addOnce(images, image);
            ASSERT_TRUE(same(area->runTextArray, texts)) << round << " " << step;
            ASSERT_TRUE(same(area->runImageArray, images)) << round << " " << step;
            int low = 0, high = 0;
            plainRange(area->runTextArray, &low, &high);
            // The running range must equal a fresh walk of the list after every single addition,
            // not just at the end.
            ASSERT_EQ(area->minTextPDFScanIndex, low) << round << " " << step;
            ASSERT_EQ(area->maxTextPDFScanIndex, high) << round << " " << step;
            plainRange(area->runImageArray, &low, &high);
            ASSERT_EQ(area->minImagePDFScanIndex, low) << round << " " << step;
            ASSERT_EQ(area->maxImagePDFScanIndex, high) << round << " " << step;
        }
    }
}

TEST(WzDocxTableArea, ARunTakenOutOfTheListByHandCanBeAddedAgain)
{
    Rules r;
    WzDocxTableArea* area = r.keep(new WzDocxTableArea());
    WzDocxRunText* a = r.keep(new WzDocxRunText());
    WzDocxRunText* b = r.keep(new WzDocxRunText());
    area->addRunText(a);
    area->addRunText(b);
    // Takes a out of the list behind the area's back, leaving only b.
    area->runTextArray->removeObjectAtIndex(0);
    area->addRunText(a);
    area->addRunText(b);
    ASSERT_EQ(area->runTextArray->count, 2);
    // a is accepted again and goes to the end, while b is not doubled. The duplicate check
    // therefore follows the list as it now stands.
    EXPECT_EQ(area->runTextArray->objects[0], b);
    EXPECT_EQ(area->runTextArray->objects[1], a);
}

}  // namespace
