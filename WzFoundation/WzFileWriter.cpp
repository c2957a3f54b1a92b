/*
 * Opens one file by a UTF-8 path and gathers small writes in a 64 KiB buffer before handing them
 * to the stream. _openFile() comes first; after that, writes pass through _writeBytes() or
 * _reserve()/_commit() into the buffer. The buffer is emptied when it runs short of room, before a
 * seek, and in closeFile(). Any failed open, write or close sets one sticky flag, which
 * closeFile() reports.
 */
#include "WzFileWriter.h"

#include "WzString.h"
#include "WzUTF8.h"

#include <cerrno>
#include <cstring>

WzFileWriter::WzFileWriter()
    : _filePath(nullptr), _level(0), _indentation("\t"), _linebreak("\n"), _handle(nullptr),
      _error(false), _errorNumber(0), _buffered(0) {}

WzFileWriter::~WzFileWriter() { _forgetFile(); }

void WzFileWriter::_forgetFile() {
    closeFile();
    _error = false;
    _errorNumber = 0;
    if (_filePath) _filePath->release();
    _filePath = nullptr;
}

void WzFileWriter::_openFile(WzString* path, bool writeBOM) {
    _forgetFile();
    if (path) _filePath = path->retain();
    // errno is cleared first so that a failure that sets no errno records 0, not a leftover value.
    errno = 0;
    _handle = path ? wz_fopen_utf8(path->UTF8String(), "wb") : nullptr;
    if (!_handle) {
        _setError();
        return;
    }
    // The buffer is allocated on the first successful open and kept for any later reopening.
    if (!_buffer) _buffer.reset(new char[kBufferSize]);
    _buffered = 0;
    if (writeBOM) _writeBytes("\xEF\xBB\xBF", 3);
}

void WzFileWriter::_copyInto(WzFileWriter* copy) const {
    copy->_forgetFile();
    // The copy gets a string object of its own; its handle stays null because _forgetFile() closed
    // it.
    copy->_filePath = _filePath ? new WzString(_filePath) : nullptr;
    copy->_level = _level;
}

bool WzFileWriter::closeFile() {
    if (_handle) {
        // Flushing before fclose makes sure the gathered bytes are written and that a failure
        // there is counted. The return value then also reflects earlier failures.
        _flushBuffer();
        errno = 0;
        if (fclose(_handle) != 0) _setError();
        _handle = nullptr;
    }
    return !_error;
}

void WzFileWriter::_flushBuffer() {
    errno = 0;
    // _buffered is reset even after a short fwrite, so bytes that failed are dropped, not retried.
    if (_buffered > 0 && fwrite(_buffer.get(), 1, _buffered, _handle) != _buffered) _setError();
    _buffered = 0;
}

void WzFileWriter::_writeBytes(const char* bytes, size_t count) {
    if (!_handle || !bytes || count == 0) return;
    // With 65000 bytes gathered, a 1000-byte write flushes and is then copied into the empty
    // buffer. A 70000-byte write flushes and goes straight to the stream, which keeps the byte
    // order.
    if (count > kBufferSize - _buffered) {
        _flushBuffer();
        if (count >= kBufferSize) {
            errno = 0;
            if (fwrite(bytes, 1, count, _handle) != count) _setError();
            return;
        }
    }
    memcpy(_buffer.get() + _buffered, bytes, count);
    _buffered += count;
}

void WzFileWriter::_setError() {
    if (!_error) _errorNumber = errno;
    _error = true;
}

char* WzFileWriter::_reserve(size_t count) {
    if (!_handle || count > kBufferSize) return nullptr;
    // The pointer stays valid only until the next write or flush, and the caller must commit no
    // more than it filled.
    if (count > kBufferSize - _buffered) _flushBuffer();
    return _buffer.get() + _buffered;
}

bool WzFileWriter::_seekToEnd() {
    if (!_handle) return false;
    // Flushing first makes the gathered bytes land before the position moves.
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
    // The buffer is written before limit is checked, so it needs room for at least one byte.
    buffer[0] = '\0';
    if (!format || limit == 0) return 0;
    int produced = vsnprintf(buffer, limit, format, args);
    if (produced < 0) {
        buffer[0] = '\0';
        return 0;
    }
    size_t length = strnlen(buffer, limit - 1);
    // A zero byte from %c ends the text early; then length stays below limit - 1 and no cut is
    // made, even when produced is larger.
    if (static_cast<size_t>(produced) >= limit && length == limit - 1) {
        // The output was cut: when the cut fell inside a character, drop the
        // part of it that made it into the buffer.
        length = WzUTF8::cutLength(buffer, length);
        buffer[length] = '\0';
    }
    return length;
}
