// Fonts and text width: faces keyed by file and index, unmapped characters,
// and the UTF-8 to UTF-16 conversion behind textWidth.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestTempDir.h"
#include "agg2d.h"

namespace
{
    const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

    // Width of ASCII text at 12 points straight from FreeType, hinted at
    // 1440 dpi, with kerning: the engine's dots.
    double freetypeDots(const char* file, const char* text, FT_Int32 loadFlags = FT_LOAD_DEFAULT)
    {
        // Each call opens and closes its own FreeType library and face, so the reference width
        // shares no state with the engine's caches.
        FT_Library lib;
        FT_Face face;
        if (FT_Init_FreeType(&lib) != 0)
            return -1;
        // A width of -1 marks a library or face that failed to open; callers check for a width
        // above 10, so a missing font fails the test rather than passing with zero.
        double dots = -1;
        if (FT_New_Face(lib, file, 0, &face) == 0)
        {
            // At 1440 dpi a 12 point height is 12 * 1440 / 72 = 240 pixels, so one point is 20
            // dots; callers divide the result by 20 to get points.
            FT_Set_Char_Size(face, 0, 12 * 64, 1440, 1440);
            dots = 0;
            FT_UInt prev = 0;
            for (const char* p = text; *p; ++p)
            {
                // A character the face does not map gets glyph index 0, and its advance is still
                // added here; callers pass only text the face maps.
                FT_UInt index = FT_Get_Char_Index(face, FT_ULong(*p));
                if (prev && FT_HAS_KERNING(face))
                {
                    FT_Vector k;
                    // Kerning is skipped for the first glyph, where prev is still 0, and for faces
                    // without kerning data; the default mode gives scaled values in 26.6 fixed
                    // point, hence the division by 64.
                    FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k);
                    dots += k.x / 64.0;
                }
                // The load flags decide hinting: FT_LOAD_DEFAULT hints, and FT_LOAD_NO_HINTING
                // gives the unhinted width used by the hinting test.
                FT_Load_Glyph(face, index, loadFlags);
                dots += face->glyph->advance.x / 64.0;
                prev = index;
            }
            FT_Done_Face(face);
        }
        FT_Done_FreeType(lib);
        return dots;
    }

    std::vector<unsigned> utf16(const char* text, int* count)
    {
        uint16_t* units = nullptr;
        *count = agg_utf8_to_utf16(text, &units);
        std::vector<unsigned> out;
        if (units)
        {
            // The loop reads count + 1 units so that the terminating zero is compared as well; if
            // no buffer came back, the vector stays empty.
            for (int i = 0; i <= *count; ++i)
                out.push_back(units[i]);
            // The buffer from agg_utf8_to_utf16 belongs to the caller and is released with
            // std::free.
            std::free(units);
        }
        return out;
    }
}

TEST(Agg2DText, Utf8ToUtf16)
{
    struct Case
    {
        const char* name;
        std::string text;
        int count;
        std::vector<unsigned> units;  // with the terminating zero
    };
    // Conversion stops at the first byte that cannot start or finish a sequence, and the units
    // converted so far are kept. For example, "ab\xFF" "cd" gives count 2 and {0x61, 0x62, 0}.
    // Each literal is split after its escape because "\xFFcd" would read as a single hex escape.
    const Case cases[] = {
        {"ascii", "abc", 3, {0x61, 0x62, 0x63, 0}},
        {"two and three bytes", "\xC3\xA9\xE4\xB8\xAD", 2, {0xE9, 0x4E2D, 0}},
        {"surrogate pair", "\xF0\x9F\x98\x80", 2, {0xD83D, 0xDE00, 0}},
        {"byte 0xFF ends", "ab\xFF" "cd", 2, {0x61, 0x62, 0}},
        {"stray continuation ends", "a\x80" "b", 1, {0x61, 0}},
        {"cut short by the end", "a\xE4\xB8", 1, {0x61, 0}},
        {"empty", "", 0, {0}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        int count = 0;
        std::vector<unsigned> units = utf16(k.text.c_str(), &count);
        EXPECT_EQ(count, k.count);
        EXPECT_EQ(units, k.units);
    }

    // The output pointer starts out non-null, so the test can see that a null input both returns
    // -1 and resets the pointer to null.
    uint16_t* none = reinterpret_cast<uint16_t*>(1);
    EXPECT_EQ(agg_utf8_to_utf16(nullptr, &none), -1);
    EXPECT_EQ(none, nullptr);
}

TEST(Agg2DText, Utf8ToUtf16GrowsWithoutLoss)
{
    // Sixty-four ASCII bytes need 65 units with the terminator; units[63] and units[64] check the
    // last character and the zero at the end.
    std::string ascii(64, 'x');
    int count = 0;
    std::vector<unsigned> units = utf16(ascii.c_str(), &count);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(units[63], unsigned('x'));
    EXPECT_EQ(units[64], 0u);

    std::string wide;
    // Each four-byte sequence becomes the surrogate pair 0xD83D, 0xDE00, as in the case above, so
    // 40 of them give 80 units. Every pair is checked to show that no earlier unit is lost as the
    // output grows.
    for (int i = 0; i < 40; ++i)
        wide += "\xF0\x9F\x98\x80";
    units = utf16(wide.c_str(), &count);
    ASSERT_EQ(count, 80);
    for (int i = 0; i < 80; i += 2)
    {
        EXPECT_EQ(units[size_t(i)], 0xD83Du);
        EXPECT_EQ(units[size_t(i) + 1], 0xDE00u);
    }
}

TEST(Agg2DText, WidthIsEngineAdvanceOverTwenty)
{
    Agg2D g;
    ASSERT_TRUE(g.setFont(kDejaVu, 12, false, false, 0, Agg2D::RasterFontCache, 0));
    EXPECT_EQ(g.fontHeight(), 12.0);
    // The engine is expected to report the same width as FreeType in dots, divided by 20 to get
    // points at height 12.
    const double expected = freetypeDots(kDejaVu, "Hello") / 20.0;
    // A width above 10 shows that the reference font was actually found.
    EXPECT_GT(expected, 10.0);
    // The screen-to-world measure of the identity is 1 to seven places.
    EXPECT_NEAR(g.textWidth("Hello"), expected, 1e-5);
    EXPECT_NEAR(g.textWidth_old("Hello"), expected, 1e-5);
    EXPECT_GT(g.textBBbox("Hello"), 0.0);

    // An empty or null text, any character the font lacks (at the start or the end), or a
    // surrogate pair each make the whole width 0, not the width of a prefix.
    EXPECT_EQ(g.textWidth(""), 0.0);
    EXPECT_EQ(g.textWidth(nullptr), 0.0);
    EXPECT_EQ(g.textWidth("Hello\xE4\xB8\xAD"), 0.0) << "an unmapped character";
    EXPECT_EQ(g.textWidth("\xE4\xB8\xAD" "Hello"), 0.0);
    EXPECT_EQ(g.textWidth("A\xF0\x9F\x98\x80"), 0.0) << "text beyond the BMP";
    // A 0xFF byte ends the UTF-8 conversion, so only "He" is measured, matching the "byte 0xFF
    // ends" case of the conversion test.
    EXPECT_NEAR(g.textWidth("He\xFFllo"), freetypeDots(kDejaVu, "He") / 20.0, 1e-5);
    EXPECT_NEAR(g.textWidth("Hello"), expected, 1e-5) << "a failed lookup leaves no trace";

    // Under a uniform scale of 2 the engine height doubles and the width is
    // mapped back.
    Agg2D scaled;
    scaled.scaleTransformCTM(2, 2);
    ASSERT_TRUE(scaled.setFont(kDejaVu, 12, false, false, 0, Agg2D::RasterFontCache, 0));
    // Rounding of advances at the doubled engine height need not halve exactly, hence the looser
    // tolerance of 0.3 instead of 1e-5.
    EXPECT_NEAR(scaled.textWidth("Hello"), expected, 0.3);
}

TEST(Agg2DText, FacesOfOneFileAreKeptApart)
{
    Agg2D g;
    std::vector<double> widths;
    // Faces 0 to 2 of one collection file must each load and measure; the next test shows that
    // face 3 of the same file fails.
    for (int face = 0; face < 3; ++face)
    {
        ASSERT_TRUE(g.setFont(kZenHei, 12, false, false, face, Agg2D::RasterFontCache, 0))
            << face;
        widths.push_back(g.textWidth("Hello, iiii WWWW"));
        EXPECT_GT(widths.back(), 0.0);
    }
    // The text mixes narrow and wide letters, so faces with different metrics are likely to give
    // different widths.
    EXPECT_TRUE(widths[0] != widths[1] || widths[1] != widths[2])
        << "all faces measured alike: glyphs of one face served for another";
    // Back to face 0: its own glyphs again.
    ASSERT_TRUE(g.setFont(kZenHei, 12, false, false, 0, Agg2D::RasterFontCache, 0));
    // An exact comparison: the glyphs of face 0, kept apart from those of faces 1 and 2, reproduce
    // its first width bit for bit.
    EXPECT_EQ(g.textWidth("Hello, iiii WWWW"), widths[0]);
}

TEST(Agg2DText, MissingFaceOrFileFails)
{
    for (Agg2D::FontCacheType cache : {Agg2D::RasterFontCache, Agg2D::MeasureFontCache})
    {
        // SCOPED_TRACE prints the enumerator's value, so a failure shows which cache type was
        // running.
        SCOPED_TRACE(cache);
        Agg2D g;
        ASSERT_TRUE(g.setFont(kDejaVu, 12, false, false, 0, cache, 0));
        const struct
        {
            const char* file;
            int face;
        } failures[] = {
            {kZenHei, 3}, {kDejaVu, 1}, {kDejaVu, -1}, {"/nonexistent/font.ttf", 0},
            {"/etc/hostname", 0}, {"/usr/share/fonts", 0}, {"/dev/null", 0}, {nullptr, 0},
        };
        for (const auto& f : failures)
        {
            EXPECT_FALSE(g.setFont(f.file, 10, false, false, f.face, cache, 0.5))
                << (f.file ? f.file : "null") << " " << f.face;
            // After a failed load, both width methods give 0 rather than measuring with the font
            // that was set before.
            EXPECT_EQ(g.textWidth("Hello"), 0.0);
            EXPECT_EQ(g.textWidth_old("Hello"), 0.0);
            EXPECT_EQ(g.fontHeight(), 10.0) << "stored before loading";
        }
        // A failed load does not prevent a later valid setFont from working again.
        EXPECT_TRUE(g.setFont(kDejaVu, 12, false, false, 0, cache, 0));
        EXPECT_GT(g.textWidth("Hello"), 0.0);
    }
}

// A font file cut short anywhere loads, or fails, and measures as the
// engine's face read from memory does.
TEST(Agg2DText, TruncatedFontFilesMeasureAsTheEngine)
{
    TestTempDir dir("agg2d_cut_fonts");
    ASSERT_TRUE(dir.ok());
    const char* sources[] = {kDejaVu, "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"};
    size_t loaded = 0, failed = 0;
    for (const char* source : sources)
    {
        std::FILE* in = std::fopen(source, "rb");
        ASSERT_NE(in, nullptr) << source;
        std::vector<char> bytes;
        // The font file is read in 64 KB chunks until fread returns 0.
        char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(in);
        const size_t size = bytes.size();
        // The lengths run from a single byte up to one byte short of the whole file, so some cuts
        // land in the header and tables and others near the end.
        const size_t lengths[] = {1, 12, 100, 400, 1000, 5000, 20000, size / 4, size / 2,
                                  size * 3 / 4, size - 2000, size - 1};
        for (size_t length : lengths)
        {
            SCOPED_TRACE(std::string(source) + " cut at " + std::to_string(length));
            const std::string path = dir.file("cut" + std::to_string(length) + ".ttf");
            std::FILE* out = std::fopen(path.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            // Only the first length bytes are written, giving a truncated copy of the font.
            ASSERT_EQ(std::fwrite(bytes.data(), 1, length, out), length);
            std::fclose(out);
            Agg2D raster, measure;
            const bool rasterLoaded =
                raster.setFont(path.c_str(), 12, false, false, 0, Agg2D::RasterFontCache, 0);
            // Both cache types must agree on whether the truncated file loads at all.
            ASSERT_EQ(measure.setFont(path.c_str(), 12, false, false, 0, Agg2D::MeasureFontCache,
                                      0),
                      rasterLoaded);
            (rasterLoaded ? loaded : failed) += 1;
            // The widths must match even when the load failed, where both are expected to be 0,
            // and for a character the font lacks.
            for (const char* text : {"Hello AVATAR", "Wo", "\xE4\xB8\xAD"})
                EXPECT_EQ(measure.textWidth(text), raster.textWidth(text)) << text;
        }
    }
    // Both counters must be positive, so the test covers loaded and rejected files alike.
    EXPECT_GT(loaded, 0u);
    EXPECT_GT(failed, 0u);
}

// Measuring reads a font file without mapping it: a mapping keeps the
// kernel's 64 KB window around each page touched, and the glyphs of a large
// collection lie far apart.
TEST(Agg2DText, MeasureCacheKeepsNoMappingOfTheFile)
{
    // The lambda scans /proc/self/maps for the path. It returns true when the maps file cannot be
    // read, so the check fails instead of passing unseen.
    const auto mapped = [](const char* file) {
        std::FILE* maps = std::fopen("/proc/self/maps", "r");
        if (maps == nullptr)
            return true;
        char line[4096];
        bool found = false;
        while (std::fgets(line, sizeof line, maps) != nullptr)
            found = found || std::strstr(line, file) != nullptr;
        std::fclose(maps);
        return found;
    };
    // The file must not be mapped before measuring starts, or the check after measuring would
    // prove nothing.
    ASSERT_FALSE(mapped(kZenHei));
    Agg2D measure;
    ASSERT_TRUE(measure.setFont(kZenHei, 10.5, false, false, 0, Agg2D::MeasureFontCache, 0));
    std::string text;
    // Code points from 0x4E00 upward in steps of 97 below 0x9FA5 give 216 characters, each encoded
    // by hand as three UTF-8 bytes, because all of them lie between 0x800 and 0xFFFF.
    for (unsigned c = 0x4E00; c < 0x9FA5; c += 97)
    {
        text += char(0xE0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
    const double width = measure.textWidth(text.c_str());
    // Since text.size() / 3 is 216 characters, this expects each character to advance about one em
    // of 10.5, for about 2268 in total, within 5%.
    EXPECT_NEAR(width, 10.5 * double(text.size() / 3), 10.5 * double(text.size() / 3) * 0.05);
    EXPECT_FALSE(mapped(kZenHei));

    Agg2D raster;
    ASSERT_TRUE(raster.setFont(kZenHei, 10.5, false, false, 0, Agg2D::RasterFontCache, 0));
    // The rendering cache must report exactly the same width as the measuring cache for the same
    // face and size.
    EXPECT_EQ(raster.textWidth(text.c_str()), width);
}

// A face's kerning is scaled by the size set on it: a size measured again
// after another, from remembered glyphs, kerns at its own size.
TEST(Agg2DText, MeasureCacheKernsAtItsOwnSizeAfterOthers)
{
    const char* text = "AVAVAV To WAVE";
    Agg2D raster, measure;
    ASSERT_TRUE(raster.setFont(kDejaVu, 12, false, false, 0, Agg2D::RasterFontCache, 0));
    // This is the sum of separately measured letters, with no pair kerned. The asserted pair text
    // must come out narrower, or the font offers no kerning to test.
    const double plain = raster.textWidth("A") * 5 + raster.textWidth("V") * 3;
    ASSERT_LT(raster.textWidth("AVAVAVVA"), plain) << "the font no longer kerns A and V";
    // Sizes 12 and 30 come back after other sizes, so the measuring cache serves remembered glyphs
    // first loaded while another size was set on the face.
    for (double size : {12.0, 30.0, 12.0, 7.5, 30.0, 12.0})
    {
        SCOPED_TRACE(size);
        ASSERT_TRUE(raster.setFont(kDejaVu, size, false, false, 0, Agg2D::RasterFontCache, 0));
        ASSERT_TRUE(measure.setFont(kDejaVu, size, false, false, 0, Agg2D::MeasureFontCache, 0));
        EXPECT_EQ(measure.textWidth(text), raster.textWidth(text));
        EXPECT_EQ(measure.textWidth_old(text), raster.textWidth_old(text));
    }
}

TEST(Agg2DText, FacesBeyondThirtyTwoAreReopened)
{
    // 33 paths to one font are 33 keys; the first is closed to make room for
    // the last and opened again when asked for.
    TestTempDir dir("agg2d_fonts");
    ASSERT_TRUE(dir.ok());
    std::vector<std::string> links;
    for (int i = 0; i < 33; ++i)
    {
        links.push_back(dir.file("f" + std::to_string(i) + ".ttf"));
        // Every link points to one font, so the 33 keys hold identical glyphs and every width must
        // equal the first.
        ASSERT_EQ(symlink(kDejaVu, links.back().c_str()), 0);
    }
    for (Agg2D::FontCacheType cache : {Agg2D::RasterFontCache, Agg2D::MeasureFontCache})
    {
        SCOPED_TRACE(cache);
        Agg2D g;
        double first = 0;
        for (const std::string& link : links)
        {
            ASSERT_TRUE(g.setFont(link.c_str(), 12, false, false, 0, cache, 0));
            double w = g.textWidth("Hello");
            if (first == 0)
                first = w;
            EXPECT_EQ(w, first);
        }
        // A face index the file lacks must fail and must leave room for reopening the same path at
        // face 0.
        EXPECT_FALSE(g.setFont(links[0].c_str(), 12, false, false, 4, cache, 0));
        ASSERT_TRUE(g.setFont(links[0].c_str(), 12, false, false, 0, cache, 0));
        EXPECT_EQ(g.textWidth("Hello"), first);
    }
}

TEST(Agg2DText, ManySizesOfOneFace)
{
    // Each size is a font setting of its own in the glyph cache.
    Agg2D g;
    double previous = 0;
    for (int size = 1; size <= 40; ++size)
    {
        ASSERT_TRUE(g.setFont(kDejaVu, size, false, false, 0, Agg2D::RasterFontCache, 0));
        double w = g.textWidth("Hello");
        // Widths must rise strictly from size 1 to 40; a size served from another size's glyphs
        // would break the order.
        EXPECT_GT(w, previous) << size;
        previous = w;
    }
    ASSERT_TRUE(g.setFont(kDejaVu, 12, false, false, 0, Agg2D::RasterFontCache, 0));
    // After 40 sizes, size 12 still matches the FreeType reference.
    EXPECT_NEAR(g.textWidth("Hello"), freetypeDots(kDejaVu, "Hello") / 20.0, 1e-5);
}

TEST(Agg2DText, DrawTextPaintsRasterAndOutlineGlyphs)
{
    for (Agg2D::FontCacheType type : {Agg2D::RasterFontCache, Agg2D::VectorFontCache})
    {
        std::vector<uint8_t> buf(200 * 60 * 4, 0);
        Agg2D g;
        // The buffer holds 200 by 60 pixels of four bytes each, with a row stride of 800 bytes.
        g.attach(buf.data(), 200, 60, 200 * 4);
        g.clearAll(0, 0, 0, 0);
        const double height = type == Agg2D::VectorFontCache ? 1.0 : 20.0;
        ASSERT_TRUE(g.setFont(kDejaVu, height, false, false, 0, type, 0));
        g.setFillColor(255, 255, 255, 255);
        g.setStrokeColorTransparent();
        // The trailing 0xFF byte ends the text, but the two letters before it must still paint.
        g.drawText(10, 40, "Hi\xFF", false, 0, 0);
        size_t painted = 0;
        // Every fourth byte, starting at index 3, is the pixel's last channel; clearAll zeroed
        // them all, so any nonzero byte was painted by the glyphs.
        for (size_t i = 3; i < buf.size(); i += 4)
            painted += buf[i] != 0;
        EXPECT_GT(painted, 20u) << type;
    }
}

TEST(Agg2DText, HintsWaitForSetFontAndVectorHeightsIgnoreTheMatrix)
{
    Agg2D g;
    ASSERT_TRUE(g.setFont(kDejaVu, 12, false, false, 0, Agg2D::RasterFontCache, 0));
    const double hinted = g.textWidth("Hello");
    const double unhinted = freetypeDots(kDejaVu, "Hello", FT_LOAD_NO_HINTING) / 20.0;
    // Hinting must change the width at this size, or the checks below could not tell a hinted
    // width from an unhinted one.
    ASSERT_NE(hinted, unhinted);
    g.textHints(false);
    EXPECT_FALSE(g.textHints());
    // Turning hints off changes the reported flag at once, but the loaded font keeps its hinted
    // glyphs until the next setFont.
    EXPECT_EQ(g.textWidth("Hello"), hinted) << "hints change at the next setFont";
    ASSERT_TRUE(g.setFont(kDejaVu, 12, false, false, 0, Agg2D::RasterFontCache, 0));
    EXPECT_NEAR(g.textWidth("Hello"), unhinted, 1e-5);

    // Outline glyphs take the height in user units and report the width
    // unmapped, whatever the matrix.
    Agg2D plain, scaled;
    scaled.scaleTransformCTM(2, 2);
    ASSERT_TRUE(plain.setFont(kDejaVu, 12, false, false, 0, Agg2D::VectorFontCache, 0));
    ASSERT_TRUE(scaled.setFont(kDejaVu, 12, false, false, 0, Agg2D::VectorFontCache, 0));
    EXPECT_GT(plain.textWidth("Hello"), 10.0);
    // An exact match: the doubled matrix changes neither the outline height nor the reported
    // width.
    EXPECT_EQ(scaled.textWidth("Hello"), plain.textWidth("Hello"));
}

namespace
{
    // Every font file of the system, in a fixed order.
    std::vector<std::string> systemFontFiles()
    {
        std::vector<std::string> files;
        const char* suffixes[] = {".ttf", ".otf", ".ttc", ".pfb", ".t1", ".pcf.gz"};
        // The error code stops the walk at the first error instead of throwing; a missing font
        // directory yields an empty list.
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        {
            const std::string path = it->path().string();
            for (const char* suffix : suffixes)
            {
                const size_t n = std::strlen(suffix);
                // A path counts only if it is longer than the suffix and ends with it, so a file
                // named just ".ttf" is not listed.
                if (path.size() > n && path.compare(path.size() - n, n, suffix) == 0)
                    files.push_back(path);
            }
        }
        // Sorting fixes the order that the directory walk does not guarantee, so the seeded random
        // picks choose the same files on every run.
        std::sort(files.begin(), files.end());
        return files;
    }

    // UTF-8 of a random text: ASCII (two texts in three, which most fonts
    // map whole), or mostly ASCII with Latin, Greek, Cyrillic, CJK, symbols,
    // characters beyond the BMP and unassigned ones.
    std::string randomText(std::mt19937& random)
    {
        // The ASCII range is listed four times among the 13 ranges. When the text is not all
        // ASCII, each character draws one of the 13 ranges at random.
        static const std::pair<unsigned, unsigned> kRanges[] = {
            {0x20, 0x7E}, {0x20, 0x7E}, {0x20, 0x7E}, {0x20, 0x7E}, {0xA0, 0x17F},
            {0x391, 0x3C9}, {0x410, 0x44F}, {0x2000, 0x206F}, {0x2190, 0x22FF},
            {0x3000, 0x303F}, {0x4E00, 0x4FFF}, {0xE000, 0xE0FF}, {0x1F600, 0x1F64F}};
        // The text is 1 to 12 characters long.
        const size_t length = 1 + random() % 12;
        const bool ascii = random() % 3 != 0;
        std::string text;
        for (size_t i = 0; i < length; ++i)
        {
            const auto& range =
                kRanges[ascii ? 0 : random() % (sizeof kRanges / sizeof kRanges[0])];
            const unsigned c = range.first + unsigned(random() % (range.second - range.first + 1));
            if (c < 0x80)
                text += char(c);
            else if (c < 0x800)
            {
                text += char(0xC0 | (c >> 6));
                text += char(0x80 | (c & 0x3F));
            }
            else if (c < 0x10000)
            {
                text += char(0xE0 | (c >> 12));
                text += char(0x80 | ((c >> 6) & 0x3F));
                text += char(0x80 | (c & 0x3F));
            }
            else
            {
                // Code points from 0x10000 take four bytes; 0x1F600, for example, becomes F0 9F 98
                // 80, the sequence the conversion test turns into the surrogate pair 0xD83D,
                // 0xDE00.
                text += char(0xF0 | (c >> 18));
                text += char(0x80 | ((c >> 12) & 0x3F));
                text += char(0x80 | ((c >> 6) & 0x3F));
                text += char(0x80 | (c & 0x3F));
            }
        }
        return text;
    }
}

// The measuring cache loads glyphs through FreeType streams of its own and
// renders nothing; its widths must be the rendering engine's, bit for bit,
// for every font, size, hinting, matrix and text.
TEST(Agg2DText, MeasureCacheWidthsEqualRasterCacheWidths)
{
    const std::vector<std::string> files = systemFontFiles();
    ASSERT_GT(files.size(), 20u);
    // A fixed seed makes every run pick the same files, sizes and texts, so a failure can be
    // reproduced from its trace.
    std::mt19937 random(36);
    Agg2D raster, measure, shared;
    size_t measured = 0, nonZero = 0;
    for (int round = 0; round < 600; ++round)
    {
        const std::string& file = files[random() % files.size()];
        // Only collection files get a face index from 0 to 2; other files always use face 0.
        const int face = file.size() > 4 && file.compare(file.size() - 4, 4, ".ttc") == 0
                             ? int(random() % 3) : 0;
        const double sizes[] = {1, 6.5, 7.3, 9, 10, 10.5, 11, 12, 14, 17.75, 24, 36};
        const double size = sizes[random() % (sizeof sizes / sizeof sizes[0])];
        // Hints are off in about one round in four, and one round in five uses a uniform scale of
        // 1.5.
        const bool hints = random() % 4 != 0;
        const double scale = random() % 5 == 0 ? 1.5 : 1.0;
        Agg2D* canvases[] = {&raster, &measure, &shared};
        for (Agg2D* canvas : canvases)
        {
            // The matrix is reset before scaling, so the scales of earlier rounds do not pile up.
            canvas->resetTransformCTM();
            canvas->scaleTransformCTM(scale, scale);
            canvas->textHints(hints);
        }
        const bool rasterLoaded =
            raster.setFont(file.c_str(), size, false, false, face, Agg2D::RasterFontCache, 0);
        const bool measureLoaded =
            measure.setFont(file.c_str(), size, false, false, face, Agg2D::MeasureFontCache, 0);
        // Files that no cache can load, such as unsupported formats, must fail the same way in
        // both caches; they are then skipped.
        ASSERT_EQ(rasterLoaded, measureLoaded) << file << " face " << face;
        if (!rasterLoaded)
            continue;
        for (int t = 0; t < 4; ++t)
        {
            const std::string text = randomText(random);
            SCOPED_TRACE(file + " face " + std::to_string(face) + " size " +
                         std::to_string(size) + " hints " + std::to_string(hints) + " text " +
                         text);
            const double expected = raster.textWidth(text.c_str());
            EXPECT_EQ(measure.textWidth(text.c_str()), expected);
            // One canvas switching between the two keeps their glyphs apart.
            ASSERT_TRUE(shared.setFont(file.c_str(), size, false, false, face,
                                       t % 2 ? Agg2D::RasterFontCache : Agg2D::MeasureFontCache, 0));
            EXPECT_EQ(shared.textWidth(text.c_str()), expected);
            ++measured;
            nonZero += expected != 0;
        }
    }
    // Most texts must have a width, or the comparison would prove little.
    EXPECT_GT(measured, 1500u);
    // More than a third of the widths must be nonzero, because texts with an unmapped character
    // measure 0.
    EXPECT_GT(nonZero, measured / 3);
}

TEST(Agg2DText, MeasureCacheDrawsNothing)
{
    std::vector<uint8_t> buf(200 * 60 * 4, 0);
    Agg2D g;
    g.attach(buf.data(), 200, 60, 200 * 4);
    g.clearAll(0, 0, 0, 0);
    ASSERT_TRUE(g.setFont(kDejaVu, 20, false, false, 0, Agg2D::MeasureFontCache, 0));
    g.setFillColor(255, 255, 255, 255);
    g.drawText(10, 40, "Hi", false, 0, 0);
    // Every last-channel byte must still be zero after drawText with the measuring cache.
    for (size_t i = 3; i < buf.size(); i += 4)
        ASSERT_EQ(buf[i], 0) << i;
    // A positive width shows the font did load, so the empty buffer is not explained by a failed
    // setFont.
    EXPECT_GT(g.textWidth("Hi"), 0.0);
}
