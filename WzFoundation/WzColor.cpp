/*
 * Colours are built by constructors that all end in the float one, compared component by component
 * within a tolerance, and written as hexadecimal, integer or float texts. The byte and integer
 * constructors divide by 255 on the way in. The text helpers clamp each component through
 * unitComponent and componentByte, and each text method fills a static buffer of its own, so a
 * returned pointer holds its text only until the next call of the same method.
 */
#include "WzColor.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "WzString.h"

// The tag every constructor gives; isEqual rejects two colours whose tags differ.
static const int kDefaultColorSpace = 2;

WzColor::WzColor() : WzColor(0.0f, 0.0f, 0.0f, 1.0f) {}

// Copies through the defaulted copy constructor, so every field including extra is taken; a null
// pointer delegates to the default constructor instead.
WzColor::WzColor(WzColor* other) : WzColor(other != nullptr ? *other : WzColor()) {}

WzColor::WzColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    : WzColor((int)r, (int)g, (int)b, (int)a)
{
}

// Divides in double and passes through the double constructor to the float one: 128 gives 128 /
// 255.0 = 0.50196.
WzColor::WzColor(int r, int g, int b, int a) : WzColor(r / 255.0, g / 255.0, b / 255.0, a / 255.0) {}

WzColor::WzColor(float r, float g, float b, float a)
    : colorSpace(kDefaultColorSpace), red(r), green(g), blue(b), alpha(a), extra{0, 0, 0, 0}
{
}

WzColor::WzColor(double r, double g, double b, double a)
    : WzColor((float)r, (float)g, (float)b, (float)a)
{
}

WzColor::~WzColor() {}

WzColor* WzColor::retain()
{
    WzObject::retain();
    return this;
}

const char* WzColor::idClassName() { return "P7WzColor"; }

const char* WzColor::className() { return "WzColor"; }

// An absolute difference, so 0.500 and 0.509 match but 0.500 and 0.520 do not.
static bool componentsMatch(float a, float b) { return (double)fabsf(a - b) <= 0.01; }

bool WzColor::isEqual(WzColor* other)
{
    if (other == nullptr || other->colorSpace != colorSpace)
        return false;
    if (!componentsMatch(red, other->red) || !componentsMatch(green, other->green) ||
        !componentsMatch(blue, other->blue) || !componentsMatch(alpha, other->alpha))
        return false;
    for (int i = 0; i < 4; i++) {
        if (!componentsMatch(extra[i], other->extra[i]))
            return false;
    }
    return true;
}

bool WzColor::isEqual(const WzColor& other) { return isEqual(const_cast<WzColor*>(&other)); }

// A component clamped to 0..1 (NaN as 0), so that every text keeps the width
// its buffer is made for.
static float unitComponent(float value)
{
    // The negated test also sends NaN and every negative value to 0.
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

// The component times 255, cut toward zero.
static int componentByte(float value) { return (int)(unitComponent(value) * 255.0f); }

// Two upper-case hexadecimal digits a component after a '#' when asked, as
// "%02X%02X%02X" writes them, spelt out: a drawing writes its colours for
// every shape (tens of thousands of times for a spreadsheet page).
static void writeHex(char (&buffer)[8], bool hash, const WzColor* color)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char* at = buffer;
    if (hash)
        *at++ = '#';
    for (float component : {color->red, color->green, color->blue}) {
        // 0.5 gives 127.5, cut to 127, written 7F.
        const int byte = componentByte(component);
        *at++ = kDigits[(byte >> 4) & 15];
        *at++ = kDigits[byte & 15];
    }
    *at = '\0';
}

const char* WzColor::rgbHexChars()
{
    static char buffer[8];
    writeHex(buffer, false, this);
    return buffer;
}

const char* WzColor::rgbHHexChars()
{
    static char buffer[8];
    writeHex(buffer, true, this);
    return buffer;
}

const char* WzColor::rgbIntChars()
{
    // Clamping keeps the longest text to "255, 255, 255" plus its terminator, 14 bytes.
    static char buffer[16];
    snprintf(buffer, sizeof buffer, "%d, %d, %d", componentByte(red), componentByte(green),
             componentByte(blue));
    return buffer;
}

const char* WzColor::rgbFloatChars()
{
    // Clamped values print as at most "1.00, 1.00, 1.00", 17 bytes with the terminator.
    static char buffer[20];
    snprintf(buffer, sizeof buffer, "%0.2f, %0.2f, %0.2f", unitComponent(red), unitComponent(green),
             unitComponent(blue));
    return buffer;
}

WzString* WzColor::rgbHexString() { return _WzString("%s", rgbHexChars()); }

WzString* WzColor2HexString(WzColor* color)
{
    if (color == nullptr)
        return nullptr;
    // A local buffer, so the text rgbHexChars returned is left untouched.
    char buffer[8];
    writeHex(buffer, false, color);
    return _WzString("%s", buffer);
}
