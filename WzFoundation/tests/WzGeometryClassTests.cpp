/*
 * Tests the text forms of the geometry types and the boxed value objects. The WzStringFrom*
 * functions print each component with six decimals: points, sizes, vectors and insets in braces,
 * rectangles as nested braces, and transforms in brackets. The boxed values expose their fields as
 * doubles, compute girth and area, copy with a fresh retain count, and describe themselves with a
 * prefix naming the type followed by the same text.
 */
#include "WzGeometryClass.h"

#include <gtest/gtest.h>

#include <string>

#include "WzGarbager.h"
#include "WzString.h"
#include "WzTransform.h"

namespace {

class WzGeometryTextTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

TEST_F(WzGeometryTextTest, TextForms)
{
    const struct {
        WzString* text;
        const char* expected;
    } cases[] = {
        {WzStringFromWzPoint({1, -2}), "{1.000000, -2.000000}"},
        {WzStringFromWzSize({0.5f, 3}), "{0.500000, 3.000000}"},
        {WzStringFromWzVector({7, 8}), "{7.000000, 8.000000}"},
        {WzStringFromWzRect({{1, 2}, {3, 4}}), "{{1.000000, 2.000000}, {3.000000, 4.000000}}"},
        {WzStringFromWzEdgeInsets({1, 2, 3, 4}), "{1.000000, 2.000000, 3.000000, 4.000000}"},
        {WzStringFromWzTransform({1, 0, 0, 1, 5, 6}),
         "[1.000000, 0.000000, 0.000000, 1.000000, 5.000000, 6.000000]"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text->UTF8String(), c.expected);
}

TEST_F(WzGeometryTextTest, BoxedValues)
{
    WzRectClass* box = new WzRectClass(WzRect{{1.5f, 2}, {3, 4}});
    EXPECT_EQ(box->x, 1.5);
    // The girth is 2 × (3 + 4) = 14 and the area is 3 × 4 = 12, using the size only.
    EXPECT_EQ(box->Girth(), 14.0);
    EXPECT_EQ(box->Area(), 12.0);
    WzRectClass* copy = box->copy();
    EXPECT_EQ(copy->retainCount(), 1);
    EXPECT_EQ(copy->height, 4.0);
    EXPECT_STREQ(copy->className(), "WzRectClass");

    // Level 1 indents the description by four spaces; the text after '>' is the same as the
    // rectangle's own text form.
    std::string text = box->descriptionN(1);
    EXPECT_EQ(text.rfind("    <P11WzRectClass 0x", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.find('>')), ">{{1.500000, 2.000000}, {3.000000, 4.000000}}");
    box->descriptionN(0);  // replaces the previous text
    box->release();
    copy->release();

    WzPointClass* point = new WzPointClass(WzPoint{0.25f, -1});
    EXPECT_EQ(point->y, -1.0);
    text = point->descriptionN(0);
    EXPECT_EQ(text.rfind("<P12WzPointClass 0x", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.find('>')), ">{0.250000, -1.000000}");
    // The default constructor gives a point at zero.
    WzPointClass* zero = new WzPointClass();
    EXPECT_EQ(zero->x, 0.0);
    point->release();
    zero->release();
}

} // namespace
