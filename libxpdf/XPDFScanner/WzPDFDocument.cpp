/*
 * Wraps an XPDFDocument behind Holder, so callers need no PDF-core types. The constructor turns
 * the four C strings into WzStrings, passes them on and releases them. The queries forward to the
 * document and answer false, 0 or empty text once keep() has moved it away. keep and closeKept
 * forward to XPDFDocument's single waiting handle.
 */
#include "WzPDFDocument.h"

#include <cstring>

#include "WzString.h"
#include "XPDFDocument.h"

struct WzPDFDocument::Holder {
    std::unique_ptr<XPDFDocument> document;
};

WzPDFDocument::WzPDFDocument(const char *pdfPath, const char *ownerPassword, const char *userPassword,
                             const char *settingsPath)
    : holder_(std::make_unique<Holder>())
{
    WzString *path = WzString::InitWithChars(pdfPath);
    // Without a settings path, a default-constructed WzString is passed.
    WzString *settings = settingsPath ? WzString::InitWithChars(settingsPath) : new WzString();
    WzString *owner = WzString::InitWithChars(ownerPassword);
    WzString *user = WzString::InitWithChars(userPassword);
    // XPDFDocument copies each text into a std::string, so the four strings are released right
    // after.
    holder_->document = std::make_unique<XPDFDocument>(path, settings, owner, user);
    path->release();
    settings->release();
    owner->release();
    user->release();
}

WzPDFDocument::~WzPDFDocument() = default;

bool WzPDFDocument::isOpenSuccess() const
{
    // The document is null after keep(), hence the check in this and each following query.
    return holder_->document && holder_->document->isOpenSuccess();
}

bool WzPDFDocument::isHavePassword() const
{
    return holder_->document && holder_->document->isHavePassword();
}

std::string WzPDFDocument::openFailureReason() const
{
    return holder_->document ? holder_->document->openFailureReason() : std::string();
}

int WzPDFDocument::pageCount() const
{
    return holder_->document ? holder_->document->pageCount() : 0;
}

void WzPDFDocument::keep()
{
    // The handle keeps its Holder with a null document; XPDFDocument::keep closes the document at
    // once if it did not open.
    XPDFDocument::keep(std::move(holder_->document));
}

void WzPDFDocument::closeKept()
{
    XPDFDocument::closeKept();
}
