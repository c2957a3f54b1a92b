/*
 * Answers the renderer's questions about a document's font name. It reads the style the name
 * implies and finds the catalogue face or standard-table row it names. It picks the installed
 * family that stands in for it and measures how wide or how inked a text set in it is. Names go
 * through subset-tag removal and cleanFontName, then WzFontTables' catalogue names and standard
 * table. Installed families come from resolveFace, whose answers a WzFontListMemo keeps until the
 * installed-font list changes. Widths come from one shared Agg2D canvas and ink from
 * WzGlyphInkBounds, each under its own lock. FontBookReplace_FindReplaceNameByFont chains these
 * into a fallback order that ends in stock fonts.
 */
#include "WzPDFFontUtilities.h"

#include <cstring>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "WzConf.h"
#include "WzFontBook.h"
#include "WzFontBookNames.h"
#include "WzFontListMemo.h"
#include "WzFontTables.h"
#include "WzGlyphInkBounds.h"
#include "WzStandardFontTable.h"
#include "WzSystemFontSearch.h"
#include "agg2d.h"

namespace {

// ASCII letters only: other bytes (UTF-8 sequences) stay as they are,
// whatever the process locale.
std::string asciiLowered(std::string text)
{
    // Bytes of 0x80 and above fall outside 'A' to 'Z' whether char is signed or not, so multibyte
    // UTF-8 is never altered.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Words are matched as substrings of the lower-cased name, not as whole words: "Arial-BoldMT"
// becomes "arial-boldmt", which holds "bold". The word lists must be lower case, and their
// non-ASCII words match by raw UTF-8 bytes.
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
    "italic", ".i", "blackadderitc", "ital", "cmti", "cmmi", "oblique", "-lightit", "-mediumit",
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

// Ranges are inclusive. The hiragana, katakana and Hangul syllable blocks are not among them.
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
    // "null" is matched case-insensitively anywhere in the name, so "NullFont" is refused too.
    if (name == nullptr || name->length() < 2)
        return false;
    static const char* const kNullWords[] = {"null"};
    return !nameHasWord(name, kNullWords);
}

// The canvas widths are measured on, with the font last set on it: runs
// of one font follow each other, and setting the same font again would only
// redo the face look-up and the size and name set-up behind it.
struct MeasuringCanvas
{
    // The lock guards the canvas and the fields after it, which record what was last set on it.
    // fontSet is false whenever those fields may not match the canvas.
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

// Flags are only raised, never cleared, so a style the caller already knows survives a name that
// lacks it.
void completeStyleFlags(WzString* fontName, bool& isBold, bool& isItalic, bool& isAllCap)
{
    if (!isAllCap && nameHasWord(fontName, kAllCapWords))
        isAllCap = true;
    if (!isBold && WzPDFFontUtilities::isBoldFontName(fontName))
        isBold = true;
    if (!isItalic && WzPDFFontUtilities::isItalicFontName(fontName))
        isItalic = true;
}

// ----- Name cleaning --------------------------------------------------------

bool isTrailingSeparator(char c)
{
    return c == '-' || c == ',' || c == '_' || c == ' ' || c == '+' || c == '@' || c == '.' ||
           c == ':' || c == ';';
}

// "Arial,-" becomes "Arial"; a name made only of separators becomes empty.
void trimTrailingSeparators(std::string& name)
{
    while (!name.empty() && isTrailingSeparator(name.back()))
        name.pop_back();
}

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isSmall(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The style words a suffix is made of, and what each says.
struct StyleWord {
    const char* word;
    bool bold;
    bool italic;
};

// Matching takes the first word in this order that fits and never backtracks, so a longer word
// must come before any word that is its prefix. With "reg" first, "regular" would match "reg" and
// then fail on "ular".
const StyleWord kSuffixWords[] = {
    {"semibold", true, false}, {"demibold", true, false}, {"bolditalic", true, true},
    {"regular", false, false}, {"oblique", false, true},  {"slanted", false, true},
    {"italic", false, true},   {"medium", true, false},   {"normal", false, false},
    {"kursiv", false, true},   {"roman", false, false},   {"plain", false, false},
    {"slant", false, true},    {"ital", false, true},     {"regu", false, false},
    {"bold", true, false},     {"book", false, false},    {"medi", true, false},
    {"demi", true, false},     {"obl", false, true},      {"reg", false, false},
    {"bd", true, false},       {"it", false, true},
};
// After a blank only these: "Times New Roman" keeps its Roman.
const StyleWord kBlankSuffixWords[] = {
    {"semibold", true, false}, {"bolditalic", true, true}, {"regular", false, false},
    {"oblique", false, true},  {"italic", false, true},    {"bold", true, false},
};

// Whether the (lower-cased) segment is made wholly of style words; their
// styles are added to the flags.
template <size_t N>
bool parseStyleSegment(std::string segment, const StyleWord (&words)[N], bool& bold,
                       bool& italic)
{
    // "Slant_167": the slant's angle is no part of the style.
    while (!segment.empty() && (isDigit(segment.back()) || segment.back() == '_'))
        segment.pop_back();
    // A segment of digits only, such as "167", is not a style.
    if (segment.empty())
        return false;
    bool b = false;
    bool i = false;
    size_t at = 0;
    // "boldit" takes "bold", then "it", and is bold italic. "boldface" takes "bold", then fails on
    // "face", so it is not a style.
    while (at < segment.size()) {
        bool matched = false;
        for (const StyleWord& word : words) {
            const size_t length = std::strlen(word.word);
            if (segment.compare(at, length, word.word) == 0) {
                b = b || word.bold;
                i = i || word.italic;
                at += length;
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    // The flags change only when the whole segment was style words; a failed segment leaves them
    // as they were.
    bold = bold || b;
    italic = italic || i;
    return true;
}

struct CleanedName {
    std::string name;
    bool bold = false;
    bool italic = false;
};

// "ABCDEF+Arial-BoldItalicMT" loses its tag, then the segment "BoldItalicMT" loses its MT and sets
// bold and italic, leaving "Arial". "TimesNewRomanPS-BoldMT" sets bold, leaves "TimesNewRomanPS",
// and then loses the PS because an MT was seen.
CleanedName cleanFontName(const std::string& raw)
{
    CleanedName cleaned;
    std::string name = WzPDFFontUtilities::FontNameWithoutSubsetTag(raw);
    trimTrailingSeparators(name);
    bool monotype = false;  // an MT suffix was seen
    for (;;) {
        // Segments are peeled from the end one at a time; a separator at the very start (cut 0) is
        // never split on.
        const size_t cut = name.find_last_of("-, ");
        if (cut == std::string::npos || cut == 0)
            break;
        std::string segment = name.substr(cut + 1);
        // "BoldMT", "BoldItalicMT": Monotype's suffix after the style.
        if (segment.size() > 2 && segment.compare(segment.size() - 2, 2, "MT") == 0) {
            segment.resize(segment.size() - 2);
            monotype = true;
        }
        const std::string lower = asciiLowered(segment);
        // After a blank only kBlankSuffixWords count, so "Times New Roman" stops at "Roman", while
        // "Times-Roman" loses it and becomes "Times".
        const bool blank = name[cut] == ' ';
        const bool isStyle = blank ? parseStyleSegment(lower, kBlankSuffixWords, cleaned.bold,
                                                       cleaned.italic)
                                   : parseStyleSegment(lower, kSuffixWords, cleaned.bold,
                                                       cleaned.italic);
        if (!isStyle)
            break;
        std::string rest = name.substr(0, cut);
        trimTrailingSeparators(rest);
        // For "--Bold", the style is counted, but the name keeps its segment rather than becoming
        // empty.
        if (rest.empty())
            break;
        name = rest;
    }
    // ArialMT, TimesNewRomanPSMT, TimesNewRomanPS(-BoldMT), CourierNewPSMT.
    auto endsWithAfterSmall = [&](const char* suffix) {
        const size_t length = std::strlen(suffix);
        // At least two characters must precede the suffix, and the one just before it must be a
        // small letter. "ArialMT" gives "Arial", while "ABCMT" and "AMT" keep their MT.
        return name.size() > length + 1 && name.compare(name.size() - length, length, suffix) == 0 &&
               isSmall(name[name.size() - length - 1]);
    };
    // PSMT is tried before MT, so "TimesNewRomanPSMT" loses all four letters instead of leaving
    // "TimesNewRomanPS".
    if (endsWithAfterSmall("PSMT")) {
        name.resize(name.size() - 4);
    } else if (endsWithAfterSmall("MT")) {
        name.resize(name.size() - 2);
    } else if (monotype && endsWithAfterSmall("PS")) {
        name.resize(name.size() - 2);
    }
    trimTrailingSeparators(name);
    cleaned.name = name.empty() ? raw : name;
    return cleaned;
}

// ----- The standard table ---------------------------------------------------

bool standardRow(const std::string& squashed, WzPDFFontUtilities::StandardFont* out)
{
    // An empty key is refused before the table is asked. out may be null, to test only whether a
    // row exists. Bold and italic come from the row's face holding "bold" or "italic" in any case.
    if (squashed.empty())
        return false;
    const WzStandardFontTable::Row* row = WzFontTables::standardTable().row(squashed);
    if (row == nullptr)
        return false;
    if (out) {
        out->metric = row->fit == "metric";
        out->family = row->family;
        const std::string lowerFace = asciiLowered(row->face);
        out->bold = lowerFace.find("bold") != std::string::npos;
        out->italic = lowerFace.find("italic") != std::string::npos;
        out->fontClass = row->fontClass;
    }
    return true;
}

bool standardFontOf(const std::string& name, WzPDFFontUtilities::StandardFont* out)
{
    std::string squashed = WzSquashedFontName(name.c_str());
    if (standardRow(squashed, out))
        return true;
    // TeX fonts carry their design size: CMR10, LMRoman10, SFRM1000.
    size_t end = squashed.size();
    // The shortened name is tried only when there is at least one trailing digit and something
    // before it; a name of digits only is not tried twice.
    while (end > 0 && isDigit(squashed[end - 1]))
        --end;
    return end > 0 && end < squashed.size() && standardRow(squashed.substr(0, end), out);
}

// Word's families, squashed -> spelling.
const std::unordered_map<std::string, std::string>& wordFonts()
{
    // call_once builds the map exactly once even when threads race. Of two families that squash
    // alike, the later in the table's list keeps the key.
    static std::once_flag once;
    static std::unordered_map<std::string, std::string>* fonts = nullptr;
    std::call_once(once, [] {
        fonts = new std::unordered_map<std::string, std::string>();  // for the process
        for (const std::string& family : WzFontTables::standardTable().wordFonts())
            (*fonts)[WzSquashedFontName(family.c_str())] = family;
    });
    return *fonts;
}

const std::string* wordFontSpelling(const char* name)
{
    const auto& fonts = wordFonts();
    auto found = fonts.find(WzSquashedFontName(name));
    return found == fonts.end() ? nullptr : &found->second;
}

// What resolveFace gives for a name and style.
struct ResolvedFace {
    bool found = false;
    std::string family;
    WzSystemFontRecord face;
};

// The face a document's name for the font is set in, and that name: a Word
// font (itself or a clone), else an installed family.
ResolvedFace resolveFaceAfresh(const char* name, bool bold, bool italic)
{
    ResolvedFace resolved;
    // A Word family's own spelling is searched first, and a clone of it when it is not installed.
    // The answer carries the Word spelling as its family, not the found face's family name.
    if (const std::string* word = wordFontSpelling(name)) {
        if (WzSystemFontSearch::findFamilyFace(word->c_str(), bold, italic, &resolved.face) ||
            WzSystemFontSearch::findCloneFace(word->c_str(), bold, italic, &resolved.face)) {
            resolved.found = true;
            resolved.family = *word;
            return resolved;
        }
    }
    // Otherwise the name is searched as given, and the family is the one the found face reports.
    if (WzSystemFontSearch::findFamilyFace(name, bold, italic, &resolved.face)) {
        resolved.found = true;
        resolved.family = resolved.face.family;
    }
    return resolved;
}

bool resolveFace(const char* name, bool bold, bool italic, std::string* family,
                 WzSystemFontRecord* face)
{
    if (name == nullptr || name[0] == 0)
        return false;
    // The style as two bytes of fixed length after the name, which holds
    // no zero byte: no two questions share a key.
    std::string key(name);
    // "Arial" asked bold and not italic gives the key "Arialb-".
    key.push_back(bold ? 'b' : '-');
    key.push_back(italic ? 'i' : '-');
    // Every text measured asks again for the face of its font.
    static auto* memory = new WzFontListMemo<ResolvedFace>(1024);  // lives until the process ends
    const ResolvedFace resolved =
        memory->answer(key, [&] { return resolveFaceAfresh(name, bold, italic); });
    if (!resolved.found)
        return false;
    if (family)
        *family = resolved.family;
    if (face)
        *face = resolved.face;
    return true;
}

bool resolveFamily(const std::string& name, std::string* family)
{
    return resolveFace(name.c_str(), false, false, family, nullptr);
}

}  // namespace

// Each is a substring test of the lower-cased name against its word list; a null or empty name
// gives false.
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
    // The text is read up to its first zero byte. The result is true as soon as one code point
    // lies in the isCJKCodePoint ranges, so one ideograph in a Latin text is enough.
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
    // findFontMatchName fills these buffers; only the full name is returned.
    char family[128];
    char fullName[128];
    char file[1024];
    int faceIndex = 0;
    if (!findFontMatchName(fontName->UTF8String(), nullptr, isFullMatch, family, fullName, file,
                           &faceIndex))
        return nullptr;
    return WzString::withChars(fullName);
}

WzString* WzPDFFontUtilities::SystemFont_FindFamilyForFontName(WzString* fontName)
{
    if (fontName == nullptr || fontName->length() < 2)
        return nullptr;
    std::string family;
    if (!resolveFamily(fontName->UTF8String(), &family))
        return nullptr;
    return WzString::withChars(family.c_str());
}

bool WzPDFFontUtilities::SystemFont_IsFontNameExist(WzString* fontName, bool isFullMatch)
{
    if (fontName == nullptr || fontName->length() < 2)
        return false;
    const std::string name = fontName->UTF8String();
    std::string family;
    // The name as the family is spelt (DejaVuSans is found, but a document
    // names DejaVu Sans).
    bool exists = resolveFamily(name, &family) && asciiLowered(family) == asciiLowered(name);
    if (exists) {
        // The standard table's family wins where it is found.
        StandardFont standard;
        std::string other;
        // When the standard table maps the name to a different family that is installed, the name
        // is reported missing, which leads the caller to that family.
        if (standardFontOf(name, &standard) &&
            WzSquashedFontName(standard.family.c_str()) != WzSquashedFontName(name.c_str()) &&
            resolveFamily(standard.family, &other))
            exists = false;
    }
    // With isFullMatch a failed family test is final; otherwise a full-name match also counts.
    if (exists || isFullMatch)
        return exists;
    // The found name is autoreleased: nothing to release here.
    return SystemFont_FindFullNameForFontName(fontName, false) != nullptr;
}

float WzPDFFontUtilities::SystemFont_GetFontWidthForString(WzString* fontName, float fontSize,
                                                           bool isBold, WzString* text)
{
    if (fontName == nullptr || fontName->length() < 2 || text == nullptr ||
        text->byteLength() == 0)
        return 0;
    WzSystemFontRecord face;
    // The memoized face is tried first. Only when none resolves does findFontMatchName search with
    // a "Bold" style; a failed search empties the path, and the width call below then returns 0.
    if (resolveFace(fontName->UTF8String(), isBold, false, nullptr, &face))
        return SystemFont_GetFontFileWidthForString(face.file, fontSize, isBold, text,
                                                    face.faceIndex);
    char file[1024] = "";
    int faceIndex = 0;
    if (!findFontMatchName(fontName->UTF8String(), isBold ? "Bold" : "", false, nullptr, nullptr,
                           file, &faceIndex))
        file[0] = 0;
    return SystemFont_GetFontFileWidthForString(file, fontSize, isBold, text, faceIndex);
}

bool WzPDFFontUtilities::SystemFont_GetInkForString(WzString* fontName, bool isBold, WzString* text,
                                                    WzGlyphInk* out)
{
    if (fontName == nullptr || fontName->length() < 2 || text == nullptr ||
        text->byteLength() == 0)
        return false;
    const char* file = nullptr;
    int faceIndex = 0;
    WzSystemFontRecord face;
    char found[1024] = "";
    // found lives until the return, so file may point into it while measure runs.
    if (resolveFace(fontName->UTF8String(), isBold, false, nullptr, &face)) {
        file = face.file;
        faceIndex = face.faceIndex;
    } else if (findFontMatchName(fontName->UTF8String(), isBold ? "Bold" : "", false, nullptr,
                                 nullptr, found, &faceIndex)) {
        file = found;
    }
    return file != nullptr &&
           WzGlyphInkBounds::measure(file, faceIndex, text->UTF8String(),
                                     static_cast<size_t>(text->byteLength()), out);
}

float WzPDFFontUtilities::SystemFont_GetFontFileWidthForString(const char* file, float fontSize,
                                                               bool isBold, WzString* text,
                                                               int faceIndex)
{
    // Paths shorter than two bytes are refused.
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
        // Cleared before setFont, so a failed set leaves the cache marked unset; the next call
        // then sets the font again instead of trusting the fields.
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
    // Still under the lock, so the width comes from the font just checked or set.
    return static_cast<float>(m.canvas.textWidth(text->UTF8String()));
}

std::string WzPDFFontUtilities::FontNameWithoutSubsetTag(const std::string& name)
{
    std::string plain = name;
    // "ABCDEF+" and the "ABCDEF-" some producers write.
    if (plain.size() > 7 && (plain[6] == '+' || plain[6] == '-')) {
        bool tag = true;
        for (size_t i = 0; i < 6; ++i)
            tag = tag && isCapital(plain[i]);
        if (tag)
            plain = plain.substr(7);
    }
    // Then everything up to the first remaining '+' goes too: "X+Arial" gives "Arial", and "A+B+C"
    // gives "B+C".
    const size_t plus = plain.find('+');
    if (plus != std::string::npos)
        plain = plain.substr(plus + 1);
    return plain;
}

namespace {

// `bytes` read in `encoding` as UTF-8; empty unless every byte reads.
std::string decodedAs(const char* encoding, const std::string& bytes)
{
    iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string();
    // iconv takes non-const pointers, hence the copy. A character takes at least one input byte
    // and at most four UTF-8 bytes, so the buffer holds any complete conversion in one call.
    std::string in = bytes;
    std::string out(bytes.size() * 4 + 4, '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    const size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    // A refused sequence, an incomplete one at the end, or a full buffer each give an empty
    // result.
    if (done == static_cast<size_t>(-1) || inLeft != 0)
        return std::string();
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string WzPDFFontUtilities::FontNameFromLegacyEncoding(const std::string& name)
{
    // Valid UTF-8 gives an empty result: only names held in another encoding are read.
    if (name.empty() || WzStringIsUTF8Chars(name.c_str()))
        return std::string();
    // A font name is short; one longer is damage, not a name to read.
    if (name.size() > 256 || name.find('\0') != std::string::npos)
        return std::string();
    // The encodings are tried in turn, and the first reading that
    // FontBookStandard_FindForPDFFontName knows wins. Failing all, the GB18030 reading is
    // returned, which is empty when GB18030 cannot read the bytes.
    for (const char* encoding : {"GB18030", "BIG5", "SHIFT_JIS", "EUC-KR"}) {
        const std::string read = decodedAs(encoding, name);
        if (read.empty())
            continue;
        StandardFont found;
        if (FontBookStandard_FindForPDFFontName(WzString::withChars(read.c_str()), &found))
            return read;
    }
    return decodedAs("GB18030", name);
}

WzString* WzPDFFontUtilities::CleanFontName(WzString* name, bool* isBold, bool* isItalic)
{
    if (name == nullptr)
        return nullptr;
    const CleanedName cleaned =
        cleanFontName(std::string(name->UTF8String(), static_cast<size_t>(name->byteLength())));
    // Flags are only raised, and null flag pointers are allowed.
    if (isBold && cleaned.bold)
        *isBold = true;
    if (isItalic && cleaned.italic)
        *isItalic = true;
    return WzString::withChars(cleaned.name.c_str());
}

bool WzPDFFontUtilities::FontBookStandard_Find(WzString* fontName, StandardFont* out)
{
    if (fontName == nullptr || fontName->byteLength() == 0)
        return false;
    return standardFontOf(fontName->UTF8String(), out);
}

bool WzPDFFontUtilities::FontBook_FindFamilyByFontName(WzString* fontName, std::string* family,
                                                       bool* isBold, bool* isItalic)
{
    if (!isLookupName(fontName))
        return false;
    const WzFontBookNames& book = WzFontTables::bookNames();
    // The look-up is exact: case, blanks and any subset tag must match a catalogue name as
    // written.
    const std::vector<uint32_t>* named = book.facesNamed(
        std::string(fontName->UTF8String(), static_cast<size_t>(fontName->byteLength())));
    if (named == nullptr)
        return false;
    // The first face of the catalogue of that name.
    const WzFontBookNames::Face& face = book.faces()[named->front()];
    // The face string decides the style: "Demi Bold Italic" gives bold and italic, and "Black"
    // gives bold.
    const std::string style = asciiLowered(face.face);
    if (family)
        *family = face.family;
    if (isBold)
        *isBold = style.find("bold") != std::string::npos ||
                  style.find("black") != std::string::npos ||
                  style.find("heavy") != std::string::npos ||
                  style.find("demi") != std::string::npos;
    if (isItalic)
        *isItalic = style.find("italic") != std::string::npos ||
                    style.find("oblique") != std::string::npos ||
                    style.find("slant") != std::string::npos;
    return true;
}

bool WzPDFFontUtilities::FontBookStandard_FindForPDFFontName(WzString* fontName,
                                                             StandardFont* out)
{
    if (fontName == nullptr || fontName->byteLength() == 0)
        return false;
    // The untagged name goes to the catalogue first, and its family is then looked up in the
    // standard table. When the table has no row for it, the family itself is given as a metric
    // match with no class.
    const std::string plain = FontNameWithoutSubsetTag(fontName->UTF8String());
    StandardFont found;
    std::string family;
    bool faceBold = false;
    bool faceItalic = false;
    WzString* plainName = WzString::withChars(plain.c_str());
    if (FontBook_FindFamilyByFontName(plainName, &family, &faceBold, &faceItalic)) {
        if (!standardFontOf(family, &found)) {
            found.family = family;
            found.fontClass.clear();
            found.metric = true;  // the font itself
        }
        found.bold = found.bold || faceBold;
        found.italic = found.italic || faceItalic;
        if (out)
            *out = found;
        return true;
    }
    // Otherwise the cleaned name goes to the standard table, and failing that to the catalogue. On
    // this path the style read by cleaning joins the flags: if "ABCDEF+Arial-BoldMT" is not a
    // catalogue name and the table has "Arial", the result has bold set.
    const CleanedName cleaned = cleanFontName(plain);
    if (!standardFontOf(cleaned.name, &found)) {
        WzString* cleanedName = WzString::withChars(cleaned.name.c_str());
        if (!FontBook_FindFamilyByFontName(cleanedName, &family, &faceBold, &faceItalic))
            return false;
        if (!standardFontOf(family, &found)) {
            found.family = family;
            found.fontClass.clear();
            found.metric = true;
        }
        found.bold = found.bold || faceBold;
        found.italic = found.italic || faceItalic;
    }
    found.bold = found.bold || cleaned.bold;
    found.italic = found.italic || cleaned.italic;
    if (out)
        *out = found;
    return true;
}

bool WzPDFFontUtilities::FontBookStandard_IsMetricReplacement(WzString* fontName,
                                                             WzString* replacement)
{
    if (fontName == nullptr || replacement == nullptr || replacement->byteLength() == 0)
        return false;
    // True when the cleaned name already squashes to the same name as the replacement. Otherwise
    // true only when the name's standard font is a metric match whose family squashes to it.
    const std::string wanted = WzSquashedFontName(replacement->UTF8String());
    WzString* cleaned = CleanFontName(fontName, nullptr, nullptr);
    if (cleaned != nullptr && WzSquashedFontName(cleaned->UTF8String()) == wanted)
        return true;
    StandardFont standard;
    return FontBookStandard_FindForPDFFontName(fontName, &standard) && standard.metric &&
           WzSquashedFontName(standard.family.c_str()) == wanted;
}

bool WzPDFFontUtilities::isWordFontName(WzString* name)
{
    return name != nullptr && name->byteLength() > 0 && wordFontSpelling(name->UTF8String());
}

WzString* WzPDFFontUtilities::FontBook_FindStandardNameByFontName(WzString* fontName)
{
    if (!isLookupName(fontName))
        return nullptr;
    const WzFontBookNames& book = WzFontTables::bookNames();
    const std::vector<uint32_t>* named = book.facesNamed(
        std::string(fontName->UTF8String(), static_cast<size_t>(fontName->byteLength())));
    if (named == nullptr)
        return nullptr;
    // The first face of that name in each family decides for the family: its
    // full name, or when it has none, on with the next family.
    const std::string* decided = nullptr;
    // Faces are added family by family, so one family's faces are adjacent. For indices 3 and 4 in
    // family A and 9 in family B, with face 3 having no full name, face 4 is skipped and face 9's
    // full name is returned.
    for (uint32_t index : *named) {
        const WzFontBookNames::Face& face = book.faces()[index];
        if (decided != nullptr && *decided == face.family)
            continue;
        decided = &face.family;
        if (!face.fullName.empty())
            return WzString::InitWithChars(face.fullName.c_str());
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
            // An alias matches the name exactly, or when either one, lower-cased, lies inside the
            // other: a name "Arial Narrow Bold" matches an alias "arial narrow". The first match
            // in the table's iteration order wins.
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
    // Null flag pointers read as false and are never written.
    bool bold = isBold && *isBold;
    bool italic = isItalic && *isItalic;
    bool fixedWidth = isFixedWidth && *isFixedWidth;
    bool serif = isSerif && *isSerif;
    bool allCap = isAllCap && *isAllCap;
    // Every return goes through writeBack, directly or through result, so the caller always gets
    // the flags as completed so far.
    auto writeBack = [&]() {
        if (isBold) *isBold = bold;
        if (isItalic) *isItalic = italic;
        if (isFixedWidth) *isFixedWidth = fixedWidth;
        if (isSerif) *isSerif = serif;
        if (isAllCap) *isAllCap = allCap;
    };
    auto result = [&](const std::string& name) {
        writeBack();
        return WzString::InitWithChars(name.c_str());
    };

    // 0. The names cleaned: the style they carry goes to the flags.
    bool cleanedBold = false;
    bool cleanedItalic = false;
    WzString* cleaned = CleanFontName(fontName, &cleanedBold, &cleanedItalic);
    WzString* cleanedFamily = CleanFontName(fontFamilyName, nullptr, nullptr);
    bold = bold || cleanedBold;
    italic = italic || cleanedItalic;
    // The all-caps flag is raised from kAllCapWords; like bold and italic, it is never cleared.
    completeStyleFlags(fontName, bold, italic, allCap);

    // 1. The standard font of the name (the catalogue's family of the name
    //    through the standard table, or the cleaned name through it), when
    //    it is installed or a clone of it is.
    StandardFont standard;
    // The PDF name is tried before the family name. The standard font's style joins the flags even
    // when its family is not installed.
    const bool haveStandard = FontBookStandard_FindForPDFFontName(fontName, &standard) ||
                              FontBookStandard_FindForPDFFontName(fontFamilyName, &standard);
    std::string family;
    if (haveStandard) {
        bold = bold || standard.bold;
        italic = italic || standard.italic;
        if (resolveFamily(standard.family, &family))
            return result(family);
    }
    // 2. Installed under the cleaned name or family name.
    for (WzString* name : {cleaned, cleanedFamily})
        if (name != nullptr && name->length() >= 2 && resolveFamily(name->UTF8String(), &family))
            return result(family);
    // 3. The replacement table, when its font is found.
    for (WzString* candidate : {fontName, otherName1, otherName2}) {
        WzString* replacement = FontBookReplace_FindReplaceNameByFontName(candidate);
        if (replacement == nullptr)
            continue;
        const bool found = replacement->byteLength() > 0 &&
                           resolveFamily(replacement->UTF8String(), &family);
        // The replacement is released whether or not its family is installed.
        replacement->release();
        if (found)
            return result(family);
    }
    // 4. The style, completed from the name, and the class the standard
    //    table gives.
    if (serif) {
        if (isSansSerifFontName(fontName))
            serif = false;
    } else if (isSerifFontName(fontName)) {
        serif = true;
    }
    if (!fixedWidth && isFixedWidthFontName(fontName))
        fixedWidth = true;
    // The conditional yields a copy, which the const reference keeps alive. With no standard font
    // the class is empty, and none of the class branches below apply.
    const std::string& fontClass = haveStandard ? standard.fontClass : std::string();
    bool narrow = isNarrowFontName(fontName);
    // The table's class outranks the name's words. "serif" clears fixed width, "sans" and "narrow"
    // clear serif and fixed width, and "mono" sets fixed width.
    if (fontClass == "serif") {
        serif = true;
        fixedWidth = false;
    } else if (fontClass == "sans" || fontClass == "narrow") {
        serif = false;
        fixedWidth = false;
        narrow = narrow || fontClass == "narrow";
    } else if (fontClass == "mono") {
        fixedWidth = true;
    }
    writeBack();
    // 5. Symbols and mathematics have no stand-in.
    if (fontClass == "symbol" || isSymbolFontName(fontName) || isMathFontName(fontName))
        return nullptr;
    // 6. A stock font for the style, when it is found.
    auto stock = [&](std::initializer_list<const char*> names) -> WzString* {
        for (const char* name : names)
            if (resolveFamily(name, &family))
                return WzString::InitWithChars(family.c_str());
        return nullptr;
    };
    // Fixed width outranks serif, serif outranks extra bold, and extra bold outranks narrow: a
    // name that is both extra bold and narrow gets Arial Black.
    if (fixedWidth)
        return serif ? stock({"Courier New"}) : stock({"Consolas", "Courier New"});
    if (serif)
        return stock({"Times New Roman"});
    if (isBoldExtraFontName(fontName))
        return stock({"Arial Black", "Arial"});
    if (narrow)
        return stock({"Arial Narrow", "Arial"});
    return stock({"Arial"});
}
