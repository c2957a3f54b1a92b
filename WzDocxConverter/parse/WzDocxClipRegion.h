// The region a graphics state's clip paths leave visible, in display space,
// and drawings cut to it.
//
// The region is the intersection of the clip paths, each read under its own
// fill rule after its own transform and the page transform. A region of
// axis-aligned rectangles alone is kept as one rectangle and never goes
// through the polygon clipper; any other is flattened (curves to within
// kFlatness) and intersected with Clipper, in integer units of 1/kScale
// point.
//
// A drawing that lies within the region grown by kTolerance on every side
// is left whole: a rule drawn along the clip's edge, or a cell's fill that
// is its own clip, keeps its shape and its curves. Anything else is cut: a
// filled path to its intersection with the region (closed polygons whose
// orientation carries the fill, so the non-zero rule reads them right
// whatever rule the path had); a stroked path's segments to the grown
// region, so the half of a line along the edge that lies outside does not
// take the line away.
#ifndef WZ_DOCX_CLIP_REGION_H
#define WZ_DOCX_CLIP_REGION_H

#include <clipper.hpp>

#include <vector>

#include "WzGeometry.h"
#include "WzTransform.h"

class WzArray;
class WzPath;

class WzDocxClipRegion {
public:
    static constexpr double kScale = 1024;      // clipper units per point
    static constexpr double kFlatness = 0.05;   // points a flattened curve may stray
    static constexpr float kTolerance = 1.0f;   // points a drawing may pass the region unchanged

    // The region of `clipPaths` (WzPath objects in user space, each with its
    // clip transform and fill rule) mapped by `pageTransform`; with no clip
    // path it is the whole plane.
    WzDocxClipRegion(WzArray *clipPaths, WzTransform pageTransform);

    // Whether the same clip paths under the same page transform make this
    // region (element for element, transforms and rules alike).
    bool isMadeOf(WzArray *clipPaths, WzTransform pageTransform) const;

    // Nothing is visible (the clip paths do not meet).
    bool isEmpty() const { return empty_; }
    // The box of the visible region.
    WzRect bounds() const { return bounds_; }
    // Whether the region is one axis-aligned rectangle (bounds()).
    bool isRectangle() const { return rectangle_; }

    // Whether `box` lies within the region grown by kTolerance.
    bool holds(WzRect box) const;
    // Whether `point` lies within the region itself, on its edge included.
    bool shows(WzPoint point) const;

    // New paths (owned by the caller) of lines and closes: the part of the
    // filled `path` (display space, its rule `evenOdd`) inside the region,
    // and the parts of the stroked `path`'s segments inside the grown
    // region. Null when nothing remains, or when the clipper refuses the
    // work (the caller then keeps the path as it was).
    WzPath *cutFilled(WzPath *path, bool evenOdd, bool *failed) const;
    WzPath *cutStroked(WzPath *path, bool *failed) const;

    // A dash pattern in display points: lengths alternately drawn and
    // skipped (an odd count repeats once more, as a PDF reads it), `phase`
    // points into the pattern at each subpath's start, and each drawn piece
    // longer by `capExtent` at either end (a projecting or round cap).
    struct Dash {
        std::vector<double> lengths;
        double phase = 0;
        double capExtent = 0;
    };
    // As cutStroked, but the stroke first broken into the pieces `dash`
    // draws, each of them a subpath of the result, so that a piece cut at
    // the region's edge keeps its place in the pattern (a word processor
    // starts a dashed subpath's pattern afresh). `*dashed` tells whether it
    // was: not when the pattern draws no gaps or would make more than
    // kMostDashes pieces, when the stroke is cut as cutStroked cuts it.
    WzPath *cutDashed(WzPath *path, const Dash &dash, bool *dashed, bool *failed) const;
    static constexpr size_t kMostDashes = 4000;

    // The pieces of `lines` (open polylines in clipper units) that `dash`
    // draws, each as an open polyline; false (and `pieces` empty) when the
    // pattern has no gap or makes more than `most` pieces.
    static bool DashLines(const ClipperLib::Paths &lines, const Dash &dash, size_t most, ClipperLib::Paths *pieces);
    // A new path (owned by the caller) of the pieces `dash` draws of the
    // stroked `path` (display space), each a subpath; null when the pattern
    // draws no gaps or would make more than kMostDashes pieces.
    static WzPath *DashedPath(WzPath *path, const Dash &dash);
    // The pattern that draws with flat caps what `dash` draws with its caps:
    // each piece longer by a cap at either end, each gap shorter by two (a
    // gap the caps close is none), the phase one cap further on; capExtent
    // 0. A word processor ends its dashes flat: a round-capped dot pattern
    // of no-length dashes is a pattern of dots as long as the stroke is
    // wide.
    static Dash WithFlatCaps(const Dash &dash);

    // Whether `path` outlines one axis-aligned rectangle.
    static bool IsRectangle(WzPath *path);

    // Display-space polygons of `path`, curves flattened: closed subpaths
    // (and, when `closeAll`, open ones too) as polygons, in clipper units.
    static ClipperLib::Paths Flatten(WzPath *path, WzTransform transform, bool closeAll);

private:
    struct Source {
        int count;
        int fillMode;
        WzTransform transform;
        std::vector<float> points;
        std::vector<int> types;
    };
    static Source SourceOf(WzPath *path);
    WzPath *cutLines(const ClipperLib::Paths &lines, bool *failed) const;
    static bool SameSource(const Source &a, WzPath *path);

    std::vector<Source> sources_;
    WzTransform pageTransform_;
    bool empty_ = false;
    bool rectangle_ = true;
    bool unlimited_ = true;       // no clip path at all
    WzRect bounds_ = WzRectZero;
    ClipperLib::Paths region_;    // polygons of a region that is no rectangle
    ClipperLib::Paths grown_;     // the same grown by kTolerance
};

#endif
