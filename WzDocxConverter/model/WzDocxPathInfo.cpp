/*
 * Manages a path run's colours, alphas and dash, and turns them into VML texts and table border
 * styles. A colour pointer is null, points at the record's own storage, or points at a colour put
 * in by hand that the record owns. The destructor and replaceColor release only that last kind.
 * Each integer colour keeps its alpha byte in step with the float alpha, whichever setter runs
 * last.
 */
#include "WzDocxPathInfo.h"

#include <cstdio>

#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxUtilities.h"

using namespace WzDocxPictInfoTexts;

WzDocxPathInfo::WzDocxPathInfo()
    : fillcolor(nullptr), strokecolor(nullptr), fillAlpha(1.0f), strokeAlpha(1.0f), filled(false), stroked(false),
      strokeweight(0.1f), strokeDashPattern(nullptr), strokeDashPhase(0), strokeRoundCap(false),
      strokeDrawnDashes(false),
      strokeColorValue{0, 0, 0, 0},
      fillColorValue{0, 0, 0, 0}
{
}

WzDocxPathInfo::~WzDocxPathInfo()
{
    // Pointers into the record's own storage are members, not separate objects, so releasing them
    // would be wrong.
    if (fillcolor && fillcolor != &fillStorage_)
        fillcolor->release();
    if (strokecolor && strokecolor != &strokeStorage_)
        strokecolor->release();
    if (strokeDashPattern)
        strokeDashPattern->release();
}

WzDocxPathInfo* WzDocxPathInfo::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxPathInfo::idClassName() { return "P14WzDocxPathInfo"; }

const char* WzDocxPathInfo::className() { return "WzDocxPathInfo"; }

// Copies `color` into `storage` before a colour put in by hand is given up
// (`color` may be that one).
static void replaceColor(WzColor*& slot, WzColor& storage, WzColor* color, WzDocx_Color& value, float alpha)
{
    static const WzColor black;
    // The copy comes before the release below: when `color` is the hand-put colour held in the
    // slot, releasing it first would leave nothing to copy. Skipping the copy when `color` is the
    // storage itself avoids copying it onto itself.
    if (color != &storage)
        storage = color ? *color : black;
    if (slot && slot != &storage)
        slot->release();
    slot = &storage;
    value = WzDocxUtilities::WzDocxColorFromWzColor(slot);
    // The converted colour's alpha is replaced by the record's alpha. For example, fillAlpha 0.5
    // gives 127.
    value.alpha = alphaByte(alpha);
}

void WzDocxPathInfo::setFillcolor(WzColor* color)
{
    replaceColor(fillcolor, fillStorage_, color, fillColorValue, fillAlpha);
}

void WzDocxPathInfo::setStrokecolor(WzColor* color)
{
    replaceColor(strokecolor, strokeStorage_, color, strokeColorValue, strokeAlpha);
}

void WzDocxPathInfo::setFillAlpha(float a)
{
    fillAlpha = a;
    // Only the alpha byte changes and the RGB stays. Because setFillcolor reads fillAlpha, setting
    // the colour and the alpha in either order gives the same integer colour.
    fillColorValue.alpha = alphaByte(a);
}

void WzDocxPathInfo::setStrokeAlpha(float a)
{
    strokeAlpha = a;
    strokeColorValue.alpha = alphaByte(a);
}

void WzDocxPathInfo::setStrokeDash(const double* lengths, int count, double phase)
{
    // The old pattern is released before the new one is made. A count of 0 or below leaves no
    // pattern, which means a solid stroke.
    if (strokeDashPattern)
        strokeDashPattern->release();
    strokeDashPattern = newPattern(lengths, count);
    // The phase is cut toward zero, so 2.7 gives 2 and -2.7 gives -2.
    strokeDashPhase = wholeNumber(phase);
}

const char* WzDocxPathInfo::fillcolorString(bool withHash) { return colorText(filled, fillcolor, withHash); }

const char* WzDocxPathInfo::strokecolorString(bool withHash) { return colorText(stroked, strokecolor, withHash); }

const char* WzDocxPathInfo::strokeDashPhaseString()
{
    // The buffer is static, so it is shared by every record, and the next call on any record
    // overwrites it.
    static char text[PhaseSize];
    return phaseText(strokeDashPhase, text);
}

const char* WzDocxPathInfo::strokeDashPatternString()
{
    static char text[PatternSize];
    return patternText(strokeDashPattern, text, sizeof text);
}

const char* WzDocxPathInfo::fillAlphaString()
{
    static char text[PatternSize];
    // Two decimals, so 0.5 gives "0.50".
    snprintf(text, sizeof text, "%0.2f", double(fillAlpha));
    return text;
}

const char* WzDocxPathInfo::strokeAlphaString()
{
    static char text[PatternSize];
    snprintf(text, sizeof text, "%0.2f", double(strokeAlpha));
    return text;
}

int WzDocxPathInfo::BorderStyleForPathInfo(WzDocxPathInfo* info, WzDocx_Color color)
{
    if (!info)
        return WzDocx_Border_Nil;
    if (info->stroked) {
        // A stroked shape is judged by how many dash entries it has: 2 gives dashed, 3 dotted, 4
        // dot-dash and 5 or more dot-dot-dash. No pattern, or a single entry, counts as a solid
        // line.
        int64_t entries = info->strokeDashPattern ? info->strokeDashPattern->count : 0;
        if (entries > 1) {
            if (entries == 3)
                return WzDocx_Border_Dotted;
            if (entries == 4)
                return WzDocx_Border_DotDash;
            if (entries == 2)
                return WzDocx_Border_Dashed;
            return WzDocx_Border_DotDotDash;
        }
        // A solid stroke in the edge's own background colour would not show, so no border is
        // written for it.
        return IsEqualColor(info->strokeColorValue, color) ? WzDocx_Border_Nil : WzDocx_Border_Single;
    }
    if (info->filled) {
        // A filled shape stands for a rule only when it is under 4 points thick in exactly one
        // direction. A 100 × 1 bar becomes a single line, while a 2 × 2 dot or a large box gives
        // no border.
        bool thinWidth = info->displayWidth < 4.0f;
        bool thinHeight = info->displayHeight < 4.0f;
        if (thinWidth != thinHeight)
            return IsEqualColor(info->fillColorValue, color) ? WzDocx_Border_Nil : WzDocx_Border_Single;
    }
    return WzDocx_Border_Nil;
}
