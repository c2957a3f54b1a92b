// How the page parser decides, glyph by glyph, whether rotated text goes on
// in the open text box or text path: the rotation class of a glyph, the step
// from where the last glyph ended to the new one (same line, next line or a
// break), and where the finished box or path lies on the page.
//
// Text boxes hold text turned by a quarter, half or three-quarter turn.  All
// of a box's distances are measured in the box's reading frame: the glyph
// points turned back by the box's rotation, so that every box reads like
// upright text (base line towards +x, the next line at larger y) whether
// its glyphs run down, up or backwards on the page.  The quarter turns are
// exact swaps of coordinates, so no rounding enters the comparisons.
#ifndef WZ_DOCX_TEXT_BOX_GEOMETRY_H
#define WZ_DOCX_TEXT_BOX_GEOMETRY_H

#include "WzGeometry.h"
#include "WzPDFCTMInfo.h"

// What the next glyph does to the open text box.
enum WzDocxTextBoxStepKind : int {
    WzDocxTextBoxStep_SameLine = 0,      // appended to the last paragraph
    WzDocxTextBoxStep_NewParagraph = 1,  // starts the next line of the box
    WzDocxTextBoxStep_Close = 2,         // the box ends; the glyph is main text again
};

struct WzDocxTextBoxStep {
    WzDocxTextBoxStepKind kind = WzDocxTextBoxStep_Close;
    float lineDistance = 0;  // d: base line to base line, across the lines
    float gap = 0;           // g: along the line, from where the glyph was expected
    float blankWidth = 1;    // E: one blank along the line, at least 1
    float lineHeight = 0;    // v: top of the expected place to the glyph's bottom
    int blanks = 0;          // same line: blanks put in front (0..255); -1 for a
                             // small step backwards, appended as it is
    float indentLeft = 0;    // new paragraph: its start right of the box's start
};

class WzDocxTextBoxGeometry {
public:
    // The farthest a following line may lie for the box to go on.
    static constexpr float kMaxLineDistance = 96.0f;
    // Gaps of at least this many blanks break the box.
    static constexpr float kMaxBlankGap = 4.5f;
    // Steps back by more than this share of a line height break the box.
    static constexpr float kMaxStepBack = 0.6f;
    // A box is written this much longer than its widest line.
    static constexpr float kWidthSlack = 10.0f;
    // A box turned a quarter turn is written this much wider across its
    // lines than their exact heights: a word processor lets the last line's
    // descent hang below its exact line, and a box of fixed size without
    // room for it cuts that line off (a box with a fixed frame; upright
    // boxes grow to their text). The growth lies after the last line, so
    // the lines stay where they are.
    static constexpr float kLinesSlack = 10.0f;

    // 0 for base lines within 5 degrees of level, 90, 180 or 270 within 5
    // degrees of those turns (bounds excluded), else the rotation itself.
    static float RotationClass(float rotation);
    // A display-space point turned back by the box rotation (90, 180, 270;
    // any other value leaves it as it is), and the way back.
    static WzPoint ToReadingFrame(WzPoint p, float rotation);
    static WzPoint FromReadingFrame(WzPoint p, float rotation);

    // The step from `expected` (the place after the box's last glyph) to the
    // glyph `info`, in a box of `rotation` whose lines start at `lineStart`
    // (reading frame x of the box's first glyph).  `blank` is one blank of
    // the glyph's font in display space; its length counts, whatever its
    // direction. A gap on the line of at least `wordGap` (when positive)
    // counts as one blank at least: a string shown by an operator of its own
    // after a tenth of its size (close tick labels) is a word of its own.
    static WzDocxTextBoxStep NextStep(const WzPDFCTMInfo& expected, const WzPDFCTMInfo& info, float rotation,
                                      WzSize blank, float lineStart, float wordGap = 0);

    // The corner the text box writer places a box of `rotation` by, from the
    // reading-frame left and top of its text and its height across the lines:
    // the right and top edge at 90 degrees, the left and bottom edge at 270,
    // the right and top edge of the turned box at 180.
    static WzPoint BoxAnchor(float left, float top, float height, float rotation);

    // A text path goes on with `info` when its rotation is within 5 degrees
    // of the glyph before (`expected`) and of the direction from the path's
    // start, and it is mirrored the same way.  No wrapping: 359 and 1 differ
    // by 358.
    static bool TextPathContinues(const WzPDFCTMInfo& expected, const WzPDFCTMInfo& info, WzPoint start);

    // The blanks a text path takes before the glyph `info` when its last
    // glyph ended at `expected`: the gap along the path's `rotation` (the
    // direction of reading on the page) in blanks of length `blank`, one at
    // least when the gap reaches `wordGap` (when positive), none for a gap
    // that steps back; -1 for a gap of kMaxBlankGap blanks or more, which
    // parts the path (tick labels set apart along a turned axis each keep
    // their place).
    static int TextPathBlanks(const WzPDFCTMInfo& expected, const WzPDFCTMInfo& info, float rotation,
                              float blank, float wordGap = 0);
    // The unturned frame of a text path whose glyphs' top edge runs from
    // `start` to `end` at `rotation` degrees (clockwise on the page): as long
    // as the segment, `height` high, centred where the turned glyphs' box is
    // centred (half the height below the segment's middle, across the
    // reading direction), since the writer turns the frame about its centre.
    static WzRect TextPathFrame(WzPoint start, WzPoint end, float height, float rotation);
};

#endif
