#ifndef WZ_DOCX_PDF_EXPORTER_H
#define WZ_DOCX_PDF_EXPORTER_H

// The DOCX/TXT exporter. Whether a package or a text file is written follows
// from the output path: the extension "txt" (compared exactly) gives a text
// file, anything else a DOCX package.
//
// The package writer (WzDocxDocument) does the writing: the conversion's
// begin makes it, each page is written to its page file and the finished
// pages are joined in page order, and the end completes the output.  Pages
// are not scanned or laid out yet: every usable page counts as converted and
// its page file is empty, so a package holds an empty body and a text file
// only its byte-order mark.

#include <string>

#include "WzPDFExporter.h"

class WzDocxDocument;

class WzDocxPDFExporter : public WzPDFExporter {
public:
    WzDocxPDFExporter();
    ~WzDocxPDFExporter() override;

    // Joins the finished page files in page order; true when any was joined.
    bool writePagesInOrderIfReadyTemp() override;
    // Clears `cancelled`, keeps the output path and begins the output with a
    // new package writer for it and `pageCount`.
    void convertPDFBegin(WzString *outputPath) override;
    // False for a null or unusable page, without a begun output, or when the
    // page file could not be written; else true.
    bool convertPDFPage(Page *page, int index, int count, bool flag) override;
    // Completes the output and lets the package writer go; false when the
    // output could not be completed.
    bool convertPDFEnd(WzPDFInfo *info) override;
    bool convertPDFAllPages() override;
    void cancelConvertPDF() override;

    // The package writer's work folder of an output path (see
    // WzDocxDocument::WorkFolderForOutputPath); empty when the path names no
    // file.
    static std::string WorkFolderForOutputPath(const char *outputPath);

private:
    WzDocxDocument *document_;
    bool begun_;
};

#endif
