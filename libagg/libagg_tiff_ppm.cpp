// TIFF and PPM file helpers.

#include <cstdlib>

#include <tiffio.h>

#include "bmp/Bmp.h"
#include "libagg.h"

// On success, returns a malloc'd buffer of packed RGB rows, which the caller releases with free,
// and sets *width and *height. On failure, returns null and leaves them untouched.
unsigned char* read_tiff(const char* path, unsigned* width, unsigned* height)
{
    if (path == nullptr || width == nullptr || height == nullptr) {
        return nullptr;
    }
    TIFF* tif = TIFFOpen(path, "r");
    if (tif == nullptr) {
        return nullptr;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t planar = 0;
    // Only 8-bit RGB with contiguous samples fits rows of 3 x width bytes;
    // the scan-line size confirms it whatever the compression.
    bool ok = TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) == 1 &&
              TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) == 1 &&
              TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) == 1 && bits == 8 &&
              TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) == 1 &&
              samples == 3 &&
              TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar) == 1 &&
              planar == PLANARCONFIG_CONTIG && BMPBufferBytes(w, h, 4) != 0 &&
              TIFFScanlineSize64(tif) == static_cast<tmsize_t>(w) * 3;
    unsigned char* rgb = nullptr;
    if (ok) {
        // The earlier check that a 4-byte-per-pixel size is nonzero means this 3-byte size is
        // nonzero too.
        rgb = static_cast<unsigned char*>(malloc(BMPBufferBytes(w, h, 3)));
        ok = rgb != nullptr;
    }
    for (uint32_t row = 0; ok && row < h; ++row) {
        // Row n lands at n × w × 3 bytes; reading stops at the first row the library fails to
        // read.
        ok = TIFFReadScanline(tif, rgb + static_cast<size_t>(row) * w * 3, row, 0) == 1;
    }
    // The file is closed on every path after a successful open, before the buffer is kept or
    // freed.
    TIFFClose(tif);
    if (!ok) {
        free(rgb);
        return nullptr;
    }
    *width = w;
    *height = h;
    return rgb;
}

void write_tiff(const char* path, unsigned width, unsigned height, unsigned char* rgb)
{
    // A zero size from BMPBufferBytes, for example when a side is 0, writes nothing.
    if (path == nullptr || rgb == nullptr || BMPBufferBytes(width, height, 3) == 0) {
        return;
    }
    TIFF* tif = TIFFOpen(path, "w");
    if (tif == nullptr) {
        return;
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    for (unsigned row = 0; row < height; ++row) {
        // Writing stops at the first row the library refuses, but the file is still closed below.
        if (TIFFWriteScanline(tif, rgb + static_cast<size_t>(row) * width * 3, row, 0) != 1) {
            break;
        }
    }
    TIFFClose(tif);
}

// Returns 1 when the whole file is written and closed, and 0 otherwise. A 0-by-0 image is written
// as a header alone, even with a null rgb.
int write_RGB_ppm(const char* path, unsigned width, unsigned height, const unsigned char* rgb)
{
    const bool empty = width == 0 || height == 0;
    const size_t bytes = empty ? 0 : BMPBufferBytes(width, height, 3);
    if (path == nullptr || (!empty && (rgb == nullptr || bytes == 0))) {
        return 0;
    }
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        return 0;
    }
    // The header is single-space separated: a 2×1 image gives "P6 2 1 255 " followed by its 6 raw
    // bytes.
    bool ok = fprintf(file, "P6 %u %u 255 ", width, height) > 0 &&
              (bytes == 0 || fwrite(rgb, 1, bytes, file) == bytes);
    // The file is always closed, and a failed close, where buffered bytes may be lost, turns a
    // good write into 0.
    ok = fclose(file) == 0 && ok;
    return ok ? 1 : 0;
}
