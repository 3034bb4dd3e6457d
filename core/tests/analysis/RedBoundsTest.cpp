// The colour bounds decide pixels without the table in the ring detector's mask pass and the side
// estimator: over all 2^24 colours they must enclose every red colour, and when the table calls them exact,
// nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "analysis/colour/Lanes.h"
#include "analysis/colour/RedBounds.h"
#include "analysis/colour/RedTable.h"
#include "veldrin/core/analysis/SideEstimator.h"

namespace veldrin::core {
namespace {

RingDetectorConfig colours(float hueFrom, float hueTo, float minSaturation, float minValue) {
    RingDetectorConfig config;
    config.hueFrom = hueFrom;
    config.hueTo = hueTo;
    config.minSaturation = minSaturation;
    config.minValue = minValue;
    return config;
}

// Colours that each test gets wrong, over all 2^24 (alpha set, as in a minimap).
struct Misses {
    std::int64_t redOutsideBounds = 0;
    std::int64_t redFailingPrefilter = 0;
    std::int64_t notRedWithinBounds = 0;
    std::int64_t redOnlyDiffers = 0;
};

Misses missesOf(const RedTable& table) {
    const RedBoundLanes bounds(table.bounds());
    Misses misses;
    for (std::int32_t rgb = 0; rgb < (1 << 24); rgb += 4) {
        const Lanes pixels = Lanes{0, 1, 2, 3} + (rgb | static_cast<std::int32_t>(0xFF000000u));
        const LaneColours lanes(pixels);
        const std::uint32_t within = laneBits(withinRedBounds<HueBranches::ALL>(lanes, bounds));
        const std::uint32_t possible = laneBits(mayBeRed<HueBranches::ALL>(pixels, bounds));
        const std::uint32_t redOnlyWithin = laneBits(withinRedBounds<HueBranches::RED_ONLY>(lanes, bounds));
        const std::uint32_t redOnlyPossible = laneBits(mayBeRed<HueBranches::RED_ONLY>(pixels, bounds));
        for (std::int32_t i = 0; i < 4; ++i) {
            const bool red = table.isRed(pixels[i]);
            const auto lane = [i](std::uint32_t bits) { return ((bits >> i) & 1u) != 0; };
            misses.redOutsideBounds += red && !lane(within) ? 1 : 0;
            misses.redFailingPrefilter += red && !lane(possible) ? 1 : 0;
            misses.notRedWithinBounds += !red && lane(within) ? 1 : 0;
            // The passes take the red-only tests whenever only red-maximum colours are red.
            if (table.bounds().maxChannels == 1) {
                misses.redOnlyDiffers +=
                    lane(redOnlyWithin) != lane(within) || (red && !lane(redOnlyPossible)) ? 1 : 0;
            }
        }
    }
    return misses;
}

TEST(RedBounds, EncloseEveryRedColourAndNothingElseWhenExact) {
    const struct {
        std::string name;
        RingDetectorConfig config;
        bool exact;
    } cases[] = {
        {"ring detector standard", RingDetectorConfig{}, true},
        {"side estimator strict", SideEstimator::strictRedColours(), true},
        {"orange, weak", colours(0.0f, 60.0f, 0.2f, 0.2f), true},
        {"blue rings (green and blue maxima)", colours(190.0f, 230.0f, 0.35f, 0.31f), true},
        {"green through magenta", colours(100.0f, 300.0f, 0.1f, 0.5f), true},
        {"no saturation or value threshold", colours(350.0f, 20.0f, 0.0f, 0.0f), true},
        // Hues 50..360 and 0..10: within the red branch the hues 10..50 are left out, so its range of
        // diff/span is not one interval and the bounds enclose non-red colours.
        {"wrapped range with a gap inside one branch", colours(50.0f, 10.0f, 0.5f, 0.5f), false},
        {"nothing is red", colours(10.0f, 20.0f, 1.5f, 0.5f), true},
    };
    for (const auto& c : cases) {
        const RedTable table(c.config);
        const Misses misses = missesOf(table);
        EXPECT_EQ(misses.redOutsideBounds, 0) << c.name;
        EXPECT_EQ(misses.redFailingPrefilter, 0) << c.name;
        EXPECT_EQ(misses.redOnlyDiffers, 0) << c.name;
        EXPECT_EQ(table.bounds().exact, c.exact) << c.name;
        if (table.bounds().exact) {
            EXPECT_EQ(misses.notRedWithinBounds, 0) << c.name;
        } else {
            EXPECT_GT(misses.notRedWithinBounds, 0) << c.name;
        }
    }
}

}  // namespace
}  // namespace veldrin::core
