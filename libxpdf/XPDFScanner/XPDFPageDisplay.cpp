#include "XPDFPageDisplay.h"

#include <cstdio>

#include "Object.h"
#include "PDFDoc.h"
#include "Page.h"

#include "XPDFGfx.h"
#include "XPDFGlobalSettings.h"
#include "XPDFSettings.h"

void XPDFPageDisplay::display(Page *page, double hDPI, double vDPI, int rotate, bool useMediaBox, bool crop, bool /*printing*/, XPDFScannerBase *scanner)
{
    if (!page || !page->isOk()) {
        return;
    }
    rotate += page->getRotate();
    if (rotate >= 360) {
        rotate -= 360;
    } else if (rotate < 0) {
        rotate += 360;
    }

    PDFRectangle box;
    page->makeBox(hDPI, vDPI, rotate, useMediaBox, true, -1, -1, -1, -1, &box, &crop);
    const PDFRectangle *cropBox = page->getCropBox();

    const XPDFSettings *settings = XPDFGlobalSettings::current();
    if (settings && settings->printCommands()) {
        const PDFRectangle *mediaBox = page->getMediaBox();
        std::printf("***** MediaBox = ll:%g,%g ur:%g,%g\n", mediaBox->x1, mediaBox->y1, mediaBox->x2, mediaBox->y2);
        std::printf("***** CropBox = ll:%g,%g ur:%g,%g\n", cropBox->x1, cropBox->y1, cropBox->x2, cropBox->y2);
        std::printf("***** Rotate = %d\n", rotate);
        std::fflush(stdout);
    }

    XPDFGfx gfx(page->getDoc(), page->getNum(), page->getResourceDict(), &box, crop ? cropBox : nullptr, rotate, scanner);
    Object contents = page->getContents();
    if (!contents.isNull()) {
        gfx.saveState();
        gfx.display(&contents);
        gfx.restoreState();
    }
}
