// Streaming XML writer: every XML part of the output package is written
// through it, straight into a file as the calls arrive, without a document
// tree.  It keeps only what it needs to finish what it began: the open
// elements with their namespaces, the namespace bindings with their
// declaration state, the nesting depth, and two flags deciding where a start
// tag is closed and where a line break goes.
//
// Layout of the output: every start tag and empty-element tag begins on a new
// line indented by one tab per open element (the first one of the file
// included); an end tag after a child element stands on its own line at its
// element's depth; character data and the end tag that follows it share a
// line; no line feed follows the last end tag.
//
// Character data, attribute values and declared URIs are escaped (the four
// markup characters " & < > as entities, the apostrophe kept) and cleaned so
// that the output is always well-formed XML: invalid UTF-8 becomes U+FFFD,
// and control characters other than tab, line feed and carriage return,
// U+FFFE, U+FFFF and encoded surrogates are dropped (a surrogate pair encoded
// as two three-byte sequences becomes the character it stands for).  Names
// and raw writes are written as given.
//
// File handling, raw writes and the write-error flag come from WzFileWriter.
// A file that cannot be opened (or was closed) makes every output a no-op
// while the state still changes, so start and end calls stay balanced.
#ifndef WZ_XML_FILE_WRITER_H
#define WZ_XML_FILE_WRITER_H

#include <cstddef>
#include <string>
#include <vector>

#include "WzFileWriter.h"

class WzArray;
class WzDictionary;

class WzXMLFileWriter : public WzFileWriter {
public:
    // Initial state without a file.
    WzXMLFileWriter();
    // Retains `path`, opens it for writing (truncating) and, when it opened
    // and `writeBOM` is set, writes the UTF-8 signature EF BB BF.
    WzXMLFileWriter(WzString* path, bool writeBOM);
    ~WzXMLFileWriter() override;

    // A writer with a copy of the path, the level, flags, stacks, bindings
    // and dictionaries, but no file: only one writer owns a stream, so the
    // copy's output operations write nothing.
    WzObject* copy() override;
    WzXMLFileWriter* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // Resets every field to the initial state (closing an open file).
    void init();
    void initWithPath(WzString* path, bool writeBOM);

    // The XML declaration, appended at the end of the file:
    // <?xml version="V" encoding="E" standalone="S" ?> (version "1.0" when
    // null; encoding and standalone only when given).
    void writeStartDocumentWithEncodingAndVersion(const char* encoding, const char* version,
                                                  const char* standalone);
    void writeStartDocumentWithEncodingAndVersion(const char* encoding, const char* version);
    void writeStartDocument();
    // Writes version "1.0" whatever it is given.
    void writeStartDocumentWithVersion(const char* version);
    // Ends every open element as writeEndElement() does, then closes the
    // file; the result is closeFile()'s.
    bool writeEndDocument();

    // Namespaces.  A binding made with setPrefix is declared on the next
    // start tag.  A null, unbound or empty URI gives unprefixed names.
    void setPrefix(const char* prefix, const char* uri);
    void setDefaultNamespace(const char* uri);
    // As setPrefix / setDefaultNamespace, but only while a start tag is open.
    void writeNamespace(const char* prefix, const char* uri);
    void writeDefaultNamespace(const char* uri);
    WzString* getPrefix(const char* uri);
    WzString* getNamespaceURI(const char* prefix);
    // Bindings made so far count as declared by an enclosing document: later
    // start tags never declare them (used for fragments of a document).
    void pushNamespaceStack();
    // Ends the innermost namespace scope, dropping the bindings declared on
    // the element that ends.
    void popNamespaceStack();
    // While a start tag is open, writes the declarations still due.
    void writeNamespaceAttributes();
    // While a start tag is open, writes one declaration.
    void writeNamespaceToStream(const char* prefix, const char* uri);

    // Elements.  A null name is ignored, and so is an end call with no open
    // element.
    void writeStartElement(const char* name);
    void writeStartElementWithNamespace(const char* uri, const char* name);
    void writeEmptyElement(const char* name);
    void writeEmptyElementWithNamespace(const char* uri, const char* name);
    // Ends the innermost element with its recorded name and namespace; an
    // element with nothing inside becomes an empty-element tag "/>".
    void writeEndElement();
    // Ends the innermost element under the name and namespace given, always
    // as a start tag followed by an end tag.
    void writeEndElementWithNamespace(const char* uri, const char* name);
    void writeEndElement(const char* name);
    // When a start tag is open, writes ">".
    void writeCloseStartElement();
    // Writes "/>" (empty) or ">" whether or not a start tag is open, and
    // clears the open-start-tag state; the level and stacks are untouched.
    // Document assembly relies on it to close a start tag left open.
    void writeCloseElement(bool empty);
    void pushElementStack(const char* uri, const char* name);
    void popElementStack();

    // Attributes: written only while a start tag is open, in call order.
    // With a name and a value, the value is written as given (escaped; null
    // is written as an empty value).  With arguments after the value, the
    // value is a printf format and the result (at most 10238 bytes, cut at a
    // character boundary) is written.
    void writeAttribute(const char* name, const char* value);
    template <typename First, typename... Rest>
    void writeAttribute(const char* name, const char* format, First first, Rest... rest) {
        _writeAttributeFormat(nullptr, name, format, first, rest...);
    }
    void writeAttributeWithNamespace(const char* uri, const char* name, const char* value);
    template <typename First, typename... Rest>
    void writeAttributeWithNamespace(const char* uri, const char* name, const char* format,
                                     First first, Rest... rest) {
        _writeAttributeFormat(uri, name, format, first, rest...);
    }

    // Character data: closes an open start tag, writes the text escaped.
    void writeCharacters(const char* text);
    // Formatted character data, at most 1022 bytes (cut at a character
    // boundary).
    void writeCharactersFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Escaped output without state change.
    void writeEscape(const char* text);
    void writeEscapeCharacters(const char* text, int count);
    // Comment, CDATA section and processing instruction; the texts are
    // written unescaped (but cleaned of what XML forbids; a "]]>" inside a
    // CDATA text is split across two sections).
    void writeComment(const char* text);
    void writeCData(const char* text);
    void writeProcessingInstruction(const char* target, const char* data);

    // The raw writes of WzFileWriter (write, writeNChars, writeLinebreak,
    // writeIndentation) change no state: a page fragment read from disk is
    // appended with write(WzString*).

    int level() const { return _level; }
    bool startTagOpen() const { return _startTagOpen; }
    bool autoEmptyElements() const { return _autoEmptyElements; }
    void setAutoEmptyElements(bool on) { _autoEmptyElements = on; }

private:
    // Writes markup of its own straight into the output, with the state
    // kept as the element calls keep it.
    friend class WzXMLFragment;

    void _releaseState();
    // True when a binding made since the innermost scope began is still to
    // be declared on the next start tag.
    bool _declarationsDue();
    void _closeStartTag();
    void _newLine(int depth);
    void _writeName(const char* uri, const char* name);
    // Writes, when `newLine` is set, a line break and `depth` indentations;
    // then `open`, the name with the prefix bound to `uri` and `close`: in
    // one step when it fits the output buffer.
    // Markup of a known length.
    struct Markup {
        const char* text;
        size_t length;
    };
    void _writeTagText(bool newLine, int depth, Markup open, const char* uri, const char* name, Markup close);
    void _beginTag(const char* uri, const char* name);
    void _writeAttributeFormat(const char* uri, const char* name, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void _writeAttributeValue(const char* uri, const char* name, const char* value, size_t length);
    void _endElement(WzString* uri, WzString* name, bool mayBeEmpty);
    void _bind(const char* prefix, const char* uri);
    // The prefix bound to `uri` (null for none) and its length.
    const char* _prefixFor(const char* uri, size_t* length);
    // Forgets the remembered prefixes: called whenever a binding changes.
    void _forgetPrefixes();
    int _topScope();
    void _writeClean(const char* text, size_t count, bool escapeMarkup);
    // Copies `text` into `out` (room for `count` bytes) up to its first
    // byte that escaping and cleaning would change; returns how many it
    // copied.
    static size_t _copyPlain(char* out, const char* text, size_t count);
    // _writeClean with escaping, with the plain bytes copied as they are
    // checked.
    void _writeEscaped(const char* text, size_t count);

    bool _startTagOpen;
    bool _tagWrittenLast;
    // The open elements, innermost last: their names and namespaces (each
    // namespace kept once in _elementURIs).  Plain values: a document opens
    // and ends millions of elements.
    // The names one after the other, each ended by a zero byte, and where
    // each begins: no allocation per element.
    std::string _elementNames;
    std::vector<size_t> _elementStack;
    std::vector<size_t> _elementNamespaceStack;
    std::vector<std::string> _elementURIs;
    WzArray* _namespaceURIList;
    // The number of bindings when each namespace scope began.
    std::vector<int> _namespaceStack;
    WzArray* _namespaceDeclaredList;
    WzDictionary* _prefixForURI;
    WzDictionary* _uriForPrefix;
    bool _autoEmptyElements;
    // The prefixes of the last namespaces named (a document names a few
    // namespaces millions of times): the URI as given and as text, and the
    // prefix (null for none), valid until a binding changes.
    struct PrefixMemo {
        const char* uri = nullptr;
        std::string uriText;
        const char* prefix = nullptr;
        size_t prefixLength = 0;
    };
    PrefixMemo _prefixMemo[8];
    size_t _prefixMemoNext = 0;
};

#endif
