/*
 * Holds one image file's path and its drawing values as an XPDFItem, owning its path, title and
 * relationshipId. The path constructor and copy give each item copies of its own through copyOf,
 * and the destructor releases all three.
 */
#include "XPDFImageFile.h"

#include "WzString.h"

namespace {

template <typename T>
T *copyOf(T *object)
{
    // Null stays null; otherwise the object's copy(), cast back to its type.
    return object ? static_cast<T *>(object->copy()) : nullptr;
}

void releaseObject(WzObject *&object)
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

} // namespace

XPDFImageFile::XPDFImageFile()
    : path(nullptr), title(nullptr), relationshipId(nullptr), rotation(0.0f), flipH(false), flipV(false), resolutionX(72.0), resolutionY(72.0)
{
}

XPDFImageFile::XPDFImageFile(WzString *path) : XPDFImageFile()
{
    this->path = copyOf(path);
}

XPDFImageFile::~XPDFImageFile()
{
    WzObject *ownPath = path;
    releaseObject(ownPath);
    path = nullptr;
    releaseObject(title);
    releaseObject(relationshipId);
}

XPDFImageFile *XPDFImageFile::copy()
{
    // The constructor copies the path again, so the two items never share it.
    XPDFImageFile *item = new XPDFImageFile(path);
    // The base item's values first, then this class's own.
    copyItemValuesTo(item);
    item->title = copyOf(title);
    item->relationshipId = copyOf(relationshipId);
    item->rotation = rotation;
    item->flipH = flipH;
    item->flipV = flipV;
    item->resolutionX = resolutionX;
    item->resolutionY = resolutionY;
    return item;
}

XPDFImageFile *XPDFImageFile::retain()
{
    WzObject::retain();
    return this;
}

const char *XPDFImageFile::idClassName()
{
    return "P13XPDFImageFile";
}

const char *XPDFImageFile::className()
{
    return "XPDFImageFile";
}
