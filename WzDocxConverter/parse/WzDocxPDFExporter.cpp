/*
 * Drives DOCX or text output of a PDF through a WzDocxDocument: convertPDFBegin() creates it,
 * convertPDFPage() gives each page a parser of its own that scans, lays out and writes a page
 * file, and convertPDFEnd() completes the output and deletes the writer. Each page's warnings are
 * built from the parser's counts and from the change in the picture-write failure counter.
 * `currentPageParser_` is set and cleared under `parserMutex_` so that cancelConvertPDF() from
 * another thread reaches only a live parser.
 */
#include "WzDocxPDFExporter.h"

#include <algorithm>
#include <string>

#include "Page.h"

#include "WzDocxDocument.h"
#include "WzDocxPDFPageParser.h"
#include "WzDocxPage.h"
#include "WzString.h"
#include "libagg_write_failures.h"

WzDocxPDFExporter::WzDocxPDFExporter(int textOutput)
    : maxPathsPerPage(WzDocxPDFPageParser::kMaxPathsPerPage), currentPageParser_(nullptr), document_(nullptr),
      textOutput_(textOutput), begun_(false)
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
    delete document_;
    // Negative reads the extension, positive gives text and zero gives a package; 2, for instance,
    // gives Text.
    const WzDocxDocument::Output output = textOutput_ < 0 ? WzDocxDocument::Output::ByExtension
        : (textOutput_ > 0 ? WzDocxDocument::Output::Text : WzDocxDocument::Output::Docx);
    document_ = path ? new WzDocxDocument(path, pageCount, nullptr, output) : nullptr;
    // False when no path was given or writeDocumentBegin() fails, after which every page returns
    // false.
    begun_ = document_ && document_->writeDocumentBegin();
    failure_ = document_ ? std::string() : std::string("no output path");
    cancelled = false;
}

bool WzDocxPDFExporter::convertPDFPage(Page *page, int index, int count, bool)
{
    // Cleared first so a rejected page never shows the previous page's warning.
    pageWarning_.clear();
    if (!page || !page->isOk()) {
        return false;
    }
    pdfPageNumber = page->getNum();
    pageIndex = index;
    pageCount = count;
    if (!document_ || !begun_) {
        return false;
    }
    WzDocxPDFPageParser *parser = new WzDocxPDFPageParser(document_);
    parser->maxPathsPerPage = maxPathsPerPage;
    parser->foldsOverprintCopies = foldsOverprintCopies;
    {
        std::lock_guard<std::mutex> lock(parserMutex_);
        // Published so cancelConvertPDF() can forward a cancel during the scan.
        currentPageParser_ = parser;
    }
    // Pictures are written while the page is read and laid out.
    const long unwrittenBefore = agg_file_write_failures();
    const bool parsed =
        parser->convertPDFPage(page, index, index <= 1, index >= count, document_->isOutputFormat_TXT());
    const bool written = parsed && document_->writeDocumentPageTemp(parser->currentPage);
    // Difference between counter readings before and after the page, so only failures during this
    // page count.
    const long unwritten = agg_file_write_failures() - unwrittenBefore;
    if (parser->pathsLeftOut() > 0) {
        pageWarning_ = std::to_string(parser->pathsLeftOut()) + " drawn paths past the first " +
                       std::to_string(parser->maxPathsPerPage) + " were left out";
    }
    if (!parser->contentCut().empty()) {
        // Warnings are joined with "; " after the first.
        pageWarning_ += (pageWarning_.empty() ? "" : "; ") + std::string("content was cut short: ") + parser->contentCut();
    }
    if (!parser->imageLeftOut().empty()) {
        pageWarning_ += (pageWarning_.empty() ? "" : "; ") + std::string("an image was left out: ") + parser->imageLeftOut();
    }
    if (unwritten > 0) {
        pageWarning_ += (pageWarning_.empty() ? "" : "; ") + std::to_string(unwritten) +
                        (unwritten == 1 ? " picture file could not be written" : " picture files could not be written");
        document_->pictureFilesLost(index, unwritten, agg_last_file_write_reason());
    }
    {
        std::lock_guard<std::mutex> lock(parserMutex_);
        // Cleared under the lock before delete, so a concurrent cancel never reaches a freed
        // parser.
        currentPageParser_ = nullptr;
    }
    delete parser;
    return written;
}

bool WzDocxPDFExporter::convertPDFEnd(WzPDFInfo *info)
{
    if (!document_) {
        return false;
    }
    document_->collectNumberWithStart(nullptr, nullptr, nullptr, nullptr);
    const bool ended = document_->writeDocumentEnd();
    const bool completed = document_->packetZipFileIfNeed(info);
    // Copied before the writer is deleted, so outputFailure() still reports it.
    failure_ = document_->failureReason();
    delete document_;
    document_ = nullptr;
    const bool begun = begun_;
    begun_ = false;
    // True only when the output had begun, ended and was packaged.
    return begun && ended && completed;
}

std::string WzDocxPDFExporter::outputFailure() const
{
    return document_ ? document_->failureReason() : failure_;
}

void WzDocxPDFExporter::discardOutput()
{
    delete document_;
    document_ = nullptr;
    begun_ = false;
}

bool WzDocxPDFExporter::convertPDFAllPages()
{
    return false;
}

void WzDocxPDFExporter::cancelConvertPDF()
{
    {
        std::lock_guard<std::mutex> lock(parserMutex_);
        if (currentPageParser_) {
            currentPageParser_->convertPDFPageCancel();
        }
    }
    WzPDFExporter::cancelConvertPDF();
}

void WzDocxPDFExporter::creatNumberingTable()
{
    if (document_) {
        document_->collectNumberWithStart(nullptr, nullptr, nullptr, nullptr);
    }
}

int WzDocxPDFExporter::numFinishedPages()
{
    // `nextPageNumber` minus one, clamped at 0: a writer whose next page is 1 has joined none.
    return document_ ? std::max(0, document_->nextPageNumber - 1) : 0;
}

std::string WzDocxPDFExporter::MissingTemplate(const std::string &resourcesFolder)
{
    return WzDocxDocument::MissingTemplate(resourcesFolder);
}

std::string WzDocxPDFExporter::WorkFolderForOutputPath(const char *outputPath)
{
    WzString *work = WzDocxDocument::WorkFolderForOutputPath(WzString::withChars(outputPath));
    // A null work folder gives an empty string.
    return work ? work->UTF8String() : std::string();
}
