#include "XPDFStateExtension.h"

#include <algorithm>
#include <atomic>

namespace {
// Shared by every state of every page, so that no two sets of clip paths
// ever get the same key, whichever document or thread made them.
std::atomic<unsigned long long> lastClipsKey{0};
}

const XPDFClipPath* XPDFStateExtension::savedClipPath(int index) const
{
    if (index < 0 || index >= savedClipPathCount()) return nullptr;
    return &clips_[static_cast<size_t>(index)];
}

bool XPDFStateExtension::saveClipPath(const GfxPath* path, XPDFClipType type, const double ctm[6])
{
    if (savedClipPathCount() >= kMaxSavedClipPaths) {
        // Full: an entry that does not clip is the one whose loss changes
        // nothing of the visible region.
        if (type == XPDFClipNone) return false;
        auto idle = std::find_if(clips_.begin(), clips_.end(),
                                 [](const XPDFClipPath& clip) { return clip.clipType() == XPDFClipNone; });
        if (idle == clips_.end()) return false;
        clips_.erase(idle);
    }
    clips_.emplace_back(path, type, ctm);
    clipsKey_ = ++lastClipsKey;
    return true;
}
