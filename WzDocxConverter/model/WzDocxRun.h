// A run: what page parsing makes out of one drawing operation of a PDF page
// (a glyph string, a tab, an image, a path, a text box, a table).  It
// carries its place in the page's drawing order, its run properties and a
// few flags, and the helpers that sort, renumber and compare runs by
// drawing order.
//
// Class tree: WzDocxRun → WzDocxRunText, WzDocxRunTab, WzDocxRunPict (→
// image, path, text box, text path and table runs).  Each adds
// displayRect(), the rectangle it occupies on the page.
#ifndef WZ_DOCX_RUN_H
#define WZ_DOCX_RUN_H

#include <initializer_list>

#include "WzDocxObject.h"
#include "WzDocxPropertyRecords.h"
#include "WzGeometry.h"
#include "WzPDFCTMInfo.h"

class WzArray;

class WzDocxRun : public WzDocxObject {
public:
    // Scan index 0, no second index, a count of 1, flags clear and the
    // default run properties.
    WzDocxRun();
    // The same with the run properties `rPr`.
    explicit WzDocxRun(const WzDocx_RPr& rPr);
    ~WzDocxRun() override;

    // A new run owned by the caller with this run's indexes, properties,
    // glyph geometry and flags.
    WzDocxRun* copy() override;
    WzDocxRun* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // The rectangle the run occupies on the page, in points of the page's
    // display space; the base has none (WzRectZero).
    virtual WzRect displayRect();

    // Sets pdfScanIndex, and secondScanIndex too once that one is set.
    void setPdfScanIndex(int index);
    // True when the two scan indexes are equal or neighbours.
    bool isPDFScanIndexContinue(WzDocxRun* other);

    // Sorts the runs by scan index (stable: equal indexes keep their order),
    // as sorting with Comparator_SortRunByPDFScanIndex does; runs already in
    // order are only looked at.
    static void SortRunArrayByPDFScanIndex(WzArray* runs);
    // A new array of the runs of every part, in the order a stable sort of
    // the parts put one after the other by scan index gives; each part is
    // sorted on its own (mostly it is in order already) and the parts are
    // merged. The parts are not changed.
    static WzArray* MergedRunArrayByPDFScanIndex(std::initializer_list<WzArray*> parts);
    // Sorts the runs by scan index (stable: equal indexes keep their order)
    // and renumbers them 0, 1, 2, ... in that order; second indexes that are
    // set follow, and every run stands for one position again.
    static void UpdateRunArrayPDFScanIndex(WzArray* runs);
    // UpdateRunArrayPDFScanIndex on MergedRunArrayByPDFScanIndex(parts),
    // without the array: the runs of every part are renumbered.
    static void UpdatePDFScanIndexOfParts(std::initializer_list<WzArray*> parts);
    // Sorts the runs by scan index (the caller's array stays sorted) and
    // tells whether the indexes follow one another without a gap; true for
    // no runs.
    static bool IsPDFScanIndexContinue(WzArray* runs);
    // The last run whose scan index is above the first run's, else the
    // first run; null for no runs.  On runs sorted by scan index: the run
    // with the largest index.  Not retained for the caller.
    static WzDocxRun* FindMaxPDFScanIndex(WzArray* runs);
    // A length in points as English Metric Units.
    static float PointToEmus(float points);

    int pdfScanIndex;        // position in the page's drawing order
    WzDocx_RPr rProperty;    // written as the run's w:rPr
    WzPDFCTMInfo ctmInfo;    // glyph-string geometry; filled for text runs only
    int secondScanIndex;     // -1 unset; once set it follows pdfScanIndex
    int pdfScanIndexCount;   // drawing positions the run stands for
    bool isDiscarded;
    bool isAnnotation;       // drawn by an annotation appearance
    int pdfAnnotionIndex;    // which annotation
    bool isShading;          // an image run made from a shading or pattern fill

protected:
    // Copies the fields of the base run into `other`.
    void _copyRunInto(WzDocxRun* other) const;
};

// Comparators of the qsort form (arguments point at array slots holding
// object pointers); the result is -1, 0 or 1.
// Ascending scan index of runs.
int Comparator_SortRunByPDFScanIndex(const void* a, const void* b);
// Ascending element count of arrays.
int Comparator_SortByWzArrayCount(const void* a, const void* b);

#endif
