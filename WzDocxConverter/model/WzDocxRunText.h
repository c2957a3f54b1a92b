// A text run: one piece of running text with uniform run properties.  Page
// parsing makes one per glyph string; page layout splits, joins, measures
// and orders them into lines and paragraphs.  Written as a w:r holding the
// run properties and a w:t, or as its plain text.
#ifndef WZ_DOCX_RUN_TEXT_H
#define WZ_DOCX_RUN_TEXT_H

#include <set>
#include <string>

#include "WzDocxRun.h"

class WzString;

class WzDocxRunText : public WzDocxRun {
public:
    // Empty text, language "en-US", zero metrics, default run properties.
    WzDocxRunText();
    // The same with the run properties `rPr` and, when given, a copy of
    // `runText` as its text (as setRunText() stores it) and `language`
    // (shared, never changed in place) as its language.
    explicit WzDocxRunText(const WzDocx_RPr& rPr, WzString* runText = nullptr, WzString* runLanguage = nullptr);
    // The same holding `sharedText` itself (retained; an empty text when
    // null) instead of a copy: for a run only compared and then dropped (a
    // glyph tried as a copy of a run drawn before), whose text is neither
    // changed nor kept.
    struct SharedText {};
    WzDocxRunText(const WzDocx_RPr& rPr, WzString* sharedText, WzString* runLanguage, SharedText);
    ~WzDocxRunText() override;

    // A new run owned by the caller with this run's fields: the base run's
    // (scan indexes, properties, glyph geometry, flags), copies of the text
    // and language, the metrics, blank flags and text indexes.
    WzDocxRunText* copy() override;
    WzDocxRunText* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // w:r with the run properties (the run's textSpacing spread over its
    // characters as character spacing) and w:t with the text, then
    // w:softHyphen when softHyphenBehind is set. A delimiter drawn tall
    // (rProperty.drawnHeight) is written at the size it is drawn at,
    // centred on the formula's axis, blanks around it in a w:r of their own
    // at the run's size.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // The text unchanged; nothing for an empty run.
    void writeWithTextWriter(WzTextFileWriter* writer, bool flag) override;
    // The glyph box (ctmInfo.frame).
    WzRect displayRect() override;

    // Stores a copy of `text` (an empty text for null).  A non-empty text
    // beginning with " " sets startsWithBlank, one ending with " " sets
    // endsWithBlank; a flag whose test fails keeps its value.  An empty text
    // clears both.
    void setRunText(WzString* text);
    // Whether the text is only digits, blanks and the signs, separators and
    // currency marks of figures (ASCII); `digit` is set when it holds a
    // digit and left alone otherwise.
    bool isFigureText(bool* digit) const;

    WzString* text;            // never null
    float spaceWidth;          // points: one blank in the run's font and size
    float standardSpaceWidth;  // points: the reference blank width of layout
    float textWidth;           // points: the text as drawn
    float insideSpacing;       // points: spacing found inside the glyph string
    float textSpacing;         // points: extra space spread over the characters
    WzString* language;        // never null
    int textObjectIndex;       // the PDF text object (BT ... ET) it came from
    int ShowTextIndex;         // the text-showing operator it came from
    bool startsWithBlank;
    bool endsWithBlank;
    // The page drew a blank glyph right after this run's last glyph, and
    // the blank was taken out of the line: the gap behind is a word space.
    bool blankBehind = false;
    // The page broke a word here at its line end with a hyphen, and the
    // hyphen was taken out when the lines became one paragraph: written as
    // an optional hyphen after the text, so a word processor may break the
    // word where the page did (its own wrap of the paragraph otherwise
    // moves the whole word to the next line and the paragraph grows).
    bool softHyphenBehind = false;
    // The run's font is replaced by one of another design that sets its
    // text narrower than the page does, and the run keeps the page's widths
    // (which line and word analysis read): when its line is written, the
    // difference goes to its character spacing (widthToPageSpacing), so a
    // word processor sets the text as wide as the page and breaks its lines
    // where the page does.
    bool spacedToPageWidth = false;
    // A blank written for a gap between words that the page sets on its own
    // place (a line of prose that stood on one tab stop a word): as before a
    // tab, the text before it takes back what a reader draws too wide, so
    // the words after it keep their place and the line its end.
    bool holdsWordGap = false;
    // A glyph string of a displayed formula, written in a box where the page
    // draws it: each gap between its words is a tab to the next word's
    // place, so the widths of a stand-in face, which a reader measures
    // otherwise than we do (a sign it draws from a fallback face), move no
    // word past the gap after it.
    bool placedByStops = false;
    // A gap between two such strings this share of the type size wide or
    // wider parts two words of the formula: TeX's thin space (a sixth of an
    // em, after a comma, around a dot) and its wider spaces around a sign.
    // Bridged by a blank, a thin space left the stand-in face's widths of
    // the words before it to add up: "f(u|y, θ, β)" stood points off.
    static constexpr float FormulaWordGapEm = 0.15f;
    int textScanIndex;         // position among the page's text runs
    int textScanIndexCount;    // text-run positions it stands for
    // The same glyph drawn this many times exactly here, folded into this
    // run while the page was read (WzDocxOverprintCopies); the run stands
    // for the last of them.
    int copiesDrawn = 1;

    // ----- Page layout (defined in layout/WzDocxRunTextLayout.cpp) ----------
    // The base line's y: the glyph box's side at the origin.
    float yBase() const { return ctmInfo.outlineY[2]; }
    // The same text (byte for byte) at the same place (x within 1.5 and
    // within half the run's width, base line within 1.0) with equal run
    // properties (IsEqualRPr).
    bool isDuplicateRunText(WzDocxRunText* other);
    // Only blanks (space, tab, line feed; an empty text too), neither
    // underlined nor struck through.
    bool isBankSpaceRunText();
    // Appends one blank: the inside spacing grows by its share per
    // character, the glyph box by that share and one blank width.  Returns
    // spaceWidth.
    float addBlankSpaceTextBehind();
    // Takes the last character out: the width and inside spacing lose that
    // character's share.  False (and nothing changes) for fewer than two
    // characters.
    bool removeLastCharacter();
    // For a run standing for two or more drawing positions: a trailing
    // white-space character (blank, tab, CR, LF) leaves the run, and a new
    // one-blank run placed right behind it takes the next position.  The new
    // run is owned by the caller; null for fewer than two positions.
    WzDocxRunText* splitBlackSpaceRunTextBehind();
    // Frame top + 2 × frame height + 1.
    float doubleBottomLine();
    // Brings the size to the nearest half point with the widths scaled alike
    // (the width lost goes to the character spacing), then, when asked, sets
    // the widths from an installed font of the run's name or of its
    // replacement name (taking the replacement names in the latter case).
    // standardSpaceWidth keeps the blank width the run came with.  A size
    // that is not a positive finite number, or one that would round to 0,
    // stays as it is with the widths.
    void optimizePropertyAtStart(bool replaceFont);
    // The installed-font answers for the font name and the replacement name
    // last asked about; the runs of a page mostly share their fonts, so a
    // page keeps one of these for all its runs.
    struct InstalledFontMemo {
        struct Slot {
            bool known = false;
            bool installed = false;
            WzDocxFontName name;
            // Whether the font named by `field` (a font-name field of run
            // properties) is installed, as WzDocxFontMeasure answers for the
            // name; the slot keeps the answer for the last name.
            bool isInstalled(const WzDocxFontName& field);
        };
        Slot name;
        Slot replacement;
        // The same for whether a replacement is a metric-compatible clone
        // of a font, and for the width of a blank in a font, size and
        // weight: the answers for the last pair and the last font asked.
        struct MetricSlot {
            bool known = false;
            bool metric = false;
            WzDocxFontName font;
            WzDocxFontName replacement;
            bool isMetric(const WzDocxFontName& fontField, const WzDocxFontName& replacementField);
        };
        struct BlankSlot {
            bool known = false;
            bool bold = false;
            float size = 0;
            float width = 0;
            WzDocxFontName font;
            // `name` is `field`'s text.
            float widthIn(const WzDocxFontName& field, WzString* name, float fontSize, bool isBold);
        };
        // The name of the last font measured as a string, for the
        // measuring calls: a page's runs mostly share a font, and a string
        // made and freed per run cost more than the measure's own lookup.
        struct NameSlot {
            WzDocxFontName font;
            WzString* text = nullptr;
            NameSlot() = default;
            NameSlot(const NameSlot&) = delete;
            NameSlot& operator=(const NameSlot&) = delete;
            ~NameSlot();
            // `field`'s text, owned by the slot (valid until the next call).
            WzString* of(const WzDocxFontName& field);
        };
        MetricSlot metric;
        BlankSlot blank;
        NameSlot measured;
        // Pairs of a font that is not installed and its installed
        // replacement (no metric-compatible clone) in which the page's
        // text of that font comes out wider than on the page, each as the
        // font name, a 0x1F byte and the replacement name.
        std::set<std::string> widerReplacements;
    };
    // The same, with the answers kept in `memo`.  A run in a replacement
    // listed in the memo's widerReplacements takes its widths from the
    // replacement, as from a metric-compatible clone: the difference goes
    // to its character spacing, so the reader sets it as wide as the page.
    void optimizePropertyAtStart(bool replaceFont, InstalledFontMemo& memo);
    // Fills the memo's widerReplacements from the runs of a page (before
    // their properties are settled): the replacements that set the text of
    // the runs naming a font, all together, more than a hundredth wider than
    // the page's widths of that text.  A replacement of another design only
    // keeps the page's widths, which line and word analysis read, where it
    // sets the text no wider; a wider one would overflow the lines and cells
    // measured from the page.
    static void NoteWiderReplacements(WzArray* runs, InstalledFontMemo& memo);
    // The character spacing (points, over the whole run) that makes the
    // run's font, as written, set its text as wide as textWidth, in
    // `*spacing`, a super- or subscript measured at the size the reader
    // draws it.  False (and `*spacing` untouched) unless
    // spacedToPageWidth, for a script of one character or of no known
    // size, and where the font gives no usable width or the difference is
    // more than half the text's width.
    bool widthToPageSpacing(float* spacing) const;
    // The share of its written size a reader draws a super- or subscript
    // at (LibreOffice 58 %; Word about two thirds).
    static constexpr float ReaderScriptShare = 0.58f;
    // The size the run is written at: a script with a known size
    // (rProperty.scriptSize) so large that the reader draws it at that
    // size, at least 8 points, but grown past rProperty.sz only while the
    // reader draws it no wider than the page (textWidth, less the negative
    // spacing of a letter alone, which the reader does not draw);
    // rProperty.sz for any other run.
    float writtenSize() const;
    // The same for any run, spacedToPageWidth or not: what sets its text,
    // written, as wide as the page has it (a turned line's runs, whose
    // widths are the page's).
    bool widthToWrittenSpacing(float* spacing) const;
    // For a run whose installed font cannot show all of its text: the
    // first of the replacement and the stock font of the font's class
    // (Times New Roman, Courier New, Arial) that is installed and shows it
    // becomes the run's font, its width measured there, the rest to
    // `pageWidth` in *spacing and its blank's width in *blank. False, and
    // nothing changed, when neither does.
    bool takeFontShowingText(float size, float pageWidth, float* spacing, float* blank);
    // The width of a hyphen in the run's font as written, at its size: what
    // a word processor draws where it breaks a word at an optional hyphen.
    // 0 where the font gives no usable width.
    float writtenHyphenWidth() const;
    // The width of one blank in the run's font as written, at its size; 0
    // where the font gives no usable width.
    float writtenBlankWidth() const;

    // The widest gap (points) that still glues `next` to `previous`: a
    // point; for a string shown by an operator of its own (placed anew, as a
    // plot's tick labels are), a tenth of its size when that is less, so
    // small labels set close together stay words ("0.20.40.6" at 8 points).
    static float JoinGap(const WzDocxRunText* previous, const WzDocxRunText* next);

    // Static operations on arrays of text runs.  "New" arrays belong to the
    // caller (one reference); runs are returned without a reference.
    // Sorts by pdfScanIndex (stable) and numbers textScanIndex 0, 1, 2, ...
    // with a count of 1.
    static void UpdateRunTextArrayPDFScanIndex(WzArray* runs);
    // Union of the frames; WzRectZero for none; one run's frame as it is.
    static WzRect FrameOfRunTextArray(WzArray* runs);
    // The run with the largest doubleBottomLine (the earliest of equals).
    static WzDocxRunText* FindBottomAfterRunText(WzArray* runs);
    // The run with the smallest yBase (the earliest of equals).
    static WzDocxRunText* FindMinBaseLineRunText(WzArray* runs);
    // New array: the first run and the later runs whose base line lies
    // within 1.0 (exclusive) of the first run's; null for none.
    static WzArray* CollectSameBaseLineRunTexts(WzArray* runs);
    // New array: the first run and the later annotation runs of its
    // annotation index; null for none.
    static WzArray* FindSameAnnotionRunText(WzArray* runs);
    // New array of new arrays: the runs grouped by annotation; empties
    // `runs`.
    static WzArray* FindGroupSameAnnotionRunText(WzArray* runs);
    // New array: the leading runs that make up one text box, with the blank
    // runs split off to bridge gaps; null for none.
    static WzArray* CollectTextBoxRunTexts(WzArray* runs);

private:
    // The constructors' common part: `heldText` is the run's own reference.
    struct HeldText {};
    WzDocxRunText(const WzDocx_RPr& rPr, WzString* heldText, WzString* runLanguage, HeldText);
    // One w:r of `properties` and the `length` bytes at `bytes`, then
    // w:softHyphen when `hyphenBehind`.
    static void writePiece(WzXMLFileWriter* writer, const WzDocx_RPr& properties, const char* bytes, size_t length,
                           bool hyphenBehind);
};

#endif
