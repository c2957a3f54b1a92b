/*
 * Keeps one XPDFFont record per core font object and makes core fonts, taking them from the
 * conversion's cache across pages. loadFont gets a font from the cache or makes it, then passes it
 * to recordFor, which builds a record only once per font object; find only looks records up.
 */
#include "XPDFFontTable.h"

#include "XPDFFontCache.h"

#include <GfxFont.h>
#include <Object.h>
#include <Dict.h>

XPDFFont* XPDFFontTable::recordFor(const std::shared_ptr<GfxFont>& font, XRef* xref, Dict* fontDict)
{
    if (!font) return nullptr;
    std::unique_ptr<XPDFFont>& slot = records_[font.get()];
    if (!slot) slot = std::make_unique<XPDFFont>(font, xref, fontDict, cache_);
    return slot.get();
}

XPDFFont* XPDFFontTable::loadFont(XRef* xref, const char* tag, Ref id, Dict* fontDict)
{
    if (!fontDict) return nullptr;
    const std::string tagText = tag ? tag : "";
    const bool cached = cache_ && id.num >= 0;
    if (cached) {
        if (std::shared_ptr<GfxFont> font = cache_->find(xref, id, tagText)) return recordFor(font, xref, fontDict);
    }
    Object coreDict;  // holds the changed copy while the core reads it
    Dict* readDict = fontDict;
    Object baseFont = fontDict->lookup("BaseFont");
    if (baseFont.isName()) {
        const std::string name = baseFont.getName();
        const std::string lookup = XPDFFont::base14LookupName(name);
        // The dictionary is copied only when the lookup name differs, so "ABCDEF+Arial" is given
        // to the core as "Arial" while fontDict, which the record reads, keeps the tagged name.
        if (lookup != name) {
            coreDict = Object(fontDict->copy(xref));
            coreDict.getDict()->set("BaseFont", Object(objName, lookup.c_str()));
            readDict = coreDict.getDict();
        }
    }
    std::shared_ptr<GfxFont> font = GfxFont::makeFont(xref, tagText.c_str(), id, readDict);
    if (cached) cache_->remember(xref, id, tagText, font);
    return recordFor(font, xref, fontDict);
}

XPDFFont* XPDFFontTable::find(const GfxFont* font) const
{
    auto it = records_.find(font);
    return it == records_.end() ? nullptr : it->second.get();
}
