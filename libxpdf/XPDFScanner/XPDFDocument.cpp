#include "XPDFDocument.h"

#include <cstdio>
#include <optional>

#include "ErrorCodes.h"
#include "Catalog.h"
#include "Object.h"
#include "PDFDoc.h"
#include "XRef.h"
#include "goo/GooString.h"

#include "WzString.h"
#include "XPDFGlobalSettings.h"

namespace {

std::string textOf(WzString *string)
{
    return string ? std::string(string->UTF8String(), static_cast<size_t>(string->byteLength())) : std::string();
}

std::optional<GooString> passwordOf(const std::string &password)
{
    if (password.empty()) {
        return std::nullopt;
    }
    return GooString(password);
}

// Whether the document is encrypted by a real security handler. After a
// successful open poppler knows (a pass-through handler leaves the file
// unencrypted). After a refused password poppler only says errEncrypted, which
// it also says for a handler it does not know; the standard handler is the
// only one that asks for passwords, so its /Filter tells the two apart.
bool encryptionFlag(PDFDoc *doc)
{
    XRef *xref = doc->getXRef();
    if (!xref) {
        return false;
    }
    if (doc->isOk()) {
        return xref->isEncrypted();
    }
    if (doc->getErrorCode() != errEncrypted) {
        return false;
    }
    Object *trailer = xref->getTrailerDict();
    if (!trailer || !trailer->isDict()) {
        return false;
    }
    Object encrypt = trailer->dictLookup("Encrypt");
    if (!encrypt.isDict()) {
        return false;
    }
    Object filter = encrypt.dictLookup("Filter");
    return filter.isName("Standard");
}

} // namespace

XPDFDocument::XPDFDocument(WzString *pdfPath, WzString *settingsPath, WzString *ownerPassword, WzString *userPassword)
{
    if (!pdfPath) {
        fputs("error, strPdfFile == NULL.\n", stderr);
        return;
    }
    if (!settingsPath) {
        fputs("error, strMapFile == NULL.\n", stderr);
        return;
    }
    open(textOf(pdfPath), textOf(settingsPath), textOf(ownerPassword), textOf(userPassword));
}

void XPDFDocument::open(const std::string &pdfPath, const std::string &settingsPath, const std::string &ownerPassword, const std::string &userPassword)
{
    settings_ = std::make_unique<XPDFGlobalSettings>(settingsPath);
    doc_ = new PDFDoc(std::make_unique<GooString>(pdfPath), passwordOf(ownerPassword), passwordOf(userPassword));
    if (!doc_->isOk() && doc_->getErrorCode() == errEncrypted && !userPassword.empty()) {
        // The text was offered as user password too; a file with only an
        // owner password must still open when that text is wrong.
        delete doc_;
        doc_ = new PDFDoc(std::make_unique<GooString>(pdfPath), passwordOf(ownerPassword), std::nullopt);
    }
    encrypted_ = encryptionFlag(doc_);
}

XPDFDocument::~XPDFDocument()
{
    delete doc_;
    doc_ = nullptr;
    settings_.reset();
}

bool XPDFDocument::isOpenSuccess() const
{
    return doc_ && doc_->isOk();
}

bool XPDFDocument::isHavePassword() const
{
    return doc_ && encrypted_;
}

int XPDFDocument::pageCount() const
{
    if (!isOpenSuccess()) {
        return 0;
    }
    Catalog *catalog = doc_->getCatalog();
    if (!catalog || !catalog->isOk()) {
        return 0;
    }
    const int count = catalog->getNumPages();
    return count > 0 ? count : 0;
}

Page *XPDFDocument::getPage(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > pageCount()) {
        return nullptr;
    }
    return doc_->getCatalog()->getPage(pageNumber);
}

void XPDFDocument::doneWithPage(int)
{
}

const XPDFSettings *XPDFDocument::settings() const
{
    return settings_ ? &settings_->settings() : nullptr;
}
