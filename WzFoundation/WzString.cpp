/*
 * Implements the byte storage, construction, in-place editing, copying, file writing and byte-wise
 * comparison of WzString. Text of up to 15 bytes lives in the object's own _inline array; longer
 * text lives in a malloc'ed buffer sized by WzStringCapacityForLength. Every edit that adds bytes
 * goes through _insertBytes, which calls _resizeData before changing _length and keeps a zero byte
 * after the text. Formatting takes two passes when needed: formatText tries a 512-byte stack
 * buffer first and formats again into a heap buffer, capped at WzStringFormatLimit, for longer
 * output. The stringBy... operations edit an autoreleased copy, so the receiver is left unchanged.
 */
#include "WzString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Capacity rule: buffers grow in steps that double from 16 up to 1 MiB, so
// appending is amortised; the size always exceeds the byte length.

int64_t WzStringCapacityForLength(int64_t length) {
    // A negative length is sized like an empty text.
    if (length < 0)
        length = 0;
    int64_t step = 8;
    if (length > 8) {
        step = 16;
        // The doubling stops at 1048576, the first power of two from 16 that reaches 1048575;
        // longer texts grow in fixed steps of that size.
        while (step < length && step < 1048575)
            step *= 2;
    }
    // Examples: length 5 keeps step 8 and gives 8; length 8 gives 16; length 16 keeps step 16 and
    // gives 32; length 100 doubles the step to 128 and gives 128. The result is (length/step + 1)
    // whole steps, so it is always more than length, which leaves room for the zero byte.
    return (length / step + 1) * step;
}

namespace {

// Exits the process when malloc fails, so callers never check for null.
char* allocateText(int64_t size) {
    char* text = (char*)malloc((size_t)size);
    if (!text) {
        fputs("Out of memory\n", stderr);
        exit(1);
    }
    return text;
}

// Formats into `out` (cut at WzStringFormatLimit bytes including the zero)
// and returns the text up to its first zero byte; the result points into
// `small` or into `*heap`, which the caller frees.
const char* formatText(const char* format, va_list arguments, char* small, size_t smallSize,
                       char** heap, int64_t* produced) {
    *heap = nullptr;
    *produced = 0;
    if (!format)
        return nullptr;
    va_list measure;
    // A va_list can be walked only once, so each pass works on a copy and the caller's list stays
    // usable for the second pass.
    va_copy(measure, arguments);
    int needed = vsnprintf(small, smallSize, format, measure);
    va_end(measure);
    // 0 means empty output and a negative value means a formatting error; in both cases nothing is
    // appended.
    if (needed <= 0)
        return nullptr;
    const char* text = small;
    // Example: needed 600 gives limit 601, which exceeds 512, so the text is formatted again on
    // the heap. Needed 200000 is cut to a limit of 102399, which keeps 102398 text bytes.
    size_t limit = (size_t)needed + 1;
    if (limit > smallSize) {
        limit = std::min(limit, (size_t)WzStringFormatLimit);
        *heap = allocateText((int64_t)limit);
        va_list again;
        va_copy(again, arguments);
        vsnprintf(*heap, limit, format, again);
        va_end(again);
        text = *heap;
    }
    // A %c given 0 ends the text there.
    *produced = (int64_t)strnlen(text, limit - 1);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// Storage

void WzString::_setup() {
    // Each constructor calls this first, because _insertBytes and _resizeData read _data and
    // _length.
    _length = 0;
    _data = nullptr;
    _wdata = nullptr;
}

void WzString::_setup(const char* text) {
    if (text)
        _appendBytes(text, (int64_t)strlen(text));
}

void WzString::_setup(const char* bytes, int64_t count) {
    if (bytes && count > 0)
        _appendBytes(bytes, count);
}

void WzString::_resizeData(int64_t newLength) {
    int64_t newSize = WzStringCapacityForLength(newLength);
    if (!_data) {
        _data = newSize <= kInlineBytes ? _inline : allocateText(newSize);
        // A fresh buffer is made a valid empty C string, because _insertBytes then moves the zero
        // byte from index 0.
        _data[0] = '\0';
        return;
    }
    const bool inlined = _data == _inline;
    // The heap size is recomputed from _length, so this must run while _length still holds the old
    // length. Example: going from 20 to 25 bytes keeps size 32 and returns here.
    if (inlined ? newSize <= kInlineBytes : newSize == WzStringCapacityForLength(_length))
        return;
    // Moves the text between inline and heap storage, or to a heap buffer of another size.
    // Shrinking to a size of 16 or less moves it back inline.
    char* grown = newSize <= kInlineBytes ? _inline : allocateText(newSize);
    // Shrinking copies newLength bytes and writes a new zero byte; growing copies the text
    // together with its zero byte.
    if (newLength < _length) {
        memcpy(grown, _data, (size_t)newLength);
        grown[newLength] = '\0';
    } else {
        memcpy(grown, _data, (size_t)_length + 1);
    }
    // The inline array belongs to the object and is never freed.
    if (!inlined)
        free(_data);
    _data = grown;
}

void WzString::_appendBytes(const char* bytes, int64_t count) { _insertBytes(bytes, count, _length); }

void WzString::_insertBytes(const char* bytes, int64_t count, int64_t index) {
    if (!bytes || count <= 0)
        return;
    // Examples: index -5 becomes 0; index 99 on "abc" becomes 3, which appends.
    index = std::max<int64_t>(0, std::min(index, _length));
    char* own = nullptr;
    // The upper bound includes the zero byte's position, so a pointer to the terminator is also
    // copied first.
    if (_data && bytes >= _data && bytes <= _data + _length) {
        // Inserting (part of) its own text: the buffer may move.
        own = allocateText(count);
        memcpy(own, bytes, (size_t)count);
        bytes = own;
    }
    _resizeData(_length + count);
    // Example: inserting "XY" at 1 into "abc" moves "bc" and the zero byte two places right, then
    // writes "XY", giving "aXYbc".
    memmove(_data + index + count, _data + index, (size_t)(_length - index) + 1);
    memcpy(_data + index, bytes, (size_t)count);
    _length += count;
    free(own);
}

// ---------------------------------------------------------------------------
// Construction

WzString::WzString() { _setup(); }

WzString::WzString(const char* format, ...) {
    _setup();
    va_list arguments;
    va_start(arguments, format);
    appendFormatV(format, arguments);
    va_end(arguments);
}

WzString::WzString(int64_t count, const char* bytes) {
    _setup();
    _setup(bytes, count);
}

WzString::WzString(const WzString* other) {
    _setup();
    if (other)
        _setup(other->_data, other->_length);
}

// Copies the WzObject base part, then the bytes by count, so zero bytes inside the text are kept.
WzString::WzString(const WzString& other) : WzObject(other) {
    _setup();
    _setup(other._data, other._length);
}

WzString::WzString(const WzString* source, int64_t position, int64_t count) {
    _setup();
    // Example: source "hello", position 3, count 10 gives min(10, 2) = 2 bytes, "lo". A position
    // at or past the end gives an empty string.
    if (!source || !source->_data || position < 0 || position >= source->_length || count <= 0)
        return;
    _setup(source->_data + position, std::min(count, source->_length - position));
}

WzString::WzString(const WzString* first, const WzString* second) {
    _setup();
    if (first)
        _setup(first->_data, first->_length);
    // A second string that never held text passes a null pointer, which _insertBytes ignores.
    if (second)
        _appendBytes(second->_data, second->_length);
}

WzString::~WzString() {
    // _data may be null here, and free(nullptr) does nothing.
    if (_data != _inline)
        free(_data);
    free(_wdata);
    _data = nullptr;
    _wdata = nullptr;
    _length = 0;
}

WzString* WzString::InitWithFormat(const char* format, ...) {
    WzString* string = new WzString();
    va_list arguments;
    va_start(arguments, format);
    string->appendFormatV(format, arguments);
    va_end(arguments);
    return string;
}

WzString* WzString::InitWithChars(const char* text) {
    // The count comes from strlen, so the text stops at its first zero byte.
    return new WzString(text ? (int64_t)strlen(text) : 0, text);
}

WzString* WzString::withChars(const char* text) {
    WzString* string = InitWithChars(text);
    string->autorelease();
    return string;
}

WzString* WzString::InitWithFile(const WzString* path, const char* mode) {
    if (!path || !path->_data)
        return nullptr;
    FILE* file = wz_fopen_utf8(path->_data, mode && *mode ? mode : "r");
    if (!file)
        return nullptr;
    WzString* string = new WzString();
    // Read to the end rather than trusting the size that seeking reports: a
    // folder opens and "seeks" to 2^63 - 1 bytes on common file systems.
    char chunk[65536];
    size_t got;
    // fread returns 0 both at end of file and on a read error, so an error ends the loop and
    // returns the bytes read so far. Zero bytes in the file are kept because bytes are appended by
    // count.
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        string->_appendBytes(chunk, (int64_t)got);
    fclose(file);
    return string;
}

WzString* WzString::copy() { return new WzString(this); }

WzString* WzString::retain() {
    // Returns this as a WzString* so that callers can chain calls without a cast.
    WzObject::retain();
    return this;
}

// The name typeid gives is implementation-defined, unlike the fixed text from className.
const char* WzString::idClassName() { return typeid(WzString*).name(); }

const char* WzString::className() { return "WzString"; }

// The level is ignored.
const char* WzString::descriptionN(int) { return idClassName(); }

WzString* _WzString(const char* format, ...) {
    WzString* string = new WzString();
    va_list arguments;
    va_start(arguments, format);
    string->appendFormatV(format, arguments);
    va_end(arguments);
    string->autorelease();
    return string;
}

// The argument is a by-value copy, and it is copied once more into the new heap string.
WzString* _WzString(WzString string) {
    WzString* result = new WzString(&string);
    result->autorelease();
    return result;
}

WzString* _WzString(int value) { return _WzString("%d", value); }

// In printf, %lf is the same as %f, with six digits after the point: 2.5 gives "2.500000".
WzString* _WzString(double value) { return _WzString("%lf", value); }

// ---------------------------------------------------------------------------
// Access

int64_t WzString::length() const {
    if (!_data)
        return 0;
    return wz_utf8_length(_data, _length);
}

// Returns "" only for a string that never held text; once text has been held, the buffer itself
// always ends in a zero byte.
const char* WzString::UTF8String() const { return _data ? _data : ""; }

char* WzString::charsAtIndex(int64_t index) const {
    if (!_data || index < 0)
        return nullptr;
    int64_t position = 0;
    // Skips `index` sequences, each as long as WzStringUTFLEN reports for its lead byte; running
    // past the text gives null.
    for (int64_t i = 0; i < index; ++i) {
        if (position >= _length)
            return nullptr;
        position += WzStringUTFLEN(_data + position);
    }
    if (position >= _length)
        return nullptr;
    int size = WzStringUTFLEN(_data + position);
    // A sequence cut short by the end of the text is not a character.
    if (size >= 5 || position + size > _length)
        return nullptr;
    char* result = (char*)malloc((size_t)size + 1);
    if (!result)
        return nullptr;
    memcpy(result, _data + position, (size_t)size);
    result[size] = '\0';
    return result;
}

wchar_t* WzString::wString() {
    if (_length < 1)
        return _wdata;
    // Frees the previous result, so any pointer returned by an earlier call is no longer valid.
    free(_wdata);
    _wdata = wz_wchar_from_utf8(_data);
    return _wdata;
}

// ---------------------------------------------------------------------------
// Changing in place

void WzString::clearString() {
    // Keeps the buffer and its capacity; nothing is freed.
    _length = 0;
    if (_data)
        _data[0] = '\0';
}

void WzString::appendChar(char byte) { _appendBytes(&byte, 1); }

void WzString::appendChars(const char* text) {
    if (text)
        _appendBytes(text, (int64_t)strlen(text));
}

void WzString::appendChars(const char* bytes, int64_t count) { _appendBytes(bytes, count); }

void WzString::appendString(const WzString* other) {
    if (other)
        _appendBytes(other->_data, other->_length);
}

void WzString::appendFormatV(const char* format, va_list arguments) {
    // Most formats fit this stack buffer and need one vsnprintf; longer output takes a second pass
    // on the heap.
    char small[512];
    char* heap;
    int64_t produced;
    const char* text = formatText(format, arguments, small, sizeof small, &heap, &produced);
    if (text && produced > 0)
        _appendBytes(text, produced);
    // heap stays null when the stack buffer was enough.
    free(heap);
}

char* WzString::appendFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    appendFormatV(format, arguments);
    va_end(arguments);
    // Returns null when nothing was ever appended to a string that never held text.
    return _data;
}

// Appends exactly as appendFormat does; it does not clear the string first.
char* WzString::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    appendFormatV(format, arguments);
    va_end(arguments);
    return _data;
}

WzString* WzString::insertCharAtIndex(char byte, int64_t index) {
    _insertBytes(&byte, 1, index);
    return this;
}

WzString* WzString::insertCharsAtIndex(const char* text, int64_t index) {
    if (text)
        _insertBytes(text, (int64_t)strlen(text), index);
    return this;
}

WzString* WzString::insertCharsAtIndex(const char* bytes, int64_t index, int64_t count) {
    _insertBytes(bytes, count, index);
    return this;
}

WzString* WzString::insertStringAtIndex(const WzString* other, int64_t index) {
    if (other)
        _insertBytes(other->_data, other->_length, index);
    return this;
}

void WzString::deleteCharactersInRange(_WzRange range) {
    if (!_data || range.length <= 0 || range.location < 0 || range.location >= _length)
        return;
    // Example: "hello" with {1, 10} removes min(10, 4) = 4 bytes, leaving "h". The buffer is not
    // shrunk.
    int64_t removed = std::min(range.length, _length - range.location);
    memmove(_data + range.location, _data + range.location + removed,
            (size_t)(_length - range.location - removed) + 1);
    _length -= removed;
}

namespace {

// Length of a text up to its first zero byte, at most `limit` bytes.
int64_t textLength(const char* data, int64_t limit) {
    // A null buffer counts as 0 bytes.
    return data ? (int64_t)strnlen(data, (size_t)limit) : 0;
}

} // namespace

WzString& WzString::operator=(const WzString& other) {
    if (&other == this)
        return *this;
    // Goes through the const char* conversion, so the other text is copied only up to its first
    // zero byte, and a string that never held text gives an empty one.
    return *this = other._data;
}

WzString& WzString::operator=(const char* text) {
    int64_t count = text ? (int64_t)strlen(text) : 0;
    // clearString followed by _appendBytes could let _resizeData free the buffer that text points
    // into. Moving the bytes left within the same buffer needs no allocation, because the result
    // is no longer than the current text.
    if (text && _data && text >= _data && text <= _data + _length) {
        // Assigning (part of) its own text: keep the bytes before clearing.
        memmove(_data, text, (size_t)count + 1);
        _length = count;
        return *this;
    }
    clearString();
    _appendBytes(text, count);
    return *this;
}

WzString& WzString::operator+=(const WzString& other) {
    // Stops at the first zero byte, unlike appendString, which copies every byte.
    _appendBytes(other._data, textLength(other._data, other._length));
    return *this;
}

WzString& WzString::operator+=(const char* text) {
    appendChars(text);
    return *this;
}

WzString operator+(const WzString& first, const WzString& second) {
    WzString result;
    // The conversions give the raw buffers; appendChars skips a null one and stops each text at
    // its first zero byte.
    const char* a = first;
    const char* b = second;
    result.appendChars(a);
    result.appendChars(b);
    return result;
}

// ---------------------------------------------------------------------------
// New strings from this one

namespace {

// An autoreleased copy of `string` (empty for a null one) changed by `change`.
template <typename Change>
WzString* changedCopy(const WzString* string, Change change) {
    WzString* result = WzIsNullObject(string) ? new WzString() : new WzString(string);
    result->autorelease();
    // The change is applied to the copy, so the receiver is never altered.
    change(result);
    return result;
}

} // namespace

WzString* WzString::stringByAppendingChar(char byte) {
    return changedCopy(this, [&](WzString* s) { s->appendChar(byte); });
}

WzString* WzString::stringByAppendingChars(const char* text) {
    return changedCopy(this, [&](WzString* s) { s->appendChars(text); });
}

WzString* WzString::stringByAppendingChars(const char* bytes, int64_t count) {
    return changedCopy(this, [&](WzString* s) { s->appendChars(bytes, count); });
}

WzString* WzString::stringByAppendingString(const WzString* other) {
    return changedCopy(this, [&](WzString* s) { s->appendString(other); });
}

WzString* WzString::stringByAppendingFormatV(const char* format, va_list arguments) {
    // The lambda runs once, so the va_list is consumed only once.
    return changedCopy(this, [&](WzString* s) { s->appendFormatV(format, arguments); });
}

WzString* WzString::stringByAppendingFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WzString* result = stringByAppendingFormatV(format, arguments);
    va_end(arguments);
    return result;
}

// ---------------------------------------------------------------------------
// Files

namespace {

bool writeBytes(const char* path, const char* mode, const void* bytes, size_t count) {
    FILE* file = wz_fopen_utf8(path, mode);
    if (!file)
        return false;
    // An empty text skips fwrite: the file is still created or truncated, yet the result is false.
    size_t written = count ? fwrite(bytes, 1, count, file) : 0;
    fclose(file);
    return written > 0;
}

} // namespace

bool WzString::writeToFile(const WzString* path, bool removeFirst, bool textMode) {
    if (!path || !path->_data)
        return false;
    // Any failure to delete is ignored; opening with "w+" or "wb+" truncates the file anyway.
    if (removeFirst)
        wz_delete_utf8(path->_data);
    return writeBytes(path->_data, textMode ? "w+" : "wb+", _data, (size_t)_length);
}

bool WzString::writeToFileWithEncoding(const WzString* path, bool removeFirst, bool textMode,
                                       WzStringEncoding encoding) {
    if (!path || !path->_data)
        return false;
    // Both UTF16 and UTF16LE are written little-endian. Any other value writes the UTF-8 bytes
    // unchanged.
    bool littleEndian = encoding == WzStringEncodingUTF16 || encoding == WzStringEncodingUTF16LE;
    bool bigEndian = encoding == WzStringEncodingUTF16BE;
    if (removeFirst)
        wz_delete_utf8(path->_data);
    if (!littleEndian && !bigEndian)
        return writeBytes(path->_data, textMode ? "w" : "wb", _data, (size_t)_length);
    // The converted bytes are written as bytes: a byte stream, whatever the
    // text-mode flag (there is no text translation on this platform).
    FILE* file = wz_fopen_utf8(path->_data, "wb");
    if (!file)
        return false;
    // Each UTF-8 byte gives at most two UTF-16 bytes (a 4-byte sequence becomes a 4-byte surrogate
    // pair), so twice the byte length plus one is enough.
    size_t size = (size_t)_length * 2 + 1;
    unsigned char* converted = (unsigned char*)calloc(size, 1);
    // If calloc fails the count is 0 and the result is false, but the file has already been
    // truncated.
    size_t count = converted ? wz_utf8_to_utf16(_data, _length, bigEndian, converted, size) : 0;
    size_t written = count ? fwrite(converted, 1, count, file) : 0;
    free(converted);
    fclose(file);
    return written > 0;
}

// ---------------------------------------------------------------------------
// Comparing

bool WzString::isEqualToString(const WzString* other) const {
    if (!other || other->_length != _length)
        return false;
    // Compares every byte, zero bytes included. The zero-length check keeps memcmp away from a
    // null buffer.
    return _length == 0 || memcmp(_data, other->_data, (size_t)_length) == 0;
}

bool WzString::isEqualToString(const char* text) const { return isEqualToChars(text); }

bool WzString::isEqualToChars(const char* text) const {
    if (!text)
        return false;
    // The other text stops at its first zero byte, so a string holding a zero byte never equals
    // it.
    size_t count = strlen(text);
    if ((int64_t)count != _length)
        return false;
    return count == 0 || memcmp(_data, text, count) == 0;
}

bool WzString::operator==(const WzString& other) const { return isEqualToString(&other); }

bool WzString::operator==(const char* text) const { return isEqualToChars(text); }

int WzString::compareString(const WzString* other) const {
    int64_t otherLength = other ? other->_length : 0;
    int64_t common = std::min(_length, otherLength);
    for (int64_t i = 0; i < common; ++i) {
        // Bytes of 0x80 and above are negative as signed char, so non-ASCII UTF-8 sorts before
        // ASCII. Examples: "abc" against "abd" gives -1, and "ab" against "abc" gives 2 - 3 = -1.
        // A null other compares as empty.
        signed char a = (signed char)_data[i];
        signed char b = (signed char)other->_data[i];
        if (a != b)
            return a - b;
    }
    return (int32_t)_length - (int32_t)otherLength;
}

int WzString::compareStringN(const WzString* other, int64_t count) const {
    if (count == 0)
        return 0;
    int64_t otherLength = other ? other->_length : 0;
    int lengthDifference = (int32_t)_length - (int32_t)otherLength;
    // When either string is empty or count is negative, only the length difference decides.
    if (_length == 0 || otherLength == 0 || count < 0)
        return lengthDifference;
    int64_t common = std::min(_length, otherLength);
    // Examples: "ab" against "abc" with count 2 gives 0; with count 3 the loop reaches the common
    // length and returns -1.
    for (int64_t i = 0; i < count; ++i) {
        if (i >= common)
            return lengthDifference;
        signed char a = (signed char)_data[i];
        signed char b = (signed char)other->_data[i];
        if (a != b)
            return a - b;
    }
    return 0;
}

int WzString::compareCharsN(const char* text, int64_t count) const {
    // A null text compares as "".
    if (!text)
        text = "";
    for (int64_t i = 0; i < count; ++i) {
        // Example: "ab" against "abc": at i = 2 only this string has ended, so the result is -1.
        bool thisEnded = i >= _length;
        bool textEnded = text[i] == '\0';
        if (thisEnded && textEnded)
            return 0;
        if (thisEnded)
            return -1;
        if (textEnded)
            return 1;
        signed char a = (signed char)_data[i];
        signed char b = (signed char)text[i];
        if (a != b)
            return a - b;
    }
    return 0;
}

// With INT64_MAX the loop ends only at the first difference or at the end of a text.
int WzString::compareChars(const char* text) const { return compareCharsN(text, INT64_MAX); }

void WzString::_formatInt(int64_t value, char* buffer, int bufferSize, bool zeroFill, int width,
                          int base, char** first, int* count) {
    static const char kDigits[] = "0123456789abcdef";
    // An unusable buffer or a base outside 2..16 reports no characters.
    if (!buffer || bufferSize <= 0 || base < 2 || base > 16) {
        if (first) *first = buffer;
        if (count) *count = 0;
        return;
    }
    bool negative = value < 0;
    // Taking the magnitude in unsigned arithmetic keeps INT64_MIN from overflowing.
    uint64_t magnitude = negative ? 0 - (uint64_t)value : (uint64_t)value;
    char* end = buffer + bufferSize;
    char* p = end;
    // A do-while loop, so the value 0 still writes "0".
    do {
        *--p = kDigits[magnitude % (uint64_t)base];
        magnitude /= (uint64_t)base;
    } while (magnitude && p > buffer);
    if (zeroFill) {
        // The width includes the sign. Example: -42, width 5, base 10 writes "42", pads it to
        // "0042", then adds '-' to give "-0042", count 5.
        int digitsWanted = width - (negative ? 1 : 0);
        while (end - p < digitsWanted && p > buffer)
            *--p = '0';
    }
    if (negative && p > buffer)
        *--p = '-';
    if (first) *first = p;
    if (count) *count = (int)(end - p);
}
