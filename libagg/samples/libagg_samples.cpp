// Renders every sample scene of the imaging library into a white buffer and
// writes it as "<scene>.png" into the folder given as the only argument (by
// default the samples folder of the build tree), then runs the scenes that
// write files of their own.  Each path written is printed.  The folder is
// made when it does not exist.

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "libagg.h"

namespace {

// Each value equals a BMPColorSpace code, so a scene's layout goes straight to
// png_utils_save_buffer_to_png as its `code`: BGR and RGB become PNG colour type 2, and RGBA
// becomes colour type 6.
enum Layout { kBGR = BMPColorSpaceBGR, kRGB = BMPColorSpaceRGB, kRGBA = BMPColorSpaceRGBA };

// One scene is rendered into a packed buffer of width x height pixels in `layout`, top row first,
// and then saved under `name`.
struct Scene {
    const char* name;
    Layout layout;
    unsigned width, height;
    void (*render)(unsigned char*, unsigned, unsigned);
};

// These adapters fit functions that take one more argument to the three-argument `render`
// signature by passing an empty string.
void ImageClip2(unsigned char* b, unsigned w, unsigned h) { agg_testImageClip2(b, w, h, ""); }
void ImageClip1(unsigned char* b, unsigned w, unsigned h) { agg_testImageClip1(b, w, h, ""); }
void ImageClip(unsigned char* b, unsigned w, unsigned h) { agg_testImageClip(b, w, h, ""); }
void BlackFrame(unsigned char* b, unsigned w, unsigned h)
{
    // The stride of w x 3 bytes matches the three-byte RGB layout of the draw_black_frame scene. A
    // positive stride keeps the top row first, which is the order the PNG saver expects.
    agg::rendering_buffer rbuf(b, w, h, static_cast<int>(w * 3));
    draw_black_frame(rbuf);
}
// The bool argument is the only difference between the two transform scenes.
void TransformPlain(unsigned char* b, unsigned w, unsigned h) { agg_testTransform(b, w, h, false); }
void TransformDashed(unsigned char* b, unsigned w, unsigned h) { agg_testTransform(b, w, h, true); }

// Scenes are rendered, written and printed in this order. Every size stays far below the saver's
// limit: the largest, 2048 x 1536 x 4, is 12,582,912 bytes.
const Scene kScenes[] = {
    {"agg_testImageClip2", kRGB, 800, 800, ImageClip2},
    {"agg_testChinaCircle", kBGR, 800, 800, agg_testChinaCircle},
    {"agg_testBlackBorden", kBGR, 800, 800, agg_testBlackBorden},
    {"agg_testMuitlGraph_rgba32", kRGBA, 800, 800, agg_testMuitlGraph_rgba32},
    {"agg_drawColorCircles", kBGR, 800, 800, agg_drawColorCircles},
    {"agg_testTransform", kBGR, 800, 800, TransformPlain},
    {"agg_testTransform_dashed", kBGR, 800, 800, TransformDashed},
    {"agg_testRectTransformCTM", kRGBA, 2048, 1536, agg_testRectTransformCTM},
    {"agg_testRainbow", kRGB, 800, 800, agg_testRainbow},
    {"agg_testRenderBlend", kRGB, 800, 800, agg_testRenderBlend},
    {"agg_testRenderMask", kRGB, 800, 800, agg_testRenderMask},
    {"agg_testShading_rgba32_gradient_radial_focus", kRGBA, 800, 800,
     agg_testShading_rgba32_gradient_radial_focus},
    {"agg_testShading_rgba32_gradient_x", kRGBA, 800, 800, agg_testShading_rgba32_gradient_x},
    {"agg_testShading_rgba32_gradient_linear", kRGBA, 800, 800,
     agg_testShading_rgba32_gradient_linear},
    {"agg_testShading_rgba32_gradient_linear_clip", kRGBA, 800, 800,
     agg_testShading_rgba32_gradient_linear_clip},
    {"agg_drawText_Gsv", kBGR, 800, 800, agg_drawText_Gsv},
    {"agg_drawText_Gsv_outline", kBGR, 800, 800, agg_drawText_Gsv_outline},
    {"agg_drawText_freeType", kBGR, 800, 800, agg_drawText_freeType},
    {"agg_drawText_freeType_cache", kBGR, 800, 800, agg_drawText_freeType_cache},
    {"agg_drawText_freeType_cache_outline", kBGR, 800, 800, agg_drawText_freeType_cache_outline},
    {"agg_testImageClip3", kRGB, 800, 800, agg_testImageClip3},
    {"agg_test_conv_clip_polygon", kRGBA, 800, 800, agg_test_conv_clip_polygon},
    {"agg_test_conv_clip_polyline", kRGBA, 800, 800, agg_test_conv_clip_polyline},
    {"agg_testImageClipbox_rgba32", kRGBA, 800, 800, agg_testImageClipbox_rgba32},
    {"agg_test_conv_gpc_curve", kRGBA, 800, 800, agg_test_conv_gpc_curve},
    {"agg_test_conv_gpc_mul_clip", kRGBA, 800, 800, agg_test_conv_gpc_mul_clip},
    {"agg_test_conv_clipper_curve", kRGBA, 800, 800, agg_test_conv_clipper_curve},
    {"agg_test_conv_clipper", kRGBA, 800, 800, agg_test_conv_clipper},
    {"agg_testImageClip1", kRGB, 800, 800, ImageClip1},
    {"agg_testImageClip", kRGB, 800, 800, ImageClip},
    {"agg_testImageClip_rgb24", kRGBA, 800, 800, agg_testImageClip_rgb24},
    {"agg_testImageClip_rgba32", kRGBA, 800, 800, agg_testImageClip_rgba32},
    {"agg_testDrawImage_rgba32", kRGBA, 800, 800, agg_testDrawImage_rgba32},
    {"agg_testImagePathClip_rgba32", kRGBA, 800, 800, agg_testImagePathClip_rgba32},
    {"agg_testBitmapPathClip_rgba32", kRGBA, 800, 800, agg_testBitmapPathClip_rgba32},
    {"draw_black_frame", kRGB, 800, 800, BlackFrame},
};

// The buffer size and the PNG layout both depend on this: 4 bytes per pixel for RGBA, 3 for BGR
// and RGB.
unsigned BytesPerPixel(Layout layout) { return layout == kRGBA ? 4 : 3; }

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : LIBAGG_SAMPLES_DIR;
    // A folder that does not exist yet is made; one that cannot be is
    // reported once, instead of once for every scene.
    std::error_code error;
    // The error_code overload reports failure instead of throwing. The is_directory check also
    // catches a path that exists but is not a folder; when no error was set, that case is reported
    // as not_a_directory.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "could not make the folder %s: %s\n", folder.c_str(),
                     (error ? error : std::make_error_code(std::errc::not_a_directory)).message().c_str());
        return 1;
    }
    int status = 0;
    for (const Scene& scene : kScenes) {
        // Every scene gets its own buffer filled with 255, so it draws on white. The cast to
        // size_t makes the product be computed in size_t rather than in unsigned.
        std::vector<unsigned char> buffer(
            static_cast<size_t>(scene.width) * scene.height * BytesPerPixel(scene.layout), 255);
        scene.render(buffer.data(), scene.width, scene.height);
        const std::string path = folder + "/" + scene.name + ".png";
        // A failed write sets the exit status but does not stop the remaining scenes.
        if (png_utils_save_buffer_to_png(path.c_str(), buffer.data(), static_cast<int>(scene.width),
                                         static_cast<int>(scene.height), scene.layout)) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            status = 1;
        }
    }
    // The files of the scenes below are read from and printed under the samples folder, whatever
    // folder was given. Only the mask and mosaic results go into `folder`. The exit status depends
    // only on the loop above.
    const std::string samples = LIBAGG_SAMPLES_DIR;
    agg_run_tests_libagg();
    std::printf("%s\n", (samples + "/libagg.png").c_str());
    BmpRGBTest();
    std::printf("%s\n", (samples + "/RGB.bmp").c_str());
    // BmpDrawSmile runs before the mosaic step, which then loads draw_smile.bmp and also lists it,
    // together with RGB.bmp, among its sources.
    BmpDrawSmile();
    std::printf("%s\n", (samples + "/draw_smile.bmp").c_str());

    const std::string masked = folder + "/agg_testImageMask.png";
    // The mask scene reads two PNGs from the samples folder and writes into `folder`. The path is
    // printed only when the call returns nonzero.
    if (agg_testImageMask((samples + "/png-rgba.png").c_str(), (samples + "/png-rgb.png").c_str(),
                          masked.c_str()))
        std::printf("%s\n", masked.c_str());

    CBmp mosaic;
    mosaic.Load(samples + "/draw_smile.bmp");
    BmpTransImg(mosaic, 400, 400, 20, 20,
                {samples + "/raw.bmp", samples + "/RGB.bmp", samples + "/draw_smile.bmp"});
    const std::string mosaicPath = folder + "/BmpTransImg.bmp";
    // Like the mask output, the mosaic path is printed only when Save reports success; a failure
    // here does not change the status.
    if (mosaic.Save(mosaicPath)) std::printf("%s\n", mosaicPath.c_str());
    return status;
}
