#ifndef SCANNER_TEST_SUPPORT_H
#define SCANNER_TEST_SUPPORT_H

// Helpers of the image-kit and page-scanner tests: the files of a folder,
// JPEG data made in memory, and image files read back as RGBA pixels.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "GfxState.h"
#include "pngutils/libpng_utils.h"

#include "WzArray.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFFont.h"
#include "XPDFGfxState.h"
#include "XPDFImageKitPaths.h"
#include "XPDFScanner.h"
#include "XPDFScannerDelegate.h"
#include "XPDFXObjectImage.h"
#include "libagg.h"

namespace scannertest {

// The names of the regular files below `folder`, sorted.
inline std::vector<std::string> filesIn(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// JPEG data of a width × height picture whose every pixel holds `pixel`
// (1 grey, 3 RGB or 4 CMYK components).
inline std::string makeJPEG(int width, int height, const std::vector<unsigned char> &pixel)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = static_cast<int>(pixel.size());
    info.in_color_space = pixel.size() == 1 ? JCS_GRAYSCALE : pixel.size() == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < width; ++x) {
        row.insert(row.end(), pixel.begin(), pixel.end());
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char *>(data), size);
    free(data);
    return out;
}

// An image file read back as RGBA rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char *at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

inline bool loadPicture(const std::string &path, Picture *out)
{
    // A stencil's 1-bit file: its colour with alpha 255 or 0 (the image
    // loaders give a palette as opaque white).
    std::vector<unsigned char> bits;
    unsigned char rgb[3];
    if (png_utils_load_bilevel_png(path.c_str(), bits, &out->width, &out->height, rgb) == 1) {
        const size_t rowBytes = (static_cast<size_t>(out->width) + 7) / 8;
        out->rgba.clear();
        for (int y = 0; y < out->height; ++y) {
            for (int x = 0; x < out->width; ++x) {
                const bool set = (bits[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
                out->rgba.insert(out->rgba.end(), {rgb[0], rgb[1], rgb[2], static_cast<unsigned char>(set ? 255 : 0)});
            }
        }
        return true;
    }
    agg::rendering_buffer buffer;
    if (agg_load_image_rgba32(path.c_str(), &buffer, 0) != 1) {
        return false;
    }
    out->width = static_cast<int>(buffer.width());
    out->height = static_cast<int>(buffer.height());
    out->rgba.clear();
    for (int y = 0; y < out->height; ++y) {
        const unsigned char *row = buffer.row_ptr(y);
        out->rgba.insert(out->rgba.end(), row, row + out->width * 4);
    }
    free(buffer.buf());
    return true;
}

// The PNG colour type byte of a file (0 grey, 2 RGB, 3 palette, 6 RGBA), -1
// otherwise.
inline int pngColorType(const std::string &path)
{
    std::string bytes = readFile(path);
    if (bytes.size() < 26 || bytes.compare(1, 3, "PNG") != 0) {
        return -1;
    }
    return static_cast<unsigned char>(bytes[25]);
}

// One event the scanner reported, copied out of its arguments.
struct DelegateEvent {
    std::string kind; // "font", "text", "image", "path", "pattern", "shading", "skipped"
    std::string text; // glyph text, font name, image name key or shading name
    std::string replacement; // font replacement name
    int flags = 0; // font flags
    float width = 0, height = 0; // glyph offset
    float size = 0;
    bool stroke = false, fill = false, eoFill = false;
    int elements = 0; // path elements
    WzTransform transform = WzTransformIdentity; // image transform
    std::string imagePath;
    XPDFXObjectImage *image = nullptr;
    int clipPaths = 0; // W/W* clip paths saved in the state
    double fillOpacity = 1, strokeOpacity = 1;
    int blendMode = 0; // GfxBlendMode
    WzRect box = WzRectZero; // a path's bounding box, a skipped picture's box
};

// A delegate that records every event; `onEvent` runs after each one.
class RecordingDelegate : public XPDFScannerDelegate {
public:
    std::vector<DelegateEvent> events;
    std::function<void(XPDFScanner *)> onEvent;

    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const DelegateEvent &e : events) {
            out.push_back(e.kind);
        }
        return out;
    }
    size_t count(const std::string &kind) const
    {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const DelegateEvent &e) { return e.kind == kind; }));
    }

    void XPDFScannerDelegate_didScanFont(XPDFScanner *scanner, XPDFGfxState *state, XPDFFont *font, float size) override
    {
        DelegateEvent e = snapshot("font", state);
        e.text = font && font->getName() ? *font->getName() : std::string();
        e.replacement = font && font->getNameReplace() ? *font->getNameReplace() : std::string();
        e.flags = font ? font->flags() : 0;
        e.size = size;
        record(scanner, e);
    }
    bool XPDFScannerDelegate_didScanText(XPDFScanner *scanner, XPDFGfxState *state, WzString *text, WzSize offset) override
    {
        DelegateEvent e = snapshot("text", state);
        e.text = text ? text->UTF8String() : "";
        e.width = offset.width;
        e.height = offset.height;
        record(scanner, e);
        return true;
    }
    void XPDFScannerDelegate_didScanImage(XPDFScanner *scanner, XPDFGfxState *state, XPDFXObjectImage *image) override
    {
        DelegateEvent e = snapshot("image", state);
        e.text = image->nameKey;
        e.transform = image->transform;
        e.imagePath = image->imagePath ? image->imagePath->UTF8String() : "";
        e.image = image;
        record(scanner, e);
    }
    void XPDFScannerDelegate_didScanPath(XPDFScanner *scanner, XPDFGfxState *state, WzPath *path, bool stroke, bool fill, bool eoFill) override
    {
        recordPath(scanner, "path", state, path, stroke, fill, eoFill);
    }
    void XPDFScannerDelegate_didScanPathPattern(XPDFScanner *scanner, XPDFGfxState *state, WzPath *path, bool stroke, bool fill, bool eoFill) override
    {
        recordPath(scanner, "pattern", state, path, stroke, fill, eoFill);
    }
    void XPDFScannerDelegate_didScanShadingFill(XPDFScanner *scanner, XPDFGfxState *state, GfxShading *, const char *name) override
    {
        DelegateEvent e = snapshot("shading", state);
        e.text = name ? name : "";
        record(scanner, e);
    }
    // Pictures a scan skipping graphics leaves out, as "skipped" with their
    // box, when `recordSkipped`.
    bool recordSkipped = false;
    void XPDFScannerDelegate_didSkipPicture(XPDFScanner *scanner, XPDFGfxState *state, WzRect box) override
    {
        if (!recordSkipped) {
            return;
        }
        DelegateEvent e = snapshot("skipped", state);
        e.box = box;
        record(scanner, e);
    }

private:
    static DelegateEvent snapshot(const char *kind, XPDFGfxState *state)
    {
        DelegateEvent e;
        e.kind = kind;
        GfxState *s = state->state();
        e.fillOpacity = s->getFillOpacity();
        e.strokeOpacity = s->getStrokeOpacity();
        e.blendMode = static_cast<int>(s->getBlendMode());
        WzArray *clips = WzPathsFromGfxPaths(&state->extension().savedClipPaths(), 1);
        e.clipPaths = static_cast<int>(clips->count);
        clips->release();
        return e;
    }
    void recordPath(XPDFScanner *scanner, const char *kind, XPDFGfxState *state, WzPath *path, bool stroke, bool fill, bool eoFill)
    {
        DelegateEvent e = snapshot(kind, state);
        e.elements = path->count;
        e.box = path->boundingBox();
        e.stroke = stroke;
        e.fill = fill;
        e.eoFill = eoFill;
        record(scanner, e);
    }
    void record(XPDFScanner *scanner, const DelegateEvent &e)
    {
        events.push_back(e);
        if (onEvent) {
            onEvent(scanner);
        }
    }
};

} // namespace scannertest

#endif
