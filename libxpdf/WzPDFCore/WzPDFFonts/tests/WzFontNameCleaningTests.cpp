// Font names as PDFs spell them, cleaned before any lookup, and the names
// the document then uses: the standard table, the installed-family and
// clone resolution, and the substitution cascade on this machine's fonts
// (those scripts/setup installs: Liberation, Carlito, Caladea, DejaVu,
// WenQuanYi Zen Hei).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WzGarbager.h"
#include "WzPDFFontUtilities.h"
#include "WzSystemFontSearch.h"

namespace {

using Utilities = WzPDFFontUtilities;

class FontNameTest : public ::testing::Test {
protected:
    // Puts back the installed-font list that a test may have replaced with setInstalledFonts, so
    // later tests see the machine's own fonts, then cleans the shared garbager.
    void TearDown() override
    {
        WzSystemFontSearch::resetInstalledFonts();
        WzGarbager::SharedGarbager()->clean();
    }
};

// Wraps a C string for the finders; the tests pass these strings straight in and never release
// them themselves.
WzString* text(const char* name) { return WzString::withChars(name); }

TEST_F(FontNameTest, EveryCleaningRule)
{
    // Each case gives a raw PDF name, the name cleaning must leave, and the bold and italic flags
    // it must report. Traced: "ABCDEF+Times-Roman" loses the six-capital tag up to '+', then
    // "-Roman" as a style word, leaving "Times" with neither flag. A tag is exactly six capitals
    // before '+' or '-', so "ABCDE-Foo" keeps its text, while anything before a '+' goes, as
    // "Subset+CMR10" shows.
    const struct {
        const char* name;
        const char* cleaned;
        bool bold;
        bool italic;
    } cases[] = {
        // Subset tags, both spellings, and anything up to a '+'.
        {"ABCDEF+Times-Roman", "Times", false, false},
        {"PJQQAH-NimbusSanL-Regu", "NimbusSanL", false, false},
        {"Subset+CMR10", "CMR10", false, false},
        {"ABCDE-Foo", "ABCDE-Foo", false, false},         // five capitals: no tag
        {"abcdef-Bold", "abcdef", true, false},           // small letters: no tag, a style
        // Style suffixes after a hyphen, a comma or a blank.
        {"NimbusRomNo9L-Regu", "NimbusRomNo9L", false, false},
        {"NimbusRomNo9L-Medi", "NimbusRomNo9L", true, false},
        {"NimbusRomNo9L-ReguItal", "NimbusRomNo9L", false, true},
        {"NimbusRomNo9L-MediItal", "NimbusRomNo9L", true, true},
        {"NimbusRomNo9L-Regu-Slant_167", "NimbusRomNo9L", false, true},
        {"Times-Roman", "Times", false, false},
        {"Times-Bold", "Times", true, false},
        {"Times-BoldItalic", "Times", true, true},
        {"Helvetica-Oblique", "Helvetica", false, true},
        {"Helvetica-BoldOblique", "Helvetica", true, true},
        {"Courier-Oblique", "Courier", false, true},
        {"Century-Book", "Century", false, false},
        {"MinionPro-It", "MinionPro", false, true},
        {"MinionPro-BdIt", "MinionPro", true, true},
        {"MyriadPro-Semibold", "MyriadPro", true, false},
        {"Arial,Bold", "Arial", true, false},
        {"Arial,BoldItalic", "Arial", true, true},
        {"Times New Roman,Italic", "Times New Roman", false, true},
        {"Arial Bold", "Arial", true, false},
        {"Times New Roman Bold Italic", "Times New Roman", true, true},
        {"DejaVu Sans Oblique", "DejaVu Sans", false, true},
        {"LMRoman10-Regular", "LMRoman10", false, false},
        {"LMRomanSlant10-Bold", "LMRomanSlant10", true, false},
        // MT and PSMT forms.
        {"ArialMT", "Arial", false, false},
        {"Arial-BoldMT", "Arial", true, false},
        {"Arial-BoldItalicMT", "Arial", true, true},
        {"TimesNewRomanPSMT", "TimesNewRoman", false, false},
        {"TimesNewRomanPS-BoldMT", "TimesNewRoman", true, false},
        {"TimesNewRomanPS-BoldItalicMT", "TimesNewRoman", true, true},
        {"CourierNewPSMT", "CourierNew", false, false},
        {"CourierNewPS-ItalicMT", "CourierNew", false, true},
        // Trailing separators.
        {"LMRoman10-", "LMRoman10", false, false},
        {"FandolHei-", "FandolHei", false, false},
        {"NimbusSans-", "NimbusSans", false, false},
        {"Foo, ", "Foo", false, false},
        // What is no style stays: a family's own words, widths, weights.
        {"Times Roman", "Times Roman", false, false},
        {"Times New Roman", "Times New Roman", false, false},
        {"Helvetica-Narrow", "Helvetica-Narrow", false, false},
        {"Helvetica-Narrow-Bold", "Helvetica-Narrow", true, false},
        {"NimbusSanL-ReguCond", "NimbusSanL-ReguCond", false, false},
        {"Calibri-Light", "Calibri-Light", false, false},
        {"Univers-Condensed", "Univers-Condensed", false, false},
        {"CMR10", "CMR10", false, false},
        {"Symbol", "Symbol", false, false},
        {"宋体", "宋体", false, false},
        // A name that is all style keeps its text.
        {"-Bold", "-Bold", false, false},
        {"Bold", "Bold", false, false},
    };
    for (const auto& c : cases) {
        // Both flags start false on every case, because cleaning only ever sets them and would
        // otherwise carry one case's style into the next.
        bool bold = false;
        bool italic = false;
        WzString* cleaned = Utilities::CleanFontName(text(c.name), &bold, &italic);
        // The ASSERT ends the test on a null result, so the reads below never run on null.
        ASSERT_NE(cleaned, nullptr) << c.name;
        EXPECT_STREQ(cleaned->UTF8String(), c.cleaned) << c.name;
        EXPECT_EQ(bold, c.bold) << c.name;
        EXPECT_EQ(italic, c.italic) << c.name;
        // No cleaned name ends in a separator or keeps a subset tag.
        const std::string name = cleaned->UTF8String();
        // These two checks hold for every case whatever its table row: a cleaned name never ends
        // in '-' and never keeps a '+'.
        EXPECT_NE(name.back(), '-') << c.name;
        EXPECT_EQ(name.find('+'), std::string::npos) << c.name;
    }
    // The flags are only ever set.
    bool bold = true;
    bool italic = true;
    EXPECT_STREQ(Utilities::CleanFontName(text("Arial"), &bold, &italic)->UTF8String(), "Arial");
    EXPECT_TRUE(bold && italic);
    // A null name gives a null result and leaves the flags as they were.
    EXPECT_EQ(Utilities::CleanFontName(nullptr, &bold, &italic), nullptr);
    // Null flag pointers are accepted; the style suffix is still stripped from the returned name.
    EXPECT_STREQ(Utilities::CleanFontName(text("Arial-Bold"), nullptr, nullptr)->UTF8String(), "Arial");
}

TEST_F(FontNameTest, StandardTableSpellingsByClass)
{
    // Each case maps a cleaned spelling to the standard family, the style the spelling itself
    // carries, and a class string such as "serif" or "cjk". For Computer Modern the letters give
    // the style and the size number is ignored: "CMBX12" is bold serif, "CMSLTT10" slanted mono,
    // reported as italic.
    const struct {
        const char* name;
        const char* family;
        bool bold;
        bool italic;
        const char* fontClass;
    } cases[] = {
        {"Times", "Times New Roman", false, false, "serif"},
        {"Times Roman", "Times New Roman", false, false, "serif"},
        {"TimesNewRoman", "Times New Roman", false, false, "serif"},
        {"Helvetica", "Arial", false, false, "sans"},
        {"Helvetica-Narrow", "Arial Narrow", false, false, "narrow"},
        {"Courier", "Courier New", false, false, "mono"},
        {"NimbusRomNo9L", "Times New Roman", false, false, "serif"},
        {"Nimbus Roman", "Times New Roman", false, false, "serif"},
        {"NimbusSanL", "Arial", false, false, "sans"},
        {"NimbusSanL-ReguCond", "Arial Narrow", false, false, "narrow"},
        {"NimbusMonoPS", "Courier New", false, false, "mono"},
        {"TeXGyreTermes", "Times New Roman", false, false, "serif"},
        {"TeX Gyre Heros", "Arial", false, false, "sans"},
        {"TeXGyreCursor", "Courier New", false, false, "mono"},
        {"TeXGyrePagella", "Palatino Linotype", false, false, "serif"},
        {"TeXGyreBonum", "Bookman Old Style", false, false, "serif"},
        {"TeXGyreSchola", "Century Schoolbook", false, false, "serif"},
        {"FreeSerif", "Times New Roman", false, false, "serif"},
        {"FreeSans", "Arial", false, false, "sans"},
        {"FreeMono", "Courier New", false, false, "mono"},
        {"Liberation Serif", "Times New Roman", false, false, "serif"},
        {"LiberationMono", "Courier New", false, false, "mono"},
        {"DejaVuSans", "DejaVu Sans", false, false, "sans"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono", false, false, "mono"},
        {"Carlito", "Calibri", false, false, "sans"},
        {"Caladea", "Cambria", false, false, "serif"},
        {"Georgia", "Georgia", false, false, "serif"},
        {"Verdana", "Verdana", false, false, "sans"},
        // Computer Modern and Latin Modern by class, whatever the size.
        {"CMR10", "Times New Roman", false, false, "serif"},
        {"CMR17", "Times New Roman", false, false, "serif"},
        {"CMBX12", "Times New Roman", true, false, "serif"},
        {"CMTI10", "Times New Roman", false, true, "serif"},
        {"CMSL10", "Times New Roman", false, true, "serif"},
        {"CMSS10", "Arial", false, false, "sans"},
        {"CMSSBX10", "Arial", true, false, "sans"},
        {"CMTT10", "Courier New", false, false, "mono"},
        {"CMSLTT10", "Courier New", false, true, "mono"},
        {"SFRM1000", "Times New Roman", false, false, "serif"},
        {"LMRoman10", "Times New Roman", false, false, "serif"},
        {"LMRomanSlant10", "Times New Roman", false, true, "serif"},
        {"LMSans10", "Arial", false, false, "sans"},
        {"LMMono10", "Courier New", false, false, "mono"},
        {"Latin Modern Roman", "Times New Roman", false, false, "serif"},
        {"Symbol", "Symbol", false, false, "symbol"},
        {"ZapfDingbats", "Wingdings", false, false, "symbol"},
        // Chinese fonts by their native, romanised and PostScript names.
        {"宋体", "SimSun", false, false, "cjk"},
        {"SongTi", "SimSun", false, false, "cjk"},
        {"STSong-Light", "SimSun", false, false, "cjk"},
        {"华文中宋", "SimSun", false, false, "cjk"},
        {"新宋体", "NSimSun", false, false, "cjk"},
        {"黑体", "SimHei", false, false, "cjk"},
        {"Hei", "SimHei", false, false, "cjk"},
        {"华文细黑", "SimHei", false, false, "cjk"},
        {"方正粗黑", "SimHei", true, false, "cjk"},
        {"楷体", "KaiTi", false, false, "cjk"},
        {"楷体_GB2312", "KaiTi", false, false, "cjk"},
        {"KaiTi_GB2312", "KaiTi", false, false, "cjk"},
        {"STKaiti", "KaiTi", false, false, "cjk"},
        {"仿宋", "FangSong", false, false, "cjk"},
        {"仿宋_GB2312", "FangSong", false, false, "cjk"},
        {"FangSong_GB2312", "FangSong", false, false, "cjk"},
        {"微软雅黑", "Microsoft YaHei", false, false, "cjk"},
        {"MicrosoftYaHei", "Microsoft YaHei", false, false, "cjk"},
        {"MicrosoftYaHei-Bold", "Microsoft YaHei", true, false, "cjk"},
        {"等线", "DengXian", false, false, "cjk"},
        {"DengXian Light", "DengXian", false, false, "cjk"},
        {"細明體", "MingLiU", false, false, "cjk"},
    };
    for (const auto& c : cases) {
        Utilities::StandardFont found;
        // The ASSERT makes sure found was filled before its fields are compared.
        ASSERT_TRUE(Utilities::FontBookStandard_Find(text(c.name), &found)) << c.name;
        EXPECT_EQ(found.family, c.family) << c.name;
        EXPECT_EQ(found.bold, c.bold) << c.name;
        EXPECT_EQ(found.italic, c.italic) << c.name;
        EXPECT_EQ(found.fontClass, c.fontClass) << c.name;
    }
    // Mathematics and symbol fonts of TeX keep their own handling.
    for (const char* name : {"CMMI10", "CMSY10", "CMEX10", "MSBM10", "LMMathItalic10", "gbsnu96"})
        EXPECT_FALSE(Utilities::FontBookStandard_Find(text(name), nullptr)) << name;
    // A PDF font name: the catalogue's family and face of a PostScript name,
    // else the cleaned name.
    Utilities::StandardFont found;
    // Traced: the tag is dropped and "Arial-BoldItalicMT" is matched as a PostScript name in the
    // catalogue, which supplies the family and both style flags.
    ASSERT_TRUE(Utilities::FontBookStandard_FindForPDFFontName(text("ABCDEF+Arial-BoldItalicMT"), &found));
    EXPECT_EQ(found.family, "Arial");
    EXPECT_TRUE(found.bold && found.italic);
    // Here the catalogue has no such PostScript name, so the cleaned "NimbusSanL" goes to the
    // standard table and gives the sans family; "-Regu" sets no style.
    ASSERT_TRUE(Utilities::FontBookStandard_FindForPDFFontName(text("PJQQAH-NimbusSanL-Regu"), &found));
    EXPECT_EQ(found.family, "Arial");
    EXPECT_FALSE(found.bold || found.italic);
    // The family comes out in the catalogue's spelling, with a blank, not as the PostScript name
    // spells it.
    ASSERT_TRUE(Utilities::FontBookStandard_FindForPDFFontName(text("DejaVuSerif-Bold"), &found));
    EXPECT_EQ(found.family, "DejaVu Serif");
    EXPECT_TRUE(found.bold);
    // The Word-font check ignores case but accepts only the Word names themselves, not spellings
    // the standard table maps to them, such as "Times" or "Liberation Serif".
    EXPECT_TRUE(Utilities::isWordFontName(text("times new roman")));
    EXPECT_TRUE(Utilities::isWordFontName(text("SimSun")));
    EXPECT_FALSE(Utilities::isWordFontName(text("Times")));
    EXPECT_FALSE(Utilities::isWordFontName(text("Liberation Serif")));
}

// Faces of the machine's own Liberation fonts under a list the test sets.
WzSystemFontRecord face(const char* family, const char* style, const char* file)
{
    // Builds one record from a family, style and file with a 0 argument; a failure is reported
    // through EXPECT but the record is still returned, so the test carries on.
    WzSystemFontRecord record;
    EXPECT_TRUE(WzSystemFontSearch::makeRecord(family, style, file, 0, &record));
    return record;
}

// These paths must exist on the machine; the width checks below read the font files themselves.
const char* const kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const char* const kSerifBold = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf";
const char* const kMono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";

TEST_F(FontNameTest, AWordFontIsInstalledThroughItsDeclaredClone)
{
    // The installed list is replaced by these five records. Two of them reuse another family's
    // file, "DejaVu Sans" on the serif file and "Courier" on the mono one, so family lookups here
    // go by the listed names, and the files matter only where widths are measured.
    WzSystemFontSearch::setInstalledFonts(
        {face("Liberation Serif", "Bold", kSerifBold), face("Liberation Serif", "Regular", kSerif),
         face("DejaVu Sans", "Book", kSerif), face("Courier", "Regular", kMono),
         face("Liberation Mono", "Regular", kMono)});
    // "Tinos" is not in the list, so only "Liberation Serif" can back Times New Roman here.
    WzSystemFontSearch::setMetricAliases({{"Times New Roman", {"Tinos", "Liberation Serif"}}});
    const struct {
        const char* name;
        const char* family;  // SystemFont_FindFamilyForFontName, "" for none
        bool exists;         // SystemFont_IsFontNameExist(name, true)
    } cases[] = {
        {"Times New Roman", "Times New Roman", true},  // through its clone
        {"times new roman", "Times New Roman", true},
        {"TimesNewRoman", "Times New Roman", false},    // found, but spelt otherwise
        {"Times", "", false},                          // not a Word font: no clone taken
        {"Georgia", "", false},                        // a Word font without a clone here
        {"CMR10", "", false},
        {"DejaVu Sans", "DejaVu Sans", true},
        {"DejaVuSans", "DejaVu Sans", false},
        {"Liberation Serif", "Liberation Serif", false},  // the table names it Times New Roman
        {"Courier", "Courier", true},                  // Courier New has no clone yet
    };
    // Resolving a family and existing are checked separately: "TimesNewRoman" resolves to Times
    // New Roman yet does not count as existing, because it is not spelt the way the family is.
    for (const auto& c : cases) {
        WzString* family = Utilities::SystemFont_FindFamilyForFontName(text(c.name));
        EXPECT_STREQ(family ? family->UTF8String() : "", c.family) << c.name;
        EXPECT_EQ(Utilities::SystemFont_IsFontNameExist(text(c.name), true), c.exists) << c.name;
    }
    // Once Courier New resolves, every machine names it in place of Courier.
    WzSystemFontSearch::setMetricAliases(
        {{"Times New Roman", {"Liberation Serif"}}, {"Courier New", {"Liberation Mono"}}});
    // A record named "Courier" is still installed, yet the name now reports false, since Courier
    // New resolves and is named in its place.
    EXPECT_FALSE(Utilities::SystemFont_IsFontNameExist(text("Courier"), true));
    EXPECT_TRUE(Utilities::SystemFont_IsFontNameExist(text("Courier New"), true));

    // Widths come from the clone's face for the style.
    WzString* sample = text("Hamburgefonstiv");
    // The faces are measured straight from their files at size 12; bold must come out wider than
    // regular, so the equality checks below can tell which face was used.
    const float regular = Utilities::SystemFont_GetFontFileWidthForString(kSerif, 12, false, sample, 0);
    const float bold = Utilities::SystemFont_GetFontFileWidthForString(kSerifBold, 12, true, sample, 0);
    ASSERT_GT(regular, 0);
    ASSERT_GT(bold, regular);
    // Measured by family name, Times New Roman gives exactly the clone file's widths, and the bold
    // flag picks the bold face's file.
    EXPECT_FLOAT_EQ(Utilities::SystemFont_GetFontWidthForString(text("Times New Roman"), 12, false, sample),
                    regular);
    EXPECT_FLOAT_EQ(Utilities::SystemFont_GetFontWidthForString(text("Times New Roman"), 12, true, sample),
                    bold);
}

// No installed list is set here, so every answer comes from the machine's real fonts and
// fontconfig's declared clones.
TEST_F(FontNameTest, FontconfigDeclaresTheClonesScriptsSetupInstalls)
{
    // The machine's own fonts: the clones scripts/setup installs.
    const struct {
        const char* name;
        const char* clone;
    } cases[] = {
        {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},      {"Arial Narrow", "Liberation Sans Narrow"},
        {"Calibri", "Carlito"},                  {"Cambria", "Caladea"},
        {"SimSun", "WenQuanYi Zen Hei"},         {"SimHei", "WenQuanYi Zen Hei"},
        {"KaiTi", "WenQuanYi Zen Hei"},          {"Microsoft YaHei", "WenQuanYi Zen Hei"},
    };
    for (const auto& c : cases) {
        // The clone only has to be among the families listed; other clones may come before or
        // after it.
        const std::vector<std::string> clones = WzSystemFontSearch::metricCompatibleFamilies(c.name);
        EXPECT_NE(std::find(clones.begin(), clones.end(), c.clone), clones.end()) << c.name;
        EXPECT_TRUE(Utilities::SystemFont_IsFontNameExist(text(c.name), true)) << c.name;
    }
    // Names fontconfig only answers with its fallback.
    for (const char* name : {"CMR10", "Times Roman", "NimbusRomNo9L-Regu", "TimesNewRomanPSMT"}) {
        // These spellings get no clone list and do not count as existing, even though the standard
        // table maps some of them to a family that does.
        EXPECT_TRUE(WzSystemFontSearch::metricCompatibleFamilies(name).empty()) << name;
        EXPECT_FALSE(Utilities::SystemFont_IsFontNameExist(text(name), true)) << name;
    }
    // Measuring by family name on the real machine must give a positive width, which shows the
    // clone's file was found and read.
    EXPECT_GT(Utilities::SystemFont_GetFontWidthForString(text("Times New Roman"), 10, false, text("abc")), 0);
}

TEST_F(FontNameTest, TheCascadeNamesAFamilyAndPutsTheStyleInTheFlags)
{
    // Each case runs the whole substitution cascade: clean the name, map it through the tables,
    // then take the Word family or, when the family has no clone here, the stock font of its
    // class. Traced: "Georgia" is a serif Word font with no clone, so it gives "Times New Roman";
    // "MT Extra" gives no name; "方正粗黑宋简体" gives "SimSun" with bold set, because the face's name
    // marks it heavier.
    const struct {
        const char* name;
        const char* result;  // "" for null
        bool bold;
        bool italic;
    } cases[] = {
        {"Times-Roman", "Times New Roman", false, false},
        {"Times Roman", "Times New Roman", false, false},
        {"Times-BoldItalic", "Times New Roman", true, true},
        {"Helvetica-Bold", "Arial", true, false},
        {"Helvetica-Narrow", "Arial Narrow", false, false},
        {"Courier", "Courier New", false, false},
        {"Courier-Oblique", "Courier New", false, true},
        {"ArialMT", "Arial", false, false},
        {"Arial-BoldMT", "Arial", true, false},
        {"TimesNewRomanPSMT", "Times New Roman", false, false},
        {"TimesNewRomanPS-ItalicMT", "Times New Roman", false, true},
        {"CourierNewPSMT", "Courier New", false, false},
        {"Calibri", "Calibri", false, false},
        {"Cambria-Bold", "Cambria", true, false},
        {"Georgia", "Times New Roman", false, false},   // no clone: its class's stock font
        {"Verdana-Bold", "Arial", true, false},
        {"Garamond", "Times New Roman", false, false},
        {"Univers-Condensed", "Arial Narrow", false, false},
        {"Century-Book", "Times New Roman", false, false},
        {"NimbusRomNo9L-Regu", "Times New Roman", false, false},
        {"NimbusRomNo9L-Regu-Slant_167", "Times New Roman", false, true},
        {"NimbusRomNo9L-Medi", "Times New Roman", true, false},
        {"PJQQAH-NimbusSanL-Regu", "Arial", false, false},
        {"NimbusSans-", "Arial", false, false},
        {"NimbusMonoPS-Regular", "Courier New", false, false},
        {"TeXGyreTermes-Regular", "Times New Roman", false, false},
        {"FreeSans", "Arial", false, false},
        {"LiberationSerif-Bold", "Times New Roman", true, false},
        {"DejaVuSans-Bold", "DejaVu Sans", true, false},
        {"CMR10", "Times New Roman", false, false},
        {"CMBX12", "Times New Roman", true, false},
        {"CMSL10", "Times New Roman", false, true},
        {"CMTT10", "Courier New", false, false},
        {"CMSS10", "Arial", false, false},
        {"LMRoman10-Regular", "Times New Roman", false, false},
        {"LMRoman10-", "Times New Roman", false, false},
        {"LMMono10-Regular", "Courier New", false, false},
        {"gbsnu96", "SimSun", false, false},
        {"FandolHei-", "SimHei", false, false},
        {"SimSun", "SimSun", false, false},
        // Chinese names, subset tags and style suffixes as PDFs write them;
        // a face heavier by its name is bold.
        {"ABCDEE+宋体", "SimSun", false, false},
        {"ABCDEE+黑体", "SimHei", false, false},
        {"黑体,Bold", "SimHei", true, false},
        {"楷体_GB2312", "KaiTi", false, false},
        {"FangSong_GB2312", "FangSong", false, false},
        {"仿宋", "FangSong", false, false},
        {"微软雅黑", "Microsoft YaHei", false, false},
        {"MicrosoftYaHei-Bold", "Microsoft YaHei", true, false},
        {"等线", "DengXian", false, false},
        {"STSong-Light", "SimSun", false, false},
        {"方正粗黑宋简体", "SimSun", true, false},
        {"MT Extra", "", false, false},  // mathematics: none
    };
    for (const auto& c : cases) {
        // All five flags start false because the cascade only sets them; only bold and italic are
        // checked here.
        bool bold = false, italic = false, fixedWidth = false, serif = false, allCap = false;
        // The same name is passed as both of the first two arguments, and the last two are null.
        WzString* result = Utilities::FontBookReplace_FindReplaceNameByFont(
            text(c.name), text(c.name), &bold, &italic, &fixedWidth, &serif, &allCap, nullptr, nullptr);
        // A null result prints as "", the expected text for no name.
        EXPECT_STREQ(result ? result->UTF8String() : "", c.result) << c.name;
        EXPECT_EQ(bold, c.bold) << c.name;
        EXPECT_EQ(italic, c.italic) << c.name;
        // Only a non-null result is released, after its text has been compared.
        if (result)
            result->release();
    }
}

}  // namespace
