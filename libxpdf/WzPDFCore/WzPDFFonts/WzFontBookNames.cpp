/*
 * Builds WzFontBookNames, a list of catalogue faces plus an index from names to faces, from three
 * sources: a property-list text, a parsed Plist map, or the packed form that toCompact writes.
 * fromText tries WzPlainPlist first. If that fails, it reads XML plists with pugixml when every
 * value passes isPlain. Anything else (binary plists, other value kinds, XML pugixml cannot load)
 * goes to Plist::PlistReader and then fromBook. Every path ends in add, which appends a face and
 * records its index under its full, Word and PostScript names in byName_, so facesNamed lists
 * ascending indices. toCompact and fromCompact write and read each face's five strings in one
 * fixed order.
 */
#include "WzFontBookNames.h"

#include <cstring>
#include <map>

#include <pugixml.hpp>

#include "WzCompactText.h"
#include "WzPlainPlist.h"

namespace {

// As the property-list reader takes an element's text: its first child's.
const char* textOf(const pugi::xml_node& node) { return node.first_child().value(); }

bool named(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// Whether the value is one the property-list reader reads without fail and
// that the direct reading takes the same way: dictionaries (keys and values
// in turn, nested no deeper than the reader allows), arrays, strings,
// numbers and booleans.
bool isPlain(const pugi::xml_node& node, int depth)
{
    const char* name = node.name();
    const bool isDict = std::strcmp(name, "dict") == 0;
    if (isDict || std::strcmp(name, "array") == 0) {
        // Containers nest one level per call, starting from 0 at the top. Were the limit 2, a top
        // dict holding a dict would pass, but a third level would not.
        if (depth + 1 > Plist::kMaxNestingDepth)
            return false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (isDict) {
                // A key, then its value.
                pugi::xml_node value = child.next_sibling();
                // Dictionary children must alternate between a key and a value that is not a key.
                // Refusing a trailing key or two keys in a row is what lets entriesOf and fromText
                // take next_sibling as the value without checking it.
                if (!named(child, "key") || !value || named(value, "key"))
                    return false;
                // Moves onto the value, so the loop's next_sibling lands on the following key.
                child = value;
            }
            if (!isPlain(child, depth + 1))
                return false;
        }
        return true;
    }
    // Elements without a name (text) and any other kind, such as date or data, fail here, which
    // sends the text to the Plist reader.
    switch (name[0]) {
    case 's': return std::strcmp(name, "string") == 0;
    case 'r': return std::strcmp(name, "real") == 0;
    case 'i': return std::strcmp(name, "integer") == 0;
    case 't': return std::strcmp(name, "true") == 0;
    case 'f': return std::strcmp(name, "false") == 0;
    default: return false;
    }
}

// The dictionary's entries in order, the later of a key given twice.
std::map<std::string, pugi::xml_node> entriesOf(const pugi::xml_node& dict)
{
    std::map<std::string, pugi::xml_node> entries;
    // Relies on isPlain having proved that keys and values alternate. std::map orders keys byte by
    // byte, and a repeated key is overwritten by its later value.
    for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
        pugi::xml_node value = key.next_sibling();
        entries[textOf(key)] = value;
        key = value;
    }
    return entries;
}

std::string stringOf(const pugi::xml_node& value)
{
    return named(value, "string") ? std::string(textOf(value)) : std::string();
}

const std::string& stringValue(const Plist::dictionary_type& dict, const char* key)
{
    // A static object, so the reference returned for a missing or non-string value stays valid
    // after the call.
    static const std::string empty;
    auto it = dict.find(key);
    const std::string* value = it == dict.end() ? nullptr : Plist::obj_cast<std::string>(&it->second);
    return value ? *value : empty;
}

}  // namespace

bool WzFontBookNames::Face::operator==(const Face& other) const
{
    return family == other.family && fullName == other.fullName && wordName == other.wordName &&
           postScriptName == other.postScriptName && face == other.face;
}

WzFontBookNames WzFontBookNames::fromText(const char* text, size_t length)
{
    WzFontBookNames index;
    WzPlainPlist plain;
    // When WzPlainPlist reads the text, its tree alone is used and the XML and Plist paths are
    // never tried.
    if (plain.read(text, length)) {
        index.addFamilies(plain);
        return index;
    }
    pugi::xml_document document;
    // A binary plist begins with this signature; pugixml is not asked to load it, so it goes to
    // the Plist reader.
    const bool binary = length >= 8 && std::memcmp(text, "bplist00", 8) == 0;
    pugi::xml_node top;
    if (text != nullptr && length > 0 && !binary && document.load_buffer(text, length))
        top = document.child("plist").first_child();
    // A parse failure, a missing plist child, or a value isPlain refuses all fall to the Plist
    // reader. A reader error or a root that is not a dictionary gives an empty index.
    if (!top || !isPlain(top, 0)) {
        // What the property-list reader makes of it.
        Plist::Object root;
        try {
            if (text != nullptr && length > 0)
                Plist::PlistReader::readPlist(text, static_cast<long>(length), root);
        } catch (const Plist::Error&) {
            return index;
        }
        const auto* book = Plist::obj_cast<Plist::dictionary_type>(&root);
        return book ? fromBook(*book) : index;
    }
    if (!named(top, "dict"))
        return index;
    for (const auto& family : entriesOf(top)) {
        if (!named(family.second, "dict"))
            continue;
        for (const auto& face : entriesOf(family.second)) {
            if (!named(face.second, "dict"))
                continue;
            // The names, the later of one given twice.
            Face names{family.first, {}, {}, {}, {}};
            // The face's entries are walked in document order rather than through a map, so a
            // repeated key's later value overwrites the earlier one. Keys other than the four
            // names are ignored.
            for (pugi::xml_node key = face.second.first_child(); key; key = key.next_sibling()) {
                pugi::xml_node value = key.next_sibling();
                const char* text = textOf(key);
                std::string* field = std::strcmp(text, "Full name") == 0         ? &names.fullName
                                     : std::strcmp(text, "Word name") == 0       ? &names.wordName
                                     : std::strcmp(text, "PostScript name") == 0 ? &names.postScriptName
                                     : std::strcmp(text, "face") == 0            ? &names.face
                                                                                 : nullptr;
                if (field != nullptr)
                    *field = stringOf(value);
                key = value;
            }
            index.add(std::move(names));
        }
    }
    return index;
}

WzFontBookNames WzFontBookNames::fromBook(const Plist::dictionary_type& book)
{
    WzFontBookNames index;
    for (const auto& family : book) {
        const auto* faces = Plist::obj_cast<Plist::dictionary_type>(&family.second);
        if (faces == nullptr)
            continue;
        for (const auto& face : *faces) {
            const auto* info = Plist::obj_cast<Plist::dictionary_type>(&face.second);
            if (info == nullptr)
                continue;
            index.add({family.first, stringValue(*info, "Full name"), stringValue(*info, "Word name"),
                       stringValue(*info, "PostScript name"), stringValue(*info, "face")});
        }
    }
    return index;
}

bool WzFontBookNames::toCompact(std::string* packed) const
{
    // Cleared first; on a false return the string holds the faces packed so far.
    packed->clear();
    for (const Face& face : faces_)
        for (const std::string* name :
             {&face.family, &face.fullName, &face.wordName, &face.postScriptName, &face.face})
            if (!WzCompactText::append(*packed, *name))
                return false;
    return true;
}

WzFontBookNames WzFontBookNames::fromCompact(const char* data, size_t length)
{
    WzFontBookNames index;
    WzCompactText packed(data, length);
    // A face cut short anywhere discards every face already read, not only the last one.
    while (!packed.atEnd()) {
        Face face;
        for (std::string* name :
             {&face.family, &face.fullName, &face.wordName, &face.postScriptName, &face.face})
            if (!packed.take(name))
                return WzFontBookNames();
        index.add(std::move(face));
    }
    return index;
}

void WzFontBookNames::addFamilies(const WzPlainPlist& text)
{
    using Node = WzPlainPlist::Node;
    const Node& top = text.root();
    if (top.kind != WzPlainPlist::Kind::Dict)
        return;
    for (const auto& family : text.entries(top)) {
        if (family.second->kind != WzPlainPlist::Kind::Dict)
            continue;
        for (const auto& face : text.entries(*family.second)) {
            if (face.second->kind != WzPlainPlist::Kind::Dict)
                continue;
            Face names{std::string(family.first), {}, {}, {}, {}};
            // Entries form a linked list through first and next, ended by kNone.
            for (uint32_t at = face.second->first; at != WzPlainPlist::kNone; at = text.node(at).next) {
                const Node& entry = text.node(at);
                std::string* field = entry.key == "Full name"         ? &names.fullName
                                     : entry.key == "Word name"       ? &names.wordName
                                     : entry.key == "PostScript name" ? &names.postScriptName
                                     : entry.key == "face"            ? &names.face
                                                                      : nullptr;
                if (field != nullptr)
                    *field = entry.kind == WzPlainPlist::Kind::String ? std::string(entry.text)
                                                                      : std::string();
            }
            add(std::move(names));
        }
    }
}

const std::vector<uint32_t>* WzFontBookNames::facesNamed(const std::string& name) const
{
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : &found->second;
}

void WzFontBookNames::add(Face face)
{
    // The index the face will have once pushed. A name shared by two fields is listed once: a face
    // at index 5 with full and Word name "Arial" adds 5 to "Arial" only once. Empty names are
    // indexed too, under "".
    const uint32_t at = static_cast<uint32_t>(faces_.size());
    for (const std::string* name : {&face.fullName, &face.wordName, &face.postScriptName}) {
        std::vector<uint32_t>& list = byName_[*name];
        if (list.empty() || list.back() != at)
            list.push_back(at);
    }
    faces_.push_back(std::move(face));
}
