// The info record of a drawing run: where the drawing lies on the page and
// how opaque it is.  The records of the drawing kinds (image, path, text box,
// text path) derive from it.
#ifndef WZ_DOCX_RUN_PICT_INFO_H
#define WZ_DOCX_RUN_PICT_INFO_H

#include "WzGeometry.h"
#include "WzObject.h"
#include "WzTransform.h"

class WzDocxRunPictInfo : public WzObject {
public:
    WzDocxRunPictInfo();
    ~WzDocxRunPictInfo() override;

    WzDocxRunPictInfo* copy() override;
    WzDocxRunPictInfo* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // {displayX, displayY, displayWidth, displayHeight}.
    WzRect displayRectangle();
    // Copies the fields of this class into `other`.
    void copyFrameTo(WzDocxRunPictInfo* other);

    // Maps the unit square to the drawing's place on the page (images).
    WzTransform transform;
    float displayWidth;   // points
    float displayHeight;  // points
    float displayX;       // left edge, page display space
    float displayY;       // top edge, page display space (y downwards)
    float opacity;        // 0 to 1
    // Drawn with a blend mode that multiplies or darkens what lies under
    // it (a highlighter's mark): what it is drawn over stays readable, so
    // it lies behind the text.
    bool darkensBelow;
};

#endif
