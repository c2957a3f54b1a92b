#include <gtest/gtest.h>

#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxRunText.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableLine.h"

using namespace tabletest;

namespace {

TEST(WzDocxTableArea, LinesThatCanFrameACell)
{
    Rules r;
    auto box = [&](float h, bool inner) {
        WzArray* lines = r.list({r.h(0, 50, 0), r.h(0, 50, h), r.v(0, 0, h), r.v(50, 0, h)});
        if (inner)
            lines->addObject(r.v(25, 0, h));
        return r.keep(new WzDocxTableArea(lines));
    };
    EXPECT_FALSE(box(20, false)->isValidTableLines());  // a plain rectangle
    EXPECT_TRUE(box(20, true)->isValidTableLines());
    EXPECT_FALSE(box(5.9f, true)->isValidTableLines());
    EXPECT_TRUE(box(6, true)->isValidTableLines());
}

TEST(WzDocxTableArea, PathsOnceAndInvalidMarksThroughChildren)
{
    Rules r;
    WzDocxRunPath* shared = r.newPath();
    WzDocxTableLine* a = r.cut({0, 0}, {50, 0}, stroke(1), shared);
    WzDocxTableLine* b = r.cut({0, 0}, {0, 50}, stroke(1), shared);
    WzDocxTableLine* merged = r.keep(new WzDocxTableLine());
    merged->addTableLinesFromArray(r.list({a, r.h(0, 50, 2)}));
    merged->addRunPathsFromArray(r.list({}));
    WzDocxTableArea* outer = r.keep(new WzDocxTableArea(r.list({merged, b})));
    // The merged rule gives its merged rules' paths: shared once, plus one.
    EXPECT_EQ(outer->linePathArray->count, 2);
    EXPECT_EQ(outer->linePathArray->objects[0], shared);

    WzDocxTableLine* deep = r.h(10, 20, 10);
    WzDocxTableArea* child = r.keep(new WzDocxTableArea(r.list({deep})));
    WzDocxTableArea* grandchild = r.keep(new WzDocxTableArea(r.list({r.h(12, 18, 12)})));
    grandchild->shortLineArray->addObject(r.h(13, 14, 13));
    child->childAreaArray->addObject(grandchild);
    outer->childAreaArray->addObject(child);
    outer->setAllTableLinesInvalid();
    EXPECT_TRUE(merged->isInvalid && a->isInvalid && b->isInvalid && deep->isInvalid);
    EXPECT_TRUE(at(grandchild->shortLineArray, 0)->isInvalid);
    outer->setAllTableLinesValid();
    EXPECT_FALSE(a->isInvalid);
}

TEST(WzDocxTableArea, ContainedAreasAndPlacedRuns)
{
    Rules r;
    WzDocxTableArea* big = r.keep(new WzDocxTableArea(r.list({r.h(0, 100, 0), r.v(0, 0, 100), r.h(0, 100, 100)})));
    WzDocxTableArea* small = r.keep(new WzDocxTableArea(r.list({r.h(10, 20, 10), r.v(10, 10, 20)})));
    WzDocxTableArea* out = r.keep(new WzDocxTableArea(r.list({r.h(110, 120, 10), r.v(110, 10, 20)})));
    WzArray* areas = r.list({});
    areas->addObject(out);
    areas->addObject(small);
    areas->addObject(big);
    WzArray* inside = r.keep(WzDocxTableArea::FindTable(big, areas));
    ASSERT_EQ(inside->count, 2);  // small and big itself, in list order
    EXPECT_EQ(inside->objects[0], small);

    WzDocxRunText* first = r.keep(new WzDocxRunText());
    first->pdfScanIndex = 7;
    WzDocxRunText* second = r.keep(new WzDocxRunText());
    second->pdfScanIndex = 3;
    second->pdfScanIndexCount = 2;
    EXPECT_TRUE(big->addRunText(first));
    EXPECT_TRUE(big->addRunText(second));
    EXPECT_TRUE(big->addRunText(first));
    EXPECT_EQ(big->runTextArray->count, 2);
    EXPECT_EQ(big->minTextPDFScanIndex, 3);
    EXPECT_EQ(big->maxTextPDFScanIndex, 8);
    EXPECT_EQ(big->minImagePDFScanIndex, 0);
}

}  // namespace
