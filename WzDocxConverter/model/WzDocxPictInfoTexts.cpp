/*
 * Bounded number and text helpers that both drawing-run records call. wholeNumber and alphaByte
 * clamp their input before converting, so no conversion goes out of range. The text helpers write
 * into buffers that the callers pass in, and they never write past those buffers.
 */
#include "WzDocxPictInfoTexts.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "WzArray.h"
#include "WzColor.h"
#include "WzNumber.h"

namespace WzDocxPictInfoTexts {

int64_t wholeNumber(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or past it saturates.
    if (value >= 9223372036854775808.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return int64_t(value);
}

int32_t alphaByte(float alpha)
{
    float value = 255.0f * alpha;
    // Written as a negated comparison so that NaN, 0 and negative values all give 0. For example,
    // 0.5 gives 127.5, which is cut to 127.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return int32_t(value);
}

const char* phaseText(int64_t phase, char* buffer)
{
    snprintf(buffer, PhaseSize, "%" PRId64, phase);
    return buffer;
}

const char* patternText(WzArray* pattern, char* buffer, size_t size)
{
    if (!pattern || size == 0)
        return nullptr;
    buffer[0] = '\0';
    size_t used = 0;
    for (int64_t i = 0; i < pattern->count; i++) {
        WzNumber* number = dynamic_cast<WzNumber*>(pattern->objectAtIndex(int(i)));
        char item[PhaseSize + 1];
        // Every length after the first is written with a leading blank, so 3.0 and 2.5 give "3 2".
        // An element that is not a WzNumber is written as 0.
        int length = snprintf(item, sizeof item, used ? " %" PRId64 : "%" PRId64,
                              wholeNumber(number ? number->value : 0.0));
        // Room for the terminator is counted, so an item that does not fit stops the loop and the
        // buffer stays terminated after the last whole item.
        if (length < 0 || used + size_t(length) + 1 > size)
            break;
        memcpy(buffer + used, item, size_t(length) + 1);
        used += size_t(length);
    }
    return buffer;
}

const char* colorText(bool on, WzColor* color, bool withHash)
{
    // The white is static and shared, so its hex text is shared too.
    static WzColor white(1.0f, 1.0f, 1.0f, 1.0f);
    WzColor* shown = on && color ? color : &white;
    return withHash ? shown->rgbHHexChars() : shown->rgbHexChars();
}

WzArray* newPattern(const double* lengths, int count)
{
    if (count <= 0 || !lengths)
        return nullptr;
    WzArray* pattern = new WzArray(count);
    for (int i = 0; i < count; i++)
        pattern->addObject(lengths[i]);
    return pattern;
}

}  // namespace WzDocxPictInfoTexts
