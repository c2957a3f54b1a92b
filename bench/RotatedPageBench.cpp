// Times a page whose text runs down the page: 20,000 glyphs at a quarter
// turn on 200 lines, collected into text boxes by the first scan, then
// scanned again turned back and laid out (target 1 s).  The page is written
// by the test PDF writer into a temporary folder.
// Prints one line; the exit status is 0 unless the page cannot be made.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "PDFTestWriter.h"
#include "WzDocxDocument.h"
#include "WzDocxPDFPageParser.h"
#include "WzDocxPage.h"
#include "WzGarbager.h"
#include "WzPDFOptions.h"
#include "WzString.h"
#include "XPDFDocument.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string pageContent()
{
    std::string line;
    for (int i = 0; i < 100; ++i) {
        line += static_cast<char>('a' + i % 26);
        if (i % 7 == 6) line += ' ';
    }
    std::string content = "BT /F1 4 Tf ";
    for (int block = 0; block < 2; ++block) {
        // Base line turned a quarter turn clockwise on the page.
        content += block == 0 ? "0 -1 1 0 600 760 Tm " : "0 -1 1 0 600 380 Tm ";
        const int lines = block == 0 ? 120 : 80;
        for (int i = 0; i < lines; ++i) content += "(" + line + ") Tj 0 -5 Td ";
    }
    return content + "ET";
}

}  // namespace

int main()
{
    char folder[] = "/tmp/wz_rotated_bench_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string pdfPath = std::string(folder) + "/rotated.pdf";
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 612 792";
    page.content = pageContent();
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
    if (!pdf.writeFile(pdfPath, pdf.addPages({page}))) return 1;

    const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
    XPDFDocument document(WzString::withChars(pdfPath.c_str()), WzString::withChars(settings.c_str()), nullptr,
                          nullptr);
    if (!document.isOpenSuccess()) return 1;
    const std::string docxPath = std::string(folder) + "/out.docx";
    WzDocxDocument package(WzString::withChars(docxPath.c_str()), 1, WzString::withChars(WZ_RESOURCES_DIR));
    WzPDFOptions options;

    const Clock::time_point start = Clock::now();
    WzDocxPDFPageParser parser(&package);
    parser.options = &options;
    const bool converted = parser.convertPDFPage(document.getPage(1), 1, true, true, false);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("rotated page, 20000 glyphs at 90 degrees, both scans and layout: %.1f ms (target 1000)%s\n", ms,
                converted ? "" : " [not converted]");
    WzGarbager::SharedGarbager()->clean();
    std::remove(pdfPath.c_str());
    std::remove(docxPath.c_str());
    rmdir(folder);
    return 0;
}
