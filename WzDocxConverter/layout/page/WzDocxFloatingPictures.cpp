#include "WzDocxFloatingPictures.h"

#include <algorithm>

namespace {

constexpr int kFrontBase = 251661312;  // 0x0F000C00

std::vector<WzDocxFloatingBox> BoxesOf(const std::vector<WzDocxFloatingPicture>& pictures)
{
    std::vector<WzDocxFloatingBox> boxes;
    boxes.reserve(pictures.size());
    for (const WzDocxFloatingPicture& p : pictures)
        boxes.push_back({p.rect, p.scanIndex});
    return boxes;
}

}  // namespace

int WzDocxFloatingPictures::FrontZIndex(int zIndex)
{
    // Neither form can overflow: z + base for z < 1, base − z for z ≥ 1.
    return zIndex < 1 ? zIndex + kFrontBase : kFrontBase - zIndex;
}

void WzDocxFloatingPictures::BringToFront(std::vector<WzDocxFloatingPicture>& images,
                                          std::vector<WzDocxFloatingPicture>& paths,
                                          const std::vector<WzDocxFloatingBox>& texts,
                                          const std::vector<WzDocxFloatingBox>& textBoxes,
                                          const std::vector<WzDocxFloatingBox>& tables)
{
    WzDocxFloatingIndex textIndex(texts);
    WzDocxFloatingIndex boxIndex(textBoxes);
    WzDocxFloatingIndex tableIndex(tables);
    // Both kinds are decided on the rectangles and drawing positions alone,
    // so each index is built before any z-index changes.  The paths are
    // asked about only when an image may come forward, and the images only
    // when there are paths: a spreadsheet's thirty thousand cell strokes
    // need no index on a page without images.
    const bool imagesAsk = std::any_of(images.begin(), images.end(),
                                       [](const WzDocxFloatingPicture& image) { return !image.keepsZIndex; });
    WzDocxFloatingIndex imageIndex(paths.empty() ? std::vector<WzDocxFloatingBox>() : BoxesOf(images));
    WzDocxFloatingIndex pathIndex(imagesAsk ? BoxesOf(paths) : std::vector<WzDocxFloatingBox>());

    const auto coveredByCommon = [&](const WzDocxFloatingPicture& p) {
        return textIndex.hasBoxMeeting(p.rect, p.scanIndex) || boxIndex.hasBoxMeeting(p.rect) ||
               tableIndex.hasBoxMeeting(p.rect, p.scanIndex);
    };
    for (WzDocxFloatingPicture& image : images) {
        if (image.keepsZIndex)
            continue;
        if (!coveredByCommon(image) && !pathIndex.hasBoxMeeting(image.rect, image.scanIndex))
            image.zIndex = FrontZIndex(image.zIndex);
    }
    for (WzDocxFloatingPicture& path : paths) {
        if (path.keepsZIndex)
            continue;
        if (!coveredByCommon(path) && !imageIndex.hasBoxMeeting(path.rect, path.scanIndex))
            path.zIndex = FrontZIndex(path.zIndex);
    }
}
