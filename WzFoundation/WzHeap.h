// The process heap's set-up for conversions that build many small objects.
#ifndef WZ_HEAP_H
#define WZ_HEAP_H

#include <cstddef>

class WzHeap {
public:
    // Lets the heap past its first 8 MB, up to `reserve` bytes on, be backed
    // by large pages where the kernel offers them on request, and keeps
    // freed memory for reuse instead of handing it back. A page of tens of
    // thousands of objects touches its memory 2 MB at a time instead of
    // 4 KB (a fault each). Returns the bytes so prepared (0 where the
    // allocator or the kernel does not take part, as under the sanitizers).
    // Call once, before other threads start.
    static size_t prepareLargePages(size_t reserve);

    // Asks for large pages over each 2 MB stretch wholly within the `bytes`
    // from `start`, where the kernel offers them on request: a buffer about
    // to be written all over then faults 2 MB at a time instead of 4 KB, in
    // the heap's small-paged first megabytes too. Memory outside the buffer
    // is never taken. Advice only (nothing where not offered, nor under the
    // sanitizers).
    static void adviseLargePages(void *start, size_t bytes);
};

#endif
