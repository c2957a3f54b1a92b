// One PDF page on its way to WordprocessingML or plain text.  The page
// parser makes one for each scan of a page and fills its run arrays while
// the content stream is interpreted; it then asks for the dominant text-box
// rotation (a rescan turns the page by it) and runs the page pipeline,
// processPDFPage.  The package writer later writes the page: the bookmark
// pair named after the page's position in the page list, then its sections.
//
// Pipeline stages, in order: hidden drawings removed; renumbering of the
// drawing order; run-text normalisation; image merging (not for text
// output); path filtering; underline and strike-through; highlight; tables;
// annotations; text filters; the layout driver; a blank section when none
// was made; the objects to write; floating pictures.  Stages whose layout
// classes are not part of the model yet pass the runs through unchanged.
#ifndef WZ_DOCX_PAGE_H
#define WZ_DOCX_PAGE_H

#include <vector>

#include "WzDocxFloatingPictures.h"
#include "WzDocxPropertyRecords.h"
#include "WzDocxWritablePage.h"
#include "WzObject.h"
#include "WzTransform.h"

class WzArray;
class WzDocxDocument;
class WzDocxRun;
class WzDocxTableArea;
class WzDocxTableParser;
class WzString;

class WzDocxPage : public WzObject, public WzDocxWritablePage {
public:
    // An empty page with the identity transform and the hidden default
    // section properties.
    WzDocxPage();
    // The page the parser fills: section properties for a page of `size`
    // (display points) written as a continuous section.
    WzDocxPage(WzSize size, WzTransform transform, int pdfPageNumber, int pageIndex, bool isFirst,
               bool isLast);
    ~WzDocxPage() override;

    // A new page (owned by the caller) with this page's size, transform,
    // numbers, flags, page border and section properties, and no runs.
    WzDocxPage* copy() override;
    WzDocxPage* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // The rotation (90, 180, 270) by which the page is to be scanned again
    // when its text lies mostly in text boxes: more than 2 text-box runs
    // and more than the main-text runs; else 0.
    int autoRotationOfPDFPage();
    // The rule itself, on counts: `boxesRotation` when `boxRuns` > 2 and
    // `boxRuns` > `mainRuns`, else 0.
    static int AutoRotationForRunCounts(long boxRuns, long mainRuns, int boxesRotation);
    // All run texts of all text boxes in box order (new array, owned by the
    // caller).
    WzArray* allRunTextArrayInTextBoxes();

    // The page pipeline; `isTXT` for text output.
    void processPDFPage(bool isTXT);
    // Stable renumbering of the drawing order: text boxes, run texts,
    // images, paths and tables get 0 .. n−1 by their scan index (ties keep
    // that order); then the run texts' text order follows.
    void updateAllPDFScanIndex();
    // Sections build their objects; image files are registered with the
    // package writer.
    void createXMLObjects();
    // Decides which drawings stand in front of the text and anchors them.
    void _insertFloatRunPicts();
    // Anchors drawings to the paragraphs of the page's sections.
    void insertRunPictArray(WzArray* picts);

    // Tables (WzDocxPageTables.cpp): the page's ruled paths go to the table
    // recogniser; areas that pass its gate and take a table become tables,
    // the others stay drawings; white boxes that only hide the page behind
    // dark text are dropped.
    void convertPath2TableIfNeed();
    // Whether the area stands on white: the last filled path drawn before it
    // that covers more than 3/4 of it decides; true without one.
    bool isPageWhiteBackground(WzDocxTableArea* area);
    // A path run that drew rules of a table and other things: a new run
    // (owned by the caller) with the same record and scan index drawing the
    // sub-paths of `path` that drew no valid rule of `rules` (the rules cut
    // from the page); none when every sub-path drew one.
    static WzDocxRun* RemainingDrawingOfTablePath(WzDocxRun* path, WzArray* rules);

    // The display rectangle of a run: a drawing's info rectangle, else the
    // run's own.
    static WzRect DrawingRect(WzDocxRun* run);

    // Overlap queries of the floating-picture step ("meets":
    // WzDocxFloatingIndex::Meet) over one kind of object; `index` is the
    // lowest drawing position that counts.
    bool haveTextUpperInRect(WzRect rect, int index);
    bool haveTextUpperInRect(WzRect rect);
    bool haveImageUpperInRect(WzRect rect, int index);
    bool haveShapeUpperInRect(WzRect rect, int index);
    bool haveTableUpperInRect(WzRect rect, int index);

    // WzDocxWritablePage
    int documentPageNumber() override { return pageIndex; }
    void writePageBegin() override;
    void writePageEnd() override;
    // The bookmark pair, then the sections.
    void writePageWithXMLWriter(WzXMLFileWriter* writer) override;
    // The sections' text; no bookmark.
    void writePageWithTextWriter(WzTextFileWriter* writer) override;
    // w:bookmarkStart (id and name: the page index) and w:bookmarkEnd.
    void writePDFPageBookmark(WzXMLFileWriter* writer);

    WzString* language;            // "en-US"
    WzDocxDocument* document;      // not owned
    int pageBordersKind;
    WzDocx_Borders pageBorders;
    WzDocx_SectPr sectProperty;
    WzArray* runTextArray;         // WzDocxRunText
    WzArray* textBoxArray;
    WzArray* textPathArray;
    WzArray* imageArray;
    WzArray* pathArray;
    WzArray* tableArray;
    WzDocxTableParser* tableParser;  // owned
    bool isTextBoxWriting;
    bool isTextPathWriting;
    WzArray* pageSectionArray;     // WzDocxObject: the sections, top to bottom
    int nextPDFScanIndex;
    int nextPictZIndex;            // images and paths count up from here, behind the text
    int nextTextBoxZIndex;         // text boxes and text paths, in front
    float tableLineTolerance;
    WzTransform transform;         // user space to display space
    int pdfPageNumber;
    int pageIndex;                 // position in the page list, from 1
    bool isDocumentFirstPage;
    bool isDocumentLastPage;
    bool isPageBreakWritten;

    static constexpr int kFirstPictZIndex = -251657498;  // 0xF10002E6
    static constexpr int kFirstTextBoxZIndex = 1;

private:
    void _initFields(WzSize size, WzTransform t, int number, int index, bool isFirst, bool isLast);
    void _removeHiddenDrawings();
    // The page language and the size and width normalisation of every run
    // text, with widths from installed fonts when the option is set.
    void optimizeAllRunTextPropertyIfNeed(bool replaceLocalizedFontNames);
    // Stages that pass the runs through until their layout classes exist.
    void convertImages2ImageIfNeed();
    void filterAllRunPathArray();
    void convertPathsForUnderLineIfNeed();
    void convertPathsForHighLightIfNeed();
    void convertAnnotion2TextBox();
    void filterAllRunTextArray();
    void createPageWithColumn();
    void _addBlankSectionIfNeed();

    std::vector<WzDocxFloatingBox> _textBoxes(bool exactTextRunsOnly);
    static std::vector<WzDocxFloatingBox> _BoxesOf(WzArray* runs);
    // The drawing runs of `runs` in array order; `images` reads the alpha.
    static std::vector<WzDocxFloatingPicture> _FloatingPicturesOf(WzArray* runs, bool images);
    static void _ApplyZIndexes(WzArray* runs, const std::vector<WzDocxFloatingPicture>& pictures);
};

#endif
