#include "XPDFGfxState.h"

#include <GfxState.h>
#include <Page.h>

namespace {

const double kIdentity[6] = {1, 0, 0, 1, 0, 0};

}  // namespace

XPDFGfxState::XPDFGfxState(const PDFRectangle* pageBox, int rotate)
{
    PDFRectangle empty;
    // 72 dpi makes the core's page size the box size in points (swapped at 90
    // and 270) and its clip box (0, 0, width, height).  Its matrix maps to a
    // flipped, rotated device space, which the scanner does not use.
    state_ = new GfxState(72.0, 72.0, pageBox ? pageBox : &empty, rotate, true);
    state_->setCTM(kIdentity[0], kIdentity[1], kIdentity[2], kIdentity[3], kIdentity[4], kIdentity[5]);
    levels_.emplace_back();
}

XPDFGfxState::XPDFGfxState(GfxState* state, const XPDFStateExtension& level) : state_(state), levels_{level} {}

std::unique_ptr<XPDFGfxState> XPDFGfxState::copy() const
{
    return std::unique_ptr<XPDFGfxState>(new XPDFGfxState(state_->copy(true), extension()));
}

XPDFGfxState::~XPDFGfxState()
{
    while (state_->hasSaves()) state_ = state_->restore();
    delete state_;
}

void XPDFGfxState::save()
{
    state_ = state_->save();
    // Copy first: emplace_back may move the vector and the old reference.
    XPDFStateExtension copy = levels_.back();
    levels_.push_back(std::move(copy));
}

bool XPDFGfxState::restore()
{
    if (!state_->hasSaves() || levels_.size() < 2) return false;
    state_ = state_->restore();
    levels_.pop_back();
    return true;
}

void XPDFGfxState::saveClipPath(XPDFClipType type)
{
    const GfxPath* path = state_->getPath();
    if (!path) return;
    extension().saveClipPath(path, type, state_->getCTM());
}
