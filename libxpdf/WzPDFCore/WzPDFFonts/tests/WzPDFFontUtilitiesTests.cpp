/*
 * Tests the name helpers of WzPDFFontUtilities: the word classes a font name falls in, the test
 * for Chinese characters in text, and the cascade FontBookReplace_FindReplaceNameByFont that picks
 * a replacement family. Substitution tests install a made-up face list through
 * WzSystemFontSearch::setInstalledFonts, so each case sees only the faces it put in. TearDown
 * restores the list with resetInstalledFonts. The cascade reads and may change the style flags it
 * is handed, which Flags holds. Strings made with WzString::withChars are left to
 * WzGarbager::SharedGarbager()->clean at the end of each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WzGarbager.h"
#include "WzPDFFontUtilities.h"
#include "WzSystemFontSearch.h"

namespace {

using ClassTest = bool (*)(WzString*);

TEST(FontNameClasses, WordsAnywhereWithoutRegardToCase)
{
    // Each row pairs a class test with a name and the expected answer. The rows show that words
    // match inside compound names (Arial-BoldMT, BoldItalicMT), in short TeX names (CMBX10,
    // CMTI10) and in Chinese style words. They also show that "Sans-Serif-Text" is both serif and
    // sans, that isMathFontName takes "Cambria Math" but not "CambriaMath", and that empty and
    // null names are in no class.
    const struct {
        ClassTest test;
        // Used only to label a failing row.
        const char* testName;
        const char* name;
        bool expected;
    } cases[] = {
        {WzPDFFontUtilities::isBoldFontName, "bold", "Arial-BoldMT", true},
        {WzPDFFontUtilities::isBoldFontName, "bold", "TimesNewRomanPS-BoldItalicMT", true},
        {WzPDFFontUtilities::isBoldFontName, "bold", "CMBX10", true},
        {WzPDFFontUtilities::isBoldFontName, "bold", "Font.B", true},
        {WzPDFFontUtilities::isBoldFontName, "bold", "Arial", false},
        {WzPDFFontUtilities::isItalicFontName, "italic", "Helvetica-Oblique", true},
        {WzPDFFontUtilities::isItalicFontName, "italic", "CMTI10", true},
        {WzPDFFontUtilities::isItalicFontName, "italic", "CMMI10", true},   // TeX's maths italic
        {WzPDFFontUtilities::isItalicFontName, "italic", "Arial-BoldMT", false},
        {WzPDFFontUtilities::isItalicFontName, "italic", "楷体斜", true},
        {WzPDFFontUtilities::isSerifFontName, "serif", "Times-Roman", true},
        {WzPDFFontUtilities::isSerifFontName, "serif", "Sans-Serif-Text", true},
        {WzPDFFontUtilities::isSerifFontName, "serif", "Arial", false},
        {WzPDFFontUtilities::isSansSerifFontName, "sans", "Sans-Serif-Text", true},
        {WzPDFFontUtilities::isSansSerifFontName, "sans", "SimHei", true},
        {WzPDFFontUtilities::isFixedWidthFontName, "fixed", "SourceSansPro-Regular", true},
        {WzPDFFontUtilities::isFixedWidthFontName, "fixed", "CourierNewPSMT", true},
        {WzPDFFontUtilities::isFixedWidthFontName, "fixed", "Arial", false},
        {WzPDFFontUtilities::isSymbolFontName, "symbol", "Wingdings-Regular", true},
        {WzPDFFontUtilities::isSymbolFontName, "symbol", "MT Extra", true},
        {WzPDFFontUtilities::isMathFontName, "math", "CambriaMath", false},
        {WzPDFFontUtilities::isMathFontName, "math", "Cambria Math", true},
        {WzPDFFontUtilities::isNarrowFontName, "narrow", "ArialNarrow", true},
        {WzPDFFontUtilities::isNarrowFontName, "narrow", "方正窄体", true},
        {WzPDFFontUtilities::isBoldExtraFontName, "extra", "Arial-ExtraBold", true},
        {WzPDFFontUtilities::isBoldExtraFontName, "extra", "Arial-Bold", false},
        {WzPDFFontUtilities::isLightFontName, "light", "Calibri-Light", true},
        {WzPDFFontUtilities::isAllCapFontName, "allcap", "CMCSC10", true},
        {WzPDFFontUtilities::isAllCapFontName, "allcap", "Arial", false},
        {WzPDFFontUtilities::isBoldFontName, "bold", "", false},
        {WzPDFFontUtilities::isBoldFontName, "bold", nullptr, false},
    };
    // A null name is passed as a null pointer, not as an empty string, so both inputs are checked.
    for (const auto& c : cases)
        EXPECT_EQ(c.test(c.name ? WzString::withChars(c.name) : nullptr), c.expected)
            << c.testName << " " << (c.name ? c.name : "(null)");
    WzGarbager::SharedGarbager()->clean();
}

TEST(FontNameClasses, ChineseTextMeansCJKCharactersOnly)
{
    // Only CJK characters count. Latin accents, Cyrillic, Greek and the em dash do not. An
    // ideograph after ASCII, CJK punctuation, a full-width comma and a supplementary-plane
    // ideograph do. A multi-byte sequence cut short counts as nothing.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"Hello", false},
        {"caf\xC3\xA9", false},                 // é
        {"\xD0\x9F\xD1\x80\xD0\xB8", false},    // Cyrillic
        {"\xCE\xB1\xCE\xB2", false},            // Greek
        {"\xE2\x80\x94", false},                // em dash
        {"abc\xE4\xB8\xAD", true},              // 中
        {"\xE3\x80\x82", true},                 // ideographic full stop
        {"\xEF\xBC\x8C", true},                 // full-width comma
        {"\xF0\xA0\x80\x80", true},             // U+20000
        {"\xE4\xB8", false},                    // cut sequence
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WzPDFFontUtilities::IsLanguage_Included_Chinese_Simplified(
                      WzString::withChars(c.text)),
                  c.expected)
            << c.text;
    EXPECT_FALSE(WzPDFFontUtilities::IsLanguage_Included_Chinese_Simplified(nullptr));
    WzGarbager::SharedGarbager()->clean();
}

// Builds a record from family and style with a placeholder file and face 0. The EXPECT fails the
// test if makeRecord refuses the input.
WzSystemFontRecord face(const char* family, const char* style)
{
    WzSystemFontRecord r;
    EXPECT_TRUE(WzSystemFontSearch::makeRecord(family, style, "/f.ttf", 0, &r));
    return r;
}

// The style flags the cascade takes by pointer and may set or clear. All start false.
struct Flags {
    bool bold = false, italic = false, fixedWidth = false, serif = false, allCap = false;
};

class SubstitutionTest : public ::testing::Test {
protected:
    void install(const std::vector<WzSystemFontRecord>& fonts)
    {
        // Replaces the face list used by every lookup that follows, until another install or the
        // reset in TearDown.
        WzSystemFontSearch::setInstalledFonts(fonts);
    }
    void TearDown() override
    {
        WzSystemFontSearch::resetInstalledFonts();
        WzGarbager::SharedGarbager()->clean();
    }
    // The cascade's choice ("<null>" for none); the string is released.
    std::string choose(const char* name, Flags& flags, const char* family = nullptr,
                       const char* other2 = nullptr)
    {
        WzString* fontName = name ? WzString::withChars(name) : nullptr;
        // With no family given, the same WzString as the font name is passed as the family name
        // too.
        WzString* familyName = family ? WzString::withChars(family) : fontName;
        // other2, when given, is a second name the replacement table is also searched by, as
        // ReplacementTableByNameOrOtherName shows.
        WzString* result = WzPDFFontUtilities::FontBookReplace_FindReplaceNameByFont(
            fontName, familyName, &flags.bold, &flags.italic, &flags.fixedWidth, &flags.serif,
            &flags.allCap, nullptr, other2 ? WzString::withChars(other2) : nullptr);
        if (result == nullptr)
            return "<null>";
        std::string text = result->UTF8String();
        // The chosen name belongs to the caller here: it is released after its text is copied.
        result->release();
        return text;
    }
};

// Faces a machine with the usual office fonts would have.
std::vector<WzSystemFontRecord> officeFaces()
{
    // Arial, Arial Black, Arial Narrow, Times New Roman, Courier New and Consolas are the stock
    // faces the cascade picks among. Liberation Serif and Gentium Plus are there for lookups by
    // installed name.
    return {face("Arial", "Regular"),           face("Arial", "Bold"),
            face("Arial Black", "Regular"),     face("Arial Narrow", "Regular"),
            face("Arial Narrow", "Bold"),       face("Times New Roman", "Regular"),
            face("Times New Roman", "Bold"),    face("Courier", "Regular"),
            face("Courier", "Bold"),            face("Courier New", "Regular"),
            face("Consolas", "Regular"),        face("Consolas", "Bold"),
            face("Liberation Serif", "Regular"), face("Gentium Plus", "Regular")};
}

TEST_F(SubstitutionTest, InstalledByNameIsNamedByItsFamily)
{
    install(officeFaces());
    Flags flags;
    // "GentiumPlus", written without a blank, still reaches the installed family "Gentium Plus".
    EXPECT_EQ(choose("GentiumPlus", flags), "Gentium Plus");  // the family, as installed
    EXPECT_FALSE(flags.serif);
    // A font the standard table sends to a Word font is named by that.
    EXPECT_EQ(choose("Liberation Serif", flags), "Times New Roman");
    EXPECT_FALSE(flags.serif);
}

// The faces found for a name are remembered: each answer is the one of the
// list in force, asked in turn with lists and clone tables that change.
TEST_F(SubstitutionTest, FoundFamiliesFollowTheListInForce)
{
    // Each step installs a list and a metric-alias table, then asks twice, so the second answer is
    // the remembered one. A remembered answer must not outlive a change of list or alias table.
    // Times New Roman is found only while the aliases send it to an installed Liberation Serif:
    // with Gentium installed instead, the same aliases give nothing.
    const std::vector<WzSystemFontRecord> none;
    const std::vector<WzSystemFontRecord> gentium = {face("Gentium Plus", "Regular")};
    const std::vector<WzSystemFontRecord> serif = {face("Liberation Serif", "Regular")};
    const std::map<std::string, std::vector<std::string>> noClones;
    const std::map<std::string, std::vector<std::string>> clones = {
        {"Times New Roman", {"Liberation Serif"}}};
    const struct {
        const std::vector<WzSystemFontRecord>* list;
        const std::map<std::string, std::vector<std::string>>* aliases;
        const char* name;
        const char* family;  // "" for none
    } steps[] = {
        {&gentium, &noClones, "GentiumPlus", "Gentium Plus"},
        {&none, &noClones, "GentiumPlus", ""},
        {&gentium, &noClones, "GentiumPlus", "Gentium Plus"},
        {&serif, &noClones, "Times New Roman", ""},
        {&serif, &clones, "Times New Roman", "Times New Roman"},
        {&serif, &noClones, "Times New Roman", ""},
        {&gentium, &clones, "Times New Roman", ""},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        install(*steps[i].list);
        WzSystemFontSearch::setMetricAliases(*steps[i].aliases);
        for (int time = 0; time < 2; ++time) {  // asked, then remembered
            WzString* family =
                WzPDFFontUtilities::SystemFont_FindFamilyForFontName(WzString::withChars(steps[i].name));
            // A null family compares as the empty string, which is what "" in the table stands
            // for.
            EXPECT_STREQ(family ? family->UTF8String() : "", steps[i].family) << i;
        }
    }
}

TEST_F(SubstitutionTest, InstalledByFamilyCompletesTheStyleFromTheName)
{
    install(officeFaces());
    Flags flags;
    // The family is installed. Bold, italic and all-caps are taken from the words of the font
    // name, and serif stays false.
    EXPECT_EQ(choose("XYZ-BoldItalicCaps", flags, "Gentium Plus"), "Gentium Plus");
    EXPECT_TRUE(flags.bold);
    EXPECT_TRUE(flags.italic);
    EXPECT_TRUE(flags.allCap);
    EXPECT_FALSE(flags.serif);
}

TEST_F(SubstitutionTest, ReplacementTableByNameOrOtherName)
{
    std::vector<WzSystemFontRecord> faces = officeFaces();
    faces.push_back(face("KaiTi", "Regular"));
    install(faces);
    Flags flags;
    // STKaiti, given as the other name, is sent by the table to KaiTi, which is taken only while
    // KaiTi is installed.
    EXPECT_EQ(choose("ABCDEF", flags, nullptr, "STKaiti"), "KaiTi");
    EXPECT_FALSE(flags.serif);  // the table leaves the flags alone
    // A replacement that is not found here is not taken.
    install(officeFaces());
    // With KaiTi gone, the cascade falls through to the stock sans face.
    EXPECT_EQ(choose("ABCDEF", flags, nullptr, "STKaiti"), "Arial");
    // TeX's text fonts go by class: Computer Modern Roman is a serif.
    flags = Flags();
    EXPECT_EQ(choose("CMR10", flags), "Times New Roman");
}

TEST_F(SubstitutionTest, StockFontsByStyle)
{
    install(officeFaces());
    // Family names only: the style stays in the flags.
    const struct {
        const char* name;
        // Flags is aggregate-initialised in field order bold, italic, fixedWidth, serif, allCap.
        // So {false, false, true, true, false} is fixed width and serif, and {true, false, false,
        // true, false} is bold and serif.
        Flags in;
        const char* expected;
        bool bold;
    } cases[] = {
        {"UnknownFont", {}, "Arial", false},
        {"UnknownFont-Bold", {}, "Arial", true},
        {"UnknownFont", {true, false, false, false, false}, "Arial", true},
        {"UnknownFont", {false, false, true, true, false}, "Courier New", false},
        {"UnknownFont-Bold", {false, false, true, true, false}, "Courier New", true},
        {"UnknownMono", {}, "Consolas", false},
        {"UnknownMono-Bold", {}, "Consolas", true},
        {"UnknownTimes", {}, "Times New Roman", false},
        {"UnknownFont", {true, false, false, true, false}, "Times New Roman", true},
        {"UnknownSans", {false, false, false, true, false}, "Arial", false},  // serif cleared
        {"Unknown-ExtraBold", {}, "Arial Black", true},
        {"UnknownNarrow", {}, "Arial Narrow", false},
        {"UnknownNarrow-Bold", {}, "Arial Narrow", true},
        {"MT Extra", {}, "<null>", false},
        {"UnknownSymbol", {}, "<null>", false},
        {nullptr, {}, "Arial", false},
    };
    for (const auto& c : cases) {
        // A copy, so each case starts from its own flags and the cascade's changes can be checked.
        Flags flags = c.in;
        EXPECT_EQ(choose(c.name, flags), c.expected) << (c.name ? c.name : "(null)");
        EXPECT_EQ(flags.bold, c.bold) << (c.name ? c.name : "(null)");
    }
}

TEST_F(SubstitutionTest, StockFontMissingGivesNullOrTheLastRowButKeepsTheFlags)
{
    // With only Arial installed, the missing Arial Black and Arial Narrow fall back to Arial. The
    // Times choice has no such fallback and gives null, yet the flags set from the name (serif,
    // bold) are kept.
    install({face("Arial", "Regular"), face("Arial", "Bold")});
    Flags flags;
    EXPECT_EQ(choose("Unknown-ExtraBold", flags), "Arial");  // no Arial Black
    EXPECT_TRUE(flags.bold);
    flags = Flags();
    EXPECT_EQ(choose("UnknownNarrow", flags), "Arial");
    flags = Flags();
    EXPECT_EQ(choose("UnknownTimes-Bold", flags), "<null>");
    EXPECT_TRUE(flags.serif);
    EXPECT_TRUE(flags.bold);

    install({face("Arial", "Regular")});
    flags = Flags();
    flags.bold = true;
    EXPECT_EQ(choose("UnknownFont", flags), "Arial");  // the family is there: bold is a flag
    EXPECT_TRUE(flags.bold);
    install({face("Nothing Like It", "Regular")});
    flags = Flags();
    // Neither Arial nor a face standing in for it is installed, so nothing is chosen.
    EXPECT_EQ(choose("UnknownFont", flags), "<null>");  // no Arial and no clone of it
}

}  // namespace
