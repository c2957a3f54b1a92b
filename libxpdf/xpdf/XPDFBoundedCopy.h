#ifndef XPDF_BOUNDED_COPY_H
#define XPDF_BOUNDED_COPY_H

#include <cstddef>
#include <string>

// Copies text taken from a PDF (resource names, font names, keys) into a
// field of fixed size.  At most `capacity` - 1 bytes of `src` are copied
// (fewer when `src` holds a zero byte before `len`), and when the limit falls
// inside a UTF-8 sequence the copy ends before that sequence, so the result
// never holds half a character.  `dst` is always zero-terminated when
// `capacity` is at least 1.  Returns the number of bytes copied.
size_t XPDFCopyBounded(char* dst, size_t capacity, const char* src, size_t len);

// The same cut as a string of at most `maxBytes` bytes.
std::string XPDFBoundedString(const char* src, size_t len, size_t maxBytes);

#endif
