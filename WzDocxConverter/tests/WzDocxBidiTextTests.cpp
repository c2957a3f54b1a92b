#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTextLayoutTestSupport.h"
#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxBidiText.h"
#include "WzDocxRunTab.h"
#include "WzDocxRunText.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

class BidiTextTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// Text as a page draws it, left to right, and as it is read.
struct OrderCase {
    const char* what;
    const char* drawn;
    bool rightToLeft;
    const char* read;
};

TEST_F(BidiTextTest, DrawnTextIsWrittenInReadingOrder) {
    const OrderCase cases[] = {
        {"an Arabic word", "ابحرم", true, "مرحبا"},
        {"digits keep their order", "٢٠١٩ ربمتبس", true, "سبتمبر ٢٠١٩"},
        {"a Latin word inside Arabic", "انه PDF صن", true, "نص PDF هنا"},
        {"Hebrew with European digits", "םלוע 123 םולש", true, "שלום 123 עולם"},
        {"brackets turn round", "(ء) ةزمهلا", true, "الهمزة (ء)"},
        {"a mark follows its letter", "مِدخُتسا", true, "استُخدِم"},
        {"presentation forms become letters", "\uFEE2\uFEE0\uFEB4\uFEDF\uFE8D", true, "السلم"},
        {"a lam-alef ligature becomes two letters", "\uFEE1\uFEFC\uFEB3", true, "سلام"},
        {"an Arabic word in English", "see ابحرم here (1)", false, "see مرحبا here (1)"},
        {"left-to-right text stays", "Hello (world) 123", false, "Hello (world) 123"},
    };
    for (const OrderCase& c : cases) EXPECT_EQ(WzDocxBidiText::ReadingOrder(c.drawn, c.rightToLeft), c.read) << c.what;
}

TEST_F(BidiTextTest, RightToLeftLettersAndMostlyRightToLeftText) {
    EXPECT_TRUE(WzDocxBidiText::HasRightToLeft("x \u05D0"));
    EXPECT_TRUE(WzDocxBidiText::HasRightToLeft("\uFEFB"));
    EXPECT_FALSE(WzDocxBidiText::HasRightToLeft("caf\u00E9 \u4E2D 123 \u0660"));  // Arabic-Indic digits are no letters
    EXPECT_FALSE(WzDocxBidiText::HasRightToLeft(nullptr));
    EXPECT_TRUE(WzDocxBidiText::IsMainlyRightToLeft("انه PDF صن"));
    EXPECT_FALSE(WzDocxBidiText::IsMainlyRightToLeft("see the word ابحرم"));
    EXPECT_FALSE(WzDocxBidiText::IsMainlyRightToLeft("123 ..."));
    EXPECT_TRUE(WzDocxBidiText::HasLetter("2024 x") && WzDocxBidiText::HasLetter("\u05D0."));
    EXPECT_FALSE(WzDocxBidiText::HasLetter(". | 2024 \u0661\u0662"));  // figures and signs only
    EXPECT_FALSE(WzDocxBidiText::HasLetter(nullptr));
    // A byte that is no UTF-8 passes through as it was.
    EXPECT_EQ(WzDocxBidiText::ReadingOrder("\xFF" "ba", true), "\xFF" "ba");
    EXPECT_EQ(WzDocxBidiText::BaseLetters("a\uFEFBb"), "aالb");
}

std::vector<std::string> textsOf(WzArray* group) {
    std::vector<std::string> texts;
    for (int k = 0; k < group->count; ++k) {
        WzObject* object = group->objectAtIndex(k);
        if (auto* run = WzCast<WzDocxRunText>(object))
            texts.push_back(std::string(run->text->UTF8String()) + (run->rProperty.rtl ? "|rtl" : ""));
        else if (WzCast<WzDocxRunTab>(object) != nullptr)
            texts.push_back("tab");
    }
    return texts;
}

TEST_F(BidiTextTest, ALineOfRunsAndATabIsWrittenInReadingOrder) {
    // A table of contents' line: the page number left, the title right.
    WzDocxRunText* number = newRun({"٢", 0, 6});
    WzDocxRunTab* tab = WzDocxRunTab::RunTapWithTabPostion(100, 94);
    WzDocxRunText* title = newRun({"ةمدقم", 100, 130});
    title->retain();  // looked at after the group dropped it
    WzArray* group = new WzArray();
    for (WzObject* object : std::vector<WzObject*>{number, tab, title}) {
        group->addObject(object);
        object->release();
    }
    std::string text;
    ASSERT_TRUE(WzDocxBidiText::ToReadingOrder(group, true, &text));
    EXPECT_EQ(textsOf(group), (std::vector<std::string>{"مقدمة|rtl", "tab", "٢"}));
    EXPECT_EQ(text, "مقدمة\t٢");
    // The number stays itself; the title is a copy, the page's run as it was.
    EXPECT_EQ(group->objectAtIndex(2), number);
    EXPECT_EQ(group->objectAtIndex(1), tab);
    EXPECT_STREQ(title->text->UTF8String(), "ةمدقم");
    EXPECT_FALSE(title->rProperty.rtl);
    group->release();
    title->release();
}

TEST_F(BidiTextTest, ARunOfBothDirectionsIsWrittenAsOneRunPerStretch) {
    // "PDF صن " drawn as one run, its line's closing blank at its end.
    WzDocxRunText* mixed = newRun({"PDF صن ", 0, 70});
    mixed->textWidth = 70;
    mixed->textSpacing = 7;
    mixed->softHyphenBehind = true;
    WzArray* group = new WzArray();
    group->addObject(mixed);
    std::string text;
    ASSERT_TRUE(WzDocxBidiText::ToReadingOrder(group, true, &text));
    // The line's closing blank stays at its end, before the next line.
    EXPECT_EQ(text, "نص PDF ");
    ASSERT_EQ(textsOf(group), (std::vector<std::string>{"نص |rtl", "PDF", " "}));
    auto* right = static_cast<WzDocxRunText*>(group->objectAtIndex(0));
    auto* left = static_cast<WzDocxRunText*>(group->objectAtIndex(1));
    auto* blank = static_cast<WzDocxRunText*>(group->objectAtIndex(2));
    EXPECT_FLOAT_EQ(right->textWidth, 30);
    EXPECT_FLOAT_EQ(left->textWidth, 30);
    EXPECT_FLOAT_EQ(blank->textWidth, 10);
    EXPECT_FLOAT_EQ(right->textSpacing + left->textSpacing + blank->textSpacing, 7);
    EXPECT_TRUE(right->startsWithBlank == false && right->endsWithBlank);
    // The optional hyphen stays behind the run's last letter drawn.
    EXPECT_FALSE(right->softHyphenBehind);
    EXPECT_FALSE(left->softHyphenBehind);
    EXPECT_TRUE(blank->softHyphenBehind);
    EXPECT_STREQ(mixed->text->UTF8String(), "PDF صن ");
    group->release();
    mixed->release();
}

TEST_F(BidiTextTest, AJoiningRunIsAsWideAsThePageDrawsIt) {
    // Each run drawn 40 points wide, its letters measured one by one 60
    // points wide (inside spacing -20), 3 points of gap after it.
    struct Case {
        const char* what;
        const char* drawn;
        float spacing, width;  // written
    };
    const Case cases[] = {
        {"an Arabic word keeps only its gap", "ابحرم", 3, 40},
        {"an Arabic word with a mark is not widened", "اب\u0670حرم", 0, 40},
        {"a Hebrew word, unjoined, keeps its spacing", "םולש", -17, 60},
        {"a Latin word keeps its spacing", "hello", -17, 60},
    };
    for (const Case& c : cases) {
        WzDocxRunText* run = newRun({c.drawn, 0, 40});
        run->textWidth = 60;
        run->insideSpacing = -20;
        run->textSpacing = -17;
        WzArray* group = new WzArray();
        group->addObject(run);
        WzDocxBidiText::ToReadingOrder(group, true);
        auto* written = WzCast<WzDocxRunText>(group->objectAtIndex(0));
        ASSERT_NE(written, nullptr) << c.what;
        EXPECT_FLOAT_EQ(written->textSpacing, c.spacing) << c.what;
        EXPECT_FLOAT_EQ(written->textWidth, c.width) << c.what;
        // The page's run is left as it was.
        EXPECT_FLOAT_EQ(run->textSpacing, -17) << c.what;
        group->release();
        run->release();
    }
}

TEST_F(BidiTextTest, MarksOverADottedCircleFollowIt) {
    // Samples of a mark alone on a dotted circle, its marks drawn before or
    // after it: in reading order they follow it.
    const OrderCase cases[] = {
        {"read from the left, the mark drawn before", "\u064F\u25CC \u0628", false, "\u25CC\u064F \u0628"},
        {"read from the right, the mark drawn after", "\u25CC\u064F \u064F\u0628", true,
         "\u0628\u064F \u25CC\u064F"},
        {"two marks drawn after", "\u25CC\u0651\u0650 \u0628", true, "\u0628 \u25CC\u0651\u0650"},
        {"a letter after the mark may own it", "\u25CC\u064F\u0628", true, "\u0628\u064F\u25CC"},
    };
    for (const OrderCase& c : cases) {
        WzDocxRunText* run = newRun({c.drawn, 0, 40});
        WzArray* group = new WzArray();
        group->addObject(run);
        std::string text;
        ASSERT_TRUE(WzDocxBidiText::ToReadingOrder(group, c.rightToLeft, &text)) << c.what;
        EXPECT_EQ(text, c.read) << c.what;
        group->release();
        run->release();
    }
}

TEST_F(BidiTextTest, ALineWithoutRightToLeftLettersIsLeftAlone) {
    WzDocxRunText* a = newRun({"12 ", 0, 30});
    WzDocxRunText* b = newRun({"\u0663\u0664", 40, 50});
    WzArray* group = new WzArray();
    group->addObject(a);
    group->addObject(b);
    std::string text = "unset";
    EXPECT_FALSE(WzDocxBidiText::ToReadingOrder(group, false, &text));
    EXPECT_EQ(text, "unset");
    EXPECT_EQ(group->objectAtIndex(0), a);
    EXPECT_EQ(group->objectAtIndex(1), b);
    EXPECT_FALSE(WzDocxBidiText::ToReadingOrder(nullptr, true));
    // In a right-to-left paragraph the same two numbers are read from the
    // right, each number left to right.
    ASSERT_TRUE(WzDocxBidiText::ToReadingOrder(group, true, &text));
    EXPECT_EQ(textsOf(group), (std::vector<std::string>{"\u0663\u0664", " |rtl", "12"}));
    group->release();
    a->release();
    b->release();
}

}  // namespace
