#include <atomic>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSemaphore>

#include "EventLoop.h"
#include "TestFrames.h"
#include "frames/FrameProcessor.h"
#include "tarvelin/pipeline/facade/FramePipeline.h"

namespace tarvelin::app::test {
namespace {

using namespace std::chrono_literals;

// A processor on a clock the test sets, framed on the test minimap. The test minimap is a pixel-sharp copy,
// not a camera's soft picture, so the camera-image enhancement stays off unless a test is about it: its
// expectations are those of the exact analysis.
struct Rig {
    std::atomic<std::int64_t> now{0};
    FrameProcessor processor{[this] { return now.load(); }};
    ProcessorLog log{processor};
    Picture picture = minimapPicture();
    QVideoFrame frame = videoFrame(picture, QVideoFrameFormat::Format_BGRA8888);

    explicit Rig(bool enhance = false) {
        processor.setEnhancement(enhance);
        processor.configure({{"role", "MID"}}, picture.quad);
    }

    void feed(std::initializer_list<std::int64_t> times) {
        for (const std::int64_t t : times) {
            now = t;
            ASSERT_TRUE(submitAndWait(processor, frame));
        }
    }
    int alertCount() const {
        int n = 0;
        for (const auto& list : log.alerts) {
            n += static_cast<int>(list.size());
        }
        return n;
    }
};

bool hasJungler(const pipeline::FrameResult& result) {
    for (const pipeline::DetectedIcon& icon : result.icons) {
        if (icon.isJungler) {
            return true;
        }
    }
    return false;
}

TEST(FrameProcessor, AnalysesAtMostOneFrameEveryFifthOfASecondOfMediaTime) {
    Rig rig;
    rig.feed({0, 100, 199, 200, 399, 400, 650, 849});
    ASSERT_EQ(rig.log.results.size(), 4);  // 0, 200, 400 and 650
    EXPECT_EQ(rig.processor.handledFrames(), 8u);
    EXPECT_EQ(rig.log.results.front().icons.size(), 4u);  // analysed, with the enemies found
}

// The camera-image enhancement reaches the pipeline when switched: the same frame analysed with it off gives
// the pipeline's unenhanced result, and with it on something else.
TEST(FrameProcessor, SwitchesTheCameraImageEnhancement) {
    Rig enhanced(true);
    enhanced.feed({0});
    Rig plain(false);
    plain.feed({0});
    ASSERT_EQ(enhanced.log.results.size(), 1);
    ASSERT_EQ(plain.log.results.size(), 1);

    pipeline::FramePipeline reference;
    reference.setEnhancement(false);
    reference.configure({{"role", "MID"}}, plain.picture.quad, 0);
    const Picture& p = plain.picture;
    const std::optional<pipeline::PipelineOutput> expected =
        reference.processFrame(p.bgra, p.width, p.height, p.width * 4, 0);
    ASSERT_TRUE(expected);
    EXPECT_EQ(plain.log.results.front().icons, expected->result.icons);
    EXPECT_NE(enhanced.log.results.front().icons, expected->result.icons);
}

struct GateCase {
    const char* name;
    bool monitoring;
    bool champion;
    bool clearedAfterwards;
    bool alerts;
};

void PrintTo(const GateCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameProcessorGate : public testing::TestWithParam<GateCase> {};

TEST_P(FrameProcessorGate, PassesAlertsOnlyWhileMonitoringWithAPortrait) {
    const GateCase c = GetParam();
    Rig rig;
    if (c.champion) {
        rig.processor.setChampion(QStringLiteral("Prueba"), portraitBgra(JUNGLER_SEED), 120, 120);
    }
    if (c.clearedAfterwards) {
        rig.processor.clearChampion();
    }
    rig.processor.setMonitoring(c.monitoring);
    rig.feed({0, 200, 400, 600});

    ASSERT_EQ(rig.log.results.size(), 4);  // frames are analysed whatever the gate
    EXPECT_EQ(hasJungler(rig.log.results.back()), c.champion && !c.clearedAfterwards);
    EXPECT_EQ(rig.alertCount() > 0, c.alerts);
    if (c.alerts) {
        ASSERT_EQ(rig.log.alerts.size(), 1);  // the appearance, once confirmed by a second sighting
        EXPECT_EQ(rig.log.alerts.front().front().level, pipeline::AlertLevel::WARNING);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameProcessorGate,
                         testing::Values(GateCase{"MonitoringWithPortrait", true, true, false, true},
                                         GateCase{"NotMonitoring", false, true, false, false},
                                         GateCase{"NoPortrait", true, false, false, false},
                                         GateCase{"PortraitCleared", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameProcessor, ResetsTheEngineOnlyWhenMonitoringTurnsOn) {
    Rig rig;
    rig.processor.setChampion(QStringLiteral("Prueba"), portraitBgra(JUNGLER_SEED), 120, 120);
    rig.processor.setMonitoring(true);
    rig.feed({0, 200});
    ASSERT_EQ(rig.alertCount(), 1);  // appeared

    rig.processor.setMonitoring(true);  // already on: the jungler stays known, nothing new to say
    rig.feed({400, 600, 800});
    EXPECT_EQ(rig.alertCount(), 1);
    EXPECT_TRUE(rig.log.results.back().lastSeenAgo.has_value());

    rig.processor.setMonitoring(false);
    rig.processor.setMonitoring(true);  // off, then on: a clean start, so it appears again
    rig.feed({1000});
    EXPECT_FALSE(rig.log.results.back().lastSeenAgo.has_value());
    rig.feed({1200});
    EXPECT_EQ(rig.alertCount(), 2);
}

TEST(FrameProcessor, NewestWaitingFrameWinsWhileTheWorkerIsBusy) {
    Rig rig;
    rig.processor.setLoupe(QPointF(0.5, 0.5));
    QSemaphore busy;
    QSemaphore release;
    auto* blocker = new QObject;
    blocker->moveToThread(rig.processor.workerThread());
    QMetaObject::invokeMethod(
        blocker,
        [&] {
            busy.release();
            release.acquire();
        },
        Qt::QueuedConnection);
    busy.acquire();
    for (int k = 1; k <= 5; ++k) {
        rig.processor.submitFrame(videoFrame(solidPicture(64, 48, static_cast<std::uint8_t>(k * 40), 0, 0),
                                             QVideoFrameFormat::Format_BGRA8888));
    }
    release.release();
    ASSERT_TRUE(waitUntil([&] { return rig.processor.handledFrames() == 1; }));
    spinFor(50ms);
    blocker->deleteLater();

    EXPECT_EQ(rig.processor.handledFrames(), 1u);
    EXPECT_EQ(rig.processor.droppedFrames(), 4u);
    ASSERT_EQ(rig.log.loupes.size(), 1);
    EXPECT_EQ(qBlue(rig.log.loupes.front().pixel(60, 60)), 200);  // the fifth frame
}

TEST(FrameProcessor, LoupeAtAFrameCornerIsFullAndRepeatsTheEdge) {
    Rig rig;
    Picture gradient = solidPicture(320, 240, 0, 0, 128);
    for (int y = 0; y < gradient.height; ++y) {
        for (int x = 0; x < gradient.width; ++x) {
            gradient.at(x, y)[0] = static_cast<std::uint8_t>(x + 10);
            gradient.at(x, y)[1] = static_cast<std::uint8_t>(y + 10);
        }
    }
    rig.processor.setLoupe(QPointF(0.0, 0.0));
    ASSERT_TRUE(submitAndWait(rig.processor, videoFrame(gradient, QVideoFrameFormat::Format_BGRA8888)));

    ASSERT_EQ(rig.log.loupes.size(), 1);
    const QImage loupe = rig.log.loupes.front();
    ASSERT_EQ(loupe.size(), QSize(120, 120));
    // The frame's corner pixel lands just right of and below the loupe's middle; everything above and left of
    // it repeats the frame's edge.
    for (const QPoint p : {QPoint(0, 0), QPoint(59, 59), QPoint(0, 60)}) {
        EXPECT_EQ(qBlue(loupe.pixel(p)), 10) << p.x() << "," << p.y();
    }
    EXPECT_EQ(qGreen(loupe.pixel(0, 0)), 10);
    EXPECT_EQ(qBlue(loupe.pixel(119, 119)), 69);  // frame pixel (59, 59)
    EXPECT_EQ(qGreen(loupe.pixel(119, 119)), 69);

    rig.processor.clearLoupe();
    rig.now = 300;
    ASSERT_TRUE(submitAndWait(rig.processor, videoFrame(gradient, QVideoFrameFormat::Format_BGRA8888)));
    EXPECT_EQ(rig.log.loupes.size(), 1);
}

TEST(FrameProcessor, IgnoresInvalidFramesAndKeepsWorkingAfterBadInput) {
    Rig rig;
    rig.processor.submitFrame(QVideoFrame());  // what a sink emits when its source stops
    spinFor(50ms);
    EXPECT_EQ(rig.processor.handledFrames(), 0u);

    // A portrait the engine refuses, and a frame whose quad is too small to rectify: both skipped.
    rig.processor.setChampion(QStringLiteral("Prueba"), QByteArray(10, '\0'), 120, 120);
    ASSERT_TRUE(submitAndWait(rig.processor,
                              videoFrame(solidPicture(2, 2, 1, 2, 3), QVideoFrameFormat::Format_NV12)));
    rig.now = 200;
    ASSERT_TRUE(submitAndWait(rig.processor, rig.frame));
    ASSERT_FALSE(rig.log.results.isEmpty());
    EXPECT_EQ(rig.log.results.back().icons.size(), 4u);
}

TEST(FrameProcessor, PreviewsAboutTenTimesASecondAtMost960Wide) {
    Rig rig;
    const QVideoFrame frame =
        videoFrame(solidPicture(1920, 1080, 9, 9, 9), QVideoFrameFormat::Format_BGRX8888);
    for (std::int64_t t = 0; t < 1000; t += 33) {
        rig.now = t;
        ASSERT_TRUE(submitAndWait(rig.processor, frame));
    }
    EXPECT_GE(rig.log.previews.size(), 8);
    EXPECT_LE(rig.log.previews.size(), 11);
    EXPECT_EQ(rig.log.previews.front().size(), QSize(960, 540));
}

}  // namespace
}  // namespace tarvelin::app::test
