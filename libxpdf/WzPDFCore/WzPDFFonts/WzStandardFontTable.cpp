/*
 * Builds a table of alias rows and Word font families from property-list text, packs it into and
 * out of WzCompactText's form, and answers look-ups by key. fromText first tries WzPlainPlist and
 * falls back to the general Plist reader and fromTable only when that reader refuses the text.
 * readPlain and fromTable fill the same two members from the "Aliases" and "Word fonts"
 * dictionaries by the same rules. toCompact and fromCompact mirror each other: a row count, five
 * strings per row, then family names until the data ends.
 */
#include "WzStandardFontTable.h"

#include <map>
#include <string_view>

#include "WzCompactText.h"
#include "WzPlainPlist.h"

namespace {

using Node = WzPlainPlist::Node;

// Null when the key is absent or its value does not cast to a dictionary.
const Plist::dictionary_type* dictionaryAt(const Plist::dictionary_type& table, const char* key)
{
    auto found = table.find(key);
    return found == table.end() ? nullptr : Plist::obj_cast<Plist::dictionary_type>(&found->second);
}

}  // namespace

bool WzStandardFontTable::Row::operator==(const Row& other) const
{
    return family == other.family && face == other.face && fontClass == other.fontClass &&
           fit == other.fit;
}

bool WzStandardFontTable::operator==(const WzStandardFontTable& other) const
{
    // rows_ is unordered, so its comparison ignores layout, while wordFonts_ must also match in
    // order.
    return rows_ == other.rows_ && wordFonts_ == other.wordFonts_;
}

WzStandardFontTable WzStandardFontTable::fromText(const char* text, size_t length)
{
    WzPlainPlist plain;
    // The plain tree holds views into text, but readPlain copies every string, so the table does
    // not need text to outlive this call.
    if (plain.read(text, length)) {
        WzStandardFontTable table;
        table.readPlain(plain);
        return table;
    }
    Plist::Object root;
    try {
        // Also reached when the plain reader refused a null or empty text; both cases give an
        // empty table without the general reader.
        if (text == nullptr || length == 0)
            return {};
        Plist::PlistReader::readPlist(text, static_cast<long>(length), root);
    } catch (const Plist::Error&) {
        return {};
    }
    const auto* table = Plist::obj_cast<Plist::dictionary_type>(&root);
    // A root that is not a dictionary yields an empty table.
    return table ? fromTable(*table) : WzStandardFontTable();
}

WzStandardFontTable WzStandardFontTable::fromTable(const Plist::dictionary_type& table)
{
    WzStandardFontTable out;
    if (const Plist::dictionary_type* aliases = dictionaryAt(table, "Aliases")) {
        for (const auto& alias : *aliases) {
            const auto* values = Plist::obj_cast<Plist::array_type>(&alias.second);
            if (values == nullptr)
                continue;
            // A missing index or a non-string item gives an empty string, so an array of two
            // strings yields a row with empty fontClass and fit.
            auto item = [values](size_t index) {
                const std::string* text =
                    index < values->size() ? Plist::obj_cast<std::string>(&(*values)[index]) : nullptr;
                return text ? *text : std::string();
            };
            Row row{item(0), item(1), item(2), item(3)};
            // Rows with an empty family are dropped, the same test readPlain applies to items[0].
            if (!row.family.empty())
                out.rows_[alias.first] = std::move(row);
        }
    }
    // Only the keys of "Word fonts" are kept; their values are never read.
    if (const Plist::dictionary_type* words = dictionaryAt(table, "Word fonts"))
        for (const auto& word : *words)
            out.wordFonts_.push_back(word.first);
    return out;
}

bool WzStandardFontTable::toCompact(std::string* packed) const
{
    packed->clear();
    // By key, so that a table packs the same however its map is laid out.
    const std::map<std::string, const Row*> ordered = [this] {
        std::map<std::string, const Row*> rows;
        for (const auto& entry : rows_)
            rows.emplace(entry.first, &entry.second);
        return rows;
    }();
    // The count lets fromCompact tell rows from the trailing family names, which carry no count
    // and run to the end.
    WzCompactText::appendCount(*packed, static_cast<uint32_t>(ordered.size()));
    for (const auto& entry : ordered)
        for (const std::string* text : {&entry.first, &entry.second->family, &entry.second->face,
                                        &entry.second->fontClass, &entry.second->fit})
            if (!WzCompactText::append(*packed, *text))
                return false;
    for (const std::string& family : wordFonts_)
        if (!WzCompactText::append(*packed, family))
            return false;
    return true;
}

WzStandardFontTable WzStandardFontTable::fromCompact(const char* data, size_t length)
{
    WzStandardFontTable table;
    WzCompactText packed(data, length);
    uint32_t rows = 0;
    // Data without a readable count gives an empty table.
    if (!packed.takeCount(&rows))
        return table;
    for (uint32_t i = 0; i < rows; ++i) {
        std::string key;
        Row row;
        for (std::string* text : {&key, &row.family, &row.face, &row.fontClass, &row.fit})
            if (!packed.take(text))
                return WzStandardFontTable();
        // A key repeated in the data keeps its later row.
        table.rows_[std::move(key)] = std::move(row);
    }
    while (!packed.atEnd()) {
        std::string family;
        if (!packed.take(&family))
            return WzStandardFontTable();
        table.wordFonts_.push_back(std::move(family));
    }
    return table;
}

void WzStandardFontTable::readPlain(const WzPlainPlist& text)
{
    const Node& top = text.root();
    // A root other than a dictionary leaves the table empty.
    if (top.kind != WzPlainPlist::Kind::Dict)
        return;
    const std::map<std::string_view, const Node*> parts = text.entries(top);
    auto aliases = parts.find("Aliases");
    if (aliases != parts.end() && aliases->second->kind == WzPlainPlist::Kind::Dict) {
        for (const auto& alias : text.entries(*aliases->second)) {
            if (alias.second->kind != WzPlainPlist::Kind::Array)
                continue;
            std::string items[4];
            size_t index = 0;
            // Only the first four entries are read, and a non-string entry still uses up its slot.
            // An array whose first item is an integer therefore leaves items[0] empty, and the
            // alias is dropped below.
            for (uint32_t at = alias.second->first; at != WzPlainPlist::kNone && index < 4;
                 at = text.node(at).next, ++index)
                if (text.node(at).kind == WzPlainPlist::Kind::String)
                    items[index] = std::string(text.node(at).text);
            if (!items[0].empty())
                rows_[std::string(alias.first)] = {items[0], items[1], items[2], items[3]};
        }
    }
    auto words = parts.find("Word fonts");
    if (words != parts.end() && words->second->kind == WzPlainPlist::Kind::Dict)
        for (const auto& word : text.entries(*words->second))
            wordFonts_.emplace_back(word.first);
}

const WzStandardFontTable::Row* WzStandardFontTable::row(const std::string& squashed) const
{
    // No normalising happens here: the argument must equal a row's key byte for byte.
    auto found = rows_.find(squashed);
    return found == rows_.end() ? nullptr : &found->second;
}
