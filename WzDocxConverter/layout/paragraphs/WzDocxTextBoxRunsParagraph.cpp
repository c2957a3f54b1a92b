/*
 * Holds a text box's runs as one paragraph: the constructor puts them in a new array sorted by PDF
 * scan index, the writers emit them in that order (inside one w:p for XML, bare for text), and
 * collectAllRunTextArray hands out a copy of that array.
 */
#include "WzDocxTextBoxRunsParagraph.h"

#include "WzArray.h"
#include "WzDocxRun.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

WzDocxTextBoxRunsParagraph::WzDocxTextBoxRunsParagraph(WzArray* source)
{
    // A null source gives an empty array, so later calls never need to check runs for null.
    runs = source ? new WzArray(source) : new WzArray();
    WzDocxRun::SortRunArrayByPDFScanIndex(runs);
}

WzDocxTextBoxRunsParagraph::~WzDocxTextBoxRunsParagraph() { runs->release(); }

const char* WzDocxTextBoxRunsParagraph::className() { return "WzDocxTextBoxRunsParagraph"; }

void WzDocxTextBoxRunsParagraph::writeWithXMLWriter(WzXMLFileWriter* writer)
{
    if (!writer) {
        return;
    }
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "p");
    for (int i = 0; i < runs->count; ++i) {
        static_cast<WzDocxObject*>(runs->objectAtIndex(i))->writeWithXMLWriter(writer);
    }
    // Closes the w:p opened above, after every run has written its own element inside it.
    writer->writeEndElement();
}

void WzDocxTextBoxRunsParagraph::writeWithTextWriter(WzTextFileWriter* writer, bool flag)
{
    if (!writer) {
        return;
    }
    for (int i = 0; i < runs->count; ++i) {
        static_cast<WzDocxObject*>(runs->objectAtIndex(i))->writeWithTextWriter(writer, flag);
    }
}

WzArray* WzDocxTextBoxRunsParagraph::collectAllRunTextArray()
{
    // An autoreleased copy lets callers change the returned array without altering runs.
    WzArray* copy = new WzArray(runs);
    copy->autorelease();
    return copy;
}
