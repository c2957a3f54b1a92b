#include "WzGarbager.h"
#include "WzSystemFontSearch.h"
#include "XPDFFont.h"
#include "XPDFFontMatching.h"
#include "XPDFTestSupport.h"

#include <Dict.h>
#include <GfxFont.h>
#include <XRef.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>
#include <string>

namespace {

using xpdftest::documentWith;
using xpdftest::TestDocument;

WzSystemFontRecord face(const char* family, const char* style)
{
    WzSystemFontRecord r;
    EXPECT_TRUE(WzSystemFontSearch::makeRecord(family, style, "/f.ttf", 0, &r));
    return r;
}

// The font dictionary `dict` (object 4) of a small document, made by the PDF
// core, with its record.
class MatchedFont {
public:
    explicit MatchedFont(const std::string& dict) : doc_(documentWith({dict}))
    {
        XRef* xref = doc_.xref();
        if (!xref)
            return;
        Ref ref = {4, 0};
        Object object = xref->fetch(ref);
        if (!object.isDict())
            return;
        std::shared_ptr<GfxFont> font = GfxFont::makeFont(xref, "F1", ref, object.getDict());
        if (font)
            record_ = std::make_unique<XPDFFont>(font, xref, object.getDict());
    }
    XPDFFont* operator->() const { return record_.get(); }
    XPDFFont* get() const { return record_.get(); }

private:
    TestDocument doc_;
    std::unique_ptr<XPDFFont> record_;
};

// A TrueType font dictionary with a descriptor and no font program.
std::string describedFont(const char* baseFont, const char* fontName, int flags)
{
    return std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + baseFont +
           " /FontDescriptor << /Type /FontDescriptor /FontName /" + fontName +
           " /Flags " + std::to_string(flags) +
           " /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200"
           " /CapHeight 700 /StemV 80 >> >>";
}

std::string text(const std::optional<std::string>& name)
{
    return name ? *name : "<none>";
}

class FontMatchingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        WzSystemFontSearch::resetInstalledFonts();
        WzGarbager::SharedGarbager()->clean();
    }
};

TEST_F(FontMatchingTest, SubsetNameFindsTheCatalogueFaceAndItsStyle)
{
    WzSystemFontSearch::setInstalledFonts({});
    MatchedFont font("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial-BoldMT >>");
    ASSERT_NE(font.get(), nullptr);
    XPDFFontMatching::settleFont(font.get());
    EXPECT_EQ(text(font->getName()), "Arial Bold");
    EXPECT_EQ(text(font->getNameReplace()), "Arial Bold");
    EXPECT_TRUE(font->isBold());

    // A later selection of the same font runs no lookup: flags cleared in
    // between stay cleared.
    font->setFlags(0);
    XPDFFontMatching::settleFont(font.get());
    EXPECT_EQ(font->flags(), 0);
    EXPECT_EQ(text(font->getName()), "Arial Bold");
}

TEST_F(FontMatchingTest, FontWithoutNameIsCalledUnknown)
{
    WzSystemFontSearch::setInstalledFonts({face("Arial", "Regular")});
    MatchedFont font("<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] "
                     "/FontBBox [0 0 1000 1000] /CharProcs << >> /Encoding << /Differences [] >> "
                     "/FirstChar 0 /LastChar 0 /Widths [0] >>");
    ASSERT_NE(font.get(), nullptr);
    ASSERT_FALSE(font->getName().has_value());
    font->setFlags(0);  // plain style (the core takes a font without descriptor as serif)
    XPDFFontMatching::settleFont(font.get());
    EXPECT_EQ(text(font->getName()), "unknow font");
    EXPECT_EQ(text(font->getNameReplace()), "Arial");  // the stock font for a plain style
}

TEST_F(FontMatchingTest, EmbeddedNameIsTheNameAtEverySelection)
{
    WzSystemFontSearch::setInstalledFonts({face("Arial", "Regular"), face("Courier", "Regular"),
                                           face("Liberation Mono", "Regular")});
    WzSystemFontSearch::setMetricAliases({{"Courier New", {"Liberation Mono"}}});
    MatchedFont font(describedFont("Other", "CourierNewPSMT", 32));
    ASSERT_NE(font.get(), nullptr);
    ASSERT_EQ(text(font->getEmbeddedFontName()), "CourierNewPSMT");
    XPDFFontMatching::settleFont(font.get());
    EXPECT_EQ(text(font->getName()), "Courier New");         // the catalogue's name
    EXPECT_EQ(text(font->getNameReplace()), "Courier New");  // its clone is installed
    XPDFFontMatching::settleFont(font.get());
    EXPECT_EQ(text(font->getName()), "CourierNewPSMT");
    EXPECT_EQ(text(font->getNameReplace()), "Courier New");
}

TEST_F(FontMatchingTest, OneByteEmbeddedNameLeavesTheNameButIsTheCandidate)
{
    WzSystemFontSearch::setInstalledFonts({face("Arial", "Regular"), face("Arial", "Bold")});
    MatchedFont font(describedFont("Arial-BoldMT", "X", 32));
    ASSERT_NE(font.get(), nullptr);
    XPDFFontMatching::settleFont(font.get());
    EXPECT_EQ(text(font->getName()), "Arial-BoldMT");
    // "X" finds nothing by name: the plain style's stock font.
    EXPECT_EQ(text(font->getNameReplace()), "Arial");
    EXPECT_FALSE(font->isBold());
}

TEST_F(FontMatchingTest, CascadeClearsSerifAndKeepsOtherBits)
{
    WzSystemFontSearch::setInstalledFonts({});
    MatchedFont font(describedFont("MySans-Heavy", "MySans-Heavy", 262146));
    ASSERT_NE(font.get(), nullptr);
    ASSERT_EQ(font->flags(), 0x40002);
    XPDFFontMatching::settleFont(font.get());
    EXPECT_EQ(font->flags(), 0x40000);
    EXPECT_FALSE(font->getNameReplace().has_value());  // nothing installed: matched again later
    font->setFlags(0x40002);
    XPDFFontMatching::settleFont(font.get());
    EXPECT_EQ(font->flags(), 0x40000);
}

// Chinese producers write font names in GBK, not UTF-8 (黑体 as the bytes
// BA DA CC E5), and Taiwanese ones in Big5: such a name, read in its
// encoding, finds its face, where as bytes it found none and the text was
// set in the stock serif. Names that are UTF-8 already, or that no
// encoding reads, are looked up as before.
TEST_F(FontMatchingTest, NamesInLegacyChineseEncodingsFindTheirFace)
{
    // A machine whose Chinese face stands in for the Word fonts of China and Taiwan.
    WzSystemFontSearch::setInstalledFonts({face("WenQuanYi Zen Hei", "Regular")});
    WzSystemFontSearch::setMetricAliases({{"SimSun", {"WenQuanYi Zen Hei"}},
                                          {"SimHei", {"WenQuanYi Zen Hei"}},
                                          {"KaiTi", {"WenQuanYi Zen Hei"}},
                                          {"MingLiU", {"WenQuanYi Zen Hei"}}});
    const struct {
        const char* baseFont;
        const char* name;
        const char* replacement;
    } cases[] = {
        {"#BA#DA#CC#E5", "黑体", "SimHei"},
        {"ABCDEF+#CB#CE#CC#E5", "ABCDEF+宋体", "SimSun"},
        {"#BF#AC#CC#E5#5F#47#42#32#33#31#32", "楷体_GB2312", "KaiTi"},
        {"#B2#D3#A9#FA#C5#E9", "細明體", "MingLiU"},  // Big5
        {"#E5#AE#8B#E4#BD#93", "宋体", "SimSun"},     // UTF-8
    };
    for (const auto& c : cases) {
        MatchedFont font(std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + c.baseFont + " >>");
        ASSERT_NE(font.get(), nullptr) << c.name;
        XPDFFontMatching::settleFont(font.get());
        EXPECT_EQ(text(font->getName()), c.name);
        EXPECT_EQ(text(font->getNameReplace()), c.replacement) << c.name;
    }
    // Bytes no encoding reads stay as they are and find what no name finds.
    MatchedFont unread("<< /Type /Font /Subtype /TrueType /BaseFont /#FF#FF#FF >>");
    MatchedFont none("<< /Type /Font /Subtype /TrueType /BaseFont /QQQQ >>");
    ASSERT_TRUE(unread.get() && none.get());
    XPDFFontMatching::settleFont(unread.get());
    XPDFFontMatching::settleFont(none.get());
    EXPECT_EQ(text(unread->getName()), "\xFF\xFF\xFF");
    EXPECT_EQ(text(unread->getNameReplace()), text(none->getNameReplace()));
}

TEST_F(FontMatchingTest, RememberedAnswersEqualFreshLookups)
{
    // Names the catalogue, the replacement table and the style words know,
    // and names they do not; subset tags; fonts with and without a
    // descriptor name; style bits; three installed-font lists in turn.
    const char* names[] = {"ArialMT", "Arial-BoldMT", "Arial,Bold", "TimesNewRomanPSMT",
                           "TimesNewRomanPS-BoldItalicMT", "CourierNewPSMT", "Helvetica",
                           "Helvetica-Oblique", "CMR10", "CMBX12", "CMTT10", "SimSun", "MySans-Heavy",
                           "Wingdings-Regular", "Symbol", "LiberationSans", "Calibri-Light",
                           "CambriaMath", "Garamond-Italic", "ArialNarrow", "X", "Impact",
                           "NullFont", "Courier"};
    const int flagSets[] = {0, 1, 2, 4, 32, 34, 64, 0x40000, 0x40020, 0x20002, 0x10000, 0x40043};
    const std::vector<std::vector<WzSystemFontRecord>> lists = {
        {},
        {face("Arial", "Regular"), face("Arial", "Bold")},
        {face("Courier", "Regular"), face("Times New Roman", "Regular"), face("Arial", "Regular"),
         face("Arial Black", "Regular"), face("Consolas", "Regular")}};
    std::mt19937 random(36);
    for (int round = 0; round < 240; ++round) {
        if (round % 40 == 0)
            WzSystemFontSearch::setInstalledFonts(lists[size_t(round / 40) % lists.size()]);
        std::string base = names[random() % (sizeof names / sizeof names[0])];
        if (random() % 3 == 0)
            base = "ABCDEF+" + base;
        const int flags = flagSets[random() % (sizeof flagSets / sizeof flagSets[0])];
        std::string dict;
        if (random() % 2 == 0) {
            dict = "<< /Type /Font /Subtype /TrueType /BaseFont /" + base + " >>";
        } else {
            const char* fontName = names[random() % (sizeof names / sizeof names[0])];
            dict = describedFont(base.c_str(), fontName, flags);
        }
        SCOPED_TRACE(dict);
        MatchedFont remembered(dict), fresh(dict);
        ASSERT_NE(remembered.get(), nullptr);
        ASSERT_NE(fresh.get(), nullptr);
        // Twice with the memory: asked, then answered from it.
        for (int time = 0; time < 2; ++time) {
            MatchedFont again(dict);
            XPDFFontMatching::settleFont(time == 0 ? remembered.get() : again.get());
            XPDFFont* settled = time == 0 ? remembered.get() : again.get();
            if (time == 0)
                XPDFFontMatching::settleFontWithoutMemory(fresh.get());
            EXPECT_EQ(text(settled->getName()), text(fresh->getName()));
            EXPECT_EQ(text(settled->getNameReplace()), text(fresh->getNameReplace()));
            EXPECT_EQ(settled->flags(), fresh->flags());
        }
    }
}

}  // namespace
