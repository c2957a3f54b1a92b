#include <gtest/gtest.h>

#include <string>

#include "RunTextLayoutTestSupport.h"
#include "WzArray.h"
#include "WzDocxOverprintCopies.h"

using namespace layouttest;

namespace {

// Glyphs as the page parser hands them over: each one looked up first, then
// folded into the run it copies or appended to the page as a run of its own.
struct Page {
    WzDocxOverprintCopies copies;
    WzArray* runs = new WzArray();
    int next = 0;
    ~Page() { runs->release(); }

    // Whether the glyph was folded.
    bool draw(const char* text, float x, float y) {
        RunSpec spec;
        spec.text = text;
        spec.xLeft = x;
        spec.xRight = x + 5;
        spec.yBase = y;
        spec.pdfScanIndex = spec.textScanIndex = next++;
        WzDocxRunText* glyph = newRun(spec);
        const WzDocxOverprintCopies::Last last = copies.mayFold(glyph->text, glyph->ctmInfo);
        const bool folded = last.run != nullptr && copies.fold(glyph, last) != nullptr;
        if (!folded) {
            copies.added(glyph, runs);
            runs->addObject(glyph);
        }
        glyph->release();
        return folded;
    }
};

const char* const kTexts[] = {"a", "b", "word", "", "\xC3\xA9t\xC3\xA9", "a longer text than a short string holds"};

}  // namespace

// Every glyph drawn again over itself is found among the cells of thousands
// of glyphs (the cells' table grows many times over while they are drawn),
// and nothing else is: not the same text elsewhere, nor another text there.
TEST(WzDocxOverprintCopiesTest, EachCopyFindsItsGlyphAmongThousands) {
    const int kGlyphs = 3000;
    Page page;
    auto xOf = [](int i) { return 20.0f + 10.0f * static_cast<float>(i % 50); };
    auto yOf = [](int i) { return 20.0f + 10.0f * static_cast<float>(i / 50); };
    auto shown = [](int i) { return kTexts[i % 6]; };
    for (int i = 0; i < kGlyphs; ++i) ASSERT_FALSE(page.draw(shown(i), xOf(i), yOf(i))) << i;
    EXPECT_EQ(page.runs->count, kGlyphs);
    for (int i = 0; i < kGlyphs; ++i) EXPECT_TRUE(page.draw(shown(i), xOf(i), yOf(i))) << i;
    EXPECT_EQ(page.copies.foldedCount(), kGlyphs);
    EXPECT_EQ(page.runs->count, kGlyphs);
    // Another text at a glyph's place, and a glyph's text between the places.
    EXPECT_FALSE(page.draw("z", xOf(7), yOf(7)));
    EXPECT_FALSE(page.draw(shown(7), xOf(7) + 5, yOf(7)));
    EXPECT_EQ(page.copies.foldedCount(), kGlyphs);
    // Put back, every copy is a run of its own again.
    page.copies.putBack(page.runs);
    EXPECT_EQ(page.runs->count, 2 * kGlyphs + 2);
}
