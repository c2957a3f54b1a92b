// What a drawing run needs of the paragraph it is anchored to: where the
// paragraph's content starts and the spacing before it, from which the
// drawing's vertical offset is measured.  The paragraph of page layout
// implements it, so the drawing runs never depend on layout.
#ifndef WZ_DOCX_PICT_ANCHOR_H
#define WZ_DOCX_PICT_ANCHOR_H

#include "WzGeometry.h"

class WzDocxPictAnchor {
public:
    virtual ~WzDocxPictAnchor() = default;

    // The paragraph's content frame in points (its y is the paragraph's top).
    virtual WzRect anchorContentFrame() = 0;
    // The spacing before the paragraph in points.
    virtual float anchorSpacingBefore() = 0;
    // How much higher than its content the paragraph's first line starts, in
    // points (less than 0: lower): a line of exact height has its base line
    // at a fixed share of the height, so a line taller than its text leaves
    // room above it, and a shorter one starts within it.
    virtual float anchorLeading() { return 0; }
};

#endif
