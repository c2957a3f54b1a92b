#include "WzGarbager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "WzArray.h"

WzGarbager* WzGarbager::_gb_garbager = nullptr;

namespace {

struct PoolSlot {
    WzObject* object = nullptr;
    int64_t entries = 0;
};

// The slot of `object` (claimed when it has none yet) in a table of a power
// of two slots, more than there are objects, probed one after another.
PoolSlot& slotFor(std::vector<PoolSlot>& slots, WzObject* object) {
    const size_t mask = slots.size() - 1;
    // Objects are at least 16-byte aligned: the low bits carry nothing.
    size_t at = (size_t)(((uintptr_t)object >> 4) * 0x9E3779B97F4A7C15ULL) & mask;
    while (slots[at].object != nullptr && slots[at].object != object)
        at = (at + 1) & mask;
    slots[at].object = object;
    return slots[at];
}

}  // namespace

WzGarbager* WzGarbager::SharedGarbager() {
    if (!_gb_garbager)
        _gb_garbager = new WzGarbager();
    return _gb_garbager;
}

WzGarbager::WzGarbager() : _array(new WzArray()) {}

WzGarbager::~WzGarbager() {
    if (_array) {
        _array->removeAllObjects();
        _array->release();
        _array = nullptr;
    }
}

void WzGarbager::addObject(WzObject* object) {
    if (_array)
        _array->addObject(object);
}

void WzGarbager::releaseEntries(WzObject* object, int64_t entries, bool releaseHandedOver) {
    // One reference per entry is the pool's own.  A handed-over reference is
    // given up only while it is still counted beyond those, so a holder that
    // released in spite of autorelease() never causes a release of a
    // destroyed object, however often the object was autoreleased.
    int64_t total = entries;
    if (releaseHandedOver)
        total += std::min<int64_t>(entries, std::max<int64_t>(0, object->retainCount() - entries));
    total = std::min<int64_t>(total, object->retainCount());
    for (int64_t i = 0; i < total; ++i)
        object->release();
}

int WzGarbager::removeObject(WzObject* object, bool releaseHandedOver) {
    if (!_array || _array->count == 0 || !object)
        return 0;
    // Pull the matching slots out first, then give up their references: a
    // destructor run by the release may itself use the pool.
    int64_t found = 0;
    int64_t kept = 0;
    for (int64_t i = 0; i < _array->count; ++i) {
        WzObject* entry = (*_array)[(int)i];
        if (entry == object)
            ++found;
        else
            (*_array)[(int)kept++] = entry;
    }
    if (found == 0)
        return 0;
    _array->_truncateWithoutRelease(kept);
    releaseEntries(object, found, releaseHandedOver);
    return 0;
}

int64_t WzGarbager::indexOfObject(WzObject* object) {
    if (!_array || _array->count == 0)
        return -1;
    return _array->indexOfObject(object);
}

bool WzGarbager::removeAllObjects() {
    if (!_array || _array->count == 0)
        return false;
    // Swap in a fresh array so that objects autoreleased by the destructors
    // that run below land in the next cleaning, not in this one.
    WzArray* entries = _array;
    _array = new WzArray();
    // All entries of one object are given up together, at its first entry:
    // the count then tells how many handed-over references are left.  The
    // entries are counted in an open-addressing table of one slot array (a
    // page pools tens of thousands of objects, each a node of a node map).
    const size_t pooled = (size_t)entries->count;
    size_t capacity = 16;
    while (capacity < 2 * pooled)
        capacity *= 2;
    std::vector<PoolSlot> slots(capacity);
    for (size_t i = 0; i < pooled; ++i)
        ++slotFor(slots, entries->objects[i]).entries;
    for (size_t i = 0; i < pooled; ++i) {
        // Only the pointer value is read here: a later entry of an object
        // already given up may name a destroyed object.
        PoolSlot& slot = slotFor(slots, entries->objects[i]);
        const int64_t found = slot.entries;
        slot.entries = 0;
        if (found > 0)
            releaseEntries(slot.object, found, true);
    }
    entries->_truncateWithoutRelease(0);
    entries->release();
    return true;
}

bool WzGarbager::clean() { return removeAllObjects(); }

int64_t WzGarbager::count() { return _array ? _array->count : 0; }
