// Searching operations of WzString.
#include <cstring>
#include <strings.h>
#include <vector>

#include "WzCharacterSet.h"
#include "WzConf.h"
#include "WzString.h"

namespace {

// Position of `pattern` (n bytes) in `text` (length bytes) at or after
// `start`, or -1.
int64_t findBytes(const char* text, int64_t length, const char* pattern, int64_t n, int64_t start) {
    // Returns -1 for null text, a negative start, or a pattern that cannot fit at or after start.
    // Every caller here passes n > 0. For "abcabc", "bc" from start 2 gives 4.
    if (!text || start < 0 || n > length || start > length - n) return -1;
    for (int64_t i = start; i + n <= length; i++) {
        if (memcmp(text + i, pattern, (size_t)n) == 0) return i;
    }
    return -1;
}

struct Character {
    const char* bytes;
    int size;
};

// Splits `text` (length bytes) into characters by the lead-byte table; a last
// character cut short by the end is left out.
std::vector<Character> characters(const char* text, int64_t length) {
    // The entries point into `text`, so they are only valid while that buffer lives.
    std::vector<Character> result;
    int64_t i = 0;
    while (i < length && text[i]) {
        int size = WzStringUTFLEN(text + i);
        if (size < 1) size = 1;
        if (i + size > length) break;
        result.push_back({text + i, size});
        i += size;
    }
    return result;
}

}  // namespace

_WzRange WzString::rangeOfChars(const char* text, int64_t start) const {
    if (!text) return WzRangeZero;
    int64_t n = (int64_t)strlen(text);
    if (n == 0) {
        // An empty pattern matches with zero length at any start from 0 to _length. Every other
        // failure returns WzRangeZero.
        if (start >= 0 && start <= _length) return WzMakeRange(start, 0);
        return WzRangeZero;
    }
    int64_t at = findBytes(_data, _length, text, n, start);
    return at < 0 ? WzRangeZero : WzMakeRange(at, n);
}

_WzRange WzString::rangeOfString(const WzString* other, int64_t start) const {
    if (!other || !other->_data) return WzRangeZero;
    return rangeOfChars(other->_data, start);
}

_WzRange WzString::rangeOfCharacterFromSet(const WzCharacterSet* set, WzStringCompareOptions options,
                                           int64_t start) const {
    // Not found here is location -1, unlike the WzRangeZero used by rangeOfChars.
    const _WzRange notFound = WzMakeRange(-1, 1);
    if (!set) return notFound;
    const char* list = set->characters();
    std::vector<Character> wanted = characters(list, (int64_t)strlen(list));
    if (wanted.empty() || !_data) return notFound;
    std::vector<Character> text = characters(_data, _length);
    int64_t count = (int64_t)text.size();
    // Searches backwards only when options equals WzBackwardsSearch exactly; that flag combined
    // with others searches forward. Case folding applies only to forward searches.
    bool backwards = options == WzBackwardsSearch;
    // Backwards, every index at or after a negative start qualifies.
    if (backwards && start < 0) start = 0;
    // start is a character index into the decoded list, not a byte offset.
    if (start < 0 || start >= count) return notFound;

    bool ignoreCase = !backwards && (options & WzCaseInsensitiveSearch);
    auto matches = [&](const Character& c) {
        for (const Character& w : wanted) {
            if (w.size != c.size) continue;
            // Only characters of the same byte size are compared. strncasecmp folds ASCII letters
            // only.
            int same = ignoreCase ? strncasecmp(w.bytes, c.bytes, (size_t)c.size)
                                  : memcmp(w.bytes, c.bytes, (size_t)c.size);
            if (same == 0) return true;
        }
        return false;
    };
    if (backwards) {
        // Scans from the end toward start, so the last match at or after start is found.
        for (int64_t i = count - 1; i >= start; i--) {
            if (matches(text[(size_t)i])) return WzMakeRange(i, 1);
        }
    } else {
        for (int64_t i = start; i < count; i++) {
            if (matches(text[(size_t)i])) return WzMakeRange(i, 1);
        }
    }
    return notFound;
}

int64_t WzString::findChar(char byte) const {
    if (!_data || _length == 0) return -1;
    // Searches all _length bytes, past any zero byte. Find below uses strchr instead and stops at
    // the first zero.
    const void* at = memchr(_data, byte, (size_t)_length);
    return at ? (const char*)at - _data : -1;
}

int64_t WzString::Find(char byte) const {
    if (!_data) return -1;
    const char* at = strchr(_data, byte);
    // Searching for the zero byte returns -1, even though strchr would find the terminator.
    return at && byte ? at - _data : -1;
}

int64_t WzString::ReverseFind(char byte) const {
    if (!_data) return -1;
    const char* at = strrchr(_data, byte);
    return at && byte ? at - _data : -1;
}

int64_t WzString::findString(const WzString* other, int64_t start) const {
    if (!other || !other->_data || !_data) return -1;
    // start must be a byte inside the text that is not a zero byte.
    if (start < 0 || start >= _length || _data[start] == 0) return -1;
    int64_t n = (int64_t)strlen(other->_data);
    if (n == 0) return -1;
    return findBytes(_data, _length, other->_data, n, start);
}

bool WzString::containsString(const WzString* other) const {
    if (!other) return false;
    // Rejects early when the other string has more characters than this one.
    if (length() < other->length()) return false;
    const char* text = other->UTF8String();
    int64_t n = (int64_t)strlen(text);
    if (n == 0) return true;
    return findBytes(_data, _length, text, n, 0) >= 0;
}

bool WzString::containsChars(const char* text) const {
    if (!text) return false;
    int64_t n = (int64_t)strlen(text);
    if (_length < n) return false;
    if (n == 0) return true;
    return findBytes(_data, _length, text, n, 0) >= 0;
}

bool WzString::hasPrefix(const WzString* other) const {
    if (!other) return false;
    if (length() < other->length()) return false;
    const char* text = other->UTF8String();
    size_t n = strlen(text);
    // The length check before memcmp keeps the comparison inside this string's bytes. An empty
    // prefix always matches.
    return (int64_t)n <= _length && (n == 0 || memcmp(_data, text, n) == 0);
}

bool WzString::hasPrefix(const char* text) const {
    if (!text) return false;
    size_t n = strlen(text);
    if ((int64_t)n > _length) return false;
    return n == 0 || memcmp(_data, text, n) == 0;
}

bool WzString::hasSuffix(const WzString* other) const {
    return other ? hasSuffix(other->UTF8String()) : false;
}

bool WzString::hasSuffix(const char* text) const {
    if (!text) return false;
    size_t n = strlen(text);
    if ((int64_t)n > _length) return false;
    // Compares the last n bytes. An empty suffix always matches.
    return n == 0 || memcmp(_data + _length - (int64_t)n, text, n) == 0;
}
