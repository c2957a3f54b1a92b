/*
 * Models a picture run that draws a bitmap file: it holds a retained image record, title,
 * relationship id and file path, which it releases on destruction. It tests pairs of image runs
 * for overlap or closeness and picks the largest one. It can flatten several image runs into one
 * merged bitmap through MergeImageFiles, and writes itself as a VML picture shape. Merging first
 * converts the runs to XPDFImageFile items, then builds the merged run's image record from the
 * frame the merge reports.
 */
#include "WzDocxRunImage.h"

#include <cmath>
#include <string>
#include <typeinfo>

#include "WzArray.h"
#include "WzDocxUtilities.h"
#include "WzDocxVMLText.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"
#include "XPDFImageFile.h"
#include "XPDFImageKitMerge.h"

using WzDocxVMLText::append;
using WzDocxVMLText::number;

namespace {

// Retaining the new value before releasing the old one keeps an object alive when it is already in
// the slot. Passing null just releases and clears the slot.
void replace(WzString*& slot, WzString* value)
{
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

float area(WzRect r) { return r.size.width * r.size.height; }

// An image is small when either side is under 64 points.
bool isSmall(WzRect r) { return r.size.width < 64.0f || r.size.height < 64.0f; }

// Uses the image record's rectangle directly, with no rotation handling, unlike displayRect().
// Runs without a record count as an empty rectangle.
WzRect recordRect(WzDocxRunImage* image)
{
    return image->pictInfo ? image->pictInfo->displayRectangle() : WzRectZero;
}

// The cast is checked, so elements that are not image runs come back null, and callers skip them.
WzDocxRunImage* imageAt(WzArray* images, int i) { return dynamic_cast<WzDocxRunImage*>(images->objectAtIndex(i)); }

// A whole number of pixels, kept within the int range (NaN gives 0).
int wholePixels(double value)
{
    // The negated comparison also sends NaN to 0.
    if (!(value > 0.0))
        return 0;
    return value >= 2147483647.0 ? 2147483647 : int(value);
}

}  // namespace

WzDocxRunImage::WzDocxRunImage()
    : pictInfo(nullptr), runImageTitle(nullptr), imageRelationshipId(nullptr), imagePath(nullptr)
{
}

WzDocxRunImage::~WzDocxRunImage()
{
    if (pictInfo)
        pictInfo->release();
    replace(runImageTitle, nullptr);
    replace(imageRelationshipId, nullptr);
    replace(imagePath, nullptr);
}

WzDocxRunImage* WzDocxRunImage::copy()
{
    WzDocxRunImage* run = new WzDocxRunImage();
    run->setPdfScanIndex(pdfScanIndex);
    run->rProperty = rProperty;
    run->ctmInfo = ctmInfo;
    run->pictInfo = pictInfo ? pictInfo->copy() : nullptr;
    run->runImageTitle = runImageTitle ? runImageTitle->copy() : nullptr;
    run->imageRelationshipId = imageRelationshipId ? imageRelationshipId->copy() : nullptr;
    run->imagePath = imagePath ? imagePath->copy() : nullptr;
    return run;
}

WzDocxRunImage* WzDocxRunImage::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxRunImage::idClassName() { return typeid(WzDocxRunImage*).name(); }

const char* WzDocxRunImage::className() { return "WzDocxRunImage"; }

WzDocxImageInfo* WzDocxRunImage::getPictInfo() { return pictInfo; }

WzRect WzDocxRunImage::displayRect()
{
    if (!pictInfo)
        return WzRectZero;
    // A rotated image reports the bounding box of the unit square mapped by its transform, instead
    // of its unrotated display rectangle.
    if (pictInfo->rotation > 0)
        return WzRectApplyAffineTransform({{0, 0}, {1, 1}}, pictInfo->transform);
    return pictInfo->displayRectangle();
}

bool WzDocxRunImage::IsIntersect(WzDocxRunImage* a, WzDocxRunImage* b)
{
    if (!a || !b)
        return false;
    WzRect ra = recordRect(a), rb = recordRect(b);
    float overlap = area(WzRectIntersection(ra, rb));
    float united = area(WzRectUnion(ra, rb));
    // For example, two 50×50 images overlapping by 30×50 share 1500, which is more than half of
    // either image's 2500, so they intersect.
    if (overlap > 0.5f * united || overlap > 0.5f * area(ra) || overlap > 0.5f * area(rb))
        return true;
    // Past this point only pairs where both images are small can still match, either by touching
    // or by lying within 20 points of each other.
    if (!isSmall(ra) || !isSmall(rb))
        return false;
    if (WzRectMeetsRect(ra, rb))
        return true;
    return WzRectIntersectsRect(WzRectInset(ra, -20, -20), rb);
}

WzDocxRunImage* WzDocxRunImage::isIntersectWithOtherImages(WzArray* images)
{
    if (!images)
        return nullptr;
    // This is a gate: at least one non-shading image must sit at a neighbouring scan index before
    // any overlap is tested.
    bool neighbour = false;
    for (int i = 0; i < images->count && !neighbour; i++) {
        WzDocxRunImage* image = imageAt(images, i);
        neighbour = image && !image->isShading && isPDFScanIndexContinue(image);
    }
    if (!neighbour)
        return nullptr;
    // Returns the first non-shading image that passes IsIntersect, which need not be the neighbour
    // found above.
    for (int i = 0; i < images->count; i++) {
        WzDocxRunImage* image = imageAt(images, i);
        if (image && !image->isShading && IsIntersect(this, image))
            return image;
    }
    return nullptr;
}

WzDocxRunImage* WzDocxRunImage::FindBigRectRunImage(WzArray* images)
{
    WzDocxRunImage* best = nullptr;
    float bestArea = 0;
    for (int i = 0; images && i < images->count; i++) {
        WzDocxRunImage* image = imageAt(images, i);
        if (!image)
            continue;
        float a = area(image->displayRect());
        // A strict greater-than lets the earliest image win ties. The first valid image is taken
        // even if its area is zero.
        if (!best || a > bestArea) {
            best = image;
            bestArea = a;
        }
    }
    return best;
}

WzArray* WzDocxRunImage::_CreateXPDFImageFromRunImageArray(WzArray* images)
{
    WzArray* items = new WzArray();
    for (int i = 0; images && i < images->count; i++) {
        WzDocxRunImage* image = imageAt(images, i);
        if (!image)
            continue;
        XPDFImageFile* item = new XPDFImageFile(image->imagePath);
        // Without an image record, the item keeps only the path, title and relationship id.
        if (WzDocxImageInfo* info = image->pictInfo) {
            item->transform = info->transform;
            item->displayOrigin = {info->displayX, info->displayY};
            item->displaySize = {info->displayWidth, info->displayHeight};
            item->opacity = info->alpha;
            item->rotation = info->rotation;
            item->flipH = info->flipH;
            item->flipV = info->flipV;
        }
        // The title and relationship id are shared with the run through an extra retain, not
        // copied.
        item->title = image->runImageTitle ? image->runImageTitle->retain() : nullptr;
        item->relationshipId = image->imageRelationshipId ? image->imageRelationshipId->retain() : nullptr;
        items->addObject(item);
        item->release();
    }
    return items;
}

WzDocxRunImage* WzDocxRunImage::MergeRunImageArray2RunImage(WzArray* images, WzSize pageSize, int resolution,
                                                            XPDFImageFileCache* cache)
{
    if (!images || images->count < 2)
        return nullptr;
    WzDocxRunImage* first = imageAt(images, 0);
    if (!first)
        return nullptr;

    int dpi;
    float scale;
    // Resolution is clamped to 72–600 dpi, and the drawing scale is dpi/72. For example, 300 gives
    // scale 4.1667, and anything above 600 uses 600/72 ≈ 8.333.
    if (resolution < 72) {
        dpi = 72;
        scale = 1.0f;
    } else if (resolution <= 600) {
        dpi = resolution;
        scale = float(resolution) / 72.0f;
    } else {
        dpi = 600;
        scale = 8.333333f;
    }

    // The merged record starts as a copy of the first run's record, so its title and other fields
    // carry over before the geometry is replaced.
    WzDocxImageInfo* info = first->pictInfo ? first->pictInfo->copy() : new WzDocxImageInfo();
    // The first image's title and folder are passed on as the merge's key and output folder.
    const char* key = info->title ? info->title->UTF8String() : nullptr;
    WzString* folder = first->imagePath ? first->imagePath->stringByDeletingLastPathComponent() : nullptr;
    WzArray* items = _CreateXPDFImageFromRunImageArray(images);
    WzRect frame = WzRectZero;
    WzSize pictureSize = WzSizeZero;
    WzString* path = MergeImageFiles(items, pageSize, WzTransformMakeScale(scale, scale), WzTransformIdentity, &frame,
                                     &pictureSize, key, folder, cache);
    items->release();
    // If the merge produces no file, the copied record is released and no run is made.
    if (!path) {
        info->release();
        return nullptr;
    }

    float w = frame.size.width, h = frame.size.height;
    info->displayX = frame.origin.x;
    info->displayY = frame.origin.y;
    info->displayWidth = w;
    info->displayHeight = h;
    // Pixel size is the frame in points times dpi/72. For example, 100 points at 300 dpi gives
    // 416.67, truncated to 416.
    info->pixelWidth = wholePixels(double(dpi) * w / 72.0);
    info->pixelHeight = wholePixels(double(dpi) * h / 72.0);
    // A frame without width or height keeps the resolution asked for.
    info->resolutionX = w > 0 ? std::round(info->pixelWidth * 72.0 / w) : dpi;
    info->resolutionY = h > 0 ? std::round(info->pixelHeight * 72.0 / h) : dpi;
    // The merged run is written unrotated and unflipped, with only its frame as geometry.
    info->flipH = false;
    info->flipV = false;
    info->rotation = 0;

    WzDocxRunImage* merged = new WzDocxRunImage();
    merged->isAnnotation = first->isAnnotation;
    merged->pdfScanIndex = first->pdfScanIndex;
    // The merged run stands for as many drawing positions as there were images, and takes the
    // first image's place and stacking.
    merged->pdfScanIndexCount = int(images->count);
    merged->pictZIndex = first->pictZIndex;
    merged->rProperty = first->rProperty;
    // The record's reference passes to the merged run, which releases it on destruction.
    merged->pictInfo = info;
    replace(merged->runImageTitle, info->title);
    replace(merged->imagePath, path);
    return merged;
}

void WzDocxRunImage::writeWithXMLWriter(WzXMLFileWriter* writer)
{
    WzDocxImageInfo* info = pictInfo;
    if (!writer || !info)
        return;
    const char* v = gl_namespace_xmlns_v;
    writeStartRunPict(writer);
    writer->writeStartElementWithNamespace(v, "shape");
    // In VML, shape type 75 is the picture frame type.
    writer->writeAttribute("type", "#_x0000_t75");

    std::string style;
    append(style, "position:%s;", "absolute");
    append(style, "margin-left:%0.2fpt;", number(info->displayX));
    append(style, "width:%0.2fpt;", number(info->displayWidth));
    append(style, "height:%0.2fpt;", number(info->displayHeight));
    if (info->rotation != 0)
        append(style, "rotation:%0.0f;", number(info->rotation));
    WzDocxVMLText::appendFlip(style, info->flipH, info->flipV);
    append(style, "z-index:%d;", pictZIndex);
    append(style, "mso-position-horizontal-relative:%s;", "page");
    double top;
    // When the run is anchored to a paragraph, its top offset is measured from that anchor. For
    // example, displayY 300 with an anchor top of 250 gives margin-top 50pt.
    if (anchorTop(&top)) {
        append(style, "margin-top:%0.2fpt;", number(info->displayY - top));
        append(style, "mso-position-vertical-relative:%s;", "paragraph");
    } else {
        append(style, "margin-top:%0.2fpt;", number(info->displayY));
        append(style, "mso-position-vertical-relative:%s;", "page");
    }
    writer->writeAttribute("style", style.c_str());
    // A shape is outlined and filled white unless told otherwise: a picture
    // has no frame, and what lies under its transparent pixels shows.
    writer->writeAttribute("stroked", "f");
    writer->writeAttribute("filled", "f");

    writer->writeStartElementWithNamespace(v, "imagedata");
    // An image without a relationship (its file is missing) names no part.
    if (imageRelationshipId)
        writer->writeAttributeWithNamespace(gl_namespace_xmlns_r, "id", imageRelationshipId->UTF8String());
    const char* title = runImageTitle ? runImageTitle->UTF8String() : nullptr;
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_o, "title", title && title[0] ? title : "Untitled");
    // An alpha below 0.75 sets these imagedata attributes, and the fill opacity below is added as
    // well.
    if (info->alpha < 0.75f) {
        writer->writeAttribute("gain", "19661f");
        writer->writeAttribute("blacklevel", "22938f");
    }
    writer->writeEndElement();  // imagedata
    // A fully opaque image gets no fill element.
    if (info->alpha < 1.0f) {
        writer->writeStartElementWithNamespace(v, "fill");
        writer->writeAttribute("opacity", WzDocxVMLText::opacity(info->alpha).c_str());
        writer->writeEndElement();
    }
    // These closes must match, in reverse order, the run and pict elements opened by
    // writeStartRunPict and the shape opened here.
    writer->writeEndElement();  // shape
    writer->writeEndElement();  // pict
    writer->writeEndElement();  // r
}
