// Expectations shared by the path-run tests.
#ifndef PATH_RUN_EXPECT_H
#define PATH_RUN_EXPECT_H

#include <gtest/gtest.h>

#include "WzGeometry.h"

// Checks origin and size field by field with non-fatal float comparisons (within four ULPs), so
// every mismatching field is reported.
inline void expectRect(WzRect r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

#endif
