/*
 * Drives the monitor screen through ScreenHarness against a fake model. The fake's camera,
 * processor, settings, framing and player objects record the calls made on them, so tests check
 * both what the screen shows and what it asked for. The fixture builds the model around a
 * 1920×1080 test frame and pulls out its sub-objects. It puts the WatchController into monitor
 * state before the screen is shown. Tests then click, press and drag at screen points and read
 * everything back through QQmlProperty. Two smaller parts, AlertBanner.qml and Loupe.qml, are
 * shown alone in their own harness to check colours and placement.
 */
#include <gtest/gtest.h>
#include <QColor>
#include <QQmlContext>
#include <QQmlProperty>
#include <QTest>

#include "EventLoop.h"
#include "ScreenHarness.h"
#include "tarvelin/pipeline/facade/EngineTypes.h"
#include "watch/WatchController.h"

namespace tarvelin::app::test {
namespace {

QVariant read(QObject* object, const char* property) {
    return QQmlProperty::read(object, QString::fromUtf8(property), qmlContext(object));
}

// The monitor screen on a 400×820 phone showing a 1920×1080 picture: the picture spans the width and sits
// between y = 297.5 and y = 522.5. The watch has the screen open, as the setup screen's button leaves it.
class MonitorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = harness.makeFakeModel(testFrame(1920, 1080));
        ASSERT_NE(model, nullptr);
        // Each sub-object is reached through a property of the model, so the screen and the test
        // share the same fakes.
        settings = read(model, "settings").value<QObject*>();
        camera = read(model, "camera").value<QObject*>();
        processor = read(model, "processor").value<QObject*>();
        watch = qobject_cast<WatchController*>(read(model, "watch").value<QObject*>());
        ASSERT_NE(watch, nullptr);
        // The watch must be in monitor state before the screen opens; the first test shows that
        // opening alone then starts the camera and sends monitoring off.
        watch->enterMonitor();
        screen = harness.show(QStringLiteral("MonitorView.qml"),
                              {{QStringLiteral("appModel"), QVariant::fromValue(model)},
                               {QStringLiteral("settings"), QVariant::fromValue(settings)},
                               {QStringLiteral("camera"), QVariant::fromValue(camera)}});
        ASSERT_NE(screen, nullptr);
    }

    // Corners are stored in picture-normalised units from 0 to 1, not screen points. Corner 0 at
    // (0.3, 0.25) is at screen x = 0.3 × 400 = 120 and y = 297.5 + 0.25 × 225 = 353.75.
    QPointF corner(int index) const { return read(settings, "quadCorners").toList().at(index).toPointF(); }
    // Looks the item up by objectName. A miss is reported with its name, but null is still
    // returned to the caller.
    QQuickItem* item(const char* name) const {
        QQuickItem* found = harness.find(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shown(const char* name) const { return item(name)->isVisible(); }
    // Settles after writing so bindings, visibility and layout have caught up before the next
    // read.
    void set(QObject* object, const char* property, const QVariant& value) {
        QQmlProperty::write(object, QString::fromUtf8(property), value);
        harness.settle();
    }

    ScreenHarness harness;
    QObject* model = nullptr;
    QObject* settings = nullptr;
    QObject* camera = nullptr;
    QObject* processor = nullptr;
    WatchController* watch = nullptr;
    QQuickItem* screen = nullptr;
};

TEST_F(MonitorViewTest, OpeningStartsTheCameraWithMonitoringOffAndTheCloseButtonStopsEverything) {
    // Opening starts the camera once, sends a single monitoring-off call and keeps the screen
    // awake.
    EXPECT_EQ(read(camera, "starts").toInt(), 1);
    EXPECT_EQ(read(processor, "monitoringCalls").toList(), QVariantList{false});
    EXPECT_TRUE(read(model, "screenAwake").toBool());

    harness.click(item("rightButton"));
    EXPECT_TRUE(read(processor, "monitoring").toBool());
    EXPECT_EQ(watch->state(), WatchController::State::WATCHING);

    // Closing undoes everything the screen set up. The watch goes back to IDLE, monitoring is
    // turned off, the loupe is cleared, the camera stops once, the player is silenced once and the
    // screen may sleep again.
    harness.click(item("closeButton"));
    EXPECT_EQ(watch->state(), WatchController::State::IDLE);
    EXPECT_FALSE(read(screen, "monitoring").toBool());
    EXPECT_FALSE(read(processor, "monitoring").toBool());
    EXPECT_GE(read(processor, "loupeClears").toInt(), 1);
    EXPECT_EQ(read(camera, "stops").toInt(), 1);
    EXPECT_EQ(read(read(model, "player").value<QObject*>(), "silences").toInt(), 1);
    EXPECT_FALSE(read(model, "screenAwake").toBool());
}

TEST_F(MonitorViewTest, CloseButtonIsLabelledForAccessibility) {
    EXPECT_EQ(read(item("closeButton"), "Accessible.name").toString(), QStringLiteral("Cerrar cámara"));
}

TEST_F(MonitorViewTest, DraggingAHandleBeyondThePicturePinsItsCornerAtTheEdge) {
    // Handle 0 sits on corner 0 at (120, 353.75); see corner().
    const QPointF start = ScreenHarness::centreOf(item("handle0"));
    EXPECT_NEAR(start.x(), 120, 0.5);
    EXPECT_NEAR(start.y(), 353.75, 0.5);
    harness.press(start);
    // Positions outside the picture clamp to its edge in both axes. The processor's loupe follows
    // the corner being dragged, and "dragging" holds that handle's index.
    harness.moveTo({-40, 100});  // left of the screen and above the picture
    EXPECT_EQ(corner(0), QPointF(0, 0));
    EXPECT_EQ(read(screen, "dragging").toInt(), 0);
    EXPECT_EQ(read(processor, "loupe").toPointF(), QPointF(0, 0));
    harness.shot(QStringLiteral("monitor-drag"));
    // (200, 410) maps to x = 200 / 400 = 0.5 and y = (410 − 297.5) / 225 = 0.5.
    harness.moveTo({200, 410});  // the corner jumps to the finger
    EXPECT_EQ(corner(0), QPointF(0.5, 0.5));
    harness.moveTo({460, 700});  // right of the screen and below the picture
    EXPECT_EQ(corner(0), QPointF(1, 1));
    harness.release({460, 700});
    // After release, "dragging" is back to −1 and the processor's loupe is unset.
    EXPECT_EQ(read(screen, "dragging").toInt(), -1);
    EXPECT_FALSE(read(processor, "loupe").isValid());
    // The other corners never moved.
    EXPECT_EQ(corner(2), QPointF(0.7, 0.75));

    // "Reiniciar" puts corner 0 back at (0.3, 0.25).
    harness.click(item("leftButton"));  // "Reiniciar"
    EXPECT_EQ(corner(0), QPointF(0.3, 0.25));
}

TEST_F(MonitorViewTest, LoupeShowsOnlyWhileDraggingWithAPicture) {
    set(model, "loupe", QUrl(QStringLiteral("image://missing/loupe/1")));
    // A loupe image alone does not show the loupe; a handle must also be pressed.
    EXPECT_FALSE(shown("loupe"));
    harness.press(ScreenHarness::centreOf(item("handle2")));
    harness.settle();
    EXPECT_TRUE(shown("loupe"));
    // Corner (0.7, 0.75) is at y = 466.25, low enough: the loupe's centre is 105 points above it.
    QQuickItem* loupe = item("loupe");
    EXPECT_NEAR(loupe->y() + loupe->height() / 2, 466.25 - 105, 0.5);
    // The loupe is centred horizontally on corner 2, whose x is 0.7 × 400 = 280.
    EXPECT_NEAR(loupe->x() + loupe->width() / 2, 280, 0.5);
    harness.release(ScreenHarness::centreOf(item("handle2")));
    harness.settle();
    EXPECT_FALSE(shown("loupe"));
}

TEST_F(MonitorViewTest, WatchingHidesHandlesAndZoomAndFadesTheOutline) {
    set(camera, "maxZoom", 4.0);
    set(camera, "zoom", 2.5);
    // A camera zoom above 1 shows the zoom row, and its text uses one decimal.
    EXPECT_TRUE(shown("zoomRow"));
    EXPECT_EQ(read(item("zoomText"), "text").toString(), QString::fromUtf8("2.5×"));
    harness.shot(QStringLiteral("monitor-framing"));
    for (const char* handle : {"handle0", "handle1", "handle2", "handle3"}) {
        EXPECT_TRUE(shown(handle)) << handle;
    }
    // While framing, the outline is drawn at 0.9 opacity and 2 points wide. Watching fades it to
    // 0.45 and 1 point.
    EXPECT_EQ(read(item("quadOutline"), "lineOpacity").toDouble(), 0.9);
    EXPECT_EQ(read(item("quadOutline"), "lineWidth").toDouble(), 2.0);
    EXPECT_EQ(read(item("leftButton"), "text").toString(), QStringLiteral("Reiniciar"));
    EXPECT_EQ(read(item("rightButton"), "text").toString(), QString::fromUtf8("Listo · Vigilar"));

    harness.click(item("rightButton"));
    EXPECT_TRUE(read(screen, "monitoring").toBool());
    // Monitoring calls accumulate in order: the opening's false, then this true.
    EXPECT_EQ(read(processor, "monitoringCalls").toList(), (QVariantList{false, true}));
    for (const char* handle : {"handle0", "handle1", "handle2", "handle3"}) {
        EXPECT_FALSE(shown(handle)) << handle;
    }
    EXPECT_FALSE(shown("zoomRow"));
    EXPECT_EQ(read(item("quadOutline"), "lineOpacity").toDouble(), 0.45);
    EXPECT_EQ(read(item("quadOutline"), "lineWidth").toDouble(), 1.0);
    EXPECT_EQ(read(item("leftButton"), "text").toString(), QStringLiteral("Pantalla tenue"));
    EXPECT_EQ(read(item("rightButton"), "text").toString(), QStringLiteral("Detener"));
    harness.shot(QStringLiteral("monitor-watching"));
    // A touch where a handle was does nothing while watching.
    harness.click(QPointF(120, 353.75));
    EXPECT_EQ(corner(0), QPointF(0.3, 0.25));

    harness.click(item("rightButton"));
    EXPECT_FALSE(read(screen, "monitoring").toBool());
    EXPECT_TRUE(shown("handle0"));
    EXPECT_TRUE(shown("zoomRow"));
}

// "Encuadrar" asks the app to find the minimap and waits for the answer; a search that found nothing says so
// beside it. While watching the row gives way to the framing's chip, and until a frame shows the minimap in
// view no icons are circled (the last ones would be stale).
TEST_F(MonitorViewTest, EncuadrarAsksForTheMinimapAndShowsWhatCameOfIt) {
    QObject* framing = read(model, "framing").value<QObject*>();
    ASSERT_NE(framing, nullptr);
    EXPECT_TRUE(shown("frameButton"));
    EXPECT_FALSE(shown("framingChip"));
    EXPECT_EQ(read(item("frameButton"), "text").toString(), QStringLiteral("Encuadrar"));
    harness.click(item("frameButton"));
    EXPECT_EQ(read(framing, "searches").toInt(), 1);
    EXPECT_FALSE(read(item("frameButton"), "enabled").toBool());
    EXPECT_EQ(read(item("framingMessage"), "text").toString(), QString::fromUtf8("Buscando el minimapa…"));

    const QString notFound =
        QString::fromUtf8("No encuentro el minimapa. Apunta la cámara al minimapa y prueba otra vez.");
    set(framing, "busy", false);
    set(framing, "message", notFound);
    EXPECT_TRUE(read(item("frameButton"), "enabled").toBool());
    EXPECT_EQ(read(item("framingMessage"), "text").toString(), notFound);
    harness.shot(QStringLiteral("monitor-not-found"));

    set(model, "result",
        QVariantMap{
            {QStringLiteral("icons"), QVariantList{QVariantMap{{QStringLiteral("id"), 0},
                                                               {QStringLiteral("x"), 0.5},
                                                               {QStringLiteral("y"), 0.5},
                                                               {QStringLiteral("radius"), 0.05},
                                                               {QStringLiteral("isJungler"), false}}}}});
    // With the watch still framing, the icon from the result is counted.
    EXPECT_EQ(read(item("detections"), "count").toInt(), 1);
    harness.click(item("rightButton"));
    EXPECT_FALSE(shown("framingRow"));
    EXPECT_TRUE(shown("framingChip"));
    EXPECT_EQ(read(item("framingText"), "text").toString(), QStringLiteral("Buscando el minimapa"));
    // Once watching starts with the framing still searching, the detections count drops to 0 even
    // though the result still holds an icon.
    EXPECT_EQ(read(item("detections"), "count").toInt(), 0);
}

TEST_F(MonitorViewTest, ZoomRowNeedsAZoomableCamera) {
    // With the fake's default zoom range the row is hidden.
    EXPECT_FALSE(shown("zoomRow"));
    set(camera, "maxZoom", 1.01);
    EXPECT_TRUE(shown("zoomRow"));
    EXPECT_EQ(read(item("zoomText"), "text").toString(), QString::fromUtf8("1.0×"));
}

TEST_F(MonitorViewTest, StatusLinesFollowTheModelAndTheWatchState) {
    // The expected texts are the fake model's format: status:<champion or none>:<monitoring> and
    // detail:<icon count>. So these checks see only which inputs the screen passes, not the
    // Spanish wording.
    EXPECT_EQ(read(screen, "statusText").toString(), QStringLiteral("status:none:false"));
    set(settings, "championId", QStringLiteral("Khazix"));
    EXPECT_EQ(read(item("statusText"), "text").toString(), QStringLiteral("status:Khazix:false"));
    harness.click(item("rightButton"));
    EXPECT_EQ(read(item("statusText"), "text").toString(), QStringLiteral("status:Khazix:true"));
    set(model, "result", QVariantMap{{QStringLiteral("icons"), QVariantList{QVariantMap{}, QVariantMap{}}}});
    EXPECT_EQ(read(item("detailText"), "text").toString(), QStringLiteral("detail:2"));
}

TEST_F(MonitorViewTest, DetectionsAreCircledInTheirColours) {
    const auto iconMap = [](double x, double y, bool jungler) {
        return QVariantMap{{QStringLiteral("id"), 0},
                           {QStringLiteral("x"), x},
                           {QStringLiteral("y"), y},
                           {QStringLiteral("radius"), 0.05},
                           {QStringLiteral("isJungler"), jungler}};
    };
    set(model, "result",
        QVariantMap{{QStringLiteral("icons"), QVariantList{iconMap(0, 0, true), iconMap(0.5, 0.5, false)}}});
    QQuickItem* detections = item("detections");
    ASSERT_EQ(read(detections, "count").toInt(), 2);
    QList<QQuickItem*> circles;
    // Circles are picked out among the overlay's children as the ones with a "stroke" property.
    for (QQuickItem* child : item("overlay")->childItems()) {
        if (child->property("stroke").isValid()) {
            circles.append(child);
        }
    }
    ASSERT_EQ(circles.size(), 2);
    harness.shot(QStringLiteral("monitor-detections"));
    EXPECT_TRUE(sameColour(read(circles[0], "border.color").value<QColor>(),
                           QColor::fromRgbF(0.133f, 0.894f, 0.824f)));
    EXPECT_EQ(read(circles[0], "border.width").toDouble(), 3.0);
    // The jungler icon at (0, 0) in the quad maps onto corner 0, whose screen x is 120. It is
    // drawn with a thicker border (3 against 2) and a different colour.
    EXPECT_NEAR(circles[0]->x() + circles[0]->width() / 2, 120, 1e-6);
    EXPECT_TRUE(
        sameColour(read(circles[1], "border.color").value<QColor>(), QColor::fromRgbF(1.0f, 0.231f, 0.231f)));
    EXPECT_EQ(read(circles[1], "border.width").toDouble(), 2.0);

    // Three corners on one line: nothing can be placed and nothing is drawn.
    QMetaObject::invokeMethod(settings, "setCorner", Q_ARG(QVariant, 2), Q_ARG(QVariant, QPointF(0.5, 0.5)));
    QMetaObject::invokeMethod(settings, "setCorner", Q_ARG(QVariant, 1), Q_ARG(QVariant, QPointF(1.0, 0.0)));
    QMetaObject::invokeMethod(settings, "setCorner", Q_ARG(QVariant, 3), Q_ARG(QVariant, QPointF(0.0, 1.0)));
    harness.settle();
    EXPECT_EQ(read(detections, "count").toInt(), 0);
}

TEST_F(MonitorViewTest, BannerShowsTheLatestAlert) {
    EXPECT_FALSE(shown("banner"));
    // The level is passed as the enum's integer value, since invokeMethod is called with QVariant
    // arguments.
    QMetaObject::invokeMethod(model, "showAlert",
                              Q_ARG(QVariant, static_cast<int>(pipeline::AlertLevel::DANGER)),
                              Q_ARG(QVariant, QString::fromUtf8("¡Gank! Jungla viene a mid")));
    EXPECT_TRUE(shown("banner"));
    harness.shot(QStringLiteral("monitor-banner"));
    EXPECT_EQ(read(item("bannerText"), "text").toString(), QString::fromUtf8("¡Gank! Jungla viene a mid"));
    QMetaObject::invokeMethod(model, "clearAlert");
    // clearAlert hides the banner again.
    EXPECT_FALSE(shown("banner"));
}

TEST_F(MonitorViewTest, DimModeCoversTheScreenUntilATapOrTheWindowIsLeft) {
    QMetaObject::invokeMethod(model, "showAlert",
                              Q_ARG(QVariant, static_cast<int>(pipeline::AlertLevel::INFO)),
                              Q_ARG(QVariant, QStringLiteral("Jungla en mid")));
    harness.click(item("rightButton"));
    harness.click(item("leftButton"));  // "Pantalla tenue"
    ASSERT_TRUE(shown("dimLayer"));
    harness.shot(QStringLiteral("monitor-dim"));
    EXPECT_TRUE(
        sameColour(read(item("dimLayer"), "color").value<QColor>(), QColor::fromRgbF(0, 0, 0, 0.94f)));
    EXPECT_EQ(read(item("dimStatus"), "text").toString(), QStringLiteral("status:none:true"));
    EXPECT_EQ(read(item("dimAlert"), "text").toString(), QStringLiteral("Jungla en mid"));
    // A tap anywhere on the dim layer ends it, but watching carries on.
    harness.click(QPointF(50, 150));
    EXPECT_FALSE(shown("dimLayer"));
    EXPECT_TRUE(read(screen, "monitoring").toBool());

    // The window is made active first, so that losing focus to another window is a real change the
    // screen can react to.
    harness.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    harness.click(item("leftButton"));
    ASSERT_TRUE(shown("dimLayer"));
    QQuickWindow other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    // Waits on the window's active flag rather than a fixed delay, then settles so the screen's
    // reaction is drawn.
    ASSERT_TRUE(waitUntil([&] { return !harness.window().isActive(); }));
    harness.settle();
    EXPECT_FALSE(shown("dimLayer"));
    EXPECT_TRUE(read(screen, "monitoring").toBool());  // watching goes on in the background
}

TEST_F(MonitorViewTest, WithoutACameraTheErrorOffersTheDemoScene) {
    EXPECT_FALSE(shown("errorRow"));
    set(camera, "hasCamera", false);
    set(camera, "error", QStringLiteral("No se pudo abrir la cámara trasera."));
    EXPECT_TRUE(shown("errorRow"));
    // With no camera there is nothing to watch, so the right button is disabled.
    EXPECT_FALSE(item("rightButton")->isEnabled());  // nothing to watch
    harness.shot(QStringLiteral("monitor-no-camera"));
    EXPECT_EQ(read(item("errorText"), "text").toString(),
              QString::fromUtf8("No se pudo abrir la cámara trasera."));
    // The demo button asks the camera to switch to the demo scene once. Once the error is gone,
    // the right button is enabled again.
    harness.click(item("demoButton"));
    EXPECT_EQ(read(camera, "demoSwitches").toInt(), 1);
    EXPECT_FALSE(shown("errorRow"));
    EXPECT_TRUE(item("rightButton")->isEnabled());
}

TEST_F(MonitorViewTest, ACameraErrorWhileWatchingStopsWatchingAndEndsDimMode) {
    harness.click(item("rightButton"));
    harness.click(item("leftButton"));  // "Pantalla tenue"
    ASSERT_TRUE(shown("dimLayer"));
    set(camera, "error", QStringLiteral("No se pudo abrir la cámara trasera."));
    // A camera error while watching closes dim mode, turns monitoring off as a third call, shows
    // the error row and returns the right button to its framing label.
    EXPECT_FALSE(shown("dimLayer"));
    EXPECT_FALSE(read(screen, "monitoring").toBool());
    EXPECT_EQ(read(processor, "monitoringCalls").toList(), (QVariantList{false, true, false}));
    EXPECT_TRUE(shown("errorRow"));
    EXPECT_EQ(read(item("rightButton"), "text").toString(), QString::fromUtf8("Listo · Vigilar"));
}

TEST_F(MonitorViewTest, WithoutAPictureNothingIsDrawnOverIt) {
    // A separate harness and model whose frameSize is an empty QSize, so there is no picture to
    // map onto.
    ScreenHarness other;
    QObject* blind = other.makeFakeModel();
    QQmlProperty::write(blind, QStringLiteral("frameSize"), QSize());
    QQuickItem* view = other.show(QStringLiteral("MonitorView.qml"),
                                  {{QStringLiteral("appModel"), QVariant::fromValue(blind)},
                                   {QStringLiteral("settings"), read(blind, "settings")},
                                   {QStringLiteral("camera"), read(blind, "camera")}});
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(other.find(QStringLiteral("overlay"))->isVisible());
}

TEST(AlertBanner, ColoursFollowTheLevel) {
    struct Case {
        pipeline::AlertLevel level;
        QColor capsule;
        QColor text;
    };
    // Text on the red and yellow capsules uses the dark board colour. INFO gets white on grey, and
    // UNKNOWN falls back to grey with dark text.
    const QColor board = QColor::fromRgbF(0.043f, 0.059f, 0.078f);
    const QColor grey = QColor::fromRgbF(0.557f, 0.557f, 0.576f, 0.6f);
    const Case cases[] = {
        {pipeline::AlertLevel::DANGER, QColor::fromRgbF(1.0f, 0.231f, 0.231f), board},
        {pipeline::AlertLevel::WARNING, QColor::fromRgbF(1.0f, 0.878f, 0.29f), board},
        {pipeline::AlertLevel::INFO, grey, Qt::white},
        {pipeline::AlertLevel::UNKNOWN, grey, board},
    };
    for (const Case& c : cases) {
        // Each level gets a fresh harness, so no banner state carries over between cases.
        ScreenHarness harness;
        QQuickItem* banner = harness.show(QStringLiteral("AlertBanner.qml"),
                                          {{QStringLiteral("level"), static_cast<int>(c.level)},
                                           {QStringLiteral("text"), QStringLiteral("Jungla en mid")}},
                                          QSize(300, 60), false);
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(
            sameColour(read(harness.find(QStringLiteral("capsule")), "color").value<QColor>(), c.capsule))
            << name(c.level);
        EXPECT_TRUE(
            sameColour(read(harness.find(QStringLiteral("bannerText")), "color").value<QColor>(), c.text))
            << name(c.level);
    }
}

TEST(Loupe, SitsAboveCornersLowerThan170PointsElseBelow) {
    struct Case {
        double cornerY;
        double centreY;
    };
    // Corner y = 170 or less puts the loupe's centre 105 points below (170 → 275, 30 → 135). Above
    // 170 it goes 105 points above (171 → 66, 600 → 495). Its x is always centred on the corner.
    for (const Case& c : {Case{170, 275}, Case{171, 66}, Case{30, 135}, Case{600, 495}}) {
        ScreenHarness harness;
        QQuickItem* loupe =
            harness.show(QStringLiteral("Loupe.qml"), {{QStringLiteral("corner"), QPointF(100, c.cornerY)}},
                         QSize(400, 820), false);
        ASSERT_NE(loupe, nullptr);
        EXPECT_EQ(loupe->width(), 130);
        EXPECT_EQ(loupe->y() + loupe->height() / 2, c.centreY) << c.cornerY;
        EXPECT_EQ(loupe->x() + loupe->width() / 2, 100);
        // A disabled loupe lets touches through to the handle underneath.
        EXPECT_FALSE(loupe->isEnabled());  // touches go through it
    }
}

}  // namespace
}  // namespace tarvelin::app::test
