#include "XPDFGfxTestSupport.h"

#include <gtest/gtest.h>

#include <Function.h>
#include <GfxState.h>

#include <algorithm>
#include <string>
#include <vector>

using xpdftest::PageRun;

namespace {

// Page resources naming one ExtGState dictionary /GS0.
std::string gsResources(const std::string& dict)
{
    return "<< /ExtGState << /GS0 " + dict + " >> >>";
}

}  // namespace

TEST(XPDFGfxExtGState, AppliesEntries)
{
    PageRun page("/GS0 gs",
                 gsResources("<< /LW 3 /LC 1 /LJ 2 /ML 7 /D [[2 1] 1] /FL 2.7 /BM /Multiply /ca 1.5 /CA -0.2 "
                             "/OP true /OPM 1 /SA true >>"));
    page.run();
    GfxState* s = page.state();
    double phase = 0;
    EXPECT_EQ(s->getLineWidth(), 3);
    EXPECT_EQ(s->getLineCap(), 1);
    EXPECT_EQ(s->getLineJoin(), 2);
    EXPECT_EQ(s->getMiterLimit(), 7);
    EXPECT_EQ(s->getLineDash(&phase).size(), 2u);
    EXPECT_EQ(s->getFlatness(), 2);
    EXPECT_EQ(s->getBlendMode(), gfxBlendMultiply);
    EXPECT_EQ(s->getFillOpacity(), 1);
    EXPECT_EQ(s->getStrokeOpacity(), 0);
    // OP without op sets both overprints.
    EXPECT_TRUE(s->getFillOverprint());
    EXPECT_TRUE(s->getStrokeOverprint());
    EXPECT_EQ(s->getOverprintMode(), 1);
    EXPECT_TRUE(s->getStrokeAdjust());
    EXPECT_TRUE(page.capture.messages.empty());
}

TEST(XPDFGfxExtGState, EntriesOfOtherShapesAreSkipped)
{
    // op false with OP true; a three-element D and a D of wrong types change
    // nothing; an empty dash array removes the dash.
    PageRun page("[3 3] 0 d /GS0 gs",
                 gsResources("<< /op false /OP true /D [[1] 0 0] /LW /Thick /LC 1.5 /ca (x) >>"));
    page.run();
    GfxState* s = page.state();
    double phase = 0;
    EXPECT_FALSE(s->getFillOverprint());
    EXPECT_TRUE(s->getStrokeOverprint());
    EXPECT_EQ(s->getLineDash(&phase).size(), 2u);
    EXPECT_EQ(s->getLineWidth(), 1);
    EXPECT_EQ(s->getLineCap(), 0);
    EXPECT_EQ(s->getFillOpacity(), 1);

    PageRun cleared("[3 3] 0 d /GS0 gs", gsResources("<< /D [[] 0] >>"));
    cleared.run();
    EXPECT_TRUE(cleared.state()->getLineDash(&phase).empty());
}

TEST(XPDFGfxExtGState, TransferFunctions)
{
    const std::string identity = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";
    PageRun four("/GS0 gs", gsResources("<< /TR [" + identity + " " + identity + " " + identity + " " + identity + "] >>"));
    four.run();
    for (int i = 0; i < 4; ++i) EXPECT_NE(four.state()->getTransfer()[i], nullptr);

    // TR2 null falls back to TR; Identity clears all four.
    PageRun cleared("/GS0 gs /GS1 gs",
                    "<< /ExtGState << /GS0 << /TR " + identity + " >> /GS1 << /TR2 null /TR /Identity >> >> >>");
    cleared.run();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cleared.state()->getTransfer()[i], nullptr);

    // TR2 wins over TR; one function sets the first only.
    PageRun one("/GS0 gs", gsResources("<< /TR2 " + identity + " /TR /Default >>"));
    one.run();
    EXPECT_NE(one.state()->getTransfer()[0], nullptr);
    EXPECT_EQ(one.state()->getTransfer()[1], nullptr);

    // An array of four with one bad function changes nothing.
    PageRun partial("/GS0 gs", gsResources("<< /TR [" + identity + " 1 " + identity + " " + identity + "] >>"));
    partial.run();
    EXPECT_EQ(partial.state()->getTransfer()[0], nullptr);
    EXPECT_TRUE(partial.capture.messages.empty());

    PageRun invalid("/GS0 gs", gsResources("<< /TR 5 >>"));
    invalid.run();
    EXPECT_TRUE(invalid.capture.has("Invalid transfer function in ExtGState"));
}

// The opacity of a soft mask is known without running its group only where
// the group paints its whole box with one rectangle in one colour: that
// colour's luminosity (full opacity for an alpha mask), over the group's box
// mapped by its matrix and the CTM of the gs. Any other content, and a
// transfer function, leave it unknown (-1).
TEST(XPDFGfxExtGState, SoftMasksOfOneOpacityAreKnownWithTheirArea)
{
    const struct {
        const char* what;
        std::string content;
        std::string mask;
        double opacity;
    } cases[] = {
        {"grey", "0.4 g 0 0 100 50 re f", "/S /Luminosity", 0.4},
        {"RGB over more than the box", "q 1 0 0 rg -10 -10 200 100 re f Q", "/S /Luminosity", 0.3},
        {"CMYK, even-odd", "0 0 0 0.25 k 0 0 100 50 re f*", "/S /Luminosity", 0.75},
        {"alpha", "0.2 g 0 0 100 50 re f", "/S /Alpha", 1},
        {"colour given back by Q", "q 0.4 g Q 0 0 100 50 re f", "/S /Luminosity", 0},
        {"part of the box", "0.4 g 0 0 50 50 re f", "/S /Luminosity", -1},
        {"two shapes", "0.4 g 0 0 100 50 re f 0 0 10 10 re f", "/S /Luminosity", -1},
        {"a form", "/Fm0 Do", "/S /Luminosity", -1},
        {"a shading", "/Sh0 sh", "/S /Luminosity", -1},
        {"a transform", "2 0 0 2 0 0 cm 0.4 g 0 0 100 50 re f", "/S /Luminosity", -1},
        {"a clip", "0 0 100 50 re W n 0.4 g 0 0 100 50 re f", "/S /Luminosity", -1},
        {"nothing painted", "", "/S /Luminosity", -1},
        {"a transfer function", "0.4 g 0 0 100 50 re f",
         "/S /Luminosity /TR << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>", -1},
        {"too long to read", "0.4 g 0 0 100 50 re f" + std::string(600, ' '), "/S /Luminosity", -1},
    };
    for (const auto& c : cases) {
        const std::string group = xpdftest::streamBody(
            "/Type /XObject /Subtype /Form /BBox [0 0 100 50] /Matrix [1 0 0 1 5 5] /Group << /S /Transparency >>",
            c.content);
        PageRun page("2 0 0 2 10 20 cm /GS0 gs", gsResources("<< /SMask << " + c.mask + " /G 1 0 R >> >>"), {group});
        page.run();
        const XPDFStateExtension& extension = page.gfx->state()->extension();
        EXPECT_EQ(extension.softMaskInForce, 1) << c.what;
        EXPECT_NEAR(extension.softMaskOpacity, c.opacity, 1e-9) << c.what;
        if (c.opacity < 0) continue;
        // The box, moved by the matrix, under the CTM.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        page.state()->transform(5, 5, &x0, &y0);
        page.state()->transform(105, 55, &x1, &y1);
        EXPECT_NEAR(extension.softMaskArea[0], std::min(x0, x1), 1e-6) << c.what;
        EXPECT_NEAR(extension.softMaskArea[1], std::min(y0, y1), 1e-6) << c.what;
        EXPECT_NEAR(extension.softMaskArea[2], std::max(x0, x1), 1e-6) << c.what;
        EXPECT_NEAR(extension.softMaskArea[3], std::max(y0, y1), 1e-6) << c.what;
    }
    // A soft mask None forgets the opacity.
    PageRun none("/GS0 gs /GS1 gs",
                 "<< /ExtGState << /GS0 << /SMask << /S /Luminosity /G 1 0 R >> >> /GS1 << /SMask /None >> >> >>",
                 {xpdftest::streamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >>",
                                       "0.5 g 0 0 10 10 re f")});
    none.run();
    EXPECT_EQ(none.gfx->state()->extension().softMaskOpacity, -1);
}

// A soft mask is checked, never run: nothing inside its group is reported,
// and the other entries of the same dictionary still apply.
TEST(XPDFGfxExtGState, SoftMasksAreCheckedNotRun)
{
    const std::string group = "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >> "
                              "/Length 15 >>\nstream\n0 0 5 5 re f\n\nendstream";
    PageRun page("/GS0 gs /GS1 gs 0 0 1 1 re f",
                 "<< /ExtGState << /GS0 << /SMask /None /ca 0.5 >> /GS1 << /SMask << /S /Luminosity /G 1 0 R /TR "
                 "<< /FunctionType 7 >> >> /CA 0.25 >> >> >>",
                 {group});
    page.run();
    EXPECT_EQ(page.scanner.kinds(), std::vector<std::string>{"path"});
    EXPECT_EQ(page.state()->getFillOpacity(), 0.5);
    EXPECT_EQ(page.state()->getStrokeOpacity(), 0.25);
    EXPECT_EQ(page.capture.messages, std::vector<std::string>{"Invalid transfer function in soft mask in ExtGState"});
    EXPECT_EQ(page.gfx->state()->extension().softMaskInForce, 1);

    PageRun none("/GS1 gs /GS0 gs", "<< /ExtGState << /GS0 << /SMask /None >> /GS1 << /SMask << /S /Luminosity /G 1 0 R >> >> >> >>",
                 {group});
    none.run();
    EXPECT_EQ(none.gfx->state()->extension().softMaskInForce, 0);

    PageRun missingGroup("/GS0 gs",
                         gsResources("<< /SMask << /S /Alpha /G 1 0 R >> /LW 4 >>"),
                         {"<< /Length 0 >>\nstream\n\nendstream"});
    missingGroup.run();
    EXPECT_EQ(missingGroup.capture.messages,
              std::vector<std::string>{"Invalid soft mask in ExtGState - missing group"});
    EXPECT_EQ(missingGroup.state()->getLineWidth(), 4);
    EXPECT_EQ(missingGroup.state()->getFillOpacity(), 1);
    EXPECT_EQ(missingGroup.gfx->state()->extension().softMaskInForce, 0);

    PageRun wrong("/GS0 gs", gsResources("<< /SMask 3 >>"));
    wrong.run();
    EXPECT_TRUE(wrong.capture.has("Invalid soft mask in ExtGState"));
    EXPECT_EQ(wrong.gfx->state()->extension().inSoftMask, 0);
}

TEST(XPDFGfxExtGState, UnknownAndWrongTypeNames)
{
    PageRun page("/Nope gs /Num gs", "<< /ExtGState << /Num 3 >> >>");
    page.run();
    EXPECT_TRUE(page.capture.has("ExtGState 'Nope' is unknown"));
    EXPECT_TRUE(page.capture.has("ExtGState 'Num' is wrong type"));
}
