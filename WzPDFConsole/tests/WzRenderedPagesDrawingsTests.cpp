// Whole conversions as a user sees them, drawings beside text and text at
// the page's size: each suite converts its small PDFs to DOCX, renders them
// with LibreOffice and compares the ink with the PDF's at 50 dpi (see
// RenderedPagesTestSupport.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "PDFTestWriter.h"
#include "RenderedPagesTestSupport.h"
#include "TestTempDir.h"

using namespace renderedtest;

namespace {

std::string writeHelveticaAndCourierPDF(const std::string &path, const std::string &content)
{
    return writeFaceAndCourierPDF(path, content, "Helvetica");
}

std::string showText(const char *font, double size, double x, double y, const std::string &text)
{
    char line[300];
    std::snprintf(line, sizeof line, "BT /%s %g Tf %g %g Td (%s) Tj ET\n", font, size, x, y, text.c_str());
    return line;
}

// A diagram of seven outlined, filled boxes stacked 8 points apart, a
// white label in each, dotted connectors from each box's right side to a
// bar, between body text above and below.
constexpr double kBoxTop = 680, kBoxHeight = 24, kBoxPitch = 32;
const char *const kBoxLabels[] = {"System Level",    "Behavioral Synthesis (HLS)", "Register Transfer (RTL)", "Logic Synthesis",
                                  "Gate Level",      "Physical Design",            "Layout (GDS)"};

std::string writeBoxDiagramPDF(const std::string &path)
{
    std::string content;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 760 - 16 * k, "Body text above the diagram, line " + std::to_string(k + 1) + " of the page.");
    char text[300];
    for (size_t i = 0; i < std::size(kBoxLabels); ++i) {
        const double y = kBoxTop - kBoxHeight - kBoxPitch * double(i);
        std::snprintf(text, sizeof text,
                      "0.25 0.4 0.65 rg 0.1 0.15 0.3 RG 0.8 w [] 0 d 150 %g 180 %g re B\n"
                      "0 g [1 2] 0 d 330 %g m 380 %g l S\n",
                      y, kBoxHeight, y + kBoxHeight / 2, y + kBoxHeight / 2);
        content += text;
        content += "1 g " + showText("F1", 10, 160, y + 8, kBoxLabels[i]) + "0 g\n";
    }
    std::snprintf(text, sizeof text, "[] 0 d 1 w 380 %g m 380 %g l S\n", kBoxTop - kBoxHeight / 2,
                  kBoxTop - kBoxHeight / 2 - kBoxPitch * double(std::size(kBoxLabels) - 1));
    content += text;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 420 - 16 * k, "Body text below the diagram, line " + std::to_string(k + 1) + " of the page.");
    return writeHelveticaAndCourierPDF(path, content);
}

// A journal's odd page: a running head across both columns (its title at
// the left, the page number at the right, a rule under them), then two
// columns of lines to near the foot of the page.
constexpr double kHeadBase = 800, kColumnTop = 770, kColumnPitch = 13;
constexpr int kColumnLines = 50;

std::string writeJournalPDF(const std::string &path)
{
    std::string content = showText("F1", 9, 72, kHeadBase, "Journal of Small Examples, Volume 3") + showText("F1", 9, 517, kHeadBase, "7") +
                          "0 0 0 RG 1 w 72 794 m 523 794 l S\n";
    for (int k = 0; k < kColumnLines; ++k) {
        const double y = kColumnTop - kColumnPitch * k;
        content += showText("F1", 10, 72, y, "Left column line " + std::to_string(k + 1) + " of the text");
        content += showText("F1", 10, 308, y, "Right column line " + std::to_string(k + 1) + " of the text");
    }
    return writeHelveticaAndCourierPDF(path, content);
}

// Rules beside text: a table whose vertical rules start under its tall
// heading row; a name whose underscore is drawn as a rule in the gap
// between its two words (Courier: each letter 12 points wide at 20); a
// note of two lines under its separator rule, the second longer than the
// first, the page's folio 26 points below it.
constexpr double kTableTop = 780, kHeadingBase = 752, kTableRule = 745, kRowPitch = 18;
const double kTableColumns[] = {160, 240};
const char *const kYears[] = {"1998", "2004", "2017"};
constexpr double kUnderscoreBase = 600, kNoteBase = 97, kNoteSecondBase = 85.3, kFolioBase = 59;

std::string writeRulesPDF(const std::string &path)
{
    std::string content = "0 0 0 RG 1 w 72 780 m 400 780 l S 72 745 m 400 745 l S 72 691 m 400 691 l S\n"
                          "160 745 m 160 691 l S 240 745 m 240 691 l S\n";
    content += showText("F1", 11, 80, kHeadingBase, "Item") + showText("F1", 11, 170, kHeadingBase, "Year") +
               showText("F1", 11, 250, kHeadingBase, "Description");
    const char *const items[] = {"Alpha", "Beta", "Gamma"};
    for (int row = 0; row < 3; ++row) {
        const double y = kTableRule - kRowPitch * (row + 1) + 5;
        content += showText("F1", 11, 80, y, items[row]) + showText("F1", 11, 170, y, kYears[row]) +
                   showText("F1", 11, 250, y, "entry of the table");
    }
    // "width" 60 wide from 72, the underscore's 12 points, "environment".
    content += showText("F2", 20, 72, kUnderscoreBase, "width") + "0 g 133 595 10 2 re f\n" +
               showText("F2", 20, 144, kUnderscoreBase, "environment") + showText("F1", 12, 72, 560, "Body text under the name.");
    content += "0 0 0 RG 0.8 w 72 112 m 200 112 l S\n" + showText("F1", 10, 58, kNoteBase, "4") +
               showText("F1", 10, 71.2, kNoteBase, "Satellites near the edge of the map have their names") +
               showText("F1", 10, 71.2, kNoteSecondBase,
                        "printed above or on the side of the square, as is the case for TBD and TBD on figure TBD.") +
               showText("F1", 10, 293.2, kFolioBase, "31");
    for (int k = 0; k < 4; ++k)
        content += showText("F1", 11, 72, 500 - 14 * k, "A paragraph of the page's running text above the note, line " + std::to_string(k + 1) + ".");
    return writeHelveticaAndCourierPDF(path, content);
}

// A column of six small symbols of a circuit, each drawn of strokes with
// its leads, a label beside it, 36 points apart, between body text.
constexpr double kSymbolTop = 700, kSymbolPitch = 36;
const char *const kSymbolLabels[] = {"R1 resistor", "C1 capacitor", "GND ground", "D1 diode", "B1 battery", "L1 coil"};

std::string writeSymbolsPDF(const std::string &path)
{
    std::string content;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 780 - 16 * k, "Body text above the symbols, line " + std::to_string(k + 1) + " of the page.");
    content += "0 0 0 RG 1.2 w\n";
    char text[400];
    for (size_t i = 0; i < std::size(kSymbolLabels); ++i) {
        const double t = kSymbolTop - kSymbolPitch * double(i), b = t - 24, m = t - 12;  // top, bottom, middle
        // The leads, above and below the body.
        std::snprintf(text, sizeof text, "120 %g m 120 %g l S 120 %g m 120 %g l S\n", t, t - 6, b + 6, b);
        content += text;
        switch (i) {
        case 0: std::snprintf(text, sizeof text, "120 %g m 126 %g l 114 %g l 126 %g l 114 %g l 120 %g l S\n", t - 6, t - 8, t - 11, t - 14, t - 17, b + 6); break;
        case 1: std::snprintf(text, sizeof text, "120 %g m 120 %g l S 110 %g m 130 %g l S 110 %g m 130 %g l S 120 %g m 120 %g l S\n", t - 6, m + 2, m + 2, m + 2, m - 2, m - 2, m - 2, b + 6); break;
        case 2: std::snprintf(text, sizeof text, "120 %g m 120 %g l S 108 %g m 132 %g l S 112 %g m 128 %g l S 116 %g m 124 %g l S\n", t - 6, m, m, m, m - 4, m - 4, m - 8, m - 8); break;
        case 3: std::snprintf(text, sizeof text, "0 g 112 %g m 128 %g l 120 %g l h f 112 %g m 128 %g l S\n", m + 5, m + 5, m - 4, m - 4, m - 4); break;
        case 4: std::snprintf(text, sizeof text, "108 %g m 132 %g l S 114 %g m 126 %g l S 108 %g m 132 %g l S 114 %g m 126 %g l S\n", m + 6, m + 6, m + 2, m + 2, m - 2, m - 2, m - 6, m - 6); break;
        default: std::snprintf(text, sizeof text, "120 %g m 128 %g 128 %g 120 %g c 128 %g 128 %g 120 %g c S\n", t - 6, t - 6, m, m, m, b + 6, b + 6); break;
        }
        content += text;
        content += showText("F1", 11, 150, m - 4, kSymbolLabels[i]);
    }
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 440 - 16 * k, "Body text below the symbols, line " + std::to_string(k + 1) + " of the page.");
    return writeHelveticaAndCourierPDF(path, content);
}

// An association plot as a statistics package draws it: three rows of four
// cells, in each a dotted base line and on it an outlined grey box whose
// height (up or down) and width are the data; column names above, row names
// at the right, no text inside; body text above and below.
constexpr double kPlotTop = 700, kPlotCell = 80, kPlotRow = 70;
const double kPlotHeights[3][4] = {{20, -12, 4, -25}, {-8, 30, -3, 10}, {14, -18, 22, -2}};

double plotBase(int row) { return kPlotTop - 40 - kPlotRow * row; }

// The box of `row` and `column`, in PDF points.
Box plotBox(int row, int column)
{
    const double width = 50 - 10 * column + 5 * row, height = kPlotHeights[row][column];
    const double middle = 110 + kPlotCell * column + kPlotCell / 2, base = plotBase(row);
    return {middle - width / 2, height > 0 ? base : base + height, middle + width / 2, height > 0 ? base + height : base};
}

std::string writeAssociationPlotPDF(const std::string &path)
{
    std::string content;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 780 - 16 * k, "Body text above the plot, line " + std::to_string(k + 1) + " of the page.");
    const char *const columns[] = {"Brown", "Blue", "Hazel", "Green"}, *const rows[] = {"Black", "Red", "Blond"};
    for (int column = 0; column < 4; ++column) content += showText("F1", 9, 120 + kPlotCell * column, kPlotTop + 8, columns[column]);
    char text[300];
    for (int row = 0; row < 3; ++row) {
        content += "0 g " + showText("F1", 9, 460, plotBase(row), rows[row]);
        for (int column = 0; column < 4; ++column) {
            const double left = 110 + kPlotCell * column;
            const Box box = plotBox(row, column);
            std::snprintf(text, sizeof text, "0 G 0.5 w 1 J [0 2] 0 d %g %g m %g %g l S [] 0 d 0.8 g %g %g %g %g re B\n", left,
                          plotBase(row), left + kPlotCell, plotBase(row), box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            content += text;
        }
    }
    content += "0 g\n";
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 420 - 16 * k, "Body text below the plot, line " + std::to_string(k + 1) + " of the page.");
    return writeHelveticaAndCourierPDF(path, content);
}

// A drawing's coordinate grid, light red rules of 72-point squares, with a
// label laid across it that runs past its last rule, body text above and
// below.
constexpr double kGridLeft = 120, kGridBottom = 500, kLabelX = kGridLeft + 108, kLabelBase = kGridBottom + 36;
const char *const kGridLabel = "(2.5,1) in inches";

std::string writeGridLabelPDF(const std::string &path)
{
    std::string content;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 780 - 16 * k, "Body text above the drawing, line " + std::to_string(k + 1) + " of the page.");
    content += "1 .75 .8 RG 1 w\n";
    char text[200];
    for (int i = 0; i <= 3; ++i) {
        std::snprintf(text, sizeof text, "%g %g m %g %g l S\n", kGridLeft + 72 * i, kGridBottom, kGridLeft + 72 * i, kGridBottom + 144);
        content += text;
    }
    for (int i = 0; i <= 4; ++i) {
        std::snprintf(text, sizeof text, "%g %g m %g %g l S\n", kGridLeft, kGridBottom + 36 * i, kGridLeft + 216, kGridBottom + 36 * i);
        content += text;
    }
    // Times 20: "inches" from about 307 to 358, across the last rule at 336.
    content += "0 g " + showText("F1", 20, kLabelX, kLabelBase, kGridLabel);
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 420 - 16 * k, "Body text below the drawing, line " + std::to_string(k + 1) + " of the page.");
    return writeFaceAndCourierPDF(path, content, "Times-Roman");
}

// Three lines of body text, 16 points apart from `top`, naming `where`
// they stand ("above the sheet").
std::string bodyLines(const std::string &where, double top)
{
    std::string content;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, top - 16 * k, "Body text " + where + ", line " + std::to_string(k + 1) + " of the page.");
    return content;
}

// A small sheet whose cell fills are one path of many rectangles, drawn
// before the cells' values, without grid lines: six rows of three columns,
// every third cell filled.
constexpr double kSheetLeft = 72, kSheetTop = 700, kSheetColumn = 70, kSheetRow = 14;
constexpr int kSheetRows = 6, kSheetColumns = 3;

bool sheetCellFilled(int row, int column) { return (row + column) % 3 == 0; }

std::string writeFilledSheetPDF(const std::string &path)
{
    std::string content = bodyLines("above the sheet", 780);
    content += "1 .85 .4 rg\n";
    char text[200];
    for (int row = 0; row < kSheetRows; ++row)
        for (int column = 0; column < kSheetColumns; ++column)
            if (sheetCellFilled(row, column)) {
                std::snprintf(text, sizeof text, "%g %g %g %g re\n", kSheetLeft + kSheetColumn * column,
                              kSheetTop - kSheetRow * (row + 1), kSheetColumn, kSheetRow);
                content += text;
            }
    content += "f\n0 g\n";
    for (int row = 0; row < kSheetRows; ++row)
        for (int column = 0; column < kSheetColumns; ++column)
            content += showText("F1", 9, kSheetLeft + kSheetColumn * column + 4, kSheetTop - kSheetRow * (row + 1) + 4,
                                std::to_string(100 + 7 * row + 31 * column));
    content += bodyLines("below the sheet", 560);
    return writeHelveticaAndCourierPDF(path, content);
}

// A package drawing's dimension lines: hairlines between extension lines,
// a filled arrowhead at each end, 20 points long on a base of 4.8 (large,
// so that a bar and a triangle differ in many pixels at 50 dpi),
// each a triangle led back to its tip, as producers write them: by a line
// before the close, or by a move after it; one dimension across, one down.
struct Arrowhead {
    double tipX, tipY, dx, dy;  // the tip and the unit vector it points along
};
constexpr double kArrowLength = 20, kArrowHalfBase = 2.4;
const Arrowhead kArrowheads[] = {{150, 600, -1, 0}, {350, 600, 1, 0}, {420, 580, 0, 1}, {420, 460, 0, -1}};

std::string writeDimensionsPDF(const std::string &path)
{
    std::string content = bodyLines("above the drawing", 780);
    content += "0 g 0 G 1.2 w 150 460 200 120 re S\n0.3 w 150 600 m 350 600 l S 420 460 m 420 580 l S\n";
    content += "150 585 m 150 610 l S 350 585 m 350 610 l S 355 580 m 430 580 l S 355 460 m 430 460 l S\n";
    char text[300];
    bool lineBack = true;
    for (const Arrowhead &a : kArrowheads) {
        const double bx = a.tipX - a.dx * kArrowLength, by = a.tipY - a.dy * kArrowLength;
        std::snprintf(text, sizeof text, lineBack ? "%g %g m %g %g l %g %g l %g %g l h f\n" : "%g %g m %g %g l %g %g l h %g %g m f\n",
                      a.tipX, a.tipY, bx - a.dy * kArrowHalfBase, by + a.dx * kArrowHalfBase, bx + a.dy * kArrowHalfBase,
                      by - a.dx * kArrowHalfBase, a.tipX, a.tipY);
        content += text;
        lineBack = !lineBack;
    }
    content += showText("F1", 9, 225, 604, "10.00 +/- 0.10");
    content += bodyLines("below the drawing", 400);
    return writeHelveticaAndCourierPDF(path, content);
}

// A plot's labels clipped to their small boxes, as a double-decker plot
// sets them under its bars: "Adult" fits its box, "Child" has a box 3
// points wide and "Female" loses its last letters; outlines drawn, body
// text above and below.
constexpr double kClipRow = 600, kClipHeight = 14;
const struct {
    double x, width, textX;
    const char *label;
} kClipBoxes[] = {{100, 60, 102, "Adult"}, {170, 3, 171, "Child"}, {184, 28, 186, "Female"}};

std::string writeClippedLabelsPDF(const std::string &path)
{
    std::string content;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 780 - 16 * k, "Body text above the plot, line " + std::to_string(k + 1) + " of the page.");
    char text[300];
    for (const auto &box : kClipBoxes) {
        std::snprintf(text, sizeof text, "0 G 0.5 w %g %g %g %g re S q %g %g %g %g re W n ", box.x, kClipRow, box.width, kClipHeight,
                      box.x, kClipRow, box.width, kClipHeight);
        content += text + showText("F1", 10, box.textX, kClipRow + 3, box.label) + "Q\n";
    }
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 420 - 16 * k, "Body text below the plot, line " + std::to_string(k + 1) + " of the page.");
    return writeHelveticaAndCourierPDF(path, content);
}

// Dotted arrows of a diagram: round dots of no length, 3 points wide and
// 9 apart, in dark grey, each line ending in a dot of its own.
constexpr double kDotsTop = 700, kDotsBottom = 560, kDotsWidth = 3;
const double kDotsAt[] = {150, 220, 290};

std::string writeDottedArrowsPDF(const std::string &path)
{
    std::string content;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 780 - 16 * k, "Body text above the diagram, line " + std::to_string(k + 1) + " of the page.");
    char text[300];
    for (const double x : kDotsAt) {
        std::snprintf(text, sizeof text, "0.3 0.3 0.3 RG %g w 1 J [0 9] 0 d %g %g m %g %g l S [] 0 d %g %g m %g %g l S\n", kDotsWidth, x,
                      kDotsBottom, x, kDotsTop, x, kDotsTop + 4, x, kDotsTop + 4);
        content += text;
    }
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 12, 72, 420 - 16 * k, "Body text below the diagram, line " + std::to_string(k + 1) + " of the page.");
    return writeHelveticaAndCourierPDF(path, content);
}

// The text of a rendering as pdftotext reads it, in reading order.
std::string textOf(const std::string &pdf, const std::string &txt)
{
    const std::string command = "pdftotext " + quoted(pdf) + " " + quoted(txt) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return "";
    std::ifstream file(txt);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each of `texts` whole in `text`, one after another.
void expectInOrder(const std::string &text, const std::vector<std::string> &texts)
{
    size_t from = 0;
    for (const std::string &wanted : texts) {
        const size_t at = text.find(wanted, from);
        EXPECT_NE(at, std::string::npos) << "\"" << wanted << "\" whole and after the one before it in:\n" << text;
        if (at != std::string::npos) from = at + wanted.size();
    }
}

// The middle of the ink in `band` lies within `reach` points of the PDF's.
void expectInkAtHeight(const Raster &pdf, const Raster &rendered, const Box &band, double reach)
{
    double pdfMiddle = 0, renderedMiddle = 0;
    ASSERT_TRUE(inkMiddle(pdf, band, &pdfMiddle));
    ASSERT_TRUE(inkMiddle(rendered, band, &renderedMiddle));
    EXPECT_NEAR(renderedMiddle, pdfMiddle, reach);
}

// Shapes filled with tiling patterns between lines of text: a box and a
// circle hatched with blue lines on pale yellow, a box of dots in the dark
// red given with an uncoloured pattern, a circle of a green checker turned
// by the pattern's matrix. Each shape's frame is drawn over its fill.
struct TiledShape {
    const char *what;
    Box box;
};
const TiledShape kTiledShapes[] = {{"the hatched box", {72, 520, 272, 670}},
                                   {"the hatched circle", {345, 520, 495, 670}},
                                   {"the box of dots", {72, 300, 272, 450}},
                                   {"the checkered circle", {345, 300, 495, 450}}};

std::string writeTiledShapesPDF(const std::string &path)
{
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const std::string tiling = "/Type /Pattern /PatternType 1 /TilingType 1 /Resources << >> ";
    const int hatch = pdf.addStream(tiling + "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                                    "1 1 0.6 rg 0 0 10 10 re f 0 0 1 RG 1.5 w 0 0 m 10 10 l S");
    const int dots = pdf.addStream(tiling + "/PaintType 2 /BBox [0 0 8 8] /XStep 8 /YStep 8", "0 g 2 2 4 4 re f");
    const int checker = pdf.addStream(tiling + "/PaintType 1 /BBox [0 0 12 12] /XStep 12 /YStep 12 /Matrix [0.866 0.5 -0.5 0.866 0 0]",
                                      "0 0.4 0 rg 0 0 6 6 re f 6 6 6 6 re f");
    std::string content;
    for (int k = 0; k < 2; ++k)
        content += showText("F1", 12, 72, 760 - 16 * k, "Body text above the patterns, line " + std::to_string(k + 1) + ".");
    content += "/Pattern cs /P1 scn 72 520 200 150 re f 0 G 72 520 200 150 re S\n";
    content += "/Pattern cs /P1 scn " + PDFTestWriter::circle(420, 595, 75) + " f\n";
    content += "/CsP cs 0.6 0 0 /P2 scn 72 300 200 150 re f\n";
    content += "/Pattern cs /P3 scn " + PDFTestWriter::circle(420, 375, 75) + " f\n";
    content += "0 g " + showText("F1", 12, 72, 250, "Body text below the patterns.");
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 595 842";
    page.content = content;
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> /ColorSpace << /CsP [/Pattern /DeviceRGB] >> /Pattern << /P1 " +
                     PDFTestWriter::ref(hatch) + " /P2 " + PDFTestWriter::ref(dots) + " /P3 " + PDFTestWriter::ref(checker) + " >> >>";
    pdf.writeFile(path, pdf.addPages({page}));
    return path;
}

void expectInkAgrees(const Raster &pdf, const Raster &rendered, const Box &box, double least)
{
    const InkAgreement ink = agreement(pdf, rendered, box);
    EXPECT_GT(ink.pdfInk, 0);
    EXPECT_GE(ink.precision, least);
    EXPECT_GE(ink.recall, least);
}

// Four boxed tables stacked down the page, each of two rows of three cells
// with a heavy frame and thin rules inside, then a paragraph of body text.
constexpr double kBoxedTop = 720, kBoxedRow = 20, kBoxedGap = 14, kBoxedFrame = 3, kBoxedBelow = 480;
constexpr int kBoxedTables = 4;

double boxedTableTop(int table) { return kBoxedTop - table * (2 * kBoxedRow + kBoxedGap); }

std::string writeBoxedTablesPDF(const std::string &path)
{
    std::string content = showText("F1", 11, 72, 750, "Body text above the tables of the page.");
    char text[300];
    for (int t = 0; t < kBoxedTables; ++t) {
        const double top = boxedTableTop(t), bottom = top - 2 * kBoxedRow;
        std::snprintf(text, sizeof text,
                      "0 0 0 RG 0.5 w 72 %g m 372 %g l S 172 %g m 172 %g l S 272 %g m 272 %g l S\n"
                      "%g w 72 %g 300 %g re S\n",
                      top - kBoxedRow, top - kBoxedRow, top, bottom, top, bottom, kBoxedFrame, bottom, 2 * kBoxedRow);
        content += text;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                content += showText("F1", 10, 80 + 100 * column, top - kBoxedRow * (row + 1) + 6,
                                    "Cell " + std::to_string(t + 1) + "." + std::to_string(row * 3 + column + 1));
    }
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 11, 72, kBoxedBelow - 14 * k, "Body text under the tables, line " + std::to_string(k + 1) + " of the page.");
    return writeHelveticaAndCourierPDF(path, content);
}

// Drawings beside text: each document converted and rendered once for
// the tests of this suite (one LibreOffice start).
class WzRenderedPagesDrawingsTest : public RenderedPagesFixture {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TestTempDir("wz-rendered-drawings");
        if (!folder_->ok() || !commandExists("soffice") || !commandExists("pdftoppm")) return;
        const std::vector<std::pair<std::string, std::string>> documents = {
            {"boxes", writeBoxDiagramPDF(folder_->file("boxes.pdf"))},
            {"journal", writeJournalPDF(folder_->file("journal.pdf"))},
            {"rules", writeRulesPDF(folder_->file("rules.pdf"))},
            {"symbols", writeSymbolsPDF(folder_->file("symbols.pdf"))},
            {"plot", writeAssociationPlotPDF(folder_->file("plot.pdf"))},
            {"dots", writeDottedArrowsPDF(folder_->file("dots.pdf"))},
            {"grid", writeGridLabelPDF(folder_->file("grid.pdf"))},
            {"clipped", writeClippedLabelsPDF(folder_->file("clipped.pdf"))},
            {"sheet", writeFilledSheetPDF(folder_->file("sheet.pdf"))},
            {"dimensions", writeDimensionsPDF(folder_->file("dimensions.pdf"))},
            {"tiles", writeTiledShapesPDF(folder_->file("tiles.pdf"))},
            {"boxed", writeBoxedTablesPDF(folder_->file("boxed.pdf"))}};
        if (!convertAndRender(*folder_, documents)) return;
        for (const auto &[name, pdf] : documents) {
            Document &document = rendered_[name];
            const std::string rendered = folder_->file("rendered/" + name + ".pdf");
            document.pdf = rasterise(pdf, folder_->file(name + "-pdf"));
            document.rendered = rasterise(rendered, folder_->file(name + "-rendered"));
            texts_[name] = textOf(rendered, folder_->file(name + ".txt"));
        }
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    // The document's pages, as many and as large as the PDF's, its package
    // one Word opens, or a failure.
    static const Document &pagesOf(const std::string &name)
    {
        const Document &document = rendered_[name];
        expectSamePages(document);
        std::string report;
        EXPECT_TRUE(folder_ != nullptr && DocxFragmentCheck::validatePackage(folder_->file(name + ".docx"), &report)) << report;
        return document;
    }

    static inline TestTempDir *folder_ = nullptr;
    static inline std::map<std::string, Document> rendered_;
    static inline std::map<std::string, std::string> texts_;
};

// The boxes of a diagram stacked a few points apart keep their full height,
// the gaps between them and their labels: taken for a table cut through
// their middles, they came out one block of cells (each a half-height bar
// under an empty outline where the cells' shading was lighter, its label
// cut short).
TEST_F(WzRenderedPagesDrawingsTest, ABoxDiagramsBoxesKeepTheirFullHeightAndLabels)
{
    const Document &boxes = pagesOf("boxes");
    if (boxes.pdf.empty() || boxes.rendered.empty()) return;
    for (size_t i = 0; i < std::size(kBoxLabels); ++i) {
        SCOPED_TRACE(kBoxLabels[i]);
        const double y = kBoxTop - kBoxHeight - kBoxPitch * double(i);
        // The box's upper and lower halves each, with its connector.
        expectInkAgrees(boxes.pdf[0], boxes.rendered[0], Box{146, y + kBoxHeight / 2, 386, y + kBoxHeight + 2}, 0.9);
        expectInkAgrees(boxes.pdf[0], boxes.rendered[0], Box{146, y - 2, 386, y + kBoxHeight / 2}, 0.9);
        if (i + 1 == std::size(kBoxLabels)) continue;
        // The middle of the gap under it is as empty as the page's (a
        // table's rows filled it: some 300 pixels of ink).
        const InkAgreement gap = agreement(boxes.pdf[0], boxes.rendered[0], Box{160, y - 6, 320, y - 2});
        EXPECT_EQ(gap.pdfInk, 0);
        EXPECT_LE(gap.renderedInk, 30);
    }
    expectInOrder(texts_["boxes"], std::vector<std::string>(std::begin(kBoxLabels), std::end(kBoxLabels)));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("a line of the text below");
        expectInkAtHeight(boxes.pdf[0], boxes.rendered[0], Box{66, 417.0 - 16 * k, 400, 430.0 - 16 * k}, 1.5);
    }
}

// A running head across both columns of a journal's page stays above them:
// set at the top of the right column, it pushed that column down and the
// page spilled onto another.
TEST_F(WzRenderedPagesDrawingsTest, ARunningHeadStaysAboveBothColumns)
{
    const Document &journal = pagesOf("journal");
    if (journal.pdf.empty() || journal.rendered.empty()) return;
    expectInkAgrees(journal.pdf[0], journal.rendered[0], Box{66, 790, 530, 812}, 0.9);
    for (const double left : {66.0, 302.0}) {
        SCOPED_TRACE(left < 300 ? "the left column" : "the right column");
        for (const int k : {0, kColumnLines / 2, kColumnLines - 1}) {
            const double base = kColumnTop - kColumnPitch * k;
            SCOPED_TRACE("line " + std::to_string(k + 1));
            expectInkAtHeight(journal.pdf[0], journal.rendered[0], Box{left, base - 3, left + 220, base + 9}, 1.5);
        }
    }
    expectInOrder(texts_["journal"], {"Journal of Small Examples", "Left column line 1 ", "Right column line 1 "});
}

// Rules keep clear of the text beside them, and the text keeps its place:
// a table's vertical rules start under its heading (one ran up through
// "Item"), each year stays in its column; an underscore drawn as a rule
// stays under the gap between its words (it landed on the letter after
// it); a note under its separator rule keeps its lines' pitch over the
// folio (its second line, set with the folio as one paragraph of the
// folio's pitch, dropped five points towards it).
TEST_F(WzRenderedPagesDrawingsTest, RulesKeepClearOfTheTextBesideThem)
{
    const Document &rules = pagesOf("rules");
    if (rules.pdf.empty() || rules.rendered.empty()) return;
    const Raster &pdf = rules.pdf[0], &rendered = rules.rendered[0];
    expectInkAgrees(pdf, rendered, Box{66, 685, 406, 786}, 0.9);
    for (const double x : kTableColumns) {
        SCOPED_TRACE("the heading row where a column's rule stops under it, at " + std::to_string(int(x)));
        const InkAgreement heading = agreement(pdf, rendered, Box{x - 3, kTableRule + 4, x + 3, kTableTop - 4});
        EXPECT_EQ(heading.pdfInk, 0);
        EXPECT_EQ(heading.renderedInk, 0);
    }
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(kYears[row]);
        const double y = kTableRule - kRowPitch * (row + 1) + 5;
        expectInkAgrees(pdf, rendered, Box{164, y - 3, 236, y + 10}, 0.9);
    }
    {
        SCOPED_TRACE("the underscore under its gap, and nothing under the letters after it");
        const InkAgreement gap = agreement(pdf, rendered, Box{131, 592, 145, 598.5});
        EXPECT_GT(gap.pdfInk, 0);
        EXPECT_GE(gap.recall, 0.8);
        const InkAgreement after = agreement(pdf, rendered, Box{150, 592, 300, 598.5});
        EXPECT_EQ(after.pdfInk, 0);
        EXPECT_EQ(after.renderedInk, 0);
        expectInOrder(texts_["rules"], {"width", "environment"});
    }
    const struct {
        const char *what;
        Box band;
    } notes[] = {{"the separator rule", {66, 108, 206, 116}},
                 {"the note's first line", {54, kNoteBase - 3, 530, kNoteBase + 8}},
                 {"the note's second line", {66, kNoteSecondBase - 3, 530, kNoteSecondBase + 8}},
                 {"the folio", {286, kFolioBase - 3, 312, kFolioBase + 8}}};
    for (const auto &note : notes) {
        SCOPED_TRACE(note.what);
        expectInkAgrees(pdf, rendered, note.band, 0.9);
        expectInkAtHeight(pdf, rendered, note.band, 1.5);
    }
}

// Boxed tables stacked down the page keep their height: a word processor
// draws a table's bottom rule under its last row, so each table written at
// the page's row pitch came out a frame's width taller and pushed all below
// it down (the fourth table's middle rule 7.5 points low, the text under
// the tables 12). The frame's top and bottom rules, drawn inside the room
// the page gives the table, stand within half their width of the page's.
TEST_F(WzRenderedPagesDrawingsTest, BoxedTablesKeepTheirHeight)
{
    const Document &boxed = pagesOf("boxed");
    if (boxed.pdf.empty() || boxed.rendered.empty()) return;
    const Raster &pdf = boxed.pdf[0], &rendered = boxed.rendered[0];
    for (int t = 0; t < kBoxedTables; ++t) {
        SCOPED_TRACE("table " + std::to_string(t + 1));
        const double top = boxedTableTop(t), middle = top - kBoxedRow, bottom = top - 2 * kBoxedRow;
        // Left of the cells' text: the rules alone.
        expectInkAtHeight(pdf, rendered, Box{74, middle - 4, 78, middle + 4}, 1.0);
        expectInkAtHeight(pdf, rendered, Box{74, bottom - 4, 78, bottom + 4}, 0.5 * kBoxedFrame + 0.5);
        expectInkAtHeight(pdf, rendered, Box{74, top - 4, 78, top + 4}, 0.5 * kBoxedFrame + 0.5);
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("the text under the tables, line " + std::to_string(k + 1));
        const double base = kBoxedBelow - 14 * k;
        // Within a pixel of the raster (1.44 points): text sits where its
        // font's metrics put it, a fraction of a point off the page's.
        expectInkAtHeight(pdf, rendered, Box{66, base - 3, 400, base + 9}, 1.5);
    }
}

// A column of small symbols, each with its label beside it, keeps its order
// and spacing: no symbol or label comes to lie on the next, none loses a
// lead.
TEST_F(WzRenderedPagesDrawingsTest, SymbolsBesideTheirLabelsKeepTheirOrderAndSpacing)
{
    const Document &symbols = pagesOf("symbols");
    if (symbols.pdf.empty() || symbols.rendered.empty()) return;
    for (size_t i = 0; i < std::size(kSymbolLabels); ++i) {
        SCOPED_TRACE(kSymbolLabels[i]);
        const double top = kSymbolTop - kSymbolPitch * double(i);
        const Box symbol{100, top - 26, 140, top + 2}, label{146, top - 20, 260, top - 2};
        expectInkAgrees(symbols.pdf[0], symbols.rendered[0], symbol, 0.9);
        expectInkAtHeight(symbols.pdf[0], symbols.rendered[0], symbol, 1.5);
        expectInkAgrees(symbols.pdf[0], symbols.rendered[0], label, 0.9);
        expectInkAtHeight(symbols.pdf[0], symbols.rendered[0], label, 1.5);
    }
    expectInOrder(texts_["symbols"], std::vector<std::string>(std::begin(kSymbolLabels), std::end(kSymbolLabels)));
}

// The boxes of an association plot keep their places and sizes: read as
// the cells of a table without text, the grid of their sides and base lines
// set each box in a cell, so boxes moved, one shrank to a line and another
// was lost.
TEST_F(WzRenderedPagesDrawingsTest, APlotsBoxesKeepTheirPlacesAndSizes)
{
    const Document &plot = pagesOf("plot");
    if (plot.pdf.empty() || plot.rendered.empty()) return;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE("row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1));
            const Box box = plotBox(row, column);
            // The box's outline, its side away from the base line only.
            const bool up = kPlotHeights[row][column] > 0;
            const Box far{box.x0 - 2, up ? box.y1 - 2 : box.y0 - 2, box.x1 + 2, up ? box.y1 + 2 : box.y0 + 2};
            expectInkAgrees(plot.pdf[0], plot.rendered[0], far, 0.9);
            // Its left side.
            expectInkAgrees(plot.pdf[0], plot.rendered[0], Box{box.x0 - 2, box.y0 - 2, box.x0 + 2, box.y1 + 2}, 0.9);
        }
    }
    expectInOrder(texts_["plot"], {"Body text above the plot, line 3", "Brown", "Blue", "Hazel", "Green"});
}

// A label laid across a drawing's grid and past its last rule stays whole
// where the page sets it: read as a table, the grid cut it into "(2.5,1)",
// "in inc" and "hes", the last piece set below the grid.
TEST_F(WzRenderedPagesDrawingsTest, ALabelPastAGridsLastRuleStaysWhole)
{
    const Document &grid = pagesOf("grid");
    if (grid.pdf.empty() || grid.rendered.empty()) return;
    expectInkAgrees(grid.pdf[0], grid.rendered[0], Box{kLabelX - 4, kLabelBase - 6, kLabelX + 160, kLabelBase + 16}, 0.9);
    expectInkAgrees(grid.pdf[0], grid.rendered[0], Box{kGridLeft - 4, kGridBottom - 4, kGridLeft + 220, kGridBottom + 148}, 0.8);
    expectInOrder(texts_["grid"], {"Body text above the drawing, line 3", kGridLabel, "Body text below the drawing, line 1"});
}

// Labels the page clips to their boxes show what the boxes show: drawn
// whole, "Child" ran over the next box and "Female" past its own. Between
// Child's box and Female's the page draws nothing: with "Child" hidden,
// "Female" was set from where "Child" would have ended, onto that gap.
TEST_F(WzRenderedPagesDrawingsTest, LabelsClippedToTheirBoxesShowWhatTheBoxesShow)
{
    const Document &clipped = pagesOf("clipped");
    if (clipped.pdf.empty() || clipped.rendered.empty()) return;
    expectInkAgrees(clipped.pdf[0], clipped.rendered[0], Box{96, kClipRow - 4, 240, kClipRow + kClipHeight + 4}, 0.85);
    const double gapLeft = kClipBoxes[1].x + kClipBoxes[1].width + 3, gapRight = kClipBoxes[2].x - 2;
    const InkAgreement gap = agreement(clipped.pdf[0], clipped.rendered[0], Box{gapLeft, kClipRow + 1, gapRight, kClipRow + kClipHeight - 1});
    EXPECT_EQ(gap.pdfInk, 0);
    EXPECT_EQ(gap.renderedInk, 0);
    expectInOrder(texts_["clipped"], {"Body text above the plot, line 3", "Body text below the plot, line 1"});
}

// A sheet's cell fills, drawn before the values, stay behind them: the part
// of the fill path that no table took was written in front of the text and
// hid the values of its cells ("100" under its yellow cell).
TEST_F(WzRenderedPagesDrawingsTest, ASheetsFillsStayBehindTheValues)
{
    const Document &sheet = pagesOf("sheet");
    if (sheet.pdf.empty() || sheet.rendered.empty()) return;
    for (int row = 0; row < kSheetRows; ++row)
        for (int column = 0; column < kSheetColumns; ++column) {
            if (!sheetCellFilled(row, column)) continue;
            SCOPED_TRACE("the cell of row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1));
            const double left = kSheetLeft + kSheetColumn * column, bottom = kSheetTop - kSheetRow * (row + 1);
            expectInkAgrees(sheet.pdf[0], sheet.rendered[0], Box{left + 2, bottom + 2, left + 24, bottom + kSheetRow - 2}, 0.8);
        }
    expectInOrder(texts_["sheet"], {"Body text above the sheet, line 3", "100", "197", "Body text below the sheet, line 1"});
}

// A dimension line's arrowheads keep their shape: a slim triangle whose
// base and closing point look like two short parallel sides was taken for
// a bar as wide as its base, a thick black bar at each end of the line.
TEST_F(WzRenderedPagesDrawingsTest, DimensionArrowheadsStayTriangles)
{
    const Document &dimensions = pagesOf("dimensions");
    if (dimensions.pdf.empty() || dimensions.rendered.empty()) return;
    for (const Arrowhead &a : kArrowheads) {
        SCOPED_TRACE("the arrowhead at " + std::to_string(int(a.tipX)) + "," + std::to_string(int(a.tipY)));
        // A box reaching `from` to `to` points back from the tip, `near` to
        // `far` points to either side of the line.
        const auto around = [&a](double from, double to, double near, double far) {
            const double x0 = a.tipX - a.dx * from + a.dy * near, y0 = a.tipY - a.dy * from - a.dx * near;
            const double x1 = a.tipX - a.dx * to + a.dy * far, y1 = a.tipY - a.dy * to - a.dx * far;
            return Box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        };
        expectInkAgrees(dimensions.pdf[0], dimensions.rendered[0], around(-2, kArrowLength + 2, -4, 4), 0.7);
        // Along the tip's half the triangle is under 1.2 points to a side;
        // a bar as wide as the base inks 1.5 to 3.5 points off the line.
        for (const double side : {1.0, -1.0}) {
            const InkAgreement wing =
                agreement(dimensions.pdf[0], dimensions.rendered[0], around(1, kArrowLength / 2 - 1, 1.5 * side, 3.5 * side));
            EXPECT_LE(wing.renderedInk, wing.pdfInk + 2) << "on the side " << side;
        }
    }
}

// Shapes filled with tiling patterns show their tiles: the pattern's cell
// was never drawn, and each shape came out empty (the box a bare frame).
TEST_F(WzRenderedPagesDrawingsTest, TiledPatternFillsShowTheirTiles)
{
    const Document &tiles = pagesOf("tiles");
    if (tiles.pdf.empty() || tiles.rendered.empty()) return;
    for (const TiledShape &shape : kTiledShapes) {
        SCOPED_TRACE(shape.what);
        // Within the frame, clear of it. Dots 4 points wide are under three
        // pixels here, and the page's rasteriser and the picture scaled by
        // the word processor round them to pixels apart: 0.84 either way at
        // 50 dpi for dots in their places (0.98 for the page at 100 dpi).
        const Box inside{shape.box.x0 + 4, shape.box.y0 + 4, shape.box.x1 - 4, shape.box.y1 - 4};
        expectInkAgrees(tiles.pdf[0], tiles.rendered[0], inside, 0.75);
    }
    expectInOrder(texts_["tiles"], {"Body text above the patterns, line 2.", "Body text below the patterns."});
}

// Dotted lines stay dotted: read without their round caps, the patterns of
// no-length dots became dashes and dots that filled the gaps.
TEST_F(WzRenderedPagesDrawingsTest, DottedLinesKeepTheirDots)
{
    const Document &dots = pagesOf("dots");
    if (dots.pdf.empty() || dots.rendered.empty()) return;
    for (const double x : kDotsAt) {
        SCOPED_TRACE("the line at " + std::to_string(int(x)));
        const InkAgreement ink = agreement(dots.pdf[0], dots.rendered[0], Box{x - 4, kDotsBottom - 4, x + 4, kDotsTop + 8});
        EXPECT_GT(ink.pdfInk, 0);
        EXPECT_GE(ink.recall, 0.9);
        // The middles of the gaps, 9 points apart between the dots.
        int pdfInk = 0, renderedInk = 0;
        for (double middle = kDotsBottom + 4.5; middle < kDotsTop; middle += 9) {
            const InkAgreement gap = agreement(dots.pdf[0], dots.rendered[0], Box{x - 2, middle - 1, x + 2, middle + 1});
            pdfInk += gap.pdfInk;
            renderedInk += gap.renderedInk;
        }
        EXPECT_EQ(pdfInk, 0);
        EXPECT_LE(renderedInk, 2);
    }
}

}  // namespace

namespace {

// The right edge (PDF points) of the rightmost ink inside a box; false when
// there is none.
bool inkRightmost(const Raster &raster, const Box &box, double *rightmost)
{
    const double scale = kDpi / 72;
    const int top = std::max(0, int((kPageHeight - box.y1) * scale));
    const int bottom = std::min(raster.height, int((kPageHeight - box.y0) * scale + 1));
    for (int x = std::min(raster.width, int(box.x1 * scale + 1)) - 1; x >= std::max(0, int(box.x0 * scale)); --x)
        for (int y = top; y < bottom; ++y)
            if (raster.ink(x, y)) {
                *rightmost = (x + 1) / scale;
                return true;
            }
    return false;
}

// A chart whose rows set a 12-point sample glyph in one cell and 8-point
// text in the others, the code and name cells top-aligned 2 points above
// the row's base line; and a note whose first line stands beside a
// 24-point icon, 29 points right of it.
constexpr double kChartBase = 700, kChartPitch = 20, kNoteLineBase = 465;
const char *const kChartRows[][5] = {{"asterisk", "42", "*", "002A", "ASTERISK OPERATOR SIGN"},
                                     {"comma", "44", ",", "002C", "COMMA PUNCTUATION MARK"},
                                     {"period", "46", ".", "002E", "FULL STOP OR PERIOD MARK"},
                                     {"slash", "47", "/", "002F", "SOLIDUS OR SLASH SIGN"}};

std::string writeCellsAndNotePDF(const std::string &path)
{
    std::string content;
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 10, 72, 780 - 14 * k, "Body text above the chart, line " + std::to_string(k + 1) + " of the page.");
    for (size_t i = 0; i < std::size(kChartRows); ++i) {
        const double y = kChartBase - kChartPitch * double(i);
        const char *const *row = kChartRows[i];
        content += showText("F1", 8, 32, y, row[0]) + showText("F1", 8, 117, y, row[1]) + showText("F1", 12, 140, y, row[2]) +
                   showText("F1", 8, 160, y + 2, row[3]) + showText("F1", 8, 214, y + 2, row[4]);
    }
    content += showText("F3", 24, 66, 454, "l") +
               showText("F1", 10.5, 114, kNoteLineBase, "Very early versions hijacked the device major number 43. This is long") +
               showText("F1", 10.5, 114, kNoteLineBase - 14, "obsolete; 147 is the registered device major.");
    for (int k = 0; k < 3; ++k)
        content += showText("F1", 10, 72, 400 - 14 * k, "Body text below the note, line " + std::to_string(k + 1) + " of the page.");
    PDFTestWriter pdf;
    const int helvetica = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const int dingbats = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 595 842";
    page.content = content;
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(helvetica) + " /F3 " + PDFTestWriter::ref(dingbats) + " >> >>";
    pdf.writeFile(path, pdf.addPages({page}));
    return path;
}

// Five centred lines of affiliations at 8 points, each led by its 6-point
// note mark raised 2.8 points, roughly 0.5 em a letter wide.
const char *const kAffiliations[] = {"University of Tuebingen, Germany", "Bar-Ilan University, Ramat-Gan, Israel",
                                     "International Computer Science Institute, Berkeley, USA",
                                     "Tel-Aviv University, Israel", "University of Luebeck, Germany"};

std::string writeMarkedLinesPDF(const std::string &path)
{
    std::string content;
    for (size_t i = 0; i < std::size(kAffiliations); ++i) {
        const double y = 700 - 12.3 * double(i);
        const double x = (595 - (double(std::strlen(kAffiliations[i])) * 4 + 3.5)) / 2;
        content += showText("F1", 6, x, y + 2.8, std::to_string(i + 1)) + showText("F1", 8, x + 3.5, y, kAffiliations[i]);
    }
    return writeHelveticaAndCourierPDF(path, content);
}

// Text set at the page's size: each document converted and rendered once.
class WzRenderedPagesTextSizeTest : public WzRenderedPagesDrawingsTest {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TestTempDir("wz-rendered-sizes");
        if (!folder_->ok() || !commandExists("soffice") || !commandExists("pdftoppm")) return;
        const std::vector<std::pair<std::string, std::string>> documents = {
            {"cells", writeCellsAndNotePDF(folder_->file("cells.pdf"))},
            {"marks", writeMarkedLinesPDF(folder_->file("marks.pdf"))}};
        if (!convertAndRender(*folder_, documents)) return;
        for (const auto &[name, pdf] : documents) {
            Document &document = rendered_[name];
            document.pdf = rasterise(pdf, folder_->file(name + "-pdf"));
            document.rendered = rasterise(folder_->file("rendered/" + name + ".pdf"), folder_->file(name + "-rendered"));
            texts_[name] = textOf(folder_->file("rendered/" + name + ".pdf"), folder_->file(name + ".txt"));
        }
    }
};

// The rightmost ink in `box` lies within `reach` points of the PDF's.
void expectInkEndsAt(const Raster &pdf, const Raster &rendered, const Box &box, double reach)
{
    double pdfRight = 0, renderedRight = 0;
    ASSERT_TRUE(inkRightmost(pdf, box, &pdfRight));
    ASSERT_TRUE(inkRightmost(rendered, box, &renderedRight));
    EXPECT_NEAR(renderedRight, pdfRight, reach);
}

// A cell's own text set higher than its row's other cells, and a note's
// line beside a large icon, keep their size: taken for superscripts of the
// row's larger glyph or of the icon, they came out at about half their
// size, their lines ending 45 and 120 points short.
TEST_F(WzRenderedPagesTextSizeTest, CellsAndANoteBesideAnIconKeepTheirSize)
{
    const Document &cells = pagesOf("cells");
    if (cells.pdf.empty() || cells.rendered.empty()) return;
    for (size_t i = 0; i < std::size(kChartRows); ++i) {
        SCOPED_TRACE(kChartRows[i][4]);
        const double y = kChartBase - kChartPitch * double(i);
        expectInkEndsAt(cells.pdf[0], cells.rendered[0], Box{150, y - 4, 420, y + 13}, 10);
    }
    // Both lines of the note, wherever the first is set.
    expectInkEndsAt(cells.pdf[0], cells.rendered[0], Box{110, kNoteLineBase - 35, 560, kNoteLineBase + 15}, 15);
}

// A note mark starting a line stays before its word: written with a blank
// after it, it was a place to break, and a line joined with the one above
// wrapped after the mark ("... Ramat-Gan, Israel 3" over "International").
TEST_F(WzRenderedPagesTextSizeTest, ANoteMarkStaysBeforeTheWordItMarks)
{
    const Document &marks = pagesOf("marks");
    if (marks.pdf.empty() || marks.rendered.empty()) return;
    const std::string &text = texts_["marks"];
    EXPECT_EQ(text.find("Israel 3"), std::string::npos) << text;
    expectInOrder(text, {"Israel\n", "International Computer Science Institute, Berkeley, USA"});
}

}  // namespace
