#ifndef XPDF_UTF16_H
#define XPDF_UTF16_H

#include <string>

// UTF-16 to UTF-8 conversion of names read from font programs.
class XPDFUTF16 {
public:
    // Converts `count` UTF-16 units to UTF-8 into `out`, adds a terminating
    // zero and returns the number of bytes written (without the zero).  `out`
    // must hold three bytes per unit plus one.  A surrogate pair gives one
    // four-byte character; a lone low surrogate, or a high surrogate not
    // followed by a low one, ends the conversion there.
    static int toUTF8(const unsigned short* units, int count, unsigned char* out);

    // The same conversion as a string.
    static std::string toUTF8(const unsigned short* units, int count);
};

#endif
