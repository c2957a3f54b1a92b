/*
 * Tests the helpers that turn enum values into package strings, sort PDF dash arrays into
 * line-dash presets, name highlight colours, convert colour objects to byte components, measure
 * drawn border thickness and compare run, paragraph, border and shading properties. Each test
 * fills a table of cases and checks them in a loop, putting the case's input into the failure
 * message. The dash fixture builds a WzArray for each case, releases it after classification and
 * cleans the shared garbager after every test. The equality tests start from a default struct from
 * WzDocxUtilities and change one field of a copy at a time, which shows which fields a comparison
 * ignores, which it compares with a tolerance and which it compares exactly.
 */
#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A name or "(none)" for no text, so tables compare as strings.
std::string text(const char* name) {
    // Returning std::string makes EXPECT_EQ compare contents rather than pointers, and mapping
    // null first avoids building a std::string from a null pointer, which the language leaves
    // undefined.
    return name != nullptr ? name : "(none)";
}

// The cases show two ways of handling values outside a table: TextAlignString returns no name for
// 5 and -1, while the table functions fall back to a default name, such as "auto" for -7 or "none"
// for 27 and -1.
TEST(WzDocxValueNames, NameTablesAndTheirDefaults) {
    struct Case {
        // Every function in the table must take an int and return const char*, so the
        // WzDocxUtilities static members share one signature with the free functions.
        const char* (*name)(int);
        int value;
        const char* expected;
    } cases[] = {
        {TextAlignString, 0, "left"},
        {TextAlignString, 3, "both"},
        {TextAlignString, 4, "distribute"},
        {TextAlignString, 5, "(none)"},
        {TextAlignString, -1, "(none)"},
        {TableWidthTypeString, 2, "dxa"},
        {TableWidthTypeString, 4, "auto"},
        {TableWidthTypeString, -7, "auto"},
        {TableMergeTypeString, 2, "restart"},
        {TableMergeTypeString, 9, "continue"},
        {TableHeightTypeString, 1, "atLeast"},
        {TableHeightTypeString, 3, "auto"},
        {TableVerticalAlignmentTypeString, 2, "bottom"},
        {TableVerticalAlignmentTypeString, 3, "top"},
        {TableTextAlignmentTypeString, 2, "center"},
        {TableTextAlignmentTypeString, 3, "left"},
        {TableLayoutTypeString, 1, "autofit"},
        {TableLayoutTypeString, 2, "fixed"},
        {TableAnchorTypeString, 3, "text"},
        {TableAnchorTypeString, 4, "none"},
        {TableShadingTypeString, 0, "nil"},
        {TableShadingTypeString, 10, "solid"},
        {TableShadingTypeString, 11, "start"},
        {TableBorderTypeString, 2, "single"},
        {TableBorderTypeString, 15, "double"},
        {TableBorderTypeString, 26, "thinThickThinSmallGap"},
        {TableBorderTypeString, 27, "none"},
        {TableBorderTypeString, -1, "none"},
        {WzDocxUtilities::_underlineValue, 0, "(none)"},
        {WzDocxUtilities::_underlineValue, 1, "single"},
        {WzDocxUtilities::_underlineValue, 2, "double"},
        {WzDocxUtilities::_underlineValue, 3, "single"},
        {WzDocxUtilities::_underlineValue, 4, "dotted"},
        {WzDocxUtilities::_underlineValue, 6, "dash"},
        {WzDocxUtilities::_underlineValue, 7, "single"},
        {WzDocxUtilities::_scriptValue, 0, "(none)"},
        {WzDocxUtilities::_scriptValue, 1, "superscript"},
        {WzDocxUtilities::_scriptValue, 2, "subscript"},
        {WzDocxUtilities::_scriptValue, 3, "(none)"},
        {WzDocxUtilities::_sectTypeValue, 0, "(none)"},
        {WzDocxUtilities::_sectTypeValue, 1, "continuous"},
        {WzDocxUtilities::_sectTypeValue, 5, "oddPage"},
        {WzDocxUtilities::_sectTypeValue, 6, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.name(c.value)), c.expected) << "value " << c.value;

    // The second argument picks the set of names: style 7 is "longdash" with 2006 but "lgDash"
    // with 2010, and 12 and -1 have no name in either set.
    EXPECT_EQ(text(LineDashTypeString(7, 2006)), "longdash");
    EXPECT_EQ(text(LineDashTypeString(7, 2010)), "lgDash");
    EXPECT_EQ(text(LineDashTypeString(1, 2010)), "sysDash");
    EXPECT_EQ(text(LineDashTypeString(12, 2006)), "(none)");
    EXPECT_EQ(text(LineDashTypeString(-1, 2006)), "(none)");
    EXPECT_STREQ(BOOLValueTypeString(true), "true");
    EXPECT_STREQ(BOOLValueTypeString(false), "false");

    // Each pair is a style and the number of lines it draws, taken at the edges of the ranges:
    // below 2 none, 2 to 14 one, 15 to 22 two, and 23 upward three, including 40, past the last
    // style.
    const int lineCounts[][2] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {14, 1},
                                 {15, 2}, {22, 2}, {23, 3}, {26, 3}, {40, 3}};
    for (const auto& c : lineCounts)
        EXPECT_EQ(TableBorderLineCount(c[0]), c[1]) << "style " << c[0];
    // Every style from 0 to 27 is checked against both ranges, so a style wrongly added to or left
    // out of a group fails here.
    for (int style = 0; style <= 27; ++style) {
        EXPECT_EQ(IsEqualThickThinBorderStyle(WzDocx_Border_Style(style)), style >= 17 && style <= 22);
        EXPECT_EQ(IsEqualThinThickThinBorderStyle(WzDocx_Border_Style(style)),
                  style >= 24 && style <= 26);
    }
}

class WzDocxDashPatterns : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    // Each call builds its own array of doubles and releases it once the type is known, so no case
    // sees another's lengths.
    int classify(const std::vector<double>& dashes, float width) {
        WzArray* array = new WzArray();
        for (double value : dashes)
            array->addObject(value);
        int type = LineDashTypeForDashPattern(array, width);
        array->release();
        return type;
    }
};

// Lengths are read in units of the line width, so {6, 4} at width 2 classes like {3, 2} at width
// 1. A width of 0 or NaN still gives an answer (LongDash here), and an empty array gives -1.
TEST_F(WzDocxDashPatterns, ClassesByLengthAgainstTheLineWidth) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> dashes;
        float width;
        int expected;
    } cases[] = {
        {{}, 1, -1},
        {{3, 2}, 1, WzDocx_LineDash_Dash},
        {{6, 2, 1, 2}, 1, WzDocx_LineDash_LongDashDot},
        {{0.5, 0.5}, 1, WzDocx_LineDash_ShortDot},
        {{1.5, 1.5}, 1, WzDocx_LineDash_Dot},
        {{0.5, 1.5}, 1, WzDocx_LineDash_Dot},  // the dot class ends at 2
        {{2.5}, 1, WzDocx_LineDash_ShortDash},
        {{2.5, 0.5}, 1, WzDocx_LineDash_ShortDashDot},
        {{2.5, 0.5, 0.5}, 1, WzDocx_LineDash_ShortDashDotDot},
        {{4, 2.5}, 1, WzDocx_LineDash_Dash},  // a shorter dash keeps the longer class
        {{4, 1, 1}, 1, WzDocx_LineDash_LongDashDotDot},
        {{7}, 1, WzDocx_LineDash_LongDash},
        {{7, 0.5, 0.5, 0.5}, 1, WzDocx_LineDash_LongDashDotDot},
        {{6, 4}, 2, WzDocx_LineDash_Dash},  // lengths scale with the width
        {{5}, 0, WzDocx_LineDash_LongDash},
        // Lengths that are not numbers: NaN counts as 0, infinity as long.
        {{nan, nan}, 1, WzDocx_LineDash_ShortDot},
        {{inf, 0.5}, 1, WzDocx_LineDash_LongDashDot},
        {{-inf}, 1, WzDocx_LineDash_ShortDot},
        {{3, 2}, std::nanf(""), WzDocx_LineDash_LongDash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.dashes) + " width " + std::to_string(c.width));
        EXPECT_EQ(classify(c.dashes, c.width), c.expected);
    }
    // A null array gives the same -1 as an empty one, so callers can pass a missing dash array
    // straight in.
    EXPECT_EQ(LineDashTypeForDashPattern(nullptr, 1), -1);
}

// Lengths in page points against the weight the line is drawn with: a
// preset whose dashes and gaps come within 0.35 point or a fifth of the
// pattern's takes it; the classes above name the rest.
TEST_F(WzDocxDashPatterns, APatternAPresetDrawsTakesThatPreset) {
    // Unlike the cases above, these patterns are matched against presets first, and the class
    // table only decides when no preset is close enough.
    struct Case {
        std::vector<double> dashes;
        float width;
        int expected;
    } cases[] = {
        {{6, 2}, 2, WzDocx_LineDash_ShortDash},  // a dash and a short gap: no dash and dot
        {{1, 1}, 1, WzDocx_LineDash_ShortDot},
        {{0.5, 1.5}, 0.5, WzDocx_LineDash_Dot},
        {{8, 6}, 2, WzDocx_LineDash_Dash},
        {{16, 6}, 2, WzDocx_LineDash_LongDash},
        {{8, 6, 2, 6}, 2, WzDocx_LineDash_DashDot},
        {{3, 1, 1, 1, 1, 1}, 1, WzDocx_LineDash_ShortDashDotDot},
        {{3.5, 1.2}, 1, WzDocx_LineDash_ShortDash},  // within a fifth
        {{0.2, 0.4}, 0.1, WzDocx_LineDash_ShortDash},  // within 0.35 point of 0.3 and 0.1
        {{3}, 1, WzDocx_LineDash_Dash},  // an odd count repeats: 3 on, 3 off is no preset, but a dash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.dashes) + " width " + std::to_string(c.width));
        EXPECT_EQ(classify(c.dashes, c.width), c.expected);
    }
    // Called directly, the preset match only reports a hit: {6, 2} is ShortDash at width 2, but at
    // width 4 or 0 it returns -1 instead of falling back to a class.
    WzArray* array = new WzArray();
    array->addObject(6.0);
    array->addObject(2.0);
    EXPECT_EQ(PresetDashTypeForDashPattern(array, 2), WzDocx_LineDash_ShortDash);
    EXPECT_EQ(PresetDashTypeForDashPattern(array, 4), -1);
    EXPECT_EQ(PresetDashTypeForDashPattern(array, 0), -1);
    array->release();
}

// The string element counts as a length of 0, so the pattern is read as {6, 0}, a long dash
// followed by a dot, named in both name sets; once emptied, the array has no name.
TEST_F(WzDocxDashPatterns, NamesAndElementsThatAreNoNumbers) {
    WzArray* array = new WzArray();
    array->addObject(6.0);
    array->addObject("not a number");  // counts as a length of 0
    EXPECT_EQ(text(LineDashTypeStringForDashPattern(array, 1, 2006)), "longdashdot");
    EXPECT_EQ(text(LineDashTypeStringForDashPattern(array, 1, 2010)), "lgDashDot");
    array->removeAllObjects();
    EXPECT_EQ(text(LineDashTypeStringForDashPattern(array, 1, 2006)), "(none)");
    array->release();
}

// A name is given only when each colour component and the alpha lie within 2 of the named colour
// and of 255: {254, 1, 0, 253} is red, but {252, 0, 0} is 3 off and alpha 250 is 5 off. Alpha 257
// still matches, and INT32_MIN does not wrap round into a match.
TEST(WzDocxValueNames, HighlightNamesWithinTwo) {
    struct Case {
        WzDocx_Color color;
        const char* expected;
    } cases[] = {
        {{254, 1, 0, 253}, "red"},
        {{252, 0, 0, 255}, "(none)"},
        {{0, 0, 0, 250}, "(none)"},
        {{0, 0, 0, 255}, "black"},
        {{255, 255, 0, 255}, "yellow"},
        {{211, 213, 209, 257}, "lightGray"},
        {{0, 100, 0, 255}, "darkGreen"},
        {{0, 0, 139, 255}, "darkBlue"},
        {{139, 139, 139, 255}, "(none)"},
        {{255, 200, 0, 255}, "(none)"},
        {{INT32_MIN, 0, 0, 255}, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(WzDocxUtilities::NameFromColorValue(c.color)), c.expected)
            << c.color.red << "," << c.color.green << "," << c.color.blue << "," << c.color.alpha;
}

// Components are multiplied by 255, cut toward zero and kept within 0 to 255: 0.5 gives 127.5 and
// so 127, 0.999 gives 254.745 and so 254, 1.5 gives 255, -0.5 and NaN give 0, and infinity gives
// 255.
TEST(WzDocxValueNames, ColourObjectsAreCutTowardZeroWithinTheByteRange) {
    struct Case {
        float component;
        int expected;
    } cases[] = {
        {1.0f, 255}, {0.5f, 127}, {0.999f, 254}, {0.0f, 0}, {1.5f, 255}, {-0.5f, 0},
        {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 255},
    };
    for (const Case& c : cases) {
        WzColor color(c.component, 0.0f, 0.0f, c.component);
        WzDocx_Color converted = WzDocxUtilities::WzDocxColorFromWzColor(&color);
        EXPECT_EQ(converted.red, c.expected) << c.component;
        EXPECT_EQ(converted.alpha, c.expected) << c.component;
    }
    // 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153, and a null colour object comes back as
    // opaque black.
    WzColor grey(0.2, 0.4, 0.6, 1.0);
    WzDocx_Color converted = WzDocxUtilities::WzDocxColorFromWzColor(&grey);
    EXPECT_EQ(converted.red, 51);
    EXPECT_EQ(converted.green, 102);
    EXPECT_EQ(converted.blue, 153);
    WzDocx_Color none = WzDocxUtilities::WzDocxColorFromWzColor(nullptr);
    EXPECT_TRUE(none.red == 0 && none.green == 0 && none.blue == 0 && none.alpha == 255);
}

// The width is rounded to whole quarter points and then multiplied by the number of lines the
// style draws: a single line of 0.3 is 1.2 quarters, rounded to 1, so 0.25, while a triple line of
// 1.0 is 4 quarters times 3 lines, so 3. None and Nil draw nothing, whatever the width.
TEST(WzDocxValueNames, DrawnBorderThickness) {
    struct Case {
        WzDocx_Border_Style style;
        float width;
        float expected;
    } cases[] = {
        {WzDocx_Border_Double, 0.6f, 1.0f},  // 2.4 quarters round to 2, two lines
        {WzDocx_Border_Single, 1.0f, 1.0f},
        {WzDocx_Border_Single, 0.3f, 0.25f},
        {WzDocx_Border_Single, 0.625f, 0.75f},  // 2.5 quarters round away from zero
        {WzDocx_Border_Triple, 1.0f, 3.0f},
        {WzDocx_Border_None, 5.0f, 0.0f},
        {WzDocx_Border_Nil, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        WzDocx_Border border = WzDocxUtilities::defaultBorder_SingleLine();
        border.style = c.style;
        border.width = c.width;
        EXPECT_FLOAT_EQ(DisplayBoarderSize(border), c.expected) << c.style << " " << c.width;
    }
}

// Each component, alpha included, may differ by up to 2: {12, 18, 32, 253} matches, but a red of
// 13 or an alpha of 252 is 3 off. The extreme pair shows that a difference of INT32_MAX and
// INT32_MIN does not overflow into a match.
TEST(WzDocxEquality, ColoursAndRunProperties) {
    WzDocx_Color color = {10, 20, 30, 255};
    EXPECT_TRUE(IsEqualColor(color, {12, 18, 32, 253}));
    EXPECT_FALSE(IsEqualColor(color, {13, 20, 30, 255}));
    EXPECT_FALSE(IsEqualColor(color, {10, 20, 30, 252}));
    EXPECT_TRUE(IsEqualColorValue(color, 8, 22, 30, 255));
    EXPECT_TRUE(WzColorEqual(color, 10, 20, 30, 257));
    EXPECT_FALSE(IsEqualColor({INT32_MAX, 0, 0, 0}, {INT32_MIN, 0, 0, 0}));

    // IsEqualRPr ignores spacing and scale, but IsEqualRPrFont compares them; a size of 13 still
    // equals the default, while 13.5 does not.
    const WzDocx_RPr base = WzDocxUtilities::defaultRProperty();
    WzDocx_RPr other = base;
    other.spacing = 3;
    other.scale = 80;
    EXPECT_TRUE(IsEqualRPr(base, other));
    EXPECT_FALSE(IsEqualRPrFont(base, other));
    other = base;
    other.color.green = 1;  // colours of runs compare exactly
    EXPECT_FALSE(IsEqualRPr(base, other));
    other = base;
    other.sz = 13;
    EXPECT_TRUE(IsEqualRPr(base, other));
    EXPECT_TRUE(IsEqualRPrFont(base, other));
    other.sz = 13.5f;
    EXPECT_FALSE(IsEqualRPr(base, other));

    // Each change alone, made to a fresh copy of the default run, must be enough to make the two
    // runs differ.
    struct Change {
        const char* what;
        void (*apply)(WzDocx_RPr&);
    } changes[] = {
        {"ascii", [](WzDocx_RPr& r) { WzDocxCopyText(r.ascii, "Arial"); }},
        {"bold", [](WzDocx_RPr& r) { r.bold = true; }},
        {"italic", [](WzDocx_RPr& r) { r.italic = true; }},
        {"highlight", [](WzDocx_RPr& r) { r.highlight = true; }},
        {"highlightColor", [](WzDocx_RPr& r) { r.highlightColor.blue = 1; }},
        {"underline", [](WzDocx_RPr& r) { r.underline = WzDocx_Underline_Single; }},
        {"strikethrough", [](WzDocx_RPr& r) { r.strikethrough = 1; }},
        {"script", [](WzDocx_RPr& r) { r.scrpit = WzDocx_Script_Subscript; }},
        {"raise", [](WzDocx_RPr& r) { r.position = 1.5f; }},
        {"drawn height", [](WzDocx_RPr& r) { r.drawnHeight = 1.8f; }},
    };
    for (const Change& change : changes) {
        other = base;
        change.apply(other);
        EXPECT_FALSE(IsEqualRPr(base, other)) << change.what;
    }

    // Inside a paragraph only the resolved font name and the size count.
    other = base;
    other.bold = true;
    WzDocxCopyText(other.ascii, "Arial");
    EXPECT_TRUE(IsEqualRPr_InParagraph(base, other));
    WzDocxCopyText(other.fontName, "Arial");
    EXPECT_FALSE(IsEqualRPr_InParagraph(base, other));
}

TEST(WzDocxEquality, ParagraphsBordersAndShadings) {
    const WzDocx_PPr base = WzDocxUtilities::defaultPProperty();
    WzDocx_PPr other = base;
    // These three changes still leave the paragraphs equal: the right indent is not compared, and
    // the small changes to the left indent and to the space before are within the tolerance, while
    // a line spacing of 12.11 is not.
    other.ind.right = 50;  // not compared
    other.ind.left = 0.09f;
    other.spacing.before = -0.0999f;
    EXPECT_TRUE(IsEqualPPr(base, other));
    other.spacing.line = 12.11f;
    EXPECT_FALSE(IsEqualPPr(base, other));
    other = base;
    other.jc = WzDocx_PPr_JC_Center;
    EXPECT_FALSE(IsEqualPPr(base, other));
    other = base;
    WzDocxCopyText(other.spacing.lineRule, "auto");
    EXPECT_FALSE(IsEqualPPr(base, other));

    // A border colour within 2 of the default is tolerated, but a width of 1.0001 already differs,
    // and shadow and space are compared too.
    const WzDocx_Border border = WzDocxUtilities::defaultBorder_SingleLine();
    WzDocx_Border otherBorder = border;
    otherBorder.color = {2, 2, 2, 253};
    EXPECT_TRUE(IsEqualBorder(border, otherBorder));
    otherBorder.width = 1.0001f;
    EXPECT_FALSE(IsEqualBorder(border, otherBorder));
    otherBorder = border;
    otherBorder.shadow = true;
    EXPECT_FALSE(IsEqualBorder(border, otherBorder));
    otherBorder = border;
    otherBorder.space = 1;
    EXPECT_FALSE(IsEqualBorder(border, otherBorder));

    WzDocx_Borders table = WzDocxUtilities::defaultTableBorders();
    WzDocx_Borders cell = WzDocxUtilities::defaultCellBorders();
    // The table and cell defaults differ only outside the four outer borders, so changing the
    // bottom style is enough to make them unequal.
    EXPECT_TRUE(IsEqualBorders(table, cell));  // only the outer four count
    cell.bottom.style = WzDocx_Border_Double;
    EXPECT_FALSE(IsEqualBorders(table, cell));

    // The shading value is not compared and the fill is compared with the colour tolerance, but a
    // colour 3 off or a different style makes the shadings unequal.
    const WzDocx_Shading shading = WzDocxUtilities::defaultShading();
    WzDocx_Shading otherShading = shading;
    otherShading.value = 10;  // not compared
    otherShading.fill = {2, 0, 1, 255};
    EXPECT_TRUE(IsEqualShading(shading, otherShading));
    otherShading.color = {3, 0, 0, 255};
    EXPECT_FALSE(IsEqualShading(shading, otherShading));
    otherShading = shading;
    otherShading.style = WzDocx_Shading_Clear;
    EXPECT_FALSE(IsEqualShading(shading, otherShading));
}

}  // namespace
