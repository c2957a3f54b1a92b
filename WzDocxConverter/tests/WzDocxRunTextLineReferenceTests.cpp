// The line processing and the split into text-order pieces compared with
// the plain procedures they stand for (selection sorts, merging group by
// group with removal, pieces grown by re-sorting and re-checking the whole
// piece), on seeded random lines with ties, overlaps and breaks in text
// order.  Each side works on its own deep copies of the runs, since joining
// changes runs in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "RunTextLayoutTestSupport.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxRunTextLineSpace.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

using Runs = std::vector<WzDocxRunText*>;

// ----- The plain procedures --------------------------------------------------------

// Repeatedly takes the run with the smallest key, the first of equals.
template <typename Key>
Runs selectionSorted(Runs runs, Key key) {
    // Works on its own copy of the vector, so the caller's order is left as it was.
    Runs sorted;
    while (!runs.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < runs.size(); ++i)
            if (key(runs[i]) < key(runs[best])) best = i;
        sorted.push_back(runs[best]);
        // Erasing keeps the rest in their order, so of equal keys the one earlier in the input is
        // always taken first, which makes this a stable sort.
        runs.erase(runs.begin() + static_cast<long>(best));
    }
    return sorted;
}

int pdfIndexOf(WzDocxRunText* run) { return run->pdfScanIndex; }
float xLeftOf(WzDocxRunText* run) { return run->ctmInfo.xLeft; }

// Matches by pointer, not by contents, and removes only the first hit; a run not in the list is
// ignored.
void removeFirstIdentical(Runs& runs, WzDocxRunText* run) {
    auto found = std::find(runs.begin(), runs.end(), run);
    if (found != runs.end()) runs.erase(found);
}

// Takes runs sorted by drawing position and collects the leading run plus each following run that
// continues it, stopping at the first that does not, so the group is always a prefix of the input.
Runs findGroup(const Runs& runs) {
    Runs group;
    if (runs.empty()) return group;
    WzDocxRunText* first = runs[0];
    group.push_back(first);
    float rightEnd = first->ctmInfo.xRight;
    for (size_t k = 1; k < runs.size(); ++k) {
        WzDocxRunText* run = runs[k];
        // Baseline, properties and drawing position (exactly k places after the first, whatever
        // the counts) are checked against the first run, but the gap is measured from the previous
        // run's right end: after 0-10, a run from 10.6 has gap 0.6 and joins, while a run from 11
        // has gap 1 and does not.
        bool joins = std::fabs(run->yBase() - first->yBase()) < 1 &&
                     run->pdfScanIndex == first->pdfScanIndex + static_cast<int>(k) &&
                     IsEqualRPr(first->rProperty, run->rProperty) && run->ctmInfo.xLeft > first->ctmInfo.xLeft &&
                     run->ctmInfo.xLeft - rightEnd < 1;
        if (!joins) break;
        group.push_back(run);
        rightEnd = run->ctmInfo.xRight;
    }
    return group;
}

// Joins the group into its first run, changing that run in place and returning it; the other runs
// are left as they were and the caller drops them.
WzDocxRunText* mergeGroup(const Runs& group) {
    WzDocxRunText* first = group[0];
    if (group.size() == 1) return first;
    std::string text = first->text->UTF8String();
    WzRect frame = first->ctmInfo.frame;
    float width = first->textWidth;
    for (size_t i = 1; i < group.size(); ++i) {
        WzDocxRunText* run = group[i];
        text += run->text->UTF8String();
        // Frame and widths are accumulated in group order, and the comparison is exact, so a
        // different order of additions could change the last bit.
        frame = WzRectUnion(frame, run->ctmInfo.frame);
        // The scan start is the group's smallest and the counts add up: runs at 7 and 8 with count
        // 1 each give 7 with count 2.
        first->setPdfScanIndex(std::min(first->pdfScanIndex, run->pdfScanIndex));
        first->pdfScanIndexCount += run->pdfScanIndexCount;
        first->textScanIndex = std::min(first->textScanIndex, run->textScanIndex);
        first->textScanIndexCount += run->textScanIndexCount;
        width += run->textWidth;
    }
    float bottom = frame.origin.y + frame.size.height;
    // Only the top (0, 1) and bottom (3, 4) outline values follow the new frame; outlineY[2] keeps
    // the first run's value.
    first->ctmInfo.outlineY[0] = first->ctmInfo.outlineY[1] = frame.origin.y;
    first->ctmInfo.outlineY[3] = first->ctmInfo.outlineY[4] = bottom;
    first->ctmInfo.xLeft = frame.origin.x;
    first->ctmInfo.xRight = frame.origin.x + frame.size.width;
    first->ctmInfo.frame = frame;
    first->ctmInfo.nextTopLeft = {frame.origin.x, frame.origin.y};
    first->ctmInfo.bottomLeft = {frame.origin.x, bottom};
    first->setRunText(WzString::withChars(text.c_str()));
    first->textWidth = width;
    // This is the part of the frame not covered by text: a frame 20 wide over widths summing to
    // 19.4 gives 0.6.
    first->insideSpacing = frame.size.width - width;
    // The narrowest usable blank of the group, else the first's.
    float blank = INFINITY;
    for (WzDocxRunText* run : group)
        if (std::isfinite(run->spaceWidth) && run->spaceWidth > 0) blank = std::min(blank, run->spaceWidth);
    if (std::isfinite(blank)) first->spaceWidth = blank;
    first->optimizePropertyAtStart(false);
    return first;
}

// A gap in the line with the runs on each side; a null side marks the line's start or end.
struct Space {
    WzRect rect;
    WzDocxRunText* left;
    WzDocxRunText* right;
};

// The reference's view of a processed line, with the fields the comparison checks; maxIndex is one
// past the last drawing position covered.
struct Line {
    Runs runs;
    std::string text;
    std::vector<Space> spaces;
    WzRect frame = WzRectZero;
    float yBase = 0;
    float maxHeight = 5;
    int minIndex = 0, maxIndex = 0;
};

// The rectangle takes the left run's top and height, or the right run's at the line start. A
// positive gap is spanned exactly; touching or overlapping runs get a 0.2-wide sliver centred on
// the right run's start, so a right xLeft of 18 gives x 17.9. The end space reaches 99999.9 to the
// right, and the start space runs from x 0 to the first run.
Space spaceBetween(WzDocxRunText* left, WzDocxRunText* right) {
    if (left && right) {
        float gap = right->ctmInfo.xLeft - left->ctmInfo.xRight;
        if (gap > 0) return {{{left->ctmInfo.xRight, left->ctmInfo.outlineY[0]}, {gap, left->ctmInfo.frame.size.height}}, left, right};
        return {{{right->ctmInfo.xLeft - 0.1f, left->ctmInfo.outlineY[0]}, {0.2f, left->ctmInfo.frame.size.height}}, left, right};
    }
    if (left)
        return {{{left->ctmInfo.xRight, left->ctmInfo.outlineY[0]}, {99999.9f, left->ctmInfo.frame.size.height}}, left, nullptr};
    return {{{0, right->ctmInfo.outlineY[0]}, {right->ctmInfo.xLeft, right->ctmInfo.frame.size.height}}, nullptr, right};
}

// Expects at least one run, already in reading order. There is always a space before the first run
// and one after the last, plus one at each break in text order, so more than two spaces means a
// break.
void scanGaps(Line& line) {
    const Runs& runs = line.runs;
    line.spaces.clear();
    line.text = runs[0]->text->UTF8String();
    line.spaces.push_back(spaceBetween(nullptr, runs[0]));
    float rightEnd = runs[0]->ctmInfo.xRight;
    for (size_t i = 1; i < runs.size(); ++i) {
        WzDocxRunText* p = runs[i - 1];
        WzDocxRunText* c = runs[i];
        // The gap is measured from the previous run's right end, not from the farthest end so far:
        // after 0-30 and 10-12, a run from 15 has a gap of 3.
        float gap = c->ctmInfo.xLeft - rightEnd;
        std::string text = c->text->UTF8String();
        // Text order continues when this run's text index starts where the previous run's range
        // ends.
        bool continues = p->textScanIndex + p->textScanIndexCount == c->textScanIndex;
        // For the same drawing position the width decides (under 1 nothing, under 5 a blank, else
        // a tab); from different positions any gap of 1 or more is a single blank; a break is
        // marked with a bar.
        if (continues && c->pdfScanIndex == p->pdfScanIndex)
            line.text += (gap < 1 ? "" : gap < 5 ? " " : "\t") + text;
        else if (continues)
            line.text += (gap < 1 ? "" : " ") + text;
        else {
            line.text += " | " + text;
            line.spaces.push_back(spaceBetween(p, c));
        }
        rightEnd = c->ctmInfo.xRight;
    }
    line.spaces.push_back(spaceBetween(runs.back(), nullptr));
}

// Starts from the first run rather than the Line defaults, so a single run of height 3 gives
// maxHeight 3, not 5; yBase is the largest baseline and maxIndex the largest range end.
void measure(Line& line) {
    WzDocxRunText* first = line.runs[0];
    line.frame = first->ctmInfo.frame;
    line.yBase = first->yBase();
    line.minIndex = first->pdfScanIndex;
    line.maxIndex = first->pdfScanIndex + first->pdfScanIndexCount;
    line.maxHeight = first->ctmInfo.frame.size.height;
    for (size_t i = 1; i < line.runs.size(); ++i) {
        WzDocxRunText* run = line.runs[i];
        line.frame = WzRectUnion(line.frame, run->ctmInfo.frame);
        line.yBase = std::max(line.yBase, run->yBase());
        line.minIndex = std::min(line.minIndex, run->pdfScanIndex);
        line.maxIndex = std::max(line.maxIndex, run->pdfScanIndex + run->pdfScanIndexCount);
        line.maxHeight = std::max(line.maxHeight, run->ctmInfo.frame.size.height);
    }
}

// Joins in drawing order first, then orders by x, measures and scans gaps, since text and spaces
// depend on the joined runs' positions.
Line processLine(const Runs& input) {
    Line line;
    Runs remaining = selectionSorted(input, pdfIndexOf);
    Runs joined;
    while (!remaining.empty()) {
        Runs group = findGroup(remaining);
        joined.push_back(mergeGroup(group));
        // Each pass removes at least the leading run, so the next group starts at the
        // earliest-drawn run not yet used.
        for (WzDocxRunText* run : group) removeFirstIdentical(remaining, run);
    }
    // The sort is stable by x, so runs starting at the same x stay in drawing order.
    line.runs = selectionSorted(joined, xLeftOf);
    measure(line);
    scanGaps(line);
    return line;
}

// Replaces the caller's piece with its drawing-order sort; the check holds when each run's text
// index starts where the previous run's range ends, and always for zero or one run.
bool isTextContinuous(Runs& piece) {
    piece = selectionSorted(piece, pdfIndexOf);
    for (size_t i = 1; i < piece.size(); ++i)
        if (piece[i]->textScanIndex != piece[i - 1]->textScanIndex + piece[i - 1]->textScanIndexCount) return false;
    return true;
}

std::vector<Line> splitLine(const Line& line) {
    std::vector<Line> pieces;
    if (line.runs.size() == 1) {
        pieces.push_back(processLine(line.runs));
        return pieces;
    }
    Runs remaining = selectionSorted(line.runs, pdfIndexOf);
    while (!remaining.empty()) {
        // Starts from the earliest-drawn run left and tries each later run, keeping it only if the
        // whole re-sorted piece still continues: a (draw 0, text 4), x (2, 9) and b (4, 5) give
        // pieces "a b" and "x".
        Runs piece{remaining[0]};
        for (size_t i = 1; i < remaining.size(); ++i) {
            piece.push_back(remaining[i]);
            // After the sort, remaining[i] may sit anywhere in the piece, so it is removed by
            // identity.
            if (!isTextContinuous(piece)) removeFirstIdentical(piece, remaining[i]);
        }
        // remaining[0] is always kept, so every pass shrinks the list and the loop ends.
        for (WzDocxRunText* run : piece) removeFirstIdentical(remaining, run);
        // processLine may join runs again and changes them in place; the test compares the whole
        // line before splitting it.
        pieces.push_back(processLine(piece));
    }
    std::vector<Line> sorted;
    while (!pieces.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < pieces.size(); ++i)
            if (pieces[i].yBase < pieces[best].yBase) best = i;
        sorted.push_back(pieces[best]);
        pieces.erase(pieces.begin() + static_cast<long>(best));
    }
    return sorted;
}

// ----- Random lines ------------------------------------------------------------------

Runs randomRuns(std::mt19937& random, int count) {
    // chance(p) is true p times in 100; pick(n) gives 0 to n-1.
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* texts[] = {"a", "bc", "de ", " f", "ghi", "j\t", "k"};
    // Baseline steps under 1 and from 1 up fall on either side of findGroup's limit, and the gaps
    // fall on either side of the limits 1 and 5, with negatives for overlaps.
    const float baseSteps[] = {0, 0, 0, 0.3f, 0.9f, 1.0f, 1.5f};
    const float gaps[] = {-3, -0.5f, 0, 0.2f, 0.6f, 0.99f, 1, 2, 4.5f, 5, 8, 12};
    Runs runs;
    float x = 10;
    int drawIndex = 0, textIndex = 0;
    for (int i = 0; i < count; ++i) {
        float width = 2 + static_cast<float>(pick(8));
        // One run in ten starts exactly where the previous one does, giving ties in x.
        float left = chance(10) && !runs.empty() ? runs.back()->ctmInfo.xLeft : x + gaps[pick(12)];
        // One run in ten is moved 20 to 39 left of the running end.
        if (chance(10)) left = x - 20 - static_cast<float>(pick(20));  // drawn later, placed left
        RunSpec spec;
        spec.text = texts[pick(7)];
        spec.xLeft = left;
        spec.xRight = left + width;
        spec.yBase = 100 + baseSteps[pick(7)];
        spec.pdfScanIndex = drawIndex;
        spec.textScanIndex = textIndex;
        spec.sz = chance(20) ? 10.3f : 10;
        WzDocxRunText* run = newRun(spec);
        run->rProperty.bold = chance(10);
        if (chance(10)) run->pdfScanIndexCount = 2;
        if (chance(10)) run->textScanIndexCount = 2;
        run->insideSpacing = static_cast<float>(pick(3)) * 0.25f;
        runs.push_back(run);
        // x is the farthest right end so far, so runs moved left do not pull later runs back.
        x = std::max(x, spec.xRight);
        // Ties, skips and breaks in both orders.
        drawIndex += chance(10) ? 0 : (chance(10) ? 2 + pick(3) : run->pdfScanIndexCount);
        // A jump of 3 to 42 comes 15 times in 100, a repeat about 5 in 100 of the rest, else an
        // advance by the count; then 5 in 100 step back by 10, not below 0.
        textIndex += chance(15) ? 3 + pick(40) : (chance(5) ? 0 : run->textScanIndexCount);
        if (chance(5)) textIndex = std::max(0, textIndex - 10);
    }
    // Shuffling with the same engine keeps each round reproducible, and leaves no input order that
    // either side could rely on.
    std::shuffle(runs.begin(), runs.end(), random);
    return runs;
}

// ----- Comparison --------------------------------------------------------------------

void expectSameRect(WzRect a, WzRect b, const std::string& where) {
    // Exact equality: the reference has to reach the same floats, not just close ones.
    EXPECT_EQ(a.origin.x, b.origin.x) << where;
    EXPECT_EQ(a.origin.y, b.origin.y) << where;
    EXPECT_EQ(a.size.width, b.size.width) << where;
    EXPECT_EQ(a.size.height, b.size.height) << where;
}

void expectSameRun(WzDocxRunText* ours, WzDocxRunText* theirs, const std::string& where) {
    EXPECT_STREQ(ours->text->UTF8String(), theirs->text->UTF8String()) << where;
    expectSameRect(ours->ctmInfo.frame, theirs->ctmInfo.frame, where);
    EXPECT_EQ(ours->ctmInfo.xLeft, theirs->ctmInfo.xLeft) << where;
    EXPECT_EQ(ours->ctmInfo.xRight, theirs->ctmInfo.xRight) << where;
    // All five outline values are compared, so the untouched middle one is checked too.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ours->ctmInfo.outlineY[i], theirs->ctmInfo.outlineY[i]) << where;
    EXPECT_EQ(ours->pdfScanIndex, theirs->pdfScanIndex) << where;
    EXPECT_EQ(ours->pdfScanIndexCount, theirs->pdfScanIndexCount) << where;
    EXPECT_EQ(ours->textScanIndex, theirs->textScanIndex) << where;
    EXPECT_EQ(ours->textScanIndexCount, theirs->textScanIndexCount) << where;
    EXPECT_EQ(ours->textWidth, theirs->textWidth) << where;
    EXPECT_EQ(ours->insideSpacing, theirs->insideSpacing) << where;
    EXPECT_EQ(ours->spaceWidth, theirs->spaceWidth) << where;
    EXPECT_EQ(ours->rProperty.sz, theirs->rProperty.sz) << where;
    EXPECT_EQ(ours->rProperty.spacing, theirs->rProperty.spacing) << where;
}

// The position of a run in a line's runs; -1 for none.
int positionIn(const Runs& runs, WzDocxRunText* run) {
    if (run == nullptr) return -1;
    auto found = std::find(runs.begin(), runs.end(), run);
    // A run found in neither list gives -2, so it never matches a null neighbour.
    return found == runs.end() ? -2 : static_cast<int>(found - runs.begin());
}

// The two sides hold separate objects, so a space's neighbours are compared by their positions in
// each line's run list.
void expectSameLine(WzDocxRunTextLine* ours, const Line& theirs, const std::string& where) {
    Runs ourRuns;
    for (int i = 0; i < ours->runTextArray->count; ++i) ourRuns.push_back(runIn(ours->runTextArray, i));
    // An ASSERT here ends only this helper, and the caller goes on.
    ASSERT_EQ(ourRuns.size(), theirs.runs.size()) << where;
    for (size_t i = 0; i < ourRuns.size(); ++i)
        expectSameRun(ourRuns[i], theirs.runs[i], where + " run " + std::to_string(i));
    EXPECT_EQ(ours->lineText->UTF8String(), theirs.text) << where;
    expectSameRect(ours->lineFrame, theirs.frame, where + " frame");
    EXPECT_EQ(ours->yBase, theirs.yBase) << where;
    EXPECT_EQ(ours->maxRunTextHeight, theirs.maxHeight) << where;
    EXPECT_EQ(ours->minPDFScanIndex, theirs.minIndex) << where;
    EXPECT_EQ(ours->maxPDFScanIndex, theirs.maxIndex) << where;
    ASSERT_EQ(ours->lineSpaceArray->count, static_cast<int64_t>(theirs.spaces.size())) << where;
    for (size_t i = 0; i < theirs.spaces.size(); ++i) {
        auto* space = static_cast<WzDocxRunTextLineSpace*>(ours->lineSpaceArray->objectAtIndex(static_cast<int>(i)));
        std::string at = where + " space " + std::to_string(i);
        expectSameRect(space->spaceRect, theirs.spaces[i].rect, at);
        EXPECT_EQ(positionIn(ourRuns, space->leftRunText), positionIn(theirs.runs, theirs.spaces[i].left)) << at;
        EXPECT_EQ(positionIn(ourRuns, space->rightRunText), positionIn(theirs.runs, theirs.spaces[i].right)) << at;
    }
}

TEST(RunTextLineReference, ProcessingAndSplittingMatchThePlainProcedures) {
    // A fixed seed makes every round reproducible, and the round number in each message locates a
    // difference.
    std::mt19937 random(20261214);
    int joinedRounds = 0, splitRounds = 0, breakRounds = 0;
    for (int round = 0; round < 400; ++round) {
        int count = 1 + static_cast<int>(random() % 40);
        Runs made = randomRuns(random, count);
        Runs theirs;
        // The copies are made before the originals go to the line under test, because joining
        // changes runs in place.
        for (WzDocxRunText* run : made) theirs.push_back(run->copy());
        WzArray* ours = newArrayTaking(made);
        std::string where = "round " + std::to_string(round);

        WzDocxRunTextLine* line = new WzDocxRunTextLine(ours);
        Line reference = processLine(theirs);
        expectSameLine(line, reference, where);
        // Fewer runs than were made means at least one group was joined.
        if (reference.runs.size() < made.size()) ++joinedRounds;
        // More than two spaces means a break in text order.
        if (reference.spaces.size() > 2) ++breakRounds;

        // Both sides split the processed line that was just compared.
        WzArray* pieces = WzDocxRunTextLine::SplitRunTextLineForContinuous(line);
        std::vector<Line> referencePieces = splitLine(reference);
        ASSERT_EQ(pieces->count, static_cast<int64_t>(referencePieces.size())) << where;
        if (referencePieces.size() > 1) ++splitRounds;
        for (size_t i = 0; i < referencePieces.size(); ++i)
            expectSameLine(static_cast<WzDocxRunTextLine*>(pieces->objectAtIndex(static_cast<int>(i))),
                           referencePieces[i], where + " piece " + std::to_string(i));

        // After the first failing round the counter is pushed past the end, so the loop stops once
        // this round's objects are released instead of adding messages from later rounds.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "first difference in " << where;
            round = 1 << 20;
        }
        pieces->release();
        line->release();
        ours->release();
        for (WzDocxRunText* run : theirs) run->release();
        WzGarbager::SharedGarbager()->clean();
    }
    // The random lines reach every path.
    EXPECT_GT(joinedRounds, 40);
    EXPECT_GT(breakRounds, 40);
    EXPECT_GT(splitRounds, 40);
}

}  // namespace
