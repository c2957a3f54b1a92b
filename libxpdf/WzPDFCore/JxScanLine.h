// Segment-intersection sweep over plain line records, and the grid points of
// a ruled table made from what it finds.
//
// Every segment is lengthened by a tolerance before the sweep so that rules
// that stop just short of each other still meet.  The sweep runs in
// descending y over an unbalanced binary tree of the segments ordered by
// their x at the current y; the intersections are recorded in the order they
// are found, and that order decides the order of the grid points and which of
// two nearby points keeps its place.  The points are the intersections, the
// unlengthened ends of every segment that met another, and the points that
// complete the grid (one near every combination of a point column and a
// point row).
//
// The event queue, the pair test, the per-segment record lists and the point
// merging are indexed, so a page of graph paper (tens of thousands of
// crossings) is swept in well under a second; the tree itself is kept as it
// is because its shape decides which neighbours are tested.
#ifndef JX_SCAN_LINE_H
#define JX_SCAN_LINE_H

#include <cstdint>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// One input segment.  x = slope * y + intercept along a segment whose end y
// differ; a horizontal segment carries slope -1, intercept -y and the
// explicit flag (the slope/intercept pair alone cannot tell a horizontal
// segment from a slanted one, nor one above the page from one below it).
struct JxLine {
    unsigned char startType = 0;
    float x1 = 0, y1 = 0;
    unsigned char endType = 0;
    float x2 = 0, y2 = 0;
    float intercept = 0, slope = 0;
    bool horizontal = false;

    // A segment with its slope, intercept and horizontal flag worked out.
    static JxLine Make(unsigned char startType, float x1, float y1,
                       unsigned char endType, float x2, float y2);
};

// A segment as the sweep holds it: lengthened, with its own end points kept.
struct JxSLine {
    JxLine line;
    unsigned char startType = 0;
    float startX = 0, startY = 0;
    unsigned char endType = 0;
    float endX = 0, endY = 0;

    // `line` lengthened by `tolerance`, with its own ends kept.
    static JxSLine Make(const JxLine& line, int tolerance);
    // Every coordinate, slope and intercept is a finite number.
    bool isUsable() const;
};

// Type bits of a result point.
enum : unsigned char {
    JxPointEnd = 1,          // an end of a segment
    JxPointIntersection = 2, // where two segments meet
    JxPointGrid = 4,         // added to complete the grid
};

struct JxPoint {
    unsigned char type = 0;
    float x = 0, y = 0;
};

// An intersection found by the sweep: where, and the two segments.
struct JxInterPoint {
    JxPoint point;
    int first = 0, second = 0;
};

class JxScanLine {
public:
    // Lengthens every segment by `tolerance` and queues its start and end
    // events.  A segment with a coordinate that is not a finite number takes
    // no part in the sweep (it keeps its index).
    JxScanLine(const std::vector<JxLine>& lines, int tolerance);
    JxScanLine(const JxScanLine&) = delete;
    JxScanLine& operator=(const JxScanLine&) = delete;

    // Runs the sweep, then makes the result points.
    void FindIntersection();
    // The result points, in insertion order.
    const std::vector<JxPoint>& GetAllPoint() const { return points_; }
    // The intersections in the order they were found.
    const std::vector<JxInterPoint>& GetInterPoints() const { return interPoints_; }
    const std::vector<JxSLine>& GetLines() const { return lines_; }

    // Merges `p` into the first result point closer than the merge distance
    // (isPointMaxEqual), or appends it.
    void InsertPoint(JxPoint p);

    static bool isPointTypeIntersect(const JxPoint& p) { return (p.type & JxPointIntersection) != 0; }
    // `p` lies close enough to `q` to merge into it: closer than 15 when
    // exactly one of the two is an intersection and neither completes the
    // grid, else closer than 4.
    static bool isPointMaxEqual(const JxPoint& p, const JxPoint& q);
    // The orientation test of the segments p1-p2 and q1-q2 (touching counts)
    // and where they meet; `eventX`, `eventY` stand in where the meeting
    // point is not defined by the segments alone.  False also when the point
    // is not a finite number.
    static bool intePt(float p1x, float p1y, float p2x, float p2y,
                       float q1x, float q1y, float q2x, float q2y,
                       float eventX, float eventY, float& x, float& y);
    // The lengthened form of `line`.
    static JxLine Lengthened(const JxLine& line, int tolerance);

private:
    enum Kind : unsigned char { Start = 0, End = 1, Intersection = 2 };
    struct Event {
        float x, y;
        int first, second;
        float slope, intercept;
        Kind kind;
        bool horizontal;
        int node; // an intersection's node, -1 once it left the tree
    };
    struct EventKey {
        float y, x;
        unsigned char rank; // start, intersection, end
        int id;             // insertion order
        bool operator<(const EventKey& o) const;
    };
    struct Node {
        int left = -1, right = -1, parent = -1;
        int event = -1;
        bool inTree = false;
    };
    struct Record {
        int first, second;
        int state; // 6 found, 7 one segment ended, 9 both ended
        float x, y;
        int event;
    };

    void addIntoOrdered(const Event& e);
    int addIntoScan(int event, float y);
    void dltFromScan(int node);
    void transplant(int u, int v);
    float keyOf(int node, float y) const;
    int neighbour(int node, bool right, int skip) const;
    void checkInte(int a, int b, const Event& current);
    void OperateInterPoint();
    void completeGrid();

    int tolerance_;
    std::vector<JxSLine> lines_;
    std::vector<Event> events_;
    std::set<EventKey> ordered_;
    std::vector<Node> nodes_;
    int root_ = -1;
    std::vector<int> segmentNode_;
    std::vector<int> startEvent_, endEvent_; // per segment, -1 outside the sweep
    bool swept_ = false;
    std::vector<Record> records_;
    std::unordered_set<uint64_t> pairs_;
    std::vector<std::vector<int>> segmentRecords_;
    std::vector<JxInterPoint> interPoints_;
    std::vector<JxPoint> points_;
    std::unordered_map<uint64_t, std::vector<int>> pointGrid_;
};

#endif
