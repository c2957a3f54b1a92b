// Installed-font answers and text widths for page layout, remembered for the
// process.  Layout asks the same questions for every run of a page (does the
// run's font exist, how wide is its text, how wide is a blank); the font
// search and the canvas behind them are slow, so each answer is kept under
// its question and given again.  The remembered answers are dropped when the
// installed-font list changes, and all at once when too many have gathered.
#ifndef WZ_DOCX_FONT_MEASURE_H
#define WZ_DOCX_FONT_MEASURE_H

#include <cstddef>

class WzString;

class WzDocxFontMeasure {
public:
    // WzPDFFontUtilities::SystemFont_IsFontNameExist, remembered.
    static bool isFontNameExist(WzString* fontName, bool isFullMatch);
    // WzPDFFontUtilities::FontBookStandard_IsMetricReplacement, remembered.
    static bool isMetricReplacement(WzString* fontName, WzString* replacement);
    // WzPDFFontUtilities::SystemFont_GetFontWidthForString, remembered by
    // (font name, size, bold, text).
    static float widthForString(WzString* fontName, float fontSize, bool isBold, WzString* text);
    // The same for a font named by its text (a run-properties field), whose
    // string is made only when the width is not remembered yet: the same
    // answer as for a string of those bytes.
    static float widthForString(const char* fontName, float fontSize, bool isBold, WzString* text);

    // Forgets every remembered answer.
    static void forget();
    // How many answers are remembered.
    static size_t rememberedCount();

    // Past this many answers the memory starts afresh.
    static constexpr size_t kMaxAnswers = 1u << 16;
};

#endif
