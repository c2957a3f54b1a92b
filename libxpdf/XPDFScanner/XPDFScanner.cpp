#include "XPDFScanner.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "GfxState.h"
#include "Object.h"
#include "Page.h"
#include "Stream.h"

#include "WzDictionary.h"
#include "WzFileManager.h"
#include "WzPath.h"
#include "WzString.h"
#include "WzTransform.h"
#include "XPDFGfxState.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKit.h"
#include "XPDFJBIG2Sizes.h"
#include "XPDFPageDisplay.h"
#include "XPDFScannerDelegate.h"
#include "XPDFXObjectImage.h"

namespace {

// Paths and shadings this transparent are not reported. The threshold is
// 0.01 as a float (0.0099999998), compared with the state's doubles.
constexpr float kMinOpacity = 0.01f;

bool tooTransparent(GfxState *state, bool stroke, bool fill)
{
    const bool strokeClear = state->getStrokeOpacity() < kMinOpacity;
    const bool fillClear = state->getFillOpacity() < kMinOpacity;
    if (stroke && fill) {
        return strokeClear && fillClear;
    }
    if (stroke) {
        return strokeClear;
    }
    if (fill) {
        return fillClear;
    }
    return false;
}

bool nonMarking(GfxColorSpace *space)
{
    return space && space->isNonMarking();
}

// A path leaves no mark when each painting it does uses a non-marking
// colour space (a Separation or DeviceN whose colorants are all None). A
// path neither stroked nor filled is judged by its fill colour space.
bool leavesNoMark(GfxState *state, bool stroke, bool fill)
{
    if (!stroke && !fill) {
        return nonMarking(state->getFillColorSpace());
    }
    return (!stroke || nonMarking(state->getStrokeColorSpace())) && (!fill || nonMarking(state->getFillColorSpace()));
}

// Whether a path under a soft mask shows, the same throughout: the mask
// gives one known opacity all over its area, the path lies within that
// area (in device space, a little slack for rounding) and the opacity
// leaves it visible.
bool showsUnderUniformMask(GfxState *state, const XPDFStateExtension &extension, bool stroke, bool fill)
{
    const double opacity = extension.softMaskOpacity;
    if (!(opacity >= 0)) {
        return false;
    }
    const double own = std::max(stroke ? state->getStrokeOpacity() : 0.0, fill ? state->getFillOpacity() : 0.0);
    if (opacity * own < kMinOpacity) {
        return false;
    }
    // A stroke reaches half its width beyond its path.
    constexpr double kSlack = 0.5;
    const double reach = kSlack + (stroke ? state->transformWidth(state->getLineWidth()) / 2 : 0.0);
    const double *area = extension.softMaskArea;
    const GfxPath *path = state->getPath();
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath *sub = path->getSubpath(i);
        for (int k = 0; k < sub->getNumPoints(); ++k) {
            double x = 0, y = 0;
            state->transform(sub->getX(k), sub->getY(k), &x, &y);
            if (!(x - reach >= area[0] - kSlack && x + reach <= area[2] + kSlack && y - reach >= area[1] - kSlack &&
                  y + reach <= area[3] + kSlack)) {
                return false;
            }
        }
    }
    return true;
}

bool hasSubpath(GfxState *state)
{
    const GfxPath *path = state->getPath();
    return path && path->getNumSubpaths() > 0;
}

// A shading fill paints the clip region, not the current path (sh comes
// after "W n" has ended the path): nothing when the clip box is empty.
bool clipLeavesArea(GfxState *state)
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
    return xMin < xMax && yMin < yMax;
}

// The clip's box, cut to the square an image is placed in by the matrix
// when `image`: what a picture drawn now would cover.
WzRect pictureBox(GfxState *state, bool image)
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
    if (image) {
        const double *m = state->getCTM();
        double ixMin = m[4], ixMax = m[4], iyMin = m[5], iyMax = m[5];
        for (const auto &corner : {std::make_pair(1.0, 0.0), std::make_pair(0.0, 1.0), std::make_pair(1.0, 1.0)}) {
            const double x = m[0] * corner.first + m[2] * corner.second + m[4];
            const double y = m[1] * corner.first + m[3] * corner.second + m[5];
            ixMin = std::min(ixMin, x);
            ixMax = std::max(ixMax, x);
            iyMin = std::min(iyMin, y);
            iyMax = std::max(iyMax, y);
        }
        xMin = std::max(xMin, ixMin);
        yMin = std::max(yMin, iyMin);
        xMax = std::min(xMax, ixMax);
        yMax = std::min(yMax, iyMax);
    }
    if (!(xMin < xMax && yMin < yMax)) {
        return WzRectZero;
    }
    return {{static_cast<float>(xMin), static_cast<float>(yMin)}, {static_cast<float>(xMax - xMin), static_cast<float>(yMax - yMin)}};
}

// The painted path without its single-point subpaths, owned by the caller;
// null when nothing is left of it (a lone "m h" draws nothing to report).
// Not autoreleased: the pool is drained only after the page, and a page of
// millions of paths would hold every one of them until then.
WzPath *reportablePath(GfxState *state)
{
    WzPath *path = WzPathFromGfxPath(state->getPath(), 1);
    if (path && path->count == 0) {
        path->release();
        return nullptr;
    }
    return path;
}

// The image cache key of an image XObject: its object reference, so that
// two forms that each call a different image /Im0 keep their own pictures.
// An XObject given directly (not by reference) has no key and is exported
// at every draw.
bool cacheKeyOf(Object *reference, std::string *key)
{
    if (!reference || !reference->isRef()) {
        return false;
    }
    Ref ref = reference->getRef();
    *key = "R" + std::to_string(ref.num) + "_" + std::to_string(ref.gen);
    return true;
}

// The colour a stencil mask paints with: the fill colour, black when it is
// a pattern (which the picture cannot carry).
void stencilColour(GfxState *state, unsigned char rgb[3])
{
    GfxRGB colour = {0, 0, 0};
    GfxColorSpace *space = state->getFillColorSpace();
    if (space && space->getMode() != csPattern) {
        state->getFillRGB(&colour);
    }
    rgb[0] = colToByte(colour.r);
    rgb[1] = colToByte(colour.g);
    rgb[2] = colToByte(colour.b);
}

} // namespace

XPDFScanner::XPDFScanner(XPDFScannerDelegate *delegateA, WzString *workFolderA)
    : pageIndex(0), workFolder(workFolderA ? workFolderA->retain() : nullptr), mediaFolder(nullptr), cancelled(false), skipGraphics(false), imageCache(new WzDictionary()), fileCache(nullptr), fontCache(nullptr), delegate(delegateA)
{
    mediaFolder = WzString::InitWithChars(workFolder ? workFolder->UTF8String() : "");
    mediaFolder->appendChars("/tempMedia");
    // Without a work folder there is nowhere to put images (and "/tempMedia"
    // at the root of the file system is not the place): they are left out.
    if (workFolder && workFolder->byteLength() > 0) {
        WzFileManagerCreateDirectoryIfNeedS(mediaFolder);
    }
}

XPDFScanner::~XPDFScanner()
{
    if (workFolder) {
        workFolder->release();
    }
    mediaFolder->release();
    imageCache->release();
    if (glyphText_) {
        glyphText_->release();
    }
}

int XPDFScanner::scanPageAtIndex(Page *page, int pageIndexA, bool skipGraphicsA)
{
    // Images are never shared between pages; the pixels kept of the last
    // page's files were for its own cutting and merging.
    imageCache->release();
    imageCache = new WzDictionary();
    if (fileCache) {
        // The last page's latest picture, unless the page settled it: its
        // file is written when the page named it.
        fileCache->pixels().forgetLatest();
        fileCache->pixels().clear();
    }
    if (!page || !page->isOk()) {
        return -1;
    }
    skipGraphics = skipGraphicsA;
    declinesPaths = false;
    pathsDeclined = 0;
    contentCut.clear();
    imageLeftOut.clear();
    cancelled = false;
    pageIndex = pageIndexA;
    try {
        XPDFPageDisplay::display(page, 72.0, 72.0, 0, false, true, false, this);
    } catch (const std::exception &) {
        return -4;
    }
    return -3;
}

void XPDFScanner::scanPageCancel()
{
    cancelled = true;
}

bool XPDFScanner::abortCheckCbk()
{
    return XPDFScanner_abortCheckCbk(this) != 0;
}

int XPDFScanner_abortCheckCbk(void *data)
{
    if (!data) {
        return 1;
    }
    return static_cast<XPDFScanner *>(data)->cancelled ? 1 : 0;
}

void XPDFScanner::xpdf_callBack_didScanPath(XPDFGfxState *state, bool stroke, bool fill, bool eoFill)
{
    GfxState *s = state->state();
    if (leavesNoMark(s, stroke, fill) || tooTransparent(s, stroke, fill) || !hasSubpath(s)) {
        return;
    }
    // A path painted in one colour under a soft mask shows only where the
    // mask lets it (a slide theme's soft shadow fades out from under its
    // box, most of it hidden); the mask is not run, and drawn whole in its
    // colour the path would cover what lies under it (the box's title bar
    // and text under a black rectangle), so it is left out, unless the mask
    // is one opacity all over the path, which the path is then drawn with.
    if (state->extension().softMaskInForce && !showsUnderUniformMask(s, state->extension(), stroke, fill)) {
        return;
    }
    if (declinesPaths) {
        ++pathsDeclined;
        return;
    }
    WzPath *path = reportablePath(s);
    if (!path) {
        return;
    }
    if (delegate) {
        delegate->XPDFScannerDelegate_didScanPath(this, state, path, stroke, fill, eoFill);
    }
    path->release();
}

void XPDFScanner::xpdf_callBack_didScanPathPattern(XPDFGfxState *state, bool stroke, bool fill, bool eoFill, const char * /*key*/)
{
    GfxState *s = state->state();
    if (skipGraphics || tooTransparent(s, stroke, fill) || !hasSubpath(s)) {
        return;
    }
    WzPath *path = reportablePath(s);
    if (!path) {
        return;
    }
    forgetLatestPicture();
    if (delegate) {
        delegate->XPDFScannerDelegate_didScanPathPattern(this, state, path, stroke, fill, eoFill);
    }
    path->release();
}

void XPDFScanner::skippedPicture(XPDFGfxState *state, bool image)
{
    const WzRect box = pictureBox(state->state(), image);
    if (delegate && box.size.width > 0 && box.size.height > 0) {
        delegate->XPDFScannerDelegate_didSkipPicture(this, state, box);
    }
}

bool XPDFScanner::takesFillPicture(XPDFGfxState *state)
{
    GfxState *s = state->state();
    if (s->getFillOpacity() < kMinOpacity || !clipLeavesArea(s)) {
        return false;
    }
    if (skipGraphics) {
        skippedPicture(state, false);
        return false;
    }
    forgetLatestPicture();
    return true;
}

void XPDFScanner::xpdf_callBack_didScanShadingFill(XPDFGfxState *state, GfxShading *shading, const char *key)
{
    if (!takesFillPicture(state)) {
        return;
    }
    if (delegate) {
        delegate->XPDFScannerDelegate_didScanShadingFill(this, state, shading, key);
    }
}

void XPDFScanner::xpdf_callBack_didScanTilingFill(XPDFGfxState *state, const XPDFTilingFill &fill)
{
    if (!takesFillPicture(state)) {
        return;
    }
    if (delegate) {
        delegate->XPDFScannerDelegate_didScanTilingFill(this, state, fill);
    }
}

void XPDFScanner::xpdf_callBack_didScanXObjectImage(XPDFGfxState *state, Object *reference, Stream *stream, int inlineImg, const char *key)
{
    if (skipGraphics) {
        skippedPicture(state, true);
        return;
    }
    // JBIG2 data or globals declaring a region or page larger than the
    // image, or dictionaries and tables past the memory bound, would have
    // the decoder make them that large: the image is left out.
    if (stream && stream->getKind() == strJBIG2 && stream->getDict()) {
        Object width = stream->getDict()->lookup("Width");
        Object height = stream->getDict()->lookup("Height");
        const std::string declared = XPDFJBIG2Sizes::exceeding(stream, width.isInt() ? width.getInt() : 0,
                                                               height.isInt() ? height.getInt() : 0);
        if (!declared.empty()) {
            if (imageLeftOut.empty()) {
                imageLeftOut = declared;
            }
            return;
        }
    }
    std::string cacheKey;
    const bool cached = !inlineImg && cacheKeyOf(reference, &cacheKey);
    // A stencil mask's picture is the fill colour through the mask: one
    // picture for each colour it is drawn in.
    unsigned char rgb[3] = {0, 0, 0};
    const bool stencil = IsStencilMaskImage(stream);
    if (stencil) {
        stencilColour(state->state(), rgb);
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        cacheKey += colour;
    }
    XPDFXObjectImage *image = nullptr;
    if (cached) {
        image = static_cast<XPDFXObjectImage *>(imageCache->objectForKey(cacheKey.c_str()));
    }
    // Another picture is about to be made: the one kept for the merges goes
    // first (written when the page names it), so that the two are never
    // held at once. A stencil is kept beside it (it is what merges with it),
    // and the same picture drawn again needs nothing new.
    if (!stencil && fileCache && !(image && image->imagePath && fileCache->pixels().latest() == image->imagePath->UTF8String())) {
        forgetLatestPicture();
    }
    // The path of an earlier export whose picture was never written (the
    // page, or an earlier page, showed it only cut, or not at all): the image
    // is exported again under that path, so the pictures cut or merged from
    // it before are found again.
    WzString *unwritten = nullptr;
    if (image && !imageFileAvailable(image->imagePath)) {
        unwritten = WzString::withChars(image->imagePath->UTF8String());
        image = nullptr;
    }
    if (!image) {
        // An image an earlier page exported gives the same file again.
        const std::string documentKey = cached ? XPDFImageFileCache::Key("X").add(cacheKey.c_str()).text() : std::string();
        WzString *path = cached && fileCache ? fileCache->fileForKey(documentKey) : nullptr;
        bool drawnAgain = false;
        if (!path && !unwritten && cached && fileCache) {
            unwritten = fileCache->recordedFileForKey(documentKey);
            drawnAgain = unwritten != nullptr;
        }
        if (!path) {
            path = ExportPDFStreamToImageXObject(stream, inlineImg, key, mediaFolder, stencil ? rgb : nullptr, fileCache ? &fileCache->pixels() : nullptr);
            if (path && unwritten && fileCache && fileCache->pixels().moveUnwritten(path, unwritten)) {
                path = unwritten;
            }
            // Drawn on another page after its file was left unwritten: the
            // file is written now, once for the pages to come.
            if (path && drawnAgain && !fileCache->pixels().writeFile(path)) {
                return;
            }
            if (!imageFileAvailable(path)) {
                return;
            }
            if (cached && fileCache) {
                fileCache->setFileForKey(documentKey, path);
            }
        }
        image = new XPDFXObjectImage();
        image->setImagePath(path);
        image->setNameKey(key);
        image->transform = WzTransformFromCTM(state->state()->getCTM());
        if (cached) {
            imageCache->setObjectForKey(image, cacheKey.c_str());
            image->release();
        } else {
            image->autorelease();
        }
    }
    if (delegate) {
        delegate->XPDFScannerDelegate_didScanImage(this, state, image);
    }
}

void XPDFScanner::forgetLatestPicture()
{
    if (fileCache) {
        fileCache->pixels().forgetLatest();
    }
}

bool XPDFScanner::imageFileAvailable(WzString *path)
{
    bool isDirectory = false;
    if (!path) {
        return false;
    }
    if (WzFileManagerIsExistItemS(path, &isDirectory)) {
        return !isDirectory;
    }
    return fileCache && fileCache->pixels().isUnwritten(path);
}

void XPDFScanner::imageFileNotNeeded(WzString *path)
{
    if (fileCache) {
        fileCache->pixels().discardUnwritten(path);
    }
}
