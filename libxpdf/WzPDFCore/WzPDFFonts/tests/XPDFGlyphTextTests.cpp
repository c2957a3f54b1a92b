/*
 * Checks the conversion of one glyph's Unicode values to UTF-8 text of at most 15 bytes, in which
 * white space folds to one space, surrogate pairs join and NULs, lone surrogates and
 * non-characters drop out. It also checks the in-place repair of odd mappings, the single-value
 * encoder, the pair decoder and the full-width tests on a string's first and last character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XPDFGlyphText.h"

namespace {

// The glyph text of the values, "<none>" when the glyph has no text.
std::string glyphText(std::vector<unsigned int> values)
{
    // The count goes in by address, which is how the converter takes it. The buffer has the
    // library's glyph-text size.
    int count = static_cast<int>(values.size());
    char out[kXPDFGlyphTextSize];
    const int written = XPDFGlyphTextFromUnicodes(values.data(), &count, out);
    // The returned length must equal the string length of the output, so the text ends in a NUL
    // right after the bytes that were counted.
    EXPECT_EQ(written, static_cast<int>(std::string(out).size()));
    // No glyph text is longer than 15 bytes, which is five three-byte characters.
    EXPECT_LE(written, 15);
    return written == 0 ? "<none>" : std::string(out);
}

TEST(GlyphText, ValuesToUTF8)
{
    // The last two cases show the 15-byte cap. Of eight U+4E00 (3 bytes each), five fit. With four
    // of them (12 bytes) plus A (13), the 4-byte pair would make 17, so the pair is skipped. B and
    // C still fit, which reaches 15, and D is dropped.
    const struct {
        std::vector<unsigned int> values;
        const char* expected;
    } cases[] = {
        {{9, 13, 32, 160}, " "},
        {{45, 173, 8208}, "\xE2\x80\x90"},
        {{0xA0}, " "},
        {{0x3000}, " "},
        {{0x09}, " "},
        {{0x2005}, "\xE2\x80\x85"},                          // not white space here
        {{0x20, 0x20}, "  "},
        {{0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
        {{0x41, 0xD83D, 0xDE00, 0x42}, "A\xF0\x9F\x98\x80" "B"},  // pair joined anywhere
        {{0x41, 0xE000}, "A\xEE\x80\x80"},
        {{0x41, 0xD800}, "A"},                               // lone high surrogate dropped
        {{0xDC00, 0x41}, "A"},                               // lone low surrogate dropped
        {{0xDC00, 0xD800}, "<none>"},                        // wrong order: no pair
        {{0x41, 0xFFFE, 0xFDD0, 0x1FFFF}, "A"},              // non-characters dropped
        {{0}, "<none>"},                                     // a NUL is no text
        {{0x41, 0, 0x42}, "AB"},                             // nor does it cut the rest
        {{'%'}, "%"},
        {{'%', 'd'}, "%d"},
        {{0xFFFF}, "<none>"},
        {{}, "<none>"},
        {{0x110000}, "<none>"},
        {{0x10020}, "\xF0\x90\x80\xA0"},                     // no white space above 0xFFFF
        {{0x4E00, 0x4E00, 0x4E00, 0x4E00, 0x4E00, 0x4E00, 0x4E00, 0x4E00},
         "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80"},  // five fit
        {{0x4E00, 0x4E00, 0x4E00, 0x4E00, 0x41, 0xD800, 0xDC00, 0x42, 0x43, 0x44},
         "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80" "ABC"},  // a pair that no longer fits
    };
    for (const auto& c : cases) {
        std::string label;
        for (unsigned v : c.values)
            label += std::to_string(v) + " ";
        // The values are listed in the failure message so that a failing case can be told apart.
        EXPECT_EQ(glyphText(c.values), c.expected) << label;
    }
}

TEST(GlyphText, OddMappingsAreRepairedInPlace)
{
    // All four values are white space and fold in place to a single 32, so the count drops to 1.
    // {45, 173, 45} keeps all three values.
    unsigned int values[4] = {9, 13, 32, 160};
    int count = 4;
    FixUnusualUnicodeMap(values, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(values[0], 32u);
    unsigned int other[3] = {45, 173, 45};
    count = 3;
    FixUnusualUnicodeMap(other, &count);
    EXPECT_EQ(count, 3);
}

TEST(GlyphText, ConversionRefusesWhatDoesNotFitOrIsNoCharacter)
{
    char out[4] = {};
    // 0x4E00 needs three bytes, so room for two gives 0. 0x7FF is the largest value that fits in
    // two bytes, and 0x10FFFD is the largest four-byte value that is a character.
    EXPECT_EQ(XPDFUnicode2UTF8(0x4E00, out, 2), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(XPDFUnicode2UTF8(0x41, out, 0), 0);
    EXPECT_EQ(XPDFUnicode2UTF8(0x41, nullptr, 4), 0);
    EXPECT_EQ(XPDFUnicode2UTF8(0xDFFF, out, 4), 0);
    EXPECT_EQ(XPDFUnicode2UTF8(0x10FFFF, out, 4), 0);   // a non-character
    EXPECT_EQ(XPDFUnicode2UTF8(0x10FFFD, out, 4), 4);
    EXPECT_EQ(XPDFUnicode2UTF8(0x7FF, out, 4), 2);
    // DeCode joins the pair and leaves each half as its low ten bits: 0xD83D becomes 0x3D and
    // 0xDE00 becomes 0x200. 0x10000 + (0x3D << 10) + 0x200 gives 0x1F600.
    unsigned long long cp = 0;
    unsigned high = 0xD83D, low = 0xDE00;
    DeCode(cp, high, low);
    EXPECT_EQ(cp, 0x1F600u);
    EXPECT_EQ(high, 0x3Du);
    EXPECT_EQ(low, 0x200u);
}

// Full width here means that the first or last character takes more than one byte in UTF-8. Empty
// and null strings count as neither.
TEST(GlyphText, FullWidthMeansMoreThanOneByte)
{
    EXPECT_TRUE(isFirstFullWidthUTF8String("\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(isFirstFullWidthUTF8String("abc"));
    EXPECT_FALSE(isLastFullWidthUTF8String("abc"));
    EXPECT_TRUE(isLastFullWidthUTF8String("ab\xE4\xB8\xAD"));
    EXPECT_FALSE(isLastFullWidthUTF8String("\xE4\xB8\xAD" "a"));
    EXPECT_TRUE(isLastFullWidthUTF8String("a\xE4\xB8"));  // cut sequence walks past the end
    EXPECT_FALSE(isFirstFullWidthUTF8String(""));
    EXPECT_FALSE(isLastFullWidthUTF8String(nullptr));
}

}  // namespace
