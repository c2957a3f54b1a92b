#include <gtest/gtest.h>

#include <string>

#include "WzCompactText.h"

// Strings of any bytes, the empty one and counts come back as they went in.
TEST(CompactText, UnpacksWhatWasPacked)
{
    const std::string texts[] = {"", "Arial", std::string("a\0b", 3), std::string(300, 'x'), "粗体"};
    std::string packed;
    WzCompactText::appendCount(packed, 0x01020304u);
    for (const std::string& text : texts)
        ASSERT_TRUE(WzCompactText::append(packed, text));
    WzCompactText::appendCount(packed, UINT32_MAX);
    EXPECT_EQ(packed.substr(0, 4), std::string("\x04\x03\x02\x01", 4));  // least significant first

    WzCompactText reader(packed.data(), packed.size());
    uint32_t count = 0;
    ASSERT_TRUE(reader.takeCount(&count));
    EXPECT_EQ(count, 0x01020304u);
    for (const std::string& text : texts) {
        std::string out = "old";
        ASSERT_TRUE(reader.take(&out));
        EXPECT_EQ(out, text);
    }
    ASSERT_TRUE(reader.takeCount(&count));
    EXPECT_EQ(count, UINT32_MAX);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.takeCount(&count));
}

// Data cut anywhere, or a length past its end, is refused without reading
// beyond it, and the reader stays where it was.
TEST(CompactText, RefusesWhatIsCutShort)
{
    std::string packed;
    WzCompactText::append(packed, "Times New Roman");
    for (size_t length = 0; length < packed.size(); ++length) {
        const std::string cut = packed.substr(0, length);
        WzCompactText reader(cut.data(), cut.size());
        std::string out = "kept";
        EXPECT_FALSE(reader.take(&out)) << length;
        EXPECT_EQ(out, "kept");
        EXPECT_EQ(reader.atEnd(), length == 0);
        uint32_t count = 0;
        EXPECT_EQ(reader.takeCount(&count), length >= 4) << length;
    }
    const std::string huge = std::string("\xff\xff\xff\xff", 4) + "abc";
    WzCompactText reader(huge.data(), huge.size());
    std::string out;
    EXPECT_FALSE(reader.take(&out));
    WzCompactText none(nullptr, 0);
    EXPECT_TRUE(none.atEnd());
    EXPECT_FALSE(none.take(&out));
}
