// The search of installed fonts by a font name taken from a PDF.  fontconfig
// lists the installed faces once per process; a name is then compared with
// their full names ("family style") in five ever looser steps, and the last
// 50 answers are cached.
#ifndef WZ_SYSTEM_FONT_SEARCH_H
#define WZ_SYSTEM_FONT_SEARCH_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// One installed face.
struct WzSystemFontRecord {
    char family[128];
    char style[128];
    char fullName[128];  // family, a blank, style
    char file[1024];
    int faceIndex;
};

class WzSystemFontSearch {
public:
    static constexpr int kCacheSlots = 50;

    // Fills a record; false when a field does not fit (such a face is left
    // out of the list: a cut path names another file, a cut name another
    // font) or an argument is null.
    static bool makeRecord(const char* family, const char* style, const char* file, int faceIndex,
                           WzSystemFontRecord* out);

    // How many installed faces there are, listed through fontconfig at the
    // first call that finds the list empty (in fontconfig's order; faces
    // whose family, style, file or index cannot be read are skipped).
    static size_t installedFontCount();

    // Makes `fonts` the installed-font list in place of fontconfig's (tests
    // use it: the machine's fonts are not under their control) and empties
    // the cache.  resetInstalledFonts() forgets the list and the cache; the
    // next search lists the installed fonts through fontconfig again.
    static void setInstalledFonts(const std::vector<WzSystemFontRecord>& fonts);
    static void resetInstalledFonts();

    // How many cache slots a search looks at (also the slot written next).
    static int cachedSlotCount();

    // A number that changes whenever the installed-font list is set or
    // forgotten, so that callers keeping answers of their own can tell when
    // they are stale.
    static unsigned long listGeneration();

    // ----- Families and metric-compatible clones ---------------------------
    // The installed face of the family named `name` (compared squashed: ASCII
    // letters without regard to case, digits and other bytes; blanks,
    // hyphens and other punctuation left out) that suits the style best; its
    // family spelling is the record's.  False when no installed family has
    // that name.
    static bool findFamilyFace(const char* name, bool bold, bool italic, WzSystemFontRecord* out);
    // The families fontconfig's alias rules declare metric-compatible with
    // `name`: the families its substitution adds to the name with strong
    // binding ("same" alias rules, such as Liberation Serif for Times New
    // Roman), in its order; the program adds rules of this kind for Word's
    // Chinese fonts (CJKAliasRules).  A name fontconfig only answers with
    // its generic fallback (DejaVu Sans for any unknown name) has none.
    // With a list set by setInstalledFonts the table set by
    // setMetricAliases answers instead (empty unless set).
    static std::vector<std::string> metricCompatibleFamilies(const char* name);
    // The installed face of the first family of metricCompatibleFamilies
    // that is installed, for the style; false when none is.
    static bool findCloneFace(const char* name, bool bold, bool italic, WzSystemFontRecord* out);
    // The alias table used with a set list: name (squashed) -> clones.
    static void setMetricAliases(const std::map<std::string, std::vector<std::string>>& aliases);
    // The fontconfig rules the program adds: Word's Chinese fonts and the
    // CJK families that stand in for them.
    static const std::string& CJKAliasRules();
    // The Word font that sets the Latin text of a run in a Word East Asian
    // font of CJKAliasRules ("Times New Roman" for the Song, Ming, Mincho
    // and Kai designs, "Arial" for the Hei and Gothic ones), as Word's own
    // East Asian documents pair them; null for any other name (compared
    // squashed).  A reader's fontconfig has no rule for the East Asian name
    // and draws its Latin text in its Latin fallback (DejaVu), a fifth or
    // more wider than the page.
    static const char* CJKFontLatinCompanion(const char* name);
};

// A name squashed for comparison: ASCII letters lower-cased, ASCII
// characters other than letters and digits left out, other bytes kept.
std::string WzSquashedFontName(const char* name);

// Searches the installed fonts for `name` (`style` takes no part).  On
// success copies the face's family and full name (buffers of at least 128
// bytes) and file (at least 1024 bytes) into the outputs that are not null,
// stores its face index and returns true; otherwise returns false and leaves
// the outputs alone.  A null name or one of fewer than 2 bytes gives false
// and is not cached; a name longer than 127 bytes is searched (and cached)
// cut to 127 bytes at a character boundary.  A name that the trimming of
// style words leaves without text finds nothing in the loose steps.
bool findFontMatchName(const char* name, const char* style, bool isFullMatch, char* outFamily,
                       char* outFullName, char* outFile, int* outFaceIndex);

// Normalises a name in place for the loose comparisons: "_", "-", ",", "+"
// and "@" become blanks, then style words (" Bold", " Regular", " MT",
// "粗体", ...) are removed without regard to ASCII case.  Null is ignored.
void TrimFontNameStyle(char* name);

#endif
