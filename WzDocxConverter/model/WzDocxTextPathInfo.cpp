/*
 * Makes and copies the text path record. A copy takes the frame and the outline through the base
 * helpers, then copies each working value of glyph collection, the flips and the run properties
 * one by one.
 */
#include "WzDocxTextPathInfo.h"

#include "WzDocxUtilities.h"

// The working values start at zero and false, and the run properties start as the default record
// until the path's own are set.
WzDocxTextPathInfo::WzDocxTextPathInfo()
    : glyphCorners{}, flipH(false), flipV(false), lastGlyphOrigin(WzPointZero), glyphFlagA(false),
      glyphFlagB(false), rProperty(WzDocxUtilities::defaultRProperty()),
      baselineDepth(0), emWidth(0)
{
}

WzDocxTextPathInfo::~WzDocxTextPathInfo() {}

WzDocxTextPathInfo* WzDocxTextPathInfo::copy()
{
    WzDocxTextPathInfo* info = new WzDocxTextPathInfo();
    copyFrameTo(info);
    copyOutlineTo(info);
    for (int i = 0; i < 4; i++)
        info->glyphCorners[i] = glyphCorners[i];
    info->flipH = flipH;
    info->flipV = flipV;
    info->lastGlyphOrigin = lastGlyphOrigin;
    info->glyphFlagA = glyphFlagA;
    info->glyphFlagB = glyphFlagB;
    info->rProperty = rProperty;
    info->baselineDepth = baselineDepth;
    info->emWidth = emWidth;
    return info;
}

WzDocxTextPathInfo* WzDocxTextPathInfo::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxTextPathInfo::idClassName() { return "P18WzDocxTextPathInfo"; }

const char* WzDocxTextPathInfo::className() { return "WzDocxTextPathInfo"; }

WzRect WzDocxTextPathInfo::textBoxRect() { return displayRectangle(); }
