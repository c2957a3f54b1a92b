// Text showing: glyph events, advances, TJ adjustments, counters and text
// filled with a pattern.
#include "XPDFGfxTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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
    // A shading pattern: the glyphs in the gradient's middle colour, in the
    // page's render mode, and no shading (it was cut to a box around the
    // text that no saved clip kept, and covered the page).
    PageRun shading("BT /F1 10 Tf /Pattern cs /P2 scn 20 30 Td (A) Tj ET 20 30 m", kFontResources, fontObjects());
    shading.run();
    ASSERT_EQ(shading.scanner.kinds(), (std::vector<std::string>{"font", "text"}));
    const xpdftest::ScanEvent& glyph = shading.scanner.events[1];
    EXPECT_EQ(glyph.render, 0);
    EXPECT_EQ(glyph.fillSpaceMode, csDeviceRGB);
    EXPECT_EQ(std::vector<int>(glyph.fillRGB, glyph.fillRGB + 3), (std::vector<int>{32768, 0, 32768}));
    EXPECT_EQ(shading.state()->getRender(), 0);
    EXPECT_EQ(shading.state()->getFillColorSpace()->getMode(), csPattern);
    EXPECT_DOUBLE_EQ(shading.state()->getLineX(), 5);

    PageRun stroked("BT /F1 10 Tf /Pattern cs /P2 scn 6 Tr (A) Tj ET", kFontResources, fontObjects());
    stroked.run();
    ASSERT_EQ(stroked.scanner.kinds(), (std::vector<std::string>{"font", "text"}));
    EXPECT_EQ(stroked.scanner.events[1].render, 6);
    EXPECT_EQ(stroked.scanner.events[1].fillRGB[0], 32768);
    EXPECT_EQ(stroked.state()->getRender(), 6);

    // A tiling pattern: the glyphs in a non-filling render mode.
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
    // Glyphs of bitmap fonts named only by their codes, each drawn and
    // with no text: an ornament six ems wide is no letter "J", and the
    // drop ornament whose code passes through as DEL shows nothing as text.
    struct Ornament {
        const char* name;
        int code, width;
        const char* shown;
    };
    const Ornament ornaments[] = {{"x4A", 74, 6000, "(J)"}, {"char7f", 127, 1000, "(\\177)"}};
    for (const Ornament& o : ornaments) {
        const std::string width = std::to_string(o.width), code = std::to_string(o.code);
        const std::vector<std::string> font = {
            "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 " + width + " 3000] /FontMatrix [0.001 0 0 0.001 0 0]"
            " /CharProcs << /" + o.name + " 2 0 R >> /Encoding << /Differences [" + code + " /" + o.name +
            "] >> /FirstChar " + code + " /LastChar " + code + " /Widths [" + width + "] >>",
            xpdftest::streamBody("", width + " 0 0 0 " + width + " 3000 d1 0 0 " + width + " 3000 re f")};
        PageRun drawn(std::string("BT /O 10 Tf ") + o.shown + " Tj ET", "<< /Font << /O 1 0 R >> >>", font);
        drawn.run();
        EXPECT_EQ(drawn.scanner.kinds(), (std::vector<std::string>{"font", "text", "path"})) << o.name;
    }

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

namespace {

std::string fileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A ToUnicode map giving code <41> (and CID 36) no character: the glyphs of
// a display font whose text was not written.
std::string noTextMap(int bytes)
{
    const std::string range = bytes == 1 ? "<00> <FF>" : "<0000> <FFFF>";
    const std::string code = bytes == 1 ? "<41>" : "<0024>";
    return xpdftest::streamBody("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                    "/CMapName /NoText def /CMapType 2 def\n1 begincodespacerange " +
                                        range + " endcodespacerange\n1 beginbfchar " + code +
                                        " <0000> endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end");
}

const char kDescriptor[] = "<< /Type /FontDescriptor /FontName /ABCDEF+Display /Flags 32 /FontBBox [-200 -300 1200 1000]"
                           " /ItalicAngle 0 /Ascent 900 /Descent -250 /CapHeight 700 /StemV 80 /";

}  // namespace

// A glyph of an embedded outline font that carries no text is filled as the
// page fills it: in the text's colour, where the glyph stands, for every
// kind of program and the ways its glyphs are found (code map, glyph name,
// CID).  "A" at size 10 at (20, 30): its outline lies on the base line and
// rises some 7 units, within the 10 units of its em.
TEST(XPDFGfxText, GlyphsWithoutTextAreFilledByTheirOutlines)
{
    const std::string dejaVu = fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const std::string nimbusType1 = fileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
    const std::string nimbusOpenType = fileBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    ASSERT_FALSE(dejaVu.empty() || nimbusType1.empty() || nimbusOpenType.empty())
        << "fonts-dejavu-core and fonts-urw-base35 are needed";
    const std::string simple = "/FirstChar 65 /LastChar 66 /Widths [667 667] /FontDescriptor 2 0 R /ToUnicode 4 0 R";
    struct Program {
        const char* what;
        std::vector<std::string> objects;
        std::string shown;  // the codes of "A"
    };
    const Program programs[] = {
        {"TrueType by its code map",
         {"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Display " + simple + " >>",
          std::string(kDescriptor) + "FontFile2 3 0 R >>", xpdftest::streamBody("", dejaVu), noTextMap(1)},
         "(A)"},
        {"CID TrueType by CID",
         {"<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Display /Encoding /Identity-H"
          " /DescendantFonts [5 0 R] /ToUnicode 4 0 R >>",
          std::string(kDescriptor) + "FontFile2 3 0 R >>", xpdftest::streamBody("", dejaVu), noTextMap(2),
          "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Display /CIDToGIDMap /Identity"
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 667"
          " /FontDescriptor 2 0 R >>"},
         "<0024>"},
        {"Type 1 by glyph name",
         {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Display " + simple + " >>",
          std::string(kDescriptor) + "FontFile 3 0 R >>", xpdftest::streamBody("", nimbusType1), noTextMap(1)},
         "(A)"},
        {"OpenType CFF by glyph name",
         {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Display " + simple + " >>",
          std::string(kDescriptor) + "FontFile3 3 0 R >>", xpdftest::streamBody("/Subtype /OpenType", nimbusOpenType),
          noTextMap(1)},
         "(A)"},
    };
    struct Shown {
        const char* what;
        std::string operators;  // before the string, after the font is set
        int paths;
        bool stroke, fill;
    };
    const Shown shown[] = {
        {"filled", "1 0 0 rg", 1, false, true},
        {"stroked", "1 Tr", 1, true, false},
        {"filled and stroked", "2 Tr", 1, true, true},
        {"invisible", "3 Tr", 0, false, false},
        {"clip only", "7 Tr", 0, false, false},
    };
    for (const Program& p : programs) {
        for (const Shown& c : shown) {
            SCOPED_TRACE(std::string(p.what) + ", " + c.what);
            PageRun page("BT /D 10 Tf 20 30 Td " + c.operators + " " + p.shown + " Tj ET", "<< /Font << /D 1 0 R >> >>",
                         p.objects);
            page.run();
            std::vector<const xpdftest::ScanEvent*> paths;
            for (const xpdftest::ScanEvent& e : page.scanner.events)
                if (e.kind == "path") paths.push_back(&e);
            ASSERT_EQ(static_cast<int>(paths.size()), c.paths);
            if (paths.empty()) continue;
            const xpdftest::ScanEvent& path = *paths[0];
            EXPECT_EQ(path.stroke, c.stroke);
            EXPECT_EQ(path.fill, c.fill);
            EXPECT_FALSE(path.eoFill);
            EXPECT_GE(path.subpaths, 2);  // the letter and its counter
            EXPECT_NEAR(path.pathBox[1], 30, 0.2);
            EXPECT_GT(path.pathBox[3], 36.5);
            EXPECT_LT(path.pathBox[3], 38);
            EXPECT_GE(path.pathBox[0], 19.5);
            EXPECT_LE(path.pathBox[2], 27);
            EXPECT_GT(path.pathBox[2] - path.pathBox[0], 5);
            EXPECT_EQ(path.fillRGB[0], c.operators == "1 0 0 rg" ? 65536 : 0);  // the text's colour
            // The text state is left as the glyph left it.
            EXPECT_NEAR(page.state()->getLineX(), 6.67, 1e-9);
            EXPECT_FALSE(page.state()->isPath());
        }
    }

    // A glyph with text is text only, whatever it draws; so is one the
    // scanner took whole.  A code that names no glyph draws nothing.
    const Program& trueType = programs[0];
    struct Other {
        const char* what;
        std::string content;
        bool takesWhole;
        std::vector<std::string> kinds;
    };
    const Other others[] = {
        {"a glyph with text", "(B)", false, {"font", "text"}},
        {"taken whole", "(A)", true, {"font"}},
        {"no glyph", "(\\001)", false, {"font", "text"}},
        {"text, then none", "(BA)", false, {"font", "text", "text", "path"}},
    };
    for (const Other& c : others) {
        SCOPED_TRACE(c.what);
        PageRun page("BT /D 10 Tf 20 30 Td " + c.content + " Tj ET", "<< /Font << /D 1 0 R >> >>", trueType.objects);
        page.scanner.takesWholeStrings = c.takesWhole;
        page.run();
        EXPECT_EQ(page.scanner.kinds(), c.kinds);
    }
}

// An icon font maps its glyphs to private-use codes (the info sign at
// U+F05A), which no reader's face draws: written as text they stood as
// empty boxes. Such a glyph keeps no text and is filled by its outline
// where the page shows it; a glyph of real text stays text, and so does a
// private-use code without a program to draw it or not shown.
TEST(XPDFGfxText, PrivateUseGlyphsAreDrawnByTheirOutlines)
{
    const std::string dejaVu = fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(dejaVu.empty()) << "fonts-dejavu-core is needed";
    const std::string map = xpdftest::streamBody(
        "", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n/CMapName /Icons def /CMapType 2 def\n"
            "1 begincodespacerange <00> <FF> endcodespacerange\n2 beginbfchar <41> <f05a> <42> <0042> endbfchar\n"
            "endcmap CMapName currentdict /CMap defineresource pop end end");
    const std::string font = "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Icons /FirstChar 65 /LastChar 66"
                             " /Widths [667 667] /FontDescriptor 2 0 R /ToUnicode 4 0 R >>";
    const std::vector<std::string> embedded = {font, std::string(kDescriptor) + "FontFile2 3 0 R >>",
                                               xpdftest::streamBody("", dejaVu), map};
    const std::vector<std::string> notEmbedded = {
        font, "<< /Type /FontDescriptor /FontName /ABCDEF+Icons /Flags 32 /FontBBox [-200 -300 1200 1000]"
              " /ItalicAngle 0 /Ascent 900 /Descent -250 /CapHeight 700 /StemV 80 >>",
        "null", map};
    const struct {
        const char* what;
        const std::vector<std::string>* objects;
        std::string content;
        std::vector<std::string> kinds;
        std::vector<unsigned int> firstText;
    } cases[] = {
        {"an icon", &embedded, "(A) Tj", {"font", "text", "path"}, {}},
        {"a letter", &embedded, "(B) Tj", {"font", "text"}, {'B'}},
        {"an icon without a program", &notEmbedded, "(A) Tj", {"font", "text"}, {0xF05A}},
        {"an icon not shown", &embedded, "3 Tr (A) Tj", {"font", "text"}, {0xF05A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageRun page("BT /D 10 Tf 20 30 Td " + c.content + " ET", "<< /Font << /D 1 0 R >> >>", *c.objects);
        page.run();
        EXPECT_EQ(page.scanner.kinds(), c.kinds);
        for (const xpdftest::ScanEvent& e : page.scanner.events) {
            if (e.kind == "text") {
                EXPECT_EQ(e.text, c.firstText);
            }
        }
    }
}

// `program`, a TrueType program, as a font made for the symbol code page
// gives itself out: its OS/2 table's first and last character indexes set
// to U+F020 and U+F0FF.
std::string madeForSymbolCodes(std::string program)
{
    const auto u16 = [&program](size_t at) {
        return (unsigned(static_cast<unsigned char>(program[at])) << 8) | static_cast<unsigned char>(program[at + 1]);
    };
    const unsigned tables = u16(4);
    for (unsigned i = 0; i < tables; ++i) {
        const size_t entry = 12 + size_t(i) * 16;
        if (program.compare(entry, 4, "OS/2") != 0) continue;
        const size_t table = (size_t(u16(entry + 8)) << 16) | u16(entry + 10);
        const char indexes[] = {'\xF0', '\x20', '\xF0', '\xFF'};
        program.replace(table + 64, 4, indexes, 4);
    }
    return program;
}

namespace {

// Shows `content` in font D of `objects` (as for output without drawings
// when `plainText`) and expects the glyph either drawn by a filled outline
// and given no text, or kept as `text` with nothing drawn. Returns the
// outlines drawn.
std::vector<xpdftest::ScanEvent> expectOutlineOrText(const std::string& content,
                                                     const std::vector<std::string>& objects, bool plainText,
                                                     bool drawn, const std::vector<unsigned int>& text)
{
    PageRun page("BT /D 10 Tf 20 30 Td " + content + " ET", "<< /Font << /D 1 0 R >> >>", objects);
    page.scanner.drawsPictures = !plainText;
    page.run();
    const std::vector<std::string> kinds =
        drawn ? std::vector<std::string>{"font", "text", "path"} : std::vector<std::string>{"font", "text"};
    EXPECT_EQ(page.scanner.kinds(), kinds);
    std::vector<xpdftest::ScanEvent> outlines;
    for (const xpdftest::ScanEvent& e : page.scanner.events) {
        if (e.kind == "text") {
            EXPECT_EQ(e.text, drawn ? std::vector<unsigned int>{} : text);
        }
        if (e.kind == "path") {
            EXPECT_TRUE(e.fill && !e.stroke);
            outlines.push_back(e);
        }
    }
    return outlines;
}

}  // namespace

// A legacy font for a script, made for the symbol code page, draws its
// letters at Latin codes, and a map made from its codes reads them as those
// Latin characters: a Hebrew letter came out as "w" in the reader's face.
// Such a glyph keeps no text and is drawn by its outline; output without
// drawings keeps what the map says. Text of a font that says its codes are
// text stays as it was: a map to the script's own characters, a program
// made for Unicode, a nonsymbolic descriptor, a symbol face readers have by
// name, and a blank; so does a glyph the page does not show.
TEST(XPDFGfxText, LegacyCodesAreDrawnByTheirOutlines)
{
    const std::string dejaVu = fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(dejaVu.empty()) << "fonts-dejavu-core is needed";
    const std::string legacy = madeForSymbolCodes(dejaVu);
    ASSERT_NE(legacy, dejaVu);
    const auto map = [](const char* bytes, const char* code, const char* text) {
        return xpdftest::streamBody(
            "", std::string("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n/CMapName /Legacy def"
                            " /CMapType 2 def\n1 begincodespacerange ") +
                    bytes + " endcodespacerange\n1 beginbfchar " + code + " " + text +
                    " endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end");
    };
    // A CID TrueType font as a word processor's export embeds it: the code
    // is the glyph's number, the map gives `text` for it.
    const auto cidFont = [&map](const std::string& name, int flags, const std::string& program, const char* text) {
        const std::string descriptor = "<< /Type /FontDescriptor /FontName /" + name + " /Flags " +
                                       std::to_string(flags) +
                                       " /FontBBox [-200 -400 1300 1100] /ItalicAngle 0 /Ascent 1064 /Descent -403"
                                       " /CapHeight 250 /StemV 80 /FontFile2 3 0 R >>";
        return std::vector<std::string>{
            "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                " /Encoding /Identity-H /DescendantFonts [5 0 R] /ToUnicode 4 0 R >>",
            descriptor, xpdftest::streamBody("", program), map("<0000> <FFFF>", "<0024>", text),
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                " /CIDToGIDMap /Identity /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                " /DW 667 /FontDescriptor 2 0 R >>"};
    };
    const std::vector<std::string> simple = {
        "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Legacy /FirstChar 65 /LastChar 65 /Widths [667]"
        " /FontDescriptor 2 0 R /ToUnicode 4 0 R >>",
        "<< /Type /FontDescriptor /FontName /ABCDEF+Legacy /Flags 4 /FontBBox [-200 -400 1300 1100] /ItalicAngle 0"
        " /Ascent 1064 /Descent -403 /CapHeight 250 /StemV 80 /FontFile2 3 0 R >>",
        xpdftest::streamBody("", legacy), map("<00> <FF>", "<41>", "<00b0>")};
    const std::vector<std::string> letter = cidFont("ABCDEF+Legacy", 4, legacy, "<0077>");
    const struct {
        const char* what;
        std::vector<std::string> objects;
        std::string content;
        unsigned int text;  // the map's text for the glyph
        bool drawn;
        bool plainText = false;
    } cases[] = {
        {"a letter at a Latin code", letter, "<0024> Tj", 'w', true},
        {"a mark at a code of the Mac's", cidFont("ABCDEF+Legacy", 4, legacy, "<2264>"), "<0024> Tj", 0x2264, true},
        {"a simple font's code", simple, "(A) Tj", 0xB0, true},
        {"plain-text output", letter, "<0024> Tj", 'w', false, true},
        {"a map to the script's letter", cidFont("ABCDEF+Legacy", 4, legacy, "<05d0>"), "<0024> Tj", 0x5D0, false},
        {"a program made for Unicode", cidFont("ABCDEF+Legacy", 4, dejaVu, "<0077>"), "<0024> Tj", 'w', false},
        {"a nonsymbolic descriptor", cidFont("ABCDEF+Legacy", 32, legacy, "<0077>"), "<0024> Tj", 'w', false},
        {"a symbol face by name", cidFont("ABCDEF+Wingdings-Regular", 4, legacy, "<004a>"), "<0024> Tj", 'J',
         false},
        {"a blank", cidFont("ABCDEF+Legacy", 4, legacy, "<0020>"), "<0024> Tj", ' ', false},
        {"not shown", letter, "3 Tr <0024> Tj", 'w', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectOutlineOrText(c.content, c.objects, c.plainText, c.drawn, {c.text});
    }
}

// Programs a damaged or hostile file may hold draw nothing and break
// nothing: none at all, one FreeType cannot open, a TrueType program cut
// short.
TEST(XPDFGfxText, GlyphsWithoutTextOfUnreadableProgramsDrawNothing)
{
    const std::string dejaVu = fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(dejaVu.empty());
    const std::string font = "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Display"
                             " /FirstChar 65 /LastChar 66 /Widths [667 667] /FontDescriptor 2 0 R /ToUnicode 4 0 R >>";
    const std::string programs[] = {std::string(64, 'x'), dejaVu.substr(0, dejaVu.size() / 4), std::string()};
    for (const std::string& program : programs) {
        PageRun page("BT /D 10 Tf 20 30 Td (AAA) Tj ET", "<< /Font << /D 1 0 R >> >>",
                     {font, std::string(kDescriptor) + "FontFile2 3 0 R >>", xpdftest::streamBody("", program),
                      noTextMap(1)});
        page.run();
        for (const xpdftest::ScanEvent& e : page.scanner.events) {
            EXPECT_NE(e.kind, "path") << program.size();
        }
        EXPECT_NEAR(page.state()->getLineX(), 20.01, 1e-9);
    }
}

namespace {

// Type 1 encryption (eexec and charstrings): each byte is mixed into the key.
std::string type1Encrypt(const std::string& plain, unsigned short key)
{
    std::string out;
    for (unsigned char c : plain) {
        const unsigned char cipher = static_cast<unsigned char>(c ^ (key >> 8));
        key = static_cast<unsigned short>((cipher + key) * 52845u + 22719u);
        out.push_back(static_cast<char>(cipher));
    }
    return out;
}

// A charstring number.
std::string type1Number(int v)
{
    if (v >= -107 && v <= 107) return std::string(1, static_cast<char>(v + 139));
    if (v < -1131 || v > 1131) {
        const unsigned u = static_cast<unsigned>(v);
        return {'\xff', static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                static_cast<char>(u)};
    }
    const int w = (v > 0 ? v : -v) - 108;
    return {static_cast<char>((v > 0 ? 247 : 251) + (w >> 8)), static_cast<char>(w & 0xFF)};
}

// A Type 1 program of one font unit per thousandth of an em whose glyphs
// `summationtext` and `summationdisplay` (or the names given) are boxes
// hanging from the base line as TeX's are, one em and 1.4 ems deep (or the
// depths given), and so are `parenleftbig` and `parenleftBig`, 1.2 and 1.8
// ems deep.
std::string tallGlyphsType1(const char* small = "summationtext", int smallDepth = 1000,
                            const char* large = "summationdisplay", int largeDepth = 1400)
{
    const auto glyph = [](int depth) {
        std::string s = type1Number(0) + type1Number(1000) + "\x0d";  // hsbw
        if (depth > 0) {
            s += type1Number(100) + type1Number(-depth) + "\x15";  // rmoveto
            s += type1Number(800) + type1Number(0) + "\x05";       // rlineto
            s += type1Number(0) + type1Number(depth) + "\x05";
            s += type1Number(-800) + type1Number(0) + "\x05";
            s += "\x09";  // closepath
        }
        s += "\x0e";  // endchar
        return type1Encrypt(std::string(4, '\0') + s, 4330);
    };
    const auto entry = [&glyph](const char* name, int depth) {
        const std::string bytes = glyph(depth);
        return std::string("/") + name + " " + std::to_string(bytes.size()) + " RD " + bytes + " ND\n";
    };
    const std::string clear =
        "%!PS-AdobeFont-1.0: TallTest 001.000\n12 dict begin\n/FontName /TallTest def\n/PaintType 0 def\n"
        "/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 -1400 1000 100} readonly def\n"
        "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for\ndup 80 /" + std::string(small) +
        " put\ndup 88 /" + large +
        " put\ndup 97 /parenleftbig put\ndup 98 /parenleftBig put\nreadonly def\ncurrentdict end\ncurrentfile eexec\n";
    const std::string secret =
        "dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n"
        "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n/BlueValues [] def\n"
        "/MinFeature {16 16} def\n/password 5839 def\n2 index /CharStrings 5 dict dup begin\n" +
        entry(".notdef", 0) + entry(small, smallDepth) + entry(large, largeDepth) +
        entry("parenleftbig", 1200) + entry("parenleftBig", 1800) +
        "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n";
    return clear + type1Encrypt(std::string(4, '\0') + secret, 55665) + "\n" + std::string(64, '0') + "\ncleartomark\n";
}

}  // namespace

// A sign font embedded without a map names its icons by words ("Info" at
// the code of "i"), and the core reads each as its code's letter: the
// DOCX showed "i" in the reader's face. Such a glyph keeps no text and is
// drawn by its outline, marked as one standing alone; output without
// drawings keeps the letter, as does a glyph not shown and one a map gives
// a character.
TEST(XPDFGfxText, IconsNamedByWordsAreDrawnByTheirOutlines)
{
    const auto signs = [](const char* extra) {
        return std::vector<std::string>{
            std::string("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Signs /FirstChar 80 /LastChar 88"
                        " /Widths [1000 0 0 0 0 0 0 0 1000] /FontDescriptor 2 0 R") + extra + " >>",
            "<< /Type /FontDescriptor /FontName /ABCDEF+Signs /Flags 4 /FontBBox [0 -1400 1000 100] /ItalicAngle 0"
            " /Ascent 900 /Descent -250 /CapHeight 700 /StemV 80 /FontFile 3 0 R >>",
            xpdftest::streamBody("", tallGlyphsType1("Info", 1000, "Stopsign", 1000)),
            xpdftest::streamBody("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                     "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                     "1 beginbfchar <50> <2139> endbfchar\n"
                                     "endcmap CMapName currentdict /CMap defineresource pop end end")};
    };
    const struct {
        const char* what;
        std::vector<std::string> objects;
        std::string content;
        bool drawn;
        std::vector<unsigned int> text;  // when not drawn
        bool plainText = false;
    } cases[] = {
        {"an icon", signs(""), "(P) Tj", true, {}},
        {"plain-text output", signs(""), "(P) Tj", false, {'P'}, true},
        {"not shown", signs(""), "3 Tr (P) Tj", false, {'P'}},
        {"a map's character", signs(" /ToUnicode 4 0 R"), "(P) Tj", false, {0x2139}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const xpdftest::ScanEvent& outline : expectOutlineOrText(c.content, c.objects, c.plainText, c.drawn, c.text))
            EXPECT_TRUE(outline.textlessOutline);  // a glyph standing alone
    }
}

// TeX's display sum hangs 1.4 ems from its base line: read as a sum sign,
// it was written at the font's size, small and a line above its formula.
// A sized glyph drawn markedly taller than its character has no text and
// is drawn by its outline; a text sum (an em) stays text, and so does one
// that is not drawn.
TEST(XPDFGfxText, SizedGlyphsDrawnTallAreDrawnByTheirOutlines)
{
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMEX10 /FirstChar 80 /LastChar 88"
        " /Widths [1000 0 0 0 0 0 0 0 1000] /FontDescriptor 2 0 R"
        " /Encoding << /Differences [80 /summationtext 88 /summationdisplay] >> >>",
        std::string(kDescriptor) + "FontFile 3 0 R >>", xpdftest::streamBody("", tallGlyphsType1())};
    // A circle font's disc an em across (a form's corner mark) is drawn as
    // the page draws it, where a disc character at the font's size stood
    // half as wide; one half an em across reads as that character.
    const std::vector<std::string> discs = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+LCIRCLE10 /FirstChar 112 /LastChar 121"
        " /Widths [500 0 0 0 0 0 0 0 0 1000] /FontDescriptor 2 0 R"
        " /Encoding << /Differences [112 /a112 121 /a121] >> >>",
        std::string(kDescriptor) + "FontFile 3 0 R >>",
        xpdftest::streamBody("", tallGlyphsType1("a112", 500, "a121", 1000))};
    struct Case {
        const char* what;
        const std::vector<std::string>& fonts;
        std::string content;
        std::vector<std::string> kinds;
        std::vector<unsigned int> text;
        double bottom;  // of the outline drawn
        double end = 10;  // the line position after the glyph
    };
    const Case cases[] = {
        {"display sum", objects, "(X)", {"font", "text", "path"}, {}, 16},  // 1.4 ems below the base line at 30
        {"text sum", objects, "(P)", {"font", "text"}, {0x2211}, 0},
        {"display sum not drawn", objects, "3 Tr (X)", {"font", "text"}, {0x2211}, 0},
        {"large disc", discs, "(y)", {"font", "text", "path"}, {}, 20},
        {"small disc", discs, "(p)", {"font", "text"}, {0x25CF}, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRun page("BT /D 10 Tf 20 30 Td " + c.content + " Tj ET", "<< /Font << /D 1 0 R >> >>", c.fonts);
        page.run();
        EXPECT_EQ(page.scanner.kinds(), c.kinds);
        for (const xpdftest::ScanEvent& e : page.scanner.events) {
            if (e.kind == "text") {
                EXPECT_EQ(e.text, c.text);
            }
            if (e.kind != "path") continue;
            EXPECT_TRUE(e.fill);
            // Marked as a glyph's that carries no text, for the layout.
            EXPECT_TRUE(e.textlessOutline);
            EXPECT_FALSE(e.delimiterOutline);
            EXPECT_NEAR(e.pathBox[1], c.bottom, 0.2);
            EXPECT_NEAR(e.pathBox[3], 30, 0.2);
        }
        EXPECT_NEAR(page.state()->getLineX(), c.end, 1e-9);
    }

    // A page weighs only so many outlines; the sums past them stay text.
    PageRun page("BT /D 1 Tf 20 30 Td (" + std::string(20002, 'X') + ") Tj ET", "<< /Font << /D 1 0 R >> >>",
                 objects);
    page.run();
    size_t paths = 0, sums = 0;
    for (const xpdftest::ScanEvent& e : page.scanner.events) {
        paths += e.kind == "path";
        sums += e.kind == "text" && e.text == std::vector<unsigned int>{0x2211};
    }
    EXPECT_EQ(paths, 20000u);
    EXPECT_EQ(sums, 2u);
}

// A tall parenthesis keeps its text, which closes what it opens on the
// formula's line, and is reported with the height it is drawn at, in ems;
// its outline follows, marked as a delimiter's, for a display to show it as
// the page draws it. A \big one passes for the character, and one not drawn
// is not measured.
TEST(XPDFGfxText, SizedDelimitersDrawnTallKeepTheirTextWithTheirHeight)
{
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMEX10 /FirstChar 97 /LastChar 98"
        " /Widths [500 500] /FontDescriptor 2 0 R /Encoding << /Differences [97 /parenleftbig /parenleftBig] >> >>",
        std::string(kDescriptor) + "FontFile 3 0 R >>", xpdftest::streamBody("", tallGlyphsType1())};
    const struct {
        const char* content;
        double height;
        std::vector<std::string> kinds;
    } parentheses[] = {{"(b)", 1.8, {"font", "text", "path"}},
                       {"(a)", 0, {"font", "text"}},
                       {"3 Tr (b)", 0, {"font", "text"}}};
    for (const auto& c : parentheses) {
        SCOPED_TRACE(c.content);
        PageRun page("BT /D 10 Tf 20 30 Td " + std::string(c.content) + " Tj ET", "<< /Font << /D 1 0 R >> >>",
                     objects);
        page.run();
        EXPECT_EQ(page.scanner.kinds(), c.kinds);
        for (const xpdftest::ScanEvent& e : page.scanner.events) {
            if (e.kind == "path") {
                EXPECT_TRUE(e.delimiterOutline);
                EXPECT_FALSE(e.textlessOutline);
                EXPECT_TRUE(e.fill);
                EXPECT_NEAR(e.pathBox[3] - e.pathBox[1], 10 * c.height, 0.2);
            }
            if (e.kind != "text") continue;
            EXPECT_FALSE(e.delimiterOutline);
            EXPECT_EQ(e.text, std::vector<unsigned int>{0x28});
            EXPECT_NEAR(e.drawnDelimiterHeight, c.height, 1e-6);
        }
        EXPECT_EQ(page.gfx->state()->extension().drawnDelimiterHeight, 0.0);
        EXPECT_EQ(page.gfx->state()->extension().delimiterOutline, 0);
    }
}

// A wide hat or tilde of TeX's extension fonts spans the letters it stands
// over, where a reader's accent character is one letter wide: it keeps its
// text, marked as a wide accent, and its outline follows as a delimiter's
// does, for a display to show. One not drawn is not measured.
TEST(XPDFGfxText, WideAccentsKeepTheirTextAndReportTheirOutlines)
{
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMEX10 /FirstChar 80 /LastChar 88"
        " /Widths [1000 0 0 0 0 0 0 0 1000] /FontDescriptor 2 0 R"
        " /Encoding << /Differences [80 /hatwide 88 /tildewider] >> >>",
        std::string(kDescriptor) + "FontFile 3 0 R >>",
        xpdftest::streamBody("", tallGlyphsType1("hatwide", 300, "tildewider", 300))};
    const struct {
        const char* content;
        unsigned int character;
        std::vector<std::string> kinds;
    } accents[] = {{"(P)", 0x02C6, {"font", "text", "path"}},
                   {"(X)", 0x02DC, {"font", "text", "path"}},
                   {"3 Tr (X)", 0x02DC, {"font", "text"}}};
    for (const auto& c : accents) {
        SCOPED_TRACE(c.content);
        PageRun page("BT /D 10 Tf 20 30 Td " + std::string(c.content) + " Tj ET", "<< /Font << /D 1 0 R >> >>",
                     objects);
        page.run();
        EXPECT_EQ(page.scanner.kinds(), c.kinds);
        for (const xpdftest::ScanEvent& e : page.scanner.events) {
            if (e.kind == "path") {
                EXPECT_TRUE(e.delimiterOutline);
                EXPECT_FALSE(e.wideAccent);
                EXPECT_NEAR(e.pathBox[2] - e.pathBox[0], 8, 0.2);
            }
            if (e.kind != "text") continue;
            EXPECT_EQ(e.text, std::vector<unsigned int>{c.character});
            EXPECT_EQ(e.wideAccent, c.kinds.size() == 3);
            EXPECT_EQ(e.drawnDelimiterHeight, 0.0);
        }
        EXPECT_EQ(page.gfx->state()->extension().wideAccent, 0);
    }
}
