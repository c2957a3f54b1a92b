// The fuzzing entry: each input is taken as a PDF and run through the whole
// conversion to DOCX and to TXT.

#include <cstddef>
#include <cstdint>

#include "WzFuzzConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WzFuzzConversion conversion(data, size);
    if (conversion.ready()) {
        conversion.convert("docx");
        conversion.convert("txt");
    }
    return 0;
}
