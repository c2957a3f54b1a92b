/*
 * Tests WzString searches (substring ranges, character-set ranges, prefixes, suffixes and
 * single-character finds) and the member-list operations of WzCharacterSet. Tables print their
 * inputs when a check fails. The fixture empties the shared garbager after each test; the
 * CharacterSet test, which has no fixture, calls clean at its own end.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "WzCharacterSet.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

class StringSearch : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
    static WzString* S(const char* text) { return _WzString("%s", text); }
};

TEST_F(StringSearch, RangeOfChars) {
    // A miss reports -1 for both fields; an empty needle matches at the start position up to the
    // text length 12, while 13 or a negative start finds nothing, and abab from 1 finds the second
    // ab at 2.
    struct Case { const char* text; const char* find; int64_t start; int64_t location, length; } cases[] = {
        {"arial-boldmt", "bold", 0, 6, 4},
        {"arial-boldmt", "x", 0, -1, -1},
        {"arial-boldmt", "", 3, 3, 0},
        {"arial-boldmt", "", 12, 12, 0},
        {"arial-boldmt", "", 13, -1, -1},
        {"arial-boldmt", "bold", -1, -1, -1},
        {"arial-boldmt", "mt", 10, 10, 2},
        {"arial-boldmt", "mt", 11, -1, -1},
        {"abab", "ab", 1, 2, 2},
    };
    for (const Case& c : cases) {
        _WzRange r = S(c.text)->rangeOfChars(c.find, c.start);
        EXPECT_EQ(r.location, c.location) << c.text << " / " << c.find << " from " << c.start;
        EXPECT_EQ(r.length, c.length) << c.text << " / " << c.find << " from " << c.start;
    }
    EXPECT_EQ(S("abc")->rangeOfChars(nullptr, 0).location, -1);
    EXPECT_EQ(S("abc")->rangeOfString(nullptr, 0).location, -1);
}

TEST_F(StringSearch, RangeOfCharacterFromSet) {
    WzCharacterSet* space = WzCharacterSet::whitespaceAndNewlineCharacterSet();
    // Option 4 searches backwards and 0 forwards; forwards from 1 past the only space in " abc"
    // finds nothing.
    struct Case { const char* text; int options; int64_t start; int64_t location; } cases[] = {
        {"abc ", 4, 0, 3}, {"ab c", 4, 0, 2}, {"abc", 4, 0, -1}, {"a b ", 4, 0, 3},
        {" abc", 0, 0, 0}, {" abc", 0, 1, -1}, {" abc", 0, -1, -1}, {" abc", 0, 4, -1},
        // Backwards: the last match at or after the start; a negative start
        // leaves every index in play.
        {"ab c", 4, -1, 2}, {"ab c", 4, 3, -1}, {" ab", 4, 0, 0}, {"a b", 4, 3, -1},
        // Any other option value searches forwards.
        {"a b ", 5, 0, 1}, {"a b ", 6, 0, 1},
    };
    for (const Case& c : cases) {
        _WzRange r = S(c.text)->rangeOfCharacterFromSet(space, c.options, c.start);
        EXPECT_EQ(r.location, c.location) << "'" << c.text << "' options " << c.options;
        // Length is 1 even when nothing is found.
        EXPECT_EQ(r.length, 1);
    }
    // A set of multi-byte characters finds them, and the index counts characters.
    WzCharacterSet* colons = WzCharacterSet::characterSetWithCharactersInChars(":\xEF\xBC\x9A");
    // The index counts characters, so the multi-byte member after four letters is found at 4.
    EXPECT_EQ(S("Note\xEF\xBC\x9A")->rangeOfCharacterFromSet(colons, 0, 0).location, 4);
    colons->release();
    // Case-insensitive search.
    WzCharacterSet* x = WzCharacterSet::characterSetWithCharactersInChars("X");
    EXPECT_EQ(S("abx")->rangeOfCharacterFromSet(x, 0, 0).location, -1);
    // Option 1 matches regardless of case; with 0 the lowercase x is missed.
    EXPECT_EQ(S("abx")->rangeOfCharacterFromSet(x, 1, 0).location, 2);
    x->release();
    // A set that is empty, or missing, finds nothing.
    WzCharacterSet* empty = WzCharacterSet::controlCharacterSet();
    EXPECT_EQ(S(" ")->rangeOfCharacterFromSet(empty, 0, 0).location, -1);
    EXPECT_EQ(S(" ")->rangeOfCharacterFromSet(nullptr, 0, 0).location, -1);
}

TEST_F(StringSearch, PrefixSuffixContains) {
    // Suffixes compare the final bytes, so a shorter text than the suffix fails.
    EXPECT_TRUE(S("/tmp/\xE5\x9B\xBE\xE7\x89\x87/img_1.png")->hasSuffix("png"));
    EXPECT_FALSE(S("png.tmp")->hasSuffix("png"));
    EXPECT_FALSE(S("ng")->hasSuffix("png"));
    EXPECT_TRUE(S("\xC2\xB7")->containsChars("\xC2\xB7"));
    EXPECT_TRUE(S("abc")->containsChars(""));
    EXPECT_FALSE(S("abc")->containsChars(nullptr));
    EXPECT_TRUE(S("abc")->hasPrefix(""));
    EXPECT_FALSE(S("abc")->hasPrefix((const char*)nullptr));
    EXPECT_TRUE(S("abc")->hasPrefix(S("ab")));
    EXPECT_FALSE(S("ab")->hasPrefix(S("abc")));
    EXPECT_TRUE(S("abc")->containsString(S("bc")));
    EXPECT_TRUE(S("abc")->containsString(S("")));
    EXPECT_FALSE(S("abc")->containsString(nullptr));
    // Find and ReverseFind return byte indexes of the first and last match.
    EXPECT_EQ(S("a/b/c")->Find('/'), 1);
    EXPECT_EQ(S("a/b/c")->ReverseFind('/'), 3);
    EXPECT_EQ(S("a/b/c")->Find('x'), -1);
    EXPECT_EQ(S("a/b/c")->findChar('c'), 4);
    EXPECT_EQ(S("")->findChar('c'), -1);
    EXPECT_EQ(S("abcabc")->findString(S("c"), 3), 5);
    EXPECT_EQ(S("abcabc")->findString(S("c"), 6), -1);
    // findString returns -1 for an empty needle, unlike containsString, which accepts it.
    EXPECT_EQ(S("abcabc")->findString(S(""), 0), -1);
}

TEST(CharacterSet, ListOperations) {
    // Members are stored as bytes: one single-byte character plus a three-byte one give count 4.
    WzCharacterSet* set = WzCharacterSet::characterSetWithCharactersInChars(":\xEF\xBC\x9A");
    EXPECT_EQ(set->count(), 4);
    EXPECT_TRUE(set->isExistSeparatorChar(':'));
    set->release();

    WzCharacterSet abc;
    // addCharactersInChars skips duplicates while appendSeparatorChar does not, returning the new
    // count of 4.
    abc.addCharactersInChars("abca");
    EXPECT_STREQ(abc.characters(), "abc");
    EXPECT_EQ(abc.appendSeparatorChar('a'), 4);
    abc.trimDuplecates();
    EXPECT_STREQ(abc.characters(), "abc");
    abc.appendSeparatorChar('b');
    abc.appendSeparatorChar('b');
    // Every copy of b goes, the original and both appended ones.
    abc.removeSeparatorChar('b');
    EXPECT_STREQ(abc.characters(), "ac");

    WzCharacterSet digits;
    // The two values act as first byte and end past the last: 48 to 58 gives ten digits, and a
    // reversed pair adds nothing.
    digits.addCharactersInRange(WzMakeRange(48, 58));
    EXPECT_STREQ(digits.characters(), "0123456789");
    WzCharacterSet none;
    none.addCharactersInRange(WzMakeRange(58, 48));
    EXPECT_STREQ(none.characters(), "");
    // Ranges far beyond the byte values cost no more than 255 steps.
    WzCharacterSet bytes;
    // Clamped to bytes 1 through 255, so the count is 255 however wide the range.
    bytes.addCharactersInRange(WzMakeRange(-5, INT64_MAX));
    EXPECT_EQ(bytes.count(), 255);
    bytes.removeCharactersInRange(WzMakeRange(INT64_MIN, 'a'));
    EXPECT_EQ(bytes.count(), 255 - 'a' + 1);
    EXPECT_EQ(bytes.characters()[0], 'a');
    bytes.removeCharactersInRange(WzMakeRange(INT64_MAX - 1, INT64_MAX));
    EXPECT_EQ(bytes.count(), 255 - 'a' + 1);

    WzCharacterSet full;
    // After kCapacity appends the set is full, and a further append returns kCapacity and stores
    // nothing.
    for (int i = 0; i < WzCharacterSet::kCapacity; i++) full.appendSeparatorChar('x');
    EXPECT_EQ(full.appendSeparatorChar('y'), WzCharacterSet::kCapacity);
    EXPECT_FALSE(full.isExistSeparatorChar('y'));

    // invertedSet keeps the same members and sets the inverted flag; invert toggles the flag back.
    WzCharacterSet* inverted = abc.invertedSet();
    EXPECT_TRUE(inverted->isInverted());
    EXPECT_STREQ(inverted->characters(), "ac");
    inverted->invert();
    EXPECT_FALSE(inverted->isInverted());
    inverted->release();

    EXPECT_TRUE(WzCharacterSet::whitespaceAndNewlineCharacterSet()->isExistSeparatorChar('\r'));
    EXPECT_FALSE(WzCharacterSet::whitespaceCharacterSet()->isExistSeparatorChar('\n'));
    WzGarbager::SharedGarbager()->clean();
}

}  // namespace
