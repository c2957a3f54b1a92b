/*
 * Makes and writes the property-only document objects. The two makers start from the default
 * records and then set the kind and their own copies of the records. Both writers choose their
 * output by kind alone, and a null writer or a kind of 0 writes nothing. Because the records are
 * plain values, including their vectors, copy uses the copy constructor.
 */
#include "WzDocxProperty.h"

#include <typeinfo>

#include "WzDocxUtilities.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

WzDocxProperty::WzDocxProperty()
    : kind(0),
      pProperty(WzDocxUtilities::defaultPProperty()),
      rProperty(WzDocxUtilities::defaultRProperty()),
      sectProperty(WzDocxUtilities::defaultSectPropertyHiden()) {}

WzDocxProperty::~WzDocxProperty() = default;

WzDocxProperty* WzDocxProperty::NewWriteSectProperty(WzDocx_SectPr sectPr) {
    WzDocxProperty* property = new WzDocxProperty();
    property->kind = KindSectionProperties;
    // Only the section record is replaced, and the paragraph and run records keep their defaults.
    property->sectProperty = sectPr;
    return property;
}

WzDocxProperty* WzDocxProperty::NewWrite1BlankParagraphWithProperty(WzDocx_PPr pPr,
                                                                    WzDocx_RPr rPr,
                                                                    WzDocx_SectPr sectPr) {
    WzDocxProperty* property = new WzDocxProperty();
    property->kind = KindBlankParagraph;
    property->pProperty = pPr;
    property->rProperty = rPr;
    property->sectProperty = sectPr;
    return property;
}

WzDocxProperty* WzDocxProperty::copy() {
    // A copied object starts with its own single reference.
    return new WzDocxProperty(*this);
}

WzDocxProperty* WzDocxProperty::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxProperty::idClassName() {
    return typeid(WzDocxProperty*).name();
}

const char* WzDocxProperty::className() {
    return "WzDocxProperty";
}

void WzDocxProperty::writeWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    // The section record is passed whatever its visible flag says, and the pProperty and rProperty
    // records are not used.
    if (kind == KindSectionProperties)
        WzDocxUtilities::WriteSectProperty(sectProperty, writer);
    else if (kind == KindBlankParagraph)
        WzDocxUtilities::Write1BlankParagraphWithProperty(pProperty, rProperty, sectProperty, writer);
}

void WzDocxProperty::writeWithTextWriter(WzTextFileWriter* writer, bool flag) {
    (void)flag;
    if (writer == nullptr)
        return;
    if (kind == KindSectionProperties) {
        // One line break stands for the section break in plain text, and the blank paragraph below
        // gives two.
        writer->writeLinebreak();
    } else if (kind == KindBlankParagraph) {
        writer->writeLinebreak();
        writer->writeLinebreak();
    }
}
