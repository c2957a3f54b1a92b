#ifndef XPDF_ITEM_H
#define XPDF_ITEM_H

// An item that the image kit composes into one picture: where it lies on
// the page. Image runs fill the values from their image records.

#include "WzGeometry.h"
#include "WzObject.h"
#include "WzTransform.h"

class XPDFItem : public WzObject {
public:
    // Identity transform, zero frame, opacity 1.
    XPDFItem();
    ~XPDFItem() override;

    XPDFItem *copy() override;
    XPDFItem *retain() override;
    const char *idClassName() override;
    const char *className() override;
    // "<P8XPDFItem 0x...>displayX: …, displayY: …, displayWidth: …,
    // displayHeight: …" indented by 4 * level blanks.
    const char *descriptionN(int level) override;

    // {displayOrigin, displaySize}.
    WzRect displayRect() const;

    // Maps the unit square of the picture to page space.
    WzTransform transform;
    // The frame in page space: size and top-left corner.
    WzSize displaySize;
    WzPoint displayOrigin;
    // Carried for the image runs; composing paints every item opaque.
    float opacity;

protected:
    void copyItemValuesTo(XPDFItem *other) const;
};

#endif
