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

WzDocxRunTextPath::WzDocxRunTextPath() : pictInfo(nullptr), text(new WzString()) {}

WzDocxRunTextPath::~WzDocxRunTextPath()
{
    text->release();
    if (pictInfo)
        pictInfo->release();
}

WzDocxRunTextPath* WzDocxRunTextPath::copy()
{
    WzDocxRunTextPath* run = new WzDocxRunTextPath();
    run->rProperty = rProperty;
    run->text->release();
    run->text = text->copy();
    run->pictInfo = pictInfo ? pictInfo->copy() : nullptr;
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

void WzDocxRunTextPath::writeWithTextWriter(WzTextFileWriter* writer, bool)
{
    if (!writer)
        return;
    const char* characters = text->UTF8String();
    writer->writeCharacters("[");
    writer->writeCharacters(characters ? characters : "");
    writer->writeCharacters("]");
}

void WzDocxRunTextPath::replaceFontIfNotInstalled()
{
    WzDocx_RPr p = rProperty;
    if (WzPDFFontUtilities::SystemFont_IsFontNameExist(WzString::withChars(p.ascii), true))
        return;
    if (!WzPDFFontUtilities::SystemFont_IsFontNameExist(WzString::withChars(p.replaceFonts[0]), true))
        return;
    if (p.allCaps) {
        WzString* upper = text->uppercaseString();
        if (upper) {
            text->release();
            text = upper->retain();
        }
    }
    WzDocxCopyText(p.ascii, p.replaceFonts[0]);
    WzDocxCopyText(p.hAnsi, p.replaceFonts[1]);
    WzDocxCopyText(p.eastAsia, p.replaceFonts[3]);
    WzDocxCopyText(p.cs, p.replaceFonts[2]);
    rProperty = p;
}

void WzDocxRunTextPath::writeWithXMLWriter(WzXMLFileWriter* writer)
{
    if (!writer || !pictInfo)
        return;
    writeStartRunPict(writer);
    writeTextPath(writer);
    writer->writeEndElement();  // pict
    writer->writeEndElement();  // r
}

void WzDocxRunTextPath::writeTextPath(WzXMLFileWriter* writer)
{
    replaceFontIfNotInstalled();
    WzDocxTextPathInfo* info = pictInfo;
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
    append(style, "margin-left:%0.2fpt;", number(info->displayX));
    append(style, "margin-top:%0.2fpt;", number(info->displayY));
    append(style, "width:%0.2fpt;", number(std::fabs(info->displayWidth)));
    append(style, "height:%0.2fpt;", number(std::fabs(info->displayHeight)));
    append(style, "mso-position-horizontal-relative:%s;", "page");
    append(style, "mso-position-vertical-relative:%s;", "page");
    if (info->rotation != 0)
        append(style, "rotation:%0.0f;", number(info->rotation));
    WzDocxVMLText::appendFlip(style, info->flipH, info->flipV);
    append(style, "z-index:%d", pictZIndex);
    writer->writeAttribute("style", style.c_str());

    info->writeFillStrokeAttributes(writer);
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
    writer->writeAttribute("style", WzDocxUtilities::TextPathStyleForRProperty(rProperty));
    const char* characters = text->UTF8String();
    writer->writeAttribute("string", characters ? characters : "");
    writer->writeEndElement();
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w10, "wrap");
    writer->writeAttribute("anchorx", "page");
    writer->writeAttribute("anchory", "page");
    writer->writeEndElement();
    writer->writeEndElement();  // shape
}
