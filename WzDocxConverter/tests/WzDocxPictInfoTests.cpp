/*
 * GoogleTest cases for picture records: path records (defaults, colour and alpha setters, hex
 * colour text, dash pattern text, border classification), image records (copying and
 * point-in-corners test), text boxes (frame and stroke colour text) and text paths (fill text and
 * default font). Each test creates records with new and ends by calling release on them. Colours
 * handed to setters are released by the caller right after, because the record keeps its own copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxImageInfo.h"
#include "WzDocxPathInfo.h"
#include "WzDocxTextBoxInfo.h"
#include "WzDocxTextPathInfo.h"
#include "WzString.h"

namespace {

// A fresh record is neither filled nor stroked, has weight 0.1 and opaque alphas, and has no dash
// pattern: its pattern text is null while its phase text is "0".
TEST(WzDocxPathInfo, NewRecordAndSetters)
{
    WzDocxPathInfo* info = new WzDocxPathInfo();
    EXPECT_FALSE(info->filled || info->stroked);
    EXPECT_FLOAT_EQ(info->strokeweight, 0.1f);
    EXPECT_FLOAT_EQ(info->fillAlpha, 1.0f);
    EXPECT_FLOAT_EQ(info->strokeAlpha, 1.0f);
    EXPECT_EQ(info->strokeDashPatternString(), nullptr);
    EXPECT_STREQ(info->strokeDashPhaseString(), "0");
    EXPECT_STREQ(info->fillcolorString(true), "#FFFFFF");  // unfilled: white
    EXPECT_STREQ(info->fillAlphaString(), "1.00");

    // The alpha is set before the colour, yet the stored bytes combine both: red 1.0 gives 255 and
    // alpha 0.5 gives 127, since 0.5 × 255 = 127.5 is cut down.
    info->setFillAlpha(0.5f);
    WzColor* red = new WzColor(1.0f, 0.0f, 0.0f, 1.0f);
    info->setFillcolor(red);
    red->release();
    EXPECT_EQ(info->fillColorValue.red, 255);
    EXPECT_EQ(info->fillColorValue.green, 0);
    EXPECT_EQ(info->fillColorValue.alpha, 127);
    EXPECT_STREQ(info->fillcolorString(true), "#FFFFFF");  // still not filled
    info->filled = true;
    EXPECT_STREQ(info->fillcolorString(true), "#FF0000");
    // The argument only decides whether the text starts with "#".
    EXPECT_STREQ(info->fillcolorString(false), "FF0000");

    info->setStrokecolor(nullptr);  // opaque black
    info->stroked = true;
    EXPECT_STREQ(info->strokecolorString(true), "#000000");
    EXPECT_EQ(info->strokeColorValue.alpha, 255);
    info->setStrokeAlpha(NAN);  // a broken alpha never reaches an int cast
    EXPECT_EQ(info->strokeColorValue.alpha, 0);
    // An alpha above 1 is clamped, so 3.0 gives 255.
    info->setStrokeAlpha(3.0f);
    EXPECT_EQ(info->strokeColorValue.alpha, 255);

    const double lengths[] = {3.9, 2.2};
    // Entries and phase are cut toward zero, not rounded: 3.9 and 2.2 give "3 2", and 1.7 gives
    // "1".
    info->setStrokeDash(lengths, 2, 1.7);
    EXPECT_STREQ(info->strokeDashPatternString(), "3 2");
    EXPECT_STREQ(info->strokeDashPhaseString(), "1");
    // A count of zero clears the pattern to null but still sets the phase, and -2.5 is cut toward
    // zero to -2.
    info->setStrokeDash(lengths, 0, -2.5);
    EXPECT_EQ(info->strokeDashPattern, nullptr);
    EXPECT_STREQ(info->strokeDashPhaseString(), "-2");
    info->setStrokeDash(lengths, 1, 1e300);  // beyond any whole number: saturated, no overflow
    EXPECT_STREQ(info->strokeDashPhaseString(), "9223372036854775807");
    // NaN turns into 0, while -1e30 and infinity saturate to the smallest and largest 64-bit
    // integers.
    const double odd[] = {NAN, -1e30, INFINITY};
    info->setStrokeDash(odd, 3, NAN);
    EXPECT_STREQ(info->strokeDashPatternString(), "0 -9223372036854775808 9223372036854775807");
    EXPECT_STREQ(info->strokeDashPhaseString(), "0");
    info->release();
}

// A record's colours are copies: the colour handed in may be the record's
// own (a stroke taking the fill's colour, a colour set from itself) or one
// put in by hand, which the record then gives up; later changes of the
// source leave the copy alone.
TEST(WzDocxPathInfo, ColoursAreCopiesEvenOfTheRecordsOwn)
{
    WzDocxPathInfo* info = new WzDocxPathInfo();
    info->filled = info->stroked = true;
    WzColor* blue = new WzColor(0.0f, 0.0f, 1.0f, 1.0f);
    info->setFillcolor(blue);
    blue->red = 1.0f;
    blue->release();
    EXPECT_STREQ(info->fillcolorString(true), "#0000FF");

    info->setStrokecolor(info->fillcolor);
    EXPECT_NE(info->strokecolor, info->fillcolor);
    info->setFillcolor(nullptr);  // opaque black; the stroke keeps blue
    EXPECT_STREQ(info->fillcolorString(true), "#000000");
    EXPECT_STREQ(info->strokecolorString(true), "#0000FF");
    EXPECT_EQ(info->strokeColorValue.blue, 255);

    info->setStrokecolor(info->strokecolor);  // from itself
    EXPECT_STREQ(info->strokecolorString(true), "#0000FF");

    info->fillcolor = new WzColor(0.0f, 1.0f, 0.0f, 1.0f);  // put in by hand
    info->setFillcolor(info->fillcolor);                    // copied, then given up
    EXPECT_STREQ(info->fillcolorString(true), "#00FF00");
    EXPECT_EQ(info->fillColorValue.green, 255);
    info->strokecolor = new WzColor(1.0f, 0.0f, 0.0f, 1.0f);  // owned at the end
    EXPECT_STREQ(info->strokecolorString(true), "#FF0000");
    info->release();
}

// 400 entries of "123456" would need 400 × 7 − 1 = 2799 characters, more than the text may hold. n
// whole entries take 7n − 1 characters, so the length mod 7 is 6 only if no entry is cut.
TEST(WzDocxPathInfo, LongPatternTextKeepsWholeEntries)
{
    WzDocxPathInfo* info = new WzDocxPathInfo();
    double lengths[400];
    for (double& l : lengths)
        l = 123456.0;
    info->setStrokeDash(lengths, 400, 0);
    std::string text = info->strokeDashPatternString();
    EXPECT_LT(text.size(), 1024u);
    EXPECT_EQ(text.size() % 7, 6u);  // "123456" entries joined by blanks, none cut
    info->release();
}

// One row of the border table: how the path record is set up and which border kind is expected.
struct BorderCase {
    const char* name;
    bool stroked, filled;
    int dashEntries;
    int colorRed;  // the record's colour red component, the edge colour is red 10
    float width, height;
    int expected;
};

TEST(WzDocxPathInfo, BorderStyleOfAShape)
{
    // Dash counts 3, 4, 2 and 6 pick the four dashed kinds. Against edge red 10, a record with red
    // 11 or 12 still counts as background and gives Nil, while 13 gives Single. Fill-only records
    // give a border only as a thin bar (100 × 2). A block (100 × 50) or a speck (2 × 2) gives Nil.
    const BorderCase cases[] = {
        {"dotted", true, false, 3, 200, 100, 1, WzDocx_Border_Dotted},
        {"dot dash", true, false, 4, 10, 100, 1, WzDocx_Border_DotDash},
        {"dashed", true, false, 2, 10, 100, 1, WzDocx_Border_Dashed},
        {"dot dot dash", true, false, 6, 10, 100, 1, WzDocx_Border_DotDotDash},
        {"one entry, background colour", true, false, 1, 11, 100, 1, WzDocx_Border_Nil},
        {"solid, background colour", true, false, 0, 12, 100, 1, WzDocx_Border_Nil},
        {"solid, other colour", true, false, 0, 13, 100, 1, WzDocx_Border_Single},
        {"thin bar, other colour", false, true, 0, 200, 100, 2, WzDocx_Border_Single},
        {"thin bar, background colour", false, true, 0, 10, 100, 2, WzDocx_Border_Nil},
        {"block", false, true, 0, 200, 100, 50, WzDocx_Border_Nil},
        {"speck", false, true, 0, 200, 2, 2, WzDocx_Border_Nil},
        {"neither", false, false, 0, 200, 100, 2, WzDocx_Border_Nil},
    };
    const double dashes[] = {1, 2, 3, 4, 5, 6};
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPathInfo* info = new WzDocxPathInfo();
        info->stroked = c.stroked;
        info->filled = c.filled;
        info->setStrokeDash(dashes, c.dashEntries, 0);
        WzColor* color = new WzColor(c.colorRed, 0, 0, 255);
        info->setStrokecolor(color);
        // The same colour goes to stroke and fill, so both sides follow the row's red value.
        info->setFillcolor(color);
        color->release();
        info->displayWidth = c.width;
        info->displayHeight = c.height;
        // The second argument is the edge colour as red, green, blue and alpha bytes.
        EXPECT_EQ(WzDocxPathInfo::BorderStyleForPathInfo(info, {10, 0, 0, 255}), c.expected);
        info->release();
    }
}

// The copy gets a new title string with the same text and keeps fileName null. It also carries
// over the corners, so its hit test uses the 10 × 10 square: (5, 5) is inside and (15, 5) is
// outside.
TEST(WzDocxImageInfo, CopyAndCornerTest)
{
    WzDocxImageInfo* info = new WzDocxImageInfo();
    EXPECT_DOUBLE_EQ(info->resolutionX, 72.0);
    info->title = WzString::InitWithChars("Im1");
    info->displayX = 5;
    info->rotation = 90;
    info->corners[0] = {0, 0};
    info->corners[1] = {10, 0};
    info->corners[2] = {10, 10};
    info->corners[3] = {0, 10};
    WzDocxImageInfo* copy = info->copy();
    ASSERT_NE(copy->title, nullptr);
    EXPECT_NE(copy->title, info->title);
    EXPECT_STREQ(copy->title->UTF8String(), "Im1");
    EXPECT_EQ(copy->fileName, nullptr);
    EXPECT_FLOAT_EQ(copy->displayX, 5);
    EXPECT_FLOAT_EQ(copy->rotation, 90);
    EXPECT_TRUE(copy->isPointInImage({5, 5}));
    EXPECT_FALSE(copy->isPointInImage({15, 5}));
    copy->release();
    info->release();
}

// The text box frame comes straight from the display fields. Its stroke weight starts at 0, and
// its stroke text is white until it is stroked with a colour.
TEST(WzDocxTextBoxInfo, ColourTextsAndFrame)
{
    WzDocxTextBoxInfo* box = new WzDocxTextBoxInfo();
    box->displayX = 1;
    box->displayY = 2;
    box->displayWidth = 3;
    box->displayHeight = 4;
    WzRect r = box->textBoxRect();
    EXPECT_FLOAT_EQ(r.origin.y, 2);
    EXPECT_FLOAT_EQ(r.size.height, 4);
    EXPECT_FLOAT_EQ(box->strokeweight, 0);
    EXPECT_STREQ(box->strokecolorString(), "#FFFFFF");
    box->stroked = true;
    // The box takes this colour in by hand and releases it together with itself.
    box->strokecolor = new WzColor(0, 0, 255, 255);
    EXPECT_STREQ(box->strokecolorString(), "#0000FF");
    box->release();

    WzDocxTextPathInfo* path = new WzDocxTextPathInfo();
    path->filled = true;
    EXPECT_STREQ(path->fillcolorString(), "#FFFFFF");  // filled without a colour
    // A new text path starts with Times New Roman as its ascii font.
    EXPECT_STREQ(path->rProperty.ascii, "Times New Roman");
    path->release();
}

}  // namespace
