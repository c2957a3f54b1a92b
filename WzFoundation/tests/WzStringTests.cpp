/*
 * Exercises WzString, a reference-counted UTF-8 text whose byte length is kept apart from its zero
 * terminator. The cases cover construction, formatting limits, capacity growth, edits, range
 * deletion, substrings, per-character access, comparison, file reading and writing, and integer
 * formatting. Strings made with new or an Init factory belong to the test and are released by
 * hand. The lowercase and underscore factories also put a reference in the shared WzGarbager pool,
 * which the fixture empties after each test, so pool counts start at zero. Results are read
 * through bytesOf, so zero bytes inside a text stay visible.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "WzGarbager.h"
#include "TestTempDir.h"
#include "WzString.h"

namespace {

class StringTest : public ::testing::Test {
protected:
    // Emptying the pool here releases the autoreleased strings a test made and lets the count()
    // checks in the next test start from zero.
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    // A path in the test's temporary folder, removed afterwards.
    std::string tempPath(const char* name) { return _folder.file(name); }

    // Owns the temporary folder that tempPath and the file tests write into.
    TestTempDir _folder{"wzstring-test"};
};

std::string bytesOf(const WzString* string) {
    // Builds the std::string from byteLength rather than from the zero terminator, so a zero byte
    // inside the text and the exact length both show in comparisons.
    return std::string(string->UTF8String(), (size_t)string->byteLength());
}

TEST_F(StringTest, Construction) {
    WzString* formatted = new WzString("%d-%s", 7, "x");
    EXPECT_EQ("7-x", bytesOf(formatted));
    // length counts characters; here it equals the 3 bytes because all of them are ASCII.
    EXPECT_EQ(3, formatted->length());

    WzString* percent = new WzString("100%%");
    EXPECT_EQ("100%", bytesOf(percent));

    // The count comes first, and only the first 3 bytes of the source are taken.
    WzString* counted = new WzString(3, "abcdef");
    EXPECT_EQ("abc", bytesOf(counted));

    WzString* copied = new WzString(counted);
    EXPECT_EQ("abc", bytesOf(copied));

    // The two strings join in argument order.
    WzString* joined = new WzString(formatted, counted);
    EXPECT_EQ("7-xabc", bytesOf(joined));

    WzString* fromNull = new WzString((const char*)nullptr);
    EXPECT_EQ(0, fromNull->byteLength());
    EXPECT_EQ(0, fromNull->length());
    EXPECT_STREQ("", fromNull->UTF8String());
    // Converting to const char* gives null for a string made from null, while UTF8String still
    // gives an empty text.
    EXPECT_EQ(nullptr, (const char*)*fromNull);

    WzString* fromNullString = new WzString((const WzString*)nullptr);
    EXPECT_EQ(0, fromNullString->byteLength());

    WzString* owned = WzString::InitWithFormat("%s/%s", "a", "b");
    EXPECT_EQ("a/b", bytesOf(owned));
    // Init factories hand back a single reference and add nothing to the pool.
    EXPECT_EQ(1, owned->retainCount());

    // Every string here came from new or an Init factory, so each one needs exactly one release.
    for (WzString* s : {formatted, percent, counted, copied, joined, fromNull, fromNullString, owned})
        s->release();
}

TEST_F(StringTest, AutoreleasedFactories) {
    WzString* empty = _WzString("");
    EXPECT_EQ(0, empty->byteLength());
    EXPECT_EQ(2, empty->retainCount()); // the pool's and the handed-over reference
    EXPECT_EQ("42", bytesOf(_WzString(42)));
    // A double is formatted with six decimals, as printf's %f does.
    EXPECT_EQ("1.500000", bytesOf(_WzString(1.5)));
    WzString local("copy me");
    EXPECT_EQ("copy me", bytesOf(_WzString(local)));
    // Four factory calls make four pool entries; for the stack object a pooled copy is counted,
    // not the stack object itself.
    EXPECT_EQ(4, WzGarbager::SharedGarbager()->count());
}

TEST_F(StringTest, PlainTextFactoriesNeverFormat) {
    const char* text = "100% %s %d %n";
    // InitWithChars and withChars take the text as it is, so the percent signs survive because no
    // format pass runs.
    WzString* owned = WzString::InitWithChars(text);
    EXPECT_EQ(text, bytesOf(owned));
    EXPECT_EQ(1, owned->retainCount());
    EXPECT_EQ(0, WzGarbager::SharedGarbager()->count());
    owned->release();

    WzString* pooled = WzString::withChars(text);
    EXPECT_EQ(text, bytesOf(pooled));
    EXPECT_EQ(2, pooled->retainCount()); // the pool's and the handed-over reference
    EXPECT_EQ(1, WzGarbager::SharedGarbager()->count());

    // A null source gives an empty string from both factories, not a null result.
    WzString* fromNull = WzString::withChars(nullptr);
    EXPECT_EQ(0, fromNull->byteLength());
    EXPECT_STREQ("", fromNull->UTF8String());
    WzString* ownedFromNull = WzString::InitWithChars(nullptr);
    EXPECT_EQ(0, ownedFromNull->byteLength());
    ownedFromNull->release();
}

TEST_F(StringTest, FormattingIsCutAtTheLimit) {
    std::string big(200000, 'z');
    WzString* string = new WzString("%s", big.c_str());
    // Formatting the 200000 'z' bytes keeps only 102398 of them.
    EXPECT_EQ(102398, string->byteLength());
    EXPECT_EQ(WzStringFormatLimit - 1, string->byteLength());
    string->appendFormat("%s", big.c_str());
    // The limit applies to each formatting call on its own, not to the whole string, so a second
    // cut append doubles the length.
    EXPECT_EQ(2 * 102398, string->byteLength());
    // A %c given 0 ends the text.
    string->clearString();
    string->appendFormat("ab%cde", 0);
    EXPECT_EQ("ab", bytesOf(string));
    string->release();
}

TEST_F(StringTest, CharacterCountAndWideCopy) {
    WzString* accented = new WzString("a\xC3\xA9");
    EXPECT_EQ(3, accented->byteLength());
    // The two bytes after 'a' form one character, so length is 2 while byteLength is 3.
    EXPECT_EQ(2, accented->length());
    wchar_t* wide = accented->wString();
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(L'a', wide[0]);
    // wString yields one wide character per decoded character, followed by a zero.
    EXPECT_EQ(0xE9, (int)wide[1]);
    EXPECT_EQ(0, (int)wide[2]);

    WzString* broken = new WzString("\xE4\xB8");
    // An unfinished three-byte sequence still counts as one character, yet wString refuses it and
    // returns null.
    EXPECT_EQ(1, broken->length());
    EXPECT_EQ(nullptr, broken->wString());
    accented->release();
    broken->release();
}

TEST_F(StringTest, CapacityGrowth) {
    struct Row {
        int64_t length;
        int64_t size;
    } rows[] = {{0, 8}, {7, 8}, {8, 16}, {9, 16}, {15, 16}, {16, 32}, {100, 128},
                {1048575, 1048576}, {1048576, 2097152}, {2000000, 2097152}, {3000000, 3145728}};
    // The table expects the smallest power of two above the length, at least 8, up to 1048576.
    // Beyond that it expects the next multiple of 1048576 above the length; for example, 3000000
    // gives 3 × 1048576 = 3145728.
    for (const Row& row : rows)
        EXPECT_EQ(row.size, WzStringCapacityForLength(row.length)) << row.length;

    // Growth in many small appends keeps the text intact.
    WzString* string = new WzString();
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        // i % 11 runs the counts from 0 to 10, so empty appends and the full ten digits both occur
        // while the capacity crosses many growth steps.
        string->appendChars("0123456789", i % 11);
        expected.append("0123456789", (size_t)(i % 11));
    }
    EXPECT_EQ(expected, bytesOf(string));
    string->release();
}

TEST_F(StringTest, AppendingAndInserting) {
    WzString* string = new WzString("abc");
    // An index past the end appends instead of failing.
    string->insertCharsAtIndex("XY", 100);
    EXPECT_EQ("abcXY", bytesOf(string));
    string->insertCharsAtIndex("-", 1);
    EXPECT_EQ("a-bcXY", bytesOf(string));
    string->insertCharsAtIndex("<", -4); // a negative index inserts at the start
    EXPECT_EQ("<a-bcXY", bytesOf(string));
    string->insertCharAtIndex('!', 3);
    EXPECT_EQ("<a-!bcXY", bytesOf(string));
    WzString other("12");
    string->insertStringAtIndex(&other, 0);
    EXPECT_EQ("12<a-!bcXY", bytesOf(string));
    // The third argument limits the insertion to 1 byte of "zz".
    string->insertCharsAtIndex("zz", 2, 1);
    EXPECT_EQ("12z<a-!bcXY", bytesOf(string));

    string->clearString();
    const char withZero[] = {'a', 0, 'b'};
    // An explicit count copies past the zero byte, so byteLength is 3 while the C view stops at
    // "a".
    string->appendChars(withZero, 3);
    EXPECT_EQ(3, string->byteLength());
    EXPECT_STREQ("a", string->UTF8String());
    // A null source with a count, a zero count, and a null source without a count each leave the
    // text unchanged.
    string->appendChars(nullptr, 4);
    string->appendChars("x", 0);
    string->appendChars(nullptr);
    EXPECT_EQ(3, string->byteLength());

    // Appending or inserting the string's own text.
    WzString* self = new WzString("abcdefgh");
    // Appending the string to itself gives two full copies.
    self->appendString(self);
    EXPECT_EQ("abcdefghabcdefgh", bytesOf(self));
    // Inserts 16 bytes read from the string's own buffer at byte 8; the expected result is those
    // 16 original bytes placed there, as if copied before the insert.
    self->insertCharsAtIndex(self->UTF8String(), 8, 16);
    EXPECT_EQ("abcdefghabcdefghabcdefghabcdefgh", bytesOf(self));
    *self = self->UTF8String() + 28;
    // Assigning its own tail from byte 28 of 32 leaves the last four bytes.
    EXPECT_EQ("efgh", bytesOf(self));
    *self = *self;
    // Self-assignment leaves the text unchanged.
    EXPECT_EQ("efgh", bytesOf(self));
    *self += "!";
    *self += other;
    EXPECT_EQ("efgh!12", bytesOf(self));
    // appendFormat returns the C text as it stands after the append.
    EXPECT_STREQ("efgh!12x", self->appendFormat("%c", 'x'));
    string->release();
    self->release();
}

// Texts kept in the string itself and in a buffer of their own behave
// alike: random edits (appending, inserting the string's own text, deleting,
// assigning a piece of itself, clearing, copying) of texts around the size
// the string keeps in itself give what the same edits of a std::string
// give.
TEST_F(StringTest, EditsAcrossTheInlineSizeMatchAPlainModel) {
    // A fixed seed makes every run draw the same edits, so the trial and step in a failure message
    // can be repeated.
    std::srand(44);
    for (int trial = 0; trial < 300; ++trial) {
        WzString* string = new WzString();
        std::string model;
        for (int step = 0; step < 60; ++step) {
            const int64_t length = (int64_t)model.size();
            switch (std::rand() % 7) {
            case 0: {
                // Appends 1 to 9 copies of one random letter.
                const std::string piece(1 + std::rand() % 9, (char)('a' + std::rand() % 26));
                string->appendChars(piece.c_str());
                model += piece;
                break;
            }
            case 1: {  // a piece of its own text, inserted
                const int64_t from = length ? std::rand() % length : 0;
                // count runs from 1 to length - from, so the piece always lies inside the text; on
                // an empty text, from and count are both 0.
                const int64_t count = length ? 1 + std::rand() % (length - from) : 0;
                // at ranges from 0 to length, so the end is also a valid insertion point.
                const int64_t at = std::rand() % (length + 1);
                string->insertCharsAtIndex(string->UTF8String() + from, at, count);
                model.insert((size_t)at, model.substr((size_t)from, (size_t)count));
                break;
            }
            case 2: {
                const int64_t from = std::rand() % (length + 1);
                const int64_t count = std::rand() % 12;
                string->deleteCharactersInRange(WzMakeRange(from, count));
                // std::string::erase throws when from is past the size and clips count to the end.
                // Guarding from < length models WzString ignoring a start at or past the end.
                if (from < length) model.erase((size_t)from, (size_t)count);
                break;
            }
            case 3: {  // its own tail, assigned
                // from may equal length, which assigns an empty tail.
                const int64_t from = std::rand() % (length + 1);
                *string = string->UTF8String() + from;
                model = model.substr((size_t)from);
                break;
            }
            case 4:
                // Clearing only one time in four keeps most texts growing.
                if (std::rand() % 4 == 0) {
                    string->clearString();
                    model.clear();
                }
                break;
            case 5: {  // a copy edited on its own
                // The copy is changed on its own; the assertion after the switch checks that the
                // original still matches the model.
                WzString copy(string);
                copy.appendChar('!');
                EXPECT_EQ(model + "!", bytesOf(&copy));
                break;
            }
            default:
                string->appendString(string);
                model += model;
                // Clearing once the text passes 64 bytes keeps sizes near the inline size instead
                // of doubling without bound.
                if (model.size() > 64) {
                    string->clearString();
                    model.clear();
                }
                break;
            }
            ASSERT_EQ(model, bytesOf(string)) << "trial " << trial << " step " << step;
            // After each edit, the byte at byteLength must be the terminating zero.
            ASSERT_EQ('\0', string->UTF8String()[string->byteLength()]);
        }
        string->release();
    }
}

TEST_F(StringTest, DeletingRangesStaysInsideTheText) {
    struct Row {
        int64_t location;
        int64_t length;
        const char* expected;
    } rows[] = {
        {1, 10, "a"},   // cut at the end of the text
        {1, 2, "adef"},
        {0, 6, ""},
        {2, 0, "abcdef"},
        {2, -3, "abcdef"},
        {-1, 2, "abcdef"},  // outside the text: nothing
        {6, 1, "abcdef"},
        {100, 1, "abcdef"},
        {1, INT64_MAX, "a"},
    };
    for (const Row& row : rows) {
        WzString string("abcdef");
        // Each row starts from a fresh "abcdef"; the INT64_MAX row expects the same clipping as a
        // length of 10.
        string.deleteCharactersInRange(WzMakeRange(row.location, row.length));
        EXPECT_EQ(row.expected, bytesOf(&string)) << row.location << "," << row.length;
    }
}

TEST_F(StringTest, SubstringConstructorStaysInsideTheSource) {
    WzString source("abcdef");
    struct Row {
        int64_t position;
        int64_t count;
        const char* expected;
    } rows[] = {
        {0, 3, "abc"}, {2, 4, "cdef"}, {4, 10, "ef"}, {6, 1, ""},
        {-2, 3, ""},   {1, -1, ""},    {100, 2, ""}, {3, INT64_MAX, "def"},
    };
    for (const Row& row : rows) {
        // The rows expect a count past the end to clip, while a start at or past the end, or any
        // negative position or count, gives an empty string.
        WzString part(&source, row.position, row.count);
        EXPECT_EQ(row.expected, bytesOf(&part)) << row.position << "," << row.count;
    }
    // A null source gives an empty string instead of failing.
    WzString fromNull((const WzString*)nullptr, 0, 3);
    EXPECT_EQ(0, fromNull.byteLength());
}

TEST_F(StringTest, CharsAtIndex) {
    // The characters here take 1, 2, 3 and 1 bytes, so indexes count characters, not bytes.
    WzString text("a\xC3\xA9\xE4\xB8\x80" "b");
    struct Row {
        int64_t index;
        const char* expected; // null: no character
    } rows[] = {{0, "a"}, {1, "\xC3\xA9"}, {2, "\xE4\xB8\x80"}, {3, "b"}, {4, nullptr}, {-1, nullptr}};
    for (const Row& row : rows) {
        // charsAtIndex returns a fresh zero-terminated copy of one character's bytes, released
        // with free; free(nullptr) does nothing for the rows that expect null.
        char* chars = text.charsAtIndex(row.index);
        if (row.expected) {
            ASSERT_NE(nullptr, chars) << row.index;
            EXPECT_STREQ(row.expected, chars);
        } else {
            EXPECT_EQ(nullptr, chars) << row.index;
        }
        free(chars);
    }
    // A sequence cut by the end of the text, and 5- and 6-byte lead bytes.
    WzString truncated("a\xE4\xB8");
    EXPECT_EQ(nullptr, truncated.charsAtIndex(1));
    WzString longForm("\xF8\x80\x80\x80\x80");
    // A lead byte that announces a 5-byte form gives null.
    EXPECT_EQ(nullptr, longForm.charsAtIndex(0));
    WzString empty;
    EXPECT_EQ(nullptr, empty.charsAtIndex(0));
}

TEST_F(StringTest, DerivedByAppending) {
    WzString base("ab");
    // The stringBy methods return a new pooled string and leave base unchanged.
    WzString* more = base.stringByAppendingChars("cd");
    EXPECT_EQ("abcd", bytesOf(more));
    EXPECT_EQ("ab", bytesOf(&base));
    EXPECT_EQ("ab!", bytesOf(base.stringByAppendingChar('!')));
    EXPECT_EQ("abc", bytesOf(base.stringByAppendingChars("cde", 1)));
    EXPECT_EQ("ababcd", bytesOf(base.stringByAppendingString(more)));
    EXPECT_EQ("ab-3", bytesOf(base.stringByAppendingFormat("-%d", 3)));
    // Each of the five derived strings sits in the pool until TearDown empties it.
    EXPECT_EQ(5, WzGarbager::SharedGarbager()->count());

    WzString cd("cd");
    WzString empty;
    EXPECT_EQ("abcd", bytesOf(&static_cast<const WzString&>(base + cd)));
    // An empty operand on either side gives the other operand's text.
    WzString joined = base + empty;
    EXPECT_EQ("ab", bytesOf(&joined));
    joined = empty + cd;
    EXPECT_EQ("cd", bytesOf(&joined));
}

TEST_F(StringTest, Comparisons) {
    WzString txt("txt");
    // isEqualToChars needs equal length as well as equal bytes, so neither a prefix nor a longer
    // text is equal.
    EXPECT_TRUE(txt.isEqualToChars("txt"));
    EXPECT_FALSE(txt.isEqualToChars("txtx"));
    EXPECT_FALSE(txt.isEqualToChars("tx"));
    EXPECT_TRUE(txt == "txt");
    EXPECT_TRUE(txt.isEqualToString("txt"));
    WzString empty;
    EXPECT_TRUE(empty.isEqualToChars(""));
    EXPECT_FALSE(empty.isEqualToChars("a"));

    WzString prefix("tx");
    WzString same("txt");
    EXPECT_FALSE(txt.isEqualToString(&prefix));
    EXPECT_TRUE(txt.isEqualToString(&same));
    EXPECT_TRUE(txt == same);
    // A null other string compares unequal.
    EXPECT_FALSE(txt.isEqualToString((const WzString*)nullptr));

    struct Row {
        const char* a;
        const char* b;
        int sign;      // of compareString
        int exact;     // exact value where it matters, else 0
    } rows[] = {
        {"abc", "abd", -1, -1},
        {"abc", "ab", 1, 1},        // prefix: difference of the byte lengths
        {"ab", "abcd", -1, -2},
        {"abc", "abc", 0, 0},
        {"\xC3", "a", -1, 0},       // bytes compare signed: C3 is below 61
        {"", "a", -1, -1},
    };
    for (const Row& row : rows) {
        WzString a(row.a), b(row.b);
        int result = a.compareString(&b);
        // Only the sign is required in general; exact values are checked where a row gives one,
        // e.g. "ab" against "abcd" yields 2 - 4 = -2.
        EXPECT_EQ(row.sign, (result > 0) - (result < 0)) << row.a << " " << row.b;
        if (row.exact) {
            EXPECT_EQ(row.exact, result) << row.a << " " << row.b;
        }
    }

    WzString abc("abc");
    // compareChars reports a prefix as 1 or -1, not as the byte-length difference that
    // compareString gives.
    EXPECT_EQ(1, abc.compareChars("ab"));
    EXPECT_EQ(-1, abc.compareChars("abcd"));
    EXPECT_EQ(0, abc.compareChars("abc"));
    EXPECT_GT(0, abc.compareChars("abd"));
    EXPECT_EQ(-1, empty.compareChars("a"));
    EXPECT_EQ(0, empty.compareChars(""));
    // Only the first 2 bytes are compared, so the X is never reached.
    EXPECT_EQ(0, abc.compareCharsN("abX", 2));
    EXPECT_GT(0, abc.compareCharsN("abd", 3));

    WzString abd("abd"), ab("ab");
    EXPECT_EQ(0, abc.compareStringN(&abd, 2));
    EXPECT_GT(0, abc.compareStringN(&abd, 3));
    EXPECT_EQ(0, abc.compareStringN(&abd, 0));
    EXPECT_EQ(1, abc.compareStringN(&ab, 3));   // the other ends first
    EXPECT_EQ(0, abc.compareStringN(&ab, 2));
    // Against the empty string the result is 3, the byte-length difference, even though n is 2.
    EXPECT_EQ(3, abc.compareStringN(&empty, 2));
    // A negative n gives the same 1 as comparing against the whole of "ab".
    EXPECT_EQ(1, abc.compareStringN(&ab, -1));
}

TEST_F(StringTest, ReadingAndWritingFiles) {
    std::string path = tempPath("five.txt");
    WzString pathString("%s", path.c_str());
    WzString content("hello");
    // The content comes back byte for byte through InitWithFile with a null mode.
    EXPECT_TRUE(content.writeToFile(&pathString, true, false));
    WzString* read = WzString::InitWithFile(&pathString, nullptr);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("hello", bytesOf(read));
    read->release();

    WzString empty;
    EXPECT_FALSE(empty.writeToFile(&pathString, true, true)); // nothing written...
    EXPECT_EQ(0, access(path.c_str(), F_OK));                  // ...but the file exists
    read = WzString::InitWithFile(&pathString, "rb");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0, read->byteLength());
    read->release();

    // Several read chunks come back whole.
    std::string big(200001, 'b');
    // A single differing byte deep in the file shows whether the read chunks land in the right
    // order.
    big[150000] = 'c';
    WzString bigString((int64_t)big.size(), big.data());
    EXPECT_TRUE(bigString.writeToFile(&pathString, true, false));
    read = WzString::InitWithFile(&pathString, "rb");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(big.size(), (size_t)read->byteLength());
    EXPECT_TRUE(big == bytesOf(read));
    read->release();

    // A folder opens but holds no bytes; its seek size (2^63 - 1 on common
    // file systems) must not be taken as a length.
    WzString folder("%s", _folder.path().c_str());
    read = WzString::InitWithFile(&folder, "r");
    // The check runs only when the folder opened; a null result is also accepted.
    if (read) {
        EXPECT_EQ(0, read->byteLength());
        read->release();
    }

    WzString missing("%s", tempPath("missing.txt").c_str());
    // A missing file gives null rather than an empty string.
    EXPECT_EQ(nullptr, WzString::InitWithFile(&missing, "r"));
    WzString badFolder("/nonexistent-folder/file.txt");
    // Writing into a folder that does not exist makes the write report false.
    EXPECT_FALSE(content.writeToFile(&badFolder, false, false));
}

TEST_F(StringTest, WritingUtf16Files) {
    WzString text("A\xC3\xA9\xF0\x9F\x98\x80");
    struct Row {
        WzStringEncoding encoding;
        bool textMode;
        std::string expected;
    } rows[] = {
        {WzStringEncodingUTF16, true, std::string("A\0\xE9\0\x3D\xD8\0\xDE", 8)},
        {WzStringEncodingUTF16LE, false, std::string("A\0\xE9\0\x3D\xD8\0\xDE", 8)},
        {WzStringEncodingUTF16BE, true, std::string("\0A\0\xE9\xD8\x3D\xDE\0", 8)},
        {4, false, std::string("A\xC3\xA9\xF0\x9F\x98\x80")},
    };
    std::string path = tempPath("utf16.txt");
    WzString pathString("%s", path.c_str());
    for (const Row& row : rows) {
        // Each row overwrites the same file and reads its raw bytes back. Plain UTF16 expects the
        // same bytes as UTF16LE, BE swaps each byte pair, neither adds a byte-order mark, and the
        // last row expects the UTF-8 text unchanged.
        EXPECT_TRUE(text.writeToFileWithEncoding(&pathString, true, row.textMode, row.encoding));
        WzString* read = WzString::InitWithFile(&pathString, "rb");
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(row.expected, bytesOf(read)) << row.encoding;
        read->release();
    }
    WzString empty;
    // An empty text writes nothing and reports false here as well.
    EXPECT_FALSE(empty.writeToFileWithEncoding(&pathString, true, false, WzStringEncodingUTF16LE));
}

TEST(StringFormatInt, DigitsAreRightAligned) {
    struct Row {
        int64_t value;
        bool zeroFill;
        int width;
        int base;
        const char* expected;
    } rows[] = {
        {0, false, 0, 10, "0"},     {123, false, 0, 10, "123"}, {-45, false, 0, 10, "-45"},
        {255, false, 0, 16, "ff"},  {7, true, 4, 10, "0007"},   {-7, true, 4, 10, "-007"},
    };
    // In the zero-filled rows the sign counts toward the width, so -7 at width 4 gets two zeros.
    for (const Row& row : rows) {
        char buffer[16];
        char* first = nullptr;
        int count = 0;
        // _formatInt writes the digits at the end of the buffer and returns their start and count
        // through the two out-parameters.
        WzString::_formatInt(row.value, buffer, sizeof buffer, row.zeroFill, row.width, row.base,
                             &first, &count);
        EXPECT_EQ(row.expected, std::string(first, (size_t)count)) << row.value;
        // The digits must end exactly at the buffer's end.
        EXPECT_EQ(buffer + sizeof buffer, first + count);
    }
}

} // namespace
