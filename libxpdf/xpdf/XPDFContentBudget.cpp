/*
 * Tracks the bytes a document may still run: each page adds its share, and the cut is reported
 * once.
 */
#include "XPDFContentBudget.h"

size_t XPDFContentBudget::beginPage()
{
    // Saturates at the largest size_t instead of wrapping around when adding the share would
    // overflow.
    left_ = share_ > static_cast<size_t>(-1) - left_ ? static_cast<size_t>(-1) : left_ + share_;
    return left_;
}

bool XPDFContentBudget::tellsCut()
{
    const bool first = !told_;
    told_ = true;
    return first;
}
