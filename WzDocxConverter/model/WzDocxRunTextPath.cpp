/*
 * Writes a text-path run in two forms: a VML shape of the plain-text preset type, placed by its
 * record's rectangle, rotation and flips, and the run's text between brackets. writeWithXMLWriter
 * opens the run and picture and writes the shape type definition as its flag allows. It then calls
 * writeTextPath, which swaps in a replacement font when needed, tries to cut the frame down to the
 * glyphs' ink through the system font's measurements and InkFrame, and writes the shape with its
 * style, fill, extrusion and textpath. pageRect gives the turned frame's bounds. The run owns its
 * text and holds one reference to its record.
 */
#include "WzDocxRunTextPath.h"

#include <cmath>
#include <string>
#include <typeinfo>

#include "WzDocxUtilities.h"
#include "WzDocxVMLText.h"
#include "WzPDFFontUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

using WzDocxVMLText::append;
using WzDocxVMLText::number;

// With no record, writeWithXMLWriter writes nothing and pageRect gives WzRectZero until one is
// set.
WzDocxRunTextPath::WzDocxRunTextPath()
    : pictInfo(nullptr), text(new WzString()), shapeTypeWritten(nullptr), behindTextZIndex(0)
{
}

WzDocxRunTextPath::~WzDocxRunTextPath()
{
    // The text is never null: the constructor makes one, and replaceFontIfNotInstalled swaps it
    // only for a non-null string.
    text->release();
    if (pictInfo)
        pictInfo->release();
}

WzDocxRunTextPath* WzDocxRunTextPath::copy()
{
    WzDocxRunTextPath* run = new WzDocxRunTextPath();
    run->rProperty = rProperty;
    // The fresh run's own empty text is released first, so the run owns only the copy.
    run->text->release();
    run->text = text->copy();
    // The fresh run has no record, so nothing is released before the copied record is stored; a
    // run without a record gives a copy without one.
    run->pictInfo = pictInfo ? pictInfo->copy() : nullptr;
    // shapeTypeWritten is not carried over, so the copy writes the shape type in front of its
    // shape until a page hands it a flag.
    run->behindTextZIndex = behindTextZIndex;
    return run;
}

WzDocxRunTextPath* WzDocxRunTextPath::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxRunTextPath::idClassName() { return typeid(WzDocxRunTextPath*).name(); }

const char* WzDocxRunTextPath::className() { return "WzDocxRunTextPath"; }

WzRect WzDocxRunTextPath::displayRect() { return pictInfo ? pictInfo->displayRectangle() : WzRectZero; }

WzDocxTextPathInfo* WzDocxRunTextPath::getPictInfo() { return pictInfo; }

WzRect WzDocxRunTextPath::pageRect()
{
    if (!pictInfo)
        return WzRectZero;
    const double width = std::fabs(pictInfo->displayWidth), height = std::fabs(pictInfo->displayHeight);
    // A non-finite rotation counts as no turn, so NaN never reaches the trigonometry.
    const double turn =
        std::isfinite(pictInfo->rotation) ? double(pictInfo->rotation) * 3.141592653589793 / 180.0 : 0.0;
    const double c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    // These are the bounds of the turned rectangle: a 100 by 20 frame at 90 degrees has c 0 and s
    // 1, giving 20 by 100.
    const double turnedWidth = width * c + height * s, turnedHeight = width * s + height * c;
    const double cx = pictInfo->displayX + width * 0.5, cy = pictInfo->displayY + height * 0.5;
    // The bounds share the frame's centre: that frame at (0,0) has centre (50,10), so the result
    // is origin (40,-40), size 20 by 100.
    return {{float(cx - turnedWidth * 0.5), float(cy - turnedHeight * 0.5)}, {float(turnedWidth), float(turnedHeight)}};
}

void WzDocxRunTextPath::writeWithTextWriter(WzTextFileWriter* writer, bool)
{
    if (!writer)
        return;
    // A null UTF-8 string writes empty brackets instead of passing null on.
    const char* characters = text->UTF8String();
    writer->writeCharacters("[");
    writer->writeCharacters(characters ? characters : "");
    writer->writeCharacters("]");
}

void WzDocxRunTextPath::replaceFontIfNotInstalled()
{
    // The function works on a copy, so rProperty changes only when both font checks pass.
    WzDocx_RPr p = rProperty;
    if (WzPDFFontUtilities::SystemFont_IsFontNameExist(WzString::withChars(p.ascii), true))
        return;
    // When the first replacement font is not installed either, the run keeps its own fonts.
    if (!WzPDFFontUtilities::SystemFont_IsFontNameExist(WzString::withChars(p.replaceFonts[0]), true))
        return;
    if (p.allCaps) {
        // The text is replaced only when upper-casing gives a string; otherwise it keeps its case.
        WzString* upper = text->uppercaseString();
        if (upper) {
            text->release();
            text = upper->retain();
        }
    }
    // The slots are taken in the order 0, 1, 3, 2: eastAsia gets slot 3 and cs slot 2.
    WzDocxCopyText(p.ascii, p.replaceFonts[0]);
    WzDocxCopyText(p.hAnsi, p.replaceFonts[1]);
    WzDocxCopyText(p.eastAsia, p.replaceFonts[3]);
    WzDocxCopyText(p.cs, p.replaceFonts[2]);
    // Written back, so a later write finds the replacement installed and returns at the first
    // check; the text is upper-cased only once.
    rProperty = p;
}

void WzDocxRunTextPath::WriteShapeType(WzXMLFileWriter* writer)
{
    // The plain-text preset as word processors write it: a straight path
    // along which the text is stretched to fit the shape.
    static const char* const kFormulas[] = {
        "sum #0 0 10800", "prod #0 2 1", "sum 21600 0 @1", "sum 0 0 @2", "sum 21600 0 @3",
        "if @0 @3 0",     "if @0 21600 @1", "if @0 0 @2", "if @0 @4 21600", "mid @5 @6",
        "mid @8 @5",      "mid @7 @8",   "mid @6 @7",     "sum @6 0 @5",
    };
    const char* v = gl_namespace_xmlns_v;
    const char* o = gl_namespace_xmlns_o;
    writer->writeStartElementWithNamespace(v, "shapetype");
    writer->writeAttribute("id", "_x0000_t136");
    writer->writeAttribute("coordsize", "21600,21600");
    writer->writeAttributeWithNamespace(o, "spt", "136");
    writer->writeAttribute("adj", "10800");
    writer->writeAttribute("path", "m@7,l@8,m@5,21600l@6,21600e");
    writer->writeStartElementWithNamespace(v, "formulas");
    // Formulas are written in their listed order because the path and connection locations name
    // them by index as @n.
    for (const char* formula : kFormulas) {
        writer->writeStartElementWithNamespace(v, "f");
        writer->writeAttribute("eqn", formula);
        writer->writeEndElement();
    }
    writer->writeEndElement();  // formulas
    writer->writeStartElementWithNamespace(v, "path");
    writer->writeAttribute("textpathok", "t");
    writer->writeAttributeWithNamespace(o, "connecttype", "custom");
    writer->writeAttributeWithNamespace(o, "connectlocs", "@9,0;@10,10800;@11,21600;@12,10800");
    writer->writeAttributeWithNamespace(o, "connectangles", "270,180,90,0");
    writer->writeEndElement();
    writer->writeStartElementWithNamespace(v, "textpath");
    writer->writeAttribute("on", "t");
    writer->writeAttribute("fitshape", "t");
    writer->writeEndElement();
    writer->writeStartElementWithNamespace(v, "handles");
    writer->writeStartElementWithNamespace(v, "h");
    writer->writeAttribute("position", "#0,bottomRight");
    writer->writeAttribute("xrange", "6629,14971");
    writer->writeEndElement();
    writer->writeEndElement();  // handles
    writer->writeStartElementWithNamespace(o, "lock");
    writer->writeAttributeWithNamespace(v, "ext", "edit");
    writer->writeAttribute("text", "t");
    writer->writeAttribute("shapetype", "t");
    writer->writeEndElement();
    writer->writeEndElement();  // shapetype
}

void WzDocxRunTextPath::writeWithXMLWriter(WzXMLFileWriter* writer)
{
    // Without a record, not even the run element is written.
    if (!writer || !pictInfo)
        return;
    // The definition goes inside the same picture as the shape, ahead of it.
    writeStartRunPict(writer);
    if (!shapeTypeWritten || !*shapeTypeWritten) {
        WriteShapeType(writer);
        if (shapeTypeWritten)
            *shapeTypeWritten = true;
    }
    writeTextPath(writer);
    // These close the picture and run that writeStartRunPict opened.
    writer->writeEndElement();  // pict
    writer->writeEndElement();  // r
}

bool WzDocxRunTextPath::InkFrame(const WzDocxTextPathInfo& info, const WzGlyphInk& ink, WzRect* out)
{
    const float em = info.emWidth;
    const float height = std::fabs(info.displayHeight);
    const float width = std::fabs(info.displayWidth);
    // The tests are negated so that NaN fails them too.
    if (!(info.baselineDepth > 0) || !(em > 0) || !(height > 0) || info.flipH || info.flipV || !out)
        return false;
    const float left = ink.left * em;
    float right = ink.right * em;
    // Example: em 20, width 200, ink.left 0.05, ink.right 3.9, advance 4.0 give left 1 and a
    // natural right of 78. With four characters, end is 200 - 0.1*20 = 198, so right becomes 198.
    if (ink.characters > 1) {
        // The page spaces the glyphs: the last one ends where the box does.
        const float end = width - (ink.advance - ink.right) * em;
        if (end > left)
            right = end;
    }
    // Ink heights scale by the box height, measured up from the base line. With baselineDepth 16,
    // height 20, ink.top 0.7 and ink.bottom -0.1, top is 2 and bottom 18.
    const float top = info.baselineDepth - ink.top * height;
    const float bottom = info.baselineDepth - ink.bottom * height;
    const float inkWidth = right - left;
    const float inkHeight = bottom - top;
    if (!(inkWidth > 0) || !(inkHeight > 0) || !std::isfinite(inkWidth) || !std::isfinite(inkHeight))
        return false;
    // The ink's centre, from the em box's centre along the line and down
    // across it, on a page whose y grows downwards.
    const double turn = std::isfinite(info.rotation) ? double(info.rotation) * 3.141592653589793 / 180.0 : 0.0;
    // Offsets of the ink's centre from the box centre: in the example above, along is (1+198)/2 -
    // 100 = -0.5 and down is 10 - 10 = 0.
    const double along = (left + right) * 0.5 - width * 0.5;
    const double down = (top + bottom) * 0.5 - height * 0.5;
    const double cx = info.displayX + width * 0.5 + along * std::cos(turn) - down * std::sin(turn);
    const double cy = info.displayY + height * 0.5 + along * std::sin(turn) + down * std::cos(turn);
    // The frame keeps the unturned ink size around the turned centre; the shape's rotation style
    // turns it.
    const WzRect frame = {{float(cx - inkWidth * 0.5), float(cy - inkHeight * 0.5)}, {inkWidth, inkHeight}};
    if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y))
        return false;
    *out = frame;
    return true;
}

void WzDocxRunTextPath::writeTextPath(WzXMLFileWriter* writer)
{
    // Fonts are replaced first, so the ink is measured in the font the shape will name.
    replaceFontIfNotInstalled();
    WzDocxTextPathInfo* info = pictInfo;
    // The shape is the ink's box where the font drawing it is known.
    WzRect frame = {{info->displayX, info->displayY},
                    {std::fabs(info->displayWidth), std::fabs(info->displayHeight)}};
    WzGlyphInk ink;
    // The conditions short-circuit: without a base line no ink is looked up. If any step fails,
    // frame stays the record's rectangle, since InkFrame leaves it untouched on false.
    const bool inkFitted =
        info->baselineDepth > 0 &&
        WzPDFFontUtilities::SystemFont_GetInkForString(WzString::withChars(rProperty.ascii), rProperty.bold, text,
                                                       &ink) &&
        InkFrame(*info, ink, &frame);
    const char* v = gl_namespace_xmlns_v;
    const char* o = gl_namespace_xmlns_o;
    writer->writeStartElementWithNamespace(v, "shape");
    writer->writeAttribute("id", "TextPath 1");
    writer->writeAttributeWithNamespace(o, "spid", "_x0000_t136");
    writer->writeAttribute("type", "#_x0000_t136");

    std::string style;
    append(style, "position:%s;", "absolute");
    append(style, "left:%0.2f;", 0.0);
    append(style, "text-align:%s;", "left");
    append(style, "margin-left:%0.2fpt;", number(frame.origin.x));
    append(style, "margin-top:%0.2fpt;", number(frame.origin.y));
    append(style, "width:%0.2fpt;", number(frame.size.width));
    append(style, "height:%0.2fpt;", number(frame.size.height));
    append(style, "mso-position-horizontal-relative:%s;", "page");
    append(style, "mso-position-vertical-relative:%s;", "page");
    // A zero rotation is left out of the style.
    if (info->rotation != 0)
        append(style, "rotation:%0.0f;", number(info->rotation));
    WzDocxVMLText::appendFlip(style, info->flipH, info->flipV);
    append(style, "z-index:%d", pictZIndex);
    writer->writeAttribute("style", style.c_str());

    info->writeFillStrokeAttributes(writer);
    // A fill element is added only for partial opacity.
    if (info->opacity < 1.0f) {
        writer->writeStartElementWithNamespace(v, "fill");
        writer->writeAttribute("opacity", WzDocxVMLText::opacity(info->opacity).c_str());
        writer->writeEndElement();
    }
    writer->writeStartElementWithNamespace(o, "extrusion");
    writer->writeAttributeWithNamespace(v, "ext", "view");
    writer->writeAttribute("autorotationcenter", "t");
    writer->writeEndElement();
    // The path shows its text only when switched on.
    writer->writeStartElementWithNamespace(v, "textpath");
    writer->writeAttribute("on", "t");
    // Trimming is asked for only when the frame was cut to the ink.
    if (inkFitted)
        writer->writeAttribute("trim", "t");  // the height as written, not the line's
    writer->writeAttribute("style", WzDocxUtilities::TextPathStyleForRProperty(rProperty));
    const char* characters = text->UTF8String();
    // As in the text output, a null UTF-8 string is written as an empty string.
    writer->writeAttribute("string", characters ? characters : "");
    writer->writeEndElement();
    // Both anchors are the page, matching the page-relative positions in the style.
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w10, "wrap");
    writer->writeAttribute("anchorx", "page");
    writer->writeAttribute("anchory", "page");
    writer->writeEndElement();
    writer->writeEndElement();  // shape
}
