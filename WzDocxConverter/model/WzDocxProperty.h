// A document object that only carries properties: in the ordered list of
// what a page section writes, it stands between paragraphs and tables as a
// section break (kind 1: the section properties alone) or as an empty
// paragraph carrying paragraph, run and section properties (kind 2).  In
// plain text it is one or two line breaks.  Immutable once made; the
// records are its own copies.
#ifndef WZ_DOCX_PROPERTY_H
#define WZ_DOCX_PROPERTY_H

#include "WzDocxObject.h"
#include "WzDocxPropertyRecords.h"

class WzDocxProperty : public WzDocxObject {
public:
    enum {
        KindSectionProperties = 1,
        KindBlankParagraph = 2,
    };

    // Default records and no kind: writes nothing until a maker sets it.
    WzDocxProperty();
    ~WzDocxProperty() override;

    // Kind 1 with a copy of `sectPr`; the caller owns one reference.
    static WzDocxProperty* NewWriteSectProperty(WzDocx_SectPr sectPr);
    // Kind 2 with copies of the three records; the caller owns one reference.
    static WzDocxProperty* NewWrite1BlankParagraphWithProperty(WzDocx_PPr pPr, WzDocx_RPr rPr,
                                                               WzDocx_SectPr sectPr);

    // Same kind and records; the caller owns one reference.
    WzDocxProperty* copy() override;
    WzDocxProperty* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Kind 1: the section properties, whatever their visible flag says.
    // Kind 2: an empty paragraph whose section properties are written only
    // when visible.  Other kinds: nothing.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // Kind 1: one line break; kind 2: two; other kinds nothing.  The flag is
    // not used.
    void writeWithTextWriter(WzTextFileWriter* writer, bool flag) override;

    int kind;
    WzDocx_PPr pProperty;
    WzDocx_RPr rProperty;
    WzDocx_SectPr sectProperty;
};

#endif
