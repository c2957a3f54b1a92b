#include "XPDFDocument.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <optional>

#include "ErrorCodes.h"
#include "Catalog.h"
#include "Object.h"
#include "PDFDoc.h"
#include "XRef.h"
#include "goo/GooString.h"

#include "WzString.h"
#include "XPDFErrorReporter.h"
#include "XPDFFileStream.h"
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

// The document read through a file stream that reads straight-on streams
// in large pieces; a file that cannot be opened is left to poppler, which
// says why.
PDFDoc *openDocument(const std::string &path, const std::optional<GooString> &ownerPassword, const std::optional<GooString> &userPassword)
{
    if (XPDFFileStream *stream = XPDFFileStream::open(path)) {
        return new PDFDoc(stream, ownerPassword, userPassword);
    }
    return new PDFDoc(std::make_unique<GooString>(path), ownerPassword, userPassword);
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

// A message of the PDF core as text: the core writes each control
// character of a message as its code ("...try to reconstruct<0a>"), which
// becomes a blank here, blanks at its ends dropped and runs of them made one.
std::string plainMessage(const std::string &message)
{
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string text;
    for (size_t i = 0; i < message.size(); ++i) {
        char c = message[i];
        if (c == '<' && i + 3 < message.size() && hex(message[i + 1]) && hex(message[i + 2]) && message[i + 3] == '>') {
            const int code = std::stoi(message.substr(i + 1, 2), nullptr, 16);
            if (code < 0x20 || code == 0x7f) {
                c = ' ';
                i += 3;
            }
        }
        if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
        text += c;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The PDF core's messages while it refused a file, each once, in order,
// without the note that it went on after a warning.
std::string reasonOf(const std::vector<std::string> &messages)
{
    static const std::string kWentOn = " (continuing anyway)";
    std::vector<std::string> distinct;
    for (std::string message : messages) {
        message = plainMessage(message);
        if (message.size() >= kWentOn.size() && message.compare(message.size() - kWentOn.size(), kWentOn.size(), kWentOn) == 0) {
            message.erase(message.size() - kWentOn.size());
        }
        if (!message.empty() && std::find(distinct.begin(), distinct.end(), message) == distinct.end()) {
            distinct.push_back(message);
        }
    }
    std::string reason;
    for (const std::string &message : distinct) {
        reason += (reason.empty() ? "" : "; ") + message;
    }
    return reason;
}

std::mutex gKeptMutex;
XPDFDocument *gKept = nullptr; // owned; guarded by gKeptMutex

} // namespace

XPDFDocument::Request XPDFDocument::requestFor(const std::string &pdfPath, const std::string &settingsPath, const std::string &ownerPassword, const std::string &userPassword)
{
    Request request;
    request.settingsPath = settingsPath;
    request.ownerPassword = ownerPassword;
    request.userPassword = userPassword;
    struct stat status;
    if (!pdfPath.empty() && stat(pdfPath.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        request.identified = true;
        request.device = static_cast<unsigned long long>(status.st_dev);
        request.inode = static_cast<unsigned long long>(status.st_ino);
        request.size = static_cast<long long>(status.st_size);
        request.modifiedSeconds = static_cast<long long>(status.st_mtim.tv_sec);
        request.modifiedNanoseconds = static_cast<long long>(status.st_mtim.tv_nsec);
    }
    return request;
}

bool XPDFDocument::Request::operator==(const Request &other) const
{
    return identified && other.identified && device == other.device && inode == other.inode && size == other.size &&
        modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
        settingsPath == other.settingsPath && ownerPassword == other.ownerPassword && userPassword == other.userPassword;
}

void XPDFDocument::keep(std::unique_ptr<XPDFDocument> document)
{
    XPDFDocument *before = nullptr;
    {
        std::lock_guard<std::mutex> lock(gKeptMutex);
        before = gKept;
        gKept = nullptr;
        if (document && document->isOpenSuccess()) {
            gKept = document.release();
        }
    }
    delete before; // then `document`, when not kept, closes on return
}

void XPDFDocument::closeKept()
{
    XPDFDocument *kept = nullptr;
    {
        std::lock_guard<std::mutex> lock(gKeptMutex);
        kept = gKept;
        gKept = nullptr;
    }
    delete kept;
}

bool XPDFDocument::hasKept()
{
    std::lock_guard<std::mutex> lock(gKeptMutex);
    return gKept != nullptr;
}

bool XPDFDocument::takeKept(const Request &request)
{
    XPDFDocument *kept = nullptr;
    {
        std::lock_guard<std::mutex> lock(gKeptMutex);
        kept = gKept;
        gKept = nullptr;
    }
    if (!kept) {
        return false;
    }
    if (!(kept->request_ == request)) {
        // Closed before this open joins the settings, so they are read from
        // this open's path when nobody else holds them.
        delete kept;
        return false;
    }
    settings_ = std::move(kept->settings_);
    doc_ = kept->doc_;
    kept->doc_ = nullptr;
    encrypted_ = kept->encrypted_;
    wasKept_ = true;
    delete kept;
    return true;
}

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
    request_ = requestFor(pdfPath, settingsPath, ownerPassword, userPassword);
    if (takeKept(request_)) {
        return;
    }
    settings_ = std::make_unique<XPDFGlobalSettings>(settingsPath);
    XPDFErrorReporter::CoreMessages said;
    doc_ = openDocument(pdfPath, passwordOf(ownerPassword), passwordOf(userPassword));
    if (!doc_->isOk() && doc_->getErrorCode() == errEncrypted && !userPassword.empty()) {
        // The text was offered as user password too; a file with only an
        // owner password must still open when that text is wrong.
        delete doc_;
        doc_ = openDocument(pdfPath, passwordOf(ownerPassword), std::nullopt);
    }
    encrypted_ = encryptionFlag(doc_);
    if (!doc_->isOk()) {
        openFailure_ = reasonOf(said.messages());
    }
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

bool XPDFDocument::listsPagesItCannotCount() const
{
    if (!isOpenSuccess() || pageCount() > 0) {
        return false;
    }
    XRef *xref = doc_->getXRef();
    if (!xref) {
        return false;
    }
    Object catalog = xref->getCatalog();
    if (!catalog.isDict()) {
        return false;
    }
    Object root = catalog.dictLookup("Pages");
    if (!root.isDict()) {
        return false;
    }
    Object kids = root.dictLookup("Kids");
    return kids.isArray() && kids.arrayGetLength() > 0;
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
