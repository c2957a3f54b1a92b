#ifndef XPDF_FONT_CACHE_H
#define XPDF_FONT_CACHE_H

// The PDF core's fonts one conversion has made, by font reference and the
// resource name they were made under.  A long document selects the same few
// fonts on every page; making a font reads its dictionary, widths, encoding
// and often its embedded program, and gives the same font every time, so a
// page takes the one an earlier page made.  The fonts are never changed once
// made; each page still makes its own font records (XPDFFont) around them.
//
// It also keeps the name each embedded font program gives itself: the name
// is read from the whole decoded program, which a page's font record would
// otherwise decode again on every page.
//
// The cache serves the cross-reference table of the first font it is given
// and no other (references name objects of one document); it holds at most
// `maxFonts` fonts and as many program names (once full it keeps what it has
// and records nothing more).  Calls may come from any thread.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

class GfxFont;
class XRef;
struct Ref;

class XPDFFontCache {
public:
    static constexpr size_t kDefaultMaxFonts = 1024;

    explicit XPDFFontCache(size_t maxFonts = kDefaultMaxFonts);

    XPDFFontCache(const XPDFFontCache&) = delete;
    XPDFFontCache& operator=(const XPDFFontCache&) = delete;

    // The font made before from reference `id` of `xref` under resource name
    // `tag`; null when there is none or `xref` is not the cache's table.
    std::shared_ptr<GfxFont> find(XRef* xref, Ref id, const std::string& tag);
    // Records `font` as made from `id` of `xref` under `tag` (a null font, a
    // font of another table, or a new one once the cache is full is not
    // recorded).
    void remember(XRef* xref, Ref id, const std::string& tag, std::shared_ptr<GfxFont> font);
    size_t count();

    // The name read before from the embedded program `program` of `xref` for
    // a font of core type `fontType` (none when the program gave none); false
    // when it was not read before or `xref` is not the cache's table.
    // `symbolCodes`, when given, receives what was recorded beside the name:
    // whether the program was made for the symbol code page.
    bool findProgramName(XRef* xref, Ref program, int fontType, std::optional<std::string>* name,
                         bool* symbolCodes = nullptr);
    void rememberProgramName(XRef* xref, Ref program, int fontType, const std::optional<std::string>& name,
                             bool symbolCodes = false);

private:
    using Key = std::tuple<int, int, std::string>;
    using ProgramKey = std::tuple<int, int, int>;

    // Takes `xref` as the cache's table when it has none; whether it is it.
    bool serves(XRef* xref);

    std::mutex lock_;
    size_t maxFonts_;
    XRef* xref_ = nullptr;
    std::map<Key, std::shared_ptr<GfxFont>> fonts_;
    struct ProgramFacts {
        std::optional<std::string> name;
        bool symbolCodes = false;
    };
    std::map<ProgramKey, ProgramFacts> programNames_;
};

#endif
