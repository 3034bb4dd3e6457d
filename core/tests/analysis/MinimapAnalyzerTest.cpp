/*
 * Unit tests for MinimapAnalyzer and the Sensitivity thresholds, on hand-drawn minimaps.
 * `drawIcon` paints a red ring around a procedural face from `face`. `portraitTemplate` builds a
 * template from the same face, so an icon of the same phase scores high and the others low. The
 * cases cover the coverage penalty, the starting state and the resampling of other image sizes.
 * They also cover scores without a template, the choice of jungler by threshold and tie order, and
 * the side estimate. Further cases cover rectifying a camera frame's quad into a reused buffer,
 * and reading the template and threshold once per frame while another thread changes them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "veldrin/core/analysis/Analysis.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/MinimapAnalyzer.h"
#include "veldrin/core/analysis/Sensitivity.h"
#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {
namespace {

// The analyzer's working side; images of any other size are resampled to it.
constexpr std::int32_t SIZE = 320;
const std::int32_t GROUND = RgbImage::rgb(35, 60, 45);
const std::int32_t RING = RgbImage::rgb(225, 30, 35);

// A procedural champion face over u, v in -1..1, kept away from red hues so that only the ring is red.
std::int32_t face(double u, double v, double phase) {
    // Red stays in 20..120 while green and blue span 50..210.
    return RgbImage::rgb(static_cast<std::int32_t>(70 + 50 * std::sin(3.0 * u + phase)),
                         static_cast<std::int32_t>(130 + 80 * std::sin(2.5 * v - 2 * phase)),
                         static_cast<std::int32_t>(130 + 80 * std::cos(2.0 * (u + v) + phase)));
}

std::shared_ptr<const ChampionTemplate> portraitTemplate(double phase) {
    // Pixel centres map to u and v from -0.99 to 0.99, e.g. x = 0 gives (0.5 - 60) / 60.
    RgbImage portrait = RgbImage::blank(120, 120);
    for (std::int32_t y = 0; y < 120; ++y) {
        for (std::int32_t x = 0; x < 120; ++x) {
            portrait.set(x, y, face((x + 0.5 - 60) / 60, (y + 0.5 - 60) / 60, phase));
        }
    }
    return std::make_shared<const ChampionTemplate>(
        ChampionTemplate::fromIcon("champion", portrait, ChampionTemplate::DEFAULT_ZOOMS));
}

RgbImage ground(std::int32_t width = SIZE, std::int32_t height = SIZE) {
    // The product is taken in size_t so large frames do not overflow int.
    return RgbImage(width, height,
                    std::vector<std::int32_t>(
                        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), GROUND));
}

// An icon around pixel (cx, cy) of a 320×320 minimap: a 2-px red ring of radius r and, inside it, the face of
// the given phase with the portrait's half-side mapped to r. Drawn into an image of another size, the icon is
// stretched as that image is, so that resampling it to 320×320 gives the round icon back.
void drawIcon(RgbImage& image, std::int32_t cx, std::int32_t cy, std::int32_t r, double phase) {
    // Scale from 320-space to this image. For example, 400 wide gives sx = 1.25.
    const double sx = static_cast<double>(image.width()) / SIZE;
    const double sy = static_cast<double>(image.height()) / SIZE;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            // Offset of this pixel's centre from the icon's pixel centre, in 320-space. With sx =
            // 1.25, x = 125 gives 125.5 / 1.25 - 100.5 = -0.1.
            const double u = (x + 0.5) / sx - (cx + 0.5);
            const double v = (y + 0.5) / sy - (cy + 0.5);
            const double d = std::hypot(u, v);
            // A band of |d - r| ≤ 1 makes the ring 2 px wide.
            if (std::abs(d - r) <= 1.0) {
                image.set(x, y, RING);
            } else if (d < r - 1.0) {
                image.set(x, y, face(u / r, v / r, phase));
            }
        }
    }
}

TEST(Sensitivity, ThresholdsAndNames) {
    // Exact comparisons, so these values must be stored exactly as written.
    EXPECT_EQ(threshold(Sensitivity::LOW), 0.48);
    EXPECT_EQ(threshold(Sensitivity::NORMAL), 0.42);
    EXPECT_EQ(threshold(Sensitivity::HIGH), 0.39);
    for (const Sensitivity s : ALL_SENSITIVITIES) {
        EXPECT_EQ(sensitivityFromName(name(s)), s);
    }
    // Lookup is case-sensitive, and the empty name matches nothing.
    EXPECT_EQ(sensitivityFromName("normal"), std::nullopt);
    EXPECT_EQ(sensitivityFromName(""), std::nullopt);
}

TEST(MinimapAnalyzer, AdjustedScorePenalisesRingsBelowEightyPercentCoverage) {
    const struct {
        // The cases fit face − 0.75·(0.8 − coverage) below 0.8. For example, 0.7 gives 0.5 − 0.075
        // = 0.425, and coverage 0 with face 0 gives −0.6.
        double coverage, face, adjusted;
    } cases[] = {
        {0.6, 0.5, 0.35},  // loses 0.75 · 0.2
        {0.7, 0.5, 0.425}, {0.8, 0.5, 0.5}, {1.0, 0.5, 0.5}, {0.0, 0.0, -0.6},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MinimapAnalyzer::adjustedScore(EnemyIcon{0, 0, 12, c.coverage, 1}, c.face),
                         c.adjusted)
            << c.coverage;
    }
    // At exactly 0.8 the score comes back bit-identical, so the boundary does not take a tiny
    // penalty from rounding.
    EXPECT_EQ(MinimapAnalyzer::adjustedScore(EnemyIcon{0, 0, 12, 0.8, 1}, 0.5), 0.5);  // exactly, no penalty
}

TEST(MinimapAnalyzer, StartsWithNormalThresholdAndNoTemplate) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    EXPECT_EQ(analyzer.size(), SIZE);
    EXPECT_EQ(analyzer.threshold(), 0.42);
    EXPECT_EQ(analyzer.championTemplate(), nullptr);
    EXPECT_EQ(analyzer.radiusRange(), std::make_pair(0.034, 0.052));
    // The warp buffer only exists after `analyze` rectifies a frame.
    EXPECT_FALSE(analyzer.warpBuffer().has_value());
}

TEST(MinimapAnalyzer, AnalysesItsOwnSizeAsIsAndResamplesOtherSizes) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    RgbImage own = ground();
    drawIcon(own, 100, 120, 13, 0.0);
    const Analysis same = analyzer.analyzeMinimap(own);
    // At the analyzer's own size, the analysis keeps the given image rather than a resampled copy.
    EXPECT_TRUE(same.minimap.sameImage(own));
    ASSERT_EQ(same.enemies.size(), 1u);
    // The icon is drawn around pixel 100, whose centre is 100.5.
    EXPECT_NEAR(same.enemies[0].icon.x, 100.5, 1.0);

    // The same scene at 400×400 and squeezed to 320×200 comes back resampled to 320×320, icon in place.
    for (const auto& [width, height] : {std::pair{400, 400}, std::pair{320, 200}}) {
        RgbImage other = ground(width, height);
        drawIcon(other, 100, 120, 13, 0.0);
        const Analysis resampled = analyzer.analyzeMinimap(other);
        EXPECT_FALSE(resampled.minimap.sameImage(other));
        EXPECT_EQ(resampled.minimap.width(), SIZE);
        EXPECT_EQ(resampled.minimap.height(), SIZE);
        ASSERT_FALSE(resampled.enemies.empty()) << width << "x" << height;
        // Wider tolerance than for the own-size case, allowing for the resampling.
        EXPECT_NEAR(resampled.enemies[0].icon.x, 100.5, 2.0);
        EXPECT_NEAR(resampled.enemies[0].icon.y, 120.5, 2.0);
    }
}

TEST(MinimapAnalyzer, WithoutTemplateEveryIconScoresZeroAndNoJunglerIsSeen) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    // Even with the threshold below every possible score, no jungler appears without a template.
    analyzer.setThreshold(-1.0);  // even a threshold every score reaches
    RgbImage minimap = ground();
    drawIcon(minimap, 80, 80, 13, 0.0);
    drawIcon(minimap, 220, 200, 13, 1.0);
    const Analysis analysis = analyzer.analyzeMinimap(minimap);
    ASSERT_EQ(analysis.enemies.size(), 2u);
    for (const ScoredIcon& scored : analysis.enemies) {
        // Exactly zero, the value the analyzer uses when there is no template to compare.
        EXPECT_EQ(scored.score, 0.0);
    }
    EXPECT_EQ(analysis.jungler, std::nullopt);
}

TEST(MinimapAnalyzer, RecognisesTheJunglerByItsFace) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    analyzer.setChampionTemplate(portraitTemplate(2.0));
    RgbImage minimap = ground();
    drawIcon(minimap, 80, 80, 13, 0.0);
    // Only this icon has the template's phase.
    drawIcon(minimap, 160, 40, 13, 2.0);  // the jungler
    drawIcon(minimap, 250, 230, 13, 4.0);
    const Analysis analysis = analyzer.analyzeMinimap(minimap);
    ASSERT_EQ(analysis.enemies.size(), 3u);
    ASSERT_TRUE(analysis.jungler.has_value());
    const Sighting& jungler = *analysis.jungler;
    EXPECT_NEAR(jungler.icon.x, 160.5, 2.0);
    EXPECT_NEAR(jungler.icon.y, 40.5, 2.0);
    // Sighting coordinates are the icon's pixel position divided by SIZE, e.g. 160.5 / 320 ≈ 0.5.
    EXPECT_EQ(jungler.x, jungler.icon.x / SIZE);
    EXPECT_EQ(jungler.y, jungler.icon.y / SIZE);
    EXPECT_GT(jungler.score, 0.6);
    for (const ScoredIcon& scored : analysis.enemies) {
        if (scored.icon != jungler.icon) {
            // Other faces must fall at least 0.2 below the jungler, leaving a margin for the
            // threshold.
            EXPECT_LT(scored.score, jungler.score - 0.2);
        } else {
            EXPECT_EQ(scored.score, jungler.score);
        }
    }
}

TEST(MinimapAnalyzer, JunglerNeedsTheThresholdReached) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    analyzer.setChampionTemplate(portraitTemplate(2.0));
    RgbImage minimap = ground();
    drawIcon(minimap, 160, 160, 13, 2.0);
    const double best = analyzer.analyzeMinimap(minimap).enemies.at(0).score;

    // A threshold equal to the score is reached, so the test is score ≥ threshold.
    analyzer.setThreshold(best);
    const Analysis reached = analyzer.analyzeMinimap(minimap);
    ASSERT_TRUE(reached.jungler.has_value());
    EXPECT_EQ(reached.jungler->score, best);

    // One ulp above the score is enough to lose the jungler.
    analyzer.setThreshold(std::nextafter(best, 1.0));
    EXPECT_EQ(analyzer.analyzeMinimap(minimap).jungler, std::nullopt);
}

TEST(MinimapAnalyzer, FirstOfEquallyScoredIconsIsTheJungler) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    analyzer.setChampionTemplate(portraitTemplate(2.0));
    analyzer.setThreshold(-1.0);
    RgbImage minimap = ground();
    drawIcon(minimap, 100, 100, 13, 2.0);  // identical icons, an even number of pixels apart
    drawIcon(minimap, 200, 220, 13, 2.0);
    const Analysis analysis = analyzer.analyzeMinimap(minimap);
    ASSERT_EQ(analysis.enemies.size(), 2u);
    EXPECT_EQ(analysis.enemies[0].score, analysis.enemies[1].score);
    ASSERT_TRUE(analysis.jungler.has_value());
    // On a tie, the icon earlier in `enemies` is chosen.
    EXPECT_EQ(analysis.jungler->icon, analysis.enemies[0].icon);
}

TEST(MinimapAnalyzer, ReportsTheSideEstimateAndResetsItAlone) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    RgbImage minimap = ground();
    drawIcon(minimap, 260, 60, 13, 0.0);  // enemies top right: the player is blue
    drawIcon(minimap, 200, 40, 13, 1.0);
    // The estimate stays empty on the first two frames of the same view and appears on the third.
    EXPECT_EQ(analyzer.analyzeMinimap(minimap).estimatedSide, std::nullopt);
    EXPECT_EQ(analyzer.analyzeMinimap(minimap).estimatedSide, std::nullopt);
    EXPECT_EQ(analyzer.analyzeMinimap(minimap).estimatedSide, Side::BLUE);
    analyzer.resetSide();
    // After resetSide the estimate starts over and is empty again on the next frame.
    EXPECT_EQ(analyzer.analyzeMinimap(minimap).estimatedSide, std::nullopt);
}

TEST(MinimapAnalyzer, AnalyzeRectifiesTheQuadIntoOneReusedBuffer) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    // A camera frame holding the minimap at twice the size in the square (30, 10)..(670, 650).
    RgbImage frame = ground(700, 660);
    // The minimap is drawn at 640 px and copied into the frame, so the quad is resampled to half
    // its size.
    RgbImage minimap = ground(640, 640);
    drawIcon(minimap, 100, 120, 13, 0.0);
    for (std::int32_t y = 0; y < 640; ++y) {
        for (std::int32_t x = 0; x < 640; ++x) {
            frame.set(x + 30, y + 10, minimap.get(x, y));
        }
    }
    const Quad quad = Quad::rect(30, 10, 640, 640);
    // The quad's content is warped into the analyzer's buffer, and the analysis refers to that
    // buffer.
    const Analysis first = analyzer.analyze(frame, quad);
    ASSERT_TRUE(analyzer.warpBuffer().has_value());
    EXPECT_TRUE(first.minimap.sameImage(*analyzer.warpBuffer()));
    EXPECT_EQ(first.minimap.width(), SIZE);
    ASSERT_EQ(first.enemies.size(), 1u);
    EXPECT_NEAR(first.enemies[0].icon.x, 100.5, 1.0);
    EXPECT_NEAR(first.enemies[0].icon.y, 120.5, 1.0);

    const Analysis second = analyzer.analyze(frame, quad);
    EXPECT_TRUE(second.minimap.sameImage(first.minimap));  // the buffer was reused, not reallocated
    // The same frame and quad give the same detections a second time.
    EXPECT_EQ(second.enemies, first.enemies);
}

TEST(MinimapAnalyzer, EachFrameReadsTheTemplateAndThresholdOnce) {
    MinimapAnalyzer analyzer(SIZE, RingDetectorConfig{});
    RgbImage minimap = ground();
    drawIcon(minimap, 80, 80, 13, 0.0);
    drawIcon(minimap, 160, 40, 13, 2.0);
    drawIcon(minimap, 250, 230, 13, 4.0);
    const auto championTemplate = portraitTemplate(2.0);
    analyzer.setChampionTemplate(championTemplate);
    const Analysis reference = analyzer.analyzeMinimap(minimap);
    ASSERT_TRUE(reference.jungler.has_value());

    // Another thread keeps swapping the template and the threshold while frames are analysed: every frame
    // must be wholly with the template (the reference scores) or wholly without it (all zeros).
    std::atomic<bool> done{false};
    // The template and threshold alternate on different cycles, so every combination turns up
    // while frames run.
    std::thread configurer([&] {
        for (std::int32_t i = 0; !done.load(); ++i) {
            analyzer.setChampionTemplate(i % 2 == 0 ? nullptr : championTemplate);
            analyzer.setThreshold(i % 3 == 0 ? 0.42 : 0.39);
        }
    });
    for (std::int32_t frame = 0; frame < 30; ++frame) {
        const Analysis analysis = analyzer.analyzeMinimap(minimap);
        ASSERT_EQ(analysis.enemies.size(), reference.enemies.size());
        // Only template frames give nonzero scores, since the reference scores are not zero.
        const bool withTemplate = analysis.enemies[0].score != 0.0;
        for (std::size_t i = 0; i < analysis.enemies.size(); ++i) {
            EXPECT_EQ(analysis.enemies[i].score, withTemplate ? reference.enemies[i].score : 0.0);
        }
        // The reference jungler clears both 0.42 and 0.39, so a template frame always names it and
        // a template-free one never does.
        EXPECT_EQ(analysis.jungler.has_value(), withTemplate);
    }
    // The flag must be set before join, or the configurer thread never leaves its loop.
    done.store(true);
    configurer.join();
}

}  // namespace
}  // namespace veldrin::core
