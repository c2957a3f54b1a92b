#ifndef WZ_PDF_CONVERTER_H
#define WZ_PDF_CONVERTER_H

// The conversion engine: runs one conversion at a time. It opens the PDF,
// drives an exporter over the pages of the page list in order, cleans the
// autorelease pool after every page, and reports to its delegate. It runs the
// conversion on the caller's thread or on one detached background thread,
// and can be asked to stop from another thread.
//
// One conversion at a time: a request made while another is accepted and not
// yet over (isBusy) is refused and raises nothing. The autorelease pool is
// process-wide and has no lock, so while a background conversion runs no
// other thread may autorelease or clean.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <string>

class WzArray;
class WzPDFConverterDelegate;
class WzPDFExporter;
class WzString;
class XPDFDocument;
struct WzPDFOptions;

class WzPDFConverter {
public:
    // The default settings path is the executable's folder followed by
    // "/Resources.bundle/WzPDFParser.bundle/PDFCMap/cmapfile".
    explicit WzPDFConverter(WzPDFConverterDelegate *delegate);
    // Waits for a background conversion to end, releases the request objects
    // and the settings path, and cleans the autorelease pool.
    virtual ~WzPDFConverter();

    WzPDFConverter(const WzPDFConverter &) = delete;
    WzPDFConverter &operator=(const WzPDFConverter &) = delete;

    // Runs one conversion on the caller's thread and returns when it has
    // ended. Without an exporter or a source path nothing happens and no
    // event is raised. False when refused because another conversion runs.
    bool convertPDFAtPath(WzPDFExporter *exporter, WzString *sourcePath, WzString *password, WzArray *pageNumbers,
                          WzString *format, WzString *outputPath, WzPDFOptions *options);
    // Starts the same conversion on a background thread and returns at once.
    // The engine takes copies of the strings and the page list, so the
    // caller may release its own at once; the exporter and the options must
    // stay alive until the conversion has ended. When the thread cannot be
    // started, "Error: pthread_create failed" is printed and
    // didEndConversion(false) is raised here. False when refused or when
    // the thread could not be started.
    bool convertPDFAtPathAsynInBackground(WzPDFExporter *exporter, WzString *sourcePath, WzString *password,
                                          WzArray *pageNumbers, WzString *format, WzString *outputPath,
                                          WzPDFOptions *options);
    // Cancel request, from any thread: the page in hand is finished, no
    // further page is started, the output is completed and the conversion
    // ends with "Conversion has been canceled.". Does not wait.
    void stopConvertsionIfNeed();

    // Whether a conversion has been accepted and has not yet fully ended
    // (its end event returned).
    bool isBusy() const { return busy_; }
    // Blocks until no conversion runs.
    void waitUntilIdle();
    // Replaces the settings file of the PDF core (retained).
    void setSettingsPath(WzString *path);

    WzPDFConverterDelegate *delegate;
    WzString *sourcePath;
    WzString *password;
    WzArray *pageNumbers; // of WzNumber
    WzString *settingsPath;
    WzString *format;
    WzString *outputPath;
    WzPDFOptions *options; // borrowed
    // From the start of a conversion to just before its end event.
    std::atomic<bool> isConverting;
    std::atomic<bool> isShouldCancel;
    pthread_t backgroundThread;

protected:
    // Starts the background thread (pthread_create); 0 on success. Tests
    // replace it to make the start fail.
    virtual int _createThread(pthread_t *thread, void *(*entry)(void *), void *argument);

    // One whole conversion: takes references to the request, then runs it.
    void _convertPDFAtPath(WzPDFExporter *exporter, WzString *sourcePath, WzString *password, WzArray *pageNumbers,
                           WzString *format, WzString *outputPath, WzPDFOptions *options);
    // The page loop; false (with the end message set) when the exporter's
    // output could not be begun or completed, or when no page of a non-empty
    // page list was converted. A page that fails is reported through
    // didEndPageIndex(false) with the reason as its message; a converted
    // page that lost part of its content through didEndPageIndex(true) with
    // what it lost as its message (empty when nothing was lost).
    bool _startConvertPDFQueue(WzPDFExporter *exporter, XPDFDocument *document, WzArray *pages);
    static void *_RunThreadFun_convertPDFAtPath(void *arguments);

private:
    // Replaces the request objects: references, or (for the background
    // thread) copies of their own.
    void _takeRequest(WzString *source, WzString *pass, WzArray *pages, WzString *fmt, WzString *output, bool copies);
    void _releaseRequest();
    // Steps after the request was taken: open, page loop, end event.
    void _runConversion(WzPDFExporter *exporter, WzPDFOptions *options);
    bool _acquire();
    void _finish();

    // The end event's message: why the conversion failed ("" on success).
    std::string endMessage_;
    std::atomic<bool> busy_;
    std::mutex idleMutex_;
    std::condition_variable idle_;
    // Guards exporterInHand_ so that a cancel from another thread never
    // reaches an exporter the conversion has finished with.
    std::mutex inHandMutex_;
    WzPDFExporter *exporterInHand_;
};

#endif
