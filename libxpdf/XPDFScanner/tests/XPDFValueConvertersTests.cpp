/*
 * Tests two converters: xpdf 16.16 fixed-point RGB components become WzColor channels, and
 * GooString bytes become WzString; both return null for a null source. Colour checks scale each
 * channel back to 0–255 and round, so a value passes within half a step. Strings pass only if they
 * are valid UTF-8. Each test ends by calling clean on the shared garbager once every result has
 * been checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GfxState.h"
#include "goo/GooString.h"

#include "WzColor.h"
#include "WzGarbager.h"
#include "WzString.h"
#include "XPDFValueConverters.h"

TEST(XPDFValueConverters, ColorComponentsRoundFrom16Dot16)
{
    struct Case {
        GfxColorComp component;
        int eightBit;
    };
    // Expected values follow component / 65536 × 255 rounded to nearest: 128 gives about 0.498, so
    // 0, while 129 gives about 0.502, so 1, and 257 gives 65535/65536, so 1.
    const Case cases[] = {
        { 65536, 255 }, { 32768, 128 }, { 0, 0 }, { 257, 1 }, { 128, 0 }, { 129, 1 },
        // Out of range (a broken colour space): clamped, never wrapped.
        { 70000, 255 }, { -5000, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component);
        // Green and blue sit at the two ends of the range, expected 0 and 255, so only red varies
        // between cases.
        const GfxRGB rgb = { c.component, 0, 65536 };
        WzColor *color = WzColorFromGfxRGB(&rgb);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(std::lround(color->red * 255), c.eightBit);
        EXPECT_EQ(std::lround(color->green * 255), 0);
        EXPECT_EQ(std::lround(color->blue * 255), 255);
        EXPECT_EQ(color->alpha, 1.0f);
    }
    EXPECT_EQ(WzColorFromGfxRGB(nullptr), nullptr);
    WzGarbager::SharedGarbager()->clean();
}

TEST(XPDFValueConverters, StringsKeepValidUTF8Only)
{
    EXPECT_EQ(WzStringFromGString(nullptr), nullptr);
    const GooString empty("");
    // An empty GooString gives null, like a null pointer, while invalid UTF-8 below gives a
    // non-null empty string.
    EXPECT_EQ(WzStringFromGString(&empty), nullptr);

    struct Case {
        const char *source;
        const char *expected;
    };
    const Case cases[] = {
        { "Arial,Bold", "Arial,Bold" },
        { "Gr\xC3\xBC\xC3\x9F" "e %s %d", "Gr\xC3\xBC\xC3\x9F" "e %s %d" }, // copied, never formatted
        { "Latin1 \xE9t\xE9", "" },                                          // not UTF-8: empty, not null
        { "cut \xE2\x82", "" },
        { "overlong \xC0\xAF", "" },                                       // the strict rule of every reader
        { "surrogate \xED\xA0\x80", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        const GooString source(c.source);
        WzString *string = WzStringFromGString(&source);
        ASSERT_NE(string, nullptr);
        EXPECT_STREQ(string->UTF8String(), c.expected);
    }
    WzGarbager::SharedGarbager()->clean();
}
