// Image merging and path filtering: pictures drawn in pieces become one
// image run; tiny marks, shapes repeated in the background colour, thin
// rectangles that are rules and overlapping pieces of lines and boxes are
// removed or joined before text and tables are analysed.
#include <cmath>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "WzArray.h"
#include "WzDocxDocument.h"
#include "WzDocxFloatingIndex.h"
#include "WzDocxManager.h"
#include "WzDocxRectGrid.h"
#include "WzDocxPage.h"
#include "WzDocxRunImage.h"
#include "WzDocxRunPath.h"
#include "WzDocxStencilBands.h"
#include "WzDocxUtilities.h"
#include "WzPDFOptions.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKitMerge.h"

namespace {

// Removes every element of `gone` from `array` in one pass, keeping order.
void RemoveRuns(WzArray* array, WzArray* gone)
{
    if (!gone || gone->count == 0) {
        return;
    }
    std::unordered_set<WzObject*> out;
    for (int i = 0; i < gone->count; ++i) {
        out.insert(gone->objectAtIndex(i));
    }
    WzArray* kept = new WzArray();
    for (int i = 0; i < array->count; ++i) {
        if (!out.count(array->objectAtIndex(i))) {
            kept->addObject(array->objectAtIndex(i));
        }
    }
    array->removeAllObjects();
    array->addObjectsFromArray(kept);
    kept->release();
}

// Makes `array` hold the elements of `with` (released: the caller's
// reference passes here); nothing for none.
void ReplaceContents(WzArray* array, WzArray* with)
{
    if (!with) {
        return;
    }
    array->removeAllObjects();
    array->addObjectsFromArray(with);
    with->release();
}

const WzPDFOptions_Docx* DocxOptions()
{
    const WzPDFOptions* options = WzDocxManager::SharedInstance()->options;
    return options ? options->docxOptions : nullptr;
}

int Resolution()
{
    const WzPDFOptions* options = WzDocxManager::SharedInstance()->options;
    return options ? options->dpi : 0;
}

// The shapes of a list that are neither lines nor rectangles.
WzArray* NewShapesRunPaths(WzArray* paths)
{
    WzArray* shapes = new WzArray();
    for (int i = 0; paths && i < paths->count; ++i) {
        WzDocxRunPath* path = dynamic_cast<WzDocxRunPath*>(paths->objectAtIndex(i));
        if (path && (path->runLineType == WzDocxRunLine_Other || path->isHaveCurve)) {
            shapes->addObject(path);
        }
    }
    return shapes;
}

// The rectangle the image grouping compares (WzDocxRunImage::IsIntersect).
WzRect RecordRect(WzDocxRunImage* image)
{
    return image && image->pictInfo ? image->pictInfo->displayRectangle() : WzRectZero;
}

// Finite with no negative side: two such rectangles that the grouping
// joins lie within 20 points of each other.  Others (a negative area makes
// every overlap test pass) are compared with everything.
bool IsRegular(WzRect r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width >= 0 && r.size.height >= 0;
}

const float kImageReach = 21.0f;

// A scanned page: a picture under stencil masks (its text, each in the
// colour it paints). Each is written as its own picture, stacked as the
// page draws them: the picture as it came (a JPEG stays its own data), each
// mask as a bilevel picture at its own resolution. Merged, they made one
// picture at the merge's resolution, several times the page's size and
// softer than its masks. A group of many pieces, and one of stencils
// alone (glyphs of a font drawn as masks), is still merged.
bool StencilsOverAPicture(WzArray* group, XPDFImageFileCache* cache)
{
    constexpr int kMostPictures = 64;
    if (!group || group->count < 2 || group->count > kMostPictures) {
        return false;
    }
    XPDFImagePixelStore* store = cache ? &cache->pixels() : nullptr;
    for (int i = 0; i < group->count; ++i) {
        WzDocxRunImage* image = dynamic_cast<WzDocxRunImage*>(group->objectAtIndex(i));
        if (!image || IsBilevelPictureFile(image->imagePath, store) != (i > 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Image groups

WzArray* WzDocxPage::findIntersectImages(WzArray* images)
{
    WzArray* group = new WzArray();
    if (!images || images->count == 0) {
        return group;
    }
    WzDocxRun* first = static_cast<WzDocxRun*>(images->objectAtIndex(0));
    group->addObject(first);
    if (first->isShading) {
        return group;
    }
    // An image joins when a member that is no shading is its drawing-order
    // neighbour and a member that is no shading lies with it
    // (WzDocxRunImage::isIntersectWithOtherImages).  Both only become true as
    // the group grows, so the images that may join are kept ready, and each
    // step takes the earliest of them in list order, as a scan of the list
    // from its start would.  Only the neighbours of a new member, and the
    // waiting neighbours without a partner, need a new test.
    const int n = images->count - 1;
    std::vector<WzDocxRunImage*> work(n);
    std::vector<WzRect> rects(n + 1);  // the first image, then the work list
    rects[0] = RecordRect(dynamic_cast<WzDocxRunImage*>(first));
    std::multimap<int64_t, int> byIndex;
    for (int i = 0; i < n; ++i) {
        work[i] = dynamic_cast<WzDocxRunImage*>(images->objectAtIndex(i + 1));
        rects[i + 1] = RecordRect(work[i]);
        if (work[i]) {
            byIndex.emplace(work[i]->pdfScanIndex, i);
        }
    }
    std::vector<char> neighbour(n, 0), taken(n, 0);
    std::set<int> waiting, ready;

    // The members that are no shading, by grid id (their place in `rects`);
    // those of irregular rectangles are always tested.
    WzDocxRectGrid grid(rects);
    std::vector<WzDocxRunImage*> partners(n + 1, nullptr);
    std::vector<WzDocxRunImage*> everywhere;
    std::vector<int> ids;
    auto hasPartner = [&](int x) {
        const WzRect r = rects[x + 1];
        if (!IsRegular(r)) {
            for (WzDocxRunImage* p : partners) {
                if (p && WzDocxRunImage::IsIntersect(work[x], p)) {
                    return true;
                }
            }
            return false;
        }
        for (WzDocxRunImage* p : everywhere) {
            if (WzDocxRunImage::IsIntersect(work[x], p)) {
                return true;
            }
        }
        grid.query(r, kImageReach, ids);
        for (int id : ids) {
            if (partners[id] && WzDocxRunImage::IsIntersect(work[x], partners[id])) {
                return true;
            }
        }
        return false;
    };

    auto add = [&](WzDocxRunImage* member, int id) {
        if (!member || member->isShading) {
            return;
        }
        partners[id] = member;
        if (IsRegular(rects[id])) {
            grid.insert(id, rects[id]);
        } else {
            everywhere.push_back(member);
        }
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (WzDocxRunImage::IsIntersect(work[*it], member)) {
                ready.insert(*it);
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        const int64_t index = member->pdfScanIndex;
        for (auto it = byIndex.lower_bound(index - 1); it != byIndex.end() && it->first <= index + 1; ++it) {
            const int x = it->second;
            if (taken[x] || neighbour[x]) {
                continue;
            }
            neighbour[x] = 1;
            (hasPartner(x) ? ready : waiting).insert(x);
        }
    };

    add(dynamic_cast<WzDocxRunImage*>(first), 0);
    while (!ready.empty()) {
        const int x = *ready.begin();
        ready.erase(ready.begin());
        taken[x] = 1;
        group->addObject(work[x]);
        add(work[x], x + 1);
    }
    return group;
}
WzArray* WzDocxPage::findIntersectImagesGroups(WzArray* images)
{
    WzArray* groups = new WzArray();
    if (!images) {
        return groups;
    }
    WzArray* rest = new WzArray(images);
    while (rest->count > 0) {
        WzArray* group = findIntersectImages(rest);
        RemoveRuns(rest, group);
        groups->addObject(group);
        group->release();
    }
    rest->release();
    return groups;
}

void WzDocxPage::convertImages2ImageIfNeed()
{
    const int count = imageArray->count;
    if (count == 0) {
        return;
    }
    const WzSize pageSize = {sectProperty.pgSz.width, sectProperty.pgSz.height};
    XPDFImageFileCache* fileCache = document ? document->imageFileCache : nullptr;
    if (count > 500) {
        // So many pieces are one picture whatever the option says.
        WzDocxRunImage* merged = WzDocxRunImage::MergeRunImageArray2RunImage(imageArray, pageSize, Resolution(), fileCache);
        if (merged) {
            imageArray->removeAllObjects();
            imageArray->addObject(merged);
            merged->release();
            updateAllPDFScanIndex();
        }
        return;
    }
    const WzPDFOptions_Docx* options = DocxOptions();
    if (!options || !options->enableImages2Image) {
        return;
    }
    updateAllPDFScanIndex();
    WzArray* groups = findIntersectImagesGroups(imageArray);
    WzArray* result = new WzArray();
    for (int i = 0; i < groups->count; ++i) {
        WzArray* group = static_cast<WzArray*>(groups->objectAtIndex(i));
        const bool stencilsOverAPicture = StencilsOverAPicture(group, fileCache);
        WzDocxRunImage* merged = group->count >= 2 && !stencilsOverAPicture
                                     ? WzDocxRunImage::MergeRunImageArray2RunImage(group, pageSize, Resolution(), fileCache)
                                     : nullptr;
        if (merged) {
            result->addObject(merged);
            merged->release();
        } else if (stencilsOverAPicture) {
            // The masks go in as their bands of ink: a word processor spends
            // its time on every pixel of a picture, painted or not.
            result->addObject(group->objectAtIndex(0));
            for (int k = 1; k < group->count; ++k) {
                WzDocxRunImage* mask = static_cast<WzDocxRunImage*>(group->objectAtIndex(k));
                if (!WzDocxStencilBands::AppendBands(mask, fileCache ? &fileCache->pixels() : nullptr, result)) {
                    result->addObject(mask);
                }
            }
        } else {
            result->addObjectsFromArray(group);
        }
    }
    groups->release();
    ReplaceContents(imageArray, result);
    updateAllPDFScanIndex();
}

// ---------------------------------------------------------------------------
// Path filtering

void WzDocxPage::filterAllRunPathArray()
{
    const int count = pathArray->count;
    if (count == 0 || count > 2000) {
        return;
    }
    WzArray* small = WzDocxRunPath::FindSmallShapes(pathArray, {1, 1});
    RemoveRuns(pathArray, small);
    if (small) {
        small->release();
    }
    updateAllPDFScanIndex();

    // The background: a filled rectangle over the page's middle (a quarter
    // of the width in from every side).
    const float width = sectProperty.pgSz.width, height = sectProperty.pgSz.height;
    const WzRect inner = WzRectInset({{0, 0}, {width, height}}, width / 4, width / 4);
    WzDocxRunPath* background = WzDocxRunPath::FindBigRectangeRunPath(pathArray);
    WzDocxRunImage* bigImage = WzDocxRunImage::FindBigRectRunImage(imageArray);
    WzArray* work = new WzArray(pathArray);
    if (background && WzRectContainsRect(background->boundingBox, inner)) {
        work->removeObject(background);
    } else if (background) {
        background->release();
        background = nullptr;
    }
    if (bigImage && WzRectContainsRect(bigImage->displayRect(), inner)) {
        work->removeAllObjects();  // a picture behind everything: nothing is a duplicate of the page
    }
    WzArray* duplicates = WzDocxRunPath::FindDuplicateRunPath(background, work, runTextArray);
    work->release();
    WzArray* invisible = new WzArray();
    for (int i = 0; duplicates && i < duplicates->count; ++i) {
        WzDocxRunPath* path = static_cast<WzDocxRunPath*>(duplicates->objectAtIndex(i));
        if (!path->findHideRunImages(imageArray)) {
            invisible->addObject(path);
        }
    }
    if (duplicates) {
        duplicates->release();
    }
    if (invisible->count > 0) {
        RemoveRuns(pathArray, invisible);
        static const WzDocx_Color kWhite = {255, 255, 255, 255};
        WzDocxPathInfo* info = background ? background->getPictInfo() : nullptr;
        if (info && IsEqualColor(info->fillColorValue, kWhite)) {
            pathArray->removeObject(background);
        }
        updateAllPDFScanIndex();
    }
    invisible->release();
    if (background) {
        background->release();
    }

    ReplaceContents(pathArray, WzDocxRunPath::ConvertRect2LineIfNeed(pathArray));
    ReplaceContents(pathArray, WzDocxRunPath::MergeOverlapLinesIfNeed(pathArray));
    updateAllPDFScanIndex();
    ReplaceContents(pathArray, WzDocxRunPath::MergeOverlapRectangesIfNeed(pathArray));
    updateAllPDFScanIndex();
}

// ---------------------------------------------------------------------------
// Shapes to images and shapes to one shape (not called by the pipeline)

void WzDocxPage::convertShapes2ShapIfNeed() {}

void WzDocxPage::convertShapes2ImageIfNeed()
{
    WzArray* shapes = NewShapesRunPaths(pathArray);
    WzArray* groups = findIntersectRunPathsGroups(shapes);
    WzArray* images = _convertRunPathsToRunImages(groups);
    for (int i = 0; i < images->count; ++i) {
        RemoveRuns(pathArray, static_cast<WzArray*>(groups->objectAtIndex(i)));
    }
    imageArray->addObjectsFromArray(images);
    images->release();
    groups->release();
    shapes->release();
    updateAllPDFScanIndex();
}

WzArray* WzDocxPage::findIntersectRunPaths(WzArray* paths)
{
    WzArray* group = new WzArray();
    if (!paths || paths->count == 0) {
        return group;
    }
    group->addObject(paths->objectAtIndex(0));
    WzArray* rest = new WzArray(paths);
    rest->removeObjectAtIndex(0);
    for (bool grew = true; grew && rest->count > 0;) {
        grew = false;
        for (int i = 0; i < rest->count && !grew; ++i) {
            WzDocxRun* candidate = static_cast<WzDocxRun*>(rest->objectAtIndex(i));
            for (int j = 0; j < group->count && !grew; ++j) {
                if (WzDocxFloatingIndex::Meet(candidate->displayRect(),
                                              static_cast<WzDocxRun*>(group->objectAtIndex(j))->displayRect())) {
                    group->addObject(candidate);
                    rest->removeObjectAtIndex(i);
                    grew = true;
                }
            }
        }
    }
    rest->release();
    return group;
}

WzArray* WzDocxPage::findIntersectRunPathsGroups(WzArray* paths)
{
    WzArray* groups = new WzArray();
    WzArray* rest = paths ? new WzArray(paths) : new WzArray();
    while (rest->count > 0) {
        WzArray* group = findIntersectRunPaths(rest);
        RemoveRuns(rest, group);
        groups->addObject(group);
        group->release();
    }
    rest->release();
    return groups;
}

WzArray* WzDocxPage::_convertRunPathsToRunImages(WzArray* groups)
{
    // One image per group, as long as every group gives one: the groups
    // before the first that cannot be drawn are converted.
    WzArray* images = new WzArray();
    for (int i = 0; groups && i < groups->count; ++i) {
        WzDocxRunImage* image = _convertRunPathsToRunImage(static_cast<WzArray*>(groups->objectAtIndex(i)));
        if (!image) {
            break;
        }
        images->addObject(image);
        image->release();
    }
    return images;
}

WzDocxRunImage* WzDocxPage::_convertRunPathsToRunImage(WzArray*)
{
    // The image kit draws no pictures of shapes: the shapes stay shapes.
    return nullptr;
}
