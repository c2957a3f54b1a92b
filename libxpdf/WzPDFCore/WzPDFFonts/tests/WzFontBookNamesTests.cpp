/*
 * Holds the catalogue name index, WzFontBookNames, to the property-list reader and to scans of the
 * whole catalogue map. It checks that the built-in catalogue's packed names equal those read from
 * its text, and that packing and unpacking keep faces and name look-ups. Name look-ups must match
 * a literal scan, and hand-made texts, well formed or not, must give exactly the reader's faces.
 * The fixture empties the shared garbager after each test, because the look-ups leave autoreleased
 * strings behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "WzFontBook.h"
#include "WzFontBookNames.h"
#include "WzFontTables.h"
#include "WzGarbager.h"
#include "WzPDFFontUtilities.h"
#include "WzPlainPlist.h"

namespace {

// The faces the property-list reader's map of the text gives: the
// reference the direct reading is held to.
std::vector<WzFontBookNames::Face> readerFaces(const std::string& text)
{
    // A text the reader throws on, or whose top is no dictionary, counts as having no faces. Each
    // case below must then give none from the direct reading as well.
    Plist::Object root;
    try {
        Plist::PlistReader::readPlist(text.data(), static_cast<long>(text.size()), root);
    } catch (const Plist::Error&) {
        return {};
    }
    const auto* book = Plist::obj_cast<Plist::dictionary_type>(&root);
    return book ? WzFontBookNames::fromBook(*book).faces() : std::vector<WzFontBookNames::Face>();
}

std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

std::string faceDict(const std::string& entries) { return "<dict>" + entries + "</dict>"; }

// The &amp; makes the full name read "A & Co". The "face" and "ascender" entries are no names, so
// a look-up by "Bold" must find nothing.
const char* const kNamesOfA =
    "<key>Full name</key><string>A &amp; Co</string><key>Word name</key><string>A Word</string>"
    "<key>PostScript name</key><string>A-PS</string><key>face</key><string>Bold</string>"
    "<key>ascender</key><real>900.5</real>";

// The literal look-ups over the whole catalogue map, as they were made: the
// first face of the name decides, in each family for the standard name (its
// full name, or on with the next family when it has none), at all for the
// family.
std::string literalLookUp(const std::string& name, bool standardName)
{
    for (const auto& family : _GetFontBookPlist()) {
        const auto* faces = Plist::obj_cast<Plist::dictionary_type>(&family.second);
        if (faces == nullptr)
            continue;
        for (const auto& face : *faces) {
            const auto* info = Plist::obj_cast<Plist::dictionary_type>(&face.second);
            if (info == nullptr)
                continue;
            auto value = [info](const char* key) {
                auto found = info->find(key);
                const std::string* text =
                    found == info->end() ? nullptr : Plist::obj_cast<std::string>(&found->second);
                return text ? *text : std::string();
            };
            // A face is a hit when any one of its three names equals the name exactly, with case
            // and spacing kept.
            if (value("Full name") != name && value("Word name") != name &&
                value("PostScript name") != name)
                continue;
            if (!standardName)
                return family.first;
            // A hit without a full name leaves this family's remaining faces unread and goes on
            // with the next family.
            if (value("Full name").empty())
                break;
            return value("Full name");
        }
    }
    return "<none>";
}

class FontBookNamesTest : public ::testing::Test {
protected:
    // The look-ups autorelease the strings they make; cleaning here keeps them from piling up
    // across tests.
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

}  // namespace

TEST_F(FontBookNamesTest, BuiltInCatalogueReadsAsThePropertyListReaderReadsIt)
{
    // Straight from its text.
    WzPlainPlist plain;
    // Only checks that the plain reader accepts the built-in text; its result is not compared.
    EXPECT_TRUE(plain.read(WzResourceFontBookPlist, WzResourceFontBookPlistLength));
    // The packed names the build made of the text are the text's.
    const std::vector<WzFontBookNames::Face>& faces = WzFontTables::bookNames().faces();
    // More than 300 faces rules out an empty or cut table, which would make the comparisons below
    // hold trivially.
    ASSERT_GT(faces.size(), 300u);
    EXPECT_EQ(faces, WzFontBookNames::fromBook(_GetFontBookPlist()).faces());
    EXPECT_EQ(faces, WzFontBookNames::fromText(WzResourceFontBookPlist, WzResourceFontBookPlistLength).faces());
}

// Packed and unpacked, an index finds the same faces by every name; packed
// data cut short gives whole faces or none, never a part of one.
TEST_F(FontBookNamesTest, PackedIndexFindsWhatItsTextFinds)
{
    // Family Zed comes before Alpha in the text, and face Z1 has no names at all: three faces in
    // all, one of them nameless.
    const std::string a = faceDict(kNamesOfA);
    const std::string text =
        plist("<dict><key>Zed</key><dict><key>Z2</key>" + a + "<key>Z1</key>" + faceDict("") +
              "</dict><key>Alpha</key><dict><key>A1</key>" + a + "</dict></dict>");
    const WzFontBookNames index = WzFontBookNames::fromText(text.data(), text.size());
    ASSERT_EQ(index.faces().size(), 3u);
    std::string packed;
    ASSERT_TRUE(index.toCompact(&packed));
    const WzFontBookNames unpacked = WzFontBookNames::fromCompact(packed.data(), packed.size());
    EXPECT_EQ(unpacked.faces(), index.faces());
    // Besides the three names of A, this tries the empty name, a style ("Bold") and a family name
    // ("Zed"). The two indexes need not find anything for these, but they must agree.
    for (const char* name : {"A & Co", "A Word", "A-PS", "", "Bold", "Zed"}) {
        const std::vector<uint32_t>* expected = index.facesNamed(name);
        const std::vector<uint32_t>* found = unpacked.facesNamed(name);
        ASSERT_EQ(found == nullptr, expected == nullptr) << name;
        if (found) {
            EXPECT_EQ(*found, *expected) << name;
        }
    }
    // Each length short of the whole gives fewer than three faces, and those faces must be the
    // first ones of the full list.
    for (size_t length = 0; length < packed.size(); ++length) {
        const std::vector<WzFontBookNames::Face> faces =
            WzFontBookNames::fromCompact(packed.data(), length).faces();
        ASSERT_LT(faces.size(), 3u) << length;
        EXPECT_TRUE(std::equal(faces.begin(), faces.end(), index.faces().begin())) << length;
    }
    // An index with no faces still packs, and its packed form unpacks to no faces.
    std::string empty;
    EXPECT_TRUE(WzFontBookNames().toCompact(&empty));
    EXPECT_TRUE(WzFontBookNames::fromCompact(empty.data(), empty.size()).faces().empty());
}

// Every name of the catalogue, and names it does not hold, find what the
// scans of the whole map found.
TEST_F(FontBookNamesTest, LookUpsFindWhatTheScansOfTheMapFound)
{
    // Beyond the catalogue's own names, this adds a missing name, a lower-cased one ("arialmt")
    // and a one-byte one ("x").
    std::set<std::string> names = {"NoSuchFont", "Arial", "arialmt", "Times", "CMR10", "x"};
    for (const WzFontBookNames::Face& face : WzFontTables::bookNames().faces())
        for (const std::string* name : {&face.fullName, &face.wordName, &face.postScriptName})
            if (!name->empty())
                names.insert(*name);
    ASSERT_GT(names.size(), 500u);
    for (const std::string& name : names) {
        WzString* standard =
            WzPDFFontUtilities::FontBook_FindStandardNameByFontName(WzString::withChars(name.c_str()));
        // Names under 2 bytes are expected to find nothing, whatever the map holds.
        const std::string literal = name.size() >= 2 ? literalLookUp(name, true) : "<none>";
        EXPECT_EQ(standard ? std::string(standard->UTF8String()) : "<none>", literal) << name;
        if (standard)
            standard->release();
        // The family look-up is checked against the scan's first matching family, independently of
        // the standard name.
        std::string family;
        const bool found = WzPDFFontUtilities::FontBook_FindFamilyByFontName(
            WzString::withChars(name.c_str()), &family, nullptr, nullptr);
        EXPECT_EQ(found ? family : "<none>", name.size() >= 2 ? literalLookUp(name, false) : "<none>")
            << name;
    }
}

// Texts the direct reading takes apart, or hands to the property-list
// reader, give the faces that reader's map gives.
TEST_F(FontBookNamesTest, TextsGiveTheFacesOfThePropertyListReader)
{
    const std::string a = faceDict(kNamesOfA);
    std::string deep;
    // The 100 nested arrays sit under family G, which is no dictionary. Reading must get past them
    // and still give F's one face.
    for (int i = 0; i < 100; ++i)
        deep = "<array>" + deep + "</array>";
    // Each case names what it tries and how many faces the reader's map gives for it. Any of
    // several malformed texts rejects the whole text, giving 0, rather than skipping just the bad
    // entry.
    const struct {
        const char* what;
        std::string text;
        size_t faces;
    } cases[] = {
        {"families and faces out of order",
         plist("<dict><key>Zed</key><dict><key>Z2</key>" + a + "<key>Z1</key>" + a +
               "</dict><key>Alpha</key><dict><key>A1</key>" + a + "</dict></dict>"),
         3},
        {"a family given twice: the later",
         plist("<dict><key>F</key><dict><key>One</key>" + a + "</dict><key>F</key><dict><key>Two</key>" +
               a + "<key>Three</key>" + a + "</dict></dict>"),
         2},
        {"a family given twice, the later no dictionary",
         plist("<dict><key>F</key><dict><key>One</key>" + a + "</dict><key>F</key><string>x</string></dict>"),
         0},
        {"faces and names that are not dictionaries or strings",
         plist("<dict><key>F</key><dict><key>One</key><array><string>x</string></array><key>Two</key>" +
               faceDict("<key>Full name</key><integer>7</integer><key>Word name</key><true/>") +
               "</dict><key>G</key><real>1</real></dict>"),
         1},
        {"a name given twice in a face", plist("<dict><key>F</key><dict><key>One</key>" +
                                               faceDict(std::string(kNamesOfA) +
                                                        "<key>Full name</key><string>Later</string>") +
                                               "</dict></dict>"),
         1},
        {"empty names", plist("<dict><key>F</key><dict><key>One</key><dict/></dict></dict>"), 1},
        {"data, which only the reader takes",
         plist("<dict><key>F</key><dict><key>One</key>" +
               faceDict(std::string(kNamesOfA) + "<key>blob</key><data>AAEC</data>") + "</dict></dict>"),
         1},
        {"a dictionary without a value for its key",
         plist("<dict><key>F</key><dict><key>One</key>" + a + "<key>Two</key></dict></dict>"), 0},
        {"two keys in a row", plist("<dict><key>F</key><key>G</key>" + a + "</dict>"), 0},
        {"an unknown element", plist("<dict><key>F</key><dict><key>One</key><face/></dict></dict>"), 0},
        {"an array at the top", plist("<array>" + a + "</array>"), 0},
        {"no plist element", "<dict><key>F</key><dict><key>One</key>" + a + "</dict></dict>", 0},
        {"broken XML", plist("<dict><key>F</key><dict>"), 0},
        {"blank and empty texts",
         plist("<dict><key>F</key><dict><key>One</key><dict><key>Full name</key><string>  \n</string>"
               "<key>Word name</key><string/><key>PostScript name</key><string> P S </string></dict>"
               "<key/><dict><key>face</key><string>x</string></dict></dict></dict>"),
         2},
        {"an entity", plist("<dict><key>F&#65;</key><dict><key>One</key>" + a + "</dict></dict>"), 1},
        {"a carriage return", plist("<dict><key>F</key><dict><key>One</key>" +
                                    faceDict("<key>Full name</key><string>a\r\nb</string>") +
                                    "</dict></dict>"),
         1},
        {"a zero byte in a text", plist("<dict><key>F</key><dict><key>One</key>" +
                                        faceDict(std::string("<key>Full name</key><string>a\0b</string>", 40)) +
                                        "</dict></dict>"),
         0},  // the XML reader takes the zero for the end of the text
        {"a Latin-1 text", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><dict><key>F\xe9</key><dict>"
                           "<key>One</key>" + a + "</dict></dict></plist>",
         1},
        {"a comment", plist("<dict><!-- c --><key>F</key><dict><key>One</key>" + a + "</dict></dict>"), 1},
        {"an attribute", plist("<dict><key>F</key><dict id=\"1\"><key>One</key>" + a + "</dict></dict>"), 1},
        {"text between entries", plist("<dict><key>F</key>x<dict><key>One</key>" + a + "</dict></dict>"), 0},
        {"a boolean with content", plist("<dict><key>F</key><dict><key>One</key><true></true></dict></dict>"), 0},
        {"deep nesting", plist("<dict><key>F</key><dict><key>One</key>" + a + "</dict><key>G</key>" + deep +
                               "</dict>"),
         1},
        {"something after the plist", plist("<dict/>") + "<x/>", 0},
        {"nothing", "", 0},
    };
    // The count is compared as well as the faces, so that the direct reading and the reader cannot
    // agree on a wrong count.
    for (const auto& c : cases) {
        const std::vector<WzFontBookNames::Face> faces =
            WzFontBookNames::fromText(c.text.data(), c.text.size()).faces();
        EXPECT_EQ(faces.size(), c.faces) << c.what;
        EXPECT_EQ(faces, readerFaces(c.text)) << c.what;
    }
    const std::string ordered = cases[0].text;
    const WzFontBookNames index = WzFontBookNames::fromText(ordered.data(), ordered.size());
    ASSERT_EQ(index.faces().size(), 3u);
    // Faces come out ordered by family, so Alpha, written last, comes first.
    EXPECT_EQ(index.faces()[0].family, "Alpha");
    EXPECT_EQ(index.faces()[1].fullName, "A & Co");
    const std::vector<uint32_t>* named = index.facesNamed("A-PS");
    ASSERT_NE(named, nullptr);
    // A-PS is the PostScript name of all three faces, so the look-up gives every face's position
    // in faces(), in order.
    EXPECT_EQ(*named, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(index.facesNamed("Bold"), nullptr);  // a face's style is no name
}
