/*
 * Runs the whole analyzer on synthetic busy minimaps from tarvelin::synth. Each red icon in turn
 * becomes the jungler, by giving the analyzer that icon's portrait as the template. Every case
 * builds a fresh analyzer, so calibration and side state from earlier cases cannot carry over. The
 * checks are that exactly the red icons are found, that the named jungler sits within half a
 * radius of the true one, and that its score reaches the threshold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"
#include "veldrin/core/analysis/Analysis.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/MinimapAnalyzer.h"

namespace veldrin::core {
namespace {

using tarvelin::synth::MinimapScene;
using tarvelin::synth::Portrait;
using tarvelin::synth::SceneIcon;
using tarvelin::synth::Team;

// Template from the portrait seed a scene icon is drawn with, rendered at 120 px with the default
// zooms. The name only labels it.
std::shared_ptr<const ChampionTemplate> templateOf(std::uint32_t portraitSeed) {
    return std::make_shared<const ChampionTemplate>(
        ChampionTemplate::fromIcon("seed" + std::to_string(portraitSeed), Portrait(portraitSeed).render(120),
                                   ChampionTemplate::DEFAULT_ZOOMS));
}

// In busy scenes (red and blue icons, red dots, towers and a ping), each red icon in turn is the jungler: the
// analyzer must find every red icon and name that one, at the standard threshold.
TEST(MinimapAnalyzerScene, RecognisesEachRedIconAsTheJunglerAmongOthers) {
    for (std::uint32_t sceneSeed = 1; sceneSeed <= 3; ++sceneSeed) {
        const MinimapScene scene = tarvelin::synth::busyScene(sceneSeed);
        const RgbImage minimap = tarvelin::synth::renderScene(scene);
        for (const SceneIcon& jungler : scene.icons) {
            // Blue icons are allies: they never serve as the jungler, but they stay in the scene
            // as distractors.
            if (jungler.team != Team::RED) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "scene " << sceneSeed << ", jungler at (" << jungler.x << ", "
                                            << jungler.y << ")");
            MinimapAnalyzer analyzer(320, RingDetectorConfig{});
            analyzer.setChampionTemplate(templateOf(jungler.portraitSeed));
            const Analysis analysis = analyzer.analyzeMinimap(minimap);

            // Count of red icons in the scene, which the detector must match exactly.
            std::int32_t reds = 0;
            for (const SceneIcon& icon : scene.icons) {
                reds += icon.team == Team::RED ? 1 : 0;
            }
            // Enemies are found by ring colour, so blue icons, dots, towers and the ping must all
            // stay out of the list.
            EXPECT_EQ(analysis.enemies.size(), static_cast<std::size_t>(reds));
            ASSERT_TRUE(analysis.jungler.has_value());
            EXPECT_LT(std::hypot(analysis.jungler->icon.x - jungler.x, analysis.jungler->icon.y - jungler.y),
                      jungler.radius * 0.5);
            // The score is compared with the analyzer's starting threshold, NORMAL's 0.42.
            EXPECT_GE(analysis.jungler->score, analyzer.threshold());
        }
    }
}

}  // namespace
}  // namespace veldrin::core
