/*
 * Checks the UTF-8 helpers in WzUTF8 against tables of byte sequences. decode returns a
 * character's length and code, or minus the number of bytes one replacement character covers.
 * append writes scalar values only, and decodeSurrogate reads the three-byte surrogate forms that
 * decode rejects. cutLength finds where a byte limit may cut text without splitting a character,
 * and isValid applies the strict rule. Encoded rows are decoded back, so append and decode are
 * checked against each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "WzUTF8.h"

namespace {

// Views the string's bytes as unsigned, the form the WzUTF8 calls take; the pointer is usable only
// while text lives.
const unsigned char* bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(WzUTF8, DecodesWellFormedCharactersAndMeasuresIllFormedOnes) {
    struct Row {
        std::string text;
        int expected;    // length, or minus the bytes one U+FFFD stands for
        uint32_t code;   // when well-formed
    } rows[] = {
        {"A", 1, 0x41},
        {std::string("\0", 1), 1, 0},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE4\xB8\x80", 3, 0x4E00},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xEF\xBF\xBF", 3, 0xFFFF},
        {"\x80", -1, 0},                 // stray continuation byte
        {"\xC0\xAF", -1, 0},             // overlong lead
        {"\xE0\x80\x80", -1, 0},         // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", -1, 0},     // overlong four-byte form
        {"\xED\xA0\x80", -1, 0},         // surrogate
        {"\xF4\x90\x80\x80", -1, 0},     // above U+10FFFF
        {"\xF5\x80\x80\x80", -1, 0},
        {"\xF8\x88\x80\x80\x80", -1, 0},
        {"\xE4\xB8" "A", -2, 0},         // third byte missing
        {"\xF0\x9F\x98", -3, 0},         // cut by the end of the text
        {"\xC3", -1, 0},
    };
    for (const Row& row : rows) {
        // 0xABCD marks the output as untouched: for an ill-formed row the expectation below
        // requires decode to leave code as it was, so only a positive result may write it.
        uint32_t code = 0xABCD;
        EXPECT_EQ(row.expected, WzUTF8::decode(bytes(row.text), row.text.size(), &code)) << row.text;
        EXPECT_EQ(row.expected > 0 ? row.code : 0xABCDu, code) << row.text;
    }
    uint32_t code = 0;
    // A length of 0 gives 0, and a two-byte character offered with length 1 counts as one
    // ill-formed byte (-1), so decode stops at the length it is given.
    EXPECT_EQ(0, WzUTF8::decode(bytes("A"), 0, &code));
    EXPECT_EQ(-1, WzUTF8::decode(bytes("\xC3\xA9"), 1, &code)) << "reads no more than it may";
}

TEST(WzUTF8, EncodesScalarValuesOnly) {
    struct Row {
        uint32_t code;
        std::string expected;
    } rows[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x4E00, "\xE4\xB8\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, ""},
        {0xDFFF, ""},
        {0x110000, ""},
    };
    for (const Row& row : rows) {
        // Starting from "x" shows that append adds after existing text and, when it returns false
        // for a surrogate or a value above 0x10FFFF, adds nothing at all.
        std::string out = "x";
        EXPECT_EQ(!row.expected.empty(), WzUTF8::append(out, row.code)) << row.code;
        EXPECT_EQ("x" + row.expected, out) << row.code;
        uint32_t back = 0;
        if (!row.expected.empty()) {
            EXPECT_EQ((int)row.expected.size(), WzUTF8::decode(bytes(row.expected), row.expected.size(), &back));
            EXPECT_EQ(row.code, back);
        }
    }
}

TEST(WzUTF8, SurrogatesWrittenAsThreeByteSequencesAreReadOnRequest) {
    // Where decode gives -1 for an encoded surrogate, decodeSurrogate returns 3 and the
    // surrogate's code; a value below 0xD800, a length under 3 or a third byte that is no
    // continuation gives 0.
    uint32_t code = 0;
    EXPECT_EQ(3, WzUTF8::decodeSurrogate(bytes("\xED\xA0\xBD"), 3, &code));
    EXPECT_EQ(0xD83Du, code);
    EXPECT_EQ(3, WzUTF8::decodeSurrogate(bytes("\xED\xBF\xBF"), 3, &code));
    EXPECT_EQ(0xDFFFu, code);
    EXPECT_EQ(0, WzUTF8::decodeSurrogate(bytes("\xED\x9F\xBF"), 3, &code));  // U+D7FF
    EXPECT_EQ(0, WzUTF8::decodeSurrogate(bytes("\xED\xA0\xBD"), 2, &code));
    EXPECT_EQ(0, WzUTF8::decodeSurrogate(bytes("\xED\xA0" "A"), 3, &code));
}

TEST(WzUTF8, CutsBeforeACharacterTheLimitSplits) {
    struct Row {
        const char* what;
        std::string text;
        size_t limit;
        size_t available;  // 0: nothing known past the limit
        size_t expected;
    } rows[] = {
        {"ASCII", "abcdef", 4, 0, 4},
        {"two-byte character split", "ab\xC3\xA9", 3, 0, 2},
        {"three-byte character split after two", "a\xE4\xB8\x80", 3, 0, 1},
        {"four-byte character split after three", "a\xF0\x9F\x98\x80", 4, 0, 1},
        {"character ends at the limit", "a\xE4\xB8\x80", 4, 0, 4},
        {"Latin-1 byte at the end without what follows", "caf\xE9", 4, 0, 3},
        {"Latin-1 byte followed by a letter", "caf\xE9s", 4, 5, 4},
        {"split and known to go on", "ab\xE2\x82\xAC", 4, 5, 2},
        {"continuation bytes only", "\x80\x80\x80\x80\x80", 4, 5, 4},
        {"overlong lead is not a character start", "ab\xC0", 3, 0, 3},
        {"ill-formed start is kept", "ab\xE0\x80", 4, 0, 4},
        {"limit 0", "\xC3\xA9", 0, 2, 0},
    };
    // available counts the bytes known to exist past the limit. With available 0, a trailing byte
    // that could start a character is dropped ("caf" plus 0xE9 at limit 4 gives 3). When a known
    // next byte does not continue it, the byte is kept (4).
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, WzUTF8::cutLength(row.text.data(), row.limit, row.available)) << row.what;
    // A null text gives 0, and available may be left out.
    EXPECT_EQ(0u, WzUTF8::cutLength(nullptr, 4));
}

TEST(WzUTF8, ValidityIsTheStrictRule) {
    // Null with length 0 is valid empty text, while null with any bytes claimed is invalid.
    EXPECT_TRUE(WzUTF8::isValid("", 0));
    EXPECT_TRUE(WzUTF8::isValid(nullptr, 0));
    EXPECT_FALSE(WzUTF8::isValid(nullptr, 1));
    EXPECT_TRUE(WzUTF8::isValid("a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80", 10));
    EXPECT_FALSE(WzUTF8::isValid("a\xC0\xAF", 3));          // overlong
    EXPECT_FALSE(WzUTF8::isValid("\xED\xA0\x80", 3));       // surrogate
    EXPECT_FALSE(WzUTF8::isValid("\xE4\xB8", 2));           // cut short
    EXPECT_FALSE(WzUTF8::isValid("\xFE\x80\x80\x80\x80", 5));
}

}  // namespace
