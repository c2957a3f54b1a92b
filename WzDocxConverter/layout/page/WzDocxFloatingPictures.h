// The stacking decision of a page's pictures: which image and path drawings
// may stand in front of the text.  Drawings start behind the text (negative
// z-indexes); a picture comes to the front unless something that must stay
// readable or visible over it would then be hidden:
//  - an image whose alpha is 0.6 or less, and an image or path drawn with
//    a blend mode that darkens what lies under it, always stay where they
//    are;
//  - otherwise an image stays behind when a text run drawn at or after it,
//    any text box, a table drawn at or after it, or a path drawn at or after
//    it meets its rectangle;
//  - a path stays behind when a text run, any text box, a table or an image
//    drawn at or after it meets its rectangle.
// "Meets" is WzDocxFloatingIndex::Meet.  The tests run through spatial
// indexes, so each picture is compared only with its neighbours, with the
// same answers as testing every pair.
#ifndef WZ_DOCX_FLOATING_PICTURES_H
#define WZ_DOCX_FLOATING_PICTURES_H

#include <vector>

#include "WzDocxFloatingIndex.h"

// One image or path drawing as the decision sees it.
struct WzDocxFloatingPicture {
    WzRect rect;        // display rectangle
    int scanIndex;      // drawing position
    int zIndex;         // changed when the picture comes to the front
    bool keepsZIndex;   // see above: never brought to the front
};

class WzDocxFloatingPictures {
public:
    // The z-index of a drawing brought in front of the text: below 1 it is
    // raised by 251661312, else it becomes 251661312 − z.
    static int FrontZIndex(int zIndex);

    // Brings to the front every image and path whose rectangle nothing of
    // the kinds above meets; the others keep their z-index.
    static void BringToFront(std::vector<WzDocxFloatingPicture>& images,
                             std::vector<WzDocxFloatingPicture>& paths,
                             const std::vector<WzDocxFloatingBox>& texts,
                             const std::vector<WzDocxFloatingBox>& textBoxes,
                             const std::vector<WzDocxFloatingBox>& tables);
};

#endif
