// An image run: one picture of a page (an exported image, a shading or
// pattern painted into an image, or several overlapping images merged into
// one), written as a VML picture shape.  Images do not appear in text
// output.
#ifndef WZ_DOCX_RUN_IMAGE_H
#define WZ_DOCX_RUN_IMAGE_H

#include "WzDocxImageInfo.h"
#include "WzDocxRunPict.h"

class WzArray;
class WzString;
class XPDFImageFileCache;

class WzDocxRunImage : public WzDocxRunPict {
public:
    // No record, title, relationship id or path.
    WzDocxRunImage();
    ~WzDocxRunImage() override;

    // A new run owned by the caller with the same scan index, copies of the
    // run properties, glyph geometry, record, title, relationship id and path.
    WzDocxRunImage* copy() override;
    WzDocxRunImage* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // w:r holding a VML picture shape.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // A rotated image: the box of the unit square under the record's
    // transform; otherwise the record's display rectangle.
    WzRect displayRect() override;
    WzDocxImageInfo* getPictInfo() override;

    // Whether two images belong in one group: they overlap by more than half
    // of their union or of either, or both are small (a side under 64 points)
    // and one contains the other, they meet, or they lie within 20 points.
    static bool IsIntersect(WzDocxRunImage* a, WzDocxRunImage* b);
    // The first image of `images` (not from a shading) this image joins: one
    // of them is its drawing-order neighbour, and the answer is the first
    // that IsIntersect holds for; none otherwise.
    WzDocxRunImage* isIntersectWithOtherImages(WzArray* images);
    // The image with the largest display area (the earlier on equal areas);
    // not retained; none for no images.
    static WzDocxRunImage* FindBigRectRunImage(WzArray* images);
    // The images composed into one picture through the image kit, as a new
    // run owned by the caller; none for fewer than two images or when the
    // picture cannot be made.  The resolution is kept within 72..600.  With
    // a cache, images composed the same way before give the same file.
    static WzDocxRunImage* MergeRunImageArray2RunImage(WzArray* images, WzSize pageSize, int resolution,
                                                       XPDFImageFileCache* cache = nullptr);
    // A new array (owned by the caller) of image-kit items, one per image.
    static WzArray* _CreateXPDFImageFromRunImageArray(WzArray* images);

    WzDocxImageInfo* pictInfo;       // one reference held
    WzString* runImageTitle;         // one reference held
    WzString* imageRelationshipId;   // one reference held
    WzString* imagePath;             // one reference held
};

#endif
