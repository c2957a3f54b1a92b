#ifndef XPDF_FONT_TABLE_H
#define XPDF_FONT_TABLE_H

#include "XPDFFont.h"

#include <memory>
#include <unordered_map>

class Dict;
class GfxFont;
class XRef;

// The font records of a scan, keyed by the PDF core's font object.  Each
// record holds its font, so a key never outlives the font it names and an
// address is never reused while its record exists.
class XPDFFontTable {
public:
    // The record of `font`, made on the first call for that font object
    // (later calls return it unchanged and ignore `xref` and `fontDict`).
    // Null for a null font.
    XPDFFont* recordFor(const std::shared_ptr<GfxFont>& font, XRef* xref, Dict* fontDict);
    // The record of a font, null when it has none.
    XPDFFont* find(const GfxFont* font) const;

    size_t size() const { return records_.size(); }
    void clear() { records_.clear(); }

private:
    std::unordered_map<const GfxFont*, std::unique_ptr<XPDFFont>> records_;
};

#endif
