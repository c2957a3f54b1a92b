// Common ground of the text and XML file writers: the file opened by a UTF-8
// path, the raw output operations and the write-error flag.
//
// Every write goes through one stream that remembers whether any write (or
// the final close) failed; small writes are gathered in a buffer of the
// writer's own and handed to the stream in large pieces, since documents are
// written a few bytes at a time, so that a full disk is reported instead of leaving
// a silently truncated file.  A path that cannot be opened leaves no file:
// every later write is a no-op and the error flag is set.  After closeFile()
// every write is a no-op.
#ifndef WZ_FILE_WRITER_H
#define WZ_FILE_WRITER_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "WzObject.h"

class WzString;

class WzFileWriter : public WzObject {
public:
    // Closes the file when it is still open (a failure there has no one to
    // be reported to) and releases the path.
    ~WzFileWriter() override;

    // True while the file is open.
    bool isOk() const { return _handle != nullptr; }
    // True once opening the path, a write or the close failed.
    bool hasError() const { return _error; }
    // The system's error number of the first failure (ENOSPC for a full
    // disk); 0 while nothing failed or when the system gave none.
    int errorNumber() const { return _errorNumber; }
    // Closes the file and forgets it; later writes write nothing.  False when
    // the error flag is set: something could not be written, or the path
    // could not be opened.
    bool closeFile();
    void synchronizeFile() {}
    WzString* filePath() const { return _filePath; }

    // Raw output, unchanged.
    // All bytes of the string; nothing for null.
    void write(WzString* text);
    // Up to the zero byte; nothing for null.
    void write(const char* text);
    // All `count` bytes, zero bytes included; nothing for null.
    void writeBytes(const char* bytes, size_t count) { _writeBytes(bytes, count); }
    // At most the first `count` bytes, stopping early at a zero byte.
    void writeNChars(const char* text, int count);
    void writeLinebreak();
    // The indentation unit `level` times.
    void writeIndentation();

protected:
    WzFileWriter();
    // Closes an open file, releases the path and clears the error flag.
    void _forgetFile();
    // _forgetFile(), then retains `path` and opens it for writing
    // (truncating it); when it opened and `writeBOM` is set, writes the UTF-8
    // signature EF BB BF.
    void _openFile(WzString* path, bool writeBOM);
    // Gives `copy` a copy of the path and the level, but not the file: only
    // one writer owns a stream, so the copy's output writes nothing.
    void _copyInto(WzFileWriter* copy) const;

    void _writeBytes(const char* bytes, size_t count);
    void _writeByte(char byte) {
        if (_handle && _buffered < kBufferSize)
            _buffer[_buffered++] = byte;
        else
            _writeBytes(&byte, 1);
    }
    // Room for `count` bytes at the end of the gathered output (handed to
    // the stream first when short of room), filled by the caller and then
    // kept by _commit(count): a tag of several pieces reaches the buffer in
    // one step.  Null when there is no file or `count` is beyond the buffer.
    char* _reserve(size_t count);
    // The same without handing anything to the stream: null when the
    // gathered output has no room for `count` bytes (or there is no file).
    char* _room(size_t count) {
        return _handle && count <= kBufferSize - _buffered ? _buffer.get() + _buffered : nullptr;
    }
    void _commit(size_t count) { _buffered += count; }
    // Moves to the end of the file; false when there is no file or it cannot
    // be sought.
    bool _seekToEnd();

    // printf-style formatting into `buffer` with room for at most `limit`
    // bytes including the terminating zero (`limit` >= 1).  Longer output is
    // cut at `limit` - 1 bytes, moved back to the start of a UTF-8 character
    // that the cut would split.  The text ends at its first zero byte (a %c
    // given 0 ends it).  Returns the byte length of the text.
    static size_t _formatV(char* buffer, size_t limit, const char* format, va_list args);

    WzString* _filePath;
    int _level;
    const char* _indentation;
    const char* _linebreak;

private:
    static constexpr size_t kBufferSize = 65536;
    // Hands the gathered bytes to the stream.
    void _flushBuffer();
    // Sets the error flag, keeping errno of the first failure.
    void _setError();

    FILE* _handle;
    bool _error;
    int _errorNumber;
    std::unique_ptr<char[]> _buffer;
    size_t _buffered;
};

#endif
