// Rules for the table-recognition tests: cut rules drawn by path runs
// painted as asked.
#ifndef TABLE_LINE_TEST_SUPPORT_H
#define TABLE_LINE_TEST_SUPPORT_H

#include <initializer_list>

#include "WzArray.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxTableLine.h"

namespace tabletest {

struct Ink {
    bool stroked;
    bool filled;
    float strokeweight;
};

inline Ink stroke(float weight) { return {true, false, weight}; }
inline Ink fill(float weight = 1) { return {false, true, weight}; }

// Owns the stand-in paths and the rules made here; every list it returns
// is released with it.
class Rules {
public:
    ~Rules()
    {
        made->release();
        paths->release();
    }
    WzDocxRunPath* newPath(Ink ink = stroke(1))
    {
        WzDocxRunPath* path = new WzDocxRunPath();
        WzDocxPathInfo* info = new WzDocxPathInfo();
        info->stroked = ink.stroked;
        info->filled = ink.filled;
        info->strokeweight = ink.strokeweight;
        path->setPictInfo(info);
        info->release();
        path->pdfScanIndex = int(paths->count);
        paths->addObject(path);
        path->release();
        return path;
    }
    // A rule drawn by `path`, or by a new path painted as `ink`.
    WzDocxTableLine* cut(WzPoint a, WzPoint b, Ink ink = stroke(1), WzDocxRunPath* path = nullptr)
    {
        WzDocxTableLine* line = new WzDocxTableLine(a, b, path ? path : newPath(ink));
        made->addObject(line);
        line->release();
        return line;
    }
    WzDocxTableLine* h(float x0, float x1, float y, Ink ink = stroke(1))
    {
        return cut({x0, y}, {x1, y}, ink);
    }
    WzDocxTableLine* v(float x, float y0, float y1, Ink ink = stroke(1))
    {
        return cut({x, y0}, {x, y1}, ink);
    }
    WzArray* list(std::initializer_list<WzDocxTableLine*> lines)
    {
        WzArray* array = new WzArray();
        for (WzDocxTableLine* l : lines)
            array->addObject(l);
        keep(array);
        return array;
    }
    // Takes over a list the code under test made.
    template <typename T>
    T* keep(T* object)
    {
        if (object) {
            made->addObject(object);
            object->release();
        }
        return object;
    }

    WzArray* paths = new WzArray();
    WzArray* made = new WzArray();
};

inline WzDocxTableLine* at(WzArray* lines, int i) { return static_cast<WzDocxTableLine*>(lines->objectAtIndex(i)); }

}  // namespace tabletest

#endif
