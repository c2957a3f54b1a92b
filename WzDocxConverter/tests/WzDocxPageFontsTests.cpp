/*
 * Tests how a page picks its language from its text and swaps a run's Latin replacement font for
 * an installed Chinese one. Installed fonts are faked: each family becomes a record pointing at
 * the same font file, set through WzSystemFontSearch and reset after every test, so lookups see
 * only what a test installs. _localizedFontNameReplaceIfNeed sets the page language and the
 * replacement slots; optimizeAllRunTextPropertyIfNeed then hands the page language down to the
 * runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PageStageTestSupport.h"
#include "WzDictionary.h"
#include "WzGarbager.h"
#include "WzSystemFontSearch.h"

using namespace pagetest;

namespace {

const char* kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// A failed record ends only this helper, not the test, because ASSERT_TRUE returns from the
// function it is in; setInstalledFonts then installs the records made so far.
void InstallFonts(const std::vector<const char*>& families)
{
    std::vector<WzSystemFontRecord> fonts(families.size());
    for (size_t i = 0; i < families.size(); ++i) {
        ASSERT_TRUE(WzSystemFontSearch::makeRecord(families[i], "Regular", kFontFile, 0, &fonts[i]));
    }
    WzSystemFontSearch::setInstalledFonts(fonts);
}

WzDocxRunText* AddRun(WzDocxPage* page, const char* text, const char* font, const char* replacement)
{
    // The count before adding gives each run its own line, 20 points below the last: a third run
    // (n = 2) sits at base 140 with scan indexes 2.
    const int n = page->runTextArray->count;
    WzDocxRunText* run = addText(page, {text, 10, 100, 100.0f + 20 * n, n, n, 10, 10});
    WzDocxCopyText(run->rProperty.ascii, font);
    // Every replacement slot gets the same name, so a check of any one slot sees what happened to
    // all of them.
    for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, replacement);
    return run;
}

class PageFontsTest : public ::testing::Test {
protected:
    // Installed fonts are shared static state; resetting them keeps one test's families from
    // reaching the next.
    void TearDown() override {
        WzSystemFontSearch::resetInstalledFonts();
        WzGarbager::SharedGarbager()->clean();
    }
};

TEST_F(PageFontsTest, PageLanguageFromTheTextSamples)
{
    InstallFonts({"DengXian"});
    struct Case {
        const char* name;
        std::vector<const char*> texts;
        const char* language;  // null: none
        bool chineseFonts;
    } cases[] = {
        {"Latin", {"Plain Latin text on a page"}, "en-US", false},
        {"Latin head, Chinese tail", {"abcdefghijklmnopqrstuvwxyz", "中文字体替换测试一二三四五六七八九十甲乙"}, "zh-CN", true},
        {"one Chinese run (no tail)", {"中文"}, "zh-CN", true},
        {"Chinese a small part of both samples",
         {"中文字体", "and then a long tail of plain Latin words"}, "en-US", false},
        {"Japanese with kanji", {"日本語のテキストです"}, "zh-CN", true},
        {"Hangul only", {"한국어 텍스트입니다"}, nullptr, false},
        {"Cyrillic", {"Привет мир как дела"}, nullptr, false},
        {"Greek", {"Καλημέρα κόσμε"}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        std::vector<WzDocxRunText*> runs;
        for (const char* text : c.texts) runs.push_back(AddRun(page, text, "Helvetica", "Arial"));
        // A first run marked as Russian shows whether the page language later overwrites the run's
        // own language.
        runs[0]->language->release();
        runs[0]->language = WzString::InitWithChars("ru-RU");
        // The call returns 1 in every case, whether or not a language is found.
        EXPECT_EQ(page->_localizedFontNameReplaceIfNeed(), 1);
        if (c.language) {
            ASSERT_NE(page->language, nullptr);
            EXPECT_STREQ(page->language->UTF8String(), c.language);
        } else {
            EXPECT_EQ(page->language, nullptr);
        }
        // Slot 3 becomes "DengXian" only when the page is judged Chinese; otherwise it keeps the
        // run's "Arial".
        for (WzDocxRunText* run : runs)
            EXPECT_STREQ(run->rProperty.replaceFonts[3], c.chineseFonts ? "DengXian" : "Arial");
        page->optimizeAllRunTextPropertyIfNeed(false);
        // Without a page language the runs keep their own.
        EXPECT_STREQ(runs[0]->language->UTF8String(), c.language ? c.language : "ru-RU");
        page->release();
    }
}

TEST_F(PageFontsTest, ChineseFontsReplaceLatinReplacementsOnly)
{
    struct Case {
        const char* name;
        std::vector<const char*> installed;
        const char* expected;  // for a run replaced by "Arial"
    } cases[] = {
        {"first candidate installed", {"Microsoft YaHei", "DengXian"}, "Microsoft YaHei"},
        {"second candidate installed", {"DengXian"}, "DengXian"},
        {"no candidate installed", {"Liberation Sans"}, "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallFonts(c.installed);
        WzDocxPage* page = newPage();
        WzDocxRunText* replaced = AddRun(page, "中文字体", "Helvetica", "Arial");
        WzDocxRunText* same = AddRun(page, "中文字体", "Arial", "Arial");
        WzDocxRunText* otherCase = AddRun(page, "中文字体", "Helvetica", "arial");
        WzDocxRunText* times = AddRun(page, "中文字体", "TimesNewRomanPSMT", "Times New Roman");
        page->_localizedFontNameReplaceIfNeed();
        EXPECT_STREQ(page->language->UTF8String(), "zh-CN");
        // All four slots take the first installed candidate, while the run's own ascii font stays
        // as it was.
        for (int slot = 0; slot < 4; ++slot) EXPECT_STREQ(replaced->rProperty.replaceFonts[slot], c.expected);
        EXPECT_STREQ(replaced->rProperty.ascii, "Helvetica");
        // A run whose font already matches its replacement keeps it, and so does a replacement in
        // lower case: only the exact name "Arial" is swapped.
        EXPECT_STREQ(same->rProperty.replaceFonts[0], "Arial");
        EXPECT_STREQ(otherCase->rProperty.replaceFonts[0], "arial");
        EXPECT_STREQ(times->rProperty.replaceFonts[0], "Times New Roman");  // no STSong installed
        page->release();
    }
}

TEST_F(PageFontsTest, TableIsKeptUntilTheInstalledFontsChange)
{
    InstallFonts({"SimSun"});
    // A second call with no change to the installed fonts returns the same table object.
    WzDictionary* table = WzDocxPage::LocalizedFontNameTable();
    EXPECT_EQ(WzDocxPage::LocalizedFontNameTable(), table);
    EXPECT_GE(table->count(), 1);  // "SimSun Bold" may find it too
    EXPECT_STREQ(static_cast<WzString*>(table->objectForKey("Courier"))->UTF8String(), "SimSun");
    // Installing new fonts rebuilds the table, so "Courier" no longer finds "SimSun".
    InstallFonts({"SimHei"});
    table = WzDocxPage::LocalizedFontNameTable();
    // Consolas, Consolas Bold (by its loose match) and the Arial groups.
    EXPECT_STREQ(static_cast<WzString*>(table->objectForKey("Arial Narrow"))->UTF8String(), "SimHei");
    EXPECT_EQ(table->objectForKey("Courier"), nullptr);
}

TEST_F(PageFontsTest, WithTheOptionOffEveryRunIsEnglish)
{
    InstallFonts({"DengXian"});
    WzDocxPage* page = newPage();
    WzDocxRunText* run = AddRun(page, "中文字体替换", "Helvetica", "Arial");
    run->language->release();
    // A run marked as Traditional Chinese still ends as "en-US", and its replacement stays "Arial"
    // though its text is Chinese and "DengXian" is installed.
    run->language = WzString::InitWithChars("zh-TW");
    page->optimizeAllRunTextPropertyIfNeed(false);
    EXPECT_STREQ(page->language->UTF8String(), "en-US");
    EXPECT_STREQ(run->language->UTF8String(), "en-US");
    EXPECT_STREQ(run->rProperty.replaceFonts[0], "Arial");
    page->release();
}

}  // namespace
