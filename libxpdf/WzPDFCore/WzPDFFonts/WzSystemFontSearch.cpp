#include "WzSystemFontSearch.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <fontconfig/fontconfig.h>

#include "WzConf.h"
#include "XPDFBoundedCopy.h"

namespace {

// The style words trimmed from names, in the order they are removed.
const char* const m_trimTyle[] = {
    " New", " Old", " Roman", " Regular", " Bold", " Italic", " Oblique", " Semibold",
    " SemiBold", " Demibold", " DemiBold", " Semilight", " SemiLight", " Light", " Extra",
    " Ext", " Extralight", " ExtraLight", " Extrabold", " ExtraBold", " Cond", " Condensed",
    " Blac", " Black", " Medi", " Medium", " Ultr", " Ultrathin", " UltraThin", " Ultrabold",
    " UltraBold", " UI", " XBd", " Lt", " Demi", " ITC", " MT", " Book", " Schoolbook", " FB",
    " Compressed", " Rounded", " Narrow", " MS", " Display", " Heading", " Subheading", " Text",
    " Small", " ExtB", " Semib", " Variable", " Semiligh", " Semibol", " Historic", " Script",
    " Linotype", " Icons", " Emoji", " Gothic", " Unicode", " Free", " Sans", " Math", " Hand",
    " Nova", " Pro", " Stout", " Style", " Fax", " Typewriter", " Typesetting", " Capitals",
    " Extended", " SB", " Code", " Mono", "常规体", "粗体", "斜体", "粗斜体", "斜粗体", "体验版",
};
constexpr int kTrimWordCount = sizeof(m_trimTyle) / sizeof(m_trimTyle[0]);
static_assert(kTrimWordCount == 83, "style word table");

constexpr size_t kNameSize = 128;
constexpr size_t kFileSize = 1024;

bool isSeparator(char c)
{
    return c == '_' || c == '-' || c == ',' || c == '+' || c == '@';
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (asciiLower(*a) != asciiLower(*b))
            return false;
    return *a == *b;
}

// Whether `text` is `name` followed by " Regular", without regard to case.
bool equalsRegularNoCase(const char* name, const char* text)
{
    for (; *name; ++name, ++text)
        if (*text == 0 || asciiLower(*name) != asciiLower(*text))
            return false;
    return equalsNoCase(" Regular", text);
}

bool hasText(const char* text)
{
    for (; *text; ++text)
        if (*text != ' ')
            return true;
    return false;
}

// The two comparison forms of a face's full name: separators as blanks (C1),
// and without separators and blanks (C2).
struct Comparable {
    std::string spaced;
    std::string joined;
};

struct CacheSlot {
    bool isFullMatch;
    char name[kNameSize];
    char family[kNameSize];
    char fullName[kNameSize];
    char file[kFileSize];
    int faceIndex;
    bool found;
};

struct State {
    std::vector<WzSystemFontRecord> fonts;        // m_mSystemFonts
    std::vector<Comparable> forms;                // one per font
    bool injected = false;
    CacheSlot cache[WzSystemFontSearch::kCacheSlots];  // m_mSystemFontCacherArray
    int cacheLength = 0;                          // m_mSystemFontCacherArrayLength
    unsigned long generation = 0;
};

State& state()
{
    static State* shared = new State();  // lives until the process ends
    return *shared;
}

void setFonts(std::vector<WzSystemFontRecord> fonts)
{
    State& s = state();
    s.fonts = std::move(fonts);
    s.forms.clear();
    s.forms.reserve(s.fonts.size());
    for (const WzSystemFontRecord& font : s.fonts) {
        Comparable form;
        for (const char* p = font.fullName; *p; ++p) {
            form.spaced += isSeparator(*p) ? ' ' : *p;
            if (!isSeparator(*p) && *p != ' ')
                form.joined += *p;
        }
        s.forms.push_back(std::move(form));
    }
}

void listFontconfigFonts()
{
    setenv("FONTCONFIG_FILE", "/etc/fonts/fonts.conf", 1);
    setenv("FONTCONFIG_PATH", "/etc/fonts/fonts.conf", 1);
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = (pattern && objects) ? FcFontList(config, pattern, objects) : nullptr;
    std::vector<WzSystemFontRecord> fonts;
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        FcChar8* style = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch ||
            FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(font, FC_STYLE, 0, &style) != FcResultMatch)
            continue;
        WzSystemFontRecord record;
        if (WzSystemFontSearch::makeRecord(reinterpret_cast<const char*>(family),
                                           reinterpret_cast<const char*>(style),
                                           reinterpret_cast<const char*>(file), index, &record))
            fonts.push_back(record);
    }
    if (set)
        FcFontSetDestroy(set);
    if (pattern)
        FcPatternDestroy(pattern);
    if (objects)
        FcObjectSetDestroy(objects);
    // Everything needed was copied; the configuration is not kept (a machine
    // without fonts lists again at every search and must not pile them up).
    FcConfigDestroy(config);
    setFonts(std::move(fonts));
}

// The first font passing the steps in order (only step 1 for a full match);
// -1 when none does.
long searchFonts(const char* name, const char* trimmed, bool isFullMatch)
{
    const State& s = state();
    const size_t count = s.fonts.size();
    const bool useTrimmed = hasText(trimmed);
    for (size_t i = 0; i < count; ++i) {
        const char* c1 = s.forms[i].spaced.c_str();
        if (equalsNoCase(name, c1) || equalsRegularNoCase(name, c1))
            return static_cast<long>(i);
    }
    if (isFullMatch)
        return -1;
    if (useTrimmed)
        for (size_t i = 0; i < count; ++i)
            if (equalsNoCase(trimmed, s.forms[i].spaced.c_str()))
                return static_cast<long>(i);
    for (size_t i = 0; i < count; ++i) {
        const char* c2 = s.forms[i].joined.c_str();
        if (equalsNoCase(name, c2) || (useTrimmed && equalsNoCase(trimmed, c2)))
            return static_cast<long>(i);
    }
    // Containment: a trimmed name without text would lie inside every full
    // name, so such a name finds nothing here.
    if (!useTrimmed)
        return -1;
    for (size_t i = 0; i < count; ++i) {
        const char* c1 = s.forms[i].spaced.c_str();
        if (std::strstr(c1, trimmed) || (hasText(c1) && std::strstr(trimmed, c1)))
            return static_cast<long>(i);
    }
    for (size_t i = 0; i < count; ++i) {
        const char* c2 = s.forms[i].joined.c_str();
        if (std::strstr(c2, trimmed) || (*c2 && std::strstr(trimmed, c2)))
            return static_cast<long>(i);
    }
    return -1;
}

void copyOut(const char* family, const char* fullName, const char* file, int faceIndex,
             char* outFamily, char* outFullName, char* outFile, int* outFaceIndex)
{
    if (outFamily)
        XPDFCopyBounded(outFamily, kNameSize, family, kNameSize);
    if (outFullName)
        XPDFCopyBounded(outFullName, kNameSize, fullName, kNameSize);
    if (outFile)
        XPDFCopyBounded(outFile, kFileSize, file, kFileSize);
    if (outFaceIndex)
        *outFaceIndex = faceIndex;
}

}  // namespace

bool WzSystemFontSearch::makeRecord(const char* family, const char* style, const char* file,
                                    int faceIndex, WzSystemFontRecord* out)
{
    if (!family || !style || !file || !out)
        return false;
    const size_t familyLength = std::strlen(family);
    const size_t styleLength = std::strlen(style);
    if (familyLength >= kNameSize || styleLength >= kNameSize ||
        familyLength + 1 + styleLength >= kNameSize || std::strlen(file) >= kFileSize)
        return false;
    std::memset(out, 0, sizeof(*out));
    std::memcpy(out->family, family, familyLength);
    std::memcpy(out->style, style, styleLength);
    std::memcpy(out->fullName, family, familyLength);
    out->fullName[familyLength] = ' ';
    std::memcpy(out->fullName + familyLength + 1, style, styleLength);
    std::memcpy(out->file, file, std::strlen(file));
    out->faceIndex = faceIndex;
    return true;
}

const std::vector<WzSystemFontRecord>& WzSystemFontSearch::installedFonts()
{
    State& s = state();
    if (s.fonts.empty() && !s.injected)
        listFontconfigFonts();
    return s.fonts;
}

void WzSystemFontSearch::setInstalledFonts(const std::vector<WzSystemFontRecord>& fonts)
{
    State& s = state();
    setFonts(fonts);
    s.injected = true;
    s.cacheLength = 0;
    ++s.generation;
}

void WzSystemFontSearch::resetInstalledFonts()
{
    State& s = state();
    setFonts({});
    s.injected = false;
    s.cacheLength = 0;
    ++s.generation;
}

int WzSystemFontSearch::cachedSlotCount()
{
    return state().cacheLength;
}

unsigned long WzSystemFontSearch::listGeneration()
{
    return state().generation;
}

void TrimFontNameStyle(char* name)
{
    if (name == nullptr)
        return;
    for (char* p = name; *p; ++p)
        if (isSeparator(*p))
            *p = ' ';
    wz_remove_substrings(name, const_cast<const char**>(m_trimTyle), kTrimWordCount, true);
}

bool findFontMatchName(const char* name, const char* /*style*/, bool isFullMatch, char* outFamily,
                       char* outFullName, char* outFile, int* outFaceIndex)
{
    if (name == nullptr || name[0] == 0 || name[1] == 0)
        return false;
    char searched[kNameSize];
    XPDFCopyBounded(searched, sizeof(searched), name, std::strlen(name));

    State& s = state();
    for (int i = 0; i < s.cacheLength; ++i) {
        const CacheSlot& slot = s.cache[i];
        if (slot.isFullMatch != isFullMatch || std::strcmp(slot.name, searched) != 0)
            continue;
        if (!slot.found)
            return false;
        copyOut(slot.family, slot.fullName, slot.file, slot.faceIndex, outFamily, outFullName,
                outFile, outFaceIndex);
        return true;
    }

    char trimmed[kNameSize];
    std::memcpy(trimmed, searched, sizeof(trimmed));
    TrimFontNameStyle(trimmed);
    const std::vector<WzSystemFontRecord>& fonts = WzSystemFontSearch::installedFonts();
    const long index = searchFonts(searched, trimmed, isFullMatch);

    // A full cache starts again at the first slot and then searches only the
    // slots written since.
    CacheSlot& slot = s.cache[s.cacheLength < WzSystemFontSearch::kCacheSlots ? s.cacheLength : 0];
    s.cacheLength = s.cacheLength < WzSystemFontSearch::kCacheSlots ? s.cacheLength + 1 : 1;
    std::memset(&slot, 0, sizeof(slot));
    slot.isFullMatch = isFullMatch;
    std::memcpy(slot.name, searched, sizeof(slot.name));
    slot.found = index >= 0;
    if (!slot.found)
        return false;
    const WzSystemFontRecord& font = fonts[static_cast<size_t>(index)];
    copyOut(font.family, font.fullName, font.file, font.faceIndex, slot.family, slot.fullName,
            slot.file, &slot.faceIndex);
    copyOut(font.family, font.fullName, font.file, font.faceIndex, outFamily, outFullName, outFile,
            outFaceIndex);
    return true;
}
