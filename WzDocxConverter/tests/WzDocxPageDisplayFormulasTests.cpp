#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PageStageTestSupport.h"
#include "WzArray.h"
#include "PathRunTestSupport.h"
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
    // A string in TeX's maths italic or its roman, the `i`th drawn.
    static WzDocxRunText* addString(WzDocxPage* page, int& i, const char* text, float x0, float x1, float base,
                                    float size, bool maths)
    {
        WzDocxRunText* run = addText(page, RunSpec{text, x0, x1, base, i, i, size, size});
        ++i;
        run->rProperty.fontName.assign(maths ? "IBKEXH+CMMI10" : "OUCRWV+CMR10");
        return run;
    }
    static Display addDisplay(WzDocxPage* page)
    {
        Display d{};
        int i = 0;
        const auto add = [&](const char* text, float x0, float x1, float base, float size, bool maths) {
            return addString(page, i, text, x0, x1, base, size, maths);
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
    // The runs of the box holding `run`, itself counted; 0 outside boxes.
    static int64_t runsBeside(WzDocxPage* page, WzDocxRunText* run)
    {
        int64_t count = 0;
        for (int64_t b = 0; b < page->textBoxArray->count && count == 0; ++b) {
            WzArray* runs = static_cast<WzDocxRunTextBox*>(page->textBoxArray->objects[b])->allRunTextArray();
            for (int64_t i = 0; i < runs->count; ++i) {
                if (runs->objects[i] == run) {
                    count = runs->count;
                    break;
                }
            }
            runs->release();
        }
        return count;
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

// A fraction "u / (n - k)" whose minus comes from a symbol font that gives
// it a font box hanging from its base line (a descent larger than its
// ascent), as TeX's does. A word processor sets a box's line of exact
// height on a base line four fifths of the way down: a line as tall as the
// minus's box stood the denominator points low. Each string's box line
// puts it on its own base line, the minus's as its letters'.
TEST_F(PageDisplayFormulasTest, AStringHangingFromItsBaseLineStandsOnIt)
{
    WzDocxPage* page = newPage();
    int i = 0;
    const auto add = [&](const char* text, float x0, float x1, float base, float size, bool maths) {
        return addString(page, i, text, x0, x1, base, size, maths);
    };
    add("these are the densities of the conditional distribution", 72, 340, 280, 10, false);
    add("= q log(2", 150, 196, 320, 10, false);
    WzDocxRunText* numerator = add("u", 233, 239, 313.1f, 10, true);
    WzDocxRunText* n = add("n", 224, 230, 326.9f, 10, true);
    WzDocxRunText* minus = add("−", 232, 240, 326.9f, 10, false);
    WzDocxRunText* k = add("k", 242, 248, 326.9f, 10, true);
    minus->rProperty.fontName.assign("IBKEXH+CMSY10");
    WzPDFCTMInfo& box = minus->ctmInfo;
    box.outlineY[0] = box.outlineY[1] = 326.9f - 4.4f;
    box.outlineY[3] = box.outlineY[4] = 326.9f + 5.6f;
    box.frame.origin.y = box.outlineY[0];
    box.frame.size.height = 10;
    addLine(page, 222, 250, 317.3f, 0.4f, 0, i);
    add("Because all the distributions determining the model are", 72, 340, 352, 10, false);
    page->processPDFPage(false);
    for (WzDocxRunText* run : {numerator, n, minus, k}) {
        SCOPED_TRACE(run->text->UTF8String());
        bool found = false;
        for (int64_t b = 0; b < page->textBoxArray->count && !found; ++b) {
            auto* textBox = static_cast<WzDocxRunTextBox*>(page->textBoxArray->objects[b]);
            WzArray* runs = textBox->allRunTextArray();
            for (int64_t r = 0; r < runs->count && !found; ++r) found = runs->objects[r] == run;
            runs->release();
            if (!found) continue;
            // The box's frame stands two points out from its strings' line.
            const WzDocxTextBoxInfo* info = textBox->getPictInfo();
            const float line = info->displayHeight - 4;
            EXPECT_NEAR(info->displayY + 2 + 0.8f * line, run->yBase(), 0.6f);
        }
        EXPECT_TRUE(found);
    }
    page->release();
}

// A fraction "1 / sqrt(n)" whose radical sign comes from TeX's symbol font,
// which hangs it from its base line: a stand-in face sets the sign on the
// line, points over where the page draws it. The sign alone is lowered, in
// a box of its own; the radicand beside it, and a radical sign of a text
// face, keep their base lines.
TEST_F(PageDisplayFormulasTest, AHangingRadicalSignIsLoweredAlone)
{
    struct Case {
        const char* name;
        const char* font;
        float position;
    };
    const Case cases[] = {
        {"TeX's symbol font", "IBKEXH+CMSY10", -7},
        {"Latin Modern's", "HVJNUG+LMMathSymbols10-Regular", -7},
        {"a text face sets it on the line as the page does", "OUCRWV+CMR10", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        int i = 0;
        const auto add = [&](const char* text, float x0, float x1, float base, float size, bool maths) {
            return addString(page, i, text, x0, x1, base, size, maths);
        };
        add("these are the densities of the conditional distribution", 72, 340, 280, 10, false);
        add("= q log(2", 150, 196, 320, 10, false);
        WzDocxRunText* one = add("1", 233, 238, 313.1f, 10, false);
        WzDocxRunText* radical = add("√", 224, 232, 319.1f, 10, false);
        WzDocxRunText* n = add("n", 233, 239, 326.9f, 10, true);
        radical->rProperty.fontName.assign(c.font);
        addLine(page, 222, 250, 317.3f, 0.4f, 0, i);
        add("Because all the distributions determining the model are", 72, 340, 352, 10, false);
        page->processPDFPage(false);
        EXPECT_EQ(radical->rProperty.position, c.position);
        if (c.position != 0) {
            EXPECT_EQ(runsBeside(page, radical), 1);
            for (WzDocxRunText* run : {one, n}) EXPECT_TRUE(inABox(page, run));
        }
        for (WzDocxRunText* run : {one, n}) EXPECT_EQ(run->rProperty.position, 0);
        page->release();
    }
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

// A sized parenthesis of TeX's extension font, set from its top at `top`,
// 2.4 of its size tall, and the outline drawn for it: a lens leaning out
// from its middle.
struct TallParenthesis {
    WzDocxRunText* run;
    WzDocxRunPath* outline;
};
TallParenthesis addTallParenthesis(WzDocxPage* page, const char* text, float x0, float x1, float top, int index)
{
    WzDocxRunText* run = addText(page, RunSpec{text, x0, x1, top, index, index, 10, 10});
    run->rProperty.fontName.assign("ABCDEF+CMEX10");
    run->rProperty.drawnHeight = 2.4f;
    WzDocxRunPath* outline = pathtest::newRun(
        {{x0 + 3, top}, {x0 + 1, top + 12}, {x0 + 3, top + 24}, {x0 + 4, top + 24}, {x0 + 2, top + 12}, {x0 + 4, top}},
        pathtest::fill(), index + 1, true);
    outline->isDelimiterOutline = true;
    addPath(page, outline);
    return {run, outline};
}

bool inPaths(WzDocxPage* page, WzDocxRunPath* path)
{
    for (int64_t i = 0; i < page->pathArray->count; ++i)
        if (page->pathArray->objects[i] == path) return true;
    return false;
}

// A display's tall parentheses stand as the page draws them, by their
// outlines: their characters, written grown in a substitute face, stood
// wider and far heavier.  The characters stay for their text, unseen, each
// in a box of its own so that the glyph after it keeps its place; outlines
// drawn beside a fraction (parentheses without text) make no figure whose
// labels would take them out of the display.
TEST_F(PageDisplayFormulasTest, ADisplaysTallDelimitersAreShownByTheirOutlines)
{
    WzDocxPage* page = newPage();
    const Display d = addDisplay(page);
    const TallParenthesis open = addTallParenthesis(page, "(", 222, 228, 308, 20);
    const TallParenthesis close = addTallParenthesis(page, ")", 249, 255, 308, 22);
    WzDocxRunText* next = addText(page, RunSpec{"+ n", 256, 270, 320, 24, 24, 10, 10});
    // The fraction's own parentheses, drawn without text.
    for (float x : {229.0f, 247.0f}) {
        WzDocxRunPath* parenthesis = pathtest::newRun({{x, 309}, {x + (x < 240 ? -2 : 2), 320}, {x, 331}},
                                                      pathtest::fill(), x < 240 ? 25 : 26);
        parenthesis->isTextlessGlyph = true;
        parenthesis->rProperty.sz = 10;
        parenthesis->rProperty.fontName.assign("ABCDEF+CMEX10");
        addPath(page, parenthesis);
    }
    page->processPDFPage(false);
    for (const TallParenthesis& p : {open, close}) {
        EXPECT_TRUE(inPaths(page, p.outline));
        EXPECT_TRUE(p.run->rProperty.vanish);
        EXPECT_EQ(runsBeside(page, p.run), 1);
    }
    for (WzDocxRunText* run : {d.numerator, d.denominator, next}) {
        EXPECT_TRUE(inABox(page, run));
        EXPECT_FALSE(run->rProperty.vanish);
    }
    page->release();
}

// Elsewhere a tall delimiter is written as its character, grown, as before:
// its outline, drawn for a display to take, is dropped.
TEST_F(PageDisplayFormulasTest, TallDelimitersOutsideDisplaysKeepTheirCharacters)
{
    WzDocxPage* page = newPage();
    addText(page, RunSpec{"the deviance of the model is the sum of", 72, 300, 320, 0, 0, 10, 10});
    const TallParenthesis open = addTallParenthesis(page, "(", 302, 308, 308, 1);
    addText(page, RunSpec{"its squared residuals", 310, 400, 320, 3, 3, 10, 10});
    page->processPDFPage(false);
    EXPECT_FALSE(inPaths(page, open.outline));
    EXPECT_FALSE(open.run->rProperty.vanish);
    EXPECT_FLOAT_EQ(open.run->rProperty.drawnHeight, 2.4f);
    EXPECT_EQ(page->textBoxArray->count, 0);
    page->release();
}

// A matrix between brackets that carry no text (a font without a text map
// draws them as outlines): rows a line apart make no stack, and the
// brackets, as tall as three rows, are the display's only mark. Drawn in a
// text face the same shapes mark nothing.
TEST_F(PageDisplayFormulasTest, BracketsDrawnWithoutTextMarkAMatrixDisplay)
{
    const struct {
        const char* font;
        bool display;
    } cases[] = {{"ABCDEF+CMEX10", true}, {"ABCDEF+CMR10", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        WzDocxPage* page = newPage();
        int i = 0;
        const auto add = [&](const char* text, float x0, float x1, float base) {
            WzDocxRunText* run = addText(page, RunSpec{text, x0, x1, base, i, i, 10, 10});
            ++i;
            run->rProperty.fontName.assign("OUCRWV+CMMI10");
            return run;
        };
        WzDocxRunText* before = add("the conditional mode and estimate are the solutions to", 72, 340, 290);
        WzDocxRunText* upper = add("Z W Z + I", 150, 200, 320);
        WzDocxRunText* lower = add("X W Z", 160, 190, 332);
        add("=", 215, 222, 326);
        WzDocxRunText* after = add("which are found by a sparse Cholesky decomposition", 72, 340, 370);
        for (float x : {142.0f, 205.0f}) {
            WzDocxRunPath* bracket = pathtest::newRun(
                {{x, 311}, {x + 5, 311}, {x + 5, 312}, {x + 1, 312}, {x + 1, 340}, {x + 5, 340}, {x + 5, 341}, {x, 341}},
                pathtest::fill(), i++, true);
            bracket->isTextlessGlyph = true;
            bracket->rProperty.sz = 10;
            bracket->rProperty.fontName.assign(c.font);
            addPath(page, bracket);
        }
        page->processPDFPage(false);
        EXPECT_EQ(inABox(page, upper), c.display);
        EXPECT_EQ(inABox(page, lower), c.display);
        EXPECT_FALSE(inABox(page, before));
        EXPECT_FALSE(inABox(page, after));
        page->release();
    }
}

// Accents TeX draws over a formula's Greek letters. A reader's serif face
// sets a combining mark over a Greek letter beside it, and a wide hat's
// character is one letter wide: within a display a tilde stays a glyph of
// its own over its letter, and a wide hat is shown by its outline, its
// character unseen. In a paragraph both join their letters as before, the
// wide hat's outline dropped.
TEST_F(PageDisplayFormulasTest, AccentsOverADisplaysLettersStayWhereThePageDrawsThem)
{
    WzDocxPage* page = newPage();
    addDisplay(page);
    int i = 30;
    const auto add = [&](const char* text, float x0, float x1, float base, const char* font) {
        WzDocxRunText* run = addText(page, RunSpec{text, x0, x1, base, i, i, 10, 10});
        ++i;
        run->rProperty.fontName.assign(font);
        return run;
    };
    // Each pair: a letter, then its accent centred over it on its base line.
    struct Accented {
        WzDocxRunText* letter;
        WzDocxRunText* accent;
        WzDocxRunPath* outline;
    };
    const auto accented = [&](const char* letter, const char* accent, float x, float base, bool wide) {
        Accented a{add(letter, x, x + 6, base, "IBKEXH+CMMI10"), nullptr, nullptr};
        a.accent = add(accent, x + 0.5f, x + 5.5f, base, wide ? "ABCDEF+CMEX10" : "OUCRWV+CMR10");
        if (wide) {
            a.accent->rProperty.drawnAccent = true;
            a.outline = pathtest::newRun({{x + 0.5f, base - 8}, {x + 3, base - 10}, {x + 5.5f, base - 8}},
                                         pathtest::fill(), i++, true);
            a.outline->isDelimiterOutline = true;
            addPath(page, a.outline);
        }
        return a;
    };
    const Accented tilde = accented("β", "\xCB\x9C", 260, 320, false);
    const Accented hat = accented("σ", "\xCB\x86", 275, 320, true);
    add("these estimates hold for every value of the parameter", 72, 300, 380, "OUCRWV+CMR10");
    const Accented inlineTilde = accented("β", "\xCB\x9C", 302, 380, false);
    const Accented inlineHat = accented("σ", "\xCB\x86", 312, 380, true);
    page->processPDFPage(false);

    EXPECT_STREQ(tilde.letter->text->UTF8String(), "β");
    EXPECT_TRUE(inABox(page, tilde.accent));
    EXPECT_FALSE(tilde.accent->rProperty.vanish);
    EXPECT_STREQ(hat.letter->text->UTF8String(), "σ");
    EXPECT_TRUE(inABox(page, hat.accent));
    EXPECT_TRUE(hat.accent->rProperty.vanish);
    EXPECT_TRUE(inPaths(page, hat.outline));

    EXPECT_STREQ(inlineTilde.letter->text->UTF8String(), "β\xCC\x83");
    EXPECT_STREQ(inlineHat.letter->text->UTF8String(), "σ\xCC\x82");
    EXPECT_FALSE(inPaths(page, inlineHat.outline));
    EXPECT_FALSE(inABox(page, inlineTilde.letter));
    page->release();
}

// A formula on a line of its own, "Y ~ N(X b, s^2)," centred between two
// paragraphs with its number "(25)" at the right edge, each character a
// string of its own as TeX's output often comes (in maths mode the full
// stop of "(1.1)" comes from the maths italic). Set as a line of text its
// scripts and spacing, drawn in a reader's faces, moved its glyphs along
// the line; it stands in boxes where the page draws it, its number too.
// A centred line of prose in the same place (a heading) stays text, as
// does the formula where it starts at the paragraphs' left edge.
TEST_F(PageDisplayFormulasTest, AOneLineDisplayStandsWhereThePageDrawsIt)
{
    const struct {
        const char* name;
        float x;             // where the formula starts
        bool maths;          // its letters in a maths font
        const char* number;  // a full stop in it from the maths italic, as maths mode sets it
        bool display;
    } cases[] = {{"numbered formula", 180, true, "(25)", true},
                 {"numbered formula, its number's full stop from the maths italic", 180, true, "(1.1)", true},
                 {"the same in a text face", 180, false, "(25)", false},
                 {"a paragraph's line of maths", 72, true, "(25)", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        int i = 0;
        const auto add = [&](const char* text, float x0, float x1, float base, float size, bool maths) {
            addString(page, i, text, x0, x1, base, size, maths);
        };
        add("in which we typically estimate the variance of a model by", 72, 382, 280, 10, false);
        const float x = c.x;
        add("Y", x, x + 8, 306, 10, c.maths);
        add("∼", x + 10, x + 18, 306, 10, c.maths);
        add("N", x + 20, x + 28, 306, 10, c.maths);
        add("(", x + 29, x + 33, 306, 10, false);
        add("X", x + 33, x + 41, 306, 10, c.maths);
        add("σ", x + 44, x + 50, 306, 10, c.maths);
        add("2", x + 50, x + 54, 302.4f, 7, false);
        add("),", x + 55, x + 62, 306, 10, false);
        float at = 382 - 5 * float(std::strlen(c.number));
        for (const char* character = c.number; *character; ++character) {
            const std::string one(1, *character);
            add(one.c_str(), at, at + 5, 306, 10, *character == '.');
            at += 5;
        }
        add("even though the maximum likelihood estimate of the variance", 72, 382, 330, 10, false);
        page->processPDFPage(false);
        // Boxes: where each starts and what it reads, by where it starts.
        std::vector<std::pair<float, std::string>> boxes;
        for (int64_t b = 0; b < page->textBoxArray->count; ++b) {
            auto* box = static_cast<WzDocxRunTextBox*>(page->textBoxArray->objects[b]);
            WzArray* runs = box->allRunTextArray();
            std::string text;
            float left = 0;
            for (int64_t k = 0; k < runs->count; ++k) {
                auto* run = static_cast<WzDocxRunText*>(runs->objects[k]);
                if (k == 0) left = std::min(run->ctmInfo.xLeft, run->ctmInfo.xRight);
                text += run->text->UTF8String();
            }
            runs->release();
            boxes.emplace_back(left, text);
        }
        std::sort(boxes.begin(), boxes.end());
        std::string main;
        for (int64_t k = 0; k < page->runTextArray->count; ++k)
            if (auto* run = dynamic_cast<WzDocxRunText*>(page->runTextArray->objects[k])) main += run->text->UTF8String();
        if (c.display) {
            // Its strings stand in boxes from where the page draws them: the
            // formula from its first letter, its number at the right edge.
            ASSERT_GE(boxes.size(), 2u);
            EXPECT_FLOAT_EQ(boxes.front().first, x);
            EXPECT_EQ(boxes.front().second.substr(0, 1), "Y");
            EXPECT_FLOAT_EQ(boxes.back().first, 382 - 5 * float(std::strlen(c.number)));
            EXPECT_EQ(boxes.back().second, c.number);
            std::string all;
            for (const auto& box : boxes) all += box.second;
            for (const char* part : {"Y", "∼", "N", "X", "σ", "2", ")"})
                EXPECT_NE(all.find(part), std::string::npos) << part;
            EXPECT_EQ(main.find("∼"), std::string::npos);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_NE(main.find("∼"), std::string::npos);
        }
        EXPECT_NE(main.find("in which we typically"), std::string::npos);
        EXPECT_NE(main.find("even though the maximum"), std::string::npos);
        page->release();
    }
}

TEST_F(PageDisplayFormulasTest, ARowOfDotsBetweenAlignedRowsStandsWithThem)
{
    // Two numbered rows "Y ~ N(X s^2)" with a row of dots between them for
    // the rows left out: the dots of TeX's maths italic stand in the
    // display where the page draws them; full stops of a text face there
    // are no formula's and stay in the main text.
    const struct {
        const char* name;
        bool maths;  // the dots from the maths italic
    } cases[] = {{"dots of the maths italic", true}, {"full stops of a text face", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        int i = 0;
        const auto add = [&](const char* text, float x0, float x1, float base, float size, bool maths) {
            return addString(page, i, text, x0, x1, base, size, maths);
        };
        add("in which we typically estimate the variance of a model by", 72, 382, 280, 10, false);
        for (float base : {306.0f, 334.0f}) {
            add("Y", 180, 188, base, 10, true);
            add("∼", 190, 198, base, 10, true);
            add("N", 200, 208, base, 10, true);
            add("(", 209, 213, base, 10, false);
            add("X", 213, 221, base, 10, true);
            add("σ", 224, 230, base, 10, true);
            add("2", 230, 234, base - 3.6f, 7, false);
            add("),", 235, 242, base, 10, false);
            add(base < 320 ? "(25)" : "(26)", 362, 382, base, 10, false);
        }
        std::vector<WzDocxRunText*> dots;
        for (int k = 0; k < 7; ++k)
            dots.push_back(add(".", 185.0f + 8 * float(k), 188.0f + 8 * float(k), 320, 10, c.maths));
        add("even though the maximum likelihood estimate of the variance", 72, 382, 360, 10, false);
        page->processPDFPage(false);
        for (WzDocxRunText* dot : dots) {
            EXPECT_EQ(inMainText(page, dot), !c.maths);
            EXPECT_EQ(inABox(page, dot), c.maths);
        }
        page->release();
    }
}

}  // namespace
