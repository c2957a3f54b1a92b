// A map from WzString keys to WzObject values, kept as a plain list of
// entries in the order in which the keys were first set.  Writers that walk a
// dictionary (namespace tables, relationship and content-type lists) write in
// that order, as long as no key was removed: a removal moves the last entry
// into the removed entry's place.  Lookups scan linearly from the last entry;
// the dictionaries of the system are small.
//
// Keys and values are retained.  Keys compare by identity or equal text.
// Reads answer a null dictionary with null, false or an empty array, but only
// as a safety net: the sanitized test build reports any member call on null,
// so callers check a dictionary that may be missing before reading it.
#ifndef WZ_DICTIONARY_H
#define WZ_DICTIONARY_H

#include "WzObject.h"

class WzString;
class WzArray;

struct WzDictionaryEntry {
    WzString* key;
    WzObject* value;
};

class WzDictionary : public WzObject {
public:
    // Empty: no entry block until the first insertion.
    WzDictionary();
    // The entries of `other` (not null) in the same order, each key and value
    // retained once more; the capacity equals the count.
    explicit WzDictionary(WzDictionary* other);
    ~WzDictionary() override;

    WzObject* copy() override;
    WzDictionary* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // Stores `value` under `key` (not null).  An existing equal key keeps its
    // place and now holds `key` and `value`; a new key is appended.  A null
    // value removes the key.  Text arguments are copied verbatim, never read
    // as formats.
    void setObjectForKey(WzObject* value, WzString* key);
    void setObjectForKey(WzObject* value, const char* key);
    // The value (first) is stored as a new WzString holding its text.
    void setObjectForKey(const char* value, const char* key);

    // Removes the first entry whose key has the same text; the last entry
    // moves into its place (or, once sorted, the later entries move down).
    void removeObjectForKey(WzString* key);
    void removeObjectForKey(const char* key);

    // Append without looking for an equal key; `value` must not be null.
    void add(WzString* key, WzObject* value);
    void _add(WzString* key, WzObject* value);
    void add(const char* key, WzObject* value);

    // The value of the newest entry whose key is `key` or has its text; null
    // when there is none (not retained for the caller).
    WzObject* objectForKey(WzString* key);
    WzObject* objectForKey(const char* key);
    bool hasKey(WzString* key);
    bool hasKey(const char* key);
    WzDictionaryEntry* _findEntry(WzString* key);

    // Key / value of entry `i`; null for an index outside 0 to count - 1.
    WzString* key(int i);
    WzObject* value(int i);
    int count() const { return _count; }

    // New autoreleased arrays of the keys / values in entry order.
    WzArray* allKeys();
    WzArray* allValues();

    // Orders the entries by key (WzString::compareString) once there are at
    // least 32 of them; removals then keep the order.  Any insertion clears
    // the sorted state.
    void _sort();
    bool isSorted() const { return _sorted; }
    int capacity() const { return _capacity; }
    // True when the key of `a` orders before the key of `b`.
    static bool cmpDictEntries(const WzDictionaryEntry& a, const WzDictionaryEntry& b);

private:
    WzDictionaryEntry* _findEntryWithText(const char* key);
    void _append(WzString* key, WzObject* value);
    void _removeAt(int index);

    bool _sorted;
    WzDictionaryEntry* _entries;
    int _capacity;
    int _count;
};

#endif
