// Agg2DFontMeasure: advance widths of text in one face of a font file, as
// AGG's FreeType engine gives them (glyphs loaded hinted or not, kerning
// between them), for canvases that only measure.
//
// FreeType reads the files through streams of our own (pread of 4 KB blocks,
// the last few kept) instead of a mapping of the whole file: it copies the
// few tables it keeps (character map, glyph locations) and reads a glyph's
// bytes and metrics when the glyph is loaded.  A mapping leaves the kernel's
// 64 KB window around every page touched resident, and the glyphs of a large
// collection file lie far apart: measuring 100 CJK characters in the 16 MB
// wqy-zenhei.ttc kept 3.6 MB of it resident.
#ifndef WZ_AGG2D_FONT_MEASURE_H
#define WZ_AGG2D_FONT_MEASURE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

class Agg2DFontMeasure
{
public:
    Agg2DFontMeasure();
    ~Agg2DFontMeasure();
    Agg2DFontMeasure(const Agg2DFontMeasure&) = delete;
    Agg2DFontMeasure& operator=(const Agg2DFontMeasure&) = delete;

    // Faces kept open at most; past it every face is closed and opened again
    // when asked for.
    static const size_t kMaxFaces = 32;
    // Glyph advances and font settings remembered at most before the memory
    // starts afresh.
    static const size_t kMaxGlyphs = size_t(1) << 16;
    static const size_t kMaxSettings = 4096;

    // Makes face faceIndex of the file current at `height` (AGG's 26.6 height:
    // the size in dots at `resolution` dots per inch), glyphs loaded hinted or
    // not; false when the file cannot be read, is not a font, has no such
    // face or the height is out of range.
    bool setFace(const char* path, int faceIndex, double height, unsigned resolution,
                 bool hinting);

    // The width in dots (26.6 units over 64) of the characters (UTF-16 units
    // taken one by one, as AGG's engine takes them), kerned; 0 when a
    // character has no glyph or cannot be loaded, or no face is current.
    double width(const uint16_t* units, size_t count);
    // The same for single-byte codes, ending at a zero byte.
    double byteWidth(const char* text);

private:
    struct Face;
    struct Glyph
    {
        bool ok;
        unsigned index;
        double advance;
    };

    void sizeFace();
    bool glyph(unsigned code, Glyph* out);
    template <typename Code>
    double measure(Code code, size_t count);

    FT_Library m_library;
    std::map<std::string, std::unique_ptr<Face>> m_faces;
    Face* m_face;
    FT_F26Dot6 m_height;
    unsigned m_resolution;
    bool m_hinting;
    // Font settings (face, height, resolution, hinting) by key, numbered for
    // the glyph memory.
    std::map<std::string, uint32_t> m_settings;
    uint32_t m_setting;
    std::unordered_map<uint64_t, Glyph> m_glyphs;
};

#endif
