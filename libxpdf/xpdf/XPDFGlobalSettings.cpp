#include "XPDFGlobalSettings.h"

#include <memory>
#include <mutex>

#include "GlobalParams.h"

#include "XPDFErrorReporter.h"

struct XPDFGlobalSettings::Shared {
    explicit Shared(const std::string &path)
        : settings(XPDFSettings::fromFile(path)), params(settings.makeGlobalParams().release())
    {
    }
    ~Shared() { delete params; }

    XPDFSettings settings;
    GlobalParams *params; // owned; poppler's globalParams while installed
};

namespace {

std::mutex gMutex;
XPDFGlobalSettings::Shared *gShared = nullptr; // guarded by gMutex
int gUsers = 0;                                // guarded by gMutex
// Settings someone else had installed before our first user; given back to
// poppler when our last user goes.
GlobalParams *gForeignParams = nullptr; // guarded by gMutex

} // namespace

XPDFGlobalSettings::XPDFGlobalSettings(const std::string &settingsPath)
{
    XPDFErrorReporter::silenceCore();
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gShared) {
        gShared = new Shared(settingsPath);
        gForeignParams = globalParams.release();
        globalParams.reset(gShared->params);
    }
    ++gUsers;
    shared_ = gShared;
}

XPDFGlobalSettings::~XPDFGlobalSettings()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (--gUsers > 0) {
        return;
    }
    if (globalParams.get() == gShared->params) {
        globalParams.release();
    }
    if (gForeignParams) {
        // Not ours: whatever someone installed over our settings meanwhile
        // stays theirs; only an empty slot gets the foreign settings back.
        if (!globalParams) {
            globalParams.reset(gForeignParams);
        } else {
            delete gForeignParams;
        }
        gForeignParams = nullptr;
    }
    delete gShared;
    gShared = nullptr;
}

const XPDFSettings &XPDFGlobalSettings::settings() const
{
    return shared_->settings;
}

GlobalParams *XPDFGlobalSettings::params() const
{
    return shared_->params;
}

const XPDFSettings *XPDFGlobalSettings::current()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gShared ? &gShared->settings : nullptr;
}

int XPDFGlobalSettings::liveCount()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gUsers;
}
