/*
 * Tests the binary property-list reader by building small binary lists byte by byte, reading them
 * through PlistReader and comparing a dumpPlist rendering or the exact Plist::Error message.
 * Helpers lay out the header, objects, offset table and 32-byte trailer, so each case varies one
 * field of that layout. Failure cases start from a preset result and check it survives every
 * error. The last test checks the range, padding and byte-order helpers directly.
 */
#include "PlistReader.h"
#include "binary/PlistBinaryHelper.h"
#include "binary/PlistBinaryReader.h"

#include "PlistTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

using namespace Plist;

namespace {

std::string bytes(std::initializer_list<int> values)
{
  std::string out;
  for (int value : values)
    out += static_cast<char>(value);
  return out;
}

// Writes the low width bytes of value, most significant first: bigEndian(0x0102, 2) gives bytes 01
// 02.
std::string bigEndian(unsigned long long value, int width)
{
  std::string out;
  for (int i = width - 1; i >= 0; --i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A binary property list of the given objects (object 0 on top), with an
// offset table of offsetSize bytes per entry and the 32-byte trailer.
std::string bplist(const std::vector<std::string>& objects, int referenceSize = 1, int offsetSize = 1)
{
  // The 8-byte header puts the first object at offset 8; with one two-byte object the offset table
  // then starts at 10, the position the replace calls in the tests overwrite.
  std::string out = "bplist00";
  std::vector<size_t> offsets;
  for (const std::string& object : objects) {
    offsets.push_back(out.size());
    out += object;
  }
  size_t tableStart = out.size();
  for (size_t offset : offsets)
    out += bigEndian(offset, offsetSize);
  // Trailer: six zero bytes, the two sizes, the object count, top object 0 and the table start, 32
  // bytes in all, so the table-start field sits 24 bytes into it.
  out += std::string(6, '\0');
  out += static_cast<char>(offsetSize);
  out += static_cast<char>(referenceSize);
  out += bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(tableStart, 8);
  return out;
}

Object read(const std::string& data)
{
  Object result;
  PlistReader::readPlist(data.data(), static_cast<long>(data.size()), result);
  return result;
}

// An array of arrays nested depth levels deep (two-byte references).
std::string nestedArrays(int depth)
{
  std::vector<std::string> objects;
  // Object i is a one-element array referring to i+1, so the last array holds the integer 1 at the
  // given depth; two-byte references reach past 255 objects and four-byte offsets leave room for
  // the larger offsets.
  for (int i = 0; i < depth; ++i)
    objects.push_back(bytes({0xA1}) + bigEndian(i + 1, 2));
  objects.push_back(bytes({0x10, 0x01}));
  return bplist(objects, 2, 4);
}

// Each level holds the next one twice: 2^levels paths to the bottom.
std::string sharedReferences(int levels)
{
  std::vector<std::string> objects;
  // One-byte references limit levels to 254; the reader gives each shared reference its own copy,
  // so 40 levels would expand to 2^40 objects.
  for (int i = 0; i < levels; ++i)
    objects.push_back(bytes({0xA2, i + 1, i + 1}));
  objects.push_back(bytes({0x10, 0x01}));
  return bplist(objects);
}

TEST(PlistBinaryReader, Values)
{
  struct Case {
    const char* name;
    std::string data;
    std::string expected;
  } cases[] = {
    {"dictionary", bplist({bytes({0xD1, 1, 2}), "\x53" "abc", bytes({0x10, 0x10})}), "{abc=16}"},
    {"dictionary sorted, repeated key replaces",
     bplist({bytes({0xD3, 1, 2, 1, 3, 4, 5}), "\x51" "b", "\x51" "a", bytes({0x10, 1}),
             bytes({0x10, 2}), bytes({0x10, 3})}),
     "{a=2,b=3}"},
    {"8-byte integer is signed", bplist({bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}), "-1"},
    {"4-byte integer is unsigned", bplist({bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF})}), "4294967295"},
    {"1- and 2-byte integers are unsigned", bplist({bytes({0xA2, 1, 2}), bytes({0x10, 0xFF}), bytes({0x11, 0xFF, 0xFE})}),
     "[255,65534]"},
    {"16-byte integer keeps its low 64 bits",
     bplist({bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 5})}), "5"},
    {"reals", bplist({bytes({0xA2, 1, 2}), bytes({0x22, 0x3F, 0xC0, 0, 0}), bytes({0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0})}),
     "[1.5,1.5]"},
    {"date", bplist({bytes({0x33, 0, 0, 0, 0, 0, 0, 0, 0})}), "date:2001-01-01T00:00:00Z"},
    {"booleans", bplist({bytes({0xA2, 1, 2}), bytes({0x08}), bytes({0x09})}), "[false,true]"},
    {"data", bplist({bytes({0x43, 1, 2, 0xFF})}), "<01 02 ff>"},
    {"UTF-16", bplist({bytes({0x62, 0x00, 0x48, 0x00, 0x69})}), "\"Hi\""},
    {"UTF-16 beyond the basic plane", bplist({bytes({0x63, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00})}),
     "\"\xC3\xA9\xF0\x9F\x98\x80\""},
    {"UTF-16 unpaired surrogate", bplist({bytes({0x61, 0xD8, 0x00})}), "\"\xEF\xBF\xBD\""},
    {"count after the marker", bplist({bytes({0x5F, 0x10, 0x14}) + std::string(20, 'x')}),
     "\"" + std::string(20, 'x') + "\""},
    {"shared reference gives two copies", bplist({bytes({0xA2, 1, 1}), "\x51" "s"}), "[\"s\",\"s\"]"},
    {"two-byte references and offsets", bplist({bytes({0xA1, 0, 1}), bytes({0xA0})}, 2, 2), "[[]]"},
    {"offset keeps its low 32 bits", bplist({bytes({0x10, 7})}, 1, 8).replace(10, 8, bigEndian(0x100000008ULL, 8)), "7"},
    {"nesting within the limit", nestedArrays(400), ""},
  };
  // A case with an empty expected string only needs to read without error, as the 400-level
  // nesting does while staying under kMaxNestingDepth of 512.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      std::string dump = dumpPlist(read(c.data));
      if (!c.expected.empty()) {
        EXPECT_EQ(dump, c.expected);
      }
    } catch (const Plist::Error& error) {
      ADD_FAILURE() << error.what();
    }
  }
}

TEST(PlistBinaryReader, Failures)
{
  // One object with two-byte offsets; the extra zero goes just before the trailer, so the trailer
  // still fills the last 32 bytes.
  std::string oddTable = bplist({bytes({0x10, 1})}, 1, 2);
  oddTable.insert(oddTable.size() - 32, 1, '\0'); // one byte too many for two-byte entries
  // In the offset cases, byte 10 is the first offset-table entry and byte 11+24 the trailer's
  // table-start field of a one-object, one-byte-offset list; "offset of 2^31" uses four-byte
  // entries, so its trailer moves but byte 10 still starts the table.
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
    {"null", bplist({bytes({0x00})}), "Plist: null byte encountered, unsure how to parse"},
    {"fill", bplist({bytes({0x0F})}), "Plist: fill byte encountered, unsure how to parse"},
    {"unknown", bplist({bytes({0x01})}), "Plist: unknown header \x01"},
    {"UID", bplist({bytes({0x80, 0x01})}), "This type is not supported"},
    {"set", bplist({bytes({0xC0})}), "This type is not supported"},
    {"key not a string", bplist({bytes({0xD1, 1, 1}), bytes({0x10, 1})}),
     "Error parsing dictionary.  Key can't be parsed as a string"},
    {"offset table entry cut short", oddTable, "Out of bounds getRange"},
    {"integer cut short", bplist({bytes({0x13, 0, 0})}), "Out of bounds getRange"},
    {"string longer than the data", bplist({bytes({0x5F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}),
     "Out of bounds getRange"},
    {"UTF-16 longer than the data", bplist({bytes({0x6F, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0})}), "Out of bounds getRange"},
    {"array longer than the data", bplist({bytes({0xAF, 0x12, 0x10, 0, 0, 0})}), "Out of bounds getRange"},
    {"negative count", bplist({bytes({0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}), "Plist: negative object count"},
    {"count not an integer", bplist({bytes({0x4F, 0x51, 0x41})}), "Plist: object count is not an integer"},
    {"real of two bytes", bplist({bytes({0x21, 0x3F, 0xC0})}), "Plist: unsupported real size"},
    {"date not a number", bplist({bytes({0x33, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0})}), "Plist::Date::setTimeFromAppleEpoch() date invalid"},
    {"reference past the objects", bplist({bytes({0xA1, 5})}), "Plist: object reference out of range"},
    {"reference of 2^31", bplist({bytes({0xA1, 0x80, 0, 0, 0})}, 4), "Plist: object reference out of range"},
    {"offset of 2^31", bplist({bytes({0x10, 1})}, 1, 4).replace(10, 4, bigEndian(0x80000000ULL, 4)), "Plist: object offset outside the data"},
    {"offset into the offset table", bplist({bytes({0x10, 1})}).replace(10, 1, "\x0A"), "Plist: object offset outside the data"},
    {"offset table outside the data", bplist({bytes({0x10, 1})}).replace(11 + 24, 8, bigEndian(1000, 8)), "Plist: offset table outside the data"},
    {"offset size 0", bplist({bytes({0x10, 1})}, 1, 0), "Plist: unsupported offset or reference size"},
    {"reference size 0", bplist({bytes({0xA1, 0})}, 0), "Plist: unsupported offset or reference size"},
    {"no objects", bplist({}), "Plist: object reference out of range"},
    {"header alone", "bplist00", "Plist: binary data too short"},
    {"shorter than a trailer", "bplist00" + std::string(20, '\0'), "Plist: binary data too short"},
    {"array holding itself", bplist({bytes({0xA1, 0})}), "Plist: object refers to itself"},
    {"dictionary cycle", bplist({bytes({0xA1, 1}), bytes({0xD1, 2, 0}), "\x51" "k"}), "Plist: object refers to itself"},
    {"shared references expanding", sharedReferences(40), "Plist: binary data hold too many objects"},
    {"nesting too deep", nestedArrays(20000), "Plist: binary objects nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a string so the check after the catch shows each failed read leaves result
    // unchanged.
    Object result(std::string("kept"));
    try {
      PlistReader::readPlist(c.data.data(), static_cast<long>(c.data.size()), result);
      ADD_FAILURE() << "no error";
    } catch (const Plist::Error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_EQ(dumpPlist(result), "\"kept\"");
  }
}

TEST(PlistBinaryReader, ReadFromStream)
{
  // The same bytes as the first Values case, read through an istream instead of a buffer.
  std::istringstream stream(bplist({bytes({0xD1, 1, 2}), "\x53" "abc", bytes({0x10, 0x10})}));
  Object result;
  PlistReader::readPlist(stream, result);
  EXPECT_EQ(dumpPlist(result), "{abc=16}");
}

TEST(PlistBinaryHelper, RangesAndNumbers)
{
  std::vector<unsigned char> data = {1, 2, 3, 4};
  // getRange takes a start index and a count: from index 1, three bytes; a zero count at the very
  // end is allowed.
  EXPECT_EQ(PlistBinaryHelper::getRange(data, 1, 3), (std::vector<unsigned char>{2, 3, 4}));
  EXPECT_TRUE(PlistBinaryHelper::getRange(data, 4, 0).empty());
  // Rejected: a range running past the end (2+3 > 4), a negative start or count, a start past the
  // end, and a count so large that start+count overflows.
  for (auto range : {std::make_pair(2L, 3L), std::make_pair(-1L, 1L), std::make_pair(1L, -1L),
                     std::make_pair(5L, 0L), std::make_pair(1L, 0x7FFFFFFFFFFFFFFFL)}) {
    SCOPED_TRACE(range.first);
    EXPECT_THROW(PlistBinaryHelper::getRange(data, range.first, range.second), Plist::Error);
  }

  // regulateNullBytes cuts trailing zero bytes down to four, pads shorter input with zeros to
  // four, and leaves longer nonzero input alone.
  EXPECT_EQ(PlistBinaryHelper::regulateNullBytes({5, 0, 0, 0, 0, 0}, 4), (std::vector<unsigned char>{5, 0, 0, 0}));
  EXPECT_EQ(PlistBinaryHelper::regulateNullBytes({5, 6}, 4), (std::vector<unsigned char>{5, 6, 0, 0}));
  EXPECT_EQ(PlistBinaryHelper::regulateNullBytes({1, 2, 3, 4, 5}, 4), (std::vector<unsigned char>{1, 2, 3, 4, 5}));

  // The flag selects little-endian; false gives the IEEE 754 bytes of 1.5 most significant first,
  // and each form reads back to the same value.
  std::vector<unsigned char> big = PlistBinaryHelper::doubleToBytes(1.5, false);
  EXPECT_EQ(big, (std::vector<unsigned char>{0x3F, 0xF8, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PlistBinaryHelper::bytesToDouble(big.data(), false), 1.5);
  std::vector<unsigned char> little = PlistBinaryHelper::doubleToBytes(-2.25, true);
  EXPECT_EQ(PlistBinaryHelper::bytesToDouble(little.data(), true), -2.25);
}

} // namespace
