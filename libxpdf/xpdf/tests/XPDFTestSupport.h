#ifndef XPDF_TEST_SUPPORT_H
#define XPDF_TEST_SUPPORT_H

// Small helpers of the side-record tests: the PDF core's process-wide
// settings, and hand-written PDFs with a correct cross-reference table.

#include <Error.h>
#include <GlobalParams.h>
#include <PDFDoc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace xpdftest {

inline void silentErrors(ErrorCategory, Goffset, const char*) {}

// The core needs its settings object to make fonts; the tests keep it quiet.
inline void ensureCoreSettings()
{
    if (!globalParams) {
        globalParams = std::make_unique<GlobalParams>();
        globalParams->setErrQuiet(true);
        setErrorCallback(silentErrors);
    }
}

// A PDF whose objects 1 .. n are the given bodies ("<< ... >>", or a
// dictionary followed by "stream ... endstream"); object 1 is the catalog.
inline std::string makePDF(const std::vector<std::string>& bodies)
{
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// A stream object body holding `data` unfiltered.
inline std::string streamBody(const std::string& dictEntries, const std::string& data)
{
    return "<< " + dictEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// A PDF written to a temporary file and opened by the core; the file is
// removed again when the document goes.
class TestDocument {
public:
    explicit TestDocument(const std::string& pdf)
    {
        ensureCoreSettings();
        char name[] = "/tmp/wzxpdf-test-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) {
            ::close(fd);
            path_ = name;
            std::ofstream(path_, std::ios::binary).write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
            doc_ = std::make_unique<PDFDoc>(std::make_unique<GooString>(path_));
        }
    }
    ~TestDocument()
    {
        doc_.reset();
        if (!path_.empty()) std::remove(path_.c_str());
    }

    PDFDoc* doc() const { return doc_.get(); }
    XRef* xref() const { return doc_ ? doc_->getXRef() : nullptr; }

private:
    std::string path_;
    std::unique_ptr<PDFDoc> doc_;
};

}  // namespace xpdftest

#endif
