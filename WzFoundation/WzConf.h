// Common definitions of the foundation library: the debug-log switch and the
// helpers that work on plain zero-terminated byte strings and single UTF-8
// sequences.  Everything here works in place on caller-owned buffers unless
// said otherwise; only the wide-character converters allocate.
#ifndef WZ_CONF_H
#define WZ_CONF_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

// ---------------------------------------------------------------------------
// Debug log.  The system writes no diagnostic log: the switch is always off,
// and every block guarded by WzLogIsEnabled() is dead code.
void WzLogSetPath(const char* path);
bool WzLogIsEnabled();
void WzLog(const char* format, ...);
void _WzLog(const char* format, ...);
void WzLogClose();

// ---------------------------------------------------------------------------
// UTF-8 inspection and conversion.  The routines below keep the lead-byte
// tables and counting rules they are documented with; the system's strict
// rule for reading, checking, cutting and writing characters is WzUTF8.

// Length of the UTF-8 sequence announced by the byte at `p` (lead-byte table:
// C0-DF 2, E0-EF 3, F0-F7 4, F8-FB 5, FC-FD 6, every other byte 1, so a stray
// continuation byte steps as one character).  Used to walk text.
int WzStringUTFLEN(const char* p);
// True when `text` is well-shaped UTF-8 (lead bytes followed by the announced
// number of continuation bytes; overlong forms are not checked).  An empty
// text is true, a null one false.
bool WzStringIsUTF8Chars(const char* text);
// 0 for 00-7F, -1 for a continuation byte 80-BF, else the announced length
// (C0-DF 2, E0-EF 3, F0-F7 4, F8-FB 5, FC-FF 6).
int wz_enc_get_utf8_size(unsigned char byte);
// Writes the UTF-8 form (up to six bytes) of `unic` into `out` and returns its
// byte count; writes nothing and returns 0 when the form needs more than
// `room` bytes or `unic` is above 0x7FFFFFFF.
int wz_enc_unicode_to_utf8_one(uint64_t unic, unsigned char* out, int room);
// Decodes one sequence of 1 to 6 bytes into `*unic` and returns its length;
// returns 0 (with *unic 0) when the first byte is a continuation byte or a
// following byte is not one (a zero terminator is never read past).
int wz_enc_utf8_to_unicode_one(const unsigned char* in, uint64_t* unic);
// A new zero-terminated array of 32-bit characters (C-library allocated; the
// caller frees it).  Code points above U+FFFF become UTF-16 surrogate pairs.
// Null for a null text and for malformed or truncated UTF-8.
wchar_t* wz_wchar_from_utf8(const char* text);
// The C library's multibyte conversion under the environment's locale (sets
// the process-wide LC_CTYPE); null on a conversion error.
wchar_t* wz_wchar_from_utf8_POSIX(const char* text);
// Not available on this platform: always null.
wchar_t* wz_wchar_from_utf8_Windows(const char* text);

// Number of characters in the first `byteLength` bytes of `text`, stopping at
// a zero byte.  A lead byte and the continuation bytes that follow it (at most
// as many as it announces) count as one character; every byte that cannot
// start a sequence (a stray continuation byte, F8-FF, C0/C1) counts as one
// character, so the result never exceeds the byte count.
int64_t wz_utf8_length(const char* text, int64_t byteLength);
// Converts `byteLength` bytes of UTF-8 to UTF-16 (little- or big-endian, no
// byte-order mark) into `out` of `outSize` bytes.  Malformed sequences become
// U+FFFD.  Returns the number of bytes written (0 when nothing fits).
size_t wz_utf8_to_utf16(const char* text, int64_t byteLength, bool bigEndian,
                        unsigned char* out, size_t outSize);

// In place, turn ASCII A-Z into a-z (respectively a-z into A-Z); null ignored.
void WzStringChar2Lower(char* text);
void WzStringChar2Upper(char* text);

// ---------------------------------------------------------------------------
// File-system wrappers taking UTF-8 paths (passed unchanged to the C library).
FILE* wz_fopen_utf8(const char* path, const char* mode);
int wz_delete_utf8(const char* path);
int wz_unlink_utf8(const char* path);
int wz_access_utf8(const char* path, int mode);
int wz_stat_utf8(const char* path, struct stat* status);
int wz_rename_utf8(const char* from, const char* to);

// ---------------------------------------------------------------------------
// Byte-string editing, in place on zero-terminated buffers.
void wz_chars_replace_backslashes_with_slashes(char* text);
void wz_chars_to_lower(char* text);
char* wz_trim_right(char* text);
char* wz_trim_left(char* text);
char* wz_trim(char* text);
// Removes every tab, line feed and blank anywhere in the text.
char* wz_trim_all(char* text);
// Replaces every occurrence of `pattern` in `buffer` (a buffer of `capacity`
// bytes) by `replacement`; an empty or null replacement deletes occurrences.
// The search goes on after each inserted replacement, so a replacement that
// holds the pattern is not replaced again.  The text never grows past
// capacity - 1 bytes: replacing stops at the first occurrence whose
// replacement would not fit.  True when anything was replaced.
bool wz_replace_substring(char* buffer, size_t capacity, const char* pattern,
                          const char* replacement, bool ignoreCase);
// The same on a character array, whose size is the capacity.  (A plain
// pointer must go through the form above: its room is not known here.)
template <size_t N>
inline bool wz_replace_substring(char (&buffer)[N], const char* pattern, const char* replacement,
                                 bool ignoreCase) {
    return wz_replace_substring(buffer, N, pattern, replacement, ignoreCase);
}
// Deletes the occurrences of `pattern`; after each deletion the search goes
// on one byte after its position.  True when anything was deleted.
bool wz_remove_substring(char* text, const char* pattern, bool ignoreCase);
// wz_remove_substring for each of the first `count` patterns in order; empty
// or null patterns are skipped.  True when anything was deleted.
bool wz_remove_substrings(char* text, const char** patterns, int count, bool ignoreCase);
// Appends `count` characters drawn from [0-9A-Za-z] to the zero-terminated
// text in `buffer` (which must have room); returns the buffer.  The draws
// follow the C library's rand() sequence of seed 1 on a sequence of this
// thread's own, which neither takes from nor disturbs the caller's rand().
char* wz_get_rand_str(char* buffer, int count);
// Starts this thread's sequence of wz_get_rand_str again from its first
// draw: a document restarts it, so that the names drawn for it are the same
// whatever the process converted before.
void wz_restart_rand_str();
// Writes count - 1 random letters and digits and a zero byte at count - 1.
char* wz_genRandomString(char* buffer, int count);

#endif
