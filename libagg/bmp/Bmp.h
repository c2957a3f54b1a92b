#ifndef WZ_BMP_BMP_H
#define WZ_BMP_BMP_H

#include <cstddef>
#include <cstdint>
#include <string>

// Pixel layout of a raw buffer handed to the bitmap class and to the PNG and
// JPEG save utilities.  Code 4 is not a layout.
enum BMPColorSpace {
    BMPColorSpaceGray = 0,  // 1 byte per pixel
    BMPColorSpaceBGR = 1,   // B, G, R
    BMPColorSpaceRGB = 2,   // R, G, B
    BMPColorSpaceRGBA = 3,  // R, G, B, A
    BMPColorSpaceCMYK = 5,  // C, M, Y, K
};

// Bytes per pixel of a layout code, 0 for an unknown code.
unsigned BMPColorSpaceBytesPerPixel(int code);

// Byte count of a packed buffer of the given size, or 0 when the size is
// empty or the buffer would reach 2^31 bytes, the limit of every pixel buffer
// of the imaging library (its strides and sizes are 32-bit).
size_t BMPBufferBytes(size_t width, size_t height, size_t bytesPerPixel);

// A CMYK to RGB formula: c, m, y, k in, r, g, b out.
typedef void (*BMPCMYKConverter)(unsigned char c, unsigned char m, unsigned char y,
                                 unsigned char k, unsigned char* r, unsigned char* g,
                                 unsigned char* b);

// Converts packed rows of layout 1 (B, G, R), 2 (R, G, B), 3 (R, G, B, A) or
// 5 (C, M, Y, K, through `cmyk`) into packed R, G, B rows; false for any
// other code.
bool BMPConvertToRGB(const unsigned char* source, size_t width, size_t height, int code,
                     BMPCMYKConverter cmyk, unsigned char* target);

#pragma pack(push, 1)
// Bytes 0 to 13 of a BMP file.
struct BmpFileHeader {
    uint16_t bfType = 0;
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;
};

// Bytes 14 to 53 of a BMP file.
struct BmpInfoHeader {
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
#pragma pack(pop)

static_assert(sizeof(BmpFileHeader) == 14, "BMP file header is 14 bytes");
static_assert(sizeof(BmpInfoHeader) == 40, "BMP info header is 40 bytes");

// One uncompressed 24-bit bitmap held in the file's own layout: both headers,
// then bottom-up B, G, R rows padded to a multiple of 4 bytes.
class CBmp {
public:
    // Size of both headers; the pixel rows follow them directly.
    static const size_t kHeaderBytes = 54;
    // Largest pixel block a bitmap holds (below 2^31 bytes).
    static const size_t kMaxPixelBytes = 0x7FFFFFFF;

    CBmp() = default;
    CBmp(const CBmp& other);
    CBmp& operator=(const CBmp& other);
    ~CBmp();

    // Reads a 24-bit uncompressed bottom-up BMP file.  False, with the bitmap
    // unchanged, for anything else or for a file shorter than its rows.
    bool Load(const std::string& path);
    // The same from memory.
    bool LoadFileData(const unsigned char* data, unsigned long length);
    // Builds the bitmap from a packed raw buffer of the given layout; with
    // flip set the buffer's first row becomes the top of the picture.  False
    // when the size is empty or too large for a bitmap.
    bool LoadBuffer(const unsigned char* data, unsigned width, unsigned height,
                    unsigned stride, BMPColorSpace code, bool flip);
    // Writes the bitmap; false when it has no pixels or the file cannot be
    // created, written or closed.
    bool Save(const std::string& path) const;
    // A black bitmap of the given size.  A size that is empty or too large
    // leaves a bitmap of 0 x 0 without pixels.
    void Init(unsigned width, unsigned height);

    // Converts packed source rows of the given layout into padded B, G, R
    // rows of a bitmap of that width; an unknown code converts nothing.
    static void ConvertToBGR(const unsigned char* source, unsigned long width,
                             unsigned long height, BMPColorSpace code, bool flip,
                             unsigned char* target);

    static void bmp_reverse_memcpy(void* target, const void* source, unsigned long count);
    static void RGBToBGR(const unsigned char* source, unsigned char* target);
    static void RGBAToBGR(const unsigned char* source, unsigned char* target);
    static void RGBAToBGRA(const unsigned char* source, unsigned char* target);
    // target = 255 - c * (255 - k) / 255 per channel, in single precision.
    static void CMYKToRGBApprox(unsigned char c, unsigned char m, unsigned char y,
                                unsigned char k, unsigned char* target);

    // Bytes of a stored row for a width: 3 x width rounded up to 4.
    static size_t RowBytesForWidth(size_t width);

    unsigned Width() const { return static_cast<uint32_t>(m_infoHeader.biWidth); }
    unsigned Height() const { return static_cast<uint32_t>(m_infoHeader.biHeight); }
    int RowBytes() const { return m_rowBytes; }
    unsigned char* Pixels() { return m_pixels; }
    const unsigned char* Pixels() const { return m_pixels; }
    const BmpFileHeader& FileHeader() const { return m_fileHeader; }
    const BmpInfoHeader& InfoHeader() const { return m_infoHeader; }

private:
    void Adopt(const BmpFileHeader& fileHeader, const BmpInfoHeader& infoHeader,
               int rowBytes, unsigned char* pixels);

    BmpFileHeader m_fileHeader;
    BmpInfoHeader m_infoHeader;
    int m_rowBytes = 0;
    unsigned char* m_pixels = nullptr;
};

#endif
