/*
 * Keeps the core's fonts and the embedded programs' names for one cross-reference table, each
 * public call under the one mutex. The table is bound by the first remember or rememberProgramName
 * given a non-null table; find and findProgramName only compare against it, so they answer nothing
 * before that or for another table. Entries are only added: emplace leaves an existing entry for
 * the same key as it was.
 */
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

// Takes no lock of its own; it is called only from remember and rememberProgramName, which already
// hold lock_.
bool XPDFFontCache::serves(XRef* xref)
{
    if (!xref) return false;
    if (!xref_) xref_ = xref;
    return xref == xref_;
}

void XPDFFontCache::remember(XRef* xref, Ref id, const std::string& tag, std::shared_ptr<GfxFont> font)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The limit counts entries already held: with maxFonts 1024, a 1025th distinct key is dropped.
    if (!font || !serves(xref) || fonts_.size() >= maxFonts_) return;
    fonts_.emplace(Key(id.num, id.gen, tag), std::move(font));
}

bool XPDFFontCache::findProgramName(XRef* xref, Ref program, int fontType, std::optional<std::string>* name,
                                    bool* symbolCodes)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!xref || xref != xref_ || !name) return false;
    auto found = programNames_.find(ProgramKey(program.num, program.gen, fontType));
    if (found == programNames_.end()) return false;
    *name = found->second.name;
    if (symbolCodes) *symbolCodes = found->second.symbolCodes;
    return true;
}

void XPDFFontCache::rememberProgramName(XRef* xref, Ref program, int fontType, const std::optional<std::string>& name,
                                        bool symbolCodes)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!serves(xref) || programNames_.size() >= maxFonts_) return;
    programNames_.emplace(ProgramKey(program.num, program.gen, fontType), ProgramFacts{name, symbolCodes});
}

size_t XPDFFontCache::count()
{
    std::lock_guard<std::mutex> guard(lock_);
    return fonts_.size();
}
