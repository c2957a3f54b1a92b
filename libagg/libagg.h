#ifndef WZ_LIBAGG_LIBAGG_H
#define WZ_LIBAGG_LIBAGG_H

// Image files of the imaging library: loading PNG, JPEG and 24-bit BMP files
// into AGG rendering buffers, file-type detection, saving buffers, image
// masks, rectangle copies and single-pixel conversions.
//
// Buffers made here are C-heap memory filled with 255 before any pixel is
// converted; the caller owns them and releases them with free().  Four-byte
// pixels are R, G, B, A; three-byte pixels R, G, B.  Every image-file function
// returns 1 on success and 0 on failure and leaves the caller's record
// untouched on failure.  Pixel buffers are limited to below 2^31 bytes.

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <agg_basics.h>
#include <agg_path_storage.h>
#include <agg_rendering_buffer.h>
#include <jpeglib.h>
#include <png.h>

#include "jpegutils/libjpeg_utils.h"
#include "pngutils/libpng_utils.h"
#include "libagg_scenes.h"

// Image file-type codes; only PNG, JPEG and BMP can be loaded.
enum agg_file_type {
    agg_file_type_unknown = 0,
    agg_file_type_png = 1,
    agg_file_type_jpeg = 2,
    agg_file_type_bmp = 3,
    agg_file_type_tiff = 4,
    agg_file_type_ppm = 5,
    agg_file_type_pdf = 6,
    agg_file_type_ps = 7,
    agg_file_type_heic = 8,
    agg_file_type_urf = 9,
};

// One row of the signature table: a file whose first bytes equal
// `signature` is of kind `type`.
struct agg_file_signature {
    int type;
    const unsigned char* signature;
    long length;
};

// Signatures tested in order; the table ends with a row of type 0.
extern const agg_file_signature _aggg_signatures[];

// Pixel layout of the buffer form of write_png_file (not the BMPColorSpace
// numbering).
enum WzColorSpace {
    WzColorSpaceGray = 0,  // 1 byte per pixel
    WzColorSpaceRGB = 1,   // 3 bytes
    WzColorSpaceRGBA = 2,  // 4 bytes
};

// ---- Loading.  flipY 1 asks for the rows in reverse order.

// PNG, JPEG or BMP by signature, into four-byte pixels.
int agg_load_image_rgba32(const char* path, agg::rendering_buffer* out, int flipY);
// 8-bit grey, grey+alpha, RGB or RGBA PNG; 16-bit samples are
// cut to 8 and grey below 8 bits widened.  An RGBA PNG read with flipY 0 is
// handed over in its decode memory.  A palette PNG gives an opaque white
// picture of its size.
int agg_load_png_rgba32(const char* path, agg::rendering_buffer* out, int flipY);
// Grey, RGB or CMYK JPEG (CMYK with an Adobe marker is read as inverted).
int agg_load_jpeg_rgba32(const char* path, agg::rendering_buffer* out, int flipY);
// The same, a grey JPEG as one byte a pixel (agg_load_image_rgba32_or_grey8).
int agg_load_jpeg_rgba32_or_grey8(const char* path, agg::rendering_buffer* out, int flipY, int* grey);
// As agg_load_image_rgba32, except that a grey JPEG comes as one byte a
// pixel, handed over in its decode memory (*grey set to 1; 0 for four-byte
// pixels): drawn as an opaque grey picture (Agg2D::Image::attachGrey) it
// takes a quarter of the memory. With flipY the rows run upwards (a negative
// stride); the buffer's buf() is still the block to free.
int agg_load_image_rgba32_or_grey8(const char* path, agg::rendering_buffer* out, int flipY, int* grey);
// Uncompressed 24-bit bottom-up BMP: stored row 0 (the bottom) becomes row 0;
// flipY is not read.
int agg_load_bmp_rgba32(const char* path, agg::rendering_buffer* out, int flipY);

// The same into three-byte pixels.
int agg_load_image_rgb24(const char* path, agg::rendering_buffer* out, int flipY);
int agg_load_png_rgb24(const char* path, agg::rendering_buffer* out, int flipY);
int agg_load_jpeg_rgb24(const char* path, agg::rendering_buffer* out, int flipY);
// The width and height a JPEG's header states (its frame header is read,
// no pixel); 0 when the file is no readable JPEG.
int agg_read_jpeg_size(const char* path, unsigned* width, unsigned* height);
// A grey, RGB or YCbCr JPEG decoded at the smallest of 1/8, 2/8 ... 8/8 of
// its size that is at least leastWidth x leastHeight (its full size when no
// smaller one is) and turned clockwise by quarterTurns (0 to 3) quarter
// turns, into three-byte pixels, rows in order.  The library scales while
// it decodes and the rows go to their turned places a band at a time, so a
// large picture needed smaller costs a fraction of a full decode and is
// held once.  0 for a CMYK JPEG.
int agg_load_jpeg_rgb24_turned(const char* path, agg::rendering_buffer* out, unsigned leastWidth,
                               unsigned leastHeight, int quarterTurns);
// The same picture (the same eighth, the same turn) written as a baseline
// JPEG of the given quality to outPath (grey for a grey JPEG, YCbCr with
// colour at half size each way otherwise, as agg_save_jpeg writes), made
// from the decoder's own samples: luma and the colour differences go
// straight from the decoder to the compressor (averaged four by four the
// way it averages them) without a turn into RGB and back, and the picture
// is held as those samples, 1.5 bytes a pixel, never as RGB.  A picture
// whose samples take more than stripBytes is made a stretch of rows (whole
// groups of 16, at least one) at a time, each decoding the file again; only
// the columns (or for a half turn the rows) that turn into the stretch are
// placed.  The turned size goes to width and height.  0, and no file, for
// a CMYK, broken or missing JPEG, a turn that is none of 0 to 3 or a file
// that cannot be written.
int agg_save_jpeg_turned(const char* path, const char* outPath, unsigned leastWidth, unsigned leastHeight,
                         int quarterTurns, int quality, size_t stripBytes, unsigned* width, unsigned* height);
int agg_load_bmp_rgb24(const char* path, agg::rendering_buffer* out, int flipY);

// ---- File types.

// Code of the first signature that the file's first (up to 16) bytes match;
// 0 for an unreadable, empty or unknown file.
int agg_detectFileType(const char* path);
// Code of the name's extension: at most four characters after the last '.',
// lower-cased.
int agg_getFileType(const char* path);

// Error exit of the JPEG loaders: back to their recovery point, silently.
void agg_jpeg_error_exit(j_common_ptr cinfo);

// ---- File helpers.

// 8-bit RGB contiguous TIFF into new memory of height rows of 3 x width
// bytes; null for any other layout or on failure.
unsigned char* read_tiff(const char* path, unsigned* width, unsigned* height);
// height rows of 3 x width bytes as an RGB TIFF.
void write_tiff(const char* path, unsigned width, unsigned height, unsigned char* rgb);
// Decodes a three-component JPEG into bottom-up B, G, R rows of its own,
// which it releases; width, height and data are not used.  The library's
// error message goes to standard error.
int read_JPEG_file(const char* path, unsigned width, unsigned height, unsigned char* data);
// Writes bottom-up R, G, B rows (the buffer's last row first) as a JPEG of
// quality 60.
int write_JPEG_file(const char* path, unsigned width, unsigned height, unsigned char* rgb);
// Decodes a PNG into one C-heap block per row, as 8-bit RGBA.  On success the
// rows (each and the table: free()) and both structures
// (png_destroy_read_struct) belong to the caller; on failure nothing changes.
int read_png_file(const char* path, unsigned char**& rows, png_structp& png, png_infop& info,
                  int& width, int& height);
// Writes height rows through structures whose header the caller has set.
int write_png_file(const char* path, unsigned char** rows, png_structp png, png_infop info,
                   int width, int height);
// Writes a packed buffer as an 8-bit PNG: space 0 with 1 byte per pixel,
// 1 with 3, 2 with 4; any other combination writes no file.
void write_png_file(const char* path, unsigned width, unsigned height, unsigned char* data,
                    int bytesPerPixel, WzColorSpace space);
// Binary PPM with the header "P6 <width> <height> 255 ".
int write_RGB_ppm(const char* path, unsigned width, unsigned height, const unsigned char* rgb);

// ---- Saving rendering buffers.  The pixels are taken from buf() in memory
// order, packed; RGBA when (unsigned) stride / width >= 4, else RGB.  A
// buffer of width or height 0 gives 0.

int agg_save_png(const char* path, agg::rendering_buffer* buffer);
// The same pixels packed for smooth pictures (png_utils_save_smooth_buffer_to_png).
int agg_save_smooth_png(const char* path, agg::rendering_buffer* buffer);
int agg_save_jpeg(const char* path, agg::rendering_buffer* buffer, int quality);
// 24-bit BMP; the buffer's first row is the top of the picture.
int agg_save_bmp(const char* path, agg::rendering_buffer* buffer);

// ---- Masks and rectangles.

// Writes the source image (PNG, JPEG or BMP by signature) with its alpha
// taken from the mask image's luminance at the same pixel (0 where the mask
// does not reach; the mask is not scaled).  The output kind follows the
// output path's extension: png (RGBA), jpg/jpeg (quality), bmp; any other
// gives 0 and no file.
int agg_apply_image_mask(const char* sourcePath, const char* maskPath, const char* outputPath,
                         int quality);
// Fills `output` with the source's colour and the mask's luminance
// trunc(B x 0.114 + (G x 0.587 + R x 0.299)) as alpha; always 1.
int agg_apply_image_mask_buffer_rgba32(const agg::rendering_buffer* source,
                                       const agg::rendering_buffer* mask,
                                       agg::rendering_buffer* output);
// The same alpha from a grey mask (one byte per pixel, rows of maskWidth
// bytes), whose luminance is that of the grey taken as R = G = B, written
// into the fourth byte of each pixel of `pixels` (four-byte pixels, rows of
// 4 x width bytes): a masked image made in memory has the pixels of one made
// through an image file and a grey mask file.
void agg_apply_gray_mask_rgba32(unsigned char* pixels, size_t width, size_t height,
                                const unsigned char* mask, size_t maskWidth, size_t maskHeight);
// A new four-byte buffer (stride 4 x width) holding the rectangle of the
// source, normalised and clipped to it; flipY 1 reverses the rows.  A
// rectangle that leaves no pixel gives the empty record (no memory).
agg::rendering_buffer agg_copy_rendering_buffer_rect(const agg::rendering_buffer& source,
                                                     const agg::rect_i& rect, int flipY);
// The same for rect {x1, y1, x2, y2} into *out; 1 with a non-empty copy,
// 0 (out untouched) when nothing is left of the rectangle.
int agg_copy_rendering_buffer_rect(agg::rendering_buffer* out,
                                   const agg::rendering_buffer* source, const int rect[4],
                                   int flipY);

// ---- Single pixels.

unsigned char agg_rgbToGray(unsigned char r, unsigned char g, unsigned char b);
// Composes the pixel over the background with a = A / 255.
void agg_rgba_to_rgb_bg(unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                        unsigned char bgR, unsigned char bgG, unsigned char bgB,
                        unsigned char* outR, unsigned char* outG, unsigned char* outB);
void agg_rgba_to_rgb(unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                     unsigned char* outR, unsigned char* outG, unsigned char* outB);
// Inverted CMYK (as _jpeg_utils_cmyk_to_rgb).
void agg_cmyk_to_rgb(unsigned char c, unsigned char m, unsigned char y, unsigned char k,
                     unsigned char* outR, unsigned char* outG, unsigned char* outB);

// ---- Path storages.  A quadratic curve is walked as its stored pair of
// curve vertices (control point, end point), a cubic curve as its stored three;
// a group cut short by another command, a stop or the end adds nothing and the
// walk goes on with the vertex that cut it.  An end of polygon becomes the
// vertex (0, 0) with command 0x4F, and only after a vertex command.

// Box of the move-to, line-to and curve points read from the path's current
// iterator position (not rewound) up to a stop or the end; the empty box is
// {1e300, 1e300, -1e300, -1e300}.
agg::rect_d agg_path_storage_bounds(agg::path_storage& path);
// Appends the source's vertices (rewound first) to the target after what it
// holds; commands 5 to 14 print a warning on standard error and are dropped.
void agg_copy_path_storage(agg::path_storage& source, agg::path_storage& target);
// A new path of the sources' vertices in order; commands 5 to 14 are dropped
// silently.
agg::path_storage agg_merge_path_storages(std::vector<agg::path_storage>& paths);
agg::path_storage agg_merge_path_storages(agg::path_storage* paths, int count);

#endif
