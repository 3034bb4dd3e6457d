#pragma once

#include <memory>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

namespace tarvelin::app::test {

// Shows one screen or control of the Tarvelin module in an offscreen window, bound to stand-ins for the app's
// objects (qml/Fake*.qml), and drives it with mouse events as a user would.
class ScreenHarness {
public:
    ScreenHarness();
    ~ScreenHarness();

    // A stand-in app model; `preview` becomes its previewFrame (frameSize follows it). Its `watch` is a real
    // watch controller driving the model's stand-ins.
    QObject* makeFakeModel(const QImage& preview = QImage());
    // Creates the module's `file` (e.g. "MonitorView.qml") with these properties and shows it in a window of
    // `size` points, filling it when `fill` (screens) or at its own size (controls). Fails the test (and
    // returns null) when it cannot be made.
    QQuickItem* show(const QString& file, const QVariantMap& properties, QSize size = QSize(400, 820),
                     bool fill = true);

    QQuickWindow& window() { return *window_; }
    QQmlEngine& engine() { return engine_; }
    QQuickItem* root() const { return root_; }

    // The first item under the shown root with this objectName (null when none).
    QQuickItem* find(const QString& objectName) const;
    // Centre of an item in window coordinates.
    static QPointF centreOf(const QQuickItem* item);

    void press(QPointF at);
    void moveTo(QPointF at);
    void release(QPointF at);
    void click(QPointF at);
    void click(const QQuickItem* item) { click(centreOf(item)); }

    // Scrolls the flickable that holds `item` until the item is fully in the window, as a user would.
    void reveal(const QQuickItem* item);

    // Lets bindings, layouts and a frame of rendering settle.
    void settle();
    QImage grab();
    // Saves the window as <name>.png into $TARVELIN_UI_SHOTS when that is set (to look at the screens).
    void shot(const QString& name);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QPointer<QQuickItem> root_;
};

// The first item with this objectName at or under `under`, visual children included.
QQuickItem* findItem(QQuickItem* under, const QString& objectName);

// Scrolls the flickable that holds `item` until the item is fully inside it.
void revealItem(const QQuickItem* item);

// Colours as QML keeps them (16 bits a channel) compared with what a test expects.
bool sameColour(const QColor& actual, const QColor& expected);

// A picture with a recognisable pattern, standing in for a camera frame.
QImage testFrame(int width, int height);

}  // namespace tarvelin::app::test
