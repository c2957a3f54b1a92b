/*
 * Checks table-rule grouping, parallel-rule merging and table-area joining by running each library
 * procedure beside a plain repeated-scan reference defined here, and requiring the same objects in
 * the same order. The reference grouping seeds a group with the first rule and keeps adding the
 * first remaining rule that touches it. The reference merge splits rules by orientation, sorts
 * them and bundles them with MergeBundlesInOrder, and the reference groups chain both into areas
 * and joined sets. Random pages of ruled tables from a fixed seed drive the comparisons over 300
 * rounds, and counters confirm that the pages really produce merges, joined sets and rejected
 * groups. Hand-made cases then pin down the bundle limit, the reach across and along, and the
 * order of groups and sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableLine.h"

using namespace tabletest;

namespace {

// ----- the procedures as first written, kept as the reference -----------

int64_t indexIn(WzArray* list, WzObject* object)
{
    // Linear search by pointer identity; -1 when the object is absent.
    for (int64_t i = 0; i < list->count; i++) {
        if (list->objects[i] == object)
            return i;
    }
    return -1;
}

// Sorts `subset` into the order its elements have in `order`.
void sortByListOrder(WzArray* subset, WzArray* order)
{
    // Each element is keyed by its position in `order`, so one found at 7 sorts after one found at
    // 2; equal keys keep their relative order.
    std::vector<std::pair<int64_t, WzObject*>> keyed;
    for (int64_t i = 0; i < subset->count; i++)
        keyed.push_back({indexIn(order, subset->objects[i]), subset->objects[i]});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); i++)
        subset->objects[i] = keyed[i].second;
}

// Scan the remaining rules, the first that touches any group rule joins,
// and start over; the group is given in list order.
WzArray* literalGroup(WzArray* lines)
{
    // The caller owns the returned array; an empty list gives an empty group.
    WzArray* group = new WzArray();
    if (lines->count == 0)
        return group;
    group->addObject(lines->objects[0]);
    WzArray* remaining = new WzArray(lines);
    remaining->removeObjectAtIndex(0);
    bool added = true;
    // After each join the scan restarts from the first remaining rule, so a rule that touches only
    // a later arrival is still found; the loop ends when a full pass adds nothing.
    while (added && remaining->count > 0) {
        added = false;
        // `!added` ends the outer scan as soon as one rule joins, which forces the restart.
        for (int64_t i = 0; i < remaining->count && !added; i++) {
            for (int64_t j = 0; j < group->count; j++) {
                if (WzDocxTableLine::IsIntersect(at(remaining, int(i)), at(group, int(j)))) {
                    group->addObject(remaining->objects[i]);
                    remaining->removeObjectAtIndex(i);
                    added = true;
                    break;
                }
            }
        }
    }
    remaining->release();
    // Join order depends on which rule was met first, so the group is put back into the order of
    // `lines` to be comparable position by position.
    sortByListOrder(group, lines);
    return group;
}

WzArray* literalMerge(WzArray* lines, float tolerance)
{
    WzArray* output = new WzArray();
    WzArray* horizontal = new WzArray();
    WzArray* vertical = new WzArray();
    for (int64_t i = 0; i < lines->count; i++) {
        WzDocxTableLine* line = at(lines, int(i));
        // A rule that already carries cut rules is taken apart again, each piece going to the side
        // its own orientation gives, so merging a merged rule starts from its pieces.
        if (line->tableLines->count > 0) {
            for (int64_t j = 0; j < line->tableLines->count; j++)
                (at(line->tableLines, int(j))->isHorizontalLine ? horizontal : vertical)
                    ->addObject(line->tableLines->objects[j]);
        } else {
            (line->isHorizontalLine ? horizontal : vertical)->addObject(line);
        }
    }
    // Horizontal bundles are written before vertical ones, so the output lists every merged
    // horizontal rule ahead of the verticals.
    horizontal->sortUsingComparator(Comparator_SortTableLinesByLineLengthY);
    vertical->sortUsingComparator(Comparator_SortTableLinesByLineLengthX);
    for (WzArray* sorted : {horizontal, vertical})
        WzDocxTableLine::MergeBundlesInOrder(sorted, true, tolerance, output);
    horizontal->release();
    vertical->release();
    return output;
}

WzArray* literalAreaSet(WzArray* areas)
{
    WzArray* set = new WzArray();
    // The first area seeds the set with no count check, so `areas` must hold at least one area;
    // both callers call only while their list is non-empty.
    set->addObject(areas->objects[0]);
    WzArray* remaining = new WzArray(areas);
    remaining->removeObjectAtIndex(0);
    bool added = true;
    while (added && remaining->count > 0) {
        added = false;
        for (int64_t i = 0; i < remaining->count && !added; i++) {
            WzDocxTableArea* p = static_cast<WzDocxTableArea*>(remaining->objects[i]);
            for (int64_t j = 0; j < set->count; j++) {
                // The set member is passed first and the candidate second.
                if (WzDocxTableArea::IsJoinedArea(static_cast<WzDocxTableArea*>(set->objects[j]), p)) {
                    set->addObject(p);
                    remaining->removeObjectAtIndex(i);
                    added = true;
                    break;
                }
            }
        }
    }
    remaining->release();
    sortByListOrder(set, areas);
    return set;
}

WzArray* literalGroups(WzArray* lines, float tolerance, int64_t* areaCount)
{
    WzArray* result = new WzArray();
    WzArray* remaining = new WzArray(lines);
    // Rules are taken by smallest y, so each group is seeded by the topmost rule left, and groups
    // come out top to bottom whatever the input order.
    remaining->sortUsingComparator(Comparator_SortTableLinesByMin_y);
    WzArray* areas = new WzArray();
    while (remaining->count > 0) {
        WzArray* group = literalGroup(remaining);
        // The whole group leaves `remaining` before the next pass, so each rule falls into exactly
        // one group.
        remaining->removeObjectsInArray(group);
        WzArray* merged = literalMerge(group, tolerance);
        // A group that merges to two rules or fewer, like a plus sign, bounds no table: its merged
        // rules are flagged invalid instead of forming an area.
        if (merged->count > 2) {
            WzDocxTableArea* area = new WzDocxTableArea(merged);
            areas->addObject(area);
            area->release();
        } else {
            for (int64_t i = 0; i < merged->count; i++)
                at(merged, int(i))->setIsInvalid(true);
        }
        merged->release();
        group->release();
    }
    *areaCount = areas->count;
    while (areas->count > 0) {
        WzArray* set = literalAreaSet(areas);
        areas->removeObjectsInArray(set);
        WzArray* joined = new WzArray();
        for (int64_t a = 0; a < set->count; a++)
            joined->addObjectsFromArray(static_cast<WzDocxTableArea*>(set->objects[a])->tableLineArray);
        // A lone area keeps its rules as they are; several areas pool their rules and merge again,
        // since rules from different areas may now lie parallel and close.
        WzArray* lines2 = set->count == 1 ? new WzArray(joined) : literalMerge(joined, tolerance);
        result->addObject(lines2);
        lines2->release();
        joined->release();
        set->release();
    }
    areas->release();
    remaining->release();
    return result;
}

// ----- comparison -------------------------------------------------------

bool sameObjects(WzArray* a, WzArray* b)
{
    // Pointer identity and position both count, so the same rules in another order differ.
    if (a->count != b->count)
        return false;
    for (int64_t i = 0; i < a->count; i++) {
        if (a->objects[i] != b->objects[i])
            return false;
    }
    return true;
}

void expectSameRule(WzDocxTableLine* a, WzDocxTableLine* b, const std::string& where)
{
    // Distinct objects come from the two procedures building their own merged rules, so they are
    // compared field by field with exact float equality, while their cut rules and run paths must
    // be the very same objects in order.
    if (a == b)
        return;
    EXPECT_EQ(a->startPoint.x, b->startPoint.x) << where;
    EXPECT_EQ(a->startPoint.y, b->startPoint.y) << where;
    EXPECT_EQ(a->endPoint.x, b->endPoint.x) << where;
    EXPECT_EQ(a->endPoint.y, b->endPoint.y) << where;
    EXPECT_EQ(a->lineRect.origin.x, b->lineRect.origin.x) << where;
    EXPECT_EQ(a->lineRect.origin.y, b->lineRect.origin.y) << where;
    EXPECT_EQ(a->lineRect.size.width, b->lineRect.size.width) << where;
    EXPECT_EQ(a->lineRect.size.height, b->lineRect.size.height) << where;
    EXPECT_EQ(a->initRunPath, b->initRunPath) << where;
    EXPECT_TRUE(sameObjects(a->tableLines, b->tableLines)) << where;
    EXPECT_TRUE(sameObjects(a->runPaths, b->runPaths)) << where;
}

void expectSameLists(WzArray* fast, WzArray* literal, const std::string& where)
{
    // The ASSERT leaves only this helper when the counts differ, so the loop never reads past the
    // shorter list.
    ASSERT_EQ(fast->count, literal->count) << where;
    for (int64_t i = 0; i < fast->count; i++)
        expectSameRule(at(fast, int(i)), at(literal, int(i)), where + " rule " + std::to_string(i));
}

// ----- random pages -------------------------------------------------------

// A few ruled tables on lattice coordinates: rules cut at every crossing,
// some doubled 4 to 10 points inside, stubs under 8.1, rules up to 1 point
// out of level, stroked and filled paths of several weights; the rules in
// a shuffled order.
void randomPage(std::mt19937& random, Rules& r, WzArray* lines)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Weight 1 is listed twice, so two picks in five give it.
    const float weights[] = {0.5f, 1, 1, 2, 3};
    const int tables = pick(1, 4);
    for (int t = 0; t < tables; t++) {
        // Origins and steps are multiples of 5, putting crossings on a lattice: columns 10 to 60
        // wide, rows 10 to 40 high.
        const float x0 = float(pick(0, 40) * 5), y0 = float(pick(0, 60) * 5);
        std::vector<float> xs{x0}, ys{y0};
        for (int i = pick(1, 4); i > 0; i--)
            xs.push_back(xs.back() + float(pick(2, 12) * 5));
        for (int i = pick(1, 4); i > 0; i--)
            ys.push_back(ys.back() + float(pick(2, 8) * 5));
        WzDocxRunPath* shared = r.newPath();
        auto ink = [&]() {
            const float w = weights[pick(0, 4)];
            // One ink in four is filled, one in four is the Ink with both flags set, and half are
            // stroked.
            switch (pick(0, 3)) {
            case 0:
                return fill(w);
            case 1:
                return Ink{true, true, w};
            default:
                return stroke(w);
            }
        };
        // One path in three is the table's shared path, so several rules can carry the same run
        // path object.
        auto path = [&]() { return pick(0, 2) == 0 ? shared : r.newPath(); };
        for (float y : ys) {
            // One row in five has its end raised or lowered by up to 1 in steps of 0.25; a pick of
            // -2 gives a rule falling 0.5 from start to end.
            const float slant = pick(0, 4) == 0 ? float(pick(-4, 4)) * 0.25f : 0;
            // Half the rows are cut at every column line; the rest are one rule across the full
            // width, added on the first span only.
            const bool cutAtCrossings = pick(0, 1) == 1;
            for (size_t i = 0; i + 1 < xs.size(); i++) {
                if (cutAtCrossings || i == 0) {
                    const float end = cutAtCrossings ? xs[i + 1] : xs.back();
                    lines->addObject(r.cut({xs[i], y}, {end, y + slant}, ink(), path()));
                }
            }
            // One row in four gets a parallel rule 4 to 10 below it across the whole table.
            if (pick(0, 3) == 0) {  // a double rule
                const float d = float(pick(4, 10));
                lines->addObject(r.cut({xs.front(), y + d}, {xs.back(), y + d}, ink(), path()));
            }
            // One row in four gets a stub 1 to 8 long running right from the last column line.
            if (pick(0, 3) == 0)  // a stub
                lines->addObject(r.cut({xs.back(), y}, {xs.back() + float(pick(1, 8)), y}, ink(), path()));
        }
        // Only a first cell at least 20 each way gets a box, so after the 3.5 insets the box is
        // still at least 13 across.
        if (pick(0, 2) == 0 && xs[1] - xs[0] >= 20 && ys[1] - ys[0] >= 20) {
            // A box inside the first cell, 3.5 from its rules: no touch.
            const float l = xs[0] + 3.5f, rgt = xs[1] - 3.5f, top = ys[0] + 3.5f, bot = ys[1] - 3.5f;
            lines->addObject(r.cut({l, top}, {rgt, top}, ink(), path()));
            lines->addObject(r.cut({l, bot}, {rgt, bot}, ink(), path()));
            lines->addObject(r.cut({l, top}, {l, bot}, ink(), path()));
            lines->addObject(r.cut({rgt, top}, {rgt, bot}, ink(), path()));
        }
        for (float x : xs) {
            const bool cutAtCrossings = pick(0, 1) == 1;
            for (size_t i = 0; i + 1 < ys.size(); i++) {
                if (cutAtCrossings || i == 0) {
                    const float end = cutAtCrossings ? ys[i + 1] : ys.back();
                    // One vertical piece in six ends 0.5 to the right of its start.
                    lines->addObject(r.cut({x, ys[i]}, {x + (pick(0, 5) == 0 ? 0.5f : 0), end}, ink(), path()));
                }
            }
            if (pick(0, 4) == 0) {
                const float d = float(pick(4, 10));
                // One column line in five gets a parallel rule 4 to 10 to its left.
                lines->addObject(r.cut({x - d, ys.front()}, {x - d, ys.back()}, ink(), path()));
            }
        }
    }
    // The Fisher–Yates shuffle uses the same generator, so the rule order repeats for a given seed
    // just like the page.
    for (int64_t i = lines->count - 1; i > 0; i--)
        std::swap(lines->objects[i], lines->objects[pick(0, int(i))]);
}

// Each flag is read and then cleared, so the next procedure starts from all flags false and the
// two sets of flags can be compared.
std::vector<bool> invalidFlags(WzArray* lines)
{
    std::vector<bool> flags;
    for (int64_t i = 0; i < lines->count; i++) {
        flags.push_back(at(lines, int(i))->isInvalid);
        at(lines, int(i))->isInvalid = false;
    }
    return flags;
}

TEST(WzDocxTableLineGroups, SameResultsAsTheLiteralProcedureOnRandomPages)
{
    // A fixed seed makes every round reproducible.
    std::mt19937 random(3102);
    int mergedRules = 0, joinedSets = 0, rejectedGroups = 0;
    for (int round = 0; round < 300; round++) {
        Rules r;
        WzArray* lines = r.keep(new WzArray());
        randomPage(random, r, lines);
        const std::string where = "round " + std::to_string(round);

        // Both procedures return the input rules themselves, so identity and order must match
        // exactly.
        WzArray* group = r.keep(WzDocxTableLine::FindIntersectLines(lines));
        WzArray* literal = r.keep(literalGroup(lines));
        ASSERT_TRUE(sameObjects(group, literal)) << where;

        WzArray* merged = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(lines, true, 12));
        WzArray* literalMerged = r.keep(literalMerge(lines, 12));
        expectSameLists(merged, literalMerged, where + " merge");

        // The library groups run first; their flags are captured and cleared before the reference
        // marks the same rules.
        WzArray* groups = r.keep(WzDocxTableLine::FindIntersectLinesGroups(lines, 12));
        const std::vector<bool> fastFlags = invalidFlags(lines);
        int64_t areasBeforeJoining = 0;
        WzArray* literalGroupsList = r.keep(literalGroups(lines, 12, &areasBeforeJoining));
        const std::vector<bool> literalFlags = invalidFlags(lines);
        ASSERT_EQ(groups->count, literalGroupsList->count) << where;
        for (int64_t g = 0; g < groups->count; g++) {
            expectSameLists(static_cast<WzArray*>(groups->objects[g]),
                            static_cast<WzArray*>(literalGroupsList->objects[g]), where + " group " + std::to_string(g));
        }
        EXPECT_EQ(fastFlags, literalFlags) << where;
        // Stopping at the first failing round keeps one mismatch from being reported 300 times.
        if (HasFailure())
            return;
        // A merged rule holding more than one cut rule is one that really joined pieces.
        for (int64_t i = 0; i < merged->count; i++)
            mergedRules += at(merged, int(i))->tableLines->count > 1;
        // Fewer sets than areas means at least one set joined two or more areas.
        joinedSets += groups->count < areasBeforeJoining;
        // A round counts once if any rule was flagged invalid.
        rejectedGroups += std::count(fastFlags.begin(), fastFlags.end(), true) > 0;
    }
    // The pages exercise what they are meant to.
    EXPECT_GT(mergedRules, 300);
    // These lower bounds fail if a change to the generator stops the pages from reaching joined
    // sets or rejected groups.
    EXPECT_GT(joinedSets, 10);
    EXPECT_GT(rejectedGroups, 30);
}

TEST(WzDocxTableLineGroups, AreaSetsAsTheLiteralJoinOnRandomAreas)
{
    // Areas on a coarse lattice so that they nest, touch and lie 3 to 6
    // apart; the joined sets must be those the repeated scan finds.
    std::mt19937 random(3104);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 300; round++) {
        Rules r;
        WzArray* areas = r.keep(new WzArray());
        for (int n = pick(1, 12); n > 0; n--) {
            // Coordinates run 0 to 90 and sizes 3 to 45, all in steps of 3.
            const float x = float(pick(0, 30) * 3), y = float(pick(0, 30) * 3);
            const float w = float(pick(1, 15) * 3), h = float(pick(1, 15) * 3);
            // Each area is built from only a top rule across its width and a left rule down its
            // height.
            WzDocxTableArea* area = new WzDocxTableArea(r.list({r.h(x, x + w, y), r.v(x, y, y + h)}));
            areas->addObject(area);
            area->release();
        }
        WzArray* sets = r.keep(WzDocxTableArea::JoinIntersectTableAreas(areas));
        WzArray* remaining = r.keep(new WzArray(areas));
        int64_t s = 0;
        // Sets are peeled off the remaining areas one at a time and matched with the library's set
        // at the same index.
        while (remaining->count > 0) {
            WzArray* literal = r.keep(literalAreaSet(remaining));
            remaining->removeObjectsInArray(literal);
            // The index is checked against `sets` before it is used to read from it.
            ASSERT_LT(s, sets->count) << "round " << round;
            ASSERT_TRUE(sameObjects(static_cast<WzArray*>(sets->objects[s]), literal)) << "round " << round;
            s++;
        }
        EXPECT_EQ(s, sets->count) << "round " << round;
        // FindIntersectTableAreas must give the set that holds the first area, which is the first
        // joined set.
        WzArray* first = r.keep(WzDocxTableArea::FindIntersectTableAreas(areas));
        EXPECT_TRUE(sameObjects(first, static_cast<WzArray*>(sets->objects[0]))) << "round " << round;
    }
}

// ----- the cases of the merging rules ------------------------------------

TEST(WzDocxTableLineGroups, MergingCases)
{
    Rules r;
    // Three pieces of one row border merge across the column gaps.
    WzArray* pieces = r.list({r.h(0, 50, 10), r.h(50, 100, 10), r.h(100, 150, 10)});
    // Three 50-long pieces end to end at y 10 become one rule from 0 to 150 that gathers all three
    // run paths and has no initRunPath of its own.
    WzArray* merged = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(pieces, true, 12));
    ASSERT_EQ(merged->count, 1);
    EXPECT_FLOAT_EQ(at(merged, 0)->min_x(), 0);
    EXPECT_FLOAT_EQ(at(merged, 0)->max_x(), 150);
    EXPECT_EQ(at(merged, 0)->runPaths->count, 3);
    EXPECT_EQ(at(merged, 0)->initRunPath, nullptr);

    // Rectangles 6 apart merge onto the upper rule; 9 apart stay two.
    WzArray* six = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(r.list({r.h(0, 90, 17), r.h(0, 100, 10)}), true, 12));
    // The survivor lies at y 10, the upper of the two rules.
    ASSERT_EQ(six->count, 1);
    EXPECT_FLOAT_EQ(at(six, 0)->startPoint.y, 10);
    WzArray* nine = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(r.list({r.h(0, 90, 20), r.h(0, 100, 10)}), true, 12));
    EXPECT_EQ(nine->count, 2);

    // A stub of 8 never joins, but starts its own bundle.
    WzArray* stub = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(r.list({r.h(0, 8, 12), r.h(0, 100, 10)}), true, 12));
    // The stub and the long rule stay as two separate results.
    EXPECT_EQ(stub->count, 2);

    // The limit 15.1: a third rule making the bundle 16 high is left out.
    WzArray* three = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(
        r.list({r.h(0, 100, 0), r.h(0, 99, 8), r.h(0, 98, 16)}), true, 12));
    // Rules at 0, 8 and 16: the third would make the bundle 16 high, over BundleLimit(12) of 15.1,
    // so it forms a second rule and the first holds two cut rules.
    ASSERT_EQ(three->count, 2);
    EXPECT_EQ(at(three, 0)->tableLines->count, 2);
    // A tolerance of 0 gives the same 15.1 as a tolerance of 12.
    EXPECT_FLOAT_EQ(WzDocxTableLine::BundleLimit(12), 15.1f);
    EXPECT_FLOAT_EQ(WzDocxTableLine::BundleLimit(5), 6);
    EXPECT_FLOAT_EQ(WzDocxTableLine::BundleLimit(1), 3.1f);
    EXPECT_FLOAT_EQ(WzDocxTableLine::BundleLimit(0), 15.1f);

    // A reference 0.5 out of level keeps its points and collects no paths.
    WzDocxTableLine* tilted = r.cut({0, 10}, {100, 10.5f});
    // The tilted rule is the reference: the result keeps its end at 10.5 and gathers no run paths,
    // yet lists both rules as its cut rules.
    WzArray* off = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(r.list({tilted, r.h(0, 90, 12)}), true, 12));
    ASSERT_EQ(off->count, 1);
    EXPECT_FLOAT_EQ(at(off, 0)->endPoint.y, 10.5f);
    EXPECT_EQ(at(off, 0)->runPaths->count, 0);
    EXPECT_EQ(at(off, 0)->tableLines->count, 2);

    // Merging a merged rule starts again from its cut rules.
    WzArray* again = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(merged, true, 12));
    ASSERT_EQ(again->count, 1);
    EXPECT_EQ(at(again, 0)->tableLines->count, 3);
    // A null list gives null.
    EXPECT_EQ(WzDocxTableLine::MergeParallelLines(nullptr), nullptr);
}

// Rules apart across join a bundle only where they come within 15.1 of each
// other along it: a table's right border, a nested table's edge 1.8 inside
// it along the upper rows, and a second nested table's edge 8 further in
// along the lower rows, which never meets the first's; chained through the
// first, the second's edge became the border (the table 9 points narrow,
// its border drawn as a thick and a thin line). Rules within the touch
// reach (3.1) across join wherever they lie along, as before.
TEST(WzDocxTableLineGroups, RulesApartAcrossJoinOnlyWhereTheyMeetAlong)
{
    // Each case gives vertical rules as x, top and bottom, and the expected cut-rule count of each
    // merged rule in output order.
    struct Case {
        const char* name;
        std::vector<std::array<float, 3>> rules;  // x, top, bottom
        std::vector<int> bundles;                 // rules per merged rule, longest first
    };
    // First: the inner edge at 497 lies 9.9 from the border, and its span starts at 300, 100 past
    // the nearer edge's end at 200, so it stays apart, {2, 1}. Second: starting at 215, only 15
    // past 200, it lies within 15.1 along, so all three bundle. Last two: 4 across stays apart
    // when 100 along, while 3 across is within the 3.1 touch reach and joins anyway.
    const std::vector<Case> cases = {
        {"nested edges beside the border", {{506.9f, 0, 500}, {505.1f, 100, 200}, {497.0f, 300, 400}}, {2, 1}},
        {"the second edge within reach along", {{506.9f, 0, 500}, {505.1f, 100, 200}, {497.0f, 215, 400}}, {3}},
        {"apart across, far apart along", {{100, 0, 100}, {104, 200, 300}}, {1, 1}},
        {"three points across, far apart along", {{100, 0, 100}, {103, 200, 300}}, {2}},
    };
    for (const Case& c : cases) {
        Rules r;
        WzArray* lines = r.keep(new WzArray());
        for (const auto& rule : c.rules)
            lines->addObject(r.v(rule[0], rule[1], rule[2], stroke(0.5f)));
        // The same rules go through literalMerge too, so each case holds for the reference as
        // well.
        WzArray* merged = r.keep(WzDocxTableLine::MergeParallelLinesIfNeed(lines, true, 12));
        WzArray* literal = r.keep(literalMerge(lines, 12));
        expectSameLists(merged, literal, c.name);
        std::vector<int> bundles;
        for (int64_t i = 0; i < merged->count; i++)
            bundles.push_back(std::max<int>(1, int(at(merged, int(i))->tableLines->count)));
        EXPECT_EQ(bundles, c.bundles) << c.name;
    }
}

TEST(WzDocxTableLineGroups, GroupsAreasAndJoining)
{
    Rules r;
    // A plus sign: two rules, no area, both invalid.
    WzDocxTableLine* across = r.h(0, 100, 50);
    WzDocxTableLine* down = r.v(50, 0, 100);
    // The plus merges to only two rules, so no area forms and both rules are flagged invalid.
    WzArray* plus = r.keep(WzDocxTableLine::FindIntersectLinesGroups(r.list({across, down}), 12));
    EXPECT_EQ(plus->count, 0);
    EXPECT_TRUE(across->isInvalid && down->isInvalid);

    // Two boxes with an inner rule each; the lower one is listed first but
    // groups follow the topmost rule.
    auto box = [&](float x, float y, float w, float h) {
        return std::vector<WzDocxTableLine*>{r.h(x, x + w, y), r.h(x, x + w, y + h), r.v(x, y, y + h),
                                             r.v(x + w, y, y + h), r.v(x + w / 2, y, y + h)};
    };
    WzArray* page = r.keep(new WzArray());
    for (WzDocxTableLine* l : box(0, 300, 100, 100))
        page->addObject(l);
    for (WzDocxTableLine* l : box(0, 0, 100, 100))
        page->addObject(l);
    // The lower box is listed first, but sorting by smallest y seeds the first group with the
    // upper box, whose bounds start at y 0.
    WzArray* groups = r.keep(WzDocxTableLine::FindIntersectLinesGroups(page, 12));
    ASSERT_EQ(groups->count, 2);
    EXPECT_FLOAT_EQ(WzDocxTableLine::BoundsOfTableLines(static_cast<WzArray*>(groups->objects[0])).origin.y, 0);

    // An area inside another joins its set; side by side 3 apart they do not.
    auto area = [&](float x, float y, float w, float h) {
        WzArray* lines = r.list({r.h(x, x + w, y), r.h(x, x + w, y + h), r.v(x, y, y + h)});
        return r.keep(new WzDocxTableArea(lines));
    };
    WzDocxTableArea* outer = area(0, 0, 100, 100);
    WzDocxTableArea* inner = area(20, 20, 30, 30);
    WzDocxTableArea* beside = area(103, 0, 100, 100);
    // `inner` lies inside `outer`; `beside` starts 3 to the right of outer's right edge at 100.
    EXPECT_TRUE(WzDocxTableArea::IsJoinedArea(outer, inner));
    EXPECT_FALSE(WzDocxTableArea::IsJoinedArea(outer, beside));
    // An empty list gives an empty set.
    WzArray* set = r.keep(WzDocxTableArea::FindIntersectTableAreas(r.list({})));
    EXPECT_EQ(set->count, 0);
    WzArray* areas = r.keep(new WzArray());
    areas->addObject(inner);
    areas->addObject(beside);
    areas->addObject(outer);
    // `inner` seeds the first set and `outer` joins it; list order puts inner before outer, and
    // `beside` forms the second set.
    WzArray* sets = r.keep(WzDocxTableArea::JoinIntersectTableAreas(areas));
    ASSERT_EQ(sets->count, 2);
    EXPECT_EQ(static_cast<WzArray*>(sets->objects[0])->count, 2);  // inner with outer, list order
    EXPECT_EQ(static_cast<WzArray*>(sets->objects[0])->objects[1], outer);
}

}  // namespace
