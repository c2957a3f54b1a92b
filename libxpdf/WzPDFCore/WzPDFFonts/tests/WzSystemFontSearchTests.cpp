/*
 * Tests WzSystemFontSearch's lookups over a face list that each test sets. findFontMatchName tries
 * looser steps in turn, and TrimFontNameStyle strips style words. Fonts that use TeX's code
 * positions are kept out of the list. A cache of answers wraps to its first slot once 50 are used.
 * Over-long records are refused, and records come back with every field. The fixture installs four
 * Arial faces before each test, then resets the list and releases strings afterwards.
 * TextWidthTest instead measures against whatever fontconfig lists on the machine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WzGarbager.h"
#include "WzPDFFontUtilities.h"
#include "WzSystemFontSearch.h"

namespace {

WzSystemFontRecord record(const char* family, const char* style, const char* file = "/f.ttf",
                          int faceIndex = 0)
{
    WzSystemFontRecord r;
    EXPECT_TRUE(WzSystemFontSearch::makeRecord(family, style, file, faceIndex, &r));
    return r;
}

// The four Arial faces, in this list order.
std::vector<WzSystemFontRecord> arialFaces()
{
    // Each face has its own file and face index, so a result string shows which face was picked.
    return {record("Arial", "Regular", "/a.ttf", 0), record("Arial", "Bold", "/ab.ttf", 1),
            record("Arial", "Italic", "/ai.ttf", 2), record("Arial", "Bold Italic", "/abi.ttf", 3)};
}

std::string found(const char* name, bool isFullMatch)
{
    char family[128] = "untouched";
    char fullName[128] = "untouched";
    char file[1024] = "untouched";
    int faceIndex = -1;
    if (!findFontMatchName(name, nullptr, isFullMatch, family, fullName, file, &faceIndex)) {
        EXPECT_STREQ(fullName, "untouched");  // outputs left alone
        return "<none>";
    }
    return std::string(fullName) + "|" + file + "|" + std::to_string(faceIndex);
}

class SystemFontSearchTest : public ::testing::Test {
protected:
    void SetUp() override { WzSystemFontSearch::setInstalledFonts(arialFaces()); }
    void TearDown() override
    {
        WzSystemFontSearch::resetInstalledFonts();
        WzGarbager::SharedGarbager()->clean();
    }
};

TEST(TrimFontNameStyle, SeparatorsBecomeBlanksAndStyleWordsGo)
{
    // Separators such as "-", ",", "_", "@" and "+" become blanks, and style words go whatever
    // their case. For example, "Foo_regular@x+y" becomes "Foo x y" and "-Bold" becomes empty.
    // "Times New Roman Bold" is cut to "Times", and the Chinese bold word goes, leaving a trailing
    // blank.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"TimesNewRoman-Bold", "TimesNewRoman"},
        {"Times New Roman Bold", "Times"},
        {"Arial-BoldMT", "ArialMT"},
        {"Arial,Bold", "Arial"},
        {"Foo_regular@x+y", "Foo x y"},              // words without regard to case
        {"-Bold", ""},
        {"宋体 粗体", "宋体 "},
    };
    for (const auto& c : cases) {
        char buffer[128];
        std::strcpy(buffer, c.name);
        // Trims in place, so the buffer is a copy of the literal.
        TrimFontNameStyle(buffer);
        EXPECT_STREQ(buffer, c.expected) << c.name;
    }
    // A null buffer must be accepted.
    TrimFontNameStyle(nullptr);
}

TEST_F(SystemFontSearchTest, LooserStepsInOrder)
{
    // In step 1 the name is compared with full names, whatever its case, and a bare family also
    // matches its " Regular" face. Step 3 matches names written without blanks. In step 4 the
    // trimmed name is looked up, or the name is found inside a full name. A full match stops after
    // step 1. Names trimmed to nothing or to a blank, a one-letter name and an empty name find
    // nothing.
    const struct {
        const char* name;
        bool isFullMatch;
        const char* expected;
    } cases[] = {
        {"Arial", false, "Arial Regular|/a.ttf|0"},       // step 1 through " Regular"
        {"arial", false, "Arial Regular|/a.ttf|0"},
        {"Arial", true, "Arial Regular|/a.ttf|0"},
        {"Arial Bold", false, "Arial Bold|/ab.ttf|1"},    // step 1
        {"ARIAL BOLD ITALIC", true, "Arial Bold Italic|/abi.ttf|3"},
        {"ArialBold", false, "Arial Bold|/ab.ttf|1"},     // step 3
        {"ArialBold", true, "<none>"},                    // full match: step 1 only
        {"Arial,Bold", false, "Arial Regular|/a.ttf|0"},  // step 4 by the trimmed name
        {"Arial-BoldMT", false, "<none>"},
        {"Bold", false, "Arial Bold|/ab.ttf|1"},           // step 4: inside a full name
        {"-Bold", false, "<none>"},                       // trimmed to nothing: not found
        {"- Bold", false, "<none>"},                      // trimmed to a blank
        {"A", false, "<none>"},
        {"", false, "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.name, c.isFullMatch), c.expected) << c.name << " " << c.isFullMatch;
    // A null name must find nothing rather than fail.
    EXPECT_EQ(found(nullptr, false), "<none>");
}

TEST_F(SystemFontSearchTest, SeparatorsOfFullNamesAndContainment)
{
    // Full names keep their own separators: "Noto Sans-CJK Regular" still matches "Noto Sans CJK"
    // at step 1. Containment goes one way only: "Code" is found inside "Source_Code Pro", but a
    // longer name holding the full name is not matched.
    WzSystemFontSearch::setInstalledFonts(
        {record("Noto Sans-CJK", "Regular"), record("Source_Code", "Pro")});
    EXPECT_EQ(found("Noto Sans CJK", false), "Noto Sans-CJK Regular|/f.ttf|0");   // step 1 on C1
    EXPECT_EQ(found("NotoSansCJKRegular", false), "Noto Sans-CJK Regular|/f.ttf|0");  // step 3
    EXPECT_EQ(found("My Source Code Pro Font", false), "<none>");
    EXPECT_EQ(found("Code", false), "Source_Code Pro|/f.ttf|0");  // step 4: C1 contains it
}

// TeX's fonts as some packages install them (cmmi10, cmsy10, msam10) map
// codes to TeX's positions: a full stop in cmmi10 is a triangle. They are no
// installed font a run can be named after; Unicode fonts of similar names
// stay.
TEST_F(SystemFontSearchTest, TeXPositionFontsAreNoInstalledFonts)
{
    // Of these eleven records only five stay: CMU Serif, Latin Modern Math, cm, msam and CM10.
    // Neither a lookup by name nor findFamilyFace reaches the dropped six, whatever their case.
    WzSystemFontSearch::setInstalledFonts(
        {record("cmmi10", "LyX"), record("cmsy10", "LyX"), record("CMEX10", "Regular"), record("msam10", "LyX"),
         record("stmary10", "LyX"), record("cmr10", "LyX"), record("CMU Serif", "Roman"),
         record("Latin Modern Math", "Regular"), record("cm", "Regular"), record("msam", "Regular"),
         record("CM10", "Regular")});
    EXPECT_EQ(WzSystemFontSearch::installedFontCount(), 5u);
    for (const char* name : {"CMMI10", "cmsy10", "CMEX10", "MSAM10", "stmary10", "CMR10"}) {
        EXPECT_EQ(found(name, false), "<none>") << name;
        EXPECT_FALSE(WzSystemFontSearch::findFamilyFace(name, false, false, nullptr)) << name;
    }
    for (const char* name : {"CMU Serif", "Latin Modern Math", "msam", "CM10"})
        EXPECT_TRUE(WzSystemFontSearch::findFamilyFace(name, false, false, nullptr)) << name;
}

TEST_F(SystemFontSearchTest, CacheKeepsModesApartAndWrapsToTheFirstSlot)
{
    // The cache starts empty after the fixture's install.
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 0);
    found("Arial", false);
    // The same name in the two match modes takes two slots.
    found("Arial", true);
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 2);
    found("Arial", false);  // answered from the cache
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 2);
    found("A", false);      // too short: not cached
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 2);
    // Misses are cached too: 2 + 48 fills all 50 slots.
    for (int i = 0; i < 48; ++i)
        found(("Missing" + std::to_string(i)).c_str(), false);
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 50);
    EXPECT_EQ(found("Arial Bold", false), "Arial Bold|/ab.ttf|1");
    // The next new name wraps to the first slot, and the count starts again from 1, so the earlier
    // answers are gone.
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 1);  // the 51st went into slot 1
    EXPECT_EQ(found("Arial Bold", false), "Arial Bold|/ab.ttf|1");
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 1);
    // "Arial" is no longer cached, so it is searched again and takes a second slot.
    EXPECT_EQ(found("Arial", false), "Arial Regular|/a.ttf|0");  // searched again
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 2);
}

TEST_F(SystemFontSearchTest, LongNamesAreCutAndRecordsThatDoNotFitAreRefused)
{
    // A 300-character name starting with "Arial" is cut, does not match Arial, and still takes one
    // cache slot.
    std::string longName(300, 'x');
    longName.replace(0, 5, "Arial");
    EXPECT_EQ(found(longName.c_str(), false), "<none>");
    EXPECT_EQ(WzSystemFontSearch::cachedSlotCount(), 1);

    WzSystemFontRecord r;
    // A 127-character family plus " Bold" does not fit the full name. A 1023-character path fits
    // where 1024 does not. The full name is the family and style joined by a blank, and a null
    // family is refused.
    EXPECT_FALSE(WzSystemFontSearch::makeRecord(std::string(127, 'f').c_str(), "Bold", "/f",
                                                0, &r));
    EXPECT_FALSE(WzSystemFontSearch::makeRecord("F", "S", std::string(1024, 'p').c_str(), 0, &r));
    EXPECT_TRUE(WzSystemFontSearch::makeRecord("F", "S", std::string(1023, 'p').c_str(), 0, &r));
    EXPECT_STREQ(r.fullName, "F S");
    EXPECT_FALSE(WzSystemFontSearch::makeRecord(nullptr, "S", "/f", 0, &r));
}

// The list keeps only what the names take; every field of a record, the
// longest that fit included, comes back as it was given.
TEST_F(SystemFontSearchTest, RecordsComeBackWhole)
{
    // A 63-character family and style and a 1023-character path are the longest this test expects
    // to fit.
    const std::string family(63, 'G'), style(63, 's'), file = "/" + std::string(1022, 'p');
    WzSystemFontRecord longest = record(family.c_str(), style.c_str(), file.c_str(), 7);
    WzSystemFontRecord renamed = record("Odd", "Bold", "/odd.ttf", 2);
    // Changed after the record is made, so the list must keep the full name as given rather than
    // rebuild it from family and style.
    std::strcpy(renamed.fullName, "Odd Face Named Apart");
    WzSystemFontSearch::setInstalledFonts({longest, renamed});

    for (const WzSystemFontRecord* given : {&longest, &renamed}) {
        WzSystemFontRecord out;
        // Filled with 0x55 so that any field the lookup left unwritten would show.
        std::memset(&out, 0x55, sizeof out);
        ASSERT_TRUE(WzSystemFontSearch::findFamilyFace(given->family, given == &renamed, false, &out));
        EXPECT_STREQ(out.family, given->family);
        EXPECT_STREQ(out.style, given->style);
        EXPECT_STREQ(out.fullName, given->fullName);
        EXPECT_STREQ(out.file, given->file);
        EXPECT_EQ(out.faceIndex, given->faceIndex);
    }
    // Both records are found by full name in full-match mode, with file and face index intact.
    EXPECT_EQ(found((family + " " + style).c_str(), true), family + " " + style + "|" + file + "|7");
    EXPECT_EQ(found("Odd Face Named Apart", true), "Odd Face Named Apart|/odd.ttf|2");
    EXPECT_EQ(WzSystemFontSearch::installedFontCount(), 2u);
}

TEST_F(SystemFontSearchTest, FullNameForFontName)
{
    // The lookup ignores case and returns the installed full name.
    WzString* name = WzPDFFontUtilities::SystemFont_FindFullNameForFontName(
        WzString::withChars("arial bold"), false);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->UTF8String(), "Arial Bold");
    // A single Chinese character is too short to look up, though it takes three bytes.
    EXPECT_EQ(WzPDFFontUtilities::SystemFont_FindFullNameForFontName(WzString::withChars("宋"),
                                                                     false),
              nullptr);  // one character, though three bytes
    EXPECT_EQ(WzPDFFontUtilities::SystemFont_FindFullNameForFontName(nullptr, false), nullptr);
    EXPECT_TRUE(WzPDFFontUtilities::SystemFont_IsFontNameExist(WzString::withChars("Arial"), true));
    // In full-match mode the comma form is not trimmed, so it is not found.
    EXPECT_FALSE(WzPDFFontUtilities::SystemFont_IsFontNameExist(WzString::withChars("Arial,Bold"),
                                                                true));
}

// Widths measure real Debian fonts through fontconfig's list.
class TextWidthTest : public ::testing::Test {
protected:
    // Clears any list a test installed, so lookups go to the fonts fontconfig lists.
    void SetUp() override { WzSystemFontSearch::resetInstalledFonts(); }
    void TearDown() override
    {
        WzSystemFontSearch::resetInstalledFonts();
        WzGarbager::SharedGarbager()->clean();
    }
};

TEST_F(TextWidthTest, WidthInPointsOfInstalledFonts)
{
    WzString* text = WzString::withChars("Hello");
    // Worked: 12 × (722 + 556 + 222 + 222 + 556) / 1000 = 12 × 2278 / 1000 ≈ 27.34 pt.
    const float regular = WzPDFFontUtilities::SystemFont_GetFontWidthForString(
        WzString::withChars("Liberation Sans"), 12, false, text);
    // Liberation Sans keeps Arial's advances: H 722, e 556, l 222, l 222, o 556 per 1000 em.
    EXPECT_NEAR(regular, 12 * (722 + 556 + 222 + 222 + 556) / 1000.0, 0.3);
    const float twice = WzPDFFontUtilities::SystemFont_GetFontWidthForString(
        WzString::withChars("Liberation Sans"), 24, false, text);
    // Width scales linearly with the point size.
    EXPECT_NEAR(twice, 2 * regular, 0.3);
    const float mono = WzPDFFontUtilities::SystemFont_GetFontWidthForString(
        WzString::withChars("DejaVu Sans Mono Book"), 10, false, text);
    // Five equal advances of about 6.02 pt give about 30.1 pt at 10 pt.
    EXPECT_NEAR(mono, 5 * 6.02, 0.3);  // 1233 of 2048 units per glyph
}

TEST_F(TextWidthTest, NothingToMeasureGivesZero)
{
    WzString* font = WzString::withChars("DejaVu Sans Book");
    // U+E000 (private use) has no glyph in DejaVu Sans: the text has no width.
    EXPECT_EQ(WzPDFFontUtilities::SystemFont_GetFontWidthForString(
                  font, 12, false, WzString::withChars("A\xEE\x80\x80")),
              0.0f);
    EXPECT_EQ(WzPDFFontUtilities::SystemFont_GetFontWidthForString(font, 12, false,
                                                                   WzString::withChars("")),
              0.0f);
    // A one-letter font name and a name no font has both give zero.
    EXPECT_EQ(WzPDFFontUtilities::SystemFont_GetFontWidthForString(
                  WzString::withChars("D"), 12, false, WzString::withChars("A")),
              0.0f);
    EXPECT_EQ(WzPDFFontUtilities::SystemFont_GetFontWidthForString(
                  WzString::withChars("NoSuchFontAnywhere"), 12, false, WzString::withChars("A")),
              0.0f);
    EXPECT_EQ(WzPDFFontUtilities::SystemFont_GetFontFileWidthForString(
                  "/no/such/file.ttf", 12, false, WzString::withChars("A"), 0),
              0.0f);
    // A null file path gives zero as well.
    EXPECT_EQ(WzPDFFontUtilities::SystemFont_GetFontFileWidthForString(
                  nullptr, 12, false, WzString::withChars("A"), 0),
              0.0f);
    // The same font measures a plain "A", so the zeros above come from the text and not from the
    // font.
    EXPECT_GT(WzPDFFontUtilities::SystemFont_GetFontWidthForString(font, 12, false,
                                                                   WzString::withChars("A")),
              0.0f);
}

}  // namespace
