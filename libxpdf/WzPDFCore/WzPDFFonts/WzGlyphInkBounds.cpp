/*
 * Measures a UTF-8 text's ink box and total advance in ems from an installed font file with
 * FreeType, keeping one face open between calls. measure holds a process-wide lock for the whole
 * call and gets the face through OpenFace::get. get reuses the open face when the file and index
 * match; otherwise it closes that face and opens the new one. Each glyph is loaded unscaled, in
 * font units, and its box and advance are divided by units_per_EM.
 */
#include "WzGlyphInkBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include "WzUTF8.h"

namespace {

// The face last opened stays open: the texts measured one after another are
// a page's turned characters, nearly always of one font.
struct OpenFace {
    std::mutex lock;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string file;
    int index = -1;

    // The face, opened if it is not the one open; null when it cannot be.
    FT_Face get(const char* path, int faceIndex)
    {
        if (face != nullptr && index == faceIndex && file == path)
            return face;
        if (face != nullptr) {
            FT_Done_Face(face);
            face = nullptr;
        }
        // Cleared before opening, so a failed open leaves nothing that a later call could mistake
        // for the open face; that later call simply tries again.
        file.clear();
        index = -1;
        if (library == nullptr && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return nullptr;
        }
        FT_Face opened = nullptr;
        if (FT_New_Face(library, path, faceIndex, &opened) != 0)
            return nullptr;
        // Faces without outlines are refused, and a zero units_per_EM would make every division in
        // measure by zero.
        if (!FT_IS_SCALABLE(opened) || opened->units_per_EM == 0) {
            FT_Done_Face(opened);
            return nullptr;
        }
        face = opened;
        file = path;
        index = faceIndex;
        return face;
    }
};

OpenFace& openFace()
{
    static OpenFace* shared = new OpenFace();  // lives until the process ends
    return *shared;
}

}  // namespace

bool WzGlyphInkBounds::measure(const char* file, int faceIndex, const char* text, size_t length, WzGlyphInk* out)
{
    // A negative face index is refused before FreeType sees it.
    if (file == nullptr || file[0] == 0 || text == nullptr || length == 0 || out == nullptr || faceIndex < 0)
        return false;
    OpenFace& shared = openFace();
    std::lock_guard<std::mutex> guard(shared.lock);
    FT_Face face = shared.get(file, faceIndex);
    if (face == nullptr)
        return false;
    const double em = face->units_per_EM;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    double pen = 0;
    bool inked = false;
    WzGlyphInk ink;
    for (size_t at = 0; at < length;) {
        // Checked before decoding, so 4096 characters pass and the 4097th makes the call fail.
        if (ink.characters == kMaxCharacters)
            return false;
        uint32_t code = 0;
        const int used = WzUTF8::decode(bytes + at, length - at, &code);
        if (used <= 0)
            return false;
        at += static_cast<size_t>(used);
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (glyph == 0 ||
            FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return false;
        ++ink.characters;
        const FT_GlyphSlot slot = face->glyph;
        // Blanks have no outline points; they add only their advance and never start or widen the
        // box.
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
            FT_BBox box;
            if (FT_Outline_Get_BBox(&slot->outline, &box) == 0 && box.xMax > box.xMin && box.yMax > box.yMin) {
                // With units_per_EM 1000, a pen at 0.6 em and a glyph box from x 50 to 450 give
                // left 0.65 and right 1.05.
                const float left = static_cast<float>(pen + box.xMin / em);
                const float right = static_cast<float>(pen + box.xMax / em);
                const float bottom = static_cast<float>(box.yMin / em);
                const float top = static_cast<float>(box.yMax / em);
                ink.left = inked ? std::min(ink.left, left) : left;
                ink.right = inked ? std::max(ink.right, right) : right;
                ink.bottom = inked ? std::min(ink.bottom, bottom) : bottom;
                ink.top = inked ? std::max(ink.top, top) : top;
                inked = true;
            }
        }
        pen += slot->metrics.horiAdvance / em;
    }
    ink.advance = static_cast<float>(pen);
    // On false, out is left untouched even though the advance was worked out.
    if (!inked || !std::isfinite(pen))
        return false;
    *out = ink;
    return true;
}
