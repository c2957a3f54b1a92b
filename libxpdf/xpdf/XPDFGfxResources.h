#ifndef XPDF_GFX_RESOURCES_H
#define XPDF_GFX_RESOURCES_H

#include <Object.h>

#include <map>
#include <memory>
#include <string>

class GfxPattern;
class GfxResources;
class GfxShading;
class GfxState;
class XPDFFont;
class XPDFFontTable;
class XRef;

// One level of the interpreter's resource chain (a page's or a form's
// resource dictionary), innermost first.
//
// The core's GfxResources of each level is given the dictionary without its
// Font entry: the core would build every font of the level from the full
// BaseFont, which our font table mends.  Fonts are looked up here instead,
// along our own chain, and made once per font reference through the
// interpreter's font table.  Everything else (colour spaces, patterns,
// shadings, XObjects, graphics states, properties) goes through the core's
// chain, which walks the same levels.
class XPDFGfxResources {
public:
    // `resDict` may be null (a level without resources).  `next` is the
    // outer level, not owned.
    XPDFGfxResources(XRef* xref, Dict* resDict, XPDFGfxResources* next);
    ~XPDFGfxResources();

    XPDFGfxResources(const XPDFGfxResources&) = delete;
    XPDFGfxResources& operator=(const XPDFGfxResources&) = delete;

    XPDFGfxResources* next() const { return next_; }
    // The core's chain from this level outwards (never null).
    GfxResources* core() const { return core_.get(); }

    // The font named `name` in the first level whose Font dictionary holds a
    // font under that name that the core can make; fonts held by reference
    // are made once per reference through `table` (keyed in `byRef`), direct
    // font dictionaries once per level.  Null when no level has one.
    XPDFFont* lookupFont(const char* name, XPDFFontTable& table, std::map<std::pair<int, int>, XPDFFont*>& byRef);

    // Whether some level's `category` dictionary ("Pattern", "Shading", ...)
    // holds `name`, so that "unknown" and "cannot be parsed" can be told
    // apart.
    bool hasEntry(const char* category, const char* name) const;

    // A new pattern or shading parsed from the first level holding `name`
    // (owned by the caller), null when none holds it or it cannot be parsed.
    // `state` must not be null (colour-space parsing needs one).
    GfxPattern* lookupPattern(const char* name, GfxState* state) const;
    GfxShading* lookupShading(const char* name, GfxState* state) const;

private:
    const XPDFGfxResources* levelWith(const char* category, const char* name) const;

    XRef* xref_;
    Object fonts_;    // the Font dictionary (fetched), or null
    Object dict_;     // this level's dictionary without Font, or null
    std::unique_ptr<GfxResources> core_;
    XPDFGfxResources* next_;
    std::map<std::string, XPDFFont*> directFonts_;
};

#endif
