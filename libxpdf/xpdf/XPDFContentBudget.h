#ifndef XPDF_CONTENT_BUDGET_H
#define XPDF_CONTENT_BUDGET_H

// The content a whole document may run: one per conversion, shared by the
// interpreters of its pages.
//
// A page's limits bound what one page runs, but nothing bounded the pages
// together: twenty pages each drawing a 1 MB form 260 times, or each drawing
// forms of their own of 16 MB, ran gigabytes in minutes from a file of a few
// kilobytes. Every decoded byte a page interprets (its content, forms, glyph
// procedures, annotations' appearances, however often each runs) is charged
// here. The document may run kDocumentBytes, and kPageShareBytes more for
// each page it reaches, what a page leaves of its share staying for the
// pages after: the largest real documents met (3,700 pages of 13 MB, one
// page of 1.6 MB) run far less. Once the budget is spent, every later page
// still runs its share, so that its own text is kept, and the content past
// it is left out; the cut is told once for the document.

#include <cstddef>

class XPDFContentBudget {
public:
    static constexpr size_t kDocumentBytes = size_t(32) << 20;
    static constexpr size_t kPageShareBytes = size_t(256) << 10;

    // Other bounds than the default are for tests.
    explicit XPDFContentBudget(size_t documentBytes = kDocumentBytes, size_t pageShareBytes = kPageShareBytes)
        : left_(documentBytes), limit_(documentBytes), share_(pageShareBytes) { }

    // Adds a page's share; what the page may run at most.
    size_t beginPage();
    // Charges what a page ran.
    void spend(size_t bytes) { left_ -= bytes < left_ ? bytes : left_; }
    // Whether the budget's cut is still to be told: true once.
    bool tellsCut();

    size_t limit() const { return limit_; }
    size_t pageShare() const { return share_; }

private:
    size_t left_;
    size_t limit_;
    size_t share_;
    bool told_ = false;
};

#endif
