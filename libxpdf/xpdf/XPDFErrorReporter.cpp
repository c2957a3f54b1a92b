#include "XPDFErrorReporter.h"

#include "goo/GooString.h"

namespace {

XPDFErrorReporter::Callback gCallback = nullptr;
void *gCallbackData = nullptr;

void dropCoreMessage(ErrorCategory, Goffset, const char *) { }

} // namespace

void XPDFErrorReporter::silenceCore()
{
    setErrorCallback(&dropCoreMessage);
}

void XPDFErrorReporter::report(ErrorCategory category, Goffset position, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    reportv(category, position, format, args);
    va_end(args);
}

void XPDFErrorReporter::reportv(ErrorCategory category, Goffset position, const char *format, va_list args)
{
    if (!gCallback || !format) {
        return;
    }
    std::unique_ptr<GooString> message = GooString::formatv(format, args);
    gCallback(category, position, message ? message->c_str() : "", gCallbackData);
}

XPDFErrorReporter::Callback XPDFErrorReporter::setCallback(Callback callback, void *data)
{
    Callback previous = gCallback;
    gCallback = callback;
    gCallbackData = callback ? data : nullptr;
    return previous;
}
