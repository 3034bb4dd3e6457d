/*
 * Tests CameraController against a temporary settings file, a FrameProcessor and the demo source
 * factory. They cover the error shown when no camera exists, zoom kept in Settings, switching
 * between camera, demo and a looping video clip, and frames reaching the processor. A test that
 * needs a camera-free machine or an ffmpeg executable skips itself when that condition is not met.
 */
#include <gtest/gtest.h>
#include <QCamera>
#include <QDir>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "EventLoop.h"
#include "demo/DemoSource.h"
#include "frames/CameraController.h"
#include "frames/FrameProcessor.h"
#include "settings/Settings.h"

namespace tarvelin::app::test {
namespace {

using namespace std::chrono_literals;

const QString NO_CAMERA = QStringLiteral("No se pudo abrir la cámara trasera.");

// Members are built in declaration order. The directory must exist before Settings takes a path
// inside it, and Settings and the processor must exist before the controller is given references
// to them.
struct Rig {
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("settings.ini"))};
    FrameProcessor processor;
    CameraController camera{settings, processor, makeDemoSource};
};

TEST(CameraController, WithoutAVideoInputPublishesTheNoCameraTextAndMakesNoCamera) {
    // On a machine with a video input, start() would open a real device, so the no-camera path can
    // only be checked where the list is empty.
    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    Rig rig;
    QSignalSpy errors(&rig.camera, &CameraController::errorChanged);
    EXPECT_FALSE(rig.camera.hasCamera());
    // The kind names the chosen source, not whether a device is present, so it reads camera even
    // here.
    EXPECT_EQ(rig.camera.sourceKind(), QStringLiteral("camera"));

    rig.camera.start();
    EXPECT_EQ(rig.camera.error(), NO_CAMERA);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(rig.camera.running());
    // No QCamera child means start() gave up before creating a camera object.
    EXPECT_TRUE(rig.camera.findChildren<QCamera*>().isEmpty());
    EXPECT_EQ(rig.camera.maxZoom(), 1.0);
    // Waiting lets any fallback source deliver frames; the processor count staying at zero shows
    // none was started.
    test::spinFor(300ms);  // no colour bars either
    EXPECT_EQ(rig.processor.handledFrames(), 0u);
}

TEST(CameraController, ZoomIsTheStoredOne) {
    Rig rig;
    QSignalSpy zooms(&rig.camera, &CameraController::zoomChanged);
    EXPECT_EQ(rig.camera.zoom(), 1.0);
    rig.camera.setZoom(2.5);
    EXPECT_EQ(rig.settings.zoom(), 2.5);
    EXPECT_EQ(rig.camera.zoom(), 2.5);
    EXPECT_EQ(zooms.count(), 1);
    // The controller reads zoom back from the store, so the store's lower bound of 1 is what it
    // reports.
    rig.camera.setZoom(0.2);  // the store keeps it at 1 at least
    EXPECT_EQ(rig.camera.zoom(), 1.0);
}

TEST(CameraController, SwitchesToTheDemoAndBackKeepingTheStartedState) {
    Rig rig;
    rig.camera.start();
    // This is the no-camera text without a device, or whatever start() left otherwise; switching
    // back must restore it.
    const QString cameraError = rig.camera.error();

    // Switching sources while started keeps running and clears the camera's error.
    rig.camera.useDemo();
    EXPECT_EQ(rig.camera.sourceKind(), QStringLiteral("demo"));
    EXPECT_TRUE(rig.camera.error().isEmpty());
    EXPECT_TRUE(rig.camera.running());
    ASSERT_TRUE(test::waitUntil([&] { return rig.processor.handledFrames() >= 3; }, 30s));

    // Stopping first shows that useCamera() restores the camera's error even when not running.
    rig.camera.stop();
    EXPECT_FALSE(rig.camera.running());
    rig.camera.useCamera();
    EXPECT_EQ(rig.camera.sourceKind(), QStringLiteral("camera"));
    EXPECT_EQ(rig.camera.error(), cameraError);
}

TEST(CameraController, VideoSourceLoopsAClipAndReportsAMissingFile) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        GTEST_SKIP() << "ffmpeg is needed to make the clip";
    }
    Rig rig;
    // One second at 10 frames a second: more than ten frames can only come from looping.
    const QString clip = rig.dir.filePath(QStringLiteral("clip.mp4"));
    // The clip is generated by ffmpeg's lavfi test source: 160×120 at 10 frames a second for one
    // second, encoded as H.264 with no audio.
    QProcess make;
    make.start(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                        QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=160x120:rate=10:duration=1"), QStringLiteral("-pix_fmt"),
                        QStringLiteral("yuv420p"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                        QStringLiteral("-an"), clip});
    // Wait up to 30000 ms for the encoder to finish.
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    // Starting before useVideo() means the new source inherits the started state.
    rig.camera.start();
    rig.camera.useVideo(clip);
    EXPECT_EQ(rig.camera.sourceKind(), QStringLiteral("video"));
    // Sixteen frames exceed the clip's ten, so reaching the count proves looping; on timeout the
    // controller's error is printed.
    ASSERT_TRUE(test::waitUntil([&] { return rig.processor.handledFrames() >= 16; }, 30s))
        << rig.camera.error().toStdString();
    EXPECT_TRUE(rig.camera.running());
    EXPECT_TRUE(rig.camera.error().isEmpty());

    // A file that does not exist sets the playback error and leaves the controller not running.
    rig.camera.useVideo(rig.dir.filePath(QStringLiteral("missing.mp4")));
    EXPECT_EQ(rig.camera.error(), QStringLiteral("No se pudo reproducir el video."));
    EXPECT_FALSE(rig.camera.running());
}

}  // namespace
}  // namespace tarvelin::app::test
