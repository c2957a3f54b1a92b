/*
 * Carries out the fragment's state handover and the calls it does not write itself. _takeState
 * reads the writer's flags and depth and decides whether the fragment may write directly.
 * _giveState moves the fragment's own open elements onto the writer's stacks, so the writer can
 * end them. Each _Other method forwards a call to the writer's own call. The cached prefixes are
 * cleared whenever state is taken.
 */
#include "WzXMLFragment.h"

WzXMLFragment::WzXMLFragment(WzXMLFileWriter* writer)
    : _writer(writer), _direct(false), _open(false), _last(false), _autoEmpty(false), _level(0), _depth(0),
      _prefixCount(0) {
    _takeState();
}

void WzXMLFragment::_takeState() {
    _prefixCount = 0;
    _direct = false;
    if (!_writer) return;
    _open = _writer->_startTagOpen;
    _last = _writer->_tagWrittenLast;
    _autoEmpty = _writer->_autoEmptyElements;
    // A negative level indents as depth 0.
    _level = _writer->_level > 0 ? static_cast<size_t>(_writer->_level) : 0;
    // Direct writing needs exactly "\n" and "\t", because _tag copies those bytes itself; due
    // declarations must go through the writer's start tag.
    _direct = _writer->_level >= 0 && !_writer->_declarationsDue() && _writer->_linebreak &&
              _writer->_indentation && strcmp(_writer->_linebreak, "\n") == 0 &&
              strcmp(_writer->_indentation, "\t") == 0;
}

void WzXMLFragment::_giveState() {
    if (!_writer) return;
    _writer->_startTagOpen = _open;
    _writer->_tagWrittenLast = _last;
    // Outermost first, so the writer's innermost element is the fragment's last.
    for (size_t i = 0; i < _depth; ++i) {
        // As the writer's start call leaves it: the element recorded, one
        // level deeper, a namespace scope of its own.
        _writer->pushElementStack(_stack[i].uri, _stack[i].name);
        ++_writer->_level;
        _writer->pushNamespaceStack();
    }
    _depth = 0;
    _level = static_cast<size_t>(_writer->_level);
}

void WzXMLFragment::_passOn() {
    _giveState();
    _direct = false;
}

void WzXMLFragment::finish() {
    if (_direct) _giveState();
}

WzXMLFragment::Name WzXMLFragment::_lookUp(const char* uri, const char* name) {
    size_t length = 0;
    const char* prefix = _writer->_prefixFor(uri, &length);
    // Only the first kPrefixes namespaces are cached; later ones are looked up on every call.
    if (_prefixCount < kPrefixes) _prefixes[_prefixCount++] = {uri, prefix, length};
    return {name, strlen(name), prefix, length, uri};
}

void WzXMLFragment::_tagInPieces(bool closeOpen, bool newLine, size_t indent, const char* open, size_t openLength,
                                 const Name& name, const char* close, size_t closeLength) {
    if (closeOpen) _writer->_writeByte('>');
    if (newLine) {
        _writer->_writeByte('\n');
        for (size_t i = 0; i < indent; ++i) _writer->_writeByte('\t');
    }
    _writer->_writeBytes(open, openLength);
    if (name.prefix) {
        _writer->_writeBytes(name.prefix, name.prefixLength);
        _writer->_writeByte(':');
    }
    _writer->_writeBytes(name.name, name.nameLength);
    _writer->_writeBytes(close, closeLength);
}

void WzXMLFragment::_startElementOther(const char* uri, const char* name) {
    if (!_writer || !name) return;
    // With kDepth (8) elements open, all eight move to the writer, which then opens the ninth.
    if (_direct) _passOn();  // nested deeper than the fragment keeps
    _writer->writeStartElementWithNamespace(uri, name);
}

void WzXMLFragment::_emptyElementOther(const char* uri, const char* name) {
    if (_writer) _writer->writeEmptyElementWithNamespace(uri, name);
}

void WzXMLFragment::_attributeOther(const char* uri, const char* name, const char* value, size_t length) {
    if (_writer) _writer->_writeAttributeValue(uri, name, value, length);
}

void WzXMLFragment::_attributeValue(const char* value, size_t length) {
    // A null value still gets the closing quote, giving an empty value.
    if (value) _writer->_writeEscaped(value, length);
    _writer->_writeByte('"');
}

void WzXMLFragment::_endElementOther() {
    if (!_writer) return;
    if (!_direct) {
        _writer->writeEndElement();
        return;
    }
    // The writer's own element: ended by the writer, whose scopes and
    // bindings may change with it.
    _giveState();
    _writer->writeEndElement();
    _takeState();
}

void WzXMLFragment::characters(const char* text, size_t length) {
    if (!_writer) return;
    if (!_direct) {
        _writer->_closeStartTag();
        if (text) _writer->_writeEscaped(text, length);
        // Cleared so that the following end tag shares the text's line.
        _writer->_tagWrittenLast = false;
        return;
    }
    if (_open) _writer->_writeByte('>');
    _open = false;
    if (text) _writer->_writeEscaped(text, length);
    _last = false;
}
