/*
 * Makes and copies the text box record; a copy takes the frame and the outline through each base's
 * copy helper, then adds the one value of its own.
 */
#include "WzDocxTextBoxInfo.h"

WzDocxTextBoxInfo::WzDocxTextBoxInfo() {}

WzDocxTextBoxInfo::~WzDocxTextBoxInfo() {}

WzDocxTextBoxInfo* WzDocxTextBoxInfo::copy()
{
    WzDocxTextBoxInfo* info = new WzDocxTextBoxInfo();
    copyFrameTo(info);
    copyOutlineTo(info);
    info->writtenRoomRight = writtenRoomRight;
    return info;
}

// Returns this type rather than the base's, so a caller keeps a text box record without a cast.
WzDocxTextBoxInfo* WzDocxTextBoxInfo::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxTextBoxInfo::idClassName() { return "P17WzDocxTextBoxInfo"; }

const char* WzDocxTextBoxInfo::className() { return "WzDocxTextBoxInfo"; }

WzRect WzDocxTextBoxInfo::textBoxRect() { return displayRectangle(); }
