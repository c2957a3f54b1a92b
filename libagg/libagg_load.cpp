// Loaders dispatched by signature and the BMP loaders.

#include "bmp/Bmp.h"
#include "libagg.h"
#include "libagg_pixels.h"

namespace {

// The shape every per-format loader takes, so that LoadBySignature can be handed one loader per
// format.
typedef int (*agg_loader)(const char*, agg::rendering_buffer*, int);

// Passes the call to the one loader that matches the type agg_detectFileType reports for the file.
// Any other result gives 0 without calling a loader, and the loader's own result is returned
// unchanged.
int LoadBySignature(const char* path, agg::rendering_buffer* out, int flipY, agg_loader png,
                    agg_loader jpeg, agg_loader bmp)
{
    switch (agg_detectFileType(path)) {
    case agg_file_type_png:
        return png(path, out, flipY);
    case agg_file_type_jpeg:
        return jpeg(path, out, flipY);
    case agg_file_type_bmp:
        return bmp(path, out, flipY);
    default:
        return 0;
    }
}

// The stored rows of the bitmap in their own order (bottom row first for a
// bottom-up file), padding skipped; there is nothing to flip.
int LoadBmp(const char* path, agg::rendering_buffer* out, size_t bytesPerPixel)
{
    CBmp bmp;
    if (path == nullptr || out == nullptr || !bmp.Load(path)) {
        return 0;
    }
    // The bgr layout with a step of 3 reads each stored pixel as B, G, R and writes it as R, G, B.
    // RowBytes as the stride skips each row's padding. A four-byte target gets alpha 255 from the
    // conversion.
    return agg_convert_into_new_buffer(bmp.Pixels(), bmp.Width(), bmp.Height(),
                                       static_cast<size_t>(bmp.RowBytes()), 3,
                                       agg_sample_layout::bgr, 0, bytesPerPixel, out)
               ? 1
               : 0;
}

}  // namespace

int agg_load_image_rgba32(const char* path, agg::rendering_buffer* out, int flipY)
{
    return LoadBySignature(path, out, flipY, agg_load_png_rgba32, agg_load_jpeg_rgba32,
                           agg_load_bmp_rgba32);
}

int agg_load_image_rgba32_or_grey8(const char* path, agg::rendering_buffer* out, int flipY, int* grey)
{
    // A null grey fails before any file is touched.
    if (grey == nullptr) {
        return 0;
    }
    *grey = 0;
    // Only the JPEG loader can report grey. Every other format, unreadable files included, leaves
    // grey at 0.
    if (agg_detectFileType(path) == agg_file_type_jpeg) {
        return agg_load_jpeg_rgba32_or_grey8(path, out, flipY, grey);
    }
    return agg_load_image_rgba32(path, out, flipY);
}

int agg_load_image_rgb24(const char* path, agg::rendering_buffer* out, int flipY)
{
    return LoadBySignature(path, out, flipY, agg_load_png_rgb24, agg_load_jpeg_rgb24,
                           agg_load_bmp_rgb24);
}

int agg_load_bmp_rgba32(const char* path, agg::rendering_buffer* out, int flipY)
{
    (void)flipY;
    return LoadBmp(path, out, 4);
}

int agg_load_bmp_rgb24(const char* path, agg::rendering_buffer* out, int flipY)
{
    (void)flipY;
    return LoadBmp(path, out, 3);
}
