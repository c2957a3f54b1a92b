/*
 * Turns core RGB colours into 8-bit foundation colours and core strings into foundation strings;
 * the pointer forms return autoreleased objects.
 */
#include "XPDFValueConverters.h"

#include <cstring>

#include "GfxState.h"
#include "goo/GooString.h"

#include "WzColor.h"
#include "WzString.h"
#include "WzUTF8.h"

namespace {

int eightBit(GfxColorComp component)
{
    // Rounds to nearest: 0x10000 gives (65536 * 255 + 32768) >> 16 = 255, and 0x8000 gives 128.
    const long long value = (static_cast<long long>(component) * 255 + 0x8000) >> 16;
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<int>(value);
}

} // namespace

WzColor *WzColorFromGfxRGB(const GfxRGB *rgb)
{
    if (!rgb) {
        return nullptr;
    }
    WzColor *color = new WzColor(WzColorValueFromGfxRGB(*rgb));
    color->autorelease();
    return color;
}

WzColor WzColorValueFromGfxRGB(const GfxRGB &rgb)
{
    return WzColor(eightBit(rgb.r), eightBit(rgb.g), eightBit(rgb.b), 255);
}

WzString *WzStringFromGString(const GooString *string)
{
    if (!string || string->getLength() == 0) {
        return nullptr;
    }
    const char *bytes = string->c_str();
    // Invalid UTF-8 yields an empty string, not null, so null comes only from a null or
    // zero-length input.
    return WzUTF8::isValid(bytes, strlen(bytes)) ? WzString::withChars(bytes) : WzString::withChars("");
}
