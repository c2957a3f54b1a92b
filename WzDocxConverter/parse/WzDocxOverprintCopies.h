// Glyphs drawn again exactly over themselves, folded while a page is read.
//
// Text drawn many times at one place (a producer's fake bold, or a page
// whose text is drawn hundreds of times over itself) makes one text run per
// glyph and copy, and page layout removes all copies but the last only after
// every step before it has seen them all.  While a scan appends nothing but
// ordinary glyph runs to the page, a glyph that equals, field for field but
// for its drawing indexes, the run of the last glyph of its text drawn in
// its neighbourhood (2 cells of 2 points each way: every run that could
// decide, in the duplicate removal, which copies are grouped with it) is
// folded into that run: the run takes the glyph's indexes, as the last copy
// would be the one kept, and counts the copies it stands for (the duplicate
// removal makes it bold as it would the last of several).
//
// The copies are put back, each a run of its own with its own indexes at its
// place in drawing order, as soon as anything else could tell them apart:
// before a run that is not an ordinary glyph run (drawn by an annotation, or
// discarded) is appended or a run is taken off the page, and at the end of a
// scan whose page holds anything but main text (paths, pictures, text boxes
// or paths).  So a page keeps its copies folded only when, from the scan to
// the duplicate removal, nothing but the copies' count and places could
// differ, and those the folded run carries.
#ifndef WZ_DOCX_OVERPRINT_COPIES_H
#define WZ_DOCX_OVERPRINT_COPIES_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class WzArray;
class WzDocxRunText;
class WzString;
struct WzPDFCTMInfo;

class WzDocxOverprintCopies {
public:
    // The drawing indexes that tell copies of one glyph apart.
    struct Indexes {
        int pdfScanIndex;
        int textScanIndex;
        int textObjectIndex;
        int showTextIndex;
    };

    // Folding on, nothing seen.
    WzDocxOverprintCopies() = default;
    WzDocxOverprintCopies(const WzDocxOverprintCopies&) = delete;
    WzDocxOverprintCopies& operator=(const WzDocxOverprintCopies&) = delete;

    // Whether glyphs are folded now (off after a putBack until reset).
    bool folding() const { return folding_; }
    // Forgets everything and folds again (a new scan of a new page).
    void reset();
    // Stops folding for good in this scan (nothing was folded yet, or it was
    // put back).
    void stop();

    // The last run of a text appended in a cell and when it was appended.
    struct Last {
        WzDocxRunText* run;  // not retained: only compared, or looked up in `folds_`
        int64_t sequence;
    };
    // What a glyph of `text` placed by `info` may be a copy of: with folding
    // on, the run of that text appended last in its cell; a null run
    // otherwise.
    Last mayFold(WzString* text, const WzPDFCTMInfo& info) const;
    // The run of the page that `glyph` (a new run, not yet on the page, its
    // indexes set; not kept) copies exactly, after it took the glyph's
    // indexes and counted it; null when the glyph must go on the page as a run of its
    // own, which the caller then reports with added().
    WzDocxRunText* fold(WzDocxRunText* glyph);
    // The same for a glyph of the text and place that mayFold() found
    // `last` for, nothing appended or put back since (its cell is not
    // looked up again).
    WzDocxRunText* fold(WzDocxRunText* glyph, const Last& last);
    // A run appended to the page; an annotation's or a discarded run first
    // has every copy put back into `runs` and ends the folding.
    void added(WzDocxRunText* run, WzArray* runs);
    // Puts every folded copy back into `runs` (the page's text runs, in the
    // order they were appended) as a run of its own at its place in drawing
    // order, the folded runs taking back their first indexes, and stops
    // folding.
    void putBack(WzArray* runs);
    // Copies folded so far (and not put back).
    int64_t foldedCount() const { return folded_; }

    // A string shown again over itself: once every glyph of a shown string
    // went into a fold (or was dropped before reaching the page) with
    // nothing appended, the same string shown again in the same state folds
    // glyph for glyph into the same runs for as long as nothing is appended
    // or put back, since what each glyph is compared with stays as it was.
    // The caller, who knows the state, keeps what a string did under it.
    struct ShownString {
        std::vector<size_t> folds;  // the fold of each folded glyph, in drawing order
        int64_t asOf = -1;          // runs appended when it was recorded
        int64_t generation = -1;    // of the folding it was recorded in
    };
    // The glyphs of one string follow: the folds they go into are noted.
    void openString();
    // A glyph of the string went to neither a fold nor nowhere (a text box
    // or text path).
    void spoilString() { stringSpoiled_ = true; }
    // The string ended: true, with `shown` filled, when its glyphs went into
    // folds (one at least) and nowhere else, nothing was appended and
    // folding is still on.
    bool closeString(ShownString* shown);
    // Whether `shown` still folds as recorded (nothing appended, put back or
    // started again since).
    bool repeats(const ShownString& shown) const;
    // Folds the glyphs of a string that `shown` repeats: each takes the scan
    // index *nextScanIndex (counted on) and the given text object and
    // showing operator, as fold() would have given it.
    void repeat(const ShownString& shown, int* nextScanIndex, int textObjectIndex, int showTextIndex);

private:
    // A cell of a text, with its hash: a glyph's cell is looked up and then
    // stored, hashed once.
    struct Cell {
        std::string text;
        int64_t column;
        int64_t row;
        size_t hash;
        bool operator==(const Cell& other) const {
            return hash == other.hash && column == other.column && row == other.row && text == other.text;
        }
    };
    // The hash of a cell whose text hashes to `textHash`.
    static size_t HashOf(size_t textHash, int64_t column, int64_t row);
    // A folded run's first indexes and those of each copy folded into it.
    struct Fold {
        WzDocxRunText* run;
        std::vector<Indexes> copies;  // the first, then one per folded copy but the last
        int64_t cleanAsOf;            // `appended_` when its neighbourhood was last found clean
    };

    static Cell cellOf(WzString* text, float x, float yBase);
    static Cell cellOf(WzDocxRunText* run);
    // No run of `run`'s text appended after it within two cells each way.
    bool neighbourhoodQuiet(WzDocxRunText* run, int64_t sequence) const;

    // Folds `run` (at `folds_[index]`) once more for a glyph of `indexes`.
    void foldAgain(size_t index, const Indexes& indexes);

    bool folding_ = true;
    int64_t generation_ = 0;  // counts reset() and stop()
    int64_t appended_ = 0;  // runs appended so far
    int64_t folded_ = 0;
    // The last run of each cell: the cells in the order they were first
    // met, and an open-addressed table of their places (0 for none, else
    // the place plus one; a power of two long, at most half full).  A page
    // puts nearly every glyph in a cell of its own, so a node allocated per
    // glyph and a chain walked in scattered memory cost more than the
    // folding saves.
    struct Entry {
        Cell cell;
        Last last;
    };
    std::vector<Entry> cells_;
    std::vector<size_t> slots_;
    const Last* findCell(const Cell& cell) const;
    void storeCell(Cell&& cell, const Last& last);
    void clearCells();
    // The cell mayFold() looked up last, which added() takes for the run
    // made of that glyph instead of making it again.
    mutable Cell asked_;
    mutable bool askedValid_ = false;
    std::unordered_map<WzDocxRunText*, size_t> foldOf_;  // index into folds_
    std::vector<Fold> folds_;
    // The string in hand (openString .. closeString).
    bool stringOpen_ = false;
    bool stringSpoiled_ = false;
    int64_t stringAsOf_ = 0;
    std::vector<size_t> stringFolds_;
};

#endif
