#ifndef XPDF_CLIP_PATH_H
#define XPDF_CLIP_PATH_H

#include <memory>

class GfxPath;

// How a saved path clips: the values match the operators W (non-zero
// winding) and W* (even-odd); 0 for a path ended without either.
enum XPDFClipType : int {
    XPDFClipNone = 0,
    XPDFClipNonZero = 1,
    XPDFClipEvenOdd = 2,
};

// A path saved at a path end without painting (n): a deep copy of the path
// in user space, its clip type and the transformation matrix in force when
// it was saved (a, b, c, d, e, f).  Copies are deep as well, so a copy stays
// valid when the state it came from is gone.
class XPDFClipPath {
public:
    XPDFClipPath(const GfxPath* path, XPDFClipType type, const double ctm[6]);
    XPDFClipPath(const XPDFClipPath& other);
    XPDFClipPath& operator=(const XPDFClipPath& other);
    XPDFClipPath(XPDFClipPath&&) noexcept;
    XPDFClipPath& operator=(XPDFClipPath&&) noexcept;
    ~XPDFClipPath();

    // Never null: a path without subpaths when none was given.
    const GfxPath* path() const { return path_.get(); }
    XPDFClipType clipType() const { return type_; }
    // The six matrix values (a, b, c, d, e, f).
    const double* clipCTM() const { return ctm_; }

private:
    std::unique_ptr<GfxPath> path_;
    XPDFClipType type_;
    double ctm_[6];
};

#endif
