#ifndef WZ_DOCX_PDF_EXPORTER_H
#define WZ_DOCX_PDF_EXPORTER_H

// The DOCX/TXT exporter. Whether a package or a text file is written is
// given when it is made (the format), or else follows from the output path:
// the extension "txt" (compared exactly) gives a text file, anything else a
// DOCX package.
//
// The package writer (WzDocxDocument) does the writing: the conversion's
// begin makes it; each page is scanned and laid out by a page parser of its
// own and written to its page file; the finished pages are joined in page
// order, and the end completes the output.
//
// Threads: cancelConvertPDF may come from another thread. It sets the atomic
// cancel flag and forwards the cancel to the parser of the page in hand;
// the parser pointer is set, cleared and read under `parserMutex_`, which is
// never held while a page is scanned (lock order: this mutex, then the
// parser's).

#include <mutex>
#include <string>

#include "WzPDFExporter.h"

class WzDocxDocument;
class WzDocxPDFPageParser;

class WzDocxPDFExporter : public WzPDFExporter {
public:
    // `textOutput`: 1 a text file, 0 a package, -1 as the output path's
    // extension says.
    explicit WzDocxPDFExporter(int textOutput = -1);
    ~WzDocxPDFExporter() override;

    // Joins the finished page files in page order; true when any was joined.
    bool writePagesInOrderIfReadyTemp() override;
    // Begins the output with a new package writer for `outputPath` and
    // `pageCount` (an earlier one is discarded) and clears `cancelled`.
    void convertPDFBegin(WzString *outputPath) override;
    // Scans, lays out and writes one page: first when `index` ≤ 1, last when
    // `index` ≥ `count`. False for a null or unusable page, without a begun
    // output, or when the page file could not be written; else true, also
    // for a page cut short by a cancel (written with what was read).
    bool convertPDFPage(Page *page, int index, int count, bool flag) override;
    // Completes the output and lets the package writer go; false without a
    // begun output or when the output could not be completed.
    bool convertPDFEnd(WzPDFInfo *info) override;
    // Returns false.
    bool convertPDFAllPages() override;
    bool isOutputReady() const override { return begun_; }
    // Lets the package writer go without completing the output.
    void discardOutput() override;
    std::string outputFailure() const override;
    // What the page lost: the drawn paths left out past the parser's bound,
    // the picture files that could not be written (which also fail the
    // output).
    std::string pageWarning() const override { return pageWarning_; }
    // The paths a page takes (the page parser's bound).
    long maxPathsPerPage;
    // Whether the page parser folds glyphs drawn again over themselves.
    bool foldsOverprintCopies = true;
    // Stops the page in hand (its parser and scanner) and sets `cancelled`.
    void cancelConvertPDF() override;

    // Records no numbering level (nothing is numbered).
    void creatNumberingTable();
    // Pages joined so far; 0 without a package writer.
    int numFinishedPages();

    // The package writer's work folder of an output path (see
    // WzDocxDocument::WorkFolderForOutputPath); empty when the path names no
    // file.
    static std::string WorkFolderForOutputPath(const char *outputPath);
    // The first template a DOCX package needs that the program's resource
    // folder lacks, as a path; empty when none is missing.
    static std::string MissingTemplate(const std::string &resourcesFolder);

private:
    std::mutex parserMutex_;
    WzDocxPDFPageParser *currentPageParser_;  // only inside convertPDFPage
    WzDocxDocument *document_;
    int textOutput_;
    bool begun_;
    std::string failure_; // kept from the package writer, which goes at the end
    std::string pageWarning_; // of the page last converted
};

#endif
