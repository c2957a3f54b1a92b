/*
 * Carries out one conversion of fuzz bytes in a private temporary folder. The constructor makes
 * the folder and writes the bytes there as input.pdf. pageCount opens that file afresh on each
 * call. convert asks for every page from 1 to the count and reports what the delegate heard at the
 * end, and the destructor deletes the folder. ready_ gates both pageCount and convert, so a failed
 * setup converts nothing. The shared garbager is cleaned after each conversion and on destruction,
 * so objects left for it do not build up across inputs.
 */
#include "WzFuzzConversion.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "WzGarbager.h"
#include "WzPDF2AllConverter.h"
#include "WzPDF2AllConverterDelegate.h"
#include "WzPDFDocument.h"
#include "WzPDFOptions.h"

namespace {

// Records only whether the conversion succeeded; writes nothing.
class QuietDelegate : public WzPDF2AllConverterDelegate {
public:
    void WzPDF2AllConverterDelegate_didStartConversion(WzPDF2AllConverter *, bool, const char *) override { }
    // success holds only what the converter passed to its end callback; it stays false if that
    // callback never comes.
    void WzPDF2AllConverterDelegate_didEndConversion(WzPDF2AllConverter *, bool ok, const char *) override { success = ok; }
    void WzPDF2AllConverterDelegate_didEndPageIndex(WzPDF2AllConverter *, int, int, bool, const char *) override { }
    void WzPDF2AllConverterDelegate_willSaveDoc(WzPDF2AllConverter *) override { }
    void WzPDF2AllConverterDelegate_catchException(WzPDF2AllConverter *, void *) override { }

    bool success = false;
};

// TMPDIR is used when it is set and not empty; otherwise /tmp.
std::string temporaryRoot()
{
    const char *tmp = getenv("TMPDIR");
    return (tmp && *tmp) ? std::string(tmp) : std::string("/tmp");
}

} // namespace

WzFuzzConversion::WzFuzzConversion(const uint8_t *data, size_t size) : ready_(false)
{
    std::string pattern = temporaryRoot() + "/wzfuzz-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it is given a writable character array ending in
    // zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        return;
    }
    folder_ = name.data();
    input_ = folder_ + "/input.pdf";
    FILE *file = fopen(input_.c_str(), "wb");
    if (!file) {
        return;
    }
    // An empty input writes nothing and still counts as written. ready_ needs both the write and a
    // successful close, so the bytes are complete on disk before the document opens them.
    const bool written = size == 0 || fwrite(data, 1, size, file) == size;
    ready_ = fclose(file) == 0 && written;
}

WzFuzzConversion::~WzFuzzConversion()
{
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    WzGarbager::SharedGarbager()->clean();
}

int WzFuzzConversion::pageCount() const
{
    if (!ready_) {
        return 0;
    }
    WzPDFDocument document(input_.c_str(), nullptr, nullptr);
    return document.isOpenSuccess() ? document.pageCount() : 0;
}

std::string WzFuzzConversion::outputPath(const char *format) const
{
    return folder_ + "/output." + format;
}

bool WzFuzzConversion::convert(const char *format)
{
    const int count = pageCount();
    if (count <= 0) {
        return false;
    }
    // Pages are numbered from 1: a three-page input gives {1, 2, 3}.
    std::vector<int> pages(static_cast<size_t>(count));
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = static_cast<int>(i) + 1;
    }
    QuietDelegate delegate;
    bool success = false;
    {
        // The inner scope ends the converter's life before the shared garbager is cleaned below.
        WzPDF2AllConverter converter(&delegate);
        converter.convertPDFItem(input_.c_str(), "", pages.data(), count, format, outputPath(format).c_str(),
                                 WzPDFOptionsNewForFormat(format, 144, false), false);
        success = delegate.success;
    }
    WzGarbager::SharedGarbager()->clean();
    return success;
}
