#include "WzDocxRunTextBox.h"

#include <functional>
#include <string>
#include <typeinfo>

#include "WzArray.h"
#include "WzDocxTextBoxContent.h"
#include "WzDocxUtilities.h"
#include "WzDocxVMLText.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

using WzDocxVMLText::append;
using WzDocxVMLText::number;

namespace {

// Defines the text-box shape type "_x0000_t202" (the rectangle word
// processors write for text boxes) unless `written` says it is; sets it.
// The definition is a run of its own: LibreOffice takes no notice of one
// written in the picture of a box that is not the document's first.
void writeShapeTypeIfNeeded(WzXMLFileWriter* writer, bool* written)
{
    if (written && *written)
        return;
    const char* w = gl_namespace_xmlns_w;
    const char* v = gl_namespace_xmlns_v;
    const char* o = gl_namespace_xmlns_o;
    writer->writeStartElementWithNamespace(w, "r");
    writer->writeStartElementWithNamespace(w, "pict");
    writer->writeStartElementWithNamespace(v, "shapetype");
    writer->writeAttribute("id", "_x0000_t202");
    writer->writeAttribute("coordsize", "21600,21600");
    writer->writeAttributeWithNamespace(o, "spt", "202");
    writer->writeAttribute("path", "m,l,21600r21600,l21600,xe");
    writer->writeStartElementWithNamespace(v, "stroke");
    writer->writeAttribute("joinstyle", "miter");
    writer->writeEndElement();
    writer->writeStartElementWithNamespace(v, "path");
    writer->writeAttribute("gradientshapeok", "t");
    writer->writeAttributeWithNamespace(o, "connecttype", "rect");
    writer->writeEndElement();
    writer->writeEndElement();  // shapetype
    writer->writeEndElement();  // pict
    writer->writeEndElement();  // r
    if (written)
        *written = true;
}

}  // namespace

WzDocxRunTextBox::WzDocxRunTextBox()
    : pictInfo(new WzDocxTextBoxInfo()), paragraphs(new WzArray()), pageSections(new WzArray()),
      shapeTypeWritten(nullptr)
{
}

WzDocxRunTextBox::~WzDocxRunTextBox()
{
    paragraphs->release();
    pageSections->release();
    if (pictInfo)
        pictInfo->release();
}

WzDocxRunTextBox* WzDocxRunTextBox::copy()
{
    WzDocxRunTextBox* run = new WzDocxRunTextBox();
    run->rProperty = rProperty;
    run->paragraphs->release();
    run->paragraphs = paragraphs->retain();
    run->pageSections->release();
    run->pageSections = pageSections->retain();
    run->pictInfo->release();
    run->pictInfo = pictInfo ? pictInfo->copy() : new WzDocxTextBoxInfo();
    return run;
}

WzDocxRunTextBox* WzDocxRunTextBox::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxRunTextBox::idClassName() { return typeid(WzDocxRunTextBox*).name(); }

const char* WzDocxRunTextBox::className() { return "WzDocxRunTextBox"; }

WzRect WzDocxRunTextBox::displayRect() { return pictInfo ? pictInfo->displayRectangle() : WzRectZero; }

WzRect WzDocxRunTextBox::pageRect()
{
    WzRect rect = displayRect();
    if (!pictInfo) return rect;
    const float r = pictInfo->rotation;
    if (r == 90 || r == 180)
        rect.origin.x -= rect.size.width;
    else if (r == 270)
        rect.origin.y -= rect.size.height;
    return rect;
}

WzDocxTextBoxInfo* WzDocxRunTextBox::getPictInfo() { return pictInfo; }

WzArray* WzDocxRunTextBox::allRunTextArray()
{
    WzArray* texts = new WzArray();
    WzArray* content = pageSections->count > 0 ? pageSections : paragraphs;
    for (int i = 0; i < content->count; i++)
        if (WzDocxTextBoxContent* part = dynamic_cast<WzDocxTextBoxContent*>(content->objectAtIndex(i)))
            texts->addObjectsFromArray(part->collectAllRunTextArray());
    return texts;
}

int WzDocxRunTextBox::RotationOfRunTextBoxArray(WzArray* boxes)
{
    // Buckets 0, 90, 180, 270; a NaN rotation fails every test and counts
    // as 0.
    int64_t counts[4] = {0, 0, 0, 0};
    for (int i = 0; boxes && i < boxes->count; i++) {
        WzDocxRunTextBox* box = dynamic_cast<WzDocxRunTextBox*>(boxes->objectAtIndex(i));
        if (!box || !box->pictInfo)
            continue;
        float r = box->pictInfo->rotation;
        if (r > 85 && r < 95)
            counts[1]++;
        else if (r > 175 && r < 185)
            counts[2]++;
        else if (r > 265 && r < 275)
            counts[3]++;
        else
            counts[0]++;
    }
    int best = 0;
    for (int b = 1; b < 4; b++)
        if (counts[b] >= counts[best])
            best = b;
    return counts[best] > 0 ? best * 90 : 0;
}

void WzDocxRunTextBox::writeWithXMLWriter(WzXMLFileWriter* writer)
{
    WzDocxTextBoxInfo* info = pictInfo;
    if (!writer || !info)
        return;
    const char* w = gl_namespace_xmlns_w;
    const char* v = gl_namespace_xmlns_v;
    writeShapeTypeIfNeeded(writer, shapeTypeWritten);
    writeStartRunPict(writer);
    writer->writeStartElementWithNamespace(v, "shape");
    writer->writeAttribute("id", "TextBox 1");
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_o, "spid", "_x0000_t202");
    writer->writeAttribute("type", "#_x0000_t202");

    float r = info->rotation;
    double x = number(info->displayX), y = number(info->displayY);
    double width = number(info->displayWidth), height = number(info->displayHeight);
    std::string style;
    append(style, "position:%s;", "absolute");
    append(style, "left:%0.0f;", 0.0);
    append(style, "text-align:%s;", "left");
    if (r == 90 || r == 180 || r == 270) {
        append(style, "margin-left:%0.0fpt;", r == 270 ? x : x - width);
        append(style, "margin-top:%0.0fpt;", r == 270 ? y - height : y);
        append(style, "width:%0.0fpt;", width);
        append(style, "height:%0.0fpt;", height);
        append(style, "mso-position-vertical-relative:%s;", "page");
    } else {
        append(style, "margin-left:%0.0fpt;", x);
        const double room = number(info->writtenRoomRight);
        append(style, "width:%0.0fpt;", room > 0 ? width + room : width);
        append(style, "height:%0.0fpt;", height);
        double top;
        if (anchorTop(&top)) {
            append(style, "margin-top:%0.2fpt;", number(y - top));
            append(style, "mso-position-vertical-relative:%s;", "paragraph");
        } else {
            append(style, "margin-top:%0.2fpt;", y);
            append(style, "mso-position-vertical-relative:%s;", "page");
        }
    }
    append(style, "z-index:%d;", pictZIndex);
    if (r == 180) {
        append(style, "rotation:%s;", "180");
        append(style, "mso-wrap-edited:f;");
    }
    append(style, "mso-wrap-style:%s;", "square");
    append(style, "mso-wrap-distance-left:%0.0fpt;", number(info->wrapDistance.left));
    append(style, "mso-wrap-distance-top:%0.0fpt;", number(info->wrapDistance.top));
    append(style, "mso-wrap-distance-right:%0.0fpt;", number(info->wrapDistance.right));
    append(style, "mso-wrap-distance-bottom:%0.0fpt;", number(info->wrapDistance.bottom));
    append(style, "mso-position-horizontal-relative:%s;", "page");
    append(style, "v-text-anchor:%s", "top");
    writer->writeAttribute("style", style.c_str());

    info->writeFillStrokeAttributes(writer);
    if (info->stroked) {
        const char* dashStyle =
            info->strokeDashPattern && info->strokeDashPattern->count > 0
                ? LineDashTypeStringForDashPattern(info->strokeDashPattern, info->strokeweight, 2006)
                : nullptr;
        // VML strokes have no dash phase; the dash starts at the outline's start.
        if (dashStyle) {
            writer->writeStartElementWithNamespace(v, "stroke");
            writer->writeAttribute("dashstyle", dashStyle);
            writer->writeEndElement();
        }
    }

    // An upright box keeps the size of its lines and does not grow to fit
    // its text: LibreOffice lays out boxes that grow, anchored among
    // paragraphs, again and again, and a two-column paper with 80 small
    // labels in its figures did not finish rendering in 5 minutes (50 s
    // without).
    // Text read down the page is plain vertical flow. LibreOffice 7.4 knows
    // no other value of the alternative flow than bottom-to-top: with any
    // other ("right-to-left", "top-to-bottom") it sets the box's text
    // upright, wrapped a few letters a line in the narrow box (the turned
    // column names of a table's header came out as a heap of broken words).
    const char* flow = r == 90    ? "layout-flow:vertical"
                       : r == 180 ? "layout-flow:horizontal;mso-layout-flow-alt:left-to-right"
                       : r == 270 ? "layout-flow:vertical;mso-layout-flow-alt:bottom-to-top"
                                  : nullptr;
    writer->writeStartElementWithNamespace(v, "textbox");
    if (flow != nullptr) writer->writeAttribute("style", flow);
    writer->writeAttribute("inset", "0pt,0pt,0pt,0pt");
    writer->writeStartElementWithNamespace(w, "txbxContent");
    writeContent(writer);
    writer->writeEndElement();  // txbxContent
    writer->writeEndElement();  // textbox

    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w10, "wrap");
    writer->writeAttribute("anchorx", "page");
    writer->writeAttribute("anchory", "page");
    writer->writeEndElement();
    writer->writeEndElement();  // shape
    writer->writeEndElement();  // pict
    writer->writeEndElement();  // r
}

int WzDocxRunTextBox::eachContentObject(const std::function<void(WzDocxObject*)>& write)
{
    WzArray* content = pageSections->count > 0 ? pageSections : paragraphs;
    int written = 0;
    for (int i = 0; i < content->count; i++) {
        WzDocxObject* object = dynamic_cast<WzDocxObject*>(content->objectAtIndex(i));
        if (!object)
            continue;
        if (content == paragraphs)
            if (WzDocxTextBoxContent* paragraph = dynamic_cast<WzDocxTextBoxContent*>(object))
                paragraph->convertToWriteRunArrayFloatRunPict();
        write(object);
        written++;
    }
    return written;
}

void WzDocxRunTextBox::writeContent(WzXMLFileWriter* writer)
{
    if (eachContentObject([writer](WzDocxObject* object) { object->writeWithXMLWriter(writer); }) > 0)
        return;
    // A text box holds at least one paragraph; its mark is 6 points high.
    WzDocxUtilities::WriteMarkOnlyParagraph("12", writer);
}

void WzDocxRunTextBox::writeWithTextWriter(WzTextFileWriter* writer, bool inTable)
{
    if (!writer)
        return;
    // The box is written after the text of the paragraph that anchors it:
    // without a break its first word would join that paragraph's last one.
    if (inTable)
        writer->writeCharacters(" ");
    else
        writer->writeLinebreak();
    writer->writeCharacters("{");
    eachContentObject([writer](WzDocxObject* object) { object->writeWithTextWriter(writer, false); });
    writer->writeCharacters("}");
}
