#ifndef XPDF_FONT_TABLE_H
#define XPDF_FONT_TABLE_H

#include "XPDFFont.h"

#include <memory>
#include <unordered_map>

class Dict;
class GfxFont;
class XPDFFontCache;
class XRef;
struct Ref;

// The font records of a scan, keyed by the PDF core's font object.  Each
// record holds its font, so a key never outlives the font it names and an
// address is never reused while its record exists.
class XPDFFontTable {
public:
    // The record of `font`, made on the first call for that font object
    // (later calls return it unchanged and ignore `xref` and `fontDict`).
    // Null for a null font.
    XPDFFont* recordFor(const std::shared_ptr<GfxFont>& font, XRef* xref, Dict* fontDict);
    // Makes the PDF core's font of a font dictionary (`tag` names it in the
    // core, `id` is the dictionary's reference) and its record.  The core is
    // given the BaseFont as the standard-14 lookup reads it (subset tag and
    // the text up to a '*' removed), so a non-embedded "ABCDEF+Arial,Bold"
    // gets the Helvetica-Bold metrics and "Foo*Symbol" is the Symbol font;
    // the record keeps the name with its tag (XPDFFont::getName).  Null when
    // the core refuses the font.  With a cache set, a font held by reference
    // (`id.num` not negative) is taken from the cache when an earlier page
    // made it from the same reference under the same tag, and recorded there
    // when made.
    XPDFFont* loadFont(XRef* xref, const char* tag, Ref id, Dict* fontDict);
    // The conversion's font cache (not owned; null for none).
    void setCache(XPDFFontCache* cache) { cache_ = cache; }
    // The record of a font, null when it has none.
    XPDFFont* find(const GfxFont* font) const;

    size_t size() const { return records_.size(); }
    void clear() { records_.clear(); }

private:
    std::unordered_map<const GfxFont*, std::unique_ptr<XPDFFont>> records_;
    XPDFFontCache* cache_ = nullptr;
};

#endif
