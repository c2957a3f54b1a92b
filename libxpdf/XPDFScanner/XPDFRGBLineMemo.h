#ifndef XPDF_RGB_LINE_MEMO_H
#define XPDF_RGB_LINE_MEMO_H

// Rows of four-component image samples (CMYK, DeviceN of four) turned into
// RGB through an image colour map, remembering the pixels converted. The
// colour map works out every such pixel anew, about 200 instructions for a
// device CMYK one, though a photograph repeats most of its samples (a
// 1731 x 1331 CMYK photograph holds 205,000 distinct ones in 2.3 million):
// a pixel converted before is copied, and the new ones of a row are
// converted together by the map, so every pixel is what the map gives for
// it. The memory is a table of fixed size (a pixel that falls on the place
// of another takes it), for one colour map at a time.

#include <cstdint>
#include <vector>

class GfxImageColorMap;

class XPDFRGBLineMemo {
public:
    XPDFRGBLineMemo();

    // Whether rows of `map` are worth remembering: four samples a pixel.
    static bool Suits(GfxImageColorMap *map);

    // As map->getRGBLine(samples, rgb, width): `samples` holds four bytes a
    // pixel, `rgb` takes three. The map must stay the same between calls.
    void getRGBLine(GfxImageColorMap *map, const unsigned char *samples, unsigned char *rgb, int width);

private:
    static constexpr unsigned kSlotBits = 16;
    struct Slot {
        uint32_t samples = 0;
        unsigned char rgb[3] = {0, 0, 0};
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::vector<unsigned char> newSamples_;  // the row's pixels not found
    std::vector<unsigned char> newRGB_;
    std::vector<int> newPlaces_;
};

#endif
