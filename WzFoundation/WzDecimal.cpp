#include "WzDecimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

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

}  // namespace

void WzDecimal::append(std::string& text, double value, int decimals) {
    if (decimals < 0 || decimals > 6 || !std::isfinite(value)) {
        appendWithPrintf(text, value, decimals);
        return;
    }
    double scaled = std::fabs(value) * kPowers[decimals];
    // Whole numbers of scaled units are exact far below 2^53, and there the
    // product's rounding error moves no rounding decision but right next to
    // a half, which is left to printf's exact rule.
    if (!(scaled < 1e15)) {
        appendWithPrintf(text, value, decimals);
        return;
    }
    double whole = std::floor(scaled);
    double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= scaled * 1e-15 + 1e-12) {
        appendWithPrintf(text, value, decimals);
        return;
    }
    uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units > 0 || count <= static_cast<size_t>(decimals));
    char buffer[32];
    size_t length = 0;
    if (std::signbit(value)) buffer[length++] = '-';
    while (count > static_cast<size_t>(decimals)) buffer[length++] = digits[--count];
    if (decimals > 0) {
        buffer[length++] = '.';
        while (count > 0) buffer[length++] = digits[--count];
    }
    text.append(buffer, length);
}
