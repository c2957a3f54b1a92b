#include <gtest/gtest.h>

#include <string>

#include "PageStageTestSupport.h"
#include "WzArray.h"
#include "WzDocxRunTextBox.h"
#include "WzGarbager.h"

using namespace pagetest;
using layouttest::RunSpec;

namespace {

class PageDisplayFormulasTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    // A paragraph's last line, the display "= q log(2 pi s) + |u| / s^2"
    // with its fraction rule drawn as a line, and the next paragraph's
    // first line; maths in a TeX maths font.
    struct Display {
        WzDocxRunText* numerator;
        WzDocxRunText* denominator;
        WzDocxRunText* exponent;
        WzDocxRunText* before;
        WzDocxRunText* after;
    };
    static Display addDisplay(WzDocxPage* page)
    {
        Display d{};
        int i = 0;
        const auto add = [&](const char* text, float x0, float x1, float base, float size, bool maths) {
            WzDocxRunText* run = addText(page, RunSpec{text, x0, x1, base, i, i, size, size});
            ++i;
            run->rProperty.fontName.assign(maths ? "IBKEXH+CMMI10" : "OUCRWV+CMR10");
            return run;
        };
        d.before = add("these are the densities of the conditional distribution", 72, 340, 280, 10, false);
        add("= q log(2", 150, 196, 320, 10, false);
        add("πσ", 196, 207, 320, 10, true);
        add(") +", 207, 222, 320, 10, false);
        d.numerator = add("‖u‖", 230, 246, 313.1f, 10, true);
        d.denominator = add("σ", 235, 241, 326.9f, 10, true);
        d.exponent = add("2", 241, 245, 323.3f, 7, false);
        addLine(page, 228, 248, 317.3f, 0.4f, 0, i);
        d.after = add("Because all the distributions determining the model are", 72, 340, 352, 10, false);
        return d;
    }
    static bool inMainText(WzDocxPage* page, WzDocxRunText* run)
    {
        for (int64_t i = 0; i < page->runTextArray->count; ++i)
            if (page->runTextArray->objects[i] == run) return true;
        return false;
    }
    static bool inABox(WzDocxPage* page, WzDocxRunText* run)
    {
        for (int64_t b = 0; b < page->textBoxArray->count; ++b) {
            auto* box = static_cast<WzDocxRunTextBox*>(page->textBoxArray->objects[b]);
            WzArray* runs = box->allRunTextArray();
            bool found = false;
            for (int64_t i = 0; i < runs->count && !found; ++i) found = runs->objects[i] == run;
            runs->release();
            if (found) return true;
        }
        return false;
    }
};

TEST_F(PageDisplayFormulasTest, ADisplaysGlyphsStandInBoxesAndItsRuleStaysDrawn)
{
    WzDocxPage* page = newPage();
    const Display d = addDisplay(page);
    page->processPDFPage(false);
    // The rule over the denominator is no underline of the numerator.
    EXPECT_EQ(d.numerator->rProperty.underline, WzDocx_Underline_None);
    EXPECT_EQ(page->pathArray->count, 1);
    // Numerator, denominator and its exponent each stand where the page has
    // them, in boxes of their own; the paragraphs around stay text.
    for (WzDocxRunText* run : {d.numerator, d.denominator, d.exponent}) {
        EXPECT_FALSE(inMainText(page, run));
        EXPECT_TRUE(inABox(page, run));
    }
    EXPECT_FALSE(inABox(page, d.before));
    EXPECT_FALSE(inABox(page, d.after));
    page->release();
}

TEST_F(PageDisplayFormulasTest, PlainTextAndInlineFractionsAreLeftAsTheyWere)
{
    // Plain text reads the display in its lines as before.
    WzDocxPage* plain = newPage();
    addDisplay(plain);
    plain->processPDFPage(true);
    EXPECT_EQ(plain->textBoxArray->count, 0);
    plain->release();

    // The same fraction inside a paragraph's line stays in it.
    WzDocxPage* page = newPage();
    WzDocxRunText* numerator = addText(page, RunSpec{"‖u‖", 400, 416, 313.1f, 0, 0, 10, 10});
    numerator->rProperty.fontName.assign("CMMI10");
    WzDocxRunText* denominator = addText(page, RunSpec{"σ", 405, 411, 326.9f, 1, 1, 10, 10});
    denominator->rProperty.fontName.assign("CMMI10");
    addText(page, RunSpec{"so the conditional density becomes", 72, 396, 320, 2, 2, 10, 10});
    addLine(page, 398, 418, 317.3f, 0.4f, 0, 3);
    page->processPDFPage(false);
    EXPECT_EQ(page->textBoxArray->count, 0);
    page->release();
}

}  // namespace
