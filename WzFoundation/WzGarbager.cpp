#include "WzGarbager.h"

#include "WzArray.h"

WzGarbager* WzGarbager::_gb_garbager = nullptr;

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

void WzGarbager::releaseEntry(WzObject* object, bool releaseHandedOver) {
    // The handed-over reference is given up only while something besides the
    // pool still holds the object, so a holder that released in spite of
    // autorelease() never causes a release of a destroyed object.
    if (releaseHandedOver && object->retainCount() > 1)
        object->release();
    object->release(); // the pool's own reference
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
    for (int64_t i = 0; i < found; ++i)
        releaseEntry(object, releaseHandedOver);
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
    for (int64_t i = 0; i < entries->count; ++i) {
        WzObject* object = (*entries)[(int)i];
        (*entries)[(int)i] = nullptr;
        releaseEntry(object, true);
    }
    entries->_truncateWithoutRelease(0);
    entries->release();
    return true;
}

bool WzGarbager::clean() { return removeAllObjects(); }

int64_t WzGarbager::count() { return _array ? _array->count : 0; }
