/*
 * Splits a one-bit stencil image run into several image runs, one for each band of ink. The mask
 * is read as packed rows, most significant bit first. FindBands marks the rows (or columns)
 * holding ink, joins them into runs across gaps that widen until at most kMostBands remain, and
 * bounds each run's ink. AppendBands reads the mask from the pixel store or its PNG file. It stops
 * when the rotation is not a quarter turn, when a turned picture is also flipped, or when the
 * bands cover over three quarters of it. Otherwise it cuts, turns and saves each band as a PNG
 * beside the original and appends a copy of the run placed over that band.
 */
#include "WzDocxStencilBands.h"

#include <cmath>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "WzArray.h"
#include "WzDocxImageInfo.h"
#include "WzDocxRunImage.h"
#include "WzString.h"
#include "XPDFImagePixelStore.h"
#include "pngutils/libpng_utils.h"

namespace {

// The bits of byte `index` of a row that lie within [x0, x1).
unsigned char maskWithin(size_t index, int x0, int x1)
{
    // Example: byte 1 covers columns 8 to 15. For x0 10 and x1 13 the masks 0x3F and 0xF8 leave
    // 0x38, which is columns 10 to 12.
    const long first = long(index) * 8;
    unsigned char mask = 0xFF;
    if (x0 > first) {
        // The shift is capped at 8, so a byte far outside the range gets mask 0 without an
        // over-wide shift.
        mask &= static_cast<unsigned char>(0xFF >> std::min<long>(8, x0 - first));
    }
    if (x1 < first + 8) {
        mask &= static_cast<unsigned char>(0xFF << std::min<long>(8, first + 8 - x1));
    }
    return mask;
}

// Whether the row holds ink in columns [x0, x1).
bool inkWithin(const unsigned char* row, int x0, int x1)
{
    if (x0 >= x1) {
        return false;
    }
    // Only bytes from x0/8 through (x1-1)/8 are read; the early return keeps x1-1 from wrapping
    // when x1 is 0.
    for (size_t i = size_t(x0) / 8; i <= size_t(x1 - 1) / 8; ++i) {
        if (row[i] & maskWithin(i, x0, x1)) {
            return true;
        }
    }
    return false;
}

// The first and last column with ink in [x0, x1) of a row; false for none.
bool inkExtent(const unsigned char* row, int x0, int x1, int* first, int* last)
{
    bool found = false;
    // The x0 < x1 test comes first, so an empty range never computes size_t(x1 - 1).
    for (size_t i = size_t(x0) / 8; x0 < x1 && i <= size_t(x1 - 1) / 8; ++i) {
        const unsigned char byte = row[i] & maskWithin(i, x0, x1);
        if (!byte) {
            continue;
        }
        // The byte is non-zero here, so both scans stop: 0x38 gives lo 2 and hi 4.
        int lo = 0, hi = 7;
        while (!(byte & (0x80 >> lo))) ++lo;
        while (!(byte & (0x80 >> hi))) --hi;
        // Bytes are scanned left to right, so first is set by the leftmost inked byte and last by
        // the rightmost.
        if (!found) {
            *first = int(i) * 8 + lo;
        }
        *last = int(i) * 8 + hi;
        found = true;
    }
    return found;
}

struct Run {
    int begin, end;  // lines [begin, end)
};

// Runs of lines marked in `ink` joined over fewer than `gap` blank lines;
// the gap is doubled until there are at most `most`.
std::vector<Run> joinedRuns(const std::vector<bool>& ink, int gap, int most)
{
    // The first pass collects maximal runs of marked lines; every later pass starts from these.
    std::vector<Run> lines;
    for (int i = 0; i < int(ink.size());) {
        if (!ink[size_t(i)]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < int(ink.size()) && ink[size_t(j)]) ++j;
        lines.push_back({i, j});
        i = j;
    }
    // A gap of 1 joins nothing, since maximal runs are at least one blank line apart. Example:
    // lines [0,5), [8,10), [30,40) with gap 4 and most 2 join into [0,10) and [30,40), which is
    // returned.
    for (long g = std::max(1, gap);; g *= 2) {
        std::vector<Run> runs;
        for (const Run& line : lines) {
            if (!runs.empty() && line.begin - runs.back().end < g) {
                runs.back().end = line.end;
            } else {
                runs.push_back(line);
            }
        }
        if (int(runs.size()) <= most) {
            return runs;
        }
    }
}

// Quarter turns (0 to 3) of a rotation in degrees; -1 for any other angle.
int quarterTurns(double degrees)
{
    const double turns = degrees / 90.0;
    const double whole = std::round(turns);
    // NaN and infinities fail the isfinite test; any angle more than a ten-thousandth of a turn
    // from a quarter is refused.
    if (!std::isfinite(turns) || std::fabs(turns - whole) > 1e-4) {
        return -1;
    }
    // Negative turns wrap round: -90 degrees gives whole -1 and so 3.
    return int(((long long)whole % 4 + 4) % 4);
}

// `path` with `tag` put before its extension (at its end when it has none).
std::string taggedPath(const std::string& path, const std::string& tag)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory. So "/a.b/img" becomes "/a.b/img-band0"
    // and "/x/img.png" becomes "/x/img-band0.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + tag;
    }
    return path.substr(0, dot) + tag + path.substr(dot);
}

// The bits of `band` of a picture, rows of whole bytes.
std::vector<unsigned char> cut(const unsigned char* bits, size_t rowBytes, const WzDocxStencilBands::Band& band)
{
    const size_t outBytes = (size_t(band.width) + 7) / 8;
    std::vector<unsigned char> out(outBytes * size_t(band.height), 0);
    // Example: band.x 11 gives start 1 and shift 3. Each output byte is row[1] << 3 joined with
    // row[2] >> 5, which is columns 11 to 18.
    const int shift = band.x % 8;
    const size_t start = size_t(band.x) / 8;
    for (int y = 0; y < band.height; ++y) {
        const unsigned char* row = bits + size_t(band.y + y) * rowBytes;
        unsigned char* target = out.data() + size_t(y) * outBytes;
        for (size_t j = 0; j < outBytes; ++j) {
            const size_t at = start + j;
            // The work is done in unsigned int; bits pushed past eight are dropped by the cast to
            // a byte.
            unsigned int byte = at < rowBytes ? unsigned(row[at]) << shift : 0u;
            if (shift && at + 1 < rowBytes) {
                byte |= unsigned(row[at + 1]) >> (8 - shift);
            }
            target[j] = static_cast<unsigned char>(byte);
        }
        // Padding bits beyond the band's width are cleared: a width of 10 keeps the top two bits
        // of the last byte (0xC0).
        if (band.width % 8) {
            target[outBytes - 1] &= static_cast<unsigned char>(0xFF << (8 - band.width % 8));
        }
    }
    return out;
}

// Bilevel rows of whole bytes turned clockwise by `quarter` quarter turns:
// `width` x `height` pixels become `height` x `width` for an odd quarter.
std::vector<unsigned char> turned(const std::vector<unsigned char>& bits, int width, int height, int quarter)
{
    if (quarter == 0) {
        return bits;
    }
    const size_t inBytes = (size_t(width) + 7) / 8;
    const int outWidth = quarter % 2 ? height : width, outHeight = quarter % 2 ? width : height;
    const size_t outBytes = (size_t(outWidth) + 7) / 8;
    std::vector<unsigned char> out(outBytes * size_t(outHeight), 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = bits.data() + size_t(y) * inBytes;
        for (int x = 0; x < width; ++x) {
            // A text mask is mostly blank: its empty bytes are passed whole.
            if (x % 8 == 0 && !row[size_t(x) / 8]) {
                // Together with the loop's increment, this moves x to the next byte's first
                // column.
                x += 7;
                continue;
            }
            if (!(row[size_t(x) / 8] & (0x80 >> (x % 8)))) {
                continue;
            }
            int tx = x, ty = y;
            // The mapping turns clockwise: in a 3 by 2 picture, pixel (0,0) goes to (1,0), the top
            // right of the 2 by 3 result. Quarter 3 sends it to (0,2), the bottom left.
            if (quarter == 1) {
                tx = height - 1 - y;
                ty = x;
            } else if (quarter == 2) {
                tx = width - 1 - x;
                ty = height - 1 - y;
            } else {
                tx = y;
                ty = width - 1 - x;
            }
            out[size_t(ty) * outBytes + size_t(tx) / 8] |= static_cast<unsigned char>(0x80 >> (tx % 8));
        }
    }
    return out;
}

}  // namespace

std::vector<WzDocxStencilBands::Band> WzDocxStencilBands::FindBands(const unsigned char* bits, size_t rowBytes,
                                                                    int width, int height, bool alongColumns,
                                                                    int gap)
{
    std::vector<Band> bands;
    // rowBytes must cover the width, so every byte read lies inside a row.
    if (!bits || width <= 0 || height <= 0 || rowBytes < (size_t(width) + 7) / 8) {
        return bands;
    }
    const auto row = [&](int y) { return bits + size_t(y) * rowBytes; };
    // Along rows, bands are horizontal strips; each one's left and right are the widest ink
    // extents over its rows.
    if (!alongColumns) {
        std::vector<bool> ink(size_t(height), false);
        for (int y = 0; y < height; ++y) {
            ink[size_t(y)] = inkWithin(row(y), 0, width);
        }
        for (const Run& run : joinedRuns(ink, gap, kMostBands)) {
            int left = width, right = -1;
            for (int y = run.begin; y < run.end; ++y) {
                int first = 0, last = 0;
                if (inkExtent(row(y), 0, width, &first, &last)) {
                    left = std::min(left, first);
                    right = std::max(right, last);
                }
            }
            // Every run holds ink, so right is at least left and the width is positive.
            bands.push_back({left, run.begin, right + 1 - left, run.end - run.begin});
        }
        return bands;
    }
    // The columns holding ink: every row's bytes taken together.
    const size_t usedBytes = (size_t(width) + 7) / 8;
    // OR-ing all rows marks each column that has ink in any row.
    std::vector<unsigned char> any(usedBytes, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* r = row(y);
        for (size_t i = 0; i < usedBytes; ++i) any[i] |= r[i];
    }
    std::vector<bool> ink(size_t(width), false);
    for (int x = 0; x < width; ++x) {
        ink[size_t(x)] = (any[size_t(x) / 8] & (0x80 >> (x % 8))) != 0;
    }
    for (const Run& run : joinedRuns(ink, gap, kMostBands)) {
        int top = -1, bottom = -1;
        for (int y = 0; y < height; ++y) {
            if (inkWithin(row(y), run.begin, run.end)) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
        // Each strip's top and bottom are the first and last rows with ink inside its columns.
        bands.push_back({run.begin, top, run.end - run.begin, bottom + 1 - top});
    }
    return bands;
}

bool WzDocxStencilBands::AppendBands(WzDocxRunImage* image, XPDFImagePixelStore* store, WzArray* out)
{
    WzDocxImageInfo* info = image ? image->pictInfo : nullptr;
    // A band file is named after the image's path, so a run without a path cannot be split.
    if (!info || !out || !image->imagePath || image->imagePath->byteLength() == 0) {
        return false;
    }
    const int quarter = quarterTurns(info->rotation);
    if (quarter < 0 || (quarter != 0 && (info->flipH || info->flipV))) {
        return false;
    }
    // The mask's bits: as the store keeps them, else from its file.
    std::shared_ptr<const XPDFImagePixelStore::Picture> kept = store ? store->find(image->imagePath) : nullptr;
    std::vector<unsigned char> read;
    const unsigned char* bits = nullptr;
    size_t rowBytes = 0;
    int width = 0, height = 0;
    unsigned char colour[3] = {0, 0, 0};
    // Stored pixels are used only when they are a complete stencil; otherwise the PNG is read, and
    // its rows are packed tightly.
    if (kept && kept->layout == XPDFImagePixelStore::Layout::Stencil && kept->complete()) {
        bits = kept->samples.data();
        rowBytes = kept->rowBytes();
        width = kept->width;
        height = kept->height;
        std::copy(kept->colour, kept->colour + 3, colour);
    } else if (png_utils_load_bilevel_png(image->imagePath->UTF8String(), read, &width, &height, colour) == 1) {
        bits = read.data();
        rowBytes = (size_t(width) + 7) / 8;
    } else {
        return false;
    }
    // For a picture turned an odd number of quarters, the page's horizontal strips run along the
    // file's columns.
    const std::vector<Band> bands = FindBands(bits, rowBytes, width, height, quarter % 2 == 1);
    double inBands = 0;
    for (const Band& band : bands) inBands += double(band.width) * band.height;
    // Example: a 1000 by 100 mask with bands covering 81000 pixels gives 324000 > 300000, so the
    // run is left whole and out is untouched.
    if (inBands * 4 > double(width) * height * 3) {
        return false;
    }
    // Each band's box in the whole's frame before it is turned, its centre
    // then turned about the whole's centre as the word processor turns the
    // whole; mirrored first where the whole is (unturned only).
    const double sx = double(info->displayWidth) / width, sy = double(info->displayHeight) / height;
    const double cx = info->displayX + info->displayWidth / 2.0, cy = info->displayY + info->displayHeight / 2.0;
    const double angle = quarter * M_PI / 2;
    // Rounding makes the sine and cosine of a quarter turn exactly 0 or ±1.
    const double cosA = std::round(std::cos(angle)), sinA = std::round(std::sin(angle));
    WzArray* pieces = new WzArray();
    const std::string path = image->imagePath->UTF8String();
    for (size_t n = 0; n < bands.size(); ++n) {
        const Band& band = bands[n];
        const std::string bandPath = taggedPath(path, "-band" + std::to_string(n));
        // A mask the document draws again made its bands the first time.
        struct stat status;
        if (stat(bandPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            const std::vector<unsigned char> bandBits = turned(cut(bits, rowBytes, band), band.width, band.height, quarter);
            const int fileWidth = quarter % 2 ? band.height : band.width;
            const int fileHeight = quarter % 2 ? band.width : band.height;
            // On a save failure nothing has been added to out, because pieces are appended only at
            // the end.
            if (png_utils_save_bilevel_to_png(bandPath.c_str(), bandBits.data(), (size_t(fileWidth) + 7) / 8,
                                              fileWidth, fileHeight, colour) != 1) {
                pieces->release();
                return false;
            }
        }
        double w = band.width * sx, h = band.height * sy;
        double ox = (band.x + band.width / 2.0) * sx - info->displayWidth / 2.0;
        double oy = (band.y + band.height / 2.0) * sy - info->displayHeight / 2.0;
        if (info->flipH) ox = -ox;
        if (info->flipV) oy = -oy;
        // Example, unturned: a 200 by 100 display at (0,0) from 400 by 200 pixels, with band
        // {0,0,400,40}, gives w 200, h 20, ox 0 and oy -40. The band's centre is (100,10).
        const double px = cx + ox * cosA - oy * sinA, py = cy + ox * sinA + oy * cosA;
        // The band's file is upright: its box is the turned one, unturned.
        if (quarter % 2) {
            std::swap(w, h);
        }
        // The copy keeps the run's properties; its rotation is cleared because the band file is
        // already turned.
        WzDocxRunImage* piece = image->copy();
        WzDocxImageInfo* pinfo = piece->pictInfo;
        pinfo->displayX = float(px - w / 2);
        pinfo->displayY = float(py - h / 2);
        pinfo->displayWidth = float(w);
        pinfo->displayHeight = float(h);
        pinfo->pixelWidth = quarter % 2 ? band.height : band.width;
        pinfo->pixelHeight = quarter % 2 ? band.width : band.height;
        pinfo->rotation = 0;
        // The transform maps the unit square onto the piece's box, and the four corners are taken
        // from it.
        pinfo->transform = {float(w), 0.0f, 0.0f, float(h), pinfo->displayX, pinfo->displayY};
        const WzPoint unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            pinfo->corners[k] = WzPointApplyAffineTransform(unit[k], pinfo->transform);
        }
        WzString* newPath = WzString::InitWithChars(bandPath.c_str());
        piece->imagePath->release();
        piece->imagePath = newPath;
        pieces->addObject(piece);
        piece->release();
    }
    // The pieces are added only after every band has succeeded.
    out->addObjectsFromArray(pieces);
    pieces->release();
    return true;
}
