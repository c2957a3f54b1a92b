/*
 * Tests XPDFCopyBounded and XPDFBoundedString, which cut text to a byte limit without splitting a
 * UTF-8 sequence, and the tables returned by PDF_UnicodesForPredefinedCharSet, including a check
 * of the PDFDoc table against the core's pdfDocEncodingToUTF16.
 */
#include "XPDFBoundedCopy.h"
#include "XPDFEncodingTables.h"

#include <PDFDocEncoding.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(XPDFBoundedCopy, CutsAtTheLimitWithoutSplittingACharacter)
{
    // `capacity` counts the terminator, so at most capacity - 1 bytes are copied. For
    // "ABC\xC3\xA9" with capacity 5 there is room for four bytes, and the fourth would split the
    // two-byte sequence, so "ABC" is copied and 3 returned. "caf\xE9s" keeps \xE9 because a lead
    // byte followed by 's' is not taken as a sequence.
    struct Case {
        const char* what;
        std::string src;
        size_t capacity;
        std::string expected;
    } cases[] = {
        {"fits", "F1", 64, "F1"},
        {"ASCII cut at the limit", "ABCDEFGH", 5, "ABCD"},
        {"exactly full", "ABCD", 5, "ABCD"},
        {"two-byte character across the limit", "ABC\xC3\xA9", 5, "ABC"},
        {"two-byte character ending at the limit", "AB\xC3\xA9Z", 5, "AB\xC3\xA9"},
        {"three-byte character across the limit", "AB\xE2\x82\xAC", 5, "AB"},
        {"four-byte character across the limit", "A\xF0\xA0\x80\x80", 5, "A"},
        {"four-byte character fits", "\xF0\xA0\x80\x80Z", 5, "\xF0\xA0\x80\x80"},
        {"bytes that are not UTF-8 are cut where they are", "\x80\x80\x80\x80\x80\x80", 5, "\x80\x80\x80\x80"},
        {"Latin-1 text is cut where it is", "caf\xE9s", 5, "caf\xE9"},
        {"stops at a zero byte", std::string("AB\0CD", 5), 64, "AB"},
        {"room for the terminator only", "ABC", 1, ""},
    };
    for (const Case& c : cases) {
        char field[80];
        // The fill shows any write past the limit at field[capacity]; the largest capacity, 64,
        // stays inside the 80 bytes.
        std::memset(field, 0x55, sizeof field);
        size_t n = XPDFCopyBounded(field, c.capacity, c.src.data(), c.src.size());
        EXPECT_EQ(std::string(field), c.expected) << c.what;
        EXPECT_EQ(n, c.expected.size()) << c.what;
        EXPECT_EQ(static_cast<unsigned char>(field[c.capacity]), 0x55) << c.what << ": wrote past the field";
        // XPDFBoundedString takes a limit without the terminator, hence capacity - 1, and must
        // give the same text as the copy.
        EXPECT_EQ(XPDFBoundedString(c.src.data(), c.src.size(), c.capacity - 1), c.expected) << c.what;
    }
    char untouched = 'x';
    // With capacity 0 nothing is written, not even a terminator.
    EXPECT_EQ(XPDFCopyBounded(&untouched, 0, "abc", 3), 0u);
    EXPECT_EQ(untouched, 'x');
    char field[4];
    // A null source gives an empty, terminated field and 0, whatever length is passed.
    EXPECT_EQ(XPDFCopyBounded(field, sizeof field, nullptr, 10), 0u);
    EXPECT_STREQ(field, "");
}

TEST(XPDFEncodingTables, ValuesTheConverterReliesOn)
{
    // Each table is indexed by code. An expected 0 means the table holds no value for that code.
    struct Case {
        int encoding;
        int code;
        unsigned short unicode;
    } cases[] = {
        {XPDFEncodingWinAnsi, 0x41, 0x0041},      {XPDFEncodingWinAnsi, 0x80, 0x20AC},
        {XPDFEncodingWinAnsi, 0x81, 0x2022},      {XPDFEncodingWinAnsi, 0x7F, 0x2022},
        {XPDFEncodingWinAnsi, 0x9D, 0x2022},      {XPDFEncodingWinAnsi, 0xA0, 0x0020},
        {XPDFEncodingWinAnsi, 0xAD, 0x002D},      {XPDFEncodingWinAnsi, 0x93, 0x201C},
        {XPDFEncodingMacRoman, 0xCA, 0x0020},     {XPDFEncodingMacRoman, 0xDB, 0x00A4},
        {XPDFEncodingMacRoman, 0xAD, 0},          {XPDFEncodingMacRoman, 0xF0, 0},
        {XPDFEncodingMacRoman, 0xB9, 0},          {XPDFEncodingMacRoman, 0x80, 0x00C4},
        {XPDFEncodingMacExpert, 0x61, 0xF761},    {XPDFEncodingMacExpert, 0x57, 0xFB01},
        {XPDFEncodingStandard, 0x27, 0x2019},     {XPDFEncodingStandard, 0x60, 0x2018},
        {XPDFEncodingStandard, 0xA4, 0x2044},     {XPDFEncodingStandard, 0x80, 0},
        {XPDFEncodingSymbol, 0x44, 0x0394},       {XPDFEncodingSymbol, 0x57, 0x03A9},
        {XPDFEncodingSymbol, 0x6D, 0x03BC},       {XPDFEncodingSymbol, 0xA0, 0x20AC},
        {XPDFEncodingSymbol, 0xD2, 0xF6DA},       {XPDFEncodingSymbol, 0xD4, 0xF6DB},
        {XPDFEncodingSymbol, 0xE2, 0xF8E8},       {XPDFEncodingSymbol, 0xE4, 0xF8EA},
        {XPDFEncodingZapfDingbats, 0x20, 0x0020}, {XPDFEncodingZapfDingbats, 0x21, 0x2701},
        {XPDFEncodingZapfDingbats, 0x25, 0x260E}, {XPDFEncodingZapfDingbats, 0x80, 0x2768},
        {XPDFEncodingPDFDoc, 0x01, 0x0001},       {XPDFEncodingPDFDoc, 0x17, 0x0017},
        {XPDFEncodingPDFDoc, 0x18, 0x02D8},       {XPDFEncodingPDFDoc, 0x1F, 0x02DC},
        {XPDFEncodingPDFDoc, 0x7F, 0},            {XPDFEncodingPDFDoc, 0x9F, 0},
        {XPDFEncodingPDFDoc, 0xAD, 0},            {XPDFEncodingPDFDoc, 0xA0, 0x20AC},
        {XPDFEncodingMSSymbol, 0x60, 0x203E},     {XPDFEncodingMSSymbol, 0xA4, 0x2215},
        {XPDFEncodingMSSymbol, 0xA9, 0x2664},     {XPDFEncodingMSSymbol, 0xB7, 0x2219},
        {XPDFEncodingMSSymbol, 0xBC, 0x22EF},     {XPDFEncodingMSSymbol, 0xD2, 0x00AE},
        {XPDFEncodingMSSymbol, 0xD4, 0x2122},     {XPDFEncodingMSSymbol, 0xA0, 0},
        {XPDFEncodingMSSymbol, 0xE2, 0},          {XPDFEncodingMSSymbol, 0xFE, 0},
        {XPDFEncodingMSSymbol, 0x44, 0x0394},
    };
    for (const Case& c : cases) {
        const unsigned short* table = PDF_UnicodesForPredefinedCharSet(c.encoding);
        ASSERT_NE(table, nullptr) << c.encoding;
        EXPECT_EQ(table[c.code], c.unicode) << "encoding " << c.encoding << " code " << std::hex << c.code;
    }
    // Codes below 0x20 hold 0 in every table from 1 to 8 except PDFDoc, whose cases above give
    // nonzero values there.
    for (int encoding = 1; encoding <= 8; ++encoding) {
        if (encoding == XPDFEncodingPDFDoc) continue;
        const unsigned short* table = PDF_UnicodesForPredefinedCharSet(encoding);
        for (int code = 0; code < 0x20; ++code) EXPECT_EQ(table[code], 0) << encoding << " " << code;
    }
    // Out-of-range ids 0, 9 and -1 give nullptr, not a table.
    EXPECT_EQ(PDF_UnicodesForPredefinedCharSet(0), nullptr);
    EXPECT_EQ(PDF_UnicodesForPredefinedCharSet(9), nullptr);
    EXPECT_EQ(PDF_UnicodesForPredefinedCharSet(-1), nullptr);
}

// The PDF core's own PDFDocEncoding agrees with the table except where the
// converter reads a code differently on purpose.
TEST(XPDFEncodingTables, PDFDocTableAgreesWithTheCore)
{
    const unsigned short* table = PDF_UnicodesForPredefinedCharSet(XPDFEncodingPDFDoc);
    // Code 0 is not compared, and 0x7F, 0x9F and 0xAD are the three codes the table sets to 0,
    // which the core converts otherwise.
    for (int code = 1; code < 256; ++code) {
        if (code == 0x7F || code == 0x9F || code == 0xAD) continue;
        int length = 0;
        // The result is four bytes. The test reads the last two as one big-endian unit, and the
        // caller frees the buffer with delete[].
        char* utf16 = pdfDocEncodingToUTF16(std::string(1, static_cast<char>(code)), &length);
        ASSERT_EQ(length, 4);
        unsigned core = (static_cast<unsigned char>(utf16[2]) << 8) | static_cast<unsigned char>(utf16[3]);
        delete[] utf16;
        EXPECT_EQ(table[code], core) << std::hex << code;
    }
}

}  // namespace
