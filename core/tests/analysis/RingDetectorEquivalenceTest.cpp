#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/RingDetectorFixtures.h"
#include "analysis/colour/RedTable.h"
#include "analysis/reference/RingDetection.h"
#include "analysis/ring/RingDetectorPasses.h"
#include "tarvelin/synth/MinimapScene.h"
#include "veldrin/core/analysis/RingDetector.h"

// The detector's fast path (shared colour table, cached probes, per-thread buffers, pruned probe walks) must
// return exactly what the plain algorithm returns, on any image and configuration.
namespace veldrin::core {
namespace {

using tarvelin::synth::busyScene;
using tarvelin::synth::renderScene;

// Red-heavy clutter: rings of every kind and partial rings overlapping each other and the border, plus random
// red pixels, so that the probes exit early, prune and tie in every way.
RgbImage clutter(std::int32_t n, std::uint32_t seed) {
    RgbImage image = renderScene(busyScene(seed, n));
    std::uint32_t state = seed * 2654435761u + 1;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (std::int32_t i = 0; i < 12; ++i) {
        const double cx = next() % static_cast<std::uint32_t>(n) + 0.5;
        const double cy = next() % static_cast<std::uint32_t>(n) + 0.5;
        const double r = 6.0 + next() % 20;
        const double width = 1.0 + next() % 4;
        ring_fixtures::paint(image, {{cx, cy, r, r + width}});
    }
    for (std::int32_t i = 0; i < n * n / 40; ++i) {
        image.set(static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(n)),
                  static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(n)), ring_fixtures::RED);
    }
    return image;
}

RingDetectorConfig with(double minRadiusFrac, double maxRadiusFrac, double minCoverage, std::int32_t angles) {
    RingDetectorConfig config;
    config.minRadiusFrac = minRadiusFrac;
    config.maxRadiusFrac = maxRadiusFrac;
    config.minCoverage = minCoverage;
    config.angles = angles;
    return config;
}

void expectSame(const RingDetectorConfig& config, const RgbImage& image, const std::string& what) {
    const std::vector<EnemyIcon> fast = RingDetector(config).detect(image);
    const std::vector<EnemyIcon> plain = reference::detect(config, image);
    EXPECT_EQ(fast, plain) << what << " " << toString(config) << "\n fast " << fast.size() << " plain "
                           << plain.size();
}

TEST(RingDetectorEquivalence, SameIconsAsThePlainAlgorithm) {
    const RingDetectorConfig standard;
    const RingDetectorConfig calibration = with(0.022, 0.075, 0.95, 48);
    const std::vector<RingDetectorConfig> configs{
        standard,
        calibration,
        with(0.034, 0.052, 0.3, 48),   // many weak candidates
        with(0.034, 0.052, 0.05, 48),  // peak threshold below 0: every non-zero coverage is a candidate
        with(0.034, 0.052, 0.0, 48),   // no early exit at all
        with(0.034, 0.052, -0.5, 48),
        with(0.034, 0.052, 1.0, 48),  // only perfect rings
        with(0.034, 0.052, 0.6, 1),
        with(0.034, 0.052, 0.6, 7),
        with(0.034, 0.052, 0.6, 96),
        with(0.034, 0.052, 0.6, 300),  // more angles than a byte counts
        with(0.01, 0.3, 0.7, 48),      // radii from 3 to a third of the side
    };
    // Alternating sizes and configurations on one thread also exercises the reuse of the thread's buffers
    // and probes (padding that grows, a side that changes).
    std::uint32_t seed = 1;
    for (const std::int32_t n : {320, 256, 400, 320}) {
        for (const RingDetectorConfig& config : configs) {
            const RgbImage scene = renderScene(busyScene(seed, n));
            expectSame(config, scene, "scene " + std::to_string(seed) + " at " + std::to_string(n));
            const RgbImage messy = clutter(n, seed);
            expectSame(config, messy, "clutter " + std::to_string(seed) + " at " + std::to_string(n));
            ++seed;
        }
    }
}

// The peaks of a coarse map by the rule itself: cells of at least needHits that no cell within two steps
// beats (greater, or equal and earlier in raster order), in scan order, as x, y pairs of the 2-px grid.
std::vector<std::int32_t> plainPeaks(const std::vector<std::uint8_t>& coarse, std::int32_t cells,
                                     std::int32_t needHits) {
    std::vector<std::int32_t> peaks;
    for (std::int32_t cy = 0; cy < cells; ++cy) {
        for (std::int32_t cx = 0; cx < cells; ++cx) {
            const std::int32_t v = coarse[static_cast<std::size_t>(cy * cells + cx)];
            bool peak = v >= needHits;
            for (std::int32_t yy = cy - 2; yy <= cy + 2; ++yy) {
                for (std::int32_t xx = cx - 2; xx <= cx + 2; ++xx) {
                    if (yy < 0 || yy >= cells || xx < 0 || xx >= cells || (xx == cx && yy == cy)) {
                        continue;
                    }
                    const std::int32_t w = coarse[static_cast<std::size_t>(yy * cells + xx)];
                    peak = peak && !(w > v || (w == v && (yy < cy || (yy == cy && xx < cx))));
                }
            }
            if (peak) {
                peaks.insert(peaks.end(), {2 * cx, 2 * cy});
            }
        }
    }
    return peaks;
}

TEST(RingDetectorEquivalence, PeakPickingFollowsTheNeighbourRule) {
    // Random maps of a few values around the threshold (many ties, plateaus, peaks on the border), for sides
    // whose coarse rows are shorter than, equal to and longer than the 16-cell groups.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    RingDetectorWorkspace ws;
    for (const std::int32_t n : {1, 5, 31, 32, 33, 64, 97, 320}) {
        for (const std::int32_t needHits : {1, 16, 32}) {
            ws.prepare(n, 12);
            const std::int32_t cells = (n + 1) / 2;
            for (std::uint8_t& v : ws.coarse) {
                const std::uint8_t values[] = {0,
                                               0,
                                               0,
                                               static_cast<std::uint8_t>(needHits - 1),
                                               static_cast<std::uint8_t>(needHits),
                                               static_cast<std::uint8_t>(needHits),
                                               static_cast<std::uint8_t>(std::min(needHits + 1, 32)),
                                               32};
                v = values[next() % 8];
            }
            const std::vector<std::int32_t> expected = plainPeaks(ws.coarse, cells, needHits);
            ring_passes::pickPeaks(needHits, ws);
            EXPECT_EQ(ws.peaks, expected) << "n " << n << ", needHits " << needHits;
        }
    }
}

// Every colour once in a while: browns, greys, pale and dark tints of every hue.
RgbImage randomColours(std::int32_t n, std::uint32_t seed) {
    RgbImage image(n, n,
                   std::vector<std::int32_t>(static_cast<std::size_t>(n) * static_cast<std::size_t>(n)));
    std::uint32_t state = seed;
    for (std::int32_t y = 0; y < n; ++y) {
        for (std::int32_t x = 0; x < n; ++x) {
            state = state * 1664525u + 1013904223u;
            image.set(x, y, static_cast<std::int32_t>((state >> 8) | 0xFF000000u));
        }
    }
    return image;
}

TEST(RingDetectorEquivalence, MaskPassMatchesThePlainMask) {
    // Cells, integral image and bit planes against the per-pixel colour test, for sides that are and are not
    // multiples of the four-pixel steps and of the 128-column words; for colour thresholds whose
    // bounds decide every pixel (red only, and all three maximum channels) and whose bounds leave some
    // pixels to the table.
    RingDetectorConfig allBranches;  // hues 100..300: green and blue maxima, and red at hue 300
    allBranches.hueFrom = 100.0f;
    allBranches.hueTo = 300.0f;
    RingDetectorConfig gap;  // hues 10..50 left out of the red branch: bounds not exact
    gap.hueFrom = 50.0f;
    gap.hueTo = 10.0f;
    for (const RingDetectorConfig& config : {RingDetectorConfig{}, allBranches, gap}) {
        const std::shared_ptr<const RedTable> table = RedTable::forConfig(config);
        for (const std::int32_t n : {37, 100, 130, 320}) {
            for (const RgbImage& image : {clutter(n, static_cast<std::uint32_t>(n)),
                                          randomColours(n, static_cast<std::uint32_t>(n))}) {
                const std::vector<std::uint8_t> plain = reference::redMask(config, image);
                SCOPED_TRACE(testing::Message() << toString(config) << ", side " << n);
                RingDetectorWorkspace ws;
                ws.prepare(n, 20);
                ring_passes::buildMask(image, *table, ws);
                const auto stride = static_cast<std::size_t>(n) + 1;
                for (std::int32_t y = 0; y < n; ++y) {
                    const std::uint64_t* even = ws.planeRow(y) + ws.layout().marginWords;
                    const std::uint64_t* odd = even + ws.layout().planeWords;
                    std::int32_t run = 0;
                    for (std::int32_t x = 0; x < n; ++x) {
                        const std::uint8_t red = plain[static_cast<std::size_t>(y * n + x)];
                        run += red;
                        ASSERT_EQ(*ws.cell(x, y), red) << x << "," << y;
                        ASSERT_EQ(ws.integral[static_cast<std::size_t>(y + 1) * stride +
                                              static_cast<std::size_t>(x + 1)],
                                  ws.integral[static_cast<std::size_t>(y) * stride +
                                              static_cast<std::size_t>(x + 1)] +
                                      run)
                            << x << "," << y;
                        const std::uint64_t word = ((x & 1) == 0 ? even : odd)[x / 128];
                        ASSERT_EQ(ring_passes::toLittleEndian(word) >> ((x % 128) / 2) & 1u, red)
                            << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(RingDetectorEquivalence, PairPlanesJoinEachPixelWithItsNeighbour) {
    // Every bit of every pair plane, padding included, against the cells: red where the pixel or its
    // neighbour one step on is. Sides below, at and past one plane word, odd and even, with the padding of a
    // small and of a large reach (the margins that the one-bit shifts run through).
    const std::shared_ptr<const RedTable> table = RedTable::forConfig(RingDetectorConfig{});
    for (const auto& sides : {std::pair{1, 0}, std::pair{9, 3}, std::pair{128, 10}, std::pair{257, 40}}) {
        // Named copies, not structured bindings: lambdas below use them (Clang before 16 cannot capture
        // those).
        const std::int32_t n = sides.first;
        const std::int32_t reach = sides.second;
        RingDetectorWorkspace ws;
        ws.prepare(n, reach);
        ring_passes::buildMask(clutter(n, static_cast<std::uint32_t>(n) + 5), *table, ws);
        ws.buildPairPlanes();
        const RingPlaneLayout& layout = ws.layout();
        const auto red = [&](std::int32_t x, std::int32_t y) {
            const bool inside = x >= -reach && x < n + reach && y >= -reach && y < n + reach;
            return inside && *ws.cell(x, y) == RingDetectorWorkspace::RED;
        };
        for (std::size_t s = 0; s < RingPlaneLayout::PAIR_STEPS.size(); ++s) {
            const RingPlaneLayout::Step step = RingPlaneLayout::PAIR_STEPS[s];
            for (std::int32_t y = -reach; y < n + reach; ++y) {
                for (std::int32_t x = -reach; x < n + reach; ++x) {
                    const std::int32_t parity = x & 1;
                    const std::int64_t bit = std::int64_t{layout.marginWords} * 64 + (x - parity) / 2;
                    const std::uint64_t* plane =
                        ws.planeRow(y) + static_cast<std::int64_t>(2 + 2 * s + parity) * layout.planeWords;
                    const bool pair = (ring_passes::toLittleEndian(plane[bit / 64]) >> (bit % 64) & 1u) != 0;
                    ASSERT_EQ(pair, red(x, y) || red(x + step.ex, y + step.ey))
                        << "side " << n << ", step " << step.ex << "," << step.ey << ", pixel " << x << ","
                        << y;
                }
            }
        }
    }
}

TEST(RingDetectorEquivalence, FineWindowStacksHoldTheCellsBelowThem) {
    // After every ensureStacks, each byte it covers must hold the RED and NOT_RED bits of the eight cells
    // from it down (cells past the grid being neither), whatever was built before: windows in scan order
    // (rows extended), then on a new mask in reverse order (blocks rebuilt over stale bytes). Side 9 with
    // reach 3 leaves rows narrower than one 16-column block.
    const RingDetectorConfig config;
    const std::shared_ptr<const RedTable> table = RedTable::forConfig(config);
    for (const auto& sides : {std::pair{9, 3}, std::pair{37, 12}, std::pair{130, 20}}) {
        const std::int32_t n = sides.first;
        const std::int32_t reach = sides.second;
        RingDetectorWorkspace ws;
        ws.prepare(n, reach);
        const std::int32_t pad = reach;
        const auto bits = [&](std::int32_t x, std::int32_t y, std::uint8_t value) {
            std::uint32_t v = 0;
            for (std::int32_t j = 0; j < 8; ++j) {
                if (y + j >= -pad && y + j < n + pad && *ws.cell(x, y + j) == value) {
                    v |= 1u << j;
                }
            }
            return v;
        };
        for (const bool reverse : {false, true}) {
            ring_passes::buildMask(clutter(n, static_cast<std::uint32_t>(n) + (reverse ? 1 : 0)), *table, ws);
            ws.forgetStacks();
            std::vector<std::pair<std::int32_t, std::int32_t>> centres;
            for (std::int32_t py = 0; py < n; py += 6) {
                for (std::int32_t px = 0; px < n; px += 4) {
                    centres.emplace_back(px, py);
                }
            }
            if (reverse) {
                std::reverse(centres.begin(), centres.end());
            }
            for (const auto& [px, py] : centres) {
                ws.ensureStacks(px - 2 - reach, px + 2 + reach, py - 2 - reach, py - 2 + reach);
                for (std::int32_t y = std::max(py - 2 - reach, -pad - 2);
                     y <= std::min(py - 2 + reach, n + pad - 1); ++y) {
                    for (std::int32_t x = std::max(px - 2 - reach, -pad);
                         x <= std::min(px + 2 + reach, n + pad - 1); ++x) {
                        ASSERT_EQ(*ws.redStack(x, y), bits(x, y, RingDetectorWorkspace::RED))
                            << "side " << n << " window " << px << "," << py << " byte " << x << "," << y;
                        ASSERT_EQ(*ws.notRedStack(x, y), bits(x, y, RingDetectorWorkspace::NOT_RED))
                            << "side " << n << " window " << px << "," << py << " byte " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(RingDetectorEquivalence, ColourThresholdsOtherThanTheStandardOnes) {
    RingDetectorConfig orange;
    orange.hueFrom = 0.0f;
    orange.hueTo = 60.0f;
    orange.minSaturation = 0.2f;
    orange.minValue = 0.2f;
    RingDetectorConfig blue;  // the allies' rings
    blue.hueFrom = 190.0f;
    blue.hueTo = 230.0f;
    for (std::uint32_t seed = 40; seed < 43; ++seed) {
        const RgbImage scene = renderScene(busyScene(seed));
        expectSame(orange, scene, "scene " + std::to_string(seed));
        expectSame(blue, scene, "scene " + std::to_string(seed));
    }
}

TEST(RingDetectorEquivalence, ConcurrentDetectionsDoNotInterfere) {
    const RingDetectorConfig calibration = with(0.022, 0.075, 0.95, 48);
    const std::vector<RgbImage> images{renderScene(busyScene(7)), clutter(320, 8),
                                       renderScene(busyScene(9, 256))};
    std::vector<std::vector<EnemyIcon>> expected;
    for (const RgbImage& image : images) {
        expected.push_back(reference::detect(RingDetectorConfig{}, image));
        expected.push_back(reference::detect(calibration, image));
    }
    const auto run = [&](std::size_t offset, std::vector<int>& mismatches) {
        for (std::size_t round = 0; round < 6; ++round) {
            const std::size_t i = (round + offset) % images.size();
            if (RingDetector(RingDetectorConfig{}).detect(images[i]) != expected[2 * i]) {
                mismatches.push_back(static_cast<int>(i));
            }
            if (RingDetector(calibration).detect(images[i]) != expected[2 * i + 1]) {
                mismatches.push_back(static_cast<int>(i));
            }
        }
    };
    std::vector<int> first;
    std::vector<int> second;
    std::thread a(run, 0, std::ref(first));
    std::thread b(run, 1, std::ref(second));
    a.join();
    b.join();
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
}

}  // namespace
}  // namespace veldrin::core
