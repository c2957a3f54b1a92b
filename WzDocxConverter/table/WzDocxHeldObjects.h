// The objects a list has taken so far, to take each only once.  Table
// stages keep such a set for every cell edge and every merged rule, and
// nearly all of them stay a handful long: those are looked up in a short
// array inside the set, without an allocation per object; a set that grows
// past sixteen objects moves into a hash table, so a hostile page of very
// long lists still costs constant time per object.
#ifndef WZ_DOCX_HELD_OBJECTS_H
#define WZ_DOCX_HELD_OBJECTS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_set>

class WzObject;

class WzDocxHeldObjects {
public:
    // True when `object` was not held yet (it is held from now on), as
    // std::unordered_set::insert(object).second.
    bool insert(WzObject* object)
    {
        if (!_hashed.empty())
            return _hashed.insert(object).second;
        if (std::find(_few.begin(), _few.begin() + _count, object) != _few.begin() + _count)
            return false;
        if (_count < kFew) {
            _few[_count++] = object;
            return true;
        }
        _hashed.insert(_few.begin(), _few.end());
        return _hashed.insert(object).second;
    }

    bool contains(WzObject* object) const
    {
        if (!_hashed.empty())
            return _hashed.count(object) > 0;
        return std::find(_few.begin(), _few.begin() + _count, object) != _few.begin() + _count;
    }

private:
    static constexpr size_t kFew = 16;
    std::array<WzObject*, kFew> _few{};
    size_t _count = 0;
    std::unordered_set<WzObject*> _hashed;
};

#endif
