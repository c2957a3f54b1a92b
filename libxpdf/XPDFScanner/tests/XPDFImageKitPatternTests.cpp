/*
 * Pixel tests for drawing a tiling pattern into a 100 × 100 context, cut by clip paths given in
 * page coordinates. PatternTest::draw hands a cell and a fill colour to
 * DrawTilingFillInContextSize, which returns the written picture's path or null and stores the
 * picture's place in rect_. rect_ keeps y counted from the top of the page, so mismatches turns
 * each pixel centre back into a page point with y upwards and compares it with the colour expected
 * there. The cases cover repeats at each step, cropping to painted tiles, the pattern matrix,
 * negative steps, uncoloured cells, clipping to a curved shape, hairline strokes, and inputs that
 * give no picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GfxState.h"

#include "PictureTestSupport.h"
#include "WzArray.h"
#include "WzPath.h"
#include "XPDFImageKit.h"
#include "XPDFTilingCell.h"

using namespace picturetest;

namespace {

// A closed square with its lower left corner at (x, y), drawn counter-clockwise.
std::shared_ptr<GfxPath> square(double x, double y, double side)
{
    auto path = std::make_shared<GfxPath>();
    path->moveTo(x, y);
    path->lineTo(x + side, y);
    path->lineTo(x + side, y + side);
    path->lineTo(x, y + side);
    path->close();
    return path;
}

// A cell of 10 x 10 units whose lower left quarter is filled red.
XPDFTilingCell redQuarter()
{
    XPDFTilingCell cell;
    cell.bbox = {0, 0, 10, 10};
    cell.xStep = 10;
    cell.yStep = 10;
    XPDFTilingCell::Op op;
    op.path = square(0, 0, 5);
    op.fill = true;
    op.fillRGB = {255, 0, 0};
    cell.ops.push_back(op);
    return cell;
}

// Autoreleased list of one clip path, the circle or rectangle given (PDF
// page coordinates, y up).
WzArray *clipTo(WzPath *path)
{
    // The array holds the path and the path's own reference is released, leaving the array as its
    // only holder; the array is autoreleased, so tests never free it.
    WzArray *list = new WzArray();
    list->autorelease();
    list->addObject(path);
    path->release();
    return list;
}

WzArray *rectClip(WzRect r)
{
    WzPath *path = new WzPath();
    path->addRect(r);
    return clipTo(path);
}

class PatternTest : public PictureTest {
protected:
    WzString *draw(const XPDFTilingCell &cell, WzArray *clips, WzTransform patternTransform = WzTransformIdentity,
                   std::array<unsigned char, 3> colour = {0, 0, 0})
    {
        XPDFTilingFill fill;
        fill.cell = &cell;
        fill.colour = colour;
        // rect_ is passed by pointer so the drawing can record where the picture lies on the page.
        return DrawTilingFillInContextSize(WzSize{100, 100}, fill, patternTransform, WzTransformIdentity, clips, &rect_,
                                           "", folder());
    }

    // The picture's pixels against `expected` at the page point each pixel's
    // centre shows (page y upwards): how many differ.
    int mismatches(const scannertest::Picture &p, const std::function<Rgba(double, double)> &expected) const
    {
        int wrong = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // With rect_ at origin y 75 and a height of 25, row 0 shows pageY = 100 − 75 − 0 −
                // 0.5 = 24.5, the top row of the picture.
                const double pageX = rect_.origin.x + x + 0.5;
                const double pageY = 100 - rect_.origin.y - y - 0.5;
                const Rgba want = expected(pageX, pageY);
                const Rgba got = pixel(p, x, y);
                // A clear pixel's colour is its neighbour's: alpha alone counts.
                wrong += want[3] == 0 ? got[3] != 0 : got != want;
            }
        }
        return wrong;
    }

    WzRect rect_ = WzRectZero;
};

bool inLowerQuarter(double x, double y, double origin, double size)
{
    // The second fmod brings negative remainders into [0, size): x = −3 with size 10 gives −3 + 10
    // = 7. Only x is shifted by origin, because the cases move tiles only sideways.
    const double cx = std::fmod(std::fmod(x - origin, size) + size, size);
    const double cy = std::fmod(std::fmod(y, size) + size, size);
    return cx < size / 2 && cy < size / 2;
}

TEST_F(PatternTest, CellRepeatsOverTheClipAtEveryStep)
{
    const XPDFTilingCell cell = redQuarter();
    WzString *path = draw(cell, rectClip({{0, 0}, {40, 30}}));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(fileName(path).rfind("IMG_Pattern_Pattern_", 0), 0u) << fileName(path);
    // Cut to what the tiles paint: the last red squares end at x 35, y 25.
    expectRect(rect_, 0, 75, 35, 25);
    scannertest::Picture p = load(path->UTF8String());
    ASSERT_EQ(p.width, 35);
    ASSERT_EQ(p.height, 25);
    EXPECT_EQ(mismatches(p, [](double x, double y) { return inLowerQuarter(x, y, 0, 10) ? kRed : kClear; }), 0);
}

TEST_F(PatternTest, PatternSpaceColourAndStepSign)
{
    struct Case {
        const char *what;
        WzTransform transform;
        double xStep;
        bool uncoloured;
        double origin, size;
        Rgba colour;
    };
    const Case cases[] = {
        {"pattern matrix: twice the size, 30 units on", WzTransform{2, 0, 0, 2, 30, 0}, 10, false, 30, 20, kRed},
        {"steps to the left tile alike", WzTransformIdentity, -10, false, 0, 10, kRed},
        {"an uncoloured cell takes the fill's colour", WzTransformIdentity, 10, true, 0, 10, kGreen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        XPDFTilingCell cell = redQuarter();
        cell.xStep = c.xStep;
        cell.uncoloured = c.uncoloured;
        WzString *path = draw(cell, rectClip({{0, 0}, {100, 100}}), c.transform, {0, 255, 0});
        ASSERT_NE(path, nullptr);
        scannertest::Picture p = load(path->UTF8String());
        EXPECT_EQ(mismatches(p, [&](double x, double y) { return inLowerQuarter(x, y, c.origin, c.size) ? c.colour : kClear; }), 0);
    }
}

TEST_F(PatternTest, ShapeCutsTheTiles)
{
    // A circle of radius 30 round (50, 50): no red outside it, red inside
    // wherever the cell paints away from its edge.
    WzPath *circle = new WzPath();
    // Handle length for a Bézier quarter arc of radius 30 in the usual circle approximation.
    const float k = 0.5523f * 30;
    circle->moveTo(80, 50);
    circle->curveTo(80, 50 + k, 50 + k, 80, 50, 80);
    circle->curveTo(50 - k, 80, 20, 50 + k, 20, 50);
    circle->curveTo(20, 50 - k, 50 - k, 20, 50, 20);
    circle->curveTo(50 + k, 20, 80, 50 - k, 80, 50);
    circle->close();
    const XPDFTilingCell cell = redQuarter();
    WzString *path = draw(cell, clipTo(circle));
    ASSERT_NE(path, nullptr);
    scannertest::Picture p = load(path->UTF8String());
    int wrong = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const double pageX = rect_.origin.x + x + 0.5, pageY = 100 - rect_.origin.y - y - 0.5;
            const double distance = std::hypot(pageX - 50, pageY - 50);
            const int alpha = pixel(p, x, y)[3];
            // Pixels within one unit of the edge, between 29 and 31, are left unchecked because of
            // antialiasing.
            if (distance > 31) {
                wrong += alpha != 0;
            } else if (distance < 29) {
                // Inside the circle, pixels in red quarters must be fully opaque and all others
                // clear.
                wrong += inLowerQuarter(pageX, pageY, 0, 10) ? alpha != 255 : alpha != 0;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PatternTest, HairlineStrokeShows)
{
    // A stroke of width 0 (the thinnest line a device draws) along the cell's
    // diagonal shows, a pixel wide.
    XPDFTilingCell cell = redQuarter();
    auto diagonal = std::make_shared<GfxPath>();
    diagonal->moveTo(0, 0);
    diagonal->lineTo(10, 10);
    cell.ops[0].path = diagonal;
    cell.ops[0].fill = false;
    cell.ops[0].stroke = true;
    cell.ops[0].strokeRGB = {0, 0, 255};
    cell.ops[0].lineWidth = 0;
    WzString *path = draw(cell, rectClip({{0, 0}, {40, 40}}));
    ASSERT_NE(path, nullptr);
    scannertest::Picture p = load(path->UTF8String());
    // If the picture's lower left sits at page (0,0), the first pixel centre (20.5, 20.5) lies on
    // the diagonal and the second is five units to its right.
    EXPECT_GT(pixel(p, 20, p.height - 21)[3], 100);
    EXPECT_EQ(pixel(p, 25, p.height - 21)[3], 0);
}

TEST_F(PatternTest, NoPicture)
{
    XPDFTilingCell fine = redQuarter();
    fine.xStep = fine.yStep = 0.05;  // 4 million tiles over the page
    XPDFTilingCell empty = redQuarter();
    empty.ops.clear();
    const XPDFTilingCell cell = redQuarter();
    EXPECT_EQ(draw(fine, rectClip({{0, 0}, {100, 100}})), nullptr);
    // An empty cell, a zero pattern matrix, and a clip inside the blank part of the cell each give
    // null as well.
    EXPECT_EQ(draw(empty, rectClip({{0, 0}, {100, 100}})), nullptr);
    EXPECT_EQ(draw(cell, rectClip({{0, 0}, {100, 100}}), WzTransform{0, 0, 0, 0, 0, 0}), nullptr);
    // The clip holds only the part of each cell the cell leaves blank.
    EXPECT_EQ(draw(cell, rectClip({{6, 6}, {3, 3}})), nullptr);
    // None of these calls leaves a file behind.
    EXPECT_TRUE(mediaFiles().empty());
}

} // namespace
