// Times a page whose text runs down the page: 20,000 glyphs at a quarter
// turn on 200 lines, collected into text boxes by the first scan, then
// scanned again turned back and laid out (target 1 s).  The one-page PDF is
// written into a temporary folder.
// Prints one line; the exit status is 0 unless the page cannot be made.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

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

// A PDF of one page of `content` in Helvetica, with its cross-reference
// table.
std::string onePagePDF(const std::string& content)
{
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < 5; ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    char entry[32];
    for (size_t offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

int main()
{
    char folder[] = "/tmp/wz_rotated_bench_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string pdfPath = std::string(folder) + "/rotated.pdf";
    {
        const std::string pdf = onePagePDF(pageContent());
        FILE* file = std::fopen(pdfPath.c_str(), "wb");
        if (!file) return 1;
        const bool written = std::fwrite(pdf.data(), 1, pdf.size(), file) == pdf.size();
        if (std::fclose(file) != 0 || !written) return 1;
    }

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
