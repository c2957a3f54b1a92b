#ifndef XPDF_XOBJECT_H
#define XPDF_XOBJECT_H

// An XObject drawn on a page: the key the scanner knows it by and the
// transformation matrix in force when it was first drawn on the page.

#include "WzObject.h"
#include "WzTransform.h"

class XPDFXObject : public WzObject {
public:
    static constexpr size_t kNameKeySize = 256; // at most 255 bytes and the zero

    // Retain count 1, a zeroed key and the identity transform.
    XPDFXObject();
    ~XPDFXObject() override;

    XPDFXObject *retain() override;
    const char *idClassName() override;
    const char *className() override;

    // Copies a key taken from the PDF: at most 255 bytes, cut before a
    // UTF-8 sequence that would not fit whole. Null clears the key.
    void setNameKey(const char *key);

    char nameKey[kNameKeySize];
    WzTransform transform;
};

#endif
