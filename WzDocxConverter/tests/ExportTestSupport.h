// Runs pages of a document through the DOCX/TXT exporter as the engine does.
#ifndef WZ_EXPORT_TEST_SUPPORT_H
#define WZ_EXPORT_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "WzDocxPDFExporter.h"
#include "XPDFDocument.h"

namespace docxtest {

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

}  // namespace docxtest

#endif
