// Runs pages of a document through the DOCX/TXT exporter as the engine does.
#ifndef WZ_EXPORT_TEST_SUPPORT_H
#define WZ_EXPORT_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "PDFTestWriter.h"
#include "WzDocxPDFExporter.h"
#include "XPDFDocument.h"

namespace docxtest {

// Writes `file`: one US Letter page of `content`, Helvetica as /F1.
inline bool writeHelveticaPage(const std::string& file, const std::string& content) {
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 612 792";
    page.content = content;
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
    return pdf.writeFile(file, pdf.addPages({page}));
}

// Converts the listed pages (numbers in the document) into `output`, the
// format by its extension; answers convertPDFEnd's result.
inline bool exportPages(XPDFDocument* document, const std::string& output, const std::vector<int>& pages) {
    WzDocxPDFExporter exporter;
    const int count = static_cast<int>(pages.size());
    exporter.pageCount = count;
    exporter.convertPDFBegin(autoreleasedPath(output));
    for (int index = 1; index <= count; ++index) {
        if (exporter.convertPDFPage(document->getPage(pages[index - 1]), index, count, false))
            exporter.writePagesInOrderIfReadyTemp();
    }
    return exporter.convertPDFEnd(nullptr);
}

// The CMap settings file the engine opens documents with.
inline std::string cmapSettingsPath() {
    return std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
}

}  // namespace docxtest

#endif
