// WzColor: a colour with a colour-space tag, red, green, blue and alpha from
// 0 to 1, and four further components (0 in every colour the constructors
// make; copied and compared like the others).
//
// The texts are made from each component times 255, cut toward zero
// (1.0 -> FF, 0.5 -> 7F), in upper-case hexadecimal.  Components outside
// 0..1 are clamped for the texts.  Each text operation writes into a static
// buffer of its own that its next call overwrites (one thread at a time).
//
// Colours are duplicated with the copy constructor (copy() is the base
// operation) and compared with the non-virtual isEqual(WzColor*); the
// virtual isEqual(WzObject*) stays identity.
#ifndef WZ_COLOR_H
#define WZ_COLOR_H

#include "WzObject.h"

class WzString;

class WzColor : public WzObject {
public:
    // Opaque black.
    WzColor();
    // A copy of all fields of `other`; a null `other` gives opaque black.
    explicit WzColor(WzColor* other);
    WzColor(const WzColor& other) = default;
    // Components 0..255, each divided by 255.
    WzColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    WzColor(int r, int g, int b, int a);
    // Components 0..1, taken as they are.
    WzColor(float r, float g, float b, float a);
    WzColor(double r, double g, double b, double a);
    ~WzColor() override;

    WzColor* retain() override;
    const char* idClassName() override;
    const char* className() override;

    using WzObject::isEqual;
    // False for null or another colour space; else true when each of the
    // eight components differs by at most 0.01.
    bool isEqual(WzColor* other);
    bool isEqual(const WzColor& other);

    // "%02X%02X%02X" of R, G, B.
    const char* rgbHexChars();
    // "#%02X%02X%02X" of R, G, B.
    const char* rgbHHexChars();
    // "%d, %d, %d" of R, G, B.
    const char* rgbIntChars();
    // "%0.2f, %0.2f, %0.2f" of red, green, blue.
    const char* rgbFloatChars();
    // The rgbHexChars() text as a new autoreleased string.
    WzString* rgbHexString();

    int colorSpace;  // 2 in every colour the constructors make
    float red;
    float green;
    float blue;
    float alpha;
    float extra[4];
};

// The six-digit text of `color` as a new autoreleased string (own buffer);
// null for a null colour.
WzString* WzColor2HexString(WzColor* color);

#endif
