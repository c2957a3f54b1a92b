#ifndef WZ_PDF2ALL_CONVERTER_DELEGATE_H
#define WZ_PDF2ALL_CONVERTER_DELEGATE_H

// The facade's events: the engine's events (WzPDFConverterDelegate), in the
// same order and at the same moments, with the facade as the sender. Every
// default writes "No inherited method yet" (no line break) on standard
// error; a delegate overrides all five.

class WzPDF2AllConverter;

class WzPDF2AllConverterDelegate {
public:
    virtual void WzPDF2AllConverterDelegate_didStartConversion(WzPDF2AllConverter *sender, bool started, const char *message);
    virtual void WzPDF2AllConverterDelegate_didEndConversion(WzPDF2AllConverter *sender, bool success, const char *message);
    virtual void WzPDF2AllConverterDelegate_didEndPageIndex(WzPDF2AllConverter *sender, int index, int count, bool success, const char *message);
    virtual void WzPDF2AllConverterDelegate_willSaveDoc(WzPDF2AllConverter *sender);
    virtual void WzPDF2AllConverterDelegate_catchException(WzPDF2AllConverter *sender, void *exception);

    virtual ~WzPDF2AllConverterDelegate() = default;
};

#endif
