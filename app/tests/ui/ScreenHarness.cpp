#include "ScreenHarness.h"

#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <QPainter>
#include <QQmlComponent>
#include <QTest>

#include "EventLoop.h"
#include "watch/WatchController.h"

namespace tarvelin::app::test {

namespace {

QUrl fakeUrl(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral(TARVELIN_UI_TEST_QML_DIR "/") + name);
}

// The watch's devices on the screens' stand-ins: the fake camera's, processor's and player's commands called
// as QML calls them, the fake camera's changes followed through its notify signals, and the screen's idle
// timer recorded on the fake model. The stand-ins may go before the watch does.
class FakeWatchDevices final : public WatchDevices {
public:
    // Reads the camera, processor and player off the model once. QPointer turns each of them null
    // when its QML object is destroyed, which is why every command checks before acting.
    explicit FakeWatchDevices(QObject* model)
        : model_(model),
          camera_(model->property("camera").value<QObject*>()),
          processor_(model->property("processor").value<QObject*>()),
          player_(model->property("player").value<QObject*>()) {
        // The controller learns of camera changes only through cameraChanged, so both the running
        // and the error notifications are forwarded to it. String-based connections are used
        // because these signals belong to the QML object and not to a C++ type.
        connect(camera_, SIGNAL(runningChanged()), this, SIGNAL(cameraChanged()));
        connect(camera_, SIGNAL(errorChanged()), this, SIGNAL(cameraChanged()));
    }

    // Permission is granted synchronously, inside the request, so the controller goes on to start
    // the camera before this call returns.
    void requestCameraPermission(std::function<void(bool granted)> answer) override { answer(true); }
    void startCamera() override { call(camera_, "start"); }
    void stopCamera() override { call(camera_, "stop"); }
    // A camera that has been destroyed reads as not running and as having no error.
    bool cameraRunning() const override { return camera_ && camera_->property("running").toBool(); }
    QString cameraError() const override {
        return camera_ ? camera_->property("error").toString() : QString();
    }
    void setMonitoring(bool on) override {
        if (processor_) {
            // The bool is wrapped in a QVariant, the type QML gives an untyped function parameter.
            QMetaObject::invokeMethod(processor_, "setMonitoring", Q_ARG(QVariant, on));
        }
    }
    void clearLoupe() override { call(processor_, "clearLoupe"); }
    void silence() override { call(player_, "silence"); }
    void keepScreenAwake(bool on) override {
        if (model_) {
            // No real idle timer is touched; the wish is only stored on the model, where a test
            // can read screenAwake.
            model_->setProperty("screenAwake", on);
        }
    }

private:
    static void call(QObject* object, const char* method) {
        if (object != nullptr) {
            QMetaObject::invokeMethod(object, method);
        }
    }

    QPointer<QObject> model_;
    QPointer<QObject> camera_;
    QPointer<QObject> processor_;
    QPointer<QObject> player_;
};

}  // namespace

// The window exists from construction, so window() can be used before anything is shown.
ScreenHarness::ScreenHarness() : window_(std::make_unique<QQuickWindow>()) {
    // The module lives in the resources at :/Tarvelin.
    engine_.addImportPath(QStringLiteral("qrc:/"));
}

// The root goes first, while its window still exists; QPointer makes the delete do nothing if the
// root is already gone. The engine is declared first, so it is destroyed last, together with the
// fake models it parents.
ScreenHarness::~ScreenHarness() {
    delete root_;
    window_.reset();
}

QObject* ScreenHarness::makeFakeModel(const QImage& preview) {
    QQmlComponent component(&engine_, fakeUrl(QStringLiteral("FakeAppModel.qml")));
    if (!component.isReady()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    QVariantMap initial;
    initial.insert(QStringLiteral("previewFrame"), QVariant::fromValue(preview));
    if (!preview.isNull()) {
        initial.insert(QStringLiteral("frameSize"), preview.size());
    }
    QObject* model = component.createWithInitialProperties(initial);
    EXPECT_NE(model, nullptr) << component.errorString().toStdString();
    if (model != nullptr) {
        // The engine parents the model, so the model lives until the harness's engine is
        // destroyed.
        model->setParent(&engine_);
        // The devices read the camera, processor and player from the model when they are built, so
        // they must be set on the model by then. The controller is then stored as the model's
        // watch, for QML to call.
        auto* watch = new WatchController(std::make_unique<FakeWatchDevices>(model), model);
        model->setProperty("watch", QVariant::fromValue<QObject*>(watch));
    }
    return model;
}

QQuickItem* ScreenHarness::show(const QString& file, const QVariantMap& properties, QSize size, bool fill) {
    // Screens come from the module's resources under the same prefix as the import path set in the
    // constructor.
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/Tarvelin/") + file));
    if (!component.isReady()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(properties);
    root_ = qobject_cast<QQuickItem*>(object);
    EXPECT_NE(root_, nullptr) << component.errorString().toStdString();
    // Only an item can be placed in the window. Any other root object is deleted, and the test has
    // already been failed by the check above.
    if (root_ == nullptr) {
        delete object;
        return nullptr;
    }
    // The window is sized before the root is attached, so a filling root takes exactly this size.
    window_->resize(size);
    window_->setColor(Qt::black);
    root_->setParentItem(window_->contentItem());
    // With fill, the root takes the whole window, as screens do. Otherwise it keeps the size its
    // QML gives it, as controls do.
    if (fill) {
        root_->setSize(QSizeF(size));
    }
    window_->show();
    window_->requestActivate();
    // Waiting for activation lets QTest's key and mouse events reach the window. settle then gives
    // the first layout and frame time to happen.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    settle();
    return root_;
}

QQuickItem* ScreenHarness::find(const QString& objectName) const {
    // Only the most recently shown root is searched. Once that root is destroyed, root_ reads null
    // and every lookup returns null.
    return root_ == nullptr ? nullptr : findItem(root_, objectName);
}

// Depth first: the item itself, then each child's whole subtree before the next sibling. Returns
// null when nothing matches.
QQuickItem* findItem(QQuickItem* under, const QString& objectName) {
    if (under->objectName() == objectName) {
        return under;
    }
    // Items made by a Repeater or a Loader are visual children only, so walk the item tree first.
    for (QQuickItem* child : under->childItems()) {
        if (QQuickItem* found = findItem(child, objectName)) {
            return found;
        }
    }
    // Falls back to QObject children, reaching items that have an object parent here but appear in
    // no visual child list.
    return under->findChild<QQuickItem*>(objectName);
}

// The result is in window coordinates because the root sits in the window's content item. For
// example, a 100×40 item at scene (10, 20) gives (60, 40).
QPointF ScreenHarness::centreOf(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

void ScreenHarness::press(QPointF at) {
    // The point is rounded to whole pixels, so a centre at (60.5, 40.5) is sent as (61, 41).
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, at.toPoint());
}

void ScreenHarness::moveTo(QPointF at) {
    QTest::mouseMove(window_.get(), at.toPoint());
}

void ScreenHarness::release(QPointF at) {
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at.toPoint());
}

void ScreenHarness::click(QPointF at) {
    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at.toPoint());
}

void ScreenHarness::reveal(const QQuickItem* item) {
    // The settle lets the new contentY lay out before the test clicks the item.
    revealItem(item);
    settle();
}

// Only the nearest Flickable ancestor is scrolled. An item with no such ancestor leaves everything
// as it is.
void revealItem(const QQuickItem* item) {
    for (QQuickItem* flickable = item->parentItem(); flickable != nullptr;
         flickable = flickable->parentItem()) {
        // inherits() matches subclasses too, so a ListView or ScrollView content counts as a
        // flickable.
        if (!flickable->inherits("QQuickFlickable")) {
            continue;
        }
        const double top = item->mapToItem(flickable, QPointF(0, 0)).y();
        const double bottom = top + item->height();
        double contentY = flickable->property("contentY").toDouble();
        // Example: in a flickable 500 high, an item from 480 to 540 moves contentY by 540 − 500 +
        // 16 = 56, so it ends 16 points above the bottom edge. An item whose top is at −30 moves
        // contentY by −46. An item already inside is not moved.
        if (bottom > flickable->height()) {
            contentY += bottom - flickable->height() + 16;
        } else if (top < 0) {
            contentY += top - 16;
        }
        flickable->setProperty("contentY", contentY);
        return;
    }
}

void ScreenHarness::settle() {
    // Runs the event loop for a fixed 50 ms, however much or little work is pending.
    spinFor(std::chrono::milliseconds(50));
}

QImage ScreenHarness::grab() {
    return window_->grabWindow();
}

void ScreenHarness::shot(const QString& name) {
    // With the variable unset or empty, nothing is settled, grabbed or saved, so shots cost
    // nothing in ordinary runs.
    const QString dir = qEnvironmentVariable("TARVELIN_UI_SHOTS");
    if (!dir.isEmpty()) {
        settle();
        grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }
}

bool sameColour(const QColor& actual, const QColor& expected) {
    // The tolerance of 0.002 a channel is just over half an 8-bit step (0.5/255 ≈ 0.00196). An
    // 8-bit expectation therefore matches a colour stored at 16 bits, but a colour one whole step
    // away (≈ 0.0039) does not.
    const auto near = [](float a, float b) { return std::abs(a - b) < 0.002f; };
    return near(actual.redF(), expected.redF()) && near(actual.greenF(), expected.greenF()) &&
           near(actual.blueF(), expected.blueF()) && near(actual.alphaF(), expected.alphaF());
}

QImage testFrame(int width, int height) {
    // Example: a 1600×900 frame gets a step of 100 both ways. Vertical lines fall at 0, 100 … 1500
    // and horizontal lines at 0, 100 … 800, over a diagonal gradient.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 90));
    gradient.setColorAt(1, QColor(90, 40, 30));
    painter.fillRect(image.rect(), gradient);
    // The grid lines are white at alpha 60, so the gradient shows through them.
    painter.setPen(QColor(255, 255, 255, 60));
    for (int x = 0; x < width; x += width / 16) {
        painter.drawLine(x, 0, x, height);
    }
    for (int y = 0; y < height; y += height / 9) {
        painter.drawLine(0, y, width, y);
    }
    return image;
}

}  // namespace tarvelin::app::test
