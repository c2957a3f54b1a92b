#ifndef WZ_PDF_EXPORTER_H
#define WZ_PDF_EXPORTER_H

// The base of everything that consumes a PDF page by page. The engine drives
// an exporter in this order for one conversion: it sets `pageCount`, calls
// convertPDFBegin(outputPath), then for each position of the page list
// convertPDFPage(page, position, listLength, false) and, when that returned
// true, writePagesInOrderIfReadyTemp(), and at last convertPDFEnd(null),
// also after a cancel, or discardOutput() when no page of a non-empty list
// was converted. cancelConvertPDF() may come from another thread at
// any time while a conversion runs.
//
// Being a scanner delegate, an exporter (or a page parser derived from it)
// can stand as the delegate of a page scanner. Every operation here is a
// harmless default.

#include <atomic>
#include <string>

#include "XPDFScannerDelegate.h"

class Page;
class WzString;
struct WzPDFInfo; // document information; the engine always passes null

class WzPDFExporter : public XPDFScannerDelegate {
public:
    // Every field zero or null, `cancelled` false.
    WzPDFExporter();
    // Releases the output path.
    virtual ~WzPDFExporter();

    WzPDFExporter(const WzPDFExporter &) = delete;
    WzPDFExporter &operator=(const WzPDFExporter &) = delete;

    // Appends finished pages to the output; the engine does not use the
    // result. The base does nothing and returns false.
    virtual bool writePagesInOrderIfReadyTemp();
    // Starts the output at `outputPath`; the base keeps a reference to it.
    virtual void convertPDFBegin(WzString *outputPath);
    // Converts one page; true exactly when the page was converted. `index`
    // is the page's position in the page list (from 1) and `count` the
    // list's length; `flag` is always false and read by nothing. The base
    // records the page number, index and count and returns false.
    virtual bool convertPDFPage(Page *page, int index, int count, bool flag);
    // Completes the output, cancelled or not. False when the output could
    // not be completed (a part could not be written, the archive failed):
    // the conversion then fails. The base has no output and returns true.
    virtual bool convertPDFEnd(WzPDFInfo *info);
    // Whether convertPDFBegin could open the output (the engine converts no
    // page when it could not). The base has no output and returns true.
    virtual bool isOutputReady() const;
    // Why the output could not be opened or completed, naming the file and
    // the system's reason; empty while nothing failed (the base's answer).
    virtual std::string outputFailure() const;
    // What the page last converted lost of its content (the engine names it
    // in the page's event); empty when nothing was lost (the base's answer).
    virtual std::string pageWarning() const;
    // Drops the output instead of completing it: nothing is written at the
    // output path (the engine's end for a conversion in which no page
    // could be converted). The base has no output.
    virtual void discardOutput();
    // Returns false; nothing calls it.
    virtual bool convertPDFAllPages();
    // Sets `cancelled`; derived exporters pass the request on to the page
    // in hand.
    virtual void cancelConvertPDF();

    WzString *outputPath;
    // The only field written from another thread.
    std::atomic<bool> cancelled;
    int pdfPageNumber; // PDF page number of the page in hand
    int pageIndex;     // its position in the page list, from 1
    int pageCount;     // length of the page list, set before convertPDFBegin
};

#endif
