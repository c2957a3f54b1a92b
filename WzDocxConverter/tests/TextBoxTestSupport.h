// A text box placed on the page, for the tests that lay boxes out or
// write them.
#ifndef WZ_TEXT_BOX_TEST_SUPPORT_H
#define WZ_TEXT_BOX_TEST_SUPPORT_H

#include "WzDocxRunTextBox.h"

// A new text box (owned by the caller) at `frame` on the page, turned by
// `rotation` degrees, holding nothing yet.
inline WzDocxRunTextBox* newPlacedTextBox(float rotation, WzRect frame)
{
    WzDocxRunTextBox* box = new WzDocxRunTextBox();
    box->pictInfo->rotation = rotation;
    box->pictInfo->displayX = frame.origin.x;
    box->pictInfo->displayY = frame.origin.y;
    box->pictInfo->displayWidth = frame.size.width;
    box->pictInfo->displayHeight = frame.size.height;
    return box;
}

#endif
