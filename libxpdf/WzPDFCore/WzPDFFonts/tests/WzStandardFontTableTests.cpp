/*
 * Holds WzStandardFontTable to the general property-list reader: a table read straight from the
 * text must equal the one built from the reader's dictionary. This is checked for the built-in
 * resource and for texts with duplicate keys, malformed rows, entities and broken structure. It
 * also checks that toCompact packing reads back equal, and that packed data cut short or claiming
 * more rows than it holds gives an empty table.
 */
#include <gtest/gtest.h>

#include <string>

#include "WzFontBook.h"
#include "WzPlainPlist.h"
#include "WzFontTables.h"
#include "WzStandardFontTable.h"

namespace {

// The table the property-list reader's map of the text gives: the
// reference the straight reading is held to.
WzStandardFontTable readerTable(const std::string& text)
{
    Plist::Object root;
    // A text the reader rejects gives an empty table, and so does a top level that is not a
    // dictionary. fromText must agree with both.
    try {
        Plist::PlistReader::readPlist(text.data(), static_cast<long>(text.size()), root);
    } catch (const Plist::Error&) {
        return {};
    }
    const auto* table = Plist::obj_cast<Plist::dictionary_type>(&root);
    return table ? WzStandardFontTable::fromTable(*table) : WzStandardFontTable();
}

// Wraps a body in a plist root, so each case supplies only the dictionary or array inside.
std::string plist(const std::string& body) { return "<?xml version=\"1.0\"?>\n<plist>" + body + "</plist>"; }

std::string row(const std::string& items) { return "<array>" + items + "</array>"; }

}  // namespace

TEST(StandardFontTable, BuiltInTableReadsAsThePropertyListReaderReadsIt)
{
    WzPlainPlist plain;
    // The resource text must also parse with WzPlainPlist.
    EXPECT_TRUE(plain.read(WzResourceFontBookStandardPlist, WzResourceFontBookStandardPlistLength));
    // The packed table the build made of the text is the text's.
    const WzStandardFontTable& table = WzFontTables::standardTable();
    // The built-in table must equal both the table built from _GetFontBookPlist_Standard's
    // dictionary and the table read straight from the resource text.
    EXPECT_TRUE(table == WzStandardFontTable::fromTable(_GetFontBookPlist_Standard()));
    EXPECT_TRUE(table == WzStandardFontTable::fromText(WzResourceFontBookStandardPlist,
                                                       WzResourceFontBookStandardPlistLength));
    const WzStandardFontTable::Row* albany = table.row("albany");
    ASSERT_NE(albany, nullptr);
    EXPECT_EQ(albany->family, "Arial");
    EXPECT_EQ(albany->fit, "metric");
    // Only a lower bound is checked, so adding Word fonts to the resource does not break the test.
    EXPECT_GT(table.wordFonts().size(), 10u);
}

TEST(StandardFontTable, TextsGiveTheTableOfThePropertyListReader)
{
    // A full row: family Arial, then Bold and sans, with metric read as the fit.
    const std::string full = row("<string>Arial</string><string>Bold</string><string>sans</string><string>metric</string>");
    const struct {
        const char* what;
        std::string text;
        size_t wordFonts;
        bool hasB;
    } cases[] = {
        {"rows and Word fonts out of order and given twice",
         plist("<dict><key>Word fonts</key><dict><key>Zeta</key><string>sans</string><key>Arial</key><true/>"
               "<key>Zeta</key><string>x</string></dict><key>Aliases</key><dict><key>b</key>" + full +
               "<key>a</key>" + full + "<key>b</key>" + row("<string>Later</string>") + "</dict></dict>"),
         2, true},
        {"rows that are no arrays, short, or without a family",
         plist("<dict><key>Aliases</key><dict><key>a</key><string>Arial</string><key>b</key>" +
               row("<string>B</string><integer>3</integer>") + "<key>c</key>" + row("<string></string>") +
               "<key>d</key>" + row("<real>1</real><string>x</string>") + "<key>e</key><array/></dict></dict>"),
         0, true},
        {"aliases that are no dictionary", plist("<dict><key>Aliases</key>" + full + "</dict>"), 0, false},
        {"an entity", plist("<dict><key>Aliases</key><dict><key>b</key>" +
                            row("<string>A&amp;B</string>") + "</dict></dict>"),
         0, true},
        {"broken structure", plist("<dict><key>Aliases</key></dict>"), 0, false},
        {"an array at the top", plist(full), 0, false},
    };
    // For each text this checks agreement with the reader, the number of Word fonts kept, and
    // whether the row "b" survives.
    for (const auto& c : cases) {
        const WzStandardFontTable table = WzStandardFontTable::fromText(c.text.data(), c.text.size());
        EXPECT_TRUE(table == readerTable(c.text)) << c.what;
        EXPECT_EQ(table.wordFonts().size(), c.wordFonts) << c.what;
        EXPECT_EQ(table.row("b") != nullptr, c.hasB) << c.what;
    }
    // In the first case the later "b", which has only a family, replaces the full row given
    // earlier, so its fit is empty. The Word fonts come out as Arial, Zeta although they were
    // given as Zeta, Arial, Zeta.
    const std::string first = cases[0].text;
    const WzStandardFontTable table = WzStandardFontTable::fromText(first.data(), first.size());
    EXPECT_EQ(table.wordFonts(), (std::vector<std::string>{"Arial", "Zeta"}));
    std::string packed;
    // Packing and unpacking must give the same table, including a row with an empty fit.
    ASSERT_TRUE(table.toCompact(&packed));
    EXPECT_TRUE(WzStandardFontTable::fromCompact(packed.data(), packed.size()) == table);
    ASSERT_NE(table.row("b"), nullptr);
    EXPECT_EQ(table.row("b")->family, "Later");
    EXPECT_EQ(table.row("b")->fit, "");
}

// Packed data cut short, or claiming more rows than it holds, gives an empty
// table (a row given in part would be a wrong one).
TEST(StandardFontTable, PackedDataCutShortGivesNoTable)
{
    // One row and one Word font, so each strict prefix of the packed form can be judged.
    const std::string text =
        plist("<dict><key>Aliases</key><dict><key>a</key>" +
              row("<string>Arial</string><string>Bold</string><string>sans</string><string>metric</string>") +
              "</dict><key>Word fonts</key><dict><key>Arial</key><true/></dict></dict>");
    const WzStandardFontTable table = WzStandardFontTable::fromText(text.data(), text.size());
    ASSERT_NE(table.row("a"), nullptr);
    std::string packed;
    ASSERT_TRUE(table.toCompact(&packed));
    const WzStandardFontTable empty;
    // Every strict prefix is read. It may give the row "a" whole only with no Word fonts; anything
    // else must be the empty table.
    for (size_t length = 0; length < packed.size(); ++length) {
        const WzStandardFontTable cut = WzStandardFontTable::fromCompact(packed.data(), length);
        // Only the last family can go whole.
        const bool rowsWhole = cut.row("a") != nullptr;
        EXPECT_TRUE(cut == empty || (rowsWhole && cut.wordFonts().empty())) << length;
    }
    std::string more = packed;
    // Only one row follows, so the whole table must come out empty rather than keep the row "a".
    more[0] = 2;  // two rows, one given
    EXPECT_TRUE(WzStandardFontTable::fromCompact(more.data(), more.size()) == empty);
}
