/*
 * Allocation wrappers that turn each failure into a message on standard error and exit status 1.
 * The counted forms multiply through checkedProduct and resize through reallocOrFail. A size of
 * zero frees the block or gives null instead of asking the C library.
 */
#include "WzMem.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void wzMemFail(const char* message) {
    fputs(message, stderr);
    exit(1);
}

const char kOutOfMemory[] = "Out of memory\n";
const char kInvalidSize[] = "Invalid memory allocation size\n";
const char kBogusSize[] = "Bogus memory allocation size\n";

// The product of an element count and an element size, after the checks that
// keep it inside a signed 32-bit block size.
int64_t checkedProduct(int64_t count, int size) {
    // Rejects a negative count, a size of 0 or less, and any count at or above INT_MAX / size, so
    // the product stays below INT_MAX; with size 8 the highest count let through is 268435454.
    if (count < 0 || size <= 0 || count >= INT_MAX / size)
        wzMemFail(kBogusSize);
    int64_t product = count * size;
    if (product < 0)
        wzMemFail(kInvalidSize);
    return product;
}

void* reallocOrFail(void* block, int64_t size) {
    // A null block goes to malloc, so growing from nothing and resizing share this path.
    void* result = block ? realloc(block, (size_t)size) : malloc((size_t)size);
    if (!result)
        wzMemFail(kOutOfMemory);
    return result;
}

} // namespace

void* wzmalloc(int64_t size) {
    if (size < 0)
        wzMemFail(kInvalidSize);
    if (size == 0)
        return nullptr;
    void* block = malloc((size_t)size);
    if (!block)
        wzMemFail(kOutOfMemory);
    return block;
}

void* wzrealloc(void* block, int64_t size) {
    if (size < 0)
        wzMemFail(kInvalidSize);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    return reallocOrFail(block, size);
}

void* wzmallocn(int64_t count, int size) {
    // A count of 0 gives null before the size is checked, so a bad size with count 0 is not
    // reported.
    if (count == 0)
        return nullptr;
    int64_t product = checkedProduct(count, size);
    if (product == 0)
        return nullptr;
    return reallocOrFail(nullptr, product);
}

void* wzreallocn(void* block, int64_t count, int size) {
    if (count == 0) {
        free(block);
        return nullptr;
    }
    int64_t product = checkedProduct(count, size);
    if (product == 0) {
        free(block);
        return nullptr;
    }
    return reallocOrFail(block, product);
}

void wzfree(void* block) {
    if (block)
        free(block);
}

char* copyWzString(const char* text) {
    int32_t size = (int32_t)(strlen(text) + 1);
    // A length whose size wraps negative in 32 bits stops the process here.
    if (size < 0)
        wzMemFail(kInvalidSize);
    char* copy = (char*)malloc((size_t)size);
    if (!copy)
        wzMemFail(kOutOfMemory);
    memcpy(copy, text, (size_t)size);
    return copy;
}
