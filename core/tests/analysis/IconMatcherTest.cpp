/*
 * Tests IconMatcher::score, which compares the face inside a found enemy icon with each patch of a
 * champion template. `texture` makes unrelated synthetic images from a phase, and `blend` mixes
 * two of them, so a template's correlation with the face can be tuned. ICON, FACE and STEP fix one
 * icon at the image centre, its face side and one grid cell of the face. The cases pin the rules:
 * no patches score -1, the best patch wins, and a flat face scores 0. A search of the eight
 * neighbours one cell away runs only from REFINE_MIN_SCORE up. The fast path must also match
 * reference::iconScore bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/reference/FaceMatching.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/IconMatcher.h"
#include "veldrin/core/analysis/Patch.h"
#include "veldrin/core/analysis/RingDetector.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {
namespace {

// A smooth colour texture with a per-pixel hash grain; `phase` makes unrelated variants.
RgbImage texture(std::int32_t side, double phase) {
    // Square image of `side` pixels; each channel is 120 ± 80 from a smooth wave plus grain.
    RgbImage image = RgbImage::blank(side, side);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            // Spatial hash of x and y, XORed with phase scaled by 1000 and truncated, so nearby
            // phases give different grain.
            const std::uint32_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^
                                    (static_cast<std::uint32_t>(y) * 19349663u) ^
                                    static_cast<std::uint32_t>(phase * 1000);
            // h % 41 lies in 0..40, so grain lies in -20..20. It is added to red and blue and
            // subtracted from green.
            const std::int32_t grain = static_cast<std::int32_t>(h % 41) - 20;
            image.set(x, y,
                      RgbImage::rgb(
                          static_cast<std::int32_t>(120 + 80 * std::sin(x * 0.37 * phase + y * 0.11)) + grain,
                          static_cast<std::int32_t>(120 + 80 * std::sin(y * 0.29 - x * 0.17 * phase)) - grain,
                          static_cast<std::int32_t>(120 + 80 * std::cos((x - y) * 0.23 + phase)) + grain));
        }
    }
    return image;
}

// w·a + (1 − w)·b per channel, rounded.
RgbImage blend(const RgbImage& a, const RgbImage& b, double w) {
    // `b` is read at `a`'s coordinates, so it must be at least as large as `a`; the output has
    // `a`'s size.
    RgbImage out = RgbImage::blank(a.width(), a.height());
    for (std::int32_t y = 0; y < a.height(); ++y) {
        for (std::int32_t x = 0; x < a.width(); ++x) {
            const std::int32_t ca = a.get(x, y);
            const std::int32_t cb = b.get(x, y);
            const auto mix = [w](std::int32_t u, std::int32_t v) {
                // For example, w = 0.25, u = 200 and v = 100 give 50 + 75 = 125.
                return static_cast<std::int32_t>(std::lround(w * u + (1 - w) * v));
            };
            out.set(x, y,
                    RgbImage::rgb(mix(RgbImage::red(ca), RgbImage::red(cb)),
                                  mix(RgbImage::green(ca), RgbImage::green(cb)),
                                  mix(RgbImage::blue(ca), RgbImage::blue(cb))));
        }
    }
    return out;
}

// Centre of pixel (60, 60) in the 120-px textures, radius 20, full coverage and thinness.
const EnemyIcon ICON{60.5, 60.5, 20.0, 1.0, 1.0};
constexpr double FACE = 20.0 * IconMatcher::FACE_FRACTION;  // 15.6 px
// 15.6 / 12 = 1.3 px, the offset the refinement tries in each direction.
constexpr double STEP = FACE / 12;                          // one grid cell

TEST(IconMatcher, TemplateWithoutPatchesScoresMinusOne) {
    const RgbImage minimap = texture(120, 1.0);
    // With no patches there is nothing to compare, and the result is -1 whatever the image holds.
    EXPECT_EQ(IconMatcher().score(minimap, ICON, ChampionTemplate{"Vi", {}}), -1.0);
}

TEST(IconMatcher, BestPatchOfTheTemplateWins) {
    const RgbImage minimap = texture(120, 1.0);
    const Patch face = Patch::extract(minimap, ICON.x, ICON.y, FACE);
    const Patch other = Patch::extract(texture(120, 2.3), ICON.x, ICON.y, FACE);
    const IconMatcher matcher;
    // The matching patch gives 1 both as the middle of three and alone, so the score is the best
    // over the patches, not the first or an average.
    EXPECT_NEAR(matcher.score(minimap, ICON, ChampionTemplate{"Vi", {other, face, other}}), 1.0, 1e-6);
    EXPECT_NEAR(matcher.score(minimap, ICON, ChampionTemplate{"Vi", {face}}), 1.0, 1e-6);
}

TEST(IconMatcher, FlatFaceScoresZeroWithoutRefinement) {
    // Every pixel has one colour, so the face has no variance to correlate with.
    const RgbImage flat(120, 120, std::vector<std::int32_t>(120 * 120, RgbImage::rgb(30, 200, 40)));
    const ChampionTemplate t{"Vi", {Patch::extract(texture(120, 1.0), 60.0, 60.0, FACE)}};
    // A flat face gives exactly 0, which is below REFINE_MIN_SCORE, so no neighbour is tried.
    EXPECT_EQ(IconMatcher().score(flat, ICON, t), 0.0);
}

// The template is the face one grid cell to the right, blended with an unrelated texture by weight w, so the
// centred score grows with w while the right-hand neighbour always scores better than the centre. Searching w
// finds two templates on either side of the refinement threshold.
TEST(IconMatcher, RefinesOnlyFromCentredScoreOfPointOneFive) {
    const RgbImage minimap = texture(120, 1.0);
    const RgbImage unrelated = texture(120, 2.3);
    const Patch centre = Patch::extract(minimap, ICON.x, ICON.y, FACE);
    const Patch right = Patch::extract(minimap, ICON.x + STEP, ICON.y, FACE);
    // The blend keeps the minimap's layout at weight w, so at w = 1 the template is exactly the
    // face one cell to the right.
    const auto templateAt = [&](double w) {
        return ChampionTemplate{"Vi",
                                {Patch::extract(blend(minimap, unrelated, w), ICON.x + STEP, ICON.y, FACE)}};
    };
    // Correlation at the icon centre only, which is what score returns when it does not refine.
    const auto centred = [&](double w) { return centre.zncc(templateAt(w).patches[0]); };

    // At w = 0 the template comes wholly from the unrelated texture, and at w = 1 wholly from the
    // minimap; the two asserts check that they straddle the threshold.
    double below = 0.0;
    double above = 1.0;
    ASSERT_LT(centred(below), IconMatcher::REFINE_MIN_SCORE);
    ASSERT_GE(centred(above), IconMatcher::REFINE_MIN_SCORE);
    // Thirty halvings shrink the gap to 2^-30, leaving `below` just under the threshold and
    // `above` at or over it.
    for (int i = 0; i < 30; ++i) {
        const double mid = (below + above) / 2;
        (centred(mid) < IconMatcher::REFINE_MIN_SCORE ? below : above) = mid;
    }
    const IconMatcher matcher;

    const ChampionTemplate justBelow = templateAt(below);
    const double centredBelow = centred(below);
    // With the check on `centredAbove`, this confines the threshold to 0.145..0.155.
    EXPECT_GT(centredBelow, 0.145);
    EXPECT_GT(right.zncc(justBelow.patches[0]), centredBelow);  // refinement would have found more
    // Exactly equal: below the threshold the centred score is returned unchanged, even though the
    // right-hand cell would score higher.
    EXPECT_EQ(matcher.score(minimap, ICON, justBelow), centredBelow);

    const ChampionTemplate justAbove = templateAt(above);
    const double centredAbove = centred(above);
    EXPECT_LT(centredAbove, 0.155);
    const double refined = matcher.score(minimap, ICON, justAbove);
    EXPECT_GT(refined, centredAbove);
    // At least the right-hand score, since refinement takes the best of the centre and all
    // neighbours.
    EXPECT_GE(refined, right.zncc(justAbove.patches[0]));
}

TEST(IconMatcher, RefinementReachesEveryNeighbourOneCellAway) {
    const RgbImage minimap = texture(120, 1.0);
    const IconMatcher matcher;
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            // The template is the exact face at the neighbour, so only that neighbour scores 1.
            const ChampionTemplate t{"Vi",
                                     {Patch::extract(minimap, ICON.x + STEP * dx, ICON.y + STEP * dy, FACE)}};
            // Covers all nine offsets, (0, 0) included, each needing an exact match within 1e-6.
            EXPECT_NEAR(matcher.score(minimap, ICON, t), 1.0, 1e-6) << dx << "," << dy;
        }
    }
    // Two cells away is out of reach.
    const ChampionTemplate far{"Vi", {Patch::extract(minimap, ICON.x + 2 * STEP, ICON.y, FACE)}};
    // 2.6 px is outside the 3×3 search, so the exact match is never reached.
    EXPECT_LT(matcher.score(minimap, ICON, far), 0.999);
}

// The matcher (shared sampler, cached cells, patches scored in batches in vector lanes) must give exactly the
// plain score (reference::iconScore) for every icon a detector finds on busy scenes, against templates of the
// scene's own champions (high scores: the refinement runs) and of others (low scores: it does not), and at
// icons moved off their pixel centres.
TEST(IconMatcher, SameScoresAsThePlainMatcher) {
    // Default detector settings, so the icons come from real detection rather than from the
    // scene's list.
    const RingDetector detector{RingDetectorConfig{}};
    std::int32_t refined = 0;
    std::int32_t compared = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const tarvelin::synth::MinimapScene scene =
            tarvelin::synth::busyScene(seed, seed % 2 == 0 ? 256 : 320);
        const RgbImage minimap = tarvelin::synth::renderScene(scene);
        std::vector<ChampionTemplate> templates;
        for (const tarvelin::synth::SceneIcon& icon : scene.icons) {
            // The first three scene icons give matching templates, and a portrait from a seed 900
            // higher gives an unrelated one.
            if (templates.size() < 3) {
                templates.push_back(
                    ChampionTemplate::fromIcon("c", tarvelin::synth::Portrait(icon.portraitSeed).render(120),
                                               ChampionTemplate::DEFAULT_ZOOMS));
            }
        }
        templates.push_back(ChampionTemplate::fromIcon(
            "other", tarvelin::synth::Portrait(seed + 900).render(120), ChampionTemplate::DEFAULT_ZOOMS));
        for (const EnemyIcon& found : detector.detect(minimap)) {
            for (const EnemyIcon& icon :
                 {found, EnemyIcon{found.x + 0.37, found.y - 0.61, found.radius * 1.07, found.coverage,
                                   found.thinness}}) {
                for (const ChampionTemplate& t : templates) {
                    const double fast = IconMatcher().score(minimap, icon, t);
                    const double plain = reference::iconScore(minimap, icon, t);
                    // Compares the bits, so a difference in the last bit or in the sign of a zero
                    // fails, where == would not.
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(plain))
                        << "scene " << seed << " icon " << toString(icon) << ": " << fast << " instead of "
                        << plain;
                    refined += plain >= IconMatcher::REFINE_MIN_SCORE ? 1 : 0;
                    ++compared;
                }
            }
        }
    }
    // Both sides of the refinement threshold must be exercised more than ten times for the
    // equality to mean anything.
    EXPECT_GT(refined, 10);
    EXPECT_GT(compared - refined, 10);
}

TEST(IconMatcher, ZeroRadiusIconGivesAFlatFace) {
    const RgbImage minimap = texture(120, 1.0);
    const ChampionTemplate t{"Vi", {Patch::extract(minimap, 60.0, 60.0, 10.0)}};
    // Radius 0 makes the face size 0; the expected score of exactly 0 is the flat-face result.
    EXPECT_EQ(IconMatcher().score(minimap, EnemyIcon{60.5, 60.5, 0.0, 1.0, 1.0}, t), 0.0);
}

}  // namespace
}  // namespace veldrin::core
