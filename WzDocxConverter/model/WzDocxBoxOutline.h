// Fill, outline, wrap and rotation of a box drawing: the fields the text box
// and text path records share, with their VML texts.
#ifndef WZ_DOCX_BOX_OUTLINE_H
#define WZ_DOCX_BOX_OUTLINE_H

#include <cstdint>

#include "WzGeometry.h"

class WzArray;
class WzColor;
class WzXMLFileWriter;

class WzDocxBoxOutline {
public:
    WzDocxBoxOutline();
    ~WzDocxBoxOutline();
    WzDocxBoxOutline(const WzDocxBoxOutline&) = delete;
    WzDocxBoxOutline& operator=(const WzDocxBoxOutline&) = delete;

    // "#RRGGBB" of the colour when filled (stroked) and present, else of
    // opaque white; valid until the next colour text.
    const char* fillcolorString();
    const char* strokecolorString();
    // Texts in buffers of each operation, overwritten by its next call; the
    // pattern text is null when there is no pattern.
    const char* strokeDashPhaseString();
    const char* strokeDashPatternString();
    // Copies the fields into `other`, the colours and the pattern as copies
    // of their own.
    void copyOutlineTo(WzDocxBoxOutline* other) const;
    // The shape's "filled", "fillcolor", "stroked", "strokeweight" and
    // "strokecolor" attributes (the colours and weight only when used).
    void writeFillStrokeAttributes(WzXMLFileWriter* writer);

    bool filled;
    bool stroked;
    WzColor* fillcolor;    // owned
    WzColor* strokecolor;  // owned
    float strokeweight;    // points
    WzArray* strokeDashPattern;  // owned WzNumber lengths; none for solid
    int64_t strokeDashPhase;
    WzEdgeInsets wrapDistance;  // points
    float rotation;             // degrees
};

#endif
