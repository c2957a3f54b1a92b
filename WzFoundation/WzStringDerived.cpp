// WzString operations that derive new text from a string or rewrite it:
// substrings, replacement, splitting, case, paths, trimming, values and
// classification.  New strings and arrays are returned autoreleased.
#include <cstdlib>
#include <cstring>
#include <string>

#include "WzArray.h"
#include "WzCharacterSet.h"
#include "WzConf.h"
#include "WzGeometry.h"
#include "WzString.h"
#include "WzTransform.h"
#include "WzUTF8.h"

namespace {

// The largest byte position the byte-substring operations reach.
const int64_t kSubstringLimit = 102400;

// Hands the new object to the autorelease pool and returns it, so every helper below yields a
// string the caller does not release.
WzString* autoreleased(WzString* string) {
    string->autorelease();
    return string;
}

// A new autoreleased string of `count` bytes of `text` (verbatim).
WzString* bytesString(const char* text, int64_t count) {
    // A null text or a negative count gives an empty string and reads nothing; for example
    // bytesString(nullptr, 5) copies zero bytes.
    if (!text || count < 0) count = 0;
    return autoreleased(new WzString(count, text));
}

// Uses size() rather than a zero byte, so any zero bytes inside the std::string are kept in the
// result.
WzString* bytesString(const std::string& text) { return bytesString(text.data(), (int64_t)text.size()); }

// Byte offsets of the characters of `text` (length bytes), walked with the
// lead-byte table and stopping at a zero byte; the last entry is the end.
std::string::size_type characterOffset(const char* text, int64_t length, int64_t index, int64_t* walked) {
    // Walks at most `index` characters. A size below 1 from the table is stepped as one byte, so
    // the loop always advances. A character running past `length` is clamped to it. If the table
    // gives sizes 1 and 2 for "a" and the next character, index 2 returns 3 with *walked 2, and
    // index 5 also stops at 3 with *walked 2.
    int64_t i = 0, n = 0;
    while (n < index && i < length && text[i]) {
        int size = WzStringUTFLEN(text + i);
        if (size < 1) size = 1;
        i += size;
        if (i > length) i = length;
        n++;
    }
    // *walked is the number of characters actually passed. It is smaller than index when the
    // length or a zero byte ends the walk first.
    if (walked) *walked = n;
    return (std::string::size_type)i;
}

std::string slashed(const char* text, int64_t length) {
    // A null text gives an empty string. Otherwise exactly `length` bytes are copied, zero bytes
    // included, and backslashes become '/', so the path helpers only need to look for '/'.
    std::string s(text ? text : "", text ? (size_t)length : 0);
    for (char& c : s) {
        if (c == '\\') c = '/';
    }
    return s;
}

// Only space, carriage return and line feed are trimmed; tabs are kept.
bool isTrimmed(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// Decodes one character of text ending at `end`; false where none is
// well-formed.
bool decodeUTF8(const unsigned char* p, const unsigned char* end, uint32_t* code, int* size) {
    // Passes the bytes left before `end`, so the decoder never reads past that limit. A result
    // below 1 means no well-formed character.
    int n = WzUTF8::decode(p, (size_t)(end - p), code);
    if (n < 1) return false;
    *size = n;
    return true;
}

// Title case for the letters we know a case for (ASCII and Latin-1); other
// characters are kept as they are and still count as word characters.
uint32_t toUpper(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Latin-1 lowercase letters 0xE0 to 0xFE move down by 32, so 0xE9 becomes 0xC9. The division
    // sign 0xF7 is excluded, and 0xFF has no uppercase form here, so it stays as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}
uint32_t toLower(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // Mirrors toUpper: 0xC0 to 0xDE move up by 32, except the multiplication sign 0xD7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}
bool isWordCharacter(uint32_t c) {
    // The apostrophe counts as a word character, so "don't" stays one word for capitalization.
    // Every code point from 0xC0 up also counts, except the two Latin-1 math signs.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\'' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

}  // namespace

// ----- Substrings by character ---------------------------------------------

WzString* WzString::substringWithRange(_WzRange range) const {
    // A null buffer, or a start at or past the character count, gives nullptr rather than an empty
    // string. A negative location is read as 0.
    if (!_data) return nullptr;
    int64_t location = range.location < 0 ? 0 : range.location;
    int64_t total = length();
    if (location >= total) return nullptr;
    int64_t walked = 0;
    size_t from = characterOffset(_data, _length, location, &walked);
    size_t to;
    // A negative length, or one that reaches the end, takes all remaining characters. That end
    // offset is found by walking the whole text.
    if (range.length < 0 || range.length >= total - location) {
        to = characterOffset(_data, _length, total, &walked);
    } else {
        // The walk starts at `from` and its offset is relative to it, so `from` is added back. For
        // "aébc" with range (1,2), if é takes two bytes, from is 1, to is 4, and the result is
        // "éb".
        to = from + characterOffset(_data + from, _length - (int64_t)from, range.length, &walked);
    }
    return bytesString(_data + from, (int64_t)(to - from));
}

WzString* WzString::substringFromIndex(int64_t index) const {
    // A negative index starts at the first character. Length -1 asks substringWithRange for the
    // rest of the text.
    if (index < 0) index = 0;
    return substringWithRange(WzMakeRange(index, -1));
}

WzString* WzString::substringToIndex(int64_t count) const {
    int64_t total = length();
    // An empty or null string gives nullptr, not an empty string.
    if (!_data || total == 0) return nullptr;
    // A negative or overlong count copies the whole byte buffer unchanged.
    if (count < 0 || count > total) return bytesString(_data, _length);
    if (count == 0) return bytesString("", 0);
    return substringWithRange(WzMakeRange(0, count));
}

// ----- Substrings by byte ---------------------------------------------------

WzString* WzString::subString(int64_t start, int64_t count) const {
    // (count > limit - start: start + count could overflow for a huge count.)
    if (start < 0 || count < -1 || start > kSubstringLimit || (count > 0 && count > kSubstringLimit - start) ||
        !_data || start >= _length) {
        // Every rejected request gives an empty string. The only negative count accepted is -1,
        // meaning the rest of the text. Positions are capped at kSubstringLimit: subString(102000,
        // 500) is empty even for a longer text, because 500 > 102400 - 102000.
        return bytesString("", 0);
    }
    int64_t available = _length - start;
    // Count -1, or a count past the end, is cut to the bytes left. For a length of 10, start 7 and
    // count 5 give 3 bytes.
    if (count == -1 || count > available) count = available;
    return bytesString(_data + start, count);
}

WzString* WzString::subcharWithRange(_WzRange range) const {
    int64_t location = range.location < 0 ? 0 : range.location;
    // Positions here are bytes. A location equal to the length passes this test but leaves a count
    // of 0, and any empty result is nullptr rather than an empty string.
    if (!_data || _length < location) return nullptr;
    int64_t available = _length - location;
    int64_t count = range.length < 0 || range.length > available ? available : range.length;
    if (count <= 0) return nullptr;
    return bytesString(_data + location, count);
}

const char* WzString::subbufferWithRange(_WzRange range) const {
    // One buffer is shared by all calls on all strings. Each call frees the previous result first,
    // so a pointer from an earlier call is invalid after the next call, and callers must not free
    // it themselves.
    static char* shared = nullptr;
    free(shared);
    shared = nullptr;
    int64_t location = range.location < 0 ? 0 : range.location;
    if (!_data || location >= _length) return nullptr;
    int64_t end = range.length < 0 || range.length > _length - location ? _length : location + range.length;
    int64_t count = 0;
    while (location + count < end && _data[location + count]) count++;
    shared = (char*)malloc((size_t)count + 1);
    if (!shared) return nullptr;
    memcpy(shared, _data + location, (size_t)count);
    shared[count] = 0;
    return shared;
}

WzString* WzString::Mid(int64_t start) const {
    if (start < 0) start = 0;
    // Goes through subString, so the kSubstringLimit cap also applies to this overload.
    return subString(start, -1);
}

// Unlike subString, this has no position cap. A negative count gives an empty result, and a count
// past the end is cut to the bytes left.
WzString* WzString::Mid(int64_t start, int64_t count) const {
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (!_data || start >= _length) return bytesString("", 0);
    if (count > _length - start) count = _length - start;
    return bytesString(_data + start, count);
}

WzString* WzString::Left(int64_t count) const {
    // Only -1 means the whole text. Other negative counts, and counts above kSubstringLimit, give
    // an empty string. A count past the length is cut to it.
    if (count == -1) return bytesString(_data, _length);
    if (count < -1 || count > kSubstringLimit) return bytesString("", 0);
    if (count > _length) count = _length;
    return bytesString(_data, count);
}

WzString* WzString::Right(int64_t count) const {
    // Takes the last `count` bytes. A count larger than the length gives an empty string, not the
    // whole text. For a length of 5, count 2 copies bytes 3 and 4.
    if (count < 0 || count > _length) return bytesString("", 0);
    return bytesString(_data + (_length - count), count);
}

// ----- Replacement and splitting --------------------------------------------

namespace {

// Replaces non-overlapping occurrences of `find` from the left; `limit` < 0
// replaces all.  Text coming from the replacement is never scanned.
std::string replaced(const char* text, int64_t length, const char* find, size_t findLength, const char* replacement,
                     int64_t limit) {
    // Scans byte by byte. At each position where a replacement is still allowed and `find` fits
    // and matches, the replacement is appended and the scan jumps past the match, so matches never
    // overlap: "aaa" with "aa" gives one replacement followed by the last "a". A null replacement
    // deletes each match. Every caller here passes a non-empty `find`.
    std::string out;
    size_t replacementLength = replacement ? strlen(replacement) : 0;
    int64_t i = 0, done = 0;
    while (i < length) {
        if ((limit < 0 || done < limit) && (int64_t)findLength <= length - i &&
            memcmp(text + i, find, findLength) == 0) {
            out.append(replacement ? replacement : "", replacementLength);
            i += (int64_t)findLength;
            done++;
            continue;
        }
        out.push_back(text[i]);
        i++;
    }
    return out;
}

}  // namespace

void WzString::replacingOccurrencesOfChars(const char* find, const char* replacement) {
    // A null or empty find, or a string with no buffer, leaves the text unchanged.
    if (!find || !*find || !_data) return;
    std::string out = replaced(_data, _length, find, strlen(find), replacement, -1);
    // The new text is taken up to its first zero byte.
    size_t zero = out.find('\0');
    if (zero != std::string::npos) out.resize(zero);
    // Rebuilds the receiver in place through clearString and appendChars, so this version mutates
    // the string itself.
    clearString();
    appendChars(out.data(), (int64_t)out.size());
}

WzString* WzString::stringByReplacingOccurrencesOfChars(const char* find, const char* replacement) const {
    // Works on an autoreleased copy, so the receiver keeps its text.
    WzString* result = bytesString(_data, _length);
    result->replacingOccurrencesOfChars(find, replacement);
    return result;
}

void WzString::replacingOccurrencesOfString(const WzString* find, const WzString* replacement) {
    if (!find || find->length() == 0) return;
    // An empty or missing replacement becomes nullptr, which deletes each match. The find text is
    // passed as a C string, so only its bytes up to the first zero are searched for.
    const char* with = replacement && replacement->length() > 0 ? replacement->UTF8String() : nullptr;
    replacingOccurrencesOfChars(find->UTF8String(), with);
}

WzString* WzString::stringByReplacingOccurrencesOfString(const WzString* find, const WzString* replacement) const {
    WzString* result = bytesString(_data, _length);
    result->replacingOccurrencesOfString(find, replacement);
    return result;
}

void WzString::replacingCharactersInRange(_WzRange range, const WzString* replacement) {
    // The range counts characters, not bytes. Nothing happens for a length below 1 or a start at
    // or past the character count, and a length past the end stops at the end. For "héllo", range
    // (1,2) with "a" gives "halo".
    if (range.length < 1 || !_data) return;
    int64_t location = range.location < 0 ? 0 : range.location;
    if (location >= length()) return;
    size_t from = characterOffset(_data, _length, location, nullptr);
    size_t to = from + characterOffset(_data + from, _length - (int64_t)from, range.length, nullptr);
    std::string out(_data, from);
    if (replacement && replacement->byteLength() > 0) out.append(replacement->UTF8String(), (size_t)replacement->byteLength());
    out.append(_data + to, (size_t)(_length - (int64_t)to));
    clearString();
    appendChars(out.data(), (int64_t)out.size());
}

WzString* WzString::stringByReplacingCharactersInRange(_WzRange range, const WzString* replacement) const {
    WzString* result = bytesString(_data, _length);
    result->replacingCharactersInRange(range, replacement);
    return result;
}

WzString* WzString::replace(const WzString* find, const WzString* replacement, int count) const {
    // With nothing to find, or no text, the result is an unchanged copy.
    if (!find || find->byteLength() == 0 || !_data) return bytesString(_data, _length);
    // A negative count replaces every occurrence, and 0 is treated as 1. For example, replace("a",
    // "b", 0) on "aaa" gives "baa".
    int64_t limit = count < 0 ? -1 : (count == 0 ? 1 : count);
    const char* with = replacement && replacement->byteLength() > 0 ? replacement->UTF8String() : nullptr;
    return bytesString(replaced(_data, _length, find->UTF8String(), (size_t)find->byteLength(), with, limit));
}

WzString* WzString::replace(const char* find, const char* replacement, int count) const {
    // Wraps the C strings in stack WzStrings; a null pointer becomes an empty string. An empty
    // find then returns a copy, and an empty replacement deletes the matches.
    WzString findString(find ? (int64_t)strlen(find) : 0, find);
    WzString replacementString(replacement ? (int64_t)strlen(replacement) : 0, replacement);
    return replace(&findString, &replacementString, count);
}

WzArray* WzString::componentsSeparatedByString(const WzString* separator) {
    WzArray* pieces = new WzArray();
    pieces->autorelease();
    if (!separator || separator->byteLength() == 0) {
        // Without a usable separator, the array holds the receiver itself, not a copy.
        pieces->addObject(this);
        return pieces;
    }
    const char* sep = separator->UTF8String();
    int64_t n = separator->byteLength();
    int64_t start = 0;
    // i runs up to _length itself so that the last piece is emitted. Pieces are only added when
    // non-empty, so adjacent separators or separators at either end add nothing: "a,,b," split by
    // "," gives ["a","b"].
    for (int64_t i = 0; i <= _length;) {
        bool atSeparator = i + n <= _length && memcmp(_data + i, sep, (size_t)n) == 0;
        if (atSeparator || i == _length) {
            if (i > start) pieces->addObject(bytesString(_data + start, i - start));
            if (!atSeparator) break;
            i += n;
            start = i;
        } else {
            i++;
        }
    }
    return pieces;
}

WzArray* WzString::componentsSeparatedByCharactersInSet(const WzCharacterSet* set) const {
    WzArray* pieces = new WzArray();
    pieces->autorelease();
    if (!_data) return pieces;
    int64_t start = -1;
    for (int64_t i = 0; i <= _length; i++) {
        // Bytes are tested one at a time against the set, and the end position acts as a final
        // separator to flush the last piece. Runs of separators give no empty pieces. With a null
        // set, a non-empty text comes back as one piece.
        bool separator = i == _length || (set && set->isExistSeparatorChar(_data[i]));
        if (!separator && start < 0) start = i;
        if (separator && start >= 0) {
            pieces->addObject(bytesString(_data + start, i - start));
            start = -1;
        }
    }
    return pieces;
}

// ----- Case -------------------------------------------------------------------

WzString* WzString::lowercaseString() const {
    WzString* result = bytesString(_data, _length);
    // The conversion runs in place on the copy's own buffer, leaving the receiver untouched.
    if (result->_data) WzStringChar2Lower(result->_data);
    return result;
}

WzString* WzString::uppercaseString() const {
    WzString* result = bytesString(_data, _length);
    if (result->_data) WzStringChar2Upper(result->_data);
    return result;
}

WzString* WzString::capitalizedString() const {
    if (!_data) return nullptr;
    const unsigned char* p = (const unsigned char*)_data;
    // Decoding stops at the first zero byte or at _length, whichever comes first.
    const unsigned char* end = p + strnlen(_data, (size_t)_length);
    std::string out;
    bool inWord = false;
    while (p < end) {
        uint32_t code;
        int size;
        // Any malformed sequence makes the whole result nullptr, not a partial string.
        if (!decodeUTF8(p, end, &code, &size)) return nullptr;
        bool word = isWordCharacter(code);
        // A word character following a non-word character is uppercased, and the rest of the word
        // is lowercased. So "hELLO wORLD" becomes "Hello World", and "o'NEIL" becomes "O'neil"
        // because the apostrophe counts as a word character.
        WzUTF8::append(out, word ? (inWord ? toLower(code) : toUpper(code)) : code);
        inWord = word;
        p += size;
    }
    // Empty output is nullptr, and so is any output longer in bytes than the receiver.
    if (out.empty() || (int64_t)out.size() > _length) return nullptr;
    return bytesString(out);
}

// ----- Paths ------------------------------------------------------------------

WzString* WzString::stringByAppendingPathComponent(const WzString* component) const {
    std::string s = slashed(_data, _length);
    // A slash is added only to non-empty text that does not already end in '/'. So "a\\" with "b"
    // gives "a/b", and an empty string with "b" gives "b".
    if (!s.empty() && s.back() != '/') s.push_back('/');
    if (component && component->byteLength() > 0) s.append(component->UTF8String(), (size_t)component->byteLength());
    return bytesString(s);
}

WzString* WzString::stringByAppendingPathExtension(const WzString* extension) const {
    std::string s = slashed(_data, _length);
    // Same rule with '.': "file" with "txt" gives "file.txt". Backslashes in the receiver also
    // become slashes here.
    if (!s.empty() && s.back() != '.') s.push_back('.');
    if (extension && extension->byteLength() > 0) s.append(extension->UTF8String(), (size_t)extension->byteLength());
    return bytesString(s);
}

WzString* WzString::lastPathComponent() const {
    std::string s = slashed(_data, _length);
    size_t slash = s.rfind('/');
    // Returns the text after the last slash. For a trailing slash this is empty: "a/b/" gives "".
    return bytesString(slash == std::string::npos ? s : s.substr(slash + 1));
}

WzString* WzString::pathExtension() const {
    // Unlike the other path helpers, this one keeps backslashes as they are.
    std::string s(_data ? _data : "", _data ? (size_t)_length : 0);
    size_t dot = s.rfind('.');
    return bytesString(dot == std::string::npos ? s : s.substr(dot + 1));
}

WzString* WzString::stringByDeletingLastPathComponent() const {
    std::string s = slashed(_data, _length);
    size_t slash = s.rfind('/');
    // No slash, or only a leading one, gives an empty string: "/a" gives "", and "a/b\\c" gives
    // "a/b".
    if (slash == std::string::npos || slash == 0) return bytesString("", 0);
    return bytesString(s.substr(0, slash));
}

WzString* WzString::stringByDeletingPathExtension() const {
    std::string s = slashed(_data, _length);
    size_t dot = s.rfind('.');
    // Cuts at the last dot. A text without a dot comes back with only its slashes converted.
    return bytesString(dot == std::string::npos ? s : s.substr(0, dot));
}

WzString* WzString::stringByAddingPercentEncodingWithAllowedCharacters(const WzCharacterSet*) const {
    return bytesString(_data, _length);
}

WzString* WzString::stringByRemovingPercentEncoding() const { return bytesString(_data, _length); }

WzString* WzString::stringByTrimmingCharactersInSet(const WzCharacterSet* set) const {
    int64_t start = 0, end = _length;
    // Only bytes accepted by isExistSeparatorChar are trimmed, from both ends. A null set returns
    // a copy, and a null buffer returns an empty string.
    if (set && _data) {
        while (start < end && set->isExistSeparatorChar(_data[start])) start++;
        while (end > start && set->isExistSeparatorChar(_data[end - 1])) end--;
    }
    return bytesString(_data ? _data + start : nullptr, end - start);
}

// ----- Trimming ---------------------------------------------------------------

void WzString::lTrim() {
    if (!_data) return;
    int64_t n = 0;
    while (n < _length && isTrimmed(_data[n])) n++;
    // Counts the leading whitespace first, then removes it with a single deleteCharactersInRange
    // call.
    if (n > 0) deleteCharactersInRange(WzMakeRange(0, n));
}

void WzString::rTrim() {
    if (!_data) return;
    int64_t end = _length;
    while (end > 0 && isTrimmed(_data[end - 1])) end--;
    // The trailing run is removed in one deletion covering positions end to _length.
    if (end < _length) deleteCharactersInRange(WzMakeRange(end, _length - end));
}

void WzString::Trim() {
    // For an all-whitespace string, rTrim empties it and lTrim then finds nothing left to remove.
    rTrim();
    lTrim();
}

// ----- Values -----------------------------------------------------------------

bool WzString::boolValue() const {
    if (_length == 0) return false;
    // Only the exact texts "0" and "false" are false. "FALSE", "no" or " 0" are true, and an empty
    // string is false.
    return !(strcmp(_data, "0") == 0 || strcmp(_data, "false") == 0);
}

// Parsing stops at the first character that does not fit, so "12abc" gives 12 and "abc" gives 0.
// The long result is narrowed to int.
int WzString::intValue() const { return _length == 0 ? 0 : (int)strtol(_data, nullptr, 10); }
long WzString::longValue() const { return _length == 0 ? 0 : strtol(_data, nullptr, 10); }
float WzString::floatValue() const { return _length == 0 ? 0.0f : (float)strtod(_data, nullptr); }
double WzString::doubleValue() const { return _length == 0 ? 0.0 : strtod(_data, nullptr); }
// Uses the class's own atoll below, not the C library function.
long long WzString::longLongValue() const { return _length == 0 ? 0 : atoll(_data); }

long long WzString::atoll(const char* text) {
    if (!text) return 0;
    // Only a leading '-' is recognized. Leading spaces or '+' stop the digit loop at once and give
    // 0, while "-42x" gives -42.
    bool negative = *text == '-';
    if (negative) text++;
    // Unsigned arithmetic: an overlong number wraps instead of overflowing.
    unsigned long long value = 0;
    for (; *text >= '0' && *text <= '9'; text++) value = value * 10 + (unsigned long long)(*text - '0');
    return (long long)(negative ? 0 - value : value);
}

// Geometry values are not parsed from text: callers get the zero value.
WzPoint WzString::WzPointValue() const { return WzPointZero; }
WzVector WzString::WzVectorValue() const { return WzVectorZero; }
WzSize WzString::WzSizeValue() const { return WzSizeZero; }
WzRect WzString::WzRectValue() const { return WzRectZero; }
WzEdgeInsets WzString::WzEdgeInsetsValue() const { return WzEdgeInsetsZero; }
WzTransform WzString::WzTransformValue() const { return WzTransformIdentity; }

void WzString::gbk2utf8string() {}

// ----- Classification ---------------------------------------------------------

bool WzString::isBlank() const {
    // Null and empty text are both blank. Only space, tab and line feed count as blank; carriage
    // return does not.
    if (!_data) return true;
    for (const char* p = _data; *p; p++) {
        if (*p != ' ' && *p != '\t' && *p != '\n') return false;
    }
    return true;
}

bool WzString::isDigit_ASCII() const {
    // False for null but true for empty text, because the loop then never runs.
    if (!_data) return false;
    for (const char* p = _data; *p; p++) {
        if (*p < '0' || *p > '9') return false;
    }
    return true;
}

// Reads decoded characters up to the first zero byte. A malformed sequence, or any code point
// outside '0' to '9', gives false. Empty text gives true.
bool WzString::isDigit_UTF8() const {
    if (!_data) return false;
    const unsigned char* p = (const unsigned char*)_data;
    const unsigned char* end = p + strnlen(_data, (size_t)_length);
    while (p < end) {
        uint32_t code;
        int size;
        if (!decodeUTF8(p, end, &code, &size) || code < 0x30 || code > 0x39) return false;
        p += size;
    }
    return true;
}

bool WzString::isHaveFullWidthChar() const {
    if (!_data) return false;
    int64_t characters = length();
    // True when length() differs from the byte count up to the first zero byte, which happens as
    // soon as one character takes more than one byte.
    return characters > 0 && (int64_t)strlen(_data) != characters;
}

bool WzString::isHaveMoreWidthChar() const {
    if (!_data) return false;
    int64_t b = (int64_t)strlen(_data);
    int64_t c = length();
    // True when the extra bytes exceed a third of all bytes. With 9 bytes and 5 characters, 4 > 3
    // gives true; with 9 bytes and 7 characters, 2 > 3 gives false.
    return c > 0 && c < b && b - c > b / 3;
}

bool WzString::isStartsWithListNumber() const {
    if (!_data) return false;
    int digits = 0;
    while (digits < 4 && _data[digits] >= '0' && _data[digits] <= '9') digits++;
    if (digits < 1 || digits > 3) return false;
    return _data[digits] == '(' || _data[digits] == ')';
}

bool isUTF8StringStartWithPresetChineseNumber(const char* text) {
    if (!text) return false;
    // A single digit from 1 to 9 must be followed directly by ')', so "10)" is false. Otherwise
    // the text must start with one of the listed characters, also followed directly by ')'.
    if (text[0] >= '1' && text[0] <= '9') return text[1] == ')';
    static const char* const numbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (const char* number : numbers) {
        size_t n = strlen(number);
        if (strncmp(text, number, n) == 0) return text[n] == ')';
    }
    return false;
}

namespace {

bool isWordSeparator(const char* p, int size) {
    // The `*p != 0` test is needed because strchr also finds the terminating zero of its list.
    if (size == 1) return strchr(" \t\n.,;:?!'()[]{}-\"", *p) != nullptr && *p != 0;
    // The two guillemets are the only two-byte separators.
    return size == 2 && (unsigned char)p[0] == 0xC2 && ((unsigned char)p[1] == 0xAB || (unsigned char)p[1] == 0xBB);
}

}  // namespace

WzString* WzString::getFirstWord() const {
    if (!_data || _length == 0 || !_data[0]) return nullptr;
    // Character size from the table, at least 1 and clipped so it never passes _length.
    auto sizeAt = [&](int64_t i) {
        int size = WzStringUTFLEN(_data + i);
        if (size < 1) size = 1;
        if (i + size > _length) size = (int)(_length - i);
        return size;
    };
    int first = sizeAt(0);
    // A first character of three or more bytes, or a separator, is returned alone as the word.
    if (first >= 3 || isWordSeparator(_data, first)) return bytesString(_data, first);
    int64_t end = 0;
    // Otherwise the word grows until a separator, a character of three or more bytes, a zero byte
    // or the end. So "hello, world" gives "hello".
    while (end < _length && _data[end]) {
        int size = sizeAt(end);
        if (size >= 3 || isWordSeparator(_data + end, size)) break;
        end += size;
    }
    return bytesString(_data, end);
}
