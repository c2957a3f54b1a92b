#ifndef XPDF_PAGE_DISPLAY_H
#define XPDF_PAGE_DISPLAY_H

// Displays one page through our content-stream interpreter: poppler's own
// page display needs an output device and poppler's interpreter, so the page
// scanner uses this one instead. The interpreter reports to the scanner
// given here and asks its abort check before every content object.

class Page;
class XPDFScannerBase;

class XPDFPageDisplay {
public:
    // Runs the page's content (saved and restored around it), then, when the
    // settings allow annotations, the page's annotations. `rotate` is added
    // to the page's own rotation; the box is poppler's (crop box unless
    // `useMediaBox`). With print-commands set, the boxes and rotation are
    // printed first.
    static void display(Page *page, double hDPI, double vDPI, int rotate, bool useMediaBox, bool crop, bool printing, XPDFScannerBase *scanner);
};

#endif
