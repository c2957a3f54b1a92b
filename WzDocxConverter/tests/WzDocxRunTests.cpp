/*
 * Tests how WzDocxRun keeps its scan indexes: a new run's defaults and its copy, the second index
 * that follows setPdfScanIndex, and static helpers that renumber, test continuity, find a run,
 * compare and sort. The helpers build arrays of runs with chosen indexes and read the indexes
 * back. Three randomized tests check the sort, the merge of five part arrays and the in-place
 * renumbering of parts against a simpler procedure built from the comparator sort or a
 * std::stable_sort. Fixed seeds make every failing trial repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "WzArray.h"
#include "WzDocxObject.h"
#include "WzDocxRun.h"
#include "WzGarbager.h"

namespace {

// Runs with the given scan indexes, in that order (the array owns them).
WzArray* runsWithIndexes(const std::vector<int>& indexes) {
    // The run is released right after addObject, so the array's reference is the only one left and
    // releasing the array frees every run.
    WzArray* runs = new WzArray();
    for (int index : indexes) {
        WzDocxRun* run = new WzDocxRun();
        run->pdfScanIndex = index;
        runs->addObject(run);
        run->release();
    }
    return runs;
}

std::vector<int> indexesOf(WzArray* runs) {
    std::vector<int> indexes;
    for (int i = 0; i < runs->count; ++i) indexes.push_back(static_cast<WzDocxRun*>(runs->objectAtIndex(i))->pdfScanIndex);
    return indexes;
}

WzDocxRun* runAt(WzArray* runs, int i) { return static_cast<WzDocxRun*>(runs->objectAtIndex(i)); }

// Up to `most` random scan indexes from -3 to at most `spread`, repeats
// among them, in the order `shape` asks: 0 sorted, 1 sorted but the first
// and last swapped, 2 reversed, 3 as drawn.
std::vector<int> randomIndexes(std::mt19937& random, int most, int spread, int shape) {
    // The count may be zero, so empty arrays are part of every randomized test.
    const int count = std::uniform_int_distribution<int>(0, most)(random);
    // A small top crowds the values together and forces repeats: with top 1, the indexes can only
    // be -3 to 1, five values in all.
    const int top = std::uniform_int_distribution<int>(1, spread)(random);
    std::vector<int> indexes;
    for (int i = 0; i < count; ++i) indexes.push_back(std::uniform_int_distribution<int>(-3, top)(random));
    switch (shape) {
    case 0: std::sort(indexes.begin(), indexes.end()); break;
    case 1:
        std::sort(indexes.begin(), indexes.end());
        // Only the ends trade places, so all but two runs stay in order; with fewer than two
        // indexes there is nothing to swap.
        if (count > 1) std::swap(indexes[0], indexes[static_cast<size_t>(count) - 1]);
        break;
    // Sorting through reverse iterators leaves the indexes in descending order.
    case 2: std::sort(indexes.rbegin(), indexes.rend()); break;
    default: break;
    }
    return indexes;
}

// Pins a new run's defaults, then checks that copy carries over the scan fields, the flags,
// rProperty and ctmInfo.
TEST(WzDocxRun, ANewRunAndItsCopy) {
    WzDocxRun* run = new WzDocxRun();
    EXPECT_EQ(run->pdfScanIndex, 0);
    EXPECT_EQ(run->secondScanIndex, -1);
    EXPECT_EQ(run->pdfScanIndexCount, 1);
    EXPECT_FALSE(run->isDiscarded || run->isAnnotation || run->isShading);
    EXPECT_EQ(run->pdfAnnotionIndex, 0);
    EXPECT_STREQ(run->rProperty.ascii, "Times New Roman");
    EXPECT_EQ(run->rProperty.sz, 12.0f);
    EXPECT_EQ(run->rProperty.color.alpha, 255);
    WzRect rect = run->displayRect();
    EXPECT_TRUE(rect.origin.x == 0 && rect.origin.y == 0 && rect.size.width == 0 && rect.size.height == 0);
    EXPECT_STREQ(run->className(), "WzDocxRun");
    EXPECT_STREQ(run->idClassName(), "P9WzDocxRun");

    run->setPdfScanIndex(7);
    run->secondScanIndex = 7;
    run->pdfScanIndexCount = 3;
    run->isAnnotation = true;
    run->pdfAnnotionIndex = 2;
    run->isShading = true;
    run->rProperty.bold = true;
    run->ctmInfo.frame.size.width = 40;
    WzDocxRun* copy = run->copy();
    EXPECT_EQ(copy->pdfScanIndex, 7);
    EXPECT_EQ(copy->secondScanIndex, 7);
    EXPECT_EQ(copy->pdfScanIndexCount, 3);
    EXPECT_TRUE(copy->isAnnotation && copy->isShading && copy->rProperty.bold);
    EXPECT_EQ(copy->pdfAnnotionIndex, 2);
    EXPECT_EQ(copy->ctmInfo.frame.size.width, 40);
    copy->release();
    run->release();

    WzDocxObject* object = new WzDocxObject();
    EXPECT_STREQ(object->className(), "WzDocxObject");
    EXPECT_STREQ(object->idClassName(), "P12WzDocxObject");
    // A null writer is passed, since the base class writes nothing and never touches it.
    object->writeWithXMLWriter(nullptr);  // the base writes nothing
    object->writeWithTextWriter(nullptr, false);
    WzDocxObject* objectCopy = object->copy();
    EXPECT_STREQ(objectCopy->className(), "WzDocxObject");
    objectCopy->release();
    object->release();
}

// secondScanIndex stays -1 until something sets it; once it holds any value (3 here),
// setPdfScanIndex(7) moves it to 7 as well.
TEST(WzDocxRun, TheSecondIndexFollowsOnceItIsSet) {
    WzDocxRun* run = new WzDocxRun();
    run->setPdfScanIndex(7);
    EXPECT_EQ(run->pdfScanIndex, 7);
    EXPECT_EQ(run->secondScanIndex, -1);
    run->secondScanIndex = 3;
    run->setPdfScanIndex(7);
    EXPECT_EQ(run->secondScanIndex, 7);
    run->release();
}

// Sorting {9, 4, 4, 12} must be stable: the two runs with index 4 keep their order and become 0
// and 1. The run that had 9, with second index 9, lands at 2 and its second index follows to 2.
// The run with 12 keeps -1, and every count goes back to 1.
TEST(WzDocxRun, RenumberingSortsStablyAndResetsCounts) {
    WzArray* runs = runsWithIndexes({9, 4, 4, 12});
    WzDocxRun* firstFour = runAt(runs, 1);
    WzDocxRun* secondFour = runAt(runs, 2);
    runAt(runs, 0)->pdfScanIndexCount = 5;
    runAt(runs, 0)->secondScanIndex = 9;
    WzDocxRun::UpdateRunArrayPDFScanIndex(runs);
    EXPECT_EQ(indexesOf(runs), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(runAt(runs, 0), firstFour);
    EXPECT_EQ(runAt(runs, 1), secondFour);
    EXPECT_EQ(runAt(runs, 2)->secondScanIndex, 2);
    EXPECT_EQ(runAt(runs, 3)->secondScanIndex, -1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(runAt(runs, i)->pdfScanIndexCount, 1);
    runs->release();
    // A null array must be accepted without a crash.
    WzDocxRun::UpdateRunArrayPDFScanIndex(nullptr);
}

// IsPDFScanIndexContinue also leaves the array sorted, so each case checks the sorted order too. A
// repeat ({4, 4}) breaks continuity, and an empty array counts as continuous.
TEST(WzDocxRun, ContinuityOfScanIndexes) {
    struct Case {
        std::initializer_list<int> indexes;
        bool continuous;
        std::vector<int> sorted;
    };
    const Case cases[] = {
        {{2, 0, 1}, true, {0, 1, 2}},
        {{3, 4, 5}, true, {3, 4, 5}},
        {{3, 5, 6}, false, {3, 5, 6}},
        {{4, 4}, false, {4, 4}},
        {{}, true, {}},
        {{2147483647, 2147483646}, true, {2147483646, 2147483647}},
    };
    for (const Case& c : cases) {
        WzArray* runs = runsWithIndexes(c.indexes);
        EXPECT_EQ(WzDocxRun::IsPDFScanIndexContinue(runs), c.continuous);
        EXPECT_EQ(indexesOf(runs), c.sorted);
        runs->release();
    }

    // For a pair, order does not matter and equal indexes count as continuous, unlike in an array.
    // The pair at int's extremes, whose difference is outside int's range, must not be continuous.
    const int pairs[][3] = {{4, 5, 1}, {5, 4, 1}, {4, 4, 1}, {4, 6, 0}, {-2147483647 - 1, 2147483647, 0}};
    for (const auto& pair : pairs) {
        WzArray* runs = runsWithIndexes({pair[0], pair[1]});
        EXPECT_EQ(runAt(runs, 0)->isPDFScanIndexContinue(runAt(runs, 1)), pair[2] == 1) << pair[0] << " " << pair[1];
        runs->release();
    }
}

TEST(WzDocxRun, TheLastRunAboveTheFirstHasTheLargestIndex) {
    struct Case {
        std::initializer_list<int> indexes;
        int expectedPosition;  // -1: none
    };
    // The expected runs are not simply the largest: in {0, 5, 3} the last run (3) is chosen over
    // 5, while in {5, 1, 2} the first run wins because it is above the last.
    const Case cases[] = {{{0, 5, 3}, 2}, {{0, 3, 5}, 2}, {{5, 1, 2}, 0}, {{4}, 0}, {{}, -1}};
    for (const Case& c : cases) {
        WzArray* runs = runsWithIndexes(c.indexes);
        WzDocxRun* found = WzDocxRun::FindMaxPDFScanIndex(runs);
        EXPECT_EQ(found, c.expectedPosition < 0 ? nullptr : runAt(runs, c.expectedPosition));
        runs->release();
    }
    // A null array gives no run.
    EXPECT_EQ(WzDocxRun::FindMaxPDFScanIndex(nullptr), nullptr);
}

// The comparator takes pointers to array slots. With INT_MIN against INT_MAX it must still answer
// -1, and with equal indexes 0.
TEST(WzDocxRun, ComparatorsAndUnits) {
    WzArray* runs = runsWithIndexes({-2147483647 - 1, 2147483647, 2147483647});
    WzObject** slots = runs->objects;
    EXPECT_EQ(Comparator_SortRunByPDFScanIndex(&slots[0], &slots[1]), -1);
    EXPECT_EQ(Comparator_SortRunByPDFScanIndex(&slots[1], &slots[0]), 1);
    EXPECT_EQ(Comparator_SortRunByPDFScanIndex(&slots[1], &slots[2]), 0);
    runs->release();

    // Arrays with 3, 1 and 3 members are sorted by count: the one-member array comes first, and
    // the two three-member arrays keep their order.
    WzArray* arrays = new WzArray();
    for (int size : {3, 1, 3}) {
        WzArray* inner = new WzArray();
        for (int i = 0; i < size; ++i) inner->addObject(i);
        arrays->addObject(inner);
        inner->release();
    }
    WzArray* third = static_cast<WzArray*>(arrays->objectAtIndex(2));
    arrays->sortUsingComparator(Comparator_SortByWzArrayCount);
    EXPECT_EQ(static_cast<WzArray*>(arrays->objectAtIndex(0))->count, 1);
    EXPECT_EQ(arrays->objectAtIndex(2), third);  // equal counts keep their order
    arrays->release();

    // 12700 EMUs per point, so the 72 points of an inch are 914400 EMUs.
    EXPECT_FLOAT_EQ(WzDocxRun::PointToEmus(72), 914400.0f);
    EXPECT_FLOAT_EQ(WzDocxRun::PointToEmus(1), 12700.0f);
}

// The sort that skips runs already in order against the comparator sort it
// replaces, on random pages: sorted, nearly sorted, reversed and shuffled
// runs with repeated indexes, compared run by run (so equal indexes must keep
// their order).
TEST(WzDocxRun, ScanIndexSortMatchesTheComparatorSort) {
    // trial % 4 cycles through the four orders randomIndexes can build.
    std::mt19937 random(36);
    for (int trial = 0; trial < 400; ++trial) {
        WzArray* fast = runsWithIndexes(randomIndexes(random, 60, 80, trial % 4));
        // The reference holds the same run objects, so comparing pointers slot by slot checks that
        // equal indexes keep their order, not only that the indexes match.
        WzArray* reference = new WzArray(fast);
        reference->sortUsingComparator(Comparator_SortRunByPDFScanIndex);
        WzDocxRun::SortRunArrayByPDFScanIndex(fast);
        ASSERT_EQ(fast->count, reference->count);
        for (int i = 0; i < fast->count; ++i) EXPECT_EQ(fast->objects[i], reference->objects[i]) << trial << " " << i;
        reference->release();
        fast->release();
    }
    // A null array must be accepted.
    WzDocxRun::SortRunArrayByPDFScanIndex(nullptr);
}

// The merge of the page's run arrays against the stable sort of the arrays
// put one after the other (the procedure it replaces), on random parts:
// sorted, nearly sorted, reversed, shuffled and empty ones, indexes shared
// between parts, compared run by run (equal indexes keep the parts' order).
TEST(WzDocxRun, MergedPartsMatchTheStableSortOfTheirConcatenation) {
    std::mt19937 random(44);
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<WzArray*> parts;
        // From zero to five parts are drawn, then padded to five with nullptr on odd trials and
        // empty arrays on even ones, so the merge sees both kinds of missing part.
        const int partCount = std::uniform_int_distribution<int>(0, 5)(random);
        for (int p = 0; p < partCount; ++p) {
            parts.push_back(runsWithIndexes(randomIndexes(random, 40, 60, (trial + p) % 4)));
        }
        while (parts.size() < 5) parts.push_back(trial % 2 ? nullptr : new WzArray());
        WzArray* reference = new WzArray();
        for (WzArray* part : parts) {
            if (part) reference->addObjectsFromArray(part);
        }
        // Concatenating the parts in order and then sorting stably defines the expected order:
        // among equal indexes, runs from an earlier part come first.
        std::stable_sort(reference->objects, reference->objects + reference->count, [](WzObject* a, WzObject* b) {
            return static_cast<WzDocxRun*>(a)->pdfScanIndex < static_cast<WzDocxRun*>(b)->pdfScanIndex;
        });
        // The indexes of each part are recorded first, so the test can check afterwards that
        // merging left the parts untouched.
        std::vector<std::vector<int>> before;
        for (WzArray* part : parts) before.push_back(part ? indexesOf(part) : std::vector<int>());
        WzArray* merged = WzDocxRun::MergedRunArrayByPDFScanIndex({parts[0], parts[1], parts[2], parts[3], parts[4]});
        ASSERT_EQ(merged->count, reference->count) << trial;
        for (int i = 0; i < merged->count; ++i) EXPECT_EQ(merged->objects[i], reference->objects[i]) << trial << " " << i;
        for (size_t p = 0; p < parts.size(); ++p) {
            if (parts[p]) { EXPECT_EQ(indexesOf(parts[p]), before[p]) << trial << " part " << p; }
        }
        merged->release();
        reference->release();
        for (WzArray* part : parts) {
            if (part) part->release();
        }
    }
}

// Renumbering the parts in place against renumbering their merged array
// (the procedure it replaces), on random parts with shared indexes, second
// indexes set on some runs and one run standing in two parts.
TEST(WzDocxRun, PartsRenumberedInPlaceAsTheirMergedArrayWouldBe) {
    std::mt19937 random(4403);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<std::vector<int>> indexes;
        for (int p = 0; p < 5; ++p) indexes.push_back(randomIndexes(random, 40, 60, (trial + p) % 4));
        auto makeParts = [&]() {
            std::vector<WzArray*> parts;
            for (const std::vector<int>& part : indexes) parts.push_back(runsWithIndexes(part));
            for (WzArray* part : parts) {
                for (int i = 0; i < part->count; ++i) {
                    WzDocxRun* run = runAt(part, i);
                    // Counts from 1 to 3 and a second index on every fourth run make both fields
                    // visible to the renumbering.
                    run->pdfScanIndexCount = 1 + i % 3;
                    if (i % 4 == 1) run->secondScanIndex = run->pdfScanIndex + 2;
                }
            }
            // On every third trial the first run of part 0 is also added to part 3, so one run
            // object stands in two parts and gets renumbered once in each.
            if (parts[0]->count > 0 && trial % 3 == 0) parts[3]->addObject(parts[0]->objectAtIndex(0));
            return parts;
        };
        // Both sets are built from the same indexes, so their runs match position by position but
        // are separate objects.
        std::vector<WzArray*> reference = makeParts(), fast = makeParts();
        WzArray* merged = WzDocxRun::MergedRunArrayByPDFScanIndex(
            {reference[0], reference[1], reference[2], reference[3], reference[4]});
        // The reference path merges the parts, renumbers the merged array, and drops the merged
        // array, leaving the renumbered runs in their parts.
        WzDocxRun::UpdateRunArrayPDFScanIndex(merged);
        merged->release();
        WzDocxRun::UpdatePDFScanIndexOfParts({fast[0], fast[1], fast[2], fast[3], fast[4]});
        for (size_t p = 0; p < fast.size(); ++p) {
            // Fields are compared by position, since the two sets hold different objects.
            ASSERT_EQ(fast[p]->count, reference[p]->count);
            for (int i = 0; i < fast[p]->count; ++i) {
                const WzDocxRun* a = runAt(fast[p], i);
                const WzDocxRun* b = runAt(reference[p], i);
                EXPECT_EQ(a->pdfScanIndex, b->pdfScanIndex) << trial << " part " << p << " run " << i;
                EXPECT_EQ(a->secondScanIndex, b->secondScanIndex) << trial << " part " << p << " run " << i;
                EXPECT_EQ(a->pdfScanIndexCount, b->pdfScanIndexCount) << trial << " part " << p << " run " << i;
            }
        }
        for (WzArray* part : reference) part->release();
        for (WzArray* part : fast) part->release();
    }
}

}  // namespace
