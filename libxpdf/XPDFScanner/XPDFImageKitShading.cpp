#include "XPDFImageKitShading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "GfxState.h"
#include "agg2d.h"
#include "agg_gamma_lut.h"

#include "WzArray.h"
#include "WzPath.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKitCanvas.h"
#include "XPDFImageKitExport.h"
#include "XPDFImageKitPaths.h"
#include "XPDFShadingAccess.h"

namespace {

// Axis ends closer than this in both directions give no direction.
constexpr double kMinAxis = 0.01;

double determinant(WzTransform t)
{
    return static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
}

// A colour of the shading as an sRGB canvas colour: the byte the PDF core's
// colour gives, handed over so that the canvas, which turns sRGB colours
// into linear ones, stores that byte.
Agg2D::Color canvasColour(GfxColorSpace *space, const GfxColor &colour)
{
    GfxRGB rgb = {};
    space->getRGB(&colour, &rgb);
    auto byte = [](GfxColorComp v) { return agg::sRGB_conv<agg::int8u>::rgb_to_sRGB(colToByte(std::clamp(v, 0, 65536))); };
    return Agg2D::Color(byte(rgb.r), byte(rgb.g), byte(rgb.b), 255);
}

// The canvas's gradient table of a shading whose function is no straight
// run between its ends (a stitching function through a third colour, a
// curve): entry i holds the colour where a two-colour table would hold the
// mix of its ends (entry 0 the start, 1 to 255 the run to the end), the end
// first when `reversed`. False when every entry is within two levels of
// that mix: the two ends paint the shading as well, as before.
bool sampledTable(GfxShading *shading, GfxColorSpace *space, Agg2D::Color start, Agg2D::Color end, bool reversed, Agg2D::Color (&table)[256])
{
    std::vector<GfxColor> samples;
    if (!space || !XPDFSampleShading(shading, 255, &samples)) {
        return false;
    }
    bool straight = true;
    for (int i = 0; i < 256; ++i) {
        const int step = std::max(0, i - 1);
        const Agg2D::Color colour = canvasColour(space, samples[static_cast<size_t>(reversed ? 254 - step : step)]);
        const Agg2D::Color mix = start.gradient(end, step / 254.0);
        straight = straight && std::abs(colour.r - mix.r) <= 2 && std::abs(colour.g - mix.g) <= 2 && std::abs(colour.b - mix.b) <= 2;
        table[i] = colour;
    }
    return !straight;
}

// The table's colours as text, for the key of what painting reads.
std::string tableKey(const Agg2D::Color (&table)[256])
{
    std::string text = " table ";
    char hex[8];
    for (const Agg2D::Color &colour : table) {
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", colour.r, colour.g, colour.b);
        text += hex;
    }
    return text;
}

// A radial shading as one ring around the centre of its end circle: the
// start colour within the inner radius, the end colour from the outer one
// out, spread between.  Circles of one centre are painted as they are;
// circles of different centres lose the offset of the inner one (the end
// circle and its colour stay in place).  False when the circles leave no
// ring (equal radii, a negative or non-finite one).
struct RadialRing {
    double x = 0;
    double y = 0;
    double inner = 0;
    double outer = 0;
    Agg2D::Color innerColour;
    Agg2D::Color outerColour;
    bool innerExtends = false;  // paint within the inner circle
    bool outerExtends = false;  // paint beyond the outer circle
    bool shrinking = false;     // the start circle is the outer one
    GfxColorSpace *space = nullptr;
};

bool radialRing(GfxShading *shading, RadialRing *ring)
{
    GfxRadialShading *radialShading = XPDFRadialShading(shading);
    XPDFRadialShadingValues radial;
    if (!radialShading || !XPDFReadRadialShading(radialShading, &radial) || !radial.space) {
        return false;
    }
    const double values[] = {radial.x0, radial.y0, radial.r0, radial.x1, radial.y1, radial.r1};
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    if (radial.r0 < 0 || radial.r1 < 0 || !(std::fabs(radial.r1 - radial.r0) >= kMinAxis)) {
        return false;
    }
    const Agg2D::Color start = canvasColour(radial.space, radial.start);
    const Agg2D::Color end = canvasColour(radial.space, radial.end);
    ring->x = radial.x1;
    ring->y = radial.y1;
    // Growing circles spread the start colour outwards, shrinking ones
    // inwards.
    const bool growing = radial.r1 > radial.r0;
    ring->inner = growing ? radial.r0 : radial.r1;
    ring->outer = growing ? radial.r1 : radial.r0;
    ring->innerColour = growing ? start : end;
    ring->outerColour = growing ? end : start;
    ring->innerExtends = growing ? radial.extendStart : radial.extendEnd;
    ring->outerExtends = growing ? radial.extendEnd : radial.extendStart;
    ring->shrinking = !growing;
    ring->space = radial.space;
    return true;
}

// What painting the shading reads, as text that is equal only for equal
// inputs: an axial shading's axis and its two canvas colours, a radial
// one's ring, or the mark of a shading that paints nothing.
std::string paintedShadingKey(GfxShading *shading)
{
    RadialRing ring;
    if (radialRing(shading, &ring)) {
        char text[200];
        std::snprintf(text, sizeof text, "radial %a %a %a %a %u %u %u %u %u %u %d %d", ring.x, ring.y, ring.inner, ring.outer, ring.innerColour.r, ring.innerColour.g,
                      ring.innerColour.b, ring.outerColour.r, ring.outerColour.g, ring.outerColour.b, ring.innerExtends ? 1 : 0, ring.outerExtends ? 1 : 0);
        Agg2D::Color table[256];
        return sampledTable(shading, ring.space, ring.innerColour, ring.outerColour, ring.shrinking, table) ? text + tableKey(table) : std::string(text);
    }
    GfxAxialShading *axialShading = XPDFAxialShading(shading);
    XPDFAxialShadingValues axial;
    if (!axialShading || !XPDFReadAxialShading(axialShading, &axial) || !axial.space) {
        return "none";
    }
    if (!(std::fabs(axial.x1 - axial.x0) >= kMinAxis) && !(std::fabs(axial.y1 - axial.y0) >= kMinAxis)) {
        return "none";
    }
    const Agg2D::Color start = canvasColour(axial.space, axial.start);
    const Agg2D::Color end = canvasColour(axial.space, axial.end);
    char text[160];
    std::snprintf(text, sizeof text, "axial %a %a %a %a %u %u %u %u %u %u", axial.x0, axial.y0, axial.x1, axial.y1, start.r, start.g, start.b, end.r, end.g, end.b);
    Agg2D::Color table[256];
    return sampledTable(shading, axial.space, start, end, false, table) ? text + tableKey(table) : std::string(text);
}

} // namespace

// The page-unit box the clip paths leave of the page: their bounds (curve
// control points included, so never smaller than what they clip) met.
WzRect ImageKitClipPathsBounds(WzArray *clipPaths, WzRect page)
{
    WzRect bounds = page;
    for (int64_t i = 0; clipPaths && i < clipPaths->count; ++i) {
        WzPath *path = dynamic_cast<WzPath *>(clipPaths->objectAtIndex(static_cast<int>(i)));
        if (!path) {
            continue;
        }
        WzPath *mapped = path->copyPathByApplyTransform(path->transform);
        bounds = WzRectIntersection(bounds, mapped->boundingBox());
        mapped->release();
    }
    return bounds;
}

// `scale`, or `scale` shrunk alike in both directions so that the picture
// of `bounds` (page units) has at most kMaxShadingPixels pixels.  A side of
// the picture is the box's side rounded out to whole units (a unit more at
// most), at the scale, cut on whole pixels (two more at most).
WzTransform ImageKitPictureScale(WzRect bounds, WzTransform scale)
{
    const double across = (std::ceil(std::max(0.0f, bounds.size.width)) + 1) * std::hypot(scale.a, scale.b);
    const double down = (std::ceil(std::max(0.0f, bounds.size.height)) + 1) * std::hypot(scale.c, scale.d);
    if (!std::isfinite(across) || !std::isfinite(down) || !((across + 2) * (down + 2) > kMaxShadingPixels)) {
        return scale;
    }
    // The factor f at which (across f + 2)(down f + 2) is the cap.
    const double b = 2 * (across + down);
    const double f = (std::sqrt(b * b + 4 * across * down * (kMaxShadingPixels - 4)) - b) / (2 * across * down);
    return WzTransformConcat(scale, WzTransformMakeScale(f, f));
}

void DrawShading_AxialShFill(Agg2D &canvas, GfxPath *, GfxAxialShading *shading, WzTransform, const char *, WzString *)
{
    XPDFAxialShadingValues axial;
    if (!XPDFReadAxialShading(shading, &axial) || !axial.space) {
        return;
    }
    if (!(std::fabs(axial.x1 - axial.x0) >= kMinAxis) && !(std::fabs(axial.y1 - axial.y0) >= kMinAxis)) {
        return;
    }
    // Extend is not read.
    const Agg2D::Color start = canvasColour(axial.space, axial.start), end = canvasColour(axial.space, axial.end);
    canvas.setFillColorLinearGradient(axial.x0, axial.y0, axial.x1, axial.y1, start, end, 1.0);
    Agg2D::Color table[256];
    if (sampledTable(shading, axial.space, start, end, false, table)) {
        canvas.setFillGradientColours(table);
    }
    canvas.drawGradient(Agg2D::PointD(axial.x0, axial.y0), Agg2D::PointD(axial.x1, axial.y1), Agg2D::GradientDrawDefault, Agg2D::FillOnly, false);
}

void DrawShading(Agg2D &canvas, GfxPath *path, GfxShading *shading, WzTransform transform, const char *key, WzString *folder)
{
    // Axial and radial shadings are painted; the kind decides the class.
    GfxAxialShading *axial = XPDFAxialShading(shading);
    if (axial) {
        DrawShading_AxialShFill(canvas, path, axial, transform, key, folder);
        return;
    }
    RadialRing ring;
    if (radialRing(shading, &ring)) {
        // Within the outer circle, or the whole canvas when the shading
        // extends beyond it; without the inner circle when it does not
        // extend within it.
        canvas.setFillColorRadialGradient(ring.x, ring.y, ring.inner, ring.outer, ring.innerColour, ring.outerColour);
        Agg2D::Color table[256];
        if (sampledTable(shading, ring.space, ring.innerColour, ring.outerColour, ring.shrinking, table)) {
            canvas.setFillGradientColours(table);
        }
        canvas.resetPath();
        if (ring.outerExtends) {
            canvas.addBufferBox();
        } else {
            canvas.addEllipse(ring.x, ring.y, ring.outer, ring.outer);
        }
        const bool hole = ring.inner > 0 && !ring.innerExtends;
        if (hole) {
            canvas.addEllipse(ring.x, ring.y, ring.inner, ring.inner);
        }
        canvas.drawPath(Agg2D::FillOnly, hole);
    }
}

WzString *DrawShadingInContextSize(WzSize contextSize, GfxPath *path, GfxShading *shading, WzTransform shadingTransform, WzTransform scale, WzTransform transform, WzArray *clipPaths,
                                   WzRect *clipRect, WzSize *, const char *key, WzString *folder, XPDFImageFileCache *cache)
{
    if (!shading) {
        return nullptr;
    }
    // The canvas maps the shading through the inverse of these transforms
    // (gradient space); one without inverse has no picture to give.
    double mapped = determinant(shadingTransform) * determinant(transform) * determinant(scale);
    if (!std::isfinite(mapped) || std::fabs(mapped) < 1e-12) {
        return nullptr;
    }
    // A slide deck paints the same background on every page: the picture
    // follows from these alone, so the file made for the first page serves.
    std::string cacheKey;
    if (cache) {
        cacheKey = XPDFImageFileCache::Key("S")
                       .add(contextSize)
                       .add(paintedShadingKey(shading).c_str())
                       .add(shadingTransform)
                       .add(scale)
                       .add(transform)
                       .addPaths(clipPaths)
                       .add(key)
                       .add(folder)
                       .text();
        WzRect cachedRect = WzRectZero;
        if (WzString *file = cache->fileForKey(cacheKey, &cachedRect)) {
            if (clipRect) {
                *clipRect = cachedRect;
            }
            return file;
        }
    }
    XPDFImageKitCanvas canvas;
    const WzTransform pictureScaled = ImageKitPictureScale(ImageKitClipPathsBounds(clipPaths, WzRect{WzPointZero, XPDFImageKitCanvas::RoundedPageSize(contextSize)}), scale);
    if (canvas.open(contextSize, pictureScaled, true) != XPDFImageKitCanvas::Status::Ready) {
        return nullptr;
    }
    const WzRect page = canvas.pageRect();
    WzRect bounds = canvas.clipTo(clipPaths, WzTransformIdentity) ? canvas.clipBounds() : page;
    Agg2D &agg = canvas.canvas();
    // Nothing is painted outside the clips' box: the drawing is kept to it
    // (whole pixels, one more each way), so that a fill spread over the
    // whole canvas (an extended shading, an axial band) is not turned into
    // rows across the page only to be cut away (a beamer slide's bullet drew
    // 1,138 such rows at 300 dpi). The pixels the clips cover come out as
    // before but where an edge of the shape leaves the box: the rasterizer
    // splits it there in fixed point, a level of alpha either way.
    const Agg2D::RectD box = agg.clipBoundingBox();
    if (box.x2 > box.x1 && box.y2 > box.y1) {
        agg.setClipBox(std::max(0.0, std::floor(box.x1) - 1), std::max(0.0, std::floor(box.y1) - 1), std::min(static_cast<double>(canvas.width()), std::ceil(box.x2) + 1),
                       std::min(static_cast<double>(canvas.height()), std::ceil(box.y2) + 1));
    }
    WzRect r = WzRectIntersection(bounds, page);
    canvas.willWriteAll(r);
    agg.concatTransformCTM(AGGMatrixFromWzTransform(transform));
    agg.concatTransformCTM(AGGMatrixFromWzTransform(shadingTransform));
    DrawShading(agg, path, shading, shadingTransform, key, folder);

    WzRect crop = canvas.pixelRect(r);
    if (crop.size.width <= 0) {
        return nullptr;
    }
    // The picture is cut to the pixels the shading painted; one that painted
    // none is no picture.
    WzRect visible = WzRectZero;
    if (!canvas.visiblePixels(crop, &visible)) {
        return nullptr;
    }
    r = XPDFImageKitCanvas::PartOfPageRect(r, crop, visible);
    crop = visible;
    const WzRect reflected = WzRect{{r.origin.x, page.size.height - r.origin.y - r.size.height}, r.size};
    if (clipRect) {
        *clipRect = reflected;
    }
    // A shading picture is a gradient: packed as one.
    WzString *file = canvas.writePNG(crop, true, ImageKitNewFilePath(folder, key, "Shading", "Shading", "PNG"), true);
    if (cache && file) {
        cache->setFileForKey(cacheKey, file, reflected);
    }
    return file;
}
