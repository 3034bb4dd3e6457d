#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/colour/RedBounds.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"

namespace veldrin::core {

// The ring detector's per-pixel red test for one set of colour thresholds, precomputed for all 2^24 colours
// as a bitset (2 MiB), so that testing a pixel is one load instead of three HSV formulas.
//
// Tables are shared: `forConfig` hands out the table of the config's four colour thresholds (hueFrom, hueTo,
// minSaturation, minValue, keyed by their bit patterns) from a small process-wide cache, building it on
// first use. Detectors that differ only in radii, coverage or angles (the analyzer's calibration detector)
// therefore share one table. A table never changes once built and may be read from any thread.
class RedTable {
public:
    // The four colour thresholds' bit patterns, in field order.
    using Key = std::array<std::uint32_t, 4>;

    static Key keyOf(const RingDetectorConfig& config);

    // The shared table for the config's colour thresholds; built (about 70 ms with the check of its bounds)
    // when not cached.
    static std::shared_ptr<const RedTable> forConfig(const RingDetectorConfig& config);

    // Builds a table outside the cache, bit for bit the test that Hsv gives:
    //   value(r, g, b) >= minValue && saturation(r, g, b) >= minSaturation
    //   && hueInRange(hue(r, g, b), hueFrom, hueTo).
    explicit RedTable(const RingDetectorConfig& config);

    const Key& key() const { return key_; }

    // Integer bounds around the red colours, for deciding pixels in vector registers (see RedBounds).
    const RedBounds& bounds() const { return bounds_; }

    // The test for a packed 0xAARRGGBB pixel; alpha is ignored. Most colours are settled by their 8×8×8
    // cube alone (32 KiB, stays in the first-level cache); only cubes that straddle the boundary of the red
    // region look at the full bitset.
    bool isRed(std::int32_t argb) const {
        const auto rgb = static_cast<std::uint32_t>(argb);
        const std::uint8_t cube =
            cubes_[((rgb >> 9) & 0x7C00u) | ((rgb >> 6) & 0x3E0u) | ((rgb >> 3) & 0x1Fu)];
        if (cube != MIXED) {
            return cube == ALL_RED;
        }
        const std::uint32_t colour = rgb & 0xFFFFFFu;
        return ((bits_[colour >> 6] >> (colour & 63u)) & 1u) != 0;
    }

private:
    static constexpr std::uint8_t NONE_RED = 0;
    static constexpr std::uint8_t ALL_RED = 1;
    static constexpr std::uint8_t MIXED = 2;

    Key key_;
    std::vector<std::uint64_t> bits_;  // bit (rgb & 63) of word (rgb >> 6), rgb = 0xRRGGBB
    std::vector<std::uint8_t> cubes_;  // by (r >> 3, g >> 3, b >> 3): NONE_RED, ALL_RED or MIXED
    RedBounds bounds_;

    void widenBounds(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t max, std::int32_t min);
    bool boundsAreExact() const;
};

}  // namespace veldrin::core
