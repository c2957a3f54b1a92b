/*
 * Base exporter with harmless defaults: it keeps a reference to the output path given at begin,
 * records the page number, position and list length of each page it is handed, and reports its
 * output as always ready and never failed, so a conversion driven over it converts no page.
 */
#include "WzPDFExporter.h"

#include "Page.h"

#include "WzString.h"

WzPDFExporter::WzPDFExporter()
    : outputPath(nullptr), cancelled(false), pdfPageNumber(0), pageIndex(0), pageCount(0)
{
}

WzPDFExporter::~WzPDFExporter()
{
    if (outputPath) {
        outputPath->release();
    }
}

bool WzPDFExporter::writePagesInOrderIfReadyTemp()
{
    return false;
}

void WzPDFExporter::convertPDFBegin(WzString *path)
{
    // Retained before the old path is released, so passing the path already held never frees it
    // first.
    if (path) {
        path->retain();
    }
    if (outputPath) {
        outputPath->release();
    }
    outputPath = path;
}

bool WzPDFExporter::convertPDFPage(Page *page, int index, int count, bool)
{
    pdfPageNumber = page ? page->getNum() : 0;
    pageIndex = index;
    pageCount = count;
    return false;
}

bool WzPDFExporter::convertPDFEnd(WzPDFInfo *)
{
    return true;
}

bool WzPDFExporter::convertPDFAllPages()
{
    return false;
}

void WzPDFExporter::cancelConvertPDF()
{
    cancelled = true;
}

bool WzPDFExporter::isOutputReady() const
{
    return true;
}

std::string WzPDFExporter::outputFailure() const
{
    return std::string();
}

std::string WzPDFExporter::pageWarning() const
{
    return std::string();
}

void WzPDFExporter::discardOutput()
{
}
