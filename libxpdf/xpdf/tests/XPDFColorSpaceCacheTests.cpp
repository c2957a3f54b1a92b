// ICC-based colour spaces set through the interpreter's colour-space cache.
#include "XPDFGfxTestSupport.h"

#include <gtest/gtest.h>

#include <Array.h>
#include <GfxState.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using xpdftest::PageRun;

void putU32(std::string& out, size_t at, uint32_t value)
{
    // Writes `value` big-endian over the four bytes at `at`, which must already exist.
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

void appendU32(std::string& out, uint32_t value)
{
    out.append(4, '\0');
    putU32(out, out.size() - 4, value);
}

uint32_t s15Fixed16(double value)
{
    // Values are scaled by 65536 and rounded (0.9642 gives 63190), and the cast goes through int32
    // so that negative values keep their two's-complement bits.
    return static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * 65536.0)));
}

// An RGB display profile of matrix and tone curves (sRGB primaries adapted
// to D50), each curve the power `gamma`.
std::string rgbProfile(double gamma)
{
    struct Tag {
        const char* signature;
        std::string data;
    };
    auto xyz = [](double x, double y, double z) {
        std::string data = "XYZ ";
        appendU32(data, 0);
        appendU32(data, s15Fixed16(x));
        appendU32(data, s15Fixed16(y));
        appendU32(data, s15Fixed16(z));
        return data;
    };
    std::string curve = "curv";
    appendU32(curve, 0);
    appendU32(curve, 1);
    // The power is stored as an 8.8 fixed-point number, so a gamma of 1.8 becomes 461; the two
    // zero bytes after it pad the tag to a multiple of four.
    const unsigned power = static_cast<unsigned>(std::lround(gamma * 256.0));
    curve.push_back(static_cast<char>(power >> 8));
    curve.push_back(static_cast<char>(power & 0xFF));
    curve.append(2, '\0');
    const std::vector<Tag> tags = {
        {"wtpt", xyz(0.9642, 1.0, 0.8249)},  {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
        {"gXYZ", xyz(0.3851, 0.7169, 0.0971)}, {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
        {"rTRC", curve}, {"gTRC", curve}, {"bTRC", curve},
    };
    // The 128-byte header gets its size at byte 0 (filled in last), version at 8, class at 12,
    // colour space at 16, connection space at 20, signature at 36 and illuminant at 68.
    std::string profile(128, '\0');
    putU32(profile, 8, 0x02100000);
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, "RGB ");
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    putU32(profile, 68, s15Fixed16(0.9642));
    putU32(profile, 72, s15Fixed16(1.0));
    putU32(profile, 76, s15Fixed16(0.8249));
    appendU32(profile, static_cast<uint32_t>(tags.size()));
    // Tag data begins after the count and the 12-byte table entries: 132 + 12 × 7 = 216 for the
    // first tag. Each XYZ tag is 20 bytes and each curve 16, so every later offset stays a
    // multiple of four.
    size_t offset = profile.size() + 12 * tags.size();
    std::string data;
    for (const Tag& tag : tags) {
        profile.append(tag.signature, 4);
        appendU32(profile, static_cast<uint32_t>(offset + data.size()));
        appendU32(profile, static_cast<uint32_t>(tag.data.size()));
        data += tag.data;
    }
    profile += data;
    // The size is written only once all tag data has been appended.
    putU32(profile, 0, static_cast<uint32_t>(profile.size()));
    return profile;
}

}  // namespace

// Colours set again and again in two ICC-based spaces (random, seeded) come
// out of the interpreter, whose spaces after the first come from its cache,
// exactly as through the space parsed afresh for each colour.
TEST(XPDFColorSpaceCache, ColoursEqualThoseOfFreshlyParsedSpaces)
{
    // The fixed seed gives the same colours on every run, so a failure can be repeated.
    std::mt19937 random(36);
    std::uniform_int_distribution<int> level(0, 1000);
    struct Use {
        int profile;
        double rgb[3];
    };
    std::vector<Use> uses;
    std::string content;
    for (int i = 0; i < 60; ++i) {
        Use use{static_cast<int>(random() % 2), {level(random) / 1000.0, level(random) / 1000.0, level(random) / 1000.0}};
        content += std::string(use.profile == 0 ? "/A" : "/B") + " cs";
        for (double v : use.rgb) content += " " + std::to_string(v);
        // Each use sets the space and colour and fills one square, so it gives exactly one path
        // event, in the order of `uses`.
        content += " sc 0 0 1 1 re f\n";
        uses.push_back(use);
    }
    PageRun page(content, "<< /ColorSpace << /A [/ICCBased 1 0 R] /B [/ICCBased 2 0 R] >> >>",
                 {xpdftest::streamBody("/N 3 /Alternate /DeviceRGB", rgbProfile(1.8)),
                  xpdftest::streamBody("/N 3 /Alternate /DeviceRGB", rgbProfile(2.4))});
    page.run();
    std::vector<xpdftest::ScanEvent> paths;
    for (const xpdftest::ScanEvent& e : page.scanner.events) {
        if (e.kind == "path") paths.push_back(e);
    }
    // Equal counts let path i be paired with use i below.
    ASSERT_EQ(paths.size(), uses.size());

    PDFRectangle box(0, 0, 200, 200);
    GfxState state(72, 72, &box, 0, false);
    bool differ = false;
    for (size_t i = 0; i < uses.size(); ++i) {
        SCOPED_TRACE(i);
        // The profile must have been read: a space that fell back to its
        // alternate would prove nothing.
        ASSERT_EQ(paths[i].fillSpaceMode, csICCBased);
        // Builds [/ICCBased n 0 R] by hand; the resources name profile 0 as object 1 and profile 1
        // as object 2, hence the + 1.
        Object space(new Array(page.xref()));
        space.arrayAdd(Object(objName, "ICCBased"));
        space.arrayAdd(Object(Ref{uses[i].profile + 1, 0}));
        std::unique_ptr<GfxColorSpace> fresh(GfxColorSpace::parse(nullptr, &space, nullptr, &state));
        ASSERT_TRUE(fresh);
        GfxColor color = {};
        for (int k = 0; k < 3; ++k) {
            color.c[k] = paths[i].fillColor[k];
            // The reported components must equal the sc operands, so both conversions start from
            // the same input.
            EXPECT_NEAR(colToDbl(color.c[k]), uses[i].rgb[k], 1e-4);
        }
        GfxRGB rgb;
        fresh->getRGB(&color, &rgb);
        EXPECT_EQ(paths[i].fillRGB[0], rgb.r);
        EXPECT_EQ(paths[i].fillRGB[1], rgb.g);
        EXPECT_EQ(paths[i].fillRGB[2], rgb.b);
        // Set when a green output differs from its input component, which shows the profile's
        // curves were applied.
        differ = differ || rgb.g != color.c[1];
    }
    // The curves do change the colours.
    EXPECT_TRUE(differ);
}
