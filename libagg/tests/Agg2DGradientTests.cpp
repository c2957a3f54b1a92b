// Gradient paints: tables by profile, the band of drawGradient, radial and
// three-colour gradients, probed on canvases where pixel x shows entry x.
#include <gtest/gtest.h>

#include "Agg2DTestCanvas.h"

using namespace agg2d_test;

namespace
{
    const Agg2D::Color kBlack(0, 0, 0, 255);
    const Agg2D::Color kWhite(255, 255, 255, 255);

    // Linear value of an sRGB byte.
    int linear(int srgb)
    {
        return Agg2D::LinearColor(Agg2D::Color(srgb, srgb, srgb, 255)).r;
    }

    // Table entries of a black-to-white gradient over a 256 x 1 canvas: the
    // axis (0, 0)-(256, 0) maps pixel x to entry x.
    std::vector<int> gradientRow(double profile, bool stroke)
    {
        Canvas c(256, 1);
        if (stroke)
            c.g.setStrokeColorLinearGradient(0, 0, 256, 0, kBlack, kWhite, profile);
        else
            c.g.setFillColorLinearGradient(0, 0, 256, 0, kBlack, kWhite, profile);
        c.g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(256, 0),
                         Agg2D::GradientDrawDefault,
                         stroke ? Agg2D::FillWithLineColor : Agg2D::FillOnly, false);
        std::vector<int> row;
        for (int x = 0; x < 256; ++x)
        {
            EXPECT_EQ(c.at(x, 0)[3], 255) << x;
            row.push_back(c.at(x, 0)[0]);
        }
        return row;
    }
}

TEST(Agg2DGradient, TableEntriesByProfile)
{
    struct Probe
    {
        int entry;
        int srgb;  // expected interpolated sRGB grey of the entry
    };
    struct Case
    {
        const char* name;
        double profile;
        bool stroke;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"fill 1", 1.0, false, {{0, 0}, {1, 0}, {128, 128}, {129, 129}, {254, 254}, {255, 255}}},
        {"fill 0: hard edge", 0.0, false, {{0, 0}, {128, 0}, {129, 255}, {255, 255}}},
        {"fill 0.5", 0.5, false, {{64, 0}, {65, 0}, {190, 253}, {191, 255}}},
        {"fill -1: all c1", -1.0, false, {{0, 0}, {254, 0}, {255, 0}}},
        {"fill 3 clamps to 1", 3.0, false, {{0, 0}, {128, 128}, {255, 255}}},
        {"fill -7 clamps to -1", -7.0, false, {{0, 0}, {255, 0}}},
        {"stroke 1", 1.0, true, {{0, 0}, {128, 128}, {255, 254}}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        std::vector<int> row = gradientRow(k.profile, k.stroke);
        for (const Probe& p : k.probes)
            EXPECT_EQ(row[size_t(p.entry)], linear(p.srgb)) << "entry " << p.entry;
    }
}

TEST(Agg2DGradient, MidpointOfHundredPixelAxis)
{
    Canvas c(100, 4);
    c.g.setFillColorLinearGradient(0, 0, 100, 0, kBlack, kWhite, 1.0);
    EXPECT_EQ(c.g.fillColor().a, 255);
    c.g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(100, 0), Agg2D::GradientDrawDefault,
                     Agg2D::FillOnly, false);
    EXPECT_EQ(c.at(50, 2), (Px{56, 56, 56, 255}));
    EXPECT_EQ(c.at(0, 2), (Px{0, 0, 0, 255}));
}

TEST(Agg2DGradient, BandFillsOnlyRowsOfItsAxis)
{
    Canvas c(200, 200);
    c.g.setFillColor(0, 255, 0, 100);
    c.g.setStrokeColor(255, 0, 0, 100);
    c.g.setFillColorLinearGradient(0, 0, 0, 100, Agg2D::Color(255, 0, 0, 255),
                                   Agg2D::Color(0, 0, 255, 255), 1.0);
    c.g.addRectangle(0, 0, 5, 5);  // replaced by the band
    c.g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(0, 100), Agg2D::GradientDrawDefault,
                     Agg2D::FillOnly, false);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{0, 0, 199, 99}));
    EXPECT_EQ(c.at(199, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(c.at(0, 99), c.at(150, 99));
    EXPECT_EQ(c.g.copyPath().total_vertices(), 0u);
}

TEST(Agg2DGradient, BandStaysInsideClipRegion)
{
    Canvas c(100, 100);
    c.g.addRectangle(20, 20, 40, 40);
    c.g.clip(Agg2D::FillNonZero);
    c.g.setFillColorLinearGradient(0, 0, 100, 0, kBlack, kWhite, 1.0);
    c.g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(100, 0), Agg2D::GradientDrawDefault,
                     Agg2D::FillOnly, false);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{20, 20, 39, 39}));
}

TEST(Agg2DGradient, ZeroLengthAxisDrawsNothing)
{
    Canvas c(50, 50);
    c.g.setFillColorLinearGradient(10, 10, 10, 10, kBlack, kWhite, 1.0);
    c.g.addRectangle(0, 0, 5, 5);
    c.g.drawGradient(Agg2D::PointD(10, 10), Agg2D::PointD(10, 10), Agg2D::GradientDrawDefault,
                     Agg2D::FillOnly, false);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{0, 0, -1, -1}));
    EXPECT_EQ(c.g.copyPath().total_vertices(), 0u);

    Agg2D::PointD corners[4];
    Agg2D::calculateRotatedRectangle(Agg2D::PointD(1, 2), Agg2D::PointD(1, 2), 10, corners);
    for (const Agg2D::PointD& p : corners)
    {
        EXPECT_EQ(p.x, 1.0);
        EXPECT_EQ(p.y, 2.0);
    }
}

TEST(Agg2DGradient, LinearGeometryFrozenAtSetTime)
{
    Canvas a(100, 2), b(100, 2);
    // Set under a CTM that scales by 2: the axis (0,0)-(25,0) spans device 0..50.
    a.g.scaleTransformCTM(2, 2);
    a.g.setFillColorLinearGradient(0, 0, 25, 0, kBlack, kWhite, 1.0);
    a.g.resetTransformCTM();
    a.g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(100, 0), Agg2D::GradientDrawDefault,
                     Agg2D::FillOnly, false);
    b.g.setFillColorLinearGradient(0, 0, 50, 0, kBlack, kWhite, 1.0);
    b.g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(100, 0), Agg2D::GradientDrawDefault,
                     Agg2D::FillOnly, false);
    for (int x = 0; x < 100; x += 7)
        EXPECT_NEAR(a.at(x, 1)[0], b.at(x, 1)[0], 1) << x;
    EXPECT_EQ(a.at(60, 1), (Px{255, 255, 255, 255}));
}

TEST(Agg2DGradient, RadialIsDeviceCircleAndRadiusFormsKeepKind)
{
    Canvas c(100, 100);
    c.g.scaleTransformCTM(2, 2);
    c.g.setFillColorRadialGradient(25, 25, 25, Agg2D::Color(255, 0, 0, 255),
                                   Agg2D::Color(0, 0, 255, 255), 1.0);
    c.g.resetTransformCTM();
    c.g.addRectangle(0, 0, 100, 100);
    c.g.drawPath(Agg2D::FillOnly, false);
    // Centre at device (50, 50), radius 50 device pixels.
    EXPECT_GE(c.at(50, 50)[0], 245);
    EXPECT_LE(c.at(50, 50)[2], 10);
    EXPECT_EQ(c.at(0, 0), (Px{0, 0, 255, 255}));
    EXPECT_EQ(c.at(50, 99)[2], c.at(99, 50)[2]);  // round although set under the scale
    EXPECT_EQ(c.at(50, 50), c.at(49, 49));

    Canvas s(20, 20);
    s.g.setStrokeColor(0, 255, 0, 255);
    s.g.setStrokeColorRadialGradient(10, 10, 5);  // stays solid
    s.g.addRectangle(0, 0, 20, 20);
    s.g.drawPath(Agg2D::FillWithLineColor, false);
    EXPECT_EQ(s.at(10, 10), (Px{0, 255, 0, 255}));
}

TEST(Agg2DGradient, ThreeColourRadialTable)
{
    // Radius 256 around the origin: pixel (x, 0) shows about entry x.
    Canvas c(256, 1);
    c.g.setFillColorRadialGradient(0, 0, 256.0 / (std::sqrt(2.0) * 0.7071068),
                                   Agg2D::Color(255, 0, 0, 255), Agg2D::Color(0, 255, 0, 255),
                                   Agg2D::Color(0, 0, 255, 255));
    c.g.addRectangle(0, 0, 256, 1);
    c.g.drawPath(Agg2D::FillOnly, false);
    EXPECT_EQ(c.at(0, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(c.at(127, 0), (Px{0, 255, 0, 255}));
    EXPECT_EQ(c.at(128, 0), (Px{0, 255, 0, 255}));
    EXPECT_EQ(c.at(255, 0), (Px{0, 0, 255, 255}));
    // Entry 64 lies 64/127 of the way from red to green (weight 129 of
    // 255), interpolated in sRGB and then made linear.
    Px mid = c.at(64, 0);
    EXPECT_EQ(mid[0], linear(126));
    EXPECT_EQ(mid[1], linear(129));
}

TEST(Agg2DGradient, AxialShadingInsideClipOnBottomUpBuffer)
{
    // How a clipped axial shading is drawn: a bottom-up buffer, a scaling
    // transform, a clip path added from an AGG path, then a vertical
    // red-to-blue gradient along user y 0..100 painted as a band.
    const int w = 50, h = 50;
    std::vector<uint8_t> buf(size_t(w) * h * 4, 7);
    Agg2D g;
    g.attachBuffer(buf.data(), w, h, -w * 4);
    g.clearAll(0, 0, 0, 0);
    g.concatTransformCTM(agg::trans_affine_scaling(0.5));
    agg::path_storage clipPath = rectPath(20, 20, 80, 80);
    g.resetPath();
    g.addPath(clipPath);
    g.clip(Agg2D::FillRule(0));
    Agg2D::RectD bb = g.clipBoundingBox();
    EXPECT_EQ((std::array<double, 4>{bb.x1, bb.y1, bb.x2, bb.y2}),
              (std::array<double, 4>{10, 10, 40, 40}));

    g.setFillColor(0, 255, 0, 100);
    g.setStrokeColor(255, 0, 0, 100);
    g.setFillColorLinearGradient(0, 0, 0, 100, Agg2D::Color(255, 0, 0, 255),
                                 Agg2D::Color(0, 0, 255, 255), 1);
    g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(0, 100), Agg2D::GradientDrawingOptions(0),
                   Agg2D::DrawPathFlag(0), false);

    // Canvas row y is memory row h - 1 - y.
    auto at = [&](int x, int y) {
        const uint8_t* p = &buf[(size_t(h - 1 - y) * w + x) * 4];
        return Px{p[0], p[1], p[2], p[3]};
    };
    int x1 = w, y1 = h, x2 = -1, y2 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y)[3] != 0)
            {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
    EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}), (std::array<int, 4>{10, 10, 39, 39}));
    // Canvas row 10 is user y 20, a fifth of the way: still mostly red;
    // row 39 is user y 79: mostly blue.
    EXPECT_GT(at(20, 10)[0], at(20, 10)[2]);
    EXPECT_LT(at(20, 39)[0], at(20, 39)[2]);
    EXPECT_EQ(at(20, 10)[3], 255);
    EXPECT_EQ(at(10, 25), at(39, 25)) << "constant along x";
}

TEST(Agg2DGradient, LongAxesInSmallUnitsKeepTheirRamp)
{
    // A shading in a coordinate system of tiny units along x: an axis of
    // 1e5 or 1e7 units shown 100 pixels long paints the same ramp as an
    // axis of 100 units under the identity (apart from rounding).
    Canvas plain(100, 4);
    plain.g.setFillColorLinearGradient(0, 0, 100, 0, kBlack, kWhite, 1.0);
    plain.g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(100, 0),
                         Agg2D::GradientDrawDefault, Agg2D::FillOnly, false);
    for (double units : {1e3, 1e5})
    {
        SCOPED_TRACE(units);
        Canvas c(100, 4);
        c.g.scaleTransformCTM(1.0 / units, 1.0);
        const double end = 100 * units;
        c.g.setFillColorLinearGradient(0, 0, end, 0, kBlack, kWhite, 1.0);
        c.g.drawGradient(Agg2D::PointD(0, 0), Agg2D::PointD(end, 0), Agg2D::GradientDrawDefault,
                         Agg2D::FillOnly, false);
        for (int x = 0; x < 100; x += 9)
            EXPECT_NEAR(c.at(x, 2)[0], plain.at(x, 2)[0], 2) << x;
        EXPECT_GE(c.at(99, 2)[0], 253);
        EXPECT_EQ(c.at(99, 2)[3], 255);
    }

    // Under a matrix that cannot be inverted every pixel takes the start.
    Canvas s(20, 4);
    s.g.scaleTransformCTM(0, 0);
    s.g.setFillColorLinearGradient(0, 0, 10, 0, Agg2D::Color(255, 0, 0, 255), kWhite, 1.0);
    s.g.resetTransformCTM();
    s.g.addRectangle(0, 0, 20, 4);
    s.g.drawPath(Agg2D::FillOnly, false);
    EXPECT_EQ(s.at(15, 2), (Px{255, 0, 0, 255}));
}

TEST(Agg2DGradient, BandReachesAcrossBufferInSmallUnits)
{
    // Along x a user unit is a thousandth of a pixel: 10240 units either
    // side of a vertical axis are only about 10 pixels, yet the band covers
    // the whole width, as it does in ordinary units.
    Canvas c(200, 200);
    c.g.scaleTransformCTM(0.001, 1);
    c.g.setFillColorLinearGradient(0, 0, 0, 100, Agg2D::Color(255, 0, 0, 255),
                                   Agg2D::Color(0, 0, 255, 255), 1.0);
    c.g.drawGradient(Agg2D::PointD(100000, 0), Agg2D::PointD(100000, 100),
                     Agg2D::GradientDrawDefault, Agg2D::FillOnly, false);
    EXPECT_EQ(c.painted(), (std::array<int, 4>{0, 0, 199, 99}));
    EXPECT_EQ(c.at(0, 50), c.at(199, 50));
}

TEST(Agg2DGradient, NearlySingularMatricesStayWithinTheInterpolatorsRange)
{
    // Under a matrix that flattens one direction to a millionth, gradient
    // space lies millions of units from the pixels; painting it must not
    // overflow the interpolator's integers (UndefinedBehaviorSanitizer),
    // and the ramp keeps its colours: along a flattened y the ramp is the
    // plain one; along a flattened x the colour turns within a pixel or so
    // of where the axis lies.
    Canvas plain(200, 100);
    plain.g.setFillColorLinearGradient(0, 0, 200, 0, kBlack, kWhite, 1.0);
    plain.g.addRectangle(0, 0, 200, 100);
    plain.g.drawPath(Agg2D::FillOnly, false);

    Canvas flatY(200, 100);
    flatY.g.setTransformCTM(agg::trans_affine(1, 0, 0, 1e-6, 0, 50));
    flatY.g.setFillColorLinearGradient(0, 0, 200, 0, kBlack, kWhite, 1.0);
    flatY.g.resetTransformCTM();
    flatY.g.addRectangle(0, 0, 200, 100);
    flatY.g.drawPath(Agg2D::FillOnly, false);
    for (int x = 0; x < 200; x += 19)
        for (int y : {0, 50, 99})
            EXPECT_NEAR(flatY.at(x, y)[0], plain.at(x, 0)[0], 1) << x << "," << y;

    Canvas flatX(200, 100);
    flatX.g.setTransformCTM(agg::trans_affine(1e-7, 0, 0, 1, 100, 0));
    flatX.g.setFillColorLinearGradient(0, 0, 200, 0, kBlack, kWhite, 1.0);
    flatX.g.resetTransformCTM();
    flatX.g.addRectangle(0, 0, 200, 100);
    flatX.g.drawPath(Agg2D::FillOnly, false);
    EXPECT_EQ(flatX.at(90, 50), (Px{0, 0, 0, 255}));
    EXPECT_EQ(flatX.at(110, 50), (Px{255, 255, 255, 255}));
}
