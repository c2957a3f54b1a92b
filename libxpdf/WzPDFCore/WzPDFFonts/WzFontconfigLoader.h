// fontconfig's configuration as the program reads it: the system's rules and
// font directories, without the parts it has no use for.
#ifndef WZ_FONTCONFIG_LOADER_H
#define WZ_FONTCONFIG_LOADER_H

#include <fontconfig/fontconfig.h>

class WzFontconfigLoader {
public:
    // The configuration fontconfig itself would load (FcInitLoadConfigAndFonts),
    // with its fonts, or null.  fontconfig's own loader also reads every
    // optional configuration file that the system could enable, only to keep
    // their descriptions for listing tools; those files take no part in what
    // is listed or substituted, and reading them is about a third of
    // fontconfig's start-up.  When the configuration cannot be read or names
    // no cache folder, fontconfig's own loader (with its fall-backs) is used.
    // The caller owns the configuration (FcConfigDestroy).
    static FcConfig* load();
};

#endif
