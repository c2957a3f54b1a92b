// A blank gap of a text line: the area between two runs where the text
// breaks, before the first run (from the page's left edge) or after the last
// run (reaching far past any page).  Column detection intersects the gaps of
// many lines to find the white channels between columns.
#ifndef WZ_DOCX_RUN_TEXT_LINE_SPACE_H
#define WZ_DOCX_RUN_TEXT_LINE_SPACE_H

#include "WzGeometry.h"
#include "WzObject.h"

class WzDocxRunText;

class WzDocxRunTextLineSpace : public WzObject {
public:
    // The zero rectangle and no runs.
    WzDocxRunTextLineSpace();
    ~WzDocxRunTextLineSpace() override;

    WzDocxRunTextLineSpace* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // A new space (owned by the caller) between `left` and `right`, holding
    // a reference to each; either may be null (the space before the first
    // or after the last run), not both (null then).
    static WzDocxRunTextLineSpace* NewRunTextLineSpaceWithLeftRunText(WzDocxRunText* left,
                                                                      WzDocxRunText* right);

    // Width of the space after the last run of a line.
    static constexpr float kOpenEndWidth = 99999.9f;

    WzRect spaceRect;
    WzDocxRunText* leftRunText;   // null before the first run
    WzDocxRunText* rightRunText;  // null after the last run
};

#endif
