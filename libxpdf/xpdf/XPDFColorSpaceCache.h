#ifndef XPDF_COLOR_SPACE_CACHE_H
#define XPDF_COLOR_SPACE_CACHE_H

// Parsed ICC-based colour spaces, kept for the next time the same profile
// stream is named.  poppler keeps this cache on its output devices: handed
// to GfxColorSpace::parse as the device, this object makes a colour space
// that names a profile parsed before come back as a copy of that space,
// sharing its colour transforms, instead of reading the profile and
// building the transforms again (about a millisecond each time; a slide
// deck sets such a space hundreds of times).  The copy converts colours
// exactly as the space parsed afresh would; poppler's own renderer parses
// through the same cache.  The device draws nothing and is used for nothing
// else.

#include <OutputDev.h>

class XPDFColorSpaceCache : public OutputDev {
public:
    XPDFColorSpaceCache() = default;
    XPDFColorSpaceCache(const XPDFColorSpaceCache &) = delete;
    XPDFColorSpaceCache &operator=(const XPDFColorSpaceCache &) = delete;

    bool upsideDown() override { return false; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }
};

#endif
