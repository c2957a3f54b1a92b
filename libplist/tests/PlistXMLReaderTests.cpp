/*
 * Tests the XML property-list reader through PlistReader from buffers, streams and files,
 * comparing dumpPlist output or exact error messages, plus the base64 decoding and encoding
 * helpers. document wraps a body in the XML declaration, DOCTYPE and plist root; file tests write
 * into a temporary folder that each test sets up fresh.
 */
#include "PlistReader.h"
#include "base64/Base64Helper.h"

#include "PlistTestSupport.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace Plist;

namespace {

std::string document(const std::string& body)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

Object read(const std::string& text)
{
  Object result;
  PlistReader::readPlist(text.data(), static_cast<long>(text.size()), result);
  return result;
}

// The message of the Plist::Error that reading raises ("no error" when none).
std::string failureOf(const std::string& text)
{
  try {
    // Only Plist::Error is caught; any other exception escapes and fails the test.
    read(text);
  } catch (const Plist::Error& error) {
    return error.what();
  }
  return "no error";
}

TEST(PlistXMLReader, Values)
{
  struct Case {
    std::string body;
    std::string expected;
  } cases[] = {
    {"<dict>\n\t<key>b</key><integer>1</integer>\n\t<key>a</key><string>x</string>\n"
     "\t<key>b</key><integer>2</integer>\n</dict>",
     "{a=\"x\",b=2}"},
    {"<array><integer>42abc</integer><integer>abc</integer><integer> -7</integer></array>", "[42,0,-7]"},
    {"<array><real>1.5</real><real>-2e3</real><true/><false>ignored</false></array>", "[1.5,-2000,true,false]"},
    {"<data>\nSGVs\nbG8=\n</data>", "<48 65 6c 6c 6f>"},
    {"<data>SGVsbG8</data>", "<48 65 6c>"},
    {"<array><string/><dict/><array/><data/></array>", "[\"\",{},[],<>]"},
    {"<array><string>  a b  </string><string><![CDATA[<x&y>]]></string>"
     "<string>a&amp;b</string><string>ab<b/>cd</string></array>",
     "[\"  a b  \",\"<x&y>\",\"a&b\",\"ab\"]"},
    {"<date>2001-01-01T00:00:00Z</date>", "date:2001-01-01T00:00:00Z"},
    {"<dict><key>fonts</key><array><dict><key>name</key><string>Sans</string></dict></array></dict>",
     "{fonts=[{name=\"Sans\"}]}"},
  };
  // The cases pin that a repeated key keeps its last value; integers take their leading number, so
  // "42abc" is 42, "abc" 0 and " -7" -7; text inside false is ignored; data drops newlines and a
  // cut-off base64 group; string text keeps its spaces, decodes CDATA and entities, and stops at a
  // child element, so "ab<b/>cd" gives "ab".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(dumpPlist(read(document(c.body))), c.expected);
  }
}

TEST(PlistXMLReader, Failures)
{
  // 100000 nested arrays, far beyond the nesting limit of 512, so the depth check must stop the
  // parse.
  std::string deep;
  for (int i = 0; i < 100000; ++i)
    deep += "<array>";
  for (int i = 0; i < 100000; ++i)
    deep += "</array>";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
    {document("<foo/>"), "Plist: XML unknown node type foo"},
    {"<root><string>a</string></root>", "Plist: XML unknown node type "},
    {document("<dict><string>a</string></dict>"), "Plist: XML dictionary key expected but not found"},
    {document("<dict><key>k</key></dict>"), "Plist: XML dictionary value expected for key kbut not found"},
    {document("<dict><key>k</key><key>j</key><string/></dict>"),
     "Plist: XML dictionary value expected for key kbut found another key node"},
    {document("<array><date>1960-01-01T00:00:00Z</date></array>"), "Plist::Date::set() date invalid"},
    {document(deep), "Plist: XML nested too deeply"},
  };
  // A root other than plist names no node type; a dict starting with a non-key, a key without a
  // value, or two keys in a row each has its own exact message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 200));
    EXPECT_EQ(failureOf(c.text), c.message);
  }
  // The description after the prefix is the XML parser's own.
  for (const std::string& broken : {document("<dict>"), std::string("bplist0")}) {
    SCOPED_TRACE(broken);
    // rfind from position 0 only matches at the start, so this checks the prefix; "bplist0" lacks
    // the full binary magic and is parsed as XML.
    EXPECT_EQ(failureOf(broken).rfind("Plist: XML parsed with error ", 0), 0u);
  }
}

TEST(PlistReader, EmptyInputs)
{
  // Starts as 1 so the last check shows none of these failures changes result.
  Object result(1L);
  EXPECT_THROW(PlistReader::readPlist(nullptr, 10, result), Plist::Error);
  try {
    PlistReader::readPlist("x", 0, result);
    ADD_FAILURE() << "no error";
  } catch (const Plist::Error& error) {
    EXPECT_STREQ(error.what(), "Plist: Empty plist data");
  }
  std::istringstream empty("");
  try {
    PlistReader::readPlist(empty, result);
    ADD_FAILURE() << "no error";
  } catch (const Plist::Error& error) {
    EXPECT_STREQ(error.what(), "Can't read zero length data");
  }
  EXPECT_EQ(dumpPlist(result), "1");
}

TEST(PlistReader, ReadsStreams)
{
  std::istringstream stream(document("<array><integer>5</integer></array>"));
  Object result;
  PlistReader::readPlist(stream, result);
  EXPECT_EQ(dumpPlist(result), "[5]");
}

class PlistFileTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The file is created empty at setup; an empty path means the folder could not write it.
    path = folder.write("list.plist", "");
    ASSERT_FALSE(path.empty());
  }
  void write(const std::string& text)
  {
    // Binary mode and truncation, so each write replaces the whole file with the exact bytes.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
  }
  TestTempDir folder{"wz_plist_test"};
  std::string path;
};

TEST_F(PlistFileTest, FileReplacesMapContent)
{
  write(document("<dict><key>a</key><integer>1</integer></dict>"));
  dictionary_type map;
  map["old"] = Object(true);
  // Reading a file into a dictionary replaces its entries: "old" is gone.
  PlistReader::readPlist(path.c_str(), map);
  EXPECT_EQ(dumpPlist(Object(map)), "{a=1}");
}

TEST_F(PlistFileTest, FileFailuresLeaveMapAlone)
{
  dictionary_type map;
  map["old"] = Object(true);
  write(document("<array/>"));
  // A root that is an array, not a dictionary, raises; so does a missing file, and neither touches
  // map.
  EXPECT_THROW(PlistReader::readPlist(path.c_str(), map), Plist::Error);
  try {
    PlistReader::readPlist((path + ".missing").c_str(), map);
    ADD_FAILURE() << "no error";
  } catch (const Plist::Error& error) {
    EXPECT_STREQ(error.what(), "Can't open file.");
  }
  EXPECT_EQ(dumpPlist(Object(map)), "{old=true}");
}

TEST(Base64Helper, Decode)
{
  struct Case {
    const char* text;
    std::string bytes;
  } cases[] = {
    {"SGVsbG8=", "Hello"},
    {"SGVs\r\nbG8=\n", "Hello"},
    {"SGVsbA==", "Hell"},
    {"SGVsbG8", "Hel"},        // a cut-off group gives nothing
    {"SG=", "H"},              // '=' as third character keeps one byte
    {"S=", ""},
    {"SGVs=bG8=", "Hel"},      // the first '=' ends the text
    {"!S-G V*s", "Hel"},       // characters outside the alphabet are skipped
    {"", ""},
    {"////", std::string("\xff\xff\xff", 3)},
  };
  // Decoding skips line breaks and characters outside the alphabet, ends at the first '=', and
  // drops a group cut short, so "SGVsbG8" gives three bytes; null input gives nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<char> decoded = Base64Helper::base64Decode(c.text);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.bytes);
  }
  EXPECT_TRUE(Base64Helper::base64Decode(nullptr).empty());
}

TEST(Base64Helper, EncodeWrapsLinesAndRoundTrips)
{
  std::string line;
  for (int i = 0; i < 18; ++i)
    line += "QUFB";
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
    {"", ""},
    {"H", "SA=="},
    {"He", "SGU="},
    {"Hel", "SGVs"},
    {std::string(54, 'A'), line + "\n"},
    {std::string(55, 'A'), line + "\nQQ=="},
  };
  std::string out = "stale";
  // out starts as stale text to show encoding replaces it; 54 bytes fill one 72-character line
  // ended by a newline, and a 55th byte starts the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    Base64Helper::base64Encode(out, std::vector<char>(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(out, c.text);
  }

  std::vector<char> all;
  for (int i = 0; i < 256; ++i)
    all.push_back(static_cast<char>(i));
  // All 256 byte values must survive encode then decode.
  Base64Helper::base64Encode(out, all);
  EXPECT_EQ(Base64Helper::base64Decode(out.c_str()), all);
}

} // namespace
