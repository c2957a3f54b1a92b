#ifndef XPDF_ERROR_REPORTER_H
#define XPDF_ERROR_REPORTER_H

// Diagnostics while reading a PDF are never shown to the user: a damaged
// file is repaired or skipped where possible and the conversion goes on.
//
// Two sources are silenced here:
//  - poppler's own messages (poppler's global `error` function): a no-op
//    callback is installed with poppler's setErrorCallback, so nothing reaches
//    standard error whatever the settings say;
//  - our own interpreter's messages, which go through XPDFErrorReporter::report.
//    They are dropped unless a capture callback is installed (tests install
//    one to see what the interpreter complained about).
//
// We never define a function named `error`: poppler exports one, and a
// definition of ours would replace it inside the library.

#include <cstdarg>
#include <string>
#include <vector>

#include "Error.h" // poppler: ErrorCategory, Goffset

class XPDFErrorReporter {
public:
    // Receives one formatted message with its category and stream position
    // (-1 when no stream is being read).
    using Callback = void (*)(ErrorCategory category, Goffset position, const char *message, void *data);

    // Makes poppler silent. Idempotent; called by every document open and by
    // anything else that drives poppler without opening a document first.
    static void silenceCore();

    // Reports a message of our own. The format uses poppler's GooString
    // syntax ("{0:s}", "{1:d}", ...). Without a callback the message is
    // dropped without being formatted.
    static void report(ErrorCategory category, Goffset position, const char *format, ...);
    static void reportv(ErrorCategory category, Goffset position, const char *format, va_list args);

    // Keeps poppler's messages given on this thread while it lives (poppler
    // stays silent): the reason poppler found, say, for refusing a file.
    // Another thread's messages are not kept; at most a few are.
    class CoreMessages {
    public:
        CoreMessages();
        ~CoreMessages();
        CoreMessages(const CoreMessages &) = delete;
        CoreMessages &operator=(const CoreMessages &) = delete;
        const std::vector<std::string> &messages() const { return messages_; }

    private:
        std::vector<std::string> messages_;
        std::vector<std::string> *outer_;
    };

    // Installs (or, with null, removes) the capture callback; returns the
    // callback that was installed before so that a test can restore it.
    static Callback setCallback(Callback callback, void *data = nullptr);

    XPDFErrorReporter() = delete;
};

#endif
