/*
 * Reads the core's pattern and shading objects through their base pointers, downcasting only after
 * testing the type number the core records: 1 for tiling and 2 for shading patterns, 2 or 3 for
 * axial and radial shadings. Each reader gives a neutral answer (0, -1, null or false) for a null
 * pointer or another kind, so callers must test for it before using the result.
 */
#include "XPDFPatternAccess.h"

#include <algorithm>

#include <GfxState.h>

int XPDFPatternType(const GfxPattern* pattern)
{
    return pattern ? pattern->getType() : 0;
}

int XPDFPatternRefNum(const GfxPattern* pattern)
{
    return pattern ? pattern->getPatternRefNum() : -1;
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

bool XPDFShadingMiddleColour(GfxShading* shading, GfxColor* colour)
{
    if (!shading || (shading->getType() != 2 && shading->getType() != 3) || !colour) return false;
    auto* univariate = static_cast<GfxUnivariateShading*>(shading);
    *colour = {};
    // Samples the midpoint of the domain: a domain of 0 to 1 gives t = 0.5.
    univariate->getColor((univariate->getDomain0() + univariate->getDomain1()) / 2, colour);
    return true;
}

const double* XPDFPatternMatrix(GfxPattern* pattern)
{
    if (!pattern) return nullptr;
    if (pattern->getType() == 1) return static_cast<GfxTilingPattern*>(pattern)->getMatrix();
    if (pattern->getType() == 2) return static_cast<GfxShadingPattern*>(pattern)->getMatrix();
    return nullptr;
}

bool XPDFReadTilingPattern(GfxPattern* pattern, XPDFTilingPatternValues* values)
{
    if (!pattern || pattern->getType() != 1 || !values) return false;
    auto* tiling = static_cast<GfxTilingPattern*>(pattern);
    values->content = tiling->getContentStream();
    values->resources = tiling->getResDict();
    std::copy(tiling->getBBox(), tiling->getBBox() + 4, values->bbox);
    values->xStep = tiling->getXStep();
    values->yStep = tiling->getYStep();
    values->paintType = tiling->getPaintType();
    return true;
}
