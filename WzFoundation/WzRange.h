// Byte ranges reported and taken by string and array operations.
#ifndef WZ_RANGE_H
#define WZ_RANGE_H

#include <cstdint>

struct _WzRange {
    int64_t location;
    int64_t length;
};

// Callers compare a range's location with WzNotFound to learn that a search
// found nothing.
const int WzNotFound = -1;
// What the searches return when they find nothing.
const _WzRange WzRangeZero = {-1, -1};

inline _WzRange WzMakeRange(int64_t location, int64_t length) {
    _WzRange range = {location, length};
    return range;
}

#endif
