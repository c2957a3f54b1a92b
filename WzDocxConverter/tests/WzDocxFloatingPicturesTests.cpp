/*
 * Tests the z-index choice for floating pictures: FrontZIndex is pinned on fixed values, and
 * BringToFront on random pages must give each picture the same z index as a plain pairwise
 * reference. The reference brings a picture to front only when no text, table or picture of the
 * other kind at its scan index or later meets it, and no text box at any scan index meets it.
 * Images flagged keepsZIndex never change; paths have no such flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "WzDocxFloatingPictures.h"

namespace {

using Pictures = std::vector<WzDocxFloatingPicture>;
using Boxes = std::vector<WzDocxFloatingBox>;

// True when a box whose scanIndex is at least minIndex meets rect by WzDocxFloatingIndex::Meet;
// INT_MIN as minIndex lets every box count.
bool AnyMeets(const Boxes& boxes, WzRect rect, int minIndex) {
    for (const WzDocxFloatingBox& box : boxes)
        if (box.scanIndex >= minIndex && WzDocxFloatingIndex::Meet(rect, box.rect)) return true;
    return false;
}

Boxes BoxesOf(const Pictures& pictures) {
    Boxes boxes;
    for (const WzDocxFloatingPicture& p : pictures) boxes.push_back({p.rect, p.scanIndex});
    return boxes;
}

// The decision as stated: every picture against every object of each kind.
void Reference(Pictures& images, Pictures& paths, const Boxes& texts, const Boxes& textBoxes, const Boxes& tables) {
    // Snapshots of rectangles and scan indexes, so images are tested against paths and paths
    // against images, never a kind against itself.
    const Boxes imageBoxes = BoxesOf(images);
    const Boxes pathBoxes = BoxesOf(paths);
    for (WzDocxFloatingPicture& image : images) {
        if (image.keepsZIndex) continue;
        // Text boxes are passed INT_MIN, so one lying anywhere in scan order keeps the picture
        // back.
        if (AnyMeets(texts, image.rect, image.scanIndex) || AnyMeets(textBoxes, image.rect, INT_MIN) ||
            AnyMeets(tables, image.rect, image.scanIndex) || AnyMeets(pathBoxes, image.rect, image.scanIndex))
            continue;
        image.zIndex = WzDocxFloatingPictures::FrontZIndex(image.zIndex);
    }
    for (WzDocxFloatingPicture& path : paths) {
        if (AnyMeets(texts, path.rect, path.scanIndex) || AnyMeets(textBoxes, path.rect, INT_MIN) ||
            AnyMeets(tables, path.rect, path.scanIndex) || AnyMeets(imageBoxes, path.rect, path.scanIndex))
            continue;
        path.zIndex = WzDocxFloatingPictures::FrontZIndex(path.zIndex);
    }
}

TEST(WzDocxFloatingPictures, FrontZIndexes) {
    // The first three expectations fit 251661312 minus the input: 251661312 - (-251657498) = 3814.
    EXPECT_EQ(WzDocxFloatingPictures::FrontZIndex(-251657498), 3814);
    EXPECT_EQ(WzDocxFloatingPictures::FrontZIndex(0), 251661312);
    EXPECT_EQ(WzDocxFloatingPictures::FrontZIndex(1), 251661311);
    EXPECT_EQ(WzDocxFloatingPictures::FrontZIndex(INT_MIN), INT_MIN + 251661312);
    EXPECT_EQ(WzDocxFloatingPictures::FrontZIndex(INT_MAX), 251661312 - INT_MAX);
}

// Random pages, with rectangles of negative size, zero size, touching edges,
// huge and non-finite values among them, give the answers of the pairwise
// procedure.
TEST(WzDocxFloatingPictures, SameDecisionsAsThePairwiseProcedure) {
    std::mt19937 random(2323);
    std::uniform_real_distribution<float> place(-50, 650), extent(-20, 120), unit(0, 1);
    // About 3% NaN origins, 3% infinite widths, 3% huge boxes, 6% zero-height boxes on a 50-point
    // grid so edges touch, 5% near-page boxes, and the rest random with extents that may be
    // negative.
    const auto rect = [&]() -> WzRect {
        const float kind = unit(random);
        if (kind < 0.03f) return {{NAN, place(random)}, {extent(random), extent(random)}};
        if (kind < 0.06f) return {{place(random), place(random)}, {INFINITY, 10}};
        if (kind < 0.09f) return {{-3e5f, -3e5f}, {7e5f, 7e5f}};
        if (kind < 0.15f) return {{std::round(place(random) / 50) * 50, std::round(place(random) / 50) * 50}, {50, 0}};
        if (kind < 0.2f) return {{-2, -2}, {700, 900}};
        return {{place(random), place(random)}, {extent(random), extent(random)}};
    };
    for (int round = 0; round < 200; ++round) {
        const int count = std::uniform_int_distribution<int>(0, 60)(random);
        int next = 0;
        Pictures images, paths;
        Boxes texts, textBoxes, tables;
        for (int i = 0; i < count; ++i) {
            const int index = (unit(random) < 0.1f) ? next : next++;  // some ties
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0: images.push_back({rect(), index, -251657498 + i, unit(random) < 0.2f}); break;
            // Every third path, i = 0, 3, 6, gets z index i instead of the negative base.
            case 1: paths.push_back({rect(), index, i % 3 ? -251657498 + i : i, false}); break;
            case 2: texts.push_back({rect(), index}); break;
            case 3: textBoxes.push_back({rect(), index}); break;
            default: tables.push_back({rect(), index}); break;
            }
        }
        // BringToFront changes its vectors in place, so the reference works on copies taken before
        // it runs.
        Pictures expectedImages = images, expectedPaths = paths;
        Reference(expectedImages, expectedPaths, texts, textBoxes, tables);
        WzDocxFloatingPictures::BringToFront(images, paths, texts, textBoxes, tables);
        for (size_t i = 0; i < images.size(); ++i)
            ASSERT_EQ(images[i].zIndex, expectedImages[i].zIndex) << "round " << round << " image " << i;
        for (size_t i = 0; i < paths.size(); ++i)
            ASSERT_EQ(paths[i].zIndex, expectedPaths[i].zIndex) << "round " << round << " path " << i;
    }
}

}  // namespace
