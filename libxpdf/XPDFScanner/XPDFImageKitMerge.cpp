#include "XPDFImageKitMerge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "agg2d.h"
#include "agg_pixfmt_rgba.h"

#include "WzArray.h"
#include "WzString.h"
#include "XPDFImageFile.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKitCanvas.h"
#include "XPDFImageKitExport.h"
#include "XPDFImageKitPaths.h"
#include "XPDFImageKitPicture.h"

namespace {

// The rectangle an item covers on the page.
WzRect coveredRect(XPDFItem *item)
{
    XPDFImageFile *file = dynamic_cast<XPDFImageFile *>(item);
    if (file && file->rotation != 0.0f) {
        return WzRectApplyAffineTransform(WzRect{{0, 0}, {1, 1}}, file->transform);
    }
    return item->displayRect();
}

// Everything the merged picture and its frame follow from: the canvas and,
// for each item, what drawing it and its covered rectangle read.
std::string mergeKey(WzArray *items, WzSize contextSize, WzTransform scale, WzString *folder, XPDFMergeDraws draws)
{
    XPDFImageFileCache::Key key(draws == XPDFMergeDraws::Every ? "M" : "V");
    key.add(contextSize).add(scale).add(folder).add(static_cast<int>(items->count));
    for (int64_t i = 0; i < items->count; ++i) {
        XPDFItem *item = dynamic_cast<XPDFItem *>(items->objectAtIndex(static_cast<int>(i)));
        if (!item) {
            key.add("none");
            continue;
        }
        key.add(item->displayRect()).add(item->transform);
        XPDFImageFile *file = dynamic_cast<XPDFImageFile *>(item);
        if (file) {
            key.add(file->path).add(file->rotation).add(file->flipV ? 1 : 0);
        } else {
            key.add("item");
        }
    }
    return key.text();
}

// Whether the item's file is read bottom row first. A rotated item is drawn
// through its transform, which maps the unit square as the page does: the
// file's first row lies along unit y = 1, so the rows are always reversed
// onto the canvas's unit square (whose first row is y = 0); any mirroring
// is the transform's own, so flipV is not applied on top of it. An item in
// its frame reads its rows in order unless flipV says otherwise.
bool readsBottomRowFirst(XPDFImageFile *item)
{
    return item->rotation != 0.0f || item->flipV;
}

void drawPicture(Agg2D &canvas, XPDFImageFile *item, const XPDFImageKitPicture &picture)
{
    if (item->rotation != 0.0f) {
        // Restored as it was rather than through the inverse, which a
        // singular transform does not have.
        agg::trans_affine saved = canvas.transformCTM();
        canvas.concatTransformCTM(AGGMatrixFromWzTransform(item->transform));
        picture.draw(canvas, 0.0, 0.0, 1.0, 1.0);
        canvas.setTransformCTM(saved);
    } else {
        WzRect frame = item->displayRect();
        picture.draw(canvas, frame.origin.x, frame.origin.y, static_cast<double>(frame.origin.x) + frame.size.width, static_cast<double>(frame.origin.y) + frame.size.height);
    }
}

// The canvas pixels the item's picture is drawn over along its own sides.
WzSize drawnSize(XPDFImageFile *item, WzTransform scale)
{
    if (item->rotation != 0.0f) {
        return XPDFImageKitPicture::DrawnSize(WzTransformConcat(item->transform, scale));
    }
    const WzRect frame = item->displayRect();
    const WzTransform unit = {frame.size.width, 0, 0, frame.size.height, frame.origin.x, frame.origin.y};
    return XPDFImageKitPicture::DrawnSize(WzTransformConcat(unit, scale));
}

// Every pixel of the picture is opaque.
bool opaque(const XPDFImageKitPicture &picture)
{
    if (picture.image().grey) {
        return true;
    }
    const agg::rendering_buffer &buffer = picture.image().renBuf;
    for (unsigned y = 0; y < buffer.height(); ++y) {
        const agg::int8u *row = buffer.row_ptr(static_cast<int>(y));
        for (unsigned x = 0; x < buffer.width(); ++x) {
            if (row[4 * x + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

// The same file read the same way and drawn at the same place.
bool sameDrawing(XPDFImageFile *a, XPDFImageFile *b)
{
    if (!a || !b || !a->path || !b->path || !a->path->isEqualToString(b->path) || a->flipV != b->flipV || a->rotation != b->rotation) {
        return false;
    }
    if (a->rotation != 0.0f) {
        return WzTransformEqualToTransform(a->transform, b->transform);
    }
    const WzRect fa = a->displayRect(), fb = b->displayRect();
    return fa.origin.x == fb.origin.x && fa.origin.y == fb.origin.y && fa.size.width == fb.size.width && fa.size.height == fb.size.height;
}

// The pixels a picture blends into the canvas where it is drawn (neither
// left alone nor painted opaque), each with the colour the drawing blends
// in: drawn again at the same place, the picture blends those pixels again
// the same way and leaves every other one as it is. The canvas's blender
// takes a pixel it paints opaque whole, and one of alpha 0 changes nothing.
class BlendedPixels {
public:
    // The pixels of `item` drawn alone on a transparent canvas like `canvas`.
    BlendedPixels(XPDFImageKitCanvas &canvas, WzSize contextSize, WzTransform scale, XPDFImageFile *item, const XPDFImageKitPicture &picture)
    {
        XPDFImageKitCanvas alone;
        if (alone.open(contextSize, scale, false) != XPDFImageKitCanvas::Status::Ready || alone.width() != canvas.width() || alone.height() != canvas.height()) {
            return;
        }
        drawPicture(alone.canvas(), item, picture);
        // The drawing stays within its covered rectangle's pixels; a pixel
        // more each way for the edges the rasterizer touches.
        const WzRect box = alone.pixelRect(coveredRect(item));
        const int x0 = std::max(0, static_cast<int>(box.origin.x) - 1), y0 = std::max(0, static_cast<int>(box.origin.y) - 1);
        const int x1 = std::min(alone.width(), static_cast<int>(box.origin.x + box.size.width) + 2);
        const int y1 = std::min(alone.height(), static_cast<int>(box.origin.y + box.size.height) + 2);
        for (int y = y0; y < y1; ++y) {
            const unsigned char *row = alone.row(y);
            for (int x = x0; x < x1; ++x) {
                const unsigned char *px = row + 4 * static_cast<size_t>(x);
                if (px[3] != 0 && px[3] != 255) {
                    pixels_.push_back({x, y, {px[0], px[1], px[2], px[3]}});
                }
            }
        }
        usable_ = true;
    }

    bool usable() const { return usable_; }

    // Blends the pixels into `canvas` once more. A pixel the blend leaves
    // as it is stays so however often it comes again, and is dropped.
    void blendAgain(XPDFImageKitCanvas &canvas)
    {
        using Blender = agg::blender_rgba_pre<agg::rgba8, agg::order_rgba>;
        size_t kept = 0;
        for (const Pixel &p : pixels_) {
            unsigned char *px = canvas.row(p.y) + 4 * static_cast<size_t>(p.x);
            const unsigned char before[4] = {px[0], px[1], px[2], px[3]};
            Blender::blend_pix(px, p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
            if (std::memcmp(before, px, 4) != 0) {
                pixels_[kept++] = p;
            }
        }
        pixels_.resize(kept);
    }

private:
    struct Pixel {
        int x, y;
        unsigned char colour[4];
    };
    std::vector<Pixel> pixels_;
    bool usable_ = false;
};

// The pictures of the items of one merge, read once while the same file
// comes again (a page image drawn many times over itself), and whether the
// item only repeats the drawing before it.
class MergeDrawer {
public:
    MergeDrawer(XPDFImageKitCanvas &canvas, WzSize contextSize, WzTransform scale, XPDFImagePixelStore *store)
        : canvas_(canvas), contextSize_(contextSize), scale_(scale), store_(store)
    {
    }

    void draw(XPDFImageFile *item)
    {
        if (!item || !item->path) {
            return;
        }
        const bool reversed = readsBottomRowFirst(item);
        const WzSize drawn = drawnSize(item, scale_);
        if (!picture_ || !item->path->isEqualToString(path_.c_str()) || reversed != reversed_ || picture_->blockWidthFor(drawn) != picture_->blockWidth() ||
            picture_->blockHeightFor(drawn) != picture_->blockHeight()) {
            // The picture before goes first: a scan's page image and two
            // text masks averaged for the canvas were held two at a time.
            again_.reset();
            picture_.reset();
            picture_.reset(new XPDFImageKitPicture(item->path, reversed, store_, drawn));
            path_ = item->path->UTF8String();
            reversed_ = reversed;
            opaque_ = picture_->ok() && opaque(*picture_);
            last_ = nullptr;
        }
        if (!picture_->ok()) {
            return;
        }
        if (last_ && sameDrawing(last_, item)) {
            // An opaque picture drawn again where it was just drawn changes
            // no pixel it covers whole; only pixels its outline crosses would
            // grow a little more opaque (those along the outline, within the
            // reach of the resampling filter), which is left out.
            if (opaque_) {
                return;
            }
            // Any other picture (a translucent one, a stencil mask) blends
            // again just the pixels it blended: the very pixels drawing it
            // again gives, without resampling it again.
            if (!again_) {
                again_.reset(new BlendedPixels(canvas_, contextSize_, scale_, item, *picture_));
            }
            if (again_->usable()) {
                again_->blendAgain(canvas_);
                return;
            }
        }
        drawPicture(canvas_.canvas(), item, *picture_);
        last_ = item;
        again_.reset();
    }

private:
    XPDFImageKitCanvas &canvas_;
    WzSize contextSize_;
    WzTransform scale_;
    XPDFImagePixelStore *store_;
    std::unique_ptr<XPDFImageKitPicture> picture_;
    std::string path_;
    bool reversed_ = false;
    bool opaque_ = false;
    XPDFImageFile *last_ = nullptr;
    std::unique_ptr<BlendedPixels> again_;  // of the last drawing, once it came again
};

// What a drawing of an item is known by: the same file read the same way
// and drawn at the same place (as sameDrawing tells) gives the same key.
std::string drawingKey(XPDFImageFile *item)
{
    XPDFImageFileCache::Key key("D");
    key.add(item->path).add(item->rotation).add(item->flipV ? 1 : 0);
    if (item->rotation != 0.0f) {
        key.add(item->transform);
    } else {
        key.add(item->displayRect());
    }
    return key.text();
}

// What the header of a PNG file says up to its image data.
struct PNGHeader {
    int bitDepth = 0;
    int colourType = -1;
    bool transparency = false;  // a tRNS chunk
};

bool readPNGHeader(WzString *path, PNGHeader *out)
{
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path->UTF8String(), "rb"), std::fclose);
    unsigned char signature[8] = {0};
    static const unsigned char kPNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!file || std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature || std::memcmp(signature, kPNG, sizeof kPNG) != 0) {
        return false;
    }
    // A few chunks at most come before the image data.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char header[8];
        if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
            return false;
        }
        const uint32_t length = (uint32_t(header[0]) << 24) | (uint32_t(header[1]) << 16) | (uint32_t(header[2]) << 8) | header[3];
        const std::string type(reinterpret_cast<const char *>(header + 4), 4);
        if (type == "IDAT") {
            return out->colourType >= 0;
        }
        if (type == "tRNS") {
            out->transparency = true;
        }
        if (type == "IHDR") {
            unsigned char ihdr[13];
            if (length != sizeof ihdr || std::fread(ihdr, 1, sizeof ihdr, file.get()) != sizeof ihdr || std::fseek(file.get(), 4, SEEK_CUR) != 0) {
                return false;
            }
            out->bitDepth = ihdr[8];
            out->colourType = ihdr[9];
            continue;
        }
        if (std::fseek(file.get(), static_cast<long>(length) + 4, SEEK_CUR) != 0) {
            return false;
        }
    }
    return false;
}

bool isJPEGFile(WzString *path)
{
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path->UTF8String(), "rb"), std::fclose);
    unsigned char head[2] = {0, 0};
    return file && std::fread(head, 1, sizeof head, file.get()) == sizeof head && head[0] == 0xFF && head[1] == 0xD8;
}

// Whether every pixel of the picture file is opaque, told from the samples
// the store keeps for it or from the file's own header (a JPEG, a PNG
// without alpha or a transparent colour); false where that cannot be told
// so cheaply.
bool opaqueFile(WzString *path, XPDFImagePixelStore *store)
{
    if (store) {
        if (std::shared_ptr<const XPDFImagePixelStore::Picture> kept = store->find(path)) {
            switch (kept->layout) {
            case XPDFImagePixelStore::Layout::Gray:
            case XPDFImagePixelStore::Layout::RGB:
                return true;
            case XPDFImagePixelStore::Layout::RGBA:
                for (size_t i = 3; i < kept->samples.size(); i += 4) {
                    if (kept->samples[i] != 255) {
                        return false;
                    }
                }
                return true;
            case XPDFImagePixelStore::Layout::Stencil:
                return false;
            }
            return false;
        }
    }
    if (isJPEGFile(path)) {
        return true;  // the kit writes JPEG data only for grey and RGB images
    }
    PNGHeader png;
    return readPNGHeader(path, &png) && !png.transparency && (png.colourType == 0 || png.colourType == 2 || png.colourType == 3);
}

// The items of a merge worth drawing. The page shows each pixel as the last
// drawings over it left it, and a page may draw the same pictures again
// and again over each other (a page whose contents list one stream 400
// times drew its scan and text masks 400 times), so:
// - an item whose pixels lie wholly inside the pixels a later opaque
//   picture paints is hidden by it and left out (exactly what drawing it
//   gives);
// - an opaque picture drawn again later at the same place is drawn only
//   there: the later drawing paints over the earlier one, and only the
//   pixels its outline crosses in part could differ;
// - the same drawing repeated without another drawn between costs little
//   (MergeDrawer blends again only the pixels it blends), but a picture
//   that comes back after others is drawn whole again: of the runs of its
//   copies one after another in the list, only the latest kMostRuns are
//   drawn, which lie on top of the others.
// What is left costs no more than kMostRuns drawings of each picture and
// place, however often the page repeats them.
class MergePlan {
public:
    static constexpr int kMostRuns = 4;

    MergePlan(const std::vector<XPDFImageFile *> &items, const XPDFImageKitCanvas &canvas, XPDFImagePixelStore *store)
        : drawn_(items.size(), 0)
    {
        const WzTransform scale = canvas.scale();
        const bool upright = scale.b == 0.0f && scale.c == 0.0f;
        const double width = canvas.width(), height = canvas.height();
        std::unordered_map<std::string, bool> opaqueByPath;
        std::unordered_map<std::string, int> runs;  // per drawing key, from this item to the last
        std::unordered_set<std::string> opaqueAfter;  // keys of opaque drawings kept after
        std::vector<Box> covers;  // the pixels opaque drawings kept after paint
        std::string next;  // the key of the item after this one in the list
        for (size_t n = items.size(); n-- > 0;) {
            XPDFImageFile *item = items[n];
            if (!item || !item->path) {
                next.clear();
                continue;  // draws nothing
            }
            // The runs of copies of this drawing one after another in the
            // list, from this one's to the end.
            std::string key = drawingKey(item);
            int &run = runs[key];
            if (key != next) {
                ++run;
            }
            next = key;
            if (run > kMostRuns) {
                continue;
            }
            // The pixels the drawing may touch: those of its covered
            // rectangle and a pixel more each way for the edges.
            const WzRect covered = WzRectApplyAffineTransform(coveredRect(item), scale);
            const Box touched = {std::floor(double(covered.origin.x)) - 1, std::floor(double(covered.origin.y)) - 1,
                                 std::ceil(double(covered.origin.x) + covered.size.width) + 1, std::ceil(double(covered.origin.y) + covered.size.height) + 1};
            if (!(touched.x1 > 0 && touched.y1 > 0 && touched.x0 < width && touched.y0 < height)) {
                continue;  // off the canvas (or not a number): nothing to draw
            }
            const Box onCanvas = {std::max(touched.x0, 0.0), std::max(touched.y0, 0.0), std::min(touched.x1, width), std::min(touched.y1, height)};
            bool hidden = false;
            for (const Box &cover : covers) {
                hidden = hidden || cover.holds(onCanvas);
            }
            if (hidden) {
                continue;
            }
            const std::string path = item->path->UTF8String();
            auto known = opaqueByPath.find(path);
            if (known == opaqueByPath.end()) {
                known = opaqueByPath.emplace(path, opaqueFile(item->path, store)).first;
            }
            const bool opaque = known->second;
            if (opaque && opaqueAfter.count(key)) {
                continue;
            }
            drawn_[n] = 1;
            if (!opaque) {
                continue;
            }
            opaqueAfter.insert(std::move(key));
            if (item->rotation == 0.0f && upright) {
                // Pixels wholly inside the frame are painted opaque (the
                // canvas's filters clamp at the picture's edges), less one
                // more each way against rounding.
                const WzRect frame = WzRectApplyAffineTransform(item->displayRect(), scale);
                const Box inside = {std::ceil(double(frame.origin.x)) + 1, std::ceil(double(frame.origin.y)) + 1,
                                    std::floor(double(frame.origin.x) + frame.size.width) - 1, std::floor(double(frame.origin.y) + frame.size.height) - 1};
                if (inside.x1 > inside.x0 && inside.y1 > inside.y0) {
                    addCover(covers, inside);
                }
            }
        }
    }

    bool drawn(size_t n) const { return n < drawn_.size() && drawn_[n]; }

private:
    struct Box {
        double x0, y0, x1, y1;
        bool holds(const Box &b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
        double area() const { return (x1 - x0) * (y1 - y0); }
    };
    // At most kMostCovers are looked at, the largest: a page of thousands
    // of opaque tiles would otherwise compare every item with every tile.
    static constexpr size_t kMostCovers = 32;
    static void addCover(std::vector<Box> &covers, const Box &box)
    {
        if (covers.size() < kMostCovers) {
            covers.push_back(box);
            return;
        }
        auto smallest = std::min_element(covers.begin(), covers.end(), [](const Box &a, const Box &b) { return a.area() < b.area(); });
        if (smallest->area() < box.area()) {
            *smallest = box;
        }
    }

    std::vector<char> drawn_;
};

} // namespace

int XImageFileDrawInContext(Agg2D &canvas, XPDFImageFile *item, WzTransform, bool)
{
    if (!item || !item->path) {
        return 0;
    }
    XPDFImageKitPicture picture(item->path, readsBottomRowFirst(item));
    if (!picture.ok()) {
        return 0;
    }
    drawPicture(canvas, item, picture);
    return 1;
}

WzString *MergeImageFiles(WzArray *items, WzSize contextSize, WzTransform scale, WzTransform, WzRect *frame, WzSize *, const char *key, WzString *folder,
                          XPDFImageFileCache *cache, XPDFMergeDraws draws)
{
    if (!items || items->count < 2) {
        return nullptr;
    }
    std::string cacheKey;
    if (cache) {
        cacheKey = mergeKey(items, contextSize, scale, folder, draws);
        WzRect cachedFrame = WzRectZero;
        if (WzString *path = cache->fileForKey(cacheKey, &cachedFrame)) {
            if (frame) {
                *frame = cachedFrame;
            }
            return path;
        }
    }
    XPDFImageKitCanvas canvas;
    if (canvas.open(contextSize, scale, false) != XPDFImageKitCanvas::Status::Ready) {
        return nullptr;
    }
    bool haveUnion = false;
    WzRect covered = WzRectZero;
    for (int64_t i = 0; i < items->count; ++i) {
        XPDFItem *item = dynamic_cast<XPDFItem *>(items->objectAtIndex(static_cast<int>(i)));
        if (!item) {
            continue;
        }
        WzRect rect = coveredRect(item);
        covered = haveUnion && covered.size.width > 0 ? WzRectUnion(covered, rect) : rect;
        haveUnion = true;
    }
    WzRect merged = WzRectIntersection(covered, canvas.pageRect());
    canvas.willWriteAll(merged);
    {
        // Its last picture is let go before the canvas is written.
        XPDFImagePixelStore *store = cache ? &cache->pixels() : nullptr;
        std::vector<XPDFImageFile *> files(static_cast<size_t>(items->count));
        for (int64_t i = 0; i < items->count; ++i) {
            files[static_cast<size_t>(i)] = dynamic_cast<XPDFImageFile *>(items->objectAtIndex(static_cast<int>(i)));
        }
        MergeDrawer drawer(canvas, contextSize, scale, store);
        if (draws == XPDFMergeDraws::Every) {
            for (XPDFImageFile *file : files) {
                drawer.draw(file);
            }
        } else {
            const MergePlan plan(files, canvas, store);
            for (size_t i = 0; i < files.size(); ++i) {
                if (plan.drawn(i)) {
                    drawer.draw(files[i]);
                }
            }
        }
    }
    // Cut to the pixels the pictures left with some alpha (masks merged
    // over a page leave most of it clear); none is no picture. The pixels
    // the pictures' edges cross in part are kept, and the frame is where the
    // pixels kept lie: the sources' own rectangle rarely falls on whole
    // pixels, and a scanned page stretched over it moved its text by up to
    // a pixel.
    WzRect crop = canvas.pixelsCovering(merged);
    WzRect visible = WzRectZero;
    if (crop.size.width <= 0 || !canvas.visiblePixels(crop, &visible)) {
        return nullptr;
    }
    merged = canvas.pageRectOfPixels(visible);
    crop = visible;
    if (frame) {
        *frame = merged;
    }
    WzString *path = canvas.writePNG(crop, false, ImageKitNewFilePath(folder, key, "", "ImagesMerged", "PNG"));
    if (cache && path) {
        cache->setFileForKey(cacheKey, path, merged);
    }
    return path;
}

bool IsBilevelPictureFile(WzString *path, XPDFImagePixelStore *store)
{
    if (!path) {
        return false;
    }
    if (store) {
        if (std::shared_ptr<const XPDFImagePixelStore::Picture> kept = store->find(path)) {
            return kept->layout == XPDFImagePixelStore::Layout::Stencil;
        }
    }
    PNGHeader png;
    return readPNGHeader(path, &png) && png.bitDepth == 1 && png.colourType == 3 && png.transparency;
}

WzString *MergeShapePaths(WzArray *, WzSize, WzTransform, WzTransform, bool, WzRect *, WzSize *, const char *, WzString *)
{
    return nullptr;
}

WzString *DrawPatternInContextSize(WzSize, GfxPath *, GfxPattern *, GfxPattern *, bool, bool, bool, WzTransform, WzTransform, WzTransform, WzArray *, WzRect *, WzSize *, const char *, WzString *)
{
    return nullptr;
}
