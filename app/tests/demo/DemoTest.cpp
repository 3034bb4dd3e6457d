#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "EventLoop.h"
#include "TestFrames.h"
#include "catalogue/ChampionStore.h"
#include "demo/DemoCatalogue.h"
#include "demo/DemoScene.h"
#include "demo/DemoSource.h"
#include "frames/CameraController.h"
#include "frames/FrameProcessor.h"
#include "frames/MappedFrame.h"
#include "settings/Settings.h"
#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/MinimapScene.h"

namespace tarvelin::app::test {
namespace {

using namespace std::chrono_literals;
using synth::DemoScript;
using veldrin::core::RgbImage;

// The demo renders its map once and paints each moment's marks over a copy: the picture must still be the
// scene the synthetic renderer defines, whose answers the tests below hold the engine to.
TEST(DemoScene, MarksPaintedOverTheMapMatchTheSyntheticRenderer) {
    for (const synth::MinimapScene& scene :
         {DemoScript::sceneAt(0), DemoScript::sceneAt(50'000), synth::busyScene(5)}) {
        RgbImage painted = RgbImage::blank(scene.size, scene.size);
        synth::renderBackground(scene.size, scene.seed, painted);
        synth::renderMarks(scene, painted);
        const RgbImage rendered = synth::renderScene(scene);
        ASSERT_TRUE(std::ranges::equal(painted.pixels(), rendered.pixels()));
    }
}

TEST(DemoScene, JunglerWalksItsRoundAndHidesInTheFog) {
    EXPECT_TRUE(DemoScript::junglerAt(0).has_value());
    EXPECT_FALSE(DemoScript::junglerAt(38'000).has_value());  // missing
    EXPECT_TRUE(DemoScript::junglerAt(50'000).has_value());   // the invasion
    EXPECT_EQ(DemoScript::junglerAt(DemoScript::LOOP_MS + 1'000), DemoScript::junglerAt(1'000));
    const synth::MinimapScene seen = DemoScript::sceneAt(1'000);
    EXPECT_EQ(seen.icons.front().portraitSeed, DemoScript::JUNGLER_SEED);
    EXPECT_EQ(std::ranges::count(seen.icons, synth::Team::RED, &synth::SceneIcon::team), 5);
    EXPECT_EQ(
        std::ranges::count(DemoScript::sceneAt(38'000).icons, synth::Team::RED, &synth::SceneIcon::team), 4);
}

TEST(DemoScene, FramesAreFullHdYuv420p) {
    DemoScene scene;
    const QVideoFrame frame = scene.frameAt(0);
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(frame.pixelFormat(), QVideoFrameFormat::Format_YUV420P);
    EXPECT_EQ(frame.size(), QSize(DemoScene::WIDTH, DemoScene::HEIGHT));
    const MappedFrame mapped(frame);
    ASSERT_TRUE(mapped.planes().has_value());
    EXPECT_FALSE(mapped.converted());
}

TEST(DemoCatalogue, AnOfflineStoreListsTheDemoChampionAndServesItsPortrait) {
    QTemporaryDir root;
    ASSERT_TRUE(writeDemoCatalogue(root.path()));
    QFile list(root.filePath(QStringLiteral("demo/champion_es_MX.json")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QJsonObject data =
        QJsonDocument::fromJson(list.readAll()).object().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(demoChampionId()).toObject().value(QStringLiteral("name")).toString(),
              demoChampionName());

    ChampionStore store(ChampionStore::Options{QUrl(), root.path()});
    bool loaded = false;
    store.load(&store, [&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    ASSERT_EQ(store.championList().size(), 1);
    EXPECT_EQ(store.championList().front().id, demoChampionId());
    EXPECT_EQ(store.championList().front().name, demoChampionName());

    std::optional<QByteArray> png;
    bool answered = false;
    store.iconPNG(demoChampionId(), &store, [&](std::optional<QByteArray> bytes, StoreError) {
        png = std::move(bytes);
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    ASSERT_TRUE(png.has_value());
    const std::optional<DecodedImage> portrait = decodeBGRA(*png);
    ASSERT_TRUE(portrait.has_value());
    EXPECT_EQ(portrait->width, 120);
    EXPECT_EQ(portrait->bgra,
              portraitBgra(DemoScript::JUNGLER_SEED));  // opaque: premultiplying changes nothing
}

// Runs the demo from `fromMs` to `toMs` at five analyses a second through the real engine; returns the alert
// kinds and checks on the way that the jungler is found exactly when drawn, where it is drawn.
std::vector<std::string> watch(const std::string& role, std::int64_t fromMs, std::int64_t toMs) {
    DemoScene scene;
    pipeline::FramePipeline pipeline;
    const QByteArray portrait = portraitBgra(DemoScript::JUNGLER_SEED);
    pipeline.configure({{"role", role}, {"announceMissing", "true"}}, demoQuad(), 0);
    pipeline.setChampion("Demojungla",
                         {reinterpret_cast<const std::uint8_t*>(portrait.constData()),
                          static_cast<std::size_t>(portrait.size())},
                         120, 120);
    pipeline.setMonitoring(true);
    std::vector<std::string> kinds;
    for (std::int64_t t = fromMs; t < toMs; t += 200) {
        const MappedFrame frame(scene.frameAt(t));
        EXPECT_TRUE(frame.planes().has_value());
        const std::optional<pipeline::PipelineOutput> out = pipeline.processPlanes(*frame.planes(), t);
        EXPECT_TRUE(out.has_value());
        for (const veldrin::core::EngineAlert& alert : out->engineFrame.alerts) {
            kinds.push_back(alert.kind);
        }
        const std::optional<veldrin::core::Point> truth = DemoScript::junglerAt(t);
        const auto found = std::ranges::find_if(out->result.icons, &pipeline::DetectedIcon::isJungler);
        EXPECT_EQ(found != out->result.icons.end(), truth.has_value()) << t;
        if (truth.has_value() && found != out->result.icons.end()) {
            EXPECT_LT(std::hypot(found->x - truth->x, found->y - truth->y), 0.02) << t;
        }
        if (t >= fromMs + 1'000) {
            EXPECT_EQ(out->result.side, pipeline::MapSide::BLUE)
                << t;  // the enemy's red gathers in the top-right half
        }
    }
    return kinds;
}

// A mid player who wants to hear about a missing jungler hears, over one round: it appears in its jungle,
// moves to the river, ganks mid, settles on mid, goes missing, appears in the player's jungle, comes close
// to mid, and goes back to its jungle.
TEST(DemoScene, ARoundOfTheDemoMakesTheEngineSpeak) {
    const std::vector<std::string> expected{"APPEARED", "ZONE_CHANGE", "GANK",   "ZONE_CHANGE",
                                            "MISSING",  "APPEARED",    "DANGER", "ZONE_CHANGE"};
    EXPECT_EQ(watch("MID", 0, DemoScript::LOOP_MS), expected);
}

// For a jungler player, the enemy showing up in the player's own jungle is an invasion.
TEST(DemoScene, TheInvasionIsAnnouncedToAJunglerPlayer) {
    const std::vector<std::string> expected{"INVADE"};
    EXPECT_EQ(watch("JUNGLE", 43'000, 47'000), expected);
}

// The demo as the app runs it: frames in real time through the controller and the processor, the portrait
// from the demo catalogue, monitoring on.
TEST(DemoScene, DrivenLiveTheJunglerIsFoundAndAnnounced) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeDemoCatalogue(dir.path()));
    QFile png(dir.filePath(QStringLiteral("demo/icons/Demojungla.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const std::optional<DecodedImage> portrait = decodeBGRA(png.readAll());
    ASSERT_TRUE(portrait.has_value());

    Settings settings(dir.filePath(QStringLiteral("settings.ini")));
    FrameProcessor processor;
    ProcessorLog log(processor);
    CameraController camera(settings, processor, makeDemoSource);
    processor.configure(settings.engineMap(), demoQuad());
    processor.setChampion(demoChampionId(), portrait->bgra, portrait->width, portrait->height);
    processor.setMonitoring(true);
    camera.useDemo();
    camera.start();

    ASSERT_TRUE(waitUntil([&] { return !log.alerts.isEmpty(); }, 15s));
    camera.stop();
    EXPECT_TRUE(std::ranges::any_of(log.results, &pipeline::FrameResult::junglerVisible));
    EXPECT_EQ(log.alerts.front().front().level, pipeline::AlertLevel::WARNING);  // it appears
    EXPECT_FALSE(log.previews.isEmpty());
}

}  // namespace
}  // namespace tarvelin::app::test
