// The VML form of a path run: a free-form shape carrying its path, placed on
// the page or relative to its anchor paragraph.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzColor.h"
#include "WzDecimal.h"
#include "WzDocxClipRegion.h"
#include "WzDocxPictAnchor.h"
#include "WzDocxRunPath.h"
#include "WzDocxUtilities.h"
#include "WzDocxVMLText.h"
#include "WzNumber.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzPath.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"
#include "WzXMLFragment.h"

using WzDocxVMLText::appendWhole;
using WzDocxVMLText::number;

namespace {

// Appends "%0.0f,%0.0f" of the two numbers.
void appendPair(std::string& text, double a, double b)
{
    WzDecimal::append(text, a, 0);
    text += ',';
    WzDecimal::append(text, b, 0);
}

// Whether the subpaths of `path` leave a gap wider than `gap` points along
// its x (or y) axis: their spans along it, put together, do not make one
// run. A row of dots, or dashes drawn as fills, has such gaps.
bool subpathsLeaveGaps(const WzPath* path, bool alongY, float gap)
{
    if (!path)
        return false;
    std::vector<std::pair<float, float>> spans;
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement& element = path->elements[i];
        const int used = WzPathElementUsedPointCount(element.type);
        if (used <= 0)
            continue;
        if (element.type == kWzPathElementTypeMoveToPoint || spans.empty())
            spans.emplace_back(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
        for (int k = 0; k < used; ++k) {
            const float at = alongY ? element.points[k].y : element.points[k].x;
            spans.back().first = std::min(spans.back().first, at);
            spans.back().second = std::max(spans.back().second, at);
        }
    }
    if (spans.size() < 2)
        return false;
    std::stable_sort(spans.begin(), spans.end());
    float reach = spans.front().second;
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first - reach > gap)
            return true;
        reach = std::max(reach, spans[i].second);
    }
    return false;
}

// A thin filled shape (under 1 point across) becomes a stroked line along
// it, stroked in the fill colour as thick as the shape; null when the shape
// stays as it is. Marks spaced along the line (a dotted stroke's round dots)
// stay marks: a line through them would join them into a solid rule.
WzPath* lineOfThinFilledShape(WzDocxPathInfo* info, const WzPath* path)
{
    if (info->stroked || !info->filled)
        return nullptr;
    float x = info->displayX, y = info->displayY, w = info->displayWidth, h = info->displayHeight;
    if ((w < 1.0f || h < 1.0f) && subpathsLeaveGaps(path, w < 1.0f, std::max(0.25f, std::min(w, h))))
        return nullptr;
    WzPath* line = new WzPath();
    float thickness;
    if (w < 1.0f) {
        line->moveTo(x, y);
        line->lineTo(x, y + h);
        thickness = w;
    } else if (h < 1.0f) {
        line->moveTo(x, y);
        line->lineTo(x + w, y);
        thickness = h;
    } else {
        line->release();
        return nullptr;
    }
    info->stroked = true;
    info->filled = false;
    info->setStrokecolor(info->fillcolor);
    info->strokeweight = thickness;
    return line;
}

// The dashes of a stroked, unfilled shape whose dash pattern (page points)
// no preset style draws with its weight, as a new path of one subpath a
// dash, the pattern starting afresh at each subpath as the page has it;
// null when a preset draws it, or the pattern has no gaps or too many
// pieces (the preset of its class is written then).
WzPath* dashesOfStroke(WzDocxPathInfo* info, WzPath* path)
{
    if (!path || !info->stroked || info->filled || !info->strokeDashPattern || info->strokeDashPattern->count <= 0)
        return nullptr;
    if (PresetDashTypeForDashPattern(info->strokeDashPattern, info->strokeweight) >= 0)
        return nullptr;
    WzDocxClipRegion::Dash dash;
    const int64_t count = info->strokeDashPattern->count;
    for (int64_t i = 0; i < count; ++i) {
        WzNumber* number = dynamic_cast<WzNumber*>(info->strokeDashPattern->objectAtIndex(static_cast<int>(i)));
        const double length = number != nullptr ? number->value : 0;
        // A dash of no length is a dot only by its cap, which the record
        // does not keep: such a pattern keeps its preset.
        const bool drawn = i % 2 == 0 || count % 2 != 0;
        if (drawn && !(length > 0))
            return nullptr;
        dash.lengths.push_back(length);
    }
    dash.phase = static_cast<double>(info->strokeDashPhase);
    return WzDocxClipRegion::DashedPath(path, dash);
}

// The dots of a stroked, unfilled shape whose page pattern draws round
// dots (pieces of no length, or shorter than the ends add, under round
// ends), as a new path of one subpath a dot, a point where its dot's middle
// lies, to be stroked with round ends: the preset dot styles draw square
// dots as long as the gaps are wide, darker than the page's round ones (a
// plot's light dotted base lines came out as dark rules). Null for any
// other pattern, or one making too many dots.
WzPath* roundDotsOfStroke(WzDocxPathInfo* info, WzPath* path)
{
    if (!path || !info->stroked || info->filled || !info->strokeRoundCap || !info->strokeDashPattern ||
        info->strokeDashPattern->count <= 0 || !(info->strokeweight > 0))
        return nullptr;
    WzDocxClipRegion::Dash dash;
    const int64_t count = info->strokeDashPattern->count;
    bool gap = false;
    for (int64_t i = 0; i < count; ++i) {
        WzNumber* number = dynamic_cast<WzNumber*>(info->strokeDashPattern->objectAtIndex(static_cast<int>(i)));
        const double length = number != nullptr ? number->value : 0;
        if (!std::isfinite(length) || length < 0)
            return nullptr;
        // Each piece is the weight longer than the page's dash (its ends).
        const bool drawn = i % 2 == 0 || count % 2 != 0;
        if (drawn && !(length > 0 && length <= 1.05 * double(info->strokeweight)))
            return nullptr;
        gap = gap || (!drawn && length > 0);
        dash.lengths.push_back(length);
    }
    if (!gap)
        return nullptr;
    dash.phase = static_cast<double>(info->strokeDashPhase);
    WzPath* p = WzDocxClipRegion::DashedPath(path, dash);
    if (!p)
        return nullptr;
    WzPath* dots = new WzPath();
    for (int i = 0; i < p->count;) {
        const WzPoint from = p->elements[i].points[0];
        WzPoint to = from;
        int next = i + 1;
        for (; next < p->count && p->elements[next].type != kWzPathElementTypeMoveToPoint; ++next)
            if (p->elements[next].type == kWzPathElementTypeAddLineToPoint)
                to = p->elements[next].points[0];
        const WzPoint middle = {(from.x + to.x) / 2, (from.y + to.y) / 2};
        dots->moveTo(middle);
        dots->lineTo(middle);
        i = next;
    }
    p->release();
    return dots;
}

// The dashes of a round-ended stroke that a clip cut into its pieces, each
// piece flat-ended and as long as the page's dash and its two ends: as a
// new path of the dashes the page draws between its round ends, a piece no
// longer than the pen a point at its middle (a dot). Null for any other
// run. Stroked flat, the dots of a dotted stroke are squares.
WzPath* roundEndedDrawnDashes(WzDocxPathInfo* info, WzPath* path)
{
    if (!path || !info->stroked || info->filled || !info->strokeDrawnDashes || !info->strokeRoundCap ||
        !(info->strokeweight > 0))
        return nullptr;
    const double half = double(info->strokeweight) / 2;
    WzPath* dashes = new WzPath();
    for (int start = 0; start < path->count;) {
        int end = start + 1;
        while (end < path->count && path->elements[end].type != kWzPathElementTypeMoveToPoint)
            ++end;
        // The piece's points, a polyline (the dashes are cut as such).
        std::vector<WzPoint> points;
        for (int i = start; i < end; ++i) {
            const WzPathElement& element = path->elements[i];
            const int used = WzPathElementUsedPointCount(element.type);
            if (used > 0)
                points.push_back(element.points[used - 1]);
        }
        start = end;
        if (points.empty())
            continue;
        double length = 0;
        for (size_t i = 1; i < points.size(); ++i)
            length += std::hypot(double(points[i].x) - points[i - 1].x, double(points[i].y) - points[i - 1].y);
        if (length <= 2 * half * 1.05 || points.size() < 2) {
            const WzPoint a = points.front(), b = points.back();
            const WzPoint middle = {(a.x + b.x) / 2, (a.y + b.y) / 2};
            dashes->moveTo(middle);
            dashes->lineTo(middle);
            continue;
        }
        // Each end comes in by half the pen along its own segment.
        auto inward = [half](WzPoint from, WzPoint toward) {
            const double dx = double(toward.x) - from.x, dy = double(toward.y) - from.y;
            const double d = std::hypot(dx, dy);
            if (!(d > half))
                return from;
            return WzPoint{float(from.x + dx / d * half), float(from.y + dy / d * half)};
        };
        const size_t last = points.size() - 1;
        const WzPoint first = inward(points[0], points[1]);
        const WzPoint tail = inward(points[last], points[last - 1]);
        points[0] = first;
        points[last] = tail;
        dashes->moveTo(points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            dashes->lineTo(points[i]);
    }
    if (dashes->count == 0) {
        dashes->release();
        return nullptr;
    }
    return dashes;
}

// A stroked, unfilled path of which some subpaths are closed and some drawn
// open, as a new path whose closes are lines back to their subpaths'
// starts; null when the path is not so mixed. LibreOffice closes every
// subpath of a VML path that holds an "x" anywhere: the open wires of a
// schematic stroked with one close at the end came out as triangles, an
// edge drawn from each wire's end back to its start.
WzPath* closesAsLinesOfMixedStroke(WzDocxPathInfo* info, WzPath* path)
{
    if (!path || !info->stroked || info->filled)
        return nullptr;
    bool closed = false, open = false;
    bool drawing = false;  // drawn since the last move or close
    for (int i = 0; i < path->count; ++i) {
        switch (path->elements[i].type) {
        case kWzPathElementTypeMoveToPoint:
            open = open || drawing;
            drawing = false;
            break;
        case kWzPathElementTypeCloseSubpath:
            closed = true;
            drawing = false;
            break;
        default:
            drawing = true;
            break;
        }
    }
    open = open || drawing;
    if (!closed || !open)
        return nullptr;
    WzPath* lines = new WzPath();
    lines->fillMode = path->fillMode;
    lines->transform = path->transform;
    WzPoint start = WzPointZero, pen = WzPointZero;
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement& element = path->elements[i];
        switch (element.type) {
        case kWzPathElementTypeMoveToPoint:
            start = pen = element.points[0];
            lines->moveTo(start);
            break;
        case kWzPathElementTypeAddLineToPoint:
            pen = element.points[0];
            lines->lineTo(pen);
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
            pen = element.points[1];
            lines->quadCurveTo(element.points[0], pen);
            break;
        case kWzPathElementTypeAddCurveToPoint:
            pen = element.points[2];
            lines->curveTo(element.points[0], element.points[1], pen);
            break;
        case kWzPathElementTypeCloseSubpath:
            // Drawing on after a close starts from the closed subpath's
            // start, where the line leaves the pen (a subpath back at its
            // start already needs none).
            if (pen.x != start.x || pen.y != start.y)
                lines->lineTo(start);
            pen = start;
            break;
        default:
            break;
        }
    }
    return lines;
}

}  // namespace

WzRect WzDocxRunPath::vmlBox()
{
    WzDocxPathInfo* info = pictInfo;
    if (!info)
        return WzRectZero;
    // The box writing gives the shape: widened to the stroke's weight, a
    // thin filled shape being stroked as thick as it is (see
    // lineOfThinFilledShape), and a point more on every side.
    float weight = 0;
    if (info->stroked)
        weight = info->strokeweight;
    else if (info->filled && info->displayWidth < 1.0f)
        weight = info->displayWidth;
    else if (info->filled && info->displayHeight < 1.0f)
        weight = info->displayHeight;
    double width = number(std::max(info->displayWidth, weight));
    double height = number(std::max(info->displayHeight, weight));
    return {{float(number(info->displayX) - 1), float(number(info->displayY) - 1)},
            {float(width + 2), float(height + 2)}};
}

void WzDocxRunPath::writeWithXMLWriter(WzXMLFileWriter* writer)
{
    WzDocxRunPath* self = this;
    WriteRuns(&self, 1, writer);
}

void WzDocxRunPath::writePict(WzXMLFragment& markup)
{
    if (!pictInfo)
        return;
    markup.startElement(gl_namespace_xmlns_w, "pict");
    writeShape(markup, nullptr);
    // Word's wrapping element belongs to the shape (w:pict takes VML and
    // Office elements only).
    markup.startElement(gl_namespace_xmlns_w10, "wrap");
    markup.attribute(nullptr, "type", "none");
    markup.endElement();
    markup.endElement();  // shape
    markup.endElement();  // pict
}

void WzDocxRunPath::WriteRuns(WzDocxRunPath* const* paths, size_t count, WzXMLFileWriter* writer)
{
    if (!writer)
        return;
    WzDocxRunPath* open = nullptr;  // the run whose w:r is open
    // The drawings of one w:r go through one fragment, handed back to the
    // writer before the w:r ends.
    std::optional<WzXMLFragment> markup;
    for (size_t i = 0; i < count; ++i) {
        WzDocxRunPath* path = paths[i];
        if (!path || !path->pictInfo)
            continue;
        if (open) {
            WzDocx_RPr a = open->rProperty, b = path->rProperty;
            a.vanish = b.vanish = false;  // a drawing is shown in any case
            if (!IsSameWrittenRPr(a, b)) {
                markup.reset();
                writer->writeEndElement();  // r
                open = nullptr;
            }
        }
        if (!open) {
            path->writeStartRun(writer);
            open = path;
        }
        if (!markup)
            markup.emplace(writer);
        path->writePict(*markup);
    }
    markup.reset();
    if (open)
        writer->writeEndElement();  // r
}

void WzDocxRunPath::writeShape(WzXMLFragment& markup, const std::string* placeInGroup)
{
    WzDocxPathInfo* info = pictInfo;
    const char* v = gl_namespace_xmlns_v;
    const int n = pdfScanIndex + 1;

    WzPath* path = lineOfThinFilledShape(info, runWzPath);
    // A dashed stroke no preset style draws is written as its dashes.
    bool drawnDashes = false;
    bool roundDots = false;
    if (!path) {
        path = roundDotsOfStroke(info, runWzPath);
        if (!path)
            path = roundEndedDrawnDashes(info, runWzPath);
        roundDots = path != nullptr;
    }
    if (!path) {
        path = dashesOfStroke(info, runWzPath);
        drawnDashes = path != nullptr;
    }
    if (!path)
        path = closesAsLinesOfMixedStroke(info, runWzPath);
    if (!path)
        path = runWzPath ? runWzPath->retain() : new WzPath();  // only read
    double x = number(info->displayX), y = number(info->displayY);
    double width = number(info->displayWidth), height = number(info->displayHeight);

    if (info->stroked) {
        info->displayWidth = std::max(info->displayWidth, info->strokeweight);
        info->displayHeight = std::max(info->displayHeight, info->strokeweight);
        width = number(info->displayWidth);
        height = number(info->displayHeight);
    }
    // The shape's box is a point larger than the path on every side; its
    // coordinate space is that box, so the path keeps its size and place (a
    // space of the path's own frame stretched it to the box: two points
    // longer, and the pieces of a polyline drawn one by one no longer met).
    const double originX = (x - 1) * 20, originY = (y - 1) * 20;
    const double sizeX = (width + 2) * 20, sizeY = (height + 2) * 20;

    // Each attribute value is made in one buffer in turn, kept from shape
    // to shape: a page writes tens of thousands of shapes.
    thread_local std::string text;
    markup.startElement(v, "shape");
    // The path goes on the shape itself, the form of a free-form drawing: a
    // shape type with o:spt 12 names the preset star, which word processors
    // draw in place of the path. The serial keeps the ids unique in the
    // document although they are made page by page from the drawing order.
    // As "WS_Shape %d_%u" writes it.
    text = "WS_Shape ";
    appendWhole(text, n);
    text += '_';
    appendWhole(text, WzDocxVMLText::nextShapeSerial());
    markup.attribute(nullptr, "id", text);

    if (placeInGroup) {
        markup.attribute(nullptr, "style", *placeInGroup);
    } else {
        text = "position:absolute;left:0;text-align:left;margin-left:";
        WzDecimal::append(text, x - 1, 2);
        text += "pt;width:";
        WzDecimal::append(text, width + 2, 2);
        text += "pt;height:";
        WzDecimal::append(text, height + 2, 2);
        text += "pt;mso-position-horizontal-relative:page;margin-top:";
        double top;
        if (anchorTop(&top)) {
            WzDecimal::append(text, number(y - top - 1), 2);
            text += "pt;mso-position-vertical-relative:paragraph;";
        } else {
            WzDecimal::append(text, y - 1, 2);
            text += "pt;mso-position-vertical-relative:page;";
        }
        text += "z-index:";
        appendWhole(text, pictZIndex);
        markup.attribute(nullptr, "style", text);
    }
    text.clear();
    appendPair(text, originX, originY);
    markup.attribute(nullptr, "coordorigin", text);
    text.clear();
    appendPair(text, sizeX, sizeY);
    markup.attribute(nullptr, "coordsize", text);
    text.clear();
    // A fill closes every subpath; a word processor leaves one it is given
    // open unfilled. A stroked path keeps its subpaths as they are: closing
    // one would stroke an edge the page does not have.
    path->appendText(text, 20, info->filled && !info->stroked);
    path->release();
    // "e" ends the path; a word processor draws an open path (a rule) only
    // when it is ended.
    text += 'e';
    markup.attribute(nullptr, "path", text);
    markup.attribute(nullptr, "filled", info->filled ? "t" : "f");
    if (info->filled)
        markup.attribute(nullptr, "fillcolor", info->fillcolorString(true));
    markup.attribute(nullptr, "stroked", info->stroked ? "t" : "f");
    if (info->stroked) {
        text.clear();
        WzDecimal::append(text, number(std::max(0.01f, info->strokeweight)), 2);
        text += "pt";
        markup.attribute(nullptr, "strokeweight", text);
        markup.attribute(nullptr, "strokecolor", info->strokecolorString(true));
    }

    // One fill element: solid (with its opacity when translucent) or none.
    markup.startElement(v, "fill");
    if (info->filled) {
        markup.attribute(nullptr, "type", "solid");
        if (info->fillAlpha < 1.0f)
            markup.attribute(nullptr, "opacity", WzDocxVMLText::opacity(info->fillAlpha));
    } else {
        markup.attribute(nullptr, "opacity", "0");
    }
    markup.endElement();
    // One stroke element: mitred joins, the stroke's opacity and dash.
    markup.startElement(v, "stroke");
    markup.attribute(nullptr, "joinstyle", "miter");
    if (info->stroked) {
        bool dashed = info->strokeDashPattern && info->strokeDashPattern->count > 0;
        const char* dashStyle =
            dashed ? LineDashTypeStringForDashPattern(info->strokeDashPattern, info->strokeweight, 2006) : nullptr;
        if (info->strokeAlpha < 1.0f)
            markup.attribute(nullptr, "opacity", WzDocxVMLText::opacity(info->strokeAlpha));
        // VML strokes have no dash phase: an attribute for it would make
        // the document invalid, so the dash starts at the line's start.
        if (dashStyle && !drawnDashes && !roundDots)
            markup.attribute(nullptr, "dashstyle", dashStyle);
        if (roundDots)
            markup.attribute(nullptr, "endcap", "round");
    }
    markup.endElement();
    // The caller closes the shape (after the wrapping of a shape of its own).
}
