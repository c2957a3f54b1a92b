// The turned JPEG writer against the procedure it replaced: decode turned
// into RGB (agg_load_jpeg_rgb24_turned), then compress (agg_save_jpeg).

#include "ImageTestSupport.h"

#include <cmath>

namespace {

// A picture with detail in every channel: gradients, a ring and noise.
Bytes Picture(unsigned width, unsigned height, int components, unsigned seed)
{
    Bytes pixels;
    unsigned state = seed * 2654435761u + 1;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = int((state >> 16) % 24) - 12;
            const double dx = double(x) - width / 2.0, dy = double(y) - height / 2.0;
            const int ring = (int(std::sqrt(dx * dx + dy * dy) / 5) % 2) * 60;
            const int values[3] = {int(x * 200 / width) + ring / 2 + noise, int(y * 180 / height) + 40 - ring / 3 + noise,
                                   int((x + y) * 120 / (width + height)) + ring + noise};
            for (int c = 0; c < components; ++c) {
                pixels.push_back((unsigned char)std::clamp(values[c], 0, 255));
            }
        }
    }
    return pixels;
}

// Sum of squared differences and the largest difference of two RGB buffers.
struct Difference {
    double squares = 0;
    int largest = 0;
    size_t samples = 0;
    double psnr() const { return squares == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * samples / squares); }
};

Difference Compare(const agg::rendering_buffer& a, const agg::rendering_buffer& b)
{
    Difference d;
    for (unsigned y = 0; y < a.height(); ++y) {
        for (unsigned x = 0; x < a.width() * 3; ++x) {
            const int e = int(a.row_ptr(y)[x]) - int(b.row_ptr(y)[x]);
            d.squares += double(e) * e;
            d.largest = std::max(d.largest, std::abs(e));
            ++d.samples;
        }
    }
    return d;
}

}  // namespace

// Every kind of JPEG (4:2:0, 4:2:2 and 4:4:4 colour, grey, RGB stored as
// RGB), even and odd sizes, each turn, eighths that the decoder gives as
// its planes and ones it converts: the picture written from the decoder's
// samples stays as near the turned picture as the one written through RGB,
// and a stretch at a time writes the same bytes as all at once.
TEST_F(ImageFileTest, TurnedJpegKeepsTheRgbRoundTripsQuality)
{
    struct Kind {
        const char* name;
        int components, h, v;
        bool storedRgb;
    };
    const Kind kinds[] = {{"4:2:0", 3, 2, 2, false}, {"4:2:2", 3, 2, 1, false}, {"4:4:4", 3, 1, 1, false},
                          {"grey", 1, 1, 1, false},  {"rgb", 3, 1, 1, true}};
    struct Size {
        unsigned width, height, leastWidth, leastHeight;
    };
    const Size sizes[] = {{160, 96, 80, 48}, {171, 109, 80, 40}, {203, 77, 75, 20}, {96, 160, 36, 60}, {67, 45, 60, 40}};
    for (const Kind& kind : kinds) {
        for (const Size& size : sizes) {
            const Bytes pixels = Picture(size.width, size.height, kind.components, size.width + kind.h);
            const std::string source = Path("source.jpg");
            WriteJpeg(source, size.width, size.height, kind.components,
                      kind.components == 1 ? JCS_GRAYSCALE : JCS_RGB, pixels, true, false, kind.h, kind.v,
                      kind.storedRgb);
            for (int quarter = 0; quarter < 4; ++quarter) {
                SCOPED_TRACE(testing::Message() << kind.name << " " << size.width << " x " << size.height
                                                << " at least " << size.leastWidth << " x " << size.leastHeight
                                                << ", " << quarter << " quarter turns");
                // The turned picture, and the file the old procedure wrote of it.
                LoadedImage turned;
                ASSERT_EQ(agg_load_jpeg_rgb24_turned(source.c_str(), &turned.rb, size.leastWidth, size.leastHeight,
                                                     quarter),
                          1);
                ASSERT_EQ(agg_save_jpeg(Path("through-rgb.jpg").c_str(), &turned.rb, 90), 1);
                LoadedImage throughRgb;
                ASSERT_EQ(agg_load_jpeg_rgb24(Path("through-rgb.jpg").c_str(), &throughRgb.rb, 0), 1);

                unsigned width = 0, height = 0;
                ASSERT_EQ(agg_save_jpeg_turned(source.c_str(), Path("whole.jpg").c_str(), size.leastWidth,
                                               size.leastHeight, quarter, 90, size_t(1) << 30, &width, &height),
                          1);
                EXPECT_EQ(width, turned.rb.width());
                EXPECT_EQ(height, turned.rb.height());
                LoadedImage whole;
                ASSERT_EQ(agg_load_jpeg_rgb24(Path("whole.jpg").c_str(), &whole.rb, 0), 1);
                ASSERT_EQ(whole.rb.width(), turned.rb.width());
                ASSERT_EQ(whole.rb.height(), turned.rb.height());

                const Difference viaRgb = Compare(throughRgb.rb, turned.rb);
                const Difference direct = Compare(whole.rb, turned.rb);
                EXPECT_GE(direct.psnr(), viaRgb.psnr() - 0.5) << "largest " << direct.largest << " / " << viaRgb.largest;
                const Difference between = Compare(whole.rb, throughRgb.rb);
                EXPECT_GE(between.psnr(), 40.0) << "largest " << between.largest;

                // A stretch of 16 rows at a time (each decoding the file
                // again) writes the same bytes.
                ASSERT_EQ(agg_save_jpeg_turned(source.c_str(), Path("stretches.jpg").c_str(), size.leastWidth,
                                               size.leastHeight, quarter, 90, 1, &width, &height),
                          1);
                EXPECT_EQ(ReadAll(Path("stretches.jpg")), ReadAll(Path("whole.jpg")));
            }
        }
    }
}

// Files it cannot read or write: 0 and no file left.
TEST_F(ImageFileTest, TurnedJpegRefusals)
{
    WriteJpeg(Path("k.jpg"), 8, 8, 4, JCS_CMYK, Bytes(8 * 8 * 4, 30));
    WriteJpeg(Path("s.jpg"), 32, 16, 3, JCS_RGB, Bytes(32 * 16 * 3, 120));
    Bytes broken = ReadAll(Path("s.jpg"));
    broken.resize(20);  // the header cut short
    WriteAll(Path("broken.jpg"), broken);
    struct Case {
        const char* source;
        const char* target;
        int quarter;
    };
    const Case cases[] = {{"none.jpg", "out.jpg", 1}, {"k.jpg", "out.jpg", 1},         {"s.jpg", "out.jpg", 4},
                          {"s.jpg", "out.jpg", -1},   {"s.jpg", "no/such/out.jpg", 1}, {"broken.jpg", "out.jpg", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.target << ", " << c.quarter);
        unsigned width = 7, height = 7;
        EXPECT_EQ(agg_save_jpeg_turned(Path(c.source).c_str(), Path(c.target).c_str(), 8, 8, c.quarter, 90,
                                       size_t(1) << 20, &width, &height),
                  0);
        EXPECT_FALSE(Exists(Path(c.target)));
        EXPECT_EQ(width, 7u);
    }
    EXPECT_EQ(agg_save_jpeg_turned(nullptr, Path("out.jpg").c_str(), 8, 8, 1, 90, 1, nullptr, nullptr), 0);
    EXPECT_EQ(agg_save_jpeg_turned(Path("s.jpg").c_str(), nullptr, 8, 8, 1, 90, 1, nullptr, nullptr), 0);
}
