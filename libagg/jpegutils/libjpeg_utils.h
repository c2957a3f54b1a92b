#ifndef WZ_JPEGUTILS_LIBJPEG_UTILS_H
#define WZ_JPEGUTILS_LIBJPEG_UTILS_H

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// Error record of every JPEG coder of the library: the library's standard
// error manager followed by the jump buffer of the caller's recovery point.
// The error exits reach it through the coder's `err` pointer.
struct jpeg_utils_error_mgr {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Error exit of the savers: keeps the library's message in the record and
// returns to the recovery point with 1.  Never returns normally.
void jpeg_error_exit(j_common_ptr cinfo);

// CMYK pixel to RGB for CMYK stored inverted (0 = full ink, the form written
// with an Adobe APP14 marker and the form of the library's raw buffers):
// channel = trunc(c x k / 255).  (0, 0, 0, 0) gives black, (255, 255, 255,
// 255) white, and the K-only black (255, 255, 255, 0) stays black.
void _jpeg_utils_cmyk_to_rgb(unsigned char c, unsigned char m, unsigned char y,
                             unsigned char k, unsigned char* r, unsigned char* g,
                             unsigned char* b);

// Writes a packed buffer (rows of width x bytes-per-pixel bytes, top row
// first) as a baseline JPEG of the given quality.  `code` is a BMPColorSpace
// layout: 0 grey gives a grey JPEG; 1 BGR, 2 RGB, 3 RGBA (alpha dropped) and
// 5 CMYK give an RGB JPEG.  1 on success; 0 on failure, and then no file is
// left behind, except for an unknown code, which leaves an empty file.
int jpeg_utils_save_buffer_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                   int height, int quality, int code);
int jpeg_utils_save_buffer_rgb_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                       int height, int quality);
int jpeg_utils_save_buffer_rgba_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                        int height, int quality);
int jpeg_utils_save_buffer_gray_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                        int height, int quality);
int jpeg_utils_save_buffer_cmyk_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                        int height, int quality);
int jpeg_utils_save_buffer_bgr_to_jpeg(const char* path, unsigned char* data, unsigned width,
                                       int height, int quality);

// Starts a created compressor writing a baseline JPEG of width x height
// pixels of `components` samples in `space` (grey, RGB or YCbCr) at the
// given quality into an open file: the settings of every JPEG the library
// writes.  With rawData the caller hands over the samples as the
// compressor keeps them (jpeg_write_raw_data: YCbCr colour differences at
// half size each way).  Errors go to the compressor's error exit.
void jpeg_utils_start_compress(jpeg_compress_struct* cinfo, FILE* file, unsigned width, unsigned height,
                               int components, int quality, J_COLOR_SPACE space, bool rawData);

// Compresses packed rows (top row first; with `bottomUp` the last row of the
// buffer is written first) of 1 (grey) or 3 (RGB) components into an open
// file.  Library errors are recovered: 0, with the compressor released.
int jpeg_utils_write_rows(FILE* file, const unsigned char* rows, unsigned width, unsigned height,
                          int components, int quality, bool bottomUp);

#endif
