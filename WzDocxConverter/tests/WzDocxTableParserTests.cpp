/*
 * Drives WzDocxTableParser through a page at a time. Page sizes the parser and calls begainPage,
 * and tests feed run paths in with addRunPathIfNeed. They then call createAllTableAreas and read
 * back allTableLines, the page-border fields and each run path's isTableLine flag. Later tests
 * call the parser's static helpers directly on hand-made rules and areas: nesting, line lookup by
 * point or overlap, start offsets and the merge check. endPage is shown to clear the page-border
 * kind and the collected rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxRunPath.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableLine.h"
#include "WzDocxTableParser.h"
#include "WzDocxTablePoint.h"
#include "WzDocxUtilities.h"
#include "WzPath.h"

using namespace tabletest;

namespace {

// A one-page fixture: the parser is sized and its page begun before any path is added, and
// released when the Page goes out of scope.
struct Page {
    Page(float w = 600, float h = 800)
    {
        parser->pageWidth = w;
        parser->pageHeight = h;
        parser->begainPage();
    }
    ~Page() { parser->release(); }

    WzDocxRunPath* path(WzPath* shape, Ink ink = stroke(1))
    {
        WzDocxRunPath* run = rules.newPath(ink);
        run->setRunWzPath(shape);
        shape->release();
        return run;
    }
    // A closed four-sided path, giving the parser four rules once cut.
    WzDocxRunPath* box(float x0, float y0, float x1, float y1, Ink ink = stroke(1))
    {
        WzPath* p = new WzPath();
        p->moveTo(x0, y0);
        p->lineTo(x1, y0);
        p->lineTo(x1, y1);
        p->lineTo(x0, y1);
        p->close();
        return path(p, ink);
    }
    WzDocxRunPath* rule(float x0, float y0, float x1, float y1, Ink ink = stroke(1))
    {
        WzPath* p = new WzPath();
        p->moveTo(x0, y0);
        p->lineTo(x1, y1);
        return path(p, ink);
    }
    // A box split by one column rule: five rules, a table area.
    void table(float x0, float y0, float x1, float y1)
    {
        parser->addRunPathIfNeed(box(x0, y0, x1, y1));
        parser->addRunPathIfNeed(rule((x0 + x1) / 2, y0, (x0 + x1) / 2, y1));
    }
    WzArray* areas() { return rules.keep(parser->createAllTableAreas()); }

    Rules rules;
    WzDocxTableParser* parser = new WzDocxTableParser();
};

float boundsArea(WzObject* area)
{
    const WzRect b = static_cast<WzDocxTableArea*>(area)->bounds;
    return b.size.width * b.size.height;
}

TEST(WzDocxTableParser, AcceptingCandidates)
{
    Page page;
    WzPath* slanted = new WzPath();
    slanted->moveTo(0, 0);
    slanted->lineTo(50, 0);
    slanted->lineTo(60, 20);
    WzDocxRunPath* slant = page.path(slanted);
    // The slanted path is accepted as input, but its flag stays false because the slant keeps it
    // from qualifying as a rule.
    EXPECT_TRUE(page.parser->addRunPathIfNeed(slant));
    EXPECT_FALSE(slant->isTableLine);

    WzDocxRunPath* curved = page.rule(0, 0, 50, 0);
    curved->isHaveCurve = true;
    curved->isTableLine = true;
    // A path that has a curve is refused outright, and its flag is not touched.
    EXPECT_FALSE(page.parser->addRunPathIfNeed(curved));
    EXPECT_TRUE(curved->isTableLine);  // left as it was

    WzDocxRunPath* heavy = page.rule(0, 0, 50, 0, stroke(6.26f));
    // The stroke limit is inclusive: a weight of 6.25 passes and 6.26 is refused.
    EXPECT_FALSE(page.parser->addRunPathIfNeed(heavy));
    WzDocxRunPath* limit = page.rule(0, 0, 50, 0, stroke(6.25f));
    EXPECT_TRUE(page.parser->addRunPathIfNeed(limit));
    // Adding the same run path twice reports success both times but stores it once.
    EXPECT_TRUE(page.parser->addRunPathIfNeed(limit));  // a candidate once
    EXPECT_EQ(page.parser->runPathArray->count, 1);

    // A closing segment is not tested: a slanted close still makes a candidate.
    WzPath* open = new WzPath();
    open->moveTo(0, 0);
    open->lineTo(40, 0);
    open->lineTo(40, 30);
    open->close();
    WzDocxRunPath* triangle = page.path(open);
    // Only the two drawn segments are checked; the slanted closing edge from (40, 30) back to (0,
    // 0) does not disqualify the path.
    EXPECT_TRUE(page.parser->addRunPathIfNeed(triangle));
    EXPECT_TRUE(triangle->isTableLine);
}

TEST(WzDocxTableParser, CuttingPathsIntoRules)
{
    Page page;
    WzPath* p = new WzPath();
    p->moveTo(10, 10);
    p->lineTo(10.8f, 10);  // a 0.8 stub: no rule
    p->lineTo(50.8f, 10);
    p->moveTo(NAN, 20);   // a move that is no number: its segments never become rules
    p->lineTo(60, 20);
    p->moveTo(-3e38f, 25);  // longer than a float holds: no rule either
    p->lineTo(3e38f, 25);
    p->moveTo(0, 30);
    p->lineTo(0, 90);
    WzDocxRunPath* mixed = page.path(p);
    page.parser->addRunPathIfNeed(mixed);
    // Half a unit long, this path is too short to give a rule, like the 0.8 stub.
    WzDocxRunPath* dot = page.rule(5, 5, 5.5f, 5);
    page.parser->addRunPathIfNeed(dot);
    WzArray* areas = page.areas();
    EXPECT_EQ(areas->count, 0);
    WzArray* lines = page.parser->allTableLines;
    // Only two rules survive: 10.8 to 50.8, of length 40, in sub-path 0, and 0,30 to 0,90 in
    // sub-path 3.
    ASSERT_EQ(lines->count, 2);
    EXPECT_FLOAT_EQ(at(lines, 0)->lineLength, 40);
    EXPECT_EQ(at(lines, 0)->subPathIndex, 0);
    EXPECT_EQ(at(lines, 1)->subPathIndex, 3);  // the fourth sub-path
    EXPECT_TRUE(at(lines, 0)->isInvalid && at(lines, 1)->isInvalid);  // two rules: no table
    EXPECT_FALSE(dot->isTableLine);  // it drew no rule
    // A run path whose rules are all invalid loses its table-line flag here.
    page.parser->clearTableLineInvalidRunPaths();
    EXPECT_FALSE(mixed->isTableLine);
}

TEST(WzDocxTableParser, FramesAndPageBorders)
{
    struct FrameCase {
        const char* name;
        float inset;  // frame drawn this far inside the page edges
        Ink ink;
        int kind;
        bool frameInvalid;
        int areas;
    };
    // 600 x 800: inset 33 leaves about 80% of the page, 2 about 99%, 8 about 95%.
    const FrameCase cases[] = {
        {"80% stroked: a page border", 33, stroke(1), 2, true, 1},
        {"99%: taken out and left a drawing", 2, stroke(1), 0, true, 1},
        // Kept, the frame's area takes the table inside it into one area.
        {"95%: kept among the rules", 8, stroke(1), 0, false, 1},
        {"80% filled: never a border", 33, {true, true, 1}, 0, false, 1},
    };
    for (const FrameCase& c : cases) {
        Page page;
        WzDocxRunPath* frame = page.box(c.inset, c.inset, 600 - c.inset, 800 - c.inset, c.ink);
        page.parser->addRunPathIfNeed(frame);
        page.table(200, 200, 400, 300);
        WzArray* areas = page.areas();
        // Kind 2 is expected only for the stroked frame at about 80% of the page; every other case
        // leaves 0.
        EXPECT_EQ(page.parser->pageBordersKind, c.kind) << c.name;
        EXPECT_EQ(areas->count, c.areas) << c.name;
        // invalid ends true only if every rule cut from the frame is invalid.
        bool invalid = true;
        for (int64_t i = 0; i < page.parser->allTableLines->count; i++) {
            if (at(page.parser->allTableLines, int(i))->initRunPath == frame)
                invalid = invalid && at(page.parser->allTableLines, int(i))->isInvalid;
        }
        EXPECT_EQ(invalid, c.frameInvalid) << c.name;
        page.parser->clearTableLineInvalidRunPaths();
        EXPECT_EQ(frame->isTableLine, !c.frameInvalid) << c.name;
        if (c.kind == 2) {
            // The border spacing on each side equals the inset, and the border width equals the
            // stroke weight of 1.
            EXPECT_FLOAT_EQ(page.parser->pageBorders.top.space, c.inset);
            EXPECT_FLOAT_EQ(page.parser->pageBorders.bottom.space, c.inset);
            EXPECT_FLOAT_EQ(page.parser->pageBorders.left.space, c.inset);
            EXPECT_FLOAT_EQ(page.parser->pageBorders.top.width, 1);
            EXPECT_EQ(page.parser->pageBorders.insideH.style, WzDocxUtilities::defaultPageBordersNone().insideH.style);
        }
        // endPage resets the border kind and empties allTableLines, so each case starts clean.
        page.parser->endPage();
        EXPECT_EQ(page.parser->pageBordersKind, 0);
        EXPECT_EQ(page.parser->allTableLines->count, 0);
    }

    // Exactly five rules: no frame search, so no page border.
    Page five;
    // The box gives four rules and the column rule one, five in all.
    five.parser->addRunPathIfNeed(five.box(33, 33, 567, 767));
    five.parser->addRunPathIfNeed(five.rule(300, 300, 300, 400));
    five.areas();
    EXPECT_EQ(five.parser->pageBordersKind, 0);
}

TEST(WzDocxTableParser, OrderByArea)
{
    Page page;
    // Bounds areas are 20 × 30 = 600, 20 × 10 = 200 and 20 × 20 = 400. The result comes back in
    // ascending order whatever order the tables were added in.
    page.table(100, 100, 120, 130);  // 600
    page.table(200, 100, 220, 110);  // 200
    page.table(300, 100, 320, 120);  // 400
    WzArray* areas = page.areas();
    ASSERT_EQ(areas->count, 3);
    EXPECT_FLOAT_EQ(boundsArea(areas->objects[0]), 200);
    EXPECT_FLOAT_EQ(boundsArea(areas->objects[1]), 400);
    EXPECT_FLOAT_EQ(boundsArea(areas->objects[2]), 600);
}

TEST(WzDocxTableParser, NestingIsFlat)
{
    // Areas inside one another are joined before they get here; the nesting
    // step is shown on areas made by hand.
    Rules r;
    auto area = [&](float x0, float y0, float x1, float y1) {
        return r.keep(new WzDocxTableArea(r.list({r.h(x0, x1, y0), r.v(x0, y0, y1), r.h(x0, x1, y1)})));
    };
    WzDocxTableArea* inner = area(20, 20, 40, 40);
    WzDocxTableArea* outer = area(0, 0, 100, 100);
    WzDocxTableArea* middle = area(10, 10, 60, 60);
    WzDocxTableArea* apart = area(200, 0, 210, 10);
    // An empty input gives an empty result.
    WzArray* nested = r.keep(WzDocxTableParser::NestTableAreas(r.list({})));
    EXPECT_EQ(nested->count, 0);
    WzArray* candidates = r.list({});
    for (WzDocxTableArea* a : {inner, apart, outer, middle})
        candidates->addObject(a);
    // Only the two areas not inside another stay at the top level, apart first and outer second.
    nested = r.keep(WzDocxTableParser::NestTableAreas(candidates));
    ASSERT_EQ(nested->count, 2);
    EXPECT_EQ(nested->objects[0], apart);
    EXPECT_EQ(nested->objects[1], outer);
    // The inner area hangs directly from outer, not from middle, even though middle encloses it.
    ASSERT_EQ(outer->childAreaArray->count, 2);  // middle and inner, both children of the outer
    EXPECT_EQ(outer->childAreaArray->objects[0], middle);
    EXPECT_EQ(middle->childAreaArray->count, 0);
}

TEST(WzDocxTableParser, GeometricServices)
{
    Rules r;
    WzArray* lines = r.list({r.h(0, 100, 0), r.h(0, 40, 10), r.v(50, -20, 80)});
    // Only the first rule contains the point (70, 0); the rule ending at x 40 and the rule at x 50
    // do not.
    WzArray* through = r.keep(WzDocxTableParser::FindInterTableLines(lines, {70, 0}));
    ASSERT_EQ(through->count, 1);
    EXPECT_EQ(through->objects[0], lines->objects[0]);
    // With a minimum overlap of 0, both rules that run along the span from 0 to 60 are returned,
    // the smaller overlap first.
    WzArray* along = r.keep(WzDocxTableParser::FindTableLinesOverlap(lines, {0, 2}, {60, 2}, 0));
    ASSERT_EQ(along->count, 2);
    EXPECT_EQ(along->objects[0], lines->objects[1]);  // 40 before 60
    WzArray* none = r.keep(WzDocxTableParser::FindTableLinesOverlap(nullptr, {0, 0}, {1, 0}, 0));
    EXPECT_EQ(none->count, 0);
    WzDocxTablePoint* from = r.keep(new WzDocxTablePoint(1, {0, 2}));
    WzDocxTablePoint* to = r.keep(new WzDocxTablePoint(1, {60, 2}));
    // The overlap of the first rule with the span is 60, and that of the second is 40. Only 60
    // passes the limit of 50.
    WzArray* betweenPoints = r.keep(WzDocxTableParser::FindTableLinesOverlap(lines, from, to, 50));
    ASSERT_EQ(betweenPoints->count, 1);  // only the overlap of 60 exceeds 50
    EXPECT_EQ(betweenPoints->objects[0], lines->objects[0]);
    // A missing end point gives an empty array rather than failing.
    WzArray* missing = r.keep(WzDocxTableParser::FindTableLinesOverlap(lines, from, nullptr, 0));
    EXPECT_EQ(missing->count, 0);
    // A parallel segment 10 away yields the start offset 50, while one 20 away yields 0.
    EXPECT_FLOAT_EQ(WzDocxTableParser::LineStartPoint({0, 0}, {100, 0}, {50, 10}, {150, 10}), 50);
    EXPECT_FLOAT_EQ(WzDocxTableParser::LineStartPoint({0, 0}, {100, 0}, {50, 20}, {150, 20}), 0);
    // Neither these three rules nor a null list can be merged.
    EXPECT_FALSE(WzDocxTableParser::JxIsCanMergeRects(lines));
    EXPECT_FALSE(WzDocxTableParser::JxIsCanMergeRects(nullptr));
}

}  // namespace
