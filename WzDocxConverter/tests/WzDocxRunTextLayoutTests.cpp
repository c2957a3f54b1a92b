#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DocxXMLCapture.h"
#include "RunTextLayoutTestSupport.h"
#include "WzDocxParagraph.h"
#include "WzDocxUtilities.h"
#include "WzDocxFontMeasure.h"
#include "WzGarbager.h"
#include "WzPDFFontUtilities.h"
#include "WzSystemFontSearch.h"
#include "agg2d.h"

using namespace layouttest;

namespace {

class RunTextLayoutTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    // A new left-aligned paragraph (owned by the caller) of one line of
    // `runs` (taken over) in a column from 72 to 523; its runs are
    // converted to runs to write as a page's are.
    static WzDocxParagraph* newParagraphOfLine(const std::vector<WzDocxRunText*>& runs) {
        WzArray* lines = new WzArray();
        WzDocxRunTextLine* line = newLine(runs);
        lines->addObject(line);
        line->release();
        WzDocxParagraph* paragraph = new WzDocxParagraph(lines, 0, 12, 0, {{72, 0}, {451, 700}}, WzDocx_PPr_JC_Left,
                                                         WzDocxUtilities::defaultSectPropertyHiden());
        lines->release();
        return paragraph;
    }
};

// ----- Size standardisation ------------------------------------------------

TEST_F(RunTextLayoutTest, SizeGoesToTheNearestHalfPointWithTheWidthsScaled) {
    const struct {
        float size, expected;
    } cases[] = {{10.3f, 10.5f}, {10.25f, 10.5f}, {10.2f, 10.0f}, {12.0f, 12.0f}, {0.25f, 0.5f}};
    for (const auto& c : cases) {
        WzDocxRunText* run = newRun({"abc", 0, 50, 100, 0, 0, c.size});
        run->spaceWidth = 3;
        run->insideSpacing = 0.5f;
        run->optimizePropertyAtStart(false);
        float factor = c.expected / c.size;
        EXPECT_FLOAT_EQ(run->rProperty.sz, c.expected) << c.size;
        EXPECT_FLOAT_EQ(run->textWidth, factor * 50) << c.size;
        EXPECT_FLOAT_EQ(run->spaceWidth, factor * 3) << c.size;
        EXPECT_FLOAT_EQ(run->standardSpaceWidth, 3) << c.size;
        // The width lost by the scaling goes to the character spacing.
        EXPECT_FLOAT_EQ(run->insideSpacing, 50 - factor * 50 + 0.5f) << c.size;
        EXPECT_FLOAT_EQ(run->rProperty.spacing, run->insideSpacing) << c.size;
        run->release();
    }
}

TEST_F(RunTextLayoutTest, SizeThatCannotBeScaledKeepsSizeAndWidths) {
    const float sizes[] = {0.0f, -3.0f, 0.2f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
    for (float size : sizes) {
        WzDocxRunText* run = newRun({"abc", 0, 50, 100, 0, 0, 10});
        run->rProperty.sz = size;
        run->spaceWidth = 3;
        run->insideSpacing = 0.5f;
        run->optimizePropertyAtStart(true);
        if (std::isnan(size))
            EXPECT_TRUE(std::isnan(run->rProperty.sz));
        else
            EXPECT_EQ(run->rProperty.sz, size);
        EXPECT_FLOAT_EQ(run->textWidth, 50) << size;
        EXPECT_FLOAT_EQ(run->spaceWidth, 3) << size;
        EXPECT_FLOAT_EQ(run->insideSpacing, 0.5f) << size;
        run->release();
    }
}

TEST_F(RunTextLayoutTest, MissingBlankWidthTakesTheNewOne) {
    WzDocxRunText* run = newRun({"abc", 0, 50, 100, 0, 0, 10.3f});
    run->spaceWidth = 0.05f;
    run->optimizePropertyAtStart(false);
    EXPECT_FLOAT_EQ(run->standardSpaceWidth, run->spaceWidth);
    run->release();
}

TEST_F(RunTextLayoutTest, JoinGapIsATenthOfTheSizeOnlyAcrossTextShowingOperators) {
    const struct {
        int previousShow, show;
        float size, joinGap;
    } cases[] = {
        {3, 3, 8, 1},   // one operator: a point
        {3, 4, 8, 0.8f},
        {3, 4, 12, 1},  // a tenth of 12 points is over a point
        {3, 4, 0, 1},   // no size to take a tenth of
        {3, 4, NAN, 1},
    };
    for (const auto& c : cases) {
        WzDocxRunText* previous = newRun({"0.2", 0, 11, 100, 0, 0, c.size});
        WzDocxRunText* next = newRun({"0.4", 12, 23, 100, 1, 1, c.size});
        previous->ShowTextIndex = c.previousShow;
        next->ShowTextIndex = c.show;
        EXPECT_FLOAT_EQ(WzDocxRunText::JoinGap(previous, next), c.joinGap) << c.size << " " << c.show;
        previous->release();
        next->release();
    }
}

// ----- Font replacement over an injected font list ----------------------------

class FontReplacementTest : public RunTextLayoutTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(installLiberationSansOnly());
    }
    void TearDown() override {
        WzSystemFontSearch::resetInstalledFonts();
        RunTextLayoutTest::TearDown();
    }

    static float widthOf(const char* font, float size, bool bold, const char* text) {
        return WzPDFFontUtilities::SystemFont_GetFontWidthForString(WzString::withChars(font), size, bold,
                                                                   WzString::withChars(text));
    }

    // The width of a group of text runs to write, as Liberation Sans at 10
    // points sets their text with their character spacing.
    static double writtenWidth(WzArray* group) {
        double written = 0;
        for (int64_t j = 0; j < group->count; ++j) {
            auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(j)));
            EXPECT_NE(run, nullptr);
            if (run != nullptr) written += widthOf("Liberation Sans", 10, false, textOf(run)) + run->textSpacing;
        }
        return written;
    }

    // Makes the fonts (family, regular face's file) the only installed ones;
    // false when a file cannot be read.
    static bool installOnly(std::initializer_list<std::pair<const char*, const char*>> families) {
        std::vector<WzSystemFontRecord> fonts(families.size());
        size_t i = 0;
        for (const auto& family : families)
            if (!WzSystemFontSearch::makeRecord(family.first, "Regular", family.second, 0, &fonts[i++])) return false;
        WzSystemFontSearch::setInstalledFonts(fonts);
        return true;
    }

    static WzDocxRunText* newNamedRun(const char* text, const char* font, const char* replacement) {
        WzDocxRunText* run = newRun({text, 0, 30, 100, 0, 0, 10.3f});
        run->spaceWidth = 3;
        run->insideSpacing = 0.5f;
        WzDocxCopyText(run->rProperty.ascii, font);
        WzDocxCopyText(run->rProperty.hAnsi, font);
        WzDocxCopyText(run->rProperty.cs, font);
        WzDocxCopyText(run->rProperty.eastAsia, font);
        for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, replacement);
        return run;
    }
};

TEST_F(FontReplacementTest, InstalledFontOfTheRunsNameGivesTheWidths) {
    WzDocxRunText* run = newNamedRun("abc", "Liberation Sans", "Arial");
    run->optimizePropertyAtStart(true);
    float width = widthOf("Liberation Sans", 10.5f, false, "abc");
    ASSERT_GT(width, 10.0f);
    EXPECT_FLOAT_EQ(run->textWidth, width);
    EXPECT_FLOAT_EQ(run->spaceWidth, widthOf("Liberation Sans", 10.5f, false, " "));
    EXPECT_FLOAT_EQ(run->insideSpacing, 30 - width + 0.5f);
    EXPECT_STREQ(run->rProperty.ascii, "Liberation Sans");
    EXPECT_STREQ(run->rProperty.eastAsia, "Liberation Sans");
    run->release();
}

TEST_F(FontReplacementTest, ReplacementFontRenamesTheRunAndUpperCasesAllCaps) {
    // The PDF's own Liberation Sans, spelt as PostScript names it: the
    // replacement sets the text as wide, so the widths are its.
    WzDocxRunText* run = newNamedRun("abc", "LiberationSans-Regular", "Liberation Sans");
    run->rProperty.allCaps = true;
    run->optimizePropertyAtStart(true);
    EXPECT_STREQ(textOf(run), "ABC");
    float width = widthOf("Liberation Sans", 10.5f, false, "ABC");
    EXPECT_FLOAT_EQ(run->textWidth, width);
    EXPECT_FLOAT_EQ(run->insideSpacing, 30 - width + 0.5f);
    EXPECT_FLOAT_EQ(run->spaceWidth, widthOf("Liberation Sans", 10.5f, false, " "));
    EXPECT_STREQ(run->rProperty.ascii, "Liberation Sans");
    EXPECT_STREQ(run->rProperty.hAnsi, "Liberation Sans");
    EXPECT_STREQ(run->rProperty.cs, "Liberation Sans");
    EXPECT_STREQ(run->rProperty.eastAsia, "Liberation Sans");
    EXPECT_FLOAT_EQ(run->rProperty.sz, 10.5f);
    run->release();
}

TEST_F(FontReplacementTest, ReplacementOfAnotherDesignRenamesButKeepsThePagesWidths) {
    // A font the replacement only stands in for (no metric-compatible
    // clone): its widths would be another design's, so the page's stay.
    const char* names[] = {"NoSuchFontAnywhere", "CMR10"};
    for (const char* name : names) {
        WzDocxRunText* run = newNamedRun("abc", name, "Liberation Sans");
        run->rProperty.allCaps = true;
        run->optimizePropertyAtStart(true);
        EXPECT_STREQ(textOf(run), "ABC") << name;
        const float factor = 10.5f / 10.3f;
        EXPECT_FLOAT_EQ(run->textWidth, factor * 30) << name;
        EXPECT_FLOAT_EQ(run->insideSpacing, 30 - factor * 30 + 0.5f) << name;
        EXPECT_FLOAT_EQ(run->spaceWidth, factor * 3) << name;
        EXPECT_STREQ(run->rProperty.ascii, "Liberation Sans") << name;
        EXPECT_STREQ(run->rProperty.eastAsia, "Liberation Sans") << name;
        run->release();
    }
}

TEST_F(FontReplacementTest, ReplacementThatCannotMeasureKeepsTheWidthButRenames) {
    // U+E000 has no glyph: nothing measures, the scaled width stays.
    WzDocxRunText* run = newNamedRun("\xEE\x80\x80", "NoSuchFontAnywhere", "Liberation Sans");
    run->optimizePropertyAtStart(true);
    EXPECT_FLOAT_EQ(run->textWidth, 30 * 10.5f / 10.3f);
    EXPECT_STREQ(run->rProperty.ascii, "Liberation Sans");
    run->release();
}

// An installed font without a glyph for the run's text (Caladea has no
// Greek) leaves the glyph to the reader's own choice of font, as wide as
// that font has it: the run takes the replacement, which has it, spaced to
// the page's width. A run the font can show keeps it, and so does one that
// no candidate can show.
TEST_F(FontReplacementTest, InstalledFontWithoutTheGlyphsGivesWayToOneWithThem) {
    ASSERT_TRUE(installOnly({{"Caladea", "/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf"},
                             {"Liberation Sans", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}}));
    const struct {
        const char* text;
        const char* font;
    } cases[] = {
        {"\xCE\xA9\xCE\x94", "Liberation Sans"},  // Greek: the replacement shows it
        {"abc", "Caladea"},                       // shown by the run's own font
        {"\xEE\x80\x80", "Caladea"},               // U+E000: shown by neither
    };
    for (const auto& c : cases) {
        WzDocxRunText* run = newNamedRun(c.text, "Caladea", "Liberation Sans");
        run->optimizePropertyAtStart(true);
        EXPECT_STREQ(run->rProperty.ascii, c.font) << c.text;
        EXPECT_STREQ(run->rProperty.eastAsia, c.font) << c.text;
        const float width = widthOf(c.font, 10.5f, false, c.text);
        if (width > 0) {
            EXPECT_FLOAT_EQ(run->textWidth, width) << c.text;
            EXPECT_FLOAT_EQ(run->insideSpacing, 30 - width + 0.5f) << c.text;
            EXPECT_FLOAT_EQ(run->spaceWidth, widthOf(c.font, 10.5f, false, " ")) << c.text;
        } else {
            EXPECT_FLOAT_EQ(run->textWidth, 30 * 10.5f / 10.3f) << c.text;
        }
        run->release();
    }
}

// A reader draws a character below 0x100 in a font named Symbol as the
// Symbol glyph of that code: a micro sign shows as a proportional sign, a
// times sign as a dot operator, "a" as alpha. Such a run is set in a text
// font (Times New Roman where the replacement is Symbol too); one the
// reader draws as it is (digits, brackets, signs) keeps Symbol.
TEST_F(FontReplacementTest, LatinOneTextLeavesAFontTheReaderReadsAsSymbolCodes) {
    ASSERT_TRUE(installOnly({{"Symbol", "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf"},
                             {"Liberation Sans", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
                             {"Times New Roman", "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"}}));
    const struct {
        const char* text;
        const char* replacement;
        const char* font;
    } cases[] = {
        {"\xC2\xB5", "Liberation Sans", "Liberation Sans"},   // micro sign
        {"\xC3\x97 ", "Liberation Sans", "Liberation Sans"},  // times sign and a blank
        {"a", "Liberation Sans", "Liberation Sans"},
        {"(1) = 2", "Liberation Sans", "Symbol"},              // drawn alike
        {"\xC2\xB5", "Symbol", "Times New Roman"},            // a replacement that is Symbol too
    };
    for (const auto& c : cases) {
        WzDocxRunText* run = newNamedRun(c.text, "Symbol", c.replacement);
        run->optimizePropertyAtStart(true);
        EXPECT_STREQ(run->rProperty.ascii, c.font) << c.text << " for " << c.replacement;
        EXPECT_STREQ(run->rProperty.eastAsia, c.font) << c.text << " for " << c.replacement;
        run->release();
    }
}

TEST_F(FontReplacementTest, NeitherFontInstalledOnlyStandardises) {
    WzDocxRunText* run = newNamedRun("abc", "NoSuchFontAnywhere", "NorThisOne");
    run->rProperty.allCaps = true;
    run->optimizePropertyAtStart(true);
    EXPECT_STREQ(textOf(run), "abc");
    EXPECT_FLOAT_EQ(run->textWidth, 30 * 10.5f / 10.3f);
    EXPECT_FLOAT_EQ(run->spaceWidth, 3 * 10.5f / 10.3f);
    EXPECT_STREQ(run->rProperty.ascii, "NoSuchFontAnywhere");
    run->release();
}

// A line is written as wide as the page has it, so that a reader breaks a
// paragraph's lines where the page does: also where the font is replaced
// by one of another design that sets the text narrower (Computer Modern
// written as a sans), whose runs keep the page's widths for analysis and
// are spaced out when written, evenly over their characters.  A script
// run is set smaller by the reader and is left as it is.
TEST_F(FontReplacementTest, ALineIsWrittenAsWideAsThePageHasIt) {
    const struct {
        const char* what;
        const char *font, *replacement;
        float wider;  // the page's width of a word over the replacement's
        bool spacedOut;
    } cases[] = {{"a replacement of another design", "CMR10", "Liberation Sans", 1.15f, true},
                 {"one much narrower", "NoSuchFontAnywhere", "Liberation Sans", 1.4f, true},
                 {"the installed font itself", "Liberation Sans", "Arial", 1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<WzDocxRunText*> runs;
        float x = 72;
        for (const char* word : {"minimum", "width", "of", "text"}) {
            const float width = c.wider * widthOf("Liberation Sans", 10, false, word);
            WzDocxRunText* run = newRun({word, x, x + width, 100, static_cast<int>(runs.size()),
                                         static_cast<int>(runs.size()), 10, 10});
            for (auto field : {&WzDocx_RPr::ascii, &WzDocx_RPr::hAnsi, &WzDocx_RPr::cs, &WzDocx_RPr::eastAsia})
                WzDocxCopyText(run->rProperty.*field, c.font);
            for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, c.replacement);
            run->spaceWidth = run->standardSpaceWidth = 3.3f;
            run->optimizePropertyAtStart(true);
            EXPECT_EQ(run->spacedToPageWidth, c.spacedOut);
            runs.push_back(run);
            x += width + 4;
        }
        const float pageWidth = x - 4 - 72;
        WzDocxParagraph* paragraph = newParagraphOfLine(runs);
        ASSERT_EQ(paragraph->writeRunArray->count, 1);
        auto* group = static_cast<WzArray*>(paragraph->writeRunArray->objectAtIndex(0));
        EXPECT_NEAR(writtenWidth(group), pageWidth, 0.01);
        paragraph->release();
    }
    // A superscript keeps its spacing.
    WzDocxRunText* script = newRun({"th", 0, 10, 100, 0, 0, 10, 10});
    WzDocxCopyText(script->rProperty.ascii, "CMR10");
    for (auto& slot : script->rProperty.replaceFonts) WzDocxCopyText(slot, "Liberation Sans");
    script->optimizePropertyAtStart(true);
    float spacing = 0;
    EXPECT_TRUE(script->widthToPageSpacing(&spacing));
    script->rProperty.scrpit = WzDocx_Script_Superscript;
    EXPECT_FALSE(script->widthToPageSpacing(&spacing));
    script->release();
}

// A script is drawn by the reader at a share of its written size, written
// so that the share is the page's size; where the replacement sets it
// narrower than the page (Computer Modern's scripts are wide), the line's
// text takes what it lacks, so the line stays as wide as the page's.
// Scripts stacked over each other (a fraction's numerator and
// denominator) stand in the room of one and count nothing.
TEST_F(FontReplacementTest, WhatAScriptLacksTheLinesTextTakes) {
    const float share = WzDocxRunText::ReaderScriptShare;
    const float written = std::round(2 * 7 / share) / 2;  // a 7-point script
    enum Scripts { unknownSize, one, stacked };
    // The line "minimum width_ij of" as the reader sets it written, the
    // scripts at their share of their written size, and in `*words` the
    // width of its text on the base line; `*page` is the page's width.
    const auto lineWidth = [&](Scripts scripts, double* words, double* page) {
        std::vector<WzDocxRunText*> runs;
        const auto add = [&](const char* text, float size, bool script, float left) {
            const float width = 1.15f * widthOf("Liberation Sans", size, false, text);
            WzDocxRunText* run = newRun({text, left, left + width, 100, static_cast<int>(runs.size()),
                                         static_cast<int>(runs.size()), 10, 10});
            for (auto field : {&WzDocx_RPr::ascii, &WzDocx_RPr::hAnsi, &WzDocx_RPr::cs, &WzDocx_RPr::eastAsia})
                WzDocxCopyText(run->rProperty.*field, "CMR10");
            for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, "Liberation Sans");
            run->spaceWidth = run->standardSpaceWidth = 3.3f;
            run->optimizePropertyAtStart(true);
            if (script) {
                run->rProperty.scrpit = runs.size() % 2 ? WzDocx_Script_Superscript : WzDocx_Script_Subscript;
                run->rProperty.scriptSize = scripts == unknownSize ? 0 : size;
            }
            runs.push_back(run);
            return width;
        };
        float x = 72;
        x += add("minimum", 10, false, x) + 4;
        x += add("width", 10, false, x);
        const float script = add("ij", 7, true, x);
        if (scripts == stacked) add("ij", 7, true, x);
        x += script + 4;
        x += add("of", 10, false, x);
        *page = x - 72;
        WzDocxParagraph* paragraph = newParagraphOfLine(runs);
        EXPECT_EQ(paragraph->writeRunArray->count, 1);
        auto* group = static_cast<WzArray*>(paragraph->writeRunArray->objectAtIndex(0));
        double line = 0;
        *words = 0;
        for (int64_t j = 0; j < group->count; ++j) {
            auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(j)));
            EXPECT_NE(run, nullptr);
            if (run == nullptr) continue;
            const bool isScript = run->rProperty.scrpit != WzDocx_Script_Baseline;
            if (isScript) {
                EXPECT_EQ(run->writtenSize(), scripts == unknownSize ? 10 : written);
            }
            const double drawn = isScript ? run->writtenSize() * share : 10;
            const double width = widthOf("Liberation Sans", static_cast<float>(drawn), false, textOf(run)) + run->textSpacing;
            line += width;
            if (!isScript) *words += width;
        }
        paragraph->release();
        return line;
    };
    double before = 0, words = 0, stackedWords = 0, page = 0;
    // Without its size the script is left as the reader draws it: the line
    // comes out short of the page's.
    const double shortLine = lineWidth(unknownSize, &before, &page);
    EXPECT_LT(shortLine, page - 0.5);
    const double line = lineWidth(one, &words, &page);
    EXPECT_NEAR(line, page, 0.05);
    EXPECT_GT(words, before + 0.5);
    lineWidth(stacked, &stackedWords, &page);
    EXPECT_NEAR(stackedWords, before, 0.05);
}

// A word the page broke at its line end with a hyphen is written with an
// optional hyphen instead, which a word processor draws where it breaks the
// word again.  The line is written as wide as the page's with room for that
// hyphen: a narrower line (the text before the hyphen lost an average
// character's width, more than a hyphen's) took the rest of the word onto
// it, and the paragraph wrapped anew from there.  The line keeps the page's
// extent, hyphen included, so nothing narrows it further when written.
TEST_F(FontReplacementTest, ALineBrokenInAWordKeepsRoomForTheHyphen) {
    const struct {
        const char* what;
        std::vector<const char*> words;  // the first line's runs, a blank apart
        float hyphenRoom;  // what its written text leaves, in replacement hyphens
    } cases[] = {{"the hyphen ends the word's run", {"the", "minimum", "exam-"}, 1},
                 {"the hyphen is a run of its own", {"the", "minimum", "exam", "-"}, 1.15f}};
    // Runs of Computer Modern written in a narrower replacement, each as
    // wide as the page has it, a blank apart (none before a hyphen).
    const auto lineOf = [&](const std::vector<const char*>& words, float y, float* right) {
        std::vector<WzDocxRunText*> runs;
        float x = 72;
        for (const char* word : words) {
            const float width = 1.15f * widthOf("Liberation Sans", 10, false, word);
            // A hyphen drawn apart from its word stays a run of its own.
            const bool hyphen = std::strcmp(word, "-") == 0;
            const int index = static_cast<int>(runs.size()) + (hyphen ? 1 : 0) + (y > 100 ? 10 : 0);
            if (!runs.empty() && !hyphen) x += 4;
            WzDocxRunText* run = newRun({word, x, x + width, y, index, index, 10, 10});
            for (auto field : {&WzDocx_RPr::ascii, &WzDocx_RPr::hAnsi, &WzDocx_RPr::cs, &WzDocx_RPr::eastAsia})
                WzDocxCopyText(run->rProperty.*field, "CMR10");
            for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, "Liberation Sans");
            run->spaceWidth = run->standardSpaceWidth = 3.3f;
            run->optimizePropertyAtStart(true);
            runs.push_back(run);
            x += width;
        }
        *right = x;
        return newLine(runs);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float right = 0, belowRight = 0;
        WzDocxRunTextLine* line = lineOf(c.words, 100, &right);
        WzDocxRunTextLine* below = lineOf({"ple", "text"}, 112, &belowRight);
        line->removeLineEndHyphen();
        EXPECT_FLOAT_EQ(line->lineFrame.origin.x + line->lineFrame.size.width, right);
        WzArray* lines = WzArray::NewArrayWithObjects(line, below);
        line->release();
        below->release();
        WzDocxParagraph* paragraph = new WzDocxParagraph(lines, 0, 24, 0, {{72, 0}, {451, 700}}, WzDocx_PPr_JC_Both,
                                                         WzDocxUtilities::defaultSectPropertyHiden());
        lines->release();
        // Writing settles the runs' spacing: line fitting, merging, twips.
        CaptureDocxXML([&](WzXMLFileWriter* w) { paragraph->writeWithXMLWriter(w); });
        ASSERT_EQ(paragraph->writeRunArray->count, 2);
        auto* group = static_cast<WzArray*>(paragraph->writeRunArray->objectAtIndex(0));
        const double written = writtenWidth(group);
        EXPECT_TRUE(runIn(group, static_cast<int>(group->count - 1))->softHyphenBehind);
        // The spacing is written in whole twentieths of a point for each
        // character: the last run's may fall short by as many.
        const auto* last = runIn(group, static_cast<int>(group->count - 1));
        const double twips = 0.05 * static_cast<double>(last->text->length());
        EXPECT_NEAR(written + c.hyphenRoom * widthOf("Liberation Sans", 10, false, "-"), right - 72 - twips / 2,
                    twips / 2);
        paragraph->release();
    }
}

// A page's runs share one memo of installed-font answers: each run comes
// out as it does when optimised alone, whatever fonts the runs before had.
TEST_F(FontReplacementTest, RunsSharingTheInstalledFontMemoComeOutAsAlone) {
    const struct {
        const char *text, *font, *replacement;
    } runs[] = {{"abc", "Liberation Sans", "Arial"},         {"de", "NoSuchFontAnywhere", "Liberation Sans"},
                {"fg", "NoSuchFontAnywhere", "NorThisOne"},  {"hi", "NoSuchFontAnywhere", "Liberation Sans"},
                {"jk", "Liberation Sans", "NorThisOne"},     {"lm", "Liberation Sans", "Arial"},
                {"no", "NorThisOne", "NoSuchFontAnywhere"}, {"pq", "NoSuchFontAnywhere", "Liberation Sans"}};
    WzDocxRunText::InstalledFontMemo memo;
    for (const auto& r : runs) {
        WzDocxRunText* shared = newNamedRun(r.text, r.font, r.replacement);
        WzDocxRunText* alone = newNamedRun(r.text, r.font, r.replacement);
        shared->rProperty.allCaps = alone->rProperty.allCaps = true;
        shared->optimizePropertyAtStart(true, memo);
        alone->optimizePropertyAtStart(true);
        EXPECT_STREQ(textOf(shared), textOf(alone)) << r.text;
        EXPECT_EQ(shared->textWidth, alone->textWidth) << r.text;
        EXPECT_EQ(shared->spaceWidth, alone->spaceWidth) << r.text;
        EXPECT_EQ(shared->insideSpacing, alone->insideSpacing) << r.text;
        for (auto field : {&WzDocx_RPr::ascii, &WzDocx_RPr::hAnsi, &WzDocx_RPr::cs, &WzDocx_RPr::eastAsia})
            EXPECT_STREQ(shared->rProperty.*field, alone->rProperty.*field) << r.text;
        EXPECT_EQ(shared->rProperty.sz, alone->rProperty.sz) << r.text;
        EXPECT_EQ(shared->rProperty.spacing, alone->rProperty.spacing) << r.text;
        shared->release();
        alone->release();
    }
}

TEST_F(FontReplacementTest, AnswersAreRememberedUntilTheFontListChanges) {
    WzDocxFontMeasure::forget();
    WzString* font = WzString::withChars("Liberation Sans");
    EXPECT_TRUE(WzDocxFontMeasure::isFontNameExist(font, true));
    float width = WzDocxFontMeasure::widthForString(font, 12, false, WzString::withChars("Hello"));
    EXPECT_GT(width, 0);
    EXPECT_EQ(WzDocxFontMeasure::rememberedCount(), 2u);
    EXPECT_EQ(WzDocxFontMeasure::widthForString(font, 12, false, WzString::withChars("Hello")), width);
    EXPECT_EQ(WzDocxFontMeasure::rememberedCount(), 2u);
    // The name's text asks the same question as a string of it.
    EXPECT_EQ(WzDocxFontMeasure::widthForString("Liberation Sans", 12, false, WzString::withChars("Hello")), width);
    EXPECT_EQ(WzDocxFontMeasure::rememberedCount(), 2u);
    // The same text in another size, face or font is another question.
    WzDocxFontMeasure::widthForString(font, 12.5f, false, WzString::withChars("Hello"));
    WzDocxFontMeasure::widthForString(font, 12, true, WzString::withChars("Hello"));
    EXPECT_EQ(WzDocxFontMeasure::rememberedCount(), 4u);

    WzSystemFontSearch::setInstalledFonts({});
    EXPECT_FALSE(WzDocxFontMeasure::isFontNameExist(font, true));
    EXPECT_EQ(WzDocxFontMeasure::widthForString(font, 12, false, WzString::withChars("Hello")), 0.0f);
}

// The straightforward measurement: the font matched and a canvas of its own
// that renders each glyph.
float widthMeasuredAlone(const char* font, float size, bool bold, const std::string& text) {
    char file[1024] = "";
    int face = 0;
    // The installed family's face for the style (none of these is a Word
    // font), else the loose search's font.
    WzSystemFontRecord record;
    if (WzSystemFontSearch::findFamilyFace(font, bold, false, &record)) {
        std::strcpy(file, record.file);
        face = record.faceIndex;
    } else if (!findFontMatchName(font, bold ? "Bold" : "", false, nullptr, nullptr, file, &face)) {
        return 0;
    }
    Agg2D canvas;
    if (!canvas.setFont(file, size, bold, false, face, Agg2D::RasterFontCache, 0)) return 0;
    return static_cast<float>(canvas.textWidth(text.c_str()));
}

TEST_F(RunTextLayoutTest, RememberedWidthsEqualWidthsMeasuredAlone) {
    WzSystemFontSearch::resetInstalledFonts();
    WzDocxFontMeasure::forget();
    const char* fonts[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans",
                           "DejaVu Serif Bold", "DejaVu Sans Mono", "WenQuanYi Zen Hei", "C059",
                           "NoSuchFontAnywhere"};
    const float sizes[] = {6.5f, 9, 10, 10.5f, 11, 12, 14, 23.5f};
    const char* pieces[] = {"The ", "quick ", "AV", "To", "fi", "Wa", " ", "1.5", "\xC3\xA9t\xC3\xA9",
                            "\xE4\xB8\xAD\xE6\x96\x87", "\xEE\x80\x80", "(x)", "LTA", "\xCE\xA9"};
    std::mt19937 random(36);
    // Runs of one font and size follow each other, as on a page, and then change.
    size_t measured = 0, nonZero = 0;
    for (int round = 0; round < 60; ++round) {
        const char* font = fonts[random() % (sizeof fonts / sizeof fonts[0])];
        const float size = sizes[random() % (sizeof sizes / sizeof sizes[0])];
        const int runs = 1 + static_cast<int>(random() % 8);
        for (int r = 0; r < runs; ++r) {
            const bool bold = random() % 4 == 0;
            std::string text;
            for (size_t n = 1 + random() % 4; n > 0; --n) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            SCOPED_TRACE(std::string(font) + " " + std::to_string(size) + (bold ? " bold " : " ") + text);
            const float expected = widthMeasuredAlone(font, size, bold, text);
            WzString* name = WzString::withChars(font);
            // Asked by a string of the name or by the name's text, then
            // again from the memory the other way.
            const bool byText = (round + r) % 2 == 0;
            auto ask = [&](bool text_) {
                WzString* shown = WzString::withChars(text.c_str());
                return text_ ? WzDocxFontMeasure::widthForString(font, size, bold, shown)
                             : WzDocxFontMeasure::widthForString(name, size, bold, shown);
            };
            EXPECT_EQ(ask(byText), expected);
            EXPECT_EQ(ask(!byText), expected);
            ++measured;
            nonZero += expected != 0;
        }
    }
    EXPECT_GT(nonZero, measured / 3);
}

// ----- Cleaning tests ----------------------------------------------------------

TEST_F(RunTextLayoutTest, DuplicatesShowTheSameTextAtTheSamePlaceAlike) {
    const struct {
        const char* text;
        float dx, dy;
        bool bold;
        bool expected;
    } cases[] = {
        {"ab", 0, 0, false, true},       {"ab", 1.5f, 1.0f, false, true}, {"ab", -1.5f, -1.0f, false, true},
        {"ab", 1.6f, 0, false, false},   {"ab", 0, 1.1f, false, false},   {"ab ", 0, 0, false, false},
        {"ab", 0, 0, true, false},
    };
    for (const auto& c : cases) {
        WzDocxRunText* a = newRun({"ab", 10, 20, 100});
        WzDocxRunText* b = newRun({c.text, 10 + c.dx, 20 + c.dx, 100 + c.dy});
        b->rProperty.bold = c.bold;
        EXPECT_EQ(a->isDuplicateRunText(b), c.expected) << c.text << " " << c.dx << " " << c.dy;
        a->release();
        b->release();
    }
    // The second "l" of "ll" in 6-point print lies 1.33 further on: a
    // neighbour, not an overprint; a copy moved by a fraction of its width
    // still is one.
    for (float dx : {1.33f, 0.67f, 0.4f}) {
        WzDocxRunText* a = newRun({"l", 10, 11.33f, 100, 0, 0, 6, 6});
        WzDocxRunText* b = newRun({"l", 10 + dx, 11.33f + dx, 100, 0, 0, 6, 6});
        EXPECT_EQ(a->isDuplicateRunText(b), dx < 0.6f) << dx;
        EXPECT_EQ(b->isDuplicateRunText(a), dx < 0.6f) << dx;
        a->release();
        b->release();
    }
}

TEST_F(RunTextLayoutTest, BlankRunsHoldOnlyBlanksAndNoLines) {
    const struct {
        const char* text;
        int underline, strike;
        bool expected;
    } cases[] = {{" ", 0, 0, true},   {" \t\n", 0, 0, true}, {"", 0, 0, true},   {"\r", 0, 0, false},
                 {" a", 0, 0, false}, {" ", 1, 0, false},    {" ", 0, 1, false}};
    for (const auto& c : cases) {
        WzDocxRunText* run = newRun({c.text});
        run->rProperty.underline = static_cast<WzDocx_RPr_UnderlineStyle>(c.underline);
        run->rProperty.strikethrough = c.strike;
        EXPECT_EQ(run->isBankSpaceRunText(), c.expected) << "'" << c.text << "'";
        run->release();
    }
}

// ----- Blank space added and split off -------------------------------------------

TEST_F(RunTextLayoutTest, BlankBehindSharesTheInsideSpacing) {
    WzDocxRunText* run = newRun({"abcd", 10, 30, 100});
    run->insideSpacing = 2;
    run->spaceWidth = 3;
    run->ctmInfo.xRight = 31;  // the end point follows the box, not itself
    EXPECT_FLOAT_EQ(run->addBlankSpaceTextBehind(), 3);
    EXPECT_STREQ(textOf(run), "abcd ");
    EXPECT_FLOAT_EQ(run->insideSpacing, 2.5f);
    EXPECT_FLOAT_EQ(run->textWidth, 23);
    EXPECT_FLOAT_EQ(run->ctmInfo.frame.size.width, 20 + 0.5f + 3);
    EXPECT_FLOAT_EQ(run->ctmInfo.xRight, 10 + 23.5f);
    run->release();
}

TEST_F(RunTextLayoutTest, SplitLeavesATextWithoutTrailingBlankAlone) {
    WzDocxRunText* run = newRun({"a b", 10, 30, 100, 7});
    run->pdfScanIndexCount = 2;
    run->spaceWidth = 3;
    run->textObjectIndex = 4;
    run->ShowTextIndex = 5;
    run->rProperty.spacing = 1;
    WzDocxRunText* blank = run->splitBlackSpaceRunTextBehind();
    ASSERT_NE(blank, nullptr);
    EXPECT_STREQ(textOf(run), "a b");
    EXPECT_EQ(run->pdfScanIndexCount, 2);
    EXPECT_STREQ(textOf(blank), " ");
    EXPECT_EQ(blank->pdfScanIndex, 9);
    EXPECT_EQ(blank->pdfScanIndexCount, 1);
    EXPECT_EQ(blank->textObjectIndex, 4);
    EXPECT_EQ(blank->ShowTextIndex, 5);
    EXPECT_EQ(blank->rProperty.spacing, 0);
    EXPECT_FLOAT_EQ(blank->ctmInfo.xLeft, 30);
    EXPECT_FLOAT_EQ(blank->ctmInfo.xRight, 33);
    EXPECT_FLOAT_EQ(blank->ctmInfo.frame.origin.x, 30);
    EXPECT_FLOAT_EQ(blank->ctmInfo.frame.origin.y, 92);
    EXPECT_FLOAT_EQ(blank->ctmInfo.frame.size.width, 3);
    EXPECT_FLOAT_EQ(blank->ctmInfo.frame.size.height, 10);
    const float outline[5] = {92, 92, 100, 102, 102};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(blank->ctmInfo.outlineY[i], outline[i]);
    EXPECT_FLOAT_EQ(blank->ctmInfo.bottomLeft.y, 102);
    EXPECT_FLOAT_EQ(blank->textWidth, 3);
    EXPECT_FLOAT_EQ(blank->spaceWidth, 3);
    blank->release();
    run->release();
}

TEST_F(RunTextLayoutTest, SplitTakesATrailingWhiteSpaceIntoTheNewRun) {
    for (const char* text : {"ab ", "ab\r", "ab\t"}) {
        WzDocxRunText* run = newRun({text, 10, 40, 100, 7});
        run->pdfScanIndexCount = 3;
        run->spaceWidth = 3;
        run->insideSpacing = 3;
        WzDocxRunText* blank = run->splitBlackSpaceRunTextBehind();
        ASSERT_NE(blank, nullptr);
        EXPECT_STREQ(textOf(run), "ab");
        EXPECT_EQ(run->pdfScanIndexCount, 2);
        EXPECT_FLOAT_EQ(run->insideSpacing, 2);
        EXPECT_FLOAT_EQ(run->textWidth, 27);
        EXPECT_FLOAT_EQ(run->ctmInfo.xRight, 37);
        EXPECT_EQ(blank->pdfScanIndex, 9);
        EXPECT_FLOAT_EQ(blank->ctmInfo.xLeft, 37);
        blank->release();
        run->release();
    }
}

// Words drawn apart by a little more than a blank get one blank each
// between them, also when the line is converted again (as when lines are
// joined into a paragraph): the blank split off a word measures the gap
// after it by the word's blank and does not bridge it with a second one.
TEST_F(RunTextLayoutTest, AGapIsOneBlankWhenTheLineIsConvertedAgain) {
    std::vector<WzDocxRunText*> runs;
    float x = 72;
    int position = 0;
    for (const char* word : {"Manual", "or", "output", "printer"}) {
        const float width = 5.0f * static_cast<float>(std::strlen(word));
        WzDocxRunText* run = newRun({word, x, x + width, 100, position, static_cast<int>(runs.size()), 10, 10});
        run->pdfScanIndexCount = static_cast<int>(std::strlen(word));
        position += run->pdfScanIndexCount;
        runs.push_back(run);
        x += width + 3.5f;  // 1.4 blanks of 2.5
    }
    WzDocxParagraph* paragraph = newParagraphOfLine(runs);
    EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "Manual or output printer");
    paragraph->convertToWriteRunArray(paragraph->lineArray);
    EXPECT_STREQ(paragraph->paragraphText->UTF8String(), "Manual or output printer");
    // Written as wide as the page has the line: each gap is a blank and
    // the spacing that makes up the rest.
    double spacing = 0;
    auto* group = static_cast<WzArray*>(paragraph->writeRunArray->objectAtIndex(0));
    for (int64_t j = 0; j < group->count; ++j)
        if (auto* run = dynamic_cast<WzDocxRunText*>(group->objectAtIndex(static_cast<int>(j))))
            spacing += run->textSpacing;
    EXPECT_NEAR(spacing, 3 * (3.5 - 2.5), 1e-4);
    paragraph->release();
}

TEST_F(RunTextLayoutTest, SplitOfARunOfOnePositionGivesNothing) {
    WzDocxRunText* run = newRun({"ab ", 10, 40});
    EXPECT_EQ(run->splitBlackSpaceRunTextBehind(), nullptr);
    EXPECT_STREQ(textOf(run), "ab ");
    run->release();
}

// ----- Finders and collectors --------------------------------------------------------

TEST_F(RunTextLayoutTest, RenumberingKeepsEqualIndexesInOrder) {
    WzDocxRunText* a = newRun({"a", 0, 1, 100, 5});
    WzDocxRunText* b = newRun({"b", 0, 1, 100, 2});
    WzDocxRunText* c = newRun({"c", 0, 1, 100, 5});
    b->textScanIndexCount = 3;
    WzArray* runs = newArrayTaking({a, b, c});
    WzDocxRunText::UpdateRunTextArrayPDFScanIndex(runs);
    EXPECT_EQ(runIn(runs, 0), b);
    EXPECT_EQ(runIn(runs, 1), a);
    EXPECT_EQ(runIn(runs, 2), c);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runIn(runs, i)->textScanIndex, i);
        EXPECT_EQ(runIn(runs, i)->textScanIndexCount, 1);
    }
    EXPECT_EQ(a->pdfScanIndex, 5);
    runs->release();
}

TEST_F(RunTextLayoutTest, FindersTakeTheEarliestOfEquals) {
    WzDocxRunText* a = newRun({"a", 0, 10, 100});
    WzDocxRunText* b = newRun({"b", 0, 10, 90});
    WzDocxRunText* c = newRun({"c", 0, 10, 90});
    WzDocxRunText* d = newRun({"d", 0, 10, 110});
    WzDocxRunText* e = newRun({"e", 0, 10, 110});
    WzArray* runs = newArrayTaking({a, b, c, d, e});
    EXPECT_EQ(WzDocxRunText::FindMinBaseLineRunText(runs), b);
    EXPECT_EQ(WzDocxRunText::FindBottomAfterRunText(runs), d);
    EXPECT_EQ(WzDocxRunText::FindMinBaseLineRunText(nullptr), nullptr);
    WzArray* empty = new WzArray();
    EXPECT_EQ(WzDocxRunText::FindBottomAfterRunText(empty), nullptr);
    EXPECT_EQ(WzDocxRunText::CollectSameBaseLineRunTexts(empty), nullptr);
    EXPECT_EQ(WzDocxRunText::CollectTextBoxRunTexts(empty), nullptr);
    empty->release();
    runs->release();
}

TEST_F(RunTextLayoutTest, SameBaseLineIsMeasuredAgainstTheFirstRun) {
    WzArray* runs = newArrayTaking({newRun({"a", 0, 10, 100}), newRun({"b", 10, 20, 100.6f}),
                                    newRun({"c", 20, 30, 101.2f}), newRun({"d", 30, 40, 99.1f})});
    WzArray* line = WzDocxRunText::CollectSameBaseLineRunTexts(runs);
    ASSERT_EQ(line->count, 3);
    EXPECT_STREQ(textOf(runIn(line, 1)), "b");
    EXPECT_STREQ(textOf(runIn(line, 2)), "d");
    line->release();
    runs->release();
}

TEST_F(RunTextLayoutTest, FrameOfOneRunIsItsFrameAsItIs) {
    WzDocxRunText* a = newRun({"a", 10, 20, 100});
    a->ctmInfo.frame = {{10, 100}, {10, -8}};
    WzArray* runs = newArrayTaking({a});
    WzRect frame = WzDocxRunText::FrameOfRunTextArray(runs);
    EXPECT_FLOAT_EQ(frame.size.height, -8);
    runs->addObject(newRun({"b", 30, 40, 100}));
    runs->lastObject()->release();
    frame = WzDocxRunText::FrameOfRunTextArray(runs);
    EXPECT_FLOAT_EQ(frame.origin.y, 92);
    EXPECT_FLOAT_EQ(frame.size.height, 10);
    EXPECT_FLOAT_EQ(frame.size.width, 30);
    runs->release();
}

TEST_F(RunTextLayoutTest, AnnotationGroupsOpenWithTheFirstRemainingRun) {
    std::vector<WzDocxRunText*> made;
    const struct {
        bool annotation;
        int index;
    } specs[] = {{false, 1}, {true, 1}, {true, 2}, {true, 1}, {true, 2}};
    for (const auto& s : specs) {
        WzDocxRunText* run = newRun({"x"});
        run->isAnnotation = s.annotation;
        run->pdfAnnotionIndex = s.index;
        made.push_back(run);
    }
    std::vector<WzDocxRunText*> kept = made;
    WzArray* runs = newArrayTaking(made);
    WzArray* groups = WzDocxRunText::FindGroupSameAnnotionRunText(runs);
    EXPECT_EQ(runs->count, 0);
    ASSERT_EQ(groups->count, 2);
    WzArray* first = static_cast<WzArray*>(groups->objectAtIndex(0));
    WzArray* second = static_cast<WzArray*>(groups->objectAtIndex(1));
    ASSERT_EQ(first->count, 3);
    EXPECT_EQ(first->objectAtIndex(0), kept[0]);
    EXPECT_EQ(first->objectAtIndex(1), kept[1]);
    EXPECT_EQ(first->objectAtIndex(2), kept[3]);
    ASSERT_EQ(second->count, 2);
    EXPECT_EQ(second->objectAtIndex(0), kept[2]);
    groups->release();
    runs->release();
}

// A run for text-box collection: blank width 4 before and after
// standardisation.
WzDocxRunText* boxRun(const char* text, float xLeft, float xRight, float yBase, int textIndex) {
    WzDocxRunText* run = newRun({text, xLeft, xRight, yBase, textIndex, textIndex});
    run->spaceWidth = 4;
    run->standardSpaceWidth = 4;
    return run;
}

TEST_F(RunTextLayoutTest, TextBoxCollectionBridgesGapsAndStops) {
    // Close gap shared; one-letter gap; blank added; next line; then a run
    // 1.5 blank widths away ends the box.
    WzArray* runs = newArrayTaking({boxRun("ab", 0, 10, 100, 0), boxRun("cd", 10.5f, 20, 100, 1),
                                    boxRun("x", 20, 25, 100, 2), boxRun("e", 26.5f, 30, 100, 3),
                                    boxRun("fg", 34, 40, 100, 4), boxRun("next", 0, 20, 112, 5),
                                    boxRun("far", 26, 40, 112, 6), boxRun("after", 40, 50, 112, 7)});
    WzArray* box = WzDocxRunText::CollectTextBoxRunTexts(runs);
    ASSERT_EQ(box->count, 6);
    EXPECT_FLOAT_EQ(runIn(runs, 0)->textSpacing, 0.25f);
    EXPECT_FLOAT_EQ(runIn(runs, 1)->textSpacing, 0.25f);
    EXPECT_FLOAT_EQ(runIn(runs, 2)->textSpacing, 1.5f);  // one letter, below half a blank
    // "e" -> "fg": 4 apart, neither side has a blank and "e" stands for one
    // position, so "e" gets a blank of its own.
    EXPECT_STREQ(textOf(runIn(runs, 3)), "e ");
    EXPECT_FLOAT_EQ(runIn(runs, 3)->textSpacing, 0);
    EXPECT_STREQ(textOf(runIn(box, 5)), "next");
    box->release();

    // A run standing for two positions gives a split-off blank instead.
    WzArray* pair = newArrayTaking({boxRun("ab", 0, 10, 100, 0), boxRun("cd", 15, 25, 100, 1)});
    runIn(pair, 0)->pdfScanIndexCount = 2;
    WzArray* split = WzDocxRunText::CollectTextBoxRunTexts(pair);
    ASSERT_EQ(split->count, 3);
    EXPECT_STREQ(textOf(runIn(split, 1)), " ");
    EXPECT_FLOAT_EQ(runIn(split, 1)->textSpacing, 1);
    EXPECT_EQ(runIn(split, 2), runIn(pair, 1));
    split->release();
    pair->release();

    // Another line that is not next in text order, or too far down, stops.
    WzArray* lines = newArrayTaking({boxRun("ab", 0, 10, 100, 0), boxRun("cd", 0, 10, 112, 2)});
    WzArray* stopped = WzDocxRunText::CollectTextBoxRunTexts(lines);
    EXPECT_EQ(stopped->count, 1);
    stopped->release();
    runIn(lines, 1)->textScanIndex = 1;
    runIn(lines, 1)->ctmInfo.outlineY[2] = 115;
    stopped = WzDocxRunText::CollectTextBoxRunTexts(lines);
    EXPECT_EQ(stopped->count, 1);
    stopped->release();
    lines->release();

    // Runs overlapping by more than three quarters of the left text stop.
    WzArray* overlap = newArrayTaking({boxRun("ab", 0, 10, 100, 0), boxRun("cd", 2, 12, 100, 1)});
    WzArray* overlapped = WzDocxRunText::CollectTextBoxRunTexts(overlap);
    EXPECT_EQ(overlapped->count, 1);
    overlapped->release();
    overlap->release();
    runs->release();
}

// Strings of a displayed formula set a thin space apart or more (TeX's
// sixth of an em after a comma, its wider spaces around a sign) keep it as a
// gap, which the box's line writes as a tab to the next string's place: a
// blank there would be drawn in a stand-in face as wide as that face's
// blank. A thinner gap, or one in running text, is bridged as before.
TEST_F(RunTextLayoutTest, AFormulasGapIsLeftForItsTab) {
    struct Case {
        const char* name;
        float rightLeft;  // where "u" begins after "=" (0 to 10, size 10)
        bool formula;
        const char* left;  // the left string's text once collected
    };
    const Case cases[] = {
        {"a formula's sign gap stays a gap", 13.0f, true, "="},
        {"the same gap in running text takes a blank", 13.0f, false, "= "},
        {"a formula's thin space stays a gap", 11.7f, true, "="},
        {"a formula's gap of a tenth of an em is bridged", 11.0f, true, "="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzArray* runs = newArrayTaking({boxRun("=", 0, 10, 100, 0), boxRun("u", c.rightLeft, c.rightLeft + 5, 100, 1)});
        runIn(runs, 0)->placedByStops = runIn(runs, 1)->placedByStops = c.formula;
        WzArray* box = WzDocxRunText::CollectTextBoxRunTexts(runs);
        ASSERT_EQ(box->count, 2);
        EXPECT_STREQ(textOf(runIn(box, 0)), c.left);
        EXPECT_STREQ(textOf(runIn(box, 1)), "u");
        box->release();
        runs->release();
    }
}

// A printer driver draws a lone Arabic letter, then its mark moved back
// over it: the mark overlaps the letter entirely, yet it is the letter's and
// stays in its box, the gap to the next run measured from the letter. Runs
// that are no marks and overlap as much still end the box.
TEST_F(RunTextLayoutTest, AMarkDrawnBackOverItsLetterStaysInTheBox) {
    WzArray* runs = newArrayTaking({boxRun("\u0649", 0, 12, 100, 0), boxRun("\u0670", 2.8f, 2.8f, 100.5f, 1),
                                    boxRun("\u0626", 12.5f, 20, 100, 2)});
    WzArray* box = WzDocxRunText::CollectTextBoxRunTexts(runs);
    ASSERT_EQ(box->count, 3);
    EXPECT_STREQ(textOf(runIn(box, 1)), "\u0670");
    EXPECT_FLOAT_EQ(runIn(runs, 0)->textSpacing, 0.25f);
    EXPECT_FLOAT_EQ(runIn(runs, 1)->textSpacing, 0);
    box->release();
    runs->release();

    // A printer driver sets a mark of a larger size a little raised and a
    // little short of the letter (within a tenth of its size).
    for (float lift : {1.2f, 2.0f}) {
        WzArray* large = newArrayTaking({boxRun("\u0649", 0, 12, 100, 0), boxRun("\u0670", -0.5f, -0.5f, 100 - lift, 1),
                                         boxRun("\u0626", 12.5f, 20, 100, 2)});
        for (int64_t i = 0; i < large->count; ++i) runIn(large, static_cast<int>(i))->ctmInfo.fontSize = {22, 22};
        WzArray* kept = WzDocxRunText::CollectTextBoxRunTexts(large);
        EXPECT_EQ(kept->count, 3) << lift;
        kept->release();
        large->release();
    }

    WzArray* letters = newArrayTaking({boxRun("\u0649", 0, 12, 100, 0), boxRun("\u0626", 2.8f, 6, 100, 1)});
    WzArray* stopped = WzDocxRunText::CollectTextBoxRunTexts(letters);
    EXPECT_EQ(stopped->count, 1);
    stopped->release();
    letters->release();
}

// A box's text goes on to the next line drawn when that line lies under it;
// the next row's name of a table in small print, drawn right after the
// row's last large sample and ending before the sample begins, is another
// cell's.
TEST_F(RunTextLayoutTest, ALineBelowInAnotherSizeThatEndsBeforeTheBoxBeginsIsNotItsText) {
    const struct {
        const char* what;
        const char* text;
        float xLeft, xRight, yBase, size;
        int64_t boxed;
    } cases[] = {
        {"the next row's name, left of the box", "Sindhi", 93, 120, 110, 6, 1},
        {"a wrapped line under the box", "more", 380, 400, 110, 6, 2},
        {"the first letter of a longer centred line", "a", 370, 375, 110, 10, 2},
        {"a piece of the line drawn from the right", "\u0628", 350, 365, 101.5f, 10, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxRunText* next = boxRun(c.text, c.xLeft, c.xRight, c.yBase, 1);
        next->ctmInfo.fontSize = {c.size, c.size};
        WzArray* runs = newArrayTaking({boxRun("\u25CC", 380, 395, 100, 0), next});
        WzArray* box = WzDocxRunText::CollectTextBoxRunTexts(runs);
        EXPECT_EQ(box->count, c.boxed);
        box->release();
        runs->release();
    }
}

}  // namespace

// ----- Word's East Asian fonts on this machine ---------------------------------

// The reader has no rule for SimSun and the like: their East Asian text
// comes out in an installed CJK family, their Latin text in the Latin font
// the run is written with.  The widths layout reads are those.
class EastAsianFontTest : public RunTextLayoutTest {
protected:
    void SetUp() override {
        WzSystemFontSearch::resetInstalledFonts();
        WzDocxFontMeasure::forget();
    }
    static float widthIn(const char* font, const char* text) {
        return WzPDFFontUtilities::SystemFont_GetFontWidthForString(WzString::withChars(font), 9, false,
                                                                   WzString::withChars(text));
    }
    static float measured(const char* font, const char* text) {
        return WzDocxFontMeasure::widthForString(WzString::withChars(font), 9, false, WzString::withChars(text));
    }
};

TEST_F(EastAsianFontTest, LatinTextIsMeasuredInTheLatinFontOfTheFontsClass) {
    const char* const hai = "\xE4\xB8\x8A\xE6\xB5\xB7";  // two ideographs
    const char* const hao = "\xE5\x8F\xB7";               // one
    const char* const comma = "\xEF\xBC\x8C";             // a fullwidth comma
    const struct {
        const char *font, *latin;
    } cases[] = {{"SimSun", "Times New Roman"}, {"NSimSun", "Courier New"}, {"KaiTi", "Times New Roman"},
                 {"SimHei", "Arial"},           {"Microsoft YaHei", "Arial"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        EXPECT_STREQ(WzSystemFontSearch::CJKFontLatinCompanion(c.font), c.latin);
        const float latin = widthIn(c.latin, "218.00 abc");
        ASSERT_GT(latin, 0);
        // The CJK family's own Latin glyphs are wider than the page's and
        // are not what the reader draws.
        EXPECT_FLOAT_EQ(measured(c.font, "218.00 abc"), latin);
        const float ideographs = widthIn(c.font, hai);
        ASSERT_GT(ideographs, 0);
        EXPECT_FLOAT_EQ(measured(c.font, hai), ideographs);
        // Mixed text: each stretch in its own font.
        std::string mixed = std::string(hai) + "200" + hao + comma + "1.4";
        const float expected = ideographs + widthIn(c.latin, "200") +
                               widthIn(c.font, (std::string(hao) + comma).c_str()) + widthIn(c.latin, "1.4");
        EXPECT_FLOAT_EQ(measured(c.font, mixed.c_str()), expected);
    }
    // Any other font is measured as it is.
    EXPECT_EQ(WzSystemFontSearch::CJKFontLatinCompanion("Times New Roman"), nullptr);
    EXPECT_EQ(WzSystemFontSearch::CJKFontLatinCompanion("Liberation Serif"), nullptr);
    EXPECT_FLOAT_EQ(measured("Liberation Serif", "218.00"), widthIn("Liberation Serif", "218.00"));
}

// Each pair of a font and its replacement is judged on the runs of that
// font alone, whatever order the page's runs of several fonts come in.
TEST_F(EastAsianFontTest, EachFontIsJudgedOnItsOwnRuns) {
    struct Run {
        const char* font;
        float perCharacter;  // the page's advance of a character, at 9 points
    };
    const struct {
        const char* name;
        std::vector<Run> runs;
        std::set<std::string> wider;  // the fonts replaced by a wider one
    } cases[] = {
        {"one font", {{"NoSuchFontA", 3.0f}, {"NoSuchFontA", 3.0f}}, {"NoSuchFontA"}},
        {"alternating", {{"NoSuchFontA", 3.0f}, {"NoSuchFontB", 6.0f}, {"NoSuchFontA", 3.0f}, {"NoSuchFontB", 6.0f}},
         {"NoSuchFontA"}},
        {"in blocks", {{"NoSuchFontB", 6.0f}, {"NoSuchFontB", 6.0f}, {"NoSuchFontA", 3.0f}, {"NoSuchFontA", 3.0f}},
         {"NoSuchFontA"}},
        // Together the runs of A are wider in the replacement, though the
        // last one alone is not.
        {"summed over the font", {{"NoSuchFontA", 3.0f}, {"NoSuchFontB", 3.0f}, {"NoSuchFontA", 4.2f}},
         {"NoSuchFontA", "NoSuchFontB"}},
        {"neither", {{"NoSuchFontA", 6.0f}, {"NoSuchFontB", 6.0f}, {"NoSuchFontA", 6.0f}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WzDocxRunText*> runs;
        for (const Run& r : c.runs) {
            WzDocxRunText* run = newRun({"218.00", 100, 100 + 6 * r.perCharacter, 100, 0, 0, 9, 9});
            for (auto field : {&WzDocx_RPr::ascii, &WzDocx_RPr::hAnsi, &WzDocx_RPr::cs, &WzDocx_RPr::eastAsia})
                WzDocxCopyText(run->rProperty.*field, r.font);
            for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, "SimSun");
            runs.push_back(run);
        }
        WzArray* page = newArrayTaking(runs);
        WzDocxRunText::InstalledFontMemo memo;
        WzDocxRunText::NoteWiderReplacements(page, memo);
        std::set<std::string> expected;
        for (const std::string& font : c.wider) expected.insert(font + '\x1f' + "SimSun");
        EXPECT_EQ(memo.widerReplacements, expected);
        page->release();
    }
}

// A font that is not installed, replaced by one of another design: a
// replacement that sets the page's text of that font wider takes the
// widths (the difference goes to the spacing, so the text is written as
// wide as the page has it); one that sets it no wider keeps the page's.
TEST_F(EastAsianFontTest, WiderReplacementIsFittedToThePagesWidths) {
    const struct {
        float perCharacter;  // the page's advance of a character, at 9 points
        bool fitted;
    } cases[] = {{3.8f, true}, {3.0f, true}, {4.5f, false}, {6.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perCharacter);
        std::vector<WzDocxRunText*> runs;
        for (const char* text : {"218.00", "-43.40", "1"}) {
            const float width = c.perCharacter * static_cast<float>(std::strlen(text));
            WzDocxRunText* run = newRun({text, 100, 100 + width, 100, 0, 0, 9, 9});
            run->insideSpacing = 0.25f;
            for (auto field : {&WzDocx_RPr::ascii, &WzDocx_RPr::hAnsi, &WzDocx_RPr::cs, &WzDocx_RPr::eastAsia})
                WzDocxCopyText(run->rProperty.*field, "NoSuchFontAnywhere");
            for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, "SimSun");
            runs.push_back(run);
        }
        WzArray* page = newArrayTaking(runs);
        WzDocxRunText::InstalledFontMemo memo;
        WzDocxRunText::NoteWiderReplacements(page, memo);
        EXPECT_EQ(memo.widerReplacements.size(), c.fitted ? 1u : 0u);
        for (int i = 0; i < page->count; ++i) {
            WzDocxRunText* run = runIn(page, i);
            const float pageWidth = run->textWidth;
            run->optimizePropertyAtStart(true, memo);
            EXPECT_STREQ(run->rProperty.ascii, "SimSun");
            const float replacement = widthIn("Times New Roman", textOf(run));
            if (c.fitted) {
                EXPECT_FLOAT_EQ(run->textWidth, replacement) << textOf(run);
                EXPECT_FLOAT_EQ(run->insideSpacing, pageWidth - replacement + 0.25f) << textOf(run);
            } else {
                EXPECT_FLOAT_EQ(run->textWidth, pageWidth) << textOf(run);
                EXPECT_FLOAT_EQ(run->insideSpacing, 0.25f) << textOf(run);
            }
        }
        page->release();
    }
}
