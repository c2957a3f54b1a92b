#ifndef XPDF_GLOBAL_SETTINGS_H
#define XPDF_GLOBAL_SETTINGS_H

// poppler's process-wide settings (`globalParams`), shared by every open
// document.
//
// Each XPDFGlobalSettings object is one user of one shared, reference-counted
// settings object. The first user (no settings of ours in force) reads its
// settings file and installs the result as poppler's settings; every later
// user, while any is alive, shares those settings (its own path is not read).
// The last user to go uninstalls and frees them and gives poppler back what
// it had before (normally no settings). So opening or closing a document
// never swaps or frees the settings under another document, for instance a
// conversion running on a background thread while the command line tests a
// file. The bookkeeping is guarded by a mutex, so users may come and go on
// different threads.

#include <string>

#include "XPDFSettings.h"

class GlobalParams;

class XPDFGlobalSettings {
public:
    // Becomes a user of the shared settings, making them from `settingsPath`
    // (empty: poppler's defaults) when none are in force.
    explicit XPDFGlobalSettings(const std::string &settingsPath);
    ~XPDFGlobalSettings();

    XPDFGlobalSettings(const XPDFGlobalSettings &) = delete;
    XPDFGlobalSettings &operator=(const XPDFGlobalSettings &) = delete;

    // The shared settings; valid as long as this user lives.
    const XPDFSettings &settings() const;
    GlobalParams *params() const;

    // The settings in force, or null when no user is alive. The interpreter
    // and the page display read printCommands and drawAnnotations here; the
    // pointer stays valid while the caller's document is open.
    static const XPDFSettings *current();

    // Number of users alive (open documents).
    static int liveCount();

    struct Shared;

private:
    Shared *shared_; // counted in the shared bookkeeping
};

#endif
