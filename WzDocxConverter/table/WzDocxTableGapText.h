// The words of a page as the rule merging sees them: two parallel rules a
// few points apart are one rule drawn twice (a double rule) unless words
// stand between them, as in a row of small type that is barely taller than
// its text.
#ifndef WZ_DOCX_TABLE_GAP_TEXT_H
#define WZ_DOCX_TABLE_GAP_TEXT_H

#include <vector>

#include "WzGeometry.h"

class WzDocxTableLine;

class WzDocxTableGapText {
public:
    // The boxes of the page's text runs, in the rules' coordinates; boxes
    // without area or not finite are left out.
    explicit WzDocxTableGapText(const std::vector<WzRect>& textBoxes);

    // Whether a word stands between rules `a` and `b` of one orientation:
    // its middle across lies between the rules' facing edges, it is at most
    // twice as thick across as the gap between them, and along the rules it
    // overlaps the stretch that both of them cover.
    bool separates(const WzDocxTableLine* a, const WzDocxTableLine* b, bool horizontal) const;

    size_t count() const { return byY.size(); }

private:
    struct Box {
        double middle;  // across: y middle in byY, x middle in byX
        double x0, y0, x1, y1;
    };
    std::vector<Box> byY;  // ordered by the middle of y
    std::vector<Box> byX;  // ordered by the middle of x
};

#endif
