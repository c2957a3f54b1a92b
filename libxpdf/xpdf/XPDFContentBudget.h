#ifndef XPDF_CONTENT_BUDGET_H
#define XPDF_CONTENT_BUDGET_H

// The content a whole document may run again: one per conversion, shared
// by the interpreters of its pages.
//
// A page's limits bound what one page runs, but a form drawn on every page
// runs again on every page: twenty pages each drawing a 1 KB form that
// decodes to 16 MB seventeen times cost minutes. A large stream (a form or
// glyph procedure that decodes to more than kLargeStreamBytes, far above
// any real document's largest) is charged to the document's budget each time
// it runs again after its first run in the document, and is not run once
// the budget cannot pay for it: the page's content goes on after it, and the
// cut is told as a page's is. Smaller streams run again freely: a logo or a
// glyph drawn on every page of a long document costs what its pages do.

#include <cstddef>
#include <map>

#include "Object.h" // poppler: Ref

class XPDFContentBudget {
public:
    static constexpr size_t kLargeStreamBytes = size_t(1) << 20;
    static constexpr size_t kMaxRepeatedBytes = size_t(32) << 20;

    // Other bounds than the default are for tests.
    explicit XPDFContentBudget(size_t repeatedBytes = kMaxRepeatedBytes, size_t largeBytes = kLargeStreamBytes)
        : left_(repeatedBytes), limit_(repeatedBytes), large_bytes_(largeBytes) { }

    // Whether the stream `source` may run (again); a large stream run before
    // is charged its size when it may.
    bool mayRun(Ref source);
    // Records the decoded size of a stream that ran; a large one is charged
    // when it runs again.
    void ran(Ref source, size_t bytes);
    size_t limit() const { return limit_; }

private:
    std::map<Ref, size_t> large_;
    size_t left_;
    size_t limit_;
    size_t large_bytes_;
};

#endif
