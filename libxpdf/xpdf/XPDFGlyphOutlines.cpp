/*
 * Turns a glyph code of an embedded font into an outline measured in ems. outline asks faceFor for
 * the font's Face, which reads the embedded program once, opens it in a FreeType library created
 * on first need, and records how codes find glyphs. glyphIndex turns the code into a glyph index
 * by that lookup. FreeType then walks the unscaled glyph through four callbacks that feed a
 * Gatherer, which scales each point and raises quadratic pieces to cubic ones. A font that fails
 * keeps its cache entry with a null face, so it is not read again.
 */
#include "XPDFGlyphOutlines.h"

#include "XPDFFont.h"

#include <GfxFont.h>
#include <fofi/FoFiTrueType.h>
#include <goo/gmem.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <optional>

struct XPDFGlyphOutlines::Face {
    enum class Lookup { ByCodeMap, ByName, ByCID };

    // Holding the font keeps it alive, so its raw pointer, used as the key in faces_, cannot be
    // reused by another font while this entry exists.
    std::shared_ptr<GfxFont> font;  // held while its key is in use
    // FreeType reads the opened face from this buffer without copying it. The destructor body
    // closes face before the members are destroyed, so the buffer outlives it.
    std::vector<unsigned char> program;
    FT_Face face = nullptr;
    Lookup lookup = Lookup::ByCID;
    std::vector<int> codeToGID;  // ByCodeMap: by code; ByCID: by CID when the font maps CIDs

    ~Face()
    {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// Gathers FreeType's outline as steps scaled to one em, quadratic pieces
// raised to cubic ones.
struct Gatherer {
    std::vector<XPDFGlyphOutlineStep>* steps;
    double scale;
    // The current point, which conicTo needs as the start of the curve it raises to cubic.
    double lastX = 0, lastY = 0;
    // True after a Move, so close emits a Close only for a contour that was started.
    bool open = false;

    // Scales `count` points and takes the last one as the new current point.
    void add(XPDFGlyphOutlineStep::Kind kind, const FT_Vector* const* points, int count)
    {
        XPDFGlyphOutlineStep step;
        step.kind = kind;
        for (int i = 0; i < count; ++i) {
            step.x[i] = points[i]->x * scale;
            step.y[i] = points[i]->y * scale;
        }
        lastX = step.x[count - 1];
        lastY = step.y[count - 1];
        steps->push_back(step);
    }
    void close()
    {
        if (open) steps->push_back(XPDFGlyphOutlineStep{XPDFGlyphOutlineStep::Close, {}, {}});
        open = false;
    }
};

int moveTo(const FT_Vector* to, void* user)
{
    Gatherer* g = static_cast<Gatherer*>(user);
    // FreeType sends no close callback, so each contour is closed when the next starts, and the
    // last one at the end of outline.
    g->close();
    const FT_Vector* points[] = {to};
    g->add(XPDFGlyphOutlineStep::Move, points, 1);
    g->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    const FT_Vector* points[] = {to};
    static_cast<Gatherer*>(user)->add(XPDFGlyphOutlineStep::Line, points, 1);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    Gatherer* g = static_cast<Gatherer*>(user);
    const double cx = control->x * g->scale, cy = control->y * g->scale;
    const double x = to->x * g->scale, y = to->y * g->scale;
    XPDFGlyphOutlineStep step;
    step.kind = XPDFGlyphOutlineStep::Curve;
    // Each cubic control point lies two thirds of the way from an end toward the quadratic
    // control. For example, from (0,0) with control (3,3) to (6,0), the controls are (2,2) and
    // (4,2).
    step.x[0] = g->lastX + 2.0 / 3.0 * (cx - g->lastX);
    step.y[0] = g->lastY + 2.0 / 3.0 * (cy - g->lastY);
    step.x[1] = x + 2.0 / 3.0 * (cx - x);
    step.y[1] = y + 2.0 / 3.0 * (cy - y);
    step.x[2] = x;
    step.y[2] = y;
    g->lastX = x;
    g->lastY = y;
    g->steps->push_back(step);
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    const FT_Vector* points[] = {control1, control2, to};
    static_cast<Gatherer*>(user)->add(XPDFGlyphOutlineStep::Curve, points, 3);
    return 0;
}

}  // namespace

XPDFGlyphOutlines::XPDFGlyphOutlines(XRef* xref) : xref_(xref) {}

XPDFGlyphOutlines::~XPDFGlyphOutlines()
{
    faces_.clear();  // before the library their faces belong to
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

XPDFGlyphOutlines::Face* XPDFGlyphOutlines::faceFor(const std::shared_ptr<GfxFont>& font)
{
    const auto found = faces_.find(font.get());
    // An entry with a null face is an earlier failure, answered without trying again.
    if (found != faces_.end()) return found->second->face ? found->second.get() : nullptr;
    // Failed fonts count toward the bound too. Past it, a new font gets null and no entry.
    if (faces_.size() >= kMaxFonts) return nullptr;
    auto entry = std::make_unique<Face>();
    entry->font = font;
    Face* face = entry.get();
    // The entry is stored before any check, so every early return below leaves it with a null
    // face.
    faces_.emplace(font.get(), std::move(entry));

    Face::Lookup lookup;
    switch (font->getType()) {
    case fontType1:
    case fontType1C:
    case fontType1COT:
        lookup = Face::Lookup::ByName;
        break;
    case fontTrueType:
    case fontTrueTypeOT:
        lookup = Face::Lookup::ByCodeMap;
        break;
    case fontCIDType0C:
    case fontCIDType0COT:
    case fontCIDType2:
    case fontCIDType2OT:
        lookup = Face::Lookup::ByCID;
        break;
    default:  // Type 3 draws by its procedures; CID Type 1 is not read
        return nullptr;
    }
    Ref program;
    if (!xref_ || !font->getEmbeddedFontID(&program)) return nullptr;
    std::optional<std::vector<unsigned char>> data = XPDFFont::readEmbeddedProgram(xref_, program);
    // The bound keeps the size within the FT_Long and int casts made below.
    if (!data || data->empty() || data->size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    face->program = std::move(*data);
    // libraryFailed_ stops later fonts from retrying a FreeType start that has already failed.
    if (!library_ && !libraryFailed_) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0)
            library_ = library;
        else
            libraryFailed_ = true;
    }
    if (!library_) return nullptr;
    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(library_), face->program.data(),
                           static_cast<FT_Long>(face->program.size()), 0, &opened) != 0)
        return nullptr;
    // Bitmap-only fonts are rejected, as are fonts with no glyphs and fonts with a zero em size,
    // since the scale below divides by units_per_EM.
    if (!FT_IS_SCALABLE(opened) || opened->units_per_EM == 0 || opened->num_glyphs <= 0) {
        FT_Done_Face(opened);
        return nullptr;
    }
    face->lookup = lookup;
    if (lookup == Face::Lookup::ByCodeMap) {
        std::unique_ptr<FoFiTrueType> parsed =
            FoFiTrueType::make(face->program.data(), static_cast<int>(face->program.size()));
        if (!parsed) {
            FT_Done_Face(opened);
            return nullptr;
        }
        int* map = static_cast<Gfx8BitFont*>(font.get())->getCodeToGIDMap(parsed.get());
        // The map is copied as 256 entries, one per 8-bit code, and the returned buffer is
        // released with gfree.
        if (map) face->codeToGID.assign(map, map + 256);
        gfree(map);
    } else if (lookup == Face::Lookup::ByCID) {
        const GfxCIDFont* cid = static_cast<const GfxCIDFont*>(font.get());
        if (cid->getCIDToGID() && cid->getCIDToGIDLen() > 0)
            face->codeToGID.assign(cid->getCIDToGID(), cid->getCIDToGID() + cid->getCIDToGIDLen());
    }
    // The face is set only after every check has passed, and each failure above closes `opened`
    // itself.
    face->face = opened;
    return face;
}

unsigned XPDFGlyphOutlines::glyphIndex(const Face& face, CharCode code)
{
    switch (face.lookup) {
    case Face::Lookup::ByCodeMap:
        // A code past the map, or one mapped to zero or a negative index, gives 0.
        return code < face.codeToGID.size() && face.codeToGID[code] > 0 ? static_cast<unsigned>(face.codeToGID[code])
                                                                        : 0;
    case Face::Lookup::ByName: {
        // Only 8-bit codes have an entry in the font's encoding.
        if (code > 255) return 0;
        const char* name = static_cast<Gfx8BitFont*>(face.font.get())->getEncoding()[code];
        if (!name || !FT_HAS_GLYPH_NAMES(face.face)) return 0;
        return FT_Get_Name_Index(face.face, name);
    }
    case Face::Lookup::ByCID:
        // FreeType takes a CID for the glyph index of a CID-keyed CFF
        // program; TrueType and other CFF programs are indexed by glyph,
        // which the CID is unless the font maps it.
        if (face.codeToGID.empty()) return code;
        return code < face.codeToGID.size() && face.codeToGID[code] > 0 ? static_cast<unsigned>(face.codeToGID[code])
                                                                        : 0;
    }
    return 0;
}

bool XPDFGlyphOutlines::outline(const std::shared_ptr<GfxFont>& font, CharCode code,
                                std::vector<XPDFGlyphOutlineStep>* steps)
{
    if (!steps) return false;
    steps->clear();
    if (!font) return false;
    Face* face = faceFor(font);
    if (!face) return false;
    const unsigned glyph = glyphIndex(*face, code);
    // A CID may lie beyond the glyph count of a CID-keyed subset.
    if (glyph == 0 || (glyph >= static_cast<unsigned>(face->face->num_glyphs) && face->lookup != Face::Lookup::ByCID))
        return false;
    // The glyph loads in font units, without hinting, so its shape does not depend on any size.
    // The Gatherer does the scaling.
    if (FT_Load_Glyph(face->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    const FT_GlyphSlot slot = face->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0 ||
        slot->outline.n_points > kMaxPoints)
        return false;
    // For example, with units_per_EM 1000, a point at x 500 becomes 0.5.
    Gatherer gatherer{steps, 1.0 / face->face->units_per_EM};
    FT_Outline_Funcs funcs = {};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &gatherer) != 0) {
        steps->clear();
        return false;
    }
    gatherer.close();
    // A step with an infinite or NaN coordinate makes the whole glyph fail, so no partial outline
    // is returned.
    for (const XPDFGlyphOutlineStep& step : *steps) {
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(step.x[i]) || !std::isfinite(step.y[i])) {
                steps->clear();
                return false;
            }
        }
    }
    return !steps->empty();
}
