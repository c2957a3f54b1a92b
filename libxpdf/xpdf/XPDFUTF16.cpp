/*
 * Converts UTF-16 units to UTF-8 by joining surrogate pairs into one code point and handing each
 * code point to WzUTF8::encode.
 */
#include "XPDFUTF16.h"

#include <vector>

#include "WzUTF8.h"

namespace {

bool isHigh(unsigned short u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(unsigned short u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

int XPDFUTF16::toUTF8(const unsigned short* units, int count, unsigned char* out)
{
    if (!out) return 0;
    int written = 0;
    for (int i = 0; units && i < count; ++i) {
        unsigned long cp = units[i];
        if (isLow(units[i])) break;
        if (isHigh(units[i])) {
            if (i + 1 >= count || !isLow(units[i + 1])) break;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        written += WzUTF8::encode(static_cast<uint32_t>(cp), out + written);
    }
    out[written] = 0;
    return written;
}

std::string XPDFUTF16::toUTF8(const unsigned short* units, int count)
{
    if (count <= 0) return std::string();
    // Three bytes per unit covers any unit alone, and a pair's four bytes fit in the six reserved
    // for its two units; the extra byte holds the terminating zero.
    std::vector<unsigned char> buffer(static_cast<size_t>(count) * 3 + 1);
    int n = toUTF8(units, count, buffer.data());
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
}
