// The page parser: turns the content of one PDF page into the runs of a
// WzDocxPage.  The exporter makes one per page and calls convertPDFPage,
// which fixes the page's geometry, runs the page scanner over the page with
// the parser as its delegate, scans a second time turned by the dominant
// text-box rotation when the text is mostly rotated, and hands the page to
// its pipeline.
//
// Display space, the space of every run: points, origin at the top-left
// corner of the crop box, y downwards, the page turned upright by the scan
// rotation, and scaled uniformly when the larger side exceeds 1583 points
// (it becomes 1583), else when the smaller side is under 7 points (it
// becomes 7).
//
// Threads: everything runs on the converter's thread except
// convertPDFPageCancel, which may come from another one.  It sets the
// atomic cancel flag and forwards the cancel to the scanner of the scan in
// hand; the scanner pointer is set, cleared and read under `scannerMutex_`
// (never held while scanning).  A cancelled scan ends the page with what was
// read: the rotation test, a possible (complete) rescan and the pipeline
// still run, since every scan starts with the cancel flag cleared.
#ifndef WZ_DOCX_PDF_PAGE_PARSER_H
#define WZ_DOCX_PDF_PAGE_PARSER_H

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "WzDocxOverprintCopies.h"
#include "WzDocxPropertyRecords.h"
#include "WzPDFCTMInfo.h"
#include "WzPDFExporter.h"
#include "WzTransform.h"

class GfxFont;
class Page;
class WzDocxClipRegion;
class WzDocxImageInfo;
class WzDocxDocument;
class WzColor;
class WzDocxPage;
struct WzPDFOptions;
class XPDFGfxState;
class XPDFScanner;
struct XPDFTilingFill;
class XPDFStateExtension;

// Where the next glyph is expected: font size, display transform at that
// origin and the geometry record built from it.
struct WzNextGlyphState {
    float fontSize = 0;
    WzTransform transform = {0, 0, 0, 0, 0, 0};
    WzPDFCTMInfo ctmInfo;
};

class WzDocxPDFPageParser : public WzPDFExporter {
public:
    // The parser of a page of `document`'s conversion (not owned); the
    // options come from the layout manager.
    explicit WzDocxPDFPageParser(WzDocxDocument *document);
    // Releases the page object.
    ~WzDocxPDFPageParser() override;

    // Scans the page and runs the page pipeline on what was read.  False for
    // a null page or one the PDF core cannot use (no page object is made).
    bool convertPDFPage(Page *page, int index, bool isFirst, bool isLast, bool isTXT);
    // Stops the scan in hand at its next content object; any thread.
    void convertPDFPageCancel();

    // Rotation (the page's own minus `extraRotation`, into 0..359), boxes
    // and display transform of the page.
    void setUpCurrentPageInfo(Page *page, int extraRotation);
    // One scan onto a new page object.
    void reDoContentPDFParser(Page *page, int index, bool isFirst, bool isLast, bool isTXT);

    // Display-space helpers, valid while a glyph callback runs (`state`
    // set): text space at the glyph origin to display space; the same at the
    // origin moved by the glyph's offset; the display extent of a text-space
    // length laid along the base line.
    WzTransform currentDisplayTextTransform();
    WzTransform nextDisplayTextTransform(WzSize offset);
    WzSize convertToDisplaySpaceWidth(float width);

    // True when the page has no text box, text path, image or path run.
    bool isContentCurrentEmpty();
    // Always true.
    bool isUnderTextAnnotForPDFAnnotionIndex(int index);

    // Scanner events: each keeps the state in force for the helpers above.
    void XPDFScannerDelegate_didScanFont(XPDFScanner *, XPDFGfxState *, XPDFFont *, float) override;
    bool XPDFScannerDelegate_didScanText(XPDFScanner *, XPDFGfxState *, WzString *, WzSize) override;
    bool XPDFScannerDelegate_keptTextLine(XPDFScanner *, XPDFGfxState *, double *, double *) override;
    bool XPDFScannerDelegate_willScanString(XPDFScanner *, XPDFGfxState *, const char *, size_t) override;
    void XPDFScannerDelegate_didScanString(XPDFScanner *, XPDFGfxState *) override;
    void XPDFScannerDelegate_didScanImage(XPDFScanner *, XPDFGfxState *, XPDFXObjectImage *) override;
    void XPDFScannerDelegate_didScanPath(XPDFScanner *, XPDFGfxState *, WzPath *, bool, bool, bool) override;
    void XPDFScannerDelegate_didScanPathPattern(XPDFScanner *, XPDFGfxState *, WzPath *, bool, bool,
                                                bool) override;
    void XPDFScannerDelegate_didSkipPicture(XPDFScanner *, XPDFGfxState *, WzRect) override;
    void XPDFScannerDelegate_didScanTilingFill(XPDFScanner *, XPDFGfxState *, const XPDFTilingFill &) override;
    void XPDFScannerDelegate_didScanShadingFill(XPDFScanner *, XPDFGfxState *, GfxShading *,
                                                const char *) override;

    WzPDFOptions *options;            // not owned
    XPDFGfxState *state;              // of the callback in hand
    Page *page;                       // not owned
    WzDocxPage *currentPage;          // one reference owned
    bool isBeforeFirstGlyph;
    WzRect currentPageMediaBox;       // after rotation, origin as in the PDF
    WzRect currentPageCropBox;        // after rotation; origin raised to 0; size scaled
    bool isTXT;
    int currentPageRotationAngle;     // 0..359
    WzTransform currentPageTransform; // user space to display space
    float currentPageDisplayScale;    // the scale within currentPageTransform
    WzNextGlyphState mainTextNextGlyph;
    WzNextGlyphState nextGlyph;
    WzDocxDocument *document;         // not owned

    // ----- Glyphs (WzDocxPDFPageParser_Text.cpp) ----------------------------
    // Places a glyph that passed the filters in the main text (one run per
    // glyph), or hands it to a text box or text path by its direction.
    void usingDocxMainText(WzString *glyph, WzSize offset);
    // The run properties of the glyph in hand; `rotation` feeds the slant
    // test (0 for main text, images and paths).
    WzDocx_RPr currentRProperty(float rotation);
    // "Arial" for a missing or unusable font name, else the name.
    static WzString *fixErrorFontName(WzString *name);
    // The geometry record of a glyph shown under `t` in the state's font.
    WzPDFCTMInfo glyphInfoAt(WzTransform t);
    // One blank of the glyph in hand (its advance `offset`): the extent of
    // its frame in display space (upright text: its width), and its length
    // along the base line whatever the turn.
    WzSize currentBlankDisplaySize(WzSize offset);
    float currentBlankLength(WzSize offset);

    // ----- Text boxes and text paths (WzDocxPDFPageParser_TextBox.cpp) -------
    // A glyph turned by about a quarter, half or three-quarter turn opens a
    // text box (a lone blank or control byte opens nothing); any other
    // direction a text path.  The two entry points are virtual so that the
    // routing can be watched.
    virtual void newDocxTextBox(WzString *glyph, WzSize offset);
    virtual void newDocxTextPath(WzString *glyph, WzSize offset);
    // The open box or path takes the glyph, or is closed and the glyph goes
    // through the main text again.
    void usingDocxTextBox(WzString *glyph, WzSize offset);
    void usingDocxTextPath(WzString *glyph, WzSize offset);
    // The text as a run of its own in the box's last paragraph, as wide as
    // its glyph's step along the line and `gap`, the distance its leading
    // blanks stand for.
    void appendDocxTextBox(WzString *text, WzSize offset, float gap);
    void appendDocxTextPath(WzString *glyph, WzSize offset);
    // Close the open box or path into a run; nothing when none is open.
    void endTextBoxWritingIfNeed();
    void endTextPathWritingIfNeed();
    // A text box of one paragraph and one run for free text drawn in `rect`
    // (user space); `alignment` 1 centres it, 2 aligns it right.  Nothing for
    // invisible text or a cancelled scan.
    void WzPDFConentParser(WzRect rect, WzString *text, WzString *fontName, WzColor *color, float fontSize,
                           int alignment, bool stroked, bool filled);

    // ----- Paths (WzDocxPDFPageParser_Path.cpp) -----------------------------
    // A scan takes at most this many paths (as path runs or as white covers
    // that hide what lies under them); the paths drawn after them are left
    // out unread, so that a page of millions of paths keeps its text and
    // images within bounded memory and time.
    static constexpr long kMaxPathsPerPage = 100000;
    long maxPathsPerPage = kMaxPathsPerPage;
    // The paths of the last scan left out by that bound.
    long pathsLeftOut() const { return pathsLeftOut_; }
    // Why the page's content was cut short (empty when it was not).
    const std::string &contentCut() const { return contentCut_; }
    // Why an image of the page was left out (empty when none was).
    const std::string &imageLeftOut() const { return imageLeftOut_; }
    // Glyphs drawn again exactly over themselves are folded into one run
    // while a page of main text alone is read (WzDocxOverprintCopies); off,
    // every copy is a run of its own from the start.
    bool foldsOverprintCopies = true;
    // A string shown again in the very state it was shown in before, when
    // every glyph of it went into a fold then, is folded as a whole
    // (WzDocxOverprintCopies::ShownString) without its glyph events; off,
    // each glyph of it is placed and compared on its own.
    bool foldsWholeStrings = true;
    // Strings the scan in hand folded as a whole.
    long stringsFoldedWhole() const { return stringsFoldedWhole_; }
    // Remove the run texts (path runs) whose frame lies inside `rect`.
    void removeTextHidenBehindInRect(WzRect rect);
    void removePathHidenBehindInRect(WzRect rect);
    void removeObjectsHidenBehindInRect(WzRect rect);

    // The crop box and the media box in display space: the crop box is
    // (0, 0, w, h); the media box is the PDF's mapped by the page transform.
    WzRect displayCropBox() const;
    WzRect displayMediaBox() const;

    // The display scale of a crop box of w × h points: 1583 / max(w, h) when
    // the larger side exceeds 1583, else 7 / min(w, h) when the smaller is
    // under 7, else 1.
    static float DisplayScaleForSize(WzSize size);

private:
    // Closes a text box or text path still being collected, also after a
    // cancel, so that what was read of it is kept.
    void _endOpenTextObjects();
    // A drawing ends an open text box or text path; the main text's next
    // glyph state comes back.  `boxOnly` leaves a text path open.
    void _closeOpenTextObjectForDrawing(bool boxOnly);
    // The state's fill colour as 16.16 components (black without a colour
    // space).
    void _fillRGB16(int rgb16[3]) const;
    // One blank of the glyph in hand in text-line units.
    float _blankTextWidth(WzSize offset);
    // The font record of the state's font, as the scanner reported it.
    XPDFFont *_currentFont() const;
    // A picture run of `info` with the drawing order and z-order of the page.
    // Adds a run of a picture the image kit rendered in the page's user
    // space (`rect` its frame reflected within `context`), as a shading's;
    // nothing for no file.
    void _addRenderedPicture(WzString *file, WzRect rect, WzSize context, const char *name);
    void _addImageRun(WzDocxImageInfo *info, WzString *title, WzString *file, bool isShading);

    // What of its page path a path run is, besides the whole of it.
    enum PathRunPart {
        kWholePath = 0,
        kDashesOfStroke = 1,   // the dashes a dashed stroke draws, written solid
        kFillOfStroked = 2,    // the fill of a path also stroked: no white cover
    };
    // One path run of `display` (display space, taken over by the run or
    // released) drawn in the state's colours, or the white cover it is.
    void _addPathRun(XPDFGfxState *s, WzPath *display, bool fill, bool stroke, float width, WzColor *strokeColor,
                     WzColor *fillColor, PathRunPart part);
    // The region of the state's clip paths (user space, each with its own
    // transform) in display space: made again only when they change (their
    // key or the page transform), as a run of paths or glyphs mostly shares
    // one clip. `clips`, when given, are those paths made already; else
    // they are made only when the region is.
    const WzDocxClipRegion &_clipRegion(const XPDFStateExtension &extension, WzArray *clips = nullptr);
    // Whether the state's clip paths hide a label's glyph: the glyph's box,
    // from the middle of its side at `from` to that at `to` (display space,
    // halfway between ascent and descent), has its middle outside the clip,
    // and the clip is a label's box, under kMostLabelBoxEms ems of `size`
    // along the base line. Lines a column's frame cuts keep their text in
    // the flow.
    bool _isGlyphClipped(WzPoint from, WzPoint to, float size);
    static constexpr double kMostLabelBoxEms = 5;
    std::unique_ptr<WzDocxClipRegion> clipRegion_;
    unsigned long long clipRegionKey_ = 0;
    WzTransform clipRegionTransform_ = WzTransformIdentity;

    // The page canvas of the clip kit in display space: the crop box and
    // the media box on the display page from the origin.
    WzSize _clipContextSize() const;
    // The page canvas of the shading kit in the page's user space, from the
    // origin to the media box's far corner.
    WzSize _userSpaceContextSize() const;

    // Font records by the PDF core's font, for the scan in hand.
    std::unordered_map<const GfxFont *, XPDFFont *> fontRecords_;

    // The display media box of the last page and transform asked about.
    struct MediaBoxMemo {
        const Page *page = nullptr;
        WzTransform transform = {};
        WzRect box = {};
    };
    mutable MediaBoxMemo mediaBoxMemo_;

    // Where the open text box lies in its reading frame (its glyph points
    // turned back by its rotation): the start of its lines, the top of its
    // first line and the farthest end of a line.
    struct OpenTextBoxExtent {
        float lineStart = 0;
        float top = 0;
        float right = 0;
        int lastTextShow = -1;  // the text-showing operator of the box's last glyph
    };
    OpenTextBoxExtent openTextBox_;
    // The text-showing operator of the open text path's last glyph.
    int textPathLastShow_ = -1;

    // Where the glyph in hand is drawn, set while its event is handled: the
    // state does not change within one event, so the routes it takes reuse
    // what the event's filter worked out.
    struct GlyphPlacement {
        bool valid = false;
        WzTransform transform{};
        WzPDFCTMInfo info{};
        bool blank = false;  // the glyph's text is a blank
        float size = 0;      // the width of the glyph's size on the page
        bool clipped = false;  // the page's clip hides the glyph
    };
    GlyphPlacement glyphInHand_;

    // What a glyph's box and size on the page are worked out from, compared
    // bit for bit: only the very same numbers reuse a result.
    struct GlyphMetricsKey {
        WzTransform transform{};
        float fontSize = 0;
        float ascent = 0;
        float descent = 0;
        bool sameAs(const WzTransform &t, float size, float a, float d) const;
    };

    // The font box last worked out for where the next glyph goes, with what
    // it came from: the next glyph of a run of text mostly stands just
    // there, and is measured from the very same numbers again.
    struct FontBoxMemo {
        bool valid = false;
        GlyphMetricsKey key;
        WzPDFCTMInfo info{};
    };
    FontBoxMemo nextFontBox_;
    // WzPDFTransformGetFontCTMInfo of these, taken from nextFontBox_ when
    // they are its very numbers.
    WzPDFCTMInfo _fontBox(const WzTransform &t, float fontSize, float ascent, float descent);

    // The size and shear of the run properties last worked out, with the
    // transform, metrics and rotation they came from: the paths of a
    // spreadsheet cell all ask with the text state of the cell before.
    struct SizeShearMemo {
        bool valid = false;
        GlyphMetricsKey key;
        float rotation = 0;
        float size = 0;
        float shear = 0;
    };
    SizeShearMemo sizeShearMemo_;

    // The run properties of currentRProperty(), valid until the next call.
    const WzDocx_RPr &_currentRPropertyRecord(float rotation);

    // Run properties made for glyphs with what they were made from: a page
    // shows long stretches of glyphs in a few fonts, sizes and colours, and
    // each would otherwise build the same record again.  Several are kept,
    // the oldest replaced first, so that text switching between fonts still
    // finds them, and so do the paths of a spreadsheet, each painted in the
    // fill colour of its cell (a few dozen colours in turn).  Only the very
    // same inputs reuse a record: the result is that of building it again.
    struct GlyphPropertyMemo {
        bool valid = false;
        std::optional<std::string> name;
        std::optional<std::string> replacement;
        int flags = 0;
        int renderMode = 0;
        bool invisible = false;
        float size = 0;
        float shear = 0;
        int rgb16[3] = {0, 0, 0};
        WzDocx_RPr rPr{};
    };
    static constexpr size_t kGlyphPropertyMemos = 64;
    // Grows as records are made (a page of one font keeps one), up to
    // kGlyphPropertyMemos.
    std::vector<GlyphPropertyMemo> glyphPropertyMemos_;
    size_t glyphPropertyMemoLast_ = 0;  // the entry found or made last
    size_t glyphPropertyMemoNext_ = 0;  // the entry replaced next

    // What of a string's state its glyphs change: read when it starts.
    struct StringStart {
        const char *bytes = nullptr;  // the string's codes, valid until its end
        size_t length = 0;
        double lineX = 0;
        double lineY = 0;
        bool beforeFirstGlyph = false;
        double blankWidth = 0;  // the font record's kept blank width
    };
    StringStart _stringStart(XPDFGfxState *s, const char *bytes, size_t length) const;
    // Everything the glyphs of a string that started as `start` in `s` are
    // placed, filtered, styled and folded by, with the string's codes, as
    // bytes compared bit for bit: the same key makes the same glyphs.
    std::string _shownStringKey(XPDFGfxState *s, const StringStart &start) const;
    // What a string did, by its key: the folds its glyphs went into and the
    // next-glyph states they left.  All are of the same folding and number
    // of appended runs, and are forgotten together when those change.
    struct ShownStringCopy {
        WzDocxOverprintCopies::ShownString shown;
        std::shared_ptr<GfxFont> font;  // keeps its address from being reused
        WzNextGlyphState next;
        WzNextGlyphState mainTextNext;
    };
    static constexpr size_t kShownStrings = 4096;
    std::unordered_map<std::string, ShownStringCopy> shownStrings_;
    bool stringInHand_ = false;  // a string not folded whole is being shown
    StringStart stringStart_;
    long stringsFoldedWhole_ = 0;

    std::mutex scannerMutex_;
    XPDFScanner *scanner_;            // the scan in hand, else null
    WzDocxOverprintCopies overprints_; // of the scan in hand
    long pathsTaken_ = 0;             // paths the scan in hand took
    long pathsLeftOut_ = 0;           // and those it left out
    bool dotsOfStroke_ = false;       // the path in hand is the dots of a stroke
    std::string contentCut_;
    std::string imageLeftOut_;
    // Exported picture files that a run of the scan in hand names as they
    // are: their files are needed, whatever later draws of them do.
    std::unordered_set<std::string> imageFilesNamed_;
};

#endif
