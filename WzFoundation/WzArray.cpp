/*
 * Keeps the elements in a heap block of `capacity` slots, of which the first `count` are used, and
 * allocates that block only when the first element arrives. Every adding path retains what it
 * stores and makes room through slotsForOneMore or an _expand loop, growing by `step` slots or by
 * doubling. Each single removal goes through _removeSlot, which closes the gap, lets _shrink give
 * back memory and releases the element last. Removals that may drop the last reference to
 * something the caller still reads first take an extra reference (removeObject) or a copy of the
 * argument array (removeObjectsInArray).
 */
#include "WzArray.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "WzNumber.h"
#include "WzString.h"

namespace {

// Used by the constructors when no usable capacity is given, and restored by removeAllObjects.
const int64_t kDefaultCapacity = 8;
// Below this many comparisons the plain search is cheaper than a table.
const int64_t kSmallRemoval = 256;

// Returns a block of `capacity` pointer slots; only the first `count` are ever read, so the rest
// need no initial value.
WzObject** allocateSlots(int64_t capacity) {
    return (WzObject**)wzmallocn(capacity, (int)sizeof(WzObject*));
}

// Room for one more object: the array's first slots, or more.
void slotsForOneMore(WzArray* array) {
    // There are three cases: a full array grows through _expand; a never-allocated one gets its
    // first `capacity` slots; otherwise a free slot already waits at `count`.
    if (array->count >= array->capacity)
        array->_expand();
    else if (!array->objects)
        array->objects = allocateSlots(array->capacity);
}

} // namespace

WzArray::WzArray() : WzArray((int)kDefaultCapacity) {}

// The slots are allocated when the first object comes (`objects` stays null
// until then; loops bounded by `count` never read it): many arrays (a table
// line's merged lines, a border's paths) stay empty all their life.
WzArray::WzArray(int initialCapacity)
    : objects(nullptr), capacity(initialCapacity > 0 ? initialCapacity : kDefaultCapacity),
      count(0), step(0) {}

// Capacity is the larger of the other's capacity and its count, e.g. an other with capacity 4 and
// count 6 gives 6; an empty or null other leaves the slots unallocated, as in any new array.
WzArray::WzArray(const WzArray* other)
    : objects(nullptr), capacity(other && other->capacity > 0 ? other->capacity : kDefaultCapacity),
      count(0), step(0) {
    if (other && other->count > capacity)
        capacity = other->count;
    if (!other || other->count == 0)
        return;
    objects = allocateSlots(capacity);
    // Each copied slot is retained, so both arrays own a reference and either can be released
    // first.
    for (int64_t i = 0; i < other->count; ++i) {
        objects[i] = other->objects[i];
        objects[i]->retain();
    }
    count = other->count;
}

WzArray::~WzArray() {
    // Releases each stored element once, skipping those IsDestroy reports on, then frees the block
    // and zeroes the bookkeeping.
    for (int64_t i = 0; i < count; ++i)
        if (!IsDestroy(objects[i]))
            objects[i]->release();
    wzfree(objects);
    objects = nullptr;
    capacity = 0;
    count = 0;
    step = 0;
}

// addObject ignores null, so the defaulted b and c add nothing; the caller owns the one reference
// from new.
WzArray* WzArray::NewArrayWithObjects(WzObject* a, WzObject* b, WzObject* c) {
    WzArray* array = new WzArray();
    array->addObject(a);
    array->addObject(b);
    array->addObject(c);
    return array;
}

WzArray* WzArray::copy() {
    // Starts from 8 and doubles until the count fits, e.g. count 20 goes 8, 16, 32; elements are
    // shared, and addObject retains each once more.
    int64_t newCapacity = kDefaultCapacity;
    while (newCapacity < count)
        newCapacity *= 2;
    WzArray* array = new WzArray((int)newCapacity);
    for (int64_t i = 0; i < count; ++i)
        array->addObject(objects[i]);
    return array;
}

// Returns the array itself after WzObject's retain, so chained calls keep the WzArray type.
WzArray* WzArray::retain() {
    WzObject::retain();
    return this;
}

const char* WzArray::idClassName() { return typeid(WzArray*).name(); }

const char* WzArray::className() { return "WzArray"; }

const char* WzArray::descriptionN(int) { return idClassName(); }

// ---------------------------------------------------------------------------
// Reading

WzObject* WzArray::objectAtIndex(int index) {
    // A null array, a negative index and one at or past count all give null rather than a fault.
    if (WzIsNullObject(this) || index < 0 || index >= count)
        return nullptr;
    return objects[index];
}

WzObject* WzArray::objectAtIndex(int i, int j) {
    WzObject* element = objectAtIndex(i);
    // Only an element that is a WzArray is descended into; any other kind at i gives null.
    if (!element || !element->isKindOfClass(typeid(WzArray)))
        return nullptr;
    return static_cast<WzArray*>(element)->objectAtIndex(j);
}

WzObject* WzArray::firstObject() { return objectAtIndex(0); }

WzObject* WzArray::lastObject() {
    if (WzIsNullObject(this) || count == 0)
        return nullptr;
    return objects[count - 1];
}

bool WzArray::containObject(WzObject* object) {
    if (WzIsNullObject(this) || !object)
        return false;
    for (int64_t i = 0; i < count; ++i)
        if (objects[i] == object)
            return true;
    return false;
}

int64_t WzArray::indexOfObject(WzObject* object) {
    if (WzIsNullObject(this))
        return 0;
    if (!object)
        return -1;
    // Identity is tried first, so a stored object is found in one scan; only then are strings
    // compared by text and numbers by value, each only against elements of the same kind.
    for (int64_t i = 0; i < count; ++i)
        if (objects[i] == object)
            return i;
    if (object->isKindOfClass(typeid(WzString))) {
        WzString* text = static_cast<WzString*>(object);
        for (int64_t i = 0; i < count; ++i)
            if (objects[i]->isKindOfClass(typeid(WzString)) &&
                static_cast<WzString*>(objects[i])->isEqualToString(text))
                return i;
    } else if (object->isKindOfClass(typeid(WzNumber))) {
        WzNumber* number = static_cast<WzNumber*>(object);
        for (int64_t i = 0; i < count; ++i)
            if (objects[i]->isKindOfClass(typeid(WzNumber)) &&
                static_cast<WzNumber*>(objects[i])->isEqualToNumber(number))
                return i;
    }
    return -1;
}

WzArray* WzArray::subarrayWithRange(_WzRange range) {
    WzArray* result = new WzArray();
    // Autoreleased even when returned empty, so the caller never releases the result.
    result->autorelease();
    if (WzIsNullObject(this) || range.length <= 0)
        return result;
    // A negative location starts at 0. For example, with count 10, location 8 and length 5, 8 > 10
    // - 5, so end is cut to 10 and elements 8 and 9 are copied.
    int64_t first = std::max<int64_t>(range.location, 0);
    // Clamp before adding so a huge length cannot overflow.
    int64_t end = range.location > count - range.length ? count : range.location + range.length;
    for (int64_t i = first; i < end; ++i)
        result->addObject(objects[i]);
    return result;
}

// ---------------------------------------------------------------------------
// Adding

void WzArray::_expand() {
    // Grows by `step` when it is set, else doubles: capacity 8 becomes 16, or 11 with step 3. The
    // floor of 1 keeps a zero capacity from staying zero.
    int64_t grown = step > 0 ? capacity + step : capacity + capacity;
    if (grown < 1)
        grown = 1;
    objects = (WzObject**)wzreallocn(objects, grown, (int)sizeof(WzObject*));
    capacity = grown;
}

void WzArray::_shrink() {
    // Gives back d slots (step, or half the capacity) only when at least d are unused. Capacity 16
    // with count 7 has 9 free, so it drops to 8; with count 9 only 7 are free, and nothing
    // changes.
    int64_t d = step > 0 ? step : capacity / 2;
    if (d <= 0 || capacity - count < d)
        return;
    capacity -= d;
    objects = (WzObject**)wzreallocn(objects, capacity, (int)sizeof(WzObject*));
}

void WzArray::addObject(WzObject* object) {
    if (!object)
        return;
    slotsForOneMore(this);
    objects[count++] = object->retain();
}

namespace {

// Stores a new object whose only reference the array takes over.
void addOwned(WzArray* array, WzObject* object) {
    array->addObject(object);
    object->release();
}

} // namespace

void WzArray::addObject(const char* text) {
    if (!text || !*text)
        return;
    addOwned(this, WzString::InitWithChars(text));
}

void WzArray::addObject(int value) { addOwned(this, new WzNumber(value)); }
void WzArray::addObject(long value) { addOwned(this, new WzNumber(value)); }
void WzArray::addObject(bool value) { addOwned(this, new WzNumber(value)); }
void WzArray::addObject(float value) { addOwned(this, new WzNumber(value)); }
void WzArray::addObject(double value) { addOwned(this, new WzNumber(value)); }

void WzArray::addObjectsFromArray(WzArray* other) {
    if (!other || other->count == 0)
        return;
    // Read the other count once: `other` may be this very array.
    int64_t added = other->count;
    // Grows in whole _expand steps until everything fits: count 5, capacity 8 and 5 added gives
    // one doubling to 16.
    while (capacity < count + added)
        _expand();
    // The growth loop may not have run, so an array with no slots yet still needs its first block
    // here.
    if (!objects)
        objects = allocateSlots(capacity);
    for (int64_t i = 0; i < added; ++i)
        objects[count++] = other->objects[i]->retain();
}

void WzArray::insertObjectAtIndex(long index, WzObject* object) {
    if (!object)
        return;
    // Room is made before the index is looked at, so the memmove below always has one free slot at
    // count.
    slotsForOneMore(this);
    if (index < 0)
        index = 0;
    if (index >= count) {
        objects[count++] = object->retain();
        return;
    }
    // Shifts elements index..count-1 one slot right, e.g. count 4 and index 1 moves three pointers
    // into positions 2 to 4.
    memmove(objects + index + 1, objects + index, (size_t)(count - index) * sizeof(WzObject*));
    objects[index] = object->retain();
    ++count;
}

// ---------------------------------------------------------------------------
// Removing

void WzArray::_removeSlot(int64_t index) {
    WzObject* removed = objects[index];
    memmove(objects + index, objects + index + 1, (size_t)(count - index - 1) * sizeof(WzObject*));
    --count;
    // Runs with count already lowered, so _shrink judges by the new number of used slots.
    _shrink();
    // Released last: its destructor may reach this array again.
    removed->release();
}

int WzArray::removeObject(WzObject* object) {
    if (!object || count == 0)
        return 0;
    // Held for the whole search: the array may hold the last references of
    // `object` (array->removeObject(array->lastObject())), and each later
    // search still reads it.
    object->retain();
    // indexOfObject also matches equal strings and numbers, so successive passes can remove
    // different elements with the same text or value; each search restarts from the front because
    // the slots have moved.
    for (int64_t index = indexOfObject(object); index >= 0 && count > 0;
         index = indexOfObject(object))
        _removeSlot(index);
    object->release();
    return 0;
}

int WzArray::removeObjectAtIndex(long index) {
    if (count == 0 || index < 0 || index >= count)
        return 0;
    _removeSlot(index);
    return 1;
}

bool WzArray::removeLastObject() {
    if (count > 0)
        _removeSlot(count - 1);
    return true;
}

int WzArray::removeObjectsInArray(WzArray* other) {
    if (count == 0 || !other || other->count == 0)
        return 0;
    // Hold the other's elements while removing: `other` may be this array,
    // or hold the last references of what is removed here.
    WzArray* victims = new WzArray(other);
    // Small case: victims times elements is at most 256, e.g. 10 victims in an array of 20 gives
    // 200, so each victim scans the array and removes its first identical slot.
    if (victims->count * count <= kSmallRemoval) {
        for (int64_t i = 0; i < victims->count; ++i) {
            for (int64_t j = 0; j < count; ++j) {
                if (objects[j] == victims->objects[i]) {
                    _removeSlot(j);
                    break;
                }
            }
        }
        victims->release();
        return 1;
    }
    // Each victim takes the first occurrence still left, so an object the
    // victims name k times loses its first k occurrences: one pass, with
    // the capacity shrunk as the removals one at a time would have.
    std::unordered_map<WzObject*, int64_t> toRemove;
    // Counts how often each victim is named; elements match by identity only, as in the small
    // case.
    for (int64_t i = 0; i < victims->count; ++i)
        ++toRemove[victims->objects[i]];
    std::vector<WzObject*> removed;
    int64_t kept = 0;
    // Compacts in place: kept elements slide down to position `kept` in their old order, and each
    // removed pointer is collected for release afterwards.
    for (int64_t j = 0; j < count; ++j) {
        auto found = toRemove.find(objects[j]);
        if (found != toRemove.end() && found->second > 0) {
            --found->second;
            removed.push_back(objects[j]);
        } else {
            objects[kept++] = objects[j];
        }
    }
    // Replays _shrink once per removed element, using the count it would have after that removal.
    // Worked case with step 0: capacity 64, count 40, kept 10; at 32 left, 32 slots are free and
    // capacity falls to 32; at 16 left it falls to 16; from 15 down to 10 fewer than 8 are free,
    // so 16 stays.
    int64_t newCapacity = capacity;
    for (int64_t left = count; left > kept;) {
        --left;
        int64_t d = step > 0 ? step : newCapacity / 2;
        if (d > 0 && newCapacity - left >= d)
            newCapacity -= d;
    }
    count = kept;
    if (newCapacity != capacity) {
        capacity = newCapacity;
        objects = (WzObject**)wzreallocn(objects, capacity, (int)sizeof(WzObject*));
    }
    // The victims still hold every removed object, so none is destroyed
    // before the array is whole again.
    for (WzObject* object : removed)
        object->release();
    victims->release();
    return 1;
}

int WzArray::removeAllObjects() {
    if (count == 0)
        return 0;
    // Storage is detached and the bookkeeping reset before any release, so a destructor that
    // reaches this array finds it empty; the next add allocates fresh slots, and `step` is kept.
    WzObject** old = objects;
    int64_t oldCount = count;
    objects = nullptr;
    capacity = kDefaultCapacity;
    count = 0;
    for (int64_t i = 0; i < oldCount; ++i)
        old[i]->release();
    wzfree(old);
    return 1;
}

void WzArray::_truncateWithoutRelease(int64_t newCount) {
    // A newCount outside 0..count is ignored; slots past it are only forgotten, not released.
    if (newCount < 0 || newCount > count)
        return;
    count = newCount;
}

// ---------------------------------------------------------------------------
// Ordering

void WzArray::sortUsingComparator(int (*comparator)(const void*, const void*)) {
    // With no comparator or fewer than two elements, the order is left as it is.
    if (!comparator || count < 2)
        return;
    // The comparator gets the addresses of the two slot values, and only a negative answer counts
    // as less, so zero and positive both keep the pair's order under the stable sort.
    std::stable_sort(objects, objects + count, [comparator](WzObject* const& a, WzObject* const& b) {
        return comparator(&a, &b) < 0;
    });
}

void WzArray::reverseOrder() {
    if (count < 2)
        return;
    std::reverse(objects, objects + count);
}

WzObject*& WzArray::operator[](int index) {
    if (index < 0 || index >= count) {
        fprintf(stderr, "WzArray: Outof range\n");
        abort();
    }
    return objects[index];
}

// ---------------------------------------------------------------------------
// Comparators

int WzSortComparator_int(const void* a, const void* b) {
    return (int)((unsigned)*(const int*)a - (unsigned)*(const int*)b);
}

int WzSortComparator_double(const void* a, const void* b) {
    return *(const double*)a > *(const double*)b ? 1 : -1;
}

int WzSortComparator_char(const void* a, const void* b) {
    // Bytes are compared as signed char, so the difference stays within -255..255 and cannot
    // overflow int.
    return *(const signed char*)a - *(const signed char*)b;
}

int WzSortComparator_string(const void* a, const void* b) {
    return strcmp((const char*)a, (const char*)b);
}

int WzSortComparator_WzNumber(const void* a, const void* b) {
    return ((WzNumber*)a)->compareWithNumber((WzNumber*)b);
}

int WzSortComparator_WzString(const void* a, const void* b) {
    return ((WzString*)a)->compareString((WzString*)b);
}
