/*
 * Wraps the PDF engine behind a request API. The impl object holds the state shared across
 * requests (the engine, the current options and the exporter) and is the engine's delegate, so
 * events pass through it to the caller's delegate. Each request replaces the previous options and
 * exporter, so a request must not start while another runs, and destruction must idle the engine
 * before freeing them.
 */
#include "WzPDF2AllConverter.h"

#include <cstring>
#include <sys/stat.h>
#include <strings.h>

#include "WzArray.h"
#include "WzDocxManager.h"
#include "WzDocxPDFExporter.h"
#include "WzGarbager.h"
#include "WzPDF2AllConverterImpl.h"
#include "WzPDFConverter.h"
#include "WzPDFDocument.h"
#include "WzString.h"
#include "WzSystem.h"

char *WzPDFFrameworkGetAppExePath(char *buffer, int size)
{
    return WzSystemGetAppExePath(buffer, size);
}

namespace {

// A new string of the text, or null for null (plain text, never a format).
WzString *newStringOrNull(const char *text)
{
    return text ? WzString::InitWithChars(text) : nullptr;
}

// Lets the null strings from newStringOrNull be released without a check at each call.
void releaseIfAny(WzObject *object)
{
    if (object) {
        object->release();
    }
}

} // namespace

WzPDF2AllConverter::WzPDF2AllConverter(WzPDF2AllConverterDelegate *delegate)
    : impl_(new WzPDF2AllConverterImpl(delegate, this))
{
    WzString *relative = WzString::InitWithChars("/Resources.bundle/WzPDFParser.bundle/PDFCMap/cmapfile");
    WzString *settings = WzSystemResourceForPath(relative);
    // The engine reports to impl_, not to the facade, so every event passes through the impl's
    // forwarding methods.
    impl_->pdfConverter = new WzPDFConverter(impl_);
    impl_->pdfConverter->setSettingsPath(settings);
    settings->release();
    relative->release();
    WzGarbager::SharedGarbager()->clean();
}

WzPDF2AllConverter::~WzPDF2AllConverter()
{
    // The engine must be stopped and idle before the options and exporter it may be using are
    // deleted; impl_ goes last because it owns the engine.
    impl_->pdfConverter->stopConvertsionIfNeed();
    impl_->pdfConverter->waitUntilIdle();
    dropOptions();
    delete impl_->exporter;
    delete impl_;
}

void WzPDF2AllConverter::dropOptions()
{
    // Page layout's manager points at the options; it must not outlive them.
    if (impl_->options) {
        WzDocxManager::DestoryInstance();
        delete impl_->options;
        impl_->options = nullptr;
    }
}

std::unique_ptr<WzPDFDocument> WzPDF2AllConverter::openDocument(const char *sourcePath, const char *ownerPassword,
                                                                const char *userPassword) const
{
    WzString *settings = impl_->pdfConverter->settingsPath;
    return std::make_unique<WzPDFDocument>(sourcePath, ownerPassword, userPassword, settings ? settings->UTF8String() : "");
}

std::string WzPDF2AllConverter::missingResource(const char *format) const
{
    WzString *relative = WzString::InitWithChars("/Resources.bundle");
    WzString *folder = WzSystemResourceForPath(relative);
    const std::string resources = folder->UTF8String();
    folder->release();
    relative->release();
    struct stat status;
    // Checks run in order and the first failure wins: a missing or non-folder resource directory
    // returns its own path before the settings file is looked at.
    if (stat(resources.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return resources;
    }
    WzString *settings = impl_->pdfConverter->settingsPath;
    // An unset settings path is not checked; a set one must name a regular file.
    if (settings && (stat(settings->UTF8String(), &status) != 0 || !S_ISREG(status.st_mode))) {
        return settings->UTF8String();
    }
    // Only a case-insensitive "docx" checks the templates. "txt" uses the same exporter but skips
    // that check, so "TXT" with both other resources present returns the empty string.
    return format && strcasecmp(format, "docx") == 0 ? WzDocxPDFExporter::MissingTemplate(resources) : std::string();
}

bool WzPDF2AllConverter::convertPDFItem(const char *sourcePath, const char *password, const int *pageNumbers,
                                        int pageCount, const char *format, const char *outputPath,
                                        WzPDFOptions *options, bool inBackground)
{
    // The request is refused before anything changes, so the running conversion keeps its options
    // and exporter. The new options are still deleted because ownership passed with the call.
    if (impl_->pdfConverter->isBusy()) {
        delete options;
        return false;
    }
    WzArray *pages = new WzArray();
    // A null pageNumbers or a pageCount of zero or less gives an empty page list; {3, 5} with 2
    // gives 3 then 5.
    for (int i = 0; pageNumbers && i < pageCount; ++i) {
        pages->addObject(pageNumbers[i]);
    }
    WzString *formatString = newStringOrNull(format);
    WzString *source = newStringOrNull(sourcePath);
    WzString *passwordString = newStringOrNull(password);
    WzString *output = newStringOrNull(outputPath);

    // The old options go before the new ones are stored, which also tears down the layout manager
    // that pointed at them.
    dropOptions();
    impl_->options = options;
    delete impl_->exporter;
    impl_->exporter = nullptr;
    if (format && (strcasecmp(format, "docx") == 0 || strcasecmp(format, "txt") == 0)) {
        // The format, not the output path's extension, decides what is written.
        impl_->exporter = new WzDocxPDFExporter(strcasecmp(format, "txt") == 0 ? 1 : 0);
        // Recreated so the shared manager starts fresh and points at this request's options.
        WzDocxManager::DestoryInstance();
        WzDocxManager::SharedInstance()->options = options;
    }

    WzPDFConverter *engine = impl_->pdfConverter;
    // For formats other than docx and txt the engine is handed a null exporter.
    const bool accepted = inBackground
        ? engine->convertPDFAtPathAsynInBackground(impl_->exporter, source, passwordString, pages, formatString, output, options)
        : engine->convertPDFAtPath(impl_->exporter, source, passwordString, pages, formatString, output, options);
    // A background conversion works on copies of its own.
    releaseIfAny(pages);
    releaseIfAny(formatString);
    releaseIfAny(source);
    releaseIfAny(passwordString);
    releaseIfAny(output);
    return accepted;
}

bool WzPDF2AllConverter::cancelConversion()
{
    // Returns true whether or not a conversion was running.
    impl_->pdfConverter->stopConvertsionIfNeed();
    return true;
}

bool WzPDF2AllConverter::convertDozedo2ZEZ(char **, int, const char *, bool, double, double, double,
                                           WzPDFOptions_PageOrientation, WzPDFOptions_ScaleMethod, bool, bool,
                                           const char *, const char *, const char *, const char *, const char *, bool)
{
    return true;
}

bool WzPDF2AllConverter::convertText2Word(const char *, const char *, bool, double, double, double, bool,
                                          const char *, float, int, bool)
{
    return true;
}
