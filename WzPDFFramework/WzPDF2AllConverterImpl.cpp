/*
 * Adapts engine events to the facade's delegate: each handler drops the engine sender and passes
 * the stored facade instead, with the other arguments unchanged.
 */
#include "WzPDF2AllConverterImpl.h"

#include "WzPDF2AllConverterDelegate.h"
#include "WzPDFConverter.h"

// The engine starts null; the facade creates it after this object exists, since the engine needs
// this object as its delegate.
WzPDF2AllConverterImpl::WzPDF2AllConverterImpl(WzPDF2AllConverterDelegate *facadeDelegate, WzPDF2AllConverter *facade)
    : delegate(facadeDelegate), pdfConverter(nullptr), options(nullptr), exporter(nullptr), owner(facade)
{
}

WzPDF2AllConverterImpl::~WzPDF2AllConverterImpl()
{
    // The facade's destructor has already freed the options and exporter by the time the owned
    // engine is deleted here.
    delete pdfConverter;
}

void WzPDF2AllConverterImpl::WzPDFConverterDelegate_didStartConversion(WzPDFConverter *, bool started, const char *message)
{
    // A null delegate makes every event a silent no-op.
    if (delegate) {
        delegate->WzPDF2AllConverterDelegate_didStartConversion(owner, started, message);
    }
}

void WzPDF2AllConverterImpl::WzPDFConverterDelegate_didEndConversion(WzPDFConverter *, bool success, const char *message)
{
    if (delegate) {
        delegate->WzPDF2AllConverterDelegate_didEndConversion(owner, success, message);
    }
}

void WzPDF2AllConverterImpl::WzPDFConverterDelegate_didEndPageIndex(WzPDFConverter *, int index, int count, bool success, const char *message)
{
    if (delegate) {
        delegate->WzPDF2AllConverterDelegate_didEndPageIndex(owner, index, count, success, message);
    }
}

void WzPDF2AllConverterImpl::WzPDFConverterDelegate_willSaveDoc(WzPDFConverter *)
{
    if (delegate) {
        delegate->WzPDF2AllConverterDelegate_willSaveDoc(owner);
    }
}

void WzPDF2AllConverterImpl::WzPDFConverterDelegate_catchException(WzPDFConverter *, void *exception)
{
    if (delegate) {
        delegate->WzPDF2AllConverterDelegate_catchException(owner, exception);
    }
}
