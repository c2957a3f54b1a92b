/*
 * Tests how processing a page normalises its run texts, depending on whether the shared manager's
 * options carry a DOCX sub-record. The fixture builds a page of two 10.3 point runs. Each test
 * swaps in its own options, and TearDown restores the saved pointer before releasing the page,
 * resetting installed fonts and cleaning the garbager. Without the sub-record, only sizes and
 * proportional widths change. With it, the missing font takes its replacement and widths come from
 * the installed font.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RunTextLayoutTestSupport.h"
#include "WzDocxManager.h"
#include "WzDocxPage.h"
#include "WzGarbager.h"
#include "WzPDFOptions.h"
#include "WzSystemFontSearch.h"

using namespace layouttest;

namespace {

// A page of two run texts: one in an installed font, one whose font is
// missing but whose replacement is installed; both at 10.3 points.
class PageRunNormalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installLiberationSansOnly());
        page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
        installed = addRun("abc", "Liberation Sans", "Liberation Sans", 0);
        replaced = addRun("def", "NoSuchFontAnywhere", "Liberation Sans", 1);
        // A language other than en-US, so the tests can see processing reset it.
        replaced->language->release();
        replaced->language = WzString::InitWithChars("de-DE");
    }
    void TearDown() override {
        WzDocxManager::SharedInstance()->options = saved;
        page->release();
        WzSystemFontSearch::resetInstalledFonts();
        WzGarbager::SharedGarbager()->clean();
    }

    WzDocxRunText* addRun(const char* text, const char* font, const char* replacement, int index) {
        // Both runs are 30 wide (10 to 40 and 50 to 80), the width the tests scale from.
        WzDocxRunText* run = newRun({text, 10.0f + 40 * index, 40.0f + 40 * index, 100, index, index, 10.3f});
        WzDocxCopyText(run->rProperty.ascii, font);
        for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, replacement);
        page->runTextArray->addObject(run);
        run->release();
        return run;
    }

    // Captured when the fixture is built, so TearDown can put the manager's options back.
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
    WzDocxPage* page = nullptr;
    WzDocxRunText* installed = nullptr;
    WzDocxRunText* replaced = nullptr;
};

TEST_F(PageRunNormalisationTest, WithoutTheDocxOptionsOnlySizesAreStandardised) {
    WzPDFOptions options;  // no DOCX sub-record: the option reads false
    WzDocxManager::SharedInstance()->options = &options;
    page->processPDFPage(false);
    for (WzDocxRunText* run : {installed, replaced}) {
        EXPECT_FLOAT_EQ(run->rProperty.sz, 10.5f);
        // The width scales with the size change, 30 × 10.5 / 10.3 ≈ 30.58.
        EXPECT_FLOAT_EQ(run->textWidth, 30 * 10.5f / 10.3f);
        EXPECT_STREQ(run->language->UTF8String(), "en-US");
    }
    EXPECT_STREQ(replaced->rProperty.ascii, "NoSuchFontAnywhere");
}

TEST_F(PageRunNormalisationTest, WithReplacementTheInstalledFontsGiveTheWidths) {
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();
    WzDocxManager::SharedInstance()->options = &options;
    page->processPDFPage(false);
    EXPECT_FLOAT_EQ(installed->rProperty.sz, 10.5f);
    // Not the proportionally scaled width, so it was measured from the installed font.
    EXPECT_NE(installed->textWidth, 30 * 10.5f / 10.3f);
    EXPECT_GT(installed->textWidth, 10);
    EXPECT_STREQ(replaced->rProperty.ascii, "Liberation Sans");
    EXPECT_STREQ(replaced->language->UTF8String(), "en-US");
    // The gap between the measured width and the 30-point span becomes inside spacing.
    EXPECT_FLOAT_EQ(replaced->insideSpacing, 30 - replaced->textWidth);
}

}  // namespace
