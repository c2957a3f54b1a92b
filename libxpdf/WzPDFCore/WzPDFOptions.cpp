/*
 * Builds and frees conversion option records. WzPDFOptionsNewForFormat creates the one sub-record
 * that a format name needs, and fills the image one through the dpi clamp and a table of format
 * names. The destructor deletes whichever sub-records are set.
 */
#include "WzPDFOptions.h"

#include <cstring>

WzPDFOptions::~WzPDFOptions()
{
    delete docxOptions;
    delete xlsxOptions;
    delete imageOptions;
}

int WzPDFOptionsClampImageDpi(int dpi)
{
    // Any value up to 71 becomes 72, so 0 and negative values also give 72. Values above 600
    // become 600, for example 1200 gives 600, while 300 stays 300.
    if (dpi <= 71) {
        return 72;
    }
    return dpi > 600 ? 600 : dpi;
}

namespace {

// The image type of an image format name, or -1.
int imageTypeOf(const char *format)
{
    // The type numbers follow WzPDFOptions_Image::imageType, and both spellings of JPEG and of
    // TIFF share one type. Matching is exact and case-sensitive, so "JPG" gives -1.
    static const struct {
        const char *name;
        int type;
    } kImageFormats[] = {
        {"jpg", 0}, {"jpeg", 0}, {"bmp", 2}, {"png", 1}, {"gif", 3}, {"tif", 4}, {"tiff", 4},
    };
    for (const auto &entry : kImageFormats) {
        if (strcmp(format, entry.name) == 0) {
            return entry.type;
        }
    }
    return -1;
}

} // namespace

WzPDFOptions *WzPDFOptionsNewForFormat(const char *format, int imageDpi, bool mergeSheets)
{
    WzPDFOptions *options = new WzPDFOptions();
    options->mode = 1;
    options->dpi = 144;
    // A null format still gets mode 1 and dpi 144, but no sub-record.
    if (!format) {
        return options;
    }
    if (strcmp(format, "docx") == 0 || strcmp(format, "txt") == 0) {
        options->docxOptions = new WzPDFOptions_Docx();
    } else if (const int type = imageTypeOf(format); type >= 0) {
        options->imageOptions = new WzPDFOptions_Image();
        options->imageOptions->dpi = WzPDFOptionsClampImageDpi(imageDpi);
        options->imageOptions->imageType = type;
    } else if (strcmp(format, "xlsx") == 0 || strcmp(format, "csv") == 0) {
        options->xlsxOptions = new WzPDFOptions_Xlsx();
        options->xlsxOptions->mergeSheets = mergeSheets;
    }
    return options;
}
