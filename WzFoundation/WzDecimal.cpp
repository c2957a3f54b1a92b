#include "WzDecimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// 10^0 to 10^15: the whole numbers the formatter writes stay below the last.
const uint64_t kWholePowers[] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull};

void appendWithPrintf(std::string& text, double value, int decimals) {
    char buffer[64];
    int length = snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof buffer) {
        text.append(buffer, static_cast<size_t>(length));
        return;
    }
    std::string wide(static_cast<size_t>(length) + 1, '\0');
    snprintf(&wide[0], wide.size(), "%.*f", decimals, value);
    text.append(wide, 0, static_cast<size_t>(length));
}

// The two digits of each number below 100.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// Writes the digits of `units` (at least `places` + 1 of them, a point
// before the last `places`) after an optional minus sign; returns the
// length.  In place from the last digit back, the whole part two at a time.
template <typename Unsigned>
size_t writeDigits(char* out, Unsigned units, size_t places, bool negative) {
    size_t digits = 1;
    while (digits < 16 && units >= kWholePowers[digits]) ++digits;
    if (digits <= places) digits = places + 1;
    const size_t sign = negative ? 1 : 0;
    const size_t length = sign + digits + (places > 0 ? 1 : 0);
    char* at = out + length;
    for (size_t i = 0; i < places; ++i) {
        *--at = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (places > 0) *--at = '.';
    char* const first = out + sign;
    while (at - first >= 2) {
        at -= 2;
        memcpy(at, kDigitPairs.text + 2 * (units % 100), 2);
        units /= 100;
    }
    if (at > first) *--at = static_cast<char>('0' + units % 10);
    if (negative) out[0] = '-';
    return length;
}

}  // namespace

size_t WzDecimal::format(char (&out)[kMaxLength], double value, int decimals) {
    if (decimals < 0 || decimals > 6 || !std::isfinite(value)) return 0;
    double scaled = std::fabs(value) * kPowers[decimals];
    // Whole numbers of scaled units are exact far below 2^53, and there the
    // product's rounding error moves no rounding decision but right next to
    // a half, which is left to printf's exact rule.
    if (!(scaled < 1e15)) return 0;
    // Cut toward zero, which is the floor of a number of no sign.
    const uint64_t truncated = static_cast<uint64_t>(scaled);
    double fraction = scaled - static_cast<double>(truncated);
    if (std::fabs(fraction - 0.5) <= scaled * 1e-15 + 1e-12) return 0;
    uint64_t units = truncated + (fraction > 0.5 ? 1 : 0);
    const size_t places = static_cast<size_t>(decimals);
    const bool negative = std::signbit(value);
    // Divisions of 32-bit numbers are the cheaper ones.
    if (units <= UINT32_MAX) return writeDigits(out, static_cast<uint32_t>(units), places, negative);
    return writeDigits(out, units, places, negative);
}

void WzDecimal::append(std::string& text, double value, int decimals) {
    char out[kMaxLength];
    const size_t length = format(out, value, decimals);
    if (length > 0)
        text.append(out, length);
    else
        appendWithPrintf(text, value, decimals);
}
