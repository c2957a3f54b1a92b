#include "XPDFPageDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Annot.h"
#include "Catalog.h"
#include "Form.h"
#include "Object.h"
#include "OptionalContent.h"
#include "XRef.h"
#include "PDFDoc.h"
#include "Page.h"
#include "Stream.h"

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

// The colour of an annotation's colour entry as an operation setting the
// fill ("rg") or stroke ("RG") colour; empty for no colour or a transparent
// one.
std::string annotationColour(const AnnotColor *color, const char *op)
{
    if (!color) {
        return std::string();
    }
    const double *v = color->getValues();
    double r = 0, g = 0, b = 0;
    switch (color->getSpace()) {
    case AnnotColor::colorGray:
        r = g = b = v[0];
        break;
    case AnnotColor::colorRGB:
        r = v[0];
        g = v[1];
        b = v[2];
        break;
    case AnnotColor::colorCMYK:
        r = (1 - v[0]) * (1 - v[3]);
        g = (1 - v[1]) * (1 - v[3]);
        b = (1 - v[2]) * (1 - v[3]);
        break;
    default:
        return std::string();
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f %s\n", r, g, b, op);
    return text;
}

struct QuadPoint {
    double x, y;
};

QuadPoint quadBetween(QuadPoint a, QuadPoint b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The line a viewer draws for one quadrilateral of an underline, a
// strike-out or a squiggly underline, as a stroked path of `width`; the
// corners 1 and 2 along the top of the marked text, 3 and 4 along its base.
std::string markupLine(Annot::AnnotSubtype type, QuadPoint c1, QuadPoint c2, QuadPoint c3, QuadPoint c4, double width)
{
    const double height = std::hypot(c1.x - c3.x, c1.y - c3.y);
    if (!(height > 0) || !std::isfinite(height)) {
        return std::string();
    }
    // From the base towards the top by `d`.
    auto up = [&](QuadPoint p, QuadPoint top, double d) { return quadBetween(p, top, d / height); };
    char text[128];
    std::string path;
    auto point = [&](QuadPoint p, const char *op) {
        std::snprintf(text, sizeof text, "%.3f %.3f %s\n", p.x, p.y, op);
        path += text;
    };
    if (type == Annot::typeStrikeOut) {
        point(quadBetween(c3, c1, 0.5), "m");
        point(quadBetween(c4, c2, 0.5), "l");
    } else if (type == Annot::typeUnderline) {
        // Its whole width within the quadrilateral, on the base.
        point(up(c3, c1, width / 2), "m");
        point(up(c4, c2, width / 2), "l");
    } else {
        // A zigzag of 2-point steps between the base and a sixth of the
        // height above it; a hostile width draws at most 1,000 steps.
        const double length = std::hypot(c4.x - c3.x, c4.y - c3.y);
        if (!std::isfinite(length)) {
            return std::string();
        }
        const int steps = static_cast<int>(std::min(1000.0, std::max(1.0, std::ceil(length / 2))));
        const double wave = height / 6;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const QuadPoint base = quadBetween(c3, c4, t);
            const QuadPoint top = quadBetween(c1, c2, t);
            point(up(base, top, (i % 2 == 0 ? wave : 0) + width / 2), i == 0 ? "m" : "l");
        }
    }
    return path + "S\n";
}

// A text markup saved without an appearance (as viewers built on poppler
// save the ones their users add) is drawn by every viewer from its
// quadrilaterals: a highlight fills each in the annotation's colour,
// multiplied with the text under it, so the marked words stay readable
// (`*multiply` set); an underline, a strike-out and a squiggly underline
// draw a line in that colour along the base, through the middle or waving
// along the base. The content of such an appearance in page space, or
// empty when there is nothing to draw.
std::string markupContent(Annot *annot, bool *multiply)
{
    auto *markup = dynamic_cast<AnnotTextMarkup *>(annot);
    const Annot::AnnotSubtype type = annot->getType();
    const bool highlight = type == Annot::typeHighlight;
    if (!markup || !(highlight || type == Annot::typeUnderline || type == Annot::typeStrikeOut ||
                     type == Annot::typeSquiggly)) {
        return std::string();
    }
    *multiply = highlight;
    AnnotQuadrilaterals *quads = markup->getQuadrilaterals();
    const std::string colour = annotationColour(annot->getColor(), highlight ? "rg" : "RG");
    if (!quads || quads->getQuadrilateralsLength() <= 0 || colour.empty()) {
        return std::string();
    }
    std::string content = "/GS0 gs\n" + colour;
    char text[256];
    for (int i = 0; i < quads->getQuadrilateralsLength(); ++i) {
        // Corners 1 and 2 along the top, 3 and 4 along the bottom, as
        // viewers write them.
        const QuadPoint c1{quads->getX1(i), quads->getY1(i)}, c2{quads->getX2(i), quads->getY2(i)};
        const QuadPoint c3{quads->getX3(i), quads->getY3(i)}, c4{quads->getX4(i), quads->getY4(i)};
        if (highlight) {
            std::snprintf(text, sizeof text, "%.3f %.3f m %.3f %.3f l %.3f %.3f l %.3f %.3f l h f\n", c1.x, c1.y,
                          c2.x, c2.y, c4.x, c4.y, c3.x, c3.y);
            content += text;
            continue;
        }
        // A point wide on text of 12 points, as viewers draw it, and
        // thicker on larger text.
        const double width = std::max(1.0, std::hypot(c1.x - c3.x, c1.y - c3.y) / 12);
        std::snprintf(text, sizeof text, "%.3f w [] 0 d 0 J\n", width);
        content += text + markupLine(type, c1, c2, c3, c4, width);
    }
    return content;
}

// The form that draws `content` (page space) over the annotation's
// rectangle, in a graphics state of the annotation's opacity and, for
// `multiply`, the multiply blend mode; `content` must outlive the form.
Object markupForm(XRef *xref, Annot *annot, const std::string &content, bool multiply)
{
    const PDFRectangle &rect = annot->getRect();
    auto *box = new Array(xref);
    box->add(Object(rect.x1));
    box->add(Object(rect.y1));
    box->add(Object(rect.x2));
    box->add(Object(rect.y2));
    auto *state = new Dict(xref);
    if (multiply) {
        state->add("BM", Object(objName, "Multiply"));
    }
    const auto *markup = dynamic_cast<AnnotMarkup *>(annot);
    if (markup && markup->getOpacity() < 1) {
        state->add(multiply ? "ca" : "CA", Object(markup->getOpacity()));
    }
    auto *states = new Dict(xref);
    states->add("GS0", Object(state));
    auto *resources = new Dict(xref);
    resources->add("ExtGState", Object(states));
    auto *dict = new Dict(xref);
    dict->add("Type", Object(objName, "XObject"));
    dict->add("Subtype", Object(objName, "Form"));
    dict->add("BBox", Object(box));
    dict->add("Resources", Object(resources));
    dict->add("Length", Object(static_cast<int>(content.size())));
    Stream *stream = new MemStream(content.data(), 0, static_cast<Goffset>(content.size()), Object(dict));
    return Object(stream);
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
        std::string generated;
        if (appearance.isNull() && page->getDoc()) {
            bool multiply = false;
            generated = markupContent(annot, &multiply);
            if (!generated.empty()) {
                appearance = markupForm(page->getDoc()->getXRef(), annot, generated, multiply);
            }
        }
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
