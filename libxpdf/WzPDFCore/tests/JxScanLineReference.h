// The sweep and the point steps written the slow, plain way: a sorted linked
// list of events walked from its head for every insertion, an unbalanced
// tree searched node by node, the intersection records scanned for every
// pair test and every end event, points merged by walking the whole result
// list and the grid completed by testing every point.  The shipped sweep
// must give exactly what this gives.
#ifndef JX_SCAN_LINE_REFERENCE_H
#define JX_SCAN_LINE_REFERENCE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "JxScanLine.h"

namespace jxref {

// One node of the event list: a start (kind 0) or end (kind 1) of segment first, or an
// intersection (kind 2) of first and second. Starts carry the line's slope and intercept so the
// tree can place them at any sweep y.
struct Event {
    float x, y;
    int first, second;
    float slope, intercept;
    int kind; // 0 start, 1 end, 2 intersection
    bool horizontal;
    Event* next = nullptr;
    Event* prev = nullptr;
};

// A node of the unbalanced sweep tree, ordered by keyOf at the y of the event being inserted.
// Nodes are only unlinked; nodes_ keeps them alive for the whole sweep.
struct Tree {
    Tree* left = nullptr;
    Tree* right = nullptr;
    Tree* parent = nullptr;
    Event* event = nullptr;
};

// One found intersection. state is 6 while neither segment has ended, 7 after one has, and 9 after
// both have; at 9 its intersection node is taken out of the tree.
struct Record {
    float first, second; // segment indexes kept as floats
    int state;
    float x, y;
};

class Sweep {
public:
    // head_ is a sentinel ahead of every real event. Each line gets slots in starts_ and ends_,
    // left null when its JxSLine is unusable, so the indexes match lines.
    Sweep(const std::vector<JxLine>& lines, int tolerance)
    {
        head_ = make(Event{0, 0, -1, -1, 0, 0, 0, false});
        for (size_t i = 0; i < lines.size(); ++i) {
            segs_.push_back(JxSLine::Make(lines[i], tolerance));
            starts_.push_back(nullptr);
            ends_.push_back(nullptr);
            if (!segs_.back().isUsable()) continue;
            const JxLine& l = segs_.back().line;
            // A horizontal line starts at its smaller x; any other line starts at its larger y,
            // because before() orders larger y first.
            bool firstIsStart = l.horizontal ? (l.x1 <= l.x2) : (l.y1 > l.y2);
            starts_.back() = addIntoOrdered(Event{firstIsStart ? l.x1 : l.x2, firstIsStart ? l.y1 : l.y2,
                                                  int(i), -1, l.slope, l.intercept, 0, l.horizontal});
            // End events carry -1 for slope and intercept, since ends are never inserted into the
            // tree.
            ends_.back() = addIntoOrdered(Event{firstIsStart ? l.x2 : l.x1, firstIsStart ? l.y2 : l.y1,
                                                int(i), -1, -1, -1, 1, l.horizontal});
        }
    }

    void FindIntersection()
    {
        // Events created during the walk are linked into place by before(); those placed after e
        // are reached by this loop.
        for (Event* e = head_->next; e; e = e->next) {
            if (e->kind == 0) {
                // A start enters the tree at its own y and is tested against the nearest
                // non-intersection node on each side.
                Tree* n = addIntoScan(e, e->y);
                Tree* left = neighbour(n, false, nullptr);
                Tree* right = neighbour(n, true, nullptr);
                if (left) checkInte(n, left, e);
                if (right) checkInte(n, right, e);
            } else if (e->kind == 1) {
                // On an end, the segment's two neighbours become adjacent, so they are tested
                // before the node is unlinked.
                Tree* n = searchSegment(e->first);
                if (n) {
                    Tree* left = neighbour(n, false, nullptr);
                    Tree* right = neighbour(n, true, nullptr);
                    if (left && right) checkInte(left, right, e);
                    dltFromScan(n);
                }
                // Every record naming the ending segment advances; when its second segment ends,
                // its intersection node is removed if it is still in the tree.
                for (size_t r = 0; r < records_.size(); ++r) {
                    Record& rec = records_[r];
                    if (int(rec.first) != e->first && int(rec.second) != e->first) continue;
                    if (rec.state == 6) {
                        rec.state = 7;
                    } else if (rec.state == 7) {
                        rec.state = 9;
                        if (Tree* in = searchEvent(recordEvents_[r])) dltFromScan(in);
                    }
                }
            } else {
                // At an intersection the two segments' nodes swap events, so each segment takes
                // the other's place in the order. Each one is then tested against its new outer
                // neighbour; passing the partner as skip keeps it from counting as its own
                // neighbour.
                Tree* in = searchEvent(e);
                Tree* a = searchSegment(e->first);
                Tree* b = searchSegment(e->second);
                if (a && b) {
                    Tree* left = neighbour(a, false, b);
                    Tree* right = neighbour(b, true, a);
                    std::swap(a->event, b->event);
                    if (left) checkInte(left, a, e);
                    if (right) checkInte(b, right, e);
                }
                if (in) dltFromScan(in);
            }
        }
        // Points are merged and the grid completed once, after the whole list.
        OperateInterPoint();
    }

    std::vector<JxPoint> points;
    std::vector<JxInterPoint> interPoints;

    void InsertPoint(JxPoint p)
    {
        // p merges into the first stored point within 15 units when exactly one of the two has the
        // intersection bit 2 and neither has the grid bit 4; otherwise it needs to be within 4
        // units. The stored point takes the union of both types, and p is dropped.
        for (JxPoint& q : points) {
            bool oneIntersection = ((p.type & 2) != 0) != ((q.type & 2) != 0);
            bool grid = ((p.type | q.type) & 4) != 0;
            float dx = p.x - q.x, dy = p.y - q.y;
            float d = dx * dx + dy * dy;
            if (d < ((oneIntersection && !grid) ? 225.0f : 16.0f)) {
                q.type = (unsigned char)(q.type | p.type);
                return;
            }
        }
        points.push_back(p);
    }

private:
    Event* make(const Event& e)
    {
        events_.push_back(std::make_unique<Event>(e));
        return events_.back().get();
    }
    // At the same point, starts come first, then intersections, then ends.
    static int rank(int kind) { return kind == 0 ? 0 : (kind == 2 ? 1 : 2); }
    static bool before(const Event* a, const Event* b)
    {
        if (a->y != b->y) return a->y > b->y;
        if (a->x != b->x) return a->x < b->x;
        return rank(a->kind) < rank(b->kind);
    }
    Event* addIntoOrdered(const Event& proto)
    {
        Event* e = make(proto);
        Event* at = head_;
        while (at->next && !before(e, at->next)) at = at->next;
        e->next = at->next;
        e->prev = at;
        if (at->next) at->next->prev = e;
        at->next = e;
        return e;
    }
    float keyOf(const Tree* n, float y) const
    {
        const Event* e = n->event;
        // Intersections and horizontal lines are placed at their x. Other lines are placed at
        // slope · y + intercept, their x at the sweep's y.
        if (e->kind == 2 || e->horizontal) return e->x;
        return e->slope * y + e->intercept;
    }
    Tree* addIntoScan(Event* e, float y)
    {
        nodes_.push_back(std::make_unique<Tree>());
        Tree* n = nodes_.back().get();
        n->event = e;
        if (!root_) {
            root_ = n;
            return n;
        }
        float key = keyOf(n, y);
        Tree* cur = root_;
        for (;;) {
            // Equal keys go right, so a tie lands after the existing node in order.
            if (keyOf(cur, y) > key) {
                if (!cur->left) {
                    cur->left = n;
                    break;
                }
                cur = cur->left;
            } else {
                if (!cur->right) {
                    cur->right = n;
                    break;
                }
                cur = cur->right;
            }
        }
        n->parent = cur;
        return n;
    }
    void inorder(std::vector<Tree*>& out) const
    {
        std::vector<Tree*> stack;
        Tree* cur = root_;
        while (cur || !stack.empty()) {
            while (cur) {
                stack.push_back(cur);
                cur = cur->left;
            }
            cur = stack.back();
            stack.pop_back();
            out.push_back(cur);
            cur = cur->right;
        }
    }
    // Walks the whole in-order list and matches only start events, so intersection nodes naming
    // the segment are never returned.
    Tree* searchSegment(int segment) const
    {
        std::vector<Tree*> all;
        inorder(all);
        for (Tree* n : all)
            if (n->event->kind == 0 && n->event->first == segment) return n;
        return nullptr;
    }
    Tree* searchEvent(const Event* e) const
    {
        std::vector<Tree*> all;
        inorder(all);
        for (Tree* n : all)
            if (n->event == e) return n;
        return nullptr;
    }
    // The neighbour by the in-order list of the whole tree.
    Tree* neighbour(Tree* n, bool right, Tree* skip) const
    {
        std::vector<Tree*> all;
        inorder(all);
        long at = long(std::find(all.begin(), all.end(), n) - all.begin());
        for (long i = right ? at + 1 : at - 1; i >= 0 && i < long(all.size()); i += right ? 1 : -1)
            if (all[size_t(i)] != skip && all[size_t(i)]->event->kind != 2) return all[size_t(i)];
        return nullptr;
    }
    void transplant(Tree* u, Tree* v)
    {
        if (!u->parent)
            root_ = v;
        else if (u->parent->left == u)
            u->parent->left = v;
        else
            u->parent->right = v;
        if (v) v->parent = u->parent;
    }
    // Unbalanced binary-tree delete through transplant. z's links are cleared afterwards so it no
    // longer points into the tree.
    void dltFromScan(Tree* z)
    {
        if (!z->left) {
            transplant(z, z->right);
        } else if (!z->right) {
            transplant(z, z->left);
        } else {
            Tree* y = z->right;
            while (y->left) y = y->left;
            if (y->parent != z) {
                transplant(y, y->right);
                y->right = z->right;
                y->right->parent = y;
            }
            transplant(z, y);
            y->left = z->left;
            y->left->parent = y;
        }
        z->left = z->right = z->parent = nullptr;
    }
    void checkInte(Tree* a, Tree* b, const Event* current)
    {
        int sa = a->event->first, sb = b->event->first;
        // A segment is never tested against itself, and a pair already recorded in either order is
        // not recorded again.
        if (sa == sb) return;
        for (const Record& r : records_)
            if ((int(r.first) == sa && int(r.second) == sb) || (int(r.first) == sb && int(r.second) == sa))
                return;
        const Event *pa = starts_[size_t(sa)], *pe = ends_[size_t(sa)];
        const Event *qa = starts_[size_t(sb)], *qe = ends_[size_t(sb)];
        float x = 0, y = 0;
        // The end points come from the stored start and end events, together with the current
        // event's point; when intePt returns false, nothing is recorded.
        if (!JxScanLine::intePt(pa->x, pa->y, pe->x, pe->y, qa->x, qa->y, qe->x, qe->y,
                                current->x, current->y, x, y))
            return;
        records_.push_back(Record{float(sa), float(sb), 6, x, y});
        // The new event names first whichever segment has the smaller key at the current y.
        bool bFirst = keyOf(b, current->y) < keyOf(a, current->y);
        Event* e = addIntoOrdered(Event{x, y, bFirst ? sb : sa, bFirst ? sa : sb, -1, -1, 2, false});
        recordEvents_.push_back(e);
        // The intersection node also enters the tree at the current y; neighbour searches pass
        // over it.
        addIntoScan(e, current->y);
    }
    void OperateInterPoint()
    {
        std::vector<int> meeting;
        for (const Record& r : records_) {
            // Each record becomes a type 3 point merged through InsertPoint. interPoints keeps the
            // unmerged point together with its two segments.
            JxPoint p{3, r.x, r.y};
            InsertPoint(p);
            for (int s : {int(r.first), int(r.second)})
                if (std::find(meeting.begin(), meeting.end(), s) == meeting.end()) meeting.push_back(s);
            interPoints.push_back(JxInterPoint{p, int(r.first), int(r.second)});
        }
        // Endpoints are added only for segments that meet another, in ascending segment order,
        // after all intersections.
        std::sort(meeting.begin(), meeting.end());
        for (int s : meeting) {
            const JxSLine& l = segs_[size_t(s)];
            InsertPoint(JxPoint{l.startType, l.startX, l.startY});
            InsertPoint(JxPoint{l.endType, l.endX, l.endY});
        }
        std::vector<float> xs, ys;
        for (const JxPoint& p : points) {
            // Coordinates are truncated toward zero; adding 0.0f stores -0.0 as 0.0.
            float x = std::trunc(p.x) + 0.0f, y = std::trunc(p.y) + 0.0f;
            if (std::find(xs.begin(), xs.end(), x) == xs.end()) xs.push_back(x);
            if (std::find(ys.begin(), ys.end(), y) == ys.end()) ys.push_back(y);
        }
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        // Each pairing of a kept x with a kept y that has no point within 4 units becomes a type 4
        // grid point. Points appended here count in the checks that follow.
        for (float x : xs) {
            for (float y : ys) {
                bool near = false;
                for (const JxPoint& q : points) {
                    float dx = x - q.x, dy = y - q.y;
                    if (dx * dx + dy * dy < 16.0f) near = true;
                }
                if (!near) points.push_back(JxPoint{4, x, y});
            }
        }
        // Once the points are built, records_ is cleared; interPoints still holds every pair.
        records_.clear();
    }

    Event* head_;
    Tree* root_ = nullptr;
    std::vector<std::unique_ptr<Event>> events_;
    std::vector<std::unique_ptr<Tree>> nodes_;
    std::vector<JxSLine> segs_;
    std::vector<Event*> starts_, ends_;
    std::vector<Record> records_;
    std::vector<Event*> recordEvents_;
};

} // namespace jxref

#endif
