#include <gtest/gtest.h>

#include <string>

#include "DocxXMLCapture.h"
#include "RunTextLayoutTestSupport.h"
#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

class SectionBoxTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    // A box 200 × 100 with insets of 5, as a section of type 6.
    static WzDocx_SectPr boxProperty()
    {
        WzDocx_SectPr p = WzDocxUtilities::defaultSectPropertyHiden();
        p.type = static_cast<WzDocx_PPr_SectType>(6);
        p.pgSz = {200, 100};
        p.pgMar.top = p.pgMar.bottom = p.pgMar.left = p.pgMar.right = 5;
        p.pgMar.header = p.pgMar.footer = p.pgMar.gutter = 0;
        return p;
    }
};

TEST_F(SectionBoxTest, VerticalAlignmentOfTheContent)
{
    const struct {
        float above, below;
        int32_t value;
    } cases[] = {
        {10, 10, 1},    // m 10, tolerance 5, 10 >= 3: centred
        {1.5f, 1.5f, 0},  // m 1.5, tolerance 3.3, 1.5 < 2.15
        {30, 5, 2},     // 25 is not under 4; 30 > 10
        {8, 5, 1},      // 3 is under 4 and 8 >= 2.5: centred
        {6, 2, 0},      // 4 is not under 3.4; 6 is not above 7
        {0.05f, 0.05f, 0},  // no tolerance for m of 0.1 or less
        {-3, 20, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WzDocxPageSection::VerticalAlignmentForContent(c.above, c.below), c.value)
            << c.above << " " << c.below;
    }
    // A band 20 below the top inset needing 6 below its last line starts
    // 3 above its text; at most 8; at the inset when aligned to the top.
    EXPECT_FLOAT_EQ(WzDocxPageSection::FirstSectionTop(5, 25, 6, false), 22);
    EXPECT_FLOAT_EQ(WzDocxPageSection::FirstSectionTop(5, 25, 40, false), 17);
    EXPECT_FLOAT_EQ(WzDocxPageSection::FirstSectionTop(5, 6, 40, false), 5);
    EXPECT_FLOAT_EQ(WzDocxPageSection::FirstSectionTop(5, 25, 6, true), 5);
}

// Two identical runs leave one, not made bold; the run array is renumbered
// on its own; the section claims the first and last page and keeps the
// type of a box's content.
TEST_F(SectionBoxTest, DuplicateRunsLeaveOneAndTheSectionWritesNoBreak)
{
    WzArray* runs = newArrayTaking({newRun({"Cell", 20, 60, 50, 7, 7, 10, 10}),
                                    newRun({"Cell", 20, 60, 50, 9, 9, 10, 10})});
    WzDocxPage page({200, 100}, WzTransformIdentity, 1, 1, false, false);
    WzArray* sections =
        WzDocxPageSection::CreatePageSection(runs, boxProperty(), WzDocx_SectionArea_TableCell, false, &page);
    ASSERT_EQ(runs->count, 1);
    EXPECT_FALSE(runIn(runs, 0)->rProperty.bold);
    EXPECT_EQ(runIn(runs, 0)->pdfScanIndex, 0);
    ASSERT_EQ(sections->count, 1);
    auto* section = static_cast<WzDocxPageSection*>(sections->objectAtIndex(0));
    EXPECT_EQ(section->sectionArea, WzDocx_SectionArea_TableCell);
    EXPECT_TRUE(section->isPageHeadSection && section->isPageFootSection);
    EXPECT_TRUE(section->isDocumentFirstPage && section->isDocumentLastPage);
    // The text (about 41 to 52) sits mid-height: centred.
    EXPECT_EQ(section->sectProperty.vAlign, 1);
    EXPECT_FLOAT_EQ(section->sectionFrame.origin.x, 5);
    EXPECT_FLOAT_EQ(section->sectionFrame.size.width, 190);
    EXPECT_FLOAT_EQ(section->sectionFrame.origin.y + section->sectionFrame.size.height, 95);
    // A box's content: a section without a break of its own.
    EXPECT_EQ(static_cast<int>(section->sectProperty.type), 6);
    section->page = &page;
    section->createXMLObjects();
    const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* w) { section->writeWithXMLWriter(w); });
    EXPECT_NE(xml.find("Cell"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("sectPr"), std::string::npos) << xml;
    sections->release();
    runs->release();
}

TEST_F(SectionBoxTest, NoTextGivesNoSection)
{
    WzDocxPage page({200, 100}, WzTransformIdentity, 1, 1, false, false);
    WzArray* runs = newArrayTaking({newRun({" ", 20, 25, 50, 0, 0, 10, 10})});
    WzArray* sections =
        WzDocxPageSection::CreatePageSection(runs, boxProperty(), WzDocx_SectionArea_TextBox, false, &page);
    EXPECT_EQ(sections->count, 0);
    sections->release();
    runs->release();
    WzArray* none = WzDocxPageSection::CreatePageSection(nullptr, boxProperty(), WzDocx_SectionArea_TextBox, false,
                                                         &page);
    EXPECT_EQ(none->count, 0);
    none->release();
}

// Lines of a box in one band: bottom-aligned content starts its section at
// most 8 above the text.
TEST_F(SectionBoxTest, LowContentIsBottomAligned)
{
    WzArray* runs = newArrayTaking({newRun({"first line", 20, 150, 80, 0, 0, 10, 10}),
                                    newRun({"second line", 20, 150, 92, 1, 1, 10, 10})});
    WzDocxPage page({200, 100}, WzTransformIdentity, 1, 1, false, false);
    WzArray* sections =
        WzDocxPageSection::CreatePageSection(runs, boxProperty(), WzDocx_SectionArea_TextBox, false, &page);
    ASSERT_GE(sections->count, 1);
    auto* first = static_cast<WzDocxPageSection*>(sections->objectAtIndex(0));
    EXPECT_EQ(first->sectProperty.vAlign, 2);
    EXPECT_GE(first->sectionFrame.origin.y, first->columGroupFrame.origin.y - 8);
    EXPECT_LE(first->sectionFrame.origin.y, first->columGroupFrame.origin.y);
    sections->release();
    runs->release();
}

// A large initial letter of the box's text becomes a text box of the page;
// the box's lines keep the rest.
TEST_F(SectionBoxTest, LargeInitialLetterBecomesATextBoxOfThePage)
{
    WzArray* runs = newArrayTaking({newRun({"T", 12, 32, 50, 0, 0, 30, 30}),
                                    newRun({"he day", 40, 180, 30, 1, 1, 12, 12}),
                                    newRun({"began", 40, 180, 44, 2, 2, 12, 12})});
    WzDocx_SectPr box = boxProperty();
    box.pgSz = {200, 80};
    WzDocxPage page({200, 80}, WzTransformIdentity, 1, 1, false, false);
    WzArray* sections =
        WzDocxPageSection::CreatePageSection(runs, box, WzDocx_SectionArea_TextBox, false, &page);
    EXPECT_EQ(page.textBoxArray->count, 1);
    std::string text;
    for (int64_t s = 0; s < sections->count; ++s) {
        WzArray* columns = static_cast<WzDocxPageSection*>(sections->objectAtIndex((int)s))->columGroupArray;
        for (int64_t c = 0; c < columns->count; ++c) {
            WzArray* lines = static_cast<WzArray*>(columns->objectAtIndex((int)c));
            for (int64_t l = 0; l < lines->count; ++l) {
                WzArray* lineRuns = static_cast<WzDocxRunTextLine*>(lines->objectAtIndex((int)l))->runTextArray;
                for (int64_t r = 0; r < lineRuns->count; ++r) text += std::string(textOf(runIn(lineRuns, (int)r))) + "|";
            }
        }
    }
    EXPECT_EQ(text, "he day|began|");
    sections->release();
    runs->release();
}

}  // namespace
