// Root of everything a page writes into the document body: runs, deferred
// properties, page sections, paragraphs and table parts.  An object writes
// itself as WordprocessingML or as plain text; the base writes nothing.
#ifndef WZ_DOCX_OBJECT_H
#define WZ_DOCX_OBJECT_H

#include "WzObject.h"

class WzXMLFileWriter;
class WzTextFileWriter;

class WzDocxObject : public WzObject {
public:
    WzDocxObject();
    ~WzDocxObject() override;

    // A new, empty object owned by the caller.
    WzDocxObject* copy() override;
    WzDocxObject* retain() override;
    const char* idClassName() override;
    const char* className() override;

    virtual void writeWithXMLWriter(WzXMLFileWriter* writer);
    // The flag belongs to the callers in page layout; no run reads it.
    virtual void writeWithTextWriter(WzTextFileWriter* writer, bool flag);
};

#endif
