// Value names, dash classification, colours and equality tests.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxUtilities.h"
#include "WzNumber.h"

namespace {

// The entry at `value`, or `fallback` when the value lies outside the table.
template <size_t N>
const char* nameIn(const char* const (&names)[N], int value, const char* fallback) {
    if (value < 0 || static_cast<size_t>(value) >= N)
        return fallback;
    // Entries may themselves be nullptr, so a null result does not always mean the value was out
    // of range; for example `_scriptValue(0)` returns the null entry at index 0.
    return names[value];
}

// strncmp stops at the first NUL or after `size` bytes, so two names count as the same when they
// agree up to their terminator or over the whole field, even if neither is terminated inside it.
bool sameText(const char* a, const char* b, size_t size) {
    return strncmp(a, b, size) == 0;
}

}  // namespace

const char* TextAlignString(int value) {
    static const char* const names[] = {"left", "right", "center", "both", "distribute"};
    // Unlike the table helpers below, an unknown alignment gives nullptr rather than a default
    // name, so callers must test for it.
    return nameIn(names, value, nullptr);
}

const char* TableWidthTypeString(int value) {
    static const char* const names[] = {"nil", "auto", "dxa", "pct"};
    return nameIn(names, value, "auto");
}

const char* TableMergeTypeString(int value) {
    static const char* const names[] = {"nil", "continue", "restart", "end"};
    return nameIn(names, value, "continue");
}

const char* TableHeightTypeString(int value) {
    static const char* const names[] = {"auto", "atLeast", "exact"};
    return nameIn(names, value, "auto");
}

const char* TableVerticalAlignmentTypeString(int value) {
    static const char* const names[] = {"top", "center", "bottom"};
    return nameIn(names, value, "top");
}

const char* TableTextAlignmentTypeString(int value) {
    static const char* const names[] = {"left", "right", "center"};
    return nameIn(names, value, "left");
}

const char* TableLayoutTypeString(int value) {
    static const char* const names[] = {"fixed", "autofit"};
    return nameIn(names, value, "fixed");
}

const char* TableAnchorTypeString(int value) {
    static const char* const names[] = {"none", "margin", "page", "text"};
    return nameIn(names, value, "none");
}

const char* TableShadingTypeString(int value) {
    static const char* const names[] = {"nil",        "clear",      "pct10",         "pct12",
                                        "pct15",      "diagCross",  "diagStripe",    "horzCross",
                                        "horzStripe", "thinDiagCross", "solid"};
    return nameIn(names, value, "start");
}

const char* TableBorderTypeString(int value) {
    static const char* const names[] = {"none",
                                        "nil",
                                        "single",
                                        "dashDotStroked",
                                        "dashed",
                                        "dashSmallGap",
                                        "dotDash",
                                        "dotDotDash",
                                        "dotted",
                                        "inset",
                                        "outset",
                                        "thick",
                                        "threeDEmboss",
                                        "threeDEngrave",
                                        "wave",
                                        "double",
                                        "doubleWave",
                                        "thickThinLargeGap",
                                        "thickThinMediumGap",
                                        "thickThinSmallGap",
                                        "thinThickLargeGap",
                                        "thinThickMediumGap",
                                        "thinThickSmallGap",
                                        "triple",
                                        "thinThickThinLargeGap",
                                        "thinThickThinMediumGap",
                                        "thinThickThinSmallGap"};
    return nameIn(names, value, "none");
}

// Relies on the order of the border style constants: every style below Single draws no line,
// Single up to Double one, Double up to Triple two, and Triple and every later style three.
int TableBorderLineCount(int style) {
    if (style < WzDocx_Border_Single)
        return 0;
    if (style < WzDocx_Border_Double)
        return 1;
    if (style < WzDocx_Border_Triple)
        return 2;
    return 3;
}

const char* LineDashTypeString(int type, int wordVersion) {
    // VML reads its dash names in lower case: LibreOffice takes any other
    // spelling ("shortDashDot") for a list of lengths and draws it solid.
    static const char* const vml[] = {"solid",          "shortdash",   "shortdot",
                                      "shortdashdot",   "shortdashdotdot", "dot",
                                      "dash",           "longdash",    "dashdot",
                                      "longdashdot",    "longdashdotdot", "custom"};
    static const char* const drawing[] = {"solid",       "sysDash",   "sysDot",
                                          "sysDashDot",  "sysDashDotDot", "dot",
                                          "dash",        "lgDash",    "dashDot",
                                          "lgDashDot",   "lgDashDotDot", "custom"};
    // A version of exactly 2006 selects the lower-case VML names; any other version takes the
    // DrawingML preset names. Both tables share one index order, and a type outside 0..11 gives
    // nullptr.
    return wordVersion == 2006 ? nameIn(vml, type, nullptr) : nameIn(drawing, type, nullptr);
}

const char* BOOLValueTypeString(bool flag) {
    return flag ? "true" : "false";
}

int PresetDashTypeForDashPattern(WzArray* dashes, float w) {
    // More than 12 elements, a missing array, or a width that is zero, negative, NaN or infinite
    // can never match a preset, and -1 means "no preset".
    if (dashes == nullptr || dashes->count <= 0 || dashes->count > 12 || !(w > 0) || !std::isfinite(w))
        return -1;
    // The preset styles as a word processor draws them with flat caps:
    // dash and gap lengths in line widths.
    static const struct {
        int type;
        int count;
        float lengths[6];
    } presets[] = {
        {WzDocx_LineDash_ShortDash, 2, {3, 1}},
        {WzDocx_LineDash_ShortDot, 2, {1, 1}},
        {WzDocx_LineDash_ShortDashDot, 4, {3, 1, 1, 1}},
        {WzDocx_LineDash_ShortDashDotDot, 6, {3, 1, 1, 1, 1, 1}},
        {WzDocx_LineDash_Dot, 2, {1, 3}},
        {WzDocx_LineDash_Dash, 2, {4, 3}},
        {WzDocx_LineDash_LongDash, 2, {8, 3}},
        {WzDocx_LineDash_DashDot, 4, {4, 3, 1, 3}},
        {WzDocx_LineDash_LongDashDot, 4, {8, 3, 1, 3}},
        {WzDocx_LineDash_LongDashDotDot, 6, {8, 3, 1, 3, 1, 3}},
    };
    // An odd count repeats once more, as the PDF reads it.
    double pattern[24];
    int count = 0;
    for (int64_t i = 0; i < dashes->count; ++i) {
        // An element that is not a WzNumber (or is null) reads as a length of 0.
        WzNumber* number = dynamic_cast<WzNumber*>(dashes->objectAtIndex(static_cast<int>(i)));
        const double v = number != nullptr ? number->value : 0;
        if (!std::isfinite(v) || v < 0)
            return -1;
        pattern[count++] = v;
    }
    // Doubling keeps the count at most 24, which fits `pattern`; e.g. [3] becomes [3, 3], and only
    // doubled counts up to 6 can still meet a preset.
    if (count % 2 != 0) {
        for (int i = 0; i < count; ++i)
            pattern[count + i] = pattern[i];
        count *= 2;
    }
    // Presets are tried in table order, and the first whose every length lies within the tolerance
    // wins.
    for (const auto& preset : presets) {
        if (preset.count != count)
            continue;
        bool near = true;
        for (int i = 0; i < count && near; ++i) {
            const double drawn = preset.lengths[i] * static_cast<double>(w);
            // Tolerance is 0.35 or 20% of the PDF length, whichever is larger; with w = 1 the
            // pattern [3.2, 0.9] lies within 0.64 and 0.35 of 3 and 1, so it takes ShortDash.
            near = std::fabs(drawn - pattern[i]) <= std::max(0.35, 0.2 * pattern[i]);
        }
        if (near)
            return preset.type;
    }
    return -1;
}

int LineDashTypeForDashPattern(WzArray* dashes, float w) {
    if (dashes == nullptr || dashes->count <= 0)
        return -1;
    // A dash array comes from the PDF: a length that is not a number counts
    // as 0 and an infinite one as the longest float, so every element falls
    // into exactly one class below.
    auto finite = [](double value) -> float {
        if (std::isnan(value))
            return 0;
        if (value > FLT_MAX)
            return FLT_MAX;
        if (value < -FLT_MAX)
            return -FLT_MAX;
        return static_cast<float>(value);
    };
    // A NaN width becomes 0, which makes the preset test fail and sends every non-negative length
    // into the longest class below.
    w = finite(w);
    // A pattern one of the preset styles draws, within a small tolerance,
    // takes that style; the classes below name the others after their
    // longest dash and their count of short pieces.
    const int preset = PresetDashTypeForDashPattern(dashes, w);
    if (preset >= 0)
        return preset;
    int dashClass = 0;
    int dotClass = 0;
    int shortCount = 0;
    // The INT_MAX bound keeps the index cast to int in range.
    for (int64_t i = 0; i < dashes->count && i <= INT_MAX; ++i) {
        WzNumber* number = dynamic_cast<WzNumber*>(dashes->objectAtIndex(static_cast<int>(i)));
        float v = finite(number != nullptr ? number->value : 0);
        // Bounds are multiples of the line width: below w a piece is a short dot, below 2w a dot,
        // below 3w a short dash, below 6w a dash, otherwise a long dash. dashClass only grows;
        // dotClass 2 is never lowered back to 1.
        if (v < w) {
            ++shortCount;
            if (dotClass == 0)
                dotClass = 1;
        } else if (v < 2 * w) {
            ++shortCount;
            dotClass = 2;
        } else if (v < 3 * w) {
            if (dashClass == 0)
                dashClass = 1;
        } else if (v < 6 * w) {
            if (dashClass < 2)
                dashClass = 2;
        } else {
            dashClass = 3;
        }
    }
    // A pattern with no dash at all is named after its dots alone.
    if (dashClass == 0) {
        if (dotClass == 1)
            return WzDocx_LineDash_ShortDot;
        if (dotClass == 2)
            return WzDocx_LineDash_Dot;
        return -1;
    }
    static const int kinds[3][3] = {
        {WzDocx_LineDash_ShortDash, WzDocx_LineDash_ShortDashDot, WzDocx_LineDash_ShortDashDotDot},
        {WzDocx_LineDash_Dash, WzDocx_LineDash_DashDot, WzDocx_LineDash_LongDashDotDot},
        {WzDocx_LineDash_LongDash, WzDocx_LineDash_LongDashDot, WzDocx_LineDash_LongDashDotDot},
    };
    // Row is the longest dash, column the count of short pieces capped at 2. Example with w = 1
    // and [5, 1.5, 1, 1.5]: no preset matches, 5 gives dashClass 2, the three others are short, so
    // kinds[1][2] is returned.
    return kinds[dashClass - 1][shortCount < 2 ? shortCount : 2];
}

const char* LineDashTypeStringForDashPattern(WzArray* dashes, float w, int wordVersion) {
    int type = LineDashTypeForDashPattern(dashes, w);
    // -1 from the classifier becomes nullptr, meaning no dash name is written.
    return type < 0 ? nullptr : LineDashTypeString(type, wordVersion);
}

float DisplayBoarderSize(WzDocx_Border border) {
    // The width is rounded to the nearest quarter and multiplied by the line count; width 0.6
    // rounds to 0.5, so a double border gives 1.0 and a style below Single gives 0.
    return static_cast<float>(std::round(border.width * 4.0) * 0.25 *
                              TableBorderLineCount(border.style));
}

float RenderedBorderHeight(WzDocx_Border border) {
    if (border.style < WzDocx_Border_Single)
        return 0;
    const float width = static_cast<float>(std::round(border.width * 4.0) * 0.25);
    if (!(width > 0) || !std::isfinite(width))
        return 0;
    // Double and Triple both take three widths; with width 0.6 (rounded to 0.5) either gives 1.5.
    // Thick takes two, and every other style falls back to width times its line count.
    if (border.style == WzDocx_Border_Double || border.style == WzDocx_Border_Triple)
        return 3 * width;
    if (border.style == WzDocx_Border_Thick)
        return 2 * width;
    return DisplayBoarderSize(border);
}

WzDocx_Color WzDocxUtilities::WzDocxColorFromWzColor(WzColor* color) {
    // A null colour yields opaque black.
    WzDocx_Color result = {0, 0, 0, 255};
    if (color == nullptr)
        return result;
    // Components outside 0..1 (or not numbers) would make the conversion to
    // int undefined; they are kept within the byte range.
    auto component = [](float value) -> int32_t {
        // Scaling truncates instead of rounding: 0.5 gives 127. NaN fails the `> 0` test and
        // becomes 0.
        double scaled = static_cast<double>(value) * 255;
        if (!(scaled > 0))
            return 0;
        if (scaled >= 255)
            return 255;
        return static_cast<int32_t>(scaled);
    };
    result.red = component(color->red);
    result.green = component(color->green);
    result.blue = component(color->blue);
    result.alpha = component(color->alpha);
    return result;
}

const char* WzDocxUtilities::NameFromColorValue(WzDocx_Color color) {
    static const struct {
        const char* name;
        int red, green, blue;
    } highlights[] = {
        {"red", 255, 0, 0},         {"green", 0, 255, 0},        {"blue", 0, 0, 255},
        {"black", 0, 0, 0},         {"white", 255, 255, 255},    {"yellow", 255, 255, 0},
        {"cyan", 0, 255, 255},      {"magenta", 255, 0, 255},    {"lightGray", 211, 211, 211},
        {"darkGray", 169, 169, 169}, {"darkYellow", 139, 139, 0}, {"darkCyan", 0, 139, 139},
        {"darkMagenta", 139, 0, 139}, {"darkRed", 139, 0, 0},    {"darkGreen", 0, 100, 0},
        {"darkBlue", 0, 0, 139},
    };
    for (const auto& entry : highlights) {
        // Matching uses the ±2 tolerance of IsEqualColorValue and needs alpha within 2 of 255, so
        // a translucent colour never gets a highlight name; nullptr means the colour has no name.
        if (IsEqualColorValue(color, entry.red, entry.green, entry.blue, 255))
            return entry.name;
    }
    return nullptr;
}

const char* WzDocxUtilities::_underlineValue(int value) {
    switch (value) {
    case WzDocx_Underline_Double: return "double";
    case WzDocx_Underline_Dotted: return "dotted";
    case WzDocx_Underline_Dash: return "dash";
    // Any other positive value writes "single"; zero and negative values write no underline.
    default: return value > 0 ? "single" : nullptr;
    }
}

const char* WzDocxUtilities::_scriptValue(int value) {
    static const char* const names[] = {nullptr, "superscript", "subscript"};
    return nameIn(names, value, nullptr);
}

const char* WzDocxUtilities::_sectTypeValue(int value) {
    static const char* const names[] = {nullptr,      "continuous", "evenPage",
                                        "nextColumn", "nextPage",   "oddPage"};
    // Index 0 has no name, so value 0 and any out-of-range value both give nullptr.
    return nameIn(names, value, nullptr);
}

bool IsEqualColorValue(WzDocx_Color color, int red, int green, int blue, int alpha) {
    // Differences in 64 bits: components are meant to be 0..255 but the
    // records are plain ints.
    auto near = [](int32_t a, int b) { return std::llabs(static_cast<long long>(a) - b) <= 2; };
    return near(color.red, red) && near(color.green, green) && near(color.blue, blue) &&
           near(color.alpha, alpha);
}

bool WzColorEqual(WzDocx_Color color, int red, int green, int blue, int alpha) {
    return IsEqualColorValue(color, red, green, blue, alpha);
}

bool IsEqualColor(WzDocx_Color a, WzDocx_Color b) {
    return IsEqualColorValue(a, b.red, b.green, b.blue, b.alpha);
}

namespace {

bool sameColorExactly(const WzDocx_Color& a, const WzDocx_Color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool sizeWithinOnePoint(float a, float b) {
    return std::fabs(a - b) <= 1;
}

}  // namespace

bool IsEqualRPr(const WzDocx_RPr& a, const WzDocx_RPr& b) {
    // Size may differ by up to one and colours must match exactly. Spacing and scale are ignored,
    // strikethrough is compared by value, and drawnAccent takes part.
    return sameText(a.ascii, b.ascii, WzDocx_FontNameSize) && sizeWithinOnePoint(a.sz, b.sz) &&
           sameColorExactly(a.color, b.color) && a.highlight == b.highlight &&
           sameColorExactly(a.highlightColor, b.highlightColor) && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline &&
           a.strikethrough == b.strikethrough && a.scrpit == b.scrpit && a.scriptSize == b.scriptSize &&
           a.position == b.position && a.vanish == b.vanish && a.drawnHeight == b.drawnHeight &&
           a.drawnAccent == b.drawnAccent;
}

bool IsSameWrittenRPr(const WzDocx_RPr& a, const WzDocx_RPr& b) {
    // Stricter than IsEqualRPr on size, spacing and scale, which must match exactly. Strikethrough
    // only counts as on (positive) or off, and drawnAccent is ignored.
    return sameText(a.ascii, b.ascii, WzDocx_FontNameSize) && a.sz == b.sz && a.spacing == b.spacing &&
           a.scale == b.scale && sameColorExactly(a.color, b.color) && a.highlight == b.highlight &&
           sameColorExactly(a.highlightColor, b.highlightColor) && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && (a.strikethrough > 0) == (b.strikethrough > 0) && a.scrpit == b.scrpit &&
           a.scriptSize == b.scriptSize && a.position == b.position && a.vanish == b.vanish &&
           a.drawnHeight == b.drawnHeight;
}

bool IsEqualRPr_InParagraph(const WzDocx_RPr& a, const WzDocx_RPr& b) {
    // Compares `fontName` rather than `ascii`, and nothing besides the size.
    return sameText(a.fontName, b.fontName, WzDocx_FontNameSize) && sizeWithinOnePoint(a.sz, b.sz);
}

bool IsEqualRPrFont(const WzDocx_RPr& a, const WzDocx_RPr& b) {
    return sameText(a.ascii, b.ascii, WzDocx_FontNameSize) && sizeWithinOnePoint(a.sz, b.sz) &&
           a.scale == b.scale && a.spacing == b.spacing;
}

bool IsEqualPPr(WzDocx_PPr a, WzDocx_PPr b) {
    // The difference in single precision, its size against 0.1 in double.
    auto near = [](float x, float y) {
        float difference = x - y;
        return std::fabs(static_cast<double>(difference)) <= 0.1;
    };
    // Only the first-line and left indents take part; the line rule is compared as text over its
    // whole array, and justification exactly.
    return near(a.ind.firstLine, b.ind.firstLine) && near(a.ind.left, b.ind.left) &&
           near(a.spacing.before, b.spacing.before) && near(a.spacing.after, b.spacing.after) &&
           near(a.spacing.line, b.spacing.line) &&
           sameText(a.spacing.lineRule, b.spacing.lineRule, sizeof a.spacing.lineRule) &&
           a.jc == b.jc;
}

bool IsEqualBorder(WzDocx_Border a, WzDocx_Border b) {
    // Style, width and space are compared exactly, while the colour uses the ±2 component
    // tolerance.
    return a.style == b.style && a.width == b.width && IsEqualColor(a.color, b.color) &&
           a.shadow == b.shadow && a.space == b.space;
}

bool IsEqualBorders(WzDocx_Borders a, WzDocx_Borders b) {
    return IsEqualBorder(a.top, b.top) && IsEqualBorder(a.left, b.left) &&
           IsEqualBorder(a.bottom, b.bottom) && IsEqualBorder(a.right, b.right);
}

bool IsEqualShading(WzDocx_Shading a, WzDocx_Shading b) {
    return a.style == b.style && IsEqualColor(a.fill, b.fill) && IsEqualColor(a.color, b.color);
}

bool IsEqualThickThinBorderStyle(WzDocx_Border_Style style) {
    // Relies on the thick-thin styles being consecutive constants from ThickThinLargeGap to
    // ThinThickSmallGap, bounds included.
    return style >= WzDocx_Border_ThickThinLargeGap && style <= WzDocx_Border_ThinThickSmallGap;
}

bool IsEqualThinThickThinBorderStyle(WzDocx_Border_Style style) {
    return style >= WzDocx_Border_ThinThickThinLargeGap &&
           style <= WzDocx_Border_ThinThickThinSmallGap;
}
