#ifndef WZ_PDF_DOCUMENT_H
#define WZ_PDF_DOCUMENT_H

// The light document handle with which the command line tests a PDF before
// converting it: open, is it encrypted, how many pages. Needs no PDF-core
// types; opens an XPDFDocument with the given settings path, by default an
// empty one (the settings in force when another document is open, else
// poppler's defaults). Opened with the engine's settings path and kept
// (keep), the open document is taken over by the engine's open of the same
// file with the same passwords instead of being opened a second time.

#include <memory>
#include <string>

class WzPDFDocument {
public:
    // Null texts count as empty; empty passwords are passed as none.
    WzPDFDocument(const char *pdfPath, const char *ownerPassword, const char *userPassword,
                  const char *settingsPath = nullptr);
    ~WzPDFDocument();

    WzPDFDocument(const WzPDFDocument &) = delete;
    WzPDFDocument &operator=(const WzPDFDocument &) = delete;

    bool isOpenSuccess() const;
    bool isHavePassword() const;
    // Why the document did not open, in the PDF core's words; empty when it
    // opened or no reason was given.
    std::string openFailureReason() const;
    int pageCount() const;

    // Hands the open document to the next matching open (XPDFDocument::keep);
    // the handle is empty afterwards. A document that did not open is closed.
    void keep();
    // Closes a kept document nobody took over.
    static void closeKept();

private:
    struct Holder;
    std::unique_ptr<Holder> holder_;
};

#endif
