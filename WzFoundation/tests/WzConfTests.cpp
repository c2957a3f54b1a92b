/*
 * Tests the C-level text and file helpers in WzConf.h: UTF-8 lead-byte tables, the shape check,
 * encoding and decoding one code point, wide and UTF-16 conversion and character counting, then
 * in-place case, slash, trim and substring edits on char buffers, random names and the UTF-8 path
 * wrappers around file calls. Most tests build a table of rows and check each one, streaming its
 * input into the failure message so a broken row names itself. Buffers are sized exactly where
 * capacity matters, so a write past the stated size shows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "TestTempDir.h"
#include "WzConf.h"

namespace {

// The walk table gives a step of at least 1 for every byte, continuation bytes and FE and FF
// included, so a walk always advances; the size table instead gives 0 for ASCII, -1 for
// continuation bytes and 6 for FE and FF.
TEST(Utf8, LeadByteTablesDifferWhereTheirUsersNeedIt) {
    struct Row {
        unsigned char byte;
        int walkLength;  // WzStringUTFLEN
        int encSize;     // wz_enc_get_utf8_size
    } rows[] = {
        {0x00, 1, 0}, {0x61, 1, 0}, {0x7F, 1, 0}, {0x80, 1, -1}, {0xBF, 1, -1},
        {0xC3, 2, 2}, {0xE4, 3, 3}, {0xF0, 4, 4}, {0xF8, 5, 5}, {0xFC, 6, 6},
        {0xFD, 6, 6}, {0xFE, 1, 6}, {0xFF, 1, 6},
    };
    for (const Row& row : rows) {
        char text[2] = {(char)row.byte, 0};
        EXPECT_EQ(row.walkLength, WzStringUTFLEN(text)) << std::hex << (int)row.byte;
        EXPECT_EQ(row.encSize, wz_enc_get_utf8_size(row.byte)) << std::hex << (int)row.byte;
    }
}

TEST(Utf8, WellShapedCheck) {
    struct Row {
        const char* text;
        bool expected;
    } rows[] = {
        {"", true},
        {"abc", true},
        {"a\xC3\xA9", true},
        {"\xE4\xB8\x80", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},             // truncated at the end
        {"a\x80", false},            // stray continuation byte
        {"\xE4\xB8" "a", false},      // truncated before an ASCII byte
        {"\xFE\x80\x80\x80\x80", true}, // FE announces four continuation bytes
        {"\xFC\x80\x80\x80\x80", false},
    };
    // The FC row fails because FC announces five continuation bytes and only four follow.
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, WzStringIsUTF8Chars(row.text)) << row.text;
    EXPECT_FALSE(WzStringIsUTF8Chars(nullptr));
}

TEST(Utf8, EncodeOneHonoursTheRoom) {
    struct Row {
        uint64_t code;
        int room;
        int expected;
        const char* bytes;
    } rows[] = {
        {0x41, 6, 1, "A"},
        {0xE9, 6, 2, "\xC3\xA9"},
        {0x4E00, 6, 3, "\xE4\xB8\x80"},
        {0x1F600, 6, 4, "\xF0\x9F\x98\x80"},
        {0x7FFFFFFF, 6, 6, "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {0x80000000, 6, 0, ""},
        {0x4E00, 2, 0, ""},  // does not fit: nothing written
        {0x41, 0, 0, ""},
    };
    for (const Row& row : rows) {
        unsigned char out[8];
        // The output is prefilled with 0xAA so the last check can see whether anything was written
        // beyond the encoded form.
        memset(out, 0xAA, sizeof out);
        // A code above 0x7FFFFFFF, or a room smaller than the form needs, returns 0 and writes
        // nothing; 0x7FFFFFFF itself fills all six bytes.
        EXPECT_EQ(row.expected, wz_enc_unicode_to_utf8_one(row.code, out, row.room)) << row.code;
        EXPECT_EQ(0, memcmp(out, row.bytes, strlen(row.bytes))) << row.code;
        EXPECT_EQ(0xAA, out[strlen(row.bytes)]) << row.code; // nothing beyond the form
    }
}

TEST(Utf8, DecodeOne) {
    struct Row {
        const char* bytes;
        int expected;
        uint64_t code;
    } rows[] = {
        {"A", 1, 0x41},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE4\xB8\x80", 3, 0x4E00},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\x80", 0, 0},
        {"\xC3" "A", 0, 0},
        {"\xE4\xB8", 0, 0}, // the terminator is not read past
    };
    for (const Row& row : rows) {
        // code starts at 99 so the rows with 0 show that a failed decode also writes 0 into it.
        uint64_t code = 99;
        EXPECT_EQ(row.expected, wz_enc_utf8_to_unicode_one((const unsigned char*)row.bytes, &code))
            << row.bytes;
        EXPECT_EQ(row.code, code) << row.bytes;
    }
}

TEST(Utf8, WideConversionMakesSurrogatePairsAndRejectsMalformedText) {
    wchar_t* wide = wz_wchar_from_utf8("a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80");
    ASSERT_NE(nullptr, wide);
    // U+1F600 becomes a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose top ten bits 0x3D give
    // 0xD800 + 0x3D = 0xD83D and low ten bits 0x200 give 0xDC00 + 0x200 = 0xDE00.
    const wchar_t expected[] = {0x61, 0xE9, 0x4E00, 0xD83D, 0xDE00, 0};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_EQ(expected[i], wide[i]) << i;
    // The wide text is released with free, so it comes from malloc-family allocation.
    free(wide);

    wide = wz_wchar_from_utf8("");
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(0, wide[0]);
    free(wide);

    const char* malformed[] = {
        "\x80", "a\xF8\x80", "\xC3",        // bad lead bytes and a cut sequence
        "\xE4\xB8", "ab\xF0\x9F\x98",       // truncated at the terminator
        "\xC3" "A", "\xE4" "A\x80",          // continuation byte missing
        "\xF4\x90\x80\x80",                  // beyond U+10FFFF
    };
    for (const char* text : malformed)
        EXPECT_EQ(nullptr, wz_wchar_from_utf8(text)) << text;
    EXPECT_EQ(nullptr, wz_wchar_from_utf8(nullptr));
    EXPECT_EQ(nullptr, wz_wchar_from_utf8_Windows("a"));
}

TEST(Utf8, CharacterCountNeverExceedsTheByteCount) {
    struct Row {
        const char* text;
        int64_t bytes;
        int64_t expected;
    } rows[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"a\xC3\xA9", 3, 2},
        {"\xF0\x9F\x98\x80", 4, 1},
        {"\x80\x80", 2, 2},           // stray continuation bytes count one each
        {"\xE4\xB8" "a", 3, 2},        // a cut sequence counts once
        {"\xC3", 1, 1},
        {"\xFF\xFE", 2, 2},
        {"ab\0cd", 5, 2},             // stops at a zero byte
        {"\xE4\xB8\x80", 2, 1},        // the byte count bounds the walk
    };
    // A cut sequence counts once and each stray byte counts one, so the count never exceeds the
    // byte count; the walk ends at the given byte count or at a zero byte, whichever comes first.
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, wz_utf8_length(row.text, row.bytes)) << row.text;
}

TEST(Utf8, Utf16ConversionInBothByteOrders) {
    const char text[] = "A\xC3\xA9\xF0\x9F\x98\x80";
    unsigned char out[32];
    // false asks for little-endian output and true for big-endian; the return is the number of
    // bytes written.
    size_t count = wz_utf8_to_utf16(text, (int64_t)strlen(text), false, out, sizeof out);
    const unsigned char little[] = {0x41, 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE};
    ASSERT_EQ(sizeof little, count);
    EXPECT_EQ(0, memcmp(little, out, count));
    count = wz_utf8_to_utf16(text, (int64_t)strlen(text), true, out, sizeof out);
    const unsigned char big[] = {0, 0x41, 0, 0xE9, 0xD8, 0x3D, 0xDE, 0x00};
    ASSERT_EQ(sizeof big, count);
    EXPECT_EQ(0, memcmp(big, out, count));
    // Malformed bytes become U+FFFD; the output size is honoured.
    count = wz_utf8_to_utf16("\x80", 1, false, out, sizeof out);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(0xFD, out[0]);
    EXPECT_EQ(0xFF, out[1]);
    // A room of 3 bytes holds only one whole two-byte unit, so 2 bytes are written.
    EXPECT_EQ(2u, wz_utf8_to_utf16("abc", 3, false, out, 3));
}

TEST(CString, CaseAndSlashes) {
    char text[] = "AbZ\xC3\x89-1\\x";
    // Only ASCII letters change case; the bytes of the two-byte character stay as they were.
    WzStringChar2Lower(text);
    EXPECT_STREQ("abz\xC3\x89-1\\x", text);
    WzStringChar2Upper(text);
    EXPECT_STREQ("ABZ\xC3\x89-1\\X", text);
    wz_chars_replace_backslashes_with_slashes(text);
    EXPECT_STREQ("ABZ\xC3\x89-1/X", text);
    wz_chars_to_lower(text);
    EXPECT_STREQ("abz\xC3\x89-1/x", text);
    WzStringChar2Lower(nullptr);
}

TEST(CString, Trimming) {
    struct Row {
        const char* text;
        const char* trimmed;
        const char* left;
        const char* right;
        const char* all;
    } rows[] = {
        {"  a b \n", "a b", "a b \n", "  a b", "ab"},
        {"   ", "", "", "", ""},
        {"", "", "", "", ""},
        {"\ta\tb", "a\tb", "a\tb", "\ta\tb", "ab"},
    };
    // Each call works in place on a fresh copy and returns a pointer into it; wz_trim_all also
    // removes the blanks between words.
    for (const Row& row : rows) {
        std::string buffer;
        char work[32];
        strcpy(work, row.text);
        EXPECT_STREQ(row.trimmed, wz_trim(work)) << row.text;
        strcpy(work, row.text);
        EXPECT_STREQ(row.left, wz_trim_left(work)) << row.text;
        strcpy(work, row.text);
        EXPECT_STREQ(row.right, wz_trim_right(work)) << row.text;
        strcpy(work, row.text);
        EXPECT_STREQ(row.all, wz_trim_all(work)) << row.text;
    }
    EXPECT_EQ(nullptr, wz_trim(nullptr));
    EXPECT_EQ(nullptr, wz_trim_left(nullptr));
}

TEST(CString, ReplaceSubstring) {
    struct Row {
        const char* text;
        const char* pattern;
        const char* replacement;
        bool ignoreCase;
        size_t capacity;
        const char* expected;
        bool replaced;
    } rows[] = {
        {"aXbXc", "X", "YY", false, 64, "aYYbYYc", true},
        {"aXbXc", "X", "XX", false, 64, "aXXbXXc", true}, // no endless growth
        {"aXbXc", "X", "", false, 64, "abc", true},
        {"aXXb", "X", "", false, 64, "ab", true},         // deletion searches on in place
        {"axbXc", "X", "-", true, 64, "a-b-c", true},
        {"axbXc", "X", "-", false, 64, "axb-c", true},
        {"abc", "X", "-", false, 64, "abc", false},
        {"abc", "", "-", false, 64, "abc", false},
        // Capacity: "aXbXc" + 2 bytes per replacement needs 10 bytes in all.
        {"aXbXc", "X", "YYY", false, 10, "aYYYbYYYc", true},
        {"aXbXc", "X", "YYY", false, 9, "aYYYbXc", true},  // the second would not fit
        {"aXbXc", "X", "YYY", false, 7, "aXbXc", false},
    };
    for (const Row& row : rows) {
        // The buffer ends exactly at the capacity, so the sanitizer sees any
        // write past it.
        char* buffer = (char*)malloc(row.capacity);
        strcpy(buffer, row.text);
        EXPECT_EQ(row.replaced, wz_replace_substring(buffer, row.capacity, row.pattern,
                                                     row.replacement, row.ignoreCase))
            << row.text << " " << row.pattern << " " << row.replacement;
        // Trace with capacity 9: "aXbXc" plus its terminator takes 6 bytes, the first YYY needs 8
        // and fits, the second needs 10 and does not, so one replacement is made and true
        // returned; with capacity 7 not even the first fits.
        EXPECT_STREQ(row.expected, buffer) << row.text << " " << row.capacity;
        free(buffer);
    }
    // On a character array the array's size is the capacity.
    char name[8] = "aXb";
    // With eight bytes, "aXb" with six Ys would need 9 bytes with its terminator and is refused,
    // while five Ys need exactly 8.
    EXPECT_FALSE(wz_replace_substring(name, "X", "YYYYYY", false));
    EXPECT_TRUE(wz_replace_substring(name, "X", "YYYYY", false));
    EXPECT_STREQ("aYYYYYb", name);

    char empty[4] = "";
    EXPECT_FALSE(wz_replace_substring(empty, sizeof empty, "a", "b", false));
    EXPECT_FALSE(wz_replace_substring(nullptr, 4, "a", "b", false));
}

TEST(CString, RemoveSubstrings) {
    char font[] = "Arial,Bold";
    const char* words[] = {"Bold", ","};
    EXPECT_TRUE(wz_remove_substrings(font, words, 2, false));
    EXPECT_STREQ("Arial", font);

    char mixed[] = "TimesNewRomanPS-BOLDMT";
    const char* styles[] = {"", "-bold", "MT"};
    // Ignoring case, "-bold" removes "-BOLD"; the empty word removes nothing and does not stop the
    // others.
    EXPECT_TRUE(wz_remove_substrings(mixed, styles, 3, true));
    EXPECT_STREQ("TimesNewRomanPS", mixed);

    char nothing[] = "Arial";
    EXPECT_FALSE(wz_remove_substrings(nothing, words, 2, false));
    // Nothing to remove, or a null text or word list, returns false.
    EXPECT_FALSE(wz_remove_substrings(nullptr, words, 2, false));
    EXPECT_FALSE(wz_remove_substrings(nothing, nullptr, 2, false));

    // The search goes on one byte after each removal.
    char seam[] = "aXXb";
    EXPECT_TRUE(wz_remove_substring(seam, "X", false));
    // Trace: removing the X at index 1 slides the second X into index 1, and the search resumes at
    // index 2, so that X stays.
    EXPECT_STREQ("aXb", seam);
    char spread[] = "XaXbX";
    EXPECT_TRUE(wz_remove_substring(spread, "X", false));
    EXPECT_STREQ("ab", spread);
}

TEST(CString, RandomNames) {
    const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    char buffer[32] = "IMG_";
    // The six random characters are appended after the existing "IMG_" prefix, all from the
    // 62-character alphabet.
    wz_get_rand_str(buffer, 6);
    ASSERT_EQ(10u, strlen(buffer));
    EXPECT_EQ(0, strncmp(buffer, "IMG_", 4));
    EXPECT_EQ(6u, strspn(buffer + 4, alphabet));

    // Restarted, the names come again, as an unseeded rand() would draw
    // them, and the caller's own rand() sequence is left as it was.
    std::srand(7);
    const int first = std::rand();
    std::srand(7);
    char once[16] = "", again[16] = "";
    wz_restart_rand_str();
    wz_get_rand_str(once, 12);
    wz_get_rand_str(buffer, 6);
    wz_restart_rand_str();
    wz_get_rand_str(again, 12);
    // The names draw from their own state: the caller's rand sequence seeded with 7 still yields
    // its first value after the names were made.
    EXPECT_EQ(first, std::rand());
    EXPECT_STREQ(once, again);
    std::srand(1);
    std::string drawn;
    for (int i = 0; i < 12; ++i) drawn += alphabet[std::rand() % 62];
    // After a restart the names follow the same sequence that rand gives after srand(1), the
    // standard's default seed.
    EXPECT_EQ(drawn, once);

    char generated[8];
    memset(generated, 'x', sizeof generated);
    wz_genRandomString(generated, 8);
    // With room for 8 bytes, 7 characters are written and the last byte holds the terminator.
    EXPECT_EQ(7u, strlen(generated));
    EXPECT_EQ(7u, strspn(generated, alphabet));
}

TEST(Files, WrappersPassPathsThrough) {
    TestTempDir folder("wzconf-test");
    ASSERT_TRUE(folder.ok());
    const std::string file1 = folder.file("file");
    const char* path = file1.c_str();
    FILE* file = wz_fopen_utf8(path, "wb");
    ASSERT_NE(nullptr, file);
    fputs("12345", file);
    fclose(file);
    struct stat status;
    ASSERT_EQ(0, wz_stat_utf8(path, &status));
    EXPECT_EQ(5, status.st_size);
    EXPECT_EQ(0, wz_access_utf8(path, F_OK));
    std::string moved = std::string(path) + "-moved";
    EXPECT_EQ(0, wz_rename_utf8(path, moved.c_str()));
    EXPECT_NE(0, wz_access_utf8(path, F_OK));
    EXPECT_EQ(0, wz_delete_utf8(moved.c_str()));
    // Deleting removed the file, so unlinking the same path afterwards fails.
    EXPECT_NE(0, wz_unlink_utf8(moved.c_str()));
    EXPECT_EQ(nullptr, wz_fopen_utf8("/nonexistent-folder/x", "rb"));
}

} // namespace
