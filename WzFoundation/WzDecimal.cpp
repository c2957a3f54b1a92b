#include "WzDecimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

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

}  // namespace

size_t WzDecimal::format(char (&out)[kMaxLength], double value, int decimals) {
    if (decimals < 0 || decimals > 6 || !std::isfinite(value)) return 0;
    double scaled = std::fabs(value) * kPowers[decimals];
    // Whole numbers of scaled units are exact far below 2^53, and there the
    // product's rounding error moves no rounding decision but right next to
    // a half, which is left to printf's exact rule.
    if (!(scaled < 1e15)) return 0;
    double whole = std::floor(scaled);
    double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= scaled * 1e-15 + 1e-12) return 0;
    uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    // The digits from the last one back, two at a time.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* at = end;
    while (units >= 100) {
        const uint64_t pair = units % 100;
        units /= 100;
        at -= 2;
        memcpy(at, kDigitPairs.text + 2 * pair, 2);
    }
    if (units >= 10) {
        at -= 2;
        memcpy(at, kDigitPairs.text + 2 * units, 2);
    } else {
        *--at = static_cast<char>('0' + units);
    }
    const size_t places = static_cast<size_t>(decimals);
    while (static_cast<size_t>(end - at) <= places) *--at = '0';
    const size_t wholeDigits = static_cast<size_t>(end - at) - places;
    size_t length = 0;
    if (std::signbit(value)) out[length++] = '-';
    memcpy(out + length, at, wholeDigits);
    length += wholeDigits;
    if (places > 0) {
        out[length++] = '.';
        memcpy(out + length, at + wholeDigits, places);
        length += places;
    }
    return length;
}

void WzDecimal::append(std::string& text, double value, int decimals) {
    char out[kMaxLength];
    const size_t length = format(out, value, decimals);
    if (length > 0)
        text.append(out, length);
    else
        appendWithPrintf(text, value, decimals);
}
