// Root class of every reference-counted object of the system.
//
// Ownership: a constructor or copy() gives the caller one reference; retain()
// adds one; release() gives one up and destroys the object at zero;
// autorelease() hands a reference to the process-wide pool (WzGarbager), which
// gives it up when the pool is cleaned.  Counts are plain integers: objects
// are used by one thread at a time.
#ifndef WZ_OBJECT_H
#define WZ_OBJECT_H

#include <cstddef>
#include <typeinfo>

#include "WzConf.h"
#include "WzMem.h"

// True when a member function runs on a null object.  Callers should not
// rely on it, but the foundation's reads answer it with their empty result
// instead of crashing; the empty asm keeps the compiler from assuming that
// `this` is never null and dropping the test.
template <typename T>
inline bool WzIsNullObject(const T* object) {
    asm("" : "+r"(object));
    return object == nullptr;
}

class WzObject {
public:
    WzObject();
    // Takes another object and ignores it: a fresh object like WzObject().
    explicit WzObject(WzObject* other);
    // Copying an object never copies its reference count or description.
    WzObject(const WzObject& other);
    WzObject& operator=(const WzObject& other);

    virtual ~WzObject();

    // A new object of the same class owned by the caller.
    virtual WzObject* copy();
    virtual WzObject* retain();
    // Subtracts one reference; never destroys.
    virtual void unretain();
    // Hands one reference to the pool, which retains the object (so a lone
    // object has count 2 while pooled).  False (and nothing done) when the
    // count is already below 1.
    virtual bool autorelease();
    // Takes the object out of the pool before the cleaning, giving up the
    // pool's reference and the one handed over by autorelease().
    virtual bool endAutorelease();
    virtual void release();
    virtual int retainCount();
    // The type-name text of the dynamic class (as the run-time type
    // information spells it).
    virtual const char* idClassName();
    virtual const std::type_info& classInfo();
    // The plain class name ("WzObject", "WzString", ...).
    virtual const char* className();
    // True only when the dynamic type is exactly `type`; a base class does
    // not match.
    virtual bool isKindOfClass(const std::type_info& type);
    virtual const char* description();
    // Debug text; the log is off, so this is idClassName().
    virtual const char* descriptionN(int level);
    // Identity.
    virtual bool isEqual(WzObject* other);
    virtual WzObject* self();

    // A new plain object owned by the caller.
    static WzObject* Init();
    // True for a null pointer.
    static bool IsDestroy(WzObject* object);

    const char* _className();
    const char* _descriptionN(int level);
    // A new malloc'ed text of 4 * level blanks (the caller frees it).
    static char* _newTabSpace(int level);
    // Builds "<indent><idClassName 0x address>values" into the description
    // buffer (replacing the previous text) and returns it; the indent is
    // 4 * level blanks.  For descriptionN of subclasses that show values.
    const char* describeWithValues(int level, const char* values);

    // Objects live in the C heap (checked allocation); a null block is ignored.
    static void* operator new(size_t size);
    static void operator delete(void* block);

protected:
    // Filled on demand by _className() only (256 bytes, allocated then).
    char* _classNameBuffer;
    char* _description;
    int _retainCount;
    bool _autoreleased;
};

#endif
