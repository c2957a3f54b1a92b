/*
 * Tests that WzPDFOptionsNewForFormat picks its sub-record by an exact, case-sensitive match of
 * the format text, and that image resolution is kept within 72..600. Each table row says which of
 * the docx, image and xlsx sub-records must exist. Whatever resolution is asked for, the outer
 * record keeps mode 1 and dpi 144. The clamp test checks WzPDFOptionsClampImageDpi directly and
 * again through a png record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "WzPDFOptions.h"

namespace {

// One expected result per format text: which sub-records exist and, for image formats only, the
// expected imageType code.
struct FormatCase {
    const char *format;
    bool docx;
    bool image;
    int imageType;
    bool xlsx;
};

TEST(WzPDFOptions, EachFormatGetsItsSubRecordComparedExactly)
{
    // "DOCX", "TXT", "docx " with its trailing blank, and the empty text get no sub-record, so
    // matching is exact. "txt" shares the docx record, "csv" the xlsx one, and "jpeg" and "tiff"
    // get the codes of "jpg" and "tif".
    const FormatCase cases[] = {
        {"docx", true, false, 0, false}, {"txt", true, false, 0, false},  {"DOCX", false, false, 0, false},
        {"TXT", false, false, 0, false}, {"pptx", false, false, 0, false}, {"jpg", false, true, 0, false},
        {"jpeg", false, true, 0, false}, {"png", false, true, 1, false},  {"bmp", false, true, 2, false},
        {"gif", false, true, 3, false},  {"tif", false, true, 4, false},  {"tiff", false, true, 4, false},
        {"xlsx", false, false, 0, true}, {"csv", false, false, 0, true},  {"docx ", false, false, 0, false},
        {"", false, false, 0, false},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.format);
        // The 300 asked for reaches only the image sub-record, as the expectations below show.
        std::unique_ptr<WzPDFOptions> options(WzPDFOptionsNewForFormat(c.format, 300, true));
        EXPECT_EQ(options->mode, 1);
        EXPECT_EQ(options->dpi, 144);
        EXPECT_EQ(options->docxOptions != nullptr, c.docx);
        EXPECT_EQ(options->imageOptions != nullptr, c.image);
        EXPECT_EQ(options->xlsxOptions != nullptr, c.xlsx);
        // The two reserved pointers must stay null for every format, including those that get a
        // sub-record.
        EXPECT_EQ(options->reservedBeforeDocx, nullptr);
        EXPECT_EQ(options->reservedAfterDocx, nullptr);
        // 300 lies inside the clamp range, so the image record must hold it unchanged.
        if (c.image) {
            EXPECT_EQ(options->imageOptions->imageType, c.imageType);
            EXPECT_EQ(options->imageOptions->dpi, 300);
            EXPECT_FLOAT_EQ(options->imageOptions->quality, 0.92f);
            EXPECT_STREQ(options->imageOptions->fileNamePrefix, "IMG");
        }
        if (c.xlsx) {
            EXPECT_TRUE(options->xlsxOptions->mergeSheets);
        }
        if (c.docx) {
            const WzPDFOptions_Docx &d = *options->docxOptions;
            EXPECT_TRUE(d.removeBlankSpaceRuns && d.mergeParagraphs && d.replaceLocalizedFontNames && d.enableImages2Image);
            EXPECT_FALSE(d.enableShapToImage || d.enableShaps2Shape);
            EXPECT_EQ(d.outlineMode, 1);
        }
    }
}

TEST(WzPDFOptions, ImageResolutionIsClamped)
{
    // Values below 72 rise to 72 and values above 600 fall to 600; for example 71 gives 72 and 900
    // gives 600.
    EXPECT_EQ(WzPDFOptionsClampImageDpi(50), 72);
    EXPECT_EQ(WzPDFOptionsClampImageDpi(71), 72);
    EXPECT_EQ(WzPDFOptionsClampImageDpi(72), 72);
    EXPECT_EQ(WzPDFOptionsClampImageDpi(300), 300);
    EXPECT_EQ(WzPDFOptionsClampImageDpi(900), 600);
    // Through a png record, 900 is clamped to 600 before it is stored, while the outer dpi still
    // reads 144.
    std::unique_ptr<WzPDFOptions> options(WzPDFOptionsNewForFormat("png", 900, false));
    EXPECT_EQ(options->imageOptions->dpi, 600);
    EXPECT_EQ(options->dpi, 144);
}

} // namespace
