#ifndef XPDF_DOCUMENT_H
#define XPDF_DOCUMENT_H

// The handle of one open PDF: poppler's document (PDFDoc) together with the
// PDF core settings it was opened with.
//
// Opening joins the process-wide settings shared by all open documents
// (XPDFGlobalSettings: read from the settings file when no document is open;
// an empty path gives poppler's defaults) and opens the
// file with the two passwords. A password given as the user password is also
// tried as "no user password" when it is refused, so a wrong password still
// opens a file that has only an owner password (anyone may open such a file).
// poppler's diagnostics are silent. Closing deletes the document first and
// then leaves the shared settings. One handle is used by one thread at a
// time; handles on different threads may open and close independently.
//
// An open handle may be kept (keep) for the next open in this process that
// asks for the same file with the same settings path and passwords: that open
// takes the document and its settings over as they are instead of reading
// the file, the settings and, for an encrypted file, deriving the key again.
// The command line tests a file before the engine converts it; this spares
// the second open. "The same file" is the same device, inode, size and
// modification time, whatever path names it. One handle waits at a time; it
// is closed when another is kept, when an open asks for anything else (before
// that open joins the settings), or by closeKept().

#include <memory>
#include <string>

class PDFDoc;
class Page;
class WzString;
class XPDFGlobalSettings;
class XPDFSettings;

class XPDFDocument {
public:
    // A null PDF path or settings path writes a line on standard error and
    // leaves the handle without a document. Null or empty passwords are
    // passed as none.
    XPDFDocument(WzString *pdfPath, WzString *settingsPath, WzString *ownerPassword, WzString *userPassword);
    ~XPDFDocument();

    XPDFDocument(const XPDFDocument &) = delete;
    XPDFDocument &operator=(const XPDFDocument &) = delete;

    // Whether the document opened.
    bool isOpenSuccess() const;
    // Why the document did not open, as the PDF core said it ("May not be a
    // PDF file; Couldn't find trailer dictionary"); empty when it opened or
    // the core gave no reason.
    const std::string &openFailureReason() const { return openFailure_; }
    // Whether the document is encrypted with a real security handler, known
    // also when its passwords were refused: tells a missing or wrong
    // password from other open failures.
    bool isHavePassword() const;
    // Page count of the catalog; 0 without an open document.
    int pageCount() const;
    // Whether the PDF core counts no page although the page tree's root
    // lists some (a /Count of 0 or less, or none it accepts): pages that
    // would otherwise be lost without a word.
    bool listsPagesItCannotCount() const;
    // The catalog's page for a 1-based number; null without an open
    // document or outside 1..pageCount(). Owned by the document.
    Page *getPage(int pageNumber) const;
    // Tells the document that a page has been converted. poppler keeps its
    // page objects until the document closes, so nothing is released.
    void doneWithPage(int pageNumber);

    // poppler's document (null when the open was refused before poppler was
    // reached); the interpreter displays pages through it.
    PDFDoc *pdfDoc() const { return doc_; }
    // The settings the document was opened with; null without them.
    const XPDFSettings *settings() const;

    // Lets the next matching open take `document` over (see above); a handle
    // that did not open is closed at once, as is the one waiting before.
    static void keep(std::unique_ptr<XPDFDocument> document);
    // Closes the waiting handle, if any; the settings it held are left.
    static void closeKept();
    // Whether a handle waits.
    static bool hasKept();
    // Whether this handle was taken over from a kept one.
    bool wasKept() const { return wasKept_; }

private:
    // What an open asked for: the settings path, the two passwords and the
    // file's identity (no identity when the file cannot be examined).
    struct Request {
        std::string settingsPath;
        std::string ownerPassword;
        std::string userPassword;
        bool identified = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modifiedSeconds = 0;
        long long modifiedNanoseconds = 0;
        bool operator==(const Request &other) const;
    };
    static Request requestFor(const std::string &pdfPath, const std::string &settingsPath, const std::string &ownerPassword,
                              const std::string &userPassword);
    void open(const std::string &pdfPath, const std::string &settingsPath, const std::string &ownerPassword, const std::string &userPassword);
    bool takeKept(const Request &request);

    Request request_;
    bool wasKept_ = false;
    std::unique_ptr<XPDFGlobalSettings> settings_;
    PDFDoc *doc_ = nullptr; // owned; deleted before settings_
    bool encrypted_ = false;
    std::string openFailure_;
};

#endif
