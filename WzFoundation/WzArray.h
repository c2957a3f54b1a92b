// Ordered, growable list of WzObject pointers holding one reference to every
// element it stores (an object stored twice is retained twice).  Null is
// never stored.  Reads tolerate out-of-range indexes, and answer null for a
// null array too; but a member call through a null pointer is still undefined
// behaviour, which the sanitizer build of the tests stops at once, so callers
// test an array pointer that may be null before reading through it.
#ifndef WZ_ARRAY_H
#define WZ_ARRAY_H

#include <cstdint>

#include "WzObject.h"
#include "WzRange.h"

class WzArray : public WzObject {
public:
    WzArray();
    // An empty array with `capacity` slots (8 when capacity <= 0).
    explicit WzArray(int capacity);
    // A shallow copy of `other` (each element retained once more).
    explicit WzArray(const WzArray* other);
    // Arrays are shared by reference, never copied by value (a copy of the
    // storage pointer would release every element twice).
    WzArray(const WzArray&) = delete;
    WzArray& operator=(const WzArray&) = delete;
    ~WzArray() override;

    // A new array with the non-null objects among a, b, c (owned by the caller).
    static WzArray* NewArrayWithObjects(WzObject* a, WzObject* b = nullptr, WzObject* c = nullptr);

    WzArray* copy() override;
    WzArray* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // Reading: null, false or -1 for a null array or an index outside it.
    WzObject* objectAtIndex(int index);
    // Element j of the WzArray stored at i; null when either index is
    // outside or the element at i is no WzArray.
    WzObject* objectAtIndex(int i, int j);
    WzObject* firstObject();
    WzObject* lastObject();
    // Identity only.
    bool containObject(WzObject* object);
    // The very object first; else, for a WzString, the first string of equal
    // text; for a WzNumber, the first number of equal value.  -1 when
    // absent or `object` is null; 0 on a null array.
    int64_t indexOfObject(WzObject* object);
    // New autoreleased array of the elements at location .. location+length-1
    // (positions outside the array are skipped).
    WzArray* subarrayWithRange(_WzRange range);

    // Adding: each retains what it stores; null is ignored.
    void addObject(WzObject* object);
    // Stores a new WzString with a verbatim copy of `text` (never a format);
    // an empty or null text adds nothing.
    void addObject(const char* text);
    void addObject(int value);
    void addObject(long value);
    void addObject(bool value);
    void addObject(float value);
    void addObject(double value);
    void addObjectsFromArray(WzArray* other);
    // A negative index counts as 0; an index at or past count appends.
    void insertObjectAtIndex(long index, WzObject* object);

    // Removing: each removed element is released once.
    // Removes every element indexOfObject() finds for `object`; returns 0.
    // `object` may be held only by this array.
    int removeObject(WzObject* object);
    // 1 when removed, else 0.
    int removeObjectAtIndex(long index);
    bool removeLastObject();
    // For each element of `other`, removes the first identical element here.
    int removeObjectsInArray(WzArray* other);
    // 0 when already empty, else 1; capacity back to 8.
    int removeAllObjects();

    // Sorts in place (stable); `comparator` receives pointers to element
    // slots (WzObject**), in the C library's qsort form.
    void sortUsingComparator(int (*comparator)(const void*, const void*));
    void reverseOrder();

    // The slot at `index`, for 0 <= index < count.  Any other index is a
    // programming error: a message goes to standard error and the process
    // aborts.
    WzObject*& operator[](int index);

    void _expand();
    void _shrink();

    // Element storage and bookkeeping; callers read `count` to bound loops.
    WzObject** objects;
    int64_t capacity;
    int64_t count;
    int64_t step;

private:
    friend class WzGarbager;
    // Drops the slots from `newCount` on without releasing them (their
    // references now belong to the caller).
    void _truncateWithoutRelease(int64_t newCount);
    void _removeSlot(int64_t index);
};

// Comparators of the qsort form.
int WzSortComparator_int(const void* a, const void* b);
int WzSortComparator_double(const void* a, const void* b);
int WzSortComparator_char(const void* a, const void* b);
int WzSortComparator_string(const void* a, const void* b);
// These two take the objects themselves (not slots).
int WzSortComparator_WzNumber(const void* a, const void* b);
int WzSortComparator_WzString(const void* a, const void* b);

#endif
