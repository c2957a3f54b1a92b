/*
 * Checks the built-in font-book tables and the two name lookups built on them. The lookup helper
 * runs either finder on a name, gives its result as text with "<null>" for no result, and releases
 * the returned string; standardName and replaceName only choose which finder it runs. The first
 * test walks every family and face of the font-book plist, requiring each listed key and a
 * positive ascender on each face, then checks the terminators and sizes of the other tables. The
 * other two tests are table-driven, pairing each input name with the text the lookup must give.
 */
#include <gtest/gtest.h>

#include <string>

#include "WzFontBook.h"
#include "WzGarbager.h"
#include "WzPDFFontUtilities.h"

namespace {

// A lookup's result as text ("<null>" for none); the string is released.
std::string lookup(WzString* (*find)(WzString*), const char* name)
{
    // A null name is passed through as a null string rather than wrapped, so the finders' own
    // handling of a missing name is what the null cases test.
    WzString* result = find(name ? WzString::withChars(name) : nullptr);
    if (result == nullptr)
        return "<null>";
    std::string text = result->UTF8String();
    // The text is copied into a std::string before the release, so the returned value doesn't rely
    // on the string once it is released.
    result->release();
    return text;
}

std::string standardName(const char* name)
{
    return lookup(WzPDFFontUtilities::FontBook_FindStandardNameByFontName, name);
}

std::string replaceName(const char* name)
{
    return lookup(WzPDFFontUtilities::FontBookReplace_FindReplaceNameByFontName, name);
}

class FontBookTest : public ::testing::Test {
protected:
    // Cleans the shared garbager after every test, once all of the test's strings are done with.
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

TEST_F(FontBookTest, BuiltInTablesAreCompleteAndEveryFaceHasItsKeys)
{
    // Each embedded plist buffer must hold a zero byte at its stated length, just past its
    // content.
    EXPECT_EQ(WzResourceFontBookPlist[WzResourceFontBookPlistLength], 0);
    EXPECT_EQ(WzResourceFontBookReplacePlist[WzResourceFontBookReplacePlistLength], 0);
    const Plist::dictionary_type& book = _GetFontBookPlist();
    // More than 50 families guards against a table that parsed to almost nothing.
    ASSERT_GT(book.size(), 50u);
    const char* keys[] = {"Full name", "PostScript name", "Word name", "face", "ascender",
                          "capHeight", "descender", "italicAngle", "leading", "xHeight"};
    for (const auto& family : book) {
        // obj_cast gives null when the value is not a dictionary; the ASSERT stops the test before
        // that null is walked.
        const auto* faces = Plist::obj_cast<Plist::dictionary_type>(&family.second);
        ASSERT_NE(faces, nullptr) << family.first;
        for (const auto& face : *faces) {
            const auto* info = Plist::obj_cast<Plist::dictionary_type>(&face.second);
            ASSERT_NE(info, nullptr) << face.first;
            for (const char* key : keys)
                EXPECT_EQ(info->count(key), 1u) << face.first << " " << key;
            const auto* ascender = Plist::obj_cast<double>(&info->at("ascender"));
            ASSERT_NE(ascender, nullptr);
            EXPECT_GT(*ascender, 0) << face.first;  // real metrics, not placeholders
        }
    }
    // The Debian fonts the build installs are catalogued from their files.
    EXPECT_EQ(book.count("DejaVu Sans"), 1u);
    EXPECT_EQ(book.count("Liberation Serif"), 1u);
    EXPECT_EQ(book.count("WenQuanYi Zen Hei"), 1u);
    // The replacement table holds Chinese names; TeX's go by the standard table.
    EXPECT_EQ(_GetFontBookPlist_Replace().size(), 4u);
    EXPECT_EQ(_GetFontBookPlist_Replace().count("Century"), 0u);
    const Plist::dictionary_type& standard = _GetFontBookPlist_Standard();
    ASSERT_EQ(standard.count("Aliases"), 1u);
    ASSERT_EQ(standard.count("Word fonts"), 1u);
}

TEST_F(FontBookTest, StandardNameByFullWordOrPostScriptName)
{
    // Matching is exact and case-sensitive, and every matching spelling gives one standard name:
    // "ArialMT" and "Arial Regular" both give "Arial".
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"ArialMT", "Arial"},
        {"Arial Regular", "Arial"},                 // Word name
        {"Arial Bold", "Arial Bold"},               // full name
        {"Arial-BoldItalicMT", "Arial Bold Italic"},
        {"TimesNewRomanPSMT", "Times New Roman"},
        {"Calibri-Light", "Calibri Light"},
        {"SimSun", "SimSun"},
        {"Helvetica-Oblique", "Helvetica Oblique"},
        {"Times-Roman", "Times Roman"},
        {"LiberationSans-Bold", "Liberation Sans Bold"},
        {"DejaVuSans", "DejaVu Sans"},
        {"arialmt", "<null>"},                      // case-sensitive
        {"A", "<null>"},                            // too short
        {"NullFont", "<null>"},                     // holds "null"
        {"Arial-BoldMTX", "<null>"},                // whole strings only
        {"", "<null>"},
        {nullptr, "<null>"},
    };
    // The failure message shows the name, with "(null)" in place of a null pointer, which can't be
    // streamed.
    for (const auto& c : cases)
        EXPECT_EQ(standardName(c.name), c.expected) << (c.name ? c.name : "(null)");
}

TEST_F(FontBookTest, ReplacementByAliasContainedEitherWay)
{
    // Here matching ignores case and works both ways, the name inside an alias or an alias inside
    // the name; when several aliases match, table order decides, and a name holding "null" still
    // gives nothing, as "nullKaiTi" shows.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"FandolHei", "SimHei"},                    // exact alias
        {"fandolkai", "KaiTi"},                     // equal once lower-cased
        {"ABCDEF+gbsnu96", "SimSun"},               // holds an alias
        {"CMR10", "<null>"},                        // by the standard table
        {"Kai", "KaiTi"},                           // inside an alias
        {"Song", "FangSong"},                       // "FangSong" comes before "SimSun"
        {"STHeiti", "SimHei"},
        {"NSimSun", "SimSun"},
        {"Times New Roman", "<null>"},
        {"Arial", "<null>"},
        {"K", "<null>"},
        {"nullKaiTi", "<null>"},
        {nullptr, "<null>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replaceName(c.name), c.expected) << (c.name ? c.name : "(null)");
}

}  // namespace
