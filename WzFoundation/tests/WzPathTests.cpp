/*
 * Tests WzPath's growable element list: building rules, storage growth, appending, transforms,
 * kept bounds, scaled text output, splitting into subpaths and shape checks. Test paths are built
 * from Step lists, one WzPath call per step, so expected counts and points can be read straight
 * off each list. The local Path holder owns one reference per path and releases it when its scope
 * ends. The fixture's TearDown empties the shared garbager after every test.
 */
#include "WzPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "WzArray.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

// One building step: 'm' move, 'l' line, 'q' quadratic, 'c' cubic, 'x' close.
struct Step {
    // Selects the WzPath call the Path constructor makes; a letter not in the switch adds nothing.
    char kind;
    // Arguments in call order, x,y pairs of controls then the end point; aggregate initialization
    // zero-fills slots left unwritten, so {'x', {}} carries six zeros.
    float v[6];
};

// Holds one reference to a path and gives it up at the end of the scope.
struct Path {
    WzPath* p;
    // Adopts the single reference of a path made elsewhere (copy, copyPathByApplyTransform, new
    // WzPath(other)), or of a fresh empty path by default.
    explicit Path(WzPath* path = new WzPath()) : p(path) {}
    // Steps run in order, and a step WzPath refuses, such as a line before any move, leaves no
    // element, which SubPaths relies on.
    Path(std::initializer_list<Step> steps) : p(new WzPath())
    {
        for (const Step& s : steps) {
            switch (s.kind) {
            case 'm': p->moveTo(s.v[0], s.v[1]); break;
            case 'l': p->lineTo(s.v[0], s.v[1]); break;
            case 'q': p->quadCurveTo(s.v[0], s.v[1], s.v[2], s.v[3]); break;
            case 'c': p->curveTo(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]); break;
            case 'x': p->close(true); break;
            }
        }
    }
    // Copying is deleted so the one reference is released exactly once.
    ~Path() { p->release(); }
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    // Members are reached as path->name, while .p hands the raw pointer to calls that take one.
    WzPath* operator->() const { return p; }
};

// Copies the scaled text into a std::string and releases the WzString at once, so the comparison
// outlives it.
std::string Text(WzPath* path, float scale)
{
    WzString* text = path->textString(scale);
    std::string result = text->UTF8String();
    text->release();
    return result;
}

// what labels failures in table-driven checks, where several points are compared in one test.
void ExpectPoint(WzPoint p, float x, float y, const char* what = "")
{
    EXPECT_FLOAT_EQ(p.x, x) << what;
    EXPECT_FLOAT_EQ(p.y, y) << what;
}

class WzPathTest : public ::testing::Test {
protected:
    // Runs after every test so objects left with the garbager do not carry over into the next
    // test.
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// Only moveTo may start a path: every other builder returns false and adds no element while the
// path is empty.
TEST_F(WzPathTest, BuildingRules)
{
    Path path;
    EXPECT_FALSE(path->lineTo(1, 1));
    EXPECT_FALSE(path->quadCurveTo(1, 1, 2, 2));
    EXPECT_FALSE(path->curveTo(1, 1, 2, 2, 3, 3));
    EXPECT_FALSE(path->close(true));
    EXPECT_EQ(path->count, 0);

    EXPECT_TRUE(path->moveTo(1, 1));
    EXPECT_FALSE(path->moveTo(5, 5));  // of two moves in a row the first stays
    ASSERT_EQ(path->count, 1);
    ExpectPoint(path->elements[0].points[0], 1, 1);

    EXPECT_TRUE(path->lineTo(10, 1));
    EXPECT_TRUE(path->curveTo(1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(path->close(false));
    ASSERT_EQ(path->count, 4);
    // A close copies the points of the element before it.
    const WzPathElement& close = path->elements[3];
    EXPECT_EQ(close.type, kWzPathElementTypeCloseSubpath);
    // The close copied the cubic's points: first control (1,2) in slot 0 and end (5,6) in slot 2.
    ExpectPoint(close.points[0], 1, 2);
    ExpectPoint(close.points[2], 5, 6);
    // lastMoveIndex stays on the only move; the next move lands at index 4, after the close.
    EXPECT_EQ(path->lastMoveIndex, 0);

    EXPECT_TRUE(path->moveTo(7, 7));
    EXPECT_EQ(path->lastMoveIndex, 4);
}

// addRect writes one move and three lines with no close element, so a rect adds four elements.
TEST_F(WzPathTest, AddRectDoesNotClose)
{
    Path fresh;
    fresh->addRect({{0, 0}, {10, 20}});
    ASSERT_EQ(fresh->count, 4);
    const float expected[4][2] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(fresh->elements[i].type, i == 0 ? kWzPathElementTypeMoveToPoint
                                                  : kWzPathElementTypeAddLineToPoint);
        ExpectPoint(fresh->elements[i].points[0], expected[i][0], expected[i][1]);
    }

    // After a move, that move stays and the lines start from it.
    Path afterMove{{'m', {5, 5}}};
    // The existing move at (5,5) is kept as element 0 in place of the rect's origin, so the first
    // line runs to (10,0) and the (0,0) corner never appears.
    afterMove->addRect({{0, 0}, {10, 20}});
    ASSERT_EQ(afterMove->count, 4);
    ExpectPoint(afterMove->elements[0].points[0], 5, 5);
    ExpectPoint(afterMove->elements[1].points[0], 10, 0);
}

// Capacity starts at 4 and doubles once the next element will not fit: 4 elements fill it, the 5th
// makes 8, and the 33rd makes 64.
TEST_F(WzPathTest, StorageGrowth)
{
    Path path{{'m', {0, 0}}};
    EXPECT_EQ(path->capacity, 4);
    for (int i = 1; i < 4; i++)
        path->lineTo((float)i, 0);
    EXPECT_EQ(path->count, 4);
    EXPECT_EQ(path->capacity, 4);
    path->lineTo(99, 0);  // the 5th element
    EXPECT_EQ(path->capacity, 8);
    for (int i = 5; i < 32; i++)
        path->lineTo((float)i, 0);
    EXPECT_EQ(path->capacity, 32);
    path->lineTo(99, 0);  // the 33rd element
    EXPECT_EQ(path->capacity, 64);

    // A cubic reserves room for three elements.
    Path curves{{'m', {0, 0}}};
    for (int i = 1; i < 30; i++)
        curves->lineTo((float)i, 0);
    // One move plus 29 lines is 30 elements; reserving three for the cubic needs 33 slots, more
    // than 32, so capacity reaches 64 while only 31 elements are used.
    curves->curveTo(1, 1, 2, 2, 3, 3);
    EXPECT_EQ(curves->capacity, 64);

    // Asking for 1000 more beyond the 31 held needs 1031 slots, and doubling from 64 passes 1024
    // to land on 2048.
    curves->grow(1000);
    EXPECT_EQ(curves->capacity, 2048);
    // A negative request leaves the storage as it is; it never shrinks.
    curves->grow(-5);
    EXPECT_EQ(curves->capacity, 2048);
}

TEST_F(WzPathTest, AppendKeepsTheLastMove)
{
    Path first{{'m', {0, 0}}, {'l', {1, 0}}};
    Path second{{'m', {5, 5}}, {'l', {6, 5}}, {'m', {7, 7}}, {'l', {8, 8}}};
    first->append(second.p);
    EXPECT_EQ(first->count, 6);
    // The appended path's last move, (7,7) at index 2 in second, lands at 2 plus first's 2
    // elements, so lastMoveIndex becomes 4.
    EXPECT_EQ(first->lastMoveIndex, 4);
    ExpectPoint(first->elements[4].points[0], 7, 7);

    // An empty or missing path changes nothing, and lines can still follow.
    Path empty;
    first->append(empty.p);
    first->append(nullptr);
    EXPECT_EQ(first->count, 6);
    // The line is accepted because the appended move still opens the current subpath.
    EXPECT_TRUE(first->lineTo(9, 9));

    // A path appended to itself doubles.
    Path self{{'m', {1, 1}}, {'l', {2, 2}}};
    // Appending a path to itself gives two copies of its two elements: the copied move at index 2
    // becomes lastMoveIndex and the line to (2,2) ends at index 3.
    self->append(self.p);
    ASSERT_EQ(self->count, 4);
    EXPECT_EQ(self->lastMoveIndex, 2);
    ExpectPoint(self->elements[3].points[0], 2, 2);
}

TEST_F(WzPathTest, TransformAndOffset)
{
    Path path{{'m', {1, 1}}, {'q', {2, 2, 3, 3}}, {'c', {4, 4, 5, 5, 6, 6}}, {'x', {}}};
    path->fillMode = kWzPathFillModeEvenOdd;
    path->transform = WzTransformMakeScale(3, 3);

    // The translation goes into the copy's points while its transform field keeps the source's
    // scale of 3, unapplied: (1,1) becomes (11,21).
    Path moved(path->copyPathByApplyTransform(WzTransformMakeTranslation(10, 20)));
    EXPECT_EQ(moved->fillMode, kWzPathFillModeEvenOdd);
    EXPECT_FLOAT_EQ(moved->transform.a, 3);
    ExpectPoint(moved->elements[0].points[0], 11, 21, "move");
    ExpectPoint(moved->elements[1].points[1], 13, 23, "quadratic end");
    ExpectPoint(moved->elements[2].points[0], 14, 24, "first control");
    ExpectPoint(moved->elements[2].points[2], 16, 26, "cubic end");
    // Close elements are left as they are.
    ExpectPoint(moved->elements[3].points[0], 4, 4, "close");
    // The source is untouched.
    ExpectPoint(path->elements[2].points[2], 6, 6, "source");

    // offset moves every point of every element, curves included.
    path->offset(1, -1);
    ExpectPoint(path->elements[1].points[0], 3, 1, "quadratic control");
    ExpectPoint(path->elements[1].points[1], 4, 2, "quadratic end");
    ExpectPoint(path->elements[2].points[1], 6, 4, "second control");
    ExpectPoint(path->elements[2].points[2], 7, 5, "cubic end");
    // Unlike the translated copy, offset moves the close element's copied points too: the cubic
    // end (6,6) becomes (7,5).
    ExpectPoint(path->elements[3].points[2], 7, 5, "close copy");
}

TEST_F(WzPathTest, BoundingBoxTakesInControlPoints)
{
    // Each temporary Path yields its box and is released afterwards; only the WzRect values are
    // kept for the loop.
    const struct {
        const char* what;
        WzRect box;
        WzRect expected;
    } cases[] = {
        {"empty", Path().p->boundingBox(), WzRectZero},
        {"single move", Path{{'m', {3, 4}}}.p->boundingBox(), {{3, 4}, {0, 0}}},
        {"cubic", Path{{'m', {0, 0}}, {'c', {5, -5, 10, 15, 20, 0}}}.p->boundingBox(),
         {{0, -5}, {20, 20}}},
        {"quadratic", Path{{'m', {0, 0}}, {'q', {-4, 8, 2, 2}}}.p->boundingBox(),
         {{-4, 0}, {6, 8}}},
        {"close adds nothing", Path{{'m', {0, 0}}, {'l', {5, 5}}, {'x', {}}}.p->boundingBox(),
         {{0, 0}, {5, 5}}},
    };
    // Boxes cover control points: the cubic spans x 0 to 20 and y -5 to 15 (height 20), and the
    // quadratic's control (-4,8) gives x -4 to 2 (width 6) and y 0 to 8.
    for (const auto& c : cases) {
        EXPECT_EQ(c.box.origin.x, c.expected.origin.x) << c.what;
        EXPECT_EQ(c.box.origin.y, c.expected.origin.y) << c.what;
        EXPECT_EQ(c.box.size.width, c.expected.size.width) << c.what;
        EXPECT_EQ(c.box.size.height, c.expected.size.height) << c.what;
    }
}

// The bounds are kept once asked for: every change afterwards, through the
// path's own operations or by a writer of its elements who says so, gives
// the bounds of a path built afresh with the same elements.
TEST_F(WzPathTest, KeptBoundsFollowEveryChange)
{
    // Each change goes through a path operation or a direct element write, including a write
    // followed by invalidateBounds and a bare count cut.
    const struct {
        const char* what;
        void (*change)(WzPath*);
    } cases[] = {
        {"line", [](WzPath* p) { p->lineTo(50, -7); }},
        {"move and line", [](WzPath* p) { p->moveTo(-3, 2); p->lineTo(-9, 4); }},
        {"quadratic", [](WzPath* p) { p->quadCurveTo(40, 40, 1, 1); }},
        {"cubic", [](WzPath* p) { p->curveTo(-20, 0, 0, 30, 2, 2); }},
        {"rectangle", [](WzPath* p) { p->addRect({{60, 60}, {5, 5}}); }},
        {"append", [](WzPath* p) { Path other{{'m', {-100, 0}}, {'l', {0, 100}}}; p->append(other.p); }},
        {"append itself", [](WzPath* p) { p->append(p); }},
        {"transform", [](WzPath* p) { p->applyTransform({2, 0, 0, 3, 5, 7}); }},
        {"offset", [](WzPath* p) { p->offset(-4.5f, 12); }},
        {"written point", [](WzPath* p) { p->elements[1].points[0] = {90, 90}; p->invalidateBounds(); }},
        {"fewer elements", [](WzPath* p) { p->count = 1; }},
    };
    // The box is asked for before the change, x 1 to 10 giving width 9, so every case begins from
    // kept bounds.
    for (const auto& c : cases) {
        Path path{{'m', {1, 2}}, {'l', {10, 20}}, {'l', {4, -6}}};
        WzRect before = path->boundingBox();
        EXPECT_EQ(before.size.width, 9.0f) << c.what;
        c.change(path.p);
        // A path built from the changed elements gives the reference box to compare the kept one
        // against.
        Path fresh(new WzPath(path.p));
        WzRect kept = path->boundingBox(), expected = fresh->boundingBox();
        EXPECT_EQ(kept.origin.x, expected.origin.x) << c.what;
        EXPECT_EQ(kept.origin.y, expected.origin.y) << c.what;
        EXPECT_EQ(kept.size.width, expected.size.width) << c.what;
        EXPECT_EQ(kept.size.height, expected.size.height) << c.what;
    }
}

// The VML text as written, and with every drawn subpath closed (a fill's).
TEST_F(WzPathTest, TextString)
{
    Path rect;
    rect->addRect({{1, 2}, {3, 4}});
    // Scale 20 multiplies each coordinate: (1,2) becomes 20,40 and the far corner (4,6) becomes
    // 80,120, with commands run together and commas only between numbers.
    EXPECT_EQ(Text(rect.p, 20), "m20,40l80,40l80,120l20,120");
    std::string closedRect;
    // With true, an x follows any drawn subpath left open, so the open rect ends in x.
    rect->appendText(closedRect, 20, true);
    EXPECT_EQ(closedRect, "m20,40l80,40l80,120l20,120x");

    // The quadratic (0,0),(3,3),(6,0) is written as a cubic with controls two thirds toward (3,3)
    // from each end, (2,2) and (4,2); rounding goes to nearest with the sign kept, so -0.02*20 =
    // -0.4 prints as -0 and -0.076*20 = -1.52 as -2.
    const struct {
        const char* what;
        std::initializer_list<Step> steps;
        float scale;
        const char* text;
        const char* closed;
    } cases[] = {
        {"closed line", {{'m', {1, 1}}, {'l', {3, 3}}, {'x', {}}}, 20, "m20,20l60,60x", "m20,20l60,60x"},
        {"a lone move is not written", {{'m', {1, 1}}}, 20, "", ""},
        {"a move before a close stays unwritten", {{'m', {1, 1}}, {'x', {}}}, 20, "x", "x"},
        {"cubic", {{'m', {0, 0}}, {'c', {1, 2, 3, 4, 5, 6}}}, 10, "m0,0c10,20,30,40,50,60",
         "m0,0c10,20,30,40,50,60x"},
        {"quadratic as the equivalent cubic", {{'m', {0, 0}}, {'q', {3, 3, 6, 0}}}, 1,
         "m0,0c2,2,4,2,6,0", "m0,0c2,2,4,2,6,0x"},
        {"quadratic after a close starts at the sub-path start",
         {{'m', {0, 0}}, {'l', {9, 9}}, {'x', {}}, {'q', {3, 3, 6, 0}}}, 1,
         "m0,0l9,9xc2,2,4,2,6,0", "m0,0l9,9xc2,2,4,2,6,0x"},
        {"two sub-paths",
         {{'m', {0, 0}}, {'l', {1, 0}}, {'x', {}}, {'m', {5, 5}}, {'l', {6, 5}}}, 2,
         "m0,0l2,0xm10,10l12,10", "m0,0l2,0xm10,10l12,10x"},
        {"two open sub-paths and a lone move",
         {{'m', {0, 0}}, {'l', {1, 0}}, {'m', {5, 5}}, {'l', {6, 5}}, {'m', {9, 9}}}, 2,
         "m0,0l2,0m10,10l12,10", "m0,0l2,0xm10,10l12,10x"},
        {"rounding and sign", {{'m', {-0.02f, 0.026f}}, {'l', {0.074f, -0.076f}}}, 20,
         "m-0,1l1,-2", "m-0,1l1,-2x"},
        {"non-finite coordinates are written as 0", {{'m', {NAN, 1}}, {'l', {3e38f, 2}}}, 20,
         "m0,20l0,40", "m0,20l0,40x"},
    };
    // Both outputs come from the same path: textString as written, then appendText closing open
    // subpaths into a fresh string.
    for (const auto& c : cases) {
        Path path(c.steps);
        EXPECT_EQ(Text(path.p, c.scale), c.text) << c.what;
        std::string closed;
        path->appendText(closed, c.scale, true);
        EXPECT_EQ(closed, c.closed) << c.what;
    }
}

TEST_F(WzPathTest, SubPaths)
{
    // The leading line is refused, so the path holds m l m l x and splits at each move into parts
    // of 2 and 3 elements.
    Path path{{'l', {0, 0}}, {'m', {0, 0}}, {'l', {10, 0}}, {'m', {20, 20}}, {'l', {30, 20}},
              {'x', {}}};
    path->fillMode = kWzPathFillModeEvenOdd;
    path->transform = WzTransformMakeScale(2, 2);
    // The subpaths do not take the source's even-odd fill or scale: each has the default fill,
    // identity transform and capacity 4.
    WzArray* subpaths = path->getSubCGPaths();
    ASSERT_EQ(subpaths->count, 2);
    const int expectedCounts[] = {2, 3};
    for (int i = 0; i < 2; i++) {
        WzPath* sub = (WzPath*)subpaths->objectAtIndex(i);
        EXPECT_EQ(sub->count, expectedCounts[i]);
        EXPECT_EQ(sub->fillMode, kWzPathFillModeNonZero);
        EXPECT_TRUE(WzTransformIsIdentity(sub->transform));
        EXPECT_EQ(sub->capacity, 4);
        EXPECT_EQ(sub->retainCount(), 1);  // owned by the array alone
    }
    subpaths->release();

    // A quadratic becomes the cubic that draws the same curve.
    Path quad{{'m', {0, 0}}, {'q', {3, 3, 6, 0}}};
    WzArray* converted = quad->getSubCGPaths();
    ASSERT_EQ(converted->count, 1);
    WzPath* sub = (WzPath*)converted->objectAtIndex(0);
    ASSERT_EQ(sub->count, 2);
    EXPECT_EQ(sub->elements[1].type, kWzPathElementTypeAddCurveToPoint);
    ExpectPoint(sub->elements[1].points[0], 2, 2);
    ExpectPoint(sub->elements[1].points[1], 4, 2);
    ExpectPoint(sub->elements[1].points[2], 6, 0);
    // Sampling both curves at several t, within 1e-5, shows the converted cubic draws the
    // quadratic's curve and not only its ends.
    for (float t : {0.25f, 0.5f, 0.8f}) {
        WzPoint q = WzPath::quardaticBezier(t, {0, 0}, {3, 3}, {6, 0});
        WzPoint c = WzPath::cubicBezier(t, {0, 0}, sub->elements[1].points[0],
                                        sub->elements[1].points[1], sub->elements[1].points[2]);
        EXPECT_NEAR(q.x, c.x, 1e-5);
        EXPECT_NEAR(q.y, c.y, 1e-5);
    }
    converted->release();

    // An empty path still returns an array, empty, which the caller must release.
    WzArray* none = Path().p->getSubCGPaths();
    EXPECT_EQ(none->count, 0);
    none->release();
}

TEST_F(WzPathTest, ShapeTests)
{
    const Step square[] = {{'m', {0, 0}}, {'l', {10, 0}}, {'l', {10, 10}}, {'l', {0, 10}}, {'x', {}}};
    const Step slanted[] = {{'m', {0, 0}}, {'l', {10, 0}}, {'l', {20, 10}}, {'l', {0, 10}}, {'x', {}}};
    const Step triangle[] = {{'m', {0, 0}}, {'l', {10, 0}}, {'l', {0, 10}}, {'x', {}}};
    const Step c = {'c', {1, 1, 2, 2, 3, 3}};
    // The Step arrays are listed element by element because the Path constructor takes an
    // initializer_list.
    Path sq{square[0], square[1], square[2], square[3], square[4]};
    Path sl{slanted[0], slanted[1], slanted[2], slanted[3], slanted[4]};
    Path tri{triangle[0], triangle[1], triangle[2], triangle[3]};
    // fourCurves holds 5 elements and nineCurves 9, one move plus the repeated cubic.
    Path fourCurves{{'m', {0, 0}}, c, c, c, c};
    Path nineCurves{{'m', {0, 0}}, c, c, c, c, c, c, c, c};
    Path twoLine{{'m', {0, 0}}, {'l', {5, 0}}};
    Path longOutline{{'m', {0, 0}}, {'l', {10, 0}}, {'l', {0, 10}}, {'x', {}},
                     {'m', {0, 0}}, {'l', {10, 0}}, {'l', {0, 10}}, {'x', {}}};
    Path curvedTriangle{{'m', {0, 0}}, {'l', {10, 0}}, c, {'x', {}}};
    Path smallTriangle{{'m', {0, 0}}, {'l', {1, 0}}, {'l', {0, 1}}, {'x', {}}};
    // Three points on y = 0, so the outline encloses no area.
    Path flat{{'m', {0, 0}}, {'l', {10, 0}}, {'l', {20, 0}}, {'x', {}}};

    // Every result is computed while the table is built and compared in one loop, so each failure
    // names its case.
    const struct {
        const char* what;
        bool actual;
        bool expected;
    } cases[] = {
        {"isRect: 5 elements with curves", fourCurves->isRect(nullptr), false},
        {"isRect: 9 elements of curves", nineCurves->isRect(nullptr), true},
        {"isRect: a 2-element line", twoLine->isRect(nullptr), true},
        {"isRect: square", sq->isRect(nullptr), true},
        {"round corner: square", sq->isHasRoundCorner(1), false},
        {"round corner: slanted side", sl->isHasRoundCorner(1), true},
        {"round corner: two elements", twoLine->isHasRoundCorner(1), false},
        {"round corner: curves", curvedTriangle->isHasRoundCorner(1), false},
        {"contains triangle: triangle", tri->isContainTriangle(0), true},
        {"contains triangle: square", sq->isContainTriangle(1.5f), false},
        {"contains triangle: more than 6 elements", longOutline->isContainTriangle(1.5f), false},
        {"contains triangle: curve", curvedTriangle->isContainTriangle(1.5f), false},
        {"contains triangle: sides under 1.5", smallTriangle->isContainTriangle(0), false},
        {"isTriangle: triangle", tri->isTriangle(1), true},
        {"isTriangle: collinear points", flat->isTriangle(1), false},
        {"isTriangle: sides under the tolerance", smallTriangle->isTriangle(2), false},
        {"isTriangle: square", sq->isTriangle(1), false},
        {"isTriangle: curve", curvedTriangle->isTriangle(1), false},
    };
    for (const auto& t : cases)
        EXPECT_EQ(t.actual, t.expected) << t.what;
}

TEST_F(WzPathTest, CopyIsIndependent)
{
    Path path{{'m', {1, 1}}, {'l', {2, 2}}};
    path->fillMode = kWzPathFillModeEvenOdd;
    // The copy keeps count, capacity, fillMode and lastMoveIndex, and later writes to its elements
    // never reach the source's.
    Path copy(path->copy());
    EXPECT_EQ(copy->count, 2);
    EXPECT_EQ(copy->capacity, path->capacity);
    EXPECT_EQ(copy->fillMode, kWzPathFillModeEvenOdd);
    EXPECT_EQ(copy->lastMoveIndex, 0);
    copy->lineTo(3, 3);
    copy->elements[0].points[0].x = 42;
    EXPECT_EQ(path->count, 2);
    EXPECT_EQ(path->elements[0].points[0].x, 1.0f);

    // Building from a null path gives an empty path, and its copy still accepts a first move.
    Path empty(new WzPath((WzPath*)nullptr));
    EXPECT_EQ(empty->count, 0);
    Path emptyCopy(empty->copy());
    EXPECT_TRUE(emptyCopy->moveTo(0, 0));
}

TEST_F(WzPathTest, CurrentPointAndDescription)
{
    float x = -1, y = -1;
    EXPECT_FALSE(Path().p->getCurrentPoint(&x, &y));
    Path path{{'m', {1, 2}}, {'l', {3, 4}}, {'x', {}}};
    // After the close, the current point is the point the close copied from the line, (3,4).
    EXPECT_TRUE(path->getCurrentPoint(&x, &y));
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);

    // Numbers print with %f, the non-zero fill as Normal, and the box as x, y, width, height:
    // (1,2,2,2).
    EXPECT_STREQ(path->pathDescription(),
                 "moveTo(1.000000, 2.000000) lineTo(3.000000, 4.000000) close() fillMode(Normal) "
                 "boundingBox(1.000000, 2.000000, 2.000000, 2.000000)");

    // A long path is cut after the first 9216 bytes of elements.
    Path big{{'m', {0, 0}}};
    // Each 1e30 coordinate prints as over thirty digits, so 2000 cubics go far past the cut, yet
    // the fillMode and box tail is still added and the total stays under 10240 bytes.
    for (int i = 0; i < 2000; i++)
        big->curveTo(1e30f, 1e30f, -1e30f, -1e30f, 1e30f, 1e30f);
    big->fillMode = kWzPathFillModeEvenOdd;
    const char* text = big->pathDescription();
    EXPECT_LT(strlen(text), 10240u);
    EXPECT_NE(strstr(text, " fillMode(EO) boundingBox("), nullptr);

    // Type number 7 has no name and yields the empty string.
    EXPECT_STREQ(WzPath::WzPathElementTypeString(7), "");
    EXPECT_STREQ(WzPath::WzPathElementTypeString(kWzPathElementTypeCloseSubpath),
                 "kWzPathElementTypeCloseSubpath");
}

TEST_F(WzPathTest, CurveHelpers)
{
    // Length of the quadratic (0,0),(1,1),(2,0), about 2.2956, longer than its 2-unit chord.
    EXPECT_NEAR(GetCurveLenght({0, 0}, {1, 1}, {2, 0}), 2.2956f, 1e-3);
    // A control point at the midpoint gives the straight length, not NaN.
    EXPECT_FLOAT_EQ(GetCurveLenght({0, 0}, {1.5f, 2}, {3, 4}), 5.0f);
    ExpectPoint(WzPath::lineBezier(0.25f, {0, 0}, {4, 8}), 1, 2);
    // At t = 0.5 the weights are 0.25, 0.5, 0.25: x = 0.5*1 + 0.25*2 = 1 and y = 0.5*1 = 0.5.
    ExpectPoint(WzPath::GeneratePoint2(0.5f, {0, 0}, {1, 1}, {2, 0}), 1, 0.5f);
    // At t = 0.5 the cubic weights are 1/8, 3/8, 3/8, 1/8: x = 3/8 + 1/8 = 0.5 and y = 3/8 + 3/8 =
    // 0.75.
    ExpectPoint(WzPath::GeneratePoint3(0.5f, {0, 0}, {0, 1}, {1, 1}, {1, 0}), 0.5f, 0.75f);
}

} // namespace
