#include "XPDFPageDisplay.h"

#include <cstdio>

#include "Annot.h"
#include "Catalog.h"
#include "Form.h"
#include "Object.h"
#include "OptionalContent.h"
#include "XRef.h"
#include "PDFDoc.h"
#include "Page.h"

#include "XPDFGfx.h"
#include "XPDFGlobalSettings.h"
#include "XPDFSettings.h"

namespace {

// The border a link annotation asks for: only with an explicit border and
// an explicit colour (a transparent colour draws nothing).
bool linkBorder(Annot *annot, XPDFGfx::AnnotBorder *out)
{
    AnnotBorder *border = annot->getBorder();
    AnnotColor *color = annot->getColor();
    if (annot->getType() != Annot::typeLink || !border || !color) {
        return false;
    }
    const double *v = color->getValues();
    switch (color->getSpace()) {
    case AnnotColor::colorGray:
        out->r = out->g = out->b = v[0];
        break;
    case AnnotColor::colorRGB:
        out->r = v[0];
        out->g = v[1];
        out->b = v[2];
        break;
    case AnnotColor::colorCMYK:
        out->r = (1 - v[0]) * (1 - v[3]);
        out->g = (1 - v[1]) * (1 - v[3]);
        out->b = (1 - v[2]) * (1 - v[3]);
        break;
    default:
        return false;
    }
    out->type = border->getStyle();
    out->width = border->getWidth();
    out->dash = border->getDash();
    return true;
}

// poppler generates a widget's appearance from its form field, and fails on
// a widget that has none: only widgets the form knows are given one.
void generateFieldAppearances(PDFDoc *doc, Annots *annots)
{
    Form *form = doc ? doc->getCatalog()->getForm() : nullptr;
    if (!form || !form->getNeedAppearances()) {
        return;
    }
    for (Annot *annot : annots->getAnnots()) {
        if (annot->getType() == Annot::typeWidget && form->findWidgetByRef(annot->getRef())) {
            static_cast<AnnotWidget *>(annot)->generateFieldAppearance();
        }
    }
}

// Hidden annotations, those not to be viewed (or, when printing, not to be
// printed) and those whose optional content is off are not drawn.
bool annotationVisible(PDFDoc *doc, Annot *annot, bool printing)
{
    const unsigned flags = annot->getFlags();
    if ((flags & Annot::flagHidden) || (printing ? !(flags & Annot::flagPrint) : (flags & Annot::flagNoView))) {
        return false;
    }
    OCGs *ocgs = doc ? doc->getOptContentConfig() : nullptr;
    const Ref ref = annot->getRef();
    if (!ocgs || ref == Ref::INVALID()) {
        return true;
    }
    Object dict = doc->getXRef()->fetch(ref);
    if (!dict.isDict()) {
        return true;
    }
    const Object &oc = dict.dictLookupNF("OC");
    return oc.isNull() || ocgs->optContentIsVisible(&oc);
}

void drawAnnotations(Page *page, XPDFGfx &gfx, bool printing, bool print)
{
    Annots *annots = page->getAnnots();
    if (!annots) {
        return;
    }
    generateFieldAppearances(page->getDoc(), annots);
    if (annots->getAnnots().empty()) {
        return;
    }
    if (print) {
        std::printf("***** Annotations\n");
        std::fflush(stdout);
    }
    for (Annot *annot : annots->getAnnots()) {
        if (!annotationVisible(page->getDoc(), annot, printing)) {
            continue;
        }
        Object appearance = annot->getAppearance();
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        annot->getRect(&x1, &y1, &x2, &y2);
        XPDFGfx::AnnotBorder border;
        const bool hasBorder = linkBorder(annot, &border);
        gfx.drawAnnot(&appearance, hasBorder ? &border : nullptr, x1, y1, x2, y2);
    }
}

} // namespace

void XPDFPageDisplay::display(Page *page, double hDPI, double vDPI, int rotate, bool useMediaBox, bool crop, bool printing, XPDFScannerBase *scanner)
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
    const bool print = settings && settings->printCommands();
    if (print) {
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
    if (!settings || settings->drawAnnotations()) {
        drawAnnotations(page, gfx, printing, print);
    }
}
