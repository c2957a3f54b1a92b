/*
 * Implements the declared helpers: a debug log whose switch is always off, UTF-8 classifying,
 * decoding, encoding and counting, conversion to wide characters and to UTF-16, thin file-system
 * wrappers, and in-place editing of zero-terminated byte strings. The counting and UTF-16 routines
 * decode through WzUTF8::decode and fall back to malformedSpan for bytes it rejects, so both step
 * over bad input the same way. Random names come from a per-thread random_r state that
 * wz_restart_rand_str resets, kept apart from the process rand() that wz_genRandomString draws on.
 */
#include "WzConf.h"

#include "WzUTF8.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Debug log: switched off for good; the file is never opened.

namespace {
FILE* gLogFile = nullptr;
}

void WzLogSetPath(const char*) {}

bool WzLogIsEnabled() { return false; }

void WzLog(const char*, ...) {}

void _WzLog(const char*, ...) {}

void WzLogClose() {
    if (gLogFile) {
        fclose(gLogFile);
        gLogFile = nullptr;
    }
}

// ---------------------------------------------------------------------------
// UTF-8

namespace {

bool isContinuation(unsigned char byte) { return WzUTF8::isContinuation(byte); }

} // namespace

int WzStringUTFLEN(const char* p) {
    // A null pointer gives 1, the same step as a plain byte.
    if (!p)
        return 1;
    unsigned char byte = (unsigned char)*p;
    if (byte >= 0xC0 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF7) return 4;
    if (byte >= 0xF8 && byte <= 0xFB) return 5;
    if (byte == 0xFC || byte == 0xFD) return 6;
    return 1;
}

bool WzStringIsUTF8Chars(const char* text) {
    if (!text)
        return false;
    // Counts the continuation bytes still owed by the last lead byte; the text passes only if none
    // are owed at the terminator, so a C3 at the very end fails.
    int expected = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        unsigned char byte = *p;
        if (expected > 0) {
            if (!isContinuation(byte))
                return false;
            --expected;
        } else if (byte < 0x80) {
            // plain ASCII
        } else if (byte <= 0xBF) {
            return false;
        } else if (byte <= 0xDF) {
            expected = 1;
        } else if (byte <= 0xEF) {
            expected = 2;
        } else if (byte <= 0xF7) {
            expected = 3;
        } else if (byte == 0xFC || byte == 0xFD) {
            expected = 5;
        } else {
            expected = 4; // F8-FB, FE, FF
        }
    }
    return expected == 0;
}

int wz_enc_get_utf8_size(unsigned char byte) {
    if (byte < 0x80) return 0;
    // Bytes 80-BF can only continue a sequence, so -1 marks them as no start.
    if (byte < 0xC0) return -1;
    if (byte < 0xE0) return 2;
    if (byte < 0xF0) return 3;
    if (byte < 0xF8) return 4;
    if (byte < 0xFC) return 5;
    return 6;
}

int wz_enc_unicode_to_utf8_one(uint64_t unic, unsigned char* out, int room) {
    int size;
    // Picks the shortest form whose payload holds the value: 7 bits for one byte, 11 for two, 16
    // for three, up to 31 for six.
    if (unic < 0x80) size = 1;
    else if (unic <= 0x7FF) size = 2;
    else if (unic <= 0xFFFF) size = 3;
    else if (unic <= 0x1FFFFF) size = 4;
    else if (unic <= 0x3FFFFFF) size = 5;
    else if (unic <= 0x7FFFFFFF) size = 6;
    else return 0;
    if (!out || size > room)
        return 0;
    if (size == 1) {
        out[0] = (unsigned char)unic;
        return 1;
    }
    static const unsigned char kLeadMarks[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    // Fills the continuation bytes from the last one backward, six bits each, and the lead byte
    // takes the bits left over: U+00E9 gives out[1] = 0x80 | 0x29 = A9, leaves 3, and out[0] = C3.
    for (int i = size - 1; i > 0; --i) {
        out[i] = (unsigned char)(0x80 | (unic & 0x3F));
        unic >>= 6;
    }
    out[0] = (unsigned char)(kLeadMarks[size] | unic);
    return size;
}

int wz_enc_utf8_to_unicode_one(const unsigned char* in, uint64_t* unic) {
    if (!in || !unic)
        return 0;
    *unic = 0;
    int size = wz_enc_get_utf8_size(in[0]);
    // Size 0 is a plain ASCII byte, returned as itself.
    if (size == 0) {
        *unic = in[0];
        return 1;
    }
    if (size < 0)
        return 0;
    // A lead byte announcing `size` bytes keeps 6 - size payload bits (one for 6).
    uint64_t value = in[0] & (0x7F >> size);
    for (int i = 1; i < size; ++i) {
        // A zero terminator is not a continuation byte, so this never reads
        // past the end of the text.
        if (!isContinuation(in[i]))
            return 0;
        value = (value << 6) | (in[i] & 0x3F);
    }
    *unic = value;
    return size;
}

namespace {

// A zeroed array of (byte length + 1) wide characters for `text`: enough for
// any conversion of it, and terminated whatever the conversion writes.
wchar_t* allocateWideFor(const char* text, size_t* byteLength) {
    *byteLength = strlen(text);
    return (wchar_t*)calloc(*byteLength + 1, sizeof(wchar_t));
}

} // namespace

wchar_t* wz_wchar_from_utf8(const char* text) {
    size_t byteLength;
    wchar_t* result = text ? allocateWideFor(text, &byteLength) : nullptr;
    if (!result)
        return nullptr;
    const unsigned char* p = (const unsigned char*)text;
    size_t out = 0;
    while (*p) {
        // Sequences of one to four bytes by the six-byte decoder's bit layout;
        // five- and six-byte forms, bad lead and missing continuation bytes
        // make the whole conversion fail.
        uint64_t value;
        int size = wz_enc_utf8_to_unicode_one(p, &value);
        if (size < 1 || size > 4 || (size == 4 && (value < 0x10000 || value > 0x10FFFF))) {
            free(result);
            return nullptr;
        }
        // Four input bytes give two output units, so the output never outgrows the byteLength + 1
        // slots: U+1F600 becomes D83D DE00.
        if (size == 4) {
            value -= 0x10000;
            result[out++] = (wchar_t)(0xD800 + (value >> 10));
            result[out++] = (wchar_t)(0xDC00 + (value & 0x3FF));
        } else {
            result[out++] = (wchar_t)value;
        }
        p += size;
    }
    return result;
}

wchar_t* wz_wchar_from_utf8_POSIX(const char* text) {
    size_t byteLength;
    wchar_t* result = text ? allocateWideFor(text, &byteLength) : nullptr;
    if (!result)
        return nullptr;
    // mbstowcs follows LC_CTYPE, which a program starts in the C locale; taking it from the
    // environment lets a UTF-8 locale decode multi-byte sequences.
    setlocale(LC_CTYPE, "");
    // Each wide character takes at least one byte, so byteLength + 1 slots hold every result and
    // its terminator.
    if (mbstowcs(result, text, byteLength + 1) == (size_t)-1) {
        free(result);
        return nullptr;
    }
    return result;
}

wchar_t* wz_wchar_from_utf8_Windows(const char*) { return nullptr; }

namespace {

// Bytes counted as one character where no well-formed character starts at
// `p`: the byte itself plus the continuation bytes that follow it, no more
// than the lead-byte table (WzStringUTFLEN) announces.  This is the counting
// rule of the character count and of the UTF-16 conversion, not U+FFFD's
// maximal-subpart rule of the XML writer.
int malformedSpan(const unsigned char* p, int64_t avail) {
    int announced = WzStringUTFLEN((const char*)p);
    int span = 1;
    if (!isContinuation(p[0])) {
        // For E2 82 41, E2 announces 3, 82 continues the span and 41 stops it at 2; a stray 82
        // alone is always a span of 1.
        while (span < announced && span < avail && isContinuation(p[span]))
            ++span;
    }
    return span;
}

} // namespace

int64_t wz_utf8_length(const char* text, int64_t byteLength) {
    if (!text || byteLength <= 0)
        return 0;
    const unsigned char* p = (const unsigned char*)text;
    int64_t count = 0;
    int64_t i = 0;
    // Stops at a zero byte even when byteLength goes further.
    while (i < byteLength && p[i]) {
        // ASCII, most text, is one character a byte.
        if (p[i] < 0x80) {
            ++i;
            ++count;
            continue;
        }
        uint32_t value;
        int size = WzUTF8::decode(p + i, (size_t)(byteLength - i), &value);
        // Every pass adds at least one byte to i, so the loop always ends and the count never
        // exceeds the bytes walked.
        i += size > 0 ? size : malformedSpan(p + i, byteLength - i);
        ++count;
    }
    return count;
}

size_t wz_utf8_to_utf16(const char* text, int64_t byteLength, bool bigEndian,
                        unsigned char* out, size_t outSize) {
    if (!text || !out || byteLength <= 0)
        return 0;
    const unsigned char* p = (const unsigned char*)text;
    size_t written = 0;
    // Writes one 16-bit unit, high byte first for big-endian and low byte first otherwise, and
    // refuses when two more bytes would pass outSize.
    auto put = [&](uint32_t unit) {
        if (written + 2 > outSize)
            return false;
        out[written + (bigEndian ? 0 : 1)] = (unsigned char)(unit >> 8);
        out[written + (bigEndian ? 1 : 0)] = (unsigned char)(unit & 0xFF);
        written += 2;
        return true;
    };
    int64_t i = 0;
    // The loop tests only byteLength, not a zero byte.
    while (i < byteLength) {
        uint32_t value;
        int size = WzUTF8::decode(p + i, (size_t)(byteLength - i), &value);
        if (size <= 0) {
            value = 0xFFFD;
            size = malformedSpan(p + i, byteLength - i);
        }
        if (value >= 0x10000) {
            // Checks room for both surrogates before writing either, so a pair is never split at
            // the end of out; conversion stops there and returns the bytes written so far.
            if (written + 4 > outSize)
                break;
            value -= 0x10000;
            put(0xD800 + (value >> 10));
            put(0xDC00 + (value & 0x3FF));
        } else if (!put(value)) {
            break;
        }
        i += size;
    }
    return written;
}

void WzStringChar2Lower(char* text) {
    if (!text)
        return;
    // Only ASCII letters change; bytes of multi-byte sequences are never in A-Z and stay as they
    // are.
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = (char)(*text - 'A' + 'a');
}

void WzStringChar2Upper(char* text) {
    if (!text)
        return;
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = (char)(*text - 'a' + 'A');
}

// ---------------------------------------------------------------------------
// File-system wrappers

FILE* wz_fopen_utf8(const char* path, const char* mode) { return fopen(path, mode); }

// The same call as wz_unlink_utf8: unlink, 0 on success and -1 with errno set on failure.
int wz_delete_utf8(const char* path) { return unlink(path); }

int wz_unlink_utf8(const char* path) { return unlink(path); }

int wz_access_utf8(const char* path, int mode) { return access(path, mode); }

int wz_stat_utf8(const char* path, struct stat* status) { return stat(path, status); }

int wz_rename_utf8(const char* from, const char* to) { return rename(from, to); }

// ---------------------------------------------------------------------------
// Byte-string editing

void wz_chars_replace_backslashes_with_slashes(char* text) {
    if (!text)
        return;
    for (; *text; ++text)
        if (*text == '\\')
            *text = '/';
}

void wz_chars_to_lower(char* text) {
    if (!text)
        return;
    // tolower follows the current locale; the unsigned char cast keeps bytes above 7F from
    // reaching it as negative values.
    for (; *text; ++text)
        *text = (char)tolower((unsigned char)*text);
}

char* wz_trim_right(char* text) {
    if (!text || !*text)
        return text;
    size_t length = strlen(text);
    // Writes terminators from the end backward, so "ab  " becomes "ab" in place and an all-space
    // text becomes empty.
    while (length > 0 && isspace((unsigned char)text[length - 1]))
        text[--length] = '\0';
    return text;
}

char* wz_trim_left(char* text) {
    if (!text)
        return nullptr;
    size_t skip = 0;
    while (text[skip] && isspace((unsigned char)text[skip]))
        ++skip;
    // memmove because source and target overlap; the + 1 moves the terminator as well.
    if (skip > 0)
        memmove(text, text + skip, strlen(text + skip) + 1);
    return text;
}

char* wz_trim(char* text) {
    if (!text)
        return nullptr;
    // Right first, so the later left shift moves no trailing spaces.
    wz_trim_right(text);
    return wz_trim_left(text);
}

char* wz_trim_all(char* text) {
    if (!text)
        return nullptr;
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != '\t' && *in != '\n' && *in != ' ')
            *out++ = *in;
    *out = '\0';
    return text;
}

namespace {

char* findPattern(char* text, const char* pattern, bool ignoreCase) {
    return ignoreCase ? strcasestr(text, pattern) : strstr(text, pattern);
}

} // namespace

bool wz_replace_substring(char* buffer, size_t capacity, const char* pattern,
                          const char* replacement, bool ignoreCase) {
    if (!buffer || !pattern || !*buffer || !*pattern || capacity == 0)
        return false;
    size_t patternLength = strlen(pattern);
    size_t replacementLength = replacement ? strlen(replacement) : 0;
    size_t textLength = strnlen(buffer, capacity);
    if (textLength >= capacity)
        return false; // not a terminated text inside the buffer
    bool replaced = false;
    char* search = buffer;
    while (char* found = findPattern(search, pattern, ignoreCase)) {
        // With capacity 8, "a-b-c", pattern "-" and replacement "--", 5 + 1 = 6 < 8 gives
        // "a--b-c"; the search resumes after the inserted text, and 6 + 1 = 7 < 8 gives "a--b--c".
        // With capacity 7 the second check, 6 + 1 >= 7, stops and leaves "a--b-c".
        if (replacementLength > patternLength &&
            textLength + (replacementLength - patternLength) >= capacity)
            break; // would not fit: leave this and later occurrences alone
        char* rest = found + patternLength;
        size_t restLength = textLength - (size_t)(rest - buffer);
        // Shifts the tail, terminator included, to its new place before the replacement is copied
        // into the gap; memmove handles the overlap whether the text grows or shrinks.
        memmove(found + replacementLength, rest, restLength + 1);
        if (replacementLength)
            memcpy(found, replacement, replacementLength);
        textLength = textLength - patternLength + replacementLength;
        // Resuming after the inserted text keeps a replacement that contains the pattern from
        // being matched again without end.
        search = found + replacementLength;
        replaced = true;
    }
    return replaced;
}

bool wz_remove_substring(char* text, const char* pattern, bool ignoreCase) {
    if (!text || !pattern || !*text || !*pattern)
        return false;
    size_t patternLength = strlen(pattern);
    bool removed = false;
    char* search = text;
    while (*search) {
        char* found = findPattern(search, pattern, ignoreCase);
        if (!found)
            break;
        char* rest = found + patternLength;
        // Closing the gap pulls the rest left, and the search restarts one byte after found:
        // "abab" with pattern "ab" leaves "ab", because the second occurrence, now at found, is
        // stepped over.
        memmove(found, rest, strlen(rest) + 1);
        removed = true;
        // A deletion at the very end leaves found on the terminator, and the loop stops there
        // rather than stepping past it.
        if (!*found)
            break;
        search = found + 1;
    }
    return removed;
}

bool wz_remove_substrings(char* text, const char** patterns, int count, bool ignoreCase) {
    if (!text || !patterns || !*text)
        return false;
    bool removed = false;
    for (int i = 0; i < count; ++i) {
        // Patterns act in order on the text already edited by the earlier ones.
        if (patterns[i] && *patterns[i] && wz_remove_substring(text, patterns[i], ignoreCase))
            removed = true;
    }
    return removed;
}

namespace {

// The C library's random() generator with its own state, in the state an
// unseeded rand() starts from.
struct NameDraws {
    random_data data{};
    char state[128] = {};
    bool started = false;

    void start() {
        data = random_data{};  // initstate_r reads the state it replaces
        initstate_r(1, state, sizeof state, &data);
        started = true;
    }
    int32_t next() {
        if (!started)
            start();
        int32_t value = 0;
        random_r(&data, &value);
        return value;
    }
};

NameDraws& nameDraws() {
    // thread_local gives each thread its own state, started on its first draw.
    thread_local NameDraws draws;
    return draws;
}

}  // namespace

void wz_restart_rand_str() { nameDraws().start(); }

char* wz_get_rand_str(char* buffer, int count) {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (!buffer)
        return nullptr;
    NameDraws& draws = nameDraws();
    // Appends after the existing text, so the buffer must already be zero-terminated.
    char* out = buffer + strlen(buffer);
    for (int i = 0; i < count; ++i)
        *out++ = kAlphabet[draws.next() % 62];
    *out = '\0';
    return buffer;
}

char* wz_genRandomString(char* buffer, int count) {
    if (!buffer || count <= 0)
        return buffer;
    for (int i = 0; i < count - 1; ++i) {
        // Uses the process-wide rand(), so these draws depend on and advance the caller's
        // sequence; the first draw picks upper case (0), lower case (1) or a digit (2), and the
        // second picks the character.
        switch (rand() % 3) {
        case 1: buffer[i] = (char)('a' + rand() % 26); break;
        case 2: buffer[i] = (char)('0' + rand() % 10); break;
        default: buffer[i] = (char)('A' + rand() % 26); break;
        }
    }
    // A count of 1 writes only the terminator.
    buffer[count - 1] = '\0';
    return buffer;
}
