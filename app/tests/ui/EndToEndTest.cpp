#include <gtest/gtest.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "EventLoop.h"
#include "ScreenHarness.h"
#include "frames/CameraController.h"
#include "model/AppModel.h"
#include "tarvelin/pipeline/facade/EngineTypes.h"
#include "ui/TarvelinApp.h"
#include "watch/WatchController.h"

namespace tarvelin::app {
namespace {

using test::findItem;
using test::waitUntil;

void tap(QQuickWindow* window, QQuickItem* item) {
    test::revealItem(item);
    test::spinFor(std::chrono::milliseconds(50));
    QTest::mouseClick(window, Qt::LeftButton, {}, test::ScreenHarness::centreOf(item).toPoint());
}

void saveShot(QQuickWindow* window, const QString& name) {
    const QString shots = qEnvironmentVariable("TARVELIN_UI_SHOTS");
    if (!shots.isEmpty()) {
        window->grabWindow().save(shots + u'/' + name + QStringLiteral(".png"));
    }
}

// `tarvelin --demo` used as a player would: open the camera, start watching, wait for the demo's jungler to
// be announced on the banner, and close the camera.
TEST(EndToEnd, DemoWatchedFromTheSetupScreenAnnouncesTheJungler) {
    LaunchOptions options;
    options.demo = true;
    TarvelinApp app(options);
    QString error;
    ASSERT_TRUE(app.start(&error)) << error.toStdString();
    QQuickWindow* window = app.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* setup = findItem(window->contentItem(), QStringLiteral("setupView"));
    ASSERT_NE(setup, nullptr);

    tap(window, findItem(setup, QStringLiteral("openCameraButton")));
    ASSERT_TRUE(waitUntil([&] { return setup->property("monitor").value<QQuickItem*>() != nullptr; }));
    auto* monitor = setup->property("monitor").value<QQuickItem*>();
    // The monitor screen works on the very settings store the form writes to.
    EXPECT_EQ(monitor->property("settings").value<QObject*>(),
              app.model().property("settings").value<QObject*>());
    // The demo's frames arrive and the quad is drawn over them.
    ASSERT_TRUE(waitUntil([&] { return findItem(monitor, QStringLiteral("overlay"))->isVisible(); },
                          std::chrono::seconds(10)));

    // Holding a handle shows the loupe with the frame's pixels around that corner; letting go hides it.
    QQuickItem* handle = findItem(monitor, QStringLiteral("handle0"));
    const QPoint corner = test::ScreenHarness::centreOf(handle).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, corner);
    QQuickItem* loupe = findItem(monitor, QStringLiteral("loupe"));
    EXPECT_TRUE(waitUntil([&] { return loupe->isVisible(); }, std::chrono::seconds(5)));
    QQuickItem* magnified = loupe->childItems().value(0);
    EXPECT_TRUE(waitUntil([&] { return magnified->property("ready").toBool(); }, std::chrono::seconds(3)));
    saveShot(window, QStringLiteral("end-to-end-loupe"));
    QTest::mouseRelease(window, Qt::LeftButton, {}, corner);
    EXPECT_TRUE(waitUntil([&] { return !loupe->isVisible(); }));

    QQuickItem* watch = findItem(monitor, QStringLiteral("rightButton"));
    EXPECT_EQ(watch->property("text").toString(), QString::fromUtf8("Listo · Vigilar"));
    tap(window, watch);
    ASSERT_TRUE(monitor->property("monitoring").toBool());

    QQuickItem* banner = findItem(monitor, QStringLiteral("banner"));
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }, std::chrono::seconds(20)));
    const QString text = findItem(banner, QStringLiteral("bannerText"))->property("text").toString();
    EXPECT_TRUE(text.contains(QStringLiteral("Jungla"))) << text.toStdString();
    const int level = banner->property("level").toInt();
    EXPECT_TRUE(level == static_cast<int>(pipeline::AlertLevel::INFO) ||
                level == static_cast<int>(pipeline::AlertLevel::WARNING) ||
                level == static_cast<int>(pipeline::AlertLevel::DANGER))
        << level;
    saveShot(window, QStringLiteral("end-to-end"));

    // Closing the screen stops watching and the camera, and the form is back.
    tap(window, findItem(monitor, QStringLiteral("closeButton")));
    EXPECT_EQ(app.model().watchController().state(), WatchController::State::IDLE);
    EXPECT_FALSE(app.model().cameraController().running());
    EXPECT_TRUE(waitUntil([&] { return setup->property("monitor").value<QQuickItem*>() == nullptr; }));
}

}  // namespace
}  // namespace tarvelin::app
