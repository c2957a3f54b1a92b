/*
 * Builds the blank rectangle beside one or two runs of a text line, keeping a retained reference
 * to each run given and releasing both when destroyed.
 */
#include "WzDocxRunTextLineSpace.h"

#include <typeinfo>

#include "WzDocxRunText.h"

WzDocxRunTextLineSpace::WzDocxRunTextLineSpace()
    : spaceRect(WzRectZero), leftRunText(nullptr), rightRunText(nullptr) {}

WzDocxRunTextLineSpace::~WzDocxRunTextLineSpace() {
    // Drops the references taken by the factory; a default-constructed space holds none.
    if (leftRunText != nullptr) leftRunText->release();
    if (rightRunText != nullptr) rightRunText->release();
}

WzDocxRunTextLineSpace* WzDocxRunTextLineSpace::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxRunTextLineSpace::idClassName() { return typeid(WzDocxRunTextLineSpace*).name(); }

const char* WzDocxRunTextLineSpace::className() { return "WzDocxRunTextLineSpace"; }

WzDocxRunTextLineSpace* WzDocxRunTextLineSpace::NewRunTextLineSpaceWithLeftRunText(WzDocxRunText* left,
                                                                                   WzDocxRunText* right) {
    // With no run on either side there is no space to describe, so no object is made.
    if (left == nullptr && right == nullptr) return nullptr;
    WzDocxRunTextLineSpace* space = new WzDocxRunTextLineSpace();
    if (left != nullptr) space->leftRunText = left->retain();
    if (right != nullptr) space->rightRunText = right->retain();
    if (left != nullptr && right != nullptr) {
        // Top and height come from the left run; for example, left xRight 100 and right xLeft 112
        // give x 100, width 12, while right xLeft 98 gives x 97.9, width 0.2.
        float gap = right->ctmInfo.xLeft - left->ctmInfo.xRight;
        float top = left->ctmInfo.outlineY[0];
        float height = left->ctmInfo.frame.size.height;
        if (gap > 0)
            space->spaceRect = {{left->ctmInfo.xRight, top}, {gap, height}};
        else  // touching or overlapping runs: a sliver at the right run's start
            space->spaceRect = {{right->ctmInfo.xLeft - 0.1f, top}, {0.2f, height}};
    } else if (left != nullptr) {
        space->spaceRect = {{left->ctmInfo.xRight, left->ctmInfo.outlineY[0]},
                            {kOpenEndWidth, left->ctmInfo.frame.size.height}};
    } else {
        // Before the first run, the space spans from x 0 up to the run's left edge.
        space->spaceRect = {{0, right->ctmInfo.outlineY[0]}, {right->ctmInfo.xLeft, right->ctmInfo.frame.size.height}};
    }
    return space;
}
