#include "WzSystemFontSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "WzConf.h"
#include "WzFontconfigLoader.h"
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

// One installed face as the list keeps it: a record holds each name in a
// fixed array (1.4 KB a face, 356 KB for 252 faces, all of it written), the
// list only what the names take.
struct Face {
    std::string family;
    std::string style;
    std::string fullName;
    std::string file;
    int faceIndex;
};

struct State {
    std::vector<Face> fonts;                      // m_mSystemFonts
    std::vector<Comparable> forms;                // one per font
    // Squashed family -> the indices of its faces, in list order.
    std::unordered_map<std::string, std::vector<size_t>> families;
    std::map<std::string, std::vector<std::string>> injectedAliases;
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

Face faceOf(const WzSystemFontRecord& record)
{
    return Face{record.family, record.style, record.fullName, record.file, record.faceIndex};
}

// The record of a face (its names came from a record, so they fit one).
void recordOf(const Face& face, WzSystemFontRecord* out)
{
    std::memset(out, 0, sizeof(*out));
    std::memcpy(out->family, face.family.c_str(), std::min(face.family.size(), kNameSize - 1));
    std::memcpy(out->style, face.style.c_str(), std::min(face.style.size(), kNameSize - 1));
    std::memcpy(out->fullName, face.fullName.c_str(),
                std::min(face.fullName.size(), kNameSize - 1));
    std::memcpy(out->file, face.file.c_str(), std::min(face.file.size(), kFileSize - 1));
    out->faceIndex = face.faceIndex;
}

// Whether a family is one of TeX's own fonts named by design size (cmmi10,
// cmsy10, msam10), as some packages install them for their own use: their
// character map gives TeX's positions, not Unicode characters, so a full
// stop set in cmmi10 draws a triangle, a comma a hook, "{" a pilcrow and a
// blank nothing at all. No text of ours shows right in such a face, and a
// run named after it would be drawn by it.
bool isTeXPositionFamily(const std::string& family)
{
    const std::string squashed = WzSquashedFontName(family.c_str());
    size_t digits = squashed.size();
    while (digits > 0 && squashed[digits - 1] >= '0' && squashed[digits - 1] <= '9')
        --digits;
    if (digits == squashed.size() || digits == 0)
        return false;
    const std::string stem = squashed.substr(0, digits);
    if (stem.size() > 2 && stem.compare(0, 2, "cm") == 0 &&
        std::all_of(stem.begin(), stem.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return true;
    static const char* const kStems[] = {"msam", "msbm", "eufm",  "eufb",  "eusm",  "eusb",  "eurm",
                                         "eurb", "rsfs", "wasy",  "wasyb", "lasy",  "lasyb", "stmary",
                                         "esint"};
    return std::find(std::begin(kStems), std::end(kStems), stem) != std::end(kStems);
}

void setFonts(std::vector<Face> fonts)
{
    State& s = state();
    fonts.erase(std::remove_if(fonts.begin(), fonts.end(),
                               [](const Face& face) { return isTeXPositionFamily(face.family); }),
                fonts.end());
    s.fonts = std::move(fonts);
    s.forms.clear();
    s.forms.reserve(s.fonts.size());
    s.families.clear();
    for (size_t i = 0; i < s.fonts.size(); ++i)
        s.families[WzSquashedFontName(s.fonts[i].family.c_str())].push_back(i);
    for (const Face& font : s.fonts) {
        Comparable form;
        for (const char* p = font.fullName.c_str(); *p; ++p) {
            form.spaced += isSeparator(*p) ? ' ' : *p;
            if (!isSeparator(*p) && *p != ' ')
                form.joined += *p;
        }
        s.forms.push_back(std::move(form));
    }
}

FcConfig* sharedConfig();

void listFontconfigFonts()
{
    FcConfig* config = sharedConfig();
    if (config == nullptr)
        return;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = (pattern && objects) ? FcFontList(config, pattern, objects) : nullptr;
    std::vector<Face> fonts;
    if (set != nullptr && set->nfont > 0)
        fonts.reserve(static_cast<size_t>(set->nfont));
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
            fonts.push_back(faceOf(record));
    }
    if (set)
        FcFontSetDestroy(set);
    if (pattern)
        FcPatternDestroy(pattern);
    if (objects)
        FcObjectSetDestroy(objects);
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

// How well a face's style suits the style asked for: bold and italic
// matter most, then a plain face (Regular, Book, Roman, ...) before one of a
// particular width or weight (Condensed, Light, ...).
int styleScore(const char* style, bool bold, bool italic)
{
    std::string lower;
    for (const char* p = style; *p; ++p)
        lower += asciiLower(*p);
    auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
    const bool isBold = has("bold") || has("black") || has("heavy") || has("demi");
    const bool isItalic = has("italic") || has("oblique") || has("slant") || has("kursiv");
    int score = 0;
    if (isBold == bold)
        score += 8;
    if (isItalic == italic)
        score += 8;
    for (const char* other : {"condensed", "narrow", "light", "thin", "extra", "semi", "ultra",
                              "caps", "compressed", "expanded", "wide", "medium", "black",
                              "heavy"})
        if (has(other))
            score -= 2;
    return score;
}

// The best face for the style among the indices (the first of equals).
const Face* bestFace(const State& s, const std::vector<size_t>& indices, bool bold, bool italic)
{
    const Face* best = nullptr;
    int bestScore = 0;
    for (size_t index : indices) {
        const Face& font = s.fonts[index];
        const int score = styleScore(font.style.c_str(), bold, italic);
        if (best == nullptr || score > bestScore) {
            best = &font;
            bestScore = score;
        }
    }
    return best;
}

// fontconfig's configuration, loaded once for the process (reading the
// system's configuration files is most of a small document's time): the
// system's, with the program's own alias rules added, which change what a
// family is substituted by but not which fonts are listed.  It serves both
// the font list and the clone search, with the clone search's answers.
struct AliasState {
    std::mutex lock;
    FcConfig* config = nullptr;
    bool tried = false;
    std::unordered_map<std::string, std::vector<std::string>> answers;

    ~AliasState()
    {
        if (config != nullptr)
            FcConfigDestroy(config);
    }
};

AliasState& aliasState()
{
    static AliasState shared;  // destroyed at exit with its configuration
    return shared;
}

// Called with the lock held.
FcConfig* aliasConfig(AliasState& a)
{
    if (!a.tried) {
        a.tried = true;
        setenv("FONTCONFIG_FILE", "/etc/fonts/fonts.conf", 1);
        setenv("FONTCONFIG_PATH", "/etc/fonts/fonts.conf", 1);
        a.config = WzFontconfigLoader::load();
        if (a.config != nullptr)
            FcConfigParseAndLoadFromMemory(
                a.config,
                reinterpret_cast<const FcChar8*>(WzSystemFontSearch::CJKAliasRules().c_str()),
                FcFalse);
    }
    return a.config;
}

FcConfig* sharedConfig()
{
    AliasState& a = aliasState();
    std::lock_guard<std::mutex> guard(a.lock);
    return aliasConfig(a);
}

std::vector<std::string> fontconfigClones(const char* name)
{
    AliasState& a = aliasState();
    std::lock_guard<std::mutex> guard(a.lock);
    auto known = a.answers.find(name);
    if (known != a.answers.end())
        return known->second;
    std::vector<std::string> clones;
    FcConfig* config = aliasConfig(a);
    FcPattern* pattern = config ? FcPatternCreate() : nullptr;
    if (pattern != nullptr) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        const std::string self = WzSquashedFontName(name);
        FcValue value;
        FcValueBinding binding;
        // The name itself comes first; the families bound as strongly as it
        // follow, then the weak ones (generic fallbacks and "similar"
        // groups), which are not clones.
        for (int i = 1; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) ==
                        FcResultMatch;
             ++i) {
            if (value.type != FcTypeString || binding != FcValueBindingStrong)
                continue;
            const char* family = reinterpret_cast<const char*>(value.u.s);
            if (WzSquashedFontName(family) == self)
                continue;
            bool seen = false;
            for (const std::string& clone : clones)
                seen = seen || clone == family;
            if (!seen)
                clones.emplace_back(family);
        }
        FcPatternDestroy(pattern);
    }
    if (a.answers.size() > 4096)
        a.answers.clear();
    a.answers.emplace(name, clones);
    return clones;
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

size_t WzSystemFontSearch::installedFontCount()
{
    State& s = state();
    if (s.fonts.empty() && !s.injected)
        listFontconfigFonts();
    return s.fonts.size();
}

void WzSystemFontSearch::setInstalledFonts(const std::vector<WzSystemFontRecord>& fonts)
{
    State& s = state();
    std::vector<Face> faces;
    faces.reserve(fonts.size());
    for (const WzSystemFontRecord& record : fonts)
        faces.push_back(faceOf(record));
    setFonts(std::move(faces));
    s.injected = true;
    s.injectedAliases.clear();
    s.cacheLength = 0;
    ++s.generation;
}

void WzSystemFontSearch::resetInstalledFonts()
{
    State& s = state();
    setFonts({});
    s.injected = false;
    s.injectedAliases.clear();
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

bool WzSystemFontSearch::findFamilyFace(const char* name, bool bold, bool italic,
                                        WzSystemFontRecord* out)
{
    if (name == nullptr || name[0] == 0)
        return false;
    installedFontCount();
    const State& s = state();
    auto family = s.families.find(WzSquashedFontName(name));
    if (family == s.families.end() || family->first.empty())
        return false;
    const Face* face = bestFace(s, family->second, bold, italic);
    if (face == nullptr)
        return false;
    if (out)
        recordOf(*face, out);
    return true;
}

std::vector<std::string> WzSystemFontSearch::metricCompatibleFamilies(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return {};
    installedFontCount();
    const State& s = state();
    if (s.injected) {
        auto found = s.injectedAliases.find(WzSquashedFontName(name));
        return found == s.injectedAliases.end() ? std::vector<std::string>() : found->second;
    }
    return fontconfigClones(name);
}

bool WzSystemFontSearch::findCloneFace(const char* name, bool bold, bool italic,
                                       WzSystemFontRecord* out)
{
    for (const std::string& clone : metricCompatibleFamilies(name))
        if (findFamilyFace(clone.c_str(), bold, italic, out))
            return true;
    return false;
}

void WzSystemFontSearch::setMetricAliases(
    const std::map<std::string, std::vector<std::string>>& aliases)
{
    State& s = state();
    s.injectedAliases.clear();
    for (const auto& entry : aliases)
        s.injectedAliases[WzSquashedFontName(entry.first.c_str())] = entry.second;
    ++s.generation;
}

// Word's Chinese fonts have no metric-compatible clone among fontconfig's
// own rules; every CJK font sets the ideographs a full em wide, so the
// installed CJK families stand in for them, in the order of their design
// (Song, Hei, Kai) and then any.
namespace {

const char* const kSongClones[] = {"Noto Serif CJK SC", "AR PL UMing CN", "AR PL SungtiL GB",
                                   "Noto Sans CJK SC", "WenQuanYi Zen Hei",
                                   "WenQuanYi Micro Hei", "Droid Sans Fallback"};
const char* const kHeiClones[] = {"Noto Sans CJK SC", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei",
                                  "Droid Sans Fallback", "Noto Serif CJK SC", "AR PL UMing CN"};
const char* const kKaiClones[] = {"AR PL UKai CN", "AR PL KaitiM GB", "Noto Serif CJK SC",
                                  "AR PL UMing CN", "Noto Sans CJK SC", "WenQuanYi Zen Hei",
                                  "WenQuanYi Micro Hei", "Droid Sans Fallback"};

// Word's East Asian fonts by the clones that stand in for them and the
// Word font of their class that sets their Latin text.
struct CJKFontGroup {
    std::initializer_list<const char*> names;
    const char* const* clones;
    size_t cloneCount;
    const char* latin;
};

template <size_t N>
constexpr size_t countOf(const char* const (&)[N])
{
    return N;
}

const CJKFontGroup kCJKFontGroups[] = {
    {{"SimSun", "STSong", "FangSong", "STFangsong", "MingLiU", "PMingLiU", "MS Mincho"}, kSongClones,
     countOf(kSongClones), "Times New Roman"},
    // NSimSun sets its Latin text at a fixed half em.
    {{"NSimSun"}, kSongClones, countOf(kSongClones), "Courier New"},
    {{"SimHei", "Microsoft YaHei", "DengXian", "STHeiti", "Microsoft JhengHei", "MS Gothic"},
     kHeiClones, countOf(kHeiClones), "Arial"},
    {{"KaiTi", "STKaiti"}, kKaiClones, countOf(kKaiClones), "Times New Roman"},
};

}  // namespace

const std::string& WzSystemFontSearch::CJKAliasRules()
{
    static const std::string rules = [] {
        std::string text =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig>\n";
        for (const CJKFontGroup& group : kCJKFontGroups) {
            for (const char* name : group.names) {
                text += "<alias binding=\"same\"><family>";
                text += name;
                text += "</family><accept>";
                for (size_t i = 0; i < group.cloneCount; ++i) {
                    text += "<family>";
                    text += group.clones[i];
                    text += "</family>";
                }
                text += "</accept></alias>\n";
            }
        }
        text += "</fontconfig>\n";
        return text;
    }();
    return rules;
}

const char* WzSystemFontSearch::CJKFontLatinCompanion(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return nullptr;
    // The known names squashed once: every run a document writes asks.
    static const std::vector<std::pair<std::string, const char*>> known = [] {
        std::vector<std::pair<std::string, const char*>> names;
        for (const CJKFontGroup& group : kCJKFontGroups)
            for (const char* name : group.names)
                names.emplace_back(WzSquashedFontName(name), group.latin);
        return names;
    }();
    const std::string squashed = WzSquashedFontName(name);
    for (const auto& entry : known)
        if (squashed == entry.first)
            return entry.second;
    return nullptr;
}

std::string WzSquashedFontName(const char* name)
{
    std::string squashed;
    if (name == nullptr)
        return squashed;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x80 || (c >= '0' && c <= '9'))
            squashed += *p;
        else if (c >= 'A' && c <= 'Z')
            squashed += static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z')
            squashed += *p;
    }
    return squashed;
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
    WzSystemFontSearch::installedFontCount();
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
    const Face& font = s.fonts[static_cast<size_t>(index)];
    copyOut(font.family.c_str(), font.fullName.c_str(), font.file.c_str(), font.faceIndex,
            slot.family, slot.fullName, slot.file, &slot.faceIndex);
    copyOut(font.family.c_str(), font.fullName.c_str(), font.file.c_str(), font.faceIndex,
            outFamily, outFullName, outFile, outFaceIndex);
    return true;
}
