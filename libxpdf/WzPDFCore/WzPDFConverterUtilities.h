// Rectangle measures of page layout and table recognition.
#ifndef WZ_PDF_CONVERTER_UTILITIES_H
#define WZ_PDF_CONVERTER_UTILITIES_H

#include "WzGeometry.h"

class WzPDFConverterUtilities {
public:
    // The share of r's area that the overlap of r and s covers; 0 when they
    // do not overlap (or r has no area).
    static float PecentAreaOfIntersectRect(WzRect r, WzRect s);
    // r's width minus the width of the overlap of r and s; 0 when they do
    // not overlap.
    static float WidthOfNoneIntersectRect(WzRect r, WzRect s);
};

#endif
