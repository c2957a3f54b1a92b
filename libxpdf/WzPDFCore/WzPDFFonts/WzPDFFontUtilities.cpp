#include "WzPDFFontUtilities.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "WzConf.h"
#include "WzFontBook.h"
#include "WzSystemFontSearch.h"
#include "agg2d.h"

namespace {

// ASCII letters only: other bytes (UTF-8 sequences) stay as they are,
// whatever the process locale.
std::string asciiLowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

template <size_t N>
bool nameHasWord(WzString* name, const char* const (&words)[N])
{
    if (name == nullptr || name->byteLength() == 0)
        return false;
    const std::string lower =
        asciiLowered(std::string(name->UTF8String(), static_cast<size_t>(name->byteLength())));
    for (const char* word : words)
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

const char* const kSymbolWords[] = {"symbol", "wingdings", "webdings", "monotype sorts",
                                    "mt extra", "br face", "dingbats"};
const char* const kMathWords[] = {"cambria math", "latin modern math", "stix", "xitx math",
                                  "mt extra", "asana math", "chemtype"};
const char* const kNarrowWords[] = {"narrow", "nrw", "condensed", "compressed", "cond", "miso",
                                    "niagara", "palace", "playbill", "onyx", "haettenschweiler",
                                    "窄"};
const char* const kLightWords[] = {"light", "ltstd", "lt", "thn", "neue", "impact", "细"};
const char* const kBoldWords[] = {
    "bold", "-bd", "-medi", "cmbx", ".b", "medium", "w7", "w8", "w9", "w10", "w12", "heavy",
    "black", "_rz", "_rzi", "_rb", "_rbo", "_mb", "_mbo", "linbiolinumtb", "linliolinumtb",
    "linlibertinetb", "-blk"};
const char* const kBoldExtraWords[] = {
    "extrabold", "extra-bold", "w8", "w9", "w10", "w12", "wide", "impact", "istanbul",
    "bermuda", "stencil", "ravie", "playbill", "broadway", "haettenschweiler", "jokerman",
    "germany", "forte", "magneto", "caiyu", "pingfang", "elephant", "heavy", "propaganda", "粗"};
const char* const kItalicWords[] = {
    "italic", ".i", "blackadderitc", "ital", "cmti", "oblique", "-lightit", "-mediumit",
    "-blackit", "-blackobl", "-heavyit", "-boldit", "-boldobl", "-ltobl", "-bdit", "-blkit",
    "_ri", "_rbo", "_mo", "_mbo", "reguital", "linbiolinumti", "linlibertineti", "-hvit", "斜"};
const char* const kSansSerifWords[] = {"helvetica", "tahoma", "verdana", "hei", "sans"};
const char* const kSerifWords[] = {
    "roman", "serif", "times", "cmtt", "ectt", "lmtt", "cmmi", "cmti", "literata", "cmbx",
    "cmcsc", "cmr", "ecr", "lmr", "cmsy", "nimbusrom", "advt", "advp", "urwpalladio", "bembo",
    "linbiolinum", "minion", "song", "linlibertine"};
const char* const kAllCapWords[] = {"cap", "capitals", "cmcsc"};
const char* const kFixedWidthWords[] = {
    "mono", "monl", "monospaced", "courier", "consolas", "monaco", "source", "code", "hack",
    "typewriter", "terminal", "anonymous", "lagiraffa", "nicolatte", "varino", "unifont",
    "sazanami", "looper", "typeface"};

bool isCJKCodePoint(uint64_t cp)
{
    return (cp >= 0x2E80 && cp <= 0x2FDF) ||    // radicals
           (cp >= 0x3000 && cp <= 0x303F) ||    // CJK symbols and punctuation
           (cp >= 0x3400 && cp <= 0x4DBF) ||    // extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||    // unified ideographs
           (cp >= 0xF900 && cp <= 0xFAFF) ||    // compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||    // compatibility forms
           (cp >= 0xFF00 && cp <= 0xFFEF) ||    // half- and full-width forms
           (cp >= 0x20000 && cp <= 0x323AF);    // extensions B and later, supplement
}

// A name a table lookup may take: at least 2 characters and no "null" in it.
bool isLookupName(WzString* name)
{
    if (name == nullptr || name->length() < 2)
        return false;
    static const char* const kNullWords[] = {"null"};
    return !nameHasWord(name, kNullWords);
}

const std::string& stringValue(const Plist::dictionary_type& dict, const char* key)
{
    static const std::string empty;
    auto it = dict.find(key);
    if (it == dict.end())
        return empty;
    const std::string* value = Plist::obj_cast<std::string>(&it->second);
    return value ? *value : empty;
}

// The canvas widths are measured on, with the font last set on it: runs
// of one font follow each other, and setting the same font again would only
// redo the face look-up and the size and name set-up behind it.
struct MeasuringCanvas
{
    std::mutex lock;
    Agg2D canvas;  // never attached to pixels
    bool fontSet = false;
    std::string file;
    int faceIndex = 0;
    float fontSize = 0;
};

MeasuringCanvas& measuringCanvas()
{
    // Made at first use and destroyed at exit.
    static MeasuringCanvas shared;
    return shared;
}

void completeStyleFlags(WzString* fontName, bool& isBold, bool& isItalic, bool& isAllCap)
{
    if (!isAllCap && nameHasWord(fontName, kAllCapWords))
        isAllCap = true;
    if (!isBold && WzPDFFontUtilities::isBoldFontName(fontName))
        isBold = true;
    if (!isItalic && WzPDFFontUtilities::isItalicFontName(fontName))
        isItalic = true;
}

WzString* ownedCopy(WzString* text)
{
    return text ? WzString::InitWithChars(text->UTF8String()) : nullptr;
}

}  // namespace

bool WzPDFFontUtilities::isSymbolFontName(WzString* name) { return nameHasWord(name, kSymbolWords); }
bool WzPDFFontUtilities::isMathFontName(WzString* name) { return nameHasWord(name, kMathWords); }
bool WzPDFFontUtilities::isNarrowFontName(WzString* name) { return nameHasWord(name, kNarrowWords); }
bool WzPDFFontUtilities::isLightFontName(WzString* name) { return nameHasWord(name, kLightWords); }
bool WzPDFFontUtilities::isBoldFontName(WzString* name) { return nameHasWord(name, kBoldWords); }
bool WzPDFFontUtilities::isBoldExtraFontName(WzString* name)
{
    return nameHasWord(name, kBoldExtraWords);
}
bool WzPDFFontUtilities::isItalicFontName(WzString* name) { return nameHasWord(name, kItalicWords); }
bool WzPDFFontUtilities::isSansSerifFontName(WzString* name)
{
    return nameHasWord(name, kSansSerifWords);
}
bool WzPDFFontUtilities::isSerifFontName(WzString* name) { return nameHasWord(name, kSerifWords); }
bool WzPDFFontUtilities::isAllCapFontName(WzString* name) { return nameHasWord(name, kAllCapWords); }
bool WzPDFFontUtilities::isFixedWidthFontName(WzString* name)
{
    return nameHasWord(name, kFixedWidthWords);
}

bool WzPDFFontUtilities::IsLanguage_Included_Chinese_Simplified(WzString* text)
{
    if (text == nullptr || text->byteLength() == 0)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text->UTF8String());
    while (*p) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        uint64_t cp = 0;
        const int length = wz_enc_utf8_to_unicode_one(p, &cp);
        if (length <= 0) {
            ++p;  // a stray byte is no character
            continue;
        }
        if (isCJKCodePoint(cp))
            return true;
        p += length;
    }
    return false;
}

WzString* WzPDFFontUtilities::SystemFont_FindFullNameForFontName(WzString* fontName,
                                                                 bool isFullMatch)
{
    if (fontName == nullptr || fontName->length() < 2)
        return nullptr;
    char family[128];
    char fullName[128];
    char file[1024];
    int faceIndex = 0;
    if (!findFontMatchName(fontName->UTF8String(), nullptr, isFullMatch, family, fullName, file,
                           &faceIndex))
        return nullptr;
    return WzString::withChars(fullName);
}

bool WzPDFFontUtilities::SystemFont_IsFontNameExist(WzString* fontName, bool isFullMatch)
{
    // The found name is autoreleased: nothing to release here.
    return SystemFont_FindFullNameForFontName(fontName, isFullMatch) != nullptr;
}

float WzPDFFontUtilities::SystemFont_GetFontWidthForString(WzString* fontName, float fontSize,
                                                           bool isBold, WzString* text)
{
    if (fontName == nullptr || fontName->length() < 2 || text == nullptr ||
        text->byteLength() == 0)
        return 0;
    char file[1024] = "";
    int faceIndex = 0;
    if (!findFontMatchName(fontName->UTF8String(), isBold ? "Bold" : "", false, nullptr, nullptr,
                           file, &faceIndex))
        file[0] = 0;
    return SystemFont_GetFontFileWidthForString(file, fontSize, isBold, text, faceIndex);
}

float WzPDFFontUtilities::SystemFont_GetFontFileWidthForString(const char* file, float fontSize,
                                                               bool isBold, WzString* text,
                                                               int faceIndex)
{
    if (file == nullptr || file[0] == 0 || file[1] == 0 || text == nullptr ||
        text->byteLength() == 0)
        return 0;
    MeasuringCanvas& m = measuringCanvas();
    std::lock_guard<std::mutex> guard(m.lock);
    // The size compared bit for bit: setFont takes it as it is.
    const bool same = m.fontSet && m.faceIndex == faceIndex && m.file == file &&
                      std::memcmp(&m.fontSize, &fontSize, sizeof fontSize) == 0;
    if (!same)
    {
        m.fontSet = false;
        // The bold flag is not compared: the canvas takes the style from the file.
        if (!m.canvas.setFont(file, fontSize, isBold, false, faceIndex, Agg2D::MeasureFontCache,
                              0.0))
            return 0;
        m.fontSet = true;
        m.file = file;
        m.faceIndex = faceIndex;
        m.fontSize = fontSize;
    }
    return static_cast<float>(m.canvas.textWidth(text->UTF8String()));
}

WzString* WzPDFFontUtilities::FontBook_FindStandardNameByFontName(WzString* fontName)
{
    if (!isLookupName(fontName))
        return nullptr;
    const Plist::dictionary_type& book = _GetFontBookPlist();
    const std::string name(fontName->UTF8String(), static_cast<size_t>(fontName->byteLength()));
    for (const auto& family : book) {
        const Plist::dictionary_type* faces = Plist::obj_cast<Plist::dictionary_type>(&family.second);
        if (faces == nullptr)
            continue;
        for (const auto& face : *faces) {
            const Plist::dictionary_type* info = Plist::obj_cast<Plist::dictionary_type>(&face.second);
            if (info == nullptr)
                continue;
            const std::string& fullName = stringValue(*info, "Full name");
            if (fullName != name && stringValue(*info, "Word name") != name &&
                stringValue(*info, "PostScript name") != name)
                continue;
            if (fullName.empty())
                break;  // on with the next family
            return WzString::InitWithChars(fullName.c_str());
        }
    }
    return nullptr;
}

WzString* WzPDFFontUtilities::FontBookReplace_FindReplaceNameByFontName(WzString* fontName)
{
    if (!isLookupName(fontName))
        return nullptr;
    const Plist::dictionary_type& table = _GetFontBookPlist_Replace();
    const std::string name(fontName->UTF8String(), static_cast<size_t>(fontName->byteLength()));
    const std::string lowerName = asciiLowered(name);
    for (const auto& entry : table) {
        const Plist::array_type* aliases = Plist::obj_cast<Plist::array_type>(&entry.second);
        if (aliases == nullptr)
            continue;
        for (const Plist::Object& item : *aliases) {
            const std::string* alias = Plist::obj_cast<std::string>(&item);
            // An empty alias would lie inside every name.
            if (alias == nullptr || alias->empty())
                continue;
            const std::string lowerAlias = asciiLowered(*alias);
            if (*alias == name || lowerName.find(lowerAlias) != std::string::npos ||
                lowerAlias.find(lowerName) != std::string::npos)
                return entry.first.empty() ? nullptr : WzString::InitWithChars(entry.first.c_str());
        }
    }
    return nullptr;
}

WzString* WzPDFFontUtilities::FontBookReplace_FindReplaceNameByFont(
    WzString* fontName, WzString* fontFamilyName, bool* isBold, bool* isItalic,
    bool* isFixedWidth, bool* isSerif, bool* isAllCap, WzString* otherName1, WzString* otherName2)
{
    bool bold = isBold && *isBold;
    bool italic = isItalic && *isItalic;
    bool fixedWidth = isFixedWidth && *isFixedWidth;
    bool serif = isSerif && *isSerif;
    bool allCap = isAllCap && *isAllCap;
    auto writeBack = [&]() {
        if (isBold) *isBold = bold;
        if (isItalic) *isItalic = italic;
        if (isFixedWidth) *isFixedWidth = fixedWidth;
        if (isSerif) *isSerif = serif;
        if (isAllCap) *isAllCap = allCap;
    };

    // 1. Installed under the font's own name.
    if (WzString* found = SystemFont_FindFullNameForFontName(fontName, false))
        return ownedCopy(found);
    // 2. Installed under its family name; the style is read from the name.
    if (WzString* found = SystemFont_FindFullNameForFontName(fontFamilyName, false)) {
        completeStyleFlags(fontName, bold, italic, allCap);
        writeBack();
        return ownedCopy(found);
    }
    // 3. The replacement table.
    for (WzString* candidate : {fontName, otherName1, otherName2}) {
        WzString* replacement = FontBookReplace_FindReplaceNameByFontName(candidate);
        if (replacement == nullptr)
            continue;
        if (replacement->byteLength() > 0)
            return replacement;
        replacement->release();
    }
    // 4. The style, completed from the name.
    completeStyleFlags(fontName, bold, italic, allCap);
    if (serif) {
        if (isSansSerifFontName(fontName))
            serif = false;
    } else if (isSerifFontName(fontName)) {
        serif = true;
    }
    if (!fixedWidth && isFixedWidthFontName(fontName))
        fixedWidth = true;
    writeBack();
    // 5. Symbols and mathematics have no stand-in.
    if (isSymbolFontName(fontName) || isMathFontName(fontName))
        return nullptr;
    // 6. A stock font for the style, when installed.
    auto installed = [](const char* name) -> WzString* {
        WzString* text = WzString::withChars(name);
        return SystemFont_IsFontNameExist(text, true) ? WzString::InitWithChars(name) : nullptr;
    };
    if (fixedWidth)
        return installed(serif ? (bold ? "Courier Bold" : "Courier")
                               : (bold ? "Consolas Bold" : "Consolas"));
    if (serif)
        return installed(bold ? "Times New Roman Bold" : "Times New Roman");
    if (isBoldExtraFontName(fontName)) {
        if (WzString* found = installed("Arial Black"))
            return found;
    } else if (isNarrowFontName(fontName)) {
        if (WzString* found = installed(bold ? "Arial Narrow Bold" : "Arial Narrow"))
            return found;
    }
    return installed(bold ? "Arial Bold" : "Arial");
}
