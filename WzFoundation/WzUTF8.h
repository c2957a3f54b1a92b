// The system's UTF-8 rule: a character is the shortest form of a Unicode
// scalar value (U+0000 to U+10FFFF without the surrogates D800 to DFFF), one
// to four bytes.  Every place that reads, checks, cuts or writes UTF-8 goes
// through this class; the few routines with a lead-byte table of their own
// (WzStringUTFLEN, WzStringIsUTF8Chars, wz_enc_get_utf8_size and the six-byte
// codec in WzConf.h) say so where they are declared.
#ifndef WZ_UTF8_H
#define WZ_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>

class WzUTF8 {
public:
    static bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

    // Length (2 to 4) of the sequence the lead byte starts, 1 for 00 to 7F,
    // and 0 for a byte that starts no character (80 to C1, F5 to FF).
    static int leadLength(unsigned char byte);

    // Decodes the character at `text`, reading at most `available` bytes.
    // A well-formed character sets *code and returns its length (1 to 4).
    // Otherwise *code is left alone and the result is minus the length of the
    // longest start of a character found there (1 to 3 bytes): the bytes one
    // U+FFFD stands for.  Returns 0 only when `available` is 0.
    static int decode(const unsigned char* text, size_t available, uint32_t* code);

    // A surrogate (D800 to DFFF) written as a three-byte sequence (ED A0-BF
    // 80-BF), which decode refuses: sets *code and returns 3 when `text`
    // holds one within `available` bytes, else returns 0.  For writers that
    // rejoin pairs written that way.
    static int decodeSurrogate(const unsigned char* text, size_t available, uint32_t* code);

    // Writes the character `code` (1 to 4 bytes) to `out` and returns its
    // length; writes nothing and returns 0 for a surrogate or a value above
    // U+10FFFF.  `out` must hold four bytes.
    static int encode(uint32_t code, unsigned char* out);
    // The same appended to `out`; false (nothing appended) as above.
    static bool append(std::string& out, uint32_t code);

    // How many of the first `length` bytes of `text` to keep so that the kept
    // text does not end inside a character: a well-formed start of a
    // character cut off by the limit is dropped, any other byte is kept.
    // When the text goes on past the limit (`available` bytes can be read),
    // a character is only cut when the byte after the limit continues it.
    static size_t cutLength(const char* text, size_t length, size_t available = 0);

    // True when the `length` bytes of `text` are well-formed (an empty text
    // is; a null text is only when `length` is 0).
    static bool isValid(const char* text, size_t length);
};

#endif
