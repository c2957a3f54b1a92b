/*
 * Base run of a drawing, tied optionally to an anchor paragraph. anchorTop gives that paragraph's
 * top so a shape can be placed relative to it, and returns false with no anchor, leaving placement
 * on the page. writeStartRun opens w:r with the run's properties and vanish cleared;
 * writeStartRunPict also opens w:pict, and the caller ends both.
 */
#include "WzDocxRunPict.h"

#include <typeinfo>

#include "WzDocxPictAnchor.h"
#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzXMLFileWriter.h"

WzDocxRunPict::WzDocxRunPict() : anchorParagraph(nullptr), anchorOffset(WzPointZero), pictZIndex(1) {}

WzDocxRunPict::~WzDocxRunPict() { anchorParagraph = nullptr; }

WzDocxRunPict* WzDocxRunPict::copy()
{
    WzDocxRunPict* run = new WzDocxRunPict();
    run->rProperty = rProperty;
    // The copy points at the same anchor paragraph.
    run->anchorParagraph = anchorParagraph;
    run->anchorOffset = anchorOffset;
    run->pictZIndex = pictZIndex;
    return run;
}

WzDocxRunPict* WzDocxRunPict::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxRunPict::idClassName() { return typeid(WzDocxRunPict*).name(); }

const char* WzDocxRunPict::className() { return "WzDocxRunPict"; }

WzDocxRunPictInfo* WzDocxRunPict::getPictInfo() { return nullptr; }

bool WzDocxRunPict::anchorTop(double* top)
{
    if (!anchorParagraph)
        return false;
    *top = double(anchorParagraph->anchorContentFrame().origin.y) - double(anchorParagraph->anchorSpacingBefore()) -
           double(anchorParagraph->anchorLeading());
    return true;
}

void WzDocxRunPict::writeStartRunPict(WzXMLFileWriter* writer)
{
    writeStartRun(writer);
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "pict");
}

void WzDocxRunPict::writeStartRun(WzXMLFileWriter* writer)
{
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "r");
    // A drawing is shown even where it takes the style of hidden text.
    WzDocx_RPr shown = rProperty;
    shown.vanish = false;
    WzDocxUtilities::WriteRProperty(shown, writer);
}
