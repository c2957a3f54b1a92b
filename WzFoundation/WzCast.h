// dynamic_cast<T*> of a foundation object, answered from memory for the
// dynamic types it has met.
//
// The run-time type check walks the class chain and compares type names as
// text at each step, several hundred instructions a time; the layout loops
// ask it for every run of a page, hundreds of thousands of times on a page
// of many drawings.  For one dynamic type the answer never changes (WzObject
// is a base exactly once in every class, so the cast is null or one fixed
// offset): it is worked out once per type and thread, then reused.
#ifndef WZ_CAST_H
#define WZ_CAST_H

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "WzObject.h"

template <typename T>
T* WzCast(WzObject* object) {
    if (object == nullptr) return nullptr;
    struct Memo {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool match = false;
    };
    // A few slots chosen by the type's address: a loop meets few types.
    thread_local Memo memos[8];
    const std::type_info* type = &typeid(*object);
    Memo& memo = memos[(reinterpret_cast<uintptr_t>(type) >> 4) & 7];
    if (memo.type != type) {
        T* cast = dynamic_cast<T*>(object);
        memo.type = type;
        memo.match = cast != nullptr;
        memo.offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(object) : 0;
        return cast;
    }
    return memo.match ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + memo.offset) : nullptr;
}

#endif
