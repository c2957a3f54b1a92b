/*
 * Tests WzString operations that derive new strings or values: character and byte substrings,
 * replacement, splitting, case, path components, trimming, number parsing, classification and
 * first words. Inputs come from S, and results are read back with T so that a null result and an
 * empty string can be told apart. TearDown empties the shared garbager after each test, so strings
 * left with it do not outlive the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WzArray.h"
#include "WzCharacterSet.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

class StringDerived : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
    // Formats the text through a %s directive, so any % in the test data stays literal.
    static WzString* S(const char* text) { return _WzString("%s", text); }
    // Copies exactly byteLength bytes and shows a null result as <null>.
    static std::string T(const WzString* s) { return s ? std::string(s->UTF8String(), (size_t)s->byteLength()) : "<null>"; }
};

TEST_F(StringDerived, CharacterSubstrings) {
    // Indexes here count characters: index 2 keeps 'a' plus the whole multi-byte character after
    // it.
    EXPECT_EQ(T(S("a\xC3\xA9 b")->substringToIndex(2)), "a\xC3\xA9");
    EXPECT_EQ(T(S("abc")->substringToIndex(0)), "");
    // -1 to substringToIndex returns the whole text.
    EXPECT_EQ(T(S("abc")->substringToIndex(-1)), "abc");
    // A start at or past the end gives null, not an empty string.
    EXPECT_EQ(T(S("")->substringToIndex(1)), "<null>");
    EXPECT_EQ(T(S("abc")->substringFromIndex(3)), "<null>");
    EXPECT_EQ(T(S("abc")->substringFromIndex(1)), "bc");
    EXPECT_EQ(T(S("abcdef")->substringWithRange(WzMakeRange(1, 2))), "bc");
    // A range running past the end is cut at the end.
    EXPECT_EQ(T(S("abcdef")->substringWithRange(WzMakeRange(4, 100))), "ef");
    // A truncated multi-byte character at the end never reads past the text.
    WzString* cut = new WzString(2, "a\xE4");
    EXPECT_EQ(T(cut->substringFromIndex(1)), "\xE4");
    cut->release();
    // Format directives in data come back unchanged.
    EXPECT_EQ(T(S("%s%d")->substringFromIndex(0)), "%s%d");
}

TEST_F(StringDerived, ByteSubstringsAreClamped) {
    // These ranges count bytes: a start at the end gives null, and length -1 runs to the end.
    EXPECT_EQ(T(S("abc")->subcharWithRange(WzMakeRange(3, 2))), "<null>");
    EXPECT_EQ(T(S("abc")->subcharWithRange(WzMakeRange(1, -1))), "bc");
    EXPECT_EQ(T(S("abc")->subString(1, 100)), "bc");
    EXPECT_EQ(T(S("abc")->subString(5, -1)), "");
    EXPECT_EQ(T(S("abc")->subString(-1, 1)), "");
    EXPECT_EQ(T(S("abc")->subString(1, INT64_MAX)), "");  // past the limit, without overflow
    EXPECT_EQ(T(S("abc")->Mid(1)), "bc");
    EXPECT_EQ(T(S("abc")->Mid(7)), "");
    // Mid clamps a negative start to 0 and a count that is too long to what remains.
    EXPECT_EQ(T(S("abc")->Mid(-3, 2)), "ab");
    EXPECT_EQ(T(S("abc")->Mid(2, 9)), "c");
    EXPECT_EQ(T(S("abc")->Left(2)), "ab");
    EXPECT_EQ(T(S("abc")->Left(9)), "abc");
    // Left(-1) keeps everything but Left(-2) keeps nothing, and Right with more than the length
    // gives empty.
    EXPECT_EQ(T(S("abc")->Left(-1)), "abc");
    EXPECT_EQ(T(S("abc")->Left(-2)), "");
    EXPECT_EQ(T(S("abc")->Right(2)), "bc");
    EXPECT_EQ(T(S("abc")->Right(4)), "");
    // Returns a char buffer rather than a WzString; a start at the end gives null.
    EXPECT_STREQ(S("abcdef")->subbufferWithRange(WzMakeRange(2, 2)), "cd");
    EXPECT_EQ(S("abc")->subbufferWithRange(WzMakeRange(3, 1)), nullptr);
}

TEST_F(StringDerived, Replacement) {
    // One pass replaces each match, so the inserted aa is not scanned again; a null replacement
    // deletes and an empty pattern changes nothing.
    EXPECT_EQ(T(S("banana")->stringByReplacingOccurrencesOfChars("a", "aa")), "baanaanaa");
    EXPECT_EQ(T(S("banana")->stringByReplacingOccurrencesOfChars("a", nullptr)), "bnn");
    EXPECT_EQ(T(S("banana")->stringByReplacingOccurrencesOfChars("", "x")), "banana");
    // The count caps replacements from the left, 0 acting as 1 and -1 replacing all.
    EXPECT_EQ(T(S("x-x-x")->replace("x", "y", 0)), "y-x-x");
    EXPECT_EQ(T(S("x-x-x")->replace("x", "y", 1)), "y-x-x");
    EXPECT_EQ(T(S("x-x-x")->replace("x", "y", 2)), "y-y-x");
    EXPECT_EQ(T(S("x-x-x")->replace("x", "y", -1)), "y-y-y");
    EXPECT_EQ(T(S("x-x-x")->replace("", "y", -1)), "x-x-x");
    // The range counts characters, so index 1 covers the whole multi-byte character; a start at
    // the end leaves the text as it was.
    EXPECT_EQ(T(S("a\xC3\xA9z")->stringByReplacingCharactersInRange(WzMakeRange(1, 1), S("E"))), "aEz");
    EXPECT_EQ(T(S("abc")->stringByReplacingCharactersInRange(WzMakeRange(3, 1), S("E"))), "abc");

    // Nothing is lost past the formatting limit.
    std::string big(150000, 'a');
    big += "tail";
    WzString* large = new WzString((int64_t)big.size(), big.data());
    WzString* replaced = large->replace("a", "b", 1);
    EXPECT_EQ(replaced->byteLength(), (int64_t)big.size());
    EXPECT_EQ(T(replaced->Right(4)), "tail");
    large->release();
}

TEST_F(StringDerived, Splitting) {
    // Empty pieces before, between and after separators are dropped.
    WzArray* pieces = S(",a,,b,")->componentsSeparatedByString(S(","));
    ASSERT_EQ(pieces->count, 2);
    EXPECT_EQ(T((WzString*)pieces->objectAtIndex(0)), "a");
    EXPECT_EQ(T((WzString*)pieces->objectAtIndex(1)), "b");
    WzString* whole = S("abc");
    // An empty separator gives a one-item array holding the receiver itself, the same object.
    pieces = whole->componentsSeparatedByString(S(""));
    ASSERT_EQ(pieces->count, 1);
    EXPECT_EQ(pieces->objectAtIndex(0), whole);
    // Runs of spaces and tabs count as one break, and whitespace at either end yields no piece.
    pieces = S("  one two\tthree ")->componentsSeparatedByCharactersInSet(WzCharacterSet::whitespaceCharacterSet());
    ASSERT_EQ(pieces->count, 3);
    EXPECT_EQ(T((WzString*)pieces->objectAtIndex(2)), "three");
}

TEST_F(StringDerived, Case) {
    WzString* lower = S("Arial-BoldMT")->lowercaseString();
    EXPECT_EQ(T(lower), "arial-boldmt");
    // Lowercasing keeps the byte length, 12 here.
    EXPECT_EQ(lower->byteLength(), 12);
    EXPECT_TRUE(lower->isEqualToString("arial-boldmt"));
    EXPECT_TRUE(S("C:\\IMG.PNG")->lowercaseString()->hasSuffix("png"));
    // Non-ASCII bytes pass through uppercasing unchanged.
    EXPECT_EQ(T(S("\xC3\xA9")->uppercaseString()), "\xC3\xA9");
    EXPECT_EQ(T(S("hello wORLD")->capitalizedString()), "Hello World");
}

TEST_F(StringDerived, Paths) {
    // Both slash kinds split, and results use /; pathExtension without a dot returns the whole
    // text, and otherwise looks past separators to the last dot, so dir.old\name gives old\name.
    struct Case { const char* text; const char* last; const char* deletingLast; const char* extension; const char* deletingExtension; } cases[] = {
        {"a\\b\\c.pdf", "c.pdf", "a/b", "pdf", "a/b/c"},
        {"dir/", "", "dir", "dir/", "dir/"},
        {"file", "file", "", "file", "file"},
        {"/home/x/out.docx", "out.docx", "/home/x", "docx", "/home/x/out"},
        {"/out.docx", "out.docx", "", "docx", "/out"},
        {"a.tar.gz", "a.tar.gz", "", "gz", "a.tar"},
        {"README", "README", "", "README", "README"},
        {"dir.old\\name", "name", "dir.old", "old\\name", "dir"},
    };
    for (const Case& c : cases) {
        WzString* s = S(c.text);
        EXPECT_EQ(T(s->lastPathComponent()), c.last) << c.text;
        EXPECT_EQ(T(s->stringByDeletingLastPathComponent()), c.deletingLast) << c.text;
        EXPECT_EQ(T(s->pathExtension()), c.extension) << c.text;
        EXPECT_EQ(T(s->stringByDeletingPathExtension()), c.deletingExtension) << c.text;
    }
    // Joining uses /, adds none after a trailing one, and an empty base gives the component alone.
    EXPECT_EQ(T(S("C:\\work")->stringByAppendingPathComponent(S("page.xml"))), "C:/work/page.xml");
    EXPECT_EQ(T(S("dir/")->stringByAppendingPathComponent(S("page.xml"))), "dir/page.xml");
    EXPECT_EQ(T(S("")->stringByAppendingPathComponent(S("page.xml"))), "page.xml");
    EXPECT_EQ(T(S("name")->stringByAppendingPathExtension(S("txt"))), "name.txt");
}

TEST_F(StringDerived, TrimAndValues) {
    WzString* s = new WzString(" \r\n ab \n");
    // Trim strips spaces, CR and LF at both ends but leaves tabs.
    s->Trim();
    EXPECT_EQ(T(s), "ab");
    EXPECT_EQ(s->byteLength(), 2);
    s->release();
    s = new WzString("\tab\t ");
    s->Trim();
    EXPECT_EQ(T(s), "\tab\t");
    s->release();

    struct BoolCase { const char* text; bool value; } bools[] = {
        {"0", false}, {"false", false}, {"FALSE", true}, {"00", true}, {"no", true}, {"", false}};
    for (const BoolCase& c : bools) EXPECT_EQ(S(c.text)->boolValue(), c.value) << c.text;
    EXPECT_EQ(S("-42abc")->longLongValue(), -42);
    // A leading plus sign or space gives 0; parsing stops at the first non-digit, as "12px" gives
    // 12.
    EXPECT_EQ(S("+5")->longLongValue(), 0);
    EXPECT_EQ(S(" 7")->longLongValue(), 0);
    EXPECT_EQ(S("99999999999999999999999")->longLongValue() != 0, true);  // wraps, never traps
    EXPECT_EQ(S("12px")->intValue(), 12);
    EXPECT_FLOAT_EQ(S("2.5")->floatValue(), 2.5f);
}

TEST_F(StringDerived, Classification) {
    EXPECT_TRUE(S(" \t\n")->isBlank());
    EXPECT_FALSE(S(" x")->isBlank());
    EXPECT_TRUE(S("0123")->isDigit_ASCII());
    EXPECT_FALSE(S("01a")->isDigit_ASCII());
    EXPECT_TRUE(S("42")->isDigit_UTF8());
    EXPECT_FALSE(S("4\xC3")->isDigit_UTF8());
    // A text of eight ASCII letters and one multi-byte character fails isHaveMoreWidthChar but
    // passes isHaveFullWidthChar.
    EXPECT_FALSE(S("abc")->isHaveMoreWidthChar());
    EXPECT_TRUE(S("\xE4\xB8\xAD\xE6\x96\x87")->isHaveMoreWidthChar());
    EXPECT_FALSE(S("abcdefgh\xE4\xB8\xAD")->isHaveMoreWidthChar());
    EXPECT_TRUE(S("abcdefgh\xE4\xB8\xAD")->isHaveFullWidthChar());
    EXPECT_FALSE(S("abc")->isHaveFullWidthChar());
    // A digit run followed by ) or ( counts, but four digits or a leading space do not.
    EXPECT_TRUE(S("12)")->isStartsWithListNumber());
    EXPECT_TRUE(S("3(")->isStartsWithListNumber());
    EXPECT_FALSE(S("1234)")->isStartsWithListNumber());
    EXPECT_FALSE(S(" 1)")->isStartsWithListNumber());
    EXPECT_TRUE(isUTF8StringStartWithPresetChineseNumber("\xE4\xB8\x89)"));
    EXPECT_TRUE(isUTF8StringStartWithPresetChineseNumber("7)"));
    EXPECT_FALSE(isUTF8StringStartWithPresetChineseNumber("0)"));
}

TEST_F(StringDerived, FirstWord) {
    // The scan stops at a comma, returns a leading bracket alone, stops after one character of a
    // multi-byte run or before one that follows ASCII letters.
    struct Case { const char* text; const char* word; } cases[] = {
        {"Hello, world", "Hello"},
        {"(1) text", "("},
        {"\xE4\xB8\xAD\xE6\x96\x87" "abc", "\xE4\xB8\xAD"},
        {"\xC3\xBC" "ber alles", "\xC3\xBC" "ber"},
        {"abc\xE4\xB8\xAD", "abc"},
        {"\xC2\xAB" "quoted", "\xC2\xAB"},
        {"word\xC2\xBB", "word"},
        {"\xE4", "\xE4"},  // a lead byte cut short by the end
    };
    for (const Case& c : cases) EXPECT_EQ(T(S(c.text)->getFirstWord()), c.word) << c.text;
    // An empty text gives null.
    EXPECT_EQ(S("")->getFirstWord(), nullptr);
    // A first word far longer than any fixed work area comes back whole.
    std::string longWord(5000, 'w');
    // 5000 letters come back whole, 5000 bytes.
    EXPECT_EQ(S(longWord.c_str())->getFirstWord()->byteLength(), 5000);
}

}  // namespace
