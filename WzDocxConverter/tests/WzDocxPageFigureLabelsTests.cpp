// Which words of a page leave its text for a figure's text boxes, as the
// page pipeline decides it over shapes and runs.
#include <gtest/gtest.h>

#include <cmath>

#include "PageStageTestSupport.h"
#include "WzArray.h"
#include "WzDocxRunTextBox.h"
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

// A figure's labels become boxes as wide as their text.  A reader may draw
// a line of right-to-left text wider than the page does (joined letter
// forms where the page drew narrower ones, its letter spacing dropped): the
// line wrapped in its box and the box cut the second line off.  A box of
// one right-to-left line is given room on its right, the side a reader
// leaves free; a left-to-right label keeps its width.
TEST_F(PageFigureLabelsTest, ALabelOfOneRightToLeftLineHasRoomOnItsRight)
{
    struct Case {
        const char* text;
        bool roomed;
    } const cases[] = {
        {"\xD9\x87\xD9\x87\xD9\x87", true},          // Arabic
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true},  // Hebrew
        {"pin", false},
        {"ab \xD9\x87", false},  // mainly left to right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WzDocxPage* page = newPage();
        for (int i = 0; i < 5; ++i) {
            const float x = 121.0f + 20 * i;
            addPath(page, pathtest::newRun({{x, 591}, {x + 18, 609}, {x, 609}}, pathtest::fill(), 2 * i + 1, true));
        }
        WzDocxRunText* label = addText(page, RunSpec{c.text, 160, 178, 588, 11, 0, 8, 8});
        const WzRect text = label->displayRect();
        page->processPDFPage(false);
        // The box that starts where the label does (its text and 2 points
        // round it).
        const WzDocxTextBoxInfo* info = nullptr;
        for (int64_t b = 0; b < page->textBoxArray->count; ++b) {
            auto* box = dynamic_cast<WzDocxRunTextBox*>(page->textBoxArray->objects[b]);
            if (box && std::fabs(box->getPictInfo()->displayX - (text.origin.x - 2)) < 0.01f &&
                std::fabs(box->getPictInfo()->displayY - (text.origin.y - 2)) < 0.01f)
                info = box->getPictInfo();
        }
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(inMainText(page, label));
        // Its frame, which later layout weighs, is the text's; the room is
        // only written.
        EXPECT_NEAR(info->displayWidth, text.size.width + 4, 0.01f);
        EXPECT_NEAR(info->displayHeight, text.size.height + 4, 0.01f);
        EXPECT_NEAR(info->writtenRoomRight, c.roomed ? text.size.height : 0, 0.01f);
        page->release();
    }
}
