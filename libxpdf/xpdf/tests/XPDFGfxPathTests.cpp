// Path painting, clipping, shading fills and shading-pattern fills.
#include "XPDFGfxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using xpdftest::PageRun;

const std::string kPatternResources = "<< /Pattern << /P1 1 0 R /P2 2 0 R >> /Shading << /Sh1 3 0 R >> >>";

std::vector<std::string> patternObjects()
{
    return {xpdftest::tilingPattern(), xpdftest::shadingPattern("/Matrix [1 0 0 1 30 0]"),
            xpdftest::axialShading("/BBox [10 10 60 60]")};
}

std::string describe(const xpdftest::ScanEvent& e)
{
    return e.kind + " " + (e.stroke ? "1" : "0") + (e.fill ? "1" : "0") + (e.eoFill ? "1" : "0") +
           (e.key.empty() ? "" : " " + e.key);
}

TEST(XPDFGfxPath, PaintingFlags)
{
    struct Case {
        const char* content;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"0 0 10 10 re S", {"path 100"}},
        {"0 0 m 10 0 l 10 10 l s", {"path 100"}},
        {"0 0 10 10 re f", {"path 010"}},
        {"0 0 10 10 re F", {"path 010"}},
        {"0 0 10 10 re f*", {"path 011"}},
        {"0 0 10 10 re B", {"path 110"}},
        {"0 0 10 10 re B*", {"path 111"}},
        {"0 0 m 10 0 l 10 10 c b", {"path 110"}},
        {"0 0 m 10 0 l b*", {"path 111"}},
        {"S f B", {}},
        {"5 5 m S", {}},
        {"/Pattern CS /P1 SCN 0 0 10 10 re S", {"pattern 100 Pattern"}},
        // A tiling fill is its cell tiled over the path, painted before the
        // path's outline; a stroke with a pattern stays a pattern event.
        {"/Pattern cs /P1 scn 0 0 10 10 re B*", {"tiling 000", "path 101"}},
        {"/Pattern CS /P1 SCN /Pattern cs /P1 scn 0 0 10 10 re b", {"tiling 000", "pattern 100 Pattern"}},
    };
    for (const Case& c : cases) {
        PageRun page(c.content, kPatternResources, patternObjects());
        page.run();
        std::vector<std::string> events;
        for (const xpdftest::ScanEvent& e : page.scanner.events) events.push_back(describe(e));
        EXPECT_EQ(events, c.events) << c.content;
        EXPECT_FALSE(page.state()->isCurPt()) << c.content;
    }
}

TEST(XPDFGfxPath, CurvesNeedACurrentPoint)
{
    PageRun page("1 2 3 4 5 6 c 1 2 3 4 v 1 2 3 4 y h 0 0 m 1 1 2 2 v 3 3 4 4 y h");
    page.run();
    EXPECT_EQ(page.capture.messages,
              (std::vector<std::string>{"No current point in curveto", "No current point in curveto1",
                                        "No current point in curveto2", "No current point in closepath"}));
    EXPECT_TRUE(page.state()->isPath());
    EXPECT_DOUBLE_EQ(page.state()->getCurX(), 0);
}

TEST(XPDFGfxPath, OnlyEndPathSavesClipPaths)
{
    struct Case {
        const char* content;
        std::vector<int> types;
    };
    const Case cases[] = {
        {"0 0 50 50 re W n", {1}},
        {"0 0 50 50 re W* n", {2}},
        {"0 0 50 50 re n", {0}},
        {"n", {0}},
        {"0 0 50 50 re W f", {}},
        // Without a current point a painting operator leaves W pending.
        {"W S 0 0 50 50 re n", {1}},
    };
    for (const Case& c : cases) {
        PageRun page(c.content);
        page.run();
        const XPDFGfxState* gfx = page.gfx->state();
        std::vector<int> types;
        for (int i = 0; i < gfx->savedClipPathCount(); ++i) types.push_back(gfx->savedClipPath(i)->clipType());
        EXPECT_EQ(types, c.types) << c.content;
    }
}

TEST(XPDFGfxPath, PendingClipNarrowsTheClipWhenThePathEnds)
{
    PageRun page("10 10 50 50 re W f");
    page.run();
    ASSERT_EQ(page.scanner.events.size(), 1u);
    double box[4];
    page.state()->getClipBBox(&box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 10, 60, 60}));
}

TEST(XPDFGfxPath, HiddenContentStillClips)
{
    const std::string catalog = "/OCProperties << /OCGs [1 0 R] /D << /OFF [1 0 R] >> >>";
    PageRun page("/OC /MC0 BDC 10 10 50 50 re W f EMC", "<< /Properties << /MC0 1 0 R >> >>",
                 {"<< /Type /OCG /Name (Hidden) >>"}, catalog);
    page.run();
    EXPECT_TRUE(page.scanner.events.empty());
    EXPECT_FALSE(page.state()->isPath());
    double box[4];
    page.state()->getClipBBox(&box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 10, 60, 60}));
}

TEST(XPDFGfxPath, ShadingFillIsClippedToItsBoxAndLeavesTheStateAsItWas)
{
    PageRun page("q 0 0 1 1 re /Sh1 sh", kPatternResources, patternObjects());
    page.run();
    ASSERT_EQ(page.scanner.events.size(), 1u);
    const xpdftest::ScanEvent& e = page.scanner.events[0];
    EXPECT_EQ(e.kind, "shading");
    EXPECT_EQ(e.key, "Sh1");
    EXPECT_EQ(std::vector<double>(e.clip, e.clip + 4), (std::vector<double>{10, 10, 60, 60}));
    EXPECT_EQ(e.fillSpaceMode, csDeviceRGB);

    EXPECT_EQ(page.state()->getFillColorSpace()->getMode(), csDeviceGray);
    EXPECT_TRUE(page.state()->isPath());
    double box[4];
    page.state()->getClipBBox(&box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 200, 200}));
    EXPECT_EQ(page.gfx->state()->saveDepth(), 2);
}

// The shading's space comes with its initial colour: a grey set after a
// blue left the blue's last components behind, read through the RGB space
// as purple (and unset memory on a fresh state).
TEST(XPDFGfxPath, ShadingFillStartsFromItsSpacesInitialColour)
{
    for (const char* content : {"0 0 1 rg 0.5 g /Sh1 sh", "0.5 g /Sh1 sh", "/Sh1 sh"}) {
        SCOPED_TRACE(content);
        PageRun page(content, kPatternResources, patternObjects());
        page.run();
        ASSERT_EQ(page.scanner.events.size(), 1u);
        const xpdftest::ScanEvent& e = page.scanner.events[0];
        EXPECT_EQ(e.fillSpaceMode, csDeviceRGB);
        EXPECT_EQ(std::vector<int>(e.fillColor, e.fillColor + 3), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(std::vector<int>(e.fillRGB, e.fillRGB + 3), (std::vector<int>{0, 0, 0}));
    }
}

TEST(XPDFGfxPath, ShadingPatternFillIsAShadingFillClippedToThePath)
{
    PageRun page("/Pattern cs /P2 scn 20 20 50 50 re f", kPatternResources, patternObjects());
    page.run();
    ASSERT_EQ(page.scanner.kinds(), std::vector<std::string>{"shading"});
    const xpdftest::ScanEvent& e = page.scanner.events[0];
    EXPECT_EQ(e.key, "");
    EXPECT_EQ(std::vector<double>(e.clip, e.clip + 4), (std::vector<double>{20, 20, 70, 70}));
    // The pattern matrix placed over the page's base matrix.
    EXPECT_EQ(std::vector<double>(e.ctm, e.ctm + 6), (std::vector<double>{1, 0, 0, 1, 30, 0}));
    EXPECT_EQ(e.fillSpaceMode, csDeviceRGB);
    EXPECT_EQ(std::vector<double>(page.state()->getCTM(), page.state()->getCTM() + 6),
              (std::vector<double>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(page.state()->getFillColorSpace()->getMode(), csPattern);
    // The path is saved as a clip path too (the pictures of shadings are cut
    // to the saved paths), with the fill's winding rule, and only while the
    // shading is reported.
    EXPECT_EQ(e.savedClips, 1);
    EXPECT_EQ(e.lastClipType, XPDFClipNonZero);
    EXPECT_EQ(std::vector<double>(e.lastClipBox, e.lastClipBox + 4), (std::vector<double>{20, 20, 70, 70}));
    EXPECT_EQ(page.gfx->state()->extension().savedClipPathCount(), 0);

    PageRun evenOdd("/Pattern cs /P2 scn 20 20 50 50 re f*", kPatternResources, patternObjects());
    evenOdd.run();
    ASSERT_EQ(evenOdd.scanner.kinds(), std::vector<std::string>{"shading"});
    EXPECT_EQ(evenOdd.scanner.events[0].lastClipType, XPDFClipEvenOdd);

    // A plain stroke alongside keeps its path event, after the fill, as it
    // is painted over it; the path is whole again for it.
    PageRun both("/Pattern cs /P2 scn 20 20 50 50 re B", kPatternResources, patternObjects());
    both.run();
    EXPECT_EQ(both.scanner.kinds(), (std::vector<std::string>{"shading", "path"}));
    EXPECT_TRUE(both.scanner.events[1].stroke);
    EXPECT_FALSE(both.scanner.events[1].fill);
    EXPECT_EQ(std::vector<double>(both.scanner.events[1].pathBox, both.scanner.events[1].pathBox + 4),
              (std::vector<double>{20, 20, 70, 70}));
    EXPECT_EQ(both.scanner.events[1].savedClips, 0);
}

TEST(XPDFGfxPath, UnparsableShadingIsDroppedQuietly)
{
    PageRun page("/Sh1 sh", "<< /Shading << /Sh1 << /ShadingType 99 >> >> >>");
    page.run();
    EXPECT_TRUE(page.scanner.events.empty());
    EXPECT_TRUE(page.capture.messages.empty());
}

}  // namespace

namespace {

const std::string kTilingResources =
    "<< /Pattern << /T1 1 0 R /T2 2 0 R /T3 3 0 R >> /ColorSpace << /CsP [/Pattern /DeviceRGB] >> >>";

}  // namespace

TEST(XPDFGfxPath, TilingFillReportsItsRecordedCellClippedToThePath)
{
    // A cell of three painted paths (red fill, blue stroke, grey fill and
    // stroke), one kept back by a clip-only n, placed by its matrix.
    const std::vector<std::string> objects = {
        xpdftest::tilingPattern("1 0 0 rg 0 0 5 5 re f 0 0 1 RG 0 0 m 10 10 l S 0 0 1 1 re n 0.5 g 1 1 2 2 re B",
                                "/Matrix [2 0 0 2 30 0]"),
        xpdftest::tilingPattern("1 0 0 rg 0 0 5 5 re f", "", 2)};
    PageRun page("/Pattern cs /T1 scn 20 20 50 50 re f* /CsP cs 0 1 0 /T2 scn 0 0 40 40 re f", kTilingResources, objects);
    page.run();
    ASSERT_EQ(page.scanner.kinds(), (std::vector<std::string>{"tiling", "tiling"}));
    const xpdftest::ScanEvent& e = page.scanner.events[0];
    EXPECT_EQ(e.cellOps, (std::vector<std::string>{"10 255,0,0", "01 0,0,255", "11 128,128,128"}));
    EXPECT_FALSE(e.uncoloured);
    // Pattern space on the page, and the filled path as the last saved clip
    // with the fill's rule; the current path is spent.
    EXPECT_EQ(std::vector<double>(e.ctm, e.ctm + 6), (std::vector<double>{2, 0, 0, 2, 30, 0}));
    EXPECT_EQ(std::vector<double>(e.clip, e.clip + 4), (std::vector<double>{20, 20, 70, 70}));
    EXPECT_EQ(e.savedClips, 1);
    EXPECT_EQ(e.lastClipType, XPDFClipEvenOdd);
    EXPECT_EQ(std::vector<double>(e.lastClipBox, e.lastClipBox + 4), (std::vector<double>{20, 20, 70, 70}));
    EXPECT_EQ(e.subpaths, 0);

    // An uncoloured cell is painted in the colour given with the pattern.
    const xpdftest::ScanEvent& u = page.scanner.events[1];
    EXPECT_TRUE(u.uncoloured);
    EXPECT_EQ(std::vector<int>(u.tilingColour, u.tilingColour + 3), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(u.lastClipType, XPDFClipNonZero);

    // The page's state is as before the fills.
    EXPECT_EQ(std::vector<double>(page.state()->getCTM(), page.state()->getCTM() + 6),
              (std::vector<double>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(page.gfx->state()->extension().savedClipPathCount(), 0);
    double box[4];
    page.state()->getClipBBox(&box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 200, 200}));
}

TEST(XPDFGfxPath, TilingFillWithoutARecordableCellStaysAPatternEvent)
{
    struct Case {
        const char* what;
        std::string pattern;
        bool drawsPictures;
        std::vector<std::string> events;
    };
    const std::string head = "/PatternType 1 /PaintType 1 /TilingType 1 ";
    const Case cases[] = {
        {"a cell that paints nothing", xpdftest::tilingPattern("0 0 5 5 re n"), true, {"pattern 010 Pattern"}},
        {"a step of zero",
         xpdftest::streamBody(head + "/BBox [0 0 10 10] /XStep 0 /YStep 10 /Resources << >>", "0 0 5 5 re f"), true,
         {"pattern 010 Pattern"}},
        {"an empty box",
         xpdftest::streamBody(head + "/BBox [0 0 0 10] /XStep 10 /YStep 10 /Resources << >>", "0 0 5 5 re f"), true,
         {"pattern 010 Pattern"}},
        {"text alone is kept", xpdftest::tilingPattern(), false, {"pattern 010 Pattern"}},
        // A cell filling with its own pattern: the inner fill is not
        // followed, what the cell paints besides is recorded.
        {"a cell that fills with itself",
         xpdftest::streamBody(head + "/BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << /Pattern << /T1 1 0 R >> >>",
                              "0 0 1 rg 0 0 2 2 re f /Pattern cs /T1 scn 0 0 5 5 re f"),
         true, {"tiling 000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRun page("/Pattern cs /T1 scn 0 0 40 40 re f", kTilingResources, {c.pattern});
        page.scanner.drawsPictures = c.drawsPictures;
        page.run();
        std::vector<std::string> events;
        for (const xpdftest::ScanEvent& e : page.scanner.events) events.push_back(describe(e));
        EXPECT_EQ(events, c.events);
        if (events == std::vector<std::string>{"tiling 000"}) {
            EXPECT_EQ(page.scanner.events[0].cellOps, std::vector<std::string>{"10 0,0,255"});
        }
    }
}

TEST(XPDFGfxPath, ShadingsOwnBoxIsASavedClip)
{
    // Sh1's box is [10 10 60 60]: kept as a saved clip path, as the
    // picture of the shading is cut to those, only while it is reported.
    PageRun page("2 0 0 2 0 0 cm /Sh1 sh", kPatternResources, patternObjects());
    page.run();
    ASSERT_EQ(page.scanner.kinds(), std::vector<std::string>{"shading"});
    const xpdftest::ScanEvent& e = page.scanner.events[0];
    EXPECT_EQ(e.savedClips, 1);
    EXPECT_EQ(e.lastClipType, XPDFClipNonZero);
    EXPECT_EQ(std::vector<double>(e.lastClipBox, e.lastClipBox + 4), (std::vector<double>{10, 10, 60, 60}));
    EXPECT_EQ(std::vector<double>(e.clip, e.clip + 4), (std::vector<double>{20, 20, 120, 120}));
    EXPECT_EQ(page.gfx->state()->extension().savedClipPathCount(), 0);
}

TEST(XPDFGfxPath, ShadingUnderATextClipIsLeftToTheText)
{
    const std::string resources = "<< /Font << /F1 4 0 R >> /Shading << /Sh1 3 0 R >> >>";
    std::vector<std::string> objects = patternObjects();
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    struct Case {
        const char* content;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        // Text shown as a clip (7) or painted and added to the clip (4 to
        // 6), then a shading: the shading fills the glyphs the text shows.
        {"q BT /F1 20 Tf 7 Tr (A) Tj ET /Sh1 sh Q", {"font", "text"}},
        {"q BT /F1 20 Tf 4 Tr (A) Tj ET /Sh1 sh Q", {"font", "text"}},
        // Once the clip is restored, a shading is reported again; text that
        // does not clip leaves shadings alone, as does an empty string.
        {"q BT /F1 20 Tf 7 Tr (A) Tj ET Q /Sh1 sh", {"font", "text", "shading"}},
        {"BT /F1 20 Tf 3 Tr (A) Tj ET /Sh1 sh", {"font", "text", "shading"}},
        {"BT /F1 20 Tf 7 Tr () Tj ET /Sh1 sh", {"font", "shading"}},
    };
    for (const Case& c : cases) {
        PageRun page(c.content, resources, objects);
        page.run();
        EXPECT_EQ(page.scanner.kinds(), c.kinds) << c.content;
    }
}
