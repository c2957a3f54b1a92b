/*
 * Reads, builds and writes 24-bit uncompressed bitmap files. CBmp owns one heap block of bottom-up
 * pixel rows, each padded to four bytes, together with the two headers that describe it. Headers
 * are decoded and encoded byte by byte in little-endian order at fixed offsets. Both loaders check
 * the headers through AcceptHeaders and then hand over a fresh block through Adopt, while Init
 * builds an empty zeroed image. Free functions map colour-space codes to pixel sizes, bound buffer
 * sizes and convert packed buffers to RGB, and ConvertToBGR fills a CBmp's padded rows.
 */
#include "bmp/Bmp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint16_t ReadLE16(const unsigned char* p)
{
    // The first byte is the low one, so bytes 42 4D read as 0x4D42.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void WriteLE16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void WriteLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        // The lowest byte is written first, so the result does not depend on the host's byte
        // order.
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

void DecodeHeaders(const unsigned char* b, BmpFileHeader& fh, BmpInfoHeader& ih)
{
    // The file header takes bytes 0–13 and the info header bytes 14–53, so `b` must hold all 54
    // bytes. Width and height are read as signed, so a top-down file's negative height comes out
    // negative.
    fh.bfType = ReadLE16(b);
    fh.bfSize = ReadLE32(b + 2);
    fh.bfReserved1 = ReadLE16(b + 6);
    fh.bfReserved2 = ReadLE16(b + 8);
    fh.bfOffBits = ReadLE32(b + 10);
    ih.biSize = ReadLE32(b + 14);
    ih.biWidth = static_cast<int32_t>(ReadLE32(b + 18));
    ih.biHeight = static_cast<int32_t>(ReadLE32(b + 22));
    ih.biPlanes = ReadLE16(b + 26);
    ih.biBitCount = ReadLE16(b + 28);
    ih.biCompression = ReadLE32(b + 30);
    ih.biSizeImage = ReadLE32(b + 34);
    ih.biXPelsPerMeter = static_cast<int32_t>(ReadLE32(b + 38));
    ih.biYPelsPerMeter = static_cast<int32_t>(ReadLE32(b + 42));
    ih.biClrUsed = ReadLE32(b + 46);
    ih.biClrImportant = ReadLE32(b + 50);
}

void EncodeHeaders(const BmpFileHeader& fh, const BmpInfoHeader& ih, unsigned char* b)
{
    // Uses the same offsets as DecodeHeaders, so decoding encoded headers gives back the same
    // fields.
    WriteLE16(b, fh.bfType);
    WriteLE32(b + 2, fh.bfSize);
    WriteLE16(b + 6, fh.bfReserved1);
    WriteLE16(b + 8, fh.bfReserved2);
    WriteLE32(b + 10, fh.bfOffBits);
    WriteLE32(b + 14, ih.biSize);
    WriteLE32(b + 18, static_cast<uint32_t>(ih.biWidth));
    WriteLE32(b + 22, static_cast<uint32_t>(ih.biHeight));
    WriteLE16(b + 26, ih.biPlanes);
    WriteLE16(b + 28, ih.biBitCount);
    WriteLE32(b + 30, ih.biCompression);
    WriteLE32(b + 34, ih.biSizeImage);
    WriteLE32(b + 38, static_cast<uint32_t>(ih.biXPelsPerMeter));
    WriteLE32(b + 42, static_cast<uint32_t>(ih.biYPelsPerMeter));
    WriteLE32(b + 46, ih.biClrUsed);
    WriteLE32(b + 50, ih.biClrImportant);
}

const uint16_t kSignatureBM = 0x4D42;  // "BM" read little-endian

// Decodes and checks the 54 header bytes of a file of `available` bytes.
// Accepted: "BM", 24 bits, uncompressed, positive width and height (bottom-up
// rows), a pixel block below the size limit that the file holds in full.
bool AcceptHeaders(const unsigned char* bytes, unsigned long long available,
                   BmpFileHeader& fh, BmpInfoHeader& ih, size_t& rowBytes,
                   size_t& pixelBytes)
{
    // Checking this first also keeps the subtraction in the final size test from wrapping.
    if (available < CBmp::kHeaderBytes) {
        return false;
    }
    DecodeHeaders(bytes, fh, ih);
    if (fh.bfType != kSignatureBM || ih.biBitCount != 24 || ih.biCompression != 0 ||
        ih.biWidth <= 0 || ih.biHeight <= 0) {
        return false;
    }
    const size_t width = static_cast<size_t>(ih.biWidth);
    const size_t height = static_cast<size_t>(ih.biHeight);
    // The pixel block size is passed as rowBytes rows of one byte each, so it falls under
    // BMPBufferBytes's size limit. A result of 0 means over the limit.
    rowBytes = CBmp::RowBytesForWidth(width);
    pixelBytes = BMPBufferBytes(rowBytes, height, 1);
    return pixelBytes != 0 && pixelBytes <= available - CBmp::kHeaderBytes;
}

}  // namespace

unsigned BMPColorSpaceBytesPerPixel(int code)
{
    switch (code) {
    case BMPColorSpaceGray:
        return 1;
    case BMPColorSpaceBGR:
    case BMPColorSpaceRGB:
        return 3;
    case BMPColorSpaceRGBA:
    case BMPColorSpaceCMYK:
        return 4;
    // Unknown codes give 0 bytes per pixel, which every caller here treats as a refusal.
    default:
        return 0;
    }
}

size_t BMPBufferBytes(size_t width, size_t height, size_t bytesPerPixel)
{
    // A zero dimension gives 0, the same value as a buffer over the limit.
    if (width == 0 || height == 0 || bytesPerPixel == 0) {
        return 0;
    }
    const size_t limit = CBmp::kMaxPixelBytes;
    // The checks are written as divisions so they test the product without overflowing. Passing
    // both means width × height × bytesPerPixel fits within the limit.
    if (width > limit / height || width * height > limit / bytesPerPixel) {
        return 0;
    }
    return width * height * bytesPerPixel;
}

bool BMPConvertToRGB(const unsigned char* source, size_t width, size_t height, int code,
                     BMPCMYKConverter cmyk, unsigned char* target)
{
    const size_t bpp = BMPColorSpaceBytesPerPixel(code);
    // Grey input is refused here, and CMYK input is refused unless a converter is supplied.
    if (code == BMPColorSpaceGray || bpp == 0 || (code == BMPColorSpaceCMYK && cmyk == nullptr)) {
        return false;
    }
    // `target` must hold width × height × 3 bytes. RGBA input keeps its first three bytes and
    // drops alpha.
    const size_t count = width * height;
    for (size_t i = 0; i < count; ++i, source += bpp, target += 3) {
        if (code == BMPColorSpaceBGR) {
            CBmp::RGBToBGR(source, target);
        } else if (code == BMPColorSpaceCMYK) {
            cmyk(source[0], source[1], source[2], source[3], target, target + 1, target + 2);
        } else {
            memcpy(target, source, 3);
        }
    }
    return true;
}

size_t CBmp::RowBytesForWidth(size_t width)
{
    // Pixel bits are rounded up to a multiple of 32. For example, width 5 gives 120 bits, rounded
    // to 128, which is 16 bytes (15 pixel bytes plus 1 byte of padding).
    return ((width * 24 + 31) / 32) * 4;
}

CBmp::CBmp(const CBmp& other)
{
    *this = other;
}

CBmp& CBmp::operator=(const CBmp& other)
{
    if (this == &other) {
        return *this;
    }
    // Init allocates a zeroed block the size of the other image. When that allocation fails, no
    // bytes are copied and this image is left empty.
    Init(other.Width(), other.Height());
    if (m_pixels != nullptr && other.m_pixels != nullptr) {
        memcpy(m_pixels, other.m_pixels, static_cast<size_t>(m_rowBytes) * Height());
    }
    return *this;
}

CBmp::~CBmp()
{
    free(m_pixels);
}

// Takes ownership of `pixels`, which must come from malloc or calloc because the destructor frees
// it. The old block is freed first, so passing the block already held would free it.
void CBmp::Adopt(const BmpFileHeader& fileHeader, const BmpInfoHeader& infoHeader,
                 int rowBytes, unsigned char* pixels)
{
    free(m_pixels);
    m_fileHeader = fileHeader;
    m_infoHeader = infoHeader;
    m_rowBytes = rowBytes;
    m_pixels = pixels;
}

// An image of zero size or one over the limit, or a failed allocation, becomes a 0×0 image with no
// pixels.
void CBmp::Init(unsigned width, unsigned height)
{
    size_t rowBytes = RowBytesForWidth(width);
    bool fits = BMPBufferBytes(rowBytes, height, 1) != 0;
    unsigned char* pixels = nullptr;
    if (fits) {
        pixels = static_cast<unsigned char*>(calloc(rowBytes * height, 1));
        fits = pixels != nullptr;
    }
    if (!fits) {
        width = 0;
        height = 0;
        rowBytes = 0;
    }
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * height);

    BmpFileHeader fh;
    fh.bfType = kSignatureBM;
    fh.bfSize = imageBytes + static_cast<uint32_t>(kHeaderBytes);
    fh.bfOffBits = static_cast<uint32_t>(kHeaderBytes);
    BmpInfoHeader ih;
    ih.biSize = 40;
    ih.biWidth = static_cast<int32_t>(width);
    ih.biHeight = static_cast<int32_t>(height);
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = imageBytes;
    Adopt(fh, ih, static_cast<int>(rowBytes), pixels);
}

bool CBmp::Load(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char header[kHeaderBytes];
    bool ok = fread(header, 1, kHeaderBytes, file) == kHeaderBytes;
    long fileSize = -1;
    // The file size comes from seeking to the end after the header read, and AcceptHeaders needs
    // it to check that the pixel block is present.
    if (ok && fseek(file, 0, SEEK_END) == 0) {
        fileSize = ftell(file);
    }
    BmpFileHeader fh;
    BmpInfoHeader ih;
    size_t rowBytes = 0;
    size_t pixelBytes = 0;
    ok = ok && fileSize >= 0 &&
         AcceptHeaders(header, static_cast<unsigned long long>(fileSize), fh, ih, rowBytes,
                       pixelBytes) &&
         fseek(file, static_cast<long>(kHeaderBytes), SEEK_SET) == 0;
    unsigned char* pixels = nullptr;
    if (ok) {
        pixels = static_cast<unsigned char*>(malloc(pixelBytes));
        ok = pixels != nullptr && fread(pixels, 1, pixelBytes, file) == pixelBytes;
    }
    fclose(file);
    // On any failure the image keeps its previous headers and pixels.
    if (!ok) {
        free(pixels);
        return false;
    }
    Adopt(fh, ih, static_cast<int>(rowBytes), pixels);
    return true;
}

bool CBmp::LoadFileData(const unsigned char* data, unsigned long length)
{
    if (data == nullptr) {
        return false;
    }
    BmpFileHeader fh;
    BmpInfoHeader ih;
    size_t rowBytes = 0;
    size_t pixelBytes = 0;
    // `data` must hold `length` bytes, and the pixel block is copied from just after the headers.
    if (!AcceptHeaders(data, length, fh, ih, rowBytes, pixelBytes)) {
        return false;
    }
    unsigned char* pixels = static_cast<unsigned char*>(malloc(pixelBytes));
    if (pixels == nullptr) {
        return false;
    }
    memcpy(pixels, data + kHeaderBytes, pixelBytes);
    Adopt(fh, ih, static_cast<int>(rowBytes), pixels);
    return true;
}

bool CBmp::LoadBuffer(const unsigned char* data, unsigned width, unsigned height,
                      unsigned stride, BMPColorSpace code, bool flip)
{
    // Rows are read packed (bytes per pixel x width), the layout of every
    // buffer this library makes; the stride is not consulted.
    (void)stride;
    // Init replaces the current image first, so a failure here leaves the image empty rather than
    // unchanged.
    Init(width, height);
    if (m_pixels == nullptr) {
        return false;
    }
    ConvertToBGR(data, width, height, code, flip, m_pixels);
    return true;
}

void CBmp::ConvertToBGR(const unsigned char* source, unsigned long width,
                        unsigned long height, BMPColorSpace code, bool flip,
                        unsigned char* target)
{
    const size_t bpp = BMPColorSpaceBytesPerPixel(code);
    if (source == nullptr || target == nullptr || bpp == 0) {
        return;
    }
    // Source rows are packed at width × bpp bytes, while target rows use the padded bitmap row
    // size.
    const size_t targetRowBytes = RowBytesForWidth(width);
    for (size_t i = 0; i < height; ++i) {
        const unsigned char* src = source + i * width * bpp;
        // With flip set, source row i goes to target row height−1−i. For example, with three rows,
        // row 0 is written as row 2.
        unsigned char* dst = target + (flip ? height - 1 - i : i) * targetRowBytes;
        for (size_t j = 0; j < width; ++j, src += bpp, dst += 3) {
            // Unknown codes never reach this switch, because a bpp of 0 returned above.
            switch (code) {
            case BMPColorSpaceGray:
                dst[0] = dst[1] = dst[2] = src[0];
                break;
            case BMPColorSpaceBGR:
                memcpy(dst, src, 3);
                break;
            case BMPColorSpaceRGB:
            case BMPColorSpaceRGBA:
                RGBToBGR(src, dst);
                break;
            case BMPColorSpaceCMYK: {
                unsigned char rgb[3];
                CMYKToRGBApprox(src[0], src[1], src[2], src[3], rgb);
                RGBToBGR(rgb, dst);
                break;
            }
            }
        }
    }
}

bool CBmp::Save(const std::string& path) const
{
    if (m_pixels == nullptr) {
        return false;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    unsigned char header[kHeaderBytes];
    EncodeHeaders(m_fileHeader, m_infoHeader, header);
    // The headers are written exactly as stored, followed by the whole padded block.
    const size_t pixelBytes = static_cast<size_t>(m_rowBytes) * Height();
    bool ok = fwrite(header, 1, kHeaderBytes, file) == kHeaderBytes &&
              fwrite(m_pixels, 1, pixelBytes, file) == pixelBytes;
    // fclose is evaluated first, so the file is closed even when a write failed, and a failed
    // close also fails the save.
    ok = (fclose(file) == 0) && ok;
    return ok;
}

void CBmp::bmp_reverse_memcpy(void* target, const void* source, unsigned long count)
{
    unsigned char* t = static_cast<unsigned char*>(target);
    const unsigned char* s = static_cast<const unsigned char*>(source);
    // Byte order is reversed, so "abc" becomes "cba". Source and target must not overlap, or later
    // reads would see bytes already written.
    for (unsigned long i = 0; i < count; ++i) {
        t[count - 1 - i] = s[i];
    }
}

void CBmp::RGBToBGR(const unsigned char* source, unsigned char* target)
{
    // Red is saved before any write, so source and target may be the same pixel.
    const unsigned char r = source[0];
    target[1] = source[1];
    target[0] = source[2];
    target[2] = r;
}

void CBmp::RGBAToBGR(const unsigned char* source, unsigned char* target)
{
    RGBToBGR(source, target);
}

void CBmp::RGBAToBGRA(const unsigned char* source, unsigned char* target)
{
    // The fourth byte keeps the alpha value.
    const unsigned char a = source[3];
    RGBToBGR(source, target);
    target[3] = a;
}

void CBmp::CMYKToRGBApprox(unsigned char c, unsigned char m, unsigned char y, unsigned char k,
                           unsigned char* target)
{
    // Each channel is 255 − ink × (255 − k) / 255, truncated. For example, c = 128 and k = 0 give
    // 127 for red.
    const unsigned char ink[3] = {c, m, y};
    for (int i = 0; i < 3; ++i) {
        const float product = static_cast<float>(ink[i] * (255 - k));
        target[i] = static_cast<unsigned char>(255.0f - product / 255.0f);
    }
}
