#ifndef XPDF_TEST_SUPPORT_H
#define XPDF_TEST_SUPPORT_H

// Hand-written PDFs opened by the PDF core for the side-record tests.

#include "PDFTestWriter.h"
#include "TestTempDir.h"
#include "XPDFErrorReporter.h"
#include "XPDFGlobalSettings.h"

#include <PDFDoc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace xpdftest {

// A one-page PDF whose objects 4, 5, ... are the given bodies, so that the
// bodies can name each other by fixed numbers (objects 1 to 3 are null).
inline std::string documentWith(const std::vector<std::string>& objects)
{
    PDFTestWriter pdf;
    for (int i = 0; i < 3; ++i) pdf.setObject(pdf.reserveObject(), "null");
    for (const std::string& body : objects) pdf.addObject(body);
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 200 200";
    return pdf.build(pdf.addPages({page}));
}

// A stream object body holding `data` unfiltered.
inline std::string streamBody(const std::string& dictEntries, const std::string& data)
{
    return "<< " + dictEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// A PDF written to a temporary file and opened by the core with default
// settings; the file is removed again when the document goes.
class TestDocument {
public:
    explicit TestDocument(const std::string& pdf) : settings_(std::string())
    {
        XPDFErrorReporter::silenceCore();
        const std::string path = folder_.write("test.pdf", pdf);
        if (!path.empty()) doc_ = std::make_unique<PDFDoc>(std::make_unique<GooString>(path));
    }

    PDFDoc* doc() const { return doc_.get(); }
    XRef* xref() const { return doc_ && doc_->isOk() ? doc_->getXRef() : nullptr; }

private:
    XPDFGlobalSettings settings_;
    TestTempDir folder_{"wzxpdf-test"};  // made before and removed after the document
    std::unique_ptr<PDFDoc> doc_;
};

}  // namespace xpdftest

#endif
