// The standard table, read once into what its look-ups use: for a font name
// squashed, the Word family standing in for it with that family's face,
// class and fit ("Aliases"), and Word's own families ("Word fonts").  The
// property-list map of the whole table cost a small document more than
// most of its steps.  The program's own table is read from its text by the
// build and handed over packed (WzFontTables).
#ifndef WZ_STANDARD_FONT_TABLE_H
#define WZ_STANDARD_FONT_TABLE_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "PlistReader.h"

class WzPlainPlist;

class WzStandardFontTable {
public:
    // An alias's row: the strings of its array's first four items (empty
    // when missing or not a string).
    struct Row {
        std::string family;
        std::string face;
        std::string fontClass;
        std::string fit;
        bool operator==(const Row& other) const;
    };

    // The table held as a property-list text, as the property-list reader's
    // map of it gives it (a text that reader refuses gives an empty table);
    // a text of the plainest kind is read straight.
    static WzStandardFontTable fromText(const char* text, size_t length);
    // The table of a map: the aliases whose value is an array with a
    // non-empty string first, the later of a key given twice; Word's
    // families in key order.
    static WzStandardFontTable fromTable(const Plist::dictionary_type& table);

    // The table packed (WzCompactText): the count of rows, each row's key
    // and four strings (by key byte by byte), then Word's families.  False
    // when a string is too long to pack.
    bool toCompact(std::string* packed) const;
    // The table of packed data; an empty table when the data does not hold
    // whole rows.
    static WzStandardFontTable fromCompact(const char* data, size_t length);

    // The row of the squashed name; null when the table has none.
    const Row* row(const std::string& squashed) const;
    // Word's families, by key byte by byte.
    const std::vector<std::string>& wordFonts() const { return wordFonts_; }

    bool operator==(const WzStandardFontTable& other) const;

private:
    void readPlain(const WzPlainPlist& text);

    std::unordered_map<std::string, Row> rows_;
    std::vector<std::string> wordFonts_;
};

#endif
