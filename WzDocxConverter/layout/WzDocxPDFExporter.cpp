/*
 * Writes DOCX/TXT output through one package writer that lives from begin to end. Begin makes the
 * writer and records whether its begin step worked. Each usable page then adds an empty page file
 * under its index. End writes the closing parts, packages the output and frees the writer.
 */
#include "WzDocxPDFExporter.h"

#include "Page.h"

#include "WzDocxDocument.h"
#include "WzDocxWritablePage.h"
#include "WzString.h"

namespace {

// A page whose content is not laid out yet: its page file stays empty.
class WzDocxBlankPage : public WzDocxWritablePage {
public:
    explicit WzDocxBlankPage(int number) : number_(number) {}
    int documentPageNumber() override { return number_; }
    void writePageWithXMLWriter(WzXMLFileWriter *) override {}
    void writePageWithTextWriter(WzTextFileWriter *) override {}

private:
    int number_;
};

} // namespace

WzDocxPDFExporter::WzDocxPDFExporter() : document_(nullptr), begun_(false)
{
}

WzDocxPDFExporter::~WzDocxPDFExporter()
{
    delete document_;
}

bool WzDocxPDFExporter::writePagesInOrderIfReadyTemp()
{
    return document_ && document_->writeDocumentPageTempInOrderIfReady();
}

void WzDocxPDFExporter::convertPDFBegin(WzString *path)
{
    // `cancelled` is reset before the base begin, so a cancel from an earlier run cannot stop this
    // one.
    cancelled = false;
    WzPDFExporter::convertPDFBegin(path);
    delete document_;
    // A null path leaves no writer, so every later page call and the end call return false.
    document_ = path ? new WzDocxDocument(path, pageCount) : nullptr;
    begun_ = document_ && document_->writeDocumentBegin();
}

bool WzDocxPDFExporter::convertPDFPage(Page *page, int index, int count, bool flag)
{
    if (!page || !page->isOk()) {
        return false;
    }
    // The base class handles the page before the writer is checked.
    WzPDFExporter::convertPDFPage(page, index, count, flag);
    if (!document_ || !begun_) {
        return false;
    }
    // The blank page only gives the writer the page index as its number.
    WzDocxBlankPage blank(index);
    return document_->writeDocumentPageTemp(&blank);
}

bool WzDocxPDFExporter::convertPDFEnd(WzPDFInfo *info)
{
    if (!document_) {
        return false;
    }
    document_->collectNumberWithStart(nullptr, nullptr, nullptr, nullptr);
    const bool ended = document_->writeDocumentEnd();
    const bool completed = document_->packetZipFileIfNeed(info);
    // The writer is freed even when ending fails. A failed begin still makes the result false.
    delete document_;
    document_ = nullptr;
    return begun_ && ended && completed;
}

bool WzDocxPDFExporter::convertPDFAllPages()
{
    return false;
}

void WzDocxPDFExporter::cancelConvertPDF()
{
    WzPDFExporter::cancelConvertPDF();
}

std::string WzDocxPDFExporter::WorkFolderForOutputPath(const char *outputPath)
{
    WzString *work = WzDocxDocument::WorkFolderForOutputPath(WzString::withChars(outputPath));
    // A null work folder gives an empty string.
    return work ? work->UTF8String() : std::string();
}
