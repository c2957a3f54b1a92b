#include "bmp/BmpTools.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "bmp/BmpDrawTools.h"

namespace {

// The pixel at (x, y), or null when the sum of a position and an offset lies
// outside the bitmap (a sum past 32 bits included).
unsigned char* PixelAt(CBmp& bmp, uint64_t x, uint64_t y)
{
    if (x >= bmp.Width() || y >= bmp.Height()) return nullptr;
    return bmp.Pixels() + static_cast<size_t>(y) * bmp.RowBytes() + 3 * static_cast<size_t>(x);
}

const unsigned char* PixelAt(const CBmp& bmp, uint64_t x, uint64_t y)
{
    return PixelAt(const_cast<CBmp&>(bmp), x, y);
}

uint8_t RoundByte(double value)
{
    return static_cast<uint8_t>(std::lround(value));
}

// Calls f(pixel) for every pixel of the bitmap.
template <typename F>
void ForEachPixel(CBmp& bmp, F f)
{
    for (uint32_t y = 0; y < bmp.Height(); ++y)
        for (uint32_t x = 0; x < bmp.Width(); ++x) f(PixelAt(bmp, x, y));
}

void SetPixel(unsigned char* pixel, TagRGB color)
{
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
}

// Copies the rectangle into a new bitmap and, with a fill colour, paints the
// copied source pixels with it.
CBmp CopyRect(CBmp& source, TagPoint origin, uint32_t width, uint32_t height,
              const TagRGB* fill)
{
    CBmp result;
    result.Init(width, height);
    for (uint32_t i = 0; i < result.Width(); ++i) {
        for (uint32_t j = 0; j < result.Height(); ++j) {
            unsigned char* from =
                PixelAt(source, uint64_t{origin.x} + i, uint64_t{origin.y} + j);
            if (from == nullptr) continue;
            unsigned char* to = PixelAt(result, i, j);
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            if (fill != nullptr) SetPixel(from, *fill);
        }
    }
    return result;
}

// The area the turned outline encloses, without the outline, by the flood
// fill from the seed.  The fill runs in a frame one pixel wider than the
// outline on every side: when the seed is enclosed this is exactly the fill
// over the whole bound, found without walking it.  A seed on or outside the
// outline (a thin rectangle, rounding at a corner) would flood the bound
// and turn the surroundings with the rectangle; then the enclosed area is
// taken instead: every frame point that the outside cannot reach.
std::vector<TagPoint> EnclosedArea(const std::vector<TagPoint>& outline, TagPoint seed)
{
    if (outline.empty()) return {};
    uint32_t minX = UINT32_MAX, minY = UINT32_MAX, maxX = 0, maxY = 0;
    for (const TagPoint& p : outline) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    // The margin keeps the outline away from 0 and from the 32-bit limit.
    if (minX == 0 || minY == 0 || maxX >= UINT32_MAX - 1 || maxY >= UINT32_MAX - 1) return {};
    const uint32_t ox = minX - 1, oy = minY - 1;
    const uint32_t w = maxX - ox + 2, h = maxY - oy + 2;
    std::vector<TagPoint> local;
    local.reserve(outline.size());
    for (const TagPoint& p : outline) local.emplace_back(p.x - ox, p.y - oy);
    auto onBorder = [w, h](const TagPoint& p) {
        return p.x == 0 || p.y == 0 || p.x == w - 1 || p.y == h - 1;
    };

    std::vector<TagPoint> area;
    const bool seedInFrame = seed.x > ox && seed.y > oy && seed.x - ox < w - 1 && seed.y - oy < h - 1;
    if (seedInFrame) area = BmpGetAreaPoint(local, TagPoint(seed.x - ox, seed.y - oy), w, h);
    if (!seedInFrame || std::any_of(area.begin(), area.end(), onBorder)) {
        const std::vector<TagPoint> outsidePoints = BmpGetAreaPoint(local, TagPoint(0, 0), w, h);
        std::set<TagPoint> excluded(outsidePoints.begin(), outsidePoints.end());
        excluded.insert(local.begin(), local.end());
        area.clear();
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t y = 0; y < h; ++y)
                if (excluded.count(TagPoint(x, y)) == 0) area.emplace_back(x, y);
    }
    for (TagPoint& p : area) p = TagPoint(p.x + ox, p.y + oy);
    return area;
}

}  // namespace

CBmp BmpCopy(const CBmp& source, TagPoint origin, uint32_t width, uint32_t height)
{
    return CopyRect(const_cast<CBmp&>(source), origin, width, height, nullptr);
}

CBmp BmpCut(CBmp& source, TagPoint origin, uint32_t width, uint32_t height, TagRGB fill)
{
    return CopyRect(source, origin, width, height, &fill);
}

void BmpPaste(CBmp& target, const CBmp& source, TagPoint origin)
{
    BmpTransparent(target, source, 0.0, origin);
}

bool BmpTransparent(CBmp& target, const CBmp& source, double alpha, TagPoint origin)
{
    if (!(alpha >= 0.0 && alpha <= 1.0)) return false;
    for (uint32_t j = 0; j < source.Height(); ++j) {
        for (uint32_t i = 0; i < source.Width(); ++i) {
            unsigned char* to = PixelAt(target, uint64_t{origin.x} + i, uint64_t{origin.y} + j);
            if (to == nullptr) continue;
            const unsigned char* from = PixelAt(source, i, j);
            for (int k = 2; k >= 0; --k) to[k] = RoundByte(to[k] * alpha + from[k] * (1.0 - alpha));
        }
    }
    return true;
}

void BmpHorFlip(CBmp& bmp)
{
    const CBmp former(bmp);
    const uint32_t w = bmp.Width();
    for (uint32_t y = 0; y < bmp.Height(); ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned char* from = PixelAt(former, w - 1 - x, y);
            unsigned char* to = PixelAt(bmp, x, y);
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

void BmpVerFlip(CBmp& bmp)
{
    const CBmp former(bmp);
    const uint32_t h = bmp.Height();
    const size_t rowBytes = static_cast<size_t>(bmp.RowBytes());
    for (uint32_t y = 0; y < h; ++y) {
        const unsigned char* from = former.Pixels() + (h - 1 - y) * rowBytes;
        std::copy(from, from + 3 * static_cast<size_t>(bmp.Width()),
                  bmp.Pixels() + y * rowBytes);
    }
}

void BmpResize(CBmp& bmp, uint32_t width, uint32_t height)
{
    CBmp resized;
    resized.Init(width, height);
    // Without pixels there is nothing to sample: the new bitmap stays black.
    if (bmp.Pixels() != nullptr) {
        const double oldW = static_cast<double>(bmp.Width() - 1);
        const double oldH = static_cast<double>(bmp.Height() - 1);
        const double newW = static_cast<double>(static_cast<uint32_t>(width - 1));
        const double newH = static_cast<double>(static_cast<uint32_t>(height - 1));
        for (uint32_t i = 0; i < resized.Width(); ++i) {
            const uint64_t sx = newW == 0 ? 0 : std::llround(i * oldW / newW);
            for (uint32_t j = 0; j < resized.Height(); ++j) {
                const uint64_t sy = newH == 0 ? 0 : std::llround(j * oldH / newH);
                const unsigned char* from = PixelAt(bmp, sx, sy);
                unsigned char* to = PixelAt(resized, i, j);
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        }
    }
    bmp = resized;
}

bool BmpRotatePoint(TagPoint centre, double angle, TagPoint point, TagPoint& out)
{
    const double cx = centre.x, cy = centre.y;
    const double dx = static_cast<double>(point.x) - cx;
    const double dy = static_cast<double>(point.y) - cy;
    const double rx = std::round(cx + dx * std::cos(angle) + dy * std::sin(angle));
    if (!(rx >= 0 && rx <= UINT32_MAX)) return false;
    const double ry = std::round(cy - dx * std::sin(angle) + dy * std::cos(angle));
    if (!(ry >= 0 && ry <= UINT32_MAX)) return false;
    out = TagPoint(static_cast<uint32_t>(rx), static_cast<uint32_t>(ry));
    return true;
}

void BmpTransNoColor(CBmp& bmp)
{
    ForEachPixel(bmp, [](unsigned char* p) {
        const unsigned char grey = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
        p[0] = p[1] = p[2] = grey;
    });
}

void BmpTransBlackWhite(CBmp& bmp, double factor)
{
    const double threshold = BmpCalcAvgColor(bmp) * factor;
    ForEachPixel(bmp, [threshold](unsigned char* p) {
        const unsigned char value = (p[0] + p[1] + p[2]) / 3 <= threshold ? 0 : 255;
        p[0] = p[1] = p[2] = value;
    });
}

void BmpReverseColor(CBmp& bmp)
{
    ForEachPixel(bmp, [](unsigned char* p) {
        for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(255 - p[k]);
    });
}

void BmpAdjustBr(CBmp& bmp, double gain, double offset)
{
    ForEachPixel(bmp, [gain, offset](unsigned char* p) {
        for (int k = 2; k >= 0; --k) {
            const double value = p[k] * gain + offset;
            // A NaN gain or offset gives 0 like a negative value.
            p[k] = value > 255 ? 255 : !(value >= 0) ? 0 : RoundByte(value);
        }
    });
}

uint32_t BmpCalcAvgColor(const CBmp& bmp)
{
    const uint64_t count = uint64_t{3} * bmp.Width() * bmp.Height();
    if (bmp.Pixels() == nullptr || count == 0) return 0;
    uint64_t sum = 0;
    for (uint32_t y = 0; y < bmp.Height(); ++y) {
        for (uint32_t x = 0; x < bmp.Width(); ++x) {
            const unsigned char* p = PixelAt(bmp, x, y);
            sum += uint64_t{p[0]} + p[1] + p[2];
        }
    }
    return static_cast<uint32_t>(sum / count);
}

void BmpRotate(CBmp& bmp, TagPoint centre, double angle, TagPoint origin, uint32_t width,
               uint32_t height, TagRGB background)
{
    // Below 2 x 2 the turned rectangle has no inside to fill.
    if (width < 2 || height < 2 || bmp.Pixels() == nullptr) return;
    const CBmp former(bmp);
    BmpCut(bmp, origin, width, height, background);

    // The far corners lie one pixel beyond the rectangle.
    const TagPoint corners[4] = {origin, TagPoint(origin.x + width, origin.y),
                                 TagPoint(origin.x + width, origin.y + height),
                                 TagPoint(origin.x, origin.y + height)};
    double reach = 0;
    for (const TagPoint& corner : corners) reach = std::max(reach, PointCalcDist(centre, corner));
    // Turned about a centre shifted by the margin, no position goes negative.
    const uint32_t m = static_cast<uint32_t>(std::lround(reach)) + 10;
    const TagPoint shiftedCentre(centre.x + m, centre.y + m);

    std::vector<TagPoint> turned;
    for (const TagPoint& corner : corners) {
        TagPoint out;
        BmpRotatePoint(shiftedCentre, angle, TagPoint(corner.x + m, corner.y + m), out);
        turned.push_back(out);
    }
    TagPoint seed;
    BmpRotatePoint(shiftedCentre, angle, TagPoint(origin.x + m + 1, origin.y + m + 1), seed);
    const std::vector<TagPoint> outline = BmpGetPolygonPoint(turned);
    std::vector<TagPoint> region = EnclosedArea(outline, seed);
    region.insert(region.end(), outline.begin(), outline.end());

    for (const TagPoint& shifted : region) {
        if (shifted.x < m || shifted.y < m) continue;
        const TagPoint position(shifted.x - m, shifted.y - m);
        TagPoint source;
        if (!BmpRotatePoint(centre, -angle, position, source)) continue;
        const unsigned char* from = PixelAt(former, source.x, source.y);
        unsigned char* to = PixelAt(bmp, position.x, position.y);
        if (from == nullptr || to == nullptr) continue;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
}
