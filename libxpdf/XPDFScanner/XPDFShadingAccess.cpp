#include "XPDFShadingAccess.h"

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
    shading->getColor(shading->getDomain0(), &out->start);
    shading->getColor(shading->getDomain1(), &out->end);
    out->space = shading->getColorSpace();
    return true;
}
