#include "XPDFBoundedCopy.h"

#include <cstring>

namespace {

// Length of the UTF-8 sequence a lead byte announces; 1 for anything else.
size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// How many of the first `len` bytes of `src` to keep so that at most
// `maxBytes` are kept and no UTF-8 sequence is split.
size_t boundedLength(const char* src, size_t len, size_t maxBytes)
{
    if (!src) return 0;
    const void* zero = std::memchr(src, 0, len);
    if (zero) len = static_cast<size_t>(static_cast<const char*>(zero) - src);
    if (len <= maxBytes) return len;
    size_t cut = maxBytes;
    // Walk back over at most three continuation bytes to the lead byte of the
    // sequence the limit falls in; text that is not UTF-8 is cut where it is.
    size_t lead = cut;
    for (int back = 0; back < 3 && lead > 0 && (static_cast<unsigned char>(src[lead]) & 0xC0) == 0x80; ++back)
        --lead;
    unsigned char leadByte = static_cast<unsigned char>(src[lead]);
    if (leadByte >= 0xC0 && lead + sequenceLength(leadByte) > cut) cut = lead;
    return cut;
}

}  // namespace

size_t XPDFCopyBounded(char* dst, size_t capacity, const char* src, size_t len)
{
    if (!dst || capacity == 0) return 0;
    size_t n = boundedLength(src, len, capacity - 1);
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
    return n;
}

std::string XPDFBoundedString(const char* src, size_t len, size_t maxBytes)
{
    return std::string(src ? src : "", boundedLength(src, len, maxBytes));
}
