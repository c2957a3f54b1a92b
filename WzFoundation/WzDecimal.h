// Fixed-point decimal text of a number, the text printf's "%.Nf" gives, made
// without going through printf's format machinery: drawings write millions
// of coordinates.
#ifndef WZ_DECIMAL_H
#define WZ_DECIMAL_H

#include <cstddef>
#include <string>

class WzDecimal {
public:
    // Room format() needs.
    static constexpr size_t kMaxLength = 32;

    // Appends to `text` what printf's "%.*f" writes of `value` with
    // `decimals` digits after the point.
    static void append(std::string& text, double value, int decimals);
    // Writes the same into `out` and returns its length, or returns 0 and
    // writes nothing where only printf's own rule decides (more than six
    // decimals, magnitudes from 10^15 on, not a finite number, a value
    // within rounding error of a half of the last digit).
    static size_t format(char (&out)[kMaxLength], double value, int decimals);
};

#endif
