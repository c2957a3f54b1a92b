#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "WzDocxDisplayFormulas.h"

namespace {

using Glyphs = WzDocxDisplayFormulas::Glyphs;

WzRect rect(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

// A string of `characters` at `x` on `base`, 0.5 of its size wide per
// character, in a maths font or a text font with `words` long words and
// `letters` letters.
Glyphs maths(float x, float base, float size, int characters)
{
    Glyphs g = WzDocxDisplayFormulas::Extent(x, x + 0.5f * size * float(characters), base, size);
    g.maths = g.mathsLetters = true;
    return g;
}
Glyphs text(float x, float base, float size, int characters, size_t words, size_t letters)
{
    Glyphs g = WzDocxDisplayFormulas::Extent(x, x + 0.5f * size * float(characters), base, size);
    g.longWords = words;
    g.letters = letters;
    return g;
}
// A line of running text: eight words of six letters at 10 points.
std::vector<Glyphs> prose(float base)
{
    std::vector<Glyphs> line;
    for (int i = 0; i < 8; ++i) line.push_back(text(72.0f + 40 * i, base, 10, 6, 1, 6));
    return line;
}
void append(std::vector<Glyphs>& to, const std::vector<Glyphs>& from) { to.insert(to.end(), from.begin(), from.end()); }

// "-2 log f(u) = q log(2 pi sigma^2) + |u|^2 / sigma^2" on base line `base`
// from x = 150: the fraction's rule at the axis, numerator and denominator
// 7 points over and under the base line, each sigma with its exponent.
struct Fraction {
    std::vector<Glyphs> glyphs;
    WzRect rule;
};
Fraction fraction(float base, float x)
{
    Fraction f;
    f.glyphs.push_back(text(x, base, 10, 4, 0, 3));            // "-2 log"
    f.glyphs.push_back(maths(x + 22, base, 10, 4));            // "f(u)"
    f.glyphs.push_back(text(x + 44, base, 10, 10, 0, 3));      // "= q log(2"
    f.glyphs.push_back(maths(x + 94, base, 10, 2));            // "pi sigma"
    f.glyphs.push_back(text(x + 104, base - 3.6f, 7, 1, 0, 0));  // "2"
    f.glyphs.push_back(text(x + 108, base, 10, 3, 0, 0));      // ") +"
    f.glyphs.push_back(maths(x + 126, base - 6.9f, 10, 3));    // "|u|"
    f.glyphs.push_back(text(x + 141, base - 10.5f, 7, 1, 0, 0));  // "2"
    f.rule = rect(x + 125, base - 2.7f, 22, 0.4f);
    f.glyphs.push_back(maths(x + 130, base + 6.9f, 10, 1));    // "sigma"
    f.glyphs.push_back(text(x + 135, base + 3.3f, 7, 1, 0, 0));  // its "2"
    return f;
}

// "Y ~ N(X b, s^2 I_n)," from `x` on `base`, one line of maths: letters of a
// maths font, a sign, scripts beside its letters; and, when `number`, its
// number "(25)" ending at the column's right edge (382), a string a
// character.
std::vector<Glyphs> oneLine(float x, float base, bool number)
{
    std::vector<Glyphs> line;
    line.push_back(maths(x, base, 10, 1));                       // "Y"
    Glyphs sim = maths(x + 8, base, 10, 1);                      // "~"
    sim.sign = true;
    line.push_back(sim);
    line.push_back(maths(x + 16, base, 10, 1));                  // "N"
    line.push_back(text(x + 22, base, 10, 1, 0, 0));             // "("
    line.push_back(maths(x + 27, base, 10, 3));                  // "X b,"
    line.push_back(maths(x + 42, base, 10, 1));                  // "s"
    line.push_back(text(x + 47, base - 3.6f, 7, 1, 0, 0));       // "2"
    line.push_back(maths(x + 52, base, 10, 1));                  // "I"
    line.push_back(text(x + 57, base + 1.5f, 7, 1, 0, 1));       // "n"
    line.push_back(text(x + 61, base, 10, 2, 0, 0));             // "),"
    if (number)
        for (int k = 0; k < 4; ++k) {
            Glyphs g = text(362.0f + 5 * float(k), base, 10, 1, 0, 0);
            g.number = true;
            line.push_back(g);
        }
    return line;
}

// A row of seven dots of a maths font from `x` on `base`, a dot a string,
// 10 points apart: ". . . . . . .".
std::vector<Glyphs> dotRow(float x, float base)
{
    std::vector<Glyphs> row;
    for (int k = 0; k < 7; ++k) {
        Glyphs dot = maths(x + 10 * float(k), base, 10, 1);
        dot.mathsLetters = false;
        dot.dots = true;
        row.push_back(dot);
    }
    return row;
}

// `line` between a paragraph's last line and the next paragraph's first.
std::vector<Glyphs> betweenParagraphs(const std::vector<Glyphs>& line)
{
    std::vector<Glyphs> page = prose(280);
    append(page, line);
    append(page, prose(330));
    return page;
}

struct Case {
    const char* name;
    std::vector<Glyphs> glyphs;
    std::vector<WzRect> rules;
    size_t strips;      // displays found
    size_t firstCount;  // strings of the first, when one is found
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    {
        // A display between two paragraphs.
        Case c{"display fraction", prose(280), {}, 1, 10};
        const Fraction f = fraction(320, 150);
        append(c.glyphs, f.glyphs);
        append(c.glyphs, prose(352));
        c.rules = {f.rule};
        all.push_back(c);
    }
    {
        // The same fraction set inline in a paragraph's line.
        Case c{"inline fraction", prose(280), {}, 0, 0};
        const Fraction f = fraction(292, 400);
        append(c.glyphs, f.glyphs);
        append(c.glyphs, prose(292));
        append(c.glyphs, prose(304));
        c.rules = {f.rule};
        all.push_back(c);
    }
    {
        // An underlined word over the next line of its paragraph.
        Case c{"underlined prose", prose(280), {rect(112, 281.5f, 30, 0.5f)}, 0, 0};
        append(c.glyphs, prose(292));
        all.push_back(c);
    }
    {
        // Two aligned rows "X(t+i) = (1-t)^3 x_i + 3t x_i^+": scripts stacked.
        Case c{"aligned rows with stacked scripts", prose(280), {}, 2, 5};
        for (float base : {306.0f, 322.0f}) {
            c.glyphs.push_back(maths(150, base, 10, 6));
            c.glyphs.push_back(text(190, base, 10, 1, 0, 0));
            c.glyphs.push_back(maths(210, base, 10, 8));
            c.glyphs.push_back(text(250, base + 1.5f, 7, 1, 0, 0));  // subscript i
            c.glyphs.push_back(maths(250, base - 3.6f, 7, 1));        // superscript +
        }
        append(c.glyphs, prose(346));
        all.push_back(c);
    }
    {
        // A paragraph whose line holds a script pair x_i^2.
        Case c{"inline stacked scripts", prose(280), {}, 0, 0};
        std::vector<Glyphs> line = prose(292);
        line.push_back(maths(400, 292, 10, 1));
        line.push_back(text(405, 293.5f, 7, 1, 0, 0));
        line.push_back(maths(405, 288.4f, 7, 1));
        append(c.glyphs, line);
        all.push_back(c);
    }
    {
        // A code listing and a table of figures set tight, rules between.
        Case c{"code and a tight table", {}, {}, 0, 0};
        for (int i = 0; i < 6; ++i) c.glyphs.push_back(text(72, 300.0f + 9.5f * float(i), 10, 30, 2, 16));
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) c.glyphs.push_back(text(72.0f + 60 * k, 400.0f + 9.0f * float(i), 10, 4, 0, 0));
        c.rules = {rect(72, 401.5f, 160, 0.4f)};
        all.push_back(c);
    }
    {
        // A table's heading over a row whose figure has an exponent with a
        // maths minus, under the heading's word.
        Case c{"a table's heading over an exponent", {}, {}, 0, 0};
        c.glyphs.push_back(text(148, 209, 10, 7, 1, 7));  // "googols"
        c.glyphs.push_back(text(144, 221, 10, 1, 0, 0));  // "1"
        c.glyphs.push_back(maths(151, 221, 10, 1));       // "x"
        c.glyphs.push_back(text(161, 221, 10, 2, 0, 0));  // "10"
        c.glyphs.push_back(maths(171, 217.5f, 7, 3));     // "-24"
        c.glyphs.push_back(text(148, 233, 10, 1, 0, 0));
        all.push_back(c);
    }
    {
        // A tall delimiter alone on its row.
        Case c{"tall delimiter", prose(280), {}, 1, 3};
        Glyphs bracket = maths(150, 312, 10, 1);
        bracket.tall = true;
        bracket.top = 297;
        bracket.bottom = 318;
        c.glyphs.push_back(bracket);
        c.glyphs.push_back(maths(160, 306, 10, 4));
        c.glyphs.push_back(maths(160, 318, 10, 4));
        append(c.glyphs, prose(346));
        all.push_back(c);
    }
    {
        // A numbered formula on a line of its own between paragraphs.
        all.push_back({"one-line display, numbered", betweenParagraphs(oneLine(180, 306, true)), {}, 1, 14});
    }
    {
        // The same formula centred without a number, its scripts apart.
        all.push_back({"one-line display, centred", betweenParagraphs(oneLine(195, 306, false)), {}, 1, 10});
    }
    {
        // Aligned rows with a row of dots between them for the rows left
        // out: one display, the dots in it.
        Case c{"aligned rows with a row of dots left between", prose(280), {}, 1, 27};
        append(c.glyphs, oneLine(195, 306, false));
        append(c.glyphs, dotRow(200, 320));
        append(c.glyphs, oneLine(195, 334, false));
        append(c.glyphs, prose(360));
        all.push_back(c);
        // The same dots under a display, before a paragraph, or with no
        // display near, are no display's.
        Case under{"a row of dots under a display", prose(280), {}, 1, 10};
        append(under.glyphs, oneLine(195, 306, false));
        append(under.glyphs, dotRow(200, 320));
        append(under.glyphs, prose(346));
        all.push_back(under);
        all.push_back({"a row of dots between paragraphs", betweenParagraphs(dotRow(200, 306)), {}, 0, 0});
        // Dots a paragraph apart from the rows over and under them.
        Case far{"a row of dots far from two displays", prose(280), {}, 2, 10};
        append(far.glyphs, oneLine(195, 306, false));
        append(far.glyphs, dotRow(200, 336));
        append(far.glyphs, oneLine(195, 366, false));
        append(far.glyphs, prose(392));
        all.push_back(far);
    }
    {
        // "l_{m+n} <= x_{m+n} <= u_{m+n}" centred: each long index fills
        // the gap between its letter and the sign after it, wider than a
        // formula's widest space on the base line alone.
        std::vector<Glyphs> line;
        for (float x : {175.0f, 215.0f, 255.0f}) {
            line.push_back(maths(x, 306, 10, 1));                    // "l", "x", "u"
            line.push_back(text(x + 5, 307.5f, 7, 6, 0, 2));         // "m+n"
            if (x > 250) break;
            Glyphs less = maths(x + 27, 306, 10, 1);                 // "<="
            less.sign = true;
            line.push_back(less);
        }
        all.push_back({"one-line display, long indices in its gaps", betweenParagraphs(line), {}, 1, 8});
        // The same maths in a sentence centred between paragraphs: "For",
        // "and", "when all" of a text face between its signs.
        std::vector<Glyphs> sentence = line;
        sentence.push_back(text(140, 306, 10, 3, 0, 3));
        sentence.push_back(text(285, 306, 10, 6, 1, 7));
        all.push_back({"a sentence with long indices in its gaps", betweenParagraphs(sentence), {}, 0, 0});
    }
    {
        // A paragraph's last line of maths starts at the column's left edge,
        // its reference "(25)" at the right, close after the formula.
        Case c{"maths ending a paragraph", prose(280), {}, 0, 0};
        std::vector<Glyphs> line = oneLine(72, 292, false);
        for (int k = 0; k < 4; ++k) {
            Glyphs g = text(140.0f + 5 * float(k), 292, 10, 1, 0, 0);
            g.number = true;
            line.push_back(g);
        }
        append(c.glyphs, line);
        append(c.glyphs, prose(316));
        all.push_back(c);
    }
    {
        // Short centred lines between paragraphs that are no formula: a
        // title in a text face; a single letter of a maths font, no sign or
        // script beside it (a centred label).
        Case c{"centred title and label", prose(280), {}, 0, 0};
        c.glyphs.push_back(text(190, 306, 10, 14, 2, 11));
        c.glyphs.push_back(maths(225, 330, 10, 1));
        append(c.glyphs, prose(354));
        all.push_back(c);
    }
    {
        // A formula between paragraphs but off centre, unnumbered: an item
        // of a list, indented, its text running on.
        all.push_back({"an item of maths in a list", betweenParagraphs(oneLine(100, 306, false)), {}, 0, 0});
    }
    {
        // A table's row between paragraphs: "electron mass  m_e  9.109 x
        // 10^-31 kg", its cells apart, a maths font's letter and sign in it.
        Glyphs times = maths(275, 306, 10, 6);
        times.sign = true;
        all.push_back({"a row of a table",
                       betweenParagraphs({text(125, 306, 10, 13, 2, 12), maths(215, 306, 10, 1),
                                          text(220, 307.5f, 7, 1, 0, 1), times, text(305, 302.4f, 7, 3, 0, 0),
                                          text(320, 306, 10, 2, 0, 2)}),
                       {},
                       0,
                       0});
    }
    {
        // A line of a code listing, centred by chance, whose braces and
        // backslashes come from a maths font: no letter or sign of one.
        std::vector<Glyphs> code;
        for (int k = 0; k < 6; ++k) {
            Glyphs brace = maths(180.0f + 12 * float(k), 306, 10, 1);
            brace.mathsLetters = false;
            code.push_back(brace);
            code.push_back(text(186.0f + 12 * float(k), 306, 10, 1, 0, 1));
        }
        all.push_back({"code with a maths font's braces", betweenParagraphs(code), {}, 0, 0});
    }
    {
        // Rows of maths with no running text near: a table's or a chart's.
        Case c{"maths far from any paragraph", {}, {}, 0, 0};
        append(c.glyphs, oneLine(180, 306, true));
        all.push_back(c);
    }
    return all;
}

}  // namespace

TEST(WzDocxDisplayFormulas, DisplaysAreFoundAndRunningTextIsNot)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto strips = WzDocxDisplayFormulas::Find(c.glyphs, c.rules);
        ASSERT_EQ(strips.size(), c.strips);
        if (c.strips == 0) continue;
        EXPECT_EQ(strips[0].glyphs.size(), c.firstCount);
        for (size_t i : strips[0].glyphs) EXPECT_EQ(c.glyphs[i].longWords, 0u);
    }
}

TEST(WzDocxDisplayFormulas, AFractionsStripHoldsItsRuleAndBothSidesOfIt)
{
    std::vector<Glyphs> glyphs = prose(280);
    const Fraction f = fraction(320, 150);
    const size_t first = glyphs.size();
    append(glyphs, f.glyphs);
    append(glyphs, prose(352));
    const auto strips = WzDocxDisplayFormulas::Find(glyphs, {rect(72, 290, 300, 0.4f), f.rule});
    ASSERT_EQ(strips.size(), 1u);
    // The rule over the denominator, not the one between the paragraphs.
    EXPECT_EQ(strips[0].rules, std::vector<size_t>{1});
    std::vector<size_t> expected;
    for (size_t i = 0; i < f.glyphs.size(); ++i) expected.push_back(first + i);
    std::vector<size_t> got = strips[0].glyphs;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_LT(strips[0].top, 320 - 10.5f - 3);
    EXPECT_GT(strips[0].bottom, 320 + 6.9f);
}

TEST(WzDocxDisplayFormulas, PagesPastTheBoundsOrWithoutNumbersAreLeftAlone)
{
    const Fraction f = fraction(320, 150);
    std::vector<Glyphs> many(WzDocxDisplayFormulas::kMostGlyphs + 1, maths(10, 10, 10, 1));
    std::copy(f.glyphs.begin(), f.glyphs.end(), many.begin());
    EXPECT_TRUE(WzDocxDisplayFormulas::Find(many, {f.rule}).empty());
    std::vector<Glyphs> odd = f.glyphs;
    for (Glyphs& g : odd) g.base = g.top = g.bottom = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(WzDocxDisplayFormulas::Find(odd, {f.rule}).empty());
}

// TeX's symbol fonts hang their radical sign from the base line, a stand-in
// face sets it on the line: the sign alone, in such a font, is lowered by
// what the stand-in's reaches over the page's (0.71 em, to half points).
TEST(WzDocxDisplayFormulas, OnlyAHangingRadicalSignIsLowered)
{
    const std::vector<uint32_t> radical{0x221A}, padded{' ', 0x221A, ' '};
    struct Case {
        const char* name;
        const char* font;
        std::vector<uint32_t> text;
        float size;
        float drop;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"Latin Modern's symbol font", "LMMathSymbols10", radical, 11, -8},
        {"a subset of it", "HVJNUG+LMMathSymbols10-Regular", radical, 10, -7},
        {"Computer Modern's", "CMSY10", radical, 10, -7},
        {"its bold one, blanks beside", "ABCDEF+CMBSY7", padded, 7, -5},
        {"a Unicode maths font sets it on the line", "LatinModernMath-Regular", radical, 10, 0},
        {"so does a text face", "DejaVuSans", radical, 10, 0},
        {"a tag that is no subset's", "AB+CMSY10", radical, 10, 0},
        {"the extension font's are drawn by their outlines", "CMEX10", radical, 10, 0},
        {"another sign of the symbol font", "CMSY10", {0x2212}, 10, 0},
        {"the sign with its radicand", "CMSY10", {0x221A, 'x'}, 10, 0},
        {"two signs", "CMSY10", {0x221A, 0x221A}, 10, 0},
        {"blanks only", "CMSY10", {' '}, 10, 0},
        {"no size", "CMSY10", radical, 0, 0},
        {"a size that is no number", "CMSY10", radical, nan, 0},
        {"no font", nullptr, radical, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WzDocxDisplayFormulas::HangingRadicalDrop(c.font, c.text, c.size), c.drop);
    }
}
