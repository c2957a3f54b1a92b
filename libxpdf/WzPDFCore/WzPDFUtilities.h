#ifndef WZ_PDF_UTILITIES_H
#define WZ_PDF_UTILITIES_H

// Page boxes as page layout sees them: one of a page's PDF boxes after the
// page's rotation, with an unusable box replaced by an A4 page.

#include "WzGeometry.h"

class Page;

// Which box to read; any other value reads the crop box.
enum WzPDFMediaBoxType {
    WzPDFMediaBoxType_MediaBox = 0,
    WzPDFMediaBoxType_CropBox = 1,
    WzPDFMediaBoxType_BleedBox = 2,
    WzPDFMediaBoxType_TrimBox = 3,
    WzPDFMediaBoxType_ArtBox = 4,
};

class WzPDFUtilities {
public:
    // The box (x1, y1, x2 - x1, y2 - y1) in single precision; (0, 0, 595,
    // 842) when it is infinite, null, empty or not a number, or when there
    // is no page. A rotation of 90 or 270 (after bringing it into 0..359)
    // gives (y, x, height, width); any other rotation leaves it as it is.
    static WzRect GetPDFPageRectRotated(Page *page, WzPDFMediaBoxType box, int rotation);
    // The media box and the crop box under the page's own rotation.
    static WzRect MediaBoxOfPDFPageRotated(Page *page);
    static WzRect CropBoxOfPDFPageRotated(Page *page);
};

#endif
