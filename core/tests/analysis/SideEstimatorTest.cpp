#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/colour/RedTable.h"
#include "analysis/colour/SideCounts.h"
#include "analysis/reference/SideCounting.h"
#include "veldrin/core/analysis/SideEstimator.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {
namespace {

constexpr std::int32_t N = 128;
const std::int32_t RED = RgbImage::rgb(230, 20, 20);
const std::int32_t GRASS = RgbImage::rgb(40, 90, 50);

// A minimap with `topRight` red pixels where x − y > n/4 and `bottomLeft` where y − x > n/4, all on the
// estimator's sampling grid (even rows and columns), on a green background.
RgbImage minimap(std::int32_t topRight, std::int32_t bottomLeft) {
    RgbImage image(N, N, std::vector<std::int32_t>(N * N, GRASS));
    for (std::int32_t y = 0; y < N; y += 2) {
        for (std::int32_t x = 0; x < N; x += 2) {
            if (x - y > N / 4 && topRight > 0) {
                image.set(x, y, RED);
                --topRight;
            } else if (y - x > N / 4 && bottomLeft > 0) {
                image.set(x, y, RED);
                --bottomLeft;
            }
        }
    }
    EXPECT_EQ(topRight + bottomLeft, 0) << "fixture too small";
    return image;
}

std::optional<Side> afterFrames(const std::vector<RgbImage>& images) {
    SideEstimator estimator;
    for (const RgbImage& image : images) {
        estimator.add(image);
    }
    return estimator.side();
}

TEST(SideEstimator, NeedsThreeImagesBeforeAnyVerdict) {
    SideEstimator estimator;
    EXPECT_EQ(estimator.side(), std::nullopt);
    const RgbImage blue = minimap(200, 0);
    estimator.add(blue);
    estimator.add(blue);
    EXPECT_EQ(estimator.side(), std::nullopt);
    estimator.add(blue);
    EXPECT_EQ(estimator.side(), Side::BLUE);

    estimator.reset();
    estimator.add(blue);
    estimator.add(blue);
    EXPECT_EQ(estimator.side(), std::nullopt);
    estimator.add(blue);
    EXPECT_EQ(estimator.side(), Side::BLUE);
}

TEST(SideEstimator, VerdictNeedsFortyRedPixelsAndTwiceTheOtherSide) {
    const struct {
        std::int32_t topRight, bottomLeft;
        std::optional<Side> side;
    } cases[] = {
        {40, 0, Side::BLUE},  {39, 0, std::nullopt}, {0, 40, Side::RED},     {30, 9, std::nullopt},  // sum 39
        {31, 9, Side::BLUE},  {9, 31, Side::RED},    {30, 16, std::nullopt},  // neither twice the other
        {30, 15, Side::BLUE}, {15, 30, Side::RED},                            // exactly twice
        {0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const RgbImage image = minimap(c.topRight, c.bottomLeft);
        EXPECT_EQ(afterFrames({image, image, image}), c.side) << c.topRight << " / " << c.bottomLeft;
    }
}

TEST(SideEstimator, IgnoresTheDiagonalBandAndOffGridPixels) {
    RgbImage band(N, N, std::vector<std::int32_t>(N * N, GRASS));
    for (std::int32_t y = 0; y < N; y += 2) {
        for (std::int32_t x = 0; x < N; x += 2) {
            if (x - y <= N / 4 && y - x <= N / 4) {  // |x − y| ≤ n/4, the boundary included
                band.set(x, y, RED);
            }
        }
    }
    RgbImage offGrid(N, N, std::vector<std::int32_t>(N * N, GRASS));
    for (std::int32_t y = 1; y < N; y += 2) {
        for (std::int32_t x = 0; x < N; ++x) {
            offGrid.set(x, y, RED);  // every odd row
            offGrid.set(y, x, RED);  // every odd column
        }
    }
    EXPECT_EQ(afterFrames({band, band, band}), std::nullopt);
    EXPECT_EQ(afterFrames({offGrid, offGrid, offGrid}), std::nullopt);
}

TEST(SideEstimator, StrictRedBand) {
    const struct {
        std::int32_t r, g, b;
        bool red;
    } cases[] = {
        {240, 60, 0, true},                              // hue 15
        {240, 62, 0, false},                             // hue 15.5
        {240, 0, 60, true},                              // hue 345
        {240, 0, 64, false},                             // hue 344
        {102, 0, 0, true},                               // value 0.4 (as a float)
        {101, 0, 0, false},     {200, 100, 100, true},   // saturation 0.5
        {200, 101, 101, false}, {255, 255, 255, false},  // grey
        {0, 0, 0, false},       {255, 0, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SideEstimator::isRed(RgbImage::rgb(c.r, c.g, c.b)), c.red)
            << c.r << "," << c.g << "," << c.b;
    }
}

TEST(SideEstimator, ColourTableOfTheStrictThresholdsAnswersAsIsRed) {
    // add() reads the precomputed table; every colour must get isRed's answer.
    const RedTable table(SideEstimator::strictRedColours());
    std::int32_t mismatches = 0;
    for (std::int32_t rgb = 0; rgb < (1 << 24); ++rgb) {
        const std::int32_t argb = rgb | static_cast<std::int32_t>(0xFF000000u);
        mismatches += table.isRed(argb) != SideEstimator::isRed(argb) ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SideEstimator, CountsEveryStrictRedPixelOfBothTriangles) {
    // The vector count against the plain count (reference::countSideRed), on images of random colours (mostly
    // not red) and of random reds around the strict thresholds (about half red), for sides whose runs do and
    // do not fill whole steps, square and not.
    const std::shared_ptr<const RedTable> table = RedTable::forConfig(SideEstimator::strictRedColours());
    std::uint32_t state = 99;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (const bool reddish : {false, true}) {
        for (const auto& [width, height] : {std::pair{320, 320}, std::pair{37, 37}, std::pair{130, 128},
                                            std::pair{61, 90}, std::pair{9, 9}, std::pair{2, 2}}) {
            RgbImage image(width, height,
                           std::vector<std::int32_t>(static_cast<std::size_t>(width) * height));
            for (std::int32_t y = 0; y < height; ++y) {
                for (std::int32_t x = 0; x < width; ++x) {
                    const std::uint32_t c = next();
                    image.set(x, y,
                              reddish ? RgbImage::rgb(90 + c % 166, (c >> 8) % 130, (c >> 16) % 130)
                                      : static_cast<std::int32_t>(c | 0xFF000000u));
                }
            }
            const reference::SideRedCounts plain = reference::countSideRed(image);
            const SideCounts counts = countSideRed(image, *table);
            EXPECT_EQ(counts.topRight, plain.topRight) << width << "x" << height;
            EXPECT_EQ(counts.bottomLeft, plain.bottomLeft) << width << "x" << height;
        }
    }
}

TEST(SideEstimator, BandEdgeIsTheFirstDifferenceWhoseQuotientPassesAQuarter) {
    // For each side n, the first even x − y with (x − y)/n > 0.25 in double: 40 red pixels on that diagonal
    // count (a verdict), 40 on the even diagonal before it do not. Mirrored for the bottom-left triangle.
    for (const std::int32_t n : {128, 130, 322, 326}) {
        std::int32_t first = 0;
        while (!(static_cast<double>(first) / n > 0.25)) {
            first += 2;
        }
        const auto diagonal = [n](std::int32_t diff, bool topRight) {
            RgbImage image(n, n, std::vector<std::int32_t>(static_cast<std::size_t>(n) * n, GRASS));
            for (std::int32_t k = 0; k < 40; ++k) {
                topRight ? image.set(2 * k + diff, 2 * k, RED) : image.set(2 * k, 2 * k + diff, RED);
            }
            return std::vector<RgbImage>(3, image);
        };
        EXPECT_EQ(afterFrames(diagonal(first, true)), Side::BLUE) << n;
        EXPECT_EQ(afterFrames(diagonal(first - 2, true)), std::nullopt) << n;
        EXPECT_EQ(afterFrames(diagonal(first, false)), Side::RED) << n;
        EXPECT_EQ(afterFrames(diagonal(first - 2, false)), std::nullopt) << n;
    }
}

TEST(SideEstimator, AveragesTheFirstTenImagesThenWeighsEachNewOneTenPercent) {
    // Running mean: 120, 0, 0 top-right pixels average to 40, just enough for a verdict (an average that
    // favoured the latest image would stay silent).
    EXPECT_EQ(afterFrames({minimap(120, 0), minimap(0, 0), minimap(0, 0)}), Side::BLUE);
    EXPECT_EQ(afterFrames({minimap(0, 0), minimap(0, 0), minimap(120, 0)}), Side::BLUE);

    // Ten images of 80 top-right, then one of B bottom-left: at weight 0.1 the counts become 72 and B/10,
    // so 360 reaches exactly half and 380 does not (at weight 1/11 both would still read BLUE).
    for (const auto& [bottomLeft, side] :
         {std::pair{360, std::optional{Side::BLUE}}, std::pair{380, std::optional<Side>{}}}) {
        std::vector<RgbImage> images(10, minimap(80, 0));
        images.push_back(minimap(0, bottomLeft));
        EXPECT_EQ(afterFrames(images), side) << bottomLeft;
    }
}

// reset() comes from the configuration thread while the frame thread adds frames. Every operation, the
// counting of a frame included, holds the estimator's lock, so the two never see each other's half-done work
// (ThreadSanitizer watches this run), a verdict is only ever one the frames support, and after the last
// reset a verdict needs three new frames again.
TEST(SideEstimator, ResetFromAnotherThreadWhileFramesAreAdded) {
    SideEstimator estimator;
    const RgbImage blue = minimap(200, 0);
    std::atomic<bool> adding{true};
    std::thread frames([&] {
        for (int i = 0; i < 300; ++i) {
            estimator.add(blue);
            EXPECT_NE(estimator.side(), Side::RED);
        }
        adding.store(false);
    });
    for (int resets = 0; adding.load() || resets < 10; ++resets) {
        estimator.reset();
        std::this_thread::yield();
    }
    frames.join();
    estimator.reset();
    estimator.add(blue);
    estimator.add(blue);
    EXPECT_EQ(estimator.side(), std::nullopt);
    estimator.add(blue);
    EXPECT_EQ(estimator.side(), Side::BLUE);
}

TEST(SideEstimator, NonSquareImageReadsItsTopLeftSquareOnly) {
    // 128 wide, 64 high: only the top-left 64×64 square is walked (n = 64), never past the last row.
    RgbImage wide(N, N / 2, std::vector<std::int32_t>(N * N / 2, GRASS));
    for (std::int32_t y = 0; y < N / 2; ++y) {
        for (std::int32_t x = N / 2; x < N; ++x) {
            wide.set(x, y, RED);
        }
    }
    EXPECT_EQ(afterFrames({wide, wide, wide}), std::nullopt);
    for (std::int32_t y = 0; y < 6; y += 2) {
        for (std::int32_t x = 34; x < 64; x += 2) {
            wide.set(x, y, RED);  // 45 pixels with x − y > 64/4
        }
    }
    EXPECT_EQ(afterFrames({wide, wide, wide}), Side::BLUE);

    // 64 wide, 128 high: rows below the square are not read either.
    RgbImage tall(N / 2, N, std::vector<std::int32_t>(N * N / 2, GRASS));
    for (std::int32_t y = N / 2; y < N; ++y) {
        for (std::int32_t x = 0; x < N / 2; ++x) {
            tall.set(x, y, RED);
        }
    }
    EXPECT_EQ(afterFrames({tall, tall, tall}), std::nullopt);
}

}  // namespace
}  // namespace veldrin::core
