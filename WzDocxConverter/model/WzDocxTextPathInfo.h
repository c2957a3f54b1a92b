// The info record of a text path run: the text box record's fill, outline
// and rotation, the flips, the working values of page parsing while it
// collects the glyphs, and the run properties current when the path was
// begun.
#ifndef WZ_DOCX_TEXT_PATH_INFO_H
#define WZ_DOCX_TEXT_PATH_INFO_H

#include "WzDocxBoxOutline.h"
#include "WzDocxPropertyRecords.h"
#include "WzDocxRunPictInfo.h"

class WzDocxTextPathInfo : public WzDocxRunPictInfo, public WzDocxBoxOutline {
public:
    WzDocxTextPathInfo();
    ~WzDocxTextPathInfo() override;

    // A new record with the same values (colours and pattern copied).
    WzDocxTextPathInfo* copy() override;
    WzDocxTextPathInfo* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // {displayX, displayY, displayWidth, displayHeight}.
    WzRect textBoxRect();

    // Working values of page parsing while it collects the glyphs.
    WzPoint glyphCorners[4];
    bool flipH;
    bool flipV;
    WzPoint lastGlyphOrigin;
    bool glyphFlagA;
    bool glyphFlagB;
    // Run properties current when the text path was begun.
    WzDocx_RPr rProperty;
    // How far below the box's top the glyphs' base line runs and how wide an
    // em of the glyphs is along it, in points; 0 when not known.
    float baselineDepth;
    float emWidth;
};

#endif
