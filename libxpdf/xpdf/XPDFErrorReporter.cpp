/*
 * Holds one process-wide capture callback for the library's own messages and a per-thread pointer
 * to the innermost CoreMessages list. poppler's messages go to dropCoreMessage, which keeps them
 * only while such a list exists on the calling thread. Each CoreMessages saves the previous
 * pointer and restores it in its destructor, so nested ones must end in reverse order of creation.
 */
#include "XPDFErrorReporter.h"

#include "goo/GooString.h"

namespace {

XPDFErrorReporter::Callback gCallback = nullptr;
void *gCallbackData = nullptr;

// The messages poppler gives on this thread while a CoreMessages lives
// here; null otherwise.
thread_local std::vector<std::string> *tCoreMessages = nullptr;
// A damaged file may make poppler complain at every object it repairs.
constexpr size_t kMaxCoreMessages = 16;

void dropCoreMessage(ErrorCategory, Goffset, const char *message)
{
    // Null messages and any message past the sixteenth are dropped.
    if (tCoreMessages && message && tCoreMessages->size() < kMaxCoreMessages) {
        tCoreMessages->emplace_back(message);
    }
}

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
    // The check comes before formatting, so without a callback no string is built.
    if (!gCallback || !format) {
        return;
    }
    std::unique_ptr<GooString> message = GooString::formatv(format, args);
    // A failed format still reaches the callback, as an empty message.
    gCallback(category, position, message ? message->c_str() : "", gCallbackData);
}

XPDFErrorReporter::CoreMessages::CoreMessages() : outer_(tCoreMessages)
{
    // Installing the drop callback here makes capture work even when no document was opened
    // before.
    silenceCore();
    tCoreMessages = &messages_;
}

XPDFErrorReporter::CoreMessages::~CoreMessages()
{
    tCoreMessages = outer_;
}

XPDFErrorReporter::Callback XPDFErrorReporter::setCallback(Callback callback, void *data)
{
    Callback previous = gCallback;
    gCallback = callback;
    // Removing the callback also clears its data, so no stale pointer is kept.
    gCallbackData = callback ? data : nullptr;
    return previous;
}
