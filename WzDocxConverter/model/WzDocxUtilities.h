// Default property records, value names, equality tests and the
// WordprocessingML writers of run, paragraph and section properties.  All of
// it is stateless except the text-path style buffer.
//
// The writers write through a WzXMLFileWriter, every element and attribute
// in the WordprocessingML main namespace (bound to the prefix "w" by the
// document that holds the fragment), children in the order the schema
// requires.  Records are taken by value, as everywhere in the model.
//
// Sources: WzDocxUtilitiesDefaults.cpp (default records),
// WzDocxUtilitiesValues.cpp (names, dash classification, colours,
// equality), WzDocxUtilitiesRunWriters.cpp (rPr, pPr, blank paragraph,
// text-path style), WzDocxUtilitiesSectionWriter.cpp (sectPr, borders),
// WzDocxUtilitiesTableWriters.cpp (tblPr, tblGrid, trPr, tcPr).
#ifndef WZ_DOCX_UTILITIES_H
#define WZ_DOCX_UTILITIES_H

#include "WzDocxPropertyRecords.h"
#include "WzRange.h"

class WzArray;
class WzColor;
class WzXMLFileWriter;
class WzXMLFragment;

// ---------------------------------------------------------------------------
// Value names.  Each gives a constant text, or the table's default for a
// value outside the table (negative values included); null is "no text".

// 0 "left" ... 4 "distribute"; null outside.
const char* TextAlignString(int value);
// 0 "nil", 1 "auto", 2 "dxa", 3 "pct"; default "auto".
const char* TableWidthTypeString(int value);
// 0 "nil", 1 "continue", 2 "restart", 3 "end"; default "continue".
const char* TableMergeTypeString(int value);
// 0 "auto", 1 "atLeast", 2 "exact"; default "auto".
const char* TableHeightTypeString(int value);
// 0 "top", 1 "center", 2 "bottom"; default "top".
const char* TableVerticalAlignmentTypeString(int value);
// 0 "left", 1 "right", 2 "center"; default "left".
const char* TableTextAlignmentTypeString(int value);
// 0 "fixed", 1 "autofit"; default "fixed".
const char* TableLayoutTypeString(int value);
// 0 "none", 1 "margin", 2 "page", 3 "text"; default "none".
const char* TableAnchorTypeString(int value);
// 0 "nil" ... 10 "solid"; default "start".
const char* TableShadingTypeString(int value);
// 0 "none" ... 26 "thinThickThinSmallGap"; default "none".
const char* TableBorderTypeString(int value);
// Lines drawn by a border style: 0 for none and nil, 1 for styles 2 to 14,
// 2 for 15 to 22, 3 from 23 on; 0 for negative values.
int TableBorderLineCount(int style);
// VML dash-style names for version 2006, DrawingML preset names for any
// other version; null outside 0..11.
const char* LineDashTypeString(int type, int wordVersion);
// "true" or "false".
const char* BOOLValueTypeString(bool flag);

// Classifies a PDF dash array (WzNumber elements, same units as the line
// width `w`) into a WzDocx_LineDashType; -1 for a null or empty array.
// Values that are not finite numbers (or elements that are not numbers)
// are clamped: NaN counts as 0, infinities as the largest float.
int LineDashTypeForDashPattern(WzArray* dashes, float w);
// The preset style (a WzDocx_LineDashType) whose dashes and gaps, drawn
// with a line of width `w`, each come within 0.35 point or a fifth of
// the pattern's own (in the same units); -1 when none does.
int PresetDashTypeForDashPattern(WzArray* dashes, float w);
// LineDashTypeString of the classified type; null for -1.
const char* LineDashTypeStringForDashPattern(WzArray* dashes, float w, int wordVersion);

// Drawn thickness of a border in points: the width rounded to a quarter
// point times the style's line count.
float DisplayBoarderSize(WzDocx_Border border);
// How far a word processor's horizontal rule of this border reaches down
// the page, in points: one line's width for a single line, three for a
// double (two lines and the gap between them, each as wide as the border
// is) and for a triple (drawn as a double), two for a thick line, the
// drawn thickness otherwise; 0 for none.
float RenderedBorderHeight(WzDocx_Border border);

// ---------------------------------------------------------------------------
// Equality tests used by layout and table recognition.

// Each component within 2.
bool IsEqualColor(WzDocx_Color a, WzDocx_Color b);
bool IsEqualColorValue(WzDocx_Color color, int red, int green, int blue, int alpha);
bool WzColorEqual(WzDocx_Color color, int red, int green, int blue, int alpha);
// Font name, size within 1 point, exact colours, highlight, bold, italic,
// underline, strike-through, script and raise; spacing and scale are not
// compared.
bool IsEqualRPr(const WzDocx_RPr& a, const WzDocx_RPr& b);
// WriteRProperty writes the same for both: the written fields equal
// exactly (never true where a value is not a number).
bool IsSameWrittenRPr(const WzDocx_RPr& a, const WzDocx_RPr& b);
// Resolved font name and size within 1 point.
bool IsEqualRPr_InParagraph(const WzDocx_RPr& a, const WzDocx_RPr& b);
// Font name, size within 1 point, exact scale and spacing.
bool IsEqualRPrFont(const WzDocx_RPr& a, const WzDocx_RPr& b);
// Indents (not the right one) and spacings within 0.1 point, line rule and
// alignment.
bool IsEqualPPr(WzDocx_PPr a, WzDocx_PPr b);
// Style, exact width and space, colour within 2, shadow.
bool IsEqualBorder(WzDocx_Border a, WzDocx_Border b);
// IsEqualBorder of top, left, bottom and right.
bool IsEqualBorders(WzDocx_Borders a, WzDocx_Borders b);
// Style, fill and pattern colour within 2; the opacity value is not compared.
bool IsEqualShading(WzDocx_Shading a, WzDocx_Shading b);
// The six thick-thin and thin-thick styles 17 to 22.
bool IsEqualThickThinBorderStyle(WzDocx_Border_Style style);
// The three thin-thick-thin styles 24 to 26.
bool IsEqualThinThickThinBorderStyle(WzDocx_Border_Style style);

class WzDocxUtilities {
public:
    // Default records: callers take one and overwrite what they know.
    static WzDocx_RPr defaultRProperty();
    static WzDocx_PPr defaultPProperty();
    static WzDocx_Tabs defaultTabsProperty();
    static WzDocx_Cols defaultColsProperty();
    static WzDocx_PgMar defaultPageMarginProperty();
    static WzDocx_SectPr defaultSectPropertyHiden();
    static WzDocx_Border defaultBorder_SingleLine();
    static WzDocx_Border defaultBorder_None();
    static WzDocx_Borders defaultPageBordersNone();
    static WzDocx_Borders defaultTableBorders();
    static WzDocx_Borders defaultCellBorders();
    static WzDocx_Shading defaultShading();
    static WzDocx_TblpPr defaultTblpProperty();
    static WzDocx_TblPr defaultTblProperty();
    static WzDocx_TblGrid defaultTblGridProperty();
    static WzDocx_TrPr defaultTrProperty();
    static WzDocx_TcPr defaultTcProperty();

    // The components of a colour object times 255, cut toward zero and kept
    // within 0..255 (NaN gives 0); null gives opaque black.
    static WzDocx_Color WzDocxColorFromWzColor(WzColor* color);
    // Highlight name of a colour whose red, green and blue lie within 2 of
    // one of the sixteen highlight colours and whose alpha lies within 2 of
    // 255; null otherwise.
    static const char* NameFromColorValue(WzDocx_Color color);

    // w:u names: 1 "single", 2 "double", 4 "dotted", 6 "dash"; 0 and
    // negative values null (no underline); any other value "single", so an
    // underlined run stays underlined with a name Word knows.
    static const char* _underlineValue(int value);
    // w:vertAlign names: 1 "superscript", 2 "subscript"; null otherwise.
    static const char* _scriptValue(int value);
    // w:type names: 1 "continuous" ... 5 "oddPage"; null otherwise.
    static const char* _sectTypeValue(int value);

    // Writes one w:rPr element.
    static void WriteRProperty(const WzDocx_RPr& rPr, WzXMLFileWriter* writer);
    static void WriteRProperty(const WzDocx_RPr& rPr, WzXMLFragment& markup);
    // Writes one w:pPr element ending with the run properties and, when
    // `sectPr.visible` is set, the section properties.  `lines` is not used.
    static void WritePProperty(const WzDocx_PPr& pPr, const WzDocx_RPr& rPr, const WzDocx_SectPr& sectPr,
                               const WzDocx_Tabs& tabs, int lines, WzXMLFileWriter* writer);
    // Writes one w:p holding only its w:pPr (no tab stops).
    static void Write1BlankParagraphWithProperty(const WzDocx_PPr& pPr, const WzDocx_RPr& rPr,
                                                 const WzDocx_SectPr& sectPr, WzXMLFileWriter* writer);
    // The VML style text of a text path, in a buffer of 1024 bytes that the
    // next call overwrites.
    static const char* TextPathStyleForRProperty(const WzDocx_RPr& rPr);
    // No resource of this kind exists: always null.
    static const char* PathInLibBundleForResource(const char* name);

    // Writes one w:sectPr element.
    static void WriteSectProperty(WzDocx_SectPr sectPr, WzXMLFileWriter* writer);
    // Writes one empty border element w:`name`.
    static void _WriteBorderProperty(WzDocx_Border border, const char* name,
                                     WzXMLFileWriter* writer);

    // Table property writers.  A table writes WriteTblProperty and then
    // WriteTblGridProperty, each row WriteTrProperty, each cell
    // WriteTcProperty with its first grid column and row and the number it
    // spans of each.
    static void WriteTblProperty(WzDocx_TblPr tblPr, WzXMLFileWriter* writer);
    // Nothing for a grid without columns.
    static void WriteTblGridProperty(WzDocx_TblGrid grid, WzXMLFileWriter* writer);
    static void WriteTrProperty(WzDocx_TrPr trPr, WzXMLFileWriter* writer);
    static void WriteTcProperty(WzDocx_TcPr tcPr, _WzRange columns, _WzRange rows,
                                WzDocx_TblPr tblPr, WzXMLFileWriter* writer);
    // True when the cell's sides equal the table borders they meet (outer
    // borders on the table's edges, insideH and insideV within), it has no
    // inside borders of its own and its diagonals are the table's: the cell
    // then writes no w:tcBorders.
    static bool _IsBorderEqualTcProperty(WzDocx_TcPr tcPr, _WzRange columns, _WzRange rows,
                                         WzDocx_TblPr tblPr);
    // Writes one width element w:`name` with w:type and w:w in twips (only
    // "tblInd" may be negative).
    static void _WriteMarginProperty(WzDocx_Margin margin, const char* name,
                                     WzXMLFileWriter* writer);

    // A w:p holding only the size of its mark (w:sz and w:szCs in half
    // points): the paragraph a story, a text box or a merged row must end
    // with, kept small.
    static void WriteMarkOnlyParagraph(const char* halfPoints, WzXMLFileWriter* writer);
    // An empty w10:wrap of type none, then the ends of the VML shape, the
    // w:pict and the w:r that hold a drawing.
    static void WriteWrapNoneAndCloseDrawing(WzXMLFileWriter* writer);

    // Number forms of the writers.  Six upper-case hexadecimal digits of
    // red, green and blue, each kept within 0..255.
    static const char* _ColorText(WzDocx_Color color, char (&buffer)[8]);
    // `value` with no decimals ("%0.0f").  What the schema's whole-number
    // types cannot hold is kept out: a value that is not a finite number
    // gives 0, a negative one 0 unless `mayBeNegative`, and magnitudes stop
    // at 10^15; "-0" is written "0".
    static const char* _WholeText(double value, bool mayBeNegative, char (&buffer)[32]);
};

#endif
