// The page parser's path events: paths mapped into display space, dropped
// when they cannot be seen, a white cover taking away the text under it, thin
// filled bars turned into lines, and one path run per kept path.
#include "WzDocxPDFPageParser.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "GfxState.h"

#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxClipRegion.h"
#include "WzDocxPage.h"
#include "WzDocxPageEvents.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunText.h"
#include "WzPDFLineUtilities.h"
#include "WzPath.h"
#include "XPDFGfxState.h"
#include "XPDFImageKitClip.h"
#include "XPDFImageKitExport.h"
#include "XPDFImageKitPaths.h"
#include "XPDFScanner.h"
#include "XPDFValueConverters.h"

namespace {

// Path runs past this count are kept without line points or line
// conversion, so pages drawn as thousands of vectors stay fast.
constexpr long kMaxClassifiedPathRuns = 1999;

// Releases an owned foundation object at the end of a scope.
template <typename T>
struct Owned {
    T *object;
    explicit Owned(T *o) : object(o) { }
    ~Owned()
    {
        if (object) {
            object->release();
        }
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    void reset(T *o)
    {
        if (object) {
            object->release();
        }
        object = o;
    }
    T *get() const { return object; }
};

// The colour of `color` in `space`, kept in `storage`; null when there is
// none.
WzColor *colorOf(GfxColorSpace *space, const GfxColor *color, WzColor *storage)
{
    if (!space || !color) {
        return nullptr;
    }
    GfxRGB rgb;
    space->getRGB(color, &rgb);
    *storage = WzColorValueFromGfxRGB(rgb);
    return storage;
}

// Takes out of `runs` every run whose frame lies inside `rect`.
template <typename Frame>
void removeRunsInside(WzArray *runs, WzRect rect, Frame frameOf)
{
    WzArray *hidden = new WzArray();
    for (int i = 0; i < runs->count; ++i) {
        WzDocxRun *run = static_cast<WzDocxRun *>(runs->objectAtIndex(i));
        if (run && WzRectContainsRect(rect, frameOf(run))) {
            hidden->addObject(run);
        }
    }
    runs->removeObjectsInArray(hidden);
    hidden->release();
}

// The dash lengths of the state a path run keeps, and the phase.
std::vector<double> dashLengths(GfxState *gs, double *phase)
{
    const std::vector<double> &dashes = gs->getLineDash(phase);
    const int count = static_cast<int>(std::min<size_t>(dashes.size(), 1024));
    return WzDocxPageEvents::DashLengths(dashes.empty() ? nullptr : dashes.data(), count);
}

// The state's dash pattern in display points under `transform` (user space
// to display), with the cap a stroke of display width `width` has; no
// lengths for a solid line.
WzDocxClipRegion::Dash strokeDash(GfxState *gs, WzTransform transform, float width)
{
    WzDocxClipRegion::Dash dash;
    double phase = 0;
    dash.lengths = dashLengths(gs, &phase);
    const double scale = std::sqrt(std::fabs(double(transform.a) * transform.d - double(transform.b) * transform.c));
    if (dash.lengths.empty() || !std::isfinite(scale) || !(scale > 0)) {
        dash.lengths.clear();
        return dash;
    }
    for (double &length : dash.lengths) length *= scale;
    dash.phase = std::isfinite(phase) ? phase * scale : 0;
    // Cap 0 is the butt cap, which ends a dash where it ends.
    dash.capExtent = gs->getLineCap() == 0 ? 0 : width / 2;
    return dash;
}

// Whether a clip under a point across (but not empty) runs along the
// hairline (under a point wide) of width `width` whose path's box is `box`:
// across its thin side the stroke lies on it (within a stroke width of it)
// and along it the two meet. A viewer draws such a stroke at least a pixel
// wide, as a chart's hairline grid is drawn each line through a clip one
// line width tall; a thicker stroke shows a mere sliver of itself there.
bool thinClipAlongStroke(WzRect clip, WzRect box, float width)
{
    if (!(width < 1.0f) || !(clip.size.width > 0.0f && clip.size.height > 0.0f)) return false;
    const WzRect stroked = WzDocxPageEvents::StrokedFrame(box, width);
    const auto within = [&](float low, float high, float from, float to) {
        return from >= low - width && to <= high + width;
    };
    const auto meet = [](float low, float high, float from, float to) { return from < high && to > low; };
    const float cx0 = WzRectGetMinX(clip), cx1 = WzRectGetMaxX(clip);
    const float cy0 = WzRectGetMinY(clip), cy1 = WzRectGetMaxY(clip);
    const float sx0 = WzRectGetMinX(stroked), sx1 = WzRectGetMaxX(stroked);
    const float sy0 = WzRectGetMinY(stroked), sy1 = WzRectGetMaxY(stroked);
    const bool level = clip.size.height < 1.0f && within(cy0, cy1, sy0, sy1) && meet(cx0, cx1, sx0, sx1);
    const bool upright = clip.size.width < 1.0f && within(cx0, cx1, sx0, sx1) && meet(cy0, cy1, sy0, sy1);
    return level || upright;
}

// The colour of the opaque rectangle, filled in one colour, that lies under
// all of `frame` above anything else drawn there so far on `page`; false
// when there is none or something else lies on top there (a picture, a
// shape over part of it). Only the latest drawings are looked at.
bool backdropColorUnder(WzDocxPage *page, WzRect frame, WzColor *out)
{
    constexpr int kMostLooks = 256;
    WzArray *paths = page->pathArray;
    for (int i = paths->count - 1, looks = 0; i >= 0 && looks < kMostLooks; --i, ++looks) {
        WzDocxRunPath *run = static_cast<WzDocxRunPath *>(paths->objectAtIndex(i));
        WzDocxPathInfo *info = run ? run->getPictInfo() : nullptr;
        // Rules across it and other marks are no backdrop.
        if (!info || !info->filled || info->darkensBelow || !WzRectIntersectsRect(info->displayRectangle(), frame)) {
            continue;
        }
        if (info->fillAlpha < 0.99f || !info->fillcolor || !WzRectContainsRect(info->displayRectangle(), frame) ||
            !WzDocxClipRegion::IsRectangle(run->runWzPath)) {
            return false;
        }
        WzArray *images = page->imageArray;
        for (int k = 0; images && k < images->count; ++k) {
            WzDocxRunPict *image = static_cast<WzDocxRunPict *>(images->objectAtIndex(k));
            WzDocxRunPictInfo *picture = image ? image->getPictInfo() : nullptr;
            if (picture && image->pictZIndex > run->pictZIndex &&
                WzRectIntersectsRect(picture->displayRectangle(), frame)) {
                return false;
            }
        }
        *out = *info->fillcolor;
        return true;
    }
    return false;
}

// Whether a subpath of `path` is left open around some area (three points
// or more, or a curve): a fill closes it, a stroke does not.
bool hasOpenArea(WzPath *path)
{
    int points = 0;
    bool curved = false;
    const auto encloses = [&] { return points >= 3 || (curved && points >= 2); };
    for (int i = 0; i < path->count; ++i) {
        switch (path->elements[i].type) {
        case kWzPathElementTypeMoveToPoint:
            if (encloses()) return true;
            points = 1;
            curved = false;
            break;
        case kWzPathElementTypeAddLineToPoint:
            ++points;
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
        case kWzPathElementTypeAddCurveToPoint:
            ++points;
            curved = true;
            break;
        case kWzPathElementTypeCloseSubpath:
            // A segment after a close starts where the closed one began.
            points = 1;
            curved = false;
            break;
        default:
            break;
        }
    }
    return encloses();
}

// A subpath shorter than this share of the pen's width is drawn as its
// caps alone: a dot.
constexpr double kDotLengthShare = 0.125;

// Appends to `dots` the mark a pen of width `pen` with cap `cap` (1 round,
// 2 square) leaves on a subpath of no length to speak of whose points span
// `box` and that runs from `from` to `to` (user space): a disc as wide as the
// pen, or a square as wide turned along the subpath. A square cap on a
// subpath of no length at all has no direction and draws nothing.
void appendDot(WzPath *dots, WzRect box, WzPoint from, WzPoint to, double pen, int cap)
{
    const double cx = box.origin.x + box.size.width / 2.0, cy = box.origin.y + box.size.height / 2.0;
    const double r = pen / 2.0;
    if (cap == 1) {
        // Four quarter circles as cubic curves.
        constexpr double k = 0.5522847498;
        dots->moveTo(float(cx + r), float(cy));
        dots->curveTo(float(cx + r), float(cy + k * r), float(cx + k * r), float(cy + r), float(cx), float(cy + r));
        dots->curveTo(float(cx - k * r), float(cy + r), float(cx - r), float(cy + k * r), float(cx - r), float(cy));
        dots->curveTo(float(cx - r), float(cy - k * r), float(cx - k * r), float(cy - r), float(cx), float(cy - r));
        dots->curveTo(float(cx + k * r), float(cy - r), float(cx + r), float(cy - k * r), float(cx + r), float(cy));
        dots->close();
        return;
    }
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0)) {
        return;
    }
    const double ux = dx / length * r, uy = dy / length * r;  // along, half the pen
    dots->moveTo(float(cx + ux - uy), float(cy + uy + ux));
    dots->lineTo(float(cx - ux - uy), float(cy - uy + ux));
    dots->lineTo(float(cx - ux + uy), float(cy - uy - ux));
    dots->lineTo(float(cx + ux + uy), float(cy + uy - ux));
    dots->close();
}

// Appends `element` to `path` through the building calls.
void appendElement(WzPath *path, const WzPathElement &element)
{
    const WzPoint *p = element.points;
    switch (element.type) {
    case kWzPathElementTypeMoveToPoint:
        path->moveTo(p[0]);
        break;
    case kWzPathElementTypeAddLineToPoint:
        path->lineTo(p[0]);
        break;
    case kWzPathElementTypeAddQuadCurveToPoint:
        path->quadCurveTo(p[0], p[1]);
        break;
    case kWzPathElementTypeAddCurveToPoint:
        path->curveTo(p[0], p[1], p[2]);
        break;
    case kWzPathElementTypeCloseSubpath:
        path->close();
        break;
    default:
        break;
    }
}

// The dots that a stroke of width `pen` (user space) with round or square
// caps draws where a subpath of `path` has (next to) no length, as a new
// path in user space, and in `rest` a new path of the other subpaths; null
// (and `rest` untouched) when there is none. A map's markers are drawn so,
// and the word processor's shape draws a stroke of no length as nothing.
WzPath *takeDotsOfStroke(WzPath *path, double pen, int cap, WzPath **rest)
{
    if ((cap != 1 && cap != 2) || !(pen > 0) || !std::isfinite(pen)) {
        return nullptr;
    }
    WzPath *dots = nullptr;
    WzPath *others = new WzPath();
    others->fillMode = path->fillMode;
    others->transform = path->transform;
    // Each subpath runs from a move to the element before the next move.
    for (int start = 0; start < path->count;) {
        int end = start + 1;
        while (end < path->count && path->elements[end].type != kWzPathElementTypeMoveToPoint) ++end;
        const WzPoint from = path->elements[start].points[0];
        WzPoint low = from, high = from, to = from;
        for (int i = start; i < end; ++i) {
            const WzPathElement &element = path->elements[i];
            const int used = WzPathElementUsedPointCount(element.type);
            for (int k = 0; k < used; ++k) {
                low.x = std::min(low.x, element.points[k].x);
                low.y = std::min(low.y, element.points[k].y);
                high.x = std::max(high.x, element.points[k].x);
                high.y = std::max(high.y, element.points[k].y);
            }
            if (used > 0) to = element.points[used - 1];
        }
        const bool dot = path->elements[start].type == kWzPathElementTypeMoveToPoint && end - start >= 2 &&
                         std::hypot(double(high.x) - low.x, double(high.y) - low.y) <= pen * kDotLengthShare;
        if (dot) {
            if (!dots) dots = new WzPath();
            appendDot(dots, {low, {high.x - low.x, high.y - low.y}}, from, to, pen, cap);
        } else {
            for (int i = start; i < end; ++i) appendElement(others, path->elements[i]);
        }
        start = end;
    }
    if (!dots) {
        others->release();
        return nullptr;
    }
    *rest = others;
    return dots;
}

}  // namespace

void WzDocxPDFPageParser::XPDFScannerDelegate_didScanPath(XPDFScanner *scanner, XPDFGfxState *s, WzPath *path,
                                                          bool stroke, bool fill, bool eoFill)
{
    if (cancelled) {
        return;
    }
    state = s;
    if (!s || !currentPage || !path || path->count == 0) {
        return;
    }
    // Plain text takes a tall delimiter as its character alone.
    if (isTXT && s->extension().delimiterOutline) {
        return;
    }
    if (pathsTaken_ >= maxPathsPerPage) {
        // The scanner counts the rest without building them.
        ++pathsLeftOut_;
        if (scanner) {
            scanner->declinesPaths = true;
        }
        return;
    }
    GfxState *gs = s->state();
    const XPDFStateExtension &extension = s->extension();

    // The dots of a solid stroke are filled in its colour, after the rest of
    // the path, each a run as the rest is: cut to the clip, in the z-order.
    // Plain text shows no drawing and keeps its layout as it was.
    if (stroke && !dotsOfStroke_ && !isTXT) {
        double phase = 0;
        WzPath *rest = nullptr;
        Owned<WzPath> dots(gs->getLineDash(&phase).empty()
                               ? takeDotsOfStroke(path, gs->getLineWidth(), gs->getLineCap(), &rest)
                               : nullptr);
        if (dots.get()) {
            Owned<WzPath> others(rest);
            if (others.get()->count > 0) {
                XPDFScannerDelegate_didScanPath(scanner, s, others.get(), stroke, fill, eoFill);
            }
            if (dots.get()->count > 0) {
                dotsOfStroke_ = true;
                XPDFScannerDelegate_didScanPath(scanner, s, dots.get(), false, true, false);
                dotsOfStroke_ = false;
            }
            return;
        }
    }

    WzColor strokeStorage;
    WzColor fillStorage;
    WzColor *strokeColor = colorOf(gs->getStrokeColorSpace(), gs->getStrokeColor(), &strokeStorage);
    // A stroke's dots are filled in the stroke's colour.
    WzColor *fillColor = dotsOfStroke_ ? strokeColor
                                       : colorOf(gs->getFillColorSpace(), gs->getFillColor(), &fillStorage);

    const WzTransform c = WzTransformFromCTM(gs->getCTM());
    const WzTransform p = currentPageTransform;
    const float lineWidth = (float)gs->getLineWidth();
    const float width = std::max(
        0.1f, WzPDFLineUtilities::StrokeWidthAcrossPath(
                  lineWidth, WzTransformConcat(c, p), path,
                  WzPDFLineUtilities::LineWidthApplyTransform(lineWidth, WzTransformConcat(p, c))));
    if (!std::isfinite(width) || !WzDocxPageEvents::IsFiniteTransform(WzTransformConcat(c, p))) {
        return;
    }

    path->applyTransform(c);
    // A clip needs the path in user space besides; without one the path
    // handed in becomes the display path itself (the scanner keeps no use
    // of it), mapped in the same two steps.
    const bool clipped = WzDocxPageEvents::ClippingPathCount(extension) > 0;
    Owned<WzPath> display(clipped ? path->copyPathByApplyTransform(p) : path->retain());
    if (!clipped) {
        path->applyTransform(p);
    }
    if (!WzDocxPageEvents::IsFinitePath(display.get())) {
        return;
    }
    // The points themselves are made only for a run that keeps them.
    if (WzPDFLineUtilities::PointCountOfPath(display.get()) <= 1) {
        return;
    }

    // Only W and W* entries clip: a path ended by n alone never starts a cut.
    // A path within its clip stays as drawn; one that crosses it is cut to
    // it, a fill by its outline and a stroke by its segments, so a path both
    // filled and stroked becomes two runs (the clip's edge is no stroke).
    if (clipped) {
        Owned<WzArray> clips(WzPathsFromGfxPaths(&extension.savedClipPaths(), 1));
        WzRect clip = display.get()->boundingBox();
        const bool meetsClip = ClipPathInContextSize(_clipContextSize(), path, width, WzTransformIdentity, p, p,
                                                     clips.get(), &clip, nullptr, "ID",
                                                     scanner ? scanner->mediaFolder : nullptr) != nullptr;
        const WzDocxClipRegion &region = _clipRegion(extension, clips.get());
        if (region.isEmpty()) {
            return;
        }
        // A clip under a point across hides what it holds, but for a stroke
        // along it: a grid line drawn on the edge of a clip as thin as the
        // line shows as a line.
        if (!meetsClip && !(stroke && WzRectIntersectsRect(region.bounds(), displayMediaBox()) &&
                            thinClipAlongStroke(region.bounds(), display.get()->boundingBox(), width))) {
            return;
        }
        if (!region.holds(display.get()->boundingBox())) {
            // A filled rectangle is cut to the clip's box and stays one:
            // exact for a rectangular clip; under any other it keeps the
            // cell shading that tables are read from whole, unless none of
            // it shows.
            const bool filledRect = fill && !stroke && WzPDFLineUtilities::PointCountOfPath(display.get()) <= 6 &&
                                    WzDocxClipRegion::IsRectangle(display.get());
            if (filledRect && !region.isRectangle()) {
                bool failed = false;
                Owned<WzPath> visible(region.cutFilled(display.get(), eoFill, &failed));
                if (!failed && !visible.get()) {
                    return;
                }
            }
            WzRect cut;
            if (filledRect &&
                WzDocxPageEvents::CutFilledRectToClip(display.get()->boundingBox(), clip, true, &cut)) {
                WzPath *rect = new WzPath();
                rect->addRect(cut);
                display.reset(rect);
            } else if (!filledRect || region.isRectangle()) {
                bool fillFailed = false;
                bool strokeFailed = false;
                bool dashDrawn = false;
                Owned<WzPath> filled(fill ? region.cutFilled(display.get(), eoFill, &fillFailed) : nullptr);
                Owned<WzPath> stroked(nullptr);
                if (stroke && !fillFailed) {
                    // A dashed stroke is cut into its dashes first: cut at
                    // the clip's edge, its pieces would start the pattern
                    // afresh there.
                    const WzDocxClipRegion::Dash dash = strokeDash(gs, WzTransformConcat(c, p), width);
                    stroked.reset(dash.lengths.empty()
                                      ? region.cutStroked(display.get(), &strokeFailed)
                                      : region.cutDashed(display.get(), dash, &dashDrawn, &strokeFailed));
                }
                // When the clipper refuses the path, it is written whole.
                if (!fillFailed && !strokeFailed) {
                    if (filled.get()) {
                        _addPathRun(s, filled.get()->retain(), true, false, width, strokeColor, fillColor,
                                    stroke ? kFillOfStroked : kWholePath);
                    }
                    if (stroked.get()) {
                        _addPathRun(s, stroked.get()->retain(), false, true, width, strokeColor, fillColor,
                                    dashDrawn ? kDashesOfStroke : kWholePath);
                    }
                    return;
                }
            }
        }
    }
    // A word processor fills no open subpath, and closing one would stroke
    // a side the page does not draw: such a path is written as its fill,
    // closed, and its stroke over it as the page has it.
    if (fill && stroke && hasOpenArea(display.get())) {
        _addPathRun(s, display.get()->copy(), true, false, width, strokeColor, fillColor, kFillOfStroked);
        _addPathRun(s, display.get()->retain(), false, true, width, strokeColor, fillColor, kWholePath);
        return;
    }
    _addPathRun(s, display.get()->retain(), fill, stroke, width, strokeColor, fillColor, kWholePath);
}

bool WzDocxPDFPageParser::_isGlyphClipped(WzPoint from, WzPoint to, float size)
{
    if (!state) {
        return false;
    }
    const WzDocxClipRegion &region = _clipRegion(state->extension());
    if (region.isEmpty()) {
        return true;
    }
    // The clip's extent along the base line, in ems of the glyph.
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y, advance = std::hypot(dx, dy);
    const WzRect box = region.bounds();
    const double along = advance > 0 ? (std::fabs(dx) * box.size.width + std::fabs(dy) * box.size.height) / advance
                                     : std::min(box.size.width, box.size.height);
    return along < kMostLabelBoxEms * size && !region.shows({0.5f * (from.x + to.x), 0.5f * (from.y + to.y)});
}

const WzDocxClipRegion &WzDocxPDFPageParser::_clipRegion(const XPDFStateExtension &extension, WzArray *clips)
{
    const unsigned long long key = extension.clipPathsKey();
    if (clipRegion_ && key == clipRegionKey_ && WzTransformEqualToTransform(currentPageTransform, clipRegionTransform_)) {
        return *clipRegion_;
    }
    Owned<WzArray> made(clips ? nullptr : WzPathsFromGfxPaths(&extension.savedClipPaths(), 1));
    clipRegion_ = std::make_unique<WzDocxClipRegion>(clips ? clips : made.get(), currentPageTransform);
    clipRegionKey_ = key;
    clipRegionTransform_ = currentPageTransform;
    return *clipRegion_;
}

void WzDocxPDFPageParser::_addPathRun(XPDFGfxState *s, WzPath *displayPath, bool fill, bool stroke, float width,
                                      WzColor *strokeColor, WzColor *fillColor, PathRunPart part)
{
    Owned<WzPath> display(displayPath);
    GfxState *gs = s->state();
    const XPDFStateExtension &extension = s->extension();
    WzRect frame = display.get()->boundingBox();
    if (WzRectIsNull(frame)) {
        return;
    }
    if (stroke) {
        frame = WzDocxPageEvents::StrokedFrame(frame, width);
    }
    if (!WzRectIntersectsRect(frame, displayMediaBox())) {
        return;
    }
    if (frame.size.width < 0.001f || frame.size.height < 0.001f) {
        return;
    }

    const float fillRGB[3] = {fillColor ? fillColor->red : 0, fillColor ? fillColor->green : 0,
                              fillColor ? fillColor->blue : 0};
    // A soft mask of one opacity all over the path (the scanner reports no
    // path under any other) scales the path's own opacities.
    const float masked = extension.softMaskInForce && extension.softMaskOpacity >= 0
                             ? static_cast<float>(std::min(1.0, extension.softMaskOpacity))
                             : 1.0f;
    const float fillOpacity =
        static_cast<float>(dotsOfStroke_ ? gs->getStrokeOpacity() : gs->getFillOpacity()) * masked;
    const float strokeOpacity = static_cast<float>(gs->getStrokeOpacity()) * masked;
    const bool darkens = WzDocxPageEvents::DarkensBelow(gs->getBlendMode());
    // A delimiter's outline covers nothing: its own character lies under it.
    const bool delimiterOutline = extension.delimiterOutline != 0;
    if (!darkens && part != kFillOfStroked && !dotsOfStroke_ && !delimiterOutline &&
        WzDocxPageEvents::IsWhiteCover(!isContentCurrentEmpty(), fill, stroke, fillRGB, fillOpacity)) {
        ++pathsTaken_;
        removeObjectsHidenBehindInRect(frame);
        return;
    }
    ++pathsTaken_;

    // A thin filled bar is a line of its thickness in the fill colour.
    const bool classified = currentPage->pathArray->count <= kMaxClassifiedPathRuns;
    Owned<WzPath> linePath(nullptr);
    Owned<WzArray> points(nullptr);
    float lineWidth = width;
    if (classified && fill && !stroke && !dotsOfStroke_) {
        Owned<WzArray> corners(WzPDFLineUtilities::WzPointArrayFromWzPath_NoCurve(display.get()));
        if (corners.get() && corners.get()->count >= 2 &&
            WzPDFLineUtilities::IsQuadrilateralLikeLine(corners.get(), 5.0f)) {
            Owned<WzArray> ends(WzPDFLineUtilities::ConvertRectangeToLine(corners.get(), &lineWidth));
            if (ends.get() && ends.get()->count > 0 && std::isfinite(lineWidth)) {
                linePath.reset(WzPDFLineUtilities::WzPathFromLinePointArray(ends.get()));
                points.reset(ends.get()->retain());
            }
        }
    }

    WzDocxPathInfo *info = new WzDocxPathInfo();
    info->displayX = frame.origin.x;
    info->displayY = frame.origin.y;
    info->displayWidth = frame.size.width;
    info->displayHeight = frame.size.height;
    static WzColor white(1.0f, 1.0f, 1.0f, 1.0f);  // only read (copied by the setters)
    info->darkensBelow = darkens;
    info->setFillAlpha(fillOpacity);
    info->setStrokeAlpha(strokeOpacity);
    if (linePath.get()) {
        info->filled = false;
        info->stroked = true;
        info->strokeweight = lineWidth;
        info->setStrokeAlpha(fillOpacity);
        info->setStrokecolor(fillColor ? fillColor : &white);
        info->setFillcolor(&white);
    } else {
        info->filled = fill;
        info->stroked = stroke;
        info->strokeweight = width;
        info->setStrokecolor(stroke && strokeColor ? strokeColor : &white);
        info->setFillcolor(fill && fillColor ? fillColor : &white);
    }
    // A mark that multiplies or darkens, lying behind the text, would hide
    // the colour of a box it lies on: it takes the colour the page shows.
    WzColor under;
    if (darkens && info->filled && !linePath.get() && backdropColorUnder(currentPage, frame, &under)) {
        WzColor shown(*info->fillcolor);
        WzDocxPageEvents::BlendOver(gs->getBlendMode(), &shown, under);
        info->setFillcolor(&shown);
    }
    if (part != kDashesOfStroke) {
        // In page points, as the stroke's weight is: a dash style is chosen
        // from the lengths against the weight, and a transform that scales
        // the page scales both. The lengths are those a flat-capped stroke
        // draws alike; the record keeps only whether the ends are round.
        const WzDocxClipRegion::Dash dash = WzDocxClipRegion::WithFlatCaps(
            strokeDash(gs, WzTransformConcat(WzTransformFromCTM(gs->getCTM()), currentPageTransform), width));
        info->setStrokeDash(dash.lengths.data(), static_cast<int>(dash.lengths.size()), dash.phase);
        info->strokeRoundCap = !dash.lengths.empty() && gs->getLineCap() == 1;
    } else {
        info->strokeDrawnDashes = true;
        info->strokeRoundCap = gs->getLineCap() == 1;
    }

    _closeOpenTextObjectForDrawing(false);

    // Both paths were made for this run and are not changed after.
    WzDocxRunPath *run = new WzDocxRunPath(linePath.get() ? linePath.get() : display.get(), info);
    info->release();
    run->isDiscarded = extension.discardFlag != 0;
    run->isAnnotation = extension.inAnnotation != 0;
    run->isLetterGlyph = extension.drawsLetterGlyph;
    run->pdfAnnotionIndex = extension.annotationIndex;
    run->setPdfScanIndex(currentPage->nextPDFScanIndex++);
    run->pictZIndex = currentPage->nextPictZIndex++;
    if (run->isAnnotation) {
        run->setPdfScanIndex(0);
    }
    run->rProperty = _currentRPropertyRecord(0);
    run->isDelimiterOutline = delimiterOutline;
    run->isTextlessGlyph = extension.textlessOutline != 0;
    if (classified) {
        if (!points.get()) {
            points.reset(WzPDFLineUtilities::WzPointArrayFromWzPath(display.get()));
        }
        run->setRunLinePointArray(points.get());
    }
    currentPage->pathArray->addObject(run);
    run->release();
    // A page holding paths has its folded copies put back at the end of the
    // scan anyway: folding the glyphs drawn after its first path would only
    // cost a look-up each (a spreadsheet draws a path around every number).
    if (overprints_.folding()) {
        overprints_.putBack(currentPage->runTextArray);
    }
}

void WzDocxPDFPageParser::removeTextHidenBehindInRect(WzRect rect)
{
    if (!currentPage) {
        return;
    }
    WzArray *runs = currentPage->runTextArray;
    if (overprints_.folding()) {
        // Folded copies go back before any run leaves the page.
        for (int i = 0; i < runs->count; ++i) {
            if (WzRectContainsRect(rect, static_cast<WzDocxRun *>(runs->objectAtIndex(i))->ctmInfo.frame)) {
                overprints_.putBack(runs);
                break;
            }
        }
    }
    removeRunsInside(runs, rect, [](WzDocxRun *run) { return run->ctmInfo.frame; });
}

void WzDocxPDFPageParser::removePathHidenBehindInRect(WzRect rect)
{
    if (currentPage) {
        removeRunsInside(currentPage->pathArray, rect,
                         [](WzDocxRun *run) { return static_cast<WzDocxRunPath *>(run)->boundingBox; });
    }
}

void WzDocxPDFPageParser::removeObjectsHidenBehindInRect(WzRect rect)
{
    removeTextHidenBehindInRect(rect);
    removePathHidenBehindInRect(rect);
}
