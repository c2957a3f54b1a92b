// The geometry of one shown glyph string, as page parsing measures it from
// the text matrix: a plain value record, copied by value.  Every run of the
// document model carries one; page parsing fills it for text runs only.
// Points of the page's display space.
#ifndef WZ_PDF_CTM_INFO_H
#define WZ_PDF_CTM_INFO_H

#include "WzGeometry.h"

struct WzPDFCTMInfo {
    bool flip = false;       // mirrored glyphs
    float rotation = 0;      // direction of the base line in degrees, 0 up to 360
    // The glyph box's side at the string's origin: the ascent point twice,
    // the base-line point, the descent point twice.
    float outlineY[5] = {0, 0, 0, 0, 0};
    float outlineX[5] = {0, 0, 0, 0, 0};
    float xLeft = 0;         // where the string starts on its base line
    float xRight = 0;        // where it ends
    float yLeft = 0;
    float yRight = 0;
    WzRect frame = WzRectZero;  // the glyph box, from the ascent to the descent line
    WzPoint nextTopLeft = {0, 0};
    WzPoint bottomLeft = {0, 0};
    WzSize fontSize = {0, 0};   // the font size seen on the page
};

#endif
