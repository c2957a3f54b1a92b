#ifndef XPDF_GFX_STATE_H
#define XPDF_GFX_STATE_H

#include "XPDFStateExtension.h"

#include <memory>
#include <vector>

class GfxState;
class PDFRectangle;

// The interpreter's graphics state: the PDF core's GfxState chain together
// with one XPDFStateExtension per level, kept in step.  q and Q go through
// save() and restore() only (never through GfxState::save/restore directly),
// so the records follow the core's states exactly.
//
// Geometry: the state starts from the identity matrix, so user space and
// device space coincide (points, y up, neither rotated nor moved by the page
// box).  The page width and height are the box's, swapped at rotation 90 and
// 270; the clip box starts as (0, 0, page width, page height).
class XPDFGfxState {
public:
    // The initial state of a page (or of a pattern or form set up on its own).
    XPDFGfxState(const PDFRectangle* pageBox, int rotate);
    // A state of its own holding a copy of the current level: the core's
    // state with a copy of its path (a path shared between two states would
    // be deleted by both) and the side record with deep copies of the saved
    // clip paths.  The copy has no saved levels.
    std::unique_ptr<XPDFGfxState> copy() const;
    // Deletes every level still saved.
    ~XPDFGfxState();

    XPDFGfxState(const XPDFGfxState&) = delete;
    XPDFGfxState& operator=(const XPDFGfxState&) = delete;

    // The core's current state, valid until the next save() or restore().
    GfxState* state() const { return state_; }
    // The side record of the current level.
    XPDFStateExtension& extension() { return levels_.back(); }
    const XPDFStateExtension& extension() const { return levels_.back(); }

    // q: a new level copied from the current one.
    void save();
    // Q: back to the level before the matching q.  As in the core, the path
    // and the current and text-line points carry over; the side record does
    // not.  False, and nothing changes, when no level is saved.
    bool restore();
    bool hasSaves() const { return levels_.size() > 1; }
    // Number of saved levels below the current one.
    int saveDepth() const { return static_cast<int>(levels_.size()) - 1; }

    // n: saves a copy of the current path with `type` and the current matrix
    // (see XPDFStateExtension::saveClipPath for the limit of 32).
    void saveClipPath(XPDFClipType type);
    int savedClipPathCount() const { return extension().savedClipPathCount(); }
    const XPDFClipPath* savedClipPath(int index) const { return extension().savedClipPath(index); }

    // BT and the text-showing operators.
    void countTextObject() { ++extension().textObjectCount; }
    void countTextShow() { ++extension().textShowCount; }

private:
    XPDFGfxState(GfxState* state, const XPDFStateExtension& level);

    GfxState* state_;
    std::vector<XPDFStateExtension> levels_;
};

#endif
