/*
 * Text pieces for VML output: printf-style appending that first tries a small stack buffer,
 * decimal digits without a format string, finite-only numbers, opacity values and flip style
 * pieces. A thread-local counter hands out shape serials; restartShapeSerials sets it to 0, so the
 * next nextShapeSerial call on that thread gives 1.
 */
#include "WzDocxVMLText.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace WzDocxVMLText {

void append(std::string& text, const char* format, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    // Text that fits the 256-byte buffer is appended directly; otherwise `length` reports the full
    // size and the text is formatted a second time.
    if (size_t(length) < sizeof buffer) {
        text.append(buffer, size_t(length));
        return;
    }
    std::string wide(size_t(length) + 1, '\0');
    // The argument list was consumed by the first vsnprintf, so it must be started again before
    // reuse.
    va_start(arguments, format);
    vsnprintf(&wide[0], wide.size(), format, arguments);
    va_end(arguments);
    // The extra byte only holds vsnprintf's terminator and is cut off again.
    wide.resize(size_t(length));
    text += wide;
}

void appendWhole(std::string& text, long long value)
{
    // Twenty characters cover any long long with its sign, so to_chars cannot run out of room
    // here.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, size_t(end.ptr - digits));
}

double number(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

std::string opacity(double alpha)
{
    std::string text;
    // Alpha 1 writes "65792f" and alpha 0.5 writes "32896f". A NaN or infinite alpha writes "0f".
    append(text, "%0.0ff", number(alpha * 65792.0));
    return text;
}

void appendFlip(std::string& style, bool flipH, bool flipV)
{
    if (flipH && flipV)
        style += "flip:x y;";
    else if (flipH)
        style += "flip:x;";
    else if (flipV)
        style += "flip:y;";
}

namespace {

// A document is written on one thread, and documents written at once on
// other threads keep serials of their own.
unsigned& shapeSerial()
{
    thread_local unsigned serial = 0;
    return serial;
}

}  // namespace

unsigned nextShapeSerial()
{
    // The first call after a restart returns 1.
    return ++shapeSerial();
}

void restartShapeSerials()
{
    shapeSerial() = 0;
}

}  // namespace WzDocxVMLText
