// Canvas state, clip region and path/image rendering, checked by pixel probes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Agg2DTestCanvas.h"
#include "agg2d_bilinear_span.h"
#include "agg_image_accessors.h"
#include "agg_pixfmt_gray.h"
#include "agg_scanline_p.h"
#include "agg_span_image_filter_rgba.h"

using namespace agg2d_test;

TEST(Agg2DState, ClearConvertsSrgbAndAddressesBottomUpRows)
{
    Canvas c(4, 3);
    c.g.clearAll(255, 128, 0, 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.at(x, y), (Px{255, 55, 0, 255}));

    // With a negative stride canvas row 0 is the last row in memory.
    Canvas b(4, 3, true);
    b.g.setClipBox(0, 0, 1, 1);
    b.g.clearClipBox(200, 200, 200, 255);
    EXPECT_EQ(b.at(0, 2), (Px{147, 147, 147, 255}));
    EXPECT_EQ(b.at(1, 2), (Px{147, 147, 147, 255}));
    EXPECT_EQ(b.at(0, 0), (Px{0, 0, 0, 0}));
    EXPECT_EQ(b.at(2, 2), (Px{0, 0, 0, 0}));
}

TEST(Agg2DState, ClipBoxTruncatesOrdersAndLimitsToBuffer)
{
    Canvas c;
    c.g.setClipBox(20.9, 10.2, 5.5, 30.7);
    Agg2D::RectD stored = c.g.clipBox();
    EXPECT_DOUBLE_EQ(stored.x1, 20.9);
    EXPECT_DOUBLE_EQ(stored.y2, 30.7);
    // Renderer box (5, 10, 20, 30), bounds inclusive.
    EXPECT_TRUE(c.g.inBox(5, 10));
    EXPECT_TRUE(c.g.inBox(20, 30));
    EXPECT_FALSE(c.g.inBox(21, 30));
    EXPECT_FALSE(c.g.inBox(20, 31));
    EXPECT_FALSE(c.g.inBox(4, 10));

    c.g.setClipBox(-10, -10, 500, 500);
    EXPECT_TRUE(c.g.inBox(0, 0));
    EXPECT_TRUE(c.g.inBox(99, 99));
    EXPECT_FALSE(c.g.inBox(100, 99));

    // A box wholly outside the buffer draws nothing.
    c.g.setClipBox(200, 200, 300, 300);
    c.g.setFillColor(255, 0, 0, 255);
    c.fillRect(0, 0, 100, 100);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{0, 0, -1, -1}));
}

TEST(Agg2DState, ZeroSizedBufferDrawsNothing)
{
    uint8_t sentinel[4] = {1, 2, 3, 4};
    Agg2D g;
    g.attach(sentinel, 0, 0, 0);
    g.clearAll(255, 255, 255, 255);
    addRect(g, 0, 0, 10, 10);
    g.drawPath(Agg2D::FillOnly, false);
    EXPECT_EQ(sentinel[0], 1);
    EXPECT_FALSE(g.inBox(0, 0));
}

TEST(Agg2DState, ConstructionAndAttachDefaults)
{
    Agg2D g;
    EXPECT_EQ(g.blendMode(), Agg2D::BlendAlpha);
    EXPECT_EQ(g.imageResample(), Agg2D::ResampleAlways);
    EXPECT_EQ(g.imageBlendMode(), Agg2D::BlendDst);
    EXPECT_EQ(g.imageFilter(), Agg2D::Bilinear);
    EXPECT_EQ(g.lineCap(), Agg2D::CapRound);
    EXPECT_EQ(g.lineJoin(), Agg2D::JoinRound);
    EXPECT_EQ(g.fillColor().r, 255);
    EXPECT_EQ(g.strokeColor().r, 0);
    Agg2D::RectD bb = g.clipBoundingBox();
    EXPECT_EQ(bb.x2, 0.0);

    std::vector<uint8_t> buf(40 * 30 * 4);
    g.setImageResample(Agg2D::ResampleAlways);
    g.setLineWidth(7);
    g.setMasterAlpha(0.3);
    g.setFillEvenOdd(true);
    g.translateTransformCTM(5, 5);
    g.attach(buf.data(), 40, 30, 160);
    EXPECT_EQ(g.imageResample(), Agg2D::NoResample);
    EXPECT_EQ(g.lineWidth(), 1.0);
    EXPECT_EQ(g.masterAlpha(), 1.0);
    EXPECT_TRUE(g.fillEvenOdd());  // kept by attach
    EXPECT_EQ(g.transformCTM().tx, 0.0);
    bb = g.clipBoundingBox();
    EXPECT_EQ(bb.x1, 0.0);
    EXPECT_EQ(bb.y1, 0.0);
    EXPECT_EQ(bb.x2, 40.0);
    EXPECT_EQ(bb.y2, 30.0);
}

TEST(Agg2DState, SettingsKeepOutOfRangeBlendModesAndFilterTables)
{
    Agg2D g;
    g.setBlendMode(Agg2D::BlendMultiply);
    g.setBlendMode(Agg2D::BlendMode(25));
    EXPECT_EQ(g.blendMode(), Agg2D::BlendMultiply);
    g.setBlendMode(Agg2D::BlendMode(-1));
    EXPECT_EQ(g.blendMode(), Agg2D::BlendMultiply);
    g.setBlendMode(Agg2D::BlendAlpha);
    EXPECT_EQ(g.blendMode(), Agg2D::BlendAlpha);

    g.setImageFilter(Agg2D::ImageFilter(12));
    EXPECT_EQ(g.imageFilter(), Agg2D::ImageFilter(12));
}

TEST(Agg2DState, OutOfRangeBlendModeNeverReachesCompositing)
{
    Canvas c(10, 10);
    c.g.setBlendMode(Agg2D::BlendMode(99));
    c.g.setFillColor(255, 0, 0, 255);
    c.fillRect(0, 0, 10, 10);  // drawn with the mode in force before
    EXPECT_EQ(c.at(5, 5), (Px{255, 0, 0, 255}));
}

TEST(Agg2DTransform, ConcatenationMapsThroughNewMatrixFirst)
{
    Agg2D g;
    g.concatTransformCTM(agg::trans_affine_translation(10, 0));
    g.concatTransformCTM(agg::trans_affine_scaling(2));
    double x = 1, y = 0;
    g.worldToScreen(x, y);
    EXPECT_DOUBLE_EQ(x, 12.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    g.screenToWorld(x, y);
    EXPECT_NEAR(x, 1.0, 1e-12);

    g.resetTransformCTM();
    EXPECT_NEAR(g.worldToScreen(1.0), 1.0, 1e-7);
    g.scaleTransformCTM(4, 4);
    EXPECT_NEAR(g.worldToScreen(1.0), 4.0, 1e-6);
    EXPECT_NEAR(g.screenToWorld(4.0), 1.0, 1e-6);

    g.resetTransformCTM();
    double ax = 3.2, ay = -0.7;
    g.alignPoint(ax, ay);
    EXPECT_DOUBLE_EQ(ax, 3.5);
    EXPECT_DOUBLE_EQ(ay, -0.5);

    const double parl[6] = {10, 10, 30, 10, 30, 50};
    g.parallelogramTransformCTM(0, 0, 1, 1, parl);
    double px = 1, py = 1;
    g.worldToScreen(px, py);
    EXPECT_DOUBLE_EQ(px, 30.0);
    EXPECT_DOUBLE_EQ(py, 50.0);
}

TEST(Agg2DTransform, ViewportMeetCentresTheWorld)
{
    Agg2D g;
    g.setViewport(0, 0, 10, 10, 0, 0, 200, 100, Agg2D::XMidYMid);
    double x = 10, y = 10;
    g.worldToScreen(x, y);
    EXPECT_NEAR(x, 150.0, 1e-9);
    EXPECT_NEAR(y, 100.0, 1e-9);

    Agg2D s;
    s.setViewport(0, 0, 10, 10, 0, 0, 200, 100, Agg2D::Anisotropic);
    x = 10, y = 10;
    s.worldToScreen(x, y);
    EXPECT_NEAR(x, 200.0, 1e-9);
    EXPECT_NEAR(y, 100.0, 1e-9);
}

TEST(Agg2DImage, PremultiplyAndDemultiply)
{
    uint8_t px[12] = {200, 100, 50, 128, 9, 8, 7, 255, 30, 40, 50, 0};
    Agg2D::Image img(px, 3, 1, 12);
    img.premultiply();
    EXPECT_EQ((Px{px[0], px[1], px[2], px[3]}), (Px{100, 50, 25, 128}));
    EXPECT_EQ((Px{px[4], px[5], px[6], px[7]}), (Px{9, 8, 7, 255}));
    img.demultiply();
    EXPECT_EQ((Px{px[0], px[1], px[2], px[3]}), (Px{199, 100, 50, 128}));
    EXPECT_EQ((Px{px[8], px[9], px[10], px[11]}), (Px{0, 0, 0, 0}));

    uint8_t over[4] = {200, 10, 0, 100};  // channel above alpha saturates
    Agg2D::Image o(over, 1, 1, 4);
    o.demultiply();
    EXPECT_EQ(over[0], 255);
}

// Every colour byte under every alpha, opaque and clear pixels among them,
// against the division written out.
TEST(Agg2DImage, DemultiplyEveryChannelUnderEveryAlpha)
{
    std::vector<uint8_t> px;
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c)
            px.insert(px.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)});
    const std::vector<uint8_t> before = px;
    Agg2D::Image img(px.data(), 256, 256, 256 * 4);
    img.demultiply();
    auto plain = [](unsigned c, unsigned a) {
        if (c * a == 0)
            return uint8_t(0);
        return c >= a ? uint8_t(255) : uint8_t((a / 2 + c * 255) / a);
    };
    int wrong = 0;
    for (size_t i = 0; i < px.size(); i += 4)
    {
        const unsigned a = before[i + 3];
        for (int k = 0; k < 3; ++k)
            wrong += px[i + k] != plain(before[i + k], a);
        wrong += px[i + 3] != a;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Agg2DDraw, FillBlendsLinearColourIntoPremultipliedBuffer)
{
    Canvas c(20, 20);
    c.g.setFillColor(255, 0, 0, 128);
    c.fillRect(0, 0, 20, 20);
    EXPECT_EQ(c.at(10, 10), (Px{128, 0, 0, 128}));
}

TEST(Agg2DDraw, DrawPathFlags)
{
    struct Case
    {
        const char* name;
        int flag;
        Px fill, stroke;
        double width;
        Px expectInside;
    };
    const Case cases[] = {
        {"fill only", 0, {0, 255, 0, 255}, {255, 0, 0, 255}, 1, {0, 255, 0, 255}},
        {"transparent fill", 0, {0, 255, 0, 0}, {255, 0, 0, 255}, 1, {0, 0, 0, 0}},
        {"stroke only", 1, {0, 255, 0, 255}, {255, 0, 0, 255}, 1, {0, 0, 0, 0}},
        {"fill with stroke paint", 3, {0, 255, 0, 255}, {255, 0, 0, 255}, 1, {255, 0, 0, 255}},
        {"unknown flag", 7, {0, 255, 0, 255}, {255, 0, 0, 255}, 1, {0, 0, 0, 0}},
        {"fill and stroke", 2, {0, 255, 0, 255}, {255, 0, 0, 255}, 10, {0, 255, 0, 255}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Canvas c(60, 60);
        c.g.setFillColor(k.fill[0], k.fill[1], k.fill[2], k.fill[3]);
        c.g.setStrokeColor(k.stroke[0], k.stroke[1], k.stroke[2], k.stroke[3]);
        c.g.setLineWidth(k.width);
        addRect(c.g, 10, 10, 50, 50);
        c.g.drawPath(Agg2D::DrawPathFlag(k.flag), false);
        EXPECT_EQ(c.at(30, 30), k.expectInside);
        EXPECT_EQ(c.g.copyPath().total_vertices(), 0u) << "drawPath empties the path";
        if (k.flag == 2)
        {
            // The 10-unit stroke reaches 5 units either side of the outline.
            EXPECT_EQ(c.at(53, 30), (Px{255, 0, 0, 255}));
            EXPECT_EQ(c.at(46, 30), (Px{255, 0, 0, 255}));
            EXPECT_EQ(c.at(43, 30), (Px{0, 255, 0, 255}));
            EXPECT_EQ(c.at(56, 30), (Px{0, 0, 0, 0}));
        }
        if (k.flag == 1)
        {
            EXPECT_GT(c.at(50, 30)[0], 0);
        }
    }
}

TEST(Agg2DDraw, StrokeSkippedForZeroWidth)
{
    Canvas c(30, 30);
    c.g.setLineWidth(0);
    addRect(c.g, 5, 5, 25, 25);
    c.g.drawPath(Agg2D::StrokeOnly, false);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{0, 0, -1, -1}));
}

TEST(Agg2DDraw, EvenOddLeavesInnerSquareOfSameDirection)
{
    for (bool evenOdd : {true, false})
    {
        Canvas c(60, 60);
        c.g.setFillColor(0, 0, 255, 255);
        addRect(c.g, 0, 0, 60, 60);
        addRect(c.g, 20, 20, 40, 40);
        c.g.drawPath(Agg2D::FillOnly, evenOdd);
        EXPECT_EQ(c.at(30, 30), evenOdd ? (Px{0, 0, 0, 0}) : (Px{0, 0, 255, 255}));
        EXPECT_EQ(c.at(5, 5), (Px{0, 0, 255, 255}));
    }
}

TEST(Agg2DDraw, MasterAlphaHalvesCoverage)
{
    Canvas c(20, 20);
    c.g.setMasterAlpha(0.5);
    c.g.setFillColor(255, 255, 255, 255);
    c.fillRect(0, 0, 20, 20);
    EXPECT_EQ(c.at(10, 10), (Px{128, 128, 128, 128}));

    Canvas i(20, 20);
    i.g.setMasterAlpha(0.5);
    SolidImage img(4, 4, {255, 255, 255, 255});
    i.g.drawImage(img.img, 0, 0, 20, 20);
    EXPECT_EQ(i.at(10, 10), (Px{128, 128, 128, 128}));
}

TEST(Agg2DClip, RectangleClipPaintsExactlyItsPixels)
{
    Canvas c;
    c.clipRect(10, 10, 50, 50);
    c.g.clip(Agg2D::FillNonZero);
    Agg2D::RectD bb = c.g.clipBoundingBox();
    EXPECT_EQ((std::array<double, 4>{bb.x1, bb.y1, bb.x2, bb.y2}),
              (std::array<double, 4>{10, 10, 50, 50}));
    EXPECT_EQ(c.g.copyPath().total_vertices(), 0u);

    c.g.setFillColor(255, 255, 255, 255);
    c.fillRect(0, 0, 100, 100);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{10, 10, 49, 49}));
    EXPECT_EQ(c.at(10, 10), (Px{255, 255, 255, 255}));
    EXPECT_EQ(c.at(49, 49), (Px{255, 255, 255, 255}));
}

TEST(Agg2DClip, SuccessiveClipsIntersect)
{
    struct Case
    {
        double x1, y1, x2, y2;
        std::array<double, 4> box;
        std::array<int, 4> painted;
    };
    const Case cases[] = {
        {30, 30, 80, 80, {30, 30, 50, 50}, {30, 30, 49, 49}},
        {60, 60, 80, 80, {60, 60, 50, 50}, {0, 0, -1, -1}},
    };
    for (const Case& k : cases)
    {
        Canvas c;
        c.clipRect(10, 10, 50, 50);
        c.g.clip(Agg2D::FillNonZero);
        c.clipRect(k.x1, k.y1, k.x2, k.y2);
        c.g.clip(Agg2D::FillNonZero);
        Agg2D::RectD bb = c.g.clipBoundingBox();
        EXPECT_EQ((std::array<double, 4>{bb.x1, bb.y1, bb.x2, bb.y2}), k.box);
        c.g.setFillColor(255, 255, 255, 255);
        c.fillRect(0, 0, 100, 100);
        EXPECT_EQ(c.painted(), k.painted);
    }
}

TEST(Agg2DClip, EmptyPathEmptiesRegionAndBox)
{
    Canvas c;
    c.g.resetPath();
    c.g.clip(Agg2D::FillNonZero);
    Agg2D::RectD bb = c.g.clipBoundingBox();
    EXPECT_GT(bb.x1, bb.x2);
    c.fillRect(0, 0, 100, 100);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{0, 0, -1, -1}));
}

TEST(Agg2DClip, EvenOddClipLeavesFrame)
{
    for (bool evenOdd : {true, false})
    {
        Canvas c;
        addRect(c.g, 10, 10, 90, 90);
        addRect(c.g, 30, 30, 70, 70);
        c.g.clip(evenOdd ? Agg2D::FillEvenOdd : Agg2D::FillNonZero);
        c.fillRect(0, 0, 100, 100);
        EXPECT_EQ(c.at(50, 50), evenOdd ? (Px{0, 0, 0, 0}) : (Px{255, 255, 255, 255}));
        EXPECT_EQ(c.at(20, 20), (Px{255, 255, 255, 255}));
        EXPECT_EQ(c.at(5, 5), (Px{0, 0, 0, 0}));
    }
}

TEST(Agg2DClip, ClipPartlyOutsideAndUnderTransform)
{
    Canvas c;
    c.g.translateTransformCTM(-20, 0);
    c.g.clipToRect(10, 20, 30, 40);  // device (-10, 20)-(20, 60)
    Agg2D::RectD bb = c.g.clipBoundingBox();
    EXPECT_EQ((std::array<double, 4>{bb.x1, bb.y1, bb.x2, bb.y2}),
              (std::array<double, 4>{0, 20, 20, 60}));
    c.g.resetTransformCTM();
    c.fillRect(-50, -50, 150, 150);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{0, 20, 19, 59}));
}

TEST(Agg2DClip, RegionSurvivesAttachButBoundingBoxDoesNot)
{
    Canvas c;
    c.clipRect(10, 10, 20, 20);
    c.g.clip(Agg2D::FillNonZero);
    std::vector<uint8_t> other(50 * 50 * 4, 0);
    c.g.attach(other.data(), 50, 50, 200);
    Agg2D::RectD bb = c.g.clipBoundingBox();
    EXPECT_EQ(bb.x2, 50.0);
    addRect(c.g, 0, 0, 50, 50);
    c.g.drawPath(Agg2D::FillOnly, false);
    int painted = 0;
    for (size_t i = 3; i < other.size(); i += 4)
        painted += other[i] != 0;
    EXPECT_EQ(painted, 100);
}

namespace
{
    // Each scanline of `storage` from row y1 up to y2 (excluded), span by
    // span, one text a row: "y: x len cover..." (a solid span's one cover).
    std::vector<std::string> rowsOf(Agg2D::ScanlineStorage& storage, int y1, int y2)
    {
        std::vector<std::string> rows;
        agg::scanline_p8 sl;
        if (!storage.rewind_scanlines())
            return rows;
        sl.reset(storage.min_x(), storage.max_x());
        while (storage.sweep_scanline(sl))
        {
            if (sl.y() < y1 || sl.y() >= y2)
                continue;
            std::string row = std::to_string(sl.y()) + ":";
            auto span = sl.begin();
            for (unsigned n = sl.num_spans(); n > 0; --n, ++span)
            {
                row += " " + std::to_string(span->x) + " " + std::to_string(span->len);
                const int covers = span->len < 0 ? 1 : span->len;
                for (int i = 0; i < covers; ++i)
                    row += " " + std::to_string(span->covers[i]);
            }
            rows.push_back(row);
        }
        return rows;
    }
}

// A clip region keeps the rows of the buffer only: the rows a rasterizer
// gives from y1 up to y2 are those of the whole of what it covers, for
// random polygons (either fill rule) crossing rows in and out of the range.
TEST(Agg2DClip, RowsOfARegionAreThoseOfTheWholeShape)
{
    std::mt19937 random(72);
    std::uniform_real_distribution<double> place(-200, 300);
    int compared = 0;
    for (int round = 0; round < 200; ++round)
    {
        Agg2D::RasterizerScanline ras;
        ras.clip_box(-16000, -65536, 16100, 65636);
        ras.filling_rule(round % 2 ? agg::fill_even_odd : agg::fill_non_zero);
        const int points = 3 + int(random() % 6);
        ras.move_to_d(place(random), place(random));
        for (int i = 1; i < points; ++i)
            ras.line_to_d(place(random), place(random));
        ras.close_polygon();
        Agg2D::ScanlineStorage whole, rows;
        Agg2D::BooleanScanlineStroage(ras, whole, 0);
        const int y1 = int(random() % 200) - 100, y2 = y1 + 1 + int(random() % 150);
        Agg2D::RowsToScanlineStorage(ras, rows, y1, y2);
        EXPECT_EQ(rowsOf(rows, -1000000, 1000000), rowsOf(whole, y1, y2)) << round;
        compared += rowsOf(whole, y1, y2).empty() ? 0 : 1;
    }
    EXPECT_GT(compared, 100);
}

// Measuring a clip narrows its bounding box as clipping does, and leaves
// the region and the path as clipping by nothing would.
TEST(Agg2DClip, BoundingBoxOnlyNarrowsTheBoxAlone)
{
    Canvas clipped, measured;
    for (Canvas* c : {&clipped, &measured})
    {
        c->g.translateTransformCTM(-20, 5);
        c->clipRect(10, 20, 60, 40);
    }
    clipped.g.clip(Agg2D::FillNonZero);
    measured.g.clipBoundingBoxOnly();
    const Agg2D::RectD a = clipped.g.clipBoundingBox(), b = measured.g.clipBoundingBox();
    EXPECT_EQ((std::array<double, 4>{a.x1, a.y1, a.x2, a.y2}), (std::array<double, 4>{b.x1, b.y1, b.x2, b.y2}));
    EXPECT_EQ(measured.g.copyPath().total_vertices(), 0u);
    measured.g.resetTransformCTM();
    measured.fillRect(0, 0, 100, 100);
    EXPECT_EQ(measured.painted(), (std::array<int, 4>{0, 0, 99, 99}));
}

TEST(Agg2DImage, ImageFillsItsRectangleAndStaysInsideClip)
{
    SolidImage img(2, 2, {0, 0, 255, 255});
    Canvas c;
    c.g.setImageResample(Agg2D::ResampleAlways);
    c.g.drawImage(img.img, Agg2D::RectD(10, 10, 60, 40));
    EXPECT_EQ(c.painted(), (std::array<int, 4>{10, 10, 59, 39}));
    EXPECT_EQ(c.at(10, 10), (Px{0, 0, 255, 255}));
    EXPECT_EQ(c.at(59, 39), (Px{0, 0, 255, 255}));
    EXPECT_EQ(c.g.copyPath().total_vertices(), 5u) << "the rectangle stays as the path";

    Canvas k;
    k.clipRect(20, 20, 30, 30);
    k.g.clip(Agg2D::FillNonZero);
    k.g.setImageResample(Agg2D::ResampleAlways);
    k.g.drawImage(img.img, Agg2D::RectD(0, 0, 100, 100));
    EXPECT_EQ(k.painted(), (std::array<int, 4>{20, 20, 29, 29}));
}

TEST(Agg2DImage, FirstRowLandsAlongY1ForEitherStride)
{
    // Row 0 red, row 1 green; with a negative stride row 0 is the last row
    // in memory.
    for (int sign : {1, -1})
    {
        std::vector<uint8_t> px(2 * 2 * 4, 255);
        Agg2D::Image img(px.data(), 2, 2, sign * 8);
        for (int x = 0; x < 2; ++x)
        {
            uint8_t* r0 = img.renBuf.row_ptr(0) + x * 4;
            uint8_t* r1 = img.renBuf.row_ptr(1) + x * 4;
            r0[1] = r0[2] = 0;
            r1[0] = r1[2] = 0;
        }
        Canvas c(40, 40);
        c.g.setImageFilter(Agg2D::NoFilter);
        c.g.drawImage(img, 0, 0, 40, 40);
        EXPECT_EQ(c.at(20, 5), (Px{255, 0, 0, 255})) << sign;
        EXPECT_EQ(c.at(20, 35), (Px{0, 255, 0, 255})) << sign;
    }
}

// A quarter turn has no scale on its diagonal; the image is drawn all the
// same, its first row along the turned y1 edge.
TEST(Agg2DImage, QuarterTurnsDrawTheImage)
{
    SolidImage img(2, 2, {0, 0, 255, 255});
    for (double turn : {1.0, -1.0})
    {
        SCOPED_TRACE(turn);
        Canvas c(40, 40);
        c.g.setImageResample(Agg2D::ResampleAlways);
        // (x, y) -> (30 - 20 turn y, 20 turn x) for turn 1; mirrored for -1.
        c.g.concatTransformCTM(agg::trans_affine(0, 20 * turn, -20 * turn, 0, turn > 0 ? 30 : 10,
                                                 turn > 0 ? 0 : 20));
        c.g.drawImage(img.img, Agg2D::RectD(0, 0, 1, 1));
        EXPECT_EQ(c.painted(), (std::array<int, 4>{10, 0, 29, 19}));
    }
}

TEST(Agg2DImage, ZeroSizedImageAndDegenerateRectangleDrawNothing)
{
    Canvas c(20, 20);
    uint8_t none[4] = {255, 255, 255, 255};
    Agg2D::Image empty(none, 0, 0, 0);
    c.g.drawImage(empty, 0, 0, 20, 20);
    SolidImage img(2, 2, {255, 255, 255, 255});
    c.g.drawImage(img.img, 5, 5, 5, 15);
    c.g.drawImage(img.img, 1, 1, 1, 1, 0.0, 0.0, 20.0, 20.0);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{0, 0, -1, -1}));
}

TEST(Agg2DImage, BlendModesPickCompositingRenderer)
{
    SolidImage img(2, 2, {10, 200, 30, 255});
    Canvas plain(20, 20), over(20, 20), clear(20, 20);
    plain.g.clearAll(50, 50, 50, 255);
    over.g.clearAll(50, 50, 50, 255);
    clear.g.clearAll(50, 50, 50, 255);
    over.g.setBlendMode(Agg2D::BlendSrcOver);
    clear.g.setBlendMode(Agg2D::BlendClear);
    for (Canvas* c : {&plain, &over, &clear})
        c->g.drawImage(img.img, 0, 0, 10, 10);
    EXPECT_EQ(plain.at(5, 5), (Px{10, 200, 30, 255}));
    EXPECT_EQ(over.at(5, 5), plain.at(5, 5));
    EXPECT_EQ(clear.at(5, 5), (Px{0, 0, 0, 0}));
    EXPECT_EQ(clear.at(15, 15), (Px{8, 8, 8, 255}));  // sRGB 50
}

TEST(Agg2DImage, CopyImageAtMappedPoint)
{
    SolidImage img(3, 2, {1, 2, 3, 4});
    Canvas c(10, 10);
    c.g.translateTransformCTM(4.7, 5.2);
    c.g.copyImage(img.img, 0, 0);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{4, 5, 6, 6}));
    EXPECT_EQ(c.at(4, 5), (Px{1, 2, 3, 4}));
}

TEST(Agg2DClip, CoordinatesFarBeyondTheIntRangeKeepTheirGeometry)
{
    // "Whole page" clips far wider than the buffer: wider than AGG's 16-bit
    // scanlines hold, and beyond the rasterizer's int range.
    for (double reach : {20000.0, 40000.0, 1e9})
    {
        SCOPED_TRACE(reach);
        Canvas c(40, 40);
        c.clipRect(-reach, -reach, reach, reach);
        c.g.clip(Agg2D::FillNonZero);
        c.g.setFillColor(0, 0, 255, 255);
        c.fillRect(10, 10, 1e12, 1e12);
        EXPECT_EQ(c.painted(), (std::array<int, 4>{10, 10, 39, 39}));
        EXPECT_EQ(c.at(39, 39), (Px{0, 0, 255, 255}));
        Agg2D::RectD bb = c.g.clipBoundingBox();
        EXPECT_EQ(bb.x2, 40.0);
    }

    // A thin sliver whose far end lies beyond the int range still has its slope.
    Canvas s(40, 40);
    s.g.setFillColor(255, 255, 255, 255);
    s.g.moveTo(0, 0);
    s.g.lineTo(4e9, 4e9);
    s.g.lineTo(0, 4e9);
    s.g.drawPath(Agg2D::FillOnly, false);
    EXPECT_EQ(s.at(5, 30), (Px{255, 255, 255, 255}));
    EXPECT_EQ(s.at(30, 5), (Px{0, 0, 0, 0}));
}

TEST(Agg2DState, ClipBoxEdgesAreSubpixelAndCoverageFollowsGamma)
{
    // The renderers clip to whole pixels (column 10 included), the
    // rasterizer to 1/256 pixel: column 10 is half covered, and that
    // coverage goes through the gamma table of master alpha and gamma.
    struct Case
    {
        const char* name;
        double x1, x2;
        double gamma, alpha;
        int half;  // alpha of column 10
        int full;  // alpha of column 5
    };
    const Case cases[] = {
        {"identity", 0, 10.5, 1, 1, 128, 255},
        {"ordered", 10.5, 0, 1, 1, 128, 255},
        {"gamma 2", 0, 10.5, 2, 1, 64, 255},
        {"master alpha 0.25", 0, 10.5, 1, 0.25, 32, 64},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Canvas c(20, 4);
        c.g.setClipBox(k.x1, 0, k.x2, 4);
        c.g.setAntiAliasGamma(k.gamma);
        c.g.setMasterAlpha(k.alpha);
        c.g.setFillColor(255, 255, 255, 255);
        c.fillRect(-5, -5, 25, 25);
        EXPECT_EQ(c.at(5, 2)[3], k.full);
        EXPECT_EQ(c.at(10, 2)[3], k.half);
        EXPECT_EQ(c.at(11, 2)[3], 0);
    }
}

TEST(Agg2DState, AttachKeepsPathDashesGradientsAndFont)
{
    Canvas c(60, 10);
    Agg2D& g = c.g;
    ASSERT_TRUE(g.setFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, false, false,
                          0, Agg2D::RasterFontCache, 0));
    const double width = g.textWidth("Hello");
    g.setLineDash(10, 10);
    g.setFillColorRadialGradient(0, 0, 100, Agg2D::Color(255, 0, 0, 255),
                                 Agg2D::Color(0, 0, 255, 255), 1.0);
    g.setLineCap(Agg2D::CapButt);
    g.moveTo(0, 5);
    g.lineTo(60, 5);

    g.attach(c.buf.data(), 60, 10, 240);
    EXPECT_EQ(g.textWidth("Hello"), width);
    EXPECT_EQ(g.fillColor().r, 255) << "the fill is solid white again";
    EXPECT_EQ(g.lineCap(), Agg2D::CapRound);
    EXPECT_EQ(g.copyPath().total_vertices(), 2u);

    // The kept path, stroked with the kept dashes.
    g.setLineCap(Agg2D::CapButt);
    g.setLineWidth(2);
    g.drawPath(Agg2D::StrokeOnly, false);
    EXPECT_EQ(c.at(5, 5)[3], 255);
    EXPECT_EQ(c.at(15, 5)[3], 0);
    EXPECT_EQ(c.at(25, 5)[3], 255);

    // The radius form makes the fill radial again with the kept table: red
    // at the centre.
    g.setFillColorRadialGradient(30, 5, 50);
    g.addRectangle(0, 0, 60, 10);
    g.drawPath(Agg2D::FillOnly, false);
    EXPECT_GT(c.at(30, 5)[0], 240);
    EXPECT_LT(c.at(30, 5)[2], 15);
}

TEST(Agg2DTransform, CurvesFlattenedForTheDeviceScale)
{
    // A circle of radius 0.095 shown 1000 times larger: flattened for the
    // user size it would be a polygon of a few points, about 1% short of
    // the circle's area.
    struct Case
    {
        const char* name;
        void (*apply)(Agg2D&);
    };
    const Case cases[] = {
        {"scale", [](Agg2D& g) { g.scaleTransformCTM(1000, 1000); }},
        {"concatenate", [](Agg2D& g) { g.concatTransformCTM(agg::trans_affine_scaling(1000)); }},
        {"set", [](Agg2D& g) {
             Agg2D::Matrix m;
             m.sx = m.sy = 1000;
             g.setTransformCTM(m);
         }},
        {"viewport", [](Agg2D& g) {
             g.setViewport(0, 0, 0.2, 0.2, 0, 0, 200, 200, Agg2D::Anisotropic);
         }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Canvas c(200, 200);
        c.g.addEllipse(0.1, 0.1, 0.095, 0.095);
        k.apply(c.g);
        c.g.setFillColor(255, 255, 255, 255);
        c.g.drawPath(Agg2D::FillOnly, false);
        double area = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                area += c.at(x, y)[3] / 255.0;
        EXPECT_NEAR(area / (agg::pi * 95 * 95), 1.0, 0.002);
    }
}

TEST(Agg2DDraw, DashedStrokes)
{
    Canvas c(60, 10);
    c.g.setLineCap(Agg2D::CapButt);
    c.g.setLineWidth(2);
    c.g.addLineDash(2, 2);
    c.g.setLineDash(10, 10);  // replaces the 2-2 pattern
    c.g.moveTo(0, 5);
    c.g.lineTo(60, 5);
    c.g.drawPath(Agg2D::StrokeOnly, false);
    EXPECT_EQ(c.at(3, 5)[3], 255);
    EXPECT_EQ(c.at(15, 5)[3], 0);
    EXPECT_EQ(c.at(25, 5)[3], 255);
    EXPECT_EQ(c.at(25, 7)[3], 0);

    c.g.removeAllLineDashes();
    c.g.moveTo(0, 5);
    c.g.lineTo(60, 5);
    c.g.drawPath(Agg2D::StrokeOnly, false);
    EXPECT_EQ(c.at(15, 5)[3], 255);
}

TEST(Agg2DDraw, DirectRenderingIgnoresClipRegion)
{
    SolidImage img(2, 2, {0, 0, 255, 255});
    for (bool direct : {false, true})
    {
        SCOPED_TRACE(direct);
        Canvas c(40, 40);
        c.clipRect(10, 10, 20, 20);
        c.g.clip(Agg2D::FillNonZero);
        addRect(c.g, 0, 0, 40, 40);
        const double parl[6] = {0, 0, 40, 0, 40, 40};
        c.g.renderImage(img.img, 0, 0, 2, 2, parl, direct);
        EXPECT_EQ(c.painted(), direct ? (std::array<int, 4>{0, 0, 39, 39})
                                      : (std::array<int, 4>{10, 10, 19, 19}));

        // drawPath leaves its shape in the main rasterizer; rendering it
        // again directly reaches past the region.
        Canvas p(40, 40);
        p.clipRect(10, 10, 20, 20);
        p.g.clip(Agg2D::FillNonZero);
        p.g.setFillColor(255, 0, 0, 255);
        p.fillRect(0, 0, 40, 40);
        p.g.renderPath(true, direct);
        EXPECT_EQ(p.painted(), direct ? (std::array<int, 4>{0, 0, 39, 39})
                                      : (std::array<int, 4>{10, 10, 19, 19}));
    }
}

TEST(Agg2DImage, GeneratorFollowsFilterAndResampling)
{
    // A one-pixel checkerboard shows the generator: sampling keeps it sharp
    // (pixels near black and white), resampling averages it towards grey.
    // Under resample 1 a 100-pixel image is resampled only when shown
    // smaller than 100 / 1.125 = 88.9 pixels.
    const int n = 100;
    std::vector<uint8_t> px(size_t(n) * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((x + y) & 1)
                std::fill_n(&px[(size_t(y) * n + x) * 4], 3, uint8_t(0));
    Agg2D::Image img(px.data(), n, n, n * 4);

    struct Case
    {
        Agg2D::ImageFilter filter;
        Agg2D::ImageResample resample;
        double size;
        bool sharp;
    };
    const Case cases[] = {
        {Agg2D::Bilinear, Agg2D::ResampleOnZoomOut, 90, true},   // scale 1.11
        {Agg2D::Bilinear, Agg2D::ResampleOnZoomOut, 88, false},  // scale 1.136
        {Agg2D::Bilinear, Agg2D::NoResample, 88, true},
        {Agg2D::Bilinear, Agg2D::ResampleAlways, 90, false},
        {Agg2D::Hanning, Agg2D::ResampleOnZoomOut, 90, true},
        {Agg2D::NoFilter, Agg2D::ResampleAlways, 88, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "filter " << k.filter << " resample " << k.resample
                                        << " size " << k.size);
        Canvas c(100, 100);
        c.g.setImageFilter(k.filter);
        c.g.setImageResample(k.resample);
        c.g.drawImage(img, 0, 0, k.size, k.size);
        int lo = 255, hi = 0;
        for (int y = 5; y < 80; ++y)
            for (int x = 5; x < 80; ++x)
            {
                lo = std::min(lo, c.at(x, y)[0]);
                hi = std::max(hi, c.at(x, y)[0]);
            }
        if (k.sharp)
            EXPECT_GT(hi - lo, 180);
        else
            EXPECT_LT(hi - lo, 130);
        if (k.filter == Agg2D::NoFilter)
        {
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, 255);
        }
    }
}

TEST(Agg2DClip, PartialCoveragesMultiply)
{
    // Column 10 is half inside each clip (coverage 128): the region keeps
    // 128 * 128 >> 8 = 64 there; a fill of full coverage through it keeps
    // the region's 64 (AGG passes a run of full coverage straight through).
    // Full coverages stay full.
    Canvas c(20, 4);
    for (int i = 0; i < 2; ++i)
    {
        c.clipRect(10.5, -1, 30, 5);
        c.g.clip(Agg2D::FillNonZero);
    }
    c.g.setFillColor(255, 255, 255, 255);
    c.fillRect(0, 0, 20, 4);
    EXPECT_EQ(c.at(10, 2), (Px{64, 64, 64, 64}));
    EXPECT_EQ(c.at(11, 2), (Px{255, 255, 255, 255}));
    EXPECT_EQ(c.at(9, 2), (Px{0, 0, 0, 0}));
}

TEST(Agg2DClip, BooleanScanlineOperations)
{
    // A = x 0..20, B = x 10..30, both rows 0..10; areas in pixels.
    auto shape = [](Agg2D::RasterizerScanline& ras, double x1, double x2) {
        agg::path_storage p = rectPath(x1, 0, x2, 10);
        ras.reset();
        ras.add_path(p);
    };
    struct Extent
    {
        int minX, maxX, area;
        bool operator==(const Extent& o) const
        {
            return minX == o.minX && maxX == o.maxX && area == o.area;
        }
    };
    auto extent = [](Agg2D::ScanlineStorage& s) {
        Extent e{0, -1, 0};
        agg::scanline_u8 sl;
        if (!s.rewind_scanlines())
            return e;
        sl.reset(s.min_x(), s.max_x());
        double covered = 0;
        while (s.sweep_scanline(sl))
        {
            auto span = sl.begin();
            for (unsigned n = sl.num_spans(); n; --n, ++span)
                for (int i = 0; i < span->len; ++i)
                    covered += span->covers[i] / 255.0;
        }
        e = Extent{s.min_x(), s.max_x(), int(covered + 0.5)};
        return e;
    };
    struct Case
    {
        int op, kind;
        Extent expect;
    };
    const Extent untouched{50, 59, 100};  // what out held before
    const Case cases[] = {
        {Agg2D::SBoolAnd, 0, {10, 19, 100}},     {Agg2D::SBoolAnd, 1, {10, 19, 100}},
        {Agg2D::SBoolXor, 0, {0, 29, 200}},      {Agg2D::SBoolAMinusB, 0, {0, 9, 100}},
        {Agg2D::SBoolBMinusA, 1, {20, 29, 100}}, {Agg2D::SBoolOr, 0, untouched},
        {-1, 0, untouched},                      {Agg2D::SBoolAnd, 2, untouched},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "op " << k.op << " kind " << k.kind);
        Agg2D::RasterizerScanline a, b, c;
        Agg2D::ScanlineStorage storedA, out, out2;
        shape(c, 50, 60);
        Agg2D::BooleanScanlineStroage(c, out, 0);
        shape(c, 50, 60);
        Agg2D::BooleanScanlineStroage(c, out2, 0);
        ASSERT_EQ(extent(out), untouched);

        shape(a, 0, 20);
        shape(b, 10, 30);
        Agg2D::BooleanCombineRasterizer(a, b, out, Agg2D::SBoolType(k.op), k.kind);
        EXPECT_EQ(extent(out), k.expect) << "rasterizer and rasterizer";

        shape(a, 0, 20);
        shape(b, 10, 30);
        Agg2D::BooleanScanlineStroage(a, storedA, 0);
        Agg2D::BooleanCombineScanlineStroage(storedA, b, out2, Agg2D::SBoolType(k.op), k.kind);
        EXPECT_EQ(extent(out2), k.expect) << "storage and rasterizer";
    }

    Agg2D::RasterizerScanline r;
    Agg2D::ScanlineStorage s;
    shape(r, 0, 20);
    Agg2D::BooleanScanlineStroage(r, s, 5);  // an unknown kind sweeps nothing
    EXPECT_FALSE(s.rewind_scanlines());
}

TEST(Agg2DDraw, AbsurdCoordinatesAndMatricesStayBounded)
{
    // Paths and matrices from damaged documents: curves billions of pixels
    // across or with points that are not numbers must neither stall the
    // flattening nor reach the rasterizer's integer arithmetic.
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    auto unitCircleScaledBy = [](Agg2D& g, double v) {
        g.scaleTransformCTM(v, v);
        g.addEllipse(0, 0, 1, 1);
    };
    struct Case
    {
        const char* name;
        void (*build)(Agg2D&, double);
        double value;
        std::array<int, 4> painted;
        int probeX, probeY;  // a pixel that must be painted, or -1
    };
    const Case cases[] = {
        // A circle of radius 1e30 pixels around the buffer covers it.
        {"circle under a huge scale",
         unitCircleScaledBy,
         1e30, {0, 0, 49, 49}, 25, 25},
        {"circle under an infinite scale",
         unitCircleScaledBy,
         inf, {0, 0, -1, -1}, -1, -1},
        {"matrix of NaN",
         [](Agg2D& g, double v) {
             g.concatTransformCTM(agg::trans_affine(v, 0, 0, v, v, v));
             g.addEllipse(10, 10, 5, 5);
         },
         nan, {0, 0, -1, -1}, -1, -1},
        // A curve with a point that is not a number is its chord: the
        // triangle (10, 10), (40, 10), (10, 40).
        {"curve through NaN",
         [](Agg2D& g, double v) {
             g.moveTo(10, 10);
             g.cubicCurveTo(v, 0, 40, v, 40, 10);
             g.lineTo(10, 40);
         },
         nan, {10, 10, 39, 39}, 15, 15},
        {"quadratic curve through infinity",
         [](Agg2D& g, double v) {
             g.moveTo(10, 10);
             g.quadricCurveTo(v, v, 40, 10);
             g.lineTo(10, 40);
         },
         inf, {10, 10, 39, 39}, 15, 15},
        // A band reaching to infinity on the right covers every row it spans.
        {"lines to infinity",
         [](Agg2D& g, double v) {
             g.moveTo(0, 0);
             g.lineTo(v, 0);
             g.lineTo(v, 50);
             g.lineTo(0, 50);
         },
         inf, {0, 0, 49, 49}, 49, 49},
        {"lines through NaN",
         [](Agg2D& g, double v) {
             g.moveTo(0, 0);
             g.lineTo(v, 20);
             g.lineTo(50, 50);
         },
         nan, {0, 0, 49, 49}, -1, -1},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        for (bool throughClip : {false, true})
        {
            Canvas c(50, 50);
            c.g.setFillColor(255, 255, 255, 255);
            k.build(c.g, k.value);
            if (throughClip)
            {
                c.g.clip(Agg2D::FillNonZero);
                Agg2D::RectD bb = c.g.clipBoundingBox();
                EXPECT_FALSE(std::isnan(bb.x1) || std::isnan(bb.y1) || std::isnan(bb.x2) ||
                             std::isnan(bb.y2));
                c.g.resetTransformCTM();
                c.fillRect(0, 0, 50, 50);
            }
            else
            {
                c.g.drawPath(Agg2D::FillOnly, false);
            }
            std::array<int, 4> box = c.painted();
            if (k.probeX >= 0)
            {
                EXPECT_EQ(box, k.painted) << "through the clip region: " << throughClip;
                EXPECT_EQ(c.at(k.probeX, k.probeY), (Px{255, 255, 255, 255}));
            }
            else
            {
                // Wrong geometry, but within the expected bounds.
                EXPECT_GE(box[0], k.painted[0]);
                EXPECT_LE(box[2], k.painted[2]);
            }
        }
    }
}

// An opaque grey picture of one byte a pixel is drawn to the very colours
// its pixels (g, g, g, 255) give: random pictures (noise and flat runs,
// rows either way in memory) drawn over a painted canvas through scales
// near one to one and enlarging (bilinear, in one channel), shrinking
// (resampled from its pixels made four bytes), turned a quarter, thirty
// degrees and mirrored, reaching past the canvas, with each image filter,
// under a clip and with another blend mode.
TEST(Agg2DImage, GreyPictureDrawsAsItsPixelsInFourBytes)
{
    uint32_t seed = 44;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 48; ++round)
    {
        SCOPED_TRACE(round);
        const int w = 1 + int(next() % 60), h = 1 + int(next() % 60);
        std::vector<uint8_t> grey(size_t(w) * h), rgba(size_t(w) * h * 4);
        uint8_t value = 0;
        for (size_t i = 0; i < grey.size(); ++i)
        {
            if (next() % 4 == 0)
                value = uint8_t(next());
            grey[i] = next() % 3 == 0 ? uint8_t(next()) : value;
            rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = grey[i];
            rgba[4 * i + 3] = 255;
        }
        const bool upwards = round % 2 == 1;
        Agg2D::Image greyImage, rgbaImage;
        // A negative stride reads the block's rows upwards.
        greyImage.attachGrey(grey.data(), unsigned(w), unsigned(h), upwards ? -w : w);
        rgbaImage.attach(rgba.data(), unsigned(w), unsigned(h), upwards ? -w * 4 : w * 4);
        const double scales[] = {1.0, 0.96, 1.04, 1.1, 2.5, 0.4, 7.0};
        const double scale = scales[round % 7];
        const double angle = round % 5 == 3 ? 90.0 : round % 5 == 4 ? 30.0 : 0.0;
        const double x1 = double(next() % 40) - 10.5 + (next() % 8) / 8.0, y1 = double(next() % 40) - 10.25;
        const double x2 = x1 + (round % 6 == 5 ? -1 : 1) * w / scale, y2 = y1 + h / scale;
        Canvas a(90, 80), b(90, 80);
        for (Canvas* c : {&a, &b})
        {
            c->g.setFillColor(40, 120, 200, 255);
            c->fillRect(0, 0, 45, 80);
            c->g.setImageFilter(round % 8 == 6 ? Agg2D::NoFilter : round % 8 == 7 ? Agg2D::Bicubic : Agg2D::Bilinear);
            c->g.setImageResample(round % 3 == 0 ? Agg2D::ResampleAlways : Agg2D::ResampleOnZoomOut);
            if (round % 4 == 2)
                c->g.setClipBox(5, 7, 70, 66);
            if (round % 9 == 8)
                c->g.setBlendMode(Agg2D::BlendMultiply);
            if (angle != 0.0)
            {
                c->g.translateTransformCTM(-45, -40);
                c->g.rotateTransformCTM(angle * 3.14159265358979 / 180.0);
                c->g.translateTransformCTM(45, 40);
            }
        }
        a.g.drawImage(greyImage, x1, y1, x2, y2);
        b.g.drawImage(rgbaImage, x1, y1, x2, y2);
        EXPECT_EQ(a.buf, b.buf) << w << " x " << h << " scale " << scale << " angle " << angle;
    }
}

// A picture whose red, green and blue are equal in every pixel, marked so,
// is resampled to the very colours the four-channel filter gives: random
// premultiplied grey pixels with alpha (and some whose grey exceeds it,
// which the filter clamps), shrunk, turned and mirrored over a painted
// canvas, with each filter table, rows either way in memory.
TEST(Agg2DImage, GreyColouredPictureResamplesAsWithFourChannels)
{
    uint32_t seed = 7;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const Agg2D::ImageFilter filters[] = {Agg2D::Bilinear, Agg2D::Hanning, Agg2D::Bicubic, Agg2D::Spline36};
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        const int w = 1 + int(next() % 80), h = 1 + int(next() % 80);
        std::vector<uint8_t> pixels(size_t(w) * h * 4);
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            const uint8_t alpha = next() % 3 == 0 ? 255 : next() % 3 == 0 ? 0 : uint8_t(next());
            const uint8_t grey = next() % 17 == 0 ? uint8_t(next()) : uint8_t(alpha * (next() % 256) / 255);
            pixels[i] = pixels[i + 1] = pixels[i + 2] = grey;
            pixels[i + 3] = alpha;
        }
        const bool upwards = round % 2 == 1;
        Agg2D::Image plain, marked;
        plain.attach(pixels.data(), unsigned(w), unsigned(h), upwards ? -w * 4 : w * 4);
        marked.attach(pixels.data(), unsigned(w), unsigned(h), upwards ? -w * 4 : w * 4);
        marked.greyColours = true;
        const double shrink = 1.05 + (next() % 40) / 10.0;
        const double x1 = double(next() % 30) - 5.25, y1 = double(next() % 30) - 5.5;
        const double x2 = x1 + (round % 5 == 4 ? -1 : 1) * w / shrink, y2 = y1 + h / shrink;
        Canvas a(60, 60), b(60, 60);
        for (Canvas* c : {&a, &b})
        {
            c->g.setFillColor(90, 160, 20, 200);
            c->fillRect(0, 0, 30, 60);
            c->g.setImageFilter(filters[round % 4]);
            c->g.setImageResample(round % 3 == 0 ? Agg2D::ResampleAlways : Agg2D::ResampleOnZoomOut);
            if (round % 6 == 5)
                c->g.rotateTransformCTM(0.4);
        }
        a.g.drawImage(marked, x1, y1, x2, y2);
        b.g.drawImage(plain, x1, y1, x2, y2);
        EXPECT_EQ(a.buf, b.buf) << w << " x " << h << " shrunk " << shrink;
    }
}

// A mask that is mostly transparent (a text mask: specks and strokes of
// ink, the rest alpha 0, some of it with a stray colour the filter clamps),
// of a grey colour and marked so, or of any colour and marked sparse, comes
// out as AGG's four-channel filter gives it, the points whose filter reads
// only transparent pixels included: near one to one, shrunk until the
// filter reads more than a word of pixels, off every edge of the canvas,
// mirrored, turned, rows either way in memory, with each filter table.
TEST(Agg2DImage, SparsePictureResamplesAsWithFourChannels)
{
    struct Case
    {
        int w, h;
        double shrink;
        Agg2D::ImageFilter filter;
        bool upwards, mirrored, turned;
        double x1, y1;
    };
    const Case cases[] = {
        {150, 140, 1.04, Agg2D::Bilinear, false, false, false, 3.25, 2.5},
        {150, 140, 1.04, Agg2D::Bilinear, true, false, true, 6.0, 1.0},
        {131, 97, 1.3, Agg2D::Hanning, false, true, false, 100.5, 4.75},
        {200, 65, 2.1, Agg2D::Bicubic, true, false, false, -30.5, -12.25},
        {64, 64, 1.01, Agg2D::Spline36, false, false, false, 40.0, 40.0},
        {129, 70, 1.5, Agg2D::Bilinear, false, false, false, -20.0, 30.5},
        {900, 180, 28.0, Agg2D::Bilinear, false, false, false, 10.5, 10.5},
        {1500, 300, 45.0, Agg2D::Hanning, true, true, true, 60.25, 5.5},
    };
    uint32_t seed = 11;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const Case& t : cases)
    for (const bool grey : {true, false})
    {
        SCOPED_TRACE(testing::Message() << t.w << " x " << t.h << " shrunk " << t.shrink << (grey ? " grey" : " coloured"));
        std::vector<uint8_t> pixels(size_t(t.w) * t.h * 4, 0);
        for (int speck = 0; speck < t.w * t.h / 300 + 1; ++speck)
        {
            const int cx = int(next() % unsigned(t.w)), cy = int(next() % unsigned(t.h));
            const int along = 1 + int(next() % 6), down = 1 + int(next() % 3);
            for (int y = cy; y < std::min(t.h, cy + down); ++y)
                for (int x = cx; x < std::min(t.w, cx + along); ++x)
                {
                    uint8_t* p = &pixels[(size_t(y) * t.w + x) * 4];
                    p[3] = next() % 2 ? 255 : uint8_t(1 + next() % 255);
                    p[0] = p[1] = p[2] = uint8_t(p[3] * (next() % 256) / 255);
                    if (!grey)
                    {
                        p[1] = uint8_t(p[3] * (next() % 256) / 255);
                        p[2] = uint8_t(p[3] * (next() % 256) / 255);
                    }
                }
        }
        for (int stray = 0; stray < 20; ++stray)
        {
            uint8_t* p = &pixels[(size_t(next() % unsigned(t.h)) * t.w + next() % unsigned(t.w)) * 4];
            if (p[3] == 0)
                p[0] = p[1] = p[2] = uint8_t(1 + next() % 255);
            if (p[3] == 0 && !grey)
                p[2] = uint8_t(next());
        }
        // Ink at a picture's far corners, where the filter's reads are held
        // to the edge.
        for (size_t corner : {size_t(0), size_t(t.w) * t.h - 1})
            pixels[corner * 4] = pixels[corner * 4 + 1] = pixels[corner * 4 + 2] = pixels[corner * 4 + 3] = 255;
        Agg2D::Image plain, marked;
        plain.attach(pixels.data(), unsigned(t.w), unsigned(t.h), t.upwards ? -t.w * 4 : t.w * 4);
        marked.attach(pixels.data(), unsigned(t.w), unsigned(t.h), t.upwards ? -t.w * 4 : t.w * 4);
        if (grey)
            marked.greyColours = true;
        else
            marked.sparse = true;
        const double x2 = t.x1 + (t.mirrored ? -1 : 1) * t.w / t.shrink, y2 = t.y1 + t.h / t.shrink;
        Canvas a(160, 150), b(160, 150);
        for (Canvas* c : {&a, &b})
        {
            c->g.setFillColor(90, 160, 20, 200);
            c->fillRect(0, 0, 80, 150);
            c->g.setImageFilter(t.filter);
            c->g.setImageResample(Agg2D::ResampleAlways);
            if (t.turned)
            {
                c->g.translateTransformCTM(-80, -75);
                c->g.rotateTransformCTM(3.14159265358979 / 2);
                c->g.translateTransformCTM(80, 75);
            }
        }
        a.g.drawImage(marked, t.x1, t.y1, x2, y2);
        b.g.drawImage(plain, t.x1, t.y1, x2, y2);
        EXPECT_EQ(a.buf, b.buf);
    }
}

// The bilinear filter that reads the pixels where they lie gives, point for
// point, the colours of AGG's own RGBA filter, and over a grey picture those
// AGG's filter gives over its pixels (g, g, g, 255): random pictures (one
// pixel wide or high too), rows either way in memory, enlarged, shrunk,
// turned, mirrored and sheared, spans starting and running off every edge,
// spans at the same place on other rows (whose columns are reused without
// a turn or shear), as long or of another length.
TEST(Agg2DImage, BilinearSpanGivesTheColoursOfAggsFilter)
{
    auto sameColour = [](const agg::rgba8& a, const agg::rgba8& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    typedef agg::image_accessor_clone<Agg2D::PixFormat> Accessor;
    typedef agg::image_accessor_clone<agg::pixfmt_gray8> GreyAccessor;
    std::mt19937 random(58);
    auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        const int w = 1 + int(random() % 40), h = 1 + int(random() % 40);
        const bool upwards = round % 2 == 1;
        std::vector<uint8_t> rgba(size_t(w) * h * 4), grey(size_t(w) * h), greyRgba(size_t(w) * h * 4);
        for (size_t i = 0; i < grey.size(); ++i)
        {
            for (int c = 0; c < 4; ++c)
                rgba[4 * i + c] = uint8_t(random());
            grey[i] = uint8_t(random());
            greyRgba[4 * i] = greyRgba[4 * i + 1] = greyRgba[4 * i + 2] = grey[i];
            greyRgba[4 * i + 3] = 255;
        }
        agg::rendering_buffer rgbaRows(rgba.data(), unsigned(w), unsigned(h), upwards ? -w * 4 : w * 4);
        agg::rendering_buffer greyRows(grey.data(), unsigned(w), unsigned(h), upwards ? -w : w);
        agg::rendering_buffer greyRgbaRows(greyRgba.data(), unsigned(w), unsigned(h), upwards ? -w * 4 : w * 4);
        Agg2D::PixFormat rgbaPixels(rgbaRows), greyRgbaPixels(greyRgbaRows);
        agg::pixfmt_gray8 greyPixels(greyRows);
        Accessor rgbaSource(rgbaPixels), greyRgbaSource(greyRgbaPixels);
        GreyAccessor greySource(greyPixels);
        // Canvas to picture: a scale either way, a turn, a shear, a mirror.
        agg::trans_affine mtx;
        mtx *= agg::trans_affine_scaling(uniform(0.2, 4.0) * (round % 7 == 3 ? -1 : 1), uniform(0.2, 4.0));
        if (round % 3 == 1)
            mtx *= agg::trans_affine_rotation(uniform(-3.2, 3.2));
        if (round % 5 == 2)
            mtx *= agg::trans_affine_skewing(uniform(-0.5, 0.5), 0.0);
        mtx *= agg::trans_affine_translation(uniform(-2.0 * w, 2.0 * w), uniform(-2.0 * h, 2.0 * h));
        Agg2D::Interpolator interpolator(mtx);
        agg::span_image_filter_rgba_bilinear<Accessor, Agg2D::Interpolator> reference(rgbaSource, interpolator);
        Agg2DBilinearSpan<Accessor, Agg2D::Interpolator, false> direct(rgbaSource, interpolator, rgbaRows);
        agg::span_image_filter_rgba_bilinear<Accessor, Agg2D::Interpolator> greyReference(greyRgbaSource, interpolator);
        Agg2DBilinearSpan<GreyAccessor, Agg2D::Interpolator, true> greyDirect(greySource, interpolator, greyRows);
        int x0 = 0;
        unsigned len0 = 1;
        // Spans at one place on several rows, as a rectangle's scanlines
        // come, and at places and lengths of their own.
        for (int span = 0; span < 60; ++span)
        {
            const int x = span % 3 == 0 ? int(random() % 200) - 60 : x0;
            const int y = int(random() % 200) - 60;
            const unsigned len = span % 3 == 0 || span % 7 == 5 ? 1 + unsigned(random() % 120) : len0;
            x0 = x;
            len0 = len;
            std::vector<agg::rgba8> expected(len), got(len);
            reference.generate(expected.data(), x, y, len);
            direct.generate(got.data(), x, y, len);
            for (unsigned i = 0; i < len; ++i)
                ASSERT_TRUE(sameColour(expected[i], got[i])) << "rgba at " << x + int(i) << ", " << y;
            greyReference.generate(expected.data(), x, y, len);
            greyDirect.generate(got.data(), x, y, len);
            for (unsigned i = 0; i < len; ++i)
                ASSERT_TRUE(sameColour(expected[i], got[i])) << "grey at " << x + int(i) << ", " << y;
        }
    }
}
