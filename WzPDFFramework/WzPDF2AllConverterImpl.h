#ifndef WZ_PDF2ALL_CONVERTER_IMPL_H
#define WZ_PDF2ALL_CONVERTER_IMPL_H

// The facade's state and the engine's delegate: forwards every engine event
// to the facade's delegate with the facade as the sender.

#include "WzPDFConverterDelegate.h"

class WzPDF2AllConverter;
class WzPDF2AllConverterDelegate;
class WzPDFExporter;
struct WzPDFOptions;

class WzPDF2AllConverterImpl : public WzPDFConverterDelegate {
public:
    WzPDF2AllConverterImpl(WzPDF2AllConverterDelegate *delegate, WzPDF2AllConverter *owner);
    // Deletes the engine (which waits for a running conversion).
    ~WzPDF2AllConverterImpl() override;

    WzPDF2AllConverterImpl(const WzPDF2AllConverterImpl &) = delete;
    WzPDF2AllConverterImpl &operator=(const WzPDF2AllConverterImpl &) = delete;

    void WzPDFConverterDelegate_didStartConversion(WzPDFConverter *sender, bool started, const char *message) override;
    void WzPDFConverterDelegate_didEndConversion(WzPDFConverter *sender, bool success, const char *message) override;
    void WzPDFConverterDelegate_didEndPageIndex(WzPDFConverter *sender, int index, int count, bool success, const char *message) override;
    void WzPDFConverterDelegate_willSaveDoc(WzPDFConverter *sender) override;
    void WzPDFConverterDelegate_catchException(WzPDFConverter *sender, void *exception) override;

    WzPDF2AllConverterDelegate *delegate; // not owned
    WzPDFConverter *pdfConverter;         // owned
    WzPDFOptions *options;                // owned: the current conversion's
    WzPDFExporter *exporter;              // owned: the current conversion's, or null
    WzPDF2AllConverter *owner;
};

#endif
