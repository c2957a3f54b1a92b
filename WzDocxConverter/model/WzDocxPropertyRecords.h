// The formatting records of the document model: run, paragraph, section,
// border, shading, margin and table properties.  Page layout and table
// recognition fill them; the property writers of WzDocxUtilities turn them
// into WordprocessingML.  They are plain values, copied wherever they go and
// never shared: the per-column widths of a section and the column widths of
// a table grid are vectors, so a copy owns its own elements.
//
// Units: lengths in points (the writers multiply by 20 for twips), font
// sizes in points (doubled for half-points).  Enumerations are 32-bit ints
// and may hold values outside their names; the writers then fall back to a
// safe value.  Text fields are fixed-size zero-terminated UTF-8 arrays, font
// names WzDocxFontName fields of the same limit; fill both with
// WzDocxCopyText, which cuts over-long text at a character boundary instead
// of writing past the field.
#ifndef WZ_DOCX_PROPERTY_RECORDS_H
#define WZ_DOCX_PROPERTY_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "WzDocxFontName.h"
#include "XPDFBoundedCopy.h"

// Copies `text` (null gives an empty field) into a fixed-size text field,
// cut at a UTF-8 character boundary when it does not fit.
template <size_t N>
inline void WzDocxCopyText(char (&field)[N], const char* text) {
    if (text == nullptr)
        text = "";
    XPDFCopyBounded(field, N, text, strlen(text));
}

// The same for a font-name field (cut to WzDocx_FontNameSize - 1 bytes).
inline void WzDocxCopyText(WzDocxFontName& field, const char* text) {
    field.assign(text);
}

// ---------------------------------------------------------------------------
// Enumerations (names in WzDocxUtilities.h)

enum WzDocx_PPr_JC : int32_t {
    WzDocx_PPr_JC_Left = 0,
    WzDocx_PPr_JC_Right = 1,
    WzDocx_PPr_JC_Center = 2,
    WzDocx_PPr_JC_Both = 3,
    WzDocx_PPr_JC_Distribute = 4,
};

enum WzDocx_PPr_SectType : int32_t {
    WzDocx_SectType_None = 0,
    WzDocx_SectType_Continuous = 1,
    WzDocx_SectType_EvenPage = 2,
    WzDocx_SectType_NextColumn = 3,
    WzDocx_SectType_NextPage = 4,
    WzDocx_SectType_OddPage = 5,
};

enum WzDocx_RPr_UnderlineStyle : int32_t {
    WzDocx_Underline_None = 0,
    WzDocx_Underline_Single = 1,
    WzDocx_Underline_Double = 2,
    WzDocx_Underline_Dotted = 4,
    WzDocx_Underline_Dash = 6,
};

enum WzDocx_RPr_Script : int32_t {
    WzDocx_Script_Baseline = 0,
    WzDocx_Script_Superscript = 1,
    WzDocx_Script_Subscript = 2,
};

enum WzDocx_Width_Type : int32_t {
    WzDocx_Width_Nil = 0,
    WzDocx_Width_Auto = 1,
    WzDocx_Width_Dxa = 2,
    WzDocx_Width_Pct = 3,
};

enum WzDocx_Merge_Type : int32_t {
    WzDocx_Merge_Nil = 0,
    WzDocx_Merge_Continue = 1,
    WzDocx_Merge_Restart = 2,
    WzDocx_Merge_End = 3,
};

enum WzDocx_Height_Type : int32_t {
    WzDocx_Height_Auto = 0,
    WzDocx_Height_AtLeast = 1,
    WzDocx_Height_Exact = 2,
};

enum WzDocx_VerticalAlignment_Type : int32_t {
    WzDocx_VAlign_Top = 0,
    WzDocx_VAlign_Center = 1,
    WzDocx_VAlign_Bottom = 2,
};

enum WzDocx_TextAlignment_Type : int32_t {
    WzDocx_TextAlign_Left = 0,
    WzDocx_TextAlign_Right = 1,
    WzDocx_TextAlign_Center = 2,
};

enum WzDocx_Layout_Type : int32_t {
    WzDocx_Layout_Fixed = 0,
    WzDocx_Layout_Autofit = 1,
};

enum WzDocx_Anchor_Type : int32_t {
    WzDocx_Anchor_None = 0,
    WzDocx_Anchor_Margin = 1,
    WzDocx_Anchor_Page = 2,
    WzDocx_Anchor_Text = 3,
};

enum WzDocx_Shading_Style : int32_t {
    WzDocx_Shading_Nil = 0,
    WzDocx_Shading_Clear = 1,
    WzDocx_Shading_Pct10 = 2,
    WzDocx_Shading_Pct12 = 3,
    WzDocx_Shading_Pct15 = 4,
    WzDocx_Shading_DiagCross = 5,
    WzDocx_Shading_DiagStripe = 6,
    WzDocx_Shading_HorzCross = 7,
    WzDocx_Shading_HorzStripe = 8,
    WzDocx_Shading_ThinDiagCross = 9,
    WzDocx_Shading_Solid = 10,
};

enum WzDocx_Border_Style : int32_t {
    WzDocx_Border_None = 0,
    WzDocx_Border_Nil = 1,
    WzDocx_Border_Single = 2,
    WzDocx_Border_DashDotStroked = 3,
    WzDocx_Border_Dashed = 4,
    WzDocx_Border_DashSmallGap = 5,
    WzDocx_Border_DotDash = 6,
    WzDocx_Border_DotDotDash = 7,
    WzDocx_Border_Dotted = 8,
    WzDocx_Border_Inset = 9,
    WzDocx_Border_Outset = 10,
    WzDocx_Border_Thick = 11,
    WzDocx_Border_ThreeDEmboss = 12,
    WzDocx_Border_ThreeDEngrave = 13,
    WzDocx_Border_Wave = 14,
    WzDocx_Border_Double = 15,
    WzDocx_Border_DoubleWave = 16,
    WzDocx_Border_ThickThinLargeGap = 17,
    WzDocx_Border_ThickThinMediumGap = 18,
    WzDocx_Border_ThickThinSmallGap = 19,
    WzDocx_Border_ThinThickLargeGap = 20,
    WzDocx_Border_ThinThickMediumGap = 21,
    WzDocx_Border_ThinThickSmallGap = 22,
    WzDocx_Border_Triple = 23,
    WzDocx_Border_ThinThickThinLargeGap = 24,
    WzDocx_Border_ThinThickThinMediumGap = 25,
    WzDocx_Border_ThinThickThinSmallGap = 26,
};

enum WzDocx_LineDashType : int32_t {
    WzDocx_LineDash_Solid = 0,
    WzDocx_LineDash_ShortDash = 1,
    WzDocx_LineDash_ShortDot = 2,
    WzDocx_LineDash_ShortDashDot = 3,
    WzDocx_LineDash_ShortDashDotDot = 4,
    WzDocx_LineDash_Dot = 5,
    WzDocx_LineDash_Dash = 6,
    WzDocx_LineDash_LongDash = 7,
    WzDocx_LineDash_DashDot = 8,
    WzDocx_LineDash_LongDashDot = 9,
    WzDocx_LineDash_LongDashDotDot = 10,
    WzDocx_LineDash_Custom = 11,
};

// ---------------------------------------------------------------------------
// Value records

// Components 0 to 255; alpha 255 is opaque and is never written.
struct WzDocx_Color {
    int32_t red;
    int32_t green;
    int32_t blue;
    int32_t alpha;
};

// Run properties.
struct WzDocx_RPr {
    WzDocxFontName ascii;     // written for all four rFonts attributes
    WzDocxFontName hAnsi;     // kept, not written
    WzDocxFontName cs;        // kept, not written
    WzDocxFontName eastAsia;  // kept, not written
    // Four copies of the substitute font chosen for the PDF font; not written.
    WzDocxFontName replaceFonts[4];
    // The resolved font name (subset prefix removed), compared when runs
    // are joined inside a paragraph.
    WzDocxFontName fontName;
    bool bold;
    bool italic;
    // The font is an all-caps font: a text path that replaces the font
    // upper-cases its text.
    bool allCaps;
    float sz;  // points
    WzDocx_Color color;
    bool highlight;  // the run has a background colour
    WzDocx_Color highlightColor;
    float spacing;  // points; positive expands, negative condenses
    float scale;    // percent
    WzDocx_RPr_UnderlineStyle underline;
    int32_t strikethrough;  // above 0: struck through
    WzDocx_RPr_Script scrpit;
    // A super- or subscript: the size the page draws it in, points (0 where
    // unknown). Only the written size follows it: layout reads sz.
    float scriptSize = 0;
    // Points the text stands above (negative: below) its line's base line:
    // text drawn beside the line's own a little higher or lower, joined to
    // it; 0 for text on the base line.
    float position;
    // Text the page does not draw (the text layer of a scanned page): kept
    // as text, written hidden.
    bool vanish;
    // The run holds right-to-left text in reading order: written marked so,
    // and set right to left by the reader.
    bool rtl = false;
    // A delimiter the page draws taller than its size (TeX's \Big
    // parentheses): the height it stands, in ems of sz; 0 for text drawn at
    // its size. Only the written size follows it: layout reads sz.
    float drawnHeight = 0;
    // A wide accent of TeX's extension fonts whose outline the page draws
    // (a hat over a formula's letters): a display shows the outline, the
    // character unseen.
    bool drawnAccent = false;
};

struct WzDocx_PPr_Spacing {
    float before;  // points
    float after;   // points
    float line;    // points
    char lineRule[16];
};

struct WzDocx_PPr_Ind {
    float firstLine;  // points
    float left;       // points
    float right;      // points
};

// Paragraph properties; the tab stops travel separately (WzDocx_Tabs).
struct WzDocx_PPr {
    WzDocx_PPr_Spacing spacing;
    WzDocx_PPr_Ind ind;
    WzDocx_PPr_JC jc;
    int32_t outlineLvl;  // written when above 0
    int32_t ilvl;
    int32_t numId;  // numbering written when above 0
    // A right-to-left paragraph: written w:bidi, its left and right indents
    // and alignments (as the page has them here) swapped to the start and
    // end sides a reader takes them for.
    bool bidi = false;
    // The end indent is written when negative too (else only when
    // positive): a line given room past its column's edge.
    bool endPastEdge = false;
};

struct WzDocx_Tab {
    char leader[16];  // the leader's name; written unless "none" or empty
    char val[16];     // tab alignment name ("left", "right", ...)
    float pos;        // points from the paragraph's left edge
};

// The tab stops of one paragraph.
struct WzDocx_Tabs {
    std::vector<WzDocx_Tab> items;
};

struct WzDocx_PgSz {
    float width;   // points
    float height;  // points
};

// Page margins in points; the gutter is kept but always written as 0.
struct WzDocx_PgMar {
    float top;
    float right;
    float bottom;
    float left;
    float header;
    float footer;
    float gutter;
};

// One column of a section with unequal columns.
struct WzDocx_Col {
    float width;  // points
    float space;  // points after the column
};

struct WzDocx_Cols {
    uint64_t num;  // columns are written only when above 1
    bool sep;      // write w:sep="0"
    float space;   // gap between equal columns, points
    float width;   // width of each equal column; 0 when unequal
    // Widths and gaps of unequal columns, one entry per column.
    std::vector<WzDocx_Col> colArray;
};

struct WzDocx_DocGrid {
    char type[32];  // written only when not empty
    float linePitch;
};

struct WzDocx_Border {
    WzDocx_Border_Style style;
    float width;  // points; written in eighths after rounding to a quarter
    WzDocx_Color color;
    bool shadow;
    float space;  // points from the text; written as at most 31
};

struct WzDocx_Borders {
    WzDocx_Border top;
    WzDocx_Border left;
    WzDocx_Border bottom;
    WzDocx_Border right;
    WzDocx_Border insideH;
    WzDocx_Border insideV;
    WzDocx_Border tl2br;
    WzDocx_Border tr2bl;
};

// Section properties.
struct WzDocx_SectPr {
    // The section properties are written with the paragraph that carries
    // them.
    bool visible;
    WzDocx_PPr_SectType type;  // 0 writes no type
    WzDocx_PgSz pgSz;          // wider than high is landscape
    WzDocx_PgMar pgMar;
    WzDocx_Cols cols;
    WzDocx_DocGrid docGrid;
    // 0 none, 2 a single-line frame found on the page; above 0 the first
    // four page borders are written.
    int32_t pgBordersKind;
    WzDocx_Borders pgBorders;
    // Vertical alignment of the section's content (0 top, 1 centre,
    // 2 bottom); not written, read by the section layout.
    int32_t vAlign = 0;    // The text may flow down to the page's bottom edge: the bottom margin
    // is written as 0 (a negative one as it is) and the footer distance as
    // 0, while the section layout keeps pgMar.bottom.  A page's content is
    // laid from the top; a word processor that wraps or spaces it a little
    // longer than the PDF did would otherwise break the page before its
    // last lines and carry them to a page of their own.
    bool flowFillsBottom = false;
};

struct WzDocx_Shading {
    int32_t value;  // opacity of the fill, 255 × opacity; not written
    WzDocx_Color fill;
    WzDocx_Color color;  // pattern colour
    WzDocx_Shading_Style style;  // nil writes no shading
};

// A width with its unit: table width, indent, cell margin, width, spacing.
struct WzDocx_Margin {
    float w;  // points
    WzDocx_Width_Type type;
};

struct WzDocx_Margins {
    WzDocx_Margin top;
    WzDocx_Margin left;
    WzDocx_Margin bottom;
    WzDocx_Margin right;
};

// Floating position of a table; none is written with both anchors 0.
struct WzDocx_TblpPr {
    float leftFromText;
    float rightFromText;
    float topFromText;
    float bottomFromText;
    WzDocx_Anchor_Type vertAnchor;
    WzDocx_Anchor_Type horzAnchor;
    float tblpX;
    float tblpY;
};

struct WzDocx_TblLook {
    bool firstColumn;
    bool lastColumn;
    bool firstRow;
    bool lastRow;
    bool noHBand;
    bool noVBand;
    char val[32];
};

struct WzDocx_TblPr {
    WzDocx_TblpPr tblpPr;
    char tblStyle[32];
    WzDocx_Margin tblW;
    WzDocx_TextAlignment_Type jc;
    WzDocx_Margin tblInd;
    WzDocx_Borders tblBorders;
    char tblCaption[1024];
    WzDocx_Shading shd;
    WzDocx_Margins tblCellMar;
    WzDocx_Margin tblCellSpacing;
    WzDocx_Layout_Type tblLayout;
    WzDocx_TblLook tblLook;
    int32_t tblStyleColBandSize;  // written when above 0
    int32_t tblStyleRowBandSize;  // written when above 0
    int32_t rowCount;
    int32_t columnCount;
};

// Column widths of a table in points, one entry per grid column.
struct WzDocx_TblGrid {
    std::vector<float> gridCol;
};

struct WzDocx_TrPr {
    bool cantSplit;
    bool hidden;
    WzDocx_TextAlignment_Type jc;
    WzDocx_Margin tblCellSpacing;
    bool tblHeader;
    WzDocx_Height_Type hRule;
    float height;  // points
};

struct WzDocx_TcPr {
    int32_t gridSpan;  // written when above 0
    bool hideMark;
    bool noWrap;
    bool tcFitText;
    WzDocx_Shading shd;
    WzDocx_Margins tcMar;
    WzDocx_Borders tcBorders;
    WzDocx_Margin tcW;
    WzDocx_VerticalAlignment_Type vAlign;
    WzDocx_Merge_Type vMerge;
};

#endif
