/*
 * Creates, copies and reference-counts the base info record of a drawing run: its page frame,
 * transform, opacity and darkening flag. copy() makes a fresh base record and fills it through
 * copyFrameTo(), which records derived from this one can also call to pass on the base fields.
 */
#include "WzDocxRunPictInfo.h"

WzDocxRunPictInfo::WzDocxRunPictInfo()
    : transform(WzTransformIdentity), displayWidth(0), displayHeight(0), displayX(0), displayY(0), opacity(1.0f),
      darkensBelow(false)
{
}

WzDocxRunPictInfo::~WzDocxRunPictInfo() {}

WzDocxRunPictInfo* WzDocxRunPictInfo::copy()
{
    WzDocxRunPictInfo* info = new WzDocxRunPictInfo();
    copyFrameTo(info);
    return info;
}

void WzDocxRunPictInfo::copyFrameTo(WzDocxRunPictInfo* other)
{
    other->transform = transform;
    other->displayWidth = displayWidth;
    other->displayHeight = displayHeight;
    other->displayX = displayX;
    other->displayY = displayY;
    other->opacity = opacity;
    other->darkensBelow = darkensBelow;
}

WzDocxRunPictInfo* WzDocxRunPictInfo::retain()
{
    // Returns the record typed as itself, so callers keep a WzDocxRunPictInfo* without a cast.
    WzObject::retain();
    return this;
}

const char* WzDocxRunPictInfo::idClassName() { return "P17WzDocxRunPictInfo"; }

const char* WzDocxRunPictInfo::className() { return "WzDocxRunPictInfo"; }

WzRect WzDocxRunPictInfo::displayRectangle() { return {{displayX, displayY}, {displayWidth, displayHeight}}; }
