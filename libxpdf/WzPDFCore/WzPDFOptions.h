#ifndef WZ_PDF_OPTIONS_H
#define WZ_PDF_OPTIONS_H

// The options of one conversion, built by the command line for the output
// format and handed to the converter facade, which owns the record (and the
// record its sub-records) from then on. The engine only carries it; page
// layout reads `dpi` and `docxOptions` through the layout manager.

#include <cstdint>

// Values of the options of the two image and text apps.
enum WzPDFOptions_PageOrientation {
    WzPDFOptions_PageOrientation_Auto = 0,
    WzPDFOptions_PageOrientation_Portrait = 1,
    WzPDFOptions_PageOrientation_Landscape = 2,
};

enum WzPDFOptions_ScaleMethod {
    WzPDFOptions_ScaleMethod_Fit = 0,
    WzPDFOptions_ScaleMethod_FitWidth = 1,
    WzPDFOptions_ScaleMethod_FitHeight = 2,
    WzPDFOptions_ScaleMethod_Reduce = 3,
    WzPDFOptions_ScaleMethod_ReduceWidth = 4,
    WzPDFOptions_ScaleMethod_ReduceHeight = 5,
    WzPDFOptions_ScaleMethod_None = 6,
};

// Read by page layout.
struct WzPDFOptions_Docx {
    bool removeBlankSpaceRuns = true;      // blank-space runs leave text lines
    bool mergeParagraphs = true;           // page sections merge paragraphs
    bool replaceLocalizedFontNames = true; // localized font names are replaced
    int outlineMode = 1;
    bool reserved = true;                  // read by nothing
    bool enableShapToImage = false;        // small shape groups stay shapes
    bool enableShaps2Shape = false;
    bool enableImages2Image = true;        // intersecting images are merged
};

// Built from the command line; read by nothing in this program.
struct WzPDFOptions_Xlsx {
    int64_t reserved = 0;
    bool mergeSheets = false;
    bool flag1 = true;
    bool flag2 = true;
    int reservedInt = 0;
};

// Built from the command line; read by nothing in this program.
struct WzPDFOptions_Image {
    int dpi = 144;        // 72..600
    int imageType = 0;    // 0 jpg/jpeg, 1 png, 2 bmp, 3 gif, 4 tif/tiff
    float quality = 0.92f;
    char fileNamePrefix[256] = {'I', 'M', 'G'};
};

struct WzPDFOptions {
    WzPDFOptions() = default;
    // Deletes the sub-records.
    ~WzPDFOptions();
    WzPDFOptions(const WzPDFOptions &) = delete;
    WzPDFOptions &operator=(const WzPDFOptions &) = delete;

    int mode = 0;
    int dpi = 0;
    void *reservedBeforeDocx = nullptr; // no format sets it
    WzPDFOptions_Docx *docxOptions = nullptr;
    void *reservedAfterDocx = nullptr;  // no format sets it
    WzPDFOptions_Xlsx *xlsxOptions = nullptr;
    WzPDFOptions_Image *imageOptions = nullptr;
};

// The image resolution of the command line's -d value: 72 for 71 or less,
// 600 above 600.
int WzPDFOptionsClampImageDpi(int dpi);

// A new record for `format` (compared exactly, case-sensitive): mode 1, dpi
// 144, and the sub-record of the format: "docx" and "txt" the DOCX/TXT one,
// the image names ("jpg", "jpeg", "png", "bmp", "gif", "tif", "tiff") the
// image one with `imageDpi` (clamped), "xlsx" and "csv" the spreadsheet one
// with `mergeSheets`; any other format none. Owned by the caller.
WzPDFOptions *WzPDFOptionsNewForFormat(const char *format, int imageDpi, bool mergeSheets);

#endif
