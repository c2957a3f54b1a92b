#include "WzHeap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define WZ_HEAP_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WZ_HEAP_SANITIZED 1
#endif

size_t WzHeap::prepareLargePages(size_t reserve)
{
#if defined(__GLIBC__) && !defined(WZ_HEAP_SANITIZED) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    // The largest block the allocator takes from the heap rather than
    // mapping it on its own; it would raise its threshold to this after the
    // first large block freed in any case.
    constexpr size_t kThreshold = size_t(32) << 20;
    constexpr size_t kBlock = kThreshold - 4096;
    constexpr int kMaxBlocks = 64;
    constexpr uintptr_t kSmallPagesFirst = uintptr_t(8) << 20;
    const int count = (int)std::min<size_t>(reserve / kThreshold, kMaxBlocks);
    if (count < 1) {
        return 0;
    }
    // Freed memory stays in the heap (up to twice the reserve at its top) for
    // the next page, whose objects would otherwise fault it in afresh.
    const size_t keep = std::min<size_t>(2 * (size_t)count * kThreshold, INT_MAX);
    if (!mallopt(M_MMAP_THRESHOLD, (int)kThreshold) || !mallopt(M_TRIM_THRESHOLD, (int)keep)) {
        return 0;
    }
    // The blocks come from the heap's top one after the other (nothing else
    // is allocated meanwhile: no thread runs yet and the list is on the
    // stack), and come back to the top when freed.
    void *blocks[kMaxBlocks];
    int made = 0;
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    for (; made < count; ++made) {
        blocks[made] = malloc(kBlock);
        if (!blocks[made]) {
            break;
        }
        const uintptr_t at = (uintptr_t)blocks[made];
        // Only blocks that follow each other in one stretch of heap count: a
        // block mapped apart (the heap could not grow) ends the stretch.
        if (made == 0) {
            low = at;
        } else if (at < high || at - high > 64) {
            free(blocks[made]);
            break;
        }
        high = at + kBlock;
    }
    // The first megabytes stay in small pages: a document of ordinary pages
    // uses no more heap than that, and large pages would only round its
    // memory up.
    const uintptr_t start = (low + kSmallPagesFirst + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = high & ~(kLargePage - 1);
    const bool advised = made > 0 && end > start && madvise((void *)start, end - start, MADV_HUGEPAGE) == 0;
    for (int i = 0; i < made; ++i) {
        free(blocks[i]);
    }
    if (!advised) {
        return 0;
    }
    // The block headers touched a small page in some of the ranges; a range
    // holding one would stay in small pages. The memory is free, so it is
    // dropped and comes back zeroed (and large) when first used.
    madvise((void *)start, end - start, MADV_DONTNEED);
    return end - start;
#else
    (void)reserve;
    return 0;
#endif
}

void WzHeap::adviseLargePages(void *start, size_t bytes)
{
#if defined(__GLIBC__) && !defined(WZ_HEAP_SANITIZED) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    if (!start || bytes < kLargePage) {
        return;
    }
    const uintptr_t first = ((uintptr_t)start + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = ((uintptr_t)start + bytes) & ~(kLargePage - 1);
    if (end > first) {
        madvise((void *)first, end - first, MADV_HUGEPAGE);
    }
#else
    (void)start;
    (void)bytes;
#endif
}
