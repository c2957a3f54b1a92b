#include "WzFileWriter.h"

#include "WzString.h"
#include "WzUTF8.h"

#include <cstring>

WzFileWriter::WzFileWriter()
    : _filePath(nullptr), _level(0), _indentation("\t"), _linebreak("\n"), _handle(nullptr),
      _error(false), _buffered(0) {}

WzFileWriter::~WzFileWriter() { _forgetFile(); }

void WzFileWriter::_forgetFile() {
    closeFile();
    _error = false;
    if (_filePath) _filePath->release();
    _filePath = nullptr;
}

void WzFileWriter::_openFile(WzString* path, bool writeBOM) {
    _forgetFile();
    if (path) _filePath = path->retain();
    _handle = path ? wz_fopen_utf8(path->UTF8String(), "wb") : nullptr;
    if (!_handle) {
        _error = true;
        return;
    }
    if (!_buffer) _buffer.reset(new char[kBufferSize]);
    _buffered = 0;
    if (writeBOM) _writeBytes("\xEF\xBB\xBF", 3);
}

void WzFileWriter::_copyInto(WzFileWriter* copy) const {
    copy->_forgetFile();
    copy->_filePath = _filePath ? new WzString(_filePath) : nullptr;
    copy->_level = _level;
}

bool WzFileWriter::closeFile() {
    if (_handle) {
        _flushBuffer();
        if (fclose(_handle) != 0) _error = true;
        _handle = nullptr;
    }
    return !_error;
}

void WzFileWriter::_flushBuffer() {
    if (_buffered > 0 && fwrite(_buffer.get(), 1, _buffered, _handle) != _buffered) _error = true;
    _buffered = 0;
}

void WzFileWriter::_writeBytes(const char* bytes, size_t count) {
    if (!_handle || !bytes || count == 0) return;
    if (count > kBufferSize - _buffered) {
        _flushBuffer();
        if (count >= kBufferSize) {
            if (fwrite(bytes, 1, count, _handle) != count) _error = true;
            return;
        }
    }
    memcpy(_buffer.get() + _buffered, bytes, count);
    _buffered += count;
}

char* WzFileWriter::_reserve(size_t count) {
    if (!_handle || count > kBufferSize) return nullptr;
    if (count > kBufferSize - _buffered) _flushBuffer();
    return _buffer.get() + _buffered;
}

bool WzFileWriter::_seekToEnd() {
    if (!_handle) return false;
    _flushBuffer();
    return fseek(_handle, 0, SEEK_END) == 0;
}

void WzFileWriter::write(WzString* text) {
    if (text) _writeBytes(text->UTF8String(), static_cast<size_t>(text->byteLength()));
}

void WzFileWriter::write(const char* text) {
    if (text) _writeBytes(text, strlen(text));
}

void WzFileWriter::writeNChars(const char* text, int count) {
    if (text && count > 0) _writeBytes(text, strnlen(text, static_cast<size_t>(count)));
}

void WzFileWriter::writeLinebreak() { write(_linebreak); }

void WzFileWriter::writeIndentation() {
    for (int i = 0; i < _level; ++i) write(_indentation);
}

size_t WzFileWriter::_formatV(char* buffer, size_t limit, const char* format, va_list args) {
    buffer[0] = '\0';
    if (!format || limit == 0) return 0;
    int produced = vsnprintf(buffer, limit, format, args);
    if (produced < 0) {
        buffer[0] = '\0';
        return 0;
    }
    size_t length = strnlen(buffer, limit - 1);
    if (static_cast<size_t>(produced) >= limit && length == limit - 1) {
        // The output was cut: when the cut fell inside a character, drop the
        // part of it that made it into the buffer.
        length = WzUTF8::cutLength(buffer, length);
        buffer[length] = '\0';
    }
    return length;
}
