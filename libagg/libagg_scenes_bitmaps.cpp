/*
 * Bitmap samples built on CBmp and the bitmap drawing tools: one marks a fixed grid in a loaded
 * picture, one draws a smiley from circle and line points, and one builds a grey photo mosaic. The
 * two sample writers save into the samples folder and return nothing, so a failed load or save is
 * silent. The mosaic greys and resizes each tile before taking its average, since those averages
 * order the tiles.
 */
#include "libagg_scenes.h"

#include <cmath>
#include <map>

#include "bmp/BmpDrawTools.h"
#include "bmp/BmpTools.h"

void BmpRGBTest()
{
    CBmp bmp;
    if (!bmp.Load(LIBAGG_SAMPLES_DIR "/raw.bmp")) return;
    for (unsigned y = 0; y < bmp.Height(); ++y) {
        for (unsigned x = 0; x < bmp.Width(); ++x) {
            unsigned char* p = bmp.Pixels() + static_cast<size_t>(y) * bmp.RowBytes() + 3 * x;
            const unsigned cx = x % 10, cy = y % 10;
            // Offsets assume 3 bytes a pixel: in each 10 x 10 cell the first 4 x 4 corner sets
            // byte 2, the middle 3 x 3 sets byte 1 and the far 3 x 3 corner sets byte 0.
            if (cx <= 3 && cy <= 3) p[2] = 143;
            if (cx >= 4 && cx <= 6 && cy >= 4 && cy <= 6) p[1] = 143;
            if (cx >= 7 && cy >= 7) p[0] = 143;
        }
    }
    bmp.Save(LIBAGG_SAMPLES_DIR "/RGB.bmp");
}

void BmpDrawSmile()
{
    const TagRGB white{255, 255, 255}, black{0, 0, 0}, face{14, 193, 255};
    CBmp bmp;
    bmp.Init(201, 201);
    for (uint32_t y = 0; y < bmp.Height(); ++y)
        for (uint32_t x = 0; x < bmp.Width(); ++x) BmpDrawPoint(bmp, TagPoint(x, y), white);

    const TagPoint centre(100, 100);
    BmpDrawCircle(bmp, centre, 95, face);
    BmpDrawArea(bmp, BmpGetCirclePoint(centre, 95), centre, face);
    for (const TagPoint& eye : {TagPoint(70, 120), TagPoint(130, 120)}) {
        BmpDrawCircle(bmp, eye, 15, black);
        BmpDrawArea(bmp, BmpGetCirclePoint(eye, 15), eye, black);
    }

    // The mouth: the lower halves of two circles, joined at their ends.
    std::vector<TagPoint> mouth;
    for (uint32_t radius : {70u, 65u})
        for (const TagPoint& p : BmpGetCirclePoint(centre, radius))
            if (p.y <= 100) mouth.push_back(p);
    for (const auto& end : {std::make_pair(TagPoint(30, 100), TagPoint(35, 100)),
                            std::make_pair(TagPoint(170, 100), TagPoint(165, 100))}) {
        const std::vector<TagPoint> line = BmpGetLinePoint(end.first, end.second);
        mouth.insert(mouth.end(), line.begin(), line.end());
    }
    BmpDrawPoints(bmp, mouth, black);
    // The seed (100, 32) lies between the two arcs, whose ends are at y 30 and 35, so the fill
    // covers the band they enclose.
    BmpDrawArea(bmp, mouth, TagPoint(100, 32), black);
    bmp.Save(LIBAGG_SAMPLES_DIR "/draw_smile.bmp");
}

void BmpTransImg(CBmp& target, uint32_t targetWidth, uint32_t targetHeight, uint32_t tileWidth,
                 uint32_t tileHeight, const std::vector<std::string>& tilePaths)
{
    // An empty tile size would divide by zero when the cells are counted.
    if (tileWidth == 0 || tileHeight == 0) return;
    std::map<uint32_t, CBmp> byAverage;
    for (const std::string& path : tilePaths) {
        CBmp tile;
        if (!tile.Load(path)) continue;
        BmpResize(tile, tileWidth, tileHeight);
        BmpTransNoColor(tile);
        // Tiles with equal averages share a key, so the later one replaces the earlier; the map
        // keeps them sorted by average.
        byAverage[BmpCalcAvgColor(tile)] = tile;
    }
    if (byAverage.empty()) return;
    std::vector<const CBmp*> tiles;
    for (const auto& entry : byAverage) tiles.push_back(&entry.second);

    BmpTransNoColor(target);
    BmpResize(target, targetWidth, targetHeight);
    // Only whole cells are visited: a 1000-wide target with 300-wide tiles gets 3 columns, and its
    // last 100 columns stay grey.
    for (uint32_t row = 0; row < targetHeight / tileHeight; ++row) {
        for (uint32_t column = 0; column < targetWidth / tileWidth; ++column) {
            const TagPoint origin(column * tileWidth, row * tileHeight);
            const uint32_t average = BmpCalcAvgColor(BmpCopy(target, origin, tileWidth, tileHeight));
            // The cell's average picks a tile by rank: an average of 200 with 5 tiles gives
            // trunc(3.9) = 3.
            const size_t index = static_cast<size_t>(std::trunc(average / 256.0 * tiles.size()));
            BmpPaste(target, *tiles[index], origin);
        }
    }
}
