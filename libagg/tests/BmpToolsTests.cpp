/*
 * Checks the bitmap tools against small hand-built pictures. Each case builds a bitmap through
 * Make, applies one tool and compares Show strings. Those strings hold only pixel bytes, so row
 * padding never affects a result. Cases start from a fresh 3 x 2 Sample, so they stay independent.
 * Rotation is checked three ways: pixel by pixel against BmpRotatePoint, on degenerate inputs, and
 * on random inputs against LiteralRotate, a step-by-step reference built from the polygon and
 * flood-fill helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bmp/Bmp.h"
#include "bmp/BmpDrawTools.h"
#include "bmp/BmpTools.h"

namespace {

// Pixels of a bitmap as rows of (b, g, r) triples, bottom row first.
typedef std::vector<std::vector<TagRGB>> Grid;

// Needs at least one row and takes the width from the first row. Each triple goes to its blue,
// green and red bytes at y * RowBytes + 3x, so rows keep the bitmap's own padding.
CBmp Make(const Grid& grid)
{
    CBmp bmp;
    bmp.Init(static_cast<unsigned>(grid[0].size()), static_cast<unsigned>(grid.size()));
    for (size_t y = 0; y < grid.size(); ++y)
        for (size_t x = 0; x < grid[y].size(); ++x) {
            unsigned char* p = bmp.Pixels() + y * bmp.RowBytes() + 3 * x;
            p[0] = grid[y][x].blue;
            p[1] = grid[y][x].green;
            p[2] = grid[y][x].red;
        }
    return bmp;
}

// Renders the size and then each row up to its width, so padding bytes take no part in
// comparisons. For example, a 1 x 1 G(9) gives "1x1:[ 9,9,9 ]".
std::string Show(const CBmp& bmp)
{
    std::string out = std::to_string(bmp.Width()) + "x" + std::to_string(bmp.Height()) + ":";
    for (unsigned y = 0; y < bmp.Height(); ++y) {
        out += "[";
        for (unsigned x = 0; x < bmp.Width(); ++x) {
            const unsigned char* p = bmp.Pixels() + y * bmp.RowBytes() + 3 * x;
            out += " " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                   std::to_string(p[2]);
        }
        out += " ]";
    }
    return out;
}

TagRGB G(uint8_t v) { return {v, v, v}; }

// A 3 x 2 bitmap of distinct grey levels: bottom row 10 20 30, top 40 50 60.
CBmp Sample() { return Make({{G(10), G(20), G(30)}, {G(40), G(50), G(60)}}); }

}  // namespace

// Each case applies its tool to a fresh Sample and must then match its expected grid. Some cases
// also check return values or a second result inside their lambda.
TEST(BmpToolsTest, TransformsAndColourTools)
{
    const TagRGB fill{1, 2, 3};
    // Worked numbers behind the expected grids: a 2 x 2 copy from (2, 1) reaches only the pixel
    // 60, and the rest comes back black. BmpTransparent weights the destination by alpha, so 0.5
    // of 50 and 15 is 32.5, stored as 33. Resizing expects only Sample levels, so no pixels are
    // mixed. The grey of (10, 20, 31) averages 20.33 and is expected as 20. The Sample mean is 35,
    // and a one-colour picture equal to its own mean goes black.
    const struct Case {
        const char* name;
        std::function<void(CBmp&)> apply;
        Grid expected;
    } cases[] = {
        {"copy past the edge",
         [](CBmp& b) { b = BmpCopy(b, {2, 1}, 2, 2); },
         {{G(60), G(0)}, {G(0), G(0)}}},
        {"cut past the edge",
         [&](CBmp& b) {
             // The piece equals what BmpCopy gives. Only the part of the area inside the bitmap,
             // the single pixel (2, 1), is filled with fill.
             const CBmp piece = BmpCut(b, {2, 1}, 2, 2, fill);
             EXPECT_EQ(Show(piece), Show(Make({{G(60), G(0)}, {G(0), G(0)}})));
         },
         {{G(10), G(20), G(30)}, {G(40), G(50), fill}}},
        {"paste clipped",
         [](CBmp& b) { BmpPaste(b, Make({{G(1), G(2)}, {G(3), G(4)}}), {2, 0}); },
         {{G(10), G(20), G(1)}, {G(40), G(50), G(3)}}},
        {"paste beyond the last column",
         [](CBmp& b) { BmpPaste(b, Make({{G(1)}}), {3, 0}); },
         {{G(10), G(20), G(30)}, {G(40), G(50), G(60)}}},
        {"transparent 1 keeps",
         [](CBmp& b) { EXPECT_TRUE(BmpTransparent(b, Make({{G(1)}}), 1.0, {0, 0})); },
         {{G(10), G(20), G(30)}, {G(40), G(50), G(60)}}},
        {"transparent 0 pastes",
         [](CBmp& b) { EXPECT_TRUE(BmpTransparent(b, Make({{G(1)}}), 0.0, {0, 0})); },
         {{G(1), G(20), G(30)}, {G(40), G(50), G(60)}}},
        {"transparent halves round away from zero",
         [](CBmp& b) { EXPECT_TRUE(BmpTransparent(b, Make({{G(15)}}), 0.5, {1, 1})); },
         {{G(10), G(20), G(30)}, {G(40), G(33), G(60)}}},
        {"transparent 1.5 refused",
         [](CBmp& b) { EXPECT_FALSE(BmpTransparent(b, Make({{G(1)}}), 1.5, {0, 0})); },
         {{G(10), G(20), G(30)}, {G(40), G(50), G(60)}}},
        {"horizontal flip",
         [](CBmp& b) { BmpHorFlip(b); },
         {{G(30), G(20), G(10)}, {G(60), G(50), G(40)}}},
        {"vertical flip",
         [](CBmp& b) { BmpVerFlip(b); },
         {{G(40), G(50), G(60)}, {G(10), G(20), G(30)}}},
        {"resize to the same size",
         [](CBmp& b) { BmpResize(b, 3, 2); },
         {{G(10), G(20), G(30)}, {G(40), G(50), G(60)}}},
        {"resize 3 columns to 5, 2 rows to 1",
         [](CBmp& b) { BmpResize(b, 5, 1); },
         {{G(10), G(20), G(20), G(30), G(30)}}},
        {"resize to width 1",
         [](CBmp& b) { BmpResize(b, 1, 2); },
         {{G(10)}, {G(40)}}},
        {"grey",
         [](CBmp& b) { b = Make({{{10, 20, 31}}}); BmpTransNoColor(b); },
         {{G(20)}}},
        {"reverse",
         [](CBmp& b) { BmpReverseColor(b); },
         {{G(245), G(235), G(225)}, {G(215), G(205), G(195)}}},
        {"black and white at the mean (35)",
         [](CBmp& b) { BmpTransBlackWhite(b, 1.0); },
         {{G(0), G(0), G(0)}, {G(255), G(255), G(255)}}},
        {"black and white of one colour",
         [](CBmp& b) { b = Make({{G(9), G(9)}}); BmpTransBlackWhite(b, 1.0); },
         {{G(0), G(0)}}},
        {"brightness unchanged",
         [](CBmp& b) { BmpAdjustBr(b, 1.0, 0.0); },
         {{G(10), G(20), G(30)}, {G(40), G(50), G(60)}}},
        {"brightness gain and offset",
         [](CBmp& b) {
             // Channels 3, 200, 10: halving gives 1.5, kept as 2, then 100 and 5. Doubling 200
             // clamps at 255, and an offset of -20 on 10 clamps at 0. Three copies keep the
             // adjustments separate, and the halved one becomes the checked bitmap.
             b = Make({{{3, 200, 10}}});
             CBmp half = b, twice = b, down = b;
             BmpAdjustBr(half, 0.5, 0.0);
             BmpAdjustBr(twice, 2.0, 0.0);
             BmpAdjustBr(down, 1.0, -20.0);
             EXPECT_EQ(half.Pixels()[0], 2);
             EXPECT_EQ(twice.Pixels()[1], 255);
             EXPECT_EQ(down.Pixels()[2], 0);
             b = half;
         },
         {{{2, 100, 5}}}},
        {"rotation by 0",
         [](CBmp& b) { BmpRotate(b, {1, 1}, 0.0, {0, 0}, 2, 2, {9, 9, 9}); },
         {{G(10), G(20), G(30)}, {G(40), G(50), G(60)}}},
    };
    for (const Case& c : cases) {
        CBmp bmp = Sample();
        c.apply(bmp);
        EXPECT_EQ(Show(bmp), Show(Make(c.expected))) << c.name;
    }
}

// Channels 30, 60, 90 average to 60 at widths 1, 3 and 7, whose 3-, 9- and 21-byte rows all need
// padding, so padding is left out of the mean. An empty bitmap gives 0, and reversing twice
// restores every byte.
TEST(BmpToolsTest, AverageAndDoubleReversal)
{
    for (unsigned size : {1u, 3u, 7u}) {
        CBmp bmp;
        bmp.Init(size, size + 2);
        for (unsigned y = 0; y < bmp.Height(); ++y)
            for (unsigned x = 0; x < size; ++x) {
                unsigned char* p = bmp.Pixels() + y * bmp.RowBytes() + 3 * x;
                p[0] = 30, p[1] = 60, p[2] = 90;
            }
        EXPECT_EQ(BmpCalcAvgColor(bmp), 60u) << size;
    }
    CBmp bmp = Sample();
    BmpReverseColor(bmp);
    BmpReverseColor(bmp);
    EXPECT_EQ(Show(bmp), Show(Sample()));
    EXPECT_EQ(BmpCalcAvgColor(CBmp()), 0u);
}

// About (10, 10), a quarter turn takes (20, 10) to (10, 0) and (10, 20) to (20, 10). A result
// below zero, such as (0, -10) for (10, 0) about the origin, returns false and leaves out
// untouched.
TEST(BmpToolsTest, RotatePoint)
{
    TagPoint out(7, 7);
    EXPECT_TRUE(BmpRotatePoint({10, 10}, M_PI / 2, {20, 10}, out));
    EXPECT_EQ(out, TagPoint(10, 0));
    EXPECT_TRUE(BmpRotatePoint({10, 10}, M_PI / 2, {10, 20}, out));
    EXPECT_EQ(out, TagPoint(20, 10));
    out = TagPoint(7, 7);
    EXPECT_FALSE(BmpRotatePoint({0, 0}, M_PI / 2, {10, 0}, out));
    EXPECT_EQ(out, TagPoint(7, 7));
    // A result past the 32-bit range cannot be a position either.
    EXPECT_FALSE(BmpRotatePoint({UINT32_MAX, 0}, M_PI, {0, 0}, out));
    EXPECT_EQ(out, TagPoint(7, 7));
}

// Blue holds x and green holds y, so every pixel of the 30 x 30 picture is distinct and a moved
// pixel can be traced to its source. The 8 x 6 rectangle at (10, 10) turns a quarter about (15,
// 15).
TEST(BmpToolsTest, RotateAQuarterTurnMovesEachPixelAsRotatePointDoes)
{
    CBmp bmp;
    bmp.Init(30, 30);
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 30; ++x) {
            unsigned char* p = bmp.Pixels() + y * bmp.RowBytes() + 3 * x;
            p[0] = static_cast<unsigned char>(x), p[1] = static_cast<unsigned char>(y), p[2] = 200;
        }
    const CBmp before = bmp;
    const TagPoint centre(15, 15);
    BmpRotate(bmp, centre, M_PI / 2, {10, 10}, 8, 6, {0, 0, 255});
    auto at = [](const CBmp& b, TagPoint q) {
        return b.Pixels() + q.y * b.RowBytes() + 3 * q.x;
    };
    // Inside the rectangle, the pixel that lands on the turned position
    // is the one that was there before.
    for (const TagPoint& p : {TagPoint(11, 11), TagPoint(16, 14), TagPoint(12, 13)}) {
        TagPoint q;
        ASSERT_TRUE(BmpRotatePoint(centre, M_PI / 2, p, q));
        EXPECT_EQ(0, std::memcmp(at(bmp, q), at(before, p), 3)) << p.x << "," << p.y;
    }
    // Far from the rectangle nothing changes; its former corner that the turned
    // content does not cover shows the background.
    EXPECT_EQ(0, std::memcmp(at(bmp, {2, 2}), at(before, {2, 2}), 3));
    const unsigned char background[3] = {0, 0, 255};
    // The turn maps (20, 10) onto (10, 10), and (20, 10) lies outside the rectangle. No content
    // lands there, so the pixel keeps the background written over the rectangle.
    EXPECT_EQ(0, std::memcmp(at(bmp, {10, 10}), background, 3));
}

// A width or height under 2, including 0 x 0, leaves every byte as it was, and no background is
// painted either.
TEST(BmpToolsTest, DegenerateInputsChangeNothingOrStayBlack)
{
    // Rotating a rectangle thinner than 2 pixels would flood the fill bound.
    for (const TagPoint& size : {TagPoint(1, 5), TagPoint(5, 1), TagPoint(0, 0)}) {
        CBmp bmp = Sample();
        BmpRotate(bmp, {1, 1}, 0.7, {0, 0}, size.x, size.y, {9, 9, 9});
        EXPECT_EQ(Show(bmp), Show(Sample())) << size.x << "x" << size.y;
    }
    // Resizing a bitmap without pixels gives a black one of the new size.
    CBmp none;
    BmpResize(none, 2, 1);
    EXPECT_EQ(Show(none), Show(Make({{G(0), G(0)}})));

    // Tools on a bitmap without pixels read and write nothing.
    CBmp empty;
    // These calls must not touch pixel memory. Pixels() staying null afterwards shows that none of
    // them allocated, and BmpTransparent still reports success.
    BmpHorFlip(empty);
    BmpVerFlip(empty);
    BmpTransNoColor(empty);
    BmpTransBlackWhite(empty, 1.0);
    BmpReverseColor(empty);
    BmpAdjustBr(empty, 2.0, 1.0);
    BmpRotate(empty, {1, 1}, 0.5, {0, 0}, 4, 4, {1, 1, 1});
    EXPECT_TRUE(BmpTransparent(empty, Sample(), 0.5, {0, 0}));
    EXPECT_EQ(empty.Pixels(), nullptr);
    CBmp target = Sample();
    BmpPaste(target, empty, {0, 0});
    EXPECT_EQ(Show(target), Show(Sample()));
    // A copy from a bitmap without pixels has the requested 1 x 1 size and is black.
    EXPECT_EQ(Show(BmpCopy(empty, {0, 0}, 1, 1)), Show(Make({{G(0)}})));
    // A NaN alpha is not between 0 and 1.
    EXPECT_FALSE(BmpTransparent(target, Sample(), std::nan(""), {0, 0}));
}

namespace {

// The rotation step by step as first described: the flood fill runs over the
// whole shifted bound.  `flooded` tells whether the fill left the outline's
// box (a seed on or outside a thin outline).
CBmp LiteralRotate(const CBmp& input, TagPoint c, double a, TagPoint o, uint32_t w, uint32_t h,
                   TagRGB bg, bool& flooded)
{
    // The unrotated pixels are kept in former, because the cut below clears the rectangle before
    // any pixel is read back.
    CBmp bmp = input;
    const CBmp former = bmp;
    // Writes bg over the part of the rectangle inside the bitmap; the returned piece is not
    // needed.
    BmpCut(bmp, o, w, h, bg);
    const TagPoint corners[4] = {o, {o.x + w, o.y}, {o.x + w, o.y + h}, {o.x, o.y + h}};
    double reach = 0;
    for (const TagPoint& k : corners) reach = std::max(reach, PointCalcDist(c, k));
    // The margin m shifts every point so the turned corners, which stay within reach of the
    // centre, keep non-negative coordinates. For example, a reach of 7.2 gives m = 17.
    const uint32_t m = static_cast<uint32_t>(std::lround(reach)) + 10;
    const TagPoint C(c.x + m, c.y + m);
    std::vector<TagPoint> turned;
    for (const TagPoint& k : corners) {
        TagPoint out;
        BmpRotatePoint(C, a, {k.x + m, k.y + m}, out);
        turned.push_back(out);
    }
    TagPoint seed;
    // The seed sits one pixel diagonally in from the corner at o and is turned like the corners.
    // For a thin turned outline it can land on or outside the outline, which the flooded check
    // detects.
    BmpRotatePoint(C, a, {o.x + m + 1, o.y + m + 1}, seed);
    const std::vector<TagPoint> outline = BmpGetPolygonPoint(turned);
    // The bound c + 2m lies m past the shifted centre. Since m exceeds reach, the whole turned
    // rectangle fits inside it.
    std::vector<TagPoint> region = BmpGetAreaPoint(outline, seed, c.x + 2 * m, c.y + 2 * m);
    // The outline's bounding box: a filled point outside it means the fill escaped through the
    // outline.
    uint32_t maxX = 0, maxY = 0, minX = UINT32_MAX, minY = UINT32_MAX;
    for (const TagPoint& p : outline) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    flooded = std::any_of(region.begin(), region.end(), [&](const TagPoint& p) {
        return p.x < minX || p.y < minY || p.x > maxX || p.y > maxY;
    });
    // Outline points are added so the rectangle's edges are drawn as well as its inside.
    region.insert(region.end(), outline.begin(), outline.end());
    // Each target point is unshifted and turned back by -a about c to find its source. It is
    // skipped if either point lies outside the bitmap. Reading from former means already
    // overwritten pixels are never used as sources.
    for (const TagPoint& s : region) {
        if (s.x < m || s.y < m) continue;
        const TagPoint pos(s.x - m, s.y - m);
        TagPoint src;
        if (!BmpRotatePoint(c, -a, pos, src)) continue;
        if (src.x >= former.Width() || src.y >= former.Height() || pos.x >= bmp.Width() ||
            pos.y >= bmp.Height())
            continue;
        std::memcpy(bmp.Pixels() + pos.y * bmp.RowBytes() + 3 * pos.x,
                    former.Pixels() + src.y * former.RowBytes() + 3 * src.x, 3);
    }
    return bmp;
}

}  // namespace

// 300 seeded random cases compare BmpRotate with LiteralRotate wherever the reference fill stayed
// inside the outline. Where it flooded, only pixels farther than reach + 2 from the centre and
// outside the rectangle must stay unchanged. The final counts ensure both branches ran.
TEST(BmpToolsTest, RotateEqualsTheWholeBoundFillWhereThatStaysInside)
{
    srand(34);
    int compared = 0, thin = 0;
    for (int t = 0; t < 300; ++t) {
        CBmp bmp;
        bmp.Init(40, 40);
        for (int i = 0; i < bmp.RowBytes() * 40; ++i) bmp.Pixels()[i] = rand() & 0xFF;
        // Sizes from 2 to 15 stay clear of the thin-rectangle case that changes nothing.
        const uint32_t w = 2 + rand() % 14, h = 2 + rand() % 14;
        const TagPoint o(rand() % 30, rand() % 30), c(rand() % 40, rand() % 40);
        // Angles run from 0 to 6.283 radians in steps of 0.001, close to a full turn.
        const double a = (rand() % 6284) / 1000.0;
        const TagRGB bg{1, 2, 3};
        bool flooded = false;
        const CBmp expected = LiteralRotate(bmp, c, a, o, w, h, bg, flooded);
        const CBmp before = bmp;
        BmpRotate(bmp, c, a, o, w, h, bg);
        if (!flooded) {
            ++compared;
            ASSERT_EQ(Show(bmp), Show(expected)) << t;
            continue;
        }
        // Where the whole-bound fill floods it turns the surroundings too;
        // the rotation keeps to the turned rectangle.
        ++thin;
        double reach = 0;
        const TagPoint corners[4] = {o, {o.x + w, o.y}, {o.x + w, o.y + h}, {o.x, o.y + h}};
        for (const TagPoint& k : corners) reach = std::max(reach, PointCalcDist(c, k));
        for (uint32_t y = 0; y < 40; ++y)
            for (uint32_t x = 0; x < 40; ++x) {
                const bool inRect = x >= o.x && x < o.x + w && y >= o.y && y < o.y + h;
                // Points within reach + 2 of the centre may be covered by the turned rectangle, so
                // they are not checked.
                if (PointCalcDist(c, {x, y}) <= reach + 2 || inRect) continue;
                ASSERT_EQ(0, std::memcmp(bmp.Pixels() + y * bmp.RowBytes() + 3 * x,
                                         before.Pixels() + y * before.RowBytes() + 3 * x, 3))
                    << t << ": " << x << "," << y;
            }
    }
    EXPECT_GT(compared, 100);
    EXPECT_GT(thin, 0);
}
