/*
 * Creates, copies and writes tab runs. The factory sets the stop's position and gap. copy() first
 * carries over the base run's fields, then the tab fields. The XML writer emits the run with an
 * empty w:tab, and writeTabPropertyWithXMLWriter emits the stop itself in twips. The text writer
 * puts out the leader text or two blanks.
 */
#include "WzDocxRunTab.h"

#include <cstring>
#include <typeinfo>

#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

WzDocxRunTab::WzDocxRunTab() : tabPosition(0), tabGap(0), leader("none") {
    rProperty = WzDocxUtilities::defaultRProperty();
}

WzDocxRunTab::~WzDocxRunTab() = default;

WzDocxRunTab* WzDocxRunTab::RunTapWithTabPostion(float position, float gap) {
    WzDocxRunTab* run = new WzDocxRunTab();
    run->tabPosition = position;
    run->tabGap = gap;
    return run;
}

WzDocxRunTab* WzDocxRunTab::copy() {
    WzDocxRunTab* run = new WzDocxRunTab();
    _copyRunInto(run);
    run->tabPosition = tabPosition;
    run->tabGap = tabGap;
    // Copying the whole 16-byte array also copies its terminator, whatever leader name it holds.
    std::memcpy(run->leader, leader, sizeof leader);
    run->leaderText = leaderText;
    return run;
}

WzDocxRunTab* WzDocxRunTab::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxRunTab::idClassName() { return typeid(WzDocxRunTab*).name(); }

const char* WzDocxRunTab::className() { return "WzDocxRunTab"; }

void WzDocxRunTab::writeWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr) return;
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "r");
    WzDocxUtilities::WriteRProperty(rProperty, writer);
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "tab");
    writer->writeEndElement();
    writer->writeEndElement();
}

void WzDocxRunTab::writeWithTextWriter(WzTextFileWriter* writer, bool) {
    if (writer) writer->writeCharacters(isLeaderTab() ? leaderText.c_str() : "  ");
}

void WzDocxRunTab::writeTabPropertyWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr) return;
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "tab");
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, "val", "left");
    // Points times 20 gives twips: a stop at 72 points is written as pos 1440.
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, "pos", "%0.0f",
                                        static_cast<double>(tabPosition * 20.0f));
    writer->writeEndElement();
}
