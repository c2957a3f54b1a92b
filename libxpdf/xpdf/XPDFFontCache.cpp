#include "XPDFFontCache.h"

#include <GfxFont.h>
#include <Object.h>

XPDFFontCache::XPDFFontCache(size_t maxFonts) : maxFonts_(maxFonts) {}

std::shared_ptr<GfxFont> XPDFFontCache::find(XRef* xref, Ref id, const std::string& tag)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!xref || xref != xref_) return nullptr;
    auto found = fonts_.find(Key(id.num, id.gen, tag));
    return found == fonts_.end() ? nullptr : found->second;
}

void XPDFFontCache::remember(XRef* xref, Ref id, const std::string& tag, std::shared_ptr<GfxFont> font)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!xref || !font) return;
    if (!xref_) xref_ = xref;
    if (xref != xref_ || fonts_.size() >= maxFonts_) return;
    fonts_.emplace(Key(id.num, id.gen, tag), std::move(font));
}

size_t XPDFFontCache::count()
{
    std::lock_guard<std::mutex> guard(lock_);
    return fonts_.size();
}
