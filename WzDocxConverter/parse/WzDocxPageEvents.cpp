#include "WzDocxPageEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "GfxState.h"

#include "WzDocxUtilities.h"
#include "WzPDFFontUtilities.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFBoundedCopy.h"
#include "XPDFFont.h"
#include "XPDFImageKitExport.h"
#include "XPDFStateExtension.h"

namespace {

bool finite(float v)
{
    return std::isfinite(v);
}

bool finitePoint(WzPoint p)
{
    return finite(p.x) && finite(p.y);
}

void copyName(WzDocxFontName& field, const char* name)
{
    field.assign(name);
}

// The name's text, or null when there is none or it is empty.
const char* textOf(WzString* name)
{
    return name && name->byteLength() > 0 ? name->UTF8String() : nullptr;
}

}  // namespace

// ----- Numbers --------------------------------------------------------------

bool WzDocxPageEvents::IsFiniteTransform(WzTransform t)
{
    return finite(t.a) && finite(t.b) && finite(t.c) && finite(t.d) && finite(t.tx) && finite(t.ty);
}

bool WzDocxPageEvents::IsFiniteRect(WzRect r)
{
    return finitePoint(r.origin) && finite(r.size.width) && finite(r.size.height);
}

bool WzDocxPageEvents::IsFiniteCTMInfo(const WzPDFCTMInfo& info)
{
    for (int i = 0; i < 5; ++i) {
        if (!finite(info.outlineX[i]) || !finite(info.outlineY[i])) {
            return false;
        }
    }
    return finite(info.rotation) && finite(info.xLeft) && finite(info.xRight) && finite(info.yLeft) &&
           finite(info.yRight) && IsFiniteRect(info.frame) && finitePoint(info.nextTopLeft) &&
           finitePoint(info.bottomLeft) && finite(info.fontSize.width) && finite(info.fontSize.height);
}

bool WzDocxPageEvents::IsFinitePath(WzPath* path)
{
    if (!path) {
        return true;
    }
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement& element = path->elements[i];
        const int used = element.type == kWzPathElementTypeAddCurveToPoint       ? 3
                         : element.type == kWzPathElementTypeAddQuadCurveToPoint ? 2
                         : element.type == kWzPathElementTypeCloseSubpath        ? 0
                                                                                 : 1;
        for (int k = 0; k < used; ++k) {
            if (!finitePoint(element.points[k])) {
                return false;
            }
        }
    }
    return true;
}

// ----- Glyphs ---------------------------------------------------------------

bool WzDocxPageEvents::IsGlyphTextDropped(WzString* glyph, bool beforeFirstGlyph)
{
    if (!glyph) {
        return false;
    }
    const int64_t bytes = glyph->byteLength();
    // Control characters show nothing: a font that passes its codes through
    // as text (a bitmap font of TeX output) gives its glyph at code 0x7F, an
    // ornament, the text DEL, and a word processor would draw none of it.
    if (bytes == 1) {
        const unsigned char c = static_cast<unsigned char>(glyph->UTF8String()[0]);
        return c < 0x20 || c == 0x7F || (beforeFirstGlyph && c == 0x20);
    }
    if (bytes == 2) {
        const unsigned char* c = reinterpret_cast<const unsigned char*>(glyph->UTF8String());
        if (c[0] == 0xC2 && c[1] >= 0x80 && c[1] <= 0x9F) {
            return true;
        }
    }
    return beforeFirstGlyph && glyph->isBlank();
}

WzDocxGlyphRoute WzDocxPageEvents::RouteForGlyph(bool flip, float rotation)
{
    if (flip) {
        return WzDocxGlyphRoute_TextPath;
    }
    if (rotation < 5 || rotation > 355) {
        return WzDocxGlyphRoute_MainText;
    }
    if ((rotation > 85 && rotation < 95) || (rotation > 175 && rotation < 185) ||
        (rotation > 265 && rotation < 275)) {
        return WzDocxGlyphRoute_TextBox;
    }
    return WzDocxGlyphRoute_TextPath;
}

void WzDocxPageEvents::TextFrameSplit(float* ascent, float* descent, bool symbolic)
{
    if (symbolic && *ascent > 0 && *descent < 0 && -*descent < 0.05f * (*ascent - *descent)) {
        *ascent = 0.8f;
        *descent = -0.2f;
    }
}

bool WzDocxPageEvents::IsMainTextGlyphOnPage(const WzPDFCTMInfo& info, WzSize pageSize)
{
    // The middle of the glyph box: a glyph whose box only crosses an edge
    // is seen on the page and keeps its text.
    const float x = (info.xLeft + info.xRight) / 2;
    const float y = (info.outlineY[0] + info.outlineY[4]) / 2;
    return x >= 0 && x <= pageSize.width && y >= 0 && y <= pageSize.height;
}

WzString* WzDocxPageEvents::FontNameWithoutSubset(WzString* name)
{
    if (!name) {
        return nullptr;
    }
    // "ABCDEF-" as some producers spell the tag, then anything up to the last '+'.
    std::string plain = WzPDFFontUtilities::FontNameWithoutSubsetTag(name->UTF8String());
    const size_t plus = plain.rfind('+');
    if (plus != std::string::npos) {
        plain = plain.substr(plus + 1);
    }
    if (plain.size() == static_cast<size_t>(name->byteLength())) {
        return name;
    }
    return WzString::withChars(plain.c_str());
}

bool WzDocxPageEvents::IsBoldGlyph(WzString* name, int fontFlags, int renderMode)
{
    return WzPDFFontUtilities::isBoldFontName(name) || (fontFlags & XPDFFontBold) || (renderMode & ~4) == 2;
}

bool WzDocxPageEvents::IsItalicGlyph(WzString* name, int fontFlags, float shear)
{
    const float slant = std::fabs(shear);
    return WzPDFFontUtilities::isItalicFontName(name) || (fontFlags & XPDFFontItalic) || slant > 92 ||
           slant < 88;
}

int WzDocxPageEvents::ColorByteFrom16_16(int value)
{
    return static_cast<int>(((static_cast<int64_t>(value) * 255 + 0x8000) >> 16) & 0xFF);
}

WzDocx_RPr WzDocxPageEvents::RunPropertyForGlyph(WzString* name, WzString* replacement, int fontFlags,
                                                 int renderMode, float size, float shear, const int rgb16[3])
{
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();
    WzString* plain = FontNameWithoutSubset(name);
    // The run names the font cleaned (no subset tag, no style suffix, no
    // trailing separator); the style the name carried goes to the flags.
    bool cleanedBold = false;
    bool cleanedItalic = false;
    WzString* cleaned = WzPDFFontUtilities::CleanFontName(plain, &cleanedBold, &cleanedItalic);
    const char* replaced = textOf(replacement);
    const char* used = textOf(cleaned) ? textOf(cleaned) : replaced ? replaced : "Arial";

    copyName(rPr.fontName, used);
    copyName(rPr.ascii, used);
    copyName(rPr.hAnsi, used);
    copyName(rPr.cs, used);
    copyName(rPr.eastAsia, used);
    for (auto& field : rPr.replaceFonts) {
        copyName(field, replaced ? replaced : used);
    }
    rPr.sz = finite(size) ? std::max(kMinGlyphSize, size) : kMinGlyphSize;
    rPr.bold = cleanedBold || IsBoldGlyph(plain, fontFlags, renderMode);
    rPr.italic = cleanedItalic || IsItalicGlyph(plain, fontFlags, shear);
    rPr.allCaps = (fontFlags & XPDFFontAllCap) != 0;
    rPr.color = {ColorByteFrom16_16(rgb16[0]), ColorByteFrom16_16(rgb16[1]), ColorByteFrom16_16(rgb16[2]), 255};
    return rPr;
}

// ----- Paths ----------------------------------------------------------------

namespace {

// An affine map in double precision, row-vector convention as WzTransform.
struct Affine {
    double a, b, c, d, tx, ty;

    // this, then `next`.
    Affine then(const Affine& next) const
    {
        return {a * next.a + b * next.c, a * next.b + b * next.d, c * next.a + d * next.c, c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
    }
    // Every entry's magnitude: composed, a bound on the sum of the
    // magnitudes of the terms each entry of the composition adds up.
    Affine magnitudes() const
    {
        return {std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d), std::fabs(tx), std::fabs(ty)};
    }
};

Affine affineOf(const double m[6])
{
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// The line positions x at which the span [x * slope + base - half,
// x * slope + base + half] is not clearly outside [0, extent], `weight`
// bounding the magnitude of the terms the slope adds up and `slack` the
// room left for rounding at x = 0; narrows *from..*to to them.  A slope
// small beside its terms (a direction nearly across this axis) bounds
// nothing, as its rounding may not shrink with x.
void keptAlong(double slope, double weight, double base, double half, double slack, double extent, double* from,
               double* to)
{
    if (weight == 0) {
        // Along no x at all: in or out for every x.
        if (base - half > extent + slack || base + half < -slack) {
            *from = INFINITY;
            *to = -INFINITY;
        }
        return;
    }
    if (std::fabs(slope) < weight / 10) {
        return;
    }
    const double high = (extent + half + slack - base) / slope;
    const double low = (-half - slack - base) / slope;
    *from = std::max(*from, std::min(low, high));
    *to = std::min(*to, std::max(low, high));
}

}  // namespace

bool WzDocxPageEvents::KeptTextLine(const double textMatrix[6], const double ctm[6], WzTransform page, double lineY,
                                    float fontSize, float ascent, float descent, WzSize pageSize, double* from,
                                    double* to)
{
    // The ascent and descent as the frame takes them (to a span of one).
    const float span = ascent - descent;
    if (span == 0 || !std::isfinite(span)) {
        ascent = 0.8f;
        descent = -0.2f;
    } else if (span != 1.0f) {
        ascent /= span;
        descent /= span;
    }
    const Affine display = {page.a, page.b, page.c, page.d, page.tx, page.ty};
    const Affine m = affineOf(textMatrix).then(affineOf(ctm)).then(display);
    const Affine w = affineOf(textMatrix).magnitudes().then(affineOf(ctm).magnitudes()).then(display.magnitudes());
    // The glyph at x: its origin is m(x, lineY), the end of its base line's
    // unit m(x + 1, lineY), its top and bottom the origin plus or minus
    // (c, d) times the ascent and descent (the upright Type 3 turn flips
    // their sign only).  Its frame spans origin.x to end.x and top.y to
    // bottom.y.
    const double y = lineY;
    const double rise = std::fabs(static_cast<double>(fontSize)) *
                        std::max(std::fabs(static_cast<double>(ascent)), std::fabs(static_cast<double>(descent)));
    // Single precision rounds each of the few steps to within 2^-24 of the
    // magnitudes it adds up: a ten-thousandth of them is room to spare.
    constexpr double kRoom = 1e-4;
    const double slackX = kRoom * (std::fabs(y) * w.c + w.tx + w.a) + 0.01;
    const double slackY = kRoom * ((std::fabs(y) + rise) * w.d + w.ty) + 0.01;
    const double values[] = {m.a, m.b, m.c, m.d, m.tx, m.ty, w.a, w.b, w.c, w.d, w.tx, w.ty, y, rise,
                             slackX, slackY, pageSize.width, pageSize.height};
    if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); })) {
        return false;
    }
    *from = -INFINITY;
    *to = INFINITY;
    // The slope's own rounding grows with |x|: the caller's thousandth of
    // |x| covers it where the slope is at least a tenth of its terms.
    keptAlong(m.a, w.a, y * m.c + m.tx, std::fabs(m.a), slackX, pageSize.width, from, to);
    keptAlong(m.b, w.b, y * m.d + m.ty, rise * std::fabs(m.d), slackY, pageSize.height, from, to);
    return !(std::isnan(*from) || std::isnan(*to));
}

int WzDocxPageEvents::ClippingPathCount(const XPDFStateExtension& extension)
{
    int count = 0;
    for (const XPDFClipPath& clip : extension.savedClipPaths()) {
        if (clip.clipType() != XPDFClipNone) {
            ++count;
        }
    }
    return count;
}

WzRect WzDocxPageEvents::StrokedFrame(WzRect frame, float strokeWidth)
{
    if (frame.size.width < 0.0001f) {
        frame.size.width = strokeWidth;
        frame.origin.x -= strokeWidth * 0.5f;
    } else if (frame.size.height < 0.0001f) {
        frame.size.height = strokeWidth;
        frame.origin.y -= strokeWidth * 0.5f;
    }
    return frame;
}

bool WzDocxPageEvents::CutFilledRectToClip(WzRect frame, WzRect clip, bool isRect, WzRect* cut)
{
    if (IsAlmostEqualRect(frame, clip, 1.0f) || !isRect || WzRectContainsRect(clip, frame)) {
        return false;
    }
    const WzRect overlap = WzRectIntersection(frame, clip);
    if (!(overlap.size.width > 0.1f && overlap.size.height > 0.1f)) {
        return false;
    }
    *cut = overlap;
    return true;
}

bool WzDocxPageEvents::DarkensBelow(int blendMode)
{
    return blendMode == gfxBlendMultiply || blendMode == gfxBlendDarken;
}

void WzDocxPageEvents::BlendOver(int blendMode, WzColor* mark, const WzColor& backdrop)
{
    if (blendMode == gfxBlendMultiply) {
        mark->red *= backdrop.red;
        mark->green *= backdrop.green;
        mark->blue *= backdrop.blue;
    } else if (blendMode == gfxBlendDarken) {
        mark->red = std::min(mark->red, backdrop.red);
        mark->green = std::min(mark->green, backdrop.green);
        mark->blue = std::min(mark->blue, backdrop.blue);
    }
}

bool WzDocxPageEvents::IsWhiteCover(bool pageHasDrawings, bool fill, bool stroke, const float rgb[3],
                                    float fillOpacity)
{
    return !pageHasDrawings && fill && !stroke && rgb[0] > 0.98f && rgb[1] > 0.98f && rgb[2] > 0.98f &&
           fillOpacity >= 0.99f;
}

std::vector<double> WzDocxPageEvents::DashLengths(const double* lengths, int count)
{
    std::vector<double> out;
    if (!lengths || count <= 0) {
        return out;
    }
    const int kept = std::min(count, 20);
    for (int i = 0; i < kept; ++i) {
        const double v = lengths[i];
        out.push_back(std::isfinite(v) && v > 0 ? v : 0);
    }
    return out;
}

// ----- Images and shadings --------------------------------------------------

float WzDocxPageEvents::ClipScaleForDpi(float dpi)
{
    if (!(dpi >= 72)) {
        return 1.0f;
    }
    if (dpi > 600) {
        return 600.0f / 72.0f;
    }
    return dpi / 72.0f;
}

bool WzDocxPageEvents::PlaceImage(WzTransform t, WzDocxImagePlacement* placement)
{
    const WzPoint p0 = WzPointApplyAffineTransform({0, 0}, t);
    const WzPoint p1 = WzPointApplyAffineTransform({1, 0}, t);
    const WzPoint p2 = WzPointApplyAffineTransform({1, 1}, t);
    const WzPoint p3 = WzPointApplyAffineTransform({0, 1}, t);
    const float width = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const float height = std::hypot(p2.x - p1.x, p2.y - p1.y);
    const WzPoint centre = {p0.x + (p2.x - p0.x) * 0.5f, p0.y + (p2.y - p0.y) * 0.5f};
    const double cross = (double)(p1.x - p0.x) * (p2.y - p1.y) - (double)(p1.y - p0.y) * (p2.x - p1.x);
    float rotation = static_cast<float>(std::atan2(p1.y - p0.y, p1.x - p0.x) * 180.0 / M_PI);
    bool flipV = false;
    if (cross > 0) {
        flipV = true;
        rotation = 360 - rotation;
    }
    if (!(finite(width) && finite(height) && finitePoint(centre) && finitePoint(p3) && finite(rotation))) {
        return false;
    }
    rotation = std::fmod(rotation, 360.0f);
    if (rotation < 0) {
        rotation += 360;
    }
    if (rotation >= 360) {
        rotation -= 360;
    }
    placement->corners[0] = p0;
    placement->corners[1] = p1;
    placement->corners[2] = p2;
    placement->corners[3] = p3;
    placement->frame = {{centre.x - width * 0.5f, centre.y - height * 0.5f}, {width, height}};
    placement->rotation = rotation;
    placement->flipV = flipV;
    return IsFiniteRect(placement->frame);
}

double WzDocxPageEvents::ResolutionForPixels(double pixels, float points)
{
    if (!(points > 0) || !std::isfinite(pixels)) {
        return 72;
    }
    const double value = std::round(pixels * 72.0 / points);
    return std::isfinite(value) ? value : 72;
}

bool WzDocxPageEvents::PNGPixelSize(const char* path, int* width, int* height)
{
    *width = 0;
    *height = 0;
    std::ifstream in(path ? path : "", std::ios::binary);
    unsigned char header[24] = {};
    if (!path || !in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return false;
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto value = [&header](int at) {
        return (uint32_t)header[at] << 24 | (uint32_t)header[at + 1] << 16 | (uint32_t)header[at + 2] << 8 |
               (uint32_t)header[at + 3];
    };
    const uint32_t w = value(16);
    const uint32_t h = value(20);
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool WzDocxPageEvents::IsUsableShadingTransform(WzTransform t)
{
    if (!IsFiniteTransform(t)) {
        return false;
    }
    const double det = (double)t.a * t.d - (double)t.b * t.c;
    if (det == 0) {
        return false;
    }
    // The inverse must hold in single precision too, where it is used.
    const double inverse[6] = {t.d / det, -t.b / det, -t.c / det, t.a / det, ((double)t.c * t.ty - (double)t.d * t.tx) / det,
                               ((double)t.b * t.tx - (double)t.a * t.ty) / det};
    for (double v : inverse) {
        if (!finite(static_cast<float>(v))) {
            return false;
        }
    }
    return true;
}

std::string WzDocxPageEvents::FileSafeName(const char* name)
{
    return ImageKitFileKey(name);
}
