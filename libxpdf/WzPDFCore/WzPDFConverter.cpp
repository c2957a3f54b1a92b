#include "WzPDFConverter.h"

#include <climits>
#include <string>
#include <cstdio>
#include <sys/stat.h>
#include <typeinfo>

#include "WzArray.h"
#include "WzGarbager.h"
#include "WzNumber.h"
#include "WzPDFConverterDelegate.h"
#include "WzPDFExporter.h"
#include "WzString.h"
#include "WzSystem.h"
#include "XPDFDocument.h"

namespace {

const char kOpenFailed[] = "Can't read the PDF Document.";
const char kCancelled[] = "Conversion has been canceled.";
const char kOutputFailed[] = "Can't write the output file.";
const char kThreadFailed[] = "Can't start the conversion thread.";
const char kNoPageConverted[] = "No page could be converted.";
const char kPageTreeRefused[] = "The PDF's page tree lists pages that the PDF core does not count.";
const char kPageNotInDocument[] = "the page is not in the document";
const char kPageUnreadable[] = "the PDF core could not read the page";
const char kPageNotConverted[] = "the page could not be converted or written";

struct ThreadArguments {
    WzPDFConverter *converter;
    WzPDFExporter *exporter;
    WzPDFOptions *options;
};

void assign(WzString **field, WzString *value, bool copy)
{
    if (*field) {
        (*field)->release();
    }
    *field = value ? (copy ? new WzString(value) : value->retain()) : nullptr;
}

WzArray *copyOfPages(WzArray *pages)
{
    WzArray *copy = new WzArray();
    for (int64_t i = 0; i < pages->count; ++i) {
        WzObject *item = pages->objects[i]->copy();
        copy->addObject(item);
        item->release();
    }
    return copy;
}

// The page number at a 1-based position, or 0 when the entry is no number
// that fits an int (such a page fails like one out of range).
int pageNumberAt(WzArray *pages, int position)
{
    WzObject *item = pages->objectAtIndex(position - 1);
    if (!item || !item->isKindOfClass(typeid(WzNumber))) {
        return 0;
    }
    const double value = static_cast<WzNumber *>(item)->value;
    if (!(value > -1.0 && value < static_cast<double>(INT_MAX))) {
        return 0;
    }
    return static_cast<int>(value);
}

// Whether both paths name one existing file (the same file through another
// name or a link included).
bool namesOneFile(WzString *first, WzString *second)
{
    if (!first || !second) {
        return false;
    }
    struct stat a;
    struct stat b;
    return stat(first->UTF8String(), &a) == 0 && stat(second->UTF8String(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

WzPDFConverter::WzPDFConverter(WzPDFConverterDelegate *converterDelegate)
    : delegate(converterDelegate), sourcePath(nullptr), password(nullptr), pageNumbers(nullptr),
      settingsPath(nullptr), format(nullptr), outputPath(nullptr), options(nullptr), isConverting(false),
      isShouldCancel(false), backgroundThread(), busy_(false), exporterInHand_(nullptr)
{
    WzString *relative = WzString::InitWithChars("/Resources.bundle/WzPDFParser.bundle/PDFCMap/cmapfile");
    settingsPath = WzSystemResourceForPath(relative);
    relative->release();
}

WzPDFConverter::~WzPDFConverter()
{
    waitUntilIdle();
    _releaseRequest();
    if (settingsPath) {
        settingsPath->release();
    }
    WzGarbager::SharedGarbager()->clean();
}

void WzPDFConverter::setSettingsPath(WzString *path)
{
    if (path) {
        path->retain();
    }
    if (settingsPath) {
        settingsPath->release();
    }
    settingsPath = path;
}

bool WzPDFConverter::_acquire()
{
    bool expected = false;
    return busy_.compare_exchange_strong(expected, true);
}

void WzPDFConverter::_finish()
{
    // Notified under the lock: a destructor waiting for this may free the
    // engine as soon as the lock is released.
    std::lock_guard<std::mutex> lock(idleMutex_);
    busy_ = false;
    idle_.notify_all();
}

void WzPDFConverter::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(idleMutex_);
    idle_.wait(lock, [this] { return !busy_; });
}

void WzPDFConverter::_releaseRequest()
{
    assign(&sourcePath, nullptr, false);
    assign(&password, nullptr, false);
    assign(&format, nullptr, false);
    assign(&outputPath, nullptr, false);
    if (pageNumbers) {
        pageNumbers->release();
        pageNumbers = nullptr;
    }
}

void WzPDFConverter::_takeRequest(WzString *source, WzString *pass, WzArray *pages, WzString *fmt, WzString *output, bool copies)
{
    assign(&sourcePath, source, copies);
    assign(&password, pass, copies);
    assign(&format, fmt, copies);
    assign(&outputPath, output, copies);
    WzArray *newPages = pages ? (copies ? copyOfPages(pages) : pages->retain()) : nullptr;
    if (pageNumbers) {
        pageNumbers->release();
    }
    pageNumbers = newPages;
}

bool WzPDFConverter::convertPDFAtPath(WzPDFExporter *exporter, WzString *source, WzString *pass, WzArray *pages,
                                      WzString *fmt, WzString *output, WzPDFOptions *requestOptions)
{
    if (!exporter || !source) {
        return true;
    }
    if (!_acquire()) {
        return false;
    }
    _convertPDFAtPath(exporter, source, pass, pages, fmt, output, requestOptions);
    _finish();
    return true;
}

void WzPDFConverter::_convertPDFAtPath(WzPDFExporter *exporter, WzString *source, WzString *pass, WzArray *pages,
                                       WzString *fmt, WzString *output, WzPDFOptions *requestOptions)
{
    if (!exporter || !source) {
        return;
    }
    _takeRequest(source, pass, pages, fmt, output, false);
    _runConversion(exporter, requestOptions);
}

void WzPDFConverter::_runConversion(WzPDFExporter *exporter, WzPDFOptions *requestOptions)
{
    isShouldCancel = false;
    isConverting = true;
    options = requestOptions;
    if (delegate) {
        delegate->WzPDFConverterDelegate_didStartConversion(this, true, "");
    }

    bool success = false;
    endMessage_.clear();
    {
        XPDFDocument document(sourcePath, settingsPath, password, password);
        if (document.isOpenSuccess() && namesOneFile(sourcePath, outputPath)) {
            // Writing the output would replace the PDF being read.
            endMessage_ = std::string("Can't write the output file: ") + outputPath->UTF8String() +
                          ": it is the input PDF.";
        } else if (document.isOpenSuccess() && document.listsPagesItCannotCount()) {
            // An empty output would hide that every page was lost.
            endMessage_ = kPageTreeRefused;
        } else if (document.isOpenSuccess()) {
            success = _startConvertPDFQueue(exporter, &document, pageNumbers);
        } else {
            endMessage_ = kOpenFailed;
        }
        if (isShouldCancel) {
            success = false;
            endMessage_ = kCancelled;
        }
    } // the document closes here, before the end event

    isConverting = false;
    if (delegate) {
        delegate->WzPDFConverterDelegate_didEndConversion(this, success, endMessage_.c_str());
    }
}

bool WzPDFConverter::_startConvertPDFQueue(WzPDFExporter *exporter, XPDFDocument *document, WzArray *pages)
{
    if (!exporter || !document) {
        return true;
    }
    // An empty page list (a document without pages) still begins and ends
    // the exporter: the output is an empty document, and its completion
    // decides the result, so success is never reported for a file that was
    // never written.
    const int documentPages = document->pageCount();
    const int64_t listed = pages ? pages->count : 0;
    const int count = listed > INT_MAX ? INT_MAX : (listed < 0 ? 0 : static_cast<int>(listed));
    {
        std::lock_guard<std::mutex> lock(inHandMutex_);
        exporterInHand_ = exporter;
    }
    exporter->pageCount = count;
    exporter->convertPDFBegin(outputPath);
    // Without an output there is nothing to convert the pages into.
    const bool ready = exporter->isOutputReady();

    int converted = 0;
    for (int position = 1; ready && position <= count && !isShouldCancel; ++position) {
        const int number = pageNumberAt(pages, position);
        const char *failure = kPageNotInDocument;
        if (number >= 1 && number <= documentPages) {
            Page *page = document->getPage(number);
            if (!page) {
                failure = kPageUnreadable;
            } else if (exporter->convertPDFPage(page, position, count, false)) {
                failure = nullptr;
                ++converted;
                exporter->writePagesInOrderIfReadyTemp();
                if (delegate) {
                    const std::string lost = exporter->pageWarning();
                    delegate->WzPDFConverterDelegate_didEndPageIndex(this, position, count, true, lost.c_str());
                }
            } else {
                failure = kPageNotConverted;
            }
            document->doneWithPage(number);
        }
        WzGarbager::SharedGarbager()->clean();
        if (failure && delegate) {
            delegate->WzPDFConverterDelegate_didEndPageIndex(this, position, count, false, failure);
        }
        // Once the output cannot be completed (a full disk, a file-size
        // limit), the pages after it would only fail the same way: the run
        // stops and reports that first failure.
        if (!exporter->outputFailure().empty()) {
            break;
        }
    }

    {
        std::lock_guard<std::mutex> lock(inHandMutex_);
        exporterInHand_ = nullptr;
    }
    if (ready && !isShouldCancel && delegate) {
        delegate->WzPDFConverterDelegate_willSaveDoc(this);
    }
    // An output without any of the document's pages is no conversion of it,
    // and is not written.
    if (ready && count > 0 && converted == 0 && !isShouldCancel) {
        const std::string why = exporter->outputFailure(); // a page that could not be written
        exporter->discardOutput();
        WzGarbager::SharedGarbager()->clean();
        endMessage_ = why.empty() ? std::string(kNoPageConverted) : "Can't write the output file: " + why + ".";
        return false;
    }
    const bool complete = exporter->convertPDFEnd(nullptr);
    WzGarbager::SharedGarbager()->clean();
    if (!complete || !ready) {
        const std::string why = exporter->outputFailure();
        endMessage_ = why.empty() ? std::string(kOutputFailed) : "Can't write the output file: " + why + ".";
        return false;
    }
    return true;
}

void WzPDFConverter::stopConvertsionIfNeed()
{
    isShouldCancel = true;
    std::lock_guard<std::mutex> lock(inHandMutex_);
    if (exporterInHand_) {
        exporterInHand_->cancelConvertPDF();
    }
}

int WzPDFConverter::_createThread(pthread_t *thread, void *(*entry)(void *), void *argument)
{
    return pthread_create(thread, nullptr, entry, argument);
}

bool WzPDFConverter::convertPDFAtPathAsynInBackground(WzPDFExporter *exporter, WzString *source, WzString *pass,
                                                      WzArray *pages, WzString *fmt, WzString *output,
                                                      WzPDFOptions *requestOptions)
{
    if (!exporter || !source) {
        return true;
    }
    if (!_acquire()) {
        return false;
    }
    // Taken here, on the caller's thread, as copies: the background thread
    // never touches the reference counts of the caller's objects.
    _takeRequest(source, pass, pages, fmt, output, true);
    ThreadArguments *arguments = new ThreadArguments{this, exporter, requestOptions};
    if (_createThread(&backgroundThread, &WzPDFConverter::_RunThreadFun_convertPDFAtPath, arguments) != 0) {
        delete arguments;
        fputs("Error: pthread_create failed\n", stdout);
        fflush(stdout);
        _finish();
        if (delegate) {
            delegate->WzPDFConverterDelegate_didEndConversion(this, false, kThreadFailed);
        }
        return false;
    }
    pthread_detach(backgroundThread);
    return true;
}

void *WzPDFConverter::_RunThreadFun_convertPDFAtPath(void *argument)
{
    ThreadArguments *arguments = static_cast<ThreadArguments *>(argument);
    WzPDFConverter *converter = arguments->converter;
    converter->_runConversion(arguments->exporter, arguments->options);
    delete arguments;
    converter->_finish();
    return nullptr;
}
