#include "XPDFFontMatching.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "WzConf.h"
#include "WzFontListMemo.h"
#include "WzPDFFontUtilities.h"
#include "WzSystemFontSearch.h"
#include "XPDFFont.h"

namespace {

// A name as a string: null when there is none or it is empty, an empty
// string when it is not UTF-8 (the lookups then find what an empty name
// finds).
WzString* nameString(const std::optional<std::string>& name)
{
    if (!name || name->empty())
        return nullptr;
    if (!WzStringIsUTF8Chars(name->c_str()))
        return WzString::withChars("");
    return WzString::withChars(name->c_str());
}

// The style bits the cascade reads and completes.
struct Style {
    bool bold, italic, fixedWidth, serif, allCap;
};

// What the catalogue and the substitution cascade give for a candidate name.
struct Settled {
    std::optional<std::string> standard;     // the catalogue's name
    std::optional<std::string> replacement;  // the cascade's choice
    Style style;                             // as the cascade left it
};

Settled lookUp(WzString* candidate, WzString* embeddedName, Style style)
{
    Settled settled;
    if (WzString* standard = WzPDFFontUtilities::FontBook_FindStandardNameByFontName(candidate)) {
        standard->autorelease();
        settled.standard = std::string(standard->UTF8String());
        candidate = standard;
    }
    settled.style = style;
    WzString* replacement = WzPDFFontUtilities::FontBookReplace_FindReplaceNameByFont(
        candidate, candidate, &settled.style.bold, &settled.style.italic,
        &settled.style.fixedWidth, &settled.style.serif, &settled.style.allCap, nullptr,
        embeddedName);
    if (replacement != nullptr) {
        settled.replacement = std::string(replacement->UTF8String());
        replacement->release();
    }
    return settled;
}

void appendName(std::string& key, WzString* name)
{
    // Length first, so that no two pairs of names give the same key; no name
    // has the largest length.
    size_t length = name == nullptr ? SIZE_MAX : static_cast<size_t>(name->byteLength());
    char bytes[sizeof length];
    std::memcpy(bytes, &length, sizeof length);
    key.append(bytes, sizeof bytes);
    if (name != nullptr)
        key.append(name->UTF8String(), length);
}

Settled remembered(WzString* candidate, WzString* embeddedName, Style style)
{
    std::string key;
    for (bool bit : {style.bold, style.italic, style.fixedWidth, style.serif, style.allCap})
        key.push_back(bit ? '1' : '0');
    appendName(key, candidate);
    appendName(key, embeddedName);
    // Every page's records of the same fonts ask the same; the catalogue is
    // fixed.
    static auto* memory = new WzFontListMemo<Settled>(4096);  // lives until the process ends
    return memory->answer(key, [&] { return lookUp(candidate, embeddedName, style); });
}

}  // namespace

void XPDFFontMatching::settleFont(XPDFFont* font) { settle(font, true); }

void XPDFFontMatching::settleFontWithoutMemory(XPDFFont* font) { settle(font, false); }

void XPDFFontMatching::settle(XPDFFont* font, bool remember)
{
    if (font == nullptr)
        return;
    // Chinese producers write names in GBK ("黑体" as the bytes BA DA CC E5):
    // read so, the name finds its face, where as bytes that are no UTF-8 it
    // found none.
    if (font->getName()) {
        const std::string read = WzPDFFontUtilities::FontNameFromLegacyEncoding(*font->getName());
        if (!read.empty())
            font->setName(read);
    }
    std::optional<std::string> embedded = font->getEmbeddedFontName();
    if (embedded) {
        const std::string read = WzPDFFontUtilities::FontNameFromLegacyEncoding(*embedded);
        if (!read.empty())
            embedded = read;
    }
    if (!font->getName())
        font->setName(embedded ? *embedded : std::string("unknow font"));
    else if (embedded && embedded->size() >= 2)
        font->setName(*embedded);

    if (font->getNameReplace())
        return;
    WzString* candidate = nameString(font->getName());
    WzString* embeddedName = nameString(embedded);
    if (embeddedName != nullptr && embeddedName->length() >= 1)
        candidate = embeddedName;
    if (candidate == nullptr)
        candidate = WzString::withChars("");
    // A subset tag ("ABCDEF+", or "ABCDEF-" as some producers write it) is
    // no part of the name.
    const std::string plain = WzPDFFontUtilities::FontNameWithoutSubsetTag(candidate->UTF8String());
    if (plain.size() != static_cast<size_t>(candidate->byteLength()))
        candidate = WzString::withChars(plain.c_str());

    const Style style = {font->isBold(), font->isItalic(), font->isFixedWidth(), font->isSerif(),
                         font->isAllCap()};
    const Settled settled = remember ? remembered(candidate, embeddedName, style)
                                     : lookUp(candidate, embeddedName, style);
    if (settled.standard) {
        font->setName(*settled.standard);
        font->setNameReplace(*settled.standard);
    }
    font->setFontBold(settled.style.bold);
    font->setFontItalic(settled.style.italic);
    font->setFontFixedWidth(settled.style.fixedWidth);
    font->setFontSerif(settled.style.serif);
    font->setFontAllCap(settled.style.allCap);
    if (settled.replacement)
        font->setNameReplace(*settled.replacement);
}
