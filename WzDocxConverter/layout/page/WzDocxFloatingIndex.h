// A spatial index over drawing-ordered rectangles that answers one question
// fast: does any rectangle drawn at or after a given position meet a query
// rectangle?  "Meets" is the page's overlap test (WzDocxFloatingIndex::Meet:
// intersecting, or one containing the other).
//
// The answer is exactly that of testing every rectangle in turn: the model's
// rectangle grid (WzDocxRectGrid) only narrows the candidates, and each
// candidate gets the exact test.
#ifndef WZ_DOCX_FLOATING_INDEX_H
#define WZ_DOCX_FLOATING_INDEX_H

#include <climits>
#include <vector>

#include "WzDocxRectGrid.h"
#include "WzGeometry.h"

// A rectangle of the page and the drawing position of what it belongs to.
struct WzDocxFloatingBox {
    WzRect rect;
    int scanIndex;
};

class WzDocxFloatingIndex {
public:
    explicit WzDocxFloatingIndex(const std::vector<WzDocxFloatingBox>& boxes);

    // True when a box whose scanIndex is at least `minScanIndex` meets
    // `rect` (INT_MIN: any box).
    bool hasBoxMeeting(WzRect rect, int minScanIndex = INT_MIN);

    // The page's overlap test: WzRectIntersectsRect(a, b),
    // WzRectContainsRect(a, b) or WzRectContainsRect(b, a).
    static bool Meet(WzRect a, WzRect b);

private:
    static std::vector<WzRect> _RectsOf(const std::vector<WzDocxFloatingBox>& boxes);

    std::vector<WzDocxFloatingBox> boxes_;
    WzDocxRectGrid grid_;
};

#endif
