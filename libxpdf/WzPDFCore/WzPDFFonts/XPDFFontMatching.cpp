#include "XPDFFontMatching.h"

#include "WzConf.h"
#include "WzPDFFontUtilities.h"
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

}  // namespace

void XPDFFontMatching::settleFont(XPDFFont* font)
{
    if (font == nullptr)
        return;
    const std::optional<std::string> embedded = font->getEmbeddedFontName();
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
    const int64_t plus = candidate->Find('+');
    if (plus >= 0)  // a subset tag such as "ABCDEF+"
        candidate = WzString::withChars(candidate->UTF8String() + plus + 1);

    if (WzString* standard = WzPDFFontUtilities::FontBook_FindStandardNameByFontName(candidate)) {
        standard->autorelease();
        font->setName(std::string(standard->UTF8String()));
        font->setNameReplace(std::string(standard->UTF8String()));
        candidate = standard;
    }

    bool bold = font->isBold();
    bool italic = font->isItalic();
    bool fixedWidth = font->isFixedWidth();
    bool serif = font->isSerif();
    bool allCap = font->isAllCap();
    WzString* replacement = WzPDFFontUtilities::FontBookReplace_FindReplaceNameByFont(
        candidate, candidate, &bold, &italic, &fixedWidth, &serif, &allCap, nullptr, embeddedName);
    font->setFontBold(bold);
    font->setFontItalic(italic);
    font->setFontFixedWidth(fixedWidth);
    font->setFontSerif(serif);
    font->setFontAllCap(allCap);
    if (replacement != nullptr) {
        font->setNameReplace(std::string(replacement->UTF8String()));
        replacement->release();
    }
}
