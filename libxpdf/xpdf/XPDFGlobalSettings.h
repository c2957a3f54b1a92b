#ifndef XPDF_GLOBAL_SETTINGS_H
#define XPDF_GLOBAL_SETTINGS_H

// Installs a settings object as poppler's process-wide settings
// (`globalParams`) for as long as a document uses it.
//
// Every document open makes one XPDFGlobalSettings from its settings file and
// installs it; the document deletes it after deleting poppler's document.
// Settings that are still used are never freed: when documents overlap, the
// newest open's settings are in force, and closing it hands back the
// settings of the newest document still open. When the last one closes the
// core is left as it was found (normally without settings). Used from one
// thread at a time, like the documents themselves.

#include <string>

#include "XPDFSettings.h"

class GlobalParams;

class XPDFGlobalSettings {
public:
    // Reads `settingsPath` (empty: poppler's defaults) and installs the result.
    explicit XPDFGlobalSettings(const std::string &settingsPath);
    ~XPDFGlobalSettings();

    XPDFGlobalSettings(const XPDFGlobalSettings &) = delete;
    XPDFGlobalSettings &operator=(const XPDFGlobalSettings &) = delete;

    const XPDFSettings &settings() const { return settings_; }
    GlobalParams *params() const { return params_; }

    // The settings in force, or null when none of ours is installed. The
    // interpreter and the page display read printCommands and
    // drawAnnotations here.
    static const XPDFSettings *current();

    // Number of XPDFGlobalSettings alive (open documents).
    static int liveCount();

private:
    XPDFSettings settings_;
    GlobalParams *params_; // owned; shared with poppler's globalParams while installed
};

#endif
