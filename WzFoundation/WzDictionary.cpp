/*
 * Stores key–value pairs in one growable block of retained WzDictionaryEntry pairs, and lookups
 * scan it from the newest entry back. Every insertion goes through _append, which grows the block
 * and clears the sorted flag. _sort may then order a large dictionary so that removal can
 * binary-search, and _removeAt reads the same flag to choose how to close the gap. setObjectForKey
 * first looks for an equal key with _findEntry and appends only when there is none, while add
 * always appends, so equal keys can coexist: reads then see the newest of them, and removal takes
 * whichever one its search meets first.
 */
#include "WzDictionary.h"

#include "WzArray.h"
#include "WzString.h"

#include <algorithm>
#include <cstring>

namespace {

// Dictionaries that reach this size may be sorted for binary-search removal.
const int kSortThreshold = 32;

// Length is compared first, so a key that shares a prefix but has more bytes never matches; the
// byte comparison then makes text lookups match on exact UTF-8 bytes only.
bool keyHasText(WzString* key, const char* text, size_t length) {
    return key->byteLength() == static_cast<int64_t>(length) &&
           memcmp(key->UTF8String(), text, length) == 0;
}

}  // namespace

WzDictionary::WzDictionary() : _sorted(false), _entries(nullptr), _capacity(0), _count(0) {}

// Capacity starts equal to the count, so the copy's next insertion doubles the block. A copy of an
// empty dictionary keeps a null block and capacity 0, so its first insertion allocates 8.
WzDictionary::WzDictionary(WzDictionary* other)
    : _sorted(other->_sorted), _entries(nullptr), _capacity(other->_count), _count(other->_count) {
    if (_count > 0) {
        _entries = static_cast<WzDictionaryEntry*>(wzmallocn(_count, sizeof(WzDictionaryEntry)));
        for (int i = 0; i < _count; ++i) {
            _entries[i].key = other->_entries[i].key->retain();
            _entries[i].value = other->_entries[i].value->retain();
        }
    }
}

// Each key and value is checked for null before its release, and the block is freed only after
// every entry has been released.
WzDictionary::~WzDictionary() {
    for (int i = 0; i < _count; ++i) {
        if (_entries[i].key) _entries[i].key->release();
        if (_entries[i].value) _entries[i].value->release();
    }
    wzfree(_entries);
    _entries = nullptr;
    _count = 0;
    _capacity = 0;
    _sorted = false;
}

WzObject* WzDictionary::copy() { return new WzDictionary(this); }

WzDictionary* WzDictionary::retain() {
    WzObject::retain();
    return this;
}

const char* WzDictionary::idClassName() { return "P12WzDictionary"; }
const char* WzDictionary::className() { return "WzDictionary"; }
const char* WzDictionary::descriptionN(int) { return idClassName(); }

// ---------------------------------------------------------------------------
// Writing

void WzDictionary::_append(WzString* key, WzObject* value) {
    // Any insertion may break key order, so the flag is cleared before the entry lands; removal
    // then falls back to the linear scan.
    _sorted = false;
    if (_count == _capacity) {
        // Capacity runs 0, 8, 16, 32 and so on: with 8 entries in a block of 8, the ninth
        // insertion reallocates to 16.
        _capacity = _capacity == 0 ? 8 : _capacity * 2;
        _entries = static_cast<WzDictionaryEntry*>(
            wzreallocn(_entries, _capacity, sizeof(WzDictionaryEntry)));
    }
    _entries[_count].key = key->retain();
    _entries[_count].value = value->retain();
    ++_count;
}

void WzDictionary::setObjectForKey(WzObject* value, WzString* key) {
    if (!key) return;
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    WzDictionaryEntry* entry = _findEntry(key);
    if (!entry) {
        _append(key, value);
        return;
    }
    // Retain before releasing, so storing what the entry holds is safe.
    key->retain();
    value->retain();
    entry->key->release();
    entry->value->release();
    // The entry keeps its index, so replacing a value never changes the order in which a writer
    // walks the entries.
    entry->key = key;
    entry->value = value;
}

void WzDictionary::setObjectForKey(WzObject* value, const char* key) {
    if (!key) return;
    // A temporary key: once stored, the dictionary holds its own retain (taken in _append or by
    // the replacing branch), so the local reference is dropped right after.
    WzString* keyText = WzString::InitWithChars(key);
    setObjectForKey(value, keyText);
    keyText->release();
}

void WzDictionary::setObjectForKey(const char* value, const char* key) {
    if (!key) return;
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    WzString* valueText = WzString::InitWithChars(value);
    setObjectForKey(valueText, key);
    valueText->release();
}

// There is no search for an equal key, so a second add of the same key leaves two entries, and
// lookups return the later one.
void WzDictionary::add(WzString* key, WzObject* value) { _add(key, value); }

void WzDictionary::_add(WzString* key, WzObject* value) {
    if (key && value) _append(key, value);
}

void WzDictionary::add(const char* key, WzObject* value) {
    if (!key || !value) return;
    WzString* keyText = WzString::InitWithChars(key);
    _append(keyText, value);
    keyText->release();
}

// ---------------------------------------------------------------------------
// Removing

void WzDictionary::_removeAt(int index) {
    // Both pointers are taken out first because either branch below may overwrite this slot.
    WzString* key = _entries[index].key;
    WzObject* value = _entries[index].value;
    --_count;
    // Sorted: the later entries shift down to keep key order, so removing index 1 of A,B,C,D gives
    // A,C,D. Unsorted: the last entry fills the hole in one move, giving A,D,C.
    if (_sorted) {
        memmove(&_entries[index], &_entries[index + 1],
                static_cast<size_t>(_count - index) * sizeof(WzDictionaryEntry));
    } else if (index != _count) {
        _entries[index] = _entries[_count];
    }
    // Released once the entries are consistent again: releasing may destroy
    // an object whose destruction reaches back into this dictionary.
    key->release();
    value->release();
}

void WzDictionary::removeObjectForKey(WzString* key) {
    // A dictionary that never had an entry has no block, so there is nothing to search.
    if (!_entries || !key) return;
    if (!_sorted) {
        for (int i = 0; i < _count; ++i) {
            // The scan runs from the first entry and compares text only, so with duplicate keys
            // the oldest one is removed.
            if (_entries[i].key->compareString(key) == 0) {
                _removeAt(i);
                return;
            }
        }
        return;
    }
    // Binary search holds only while _sorted is set, and any insertion clears it; with duplicate
    // keys, whichever equal entry the halving meets is removed.
    int low = 0;
    int high = _count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int order = key->compareString(_entries[middle].key);
        if (order == 0) {
            _removeAt(middle);
            return;
        }
        if (order < 0) high = middle - 1;
        else low = middle + 1;
    }
}

void WzDictionary::removeObjectForKey(const char* key) {
    if (!_entries || !key) return;
    WzString* keyText = WzString::InitWithChars(key);
    removeObjectForKey(keyText);
    keyText->release();
}

// ---------------------------------------------------------------------------
// Reading

WzDictionaryEntry* WzDictionary::_findEntry(WzString* key) {
    if (WzIsNullObject(this) || !key) return nullptr;
    // Scanning backwards makes the newest of several equal keys win.
    for (int i = _count - 1; i >= 0; --i) {
        WzString* candidate = _entries[i].key;
        // The pointer test lets a caller that passes the stored key object itself skip the text
        // comparison.
        if (candidate == key || candidate->isEqualToString(key)) return &_entries[i];
    }
    return nullptr;
}

WzDictionaryEntry* WzDictionary::_findEntryWithText(const char* key) {
    if (WzIsNullObject(this) || !key) return nullptr;
    // The length is measured once, and each key is compared by byte length and bytes, so no
    // WzString is made for the lookup.
    size_t length = strlen(key);
    for (int i = _count - 1; i >= 0; --i) {
        if (keyHasText(_entries[i].key, key, length)) return &_entries[i];
    }
    return nullptr;
}

WzObject* WzDictionary::objectForKey(WzString* key) {
    WzDictionaryEntry* entry = _findEntry(key);
    return entry ? entry->value : nullptr;
}

WzObject* WzDictionary::objectForKey(const char* key) {
    WzDictionaryEntry* entry = _findEntryWithText(key);
    return entry ? entry->value : nullptr;
}

bool WzDictionary::hasKey(WzString* key) { return _findEntry(key) != nullptr; }

bool WzDictionary::hasKey(const char* key) { return _findEntryWithText(key) != nullptr; }

WzString* WzDictionary::key(int i) {
    return i >= 0 && i < _count ? _entries[i].key : nullptr;
}

WzObject* WzDictionary::value(int i) {
    return i >= 0 && i < _count ? _entries[i].value : nullptr;
}

WzArray* WzDictionary::allKeys() {
    WzArray* keys = new WzArray();
    for (int i = 0; !WzIsNullObject(this) && i < _count; ++i) keys->addObject(_entries[i].key);
    keys->autorelease();
    return keys;
}

WzArray* WzDictionary::allValues() {
    WzArray* values = new WzArray();
    for (int i = 0; !WzIsNullObject(this) && i < _count; ++i) values->addObject(_entries[i].value);
    values->autorelease();
    return values;
}

// ---------------------------------------------------------------------------
// Ordering

bool WzDictionary::cmpDictEntries(const WzDictionaryEntry& a, const WzDictionaryEntry& b) {
    // A strict ordering for std::sort: two equal keys compare false in both directions.
    return a.key->compareString(b.key) < 0;
}

void WzDictionary::_sort() {
    // Below 32 entries the linear scans are kept, and an already sorted block is not sorted again.
    // std::sort does not keep the relative order of equal keys.
    if (_sorted || _count < kSortThreshold) return;
    std::sort(_entries, _entries + _count, cmpDictEntries);
    _sorted = true;
}
