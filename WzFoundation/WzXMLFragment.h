// A short run of markup written through a WzXMLFileWriter in a faster way:
// the bytes are those the writer's own element calls give for the same
// calls, and the writer's state (open elements, depth, namespace scopes, the
// open-start-tag and tag-written-last flags) is as those calls leave it.
//
// Documents write hundreds of thousands of small elements (run properties,
// drawing shapes); the writer's element calls each look the namespace's
// prefix up, record the element on its stacks and open a namespace scope.
// Inside a fragment an element only records where its name is, the
// prefixes are looked up once per namespace, and the markup goes straight
// into the writer's output buffer.
//
// Use: construct on the writer, make the calls, let it go out of scope (or
// call finish()); between construction and finish() write only through the
// fragment, never the writer.  The names and namespace URIs given must stay
// unchanged while their element is open in the fragment (string literals
// and the namespace constants do).  Elements still open at finish() stay open
// in the writer, which can end them; endElement() with none of the
// fragment's own elements open ends the writer's innermost one.
//
// When a start tag would have to declare a namespace bound since the last
// start tag, the layout strings are not one line feed and one tab, or the
// nesting grows deeper than a fragment keeps, every call is passed on to the
// writer's own.
#ifndef WZ_XML_FRAGMENT_H
#define WZ_XML_FRAGMENT_H

#include <cstddef>
#include <cstring>
#include <string>

#include "WzXMLFileWriter.h"

class WzXMLFragment {
public:
    explicit WzXMLFragment(WzXMLFileWriter* writer);
    ~WzXMLFragment() { finish(); }
    WzXMLFragment(const WzXMLFragment&) = delete;
    WzXMLFragment& operator=(const WzXMLFragment&) = delete;

    // As the writer's calls of the same names (a null namespace URI gives an
    // unprefixed name; a null name is ignored; a null value is written
    // empty).  Values and character data are escaped and cleaned as the
    // writer does it.
    inline void startElement(const char* uri, const char* name);
    inline void emptyElement(const char* uri, const char* name);
    void attribute(const char* uri, const char* name, const char* value) {
        attribute(uri, name, value, value ? strlen(value) : 0);
    }
    inline void attribute(const char* uri, const char* name, const char* value, size_t length);
    void attribute(const char* uri, const char* name, const std::string& value) {
        attribute(uri, name, value.data(), value.size());
    }
    void characters(const char* text, size_t length);
    inline void endElement();

    // Hands the state to the writer; afterwards the writer may be used
    // again, and so may the fragment (after the writer's calls are done).
    void finish();

private:
    struct Name {
        const char* name;
        size_t nameLength;
        const char* prefix;
        size_t prefixLength;
        const char* uri;
    };
    // The deepest nesting kept in the fragment itself.
    static constexpr size_t kDepth = 8;
    static constexpr size_t kPrefixes = 4;
    // Room asked beyond a tag's length: the line break and indentation are
    // copied as one block of this size.
    static constexpr size_t kSlack = 16;

    inline Name _name(const char* uri, const char* name);
    Name _lookUp(const char* uri, const char* name);
    // Writes: ">" when `closeOpen`, a line feed and `indent` tabs when
    // `newLine`, `open`, the prefix and ":", the name, then `close`.
    template <size_t OpenSize, size_t CloseSize>
    inline void _tag(bool closeOpen, bool newLine, size_t indent, const char (&open)[OpenSize], const Name& name,
                     const char (&close)[CloseSize]);
    // The same, piece by piece: a tag that does not fit the output buffer's
    // room, or a writer without a file.
    void _tagInPieces(bool closeOpen, bool newLine, size_t indent, const char* open, size_t openLength,
                      const Name& name, const char* close, size_t closeLength);
    // The calls where the fragment does not write itself.
    void _startElementOther(const char* uri, const char* name);
    void _emptyElementOther(const char* uri, const char* name);
    void _attributeOther(const char* uri, const char* name, const char* value, size_t length);
    void _attributeValue(const char* value, size_t length);
    void _endElementOther();
    // Reads the writer's state; decides whether the fragment may write
    // itself.
    void _takeState();
    // Moves the fragment's open elements and flags into the writer.
    void _giveState();
    // From here on every call goes to the writer.
    void _passOn();

    WzXMLFileWriter* _writer;
    bool _direct;
    bool _open;
    bool _last;
    bool _autoEmpty;
    size_t _level;
    size_t _depth;
    Name _stack[kDepth];
    struct Prefix {
        const char* uri;
        const char* prefix;
        size_t length;
    };
    Prefix _prefixes[kPrefixes];
    size_t _prefixCount;
};

inline WzXMLFragment::Name WzXMLFragment::_name(const char* uri, const char* name) {
    if (!uri || !*uri) return {name, strlen(name), nullptr, 0, uri};
    for (size_t i = 0; i < _prefixCount; ++i) {
        if (_prefixes[i].uri == uri) return {name, strlen(name), _prefixes[i].prefix, _prefixes[i].length, uri};
    }
    return _lookUp(uri, name);
}

template <size_t OpenSize, size_t CloseSize>
inline void WzXMLFragment::_tag(bool closeOpen, bool newLine, size_t indent, const char (&open)[OpenSize],
                                const Name& name, const char (&close)[CloseSize]) {
    const size_t openLength = OpenSize - 1, closeLength = CloseSize - 1;
    const size_t total = (closeOpen ? 1 : 0) + (newLine ? 1 + indent : 0) + openLength +
                         (name.prefix ? name.prefixLength + 1 : 0) + name.nameLength + closeLength;
    char* at = indent < kSlack ? _writer->_room(total + kSlack) : nullptr;
    if (!at) {
        _tagInPieces(closeOpen, newLine, indent, open, openLength, name, close, closeLength);
        return;
    }
    static const char kBreak[kSlack + 1] = "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    *at = '>';
    at += closeOpen ? 1 : 0;
    if (newLine) {
        memcpy(at, kBreak, kSlack);
        at += 1 + indent;
    }
    memcpy(at, open, openLength);
    at += openLength;
    if (name.prefix) {
        for (size_t i = 0; i < name.prefixLength; ++i) at[i] = name.prefix[i];
        at += name.prefixLength;
        *at++ = ':';
    }
    memcpy(at, name.name, name.nameLength);
    at += name.nameLength;
    memcpy(at, close, closeLength);
    _writer->_commit(total);
}

inline void WzXMLFragment::startElement(const char* uri, const char* name) {
    if (!_direct || _depth == kDepth || !name) {
        _startElementOther(uri, name);
        return;
    }
    const Name element = _name(uri, name);
    _tag(_open, true, _level + _depth, "<", element, "");
    _stack[_depth++] = element;
    _open = true;
    _last = true;
}

inline void WzXMLFragment::emptyElement(const char* uri, const char* name) {
    if (!_direct || !name) {
        _emptyElementOther(uri, name);
        return;
    }
    _tag(_open, true, _level + _depth, "<", _name(uri, name), "/>");
    _open = false;
    _last = true;
}

inline void WzXMLFragment::attribute(const char* uri, const char* name, const char* value, size_t length) {
    if (!_direct) {
        _attributeOther(uri, name, value, length);
        return;
    }
    if (!_open || !name) return;
    _tag(false, false, 0, " ", _name(uri, name), "=\"");
    _attributeValue(value, length);
}

inline void WzXMLFragment::endElement() {
    if (!_direct || _depth == 0) {
        _endElementOther();
        return;
    }
    const Name& element = _stack[--_depth];
    if (_open && _autoEmpty)
        _tag(false, false, 0, "/>", {"", 0, nullptr, 0, nullptr}, "");
    else
        _tag(_open, !_open && _last, _level + _depth, "</", element, ">");
    _open = false;
    _last = true;
}

#endif
