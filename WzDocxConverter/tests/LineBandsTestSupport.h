// Lines and blocks for the tests of line merging, columns and bands: a
// line of hand-made runs, arrays of lines, and the runs of line arrays.
#ifndef LINE_BANDS_TEST_SUPPORT_H
#define LINE_BANDS_TEST_SUPPORT_H

#include <vector>

#include "RunTextLayoutTestSupport.h"
#include "WzDocxRunTextLine.h"

namespace layouttest {

// A new processed line (owned by the caller) of new runs.
inline WzDocxRunTextLine* newLineOf(const std::vector<RunSpec>& specs) {
    std::vector<WzDocxRunText*> runs;
    for (const RunSpec& spec : specs) runs.push_back(newRun(spec));
    WzArray* array = newArrayTaking(runs);
    WzDocxRunTextLine* line = new WzDocxRunTextLine(array);
    array->release();
    return line;
}

// A new array (owned by the caller) taking the lines' references.
inline WzArray* newLineArrayTaking(const std::vector<WzDocxRunTextLine*>& lines) {
    WzArray* array = new WzArray();
    for (WzDocxRunTextLine* line : lines) {
        array->addObject(line);
        line->release();
    }
    return array;
}

inline WzDocxRunTextLine* lineIn(WzArray* lines, int64_t index) {
    return static_cast<WzDocxRunTextLine*>(lines->objectAtIndex(static_cast<int>(index)));
}

inline WzArray* arrayIn(WzArray* arrays, int64_t index) {
    return static_cast<WzArray*>(arrays->objectAtIndex(static_cast<int>(index)));
}

}  // namespace layouttest

#endif
