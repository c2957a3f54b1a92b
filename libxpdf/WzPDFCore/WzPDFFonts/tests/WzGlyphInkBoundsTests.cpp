#include <gtest/gtest.h>

#include <string>

#include "WzGarbager.h"
#include "WzGlyphInkBounds.h"
#include "WzPDFFontUtilities.h"
#include "WzSystemFontSearch.h"

namespace {

class GlyphInkTest : public ::testing::Test {
protected:
    void SetUp() override { WzSystemFontSearch::resetInstalledFonts(); }
    void TearDown() override
    {
        WzSystemFontSearch::resetInstalledFonts();
        WzGarbager::SharedGarbager()->clean();
    }

    bool ink(const char* text, WzGlyphInk* out)
    {
        return WzPDFFontUtilities::SystemFont_GetInkForString(WzString::withChars("DejaVu Sans"), false,
                                                              WzString::withChars(text), out);
    }
};

// What the glyphs ink, not their em boxes: a hyphen is a flat bar well above
// the base line, a full stop a speck on it, a capital stands on it as high
// as the capitals are (DejaVu Sans: H 0.729 em high, 0.752 em advance; the
// hyphen from 0.234 to 0.314 em up).
TEST_F(GlyphInkTest, InkOfInstalledGlyphs)
{
    const struct {
        const char* text;
        float left, right, bottom, top, advance;
        size_t characters;
    } cases[] = {
        {"H", 0.098f, 0.654f, 0, 0.729f, 0.752f, 1},
        {"-", 0.049f, 0.312f, 0.234f, 0.314f, 0.361f, 1},
        {".", 0.107f, 0.210f, 0, 0.124f, 0.318f, 1},
        // Glyph after glyph by their advances; blanks ink nothing but move on.
        {"H-", 0.098f, 0.752f + 0.312f, 0, 0.729f, 0.752f + 0.361f, 2},
        {" -", 0.318f + 0.049f, 0.318f + 0.312f, 0.234f, 0.314f, 0.318f + 0.361f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WzGlyphInk out;
        ASSERT_TRUE(ink(c.text, &out));
        EXPECT_NEAR(out.left, c.left, 0.002);
        EXPECT_NEAR(out.right, c.right, 0.002);
        EXPECT_NEAR(out.bottom, c.bottom, 0.002);
        EXPECT_NEAR(out.top, c.top, 0.002);
        EXPECT_NEAR(out.advance, c.advance, 0.002);
        EXPECT_EQ(out.characters, c.characters);
    }
}

// Nothing is measured where the drawing is not known: blanks only, a
// character the font has no glyph for (U+E000, private use), ill-formed or
// empty text, no font of the name, a file that is no font, a text longer
// than the limit.
TEST_F(GlyphInkTest, NoInkWhereTheDrawingIsNotKnown)
{
    WzGlyphInk out;
    out.characters = 99;
    for (const char* text : {" ", "  ", "A\xEE\x80\x80", "A\xFF", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ink(text, &out));
    }
    EXPECT_FALSE(WzPDFFontUtilities::SystemFont_GetInkForString(WzString::withChars("D"), false,
                                                                WzString::withChars("H"), &out));
    EXPECT_FALSE(WzPDFFontUtilities::SystemFont_GetInkForString(WzString::withChars("DejaVu Sans"), false,
                                                                nullptr, &out));
    EXPECT_FALSE(WzGlyphInkBounds::measure("/nonexistent/font.ttf", 0, "H", 1, &out));
    EXPECT_FALSE(WzGlyphInkBounds::measure("/proc/self/status", 0, "H", 1, &out));
    EXPECT_EQ(out.characters, 99u);  // left as it was

    WzSystemFontRecord face;
    ASSERT_TRUE(WzSystemFontSearch::findFamilyFace("DejaVu Sans", false, false, &face));
    const std::string longest(WzGlyphInkBounds::kMaxCharacters, 'H');
    EXPECT_TRUE(WzGlyphInkBounds::measure(face.file, face.faceIndex, longest.data(), longest.size(), &out));
    EXPECT_EQ(out.characters, WzGlyphInkBounds::kMaxCharacters);
    const std::string longer = longest + "H";
    EXPECT_FALSE(WzGlyphInkBounds::measure(face.file, face.faceIndex, longer.data(), longer.size(), &out));
    EXPECT_FALSE(WzGlyphInkBounds::measure(face.file, -1, "H", 1, &out));
}

}  // namespace
