// The page parser's picture events: scanned images placed on the page and
// cut to the clip, shadings rendered into pictures, and pattern paths (which
// make no picture).
#include "WzDocxPDFPageParser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GfxState.h"

#include "WzArray.h"
#include "WzDocxDocument.h"
#include "WzDocxImageInfo.h"
#include "WzDocxPage.h"
#include "WzDocxPageEvents.h"
#include "WzDocxRunImage.h"
#include "WzPDFOptions.h"
#include "WzPDFUtilities.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFGfxState.h"
#include "XPDFImageKitClip.h"
#include "XPDFImageKitMerge.h"
#include "XPDFImageKitPaths.h"
#include "XPDFImageKitPattern.h"
#include "XPDFImageKitShading.h"
#include "XPDFScanner.h"
#include "XPDFXObjectImage.h"

namespace {

// Shadings and patterns are rendered at 300 dots per inch.
constexpr float kShadingScale = 4.1666665f;

// The clip paths of the state that clip (W, W*), owned by the caller.
WzArray *clipPathsOf(XPDFGfxState *s)
{
    return WzPathsFromGfxPaths(&s->extension().savedClipPaths(), 1);
}

WzString *mediaFolderOf(XPDFScanner *scanner)
{
    return scanner ? scanner->mediaFolder : nullptr;
}

// A rendered picture: its frame on the page, its pixel size from the file
// and the resolutions that follow.
void setRenderedPicture(WzDocxImageInfo *info, WzRect frame, WzString *file)
{
    info->displayX = frame.origin.x;
    info->displayY = frame.origin.y;
    info->displayWidth = frame.size.width;
    info->displayHeight = frame.size.height;
    int width = 0;
    int height = 0;
    WzDocxPageEvents::PNGPixelSize(file ? file->UTF8String() : nullptr, &width, &height);
    info->pixelWidth = width;
    info->pixelHeight = height;
    info->resolutionX = WzDocxPageEvents::ResolutionForPixels(width, frame.size.width);
    info->resolutionY = WzDocxPageEvents::ResolutionForPixels(height, frame.size.height);
    info->flipH = false;
    info->flipV = false;
    info->rotation = 0;
}

void setString(WzString **field, WzString *value)
{
    if (*field) {
        (*field)->release();
    }
    *field = value ? WzString::InitWithChars(value->UTF8String()) : nullptr;
}

// The state's matrix `c` and its product `t` with the page transform, for
// a picture the kit renders; false when they have no usable inverse (a
// shading under such a matrix collapses onto a line).
bool renderingTransforms(GfxState *gs, WzTransform page, WzTransform *c, WzTransform *t)
{
    *c = WzTransformFromCTM(gs->getCTM());
    *t = WzTransformConcat(*c, page);
    return WzDocxPageEvents::IsUsableShadingTransform(*t);
}

// The record (owned by the caller) of a picture the kit rendered in the
// page's user space: its frame, reflected within the context height, is
// taken back to user space and then to the display page.  The title is
// `name` when there is one, else the file name.  None when the frame is not
// a finite rectangle.
WzDocxImageInfo *renderedPictureInfo(WzString *file, WzRect rect, WzSize context, WzTransform pageTransform,
                                     const char *name)
{
    const WzRect user = {{rect.origin.x, context.height - rect.origin.y - rect.size.height}, rect.size};
    const WzRect frame = WzRectApplyAffineTransform(user, pageTransform);
    if (!WzDocxPageEvents::IsFiniteRect(frame)) {
        return nullptr;
    }
    WzDocxImageInfo *info = new WzDocxImageInfo();
    info->transform = WzTransformIdentity;
    setRenderedPicture(info, frame, file);
    setString(&info->fileName, file->lastPathComponent());
    setString(&info->title, name && *name ? WzString::withChars(name) : info->fileName);
    info->alpha = 1;
    return info;
}

}  // namespace

void WzDocxPDFPageParser::XPDFScannerDelegate_didScanImage(XPDFScanner *scanner, XPDFGfxState *s,
                                                           XPDFXObjectImage *image)
{
    if (!image || !image->imagePath || image->imagePath->byteLength() == 0) {
        return;
    }
    // The exported file is written only where a run of the page names it as
    // it is; a picture only shown cut to its clip, or left out, never needs
    // its own file.
    struct UnneededFile {
        XPDFScanner *scanner;
        WzString *path;
        bool named;
        ~UnneededFile()
        {
            if (!named && scanner) {
                scanner->imageFileNotNeeded(path);
            }
        }
    } exported{scanner, image->imagePath, imageFilesNamed_.count(image->imagePath->UTF8String()) > 0};
    if (cancelled || isTXT) {
        return;
    }
    state = s;
    if (!s || !currentPage) {
        return;
    }
    GfxState *gs = s->state();
    const WzTransform p = currentPageTransform;
    const WzTransform t = WzTransformConcat(WzTransformFromCTM(gs->getCTM()), p);

    // An image ends an open text box or text path even when it is dropped.
    _closeOpenTextObjectForDrawing(false);

    WzDocxImagePlacement placement;
    if (!WzDocxPageEvents::IsFiniteTransform(t) || !WzDocxPageEvents::PlaceImage(t, &placement)) {
        return;
    }
    WzRect frame = placement.frame;
    if (!WzRectIntersectsRect(frame, displayMediaBox())) {
        return;
    }

    WzDocxImageInfo *info = new WzDocxImageInfo();
    info->transform = t;
    setString(&info->title, WzString::withChars(image->nameKey));
    setString(&info->fileName, image->imagePath->lastPathComponent());
    info->alpha = static_cast<float>(gs->getFillOpacity());
    info->darkensBelow = WzDocxPageEvents::DarkensBelow(gs->getBlendMode());
    std::copy(placement.corners, placement.corners + 4, info->corners);
    info->displayX = frame.origin.x;
    info->displayY = frame.origin.y;
    info->displayWidth = frame.size.width;
    info->displayHeight = frame.size.height;
    info->rotation = placement.rotation;
    info->flipV = placement.flipV;
    info->flipH = false;
    info->resolutionX = 72;
    info->resolutionY = 72;

    WzString *file = image->imagePath;
    if (WzDocxPageEvents::ClippingPathCount(s->extension()) > 0) {
        WzArray *clips = clipPathsOf(s);
        const float scale = WzDocxPageEvents::ClipScaleForDpi(options ? (float)options->dpi : 0);
        WzRect rect = {{0, 0}, {frame.size.width, frame.size.height}};
        WzSize size = WzSizeZero;
        const std::string key = WzDocxPageEvents::FileSafeName(image->nameKey);
        WzString *cut = ClipImageInContextSize(_clipContextSize(), file, WzTransformMakeScale(scale, scale), p, t, frame,
                                               clips, &rect, &size, key.c_str(), mediaFolderOf(scanner),
                                               document ? document->imageFileCache : nullptr);
        if (clips) {
            clips->release();
        }
        if (!cut) {
            info->release();
            return;
        }
        if (cut != file && !cut->isEqualToString(file)) {
            setRenderedPicture(info, rect, cut);
            file = cut;
        }
    }
    if (file == image->imagePath && !exported.named) {
        exported.named = true;
        imageFilesNamed_.insert(file->UTF8String());
    }
    _addImageRun(info, info->title, file, false);
    info->release();
}

void WzDocxPDFPageParser::XPDFScannerDelegate_didSkipPicture(XPDFScanner *, XPDFGfxState *, WzRect box)
{
    if (cancelled || !currentPage) {
        return;
    }
    const WzRect frame = WzRectApplyAffineTransform(box, currentPageTransform);
    if (WzDocxPageEvents::IsFiniteRect(frame)) {
        currentPage->skippedPictureFrames.push_back(frame);
    }
}

void WzDocxPDFPageParser::XPDFScannerDelegate_didScanShadingFill(XPDFScanner *scanner, XPDFGfxState *s,
                                                                 GfxShading *shading, const char *shadingName)
{
    if (cancelled || isTXT) {
        return;
    }
    state = s;
    if (!s || !currentPage || !shading) {
        return;
    }
    WzTransform c;
    WzTransform t;
    if (!renderingTransforms(s->state(), currentPageTransform, &c, &t)) {
        return;
    }

    // The area: the media box on the display page taken back into the
    // shading's space.
    WzPath *area = new WzPath();
    area->addRect(displayMediaBox());
    area->close();
    area->applyTransform(WzTransformInvert(t));
    GfxPath *gfxArea = GfxPathFromWzPath(area, 0);
    area->release();

    // The picture kit draws in the page's user space (y upwards) and hands
    // back the frame reflected within the context height; the frame is then
    // taken to the display page by the page transform.
    WzArray *clips = clipPathsOf(s);
    const WzSize context = _userSpaceContextSize();
    WzRect rect = WzRectZero;
    WzSize size = WzSizeZero;
    const std::string key = WzDocxPageEvents::FileSafeName(shadingName);
    WzString *file =
        DrawShadingInContextSize(context, gfxArea, shading, c, WzTransformMakeScale(kShadingScale, kShadingScale),
                                 WzTransformIdentity, clips, &rect, &size, key.c_str(), mediaFolderOf(scanner),
                                 document ? document->imageFileCache : nullptr);
    delete gfxArea;
    if (clips) {
        clips->release();
    }
    _addRenderedPicture(file, rect, context, shadingName);
}

void WzDocxPDFPageParser::_addRenderedPicture(WzString *file, WzRect rect, WzSize context, const char *name)
{
    if (!file) {
        return;
    }
    WzDocxImageInfo *info = renderedPictureInfo(file, rect, context, currentPageTransform, name);
    if (info) {
        _addImageRun(info, info->fileName, file, true);
        info->release();
    }
}

void WzDocxPDFPageParser::XPDFScannerDelegate_didScanTilingFill(XPDFScanner *scanner, XPDFGfxState *s,
                                                                const XPDFTilingFill &fill)
{
    if (cancelled || isTXT) {
        return;
    }
    state = s;
    if (!s || !currentPage) {
        return;
    }
    _closeOpenTextObjectForDrawing(true);
    WzTransform c;
    WzTransform t;
    if (!renderingTransforms(s->state(), currentPageTransform, &c, &t)) {
        return;
    }
    // The shape is among the clips: the picture is the pattern's tiles cut
    // to it, stacked where the page paints it.
    WzArray *clips = clipPathsOf(s);
    const WzSize context = _userSpaceContextSize();
    WzRect rect = WzRectZero;
    WzString *file = DrawTilingFillInContextSize(context, fill, c, WzTransformMakeScale(kShadingScale, kShadingScale),
                                                 clips, &rect, "", mediaFolderOf(scanner));
    if (clips) {
        clips->release();
    }
    _addRenderedPicture(file, rect, context, nullptr);
}

void WzDocxPDFPageParser::XPDFScannerDelegate_didScanPathPattern(XPDFScanner *scanner, XPDFGfxState *s, WzPath *path,
                                                                 bool stroke, bool fill, bool)
{
    if (cancelled || isTXT) {
        return;
    }
    state = s;
    if (!s || !currentPage) {
        return;
    }
    _closeOpenTextObjectForDrawing(true);
    if (!path) {
        return;
    }
    // The image kit draws no pattern pictures; the call is kept so that a
    // picture it makes one day is placed like a shading.
    GfxState *gs = s->state();
    WzTransform c;
    WzTransform t;
    if (!renderingTransforms(gs, currentPageTransform, &c, &t)) {
        return;
    }
    WzArray *clips = clipPathsOf(s);
    WzRect rect = WzRectZero;
    WzSize size = WzSizeZero;
    WzString *file = DrawPatternInContextSize(
        _userSpaceContextSize(), const_cast<GfxPath *>(gs->getPath()), fill ? gs->getFillPattern() : nullptr,
        stroke ? gs->getStrokePattern() : nullptr, stroke, fill, false, c,
        WzTransformMakeScale(kShadingScale, kShadingScale), WzTransformIdentity, clips, &rect, &size, "",
        mediaFolderOf(scanner));
    if (clips) {
        clips->release();
    }
    if (!file) {
        return;
    }
    WzDocxImageInfo *info = renderedPictureInfo(file, rect, _userSpaceContextSize(), currentPageTransform, nullptr);
    if (info) {
        _addImageRun(info, info->fileName, file, true);
        info->release();
    }
}

void WzDocxPDFPageParser::_addImageRun(WzDocxImageInfo *info, WzString *title, WzString *file, bool isShading)
{
    const XPDFStateExtension &extension = state->extension();
    WzDocxRunImage *run = new WzDocxRunImage();
    run->isDiscarded = extension.discardFlag != 0;
    run->isAnnotation = extension.inAnnotation != 0;
    run->pdfAnnotionIndex = extension.annotationIndex;
    run->isShading = isShading;
    run->setPdfScanIndex(currentPage->nextPDFScanIndex++);
    run->pictZIndex = currentPage->nextPictZIndex++;
    setString(&run->runImageTitle, title);
    setString(&run->imagePath, file);
    run->pictInfo = info->retain();
    run->rProperty = currentRProperty(0);
    currentPage->imageArray->addObject(run);
    run->release();
}

WzSize WzDocxPDFPageParser::_clipContextSize() const
{
    const WzRect media = displayMediaBox();
    return {std::max(currentPageCropBox.size.width, WzRectGetMaxX(media)),
            std::max(currentPageCropBox.size.height, WzRectGetMaxY(media))};
}

WzSize WzDocxPDFPageParser::_userSpaceContextSize() const
{
    if (!page) {
        return currentPageMediaBox.size;
    }
    const WzRect media = WzPDFUtilities::GetPDFPageRectRotated(page, WzPDFMediaBoxType_MediaBox, 0);
    return {std::max(0.0f, WzRectGetMaxX(media)), std::max(0.0f, WzRectGetMaxY(media))};
}
