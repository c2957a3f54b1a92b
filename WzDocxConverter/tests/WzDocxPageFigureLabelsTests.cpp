// Which words of a page leave its text for a figure's text boxes, as the
// page pipeline decides it over shapes and runs.
#include <gtest/gtest.h>

#include "PageStageTestSupport.h"
#include "WzArray.h"
#include "WzGarbager.h"

using namespace pagetest;
using layouttest::RunSpec;

namespace {

class PageFigureLabelsTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    static bool inMainText(WzDocxPage* page, WzDocxRunText* run)
    {
        for (int64_t i = 0; i < page->runTextArray->count; ++i)
            if (page->runTextArray->objects[i] == run) return true;
        return false;
    }
};

}  // namespace

// Letters a legacy font draws by their outlines (slanted strokes) side by
// side, each under its name: drawn as a drawing's shapes, the strokes made
// the letters a figure and the names its labels, taken out of
// the text into text boxes (a chart of such letters lost its table's row
// names so). A letter drawn in place of its text is text: the names stay
// text. The same strokes drawn as a drawing's shapes still make a figure.
TEST_F(PageFigureLabelsTest, LettersDrawnByTheirOutlinesMakeNoFigure)
{
    for (const bool letters : {true, false}) {
        SCOPED_TRACE(letters ? "letters" : "a drawing");
        WzDocxPage* page = newPage();
        const char* names[] = {"alef", "bet", "gimel", "dalet", "he"};
        WzDocxRunText* runs[5] = {};
        for (int i = 0; i < 5; ++i) {
            const float x = 121.0f + 20 * i;
            WzDocxRunPath* glyph = addPath(
                page, pathtest::newRun({{x, 591}, {x + 18, 609}, {x, 609}}, pathtest::fill(), 2 * i + 1, true));
            glyph->isLetterGlyph = letters;
            runs[i] = addText(page, RunSpec{names[i], x, x + 18, 588, 2 * i + 2, i, 8, 8});
        }
        page->processPDFPage(false);
        for (WzDocxRunText* run : runs) EXPECT_EQ(inMainText(page, run), letters) << run->text->UTF8String();
        page->release();
    }
}
