#ifndef WZ_PDF_DOCUMENT_H
#define WZ_PDF_DOCUMENT_H

// The light document handle with which the command line tests a PDF before
// converting it: open, is it encrypted, how many pages. Needs no PDF-core
// types; opens an XPDFDocument with an empty settings path (the settings
// in force when another document is open, else poppler's defaults).

#include <memory>

class WzPDFDocument {
public:
    // Null texts count as empty; empty passwords are passed as none.
    WzPDFDocument(const char *pdfPath, const char *ownerPassword, const char *userPassword);
    ~WzPDFDocument();

    WzPDFDocument(const WzPDFDocument &) = delete;
    WzPDFDocument &operator=(const WzPDFDocument &) = delete;

    bool isOpenSuccess() const;
    bool isHavePassword() const;
    int pageCount() const;

private:
    struct Holder;
    std::unique_ptr<Holder> holder_;
};

#endif
