/*
 * Loads fontconfig's configuration from its default file and builds its fonts, falling back to
 * FcInitLoadConfigAndFonts when that file cannot be loaded or names no cache folder.
 */
#include "WzFontconfigLoader.h"

namespace {

bool namesCacheFolder(FcConfig* config)
{
    FcStrList* folders = FcConfigGetCacheDirs(config);
    if (folders == nullptr)
        return false;
    // Only whether the list has a first entry matters; the list is freed either way.
    const bool any = FcStrListNext(folders) != nullptr;
    FcStrListDone(folders);
    return any;
}

}  // namespace

FcConfig* WzFontconfigLoader::load()
{
    FcConfig* config = FcConfigCreate();
    if (config != nullptr && FcConfigParseAndLoad(config, nullptr, FcTrue) &&
        namesCacheFolder(config)) {
        if (FcConfigBuildFonts(config))
            return config;
        FcConfigDestroy(config);
        return nullptr;  // as fontconfig's loader gives up
    }
    if (config != nullptr)
        FcConfigDestroy(config);
    return FcInitLoadConfigAndFonts();
}
