#ifndef WZ_DOCX_PDF_EXPORTER_H
#define WZ_DOCX_PDF_EXPORTER_H

// The DOCX/TXT exporter. Whether a package or a text file is written follows
// from the output path: the extension "txt" (compared exactly) gives a text
// file, anything else a DOCX package.
//
// Pages are not scanned or laid out yet: every usable page counts as
// converted and comes out empty (in a package, one empty paragraph per page
// with a page break between pages; a text file holds only its byte-order
// mark). The package is assembled in a work folder beside the output, named
// "." and the output file's name, zipped into the output and deleted.

#include <string>

#include "WzPDFExporter.h"

class WzDocxPDFExporter : public WzPDFExporter {
public:
    WzDocxPDFExporter();
    ~WzDocxPDFExporter() override;

    // Nothing waits to be appended: true.
    bool writePagesInOrderIfReadyTemp() override;
    // Clears `cancelled` and keeps the output path.
    void convertPDFBegin(WzString *outputPath) override;
    // False for a null or unusable page; else records the page and returns true.
    bool convertPDFPage(Page *page, int index, int count, bool flag) override;
    // Writes the output; false when it could not be written completely.
    bool convertPDFEnd(WzPDFInfo *info) override;
    bool convertPDFAllPages() override;
    void cancelConvertPDF() override;

    // The work folder of an output path: the output's folder followed by "."
    // and the output's file name; a path without a folder gives a work
    // folder in the current folder. Empty when the path names no file
    // (empty, or ending in '/', ".", ".."). Plain text, never a format.
    static std::string WorkFolderForOutputPath(const char *outputPath);
    // Whether the output path asks for a text file.
    static bool IsTextOutputPath(const char *outputPath);

private:
    bool writeTextFile(const char *path);
    bool writePackage(const char *path);

    int convertedPages_;
};

#endif
