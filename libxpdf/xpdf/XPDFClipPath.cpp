/*
 * Keeps an owned deep copy of a path together with its clip type and matrix. Copy construction and
 * copy assignment go through copyOf, while moves only hand over the unique_ptr.
 */
#include "XPDFClipPath.h"

#include <GfxState.h>

#include <algorithm>

namespace {

std::unique_ptr<GfxPath> copyOf(const GfxPath* path)
{
    // A null path becomes an empty GfxPath instead of a null pointer.
    return std::unique_ptr<GfxPath>(path ? path->copy() : new GfxPath());
}

}  // namespace

XPDFClipPath::XPDFClipPath(const GfxPath* path, XPDFClipType type, const double ctm[6])
    : path_(copyOf(path)), type_(type), ctm_{1, 0, 0, 1, 0, 0}
{
    // Without a matrix, the identity set in the initializer stays.
    if (ctm) std::copy(ctm, ctm + 6, ctm_);
}

XPDFClipPath::XPDFClipPath(const XPDFClipPath& other) : path_(copyOf(other.path())), type_(other.type_)
{
    std::copy(other.ctm_, other.ctm_ + 6, ctm_);
}

XPDFClipPath& XPDFClipPath::operator=(const XPDFClipPath& other)
{
    // Self-assignment is skipped, so the path is not copied onto itself.
    if (this != &other) {
        path_ = copyOf(other.path());
        type_ = other.type_;
        std::copy(other.ctm_, other.ctm_ + 6, ctm_);
    }
    return *this;
}

XPDFClipPath::XPDFClipPath(XPDFClipPath&&) noexcept = default;
XPDFClipPath& XPDFClipPath::operator=(XPDFClipPath&&) noexcept = default;
XPDFClipPath::~XPDFClipPath() = default;
