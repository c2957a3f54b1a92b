/*
 * Finds where lengthened segments cross by a sweep from high y to low, then turns the crossings
 * into table grid points. The constructor appends start and end events to events_ and keys them in
 * ordered_. FindIntersection walks that set once, keeping active segments in an index-linked
 * binary tree in nodes_, and tests only segments that become neighbours. Each crossing adds a
 * later event and a Record. OperateInterPoint then merges crossings and segment ends through a
 * hashed cell index into points_, and completes the grid. The point results are filled only by
 * FindIntersection.
 */
#include "JxScanLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool finite(float v) { return std::isfinite(v); }

uint64_t pairKey(int a, int b)
{
    // The two indexes are ordered, so (3, 7) and (7, 3) both give 3 in the high 32 bits and 7 in
    // the low.
    uint32_t lo = uint32_t(std::min(a, b)), hi = uint32_t(std::max(a, b));
    return (uint64_t(lo) << 32) | hi;
}

// Grid cells of the point index are as wide as the largest merge distance,
// so every point that can merge with another lies in one of the nine cells
// around it.  Coordinates too large for a cell number share the outermost
// cell, which only adds candidates.
constexpr float kCellSize = 15.0f;

int64_t cellOf(float v)
{
    // Cell numbers are clamped to plus or minus 2^40, so the double converts to int64 and the
    // neighbour offsets stay in range.
    const double limit = double(int64_t(1) << 40);
    double c = std::floor(double(v) / kCellSize);
    if (c > limit) c = limit;
    if (c < -limit) c = -limit;
    return int64_t(c);
}

uint64_t cellKey(int64_t cx, int64_t cy)
{
    // Different cells may share a key; that only adds candidates, since every candidate is still
    // tested by distance.
    return uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ uint64_t(cy);
}

float squaredDistance(const JxPoint& p, const JxPoint& q)
{
    float dx = p.x - q.x, dy = p.y - q.y;
    return dx * dx + dy * dy;
}

} // namespace

JxLine JxLine::Make(unsigned char startType, float x1, float y1,
                    unsigned char endType, float x2, float y2)
{
    JxLine line;
    line.startType = startType;
    line.x1 = x1;
    line.y1 = y1;
    line.endType = endType;
    line.x2 = x2;
    line.y2 = y2;
    line.horizontal = (y1 == y2);
    if (line.horizontal) {
        line.slope = -1;
        line.intercept = -y1;
    } else {
        // Any segment whose ends differ in y has x = slope * y + intercept through both ends. For
        // (0,0)-(4,2), slope is -4/-2 = 2 and intercept 0, giving x = 4 at y = 2. A vertical
        // segment gets slope 0 and intercept x1.
        line.slope = (x1 - x2) / (y1 - y2);
        line.intercept = (y1 * x2 - y2 * x1) / (y1 - y2);
    }
    return line;
}

JxLine JxScanLine::Lengthened(const JxLine& line, int tolerance)
{
    const float t = float(tolerance);
    JxLine l = line;
    // A horizontal segment grows by t at both x ends, whichever way it runs.
    if (line.horizontal) {
        if (l.x1 > l.x2) {
            l.x1 += t;
            l.x2 -= t;
        } else {
            l.x2 += t;
            l.x1 -= t;
        }
        return JxLine::Make(l.startType, l.x1, l.y1, l.endType, l.x2, l.y2);
    }
    // Other segments grow by t in y at both ends and take new x from the original line, so they
    // extend along their own direction. (0,0)-(4,2) with t = 1 becomes (-2,-1)-(6,3).
    if (l.y1 > l.y2) {
        l.y1 += t;
        l.y2 -= t;
    } else {
        l.y2 += t;
        l.y1 -= t;
    }
    l.x1 = line.slope * l.y1 + line.intercept;
    l.x2 = line.slope * l.y2 + line.intercept;
    JxLine made = JxLine::Make(l.startType, l.x1, l.y1, l.endType, l.x2, l.y2);
    // Lengthening cannot bring the ends of a slanted segment to one y, but
    // the flag must not follow rounding of huge values either.
    made.horizontal = false;
    return made;
}

JxSLine JxSLine::Make(const JxLine& in, int tolerance)
{
    JxSLine s;
    // The lengthened line drives the sweep; the original ends and types are what OperateInterPoint
    // turns into points.
    s.line = JxScanLine::Lengthened(in, tolerance);
    s.startType = in.startType;
    s.startX = in.x1;
    s.startY = in.y1;
    s.endType = in.endType;
    s.endX = in.x2;
    s.endY = in.y2;
    return s;
}

bool JxSLine::isUsable() const
{
    // Derived values are checked too, since slope, intercept and lengthened ends can be infinite
    // or NaN even when both ends are finite.
    for (float v : {startX, startY, endX, endY, line.x1, line.y1, line.x2, line.y2, line.slope, line.intercept})
        if (!finite(v)) return false;
    return true;
}

bool JxScanLine::EventKey::operator<(const EventKey& o) const
{
    // The order is descending y, then ascending x, then start, intersection, end, then insertion
    // id, so no two keys tie and the set keeps every event.
    if (y != o.y) return y > o.y;
    if (x != o.x) return x < o.x;
    if (rank != o.rank) return rank < o.rank;
    return id < o.id;
}

JxScanLine::JxScanLine(const std::vector<JxLine>& lines, int tolerance)
    : tolerance_(tolerance)
{
    const size_t n = lines.size();
    // Segment indexes are ints and pairs of them are packed into 64 bits.
    if (n > size_t(std::numeric_limits<int>::max()) / 4) return;
    lines_.reserve(n);
    // Per-segment tables are sized for every input line, usable or not, so segment indexes match
    // input indexes.
    segmentNode_.assign(n, -1);
    startEvent_.assign(n, -1);
    endEvent_.assign(n, -1);
    segmentRecords_.resize(n);
    events_.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        lines_.push_back(JxSLine::Make(lines[i], tolerance_));
        const JxSLine& s = lines_.back();
        if (!s.isUsable()) continue;
        const JxLine& l = s.line;
        // The start is the end the sweep reaches first: the left end of a horizontal segment, else
        // the end with the larger y.
        bool firstIsStart = l.horizontal ? (l.x1 <= l.x2) : (l.y1 > l.y2);
        // Only the start event carries slope and intercept; keyOf reads them from whichever start
        // event a tree node holds.
        Event start{firstIsStart ? l.x1 : l.x2, firstIsStart ? l.y1 : l.y2, int(i), -1,
                    l.slope, l.intercept, Start, l.horizontal, -1};
        Event end{firstIsStart ? l.x2 : l.x1, firstIsStart ? l.y2 : l.y1, int(i), -1,
                  -1, -1, End, l.horizontal, -1};
        // Each index is taken before its push, because addIntoOrdered appends the event at
        // events_.size().
        startEvent_[i] = int(events_.size());
        addIntoOrdered(start);
        endEvent_[i] = int(events_.size());
        addIntoOrdered(end);
    }
}

void JxScanLine::addIntoOrdered(const Event& e)
{
    int id = int(events_.size());
    events_.push_back(e);
    unsigned char rank = e.kind == Start ? 0 : (e.kind == Intersection ? 1 : 2);
    ordered_.insert(EventKey{e.y, e.x, rank, id});
}

float JxScanLine::keyOf(int node, float y) const
{
    const Event& e = events_[size_t(nodes_[size_t(node)].event)];
    // A crossing placeholder or a horizontal segment has a fixed x; any other node's x is read off
    // its line at y. For example, slope 2 and intercept 0 at y = 3 give 6.
    if (e.kind == Intersection || e.horizontal) return e.x;
    return e.slope * y + e.intercept;
}

int JxScanLine::addIntoScan(int event, float y)
{
    // Nodes are only appended, never freed, so node ids stay valid; deletion just unlinks them.
    int id = int(nodes_.size());
    nodes_.push_back(Node{});
    nodes_.back().event = event;
    nodes_.back().inTree = true;
    if (root_ < 0) {
        root_ = id;
        return id;
    }
    const float key = keyOf(id, y);
    int cur = root_;
    for (;;) {
        Node& c = nodes_[size_t(cur)];
        // Insertion is plain and unbalanced: an equal key goes right, and the tree's shape follows
        // insertion order.
        if (keyOf(cur, y) > key) {
            if (c.left < 0) {
                c.left = id;
                break;
            }
            cur = c.left;
        } else {
            if (c.right < 0) {
                c.right = id;
                break;
            }
            cur = c.right;
        }
    }
    nodes_[size_t(id)].parent = cur;
    return id;
}

void JxScanLine::transplant(int u, int v)
{
    // v takes u's place under u's parent, or as root; v may be -1 to cut u out.
    int p = nodes_[size_t(u)].parent;
    if (p < 0)
        root_ = v;
    else if (nodes_[size_t(p)].left == u)
        nodes_[size_t(p)].left = v;
    else
        nodes_[size_t(p)].right = v;
    if (v >= 0) nodes_[size_t(v)].parent = p;
}

void JxScanLine::dltFromScan(int z)
{
    Node& n = nodes_[size_t(z)];
    // An unlinked node is left alone, so a crossing placeholder can be removed by either path that
    // reaches it.
    if (!n.inTree) return;
    if (n.left < 0) {
        transplant(z, n.right);
    } else if (n.right < 0) {
        transplant(z, n.left);
    } else {
        // With two children, the in-order successor y (the leftmost node of the right subtree)
        // takes z's place; if y is not z's own child, y's right subtree first replaces it.
        int y = n.right;
        while (nodes_[size_t(y)].left >= 0) y = nodes_[size_t(y)].left;
        if (nodes_[size_t(y)].parent != z) {
            transplant(y, nodes_[size_t(y)].right);
            nodes_[size_t(y)].right = n.right;
            nodes_[size_t(nodes_[size_t(y)].right)].parent = y;
        }
        transplant(z, y);
        nodes_[size_t(y)].left = n.left;
        nodes_[size_t(nodes_[size_t(y)].left)].parent = y;
    }
    n.left = n.right = n.parent = -1;
    n.inTree = false;
}

int JxScanLine::neighbour(int node, bool right, int skip) const
{
    // Steps to the in-order successor (right) or predecessor (left), and keeps stepping past skip
    // and crossing placeholders. Only segment nodes are returned, or -1 at the tree's end.
    int cur = node;
    for (;;) {
        const Node& c = nodes_[size_t(cur)];
        int side = right ? c.right : c.left;
        if (side >= 0) {
            cur = side;
            for (;;) {
                int inner = right ? nodes_[size_t(cur)].left : nodes_[size_t(cur)].right;
                if (inner < 0) break;
                cur = inner;
            }
        } else {
            int child = cur;
            cur = c.parent;
            while (cur >= 0 && (right ? nodes_[size_t(cur)].right : nodes_[size_t(cur)].left) == child) {
                child = cur;
                cur = nodes_[size_t(cur)].parent;
            }
            if (cur < 0) return -1;
        }
        if (cur != skip && events_[size_t(nodes_[size_t(cur)].event)].kind != Intersection)
            return cur;
    }
}

bool JxScanLine::intePt(float p1x, float p1y, float p2x, float p2y,
                        float q1x, float q1y, float q2x, float q2y,
                        float eventX, float eventY, float& x, float& y)
{
    auto cross = [](float ax, float ay, float bx, float by) { return ax * by - bx * ay; };
    float d1 = cross(q2x - p2x, q2y - p2y, q1x - p2x, q1y - p2y);
    float d2 = cross(q2x - p1x, q2y - p1y, q1x - p1x, q1y - p1y);
    // d1 and d2 place p2 and p1 against the line through q. Both on one side (positive product)
    // means no crossing; a zero, meaning a touch, passes.
    if (d1 * d2 > 0) return false;
    float d3 = cross(p1x - q2x, p1y - q2y, p2x - q2x, p2y - q2y);
    // d2 - d1 + d3 equals the cross product placing q1 against p1-p2, so the same one-side test
    // runs the other way without a fourth product.
    if ((d2 - d1 + d3) * d3 > 0) return false;
    // NaN products fail neither test above; they fail the finite check below.
    const bool pVertical = (p1x == p2x), qVertical = (q1x == q2x);
    if (!pVertical && !qVertical) {
        float kP = (p2y - p1y) / (p2x - p1x);
        float kQ = (q2y - q1y) / (q2x - q1x);
        // Equal slopes that passed both tests mean collinear overlap, so the event x stands in.
        // For (0,0)-(2,2) against (0,2)-(2,0), kP is 1 and kQ is -1, giving x = 2 / 2 = 1 and y =
        // 1.
        x = (kP == kQ) ? eventX : (kP * p1x - kQ * q1x - p1y + q1y) / (kP - kQ);
        y = kP * (x - p1x) + p1y;
    } else if (pVertical) {
        x = p1x;
        if (qVertical) {
            // Two vertical segments that passed the tests share one x, so the event's y stands in.
            y = eventY;
        } else {
            float kQ = (q2y - q1y) / (q2x - q1x);
            y = kQ * (x - q1x) + q1y;
        }
    } else {
        x = q1x;
        float kP = (p2y - p1y) / (p2x - p1x);
        y = kP * (x - p1x) + p1y;
    }
    return finite(x) && finite(y);
}

void JxScanLine::checkInte(int a, int b, const Event& current)
{
    // An event's first is its segment, so these are segment indexes even after swaps moved events
    // between nodes.
    const int sa = events_[size_t(nodes_[size_t(a)].event)].first;
    const int sb = events_[size_t(nodes_[size_t(b)].event)].first;
    if (sa == sb) return;
    const uint64_t key = pairKey(sa, sb);
    // Only pairs that crossed are stored; a pair that failed may be tested again when it next
    // becomes neighbours.
    if (pairs_.count(key)) return;
    const Event& pa = events_[size_t(startEvent_[size_t(sa)])];
    const Event& pe = events_[size_t(endEvent_[size_t(sa)])];
    const Event& qa = events_[size_t(startEvent_[size_t(sb)])];
    const Event& qe = events_[size_t(endEvent_[size_t(sb)])];
    float x = 0, y = 0;
    if (!intePt(pa.x, pa.y, pe.x, pe.y, qa.x, qa.y, qe.x, qe.y, current.x, current.y, x, y))
        return;
    const int recordIndex = int(records_.size());
    pairs_.insert(key);
    segmentRecords_[size_t(sa)].push_back(recordIndex);
    segmentRecords_[size_t(sb)].push_back(recordIndex);
    // The segment further left at the current y becomes the event's first; the intersection branch
    // of FindIntersection treats first as the left one.
    const bool bFirst = keyOf(b, current.y) < keyOf(a, current.y);
    Event e{x, y, bFirst ? sb : sa, bFirst ? sa : sb, -1, -1, Intersection, false, -1};
    const int eventId = int(events_.size());
    // A record starts in state 6, and each end event of either segment advances it.
    records_.push_back(Record{sa, sb, 6, x, y, eventId});
    addIntoOrdered(e);
    // The crossing also gets a placeholder node keyed by its x, which neighbour skips. It is
    // unlinked when its event is handled or when both segments have ended.
    events_[size_t(eventId)].node = addIntoScan(eventId, current.y);
}

void JxScanLine::FindIntersection()
{
    if (swept_) return;
    swept_ = true;
    // An event inserted during the walk lands by key. One after the current event is visited
    // later; one keyed before it, such as a crossing rounded above the current y, is never
    // visited.
    for (auto it = ordered_.begin(); it != ordered_.end(); ++it) {
        const int id = it->id;
        // A copy, because checkInte appends to events_ and may move its storage.
        const Event e = events_[size_t(id)];
        if (e.kind == Start) {
            int n = addIntoScan(id, e.y);
            segmentNode_[size_t(e.first)] = n;
            int left = neighbour(n, false, -1);
            int right = neighbour(n, true, -1);
            if (left >= 0) checkInte(n, left, e);
            if (right >= 0) checkInte(n, right, e);
        } else if (e.kind == End) {
            int n = segmentNode_[size_t(e.first)];
            if (n >= 0) {
                int left = neighbour(n, false, -1);
                int right = neighbour(n, true, -1);
                // Removing a segment makes its two neighbours adjacent, so they are tested against
                // each other first.
                if (left >= 0 && right >= 0) checkInte(left, right, e);
                dltFromScan(n);
                segmentNode_[size_t(e.first)] = -1;
            }
            // The first of the two segments to end moves a record from 6 to 7; the second moves it
            // to 9 and removes the crossing's placeholder if it is still there.
            for (int r : segmentRecords_[size_t(e.first)]) {
                Record& rec = records_[size_t(r)];
                if (rec.state == 6) {
                    rec.state = 7;
                } else if (rec.state == 7) {
                    rec.state = 9;
                    int node = events_[size_t(rec.event)].node;
                    if (node >= 0) {
                        dltFromScan(node);
                        events_[size_t(rec.event)].node = -1;
                    }
                }
            }
        } else {
            const int a = segmentNode_[size_t(e.first)];
            const int b = segmentNode_[size_t(e.second)];
            // A segment whose end event came first (its crossing rounded
            // past its end) has left the tree: nothing to swap.
            if (a >= 0 && b >= 0) {
                int left = neighbour(a, false, b);
                int right = neighbour(b, true, a);
                // Swapping events, not nodes, exchanges the two segments' places in the tree.
                // segmentNode_ follows, and each segment is then tested against its new outer
                // neighbour.
                std::swap(nodes_[size_t(a)].event, nodes_[size_t(b)].event);
                segmentNode_[size_t(e.first)] = b;
                segmentNode_[size_t(e.second)] = a;
                if (left >= 0) checkInte(left, a, e);
                if (right >= 0) checkInte(b, right, e);
            }
            int node = events_[size_t(id)].node;
            if (node >= 0) {
                dltFromScan(node);
                events_[size_t(id)].node = -1;
            }
        }
    }
    OperateInterPoint();
}

bool JxScanLine::isPointMaxEqual(const JxPoint& p, const JxPoint& q)
{
    const bool oneIntersection = isPointTypeIntersect(p) != isPointTypeIntersect(q);
    const bool grid = ((p.type | q.type) & JxPointGrid) != 0;
    // Distances are compared squared: 225 is 15 squared and 16 is 4 squared. An end at (100,100)
    // and an intersection at (110,100) are 100 apart squared, so they merge.
    const float limit = (oneIntersection && !grid) ? 225.0f : 16.0f;
    return squaredDistance(p, q) < limit;
}

void JxScanLine::InsertPoint(JxPoint p)
{
    const int64_t cx = cellOf(p.x), cy = cellOf(p.y);
    size_t best = points_.size();
    // Cells are kCellSize wide, so any point within 15 of p lies in the nine cells around p's.
    for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy) {
            auto found = pointGrid_.find(cellKey(cx + dx, cy + dy));
            if (found == pointGrid_.end()) continue;
            for (int index : found->second) {
                // Each cell lists indexes in increasing order, so the result is the lowest
                // matching index, which is the earliest inserted point.
                if (size_t(index) >= best) break;
                if (isPointMaxEqual(p, points_[size_t(index)])) {
                    best = size_t(index);
                    break;
                }
            }
        }
    }
    if (best < points_.size()) {
        // Merging keeps the earlier point's position and adds only p's type bits.
        points_[best].type = (unsigned char)(points_[best].type | p.type);
        return;
    }
    pointGrid_[cellKey(cx, cy)].push_back(int(points_.size()));
    points_.push_back(p);
}

void JxScanLine::completeGrid()
{
    std::vector<float> xs, ys;
    xs.reserve(points_.size());
    ys.reserve(points_.size());
    for (const JxPoint& p : points_) {
        // + 0 turns -0 into 0, so the column kept does not depend on the sort.
        xs.push_back(std::trunc(p.x) + 0.0f);
        ys.push_back(std::trunc(p.y) + 0.0f);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Every column-row pair gets a grid point unless a point lies within distance 4, counting grid
    // points added earlier in this loop. For example, points (0,0), (100,0) and (0,50) add only
    // (100,50).
    for (float x : xs) {
        for (float y : ys) {
            JxPoint candidate{JxPointGrid, x, y};
            const int64_t cx = cellOf(x), cy = cellOf(y);
            bool near = false;
            for (int64_t dx = -1; dx <= 1 && !near; ++dx) {
                for (int64_t dy = -1; dy <= 1 && !near; ++dy) {
                    auto found = pointGrid_.find(cellKey(cx + dx, cy + dy));
                    if (found == pointGrid_.end()) continue;
                    for (int index : found->second) {
                        if (squaredDistance(candidate, points_[size_t(index)]) < 16.0f) {
                            near = true;
                            break;
                        }
                    }
                }
            }
            if (!near) {
                pointGrid_[cellKey(cx, cy)].push_back(int(points_.size()));
                points_.push_back(candidate);
            }
        }
    }
}

void JxScanLine::OperateInterPoint()
{
    points_.clear();
    pointGrid_.clear();
    interPoints_.clear();
    // Marks each segment that took part in a crossing; only those segments' ends become points.
    std::vector<char> meets(lines_.size(), 0);
    for (const Record& rec : records_) {
        // Intersections are inserted first, so they hold the lowest indexes and nearby ends merge
        // into them.
        JxPoint p{JxPointEnd | JxPointIntersection, rec.x, rec.y};
        InsertPoint(p);
        meets[size_t(rec.first)] = 1;
        meets[size_t(rec.second)] = 1;
        interPoints_.push_back(JxInterPoint{p, rec.first, rec.second});
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!meets[i]) continue;
        const JxSLine& s = lines_[i];
        // The unlengthened ends are used, each with its own type bits.
        InsertPoint(JxPoint{s.startType, s.startX, s.startY});
        InsertPoint(JxPoint{s.endType, s.endX, s.endY});
    }
    completeGrid();
    // Sweep bookkeeping is cleared once the points exist; swept_ stays set, so FindIntersection
    // does not run the sweep again.
    records_.clear();
    pairs_.clear();
    for (std::vector<int>& list : segmentRecords_) list.clear();
}
