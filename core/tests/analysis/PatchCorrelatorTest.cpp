#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "analysis/patch/PatchCorrelator.h"
#include "analysis/reference/FaceMatching.h"
#include "veldrin/core/analysis/Patch.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {
namespace {

// Busy colour texture with hashed grain; `seed` makes unrelated variants.
RgbImage texture(std::int32_t side, std::uint32_t seed) {
    RgbImage image = RgbImage::blank(side, side);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            const std::uint32_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^
                                    (static_cast<std::uint32_t>(y) * 19349663u) ^ (seed * 83492791u);
            const std::int32_t grain = static_cast<std::int32_t>(h % 31) - 15;
            image.set(x, y,
                      RgbImage::rgb(
                          static_cast<std::int32_t>(120 + 90 * std::sin(x * 0.21 + y * 0.13 + seed)) + grain,
                          static_cast<std::int32_t>(120 + 90 * std::sin(x * 0.07 - y * 0.19)) - grain,
                          static_cast<std::int32_t>(120 + 90 * std::sin((x + y) * 0.11 + seed)) + grain / 2));
        }
    }
    return image;
}

// The correlator for every batch size, compared bit for bit with the plain zncc (reference::zncc; NaN
// included: the in-order loop forms it with the same operations).
void expectPlainScores(const Patch& patch, const std::vector<Patch>& others) {
    ASSERT_EQ(others.size(), PatchCorrelator::MAX_OTHERS);
    const std::array<const Patch*, 3> pointers{&others[0], &others[1], &others[2]};
    for (std::size_t count = 1; count <= PatchCorrelator::MAX_OTHERS; ++count) {
        SCOPED_TRACE(testing::Message() << count << " at once");
        std::array<double, 3> scores{};
        PatchCorrelator::zncc(patch, pointers.data(), count, scores.data());
        for (std::size_t k = 0; k < count; ++k) {
            const double expected = reference::zncc(patch.channels(), others[k].channels());
            EXPECT_EQ(std::bit_cast<std::uint64_t>(scores[k]), std::bit_cast<std::uint64_t>(expected))
                << k << ": " << scores[k] << " instead of " << expected;
        }
        EXPECT_EQ(std::bit_cast<std::uint64_t>(patch.zncc(others[0])),
                  std::bit_cast<std::uint64_t>(scores[0]));
    }
}

// The least nonzero |product| of two patches' values (products in float, as zncc forms them).
float leastProduct(const Patch& a, const Patch& b) {
    float least = std::numeric_limits<float>::infinity();
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < 448; ++i) {
            const float product = std::fabs(a.channels()[c][i] * b.channels()[c][i]);
            if (product != 0.0f && product < least) {
                least = product;
            }
        }
    }
    return least;
}

std::vector<Patch> templatePatches() {
    const RgbImage portrait = texture(120, 3);
    return {Patch::extract(portrait, 60.0, 60.0, 39.6), Patch::extract(portrait, 60.0, 60.0, 44.4),
            Patch::extract(portrait, 60.0, 60.0, 49.2)};
}

TEST(PatchCorrelator, ExtractedPatchesScoreAsPlainZncc) {
    const RgbImage minimap = texture(160, 7);
    const std::vector<Patch> templates = templatePatches();
    for (std::int32_t k = 0; k < 40; ++k) {
        SCOPED_TRACE(testing::Message() << "patch " << k);
        expectPlainScores(Patch::extract(minimap, 30.0 + 2.7 * k, 40.0 + 1.9 * k, 15.6), templates);
    }
}

TEST(PatchCorrelator, ZeroAndNaNPatchesScoreAsPlainZncc) {
    const RgbImage minimap = texture(160, 7);
    const std::vector<Patch> templates = templatePatches();
    const Patch nanPatch = Patch::extract(minimap, 80.0, 80.0, std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE(std::isnan(nanPatch.channels()[0][0]));
    expectPlainScores(Patch(), templates);
    expectPlainScores(nanPatch, templates);
    expectPlainScores(templates[0], {Patch(), nanPatch, templates[1]});
}

// A product below 2^-29 is not a multiple of 2^-52, so the sums are no longer exact in every order and the
// lanes must hand over to the in-order loop. Such patches (a cell's value within a hair of its channel's
// mean) are searched for along a line of centres.
TEST(PatchCorrelator, ProductsBelowTwoToTheMinus29ScoreAsPlainZncc) {
    const RgbImage minimap = texture(160, 7);
    const std::vector<Patch> templates = templatePatches();
    std::int32_t found = 0;
    for (std::int32_t k = 0; k < 20000 && found < 3; ++k) {
        const Patch patch = Patch::extract(minimap, 40.0 + 0.0137 * k, 50.0 + 0.0071 * k, 15.6);
        if (leastProduct(patch, templates[0]) < 0x1p-29f) {
            SCOPED_TRACE(testing::Message() << "centre " << k);
            expectPlainScores(patch, templates);
            ++found;
        }
    }
    EXPECT_EQ(found, 3);
}

}  // namespace
}  // namespace veldrin::core
