#ifndef WZ_LIBAGG_LIBAGG_PIXELS_H
#define WZ_LIBAGG_LIBAGG_PIXELS_H

// Pixel placement shared by the image loaders and the mask and rectangle
// operations (not part of the library's interface).

#include <cstddef>

#include <agg_rendering_buffer.h>

// How the samples of a decoded image are laid out.
enum class agg_sample_layout {
    none,           // not converted: the pixels stay opaque white
    gray,           // grey sample first (grey+alpha: alpha not used)
    rgb,            // R, G, B
    rgba,           // R, G, B, A (A copied into four-byte pixels)
    bgr,            // B, G, R
    cmyk_inverted,  // C, M, Y, K stored inverted (Adobe marker)
    cmyk_ink,       // C, M, Y, K as ink amounts
};

// New C-heap pixels of width x height x bytesPerPixel bytes, all 255; null
// when the size is empty, reaches 2^31 bytes or cannot be allocated.
unsigned char* agg_new_white_pixels(size_t width, size_t height, size_t bytesPerPixel);
// The same block left as it comes, for a caller that writes every byte.
unsigned char* agg_new_pixels(size_t width, size_t height, size_t bytesPerPixel);

// Converts decoded rows (source row i at source + i x sourceRowBytes,
// sourceStep bytes per pixel) into a new white buffer of bytesPerPixel (3 or
// 4) bytes per pixel, row i going to row height - 1 - i when flipY is set,
// and attaches it to `out`.  False, with `out` untouched, when the buffer
// cannot be made.
bool agg_convert_into_new_buffer(const unsigned char* source, size_t width, size_t height,
                                 size_t sourceRowBytes, size_t sourceStep,
                                 agg_sample_layout layout, int flipY, size_t bytesPerPixel,
                                 agg::rendering_buffer* out);

#endif
