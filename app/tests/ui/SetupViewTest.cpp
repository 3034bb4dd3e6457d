#include <gtest/gtest.h>
#include <QQmlContext>
#include <QQmlProperty>
#include <QTest>

#include "EventLoop.h"
#include "ScreenHarness.h"
#include "settings/SettingsOption.h"
#include "tarvelin/pipeline/facade/EngineTypes.h"

namespace tarvelin::app::test {
namespace {

// Reads through the object's own QML context, so names resolve as they would inside QML.
QVariant read(QObject* object, const char* property) {
    return QQmlProperty::read(object, QString::fromUtf8(property), qmlContext(object));
}

QVariantMap champion(const char* id, const char* name) {
    return {{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("name"), QString::fromUtf8(name)}};
}

class SetupViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = harness.makeFakeModel();
        ASSERT_NE(model, nullptr);
        settings = read(model, "settings").value<QObject*>();
        store = read(model, "store").value<QObject*>();
        // The champions are written before the screen is shown, so its first load already sees
        // them. Later tests rely on exactly these three: the list count of 3, and the search that
        // leaves one.
        QQmlProperty::write(store, QStringLiteral("champions"),
                            QVariantList{champion("Belveth", "Bel'Veth"), champion("Khazix", "Kha'Zix"),
                                         champion("Nunu", "Nunu y Willump")});
        screen = harness.show(QStringLiteral("SetupView.qml"),
                              {{QStringLiteral("appModel"), QVariant::fromValue(model)},
                               {QStringLiteral("settings"), QVariant::fromValue(settings)},
                               {QStringLiteral("store"), QVariant::fromValue(store)}});
        ASSERT_NE(screen, nullptr);
    }

    // A missing item fails the check with its name and returns null, leaving the caller to stop.
    QQuickItem* item(const char* name) const {
        QQuickItem* found = harness.find(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const { return read(item(name), "text").toString(); }
    void set(QObject* object, const char* property, const QVariant& value) {
        QQmlProperty::write(object, QString::fromUtf8(property), value);
        harness.settle();
    }
    // A visible item anywhere in the window (menus live outside the screen) whose text is `label`.
    QQuickItem* visibleWithText(const QString& label) {
        return findVisibleText(harness.window().contentItem(), label);
    }
    // A hidden subtree is skipped whole, and a match of zero width is passed over, so text held by
    // invisible or collapsed items is never returned. The first match in depth-first order wins.
    static QQuickItem* findVisibleText(QQuickItem* under, const QString& label) {
        if (!under->isVisible()) {
            return nullptr;
        }
        if (under->property("text").toString() == label && under->width() > 0) {
            return under;
        }
        for (QQuickItem* child : under->childItems()) {
            if (QQuickItem* found = findVisibleText(child, label)) {
                return found;
            }
        }
        return nullptr;
    }

    ScreenHarness harness;
    QObject* model = nullptr;
    QObject* settings = nullptr;
    QObject* store = nullptr;
    QQuickItem* screen = nullptr;
};

TEST_F(SetupViewTest, AppearingLoadsTheListThenRetriesTheChampionsPortrait) {
    // Showing the screen alone must load the list at least once. The portrait retry comes later,
    // hence the wait.
    EXPECT_GE(read(store, "loads").toInt(), 1);
    EXPECT_TRUE(waitUntil([&] { return read(model, "retries").toInt() >= 1; }));
}

TEST_F(SetupViewTest, ChampionRowInvitesAChoiceUntilOneIsMade) {
    // Before any choice the row shows its placeholder texts and a question mark, and no error
    // line.
    EXPECT_EQ(text("championName"), QString::fromUtf8("Elegir campeón"));
    EXPECT_EQ(text("championSubtitle"), QStringLiteral("Lo ves en la pantalla de carga"));
    EXPECT_TRUE(item("questionMark")->isVisible());
    EXPECT_FALSE(item("championError")->isVisible());
    harness.shot(QStringLiteral("setup"));

    set(settings, "championName", QStringLiteral("Kha'Zix"));
    set(model, "championImage", QUrl(QStringLiteral("image://tarvelin/champion/1")));
    // The chosen state needs both the name in settings and an image on the model. Once the image
    // is set, the question mark hides.
    EXPECT_EQ(text("championName"), QStringLiteral("Kha'Zix"));
    EXPECT_EQ(text("championSubtitle"), QStringLiteral("Jungla enemigo"));
    EXPECT_FALSE(item("questionMark")->isVisible());

    harness.shot(QStringLiteral("setup-chosen"));
    set(model, "championError",
        QString::fromUtf8("No se pudo bajar el ícono del campeón. Revisa tu conexión."));
    // An error text on the model makes the error line appear, carrying the same text.
    EXPECT_TRUE(item("championError")->isVisible());
    EXPECT_EQ(text("championError"),
              QString::fromUtf8("No se pudo bajar el ícono del campeón. Revisa tu conexión."));
}

TEST_F(SetupViewTest, SectionsComeInTheirOrder) {
    // Each row's top, in scene coordinates, must not decrease in the listed order. is_sorted also
    // accepts equal tops.
    QList<double> rows;
    for (const char* name : {"championRow", "rolePicker", "sidePicker", "voiceToggle", "soundsToggle",
                             "vibrateToggle", "zoneChangesToggle", "missingToggle", "sensitivityPicker",
                             "testAlertButton", "enhanceToggle", "followToggle", "openCameraButton"}) {
        rows.append(item(name)->mapToScene(QPointF(0, 0)).y());
    }
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    // Headers are searched from the window's content item, not only under the screen.
    for (const char* header : {"Jungla enemigo", "Tu partida", "Alertas", "Cámara"}) {
        EXPECT_NE(visibleWithText(QString::fromUtf8(header)), nullptr) << header;
    }
}

TEST_F(SetupViewTest, ControlsWriteStraightIntoTheSettings) {
    // voice starts on, so one click turns it off. Rows further down are scrolled into view first,
    // so the click falls inside the window.
    harness.click(item("voiceToggle"));
    EXPECT_FALSE(read(settings, "voice").toBool());
    harness.reveal(item("missingToggle"));
    harness.click(item("missingToggle"));
    EXPECT_TRUE(read(settings, "announceMissing").toBool());
    harness.reveal(item("enhanceToggle"));
    harness.click(item("enhanceToggle"));
    EXPECT_FALSE(read(settings, "enhanceImage").toBool());
    harness.reveal(item("followToggle"));
    // followMinimap starts checked, so the click below turns it off.
    EXPECT_TRUE(read(item("followToggle"), "checked").toBool());
    harness.click(item("followToggle"));
    EXPECT_FALSE(read(settings, "followMinimap").toBool());
    harness.shot(QStringLiteral("setup-camera"));

    harness.reveal(item("rolePicker"));
    // The click opens a menu of roles that is not under the screen's root, so the choice is found
    // from the window's content item.
    harness.click(item("rolePicker"));
    harness.settle();
    QQuickItem* jungle = visibleWithText(QStringLiteral("Jungla"));
    ASSERT_NE(jungle, nullptr);
    harness.shot(QStringLiteral("setup-role-menu"));
    harness.click(jungle);
    harness.settle();
    EXPECT_EQ(read(settings, "role").toInt(), static_cast<int>(Role::JUNGLE));
    // The picker shows the chosen role's name in its child named value.
    EXPECT_EQ(read(item("rolePicker")->findChild<QQuickItem*>(QStringLiteral("value")), "text").toString(),
              QStringLiteral("Jungla"));

    // Sensitivity is chosen through the picker's choose method rather than by clicks, with the
    // enum passed as an int inside a QVariant.
    QMetaObject::invokeMethod(item("sensitivityPicker"), "choose",
                              Q_ARG(QVariant, static_cast<int>(Sensitivity::HIGH)));
    EXPECT_EQ(read(settings, "sensitivity").toInt(), static_cast<int>(Sensitivity::HIGH));
}

TEST_F(SetupViewTest, TestAlertIsAnnouncedAndShownAsABanner) {
    set(settings, "role", static_cast<int>(Role::JUNGLE));
    // The banner stays hidden until an alert arrives. The role is set first, so the test alert is
    // made for a known role.
    EXPECT_FALSE(item("setupBanner")->isVisible());
    harness.reveal(item("testAlertButton"));
    harness.click(item("testAlertButton"));
    harness.settle();
    // One click must issue exactly one test alert on the model.
    EXPECT_EQ(read(model, "testAlerts").toInt(), 1);
    EXPECT_TRUE(item("setupBanner")->isVisible());
    EXPECT_EQ(read(item("setupBanner"), "text").toString(),
              QString::fromUtf8("¡Invasión! Jungla enemigo en tu jungla top"));
    // The banner holds the alert's level as the pipeline's AlertLevel value, compared as an int.
    EXPECT_EQ(read(item("setupBanner"), "level").toInt(), static_cast<int>(pipeline::AlertLevel::DANGER));
    harness.shot(QStringLiteral("setup-test-alert"));
}

TEST_F(SetupViewTest, OpenCameraPresentsTheMonitorAndClosingReturnsToTheForm) {
    QObject* camera = read(model, "camera").value<QObject*>();
    // The retry count from before opening is kept, to show later that closing asks for the
    // portrait again.
    const int retries = read(model, "retries").toInt();
    harness.reveal(item("openCameraButton"));
    harness.shot(QStringLiteral("setup-bottom"));
    harness.click(item("openCameraButton"));
    harness.settle();
    EXPECT_TRUE(read(screen, "showMonitor").toBool());
    QQuickItem* monitor = read(item("monitorLoader"), "item").value<QQuickItem*>();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->size(), screen->size());
    EXPECT_EQ(read(camera, "starts").toInt(), 1);

    // Closing unloads the monitor, so the loader's item becomes null, and stops the camera exactly
    // once.
    harness.click(ScreenHarness::centreOf(monitor->findChild<QQuickItem*>(QStringLiteral("closeButton"))));
    harness.settle();
    EXPECT_FALSE(read(screen, "showMonitor").toBool());
    EXPECT_EQ(read(item("monitorLoader"), "item").value<QQuickItem*>(), nullptr);
    EXPECT_EQ(read(camera, "stops").toInt(), 1);
    // The form is on screen again: the portrait is asked for once more after the list loads.
    EXPECT_TRUE(waitUntil([&] { return read(model, "retries").toInt() > retries; }));
}

TEST_F(SetupViewTest, PickerFiltersAndChoosingGoesBackToTheForm) {
    harness.click(item("championRow"));
    // Waits until the navigation reports depth 2 and is no longer busy, so the picker page is in
    // place before its items are read.
    ASSERT_TRUE(waitUntil([&] {
        return read(item("navigation"), "depth").toInt() == 2 && !read(item("navigation"), "busy").toBool();
    }));
    QQuickItem* list = item("championList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(read(list, "count").toInt(), 3);
    // The status line is shown only while the store has a non-empty status.
    EXPECT_FALSE(item("storeStatus")->isVisible());
    set(store, "status", QString::fromUtf8("Cargando campeones…"));
    EXPECT_TRUE(item("storeStatus")->isVisible());
    EXPECT_EQ(text("storeStatus"), QString::fromUtf8("Cargando campeones…"));
    harness.shot(QStringLiteral("picker"));

    QQuickItem* search = item("searchField");
    EXPECT_EQ(read(search, "placeholderText").toString(), QString::fromUtf8("Buscar campeón"));
    harness.click(search);
    // Keys are sent to the window and reach the search field the click focused. After K, H, A only
    // one of the three names matches.
    for (const char key : {'K', 'H', 'A'}) {
        QTest::keyClick(&harness.window(), key);
    }
    harness.settle();
    EXPECT_EQ(read(list, "count").toInt(), 1);
    harness.shot(QStringLiteral("picker-search"));

    // The row is found by its visible text, so the click lands on the filtered list's only row.
    harness.click(visibleWithText(QStringLiteral("Kha'Zix")));
    harness.settle();
    // Choosing writes both the id and the display name, and the navigation goes back to depth 1.
    EXPECT_EQ(read(settings, "championId").toString(), QStringLiteral("Khazix"));
    EXPECT_EQ(read(settings, "championName").toString(), QStringLiteral("Kha'Zix"));
    EXPECT_TRUE(waitUntil([&] {
        return read(item("navigation"), "depth").toInt() == 1 && !read(item("navigation"), "busy").toBool();
    }));
    EXPECT_EQ(text("championName"), QStringLiteral("Kha'Zix"));
}

}  // namespace
}  // namespace tarvelin::app::test
