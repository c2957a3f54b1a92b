#include "WzDocxTextPathInfo.h"

#include "WzDocxUtilities.h"

WzDocxTextPathInfo::WzDocxTextPathInfo()
    : glyphCorners{}, flipH(false), flipV(false), lastGlyphOrigin(WzPointZero), glyphFlagA(false),
      glyphFlagB(false), rProperty(WzDocxUtilities::defaultRProperty())
{
}

WzDocxTextPathInfo::~WzDocxTextPathInfo() {}

WzDocxTextPathInfo* WzDocxTextPathInfo::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxTextPathInfo::idClassName() { return "P18WzDocxTextPathInfo"; }

const char* WzDocxTextPathInfo::className() { return "WzDocxTextPathInfo"; }

WzRect WzDocxTextPathInfo::textBoxRect() { return displayRectangle(); }
