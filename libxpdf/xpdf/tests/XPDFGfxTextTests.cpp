// Text showing: glyph events, advances, TJ adjustments, counters and text
// filled with a pattern.
#include "XPDFGfxTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using xpdftest::PageRun;
using xpdftest::widthsFont;

const std::string kFontResources = "<< /Font << /F1 1 0 R >> /Pattern << /P1 2 0 R /P2 3 0 R >> >>";

std::vector<std::string> fontObjects()
{
    return {widthsFont(), xpdftest::tilingPattern(), xpdftest::shadingPattern()};
}

std::vector<double> lineXs(const PageRun& page)
{
    std::vector<double> xs;
    for (const xpdftest::ScanEvent& e : page.scanner.events) {
        if (e.kind == "text") xs.push_back(e.lineX);
    }
    return xs;
}

TEST(XPDFGfxText, GlyphsCarryTheFontAdvanceAndStartWhereThePreviousEnded)
{
    PageRun page("BT /F1 10 Tf 1 Tc (AB) Tj ET", kFontResources, fontObjects());
    page.run();
    ASSERT_EQ(page.scanner.kinds(), (std::vector<std::string>{"font", "text", "text"}));
    const xpdftest::ScanEvent& a = page.scanner.events[1];
    const xpdftest::ScanEvent& b = page.scanner.events[2];
    EXPECT_EQ(a.text, std::vector<unsigned int>{'A'});
    EXPECT_EQ(b.text, std::vector<unsigned int>{'B'});
    EXPECT_DOUBLE_EQ(a.dx, 0.5);
    EXPECT_DOUBLE_EQ(b.dx, 0.6);
    EXPECT_DOUBLE_EQ(a.dy, 0);
    EXPECT_EQ(lineXs(page), (std::vector<double>{0, 6}));
    EXPECT_DOUBLE_EQ(page.state()->getLineX(), 13);
    EXPECT_EQ(page.gfx->state()->extension().textShowCount, 1);
}

TEST(XPDFGfxText, AdjustmentsAndSpacings)
{
    struct Case {
        const char* content;
        std::vector<double> glyphs;
        double end;
    };
    const Case cases[] = {
        // TJ -250 at size 12 and 50 % scaling moves by 1.5.
        {"BT /F1 12 Tf 50 Tz [(A) -250 (B)] TJ ET", {0, 4.5}, 8.1},
        {"BT /F1 10 Tf [(A) 1000 /X (B)] TJ ET", {0, -5}, 1},
        // Word spacing applies to the single byte 32 only.
        {"BT /F1 10 Tf 3 Tw (A A) Tj ET", {0, 5, 8}, 13},
        {"BT /F1 10 Tf (A A) Tj ET", {0, 5, 5}, 10},
        {"BT /F1 10 Tf 2 Ts (A) Tj ET", {0}, 5},
    };
    for (const Case& c : cases) {
        PageRun page(c.content, kFontResources, fontObjects());
        page.run();
        const std::vector<double> xs = lineXs(page);
        ASSERT_EQ(xs.size(), c.glyphs.size()) << c.content;
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.glyphs[i], 1e-9) << c.content << " glyph " << i;
        EXPECT_NEAR(page.state()->getLineX(), c.end, 1e-9) << c.content;
    }
}

TEST(XPDFGfxText, MovingShowOperatorsStartANewLine)
{
    PageRun page("BT /F1 10 Tf 12 TL 5 50 Td (A) Tj (B) ' 2 1 (A) \" ET", kFontResources, fontObjects());
    page.run();
    EXPECT_EQ(lineXs(page), (std::vector<double>{0, 0, 0}));
    const double* tm = page.state()->getTextMat();
    EXPECT_DOUBLE_EQ(tm[4], 5);
    EXPECT_DOUBLE_EQ(tm[5], 26);
    EXPECT_DOUBLE_EQ(page.state()->getWordSpace(), 2);
    EXPECT_DOUBLE_EQ(page.state()->getCharSpace(), 1);
    EXPECT_DOUBLE_EQ(page.state()->getLineX(), 6);
    EXPECT_EQ(page.gfx->state()->extension().textShowCount, 3);
}

TEST(XPDFGfxText, ShowingWithoutAFontCountsAndReports)
{
    PageRun page("BT (A) Tj [(A)] TJ (A) ' 1 2 (A) \" ET");
    page.run();
    EXPECT_TRUE(page.scanner.events.empty());
    EXPECT_EQ(page.capture.messages, (std::vector<std::string>{"No font in show", "No font in show/space",
                                                               "No font in move/show", "No font in move/set/show"}));
    EXPECT_EQ(page.gfx->state()->extension().textShowCount, 4);
}

TEST(XPDFGfxText, HiddenTextCountsButDoesNotMove)
{
    const std::string catalog = "/OCProperties << /OCGs [4 0 R] /D << /OFF [4 0 R] >> >>";
    std::vector<std::string> objects = fontObjects();
    objects.push_back("<< /Type /OCG /Name (Hidden) >>");
    PageRun page("BT /F1 10 Tf /OC /MC0 BDC (AB) Tj [(A)] TJ EMC ET",
                 "<< /Font << /F1 1 0 R >> /Properties << /MC0 4 0 R >> >>", objects, catalog);
    page.run();
    EXPECT_EQ(page.scanner.kinds(), std::vector<std::string>{"font"});
    EXPECT_DOUBLE_EQ(page.state()->getLineX(), 0);
    EXPECT_EQ(page.gfx->state()->extension().textShowCount, 2);
}

TEST(XPDFGfxText, NonEmbeddedSubsetNameGetsStandardWidths)
{
    PageRun page("BT /F1 10 Tf (A) Tj ET", "<< /Font << /F1 1 0 R >> >>",
                 {"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial,Bold /Encoding /WinAnsiEncoding >>"});
    page.run();
    ASSERT_EQ(page.scanner.kinds(), (std::vector<std::string>{"font", "text"}));
    EXPECT_EQ(page.scanner.events[0].fontName, "ABCDEF+Arial,Bold");
    // Helvetica-Bold's A.
    EXPECT_DOUBLE_EQ(page.scanner.events[1].dx, 0.722);
}

TEST(XPDFGfxText, VerticalAdvanceGoesIntoTheLineXAndCompositeCodesGetNoWordSpacing)
{
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-V /DescendantFonts [2 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) /Ordering "
        "(Identity) /Supplement 0 >> /DW 1000 >>",
    };
    PageRun page("BT /F1 10 Tf 1 Tc 3 Tw <00200020> Tj ET", "<< /Font << /F1 1 0 R >> >>", objects);
    page.run();
    ASSERT_EQ(page.scanner.kinds(), (std::vector<std::string>{"font", "text", "text"}));
    EXPECT_DOUBLE_EQ(page.scanner.events[1].dx, 0);
    EXPECT_DOUBLE_EQ(page.scanner.events[1].dy, -1);
    // Each code: dy × size + Tc = -9, and no word spacing for a two-byte code.
    EXPECT_EQ(lineXs(page), (std::vector<double>{0, -9}));
    EXPECT_DOUBLE_EQ(page.state()->getLineX(), -18);
}

TEST(XPDFGfxText, HugeFontSizeIsReportedAsTheLargestFloat)
{
    PageRun page("/F1 1000000000000000000000000000000000000000000000 Tf", "<< /Font << /F1 1 0 R >> >>",
                 {widthsFont()});
    page.run();
    ASSERT_EQ(page.scanner.kinds(), std::vector<std::string>{"font"});
    EXPECT_EQ(page.scanner.events[0].size, std::numeric_limits<float>::max());
}

TEST(XPDFGfxText, PatternFilledText)
{
    // A shading pattern: the glyphs in a non-filling render mode, then the
    // shading clipped to a box around the current point.
    PageRun shading("BT /F1 10 Tf /Pattern cs /P2 scn 20 30 Td (A) Tj ET 20 30 m", kFontResources, fontObjects());
    shading.run();
    ASSERT_EQ(shading.scanner.kinds(), (std::vector<std::string>{"font", "text", "shading"}));
    EXPECT_EQ(shading.scanner.events[1].render, 7);
    const xpdftest::ScanEvent& fill = shading.scanner.events[2];
    EXPECT_EQ(fill.key, "");
    EXPECT_EQ(std::vector<double>(fill.clip, fill.clip + 4), (std::vector<double>{0, 0, 20, 20}));
    EXPECT_EQ(shading.state()->getRender(), 0);
    EXPECT_DOUBLE_EQ(shading.state()->getLineX(), 5);

    PageRun stroked("BT /F1 10 Tf /Pattern cs /P2 scn 6 Tr (A) Tj ET", kFontResources, fontObjects());
    stroked.run();
    ASSERT_EQ(stroked.scanner.kinds(), (std::vector<std::string>{"font", "text", "shading"}));
    EXPECT_EQ(stroked.scanner.events[1].render, 5);
    EXPECT_EQ(stroked.state()->getRender(), 6);

    PageRun tiling("BT /F1 10 Tf /Pattern cs /P1 scn (A) Tj ET", kFontResources, fontObjects());
    tiling.run();
    EXPECT_EQ(tiling.scanner.kinds(), (std::vector<std::string>{"font", "text"}));
}

// A Type 3 font (object 1) whose code 65 is named "A", code 32 "space" and
// code 1 a name that gives no text (the core takes the code, a control
// character); the glyph procedures fill a 400 x 700 box, and the procedure
// of 1 shows that glyph again.
std::vector<std::string> type3Objects()
{
    std::string widths = "500";
    for (int code = 2; code < 65; ++code) widths += " 0";
    return {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0]"
            " /CharProcs << /A 2 0 R /blot 3 0 R /space 2 0 R >> /Encoding << /Differences [1 /blot 32 /space 65 /A] >>"
            " /FirstChar 1 /LastChar 65 /Widths [" + widths + " 500] /Resources << /Font << /T 1 0 R >> >> >>",
            xpdftest::streamBody("", "500 0 0 0 400 700 d1 0 0 400 700 re f"),
            xpdftest::streamBody("", "500 0 0 0 400 700 d1 0 0 400 700 re f BT /T 1 Tf (\\001) Tj ET")};
}

// A long string asks the scanner once which line positions it keeps glyphs
// at; glyphs outside them (past a thousandth of the position) are not
// reported, yet they move the line as before, and a Type 3 glyph without
// text is still drawn.  A short string does not ask.
TEST(XPDFGfxText, GlyphsOutsideTheKeptLineAreNotReported)
{
    const std::string forty = "(" + std::string(40, 'A') + ") Tj";  // 5 units each at size 10
    struct Case {
        const char* name;
        std::string shown;
        bool keeps;
        double from, to;
        int first, last;  // the glyphs reported, by index
        double end;
    };
    const Case cases[] = {
        {"no bound", forty, false, 0, 0, 0, 39, 200},
        {"from 50 to 75", forty, true, 50, 75, 10, 15, 200},
        // 100 lies within a thousandth of itself past 99.95; 105 does not.
        {"room for rounding", forty, true, -1e9, 99.95, 0, 20, 200},
        {"none kept", forty, true, 1, 0, 0, -1, 200},
        {"a short string", "(AAAA) Tj", true, 1, 0, 0, 3, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun page("BT /F1 10 Tf " + c.shown + " ET", kFontResources, fontObjects());
        page.scanner.keepsLine = c.keeps;
        page.scanner.keptFrom = c.from;
        page.scanner.keptTo = c.to;
        page.run();
        std::vector<double> expected;
        for (int i = c.first; i <= c.last; ++i) expected.push_back(5.0 * i);
        EXPECT_EQ(lineXs(page), expected);
        EXPECT_DOUBLE_EQ(page.state()->getLineX(), c.end);
        EXPECT_EQ(page.scanner.keptLineAsked, c.shown.size() > 40 ? 1 : 0);
    }
    // A Type 3 glyph without text is drawn by its procedure even where the
    // scanner keeps no glyph (each procedure shows a short string of its
    // own, which is reported).
    std::string codes;
    for (int i = 0; i < 40; ++i) codes += "\\001";
    PageRun page("BT /T 10 Tf (" + codes + ") Tj ET", "<< /Font << /T 1 0 R >> >>", type3Objects());
    page.scanner.keepsLine = true;
    page.scanner.keptFrom = 1;
    page.scanner.keptTo = 0;
    page.run();
    int paths = 0, texts = 0;
    for (const xpdftest::ScanEvent& e : page.scanner.events) {
        paths += e.kind == "path" ? 1 : 0;
        texts += e.kind == "text" ? 1 : 0;
    }
    EXPECT_EQ(paths, 40);
    EXPECT_EQ(texts, 40);
}

// A string the scanner takes whole reports none of its glyphs yet moves
// the line past them; it is asked about once, before any glyph and before
// the kept line, and ended once.  Type 3 and pattern-filled strings are
// never asked (their glyphs draw, or a pattern fills a box around them).
TEST(XPDFGfxText, AStringTakenWholeReportsNoGlyphButMovesTheLine)
{
    const std::string forty(40, 'A');
    struct Case {
        const char* name;
        std::string content;
        bool takes;
        std::vector<std::string> asked;
        int texts;
        double end;
    };
    const Case cases[] = {
        {"glyph by glyph", "1 Tc (AB) Tj", false, {"AB"}, 2, 13},
        {"taken whole", "1 Tc (AB) Tj", true, {"AB"}, 0, 13},
        {"word spacing", "2 Tw (A B) Tj", true, {"A B"}, 0, 13},
        {"each string of an array", "[(A) -500 (B)] TJ", true, {"A", "B"}, 0, 16},
        {"a long string asks for no kept line", "(" + forty + ") Tj", true, {forty}, 0, 200},
        {"a pattern fill", "/Pattern cs /P1 scn (AB) Tj", true, {}, 2, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun page("BT /F1 10 Tf " + c.content + " ET", kFontResources, fontObjects());
        page.scanner.takesWholeStrings = c.takes;
        page.scanner.keepsLine = true;
        page.scanner.keptFrom = -1e9;
        page.scanner.keptTo = 1e9;
        page.run();
        int texts = 0;
        for (const xpdftest::ScanEvent& e : page.scanner.events) texts += e.kind == "text" ? 1 : 0;
        EXPECT_EQ(page.scanner.stringsAsked, c.asked);
        EXPECT_EQ(page.scanner.stringsEnded, static_cast<int>(c.asked.size()));
        EXPECT_EQ(texts, c.texts);
        EXPECT_DOUBLE_EQ(page.state()->getLineX(), c.end);
        EXPECT_EQ(page.scanner.keptLineAsked, c.takes || c.content.size() < 40 ? 0 : 1);
    }
    PageRun page("BT /T 10 Tf (\\001A) Tj ET", "<< /Font << /T 1 0 R >> >>", type3Objects());
    page.scanner.takesWholeStrings = true;
    page.run();
    EXPECT_TRUE(page.scanner.stringsAsked.empty());
    EXPECT_EQ(page.scanner.stringsEnded, 0);
    EXPECT_EQ(page.scanner.kinds(), (std::vector<std::string>{"font", "text", "path", "font", "text", "text"}));
}

TEST(XPDFGfxText, Type3GlyphsWithoutTextAreDrawnByTheirProcedures)
{
    struct Case {
        const char* content;
        std::vector<std::string> kinds;
        bool keepsText = true;  // the scanner's answer
    };
    const Case cases[] = {
        // A glyph with text is reported as text only.
        {"BT /T 10 Tf (A) Tj ET", {"font", "text"}},
        // One without is drawn where it stands; the glyph its procedure
        // shows is not drawn again.
        {"BT /T 10 Tf (\\001) Tj ET", {"font", "text", "path", "font", "text"}},
        // Invisible text draws nothing.
        {"BT /T 10 Tf 3 Tr (\\001) Tj ET", {"font", "text"}},
        // A glyph whose text the scanner drops is drawn, and so is one
        // whose text is a blank, which would show nothing of it.
        {"BT /T 10 Tf (A) Tj ET", {"font", "text", "path"}, false},
        {"BT /T 10 Tf ( ) Tj ET", {"font", "text", "path"}},
        {"BT /T 10 Tf 3 Tr (A) Tj ET", {"font", "text"}, false},
    };
    for (const Case& c : cases) {
        PageRun page(c.content, "<< /Font << /T 1 0 R >> >>", type3Objects());
        page.scanner.keepsText = c.keepsText;
        page.run();
        EXPECT_EQ(page.scanner.kinds(), c.kinds) << c.content;
    }
    // An ornament of a bitmap font, named only by its code ("x4A") and six
    // ems wide, is no letter "J": it has no text and is drawn.
    const std::vector<std::string> ornament = {
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 6000 3000] /FontMatrix [0.001 0 0 0.001 0 0]"
        " /CharProcs << /x4A 2 0 R >> /Encoding << /Differences [74 /x4A] >> /FirstChar 74 /LastChar 74"
        " /Widths [6000] >>",
        xpdftest::streamBody("", "6000 0 0 0 6000 3000 d1 0 0 6000 3000 re f")};
    PageRun drawn("BT /O 10 Tf (J) Tj ET", "<< /Font << /O 1 0 R >> >>", ornament);
    drawn.run();
    EXPECT_EQ(drawn.scanner.kinds(), (std::vector<std::string>{"font", "text", "path"}));

    // The box lands at the glyph's place: after an "A" of 5 units, at
    // 20 + 5 along x, 10 units to the glyph space's 1000.
    PageRun page("2 0 0 2 0 0 cm BT /T 10 Tf 20 30 Td (A\\001) Tj ET", "<< /Font << /T 1 0 R >> >>", type3Objects());
    page.run();
    const xpdftest::ScanEvent* path = nullptr;
    for (const xpdftest::ScanEvent& e : page.scanner.events)
        if (e.kind == "path" && !path) path = &e;
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->fill);
    const double expected[6] = {0.02, 0, 0, 0.02, 50, 60};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(path->ctm[i], expected[i], 1e-9) << i;
    // The glyph's procedure leaves the text state as it was.
    EXPECT_DOUBLE_EQ(page.state()->getLineX(), 10);
    EXPECT_EQ(page.gfx->formDepth(), 0);
}

}  // namespace
