#ifndef WZ_IMAGE_TEST_SUPPORT_H
#define WZ_IMAGE_TEST_SUPPORT_H

// Helpers of the image-file tests: a scratch folder per test and writers of
// small PNG and JPEG files in layouts the library itself does not write.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "TestTempDir.h"
#include "libagg.h"

typedef std::vector<unsigned char> Bytes;

// A test with its own scratch folder, removed afterwards.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.ok()); }

    std::string Path(const std::string& name) const { return dir_.file(name); }

    static Bytes ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteAll(const std::string& path, const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    TestTempDir dir_{"wzagg_images"};

    // Writes a PNG straight through libpng: rows of `rowBytes` bytes each in
    // the stored form of the colour type and bit depth; `palette` entries
    // (R, G, B) for colour type 3.
    static void WritePng(const std::string& path, unsigned width, unsigned height, int bitDepth,
                         int colorType, const Bytes& rows, size_t rowBytes,
                         const Bytes& palette = Bytes(), bool interlaced = false)
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<png_color> entries;
        for (size_t i = 0; i + 2 < palette.size(); i += 3) {
            entries.push_back(png_color{palette[i], palette[i + 1], palette[i + 2]});
        }
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, width, height, bitDepth, colorType,
                         interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            if (!entries.empty()) {
                png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
            }
            png_write_info(png, info);
            std::vector<png_bytep> table;
            for (unsigned y = 0; y < height; ++y) {
                table.push_back(const_cast<png_bytep>(rows.data() + y * rowBytes));
            }
            png_write_image(png, table.data());
            png_write_end(png, nullptr);
        } else {
            ADD_FAILURE() << "libpng refused the fixture";
        }
        png_destroy_write_struct(&png, &info);
        fclose(file);
    }

    // Writes a JPEG straight through libjpeg (grey, RGB or CMYK input, the
    // last with or without the Adobe marker; baseline or progressive).
    static void WriteJpeg(const std::string& path, unsigned width, unsigned height,
                          int components, J_COLOR_SPACE space, const Bytes& pixels,
                          bool adobeMarker = true, bool progressive = false, int lumaH = 0, int lumaV = 0,
                          bool storedRgb = false)
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, file);
        cinfo.image_width = width;
        cinfo.image_height = height;
        cinfo.input_components = components;
        cinfo.in_color_space = space;
        jpeg_set_defaults(&cinfo);
        if (storedRgb) {
            jpeg_set_colorspace(&cinfo, JCS_RGB);  // kept as RGB, not turned into YCbCr
        }
        jpeg_set_quality(&cinfo, 100, TRUE);
        cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
        if (lumaH > 0) {  // the first component's sampling, the others' 1 x 1
            cinfo.comp_info[0].h_samp_factor = lumaH;
            cinfo.comp_info[0].v_samp_factor = lumaV;
        }
        if (progressive) {
            jpeg_simple_progression(&cinfo);
        }
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < height) {
            JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * width * components);
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        fclose(file);
    }
};

// Owns the pixels a loader hands over.
struct LoadedImage {
    agg::rendering_buffer rb;
    ~LoadedImage() { free(rb.buf()); }
    const unsigned char* Pixel(unsigned x, unsigned y, unsigned bpp = 4) const
    {
        return rb.row_ptr(static_cast<int>(y)) + bpp * x;
    }
};

#endif
