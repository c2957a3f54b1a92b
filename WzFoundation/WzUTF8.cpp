/*
 * Implements the byte-level UTF-8 rules: leadLength classifies a first byte, decode and encode
 * convert single characters under the shortest-form rule, and cutLength and isValid build on
 * decode to trim or check whole buffers.
 */
#include "WzUTF8.h"

int WzUTF8::leadLength(unsigned char byte) {
    if (byte < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong two-byte forms of ASCII.
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 0;
}

int WzUTF8::decode(const unsigned char* text, size_t available, uint32_t* code) {
    if (!text || available == 0) return 0;
    unsigned char lead = text[0];
    int length = leadLength(lead);
    if (length == 1) {
        *code = lead;
        return 1;
    }
    if (length == 0) return -1;
    // The second byte's range is what rules out overlong forms, surrogates
    // and values above U+10FFFF; later bytes are plain continuation bytes.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    else if (lead == 0xED) high = 0x9F;
    else if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;
    // The lead byte keeps 7 - length payload bits: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    uint32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // Running out of bytes counts like a bad byte: E2 82 with available 2 returns -2, the
        // bytes read so far.
        if (static_cast<size_t>(i) >= available) return -i;
        unsigned char byte = text[i];
        bool ok = i == 1 ? (byte >= low && byte <= high) : isContinuation(byte);
        if (!ok) return -i;
        value = (value << 6) | (byte & 0x3F);
    }
    *code = value;
    return length;
}

int WzUTF8::decodeSurrogate(const unsigned char* text, size_t available, uint32_t* code) {
    // ED A0 80 gives 0xD000 | 0x20 << 6 = 0xD800; a second byte in A0 to BF is exactly the range
    // that decode refuses after ED.
    if (!text || available < 3 || text[0] != 0xED || text[1] < 0xA0 || text[1] > 0xBF ||
        !isContinuation(text[2]))
        return 0;
    *code = 0xD000 | ((text[1] & 0x3Fu) << 6) | (text[2] & 0x3Fu);
    return 3;
}

int WzUTF8::encode(uint32_t code, unsigned char* out) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code < 0x80) {
        out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    static const unsigned char kLeadMarks[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Payload bits are filled from the last byte back: U+20AC writes AC, then 82, and leaves 0x2
    // for the lead byte E0 | 2 = E2.
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    out[0] = static_cast<unsigned char>(kLeadMarks[length] | code);
    return length;
}

bool WzUTF8::append(std::string& out, uint32_t code) {
    unsigned char bytes[4];
    int length = encode(code, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    // A refused code point appends zero bytes, so out is unchanged when this returns false.
    return length > 0;
}

size_t WzUTF8::cutLength(const char* text, size_t length, size_t available) {
    if (!text) return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // The byte after the limit starts a new character or is ASCII, so nothing is split at the
    // limit.
    if (available > length && !isContinuation(bytes[length])) return length;
    // A character cut short has its lead byte at most three bytes back.
    for (size_t back = 1; back <= 3 && back <= length; ++back) {
        size_t start = length - back;
        if (isContinuation(bytes[start])) continue;
        uint32_t code;
        // For 61 E2 82 AC with length 3, back 2 finds E2, which needs 3 bytes, and decoding E2 82
        // gives -2, so 1 byte is kept.
        if (static_cast<size_t>(leadLength(bytes[start])) > back &&
            decode(bytes + start, back, &code) == -static_cast<int>(back))
            return start;
        // A lead byte whose character is complete, or a malformed start, ends the search and the
        // limit stands.
        break;
    }
    return length;
}

bool WzUTF8::isValid(const char* text, size_t length) {
    if (!text) return length == 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        uint32_t code;
        int n = decode(bytes + i, length - i, &code);
        // decode returns 0 only when no bytes are available, which the loop condition rules out,
        // so n <= 0 means a malformed character.
        if (n <= 0) return false;
        i += static_cast<size_t>(n);
    }
    return true;
}
