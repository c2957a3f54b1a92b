/*
 * Holds a box drawing's fill, outline, wrap distance and rotation, owning its two colours and dash
 * pattern, and turns them into VML attribute texts. The constructor starts everything off, empty
 * or zero, the destructor releases what is owned, copyOutlineTo gives another outline copies of
 * its own, and writeFillStrokeAttributes emits the fill and stroke attributes through the colour
 * texts.
 */
#include "WzDocxBoxOutline.h"

#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxPictInfoTexts.h"
#include "WzDocxVMLText.h"
#include "WzXMLFileWriter.h"

using namespace WzDocxPictInfoTexts;

WzDocxBoxOutline::WzDocxBoxOutline()
    : filled(false), stroked(false), fillcolor(nullptr), strokecolor(nullptr), strokeweight(0),
      strokeDashPattern(nullptr), strokeDashPhase(0), wrapDistance(WzEdgeInsetsZero), rotation(0)
{
}

WzDocxBoxOutline::~WzDocxBoxOutline()
{
    if (fillcolor)
        fillcolor->release();
    if (strokecolor)
        strokecolor->release();
    if (strokeDashPattern)
        strokeDashPattern->release();
}

const char* WzDocxBoxOutline::fillcolorString() { return colorText(filled, fillcolor, true); }

const char* WzDocxBoxOutline::strokecolorString() { return colorText(stroked, strokecolor, true); }

const char* WzDocxBoxOutline::strokeDashPhaseString()
{
    // One buffer shared by every outline: the returned text is overwritten by the next call on any
    // outline, so it must be used before calling again.
    static char text[PhaseSize];
    return phaseText(strokeDashPhase, text);
}

const char* WzDocxBoxOutline::strokeDashPatternString()
{
    static char text[PatternSize];
    return patternText(strokeDashPattern, text, sizeof text);
}

void WzDocxBoxOutline::copyOutlineTo(WzDocxBoxOutline* other) const
{
    other->filled = filled;
    other->stroked = stroked;
    // Releasing the old value before replacing it leaves nothing owned behind on repeated copies;
    // fresh copies mean the two outlines never share an object.
    if (other->fillcolor)
        other->fillcolor->release();
    other->fillcolor = fillcolor ? new WzColor(fillcolor) : nullptr;
    if (other->strokecolor)
        other->strokecolor->release();
    other->strokecolor = strokecolor ? new WzColor(strokecolor) : nullptr;
    other->strokeweight = strokeweight;
    if (other->strokeDashPattern)
        other->strokeDashPattern->release();
    other->strokeDashPattern = strokeDashPattern ? strokeDashPattern->copy() : nullptr;
    other->strokeDashPhase = strokeDashPhase;
    other->wrapDistance = wrapDistance;
    other->rotation = rotation;
}

void WzDocxBoxOutline::writeFillStrokeAttributes(WzXMLFileWriter* writer)
{
    // filled and stroked are always written, as t or f; a colour or the weight follows only when
    // its flag is set.
    writer->writeAttribute("filled", filled ? "t" : "f");
    if (filled)
        writer->writeAttribute("fillcolor", fillcolorString());
    writer->writeAttribute("stroked", stroked ? "t" : "f");
    if (stroked) {
        // Two decimals, as for shapes: a 0.4-point outline is not 0pt.
        writer->writeAttribute("strokeweight", "%0.2fpt", WzDocxVMLText::number(strokeweight));
        writer->writeAttribute("strokecolor", strokecolorString());
    }
}
