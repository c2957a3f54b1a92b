#ifndef XPDF_IMAGE_KIT_EXPORT_H
#define XPDF_IMAGE_KIT_EXPORT_H

// Image export of the image kit: every image a page draws is written into a
// file of its own in the folder given (the scanner's media folder), so later
// stages deal with file paths only.
//
// Files are named "IMG_<key>[_<kind>]_<random>.<EXT>":
//  - <key> is the image key reduced to [A-Za-z0-9_-] (other bytes become
//    '_') and cut at 64 bytes, so any name from a PDF makes a valid file
//    name; "Image", "Mask" or "Masked" stand for a null or empty key;
//  - <kind> is "Mask4" for a decoded stencil mask, "Stencil" for a stencil
//    mask in the colour it paints, "Masked" for an image with its mask
//    applied, nothing for a plain image;
//  - <random> is 32 characters of [0-9A-Za-z] (rand()), drawn again while a
//    file of that name exists.
// Decoded images are 8-bit RGB PNG files, decoded stencil and soft masks
// 8-bit grey PNG files, masked images RGBA PNG files, stencil masks in
// colour 1-bit PNG files of that colour and transparency; a decoded or masked image whose pixels are all opaque is written
// RGB, and grey if they are all grey as well. JPEG data is copied
// unchanged ("…JPEG") only where it shows the same picture as decoding would:
// an image XObject (not inline) in DeviceGray, DeviceRGB or a one- or
// three-component ICC space, with the default Decode.
//
// An image with a stencil mask or a soft mask is put together in memory
// with its mask (resampled to the image's size) and written once, as the
// result; neither the image nor the mask is left as a file of its own (its
// JPEG data, copied to be read as such, is removed after).
//
// Every result is an autoreleased path, or null when the image cannot be
// exported; the callers still test that the file exists (or waits in the
// store). Given a `store`,
// the decoded samples of a PNG picture are kept there for its path with the
// file not yet written (keepUnwritten: the store writes it when a stage
// asks for the file, or at once when it cannot keep the samples); JPEG data
// copied as it is is written at once and has none. Images of more than
// 2^27 pixels are refused. Rows that the data does not deliver in full are
// black.

#include <string>

class GfxImageColorMap;
class Stream;
class WzString;
class XPDFImagePixelStore;

// Reads the image dictionary of `str` (full names, then the abbreviations of
// inline images) and exports the image, with its Mask or SMask stream
// applied (SMask first; a colour-key Mask array is not applied). An inline
// image (`inlineImg` true) is never copied as JPEG data (its data has no end
// of its own) and is refused when it names a mask or soft-mask stream.
// A colour space is parsed without the page's resources, so one named
// through them refuses the image.
// A stencil mask (ImageMask true) is exported in the colour it paints when
// `stencilRGB` (red, green, blue bytes) is given: its painting samples in
// that colour, the others transparent, so that what lies under it on the
// page shows through as it does there; without it, black on white grey.
WzString *ExportPDFStreamToImageXObject(Stream *str, int inlineImg, const char *key, WzString *folder, const unsigned char *stencilRGB = nullptr,
                                        XPDFImagePixelStore *store = nullptr);

// Whether the image dictionary of `str` makes it a stencil mask (ImageMask,
// or IM, true).
bool IsStencilMaskImage(Stream *str);

// The key as it appears in the kit's file names: bytes outside
// [A-Za-z0-9_-] become '_', at most 64 bytes; empty for a null key.
std::string ImageKitFileKey(const char *key);

// A path in `folder` for a new file "IMG_<key>[_<kind>]_<random>.<ext>"
// that does not exist yet, by the file-name rule above (`fallback` stands
// for a null or empty key; an empty kind adds no part); null when `folder`
// is null or no free name turns up. The other image-kit pictures are named
// by it too.
WzString *ImageKitNewFilePath(WzString *folder, const char *key, const char *fallback, const char *kind, const char *ext);

// The image itself, as a PNG or as its own JPEG data. `maskColors` is not
// used: colour-key masks are never applied.
WzString *ExportPDFStreamToImage_Source(Stream *str, int width, int height, GfxImageColorMap *colorMap, int *maskColors, int inlineImg, const char *key, WzString *folder,
                                        XPDFImagePixelStore *store = nullptr);

// A stencil mask (one bit per sample) as a grey PNG: samples of value 1
// when `invert` is set (0 when it is not) are white, the others black. A
// mask of an image is exported with the painting samples white (its alpha);
// a stencil mask drawn on its own with them black on white. `bits` is not
// used.
WzString *ExportPDFStreamToImage_Mask(Stream *str, int width, int height, int bits, int invert, int inlineImg, const char *key, WzString *folder, XPDFImagePixelStore *store = nullptr);

// The image with its stencil mask as alpha (255 where the mask paints).
WzString *ExportPDFStreamToImage_AfterMasked(Stream *str, int width, int height, GfxImageColorMap *colorMap, Stream *maskStr, int maskWidth, int maskHeight, int maskBits, int maskInvert, const char *key, WzString *folder,
                                             XPDFImagePixelStore *store = nullptr);

// The image with its soft mask's grey values as alpha.
WzString *ExportPDFStreamToImage_AfterMaskedSoft(Stream *str, int width, int height, GfxImageColorMap *colorMap, Stream *smaskStr, int smaskWidth, int smaskHeight, GfxImageColorMap *smaskColorMap, const char *key,
                                                 WzString *folder, XPDFImagePixelStore *store = nullptr);

#endif
