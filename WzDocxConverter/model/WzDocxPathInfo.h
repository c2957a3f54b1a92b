// The info record of a path run: stroke and fill with their colours,
// opacities and dash, and the display rectangle.
#ifndef WZ_DOCX_PATH_INFO_H
#define WZ_DOCX_PATH_INFO_H

#include <cstdint>

#include "WzColor.h"
#include "WzDocxPictInfoTexts.h"
#include "WzDocxPropertyRecords.h"
#include "WzDocxRunPictInfo.h"

class WzArray;

class WzDocxPathInfo : public WzDocxRunPictInfo {
public:
    WzDocxPathInfo();
    ~WzDocxPathInfo() override;
    // The colour pointers may point into the record itself.
    WzDocxPathInfo(const WzDocxPathInfo&) = delete;
    WzDocxPathInfo& operator=(const WzDocxPathInfo&) = delete;

    WzDocxPathInfo* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Store a copy of `color` (opaque black for none) and recompute the
    // integer colour, whose alpha is int(255 × the matching alpha).  The
    // copy lives in the record itself (every path run sets both colours);
    // `color` may be either of the record's own.
    void setFillcolor(WzColor* color);
    void setStrokecolor(WzColor* color);
    // Store the alpha and set the integer colour's alpha to int(255 × a).
    void setFillAlpha(float a);
    void setStrokeAlpha(float a);
    // A new pattern of `count` lengths (none when count is 0 or below); the
    // phase cut toward zero.
    void setStrokeDash(const double* lengths, int count, double phase);

    // VML colour texts: the colour when filled (stroked) and present, else
    // opaque white; "#RRGGBB" with `withHash`, else "RRGGBB".  The text lives
    // in the colour's buffer until the next colour text.
    const char* fillcolorString(bool withHash);
    const char* strokecolorString(bool withHash);
    // Texts in buffers of each operation, overwritten by its next call.
    const char* strokeDashPhaseString();
    // Null when there is no pattern.
    const char* strokeDashPatternString();
    const char* fillAlphaString();    // "%0.2f"
    const char* strokeAlphaString();  // "%0.2f"

    // The border style (WzDocx_Border_Style) the shape stands for on a table
    // edge whose background is `color`.
    static int BorderStyleForPathInfo(WzDocxPathInfo* info, WzDocx_Color color);

    // Null until set; then the record's own copy below, or a colour put in
    // by hand, which is then owned.  Never retained by readers.
    WzColor* fillcolor;
    WzColor* strokecolor;
    float fillAlpha;
    float strokeAlpha;
    bool filled;
    bool stroked;
    float strokeweight;           // points
    WzArray* strokeDashPattern;   // owned WzNumber lengths; none for solid
    int64_t strokeDashPhase;      // points, whole
    // The page ends each dash round: the pattern above is what flat ends
    // draw alike (each piece longer by the weight), and a piece no longer
    // than the weight is a round dot the page draws, not a square.
    bool strokeRoundCap;
    // The path holds the pieces a dashed stroke draws (a clip cut it), one
    // subpath a piece, flat-ended as above, with no pattern recorded: its
    // gaps are the pattern's, never to be closed into one line.
    bool strokeDrawnDashes;
    WzDocx_Color strokeColorValue;
    WzDocx_Color fillColorValue;

private:
    WzColor fillStorage_;
    WzColor strokeStorage_;
};

#endif
