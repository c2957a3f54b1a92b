#include "XPDFBoundedCopy.h"

#include <cstring>

#include "WzUTF8.h"

namespace {

// How many of the first `len` bytes of `src` to keep so that at most
// `maxBytes` are kept and no UTF-8 sequence is split.
size_t boundedLength(const char* src, size_t len, size_t maxBytes)
{
    if (!src) return 0;
    const void* zero = std::memchr(src, 0, len);
    if (zero) len = static_cast<size_t>(static_cast<const char*>(zero) - src);
    if (len <= maxBytes) return len;
    return WzUTF8::cutLength(src, maxBytes, len);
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
