/*
 * Boxes a number as a double in value, plus its kind and the given bytes in raw. Each constructor
 * sets all three. The copy constructor and copy() carry kind and value over, with raw rebuilt from
 * the double.
 */
#include "WzNumber.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename T>
void storeRaw(unsigned char (&raw)[8], T given) {
    // Zeroed first so that a value narrower than eight bytes, such as a bool or an int, leaves the
    // rest of raw at zero.
    memset(raw, 0, sizeof raw);
    memcpy(raw, &given, sizeof given);
}

} // namespace

WzNumber::WzNumber() : value(0.0), kind(KindDouble) { storeRaw(raw, value); }

WzNumber::WzNumber(bool given) : value(given ? 1.0 : 0.0), kind(KindBool) { storeRaw(raw, given); }

WzNumber::WzNumber(int given) : value((double)given), kind(KindInt) { storeRaw(raw, given); }

WzNumber::WzNumber(long given) : value((double)given), kind(KindLong) { storeRaw(raw, given); }

WzNumber::WzNumber(float given) : value((double)given), kind(KindFloat) { storeRaw(raw, given); }

WzNumber::WzNumber(double given) : value(given), kind(KindDouble) { storeRaw(raw, given); }

// A null other gives value 0 of the double kind, like the default constructor.
WzNumber::WzNumber(WzNumber* other)
    : value(other ? other->value : 0.0), kind(other ? other->kind : KindDouble) {
    storeRaw(raw, value);
}

WzNumber::~WzNumber() {}

WzNumber* WzNumber::copy() { return new WzNumber(this); }

WzNumber* WzNumber::retain() {
    WzObject::retain();
    return this;
}

const char* WzNumber::idClassName() { return typeid(WzNumber*).name(); }

const char* WzNumber::className() { return "WzNumber"; }

const char* WzNumber::descriptionN(int) { return idClassName(); }

bool WzNumber::isEqualToNumber(WzNumber* other) { return other && value == other->value; }

int WzNumber::compareWithNumber(WzNumber* other) {
    if (value > other->value)
        return -1;
    if (value < other->value)
        return 1;
    return 0;
}

const char* WzNumber::cString() {
    static char buffer[1024];
    switch (kind) {
    case KindBool:
    case KindInt:
        // %0.0f prints no decimals: a true bool gives "1" and int 42 gives "42".
        snprintf(buffer, sizeof buffer, "%0.0f", value);
        break;
    case KindLong:
    case KindFloat:
    case KindDouble:
        snprintf(buffer, sizeof buffer, "%f", value);
        break;
    default:
        break;
    }
    return buffer;
}

int wz_abs_int(int value) {
    // The one int without a positive counterpart gives the largest int.
    return value == INT_MIN ? INT_MAX : abs(value);
}

float wz_abs_float(float value) { return fabsf(value); }

double wz_abs_double(double value) { return fabs(value); }
