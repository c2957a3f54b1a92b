/*
 * Implements the base image-kit item: its default values, copying through copyItemValuesTo so that
 * subclasses can reuse it, a retain that returns the item's own type, and a description of its
 * display frame.
 */
#include "XPDFItem.h"

#include <cstdio>

XPDFItem::XPDFItem()
    : transform(WzTransformIdentity), displaySize(WzSizeZero), displayOrigin(WzPointZero), opacity(1.0f)
{
}

XPDFItem::~XPDFItem() = default;

XPDFItem *XPDFItem::copy()
{
    XPDFItem *item = new XPDFItem();
    copyItemValuesTo(item);
    return item;
}

XPDFItem *XPDFItem::retain()
{
    WzObject::retain();
    return this;
}

const char *XPDFItem::idClassName()
{
    return "P8XPDFItem";
}

const char *XPDFItem::className()
{
    return "XPDFItem";
}

const char *XPDFItem::descriptionN(int level)
{
    // A huge double printed with %f runs past 300 characters, so four of them plus the labels fit
    // in 1400. snprintf truncates rather than overflowing.
    char values[1400]; // four floats at their widest in "%f"
    snprintf(values, sizeof values, "displayX: %f, displayY: %f, displayWidth: %f, displayHeight: %f", static_cast<double>(displayOrigin.x), static_cast<double>(displayOrigin.y),
             static_cast<double>(displaySize.width), static_cast<double>(displaySize.height));
    return describeWithValues(level, values);
}

WzRect XPDFItem::displayRect() const
{
    return WzRect{displayOrigin, displaySize};
}

void XPDFItem::copyItemValuesTo(XPDFItem *other) const
{
    other->transform = transform;
    other->displaySize = displaySize;
    other->displayOrigin = displayOrigin;
    other->opacity = opacity;
}
