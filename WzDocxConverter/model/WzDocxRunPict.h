// A drawing run: an image, a vector shape, a text box, a text path or a
// floating table.  It adds to the run the paragraph the drawing is anchored
// to in the text flow, its offset from that paragraph and its stacking order,
// and hands out its info record.
#ifndef WZ_DOCX_RUN_PICT_H
#define WZ_DOCX_RUN_PICT_H

#include "WzDocxRun.h"

class WzDocxPictAnchor;
class WzDocxRunPictInfo;
class WzXMLFileWriter;

class WzDocxRunPict : public WzDocxRun {
public:
    // No anchor, offset (0, 0), z-index 1.
    WzDocxRunPict();
    // Forgets the anchor paragraph (never retained).
    ~WzDocxRunPict() override;

    // A new drawing run owned by the caller with this run's properties,
    // anchor, offset and z-index.
    WzDocxRunPict* copy() override;
    WzDocxRunPict* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // The info record; none in the base.
    virtual WzDocxRunPictInfo* getPictInfo();

    // The top of the anchor paragraph's box from which an anchored drawing
    // is placed: the top of its content less its spacing before and the
    // room its first line leaves above the text, in double precision.  False
    // (and nothing written) without an anchor.
    bool anchorTop(double* top);
    // Opens the run with its properties and the "pict" inside it; the caller
    // writes the drawing and closes both.
    void writeStartRunPict(WzXMLFileWriter* writer);
    // Opens the run with its properties (shown even where they hide text);
    // the caller writes the drawings and closes it.
    void writeStartRun(WzXMLFileWriter* writer);

    WzDocxPictAnchor* anchorParagraph;  // not retained; none: placed on the page
    WzPoint anchorOffset;               // points from the anchor paragraph's frame
    int pictZIndex;                     // written as the VML z-index
};

#endif
