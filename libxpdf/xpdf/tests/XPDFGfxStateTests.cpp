/*
 * Checks XPDFGfxState, which pairs a GfxState with an extension of clip paths, counters and flags,
 * apart from the content interpreter. The helpers replay what re and n do directly on the state,
 * so each test drives save, restore, copy and saveClipPath itself. Each path end records a clip
 * path with its type and CTM, and these paths carry a key that changes with the set. They follow q
 * and Q and are capped at 32 entries. Counters and flags are copied by save and come back on
 * restore, while the current path does not.
 */
#include "XPDFGfxState.h"

#include <GfxState.h>
#include <Page.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fails unless the state's CTM is the identity, checked element by element.
void expectIdentity(const GfxState* state)
{
    const double* m = state->getCTM();
    EXPECT_DOUBLE_EQ(m[0], 1);
    EXPECT_DOUBLE_EQ(m[1], 0);
    EXPECT_DOUBLE_EQ(m[2], 0);
    EXPECT_DOUBLE_EQ(m[3], 1);
    EXPECT_DOUBLE_EQ(m[4], 0);
    EXPECT_DOUBLE_EQ(m[5], 0);
}

// What the interpreter does for "x y w h re".
void rectangle(GfxState* state, double x, double y, double w, double h)
{
    // The corners go (x, y), (x + w, y), (x + w, y + h), (x, y + h). The tests read the second
    // corner, (x + w, y), as getX(1).
    state->moveTo(x, y);
    state->lineTo(x + w, y);
    state->lineTo(x + w, y + h);
    state->lineTo(x, y + h);
    state->closePath();
}

// What the interpreter does for "n" after an optional W or W*.
void endPath(XPDFGfxState& gfx, XPDFClipType pending)
{
    // The save reads the current path, so it must come before clearPath, or every saved entry
    // would be empty. With XPDFClipNone the path is still saved.
    gfx.saveClipPath(pending);
    gfx.state()->clearPath();
}

TEST(XPDFGfxState, PageGeometryStartsFromTheIdentity)
{
    // Rotations of 90 and 270 swap width and height. The box from 100, 100 to 600, 800 gives 500
    // by 700.
    struct Case {
        PDFRectangle box;
        int rotate;
        double width, height;
    } cases[] = {
        {PDFRectangle(0, 0, 612, 792), 0, 612, 792},
        {PDFRectangle(0, 0, 612, 792), 90, 792, 612},
        {PDFRectangle(0, 0, 612, 792), 180, 612, 792},
        {PDFRectangle(0, 0, 612, 792), 270, 792, 612},
        {PDFRectangle(100, 100, 600, 800), 0, 500, 700},
    };
    for (const Case& c : cases) {
        XPDFGfxState gfx(&c.box, c.rotate);
        GfxState* state = gfx.state();
        EXPECT_DOUBLE_EQ(state->getPageWidth(), c.width) << c.rotate;
        EXPECT_DOUBLE_EQ(state->getPageHeight(), c.height) << c.rotate;
        EXPECT_EQ(state->getRotate(), c.rotate);
        expectIdentity(state);
        double x, y;
        // The CTM stays the identity, so the lower-left corner maps to itself: for the offset box,
        // (100, 100) stays (100, 100).
        state->transform(c.box.x1, c.box.y1, &x, &y);
        EXPECT_DOUBLE_EQ(x, c.box.x1) << "the box is not moved to the origin";
        EXPECT_DOUBLE_EQ(y, c.box.y1);
        double x0, y0, x1, y1;
        // The clip box runs from 0, 0 to the page's width and height, even for the offset box.
        state->getClipBBox(&x0, &y0, &x1, &y1);
        EXPECT_DOUBLE_EQ(x0, 0);
        EXPECT_DOUBLE_EQ(y0, 0);
        EXPECT_DOUBLE_EQ(x1, c.width);
        EXPECT_DOUBLE_EQ(y1, c.height);
        EXPECT_EQ(gfx.savedClipPathCount(), 0);
        EXPECT_EQ(gfx.extension().textObjectCount, 0);
        EXPECT_EQ(gfx.extension().inSoftMask, 0);
        EXPECT_FALSE(gfx.hasSaves());
    }
}

TEST(XPDFGfxState, ClipPathsAreSavedAndDroppedWithQ)
{
    PDFRectangle box(0, 0, 612, 792);
    XPDFGfxState gfx(&box, 0);

    // n after an empty path, without W: saved and counted all the same.
    endPath(gfx, XPDFClipNone);
    ASSERT_EQ(gfx.savedClipPathCount(), 1);
    EXPECT_EQ(gfx.savedClipPath(0)->clipType(), XPDFClipNone);
    EXPECT_EQ(gfx.savedClipPath(0)->path()->getNumSubpaths(), 0);

    gfx.save();
    // The CTM scales by 2 and moves by 10, 20. The saved path keeps its user-space points (x 100,
    // not 210), and the CTM travels with it in clipCTM.
    gfx.state()->concatCTM(2, 0, 0, 2, 10, 20);
    rectangle(gfx.state(), 0, 0, 100, 50);
    endPath(gfx, XPDFClipNonZero);
    rectangle(gfx.state(), 5, 5, 10, 10);
    rectangle(gfx.state(), 7, 7, 2, 2);
    endPath(gfx, XPDFClipEvenOdd);
    ASSERT_EQ(gfx.savedClipPathCount(), 3);

    const XPDFClipPath* first = gfx.savedClipPath(1);
    EXPECT_EQ(first->clipType(), XPDFClipNonZero);
    EXPECT_EQ(first->path()->getNumSubpaths(), 1);
    EXPECT_DOUBLE_EQ(first->path()->getSubpath(0)->getX(1), 100) << "kept in user space";
    EXPECT_DOUBLE_EQ(first->clipCTM()[0], 2);
    EXPECT_DOUBLE_EQ(first->clipCTM()[5], 20);
    const XPDFClipPath* second = gfx.savedClipPath(2);
    EXPECT_EQ(second->clipType(), XPDFClipEvenOdd);
    EXPECT_EQ(second->path()->getNumSubpaths(), 2);
    // An index past the count or below zero gives null.
    EXPECT_EQ(gfx.savedClipPath(3), nullptr);
    EXPECT_EQ(gfx.savedClipPath(-1), nullptr);

    // Q drops the two paths saved after q and brings back the identity CTM. A second Q has no save
    // to undo, so it returns false and leaves the one outer path.
    ASSERT_TRUE(gfx.restore());
    EXPECT_EQ(gfx.savedClipPathCount(), 1);
    expectIdentity(gfx.state());
    EXPECT_FALSE(gfx.restore()) << "Q without q";
    EXPECT_EQ(gfx.savedClipPathCount(), 1);
}

// Readers rebuild what they derive from the clip paths only when this key
// changes: equal keys must mean equal clip paths, whatever state holds them.
TEST(XPDFGfxState, ClipPathsKeyNamesTheSavedPaths)
{
    PDFRectangle box(0, 0, 612, 792);
    XPDFGfxState gfx(&box, 0);
    // With no saved paths the key is 0, and any saved set gets a nonzero key.
    EXPECT_EQ(gfx.extension().clipPathsKey(), 0u);

    rectangle(gfx.state(), 0, 0, 100, 50);
    endPath(gfx, XPDFClipNonZero);
    const unsigned long long outer = gfx.extension().clipPathsKey();
    EXPECT_NE(outer, 0u);

    gfx.save();
    EXPECT_EQ(gfx.extension().clipPathsKey(), outer) << "q keeps the paths and their key";
    rectangle(gfx.state(), 5, 5, 10, 10);
    endPath(gfx, XPDFClipNonZero);
    const unsigned long long inner = gfx.extension().clipPathsKey();
    EXPECT_NE(inner, outer);
    ASSERT_TRUE(gfx.restore());
    EXPECT_EQ(gfx.extension().clipPathsKey(), outer) << "Q brings the old key back";

    // The same path saved again after Q, or by another page's state, is a
    // new set of paths to a reader that cached the old region.
    rectangle(gfx.state(), 5, 5, 10, 10);
    endPath(gfx, XPDFClipNonZero);
    // Keys are not reused: the same rectangle saved again gets a key other than inner, and another
    // state's first path gets one other than outer.
    EXPECT_NE(gfx.extension().clipPathsKey(), inner);
    EXPECT_NE(gfx.extension().clipPathsKey(), outer);
    XPDFGfxState other(&box, 0);
    rectangle(other.state(), 0, 0, 100, 50);
    endPath(other, XPDFClipNonZero);
    EXPECT_NE(other.extension().clipPathsKey(), outer);

    // A save refused when all entries clip changes nothing, key included.
    while (other.savedClipPathCount() < XPDFStateExtension::kMaxSavedClipPaths) {
        rectangle(other.state(), 0, 0, 10, 10);
        endPath(other, XPDFClipNonZero);
    }
    // Once every entry clips, a further clipping path is not saved, so the key stays as it was.
    const unsigned long long full = other.extension().clipPathsKey();
    rectangle(other.state(), 0, 0, 10, 10);
    endPath(other, XPDFClipNonZero);
    EXPECT_EQ(other.extension().clipPathsKey(), full);
}

TEST(XPDFGfxState, CountersAndFlagsFollowTheSaveChain)
{
    PDFRectangle box(0, 0, 100, 100);
    XPDFGfxState gfx(&box, 0);
    // One text object and one show before q, then one object and two shows after it, give counts
    // of 2 and 3.
    gfx.countTextObject();
    gfx.countTextShow();
    gfx.save();
    gfx.countTextObject();
    gfx.countTextShow();
    gfx.countTextShow();
    gfx.extension().inSoftMask = 1;
    gfx.extension().formDepth = 2;
    EXPECT_EQ(gfx.extension().textObjectCount, 2);
    EXPECT_EQ(gfx.extension().textShowCount, 3);
    // The second q copies counters and flags. Two restores bring back the first level's values, 1
    // and 1, with inSoftMask and formDepth at 0.
    gfx.save();
    EXPECT_EQ(gfx.extension().textShowCount, 3) << "q copies the counters";
    EXPECT_EQ(gfx.extension().inSoftMask, 1);
    EXPECT_EQ(gfx.saveDepth(), 2);
    gfx.restore();
    gfx.restore();
    EXPECT_EQ(gfx.extension().textObjectCount, 1);
    EXPECT_EQ(gfx.extension().textShowCount, 1);
    EXPECT_EQ(gfx.extension().inSoftMask, 0);
    EXPECT_EQ(gfx.extension().formDepth, 0);
}

TEST(XPDFGfxState, PathAndPointsCarryOverARestore)
{
    PDFRectangle box(0, 0, 100, 100);
    XPDFGfxState gfx(&box, 0);
    // The path built after q is still there after Q, with the current point at the last lineTo's
    // (30, 40).
    gfx.save();
    gfx.state()->moveTo(3, 4);
    gfx.state()->lineTo(30, 40);
    gfx.restore();
    EXPECT_TRUE(gfx.state()->isPath());
    EXPECT_DOUBLE_EQ(gfx.state()->getCurX(), 30);
}

TEST(XPDFGfxState, CopyOwnsItsClipPaths)
{
    PDFRectangle box(0, 0, 100, 100);
    // It is held by unique_ptr so it can be destroyed before the copy is read.
    auto original = std::make_unique<XPDFGfxState>(&box, 0);
    original->save();  // the copy takes the current level only
    for (int i = 0; i < 3; ++i) {
        rectangle(original->state(), i, i, 10, 10);
        endPath(*original, XPDFClipNonZero);
    }
    original->countTextObject();
    std::unique_ptr<XPDFGfxState> copied = original->copy();
    // The original and its clip paths are gone here, so reading the copy's paths shows that the
    // copy owns them.
    original.reset();
    XPDFGfxState& copy = *copied;
    ASSERT_EQ(copy.savedClipPathCount(), 3);
    // The copy starts with no saves, yet it keeps the three paths and the count of the level it
    // was taken from.
    EXPECT_FALSE(copy.hasSaves());
    EXPECT_EQ(copy.extension().textObjectCount, 1);
    for (int i = 0; i < 3; ++i) {
        const GfxSubpath* sub = copy.savedClipPath(i)->path()->getSubpath(0);
        EXPECT_DOUBLE_EQ(sub->getX(0), i);
        EXPECT_TRUE(sub->isClosed());
    }
}

TEST(XPDFGfxState, NeverMoreThan32ClipPaths)
{
    PDFRectangle box(0, 0, 100, 100);
    XPDFGfxState gfx(&box, 0);
    // Thirty-one clipping paths plus one that does not clip fill all 32 places.
    for (int i = 0; i < 31; ++i) {
        rectangle(gfx.state(), i, 0, 1, 1);
        endPath(gfx, XPDFClipNonZero);
    }
    endPath(gfx, XPDFClipNone);  // the 32nd does not clip
    ASSERT_EQ(gfx.savedClipPathCount(), 32);

    endPath(gfx, XPDFClipNone);
    EXPECT_EQ(gfx.savedClipPathCount(), 32) << "a path that does not clip is not kept when full";

    // An even-odd clip replaces the non-clipping entry at index 31, and the 31 earlier clips keep
    // their places.
    rectangle(gfx.state(), 50, 50, 1, 1);
    endPath(gfx, XPDFClipEvenOdd);
    ASSERT_EQ(gfx.savedClipPathCount(), 32);
    EXPECT_EQ(gfx.savedClipPath(31)->clipType(), XPDFClipEvenOdd) << "a clip takes the place of one that does not";
    for (int i = 0; i < 31; ++i) EXPECT_EQ(gfx.savedClipPath(i)->clipType(), XPDFClipNonZero);

    // With every entry clipping, this path is refused, so entry 31 still starts at x 50.
    rectangle(gfx.state(), 60, 60, 1, 1);
    endPath(gfx, XPDFClipNonZero);
    EXPECT_EQ(gfx.savedClipPathCount(), 32);
    EXPECT_DOUBLE_EQ(gfx.savedClipPath(31)->path()->getSubpath(0)->getX(0), 50) << "the earlier clips stay";
}

}  // namespace
