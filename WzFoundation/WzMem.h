// Checked allocation: every function here stops the process with a fixed
// message on standard error (exit status 1) when memory cannot be had or a
// size is impossible, so callers never see a failed allocation.
#ifndef WZ_MEM_H
#define WZ_MEM_H

#include <cstdint>

// A new block of `size` bytes; null for size 0.
void* wzmalloc(int64_t size);
// Resizes `block` (a null block is allocated fresh); size 0 frees it and gives null.
void* wzrealloc(void* block, int64_t size);
// A block of count * size bytes; null when count or the product is 0.
void* wzmallocn(int64_t count, int size);
// Resizes `block` to count * size bytes; count 0 frees it and gives null.
void* wzreallocn(void* block, int64_t count, int size);
// Frees a non-null block.
void wzfree(void* block);
// A new block holding a copy of `text` and its zero byte (free with wzfree).
char* copyWzString(const char* text);

#endif
