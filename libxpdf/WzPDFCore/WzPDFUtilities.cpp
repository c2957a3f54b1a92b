/*
 * Reads one of a Page's PDF boxes in single precision. When the page is missing or the box is
 * unusable, it falls back to an A4 page in points. It swaps the axes for quarter-turn rotations.
 * The two named helpers pass the page's own rotation through GetPDFPageRectRotated.
 */
#include "WzPDFUtilities.h"

#include <cmath>

#include "Page.h"

namespace {

// Maps the box choice to the Page getter; the crop box and any value not listed both take
// getCropBox.
const PDFRectangle *boxOf(Page *page, WzPDFMediaBoxType box)
{
    switch (box) {
    case WzPDFMediaBoxType_MediaBox:
        return page->getMediaBox();
    case WzPDFMediaBoxType_BleedBox:
        return page->getBleedBox();
    case WzPDFMediaBoxType_TrimBox:
        return page->getTrimBox();
    case WzPDFMediaBoxType_ArtBox:
        return page->getArtBox();
    default:
        return page->getCropBox();
    }
}

// A box passes only when all four fields are finite and WzGeometry's tests find it neither
// infinite, null nor empty.
bool isUsable(WzRect r)
{
    const bool finite = std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
                        std::isfinite(r.size.height);
    return finite && !WzRectIsInfinite(r) && !WzRectIsNull(r) && !WzRectIsEmpty(r);
}

} // namespace

WzRect WzPDFUtilities::GetPDFPageRectRotated(Page *page, WzPDFMediaBoxType box, int rotation)
{
    // The same as adding or taking 360 until it lies in 0..359, without a
    // loop as long as the number.
    rotation %= 360;
    // % keeps the sign of a negative operand, so -90 stays -90 after % and then becomes 270 here;
    // 450 becomes 90.
    if (rotation < 0) {
        rotation += 360;
    }
    WzRect rect = {{0.0f, 0.0f}, {595.0f, 842.0f}};
    const PDFRectangle *pdfBox = page ? boxOf(page, box) : nullptr;
    if (pdfBox) {
        const WzRect read = {{static_cast<float>(pdfBox->x1), static_cast<float>(pdfBox->y1)},
                             {static_cast<float>(pdfBox->x2 - pdfBox->x1), static_cast<float>(pdfBox->y2 - pdfBox->y1)}};
        if (isUsable(read)) {
            rect = read;
        }
    }
    // Only exactly 90 or 270 swap the axes: the fallback (0, 0, 595, 842) becomes (0, 0, 842,
    // 595), while 180 or 45 return the rect as read.
    if (rotation == 90 || rotation == 270) {
        return {{rect.origin.y, rect.origin.x}, {rect.size.height, rect.size.width}};
    }
    return rect;
}

WzRect WzPDFUtilities::MediaBoxOfPDFPageRotated(Page *page)
{
    return GetPDFPageRectRotated(page, WzPDFMediaBoxType_MediaBox, page ? page->getRotate() : 0);
}

WzRect WzPDFUtilities::CropBoxOfPDFPageRotated(Page *page)
{
    return GetPDFPageRectRotated(page, WzPDFMediaBoxType_CropBox, page ? page->getRotate() : 0);
}
