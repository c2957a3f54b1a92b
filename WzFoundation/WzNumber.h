// A boxed bool, int, long, float or double, kept as a double with its kind.
#ifndef WZ_NUMBER_H
#define WZ_NUMBER_H

#include <cstdint>

#include "WzObject.h"

class WzNumber : public WzObject {
public:
    enum Kind { KindBool = 0, KindInt = 1, KindLong = 2, KindFloat = 3, KindDouble = 4 };

    // Value 0 of the double kind.
    WzNumber();
    explicit WzNumber(bool value);
    explicit WzNumber(int value);
    explicit WzNumber(long value);
    explicit WzNumber(float value);
    explicit WzNumber(double value);
    // Same kind and value as `other` (raw bytes those of the double value).
    explicit WzNumber(WzNumber* other);
    ~WzNumber() override;

    WzNumber* copy() override;
    WzNumber* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // Equal values as doubles (kinds not compared; NaN equals nothing).
    bool isEqualToNumber(WzNumber* other);
    // Descending order: -1 when this value is greater, 1 when smaller, else 0.
    int compareWithNumber(WzNumber* other);
    // The value as text in a static buffer that the next call overwrites:
    // "%0.0f" for bool and int, "%f" for long, float and double.
    const char* cString();

    double value;
    int32_t kind;
    unsigned char raw[8];
};

int wz_abs_int(int value);
float wz_abs_float(float value);
double wz_abs_double(double value);

#endif
