#include "XPDFImageKitExport.h"

#include "libagg_write_failures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "GfxState.h"
#include "Object.h"
#include "Page.h"
#include "Stream.h"

#include "WzConf.h"
#include "WzFileManager.h"
#include "WzHeap.h"
#include "WzString.h"
#include "XPDFImagePixelStore.h"
#include "XPDFRGBLineMemo.h"
#include "XPDFStreamBytes.h"
#include "libagg.h"

namespace {

// Width × height above this is refused (a 3-byte-per-pixel buffer of this
// size is 384 MiB), so sizes from the file can neither overflow nor ask for
// absurd memory.
constexpr size_t kMaxImagePixels = size_t(1) << 27;
// Samples in one row of any component count.
constexpr size_t kMaxRowSamples = size_t(1) << 26;
// Bytes of the key kept in a file name.
constexpr size_t kMaxKeyBytes = 64;
constexpr int kRandomChars = 32;
// Quality argument of the mask operation; it matters for JPEG output only.
constexpr int kMaskQuality = 92;

bool sizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && static_cast<size_t>(width) * static_cast<size_t>(height) <= kMaxImagePixels;
}

// The key as it appears in a file name: bytes outside [A-Za-z0-9_-] become
// '_' (a PDF name may hold '/', '.', or any byte), at most 64 of them.
std::string fileKey(const char *key, const char *fallback)
{
    const char *text = key && *key ? key : fallback;
    std::string out;
    for (const char *p = text; *p && out.size() < kMaxKeyBytes; ++p) {
        char c = *p;
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        out.push_back(plain ? c : '_');
    }
    return out;
}

// A path in `folder` for a new file "IMG_<key>[_<kind>]_<random>.<ext>"
// that does not exist yet; null when no such name turns up.
WzString *newFilePath(WzString *folder, const char *key, const char *fallback, const char *kind, const char *ext)
{
    if (!folder) {
        return nullptr;
    }
    std::string base = "/IMG_" + fileKey(key, fallback);
    if (*kind) {
        base += std::string("_") + kind;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        char random[kRandomChars + 1] = {0};
        wz_get_rand_str(random, kRandomChars);
        std::string name = base + "_" + random + "." + ext;
        WzString *path = folder->stringByAppendingChars(name.c_str());
        if (path && !WzFileManagerIsExistItemS(path, nullptr)) {
            return path;
        }
    }
    return nullptr;
}

bool fileExists(WzString *path)
{
    bool isDirectory = false;
    return path && WzFileManagerIsExistItemS(path, &isDirectory) && !isDirectory;
}

using PixelLayout = XPDFImagePixelStore::Layout;

// The picture's PNG at `path`: with a `store`, kept there with its file
// not yet written (the store writes it when a stage asks for the file), else
// written now; on failure no file is left behind.
WzString *keepOrWrite(WzString *path, std::shared_ptr<const XPDFImagePixelStore::Picture> picture, XPDFImagePixelStore *store)
{
    if (!path) {
        return nullptr;
    }
    if (store && store->keepUnwritten(path, picture)) {
        return path;
    }
    return picture->writePNG(path->UTF8String()) ? path : nullptr;
}

// Packed rows (moved out of `pixels`) as a PNG picture, see keepOrWrite.
WzString *writePNG(WzString *path, std::vector<unsigned char> &pixels, int width, int height, PixelLayout layout, XPDFImagePixelStore *store)
{
    if (!path) {
        return nullptr;
    }
    try {
        auto picture = std::make_shared<XPDFImagePixelStore::Picture>();
        picture->width = width;
        picture->height = height;
        picture->layout = layout;
        picture->samples = std::move(pixels);
        return keepOrWrite(path, std::move(picture), store);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// The eight one-bit samples of each byte, first bit highest, a byte each.
struct BitsOfByte {
    unsigned char bits[256][8];
    constexpr BitsOfByte() : bits()
    {
        for (int b = 0; b < 256; ++b) {
            for (int k = 0; k < 8; ++k) {
                bits[b][k] = static_cast<unsigned char>((b >> (7 - k)) & 1);
            }
        }
    }
};
constexpr BitsOfByte kBitsOfByte;

// Reads an image's rows of samples and unpacks them to one byte per sample
// (the high byte of 16-bit samples, as poppler's colour maps expect). A row
// the data does not deliver in full is reported as missing, and so is every
// row after it: poppler's own row reader would pad it with 0xFF bytes.
class SampleRows {
public:
    SampleRows(Stream *str, int width, int comps, int bits) : str_(str), bits_(bits)
    {
        if (!str || width <= 0 || comps <= 0 || !(bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16)) {
            return;
        }
        size_t samples = static_cast<size_t>(width) * static_cast<size_t>(comps);
        if (samples > kMaxRowSamples) {
            return;
        }
        raw_.resize((samples * static_cast<size_t>(bits) + 7) / 8);
        samples_.resize(samples);
        bytes_ = std::make_unique<XPDFStreamBytes>(str_);
        open_ = true;
    }
    SampleRows(const SampleRows &) = delete;
    SampleRows &operator=(const SampleRows &) = delete;

    bool ok() const { return open_; }

    // The next row's samples, unpacked a byte each (samples()) or, with
    // `packed`, only as they are in the stream (raw()).
    bool next(bool packed = false)
    {
        if (!open_ || ended_) {
            return false;
        }
        if (bytes_->read(raw_.data(), raw_.size()) < raw_.size()) {
            ended_ = true;
            return false;
        }
        if (!packed) {
            unpack();
        }
        return true;
    }

    unsigned char *samples() { return samples_.data(); }
    const unsigned char *raw() const { return raw_.data(); }

private:
    void unpack()
    {
        if (bits_ == 8) {
            std::copy(raw_.begin(), raw_.begin() + static_cast<std::ptrdiff_t>(samples_.size()), samples_.begin());
            return;
        }
        if (bits_ == 16) {
            for (size_t i = 0; i < samples_.size(); ++i) {
                samples_[i] = raw_[2 * i];
            }
            return;
        }
        if (bits_ == 1) {
            // A byte at a time: a 300 dpi scanned page's stencil is twelve
            // million samples, each taken out with a shift and a mask.
            const size_t whole = samples_.size() / 8;
            for (size_t i = 0; i < whole; ++i) {
                std::memcpy(samples_.data() + 8 * i, kBitsOfByte.bits[raw_[i]], 8);
            }
            for (size_t i = 8 * whole; i < samples_.size(); ++i) {
                samples_[i] = static_cast<unsigned char>((raw_[i >> 3] >> (7 - (i & 7))) & 1);
            }
            return;
        }
        const unsigned mask = (1u << bits_) - 1;
        for (size_t i = 0; i < samples_.size(); ++i) {
            size_t bit = i * static_cast<size_t>(bits_);
            unsigned shift = 8 - static_cast<unsigned>(bits_) - static_cast<unsigned>(bit & 7);
            samples_[i] = static_cast<unsigned char>((raw_[bit >> 3] >> shift) & mask);
        }
    }

    Stream *str_;
    int bits_;
    bool open_ = false;
    bool ended_ = false;
    std::vector<unsigned char> raw_;
    std::vector<unsigned char> samples_;
    std::unique_ptr<XPDFStreamBytes> bytes_;  // closes the stream when done
};

// Decodes an image through its colour map into rows of RGB (3 channels),
// RGB and a fourth byte left 0 for an alpha to come (4 channels) or grey
// (1 channel) bytes; missing rows stay black. False when the image cannot
// be read at all or the buffer cannot be had.
bool decodeThroughColorMap(Stream *str, int width, int height, GfxImageColorMap *colorMap, int channels, std::vector<unsigned char> &out)
{
    if (!sizeAllowed(width, height)) {
        return false;
    }
    try {
        SampleRows rows(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
        if (!rows.ok()) {
            return false;
        }
        const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
        // Cleared and then written all over: in large pages where it can be.
        out.clear();
        out.reserve(rowBytes * static_cast<size_t>(height));
        WzHeap::adviseLargePages(out.data(), out.capacity());
        out.assign(rowBytes * static_cast<size_t>(height), 0);
        std::vector<unsigned char> rgb(channels == 4 ? static_cast<size_t>(width) * 3 : 0);
        std::unique_ptr<XPDFRGBLineMemo> memo = channels != 1 && XPDFRGBLineMemo::Suits(colorMap) ? std::make_unique<XPDFRGBLineMemo>() : nullptr;
        auto toRGB = [&](unsigned char *samples, unsigned char *line) {
            if (memo) {
                memo->getRGBLine(colorMap, samples, line, width);
            } else {
                colorMap->getRGBLine(samples, line, width);
            }
        };
        for (int y = 0; y < height && rows.next(); ++y) {
            unsigned char *row = out.data() + rowBytes * static_cast<size_t>(y);
            if (channels == 3) {
                toRGB(rows.samples(), row);
            } else if (channels == 4) {
                toRGB(rows.samples(), rgb.data());
                for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
                    std::copy(rgb.data() + 3 * x, rgb.data() + 3 * x + 3, row + 4 * x);
                }
            } else {
                colorMap->getGrayLine(rows.samples(), row, width);
            }
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// RGB samples whose pixels are all grey become one byte a pixel, the grey
// layout their file is written in either way: a grey scan waits for its
// merges in a third of the memory, and is drawn from its own samples. False
// (the samples as they were) when a pixel has colour or the memory is not
// to be had.
bool reduceToGrey(std::vector<unsigned char> &rgb)
{
    const size_t pixels = rgb.size() / 3;
    const unsigned char *p = rgb.data();
    unsigned char differ = 0;
    // Or-ed a stretch at a time, in loops the compiler runs many pixels at
    // a time; a colour picture usually shows itself in the first stretch.
    constexpr size_t kStretch = 4096;
    for (size_t first = 0; first < pixels && differ == 0; first += kStretch) {
        const size_t end = std::min(pixels, first + kStretch);
        for (size_t x = first; x < end; ++x) {
            differ |= static_cast<unsigned char>((p[3 * x] ^ p[3 * x + 1]) | (p[3 * x + 1] ^ p[3 * x + 2]));
        }
    }
    if (differ != 0) {
        return false;
    }
    try {
        std::vector<unsigned char> grey(pixels);
        for (size_t x = 0; x < pixels; ++x) {
            grey[x] = p[3 * x];
        }
        rgb.swap(grey);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// A stencil mask as the store keeps it: a bit a sample, 1 where the sample
// is not `whiteSample` (where it paints), rows of whole bytes with the bits
// past the width 0; missing rows paint.
bool decodeStencilBits(Stream *str, int width, int height, unsigned char whiteSample, std::vector<unsigned char> &out)
{
    if (!sizeAllowed(width, height)) {
        return false;
    }
    try {
        SampleRows rows(str, width, 1, 1);
        if (!rows.ok()) {
            return false;
        }
        const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
        const unsigned spare = static_cast<unsigned>(rowBytes * 8 - static_cast<size_t>(width));
        const unsigned char last = static_cast<unsigned char>(0xFF << spare);
        const unsigned char flip = whiteSample == 0 ? 0x00 : 0xFF;
        out.resize(rowBytes * static_cast<size_t>(height));
        size_t y = 0;
        for (; y < static_cast<size_t>(height) && rows.next(true); ++y) {
            const unsigned char *raw = rows.raw();
            unsigned char *row = out.data() + rowBytes * y;
            for (size_t i = 0; i < rowBytes; ++i) {
                row[i] = static_cast<unsigned char>(raw[i] ^ flip);
            }
            row[rowBytes - 1] &= last;
        }
        for (; y < static_cast<size_t>(height); ++y) {
            unsigned char *row = out.data() + rowBytes * y;
            std::fill(row, row + rowBytes, 0xFF);
            row[rowBytes - 1] = last;
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// A stencil mask a byte a sample: 0 where it paints, 255 elsewhere, as
// decodeStencilBits tells.
bool decodeStencil(Stream *str, int width, int height, unsigned char whiteSample, std::vector<unsigned char> &out)
{
    std::vector<unsigned char> bits;
    if (!decodeStencilBits(str, width, height, whiteSample, bits)) {
        return false;
    }
    try {
        const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
        const size_t rowBytes = (w + 7) / 8;
        out.resize(w * h);
        for (size_t y = 0; y < h; ++y) {
            const unsigned char *from = bits.data() + rowBytes * y;
            unsigned char *row = out.data() + w * y;
            for (size_t x = 0; x < w; ++x) {
                row[x] = (from[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
            }
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// Nearest-sample resampling of one-byte pixels to the target size (a mask
// drawn over an image of another resolution covers the whole image).
bool resampleGray(std::vector<unsigned char> &pixels, int width, int height, int targetWidth, int targetHeight)
{
    if (width == targetWidth && height == targetHeight) {
        return true;
    }
    if (!sizeAllowed(targetWidth, targetHeight)) {
        return false;
    }
    try {
        std::vector<unsigned char> out(static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight));
        std::vector<size_t> columns(static_cast<size_t>(targetWidth));
        for (int x = 0; x < targetWidth; ++x) {
            columns[static_cast<size_t>(x)] = static_cast<size_t>((2 * static_cast<int64_t>(x) + 1) * width / (2 * static_cast<int64_t>(targetWidth)));
        }
        for (int y = 0; y < targetHeight; ++y) {
            size_t sy = static_cast<size_t>((2 * static_cast<int64_t>(y) + 1) * height / (2 * static_cast<int64_t>(targetHeight)));
            const unsigned char *src = pixels.data() + sy * static_cast<size_t>(width);
            unsigned char *dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(targetWidth);
            for (int x = 0; x < targetWidth; ++x) {
                dst[x] = src[columns[static_cast<size_t>(x)]];
            }
        }
        pixels.swap(out);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// JPEG data is copied as it is only where it shows what decoding would show:
// grey or RGB samples (device or ICC) under the default Decode. Separation,
// Indexed, CMYK or an inverting Decode change the colours poppler computes
// from the samples, so those images are decoded.
bool jpegCopyShowsImage(Stream *str, GfxImageColorMap *colorMap, int inlineImg)
{
    if (inlineImg || str->getKind() != strDCT || !str->getNextStream()) {
        return false;
    }
    GfxColorSpace *space = colorMap->getColorSpace();
    int comps = colorMap->getNumPixelComps();
    if (!space) {
        return false;
    }
    GfxColorSpaceMode mode = space->getMode();
    bool plainSpace = (mode == csDeviceGray && comps == 1) || (mode == csDeviceRGB && comps == 3) || (mode == csICCBased && (comps == 1 || comps == 3));
    if (!plainSpace) {
        return false;
    }
    for (int i = 0; i < comps; ++i) {
        if (colorMap->getDecodeLow(i) != 0.0 || colorMap->getDecodeHigh(i) != 1.0) {
            return false;
        }
    }
    return true;
}

enum class JPEGCopy { Copied, NotJPEG, Failed };

// Copies the data that feeds the DCT filter (the encoded JPEG) to `path`.
JPEGCopy copyJPEGData(Stream *str, WzString *path)
{
    Stream *encoded = str->getNextStream();
    encoded->reset();
    unsigned char buffer[65536];
    int n = encoded->doGetChars(2, buffer);
    if (n < 2 || buffer[0] != 0xFF || buffer[1] != 0xD8) {
        encoded->close();
        return JPEGCopy::NotJPEG;
    }
    FILE *file = std::fopen(path->UTF8String(), "wb");
    if (!file) {
        agg_count_file_write_failure();
        encoded->close();
        return JPEGCopy::Failed;
    }
    bool written = std::fwrite(buffer, 1, 2, file) == 2;
    while (written && (n = encoded->doGetChars(static_cast<int>(sizeof buffer), buffer)) > 0) {
        written = std::fwrite(buffer, 1, static_cast<size_t>(n), file) == static_cast<size_t>(n);
    }
    encoded->close();
    written = std::fclose(file) == 0 && written;
    if (!written) {
        agg_count_file_write_failure();
        std::remove(path->UTF8String());
        return JPEGCopy::Failed;
    }
    return JPEGCopy::Copied;
}

// A stencil mask decoded and brought to the target size, as a grey PNG.
WzString *exportStencil(Stream *str, int width, int height, int invert, int targetWidth, int targetHeight, const char *key, WzString *folder, XPDFImagePixelStore *store)
{
    std::vector<unsigned char> pixels;
    if (!str || !decodeStencil(str, width, height, invert ? 1 : 0, pixels) || !resampleGray(pixels, width, height, targetWidth, targetHeight)) {
        return nullptr;
    }
    return writePNG(newFilePath(folder, key, "Mask", "Mask4", "PNG"), pixels, targetWidth, targetHeight, PixelLayout::Gray, store);
}

// A stencil mask as what it paints: the painting samples in `rgb`, opaque,
// the others transparent in the same colour (not black, which a word
// processor scaling the picture mixes into its edges), as a 1-bit PNG.
// A store keeps the mask and the colour, a bit a pixel.
WzString *exportStencilInColour(Stream *str, int width, int height, int invert, const unsigned char rgb[3], const char *key, WzString *folder, XPDFImagePixelStore *store)
{
    try {
        auto stencil = std::make_shared<XPDFImagePixelStore::Picture>();
        if (!str || !decodeStencilBits(str, width, height, invert ? 1 : 0, stencil->samples)) {
            return nullptr;
        }
        stencil->width = width;
        stencil->height = height;
        stencil->layout = PixelLayout::Stencil;
        std::copy(rgb, rgb + 3, stencil->colour);
        return keepOrWrite(newFilePath(folder, key, "Mask", "Stencil", "PNG"), std::move(stencil), store);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Four-byte pixels of an image with its alpha to come.
struct MaskedPixels {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
};

// The image under a mask as four-byte pixels. Where its JPEG data would be
// copied, the data is copied and read back as the copy would be read (the
// copy is not kept); other images are decoded through the colour map, the
// pixels their PNG file would hold.
bool maskedImagePixels(Stream *str, int width, int height, GfxImageColorMap *colorMap, const char *key, WzString *folder, MaskedPixels &out)
{
    if (!jpegCopyShowsImage(str, colorMap, 0)) {
        out.width = width;
        out.height = height;
        return decodeThroughColorMap(str, width, height, colorMap, 4, out.rgba);
    }
    WzString *copy = ExportPDFStreamToImage_Source(str, width, height, colorMap, nullptr, 0, key, folder);
    if (!fileExists(copy)) {
        return false;
    }
    agg::rendering_buffer loaded;
    const bool read = agg_load_image_rgba32(copy->UTF8String(), &loaded, 0) == 1;
    std::remove(copy->UTF8String());
    if (!read) {
        return false;
    }
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(loaded.buf(), &std::free);
    try {
        out.width = static_cast<int>(loaded.width());
        out.height = static_cast<int>(loaded.height());
        out.rgba.assign(loaded.buf(), loaded.buf() + static_cast<size_t>(loaded.width()) * loaded.height() * 4);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// The image with a grey mask of the image's size as alpha (the mask's
// luminance, as a grey mask file would give it), written once as an RGBA
// PNG. The image and the mask are not written on their own: each was a
// file written and then decoded again, only to make this one.
WzString *writeMasked(MaskedPixels &image, const std::vector<unsigned char> &mask, int maskWidth, int maskHeight, const char *key, WzString *folder, XPDFImagePixelStore *store)
{
    agg_apply_gray_mask_rgba32(image.rgba.data(), static_cast<size_t>(image.width), static_cast<size_t>(image.height), mask.data(), static_cast<size_t>(maskWidth),
                               static_cast<size_t>(maskHeight));
    return writePNG(newFilePath(folder, key, "Masked", "Masked", "PNG"), image.rgba, image.width, image.height, PixelLayout::RGBA, store);
}

// An entry under its full name, else under the abbreviation inline images use.
Object lookupEither(Dict *dict, const char *name, const char *abbreviation)
{
    Object value = dict->lookup(name);
    if (value.isNull() && abbreviation) {
        value = dict->lookup(abbreviation);
    }
    return value;
}

bool positiveInt(const Object &value, int *out)
{
    if (!value.isInt() || value.getInt() <= 0) {
        return false;
    }
    *out = value.getInt();
    return true;
}

// Width and Height (W, H) of an image dictionary, both positive integers.
bool readSize(Dict *dict, int *width, int *height)
{
    return dict && positiveInt(lookupEither(dict, "Width", "W"), width) && positiveInt(lookupEither(dict, "Height", "H"), height);
}

// Decode arrays whose first value is 1 swap what a mask sample means.
// Absent counts as the default [0 1]; another type is refused.
bool readMaskDecode(Dict *dict, bool *inverted)
{
    Object decode = lookupEither(dict, "Decode", "D");
    if (decode.isNull()) {
        *inverted = false;
        return true;
    }
    if (!decode.isArray()) {
        return false;
    }
    Object first = decode.arrayGetLength() > 0 ? decode.arrayGet(0) : Object(objNull);
    *inverted = first.isNum() && first.getNum() == 1.0;
    return true;
}

// poppler wants a state to parse colour spaces against; the page's own is
// not needed for the spaces an image dictionary may name.
class ParseState {
public:
    ParseState() : box_(0, 0, 1, 1), state_(72.0, 72.0, &box_, 0, false) { }
    GfxState *get() { return &state_; }

private:
    PDFRectangle box_;
    GfxState state_;
};

GfxColorSpace *parseColorSpace(Object &space)
{
    ParseState state;
    return GfxColorSpace::parse(nullptr, &space, nullptr, state.get());
}

std::unique_ptr<GfxImageColorMap> makeColorMap(int bits, Object &decode, GfxColorSpace *space)
{
    if (!space) {
        return nullptr;
    }
    // The map owns the colour space from here on.
    auto map = std::make_unique<GfxImageColorMap>(bits, &decode, space);
    if (!map->isOk()) {
        return nullptr;
    }
    return map;
}

} // namespace

std::string ImageKitFileKey(const char *key)
{
    return fileKey(key, "");
}

WzString *ImageKitNewFilePath(WzString *folder, const char *key, const char *fallback, const char *kind, const char *ext)
{
    return newFilePath(folder, key, fallback ? fallback : "", kind ? kind : "", ext ? ext : "PNG");
}

WzString *ExportPDFStreamToImage_Source(Stream *str, int width, int height, GfxImageColorMap *colorMap, int * /*maskColors*/, int inlineImg, const char *key, WzString *folder,
                                        XPDFImagePixelStore *store)
{
    if (!str || !colorMap || !folder || !sizeAllowed(width, height)) {
        return nullptr;
    }
    if (jpegCopyShowsImage(str, colorMap, inlineImg)) {
        WzString *path = newFilePath(folder, key, "Image", "", "JPEG");
        if (!path) {
            return nullptr;
        }
        switch (copyJPEGData(str, path)) {
        case JPEGCopy::Copied:
            return path;
        case JPEGCopy::Failed:
            return nullptr;
        case JPEGCopy::NotJPEG:
            break; // decoded below, as poppler makes of it
        }
    }
    std::vector<unsigned char> pixels;
    if (!decodeThroughColorMap(str, width, height, colorMap, 3, pixels)) {
        return nullptr;
    }
    const PixelLayout layout = reduceToGrey(pixels) ? PixelLayout::Gray : PixelLayout::RGB;
    return writePNG(newFilePath(folder, key, "Image", "", "PNG"), pixels, width, height, layout, store);
}

WzString *ExportPDFStreamToImage_Mask(Stream *str, int width, int height, int /*bits*/, int invert, int /*inlineImg*/, const char *key, WzString *folder, XPDFImagePixelStore *store)
{
    return exportStencil(str, width, height, invert, width, height, key, folder, store);
}

WzString *ExportPDFStreamToImage_AfterMasked(Stream *str, int width, int height, GfxImageColorMap *colorMap, Stream *maskStr, int maskWidth, int maskHeight, int /*maskBits*/, int maskInvert, const char *key, WzString *folder,
                                             XPDFImagePixelStore *store)
{
    if (!str || !colorMap || !folder || !sizeAllowed(width, height)) {
        return nullptr;
    }
    MaskedPixels image;
    if (!maskedImagePixels(str, width, height, colorMap, key, folder, image)) {
        return nullptr;
    }
    std::vector<unsigned char> mask;
    if (!maskStr || !decodeStencil(maskStr, maskWidth, maskHeight, maskInvert ? 1 : 0, mask) || !resampleGray(mask, maskWidth, maskHeight, width, height)) {
        return nullptr;
    }
    return writeMasked(image, mask, width, height, key, folder, store);
}

WzString *ExportPDFStreamToImage_AfterMaskedSoft(Stream *str, int width, int height, GfxImageColorMap *colorMap, Stream *smaskStr, int smaskWidth, int smaskHeight, GfxImageColorMap *smaskColorMap, const char *key,
                                                 WzString *folder, XPDFImagePixelStore *store)
{
    if (!str || !colorMap || !folder || !sizeAllowed(width, height) || !smaskStr || !smaskColorMap) {
        return nullptr;
    }
    MaskedPixels image;
    if (!maskedImagePixels(str, width, height, colorMap, key, folder, image)) {
        return nullptr;
    }
    std::vector<unsigned char> alpha;
    if (!decodeThroughColorMap(smaskStr, smaskWidth, smaskHeight, smaskColorMap, 1, alpha) || !resampleGray(alpha, smaskWidth, smaskHeight, width, height)) {
        return nullptr;
    }
    return writeMasked(image, alpha, width, height, key, folder, store);
}

bool IsStencilMaskImage(Stream *str)
{
    Dict *dict = str ? str->getDict() : nullptr;
    if (!dict) {
        return false;
    }
    Object flag = lookupEither(dict, "ImageMask", "IM");
    return flag.isBool() && flag.getBool();
}

WzString *ExportPDFStreamToImageXObject(Stream *str, int inlineImg, const char *key, WzString *folder, const unsigned char *stencilRGB, XPDFImagePixelStore *store)
{
    if (!str || !folder) {
        return nullptr;
    }
    Dict *dict = str->getDict();
    if (!dict) {
        return nullptr;
    }

    int streamBits = 0;
    StreamColorSpaceMode streamMode = streamCSNone;
    str->getImageParams(&streamBits, &streamMode);

    int width = 0;
    int height = 0;
    if (!readSize(dict, &width, &height)) {
        return nullptr;
    }

    bool imageMask = false;
    Object maskFlag = lookupEither(dict, "ImageMask", "IM");
    if (maskFlag.isBool()) {
        imageMask = maskFlag.getBool();
    } else if (!maskFlag.isNull()) {
        return nullptr;
    }

    int bits = streamBits;
    if (bits == 0) {
        Object bitsEntry = lookupEither(dict, "BitsPerComponent", "BPC");
        if (bitsEntry.isInt()) {
            bits = bitsEntry.getInt();
        } else if (imageMask) {
            bits = 1;
        } else {
            return nullptr;
        }
    }

    if (imageMask) {
        bool inverted = false;
        if (bits != 1 || !readMaskDecode(dict, &inverted)) {
            return nullptr;
        }
        if (stencilRGB) {
            return exportStencilInColour(str, width, height, inverted ? 0 : 1, stencilRGB, key, folder, store);
        }
        // Drawn on its own, a stencil mask shows its painting samples black
        // on white, whether Decode is absent, [0 1] or [1 0].
        return ExportPDFStreamToImage_Mask(str, width, height, bits, inverted ? 0 : 1, inlineImg, key, folder, store);
    }

    GfxColorSpace *space = nullptr;
    Object spaceEntry = lookupEither(dict, "ColorSpace", "CS");
    if (!spaceEntry.isNull()) {
        space = parseColorSpace(spaceEntry);
    } else {
        const char *deviceName = streamMode == streamCSDeviceGray  ? "DeviceGray"
                                 : streamMode == streamCSDeviceRGB  ? "DeviceRGB"
                                 : streamMode == streamCSDeviceCMYK ? "DeviceCMYK"
                                                                    : nullptr;
        if (!deviceName) {
            return nullptr;
        }
        Object device(objName, deviceName);
        space = parseColorSpace(device);
    }
    Object decode = lookupEither(dict, "Decode", "D");
    std::unique_ptr<GfxImageColorMap> colorMap = makeColorMap(bits, decode, space);
    if (!colorMap) {
        return nullptr;
    }

    Object maskEntry = dict->lookup("Mask");
    Object smaskEntry = dict->lookup("SMask");
    if (smaskEntry.isStream()) {
        if (inlineImg) {
            return nullptr;
        }
        Stream *smaskStr = smaskEntry.getStream();
        Dict *smaskDict = smaskStr->getDict();
        int smaskWidth = 0;
        int smaskHeight = 0;
        if (!readSize(smaskDict, &smaskWidth, &smaskHeight)) {
            return nullptr;
        }
        Object smaskBits = lookupEither(smaskDict, "BitsPerComponent", "BPC");
        Object smaskSpaceEntry = lookupEither(smaskDict, "ColorSpace", "CS");
        if (!smaskBits.isInt() || smaskSpaceEntry.isNull()) {
            return nullptr;
        }
        GfxColorSpace *smaskSpace = parseColorSpace(smaskSpaceEntry);
        if (smaskSpace && smaskSpace->getMode() != csDeviceGray) {
            delete smaskSpace;
            return nullptr;
        }
        Object smaskDecode = lookupEither(smaskDict, "Decode", "D");
        std::unique_ptr<GfxImageColorMap> smaskMap = makeColorMap(smaskBits.getInt(), smaskDecode, smaskSpace);
        if (!smaskMap) {
            return nullptr;
        }
        return ExportPDFStreamToImage_AfterMaskedSoft(str, width, height, colorMap.get(), smaskStr, smaskWidth, smaskHeight, smaskMap.get(), key, folder, store);
    }
    if (maskEntry.isStream()) {
        if (inlineImg) {
            return nullptr;
        }
        Stream *maskStr = maskEntry.getStream();
        Dict *maskDict = maskStr->getDict();
        int maskWidth = 0;
        int maskHeight = 0;
        if (!readSize(maskDict, &maskWidth, &maskHeight)) {
            return nullptr;
        }
        Object maskIsMask = lookupEither(maskDict, "ImageMask", "IM");
        bool inverted = false;
        if (!maskIsMask.isBool() || !maskIsMask.getBool() || !readMaskDecode(maskDict, &inverted)) {
            return nullptr;
        }
        // As alpha, the samples that paint are opaque.
        return ExportPDFStreamToImage_AfterMasked(str, width, height, colorMap.get(), maskStr, maskWidth, maskHeight, 0, inverted ? 1 : 0, key, folder, store);
    }
    // A colour-key Mask array, or no mask: the image as it is.
    return ExportPDFStreamToImage_Source(str, width, height, colorMap.get(), nullptr, inlineImg, key, folder, store);
}
