/*
 * Builds one level of a resource chain whose core GfxResources never sees the level's Font entry,
 * and resolves names along that chain. The constructor splits the resource dictionary: the fetched
 * Font dictionary is kept apart, and every other entry is copied into a new dictionary on which
 * this level's core resources are built, linked to the outer level's core. lookupFont walks the
 * levels itself and caches what it builds. Patterns and shadings first find the level holding the
 * name, then let that level's core parse it.
 */
#include "XPDFGfxResources.h"

#include "XPDFFont.h"
#include "XPDFFontTable.h"

#include <Dict.h>
#include <Gfx.h>
#include <GfxState.h>
#include <XRef.h>

#include <cstring>

XPDFGfxResources::XPDFGfxResources(XRef* xref, Dict* resDict, XPDFGfxResources* next) : xref_(xref), next_(next)
{
    if (resDict) {
        fonts_ = resDict->lookup("Font");
        Dict* withoutFonts = new Dict(xref);
        for (int i = 0; i < resDict->getLength(); ++i) {
            const char* key = resDict->getKey(i);
            // Entries are copied unresolved (getValNF), so references stay references for the core
            // to fetch when they are used.
            if (std::strcmp(key, "Font") != 0) withoutFonts->add(key, resDict->getValNF(i).copy());
        }
        dict_ = Object(withoutFonts);
    }
    core_ = std::make_unique<GfxResources>(xref, dict_.isDict() ? dict_.getDict() : nullptr,
                                           next ? next->core() : nullptr);
}

XPDFGfxResources::~XPDFGfxResources() = default;

XPDFFont* XPDFGfxResources::lookupFont(const char* name, XPDFFontTable& table,
                                       std::map<std::pair<int, int>, XPDFFont*>& byRef)
{
    // Innermost level first; a name that a level cannot turn into a font falls through to the next
    // outer level.
    for (XPDFGfxResources* level = this; level; level = level->next_) {
        if (!level->fonts_.isDict()) continue;
        const Object& stored = level->fonts_.getDict()->lookupNF(name);
        if (stored.isRef()) {
            const Ref ref = stored.getRef();
            const auto key = std::make_pair(ref.num, ref.gen);
            auto found = byRef.find(key);
            if (found != byRef.end()) {
                // A cached null marks a reference that was already refused, so the search moves
                // outward without loading it again.
                if (found->second) return found->second;
                continue;
            }
            Object fontDict = stored.fetch(xref_);
            XPDFFont* font = fontDict.isDict() ? table.loadFont(xref_, name, ref, fontDict.getDict()) : nullptr;
            // A font the core refuses is remembered too, so that it is not
            // rebuilt at every selection.
            byRef.emplace(key, font);
            if (font) return font;
        } else if (stored.isDict()) {
            // Direct font dictionaries are cached per level by name, since they have no reference
            // to key byRef with.
            auto found = level->directFonts_.find(name);
            if (found != level->directFonts_.end()) {
                if (found->second) return found->second;
                continue;
            }
            // A font written in place has no reference; the core takes any
            // number as its id.
            XPDFFont* font = table.loadFont(xref_, name, Ref{-1, 100000}, stored.getDict());
            level->directFonts_.emplace(name, font);
            if (font) return font;
        }
    }
    return nullptr;
}

const XPDFGfxResources* XPDFGfxResources::levelWith(const char* category, const char* name) const
{
    for (const XPDFGfxResources* level = this; level; level = level->next_) {
        // A level built without resources has a null dict_ and is skipped.
        if (!level->dict_.isDict()) continue;
        Object entries = level->dict_.getDict()->lookup(category);
        if (entries.isDict() && entries.getDict()->hasKey(name)) return level;
    }
    return nullptr;
}

bool XPDFGfxResources::hasEntry(const char* category, const char* name) const
{
    return levelWith(category, name) != nullptr;
}

GfxPattern* XPDFGfxResources::lookupPattern(const char* name, GfxState* state) const
{
    const XPDFGfxResources* level = levelWith("Pattern", name);
    // The holding level's core is asked, so parsing starts at the level that has the name; the
    // result is null when no level has it or when state is null.
    return level && state ? level->core_->lookupPattern(name, nullptr, state) : nullptr;
}

GfxShading* XPDFGfxResources::lookupShading(const char* name, GfxState* state) const
{
    const XPDFGfxResources* level = levelWith("Shading", name);
    return level && state ? level->core_->lookupShading(name, nullptr, state) : nullptr;
}
