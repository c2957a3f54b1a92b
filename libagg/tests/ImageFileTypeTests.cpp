/*
 * Checks how image types are recognised from a file's leading bytes and from a path's extension,
 * with 0 meaning no known type. Also checks that the loaders give 0 for a kind they cannot decode
 * or for a missing file.
 */
#include "ImageTestSupport.h"

TEST_F(ImageFileTest, DetectFileTypeBySignature)
{
    // The full 17-byte sample is recognised but its first 15 bytes are not, so this signature
    // needs at least 16 bytes. A PNG is recognised from four bytes, and a JPEG from FF D8 alone.
    const Bytes heic = {0, 0, 0, 0x12, 'f', 't', 'y', 'p', 'm', 'o', 'o', 'v', 0, 0, 0, 0, 9};
    struct Case {
        const char* what;
        Bytes head;
        int type;
    } cases[] = {
        {"empty", {}, 0},
        {"single B", {'B'}, 0},
        {"PNG, full signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 1},
        {"PNG, four bytes", {0x89, 'P', 'N', 'G'}, 1},
        {"JPEG FF D8 FF", {0xFF, 0xD8, 0xFF, 0xE0}, 2},
        {"JPEG FF D8 then not FF", {0xFF, 0xD8, 0x00}, 2},
        {"BMP", {'B', 'M', 0}, 3},
        {"TIFF II", {'I', 'I', 42, 0}, 4},
        {"TIFF MM", {'M', 'M', 0, 42}, 4},
        {"PPM P3", {'P', '3'}, 5},
        {"PPM P6", {'P', '6', ' '}, 5},
        {"PDF", {'%', 'P', 'D', 'F', '-', '1', '.', '4'}, 6},
        {"PostScript", {'%', '!', 'P', 'S'}, 7},
        {"HEIC", heic, 8},
        {"HEIC cut to 15 bytes", Bytes(heic.begin(), heic.begin() + 15), 0},
        {"URF", {'U', 'N', 'I', 'R', 'A', 'S', 'T', 0}, 9},
        {"%P alone", {'%', 'P'}, 0},
        {"text", {'h', 'e', 'l', 'l', 'o'}, 0},
    };
    // Each case overwrites the same file, so only its own bytes are seen.
    for (const Case& c : cases) {
        WriteAll(Path("f"), c.head);
        EXPECT_EQ(agg_detectFileType(Path("f").c_str()), c.type) << c.what;
    }
    EXPECT_EQ(agg_detectFileType(Path("no-such-file").c_str()), 0);
    EXPECT_EQ(agg_detectFileType(nullptr), 0);
}

// Only the text after the last dot of the last path part counts, in any letter case. "jpegx" and
// "tiffany" still match, while "pngx" and "pn" do not.
TEST(ImageFileTypeTest, FileTypeByExtension)
{
    struct Case {
        const char* path;
        int type;
    } cases[] = {
        {"a.png", 1},          {"/x/IMG_1_Masked_2.PNG", 1}, {"photo.JPEG", 2}, {"photo.jpeg", 2},
        {"p.jpg", 2},          {"p.jpegx", 2},               {"b.Bmp", 3},      {"scan.tiffany", 4},
        {"scan.tif", 4},       {"i.ppm", 5},                 {"d.pdf", 6},      {"d.ps", 7},
        {"i.heic", 8},         {"i.urf", 9},                 {"archive.tar.gz", 0},
        {"noextension", 0},    {"a.b/c", 0},                 {"trailing.", 0},  {"a.gif", 0},
        {"a.pngx", 0},         {"a.pn", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(agg_getFileType(c.path), c.type) << c.path;
    }
    EXPECT_EQ(agg_getFileType(nullptr), 0);
}

TEST_F(ImageFileTest, LoadersRefuseKindsTheyCannotRead)
{
    WriteAll(Path("doc.pdf"), {'%', 'P', 'D', 'F', '-', '1', '.', '4'});
    agg::rendering_buffer rb;
    EXPECT_EQ(agg_load_image_rgba32(Path("doc.pdf").c_str(), &rb, 0), 0);
    EXPECT_EQ(agg_load_image_rgb24(Path("doc.pdf").c_str(), &rb, 0), 0);
    EXPECT_EQ(agg_load_image_rgba32(Path("missing.png").c_str(), &rb, 0), 0);
    // The refused loads attach no buffer to rb.
    EXPECT_EQ(rb.buf(), nullptr);
}
