#ifndef WZ_PNGUTILS_LIBPNG_UTILS_H
#define WZ_PNGUTILS_LIBPNG_UTILS_H

#include <cstddef>
#include <functional>
#include <vector>

// CMYK pixel to RGB for CMYK stored as ink amounts (0 = no ink):
// channel = trunc(((1 - c / 255) x 255) x (1 - k / 255)).
void _png_utils_cmyk_to_rgb(unsigned char c, unsigned char m, unsigned char y,
                            unsigned char k, unsigned char* r, unsigned char* g,
                            unsigned char* b);

// Writes a packed buffer (rows of width x bytes-per-pixel bytes, top row
// first) as an 8-bit PNG without interlacing.  `code` is a BMPColorSpace
// layout: 0 grey (colour type 0), 1 BGR and 2 RGB and 5 CMYK (colour type 2),
// 3 RGBA (colour type 6).  1 on success, 0 on failure; an unknown code leaves
// an empty file.  Width x height x 4 must stay below 2^31.
int png_utils_save_buffer_to_png(const char* path, unsigned char* data, int width, int height,
                                 int code);
// The same pixels packed for smooth pictures (gradients, flat areas): every
// row filtered against the row above and deflated as runs, or every row as
// it is deflated at level 3, whichever packs four bands of four rows spread
// down the picture smaller; in a fraction of the time the per-row choice
// among all filters takes. On a gradient the file is about as small, on a
// photograph much larger.
int png_utils_save_smooth_buffer_to_png(const char* path, unsigned char* data, int width,
                                        int height, int code);
// Writes RGBA rows that lie apart in memory (row i at first + i x stride,
// stride negative for rows that run upwards), packed as the two savers
// above pack them; the same file they give for the same rows packed.
int png_utils_save_rgba_rows_to_png(const char* path, const unsigned char* first,
                                     ptrdiff_t stride, int width, int height, bool smooth);
// Rows of RGB (`channels` 3) or RGBA (4) pixels, packed as not smooth, in
// the smallest PNG layout that holds every pixel as it is: grey when all are
// grey (red = green = blue), with alpha unless all are opaque; else RGB when
// all are opaque, else RGBA. A reader expanding the file to RGB or RGBA gets
// the very rows given; a grey file is a quarter to a half of the bytes to
// filter and pack (a scanned page merged with its text masks: grey with an
// edge column of alpha).
int png_utils_save_rows_reduced_to_png(const char* path, const unsigned char* first,
                                       ptrdiff_t stride, int width, int height, int channels);
// Writes `height` RGBA rows of `width` pixels that `makeRow(y, row)` fills
// one at a time into `row` (top row first), packed as the savers above
// pack them: a picture made from a smaller form (a stencil mask and its
// colour) never needs its four-byte pixels whole in memory.
int png_utils_save_rgba_rows_made_to_png(const char* path, int width, int height,
                                          const std::function<void(int, unsigned char*)>& makeRow);
// A bilevel picture, `height` rows of `width` bits (`rowBytes` apart, the
// first pixel in a byte's highest bit, bits past the width ignored), as a
// 1-bit PNG of two palette entries in the colour `rgb`: 0 transparent, 1
// opaque. A reader expanding it to RGBA gets `rgb` with alpha 0 or 255.
// 0 for a side over the library's limit (a million pixels), as for a
// failed write (counted as the other savers count it).
int png_utils_save_bilevel_to_png(const char* path, const unsigned char* first, size_t rowBytes, int width,
                                  int height, const unsigned char rgb[3]);
// Reads a picture png_utils_save_bilevel_to_png wrote: its rows of bits
// ((width + 7) / 8 bytes each, the first pixel in the highest bit) into
// `bits`, its size and the colour it paints. 0, `bits` empty, for any other
// PNG (the loaders read those) or a file that cannot be read.
int png_utils_load_bilevel_png(const char* path, std::vector<unsigned char>& bits, int* width, int* height,
                               unsigned char rgb[3]);
int png_utils_save_buffer_gray_to_png(const char* path, unsigned char* data, int width,
                                      int height);
int png_utils_save_buffer_rgb_to_png(const char* path, unsigned char* data, int width,
                                     int height);
int png_utils_save_buffer_rgba_to_png(const char* path, unsigned char* data, int width,
                                      int height);

#endif
