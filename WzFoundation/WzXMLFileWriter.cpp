/*
 * Writes XML to a file as the calls arrive, keeping only enough state to close tags, indent and
 * declare namespaces. Element names and their URIs sit on parallel stacks so that writeEndElement
 * can rebuild the end tag, and _level gives both the nesting depth and the indentation. Namespace
 * bindings live in two lists kept in step (URI and declared flag) plus two dictionaries mapping
 * prefix and URI each way, and _namespaceStack marks the list length after each open element's
 * declarations so that they can be dropped when it ends. A start tag stays open until content, a
 * child or an end tag closes it, so attributes and declarations can still be added. All text
 * passes through cleanText, which escapes markup, repairs invalid UTF-8 and drops characters XML
 * 1.0 forbids.
 */
#include "WzXMLFileWriter.h"

#include "WzArray.h"
#include "WzDictionary.h"
#include "WzNumber.h"
#include "WzString.h"
#include "WzUTF8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The namespace names that Namespaces in XML 1.0 reserves for the prefixes
// "xml" and "xmlns"; both are bound from the start and never declared.
const char kXMLNamespace[] = "http://www.w3.org/XML/1998/namespace";
const char kXMLNSNamespace[] = "http://www.w3.org/2000/xmlns/";

// Formatting limits including the terminating zero.
const size_t kAttributeLimit = 10239;
const size_t kCharactersLimit = 1023;

const char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD

// The bytes written as they are, with and without escaping markup: ASCII
// from the blank on, tab, line feed and carriage return (less the four markup
// characters when escaping).
struct PlainBytes {
    // Row 0 is used without markup escaping and row 1 with it, indexed by the byte value.
    bool plain[2][256];
    // constexpr, so the table is built at compile time and needs no start-up work.
    constexpr PlainBytes() : plain() {
        for (int escape = 0; escape < 2; ++escape) {
            for (int byte = 0; byte < 256; ++byte) {
                bool kept = (byte >= 0x20 && byte < 0x80) || byte == '\t' || byte == '\n' || byte == '\r';
                if (escape && (byte == '"' || byte == '&' || byte == '<' || byte == '>')) kept = false;
                plain[escape][byte] = kept;
            }
        }
    }
};
constexpr PlainBytes kPlainBytes;

// The length of the run of bytes from `i` on that are written as they
// are.
size_t plainEnd(const unsigned char* bytes, size_t i, size_t count, bool escapeMarkup) {
    const bool* plain = kPlainBytes.plain[escapeMarkup ? 1 : 0];
    // Most text is plain ASCII: pass over it sixteen bytes at a time while
    // none is below the blank, beyond ASCII or (when escaping) a markup
    // character, then a byte at a time.
#if defined(__SSE2__)
    while (i + 16 <= count) {
        // Unaligned load, since the text has no alignment guarantee.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // Signed: bytes from 0x80 on are negative, below the blank too.
        __m128i odd = _mm_cmplt_epi8(block, _mm_set1_epi8(0x20));
        if (escapeMarkup) {
            odd = _mm_or_si128(odd, _mm_cmpeq_epi8(block, _mm_set1_epi8('"')));
            odd = _mm_or_si128(odd, _mm_cmpeq_epi8(block, _mm_set1_epi8('&')));
            odd = _mm_or_si128(odd, _mm_cmpeq_epi8(block, _mm_set1_epi8('<')));
            odd = _mm_or_si128(odd, _mm_cmpeq_epi8(block, _mm_set1_epi8('>')));
        }
        // A flagged byte ends the fast loop at the start of this block, and the byte loop finds
        // its exact position.
        if (_mm_movemask_epi8(odd) != 0) break;
        i += 16;
    }
#endif
    while (i < count && plain[bytes[i]]) ++i;
    // Returns the index where the plain run stops, which is count when every remaining byte is
    // plain.
    return i;
}

// Hands `count` bytes of `text` to `sink(bytes, length)`, runs of acceptable
// bytes in one piece.  Escapes the four markup characters when asked; always
// replaces invalid UTF-8 with U+FFFD and drops what XML 1.0 does not allow in
// a document.
template <typename Sink>
void cleanText(const char* text, size_t count, bool escapeMarkup, Sink&& sink) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // runStart is the first byte not yet handed to sink; accepted bytes accumulate, so plain text
    // and valid multibyte characters go out in one call.
    size_t runStart = 0;
    size_t i = 0;
    // Room for up to four bytes of a rejoined character plus a terminating zero for the strlen
    // below.
    unsigned char joined[5];
    while (i < count) {
        i = plainEnd(bytes, i, count, escapeMarkup);
        if (i == count) break;
        unsigned char byte = bytes[i];
        const char* substitute = nullptr;
        size_t skip = 1;
        // ASCII that reaches this point is a markup character (only when escaping) or a control
        // byte; controls other than tab, line feed and carriage return are dropped.
        if (byte < 0x80) {
            if (escapeMarkup && byte == '"') substitute = "&quot;";
            else if (escapeMarkup && byte == '&') substitute = "&amp;";
            else if (escapeMarkup && byte == '<') substitute = "&lt;";
            else if (escapeMarkup && byte == '>') substitute = "&gt;";
            else if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') substitute = "";
        } else if (byte == 0xFE || byte == 0xFF) {
            // FE and FF never start UTF-8 and are dropped outright instead of becoming U+FFFD.
            substitute = "";
        } else {
            uint32_t code = 0;
            // count - i bounds the read, so a character cut off by the end of the text comes back
            // negative.
            int length = WzUTF8::decode(bytes + i, count - i, &code);
            if (length > 0) {
                skip = static_cast<size_t>(length);
                // U+FFFE and U+FFFF are well-formed UTF-8 but are not among XML 1.0's allowed
                // characters.
                if (code == 0xFFFE || code == 0xFFFF) substitute = "";
            } else if (WzUTF8::decodeSurrogate(bytes + i, count - i, &code)) {
                // A surrogate pair encoded as two three-byte sequences stands
                // for one character: write its proper form.  A lone surrogate
                // is dropped.
                substitute = "";
                skip = 3;
                uint32_t low = 0;
                // A high surrogate (D800 to DBFF) followed by a low one (DC00 to DFFF) is a pair:
                // ED A0 BD ED B8 80 reads as D83D and DE00.
                if (code <= 0xDBFF && WzUTF8::decodeSurrogate(bytes + i + 3, count - i - 3, &low) &&
                    low >= 0xDC00) {
                    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600, written as four bytes in place of
                    // the six consumed.
                    int n = WzUTF8::encode(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00), joined);
                    joined[n] = '\0';
                    substitute = reinterpret_cast<const char*>(joined);
                    skip = 6;
                }
            } else {
                // Any other malformed start becomes one U+FFFD for the bytes decode reports: E2 82
                // 41 gives -2, so E2 82 is replaced and 41 goes on as plain text.
                substitute = kReplacementCharacter;
                skip = static_cast<size_t>(-length);
            }
        }
        // An accepted character stays in the current run, which is only flushed when something
        // must be substituted.
        if (!substitute) {
            i += skip;
            continue;
        }
        // The pending run is written before the substitute so that the byte order is kept.
        if (i > runStart) sink(text + runStart, i - runStart);
        sink(substitute, strlen(substitute));
        i += skip;
        // The next run starts after the replaced bytes, so an empty substitute simply drops them.
        runStart = i;
    }
    // Flushes the trailing run, which is the whole text when nothing was replaced.
    if (i > runStart) sink(text + runStart, i - runStart);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and state

WzXMLFileWriter::WzXMLFileWriter()
    : _startTagOpen(false), _tagWrittenLast(false),
      _namespaceURIList(nullptr), _namespaceDeclaredList(nullptr), _prefixForURI(nullptr),
      _uriForPrefix(nullptr), _autoEmptyElements(true) {
    // Every owned pointer is null before init, so init's _releaseState finds nothing to release on
    // a fresh object.
    init();
}

WzXMLFileWriter::WzXMLFileWriter(WzString* path, bool writeBOM) : WzXMLFileWriter() {
    initWithPath(path, writeBOM);
}

WzXMLFileWriter::~WzXMLFileWriter() { _releaseState(); }

void WzXMLFileWriter::_releaseState() {
    // Each non-null container gets one release, while the stacks are plain members that are only
    // emptied.
    WzObject* owned[] = {_namespaceURIList, _namespaceDeclaredList, _prefixForURI, _uriForPrefix};
    for (WzObject* object : owned) {
        if (object) object->release();
    }
    _elementStack.clear();
    _elementNames.clear();
    _elementNamespaceStack.clear();
    _elementURIs.clear();
    _namespaceStack.clear();
    // The prefix memo holds pointers taken from the dictionaries' strings, so it is cleared along
    // with them.
    _forgetPrefixes();
    _namespaceURIList = _namespaceDeclaredList = nullptr;
    _prefixForURI = _uriForPrefix = nullptr;
}

void WzXMLFileWriter::init() {
    _forgetFile();
    // init can run on a writer already in use: it drops the file and gives up the old containers
    // before building new ones.
    _releaseState();
    _level = 0;
    _startTagOpen = false;
    _tagWrittenLast = false;
    _namespaceURIList = new WzArray();
    _namespaceDeclaredList = new WzArray();
    _prefixForURI = new WzDictionary();
    _uriForPrefix = new WzDictionary();
    _indentation = "\t";
    _linebreak = "\n";
    _autoEmptyElements = true;
    // The reserved prefixes are bound first, at indices 0 and 1 of the binding lists.
    _bind("xml", kXMLNamespace);
    _bind("xmlns", kXMLNSNamespace);
    // A bottom mark of 2 puts both reserved bindings below every scope, so
    // writeNamespaceAttributes never writes them and popNamespaceStack, which keeps the last mark,
    // never removes them.
    _namespaceStack.push_back(2);
}

void WzXMLFileWriter::initWithPath(WzString* path, bool writeBOM) {
    init();
    _openFile(path, writeBOM);
}

WzObject* WzXMLFileWriter::copy() {
    WzXMLFileWriter* other = new WzXMLFileWriter();
    // The constructor has already run init, and its containers are released before the copied ones
    // take their place.
    other->_releaseState();
    _copyInto(other);
    other->_startTagOpen = _startTagOpen;
    other->_tagWrittenLast = _tagWrittenLast;
    other->_autoEmptyElements = _autoEmptyElements;
    // The elements are never changed in place (a declared flag is replaced,
    // not set), so the copies may share them.
    other->_elementStack = _elementStack;
    other->_elementNames = _elementNames;
    other->_elementNamespaceStack = _elementNamespaceStack;
    other->_elementURIs = _elementURIs;
    other->_namespaceURIList = new WzArray(_namespaceURIList);
    other->_namespaceStack = _namespaceStack;
    other->_namespaceDeclaredList = new WzArray(_namespaceDeclaredList);
    other->_prefixForURI = new WzDictionary(_prefixForURI);
    other->_uriForPrefix = new WzDictionary(_uriForPrefix);
    // Cleared so that the copy looks prefixes up in its own dictionaries.
    other->_forgetPrefixes();
    return other;
}

WzXMLFileWriter* WzXMLFileWriter::retain() {
    WzObject::retain();
    return this;
}

const char* WzXMLFileWriter::idClassName() { return "P15WzXMLFileWriter"; }
const char* WzXMLFileWriter::className() { return "WzXMLFileWriter"; }
const char* WzXMLFileWriter::descriptionN(int) { return idClassName(); }

// ---------------------------------------------------------------------------
// Document

void WzXMLFileWriter::writeStartDocumentWithEncodingAndVersion(const char* encoding,
                                                               const char* version,
                                                               const char* standalone) {
    // Nothing is written when _seekToEnd fails.
    if (!_seekToEnd()) return;
    write("<?xml version=\"");
    write(version ? version : "1.0");
    write("\"");
    if (encoding) {
        write(" encoding=\"");
        write(encoding);
        write("\"");
    }
    if (standalone) {
        write(" standalone=\"");
        write(standalone);
        write("\"");
    }
    // No line break follows the declaration; the first start tag begins with one.
    write(" ?>");
}

void WzXMLFileWriter::writeStartDocumentWithEncodingAndVersion(const char* encoding,
                                                               const char* version) {
    writeStartDocumentWithEncodingAndVersion(encoding, version, nullptr);
}

void WzXMLFileWriter::writeStartDocument() {
    writeStartDocumentWithEncodingAndVersion(nullptr, "1.0", nullptr);
}

void WzXMLFileWriter::writeStartDocumentWithVersion(const char*) { writeStartDocument(); }

// Closes each open element through writeEndElement, so names and URIs come from the element stack,
// then returns closeFile's result.
bool WzXMLFileWriter::writeEndDocument() {
    while (_level > 0 && !_elementStack.empty()) writeEndElement();
    return closeFile();
}

// ---------------------------------------------------------------------------
// Namespaces

void WzXMLFileWriter::_bind(const char* prefix, const char* uri) {
    // A null URI records nothing, and a null prefix binds the default namespace.
    if (!uri) return;
    if (!prefix) prefix = "";
    // Memoized prefixes may be stale now, because the new binding can change the prefix of a URI
    // already looked up.
    _forgetPrefixes();
    WzString* uriText = WzString::InitWithChars(uri);
    WzString* prefixText = WzString::InitWithChars(prefix);
    // The binding is appended to both lists in step with its declared flag false, so the next
    // start tag writes its xmlns attribute.
    _namespaceURIList->addObject(uriText);
    _namespaceDeclaredList->addObject(false);
    _prefixForURI->setObjectForKey(prefixText, uriText);
    _uriForPrefix->setObjectForKey(uriText, prefixText);
    uriText->release();
    prefixText->release();
}

void WzXMLFileWriter::setPrefix(const char* prefix, const char* uri) { _bind(prefix, uri); }

void WzXMLFileWriter::setDefaultNamespace(const char* uri) { _bind("", uri); }

// Only recorded while a start tag is open; the attribute itself is written by the next start tag's
// writeNamespaceAttributes, since the open tag's declarations are already out.
void WzXMLFileWriter::writeNamespace(const char* prefix, const char* uri) {
    if (_startTagOpen) _bind(prefix, uri);
}

void WzXMLFileWriter::writeDefaultNamespace(const char* uri) {
    if (_startTagOpen) _bind("", uri);
}

WzString* WzXMLFileWriter::getPrefix(const char* uri) {
    // A URI bound as the default namespace gives the empty string here, not null.
    return uri ? static_cast<WzString*>(_prefixForURI->objectForKey(uri)) : nullptr;
}

WzString* WzXMLFileWriter::getNamespaceURI(const char* prefix) {
    return prefix ? static_cast<WzString*>(_uriForPrefix->objectForKey(prefix)) : nullptr;
}

const char* WzXMLFileWriter::_prefixFor(const char* uri, size_t* length) {
    *length = 0;
    // A null or empty URI has no prefix, so names in no namespace are written bare.
    if (!uri || !*uri) return nullptr;
    // The same URI given again (by the same pointer, with the same text)
    // has the prefix it had while no binding changed.
    for (const PrefixMemo& memo : _prefixMemo) {
        // Both the pointer and the text must match, because the same buffer may hold another URI
        // by now.
        if (memo.uri == uri && strcmp(memo.uriText.c_str(), uri) == 0) {
            *length = memo.prefixLength;
            return memo.prefix;
        }
    }
    WzString* bound = getPrefix(uri);
    // An empty prefix and an unbound URI both give null, so the name is written without a colon.
    const char* prefix = bound && bound->byteLength() > 0 ? bound->UTF8String() : nullptr;
    PrefixMemo& memo = _prefixMemo[_prefixMemoNext];
    // Misses overwrite the memo slots in turn, oldest first.
    _prefixMemoNext = (_prefixMemoNext + 1) % (sizeof _prefixMemo / sizeof _prefixMemo[0]);
    memo.uri = uri;
    memo.uriText = uri;
    // The memo keeps the string's own pointer, which is only usable while its binding stands,
    // which is why _bind and popNamespaceStack clear the memo.
    memo.prefix = prefix;
    memo.prefixLength = prefix ? strlen(prefix) : 0;
    *length = memo.prefixLength;
    return prefix;
}

void WzXMLFileWriter::_forgetPrefixes() {
    for (PrefixMemo& memo : _prefixMemo) memo = PrefixMemo();
    _prefixMemoNext = 0;
}

int WzXMLFileWriter::_topScope() {
    return _namespaceStack.empty() ? 0 : _namespaceStack.back();
}

void WzXMLFileWriter::pushNamespaceStack() {
    // The mark is the list length after this element's declarations; later bindings belong to
    // later tags.
    _namespaceStack.push_back(static_cast<int>(_namespaceURIList->count));
}

void WzXMLFileWriter::popNamespaceStack() {
    size_t scopes = _namespaceStack.size();
    if (scopes < 2) return;  // the bottom scope holds the preset bindings
    int top = _topScope();
    // The bindings between the mark below and this mark (or the list end, if shorter) are removed:
    // with marks [2, 3] and three bindings, index 2 goes and the stack returns to [2].
    int below = _namespaceStack[scopes - 2];
    int bindings = static_cast<int>(_namespaceURIList->count);
    // The memo is only cleared when at least one binding is about to be removed.
    if ((top < bindings ? top : bindings) - 1 >= below) _forgetPrefixes();
    // Removing from the highest index down keeps the lower indices valid inside the loop.
    for (int i = (top < bindings ? top : bindings) - 1; i >= below; --i) {
        WzString* uri = static_cast<WzString*>(_namespaceURIList->objectAtIndex(i));
        WzString* prefix = static_cast<WzString*>(_prefixForURI->objectForKey(uri));
        if (prefix) _uriForPrefix->removeObjectForKey(prefix);
        _prefixForURI->removeObjectForKey(uri);
        _namespaceURIList->removeObjectAtIndex(i);
        _namespaceDeclaredList->removeObjectAtIndex(i);
    }
    _namespaceStack.pop_back();
}

void WzXMLFileWriter::writeNamespaceToStream(const char* prefix, const char* uri) {
    // Declarations only go into an open start tag, and an empty prefix writes the default form
    // xmlns="...".
    if (!_startTagOpen || !uri) return;
    write(" xmlns");
    if (prefix && *prefix) {
        write(":");
        write(prefix);
    }
    write("=\"");
    // The URI is escaped and cleaned like attribute text.
    writeEscape(uri);
    write("\"");
}

// True when a binding at or above the top mark has no set declared flag.
bool WzXMLFileWriter::_declarationsDue() {
    const int64_t bindings = _namespaceURIList->count;
    for (int64_t i = _topScope(); i < bindings; ++i) {
        WzNumber* declared = static_cast<WzNumber*>(_namespaceDeclaredList->objectAtIndex(static_cast<int>(i)));
        if (!declared || declared->value == 0) return true;
    }
    return false;
}

void WzXMLFileWriter::writeNamespaceAttributes() {
    // The start tag must be open, so callers set _startTagOpen before calling.
    if (!_startTagOpen) return;
    int64_t bindings = _namespaceURIList->count;
    for (int64_t i = _topScope(); i < bindings; ++i) {
        WzNumber* declared = static_cast<WzNumber*>(_namespaceDeclaredList->objectAtIndex(
            static_cast<int>(i)));
        // Bindings already declared are skipped, so each binding is written at most once.
        if (declared && declared->value != 0) continue;
        WzString* uri = static_cast<WzString*>(_namespaceURIList->objectAtIndex(static_cast<int>(i)));
        WzString* prefix = static_cast<WzString*>(_prefixForURI->objectForKey(uri));
        // A prefix bound again later in the same run is declared once, with
        // the binding in force (two equal xmlns attributes are not XML).
        bool rebound = false;
        // setPrefix("p", "A") then setPrefix("p", "B") before one tag finds the same prefix for A
        // and B, so only xmlns:p="B" is written.
        for (int64_t j = i + 1; j < bindings && !rebound; ++j) {
            WzString* later = static_cast<WzString*>(_namespaceURIList->objectAtIndex(
                static_cast<int>(j)));
            WzString* laterPrefix = static_cast<WzString*>(_prefixForURI->objectForKey(later));
            rebound = prefix && laterPrefix && prefix->isEqualToString(laterPrefix);
        }
        if (!rebound) writeNamespaceToStream(prefix ? prefix->UTF8String() : "", uri->UTF8String());
        // The flag is replaced rather than changed in place, which copy() relies on; the slot's
        // old object gets one release.
        WzNumber* flag = new WzNumber(true);
        _namespaceDeclaredList->objects[i]->release();
        _namespaceDeclaredList->objects[i] = flag;
    }
}

// ---------------------------------------------------------------------------
// Elements

void WzXMLFileWriter::_closeStartTag() {
    if (_startTagOpen) {
        _writeByte('>');
        _startTagOpen = false;
    }
}

void WzXMLFileWriter::_newLine(int depth) {
    write(_linebreak);
    for (int i = 0; i < depth; ++i) write(_indentation);
}

void WzXMLFileWriter::_writeName(const char* uri, const char* name) {
    size_t prefixLength;
    const char* prefix = _prefixFor(uri, &prefixLength);
    if (prefix) {
        _writeBytes(prefix, prefixLength);
        _writeByte(':');
    }
    write(name);
}

// Closes an open start tag, then begins a tag on a new line at the current
// depth: "<", the prefix bound to `uri` and ":", the name.
void WzXMLFileWriter::_writeTagText(bool newLine, int depth, Markup open, const char* uri, const char* name,
                                    Markup close) {
    size_t prefixLength;
    const char* prefix = _prefixFor(uri, &prefixLength);
    // With newLine false (attributes, end tags that follow text or their own start tag) there is
    // neither line break nor indentation.
    const size_t breakLength = newLine && _linebreak ? strlen(_linebreak) : 0;
    const size_t unitLength = newLine && _indentation ? strlen(_indentation) : 0;
    const size_t indents = newLine && depth > 0 ? static_cast<size_t>(depth) : 0;
    const size_t nameLength = strlen(name);
    // With "\n", "\t", depth 2, "<", prefix "p" and name "page", total is 1 + 2 + 1 + 2 + 4 + 0 =
    // 10 bytes: "\n\t\t<p:page".
    const size_t total = breakLength + indents * unitLength + open.length + (prefix ? prefixLength + 1 : 0) +
                         nameLength + close.length;
    // When _reserve gives no room for all total bytes at once, the same text goes out piece by
    // piece through the general path.
    char* out = _reserve(total);
    if (!out) {
        if (newLine) _newLine(depth);
        _writeBytes(open.text, open.length);
        _writeName(uri, name);
        _writeBytes(close.text, close.length);
        return;
    }
    char* at = out;
    // Markup and prefixes are a byte or two: copied a byte at a time.
    const auto put = [&at](const char* bytes, size_t length) {
        for (size_t i = 0; i < length; ++i) *at++ = bytes[i];
    };
    // One-byte line breaks and indentation units, the defaults, need no loop, and memset writes
    // all the tabs at once.
    if (breakLength == 1) {
        *at++ = _linebreak[0];
    } else {
        put(_linebreak, breakLength);
    }
    if (unitLength == 1) {
        memset(at, _indentation[0], indents);
        at += indents;
    } else {
        for (size_t i = 0; unitLength > 0 && i < indents; ++i) put(_indentation, unitLength);
    }
    put(open.text, open.length);
    if (prefix) {
        put(prefix, prefixLength);
        *at++ = ':';
    }
    memcpy(at, name, nameLength);
    at += nameLength;
    put(close.text, close.length);
    // Every one of the total bytes has been filled, so exactly total bytes are committed.
    _commit(total);
}

void WzXMLFileWriter::_beginTag(const char* uri, const char* name) {
    // An open parent start tag gets its '>' before the child's tag begins.
    _closeStartTag();
    _writeTagText(true, _level, {"<", 1}, uri, name, {"", 0});
}

void WzXMLFileWriter::writeStartElement(const char* name) {
    writeStartElementWithNamespace(nullptr, name);
}

void WzXMLFileWriter::writeStartElementWithNamespace(const char* uri, const char* name) {
    if (!name) return;
    _beginTag(uri, name);
    // The name and URI are recorded so that writeEndElement can write the matching end tag.
    pushElementStack(uri, name);
    ++_level;
    // Set before writeNamespaceAttributes, which writes nothing unless the start tag is open.
    _startTagOpen = true;
    _tagWrittenLast = true;
    // Pending bindings from the top mark on become this tag's xmlns attributes, and the mark
    // pushed next puts them in this element's scope.
    writeNamespaceAttributes();
    pushNamespaceStack();
}

void WzXMLFileWriter::writeEmptyElement(const char* name) {
    writeEmptyElementWithNamespace(nullptr, name);
}

void WzXMLFileWriter::writeEmptyElementWithNamespace(const char* uri, const char* name) {
    if (!name) return;
    // An empty element changes neither level nor stacks, is not left open for attributes, and
    // declares no pending bindings.
    _closeStartTag();
    _writeTagText(true, _level, {"<", 1}, uri, name, {"/>", 2});
    _tagWrittenLast = true;
}

void WzXMLFileWriter::writeEndElement() {
    if (_level <= 0 || _elementStack.empty()) return;
    // With no content yet, the open start tag is ended as "<name/>" instead of an end tag, and
    // both stacks are popped as on the long path.
    if (_startTagOpen && _autoEmptyElements) {
        write("/>");
        _startTagOpen = false;
        popNamespaceStack();
        popElementStack();
        _tagWrittenLast = true;
        --_level;
        return;
    }
    // The name stays in place until the stacks are popped, after the end
    // tag is written.  The namespace list only grows while the writer lives.
    const char* name = _elementNames.c_str() + _elementStack.back();
    const std::string& uri = _elementURIs[_elementNamespaceStack.back()];
    writeEndElementWithNamespace(uri.c_str(), name);
}

void WzXMLFileWriter::writeEndElementWithNamespace(const char* uri, const char* name) {
    if (_level <= 0 || !name) return;
    // The level drops first so the end tag is indented like its start tag: an element opened at
    // level 1 is closed at indentation 1.
    --_level;
    bool newLine = false;
    // Right after its own start tag, or after text, the end tag stays on the same line; only after
    // another tag does it start a new line.
    if (_startTagOpen) {
        _closeStartTag();
    } else if (_tagWrittenLast) {
        newLine = true;
    }
    _writeTagText(newLine, _level, {"</", 2}, uri, name, {">", 1});
    // Popped only after the end tag is written, since writeEndElement passes a name that lives in
    // the element stack.
    popNamespaceStack();
    popElementStack();
    _tagWrittenLast = true;
    _startTagOpen = false;
}

void WzXMLFileWriter::writeEndElement(const char* name) {
    writeEndElementWithNamespace(nullptr, name);
}

void WzXMLFileWriter::writeCloseStartElement() { _closeStartTag(); }

void WzXMLFileWriter::writeCloseElement(bool empty) {
    write(empty ? "/>" : ">");
    _startTagOpen = false;
}

void WzXMLFileWriter::pushElementStack(const char* uri, const char* name) {
    // Names are stored back to back in one string, each ended by a zero byte, with their start
    // offsets on the stack: "a" then "bc" gives "a\0bc\0" and offsets 0 and 2.
    _elementStack.push_back(_elementNames.size());
    _elementNames.append(name ? name : "");
    _elementNames.push_back('\0');
    // An element without namespace records an empty URI, which gives no prefix.
    const char* uriText = uri ? uri : "";
    const size_t length = strlen(uriText);
    size_t index = 0;
    // Each distinct URI is stored once and elements keep its index, so entries never move or
    // vanish while the writer lives.
    while (index < _elementURIs.size() &&
           !(_elementURIs[index].size() == length && memcmp(_elementURIs[index].data(), uriText, length) == 0))
        ++index;
    if (index == _elementURIs.size()) _elementURIs.emplace_back(uriText);
    _elementNamespaceStack.push_back(index);
}

void WzXMLFileWriter::popElementStack() {
    if (!_elementStack.empty()) {
        // Truncating at the top offset removes the innermost name and its terminator together.
        _elementNames.resize(_elementStack.back());
        _elementStack.pop_back();
    }
    if (!_elementNamespaceStack.empty()) _elementNamespaceStack.pop_back();
}

// ---------------------------------------------------------------------------
// Attributes

void WzXMLFileWriter::_writeAttributeValue(const char* uri, const char* name, const char* value,
                                           size_t length) {
    // Attributes only go into an open start tag; otherwise the call is ignored.
    if (!_startTagOpen || !name) return;
    // Written inline after the tag name: a blank, the optional prefix, the name and =".
    _writeTagText(false, 0, {" ", 1}, uri, name, {"=\"", 2});
    // A null value gives an empty attribute.
    if (value) _writeEscaped(value, length);
    _writeByte('"');
}

void WzXMLFileWriter::writeAttribute(const char* name, const char* value) {
    _writeAttributeValue(nullptr, name, value, value ? strlen(value) : 0);
}

void WzXMLFileWriter::writeAttributeWithNamespace(const char* uri, const char* name,
                                                  const char* value) {
    _writeAttributeValue(uri, name, value, value ? strlen(value) : 0);
}

void WzXMLFileWriter::_writeAttributeFormat(const char* uri, const char* name,
                                            const char* format, ...) {
    // Checked before formatting, so a call that would be ignored formats nothing.
    if (!_startTagOpen) return;
    char buffer[kAttributeLimit + 1];
    va_list args;
    va_start(args, format);
    size_t length = _formatV(buffer, kAttributeLimit, format, args);
    va_end(args);
    _writeAttributeValue(uri, name, buffer, length);
}

// ---------------------------------------------------------------------------
// Character data and raw output

void WzXMLFileWriter::writeCharacters(const char* text) {
    _closeStartTag();
    if (text) _writeEscaped(text, strlen(text));
    // Text is now the last output, so a following end tag stays on the same line.
    _tagWrittenLast = false;
}

void WzXMLFileWriter::writeCharactersFormat(const char* format, ...) {
    _closeStartTag();
    char buffer[kCharactersLimit + 1];
    va_list args;
    va_start(args, format);
    size_t length = _formatV(buffer, kCharactersLimit, format, args);
    va_end(args);
    // The formatted result goes straight to the cleaning path, without the direct copy that
    // _writeEscaped tries first.
    _writeClean(buffer, length, true);
    _tagWrittenLast = false;
}

// Does not close a start tag: it serves text inside markup, such as the URI of an xmlns attribute.
void WzXMLFileWriter::writeEscape(const char* text) {
    if (text) _writeClean(text, strlen(text), true);
}

void WzXMLFileWriter::writeEscapeCharacters(const char* text, int count) {
    if (text && count > 0) _writeClean(text, static_cast<size_t>(count), true);
}

void WzXMLFileWriter::writeComment(const char* text) {
    _closeStartTag();
    write("<!--");
    // Comment text is cleaned but not escaped, so markup characters pass as they are.
    if (text) _writeClean(text, strlen(text), false);
    write("-->");
    _tagWrittenLast = false;
}

void WzXMLFileWriter::writeCData(const char* text) {
    _closeStartTag();
    // Cleaned first, since dropping a byte can join "]]" and ">"; then a
    // "]]>", which would end the section early, is split across two sections.
    std::string clean;
    if (text) {
        cleanText(text, strlen(text), false,
                  [&clean](const char* bytes, size_t length) { clean.append(bytes, length); });
    }
    write("<![CDATA[");
    size_t start = 0;
    // "a]]>b" finds "]]>" at 1, writes "a]]", then "]]><![CDATA[", then ">b" from start 3, giving
    // <![CDATA[a]]]]><![CDATA[>b]]>.
    for (size_t end; (end = clean.find("]]>", start)) != std::string::npos; start = end + 2) {
        _writeBytes(clean.data() + start, end + 2 - start);
        write("]]><![CDATA[");
    }
    _writeBytes(clean.data() + start, clean.size() - start);
    write("]]>");
    _tagWrittenLast = false;
}

void WzXMLFileWriter::writeProcessingInstruction(const char* target, const char* data) {
    _closeStartTag();
    write("<?");
    write(target);
    _writeByte(' ');
    // Data is cleaned but not escaped, like comment text.
    if (data) _writeClean(data, strlen(data), false);
    write("?>");
    _tagWrittenLast = false;
}

// Applies plainEnd's escaping test and stores each accepted block or byte into out as it goes,
// returning how many bytes were copied.
size_t WzXMLFileWriter::_copyPlain(char* out, const char* text, size_t count) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const bool* plain = kPlainBytes.plain[1];
    size_t i = 0;
#if defined(__SSE2__)
    while (i + 16 <= count) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i odd = _mm_cmplt_epi8(block, _mm_set1_epi8(0x20));
        odd = _mm_or_si128(odd, _mm_cmpeq_epi8(block, _mm_set1_epi8('"')));
        odd = _mm_or_si128(odd, _mm_cmpeq_epi8(block, _mm_set1_epi8('&')));
        odd = _mm_or_si128(odd, _mm_cmpeq_epi8(block, _mm_set1_epi8('<')));
        odd = _mm_or_si128(odd, _mm_cmpeq_epi8(block, _mm_set1_epi8('>')));
        if (_mm_movemask_epi8(odd) != 0) break;
        // A block is stored only after it passes the check, so out receives no byte beyond the
        // returned count.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
        i += 16;
    }
#endif
    for (; i < count && plain[bytes[i]]; ++i) out[i] = text[i];
    return i;
}

void WzXMLFileWriter::_writeEscaped(const char* text, size_t count) {
    // Plain bytes (most text) are copied into the output while they are
    // checked; what is not plain, and all that follows it, is cleaned.
    size_t plain = 0;
    // When _room gives no space, plain stays 0 and the whole text takes the cleaning path.
    if (char* out = _room(count)) {
        plain = _copyPlain(out, text, count);
        // Only the copied plain bytes are committed, and the rest of the requested space is left
        // unused.
        _commit(plain);
    }
    // Everything from the first non-plain byte on is cleaned, including later plain bytes, which
    // cleanText passes on in runs.
    if (plain < count) _writeClean(text + plain, count - plain, true);
}

void WzXMLFileWriter::_writeClean(const char* text, size_t count, bool escapeMarkup) {
    cleanText(text, count, escapeMarkup,
              [this](const char* bytes, size_t length) { _writeBytes(bytes, length); });
}
