// Agg2DFontEngine: AGG's FreeType engine with the face keying and glyph rules
// the canvas needs.  Faces are kept under "<path>?index=<n>", so two faces
// of one collection file are two entries with glyphs of their own, and a face
// index beyond the file fails.  A character the face does not map (glyph
// index 0) yields no glyph instead of the face's missing-glyph shape.
#ifndef WZ_AGG2D_FONT_ENGINE_H
#define WZ_AGG2D_FONT_ENGINE_H

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "agg_font_cache_manager.h"
#include "agg_font_freetype.h"

// Read-only mappings of the font files whose faces the engine has opened.
// FreeType reads faces opened from memory for as long as they are open, so
// the mappings live until the engine itself is gone.
class Agg2DFontFiles
{
protected:
    Agg2DFontFiles() = default;
    ~Agg2DFontFiles();
    Agg2DFontFiles(const Agg2DFontFiles&) = delete;
    Agg2DFontFiles& operator=(const Agg2DFontFiles&) = delete;

    // The bytes of the file, mapped on first use; false when the file cannot
    // be read or is empty.
    bool fileBytes(const char* path, const char** data, size_t* size);

private:
    struct Mapping
    {
        void* data;
        size_t size;
    };
    std::map<std::string, Mapping> m_files;
};

class Agg2DFontEngine : private Agg2DFontFiles, public agg::font_engine_freetype_int32
{
public:
    Agg2DFontEngine();

    // Faces the engine keeps open at most.
    static const unsigned kMaxFaces = 32;

    // Makes face faceIndex of the file current; false when the file cannot be
    // read, is not a font, or has no such face.
    bool loadFace(const char* path, int faceIndex, agg::glyph_rendering glyphRendering);

    // True when loading the face would need a further open face while the
    // engine already holds kMaxFaces.  AGG's engine makes room by moving its
    // face list over itself with an overlapping memcpy, which is undefined,
    // so the owner replaces a full engine instead of letting it make room.
    bool isFullFor(const char* path, int faceIndex) const;

    // Hides the engine's form so that the glyph cache manager, which calls it
    // through its template parameter, never caches an unmapped character.
    bool prepare_glyph(unsigned glyphCode);

private:
    static std::string faceKey(const char* path, int faceIndex);

    std::set<std::string> m_openKeys;
};

#endif
