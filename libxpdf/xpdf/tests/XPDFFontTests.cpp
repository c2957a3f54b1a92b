#include "XPDFEncodingTables.h"
#include "XPDFFont.h"
#include "XPDFFontProgramName.h"
#include "XPDFFontCache.h"
#include "XPDFFontTable.h"
#include "XPDFTeXGlyphNames.h"
#include "XPDFTestSupport.h"

#include <Dict.h>
#include <GfxFont.h>
#include <XRef.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using xpdftest::documentWith;
using xpdftest::streamBody;
using xpdftest::TestDocument;

// The font of object `number` as the PDF core makes it, with its record.
struct LoadedFont {
    std::shared_ptr<GfxFont> font;
    std::unique_ptr<XPDFFont> record;
};

LoadedFont loadFont(const TestDocument& doc, int number)
{
    LoadedFont loaded;
    XRef* xref = doc.xref();
    if (!xref) return loaded;
    Ref ref = {number, 0};
    Object dict = xref->fetch(ref);
    if (!dict.isDict()) return loaded;
    loaded.font = GfxFont::makeFont(xref, "F1", ref, dict.getDict());
    if (loaded.font) loaded.record = std::make_unique<XPDFFont>(loaded.font, xref, dict.getDict());
    return loaded;
}

// What a shown code reads as: the core's text passed through the record.
std::vector<Unicode> textOf(const LoadedFont& f, unsigned char code)
{
    char s[1] = {static_cast<char>(code)};
    CharCode c = 0;
    const Unicode* u = nullptr;
    int uLen = 0;
    double dx, dy, ox, oy;
    f.font->getNextChar(s, 1, &c, &u, &uLen, &dx, &dy, &ox, &oy);
    Unicode out[8];
    int n = f.record->unicodesForCode(c, u, uLen, out, 8);
    return std::vector<Unicode>(out, out + n);
}

std::string simpleFont(const std::string& extra)
{
    return "<< /Type /Font /Subtype /Type1 " + extra + " >>";
}

std::string descriptorWithFile(const std::string& fileKey)
{
    return "<< /Type /FontDescriptor /FontName /ABCDEF+Wrong /Flags 32 /FontBBox [0 0 1000 1000]"
           " /ItalicAngle 0 /Ascent 800 /Descent -200 /" + fileKey + " 6 0 R >>";
}

TEST(XPDFFont, BlankWidthFromCode32OrTheFallback)
{
    // The core sets or clears the fixed-width flag from the widths, so the
    // cases set it on the record, as font matching does.
    struct Case {
        const char* what;
        const char* width32;
        bool fixed;
        double expected;
    } cases[] = {
        {"code 32 without width", "0", false, 0.25},
        {"fixed-width font without width", "0", true, 0.6},
        {"a usable width", "250", false, 0.25},
        {"a width of one em", "1000", false, 1.0},
        {"a width above one em", "1500", false, 0.25},
        {"fixed-width font with a width above one em", "1500", true, 0.6},
    };
    for (const Case& c : cases) {
        TestDocument doc(documentWith({simpleFont(std::string("/BaseFont /Plain /FirstChar 32 /LastChar 34 /Widths [") +
                                                  c.width32 + " 600 700]")}));
        LoadedFont f = loadFont(doc, 4);
        ASSERT_TRUE(f.record) << c.what;
        f.record->setFontFixedWidth(c.fixed);
        EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(), c.expected) << c.what;
    }
    // Code 32 named as another glyph (a math font's arrow) is no blank.
    {
        TestDocument doc(documentWith({simpleFont("/BaseFont /Plain /FirstChar 32 /LastChar 34 /Widths [1000 600 700]"
                                                  " /Encoding << /Differences [32 /arrowleft] >>")}));
        LoadedFont f = loadFont(doc, 4);
        ASSERT_TRUE(f.record);
        EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(), 0.25);
    }

    // An embedded program whose own encoding leaves code 32 unnamed (a
    // subset of TeX's symbol font): its width is a blank's only when a text
    // face's blank could be as wide.
    for (const auto& [width32, expected] : {std::pair<const char*, double>{"1000", 0.25}, {"300", 0.3}}) {
        const std::string program = "%!PS-AdobeFont-1.0: Sym 001.000\n/FontName /Sym def\n"
                                    "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
                                    "dup 33 /bullet put\nreadonly def\ncurrentfile eexec\n";
        TestDocument doc(documentWith(
            {std::string("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Sym /FirstChar 32 /LastChar 34 /Widths [") +
                 width32 + " 500 700] /FontDescriptor 5 0 R >>",
             descriptorWithFile("FontFile"), streamBody("", program)}));
        LoadedFont f = loadFont(doc, 4);
        ASSERT_TRUE(f.record) << width32;
        ASSERT_EQ(static_cast<Gfx8BitFont*>(f.font.get())->getEncoding()[32], nullptr) << width32;
        EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(), expected) << width32;
    }

    TestDocument doc(documentWith({simpleFont("/BaseFont /Plain /FirstChar 32 /LastChar 34 /Widths [0 600 700]")}));
    LoadedFont f = loadFont(doc, 4);
    ASSERT_TRUE(f.record);
    EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(0.000001), 0.25) << "too small to count";
    EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(0.2), 0.2);
    EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(0.22), 0.2) << "only ever decreases";
    EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(), 0.2);
    EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(-1), 0.2);
    f.record->setFontFixedWidth(1);
    EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(), 0.2) << "computed once";
}

TEST(XPDFFont, CompositeFontTakesTheFallbackBlank)
{
    for (int flags : {32, 33}) {
        TestDocument doc(documentWith(
            {"<< /Type /Font /Subtype /Type0 /BaseFont /CIDPlain /Encoding /Identity-H /DescendantFonts [5 0 R] >>",
             "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /CIDPlain /DW 250 /FontDescriptor 6 0 R"
             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>",
             "<< /Type /FontDescriptor /FontName /CIDPlain /Flags " + std::to_string(flags) +
                 " /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 >>"}));
        LoadedFont f = loadFont(doc, 4);
        ASSERT_TRUE(f.record);
        ASSERT_TRUE(f.record->isCIDFont());
        EXPECT_DOUBLE_EQ(f.record->getBlankSpaceWidth(), flags == 33 ? 1.0 : 0.5);
        EXPECT_EQ(f.record->predefinedEncoding(), 0);
        EXPECT_TRUE(f.record->isUnicodeCompatible()) << "the CMap names a collection";
    }
}

TEST(XPDFFont, NamesAndStyleFlags)
{
    TestDocument doc(documentWith({simpleFont("/BaseFont /Foo*Bar"), simpleFont("/BaseFont /ABCDEF+Arial,Bold"),
                                   simpleFont(""),
                                   simpleFont("/BaseFont /Styled /FontDescriptor 8 0 R"),
                                   "<< /Type /FontDescriptor /FontName /Styled /Flags 262146"
                                   " /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 >>"}));
    LoadedFont star = loadFont(doc, 4);
    ASSERT_TRUE(star.record);
    EXPECT_EQ(star.record->getName(), std::optional<std::string>("Bar"));
    LoadedFont subset = loadFont(doc, 5);
    ASSERT_TRUE(subset.record);
    EXPECT_EQ(subset.record->getName(), std::optional<std::string>("ABCDEF+Arial,Bold")) << "the tag stays";
    LoadedFont nameless = loadFont(doc, 6);
    ASSERT_TRUE(nameless.record);
    EXPECT_FALSE(nameless.record->getName());
    EXPECT_EQ(nameless.record->flags(), XPDFFontSerif) << "serif alone without a descriptor";

    LoadedFont styledFont = loadFont(doc, 7);
    ASSERT_TRUE(styledFont.record);
    XPDFFont& styled = *styledFont.record;
    EXPECT_EQ(styled.flags(), 0x40002);
    EXPECT_TRUE(styled.isBold());
    styled.setFontSerif(0);
    EXPECT_EQ(styled.flags(), 0x40000);
    styled.setFontAllCap(1);
    styled.setFontItalic(7);
    EXPECT_TRUE(styled.isAllCap());
    EXPECT_EQ(styled.flags(), 0x40440);
    styled.setFontBold(0);
    styled.setFontFixedWidth(1);
    styled.setFontSymbolic(1);
    EXPECT_EQ(styled.flags(), 0x445);

    styled.setName(std::string("Better"));
    styled.setNameReplace(std::string("Replacement"));
    EXPECT_EQ(styled.getName(), std::optional<std::string>("Better"));
    EXPECT_EQ(styled.getNameReplace(), std::optional<std::string>("Replacement"));
}

// A subset of a monospaced face whose producer sets only the symbolic flag
// (asciidoctor's M+ 1mn code font: Flags 4, every letter 500, the glyphs
// the subset leaves out 364) was matched as a proportional face. A font
// whose letters are as wide as each other is fixed-width; a proportional
// one, one of a few letters and one whose i and m differ are not.
TEST(XPDFFont, EqualLetterWidthsMakeAFontFixedWidth)
{
    // WinAnsi widths from 32 to 126: `letter` for letters, `other` for the
    // rest, with the given codes set apart.
    const auto widths = [](int letter, int other, std::vector<std::pair<int, int>> apart) {
        std::string list = "/FirstChar 32 /LastChar 126 /Widths [";
        for (int code = 32; code <= 126; ++code) {
            int width = ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')) ? letter : other;
            for (const auto& [at, w] : apart)
                if (at == code) width = w;
            list += std::to_string(width) + " ";
        }
        return list + "]";
    };
    const std::string descriptor = "<< /Type /FontDescriptor /FontName /F /Flags 4 /FontBBox [0 -270 1000 1025]"
                                   " /ItalicAngle 0 /Ascent 860 /Descent -140 >>";
    const std::string cmapStart = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n";
    const std::string cmapEnd = "endcmap CMapName currentdict /CMap defineresource pop end end";
    TestDocument doc(documentWith({
        simpleFont("/BaseFont /ABCDEF+mplus1mn-regular /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R " +
                   widths(500, 500, {{'Y', 364}, {'Z', 364}, {'&', 364}})),                       // 4
        simpleFont("/BaseFont /Proportional /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R " +
                   widths(556, 278, {{'i', 222}, {'m', 833}, {'l', 222}})),                       // 5
        simpleFont("/BaseFont /FewLetters /Encoding << /Differences [65 /A /B /C /D /i /m /period] >>"
                   " /FontDescriptor 8 0 R /FirstChar 65 /LastChar 71 /Widths [500 500 500 500 500 500 300]"),  // 6
        simpleFont("/BaseFont /NarrowI /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R " +
                   widths(500, 500, {{'i', 300}})),                                                // 7
        descriptor,
        // Subsets that number their glyphs in the order the text uses them,
        // their map saying which are letters, and give every other code one
        // width: code letters 500 wide among 364s, and a serif face whose
        // map names two letters among 500s.
        simpleFont("/BaseFont /ABCDEF+mplus1mn-regular /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R"
                   " /ToUnicode 10 0 R " + widths(364, 364, {{33, 500}, {34, 500}, {35, 500}, {36, 500}, {37, 500},
                                                              {38, 500}, {39, 500}, {40, 500}, {41, 500}})),  // 9
        streamBody("", cmapStart + "2 beginbfchar <20> <0020> <21> <0069> endbfchar\n"
                                   "1 beginbfrange <22> <29> [<006d> <0054> <0045> <0053> <0057> <0064> <0072> <0062>]"
                                   " endbfrange\n" + cmapEnd),
        simpleFont("/BaseFont /ABCDEF+NotoSerif /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R"
                   " /ToUnicode 12 0 R " + widths(500, 500, {{33, 354}, {34, 200}})),           // 11
        streamBody("", cmapStart + "1 beginbfrange <21> <22> <0069> endbfrange\n" + cmapEnd),
    }));
    const struct {
        int object;
        bool fixed;
    } cases[] = {{4, true}, {5, false}, {6, false}, {7, false}, {9, true}, {11, false}};
    for (const auto& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(f.record->isFixedWidth(), c.fixed) << c.object;
        EXPECT_TRUE(f.record->isSymbolic()) << c.object;
    }
}

TEST(XPDFFont, ResourceNameIsBoundedAtACharacter)
{
    TestDocument doc(documentWith({simpleFont("/BaseFont /Plain")}));
    LoadedFont f = loadFont(doc, 4);
    ASSERT_TRUE(f.record);
    EXPECT_STREQ(f.record->resourceName(), "");
    f.record->setResourceName("F1");
    EXPECT_STREQ(f.record->resourceName(), "F1");
    std::string longName(62, 'R');
    f.record->setResourceName((longName + "\xE2\x82\xAC").c_str());
    EXPECT_EQ(std::string(f.record->resourceName()), longName) << "the euro sign would not fit whole";
    f.record->setResourceName(std::string(500, 'x').c_str());
    EXPECT_EQ(std::string(f.record->resourceName()).size(), 63u);
    f.record->setResourceName(nullptr);
    EXPECT_STREQ(f.record->resourceName(), "");
}

TEST(XPDFFont, PredefinedEncodingsAndTheirText)
{
    TestDocument doc(documentWith({
        simpleFont("/BaseFont /Doc /Encoding /PDFDocEncoding"),                                    // 4
        simpleFont("/BaseFont /Cyr /Encoding << /BaseEncoding /WinAnsiEncoding"
                   " /Differences [65 /B 192 /afii10017 /afii10018] >>"),                           // 5
        simpleFont("/BaseFont /Mapped /Encoding /WinAnsiEncoding /ToUnicode 7 0 R"),               // 6
        streamBody("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                       "1 begincodespacerange <00> <FF> endcodespacerange\n"
                       "1 beginbfchar <41> <0058> endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end"),
        simpleFont("/BaseFont /ABCDEF+Symbol,Bold /Encoding /WinAnsiEncoding"),                   // 8
        simpleFont("/BaseFont /Helvetica /Encoding /StandardEncoding"),                            // 9
        simpleFont("/BaseFont /Mac /Encoding << /BaseEncoding /MacRomanEncoding >>"),              // 10
        simpleFont("/BaseFont /Dings /Encoding /ZapfDingbats"),                                    // 11
        simpleFont("/BaseFont /Odd /Encoding << /BaseEncoding /WinAnsiEncoding"
                   " /Differences [-5 /a /b 300 /c 255 /afii10017 /d (x) 7.5] >>"),                 // 12
        // A font known to draw the rupee sign at the grave accent, without
        // and with a ToUnicode map (which has the last word).
        simpleFont("/BaseFont /ASLDCO+RupeeForadian /Encoding /WinAnsiEncoding"),                 // 13
        simpleFont("/BaseFont /Rupee#20Foradian /Encoding /WinAnsiEncoding /ToUnicode 15 0 R"),   // 14
        streamBody("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                       "1 begincodespacerange <00> <FF> endcodespacerange\n"
                       "1 beginbfchar <60> <0060> endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end"),
        simpleFont("/BaseFont /Rupee#20Foradian /Encoding /WinAnsiEncoding"),                     // 16
    }));
    struct Case {
        int object;
        int encoding;
        bool compatible;
        unsigned char code;
        std::vector<Unicode> text;
    } cases[] = {
        {4, XPDFEncodingPDFDoc, true, 0x18, {0x02D8}},
        {4, XPDFEncodingPDFDoc, true, 0xA0, {0x20AC}},
        {5, XPDFEncodingWinAnsi, true, 0x41, {0x42}},      // the Differences name wins
        {5, XPDFEncodingWinAnsi, true, 0xC0, {0x0410}},
        {5, XPDFEncodingWinAnsi, true, 0xC1, {0x0411}},
        {5, XPDFEncodingWinAnsi, true, 0x43, {0x43}},
        {5, XPDFEncodingWinAnsi, true, 0x81, {0x2022}},
        {6, XPDFEncodingWinAnsi, true, 0x41, {0x58}},      // the ToUnicode map wins
        {6, XPDFEncodingWinAnsi, true, 0x80, {0x20AC}},
        {8, XPDFEncodingSymbol, false, 0x44, {0x0394}},   // a Symbol alias, whatever the Encoding says
        {8, XPDFEncodingSymbol, false, 0x6D, {0x03BC}},
        {9, XPDFEncodingNone, false, 0x27, {0x2019}},     // the core's own values
        {10, XPDFEncodingMacRoman, true, 0xCA, {0x20}},
        {11, XPDFEncodingZapfDingbats, false, 0x21, {0x2701}},
        {12, XPDFEncodingWinAnsi, true, 0xFF, {0x0410}},  // Differences out of range are skipped
        {12, XPDFEncodingWinAnsi, true, 0x00, {}},
        {12, XPDFEncodingWinAnsi, true, 0xFE, {0x00FE}},
        {13, XPDFEncodingWinAnsi, true, 0x60, {0x20B9}},   // the character the font draws
        {13, XPDFEncodingWinAnsi, true, 0x61, {0x61}},     // other codes as the encoding says
        {14, XPDFEncodingWinAnsi, true, 0x60, {0x60}},
        {16, XPDFEncodingWinAnsi, true, 0x60, {0x20B9}},
    };
    for (const Case& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(f.record->predefinedEncoding(), c.encoding) << c.object;
        EXPECT_EQ(f.record->isUnicodeCompatible(), c.compatible) << c.object;
        EXPECT_EQ(textOf(f, c.code), c.text) << "object " << c.object << " code " << std::hex << int(c.code);
    }
    EXPECT_TRUE(loadFont(doc, 8).record->isSymbolic());
    EXPECT_FALSE(loadFont(doc, 5).record->isSymbolic());

    LoadedFont f = loadFont(doc, 5);
    Unicode one[1];
    const Unicode core[2] = {0x66, 0x69};
    EXPECT_EQ(f.record->unicodesForCode(0x42, core, 2, one, 1), 1) << "room is respected";
    EXPECT_EQ(f.record->unicodesForCode(0x42, core, 2, nullptr, 0), 0);
}

// TeX's extension font names its big operators and delimiters by character
// and size; such a glyph reads as its character, not as its code's letter
// (a display sum read "X", a text sum "P"), unless a ToUnicode map says
// otherwise.
TEST(XPDFFont, SizedGlyphsOfTeXReadAsTheirCharacters)
{
    TestDocument doc(documentWith({
        simpleFont("/BaseFont /ABCDEF+CMEX10 /Encoding << /Differences [0 /parenleftbig 40 /braceleftBigg"
                   " 80 /summationtext 88 /summationdisplay 90 /integraldisplay 112 /radicalbig"
                   " 113 /radicalBig 65 /summation 66 /textdisplay 67 /parenleftsmall 101 /tildewide"
                   " 98 /hatwidest] >>"),                                                                  // 4
        simpleFont("/BaseFont /CMEX10 /Encoding << /Differences [80 /summationtext 88 /summationdisplay] >>"
                   " /ToUnicode 6 0 R"),                                                                   // 5
        streamBody("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                       "1 begincodespacerange <00> <FF> endcodespacerange\n"
                       "1 beginbfchar <58> <2A0A> endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end"),
    }));
    struct Case {
        int object;
        unsigned char code;
        std::vector<Unicode> text;
    } cases[] = {
        {4, 0x28, {0x007B}}, {4, 0x50, {0x2211}}, {4, 0x58, {0x2211}},
        {4, 0x5A, {0x222B}}, {4, 0x70, {0x221A}}, {4, 0x71, {0x221A}},
        {4, 0x65, {0x02DC}}, {4, 0x62, {0x02C6}},  // wide accents ("Ae" for a wide tilde over A)
        {4, 0x41, {0x2211}},   // a name of the glyph list keeps its value
        {5, 0x50, {0x2211}},   // the map leaves the code out
        {5, 0x58, {0x2A0A}},   // the map has the last word
    };
    for (const Case& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(textOf(f, c.code), c.text) << "object " << c.object << " code " << std::hex << int(c.code);
    }
    // A size word alone, or a delimiter at no size of TeX's, is no sized glyph.
    LoadedFont f = loadFont(doc, 4);
    EXPECT_NE(textOf(f, 0x43), std::vector<Unicode>{0x0028});
    // A control code was no text and stays none.
    EXPECT_NE(textOf(f, 0x00), std::vector<Unicode>{0x0028});
}

// The pieces TeX stacks into a tall radical or delimiter stand for no
// character alone: a radical read "v u t" (its top, middle and bottom passed
// through as their codes' letters) and a double bar's pieces, passed
// through as carriage returns, became blanks. They have no text, so that
// their outlines are drawn; a sized glyph at a control code likewise. A map
// that gives a piece a character keeps its word.
TEST(XPDFFont, PiecesOfTeXsTallSymbolsHaveNoText)
{
    const std::string cmapStart = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n";
    const std::string cmapEnd = "endcmap CMapName currentdict /CMap defineresource pop end end";
    const std::string differences = "/Encoding << /Differences [10 /angbracketleftbig 12 /vextendsingle /vextenddouble"
                                    " 48 /parenlefttp 66 /parenleftex 116 /radicalbt /radicalvertex /radicaltp"
                                    " 119 /arrowvertexdbl] >>";
    TestDocument doc(documentWith({
        simpleFont("/BaseFont /ABCDEF+CMEX10 " + differences),                                     // 4
        simpleFont("/BaseFont /ABCDEF+CMEX10 " + differences + " /ToUnicode 6 0 R"),               // 5
        streamBody("", cmapStart + "5 beginbfchar <0d> <2016> <30> <239b> <42> <f8ec> <74> <0074> <75> <23d0>"
                                   " endbfchar\n" + cmapEnd),
    }));
    struct Case {
        int object;
        unsigned char code;
        std::vector<Unicode> text;
    } cases[] = {
        {4, 0x74, {}}, {4, 0x75, {}}, {4, 0x76, {}},  // not "t", "u", "v"
        {4, 0x0C, {}}, {4, 0x0D, {}},                 // not blanks
        {4, 0x0A, {}},                                // a sized glyph at a control code
        {4, 0x30, {}}, {4, 0x42, {}},                 // not the glyph list's private-use codes
        {4, 0x77, {}},
        {5, 0x0D, {0x2016}}, {5, 0x30, {0x239B}}, {5, 0x75, {0x23D0}},  // the map's characters
        {5, 0x42, {}}, {5, 0x74, {}}, {5, 0x76, {}},  // the map's private-use code, its code, nothing
    };
    for (const Case& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(textOf(f, c.code), c.text) << "object " << c.object << " code " << std::hex << int(c.code);
    }
}

// A ToUnicode map made from codes rather than glyphs (as Ghostscript's
// rewrites of TeX's fonts have them) reads beta as an acute accent, sigma as
// "A tilde" and a display sum as a control code; the font's own glyph names
// say what the page shows. A map that agrees with the names, that gives an
// ASCII stand-in, or a font without names keeps the map's word.
TEST(XPDFFont, GlyphNamesWinOverAToUnicodeMapThatContradictsThem)
{
    const std::string cmapStart = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n";
    const std::string cmapEnd = "endcmap CMapName currentdict /CMap defineresource pop end end";
    TestDocument doc(documentWith({
        simpleFont("/BaseFont /ABCDEF+LMMathItalic10-Regular /Encoding << /BaseEncoding /WinAnsiEncoding"
                   " /Differences [12 /beta 27 /sigma 37 /rho1 45 /minus 97 /mu 98 /alpha] >> /ToUnicode 5 0 R"),  // 4
        streamBody("", cmapStart + "6 beginbfchar <0c> <00b4> <1b> <00c3> <25> <03f1> <2d> <002d> <61> <00b5>"
                                   " <62> <0041> endbfchar\n" + cmapEnd),
        simpleFont("/BaseFont /ABCDEF+LMMathExtension10-Regular /Encoding << /BaseEncoding /WinAnsiEncoding"
                   " /Differences [16 /parenleftBig 88 /summationdisplay 113 /radicalBig] >> /ToUnicode 7 0 R"),    // 6
        streamBody("", cmapStart + "3 beginbfchar <10> <0002> <58> <0000> <71> <0000> endbfchar\n" + cmapEnd),
        simpleFont("/BaseFont /ABCDEF+Plain /Encoding /WinAnsiEncoding /ToUnicode 9 0 R"),                          // 8
        streamBody("", cmapStart + "1 beginbfchar <e9> <00c3> endbfchar\n" + cmapEnd),
        // TeX's own names without a map: the core passes them through as codes.
        simpleFont("/BaseFont /ABCDEF+Symbol /Encoding << /BaseEncoding /WinAnsiEncoding"
                   " /Differences [15 /epsilon1 48 /prime 109 /mu] >>"),                                               // 10
    }));
    struct Case {
        int object;
        unsigned char code;
        std::vector<Unicode> text;
    } cases[] = {
        {4, 0x0C, {0x03B2}}, {4, 0x1B, {0x03C3}},
        {4, 0x25, {0x03F1}},   // the map agrees with the name
        {4, 0x2D, {0x002D}},   // an ASCII stand-in for minus
        {4, 0x61, {0x00B5}},   // the micro sign is mu to a reader
        {4, 0x62, {0x0041}},   // no Latin-1 value: the map's choice
        {6, 0x10, {0x0028}}, {6, 0x58, {0x2211}}, {6, 0x71, {0x221A}},
        {8, 0xE9, {0x00C3}},   // no names of the font's own
        {10, 0x0F, {0x03B5}}, {10, 0x30, {0x2032}},
    };
    for (const Case& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(textOf(f, c.code), c.text) << "object " << c.object << " code " << std::hex << int(c.code);
    }
}

namespace {

// The cleartext of a Type 1 program whose own encoding names the given
// codes; the core reads a program's encoding from this part alone.
std::string type1WithEncoding(const std::vector<std::pair<int, std::string>>& names)
{
    std::string program = "%!PS-AdobeFont-1.0: EncodingTest 001.000\n12 dict begin\n/FontName /EncodingTest def\n"
                          "/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
                          "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n";
    for (const auto& [code, name] : names) program += "dup " + std::to_string(code) + " /" + name + " put\n";
    return program + "readonly def\ncurrentdict end\ncurrentfile eexec\n";
}

// A CFF INDEX of `items`, with one-byte offsets.
std::string cffIndex(const std::vector<std::string>& items)
{
    std::string out = {static_cast<char>(items.size() >> 8), static_cast<char>(items.size() & 0xFF)};
    if (items.empty()) return out;
    out.push_back(1);
    std::string data;
    out.push_back(1);
    for (const std::string& item : items) {
        data += item;
        out.push_back(static_cast<char>(1 + data.size()));
    }
    return out + data;
}

// A CFF integer operand in its five-byte form.
std::string cffInteger(int v)
{
    const unsigned u = static_cast<unsigned>(v);
    return {'\x1d', static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
            static_cast<char>(u)};
}

// A bare CFF font program (as a PDF embeds a Type 1C font) whose custom
// encoding gives each code the glyph of that name; every glyph is empty.
std::string cffWithEncoding(const std::vector<std::pair<int, std::string>>& names)
{
    std::vector<std::string> strings, glyphs = {"\x0e"};
    std::string charset = {0}, encoding = {0, static_cast<char>(names.size())};
    for (size_t i = 0; i < names.size(); ++i) {
        strings.push_back(names[i].second);
        const int sid = 391 + static_cast<int>(i);  // the first string past the standard ones
        charset += {static_cast<char>(sid >> 8), static_cast<char>(sid & 0xFF)};
        encoding.push_back(static_cast<char>(names[i].first));
        glyphs.push_back("\x0e");  // endchar
    }
    const std::string privateDict = "\x8b\x14";  // defaultWidthX 0
    const std::string head = std::string("\x01\x00\x04\x01") + cffIndex({"EncodingTest"});
    const auto topDict = [&privateDict](size_t charsetAt, size_t encodingAt, size_t glyphsAt, size_t privateAt) {
        return cffInteger(static_cast<int>(charsetAt)) + "\x0f" + cffInteger(static_cast<int>(encodingAt)) + "\x10" +
               cffInteger(static_cast<int>(glyphsAt)) + "\x11" + cffInteger(static_cast<int>(privateDict.size())) +
               cffInteger(static_cast<int>(privateAt)) + "\x12";
    };
    // The top dictionary's size does not depend on the offsets it holds.
    const size_t charsetAt =
        head.size() + cffIndex({topDict(0, 0, 0, 0)}).size() + cffIndex(strings).size() + cffIndex({}).size();
    const size_t encodingAt = charsetAt + charset.size();
    const size_t glyphsAt = encodingAt + encoding.size();
    const size_t privateAt = glyphsAt + cffIndex(glyphs).size();
    return head + cffIndex({topDict(charsetAt, encodingAt, glyphsAt, privateAt)}) + cffIndex(strings) +
           cffIndex({}) + charset + encoding + cffIndex(glyphs) + privateDict;
}

}  // namespace

// TeX's symbol fonts embedded as they are carry their glyph names in their
// own encoding and no ToUnicode map; the core knows few of TeX's names and
// passed the others through as their codes: the angle brackets of TeX's
// symbol font read "h" and "i", the AMS font's "less than or similar" ".".
// The names say what each glyph is; a glyph that only makes a symbol with
// its neighbour (a negation slash) has no text and is drawn.
TEST(XPDFFont, TeXNamesOfTheFontsOwnEncodingReadAsTheirCharacters)
{
    const std::vector<std::pair<int, std::string>> cmsy = {
        {0x68, "angbracketleft"}, {0x69, "angbracketright"}, {0x31, "infinity"}, {0x36, "negationslash"},
        {0x0F, "epsilon1"},       {0x3C, "Rfractur"},        {0x41, "A"},        {0x13, "reflexsuperset"}};
    const std::vector<std::pair<int, std::string>> msam = {
        {0x2E, "lessorsimilar"}, {0x26, "greaterorsimilar"}, {0x41, "squareoriginal"}, {0x61, "a"}};
    const std::string descriptor = "<< /Type /FontDescriptor /FontName /ABCDEF+CMSY10 /Flags 4"
                                   " /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 ";
    const std::string cmapStart = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n";
    TestDocument doc(documentWith({
        simpleFont("/BaseFont /ABCDEF+CMSY10 /FontDescriptor 5 0 R"),                              // 4
        descriptor + "/FontFile 6 0 R >>", streamBody("", type1WithEncoding(cmsy)),
        simpleFont("/BaseFont /ABCDEF+MSAM10 /FontDescriptor 8 0 R"),                              // 7
        descriptor + "/FontFile3 9 0 R >>", streamBody("/Subtype /Type1C", cffWithEncoding(msam)),
        // A ToUnicode map keeps its word where the font's own encoding names a glyph.
        simpleFont("/BaseFont /ABCDEF+CMSY10 /FontDescriptor 5 0 R /ToUnicode 11 0 R"),             // 10
        streamBody("", cmapStart + "1 beginbfchar <68> <0068> endbfchar\nendcmap CMapName currentdict"
                                   " /CMap defineresource pop end end"),
    }));
    struct Case {
        int object;
        unsigned char code;
        std::vector<Unicode> text;
    } cases[] = {
        {4, 0x68, {0x27E8}}, {4, 0x69, {0x27E9}}, {4, 0x0F, {0x03B5}}, {4, 0x3C, {0x211C}},
        {4, 0x13, {0x2287}},  // a name the glyph list has keeps its value
        {4, 0x31, {0x221E}}, {4, 0x41, {'A'}},
        {4, 0x36, {}},       // the negation slash, not "6"
        {7, 0x2E, {0x2272}}, {7, 0x26, {0x2273}}, {7, 0x41, {0x2290}}, {7, 0x61, {'a'}},
        {10, 0x68, {'h'}},
    };
    for (const Case& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(textOf(f, c.code), c.text) << "object " << c.object << " code " << std::hex << int(c.code);
    }
    EXPECT_TRUE(XPDFTeXGlyphNames::isSorted());
}

// The AMS blackboard font and the Euler fraktur fonts name their letters
// as plain letters: the real numbers' R read "R", a fraktur G "G". Their
// letters are those of the maths alphabets, with or without a map made from
// the names; a map that says otherwise, the fonts' other glyphs and fonts
// of other names keep their text.
TEST(XPDFFont, MathsAlphabetFontsReadAsTheirAlphabet)
{
    const std::string cmapStart = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n";
    const std::string cmapEnd = "endcmap CMapName currentdict /CMap defineresource pop end end";
    TestDocument doc(documentWith({
        simpleFont("/BaseFont /YFZSKS+MSBM10 /Encoding /WinAnsiEncoding"),                                   // 4
        simpleFont("/BaseFont /MSBM7 /Encoding << /Differences [1 /R /emptyset] >> /ToUnicode 6 0 R"),      // 5
        streamBody("", cmapStart + "2 beginbfchar <01> <0052> <52> <0058> endbfchar\n" + cmapEnd),
        simpleFont("/BaseFont /ABCDEF+EUFM10 /Encoding /WinAnsiEncoding"),                                   // 7
        simpleFont("/BaseFont /EUFB10 /Encoding /WinAnsiEncoding"),                                          // 8
        simpleFont("/BaseFont /ABCDEF+MSBMStyle /Encoding /WinAnsiEncoding"),                                // 9
    }));
    struct Case {
        int object;
        unsigned char code;
        std::vector<Unicode> text;
    } cases[] = {
        {4, 'R', {0x211D}},  {4, 'N', {0x2115}},  {4, 'A', {0x1D538}}, {4, 'Z', {0x2124}},
        {4, 'k', {'k'}},     {4, '1', {'1'}},     // no small letters, no digits of the alphabet
        {5, 0x01, {0x211D}},                      // the map gives the plain letter
        {5, 'R', {'X'}},                          // the map says otherwise
        {7, 'G', {0x1D50A}}, {7, 'g', {0x1D524}}, {7, 'R', {0x211C}}, {7, '1', {'1'}},
        {8, 'G', {0x1D572}}, {8, 'z', {0x1D59F}},
        {9, 'R', {'R'}},
    };
    for (const Case& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(textOf(f, c.code), c.text) << "object " << c.object << " code " << std::hex << int(c.code);
    }
}

// Bitmap fonts converted from TeX's name their glyphs by their codes
// ("a167" at 167), names the Adobe glyph list gives ZapfDingbats' glyphs,
// and a ToUnicode map made from such names reads a section sign as an arrow
// ("➜2.2" for "§2.2"). Where the map gives just that reading of a name that
// numbers its code, the standard encoding's character stands; a map that
// says anything else, a name of another number and ZapfDingbats itself keep
// the map's word.
TEST(XPDFFont, NamesThatOnlyNumberTheirCodesAreNoDingbats)
{
    const std::string cmapStart = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n";
    const std::string cmapEnd = "endcmap CMapName currentdict /CMap defineresource pop end end";
    const auto type3 = [](const std::string& toUnicode) {
        return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 300] /FontMatrix [0.01 0 0 0.01 0 0]"
               " /CharProcs << /a167 9 0 R /a121 9 0 R /a65 9 0 R >>"
               " /Encoding << /Type /Encoding /Differences [66 /a65 121 /a121 167 /a167] >>"
               " /FirstChar 66 /LastChar 167 /Widths 10 0 R /ToUnicode " + toUnicode + " >>";
    };
    std::string widths = "[";
    for (int code = 66; code <= 167; ++code) widths += "60 ";
    widths += "]";
    TestDocument doc(documentWith({
        type3("5 0 R"),                                                                          // 4
        streamBody("", cmapStart + "3 beginbfchar <a7> <279c> <79> <2461> <42> <2736> endbfchar\n" + cmapEnd),
        type3("7 0 R"),                                                                          // 6
        streamBody("", cmapStart + "2 beginbfchar <a7> <00a7> <79> <0041> endbfchar\n" + cmapEnd),
        simpleFont("/BaseFont /ABCDEF+ZapfDingbatsClone /Encoding << /Differences [167 /a167] >>"
                   " /ToUnicode 5 0 R"),                                                          // 8
        streamBody("", "0 0 d0 0 0 10 10 re f"),
        widths,
    }));
    struct Case {
        int object;
        unsigned char code;
        std::vector<Unicode> text;
    } cases[] = {
        {4, 167, {0x00A7}}, {4, 121, {'y'}},
        {4, 66, {0x2736}},                    // "a65" at 66 numbers another code
        {6, 167, {0x00A7}}, {6, 121, {'A'}},  // the map says otherwise
        {8, 167, {0x279C}},                   // ZapfDingbats' own names
    };
    for (const Case& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(textOf(f, c.code), c.text) << "object " << c.object << " code " << std::dec << int(c.code);
    }
}

// Fonts that draw symbols under names that only number their glyphs, which
// the core passes through as the codes' letters: TeX's circle font (a
// form's corner marks read "y") and a bitmap Type 3 font of ornaments (a
// title page's four read "M L J K"). Each keeps its symbol, or has no text
// so that its procedure draws it; letters and maps that say more stand.
TEST(XPDFFont, SymbolGlyphsNamedOnlyByNumberKeepTheirSymbol)
{
    const std::string cmapStart = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                  "1 begincodespacerange <00> <FF> endcodespacerange\n";
    const std::string cmapEnd = "endcmap CMapName currentdict /CMap defineresource pop end end";
    // A Type 3 font of codes 74 to 77 named "x4A" to "x4D" (as TeX's bitmap
    // fonts are) and 66 "bullet", with the given widths in glyph space.
    const auto type3 = [](const std::string& widths, const std::string& extra) {
        return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 300] /FontMatrix [0.01 0 0 0.01 0 0]"
               " /CharProcs << /x4A 9 0 R /x4B 9 0 R /x4C 9 0 R /x4D 9 0 R /bullet 9 0 R >>"
               " /Encoding << /Type /Encoding /Differences [66 /bullet 74 /x4A /x4B /x4C /x4D] >>"
               " /FirstChar 66 /LastChar 77 /Widths [" + widths + "] " + extra + " >>";
    };
    const std::string wide = "620 0 0 0 0 0 0 0 620 620 620 80";
    TestDocument doc(documentWith({
        simpleFont("/BaseFont /UJGXDL+LCIRCLE10 /Encoding << /Differences [65 /a65 96 /a96 111 /a111 /a112"
                   " 121 /a121 127 /a127 160 /space] >> /ToUnicode 5 0 R"),                                    // 4
        streamBody("", cmapStart + "1 beginbfchar <a0> <0020> endbfchar\n" + cmapEnd),
        simpleFont("/BaseFont /LCIRCLEW10 /Encoding << /Differences [121 /a121] >> /ToUnicode 7 0 R"),  // 6
        streamBody("", cmapStart + "1 beginbfchar <79> <25cf> endbfchar\n" + cmapEnd),
        type3(wide, ""),                                                                                // 8
        streamBody("", "620 0 12 13 606 296 d1 12 13 594 283 re f"),
        type3(wide, "/ToUnicode 11 0 R"),                                                              // 10
        streamBody("", cmapStart + "1 beginbfchar <4a> <2766> endbfchar\n" + cmapEnd),
        simpleFont("/BaseFont /LCIRCLE10 /Encoding << /Differences [121 /a121] >> /ToUnicode 13 0 R"),  // 12
        streamBody("", cmapStart + "1 beginbfchar <79> <0078> endbfchar\n" + cmapEnd),
    }));
    struct Case {
        int object;
        unsigned char code;
        std::vector<Unicode> text;
    } cases[] = {
        {4, 121, {0x25CF}},   // a disc, the map leaving it out
        {4, 112, {0x25CF}},
        {4, 127, {0x25CF}},
        {4, 96, {0x25CB}},    // a circle
        {4, 111, {0x25CB}},
        {4, 'A', {'A'}},      // a quarter of a circle stays as the core reads it
        {4, 0xA0, {0x20}},    // the map's own value
        {6, 121, {0x25CF}},   // a map that agrees
        {12, 121, {'x'}},     // a map that says otherwise has the last word
        {8, 74, {}},          // ornaments six ems wide: no text
        {8, 77, {'M'}},       // one that advances like a letter (0.8 em) stays its letter
        {8, 66, {0x2022}},    // a name of the glyph list keeps its value
        {8, 76, {}},
        {10, 74, {0x2766}},   // a ToUnicode map says what they are
        {10, 75, {'K'}},
    };
    for (const Case& c : cases) {
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record) << c.object;
        EXPECT_EQ(textOf(f, c.code), c.text) << "object " << c.object << " code " << std::dec << int(c.code);
    }
}

TEST(XPDFFont, EmbeddedProgramNamesItself)
{
    std::string type1 = "%!PS-AdobeFont-1.0: RealName 001.000\n"
                        "/FontName /RealName def\n/PaintType 0 def\ncurrentfile eexec\n";
    // Only the start of a Type 1 program is decoded: a name that ends
    // where that start ends is read, one beyond it is not, and a long
    // program gives the name of its start.
    const size_t start = XPDFFontProgramName::bytesRead(fontType1);
    const std::string edge = "/FontName /Edge ";
    std::string atEdge = std::string(start - edge.size(), '\n') + edge + "def\n" + std::string(70000, 'x');
    std::string beyond = std::string(start, '\n') + "/FontName /Late def\n";
    std::string longProgram = type1 + std::string(300000, 'x');
    auto straddling = [](size_t at) {
        return std::string(at, '\n') + "/FontName /Straddling def\n" + std::string(9000, 'x');
    };
    struct Case {
        const char* what;
        const char* subtype;
        const char* fileKey;
        std::string program;
        std::string expected;
    } cases[] = {
        {"Type 1 program", "Type1", "FontFile", type1, "RealName"},
        {"TrueType program that cannot be parsed", "TrueType", "FontFile2", std::string(100, 'x'), "ABCDEF+Wrong"},
        {"Type 1 program without FontName", "Type1", "FontFile", "%!PS-AdobeFont-1.0\n", "ABCDEF+Wrong"},
        {"Type 1 name ending where the decoded start ends", "Type1", "FontFile", atEdge, "Edge"},
        {"Type 1 name beyond the decoded start", "Type1", "FontFile", beyond, "ABCDEF+Wrong"},
        {"long Type 1 program", "Type1", "FontFile", longProgram, "RealName"},
        {"Type 1 name across 1 KB", "Type1", "FontFile", straddling(1018), "Straddling"},
        {"Type 1 name across 4 KB", "Type1", "FontFile", straddling(4090), "Straddling"},
    };
    for (const Case& c : cases) {
        TestDocument doc(documentWith({std::string("<< /Type /Font /Subtype /") + c.subtype +
                                           " /BaseFont /ABCDEF+Wrong /FontDescriptor 5 0 R >>",
                                       descriptorWithFile(c.fileKey), streamBody("", c.program)}));
        LoadedFont f = loadFont(doc, 4);
        ASSERT_TRUE(f.record) << c.what;
        EXPECT_EQ(f.record->getEmbeddedFontName(), std::optional<std::string>(c.expected)) << c.what;

        // Through a cache the first record reads the program and later ones
        // take its name, reading the same as the record made alone.
        XPDFFontCache cache;
        Object dict = doc.xref()->fetch(Ref{4, 0});
        XPDFFont first(f.font, doc.xref(), dict.getDict(), &cache);
        Ref program;
        ASSERT_TRUE(f.font->getEmbeddedFontID(&program)) << c.what;
        std::optional<std::string> kept;
        EXPECT_TRUE(cache.findProgramName(doc.xref(), program, static_cast<int>(f.font->getType()), &kept))
            << c.what;
        XPDFFont later(f.font, doc.xref(), dict.getDict(), &cache);
        EXPECT_EQ(first.getEmbeddedFontName(), f.record->getEmbeddedFontName()) << c.what;
        EXPECT_EQ(later.getEmbeddedFontName(), f.record->getEmbeddedFontName()) << c.what;
    }
}

TEST(XPDFFont, EmbeddedTrueTypeNameWinsOverTheDescriptor)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    ASSERT_TRUE(in) << "DejaVu Sans is missing (scripts/setup installs fonts-dejavu-core)";
    std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TestDocument doc(documentWith({"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Wrong /FontDescriptor 5 0 R >>",
                                   descriptorWithFile("FontFile2"), streamBody("", program)}));
    LoadedFont f = loadFont(doc, 4);
    ASSERT_TRUE(f.record);
    EXPECT_EQ(f.record->getEmbeddedFontName(), std::optional<std::string>("DejaVu Sans"));
    EXPECT_EQ(f.record->getName(), std::optional<std::string>("ABCDEF+Wrong"));
}

TEST(XPDFFontProgramName, Type1NamesAreReadWithinBounds)
{
    struct Case {
        std::string program;
        std::optional<std::string> name;
    } cases[] = {
        {"/FontName /Abc def", std::string("Abc")},
        {"/FontName\n\t/Abc-Bold/Next", std::string("Abc-Bold")},
        {"/FontName (Abc) def /FontName /Later def", std::string("Later")},
        {"/FontName /", std::nullopt},
        {"/FontName", std::nullopt},
        {"/FontName /" + std::string(200, 'a'), std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto data = reinterpret_cast<const unsigned char*>(c.program.data());
        EXPECT_EQ(XPDFFontProgramName::readType1(data, c.program.size()), c.name) << c.program;
    }
    // Whether the start of a program already decides the name.
    struct Start {
        std::string data;
        bool settled;
    } starts[] = {
        {"/FontName /Abc def", true},
        {"/FontName /" + std::string(200, 'a'), true},
        {"/FontName /Ab", false},
        {"/FontName   ", false},
        {"/FontName (Abc) def", false},
        {"/Font", false},
        {"", false},
    };
    for (const Start& c : starts) {
        bool settled = !c.settled;
        XPDFFontProgramName::readType1(reinterpret_cast<const unsigned char*>(c.data.data()), c.data.size(),
                                       &settled);
        EXPECT_EQ(settled, c.settled) << c.data;
    }
    // The name at the very end of the data is read without running past it.
    std::string atEnd = "/FontName /End";
    std::vector<unsigned char> exact(atEnd.begin(), atEnd.end());
    EXPECT_EQ(XPDFFontProgramName::readType1(exact.data(), exact.size()), std::optional<std::string>("End"));
    EXPECT_EQ(XPDFFontProgramName::read(fontType3, exact.data(), exact.size()), std::nullopt);
    EXPECT_EQ(XPDFFontProgramName::read(fontType1C, exact.data(), exact.size()), std::nullopt);
}

// An icon font embedded without a map names its glyphs by words no
// character has ("Info", "Stopsign"), and the core reads each as its
// code's letter: the info sign as "i". A name the glyph list or TeX's fonts
// give a character, one that spells a code, one with digits (a subset's
// or a dingbat font's numbered glyphs) and a letter or ligature are no
// icon's word.
TEST(XPDFFont, IconGlyphNamesAreWordsNoCharacterHas)
{
    // Only a font whose codes say nothing else marks its icons: embedded,
    // symbolic, without a ToUnicode map, and no symbol face readers have by
    // name.
    const auto font = [](const char* name, int descriptor, const char* extra) {
        return simpleFont(std::string("/BaseFont /") + name + " /FontDescriptor " + std::to_string(descriptor) +
                          " 0 R /Encoding << /Differences [65 /Info /i /g12] >>" + extra);
    };
    const auto descriptor = [](int flags, const char* file) {
        return "<< /Type /FontDescriptor /FontName /ABCDEF+Signs /Flags " + std::to_string(flags) +
               " /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200" + file + " >>";
    };
    TestDocument doc(documentWith({
        font("ABCDEF+Signs", 5, ""),                                                        // 4
        descriptor(4, " /FontFile 6 0 R"),                                                  // 5
        streamBody("", "%!PS-AdobeFont-1.0: Signs 001.000\n"),                            // 6
        font("ABCDEF+Signs", 5, " /ToUnicode 8 0 R"),                                       // 7
        streamBody("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                       "1 begincodespacerange <00> <FF> endcodespacerange\n"
                       "1 beginbfchar <41> <2139> endbfchar\n"
                       "endcmap CMapName currentdict /CMap defineresource pop end end"),  // 8
        font("ABCDEF+Signs", 10, ""),                                                       // 9
        descriptor(32, " /FontFile 6 0 R"),                                                 // 10
        font("Signs", 12, ""),                                                              // 11
        descriptor(4, ""),                                                                  // 12
        font("ABCDEF+Wingdings-Regular", 5, ""),                                            // 13
    }));
    // The glyph list is read with the document's settings.
    const struct {
        const char* name;
        bool icon;
    } names[] = {
        {"Info", true}, {"Stopsign", true}, {"Lightning", true}, {"Telefon", true}, {"Bicycle", true},
        {nullptr, false}, {"", false}, {"i", false}, {"ff", false}, {"ffi", false}, {"alpha", false},
        {"Euro", false}, {"bullet", false}, {"angbracketleft", false}, {"summationdisplay", false},
        {"lessorsimilar", false}, {"uniFACE", false}, {"uniFACEBEEF", false}, {"uBEEF", false}, {"uniF05A", false},
        {"g12", false}, {"glyph3", false}, {"cid12", false}, {"a1", false}, {"Info2", false}, {"f_i", false},
        {"arrow.alt", false}, {".notdef", false},
    };
    for (const auto& c : names)
        EXPECT_EQ(XPDFFont::isIconGlyphName(c.name), c.icon) << (c.name ? c.name : "(none)");

    const struct {
        const char* what;
        int object;
        bool icon;
    } fonts[] = {
        {"embedded symbolic, no map", 4, true}, {"a map", 7, false},        {"nonsymbolic", 9, false},
        {"not embedded", 11, false},            {"a symbol face", 13, false},
    };
    for (const auto& c : fonts) {
        SCOPED_TRACE(c.what);
        LoadedFont f = loadFont(doc, c.object);
        ASSERT_TRUE(f.record);
        EXPECT_EQ(f.record->isIconCode('A'), c.icon);
        EXPECT_FALSE(f.record->isIconCode('B'));  // "i"
        EXPECT_FALSE(f.record->isIconCode('C'));  // "g12"
        EXPECT_FALSE(f.record->isIconCode(300));
    }
}

// Font dictionaries and programs a damaged or hostile file may hold: the
// record is made (or the core refuses the font) and every code can be read.
TEST(XPDFFont, AbsurdFontDataNeverCrashes)
{
    std::string truncatedTrueType;
    {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        truncatedTrueType = program.substr(0, program.size() / 3);
    }
    std::string sfntWithWildDirectory = std::string("\0\1\0\0\xFF\xFF", 6) + std::string(58, '\xEE');
    const std::string descriptor = "<< /Type /FontDescriptor /FontName /F /Flags 4 /FontBBox [0 0 1000 1000]"
                                   " /ItalicAngle 0 /Ascent 800 /Descent -200 /";
    struct Case {
        const char* what;
        std::vector<std::string> objects;  // object 4 is the font
    } cases[] = {
        {"widths far outside the code range",
         {simpleFont("/BaseFont /W /FirstChar -100 /LastChar 1000000 /Widths [1e308 -5 (x) /n 99999999999]")}},
        {"last code before the first", {simpleFont("/BaseFont /W /FirstChar 200 /LastChar 10 /Widths [500]")}},
        {"Widths and Encoding of the wrong types", {simpleFont("/BaseFont /W /Widths 7 /Encoding [1 2] /FirstChar (a)")}},
        {"Differences of the wrong type", {simpleFont("/Encoding << /BaseEncoding /Nope /Differences 5 >>")}},
        {"Differences codes at the integer limits",
         {simpleFont("/Encoding << /Differences [2147483647 /a /b -2147483648 /c /d] >>")}},
        {"a base font name of 100000 bytes with a star at the end",
         {simpleFont("/BaseFont /" + std::string(100000, 'N') + "*")}},
        {"descriptor that is not a dictionary", {simpleFont("/BaseFont /D /FontDescriptor 5 0 R"), "[1 2 3]"}},
        {"font file that is the font dictionary itself",
         {"<< /Type /Font /Subtype /TrueType /BaseFont /S /FontDescriptor 5 0 R >>", descriptor + "FontFile2 4 0 R >>"}},
        {"font file whose Length runs past the file",
         {"<< /Type /Font /Subtype /TrueType /BaseFont /L /FontDescriptor 5 0 R >>", descriptor + "FontFile2 6 0 R >>",
          "<< /Length 999999999 >>\nstream\n\0\1\0\0\nendstream"}},
        {"compressed font file that is not compressed data",
         {"<< /Type /Font /Subtype /Type1C /BaseFont /C /FontDescriptor 5 0 R >>", descriptor + "FontFile3 6 0 R >>",
          streamBody("/Filter /FlateDecode /Subtype /Type1C", std::string(300, '\x9C'))}},
        {"TrueType program cut to a third",
         {"<< /Type /Font /Subtype /TrueType /BaseFont /T /FontDescriptor 5 0 R >>", descriptor + "FontFile2 6 0 R >>",
          streamBody("", truncatedTrueType)}},
        {"sfnt directory claiming 65535 tables",
         {"<< /Type /Font /Subtype /TrueType /BaseFont /T /FontDescriptor 5 0 R >>", descriptor + "FontFile2 6 0 R >>",
          streamBody("", sfntWithWildDirectory)}},
        {"composite font whose descendant is itself",
         {"<< /Type /Font /Subtype /Type0 /BaseFont /Loop /Encoding /Identity-H /DescendantFonts [4 0 R] >>"}},
        {"composite font with an unknown CMap and no descendant",
         {"<< /Type /Font /Subtype /Type0 /BaseFont /Lost /Encoding /No-Such-CMap >>"}},
        {"Type 3 font with a singular matrix and no glyphs",
         {"<< /Type /Font /Subtype /Type3 /FontMatrix [0 0 0 0 0 0] /FontBBox [0 0 0 0] /CharProcs 9 /Encoding 3"
          " /FirstChar 0 /LastChar 255 /Widths [] >>"}},
    };
    for (const Case& c : cases) {
        TestDocument doc(documentWith(c.objects));
        LoadedFont f = loadFont(doc, 4);
        if (!f.record) continue;  // refused by the core: nothing to read
        double blank = f.record->getBlankSpaceWidth();
        EXPECT_GE(blank, 1e-5) << c.what;
        EXPECT_LE(blank, 1.0) << c.what;
        f.record->isUnicodeCompatible();
        for (int code = 0; code < 256; ++code) {
            std::vector<Unicode> text = textOf(f, static_cast<unsigned char>(code));
            EXPECT_LE(text.size(), 8u) << c.what;
        }
        if (f.record->getName()) {
            EXPECT_LE(f.record->getName()->size(), 100000u) << c.what;
        }
    }
}

// Non-embedded fonts without widths take the metrics of the standard-14
// font their name stands for, subset tag and '*' prefix notwithstanding.
TEST(XPDFFontTable, LoadedFontsFindTheirStandardFont)
{
    struct Case {
        const char* baseFont;
        const char* recordName;
        double widthOfA;  // code 'a' in text space
        bool symbolic;
    } cases[] = {
        {"Arial,Bold", "Arial,Bold", 0.556, false},            // Helvetica-Bold
        {"ABCDEF+Arial,Bold", "ABCDEF+Arial,Bold", 0.556, false},
        {"Foo*Arial,Bold", "Arial,Bold", 0.556, false},
        {"ABCDEF+Symbol", "ABCDEF+Symbol", 0.631, true},       // alpha of Symbol
        {"Times-Roman", "Times-Roman", 0.444, false},
    };
    for (const Case& c : cases) {
        TestDocument doc(documentWith({simpleFont(std::string("/BaseFont /") + c.baseFont)}));
        Ref ref = {4, 0};
        Object dict = doc.xref()->fetch(ref);
        ASSERT_TRUE(dict.isDict());
        XPDFFontTable table;
        XPDFFont* record = table.loadFont(doc.xref(), "F1", ref, dict.getDict());
        ASSERT_NE(record, nullptr) << c.baseFont;
        EXPECT_EQ(record->getName(), std::optional<std::string>(c.recordName)) << c.baseFont;
        EXPECT_NEAR(static_cast<Gfx8BitFont*>(record->font())->getWidth('a'), c.widthOfA, 1e-9) << c.baseFont;
        EXPECT_EQ(record->isSymbolic(), c.symbolic) << c.baseFont;
        EXPECT_EQ(table.find(record->font()), record);
        Object stillThere = dict.dictLookup("BaseFont");
        EXPECT_TRUE(stillThere.isName(c.baseFont)) << "the document's dictionary is left as it was";
    }
    XPDFFontTable table;
    EXPECT_EQ(table.loadFont(nullptr, "F1", Ref{4, 0}, nullptr), nullptr);
}

TEST(XPDFFontTable, OneRecordPerFontObjectHoldingTheFont)
{
    TestDocument doc(documentWith({simpleFont("/BaseFont /Plain"), simpleFont("/BaseFont /Other")}));
    LoadedFont a = loadFont(doc, 4);
    LoadedFont b = loadFont(doc, 5);
    ASSERT_TRUE(a.font && b.font);
    XPDFFontTable table;
    XPDFFont* recordA = table.recordFor(a.font, doc.xref(), nullptr);
    ASSERT_NE(recordA, nullptr);
    EXPECT_EQ(table.recordFor(a.font, doc.xref(), nullptr), recordA);
    EXPECT_NE(table.recordFor(b.font, doc.xref(), nullptr), recordA);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.find(a.font.get()), recordA);
    EXPECT_EQ(table.recordFor(nullptr, doc.xref(), nullptr), nullptr);

    std::weak_ptr<GfxFont> watch = a.font;
    a.font.reset();
    a.record.reset();
    EXPECT_FALSE(watch.expired()) << "the record keeps its font";
    EXPECT_EQ(recordA->getName(), std::optional<std::string>("Plain"));
    table.clear();
    EXPECT_TRUE(watch.expired());
}

// Pages of one conversion share the core's fonts through the cache: a later
// page's table takes the font an earlier page made from the same reference
// under the same name, in a record of its own that reads as the first page's.
TEST(XPDFFontTable, PagesShareTheCoreFontsThroughTheCache)
{
    TestDocument doc(documentWith({simpleFont("/BaseFont /ABCDEF+Arial,Bold"), simpleFont("/BaseFont /Other")}));
    Object first = doc.xref()->fetch(Ref{4, 0});
    Object second = doc.xref()->fetch(Ref{5, 0});
    ASSERT_TRUE(first.isDict() && second.isDict());
    XPDFFontCache cache;
    XPDFFontTable page1;
    XPDFFontTable page2;
    page1.setCache(&cache);
    page2.setCache(&cache);
    XPDFFont* a1 = page1.loadFont(doc.xref(), "F1", Ref{4, 0}, first.getDict());
    XPDFFont* a2 = page2.loadFont(doc.xref(), "F1", Ref{4, 0}, first.getDict());
    ASSERT_TRUE(a1 && a2);
    EXPECT_NE(a1, a2) << "each page has its own records";
    EXPECT_EQ(a1->font(), a2->font());
    EXPECT_EQ(a1->getName(), a2->getName());
    EXPECT_EQ(a1->flags(), a2->flags());
    EXPECT_EQ(page2.find(a2->font()), a2);

    // Another name or another reference is another font; a font written in
    // place (no reference) is never shared.
    XPDFFont* renamed = page2.loadFont(doc.xref(), "F2", Ref{4, 0}, first.getDict());
    XPDFFont* other = page2.loadFont(doc.xref(), "F1", Ref{5, 0}, second.getDict());
    ASSERT_TRUE(renamed && other);
    EXPECT_NE(renamed->font(), a1->font());
    EXPECT_NE(other->font(), a1->font());
    EXPECT_EQ(cache.count(), 3u);
    XPDFFont* direct1 = page1.loadFont(doc.xref(), "F9", Ref{-1, 100000}, second.getDict());
    XPDFFont* direct2 = page2.loadFont(doc.xref(), "F9", Ref{-1, 100000}, second.getDict());
    ASSERT_TRUE(direct1 && direct2);
    EXPECT_NE(direct1->font(), direct2->font());
    EXPECT_EQ(cache.count(), 3u);

    // The fonts made with and without the cache read alike.
    XPDFFontTable alone;
    XPDFFont* fresh = alone.loadFont(doc.xref(), "F1", Ref{4, 0}, first.getDict());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->font(), a1->font());
    EXPECT_EQ(fresh->getName(), a2->getName());
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(static_cast<Gfx8BitFont*>(fresh->font())->getWidth(static_cast<unsigned char>(code)),
                  static_cast<Gfx8BitFont*>(a2->font())->getWidth(static_cast<unsigned char>(code)));
}

TEST(XPDFFontCache, ServesOneTableAndHoldsAtMostItsLimit)
{
    TestDocument doc(documentWith({simpleFont("/BaseFont /Plain"), simpleFont("/BaseFont /Other")}));
    TestDocument otherDoc(documentWith({simpleFont("/BaseFont /Plain")}));
    LoadedFont a = loadFont(doc, 4);
    LoadedFont b = loadFont(doc, 5);
    ASSERT_TRUE(a.font && b.font);
    XPDFFontCache cache(1);
    EXPECT_EQ(cache.find(doc.xref(), Ref{4, 0}, "F1"), nullptr);
    cache.remember(doc.xref(), Ref{4, 0}, "F1", nullptr);
    EXPECT_EQ(cache.count(), 0u) << "a refused font is not recorded";
    cache.remember(doc.xref(), Ref{4, 0}, "F1", a.font);
    EXPECT_EQ(cache.find(doc.xref(), Ref{4, 0}, "F1"), a.font);
    EXPECT_EQ(cache.find(doc.xref(), Ref{4, 0}, "F2"), nullptr);
    EXPECT_EQ(cache.find(doc.xref(), Ref{4, 1}, "F1"), nullptr);
    EXPECT_EQ(cache.find(otherDoc.xref(), Ref{4, 0}, "F1"), nullptr) << "another document's table";
    EXPECT_EQ(cache.find(nullptr, Ref{4, 0}, "F1"), nullptr);
    cache.remember(otherDoc.xref(), Ref{7, 0}, "F1", b.font);
    cache.remember(doc.xref(), Ref{5, 0}, "F1", b.font);
    EXPECT_EQ(cache.count(), 1u) << "full, and the other table is never served";
    EXPECT_EQ(cache.find(doc.xref(), Ref{5, 0}, "F1"), nullptr);

    // Program names: by reference and font type, of the one table, at most
    // the limit; a program without a name is remembered as such.
    std::optional<std::string> name = std::string("unchanged");
    EXPECT_FALSE(cache.findProgramName(doc.xref(), Ref{6, 0}, fontType1, &name));
    cache.rememberProgramName(doc.xref(), Ref{6, 0}, fontType1, std::nullopt);
    EXPECT_TRUE(cache.findProgramName(doc.xref(), Ref{6, 0}, fontType1, &name));
    EXPECT_EQ(name, std::nullopt);
    EXPECT_FALSE(cache.findProgramName(doc.xref(), Ref{6, 0}, fontTrueType, &name));
    EXPECT_FALSE(cache.findProgramName(otherDoc.xref(), Ref{6, 0}, fontType1, &name));
    cache.rememberProgramName(doc.xref(), Ref{7, 0}, fontType1, std::string("Full"));
    EXPECT_FALSE(cache.findProgramName(doc.xref(), Ref{7, 0}, fontType1, &name)) << "full";
}

}  // namespace
