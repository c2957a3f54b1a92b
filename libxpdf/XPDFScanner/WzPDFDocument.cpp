#include "WzPDFDocument.h"

#include <cstring>

#include "WzString.h"
#include "XPDFDocument.h"

struct WzPDFDocument::Holder {
    std::unique_ptr<XPDFDocument> document;
};

namespace {

// A new string holding `text` verbatim (never read as a format).
WzString *newPlainString(const char *text)
{
    return text ? new WzString(static_cast<int64_t>(strlen(text)), text) : new WzString();
}

} // namespace

WzPDFDocument::WzPDFDocument(const char *pdfPath, const char *ownerPassword, const char *userPassword)
    : holder_(std::make_unique<Holder>())
{
    WzString *path = newPlainString(pdfPath);
    WzString *settings = new WzString();
    WzString *owner = newPlainString(ownerPassword);
    WzString *user = newPlainString(userPassword);
    holder_->document = std::make_unique<XPDFDocument>(path, settings, owner, user);
    path->release();
    settings->release();
    owner->release();
    user->release();
}

WzPDFDocument::~WzPDFDocument() = default;

bool WzPDFDocument::isOpenSuccess() const
{
    return holder_->document && holder_->document->isOpenSuccess();
}

bool WzPDFDocument::isHavePassword() const
{
    return holder_->document && holder_->document->isHavePassword();
}

int WzPDFDocument::pageCount() const
{
    return holder_->document ? holder_->document->pageCount() : 0;
}
