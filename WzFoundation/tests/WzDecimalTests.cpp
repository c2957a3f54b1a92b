/*
 * Checks that WzDecimal::append writes a double with a given number of decimals exactly as
 * printf's "%.*f" does. It compares the two on a fixed list of edge values for every precision
 * from -1 to 8, then on 400000 seeded random values. The random values are drawn in five styles
 * chosen by the loop index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "WzDecimal.h"

namespace {

std::string viaPrintf(double value, int decimals) {
    char buffer[512];
    snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The text starts with a marker so append has to add after existing content; substr(1) drops the
// marker before comparing.
std::string viaDecimal(double value, int decimals) {
    std::string text = "<";
    WzDecimal::append(text, value, decimals);
    return text.substr(1);
}

// The text equals printf's on chosen edges and on seeded random numbers of
// every size, halves and near-halves, whole numbers, tiny negatives, floats.
TEST(WzDecimal, TextEqualsPrintfs) {
    const double edges[] = {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, -2.5, 0.125, 0.375, 1.005, 2.675, 0.045, -0.001,
                            -0.004999, 0.995, 9.995, 99.5, 1e15, 1e15 - 1, 999999999999999.5, 4503599627370496.5,
                            1e300, -1e300, 5e-324, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::nan(""),
                            std::numeric_limits<double>::max(), 123456.785, 0.0049999999999999, 28397.0};
    // With -1, printf treats the negative precision as if it were omitted, which means six
    // decimals, so append must do the same.
    for (int decimals = -1; decimals <= 8; ++decimals)
        for (double value : edges)
            EXPECT_EQ(viaDecimal(value, decimals), viaPrintf(value, decimals)) << value << " " << decimals;

    // A fixed seed makes every run draw the same values, so a failure can be repeated.
    std::mt19937_64 random(36);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 400000; ++i) {
        int decimals = static_cast<int>(random() % 7);
        double value;
        switch (i % 5) {
        case 0:  // any size
            // ldexp scales a value in [0,1) by 2^k for k in -60..59, covering magnitudes from far
            // below one to about 2^59.
            value = std::ldexp(unit(random), static_cast<int>(random() % 120) - 60);
            break;
        case 1:  // halves and near-halves of the last digit
            // This puts the value on a half of the last printed digit, e.g. decimals 2 and floor
            // 1234 give 1234.5/100 = 12.345; the offset of -2..2 times 1e-13 nudges it just below
            // or above.
            value = (std::floor(unit(random) * 1e6) + 0.5) / std::pow(10.0, decimals) +
                    (static_cast<double>(random() % 5) - 2) * 1e-13;
            break;
        case 2:  // page coordinates as floats
            value = static_cast<float>(unit(random) * 2000 - 500);
            break;
        case 3:  // coordinates scaled by 20
            value = static_cast<float>(unit(random) * 1000) * 20.0;
            break;
        default:  // whole numbers and tiny values
            // The value is either a whole number below 1e9 or a fraction below 1e-5.
            value = (random() % 2) ? std::floor(unit(random) * 1e9) : unit(random) * 1e-5;
            break;
        }
        if (random() % 2) value = -value;
        // ASSERT stops at the first mismatch, so a broken case does not report thousands of
        // failures.
        ASSERT_EQ(viaDecimal(value, decimals), viaPrintf(value, decimals)) << value << " " << decimals;
    }
}

}  // namespace
