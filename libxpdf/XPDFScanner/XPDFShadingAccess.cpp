#include "XPDFShadingAccess.h"

namespace {

void readEnds(GfxUnivariateShading *shading, XPDFShadingEnds *out)
{
    shading->getColor(shading->getDomain0(), &out->start);
    shading->getColor(shading->getDomain1(), &out->end);
    out->space = shading->getColorSpace();
}

} // namespace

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
