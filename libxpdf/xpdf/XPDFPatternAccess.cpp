#include "XPDFPatternAccess.h"

#include <GfxState.h>

int XPDFPatternType(const GfxPattern* pattern)
{
    return pattern ? pattern->getType() : 0;
}

GfxColorSpace* XPDFPatternUnderSpace(GfxColorSpace* space)
{
    if (!space || space->getMode() != csPattern) return nullptr;
    return static_cast<GfxPatternColorSpace*>(space)->getUnder();
}

GfxShading* XPDFPatternShading(GfxPattern* pattern)
{
    if (!pattern || pattern->getType() != 2) return nullptr;
    return static_cast<GfxShadingPattern*>(pattern)->getShading();
}

const double* XPDFPatternMatrix(GfxPattern* pattern)
{
    if (!pattern) return nullptr;
    if (pattern->getType() == 1) return static_cast<GfxTilingPattern*>(pattern)->getMatrix();
    if (pattern->getType() == 2) return static_cast<GfxShadingPattern*>(pattern)->getMatrix();
    return nullptr;
}
