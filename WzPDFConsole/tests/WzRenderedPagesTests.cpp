// Whole conversions as a user sees them: the program converts small PDFs to
// DOCX, LibreOffice renders the DOCX back to PDF, and both are rasterised at
// 50 dpi. The ink of each drawn object (pixels darker than mid-grey) must lie
// where the PDF's does: most of the rendering's ink within 1 mm of the
// PDF's ink and back, object by object, and the pages as many and as large.
// LibreOffice and poppler's tools are installed by scripts/setup; without
// them these tests fail.
#include <gtest/gtest.h>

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

namespace fs = std::filesystem;

namespace renderedtest {

std::string quoted(const std::string &text) { return "'" + text + "'"; }

bool commandExists(const char *name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// A binary PGM as pdftoppm writes it.
bool readPGM(const std::string &path, Raster *raster)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(file >> magic >> raster->width >> raster->height >> maxValue) || magic != "P5" || maxValue != 255) return false;
    if (raster->width <= 0 || raster->height <= 0 || raster->width > 10000 || raster->height > 10000) return false;
    file.get();
    raster->grey.resize(size_t(raster->width) * raster->height);
    return bool(file.read(reinterpret_cast<char *>(raster->grey.data()), std::streamsize(raster->grey.size())));
}

// The pages of `pdf`, in order ("prefix-N.pgm", N padded to the digits of
// the page count).
std::vector<Raster> rasterise(const std::string &pdf, const std::string &prefix)
{
    std::vector<Raster> pages;
    const std::string command = "pdftoppm -r 50 -gray " + quoted(pdf) + " " + quoted(prefix) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return pages;
    const fs::path folder = fs::path(prefix).parent_path();
    const std::string stem = fs::path(prefix).filename().string() + "-";
    std::vector<std::pair<int, std::string>> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) == 0 && entry.path().extension() == ".pgm")
            files.emplace_back(std::atoi(name.c_str() + stem.size()), entry.path().string());
    }
    std::sort(files.begin(), files.end());
    for (const auto &file : files) {
        Raster raster;
        if (readPGM(file.second, &raster)) pages.push_back(std::move(raster));
    }
    return pages;
}

bool inkNear(const Raster &raster, int x, int y, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (dx * dx + dy * dy <= reach * reach && raster.ink(x + dx, y + dy)) return true;
    return false;
}

InkAgreement agreement(const Raster &pdf, const Raster &rendered, const Box &box, int reach)
{
    const double scale = kDpi / 72;
    const int left = std::max(0, int(box.x0 * scale));
    const int right = int(box.x1 * scale + 1);
    const int top = std::max(0, int((kPageHeight - box.y1) * scale));
    const int bottom = int((kPageHeight - box.y0) * scale + 1);
    InkAgreement result;
    int matchedRendered = 0, matchedPdf = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (rendered.ink(x, y)) {
                ++result.renderedInk;
                matchedRendered += inkNear(pdf, x, y, reach);
            }
            if (pdf.ink(x, y)) {
                ++result.pdfInk;
                matchedPdf += inkNear(rendered, x, y, reach);
            }
        }
    }
    result.precision = result.renderedInk ? double(matchedRendered) / result.renderedInk : 0;
    result.recall = result.pdfInk ? double(matchedPdf) / result.pdfInk : 0;
    return result;
}

// The height (PDF points from the page's bottom) of the middle of the ink
// inside a box; false when there is none.
bool inkMiddle(const Raster &raster, const Box &box, double *middle)
{
    const double scale = kDpi / 72;
    const int top = std::max(0, int((kPageHeight - box.y1) * scale));
    const int bottom = int((kPageHeight - box.y0) * scale + 1);
    double sum = 0;
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = std::max(0, int(box.x0 * scale)); x < int(box.x1 * scale + 1); ++x)
            if (raster.ink(x, y)) {
                sum += y + 0.5;
                ++count;
            }
    if (count == 0) return false;
    *middle = kPageHeight - sum / count / scale;
    return true;
}

// The height (PDF points from the page's bottom) of the lowest ink inside a
// box; false when there is none.
bool inkLowest(const Raster &raster, const Box &box, double *lowest)
{
    const double scale = kDpi / 72;
    const int top = std::max(0, int((kPageHeight - box.y1) * scale));
    const int bottom = std::min(raster.height, int((kPageHeight - box.y0) * scale + 1));
    for (int y = bottom - 1; y >= top; --y)
        for (int x = std::max(0, int(box.x0 * scale)); x < int(box.x1 * scale + 1); ++x)
            if (raster.ink(x, y)) {
                *lowest = kPageHeight - (y + 1) / scale;
                return true;
            }
    return false;
}

// The left edge (PDF points) of the leftmost ink inside a box; false when
// there is none.
// The left edge, or with `fromRight` the right edge (PDF points), of the
// ink inside a box; false when there is none.
bool inkEdge(const Raster &raster, const Box &box, bool fromRight, double *edge)
{
    const double scale = kDpi / 72;
    const int top = std::max(0, int((kPageHeight - box.y1) * scale));
    const int bottom = std::min(raster.height, int((kPageHeight - box.y0) * scale + 1));
    const int first = std::max(0, int(box.x0 * scale)), end = std::min(raster.width, int(box.x1 * scale + 1));
    for (int k = first; k < end; ++k) {
        const int x = fromRight ? end - 1 - (k - first) : k;
        for (int y = top; y < bottom; ++y)
            if (raster.ink(x, y)) {
                *edge = (fromRight ? x + 1 : x) / scale;
                return true;
            }
    }
    return false;
}

bool inkLeftmost(const Raster &raster, const Box &box, double *leftmost) { return inkEdge(raster, box, false, leftmost); }

std::string circle(double cx, double cy, double r) { return PDFTestWriter::circle(cx, cy, r) + " f\n"; }

// One A4 page for each kind of drawing; pages 2 to 4, 6 and 8 to 17 carry three
// lines of main text so that the drawing is not the page's main content.
std::string writeDrawingsPDF(const std::string &path)
{
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    // 4 x 4 pixels: one dark blue corner, the rest light yellow (no ink), so
    // a frame drawn around the picture shows as ink the page does not have.
    std::string pixels = "\x14\x14\x78";
    for (int i = 0; i < 15; ++i) pixels += "\xfa\xf0\xc8";
    const int image = pdf.addStream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels);
    // 8 x 8 pixels of blue, transparent but for the middle 2 x 2.
    std::string alpha(64, '\0');
    for (int y : {3, 4})
        for (int x : {3, 4}) alpha[size_t(y * 8 + x)] = '\xff';
    const int mask = pdf.addStream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8", alpha);
    std::string blue;
    for (int i = 0; i < 64; ++i) blue += "\x00\x00\xff";
    const int dot = pdf.addStream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask " +
                                      PDFTestWriter::ref(mask), blue);
    // A soft mask letting 60 % through all over the page.
    const int softMask = pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Group << /S /Transparency >>",
                                       "0.6 g 0 0 595 842 re f");
    const std::string resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> /XObject << /Im1 " + PDFTestWriter::ref(image) +
                                  " /Dot " + PDFTestWriter::ref(dot) +
                                  " >> /ExtGState << /Mul << /BM /Multiply >> /Soft << /SMask << /S /Luminosity /G " +
                                  PDFTestWriter::ref(softMask) + " >> >> >> >>";
    const std::string mainText = "BT /F1 12 Tf 72 760 Td (Main text of the page, first line.) Tj 0 -16 Td "
                                 "(Main text of the page, second line.) Tj 0 -16 Td (Main text of the page, third line.) Tj ET\n";
    std::vector<PDFTestWriter::Page> pages(17);
    pages[0].content = "0.4 g 72 600 150 80 re f\n1 0 0 rg " + circle(330, 640, 40) +
                       "0 0 1 rg 430 600 m 530 600 l 480 690 l h f\n0 0 1 RG 3 w 72 540 m 520 540 l S\n";
    pages[1].content = mainText + "BT /F1 24 Tf 0.866 0.5 -0.5 0.866 120 500 Tm (Tilted thirty degrees) Tj ET\n";
    pages[2].content = mainText + "q 200 0 0 120 200 500 cm /Im1 Do Q\n";
    pages[3].content = mainText + "BT /F1 16 Tf 0 1 -1 0 200 400 Tm (Confidential draft) Tj 0 -20 Td (Internal use only) Tj ET\n";
    pages[4].content = "0 0 0 RG 1 w 72 700 m 372 700 l 72 670 m 372 670 l 72 640 m 372 640 l 72 610 m 372 610 l "
                       "72 700 m 72 610 l 222 700 m 222 610 l 372 700 m 372 610 l S\n"
                       "BT /F1 12 Tf 80 680 Td (Name) Tj 150 0 Td (Value) Tj -150 -30 Td (Alpha) Tj 150 0 Td (12) Tj "
                       "-150 -30 Td (Beta) Tj 150 0 Td (34) Tj ET\n";
    pages[5].content = mainText + "1 0 0 rg 72 300 450 200 re f\nq 200 0 0 160 150 320 cm /Dot Do Q\n";
    // A plot's band and fit line running out of its axes: only what lies
    // inside the clip shows.
    pages[6].content = "0 0 0 RG 1 w 100 500 200 150 re S\n"
                       "q 100 500 200 150 re W n 0 0 1 rg 50 450 m 400 700 l 50 700 l f "
                       "0 0 1 RG 2 w 60 420 m 380 780 l S Q\n";
    // A highlighter's mark drawn over a line of text with the multiply
    // blend mode (light green: no ink of its own): the words show through.
    pages[7].content = mainText + "BT /F1 12 Tf 72 600 Td (Words marked with a highlighter pen) Tj ET\n"
                       "q /Mul gs 0.4 0.733 0.416 rg 72 613 m 68 610 68 599 72 596 c 280 596 l 284 599 284 610 280 613 c h f Q\n";
    // A dashed line and a dashed curve running out of a box they are
    // clipped to: the dashes inside stand where the page has them.
    pages[8].content = mainText + "q 100 400 300 200 re W n 0 0 1 RG 3 w [12 12] 5 d 40 450 m 460 450 l S "
                       "1 0 0 RG [20 6 4 6] 0 d 40 380 m 200 700 300 300 460 620 c S Q\n";
    // A triangle filled and stroked but left open: filled whole, two of
    // its sides stroked.
    pages[9].content = mainText + "0 0.6 0 rg 0 0 0 RG 2 w 150 300 m 450 300 l 300 550 l B\n";
    // A black rectangle under that mask: a grey one.
    pages[10].content = mainText + "q /Soft gs 0 g 72 300 200 100 re f Q\n";
    // Dashes a preset style draws: dashes and dots of a 4-point line, and
    // long dashes of a line on a page scaled by half (its pattern and
    // weight both halved on the page); and short dashes far apart, which
    // no preset draws. Each line's middle lies in the middle of a row of
    // pixels, so that its width darkens as many rows on both sides.
    pages[11].content = mainText + "0 0 0 RG 4 w [16 12 4 12] 0 d 72 500 m 516 500 l S\n"
                        "q 0.5 0 0 0.5 0 0 cm 8 w [64 24] 0 d 144 818.56 m 1024 818.56 l S Q\n"
                        "[4 16] 0 d 72 452.48 m 512 452.48 l S\n";
    // A ruled table whose narrow header cells hold their column names
    // turned to read down the page, each ending at the foot of its cell.
    pages[12].content = mainText + "0 0 0 RG 0.5 w 72 640 m 380 640 l 72 550 m 380 550 l 72 530 m 380 530 l "
                        "72 640 m 72 530 l 108 640 m 108 530 l 144 640 m 144 530 l 180 640 m 180 530 l "
                        "380 640 m 380 530 l S\n"
                        "BT /F1 12 Tf 0 -1 1 0 86 626.4 Tm (Clean speech) Tj 0 -1 1 0 122 583 Tm (Other) Tj "
                        "0 -1 1 0 158 583 Tm (Noisy) Tj 1 0 0 1 188 555 Tm (Model) Tj "
                        "1 0 0 1 76 536 Tm (5.6) Tj 36 0 Td (7.1) Tj 36 0 Td (9.4) Tj 44 0 Td (Small model) Tj ET\n";
    // Words turned up and down the page, the last word of each marked by a
    // yellow fill drawn before it (no ink of its own): the words show. A
    // label turned 15 degrees on an orange strip filled before it, and tick
    // labels above it that one turned text object moves apart.
    pages[13].content = mainText + "1 1 0 rg 432 596 13 44 re f 0 g BT /F1 12 Tf 0 1 -1 0 442 554 Tm (Marked upward) Tj ET\n"
                        "1 1 0 rg 471 562 12 32 re f 0 g BT /F1 12 Tf 0 -1 1 0 474 636 Tm (Marked down) Tj ET\n"
                        "1 0.745 0 rg 100.0 300.0 m 312.5 356.9 l 307.3 376.3 l 94.8 319.3 l h f 0 g BT /F1 12 Tf 0.9659 0.2588 -0.2588 0.9659 166.3 322.9 Tm (strip label) Tj ET "
                        "BT /F1 9 Tf 0.9659 0.2588 -0.2588 0.9659 92.2 329.0 Tm (0) Tj 40 0 Td (25) Tj 40 0 Td (50) Tj 40 0 Td (75) Tj ET\n";
    // Wires of a schematic: one path of open subpaths that turn at right
    // angles and a small square, the path closed and stroked at its end,
    // which closes only the square (its fourth side).
    pages[14].content = mainText + "0 0 0 RG 1.5 w 0 J 100 600 m 200 600 l 100 550 m 300 550 l 300 450 l "
                        "150 450 m 150 350 l 250 350 l 400 480 m 440 480 l 440 520 l 400 520 l s\n";
    // A map's markers: strokes of no length with a round pen, two of them
    // under a transform that scales the page by a tenth, one of a length
    // far below the pen's width; and one of such a length with a square
    // pen. Each has its name beside it.
    pages[15].content = mainText + "0 0 0 RG 1 J 10 w 100 500 m 100 500 l S "
                        "q 0.1 0 0 0.1 0 0 cm 100 w 2000 5000 m 2000 5000 l S 3000 5000 m 3005 5000 l S Q "
                        "2 J 400 500 m 400.5 500 l S 0 J\n"
                        "BT /F1 12 Tf 110 496 Td (Alpha) Tj 100 0 Td (Beta) Tj 100 0 Td (Gamma) Tj 100 0 Td (Delta) Tj ET\n";
    // A form's light grey word turned across its answer lines, drawn before
    // them: the lines show over it.
    std::string answers;
    for (int line = 0; line < 8; ++line)
        answers += "BT /F1 12 Tf 72 " + std::to_string(600 - 18 * line) +
                   " Td (Answer line with words that run across the watermark.) Tj ET\n";
    pages[16].content = mainText + "0.8 g BT /F1 96 Tf 0.7071 0.7071 -0.7071 0.7071 140 420 Tm (DRAFT) Tj ET 0 g\n" + answers;
    for (PDFTestWriter::Page &page : pages) {
        page.mediaBox = "0 0 595 842";
        page.resources = resources;
    }
    pdf.writeFile(path, pdf.addPages(pages));
    return path;
}

// An A4 page with a ruled table and a note in a column beside it: the table
// floats in a text box, anchored to the note's paragraph, whose exact lines
// are taller than its words.
std::string writeFloatingTablePDF(const std::string &path)
{
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 595 842";
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
    page.content = "BT /F1 12 Tf 72 780 Td (Main text of the page above the table and the note.) Tj ET\n"
                   "0 0 0 RG 0.5 w 72 740 m 272 740 l 72 710 m 272 710 l 72 680 m 272 680 l 72 650 m 272 650 l "
                   "72 740 m 72 650 l 172 740 m 172 650 l 272 740 m 272 650 l S\n"
                   "BT /F1 10 Tf 78 720 Td (R0C0) Tj 100 0 Td (R0C1) Tj -100 -30 Td (R1C0) Tj 100 0 Td (R1C1) Tj "
                   "-100 -30 Td (R2C0) Tj 100 0 Td (R2C1) Tj ET\n"
                   "BT /F1 12 Tf 320 730 Td (A note beside the table,) Tj 0 -16 Td (in a column of its own,) Tj "
                   "0 -16 Td (three lines long.) Tj ET\n"
                   "BT /F1 12 Tf 72 600 Td (Main text of the page below the table and the note.) Tj ET\n";
    pdf.writeFile(path, pdf.addPages({page}));
    return path;
}

// A page of one inch (an icon): a filled circle and a bar, drawn only, no
// text to place margins by.
std::string writeInchPDF(const std::string &path)
{
    PDFTestWriter pdf;
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 72 72";
    page.content = "0.1 0.3 0.6 rg " + circle(36, 42, 20) + "0 g 12 8 48 6 re f\n";
    pdf.writeFile(path, pdf.addPages({page}));
    return path;
}

// Two Letter pages of 10-point lines a third of a point off the twip grid
// (13.33 points apart) from the top, and a footer line whose text touches
// the page's bottom edge: the page is full to the point.
std::string writeFullPagesPDF(const std::string &path)
{
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::string content;
    int line = 0;
    for (double y = 772; y > 30; y -= 40.0 / 3, ++line) {
        char text[160];
        std::snprintf(text, sizeof text, "BT /F1 10 Tf 72 %.3f Td (Body line %d of a page whose lines stand off the twip grid) Tj ET\n",
                      y, line);
        content += text;
    }
    content += "BT /F1 10 Tf 72 2.5 Td (Footer text touching the bottom edge of the page) Tj ET\n";
    std::vector<PDFTestWriter::Page> pages(2);
    for (PDFTestWriter::Page &page : pages) {
        page.mediaBox = "0 0 612 792";
        page.content = content;
        page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
    }
    pdf.writeFile(path, pdf.addPages(pages));
    return path;
}

// One A4 page of lines of Helvetica and drawings, written as a PDF.
struct HelveticaPage {
    std::string content;
    void show(double x, double y, double size, const std::string &words)
    {
        char text[200];
        std::snprintf(text, sizeof text, "BT /F1 %g Tf %g %g Td (%s) Tj ET\n", size, x, y, words.c_str());
        content += text;
    }
    std::string write(const std::string &path) const
    {
        PDFTestWriter pdf;
        const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        PDFTestWriter::Page page;
        page.mediaBox = "0 0 595 842";
        page.content = content;
        page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
        pdf.writeFile(path, pdf.addPages({page}));
        return path;
    }
};

// A plot whose thirty points carry short names, a point or so apart in
// height, with tick values round its frame; running text above it, and a
// caption and running text below it.
std::string writeNamedPointsPDF(const std::string &path)
{
    HelveticaPage page;
    std::string &content = page.content;
    char text[200];
    const auto show = [&](double x, double y, double size, const std::string &words) { page.show(x, y, size, words); };
    for (int k = 0; k < 4; ++k)
        show(72, 780 - 13 * k, 10, "Body text above the plot, line " + std::to_string(k + 1) + " of a paragraph of the page's running text.");
    const double x0 = 90, bottom = 520, width = 300, height = 180;
    std::snprintf(text, sizeof text, "0 0 0 RG 0.7 w %g %g %g %g re S\n", x0, bottom, width, height);
    content += text;
    for (int t = 0; t <= 5; ++t) {
        const double x = x0 + width * t / 5, y = bottom + height * t / 5;
        std::snprintf(text, sizeof text, "%g %g m %g %g l S %g %g m %g %g l S\n", x, bottom, x, bottom - 3, x0, y, x0 - 3, y);
        content += text;
        show(x - 4, bottom - 11, 6, std::to_string(t * 20));
        show(x0 - 14, y - 2, 6, std::to_string(t * 10));
    }
    show(x0 + 120, bottom - 20, 6, "Hours of audio");
    const char *const names[] = {"de", "fr", "es", "zh", "ko", "ru"};
    for (int k = 0; k < 30; ++k) {
        const double x = x0 + 10 + (k * 97) % 280, y = bottom + height - 10 - (k * 53) % 160;
        content += "0.2 0.4 0.8 rg " + PDFTestWriter::circle(x, y, 2) + " f 0 g\n";
        show(x + 3, y + 2 - (k % 3) * 0.5, 5, names[k % 6] + std::to_string(k));
    }
    show(72, 480, 9, "Figure 1. Error against hours of audio, one named point per language.");
    for (int k = 0; k < 6; ++k)
        show(72, 456 - 13 * k, 10, "Body text below the plot, line " + std::to_string(k + 1) + " of a paragraph that keeps its place on the page.");
    return page.write(path);
}

// Two columns of lines from the top of the page, rules drawn across the left
// column above every fourth line, and a paragraph across the whole page
// below: the columns are a section of their own and the rules hang on its
// first paragraph.
std::string writeRuledColumnsPDF(const std::string &path)
{
    HelveticaPage page;
    page.show(72, 800, 12, "Weekly Report of Prices");
    page.show(320, 800, 12, "Market News Service");
    for (int k = 0; k < 20; ++k) {
        const double y = 770 - 16 * k;
        page.show(72, y, 10, "Left column line " + std::to_string(k + 1) + " of the list");
        if (k % 4 == 0) {
            char rule[80];
            std::snprintf(rule, sizeof rule, "0 0 0 RG 1 w 70 %g m 290 %g l S\n", y + 12, y + 12);
            page.content += rule;
        }
    }
    for (int k = 0; k < 24; ++k) page.show(320, 776 - 13 * k, 9, "Right column line " + std::to_string(k + 1) + ", other words");
    for (int k = 0; k < 8; ++k)
        page.show(72, 400 - 14 * k, 11, "A paragraph across the whole width of the page below both columns, line " + std::to_string(k + 1) + ".");
    return page.write(path);
}

// A paragraph of lines set far apart (12-point text, lines 30 points apart)
// and a paragraph of lines set close below it.
std::string writeWideLinesPDF(const std::string &path)
{
    HelveticaPage page;
    for (int k = 0; k < 5; ++k)
        page.show(72, 760 - 30 * k, 12, "Line " + std::to_string(k + 1) + " of a paragraph whose lines stand thirty points apart.");
    for (int k = 0; k < 4; ++k)
        page.show(72, 560 - 14 * k, 12, "Line " + std::to_string(k + 1) + " of a paragraph whose lines stand fourteen points apart.");
    return page.write(path);
}

// A column of small values (4.5-point type, lines 6.1 points apart, each a
// little farther right, as the values at the ends of a bar chart's bars),
// then a caption and a paragraph of body text below it.
std::string writeSmallLabelsPDF(const std::string &path)
{
    HelveticaPage page;
    page.show(72, 790, 12, "Body text above the values, a line of the page's running text.");
    char value[32];
    for (int k = 0; k < 60; ++k) {
        std::snprintf(value, sizeof value, "%d", 9000 - 137 * k);
        page.show(90 + 2.5 * k, 760 - 6.1 * k, 4.5, value);
    }
    page.show(72, 370, 9, "Figure 2. Hours of audio per language.");
    for (int k = 0; k < 4; ++k)
        page.show(72, 346 - 13 * k, 10, "Body text below the values, line " + std::to_string(k + 1) + " of a paragraph that keeps its place.");
    return page.write(path);
}

// A bar chart's labels without the bars: seventy rows of 4.5-point type
// 4.6 points apart (closer than the least line of ordinary text), a name at
// the left and a value ending further left on each row, then a caption and
// a paragraph of body text below them.
std::string writeCloseLabelsPDF(const std::string &path)
{
    HelveticaPage page;
    page.show(72, 790, 12, "Body text above the labels, a line of the page's running text.");
    char value[32];
    for (int k = 0; k < 70; ++k) {
        const double y = 760 - 4.6 * k;
        page.show(90, y, 4.5, "Language " + std::to_string(k + 1));
        std::snprintf(value, sizeof value, "%d", 19000 - 263 * k);
        page.show(300 - 2.2 * k, y, 4.5, value);
    }
    page.show(72, 420, 9, "Figure 3. Hours of translated audio per language.");
    for (int k = 0; k < 4; ++k)
        page.show(72, 396 - 13 * k, 10, "Body text below the labels, line " + std::to_string(k + 1) + " of a paragraph that keeps its place.");
    return page.write(path);
}

// A 20-point heading with a 9-point letter, drawn bold (filled and
// stroked), stamped inside its first word's box (a seal's upright character
// over an invoice's title), two short lines beside it to the right, higher
// up, and a paragraph across the page below.
std::string writeStampedHeadingPDF(const std::string &path)
{
    HelveticaPage page;
    page.show(400, 790, 10, "Code 1: 0310-00-0");
    page.show(400, 774, 10, "Code 2: 0310-00-1");
    page.show(120, 772, 20, "Quarterly Statement");
    page.content += "2 Tr 0.6 w\n";
    page.show(150, 776, 9, "K");
    page.content += "0 Tr\n";
    for (int k = 0; k < 6; ++k)
        page.show(72, 600 - 14 * k, 11, "A paragraph across the whole width of the page below the heading, line " + std::to_string(k + 1) + ".");
    return page.write(path);
}

// Marks set turned 30 degrees at 40 points, each shown on its own: a hyphen,
// a full stop, a capital and a hyphen-capital-hyphen, a paragraph upright
// below them.
const struct TurnedMark {
    double x, y;
    const char *text;
} kTurnedMarks[] = {{100, 640, "-"}, {250, 640, "."}, {400, 640, "H"}, {100, 480, "-H-"}};

std::string writeTurnedMarksPDF(const std::string &path)
{
    HelveticaPage page;
    const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
    char text[200];
    for (const TurnedMark &mark : kTurnedMarks) {
        std::snprintf(text, sizeof text, "BT /F1 40 Tf %.4f %.4f %.4f %.4f %g %g Tm (%s) Tj ET\n", c, s, -s, c, mark.x,
                      mark.y, mark.text);
        page.content += text;
    }
    for (int k = 0; k < 4; ++k)
        page.show(72, 300 - 14 * k, 11, "An upright paragraph below the turned marks, line " + std::to_string(k + 1) + ".");
    return page.write(path);
}

// One A4 page whose content is `content`, with the standard face `face` as
// /F1 and Courier as /F2 (whose letters are all 0.6 of the size wide),
// written as a PDF.
std::string writeFaceAndCourierPDF(const std::string &path, const std::string &content, const std::string &face)
{
    PDFTestWriter pdf;
    const int text = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /" + face + " /Encoding /WinAnsiEncoding >>");
    const int courier = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 595 842";
    page.content = content;
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(text) + " /F2 " + PDFTestWriter::ref(courier) + " >> >>";
    pdf.writeFile(path, pdf.addPages({page}));
    return path;
}

std::string writeTimesAndCourierPDF(const std::string &path, const std::string &content)
{
    return writeFaceAndCourierPDF(path, content, "Times-Roman");
}

// Two slides (a small landscape page) each with a title bar, a paragraph, a
// line of a bold label and a quoted word, four items and two footer bars
// touching the bottom edge. On the first the opening quote is a closing
// quote set 7.4 points below the line and moved back up, as TeX makes a
// low opening quote.
constexpr double kSlideWidth = 362.835, kSlideHeight = 272.126;

std::string writeSlidesPDF(const std::string &path)
{
    PDFTestWriter pdf;
    const int regular = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const int bold = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    std::vector<PDFTestWriter::Page> pages(2);
    for (size_t k = 0; k < pages.size(); ++k) {
        char text[400];
        std::snprintf(text, sizeof text, "0.1 g 0 %.3f %.3f 23.733 re f\nBT 1 g /F1 17.2 Tf 13.29 254.97 Td (Slide %zu) Tj ET\n",
                      kSlideHeight - 23.733, kSlideWidth, k + 1);
        std::string content = text;
        content += "BT 0 g /F1 11.955 Tf 28.346 193.212 Td (This slide lists a few ways of pointing at parts of) Tj "
                   "0 -14.446 Td (a page.) Tj /F2 11.955 Tf 0 -28.619 Td (Choice 1:) Tj /F1 11.955 Tf ";
        content += k == 0 ? "56.583 -7.371 Td <94> Tj 3.503 7.371 Td (Lamp) Tj <94> Tj ET\n"
                          : "56.583 0 Td <93> Tj 3.503 0 Td (Lamp) Tj <94> Tj ET\n";
        const char *const items[] = {"switch it on with a key", "a round bright area follows the pointer",
                                     "the rest of the page goes dim", "its size can be changed with the wheel"};
        for (int i = 0; i < 4; ++i) {
            const double y = 132.712 - 17.435 * i;
            content += "0.2 0.2 0.7 rg " + PDFTestWriter::circle(43.3, y + 3.5, 4) + " f\n";
            std::snprintf(text, sizeof text, "BT 0 g /F1 11.955 Tf 51.758 %.3f Td (%s) Tj ET\n", y, items[i]);
            content += text;
        }
        content += "0.1 g 0 0 181.417 11.333 re f BT 1 g /F1 5.978 Tf 130.007 3.517 Td (A. N. Author) Tj ET\n"
                   "0.3 g 181.417 0 181.417 11.333 re f BT 1 g /F1 5.978 Tf 189.921 3.517 Td (Short talk title) Tj ET\n";
        pages[k].mediaBox = "0 0 362.835 272.126";
        pages[k].content = content;
        pages[k].resources = "<< /Font << /F1 " + PDFTestWriter::ref(regular) + " /F2 " + PDFTestWriter::ref(bold) + " >> >>";
    }
    pdf.writeFile(path, pdf.addPages(pages));
    return path;
}

// A model's name in 20-point Courier and, a word space of the Times beside
// it on (5 points, where Courier's blank is 12), its authors in Times; then a
// paragraph of body text.
std::string writeCodeWordPDF(const std::string &path)
{
    // "wav2vec2-base": 13 characters of 12 points, ending at 228.
    std::string content = "BT /F2 20 Tf 72 760 Td (wav2vec2-base) Tj ET\nBT /F1 20 Tf 233 760 Td ((Baevski et al.)) Tj ET\n";
    for (int k = 0; k < 4; ++k)
        content += "BT /F1 11 Tf 72 " + std::to_string(700 - 14 * k) +
                   " Td (A paragraph of body text across the page below the name, line " + std::to_string(k + 1) + ".) Tj ET\n";
    return writeTimesAndCourierPDF(path, content);
}

// Five lines of 10-point Courier, each holding two TeX logos set letter by
// letter (each letter pulled into the one before it, the A small and
// raised, the E lowered), all but the last ending near the column's right
// edge, and a paragraph below them from 680 points up the page.
std::string writeLogoLinesPDF(const std::string &path)
{
    std::string content;
    const auto show = [&](const char *font, double size, double x, double y, const std::string &text) {
        char line[200];
        std::snprintf(line, sizeof line, "BT /%s %g Tf %.2f %.2f Td (%s) Tj ET\n", font, size, x, y, text.c_str());
        content += line;
    };
    const auto logo = [&](double x, double y) {
        show("F1", 10, x, y, "L");
        show("F1", 7, x + 2.5, y + 2.2, "A");
        show("F1", 10, x + 6.1, y, "T");
        show("F1", 10, x + 10.5, y - 2.2, "E");
        show("F1", 10, x + 15.4, y, "X");
        return x + 22.6;
    };
    const char *const starts[] = {"the source names a", "format where each", "kept close to the", "packages of which a",
                                  "file in the form of"};
    for (int k = 0; k < 5; ++k) {
        const double y = 760 - 12 * k;
        const std::string start = std::string(starts[k]) + " ";
        show("F2", 10, 72, y, start);
        double x = logo(72 + 6.0 * static_cast<double>(start.size()), y);
        const std::string middle = " and so on in this line ";
        show("F2", 10, x, y, middle);
        x = logo(x + 6.0 * static_cast<double>(middle.size()), y);
        std::string end = " end";
        if (k < 4)
            while (x + 6.0 * static_cast<double>(end.size() + 3) < 520) end += " ab";
        else
            end += ".";
        show("F2", 10, x, y, end);
    }
    show("F2", 10, 72, 680, "A paragraph below the text with the logo, set apart.");
    return writeTimesAndCourierPDF(path, content);
}

// The formulas of the listing page, one a line, from 666 points up the page
// down, 13 points apart.
const char *const kListingFormulas[] = {"aL = Ra / R", "AL = R - Ra", "aS = S / S", "AS = S - Sa", "uL = U / R", "uS = U / S"};

// Two lines of running text in Times filling their column, a listing of
// six short Courier lines, a column of six short formulas in Times and the
// running text again.
std::string writeListingPDF(const std::string &path)
{
    std::string content;
    const auto show = [&](const char *font, int size, int x, int y, const std::string &text) {
        content += std::string("BT /") + font + " " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
                   std::to_string(y) + " Td (" + text + ") Tj ET\n";
    };
    const char *const prose[] = {"A paragraph of running text above the listing fills its lines to the right edge of",
                                 "the column, as a page set ragged right does, and its last line ends short."};
    show("F1", 11, 72, 780, prose[0]);
    show("F1", 11, 72, 767, prose[1]);
    const char *const code[] = {"na = length(a); nb =", "length(b); nab = na + nb - 1;", "y <- numeric(nab)",
                                "for (i in 1:na) {", "  y[i] <- a[i]", "}"};
    for (int k = 0; k < 6; ++k) show("F2", 10, 90, 746 - 12 * k, code[k]);
    for (int k = 0; k < 6; ++k) show("F1", 11, 72, 666 - 13 * k, kListingFormulas[k]);
    show("F1", 11, 72, 580, prose[0]);
    show("F1", 11, 72, 567, prose[1]);
    return writeTimesAndCourierPDF(path, content);
}

// Converts each (name, PDF) to "name.docx" in `folder` and renders them all
// to "rendered/name.pdf" with one LibreOffice start; false when any step
// fails.
bool convertAndRender(const TestTempDir &folder, const std::vector<std::pair<std::string, std::string>> &documents)
{
    std::string docxs;
    for (const auto &[name, pdf] : documents) {
        const std::string docx = folder.file(name + ".docx");
        const std::string command =
            quoted(WZ_CONVERTER_EXE) + " -a PDF2Files -i " + quoted(pdf) + " -f docx -o " + quoted(docx) + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
        docxs += " " + quoted(docx);
    }
    // A private profile: tests running at once never share one. The
    // office is bounded by its processor time, which other work on the
    // machine does not stretch; the wall clock only ends one that hangs.
    const std::string render = "timeout 1200 prlimit --cpu=600 soffice -env:UserInstallation=file://" + folder.file("profile") +
                               " --headless --norestore --convert-to pdf --outdir " + quoted(folder.file("rendered")) + docxs +
                               " >/dev/null 2>&1";
    return std::system(render.c_str()) == 0;
}

class WzRenderedPagesTest : public RenderedPagesFixture {
protected:
    // Both documents are converted and rendered once (one LibreOffice start).
    static void SetUpTestSuite()
    {
        folder_ = new TestTempDir("wz-rendered");
        if (!folder_->ok() || !commandExists("soffice") || !commandExists("pdftoppm")) return;
        const std::string sample = std::string(WZ_PROJECT_SOURCE_DIR) + "/samples/sample.pdf";
        const std::string drawings = writeDrawingsPDF(folder_->file("drawings.pdf"));
        const std::string inch = writeInchPDF(folder_->file("inch.pdf"));
        const std::string full = writeFullPagesPDF(folder_->file("full.pdf"));
        const std::string points = writeNamedPointsPDF(folder_->file("points.pdf"));
        const std::string floating = writeFloatingTablePDF(folder_->file("floating.pdf"));
        const std::string columns = writeRuledColumnsPDF(folder_->file("columns.pdf"));
        const std::string wide = writeWideLinesPDF(folder_->file("wide.pdf"));
        const std::string labels = writeSmallLabelsPDF(folder_->file("labels.pdf"));
        const std::string close = writeCloseLabelsPDF(folder_->file("close.pdf"));
        const std::string stamped = writeStampedHeadingPDF(folder_->file("stamped.pdf"));
        const std::string turned = writeTurnedMarksPDF(folder_->file("turned.pdf"));
        const std::string code = writeCodeWordPDF(folder_->file("code.pdf"));
        const std::string slides = writeSlidesPDF(folder_->file("slides.pdf"));
        const std::string listing = writeListingPDF(folder_->file("listing.pdf"));
        const std::string logos = writeLogoLinesPDF(folder_->file("logos.pdf"));
        const std::vector<std::pair<std::string, std::string>> documents = {
            {"sample", sample}, {"drawings", drawings}, {"inch", inch}, {"full", full},
            {"points", points}, {"floating", floating}, {"columns", columns},
            {"wide", wide}, {"labels", labels}, {"close", close}, {"stamped", stamped}, {"turned", turned},
            {"code", code}, {"slides", slides}, {"listing", listing}, {"logos", logos}};
        if (!convertAndRender(*folder_, documents)) return;
        for (const auto &[name, pdf] : documents) {
            Document &document = (name == "sample")     ? sample_
                                 : (name == "drawings") ? drawings_
                                 : (name == "inch")     ? inch_
                                 : (name == "full")     ? full_
                                 : (name == "points")   ? points_
                                 : (name == "floating") ? floating_
                                 : (name == "columns")  ? columns_
                                 : (name == "wide")     ? wide_
                                 : (name == "labels")   ? labels_
                                 : (name == "close")    ? close_
                                 : (name == "stamped")  ? stamped_
                                 : (name == "turned")   ? turned_
                                 : (name == "slides")   ? slides_
                                 : (name == "code")     ? code_
                                 : (name == "logos")    ? logos_
                                                        : listing_;
            document.pdf = rasterise(pdf, folder_->file(name + "-pdf"));
            document.rendered = rasterise(folder_->file("rendered/" + name + ".pdf"), folder_->file(name + "-rendered"));
        }
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static inline TestTempDir *folder_ = nullptr;
    static inline Document sample_;
    static inline Document drawings_;
    static inline Document inch_;
    static inline Document full_;
    static inline Document points_;
    static inline Document floating_;
    static inline Document columns_;
    static inline Document wide_;
    static inline Document labels_;
    static inline Document close_;
    static inline Document stamped_;
    static inline Document turned_;
    static inline Document code_;
    static inline Document slides_;
    static inline Document listing_;
    static inline Document logos_;
};

// What a word processor is shown must also be a package Word opens.
TEST_F(WzRenderedPagesTest, EveryRenderedDocumentPassesThePackageChecker)
{
    ASSERT_NE(folder_, nullptr);
    for (const char *name :
         {"sample", "drawings", "inch", "full", "points", "floating", "columns", "wide", "labels", "stamped", "turned",
          "code", "slides", "logos"}) {
        const std::string docx = folder_->file(std::string(name) + ".docx");
        ASSERT_TRUE(std::filesystem::exists(docx)) << docx;
        std::string report;
        EXPECT_TRUE(DocxFragmentCheck::validatePackage(docx, &report)) << name << ": " << report;
    }
}

TEST_F(WzRenderedPagesTest, TheSamplePDFRendersPageForPage)
{
    expectSamePages(sample_);
    for (size_t i = 0; i < sample_.pdf.size() && i < sample_.rendered.size(); ++i) {
        const Box page{0, 0, 842, 842};
        InkAgreement ink = agreement(sample_.pdf[i], sample_.rendered[i], page);
        EXPECT_GT(ink.precision, 0.9) << "page " << i + 1;
        EXPECT_GT(ink.recall, 0.9) << "page " << i + 1;
    }
}

// Each drawn object, by its page and its region on the PDF's page (grown by
// a few points), with the least precision and recall its ink must reach.
struct DrawnObject {
    const char *what;
    int page;
    Box box;
    double least;
};

TEST_F(WzRenderedPagesTest, EachDrawnObjectsInkLiesWhereThePDFsDoes)
{
    expectSamePages(drawings_);
    const DrawnObject objects[] = {
        {"grey rectangle", 1, {66, 594, 228, 686}, 0.9},
        {"red circle", 1, {284, 594, 376, 686}, 0.9},
        {"blue triangle", 1, {424, 594, 536, 696}, 0.9},
        {"blue rule", 1, {66, 532, 526, 548}, 0.9},
        {"text path at 30 degrees", 2, {100, 470, 360, 650}, 0.8},
        {"picture without a frame", 3, {190, 490, 410, 630}, 0.9},
        {"rotated two-line text box", 4, {176, 390, 236, 550}, 0.9},
        {"ruled table", 5, {66, 604, 378, 706}, 0.9},
        {"red rectangle under a picture transparent but for a dot", 6, {66, 294, 528, 506}, 0.9},
        {"band and line cut to the axes", 7, {90, 490, 310, 660}, 0.9},
        {"text under a highlighter's mark", 8, {66, 590, 290, 620}, 0.8},
        {"dashes cut to a box", 9, {94, 370, 406, 630}, 0.9},
        {"open triangle filled and stroked", 10, {140, 290, 460, 560}, 0.9},
        {"rectangle under a soft mask of one opacity", 11, {66, 294, 278, 406}, 0.9},
        {"dash-dot line", 12, {66, 490, 528, 510}, 0.9},
        {"long dashes on a page scaled by half", 12, {66, 399, 528, 419}, 0.9},
        {"short dashes far apart", 12, {66, 442, 528, 462}, 0.9},
        // The names with the rules between them: each name alone is too
        // little ink at 50 dpi to compare its amount across two fonts.
        {"column names read down a table's header", 13, {78, 551, 174, 632}, 0.9},
        {"table with names read down its header, as high as the page's", 13, {66, 524, 386, 646}, 0.9},
        {"open wires stroked with one close at the path's end", 15, {94, 344, 306, 606}, 0.9},
        {"dot of no length", 16, {92, 492, 108, 508}, 0.8},
        {"dot of no length on a page scaled by a tenth", 16, {192, 492, 208, 508}, 0.8},
        {"dot of a twentieth of its pen's width", 16, {292, 492, 308, 508}, 0.8},
        {"square dot of a twentieth of its pen's width", 16, {392, 492, 408, 508}, 0.8},
        {"answer lines across a watermark drawn before them", 17, {66, 464, 420, 616}, 0.9},
    };
    for (const DrawnObject &object : objects) {
        const size_t i = size_t(object.page - 1);
        if (i >= drawings_.pdf.size() || i >= drawings_.rendered.size()) {
            ADD_FAILURE() << object.what << ": page " << object.page << " missing";
            continue;
        }
        InkAgreement ink = agreement(drawings_.pdf[i], drawings_.rendered[i], object.box);
        SCOPED_TRACE(std::string(object.what) + ": ink " + std::to_string(ink.renderedInk) + " drawn for the PDF's " +
                     std::to_string(ink.pdfInk));
        EXPECT_GT(ink.pdfInk, 0);
        // As much ink as the page has: nothing of the object lost or added.
        EXPECT_NEAR(ink.renderedInk, ink.pdfInk, 0.15 * ink.pdfInk);
        EXPECT_GE(ink.precision, object.least);
        EXPECT_GE(ink.recall, object.least);
    }
    // Nothing is drawn where a page has nothing: hardly any of the
    // rendering's ink lies farther than 3 mm from the page's.
    for (size_t i = 0; i < drawings_.pdf.size() && i < drawings_.rendered.size(); ++i) {
        InkAgreement ink = agreement(drawings_.pdf[i], drawings_.rendered[i], Box{0, 0, 595, 842}, 3 * kReach);
        EXPECT_GE(ink.precision, 0.98) << "page " << i + 1;
    }
}

// A fill drawn before turned words, under their last word or under a
// slanted label, stays behind them: it came in front and hid that word. (Only where the ink lies is
// asked: a word processor draws turned type lighter than the PDF's.)
TEST_F(WzRenderedPagesTest, TurnedWordsShowOverAFillDrawnBeforeThem)
{
    expectSamePages(drawings_);
    if (drawings_.pdf.size() < 14 || drawings_.rendered.size() < 14) return;
    const struct {
        const char *what;
        Box box;
    } words[] = {{"words turned up the page", {426, 548, 450, 644}},
                 {"words turned down the page", {466, 548, 490, 644}},
                 // A slanted label on its strip (it lay under the strip),
                 // and each tick label in its place (they were one string
                 // without blanks, stretched over the row).
                 {"label on a strip", {160, 318, 220, 348}},
                 {"tick 0", {89, 326, 100, 340}},
                 {"tick 25", {127, 336, 145, 352}},
                 {"tick 50", {166, 346, 184, 362}},
                 {"tick 75", {205, 356, 223, 372}}};
    for (const auto &word : words) {
        InkAgreement ink = agreement(drawings_.pdf[13], drawings_.rendered[13], word.box);
        SCOPED_TRACE(word.what);
        EXPECT_GT(ink.pdfInk, 0);
        EXPECT_GE(ink.precision, 0.9);
        EXPECT_GE(ink.recall, 0.9);
    }
}

// Margins never take more than a small part of a page: a page of an inch
// keeps room for its drawing, which renders where the PDF draws it.
TEST_F(WzRenderedPagesTest, APageOfAnInchShowsItsDrawing)
{
    expectSamePages(inch_);
    if (inch_.pdf.empty() || inch_.rendered.empty()) return;
    // The rasters run from the page's top, the boxes from its bottom: on a
    // page of 72 points, so much lower than the A4 page the boxes assume.
    const double drop = kPageHeight - 72;
    InkAgreement ink = agreement(inch_.pdf[0], inch_.rendered[0], Box{0, drop, 72, drop + 72});
    EXPECT_GT(ink.pdfInk, 0);
    EXPECT_GT(ink.recall, 0.8);
    EXPECT_GT(ink.precision, 0.8);
}

// A page full to its bottom edge stays one page: the twips its lines are
// rounded to, a point here and there, never push its last line onto a page
// of its own (and every later page one off).
TEST_F(WzRenderedPagesTest, APageFullToItsBottomEdgeStaysOnePage)
{
    expectSamePages(full_);
    for (size_t i = 0; i < full_.pdf.size() && i < full_.rendered.size(); ++i) {
        // The boxes run from the bottom of an A4 page.
        InkAgreement ink = agreement(full_.pdf[i], full_.rendered[i], Box{0, kPageHeight - 792, 612, kPageHeight});
        EXPECT_GT(ink.recall, 0.6) << "page " << i + 1;
    }
}

// The names of a plot's points stay with the plot: the plot keeps its own
// height on the page, and the caption and the text below it stand where the
// PDF has them.
TEST_F(WzRenderedPagesTest, TheNamesOfAPlotsPointsStayWithThePlot)
{
    expectSamePages(points_);
    if (points_.pdf.empty() || points_.rendered.empty()) return;
    const DrawnObject regions[] = {
        {"the plot with its names and tick values", 1, {70, 495, 400, 705}, 0.8},
        {"the caption and the text below", 1, {66, 385, 530, 492}, 0.8},
        {"the text above", 1, {66, 735, 530, 792}, 0.8},
    };
    for (const DrawnObject &region : regions) {
        InkAgreement ink = agreement(points_.pdf[0], points_.rendered[0], region.box);
        SCOPED_TRACE(region.what);
        EXPECT_GT(ink.pdfInk, 0);
        EXPECT_GE(ink.precision, region.least);
        EXPECT_GE(ink.recall, region.least);
    }
}

// A table floating in a text box lies on the page's rules: not moved in by
// the box's padding, nor up or down by the lines of the paragraph it is
// anchored to.
TEST_F(WzRenderedPagesTest, AFloatingTableLiesOnThePagesRules)
{
    expectSamePages(floating_);
    if (floating_.pdf.empty() || floating_.rendered.empty()) return;
    InkAgreement table = agreement(floating_.pdf[0], floating_.rendered[0], Box{66, 644, 278, 746});
    EXPECT_GT(table.pdfInk, 0);
    EXPECT_GE(table.precision, 0.95);
    EXPECT_GE(table.recall, 0.95);
    InkAgreement page = agreement(floating_.pdf[0], floating_.rendered[0], Box{0, 0, 595, 842});
    EXPECT_GE(page.precision, 0.9);
    EXPECT_GE(page.recall, 0.9);
}

// Rules drawn across a column that its section's first paragraph anchors
// stand where the page has them: LibreOffice measures such a drawing from
// below that paragraph's spacing before (they came out five points low).
TEST_F(WzRenderedPagesTest, RulesAnchoredToAColumnsFirstLineStayOnTheirLines)
{
    expectSamePages(columns_);
    if (columns_.pdf.empty() || columns_.rendered.empty()) return;
    // Right of the left column's words: the rules alone.
    InkAgreement rules = agreement(columns_.pdf[0], columns_.rendered[0], Box{236, 450, 296, 800});
    EXPECT_GT(rules.pdfInk, 0);
    EXPECT_NEAR(rules.renderedInk, rules.pdfInk, 0.15 * rules.pdfInk);
    EXPECT_GE(rules.precision, 0.9);
    EXPECT_GE(rules.recall, 0.9);
}

// Lines far taller than their words stand on the PDF's base lines: a word
// processor sets the words of a line of exact height four fifths of the way
// down, not at its foot, and the paragraph below keeps its place.
TEST_F(WzRenderedPagesTest, WordsOfLinesFarApartStandOnThePDFsBaseLines)
{
    expectSamePages(wide_);
    if (wide_.pdf.empty() || wide_.rendered.empty()) return;
    // Each line's band, from a little under its base line to above its
    // capitals: the middle of its ink must lie within a point of the PDF's
    // (the lines set far apart stood 2.7 to 4 points high). The first line
    // is a paragraph of its own, set in the height of its words.
    std::vector<std::pair<double, const char *>> lines;
    for (int k = 1; k < 5; ++k) lines.emplace_back(760 - 30 * k, "a line thirty points from the one above");
    for (int k = 0; k < 4; ++k) lines.emplace_back(560 - 14 * k, "a line of the paragraph below");
    for (const auto &[base, what] : lines) {
        SCOPED_TRACE(std::string(what) + " at " + std::to_string(int(base)));
        const Box band{66, base - 4, 530, base + 10};
        double pdfMiddle = 0, renderedMiddle = 0;
        ASSERT_TRUE(inkMiddle(wide_.pdf[0], band, &pdfMiddle));
        ASSERT_TRUE(inkMiddle(wide_.rendered[0], band, &renderedMiddle));
        EXPECT_NEAR(renderedMiddle, pdfMiddle, 1.0);
    }
}

// Type smaller than the least line a paragraph of text is written with
// keeps its spacing: each such line grows into the spacing around it, so the
// caption and the text below a column of small values stand where the PDF
// has them (each of the sixty values pushed all below it down by half a
// point: the caption stood 27 points low).
TEST_F(WzRenderedPagesTest, ValuesInSmallTypeKeepTheTextBelowInPlace)
{
    expectSamePages(labels_);
    if (labels_.pdf.empty() || labels_.rendered.empty()) return;
    std::vector<std::pair<double, const char *>> lines = {{370, "the caption"}};
    for (int k = 0; k < 4; ++k) lines.emplace_back(346 - 13 * k, "a line of the text below");
    for (const auto &[base, what] : lines) {
        SCOPED_TRACE(std::string(what) + " at " + std::to_string(int(base)));
        const Box band{66, base - 3, 530, base + 9};
        double pdfMiddle = 0, renderedMiddle = 0;
        ASSERT_TRUE(inkMiddle(labels_.pdf[0], band, &pdfMiddle));
        ASSERT_TRUE(inkMiddle(labels_.rendered[0], band, &renderedMiddle));
        EXPECT_NEAR(renderedMiddle, pdfMiddle, 1.0);
    }
}

// Labels in small type set closer than five points keep their pitch: each
// line raised to five points pushed all below it down, with no spacing
// between the labels to take the rise from (the last label stood 27 points
// low, the caption under them 11).
TEST_F(WzRenderedPagesTest, LabelsSetCloserThanFivePointsKeepTheirPitch)
{
    expectSamePages(close_);
    if (close_.pdf.empty() || close_.rendered.empty()) return;
    // Type this small leaves no ink at this resolution; the caption's foot
    // stands for the labels' (left of them only the caption and the text
    // start; a pixel is 1.44 points).
    const Box caption{66, 410, 88, 430};
    double pdfLowest = 0, renderedLowest = 0;
    ASSERT_TRUE(inkLowest(close_.pdf[0], caption, &pdfLowest));
    ASSERT_TRUE(inkLowest(close_.rendered[0], caption, &renderedLowest));
    EXPECT_NEAR(renderedLowest, pdfLowest, 2.0) << "the caption";
    for (int k = 0; k < 4; ++k) {
        const double base = 396 - 13 * k;
        SCOPED_TRACE("a line of the text below at " + std::to_string(int(base)));
        const Box band{66, base - 3, 530, base + 9};
        double pdfMiddle = 0, renderedMiddle = 0;
        ASSERT_TRUE(inkMiddle(close_.pdf[0], band, &pdfMiddle));
        ASSERT_TRUE(inkMiddle(close_.rendered[0], band, &renderedMiddle));
        EXPECT_NEAR(renderedMiddle, pdfMiddle, 1.0);
    }
}

// A small letter stamped on a heading stays where the page has it: in the
// heading's line it could only follow the heading's first word (it came out
// after that word, a line lower, the heading's second word split off as a
// column of its own and the page below out of place).
TEST_F(WzRenderedPagesTest, ALetterStampedOnAHeadingStaysOnIt)
{
    expectSamePages(stamped_);
    if (stamped_.pdf.empty() || stamped_.rendered.empty()) return;
    InkAgreement heading = agreement(stamped_.pdf[0], stamped_.rendered[0], Box{112, 762, 306, 798});
    EXPECT_GT(heading.pdfInk, 0);
    EXPECT_GE(heading.precision, 0.9);
    EXPECT_GE(heading.recall, 0.9);
    // Under the heading's first word the page has no ink.
    InkAgreement under = agreement(stamped_.pdf[0], stamped_.rendered[0], Box{114, 740, 140, 762});
    EXPECT_EQ(under.pdfInk, 0);
    EXPECT_EQ(under.renderedInk, 0);
    InkAgreement page = agreement(stamped_.pdf[0], stamped_.rendered[0], Box{0, 0, 595, 842});
    EXPECT_GE(page.precision, 0.9);
    EXPECT_GE(page.recall, 0.9);
}

// Turned marks show as the page draws them: a word processor stretches what
// a turned text's glyphs ink to its shape's edges, and a hyphen or a full
// stop in a shape as high as the em came out as a block as high as the em
// (precision 0.1 to 0.3 around each mark).
TEST_F(WzRenderedPagesTest, TurnedMarksKeepTheirShape)
{
    expectSamePages(turned_);
    if (turned_.pdf.empty() || turned_.rendered.empty()) return;
    for (const TurnedMark &mark : kTurnedMarks) {
        SCOPED_TRACE(mark.text);
        const double reach = 40.0 * std::strlen(mark.text) + 20;
        InkAgreement ink = agreement(turned_.pdf[0], turned_.rendered[0],
                                     Box{mark.x - 30, mark.y - 30, mark.x + reach, mark.y + reach});
        EXPECT_GT(ink.pdfInk, 0);
        EXPECT_GE(ink.precision, 0.9);
        EXPECT_GE(ink.recall, 0.9);
    }
}

// Words after a word space narrower than the blank of the font before it
// stand where the page has them: LibreOffice ignores a negative character
// spacing on a blank written as a run of its own, and the authors stood 7
// points right of their place.
TEST_F(WzRenderedPagesTest, TextAfterANarrowWordSpaceStandsInPlace)
{
    expectSamePages(code_);
    if (code_.pdf.empty() || code_.rendered.empty()) return;
    // Right of the name: the authors alone.
    const Box authors{229, 752, 530, 778};
    double pdfLeft = 0, renderedLeft = 0;
    ASSERT_TRUE(inkLeftmost(code_.pdf[0], authors, &pdfLeft));
    ASSERT_TRUE(inkLeftmost(code_.rendered[0], authors, &renderedLeft));
    EXPECT_NEAR(renderedLeft, pdfLeft, 1.5);
    InkAgreement page = agreement(code_.pdf[0], code_.rendered[0], Box{0, 0, 595, 842});
    EXPECT_GE(page.precision, 0.9);
    EXPECT_GE(page.recall, 0.9);
}

// Short lines set apart from the running text each stay a line: joined as
// one paragraph as wide as the widest of them, the formulas wrapped anew
// ("uL = U / R uS" over "= U / S").
TEST_F(WzRenderedPagesTest, ShortLinesBetweenParagraphsStayLines)
{
    expectSamePages(listing_);
    if (listing_.pdf.empty() || listing_.rendered.empty()) return;
    for (int k = 0; k < 6; ++k) {
        const double base = 666 - 13 * k;
        SCOPED_TRACE(kListingFormulas[k]);
        const InkAgreement row = agreement(listing_.pdf[0], listing_.rendered[0], Box{60, base - 3, 300, base + 9});
        // Rewrapped, the last row kept under half its ink (recall 0.46).
        EXPECT_GE(row.precision, 0.7);
        EXPECT_GE(row.recall, 0.7);
    }
}

// A line whose logos a reader draws wider than the page, each letter at its
// width, wrapped: its last words began the next line, every line after it
// broke early and the paragraph below moved down four lines. Each line ends
// where the page's does and the paragraph below stays in place.
TEST_F(WzRenderedPagesTest, LinesHoldingLogosSetLetterByLetterKeepTheirBreaks)
{
    expectSamePages(logos_);
    if (logos_.pdf.empty() || logos_.rendered.empty()) return;
    for (int k = 0; k < 5; ++k) {
        const double base = 760 - 12 * k;
        SCOPED_TRACE(k + 1);
        const Box line{60, base - 2, 560, base + 7};
        double pdfRight = 0, renderedRight = 0;
        ASSERT_TRUE(inkEdge(logos_.pdf[0], line, true, &pdfRight));
        ASSERT_TRUE(inkEdge(logos_.rendered[0], line, true, &renderedRight));
        EXPECT_NEAR(renderedRight, pdfRight, 6);
    }
    double pdfMiddle = 0, renderedMiddle = 0;
    const Box below{60, 670, 540, 692};
    ASSERT_TRUE(inkMiddle(logos_.pdf[0], below, &pdfMiddle));
    ASSERT_TRUE(inkMiddle(logos_.rendered[0], below, &renderedMiddle));
    // Within a third of a line: the substituted faces sit a little lower.
    EXPECT_NEAR(renderedMiddle, pdfMiddle, 4);
}

}  // namespace renderedtest

using namespace renderedtest;

// A slide whose line of a quoted word stands lower in the document than on
// the page (its low quote a line of its own) keeps its footer bars at the
// bottom edge of its own page; they went to a page of their own and every
// later slide came one page late.
TEST_F(WzRenderedPagesTest, ASlidesFooterKeepsItsPlaceUnderABodySetLower)
{
    expectSamePages(slides_);
    for (size_t i = 0; i < slides_.pdf.size() && i < slides_.rendered.size(); ++i) {
        // The boxes run from the bottom of an A4 page; the bars' dark ink
        // lies in their lowest 11 points.
        const Box bars{0, kPageHeight - kSlideHeight, kSlideWidth, kPageHeight - kSlideHeight + 11};
        InkAgreement ink = agreement(slides_.pdf[i], slides_.rendered[i], bars);
        EXPECT_GT(ink.recall, 0.9) << "slide " << i + 1;
        EXPECT_GT(ink.precision, 0.9) << "slide " << i + 1;
    }
}
