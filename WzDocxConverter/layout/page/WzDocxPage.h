// layout/page/ -- the page pipeline.  Reads what the page parser collected
// for one page (text runs, paths, pictures, text boxes) and the options the
// layout manager carries; filters and normalises the runs, takes apart what
// decorates text (underlines, highlights), figure labels, floating pictures
// and recognised tables, measures fonts, keeps the page within its work
// budget, and hands the text runs on to sections/ in bands; it then writes
// the sections it gets back, in order, with their anchored pictures.
//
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
class WzDictionary;
class WzDocxImageInfo;
class WzDocxRun;
class WzDocxTableArea;
class WzDocxTableParser;
class WzDocxRunImage;
class WzDocxRunPath;
class WzDocxRunTextBox;
class WzDocxRunText;
class WzDocxParagraph;
class WzDocxTextBoxInfo;
class WzDocxTextPathInfo;
class WzString;
class WzPath;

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

    // The rotation (90, 180, 270) of the page's text when it lies mostly in
    // text boxes: more than 2 text-box runs and more than the main-text
    // runs; else 0. The page parser does not turn the page by it: a page
    // keeps the orientation its size and /Rotate give it.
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
    // With `stack` (the default) pictures that nothing covers are also
    // brought in front of the text; plain text has no stacking order, so it
    // skips that.
    void _insertFloatRunPicts(bool stack = true);
    // A text path (a turned word, a watermark) that text drawn after it
    // meets goes behind the text, at its place among the drawings: in front
    // it hid the letters the page draws over it.
    void _sendTextPathsBehindLaterText();
    // Anchors drawings to the paragraphs of the page's sections.
    void insertRunPictArray(WzArray* picts);

    // Tables (WzDocxPageTables.cpp): the page's ruled paths go to the table
    // recogniser; areas that pass its gate and take a table become tables,
    // the others stay drawings; white boxes that only hide the page behind
    // dark text are dropped.
    void convertPath2TableIfNeed();
    // Labels of figures (WzDocxPage_FigureLabels.cpp): the short words
    // scattered round a figure's shapes (WzDocxFigureLabels) leave the main
    // text and become text boxes where the page has them.
    void convertFigureLabels2TextBoxes();
    // Small text set over larger text (a seal's upright character over a
    // title): a run lying within another run's glyph box, across and with
    // its middle down, at most half as high, leaves the main text and
    // becomes a text box where the page has it (labelsToTextBoxes).  In the
    // larger text's line it could only follow it, the larger text giving up
    // its width to make room.
    void convertTextOverText2TextBoxes();
    // Displayed formulas (WzDocxPage_DisplayFormulas.cpp): the strips of
    // the page that WzDocxDisplayFormulas finds are noted first, so that
    // their fraction rules stay drawn rather than underline a numerator;
    // later the glyph strings still in the main text within each strip
    // (none where a table took the strip) leave it for text boxes, one per
    // string of one base line and size, where the page draws them.  A tall
    // delimiter among them is shown by its outline, drawn where the page
    // draws it, its character in a box of its own unseen; the outlines of
    // tall delimiters anywhere else are dropped, their characters written
    // grown as before.
    void findDisplayFormulas();
    void findDisplayStrips();
    void convertDisplayFormulas2TextBoxes();
    // Whether a path is a mark of a displayed formula: a rule of a display,
    // a delimiter's outline, or the outline of a maths font's glyph that
    // carries no text within a display.
    bool isFormulaMark(const WzDocxRunPath* path) const;
    // Whether a glyph string's middle lies within a display's strip.
    bool inDisplayStrip(const WzDocxRunText* run) const;
    // Drops the delimiter outlines of pathArray but those in `keep` (sorted).
    void dropDelimiterOutlines(const std::vector<const WzDocxRunPath*>& keep);
    // The strips noted and the rules they hold (compared, never followed).
    std::vector<WzRect> displayStrips;
    std::vector<const WzDocxRunPath*> displayRules;
    // Positions in `frames` (glyph boxes) of the boxes lying so within
    // another, not blank per `blank`, where that other holds no second one.
    static std::vector<size_t> TextOverTextPositions(const std::vector<WzRect>& frames,
                                                     const std::vector<bool>& blank);
    // The runs of `labels` (sorted here by drawing order) become text boxes
    // of the page, grouped as text boxes group their runs, and leave the
    // main text, duplicates and blanks included.
    void labelsToTextBoxes(WzArray* labels);
    // Whether a path holds a curve or a slanted segment: a shape drawn
    // freely, not a rule or a ruled box.
    static bool IsDrawnFreely(WzPath* path);
    // Whether the area stands on white: the last filled path drawn before it
    // that covers more than 3/4 of it decides; true without one.
    bool isPageWhiteBackground(WzDocxTableArea* area);
    // Takes over the page border the recogniser found, each side at the
    // frame's own distance from the page edge, when the frame's paths drew
    // nothing else and every side lies within what a package can place;
    // answers the frame's path runs (retained, to leave the drawings), else
    // none.
    WzArray* takePageBorder();
    // A path run that drew rules of a table and other things: a new run
    // (owned by the caller) with the same record and scan index drawing the
    // sub-paths of `path` that drew no valid rule of `rules` (the rules cut
    // from the page); none when every sub-path drew one.
    static WzDocxRun* RemainingDrawingOfTablePath(WzDocxRun* path, WzArray* rules);
    // The same for every path of `paths` that drew table rules (in order;
    // null where nothing remains or the path drew none), the rules read
    // once for all paths.
    static std::vector<WzDocxRun*> RemainingDrawingsOfTablePaths(WzArray* paths, WzArray* rules);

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

    // ----- Layout driver (WzDocxPage_Layout.cpp) ------------------------------
    // The step function of the margin rule.
    static float PageMarginStepValue(float value);
    // The margins to write for a page whose content leaves at most `maxMar`
    // (top, right, bottom, left) free on each side.
    static WzDocx_PgMar bestPgMarWithMaxPGMar(WzDocx_PgMar maxMar);
    // The margins of a page of `pageSize` with bands of text over
    // `bandFrames`, its lowest text reaching `textBottom` (a run's
    // doubleBottomLine) and tables over `tableBounds`.
    static WzDocx_PgMar PageMarginsForContent(const std::vector<WzRect>& bandFrames, float textBottom,
                                              const std::vector<WzRect>& tableBounds, WzSize pageSize);
    // ----- Vertical budget (WzDocxPage_Budget.cpp) ------------------------
    // The height the objects to write of `sections` ask of a page: spacing
    // and exact lines of paragraphs and break paragraphs, tables in the flow
    // by their rows (their bounds at least); each section as its written
    // breaks part the flow, one of several columns by its longest column,
    // every object of it in the column its column breaks lead to. In whole
    // twips, as written.
    static float FlowHeight(WzArray* sections);
    // Takes what the flow of `sections` asks past `budget` from its spacing
    // (scaled down alike, to none at most), then from its line heights (to
    // nine tenths at most). A flow that asks more than `most` past the
    // budget first takes it from its blank paragraphs outside columns (no
    // text, nothing anchored, no break), the lowest first, down to a line
    // of a twip each, so that the blocks below them (a footer) keep their
    // place; when those cannot give all but `most` of it, the flow is left
    // as it is: what it asks is not what a word processor lays out
    // (columns it balances, text beside a table), and the page's own
    // layout fits.
    static void FitFlowInHeight(WzArray* sections, float budget, float most);

    // Overprinted runs: for every run, the later runs that duplicate it make
    // a group whose last run stays (bold when the group stands for several
    // copies, counting those folded into its runs: copiesDrawn); a new
    // array (owned by the caller) of the others, to be removed.
    static WzArray* FindDuplicateRunTextsToRemove(WzArray* runs, bool boldSurvivor = true);
    // New array (owned by the caller) of unprocessed lines of the runs that
    // share a base line, by base line; blank runs that leave the text go to
    // `blankRuns`: lines of blanks only, and blanks inside lines when
    // `removeBlankRuns`.
    static WzArray* CollectRunTextLines(WzArray* runs, bool removeBlankRuns, WzArray* blankRuns);
    // Notes blankBehind on each run of `runs` that a run of `blanks`
    // follows directly in drawing order.
    static void MarkBlanksBehind(WzArray* runs, WzArray* blanks);
    // Large initial letters of each band of `lines` leave their lines (lines
    // left without runs leave the list) and become text boxes of their own;
    // their runs stay in runTextArray.  Whether any was found.
    bool _takeDropCapitals(WzArray* lines);
    // Whether some run of `lines` other than the `capitals` starts within an
    // em right of the first capital: the text an initial begins.
    static bool _beginsTextBeside(WzArray* capitals, WzArray* lines);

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
    // Where the pictures stand that a text output leaves out (images and
    // shadings are not read for it): the text around still knows them.
    std::vector<WzRect> skippedPictureFrames;
    // The frames of the page's pictures, read or left out.
    std::vector<WzRect> pictureFrames();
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
    bool exactLineDropsSettled = false;  // the sections' words moved to their base lines once
    bool isWritingText = false;          // the page goes to plain text, not to a document

    // ----- The text box or text path the parser is collecting ----------------
    // (WzDocxPage_TextBoxCache.cpp).  Each paragraph of a text box is one of
    // its lines.
    // Appends a paragraph (making the array when needed) and returns it (held
    // by the array): the last paragraph first resolves its properties, and
    // the new one starts with a copy of its paragraph and run properties.
    WzDocxParagraph* cachedTextBoxNewParagraph();
    // The last paragraph of the box; null for none.
    WzDocxParagraph* cachedTextBoxLastParagraph();
    // The box's height across its lines: the sum of the paragraphs' exact
    // line heights; 0 for none.
    float cachedTextBoxHeight();
    // The widest first line among the paragraphs; 0 for none.
    float cachedTextBoxWidthMax();
    WzArray* cachedTextBoxParagraphArray;  // WzDocxParagraph; owned, null until used
    WzDocxTextBoxInfo* cachedTextBoxInfo;  // owned; null when no box is open
    WzDocxTextPathInfo* cachedTextPathInfo;  // owned; null when no path is open
    WzString* cachedTextPathText;            // owned

    static constexpr int kFirstPictZIndex = -251657498;  // 0xF10002E6
    static constexpr int kFirstTextBoxZIndex = 1;

    // ----- Pipeline stages (WzDocxPage.cpp and the WzDocxPage_*.cpp files) --
    // The page language and the size and width normalisation of every run
    // text; with the option set, Latin replacement fonts of a page of Chinese
    // text first give way to installed Chinese fonts (WzDocxPage_Fonts.cpp).
    void optimizeAllRunTextPropertyIfNeed(bool replaceLocalizedFontNames);
    // Decides the page language from two samples of its text and, on a
    // Chinese page, replaces Latin fonts; 1 when the run texts were looked
    // at, 0 when there are none.
    int _localizedFontNameReplaceIfNeed();
    // Every run text whose font was replaced, and whose replacement is a key
    // of `table` with a non-empty value, takes that value in all four
    // replacement slots.
    void _doLocalizedFontNameReplace(WzDictionary* table);
    // The replacement table for the installed fonts: Latin font name →
    // installed Chinese font, shared (not retained for the caller) and built
    // again only when the installed-font list changes.
    static WzDictionary* LocalizedFontNameTable();

    // Forgets the picture the scan kept last for the merges: its file is
    // written when a picture of the page still names it, else never.
    void forgetScannedPicture();
    // Image merging and path filtering (WzDocxPage_Filters.cpp).
    void convertImages2ImageIfNeed();
    // New array (owned by the caller) of new arrays: the groups of images
    // that belong together, every given image in one of them.
    WzArray* findIntersectImagesGroups(WzArray* images);
    // New array (owned by the caller): the group growing from the first
    // image; each next member is the first remaining image that joins.
    WzArray* findIntersectImages(WzArray* images);
    void filterAllRunPathArray();
    // Shapes into images and shapes into one shape: offered, never called
    // by the pipeline.
    void convertShapes2ImageIfNeed();
    void convertShapes2ShapIfNeed();
    WzArray* findIntersectRunPathsGroups(WzArray* paths);
    WzArray* findIntersectRunPaths(WzArray* paths);
    WzArray* _convertRunPathsToRunImages(WzArray* groups);
    WzDocxRunImage* _convertRunPathsToRunImage(WzArray* paths);

    // Underline, strike-through, highlight, annotations and hidden text
    // (WzDocxPage_Decorations.cpp).
    void convertPathsForUnderLineIfNeed();
    void convertPathsForHighLightIfNeed();
    // Run texts drawn before an opaque filled rectangle that covers their
    // frame are written hidden, as the page hides them.
    void hideTextUnderLaterBoxes();
    // A rectangle run that is stroked, or that has a stroked, unfilled line
    // of the page along the height of its top or bottom edge (horizontal
    // lines) or the position of its left or right edge (vertical lines),
    // each within 1 (strict).
    bool isFilledRectangeFindStrokedBoarder(WzDocxRunPath* rect);
    void convertAnnotion2TextBox();
    // Run texts drawn before an opaque image that covers them leave the page;
    // text the page does not draw (written hidden) stays.
    void filterAllRunTextArray();
    // Whether a picture hides a glyph frame: the frame lies inside the
    // picture's rectangle and, for a turned picture (`rotated`, its record;
    // null when not turned), its four corners inside the picture's outline.
    static bool CoversFrame(WzRect pictureRect, WzDocxImageInfo* rotated, WzRect frame);
    // A text box (owned by the caller) holding the runs, 2 points round
    // their frame, with the next text-box z-index; null for no runs.
    // `roomRight` (points) widens the box past its text, so that a reader's
    // wider substitute font does not wrap a line the box must keep whole.
    static WzDocxRunTextBox* NewTextBoxWithRunTextArray(WzArray* runs, WzDocxPage* page, float roomRight = 0);
    // New array (owned by the caller) of new arrays: the runs grouped into
    // text boxes.  Duplicates (their survivor made bold) and blank runs
    // leave `runs`, which is then renumbered on its own.
    static WzArray* CreateTextboxArrayWithRunTextArray(WzArray* runs);

    // Lays the runs of a text box out as the sections of its content, each
    // ready to write (its page set and its objects made); a new array owned
    // by the caller.  The section layout of text boxes installs it; until it
    // does, a box holds its runs as one paragraph
    // (WzDocxTextBoxRunsParagraph).
    using TextBoxSectionLayout = WzArray* (*)(WzArray* runs, WzDocx_SectPr sectProperty, int sectionArea,
                                             bool flag, WzDocxPage* page);
    static TextBoxSectionLayout textBoxSectionLayout;

    // The layout driver.
    // Accents drawn over a letter as glyphs of their own become part of it;
    // with `displaysApart`, but those over a Greek letter within a display.
    void takeAccentsIntoLetters(bool displaysApart = false);
    void createPageWithColumn();

private:
    // Hands the text paths the flag for their shape type, and the text
    // boxes the flag for theirs (nulls take them back).
    void handShapeTypeFlags(bool* textPathType, bool* textBoxType);
    // Marks the first paragraph of every section of the page that a
    // continuous break begins (WzDocxParagraph::startsTextSection).
    void markTextSectionStarts();
    // Releases the collected text box and text path.
    void _releaseTextBoxCache();

    void _initFields(WzSize size, WzTransform t, int number, int index, bool isFirst, bool isLast);
    void _removeHiddenDrawings();
    void _addBlankSectionIfNeed();

    std::vector<WzDocxFloatingBox> _textBoxes(bool exactTextRunsOnly);
    static std::vector<WzDocxFloatingBox> _BoxesOf(WzArray* runs);
    // The drawing runs of `runs` in array order; `images` reads the alpha.
    static std::vector<WzDocxFloatingPicture> _FloatingPicturesOf(WzArray* runs, bool images);
    static void _ApplyZIndexes(WzArray* runs, const std::vector<WzDocxFloatingPicture>& pictures);
};

#endif
