// WzString: the string object of the system.  UTF-8 bytes with an explicit
// byte length and a terminating zero byte (so the bytes can always be handed
// to the C library).  length() counts UTF-8 characters; positions taken and
// returned by byte-oriented operations are byte offsets.
//
// Ownership: constructors, copy(), InitWithFormat and InitWithFile give the
// caller one reference; _WzString(...) and the stringBy... operations return
// autoreleased strings.  A string built from data (a path, a name) must be
// made with withChars/InitWithChars (or the byte-count constructor): a format
// argument is always formatted.
//
// The operations are spread over several sources by area; this header
// declares them all, grouped the same way.
#ifndef WZ_STRING_H
#define WZ_STRING_H

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "WzConf.h"
#include "WzObject.h"
#include "WzGeometry.h"
#include "WzRange.h"
#include "WzTransform.h"

class WzString;
class WzArray;
class WzCharacterSet;

// Encoding values taken by WzString::writeToFileWithEncoding.
typedef uint32_t WzStringEncoding;
const WzStringEncoding WzStringEncodingUTF16 = 10;
const WzStringEncoding WzStringEncodingUTF16LE = 0x94000100u;
const WzStringEncoding WzStringEncodingUTF16BE = 0x90000100u;

// Options of WzString::rangeOfCharacterFromSet: bit 1 compares without regard
// to ASCII case; exactly WzBackwardsSearch searches from the end.  Other bits
// are not looked at.
typedef int WzStringCompareOptions;
const WzStringCompareOptions WzCaseInsensitiveSearch = 1;
const WzStringCompareOptions WzBackwardsSearch = 4;

// Formatted construction is cut at this size, terminating zero included.
const int WzStringFormatLimit = 102399;

class WzString : public WzObject {
public:
    // ----- Construction and storage (WzString.cpp) --------------------------
    WzString();
    // printf-style; a null format gives an empty string.  (No format check
    // attribute here: WzString("") is the usual way to make an empty string.)
    explicit WzString(const char* format, ...);
    // The first `count` bytes of `bytes` (verbatim, zero bytes included); a
    // null pointer or count <= 0 gives an empty string.
    WzString(int64_t count, const char* bytes);
    // A copy of the other string's bytes; null or empty gives an empty string.
    explicit WzString(const WzString* other);
    WzString(const WzString& other);
    // `count` bytes of `source` from byte `position`, clamped to the source.
    WzString(const WzString* source, int64_t position, int64_t count);
    // The bytes of `first` followed by those of `second` (null counts as empty).
    WzString(const WzString* first, const WzString* second);
    ~WzString() override;

    // A new string owned by the caller.
    static WzString* InitWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Reads the whole file (mode "r" when null or empty) into a new string
    // owned by the caller; null when the file cannot be opened.
    static WzString* InitWithFile(const WzString* path, const char* mode);
    // Plain text (never read as a format): a new string owned by the caller
    // holding the bytes of `text` up to its zero byte; null gives "".
    static WzString* InitWithChars(const char* text);
    // The same, autoreleased: the safe way to make a string from data (a
    // path, a name, text from a PDF).
    static WzString* withChars(const char* text);

    WzString* copy() override;
    WzString* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // ----- Access (WzString.cpp) ---------------------------------------------
    // Number of UTF-8 characters up to the first zero byte (never more than
    // the byte length; see wz_utf8_length for malformed text).
    int64_t length() const;
    // Number of text bytes, not counting the terminating zero.
    int64_t byteLength() const { return _length; }
    // The text, zero-terminated; "" for an empty string.  Valid until the
    // string is next changed or destroyed.
    const char* UTF8String() const;
    // The text buffer itself (null for a string that never held text).
    operator const char*() const { return _data; }
    operator char*() { return _data; }
    // A new malloc'ed copy of the character at character index `index`
    // (walked with WzStringUTFLEN) followed by a zero byte; the caller
    // frees it.  Null when there is no such character, when its sequence is
    // of 5 or 6 bytes, or when it is cut short by the end of the text.
    char* charsAtIndex(int64_t index) const;
    // The text as zero-terminated 32-bit characters (owned by the string,
    // rebuilt on each call); null when the text is not valid UTF-8.
    wchar_t* wString();

    // ----- Changing in place (WzString.cpp) -----------------------------------
    void clearString();
    void appendChar(char byte);
    void appendChars(const char* text);
    void appendChars(const char* bytes, int64_t count);
    void appendString(const WzString* other);
    char* appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void appendFormatV(const char* format, va_list arguments);
    char* Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Insert at a byte index clamped to 0 .. byte length; return this string.
    WzString* insertCharAtIndex(char byte, int64_t index);
    WzString* insertCharsAtIndex(const char* text, int64_t index);
    WzString* insertCharsAtIndex(const char* bytes, int64_t index, int64_t count);
    WzString* insertStringAtIndex(const WzString* other, int64_t index);
    // Removes range.length bytes from byte range.location, cut at the end of
    // the text; a range outside the text or of length <= 0 does nothing.
    void deleteCharactersInRange(_WzRange range);
    WzString& operator=(const WzString& other);
    WzString& operator=(const char* text);
    WzString& operator+=(const WzString& other);
    WzString& operator+=(const char* text);

    // ----- New strings from this one (autoreleased) (WzString.cpp) -----------
    WzString* stringByAppendingChar(char byte);
    WzString* stringByAppendingChars(const char* text);
    WzString* stringByAppendingChars(const char* bytes, int64_t count);
    WzString* stringByAppendingString(const WzString* other);
    WzString* stringByAppendingFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    WzString* stringByAppendingFormatV(const char* format, va_list arguments);

    // ----- Files (WzString.cpp) -----------------------------------------------
    // Writes the bytes ("w+" in text mode, else "wb+"); true when more than 0
    // bytes were written.
    bool writeToFile(const WzString* path, bool removeFirst, bool textMode);
    // As writeToFile; the UTF-16 encodings convert the text first.
    bool writeToFileWithEncoding(const WzString* path, bool removeFirst, bool textMode,
                                 WzStringEncoding encoding);

    // ----- Comparing (WzString.cpp) -------------------------------------------
    bool isEqualToString(const WzString* other) const;
    bool isEqualToString(const char* text) const;
    bool isEqualToChars(const char* text) const;
    bool operator==(const WzString& other) const;
    bool operator==(const char* text) const;
    // Signed byte difference at the first difference; for a prefix, the
    // difference of the byte lengths.
    int compareString(const WzString* other) const;
    int compareStringN(const WzString* other, int64_t count) const;
    // Signed byte difference at the first difference, else 1 / -1 / 0 by
    // which text is longer.
    int compareChars(const char* text) const;
    int compareCharsN(const char* text, int64_t count) const;

    // Writes the digits of `value` right-aligned at the end of `buffer` (no
    // zero byte); returns the first character and the count through the
    // out-arguments.
    static void _formatInt(int64_t value, char* buffer, int bufferSize, bool zeroFill, int width,
                           int base, char** first, int* count);

    // ----- Search (WzStringSearch.cpp) ---------------------------------------
    // Byte searches report byte offsets; rangeOfCharacterFromSet alone works
    // on characters and reports a character index.
    _WzRange rangeOfChars(const char* text, int64_t start = 0) const;
    _WzRange rangeOfString(const WzString* other, int64_t start = 0) const;
    // The first character at or after character index `start` that is in the
    // set (the last one for WzBackwardsSearch): {index, 1}, or {-1, 1} when
    // nothing is found.
    _WzRange rangeOfCharacterFromSet(const WzCharacterSet* set, WzStringCompareOptions options = 0,
                                     int64_t start = 0) const;
    int64_t findChar(char byte) const;
    int64_t Find(char byte) const;
    int64_t ReverseFind(char byte) const;
    int64_t findString(const WzString* other, int64_t start = 0) const;
    bool containsString(const WzString* other) const;
    bool containsChars(const char* text) const;
    bool hasPrefix(const WzString* other) const;
    bool hasPrefix(const char* text) const;
    bool hasSuffix(const WzString* other) const;
    bool hasSuffix(const char* text) const;

    // ----- Derived strings (WzStringDerived.cpp) -----------------------------
    // Substrings by character (autoreleased; null where noted).
    WzString* substringWithRange(_WzRange range) const;
    WzString* substringFromIndex(int64_t index) const;
    WzString* substringToIndex(int64_t count) const;
    // Substrings by byte; positions are clamped to the text.
    WzString* subString(int64_t start, int64_t count) const;
    WzString* subcharWithRange(_WzRange range) const;
    // A C string in one buffer shared by all calls (valid until the next).
    const char* subbufferWithRange(_WzRange range) const;
    WzString* Mid(int64_t start) const;
    WzString* Mid(int64_t start, int64_t count) const;
    WzString* Left(int64_t count) const;
    WzString* Right(int64_t count) const;

    // Replacement (in place, or on an autoreleased copy for stringBy...).
    void replacingOccurrencesOfChars(const char* find, const char* replacement);
    WzString* stringByReplacingOccurrencesOfChars(const char* find, const char* replacement) const;
    void replacingOccurrencesOfString(const WzString* find, const WzString* replacement);
    WzString* stringByReplacingOccurrencesOfString(const WzString* find, const WzString* replacement) const;
    void replacingCharactersInRange(_WzRange range, const WzString* replacement);
    WzString* stringByReplacingCharactersInRange(_WzRange range, const WzString* replacement) const;
    // Replaces from the left; stops after `count` replacements (0 and 1 both
    // replace one), -1 replaces all.
    WzString* replace(const WzString* find, const WzString* replacement, int count) const;
    WzString* replace(const char* find, const char* replacement, int count) const;
    // Autoreleased arrays of autoreleased pieces; empty pieces are left out.
    WzArray* componentsSeparatedByString(const WzString* separator);
    WzArray* componentsSeparatedByCharactersInSet(const WzCharacterSet* set) const;

    // Case (ASCII letters only; byte length kept).
    WzString* lowercaseString() const;
    WzString* uppercaseString() const;
    WzString* capitalizedString() const;

    // Paths ('/'-separated; backslashes become slashes first).
    WzString* stringByAppendingPathComponent(const WzString* component) const;
    WzString* stringByAppendingPathExtension(const WzString* extension) const;
    WzString* lastPathComponent() const;
    WzString* pathExtension() const;
    WzString* stringByDeletingLastPathComponent() const;
    WzString* stringByDeletingPathExtension() const;
    WzString* stringByAddingPercentEncodingWithAllowedCharacters(const WzCharacterSet* set) const;
    WzString* stringByRemovingPercentEncoding() const;
    WzString* stringByTrimmingCharactersInSet(const WzCharacterSet* set) const;

    // Trimming in place: blanks, carriage returns and line feeds (not tabs).
    void lTrim();
    void rTrim();
    void Trim();

    // Values.
    bool boolValue() const;
    int intValue() const;
    long longValue() const;
    float floatValue() const;
    double doubleValue() const;
    long long longLongValue() const;
    static long long atoll(const char* text);
    WzPoint WzPointValue() const;
    WzVector WzVectorValue() const;
    WzSize WzSizeValue() const;
    WzRect WzRectValue() const;
    WzEdgeInsets WzEdgeInsetsValue() const;
    WzTransform WzTransformValue() const;
    void gbk2utf8string();

    // Classification.
    bool isBlank() const;
    bool isDigit_ASCII() const;
    bool isDigit_UTF8() const;
    bool isHaveFullWidthChar() const;
    bool isHaveMoreWidthChar() const;
    bool isStartsWithListNumber() const;
    // The first word of the text (autoreleased); null for an empty string.
    WzString* getFirstWord() const;

protected:
    void _setup();
    void _setup(const char* text);
    void _setup(const char* bytes, int64_t count);
    // Makes the buffer fit a byte length of `newLength` by the capacity rule;
    // never changes _length.
    void _resizeData(int64_t newLength);
    // Appends `count` bytes (verbatim) and the zero byte.
    void _appendBytes(const char* bytes, int64_t count);
    // Inserts `count` bytes at a byte index clamped to 0 .. _length.
    void _insertBytes(const char* bytes, int64_t count, int64_t index);

    // Texts whose buffer (by the capacity rule) takes at most this many
    // bytes live in the string itself: most strings are a glyph, a word or
    // a number, and a buffer of their own was an allocation and a free each.
    static constexpr int64_t kInlineBytes = 16;

    int64_t _length;   // text bytes, not counting the zero byte
    char* _data;       // text + zero byte (in _inline or the heap); null when never allocated
    wchar_t* _wdata;   // cache of wString()
    char _inline[kInlineBytes];
};

// Autoreleased strings.
WzString* _WzString(const char* format, ...);
WzString* _WzString(WzString string);
WzString* _WzString(int value);
WzString* _WzString(double value);

// First text followed by the second (by value).
WzString operator+(const WzString& first, const WzString& second);

// True when the text begins with one of the digits 1 to 9 or one of the
// Chinese numerals one to nine, directly followed by ')'.
bool isUTF8StringStartWithPresetChineseNumber(const char* text);

// Size of the text buffer the capacity rule gives for a byte length.
int64_t WzStringCapacityForLength(int64_t length);

#endif
