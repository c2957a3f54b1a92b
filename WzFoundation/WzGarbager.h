// The one process-wide autorelease pool.
//
// autorelease() puts an object into the pool, which retains it; clean()
// empties the pool and, for each entry, gives up the pool's reference and the
// reference handed over by autorelease() (only the pool's when nothing else is
// left).  The conversion driver cleans the pool after every page.  No lock:
// used by one thread at a time.
#ifndef WZ_GARBAGER_H
#define WZ_GARBAGER_H

#include <cstdint>

class WzArray;
class WzObject;

class WzGarbager {
public:
    static WzGarbager* SharedGarbager();

    // Appends one entry (the pool retains the object); null is ignored.
    void addObject(WzObject* object);
    // Removes every entry that is this very object (identity only), giving
    // up the pool's reference of each; when `releaseHandedOver` is set, also
    // the reference that autorelease() handed over (as clean() would).
    // Returns 0.
    int removeObject(WzObject* object, bool releaseHandedOver);
    // -1 when the pool is empty, else WzArray::indexOfObject on the entries.
    int64_t indexOfObject(WzObject* object);
    // Drains the pool; false when it was empty.
    bool removeAllObjects();
    bool clean();
    int64_t count();

    static WzGarbager* _gb_garbager;

private:
    WzGarbager();
    ~WzGarbager();
    WzGarbager(const WzGarbager&) = delete;
    WzGarbager& operator=(const WzGarbager&) = delete;

    // Gives up the references of `entries` pool entries of one object: the
    // pool's own, and (when asked) as many handed-over ones as are left.
    static void releaseEntries(WzObject* object, int64_t entries, bool releaseHandedOver);

    WzArray* _array;
};

#endif
