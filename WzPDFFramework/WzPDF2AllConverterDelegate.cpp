/*
 * Default event handlers: each ignores its arguments and only complains on standard error.
 */
#include "WzPDF2AllConverterDelegate.h"

#include <cstdio>

namespace {

void complain()
{
    // Flushing standard output first keeps earlier buffered output ahead of the complaint when
    // both go to one terminal.
    fflush(stdout);
    fputs("No inherited method yet", stderr);
}

} // namespace

void WzPDF2AllConverterDelegate::WzPDF2AllConverterDelegate_didStartConversion(WzPDF2AllConverter *, bool, const char *)
{
    complain();
}

void WzPDF2AllConverterDelegate::WzPDF2AllConverterDelegate_didEndConversion(WzPDF2AllConverter *, bool, const char *)
{
    complain();
}

void WzPDF2AllConverterDelegate::WzPDF2AllConverterDelegate_didEndPageIndex(WzPDF2AllConverter *, int, int, bool, const char *)
{
    complain();
}

void WzPDF2AllConverterDelegate::WzPDF2AllConverterDelegate_willSaveDoc(WzPDF2AllConverter *)
{
    complain();
}

void WzPDF2AllConverterDelegate::WzPDF2AllConverterDelegate_catchException(WzPDF2AllConverter *, void *)
{
    complain();
}
