#include "XPDFFontTable.h"

XPDFFont* XPDFFontTable::recordFor(const std::shared_ptr<GfxFont>& font, XRef* xref, Dict* fontDict)
{
    if (!font) return nullptr;
    std::unique_ptr<XPDFFont>& slot = records_[font.get()];
    if (!slot) slot = std::make_unique<XPDFFont>(font, xref, fontDict);
    return slot.get();
}

XPDFFont* XPDFFontTable::find(const GfxFont* font) const
{
    auto it = records_.find(font);
    return it == records_.end() ? nullptr : it->second.get();
}
