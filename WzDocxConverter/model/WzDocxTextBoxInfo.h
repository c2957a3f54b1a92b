// The info record of a text box run (and of a floating table): frame,
// rotation, fill, outline and wrap distances.
#ifndef WZ_DOCX_TEXT_BOX_INFO_H
#define WZ_DOCX_TEXT_BOX_INFO_H

#include "WzDocxBoxOutline.h"
#include "WzDocxRunPictInfo.h"

class WzDocxTextBoxInfo : public WzDocxRunPictInfo, public WzDocxBoxOutline {
public:
    WzDocxTextBoxInfo();
    ~WzDocxTextBoxInfo() override;

    // A new record with the same values (colours and pattern copied).
    WzDocxTextBoxInfo* copy() override;
    WzDocxTextBoxInfo* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // {displayX, displayY, displayWidth, displayHeight}.
    WzRect textBoxRect();

    // Points an upright box is written wider than its frame, on its right
    // (room for text a reader draws wider than the page).  The frame, which
    // the page's layout and the text output weigh, stays as it is.
    float writtenRoomRight = 0;
};

#endif
