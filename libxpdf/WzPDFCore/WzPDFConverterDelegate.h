#ifndef WZ_PDF_CONVERTER_DELEGATE_H
#define WZ_PDF_CONVERTER_DELEGATE_H

// The events of one conversion as the engine (WzPDFConverter) raises them, in
// this order: didStartConversion once, didEndPageIndex once for every
// position of the page list the page loop reaches (index from 1, count the
// list's length), willSaveDoc once when the exporter was begun and no cancel
// came, didEndConversion once. catchException is never raised. A request
// that gets no exporter raises nothing. Every event is raised on the thread
// that runs the conversion.
//
// didEndPageIndex's message: for a page that failed, why; for a converted
// page, what it lost of its content (empty when nothing).  Messages belong
// to the engine and are valid only during the call. Every default does
// nothing.

class WzPDFConverter;

class WzPDFConverterDelegate {
public:
    virtual void WzPDFConverterDelegate_didStartConversion(WzPDFConverter * /*sender*/, bool /*started*/, const char * /*message*/) { }
    virtual void WzPDFConverterDelegate_didEndConversion(WzPDFConverter * /*sender*/, bool /*success*/, const char * /*message*/) { }
    virtual void WzPDFConverterDelegate_didEndPageIndex(WzPDFConverter * /*sender*/, int /*index*/, int /*count*/, bool /*success*/, const char * /*message*/) { }
    virtual void WzPDFConverterDelegate_willSaveDoc(WzPDFConverter * /*sender*/) { }
    virtual void WzPDFConverterDelegate_catchException(WzPDFConverter * /*sender*/, void * /*exception*/) { }

    virtual ~WzPDFConverterDelegate() = default;
};

#endif
