/*
 * Builds TrueType (sfnt) fonts byte by byte in memory and checks what XPDFTrueTypeName::read picks
 * from their 'name' table, what XPDFTrueTypeName::madeForSymbolCodes says from their 'OS/2' table,
 * and how XPDFUTF16::toUTF8 converts UTF-16 units. put16 and put32 write big-endian integers.
 * nameTable lays out a name table from NameRecord values, and sfnt wraps it in a table directory,
 * with optional leading padding for collections. Most tests run a table of cases and tag each
 * failure with the case's description.
 */
#include "XPDFTrueTypeName.h"
#include "XPDFUTF16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One name-table record as the tests describe it. offset and length left at -1 are worked out by
// nameTable, while a set value is written as given, so a record can point past its stored bytes.
struct NameRecord {
    unsigned platform, encoding, language, nameID;
    std::string bytes;
    int offset = -1;  // -1: where the bytes are stored
    int length = -1;  // -1: the size of the bytes
};

// Writes the low 16 bits of v high byte first: 0x1234 gives the bytes 0x12 then 0x34.
void put16(std::string& s, unsigned v)
{
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
    s.push_back(static_cast<char>(v & 0xFF));
}

// High half first, so 0x00010000 becomes 00 01 00 00.
void put32(std::string& s, unsigned long v)
{
    put16(s, (v >> 16) & 0xFFFF);
    put16(s, v & 0xFFFF);
}

// Writes each UTF-16 unit big-endian: u"A" gives "\0A", and a surrogate pair stays two units, four
// bytes.
std::string utf16be(const std::u16string& text)
{
    std::string s;
    for (char16_t u : text) put16(s, u);
    return s;
}

// Writes the header (format 0, the record count, the offset of the string storage), then one
// 12-byte record per entry, then all the strings one after another. Each record's offset counts
// from the start of the storage.
std::string nameTable(const std::vector<NameRecord>& records)
{
    std::string table, storage;
    put16(table, 0);
    put16(table, static_cast<unsigned>(records.size()));
    // The storage begins after the 6-byte header and 12 bytes per record: two records give 6 + 24
    // = 30.
    put16(table, static_cast<unsigned>(6 + 12 * records.size()));
    for (const NameRecord& r : records) {
        put16(table, r.platform);
        put16(table, r.encoding);
        put16(table, r.language);
        put16(table, r.nameID);
        // A record's bytes are always appended to the storage, even when its length or offset is
        // overridden, so later records still land where a plain layout puts them.
        put16(table, r.length >= 0 ? unsigned(r.length) : unsigned(r.bytes.size()));
        put16(table, r.offset >= 0 ? unsigned(r.offset) : unsigned(storage.size()));
        storage += r.bytes;
    }
    return table + storage;
}

// An sfnt with an empty 'head' table first and then, when given, the 'name'
// table; `fontStart` bytes of padding come before the font (collections).
std::string sfnt(const std::vector<NameRecord>* records, size_t fontStart = 0)
{
    // Without records the font has only the empty 'head' table.
    std::string name = records ? nameTable(*records) : std::string();
    unsigned tables = records ? 2 : 1;
    std::string font(fontStart, '\0');
    put32(font, 0x00010000);
    put16(font, tables);
    put16(font, 0);
    put16(font, 0);
    put16(font, 0);
    // Absolute offset of the table data: padding plus the 12-byte offset table plus 16 bytes per
    // directory entry. With a name table and no padding, 0 + 12 + 32 = 44. The empty 'head' and
    // the 'name' table both start there.
    size_t dataStart = font.size() + 16 * tables;
    font += "head";
    put32(font, 0);
    put32(font, dataStart);
    put32(font, 0);
    if (records) {
        font += "name";
        put32(font, 0);
        put32(font, dataStart);
        put32(font, name.size());
    }
    return font + name;
}

// The reader takes unsigned bytes, so the string's data is reinterpreted in place.
XPDFTrueTypeName::Result readName(const std::string& font, std::string* name)
{
    return XPDFTrueTypeName::read(reinterpret_cast<const unsigned char*>(font.data()), font.size(), name);
}

// Every case must give Found; the record each expects shows which platform, encoding, language and
// name ID the reader takes and how it decodes the bytes.
TEST(XPDFTrueTypeName, ChoosesTheRecordTheConverterWants)
{
    const std::string fullW = utf16be(u"Win Full");
    struct Case {
        const char* what;
        std::vector<NameRecord> records;
        std::string expected;
    } cases[] = {
        {"Mac record skipped, Windows full name decoded",
         {{1, 0, 0, 4, "Mac Full"}, {3, 1, 1033, 4, fullW}}, "Win Full"},
        {"family and PostScript names only: the later one",
         {{3, 1, 1033, 1, utf16be(u"Family")}, {3, 1, 1033, 6, utf16be(u"PostScript")}}, "PostScript"},
        {"full name stops the scan",
         {{3, 1, 1033, 1, utf16be(u"Family")}, {3, 1, 1033, 4, fullW}, {3, 1, 1033, 6, utf16be(u"PS")}},
         "Win Full"},
        {"other languages and name IDs ignored",
         {{3, 1, 1033, 2, utf16be(u"Bold")}, {3, 1, 1031, 4, utf16be(u"Deutsch")}, {3, 1, 1033, 1, utf16be(u"Fam")}},
         "Fam"},
        {"surrogate pair gives one four-byte character",
         {{3, 1, 1033, 4, utf16be(u"A\U00020000")}}, "A\xF0\xA0\x80\x80"},
        {"lone high surrogate ends the name", {{3, 1, 1033, 4, utf16be(u"B\xD800\x0041")}}, "B"},
        {"Unicode platform is UTF-16 too", {{0, 3, 1033, 4, utf16be(u"\x00C9t\x00E9")}}, "\xC3\x89t\xC3\xA9"},
        {"legacy Windows code page taken as raw bytes", {{3, 3, 1033, 4, "Raw\xA4Name"}}, "Raw\xA4Name"},
        {"Mac platform in English taken as raw bytes", {{1, 0, 1033, 4, "MacName"}}, "MacName"},
        {"odd UTF-16 length reads the byte after", {{3, 1, 1033, 4, std::string("\0A\0B", 4), -1, 3}}, "AB"},
        {"length 0 is read as 1", {{1, 0, 1033, 4, "Z", -1, 0}}, "Z"},
    };
    for (const Case& c : cases) {
        // Set beforehand so that a case that leaves name untouched fails the comparison.
        std::string name = "unchanged";
        EXPECT_EQ(readName(sfnt(&c.records), &name), XPDFTrueTypeName::Found) << c.what;
        EXPECT_EQ(name, c.expected) << c.what;
    }
}

// A collection header is written over the 16 bytes of padding: the tag, a zero version, a 32-bit
// font count and the first font's 32-bit offset, each with only its low byte set. The font's
// directory offsets already count the padding, so they stay correct.
TEST(XPDFTrueTypeName, ReadsTheFirstFontOfACollection)
{
    std::vector<NameRecord> records = {{3, 1, 1033, 4, utf16be(u"In Collection")}};
    std::string font = sfnt(&records, 16);
    font.replace(0, 4, "ttcf");
    font[11] = 1;   // one font
    font[15] = 16;  // at offset 16
    std::string name;
    ASSERT_EQ(readName(font, &name), XPDFTrueTypeName::Found);
    EXPECT_EQ(name, "In Collection");
}

TEST(XPDFTrueTypeName, FontsWithoutAUsableNameOrWithDamage)
{
    std::string name = "unchanged";
    // A font without a name table, and one whose only record has name ID 2, both give NoName and
    // leave name as it was.
    EXPECT_EQ(readName(sfnt(nullptr), &name), XPDFTrueTypeName::NoName);
    std::vector<NameRecord> noMatch = {{3, 1, 1033, 2, utf16be(u"Regular")}};
    EXPECT_EQ(readName(sfnt(&noMatch), &name), XPDFTrueTypeName::NoName);
    EXPECT_EQ(name, "unchanged");

    std::vector<NameRecord> good = {{3, 1, 1033, 4, utf16be(u"Good")}};
    std::string whole = sfnt(&good);
    // Every cut of the data short of its end is read without overrunning it.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // Each cut drops at least the last byte of "Good", which ends the data, so even a cut that
        // keeps the whole table directory must give Unreadable; cut 0 checks empty data.
        std::string truncated = whole.substr(0, cut);
        EXPECT_EQ(readName(truncated, &name), XPDFTrueTypeName::Unreadable)
            << "cut at " << cut;
    }

    // Each record's string is the last thing in the font, so an offset of 60000, a length of 400,
    // or an odd length 3 over two stored bytes all reach past the end.
    struct Case {
        const char* what;
        std::vector<NameRecord> records;
    } damaged[] = {
        {"UTF-16 string past the end", {{3, 1, 1033, 4, utf16be(u"X"), 60000}}},
        {"raw string past the end", {{1, 0, 1033, 4, "X", 0, 400}}},
        {"odd UTF-16 length whose last unit lies past the end", {{3, 1, 1033, 4, std::string("\0A", 2), -1, 3}}},
    };
    for (const Case& c : damaged) EXPECT_EQ(readName(sfnt(&c.records), &name), XPDFTrueTypeName::Unreadable) << c.what;

    // A damaged record after the full name is never read.
    std::vector<NameRecord> lateDamage = {{3, 1, 1033, 4, utf16be(u"Full")}, {3, 1, 1033, 6, "PS", 60000}};
    // The full name comes first and ends the scan, so the PostScript record at offset 60000 is
    // never reached.
    EXPECT_EQ(readName(sfnt(&lateDamage), &name), XPDFTrueTypeName::Found);
    EXPECT_EQ(name, "Full");

    // Null data with a non-zero size gives Unreadable, not a read.
    EXPECT_EQ(XPDFTrueTypeName::read(nullptr, 100, &name), XPDFTrueTypeName::Unreadable);
}

// A symbol font puts its 8-bit codes at U+F020 to U+F0FF, and its OS/2
// table says so in its first and last character indexes; a legacy font for
// a script (a Hebrew font drawing its letters at Latin codes) is such a
// font. Any other range, a missing or short table and damage say no.
TEST(XPDFTrueTypeName, TellsAProgramMadeForTheSymbolCodePage)
{
    // An sfnt holding one 'OS/2' table of `size` bytes whose first and last
    // character indexes are `first` and `last`.
    const auto os2Font = [](unsigned first, unsigned last, size_t size) {
        // The table is zeros except the first and last character indexes at bytes 64 and 66, which
        // are written only when the table is 68 bytes or longer; 66 bytes leaves them out.
        std::string table(size, '\0');
        if (size >= 68) {
            std::string indexes;
            put16(indexes, first);
            put16(indexes, last);
            table.replace(64, 4, indexes);
        }
        std::string font;
        put32(font, 0x00010000);
        put16(font, 1);
        put16(font, 0);
        put16(font, 0);
        put16(font, 0);
        font += "OS/2";
        put32(font, 0);
        // The table data follows the 12-byte offset table and its single 16-byte directory entry:
        // 12 + 16 = 28.
        put32(font, 28);
        put32(font, static_cast<unsigned long>(size));
        return font + table;
    };
    // Only first at 0xF020 or later with last at 0xF0FF or earlier, and first not after last, says
    // yes; 0xF000 to 0xF2E0 reaches outside that range.
    const struct {
        const char* what;
        std::string font;
        bool symbolCodes;
    } cases[] = {
        {"symbol code page", os2Font(0xF020, 0xF0FF, 96), true},
        {"one symbol code", os2Font(0xF041, 0xF041, 78), true},
        {"Latin text", os2Font(0x20, 0xFB02, 96), false},
        {"Hebrew text", os2Font(0x20, 0x05EA, 96), false},
        {"private-use icons", os2Font(0xF000, 0xF2E0, 96), false},
        {"last before first", os2Font(0xF0FF, 0xF020, 96), false},
        {"table too short for the indexes", os2Font(0xF020, 0xF0FF, 66), false},
        {"no OS/2 table", sfnt(nullptr), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XPDFTrueTypeName::madeForSymbolCodes(reinterpret_cast<const unsigned char*>(c.font.data()),
                                                       c.font.size()),
                  c.symbolCodes)
            << c.what;
    }
    // The table's place past the end of the data is damage, not a symbol font.
    std::string cut = os2Font(0xF020, 0xF0FF, 96).substr(0, 60);
    // The directory points at 28 + 96 = 124 bytes but only 60 remain, so the table's place lies
    // past the end.
    EXPECT_FALSE(XPDFTrueTypeName::madeForSymbolCodes(reinterpret_cast<const unsigned char*>(cut.data()), cut.size()));
    // Null data with a non-zero size gives false.
    EXPECT_FALSE(XPDFTrueTypeName::madeForSymbolCodes(nullptr, 100));
}

// A lone low surrogate, a high surrogate at the end, or one followed by a non-surrogate stops the
// output before it, keeping what came earlier.
TEST(XPDFUTF16, ConvertsUnitsAndStopsAtBrokenSurrogates)
{
    struct Case {
        std::u16string units;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"Az", "Az"},
        {u"\x00E9", "\xC3\xA9"},
        {u"\x20AC", "\xE2\x82\xAC"},
        {u"\xD840\xDC00", "\xF0\xA0\x80\x80"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {u"a\xDC00" "b", "a"},
        {u"a\xD800", "a"},
        {u"\xD800\x0041", ""},
    };
    for (const Case& c : cases) {
        std::vector<unsigned short> units(c.units.begin(), c.units.end());
        // Three bytes per unit is enough, since a surrogate pair takes two units and four bytes.
        // The 0xEE fill shows whether the converter writes a terminating zero at out[n], with n
        // not counting it.
        std::vector<unsigned char> out(units.size() * 3 + 1, 0xEE);
        int n = XPDFUTF16::toUTF8(units.data(), static_cast<int>(units.size()), out.data());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n)), c.utf8);
        EXPECT_EQ(out[static_cast<size_t>(n)], 0) << "terminated";
        // The overload without a buffer must give the same text as a std::string.
        EXPECT_EQ(XPDFUTF16::toUTF8(units.data(), static_cast<int>(units.size())), c.utf8);
    }
}

}  // namespace
