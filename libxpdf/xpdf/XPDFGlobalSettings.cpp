#include "XPDFGlobalSettings.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "GlobalParams.h"

#include "XPDFErrorReporter.h"

namespace {

// Every live settings object, oldest first; the last is the one installed.
std::vector<XPDFGlobalSettings *> &liveSettings()
{
    static std::vector<XPDFGlobalSettings *> live;
    return live;
}

// Settings that someone else had installed before our first open; given
// back to poppler when our last settings object goes.
GlobalParams *gForeignParams = nullptr;

bool isOurs(const GlobalParams *params)
{
    for (const XPDFGlobalSettings *settings : liveSettings()) {
        if (settings->params() == params) {
            return true;
        }
    }
    return false;
}

// Puts `params` into poppler's globalParams without letting the unique_ptr
// delete what it held: ours are owned by their XPDFGlobalSettings, and a
// foreign one is kept aside.
void install(GlobalParams *params)
{
    GlobalParams *previous = globalParams.release();
    if (previous && !isOurs(previous)) {
        delete gForeignParams; // cannot normally happen: only one foreign slot
        gForeignParams = previous;
    }
    globalParams.reset(params);
}

} // namespace

XPDFGlobalSettings::XPDFGlobalSettings(const std::string &settingsPath)
    : settings_(XPDFSettings::fromFile(settingsPath)), params_(settings_.makeGlobalParams().release())
{
    XPDFErrorReporter::silenceCore();
    install(params_);
    liveSettings().push_back(this);
}

XPDFGlobalSettings::~XPDFGlobalSettings()
{
    std::vector<XPDFGlobalSettings *> &live = liveSettings();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (globalParams.get() == params_) {
        globalParams.release();
        if (!live.empty()) {
            globalParams.reset(live.back()->params_);
        } else if (gForeignParams) {
            globalParams.reset(gForeignParams);
            gForeignParams = nullptr;
        }
    }
    delete params_;
}

const XPDFSettings *XPDFGlobalSettings::current()
{
    const std::vector<XPDFGlobalSettings *> &live = liveSettings();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if ((*it)->params_ == globalParams.get()) {
            return &(*it)->settings_;
        }
    }
    return nullptr;
}

int XPDFGlobalSettings::liveCount()
{
    return static_cast<int>(liveSettings().size());
}
