#ifndef WZ_FUZZ_CONVERSION_H
#define WZ_FUZZ_CONVERSION_H

// One whole conversion of a PDF given as bytes, as the command line runs it:
// the bytes are written to "input.pdf" in a private new folder under the
// temporary folder, the document is opened to count its pages, and the
// converter facade converts every page to DOCX and to TXT on the caller's
// thread, so every page goes through the page scanner, the interpreter, font
// matching, image export, page parsing and the package writer. The folder
// and all it holds are removed when the object goes.
//
// Used by the fuzzing target and by the test that replays its findings.

#include <cstddef>
#include <cstdint>
#include <string>

class WzFuzzConversion {
public:
    WzFuzzConversion(const uint8_t *data, size_t size);
    ~WzFuzzConversion();

    WzFuzzConversion(const WzFuzzConversion &) = delete;
    WzFuzzConversion &operator=(const WzFuzzConversion &) = delete;

    // Whether the private folder and the input file could be made.
    bool ready() const { return ready_; }
    // Page count of the input; 0 when it does not open.
    int pageCount() const;
    // Converts the input to "output.<format>" in the folder; true when the
    // conversion reported success.
    bool convert(const char *format);

    const std::string &folder() const { return folder_; }
    std::string outputPath(const char *format) const;

private:
    std::string folder_;
    std::string input_;
    bool ready_;
};

#endif
