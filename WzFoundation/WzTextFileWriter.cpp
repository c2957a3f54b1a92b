/*
 * Writes plain text to a file through the WzFileWriter base: both constructors go through init,
 * which drops any open file and resets level, indentation and line break, and initWithPath then
 * opens the path. Text goes straight to the base class's write and byte-writing calls, with no
 * escaping or element state.
 */
#include "WzTextFileWriter.h"

#include <cstdarg>

namespace {
// Formatting limit including the terminating zero.
const size_t kFormatLimit = 5119;
}  // namespace

WzTextFileWriter::WzTextFileWriter() {}

WzTextFileWriter::WzTextFileWriter(WzString* path, bool writeBOM) { initWithPath(path, writeBOM); }

WzTextFileWriter::~WzTextFileWriter() {}

void WzTextFileWriter::init() {
    _forgetFile();
    _level = 0;
    _indentation = "\t";
    _linebreak = "\n";
}

void WzTextFileWriter::initWithPath(WzString* path, bool writeBOM) {
    init();
    _openFile(path, writeBOM);
}

WzObject* WzTextFileWriter::copy() {
    WzTextFileWriter* other = new WzTextFileWriter();
    _copyInto(other);
    return other;
}

WzTextFileWriter* WzTextFileWriter::retain() {
    WzObject::retain();
    return this;
}

const char* WzTextFileWriter::idClassName() { return "P16WzTextFileWriter"; }
const char* WzTextFileWriter::className() { return "WzTextFileWriter"; }
const char* WzTextFileWriter::descriptionN(int) { return "(\n"; }

void WzTextFileWriter::writeCharacters(const char* text) { write(text); }

void WzTextFileWriter::writeCharactersFormat(const char* format, ...) {
    char buffer[kFormatLimit + 1];
    va_list args;
    va_start(args, format);
    // The buffer is one byte larger than the limit handed to _formatV, and only the length it
    // returns is written, so no terminating zero reaches the file.
    size_t length = _formatV(buffer, kFormatLimit, format, args);
    va_end(args);
    _writeBytes(buffer, length);
}
