// Fixed-point decimal text of a number, the text printf's "%.Nf" gives, made
// without going through printf's format machinery: drawings write millions
// of coordinates.
#ifndef WZ_DECIMAL_H
#define WZ_DECIMAL_H

#include <string>

class WzDecimal {
public:
    // Appends to `text` what printf's "%.*f" writes of `value` with
    // `decimals` digits after the point.
    static void append(std::string& text, double value, int decimals);
};

#endif
