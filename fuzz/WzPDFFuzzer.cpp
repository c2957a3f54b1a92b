// The fuzzing entry: each input is taken as a PDF and run through the whole
// conversion to DOCX and to TXT, and its pages through the page scanner.

#include <cstddef>
#include <cstdint>

#include "WzFuzzConversion.h"

namespace {

// Enough pages to reach every kind of content a small input can hold
// without letting one input with a long page tree take the whole run.
const int kMaxScannedPages = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WzFuzzConversion conversion(data, size);
    if (conversion.ready()) {
        conversion.scanPages(kMaxScannedPages);
        conversion.convert("docx");
        conversion.convert("txt");
    }
    return 0;
}
