#ifndef WZ_PDF2ALL_CONVERTER_H
#define WZ_PDF2ALL_CONVERTER_H

// The converter facade: the command line makes one, with itself as the
// delegate, and asks it to convert. It turns a request's C strings into
// foundation objects, makes the exporter of the output format ("docx" and
// "txt", in any letter case, get the DOCX/TXT exporter, which writes what the
// format says whatever the output path's extension; other formats none and
// end silently), resets page layout's shared manager with the options, and
// runs the engine on the caller's thread or in the background. Events reach
// the delegate with the facade as the sender.
//
// One conversion at a time: a request made while a conversion runs is
// refused (false, no event), since the new request would delete the
// exporter and options in use.

#include <memory>
#include <string>

#include "WzPDFOptions.h"

class WzPDF2AllConverterDelegate;
class WzPDFDocument;
class WzPDF2AllConverterImpl;
struct WzPDFOptions;

// The folder of the running executable (no trailing slash); the empty text
// when it cannot be read or does not fit.
char *WzPDFFrameworkGetAppExePath(char *buffer, int size);

class WzPDF2AllConverter {
public:
    explicit WzPDF2AllConverter(WzPDF2AllConverterDelegate *delegate);
    // Stops and waits for a running conversion, then deletes the last
    // conversion's options and exporter.
    ~WzPDF2AllConverter();

    WzPDF2AllConverter(const WzPDF2AllConverter &) = delete;
    WzPDF2AllConverter &operator=(const WzPDF2AllConverter &) = delete;

    // Takes over `options` (deleted also when the request is refused) and
    // runs one conversion of the pages `pageNumbers[0..pageCount)` (1-based
    // PDF page numbers). A null password means none. With `inBackground`
    // false it returns after the conversion has ended. False only when the
    // request was refused because a conversion runs, or when the background
    // thread could not be started (reported through didEndConversion).
    bool convertPDFItem(const char *sourcePath, const char *password, const int *pageNumbers, int pageCount,
                        const char *format, const char *outputPath, WzPDFOptions *options, bool inBackground);
    // Opens a PDF for the caller's test before a conversion (open, encrypted,
    // page count) with the settings the conversion uses. Kept after the test
    // (WzPDFDocument::keep), the open document is taken over by the next
    // conversion of the same file with the same password.
    std::unique_ptr<WzPDFDocument> openDocument(const char *sourcePath, const char *ownerPassword,
                                                const char *userPassword) const;
    // The first resource that a conversion to `format` needs and the
    // program's folder lacks, as a path: the resource folder
    // "Resources.bundle" beside the executable, the PDF core's settings in
    // it and, for "docx", the package templates. Empty when none is missing.
    std::string missingResource(const char *format) const;
    // Asks a running conversion to stop; returns true.
    bool cancelConversion();
    // Accepted and nothing done (sizes in inches); returns true.
    bool convertDozedo2ZEZ(char **imageFiles, int fileCount, const char *outputPath, bool autoPaperSize, double width,
                           double height, double margin, WzPDFOptions_PageOrientation orientation,
                           WzPDFOptions_ScaleMethod scale, bool flag1, bool flag2, const char *title,
                           const char *author, const char *keywords, const char *subject, const char *creator,
                           bool inBackground);
    // Accepted and nothing done (sizes in points); returns true.
    bool convertText2Word(const char *inputPath, const char *outputPath, bool autoPaperSize, double width,
                          double height, double margin, bool landscape, const char *fontName, float fontSize,
                          int columns, bool inBackground);

    WzPDF2AllConverterImpl *impl() const { return impl_; }

private:
    void dropOptions();

    WzPDF2AllConverterImpl *impl_;
};

#endif
