/*
 * Builds, edits and reads the element lists of WzPath. Each building call adds one element through
 * appendElement, which makes room with grow, stores the element and drops the cached bounds;
 * lastMoveIndex, kept by moveTo and append, decides which building calls are refused. The readers
 * walk elements[0 .. count − 1]: the bounds, the sub-path split, the VML text and the diagnostic
 * text. The two readers that turn quadratics into cubics track the pen with PenWalk, which must
 * see every element in order. Except isRect, the shape tests return false as soon as they meet a
 * curve, and the curve helpers evaluate Bezier points and a quadratic's arc length.
 */
#include "WzPath.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "WzArray.h"
#include "WzDecimal.h"
#include "WzMem.h"
#include "WzString.h"

// Most drawn paths are a line or a rectangle (two to five elements): a
// page of thousands of them keeps several copies of each (run, sub-paths,
// transformed copies), so storage starts small.
static const int kInitialCapacity = 4;

// Storage stays unallocated until the first append. With lastMoveIndex 0 on an empty path, lines,
// curves and closes are refused because count equals it, while a move is accepted because count is
// not 1.
WzPath::WzPath()
    : elements(nullptr), count(0), capacity(0), lastMoveIndex(0), fillMode(kWzPathFillModeNonZero),
      transform(WzTransformIdentity)
{
}

WzPath::WzPath(WzPath* other) : WzPath()
{
    if (other == nullptr)
        return;
    // Capacity is copied as well as count, so the copy keeps the same spare room; a source with no
    // storage leaves elements null. The bounds cache is not copied: the new path starts at -1 and
    // computes its bounds on first request.
    if (other->capacity > 0) {
        elements = (WzPathElement*)wzmallocn(other->capacity, (int)sizeof(WzPathElement));
        capacity = other->capacity;
        if (other->count > 0)
            memcpy(elements, other->elements, sizeof(WzPathElement) * (size_t)other->count);
        count = other->count;
    }
    lastMoveIndex = other->lastMoveIndex;
    fillMode = other->fillMode;
    transform = other->transform;
}

WzPath::~WzPath() { wzfree(elements); }

WzPath* WzPath::copy() { return new WzPath(this); }

WzPath* WzPath::retain()
{
    WzObject::retain();
    return this;
}

const char* WzPath::idClassName() { return "P6WzPath"; }

const char* WzPath::className() { return "WzPath"; }

// ----- Building ---------------------------------------------------------------

void WzPath::grow(int n)
{
    // n counts extra elements beyond count, not a total. With count 4 and capacity 4, grow(3)
    // needs 7 and doubles once to 8; an empty path with grow(1) gets 4.
    if (n <= 0)
        return;
    int64_t needed = (int64_t)count + n;
    if (capacity >= needed)
        return;
    // 64-bit so the doubling cannot overflow; an impossible size stops the
    // process in the checked allocation.
    int64_t newCapacity = capacity == 0 ? kInitialCapacity : (int64_t)capacity * 2;
    while (newCapacity < needed)
        newCapacity *= 2;
    elements = (WzPathElement*)wzreallocn(elements, newCapacity, (int)sizeof(WzPathElement));
    capacity = (int)newCapacity;
}

bool WzPath::appendElement(WzPathElementType type, WzPoint p1, WzPoint p2, WzPoint p3, int room)
{
    // Curves ask for room for 2 or 3 elements although only one is stored, which can grow storage
    // earlier than needed; any room of at least 1 covers the store below. The points arrive as
    // copies made before grow can move the storage, which close relies on. This method always
    // returns true, so refusals come only from its callers.
    grow(room);
    elements[count] = {type, {p1, p2, p3}};
    count++;
    invalidateBounds();
    return true;
}

bool WzPath::moveTo(float x, float y) { return moveTo(WzPoint{x, y}); }

bool WzPath::moveTo(WzPoint p)
{
    // Refused only when the last element is the most recent move, that is, for two moves in a row.
    // On an empty path count 0 is not lastMoveIndex + 1 = 1, so the first move goes in.
    // lastMoveIndex is set to the index the move is about to fill.
    if (count == lastMoveIndex + 1)
        return false;
    lastMoveIndex = count;
    return appendElement(kWzPathElementTypeMoveToPoint, p, WzPointZero, WzPointZero, 1);
}

bool WzPath::lineTo(float x, float y) { return lineTo(WzPoint{x, y}); }

bool WzPath::lineTo(WzPoint p)
{
    // Once any element exists, lastMoveIndex stays below count, since each move records the index
    // it then fills. So this test, shared by the curves and close, refuses only on an empty path.
    if (count == lastMoveIndex)
        return false;
    return appendElement(kWzPathElementTypeAddLineToPoint, p, WzPointZero, WzPointZero, 1);
}

bool WzPath::quadCurveTo(float cx, float cy, float x, float y)
{
    return quadCurveTo(WzPoint{cx, cy}, WzPoint{x, y});
}

bool WzPath::quadCurveTo(WzPoint c, WzPoint p)
{
    if (count == lastMoveIndex)
        return false;
    return appendElement(kWzPathElementTypeAddQuadCurveToPoint, c, p, WzPointZero, 2);
}

bool WzPath::curveTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    return curveTo(WzPoint{c1x, c1y}, WzPoint{c2x, c2y}, WzPoint{x, y});
}

bool WzPath::curveTo(WzPoint c1, WzPoint c2, WzPoint p)
{
    if (count == lastMoveIndex)
        return false;
    return appendElement(kWzPathElementTypeAddCurveToPoint, c1, c2, p, 3);
}

bool WzPath::close(bool)
{
    if (count == lastMoveIndex)
        return false;
    // The test above ensures count is at least 1, so this element exists; a close after a close
    // copies that close's copies.
    const WzPoint* previous = elements[count - 1].points;
    return appendElement(kWzPathElementTypeCloseSubpath, previous[0], previous[1], previous[2], 1);
}

void WzPath::addRect(WzRect r)
{
    float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    // If the path already ends with a move, this move is refused and the three lines join that
    // earlier sub-path. Example r = (10, 20, 30, 40): move (10, 20), then lines to (40, 20), (40,
    // 60) and (10, 60).
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
}

void WzPath::append(WzPath* other)
{
    // An empty path would leave the last-move index at the end of this one,
    // and every later line would be refused.
    if (other == nullptr || other->count <= 0)
        return;
    int otherCount = other->count;  // `other` may be this very path
    grow(otherCount);
    // When other is this path, its elements pointer is read after grow and so names the
    // reallocated storage; source [0, count) and target [count, 2·count) do not overlap.
    memcpy(elements + count, other->elements, sizeof(WzPathElement) * (size_t)otherCount);
    // Shifted by the elements already here: with count 5 and other's last move at index 2,
    // lastMoveIndex becomes 7.
    lastMoveIndex = other->lastMoveIndex + count;
    count += otherCount;
    invalidateBounds();
}

// ----- Editing ------------------------------------------------------------------

int WzPathElementUsedPointCount(WzPathElementType type)
{
    // Closes fall to the default 0, so loops bounded by this count, such as transforming and
    // bounds, skip their copied points.
    switch (type) {
    case kWzPathElementTypeMoveToPoint:
    case kWzPathElementTypeAddLineToPoint:
        return 1;
    case kWzPathElementTypeAddQuadCurveToPoint:
        return 2;
    case kWzPathElementTypeAddCurveToPoint:
        return 3;
    default:
        return 0;
    }
}

void WzPath::applyTransform(WzTransform t)
{
    for (int i = 0; i < count; i++) {
        WzPathElement& element = elements[i];
        // Close elements keep the points they copied at closing, as they were.
        for (int k = 0; k < WzPathElementUsedPointCount(element.type); k++)
            element.points[k] = WzPointApplyAffineTransform(element.points[k], t);
    }
    // The count does not change, so the count-keyed bounds cache would still look current; it is
    // dropped explicitly, as in offset.
    invalidateBounds();
}

void WzPath::offset(float dx, float dy)
{
    // Every point moves, so curves keep their shape and closes stay copies
    // of the element before them.
    for (int i = 0; i < count; i++) {
        for (WzPoint& p : elements[i].points) {
            p.x += dx;
            p.y += dy;
        }
    }
    invalidateBounds();
}

// ----- Derived paths and texts -------------------------------------------------

WzPath* WzPath::copyPathByApplyTransform(WzTransform t)
{
    // Only the points change; the copied fill mode and transform field stay as they were.
    WzPath* result = new WzPath(this);
    result->applyTransform(t);
    return result;
}

// Walks the elements keeping the current point (where the pen stands before
// each element), which turning a quadratic into a cubic needs.
struct PenWalk {
    // Where the pen stands before the element about to be read; the origin start matters only for
    // elements before the first move.
    WzPoint current = WzPointZero;
    // The last move's point, where a close returns the pen.
    WzPoint subpathStart = WzPointZero;

    void after(const WzPathElement& element)
    {
        switch (element.type) {
        case kWzPathElementTypeMoveToPoint:
            subpathStart = current = element.points[0];
            break;
        case kWzPathElementTypeAddLineToPoint:
            current = element.points[0];
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
            current = element.points[1];
            break;
        case kWzPathElementTypeAddCurveToPoint:
            current = element.points[2];
            break;
        case kWzPathElementTypeCloseSubpath:
            current = subpathStart;
            break;
        }
    }

    // The cubic that draws the same curve as the quadratic `element`
    // starting at the current point: both control points lie two thirds of
    // the way from an end point towards the quadratic's control point.
    void cubicOfQuadratic(const WzPathElement& element, WzPoint cubic[3]) const
    {
        WzPoint c = element.points[0], end = element.points[1];
        // Example: pen at (0, 0), control (3, 3), end (6, 0) gives controls (2, 2) and (4, 2) and
        // end (6, 0).
        cubic[0] = {current.x + 2.0f / 3.0f * (c.x - current.x),
                    current.y + 2.0f / 3.0f * (c.y - current.y)};
        cubic[1] = {end.x + 2.0f / 3.0f * (c.x - end.x), end.y + 2.0f / 3.0f * (c.y - end.y)};
        cubic[2] = end;
    }
};

WzArray* WzPath::getSubCGPaths()
{
    WzArray* result = new WzArray();
    WzPath* subpath = nullptr;
    PenWalk pen;
    for (int i = 0; i < count; i++) {
        const WzPathElement& element = elements[i];
        // Elements before the first move have no sub-path to join and are dropped, but the pen
        // still walks them.
        if (element.type == kWzPathElementTypeMoveToPoint) {
            if (subpath != nullptr)
                subpath->release();
            // Each new sub-path is added to the array; the reference from new is given up with
            // release when the next move starts another sub-path or after the loop.
            subpath = new WzPath();
            subpath->grow(kInitialCapacity);
            subpath->moveTo(element.points[0]);
            result->addObject(subpath);
        } else if (subpath != nullptr) {
            switch (element.type) {
            case kWzPathElementTypeAddLineToPoint:
                subpath->lineTo(element.points[0]);
                break;
            case kWzPathElementTypeAddQuadCurveToPoint: {
                WzPoint cubic[3];
                // Uses the pen as it stood before this element, so pen.after must stay at the end
                // of the loop.
                pen.cubicOfQuadratic(element, cubic);
                subpath->curveTo(cubic[0], cubic[1], cubic[2]);
                break;
            }
            case kWzPathElementTypeAddCurveToPoint:
                subpath->curveTo(element.points[0], element.points[1], element.points[2]);
                break;
            case kWzPathElementTypeCloseSubpath:
                // The sub-path's close copies its own last element, which for a converted
                // quadratic holds the cubic's points.
                subpath->close(true);
                break;
            }
        }
        pen.after(element);
    }
    if (subpath != nullptr)
        subpath->release();
    return result;
}

// Table recognition asks every fill and rule for its bounds once per cell
// it might shade or border: kept, a spreadsheet's paths are walked once.
WzRect WzPath::boundingBox()
{
    // _boundsCount is -1 after any change and count is never negative, so a dropped cache never
    // matches.
    if (_boundsCount != count) {
        _bounds = computeBoundingBox();
        _boundsCount = count;
    }
    return _bounds;
}

void WzPath::invalidateBounds() { _boundsCount = -1; }

WzRect WzPath::computeBoundingBox() const
{
    if (count <= 0)
        return WzRectZero;
    // Seeded from the first element's points[0] alone; a path built here starts with a move, whose
    // other points are unused. Example: move (1, 2) then curve (5, 0), (7, 9), (3, 4) gives origin
    // (1, 0) and size 6 × 9.
    WzPoint first = elements[0].points[0];
    if (count == 1)
        return {first, WzSizeZero};
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (int i = 1; i < count; i++) {
        const WzPathElement& element = elements[i];
        for (int k = 0; k < WzPathElementUsedPointCount(element.type); k++) {
            WzPoint p = element.points[k];
            minX = fminf(minX, p.x);
            maxX = fmaxf(maxX, p.x);
            minY = fminf(minY, p.y);
            maxY = fmaxf(maxY, p.y);
        }
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

bool WzPath::getCurrentPoint(float* x, float* y)
{
    if (count <= 0)
        return false;
    // points[0] of the last element: the target of a move or line, the first control point of a
    // curve, the copied points[0] for a close.
    WzPoint p = elements[count - 1].points[0];
    if (x != nullptr)
        *x = p.x;
    if (y != nullptr)
        *y = p.y;
    return true;
}

// A coordinate of the VML path text: scaled in single precision; a
// non-finite value (from absurd input) is written as 0, since "nan" or "inf"
// would make the path attribute unreadable.
static double vmlCoordinate(float value, float scale)
{
    float scaled = value * scale;
    return std::isfinite(scaled) ? scaled : 0.0;
}

WzString* WzPath::textString(float scale)
{
    // Sub-paths are not closed here, since appendText defaults closeSubpaths to false.
    std::string text;
    appendText(text, scale);
    return new WzString(static_cast<int64_t>(text.size()), text.data());
}

void WzPath::appendText(std::string& text, float scale, bool closeSubpaths)
{
    PenWalk pen;
    WzPoint pendingMove = WzPointZero;
    // A move is held back and written only when a drawing element follows; a later move replaces
    // it, and a move followed by nothing writes nothing.
    bool movePending = false;
    bool subpathOpen = false;  // drawn since its move or its last close
    auto closeOpenSubpath = [&]() {
        // Writes 'x' only for a sub-path that drew since its move or close, so a sub-path is never
        // closed twice.
        if (closeSubpaths && subpathOpen)
            text += 'x';
        subpathOpen = false;
    };
    // The command letter, then the points' coordinates separated by commas
    // ("%0.0f" each), made in a buffer and appended at once.
    auto writeCommand = [&](char command, const WzPoint* points, int count) {
        // Room for the letter and six numbers, each with its separator: at most three points (i
        // stops at 3), two coordinates each.
        char piece[1 + 6 * (WzDecimal::kMaxLength + 1)];
        size_t length = 0;
        piece[length++] = command;
        for (int i = 0; i < count && i < 3; i++) {
            const double coordinates[2] = {vmlCoordinate(points[i].x, scale), vmlCoordinate(points[i].y, scale)};
            for (int j = 0; j < 2; j++) {
                if (i > 0 || j > 0)
                    piece[length++] = ',';
                char number[WzDecimal::kMaxLength];
                size_t digits = WzDecimal::format(number, coordinates[j], 0);
                // format gives 0 when it cannot write the number. The text collected so far is
                // flushed first to keep the order, and the next comma starts a fresh piece.
                if (digits == 0) {
                    // Beyond the formatter's range: printf's text, whatever
                    // its length.
                    text.append(piece, length);
                    length = 0;
                    WzDecimal::append(text, coordinates[j], 0);
                    continue;
                }
                memcpy(piece + length, number, digits);
                length += digits;
            }
        }
        text.append(piece, length);
    };
    auto writePendingMove = [&]() {
        if (movePending) {
            closeOpenSubpath();
            writeCommand('m', &pendingMove, 1);
        }
        movePending = false;
        // Set even with no move pending, so a line after a close continues without a new 'm' and
        // counts as drawing again; closeSubpaths then adds its 'x'.
        subpathOpen = true;
    };
    auto writeCubic = [&](const WzPoint* p) {
        writePendingMove();
        writeCommand('c', p, 3);
    };
    // Example, scale 1 and closeSubpaths true: move (0, 0), line (10, 0), move (5, 5), line (5, 9)
    // gives "m0,0l10,0xm5,5l5,9x". The second move closes the first sub-path, and the end closes
    // the last.
    for (int i = 0; i < count; i++) {
        const WzPathElement& element = elements[i];
        switch (element.type) {
        case kWzPathElementTypeMoveToPoint:
            pendingMove = element.points[0];
            movePending = true;
            break;
        case kWzPathElementTypeAddLineToPoint:
            writePendingMove();
            writeCommand('l', element.points, 1);
            break;
        case kWzPathElementTypeAddQuadCurveToPoint: {
            WzPoint cubic[3];
            pen.cubicOfQuadratic(element, cubic);
            writeCubic(cubic);
            break;
        }
        case kWzPathElementTypeAddCurveToPoint:
            writeCubic(element.points);
            break;
        case kWzPathElementTypeCloseSubpath:
            // A close needs no coordinates; it marks the sub-path as ended so that
            // closeOpenSubpath adds no second 'x'.
            text += 'x';
            subpathOpen = false;
            break;
        }
        // The pen walks every element, moves included, so each quadratic starts from the right
        // point.
        pen.after(element);
    }
    closeOpenSubpath();
}

const char* WzPath::pathDescription()
{
    // One buffer is shared by every call and every path.
    static char buffer[10240];
    const size_t size = sizeof buffer;
    size_t used = 0;
    buffer[0] = '\0';
    auto append = [&](const char* format, auto... values) {
        // Nothing more is written once one byte is left. When snprintf reports more than fitted,
        // used stops at size − 1, the terminator's index, so later appends are skipped.
        if (used < size - 1) {
            int written = snprintf(buffer + used, size - used, format, values...);
            if (written > 0)
                used += (size_t)written < size - used ? (size_t)written : size - used - 1;
        }
    };
    // Elements stop being listed past 9216 bytes, which keeps about 1 KB for the fill-mode and
    // bounds text; an element whose text does not fit is cut at the buffer's end.
    for (int i = 0; i < count && used <= 9216; i++) {
        const WzPathElement& e = elements[i];
        const WzPoint* p = e.points;
        if (used > 0)
            append(" ");
        switch (e.type) {
        case kWzPathElementTypeMoveToPoint:
            append("moveTo(%f, %f)", p[0].x, p[0].y);
            break;
        case kWzPathElementTypeAddLineToPoint:
            append("lineTo(%f, %f)", p[0].x, p[0].y);
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
            append("quadCurveTo(%f, %f)(%f, %f)", p[0].x, p[0].y, p[1].x, p[1].y);
            break;
        case kWzPathElementTypeAddCurveToPoint:
            append("curveTo(%f, %f)(%f, %f)(%f, %f)", p[0].x, p[0].y, p[1].x, p[1].y, p[2].x,
                   p[2].y);
            break;
        case kWzPathElementTypeCloseSubpath:
            append("close()");
            break;
        }
    }
    append(fillMode == kWzPathFillModeEvenOdd ? " fillMode(EO)" : " fillMode(Normal)");
    // Reads through the cache, so this call may compute and store the bounds.
    WzRect box = boundingBox();
    append(" boundingBox(%f, %f, %f, %f)", box.origin.x, box.origin.y, box.size.width,
           box.size.height);
    return buffer;
}

const char* WzPath::WzPathElementTypeString(WzPathElementType type)
{
    switch (type) {
    case kWzPathElementTypeMoveToPoint:
        return "kWzPathElementTypeMoveToPoint";
    case kWzPathElementTypeAddLineToPoint:
        return "kWzPathElementTypeAddLineToPoint";
    case kWzPathElementTypeAddQuadCurveToPoint:
        return "kWzPathElementTypeAddQuadCurveToPoint";
    case kWzPathElementTypeAddCurveToPoint:
        return "kWzPathElementTypeAddCurveToPoint";
    case kWzPathElementTypeCloseSubpath:
        return "kWzPathElementTypeCloseSubpath";
    default:
        return "";
    }
}

// ----- Shape tests ----------------------------------------------------------------

static bool isCurve(WzPathElementType type)
{
    return type == kWzPathElementTypeAddQuadCurveToPoint || type == kWzPathElementTypeAddCurveToPoint;
}

bool WzPath::isRect(WzRect*)
{
    // Counts outside 4 to 6 return true before any element is looked at, so an empty or a
    // three-element path passes.
    if (count < 4 || count > 6)
        return true;
    for (int i = 0; i < count; i++) {
        if (isCurve(elements[i].type))
            return false;
    }
    return true;
}

static float _calculateSlope(WzPoint a, WzPoint b)
{
    // Nearly horizontal and nearly vertical edges (a delta under 0.1) both give 0, so a
    // right-angle turn shows no slope difference. Example: (0, 0) to (10, 0) and (10, 0) to (10,
    // 10) both give 0.
    if (fabsf(b.x - a.x) < 0.1f || fabsf(b.y - a.y) < 0.1f)
        return 0.0f;
    return (b.y - a.y) / (b.x - a.x);
}

static bool _hasNonPerpendicularAngle(const WzPoint* points, int n, float tolerance)
{
    if (n <= 2)
        return false;
    WzPoint current = points[0];
    // The edge into the last point is not examined: with n = 5 (a closed four-sided outline) i
    // runs from 1 to 3. While current keeps advancing, r equals it and its slope is 0. Example,
    // tolerance 1, points (0, 0), (10, 0), (15, 5), (0, 5), (0, 0): at i = 2 the slopes are 0 and
    // 1, which differ by more than 0.1, so the result is true.
    for (int i = 1; i <= n - 2; i++) {
        WzPoint q = points[i];
        WzPoint r = points[i - 1];
        float dx = q.x - current.x;
        float dy = q.y - current.y;
        if (fabsf(dx) > tolerance || fabsf(dy) > tolerance) {
            if (fabsf(_calculateSlope(r, current) - _calculateSlope(current, q)) > 0.1f)
                return true;
            current = q;
        } else if (fabsf(dx) < 0.01f || fabsf(dy) < 0.01f) {
            current = q;
        }
    }
    return false;
}

bool WzPath::isHasRoundCorner(float tolerance)
{
    if (count <= 2)
        return false;
    for (int i = 0; i < count; i++) {
        if (isCurve(elements[i].type))
            return false;
    }
    // Only the last sub-path's outline: a move restarts the list.
    WzPoint* points = (WzPoint*)wzmallocn(count, (int)sizeof(WzPoint));
    // Each element adds at most one point, so count entries suffice.
    int n = 0;
    WzPoint start = WzPointZero;
    for (int i = 0; i < count; i++) {
        const WzPathElement& element = elements[i];
        if (element.type == kWzPathElementTypeMoveToPoint) {
            start = element.points[0];
            n = 0;
            points[n++] = start;
        } else if (element.type == kWzPathElementTypeAddLineToPoint) {
            points[n++] = element.points[0];
        } else if (element.type == kWzPathElementTypeCloseSubpath) {
            points[n++] = start;
        }
    }
    bool result = _hasNonPerpendicularAngle(points, n, tolerance);
    wzfree(points);
    return result;
}

bool WzPath::isContainTriangle(float)
{
    if (count < 3 || count > 6)
        return false;
    WzPoint points[8];
    int n = 0;
    for (int i = 0; i < count; i++) {
        const WzPathElement& element = elements[i];
        bool appended = false;
        switch (element.type) {
        case kWzPathElementTypeMoveToPoint:
            n = 0;
            points[n++] = element.points[0];
            break;
        case kWzPathElementTypeAddLineToPoint:
            if (n <= 6) {
                points[n++] = element.points[0];
                appended = true;
            }
            break;
        case kWzPathElementTypeCloseSubpath:
            if (n >= 1 && n <= 6) {
                points[n] = points[0];
                n++;
                appended = true;
            }
            break;
        default:  // curves
            return false;
        }
        // Checked after each appended line or close once the run from the last move holds four
        // points; with count at most 6, n stays within the array of 8.
        if (appended && n >= 4 && WzIsContainTriangle(points, n, 1.5f, true))
            return true;
    }
    return false;
}

static float distanceBetween(WzPoint a, WzPoint b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    return sqrtf(dx * dx + dy * dy);
}

bool WzPath::isTriangle(float tolerance)
{
    if (count < 3 || count > 5)
        return false;
    WzPoint points[5];
    int n = 0;
    float sides[3];
    int sideCount = 0;
    for (int i = 0; i < count; i++) {
        const WzPathElement& element = elements[i];
        WzPoint p;
        switch (element.type) {
        case kWzPathElementTypeMoveToPoint:
            points[n++] = element.points[0];
            continue;
        case kWzPathElementTypeAddLineToPoint:
            p = element.points[0];
            break;
        case kWzPathElementTypeCloseSubpath:
            if (n == 0)
                continue;
            p = points[0];
            break;
        default:  // curves
            return false;
        }
        // A side runs from the previous collected point, a move's point included, so a second move
        // continues the list. Sides no longer than tolerance, such as a repeated point, are
        // skipped; a fourth long side rejects the path.
        if (n > 0) {
            float side = distanceBetween(points[n - 1], p);
            if (side > tolerance) {
                if (sideCount == 3)
                    return false;
                sides[sideCount++] = side;
            }
        }
        points[n++] = p;
    }
    if (sideCount != 3)
        return false;
    // Strict inequalities reject three collinear points. Example, tolerance 0.5: move (0, 0),
    // lines to (4, 0) and (0, 3), then close gives sides 4, 5 and 3, so the result is true.
    return sides[0] < sides[1] + sides[2] && sides[1] < sides[0] + sides[2] &&
           sides[2] < sides[0] + sides[1];
}

// ----- Curve helpers ----------------------------------------------------------------

WzPoint WzPath::GeneratePoint(float t, WzPoint p0, WzPoint p1)
{
    // t = 0 gives p0 and t = 1 gives p1; t outside 0 to 1 extrapolates along the line.
    return {p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t};
}

WzPoint WzPath::lineBezier(float t, WzPoint p0, WzPoint p1) { return GeneratePoint(t, p0, p1); }

WzPoint WzPath::GeneratePoint2(float t, WzPoint p0, WzPoint p1, WzPoint p2)
{
    // Interpolating between the two interpolated segments gives the quadratic point. Example t =
    // 0.5 on (0, 0), (2, 4), (4, 0): first (1, 2) and (3, 2), then (2, 2).
    return GeneratePoint(t, GeneratePoint(t, p0, p1), GeneratePoint(t, p1, p2));
}

WzPoint WzPath::quardaticBezier(float t, WzPoint p0, WzPoint p1, WzPoint p2)
{
    return GeneratePoint2(t, p0, p1, p2);
}

WzPoint WzPath::GeneratePoint3(float t, WzPoint p0, WzPoint p1, WzPoint p2, WzPoint p3)
{
    // The same step over two quadratics gives the cubic point.
    return GeneratePoint(t, GeneratePoint2(t, p0, p1, p2), GeneratePoint2(t, p1, p2, p3));
}

WzPoint WzPath::cubicBezier(float t, WzPoint p0, WzPoint p1, WzPoint p2, WzPoint p3)
{
    return GeneratePoint3(t, p0, p1, p2, p3);
}

float CalculateCalculusValue(float t, WzPoint p0, WzPoint p1, WzPoint p2)
{
    // With a = p0 − 2·p1 + p2 and b = 2·(p1 − p0), the derivative is 2·a·t + b, so the squared
    // speed is A·t² + B·t + C. The closed form divides by 8·A^(3/2), which is 0 when a is 0.
    float ax = p0.x - 2.0f * p1.x + p2.x, ay = p0.y - 2.0f * p1.y + p2.y;
    float bx = 2.0f * (p1.x - p0.x), by = 2.0f * (p1.y - p0.y);
    float A = 4.0f * (ax * ax + ay * ay);
    float B = 4.0f * (ax * bx + ay * by);
    float C = bx * bx + by * by;
    float Q = A * t * t + B * t + C;
    float S = 2.0f * sqrtf(A) * sqrtf(Q);
    float rootA = sqrtf(A);
    return (S * (2.0f * A * t + B) - (B * B - 4.0f * A * C) * logf(S + 2.0f * A * t + B)) /
           (8.0f * A * rootA);
}

float GetCurveLenght(WzPoint p0, WzPoint p1, WzPoint p2)
{
    // Example: (0, 0), (1, 0), (2, 0) give ax = ay = 0, so the length is the chord, 2.
    float ax = p0.x - 2.0f * p1.x + p2.x, ay = p0.y - 2.0f * p1.y + p2.y;
    // A control point at the midpoint of the end points makes a straight
    // segment, for which the closed form divides by zero.
    if (ax == 0.0f && ay == 0.0f)
        return distanceBetween(p0, p2);
    // F(1) − F(0) over the whole curve.
    return CalculateCalculusValue(1.0f, p0, p1, p2) - CalculateCalculusValue(0.0f, p0, p1, p2);
}
