/*
 * Keeps an XObject's name key in a fixed buffer beside its transform, zeroing the buffer on
 * creation, on destruction and before each new key.
 */
#include "XPDFXObject.h"

#include <cstring>

#include "XPDFBoundedCopy.h"

XPDFXObject::XPDFXObject()
    : transform(WzTransformIdentity)
{
    memset(nameKey, 0, sizeof nameKey);
}

XPDFXObject::~XPDFXObject()
{
    memset(nameKey, 0, sizeof nameKey);
}

XPDFXObject *XPDFXObject::retain()
{
    WzObject::retain();
    return this;
}

const char *XPDFXObject::idClassName()
{
    return "P11XPDFXObject";
}

const char *XPDFXObject::className()
{
    return "XPDFXObject";
}

void XPDFXObject::setNameKey(const char *key)
{
    // Zeroing first leaves a null key empty and terminates any shorter copy.
    memset(nameKey, 0, sizeof nameKey);
    if (key) {
        XPDFCopyBounded(nameKey, sizeof nameKey, key, strlen(key));
    }
}
