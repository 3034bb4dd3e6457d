#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include "EventLoop.h"
#include "TestFrames.h"
#include "catalogue/ChampionStore.h"
#include "demo/DemoCatalogue.h"
#include "demo/DemoScene.h"
#include "demo/DemoSource.h"
#include "frames/CameraController.h"
#include "frames/FrameProcessor.h"
#include "frames/MappedFrame.h"
#include "model/AppModel.h"
#include "output/AlertPlayer.h"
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

// Once a round the phone is knocked (and knocked back the round after, never at a restart), and a hand
// covers its lens for five seconds.
TEST(DemoScene, TheCameraIsBumpedOnceARoundAndCoveredForFiveSeconds) {
    const std::int64_t loop = DemoScript::LOOP_MS;
    const std::int64_t bump = DemoScript::BUMP_MS;
    const struct {
        std::int64_t ms;
        bool bumped;
        bool covered;
    } cases[] = {
        {0, false, false},           {bump - 1, false, false},     {bump, true, false},
        {68'999, true, false},       {69'000, true, true},         {73'999, true, true},
        {74'000, true, false},       {loop - 1, true, false},      {loop, true, false},
        {loop + bump, false, false}, {loop + 70'000, false, true}, {2 * loop + bump, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DemoScript::bumped(c.ms), c.bumped) << c.ms;
        EXPECT_EQ(DemoScript::lensCovered(c.ms), c.covered) << c.ms;
    }
}

// Mean and spread of the luma inside a quad of the frame (normalised corners).
cv::Scalar lumaInside(const QVideoFrame& frame, const pipeline::FrameQuad& quad, cv::Scalar* spread) {
    const MappedFrame mapped(frame);
    const pipeline::FramePlanes& planes = *mapped.planes();
    const cv::Mat luma(planes.height, planes.width, CV_8UC1,
                       const_cast<std::uint8_t*>(planes.planes[0].data()),
                       static_cast<std::size_t>(planes.strides[0]));
    cv::Mat mask = cv::Mat::zeros(luma.size(), CV_8UC1);
    std::vector<cv::Point> corners;
    for (const veldrin::core::Point& p : quad.corners()) {
        corners.emplace_back(static_cast<int>(p.x * planes.width), static_cast<int>(p.y * planes.height));
    }
    cv::fillConvexPoly(mask, corners, cv::Scalar(255));
    cv::Scalar mean;
    cv::meanStdDev(luma, mean, *spread, mask);
    return mean;
}

// The corners' largest move between two quads, frame pixels.
double largestMove(const pipeline::FrameQuad& a, const pipeline::FrameQuad& b) {
    double largest = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        largest = std::max(largest, std::hypot((a.corners()[i].x - b.corners()[i].x) * DemoScene::WIDTH,
                                               (a.corners()[i].y - b.corners()[i].y) * DemoScene::HEIGHT));
    }
    return largest;
}

// Frames come as a decoder's YUV420P; the bump moves the minimap by tens of pixels, and the covered lens
// gives a dark frame with next to no detail where the minimap was.
TEST(DemoScene, FramesAreFullHdYuv420pAndFilmTheCameraMishaps) {
    DemoScene scene;
    const QVideoFrame frame = scene.frameAt(0);
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(frame.pixelFormat(), QVideoFrameFormat::Format_YUV420P);
    EXPECT_EQ(frame.size(), QSize(DemoScene::WIDTH, DemoScene::HEIGHT));
    const MappedFrame mapped(frame);
    ASSERT_TRUE(mapped.planes().has_value());
    EXPECT_FALSE(mapped.converted());

    const double moved = largestMove(demoQuad(false), demoQuad(true));
    EXPECT_GT(moved, 20.0);
    EXPECT_LT(moved, 80.0);

    cv::Scalar spread;
    const cv::Scalar map = lumaInside(scene.frameAt(20'000), demoQuad(true), &spread);
    EXPECT_GT(spread[0], 10.0);  // the map's detail
    const cv::Scalar covered = lumaInside(scene.frameAt(70'000), demoQuad(true), &spread);
    EXPECT_LT(covered[0], 30.0);
    EXPECT_LT(covered[0], map[0] / 2);
    EXPECT_LT(spread[0], 4.0);
    EXPECT_TRUE(scene.frameAt(75'000).isValid());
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

// One alert of a watched demo, at the media time it came.
struct HeardAlert {
    std::int64_t ms;
    pipeline::PipelineAlert alert;
};

// Runs the demo from `fromMs` to `toMs` at five analyses a second through the real pipeline, following the
// minimap from the camera's quad at `fromMs` as the app does while watching; returns every alert handed on
// (the engine's and the camera's own) and checks on the way that each analysed frame finds the jungler
// exactly when drawn, where it is drawn.
std::vector<HeardAlert> watchAlerts(const std::string& role, std::int64_t fromMs, std::int64_t toMs) {
    DemoScene scene;
    pipeline::FramePipeline pipeline;
    const QByteArray portrait = portraitBgra(DemoScript::JUNGLER_SEED);
    pipeline.configure({{"role", role}, {"announceMissing", "true"}}, demoQuad(DemoScript::bumped(fromMs)),
                       0);
    pipeline.setChampion("Demojungla",
                         {reinterpret_cast<const std::uint8_t*>(portrait.constData()),
                          static_cast<std::size_t>(portrait.size())},
                         120, 120);
    pipeline.setFollowing(true);
    pipeline.setMonitoring(true);
    std::vector<HeardAlert> heard;
    for (std::int64_t t = fromMs; t < toMs; t += 200) {
        const MappedFrame frame(scene.frameAt(t));
        EXPECT_TRUE(frame.planes().has_value());
        const std::optional<pipeline::PipelineOutput> out = pipeline.processPlanes(*frame.planes(), t);
        EXPECT_TRUE(out.has_value());
        for (const pipeline::PipelineAlert& alert : out->alerts) {
            heard.push_back({t, alert});
        }
        EXPECT_EQ(out->analysed, !DemoScript::lensCovered(t)) << t;
        if (!out->analysed) {
            continue;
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
    return heard;
}

std::vector<std::string> kindsOf(const std::vector<HeardAlert>& heard) {
    std::vector<std::string> kinds;
    for (const HeardAlert& h : heard) {
        kinds.emplace_back(h.alert.kind ? pipeline::name(*h.alert.kind) : "none");
    }
    return kinds;
}

// A mid player who wants to hear about a missing jungler hears, over one round: it appears in its jungle,
// moves to the river, ganks mid, settles on mid, goes missing, appears in the player's jungle, comes close
// to mid, and goes back to its jungle — the bump at 8 s changes none of it, the quad follows — and then
// the hand over the lens: the minimap lost, and found again.
TEST(DemoScene, ARoundOfTheDemoMakesTheEngineSpeak) {
    const std::vector<std::string> expected{"APPEARED", "ZONE_CHANGE", "GANK",   "ZONE_CHANGE",
                                            "MISSING",  "APPEARED",    "DANGER", "ZONE_CHANGE",
                                            "FRAMING",  "FRAMING"};
    const std::vector<HeardAlert> heard = watchAlerts("MID", 0, DemoScript::LOOP_MS);
    ASSERT_EQ(kindsOf(heard), expected);
    const HeardAlert& lost = heard[8];
    const HeardAlert& found = heard[9];
    EXPECT_EQ(lost.alert,
              (pipeline::PipelineAlert{pipeline::AlertLevel::WARNING, "No veo el minimapa. Revisa la cámara.",
                                       pipeline::AlertKind::FRAMING}));
    EXPECT_EQ(found.alert,
              (pipeline::PipelineAlert{pipeline::AlertLevel::INFO, "Minimapa encontrado de nuevo.",
                                       pipeline::AlertKind::FRAMING}));
    // Three seconds after the hand came, and once it is gone (a search a second at most).
    const std::int64_t covered = DemoScript::COVER_FROM_MS;
    EXPECT_GE(lost.ms, covered + pipeline::FramePipeline::LOST_WARNING_MS);
    EXPECT_LE(lost.ms, covered + pipeline::FramePipeline::LOST_WARNING_MS + 400);
    EXPECT_GE(found.ms, covered + DemoScript::COVER_MS);
    EXPECT_LE(found.ms, covered + DemoScript::COVER_MS + 1'200);
}

// For a jungler player, the enemy showing up in the player's own jungle is an invasion.
TEST(DemoScene, TheInvasionIsAnnouncedToAJunglerPlayer) {
    const std::vector<std::string> expected{"INVADE"};
    EXPECT_EQ(kindsOf(watchAlerts("JUNGLE", 43'000, 47'000)), expected);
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

// The hand over the lens as the app lives it: the demo's frames, from a little before, in real time through
// the app model's processor (following on, its default) while watching, every alert announced through the
// alert player as the alert log records it: the loss as a WARNING (its tone and haptic), then the minimap
// found again as INFO, each once, and nothing in between.
TEST(DemoScene, TheAppAnnouncesTheLostAndFoundMinimapThroughThePlayer) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeDemoCatalogue(dir.filePath(QStringLiteral("catalogue"))));
    AppModel::Options options;
    options.settingsPath = dir.filePath(QStringLiteral("settings.ini"));
    options.store.baseUrl = QUrl();
    options.store.cacheRoot = dir.filePath(QStringLiteral("catalogue"));
    AppModel model(std::move(options));
    model.settingsStore().setVoice(false);  // the sentence is the alert's text; no speech engine needed here
    model.settingsStore().setSounds(false);
    const std::int64_t from = DemoScript::COVER_FROM_MS - 2'000;
    model.settingsStore().setQuad(demoQuad(DemoScript::bumped(from)));
    model.choose(demoChampionId(), demoChampionName());
    ASSERT_TRUE(waitUntil([&] { return model.hasChampionImage(); }, 10s));

    std::vector<pipeline::PipelineAlert> announced;
    std::optional<HapticKind> hapticAtLoss;
    int haptics = 0;
    QObject::connect(&model, &AppModel::alertAnnounced, [&](const pipeline::PipelineAlert& alert) {
        announced.push_back(alert);
        // The player has played it by now: a haptic of its own, of the level's kind.
        const int now = model.alertPlayer().haptics().count();
        if (alert.kind == pipeline::AlertKind::FRAMING && alert.level == pipeline::AlertLevel::WARNING &&
            now > haptics) {
            hapticAtLoss = model.alertPlayer().lastHaptic();
        }
        haptics = now;
    });
    model.frameProcessor().setMonitoring(true);

    DemoScene scene;
    static_cast<void>(scene.frameAt(from));  // both of the camera's places made before the clock starts
    QElapsedTimer clock;
    clock.start();
    QTimer ticks;
    ticks.setInterval(DemoSource::FRAME_INTERVAL);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { model.frameProcessor().submitFrame(scene.frameAt(from + clock.elapsed())); });
    ticks.start();
    const std::int64_t until = DemoScript::COVER_FROM_MS + DemoScript::COVER_MS + 2'000;
    waitUntil([&] { return from + clock.elapsed() >= until; },
              std::chrono::milliseconds(until - from + 5'000));
    ticks.stop();

    std::vector<pipeline::PipelineAlert> framing;
    std::ranges::copy_if(announced, std::back_inserter(framing), [](const pipeline::PipelineAlert& a) {
        return a.kind == pipeline::AlertKind::FRAMING;
    });
    const std::vector<pipeline::PipelineAlert> expected{
        {pipeline::AlertLevel::WARNING, "No veo el minimapa. Revisa la cámara.",
         pipeline::AlertKind::FRAMING},
        {pipeline::AlertLevel::INFO, "Minimapa encontrado de nuevo.", pipeline::AlertKind::FRAMING}};
    EXPECT_EQ(framing, expected);
    EXPECT_EQ(hapticAtLoss, HapticKind::WARNING);
}

}  // namespace
}  // namespace tarvelin::app::test
