/*
 * Casts a core shading to its axial or radial class only after checking the type number the core
 * records (2 or 3). It then copies out that shading's geometry, its end colours and its colour
 * space, or samples its colours evenly along its domain.
 */
#include "XPDFShadingAccess.h"

namespace {

// Evaluates the colour function at domain0 for the start and at domain1 for the end, in the
// shading's own colour space.
void readEnds(GfxUnivariateShading *shading, XPDFShadingEnds *out)
{
    shading->getColor(shading->getDomain0(), &out->start);
    shading->getColor(shading->getDomain1(), &out->end);
    out->space = shading->getColorSpace();
}

} // namespace

bool XPDFSampleShading(GfxShading *shading, int count, std::vector<GfxColor> *colours)
{
    colours->clear();
    // Only types 2 and 3 are cast below, and a count under 2 would divide by zero at count - 1.
    if (!shading || (shading->getType() != 2 && shading->getType() != 3) || count < 2) {
        return false;
    }
    auto *univariate = static_cast<GfxUnivariateShading *>(shading);
    const double t0 = univariate->getDomain0(), t1 = univariate->getDomain1();
    colours->resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GfxColor colour = {};
        // With domain 0..1 and count 5, t takes 0, 0.25, 0.5, 0.75 and 1, so both ends are sampled
        // exactly.
        univariate->getColor(t0 + (t1 - t0) * i / (count - 1), &colour);
        (*colours)[static_cast<size_t>(i)] = colour;
    }
    return true;
}

GfxAxialShading *XPDFAxialShading(GfxShading *shading)
{
    return shading && shading->getType() == 2 ? static_cast<GfxAxialShading *>(shading) : nullptr;
}

bool XPDFReadAxialShading(GfxAxialShading *shading, XPDFAxialShadingValues *out)
{
    if (!shading) {
        return false;
    }
    shading->getCoords(&out->x0, &out->y0, &out->x1, &out->y1);
    readEnds(shading, out);
    return true;
}

GfxRadialShading *XPDFRadialShading(GfxShading *shading)
{
    return shading && shading->getType() == 3 ? static_cast<GfxRadialShading *>(shading) : nullptr;
}

bool XPDFReadRadialShading(GfxRadialShading *shading, XPDFRadialShadingValues *out)
{
    if (!shading) {
        return false;
    }
    shading->getCoords(&out->x0, &out->y0, &out->r0, &out->x1, &out->y1, &out->r1);
    readEnds(shading, out);
    out->extendStart = shading->getExtend0();
    out->extendEnd = shading->getExtend1();
    return true;
}
