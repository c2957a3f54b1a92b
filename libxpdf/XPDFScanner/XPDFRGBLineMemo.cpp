/*
 * Converts rows of four-byte samples to RGB: pixels already in the fixed table are copied, and the
 * rest are packed into one row, converted by the map in a single call, stored and copied back to
 * their columns.
 */
#include "XPDFRGBLineMemo.h"

#include <algorithm>
#include <cstring>

#include "GfxState.h"

XPDFRGBLineMemo::XPDFRGBLineMemo() : slots_(size_t(1) << kSlotBits) { }

bool XPDFRGBLineMemo::Suits(GfxImageColorMap *map)
{
    return map && map->getNumPixelComps() == 4;
}

void XPDFRGBLineMemo::getRGBLine(GfxImageColorMap *map, const unsigned char *samples, unsigned char *rgb, int width)
{
    if (width <= 0) {
        return;
    }
    const size_t w = static_cast<size_t>(width);
    newSamples_.resize(w * 4);
    newRGB_.resize(w * 3);
    newPlaces_.resize(w);
    size_t fresh = 0;
    for (size_t x = 0; x < w; ++x) {
        const unsigned char *s = samples + 4 * x;
        const uint32_t key = uint32_t(s[0]) << 24 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 8 | s[3];
        // The product's top kSlotBits bits pick the slot; a different key there counts as a miss.
        const Slot &slot = slots_[(key * 2654435761u) >> (32 - kSlotBits)];
        if (slot.used && slot.samples == key) {
            std::memcpy(rgb + 3 * x, slot.rgb, 3);
            continue;
        }
        std::memcpy(newSamples_.data() + 4 * fresh, s, 4);
        newPlaces_[fresh++] = static_cast<int>(x);
    }
    if (fresh == 0) {
        return;
    }
    map->getRGBLine(newSamples_.data(), newRGB_.data(), static_cast<int>(fresh));
    for (size_t i = 0; i < fresh; ++i) {
        const unsigned char *s = newSamples_.data() + 4 * i;
        const uint32_t key = uint32_t(s[0]) << 24 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 8 | s[3];
        Slot &slot = slots_[(key * 2654435761u) >> (32 - kSlotBits)];
        slot.samples = key;
        slot.used = true;
        std::memcpy(slot.rgb, newRGB_.data() + 3 * i, 3);
        // newPlaces_ maps the packed index back to its column; repeated new pixels of a row are
        // each converted.
        std::memcpy(rgb + 3 * static_cast<size_t>(newPlaces_[i]), slot.rgb, 3);
    }
}
