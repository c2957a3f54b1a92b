#include "XPDFContentBudget.h"

bool XPDFContentBudget::mayRun(Ref source)
{
    const auto found = large_.find(source);
    if (found == large_.end()) return true;
    if (found->second > left_) {
        left_ = 0;
        return false;
    }
    left_ -= found->second;
    return true;
}

void XPDFContentBudget::ran(Ref source, size_t bytes)
{
    if (bytes > large_bytes_ && source != Ref::INVALID()) large_.emplace(source, bytes);
}
