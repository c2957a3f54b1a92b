/*
 * Checks WzColor: its default, the conversion of byte and float components into hex and decimal
 * texts, clamping of components out of range, the buffers the text calls return, tolerant equality
 * and copying. The fixture drains the shared autorelease pool after each test; the WzString
 * results of the hex-string calls are never released by the tests themselves.
 */
#include "WzColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WzGarbager.h"
#include "WzString.h"

namespace {

class WzColorTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

TEST_F(WzColorTest, DefaultIsOpaqueBlack)
{
    WzColor black;
    EXPECT_EQ(black.colorSpace, 2);
    EXPECT_EQ(black.alpha, 1.0f);
    EXPECT_STREQ(black.rgbHexChars(), "000000");
    EXPECT_STREQ(black.rgbHHexChars(), "#000000");
}

TEST_F(WzColorTest, ByteComponentsRoundTripToTheirHexDigits)
{
    // Byte components are divided by 255, so 128 is stored as the float of 128 / 255.
    WzColor orange(255, 128, 0, 255);
    EXPECT_EQ(orange.red, 1.0f);
    EXPECT_EQ(orange.green, (float)(128 / 255.0));
    EXPECT_STREQ(orange.rgbHexChars(), "FF8000");
    // Truncation must not lose a step for any byte value.
    for (int v = 0; v < 256; v++) {
        WzColor grey(v, v, v, 255);
        char expected[8];
        snprintf(expected, sizeof expected, "%02X%02X%02X", v, v, v);
        ASSERT_STREQ(grey.rgbHexChars(), expected) << v;
        // The unsigned char constructor must give a color equal to the int one for every byte.
        WzColor fromBytes((unsigned char)v, (unsigned char)v, (unsigned char)v, (unsigned char)255);
        ASSERT_TRUE(fromBytes.isEqual(&grey)) << v;
    }
}

TEST_F(WzColorTest, Texts)
{
    // Trace of the first row: 0.5 times 255 is 127.5, which truncates to 7F, and 0.999 times 255
    // is 254.745, which gives FE.
    const struct {
        float r, g, b;
        const char *hex, *hhex, *ints, *floats;
    } cases[] = {
        {1.0f, 0.5f, 0.999f, "FF7FFE", "#FF7FFE", "255, 127, 254", "1.00, 0.50, 1.00"},
        {0.1f, 0.2f, 0.3f, "19334C", "#19334C", "25, 51, 76", "0.10, 0.20, 0.30"},
        // Out-of-range components are clamped, so every text keeps its width.
        {2.0f, -1.0f, NAN, "FF0000", "#FF0000", "255, 0, 0", "1.00, 0.00, 0.00"},
        {1e30f, -1e30f, INFINITY, "FF00FF", "#FF00FF", "255, 0, 255", "1.00, 0.00, 1.00"},
    };
    for (const auto& c : cases) {
        WzColor color(c.r, c.g, c.b, 1.0f);
        EXPECT_STREQ(color.rgbHexChars(), c.hex);
        EXPECT_STREQ(color.rgbHHexChars(), c.hhex);
        EXPECT_STREQ(color.rgbIntChars(), c.ints);
        EXPECT_STREQ(color.rgbFloatChars(), c.floats);
        EXPECT_STREQ(color.rgbHexString()->UTF8String(), c.hex);
        EXPECT_STREQ(WzColor2HexString(&color)->UTF8String(), c.hex);
    }
    // A null color gives a null string instead of text.
    EXPECT_EQ(WzColor2HexString(nullptr), nullptr);
}

TEST_F(WzColorTest, TextBuffersAreSharedPerOperation)
{
    WzColor red(1.0, 0.0, 0.0, 1.0), blue(0.0, 0.0, 1.0, 1.0);
    // first and second point at the same buffer, so the later call for blue replaced red's text.
    const char* first = red.rgbHexChars();
    const char* second = blue.rgbHexChars();
    EXPECT_STREQ(first, "0000FF");
    EXPECT_STREQ(second, "0000FF");
    // Each operation keeps its own buffer.
    EXPECT_STREQ(red.rgbHHexChars(), "#FF0000");
    EXPECT_STREQ(second, "0000FF");
}

TEST_F(WzColorTest, Equality)
{
    WzColor base(0.5f, 0.5f, 0.5f, 0.5f);
    auto shifted = [&](int field, float by) {
        WzColor other(&base);
        float* fields[] = {&other.red, &other.green, &other.blue, &other.alpha,
                           &other.extra[0], &other.extra[3]};
        *fields[field] += by;
        // Components within 0.005 of each other count as equal, while 0.02 in either direction
        // does not; this holds for red, green, blue, alpha and the first and last extra slots.
        return base.isEqual(&other);
    };
    for (int field = 0; field < 6; field++) {
        EXPECT_TRUE(shifted(field, 0.005f)) << field;
        EXPECT_FALSE(shifted(field, 0.02f)) << field;
        EXPECT_FALSE(shifted(field, -0.02f)) << field;
    }
    WzColor otherSpace(&base);
    otherSpace.colorSpace = 3;
    // Equal components are not enough; the colorSpace values must match too.
    EXPECT_FALSE(base.isEqual(&otherSpace));
    EXPECT_FALSE(base.isEqual((WzColor*)nullptr));
    EXPECT_TRUE(base.isEqual(WzColor(0.5, 0.5, 0.5, 0.5)));
    // Through the object interface, equality stays identity.
    WzColor same(&base);
    EXPECT_FALSE(static_cast<WzObject&>(base).isEqual(static_cast<WzObject*>(&same)));
    EXPECT_TRUE(static_cast<WzObject&>(base).isEqual(static_cast<WzObject*>(&base)));
}

TEST_F(WzColorTest, CopiesCarryEveryField)
{
    WzColor source(0.1f, 0.2f, 0.3f, 0.4f);
    source.colorSpace = 7;
    source.extra[2] = 0.9f;
    WzColor* viaPointer = new WzColor(&source);
    WzColor viaReference(source);
    for (const WzColor* c : {(const WzColor*)viaPointer, (const WzColor*)&viaReference}) {
        EXPECT_EQ(c->colorSpace, 7);
        EXPECT_EQ(c->blue, 0.3f);
        EXPECT_EQ(c->alpha, 0.4f);
        EXPECT_EQ(c->extra[2], 0.9f);
    }
    EXPECT_EQ(viaPointer->retainCount(), 1);
    viaPointer->release();

    // A null source gives the default opaque black.
    WzColor fromNull((WzColor*)nullptr);
    EXPECT_STREQ(fromNull.rgbHexChars(), "000000");
    EXPECT_EQ(fromNull.alpha, 1.0f);
}

} // namespace
