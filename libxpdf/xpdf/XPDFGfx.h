#ifndef XPDF_GFX_H
#define XPDF_GFX_H

#include "XPDFColorSpaceCache.h"
#include "XPDFFontTable.h"
#include "XPDFGlyphOutlines.h"
#include "XPDFGfxState.h"
#include "XPDFTilingCell.h"

#include <CharTypes.h>
#include <Object.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Gfx8BitFont;
class GfxFont;
class GfxPattern;
class GfxShading;
class GooString;
class PDFDoc;
class PDFRectangle;
class Parser;
class XPDFContentBudget;
class XPDFGfxResources;
class XPDFPlainContent;
class XPDFScannerBase;
class XPDFTilingCell;
class XRef;

// The content-stream interpreter of one page.  It renders nothing: it runs
// the page's operators against its graphics state (XPDFGfxState) and reports
// what the page draws to its scanner, through XPDFScannerBase only.  Problems
// in the content go to XPDFErrorReporter and the walk goes on with the next
// operator; only the scanner's abort check, asked before every content
// object, ends a page early.
//
// Use: make one per page, then saveState(), display(contents), restoreState()
// and delete it.  The interpreter's source is split by responsibility:
// XPDFGfx.cpp (object loop, dispatch, state and resource stacks, marked
// content, events), XPDFGfxStateOperators.cpp and XPDFGfxColor.cpp (state,
// text-state and colour operators), XPDFGfxPath.cpp (paths, clipping,
// shadings, patterns), XPDFGfxText.cpp (text showing), XPDFGfxXObject.cpp
// (Do, inline images) and XPDFGfxExtGState.cpp (gs).
class XPDFGfx {
public:
    // Most operands an operator can take; more before one operator are
    // dropped as they come.
    static constexpr int kMaxArgs = 33;
    static constexpr int kOperatorCount = 73;
    // Forms (and other nested content) deeper than this are not run, which
    // also ends forms that draw themselves.
    static constexpr int kMaxFormDepth = 100;
    // Longest dash array taken from d; longer ones are refused.
    static constexpr int kMaxDashLength = 1024;
    // Deepest q nesting kept as saved states, and deepest marked-content
    // nesting kept as records; deeper ones are only counted so that their
    // closing Q or EMC still pairs.
    static constexpr int kMaxSaveDepth = 1024;
    static constexpr size_t kMaxMarkedContentDepth = 4096;

    // The interpreter of page `pageNum` of `doc` with the page's resource
    // dictionary (may be null), its box, the crop box when cropping (else
    // null; it becomes the initial clip), the rotation in degrees and the
    // scanner that receives the events (null: events are dropped and the page
    // is never aborted).
    XPDFGfx(PDFDoc* doc, int pageNum, Dict* resDict, const PDFRectangle* box, const PDFRectangle* cropBox, int rotate,
            XPDFScannerBase* scanner);
    ~XPDFGfx();

    XPDFGfx(const XPDFGfx&) = delete;
    XPDFGfx& operator=(const XPDFGfx&) = delete;

    // Decoded content one content stream (a page's contents, a form, a glyph
    // procedure, an appearance) runs at most, and all a page runs: a few
    // kilobytes of a file can decode to gigabytes (compressed twice over),
    // and a form drawn again runs again.  Content past either is left out,
    // as if it ended there, and contentCut() says so.  Both lie far above
    // real documents': the largest content stream of the benchmark set, the
    // peer corpus and the PDFs under /usr/share decodes to 0.8 MB, and no
    // page of them runs more than 1.6 MB.  The scanner's document budget
    // (XPDFContentBudget), when it gives one, may leave a page less.
    static constexpr size_t kMaxContentBytes = size_t(16) << 20;
    static constexpr size_t kMaxPageContentBytes = size_t(256) << 20;

    // Runs a content stream, or an array of streams read as one sequence.
    // `topLevel` is true for the page's own content.  `source` is the
    // stream's object when it is one that may be drawn again (a form, a
    // glyph procedure): whether its content is plain is then found once.
    void display(Object* contents, bool topLevel = true, Ref source = Ref::INVALID());

    // Why the page's content was cut short, if it was (the first reason met).
    // An inline image without EI before the content's end took the rest of
    // it for its data.
    enum class ContentCut { None, Stream, Page, Document, InlineImage };
    ContentCut contentCut() const { return contentCut_; }
    // Sets the limits before the content runs (for tests; the page's budget
    // starts again).
    void setContentLimits(size_t streamBytes, size_t pageBytes);
    // How often content was checked for plain tokens.
    size_t contentChecks() const { return contentChecks_; }

    // The border of a link annotation: style (poppler's
    // AnnotBorder::AnnotBorderStyle: 0 solid, 1 dashed, 2 beveled, 3 inset,
    // 4 underlined), width, dash lengths and colour (0 to 1).
    struct AnnotBorder {
        int type = 0;
        double width = 0;
        std::vector<double> dash;
        double r = 0, g = 0, b = 0;
    };
    // Draws one annotation after the page's content: its appearance stream
    // fitted to the rectangle, then its border (when given, with a width
    // above 0) as a stroked path.  Nothing for a rectangle of no width or
    // height.
    void drawAnnot(Object* appearance, const AnnotBorder* border, double xMin, double yMin, double xMax, double yMax);

    // q and Q.
    void saveState();
    void restoreState();
    // Carries out the q operators deferred so far, before anything that may
    // read or change the state.
    void settleSaves();
    // The stronger save around forms, patterns and shading fills: the state
    // in force is set aside and a copy of it becomes current; restoring drops
    // the copy with every level pushed on it since, so an unbalanced q inside
    // cannot leak out.
    std::unique_ptr<XPDFGfxState> saveStateStack();
    void restoreStateStack(std::unique_ptr<XPDFGfxState> saved);

    // A form's resources, innermost first, for the time of its content.
    void pushResources(Dict* resDict);
    void popResources();

    XPDFGfxState* state() const { return state_.get(); }
    XPDFGfxResources* resources() const { return res_; }
    XPDFFontTable& fontTable() { return fonts_; }
    PDFDoc* doc() const { return doc_; }
    XRef* xref() const { return xref_; }
    int pageNum() const { return pageNum_; }
    // Whether optional content lets drawing be reported.
    bool contentVisible() const { return ocState_; }
    int formDepth() const { return formDepth_; }
    const double* baseMatrix() const { return baseMatrix_; }
    // The parser of the stream being run (null between streams); a form
    // sets its own and puts the enclosing one back.
    Parser* parser() const { return parser_; }
    void setParser(Parser* parser) { parser_ = parser; }

    // Whether `name` is a known operator (the table is searched as the
    // dispatch does).
    static bool isOperator(const char* name);
    // The table in order, for checks of its order and size.
    static const char* operatorName(int index);

private:
    enum class ArgKind : uint8_t { Int, Num, String, Name, Array, Props, SCN, None };
    using Handler = void (XPDFGfx::*)(Object args[], int numArgs);
    struct OperatorEntry {
        char name[4];
        int numArgs;  // n >= 0: exactly n used; -n: at most n allowed
        ArgKind kinds[kMaxArgs];
        Handler handler;
    };
    static const OperatorEntry opTab_[kOperatorCount];
    static const OperatorEntry* findOperator(const char* name);
    static bool checkArg(const Object& arg, ArgKind kind);

    enum MarkedContentKind { MarkedContentOC = 0, MarkedContentActualText = 1, MarkedContentOther = 2 };
    struct MarkedContent {
        MarkedContentKind kind;
        bool ocState;
        std::string actualText;  // the span's text, shown at its EMC when its glyphs gave none
        size_t glyphTextAtStart = 0;
    };

    // core
    // Runs the objects of `source` (the core's parser, or plain content read
    // in memory) to its end or an abort.
    template <class Source>
    void go(Source& source);
    void execOp(const char* name, Object args[], int numArgs);
    bool abortRequested();
    Goffset position() const;
    static bool printCommands();
    static void printArgs(const char* prefix, Object args[], int numArgs);

    // events
    void sendCallback_didScanFont(XPDFFont* font, float size);
    bool sendCallback_didScanText(unsigned int* unicodes, int count, double dx, double dy);
    void sendCallback_didScanPath(bool stroke, bool fill, bool eoFill);
    void sendCallback_didScanPathPattern(bool stroke, bool fill, bool eoFill, const char* key);
    void sendCallback_didScanShadingFill(GfxShading* shading, const char* key);
    void sendCallback_didScanTilingFill(const XPDFTilingFill& fill);
    void sendCallback_didScanXObjectImage(Object* reference, Stream* stream, int inlineImg, const char* key);

    // helpers
    void setCTMClamped(const double m[6]);
    void concatTextMat(double a, double b, double c, double d, double e, double f);
    XPDFFont* lookupFont(const char* name);

    // graphics state (XPDFGfxStateOperators.cpp)
    void opSave(Object args[], int numArgs);
    void opRestore(Object args[], int numArgs);
    void opConcat(Object args[], int numArgs);
    void opSetDash(Object args[], int numArgs);
    void opSetFlat(Object args[], int numArgs);
    void opSetLineJoin(Object args[], int numArgs);
    void opSetLineCap(Object args[], int numArgs);
    void opSetMiterLimit(Object args[], int numArgs);
    void opSetLineWidth(Object args[], int numArgs);
    void opSetRenderingIntent(Object args[], int numArgs);
    void opBeginIgnoreUndef(Object args[], int numArgs);
    void opEndIgnoreUndef(Object args[], int numArgs);
    // text state and positioning (XPDFGfxStateOperators.cpp)
    void opBeginText(Object args[], int numArgs);
    void opEndText(Object args[], int numArgs);
    void opSetCharSpacing(Object args[], int numArgs);
    void opSetFont(Object args[], int numArgs);
    void opSetTextLeading(Object args[], int numArgs);
    void opSetTextRender(Object args[], int numArgs);
    void opSetTextRise(Object args[], int numArgs);
    void opSetWordSpacing(Object args[], int numArgs);
    void opSetHorizScaling(Object args[], int numArgs);
    void opTextMove(Object args[], int numArgs);
    void opTextMoveSet(Object args[], int numArgs);
    void opSetTextMatrix(Object args[], int numArgs);
    void opTextNextLine(Object args[], int numArgs);
    void opSetCharWidth(Object args[], int numArgs);
    void opSetCacheDevice(Object args[], int numArgs);
    // colour (XPDFGfxColor.cpp)
    void opSetFillGray(Object args[], int numArgs);
    void opSetStrokeGray(Object args[], int numArgs);
    void opSetFillCMYKColor(Object args[], int numArgs);
    void opSetStrokeCMYKColor(Object args[], int numArgs);
    void opSetFillRGBColor(Object args[], int numArgs);
    void opSetStrokeRGBColor(Object args[], int numArgs);
    void opSetFillColorSpace(Object args[], int numArgs);
    void opSetStrokeColorSpace(Object args[], int numArgs);
    void opSetFillColor(Object args[], int numArgs);
    void opSetStrokeColor(Object args[], int numArgs);
    void opSetFillColorN(Object args[], int numArgs);
    void opSetStrokeColorN(Object args[], int numArgs);
    void setColorSpace(Object args[], bool stroke);
    void setColor(Object args[], int numArgs, bool stroke);
    void setComponents(Object args[], int numArgs, bool stroke, const char* countMessage);
    void setColorN(Object args[], int numArgs, bool stroke);

    // paths (XPDFGfxPath.cpp)
    void opMoveTo(Object args[], int numArgs);
    void opLineTo(Object args[], int numArgs);
    void opCurveTo(Object args[], int numArgs);
    void opCurveTo1(Object args[], int numArgs);
    void opCurveTo2(Object args[], int numArgs);
    void opRectangle(Object args[], int numArgs);
    void opClosePath(Object args[], int numArgs);
    void opEndPath(Object args[], int numArgs);
    void opStroke(Object args[], int numArgs);
    void opCloseStroke(Object args[], int numArgs);
    void opFill(Object args[], int numArgs);
    void opEOFill(Object args[], int numArgs);
    void opFillStroke(Object args[], int numArgs);
    void opCloseFillStroke(Object args[], int numArgs);
    void opEOFillStroke(Object args[], int numArgs);
    void opCloseEOFillStroke(Object args[], int numArgs);
    void opClip(Object args[], int numArgs);
    void opEOClip(Object args[], int numArgs);
    void opShFill(Object args[], int numArgs);
    void paintPath(bool stroke, bool fill, bool eoFill, bool closeFirst);
    void doDrawPath(bool stroke, bool fill, bool eoFill, const char* key);
    // Key of the pattern event of a painted path.
    static constexpr const char* kPatternKey = "Pattern";
    void doEndPath();
    void doPatternText();
    // Sets the matrix to pattern matrix `p` on the base matrix.
    void placePattern(const double* p);
    // Reports a path filled with a tiling pattern as the pattern's cell
    // tiled over the path; false (nothing reported) for a stroke, text, or a
    // cell that cannot be recorded.
    bool doTilingPatternFill(GfxPattern* pattern, bool stroke, bool eoFill, bool text);
    // The recorded cell of a tiling pattern, by the pattern's object: a page
    // that fills many shapes with one pattern runs its cell once.  At most
    // kMaxTilingCells patterns are recorded a page.
    std::shared_ptr<const XPDFTilingCell> tilingCell(GfxPattern* pattern);
    static constexpr size_t kMaxTilingCells = 64;
    std::map<int, std::shared_ptr<const XPDFTilingCell>> tilingCells_;
    void doShadingPatternFill(GfxPattern* pattern, bool stroke, bool eoFill, bool text);
    void clipToShadingBBoxAndSpace(GfxShading* shading);

    // text showing (XPDFGfxText.cpp)
    void opShowText(Object args[], int numArgs);
    void opShowSpaceText(Object args[], int numArgs);
    void opMoveShowText(Object args[], int numArgs);
    void opMoveSetShowText(Object args[], int numArgs);
    void doShowText(const GooString* s);
    void showActualText(const std::string& text);
    // Runs the glyph procedure of `code` of a Type 3 font at the current
    // line position, so that a glyph without text is still drawn.
    void drawType3Glyph(Gfx8BitFont* font, CharCode code);
    // Glyph procedures being run; one inside another is not run.
    int type3Depth_ = 0;
    // Fills (or strokes, as the render mode says) the outline of glyph
    // `code` of an embedded outline font at the current line position, so
    // that a glyph without text is still drawn.
    // `letter`: the glyph is a letter drawn in place of its text (reported
    // so to the scanner with its path).
    void drawOutlineGlyph(const std::shared_ptr<GfxFont>& font, CharCode code, bool letter = false);
    // Whether drawOutlineGlyph would find an outline for `code` (within the
    // page's budget of such glyphs).
    bool hasOutlineGlyph(const std::shared_ptr<GfxFont>& font, CharCode code);
    // How many times taller than `character` would stand at the font size
    // a large operator, radical or delimiter TeX draws at a size of its own
    // (a display sum, a \Big parenthesis), or a circle font's circle or
    // disc, that reads as `character` stands on the page, when markedly
    // taller; 0 otherwise.
    double sizedGlyphGrowth(const std::shared_ptr<GfxFont>& font, const XPDFFont* record, CharCode code,
                            Unicode character);
    // Glyphs a page draws by their outlines; the rest are left out.
    static constexpr size_t kMaxOutlineGlyphs = 20000;
    size_t outlineGlyphsDrawn_ = 0;
    size_t sizedGlyphsMeasured_ = 0;  // outlines read to weigh sized glyphs, bounded alike
    std::unique_ptr<XPDFGlyphOutlines> glyphOutlines_;  // made on the first such glyph
    std::vector<XPDFGlyphOutlineStep> outlineSteps_;

    // marked content (XPDFGfx.cpp)
    void opBeginMarkedContent(Object args[], int numArgs);
    void opEndMarkedContent(Object args[], int numArgs);
    void opMarkPoint(Object args[], int numArgs);

    // XObjects and inline images (XPDFGfxXObject.cpp)
    void opXObject(Object args[], int numArgs);
    void opBeginImage(Object args[], int numArgs);
    void opImageData(Object args[], int numArgs);
    void opEndImage(Object args[], int numArgs);
    Object buildImageDict();
    size_t inlineImageDataSize(Dict* dict);
    static constexpr int kMaxInlineImageKeys = 256;
    // Inline image data kept for the scanner; a larger image is skipped.
    static constexpr size_t kMaxInlineImageBytes = size_t(64) << 20;
    void doForm(Object* str, const Object* reference);
    // `source`: the form's object when it is drawn by reference.
    void drawForm(Object* str, Dict* resDict, const double* matrix, const double* bbox, bool transpGroup,
                  bool softMask, Ref source = Ref::INVALID());
    // Forms being drawn, by reference: a form met again inside itself is
    // not run a second time.
    std::vector<Ref> formsInProgress_;

    // extended graphics state (XPDFGfxExtGState.cpp)
    void opSetExtGState(Object args[], int numArgs);
    void doSoftMask(Object* str);
    // Soft-mask groups deeper than this are not checked.
    static constexpr int kMaxSoftMaskDepth = 20;

    PDFDoc* doc_;
    XRef* xref_;
    int pageNum_;
    XPDFScannerBase* scanner_;
    XPDFGfxResources* res_ = nullptr;  // owned chain, innermost first
    XPDFFontTable fonts_;
    std::map<std::pair<int, int>, XPDFFont*> fontsByRef_;
    std::unique_ptr<XPDFGfxState> state_;
    // Colour spaces of ICC profiles the page named before.
    XPDFColorSpaceCache colorSpaces_;
    XPDFClipType clip_ = XPDFClipNone;
    int ignoreUndef_ = 0;
    double baseMatrix_[6];
    int formDepth_ = 0;
    bool ocState_ = true;
    std::vector<MarkedContent> markedContent_;
    int excessMarkedContent_ = 0;
    size_t glyphTextShown_ = 0;  // glyph events that carried a Unicode value
    int excessSaves_ = 0;
    // q operators not yet carried out: a save copies the whole state, and
    // most of the time nothing changes it before its Q (see settleSaves).
    int deferredSaves_ = 0;
    Parser* parser_ = nullptr;
    const XPDFPlainContent* plain_ = nullptr;  // the content read in memory, instead of parser_
    // Buffers of content read in memory before, one for each reading that
    // may be going on at once (forms within forms): the next reading reads
    // into one of them.
    std::vector<std::string> contentRooms_;
    std::string takeContentRoom();
    // Content the page may still run; the bytes the core's parser may still
    // read of the content it reads (null when none), and that count when the
    // page's budget last took what it had read.
    size_t maxContentBytes_ = kMaxContentBytes;
    size_t maxPageContentBytes_ = kMaxPageContentBytes;
    size_t pageContentLeft_ = kMaxPageContentBytes;
    size_t* readingLeft_ = nullptr;
    size_t readingSettled_ = 0;
    void settleReading();
    void noteContentCut(ContentCut why);
    ContentCut contentCut_ = ContentCut::None;
    // What the document may still run (the scanner's; null: no bound beyond
    // the page's), taken when the page's content starts: what it granted the
    // page, and whether the page may run less than its own limit for it.
    XPDFContentBudget* budget_ = nullptr;
    bool budgetTaken_ = false;
    size_t budgetGranted_ = 0;
    bool documentBound_ = false;
    void takeDocumentBudget();
    // Whether the content of a stream drawn before was plain, by reference.
    std::map<Ref, bool> plainVerdicts_;
    size_t contentChecks_ = 0;
    int updateLevel_ = 0;
    int lastAbortCheck_ = 0;
};

#endif
