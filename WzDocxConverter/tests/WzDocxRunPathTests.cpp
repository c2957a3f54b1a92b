#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DocxXMLCapture.h"
#include "VMLFragmentCheck.h"
#include "PathRunExpect.h"
#include "PathRunTestSupport.h"
#include "WzDocxPictAnchor.h"
#include "WzDocxRunPath.h"

using namespace pathtest;

namespace {

struct Anchor : WzDocxPictAnchor {
    WzRect frame;
    float before;
    WzRect anchorContentFrame() override { return frame; }
    float anchorSpacingBefore() override { return before; }
};

TEST(WzDocxRunPath, FrameWidenedByTheStrokeOnAZeroSide)
{
    WzDocxRunPath* stroked = newRun({{10, 50}, {110, 50}}, stroke(2));
    expectRect(stroked->boundingBox, 10, 49, 100, 2);
    EXPECT_EQ(stroked->runLineType, WzDocxRunLine_Horizontal);
    stroked->release();
    WzDocxRunPath* plain = newRun({{10, 50}, {110, 50}}, fill());
    expectRect(plain->boundingBox, 10, 50, 100, 0);
    plain->release();
    WzDocxRunPath* dot = newRun({{5, 5}, {5, 5}}, stroke(4));
    expectRect(dot->boundingBox, 3, 3, 4, 4);
    dot->release();

    WzDocxRunPath* empty = new WzDocxRunPath();
    empty->setRunWzPath(nullptr);
    expectRect(empty->boundingBox, 0, 0, 0, 0);
    expectRect(empty->displayRect(), 0, 0, 0, 0);
    EXPECT_EQ(empty->areaIntersectionRect({{0, 0}, {100, 100}}), 0.0f);
    EXPECT_TRUE(empty->isEqualColor({1, 2, 3, 4}));  // neither filled nor stroked
    empty->setRunLinePointArray(nullptr);
    EXPECT_EQ(empty->runLineType, WzDocxRunLine_Other);
    EXPECT_EQ(empty->runLinePointArray->count, 0);
    empty->release();
}

// A run made around its path and record keeps both (neither copied) and
// has the frame a run given them by setPictInfo and keepRunWzPath has.
TEST(WzDocxRunPath, RunMadeAroundItsPathAndRecordIsTheRunMadeStepByStep)
{
    struct Case {
        std::vector<WzPoint> points;
        Paint paint;
    };
    const Case cases[] = {{{{10, 50}, {110, 50}}, stroke(2)},
                          {{{10, 50}, {110, 50}}, fill()},
                          {{{5, 5}, {5, 5}}, stroke(4)},
                          {{{0, 0}, {30, 0}, {30, 20}, {0, 20}}, stroke(1)},
                          {{}, stroke(3)}};
    for (const Case& c : cases) {
        WzDocxRunPath* reference = newRun(c.points, c.paint);
        WzPath* path = reference->runWzPath;
        WzDocxPathInfo* info = reference->getPictInfo();
        WzDocxRunPath* made = new WzDocxRunPath(path, info);
        EXPECT_EQ(made->runWzPath, path);
        EXPECT_EQ(made->getPictInfo(), info);
        expectRect(made->boundingBox, reference->boundingBox.origin.x, reference->boundingBox.origin.y,
                   reference->boundingBox.size.width, reference->boundingBox.size.height);
        made->release();
        reference->release();
    }
    WzDocxRunPath* empty = new WzDocxRunPath(nullptr, nullptr);
    ASSERT_NE(empty->runWzPath, nullptr);
    EXPECT_EQ(empty->runWzPath->count, 0);
    expectRect(empty->boundingBox, 0, 0, 0, 0);
    empty->release();
}

struct ClassCase {
    const char* name;
    std::vector<WzPoint> points;
    int expected;
};

TEST(WzDocxRunPath, LineClassification)
{
    const ClassCase cases[] = {
        {"horizontal", {{0, 0}, {50, 0.5f}}, 1},
        {"vertical", {{0, 0}, {0.5f, 50}}, 2},
        {"slanted", {{0, 0}, {50, 50}}, 3},
        {"third point on the rule", {{0, 0}, {50, 0}, {20, 0.5f}}, 1},
        {"closed back to its start", {{0, 0}, {0, 50}, {0, 0}}, 2},
        // A connector bent into an L, or a third point far off, is no line.
        {"third point off the rule", {{0, 0}, {50, 0}, {20, 90}}, 0},
        {"bent into an L", {{6.8f, 0}, {0, 0}, {0, 40}}, 0},
        {"upright, bent", {{0, 0}, {0, 40}, {6.8f, 40}}, 0},
        {"small rectangle 8 x 3", {{0, 0}, {8, 0}, {8, 3}, {0, 3}, {0, 0}}, 4},
        {"rectangle 8.1 x 3", {{0, 0}, {8.1f, 0}, {8.1f, 3}, {0, 3}, {0, 0}}, 6},
        {"tiny rectangle", {{0, 0}, {0.00005f, 0}, {0.00005f, 0.00005f}, {0, 0.00005f}}, 0},
        {"seven points", {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}, {0, 0}, {0, 0}}, 0},
        {"quadrilateral", {{0, 0}, {10, 1}, {10, 5}, {0, 5}}, 0},
        {"one point", {{3, 3}}, 0},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunPath* run = newRun(c.points, fill());
        EXPECT_EQ(run->runLineType, c.expected);
        run->release();
    }
}

TEST(WzDocxRunPath, CopySharesTheRecord)
{
    WzDocxRunPath* run = newRun({{0, 0}, {100, 0}}, stroke(1));
    run->setPdfScanIndex(9);
    run->isTableLine = true;
    run->borderStyle = 3;
    WzDocxRunPath* copy = run->copy();
    EXPECT_EQ(copy->pictInfo, run->pictInfo);
    EXPECT_EQ(copy->pdfScanIndex, 0);
    EXPECT_EQ(copy->borderStyle, 0);
    EXPECT_TRUE(copy->isTableLine);
    EXPECT_EQ(copy->runLineType, WzDocxRunLine_Horizontal);
    EXPECT_NE(copy->runWzPath, run->runWzPath);
    copy->pictInfo->strokeweight = 7;
    EXPECT_FLOAT_EQ(run->pictInfo->strokeweight, 7);
    copy->release();
    run->release();
}

TEST(WzDocxRunPath, AreaOfSubPathOverlapsAndColourTest)
{
    WzPath* path = new WzPath();
    path->addRect({{0, 0}, {10, 10}});
    path->addRect({{20, 0}, {0.5f, 50}});  // a sliver: its overlap is never counted
    WzDocxRunPath* run = newRect({{0, 0}, {1, 1}}, fill(0xFF0000));
    run->setRunWzPath(path);
    path->release();
    EXPECT_FLOAT_EQ(run->areaIntersectionRect({{5, 5}, {100, 100}}), 25.0f);
    EXPECT_TRUE(run->isEqualColor({254, 1, 0, 255}));
    EXPECT_FALSE(run->isEqualColor({255, 255, 255, 255}));
    run->release();
}

std::string writeRun(WzDocxRunPath* run)
{
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { run->writeWithXMLWriter(writer); });
}


// Counts the occurrences of `what` in `text`.
size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(WzDocxRunPath, RunsSideBySideShareAWordRunWhereTheirPropertiesAllow)
{
    WzDocxRunPath* a = newRun({{10, 10}, {90, 10}}, stroke(0.3f));
    WzDocxRunPath* b = newRun({{90, 10}, {90, 40}}, stroke(0.3f));
    WzDocxRunPath* bare = new WzDocxRunPath();  // no record: writes nothing
    WzDocxRunPath* c = newRun({{10, 40}, {90, 40}}, stroke(0.3f));
    c->rProperty.sz = 11;  // written differently: a run of its own
    WzDocxRunPath* d = newRun({{10, 10}, {10, 40}}, stroke(0.3f));
    d->rProperty.sz = 11;
    d->rProperty.vanish = true;  // a drawing is shown in any case
    WzDocxRunPath* runs[] = {a, b, bare, c, d};
    const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { WzDocxRunPath::WriteRuns(runs, 5, writer); });
    expectValidRunFragment(xml);
    EXPECT_EQ(countOf(xml, "<w:r>"), 2u) << xml;
    EXPECT_EQ(countOf(xml, "<w:rPr>"), 2u);
    EXPECT_EQ(countOf(xml, "<w:pict>"), 4u);
    EXPECT_EQ(countOf(xml, "<w10:wrap type=\"none\"/></v:shape></w:pict>"), 4u);
    EXPECT_EQ(countOf(xml, "<w:vanish/>"), 0u);
    // The first w:r holds the first two shapes, the second the last two.
    const size_t second = xml.find("<w:r>", 1);
    EXPECT_EQ(countOf(xml.substr(0, second), "<v:shape "), 2u);
    EXPECT_EQ(countOf(xml.substr(second), "<v:shape "), 2u);
    EXPECT_NE(xml.find("<w:sz w:val=\"22\"/>", second), std::string::npos);

    // One run alone is written as a w:r of its own, as before.
    WzDocxRunPath* one = newRun({{10, 10}, {90, 10}}, stroke(0.3f));
    const std::string alone = writeRun(one);
    EXPECT_EQ(alone.rfind("<w:r><w:rPr>", 0), 0u);
    ASSERT_GT(alone.size(), 15u);
    EXPECT_EQ(alone.substr(alone.size() - 15), "</w:pict></w:r>");
    EXPECT_EQ(countOf(alone, "<w:r>"), 1u);
    EXPECT_TRUE(CaptureDocxXML([&](WzXMLFileWriter* writer) { bare->writeWithXMLWriter(writer); }).empty());
    for (WzDocxRunPath* run : {a, b, bare, c, d, one})
        run->release();
}

// A path keeps its size and place: its points, through the shape's box and
// coordinate space, land where the page has them. The pieces of a polyline
// drawn one by one (a chart's curve) then meet; with the path's own frame as
// the coordinate space of a box a point larger on every side, each piece
// was stretched by two points and the curve jogged at every point.
TEST(WzDocxRunPath, APathsPointsLandWhereThePageHasThem)
{
    struct Case {
        const char* name;
        std::vector<WzPoint> points;
        Paint paint;
    };
    const Case cases[] = {
        {"a piece of a curve", {{152.7f, 222.45f}, {167.0f, 265.3f}}, stroke(0.84f)},
        {"a rule", {{36.35f, 84.3f}, {574.9f, 84.3f}}, stroke(1.5f)},
        {"a small filled triangle", {{20, 30}, {26, 30}, {23, 25}, {20, 30}}, fill(0x336699)},
    };
    const auto number = [](const std::string& text, const std::string& name) {
        const size_t at = text.find(name + ":");
        return at == std::string::npos ? NAN : std::stod(text.substr(at + name.size() + 1));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunPath* run = newRun(c.points, c.paint);
        const std::string xml = writeRun(run);
        const std::string style = vmlAttribute(xml, "v:shape ", "style");
        const std::string origin = vmlAttribute(xml, "v:shape ", "coordorigin");
        const std::string size = vmlAttribute(xml, "v:shape ", "coordsize");
        const double left = number(style, "margin-left"), top = number(style, "margin-top");
        const double width = number(style, "width"), height = number(style, "height");
        const double ox = std::stod(origin), oy = std::stod(origin.substr(origin.find(',') + 1));
        const double sx = std::stod(size), sy = std::stod(size.substr(size.find(',') + 1));
        ASSERT_GT(sx, 0);
        ASSERT_GT(sy, 0);
        for (const WzPoint& point : c.points) {
            // The path's text is in twentieths of a point.
            const double x = left + (20 * point.x - ox) / sx * width;
            const double y = top + (20 * point.y - oy) / sy * height;
            EXPECT_NEAR(x, point.x, 0.06);
            EXPECT_NEAR(y, point.y, 0.06);
        }
        run->release();
    }
}

TEST(WzDocxRunPath, ThinFilledShapeIsWrittenAsAStrokedLine)
{
    WzDocxRunPath* run = newRect({{100, 200}, {0.5f, 40}}, fill(0x3366CC));
    run->setPdfScanIndex(7);
    std::string xml = writeRun(run);
    expectValidRunFragment(xml);
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "stroked"), "t");
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "filled"), "f");
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "strokeweight"), "0.50pt");
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "strokecolor"), "#3366CC");
    // The shape carries its own path, as a free-form drawing does (a shape
    // type with o:spt 12 would name the preset star),
    // and ends it: an open path without its end draws nothing.
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "path"), "m2000,4000l2000,4800e");
    // The coordinate space is the shape's box, a point wider than the line
    // on every side.
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "coordorigin"), "1980,3980");
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "coordsize"), "50,840");
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "type"), "<none>");
    EXPECT_EQ(xml.find("shapetype"), std::string::npos);
    EXPECT_EQ(xml.find("spt="), std::string::npos);
    EXPECT_EQ(vmlAttribute(xml, "v:fill", "opacity"), "0");
    EXPECT_EQ(vmlAttribute(xml, "v:stroke", "joinstyle"), "miter");
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "id").rfind("WS_Shape 8_", 0), 0u);
    EXPECT_TRUE(run->pictInfo->stroked);
    run->release();
}

// A PDF fill closes the subpaths it is given open (a rounded box drawn as
// curves and lines without a close); a word processor fills an open VML
// path not at all, so the fill alone writes them closed. A stroke keeps them
// open: closing would draw an edge the page does not have.
TEST(WzDocxRunPath, AFillIsWrittenWithItsSubpathsClosed)
{
    const struct {
        const char* what;
        Paint paint;
        const char* path;
    } cases[] = {
        {"filled", fill(0xE9E9F3), "m2000,4000l4000,4000l4000,6000xe"},
        {"stroked", stroke(2), "m2000,4000l4000,4000l4000,6000e"},
        {"filled and stroked", [] { Paint p = fill(); p.stroked = true; return p; }(),
         "m2000,4000l4000,4000l4000,6000e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxRunPath* run = newRun({{100, 200}, {200, 200}, {200, 300}}, c.paint);
        std::string xml = writeRun(run);
        expectValidRunFragment(xml);
        EXPECT_EQ(vmlAttribute(xml, "v:shape ", "path"), c.path);
        run->release();
    }
}

// LibreOffice closes every subpath of a VML path that holds a close: the
// open wires of a stroked path with one closed subpath are written with
// each close as a line back to its subpath's start, and a path whose
// subpaths are all closed, or filled, keeps its closes.
TEST(WzDocxRunPath, AStrokeClosesOnlyTheSubpathsThePageCloses)
{
    const auto wires = [](bool closeFirst, bool closeSecond) {
        WzPath* path = new WzPath();
        path->moveTo(100, 200);
        path->lineTo(200, 200);
        path->lineTo(200, 300);
        if (closeFirst)
            path->close();
        path->moveTo(300, 200);
        path->lineTo(350, 250);
        path->lineTo(300, 300);
        if (closeSecond)
            path->close();
        return path;
    };
    const struct {
        const char* what;
        Paint paint;
        bool closeFirst, closeSecond;
        const char* path;
    } cases[] = {
        {"stroked, the last subpath closed", stroke(1), false, true,
         "m2000,4000l4000,4000l4000,6000m6000,4000l7000,5000l6000,6000l6000,4000e"},
        {"stroked, the first subpath closed", stroke(1), true, false,
         "m2000,4000l4000,4000l4000,6000l2000,4000m6000,4000l7000,5000l6000,6000e"},
        {"stroked, every subpath closed", stroke(1), true, true,
         "m2000,4000l4000,4000l4000,6000xm6000,4000l7000,5000l6000,6000xe"},
        {"filled, the last subpath closed", fill(), false, true,
         "m2000,4000l4000,4000l4000,6000xm6000,4000l7000,5000l6000,6000xe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxRunPath* run = newRun({{100, 200}, {350, 300}}, c.paint);
        WzPath* path = wires(c.closeFirst, c.closeSecond);
        run->setRunWzPath(path);
        path->release();
        std::string xml = writeRun(run);
        expectValidRunFragment(xml);
        EXPECT_EQ(vmlAttribute(xml, "v:shape ", "path"), c.path);
        run->release();
    }
}

TEST(WzDocxRunPath, ShapeStyleStrokeAndOpacity)
{
    WzDocxRunPath* run = newRect({{100, 300}, {0.5f, 40}}, fill(0x000000));
    run->pictInfo->stroked = true;
    run->pictInfo->strokeweight = 3;
    run->pictInfo->setStrokeAlpha(0.25f);
    run->pictInfo->setFillAlpha(0.5f);
    const double dash[] = {3, 2};
    run->pictInfo->setStrokeDash(dash, 2, 1.5);
    run->pictZIndex = -251657498;
    std::string xml = writeRun(run);
    expectValidRunFragment(xml);
    // Filled and stroked: its own path; the width grows to the stroke.
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "style"),
              "position:absolute;left:0;text-align:left;margin-left:99.00pt;width:5.00pt;height:42.00pt;"
              "mso-position-horizontal-relative:page;margin-top:299.00pt;mso-position-vertical-relative:page;"
              "z-index:-251657498");
    EXPECT_EQ(vmlAttribute(xml, "v:fill", "opacity"), "32896f");
    EXPECT_EQ(vmlAttribute(xml, "v:fill", "type"), "solid");
    EXPECT_EQ(vmlAttribute(xml, "v:stroke", "opacity"), "16448f");
    EXPECT_EQ(vmlAttribute(xml, "v:stroke", "dashstyle"), "dot");  // 3 on 2 under a 3-point stroke
    EXPECT_EQ(vmlAttribute(xml, "v:stroke", "dashPhase"), "<none>");  // VML has no dash phase
    EXPECT_EQ(xml.find("<v:stroke", xml.find("<v:stroke") + 1), std::string::npos);  // one stroke element
    EXPECT_EQ(xml.find("<v:fill", xml.find("<v:fill") + 1), std::string::npos);  // one fill element
    EXPECT_FLOAT_EQ(run->pictInfo->displayWidth, 3.0f);

    Anchor anchor;
    anchor.frame = {{0, 250}, {500, 20}};
    anchor.before = 6;
    run->anchorParagraph = &anchor;
    xml = writeRun(run);
    EXPECT_NE(vmlAttribute(xml, "v:shape ", "style").find("margin-top:55.00pt;mso-position-vertical-relative:paragraph;"),
              std::string::npos);
    run->release();
}

// A dashed stroke (pattern in page points) that a preset style draws with
// its weight takes the preset's name, in the lower case a word processor
// reads; one that no preset draws is written as its dashes, a subpath each,
// the pattern from the line's start; a pattern of dots without length (a
// cap's) or without gaps keeps the preset of its class.
TEST(WzDocxRunPath, DashedStrokesAsPresetsOrAsTheirDashes)
{
    const struct {
        std::vector<double> dash;
        double phase;
        const char* dashstyle;
        const char* path;
    } cases[] = {
        {{8, 6}, 0, "dash", "m2000,2000l4000,2000e"},
        {{16, 6, 2, 6}, 0, "longdashdot", "m2000,2000l4000,2000e"},
        {{4, 16}, 0, "<none>", "m2000,2000l2080,2000m2400,2000l2480,2000m2800,2000l2880,2000m3200,2000l3280,2000m3600,2000l3680,2000e"},
        {{4, 16}, 2, "<none>", "m2000,2000l2040,2000m2360,2000l2440,2000m2760,2000l2840,2000m3160,2000l3240,2000m3560,2000l3640,2000m3960,2000l4000,2000e"},
        {{24, 9, 3, 9}, 0, "<none>", "m2000,2000l2480,2000m2660,2000l2720,2000m2900,2000l3380,2000m3560,2000l3620,2000m3800,2000l4000,2000e"},
        {{0, 16}, 0, "longdashdot", "m2000,2000l4000,2000e"},
        {{16, 0}, 0, "longdashdot", "m2000,2000l4000,2000e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.dash) + " from " + std::to_string(c.phase));
        WzDocxRunPath* run = newRun({{100, 100}, {200, 100}}, stroke(2));
        run->pictInfo->setStrokeDash(c.dash.data(), int(c.dash.size()), c.phase);
        std::string xml = writeRun(run);
        expectValidRunFragment(xml);
        EXPECT_EQ(vmlAttribute(xml, "v:stroke", "dashstyle"), c.dashstyle);
        EXPECT_EQ(vmlAttribute(xml, "v:shape ", "path"), c.path);
        run->release();
    }
}

// A round-ended pattern whose pieces are no longer than its ends make them
// (the record holds flat-ended lengths: a page's dots of no length are as
// long as the weight) is drawn as round dots, a point a dot at its middle
// under round ends, not as a preset's square dots; longer round-ended
// dashes, and dots with flat ends, are written as before.
TEST(WzDocxRunPath, RoundEndedDotsStayRound)
{
    const struct {
        const char* what;
        std::vector<double> dash;
        bool round;
        const char* endcap;
        const char* dashstyle;
        const char* path;
    } cases[] = {
        {"round dots", {2, 14}, true, "round", "<none>",
         "m2020,2000l2020,2000m2340,2000l2340,2000m2660,2000l2660,2000m2980,2000l2980,2000"
         "m3300,2000l3300,2000m3620,2000l3620,2000m3940,2000l3940,2000e"},
        {"round dots a preset would draw square", {2, 2}, true, "round", "<none>", nullptr},
        {"flat dots", {2, 14}, false, "<none>", "<none>",
         "m2000,2000l2040,2000m2320,2000l2360,2000m2640,2000l2680,2000m2960,2000l3000,2000"
         "m3280,2000l3320,2000m3600,2000l3640,2000m3920,2000l3960,2000e"},
        {"flat dots of a preset", {2, 2}, false, "<none>", "shortdot", "m2000,2000l4000,2000e"},
        {"round dashes", {8, 6}, true, "<none>", "dash", "m2000,2000l4000,2000e"},
        {"round, no gap", {2, 0}, true, "<none>", "dot", "m2000,2000l4000,2000e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxRunPath* run = newRun({{100, 100}, {200, 100}}, stroke(2));
        run->pictInfo->setStrokeDash(c.dash.data(), int(c.dash.size()), 0);
        run->pictInfo->strokeRoundCap = c.round;
        std::string xml = writeRun(run);
        expectValidRunFragment(xml);
        EXPECT_EQ(vmlAttribute(xml, "v:stroke", "endcap"), c.endcap);
        EXPECT_EQ(vmlAttribute(xml, "v:stroke", "dashstyle"), c.dashstyle);
        const std::string path = vmlAttribute(xml, "v:shape ", "path");
        if (c.path) {
            EXPECT_EQ(path, c.path);
        } else {
            // 25 dots 4 points apart, each a point (the phase whole points: the
            // end's dot falls off the line).
            size_t dots = 0;
            for (size_t at = path.find('m'); at != std::string::npos; at = path.find('m', at + 1)) ++dots;
            EXPECT_EQ(dots, 25u) << path;
            EXPECT_EQ(path.rfind("m2020,2000l2020,2000m2100,2000l2100,2000", 0), 0u) << path;
        }
        run->release();
    }
}

// Marks spaced along a thin box are written as the page draws them: a
// filled row of dots stays filled dots (a line through them was a solid
// rule), while a thin bar still becomes a line; the dashes a clip left of a
// round-ended stroke are written between their round ends, a piece no
// longer than the pen a dot at its middle; flat-ended ones as they are.
TEST(WzDocxRunPath, MarksInARowAreWrittenAsDrawn)
{
    const struct {
        const char* what;
        std::vector<std::pair<WzPoint, WzPoint>> pieces;  // filled boxes, or stroked pieces
        bool stroked;
        bool round;
        const char* filled;
        const char* endcap;
        const char* path;
    } cases[] = {
        {"two filled dots", {{{100, 100}, {100.5f, 100.5f}}, {{100, 112}, {100.5f, 112.5f}}}, false, false, "t",
         "<none>", "m2000,2000l2010,2000l2010,2010l2000,2010xm2000,2240l2010,2240l2010,2250l2000,2250xe"},
        {"a thin filled bar", {{{100, 100}, {100.5f, 112.5f}}}, false, false, "f", "<none>",
         "m2000,2000l2000,2250e"},
        {"a clip's round dots and dash",
         {{{100, 100}, {100.5f, 100}}, {{102, 100}, {102.5f, 100}}, {{110, 100}, {114, 100}}},
         true, true, "f", "round", "m2005,2000l2005,2000m2045,2000l2045,2000m2205,2000l2275,2000e"},
        {"a clip's flat dashes", {{{100, 100}, {100.5f, 100}}, {{102, 100}, {102.5f, 100}}}, true, false, "f", "<none>",
         "m2000,2000l2010,2000m2040,2000l2050,2000e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzPath* path = new WzPath();
        for (const auto& piece : c.pieces) {
            if (c.stroked) {
                path->moveTo(piece.first);
                path->lineTo(piece.second);
            } else {
                path->addRect({piece.first, {piece.second.x - piece.first.x, piece.second.y - piece.first.y}});
            }
        }
        WzDocxRunPath* run = newRun({{0, 0}, {1, 1}}, c.stroked ? stroke(0.5f) : fill());
        run->setRunWzPath(path);
        const WzRect frame = path->boundingBox();
        path->release();
        run->pictInfo->displayX = frame.origin.x;
        run->pictInfo->displayY = frame.origin.y;
        run->pictInfo->displayWidth = frame.size.width;
        run->pictInfo->displayHeight = frame.size.height;
        run->pictInfo->strokeDrawnDashes = c.stroked;
        run->pictInfo->strokeRoundCap = c.round;
        std::string xml = writeRun(run);
        expectValidRunFragment(xml);
        EXPECT_EQ(vmlAttribute(xml, "v:shape ", "filled"), c.filled);
        EXPECT_EQ(vmlAttribute(xml, "v:stroke", "endcap"), c.endcap);
        EXPECT_EQ(vmlAttribute(xml, "v:shape ", "path"), c.path);
        run->release();
    }
}

TEST(WzDocxRunPath, HairlineWeightAndBrokenCoordinates)
{
    WzDocxRunPath* run = newRun({{10, 10}, {90, 10}}, stroke(0.004f));
    run->pictInfo->displayX = NAN;
    std::string xml = writeRun(run);
    expectValidRunFragment(xml);
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "strokeweight"), "0.01pt");
    EXPECT_EQ(xml.find("nan"), std::string::npos);
    EXPECT_EQ(vmlAttribute(xml, "v:stroke", "opacity"), "<none>");
    run->release();
}

}  // namespace
