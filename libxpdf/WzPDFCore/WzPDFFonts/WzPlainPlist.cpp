/*
 * Parses a narrow subset of XML property-list text with a hand-written cursor, and refuses any
 * text outside that subset. read checks the optional declaration and document type and the plist
 * start tag, then calls value. value recurses through element, closing, textUntilTag and
 * skipBlanks, each of which advances the shared at_ cursor toward end_. Every value becomes a Node
 * appended to nodes_, and containers link their entries by index through first and next, because
 * nodes_ may reallocate while entries are appended. entries turns a dictionary's chain into a map.
 */
#include "WzPlainPlist.h"

#include <cstring>

namespace {

// The XML reader's blanks.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the text holds its quotes in pairs (an attribute or identifier
// with a '>' inside would split one).
bool quotesPaired(std::string_view text)
{
    size_t quotes = 0;
    for (char c : text) {
        // Any single quote refuses the text, so only double-quoted values pass; version="1.0"
        // counts 2 and is accepted, while a third stray quote makes the count odd.
        if (c == '\'')
            return false;
        quotes += c == '"';
    }
    return quotes % 2 == 0;
}

// The kind an element name stands for; false for any other name.
bool kindOf(std::string_view name, WzPlainPlist::Kind* kind)
{
    using Kind = WzPlainPlist::Kind;
    if (name == "dict" || name == "array")
        *kind = name == "dict" ? Kind::Dict : Kind::Array;
    else if (name == "true" || name == "false")
        *kind = name == "true" ? Kind::True : Kind::False;
    else if (name == "string" || name == "real" || name == "integer")
        *kind = name == "string" ? Kind::String : name == "real" ? Kind::Real : Kind::Integer;
    else
        return false;
    return true;
}

}  // namespace

void WzPlainPlist::skipBlanks()
{
    while (at_ < end_ && isBlank(*at_))
        ++at_;
}

// "<name>" or "<name/>" at the position, without attributes.
bool WzPlainPlist::element(std::string_view* name, bool* empty)
{
    // Only lowercase letters form a name, so "</dict>" fails here: the name is empty, the '/' is
    // taken as the empty mark and 'd' is not '>'. at_ is left part-way on failure, but every
    // caller then abandons the whole read.
    if (at_ >= end_ || *at_ != '<')
        return false;
    const char* start = ++at_;
    while (at_ < end_ && *at_ >= 'a' && *at_ <= 'z')
        ++at_;
    *name = std::string_view(start, static_cast<size_t>(at_ - start));
    *empty = at_ < end_ && *at_ == '/';
    if (*empty)
        ++at_;
    if (at_ >= end_ || *at_ != '>' || name->empty())
        return false;
    ++at_;
    return true;
}

bool WzPlainPlist::closing(std::string_view name)
{
    // Needs name.size() + 3 bytes for "</", the name and ">" (8 for "plist"); the length test
    // comes first so the indexing and memcmp stay inside the text.
    if (static_cast<size_t>(end_ - at_) < name.size() + 3 || at_[0] != '<' || at_[1] != '/' ||
        std::memcmp(at_ + 2, name.data(), name.size()) != 0 || at_[name.size() + 2] != '>')
        return false;
    at_ += name.size() + 3;
    return true;
}

// The text up to the next '<': refused when it holds an entity, a carriage
// return or a zero byte (the XML reader's text would end there); empty when made of blanks only (the XML reader keeps no such text).
bool WzPlainPlist::textUntilTag(std::string_view* text)
{
    const char* start = at_;
    bool blanksOnly = true;
    for (; at_ < end_ && *at_ != '<'; ++at_) {
        if (*at_ == '&' || *at_ == '\r' || *at_ == 0)
            return false;
        blanksOnly = blanksOnly && isBlank(*at_);
    }
    *text = blanksOnly ? std::string_view() : std::string_view(start, static_cast<size_t>(at_ - start));
    // Running out of text before any '<' is also a refusal, since an end tag must follow.
    return at_ < end_;
}

bool WzPlainPlist::value(int depth, uint32_t* made)
{
    std::string_view name;
    bool empty = false;
    // Depths 0 through kMaxDepth are accepted, which bounds the recursion.
    if (depth > kMaxDepth || !element(&name, &empty))
        return false;
    Node node;
    if (!kindOf(name, &node.kind))
        return false;
    // A container is appended before its entries, so the root sits at index 0 where root() looks,
    // and a container's index is below its entries'.
    if (node.kind == Kind::Dict || node.kind == Kind::Array) {
        *made = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(node);
        if (empty)
            return true;
        uint32_t last = kNone;
        for (;;) {
            skipBlanks();
            // The end tag must repeat the start tag's name; blanks between entries are skipped
            // first.
            if (closing(name))
                return true;
            std::string_view key;
            if (node.kind == Kind::Dict) {
                std::string_view keyName;
                bool emptyKey = false;
                // Each dictionary value needs a preceding "<key>"; "<key/>" and a key of blanks
                // only both give an empty key.
                if (!element(&keyName, &emptyKey) || keyName != "key")
                    return false;
                if (!emptyKey && !(textUntilTag(&key) && closing("key")))
                    return false;
                skipBlanks();
            }
            uint32_t entry = kNone;
            if (!value(depth + 1, &entry))
                return false;
            // Written through nodes_ by index after the recursive call, which may have reallocated
            // the vector; array entries keep an empty key.
            nodes_[entry].key = key;
            // Entries are chained in document order: the first sets the container's first, each
            // later one the previous entry's next.
            if (last == kNone)
                nodes_[*made].first = entry;
            else
                nodes_[last].next = entry;
            last = entry;
        }
    }
    if (node.kind == Kind::True || node.kind == Kind::False) {
        // Booleans must be self-closed, as in "<true/>"; "<true></true>" is refused.
        if (!empty)
            return false;
    } else if (!empty && !(textUntilTag(&node.text) && closing(name))) {
        return false;
    }
    *made = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(node);
    return true;
}

bool WzPlainPlist::read(const char* text, size_t length)
{
    // Clearing first means a refused text never leaves an earlier tree behind.
    nodes_.clear();
    if (text == nullptr)
        return false;
    at_ = text;
    end_ = text + length;
    // Only a capacity estimate of one node per 32 bytes; pushes past it still grow the vector.
    nodes_.reserve(length / 32 + 1);
    // A missing opening counts as success, so the declaration and document type are optional. When
    // the opening is present, the closing text must follow it. The span between them may hold no
    // '<' or '[' after its first character, which refuses an internal subset in the document type.
    // Its quotes must also pair.
    auto skipPast = [this](const char* opening, const char* closingText) {
        const size_t openingLength = std::strlen(opening);
        if (static_cast<size_t>(end_ - at_) < openingLength ||
            std::memcmp(at_, opening, openingLength) != 0)
            return true;  // not there: nothing to skip
        const char* start = at_;
        const char* found = static_cast<const char*>(
            memmem(at_, static_cast<size_t>(end_ - at_), closingText, std::strlen(closingText)));
        if (found == nullptr)
            return false;
        at_ = found + std::strlen(closingText);
        const std::string_view inside(start, static_cast<size_t>(found - start));
        return inside.find_first_of("<[", 1) == std::string_view::npos && quotesPaired(inside);
    };
    // The declaration (of UTF-8, or of no encoding, which the XML reader
    // takes the same), the document type, then the plist element.
    const char* declaration = at_;
    if (!skipPast("<?xml", "?>"))
        return false;
    // declared is empty when no declaration was present, so the encoding test then passes.
    const std::string_view declared(declaration, static_cast<size_t>(at_ - declaration));
    if (declared.find("encoding") != std::string_view::npos &&
        declared.find("encoding=\"UTF-8\"") == std::string_view::npos)
        return false;
    skipBlanks();
    if (!skipPast("<!DOCTYPE", ">"))
        return false;
    skipBlanks();
    static const char kPlist[] = "<plist";
    const size_t plistLength = sizeof(kPlist) - 1;
    // Using <= guarantees a byte after "<plist" to test for a blank or '>'.
    if (static_cast<size_t>(end_ - at_) <= plistLength || std::memcmp(at_, kPlist, plistLength) != 0 ||
        !(isBlank(at_[plistLength]) || at_[plistLength] == '>'))
        return false;
    const char* attributes = at_ + plistLength;
    const char* close = static_cast<const char*>(std::memchr(attributes, '>', static_cast<size_t>(end_ - attributes)));
    if (close == nullptr)
        return false;
    const std::string_view inside(attributes, static_cast<size_t>(close - attributes));
    // No '<' or '/' may appear among the attributes, which also refuses a self-closed "<plist/>".
    if (inside.find_first_of("</") != std::string_view::npos || !quotesPaired(inside))
        return false;
    at_ = close + 1;
    skipBlanks();
    uint32_t top = kNone;
    if (!value(0, &top))
        return nodes_.clear(), false;
    skipBlanks();
    if (!closing("plist"))
        return nodes_.clear(), false;
    skipBlanks();
    if (at_ != end_)
        return nodes_.clear(), false;
    return true;
}

std::map<std::string_view, const WzPlainPlist::Node*> WzPlainPlist::entries(const Node& dict) const
{
    std::map<std::string_view, const Node*> out;
    // The pointers returned point into nodes_, so they hold only until the next read.
    for (uint32_t at = dict.first; at != kNone; at = nodes_[at].next)
        out[nodes_[at].key] = &nodes_[at];
    return out;
}
